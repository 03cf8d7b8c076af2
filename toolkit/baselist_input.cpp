// The base list's input (mouse selection, keys, type-ahead, wheel, held repeat) and its edit
// commands.
#include <algorithm>

#include "platform/display.h"
#include "platform/keys.h"
#include "platform/process.h"
#include "platform/text.h"
#include "toolkit/baselist.h"
#include "toolkit/hooks.h"

void tvirtualbaselist::HandleInput(tformlink* form) {
  if (!form) return;
  const FormInput& in = form->Input();
  const bool mouse = in.source == FormInput::Mouse;
  const bool keyboard = in.source == FormInput::KeyDown || in.source == FormInput::KeyPress;
  tvirtualcontrol* bar = ScrollBar();
  tvirtualcontrol* side = SideBar();
  const platform::Point p = PointerClient();
  if (mouse && in.phase == FormInput::Press) {
    // The side bar is tested before the scroll bar, so a press where both would qualify goes to
    // the side bar; a press on neither clears any capture left from before.
    if (side && side->Visible() && p.y >= side->Top()) capturedBar_ = side;
    else if (bar && bar->Visible() && p.x >= bar->Left()) capturedBar_ = bar;
    else capturedBar_ = nullptr;
  }
  // Taken before the release below clears capturedBar_, so the release that ends a press on a bar
  // still counts as the bar's and starts no list drag, activation or menu.
  const bool wasCaptured = capturedBar_ != nullptr;
  if (capturedBar_ && HasChild(capturedBar_)) {
    capturedBar_->HandleInput(form);
    // Clicks on a bar are not counted toward a double click on the list.
    ResetDoubleClick();
  }
  if (mouse && in.phase == FormInput::Release) capturedBar_ = nullptr;

  // Only a left-button (0) press that no bar took starts a drag.
  if (!wasCaptured && mouse && in.phase == FormInput::Press && in.buttonOrKey == 0) dragging_ = true;
  if (dragging_ && !wasCaptured && mouse && in.buttonOrKey == 0) {
    if (in.phase == FormInput::Press) {
      // The press and every held move put the cursor on the row under the pointer; kExtendDrag
      // marks the selection as extending until the release clears it.
      SetItemIndex(ItemAtPoint(p.x, p.y, true));
      extend_ |= kExtendDrag;
    } else if (in.phase == FormInput::Move && in.held) {
      SetItemIndex(ItemAtPoint(p.x, p.y, true));
    }
  }

  if (keyboard && !wasCaptured) {
    // The shift state of every key event decides, so a lost key-up cannot leave it stuck.
    if (in.shift & platform::kShift) extend_ |= kExtendShift;
    else extend_ &= uint8_t(~kExtendShift);
    if (in.phase == FormInput::Press) {
      uint16_t key = in.buttonOrKey;
      // The filter may rewrite the key; setting it to 0 swallows the key.
      if (listEvents_.OnKeyFilter) listEvents_.OnKeyFilter(this, key);
      if (key != 0) ActOnKey(key, in.source == FormInput::KeyPress);
    }
  }

  if (mouse && in.phase == FormInput::Release) {
    const bool wasDragging = dragging_;
    dragging_ = false;
    extend_ &= uint8_t(~kExtendDrag);
    // OnActivate fires only when a left-button drag started on the list, so releasing after a
    // press on a bar activates nothing.
    if (wasDragging && in.buttonOrKey == 0) FireList(listEvents_.OnActivate);
    // The edit menu opens on right-button (2) release, and only when the press was not on a bar.
    if (in.buttonOrKey == 2 && !wasCaptured && CanShowMenu()) PopupEditMenu();
  }
  // Enter also fired OnActivate on its press in ActOnKey; its release adds OnEnterKey.
  if (in.source == FormInput::KeyDown && in.phase == FormInput::Release) {
    if (platform::KeyOf(in.buttonOrKey) == platform::Key::Enter) FireList(listEvents_.OnEnterKey);
    else if (platform::KeyOf(in.buttonOrKey) == platform::Key::Escape) FireList(listEvents_.OnEscapeKey);
  }
  tvirtualcontrol::HandleInput(form);
}

