// Creating and sizing the 24-bit bitmaps every routine works on.
#include <algorithm>
#include <new>

#include "imaging/ccs.h"
#include "imaging/guard.h"

// Sizes below 1 are raised to 1, so a zero or negative request still yields a 1x1 bitmap. A failed
// SetSize or allocation gives nullptr rather than a half-made bitmap.
std::unique_ptr<TBitmap> tccs::NewBitmap(int width, int height) {
  try {
    auto bitmap = std::make_unique<TBitmap>();
    if (!bitmap->SetSize(std::max(width, 1), std::max(height, 1))) return nullptr;
    return bitmap;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Same rules as NewBitmap, for the enhanced type.
std::unique_ptr<tbitmapenhanced> tccs::NewEnhancedBitmap(int width, int height) {
  try {
    auto bitmap = std::make_unique<tbitmapenhanced>();
    if (!bitmap->SetSize(std::max(width, 1), std::max(height, 1))) return nullptr;
    return bitmap;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool tccs::SetBitmapSize(platform::Bitmap24* bitmap, int width, int height) {
  // A null bitmap fails. Sizes below 1 become 1, as in NewBitmap.
  return bitmap && imaging::Guarded(nullptr, [&] { return bitmap->SetSize(std::max(width, 1), std::max(height, 1)); });
}

// Only checks for null; nothing is converted.
bool tccs::Force24Bit(platform::Bitmap24* bitmap) { return bitmap != nullptr; }

bool tccs::IsUsable24(platform::Bitmap24* bitmap) {
  // Routines that walk scan lines call this first, so they never index a bitmap with no rows or
  // columns.
  return Force24Bit(bitmap) && bitmap->Width() > 0 && bitmap->Height() > 0;
}
