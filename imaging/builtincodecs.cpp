// The readers and writers of the formats the dispatcher handles itself: BMP, the metafiles,
// the text codecs, ZIP, and the wrapped animations ANM, EAN, ATEP and SAN.
#include "imaging/builtincodecs.h"

#include <algorithm>
#include <climits>

#include "foundation/misc.h"
#include "platform/text.h"
#include "foundation/zof.h"
#include "imaging/ccs.h"
#include "imaging/dispatch.h"
#include "imaging/metafile.h"
#include "imaging/netpbm.h"
#include "imaging/tep.h"
#include "imaging/xbm.h"

namespace imaging {
namespace {

using platform::Bitmap24;

// The text codecs never fail a load: data they cannot read gives their empty picture drawn on
// white, a 1 x 1 white bitmap.
bool TakeOrBlank(tbitmapenhanced& picture, bool decoded, Bitmap24& image) {
  picture.Image() = decoded ? std::move(image) : Bitmap24(1, 1, platform::kWhite);
  return true;
}

// A damaged BMP fails with the reader's own text ("BMP pixels cut short"): the "Out of memory"
// the load stands at would send the user looking for memory.
bool ReadBmp(std::string& data, tbitmapenhanced& picture, std::string& error) {
  Bitmap24 image;
  if (!platform::DecodeBmp(data, image, &error)) return false;
  picture.Image() = std::move(image);
  return true;
}

bool ReadNetpbm(std::string& data, tbitmapenhanced& picture, std::string&) {
  Bitmap24 image;
  std::string ignored;
  int format = 0;
  return TakeOrBlank(picture, netpbm::Decode(data, image, format, ignored), image);
}

// An X10 bitmap is the one XBM text refused rather than read as a blank: its words read as
// bytes gave a wrong picture and nothing said so.
bool ReadXbm(std::string& data, tbitmapenhanced& picture, std::string& error) {
  Bitmap24 image;
  std::string reason;
  const bool decoded = xbm::Decode(data, image, reason);
  if (!decoded && reason == xbm::kX10NotRead) {
    error = reason;
    return false;
  }
  return TakeOrBlank(picture, decoded, image);
}

// A picture pasted from a quoted, concatenated string constant still reads.
bool ReadTep(std::string& data, tbitmapenhanced& picture, std::string&) {
  std::string text = data;
  std::erase_if(text, [](char c) { return c == '\n' || c == '\r' || c == '\'' || c == '+' || c == ';'; });
  Bitmap24 image;
  std::string ignored;
  return TakeOrBlank(picture, tep::Decode(text, image, ignored), image);
}

// The metafile readers give no text of their own: what they refuse is damaged, or drawing
// other than the one bitmap, and neither is a lack of memory.
template <bool (*Decode)(std::string_view, Bitmap24&)>
bool ReadMetafile(std::string& data, tbitmapenhanced& picture, std::string& error) {
  Bitmap24 image;
  if (!Decode(data, image)) {
    error = "Data corrupt";
    return false;
  }
  picture.Image() = std::move(image);
  return true;
}

void SetCells(tanimationinformation& info, const Bitmap24& image) {
  info.CellCount = std::max(info.CellCount, 1);
  info.CellWidth = std::max(image.Width() / info.CellCount, 1);
  info.CellHeight = image.Height();
}

bool ReadAnm(std::string& data, tbitmapenhanced& picture, std::string& error) {
  tanimationinformation header;
  // A header without its terminator: there is no body, and loading the same text again would
  // never end.
  if (!tccs::ReadAnmHeader(data, header) || header.HeaderLength <= 0) {
    error = "Data corrupt";
    return false;
  }
  std::string body = data.substr(static_cast<size_t>(header.HeaderLength));
  if (!LoadFromData(&picture, body, error)) return false;
  header.SubFormat = picture.Info.Format;
  picture.Info = header;
  SetCells(picture.Info, picture.Image());
  return true;
}

bool ReadSan(std::string& data, tbitmapenhanced& picture, std::string& error) {
  int32_t position = 1;
  bool isNumber = false;
  int32_t number = 0;
  std::string text, name;
  if (!tmisc::TpfReadNext(position, data, isNumber, number, text, name) || text != "TSAN") {
    error = "Data corrupt";
    return false;
  }
  tanimationinformation& info = picture.Info;
  int64_t cellWidth = INT32_MAX;
  bool pictureRead = false;
  while (tmisc::TpfReadNext(position, data, isNumber, number, text, name)) {
    const std::string key = platform::AsciiUpperCase(name);
    if (key == "PI") {
      tzof zof(kMaxPictureData);
      Bitmap24 strip;
      if (!zof.Convert(text, error, false)) return false;
      if (!BitmapFromBytes(strip, text)) {
        error = "Data corrupt";
        return false;
      }
      picture.Image() = std::move(strip);
      pictureRead = true;
    } else if (key == "PW") {
      cellWidth = number;
    } else if (key == "PD") {
      info.Delay = std::max(number, 0);
    } else if (key == "PT") {
      info.Transparent = number != 0;
    } else if (key == "PFV") {
      info.FlipVertical = number != 0;
    } else if (key == "PFH") {
      info.Mirror = number != 0;
    }
  }
  // A stream without its strip is damaged; the picture it was loaded into is not a result.
  if (!pictureRead) {
    error = "Data corrupt";
    return false;
  }
  cellWidth = std::max<int64_t>(cellWidth, 1);
  info.CellCount = static_cast<int32_t>(std::max<int64_t>(picture.Width() / cellWidth, 1));
  SetCells(info, picture.Image());
  info.SubFormat = "ZIP";
  return true;
}

bool WriteBmp(tbitmapenhanced& picture, std::string& data, std::string&) {
  data = platform::EncodeBmp(picture.Image());
  return true;
}

bool WriteZip(tbitmapenhanced& picture, std::string& data, std::string& error) {
  return EncodeZip(picture.Image(), data, error);
}

template <bool (*Write)(const Bitmap24&, std::string&, std::string&)>
bool WriteWith(tbitmapenhanced& picture, std::string& data, std::string& error) {
  return Write(picture.Image(), data, error);
}

bool WriteXbm(tbitmapenhanced& picture, std::string& data, std::string&) {
  return xbm::Encode(picture.Image(), data);
}

bool WriteTepPicture(tbitmapenhanced& picture, std::string& data, std::string& error) {
  return tep::WriteTep(picture.Image(), data, error);
}

template <std::string (*Encode)(const Bitmap24&)>
bool WriteMetafile(tbitmapenhanced& picture, std::string& data, std::string&) {
  data = Encode(picture.Image());
  return true;
}

std::string Header(const tanimationinformation& info) {
  int32_t used = 0;
  std::string header;
  tccs::WriteAnmHeader(used, header, info);
  return header;
}

// The header of the picture's information, then its body in the given code (empty: BMP).
bool WriteWrapped(tbitmapenhanced& picture, std::string_view bodyCode, std::string& data, std::string& error) {
  const tanimationinformation header = picture.Info;
  picture.Info.Format = bodyCode;
  picture.Info.SubFormat.clear();
  std::string body;
  if (!EncodeByFormat(&picture, false, body, error)) return false;
  data = Header(header) + body;
  return true;
}

bool WriteAnm(tbitmapenhanced& picture, std::string& data, std::string& error) {
  const std::string sub = picture.Info.SubFormat;
  return WriteWrapped(picture, sub, data, error);
}

bool WriteAtep(tbitmapenhanced& picture, std::string& data, std::string& error) {
  return WriteWrapped(picture, "TEP", data, error);
}

bool WriteEan(tbitmapenhanced& picture, std::string& data, std::string& error) {
  const tanimationinformation header = picture.Info;
  std::string jpgt, zip;
  picture.Info.Format = "JPGT";
  if (!EncodeByFormat(&picture, false, jpgt, error)) return false;
  picture.Info.Format = "ZIP";
  if (!EncodeByFormat(&picture, false, zip, error)) return false;
  data = Header(header) + (jpgt.size() < zip.size() ? jpgt : zip);
  return true;
}

bool WriteSan(tbitmapenhanced& picture, std::string& data, std::string& error) {
  const tanimationinformation& info = picture.Info;
  std::string strip;
  if (!EncodeZip(picture.Image(), strip, error)) return false;
  // A record never given a cell width (0 after a reset) stands for cells of the picture's
  // width over its count, so the strip reads back as the cells it holds.
  const int32_t cellWidth =
      info.CellWidth > 0 ? info.CellWidth : std::max(picture.Width() / std::max(info.CellCount, 1), 1);
  const int32_t delay = info.Delay == 0 ? 0 : std::clamp(info.Delay, 50, 1000);
  int32_t used = 0;
  data.clear();
  tmisc::TpfWriteHeader(used, data, true, "TSAN");
  tmisc::TpfWriteInt(used, data, cellWidth, "pW");
  tmisc::TpfWriteInt(used, data, delay, "pD");
  tmisc::TpfWriteString(used, data, strip, "pI");
  tmisc::TpfWriteBool(used, data, info.Transparent, "pT");
  tmisc::TpfWriteBool(used, data, info.FlipVertical, "pFV");
  tmisc::TpfWriteBool(used, data, info.Mirror, "pFH");
  tmisc::TpfWriteInt(used, data, 0, "pF");
  tmisc::TpfWriteInt(used, data, 0, "pSH");
  tmisc::TpfWriteInt(used, data, 0, "pSV");
  tmisc::TpfWriteEnd(used, data);
  return true;
}

}  // namespace

void InstallBuiltinCodecs(std::vector<PictureFormat>& table) {
  const auto set = [&](std::string_view code, PictureReader read, PictureWriter write) {
    for (PictureFormat& format : table) {
      if (format.code != code) continue;
      format.read = std::move(read);
      format.write = std::move(write);
    }
  };
  set("BMP", ReadBmp, WriteBmp);
  set("WMF", ReadMetafile<metafile::DecodeWmf>, WriteMetafile<metafile::EncodeWmf>);
  set("EMF", ReadMetafile<metafile::DecodeEmf>, WriteMetafile<metafile::EncodeEmf>);
  set("PPM", ReadNetpbm, WriteWith<netpbm::WritePpmText>);
  set("PGM", ReadNetpbm, WriteWith<netpbm::WritePgmText>);
  set("PBM", ReadNetpbm, WriteWith<netpbm::WritePbmText>);
  set("XBM", ReadXbm, WriteXbm);
  set("TEP", ReadTep, WriteTepPicture);
  set("ANM", ReadAnm, WriteAnm);
  set("EAN", ReadAnm, WriteEan);
  set("ATEP", {}, WriteAtep);
  set("SAN", ReadSan, WriteSan);
  set("ZIP", {}, WriteZip);
}

}  // namespace imaging
