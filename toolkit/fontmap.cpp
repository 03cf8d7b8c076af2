// The width tables, the two process-wide maps and the font name list.
#include "toolkit/fontmap.h"

#include <algorithm>
#include <cmath>

#include "platform/text.h"

tfontmap::tfontmap() { Rebuild(); }

tfontmap::tfontmap(const platform::Font& font) : font_(font) { Rebuild(); }

uint8_t tfontmap::StyleOf(const platform::Font& font) {
  // Each style bit is independent, so a bold underlined font gives 1 | 4 = 5 and an italic one
  // gives 2.
  return uint8_t((font.bold ? 1 : 0) | (font.italic ? 2 : 0) | (font.underline ? 4 : 0));
}

bool tfontmap::NeedsRebuild() const {
  // The name is compared ignoring ASCII case, so switching "Tahoma" to "tahoma" at the same height
  // and style does not measure again.
  return !platform::AsciiSameText(font_.name, cachedName_) || font_.height != cachedHeight_ ||
         StyleOf(font_) != cachedStyle_;
}

bool tfontmap::Rebuild() {
  if (!NeedsRebuild()) return false;
  // The cache is updated before Measure runs, so the next NeedsRebuild sees the new font as
  // already measured.
  ++rebuildCount_;
  cachedName_ = font_.name;
  cachedHeight_ = font_.height;
  cachedStyle_ = StyleOf(font_);
  Measure();
  return true;
}

void tfontmap::Measure() {
  // The extent of a one-character text: its advance, and the cell height for every character.
  auto face = platform::FontFace::Get(font_);
  // The height is clamped into uint16_t, so a negative metric becomes 0 and a huge one becomes
  // 65535.
  const uint16_t cell = uint16_t(std::clamp(face->Metrics().height, 0, 65535));
  widths_ = face->Widths();
  // Every character gets the same cell height, so the minimum, maximum and average heights all
  // equal the cell, or 1 when the cell is 0.
  heights_.fill(cell);

  uint16_t minW = 65535, minH = 65535, maxW = 0, maxH = 0;
  double avgW = 0, avgH = 0;
  for (int c = 0; c < 256; ++c) {
    const uint16_t w = widths_[c], h = heights_[c];
    minW = std::min(minW, w);
    maxW = std::max(maxW, w);
    minH = std::min(minH, h);
    maxH = std::max(maxH, h);
    // A running half, not a mean: the last characters weigh most, as the tables always did.
    avgW = c == 0 ? w : (avgW + w) / 2;
    avgH = c == 0 ? h : (avgH + h) / 2;
  }
  // Each measure is at least 1, even for a table of zero widths.
  minWidth_ = std::max<uint16_t>(minW, 1);
  maxWidth_ = std::max<uint16_t>(maxW, 1);
  minHeight_ = std::max<uint16_t>(minH, 1);
  maxHeight_ = std::max<uint16_t>(maxH, 1);
  // The running value is rounded and then kept within min..max, so the average can never fall
  // outside the measured range.
  averageWidth_ = uint16_t(std::clamp<long>(std::lround(avgW), minWidth_, maxWidth_));
  averageHeight_ = uint16_t(std::clamp<long>(std::lround(avgH), minHeight_, maxHeight_));
}

int32_t tfontmap::TextWidth(std::string_view text) const {
  int32_t sum = 0;
  // The characters are read as unsigned char, so bytes above 127 index entries 128..255 and never
  // a negative slot.
  for (unsigned char c : text) sum += widths_[c];
  return sum;
}

int32_t tfontmap::TextWidthRange(std::string_view text, int32_t from, int32_t to) const {
  return CaptionWidth(*this, text, '\0', from, to);
}

int32_t tfontmap::CaptionWidth(const tfontmap& map, std::string_view text, char skipChar,
                               int32_t from, int32_t to) {
  const int32_t length = int32_t(std::min<size_t>(text.size(), INT32_MAX));
  if (length == 0) return 0;
  // Example: for "File", the range 0..9 becomes 1..4 and sums all four letters; the range 3..2
  // becomes 3..3 and sums only the "l".
  from = std::clamp(from, 1, length);
  to = std::clamp(to, from, length);
  int32_t sum = 0;
  for (int32_t i = from; i <= to; ++i) {
    const char c = text[size_t(i - 1)];
    // A skipChar of '\0' skips nothing, which is how TextWidthRange counts every character.
    if (skipChar != '\0' && c == skipChar) continue;
    sum += map.widths_[uint8_t(c)];
  }
  return sum;
}

int32_t tfontmap::NumberColumnWidth(bool standard, int32_t number) {
  int32_t digits = 1;
  // The value is widened to 64 bits before abs, so INT32_MIN works; 1234 gives 4 digits, so the
  // result is 6 times the width of '9'. A minus sign adds no digit.
  for (int64_t n = std::abs(int64_t(number)); n >= 10; n /= 10) ++digits;
  const tfontmap& map = standard ? StandardFontMap() : TitleFontMap();
  return (digits + 2) * map.Width('9');
}

tfontmap& StandardFontMap() {
  static tfontmap* map = new tfontmap;  // outlives every window that measures with it
  return *map;
}

tfontmap& TitleFontMap() {
  static tfontmap* map = new tfontmap;
  return *map;
}

// ---- tfonts --------------------------------------------------------------------------------

void tfonts::Create() {
  trootobject::Create();
  ScreenFonts = [] { return platform::InstalledFontFamilies(); };
  PrinterFonts = [] { return std::vector<std::string>(); };
  // source_ starts at 0, so this call always differs from the stored value and fills the list the
  // first time.
  SetSource(FontSourceBoth);
}

void tfonts::SetSource(uint8_t source) {
  // Setting the same source again does nothing; to re-read the fonts, call Rebuild directly.
  if (source == source_) return;
  source_ = source;
  Rebuild();
}

std::string tfonts::GetNamesText() const { return names_.GetText(); }

void tfonts::Rebuild() {
  tdynamicname names;
  tdynamicbyte sources;
  int n = 0;
  if ((source_ & FontSourceScreen) && ScreenFonts) {
    for (const std::string& name : ScreenFonts()) {
      // A screen name that is already listed is skipped, so duplicates keep only their first
      // entry.
      if (name.empty() || names.Find(0, name) >= 0) continue;
      names.SetItem(n, name);
      sources.SetItem(n, FontSourceScreen);
      ++n;
    }
  }
  if ((source_ & FontSourcePrinter) && PrinterFonts) {
    for (const std::string& name : PrinterFonts()) {
      if (name.empty()) continue;
      int i = names.Find(0, name);
      if (i < 0) {
        i = n++;
        names.SetItem(i, name);
      }
      const uint8_t was = sources.GetItem(i);
      // A printer name that is also a screen font becomes Both; any other printer name is marked
      // Printer.
      sources.SetItem(i, (was == FontSourceScreen || was == FontSourceBoth) ? FontSourceBoth
                                                                             : FontSourcePrinter);
    }
  }
  names.SortIndex(true);
  names_.Clear();
  sources_.Clear();
  const tdynamicinteger* order = names.Index();
  for (int k = 0; k < n; ++k) {
    // With no sort index, the names are copied in the order they were collected.
    const int from = order ? order->GetItem(k) : k;
    names_.SetItem(k, names.GetItem(from));
    sources_.SetItem(k, sources.GetItem(from));
  }
  // count_ is set only after the members have been refilled, so it always matches the sorted
  // lists.
  count_ = n;
}
