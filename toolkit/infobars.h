// The strips and bars that show information: the realtime-help strip with its marquee, the
// percentage bar, the strip chart of 60 samples and the table of text rows; the list of control
// references a host window hands out, and the screen rectangle.
//
//   help->SetText("Saves the scheme\r\nCtrl+S");   // "Saves the scheme  |  Ctrl+S", marquee from 1
//   bar->SetPosition(12.34);                        // "12.34%", painted on the next 100 ms tick
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/dynamiclist.h"
#include "foundation/fixed4.h"
#include "platform/strings.h"
#include "toolkit/page.h"
#include "toolkit/textpaint.h"
#include "toolkit/widgets.h"

class tvirtualhelp : public tvirtualpage {
 public:
  static constexpr const char* kDefaultHelp =
      "Hover mouse cursor over any part of program for instance realtime help";

  tvirtualhelp();
  ~tvirtualhelp() override;
  bool Create(tformlink* form) override;
  void SetText(const std::string& text);
  void PaintContent(platform::Canvas& canvas) override;
  void TimerTick() override;

  const std::string& DisplayText() const { return display_; }
  const std::string& RawText() const { return raw_; }
  int32_t MarqueePosition() const { return position_; }
  tvirtualcontrol* Link() const { return link_; }

 private:
  std::string defaultText_;
  std::string raw_;
  std::string display_;
  tvirtualcontrol* link_ = nullptr;
  int32_t position_ = 1;
  Fixed4 nextStep_;
};

class tvirtualprogress : public tvirtualpanel {
 public:
  tvirtualprogress();
  ~tvirtualprogress() override;
  bool Create(tformlink* form) override;
  void SetPosition(float percent);
  float Position() const { return position_; }
  const std::string& PercentageText() const { return text_; }
  bool TextChanged() const { return textChanged_; }
  bool ShowText = true;
  void PaintContent(platform::Canvas& canvas) override;
  void TimerTick() override;

 private:
  float position_ = 1;
  std::string text_;
  bool textChanged_ = false;
};

class tvirtualchart : public tvirtualpanel {
 public:
  static constexpr int32_t kSamples = 60;
  enum : uint8_t { QuarterGrid = 1, CursorLines = 2, TickMarks = 4, SampleArea = 8, SideBar = 16 };

  tvirtualchart();
  ~tvirtualchart() override;
  bool Create(tformlink* form) override;
  void PaintContent(platform::Canvas& canvas) override;

  uint8_t ChartFlags = 15;
  uint8_t Direction = 0;  // 0: sample 0 at the right edge; 1: at the left edge
  std::string Suffix;
  std::array<int32_t, kSamples> Samples{};
  int32_t CurrentValue = 0;
  int32_t Cursor = 0;
  int32_t LastIndex = kSamples - 1;
  int32_t Maximum = 100;
  // Point k (numbered -1..60) is Points()[k + 1], as the last paint computed it.
  const std::array<platform::Point, 62>& Points() const { return points_; }
  const std::string& ChartText() const { return text_; }

 private:
  std::array<platform::Point, 62> points_{};
  std::string text_;
};

class tvirtualrows : public tvirtualcontrol {
 public:
  tvirtualrows();
  ~tvirtualrows() override;
  bool Create(tformlink* form) override;
  void SetRowCount(int32_t n);
  int32_t RowCount() const { return rowCount_; }
  int32_t RowHeight() const;
  platform::TStringList& Lines() { return lines_; }
  int32_t HeightAuto() override;
  void PaintContent(platform::Canvas& canvas) override;

  std::function<void(tvirtualrows* sender, platform::Canvas& canvas, int32_t index, const platform::Rect& row)>
      OnPaintRow;
  std::function<std::string(int32_t index)> OnGetRowText;
  RowPictureFor OnGetItemGlyph;

 private:
  platform::TStringList lines_;
  int32_t rowCount_ = 5;
};

// The host window's list of control references.
class tvirtualcontrols : public tdynamicarray<tvirtualcontrol*> {
 public:
  // Element i := control, Count raised to i + 1 when needed; nothing for i < 0.
  void Put(int32_t index, tvirtualcontrol* control) { SetItem(index, control); }
};

// (0, 0, screen width, screen height); unchanged when the screen cannot be asked.
void GetScreenRect(platform::Rect& rect);
