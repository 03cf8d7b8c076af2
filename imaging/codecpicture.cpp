// The picture class frame of the text codecs.
#include "imaging/codecpicture.h"

#include <typeinfo>

#include "imaging/bitmap.h"
#include "platform/nothrow.h"

void TCodecPicture::Draw(platform::Canvas& canvas, const platform::Rect& rect) const {
  // Nothing is drawn while the picture is empty; otherwise it is stretched to fill rect, whatever
  // its own size.
  if (!image_.Empty()) canvas.StretchDraw(rect, image_);
}

bool TCodecPicture::LoadFromData(std::string_view data, size_t& used) {
  Progress(TProgressStage::Starting, 0, false, image_.Bounds(), "Loading");
  // The codec sizes this picture before it reads the body, so running reports carry the
  // rectangle of the picture being read.
  platform::Bitmap24 decoded;
  // Reports made while decoding use the rectangle of decoded, which Decode may already have sized,
  // not the rectangle of the picture held so far.
  const imaging::PercentReport running = [&](int percent) {
    Progress(TProgressStage::Running, percent, false, decoded.Bounds(), "Loading");
  };
  // used starts at the whole data, so a Decode that fails or never sets it still accounts for
  // every byte.
  used = data.size();
  std::string error;
  const bool ok = Decode(data, decoded, used, error, running);
  // Only a successful decode replaces image_; a failed one leaves the held picture and its size as
  // they were.
  if (ok) image_ = std::move(decoded);
  else used = data.size();
  Progress(TProgressStage::Ending, 100, false, image_.Bounds(), "Loading");
  return ok;
}

bool TCodecPicture::LoadFromStream(platform::TStream& stream) {
  return platform::NoThrow(
      [&] {
        const int64_t start = stream.Position();
        // rest is what lies from the current position to the end; at or below zero the data stays
        // empty and the codec sees no bytes.
        const int64_t rest = stream.Size() - start;
        std::string data;
        if (rest > 0) {
          data.resize(static_cast<size_t>(rest));
          // The string is resized again to the count Read returned, so a short read hands the
          // codec only the bytes actually read.
          data.resize(static_cast<size_t>(stream.Read(data.data(), rest)));
        }
        size_t used = 0;
        const bool ok = LoadFromData(data, used);
        // The stream is left just after the bytes the picture used, so a following reader starts
        // at the next item; e.g. start 100 and used 40 leave the position at 140.
        stream.SetPosition(start + static_cast<int64_t>(used));
        return ok;
      },
      false);
}

bool TCodecPicture::SaveToStream(platform::TStream& stream) const {
  return platform::NoThrow(
      [&] {
        Progress(TProgressStage::Starting, 0, false, image_.Bounds(), "Saving");
        const imaging::PercentReport running = [&](int percent) {
          Progress(TProgressStage::Running, percent, false, image_.Bounds(), "Saving");
        };
        std::string data, error;
        const bool ok = Encode(data, error, running);
        if (ok) stream.WriteString(data);
        Progress(TProgressStage::Ending, 100, false, image_.Bounds(), "Saving");
        return ok;
      },
      false);
}

bool TCodecPicture::Assign(const TGraphic& source) {
  if (&source == this) return true;
  return platform::NoThrow(
      [&] {
        // Only an object of exactly this class copies picture and settings; an object of a
        // different codec class falls through to the paths below.
        if (typeid(source) == typeid(*this)) {
          const auto& same = static_cast<const TCodecPicture&>(source);
          image_ = same.image_;
          AssignSettings(same);
          return true;
        }
        if (const auto* bitmap = dynamic_cast<const TBitmap*>(&source)) {
          image_ = bitmap->Image();
          return true;
        }
        // Any other graphic is drawn onto a new bitmap at its own size, at least 1 x 1, so a
        // graphic of zero width or height still yields a picture.
        platform::Bitmap24 drawn(std::max(source.Width(), 1), std::max(source.Height(), 1));
        if (drawn.Empty()) return false;
        platform::Canvas canvas(drawn);
        source.Draw(canvas, drawn.Bounds());
        image_ = std::move(drawn);
        return true;
      },
      false);
}
