// TColorIcon: one square picture written as a single-image icon file at 1, 4, 8 or 24 bits
// per pixel (the fewest its colours allow) with an AND mask of the key-coloured pixels.
// The class only writes; icon files are read by DecodeIcoFile (icofile.h).
//
//   TColorIcon icon;
//   icon.LoadBitmap(picture);      // sized 16..96 from the picture, stretched over it
//   icon.SetTransparent(true);     // the pixel at the key point (0,0) is the key colour
//   icon.SaveToStream(stream);
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "imaging/graphic.h"
#include "platform/bitmap24.h"

class TColorIcon : public TGraphic {
 public:
  TColorIcon();

  // n clamped to 1..127 and rounded up to 16, 32, 48, 64, 72 or 96; a new size rebuilds the
  // picture, keeping its top-left part.
  void SetIconSize(int n);
  int IconSize() const { return iconSize_; }
  // A bitmap of at least 1 x 1 sets the size from max(width, 16) and height, whichever is
  // larger, and is stretched over the whole picture.
  void LoadBitmap(const platform::Bitmap24& bitmap);
  // The bitmap copied 1:1 at 0,0 into the square picture, or white without one.
  void SetPicture(const platform::Bitmap24* bitmap);
  const platform::Bitmap24& Picture() const { return picture_; }

  void SetTransparent(bool on);
  bool Transparent() const { return transparent_; }
  void SetKeyPoint(platform::Point p);
  platform::Colour KeyColour() const { return keyColour_; }
  int BitsPerPixel() const { return bits_; }

  void BeginUpdate() { ++lock_; }
  void EndUpdate();

  std::function<void(TColorIcon&)> OnChange;
  // The last writing error, as the stream writer cannot return one.
  const std::string& LastError() const { return lastError_; }

  int Width() const override { return iconSize_; }
  int Height() const override { return iconSize_; }
  bool SetSize(int width, int height) override;
  void Draw(platform::Canvas& canvas, const platform::Rect& rect) const override;
  // Icons are only written here.
  bool LoadFromStream(platform::TStream&) override { return false; }
  bool SaveToStream(platform::TStream& stream) const override;
  bool Assign(const TGraphic& source) override;

  // The icon file, as SaveToStream writes it.
  std::string FileBytes() const;

 private:
  void Update();

  bool transparent_ = false;
  int lock_ = 0;
  platform::Colour keyColour_ = platform::kNoColour;
  int bits_ = 1;
  int iconSize_ = 32;
  platform::Point keyPoint_;
  platform::Bitmap24 picture_;
  mutable std::string lastError_;
};
