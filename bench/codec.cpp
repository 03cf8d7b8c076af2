// bench-requires: libcrypto
// The codec's base64 and "C!1" packing and unpacking side by side with the libraries they are
// measured against: OpenSSL's block encoder and decoder, zlib's one-shot compress2 (level 1)
// and uncompress, and a bare zlib inflate of the same stream into a buffer of the known size.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <sys/resource.h>
#include <zlib.h>

#include <memory>
#include <random>
#include <string>
#include <utility>

#include "foundation/io.h"
#include "platform/process.h"

namespace {

// The heap as the program sets it up.
const bool kTuned = (platform::TuneAllocator(), true);

constexpr size_t kSize = 16 << 20;
constexpr size_t kSmall = 1 << 20;

std::string MakeRandom(size_t size) {
  std::mt19937 rng(42);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// Text-like data (words from a small vocabulary), which deflate shrinks about threefold.
std::string MakeText(size_t size) {
  static const char* words[] = {"scheme ", "language ", "picture ", "cursor ", "folder ",
                                "settings ", "the ", "of ", "and ", "Kestrum\r\n", "value=",
                                "12345 ", "animation ", "server ", "log "};
  std::mt19937 rng(7);
  std::string s;
  s.reserve(size + 16);
  while (s.size() < size) s += words[rng() % 15];
  s.resize(size);
  return s;
}

const std::string& RandomData() {
  static const std::string data = MakeRandom(kSize);
  return data;
}

const std::string& SmallRandom() {
  static const std::string data = MakeRandom(kSmall);
  return data;
}

const std::string& SmallText() {
  static const std::string data = MakeText(kSmall);
  return data;
}

using Input = const std::string& (*)();

// zlib's own level-1 stream of the input.
std::string ZlibStream(const std::string& input) {
  uLongf size = compressBound(static_cast<uLong>(input.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(input.data()), static_cast<uLong>(input.size()), 1);
  out.resize(size);
  return out;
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

// The large runs: "C!1" of text-like data of 16 to 128 MB, so the figures show whether the cost
// stays linear in the size. One size's data is kept at a time.
struct Large {
  size_t size = 0;
  std::string text;
  std::string stream;  // zlib's stream of text, as our packer writes it
};

const Large& LargeData(size_t size) {
  static Large large;
  if (large.size != size) {
    large = Large{};
    large.size = size;
    large.text = MakeText(size);
    std::string s = large.text, error;
    GetIo()->Compress(s, error);
    large.stream = std::move(s);
  }
  return large;
}

size_t MegaBytes(const benchmark::State& state) { return size_t(state.range(0)) << 20; }

// Page faults of the process so far; a large run's "faults" counter is its count per round,
// the price of the fresh memory the round touches.
long PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// Counts the faults of the timed part of each round (the paused set-up copies are left out).
class FaultCount {
 public:
  void Start() { start_ = PageFaults(); }
  void Stop() { total_ += PageFaults() - start_; }
  void Report(benchmark::State& state) const {
    state.counters["faults"] = benchmark::Counter(double(total_), benchmark::Counter::kAvgIterations);
  }

 private:
  long start_ = 0;
  long total_ = 0;
};

// Unpacking works in place, so every round starts from a fresh copy of the packed data.
void UnpackRounds(benchmark::State& state, const std::string& packed, size_t size) {
  tio* io = GetIo();
  io->NoMessagePump = true;
  std::string data, error;
  FaultCount faults;
  for (auto _ : state) {
    state.PauseTiming();
    data = packed;
    state.ResumeTiming();
    faults.Start();
    if (!io->UnpackCompressed(data, error)) state.SkipWithError("unpack failed");
    faults.Stop();
    benchmark::DoNotOptimize(data.data());
  }
  faults.Report(state);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void BM_UnpackC1_Ours(benchmark::State& state) {
  const Large& large = LargeData(MegaBytes(state));
  UnpackRounds(state, "C!1" + large.stream, large.size);
}

void InflateInto(benchmark::State& state, const std::string& stream, char* out, size_t size) {
  z_stream z{};
  inflateInit(&z);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = reinterpret_cast<Bytef*>(out);
  z.avail_out = static_cast<uInt>(size);
  if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate failed");
  inflateEnd(&z);
}

// The reference: one inflate call into a buffer of the known size, kept from round to round.
void BM_UnpackC1_BareInflate(benchmark::State& state) {
  const Large& large = LargeData(MegaBytes(state));
  std::string out(large.size, '\0');
  FaultCount faults;
  faults.Start();
  for (auto _ : state) {
    InflateInto(state, large.stream, out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  faults.Stop();
  faults.Report(state);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(large.size));
}

// The same, but with a fresh output buffer each time, as any call that returns its result
// must have: the first touch of new memory is part of the price.
void BM_UnpackC1_BareInflateFreshBuffer(benchmark::State& state) {
  const Large& large = LargeData(MegaBytes(state));
  FaultCount faults;
  faults.Start();
  for (auto _ : state) {
    std::unique_ptr<char[]> out(new char[large.size]);
    InflateInto(state, large.stream, out.get(), large.size);
    benchmark::DoNotOptimize(out.get());
  }
  faults.Stop();
  faults.Report(state);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(large.size));
}

// Large packing: ours with the header against compress2 into a kept buffer of the bound's size.
void BM_PackC1Large_Ours(benchmark::State& state) {
  const Large& large = LargeData(MegaBytes(state));
  tio* io = GetIo();
  io->NoMessagePump = true;
  std::string data, error;
  FaultCount faults;
  for (auto _ : state) {
    state.PauseTiming();
    data = large.text;
    state.ResumeTiming();
    faults.Start();
    if (!io->ZlibCodec(data, error, ZlibCompress | ZlibHeader)) state.SkipWithError("failed");
    faults.Stop();
    benchmark::DoNotOptimize(data.data());
  }
  faults.Report(state);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(large.size));
}

void BM_PackC1Large_Compress2(benchmark::State& state) {
  const Large& large = LargeData(MegaBytes(state));
  std::string out(compressBound(static_cast<uLong>(large.size)), '\0');
  FaultCount faults;
  faults.Start();
  for (auto _ : state) {
    uLongf size = static_cast<uLongf>(out.size());
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(large.text.data()),
                  static_cast<uLong>(large.size), 1) != Z_OK) {
      state.SkipWithError("compress2 failed");
    }
    benchmark::DoNotOptimize(out.data());
  }
  faults.Stop();
  faults.Report(state);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(large.size));
}

// "C!" packing with the header (the codec's flags 5) against compress2 at the same level into a
// buffer of the bound's size.
void BM_PackC1_Ours(benchmark::State& state, Input input) {
  tio* io = GetIo();
  io->NoMessagePump = true;
  std::string data, error;
  for (auto _ : state) {
    state.PauseTiming();
    data = input();
    state.ResumeTiming();
    if (!io->ZlibCodec(data, error, ZlibCompress | ZlibHeader)) state.SkipWithError("failed");
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input().size()));
}

