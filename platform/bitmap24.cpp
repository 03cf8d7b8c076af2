// Bitmap24 storage, the BMP codec and the PNG reader and writer.
#include "platform/bitmap24.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "platform/byteorder.h"

namespace platform {

Bitmap24::Bitmap24(int width, int height, Colour fill) {
  // A new size comes white already.
  if (SetSize(width, height) && fill != kWhite) Fill(fill);
}

namespace {
std::atomic<int64_t> pixelBudget{Bitmap24::kMaxPixels};

// Never null for a size of 0, as the bitmap's storage tells an allocated size from none.
uint8_t* Allocate(size_t bytes) { return static_cast<uint8_t*>(std::malloc(std::max<size_t>(bytes, 1))); }
}  // namespace

void Bitmap24::Free::operator()(uint8_t* bytes) const noexcept { std::free(bytes); }

void Bitmap24::SetPixelBudget(int64_t pixels) { pixelBudget = std::clamp<int64_t>(pixels, 1, kMaxPixels); }

int64_t Bitmap24::PixelBudget() { return pixelBudget; }

bool Bitmap24::SizeAllowed(int width, int height) {
  return width >= 0 && height >= 0 && width <= kMaxSide && height <= kMaxSide &&
         int64_t(width) * height <= pixelBudget;
}

Bitmap24::Bitmap24(const Bitmap24& other)
    : width_(other.width_), height_(other.height_), stride_(other.stride_) {
  if (!other.data_) return;
  const size_t bytes = stride_ * size_t(height_);
  data_.reset(Allocate(bytes));
  if (!data_) throw std::bad_alloc();
  std::memcpy(data_.get(), other.data_.get(), bytes);
}

Bitmap24& Bitmap24::operator=(const Bitmap24& other) {
  if (this == &other) return *this;
  const size_t bytes = other.stride_ * size_t(other.height_);
  // Storage of the same length is reused, as a vector would reuse it.
  if (!data_ || !other.data_ || stride_ * size_t(height_) != bytes) return *this = Bitmap24(other);
  std::memcpy(data_.get(), other.data_.get(), bytes);
  width_ = other.width_;
  height_ = other.height_;
  stride_ = other.stride_;
  return *this;
}

Bitmap24::Bitmap24(Bitmap24&& other) noexcept
    : width_(std::exchange(other.width_, 0)), height_(std::exchange(other.height_, 0)),
      stride_(std::exchange(other.stride_, 0)), data_(std::move(other.data_)) {}

Bitmap24& Bitmap24::operator=(Bitmap24&& other) noexcept {
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  stride_ = std::exchange(other.stride_, 0);
  data_ = std::move(other.data_);
  return *this;
}

bool Bitmap24::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (!SizeAllowed(width, height)) return false;
  if (width == width_ && height == height_) return true;
  Bitmap24 sized;
  if (!sized.SetSizeForOverwrite(width, height)) return false;
  std::memset(sized.data_.get(), 0xFF, sized.stride_ * size_t(height));
  int keepW = std::min(width, width_), keepH = std::min(height, height_);
  for (int y = 0; keepW > 0 && y < keepH; ++y)
    std::memcpy(sized.ScanLine(y), ScanLine(y), size_t(keepW) * 3);
  *this = std::move(sized);
  return true;
}

bool Bitmap24::SetSizeForOverwrite(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (!SizeAllowed(width, height)) return false;
  if (width == width_ && height == height_) return true;
  size_t stride = StrideFor(width);
  uint8_t* bytes = Allocate(stride * size_t(height));
  if (!bytes) return false;
  data_.reset(bytes);
  width_ = width;
  height_ = height;
  stride_ = stride;
  return true;
}

bool Bitmap24::SetHeightForOverwrite(int height) {
  height = std::max(height, 0);
  if (!data_) return SetSizeForOverwrite(width_, height);
  if (!SizeAllowed(width_, height)) return false;
  if (height == height_) return true;
  void* grown = std::realloc(data_.get(), std::max<size_t>(stride_ * size_t(height), 1));
  if (!grown) return false;
  (void)data_.release();  // realloc has freed or kept it
  data_.reset(static_cast<uint8_t*>(grown));
  height_ = height;
  return true;
}

