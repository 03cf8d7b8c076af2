// tbitmapenhanced: the bitmap every picture load and save works on, with its animation
// information and the transparency a load starts from. It draws, streams and assigns exactly
// as a plain bitmap does: Info travels only where a routine copies it.
#pragma once

#include <cstdint>

#include "imaging/animationinfo.h"
#include "imaging/bitmap.h"

class tbitmapenhanced : public TBitmap {
 public:
  using TBitmap::TBitmap;

  tanimationinformation Info;
  uint8_t DefaultTransparent = 0;  // Info.Transparent when a load begins
};
