// tsplash (GetSplash()): the splash window shown while the program starts and the About window,
// one small window in two roles, showing the splash picture with a few lines of text over it.
// The picture comes from the program's packed data, else one is drawn from the product name.
// Shown, the window grows from nothing to its full height, then its lines slide in from the
// right. A click opens the maker's web portal.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/fixed4.h"
#include "foundation/rootobject.h"
#include "platform/bitmap24.h"
#include "platform/canvas.h"
#include "platform/display.h"
#include "platform/geometry.h"

class tsplash : public trootobject, public platform::WindowHandler {
 public:
  static constexpr int32_t kGeneratedWidth = 450;
  static constexpr int32_t kGeneratedHeight = 250;
  static constexpr int32_t kGrowPauseMs = 15;
  static constexpr int32_t kSlidePauseMs = 25;
  static constexpr int32_t kGrowSteps = 6;    // height 0 to 100 %
  static constexpr int32_t kRevealSteps = 12;  // then the text from 100 to 0 %
  static constexpr int32_t kHideDelayMs = 1000;
  static constexpr int32_t kHideCheckMs = 50;
  static constexpr int32_t kClickPauseMs = 100;

  ~tsplash() override;
  void Create() override;

  // Each given value replaces the current one: a font name only when not empty, the colours
  // only when not platform::kNoColour, the size only when above 0.
  void SetStyle(const std::string& fontName, platform::Colour theme, int32_t marginY, int32_t marginX,
                bool bold, int32_t fontSize, platform::Colour fontColour);
  // The picture from packed data; false with the error when nothing could be loaded.
  bool SetPictureData(const std::string& data, std::string& error);
  void SetPrepared(bool prepared) { prepared_ = prepared; }
  bool Prepared() const { return prepared_; }

  void ShowSplash();      // modeless, borderless
  void ShowAbout();       // modal, Escape closes
  // When visible: hides it about a second later, while the program goes on.
  void HideAfterStart();
  bool HidePending() const { return hideTimer_ != 0; }
  // Above the main window that came up meanwhile, for the rest of its second.
  void StayInFront();
  void Close();

  // ---- What the window holds and shows ----
  // The picture as drawn (24-bit); empty until one was loaded or generated.
  const platform::Bitmap24& Picture() const { return picture_; }
  // Draws the picture from the product name when the current one is smaller than 3 x 3.
  void MakePictureWhenNeeded();
  // The point size the product name is drawn at in a picture of the size.
  static int32_t NameFontSize(platform::Canvas& canvas, const std::string& name, int32_t width, int32_t height);
  const platform::Font& TextFont() const { return font_; }
  int32_t MarginX() const { return marginX_; }
  int32_t MarginY() const { return marginY_; }
  platform::Colour Theme() const { return theme_; }
  void SetShowName(bool show) { showName_ = show; }
  // The information lines from top to bottom.
  std::vector<std::string> InfoLines() const;
  struct PlacedLine {
    std::string text;  // as drawn, with its framing blanks
    platform::Point at;
  };
  // Where the last paint put the lines, from top to bottom.
  const std::vector<PlacedLine>& PlacedLines() const { return placed_; }
  int32_t HeightPercent() const { return heightPercent_; }
  int32_t TextPercent() const { return textPercent_; }
  uint8_t Mode() const { return mode_; }  // 0 splash, 1 About
  platform::Window* Window() const { return window_.get(); }
  bool Visible() const { return window_ && window_->Visible(); }
  bool ModalRunning() const { return modalRunning_; }
  const std::string& HelpHint() const { return helpHint_; }
  // Fired by ShowSplash and ShowAbout with the splash.
  std::function<void(tsplash*)> OnShow;
  // Fired after every paint (the reveal's steps among them).
  std::function<void(const tsplash&)> OnPainted;

  // Sizes the window to the picture's width and the height percent of its height, draws the
  // picture and the lines, and puts it on the screen.
  void Paint();
  // The window's first activation after a show: it grows, then the text slides in. The
  // About window steps through it at once; the splash steps on the scheduler's clock, so the
  // start goes on meanwhile.
  void Reveal();
  bool Revealing() const { return revealTimer_ != 0; }

  // ---- The window's events ----
  void OnActivate(bool active) override;
  void OnMouseMove(platform::Point client, uint8_t shift) override;
  void OnMouseUp(platform::MouseButton button, platform::Point client, uint8_t shift) override;
  void OnKeyDown(uint16_t key, uint8_t shift) override;
  void OnCloseRequest() override;
  void OnExpose() override {}

 private:
  // The steps both roles share before showing: reveal pending, the picture, the window.
  void Prepare(uint8_t mode, platform::WindowKind kind);
  void EnsureWindow(platform::WindowKind kind);
  void PlaceWindow(int32_t height);
  void OpenPortal();
  void StopHideTimer();
  // One step of the reveal: the height percent in 20s, then the text position.
  void RevealStep(int32_t step);
  static int32_t PauseAfter(int32_t step) { return step < kGrowSteps ? kGrowPauseMs : kSlidePauseMs; }
  // False when the scheduler cannot step it: the reveal then runs at once.
  bool StartRevealTimer();
  void StopRevealTimer();

  bool prepared_ = false;
  platform::Font font_;
  platform::Colour theme_ = 0x808080;
  int32_t marginX_ = 7;
  int32_t marginY_ = 7;
  platform::Bitmap24 picture_;
  int32_t heightPercent_ = 100;
  int32_t textPercent_ = 0;
  bool revealPending_ = false;
  bool revealEnabled_ = true;
  bool showName_ = false;
  uint8_t mode_ = 0;
  std::string heldName_;     // the product name and the version, scrambled until drawn
  std::string heldVersion_;
  std::string helpHint_;     // the realtime-help line's text
  std::string formHint_;     // the tooltip
  std::vector<PlacedLine> placed_;
  platform::Point origin_;   // the full window's top-left on the screen
  bool modalRunning_ = false;
  int32_t modalResult_ = 0;
  std::unique_ptr<platform::Window> window_;
  int32_t hideTimer_ = 0;  // the scheduler's timer of a pending hide
  Fixed4 hideAt_;
  int32_t revealTimer_ = 0;  // the scheduler's timer of the splash's reveal
  int32_t revealStep_ = 0;   // the next step, 0 to 11
  Fixed4 revealStepAt_;
};

inline ServiceSlot<tsplash> SplashSlot;
inline tsplash* GetSplash() { return GetSingleton(SplashSlot); }
