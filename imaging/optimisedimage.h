// TOptimisedImage: the picture class of the OMI container. It holds one picture and three
// texts; saving picks the smaller of a packed BMP and a JPEG, loading takes the rest of the
// stream as one container. A load that fails leaves a 300 x 300 white picture and no texts,
// and is no failure to the caller (as with the other codec classes).
#pragma once

#include <string>

#include "imaging/bitmap.h"

class TOptimisedImage : public TGraphic {
 public:
  TOptimisedImage();

  std::string Encoding;  // "BMP" or "JPG" as read
  std::string Text1, Text2, Text3;
  const std::string& LastError() const { return lastError_; }

  const platform::Bitmap24& Image() const { return picture_.Image(); }

  int Width() const override { return picture_.Width(); }
  int Height() const override { return picture_.Height(); }
  bool SetSize(int width, int height) override { return picture_.SetSize(width, height); }
  void Draw(platform::Canvas& canvas, const platform::Rect& rect) const override;
  bool LoadFromStream(platform::TStream& stream) override;
  bool SaveToStream(platform::TStream& stream) const override;
  bool Assign(const TGraphic& source) override;

 private:
  void Reset();

  TBitmap picture_;
  mutable std::string lastError_;
};