// Navigation and Delete answer key codes only: a typed "." or "(" is a character for the
// type-ahead, never the Delete or Down key that shares its number.
void tvirtualbaselist::ActOnKey(uint16_t key, bool typed) {
  if (typed) {
    // Only characters above Space up to 255 search: Space and control bytes are ignored. When
    // FindNext finds nothing, the cursor stays.
    if (TypeAhead && key > platform::CodeOf(platform::Key::Space) && key <= 255) {
      const int32_t found = FindNext(std::string(1, char(key)));
      if (found >= 0) SetItemIndex(found);
    }
    return;
  }
  // A page keeps one row of overlap: 10 visible rows move the cursor 9, and 1 or 0 rows still move
  // it 1.
  const int32_t page = std::max(VisibleRows() - 1, 1);
  switch (platform::KeyOf(key)) {
    case platform::Key::Enter:
    case platform::Key::Space: FireList(listEvents_.OnActivate); break;
    case platform::Key::PageUp: SetItemIndex(std::max(cursor_ - page, 0)); break;
    // With an empty list, count_ - 1 is -1 and is passed as is to SetItemIndex; End and Down do
    // the same.
    case platform::Key::PageDown: SetItemIndex(std::min(cursor_ + page, count_ - 1)); break;
    case platform::Key::End: SetItemIndex(count_ - 1); break;
    case platform::Key::Home: SetItemIndex(0); break;
    // Left and Right act as Up and Down.
    case platform::Key::Left:
    case platform::Key::Up: SetItemIndex(std::max(cursor_ - 1, 0)); break;
    case platform::Key::Right:
    case platform::Key::Down: SetItemIndex(std::min(cursor_ + 1, count_ - 1)); break;
    // Delete goes through DeleteSelection, so the edit mask, ReadOnly and an empty selection can
    // refuse it.
    case platform::Key::Delete: DeleteSelection(); break;
    default: break;
  }
}

void tvirtualbaselist::HeldRepeat() {
  // A captured bar takes the repeat, and the list does nothing else even when the bar is no longer
  // its child.
  if (capturedBar_) {
    if (HasChild(capturedBar_)) capturedBar_->HeldRepeat();
    return;
  }
  if (!dragging_ || !Form() || !Form()->Input().held) return;
  const int32_t y = PointerClient().y;
  const int32_t bottom = VisibleRows() * lineHeight_;
  // Beyond the rows, the step grows with the distance: half the lines beyond, plus one. With
  // lineHeight_ 16 and y -40, 40 / 16 = 2, / 2 = 1, + 1 = 2 rows up; 10 pixels below bottom gives
  // 0 / 2 + 1 = 1 row down.
  if (y < 0) SetItemIndex(std::max(cursor_ - (((-y) / lineHeight_) / 2 + 1), 0));
  else if (y > bottom) SetItemIndex(std::min(cursor_ + (((y - bottom) / lineHeight_) / 2 + 1), count_ - 1));
}

void tvirtualbaselist::MouseWheel() {
  tvirtualcontrol::MouseWheel();
  // A list with nothing to scroll leaves the notches to the page it stands on.
  if (!Form() || barMaximum_ <= 0) return;
  // TakeWheelNotches consumes the notches, so only this list acts on them.
  if (const int32_t notches = Form()->TakeWheelNotches(); notches != 0) MoveWheel(notches);
}

void tvirtualbaselist::MoveWheel(int32_t notches) {
  // A positive notch count lowers the top index (scrolls up); ScrollBarChanged runs only when
  // SetTopQuiet reports the top moved.
  if (SetTopQuiet(TopIndex() - notches)) ScrollBarChanged();
}

void tvirtualbaselist::ModifiersChanged() {
  if (!Form()) return;
  // Same shift rule as in HandleInput, read from the current input.
  if (Form()->Input().shift & platform::kShift) extend_ |= kExtendShift;
  else extend_ &= uint8_t(~kExtendShift);
}

// ---- Edit commands ------------------------------------------------------------------------

std::string tvirtualbaselist::TextBeforeSelection() {
  // With no selection every row counts as before it, so before + after is the whole text. With
  // rows 3 and 4 selected, before is rows 0..3, selected 3..5 and after 5..count_.
  return RowsText(0, SelectedCount() == 0 ? count_ : FirstSelected());
}

std::string tvirtualbaselist::SelectedText() { return RowsText(FirstSelected(), FirstSelected() + SelectedCount()); }

std::string tvirtualbaselist::TextAfterSelection() {
  // Empty with no selection, so the whole text is not counted twice.
  return SelectedCount() == 0 ? std::string() : RowsText(FirstSelected() + SelectedCount(), count_);
}

int32_t tvirtualbaselist::DeleteSelectedRows() {
  const int32_t first = FirstSelected(), n = SelectedCount();
  int32_t adjusted = cursor_;
  // Finds where the cursor lands: for each deleted row, from last to first, a cursor at or past it
  // and above 0 moves up one. Deleting rows 2 to 4: cursor 6 becomes 3, cursor 3 becomes 1, cursor
  // 0 stays 0.
  for (int32_t j = first + n - 1; j >= first; --j)
    if (adjusted > 0 && adjusted >= j) --adjusted;
  const int32_t cursorBefore = cursor_;
  deletingRows_ = true;
  DeleteRows(first, n);
  deletingRows_ = false;
  // One notification for the whole deletion, not one a row.
  Invalidate();
  if (tvirtualcontrol* bar = ScrollBar()) bar->Invalidate();
  FireList(listEvents_.OnViewChange);
  // OnIndexChange fires only when DeleteRows itself moved cursor_; the caller applies the returned
  // position.
  if (cursor_ != cursorBefore) FireList(listEvents_.OnIndexChange);
  return adjusted;
}

