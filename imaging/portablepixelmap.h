// TPortablePixelmap: a Netpbm picture (P1 to P6) as a picture class. PnmFormat is 0 until set
// or read; a picture whose format was never set is written as P6.
#pragma once

#include <algorithm>

#include "imaging/codecpicture.h"

class TPortablePixelmap : public TCodecPicture {
 public:
  int PnmFormat() const { return format_; }
  void SetPnmFormat(int format) { format_ = std::clamp(format, 1, 6); }

 protected:
  bool Decode(std::string_view data, platform::Bitmap24& picture, size_t& used, std::string& error,
              const imaging::PercentReport& report) override;
  bool Encode(std::string& data, std::string& error, const imaging::PercentReport& report) const override;
  void AssignSettings(const TCodecPicture& source) override {
    format_ = static_cast<const TPortablePixelmap&>(source).format_;
  }

 private:
  int format_ = 0;
};
