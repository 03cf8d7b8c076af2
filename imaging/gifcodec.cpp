// GIF through the format table.
#include "imaging/gifcodec.h"

#include "imaging/bitmapenhanced.h"
#include "imaging/formats.h"
#include "imaging/gifreader.h"
#include "imaging/gifwriter.h"
#include "imaging/guard.h"

bool ReadGif(TBitmap* picture, std::string_view data, std::string& error) {
  // Preset so that the null-picture return just below reports the unexpected-error text; DecodeGif
  // replaces it with its own outcome.
  error = imaging::kUnexpectedError;
  if (!picture) return false;
  return imaging::Guarded(&error, [&] {
    GifStripInfo strip;
    if (!DecodeGif(data, picture->Image(), strip, error)) return false;
    // Only a tbitmapenhanced carries the animation record; a plain TBitmap receives the decoded
    // strip alone.
    if (auto* enhanced = dynamic_cast<tbitmapenhanced*>(picture)) {
      enhanced->Info.Delay = strip.delayMs;
      enhanced->Info.CellCount = strip.cellCount;
      enhanced->Info.CellWidth = strip.cellWidth;
      enhanced->Info.CellHeight = strip.cellHeight;
      enhanced->Info.Transparent = strip.transparent ? 1 : 0;
    }
    return true;
  });
}

bool WriteGif(TBitmap* picture, std::string& data, std::string& error) {
  // Cleared first, so a null picture fails with empty data.
  data.clear();
  error = imaging::kUnexpectedError;
  if (!picture) return false;
  return imaging::Guarded(&error, [&] {
    // Defaults used for a plain TBitmap: a single opaque cell with no delay.
    int cells = 1, delay = 0;
    bool transparent = false;
    if (auto* enhanced = dynamic_cast<tbitmapenhanced*>(picture)) {
      cells = enhanced->Info.CellCount;
      delay = enhanced->Info.Delay;
      transparent = enhanced->Info.Transparent != 0;
    }
    return EncodeGif(picture->Image(), cells, delay, transparent, data, error);
  });
}

namespace {

// Constructed during static initialisation, it installs these adapters for the table's "GIF"
// entry; the reader passes the data on as a string_view, so the table's data is left unchanged.
const imaging::PictureCodecRegistration kGif{
    "GIF",
    [](std::string& data, tbitmapenhanced& picture, std::string& error) {
      return ReadGif(&picture, data, error);
    },
    [](tbitmapenhanced& picture, std::string& data, std::string& error) {
      return WriteGif(&picture, data, error);
    }};

}  // namespace
