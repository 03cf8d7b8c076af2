// The settings store's life: made with the built-in settings and loaded from the settings
// file, saved every few seconds while it changes and once more when it goes, and its start-up
// wiring. It stands above the table (storage.cpp), the built-in definitions
// (storage_builtin.cpp) and the file (storage_persist.cpp), which call none of it.
#include <string>

#include "foundation/hooks.h"
#include "foundation/mt.h"
#include "foundation/programstate.h"
#include "foundation/storage.h"
#include "platform/files.h"
#include "platform/nothrow.h"

tvirtualstorage::~tvirtualstorage() {
  // The last save runs in a destructor, which must not raise.
  platform::NoThrow([&] {
    if (AutosaveTimer) {
      if (tmt* mt = MtSlot.Get()) mt->RemoveTimer(AutosaveTimer);
    }
    if (!DeleteOnExit && SavingAllowed && Loaded &&
        (SavedCounter != ChangeCounter || !platform::FileExists(GetFileName()))) {
      Save();
    }
  });
}

void tvirtualstorage::Create() {
  trootobject::Create();
  StartingUp = true;
  ChangeCounter = 1;
  SavedCounter = 1;
  SavingAllowed = AppState == AppRunning;
  if (tmt* mt = GetMt()) {
    AutosaveTimer = mt->AddTimer(true, Fixed4::Ms(5000), [this](void*) { AutosaveTick(); });
  }
}

void tvirtualstorage::CreateSingleton(trootobject** slot) {
  trootobject::CreateSingleton(slot);
  DefineBuiltins();
  if (AppState == AppRunning) {
    Load(true);
    Loaded = true;
  }
}

void tvirtualstorage::AutosaveTick() { SaveIfChanged(); }

// ---- Start-up wiring ---------------------------------------------------------------------------

void InstallStorageHooks() {
  FoundationHooks& h = FoundationHooksSlots();
  if (!h.CreateSettingsStore) h.CreateSettingsStore.Set([] { GetStorage(); });
  if (!h.ReleaseSettingsHold) {
    h.ReleaseSettingsHold.Set([] {
      if (tvirtualstorage* s = StorageSlot.Get()) s->EndStartup();
    });
  }
  if (!h.SettingsFileName) h.SettingsFileName.Set([] { return tvirtualstorage::GetFileName(); });
  if (!FoundationHooksSlots().SaveSettingsIfChanged) {
    FoundationHooksSlots().SaveSettingsIfChanged.Set([] {
      if (tvirtualstorage* s = StorageSlot.Get()) s->SaveIfChanged();
    });
  }
}
