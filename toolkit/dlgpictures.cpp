// The dialogs' pictures, drawn as pixel art.
#include "toolkit/dlgpictures.h"

#include "toolkit/pixelart.h"

namespace {

// Each of an icon's two cells stays this long, the 750 ms the header promises, and one value
// serves all three icons.
constexpr int kIconFrameMs = 750;

// Builds one button or list glyph from rows of text read by PixelArtPicture. The switch has no
// default, so every enumerator is listed and a value outside them falls through to the empty
// picture below.
std::string Glyph(DialogGlyph glyph) {
  switch (glyph) {
    case DialogGlyph::Ok:
      return PixelArtPicture({{"........#", ".......##", "......##.", "#....##..", "##..##...", ".####....", "..##.....",
                               "........."}});
    case DialogGlyph::Cancel:
      return PixelArtPicture({{".........", ".##...##.", "..##.##..", "...###...", "...###...", "..##.##..", ".##...##.",
                               "........."}});
    case DialogGlyph::No:
      return PixelArtPicture({{"..#####..", ".#.....#.", "#.....#.#", "#....#..#", "#...#...#", "#..#....#", "#.#.....#",
                               ".#.....#.", "..#####.."}});
    case DialogGlyph::List:
      return PixelArtPicture({{".......", ".#.####", ".......", ".#.####", ".......", ".#.####", "......."}});
  }
  return {};
}

// Each icon's sign inside a ring, and then the sign alone, so the icon blinks.
std::string Icon(DialogIcon icon) {
  // Each case gives PixelArtAnimation the ringed frame, then the bare sign, then the cell time.
  // Both frames have the same count of rows of the same width, so the sign sits in the same place
  // in each and only the ring comes and goes.
  switch (icon) {
    case DialogIcon::Error:
      return PixelArtAnimation({"...######...", ".##......##.", ".#.#....#.#.", "#...#..#...#", "#....##....#", "#....##....#",
                                "#...#..#...#", ".#.#....#.#.", ".##......##.", "...######..."},
                               {"............", "............", "..#......#..", "...#....#...", "....#..#....", "....#..#....",
                                "...#....#...", "..#......#..", "............", "............"},
                               kIconFrameMs);
    case DialogIcon::Information:
      return PixelArtAnimation({"...######...", ".##..##..##.", ".#...##...#.", "#..........#", "#....##....#", "#....##....#",
                                "#....##....#", ".#...##...#.", ".##.####.##.", "...######..."},
                               {"............", ".....##.....", ".....##.....", "............", ".....##.....", ".....##.....",
                                ".....##.....", ".....##.....", "....####....", "............"},
                               kIconFrameMs);
    case DialogIcon::Query:
      return PixelArtAnimation({"...######...", ".##.####.##.", ".#.##..##.#.", "#......##..#", "#.....##...#", "#....##....#",
                                "#....##....#", ".#........#.", ".##..##..##.", "...######..."},
                               {"............", "....####....", "...##..##...", ".......##...", "......##....", ".....##.....",
                                ".....##.....", "............", ".....##.....", "............"},
                               kIconFrameMs);
    // None has no picture and takes the empty result, as does any value outside the enumeration.
    case DialogIcon::None: break;
  }
  return {};
}

}  // namespace

// Built on the first call and kept for the program's life, so the returned reference stays valid.
// The array follows the enumeration's order, Ok at 0 to List at 3, and the enumerator is used as
// the index, so a new glyph goes into both places in the same order.
const std::string& DialogGlyphPicture(DialogGlyph glyph) {
  static const std::string pictures[] = {Glyph(DialogGlyph::Ok), Glyph(DialogGlyph::Cancel), Glyph(DialogGlyph::No),
                                         Glyph(DialogGlyph::List)};
  return pictures[static_cast<size_t>(glyph)];
}

// Slot 0 holds an empty string for None so the indices line up with DialogIcon: Error 1,
// Information 2, Query 3.
const std::string& DialogIconAnimation(DialogIcon icon) {
  static const std::string icons[] = {std::string(), Icon(DialogIcon::Error), Icon(DialogIcon::Information),
                                      Icon(DialogIcon::Query)};
  return icons[static_cast<size_t>(icon)];
}
