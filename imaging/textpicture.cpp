// The TEP picture class.
#include "imaging/textpicture.h"

#include "imaging/tep.h"

bool TTextPicture::LoadFromText(std::string_view text) {
  try {
    size_t used = 0;
    std::string error;
    platform::Bitmap24 decoded;
    if (Decode(text, decoded, used, error)) Image() = std::move(decoded);
    return true;
  } catch (...) {
    return false;
  }
}

std::unique_ptr<platform::Bitmap24> TTextPicture::ToBitmap(std::string_view text) {
  try {
    Image() = platform::Bitmap24();
    LoadFromText(text);
    return std::make_unique<platform::Bitmap24>(Image());
  } catch (...) {
    return nullptr;
  }
}

bool TTextPicture::Decode(std::string_view data, platform::Bitmap24& picture, size_t& used,
                          std::string& error) {
  return tep::Decode(data, picture, error, &used);
}

bool TTextPicture::Encode(std::string& data, std::string& error) const {
  return tep::Encode(Image(), bits_, style_, data, error);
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
