// The picture browser's memory around the preview of a large file: the resident size with the
// browser at rest on a folder, the peak while a 50 MB picture (a 4096 x 4096 BMP) is read and
// its preview made, and the resident size once the preview shows, then after the browser
// moved back to no file. Figures in MB. The heap is set up as the program sets it up, or with
// the C library's defaults, or with the given mapping and trimming thresholds (in MB), so
// that the choice of the heap's setting can be weighed:
//
//   bench_picture_memory [default | MAP_MB TRIM_MB]
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/animationviewer.h"
#include "bench/factoryform.h"
#include "bench/memorystatus.h"
#include "platform/bitmap24.h"
#include "platform/canvas.h"
#include "platform/process.h"
#include "toolkit/button.h"
#include "toolkit/factory.h"
#include "toolkit/list.h"
#include "toolkit/page.h"

namespace {


using benchmemory::ResetPeak;
using benchmemory::StatusMb;

void Word(std::ofstream& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(char((v >> (8 * i)) & 0xFF));
}

// The BMP is written row by row, so that making it leaves nothing on the heap.
std::string MakeFolder() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vorantis-bench-picture-memory";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "large.bmp";
  constexpr uint32_t kSide = 4096, kStride = kSide * 3, kImage = kStride * kSide;
  if (!std::filesystem::exists(file) || std::filesystem::file_size(file) != 54 + kImage) {
    std::ofstream out(file, std::ios::binary);
    out << "BM";
    Word(out, 54 + kImage, 4);
    Word(out, 0, 4);
    Word(out, 54, 4);
    Word(out, 40, 4);
    Word(out, kSide, 4);
    Word(out, kSide, 4);
    Word(out, 1, 2);
    Word(out, 24, 2);
    Word(out, 0, 4);
    Word(out, kImage, 4);
    for (int i = 0; i < 4; ++i) Word(out, 0, 4);
    std::string row(kStride, '\0');
    for (uint32_t y = 0; y < kSide; ++y) {
      for (uint32_t x = 0; x < kStride; ++x) row[x] = char(x * 7 + y * 3);
      out.write(row.data(), row.size());
    }
  }
  std::ofstream(folder / "small.txt") << "not a picture";
  return folder.string() + "/";
}

void PaintPreview(tvirtualanimationviewer& viewer) {
  tvirtualbutton* preview = viewer.Preview();
  platform::Bitmap24 surface(std::max(preview->ClientWidth(), 1), std::max(preview->ClientHeight(), 1));
  platform::Canvas canvas(surface);
  preview->PaintContent(canvas);
}

}  // namespace

int main(int argc, char** argv) {
  std::string heap = "the program's heap";
  if (argc == 2 && std::string(argv[1]) == "default") {
    heap = "the C library's heap";
  } else if (argc == 3) {
    mallopt(M_MMAP_THRESHOLD, std::atoi(argv[1]) << 20);
    mallopt(M_TRIM_THRESHOLD, std::atoi(argv[2]) << 20);
    heap = std::string("blocks from ") + argv[1] + " MB mapped, " + argv[2] + " MB trimmed";
  } else {
    platform::TuneAllocator();
  }
  const std::string folder = MakeFolder();
  FactoryBenchForm form{600, 480};
  auto* viewer = NewControl<tvirtualanimationviewer>(&form, "Pictures");
  viewer->Attach(form.RootPage(), ControlAlignment::Row);
  viewer->SetFolder(folder);
  PaintPreview(*viewer);
  const double rest = StatusMb("VmRSS:");
  ResetPeak();
  viewer->SelectPath(folder + "large.bmp");
  PaintPreview(*viewer);
  const double peak = StatusMb("VmHWM:");
  const double shown = StatusMb("VmRSS:");
  viewer->SelectName("", false);
  PaintPreview(*viewer);
  const double none = StatusMb("VmRSS:");
  std::printf("%s; file %.1f MB: at rest %.1f MB, peak %.1f MB, preview shown %.1f MB, back to none %.1f MB\n", heap.c_str(),
              double(std::filesystem::file_size(folder + "large.bmp")) / 1048576.0, rest, peak, shown, none);
  return 0;
}
