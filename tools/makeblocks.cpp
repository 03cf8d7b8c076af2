// vorantis-makeblocks: packs the program's own content into the packed blocks it carries, as a
// C++ source holding each block's base64 text.
//
//   vorantis-makeblocks OUTPUT.cpp N=KIND:FILE...
//
// KIND says what FILE becomes in block N:
//   text    the block is the file's text with CR LF line ends (help, licence)
//   raw     the block is the file's bytes (the removal helper)
//   scheme  an entry NAME.SCHEME of the support package: a settings block made from the
//           file's lines "INDEX TYPE VALUE" (TYPE I integer, B boolean, T text; a VALUE
//           "#RRGGBB" is a colour); the scheme version is added when the file has none
//   shade   an entry NAME.SHD of the support package: the shade text as it stands
//   cursor  an entry NAME.CUR of the support package: a 32 x 32 cursor drawn in the file's
//           rows ("#" black, "." white, anything else clear) under a line "hotspot X Y"
//   animcursor  an entry NAME.ANI of the support package: an animated cursor whose frames are
//           drawn as a cursor's rows, each after a line "frame", under the lines "hotspot X Y"
//           and "rate J" (sixtieths of a second a frame)
//   glyph   an entry NAME.TEP of the support package: a picture drawn in the file's rows,
//           "#" black, "r" red, "g" green, "b" blue, "y" yellow, "o" orange, "k" grey, and
//           anything else white, which pictures show as clear
// Package entries sit under "C:\SCHEMES\" with upper-cased names, each compressed behind
// "C!1" and followed by its "|" entry of attribute bytes. Lines starting "//" are comments.

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/io.h"
#include "foundation/namevalue.h"
#include "foundation/packeddata.h"
#include "foundation/storage.h"
#include "imaging/tep.h"
#include "platform/bitmap24.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kFailed = 1;
constexpr size_t kAttributeBytes = 26;
constexpr int32_t kLineLength = 76;
constexpr int kCursorSide = 32;

struct Failure {
  std::string what;
};

std::string ReadFile(const std::string& file) {
  std::string data;
  if (platform::ReadWholeFile(platform::Utf8ToCp1252(file), data) != platform::FileStatus::Ok)
    throw Failure{"cannot read " + file};
  return data;
}

std::vector<std::string> ContentLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("//", 0) == 0) continue;
    lines.push_back(line);
  }
  return lines;
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\r') continue;
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

