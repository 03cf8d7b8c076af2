// Drawing on bitmaps and canvases: blends and gradients, shaded text, graphics into bitmaps,
// posterising, mirroring and flipping, keyed and stretched copies, fills.
#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/general.h"
#include "imaging/ccs.h"
#include "imaging/guard.h"
#include "imaging/shade.h"
#include "imaging/systemcolours.h"
#include "platform/strings.h"

using platform::Colour;

namespace {

// Bottom colour used when a gradient or shaded text is given kNoColour.
constexpr Colour kGrey = 0x808080;

inline void PutPixel(uint8_t* p, Colour c) {
  // Writes a colour into a scan-line pixel in blue, green, red byte order.
  p[0] = platform::BlueOf(c);
  p[1] = platform::GreenOf(c);
  p[2] = platform::RedOf(c);
}

inline bool SameAsKey(const uint8_t* p, const TPixel& key) {
  return p[0] == key.blue && p[1] == key.green && p[2] == key.red;
}

}  // namespace

Colour tccs::BlendColour(Colour colour, Colour target, int percent) {
  // Percent is clamped to 0..100. Both colours go through ColourToRGB before
  // tgeneral::BlendColours mixes them, with the target passed before the colour.
  percent = std::clamp(percent, 0, 100);
  return tgeneral::BlendColours(percent, imaging::ColourToRGB(target), imaging::ColourToRGB(colour));
}

namespace {
void GradientColours(Colour colour, int lighten, int darken, bool swap, Colour& top, Colour& bottom) {
  // Negative lighten or darken amounts are raised to 0; swap exchanges the two ends.
  top = tccs::BlendColour(colour, platform::kWhite, std::max(lighten, 0));
  bottom = tccs::BlendColour(colour, platform::kBlack, std::max(darken, 0));
  if (swap) std::swap(top, bottom);
}
}  // namespace

bool tccs::DrawGradient(platform::Bitmap24* target, Colour colour, int lighten, int darken, bool swap,
                        std::string& error) {
  Colour top, bottom;
  // Works out the two end colours and hands them to the bitmap form of GradientFill.
  GradientColours(colour, lighten, darken, swap, top, bottom);
  return GradientFill(target, top, bottom, error);
}

bool tccs::DrawGradient(platform::Canvas* target, Colour colour, int lighten, int darken, bool swap,
                        std::string& error) {
  Colour top, bottom;
  // Canvas form: the same end colours, drawn by the canvas GradientFill.
  GradientColours(colour, lighten, darken, swap, top, bottom);
  return GradientFill(target, top, bottom, error);
}

namespace {
void GradientEnds(Colour& top, Colour& bottom) {
  // kNoColour ends become white at the top and kGrey at the bottom. Both are converted with
  // ColourToRGB so the blend works on plain RGB values.
  top = imaging::ColourToRGB(top == platform::kNoColour ? platform::kWhite : top);
  bottom = imaging::ColourToRGB(bottom == platform::kNoColour ? kGrey : bottom);
}
}  // namespace

bool tccs::GradientFill(platform::Bitmap24* target, Colour top, Colour bottom, std::string& error) {
  // error starts as kUnexpectedError and becomes kOutOfMemory when the bitmap is unusable.
  error = imaging::kUnexpectedError;
  return imaging::Guarded(&error, [&] {
    if (!IsUsable24(target)) {
      error = imaging::kOutOfMemory;
      return false;
    }
    GradientEnds(top, bottom);
    const int lastRow = target->Height() - 1;
    if (lastRow <= 0) return false;  // a single row has no gradient to run along
    // Row d gets percent d*100/lastRow: for a height of 5, lastRow is 4 and the rows get 0, 25,
    // 50, 75 and 100. Every pixel of a row gets the same colour.
    for (int d = 0; d <= lastRow; ++d) {
      const Colour c = tgeneral::BlendColours(d * 100 / lastRow, bottom, top);
      uint8_t* p = target->ScanLine(d);
      for (int x = 0; x < target->Width(); ++x, p += 3) PutPixel(p, c);
    }
    return true;
  });
}

