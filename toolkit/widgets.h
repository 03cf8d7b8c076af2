// The small widgets built on the button and on the plain panel: the picture-only glyph, the
// tick box, labels and titles (with or without picture), links, the cursor chooser, the
// panel, the flashing panel and the separator line.
//
//   auto* tick = NewControl<tvirtualtick>(&form);
//   tick->OnCheck = [](tvirtualcontrol* t) { ... };
//   tick->SetChecked(true);                 // the ticked picture; OnCheck fires
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/button.h"

class tvirtualglyph : public tvirtualbutton {
 public:
  tvirtualglyph();
  int32_t WidthAuto() override;
};

class tvirtualtick : public tvirtualbutton {
 public:
  static const char kTickedPicture[];
  static const char kEmptyPicture[];

  tvirtualtick();
  // Fires OnCheck when the state changes.
  void SetChecked(bool checked);
  bool Checked() const { return checked_; }
  ControlEvent OnCheck;

  void Click() override;
  void StorageEvent(uint8_t code) override;

 private:
  bool checked_ = false;
};

class tvirtuallabel : public tvirtualbutton {
 public:
  tvirtuallabel();
  int32_t textInset = 0;
};

// A label without picture: its caption in columns at its tab stops.
class tvirtuallabelb : public tvirtuallabel {
 public:
  void PaintContent(platform::Canvas& canvas) override;
  int32_t PreferredHeight() override;
  bool MeasuresAfterPlacement() const override { return wraps || tvirtuallabel::MeasuresAfterPlacement(); }
  // With wraps set, a caption without tab stops that is wider than the label breaks into
  // lines at its blanks and the label grows to hold them.
  bool wraps = false;
  // The lines the caption shows in: the caption itself unless it wraps.
  std::vector<std::string> CaptionLines();
};

// A title: bold text as tall as the control, on the title colours. The links it carries flow
// beside its caption and into further lines below it; the title grows to hold them, its caption
// keeping the height of one line.
class tvirtualtitle : public tvirtuallabel {
 public:
  tvirtualtitle();
  void PaintContent(platform::Canvas& canvas) override;
  int32_t PreferredHeight() override;
  void Realign() override;
  // The client height of the title's one line, whatever its children add.
  int32_t LineClientHeight();
  // The font the caption is drawn in: the line's, whatever the room. A caption longer than
  // its room ends with "..." as every text does; a smaller font would make it a lesser heading.
  platform::Font CaptionFont();
  // The width the title needs to show its caption whole, borders included.
  int32_t WholeCaptionWidth();
  bool bold = true;

 protected:
  bool MeasuresAfterPlacement() const override;
  void ApplyTitleFont(platform::Canvas& canvas);
  // The picture and caption on the filled client area, in the title's font.
  virtual void PaintTitle(platform::Canvas& canvas);
  // Where the caption's room ends: before the links that stand on the title's row at its right.
  int32_t CaptionRight() const;
};

// A title without picture: its caption in columns at its tab stops.
class tvirtualtitleb : public tvirtualtitle {
 protected:
  void PaintTitle(platform::Canvas& canvas) override;
};

class tvirtuallink : public tvirtualbutton {
 public:
  tvirtuallink();
  int32_t WidthAuto() override;
};

// One row of the cursor group: shows and changes the custom cursor of its cursor kind.
class tvirtualmousecursor : public tvirtualbutton {
 public:
  tvirtualmousecursor();
  // Binds the control to the kind's cursor setting and refreshes caption and picture.
  void SetCursorKind(uint8_t kind) override;
  void Click() override;
  void StorageEvent(uint8_t code) override;
  bool Customised() const;
  const std::string& CursorData() const { return data_; }

 private:
  std::string data_;
};

class tvirtualpanel : public tvirtualcontrol {
 public:
  tvirtualpanel();
};

// A panel that alternates between its normal and its highlight colours on its timer.
class tvirtualflash : public tvirtualpanel {
 public:
  void SetTimer(int32_t ms) override;
  void TimerTick() override;
  void PaintContent(platform::Canvas& canvas) override;
  bool Phase() const { return phase_; }

 private:
  bool phase_ = false;
};

class tvirtualsep : public tvirtualpanel {
 public:
  tvirtualsep();
  void PaintContent(platform::Canvas& canvas) override;
  bool line = true;
};
