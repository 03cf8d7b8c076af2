// The pixel cursor.
#include "imaging/byteimage.h"

#include <algorithm>
#include <cstring>

void TByteImage::Attach(platform::Bitmap24* bitmap) {
  // Only the same non-null bitmap is ignored, so attaching it again keeps the cursor where it
  // stands.
  if (bitmap == bitmap_ && bitmap) return;
  bitmap_ = bitmap;
  width_ = bitmap ? std::max(bitmap->Width(), 0) : 0;
  height_ = bitmap ? std::max(bitmap->Height(), 0) : 0;
  // With an empty bitmap these stay 0, so SetCursor clamps into 0..0 rather than an inverted
  // range.
  lastColumn_ = std::max(width_ - 1, 0);
  lastRow_ = std::max(height_ - 1, 0);
  x_ = 0;
  y_ = 0;
}

void TByteImage::SetCursor(int x, int y) {
  x_ = std::clamp(x, -1, lastColumn_);
  y_ = std::clamp(y, 0, lastRow_);
}

uint8_t* TByteImage::Row(int y) { return Inside(0, y) ? bitmap_->ScanLine(y) : nullptr; }

bool TByteImage::PutNextPixel(const TPixel& pixel) {
  // The cursor must lie inside both the bitmap's current size and the size taken at Attach.
  if (!Inside(x_, y_) || x_ >= width_ || y_ >= height_) return false;
  std::memcpy(Row(y_) + size_t(x_) * 3, &pixel, 3);
  // With width 4, x moves 3 → 4 > 3, so it returns to 0 on the next row; past the last row every
  // call fails.
  if (++x_ > lastColumn_) {
    x_ = 0;
    ++y_;
  }
  return true;
}

TPixel TByteImage::GetPixel(int x, int y) {
  TPixel p;
  if (Inside(x, y)) std::memcpy(&p, Row(y) + size_t(x) * 3, 3);
  return p;
}

void TByteImage::SetPixel(int x, int y, const TPixel& pixel) {
  if (Inside(x, y)) std::memcpy(Row(y) + size_t(x) * 3, &pixel, 3);
}

void TByteImage::ExpandBits(uint8_t value, TByteBuffer& buffer) {
  for (int bit = 7; bit >= 0; --bit) buffer.Append(static_cast<uint8_t>((value >> bit) & 1));
}