bool tccs::GradientFill(platform::Canvas* target, Colour top, Colour bottom, std::string& error) {
  error = imaging::kUnexpectedError;
  return imaging::Guarded(&error, [&] {
    if (!target) return false;
    GradientEnds(top, bottom);
    // The clip rectangle's bottom and right are taken as the last row and column. Rows are drawn
    // from 0, not from the clip's top.
    const platform::Rect clip = target->ClipRect();
    const int lastRow = clip.bottom, lastColumn = clip.right;
    if (lastRow <= 0) return false;
    // The pen is saved so the caller's pen comes back after the lines are drawn.
    const platform::Pen saved = target->pen;
    for (int d = 0; d <= lastRow; ++d) {
      // The product is widened to 64 bits so tall clip rectangles cannot overflow it.
      target->pen.colour = tgeneral::BlendColours(int(int64_t(d) * 100 / lastRow), bottom, top);
      target->pen.style = platform::PenStyle::Solid;
      target->MoveTo(0, d);
      // Each row is one horizontal line from column 0 to lastColumn + 1.
      target->LineTo(lastColumn + 1, d);
    }
    target->pen = saved;
    return true;
  });
}

bool tccs::ShadedTextCore(platform::Canvas& canvas, std::string_view text, Colour front, Colour back, int copies,
                          int x, int y, int stepX, int stepY, int& width, int& height, bool measureOnly,
                          std::string& error) {
  error = imaging::kUnexpectedError;
  // width and height are reset first, so a failed call reports 0 for both.
  width = 0;
  height = 0;
  return imaging::Guarded(&error, [&] {
    if (!IsUsable24(&canvas.Target())) {
      error = imaging::kOutOfMemory;
      return false;
    }
    // copies is held to 0..1024. With both steps 0, every copy would land on the same spot, so
    // only one pass is drawn.
    copies = std::clamp(copies, 0, 1024);
    if (stepX == 0 && stepY == 0) copies = 0;
    front = imaging::ColourToRGB(front == platform::kNoColour ? platform::kBlack : front);
    back = imaging::ColourToRGB(back == platform::kNoColour ? kGrey : back);
    platform::TStringList lines;
    lines.SetText(text);
    // Line height comes from the sample text "W#", so lines are spaced equally whatever characters
    // they hold.
    const int lineHeight = canvas.TextHeight("W#");
    const platform::Brush savedBrush = canvas.brush;
    const Colour savedColour = canvas.font.colour;
    // A clear brush keeps each pass from painting a background box over the passes beneath it.
    canvas.brush.style = platform::BrushStyle::Clear;
    // Draws copies + 1 passes, each moved by stepX and stepY from the last, so the final pass lies
    // on top. With copies = 4 the passes blend front and back at 0, 25, 50, 75 and 100 percent.
    for (int k = 0; k <= copies; ++k) {
      canvas.font.colour = copies == 0 ? front : tgeneral::BlendColours(k * 100 / copies, front, back);
      for (int i = 0; i < lines.Count(); ++i) {
        // Two spaces are appended to every line before it is measured or drawn.
        const std::string line = lines[i] + "  ";
        const int top = y + i * lineHeight;
        // In measure mode nothing is drawn. Instead, width and height grow to the furthest right
        // and bottom edges reached by any line of any pass.
        if (measureOnly) {
          width = std::max(width, x + canvas.TextWidth(line));
          height = std::max(height, top + lineHeight);
        } else {
          canvas.TextOut(x, top, line);
        }
      }
      x += stepX;
      y += stepY;
    }
    // The brush and font colour are put back after a successful run.
    canvas.brush = savedBrush;
    canvas.font.colour = savedColour;
    return true;
  });
}

bool tccs::DrawShadedText(platform::Canvas& canvas, std::string_view text, Colour front, Colour back, int copies,
                          int x, int y, int stepX, int stepY, std::string& error) {
  int width = 0, height = 0;
  // Drawing form of ShadedTextCore; the measured size is discarded.
  return ShadedTextCore(canvas, text, front, back, copies, x, y, stepX, stepY, width, height, false, error);
}

