// The in-memory images and their filtered transfers.
#include "imaging/virtualimage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include "imaging/bitmap.h"
#include "imaging/tep.h"
#include "platform/nothrow.h"

// Raised by one in each constructor and lowered by one in each destructor.
Fixed4 VirtualImageCount;

namespace {

// TPixel keeps the rows' blue, green, red byte order, so filtered pixels compare directly with row
// bytes.
TPixel PixelOf(platform::Colour c) { return {platform::BlueOf(c), platform::GreenOf(c), platform::RedOf(c)}; }
constexpr TPixel kWhitePixel{255, 255, 255};
// In transparent mode real white becomes this colour, so that only the key comes out as pure
// white.
constexpr TPixel kNearWhite{254, 254, 254};

// Reads four bytes with the first as the lowest, so bytes 02 01 00 00 give 258.
uint32_t Le32(std::string_view s, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<unsigned char>(s[at + i])) << (8 * i);
  return v;
}
void PutLe32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
}

}  // namespace

bool GreyOutPixel(TPixel& pixel) {
  // Example: red 100, green 200, blue 40 gives green 180 and blue 30, so (180 + 100 + 30) / 3 =
  // 103. Black is raised to 20, and white gives (230 + 255 + 191) / 3 = 225.
  const int green = static_cast<int>(std::nearbyint(pixel.green * 0.9));
  const int blue = static_cast<int>(std::nearbyint(pixel.blue * 0.75));
  const auto grey = static_cast<uint8_t>(std::clamp((green + pixel.red + blue) / 3, 20, 230));
  pixel = {grey, grey, grey};
  return true;
}

bool LightenPixel(TPixel& pixel) {
  // v + 40 is an int, so 230 becomes 255 instead of wrapping.
  const auto up = [](uint8_t v) { return static_cast<uint8_t>(std::min(v + 40, 255)); };
  pixel = {up(pixel.blue), up(pixel.green), up(pixel.red)};
  return true;
}

tvirtualimage::tvirtualimage() { VirtualImageCount += Fixed4::Count(1); }
tvirtualimage::~tvirtualimage() { VirtualImageCount -= Fixed4::Count(1); }

platform::Colour tvirtualimage::GetPixel(int32_t, int32_t) const { return platform::kWhite; }
void tvirtualimage::SetPixel(int32_t, int32_t, platform::Colour) {}
uint8_t* tvirtualimage::ScanLine(int32_t) { return nullptr; }

void tvirtualimage::LoadFromString(std::string_view text) {
  // The base holds no pixels: only an empty text changes it, to 0 x 0.
  if (text.empty()) SetSize(0, 0);
}

bool tvirtualimage::SetSize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // A 5 x 0 request becomes 0 x 0, so an empty image always has both sides 0.
  if (width == 0 || height == 0) width = height = 0;
  // The length is computed in 64 bits before the check. A 2 x 3 tvirtualbitmap needs 12 + 18 = 30
  // bytes.
  const int64_t length = headerSize_ + int64_t(width) * height * 3;
  if (length > INT32_MAX) return false;
  width_ = width;
  height_ = height;
  empty_ = width == 0;
  dataLength_ = length;
  return true;
}

bool tvirtualimage::PixelOffset(int32_t x, int32_t y, int64_t& offset) const {
  offset = 0;
  if (empty_ || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  // The offset is 1-based, so callers subtract 1. For pixel (1, 0) in a 2-wide tvirtualbitmap it
  // is 12 + 3 + 1 = 16, and byte 15 is its blue.
  offset = headerSize_ + (int64_t(y) * width_ + x) * 3 + 1;
  return true;
}

bool tvirtualimage::CopyFrom(const platform::Bitmap24& bitmap) {
  // SetSize dispatches to the derived image, which sizes its data. Rows are copied without the
  // filter, and the base's null ScanLine gives false.
  if (!SetSize(bitmap.Width(), bitmap.Height())) return false;
  for (int32_t y = 0; y < height_; ++y) {
    uint8_t* row = ScanLine(y);
    if (!row) return false;
    CopyRow(bitmap.ScanLine(y), row, 0, width_ - 1, false, nullptr);
  }
  return true;
}

bool tvirtualimage::Assign(const TGraphic* picture, const std::string* text, std::string& error) {
  // The error is set in advance, so every failure, including a throw caught by NoThrow, reports
  // it.
  error = "Out of memory";
  // A picture of another kind draws itself, in code of its own.
  return platform::NoThrow([&] {
    // SetSize's result is discarded by the comma and true is returned.
    if (!picture && !text) return SetSize(0, 0), true;
    if (!picture) {
      platform::Bitmap24 decoded;
      std::string ignored;
      // A text that does not decode empties the image and still counts as success; the decoder's
      // message is dropped.
      if (!tep::Decode(*text, decoded, ignored)) return SetSize(0, 0), true;
      // CopyFrom's result is ignored, so a failed copy still answers true.
      CopyFrom(decoded);
      return true;
    }
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(picture)) {
      CopyFrom(bitmap->Image());
      return true;
    }
    // At least 1 x 1, so a graphic of zero size still gets a surface to draw on.
    TBitmap drawn(std::max(picture->Width(), 1), std::max(picture->Height(), 1));
    if (!drawn.Assign(*picture)) return false;
    CopyFrom(drawn.Image());
    return true;
  }, false);
}

