// Reading static and animated cursor files.
#include "platform/cursorfile.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

// These reads do no bounds checks of their own; each caller first makes sure the bytes lie inside
// d.
uint16_t U16(std::string_view d, size_t at) { return uint16_t(uint8_t(d[at]) | uint8_t(d[at + 1]) << 8); }
uint32_t U32(std::string_view d, size_t at) { return uint32_t(U16(d, at)) | uint32_t(U16(d, at + 2)) << 16; }
int32_t I32(std::string_view d, size_t at) { return int32_t(U32(d, at)); }

// Stores the reason and returns false, so each check can fail in one statement.
bool Fail(std::string& error, const char* why) {
  error = why;
  return false;
}

// The entry whose size is nearest the usual 32 x 32, the deeper colour on a tie.
size_t ChooseEntry(std::string_view d, int count) {
  // The caller has checked that all count 16-byte entries after the 6-byte header lie in d. A
  // width byte of 0 means 256. The score is the distance from 32 times 64, less 63 when the
  // colour-count byte is 0. Because 63 < 64, the bonus only breaks ties. For example, 32 wide with
  // colour byte 0 scores -63, with colour byte 16 scores 0, and 48 wide scores 1024. The first
  // entry wins among equal scores.
  size_t best = 0;
  int bestScore = 1 << 30;
  for (int i = 0; i < count; ++i) {
    const size_t e = 6 + size_t(i) * 16;
    const int w = uint8_t(d[e]) ? uint8_t(d[e]) : 256;
    const int score = std::abs(w - 32) * 64 - uint8_t(d[e + 2] == 0 ? 63 : 0);
    if (score < bestScore) {
      bestScore = score;
      best = e;
    }
  }
  return best;
}

bool ParseDib(std::string_view dib, CursorImage& img, std::string& error) {
  // The 8-byte PNG signature marks a compressed frame, which this reader refuses.
  if (dib.size() >= 8 && dib.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8))
    return Fail(error, "PNG cursor frames are not supported");
  if (dib.size() < 40) return Fail(error, "Cursor image header cut short");
  const uint32_t headerSize = U32(dib, 0);
  const int32_t width = I32(dib, 4);
  const int32_t doubled = I32(dib, 8);
  const uint16_t bits = U16(dib, 14);
  const uint32_t compression = U32(dib, 16);
  uint32_t colours = U32(dib, 32);
  // The header must fit within the image data; all fields above come from its first 40 bytes.
  if (headerSize < 40 || headerSize > dib.size()) return Fail(error, "Bad cursor image header");
  // The height field counts the colour rows and the mask rows together. Integer halving gives the
  // image height, so 64 gives 32, and an odd 65 also gives 32.
  if (width <= 0 || width > kMaxCursorSide || doubled < 2 || doubled > 2 * kMaxCursorSide)
    return Fail(error, "Cursor size out of range");
  if (compression != 0) return Fail(error, "Compressed cursor images are not supported");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
    return Fail(error, "Unsupported cursor colour depth");
  const int height = doubled / 2;  // the colour rows and the mask rows
  if (bits <= 8) {
    // A colour count of 0 means the full palette for the depth, for example 256 entries at 8 bits.
    // Deeper images have no palette.
    if (colours == 0) colours = 1u << bits;
    if (colours > (1u << bits)) return Fail(error, "Cursor palette too large");
  } else {
    colours = 0;
  }
  const size_t paletteAt = headerSize;
  const size_t xorAt = paletteAt + size_t(colours) * 4;
  // Rows are padded to four bytes. A 32-wide 4-bit row is (128+31)/32*4 = 16 bytes, and a 33-wide
  // mask row is 8 bytes.
  const size_t xorStride = ((size_t(width) * bits + 31) / 32) * 4;
  const size_t andStride = ((size_t(width) + 31) / 32) * 4;
  const size_t andAt = xorAt + xorStride * size_t(height);
  // A 32-bit image may stop after its colour rows without a mask, since its alpha can stand in;
  // every other depth needs the whole mask.
  const bool hasMask = andAt + andStride * size_t(height) <= dib.size();
  // andAt within the data also puts the palette and every colour row inside it, so the reads below
  // stay in bounds.
  if (andAt > dib.size()) return Fail(error, "Cursor pixels cut short");
  if (!hasMask && bits != 32) return Fail(error, "Cursor mask cut short");

  img.width = width;
  img.height = height;
  img.argb.assign(size_t(width) * size_t(height), 0);
  bool anyAlpha = false;
  for (int y = 0; y < height; ++y) {
    // Stored rows run bottom-up, so output row y reads stored row height-1-y.
    const size_t row = xorAt + size_t(height - 1 - y) * xorStride;  // rows bottom-up
    for (int x = 0; x < width; ++x) {
      uint32_t rgb = 0;
      uint32_t a = 255;
      if (bits == 32) {
        const size_t p = row + size_t(x) * 4;
        rgb = U32(dib, p) & 0xFFFFFF;
        a = uint8_t(dib[p + 3]);
        // If every alpha byte is zero, the channel is treated as absent and the mask decides
        // instead.
        anyAlpha |= a != 0;
      } else if (bits == 24) {
        const size_t p = row + size_t(x) * 3;
        rgb = uint32_t(uint8_t(dib[p])) | uint32_t(uint8_t(dib[p + 1])) << 8 | uint32_t(uint8_t(dib[p + 2])) << 16;
      } else {
        // Packed pixels fill each byte from its top bits down. At 4 bits, pixel 3 starts at bit 12
        // in byte 1 and is shifted right by 8-4-4 = 0, which takes the low nibble.
        const size_t bit = size_t(x) * bits;
        const unsigned byte = uint8_t(dib[row + bit / 8]);
        const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // The palette may hold fewer entries than the depth allows, so an index past it is
        // refused.
        if (index >= colours) return Fail(error, "Cursor palette index out of range");
        // Palette entries are four bytes; masking off the fourth leaves 0xRRGGBB.
        rgb = U32(dib, paletteAt + size_t(index) * 4) & 0xFFFFFF;
      }
      img.argb[size_t(y) * size_t(width) + size_t(x)] = (a << 24) | rgb;
    }
  }
  // Without an alpha channel the mask decides; a masked-out pixel with colour inverts the
  // screen, which a colour cursor cannot do, so it shows as black.
  if (hasMask && !anyAlpha) {
    for (int y = 0; y < height; ++y) {
      const size_t row = andAt + size_t(height - 1 - y) * andStride;
      for (int x = 0; x < width; ++x) {
        // A set mask bit, read from the top bit of each byte first, marks the pixel transparent.
        const bool transparent = (uint8_t(dib[row + size_t(x) / 8]) >> (7 - x % 8)) & 1;
        uint32_t& p = img.argb[size_t(y) * size_t(width) + size_t(x)];
        if (transparent) p = (p & 0xFFFFFF) ? 0xFF000000u : 0;
        else p |= 0xFF000000u;
      }
    }
  }
  // Premultiply.
  for (uint32_t& p : img.argb) {
    // Opaque pixels are left alone. Others scale each channel by alpha/255 with rounding, so red
    // 200 at alpha 128 becomes (25600+127)/255 = 100.
    const uint32_t a = p >> 24;
    if (a == 255) continue;
    auto ch = [&](int s) { return (((p >> s) & 255) * a + 127) / 255 << s; };
    p = (a << 24) | ch(16) | ch(8) | ch(0);
  }
  return true;
}

