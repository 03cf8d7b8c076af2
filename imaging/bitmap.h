// TBitmap: the class library's bitmap picture kind, a graphic over a platform Bitmap24. Its
// stream form is the BMP file; assigning another graphic draws that graphic onto white.
#pragma once

#include "imaging/graphic.h"
#include "platform/bitmap24.h"

class TBitmap : public TGraphic {
 public:
  TBitmap() = default;
  // An empty bitmap for a size outside the pixel budget.
  TBitmap(int width, int height);

  platform::Bitmap24& Image() { return image_; }
  const platform::Bitmap24& Image() const { return image_; }

  int Width() const override { return image_.Width(); }
  int Height() const override { return image_.Height(); }
  bool SetSize(int width, int height) override { return image_.SetSize(width, height); }
  void Draw(platform::Canvas& canvas, const platform::Rect& rect) const override;
  // The rest of the stream is the BMP file.
  bool LoadFromStream(platform::TStream& stream) override;
  bool SaveToStream(platform::TStream& stream) const override;
  bool Assign(const TGraphic& source) override;

 private:
  platform::Bitmap24 image_;
};
