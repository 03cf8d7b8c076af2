// The software canvas: every operation turns into device rectangles cut by the clip region
// and the bitmap, then into row fills, row copies or glyph blends.
#include "platform/canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/hooks.h"

namespace platform {

namespace {

inline uint8_t Div255(unsigned v) { return uint8_t((v + 128 + ((v + 128) >> 8)) >> 8); }

inline void PutPixel(uint8_t* p, Colour c) {
  p[0] = BlueOf(c);
  p[1] = GreenOf(c);
  p[2] = RedOf(c);
}

}  // namespace

// Strips the prefix marks, copying every other byte unchanged. "&File" gives "File" with mark 0,
// and "A&&B" gives "A&B" with mark -1. The mark is a position in the returned string, not in the
// input.
std::string StripPrefix(std::string_view text, int* underlineIndex) {
  std::string out;
  out.reserve(text.size());
  int mark = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    if (++i >= text.size()) break;  // a lone "&" at the end shows nothing
    // Only the first marked letter is recorded. An escaped "&" is copied but never marked.
    if (text[i] != '&' && mark < 0) mark = int(out.size());
    out += text[i];
  }
  if (underlineIndex) *underlineIndex = mark;
  return out;
}

Canvas::Canvas(Bitmap24& target) : target_(&target) {}
Canvas::~Canvas() = default;

// The bitmap's bounds are cut to the clip region's bounding box, then shifted back by the origin.
// With a 100 x 50 bitmap, no clip and origin (10, 5), this gives {-10, -5, 90, 45}. An empty box
// returns an empty Rect rather than an offset one.
Rect Canvas::ClipRect() const {
  Rect box = target_->Bounds();
  if (clip_) box = box.Intersect(clip_->Bounds());
  return box.Empty() ? Rect{} : box.Offset(-origin_.x, -origin_.y);
}

// Calls f once for each device rectangle lying in deviceRect, the bitmap and the clip region.
// Without a clip, f gets a single call. The early breaks rely on the region's bands running top to
// bottom and each band's spans left to right.
template <class F>
void Canvas::ForEachClipped(const Rect& deviceRect, F&& f) const {
  Rect r = deviceRect.Intersect(target_->Bounds());
  if (r.Empty()) return;
  if (!clip_) {
    f(r);
    return;
  }
  const Region& clip = *clip_;
  for (size_t i = clip.FirstBandBelow(r.top); i < clip.BandCount(); ++i) {
    Region::Band b = clip.BandAt(i);
    // A band starting at or below the rectangle's bottom ends the walk, because later bands lie
    // lower still.
    if (b.top >= r.bottom) break;
    int top = std::max(b.top, r.top), bottom = std::min(b.bottom, r.bottom);
    for (const Region::Span& s : b.spans) {
      if (s.right <= r.left) continue;
      if (s.left >= r.right) break;
      f(Rect{std::max(s.left, r.left), top, std::min(s.right, r.right), bottom});
    }
  }
}

// Each clipped piece gets its first row written pixel by pixel. The remaining rows are memcpy
// copies of that row, so the colour is split into bytes only once per piece.
void Canvas::FillDevice(const Rect& deviceRect, Colour c) {
  Bitmap24& bm = *target_;
  ForEachClipped(deviceRect, [&](const Rect& p) {
    uint8_t* first = bm.ScanLine(p.top) + size_t(p.left) * 3;
    size_t bytes = size_t(p.Width()) * 3;
    for (int x = 0; x < p.Width(); ++x) PutPixel(first + x * 3, c);
    for (int y = p.top + 1; y < p.bottom; ++y)
      std::memcpy(bm.ScanLine(y) + size_t(p.left) * 3, first, bytes);
  });
}

// Logical to device by adding the origin. An empty rectangle yields no clipped pieces and draws
// nothing.
void Canvas::FillRect(const Rect& r) {
  if (brush.style == BrushStyle::Clear) return;
  FillDevice(r.Offset(origin_.x, origin_.y), brush.colour);
}

