// tpopmenu, the pop-up menu: turns a menu text into rows of menu items with aligned caption
// and shortcut columns, shows them at a point of the screen and hands back the command id of
// the item chosen (0 for none: Escape, a click outside, or nothing to show).
//
//   tpopmenu menu(&form);
//   GetMenus()->AddItem(&menu.Menu(), "&Open", 1, 42, "CTRL+O", "");
//   int32_t id = menu.PopupAtCursor(&form);      // 42 when Open was chosen
//
// A menu that uses its own menu text releases its slots when it goes.
#pragma once

#include <cstdint>

#include "toolkit/menus.h"
#include "toolkit/popup.h"

class tpopmenu : public tpop {
 public:
  explicit tpopmenu(tvirtualform* owner = nullptr);
  ~tpopmenu() override;

  // The caller's menu (kept by the caller), or for nullptr this window's own.
  void SetMenu(MenuString* menu);
  MenuString& Menu() { return *menu_; }
  bool OwnsMenu() const { return menu_ == &own_; }

  int32_t PopupAtCursor(tvirtualform* owner);
  int32_t PopupAt(tvirtualform* owner, int32_t x, int32_t y, int32_t anchorHeight);
  void ItemChosen(tvirtualcontrol* control) override;

  int32_t ChosenSlot() const { return chosenSlot_; }
  int32_t ChosenCommand() const { return chosenId_; }

 private:
  MenuString own_ = "MENU";
  MenuString* menu_ = &own_;
  int32_t chosenSlot_ = 0;
  int32_t chosenId_ = 0;
};

// The shared edit menu at the pointer for the owner control, with the commands whose bit
// (1 << id) is set enabled; the chosen command id, 0 for none.
int32_t RunEditMenuFor(tvirtualcontrol* owner, uint16_t enabledCommands);