bool ParseStatic(std::string_view d, CursorImage& img, std::string& error) {
  // The 6-byte header holds a reserved zero, the type (1 icon, 2 cursor) and the entry count.
  if (d.size() < 6) return Fail(error, "Cursor file cut short");
  const uint16_t reserved = U16(d, 0), type = U16(d, 2), count = U16(d, 4);
  if (reserved != 0 || (type != 1 && type != 2)) return Fail(error, "Not a cursor file");
  if (count == 0) return Fail(error, "Cursor file holds no image");
  if (6 + size_t(count) * 16 > d.size()) return Fail(error, "Cursor directory cut short");
  const size_t e = ChooseEntry(d, count);
  const uint32_t size = U32(d, e + 8), offset = U32(d, e + 12);
  // size is compared with the bytes after offset, not offset+size with the length, so a huge size
  // cannot wrap the sum.
  if (offset > d.size() || size > d.size() - offset) return Fail(error, "Cursor image past the end of the file");
  if (!ParseDib(d.substr(offset, size), img, error)) return false;
  // An icon has no hot spot of its own: its centre, as the other system takes it.
  img.hotspot = type == 2 ? Point{U16(d, e + 4), U16(d, e + 6)} : Point{img.width / 2, img.height / 2};
  // A hot spot outside the image is clamped to its last column and row, so 40,40 on a 32 x 32
  // image gives 31,31.
  img.hotspot.x = std::min(img.hotspot.x, img.width - 1);
  img.hotspot.y = std::min(img.hotspot.y, img.height - 1);
  return true;
}

struct Chunk {
  std::string_view id;
  std::string_view body;
};

// The chunks of a RIFF body, each padded to an even size.
bool Chunks(std::string_view d, std::vector<Chunk>& out, std::string& error) {
  // Each chunk is a 4-byte id, a 4-byte size and its body; an odd size skips one pad byte. A
  // trailing piece shorter than 8 bytes is ignored. The chunk cap bounds the list however small
  // the chunks are.
  size_t at = 0;
  while (at + 8 <= d.size()) {
    const uint32_t size = U32(d, at + 4);
    if (size > d.size() - at - 8) return Fail(error, "Animated cursor chunk past the end of the file");
    out.push_back({d.substr(at, 4), d.substr(at + 8, size)});
    if (out.size() > 4 * size_t(kMaxCursorFrames)) return Fail(error, "Animated cursor has too many chunks");
    at += 8 + size + (size & 1);
  }
  return true;
}