Colour Bitmap24::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kNoColour;
  const uint8_t* p = ScanLine(y) + size_t(x) * 3;
  return MakeColour(p[2], p[1], p[0]);
}

void Bitmap24::SetPixel(int x, int y, Colour c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = ScanLine(y) + size_t(x) * 3;
  p[0] = BlueOf(c);
  p[1] = GreenOf(c);
  p[2] = RedOf(c);
}

void Bitmap24::Fill(Colour c) {
  if (Empty()) return;
  uint8_t* row = ScanLine(0);
  for (int x = 0; x < width_; ++x) {
    row[x * 3] = BlueOf(c);
    row[x * 3 + 1] = GreenOf(c);
    row[x * 3 + 2] = RedOf(c);
  }
  for (int y = 1; y < height_; ++y) std::memcpy(ScanLine(y), row, stride_);
}

bool Bitmap24::SamePixels(const Bitmap24& other) const {
  if (width_ != other.width_ || height_ != other.height_) return false;
  for (int y = 0; y < height_; ++y)
    if (std::memcmp(ScanLine(y), other.ScanLine(y), size_t(width_) * 3) != 0) return false;
  return true;
}

// ---------------------------------------------------------------------------------------
// BMP

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;

constexpr char kPixelsCut[] = "BMP pixels cut short";
constexpr char kRunPastRow[] = "BMP run past the end of a row";
constexpr char kRunPastPicture[] = "BMP run past the end of the picture";
constexpr char kDeltaPastEdge[] = "BMP delta past the edge of the picture";

constexpr auto Put16 = AppendLe16;
constexpr auto Put32 = AppendLe32;
uint16_t Get16(std::string_view d, size_t at) { return LoadLe16(d, at); }
uint32_t Get32(std::string_view d, size_t at) { return LoadLe32(d, at); }

bool Fail(std::string* error, const char* text) {
  if (error) *error = text;
  return false;
}

// One channel taken from a packed pixel through its bit mask, scaled to 8 bits.
struct Channel {
  int shift = 0;
  int bits = 0;
  uint32_t mask = 0;
  explicit Channel(uint32_t m = 0) : mask(m) {
    if (!m) return;
    shift = std::countr_zero(m);
    bits = std::popcount(m);
  }
  bool Contiguous() const { return mask == 0 || ((mask >> shift) & ((mask >> shift) + 1)) == 0; }
  uint8_t Get(uint32_t v) const {
    if (!mask) return 0;
    uint32_t x = (v & mask) >> shift;
    if (bits >= 8) return uint8_t(x >> (bits - 8));
    uint32_t max = (1u << bits) - 1;
    return uint8_t((x * 255 + max / 2) / max);
  }
};

struct BmpLayout {
  int width = 0;
  int height = 0;
  bool topDown = false;
  int bits = 0;
  uint32_t compression = kBiRgb;
  uint32_t offBits = 0;
  size_t stride = 0;
  std::vector<Colour> palette;
  Channel red, green, blue;

  bool RunLength() const { return compression == kBiRle8 || compression == kBiRle4; }
  // An index past the palette reads as its first colour.
  Colour Indexed(uint32_t i) const { return i < palette.size() ? palette[i] : palette[0]; }
};

