// The GIF writer: key colours, the palette search, the file layout.
#include "imaging/gifwriter.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "imaging/giflzw.h"

namespace {

using platform::Bitmap24;
using platform::Colour;

// Colour to palette index for the entries filled so far; the entries are distinct, so the
// first equal entry is the only one.
class ColourIndex {
 public:
  void Clear() { std::fill(std::begin(slots_), std::end(slots_), kEmpty); }
  int Find(Colour c) const {
    for (size_t s = Hash(c);; s = (s + 1) & kMask) {
      if (slots_[s] == kEmpty) return -1;
      if ((slots_[s] & 0xFFFFFF) == c) return static_cast<int>(slots_[s] >> 24);
    }
  }
  void Add(Colour c, int index) {
    size_t s = Hash(c);
    while (slots_[s] != kEmpty) s = (s + 1) & kMask;
    slots_[s] = c | (uint32_t(index) << 24);
  }

 private:
  static constexpr size_t kSize = 1024;
  static constexpr size_t kMask = kSize - 1;
  static constexpr uint32_t kEmpty = 0xFFFFFFFF;  // index 255 of white: never stored
  static size_t Hash(Colour c) { return (c * 2654435761u) >> 22; }
  uint32_t slots_[kSize];
};

inline Colour PixelAt(const uint8_t* p) { return platform::MakeColour(p[2], p[1], p[0]); }
inline void StoreAt(uint8_t* p, Colour c) {
  p[0] = platform::BlueOf(c);
  p[1] = platform::GreenOf(c);
  p[2] = platform::RedOf(c);
}

// The reduced colours a pass has met, by their cell in the coarsened colour cube. At step 1
// the cube is the whole colour space and a small table serves (a pass holds at most 255);
// from step 2 on it has at most 128^3 cells and one bit each is cheaper. Only what a pass
// set is cleared after it.
class ColourSeen {
 public:
  ColourSeen() { std::fill(std::begin(slots_), std::end(slots_), kEmpty); }
  bool TestAndSetExact(uint32_t colour) {
    for (size_t i = (colour * 2654435761u) >> 23;; i = (i + 1) & kMask) {
      if (slots_[i] == colour) return true;
      if (slots_[i] == kEmpty) {
        slots_[i] = colour;
        return false;
      }
    }
  }
  bool TestAndSetCell(uint32_t cell) {
    uint64_t& word = bits_[cell >> 6];
    const uint64_t bit = uint64_t(1) << (cell & 63);
    if (word & bit) return true;
    word |= bit;
    set_.push_back(cell);
    return false;
  }
  void Prepare(int s) {
    if (s >= 2 && bits_.empty()) bits_.assign(size_t(1) << 15, 0);
  }
  void Clear(int s) {
    if (s == 1) std::fill(std::begin(slots_), std::end(slots_), kEmpty);
    else
      for (uint32_t cell : set_) bits_[cell >> 6] = 0;
    set_.clear();
  }