bool tccs::DrawGraphicOn(TBitmap* bitmap, const TGraphic* graphic, Colour background) {
  if (!bitmap || !graphic) return false;
  return imaging::Guarded(nullptr, [&] {
    // The bitmap is resized to the graphic, at least 1x1. It is then filled with the background
    // unless that is kNoColour, and the graphic is drawn over it at full size.
    if (!SetBitmapSize(&bitmap->Image(), std::max(graphic->Width(), 1), std::max(graphic->Height(), 1)))
      return false;
    if (background != platform::kNoColour) FillBitmap(&bitmap->Image(), background, {});
    platform::Canvas canvas(bitmap->Image());
    graphic->Draw(canvas, {0, 0, graphic->Width(), graphic->Height()});
    auto* to = dynamic_cast<tbitmapenhanced*>(bitmap);
    auto* from = dynamic_cast<const tbitmapenhanced*>(graphic);
    // Info is carried over only when both the bitmap and the graphic are the enhanced type.
    if (to && from) to->Info = from->Info;
    return true;
  });
}

bool tccs::DrawGraphic(TBitmap* bitmap, const TGraphic* graphic) {
  // Draws the graphic over a white background.
  return DrawGraphicOn(bitmap, graphic, platform::kWhite);
}

namespace {

// Exact colour look-up among the palette entries collected so far: the entries are distinct,
// so a hash of them finds the same first index a search along the list would.
class PaletteIndex {
 public:
  // Every slot is set to kEmpty before a scan, so entries from an earlier step are forgotten.
  void Clear() { std::fill(std::begin(slots_), std::end(slots_), kEmpty); }
  // The entry index, or -1.
  int Find(uint32_t c) const {
    // A slot packs the colour in its low 24 bits and the entry index in its top 8. With at most
    // 256 entries in 1024 slots, an empty slot is always reached, which ends both loops.
    for (uint32_t i = Hash(c);; i = (i + 1) & kMask) {
      if (slots_[i] == kEmpty) return -1;
      if ((slots_[i] & 0xFFFFFF) == c) return int(slots_[i] >> 24);
    }
  }
  void Add(uint32_t c, int index) {
    uint32_t i = Hash(c);
    while (slots_[i] != kEmpty) i = (i + 1) & kMask;
    slots_[i] = c | uint32_t(index) << 24;
  }

 private:
  static constexpr uint32_t kSize = 1024, kMask = kSize - 1, kEmpty = 0xFFFFFFFFu;
  // Takes bits 22 to 31 of the product, exactly the ten bits kMask allows.
  static uint32_t Hash(uint32_t c) { return (c * 0x9E3779B1u) >> 22 & kMask; }
  uint32_t slots_[kSize];
};

inline uint32_t Coarsened(uint32_t c, int step) {
  // Rounds each channel down to a multiple of step: with step 10, 0x3F7A19 becomes 0x3C7814. White
  // and steps below 2 pass unchanged, so white always matches palette entry 0.
  if (c == 0xFFFFFF || step < 2) return c;
  const uint32_t s = uint32_t(step), b = c & 0xFF, g = c >> 8 & 0xFF, r = c >> 16;
  return (b / s * s) | (g / s * s) << 8 | (r / s * s) << 16;
}
inline uint32_t PixelValue(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; }

// One posterising scan at a step: the palette collects the coarsened colours in the order
// they first appear; false when one more arrives than the limit allows.
template <class ForEachColour>
bool CollectCoarsened(ForEachColour&& forEach, int step, int limit, std::span<TPixel> palette, PaletteIndex& index,
                      int& used) {
  // Each scan starts again from white at entry 0, and used counts entries including it.
  used = 1;
  index.Clear();
  index.Add(0xFFFFFF, 0);
  return forEach([&](uint32_t original) {
    const uint32_t c = Coarsened(original, step);
    // A colour already collected costs nothing; a new one arriving when used has reached limit
    // ends the scan with false.
    if (index.Find(c) >= 0) return true;
    if (used >= limit) return false;
    // The entry is stored blue, green, red, taken from the packed value's low, middle and high
    // bytes.
    palette[size_t(used)] = TPixel{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)};
    index.Add(c, used++);
    return true;
  });
}

}  // namespace

