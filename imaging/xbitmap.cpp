// The XBM picture class.
#include "imaging/xbitmap.h"

#include "imaging/xbm.h"

bool TXBitmap::Decode(std::string_view data, platform::Bitmap24& picture, size_t& used, std::string& error,
                      const imaging::PercentReport& report) {
  // Forwards to the XBM reader, which sets used to the offset where its reading stopped, so the
  // caller can tell what in data follows this picture.
  return xbm::Decode(data, picture, error, &used, report);
}

bool TXBitmap::Encode(std::string& data, std::string& error, const imaging::PercentReport& report) const {
  error = "Unexpected error";
  return xbm::Encode(Image(), data, report);
}
