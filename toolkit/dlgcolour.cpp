// The colour window: a preview, the value as text, a basic palette, the 16 custom colours and
// a button that keeps the current colour among them.
#include <cstdio>

#include "foundation/general.h"
#include "toolkit/dlg.h"
#include "toolkit/dlgfiles.h"
#include "toolkit/dlgparts.h"
#include "toolkit/edit.h"
#include "translation/multilingual.h"

namespace {

// The basic palette for the first row of swatches; Row reads it by index 0 to 15, so it must hold
// 16 colours.
constexpr platform::Colour kBasic[16] = {
    platform::MakeColour(0, 0, 0),       platform::MakeColour(128, 128, 128), platform::MakeColour(128, 0, 0),
    platform::MakeColour(255, 0, 0),     platform::MakeColour(128, 128, 0),   platform::MakeColour(255, 255, 0),
    platform::MakeColour(0, 128, 0),     platform::MakeColour(0, 255, 0),     platform::MakeColour(0, 128, 128),
    platform::MakeColour(0, 255, 255),   platform::MakeColour(0, 0, 128),     platform::MakeColour(0, 0, 255),
    platform::MakeColour(128, 0, 128),   platform::MakeColour(255, 0, 255),   platform::MakeColour(192, 192, 192),
    platform::MakeColour(255, 255, 255)};

constexpr int32_t kSwatch = 22;

std::string HexText(platform::Colour c) { return tgeneral::ColourToHexCore(c, true, true); }

// The window keeps the current colour in colour_. Through custom_ it writes straight into the
// caller's array, so a colour kept with the add button stays there even when the run is cancelled.
class tdlgcolour : public tvirtualdlg {
 public:
  tdlgcolour(platform::Colour colour, std::array<platform::Colour, 16>& custom) : colour_(colour), custom_(custom) {}

  void Build() {
    AddButton(TranslateTitle("&cancel"), "", ModalCancel);
    AddButton(Translate("&OK"), "", ModalOk);
    // This button has result 0 and works only through its click handler, which stores the current
    // colour in the next custom slot.
    if (tvirtualcontrol* add = AddButton(TranslateTitle("&add to custom colors"), "", 0))
      add->Events().OnClick = [this](tvirtualcontrol*) { KeepCustom(); };
    preview_ = MakeDialogControl(this, "control", "", "", Container(), ControlAlignment::Row);
    if (preview_) {
      preview_->SetHeightMode(HeightMode::Fixed);
      preview_->SetHeight(40);
      preview_->Events().contentPainter = [this](tvirtualcontrol* c, platform::Canvas& canvas) {
        canvas.brush.colour = colour_;
        canvas.FillRect(c->GetClientRect());
      };
    }
    value = AddEdit(Translate("Color"), HexText(colour_));
    if (value) {
      // Typing changes the colour only once the text parses. Show gets toText false, so the box is
      // not rewritten under the typist.
      value->Events().OnChange = [this](tvirtualcontrol*) {
        platform::Colour c;
        if (ParseColourText(value->GetText(), c)) Show(c, false);
      };
      SetFocusControl(value);
    }
    Row(TranslateTitle("basic colors"), [](int i) { return kBasic[i]; });
    // The custom row keeps its swatches so KeepCustom can repaint the one whose slot it overwrote;
    // each painter reads custom_ when it paints, so the new colour shows.
    Row(TranslateTitle("custom colors"), [this](int i) { return custom_[size_t(i)]; }, &customSwatches_);
  }

  platform::Colour Colour() const { return colour_; }
  tvirtualedit* value = nullptr;

 private:
  template <class F>
  void Row(const std::string& caption, F colourOf, std::vector<tvirtualcontrol*>* keep = nullptr) {
    AddLabel(caption, "");
    tvirtualcontrol* row = MakeDialogControl(this, "page", "", "", Container(), ControlAlignment::Row);
    if (!row) return;
    row->SetBorderWidth(0);
    row->SetHeightMode(HeightMode::FitChildren);  // as high as its swatches
    for (int i = 0; i < 16; ++i) {
      tvirtualcontrol* s = NewControl<tvirtualcontrol>(this);
      if (!s) continue;
      s->Attach(row, ControlAlignment::Left);
      s->SetHeightMode(HeightMode::Fixed);
      s->Placement().widthMode = WidthMode::Fixed;
      s->SetBounds(0, 0, kSwatch, kSwatch);
      s->Placement().afterGap = 2;
      s->Events().contentPainter = [colourOf, i](tvirtualcontrol* c, platform::Canvas& canvas) {
        canvas.brush.colour = colourOf(i);
        canvas.FillRect(c->GetClientRect());
      };
      s->Events().OnClick = [this, colourOf, i](tvirtualcontrol*) { Show(colourOf(i), true); };
      if (keep) keep->push_back(s);
    }
  }

  void Show(platform::Colour c, bool toText) {
    colour_ = c;
    if (toText && value) value->SetText(HexText(c));
    if (preview_) preview_->Invalidate();
  }

  void KeepCustom() {
    // Slots fill in turn from 0, so the seventeenth colour kept overwrites slot 0 again. The bound
    // check skips the repaint when the custom row was not built.
    custom_[size_t(next_)] = colour_;
    if (next_ < int32_t(customSwatches_.size())) customSwatches_[size_t(next_)]->Invalidate();
    next_ = (next_ + 1) % 16;
  }

  platform::Colour colour_;
  std::array<platform::Colour, 16>& custom_;
  tvirtualcontrol* preview_ = nullptr;
  std::vector<tvirtualcontrol*> customSwatches_;
  int32_t next_ = 0;
};

}  // namespace

bool ParseColourText(const std::string& text, platform::Colour& colour) {
  std::string t;
  for (const char c : text)
    if (c != ' ' && c != '\t') t += c;
  if (!t.empty() && t[0] == '#') t.erase(0, 1);
  // By now spaces and tabs are gone and one leading '#' is cut, so " # 1a2B3c " arrives as
  // "1a2B3c"; only exactly six hex digits take this path.
  if (t.size() == 6 && t.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
    colour = tgeneral::ParseHexColour(t);
    return true;
  }
  int r = -1, g = -1, b = -1;
  char end = 0;
  // Exactly three matches means nothing follows the third number. "10,20,30" passes, but
  // "10,20,30x" makes %c match a fourth time and is refused, as is any part outside 0..255.
  if (std::sscanf(t.c_str(), "%d,%d,%d%c", &r, &g, &b, &end) == 3 && r >= 0 && r <= 255 && g >= 0 && g <= 255 &&
      b >= 0 && b <= 255) {
    colour = platform::MakeColour(uint8_t(r), uint8_t(g), uint8_t(b));
    return true;
  }
  return false;
}

bool RunColourWindow(platform::Colour& colour, std::array<platform::Colour, 16>& custom) {
  try {
    // Only the low three bytes of the incoming value are passed in.
    tdlgcolour dialog(colour & 0xFFFFFF, custom);
    dialog.SetCaption(TranslateTitle("color"));
    dialog.Build();
    if (NormaliseModalResult(dialog.ShowModal()) != ModalOk) return false;
    platform::Colour typed = dialog.Colour();
    // On OK the text in the box wins when it parses; otherwise the colour last shown is returned.
    // Any exception ends in false with colour untouched.
    if (dialog.value) ParseColourText(dialog.value->GetText(), typed);
    colour = typed;
    return true;
  } catch (...) {
    return false;
  }
}