// The first scan runs over the pixels. When coarser steps are needed, the later scans run over
// the picture's distinct colours in the order they first appear: a coarsened colour first
// appears where its first original colour does, so the palette comes out exactly as a
// rescan of every pixel would give it, at a fraction of the work.
bool tccs::Posterise(platform::Bitmap24* bitmap, int wanted, bool fast, std::span<TPixel> palette, int n, int& used,
                     std::string& error) {
  error = imaging::kUnexpectedError;
  used = 0;
  return imaging::Guarded(&error, [&] {
    // An unusable bitmap or an empty palette span fails.
    if (!IsUsable24(bitmap) || palette.empty()) return false;
    error = imaging::kOutOfMemory;
    // n, the last usable palette index, is held within the span and at most 255. Entries 0..n are
    // cleared before white goes into entry 0, and wanted is held between 2 and n + 1 to give
    // limit, the number of entries allowed including white.
    n = std::clamp(n, 0, std::min<int>(int(palette.size()) - 1, 255));
    std::fill(palette.begin(), palette.begin() + n + 1, TPixel{});
    palette[0] = TPixel{255, 255, 255};
    const int limit = std::clamp(wanted, 2, n + 1);
    // The 4 KB index is put on the heap.
    auto index = std::make_unique<PaletteIndex>();
    // Visits every pixel row by row, stopping as soon as the callback returns false.
    auto pixels = [&](auto&& take) {
      for (int y = 0; y < bitmap->Height(); ++y) {
        const uint8_t* p = bitmap->ScanLine(y);
        for (int x = 0; x < bitmap->Width(); ++x, p += 3)
          if (!take(PixelValue(p))) return false;
      }
      return true;
    };
    int step = 1;
    // Step 1 keeps colours exact. Only when the picture has more distinct colours than limit are
    // coarser steps tried.
    if (!CollectCoarsened(pixels, step, limit, palette, *index, used)) {
      std::vector<uint32_t> distinct;
      // 2^18 words of 64 bits cover all 2^24 colours, so each distinct colour is listed once, in
      // first-seen order.
      std::vector<uint64_t> seen(size_t(1) << 18);  // one bit per 24-bit colour
      pixels([&](uint32_t c) {
        uint64_t& word = seen[c >> 6];
        const uint64_t bit = uint64_t(1) << (c & 63);
        if (!(word & bit)) {
          word |= bit;
          distinct.push_back(c);
        }
        return true;
      });
      auto colours = [&](auto&& take) {
        for (uint32_t c : distinct)
          if (!take(c)) return false;
        return true;
      };
      do {
        // With fast set the steps tried are 11, 21, ... 191; otherwise every step from 2 to 200.
        // Past 200 the call returns true with the pixels unchanged and the palette as the last
        // failed scan left it.
        step += fast ? 10 : 1;
        if (step > 200) return true;  // no coarsening small enough: the palette as collected
      } while (!CollectCoarsened(colours, step, limit, palette, *index, used));
    }
    // Pixels are rewritten only when a coarser step was chosen; at step 1 the palette already
    // holds every colour exactly.
    if (step >= 2) {
      for (int y = 0; y < bitmap->Height(); ++y) {
        uint8_t* p = bitmap->ScanLine(y);
        for (int x = 0; x < bitmap->Width(); ++x, p += 3) {
          const uint32_t c = Coarsened(PixelValue(p), step);
          p[0] = uint8_t(c);
          p[1] = uint8_t(c >> 8);
          p[2] = uint8_t(c >> 16);
        }
      }
    }
    return true;
  });
}

uint8_t tccs::PaletteIndexOf(std::span<const TPixel> palette, int n, const TPixel& colour, int used) {
  // Searches only the first used entries, capped by n + 1, the span size and 256. A colour not
  // found maps to 0, the entry Posterise fills with white.
  const int count = std::min({used, n + 1, int(std::min<size_t>(palette.size(), 256))});
  for (int i = 0; i < count; ++i)
    if (palette[size_t(i)] == colour) return uint8_t(i);
  return 0;
}

platform::Rect tccs::ClipRect(platform::Bitmap24* bitmap, const platform::Rect& r) {
  // An unusable bitmap gets the rectangle back unchanged.
  if (!IsUsable24(bitmap)) return r;
  platform::Rect c;
  // The result is inclusive pixel coordinates, with right never left of left and bottom never
  // above top. In a 100x50 bitmap, {-5, 10, 200, 60} becomes {0, 10, 99, 49}.
  c.left = std::clamp(r.left, 0, bitmap->Width() - 1);
  c.top = std::clamp(r.top, 0, bitmap->Height() - 1);
  c.right = std::clamp(r.right, c.left, bitmap->Width() - 1);
  c.bottom = std::clamp(r.bottom, c.top, bitmap->Height() - 1);
  return c;
}

