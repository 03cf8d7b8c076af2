// The MIME table and its look-up.
#include "netserver/mimes.h"

#include "foundation/general.h"

namespace {

constexpr const char* kBuiltIn[][2] = {
    {"<none>", "text/plain"}, {"<notfound>", "application/octet-stream"},
    {"gz", "application/x-gzip"}, {"Z", "application/x-compress"}, {"tgz", "application/x-compressed"},
    {"pac", "application/x-ns-proxy-autoconfig"}, {"js", "application/x-javascript"},
    {"mocha", "application/x-javascript"}, {"pl", "application/x-perl"}, {"tcl", "application/x-tcl"},
    {"sh", "application/x-sh"}, {"csh", "application/x-csh"}, {"ai", "application/postscript"},
    {"eps", "application/postscript"}, {"ps", "application/postscript"},
    {"exe", "application/octet-stream"}, {"bin", "application/octet-stream"},
    {"cpf", "application/octet-stream"}, {"cpio", "application/x-cpio"}, {"gtar", "application/x-gtar"},
    {"tar", "application/x-tar"}, {"shar", "application/x-shar"}, {"zip", "application/x-zip-compressed"},
    {"sit", "application/x-stuffit"}, {"hqx", "application/mac-binhex40"}, {"avi", "video/x-msvideo"},
    {"qt", "video/quicktime"}, {"mov", "video/quicktime"}, {"movv", "video/quicktime"},
    {"mpv2", "video/x-mpeg2"}, {"mp2v", "video/x-mpeg2"}, {"mpeg", "video/mpeg"}, {"mpg", "video/mpeg"},
    {"mpe", "video/mpeg"}, {"mpv", "video/mpeg"}, {"vbs", "video/mpeg"}, {"mpegv", "video/mpeg"},
    {"m1v", "video/mpeg"}, {"ra", "audio/x-pn-realaudio"}, {"ram", "audio/x-pn-realaudio"},
    {"mp2", "audio/x-mpeg"}, {"mpa", "audio/x-mpeg"}, {"abs", "audio/x-mpeg"}, {"mpega", "audio/x-mpeg"},
    {"wav", "audio/x-wav"}, {"aif", "audio/x-aiff"}, {"aiff", "audio/x-aiff"}, {"aifc", "audio/x-aiff"},
    {"au", "audio/basic"}, {"snd", "audio/basic"}, {"fif", "application/fractals"}, {"ief", "image/ief"},
    {"png", "image/x-png"}, {"pcd", "image/x-photo-cd"}, {"bmp", "image/x-MS-bmp"},
    {"ico", "image/x-MS-ico"}, {"rgb", "image/x-rgb"}, {"ppm", "image/x-portable-pixmap"},
    {"pgm", "image/x-portable-graymap"}, {"pbm", "image/x-portable-bitmap"},
    {"pnm", "image/x-portable-anymap"}, {"xwd", "image/x-xwindowdump"}, {"xpm", "image/x-xpixmap"},
    {"xbm", "image/x-xbitmap"}, {"ras", "image/x-cmu-raster"}, {"tiff", "image/tiff"},
    {"tif", "image/tiff"}, {"jpeg", "image/jpeg"}, {"jpg", "image/jpeg"}, {"jpe", "image/jpeg"},
    {"jif", "image/jpeg"}, {"jfif", "image/jpeg"}, {"pjpeg", "image/jpeg"}, {"pjp", "image/jpeg"},
    {"gif", "image/gif"}, {"texi", "application/x-texinfo"}, {"texinfo", "application/x-texinfo"},
    {"dvi", "application/x-dvi"}, {"latex", "application/x-latex"}, {"tex", "application/x-tex"},
    {"pdf", "application/pdf"}, {"rtf", "application/rtf"}, {"htm", "text/html"}, {"html", "text/html"},
    {"help", "text/html"}, {"txt", "text/plain"}, {"text", "text/plain"}, {"mid", "audio/x-midi"},
    {"m3u", "audio/x-mpegurl"},
};

}  // namespace

// A new table starts filled with the built-in pairs, through Reset.
void tmimes::Create() {
  trootobject::Create();
  Reset();
}

void tmimes::Reset() {
  // Clear comes first, so entries loaded from the user's own lines do not survive a reset.
  Clear();
  Load(DefaultText());
}

void tmimes::Clear() {
  // A failure while emptying the table is swallowed, so Reset still goes on to load the built-in
  // text.
  try {
    table_->Clear();
  } catch (...) {
  }
}

std::string tmimes::DefaultText() {
  std::string text;
  for (const auto& line : kBuiltIn) {
    if (!text.empty()) text += "\r\n";
    text += line[0];
    text += '=';
    text += line[1];
  }
  return text;
}

void tmimes::Load(std::string_view text) {
  try {
    // The cursor starts at 1, and NextLine moves it past each line it returns.
    int32_t position = 1;
    std::string line, extension, type;
    while (tgeneral::NextLine(position, text, line)) {
      // A trailing CR is dropped, so both CR LF text (as DefaultText makes) and LF-only text give
      // clean types.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      tgeneral::SplitAt(line, extension, '=', type);
      // A later line for an extension already present sets that entry again, so the user's lines
      // loaded over the built-in ones replace them.
      table_->SetValue(extension, type);
    }
  } catch (...) {
  }
}

void tmimes::MimeTypeOf(std::string_view extension, std::string_view defaultType, std::string& type) {
  type.clear();
  try {
    std::string ext = extension.empty() ? std::string("<none>") : std::string(extension);
    // A text with exactly one slash, such as "image/png", is passed back unchanged as the type.
    if (tgeneral::CountSlashes(ext) == 1) {
      type = ext;
      return;
    }
    // With the built-in table, "xyz" is not found and takes the "<notfound>" value,
    // application/octet-stream.
    if (table_->IndexOf(ext) >= 0) type = table_->GetValue(ext);
    else type = table_->GetValue("<notfound>");
  } catch (...) {
    type.clear();
  }
  // An empty answer comes from a missing "<notfound>" entry, an entry with no type, or a failed
  // look-up. It falls back to defaultType and then to "text/html".
  if (type.empty()) type = defaultType;
  if (type.empty()) type = "text/html";
}
