// Keeps the scheme's appearance options and colour sets as they were before a test that
// applies the scheme, so the tests that run after it see the same ones. As the first base of
// a fixture it is made before the fixture's set-up and restores after its tear-down.
#pragma once

#include "toolkit/colorsets.h"
#include "toolkit/scheme.h"

class KeepAppearance {
 public:
  ~KeepAppearance() {
    Appearance() = options_;
    StandardColorSet() = standard_;
    TitleColorSet() = title_;
  }

 private:
  AppearanceOptions options_ = Appearance();
  ColorSet standard_ = StandardColorSet();
  ColorSet title_ = TitleColorSet();
};
