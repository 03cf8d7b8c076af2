// The GIF reader: the block grammar, colour tables, frame composition and the strip.
#include "imaging/gifreader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "imaging/giflzw.h"

namespace {

using platform::Bitmap24;

constexpr int kStripLimit = 21000;

// A screen or strip past the pixel budget is too large to read, which is no lack of memory.
constexpr char kTooLarge[] = "GIF size out of range";
// Data that ends inside the signature, the screen descriptor or the global colour table.
constexpr char kHeaderCut[] = "GIF header cut short";
// Data that ends inside an image the strip would hold, or before the first image.
constexpr char kImageCut[] = "GIF image cut short";

// 256 entries of blue, green, red; indices past the table's end read black.
struct Palette {
  std::array<uint8_t, 768> bgr{};
  int entries = 0;
};

class Cursor {
 public:
  explicit Cursor(std::string_view data) : data_(data) {}
  bool Has(size_t n) const { return data_.size() - pos_ >= n; }
  bool AtEnd() const { return pos_ >= data_.size(); }
  uint8_t Byte() { return static_cast<uint8_t>(data_[pos_++]); }
  int Word() {
    int v = static_cast<uint8_t>(data_[pos_]) | (static_cast<uint8_t>(data_[pos_ + 1]) << 8);
    pos_ += 2;
    return v;
  }
  std::string_view Take(size_t n) {
    std::string_view v = data_.substr(pos_, n);
    pos_ += n;
    return v;
  }
  // Joins sub-blocks up to the empty one (or the end of the data) into `out`.
  void SubBlocks(std::string& out) {
    out.clear();
    while (!AtEnd()) {
      size_t n = Byte();
      if (n == 0) return;
      n = std::min(n, data_.size() - pos_);
      out.append(data_.substr(pos_, n));
      pos_ += n;
    }
  }
  // Steps over sub-blocks as SubBlocks reads them; false when the data ends before the
  // empty one.
  bool SkipSubBlocks() {
    while (!AtEnd()) {
      size_t n = Byte();
      if (n == 0) return true;
      if (n > data_.size() - pos_) break;
      pos_ += n;
    }
    pos_ = data_.size();
    return false;
  }

 private:
  std::string_view data_;
  size_t pos_ = 0;
};

bool ReadPalette(Cursor& in, int packed, Palette& palette) {
  int entries = 2 << (packed & 7);
  if (!in.Has(size_t(entries) * 3)) return false;
  palette = Palette{};
  palette.entries = entries;
  std::string_view rgb = in.Take(size_t(entries) * 3);
  for (int i = 0; i < entries; ++i) {
    palette.bgr[i * 3] = static_cast<uint8_t>(rgb[i * 3 + 2]);
    palette.bgr[i * 3 + 1] = static_cast<uint8_t>(rgb[i * 3 + 1]);
    palette.bgr[i * 3 + 2] = static_cast<uint8_t>(rgb[i * 3]);
  }
  return true;
}

void MarkWhite(uint8_t* p) {
  if (p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF) p[0] = p[1] = p[2] = 0xFE;
}

struct Frame {
  int left, top, width, height;
  bool interlaced;
  const Palette* palette;
  int transparentIndex;  // -1: none
};

// The frames the decoding loop will take from the blocks after the screen descriptor and its
// colour table, at most limit: the loop's own walk, stepping over the image data. False where
// the data ends inside an image the loop would draw (its descriptor, colour table or data),
// or before the first image: a file cut short. Data that ends inside a block after a whole
// image ends the file there, as the loop reads it.
bool CountFrames(Cursor in, int limit, int& frames) {
  frames = 0;
  while (!in.AtEnd() && frames < limit) {
    const uint8_t introducer = in.Byte();
    if (introducer == 0) continue;
    if (introducer == '!') {
      if (in.AtEnd()) break;
      in.Byte();
      if (!in.SkipSubBlocks()) break;
      continue;
    }
    if (introducer != ',') return true;
    if (!in.Has(9)) return false;
    in.Take(8);
    const int packed = in.Byte();
    const size_t table = (packed & 0x80) ? size_t(2 << (packed & 7)) * 3 : 0;
    if (!in.Has(table)) return false;
    in.Take(table);
    if (in.AtEnd()) return false;
    in.Byte();
    if (!in.SkipSubBlocks()) return false;
    ++frames;
  }
  return frames > 0;  // the walk stops early only with a frame taken
}

// The strip is sized once, for the frames the data holds up to the cap (grown on the way, it
// was cleared and copied whole at every step), and not cleared: each frame writes its cell
// whole, the first filled and every further one a copy of the one before. What no cell
// covers, the rows' padding and the cells a decoding that stops early never reached, is
// written white as a cleared strip had it, so no byte of the strip depends on the heap.
class StripBuilder {
 public:
  StripBuilder(Bitmap24& picture, int screenW, int screenH)
      : picture_(picture), sw_(screenW), sh_(screenH),
        limit_(std::max(kStripLimit / screenW, 1)) {}
  // Memory running out after Reserve leaves cells no frame reached.
  ~StripBuilder() {
    static constexpr uint8_t kWhite[3] = {0xFF, 0xFF, 0xFF};
    if (frames_ < cells_) FillCellRect(frames_ * sw_, {0, 0, (cells_ - frames_) * sw_, sh_}, kWhite);
  }

