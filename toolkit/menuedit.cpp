// The shared edit menu.
#include "toolkit/menuedit.h"

#include "foundation/hooks.h"
#include "foundation/program.h"
#include "toolkit/menus.h"
#include "toolkit/pixelart.h"
#include "translation/multilingual.h"

namespace {

// The items' glyphs, 9 x 9 pixel art.
std::string Scissors() {
  return PixelArtPicture({{"#.......#", ".#.....#.", "..#...#..", "...#.#...", "....#....", "..##.##..",
                           ".#..#..#.", ".#..#..#.", "..##.##.."}});
}
std::string CopyGlyph() {
  return PixelArtPicture({{"######...", "#....#...", "#..######", "#..#....#", "#..#....#", "####....#",
                           "...#....#", "...#....#", "...######"}});
}
std::string PasteGlyph() {
  return PixelArtPicture({{"...###...", ".###.###.", ".#.....#.", ".#.#####.", ".#.#...#.", ".#.#...#.",
                           ".#.#...#.", ".###...#.", "...#####."}});
}
std::string DeleteGlyph() {
  return PixelArtPicture({{".........", ".#.....#.", "..#...#..", "...#.#...", "....#....", "...#.#...",
                           "..#...#..", ".#.....#.", "........."}});
}
std::string SelectAllGlyph() {
  return PixelArtPicture({{"#.#.#.#.#", ".........", "#.#####.#", "..#####..", "#.#####.#", "..#####..",
                           "#.#####.#", ".........", "#.#.#.#.#"}});
}
std::string UpperGlyph() {
  return PixelArtPicture({{"....#....", "...#.#...", "...#.#...", "..#...#..", "..#...#..", ".#######.",
                           ".#.....#.", "#.......#", "#.......#"}});
}
std::string LowerGlyph() {
  return PixelArtPicture({{".........", ".........", "..####...", "......#..", "..#####..", ".#....#..",
                           ".#....#..", ".#...##..", "..###.##."}});
}

}  // namespace

void BuildEditMenu() {
  tmenus* menus = GetMenus();
  if (!menus || tmenus::IsMenu(EditMenuString)) return;
  struct Item { const char* caption; int32_t id; const char* shortcut; std::string glyph; };
  const std::string copy = CopyGlyph();
  const Item first[] = {
      {"Cu&t", EditCut, "CTRL+T", Scissors()},       {"&Copy", EditCopy, "CTRL+C", copy},
      {"Copy &All", EditCopyAll, "CTRL+A", copy},     {"&Paste", EditPaste, "CTRL+P", PasteGlyph()},
      {"&Delete", EditDelete, "CTRL+D", DeleteGlyph()}, {"&Select All", EditSelectAll, "CTRL+S", SelectAllGlyph()},
  };
  std::string menu;
  for (const Item& it : first) menus->AddItem(&menu, TranslateTitle(it.caption), 0, it.id, it.shortcut, it.glyph);
  menus->AddSeparator(&menu);
  // The two words are translated one by one, as the language files hold them.
  const std::string caseWord = TranslateTitle("Case");
  menus->AddItem(&menu, TranslateTitle("&Upper") + " " + caseWord, 0, EditUpperCase, "CTRL+U", UpperGlyph());
  menus->AddItem(&menu, TranslateTitle("&Lower") + " " + caseWord, 0, EditLowerCase, "CTRL+L", LowerGlyph());
  menus->AddItem(&menu, TranslateTitle("&Edit"), 0, EditEdit, "CTRL+E", "");
  EditMenuString = menu;
}

void InstallEditMenuHook() { FoundationHooksSlots().BuildEditMenu.Set([] { BuildEditMenu(); }); }
