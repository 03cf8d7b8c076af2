// tvirtualiconanimated: a strip animation turned into 32 x 32 icons once, when it is loaded,
// and cycled on a scheduler timer. Each step hands the next icon file to OnIcon and, when
// asked, makes it the application's icon (through the imaging hooks).
//
//   tvirtualiconanimated tray;
//   tray.OnIcon = [](tvirtualiconanimated&, const std::string& ico) { ... };
//   tray.LoadFromText(animationText);
//   tray.SetEnabled(true);          // runs while enabled and animating, with 2 frames or more
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/dynamicstring.h"
#include "foundation/mt.h"
#include "foundation/rootobject.h"

class tvirtualiconanimated : public trootobject {
 public:
  using IconEvent = std::function<void(tvirtualiconanimated& sender, const std::string& iconFile)>;

  tvirtualiconanimated();
  ~tvirtualiconanimated() override;
  tvirtualiconanimated(const tvirtualiconanimated&) = delete;
  tvirtualiconanimated& operator=(const tvirtualiconanimated&) = delete;

  void LoadFromText(const std::string& text);
  int FrameCount() const { return frames_.Count(); }
  const std::string& Frame(int i) const { return frames_.GetItem(i); }
  int FrameIndex() const { return frameIndex_; }

  void SetEnabled(bool on);
  void SetAnimate(bool on);
  bool Running() const;
  bool SetApplicationIcon = false;

  void TimerTick();
  IconEvent OnIcon;

 private:
  void UpdateTimer();
  void ShowNextFrame();

  int32_t frameIndex_ = 0;
  TimerHandle timer_ = 0;
  bool enabled_ = false;
  bool animate_ = true;
  bool showing_ = false;
  tdynamicstring frames_;
};
