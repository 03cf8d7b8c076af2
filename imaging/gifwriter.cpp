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

// The picture's first distinct non-white colours in scan order, up to kMost of them, and how
// many rows from the top they cover (all of them when the picture has no more colours). Over
// those rows a pass of the search meets each reduced colour first with the first exact colour
// that reduces to it, so a pass over the list finds what a pass over the rows finds: a strip
// of a thousand colours is read once, not once a step.
class FirstColours {
 public:
  static constexpr size_t kMost = 4096;

  explicit FirstColours(const Bitmap24& picture) : slots_(kSlots, kEmpty) {
    colours_.reserve(kMost);
    Colour last = kEmpty;  // flat areas repeat the colour before
    for (int y = 0; y < picture.Height(); ++y) {
      const uint8_t* p = picture.ScanLine(y);
      for (int x = 0; x < picture.Width(); ++x, p += 3) {
        if ((p[0] & p[1] & p[2]) == 0xFF) continue;
        const Colour c = PixelAt(p);
        if (c == last) continue;
        last = c;
        if (!Add(c)) return;
      }
      rows_ = y + 1;
    }
  }
  const std::vector<Colour>& Colours() const { return colours_; }
  int Rows() const { return rows_; }

 private:
  static constexpr size_t kSlots = 2 * kMost;
  static constexpr uint32_t kEmpty = 0xFFFFFFFF;  // never a colour: colours have 24 bits
  // False when the colour is new and the list is full.
  bool Add(Colour c) {
    for (size_t i = (c * 2654435761u) >> 19;; i = (i + 1) & (kSlots - 1)) {
      if (slots_[i] == c) return true;
      if (slots_[i] == kEmpty) {
        if (colours_.size() == kMost) return false;
        slots_[i] = c;
        colours_.push_back(c);
        return true;
      }
    }
  }
  std::vector<uint32_t> slots_;
  std::vector<Colour> colours_;
  int rows_ = 0;
};

// The reduced colours a pass has met, by their cell in the coarsened colour cube. A pass
// holds at most 255 and a small table serves; a pass over pixels tests one bit of the cube
// instead (at most 128^3 cells from step 2 on), which is cheaper once a pixel. Only what a
// pass set is cleared after it.
class ColourSeen {
 public:
  ColourSeen() { std::fill(std::begin(slots_), std::end(slots_), kEmpty); }
  bool TestAndSetInTable(uint32_t cell) {
    for (size_t i = (cell * 2654435761u) >> 23;; i = (i + 1) & kMask) {
      if (slots_[i] == cell) return true;
      if (slots_[i] == kEmpty) {
        slots_[i] = cell;
        inTable_ = true;
        return false;
      }
    }
  }
  bool TestAndSetBit(uint32_t cell) {
    uint64_t& word = bits_[cell >> 6];
    const uint64_t bit = uint64_t(1) << (cell & 63);
    if (word & bit) return true;
    word |= bit;
    set_.push_back(cell);
    return false;
  }
  void PrepareBits() {
    if (bits_.empty()) bits_.assign(size_t(1) << 15, 0);
  }
  void Clear() {
    if (inTable_) std::fill(std::begin(slots_), std::end(slots_), kEmpty);
    inTable_ = false;
    for (uint32_t cell : set_) bits_[cell >> 6] = 0;
    set_.clear();
  }

 private:
  static constexpr size_t kMask = 511;
  static constexpr uint32_t kEmpty = 0xFFFFFFFF;
  uint32_t slots_[512];
  bool inTable_ = false;
  std::vector<uint64_t> bits_;
  std::vector<uint32_t> set_;
};

