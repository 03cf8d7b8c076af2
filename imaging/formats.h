// The registry of picture formats: every format code, the first bytes that recognise its data,
// the file extensions the open and save dialogs accept, and the reader and writer the load and
// save dispatchers call. Data is recognised by its content only, never by a file name.
//
// A codec living in its own file registers itself there, at start-up:
//
//   static const imaging::PictureCodecRegistration kGif{"GIF", ReadGifPicture, WriteGifPicture};
//
// Every code the program knows is in the table from the start with its signatures and
// extensions, so a codec only brings its reader and writer; a new code comes with its own
// signatures through RegisterPictureFormat. The imaging library is linked whole, so such a
// registration is never dropped by the linker. Register before the first picture is loaded;
// the table is not guarded against concurrent changes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class tbitmapenhanced;

namespace imaging {

// Reads data into the picture and its animation information. The data may be changed (the
// packed layers inflate it in place). False with an error text on failure; never throws.
using PictureReader = std::function<bool(std::string& data, tbitmapenhanced& picture, std::string& error)>;
// Writes the picture: the save dispatcher's working copy, which the writer may change. False
// with an error text on failure; never throws.
using PictureWriter = std::function<bool(tbitmapenhanced& picture, std::string& data, std::string& error)>;

// One way of recognising a format: bytes at an offset. Unless exact, they are compared with a
// copy of the first ten bytes whose letters a to z were upper-cased (so they must lie within
// those ten). also, when set, must hold for the whole data as well.
struct PictureSignature {
  int rank = 0;  // place in the detection order: the lowest matching rank wins
  std::string bytes;
  size_t offset = 0;
  bool exact = false;
  bool text = false;  // data matching it is the text variant of the format
  std::function<bool(std::string_view data)> also;
};

// Where an extension stands (a file name's text after its last ".", upper case).
enum PictureListFlags : unsigned {
  kLoadable = 1,
  kSaveable = 2,
  kAnimated = 4,  // saving keeps every cell
  kWrapped = 8,   // the animation information travels in a header or property stream
};

struct PictureExtension {
  std::string name;
  unsigned lists = 0;
};

struct PictureFormat {
  std::string code;  // upper case, compared exactly
  std::vector<PictureSignature> signatures;
  std::vector<PictureExtension> extensions;
  PictureReader read;
  PictureWriter write;
};

// Adds a format. For a code already known, the signatures and extensions are added and the
// reader and writer replaced where given.
void RegisterPictureFormat(PictureFormat format);
// Installs the reader and writer of a known code (either may be empty: left as it was). False
// for a code the table does not hold.
bool RegisterPictureCodec(std::string_view code, PictureReader read, PictureWriter write);

struct PictureCodecRegistration {
  PictureCodecRegistration(std::string_view code, PictureReader read, PictureWriter write) {
    RegisterPictureCodec(code, std::move(read), std::move(write));
  }
};

// The entry of a code; nullptr when unknown.
const PictureFormat* FindPictureFormat(std::string_view code);

// The code of data recognised by its first bytes (and TEP by a "#" among its last ten), and
// whether it is the binary variant (1) or text (0). False with an empty code when nothing
// matches; data shorter than a signature does not match it.
bool DetectFormat(std::string_view data, std::string& code, uint8_t& binary);
bool IsPictureData(std::string_view data);
// Whether the text is a text-coded picture (TEP) or an animation text (ANM): what a work
// text's "[TEP]>" line may hold.
bool IsPictureText(std::string_view text);

// The argument is a file name or a bare extension.
bool IsLoadableExtension(std::string_view name);
bool IsSaveableExtension(std::string_view name);
bool IsAnimatedFormat(std::string_view name);
bool IsWrappedAnimationFormat(std::string_view name);

}  // namespace imaging
