// bench-requires: libcrypto
// The codec's base64 and "C!1" unpacking side by side with the libraries they are measured
// against: OpenSSL's block encoder and decoder, and a bare zlib inflate of the same stream
// into a buffer of the known size.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <memory>
#include <random>
#include <string>

#include "foundation/io.h"

namespace {

constexpr size_t kSize = 16 << 20;

const std::string& RandomData() {
  static const std::string data = [] {
    std::mt19937 rng(42);
    std::string s(kSize, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
  }();
  return data;
}

// Text-like data (words from a small vocabulary), which deflate shrinks about threefold.
const std::string& TextData() {
  static const std::string data = [] {
    static const char* words[] = {"scheme ", "language ", "picture ", "cursor ", "folder ",
                                  "settings ", "the ", "of ", "and ", "Kestrum\r\n", "value=",
                                  "12345 ", "animation ", "server ", "log "};
    std::mt19937 rng(7);
    std::string s;
    s.reserve(kSize + 16);
    while (s.size() < kSize) s += words[rng() % 15];
    s.resize(kSize);
    return s;
  }();
  return data;
}

const std::string& Stream() {
  static const std::string stream = [] {
    std::string s = TextData(), error;
    GetIo()->Compress(s, error);
    return s;
  }();
  return stream;
}

const std::string& Base64Text() {
  static const std::string text = [] {
    std::string out;
    GetIo()->Base64Encode(RandomData(), 0, out);
    return out;
  }();
  return text;
}

void BM_Base64Encode_Ours(benchmark::State& state) {
  tio* io = GetIo();
  io->NoMessagePump = true;
  std::string out;
  for (auto _ : state) {
    io->Base64Encode(RandomData(), 0, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

void BM_Base64Encode_OpenSSL(benchmark::State& state) {
  std::string out((kSize + 2) / 3 * 4 + 1, '\0');
  for (auto _ : state) {
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(RandomData().data()), kSize);
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

void BM_Base64Decode_Ours(benchmark::State& state) {
  tio* io = GetIo();
  io->NoMessagePump = true;
  std::string out;
  for (auto _ : state) {
    io->Base64Decode(Base64Text(), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

void BM_Base64Decode_OpenSSL(benchmark::State& state) {
  const std::string& text = Base64Text();
  std::string out(text.size() / 4 * 3 + 3, '\0');
  for (auto _ : state) {
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

void BM_UnpackC1_Ours(benchmark::State& state) {
  tio* io = GetIo();
  io->NoMessagePump = true;
  const std::string packed = "C!1" + Stream();
  std::string data, error;
  for (auto _ : state) {
    state.PauseTiming();
    data = packed;
    state.ResumeTiming();
    if (!io->UnpackCompressed(data, error)) state.SkipWithError("unpack failed");
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

void BM_UnpackC1_BareInflate(benchmark::State& state) {
  const std::string& stream = Stream();
  std::string out(kSize, '\0');
  for (auto _ : state) {
    z_stream z{};
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate failed");
    inflateEnd(&z);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

// The same, but with a fresh output buffer each time, as any call that returns its result
// must have: the first touch of new memory is part of the price.
void BM_UnpackC1_BareInflateFreshBuffer(benchmark::State& state) {
  const std::string& stream = Stream();
  for (auto _ : state) {
    std::unique_ptr<char[]> out(new char[kSize]);
    z_stream z{};
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(out.get());
    z.avail_out = static_cast<uInt>(kSize);
    if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate failed");
    inflateEnd(&z);
    benchmark::DoNotOptimize(out.get());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

BENCHMARK(BM_Base64Encode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Encode_OpenSSL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Decode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Decode_OpenSSL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackC1_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackC1_BareInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackC1_BareInflateFreshBuffer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