// The cell of a colour at step s in the coarsened cube, and its reduced colour.
class StepCells {
 public:
  explicit StepCells(int s) {
    const uint32_t side = uint32_t(255 / s + 1);
    for (int c = 0; c < 256; ++c) {
      reduced_[c] = static_cast<uint8_t>(s * (c / s));
      blueShare_[c] = uint32_t(c / s);
      greenShare_[c] = blueShare_[c] * side;
      redShare_[c] = greenShare_[c] * side;
    }
  }
  // Of the pixel bytes blue, green, red.
  uint32_t CellAt(const uint8_t* p) const { return redShare_[p[2]] + greenShare_[p[1]] + blueShare_[p[0]]; }
  uint32_t CellOf(Colour c) const {
    return redShare_[platform::RedOf(c)] + greenShare_[platform::GreenOf(c)] + blueShare_[platform::BlueOf(c)];
  }
  void ReduceAt(uint8_t* p) const {
    p[0] = reduced_[p[0]];
    p[1] = reduced_[p[1]];
    p[2] = reduced_[p[2]];
  }
  Colour ReducedAt(const uint8_t* p) const { return platform::MakeColour(reduced_[p[2]], reduced_[p[1]], reduced_[p[0]]); }
  Colour ReducedOf(Colour c) const {
    return platform::MakeColour(reduced_[platform::RedOf(c)], reduced_[platform::GreenOf(c)],
                                reduced_[platform::BlueOf(c)]);
  }

 private:
  uint8_t reduced_[256];
  // A component's share of the cell number: the cell is the sum of the three shares.
  uint32_t blueShare_[256], greenShare_[256], redShare_[256];
};

// One row of a pass: each pixel's cell is looked up in seen; a new one takes the next palette
// entry. False when the row brings a 255th colour besides white. White pixels never count.
bool CollectRow(const uint8_t* p, int width, GifPalette& palette, const StepCells& cells, ColourSeen& seen) {
  for (int x = 0; x < width; ++x, p += 3) {
    if ((p[0] & p[1] & p[2]) == 0xFF) continue;
    if (seen.TestAndSetBit(cells.CellAt(p))) continue;
    if (palette.count == 255) return false;
    palette.entries[palette.count++] = cells.ReducedAt(p);
  }
  return true;
}

// One pass at step s; false when a 255th colour besides white is met. At step 1 the first
// colours decide: the picture fits when they are all its colours and at most 254. Later steps
// go over the first colours and then over the rows they do not cover. Whether a pass fails
// does not depend on the order it visits the rows in, and a picture's colours spread faster
// over rows far apart, so the search visits rows 16 apart while passes fail early; the step
// that passes is walked in scan order, which gives the palette its order. rowsVisited tells
// how far the pass got, the rows of the first colours included once they are all met.
bool CollectColours(const Bitmap24& picture, int s, const FirstColours& first, GifPalette& palette,
                    ColourSeen& seen, bool scanOrder, int& rowsVisited) {
  palette = GifPalette{};
  palette.entries[0] = platform::kWhite;
  palette.count = 1;
  rowsVisited = 0;
  const std::vector<Colour>& colours = first.Colours();
  const bool whole = first.Rows() == picture.Height();
  if (s == 1) {
    if (!whole || colours.size() > 254) return false;
    std::copy(colours.begin(), colours.end(), palette.entries.begin() + 1);
    palette.count += static_cast<int>(colours.size());
    rowsVisited = picture.Height();
    return true;
  }
  const StepCells cells(s);
  bool ok = true;
  // Where rows follow, the cells go in the bits the rows use.
  if (!whole) seen.PrepareBits();
  for (Colour c : colours) {
    const uint32_t cell = cells.CellOf(c);
    if (whole ? seen.TestAndSetInTable(cell) : seen.TestAndSetBit(cell)) continue;
    if (palette.count == 255) {
      ok = false;
      break;
    }
    palette.entries[palette.count++] = cells.ReducedOf(c);
  }
  if (ok) rowsVisited = first.Rows();
  const int stride = scanOrder ? 1 : 16;
  for (int start = 0; start < stride && ok; ++start) {
    for (int y = first.Rows() + start; y < picture.Height() && ok; y += stride) {
      ok = CollectRow(picture.ScanLine(y), picture.Width(), palette, cells, seen);
      ++rowsVisited;
    }
  }
  seen.Clear();
  return ok;
}