bool tvirtualimage::Assign(const tvirtualimage& image) {
  // Both are virtual: a derived image's own code.
  return platform::NoThrow([&] { LoadFromString(image.SaveToString()); });
}

bool tvirtualimage::AssignBitmap(const TGraphic* picture) {
  std::string error;
  return Assign(picture, nullptr, error);
}

bool tvirtualimage::AssignBitmap24(const platform::Bitmap24& bitmap) {
  try {
    return CopyFrom(bitmap);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool tvirtualimage::LoadFromText(std::string_view text) {
  // Assign wants a string pointer, so the view is copied into a string that lives through the
  // call.
  const std::string copy(text);
  std::string error;
  return Assign(nullptr, &copy, error);
}

void tvirtualimage::SetFilter(tpixelfilter callback, uint8_t mode, platform::Colour secondReplacement,
                              platform::Colour secondKey, platform::Colour replacement, platform::Colour key) {
  callback_ = callback;
  mode_ = mode;
  secondReplacement_ = secondReplacement;
  secondKey_ = secondKey;
  replacement_ = replacement;
  key_ = key;
}

bool tvirtualimage::FilterPixel(TPixel& pixel, const FilterRecord& r) {
  // The checks run in order. The transparent key turns pure white and returns at once, so it
  // escapes the near-white step below. The second pair also returns early, skipping the mode.
  if (r.transparent && pixel == r.key) {
    pixel = kWhitePixel;
    return true;
  }
  if (r.secondPair && pixel == r.secondKey) {
    pixel = r.secondReplacement;
    return true;
  }
  bool result = true;
  // Mode 1 reports the key as not written. Mode 2 replaces the key, and other pixels go on to the
  // callback. Modes 0 and 3 use the callback. Higher modes only pass pixels through.
  if (r.mode == 1) {
    result = !(pixel == r.key);
  } else if (r.mode == 2 && pixel == r.key) {
    pixel = r.replacement;
  } else if (r.mode <= 3 && r.callback) {
    result = r.callback(pixel);
  }
  // Any pure white left after the steps above, including a callback's output, becomes FE,FE,FE in
  // transparent mode.
  if (r.transparent && pixel == kWhitePixel) pixel = kNearWhite;
  return result;
}

void tvirtualimage::CopyRow(const uint8_t* source, uint8_t* dest, int32_t first, int32_t last, bool mirror,
                            const FilterRecord* filter) {
  for (int32_t k = 0; k <= last - first; ++k) {
    // Mirrored, k = 0 reads column last: for first 2 and last 5 the columns read are 5, 4, 3, 2.
    const uint8_t* s = source + size_t(mirror ? last - k : first + k) * 3;
    TPixel pixel{s[0], s[1], s[2]};
    // A pixel the filter rejects leaves the destination bytes as they were.
    if (filter && !FilterPixel(pixel, *filter)) continue;
    uint8_t* d = dest + size_t(k) * 3;
    d[0] = pixel.blue;
    d[1] = pixel.green;
    d[2] = pixel.red;
  }
}

bool tvirtualimage::BeginTransfer() {
  if (transfer_) return false;
  try {
    // At least 1 x 1; each transfer resizes it to its own shape.
    transfer_ = std::make_unique<platform::Bitmap24>(std::max(width_, 1), 1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  FilterRecord r;
  r.mode = mode_;
  r.key = PixelOf(key_);
  r.replacement = PixelOf(replacement_);
  // kNoColour as the second key switches the second pair off.
  r.secondPair = secondKey_ != platform::kNoColour;
  r.secondKey = PixelOf(secondKey_);
  r.secondReplacement = PixelOf(secondReplacement_);
  r.callback = callback_;
  r.transparent = mode_ == 3;
  if (r.transparent && r.replacement == kWhitePixel) r.replacement = kNearWhite;
  record_ = r;
  return true;
}

bool tvirtualimage::TransferRow(int32_t row, int32_t firstColumn, bool mirror, int32_t count) {
  if (!transfer_ || empty_) return false;
  const uint8_t* source = ScanLine(row);
  if (!source) return false;
  // empty_ was checked first, so width_ is at least 1 and the clamp range is valid.
  const int32_t first = std::clamp(firstColumn, 0, width_ - 1);
  // Computed in 64 bits so a large count cannot overflow. Example: first 2, count 10, width 8
  // gives last 7, which is six columns.
  const int32_t last = static_cast<int32_t>(std::clamp<int64_t>(int64_t(first) + count - 1, 0, width_ - 1));
  if (last < first) return false;
  // The bitmap is resized only when its shape differs from the last transfer.
  if ((transfer_->Width() != last - first + 1 || transfer_->Height() != 1) && !transfer_->SetSize(last - first + 1, 1))
    return false;
  CopyRow(source, transfer_->ScanLine(0), first, last, mirror, &record_);
  return true;
}

bool tvirtualimage::TransferRows(int32_t firstRow, int32_t lastRow, bool mirror, bool flip, int32_t lastColumn,
                                 int32_t firstColumn) {
  if (!transfer_ || empty_) return false;
  const int32_t first = std::clamp(firstColumn, 0, width_ - 1);
  // last is clamped to at least first, so a reversed column range yields one column.
  const int32_t last = std::clamp(lastColumn, first, width_ - 1);
  const int32_t top = std::clamp(firstRow, 0, height_ - 1);
  const int32_t bottom = std::clamp(lastRow, top, height_ - 1);
  const int32_t columns = last - first + 1, rows = bottom - top + 1;
  if ((transfer_->Width() != columns || transfer_->Height() != rows) && !transfer_->SetSize(columns, rows))
    return false;
  for (int32_t i = top; i <= bottom; ++i) {
    // Flipped, transfer row 0 receives source row bottom.
    const uint8_t* source = ScanLine(flip ? bottom - (i - top) : i);
    if (!source) return false;
    CopyRow(source, transfer_->ScanLine(i - top), first, last, mirror, &record_);
  }
  return true;
}

bool tvirtualimage::EndTransfer() {
  // Reports whether a transfer was active before it was ended.
  const bool active = transfer_ != nullptr;
  transfer_.reset();
  return active;
}

tvirtualbitmap::tvirtualbitmap() {
  // Set before SetSize, so the length includes the 12 header bytes: "VB01", width and height.
  headerSize_ = 12;
  tvirtualbitmap::SetSize(0, 0);
}

platform::Colour tvirtualbitmap::GetPixel(int32_t x, int32_t y) const {
  int64_t offset = 0;
  if (!PixelOffset(x, y, offset)) return platform::kWhite;
  // offset - 1 is the 0-based blue byte, so p[2] is red.
  const auto* p = reinterpret_cast<const uint8_t*>(data_.data()) + offset - 1;
  return platform::MakeColour(p[2], p[1], p[0]);
}

void tvirtualbitmap::SetPixel(int32_t x, int32_t y, platform::Colour colour) {
  int64_t offset = 0;
  if (!PixelOffset(x, y, offset)) return;
  data_[offset - 1] = static_cast<char>(platform::BlueOf(colour));
  data_[offset] = static_cast<char>(platform::GreenOf(colour));
  data_[offset + 1] = static_cast<char>(platform::RedOf(colour));
}

uint8_t* tvirtualbitmap::ScanLine(int32_t y) {
  int64_t offset = 0;
  if (!PixelOffset(0, y, offset)) return nullptr;
  return reinterpret_cast<uint8_t*>(data_.data()) + offset - 1;
}

bool tvirtualbitmap::SetSize(int32_t width, int32_t height) {
  if (!tvirtualimage::SetSize(width, height)) return false;
  // Makes room for the header before its fields are written.
  if (data_.size() < 12) data_.assign(12, '\0');
  data_.replace(0, 4, "VB01");
  PutLe32(data_, 4, static_cast<uint32_t>(Width()));
  PutLe32(data_, 8, static_cast<uint32_t>(Height()));
  // Resizing keeps bytes at their string positions, so after a width change old pixels do not move
  // to the new rows.
  data_.resize(static_cast<size_t>(DataLength()), '\0');
  return true;
}

void tvirtualbitmap::LoadFromString(std::string_view text) {
  // Any malformed input empties the image through SetSize, which also rewrites a valid header.
  if (text.size() < 12 || text.substr(0, 4) != "VB01") return (void)SetSize(0, 0);
  const uint32_t width = Le32(text, 4), height = Le32(text, 8);
  if (width < 1 || height < 1 || width > INT32_MAX || height > INT32_MAX) return (void)SetSize(0, 0);
  // The length must match exactly: a 2 x 2 image needs 12 + 12 = 24 bytes.
  if (12 + uint64_t(width) * height * 3 != text.size()) return (void)SetSize(0, 0);
  data_.assign(text);
  // data_ already holds the header and pixels, so only the base fields are set; if the length is
  // too large, the image is emptied.
  if (!tvirtualimage::SetSize(int32_t(width), int32_t(height))) SetSize(0, 0);
}
