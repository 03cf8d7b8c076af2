// What the dialog windows share: a push button and a caption row that stand in while the
// toolkit has no button or label kind, and the one routine that makes a control of a kind for
// a dialog, through the factory where the kind is known.
#pragma once

#include <string>

#include "platform/canvas.h"
#include "toolkit/control.h"
#include "toolkit/fontmap.h"

// The caption (with its countdown) centred in a frame; a click ends the run with its result.
class tdlgbutton : public tvirtualcontrol {
 public:
  tdlgbutton() { SetHeightMode(HeightMode::Line); }
  ~tdlgbutton() override { Detach(); }
  int32_t WidthAuto() override {
    const std::string caption = DisplayCaption();
    return tfontmap::CaptionWidth(StandardFontMap(), caption, '&', 1, int32_t(caption.size())) + 2 * BorderWidth() + 16;
  }
  void PaintContent(platform::Canvas& canvas) override {
    canvas.FillRect(GetClientRect());
    canvas.brush.style = platform::BrushStyle::Clear;
    canvas.DrawText(GetClientRect(), DisplayCaption(), platform::TextFormat{platform::TextAlign::Centre, true, true});
  }
};

class tdlglabel : public tvirtualcontrol {
 public:
  ~tdlglabel() override { Detach(); }
};

class tvirtualform;

// Marks the window as one whose title bar shows only its close button, and shows it so at
// once: the bar otherwise updates its buttons when the window becomes active, which under a
// window manager comes some time after the first paint, or never when the manager keeps the
// focus elsewhere.
void HideTitleBarTools(tvirtualform& form);

// A control of the kind ("button", "textwrap", "edit" ...) attached to the parent.
tvirtualcontrol* MakeDialogControl(tformlink* form, const std::string& kind, const std::string& caption,
                                   const std::string& extra, tvirtualcontrol* parent, ControlAlignment alignment);