// Draws the top row, then the bottom row only when the height exceeds 1, then the sides only over
// the rows between when it exceeds 2. Each pixel is therefore written once: a 1 x 1 rectangle is a
// single pixel, and a width of 1 gets no separate right side.
void Canvas::FrameRect(const Rect& r) {
  if (brush.style == BrushStyle::Clear || r.Empty()) return;
  Rect d = r.Offset(origin_.x, origin_.y);
  Colour c = brush.colour;
  FillDevice({d.left, d.top, d.right, d.top + 1}, c);
  if (d.Height() > 1) FillDevice({d.left, d.bottom - 1, d.right, d.bottom}, c);
  if (d.Height() > 2) {
    FillDevice({d.left, d.top + 1, d.left + 1, d.bottom - 1}, c);
    if (d.Width() > 1) FillDevice({d.right - 1, d.top + 1, d.right, d.bottom - 1}, c);
  }
}

void Canvas::RoundRect(const Rect& r, int ellipseWidth, int ellipseHeight) {
  // Corners given in either order are sorted, so a reversed rectangle draws the same shape.
  Rect n{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
         std::max(r.top, r.bottom)};
  Rect d = n.Offset(origin_.x, origin_.y);
  bool fill = brush.style == BrushStyle::Solid;
  if (pen.style == PenStyle::Clear) {
    if (!fill) return;
    // With a clear pen, the filled shape is one column and one row smaller than the outlined one.
    Region inside = Region::RoundedShape({d.left, d.top, d.right - 1, d.bottom - 1}, ellipseWidth, ellipseHeight);
    inside.ForEachRect([&](const Rect& p) { FillDevice(p, brush.colour); });
    return;
  }
  Region shape = Region::RoundedShape(d, ellipseWidth, ellipseHeight);
  if (shape.Empty()) return;
  // One span per row; a pixel is outline when a 4-neighbour lies outside the shape.
  std::vector<Region::Span> rows(size_t(d.Height()));
  // The code takes one span from each band of the rounded shape and spreads it over the band's
  // rows, indexed from d.top.
  for (size_t i = 0; i < shape.BandCount(); ++i) {
    Region::Band b = shape.BandAt(i);
    for (int y = b.top; y < b.bottom; ++y) rows[size_t(y - d.top)] = b.spans[0];
  }
  for (int i = 0; i < d.Height(); ++i) {
    int y = d.top + i;
    Region::Span s = rows[size_t(i)];
    // The first and last rows have no row beyond them, so they are entirely outline.
    if (i == 0 || i == d.Height() - 1) {
      FillDevice({s.left, y, s.right, y + 1}, pen.colour);
      continue;
    }
    const Region::Span &up = rows[size_t(i - 1)], &down = rows[size_t(i + 1)];
    // A pixel is interior only when it is neither end of its row and both rows above and below
    // cover it. Row [2,10) with up [3,9) and down [2,10) gives inner [3,9): outline at 2 and 9,
    // brush over 3 to 8.
    int innerLeft = std::max({s.left + 1, up.left, down.left});
    int innerRight = std::min({s.right - 1, up.right, down.right});
    // A row too narrow to have an interior is drawn entirely as outline.
    if (innerLeft >= innerRight) {
      FillDevice({s.left, y, s.right, y + 1}, pen.colour);
      continue;
    }
    FillDevice({s.left, y, innerLeft, y + 1}, pen.colour);
    FillDevice({innerRight, y, s.right, y + 1}, pen.colour);
    if (fill) FillDevice({innerLeft, y, innerRight, y + 1}, brush.colour);
  }
}

