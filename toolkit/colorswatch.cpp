// The colour swatch.
#include "toolkit/colorswatch.h"

#include <algorithm>

#include "foundation/general.h"
#include "foundation/storage.h"
#include "imaging/ccs.h"
#include "toolkit/controlscheme.h"
#include "toolkit/commondialogs.h"
#include "toolkit/fontmap.h"
#include "toolkit/scheme.h"
#include "translation/multilingual.h"

namespace {

std::string Padded(int v) {
  std::string s = std::to_string(v);
  // Left-pads to three digits: 7 gives "007", while 255 stays "255".
  return std::string(s.size() < 3 ? 3 - s.size() : 0, '0') + s;
}

platform::Colour TextColourOn(platform::Colour c) {
  // A weighted brightness of 3 parts red, 6 green and 1 blue, over 10. Example: pure red (255, 0,
  // 0) gives 76, below 128, so white text; pure green gives 153, so black text.
  const int brightness = (platform::RedOf(c) * 3 + platform::GreenOf(c) * 6 + platform::BlueOf(c)) / 10;
  return brightness < 128 ? platform::kWhite : platform::kBlack;
}

// The control line font height plus 2, but never less than 16 pixels.
int32_t RowHeightOf() { return std::max(ControlLineFontHeight() + 2, 16); }

}  // namespace

tvirtualcolor::tvirtualcolor() {
  SetHeightMode(HeightMode::Auto);
  SetWidth(100);
}

tvirtualcolor::~tvirtualcolor() { Detach(); }

bool tvirtualcolor::Create(tformlink* form) {
  if (!tvirtualbutton::Create(form)) return false;
  SetCaption("");
  SetCursorKind(1);
  colour_ = 0xFFFFFF;
  Look().stateBorder = false;
  Look().stateBackground = false;
  Look().pressOffset = true;
  Behaviour().hint = "* " + Translate("Click for color window") + "\r\n* " +
                     Translate("Hold down left mouse button and drag to acquire any screen color");
  Behaviour().helpLine2 = RecordHelpText(
      "Click to display \"Color\" selection window. Select color and click \"OK\" button. Or, hold down left "
      "mouse button and drag outside color palette to acquire any screen color. Release mouse button upon "
      "selection");
  return true;
}

void tvirtualcolor::SetColor(platform::Colour colour) {
  // Only the low 24 bits are kept. An equal colour returns early, so no event fires and nothing is
  // repainted.
  const platform::Colour c = ResolveColour(colour) & 0xFFFFFF;
  if (c == colour_) return;
  // The event fires before the change, and only outside screen picking, so a drag over many screen
  // colours does not raise it for each one.
  if (!picking_) Fire(OnBeforeColorChange);
  colour_ = c;
  Invalidate();
}

std::string tvirtualcolor::ValueText() const {
  return Padded(platform::RedOf(colour_)) + "r, " + Padded(platform::GreenOf(colour_)) + "g, " +
         Padded(platform::BlueOf(colour_)) + "b";
}

int32_t tvirtualcolor::WidthAuto() {
  // Without a parent the fixed width is used. Otherwise the width is the wider of the caption and
  // the widest possible value text, plus both borders and 6 pixels.
  if (!Parent()) return WidthFixed();
  const tfontmap& map = StandardFontMap();
  return std::max(map.TextWidth(GetCaption()), map.TextWidth("999r, 999g, 999b")) + 2 * BorderWidth() + 6;
}

int32_t tvirtualcolor::HeightAuto() { return 2 * RowHeightOf() + 2 * BorderWidth(); }

void tvirtualcolor::HandleInput(tformlink* form) {
  tvirtualbutton::HandleInput(form);
  if (!form || form->Input().source != FormInput::Mouse) return;
  const FormInput& in = form->Input();
  if (in.phase == FormInput::Press) {
    colourAtPress_ = colour_;
    // A new press ends any earlier picking, so the coming click opens the colour window unless the
    // pointer leaves the swatch first.
    picking_ = false;
  } else if (in.phase == FormInput::Move && in.held && in.buttonOrKey == 0 &&
             !VisibleRect().Contains(in.pointer.x, in.pointer.y)) {
    // Set before SetColor, so the change event is skipped. It stays set until the next press,
    // which makes the release's Click open nothing.
    picking_ = true;
    SetColor(tccs::ScreenColourAtCursor());
  }
}

