// The two colour sets every control paints with (standard and title), each with its font and
// width map, and the HTML style texts derived from them for generated help pages.
#pragma once

#include <string>

#include "platform/geometry.h"
#include "toolkit/fontmap.h"

struct ColorSet {
  platform::Colour border = 0;
  platform::Colour background = 0;
  platform::Colour highlight = 0;
  platform::Colour hover = 0;
  platform::Colour disable = 0;
  platform::Colour disableBorder = 0;
  platform::Colour fontDisable = 0;
  platform::Colour font = 0;
  platform::Colour fontHighlight = 0;
  std::string fontName;
  tfontmap* fontMap = nullptr;
};

// The HTML texts of one set: "#RRGGBB" colours, the style element and the body tag.
struct ColorSetHtml {
  std::string fontFamily;
  std::string border, background, shadedBackground, font, link, visited, active;
  std::string style;
  std::string body;
};

ColorSet& StandardColorSet();
ColorSet& TitleColorSet();
ColorSetHtml& StandardColorSetHtml();
ColorSetHtml& TitleColorSetHtml();
// "</body>" CR LF "</html>" CR LF once a scheme was applied.
std::string& HtmlPageEnd();

// Reads the set's colours from the settings from `first` on (0 standard, 200 title) and makes
// the pairs that must stay readable differ enough.
void LoadColorSet(ColorSet& set, int32_t first);
// The HTML texts of a set.
ColorSetHtml BuildColorSetHtml(const ColorSet& set);
// The colour of a link in use, on the set's background and on `shaded`, a second ground it
// may stand on: the font highlight (or the highlight, where the font highlight is the font)
// when it stands out from both, else the highlight, else the hover colour, else the border
// made to contrast.
platform::Colour ActiveLinkColour(const ColorSet& set, platform::Colour shaded);
// How far apart two colours are in lightness as a reader sees them: the ratio of their
// relative luminances (each plus 0.05), from 1 (alike) to 21 (black and white).
double ContrastRatio(platform::Colour a, platform::Colour b);
// The colour for text on the set's highlight: its font highlight where that reads there as
// text must (a ratio of 4.5), else whichever of the font highlight, the font, black and white
// reads best. Schemes pair the font highlight with a pale highlight where it stood out enough
// from the highlight by hue, but not by lightness.
platform::Colour TextColourOnHighlight(const ColorSet& set);
// Only letters, digits, blanks, "-" and "_": the family goes into a style sheet, and a name
// from an imported scheme must not be able to add rules to it.
std::string HtmlFontFamily(const std::string& fontName);