void PutU16(std::string& out, uint32_t v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}
void PutU32(std::string& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

// ---- Schemes --------------------------------------------------------------------------------

std::string SettingValue(const std::string& value) {
  if (value.size() == 7 && value[0] == '#') {
    const unsigned long rgb = std::stoul(value.substr(1), nullptr, 16);
    // Colours are stored blue-green-red.
    const unsigned long bgr = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    return std::to_string(bgr);
  }
  return value;
}

std::string SchemeFile(const std::string& file) {
  std::map<int32_t, std::pair<uint8_t, std::string>> settings;
  for (const std::string& line : ContentLines(ReadFile(file))) {
    std::istringstream fields(line);
    int32_t index = -1;
    std::string type, value;
    if (!(fields >> index)) continue;
    fields >> type;
    std::getline(fields >> std::ws, value);
    const uint8_t code = type == "I" ? SettingInteger : type == "B" ? SettingBoolean : type == "T" ? SettingText : 0;
    if (code == 0 || index < 0 || index > kHighestStoredSetting) throw Failure{file + ": not INDEX TYPE VALUE: " + line};
    settings[index] = {code, SettingValue(value)};
  }
  settings.try_emplace(kSettingSchemeVersion, SettingInteger, std::to_string(kCurrentSchemeVersion));
  std::string block, error;
  tnv writer;
  writer.Data = &block;
  if (!writer.BeginWrite(kStorageHeader, error)) throw Failure{error};
  for (const auto& [index, setting] : settings) {
    std::string key(1, char(setting.first));
    PutU32(key, uint32_t(index));
    if (!writer.AddRecord(key, setting.second, error)) throw Failure{error};
  }
  if (!writer.AddRecord("", "", error)) throw Failure{error};
  return block;
}

// ---- Cursors --------------------------------------------------------------------------------

// A static cursor file: one 32-bit image with its transparency mask, rows bottom-up.
std::string CursorOfRows(const std::string& file, const std::vector<std::string>& rows, int hotX, int hotY) {
  if (rows.size() > size_t(kCursorSide)) throw Failure{file + ": more than 32 rows"};
  const auto at = [&rows](int x, int y) {
    return y < int(rows.size()) && x < int(rows[size_t(y)].size()) ? rows[size_t(y)][size_t(x)] : ' ';
  };
  std::string pixels, mask;
  for (int y = kCursorSide - 1; y >= 0; --y) {
    uint32_t bits = 0;
    for (int x = 0; x < kCursorSide; ++x) {
      const char c = at(x, y);
      const bool clear = c != '#' && c != '.';
      PutU32(pixels, clear ? 0u : c == '#' ? 0xFF000000u : 0xFFFFFFFFu);
      if (clear) bits |= 0x80000000u >> x;
    }
    // Mask rows are big-endian bit strings, one bit a pixel.
    for (int shift = 24; shift >= 0; shift -= 8) mask += char((bits >> shift) & 0xFF);
  }
  std::string image;
  PutU32(image, 40);
  PutU32(image, kCursorSide);
  PutU32(image, 2 * kCursorSide);
  PutU16(image, 1);
  PutU16(image, 32);
  for (int i = 0; i < 6; ++i) PutU32(image, 0);
  image += pixels + mask;

  std::string out;
  PutU16(out, 0);
  PutU16(out, 2);  // a cursor, not an icon
  PutU16(out, 1);
  out += char(kCursorSide);
  out += char(kCursorSide);
  out += '\0';
  out += '\0';
  PutU16(out, uint32_t(hotX));
  PutU16(out, uint32_t(hotY));
  PutU32(out, uint32_t(image.size()));
  PutU32(out, 22);
  return out + image;
}

std::string CursorFile(const std::string& file) {
  int hotX = 0, hotY = 0;
  std::vector<std::string> rows;
  for (const std::string& line : ContentLines(ReadFile(file))) {
    if (line.rfind("hotspot", 0) == 0) {
      std::istringstream(line.substr(7)) >> hotX >> hotY;
      continue;
    }
    rows.push_back(line);
  }
  return CursorOfRows(file, rows, hotX, hotY);
}

std::string RiffChunk(const std::string& id, const std::string& body) {
  std::string out = id;
  PutU32(out, uint32_t(body.size()));
  out += body;
  if (body.size() % 2 != 0) out += '\0';
  return out;
}

// An animated cursor file: a RIFF "ACON" with its header and a list of static cursor files,
// shown in order at one rate.
std::string AnimatedCursorFile(const std::string& file) {
  int hotX = 0, hotY = 0, rate = 0;
  std::vector<std::vector<std::string>> frames;
  for (const std::string& line : ContentLines(ReadFile(file))) {
    if (line.rfind("hotspot", 0) == 0) std::istringstream(line.substr(7)) >> hotX >> hotY;
    else if (line.rfind("rate", 0) == 0) std::istringstream(line.substr(4)) >> rate;
    else if (line == "frame") frames.emplace_back();
    else if (!frames.empty()) frames.back().push_back(line);
  }
  if (frames.size() < 2 || rate < 1) throw Failure{file + ": an animated cursor needs a rate and two frames"};
  std::string list = "fram";
  for (const std::vector<std::string>& rows : frames) list += RiffChunk("icon", CursorOfRows(file, rows, hotX, hotY));
  std::string header;
  PutU32(header, 36);
  PutU32(header, uint32_t(frames.size()));  // frames
  PutU32(header, uint32_t(frames.size()));  // steps: each frame once, in order
  PutU32(header, kCursorSide);
  PutU32(header, kCursorSide);
  PutU32(header, 32);
  PutU32(header, 1);
  PutU32(header, uint32_t(rate));
  PutU32(header, 1);  // the frames are cursor files
  const std::string body = "ACON" + RiffChunk("anih", header) + RiffChunk("LIST", list);
  return RiffChunk("RIFF", body);
}

// ---- Glyphs ---------------------------------------------------------------------------------

std::string GlyphFile(const std::string& file) {
  const std::vector<std::string> rows = ContentLines(ReadFile(file));
  size_t width = 0;
  for (const std::string& row : rows) width = std::max(width, row.size());
  if (rows.empty() || width == 0) throw Failure{file + ": no picture"};
  platform::Bitmap24 picture(int(width), int(rows.size()), platform::kWhite);
  const std::map<char, platform::Colour> colours = {{'#', 0x000000}, {'r', 0x2020D0}, {'g', 0x20A020},
                                                    {'b', 0xD06020}, {'y', 0x20D0F0}, {'o', 0x2080F0},
                                                    {'k', 0x808080}};
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      if (const auto it = colours.find(rows[y][x]); it != colours.end()) picture.SetPixel(int(x), int(y), it->second);
  std::string text, error;
  if (!tep::WriteTep(picture, text, error)) throw Failure{file + ": " + error};
  return text;
}

// ---- Output ---------------------------------------------------------------------------------

std::string Literal(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\n') out += "\"\n    \"";
    else out += c;  // base64 needs no escapes
  }
  return out + "\"";
}