 private:
  static constexpr size_t kMask = 511;
  static constexpr uint32_t kEmpty = 0xFFFFFFFF;
  uint32_t slots_[512];
  std::vector<uint64_t> bits_;
  std::vector<uint32_t> set_;
};

// One row of a pass: each pixel's cell (cellOf gives it from the pixel's bytes) is looked up
// in seen; a new one takes the next palette entry. False when the row brings a 255th colour
// besides white. White pixels never count.
template <class CellOf, class TestAndSet>
bool CollectRow(const uint8_t* p, int width, GifPalette& palette, const uint8_t* reduced,
                const CellOf& cellOf, const TestAndSet& testAndSet) {
  for (int x = 0; x < width; ++x, p += 3) {
    if ((p[0] & p[1] & p[2]) == 0xFF) continue;
    if (testAndSet(cellOf(p))) continue;
    if (palette.count == 255) return false;
    palette.entries[palette.count++] = platform::MakeColour(reduced[p[2]], reduced[p[1]], reduced[p[0]]);
  }
  return true;
}

// One pass at step s; false when a 255th colour besides white is met. Whether a pass fails
// does not depend on the order it visits the rows in, and a picture's colours spread faster
// over rows far apart, so the search visits rows 16 apart while passes fail early; the step
// that passes is walked in scan order, which gives the palette its order. rowsVisited tells
// how far the pass got.
bool CollectColours(const Bitmap24& picture, int s, GifPalette& palette, ColourSeen& seen,
                    bool scanOrder, int& rowsVisited) {
  palette = GifPalette{};
  palette.entries[0] = platform::kWhite;
  palette.count = 1;
  uint8_t reduced[256];
  // A component's share of the cell number: the cell is the sum of the three shares.
  uint32_t blueShare[256], greenShare[256], redShare[256];
  const uint32_t side = uint32_t(255 / s + 1);
  for (int c = 0; c < 256; ++c) {
    reduced[c] = static_cast<uint8_t>(s * (c / s));
    blueShare[c] = uint32_t(c / s);
    greenShare[c] = blueShare[c] * side;
    redShare[c] = greenShare[c] * side;
  }
  seen.Prepare(s);
  // At step 1 a run of one colour is common (flat areas) and a probe costs more than a bit:
  // the colour before needs no second look.
  uint32_t last = 0xFFFFFFFF;  // no colour: raw colours have 24 bits
  const auto exact = [](const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; };
  const auto coarse = [&](const uint8_t* p) { return redShare[p[2]] + greenShare[p[1]] + blueShare[p[0]]; };
  const auto row = [&](int y) {
    const uint8_t* p = picture.ScanLine(y);
    if (s == 1) {
      return CollectRow(p, picture.Width(), palette, reduced, exact, [&](uint32_t colour) {
        if (colour == last) return true;
        last = colour;
        return seen.TestAndSetExact(colour);
      });
    }
    return CollectRow(p, picture.Width(), palette, reduced, coarse,
                      [&](uint32_t cell) { return seen.TestAndSetCell(cell); });
  };
  const int stride = scanOrder ? 1 : 16;
  bool ok = true;
  rowsVisited = 0;
  for (int start = 0; start < stride && ok; ++start) {
    for (int y = start; y < picture.Height() && ok; y += stride) {
      ok = row(y);
      ++rowsVisited;
    }
  }
  seen.Clear(s);
  return ok;
}

// The smallest step whose coarsened colours fit the table, with the palette at that step.
int SearchPalette(const Bitmap24& picture, GifPalette& palette) {
  ColourSeen seen;
  // Once a pass gets through half the rows before it fails, the next step will likely pass:
  // it is walked in scan order at once, which spares the second walk. The step found and the
  // palette are the same either way.
  int s = 1, rows = 0;
  bool scanOrder = false;
  while (!CollectColours(picture, s, palette, seen, scanOrder, rows)) {
    if (++s >= 200) break;
    scanOrder = scanOrder || 2 * rows >= picture.Height();
  }
  if (s < 200 && !scanOrder) CollectColours(picture, s, palette, seen, true, rows);
  return s;
}

// Each component of a non-white pixel down to a multiple of the step.
class Coarsening {
 public:
  explicit Coarsening(int s) : step_(s) {
    for (int c = 0; c < 256; ++c) reduced_[c] = static_cast<uint8_t>(s * (c / s));
  }
  int Step() const { return step_; }
  void Apply(uint8_t* p, int pixels) const {
    if (step_ < 2) return;
    for (int x = 0; x < pixels; ++x, p += 3) {
      if ((p[0] & p[1] & p[2]) == 0xFF) continue;
      p[0] = reduced_[p[0]];
      p[1] = reduced_[p[1]];
      p[2] = reduced_[p[2]];
    }
  }

 private:
  int step_;
  uint8_t reduced_[256];
};

// A coarsened pixel's palette entry. From step 4 on the coarse colour cube is small enough
// for a table by cell; finer steps hash the colour.
class PaletteLookup {
 public:
  PaletteLookup(const GifPalette& palette, int s) {
    colours_.Clear();
    for (int i = 0; i < palette.count; ++i) colours_.Add(palette.entries[i], i);
    const uint32_t side = uint32_t(255 / s + 1);
    if (s < 4) return;
    for (int c = 0; c < 256; ++c) {
      blueShare_[c] = uint32_t(c / s);
      greenShare_[c] = blueShare_[c] * side;
      redShare_[c] = greenShare_[c] * side;
    }
    byCell_.assign(size_t(side) * side * side, kAbsent);
    for (int i = 1; i < palette.count; ++i) {
      const Colour e = palette.entries[i];
      byCell_[redShare_[platform::RedOf(e)] + greenShare_[platform::GreenOf(e)] + blueShare_[platform::BlueOf(e)]] =
          static_cast<uint8_t>(i);
    }
  }
  // -1 when the colour has no entry.
  int Find(const uint8_t* p) const {
    if (byCell_.empty() || (p[0] & p[1] & p[2]) == 0xFF) return colours_.Find(PixelAt(p));
    const uint8_t i = byCell_[redShare_[p[2]] + greenShare_[p[1]] + blueShare_[p[0]]];
    return i == kAbsent ? -1 : i;
  }

