// tccs: the image-services object, one per process (GetCcs). It holds the picture format
// registry and the drawing helpers the toolkit, the splash window and the codecs share. Its
// routines are grouped by theme, each theme's bodies in their own file: animation records
// (animationinfo.cpp), colours and bitmaps (ccs_colours.cpp, ccs_bitmaps.cpp), drawing
// (ccs_drawing.cpp), window shapes and the screen (ccs_shapes.cpp).
//
// Bitmaps are platform::Bitmap24, always 24 bits per pixel (blue, green, red per pixel); a
// routine given a null bitmap fails. Colours are 0x00BBGGRR, kNoColour meaning none.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/rootobject.h"
#include "imaging/animationinfo.h"
#include "imaging/bitmapenhanced.h"
#include "platform/bitmap24.h"
#include "platform/region.h"

class tccs : public trootobject {
 public:
  void Create() override;
  ~tccs() override;

  // ---- Animation information --------------------------------------------------------------
  static void ResetAnimationInfo(tanimationinformation& info);
  // Resets the record, then reads an "ANM:" header at the start of the data; true when the
  // start and a terminator ("#" or NUL) were found.
  static bool ReadAnmHeader(std::string_view data, tanimationinformation& info);
  // Appends "ANM:c<cells>,d<delay>,t<0|1>,f<0|1>,m<0|1>#" to the growing buffer and cuts it to
  // its used length.
  static bool WriteAnmHeader(int32_t& used, std::string& buffer, const tanimationinformation& info);

  // ---- Bitmaps ------------------------------------------------------------------------------
  // Width and height each at least 1; nothing when the size is outside the pixel budget.
  static std::unique_ptr<TBitmap> NewBitmap(int width, int height);
  static std::unique_ptr<tbitmapenhanced> NewEnhancedBitmap(int width, int height);
  // Width and height each at least 1, keeping the overlapping pixels; false for no bitmap or
  // a size outside the budget.
  static bool SetBitmapSize(platform::Bitmap24* bitmap, int width, int height);
  // Our bitmaps are always 24 bits: false only for no bitmap.
  static bool Force24Bit(platform::Bitmap24* bitmap);
  static bool IsUsable24(platform::Bitmap24* bitmap);

  // ---- Window shapes ------------------------------------------------------------------------
  // Set at creation: round-rectangle regions come out narrower or shorter than rectangle
  // regions on the same coordinates.
  bool WidenRoundRegions = false;
  bool HeightenRoundRegions = false;
  void MeasureRegionQuirk();
};

inline ServiceSlot<tccs> CcsSlot;
inline tccs* GetCcs() { return GetSingleton(CcsSlot); }
