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

#include "platform/bitmap24.h"
#include "platform/components.h"

namespace {

std::filesystem::path root;

void Put(const std::string& target, const std::string& name, const std::string& bytes) {
  const std::filesystem::path folder = root / target;
  std::filesystem::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary) << bytes;
}

// The seed itself and two damaged copies: cut in half, one byte changed.
void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
  Put(target, name, bytes);
  if (bytes.size() < 4) return;
  Put(target, name + "-half", bytes.substr(0, bytes.size() / 2));
  std::string changed = bytes;
  changed[changed.size() / 3] = static_cast<char>(changed[changed.size() / 3] ^ 0x5A);
  Put(target, name + "-flip", changed);
}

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
  const uint32_t offset = 14 + info + static_cast<uint32_t>(palette.size());
  std::string b = "BM" + Le(offset + rows.size(), 4) + Le(0, 4) + Le(offset, 4) + Le(info, 4);
  if (oldHeader) {
    b += Le(width, 2) + Le(height, 2) + Le(1, 2) + Le(bits, 2);
  } else {
    b += Le(static_cast<uint32_t>(width), 4) + Le(static_cast<uint32_t>(height), 4) + Le(1, 2) +
         Le(bits, 2) + Le(compression, 4) + Le(rows.size(), 4) + Le(0, 4) + Le(0, 4) + Le(0, 4) +
         Le(0, 4);
  }
  return b + palette + rows;
}

void Pictures() {
  platform::Bitmap24 picture(5, 3, platform::kWhite);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) picture.SetPixel(x, y, platform::Colour(x * 50 + y * 7));
  Seed("bmp", "bits24", platform::EncodeBmp(picture));
  Seed("bmp", "bits1", Bmp(9, 2, 1, 0, Le(0, 4) + Le(0xFFFFFF, 4), std::string(8, '\x55')));
  Seed("bmp", "bits4", Bmp(3, 2, 4, 0, std::string(64, '\x33'), std::string(8, '\x12')));
  Seed("bmp", "bits8-topdown", Bmp(2, -2, 8, 0, std::string(1024, '\x10'), std::string(8, '\x07')));
  Seed("bmp", "bits16", Bmp(2, 2, 16, 0, "", std::string(8, '\x7C')));
  Seed("bmp", "bits16-fields",
       Bmp(2, 1, 16, 3, Le(0xF800, 4) + Le(0x07E0, 4) + Le(0x001F, 4), std::string(4, '\xF1')));
  Seed("bmp", "bits32", Bmp(2, 1, 32, 0, "", std::string(8, '\x40')));
  Seed("bmp", "old-header", Bmp(2, 1, 24, 0, "", std::string(8, '\x20'), true));
  Seed("bmp", "huge-size", Bmp(30000, 30000, 24, 0, "", std::string(12, '\x01')));
}

// ------------------------------------------------------------------------------ components

void Components() {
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds CORPUS-FOLDER\n");
    return 2;
  }
  root = argv[1];
  Pictures();
  Components();
  Addresses();
  return 0;
}
