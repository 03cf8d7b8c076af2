// The fixed drop list.
#include "toolkit/dropliststatic.h"

#include <algorithm>

#include "foundation/general.h"
#include "foundation/storage.h"
#include "platform/keys.h"
#include "toolkit/hooks.h"
#include "toolkit/scheme.h"

tvirtualdropliststatic::tvirtualdropliststatic() = default;

tvirtualdropliststatic::~tvirtualdropliststatic() {
  ClosePopup();
  Detach();
  // Cleared because the items' callback holds this, so it can no longer refresh the caption while
  // the list is torn down.
  items_.OnChange = nullptr;
}

bool tvirtualdropliststatic::Create(tformlink* form) {
  if (!tvirtualcontrol::Create(form)) return false;
  SetInteractionFlags(3);
  SetBorderWidth(1);
  SetCursorKind(CursorLink);
  Look().numbered = true;
  // Any change to the items refreshes the caption.
  items_.OnChange = [this] { RefreshCaption(); };
  return true;
}

int32_t tvirtualdropliststatic::ItemIndex() const {
  // With no items the range is 0 to 0, so an empty list reports index 0. With 5 items, a stored 9
  // reads as 4.
  return std::clamp(index_, 0, std::max(items_.Count() - 1, 0));
}

void tvirtualdropliststatic::SetItemIndex(int32_t i) {
  i = std::clamp(i, 0, std::max(items_.Count() - 1, 0));
  // An unchanged choice returns here without refreshing the caption or firing a change.
  if (i == index_) return;
  index_ = i;
  RefreshCaption();
  Changed();
}

void tvirtualdropliststatic::SetItemsText(const std::string& text) {
  items_.BeginUpdate();
  items_.SetText(text);
  items_.EndUpdate();
  // Clamps the stored index to the new items. SetItemIndex may return early, so the caption and
  // the change are done here in any case.
  SetItemIndex(index_);
  RefreshCaption();
  Changed();
}

void tvirtualdropliststatic::SetPrefix(const std::string& prefix) {
  prefix_ = prefix;
  RefreshCaption();
}

void tvirtualdropliststatic::RefreshCaption() {
  std::string caption = prefix_;
  // The number counts from 1: prefix "Size: " and index 2 give "Size: 3. " before the item.
  if (Look().numbered) caption += tgeneral::IntToStrGrouped(int64_t(ItemIndex()) + 1) + ". ";
  // The item is added only when the stored index is in range. With no items, the caption is the
  // prefix and "1. " alone.
  if (index_ >= 0 && index_ < items_.Count()) caption += items_[index_];
  if (caption != GetCaption()) SetCaption(caption);
}

void tvirtualdropliststatic::Changed() {
  // OnClick is the fallback when no OnChange handler is set.
  if (Events().OnChange) Fire(Events().OnChange);
  else Fire(Events().OnClick);
}

void tvirtualdropliststatic::StorageEvent(uint8_t code) {
  tvirtualstorage* store = StorageSlot.Get();
  if (!store || SettingsIndex() < 0) return;
  if (code == StorageEventSave) {
    store->SetInteger(SettingsIndex(), ItemIndex());
  } else if (code == StorageEventLoad) {
    const int32_t saved = store->GetInteger(SettingsIndex());
    // SetItemIndex clamps a saved index that lies beyond the items.
    if (saved != ItemIndex()) SetItemIndex(saved);
  }
}

// The key table answers key codes: a typed "!" is not Page Up.
void tvirtualdropliststatic::HandleInput(tformlink* form) {
  if (!form) return;
  const FormInput& in = form->Input();
  // Only releases act; presses are ignored.
  if (in.phase != FormInput::Release) return;
  if (in.source == FormInput::Mouse) {
    if (in.buttonOrKey == 0) OpenPopup();
    return;
  }
  if (in.source != FormInput::KeyDown) return;
  const int32_t i = ItemIndex();
  switch (platform::KeyOf(in.buttonOrKey)) {
    case platform::Key::Enter: OpenPopup(); break;
    // Steps clamp at the ends: with 25 items and index 3, Page Up asks for -7 and lands on 0.
    case platform::Key::PageUp: SetItemIndex(i - PageStep); break;
    case platform::Key::PageDown: SetItemIndex(i + PageStep); break;
    // With no items, End asks for -1 and stays at 0.
    case platform::Key::End: SetItemIndex(items_.Count() - 1); break;
    case platform::Key::Home: SetItemIndex(0); break;
    case platform::Key::Left:
    case platform::Key::Up: SetItemIndex(i - 1); break;
    case platform::Key::Right:
    case platform::Key::Down: SetItemIndex(i + 1); break;
    default: break;
  }
}

bool tvirtualdropliststatic::OpenPopup() {
  if (popup_) return false;
  // Kept so that a cancel can restore the choice, since onSelect moves the choice while the user
  // browses.
  const int32_t remembered = ItemIndex();
  PopupListRequest request;
  request.title = prefix_;
  request.itemsText = items_.Text();
  // Empty when there are no items, because the clamped index 0 is not below a count of 0.
  request.currentText = remembered < items_.Count() ? items_[remembered] : std::string();
  // The page step is also the pop-up's row limit.
  request.rowLimit = PageStep;
  request.numbered = Look().numbered;
  request.tabs = GetTabs();
  const std::shared_ptr<const bool> alive = AliveFlag();
  // Each row the user browses sets the index live; alive stops a call after this list has been
  // freed.
  request.onSelect = [this, alive](int32_t index) {
    if (*alive) SetItemIndex(index);
  };
  popup_ = &request;
  const bool chosen = ToolkitHooksSlots().RunPopupList(this, request);
  // The run pumps the loop: a page rebuilt meanwhile may have freed this list.
  if (!*alive) return false;
  popup_ = nullptr;
  // A chosen index goes through SetItemIndex's clamp. A cancel restores the choice from before the
  // pop-up.
  SetItemIndex(chosen ? request.chosenIndex : remembered);
  return chosen;
}

void tvirtualdropliststatic::ClosePopup() {
  if (popup_ && popup_->cancel) popup_->cancel();
}
