// tfontmap, a font with the width and height of each of its 256 characters, measured once per
// change of name, height or style, so the toolkit sums table entries instead of asking the
// font engine; the two process-wide maps (standard and title font); and tfonts, the sorted
// list of installed font names with where each comes from.
//
//   tfontmap& map = StandardFontMap();
//   map.Font().name = "Tahoma";
//   map.Rebuild();                        // measures: the name changed
//   int w = map.TextWidth("File");        // a sum of four table entries
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/dynamicstring.h"
#include "foundation/dynamictypes.h"
#include "foundation/rootobject.h"
#include "platform/fonts.h"

class tfontmap {
 public:
  // The default font, all measures 1, then the tables measured.
  tfontmap();
  explicit tfontmap(const platform::Font& font);

  // The font the tables follow; change it, then Rebuild.
  platform::Font& Font() { return font_; }
  const platform::Font& Font() const { return font_; }

  // The name differs ignoring ASCII case, or the height or the style differs.
  bool NeedsRebuild() const;
  // Measures when NeedsRebuild; returns whether it measured.
  bool Rebuild();

  int32_t TextWidth(std::string_view text) const;
  int32_t StrWidth(std::string text) const { return TextWidth(text); }
  // The sum over the 1-based positions from..to, from clamped to 1..length and to to
  // from..length; 0 for an empty text.
  int32_t TextWidthRange(std::string_view text, int32_t from, int32_t to) const;
  // TextWidthRange leaving out every skipChar ("&" for hot-letter marks).
  static int32_t CaptionWidth(const tfontmap& map, std::string_view text, char skipChar,
                              int32_t from, int32_t to);
  // (decimal digits of number + 2) x the width of "9" in the standard or the title map.
  static int32_t NumberColumnWidth(bool standard, int32_t number);

  uint16_t Width(uint8_t c) const { return widths_[c]; }
  uint16_t Height(uint8_t c) const { return heights_[c]; }
  const std::array<uint16_t, 256>& Widths() const { return widths_; }
  const std::array<uint16_t, 256>& Heights() const { return heights_; }
  uint16_t MinWidth() const { return minWidth_; }
  uint16_t MinHeight() const { return minHeight_; }
  uint16_t MaxWidth() const { return maxWidth_; }
  uint16_t MaxHeight() const { return maxHeight_; }
  uint16_t AverageWidth() const { return averageWidth_; }
  uint16_t AverageHeight() const { return averageHeight_; }
  int32_t RebuildCount() const { return rebuildCount_; }

  // Bold 1, italic 2, underline 4.
  static uint8_t StyleOf(const platform::Font& font);

 private:
  void Measure();

  std::string cachedName_;
  int32_t cachedHeight_ = 0;
  uint8_t cachedStyle_ = 0;
  int32_t rebuildCount_ = 0;
  std::array<uint16_t, 256> widths_{};
  std::array<uint16_t, 256> heights_{};
  uint16_t minWidth_ = 1, minHeight_ = 1, maxWidth_ = 1, maxHeight_ = 1;
  uint16_t averageWidth_ = 1, averageHeight_ = 1;
  platform::Font font_;
};

// The maps of the standard interface font and of the title font, made on first use and kept
// for the program's lifetime (the scheme keeps them in step with the settings).
tfontmap& StandardFontMap();
tfontmap& TitleFontMap();

// Where a font name comes from.
enum : uint8_t { FontSourceScreen = 1, FontSourcePrinter = 2, FontSourceBoth = 3 };

class tfonts : public trootobject {
 public:
  void Create() override;

  // Stores the selection and rebuilds when it changed.
  void SetSource(uint8_t source);
  uint8_t Source() const { return source_; }
  // Every name followed by CR LF.
  std::string GetNamesText() const;
  void Rebuild();

  int32_t Count() const { return count_; }
  const std::string& Name(int32_t i) const { return names_.GetItem(i); }
  uint8_t SourceOf(int32_t i) const { return sources_.GetItem(i); }

  // Where the names come from; the printer has none here. Tests replace them.
  std::function<std::vector<std::string>()> ScreenFonts;
  std::function<std::vector<std::string>()> PrinterFonts;

 private:
  tdynamicname names_;
  tdynamicbyte sources_;
  uint8_t source_ = 0;
  int32_t count_ = 0;
};

inline ServiceSlot<tfonts> FontsSlot;
inline tfonts* GetFonts() { return GetSingleton(FontsSlot); }