  int Limit() const { return limit_; }
  int Frames() const { return frames_; }
  bool Full() const { return frames_ >= cells_; }
  bool Transparent() const { return transparent_; }

  // Whether a strip of the cells (up to the cap) lies within the pixel budget.
  bool Fits(int cells) const {
    const int64_t width = int64_t(sw_) * std::min(cells, limit_);
    return width <= INT32_MAX && Bitmap24::SizeAllowed(int(width), sh_);
  }

  // Makes room for the cells; false when the strip cannot have them.
  bool Reserve(int cells) {
    cells = std::min(cells, limit_);
    if (!picture_.SetSizeForOverwrite(sw_ * cells, sh_)) return false;
    cells_ = cells;
    const size_t used = size_t(picture_.Width()) * 3;
    for (int y = 0; y < sh_; ++y)
      std::memset(picture_.ScanLine(y) + used, 0xFF, picture_.Stride() - used);
    return true;
  }

  // Adds one decoded frame into the next cell Reserve made.
  void Add(const Frame& f, const std::vector<uint8_t>& indices, size_t decoded, int bgIndex,
           int disposalBefore) {
    int transparentIndex = f.transparentIndex;
    if (transparentIndex >= 0 &&
        std::find(indices.begin(), indices.begin() + decoded, uint8_t(transparentIndex)) ==
            indices.begin() + decoded)
      transparentIndex = -1;
    if (frames_ == 0 && transparentIndex >= 0) transparent_ = true;
    ++frames_;
    int x0 = (frames_ - 1) * sw_;

    uint8_t bg[3] = {0xFF, 0xFF, 0xFF};
    if (transparentIndex < 0) {
      std::memcpy(bg, &f.palette->bgr[size_t(bgIndex) * 3], 3);
      if (bgIndex >= f.palette->entries) bg[0] = bg[1] = bg[2] = 0;
      MarkWhite(bg);
    }
    Prepare(x0, bg, disposalBefore);
    Draw(x0, f, indices, decoded, transparentIndex);
    if (transparent_ && transparentIndex >= 0) picture_.SetPixel(x0, 0, platform::kWhite);
    previous_ = {f.left, f.top, std::min(f.left + f.width, sw_), std::min(f.top + f.height, sh_)};
  }

  bool Finish() {
    if (frames_ == 0 || frames_ == cells_) return true;
    if (!picture_.SetSize(sw_ * frames_, sh_)) return false;
    cells_ = frames_;
    return true;
  }

 private:
  void FillCellRect(int x0, const platform::Rect& r, const uint8_t* bg) {
    for (int y = r.top; y < r.bottom; ++y) {
      uint8_t* p = picture_.ScanLine(y) + size_t(x0 + r.left) * 3;
      for (int x = r.left; x < r.right; ++x, p += 3) std::memcpy(p, bg, 3);
    }
  }

  void Prepare(int x0, const uint8_t* bg, int disposal) {
    if (frames_ == 1) {
      FillCellRect(x0, {0, 0, sw_, sh_}, bg);
      return;
    }
    // Disposals 4 to 7 are undefined; they keep the previous frame as 1 does.
    for (int y = 0; y < sh_; ++y) {
      uint8_t* row = picture_.ScanLine(y);
      std::memcpy(row + size_t(x0) * 3, row + size_t(x0 - sw_) * 3, size_t(sw_) * 3);
    }
    if (disposal == 2) FillCellRect(x0, previous_.Intersect({0, 0, sw_, sh_}), bg);
  }

  static int InterlacedRow(int r, int h) {
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      int rows = h > kStart[pass] ? (h - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
      if (r < rows) return kStart[pass] + r * kStep[pass];
      r -= rows;
    }
    return h;
  }

  void Draw(int x0, const Frame& f, const std::vector<uint8_t>& indices, size_t decoded,
            int transparentIndex) {
    const Palette& pal = *f.palette;
    std::array<uint8_t, 768> colours = pal.bgr;  // past the table's end: black
    bool keyed = transparentIndex >= 0;
    if (keyed)
      for (int i = 0; i < 256; ++i) MarkWhite(&colours[size_t(i) * 3]);
    int columns = std::min(f.width, sw_ - f.left);
    size_t rows = (decoded + size_t(f.width) - 1) / size_t(f.width);
    for (size_t r = 0; r < rows; ++r) {
      int y = f.top + (f.interlaced ? InterlacedRow(int(r), f.height) : int(r));
      if (y >= sh_) {
        if (f.interlaced) continue;
        break;
      }
      const uint8_t* src = indices.data() + r * size_t(f.width);
      size_t available = std::min(size_t(f.width), decoded - r * size_t(f.width));
      int n = std::min(columns, int(available));
      uint8_t* dst = picture_.ScanLine(y) + size_t(x0 + f.left) * 3;
      for (int x = 0; x < n; ++x, dst += 3) {
        int index = src[x];
        if (index == transparentIndex) continue;
        std::memcpy(dst, &colours[size_t(index) * 3], 3);
      }
    }
  }