bool tvirtualbaselist::CanSelectAll() {
  // Refused in single-select lists and when every row is already selected.
  return (EditCommandMask & kEditSelectAll) && multiSelect_ && SelectedCount() != count_;
}
bool tvirtualbaselist::SelectAll() {
  if (!CanSelectAll()) return false;
  SetState(0, count_ - 1, true, rowHeight_, count_, count_ - 1);
  return true;
}

bool tvirtualbaselist::CanCut() { return (EditCommandMask & kEditCut) && SelectedCount() > 0 && !ReadOnly; }
bool tvirtualbaselist::Cut() {
  if (!CanCut()) return false;
  BeginUpdate();
  // All three texts are read before DeleteSelectedRows, which changes the rows they are read from.
  const std::string before = TextBeforeSelection(), selected = SelectedText(), after = TextAfterSelection();
  // A failed clipboard write leaves the rows untouched; EndUpdate still balances BeginUpdate.
  if (!WriteClipboardText(selected)) {
    EndUpdate();
    return false;
  }
  const int32_t adjusted = DeleteSelectedRows();
  SetAllText(before + after);
  SetItemIndex(adjusted);
  EndUpdate();
  return true;
}

bool tvirtualbaselist::CanCopy() { return (EditCommandMask & kEditCopy) && SelectedCount() > 0; }
// False when the command is refused or the clipboard write fails.
bool tvirtualbaselist::Copy() { return CanCopy() && WriteClipboardText(SelectedText()); }

bool tvirtualbaselist::CanCopyAll() { return (EditCommandMask & kEditCopyAll) && count_ > 0; }
bool tvirtualbaselist::CopyAll() { return CanCopyAll() && WriteClipboardText(GetAllText()); }

bool tvirtualbaselist::CanPaste() { return (EditCommandMask & kEditPaste) && !ReadOnly && ClipboardOffersText(); }
bool tvirtualbaselist::Paste() {
  if (!CanPaste()) return false;
  std::string clip;
  if (!ReadClipboardText(clip)) return false;
  // A clip without a final newline gets "\r\n" so it ends as whole rows; an empty clip stays
  // empty.
  if (!clip.empty() && clip.back() != '\n') clip += "\r\n";
  BeginUpdate();
  const int32_t n = SelectedCount();
  if (n <= 1) {
    // Appended after all rows, or inserted after the cursor row: the text is composed in
    // one buffer, the rows read once.
    const int32_t at = n == 0 ? count_ : FirstSelected() + 1;
    std::string all;
    // Reserves the rows' text size plus the clip, only when the rows hold any text.
    if (const int64_t size = RowsTextSize(0, count_); size > 0) platform::ReserveFresh(all, size_t(size) + clip.size());
    AppendRowsText(all, 0, at);
    all += clip;
    AppendRowsText(all, at, count_);
    SetAllText(all);
  } else {
    // Two or more selected rows are replaced by the clip as a whole.
    const std::string before = TextBeforeSelection(), after = TextAfterSelection();
    const int32_t adjusted = DeleteSelectedRows();
    SetAllText(before + clip + after);
    SetItemIndex(adjusted);
  }
  EndUpdate();
  return true;
}

bool tvirtualbaselist::CanDelete() { return (EditCommandMask & kEditDelete) && SelectedCount() > 0 && !ReadOnly; }
bool tvirtualbaselist::DeleteSelection() {
  if (!CanDelete()) return false;
  BeginUpdate();
  const std::string before = TextBeforeSelection(), after = TextAfterSelection();
  const int32_t adjusted = DeleteSelectedRows();
  SetAllText(before + after);
  SetItemIndex(adjusted);
  EndUpdate();
  return true;
}

bool tvirtualbaselist::CanUpperCase() {
  return (EditCommandMask & kEditUpperCase) && SelectedCount() > 0 && !ReadOnly;
}
bool tvirtualbaselist::UpperCase() {
  if (!CanUpperCase()) return false;
  // Only the selected rows change case, by the Cp1252 mapping; the whole text is set again and the
  // cursor is not moved here.
  SetAllText(TextBeforeSelection() + platform::Cp1252UpperCase(SelectedText()) + TextAfterSelection());
  return true;
}

bool tvirtualbaselist::CanLowerCase() {
  return (EditCommandMask & kEditLowerCase) && SelectedCount() > 0 && !ReadOnly;
}
bool tvirtualbaselist::LowerCase() {
  if (!CanLowerCase()) return false;
  SetAllText(TextBeforeSelection() + platform::Cp1252LowerCase(SelectedText()) + TextAfterSelection());
  return true;
}

bool tvirtualbaselist::CanEditText() { return (EditCommandMask & kEditText) && !ReadOnly; }
bool tvirtualbaselist::EditText() {
  if (!CanEditText()) return false;
  std::string text = GetAllText();
  // The dialog edits a copy, and the text is set only when the dialog returns true; a cancelled
  // dialog still returns true.
  if (ToolkitHooksSlots().EditTextDialog(text, false, EditDialogSize)) SetAllText(text);
  return true;
}
