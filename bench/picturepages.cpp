// bench-requires: pixman-1
// The picture browser's listing of a large folder against a plain directory walk with the
// same filter and sort, and the picture setting page's preview of a 4000 x 3000 picture: the
// first paint (transfer and scale) and a repaint from the kept scaled copy, against pixman
// scaling the same picture with a nearest filter. Items are files or preview pixels.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/animationviewer.h"
#include "app/tile.h"
#include "bench/factoryform.h"
#include "imaging/formats.h"
#include "platform/canvas.h"
#include "platform/text.h"
#include "toolkit/factory.h"
#include "toolkit/list.h"
#include "toolkit/page.h"

namespace {


// A folder of n files, a third of them pictures, made once per size.
std::string Folder(int n) {
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("vorantis-bench-browser-" + std::to_string(n))).string() + "/";
  // The empty done file is made only after all the other files. A folder left by a run that was
  // cut short lacks it and is filled again, while a finished one is reused as it is.
  if (std::filesystem::exists(folder + "done")) return folder;
  std::filesystem::create_directories(folder);
  static const char* const kExtensions[] = {".gif", ".txt", ".bmp", ".doc", ".ico", ".mp3"};
  // 7919 is prime, so i * 7919 % n reaches each number below n once when n is no multiple of it.
  // Names stay distinct but are made out of order: with n 10000, i 1 makes file7919. The extension
  // follows i, not the number.
  for (int i = 0; i < n; ++i) std::ofstream(folder + "file" + std::to_string(i * 7919 % n) + kExtensions[i % 6]);
  std::ofstream(folder + "done");
  return folder;
}

// The viewer is built and pointed at the folder once, so each round times only RefreshList.
void BM_BrowserListsFolder(benchmark::State& state) {
  const std::string folder = Folder(int(state.range(0)));
  FactoryBenchForm form{600, 400};
  auto* viewer = NewControl<tvirtualanimationviewer>(&form, "Pictures");
  viewer->Attach(form.RootPage(), ControlAlignment::Row);
  viewer->SetFolder(folder);
  for (auto _ : state) {
    viewer->RefreshList();
    benchmark::DoNotOptimize(viewer->PictureList()->ItemCount());
  }
  // Items are all n files, pictures or not, so this rate and the directory walk's compare
  // directly.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BrowserListsFolder)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_BaselineDirectoryWalk(benchmark::State& state) {
  const std::string folder = Folder(int(state.range(0)));
  for (auto _ : state) {
    std::vector<std::string> names;
    // Only regular files whose name passes IsSaveableExtension are kept. They are then sorted by
    // AsciiCompareText, where a negative result puts a before b.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.is_regular_file() && imaging::IsSaveableExtension(entry.path().filename().string()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return platform::AsciiCompareText(a, b) < 0; });
    benchmark::DoNotOptimize(names.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BaselineDirectoryWalk)->Arg(10000)->Unit(benchmark::kMillisecond);

// Each byte is x * 7 + y * 3 cut to eight bits, so neighbouring pixels differ and the scaled
// result depends on which source pixels are picked.
platform::Bitmap24 Photo() {
  platform::Bitmap24 b(4000, 3000);
  for (int y = 0; y < b.Height(); ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < b.Width() * 3; ++x) row[x] = uint8_t(x * 7 + y * 3);
  }
  return b;
}

struct TileFixture {
  FactoryBenchForm form{600, 400};
  tvirtualtile* tile = nullptr;
  platform::Bitmap24 target{204, 154};
  TileFixture() {
    tile = NewControl<tvirtualtile>(&form, "Tile");
    tile->Attach(form.RootPage(), ControlAlignment::Row);
    tile->Image().AssignBitmap24(Photo());
    tile->Preview()->SetBoundsNoRepaint(0, 0, 206, 156);
  }
  void Paint() {
    platform::Canvas canvas(target);
    tile->PaintPreview(tile->Preview(), canvas);
  }
};

void BM_TilePreviewFirstPaint(benchmark::State& state) {
  TileFixture f;
  for (auto _ : state) {
    // Any change of the picture's size makes the kept copy stale: alternate two sizes.
    f.tile->Preview()->SetBoundsNoRepaint(0, 0, 206 - (state.iterations() & 1), 156);
    f.Paint();
  }
  // Items are counted as 200 x 150 preview pixels whatever this round's width. The repaint and
  // pixman benchmarks use the same count.
  state.SetItemsProcessed(state.iterations() * 200 * 150);
}
BENCHMARK(BM_TilePreviewFirstPaint)->Unit(benchmark::kMillisecond);

void BM_TilePreviewRepaint(benchmark::State& state) {
  TileFixture f;
  // One paint before the loop leaves the kept scaled copy in place, so the loop times only
  // repaints at an unchanged size.
  f.Paint();
  for (auto _ : state) f.Paint();
  state.SetItemsProcessed(state.iterations() * 200 * 150);
}
BENCHMARK(BM_TilePreviewRepaint)->Unit(benchmark::kMicrosecond);

void BM_PixmanNearestScale(benchmark::State& state) {
  const platform::Bitmap24 photo = Photo();
  // The conversion runs once, outside the timing. Each pixel becomes one 32-bit word with p[2] in
  // bits 16 to 23, p[0] in the low byte and 0xFF on top.
  std::vector<uint32_t> source(size_t(photo.Width()) * photo.Height());
  for (int y = 0; y < photo.Height(); ++y)
    for (int x = 0; x < photo.Width(); ++x) {
      const uint8_t* p = photo.ScanLine(y) + x * 3;
      source[size_t(y) * photo.Width() + x] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }
  std::vector<uint32_t> dest(200 * 150);
  // pixman reads and writes the vectors' own memory, so source and dest must outlive both images,
  // which are released before returning.
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_x8r8g8b8, photo.Width(), photo.Height(), source.data(),
                                                 photo.Width() * 4);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, 200, 150, dest.data(), 200 * 4);
  pixman_transform_t t;
  // The transform maps destination to source. A factor of 4000 / 200 = 20 each way makes
  // destination pixel (x, y) sample the source near (20x, 20y), so the 200 x 150 output covers the
  // whole photo.
  pixman_transform_init_scale(&t, pixman_double_to_fixed(4000.0 / 200), pixman_double_to_fixed(3000.0 / 150));
  pixman_image_set_transform(src, &t);
  pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, 200, 150);
    benchmark::DoNotOptimize(dest.data());
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  state.SetItemsProcessed(state.iterations() * 200 * 150);
}
BENCHMARK(BM_PixmanNearestScale)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
