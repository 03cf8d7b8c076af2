// talerts: the pending alerts of the program object. Alert sources add to the pending count; a
// one-second timer shakes the main window once per second while alerts wait and the window is
// on the screen, using up one alert per shake. Nothing in this program raises the count yet.
#pragma once

#include <cstdint>

#include "foundation/mt.h"

class talerts {
 public:
  talerts();
  ~talerts();
  talerts(const talerts&) = delete;
  talerts& operator=(const talerts&) = delete;

  // Re-reads the two alert options when the settings changed since the last look.
  void ReadSettings();
  // One alert fewer, never below none.
  void Consume();
  void Tick();

  int32_t Pending = 0;
  bool OptionA() const { return optionA_; }  // setting 108
  bool OptionB() const { return optionB_; }  // setting 107

 private:
  int32_t seenChanges_ = 0;
  int listener_ = -1;
  TimerHandle timer_ = 0;
  bool optionA_ = false;
  bool optionB_ = false;
};
