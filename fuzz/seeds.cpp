// Writes the valid seeds of the fuzz corpora with the program's own writers, plus a few
// damaged copies of each (cut short, a byte changed). Run it from the build tree:
//   fuzz_seeds fuzz/corpus
// The inputs that once broke a parser are kept in the corpus folders by hand, beside these.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/io.h"
#include "foundation/misc.h"
#include "foundation/programstate.h"
#include "foundation/rootobject.h"
#include "foundation/storage.h"
#include "fuzz/fuzzinput.h"
#include "platform/bitmap24.h"
#include "platform/components.h"
#include "tests/foundation/codec_fixtures.h"
#include "tests/platform/rlebmp_fixtures.h"
#include "translation/language.h"
#include "translation/multilingual.h"
#include "translation/suptrans.h"

namespace {

// `main` sets this to the absolute corpus folder; each target's seeds go into a subfolder named
// after the target.
std::filesystem::path root;

// The target folder and its parents are created first, so any target name works on an empty corpus
// folder; an existing file of the same name is overwritten.
void Put(const std::string& target, const std::string& name, const std::string& bytes) {
  const std::filesystem::path folder = root / target;
  std::filesystem::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary) << bytes;
}

// The seed itself and two damaged copies: cut in half, one byte changed.
void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
  Put(target, name, bytes);
  // Inputs under 4 bytes are written alone, without damaged copies.
  if (bytes.size() < 4) return;
  // For example, a 9-byte seed gives a 4-byte "-half" and a "-flip" whose byte 3 is XORed with
  // 0x5A.
  Put(target, name + "-half", bytes.substr(0, bytes.size() / 2));
  std::string changed = bytes;
  changed[changed.size() / 3] = static_cast<char>(changed[changed.size() / 3] ^ 0x5A);
  Put(target, name + "-flip", changed);
}

// Lowest byte first, keeping only `bytes` bytes: Le(0x1234, 2) is 0x34 0x12, and higher bits are
// dropped.
std::string Le(uint64_t value, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return s;
}

// ------------------------------------------------------------------------------ pictures

// A BMP with an information header of 40 bytes (or 12, the old kind), a palette and rows as
// given.
std::string Bmp(int32_t width, int32_t height, int bits, uint32_t compression,
                const std::string& palette, const std::string& rows, bool oldHeader = false) {
  const uint32_t info = oldHeader ? 12 : 40;
  // Pixel rows start after the 14-byte file header, the information header and the palette. For
  // example, 14 + 40 + 8 = 62 for a two-entry palette.
  const uint32_t offset = 14 + info + static_cast<uint32_t>(palette.size());
  std::string b = "BM" + Le(offset + rows.size(), 4) + Le(0, 4) + Le(offset, 4) + Le(info, 4);
  if (oldHeader) {
    b += Le(width, 2) + Le(height, 2) + Le(1, 2) + Le(bits, 2);
  } else {
    // The casts write a negative height, which marks a top-down picture, as its 4-byte two's
    // complement. The image size field is rows.size(), and the last four fields are zero.
    b += Le(static_cast<uint32_t>(width), 4) + Le(static_cast<uint32_t>(height), 4) + Le(1, 2) +
         Le(bits, 2) + Le(compression, 4) + Le(rows.size(), 4) + Le(0, 4) + Le(0, 4) + Le(0, 4) +
         Le(0, 4);
  }
  return b + palette + rows;
}

