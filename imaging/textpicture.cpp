// The TEP picture class.
#include "imaging/textpicture.h"

#include "imaging/tep.h"
#include "platform/nothrow.h"

// The answer is true whatever LoadFromData makes of the text, and the number of characters it used
// is dropped. False is only the fallback handed to NoThrow.
bool TTextPicture::LoadFromText(std::string_view text) {
  // A text without a picture is no failure here: the picture simply stays.
  return platform::NoThrow(
      [&] {
        size_t used = 0;
        LoadFromData(text, used);
        return true;
      },
      false);
}

std::unique_ptr<platform::Bitmap24> TTextPicture::ToBitmap(std::string_view text) {
  return platform::NoThrow(
      [&] {
        // The picture is cleared first because LoadFromText leaves it as it stands when the text
        // holds no picture, so such a text gives an empty bitmap rather than the previous one.
        Image() = platform::Bitmap24();
        LoadFromText(text);
        return std::make_unique<platform::Bitmap24>(Image());
      },
      std::unique_ptr<platform::Bitmap24>());
}

bool TTextPicture::Decode(std::string_view data, platform::Bitmap24& picture, size_t& used,
                          std::string& error, const imaging::PercentReport& report) {
  // used receives the offset just past the closing "#".
  return tep::Decode(data, picture, error, &used, report);
}

bool TTextPicture::Encode(std::string& data, std::string& error, const imaging::PercentReport& report) const {
  // The depth defaults to 6 and the line style to 0.
  return tep::Encode(Image(), bits_, style_, data, error, report);
}

void TTextPicture::AssignSettings(const TCodecPicture& source) {
  const auto& same = static_cast<const TTextPicture&>(source);
  style_ = same.style_;
  bits_ = same.bits_;
}

std::unique_ptr<platform::Bitmap24> BitmapFromTextPicture(std::string_view text) {
  TTextPicture picture;
  return picture.ToBitmap(text);
}