void Canvas::LineTo(int x1, int y1) {
  int x0 = penPos_.x, y0 = penPos_.y;
  // The pen position moves even when nothing is drawn, so a following LineTo starts from here.
  penPos_ = {x1, y1};
  if (pen.style == PenStyle::Clear) return;
  int ox = origin_.x, oy = origin_.y;
  Colour c = pen.colour;
  // The end point is always left out, so a zero-length line draws nothing.
  if (x0 == x1 && y0 == y1) return;
  // Straight lines are spans: [start, end) going right or down, (end, start] going back.
  if (y0 == y1) {
    // Going left from 5 to 2 gives l = 3, r = 6: pixels 3, 4 and 5, with 2 left out.
    int l = x1 > x0 ? x0 : x1 + 1, r = x1 > x0 ? x1 : x0 + 1;
    FillDevice({l + ox, y0 + oy, r + ox, y0 + oy + 1}, c);
    return;
  }
  if (x0 == x1) {
    int t = y1 > y0 ? y0 : y1 + 1, b = y1 > y0 ? y1 : y0 + 1;
    FillDevice({x0 + ox, t + oy, x0 + ox + 1, b + oy}, c);
    return;
  }
  // Bresenham along the major axis; a minor step is taken only past the halfway mark, so a
  // tie stays on the row (or column) of the start.
  int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  bool xMajor = dx >= dy;
  int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  // From (0,0) to (4,2): err starts at 0 and the pixels set are (0,0), (1,0), (2,1), (3,1). The
  // end point (4,2) is not drawn.
  int err = 2 * minor - major;
  for (int i = 0; i < major; ++i) {
    // SetPixel takes logical coordinates, adds the origin and tests the bitmap and clip for each
    // pixel.
    SetPixel(x0, y0, c);
    if (err > 0) {
      (xMajor ? y0 : x0) += xMajor ? sy : sx;
      err -= 2 * major;
    }
    err += 2 * minor;
    (xMajor ? x0 : y0) += xMajor ? sx : sy;
  }
}

void Canvas::SetPixel(int x, int y, Colour c) {
  int dx = x + origin_.x, dy = y + origin_.y;
  // Bitmap bounds and clip are both tested in device coordinates.
  if (!target_->Bounds().Contains(dx, dy) || (clip_ && !clip_->Contains(dx, dy))) return;
  PutPixel(target_->ScanLine(dy) + size_t(dx) * 3, c);
}

Colour Canvas::Pixel(int x, int y) const {
  int dx = x + origin_.x, dy = y + origin_.y;
  // Only the clip is tested here. Points outside the bitmap are left to Bitmap24::Pixel, which
  // answers kNoColour.
  if (clip_ && !clip_->Contains(dx, dy)) return kNoColour;
  return target_->Pixel(dx, dy);
}

// ---------------------------------------------------------------------------------------
// Copies

void Canvas::BlitDevice(int dx, int dy, const Bitmap24& source, const Rect& sourceRect) {
  // The source rectangle is clipped to the source bitmap. The shift uses the unclipped sourceRect,
  // so a clipped part lands where it would have without clipping. With sourceRect.left = -3 and dx
  // = 10, the shift is -13 and source column 0 lands at 13.
  Rect src = sourceRect.Intersect(source.Bounds());
  if (src.Empty()) return;
  Bitmap24 copy;
  const Bitmap24* from = &source;
  if (from == target_) {  // overlapping copies inside one bitmap read the pixels as they were
    // Copying within one bitmap first takes a full copy of the whole bitmap.
    copy = source;
    from = &copy;
  }
  int shiftX = sourceRect.left - dx, shiftY = sourceRect.top - dy;
  Rect dest = src.Offset(-shiftX, -shiftY);
  bool xorMode = copyMode == CopyMode::SrcInvert;
  Bitmap24& bm = *target_;
  ForEachClipped(dest, [&](const Rect& p) {
    size_t bytes = size_t(p.Width()) * 3;
    for (int y = p.top; y < p.bottom; ++y) {
      uint8_t* d = bm.ScanLine(y) + size_t(p.left) * 3;
      // Device pixel (x, y) reads source pixel (x + shiftX, y + shiftY).
      const uint8_t* s = from->ScanLine(y + shiftY) + size_t(p.left + shiftX) * 3;
      if (!xorMode) {
        std::memcpy(d, s, bytes);
      } else {
        // In SrcInvert mode, every byte is XORed, padding excluded, so drawing the same source
        // twice restores the target.
        for (size_t i = 0; i < bytes; ++i) d[i] ^= s[i];
      }
    }
  });
}

void Canvas::Draw(int x, int y, const Bitmap24& source) {
  BlitDevice(x + origin_.x, y + origin_.y, source, source.Bounds());
}

