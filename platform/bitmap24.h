// Bitmap24: a 24-bit picture in the layout of a device-independent bitmap (blue, green, red,
// rows padded to 4 bytes), addressed top-down; its BMP file codec and a PNG writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace platform {

class Bitmap24 {
 public:
  // The shared pixel budget: no side above kMaxSide and no more than the pixel budget in all,
  // so a size taken from outside data can never ask for an absurd allocation. The budget is
  // kMaxPixels: 8192 x 8192, 192 MB at 24 bits, room for a 64-megapixel photo, the largest
  // screen and an animation strip of some 200 frames of 640 x 480. Flags, glyphs, cursors and
  // the splash are far below it.
  static constexpr int kMaxSide = 32768;
  static constexpr int64_t kMaxPixels = int64_t(1) << 26;

  Bitmap24() = default;
  // A bitmap of the size, filled with the colour. A size outside the budget gives an empty one.
  Bitmap24(int width, int height, Colour fill = kWhite);
  Bitmap24(const Bitmap24& other);
  Bitmap24& operator=(const Bitmap24& other);
  // The bitmap moved from is left empty.
  Bitmap24(Bitmap24&& other) noexcept;
  Bitmap24& operator=(Bitmap24&& other) noexcept;

  static bool SizeAllowed(int width, int height);
  // A smaller budget for the whole process (at most kMaxPixels): the fuzz targets take one so
  // that a header claiming a large picture costs them little.
  static void SetPixelBudget(int64_t pixels);
  static int64_t PixelBudget();
  static size_t StrideFor(int width) { return (size_t(width) * 3 + 3) & ~size_t(3); }

  int Width() const { return width_; }
  int Height() const { return height_; }
  Rect Bounds() const { return {0, 0, width_, height_}; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  size_t Stride() const { return stride_; }

  // Changes the size keeping the overlapping top-left pixels; new area is white. A negative
  // size counts as 0. False (and the bitmap unchanged) when the size is outside the budget or
  // memory runs out.
  bool SetSize(int width, int height);
  // Changes the size as SetSize does but keeps and clears nothing: every byte, the rows'
  // padding too, holds whatever it held. For a writer that puts each byte itself (the GIF
  // reader's strip), where clearing first would write a large picture twice.
  bool SetSizeForOverwrite(int width, int height);
  // Changes the height keeping the rows there are; rows added are not cleared, their padding
  // neither. For a reader that takes memory as its rows arrive (the PNG reader): the storage
  // grows in place where it can, a large block by remapping its pages, not by copying them,
  // so that growing takes no second picture. False (and the bitmap unchanged) as SetSize.
  bool SetHeightForOverwrite(int height);

  // Row y counted from the top: Width() pixels of blue, green, red.
  uint8_t* ScanLine(int y) { return data_.get() + size_t(y) * stride_; }
  const uint8_t* ScanLine(int y) const { return data_.get() + size_t(y) * stride_; }

  // kNoColour outside the bitmap; SetPixel outside does nothing.
  Colour Pixel(int x, int y) const;
  void SetPixel(int x, int y, Colour c);
  void Fill(Colour c);

  // All rows, Stride() bytes each, top row first.
  std::span<const uint8_t> Bytes() const { return {data_.get(), stride_ * size_t(height_)}; }

  // Same size and same pixels (padding bytes are not compared).
  bool SamePixels(const Bitmap24& other) const;

 private:
  int width_ = 0;
  int height_ = 0;
  size_t stride_ = 0;
  // Stride() x Height() bytes, held apart from a vector, which would clear them all, and
  // taken from malloc, so that SetHeightForOverwrite can have them grown by realloc.
  struct Free {
    void operator()(uint8_t* bytes) const noexcept;
  };
  std::unique_ptr<uint8_t[], Free> data_;
};

// The BMP file this program writes, byte for byte (picture containers embed it, so it never
// changes): a 14-byte file header "BM", file size 54 + image size, two reserved words 0,
// pixel offset 54; a 40-byte information header: width, height positive (rows bottom-up),
// 1 plane, 24 bits, no compression, image size = padded row bytes x height, 0 pixels per
// metre both ways, 0 colours used, 0 important; then the rows, bottom row first.
std::string EncodeBmp(const Bitmap24& bitmap);

// Reads an uncompressed BMP of 1, 4, 8, 16, 24 or 32 bits (also 16 and 32 bits with bit
// fields, top-down rows, and the old 12-byte header), or a run-length coded one of 8 or 4 bits,
// into 24 bits. Every field that decides the reading is checked against the data and the
// pixel budget, and run-length codes are walked whole, before the picture is allocated; false
// with an error text and `out` untouched on any fault. Pixels the codes pass over take the
// palette's first colour.
bool DecodeBmp(std::string_view data, Bitmap24& out, std::string* error = nullptr);

// What a BMP's headers declare (size, depth), checked as DecodeBmp checks those fields; the
// palette and the pixels are not looked at.
struct BmpInfo {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
};
bool ReadBmpInfo(std::string_view data, BmpInfo& info, std::string* error = nullptr);

// PNG for snapshots and debugging: 8-bit RGB, no interlace.
std::string EncodePng(const Bitmap24& bitmap);
bool WritePng(const Bitmap24& bitmap, const std::string& path);
// Reads a PNG of any colour type, interlaced or not, into 24 bits, transparency blended onto
// white. The size is checked against the pixel budget before any pixel is read, and memory is
// taken as the rows arrive, so a header that claims more than the data holds costs nothing;
// false and `out` untouched on any fault.
bool DecodePng(std::string_view data, Bitmap24& out);
// Reads a PNG as DecodePng does but with its alpha apart: one byte a pixel, rows from the
// top, 255 opaque. False with an error text and both outputs untouched on any fault:
// "Data corrupt" for data the library refuses, "PNG size out of range" for a size past the
// pixel budget, "Out of memory".
bool DecodePngWithAlpha(std::string_view data, Bitmap24& out, std::vector<uint8_t>& alpha,
                        std::string* error = nullptr);

}  // namespace platform
