// bench-requires: libcrypto
// Picture reading: TEP decoding in symbols per second beside OpenSSL's base64 block decoder
// on the same number of characters (both carry six bits a character), and loading a
// 4-megapixel P6 file through the dispatcher beside a plain fread of the same bytes.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "imaging/dispatch.h"
#include "imaging/netpbm.h"
#include "imaging/tep.h"

namespace {

constexpr int kSide = 1024;  // a TEP picture of kSide x kSide at six bits: one symbol a pixel

const std::string& TepText() {
  static const std::string text = [] {
    // A fixed seed makes the text the same on every run, and the base64 text below uses the same
    // seed.
    std::mt19937 rng(3);
    std::string t = "T6";
    // The side is written twice as three six-bit digits, low first: 1024 gives 0, 16, 0.
    for (int v : {kSide % 64, kSide / 64 % 64, 0, kSide % 64, kSide / 64 % 64, 0}) t.push_back(tep::SymbolOf(v));
    for (int i = 0; i < 64; ++i)
      for (int k = 0; k < 4; ++k) t.push_back(tep::SymbolOf(int(rng() % 64)));
    t.push_back('~');
    // One random symbol stands for each of the 1024 x 1024 = 1,048,576 pixels, placed between the
    // '~' and '#' marks.
    for (int i = 0; i < kSide * kSide; ++i) t.push_back(tep::SymbolOf(int(rng() % 64)));
    t.push_back('#');
    return t;
  }();
  return text;
}

void TepDecode(benchmark::State& state) {
  const std::string& text = TepText();
  platform::Bitmap24 picture;
  std::string error;
  for (auto _ : state) {
    if (!tep::Decode(text, picture, error)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(picture.ScanLine(0));
  }
  // Items are pixels, which here means symbols, so this rate compares with base64's characters per
  // second.
  state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(TepDecode)->Unit(benchmark::kMillisecond);

void Base64DecodeSameCharacters(benchmark::State& state) {
  static const std::string text = [] {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::mt19937 rng(3);
    // The text is 1,048,576 characters with no padding, a multiple of four. EVP_DecodeBlock
    // decodes it all into 786,432 bytes, and out has three spare.
    std::string t(size_t(kSide) * kSide, 'A');
    for (char& c : t) c = alphabet[rng() % 64];
    return t;
  }();
  std::string out(text.size() / 4 * 3 + 3, '\0');
  for (auto _ : state) {
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    benchmark::DoNotOptimize(n);
  }
  // Items are characters, as many as the TEP text has pixel symbols.
  state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(Base64DecodeSameCharacters)->Unit(benchmark::kMillisecond);

const std::string& P6File() {
  static const std::string path = [] {
    // 2048 x 2048 pixels at three bytes each is 12,582,912 bytes of pixels. The file is written to
    // the temporary folder once per process and then reused.
    const int side = 2048;  // 4 megapixels
    platform::Bitmap24 picture(side, side);
    for (int y = 0; y < side; ++y) {
      uint8_t* row = picture.ScanLine(y);
      for (int x = 0; x < side * 3; ++x) row[x] = uint8_t(x * 7 + y);
    }
    std::string data, error;
    netpbm::Encode(picture, 6, data, error);
    const std::string file = (std::filesystem::temp_directory_path() / "vorantis-bench-4mp.ppm").string();
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
      std::fwrite(data.data(), 1, data.size(), f);
      std::fclose(f);
    }
    return file;
  }();
  return path;
}

void P6LoadFromFile(benchmark::State& state) {
  const std::string& file = P6File();
  tbitmapenhanced picture;
  std::string error;
  for (auto _ : state) {
    if (!imaging::LoadFromFile(&picture, file, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(picture.Image().ScanLine(0));
  }
  // Each round loads into the same picture. The bytes counted are the file's size, as in the plain
  // read, so the two rates show the dispatcher's cost over the read alone.
  state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(file)));
}
BENCHMARK(P6LoadFromFile)->Unit(benchmark::kMillisecond);

void P6PlainFread(benchmark::State& state) {
  const std::string& file = P6File();
  const size_t size = std::filesystem::file_size(file);
  std::string buffer(size, '\0');
  for (auto _ : state) {
    // The file is opened anew each round, so opening is timed as it is in a load. A failed open
    // reads zero bytes.
    FILE* f = std::fopen(file.c_str(), "rb");
    const size_t n = f ? std::fread(buffer.data(), 1, size, f) : 0;
    if (f) std::fclose(f);
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(size));
}
BENCHMARK(P6PlainFread)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