void Canvas::CopyRect(const Rect& target, const Bitmap24& source, const Rect& sourceRect) {
  // An axis mirrors when exactly one of the two rectangles is reversed on it; reversing both
  // cancels out.
  bool mirrorX = (target.right < target.left) != (sourceRect.right < sourceRect.left);
  bool mirrorY = (target.bottom < target.top) != (sourceRect.bottom < sourceRect.top);
  Rect t{std::min(target.left, target.right), std::min(target.top, target.bottom),
         std::max(target.left, target.right), std::max(target.top, target.bottom)};
  Rect s{std::min(sourceRect.left, sourceRect.right), std::min(sourceRect.top, sourceRect.bottom),
         std::max(sourceRect.left, sourceRect.right), std::max(sourceRect.top, sourceRect.bottom)};
  if (t.Empty() || s.Empty()) return;
  // Unmirrored copies of equal size take the plain copy path.
  if (!mirrorX && !mirrorY && t.Width() == s.Width() && t.Height() == s.Height()) {
    BlitDevice(t.left + origin_.x, t.top + origin_.y, source, s);
    return;
  }
  Bitmap24 copy;
  const Bitmap24* from = &source;
  if (from == target_) {
    copy = source;
    from = &copy;
  }
  // Target offset i takes source offset trunc(i x source size / target size); -1 marks none.
  auto table = [](int targetSize, int sourceStart, int sourceSize, bool mirror, int limit) {
    std::vector<int> map(static_cast<size_t>(targetSize));
    for (int i = 0; i < targetSize; ++i) {
      // The 64-bit product keeps i x sourceSize from overflowing. Target 4 from source 2 gives k =
      // 0, 0, 1, 1, and mirrored 1, 1, 0, 0.
      int64_t k = (int64_t(i) * sourceSize) / targetSize;
      int v = sourceStart + int(mirror ? sourceSize - 1 - k : k);
      // Entries falling outside the source bitmap are -1, and the copy skips those target pixels,
      // leaving them as they were.
      map[size_t(i)] = (v >= 0 && v < limit) ? v : -1;
    }
    return map;
  };
  std::vector<int> cols = table(t.Width(), s.left, s.Width(), mirrorX, from->Width());
  std::vector<int> rows = table(t.Height(), s.top, s.Height(), mirrorY, from->Height());
  // cols and rows are indexed by offset from the device rectangle's left and top, matching x -
  // d.left and y - d.top below.
  Rect d = t.Offset(origin_.x, origin_.y);
  bool xorMode = copyMode == CopyMode::SrcInvert;
  Bitmap24& bm = *target_;
  ForEachClipped(d, [&](const Rect& p) {
    for (int y = p.top; y < p.bottom; ++y) {
      int sy = rows[size_t(y - d.top)];
      if (sy < 0) continue;
      const uint8_t* srow = from->ScanLine(sy);
      uint8_t* drow = bm.ScanLine(y);
      for (int x = p.left; x < p.right; ++x) {
        int sx = cols[size_t(x - d.left)];
        if (sx < 0) continue;
        const uint8_t* sp = srow + size_t(sx) * 3;
        uint8_t* dp = drow + size_t(x) * 3;
        if (xorMode) {
          dp[0] ^= sp[0];
          dp[1] ^= sp[1];
          dp[2] ^= sp[2];
        } else {
          dp[0] = sp[0];
          dp[1] = sp[1];
          dp[2] = sp[2];
        }
      }
    }
  });
}

// ---------------------------------------------------------------------------------------
// Text

const FontFace& Canvas::Face() {
  // The face is resolved again only when height, bold, italic or name changes. Colour and
  // underline are drawn here and do not select a face.
  if (!face_ || faceFont_.height != font.height || faceFont_.bold != font.bold ||
      faceFont_.italic != font.italic || faceFont_.name != font.name) {
    face_ = FontFace::Get(font);
    faceFont_ = font;
  }
  return *face_;
}

int Canvas::TextWidth(std::string_view text) { return Face().TextWidth(text); }
// The height is the face's cell height whatever the text.
int Canvas::TextHeight(std::string_view) { return Face().Metrics().height; }