void Pictures() {
  // Each pixel's colour depends on both x and y, so swapped rows or columns would show in the
  // round trip.
  platform::Bitmap24 picture(5, 3, platform::kWhite);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) picture.SetPixel(x, y, platform::Colour(x * 50 + y * 7));
  Seed("bmp", "bits24", platform::EncodeBmp(picture));
  // At 1 bit per pixel, 9 pixels take 2 bytes, padded to 4 per row; 2 rows make 8 bytes. The
  // palette holds two 4-byte entries.
  Seed("bmp", "bits1", Bmp(9, 2, 1, 0, Le(0, 4) + Le(0xFFFFFF, 4), std::string(8, '\x55')));
  // At 4 bits, 3 pixels take 2 bytes, padded to 4; the 64-byte palette is 16 entries of 4 bytes.
  Seed("bmp", "bits4", Bmp(3, 2, 4, 0, std::string(64, '\x33'), std::string(8, '\x12')));
  // Height -2 makes a top-down picture; 1024 palette bytes are 256 entries, and each 2-pixel row
  // pads to 4 bytes.
  Seed("bmp", "bits8-topdown", Bmp(2, -2, 8, 0, std::string(1024, '\x10'), std::string(8, '\x07')));
  Seed("bmp", "bits16", Bmp(2, 2, 16, 0, "", std::string(8, '\x7C')));
  // Compression 3 takes three 4-byte colour masks in the palette's place, here 5, 6 and 5 bits
  // wide.
  Seed("bmp", "bits16-fields",
       Bmp(2, 1, 16, 3, Le(0xF800, 4) + Le(0x07E0, 4) + Le(0x001F, 4), std::string(4, '\xF1')));
  Seed("bmp", "bits32", Bmp(2, 1, 32, 0, "", std::string(8, '\x40')));
  // The old 12-byte header uses 2-byte sizes; 2 pixels at 24 bits are 6 bytes, padded to 8.
  Seed("bmp", "old-header", Bmp(2, 1, 24, 0, "", std::string(8, '\x20'), true));
  // The header claims 30000 x 30000, far over the fuzz budget of 2^18 pixels, yet only 12 row
  // bytes follow.
  Seed("bmp", "huge-size", Bmp(30000, 30000, 24, 0, "", std::string(12, '\x01')));
  // Run-length codes of both depths: runs, absolute runs, ends of line and of picture, moves.
  for (const rlebmp::Fixture& f : rlebmp::Fixtures()) Seed("bmp", f.name, f.Data());
}

// ------------------------------------------------------------------------------ components

void Components() {
  // This stream covers a small integer, a negative one beyond 16 bits, one above 255, both
  // booleans, and a 300-character string longer than 255.
  platform::TComponentWriter writer("TLanguage");
  writer.WriteString("pC", "Deutsch");
  writer.WriteInteger("pN", 5);
  writer.WriteInteger("pM", -70000);
  writer.WriteInteger("pS", 300);
  writer.WriteBoolean("pB", true);
  writer.WriteBoolean("pF", false);
  writer.WriteString("pL", std::string(300, 'x'));
  Seed("components", "language", writer.Finish());
  Seed("components", "empty", platform::TComponentWriter("TLI").Finish());
}

// ------------------------------------------------------------------------------ addresses

void Addresses() {
  // flags, override port, default port (two bytes each), the address, NUL, the base.
  const auto url = [](uint8_t flags, uint16_t port, const std::string& address,
                      const std::string& base) {
    // This layout matches fuzz/parseurl.cpp: a flags byte, two ports read low byte first (the
    // default always 80), the address, a NUL, then the base.
    return std::string(1, static_cast<char>(flags)) + Le(port, 2) + Le(80, 2) + address +
           std::string(1, '\0') + base;
  };
  Put("parseurl", "plain", url(0, 0, "http://Example.org:8080/a/b/../c/file.tar.gz?q=1#top", ""));
  Put("parseurl", "relative", url(0, 0, "../up/./x.html?y", "http://host/a/b/c/"));
  Put("parseurl", "ipv4", url(64, 0, "https://10.1.2.3/", ""));
  Put("parseurl", "drive", url(8, 0, "C:\\Folder\\Sub\\name.txt", ""));
  Put("parseurl", "words", url(0, 0, "see \"http://q.example/x y\" and 'z'", ""));
  Put("parseurl", "bad-port", url(32, 0, "http://host:99999/", ""));
  Put("parseurl", "override", url(132, 8443, "//host//a///b", "ftp://base/"));
}

