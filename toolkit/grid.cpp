// The captioned group.
#include "toolkit/grid.h"

#include <algorithm>

#include "foundation/misc.h"
#include "toolkit/fontmap.h"

// Height starts in Auto mode, so HeightAuto below sizes the group from its children.
tvirtualgrid::tvirtualgrid() { SetHeightMode(HeightMode::Auto); }

int32_t tvirtualgrid::HeightAuto() {
  if (!Parent()) return 0;
  // A negative margin counts as 0, and the same margin is written into every child before
  // realigning, so the last child's Top already includes it.
  const int32_t m = std::max(childMargin_, 0);
  for (int i = 0; i < Children().Count(); ++i) {
    if (tvirtualcontrol* c = Children().Item(i)) c->Placement().margin = m;
  }
  Realign();
  tvirtualcontrol* last = BottomChild();
  // With no child: margin plus both borders plus 4; margin 2 and border 1 give 2+2+4 = 8.
  if (!last) return std::max(m + 2 * BorderWidth() + 4, 0);
  // Margin 2, border 1 and a last child at top 10 with preferred height 20 give 2+2+20+10 = 34.
  return std::max(m + 2 * BorderWidth() + last->PreferredHeight() + last->Top(), 0);
}

platform::Font tvirtualgrid::CaptionFont() {
  const tfontmap* map = Colors().fontMap;
  platform::Font font = map ? map->Font() : platform::Font{};
  font.height = HeightLine();
  font.bold = true;
  return font;
}

int32_t tvirtualgrid::CaptionColumnWidth() {
  if (!captionColumn_ || GetCaption().empty()) return 0;
  const platform::Font font = CaptionFont();
  const int32_t width = tmisc::TextWidthFont(&font, GetCaption());
  // A caption 40 wide gives a 45-pixel column; a caption that measures 0 gives no column.
  return width > 0 ? width + 5 : 0;
}

void tvirtualgrid::Realign() { LayoutChildren(CaptionColumnWidth()); }

void tvirtualgrid::PaintContent(platform::Canvas& canvas) {
  const std::string caption = DisplayCaption();
  if (caption.empty()) {
    canvas.FillRect(GetClientRect());
    return;
  }
  canvas.font.height = HeightLine();
  canvas.font.bold = true;
  // The underline marks focus or hover only when neither the background nor the border shows the
  // state.
  canvas.font.underline = !Look().stateBackground && !Look().stateBorder && (IsFocused() || IsHovered());
  canvas.FillRect(GetClientRect());
  canvas.brush.style = platform::BrushStyle::Clear;
  const int32_t textHeight = canvas.TextHeight(caption);
  // The caption starts 2 pixels in and is centred vertically: client height 20 and text height 14
  // give y 3.
  canvas.TextOut(2, (ClientHeight() - textHeight) / 2, caption);
}
