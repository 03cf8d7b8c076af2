// The JPEG size search.
#include "imaging/jpegsearch.h"

#include "imaging/jpegcodec.h"

JpegEncoder RealJpegEncoder() { return EncodeJpegBytes; }

int64_t JpegSizeTarget(int width, int height) {
  return (int64_t(width) * height * 2 + 5) / 10;
}

bool WriteJpegSearch(const platform::Bitmap24& picture, std::string& data, std::string& error,
                     const JpegEncoder& encoder, int* quality) {
  data.clear();
  error = "Unexpected error";
  if (picture.Empty()) return false;
  // Within 500 bytes of the target or below it: both sides of the test read "at most T + 500".
  const int64_t limit = JpegSizeTarget(picture.Width(), picture.Height()) + 500;
  for (int q = 50; q >= 10; q -= 10) {
    if (!encoder(picture, q, data, error)) {
      data.clear();
      if (error.empty()) error = "Out of memory";
      return false;
    }
    if (int64_t(data.size()) <= limit || q == 10) {
      if (quality) *quality = q;
      error.clear();
      return true;
    }
  }
  return false;
}