// Walks the run-length codes of an 8-bit (RLE8) or 4-bit (RLE4) picture, handing put(x, row,
// index) each pixel they give, rows counted in the order coded. A row runs to the end of its
// padding, as an uncompressed row is stored: writers code the padding's pixels too (ImageMagick
// does), and those are dropped. Null when the codes hold together, else the fault: a run or a
// move that would leave the padded rows, or data that ends before the last pixel without an
// end of picture. Every code takes two bytes or more, so the walk is bounded by the data.
template <class Put>
const char* WalkRuns(const BmpLayout& L, std::string_view codes, Put&& put) {
  const bool nibbles = L.bits == 4;
  const int span = int((size_t(L.width) * L.bits + 31) / 32 * 32 / size_t(L.bits));
  const auto* d = reinterpret_cast<const uint8_t*>(codes.data());
  const size_t size = codes.size();
  size_t at = 0;
  int x = 0, row = 0;  // row reaches L.height after the last row's end of line, no further
  auto ended = [&]() -> const char* {
    return row == L.height || (row == L.height - 1 && x >= L.width) ? nullptr : kPixelsCut;
  };
  auto take = [&](int i, uint32_t index) {
    if (x + i < L.width) put(x + i, row, index);
  };
  while (size - at >= 2) {
    const int count = d[at], code = d[at + 1];
    at += 2;
    if (count > 0) {  // an encoded run: one index, or two taken in turn
      if (row == L.height) return kRunPastPicture;
      if (count > span - x) return kRunPastRow;
      for (int i = 0; i < count; ++i) take(i, uint32_t(nibbles ? (i & 1 ? code & 15 : code >> 4) : code));
      x += count;
    } else if (code == 0) {  // end of line
      x = 0;
      row = std::min(row + 1, L.height);
    } else if (code == 1) {  // end of picture
      return nullptr;
    } else if (code == 2) {  // a move right and on by the next two bytes
      if (size - at < 2) return ended();
      const int right = d[at], on = d[at + 1];
      at += 2;
      if (on >= L.height - row || right > span - x) return kDeltaPastEdge;
      x += right;
      row += on;
    } else {  // an absolute run of `code` pixels, padded to a whole word
      if (row == L.height) return kRunPastPicture;
      if (code > span - x) return kRunPastRow;
      const size_t bytes = nibbles ? size_t(code + 1) / 2 : size_t(code);
      if (size - at < bytes) return kPixelsCut;
      for (int i = 0; i < code; ++i)
        take(i, uint32_t(nibbles ? (d[at + size_t(i) / 2] >> (i & 1 ? 0 : 4)) & 15 : d[at + size_t(i)]));
      x += code;
      at += std::min(bytes + (bytes & 1), size - at);
    }
  }
  return ended();
}

// With headerOnly, the checks stop after the headers' own fields (size, planes, depth,
// compression), before the palette and the pixels.
bool ReadBmpLayout(std::string_view d, BmpLayout& L, std::string* error, bool headerOnly = false) {
  // Bytes that begin as a BMP does but stop before the header's first fields are a file cut
  // short, not some other file.
  if (d.size() < kFileHeaderSize + 12) {
    const bool begins = !d.empty() && d[0] == 'B' && (d.size() < 2 || d[1] == 'M');
    return Fail(error, begins ? "BMP header cut short" : "Not a BMP file");
  }
  if (d[0] != 'B' || d[1] != 'M') return Fail(error, "Not a BMP file");
  L.offBits = Get32(d, 10);
  uint32_t headerSize = Get32(d, 14);
  bool core = headerSize == 12;
  if (!core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 64 &&
      headerSize != 108 && headerSize != 124)
    return Fail(error, "Unsupported BMP header");
  if (d.size() < kFileHeaderSize + size_t(headerSize)) return Fail(error, "BMP header cut short");
  int64_t width, height;
  uint16_t planes;
  uint32_t used = 0;
  if (core) {
    width = Get16(d, 18);
    height = int16_t(Get16(d, 20));
    planes = Get16(d, 22);
    L.bits = Get16(d, 24);
  } else {
    width = int32_t(Get32(d, 18));
    height = int32_t(Get32(d, 22));
    planes = Get16(d, 26);
    L.bits = Get16(d, 28);
    L.compression = Get32(d, 30);
    used = Get32(d, 46);
  }
  if (planes != 1) return Fail(error, "BMP plane count is not 1");
  if (L.bits != 1 && L.bits != 4 && L.bits != 8 && L.bits != 16 && L.bits != 24 && L.bits != 32)
    return Fail(error, "Unsupported BMP bit depth");
  bool fields = L.compression == kBiBitfields;
  const bool runs = (L.compression == kBiRle8 && L.bits == 8) || (L.compression == kBiRle4 && L.bits == 4);
  if (L.compression != kBiRgb && !runs && !(fields && (L.bits == 16 || L.bits == 32)))
    return Fail(error, "Unsupported BMP compression");
  L.topDown = height < 0;
  if (L.topDown) height = -height;
  if (width <= 0 || height <= 0 || !Bitmap24::SizeAllowed(int(std::min<int64_t>(width, 1 << 30)),
                                                           int(std::min<int64_t>(height, 1 << 30))))
    return Fail(error, "BMP size out of range");
  L.width = int(width);
  L.height = int(height);
  if (headerOnly) return true;

  size_t after = kFileHeaderSize + headerSize;
  if (L.bits <= 8) {
    uint32_t max = 1u << L.bits;
    if (used > max) return Fail(error, "BMP palette too large");
    uint32_t count = used ? used : max;
    size_t entry = core ? 3 : 4;
    // A palette that the pixel offset leaves no room for is cut to what is there.
    if (L.offBits > after) count = std::min<uint64_t>(count, (L.offBits - after) / entry);
    if (after + count * entry > d.size()) return Fail(error, "BMP palette cut short");
    for (uint32_t i = 0; i < count; ++i) {
      size_t at = after + i * entry;
      L.palette.push_back(MakeColour(uint8_t(d[at + 2]), uint8_t(d[at + 1]), uint8_t(d[at])));
    }
    after += count * entry;
    if (L.palette.empty()) return Fail(error, "BMP palette missing");
  } else if (fields) {
    size_t masksAt = kFileHeaderSize + 40;
    if (headerSize == 40) after += 12;
    if (masksAt + 12 > d.size()) return Fail(error, "BMP bit fields cut short");
    L.red = Channel(Get32(d, masksAt));
    L.green = Channel(Get32(d, masksAt + 4));
    L.blue = Channel(Get32(d, masksAt + 8));
    if (!L.red.Contiguous() || !L.green.Contiguous() || !L.blue.Contiguous())
      return Fail(error, "BMP bit fields are not contiguous");
  } else if (L.bits == 16) {
    L.red = Channel(0x7C00);
    L.green = Channel(0x03E0);
    L.blue = Channel(0x001F);
  } else if (L.bits == 32) {
    L.red = Channel(0x00FF0000);
    L.green = Channel(0x0000FF00);
    L.blue = Channel(0x000000FF);
  }
  if (L.offBits < after || L.offBits > d.size()) return Fail(error, "BMP pixel offset out of range");
  if (L.RunLength()) {
    // The codes are walked once without a picture, so that damage is refused before the
    // picture's memory is taken.
    const char* fault = WalkRuns(L, d.substr(L.offBits), [](int, int, uint32_t) {});
    return fault ? Fail(error, fault) : true;
  }
  L.stride = ((size_t(L.width) * L.bits + 31) / 32) * 4;
  if ((d.size() - L.offBits) / L.stride < size_t(L.height)) return Fail(error, kPixelsCut);
  return true;
}

