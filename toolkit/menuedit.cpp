// The shared edit menu.
#include "toolkit/menuedit.h"

#include "foundation/hooks.h"
#include "foundation/program.h"
#include "toolkit/menus.h"
#include "translation/multilingual.h"

void BuildEditMenu() {
  tmenus* menus = GetMenus();
  if (!menus || tmenus::IsMenu(EditMenuString)) return;
  struct Item { const char* caption; int32_t id; const char* shortcut; };
  const Item first[] = {
      {"Cu&t", EditCut, "CTRL+T"},         {"&Copy", EditCopy, "CTRL+C"},
      {"Copy &All", EditCopyAll, "CTRL+A"}, {"&Paste", EditPaste, "CTRL+P"},
      {"&Delete", EditDelete, "CTRL+D"},    {"&Select All", EditSelectAll, "CTRL+S"},
  };
  std::string menu;
  for (const Item& it : first) menus->AddItem(&menu, TranslateTitle(it.caption), 0, it.id, it.shortcut, "");
  menus->AddSeparator(&menu);
  // The two words are translated one by one, as the language files hold them.
  const std::string caseWord = TranslateTitle("Case");
  menus->AddItem(&menu, TranslateTitle("&Upper") + " " + caseWord, 0, EditUpperCase, "CTRL+U", "");
  menus->AddItem(&menu, TranslateTitle("&Lower") + " " + caseWord, 0, EditLowerCase, "CTRL+L", "");
  menus->AddItem(&menu, TranslateTitle("&Edit"), 0, EditEdit, "CTRL+E", "");
  EditMenuString = menu;
}

void InstallEditMenuHook() { FoundationHooksSlots().BuildEditMenu.Set([] { BuildEditMenu(); }); }
