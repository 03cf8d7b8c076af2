// The icon writer.
#include "imaging/colouricon.h"

#include <algorithm>
#include <array>

#include "imaging/ccs.h"
#include "imaging/guard.h"
#include "platform/canvas.h"

namespace {

using platform::Bitmap24;
using platform::Colour;

// Writes the low 16 bits of v least significant byte first, the byte order of the icon and bitmap
// headers.
void Put16(std::string& s, int v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, int(v & 0xFFFF));
  Put16(s, int(v >> 16));
}

// Rounds up to a multiple of four, the row alignment of bitmap data; e.g. 9 bytes become 12 and 12
// stay 12.
size_t Padded(size_t bytes) { return (bytes + 3) & ~size_t(3); }

}  // namespace

TColorIcon::TColorIcon() : picture_(32, 32) { Update(); }

void TColorIcon::SetIconSize(int n) {
  // After clamping, n takes the first listed size not below it: 40 gives 48, 0 gives 16, and 97 to
  // 127 find none and keep 96.
  n = std::clamp(n, 1, 127);
  static constexpr int kSizes[] = {16, 32, 48, 64, 72, 96};
  int size = 96;
  for (int s : kSizes)
    if (n <= s) {
      size = s;
      break;
    }
  if (size == iconSize_) return;
  iconSize_ = size;
  // The current picture is passed as a copy while SetPicture builds the square of the new size.
  Bitmap24 old = picture_;
  SetPicture(&old);
}

bool TColorIcon::SetSize(int width, int height) {
  SetIconSize(std::max(width, height));
  return true;
}

void TColorIcon::LoadBitmap(const Bitmap24& bitmap) {
  if (bitmap.Width() < 1 || bitmap.Height() < 1) return;
  BeginUpdate();
  // Example: a 10 x 40 bitmap gives max(16, 40) = 40, rounded up to 48.
  SetIconSize(std::max(std::max(bitmap.Width(), 16), bitmap.Height()));
  // The square SetIconSize built from the old picture is replaced, and the whole bitmap is
  // stretched over the new one; Update runs once, from EndUpdate.
  picture_ = Bitmap24(iconSize_, iconSize_);
  tccs::StretchKeyedAll(picture_.Bounds(), &picture_, const_cast<Bitmap24*>(&bitmap),
                        platform::kNoColour);
  EndUpdate();
}

void TColorIcon::SetPicture(const Bitmap24* bitmap) {
  Bitmap24 square(iconSize_, iconSize_);
  if (bitmap) {
    tccs::DrawBitmapAt(0, 0, &square, const_cast<Bitmap24*>(bitmap), platform::kNoColour);
  }
  picture_ = std::move(square);
  Update();
}

void TColorIcon::SetTransparent(bool on) {
  if (on == transparent_) return;
  transparent_ = on;
  Update();
}

void TColorIcon::SetKeyPoint(platform::Point p) {
  if (p == keyPoint_) return;
  keyPoint_ = p;
  Update();
}

void TColorIcon::EndUpdate() {
  // Only the outermost EndUpdate runs Update; an EndUpdate with no matching BeginUpdate does
  // nothing.
  if (lock_ > 0 && --lock_ == 0) Update();
}

void TColorIcon::Update() {
  // While locked, setters change their fields but bits_, the key colour and OnChange wait for the
  // outermost EndUpdate.
  if (lock_ != 0) return;
  bits_ = tccs::BitsPerPixel(&picture_, 0);
  // The key point is held inside 0..width and 0..height of the picture before the key colour is
  // read there.
  keyPoint_.x = std::clamp(keyPoint_.x, 0, picture_.Width());
  keyPoint_.y = std::clamp(keyPoint_.y, 0, picture_.Height());
  keyColour_ = tccs::GetPixelColourIf(&picture_, keyPoint_.x, keyPoint_.y, transparent_);
  if (OnChange) OnChange(*this);
}

void TColorIcon::Draw(platform::Canvas& canvas, const platform::Rect& rect) const {
  // Pixels are copied 1:1 from rect's top-left corner; rect's size plays no part, and key-coloured
  // pixels are skipped when transparent.
  for (int y = 0; y < picture_.Height(); ++y)
    for (int x = 0; x < picture_.Width(); ++x) {
      Colour c = picture_.Pixel(x, y);
      if (transparent_ && c == keyColour_) continue;
      canvas.SetPixel(rect.left + x, rect.top + y, c);
    }
}

bool TColorIcon::Assign(const TGraphic& source) {
  if (&source == this) return true;
  BeginUpdate();
  if (const auto* icon = dynamic_cast<const TColorIcon*>(&source)) {
    transparent_ = icon->transparent_;
    keyPoint_ = icon->keyPoint_;
    iconSize_ = icon->iconSize_;
    picture_ = icon->picture_;
  } else {
    // Another graphic is drawn at its own size into a square of the current icon size, so it is
    // cropped, not stretched.
    Bitmap24 drawn(iconSize_, iconSize_);
    platform::Canvas canvas(drawn);
    source.Draw(canvas, {0, 0, source.Width(), source.Height()});
    picture_ = std::move(drawn);
  }
  // The copy goes back through SetPicture so the picture is re-squared at iconSize_, and after
  // EndUpdate the bits and key colour are derived again.
  Bitmap24 copy = picture_;
  SetPicture(&copy);
  EndUpdate();
  return true;
}

