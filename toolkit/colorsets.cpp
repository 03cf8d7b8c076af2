// Colour sets from the settings, their contrast rules and their HTML texts.
#include "toolkit/colorsets.h"

#include <algorithm>
#include <cmath>

#include "foundation/general.h"
#include "foundation/storage.h"
#include "imaging/ccs.h"

ColorSet& StandardColorSet() {
  static ColorSet set = [] {
    ColorSet c;
    c.fontMap = &StandardFontMap();
    return c;
  }();
  return set;
}

ColorSet& TitleColorSet() {
  static ColorSet set = [] {
    ColorSet c;
    c.fontMap = &TitleFontMap();
    return c;
  }();
  return set;
}

ColorSetHtml& StandardColorSetHtml() {
  static ColorSetHtml html;
  return html;
}

ColorSetHtml& TitleColorSetHtml() {
  static ColorSetHtml html;
  return html;
}

std::string& HtmlPageEnd() {
  static std::string end;
  return end;
}

void LoadColorSet(ColorSet& set, int32_t first) {
  tvirtualstorage* s = GetStorage();
  if (!s) return;
  // Each stored integer is cut to its low 24 bits, so any higher byte in the setting is dropped.
  auto colour = [&](int n) { return platform::Colour(uint32_t(s->GetInteger(first + n)) & 0xFFFFFF); };
  set.border = colour(kColourBorder);
  set.background = colour(kColourBackground);
  set.highlight = colour(kColourHighlight);
  set.hover = colour(kColourHover);
  set.disable = colour(kColourDisabled);
  set.disableBorder = colour(kColourDisabledBorder);
  set.fontDisable = colour(kColourDisabledFont);
  set.font = colour(kColourFont);
  set.fontHighlight = colour(kColourFontHighlight);
  // Contrast is enforced only after all nine colours are read, and in this order. The font
  // highlight is checked against the highlight only after the highlight itself was pushed away
  // from the background. The disabled font is checked against the disabled ground.
  set.highlight = tccs::ContrastingColour(set.highlight, set.background, 20);
  set.font = tccs::ContrastingColour(set.font, set.background, 30);
  set.fontHighlight = tccs::ContrastingColour(set.fontHighlight, set.highlight, 30);
  set.disableBorder = tccs::ContrastingColour(set.disableBorder, set.disable, 20);
  set.fontDisable = tccs::ContrastingColour(set.fontDisable, set.disable, 30);
  // Only the standard first index selects the standard font; any other first index reads the title
  // font.
  set.fontName = s->GetText(first == kSettingStandardColours ? kSettingStandardFont : kSettingTitleFont);
}

std::string HtmlFontFamily(const std::string& fontName) {
  std::string family;
  for (unsigned char c : fontName) {
    // Keeps ASCII letters and the Latin-1 letter range from 0xC0, without the multiplication
    // (0xD7) and division (0xF7) signs. Example: "Arial;}body{x" becomes "Arialbodyx".
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
    if (letter || (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '_') family += char(c);
  }
  return family;
}

platform::Colour ActiveLinkColour(const ColorSet& set, platform::Colour shaded) {
  // A font highlight equal to the font would not set a link apart from plain text, so the
  // highlight is tried first instead.
  const platform::Colour first = set.fontHighlight != set.font ? set.fontHighlight : set.highlight;
  for (platform::Colour c : {first, set.highlight, set.hover})
    if (tccs::ColoursDiffer(c, set.background, 40) && tccs::ColoursDiffer(c, shaded, 40)) return c;
  // Reached only when each of the three candidates is too close to the background or to the shaded
  // ground.
  return tccs::ContrastingColour(set.border, set.background, 40);
}

double ContrastRatio(platform::Colour a, platform::Colour b) {
  const auto luminance = [](platform::Colour c) {
    const auto linear = [](uint8_t channel) {
      const double v = channel / 255.0;
      // Each channel is linearised from its 0..255 value before the weighting. Example: black
      // against white gives luminances 0 and 1, so (1 + 0.05) / (0 + 0.05) = 21.
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(platform::RedOf(c)) + 0.7152 * linear(platform::GreenOf(c)) +
           0.0722 * linear(platform::BlueOf(c));
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

platform::Colour TextColourOnHighlight(const ColorSet& set) {
  constexpr double kReadable = 4.5;
  if (ContrastRatio(set.fontHighlight, set.highlight) >= kReadable) return set.fontHighlight;
  platform::Colour best = set.fontHighlight;
  for (platform::Colour c : {set.font, platform::kBlack, platform::kWhite})
    if (ContrastRatio(c, set.highlight) > ContrastRatio(best, set.highlight)) best = c;
  return best;
}

ColorSetHtml BuildColorSetHtml(const ColorSet& set) {
  auto html = [](platform::Colour c) { return tgeneral::ColourToHtml(c, true); };
  // The background shifted by 10 is written out as the shaded ground and also used to choose the
  // active colour.
  const platform::Colour shaded = tgeneral::ShiftColour(set.background, 10);
  ColorSetHtml h;
  h.fontFamily = HtmlFontFamily(set.fontName);
  h.border = html(set.border);
  h.background = html(set.background);
  h.shadedBackground = html(shaded);
  h.font = html(set.font);
  // Links and visited links share the plain font colour; only the active and hover states use the
  // active colour.
  h.link = h.font;
  h.visited = h.font;
  h.active = html(ActiveLinkColour(set, shaded));
  h.style = "<style><!--body {font-family:" + h.fontFamily + ",Tahoma,Arial,sans-serif;color:" + h.font +
            ";background-color:" + h.background + ";} " + "a {color:" + h.link + "; text-decoration: none}" +
            "a:visited {color:" + h.visited + ";}" + "a:active {color:" + h.active + ";}" + "a:hover {color:" +
            h.active + ";}" + "a.name {color: " + h.link + ";} " + "--></style>";
  h.body = "<body bgcolor=" + h.background + " text=" + h.font + " link=" + h.link + " vlink=" + h.visited +
           " alink=" + h.active + ">";
  return h;
}