void DecodeRow(const BmpLayout& L, const uint8_t* src, uint8_t* dst) {
  auto put = [&](int x, Colour c) {
    dst[x * 3] = BlueOf(c);
    dst[x * 3 + 1] = GreenOf(c);
    dst[x * 3 + 2] = RedOf(c);
  };
  switch (L.bits) {
    case 1:
      for (int x = 0; x < L.width; ++x) put(x, L.Indexed((src[x >> 3] >> (7 - (x & 7))) & 1));
      break;
    case 4:
      for (int x = 0; x < L.width; ++x) put(x, L.Indexed((src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15));
      break;
    case 8:
      for (int x = 0; x < L.width; ++x) put(x, L.Indexed(src[x]));
      break;
    case 24:
      std::memcpy(dst, src, size_t(L.width) * 3);
      break;
    case 16:
    case 32:
      for (int x = 0; x < L.width; ++x) {
        const uint32_t v = L.bits == 16 ? LoadLe16(src + x * 2) : LoadLe32(src + x * 4);
        put(x, MakeColour(L.red.Get(v), L.green.Get(v), L.blue.Get(v)));
      }
      break;
  }
}

}  // namespace

std::string EncodeBmp(const Bitmap24& bitmap) {
  uint32_t stride = uint32_t(Bitmap24::StrideFor(bitmap.Width()));
  uint32_t imageSize = stride * uint32_t(bitmap.Height());
  uint32_t offBits = kFileHeaderSize + kInfoHeaderSize;
  std::string s;
  s.reserve(offBits + imageSize);
  s += "BM";
  Put32(s, offBits + imageSize);
  Put16(s, 0);
  Put16(s, 0);
  Put32(s, offBits);
  Put32(s, kInfoHeaderSize);
  Put32(s, uint32_t(bitmap.Width()));
  Put32(s, uint32_t(bitmap.Height()));
  Put16(s, 1);
  Put16(s, 24);
  Put32(s, kBiRgb);
  Put32(s, imageSize);
  Put32(s, 0);
  Put32(s, 0);
  Put32(s, 0);
  Put32(s, 0);
  std::string pad(stride - size_t(bitmap.Width()) * 3, '\0');
  for (int y = bitmap.Height() - 1; y >= 0; --y) {
    s.append(reinterpret_cast<const char*>(bitmap.ScanLine(y)), size_t(bitmap.Width()) * 3);
    s += pad;
  }
  return s;
}

