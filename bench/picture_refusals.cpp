// bench-requires: zlib
// Files that claim far more than they hold, read through the load dispatcher: for each, the
// result, the time it took and the peak resident size it added over the reader's own (the
// peak after a small icon and a small PNG were read). Figures in ms and MB. Without
// arguments the files are made here: icons, cursors and plain PNGs whose header claims
// 8192 x 8192 or 4096 x 4096 pixels over a 10-byte IDAT, an icon whose bitmap and a BMP
// whose header claim 8192 x 8192 pixels they do not hold. With arguments, those files.
//
//   bench_picture_refusals [FILE...]
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/memorystatus.h"
#include "imaging/bitmapenhanced.h"
#include "imaging/dispatch.h"
#include "platform/bitmap24.h"

namespace {

using benchmemory::ResetPeak;
using benchmemory::StatusMb;

void Big32(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s += char(v >> (8 * i));
}
void Little(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += char(v >> (8 * i));
}

std::string Chunk(const std::string& type, const std::string& body) {
  std::string c;
  Big32(c, uint32_t(body.size()));
  c += type + body;
  const std::string crcOver = type + body;
  Big32(c, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(crcOver.data()), uInt(crcOver.size()))));
  return c;
}

std::string Png(uint32_t side, const std::string& idat) {
  std::string ihdr;
  Big32(ihdr, side);
  Big32(ihdr, side);
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, not interlaced
  return std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", idat) + Chunk("IEND", "");
}

// A one-image icon (type 1) or cursor (type 2) whose directory entry says 256 x 256.
std::string IconOf(const std::string& png, int type, int side) {
  std::string d;
  Little(d, 0, 2);
  Little(d, uint32_t(type), 2);
  Little(d, 1, 2);
  Little(d, uint32_t(side & 0xFF), 1);
  Little(d, uint32_t(side & 0xFF), 1);
  Little(d, 0, 2);
  Little(d, 1, 2);
  Little(d, 32, 2);
  Little(d, uint32_t(png.size()), 4);
  Little(d, 22, 4);
  return d + png;
}

std::vector<std::string> MakeFiles(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::vector<std::string> files;
  auto put = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
    files.push_back((folder / name).string());
  };
  const std::string tenBytes = std::string("\x78\x9C\x63\x60\x00\x82\x00\x00\x00\x00", 10);
  std::string row = std::string(1, '\0') + std::string(8, '\x40');
  uLongf size = compressBound(uLong(row.size() * 2));
  std::string pixels(size, '\0');
  const std::string raw = row + row;
  compress(reinterpret_cast<Bytef*>(pixels.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
  pixels.resize(size);
  put("small.ico", IconOf(Png(2, pixels), 1, 2));
  put("small.png", Png(2, pixels));
  for (const uint32_t side : {8192u, 4096u}) {
    const std::string png = Png(side, tenBytes);
    put("claims-" + std::to_string(side) + ".ico", IconOf(png, 1, 0));
    put("claims-" + std::to_string(side) + ".cur", IconOf(png, 2, 0));
    put("claims-" + std::to_string(side) + ".png", png);
  }
  // The bounds kept from before: a 62-byte icon whose bitmap claims 8192 x 8192 at 32 bits,
  // and a 54-byte BMP that claims as many pixels at 24 bits.
  std::string dib;
  for (const uint32_t v : {40u, 8192u, 2 * 8192u, 1u | 32u << 16, 0u, 0u, 0u, 0u, 0u, 0u}) Little(dib, v, 4);
  put("dib-claims-8192.ico", IconOf(dib, 1, 0));
  std::string bmp = "BM";
  for (const uint32_t v : {54u, 0u, 54u, 40u, 8192u, 8192u, 1u | 24u << 16, 0u, 0u, 0u, 0u, 0u, 0u}) Little(bmp, v, 4);
  put("claims-8192.bmp", bmp);
  return files;
}

struct Result {
  bool ok;
  std::string error;
  double ms;
  double peakMb;
};

// A plain PNG is no picture the dispatcher recognises, so it is read as a PNG is pasted.
Result Load(const std::string& file) {
  tbitmapenhanced picture;
  std::string error;
  ResetPeak();
  const auto start = std::chrono::steady_clock::now();
  bool ok;
  if (file.size() > 4 && file.compare(file.size() - 4, 4, ".png") == 0) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ok = platform::DecodePng(bytes, picture.Image());
    if (!ok) error = "refused";
  } else {
    ok = imaging::LoadFromFile(&picture, file, error);
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return {ok, error, ms, StatusMb("VmHWM:")};
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) files.push_back(argv[i]);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vorantis-bench-picture-refusals";
  const std::vector<std::string> made = MakeFiles(folder);
  if (files.empty()) files.assign(made.begin() + 2, made.end());
  // The reader's own: the peak after reading small files of both kinds.
  Load(made[0]);
  Load(made[1]);
  const double own = StatusMb("VmHWM:");
  std::printf("reader's own peak: %.1f MB\n", own);
  std::printf("%-28s %8s %10s  %s\n", "file", "ms", "MB above", "result");
  for (const std::string& file : files) {
    const Result r = Load(file);
    std::printf("%-28s %8.2f %10.1f  %s\n", std::filesystem::path(file).filename().c_str(), r.ms, r.peakMb - own,
                r.ok ? "read" : r.error.c_str());
  }
  return 0;
}