void tvirtualcolor::Click() {
  // A disabled swatch (reached by a countdown or a hot letter) opens nothing.
  if (!IsEnabled()) return;
  tvirtualbutton::Click();
  if (picking_) return;
  // Any exception from the dialog is swallowed, and the colour then stays as it was.
  try {
    platform::Colour c = colour_;
    if (ColorDialog(c)) SetColor(c);
  } catch (...) {
  }
}

void tvirtualcolor::StorageEvent(uint8_t code) {
  tvirtualstorage* store = StorageSlot.Get();
  // A negative settings index means the swatch is not bound to a setting.
  if (!store || SettingsIndex() < 0) return;
  if (code == StorageEventSave) {
    store->SetInteger(SettingsIndex(), int32_t(colour_));
  } else if (code == StorageEventLoad) {
    // Loaded values are cut to 24 bits, as in SetColor.
    const platform::Colour stored = platform::Colour(store->GetInteger(SettingsIndex())) & 0xFFFFFF;
    if (stored != colour_) SetColor(stored);
  }
}

void tvirtualcolor::PaintBackground(platform::Canvas& canvas) {
  if ((IsEnabled() || !Look().disabledColours) && Appearance().borders) {
    // The colour moved 40 away: by +40 when the text on it is white, by -40 when it is black.
    // PaintContent later fills the client rect with the colour itself, so only the part outside it
    // keeps this shade.
    const platform::Colour away = tgeneral::ShiftColour(colour_, TextColourOn(colour_) == platform::kWhite ? 40 : -40);
    canvas.brush.colour = away;
    canvas.FillRect(GetRect());
    return;
  }
  tvirtualbutton::PaintBackground(canvas);
}

void tvirtualcolor::PaintContent(platform::Canvas& canvas) {
  // The pressed look moves both text lines and the inverted caption box 2 pixels right and down.
  const int32_t o = IsPressed() && Look().pressOffset ? 2 : 0;
  // A disabled swatch that paints in disabled colours keeps the canvas colours it came with, so
  // the swatch colour is not shown.
  if (IsEnabled() || !Look().disabledColours) {
    canvas.brush.colour = colour_;
    canvas.font.colour = TextColourOn(colour_);
  }
  // The underline marks focus and hover only where neither the state border nor the state
  // background does; Create turns both off.
  canvas.font.underline = (IsFocused() || IsHovered()) && !Look().stateBorder && !Look().stateBackground;
  canvas.FillRect(GetClientRect());
  const int32_t th = std::max(canvas.TextHeight("Ag"), 1);
  // Centres two text lines with a 1-pixel gap. Example: client height 36 and text height 14 give
  // (36 - 29) / 2 = 3, so the caption is at 3 and the value at 18.
  const int32_t y0 = (ClientHeight() - (2 * th + 1)) / 2;
  const int32_t cw = ClientWidth();
  std::string caption = GetCaption();
  canvas.brush.style = platform::BrushStyle::Clear;
  if (CaptionInverted && !caption.empty()) {
    // The inverted caption is padded with a blank on each side and drawn black on a white box as
    // wide as the padded text. The font colour is then restored for the value line.
    caption = " " + caption + " ";
    const int32_t w = canvas.TextWidth(caption);
    canvas.brush.style = platform::BrushStyle::Solid;
    canvas.brush.colour = platform::kWhite;
    canvas.font.colour = platform::kBlack;
    canvas.FillRect({(cw - w) / 2 + o, y0 + o, (cw - w) / 2 + o + w, y0 + o + th});
    canvas.brush.style = platform::BrushStyle::Clear;
    canvas.TextOut((cw - w) / 2 + o, y0 + o, caption);
    canvas.font.colour = TextColourOn(colour_);
  } else if (!caption.empty()) {
    canvas.TextOut((cw - canvas.TextWidth(caption)) / 2 + o, y0 + o, caption);
  }
  const std::string value = ValueText();
  canvas.TextOut((cw - canvas.TextWidth(value)) / 2 + o, y0 + th + 1 + o, value);
}