bool ReadBmpInfo(std::string_view data, BmpInfo& info, std::string* error) {
  BmpLayout L;
  if (!ReadBmpLayout(data, L, error, true)) return false;
  info = BmpInfo{L.width, L.height, L.bits};
  return true;
}

bool DecodeBmp(std::string_view data, Bitmap24& out, std::string* error) {
  BmpLayout L;
  if (!ReadBmpLayout(data, L, error)) return false;
  Bitmap24 result;
  if (!result.SetSize(L.width, L.height)) return Fail(error, "Out of memory");
  if (L.RunLength()) {
    // What the codes pass over (a move, an early end of line or of picture) takes the
    // palette's first colour, as ImageMagick reads such a file.
    result.Fill(L.palette[0]);
    WalkRuns(L, data.substr(L.offBits), [&](int x, int row, uint32_t index) {
      result.SetPixel(x, L.topDown ? row : L.height - 1 - row, L.Indexed(index));
    });
    out = std::move(result);
    return true;
  }
  const auto* base = reinterpret_cast<const uint8_t*>(data.data()) + L.offBits;
  for (int row = 0; row < L.height; ++row) {
    int y = L.topDown ? row : L.height - 1 - row;
    DecodeRow(L, base + size_t(row) * L.stride, result.ScanLine(y));
  }
  out = std::move(result);
  return true;
}

// ---------------------------------------------------------------------------------------
// PNG

namespace {

void PngAppend(png_structp png, png_bytep bytes, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(bytes), length);
}
void PngFlush(png_structp) {}

}  // namespace

