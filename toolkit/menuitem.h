// tvirtualmenuitem, one row of a pop-up menu: the caption and the shortcut in two columns
// that line up over all rows of the menu; and the builder that turns a menu text into rows
// on a page.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/control.h"
#include "toolkit/factory.h"
#include "toolkit/menus.h"

class tvirtualbitmapanimated;

class tvirtualmenuitem : public tvirtualcontrol {
 public:
  tvirtualmenuitem();
  ~tvirtualmenuitem() override;

  void PaintContent(platform::Canvas& canvas) override;

  // Where the caption starts; 0: right after the glyph.
  int32_t column = 0;
  // The item's picture or animation from its text; an empty or unreadable text shows none.
  void SetGlyph(const std::string& pictureText);
  bool HasGlyph() const;
  int32_t GlyphWidth() const;
  int32_t tag = 0;

 private:
  std::unique_ptr<tvirtualbitmapanimated> glyph_;
};

// What BuildMenuRows made.
struct MenuRows {
  int32_t rows = 0;
  int32_t column = 5;
  int32_t widestCaption = 0;
  int32_t widestShortcut = 0;
  // The window's size for the rows: their widths and the bottom of the lowest, with the
  // root page's border on both sides.
  int32_t width = 0;
  int32_t height = 0;
};

// Adds a row per valid slot of the menu to the root page (a "sep" row for "-" captions, a
// "menuitem" row otherwise, clicking onChosen) and measures them; nothing for a text that is
// not a menu.
MenuRows BuildMenuRows(tvirtualcontrol& root, const MenuString& menu, const ControlEvent& onChosen);

// The factory's "MENUITEM" kind: the request's extra is the glyph when it is a picture.
ControlKind MenuItemControlKind();
