// The XBM picture class.
#include "imaging/xbitmap.h"

#include "imaging/xbm.h"

bool TXBitmap::Decode(std::string_view data, platform::Bitmap24& picture, size_t& used, std::string& error) {
  return xbm::Decode(data, picture, error, &used);
}

bool TXBitmap::Encode(std::string& data, std::string& error) const {
  error = "Unexpected error";
  return xbm::Encode(Image(), data);
}
