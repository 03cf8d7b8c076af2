// ttooltip (GetTooltip()): the program's one tooltip. A window hands over the hint of what the
// pointer rests on; after the hint's pause the text shows in a small window below the pointer,
// which takes neither the focus nor any input. It goes when the hint changes, on a press, when
// its window goes, or after kHideMs.
//
//   GetTooltip()->SetHint(window, "Saves the scheme", 500);   // shows 500 ms later
//   GetTooltip()->Cancel();                                     // a press: gone at once
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/fixed4.h"
#include "foundation/mt.h"
#include "foundation/rootobject.h"
#include "platform/display.h"

class ttooltip : public trootobject {
 public:
  static constexpr int32_t kHideMs = 2500;
  static constexpr int32_t kPointerGap = 20;  // below the pointer's hot spot
  static constexpr platform::Colour kBackground = 0xE1FFFF;
  static constexpr platform::Colour kText = 0x000000;

  ~ttooltip() override;

  // The hint of the window the pointer is in (empty: none). A text that differs from the
  // current one cancels what shows and starts the pause anew.
  void SetHint(platform::Window* owner, const std::string& text, int32_t pauseMs);
  // The hint of a place on the screen that is no window of ours (the tray icon): it shows
  // while the pointer stays within `area`. An empty text clears it.
  void SetAreaHint(const platform::Rect& area, const std::string& text, int32_t pauseMs);
  // Hides the tooltip; the hint stays, so it does not show again until it changes.
  void Cancel();
  // The window is going: a hint of its own is dropped with the tooltip's window.
  void Forget(const platform::Window* owner);

  const std::string& Text() const { return text_; }
  bool Showing() const { return window_ && window_->Visible(); }
  // The tooltip's window once it was first shown, else null.
  platform::Window* TipWindow() const { return window_.get(); }
  // The timer's step: shows the text once the pause has passed, hides it once shown long enough.
  void Step();

 private:
  void Show();
  void Hide();
  void Arm(bool on);

  platform::Window* owner_ = nullptr;
  platform::Rect area_{};  // of an area hint; empty for a window's
  std::string text_;
  Fixed4 showAt_, hideAt_;
  bool pending_ = false;
  TimerHandle timer_ = 0;
  std::unique_ptr<platform::Window> window_;  // lives no longer than its owner
};

inline ServiceSlot<ttooltip> TooltipSlot;
inline ttooltip* GetTooltip() { return GetSingleton(TooltipSlot); }
