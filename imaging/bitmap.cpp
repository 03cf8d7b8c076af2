// The bitmap picture kind.
#include "imaging/bitmap.h"

#include <string>

#include "platform/nothrow.h"

TBitmap::TBitmap(int width, int height) : image_(width, height) {}

void TBitmap::Draw(platform::Canvas& canvas, const platform::Rect& rect) const {
  if (!image_.Empty()) canvas.StretchDraw(rect, image_);
}

bool TBitmap::LoadFromStream(platform::TStream& stream) {
  // The stream and the progress handler are the caller's: whatever they raise fails the load.
  bool ok = false;
  // NoThrow reports whether the lambda ran to its end, while ok separately records whether the BMP
  // decoded.
  const bool ended = platform::NoThrow([&] {
    Progress(TProgressStage::Starting, 0);
    // The data is read from the current position to the end, and a stream already at or past its
    // end yields empty data for the decoder.
    const int64_t rest = stream.Size() - stream.Position();
    std::string data;
    if (rest > 0) {
      data.resize(static_cast<size_t>(rest));
      // The buffer is shrunk to what Read actually delivered, so a short read only loses the
      // missing tail.
      data.resize(static_cast<size_t>(stream.Read(data.data(), rest)));
    }
    platform::Bitmap24 decoded;
    ok = platform::DecodeBmp(data, decoded);
    // A failed decode empties the image rather than keeping the previous pixels.
    image_ = ok ? std::move(decoded) : platform::Bitmap24();
    Progress(TProgressStage::Ending, 100);
  });
  if (ended) return ok;
  // A throw from the stream or the progress handler also leaves the image empty.
  image_ = platform::Bitmap24();
  return false;
}

bool TBitmap::SaveToStream(platform::TStream& stream) const {
  return platform::NoThrow([&] { stream.WriteString(platform::EncodeBmp(image_)); });
}

bool TBitmap::Assign(const TGraphic& source) {
  // Without this check, assigning an object to itself would be handled by the copy path below.
  if (&source == this) return true;
  // Another picture kind draws itself, in code of its own.
  return platform::NoThrow([&] {
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(&source)) {
      image_ = bitmap->image_;
      return true;
    }
    platform::Bitmap24 drawn;
    if (!source.Empty()) {
      // If this size is outside the pixel budget, the bitmap comes out empty and the assignment
      // fails with the old image kept.
      drawn = platform::Bitmap24(source.Width(), source.Height());
      if (drawn.Empty()) return false;
      platform::Canvas canvas(drawn);
      source.Draw(canvas, drawn.Bounds());
    }
    // An empty source leaves this bitmap empty.
    image_ = std::move(drawn);
    return true;
  }, false);
}
