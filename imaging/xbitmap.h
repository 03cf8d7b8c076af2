// TXBitmap: an XBM text as a picture class.
#pragma once

#include "imaging/codecpicture.h"

class TXBitmap : public TCodecPicture {
 protected:
  bool Decode(std::string_view data, platform::Bitmap24& picture, size_t& used, std::string& error,
              const imaging::PercentReport& report) override;
  bool Encode(std::string& data, std::string& error, const imaging::PercentReport& report) const override;
};
