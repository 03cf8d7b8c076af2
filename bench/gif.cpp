// bench-requires: libgif
// GIF decoding and encoding beside giflib, on a 640 x 480 photo-like picture and a strip of
// 100 cells of 32 x 32, and the JPEG size search beside one libjpeg-turbo encoding at the
// quality the search settles on. Encoders report their output size in the "bytes" counter.
// A long animation alone: 783 frames on a 640 x 480 screen, each after the first a small
// patch, of which the reader takes its cap of 32 cells (giflib would compose all 783).
//   ours: DecodeGif into a strip / EncodeGif with its palette search and LZW
//   giflib: DGifSlurp plus composing RGB / GifQuantizeBuffer plus EGifPutLine
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstring>
#include <string>
#include <vector>

#include "imaging/giflzw.h"
#include "imaging/gifreader.h"
#include "imaging/gifwriter.h"
#include "imaging/jpegcodec.h"
#include "imaging/jpegsearch.h"
#include "platform/process.h"

using platform::Bitmap24;

namespace {

// The heap as the program sets it up.
const bool kTuned = (platform::TuneAllocator(), true);

Bitmap24 Photo() {
  Bitmap24 p(640, 480);
  uint32_t seed = 12345;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      seed = seed * 1103515245 + 12345;
      int noise = int(seed >> 27);
      p.SetPixel(x, y, platform::MakeColour(uint8_t((x * 255 / 640 + noise) & 255),
                                            uint8_t((y * 255 / 480 + noise) & 255),
                                            uint8_t(((x + y) / 5 + noise) & 255)));
    }
  return p;
}

// 100 cells: a moving disc on a soft background, 40 colours or so.
Bitmap24 Strip() {
  Bitmap24 p(100 * 32, 32);
  for (int c = 0; c < 100; ++c)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        int dx = x - (c % 20 + 6), dy = y - 16;
        bool disc = dx * dx + dy * dy < 36;
        p.SetPixel(c * 32 + x, y, disc ? platform::MakeColour(200, uint8_t(c * 2), 40)
                                       : platform::MakeColour(uint8_t(y * 4), 90, uint8_t(x * 4)));
      }
  return p;
}

struct Sample {
  Bitmap24 picture;
  int cells;
  std::string gif;  // our file of it, the input of both decoders
};

const Sample& PhotoSample() {
  static Sample s = [] {
    Sample s{Photo(), 1, {}};
    Bitmap24 copy = s.picture;
    std::string error;
    EncodeGif(copy, 1, 100, false, s.gif, error);
    return s;
  }();
  return s;
}
const Sample& StripSample() {
  static Sample s = [] {
    Sample s{Strip(), 100, {}};
    Bitmap24 copy = s.picture;
    std::string error;
    EncodeGif(copy, 100, 100, false, s.gif, error);
    return s;
  }();
  return s;
}

void PutWord(std::string& out, int v) {
  out.push_back(char(v & 0xFF));
  out.push_back(char(v >> 8 & 0xFF));
}

// One frame: its graphic control block (keep the previous frame, 40 ms), its descriptor and
// its coded indices.
void PutFrame(std::string& gif, int left, int top, int w, int h, const std::string& indices) {
  gif += std::string("\x21\xF9\x04\x04\x04\x00\x00\x00", 8);
  gif.push_back(',');
  PutWord(gif, left);
  PutWord(gif, top);
  PutWord(gif, w);
  PutWord(gif, h);
  gif.push_back('\0');
  std::string coded, error;
  LzwEncode(indices, coded, error);
  gif += coded;
}

// A full first frame, then a 48 x 48 patch wandering over the screen.
std::string LongAnimation(int frames, int w, int h) {
  std::string gif = "GIF89a";
  PutWord(gif, w);
  PutWord(gif, h);
  gif += std::string("\xF7\x00\x00", 3);
  for (int i = 0; i < 256; ++i) gif += {char(i), char(255 - i), char(i * 7)};
  std::string indices(size_t(w) * h, '\0');
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) indices[size_t(y) * w + x] = char((x / 8 + y / 8) % 200);
  PutFrame(gif, 0, 0, w, h, indices);
  const int patch = 48;
  indices.assign(size_t(patch) * patch, '\0');
  for (int f = 1; f < frames; ++f) {
    for (int y = 0; y < patch; ++y)
      for (int x = 0; x < patch; ++x) indices[size_t(y) * patch + x] = char((f + x * y) % 256);
    PutFrame(gif, (f * 37) % (w - patch), (f * 23) % (h - patch), patch, patch, indices);
  }
  gif.push_back(';');
  return gif;
}

const Sample& LongAnimationSample() {
  static Sample s{Bitmap24(), 783, LongAnimation(783, 640, 480)};
  return s;
}

// ---- giflib through memory

struct Reader {
  const std::string* data;
  size_t at = 0;
};
int ReadMemory(GifFileType* gif, GifByteType* buffer, int n) {
  auto* r = static_cast<Reader*>(gif->UserData);
  size_t take = std::min(size_t(n), r->data->size() - r->at);
  std::memcpy(buffer, r->data->data() + r->at, take);
  r->at += take;
  return int(take);
}
int WriteMemory(GifFileType* gif, const GifByteType* buffer, int n) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(buffer), size_t(n));
  return n;
}

