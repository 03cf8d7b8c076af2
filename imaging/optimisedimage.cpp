// The OMI picture class and its format table entry.
#include "imaging/optimisedimage.h"

#include "imaging/bitmapenhanced.h"
#include "imaging/formats.h"
#include "imaging/guard.h"
#include "imaging/omi.h"
#include "foundation/streamstr.h"

// The constructor starts from the same state a failed load leaves.
TOptimisedImage::TOptimisedImage() { Reset(); }

void TOptimisedImage::Reset() {
  Encoding.clear();
  Text1.clear();
  Text2.clear();
  Text3.clear();
  // The picture goes back to 300 x 300; the Encoding and text fields are emptied above.
  picture_.Image() = platform::Bitmap24(300, 300);
}

void TOptimisedImage::Draw(platform::Canvas& canvas, const platform::Rect& rect) const {
  picture_.Draw(canvas, rect);
}

bool TOptimisedImage::LoadFromStream(platform::TStream& stream) {
  // Preset, so this text stays as the error unless DecodeOmi sets another while the guarded work
  // runs.
  lastError_ = imaging::kOutOfMemory;
  bool ok = imaging::Guarded(&lastError_, [&] {
    Progress(TProgressStage::Starting, 0);
    const int64_t rest = stream.Size() - stream.Position();
    std::string data;
    if (rest > 0) {
      data.resize(static_cast<size_t>(rest));
      // The second resize cuts the buffer to the bytes Read actually returned, which may be fewer
      // than the size the stream gave.
      data.resize(static_cast<size_t>(stream.Read(data.data(), rest)));
    }
    platform::Bitmap24 decoded;
    OmiTexts texts;
    std::string encoding;
    // Decoding goes into locals, so no member changes until the whole container has been read.
    if (!DecodeOmi(data, decoded, texts, encoding, lastError_)) return false;
    picture_.Image() = std::move(decoded);
    Text1 = std::move(texts.text1);
    Text2 = std::move(texts.text2);
    Text3 = std::move(texts.text3);
    Encoding = std::move(encoding);
    Progress(TProgressStage::Ending, 100);
    return true;
  });
  // A failed load resets the object, yet true is still returned; the reason is left in lastError_.
  if (!ok) Reset();
  return true;
}

bool TOptimisedImage::SaveToStream(platform::TStream& stream) const {
  lastError_ = imaging::kOutOfMemory;
  return imaging::Guarded(&lastError_, [&] {
    std::string data;
    // EncodeOmi picks the packed BMP or the JPEG itself; Encoding is not consulted or updated
    // here.
    if (!EncodeOmi(picture_.Image(), {Text1, Text2, Text3}, data, lastError_)) return false;
    stream.WriteString(data);
    return true;
  });
}

// Only from another TOptimisedImage are the texts and Encoding copied; any other graphic replaces
// just the picture, and the texts stay.
bool TOptimisedImage::Assign(const TGraphic& source) {
  if (const auto* other = dynamic_cast<const TOptimisedImage*>(&source)) {
    if (other == this) return true;
    Encoding = other->Encoding;
    Text1 = other->Text1;
    Text2 = other->Text2;
    Text3 = other->Text3;
    return picture_.Assign(other->picture_);
  }
  return picture_.Assign(source);
}

namespace {

// Always true once the guarded work completes: the load's own result is not checked, so a
// container that fails to decode yields the reset 300 x 300 picture.
bool ReadOmiPicture(std::string& data, tbitmapenhanced& picture, std::string& error) {
  error = imaging::kOutOfMemory;
  return imaging::Guarded(&error, [&] {
    TOptimisedImage omi;
    tstreamstr stream(&data);
    omi.LoadFromStream(stream);
    picture.Image() = omi.Image();
    error.clear();
    return true;
  });
}

// Assign takes only the picture from a non-OMI source, so the written container carries empty
// texts.
bool WriteOmiPicture(tbitmapenhanced& picture, std::string& data, std::string& error) {
  error = imaging::kOutOfMemory;
  return imaging::Guarded(&error, [&] {
    TOptimisedImage omi;
    if (!omi.Assign(picture)) return false;
    data.clear();
    tstreamstr stream(&data);
    if (!omi.SaveToStream(stream)) {
      error = omi.LastError();
      return false;
    }
    error.clear();
    return true;
  });
}

// Enters the reader and writer in the format table under "OMI".
const imaging::PictureCodecRegistration kOmi{"OMI", ReadOmiPicture, WriteOmiPicture};

}  // namespace
