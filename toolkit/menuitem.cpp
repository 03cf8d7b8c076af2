// Menu rows.
#include "toolkit/menuitem.h"

#include <algorithm>

#include "imaging/formats.h"
#include "imaging/stripanimation.h"
#include "toolkit/fontmap.h"
#include "toolkit/glyphpaint.h"
#include "toolkit/textpaint.h"
#include "translation/multilingual.h"

namespace {

// Menu glyphs are small pictures; a row reserves at least this much for one.
constexpr int32_t kGlyphColumn = 16;

}  // namespace

tvirtualmenuitem::tvirtualmenuitem() {
  // Painting is double buffered, and a pressed item shifts its content by the press offset.
  Look().doubleBuffered = true;
  Look().pressOffset = true;
  SetCursorKind(1);
  Behaviour().activationKey = 13;
  Behaviour().helpLine2 = RecordHelpText("Click option to perform action/task");
}

tvirtualmenuitem::~tvirtualmenuitem() = default;

// Replaces the glyph from the text and repaints; HasGlyph and GlyphWidth follow the new one.
void tvirtualmenuitem::SetGlyph(const std::string& pictureText) {
  SetControlAnimation(glyph_, this, pictureText);
  Invalidate();
}

bool tvirtualmenuitem::HasGlyph() const { return glyph_ != nullptr; }

// 0 without a glyph, so the caption start and the menu's glyph column leave no room for one.
int32_t tvirtualmenuitem::GlyphWidth() const { return glyph_ ? glyph_->Info().CellWidth : 0; }

void tvirtualmenuitem::PaintContent(platform::Canvas& canvas) {
  // While pressed, glyph and caption both move 2 pixels right.
  const int32_t offset = (Look().pressOffset && IsPressed()) ? 2 : 0;
  // The underline marks focus or hover only when neither a state background nor a state border
  // shows it.
  canvas.font.underline = (IsFocused() || IsHovered()) && !Look().stateBackground && !Look().stateBorder;
  canvas.FillRect(GetClientRect());
  if (glyph_) {
    const tanimationinformation& info = glyph_->Info();
    // The glyph is centred vertically in the row.
    const int32_t y = (ClientHeight() - info.CellHeight) / 2;
    tpixelfilter filter = nullptr;
    if (GlyphFilter() == GlyphFilterKind::Grey) filter = GreyOutPixel;
    if (GlyphFilter() == GlyphFilterKind::Lighten) filter = LightenPixel;
    // With glyphMode 0 the font colour is passed as the draw key; any other mode passes no colour.
    const platform::Colour key = Look().glyphMode == 0 ? canvas.font.colour : platform::kNoColour;
    glyph_->Draw(&canvas, {2 + offset, y, 2 + offset + info.CellWidth, y + info.CellHeight}, key,
                 canvas.brush.colour, filter, false);
  }
  canvas.brush.style = platform::BrushStyle::Clear;
  // An explicit column wins; otherwise the caption follows the glyph. Unpressed, column 0 and a
  // 9-pixel glyph give 9 + 5 + 0 + 2 = 16.
  const int32_t start = (column > 0 ? column : (glyph_ ? GlyphWidth() + 5 : 0)) + offset + 2;
  DrawCaptionTabbed(*this, canvas, DisplayCaption(), start);
}

MenuRows BuildMenuRows(tvirtualcontrol& root, const MenuString& menu, const ControlEvent& onChosen) {
  MenuRows out;
  tmenus* menus = GetMenus();
  // An empty MenuRows, all zero except column 5, when there is no registry, the text is not a menu
  // or the root has no form.
  if (!menus || !tmenus::IsMenu(menu) || !root.Form()) return out;
  // The same font map the rows paint with, so the widths measured below match the drawn text.
  const tfontmap& map = root.UsesStandardColors() ? StandardFontMap() : TitleFontMap();
  std::vector<tvirtualmenuitem*> items;
  bool anyGlyph = false;
  int32_t widestGlyph = 0;
  // Released slots still listed in the menu are skipped and produce no row.
  for (int32_t slot : tmenus::SlotsOf(menu)) {
    if (!menus->IsValidSlot(slot)) continue;
    const std::string caption = menus->Caption(slot);
    ControlRequest request;
    request.alignment = ControlAlignment::Row;
    // Separators count as rows but add nothing to the widths.
    if (caption == "-") {
      request.kind = "sep";
      if (root.AddChild(request)) ++out.rows;
      continue;
    }
    const std::string shortcut = ShortcutDisplayText(menus->Shortcut(slot));
    request.kind = "menuitem";
    // The tab splits caption and shortcut, and the tab stops set later line the shortcuts up in
    // one column.
    request.caption = caption + "\t" + shortcut;
    request.onClick = onChosen;
    auto* item = dynamic_cast<tvirtualmenuitem*>(root.AddChild(request));
    // A child that is not a menu item is neither counted nor measured.
    if (!item) continue;
    ++out.rows;
    item->SetGlyph(menus->Glyph(slot));
    // Any nonzero flag enables the row.
    item->SetEnabled(menus->Flag(slot) != 0);
    // The registry slot is kept in tag.
    item->tag = slot;
    item->Behaviour().shortcutText = menus->Shortcut(slot);
    item->Look().stateBorder = false;
    item->SetBorderWidth(0);
    anyGlyph = anyGlyph || item->HasGlyph();
    widestGlyph = std::max(widestGlyph, item->GlyphWidth());
    out.widestCaption = std::max(out.widestCaption, tfontmap::CaptionWidth(map, caption, '&', 1, 1 << 30));
    out.widestShortcut = std::max(out.widestShortcut, map.TextWidth(shortcut));
    items.push_back(item);
  }
  // The glyph column is at least 16 wide plus a 5-pixel gap. A widest glyph of 9 gives 16 + 5 =
  // 21; no glyphs give 5.
  out.column = anyGlyph ? std::max(widestGlyph, kGlyphColumn) + 5 : 5;
  // Measured in the rows' own font: a larger font has already widened them.
  const std::string tabs = "TABS:S1,L0,L" + std::to_string(out.widestCaption + 10);
  // Set only after every row is measured, because the widest caption is known only then.
  for (tvirtualmenuitem* item : items) {
    item->SetTabs(tabs, false);
    item->column = out.column;
  }
  // Realigned before the tops are read, so the bottom reflects the rows' final places.
  root.Realign();
  if (root.Children().Count() > 0) {
    int32_t bottom = 0;
    for (int i = 0; i < root.Children().Count(); ++i) {
      const tvirtualcontrol* c = root.Children().Item(i);
      // Hidden children do not extend the height.
      if (c->Visible()) bottom = std::max(bottom, c->Top() + c->Height());
    }
    const int32_t border = root.BorderWidth();
    // Border 1, column 21, caption 80 and shortcut 40 give 2 + 21 + 80 + 10 + 40 + 4 + 5 = 162.
    out.width = 2 * border + out.column + out.widestCaption + 10 + out.widestShortcut + 4 + 5;
    out.height = bottom + 2 * border;
  }
  return out;
}

ControlKind MenuItemControlKind() {
  return {[](FactoryCall& call) -> tvirtualcontrol* {
            auto* item = NewControl<tvirtualmenuitem>(call.form);
            const std::string& extra = call.request.extra;
            // The glyph is set only when the extra text is picture data; any other extra is
            // ignored.
            if (item && !extra.empty() && imaging::IsPictureData(extra)) item->SetGlyph(extra);
            return item;
          },
          false, false};
}
