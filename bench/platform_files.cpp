// Whole-file reads and replacements, log appends and text conversion, each beside the plain
// system calls doing the same work, so the cost of locking, resolving and atomic renames
// shows as a ratio. A replacement's fair reference is the temporary-write-flush-rename-flush
// sequence done by hand (BM_PlainTemporaryRename); the in-place write shows what the safety
// costs at all.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"

namespace {

std::string Folder() {
  static std::string folder = [] {
    std::string tmpl = "/tmp/vorantis-bench-XXXXXX";
    return std::string(mkdtemp(tmpl.data())) + "/";
  }();
  return folder;
}

std::string Payload(size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>(i * 131 + (i >> 7));
  return s;
}

void BM_ReadWholeFile(benchmark::State& state) {
  std::string path = Folder() + "read.bin";
  platform::ReplaceFile(path, Payload(static_cast<size_t>(state.range(0))));
  std::string data;
  for (auto _ : state) {
    platform::ReadWholeFile(path, data);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_PlainRead(benchmark::State& state) {
  std::string path = Folder() + "read.bin";
  platform::ReplaceFile(path, Payload(static_cast<size_t>(state.range(0))));
  std::string data;
  for (auto _ : state) {
    int fd = open(path.c_str(), O_RDONLY);
    data.resize(static_cast<size_t>(lseek(fd, 0, SEEK_END)));
    size_t done = 0;
    while (done < data.size()) {
      ssize_t n = pread(fd, data.data() + done, data.size() - done, static_cast<off_t>(done));
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(fd);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_ReplaceFile(benchmark::State& state) {
  std::string path = Folder() + "write.bin";
  std::string data = Payload(static_cast<size_t>(state.range(0)));
  for (auto _ : state) platform::ReplaceFile(path, data);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The same bytes written in place and flushed, without the temporary file and rename.
void BM_PlainWriteFsync(benchmark::State& state) {
  std::string path = Folder() + "write-plain.bin";
  std::string data = Payload(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    size_t done = 0;
    while (done < data.size()) {
      ssize_t n = write(fd, data.data() + done, data.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    fsync(fd);
    close(fd);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The fair reference for a replacement that survives a crash: a new temporary beside the
// target, the bytes written and flushed, the rename over the target, and the folder flushed so
// that the rename itself is on the disk.
bool FairReplace(const std::string& path, const std::string& data) {
  const std::string temporary = path + ".fair-tmp";
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  fsync(fd);
  close(fd);
  if (rename(temporary.c_str(), path.c_str()) != 0) return false;
  int folder = open(Folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  fsync(folder);
  close(folder);
  return done == data.size();
}

void BM_PlainTemporaryRename(benchmark::State& state) {
  const std::string path = Folder() + "write-fair.bin";
  std::string data = Payload(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    if (!FairReplace(path, data)) state.SkipWithError("replace failed");
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

double Milliseconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Ours and the fair reference in turn, round after round, so that both see the same disk and
// the same load; the counters are the medians of each (ms) and their ratio.
void BM_ReplaceFileAgainstFair(benchmark::State& state) {
  const std::string ours = Folder() + "turn-ours.bin", fair = Folder() + "turn-fair.bin";
  std::string data = Payload(static_cast<size_t>(state.range(0)));
  std::vector<double> oursMs, fairMs;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (platform::ReplaceFile(ours, data) != platform::FileStatus::Ok) state.SkipWithError("ours failed");
    oursMs.push_back(Milliseconds(start));
    start = std::chrono::steady_clock::now();
    if (!FairReplace(fair, data)) state.SkipWithError("fair failed");
    fairMs.push_back(Milliseconds(start));
  }
  state.counters["ours_ms"] = Median(oursMs);
  state.counters["fair_ms"] = Median(fairMs);
  state.counters["ratio"] = Median(oursMs) / std::max(Median(fairMs), 1e-9);
}

void BM_AppendLogLine(benchmark::State& state) {
  std::string path = Folder() + "log.txt";
  platform::DeleteFile(path);
  std::string line = "127.0.0.1 - - [15/Dec/2026:08:00:00 +0000] \"GET / HTTP/1.0\" 200 512\r\n";
  for (auto _ : state) platform::AppendToFile(path, line);
}

void BM_PlainAppendLogLine(benchmark::State& state) {
  std::string path = Folder() + "log-plain.txt";
  unlink(path.c_str());
  std::string line = "127.0.0.1 - - [15/Dec/2026:08:00:00 +0000] \"GET / HTTP/1.0\" 200 512\r\n";
  for (auto _ : state) {
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    benchmark::DoNotOptimize(write(fd, line.data(), line.size()));
    close(fd);
  }
}

void BM_Cp1252ToUtf8(benchmark::State& state) {
  std::string text = Payload(1 << 20);
  for (auto _ : state) benchmark::DoNotOptimize(platform::Cp1252ToUtf8(text));
  state.SetBytesProcessed(state.iterations() * (1 << 20));
}

void BM_Utf8ToCp1252(benchmark::State& state) {
  std::string text = platform::Cp1252ToUtf8(Payload(1 << 20));
  for (auto _ : state) benchmark::DoNotOptimize(platform::Utf8ToCp1252(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_ReadWholeFile)->Arg(1 << 16)->Arg(64 << 20);
BENCHMARK(BM_PlainRead)->Arg(1 << 16)->Arg(64 << 20);
BENCHMARK(BM_ReplaceFile)->Arg(1 << 16)->Arg(64 << 20);
BENCHMARK(BM_PlainWriteFsync)->Arg(1 << 16)->Arg(64 << 20);
BENCHMARK(BM_PlainTemporaryRename)->Arg(1 << 16)->Arg(64 << 20);
BENCHMARK(BM_ReplaceFileAgainstFair)->Arg(1 << 16)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceFileAgainstFair)->Arg(64 << 20)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendLogLine);
BENCHMARK(BM_PlainAppendLogLine);
BENCHMARK(BM_Cp1252ToUtf8);
BENCHMARK(BM_Utf8ToCp1252);

BENCHMARK_MAIN();
