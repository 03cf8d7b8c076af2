// Metafiles holding one bitmap.
#include "imaging/metafile.h"

#include <algorithm>
#include <cstdint>

#include "platform/canvas.h"

namespace metafile {
namespace {

using platform::Bitmap24;

void Put(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}
bool Get(std::string_view data, size_t at, int bytes, uint32_t& value) {
  if (at > data.size() || data.size() - at < size_t(bytes)) return false;
  value = 0;
  for (int i = 0; i < bytes; ++i) value |= uint32_t(static_cast<unsigned char>(data[at + i])) << (8 * i);
  return true;
}
int32_t Signed16(uint32_t v) { return static_cast<int16_t>(v); }

constexpr uint32_t kSrcCopy = 0x00CC0020;
constexpr uint16_t kStretchDib = 0x0F43;
constexpr uint32_t kEmrHeader = 1, kEmrEof = 14, kEmrStretchDiBits = 81;

// The bitmap as a DIB: the BMP file without its 14-byte file header.
std::string Dib(const Bitmap24& picture) { return platform::EncodeBmp(picture).substr(14); }

// A DIB (information header, colours, rows) read through the BMP reader by giving it back its
// file header. The pixel offset follows from the header size and the colour table.
bool DecodeDib(std::string_view dib, Bitmap24& out) {
  uint32_t headerSize = 0, bits = 0, compression = 0, used = 0;
  if (!Get(dib, 0, 4, headerSize) || headerSize < 12 || headerSize > dib.size()) return false;
  uint64_t colours = 0;
  if (headerSize == 12) {
    if (!Get(dib, 10, 2, bits)) return false;
    colours = bits <= 8 ? (uint64_t(1) << bits) * 3 : 0;
  } else {
    if (!Get(dib, 14, 2, bits) || !Get(dib, 16, 4, compression) || !Get(dib, 32, 4, used)) return false;
    const uint64_t entries = used ? used : bits <= 8 ? (uint64_t(1) << bits) : 0;
    colours = entries * 4 + (headerSize == 40 && compression == 3 ? 12 : 0);
  }
  const uint64_t offset = 14 + uint64_t(headerSize) + colours;
  if (offset > dib.size() + 14) return false;
  std::string file = "BM";
  Put(file, static_cast<uint32_t>(dib.size() + 14), 4);
  Put(file, 0, 4);
  Put(file, static_cast<uint32_t>(offset), 4);
  file.append(dib);
  return platform::DecodeBmp(file, out);
}

// Draws a bitmap stretched into the destination rectangle of the picture.
bool DrawInto(Bitmap24& picture, std::string_view dib, const platform::Rect& dest) {
  Bitmap24 source;
  if (!DecodeDib(dib, source)) return false;
  platform::Canvas canvas(picture);
  canvas.StretchDraw(dest, source);
  return true;
}

}  // namespace

std::string EncodeWmf(const Bitmap24& picture) {
  const int w = std::max(picture.Width(), 1), h = std::max(picture.Height(), 1);
  const std::string dib = Dib(picture);
  std::string out;
  // The placeable header: key, no handle, bounds, 72 units per inch, reserved, check sum.
  Put(out, 0x9AC6CDD7, 4);
  Put(out, 0, 2);
  Put(out, 0, 2);
  Put(out, 0, 2);
  Put(out, w, 2);
  Put(out, h, 2);
  Put(out, 72, 2);
  Put(out, 0, 4);
  uint32_t sum = 0;
  for (size_t i = 0; i < 20; i += 2) sum ^= uint8_t(out[i]) | uint32_t(uint8_t(out[i + 1])) << 8;
  Put(out, sum, 2);
  const uint32_t recordWords = static_cast<uint32_t>(3 + 11 + (dib.size() + 1) / 2);
  const uint32_t totalWords = 9 + recordWords + 3;
  // The metafile header: on disk, 9 words, version 3.0, sizes in words.
  Put(out, 1, 2);
  Put(out, 9, 2);
  Put(out, 0x0300, 2);
  Put(out, totalWords, 4);
  Put(out, 0, 2);
  Put(out, recordWords, 4);
  Put(out, 0, 2);
  // The stretch record: its parameters stand in reverse order.
  Put(out, recordWords, 4);
  Put(out, kStretchDib, 2);
  Put(out, kSrcCopy, 4);
  Put(out, 0, 2);  // colours are RGB values
  for (const int v : {picture.Height(), picture.Width(), 0, 0, h, w, 0, 0}) Put(out, static_cast<uint32_t>(v), 2);
  out.append(dib);
  if (dib.size() % 2) out.push_back('\0');
  Put(out, 3, 4);  // the end record
  Put(out, 0, 2);
  return out;
}

bool DecodeWmf(std::string_view data, Bitmap24& picture) {
  uint32_t key = 0, left = 0, top = 0, right = 0, bottom = 0, headerWords = 0;
  if (!Get(data, 0, 4, key) || key != 0x9AC6CDD7 || !Get(data, 6, 2, left) || !Get(data, 8, 2, top) ||
      !Get(data, 10, 2, right) || !Get(data, 12, 2, bottom) || !Get(data, 24, 2, headerWords))
    return false;
  const int width = Signed16(right) - Signed16(left), height = Signed16(bottom) - Signed16(top);
  if (width < 1 || height < 1 || !Bitmap24::SizeAllowed(width, height)) return false;
  Bitmap24 result(width, height, platform::kWhite);
  size_t at = 22 + size_t(headerWords) * 2;
  bool drawn = false;
  for (;;) {
    uint32_t words = 0, function = 0;
    if (!Get(data, at, 4, words) || !Get(data, at + 4, 2, function) || words < 3) return false;
    if (uint64_t(words) * 2 > data.size() - at) return false;
    const std::string_view record = data.substr(at, size_t(words) * 2);
    if (function == 0) break;
    if (function != kStretchDib || record.size() < 28) return false;
    uint32_t v[8];
    for (int i = 0; i < 8; ++i) Get(record, 12 + 2 * i, 2, v[i]);
    // v: source height, width, y, x, then destination height, width, y, x.
    const platform::Rect dest{Signed16(v[7]), Signed16(v[6]), Signed16(v[7]) + Signed16(v[5]),
                              Signed16(v[6]) + Signed16(v[4])};
    if (!DrawInto(result, record.substr(28), dest)) return false;
    drawn = true;
    at += record.size();
  }
  if (!drawn) return false;
  picture = std::move(result);
  return true;
}

std::string EncodeEmf(const Bitmap24& picture) {
  const int w = std::max(picture.Width(), 1), h = std::max(picture.Height(), 1);
  const std::string dib = Dib(picture);
  const uint32_t bmi = 40, bitsSize = static_cast<uint32_t>(dib.size() - bmi);
  const uint32_t stretchSize = 80 + static_cast<uint32_t>(dib.size());
  const uint32_t total = 88 + stretchSize + 20;
  std::string out;
  Put(out, kEmrHeader, 4);
  Put(out, 88, 4);
  // Bounds inclusive, so the last pixel is one less than the size; the frame in 0.01 mm at
  // 96 pixels per inch.
  for (const int v : {0, 0, w - 1, h - 1}) Put(out, static_cast<uint32_t>(v), 4);
  for (const int v : {0, 0, (w * 2540) / 96, (h * 2540) / 96}) Put(out, static_cast<uint32_t>(v), 4);
  Put(out, 0x464D4520, 4);
  Put(out, 0x10000, 4);
  Put(out, total, 4);
  Put(out, 3, 4);  // records
  Put(out, 1, 2);  // handles
  Put(out, 0, 2);
  Put(out, 0, 4);  // no description
  Put(out, 0, 4);
  Put(out, 0, 4);  // no palette
  for (const int v : {1024, 768, 271, 203}) Put(out, static_cast<uint32_t>(v), 4);
  // The stretch record.
  Put(out, kEmrStretchDiBits, 4);
  Put(out, stretchSize, 4);
  for (const int v : {0, 0, w - 1, h - 1}) Put(out, static_cast<uint32_t>(v), 4);
  for (const int v : {0, 0, 0, 0, picture.Width(), picture.Height()}) Put(out, static_cast<uint32_t>(v), 4);
  Put(out, 80, 4);
  Put(out, bmi, 4);
  Put(out, 80 + bmi, 4);
  Put(out, bitsSize, 4);
  Put(out, 0, 4);
  Put(out, kSrcCopy, 4);
  Put(out, w, 4);
  Put(out, h, 4);
  out.append(dib);
  // The end record.
  Put(out, kEmrEof, 4);
  Put(out, 20, 4);
  Put(out, 0, 4);
  Put(out, 16, 4);
  Put(out, 20, 4);
  return out;
}

bool DecodeEmf(std::string_view data, Bitmap24& picture) {
  uint32_t type = 0, size = 0, v[4], signature = 0;
  if (!Get(data, 0, 4, type) || type != kEmrHeader || !Get(data, 4, 4, size) || size < 88 ||
      !Get(data, 40, 4, signature) || signature != 0x464D4520)
    return false;
  for (int i = 0; i < 4; ++i) Get(data, 8 + 4 * i, 4, v[i]);
  const int64_t width = int64_t(int32_t(v[2])) - int32_t(v[0]) + 1;
  const int64_t height = int64_t(int32_t(v[3])) - int32_t(v[1]) + 1;
  if (width < 1 || height < 1 || width > Bitmap24::kMaxSide || height > Bitmap24::kMaxSide ||
      !Bitmap24::SizeAllowed(int(width), int(height)))
    return false;
  Bitmap24 result(int(width), int(height), platform::kWhite);
  size_t at = size;
  bool drawn = false;
  for (;;) {
    if (!Get(data, at, 4, type) || !Get(data, at + 4, 4, size) || size < 8 || size > data.size() - at)
      return false;
    const std::string_view record = data.substr(at, size);
    if (type == kEmrEof) break;
    if (type != kEmrStretchDiBits || record.size() < 80) return false;
    uint32_t f[18];
    for (int i = 0; i < 18; ++i) Get(record, 8 + 4 * i, 4, f[i]);
    // f: bounds (4), x and y of the destination, source x, y, width, height, the offsets and
    // sizes of the information and the rows, usage, operation, destination width and height.
    const uint32_t offBmi = f[10], cbBmi = f[11], offBits = f[12], cbBits = f[13];
    if (offBmi < 80 || uint64_t(offBmi) + cbBmi > record.size() || uint64_t(offBits) + cbBits > record.size() ||
        offBits != uint64_t(offBmi) + cbBmi)
      return false;
    const int32_t x = int32_t(f[4]), y = int32_t(f[5]);
    const int64_t cx = int32_t(f[16]), cy = int32_t(f[17]);
    if (cx < 0 || cy < 0 || cx > Bitmap24::kMaxSide || cy > Bitmap24::kMaxSide) return false;
    const platform::Rect dest{x, y, int(x + cx), int(y + cy)};
    if (!DrawInto(result, record.substr(offBmi, size_t(cbBmi) + cbBits), dest)) return false;
    drawn = true;
    at += size;
  }
  if (!drawn) return false;
  picture = std::move(result);
  return true;
}

}  // namespace metafile
