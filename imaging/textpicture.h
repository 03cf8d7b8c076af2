// TTextPicture: a TEP text as a picture class, written at a chosen depth and line style.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include "imaging/codecpicture.h"

class TTextPicture : public TCodecPicture {
 public:
  uint8_t Style() const { return style_; }
  void SetStyle(int style) { style_ = static_cast<uint8_t>(std::clamp(style, 0, 2)); }
  uint8_t BitsPerPixel() const { return bits_; }
  void SetBitsPerPixel(int bits) { bits_ = static_cast<uint8_t>(std::clamp(bits, 1, 6)); }

  // Loads the picture from a text; the picture stays as it was when the text holds none.
  bool LoadFromText(std::string_view text);
  // A new bitmap holding the picture of a text (empty when the text holds none).
  std::unique_ptr<platform::Bitmap24> ToBitmap(std::string_view text);

 protected:
  bool Decode(std::string_view data, platform::Bitmap24& picture, size_t& used, std::string& error,
              const imaging::PercentReport& report) override;
  bool Encode(std::string& data, std::string& error, const imaging::PercentReport& report) const override;
  void AssignSettings(const TCodecPicture& source) override;

 private:
  uint8_t style_ = 0;
  uint8_t bits_ = 6;
};

// The picture of a TEP text as a new bitmap; empty when the text holds none.
std::unique_ptr<platform::Bitmap24> BitmapFromTextPicture(std::string_view text);
