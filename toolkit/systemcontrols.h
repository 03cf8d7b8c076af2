// The settings pages' Apply, Defaults, Default Appearance and Exit controls, as a button with
// its picture or as a link: each carries one system action (toolkit/systemactions.h) and runs
// it after its own click.
//
//   auto* apply = NewControl<tvirtualsystembutton>(&form);
//   apply->SetType(SystemActionApply);   // caption "Apply", its picture and help line
#pragma once

#include <cstdint>

#include "toolkit/button.h"
#include "toolkit/widgets.h"

class tvirtualsystembutton : public tvirtualbutton {
 public:
  // Takes the action's caption, picture and help line; the same action again changes nothing.
  void SetType(uint8_t action);
  uint8_t Type() const { return action_; }
  void Click() override;

 private:
  uint8_t action_ = 0;
};

class tvirtualsystemlink : public tvirtuallink {
 public:
  // Takes the action's caption; the same action again changes nothing.
  void SetType(uint8_t action);
  uint8_t Type() const { return action_; }
  void Click() override;

 private:
  uint8_t action_ = 0;
};