bool tccs::Mirror(platform::Bitmap24* bitmap, const platform::Rect& r, std::string& error) {
  error = imaging::kUnexpectedError;
  return imaging::Guarded(&error, [&] {
    if (!IsUsable24(bitmap)) return false;
    const platform::Rect c = ClipRect(bitmap, r);
    for (int y = c.top; y <= c.bottom; ++y) {
      uint8_t* row = bitmap->ScanLine(y);
      // Swaps pixel pairs from both ends toward the middle; the centre pixel of an odd width stays
      // put.
      for (int a = c.left, b = c.right; a < b; ++a, --b) {
        uint8_t t[3];
        std::memcpy(t, row + size_t(a) * 3, 3);
        std::memcpy(row + size_t(a) * 3, row + size_t(b) * 3, 3);
        std::memcpy(row + size_t(b) * 3, t, 3);
      }
    }
    return true;
  });
}

bool tccs::Flip(platform::Bitmap24* bitmap, const platform::Rect& r, std::string& error) {
  error = imaging::kUnexpectedError;
  return imaging::Guarded(&error, [&] {
    if (!IsUsable24(bitmap)) return false;
    const platform::Rect c = ClipRect(bitmap, r);
    const size_t bytes = size_t(c.right - c.left + 1) * 3;
    std::vector<uint8_t> t(bytes);
    // Swaps whole row segments, top with bottom, through one row buffer; with an odd row count the
    // middle row is untouched.
    for (int k = 0; k < (c.bottom - c.top + 1) / 2; ++k) {
      uint8_t* a = bitmap->ScanLine(c.top + k) + size_t(c.left) * 3;
      uint8_t* b = bitmap->ScanLine(c.bottom - k) + size_t(c.left) * 3;
      std::memcpy(t.data(), a, bytes);
      std::memcpy(a, b, bytes);
      std::memcpy(b, t.data(), bytes);
    }
    return true;
  });
}

bool tccs::StretchKeyed(const platform::Rect& targetRect, const platform::Rect& clipRect, platform::Bitmap24* target,
                        platform::Bitmap24* source, Colour key) {
  return imaging::Guarded(nullptr, [&] {
    if (!IsUsable24(target) || !IsUsable24(source)) return false;
    // 64-bit values keep the rectangle arithmetic below from overflowing.
    int64_t left = targetRect.left, right = targetRect.right, top = targetRect.top, bottom = targetRect.bottom;
    // A reversed rectangle requests a mirrored copy. It is normalised here, and the mirror is
    // applied when offsets are mapped.
    const bool mirrorX = right < left, mirrorY = bottom < top;
    if (mirrorX) std::swap(left, right);
    if (mirrorY) std::swap(top, bottom);
    // right and bottom come in exclusive; after this they are the last column and row, so w and h
    // are the span minus one.
    --right;
    --bottom;
    const int64_t w = right - left, h = bottom - top;
    if (w < 0 || h < 0) return false;
    // scale is source pixels per target pixel. A 5-wide source into 10 target columns gives 0.5,
    // so columns 0..9 read source columns 0, 0, 1, 1, ..., 4, 4; mirrored, column 0 reads (9 x
    // 0.5) = 4.
    const double scaleX = double(source->Width()) / double(w + 1);
    const double scaleY = double(source->Height()) / double(h + 1);
    // Offsets i (columns) and j (rows) of the rectangle that land in the target and the clip.
    const int64_t iFrom = std::max({int64_t(0), -left, int64_t(clipRect.left) - left});
    // The clip rectangle's right and bottom are exclusive, like the target rectangle's.
    const int64_t iTo = std::min({w, int64_t(target->Width()) - 1 - left, int64_t(clipRect.right) - 1 - left});
    const int64_t jFrom = std::max({int64_t(0), -top, int64_t(clipRect.top) - top});
    const int64_t jTo = std::min({h, int64_t(target->Height()) - 1 - top, int64_t(clipRect.bottom) - 1 - top});
    // An empty overlap is not a failure.
    if (iTo < iFrom || jTo < jFrom) return true;
    // Source column for each target column, -1 where it falls outside the source.
    std::vector<int> columns(size_t(iTo - iFrom + 1));
    // The column map is built once and reused for every row.
    for (int64_t i = iFrom; i <= iTo; ++i) {
      const int64_t s = int64_t(double(mirrorX ? w - i : i) * scaleX);
      columns[size_t(i - iFrom)] = s >= 0 && s < source->Width() ? int(s) : -1;
    }
    const bool keyed = key != platform::kNoColour;
    const TPixel k = ColourToPixel(key);
    for (int64_t j = jFrom; j <= jTo; ++j) {
      const int64_t sy = int64_t(double(mirrorY ? h - j : j) * scaleY);
      if (sy < 0 || sy >= source->Height()) continue;
      const uint8_t* from = source->ScanLine(int(sy));
      uint8_t* to = target->ScanLine(int(top + j)) + size_t(left + iFrom) * 3;
      for (size_t c = 0; c < columns.size(); ++c, to += 3) {
        if (columns[c] < 0) continue;
        const uint8_t* p = from + size_t(columns[c]) * 3;
        // Pixels matching the key are skipped, leaving the target as it was there.
        if (keyed && SameAsKey(p, k)) continue;
        to[0] = p[0];
        to[1] = p[1];
        to[2] = p[2];
      }
    }
    return true;
  });
}

