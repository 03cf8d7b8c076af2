// The title bar's pictures.
#include "toolkit/headglyphs.h"

#include <array>
#include <initializer_list>
#include <string_view>

#include "imaging/tep.h"
#include "platform/bitmap24.h"

namespace {

using Art = std::initializer_list<std::string_view>;

// Rows of "#" (black) and anything else (white), side by side when there are several cells.
std::string Encode(std::initializer_list<Art> cells) {
  int width = 0, height = 0;
  for (const Art& art : cells) {
    height = std::max(height, static_cast<int>(art.size()));
    width += art.size() ? static_cast<int>(art.begin()->size()) : 0;
  }
  platform::Bitmap24 picture(width, height);
  int left = 0;
  for (const Art& art : cells) {
    int y = 0, cellWidth = 0;
    for (std::string_view row : art) {
      cellWidth = static_cast<int>(row.size());
      for (int x = 0; x < cellWidth; ++x)
        picture.SetPixel(left + x, y, row[static_cast<size_t>(x)] == '#' ? platform::kBlack : platform::kWhite);
      ++y;
    }
    left += cellWidth;
  }
  std::string text, error;
  tep::Encode(picture, 1, 0, text, error);
  return text;
}

std::string Animation(Art first, Art second) { return "ANM:c2,d500,t1,f0,m0#" + Encode({first, second}); }

std::string Build(HeadPicture picture) {
  switch (picture) {
    case HeadPicture::Close:
      return Encode({{".........", ".##...##.", "..##.##..", "...###...", "...###...", "..##.##..", ".##...##.",
                      "........."}});
    case HeadPicture::FullScreen:
      return Encode({{"#########", "#########", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#",
                      "#########"}});
    case HeadPicture::Floating:
      return Encode({{"...######", "...######", "...#....#", "######..#", "######..#", "#....####", "#....#...",
                      "######..."}});
    case HeadPicture::Hide:
      return Encode({{".........", ".........", ".........", ".........", ".........", ".........", ".#######.",
                      ".#######."}});
    case HeadPicture::DefaultAppearance:
      return Encode({{"...###...", ".##...##.", ".#.....#.", "#...#...#", "#..###..#", ".#.....#.", ".##...##.",
                      "...###..."}});
    case HeadPicture::ResizeGrip:
      return Animation({"......#", ".....##", "....#.#", "...#..#", "..#...#", ".#....#", "#######"},
                       {"#######", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", "#######"});
    case HeadPicture::CategoryGlyph:
      return Animation({".......", "#######", "#.....#", "#.###.#", "#.....#", "#######", "......."},
                       {".......", "#######", "#.....#", "#.....#", ".#...#.", "..#.#..", "...#..."});
  }
  return {};
}

}  // namespace

const std::string& HeadPictureText(HeadPicture picture) {
  static const std::array<std::string, 7> texts = [] {
    std::array<std::string, 7> t;
    for (int i = 0; i < 7; ++i) t[static_cast<size_t>(i)] = Build(static_cast<HeadPicture>(i));
    return t;
  }();
  return texts[static_cast<size_t>(picture)];
}