std::string EncodePng(const Bitmap24& bitmap) {
  if (bitmap.Empty()) return {};
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  std::vector<uint8_t> row(size_t(bitmap.Width()) * 3);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, PngAppend, PngFlush);
  png_set_IHDR(png, info, png_uint_32(bitmap.Width()), png_uint_32(bitmap.Height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* src = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      row[x * 3] = src[x * 3 + 2];
      row[x * 3 + 1] = src[x * 3 + 1];
      row[x * 3 + 2] = src[x * 3];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool WritePng(const Bitmap24& bitmap, const std::string& path) {
  std::string bytes = EncodePng(bitmap);
  if (bytes.empty()) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!f) return false;
  return std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
}

namespace {

constexpr char kPngCorrupt[] = "Data corrupt";
constexpr char kPngTooLarge[] = "PNG size out of range";
constexpr char kPngNoMemory[] = "Out of memory";

// The memory a reading takes first: some rows, a few kilobytes of them.
constexpr size_t kFirstBytes = size_t(64) << 10;

struct PngSource {
  std::string_view data;
  size_t at = 0;
};

void PngRead(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (source->data.size() - source->at < length) png_error(png, "cut short");
  std::memcpy(out, source->data.data() + source->at, length);
  source->at += length;
}
// The library's faults end the reading through its jump; its warnings are not errors.
void PngFault(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// A pixel put onto white by its alpha, in linear light as the library blends; an opaque one
// keeps its colour exactly, which the library's blending of 16-bit samples did not.
void OntoWhite(const uint8_t* bgra, uint8_t* bgr) {
  static const std::array<double, 256> linear = [] {
    std::array<double, 256> table{};
    for (size_t v = 0; v < table.size(); ++v) {
      const double c = double(v) / 255;
      table[v] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return table;
  }();
  const uint8_t alpha = bgra[3];
  if (alpha == 255) {
    std::memcpy(bgr, bgra, 3);
    return;
  }
  const double cover = alpha / 255.0;
  for (int c = 0; c < 3; ++c) {
    const double l = linear[bgra[c]] * cover + (1 - cover);
    const double v = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
    bgr[c] = uint8_t(std::clamp<long>(std::lround(v * 255), 0, 255));
  }
}

// A reading's memory grows with the rows the data gives, never ahead of them: a header may
// claim the whole pixel budget over a few bytes of data. It doubles up to the picture's size.
size_t Grown(size_t have, size_t need, size_t whole) {
  return std::min(whole, std::max({need, have * 2, kFirstBytes}));
}

// What a PNG's reading keeps. Everything with a destructor lives here, outside the function
// the library may jump out of.
struct PngRows {
  bool keepAlpha = false;  // else transparency is put onto white
  int width = 0;
  int height = 0;
  int channels = 0;  // 3 (blue, green, red) or 4 (and alpha), as the library hands rows over
  std::vector<uint8_t> row;
  // An interlaced picture's passes as they arrive, each a smaller picture of packed rows.
  std::vector<uint8_t> passes;
  Bitmap24 picture;  // its first `rows` rows are read
  int rows = 0;
  std::vector<uint8_t> alpha;  // with keepAlpha: a byte a pixel, rows from the top
  const char* fault = kPngCorrupt;

  // Room for one more row of the picture, or for `bytes` more of the passes; false when
  // memory runs out. The caller is the function the library jumps from, so nothing throws.
  bool RoomForRow() noexcept {
    if (rows < picture.Height()) return true;
    const size_t stride = Bitmap24::StrideFor(width);
    const int grown = int(Grown(stride * size_t(rows), stride * size_t(rows + 1), stride * size_t(height)) / stride);
    if (!(picture.Empty() ? picture.SetSizeForOverwrite(width, grown) : picture.SetHeightForOverwrite(grown)))
      return false;
    return !keepAlpha || Reserve(alpha, size_t(picture.Height()) * size_t(width));
  }
  bool RoomForPasses(size_t bytes) noexcept {
    const size_t need = passes.size() + bytes;
    return need <= passes.capacity() ||
           Reserve(passes, Grown(passes.capacity(), need, size_t(width) * size_t(height) * size_t(channels)));
  }
  static bool Reserve(std::vector<uint8_t>& v, size_t bytes) noexcept {
    try {
      v.reserve(bytes);
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

  // `count` pixels of a row as the library gave them, to row y of the picture from column x
  // on, every step-th column.
  void Put(const uint8_t* src, int count, int y, int x, int step) {
    uint8_t* dst = picture.ScanLine(y) + size_t(x) * 3;
    uint8_t* clear = keepAlpha ? alpha.data() + size_t(y) * size_t(width) + size_t(x) : nullptr;
    for (int i = 0; i < count; ++i, src += channels, dst += 3 * step) {
      if (channels == 3 || keepAlpha) std::memcpy(dst, src, 3);
      else OntoWhite(src, dst);
      if (clear) clear[size_t(i) * size_t(step)] = channels == 4 ? src[3] : 255;
    }
  }
};

// Reads the rows of the PNG into `r`; the library's faults jump back here. Nothing in this
// function has a destructor, and what it changes lives in `r`.
bool ReadPngRows(PngSource& source, PngRows& r) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFault, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    r.fault = kPngNoMemory;
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // A refusal of ours leaves the way the library's faults do.
  auto fail = [&](const char* why) {
    r.fault = why;
    png_longjmp(png, 1);
  };
  png_set_read_fn(png, &source, PngRead);
  // The pixel budget names a picture too large; the library's own limit on a side would not.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (width > uint32_t(Bitmap24::kMaxSide) || height > uint32_t(Bitmap24::kMaxSide) ||
      !Bitmap24::SizeAllowed(int(width), int(height)))
    fail(kPngTooLarge);
  r.width = int(width);
  r.height = int(height);
  // Samples are sRGB unless a gAMA chunk says otherwise, sixteen-bit ones too, as other
  // programs read them and as 8-bit ones always are: taken as linear light, a 30 % grey read
  // 147 instead of 77. Sixteen bits become the nearest 8-bit value.
  png_set_alpha_mode(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_read_update_info(png, info);
  r.channels = png_get_channels(png, info);
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  if ((r.channels != 3 && r.channels != 4) || png_get_bit_depth(png, info) != 8 ||
      png_get_rowbytes(png, info) != size_t(width) * size_t(r.channels) ||
      !PngRows::Reserve(r.row, png_get_rowbytes(png, info)))
    fail(kPngCorrupt);
  r.row.resize(png_get_rowbytes(png, info));
  if (!interlaced) {
    for (int y = 0; y < r.height; ++y) {
      if (!r.RoomForRow()) fail(kPngNoMemory);
      if (r.keepAlpha) r.alpha.resize(size_t(y + 1) * size_t(r.width));
      if (r.channels == 3) {
        // Opaque rows come as the picture keeps them.
        png_read_row(png, r.picture.ScanLine(y), nullptr);
        if (r.keepAlpha) std::memset(r.alpha.data() + size_t(y) * size_t(r.width), 255, size_t(r.width));
      } else {
        png_read_row(png, r.row.data(), nullptr);
        r.Put(r.row.data(), r.width, y, 0, 1);
      }
      // The rows' padding is white, as a picture SetSize makes has it.
      std::memset(r.picture.ScanLine(y) + size_t(r.width) * 3, 0xFF, r.picture.Stride() - size_t(r.width) * 3);
      ++r.rows;
    }
  } else {
    // Without the library's interlace handling each pass comes as its own smaller picture,
    // which is kept as it arrives; the picture is put together once every pass is read.
    for (int pass = 0; pass < 7; ++pass) {
      const size_t columns = PNG_PASS_COLS(width, pass), rows = PNG_PASS_ROWS(height, pass);
      if (columns == 0) continue;
      const size_t bytes = columns * size_t(r.channels);
      for (size_t y = 0; y < rows; ++y) {
        png_read_row(png, r.row.data(), nullptr);
        if (!r.RoomForPasses(bytes)) fail(kPngNoMemory);
        r.passes.insert(r.passes.end(), r.row.begin(), r.row.begin() + std::ptrdiff_t(bytes));
      }
    }
  }
  // What follows the pixels (text, the end mark) is not read: damage there costs no picture.
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// Scatters an interlaced picture's passes into the picture, all memory for it taken now that
// every pass has arrived.
bool PutPasses(PngRows& r) {
  if (!r.picture.SetSize(r.width, r.height)) return false;
  if (r.keepAlpha) r.alpha.assign(size_t(r.width) * size_t(r.height), 255);
  const uint8_t* src = r.passes.data();
  for (int pass = 0; pass < 7; ++pass) {
    const int columns = int(PNG_PASS_COLS(uint32_t(r.width), pass));
    const int rows = int(PNG_PASS_ROWS(uint32_t(r.height), pass));
    if (columns == 0) continue;
    for (int i = 0; i < rows; ++i, src += size_t(columns) * size_t(r.channels))
      r.Put(src, columns, int(PNG_PASS_START_ROW(pass)) + (i << PNG_PASS_ROW_SHIFT(pass)),
            int(PNG_PASS_START_COL(pass)), 1 << PNG_PASS_COL_SHIFT(pass));
  }
  r.passes = {};
  return true;
}

bool ReadPng(std::string_view data, bool keepAlpha, PngRows& r, std::string* error) {
  r.keepAlpha = keepAlpha;
  if (data.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(data.data()), 0, 8) != 0)
    return Fail(error, kPngCorrupt);
  PngSource source{data};
  try {
    if (!ReadPngRows(source, r)) return Fail(error, r.fault);
    if (!r.passes.empty() && !PutPasses(r)) return Fail(error, kPngNoMemory);
  } catch (const std::bad_alloc&) {
    return Fail(error, kPngNoMemory);
  }
  return true;
}

}  // namespace

bool DecodePng(std::string_view data, Bitmap24& out) {
  PngRows r;
  if (!ReadPng(data, false, r, nullptr)) return false;
  out = std::move(r.picture);
  return true;
}

bool DecodePngWithAlpha(std::string_view data, Bitmap24& out, std::vector<uint8_t>& alpha,
                        std::string* error) {
  PngRows r;
  if (!ReadPng(data, true, r, error)) return false;
  out = std::move(r.picture);
  alpha = std::move(r.alpha);
  return true;
}

}  // namespace platform
