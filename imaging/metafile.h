// Metafiles as this program writes and reads them: one device-independent bitmap drawn over
// the whole picture. A placeable WMF holds it in a stretch record at 72 units per inch; an
// enhanced metafile in a stretch record between its header and its end record. Metafiles
// with any other drawing are not read (there is no metafile engine here).
#pragma once

#include <string>
#include <string_view>

#include "platform/bitmap24.h"

namespace metafile {

std::string EncodeWmf(const platform::Bitmap24& picture);
std::string EncodeEmf(const platform::Bitmap24& picture);
// False for damaged data or a metafile holding other records.
bool DecodeWmf(std::string_view data, platform::Bitmap24& picture);
bool DecodeEmf(std::string_view data, platform::Bitmap24& picture);

}  // namespace metafile