bool tccs::StretchKeyedAll(const platform::Rect& targetRect, platform::Bitmap24* target, platform::Bitmap24* source,
                           Colour key) {
  // A clip rectangle reaching the int maximum leaves only the target bitmap's edges to clip.
  return StretchKeyed(targetRect, {0, 0, 2147483647, 2147483647}, target, source, key);
}

bool tccs::DrawBitmapAt(int x, int y, platform::Bitmap24* target, platform::Bitmap24* source, Colour key) {
  return imaging::Guarded(nullptr, [&] {
    if (!IsUsable24(target) || !IsUsable24(source)) return false;
    // cFrom..cTo and rFrom..rTo are the source columns and rows that land inside the target. For
    // example, x = -3 with a 10-wide source and a 5-wide target gives columns 3 up to 8, written
    // to target columns 0 to 4.
    const int64_t cFrom = std::max<int64_t>(0, -int64_t(x));
    const int64_t cTo = std::min<int64_t>(source->Width(), int64_t(target->Width()) - x);
    const int64_t rFrom = std::max<int64_t>(0, -int64_t(y));
    const int64_t rTo = std::min<int64_t>(source->Height(), int64_t(target->Height()) - y);
    if (cTo <= cFrom || rTo <= rFrom) return true;
    const bool keyed = key != platform::kNoColour;
    const TPixel k = ColourToPixel(key);
    const size_t count = size_t(cTo - cFrom);
    for (int64_t r = rFrom; r < rTo; ++r) {
      const uint8_t* from = source->ScanLine(int(r)) + size_t(cFrom) * 3;
      uint8_t* to = target->ScanLine(int(y + r)) + size_t(x + cFrom) * 3;
      if (!keyed) {
        // Without a key each row is a single block copy.
        std::memcpy(to, from, count * 3);
        continue;
      }
      for (size_t c = 0; c < count; ++c, from += 3, to += 3) {
        if (SameAsKey(from, k)) continue;
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
      }
    }
    return true;
  });
}

bool tccs::CopyBitmap(platform::Bitmap24* target, platform::Bitmap24* source) {
  return imaging::Guarded(nullptr, [&] {
    // The target only needs to exist; it is resized to the source.
    if (!target || !IsUsable24(source)) return false;
    // Copying a bitmap onto itself needs no work.
    if (target == source) return true;
    if (!SetBitmapSize(target, source->Width(), source->Height())) return false;
    const size_t bytes = size_t(source->Width()) * 3;
    for (int y = 0; y < source->Height(); ++y) std::memcpy(target->ScanLine(y), source->ScanLine(y), bytes);
    return true;
  });
}

bool tccs::FillBitmap(platform::Bitmap24* bitmap, Colour colour, std::string_view shade) {
  return imaging::Guarded(nullptr, [&] {
    if (!IsUsable24(bitmap)) return false;
    const Colour rgb = imaging::ColourToRGB(colour);
    // A shade string hands the work to ShadeRender in Lines mode, with the colour and the bitmap
    // height; otherwise the whole bitmap is filled with the colour.
    if (!shade.empty()) {
      ShadeRender(TFrameInfos{int32_t(rgb), bitmap->Height(), std::string(shade), 0}, bitmap, TShadeMode::Lines);
    } else {
      bitmap->Fill(rgb);
    }
    return true;
  });
}