// Decodes and composes every frame into one RGB strip, as a viewer would need it.
size_t GiflibDecode(const std::string& data, std::vector<uint8_t>& rgb) {
  Reader r{&data};
  int err = 0;
  GifFileType* gif = DGifOpen(&r, ReadMemory, &err);
  if (!gif || DGifSlurp(gif) != GIF_OK) return 0;
  size_t w = size_t(gif->SWidth), h = size_t(gif->SHeight);
  rgb.assign(w * h * 3 * size_t(gif->ImageCount), 255);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& img = gif->SavedImages[i];
    const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
    uint8_t* cell = rgb.data() + size_t(i) * w * 3;
    for (int y = 0; y < img.ImageDesc.Height; ++y)
      for (int x = 0; x < img.ImageDesc.Width; ++x) {
        const GifColorType& c = map->Colors[img.RasterBits[y * img.ImageDesc.Width + x]];
        uint8_t* p = cell + (size_t(y + img.ImageDesc.Top) * w * size_t(gif->ImageCount) +
                             size_t(x + img.ImageDesc.Left)) * 3;
        p[0] = c.Blue;
        p[1] = c.Green;
        p[2] = c.Red;
      }
  }
  size_t frames = size_t(gif->ImageCount);
  DGifCloseFile(gif, &err);
  return frames;
}

// Quantises the whole strip to one table (as our writer does) and writes every cell.
std::string GiflibEncode(const Bitmap24& picture, int cells) {
  const int w = picture.Width(), h = picture.Height(), cw = w / cells;
  std::vector<GifByteType> r(size_t(w) * h), g(r.size()), b(r.size()), indices(r.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = picture.ScanLine(y) + x * 3;
      size_t i = size_t(y) * w + x;
      b[i] = p[0];
      g[i] = p[1];
      r[i] = p[2];
    }
  int mapSize = 256;
  GifColorType colours[256];
  GifQuantizeBuffer(unsigned(w), unsigned(h), &mapSize, r.data(), g.data(), b.data(), indices.data(), colours);
  std::string out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, WriteMemory, &err);
  ColorMapObject* map = GifMakeMapObject(256, colours);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, cw, h, 8, 0, map);
  GraphicsControlBlock gcb{DISPOSE_BACKGROUND, false, 10, NO_TRANSPARENT_COLOR};
  GifByteType ext[4];
  for (int c = 0; c < cells; ++c) {
    size_t n = EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), ext);
    EGifPutImageDesc(gif, 0, 0, cw, h, false, nullptr);
    for (int y = 0; y < h; ++y) EGifPutLine(gif, indices.data() + size_t(y) * w + size_t(c) * cw, cw);
  }
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  return out;
}

// ---- the runs

void OursDecode(benchmark::State& state, const Sample& (*sample)()) {
  const Sample& s = sample();
  for (auto _ : state) {
    Bitmap24 picture;
    GifStripInfo info;
    std::string error;
    if (!DecodeGif(s.gif, picture, info, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(picture.ScanLine(0));
    state.counters["cells"] = info.cellCount;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.gif.size()));
}
void GiflibDecodeRun(benchmark::State& state, const Sample& (*sample)()) {
  const Sample& s = sample();
  std::vector<uint8_t> rgb;
  for (auto _ : state) benchmark::DoNotOptimize(GiflibDecode(s.gif, rgb));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.gif.size()));
}
void OursEncode(benchmark::State& state, const Sample& (*sample)()) {
  const Sample& s = sample();
  std::string out, error;
  for (auto _ : state) {
    Bitmap24 copy = s.picture;  // the writer works on the dispatcher's copy
    EncodeGif(copy, s.cells, 100, false, out, error);
  }
  state.counters["bytes"] = double(out.size());
}
void GiflibEncodeRun(benchmark::State& state, const Sample& (*sample)()) {
  const Sample& s = sample();
  std::string out;
  for (auto _ : state) out = GiflibEncode(s.picture, s.cells);
  state.counters["bytes"] = double(out.size());
}

BENCHMARK_CAPTURE(OursDecode, photo640x480, PhotoSample)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GiflibDecodeRun, photo640x480, PhotoSample)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursDecode, strip100x32, StripSample)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GiflibDecodeRun, strip100x32, StripSample)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursDecode, animation783x640x480, LongAnimationSample)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursEncode, photo640x480, PhotoSample)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GiflibEncodeRun, photo640x480, PhotoSample)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursEncode, strip100x32, StripSample)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GiflibEncodeRun, strip100x32, StripSample)->Unit(benchmark::kMillisecond);

void JpegSizeSearch(benchmark::State& state) {
  const Bitmap24& p = PhotoSample().picture;
  std::string out, error;
  int quality = 0;
  for (auto _ : state) WriteJpegSearch(p, out, error, RealJpegEncoder(), &quality);
  state.counters["bytes"] = double(out.size());
  state.counters["quality"] = quality;
}
void JpegOneEncode(benchmark::State& state) {
  const Bitmap24& p = PhotoSample().picture;
  std::string out, error;
  int quality = 0;
  WriteJpegSearch(p, out, error, RealJpegEncoder(), &quality);
  for (auto _ : state) EncodeJpegBytes(p, quality, out, error);
  state.counters["bytes"] = double(out.size());
  state.counters["quality"] = quality;
}
BENCHMARK(JpegSizeSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(JpegOneEncode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
