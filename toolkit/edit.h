// tvirtualedit: the one-line text entry. It keeps the first non-empty line of what it is
// given, cut to the maximum length.
#pragma once

#include "toolkit/basetext.h"

class tvirtualedit : public tvirtualbasetext {
 public:
  ~tvirtualedit() override { Detach(); }
  void SetText(const std::string& text) override { StoreOneLine(text_, text); }
  std::string GetText() override { return text_; }

 private:
  std::string text_;
};
