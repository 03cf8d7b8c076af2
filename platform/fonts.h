// Fonts: a font as plain data (name, size, style, colour), the resolved face with the system's
// metrics, a width table of the 256 Windows-1252 byte values and a glyph cache, and the list
// of installed font families. Matching is fontconfig's; rendering is FreeType's at 96 DPI.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace platform {

inline constexpr int kScreenDpi = 96;

// What a caller asks for. A positive height is the cell height (ascent + descent) in pixels,
// a negative one the em height; a size in points becomes a negative height at 96 DPI.
struct Font {
  std::string name = "MS Sans Serif";
  int height = -11;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  Colour colour = kBlack;

  // Both round half away from zero, as the system's MulDiv does.
  void SetSize(int points);  // height := -(points x 96 / 72)
  int Size() const;          // -(height x 72 / 96)
  friend bool operator==(const Font&, const Font&) = default;
};

struct FontMetrics {
  int height = 0;     // cell height: what TextHeight reports
  int ascent = 0;     // baseline distance below the cell top
  int descent = 0;    // height - ascent
  int emPixels = 0;   // rounded em size
  int underlineOffset = 1;     // top of the underline below the baseline
  int underlineThickness = 1;  // at least 1
};

// Coverage of one glyph, 0 (none) to 255 (full), rows top-down. left is the offset from the
// pen position, top the height of the first row above the baseline.
struct GlyphImage {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;
};

// A font resolved to one face at one pixel size. Shared and immutable to its users; glyphs
// are rendered on first use and kept. Safe to use from several threads.
class FontFace {
 public:
  // The face for the font (name, height, bold, italic; underline and colour are drawing
  // state). Never null: when nothing matches, a face without glyphs that still has metrics.
  static std::shared_ptr<const FontFace> Get(const Font& font);

  const FontMetrics& Metrics() const { return metrics_; }
  // Whole-pixel advances, one per byte value; text is drawn exactly at these.
  const std::array<uint16_t, 256>& Widths() const { return widths_; }
  int Advance(uint8_t byte) const { return widths_[byte]; }
  int TextWidth(std::string_view text) const;
  const GlyphImage& Glyph(uint8_t byte) const;

  const std::string& Family() const { return family_; }  // Windows-1252
  const std::string& File() const { return file_; }

  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  struct Impl;

 private:
  FontFace();
  static std::shared_ptr<const FontFace> Load(const Font& font);
  FontMetrics metrics_;
  std::array<uint16_t, 256> widths_{};
  std::string family_;
  std::string file_;
  std::unique_ptr<Impl> impl_;
};

// The families of the installed fonts, Windows-1252, sorted ignoring ASCII case, each once.
std::vector<std::string> InstalledFontFamilies();

}  // namespace platform
