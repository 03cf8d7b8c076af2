// Menu rows.
#include "toolkit/menuitem.h"

#include <algorithm>

#include "toolkit/fontmap.h"
#include "toolkit/textpaint.h"
#include "translation/multilingual.h"

namespace {

// Menu glyphs are small pictures; a row reserves at least this much for one.
constexpr int32_t kGlyphColumn = 16;

}  // namespace

tvirtualmenuitem::tvirtualmenuitem() {
  Look().doubleBuffered = true;
  Look().pressOffset = true;
  SetCursorKind(1);
  Behaviour().activationKey = 13;
  Behaviour().helpLine2 = RecordHelpText("Click option to perform action/task");
}

void tvirtualmenuitem::PaintContent(platform::Canvas& canvas) {
  const int32_t offset = (Look().pressOffset && IsPressed()) ? 2 : 0;
  canvas.font.underline = (IsFocused() || IsHovered()) && !Look().stateBackground && !Look().stateBorder;
  canvas.FillRect(GetClientRect());
  canvas.brush.style = platform::BrushStyle::Clear;
  const int32_t start = (column > 0 ? column : (glyph.empty() ? 0 : kGlyphColumn + 5)) + offset + 2;
  DrawCaptionTabbed(*this, canvas, DisplayCaption(), start);
}

MenuRows BuildMenuRows(tvirtualcontrol& root, const MenuString& menu, const ControlEvent& onChosen) {
  MenuRows out;
  tmenus* menus = GetMenus();
  if (!menus || !tmenus::IsMenu(menu) || !root.Form()) return out;
  const tfontmap& map = root.UsesStandardColors() ? StandardFontMap() : TitleFontMap();
  std::vector<tvirtualmenuitem*> items;
  bool anyGlyph = false;
  for (int32_t slot : tmenus::SlotsOf(menu)) {
    if (!menus->IsValidSlot(slot)) continue;
    const std::string caption = menus->Caption(slot);
    ControlRequest request;
    request.alignment = ControlAlignment::Row;
    if (caption == "-") {
      request.kind = "sep";
      if (root.AddChild(request)) ++out.rows;
      continue;
    }
    const std::string shortcut = ShortcutDisplayText(menus->Shortcut(slot));
    request.kind = "menuitem";
    request.caption = caption + "\t" + shortcut;
    request.onClick = onChosen;
    auto* item = dynamic_cast<tvirtualmenuitem*>(root.AddChild(request));
    if (!item) continue;
    ++out.rows;
    item->glyph = menus->Glyph(slot);
    item->SetEnabled(menus->Flag(slot) != 0);
    item->tag = slot;
    item->Behaviour().shortcutText = menus->Shortcut(slot);
    item->Look().stateBorder = false;
    item->SetBorderWidth(0);
    anyGlyph = anyGlyph || !item->glyph.empty();
    out.widestCaption = std::max(out.widestCaption, tfontmap::CaptionWidth(map, caption, '&', 1, 1 << 30));
    out.widestShortcut = std::max(out.widestShortcut, map.TextWidth(shortcut));
    items.push_back(item);
  }
  out.column = anyGlyph ? kGlyphColumn + 5 : 5;
  const std::string tabs = "TABS:S1,L0,L" + std::to_string(out.widestCaption + 10);
  for (tvirtualmenuitem* item : items) {
    item->SetTabs(tabs);
    item->column = out.column;
  }
  root.Realign();
  if (root.Children().Count() > 0) {
    int32_t bottom = 0;
    for (int i = 0; i < root.Children().Count(); ++i) {
      const tvirtualcontrol* c = root.Children().Item(i);
      if (c->Visible()) bottom = std::max(bottom, c->Top() + c->Height());
    }
    const int32_t border = root.BorderWidth();
    out.width = 2 * border + out.column + out.widestCaption + 10 + out.widestShortcut + 4 + 5;
    out.height = bottom + 2 * border;
  }
  return out;
}
