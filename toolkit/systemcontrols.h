// The settings pages' Apply, Defaults, Default Appearance and Exit controls, as a button with
// its picture or as a link: each carries one system action (toolkit/systemactions.h) and runs
// it after its own click.
//
//   auto* apply = NewControl<tvirtualsystembutton>(&form);
//   apply->SetType(SystemActionApply);   // caption "Apply", its picture and help line
#pragma once

#include <cstdint>

#include "toolkit/button.h"
#include "toolkit/systemactions.h"
#include "toolkit/widgets.h"

// What the button and the link share: the action, its caption, and the click that runs it.
template <class Base>
class tsystemcontrol : public Base {
 public:
  uint8_t Type() const { return action_; }
  // A disabled control (reached by a countdown or a hot letter) runs no action.
  void Click() override {
    if (!this->IsEnabled()) return;
    Base::Click();
    RunSystemAction(action_);
  }

 protected:
  // Stores the action and takes its caption; false when it is the stored one already.
  bool StoreType(uint8_t action) {
    if (action == action_) return false;
    action_ = action;
    this->SetCaption(SystemActionCaption(action));
    return true;
  }

 private:
  uint8_t action_ = 0;
};

class tvirtualsystembutton : public tsystemcontrol<tvirtualbutton> {
 public:
  // Takes the action's caption, picture and help line; the same action again changes nothing.
  void SetType(uint8_t action);
};

class tvirtualsystemlink : public tsystemcontrol<tvirtuallink> {
 public:
  // Takes the action's caption; the same action again changes nothing.
  void SetType(uint8_t action) { StoreType(action); }
};
