// The string-list list.
#include "toolkit/list.h"

#include <algorithm>

#include "foundation/storage.h"

// Mask 511 permits every edit command, and the hook makes any change of the string list re-count
// the rows at once.
tvirtuallist::tvirtuallist() {
  EditCommandMask = 511;
  items_.OnChange = [this] { ItemsChanged(); };
}

// Detach runs first, and the hook is then cleared, so a change raised while items_ is destroyed
// after this body no longer calls ItemsChanged on a half-destroyed list.
tvirtuallist::~tvirtuallist() {
  Detach();
  items_.OnChange = nullptr;
}

// Passes the anchor index and the new row count, so the base list learns the count straight from
// the strings.
void tvirtuallist::ItemsChanged() { RowsChanged(AnchorIndex(), items_.Count()); }

// An index outside 0..Count-1 yields empty text, not an error.
void tvirtuallist::GetItemText(int32_t index, std::string& text) {
  if (index >= 0 && index < items_.Count()) text = items_[index];
  else text.clear();
}

// An index outside the list is ignored.
void tvirtuallist::PutItemText(int32_t index, const std::string& text) {
  if (index >= 0 && index < items_.Count()) items_.Put(index, text);
}

std::string tvirtuallist::GetAllText() { return items_.Text(); }

// The strings change between BeginUpdate and EndUpdate, then the base class's SetAllText runs with
// the same text.
void tvirtuallist::SetAllText(const std::string& text) {
  BeginUpdate();
  items_.SetText(text);
  EndUpdate();
  tvirtualbaselist::SetAllText(text);
}

void tvirtuallist::DeleteItem(int32_t index) {
  if (index >= 0 && index < items_.Count()) items_.Delete(index);
}

// One pass over the strings and one change event, however many rows go.
void tvirtuallist::DeleteRows(int32_t first, int32_t count) {
  // Rows first..first+count-1 are dropped; with five strings, first 1 and count 2 keep rows 0, 3
  // and 4.
  if (count <= 0) return;
  platform::TStringList kept;
  for (int32_t i = 0; i < items_.Count(); ++i)
    if (i < first || i >= first + count) kept.Add(items_[i]);
  // Assign runs inside the string list's own update bracket, so its change event fires once.
  items_.BeginUpdate();
  items_.Assign(kept);
  items_.EndUpdate();
}

void tvirtuallist::AppendRowsText(std::string& out, int32_t first, int32_t end) {
  // first is clamped to 0 and the loop stops at end or at the last string; each row ends in CR LF.
  for (int32_t i = std::max(first, 0); i < end && i < items_.Count(); ++i) {
    out += items_[i];
    out += "\r\n";
  }
}

int64_t tvirtuallist::RowsTextSize(int32_t first, int32_t end) {
  int64_t total = 0;
  // Matches AppendRowsText byte for byte: each row's length plus 2 for CR LF, so "red" and "green"
  // give 5 + 7 = 12.
  for (int32_t i = std::max(first, 0); i < end && i < items_.Count(); ++i) total += int64_t(items_[i].size()) + 2;
  return total;
}

void tvirtuallist::StorageEvent(uint8_t code) {
  tvirtualstorage* store = StorageSlot.Get();
  // Without a store or with a negative settings index nothing is saved or loaded, but the base
  // class's StorageEvent still runs.
  if (store && SettingsIndex() >= 0) {
    if (code == StorageEventSave) {
      store->SetInteger(SettingsIndex(), ItemIndex());
    } else if (code == StorageEventLoad) {
      const int32_t saved = store->GetInteger(SettingsIndex());
      // SetItemIndex is called only when the loaded cursor differs from the current one.
      if (saved != ItemIndex()) SetItemIndex(saved);
    }
  }
  tvirtualbaselist::StorageEvent(code);
}
