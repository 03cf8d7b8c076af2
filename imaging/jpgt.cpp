// JPGT writing and reading.
#include "imaging/jpgt.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/io.h"
#include "foundation/zof.h"
#include "imaging/jpegcodec.h"

namespace {

using platform::Bitmap24;
using platform::Colour;

// In a cell whose key is not white, a real white pixel is written as this near-white, and keyed
// pixels are written as pure white.
constexpr Colour kFe = 0xFEFEFE;

size_t MaskBytes(const Bitmap24& p) {
  // One bit per pixel, rounded up to whole bytes, and never fewer than one byte. A 10 x 3 picture
  // needs 30 bits, which is 4 bytes.
  return std::max<size_t>((size_t(p.Width()) * p.Height() + 7) / 8, 1);
}

// Calls f(x0, x1) for the cells the codec handles: the first always, a further one while its
// last column lies inside the picture.
template <class F>
void ForEachCell(const Bitmap24& p, int count, int cellWidth, F&& f) {
  // Cells are `cellWidth` apart, and f also receives the cell's index. With width 100, 3 cells of
  // 33 cover columns 0 to 98. With width 4 and 10 keys read back, cells of 1 stop at i = 4, whose
  // column lies outside.
  for (int i = 0; i < count; ++i) {
    int x0 = i * cellWidth;
    if (i > 0 && x0 + cellWidth - 1 >= p.Width()) break;
    f(i, x0, std::min(x0 + cellWidth, p.Width()));
  }
}

}  // namespace

bool EncodeJpgt(const Bitmap24& source, int cellCount, std::string& data, std::string& error,
                const JpegEncoder& encoder) {
  data.clear();
  error = "Unexpected error";
  if (source.Empty()) return false;
  error = "Out of memory";
  try {
    // The work is done on a copy, so `source` is never changed.
    Bitmap24 picture = source;
    // A record may claim any number of cells; no more than one per column can hold pixels.
    const int count = std::clamp(cellCount, 1, picture.Width());
    const int cellWidth = std::max(picture.Width() / count, 1);
    std::vector<Colour> keys(size_t(count), 0);
    for (int i = 0; i < count; ++i)
      keys[size_t(i)] = picture.Pixel(i * cellWidth, 0);
    std::string mask(MaskBytes(picture), '\0');
    const int w = picture.Width();
    ForEachCell(picture, count, cellWidth, [&](int i, int x0, int x1) {
      Colour key = keys[size_t(i)];
      for (int y = 0; y < picture.Height(); ++y)
        for (int x = x0; x < x1; ++x) {
          Colour c = picture.Pixel(x, y);
          if (c == key) {
            // Bits are numbered row-major over the whole picture, lowest bit first in each byte:
            // bit = y x w + x.
            size_t bit = size_t(y) * w + x;
            mask[bit / 8] = static_cast<char>(mask[bit / 8] | (1 << (bit % 8)));
            // With a white key, keyed pixels are already white and real white is not told apart
            // from them; the mask alone records which pixels were keyed.
            if (key != platform::kWhite) picture.SetPixel(x, y, platform::kWhite);
          } else if (key != platform::kWhite && c == platform::kWhite) {
            picture.SetPixel(x, y, kFe);
          }
        }
    });
    std::string jpeg;
    // The size search chooses the quality; its error text passes through on failure.
    if (!WriteJpegSearch(picture, jpeg, error, encoder)) return false;
    error = "Out of memory";
    std::string keyBytes;
    for (Colour k : keys)
      for (int b = 0; b < 4; ++b) keyBytes.push_back(static_cast<char>((k >> (8 * b)) & 0xFF));
    tzof zip;
    // The mask is converted in place; DecodeJpgt reverses this with false.
    if (!zip.Convert(mask, error, true)) return false;
    // The layout is the tag, then three chunks: the JPEG, the keys, the mask.
    data = "JPGT";
    if (!tio::AppendChunk(data, jpeg) || !tio::AppendChunk(data, keyBytes) ||
        !tio::AppendChunk(data, mask)) {
      data.clear();
      error = "Out of memory";
      return false;
    }
  } catch (const std::bad_alloc&) {
    data.clear();
    error = "Out of memory";
    return false;
  }
  error.clear();
  return true;
}

bool DecodeJpgt(std::string_view data, Bitmap24& picture, int& cellCount, std::string& error) {
  error = "Unexpected error";
  try {
    error = "Out of memory";
    // The tag is compared without regard to ASCII letter case.
    auto upper = [](char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); };
    if (data.size() < 4 || upper(data[0]) != 'J' || upper(data[1]) != 'P' ||
        upper(data[2]) != 'G' || upper(data[3]) != 'T') {
      error = "Unknown format";
      return false;
    }
    int32_t at = 5;
    std::string jpeg, keyBytes, mask;
    if (!tio::ReadChunk(at, data, jpeg) || !tio::ReadChunk(at, data, keyBytes) ||
        !tio::ReadChunk(at, data, mask)) {
      error = "Data corrupt";
      return false;
    }
    Bitmap24 decoded;
    if (!DecodeJpegBytes(jpeg, decoded, error)) return false;
    // 12 key bytes give 3 cells. Trailing bytes short of 4 are ignored. An empty key chunk gives
    // one cell keyed 0.
    const int count = std::max(int(keyBytes.size() / 4), 1);
    const int cellWidth = std::max(decoded.Width() / count, 1);
    std::vector<Colour> keys(size_t(count), 0);
    for (size_t i = 0; i + 4 <= keyBytes.size(); i += 4) {
      const auto* b = reinterpret_cast<const unsigned char*>(keyBytes.data() + i);
      keys[i / 4] = Colour(b[0]) | Colour(b[1]) << 8 | Colour(b[2]) << 16 | Colour(b[3]) << 24;
    }
    const size_t need = MaskBytes(decoded);
    // The mask cannot inflate to more than the picture needs: a bomb stops at that size.
    tzof unzip(need + 1);
    if (!unzip.Convert(mask, error, false)) return false;
    // A mask too short for the picture would leave pixels without a bit. Bytes beyond `need` are
    // ignored.
    if (mask.size() < need) {
      error = "Data corrupt";
      return false;
    }
    const int w = decoded.Width();
    ForEachCell(decoded, count, cellWidth, [&](int i, int x0, int x1) {
      for (int y = 0; y < decoded.Height(); ++y)
        for (int x = x0; x < x1; ++x) {
          size_t bit = size_t(y) * w + x;
          // Each set bit restores the cell's exact key colour over what the JPEG decoded there.
          if (mask[bit / 8] & (1 << (bit % 8))) decoded.SetPixel(x, y, keys[size_t(i)]);
        }
    });
    // `picture` and `cellCount` are assigned only once everything has decoded.
    picture = std::move(decoded);
    cellCount = count;
  } catch (const std::bad_alloc&) {
    error = "Out of memory";
    return false;
  }
  error.clear();
  return true;
}
