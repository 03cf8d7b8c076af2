// The title bar's pictures.
#include "toolkit/headglyphs.h"

#include <array>

#include "toolkit/pixelart.h"

namespace {

// Each picture is a list of equal-length rows, one character per pixel: the five tool buttons are
// single 9-by-8 pictures from PixelArtPicture, and the resize grip and category glyph are two
// 7-by-7 frames handed with 500 to PixelArtAnimation.
std::string Build(HeadPicture picture) {
  switch (picture) {
    case HeadPicture::Close:
      return PixelArtPicture({{".........", ".##...##.", "..##.##..", "...###...", "...###...", "..##.##..", ".##...##.",
                      "........."}});
    case HeadPicture::FullScreen:
      return PixelArtPicture({{"#########", "#########", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#",
                      "#########"}});
    case HeadPicture::Floating:
      return PixelArtPicture({{"...######", "...######", "...#....#", "######..#", "######..#", "#....####", "#....#...",
                      "######..."}});
    case HeadPicture::Hide:
      return PixelArtPicture({{".........", ".........", ".........", ".........", ".........", ".........", ".#######.",
                      ".#######."}});
    case HeadPicture::DefaultAppearance:
      return PixelArtPicture({{"...###...", ".##...##.", ".#.....#.", "#...#...#", "#..###..#", ".#.....#.", ".##...##.",
                      "...###..."}});
    case HeadPicture::ResizeGrip:
      return PixelArtAnimation({"......#", ".....##", "....#.#", "...#..#", "..#...#", ".#....#", "#######"},
                       {"#######", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", "#######"}, 500);
    case HeadPicture::CategoryGlyph:
      return PixelArtAnimation({".......", "#######", "#.....#", "#.###.#", "#.....#", "#######", "......."},
                       {".......", "#######", "#.....#", "#.....#", ".#...#.", "..#.#..", "...#..."}, 500);
  }
  // Reached only for a value outside the seven enumerators, and gives an empty text.
  return {};
}

}  // namespace

// The function-local static is built once, on the first call, and C++ runs that initialisation
// once even with concurrent first callers; the returned reference stays valid for the program's
// life. The loop casts 0..6 to HeadPicture, so it relies on the enum's values running in
// declaration order, and a new picture needs both 7s raised. `picture` must be one of the seven
// enumerators.
const std::string& HeadPictureText(HeadPicture picture) {
  static const std::array<std::string, 7> texts = [] {
    std::array<std::string, 7> t;
    for (int i = 0; i < 7; ++i) t[static_cast<size_t>(i)] = Build(static_cast<HeadPicture>(i));
    return t;
  }();
  return texts[static_cast<size_t>(picture)];
}
