// TByteImage: a pixel cursor over a 24-bit bitmap for the codecs that fill or walk a picture
// pixel by pixel. The bitmap's current size bounds every access, so a bitmap resized while
// attached is never read or written outside its rows.
#pragma once

#include <cstdint>

#include "imaging/bytestream.h"
#include "imaging/pixel.h"
#include "platform/bitmap24.h"

class TByteImage {
 public:
  TByteImage() = default;

  // Takes a bitmap (not owned) or none, cursor at 0,0; the same bitmap again changes nothing.
  void Attach(platform::Bitmap24* bitmap);
  // x clamped to -1..last column, y to 0..last row.
  void SetCursor(int x, int y);
  int CursorX() const { return x_; }
  int CursorY() const { return y_; }

  // Stores the pixel at the cursor and moves it on, row by row; false once the cursor has
  // left the picture.
  bool PutNextPixel(const TPixel& pixel);
  // A zero pixel outside; SetPixel outside does nothing.
  TPixel GetPixel(int x, int y);
  void SetPixel(int x, int y, const TPixel& pixel);
  // Row y's pixels, nullptr outside the picture.
  uint8_t* Row(int y);

  // The byte's 8 bits as 0/1 values, highest first.
  static void ExpandBits(uint8_t value, TByteBuffer& buffer);

 private:
  bool Inside(int x, int y) const {
    return bitmap_ && x >= 0 && y >= 0 && x < bitmap_->Width() && y < bitmap_->Height();
  }

  platform::Bitmap24* bitmap_ = nullptr;
  int x_ = 0;
  int y_ = 0;
  int lastColumn_ = 0;
  int lastRow_ = 0;
  int width_ = 0;
  int height_ = 0;
};
