// Small pixel fixtures for the imaging tests: pictures drawn as rows of letters, and a
// comparison that writes the actual and expected pictures as PNG files when they differ, so
// a reader can look at the fault (in $VORANTIS_SNAPSHOT_DIR, else the temporary folder).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/bitmap24.h"

namespace pixelfixture {

using Palette = std::map<char, platform::Colour>;

inline platform::Bitmap24 Art(const std::vector<std::string>& rows, const Palette& palette) {
  platform::Bitmap24 b(rows.empty() ? 0 : int(rows[0].size()), int(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) b.SetPixel(int(x), int(y), palette.at(rows[y][x]));
  return b;
}

inline std::string SnapshotDir() {
  if (const char* d = std::getenv("VORANTIS_SNAPSHOT_DIR")) return d;
  return (std::filesystem::temp_directory_path() / "vorantis-snapshots").string();
}

// Scaled up 8 times so a few pixels can be seen.
inline platform::Bitmap24 Enlarged(const platform::Bitmap24& b) {
  platform::Bitmap24 big(b.Width() * 8, b.Height() * 8);
  for (int y = 0; y < big.Height(); ++y)
    for (int x = 0; x < big.Width(); ++x) big.SetPixel(x, y, b.Pixel(x / 8, y / 8));
  return big;
}

inline ::testing::AssertionResult SamePicture(const platform::Bitmap24& actual, const platform::Bitmap24& expected,
                                               const std::string& name) {
  if (actual.SamePixels(expected)) return ::testing::AssertionSuccess();
  std::error_code ec;
  const std::string dir = SnapshotDir();
  std::filesystem::create_directories(dir, ec);
  const std::string base = dir + "/" + name;
  platform::WritePng(Enlarged(actual), base + "-actual.png");
  platform::WritePng(Enlarged(expected), base + "-expected.png");
  auto failure = ::testing::AssertionFailure();
  failure << name << ": pictures differ (" << actual.Width() << "x" << actual.Height() << " against "
          << expected.Width() << "x" << expected.Height() << ")";
  for (int y = 0; y < std::min(actual.Height(), expected.Height()); ++y)
    for (int x = 0; x < std::min(actual.Width(), expected.Width()); ++x)
      if (actual.Pixel(x, y) != expected.Pixel(x, y)) {
        failure << "; first at " << x << "," << y << std::hex << ": 0x" << actual.Pixel(x, y) << " against 0x"
                << expected.Pixel(x, y) << std::dec;
        y = actual.Height();
        break;
      }
  return failure << "; see " << base << "-actual.png and -expected.png";
}

}  // namespace pixelfixture
