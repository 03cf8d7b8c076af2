// The pages' pictures.
#include "app/pageglyphs.h"

#include <array>

#include "toolkit/pixelart.h"

namespace {

// The table size comes from Synchronise's value plus one, so it holds only while Synchronise stays
// the last enumerator and the values run from zero without gaps. With the header's order that is
// 30 glyphs, Load at 0 up to Synchronise at 29. An enumerator added after Synchronise would fall
// outside the table.
constexpr int kGlyphCount = static_cast<int>(PageGlyph::Synchronise) + 1;
// Cell times in milliseconds, handed to PixelArtAnimation with the two cells of Play and of
// Synchronise. Each is used by that one glyph only.
constexpr int kPlayCellMs = 400;
constexpr int kSynchroniseCellMs = 750;

// Builds one glyph's text. Still glyphs go through PixelArtPicture with a single list of rows; the
// doubled braces make that list one argument. The two animated glyphs go through PixelArtAnimation
// with two row lists and a cell time. It runs only from PageGlyphText's table builder, once per
// enumerator, so its cost is paid on first use.
std::string Build(PageGlyph glyph) {
  switch (glyph) {
    case PageGlyph::Load:
      // Within each glyph here every row has the same length, and sizes differ between glyphs.
      // This one is nine rows of nine characters, Save is eight rows of nine, Bullet six rows of
      // five, and Synchronise sixteen rows of sixteen.
      return PixelArtPicture({{"....#....", "....#....", "....#....", ".#..#..#.", "..#.#.#..", "...###...", "....#....",
                               "#.......#", "#########"}});
    case PageGlyph::Save:
      return PixelArtPicture({{"#########", "#.#...#.#", "#.#####.#", "#.......#", "#.#####.#", "#.#...#.#", "#.#...#.#",
                               "#########"}});
    case PageGlyph::Defaults:
      return PixelArtPicture({{"...###...", ".##...##.", ".#.....#.", "#...#...#", "#..###..#", ".#.....#.", ".##...##.",
                               "...###..."}});
    case PageGlyph::LoadFrom:
      return PixelArtPicture({{"###......", "#..####..", "#.....#..", "#..#..#..", "#.###.#..", "#..#..#..", "#.....#..",
                               "#######.."}});
    case PageGlyph::Paste:
      return PixelArtPicture({{"..###....", "######...", "#....#...", "#.######.", "#.#....#.", "#.#....#.", "###....#.",
                               "..######."}});
    case PageGlyph::Copy:
      return PixelArtPicture({{"#####....", "#...#....", "#.#####..", "#.#...#..", "###...#..", "..#...#..", "..#####..",
                               "........."}});
    case PageGlyph::Group:
      return PixelArtPicture({{"###..###.", "#.#..#.#.", "###..###.", ".........", "###..###.", "#.#..#.#.", "###..###.",
                               "........."}});
    case PageGlyph::Refresh:
      return PixelArtPicture({{"..####.#.", ".#....##.", "#....###.", "#........", "#.......#", ".###....#", ".##....#.",
                               ".#.####.."}});
    case PageGlyph::Folder:
      return PixelArtPicture({{".........", "###......", "#..#####.", "#.......#", "#.......#", "#.......#", "#.......#",
                               "#########"}});
    case PageGlyph::Visit:
      return PixelArtPicture({{"..#####..", ".#..#..#.", "#########", "#...#...#", "#########", ".#..#..#.", "..#####..",
                               "........."}});
    case PageGlyph::Html:
      return PixelArtPicture({{"..#...#..", ".#.....#.", "#...#...#", "#..#....#", "#..#....#", "#.#.....#", ".#.....#.",
                               "..#...#.."}});
    case PageGlyph::Text:
      return PixelArtPicture({{"#######..", "#.....##.", "#.###..#.", "#.......#", "#.#####.#", "#.......#", "#.#####.#",
                               "#########"}});
    // Bullet and FileRow are the smaller pictures the header names for topic rows and file list
    // rows, both six rows high.
    case PageGlyph::Bullet:
      return PixelArtPicture({{".....", ".###.", "#####", "#####", ".###.", "....."}});
    case PageGlyph::FileRow:
      return PixelArtPicture({{"#####..", "#...##.", "#....#.", "#....#.", "#....#.", "######."}});
    case PageGlyph::Edit:
      return PixelArtPicture({{"......##.", ".....#..#", "....#..#.", "...#..#..", "..#..#...", ".#..#....", ".###.....",
                               "#########"}});
    case PageGlyph::New:
      return PixelArtPicture({{"....#....", "....#....", "....#....", "#########", "....#....", "....#....", "....#....",
                               "........."}});
    case PageGlyph::Connect:
      return PixelArtPicture({{"........#", ".......##", "#########", ".......##", "##......#", "##.......", "#########",
                               "##......."}});
    case PageGlyph::Contact:
      return PixelArtPicture({{"..###..", ".#...#.", ".#...#.", "..###..", ".#...#.", "#.....#", "#######"}});
    case PageGlyph::Entry:
      return PixelArtPicture({{".......", "..###..", ".#####.", ".#####.", "..###..", "......."}});
    case PageGlyph::Animations:
      return PixelArtPicture({{"#########", "#.#.#.#.#", "#########", "#.......#", "#.......#", "#########", "#.#.#.#.#",
                               "#########"}});
    case PageGlyph::Pictures:
      return PixelArtPicture({{"#########", "#.......#", "#.##....#", "#.##..#.#", "#....####", "#..######", "#########"}});
    case PageGlyph::Cursors:
      return PixelArtPicture({{"#......", "##.....", "#.#....", "#..#...", "#...#..", "#....#.", "#..####", "#.#....",
                               "##....."}});
    case PageGlyph::Clear:
      return PixelArtPicture({{"#.......#", ".#.....#.", "..#...#..", "...#.#...", "....#....", "...#.#...", "..#...#..",
                               ".#.....#.", "#.......#"}});
    case PageGlyph::Open:
      return PixelArtPicture({{".........", "###......", "#..####..", "#.....#..", "#.#######", "#.#.....#", "##.....#.",
                               "#######.."}});
    case PageGlyph::File:
      return PixelArtPicture({{"#####..", "#...##.", "#...###", "#.....#", "#.###.#", "#.....#", "#.###.#", "#.....#",
                               "#######"}});
    case PageGlyph::Custom:
      return PixelArtPicture({{"...######", "...#....#", "...#....#", "...#....#", ".###..###", "####.####", ".##...##."}});
    case PageGlyph::Stop:
      return PixelArtPicture({{".........", ".#######.", ".#######.", ".#######.", ".#######.", ".#######.", ".#######.",
                               "........."}});
    case PageGlyph::Play:
      // Play is the only glyph besides Synchronise built as an animation: two cells of nine rows
      // of eight characters, with kPlayCellMs as the cell time.
      return PixelArtAnimation({".#......", ".##.....", ".###....", ".####...", ".#####..", ".####...", ".###....", ".##.....",
                                ".#......"},
                               {".#......", ".##.....", ".#.#....", ".#..#...", ".#...#..", ".#..#...", ".#.#....", ".##.....",
                                ".#......"},
                               kPlayCellMs);
    case PageGlyph::Synchronise:
      // Two cells of sixteen rows of sixteen characters, the largest glyph, timed by
      // kSynchroniseCellMs.
      return PixelArtAnimation({"...........#....", ".....########...", "....###..#####..", "...##......####.",
                                 "..##............", ".##.............", ".##..........##.", ".#............#.",
                                 ".#............#.", ".##..........##.", ".............##.", "............##..",
                                 ".####......##...", "..#####..###....", "...########.....", "....#..........."},
                               {"................", "...#..#####.....", "..##..#..###....", ".###.......##...",
                                 "####........##..", ".##..........##.", ".##..........##.", ".#............#.",
                                 ".#............#.", ".##..........##.", ".##..........##.", "..##........####",
                                 "...##.......###.", "....###..#..##..", ".....#####..#...", "................"},
                               kSynchroniseCellMs);
    // Next sits after Synchronise here but before it in the enum. The switch order does not
    // matter, since the table stores each text at its enumerator's value.
    case PageGlyph::Next:
      return PixelArtPicture({{"#.....#", "##....#", "###...#", "####..#", "#####.#", "####..#", "###...#", "##....#",
                               "#.....#"}});
  }
  // Every enumerator has a case that returns, so this is reached only for a value outside the
  // enumerators, which then gets an empty string.
  return {};
}

}  // namespace

// Hands out a reference into a function-local static array, built on the first call and kept to
// the end of the program, so callers may hold the reference. C++ runs that first-call
// initialisation once even when threads race.
const std::string& PageGlyphText(PageGlyph glyph) {
  static const std::array<std::string, kGlyphCount> texts = [] {
    std::array<std::string, kGlyphCount> t;
    // Slot i holds the glyph whose value is i, which is what lets the lookup below index by the
    // enum value.
    for (int i = 0; i < kGlyphCount; ++i) t[static_cast<size_t>(i)] = Build(static_cast<PageGlyph>(i));
    return t;
  }();
  // The value is not range-checked: it must be one of the enumerators, 0 to kGlyphCount - 1.
  return texts[static_cast<size_t>(glyph)];
}