bool ParseAnimated(std::string_view d, CursorAnimation& out, std::string& error) {
  // The caller has checked the first 12 bytes. The RIFF size counts from byte 8 and includes the
  // 4-byte form type, so the chunks are riffSize - 4 bytes starting at 12.
  const uint32_t riffSize = U32(d, 4);
  if (riffSize < 4 || riffSize > d.size() - 8) return Fail(error, "Animated cursor cut short");
  std::vector<Chunk> chunks;
  if (!Chunks(d.substr(12, riffSize - 4), chunks, error)) return false;
  std::string_view header, rate, seq;
  std::vector<CursorImage> frames;
  size_t framePixels = 0;
  for (const Chunk& c : chunks) {
    // A later chunk of the same id replaces an earlier one, while icons from every "fram" list are
    // gathered in order.
    if (c.id == "anih") header = c.body;
    else if (c.id == "rate") rate = c.body;
    else if (c.id == "seq ") seq = c.body;
    else if (c.id == "LIST" && c.body.size() >= 4 && c.body.substr(0, 4) == "fram") {
      std::vector<Chunk> icons;
      if (!Chunks(c.body.substr(4), icons, error)) return false;
      for (const Chunk& icon : icons) {
        if (icon.id != "icon") continue;
        if (frames.size() >= size_t(kMaxCursorFrames)) return Fail(error, "Animated cursor has too many frames");
        CursorImage img;
        if (!ParseStatic(icon.body, img, error)) return false;
        framePixels += img.argb.size();
        if (framePixels > kMaxCursorPixels) return Fail(error, "Animated cursor too large");
        frames.push_back(std::move(img));
      }
    }
  }
  if (header.size() < 36) return Fail(error, "Animated cursor header missing");
  // The header fields are the frame count, the step count, the default rate in jiffies and the
  // flags. Flag value 2 selects the sequence, which is used only when a "seq " chunk is present.
  const uint32_t frameCount = U32(header, 4), steps = U32(header, 8), jiffies = U32(header, 28);
  const uint32_t flags = U32(header, 32);
  if (frameCount == 0 || frameCount != frames.size()) return Fail(error, "Animated cursor frame count does not match");
  if (steps == 0 || steps > uint32_t(kMaxCursorFrames)) return Fail(error, "Animated cursor step count out of range");
  const bool sequenced = (flags & 2) != 0 && !seq.empty();
  if (sequenced && seq.size() < size_t(steps) * 4) return Fail(error, "Animated cursor sequence cut short");
  if (!rate.empty() && rate.size() < size_t(steps) * 4) return Fail(error, "Animated cursor rates cut short");
  // Without a sequence, step i shows frame i, so the two counts must agree.
  if (!sequenced && steps != frameCount) return Fail(error, "Animated cursor step count does not match");
  out.frames.clear();
  out.delaysMs.clear();
  size_t pixels = 0;
  for (uint32_t i = 0; i < steps; ++i) {
    const uint32_t index = sequenced ? U32(seq, size_t(i) * 4) : i;
    if (index >= frames.size()) return Fail(error, "Animated cursor sequence names a missing frame");
    pixels += frames[index].argb.size();
    // A frame the sequence repeats is copied again each time, so the cap counts every step.
    if (pixels > kMaxCursorPixels) return Fail(error, "Animated cursor too large");
    const uint32_t j = rate.empty() ? jiffies : U32(rate, size_t(i) * 4);
    out.frames.push_back(frames[index]);
    // A jiffy is a sixtieth of a second; a zero rate would spin.
    out.delaysMs.push_back(std::clamp<uint32_t>(j, 1, 60 * 60) * 1000 / 60);
  }
  return true;
}

}  // namespace

bool ParseCursorFile(std::string_view data, CursorAnimation& out, std::string& error) {
  // The result is built aside so that out changes only on success.
  CursorAnimation result;
  bool ok = false;
  // Anything without the RIFF "ACON" signature is tried as a static file.
  if (data.size() >= 12 && data.substr(0, 4) == "RIFF" && data.substr(8, 4) == "ACON") {
    ok = ParseAnimated(data, result, error);
  } else {
    CursorImage img;
    ok = ParseStatic(data, img, error);
    if (ok) {
      result.frames.push_back(std::move(img));
      // A static cursor's single frame has a delay of 0.
      result.delaysMs.push_back(0);
    }
  }
  if (ok) out = std::move(result);
  return ok;
}

}  // namespace platform
