// tvirtualmemo, the multi-line editor of the long-text dialog: a caret anywhere in the text,
// typing and Enter insert at the caret, Backspace and Delete remove around it, the arrows,
// Home and End move it, a click places it. With word wrap the lines break at the width (after
// a blank where one is near), otherwise the view scrolls sideways to keep the caret showing.
//
//   memo->SetText("one\r\ntwo");
//   memo->SetCaret(1, 3);  memo->Insert("!");   // "one\r\ntwo!"
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/control.h"

class tvirtualmemo : public tvirtualcontrol {
 public:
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

  int32_t CaretLine() const { return line_; }
  int32_t CaretColumn() const { return column_; }
  // Clamped to the text.
  void SetCaret(int32_t line, int32_t column);
  void Insert(const std::string& text);
  void Backspace();
  void DeleteForward();
  void MoveLeft();
  void MoveRight();
  void MoveUp() { MoveRows(-1); }
  void MoveDown() { MoveRows(1); }
  void MoveHome();
  void MoveEnd();

  // The rows on the screen: the line each shows and the first column of it.
  struct Row {
    int32_t line = 0;
    int32_t start = 0;
    int32_t length = 0;
  };
  std::vector<Row> Rows();
  int32_t RowHeight() const;

  void HandleInput(tformlink* form) override;
  bool WantsTypedLetters() const override { return true; }
  void PaintContent(platform::Canvas& canvas) override;
  void TimerTick() override;

 private:
  int32_t TextWidth(const std::string& line, int32_t from, int32_t count) const;
  int32_t CaretRow(const std::vector<Row>& rows) const;
  void MoveRows(int32_t delta);
  void ScrollToCaret();
  void Edited();
  void ClickAt(platform::Point p);

  std::vector<std::string> lines_{std::string()};
  int32_t line_ = 0;
  int32_t column_ = 0;
  int32_t topRow_ = 0;
  int32_t leftPx_ = 0;
  bool wordWrap_ = false;
  bool caretShown_ = true;
};