// ------------------------------------------------------------------------------ languages

void Languages() {
  TLanguage language;
  language.Name = "Deutsch";
  language.Notes = "Translated by hand";
  language.Picture = "T1picture#";
  language.AddItem("&File", "&Datei");
  language.AddItem("Open...", "Oeffnen...");
  // An item with an empty translation is kept in the seed as well.
  language.AddItem("Cancel", "");
  Seed("language", "three-items", language.SaveToData());
  Seed("language", "no-items", TLanguage().SaveToData());

  auto table = CreatePlain<tmultilingual>();
  table->Name = "Deutsch";
  table->Notes = "by someone";
  table->Picture = "T1picture#";
  table->SetText("File", "Datei");
  // "Edit" has no translation, so the multilingual target's round trip expects it to be dropped on
  // saving.
  table->SetText("Edit", "");
  table->SetText("Help", "Hilfe");
  std::string text, error;
  // Each table seed is written only when saving succeeds; the second comes from the same table
  // after Reset.
  if (table->SaveToText(text, error)) Seed("multilingual", "three-entries", text);
  table->Reset();
  if (table->SaveToText(text, error)) Seed("multilingual", "empty", text);

  // This text mixes CRLF and a lone LF, lower-case tags, a line outside any tag, and a final [ORG]
  // with no [NEW] and no line break.
  const std::string work =
      "####### Information #######\r\n\r\n[Language]>Deutsch\r\n[Acknowledgement]>Thanks\r\n"
      "[TEP]>T1picture#\r\n\r\n####### GUI Translation #######\r\n\r\n"
      "[ORG]>&File\r\n[NEW]>&Datei\r\n\r\n[org]>Second\r\n[ORG]>Third\r\n[new]>Dritte\r\n"
      "ignored line\n[ORG]>Dangling";
  Seed("worktext", "hand", work);
  auto custom = CreatePlain<tsuptrans>();
  // The hand text is parsed and written back; the result is stored with Put alone, without damaged
  // copies.
  custom->ParseText(work, true);
  Put("worktext", "written", custom->SaveText());
}

// ------------------------------------------------------------------------------ property streams

void PropertyStreams() {
  int32_t used = 0;
  std::string buffer;
  // `used` and `buffer` are passed to every writer call in turn, header first and TpfWriteEnd
  // last.
  tmisc::TpfWriteHeader(used, buffer, true, "TAnim");
  tmisc::TpfWriteInt(used, buffer, -5000, "pD");
  tmisc::TpfWriteInt(used, buffer, 70000, "pE");
  tmisc::TpfWriteBool(used, buffer, true, "pT");
  tmisc::TpfWriteBool(used, buffer, false, "pF");
  tmisc::TpfWriteString(used, buffer, "short", "pS");
  tmisc::TpfWriteString(used, buffer, std::string(300, 'q'), "pL");
  tmisc::TpfWriteEnd(used, buffer);
  Seed("tpf", "anim", buffer);
}

// ------------------------------------------------------------------------------ packed data

std::string Choice(uint8_t choice, const std::string& bytes) {
  // The targets take this first byte back off with fuzzinput::Input::Byte before reading the rest.
  return std::string(1, static_cast<char>(choice)) + bytes;
}

// A letter-hex block of up to two records, as text carries it.
std::string Block(const std::string& name, const std::string& value) {
  return "[-----" + codecfix::LetterHex("!" + codecfix::Record(name, value)) + "]-----";
}