std::string TColorIcon::FileBytes() const {
  const int size = iconSize_;
  const int bits = bits_;
  // Bytes per row at each depth, padded to four: e.g. size 32 gives 16 at 4 bits and 96 at 24
  // bits; size 72 at 1 bit gives 9, padded to 12.
  const size_t colourRow = Padded(bits == 1 ? size / 8 : bits == 4 ? size / 2 : bits == 8 ? size : size * 3);
  const size_t maskRow = Padded(size / 8);
  const size_t colourBytes = colourRow * size, maskBytes = maskRow * size;
  const int entries = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
  const bool keyed = transparent_ && keyColour_ != platform::kNoColour;

  std::string out;
  out.reserve(62 + entries * 4 + colourBytes + maskBytes);
  // Icon directory header: reserved 0, type 1, one image; then its 16-byte entry with width,
  // height, colour count (0 for 8 and 24 bits), image size and offset 22 = 6 + 16.
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, 1);
  out.push_back(static_cast<char>(size));
  out.push_back(static_cast<char>(size));
  out.push_back(static_cast<char>(bits == 1 ? 2 : bits == 4 ? 16 : 0));
  out.push_back('\0');
  Put16(out, 0);
  Put16(out, 0);
  // Example: size 32 at 4 bits gives 40 + 16 * 4 + 512 + 128 = 744 bytes.
  Put32(out, uint32_t(40 + entries * 4 + colourBytes + maskBytes));
  Put32(out, 22);
  Put32(out, 40);
  Put32(out, uint32_t(size));
  // The bitmap header's height is doubled because the mask rows follow the colour rows.
  Put32(out, uint32_t(size * 2));
  Put16(out, 1);
  Put16(out, bits);
  Put32(out, 0);
  Put32(out, uint32_t(colourBytes + maskBytes));
  // The remaining header fields, resolutions and colour counts, are written as zero.
  out.append(16, '\0');

  // The palette: black first for the key when transparent, then the other colours in scan
  // order; the key colour itself takes no entry of its own.
  std::array<Colour, 256> palette{};
  int used = 0;
  if (entries > 0) {
    if (keyed) palette[used++] = platform::kBlack;
    // Scanning stops once the palette is full; colours met after that find no entry of their own.
    for (int y = 0; y < size && used < entries; ++y)
      for (int x = 0; x < size && used < entries; ++x) {
        Colour c = picture_.Pixel(x, y);
        if (keyed && c == keyColour_) continue;
        if (std::find(palette.begin() + (keyed ? 1 : 0), palette.begin() + used, c) ==
            palette.begin() + used)
          palette[used++] = c;
      }
    for (int i = 0; i < entries; ++i) {
      out.push_back(static_cast<char>(platform::BlueOf(palette[i])));
      out.push_back(static_cast<char>(platform::GreenOf(palette[i])));
      out.push_back(static_cast<char>(platform::RedOf(palette[i])));
      out.push_back('\0');
    }
  }
  // Key pixels take index 0, the black entry; a colour missing from a full palette also falls back
  // to 0.
  auto indexOf = [&](Colour c) {
    if (keyed && c == keyColour_) return 0;
    auto at = std::find(palette.begin(), palette.begin() + used, c);
    return at == palette.begin() + used ? 0 : int(at - palette.begin());
  };

  std::string row;
  // Rows go bottom-up, as in bitmap data.
  for (int y = size - 1; y >= 0; --y) {
    row.assign(colourRow, '\0');
    Colour last = platform::kNoColour;
    int lastIndex = 0;
    for (int x = 0; x < size; ++x) {
      Colour c = picture_.Pixel(x, y);
      if (bits == 24) {
        if (keyed && c == keyColour_) c = platform::kBlack;
        row[x * 3] = static_cast<char>(platform::BlueOf(c));
        row[x * 3 + 1] = static_cast<char>(platform::GreenOf(c));
        row[x * 3 + 2] = static_cast<char>(platform::RedOf(c));
        continue;
      }
      // The index is looked up only when the colour differs from the previous pixel, sparing a
      // palette search along runs of one colour.
      if (c != last) {
        last = c;
        lastIndex = indexOf(c);
      }
      // At 4 bits an even x fills the high nibble and an odd x the low one; at 1 bit x = 0 takes
      // the top bit of its byte.
      if (bits == 8) row[x] = static_cast<char>(lastIndex);
      else if (bits == 4) row[x / 2] = static_cast<char>(row[x / 2] | (lastIndex << (x % 2 ? 0 : 4)));
      else row[x / 8] = static_cast<char>(row[x / 8] | (lastIndex << (7 - x % 8)));
    }
    out += row;
  }
  for (int y = size - 1; y >= 0; --y) {
    row.assign(maskRow, '\0');
    // A set mask bit marks a key-coloured pixel; without a key the mask stays all zero.
    if (keyed)
      for (int x = 0; x < size; ++x)
        if (picture_.Pixel(x, y) == keyColour_)
          row[x / 8] = static_cast<char>(row[x / 8] | (1 << (7 - x % 8)));
    out += row;
  }
  return out;
}

bool TColorIcon::SaveToStream(platform::TStream& stream) const {
  // lastError_ is cleared only when the body reaches its end; until then it holds the
  // out-of-memory text.
  lastError_ = imaging::kOutOfMemory;
  bool ok = imaging::Guarded(&lastError_, [&] {
    Progress(TProgressStage::Starting, 0, false, {}, "Saving");
    stream.WriteString(FileBytes());
    Progress(TProgressStage::Ending, 100, false, {}, "Saving");
    lastError_.clear();
    return true;
  });
  return ok;
}
