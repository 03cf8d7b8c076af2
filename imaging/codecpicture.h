// TCodecPicture: the frame the picture classes of the text codecs share (TTextPicture,
// TXBitmap, TPortablePixelmap): a private 24-bit picture, drawing stretched, assigning from
// any graphic by drawing it onto white, and loads and saves that report Starting ("Loading",
// "Saving") first, Running as the codec goes (throttled by the graphic) and Ending last. A
// subclass supplies only the reading and writing of its bytes. A failed load keeps the picture as it was; failure texts go nowhere, so a caller
// learns of a failure only from the picture (and the false result).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "imaging/graphic.h"
#include "imaging/progress.h"
#include "platform/bitmap24.h"

class TCodecPicture : public TGraphic {
 public:
  platform::Bitmap24& Image() { return image_; }
  const platform::Bitmap24& Image() const { return image_; }

  int Width() const override { return image_.Width(); }
  int Height() const override { return image_.Height(); }
  bool SetSize(int width, int height) override { return image_.SetSize(width, height); }
  void Draw(platform::Canvas& canvas, const platform::Rect& rect) const override;
  // Reads the picture at the stream's position and leaves the position just after its data.
  bool LoadFromStream(platform::TStream& stream) override;
  bool SaveToStream(platform::TStream& stream) const override;
  bool Assign(const TGraphic& source) override;

 protected:
  // Decode gives the picture and how many bytes of data it used; Encode the bytes. Both pass
  // their running share to report.
  virtual bool Decode(std::string_view data, platform::Bitmap24& picture, size_t& used,
                      std::string& error, const imaging::PercentReport& report) = 0;
  virtual bool Encode(std::string& data, std::string& error, const imaging::PercentReport& report) const = 0;
  // The load behind LoadFromStream, with its reports; used receives the bytes the picture took
  // (all of data when it failed). May raise, as the stream entries may not.
  bool LoadFromData(std::string_view data, size_t& used);
  // The settings a picture of the same class takes along when assigned.
  virtual void AssignSettings(const TCodecPicture& /*source*/) {}

 private:
  platform::Bitmap24 image_;
};
