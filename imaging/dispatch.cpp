// The load and save dispatchers.
#include "imaging/dispatch.h"

#include <algorithm>
#include <cmath>

#include "foundation/io.h"
#include "foundation/pathtext.h"
#include "platform/text.h"
#include "foundation/zof.h"
#include "imaging/ccs.h"
#include "imaging/formats.h"
#include "imaging/guard.h"
#include "platform/files.h"

namespace imaging {
namespace {

// Nesting of loads and saves on this thread: a wrapped body loads (or saves) through the
// dispatcher again, and crafted data must not recurse without end.
thread_local int loadDepth = 0;
thread_local int saveDepth = 0;

// Raises a depth counter for its lifetime and lowers it on every exit, a thrown one included, so a
// failed nested load or save cannot leave the count raised.
class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& depth_;
};

bool Inflate(std::string& data, std::string& error) {
  // The inflated data is capped at kMaxPictureData bytes.
  tzof zof(kMaxPictureData);
  return zof.Convert(data, error, false);
}

// The "C!" layer: "C!0" holds the data as it stands, "C!1" deflated.
bool UnpackLayer(std::string& data, std::string& error) {
  // The "C!0" or "C!1" signature has matched before this runs, so data holds at least three bytes.
  const bool packed = data[2] == '1';
  data.erase(0, 3);
  return !packed || Inflate(data, error);
}

bool PeelAndRead(tbitmapenhanced& target, std::string& data, std::string& error, std::string& code,
                 uint8_t& binary) {
  // Each pass detects the outermost layer; a packed layer is unpacked in place and detection
  // starts over on the result.
  for (int pass = 0;; ++pass) {
    if (!DetectFormat(data, code, binary)) {
      error = "Unknown format";
      return false;
    }
    // Preset so that a failing step that sets no text of its own reports out of memory.
    error = kOutOfMemory;
    if (code == "ZIP" || code == "IOC" || code == "IOR") {
      // With kMaxPasses 10, passes 0 to 8 may unpack; a layer still packed at pass 9 is reported
      // as corrupt.
      if (pass + 1 >= kMaxPasses) {
        error = "Data corrupt";
        return false;
      }
      if (!(code == "ZIP" ? Inflate(data, error) : UnpackLayer(data, error))) return false;
      continue;
    }
    const PictureFormat* format = FindPictureFormat(code);
    if (!format || !format->read) {
      error = "Unknown format";
      return false;
    }
    if (!format->read(data, target, error)) return false;
    error.clear();
    return true;
  }
}

}  // namespace

bool LoadFromData(TBitmap* picture, std::string& data, std::string& error) {
  error = kUnexpectedError;
  if (!picture) return false;
  // Null for a plain TBitmap, which is then read through a local enhanced picture.
  auto* enhanced = dynamic_cast<tbitmapenhanced*>(picture);
  return Guarded(&error, [&] {
    if (loadDepth >= kMaxDepth) {
      error = "Data corrupt";
      // Too deep a nesting leaves the same 1 x 1 picture as any failed load.
      picture->SetSize(1, 1);
      return false;
    }
    DepthGuard depth(loadDepth);
    tbitmapenhanced local;
    tbitmapenhanced& target = enhanced ? *enhanced : local;
    if (enhanced) {
      // The Info of a previous load is cleared and Transparent set back to the picture's default
      // before the codec may set them.
      tccs::ResetAnimationInfo(enhanced->Info);
      enhanced->Info.Transparent = enhanced->DefaultTransparent;
    }
    std::string code;
    uint8_t binary = 1;
    const bool ok = PeelAndRead(target, data, error, code, binary);
    if (enhanced) {
      // Format and Binary are recorded even after a failure, naming the last code detected, empty
      // when none was.
      enhanced->Info.Format = code;
      enhanced->Info.Extra.clear();
      enhanced->Info.Binary = binary;
    } else if (ok) {
      // Only the pixels reach a plain bitmap; the local Info is dropped.
      picture->Image() = std::move(local.Image());
    }
    if (!ok) picture->SetSize(1, 1);
    return ok;
  });
}

bool LoadFromFile(TBitmap* picture, const std::string& fileName, std::string& error) {
  error = kOutOfMemory;
  return Guarded(&error, [&] {
    std::string name = fileName;
    const std::string ext = ExtractExt(name, true);
    if (ext == "HTM" || ext == "HTML") {
      const std::string stem = name.substr(0, name.size() - ext.size() - 1);
      // Example: "page.HTM" becomes "page.GIF" when that file exists, else "page.JPG".
      name = FileExistsDos(stem + ".GIF") ? stem + ".GIF" : stem + ".JPG";
    }
    tio* io = GetIo();
    std::string data;
    // A missing io object or a failed read leaves the 1 x 1 picture, as a failed decode does.
    if (!io || !io->LoadFromFile(name, data, error)) {
      if (picture) picture->SetSize(1, 1);
      return false;
    }
    return LoadFromData(picture, data, error);
  });
}

bool SaveToData(TBitmap* picture, std::string& data, std::string& error) {
  return EncodeByFormat(picture, true, data, error);
}

