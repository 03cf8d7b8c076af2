// ICO through the format table.
#include "imaging/icocodec.h"

#include "imaging/bitmapenhanced.h"
#include "imaging/ccs.h"
#include "imaging/colouricon.h"
#include "imaging/dispatch.h"
#include "imaging/formats.h"
#include "imaging/guard.h"
#include "imaging/icofile.h"

using platform::Bitmap24;

// The icon takes the picture with its key at 0,0, and its own size decides whether the picture is
// redrawn onto a square of that size filled with the key colour.
bool WriteIco(const TBitmap* picture, std::string& data, std::string& error) {
  data.clear();
  error = imaging::kUnexpectedError;
  if (!picture || picture->Empty()) return false;
  // Allocation failures and any other throw inside the guarded work report this text, since the
  // work clears it only on success.
  error = imaging::kOutOfMemory;
  return imaging::Guarded(&error, [&] {
    const Bitmap24& source = picture->Image();
    TColorIcon icon;
    icon.BeginUpdate();
    icon.LoadBitmap(source);
    icon.SetKeyPoint({0, 0});
    // Read before any resizing so the square's margins get the key colour and so become
    // transparent with it.
    const platform::Colour key = tccs::GetPixelColour(const_cast<Bitmap24*>(&source), 0, 0);
    if (const auto* enhanced = dynamic_cast<const tbitmapenhanced*>(picture))
      icon.SetTransparent(enhanced->Info.Transparent != 0);
    icon.EndUpdate();
    const int size = icon.IconSize();
    if (source.Width() != size || source.Height() != size) {
      Bitmap24 square(size, size, key);
      int w = source.Width(), h = source.Height();
      // The picture is fitted only when both sides exceed the icon; a 40 x 10 picture on a 32 icon
      // keeps w = 40, so left = (32 - 40) / 2 = -4 and its sides are cut.
      if (w > size && h > size) imaging::FitSize(size, size, w, h);
      int left = (size - w) / 2, top = (size - h) / 2;
      // The rectangle's right and bottom are given inclusive, and the stretch takes them as
      // one past: the picture lands one column and one row short of its rectangle.
      tccs::StretchKeyedAll({left, top, left + w - 1, top + h - 1}, &square,
                            const_cast<Bitmap24*>(&source), platform::kNoColour);
      icon.LoadBitmap(square);
    }
    data = icon.FileBytes();
    error.clear();
    return true;
  });
}

bool ReadIco(TBitmap* picture, std::string_view data, std::string& error) {
  error = imaging::kUnexpectedError;
  if (!picture) return false;
  return imaging::Guarded(&error, [&] {
    IconImage icon;
    if (data.empty()) {
      error = "Unknown format";
      return false;
    }
    // A damaged icon says what is wrong with it, as its reader found it.
    if (!DecodeIcoFile(data, icon, &error)) return false;
    Bitmap24& p = icon.pixels;
    for (int y = 0; y < p.Height(); ++y) {
      uint8_t* row = p.ScanLine(y);
      // The transparency mask holds one byte per pixel, row after row, Width() bytes to a row.
      const uint8_t* clear = icon.transparent.data() + size_t(y) * p.Width();
      for (int x = 0; x < p.Width(); ++x, row += 3) {
        if (clear[x]) row[0] = row[1] = row[2] = 0xFF;
        else if (row[0] == 0xFF && row[1] == 0xFF && row[2] == 0xFF) row[0] = row[1] = row[2] = 0xFE;
      }
    }
    // Set after the white-to-FE pass, so this one white pixel is not shifted to FE.
    if (icon.anyTransparent) p.SetPixel(0, 0, platform::kWhite);
    // Moved: the icon is not used after this.
    picture->Image() = std::move(p);
    if (auto* enhanced = dynamic_cast<tbitmapenhanced*>(picture))
      enhanced->Info.Transparent = icon.anyTransparent ? 1 : 0;
    error.clear();
    return true;
  });
}

namespace {

// Registered under "ICO" so the format table routes this name's reads and writes to ReadIco and
// WriteIco.
const imaging::PictureCodecRegistration kIco{
    "ICO",
    [](std::string& data, tbitmapenhanced& picture, std::string& error) {
      return ReadIco(&picture, data, error);
    },
    [](tbitmapenhanced& picture, std::string& data, std::string& error) {
      return WriteIco(&picture, data, error);
    }};

}  // namespace