void PackedData() {
  using codecfix::Container;
  using codecfix::Zlib;
  // The "EAT!" names cover a drive path, a folder with a space, a path that climbs with "..", and
  // one starting with '|'. Values are "C!1" plus zlib data or "C!0" plus stored bytes.
  const std::string list = Container("LST!", {{"first", "one"}, {"second", std::string(40, 'z')}});
  const std::string eat = Container("EAT!", {{"C:\\data\\LOGO.GIF", "C!1" + Zlib("gif bytes")},
                                             {"docs\\read me.txt", "C!0text"},
                                             {"..\\..\\climb.txt", "C!0c"},
                                             {"|attributes", "C!0ignored"}});
  // Unwrap: the first byte picks the step (0 the whole peel; bits 3 and up the wanted layer).
  Seed("unwrap", "list", Choice(4 << 3, "C!1" + Zlib(list)));
  Seed("unwrap", "two-layers", Choice(4 << 3, "C!1" + Zlib("C!1" + Zlib(eat))));
  Seed("unwrap", "bitmap", Choice(4 << 3, codecfix::BitmapPacked("C!1" + Zlib(list))));
  Seed("unwrap", "blocks", Choice(4 << 3, "text " + Block("name", "value") + " more " +
                                              Block("other", std::string(20, 'v'))));
  Seed("unwrap", "stored", Choice(1, "C!0" + list));
  Seed("unwrap", "letterhex", Choice(3, codecfix::LetterHex("some bytes\x01\xFF")));
  Seed("unwrap", "bare-zlib", Choice(5, Zlib(std::string(3000, 'a') + "end")));

  tio io;
  std::string text, error;
  // The last argument differs between the two seeds, 76 here and 20 below, so the second seed's
  // text is split over many lines.
  io.Base64EncodeCore("any carnal pleasure.\x01\xFF\x80", text, error, 76);
  Seed("base64", "short", text);
  io.Base64EncodeCore(std::string(200, '\xA5') + "tail", text, error, 20);
  Seed("base64", "lines", text);
  // These are typed by hand and stored without damaged copies: padded lines with CRLF, and a
  // character outside the alphabet.
  Put("base64", "padding", "YQ==\r\nYWI=\r\n");
  Put("base64", "bad-char", "YW*j");

  std::string chunks;
  tio::AppendChunk(chunks, "first");
  tio::AppendChunk(chunks, std::string(300, 'c'));
  tio::AppendChunk(chunks, "");
  Seed("chunks", "three", Choice(0, chunks));
  std::string packed = std::string(500, 'p') + "packed";
  // CompressChunk works on `packed` in place; each seed is written only when compression succeeds.
  // The bare stream's choice byte is 0x80.
  if (CompressChunk(packed, error, false)) Seed("chunks", "compressed", Choice(0, packed));
  packed = "bare zlib stream";
  if (CompressChunk(packed, error, true)) Seed("chunks", "bare", Choice(0x80, packed));

  // Containers: the first byte picks the reader (0 list, 1 "EAT!", 2 the store, 3 extraction).
  Seed("container", "list", Choice(0, list));
  Seed("container", "eat", Choice(1, eat));
  // 2 | (4 << 2) is 18: 18 % 4 = 2 picks LoadFromData, which receives 18 >> 2 = 4.
  Seed("container", "store", Choice(2 | (4 << 2), "C!1" + Zlib(list)));
  // 3 | (1 << 2) is 7: extraction with flags 1, and bit 7 is clear, so files go into the home's
  // "extract" folder.
  Seed("container", "extract", Choice(3 | (1 << 2), "C!1" + Zlib(eat)));
  // This gives 3 + 56 + 128 = 187, with no folder. The target takes 187 >> 2 = 46 as its flags, so
  // 0x80 also sets flag 0x20 beside 14.
  Seed("container", "extract-types", Choice(3 | (14 << 2) | 0x80, "C!1" + Zlib(eat)));

  Seed("zof", "text", Zlib(std::string(2000, 'x') + "the end", 1));
  Seed("zof", "small", Zlib("abc", 9));
}

// ------------------------------------------------------------------------------ settings

