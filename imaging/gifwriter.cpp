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
  bool TestAndSet(uint32_t cell, int s) {
    if (s == 1) {
      for (size_t i = (cell * 2654435761u) >> 23;; i = (i + 1) & kMask) {
        if (slots_[i] == cell) return true;
        if (slots_[i] == kEmpty) {
          slots_[i] = cell;
          set_.push_back(cell);
          return false;
        }
      }
    }
    if (bits_.empty()) bits_.assign(size_t(1) << 15, 0);
    uint64_t& word = bits_[cell >> 6];
    const uint64_t bit = uint64_t(1) << (cell & 63);
    if (word & bit) return true;
    word |= bit;
    set_.push_back(cell);
    return false;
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

// One pass at step s; false when a 255th colour besides white is met. Whether a pass fails
// does not depend on the order it visits the rows in, and a picture's colours spread faster
// over rows far apart, so the search first visits rows 16 apart and only the step that passes
// is walked in scan order, which gives the palette its order.
bool CollectColours(const Bitmap24& picture, int s, GifPalette& palette, ColourSeen& seen,
                    bool scanOrder) {
  palette = GifPalette{};
  palette.entries[0] = platform::kWhite;
  palette.count = 1;
  uint8_t reduced[256];
  uint32_t cellOf[256];
  for (int c = 0; c < 256; ++c) {
    reduced[c] = static_cast<uint8_t>(s * (c / s));
    cellOf[c] = uint32_t(c / s);
  }
  const uint32_t side = uint32_t(255 / s + 1);
  uint32_t last = 0xFFFFFFFF;  // the raw pixel before, which needs no second look
  // False when the row brings a colour too many.
  auto row = [&](int y) {
    const uint8_t* p = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x, p += 3) {
      const uint32_t raw = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
      if (raw == last || raw == 0xFFFFFF) continue;
      last = raw;
      const uint32_t cell = (cellOf[p[2]] * side + cellOf[p[1]]) * side + cellOf[p[0]];
      if (seen.TestAndSet(cell, s)) continue;
      if (palette.count == 255) return false;
      palette.entries[palette.count++] = platform::MakeColour(reduced[p[2]], reduced[p[1]], reduced[p[0]]);
    }
    return true;
  };
  const int stride = scanOrder ? 1 : 16;
  bool ok = true;
  for (int start = 0; start < stride && ok; ++start)
    for (int y = start; y < picture.Height() && ok; y += stride) ok = row(y);
  seen.Clear(s);
  return ok;
}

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
    ColourSeen seen;
    int s = 1;
    while (!CollectColours(picture, s, palette, seen, false)) {
      if (++s >= 200) break;
    }
    if (s < 200) CollectColours(picture, s, palette, seen, true);
    if (s >= 2) {
      uint8_t reduced[256];
      for (int c = 0; c < 256; ++c) reduced[c] = static_cast<uint8_t>(s * (c / s));
      for (int y = 0; y < picture.Height(); ++y) {
        uint8_t* p = picture.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x, p += 3) {
          if (p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF) continue;
          p[0] = reduced[p[0]];
          p[1] = reduced[p[1]];
          p[2] = reduced[p[2]];
        }
      }
    }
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
    GifPalette palette;
    if (!BuildGifPalette(picture, palette, error)) return false;
    ColourIndex index;
    index.Clear();
    for (int i = 0; i < palette.count; ++i) index.Add(palette.entries[i], i);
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
      for (int y = 0; y < height; ++y) {
        const uint8_t* p = picture.ScanLine(y) + size_t(cell) * cellWidth * 3;
        Colour last = platform::kNoColour;
        char lastIndex = 0;
        for (int x = 0; x < cellWidth; ++x, p += 3) {
          Colour c = PixelAt(p);
          if (c != last) {
            int i = index.Find(c);
            // Not in the table: the first zero entry for black, else white's entry 0.
            if (i < 0) i = c == 0 ? firstUnused : 0;
            last = c;
            lastIndex = static_cast<char>(i);
          }
          *out++ = lastIndex;
        }
      }
      if (!LzwEncode(indices, coded, error)) {
        data.clear();
        return false;
      }
      data.append(coded);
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
