// The pop-up menu.
#include "toolkit/popmenu.h"

#include "foundation/program.h"
#include "platform/display.h"
#include "toolkit/menuitem.h"

tpopmenu::tpopmenu(tvirtualform* owner) : tpop(owner) {
  // Enter clicks the focused row; only Escape ends the run without a choice.
  Flags().enterCloses = false;
}

tpopmenu::~tpopmenu() {
  // Only this window's own menu slots are released; a menu set by the caller is left untouched.
  if (OwnsMenu())
    if (tmenus* menus = MenusSlot.Get()) menus->ReleaseMenu(&own_);
}

void tpopmenu::SetMenu(MenuString* menu) { menu_ = menu ? menu : &own_; }

int32_t tpopmenu::PopupAtCursor(tvirtualform* owner) {
  platform::Display* display = platform::CurrentDisplay();
  const platform::Point p = display ? display->PointerPosition() : platform::Point{};
  return PopupAt(owner, p.x, p.y, 0);
}

int32_t tpopmenu::PopupAt(tvirtualform* owner, int32_t x, int32_t y, int32_t anchorHeight) {
  // The chosen values are reset first, so a run ended by Escape or a click outside returns 0.
  chosenSlot_ = chosenId_ = 0;
  if (!CanShow() || !RootPage()) return 0;
  Flags().arrowsMoveFocus = true;
  tmenus* menus = GetMenus();
  const MenuRows rows = menus ? menus->BuildRows(*this, *menu_) : MenuRows{};
  // BuildRows resizes the window to the rows, and PlaceAt shows it at that size. With no rows,
  // nothing is shown.
  const bool accepted = rows.rows > 0 && PlaceAt(owner, x, y, anchorHeight);
  // The rows are cleared after every run, so each popup builds them anew.
  ClearControls();
  return accepted ? chosenId_ : 0;
}

void tpopmenu::ItemChosen(tvirtualcontrol* control) {
  const auto* item = dynamic_cast<const tvirtualmenuitem*>(control);
  // The item's tag holds its menu slot, and the command id is looked up from it. A control that is
  // not a menu item gives slot 0.
  chosenSlot_ = item ? item->tag : 0;
  tmenus* menus = GetMenus();
  chosenId_ = menus ? menus->CommandOf(chosenSlot_) : 0;
  CloseModalAndPump(ModalOk);
}

MenuRows tmenus::BuildRows(tpopmenu& popup, const MenuString& menu) {
  if (!popup.RootPage()) return {};
  const MenuRows rows =
      BuildMenuRows(*popup.RootPage(), menu, [&popup](tvirtualcontrol* sender) { popup.ItemChosen(sender); });
  // The window keeps its position and takes the rows' width and height.
  if (rows.width > 0) popup.SetBounds(popup.Bounds().left, popup.Bounds().top, rows.width, rows.height);
  return rows;
}

int32_t RunEditMenuFor(tvirtualcontrol* owner, uint16_t enabledCommands) {
  tmenus* menus = GetMenus();
  if (!menus || !tmenus::IsMenu(EditMenuString)) return 0;
  auto* form = owner ? dynamic_cast<tvirtualform*>(owner->Form()) : nullptr;
  for (int32_t slot : tmenus::SlotsOf(EditMenuString)) {
    const int32_t id = menus->CommandOf(slot);
    // Only ids 1 to 15 take their flag from the mask. For example, an enabledCommands of 2 enables
    // id 1 and disables ids 2 to 15. The flags stay set on the shared edit menu.
    if (id > 0 && id < 16) menus->SetFlag(slot, (enabledCommands >> id) & 1);
  }
  tpopmenu menu(form);
  // Because the edit menu is not this window's own, destroying the window does not release its
  // slots.
  menu.SetMenu(&EditMenuString);
  return menu.PopupAtCursor(form);
}