void Settings() {
  // Without a storage object no settings seeds are written.
  tvirtualstorage* store = GetStorage();
  if (!store) return;
  // The first byte: bits 0-1 the reader (block, block with its header given, scheme text,
  // scheme file), 0x10 entire, 0x20 secrets, 0x40 keep.
  const std::string block = store->GetBlock();
  // 0x10 is the block reader, entire; 0x01 is the block with its header given; 0x12 is scheme
  // text, entire; 0x33 is the scheme file, entire, with secrets.
  Seed("storage", "block", Choice(0x10, block));
  Seed("storage", "block-appearance", Choice(0x01, block));
  Seed("storage", "scheme-text", Choice(0x12, store->GetSchemeText()));
  std::string file, error;
  store->BuildBlock(kStorageHeader, file, error, true);
  Seed("storage", "scheme-file", Choice(0x33, file));
  const auto record = [](uint8_t type, int32_t index, const std::string& value) {
    // A record is the key length (2 bytes), the value length (4 bytes), the key (type byte and
    // 4-byte index), then the value.
    const std::string key = std::string(1, static_cast<char>(type)) + Le(static_cast<uint32_t>(index), 4);
    return Le(key.size(), 2) + Le(value.size(), 4) + key + value;
  };
  // The records include a raw type 7, indexes 5000 and 1000, and "1e400", which is beyond the
  // range of a double.
  Seed("storage", "records",
       Choice(0x10, std::string(kStorageHeader) + record(SettingInteger, 89, "3") +
                        record(SettingText, 16, "100") + record(SettingInteger, 5000, "1") +
                        record(7, 21, "1") + record(SettingText, 1000, "new") +
                        record(SettingFixed, 30, "12.5") + record(SettingExtended, 31, "1e400")));
  FreeRegisteredServices();
  ResetRegistry();
}

// ------------------------------------------------------------------------------ small readers

void SmallReaders() {
  // The edge cases here are the lowest 32-bit integer, a decimal with an exponent, an address with
  // five parts and a 300, a colour with non-hex digits, and a line list with a leading bar and
  // mixed line breaks.
  Put("numbers", "int", "-2147483648");
  Put("numbers", "decimal", "-0.0625e3");
  Put("numbers", "ip", "192.168.300.1.5");
  Put("numbers", "colour", "#12aBzz");
  Put("numbers", "lines", "|one|two\r\nthree\n");
  // Masks: path-mode flag, the include list, NUL, the exclude list, NUL, the name.
  const auto masks = [](uint8_t flags, const std::string& include, const std::string& exclude,
                        const std::string& name) {
    // This layout matches fuzz/masks.cpp: the flags byte, the include list, a NUL, the exclude
    // list, a NUL, then the name.
    return std::string(1, static_cast<char>(flags)) + include + std::string(1, '\0') + exclude +
           std::string(1, '\0') + name;
  };
  Put("masks", "files", masks(0, "*.txt;a?c*;c:\\data\\*.GIF", "*.bak", "notes.txt.txt"));
  Put("masks", "paths", masks(1, "/music/*/*.mp3;/a/**", "*secret*", "/music/x/a.mp3.d/b.mp3"));
  // Twelve stars against 60 'a' with no 'b' give the backtracking matcher many readings to try
  // before failing.
  Put("masks", "many-stars", masks(0, "*a*a*a*a*a*a*a*a*a*a*a*b", "",
                                   std::string(60, 'a')));
  // Well-formed multi-byte sequences are followed by byte runs that UTF-8 does not allow.
  Put("numbers", "utf8", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC0\xAF\xED\xA0\x80");
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument, the corpus folder, is accepted; otherwise the usage line is printed and
  // the exit code is 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds CORPUS-FOLDER\n");
    return 2;
  }
  root = std::filesystem::absolute(argv[1]);
  // Writers that reach per-user folders then write into the private home, which is removed at
  // exit.
  fuzzinput::PrivateHome();
  // This is the same setting as the multilingual target, so the statistics timer never runs while
  // seeds are written.
  AppState = AppCloseRequested;  // no scheduler heartbeat
  Pictures();
  Components();
  Addresses();
  Languages();
  PropertyStreams();
  PackedData();
  Settings();
  SmallReaders();
  return 0;
}
