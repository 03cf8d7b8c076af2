// tvirtualimage: the toolkit's 24-bit picture, a width, a height and rows of blue, green, red
// pixels, with a filtered transfer that copies rows through a colour filter into a small
// bitmap from which controls draw glyphs, flags and animation frames. tvirtualbitmap is its
// concrete form: one byte string "VB01", width and height (32-bit little-endian), then the
// rows from the top without padding, saved and loaded as it stands.
//
// Filter modes: 0 every pixel (or the callback's answer), 1 pixels other than the key,
// 2 the key replaced, 3 transparent: the key becomes pure white and real white FE,FE,FE. A
// second key and replacement apply before the mode in every mode.
//
//   image.SetFilter(GreyOutPixel, 3, kNoColour, kNoColour, kNoColour, key);
//   image.BeginTransfer();
//   image.TransferAllRows(false, false, width - 1, 0);  // then draw image.TransferBitmap()
//   image.EndTransfer();
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/fixed4.h"
#include "foundation/rootobject.h"
#include "imaging/pixel.h"
#include "platform/bitmap24.h"

class TGraphic;

// Images alive in the process.
extern Fixed4 VirtualImageCount;

// A per-pixel filter step: changes the pixel and says whether it is written.
using tpixelfilter = bool (*)(TPixel& pixel);

// Grey of the weighted channels (green x 0.9, blue x 0.75, halves to even), within 20..230.
bool GreyOutPixel(TPixel& pixel);
// Each channel 40 lighter, at most 255.
bool LightenPixel(TPixel& pixel);

class tvirtualimage : public trootobject {
 public:
  tvirtualimage();
  ~tvirtualimage() override;

  virtual bool SetWidth(int32_t width) { return SetSize(width, height_); }
  virtual bool SetHeight(int32_t height) { return SetSize(width_, height); }
  virtual platform::Colour GetPixel(int32_t x, int32_t y) const;
  virtual void SetPixel(int32_t x, int32_t y, platform::Colour colour);
  // Row y's first byte; nullptr outside the image (and always in the base).
  virtual uint8_t* ScanLine(int32_t y);
  const uint8_t* ScanLine(int32_t y) const { return const_cast<tvirtualimage*>(this)->ScanLine(y); }
  virtual void LoadFromString(std::string_view text);
  virtual std::string SaveToString() const { return {}; }
  // Negative sizes count as 0, and a 0 side makes both 0. False (nothing changed) when the
  // data would not fit 32 bits.
  virtual bool SetSize(int32_t width, int32_t height);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool Empty() const { return empty_; }
  int64_t DataLength() const { return dataLength_; }
  // The 1-based offset of the pixel's first byte in the saved string.
  bool PixelOffset(int32_t x, int32_t y, int64_t& offset) const;

  // Neither: empty. A TEP text: its picture. A bitmap: its pixels; any other graphic drawn on
  // white at its size. False only when something failed inside (error: "Out of memory").
  bool Assign(const TGraphic* picture, const std::string* text, std::string& error);
  bool Assign(const tvirtualimage& image);
  bool AssignBitmap(const TGraphic* picture);
  bool AssignBitmap24(const platform::Bitmap24& bitmap);
  bool LoadFromText(std::string_view text);

  void SetFilter(tpixelfilter callback, uint8_t mode, platform::Colour secondReplacement,
                 platform::Colour secondKey, platform::Colour replacement, platform::Colour key);

  // The transfer bitmap lives from BeginTransfer to EndTransfer and is read after each
  // transfer. False when a transfer is already active (Begin), none is (End), or the image is
  // empty (the transfers).
  bool BeginTransfer();
  bool TransferRow(int32_t row, int32_t firstColumn, bool mirror, int32_t count);
  bool TransferRows(int32_t firstRow, int32_t lastRow, bool mirror, bool flip, int32_t lastColumn,
                    int32_t firstColumn);
  bool TransferAllRows(bool mirror, bool flip, int32_t lastColumn, int32_t firstColumn) {
    return TransferRows(0, height_ - 1, mirror, flip, lastColumn, firstColumn);
  }
  bool TransferRowsAllColumns(int32_t firstRow, int32_t lastRow, bool mirror, bool flip) {
    return TransferRows(firstRow, lastRow, mirror, flip, width_ - 1, 0);
  }
  bool EndTransfer();
  const platform::Bitmap24* TransferBitmap() const { return transfer_.get(); }

 protected:
  int32_t headerSize_ = 0;

 private:
  struct FilterRecord {
    uint8_t mode = 0;
    TPixel key, replacement, secondKey, secondReplacement;
    bool secondPair = false;
    tpixelfilter callback = nullptr;
    bool transparent = false;
  };
  static bool FilterPixel(TPixel& pixel, const FilterRecord& record);
  // Copies columns first..last of a source row (mirrored: last first) to dest, through the
  // filter when one is given.
  static void CopyRow(const uint8_t* source, uint8_t* dest, int32_t first, int32_t last, bool mirror,
                      const FilterRecord* filter);
  bool CopyFrom(const platform::Bitmap24& bitmap);

  std::unique_ptr<platform::Bitmap24> transfer_;
  bool empty_ = true;
  platform::Colour secondKey_ = platform::kNoColour;
  platform::Colour secondReplacement_ = platform::kNoColour;
  platform::Colour key_ = platform::kNoColour;
  platform::Colour replacement_ = platform::kNoColour;
  uint8_t mode_ = 0;
  tpixelfilter callback_ = nullptr;
  int64_t dataLength_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  FilterRecord record_;
};

class tvirtualbitmap : public tvirtualimage {
 public:
  tvirtualbitmap();

  platform::Colour GetPixel(int32_t x, int32_t y) const override;
  void SetPixel(int32_t x, int32_t y, platform::Colour colour) override;
  uint8_t* ScanLine(int32_t y) override;
  // Anything but a whole "VB01" string of a size of at least 1 x 1 empties the image.
  void LoadFromString(std::string_view text) override;
  std::string SaveToString() const override { return data_; }
  // Rewrites the header and the string's length; bytes already there stay where they are and
  // new ones are 0.
  bool SetSize(int32_t width, int32_t height) override;

 private:
  std::string data_;
};
