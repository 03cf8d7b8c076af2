// The OMI container.
#include "imaging/omi.h"

#include <new>

#include "foundation/io.h"
#include "imaging/jpegcodec.h"

namespace {

// Eight bytes including the trailing NUL; EncodeOmi writes all eight.
constexpr std::string_view kSignature{"OMIV1.0\0", 8};

}  // namespace

// The BMP is compressed first and its size n is the bar. JPEG quality then climbs from 20 in steps
// of 10, stopping at 90, once the JPEG is more than 12,000 bytes above its quality-20 size, or
// once either the quality-20 or the current JPEG reaches n. With n = 50,000 and sizes 30,000,
// 38,000 and 43,000, the search stops at quality 40. The smaller result wins, and a tie goes to
// JPG.
bool ChooseOmiEncoding(const platform::Bitmap24& picture, std::string& encoding,
                       std::string& data, std::string& error, const JpegEncoder& encoder) {
  std::string bmp = platform::EncodeBmp(picture);
  if (!CompressChunk(bmp, error, false)) return false;
  const size_t n = bmp.size();
  std::string jpeg;
  size_t first = 0;
  for (int q = 20;; q = std::min(q + 10, 90)) {
    if (!encoder(picture, q, jpeg, error)) {
      if (error.empty()) error = "Out of memory";
      return false;
    }
    if (q == 20) first = jpeg.size();
    if ((q > 20 && jpeg.size() > first + 12000) || q >= 90 || first >= n || jpeg.size() >= n)
      break;
  }
  if (n < jpeg.size()) {
    encoding = "BMP";
    data = std::move(bmp);
  } else {
    encoding = "JPG";
    data = std::move(jpeg);
  }
  error.clear();
  return true;
}

bool EncodeOmi(const platform::Bitmap24& picture, const OmiTexts& texts, std::string& data,
               std::string& error, const JpegEncoder& encoder) {
  data.clear();
  error = "Unexpected error";
  if (picture.Empty()) return false;
  error = "Out of memory";
  try {
    std::string encoding, body;
    // The chunks follow the signature in a fixed order: three texts, the encoding name, then the
    // body.
    if (!ChooseOmiEncoding(picture, encoding, body, error, encoder)) return false;
    std::string out(kSignature);
    if (!tio::AppendChunk(out, texts.text1) || !tio::AppendChunk(out, texts.text2) ||
        !tio::AppendChunk(out, texts.text3) || !tio::AppendChunk(out, encoding) ||
        !tio::AppendChunk(out, body)) {
      error = "Out of memory";
      return false;
    }
    // data receives the result only once every chunk has been appended.
    data = std::move(out);
  } catch (const std::bad_alloc&) {
    error = "Out of memory";
    return false;
  }
  error.clear();
  return true;
}

// The chunks are read in the order EncodeOmi writes them. The outputs are assigned only after the
// body decodes, so any failure leaves picture, texts and encoding untouched.
bool DecodeOmi(std::string_view data, platform::Bitmap24& picture, OmiTexts& texts,
               std::string& encoding, std::string& error) {
  error = "Out of memory";
  try {
    size_t nul = data.find('\0');
    if (nul == std::string_view::npos || data.substr(0, nul) != "OMIV1.0") {
      error = "Unknown format";
      return false;
    }
    int32_t at = static_cast<int32_t>(nul) + 2;
    OmiTexts read;
    std::string kind, body;
    if (!tio::ReadChunk(at, data, read.text1) || !tio::ReadChunk(at, data, read.text2) ||
        !tio::ReadChunk(at, data, read.text3) || !tio::ReadChunk(at, data, kind) ||
        !tio::ReadChunk(at, data, body)) {
      error = "Data corrupt";
      return false;
    }
    platform::Bitmap24 decoded;
    if (kind == "BMP") {
      // A BMP body is stored compressed and must be uncompressed before the BMP reader sees it.
      if (!UncompressChunk(body, error, false)) return false;
      if (!platform::DecodeBmp(body, decoded, &error)) return false;
    } else if (kind == "JPG") {
      if (!DecodeJpegBytes(body, decoded, error)) return false;
    } else {
      error = "Unknown format";
      return false;
    }
    picture = std::move(decoded);
    texts = std::move(read);
    encoding = std::move(kind);
  } catch (const std::bad_alloc&) {
    error = "Out of memory";
    return false;
  }
  error.clear();
  return true;
}