 private:
  static constexpr uint8_t kAbsent = 255;  // entries go up to 254
  ColourIndex colours_;
  std::vector<uint8_t> byCell_;
  uint32_t blueShare_[256], greenShare_[256], redShare_[256];
};

void WriteWord(std::string& out, int v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

}  // namespace

void NormaliseKeyColours(Bitmap24& picture, int cellCount) {
  if (picture.Empty()) return;
  int cells = std::clamp(cellCount, 1, picture.Width());
  int cellWidth = std::max(picture.Width() / cells, 1);
  for (int cell = 0; cell < cells; ++cell) {
    int x0 = cell * cellWidth;
    Colour key = picture.Pixel(x0, 0);
    if (key == platform::kWhite) continue;
    for (int y = 0; y < picture.Height(); ++y) {
      uint8_t* p = picture.ScanLine(y) + size_t(x0) * 3;
      for (int x = 0; x < cellWidth; ++x, p += 3) {
        Colour c = PixelAt(p);
        if (c == key) StoreAt(p, platform::kWhite);
        else if (c == platform::kWhite) StoreAt(p, 0xFEFEFE);
      }
    }
  }
}

bool BuildGifPalette(Bitmap24& picture, GifPalette& palette, std::string& error) {
  error = "Out of memory";
  try {
    const Coarsening coarsening(SearchPalette(picture, palette));
    for (int y = 0; y < picture.Height(); ++y) coarsening.Apply(picture.ScanLine(y), picture.Width());
  } catch (const std::bad_alloc&) {
    return false;
  }
  error.clear();
  return true;
}

int GifPaletteIndex(const GifPalette& palette, Colour colour) {
  for (int i = 0; i < 256; ++i)
    if (palette.entries[i] == colour) return i;
  return 0;
}

bool EncodeGif(Bitmap24& picture, int cellCount, int delayMs, bool transparent,
               std::string& data, std::string& error) {
  data.clear();
  error = "Unexpected error";
  if (picture.Empty()) return false;
  // Cells never reach past the picture, whatever the record claims.
  int cells = std::clamp(cellCount, 1, picture.Width());
  int cellWidth = std::max(picture.Width() / cells, 1);
  int height = picture.Height();
  try {
    if (transparent) NormaliseKeyColours(picture, cells);
    // The palette's coarsening is applied as the cells are indexed, in the same walk.
    GifPalette palette;
    const Coarsening coarsening(SearchPalette(picture, palette));
    const PaletteLookup index(palette, coarsening.Step());
    int firstUnused = palette.count < 256 ? palette.count : 0;

    data.reserve(800 + size_t(picture.Width()) * height / 2);
    data.append("GIF89a");
    WriteWord(data, cellWidth);
    WriteWord(data, height);
    data.append("\xB7\x00\x00", 3);
    for (Colour c : palette.entries) {
      data.push_back(static_cast<char>(platform::RedOf(c)));
      data.push_back(static_cast<char>(platform::GreenOf(c)));
      data.push_back(static_cast<char>(platform::BlueOf(c)));
    }
    if (cells >= 2) data.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    int delay = std::max(delayMs / 10, 2);
    std::string indices(size_t(cellWidth) * height, '\0');
    std::string coded;
    for (int cell = 0; cell < cells; ++cell) {
      data.append("\x21\xF9\x04", 3);
      data.push_back(static_cast<char>(8 | (transparent ? 1 : 0)));
      WriteWord(data, delay);
      data.append("\x00\x00", 2);
      data.push_back('\x2C');
      WriteWord(data, 0);
      WriteWord(data, 0);
      WriteWord(data, cellWidth);
      WriteWord(data, height);
      data.push_back('\x00');
      char* out = indices.data();
      // Every pixel is looked up: a table probe costs less than guessing wrong whether a
      // pixel repeats the one before.
      for (int y = 0; y < height; ++y) {
        uint8_t* p = picture.ScanLine(y) + size_t(cell) * cellWidth * 3;
        coarsening.Apply(p, cellWidth);
        for (int x = 0; x < cellWidth; ++x, p += 3) {
          int i = index.Find(p);
          // Not in the table: the first zero entry for black, else white's entry 0.
          if (i < 0) i = PixelAt(p) == 0 ? firstUnused : 0;
          *out++ = static_cast<char>(i);
        }
      }
      if (!LzwEncode(indices, coded, error)) {
        data.clear();
        return false;
      }
      data.append(coded);
    }
    // Columns beyond the last whole cell are no frame's, but the picture is coarsened whole.
    if (const int rest = picture.Width() - cells * cellWidth; rest > 0) {
      for (int y = 0; y < height; ++y) coarsening.Apply(picture.ScanLine(y) + size_t(cells) * cellWidth * 3, rest);
    }
    data.push_back('\x3B');
  } catch (const std::bad_alloc&) {
    data.clear();
    error = "Out of memory";
    return false;
  }
  error.clear();
  return true;
}
