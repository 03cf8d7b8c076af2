// tvirtualpassword: a one-line entry shown as one mask character per character of its text,
// offering neither Cut nor Copy.
#pragma once

#include "toolkit/basetext.h"

class tvirtualpassword : public tvirtualbasetext {
 public:
  static constexpr uint16_t kMask = 240;  // paste, delete, upper and lower case

  tvirtualpassword() { EditCommandMask = kMask; }
  ~tvirtualpassword() override { Detach(); }
  void SetText(const std::string& text) override { StoreOneLine(text_, text); }
  std::string GetText() override { return text_; }
  void SetMaskChar(char c) override {
    if (c == mask_) return;
    mask_ = c;
    ResetCaret();
    Invalidate();
    Changed();
  }
  char MaskChar() const override { return mask_; }

 private:
  char mask_ = '#';
  std::string text_;
};
