// tvirtualmemo, the multi-line editor of the long-text dialog: a caret anywhere in the text,
// typing and Enter insert at the caret, Backspace and Delete remove around it, the arrows,
// Home, End, Page Up and Page Down move it (with Shift they extend the selection), a click
// places it and a drag selects. With word wrap the lines break at the width (after a blank
// where one is near) under a vertical scroll bar; otherwise a horizontal bar joins it and the
// view scrolls sideways to keep the caret showing. What is typed or pasted replaces the
// selection; the edit commands (cut, copy, copy all, paste, delete, select all, upper and
// lower case of the selection) answer the shared shortcuts and the edit menu.
//
//   memo->SetText("one\r\ntwo");
//   memo->SetCaret(1, 3);  memo->Insert("!");   // "one\r\ntwo!"
//   memo->SetCaret(0, 0);  memo->SetCaret(0, 3, true);   // "one" selected
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/control.h"
#include "toolkit/editcommands.h"

class tvirtualscrollbar;

class tvirtualmemo : public tvirtualcontrol, public tedittarget {
 public:
  // A place in the text: a line and a column in it.
  struct Place {
    int32_t line = 0;
    int32_t column = 0;
    auto operator<=>(const Place&) const = default;
  };

  tvirtualmemo();
  ~tvirtualmemo() override;
  bool Create(tformlink* form) override;

  // Lines end in CR LF in the text; CR LF, LF and CR all break a line on the way in.
  void SetText(const std::string& text);
  std::string GetText() const;
  const std::vector<std::string>& Lines() const { return lines_; }

  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wrap);
  bool ReadOnly = false;

  int32_t CaretLine() const { return caret_.line; }
  int32_t CaretColumn() const { return caret_.column; }
  // Clamped to the text; extend keeps the selection's anchor where it is.
  void SetCaret(int32_t line, int32_t column, bool extend = false);
  // Replaces the selection with the text at the caret.
  void Insert(const std::string& text);
  void Backspace();
  void DeleteForward();
  void MoveLeft(bool extend = false);
  void MoveRight(bool extend = false);
  void MoveUp(bool extend = false) { MoveRows(-1, extend); }
  void MoveDown(bool extend = false) { MoveRows(1, extend); }
  void MoveHome(bool extend = false);
  void MoveEnd(bool extend = false);
  void PageUp(bool extend = false);
  void PageDown(bool extend = false);

  // The selection, from its start to its end in the text's order; empty when anchor and caret
  // meet.
  bool HasSelection() const { return anchor_ != caret_; }
  Place SelectionStart() const { return std::min(anchor_, caret_); }
  Place SelectionEnd() const { return std::max(anchor_, caret_); }
  std::string SelectedText() const;

  // ---- Edit commands ----------------------------------------------------------------------
  bool CanCut() override { return HasSelection() && !ReadOnly; }
  bool Cut() override;
  bool CanCopy() override { return HasSelection(); }
  bool Copy() override;
  bool CanCopyAll() override { return lines_.size() > 1 || !lines_[0].empty(); }
  bool CopyAll() override;
  bool CanPaste() override;
  bool Paste() override;
  bool CanDelete() override { return HasSelection() && !ReadOnly; }
  bool DeleteSelection() override;
  bool CanSelectAll() override { return CanCopyAll(); }
  bool SelectAll() override;
  bool CanUpperCase() override { return HasSelection() && !ReadOnly; }
  bool UpperCase() override;
  bool CanLowerCase() override { return CanUpperCase(); }
  bool LowerCase() override;

  // The rows on the screen: the line each shows and the first column of it.
  struct Row {
    int32_t line = 0;
    int32_t start = 0;
    int32_t length = 0;
  };
  std::vector<Row> Rows();
  int32_t RowHeight() const;
  // The first row shown, and how far the view is scrolled sideways in pixels.
  int32_t TopRow() const { return topRow_; }
  int32_t LeftPixels() const { return leftPx_; }
  // Rows that fit the view at once.
  int32_t VisibleRows() const;
  tvirtualscrollbar* VerticalBar() const { return vertical_; }
  // Shown only without word wrap.
  tvirtualscrollbar* HorizontalBar() const { return horizontal_; }

  void HandleInput(tformlink* form) override;
  bool HandleShortcut(const std::string& text) override { return HandleEditShortcut(text); }
  bool WantsTypedLetters() const override { return true; }
  void MouseWheel() override;
  void HeldRepeat() override;
  void Realign() override;
  void PaintContent(platform::Canvas& canvas) override;
  void TimerTick() override;

 protected:
  tvirtualcontrol* EditControl() override { return this; }
  const tvirtualcontrol* EditControl() const override { return this; }
  uint16_t ShortcutCommands() const override;
  bool AnswersDesktopKeys() const override { return true; }

 private:
  int32_t TextWidth(const std::string& line, int32_t from, int32_t count) const;
  int32_t CaretRow(const std::vector<Row>& rows) const;
  int32_t ViewWidth() const;
  int32_t ViewHeight() const;
  void MoveRows(int32_t delta, bool extend);
  void RemoveSelection();
  // Replaces each selected run of every line by turn(run), which keeps its length, so the
  // selection stays on the same characters.
  void TurnSelection(std::string (*turn)(std::string_view));
  void ScrollToCaret();
  void SetTopRow(int32_t row);
  void UpdateBars();
  void Edited();
  Place PlaceAt(platform::Point p);
  tvirtualscrollbar* MakeBar(bool vertical);
  tvirtualcontrol* BarAt(platform::Point p) const;

  std::vector<std::string> lines_{std::string()};
  Place caret_;
  Place anchor_;
  int32_t topRow_ = 0;
  int32_t leftPx_ = 0;
  tvirtualscrollbar* vertical_ = nullptr;
  tvirtualscrollbar* horizontal_ = nullptr;
  tvirtualcontrol* captured_ = nullptr;
  bool selecting_ = false;
  bool wordWrap_ = false;
  bool caretShown_ = true;
};