void Canvas::DrawGlyphs(int x, int y, std::string_view text, const Rect* clipTo, int underlineIndex) {
  // The hook, when set, receives each text before it is drawn.
  if (PlatformHooksSlots().TextPainted) PlatformHooksSlots().TextPainted(text);
  const FontFace& face = Face();
  const FontMetrics& m = face.Metrics();
  // A font colour of kNoColour draws in black.
  Colour c = font.colour == kNoColour ? kBlack : font.colour;
  uint8_t cb = BlueOf(c), cg = GreenOf(c), cr = RedOf(c);
  int penX = x + origin_.x;
  // The glyph offsets are taken from the baseline, which lies one ascent below the cell top.
  int baseline = y + origin_.y + m.ascent;
  // clipTo is in device coordinates; glyphs are cut to it, or to the bitmap, and then to the clip
  // region.
  Rect limit = clipTo ? *clipTo : target_->Bounds();
  Bitmap24& bm = *target_;
  auto underline = [&](int from, int to) {
    Rect u{from, baseline + m.underlineOffset, to, baseline + m.underlineOffset + m.underlineThickness};
    FillDevice(u.Intersect(limit), c);
  };
  int startX = penX;
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t byte = uint8_t(text[i]);
    const GlyphImage& g = face.Glyph(byte);
    int gx = penX + g.left, gy = baseline - g.top;
    Rect box = Rect{gx, gy, gx + g.width, gy + g.height}.Intersect(limit);
    if (!box.Empty()) {
      ForEachClipped(box, [&](const Rect& p) {
        for (int yy = p.top; yy < p.bottom; ++yy) {
          // Coverage is row-major with g.width bytes a row. The offsets pick the part of the glyph
          // inside this clipped piece.
          const uint8_t* cov = g.coverage.data() + size_t(yy - gy) * g.width + (p.left - gx);
          uint8_t* d = bm.ScanLine(yy) + size_t(p.left) * 3;
          for (int xx = p.left; xx < p.right; ++xx, ++cov, d += 3) {
            unsigned a = *cov;
            if (a == 0) continue;
            if (a == 255) {
              d[0] = cb;
              d[1] = cg;
              d[2] = cr;
              continue;
            }
            // Partial coverage mixes the colour with the pixel. Coverage 128 of black over white
            // gives Div255(255 x 127) = 127.
            unsigned na = 255 - a;
            d[0] = Div255(d[0] * na + cb * a);
            d[1] = Div255(d[1] * na + cg * a);
            d[2] = Div255(d[2] * na + cr * a);
          }
        }
      });
    }
    // underlineIndex counts bytes of the text drawn. It is ignored when the font already
    // underlines the whole text.
    if (int(i) == underlineIndex && !font.underline) underline(penX, penX + face.Advance(byte));
    penX += face.Advance(byte);
  }
  // Text with no advance gets no underline.
  if (font.underline && penX > startX) underline(startX, penX);
}

void Canvas::TextOut(int x, int y, std::string_view text) {
  const FontFace& face = Face();
  int w = face.TextWidth(text);
  if (brush.style == BrushStyle::Solid)
    FillDevice(Rect{x, y, x + w, y + face.Metrics().height}.Offset(origin_.x, origin_.y), brush.colour);
  DrawGlyphs(x, y, text, nullptr, -1);
  // The pen moves to the end of the text on the same top line, so drawing can continue after it.
  penPos_ = {x + w, y};
}

void Canvas::TextRect(const Rect& r, int x, int y, std::string_view text) {
  // The rectangle is converted to device coordinates to clip glyphs, while x and y stay logical
  // for DrawGlyphs.
  Rect d = r.Offset(origin_.x, origin_.y);
  if (d.Empty()) return;
  if (brush.style == BrushStyle::Solid) FillDevice(d, brush.colour);
  DrawGlyphs(x, y, text, &d, -1);
}

int Canvas::DrawText(const Rect& r, std::string_view text, const TextFormat& format) {
  const FontFace& face = Face();
  int mark = -1;
  std::string shown = format.prefix ? StripPrefix(text, &mark) : std::string(text);
  int w = face.TextWidth(shown), h = face.Metrics().height;
  int x = r.left;
  // Centring a width of 40 in 100 gives x = left + 30. Text wider than the rectangle starts left
  // of it and is clipped.
  if (format.align == TextAlign::Centre) x = r.left + (r.Width() - w) / 2;
  else if (format.align == TextAlign::Right) x = r.right - w;
  int y = format.verticalCentre ? r.top + (r.Height() - h) / 2 : r.top;
  Rect d = r.Offset(origin_.x, origin_.y);
  if (brush.style == BrushStyle::Solid)
    FillDevice(Rect{x, y, x + w, y + h}.Offset(origin_.x, origin_.y).Intersect(d), brush.colour);
  DrawGlyphs(x, y, shown, &d, mark);
  return h;
}

}  // namespace platform
