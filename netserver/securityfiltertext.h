// tvirtualsecurityfilter, the text control of a request filter's rules: whatever the user
// typed goes through the rule parser on its way to and from the settings store, so the
// stored rules and the rules shown are always the normalised ones.
#pragma once

#include <string>

#include "toolkit/multiline.h"

class tvirtualsecurityfilter : public tvirtualtext {
 public:
  ~tvirtualsecurityfilter() override { Detach(); }
  void FilterText(const std::string& text, std::string& result) override;
};
