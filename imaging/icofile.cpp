// The icon file reader.
#include "imaging/icofile.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace {

using platform::Bitmap24;

uint32_t U16(std::string_view d, size_t at) {
  return uint32_t(static_cast<uint8_t>(d[at])) | uint32_t(static_cast<uint8_t>(d[at + 1])) << 8;
}
uint32_t U32(std::string_view d, size_t at) { return U16(d, at) | U16(d, at + 2) << 16; }

bool Fail(std::string* error, const char* text) {
  if (error) *error = text;
  return false;
}

// An image within the pixel budget that cannot be had is a lack of memory.
bool SizeFor(IconImage& out, int w, int h, std::string* error) {
  if (!out.pixels.SetSize(w, h)) return Fail(error, "Out of memory");
  out.transparent.assign(size_t(w) * h, 0);
  return true;
}

// Whether a PNG image's header claims more than its directory entry can hold: an entry gives
// each side in a byte, 0 standing for 256. The PNG reader takes memory only as the data fills
// it, but a picture larger than its icon is refused before it is read at all.
bool PngLargerThanEntry(std::string_view png, uint8_t entryWidth, uint8_t entryHeight) {
  if (png.size() < 24 || png.substr(12, 4) != "IHDR") return false;  // the PNG reader names that
  auto side = [&](size_t at) {
    return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
           uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
  };
  const uint32_t w = entryWidth ? entryWidth : 256, h = entryHeight ? entryHeight : 256;
  return side(16) > w || side(20) > h;
}

bool DecodePng(std::string_view data, IconImage& out, std::string* error) {
  std::vector<uint8_t> alpha;
  if (!platform::DecodePngWithAlpha(data, out.pixels, alpha, error)) return false;
  out.transparent.resize(alpha.size());
  for (size_t i = 0; i < alpha.size(); ++i) out.transparent[i] = alpha[i] < 255 ? 1 : 0;
  return true;
}

// A BITMAPINFOHEADER image: colour rows, then the AND mask, both bottom-up. Its faults are
// named as the BMP reader names them, the image being a BMP without its file header; only a
// missing mask is the icon's or the cursor's own. The data is checked to hold what the header
// claims before the picture is allocated, so a short file claiming a large image costs nothing.
bool DecodeDib(std::string_view d, bool cursor, IconImage& out, std::string* error) {
  if (d.size() < 40) return Fail(error, "BMP header cut short");
  uint32_t headerSize = U32(d, 0);
  if (headerSize < 40) return Fail(error, "Unsupported BMP header");
  if (headerSize > d.size()) return Fail(error, "BMP header cut short");
  int32_t width = static_cast<int32_t>(U32(d, 4));
  int32_t doubled = static_cast<int32_t>(U32(d, 8));
  uint32_t bits = U16(d, 14);
  uint32_t compression = U32(d, 16);
  uint32_t used = U32(d, 32);
  int height = doubled / 2;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
    return Fail(error, "Unsupported BMP bit depth");
  if ((compression != 0 && compression != 3) || (compression == 3 && bits != 32))
    return Fail(error, "Unsupported BMP compression");
  if (width < 1 || height < 1 || !Bitmap24::SizeAllowed(width, height))
    return Fail(error, "BMP size out of range");

  size_t at = headerSize;
  if (compression == 3 && headerSize == 40) at += 12;  // the three bit fields follow
  uint8_t palette[256][4] = {};
  uint32_t entries = 0;
  if (bits <= 8) {
    entries = used == 0 || used > (1u << bits) ? (1u << bits) : used;
    if (d.size() - std::min(at, d.size()) < size_t(entries) * 4)
      return Fail(error, "BMP palette cut short");
    std::memcpy(palette, d.data() + at, size_t(entries) * 4);
    at += size_t(entries) * 4;
  }
  const size_t rowBytes = (size_t(width) * bits + 31) / 32 * 4;
  const size_t maskRow = (size_t(width) + 31) / 32 * 4;
  if (at > d.size() || (d.size() - at) / rowBytes < size_t(height))
    return Fail(error, "BMP pixels cut short");
  const size_t maskAt = at + rowBytes * height;
  const bool haveMask = (d.size() - maskAt) / maskRow >= size_t(height);

  bool alpha = false;
  if (bits == 32)
    for (int y = 0; y < height && !alpha; ++y)
      for (int x = 0; x < width; ++x)
        if (d[at + rowBytes * y + x * 4 + 3] != 0) {
          alpha = true;
          break;
        }
  // Without alpha the mask tells what is transparent; an image without either is opaque
  // only where it carries alpha, so a missing mask is a damaged file.
  if (!alpha && !haveMask) return Fail(error, cursor ? "Cursor mask cut short" : "Icon mask cut short");
  if (!SizeFor(out, width, height, error)) return false;

  for (int r = 0; r < height; ++r) {
    int y = height - 1 - r;
    const auto* src = reinterpret_cast<const uint8_t*>(d.data() + at + rowBytes * r);
    const auto* mask = reinterpret_cast<const uint8_t*>(d.data() + maskAt + maskRow * r);
    uint8_t* dst = out.pixels.ScanLine(y);
    uint8_t* clear = out.transparent.data() + size_t(y) * width;
    for (int x = 0; x < width; ++x, dst += 3) {
      switch (bits) {
        case 32:
          std::memcpy(dst, src + x * 4, 3);
          if (alpha && src[x * 4 + 3] < 255) clear[x] = 1;
          break;
        case 24:
          std::memcpy(dst, src + x * 3, 3);
          break;
        default: {
          uint32_t index;
          if (bits == 8) index = src[x];
          else if (bits == 4) index = (src[x / 2] >> (x % 2 ? 0 : 4)) & 15;
          else index = (src[x / 8] >> (7 - x % 8)) & 1;
          if (index < entries) std::memcpy(dst, palette[index], 3);
          else dst[0] = dst[1] = dst[2] = 0;
        }
      }
      if (!alpha && ((mask[x / 8] >> (7 - x % 8)) & 1)) clear[x] = 1;
    }
  }
  return true;
}

}  // namespace

bool DecodeIcoFile(std::string_view data, IconImage& out, std::string* error) {
  try {
    if (data.size() < 6 || U16(data, 0) != 0 || (U16(data, 2) != 1 && U16(data, 2) != 2) ||
        U16(data, 4) < 1)
      return Fail(error, "Unknown format");
    const bool cursor = U16(data, 2) == 2;
    if (data.size() < 22)
      return Fail(error, cursor ? "Cursor directory cut short" : "Icon directory cut short");
    uint32_t size = U32(data, 14), offset = U32(data, 18);
    if (offset > data.size() || size > data.size() - offset)
      return Fail(error, cursor ? "Cursor image past the end of the file"
                                : "Icon image past the end of the file");
    std::string_view image = data.substr(offset, size);
    IconImage decoded;
    const bool png = image.substr(0, 8) == "\x89PNG\r\n\x1A\n";
    if (png && PngLargerThanEntry(image, uint8_t(data[6]), uint8_t(data[7])))
      return Fail(error, cursor ? "Cursor image larger than its directory entry"
                                : "Icon image larger than its directory entry");
    bool ok = png ? DecodePng(image, decoded, error) : DecodeDib(image, cursor, decoded, error);
    if (!ok) return false;
    decoded.anyTransparent =
        std::find(decoded.transparent.begin(), decoded.transparent.end(), 1) !=
        decoded.transparent.end();
    out = std::move(decoded);
    return true;
  } catch (const std::bad_alloc&) {
    return Fail(error, "Out of memory");
  }
}