bool EncodeByFormat(TBitmap* picture, bool topLevel, std::string& data, std::string& error) {
  data.clear();
  error = kUnexpectedError;
  if (!picture) return false;
  error = kOutOfMemory;
  return Guarded(&error, [&] {
    if (saveDepth >= kMaxDepth || picture->Empty()) return false;
    DepthGuard depth(saveDepth);
    // The encoder works on a copy, so trimming cells and applying flips never change the caller's
    // picture.
    tbitmapenhanced copy;
    copy.Image() = picture->Image();
    std::string code = "BMP";
    if (const auto* enhanced = dynamic_cast<const tbitmapenhanced*>(picture)) {
      copy.Info = enhanced->Info;
      copy.DefaultTransparent = enhanced->DefaultTransparent;
      // An enhanced picture with an empty Format keeps BMP.
      if (!copy.Info.Format.empty()) code = platform::AsciiUpperCase(copy.Info.Format);
    }
    tanimationinformation& info = copy.Info;
    if (topLevel && info.CellCount >= 2 && !IsAnimatedFormat(code)) {
      // Example: 300 pixels wide with 3 cells gives cell width 100, and the copy is resized to
      // that width.
      const int width = std::max(copy.Width() / info.CellCount, 1);
      if (!copy.SetSize(width, copy.Height())) return false;
      info.CellWidth = width;
      info.CellCount = 1;
    }
    if (topLevel && !IsWrappedAnimationFormat(code)) {
      if (!ApplyFlips(copy, info.FlipVertical, info.Mirror)) return false;
      // The flags are cleared once the pixels carry the flips, so the written Info does not ask
      // for them again.
      info.FlipVertical = 0;
      info.Mirror = 0;
    }
    const PictureFormat* format = FindPictureFormat(code);
    if (!format || !format->write) {
      copy.SetSize(1, 1);
      error = "Unknown format";
      return false;
    }
    if (!format->write(copy, data, error)) return false;
    error.clear();
    return true;
  });
}

bool ApplyFlips(tbitmapenhanced& picture, bool flipVertical, bool mirror) {
  if (!flipVertical && !mirror) return true;
  platform::Bitmap24& image = picture.Image();
  if (image.Empty()) return false;
  // A CellCount below 1 counts as one cell, and a cell is at least one column wide.
  const int cells = std::max(picture.Info.CellCount, 1);
  const int cellWidth = std::max(image.Width() / cells, 1);
  std::string error;
  const auto flipCell = [&](int cell) {
    // Bounds inclusive; a cell past the picture's width is clipped to its last column.
    const int64_t left = int64_t(cell) * cellWidth;
    const platform::Rect r{int(std::min<int64_t>(left, image.Width())), 0,
                           int(std::min<int64_t>(left + cellWidth - 1, image.Width())), image.Height() - 1};
    const platform::Rect clipped = tccs::ClipRect(&image, r);
    // The corner pixel is read before flipping so it can be put back afterwards.
    const platform::Colour corner = image.Pixel(clipped.left, clipped.top);
    if (flipVertical && !tccs::Flip(&image, r, error)) return false;
    if (mirror && !tccs::Mirror(&image, r, error)) return false;
    if (picture.Info.Transparent) image.SetPixel(clipped.left, clipped.top, corner);
    return true;
  };
  // Only cells up to the width hold columns of their own; every further cell flips the last
  // column again, which its own cell has flipped already. From there each flip is undone by
  // the next (the kept corner pixel included), so only the parity of the further cells counts.
  const int ownCells = std::min(cells, image.Width());
  // Example: width 2 with 3 cells gives cellWidth 1, ownCells 2 and repeats 2 + 1 = 3; with 4
  // cells, 2 + 0 = 2.
  const int repeats = ownCells + (cells - ownCells) % 2;
  for (int cell = 0; cell < repeats; ++cell) {
    if (!flipCell(cell)) return false;
  }
  return true;
}

void FitSize(int maxWidth, int maxHeight, int& width, int& height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  // Halves go to the even neighbour, as everywhere the program rounds.
  if (width > maxWidth) {
    // Example: 300 x 150 into width 200 gives height 200 / 300 * 150 = 100; 4 x 5 into width 2
    // gives 2.5, rounded to 2.
    height = static_cast<int>(std::nearbyint(double(maxWidth) / width * height));
    width = maxWidth;
  }
  // The height check comes second and sees the height the width step produced.
  if (height > maxHeight) {
    width = static_cast<int>(std::nearbyint(double(maxHeight) / height * width));
    height = maxHeight;
  }
}

bool EncodeZip(const platform::Bitmap24& picture, std::string& data, std::string& error) {
  data.clear();
  error = kUnexpectedError;
  if (picture.Empty()) return false;
  error = kOutOfMemory;
  return Guarded(&error, [&] {
    // The BMP bytes are compressed in place; on failure data is cleared so no uncompressed bytes
    // are handed back.
    data = platform::EncodeBmp(picture);
    tzof zof;
    if (zof.Convert(data, error, true)) return true;
    data.clear();
    return false;
  });
}

bool BitmapFromBytes(platform::Bitmap24& bitmap, std::string_view bytes) {
  return Guarded(nullptr, [&] {
    // BMP is tried first; only data it rejects goes to the registered JPG reader, which is given a
    // mutable copy.
    if (platform::DecodeBmp(bytes, bitmap)) return true;
    const PictureFormat* jpeg = FindPictureFormat("JPG");
    if (!jpeg || !jpeg->read) return false;
    std::string copy(bytes), error;
    tbitmapenhanced decoded;
    if (!jpeg->read(copy, decoded, error)) return false;
    bitmap = std::move(decoded.Image());
    return true;
  });
}

}  // namespace imaging