struct Package {
  std::string container;
  tnv writer;
  bool started = false;
};

void AddEntry(Package& package, const std::string& name, std::string data, tio& codec) {
  std::string error;
  if (!package.started) {
    package.writer.Data = &package.container;
    if (!package.writer.BeginWrite("EAT!", error)) throw Failure{error};
    package.started = true;
  }
  if (!codec.ZlibCodec(data, error, ZlibCompress | ZlibHeader)) throw Failure{name + ": " + error};
  const std::string entry = "C:\\SCHEMES\\" + platform::AsciiUpperCase(name);
  if (!package.writer.AddRecord(entry, data, error) ||
      !package.writer.AddRecord("|" + entry, std::string(kAttributeBytes, '\0'), error))
    throw Failure{error};
}

std::string Stem(const std::string& file) {
  std::string name = platform::FileNamePart(platform::Utf8ToCp1252(file));
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

int Run(int argc, char** argv) {
  tio codec;
  codec.Create();
  codec.NoMessagePump = true;
  std::string blocks[kPackedBlockCount];
  Package packages[kPackedBlockCount];
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('='), colon = arg.find(':');
    if (eq == std::string::npos || colon == std::string::npos || colon < eq) throw Failure{"not N=KIND:FILE: " + arg};
    const int n = std::atoi(arg.substr(0, eq).c_str());
    if (n < 1 || n > kPackedBlockCount) throw Failure{"no such block: " + arg};
    const std::string kind = arg.substr(eq + 1, colon - eq - 1), file = arg.substr(colon + 1);
    if (kind == "text") blocks[n - 1] = WithCrLf(ReadFile(file));
    else if (kind == "raw") blocks[n - 1] = ReadFile(file);
    else if (kind == "scheme") AddEntry(packages[n - 1], Stem(file) + ".SCHEME", SchemeFile(file), codec);
    else if (kind == "shade") AddEntry(packages[n - 1], Stem(file) + ".SHD", ReadFile(file), codec);
    else if (kind == "glyph") AddEntry(packages[n - 1], Stem(file) + ".TEP", GlyphFile(file), codec);
    else if (kind == "cursor") AddEntry(packages[n - 1], Stem(file) + ".CUR", CursorFile(file), codec);
    else if (kind == "animcursor") AddEntry(packages[n - 1], Stem(file) + ".ANI", AnimatedCursorFile(file), codec);
    else throw Failure{"unknown kind: " + arg};
  }
  std::string source =
      "// Generated by vorantis-makeblocks from content/: edit the content, not this file.\n"
      "#include \"app/packedblocks.h\"\n\n"
      "const char* const kPackedBlockTexts[kPackedBlockCount] = {\n";
  for (int n = 0; n < kPackedBlockCount; ++n) {
    std::string error;
    if (packages[n].started) {
      if (!packages[n].writer.AddRecord("", "", error)) throw Failure{error};
      blocks[n] = packages[n].container;
    }
    std::string base64;
    if (!blocks[n].empty() && !codec.Base64EncodeCore(blocks[n], base64, error, kLineLength)) throw Failure{error};
    base64.erase(std::remove(base64.begin(), base64.end(), '\r'), base64.end());
    while (!base64.empty() && base64.back() == '\n') base64.pop_back();
    source += "    // block " + std::to_string(n + 1) + "\n    " + Literal(base64) + ",\n";
  }
  source += "};\n";
  if (platform::ReplaceFile(platform::Utf8ToCp1252(argv[1]), source) != platform::FileStatus::Ok)
    throw Failure{std::string("cannot write ") + argv[1]};
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: vorantis-makeblocks OUTPUT.cpp N=KIND:FILE...\n", stderr);
    return kUsageError;
  }
  try {
    return Run(argc, argv);
  } catch (const Failure& f) {
    std::fprintf(stderr, "vorantis-makeblocks: %s\n", f.what.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorantis-makeblocks: %s\n", e.what());
  }
  return kFailed;
}
