// The Netpbm picture class.
#include "imaging/portablepixelmap.h"

#include "imaging/netpbm.h"

bool TPortablePixelmap::Decode(std::string_view data, platform::Bitmap24& picture, size_t& used,
                               std::string& error, const imaging::PercentReport& report) {
  int format = 0;
  // used receives how much of data the picture took; format receives the P number read.
  if (!netpbm::Decode(data, picture, format, error, &used, report)) return false;
  // format_ changes only after a successful decode.
  format_ = format;
  return true;
}

bool TPortablePixelmap::Encode(std::string& data, std::string& error,
                               const imaging::PercentReport& report) const {
  // The stored format is passed as it stands, 0 included.
  return netpbm::Encode(Image(), format_, data, error, report);
}