  Bitmap24& picture_;
  int sw_, sh_;
  int limit_;
  int cells_ = 0;
  int frames_ = 0;
  bool transparent_ = false;
  platform::Rect previous_;
};

bool VersionKnown(std::string_view v) {
  auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  std::string s{lower(v[0]), lower(v[1]), lower(v[2])};
  return s == "87a" || s == "89a";
}

bool Decode(std::string_view data, Bitmap24& picture, GifStripInfo& info, std::string& error) {
  error = "Unexpected error";
  auto upper = [](char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); };
  if (data.size() < 6) {
    // Bytes that begin as a GIF's signature does are a file cut inside its header.
    bool begins = !data.empty();
    for (size_t i = 0; i < std::min<size_t>(data.size(), 3); ++i) begins = begins && upper(data[i]) == "GIF"[i];
    if (begins) error = kHeaderCut;
    return false;
  }
  if (upper(data[0]) != 'G' || upper(data[1]) != 'I' || upper(data[2]) != 'F') {
    error = "Unknown format";
    return false;
  }
  error = "Data corrupt";
  if (!VersionKnown(data.substr(3, 3))) return false;
  Cursor in(data.substr(6));
  if (!in.Has(7)) {
    error = kHeaderCut;
    return false;
  }
  int sw = std::max(in.Word(), 1);
  int sh = std::max(in.Word(), 1);
  int packed = in.Byte();
  in.Take(2);
  if (!Bitmap24::SizeAllowed(sw, sh)) {
    error = kTooLarge;
    return false;
  }
  Palette global;
  if ((packed & 0x80) && !ReadPalette(in, packed, global)) {
    error = kHeaderCut;
    return false;
  }

  StripBuilder strip(picture, sw, sh);
  int frames = 0;
  if (!CountFrames(in, strip.Limit(), frames)) {
    error = kImageCut;
    return false;
  }
  // A file without a single frame holds no picture.
  if (frames == 0) return false;
  if (!strip.Reserve(frames)) {
    error = strip.Fits(frames) ? "Out of memory" : kTooLarge;
    return false;
  }
  int disposal = 0, disposalBefore = 0, bgIndex = 0, transparentIndex = -1;
  int64_t delaySum = 0;
  std::string block;
  std::vector<uint8_t> indices;
  while (!in.AtEnd() && !strip.Full()) {
    uint8_t introducer = in.Byte();
    if (introducer == 0) continue;
    if (introducer == '!') {
      if (in.AtEnd()) break;
      uint8_t label = in.Byte();
      in.SubBlocks(block);
      if (label == 0xF9 && block.size() >= 4) {
        int m = static_cast<uint8_t>(block[0]);
        disposal = (m >> 2) & 7;
        bgIndex = static_cast<uint8_t>(block[3]);
        transparentIndex = (m & 1) ? bgIndex : -1;
        delaySum += static_cast<uint8_t>(block[1]) | (static_cast<uint8_t>(block[2]) << 8);
      }
      continue;
    }
    if (introducer != ',') break;
    if (!in.Has(9)) return false;
    Frame f;
    f.left = std::clamp(in.Word(), 0, sw);
    f.top = std::clamp(in.Word(), 0, sh);
    f.width = std::clamp(in.Word(), 1, sw);
    f.height = std::clamp(in.Word(), 1, sh);
    int imagePacked = in.Byte();
    f.interlaced = (imagePacked & 0x40) != 0;
    Palette local;
    if ((imagePacked & 0x80) && !ReadPalette(in, imagePacked, local)) return false;
    f.palette = (imagePacked & 0x80) ? &local : &global;
    f.transparentIndex = transparentIndex;
    int minimumCodeSize = in.AtEnd() ? 0 : in.Byte();
    in.SubBlocks(block);
    size_t pixels = size_t(f.width) * size_t(f.height);
    size_t decoded = LzwDecode(minimumCodeSize, block, pixels, indices);
    strip.Add(f, indices, decoded, bgIndex, disposalBefore);
    disposalBefore = disposal;
  }
  if (!strip.Finish()) {
    error = "Out of memory";
    return false;
  }
  int64_t mean = delaySum / strip.Frames() * 10;
  if (mean <= 0) mean = 100;
  info.cellCount = strip.Frames();
  info.cellWidth = sw;
  info.cellHeight = sh;
  info.delayMs = static_cast<int>(std::max<int64_t>(mean, 20));
  info.transparent = strip.Transparent();
  error.clear();
  return true;
}

}  // namespace

bool DecodeGif(std::string_view data, Bitmap24& picture, GifStripInfo& info,
               std::string& error) {
  info = GifStripInfo{};
  try {
    return Decode(data, picture, info, error);
  } catch (const std::bad_alloc&) {
    error = "Out of memory";
    return false;
  }
}
