// The pending alerts and the shake that shows them.
#include "app/alerts.h"

#include "app/mainwindow.h"
#include "foundation/general.h"
#include "foundation/storage.h"
#include "platform/display.h"
#include "toolkit/form.h"

talerts::talerts() {
  ReadSettings();
  // The store exists from the global start-up on; the alerts never make it.
  if (tvirtualstorage* s = StorageSlot.Get()) listener_ = s->AddListener([this](void*) { ReadSettings(); });
  if (tmt* mt = GetMt()) timer_ = mt->AddTimer(true, Fixed4::Ms(1000), [this](void*) { Tick(); });
}

talerts::~talerts() {
  if (tmt* mt = MtSlot.Get()) mt->RemoveTimer(timer_);
  if (tvirtualstorage* s = StorageSlot.Get(); s && listener_ >= 0) s->RemoveListener(listener_);
}

void talerts::ReadSettings() {
  tvirtualstorage* s = StorageSlot.Get();
  if (!s || s->ChangeCounter == seenChanges_) return;
  seenChanges_ = s->ChangeCounter;
  optionA_ = s->GetBoolean(kSettingAlertOptionA);
  optionB_ = s->GetBoolean(kSettingAlertOptionB);
}

void talerts::Consume() {
  if (Pending >= 1) --Pending;
}

void talerts::Tick() {
  try {
    if (Pending == 0) return;
    tvirtualform* form = MainWindow();
    // A minimised window is not on the screen either: its alerts wait until it is back.
    if (!form || !form->Visible() || (form->Window() && form->Window()->Minimised())) return;
    tgeneral::ShakeControl(form);
    Consume();
  } catch (...) {
  }
}