// The smallest step whose coarsened colours fit the table, with the palette at that step.
int SearchPalette(const Bitmap24& picture, GifPalette& palette) {
  const FirstColours first(picture);
  ColourSeen seen;
  // Once a pass gets through half the rows before it fails, the next step will likely pass:
  // it is walked in scan order at once, which spares the second walk. The step found and the
  // palette are the same either way. A pass over the first colours alone is in scan order.
  int s = 1, rows = 0;
  bool scanOrder = false;
  while (!CollectColours(picture, s, first, palette, seen, scanOrder, rows)) {
    if (++s >= 200) break;
    scanOrder = scanOrder || 2 * rows >= picture.Height();
  }
  if (s < 200 && !scanOrder && first.Rows() < picture.Height())
    CollectColours(picture, s, first, palette, seen, true, rows);
  return s;
}

// A row's palette indices, its non-white pixels coarsened in place to the step on the way
// (each component down to a multiple of the step). From step 4 on the coarse colour cube is
// small enough for a table by cell; finer steps hash the coarsened colour.
class RowIndexer {
 public:
  RowIndexer(const GifPalette& palette, int s) : cells_(s), step_(s) {
    colours_.Clear();
    for (int i = 0; i < palette.count; ++i) colours_.Add(palette.entries[i], i);
    if (s < 4) return;
    const size_t side = size_t(255 / s + 1);
    byCell_.assign(side * side * side, kAbsent);
    for (int i = 1; i < palette.count; ++i) byCell_[cells_.CellOf(palette.entries[i])] = static_cast<uint8_t>(i);
  }
  int Step() const { return step_; }
  void Coarsen(uint8_t* p, int pixels) const {
    if (step_ < 2) return;
    for (int x = 0; x < pixels; ++x, p += 3)
      if ((p[0] & p[1] & p[2]) != 0xFF) cells_.ReduceAt(p);
  }
  // A pixel without an entry (none after the search) takes the first zero entry when it is
  // black, else white's entry 0.
  void Index(uint8_t* p, int pixels, char* out, int firstUnused) const {
    if (!byCell_.empty()) {
      for (int x = 0; x < pixels; ++x, p += 3) {
        if ((p[0] & p[1] & p[2]) == 0xFF) {
          *out++ = 0;
          continue;
        }
        const uint8_t i = byCell_[cells_.CellAt(p)];
        cells_.ReduceAt(p);
        *out++ = static_cast<char>(i != kAbsent ? i : PixelAt(p) == 0 ? firstUnused : 0);
      }
      return;
    }
    for (int x = 0; x < pixels; ++x, p += 3) {
      if (step_ >= 2 && (p[0] & p[1] & p[2]) != 0xFF) cells_.ReduceAt(p);
      const int i = colours_.Find(PixelAt(p));
      *out++ = static_cast<char>(i >= 0 ? i : PixelAt(p) == 0 ? firstUnused : 0);
    }
  }

 private:
  static constexpr uint8_t kAbsent = 255;  // entries go up to 254
  StepCells cells_;
  int step_;
  ColourIndex colours_;
  std::vector<uint8_t> byCell_;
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
    const int step = SearchPalette(picture, palette);
    const StepCells cells(step);
    for (int y = 0; y < picture.Height() && step >= 2; ++y) {
      uint8_t* p = picture.ScanLine(y);
      for (int x = 0; x < picture.Width(); ++x, p += 3)
        if ((p[0] & p[1] & p[2]) != 0xFF) cells.ReduceAt(p);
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
    // The palette's coarsening is applied as the cells are indexed, in the same walk.
    GifPalette palette;
    const RowIndexer index(palette, SearchPalette(picture, palette));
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
      for (int y = 0; y < height; ++y, out += cellWidth)
        index.Index(picture.ScanLine(y) + size_t(cell) * cellWidth * 3, cellWidth, out, firstUnused);
      if (!LzwEncode(indices, coded, error)) {
        data.clear();
        return false;
      }
      data.append(coded);
    }
    // Columns beyond the last whole cell are no frame's, but the picture is coarsened whole.
    if (const int rest = picture.Width() - cells * cellWidth; rest > 0) {
      for (int y = 0; y < height; ++y) index.Coarsen(picture.ScanLine(y) + size_t(cells) * cellWidth * 3, rest);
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
