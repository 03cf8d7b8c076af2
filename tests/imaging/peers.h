// Running other programs' picture tools on our files: a command's output, whether a tool is
// installed, and ImageMagick's decoding of a file into RGBA frames.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bitmap24.h"

namespace peers {

inline bool Run(const std::string& command, std::string* output = nullptr) {
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return false;
  std::string out;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int rc = pclose(p);
  if (output) *output = std::move(out);
  return rc == 0;
}

inline bool HaveMagick() { return Run("convert -version >/dev/null && identify -version >/dev/null"); }

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One frame as ImageMagick gives it: width x height RGBA pixels.
struct Frame {
  int width = 0, height = 0;
  std::string rgba;
  // The pixel as our pictures hold it, 0x00BBGGRR; transparent pixels read white.
  platform::Colour At(int x, int y) const {
    const unsigned char* p =
        reinterpret_cast<const unsigned char*>(rgba.data()) + (size_t(y) * width + x) * 4;
    if (p[3] < 128) return platform::kWhite;
    return platform::MakeColour(p[0], p[1], p[2]);
  }
  bool Transparent(int x, int y) const {
    return static_cast<unsigned char>(rgba[(size_t(y) * width + x) * 4 + 3]) < 128;
  }
};

// The file's frames composed as a viewer shows them.
inline std::vector<Frame> MagickFrames(const std::string& path) {
  std::vector<Frame> frames;
  std::string sizes;
  if (!Run("identify -format '%w %h\\n' '" + path + "'", &sizes)) return frames;
  std::istringstream lines(sizes);
  std::string rgba;
  if (!Run("convert '" + path + "' -coalesce -depth 8 rgba:-", &rgba)) return frames;
  size_t at = 0;
  int w, h;
  // -coalesce gives every frame at the size of the first.
  if (!(lines >> w >> h)) return frames;
  size_t bytes = size_t(w) * h * 4;
  while (at + bytes <= rgba.size()) {
    frames.push_back({w, h, rgba.substr(at, bytes)});
    at += bytes;
  }
  return frames;
}

}  // namespace peers
