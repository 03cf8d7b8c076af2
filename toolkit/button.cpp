// The button: its picture, automatic size and painting.
#include "toolkit/button.h"

#include <algorithm>

#include "foundation/general.h"
#include "imaging/ccs.h"
#include "imaging/virtualimage.h"
#include "toolkit/colorsets.h"
#include "toolkit/glyphpaint.h"
#include "toolkit/fontmap.h"

namespace {

// A font colour closer than this to the background in every channel is unreadable.
constexpr int kContrast = 90;

}  // namespace

tvirtualbutton::tvirtualbutton() {
  SetHeightMode(HeightMode::Auto);
  SetCursorKind(1);
  Behaviour().activationKey = 13;
}

tvirtualbutton::~tvirtualbutton() = default;

void tvirtualbutton::SetGlyph(const std::string& pictureText) {
  SetControlAnimation(glyph_, this, pictureText);
  RequestLayout(true);
}

bool tvirtualbutton::HasGlyph() const { return glyph_ && !glyph_->IsEmpty(); }

bool tvirtualbutton::ShowsGlyph() const { return HasGlyph() && !HideGlyph(); }

platform::Size tvirtualbutton::GlyphSize() const {
  if (!ShowsGlyph()) return {0, 0};
  return {glyph_->Info().CellWidth, glyph_->Info().CellHeight};
}

void tvirtualbutton::SetDown(bool down) {
  if (down == down_) return;
  down_ = down;
  Invalidate();
}

void tvirtualbutton::SetTabStyle(bool reverse) {
  glyphLayout = Left;
  Placement().alignment = reverse ? ControlAlignment::Right : ControlAlignment::Left;
  SetBorderWidth(0);
  SetCursorKind(1);
  Look().stateBorder = false;
  Look().stateBackground = false;
  Look().pressOffset = true;
  Behaviour().activationKey = 13;
  if (Parent()) SetStandardColors(Parent()->UsesStandardColors());
}

const tfontmap& tvirtualbutton::FontMap() const {
  if (const tfontmap* map = Colors().fontMap) return *map;
  return UsesStandardColors() ? StandardFontMap() : TitleFontMap();
}

int32_t tvirtualbutton::CaptionWidth() const {
  return tfontmap::CaptionWidth(FontMap(), DisplayCaption(), '&', 1, 1 << 30);
}

int32_t tvirtualbutton::WidthAuto() {
  if (!Parent()) return WidthFixed();
  int32_t c = CaptionWidth();
  const platform::Size picture = GlyphSize();
  if (ShowsGlyph()) {
    if (glyphLayout == Row || glyphLayout == Left) c += picture.width + 2;
    else c = std::max(c, picture.width);
  }
  return std::max(2 * BorderWidth() + c + 6 + glyphGap, 0);
}

int32_t tvirtualbutton::HeightAuto() {
  const int32_t h = HeightLine();
  if (!ShowsGlyph()) return h;
  const int32_t p = GlyphSize().height + 2;
  if (glyphLayout == Above) return DisplayCaption().empty() ? p : h + p;
  return std::max(h, p);
}

void tvirtualbutton::DrawGlyph(platform::Canvas& canvas, int32_t x, int32_t y, platform::Colour colour) {
  if (!glyph_) return;
  const platform::Size size = {glyph_->Info().CellWidth, glyph_->Info().CellHeight};
  if (size.width < 1 || size.height < 1) return;
  tpixelfilter filter = nullptr;
  if (GlyphFilter() == GlyphFilterKind::Grey) filter = GreyOutPixel;
  if (GlyphFilter() == GlyphFilterKind::Lighten) filter = LightenPixel;
  // Pure white is left out, so a white colour is drawn as the nearest white.
  if (colour == platform::kWhite) colour = 0x00FEFEFE;
  platform::Bitmap24 cell(size.width, size.height, platform::kWhite);
  glyph_->DrawIntoBitmap(&cell, {0, 0, size.width, size.height}, Look().glyphMode == 0 ? colour : platform::kNoColour,
                         platform::kNoColour, filter, false);
  // Pure white is the transparency key of pictures (transparent formats store real white as
  // near white): a transparent picture leaves it out, any other is drawn whole.
  const bool transparent = glyph_->Info().Transparent != 0;
  for (int32_t row = 0; row < size.height; ++row) {
    for (int32_t column = 0; column < size.width; ++column) {
      const platform::Colour p = cell.Pixel(column, row);
      if (!transparent || p != platform::kWhite) canvas.SetPixel(x + column, y + row, p);
    }
  }
}

