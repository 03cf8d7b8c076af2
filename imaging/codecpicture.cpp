// The picture class frame of the text codecs.
#include "imaging/codecpicture.h"

#include <typeinfo>

#include "imaging/bitmap.h"

void TCodecPicture::Draw(platform::Canvas& canvas, const platform::Rect& rect) const {
  if (!image_.Empty()) canvas.StretchDraw(rect, image_);
}

bool TCodecPicture::LoadFromStream(platform::TStream& stream) {
  try {
    Progress(TProgressStage::Starting, 0, false, image_.Bounds(), "Loading");
    const int64_t start = stream.Position();
    const int64_t rest = stream.Size() - start;
    std::string data;
    if (rest > 0) {
      data.resize(static_cast<size_t>(rest));
      data.resize(static_cast<size_t>(stream.Read(data.data(), rest)));
    }
    platform::Bitmap24 decoded;
    size_t used = data.size();
    std::string error;
    const bool ok = Decode(data, decoded, used, error);
    if (ok) image_ = std::move(decoded);
    stream.SetPosition(start + static_cast<int64_t>(ok ? used : data.size()));
    Progress(TProgressStage::Ending, 100, false, image_.Bounds(), "Loading");
    return ok;
  } catch (...) {
    return false;
  }
}

bool TCodecPicture::SaveToStream(platform::TStream& stream) const {
  try {
    std::string data, error;
    if (!Encode(data, error)) return false;
    stream.WriteString(data);
    return true;
  } catch (...) {
    return false;
  }
}

bool TCodecPicture::Assign(const TGraphic& source) {
  if (&source == this) return true;
  try {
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
    platform::Bitmap24 drawn(std::max(source.Width(), 1), std::max(source.Height(), 1));
    if (drawn.Empty()) return false;
    platform::Canvas canvas(drawn);
    source.Draw(canvas, drawn.Bounds());
    image_ = std::move(drawn);
    return true;
  } catch (...) {
    return false;
  }
}
