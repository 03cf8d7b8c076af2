// JPEG-based routines of the image services and their format table entries.
#include "imaging/jpegformats.h"

#include <algorithm>

#include "imaging/bitmapenhanced.h"
#include "imaging/formats.h"
#include "imaging/guard.h"
#include "imaging/jpegcodec.h"
#include "imaging/jpegsearch.h"
#include "imaging/jpgt.h"

bool EncodeJpeg(const platform::Bitmap24* bitmap, int quality, std::string& data,
                std::string& error) {
  // The error is preset so that a null bitmap fails with it; the encoder replaces it with its own
  // text.
  data.clear();
  error = imaging::kUnexpectedError;
  if (!bitmap) return false;
  return imaging::Guarded(&error, [&] { return EncodeJpegBytes(*bitmap, quality, data, error); });
}

bool WriteJpeg(const TBitmap* picture, std::string& data, std::string& error) {
  data.clear();
  error = imaging::kUnexpectedError;
  if (!picture) return false;
  // A quality is not given here: WriteJpegSearch steps it down until the file is small enough.
  return imaging::Guarded(&error, [&] { return WriteJpegSearch(picture->Image(), data, error); });
}

bool WriteJpgt(const TBitmap* picture, std::string& data, std::string& error) {
  data.clear();
  error = imaging::kUnexpectedError;
  if (!picture) return false;
  const auto* enhanced = dynamic_cast<const tbitmapenhanced*>(picture);
  // Only a tbitmapenhanced carries a cell count, and it is raised to at least 1. Any other bitmap
  // is written as one cell.
  int cells = enhanced ? std::max(enhanced->Info.CellCount, 1) : 1;
  return imaging::Guarded(&error, [&] { return EncodeJpgt(picture->Image(), cells, data, error); });
}

bool ReadJpgt(TBitmap* picture, std::string_view data, std::string& error) {
  error = imaging::kUnexpectedError;
  if (!picture) return false;
  return imaging::Guarded(&error, [&] {
    int cells = 1;
    // On success an enhanced bitmap gets the cell layout. A picture 100 wide with 3 cells has
    // cells 33 wide. It is also marked transparent, as the keyed pixels were restored from the
    // mask.
    if (!DecodeJpgt(data, picture->Image(), cells, error)) return false;
    if (auto* enhanced = dynamic_cast<tbitmapenhanced*>(picture)) {
      enhanced->Info.CellCount = cells;
      enhanced->Info.CellWidth = std::max(picture->Width() / cells, 1);
      enhanced->Info.CellHeight = picture->Height();
      enhanced->Info.Transparent = 1;
    }
    return true;
  });
}

namespace {

// A JPEG the decoder refuses fails with the decoder's text: "Data corrupt", "JPEG size out of
// range" for a picture past the pixel budget, "Out of memory" only for memory that runs out.
bool ReadJpegPicture(std::string& data, tbitmapenhanced& picture, std::string& error) {
  return imaging::Guarded(&error, [&] {
    // The picture is decoded into a local bitmap, so `picture` is left as it was when decoding
    // fails; it is moved in only on success.
    platform::Bitmap24 decoded;
    if (!DecodeJpegBytes(data, decoded, error)) return false;
    picture.Image() = std::move(decoded);
    error.clear();
    return true;
  });
}

// JPG writes through the size search; JIF writes at the default quality. Both read through
// ReadJpegPicture.
const imaging::PictureCodecRegistration kJpg{
    "JPG", ReadJpegPicture,
    [](tbitmapenhanced& picture, std::string& data, std::string& error) {
      return WriteJpeg(&picture, data, error);
    }};

const imaging::PictureCodecRegistration kJif{
    "JIF", ReadJpegPicture,
    [](tbitmapenhanced& picture, std::string& data, std::string& error) {
      return EncodeJpeg(&picture.Image(), kJpegDefaultQuality, data, error);
    }};

const imaging::PictureCodecRegistration kJpgt{
    "JPGT",
    [](std::string& data, tbitmapenhanced& picture, std::string& error) {
      return ReadJpgt(&picture, data, error);
    },
    [](tbitmapenhanced& picture, std::string& data, std::string& error) {
      return WriteJpgt(&picture, data, error);
    }};

}  // namespace