void tvirtualbutton::PaintContent(platform::Canvas& canvas) {
  if (Events().contentPainter) {
    Events().contentPainter(this, canvas);
    return;
  }
  const std::string caption = DisplayCaption();
  const tfontmap& map = FontMap();
  const int32_t tw = caption.empty() ? 0 : tfontmap::CaptionWidth(map, caption, '&', 1, 1 << 30);
  const int32_t th = caption.empty() ? 0 : map.MaxHeight();
  const int32_t gap = (tw != 0 || th != 0) ? 2 : 0;
  const int32_t o = Look().pressOffset && (down_ || IsPressed()) ? 2 : 0;
  const ColorSet& colours = Colors();
  const bool enabled = IsEnabled();
  if (down_ && !IsFocused() && !IsHovered() && (enabled || !Look().disabledColours)) {
    if (Look().stateBorder) canvas.pen.colour = colours.hover;
    if (Look().stateBackground) canvas.brush.colour = colours.hover;
  }
  const bool onHighlight = down_ && toggle && (enabled || !Look().disabledColours);
  if (onHighlight) canvas.brush.colour = colours.highlight;
  // Where the window rings the focus, the ring is the mark and the colours stay.
  const bool focusColours = IsFocused() && !Look().focusMark;
  bool readable = false;  // the font colour was chosen for its contrast with the ground
  if (!Look().stateBorder && !Look().stateBackground && (focusColours || IsHovered() || down_)) {
    canvas.font.underline = true;
    // The font highlight is made for text on the highlight colour. A flat control's text stands
    // on its own ground, where the default white came out as a grey that read as disabled: it
    // takes the colour a link in use takes on that ground. A switch shown down stands on the
    // highlight itself, where the colour for a link on the ground came out grey again.
    if (enabled && onHighlight) {
      canvas.font.colour = TextColourOnHighlight(colours);
      readable = true;
    } else if (enabled) {
      canvas.font.colour =
          (IsPressed() || down_ || focusColours) ? ActiveLinkColour(colours, canvas.brush.colour) : colours.hover;
    }
  }
  if (enabled && !readable && !tccs::ColoursDiffer(canvas.font.colour, canvas.brush.colour, kContrast))
    canvas.font.colour = tgeneral::ShiftColour(canvas.font.colour, kContrast);
  const platform::Rect client = GetClientRect();
  canvas.FillRect(client);

  const platform::Size picture = GlyphSize();
  const bool drawsPicture = ShowsGlyph() && glyph_->Info().CellCount > 0;
  platform::Rect placed;
  if (drawsPicture) {
    int32_t x = 0, y = 0;
    if (glyphLayout == Above) {
      x = (client.Width() - picture.width) / 2;
      y = (client.Height() - picture.height - th - gap) / 2;
    } else if (glyphLayout == Left) {
      x = glyphGap / 2 + 2;
      y = (client.Height() - picture.height) / 2;
    } else {
      x = (client.Width() - picture.width - tw - gap) / 2;
      y = (client.Height() - picture.height) / 2;
    }
    x = std::max(x, 0) + o;
    y = std::max(y, 0) + o;
    DrawGlyph(canvas, x, y, canvas.font.colour);
    placed = {x, y, x + picture.width, y + picture.height};
    if (glyphFrame) {
      canvas.brush.colour = tgeneral::ShiftColour(colours.border, 10);
      canvas.FrameRect({placed.left - 1, placed.top - 1, placed.right + 1, placed.bottom + 1});
    }
  }
  if (caption.empty()) return;
  int32_t x = 0, y = 0;
  if (!drawsPicture) {
    x = glyphLayout == Left ? 2 : (client.Width() - tw) / 2;
    y = glyphLayout == Above ? 2 : (client.Height() - th) / 2;
  } else if (glyphLayout == Above) {
    x = (client.Width() - tw) / 2;
    y = placed.bottom + gap - o;
  } else {
    x = placed.right + gap - o;
    y = (client.Height() - th) / 2;
  }
  canvas.brush.style = platform::BrushStyle::Clear;
  canvas.DrawText({x + o, y + o, client.right, client.bottom}, caption);
  canvas.brush.style = platform::BrushStyle::Solid;
}