void BM_PackC1_Compress2(benchmark::State& state, Input input) {
  const std::string& in = input();
  std::string out(compressBound(static_cast<uLong>(in.size())), '\0');
  for (auto _ : state) {
    uLongf size = static_cast<uLongf>(out.size());
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(in.data()), static_cast<uLong>(in.size()),
                  1) != Z_OK) {
      state.SkipWithError("compress2 failed");
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}

// "C!1" unpacking (flags 6) of zlib's stream of the input against uncompress into a buffer of
// the known size.
void BM_UnpackC1Small_Ours(benchmark::State& state, Input input) {
  UnpackRounds(state, "C!1" + ZlibStream(input()), input().size());
}

void BM_UnpackC1Small_Uncompress(benchmark::State& state, Input input) {
  const std::string stream = ZlibStream(input());
  std::string out(input().size(), '\0');
  for (auto _ : state) {
    uLongf size = static_cast<uLongf>(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(stream.data()),
                   static_cast<uLong>(stream.size())) != Z_OK) {
      state.SkipWithError("uncompress failed");
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input().size()));
}

BENCHMARK_CAPTURE(BM_PackC1_Ours, text_1M, SmallText)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PackC1_Compress2, text_1M, SmallText)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PackC1_Ours, random_1M, SmallRandom)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PackC1_Compress2, random_1M, SmallRandom)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UnpackC1Small_Ours, text_1M, SmallText)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UnpackC1Small_Uncompress, text_1M, SmallText)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UnpackC1Small_Ours, random_1M, SmallRandom)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UnpackC1Small_Uncompress, random_1M, SmallRandom)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Base64Encode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Encode_OpenSSL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Decode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Decode_OpenSSL)->Unit(benchmark::kMillisecond);
// Sizes in MB; each size's runs stand together, so its data is made once.
const bool kLargeRegistered = [] {
  const std::pair<const char*, void (*)(benchmark::State&)> runs[] = {
      {"BM_UnpackC1_Ours", BM_UnpackC1_Ours},
      {"BM_UnpackC1_BareInflate", BM_UnpackC1_BareInflate},
      {"BM_UnpackC1_BareInflateFreshBuffer", BM_UnpackC1_BareInflateFreshBuffer},
      {"BM_PackC1Large_Ours", BM_PackC1Large_Ours},
      {"BM_PackC1Large_Compress2", BM_PackC1Large_Compress2}};
  for (int mb : {16, 64, 96, 128}) {
    for (const auto& [name, run] : runs) {
      benchmark::RegisterBenchmark(name, run)->Arg(mb)->Unit(benchmark::kMillisecond)->MinTime(2.0);
    }
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
