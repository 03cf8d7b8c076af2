// The GIF writer: key colours, the palette search, the file layout.
#include "imaging/gifwriter.h"

#include <algorithm>
#include <cstring>
#include <new>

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
inline Colour Reduce(Colour c, int s) {
  return platform::MakeColour(uint8_t(s * (platform::RedOf(c) / s)),
                              uint8_t(s * (platform::GreenOf(c) / s)),
                              uint8_t(s * (platform::BlueOf(c) / s)));
}

// One pass at step s; false when a 256th entry would be needed.
bool CollectColours(const Bitmap24& picture, int s, GifPalette& palette, ColourIndex& index) {
  palette = GifPalette{};
  index.Clear();
  palette.entries[0] = platform::kWhite;
  palette.count = 1;
  index.Add(platform::kWhite, 0);
  Colour last = platform::kWhite;
  for (int y = 0; y < picture.Height(); ++y) {
    const uint8_t* p = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x, p += 3) {
      Colour c = PixelAt(p);
      if (c == platform::kWhite) continue;
      if (s >= 2) c = Reduce(c, s);
      if (c == last) continue;
      last = c;
      if (index.Find(c) >= 0) continue;
      if (palette.count == 255) return false;
      index.Add(c, palette.count);
      palette.entries[palette.count++] = c;
    }
  }
  return true;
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
    ColourIndex index;
    int s = 1;
    while (!CollectColours(picture, s, palette, index)) {
      if (++s >= 200) break;
    }
    if (s >= 2) {
      for (int y = 0; y < picture.Height(); ++y) {
        uint8_t* p = picture.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x, p += 3) {
          Colour c = PixelAt(p);
          if (c != platform::kWhite) StoreAt(p, Reduce(c, s));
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
