// tformlink: what a control asks of the host window that owns its tree. The host window
// derives from it and fills the operations it serves; the answers here are the neutral ones,
// so a control tree lives (in tests, and before any window exists) without a window.
//
// The link also keeps the window's references to single controls (focus, hover, the current
// title, the tooltip control, the two tab controls). A control that is detached drops every
// one of them that names it, so no window ever holds a control that is gone:
//
//   control->Detach();                 // focus, hover, title ... no longer name control
//   assert(link.FocusControl() != control);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>

#include "platform/geometry.h"
#include "toolkit/layoutmodes.h"

class tvirtualcontrol;

using ControlEvent = std::function<void(tvirtualcontrol* sender)>;

// The window's input state as the input pipeline keeps it; controls read it.
struct FormInput {
  enum Source : uint8_t { None = 0, Mouse = 1, KeyPress = 2, KeyDown = 3 };
  enum Phase : uint8_t { Idle = 0, Press = 1, Move = 2, Release = 3 };
  uint8_t source = None;
  uint8_t phase = Idle;
  uint8_t buttonOrKey = 0;  // mouse button 0 left, 1 middle, 2 right; else the key code
  bool held = false;        // a mouse button or an input key is down
  platform::Point pointer;  // client coordinates of the window
  platform::Point press;
  uint8_t shift = 0;        // platform::ShiftState bits at the latest event
  // Wheel notches not yet consumed: a control takes the whole ones and leaves the fraction.
  double wheelSteps = 0;
};

// One request to the control factory: the kind of control, its texts and where it goes.
struct ControlRequest {
  std::string kind;
  std::string caption;
  std::string extra;
  std::string hint;
  ControlAlignment alignment = ControlAlignment::Left;
  tvirtualcontrol* parent = nullptr;
  ControlEvent onClick;
  // The setting the control is bound to; -1: none.
  int32_t settingsIndex = -1;
  uint8_t settingType = 0;
  std::string defaultText;
  std::string constraint;
};

class tformlink {
 public:
  tformlink() = default;
  // Controls of this window that outlive it forget it.
  virtual ~tformlink();
  tformlink(const tformlink&) = delete;
  tformlink& operator=(const tformlink&) = delete;

  // ---- The tree -------------------------------------------------------------------------
  virtual tvirtualcontrol* RootPage() const { return nullptr; }
  // Freed after every other child of the root page.
  virtual tvirtualcontrol* TitleBar() const { return nullptr; }
  // The factory: builds, attaches and returns a control; nullptr while no factory serves it.
  virtual tvirtualcontrol* AddControl(const ControlRequest&) { return nullptr; }

  // ---- Layout and painting --------------------------------------------------------------
  bool LayoutSuspended() const { return layoutSuspended_; }
  // Lifting the suspension lays the root page out once.
  virtual void SuspendLayout(bool suspend);
  virtual bool PaintingEnabled() const { return true; }
  // Paints one control (optionally with its subtree); whether anything was painted.
  virtual bool PaintControl(tvirtualcontrol*, bool /*withChildren*/) { return false; }
  // Recomputes the rectangles of a subtree (from its parent when asked) and repaints it.
  virtual void RecomputeRects(tvirtualcontrol*, bool /*repaint*/, bool /*fromParent*/) {}

  // ---- Input and modal runs --------------------------------------------------------------
  const FormInput& Input() const { return input_; }
  FormInput& EditInput() { return input_; }
  // The whole wheel notches, rounded to nearest, taken out of the accumulator; the fraction
  // stays for the next turn.
  int32_t TakeWheelNotches();
  virtual platform::Point ScreenOrigin() const { return {}; }
  // Whether the window has been on the screen since it was last shown; one with no screen to
  // be on counts as seen.
  virtual bool SeenOnScreen() const { return true; }
  virtual bool RunningModalOrPopup() const { return false; }
  virtual void CloseModal(int32_t /*code*/) {}

  // ---- The window's references to single controls ---------------------------------------
  tvirtualcontrol* FocusControl() const { return focus_; }
  virtual void SetFocusControl(tvirtualcontrol* control) { focus_ = control; }
  // A focus control that can no longer take the focus is dropped.
  virtual void DropInvalidFocus();
  tvirtualcontrol* HoverControl() const { return hover_; }
  virtual void SetHoverControl(tvirtualcontrol* control) { hover_ = control; }
  tvirtualcontrol* CurrentTitle() const { return currentTitle_; }
  void SetCurrentTitle(tvirtualcontrol* control) { currentTitle_ = control; }
  tvirtualcontrol* TooltipControl() const { return tooltip_; }
  void SetTooltipControl(tvirtualcontrol* control) { tooltip_ = control; }
  tvirtualcontrol* SettingsTabs() const { return settingsTabs_; }
  void SetSettingsTabs(tvirtualcontrol* control) { settingsTabs_ = control; }
  tvirtualcontrol* MainTabs() const { return mainTabs_; }
  void SetMainTabs(tvirtualcontrol* control) { mainTabs_ = control; }

  // Drops every reference above that names the control, then lets the window drop its own.
  void ForgetControl(const tvirtualcontrol* control);
  // Every live control made for this window signs on at its set-up and off as it goes.
  void Enlist(tvirtualcontrol* control) { members_.insert(control); }
  void Delist(tvirtualcontrol* control) { members_.erase(control); }

 protected:
  // References the window keeps beyond those above (capture, pressed control ...).
  virtual void ControlGone(const tvirtualcontrol*) {}

 private:
  bool layoutSuspended_ = false;
  FormInput input_;
  tvirtualcontrol* focus_ = nullptr;
  tvirtualcontrol* hover_ = nullptr;
  tvirtualcontrol* currentTitle_ = nullptr;
  tvirtualcontrol* tooltip_ = nullptr;
  tvirtualcontrol* settingsTabs_ = nullptr;
  tvirtualcontrol* mainTabs_ = nullptr;
  std::unordered_set<tvirtualcontrol*> members_;
};
