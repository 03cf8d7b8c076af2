// The shared edit menu.
#include "toolkit/menuedit.h"

#include "foundation/general.h"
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

// A caption of two words is looked up as its whole phrase first ("&Upper Case" reads
// "&Majuscules", not "Majuscules (texte)"); a language without the phrase still gets its
// words, translated one by one and joined.
std::string PhraseCaption(const std::string& phrase, const std::string& first, const std::string& second) {
  return TranslateTitlePhrase(phrase, TranslateTitle(first) + " " + TranslateTitle(second));
}

}  // namespace

void BuildEditMenu() {
  tmenus* menus = GetMenus();
  // Returns when there is no registry or when EditMenuString already is a menu, so a second call
  // adds no slots.
  if (!menus || tmenus::IsMenu(EditMenuString)) return;
  struct Item { const char* caption; int32_t id; const char* shortcut; std::string glyph; };
  // Built once; Copy and Copy All show the same glyph.
  const std::string copy = CopyGlyph();
  // Rows in display order; each goes in with flag 0, so every item starts disabled.
  const Item first[] = {
      {"Cu&t", EditCut, "CTRL+T", Scissors()},       {"&Copy", EditCopy, "CTRL+C", copy},
      {"Copy &All", EditCopyAll, "CTRL+A", copy},     {"&Paste", EditPaste, "CTRL+P", PasteGlyph()},
      {"&Delete", EditDelete, "CTRL+D", DeleteGlyph()}, {"&Select All", EditSelectAll, "CTRL+S", SelectAllGlyph()},
  };
  std::string menu;
  // The first AddItem turns the empty text into a menu; each later one appends its slot after the
  // ones before.
  for (const Item& it : first) menus->AddItem(&menu, TranslateTitle(it.caption), 0, it.id, it.shortcut, it.glyph);
  // A separator is a slot of its own, with caption "-" and command 0.
  menus->AddSeparator(&menu);
  // The case items come after the separator and get their captions from whole-phrase lookup.
  menus->AddItem(&menu, PhraseCaption("&Upper Case", "&Upper", "Case"), 0, EditUpperCase, "CTRL+U", UpperGlyph());
  menus->AddItem(&menu, PhraseCaption("&Lower Case", "&Lower", "Case"), 0, EditLowerCase, "CTRL+L", LowerGlyph());
  // An empty glyph is not picture data, so this slot stores no glyph and its row draws none.
  menus->AddItem(&menu, TranslateTitle("&Edit"), 0, EditEdit, "CTRL+E", "");
  // Assigned only when the menu is complete, so the IsMenu test above never sees a partly built
  // menu.
  EditMenuString = menu;
}

// The hook only calls BuildEditMenu, which guards itself, so firing it more than once does no
// harm.
void InstallEditMenuHook() { FoundationHooksSlots().BuildEditMenu.Set([] { BuildEditMenu(); }); }
