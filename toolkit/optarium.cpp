// The colour and cursor groups and the settings page.
#include "toolkit/optarium.h"

#include <array>

#include "foundation/program.h"
#include "foundation/settingids.h"
#include "toolkit/hooks.h"
#include "toolkit/pages.h"
#include "toolkit/pagescroll.h"
#include "toolkit/widgets.h"
#include "translation/multilingual.h"

namespace {

// The pictures of the three settings tabs, 12 x 12: three sliders, two overlapping frames,
// and an "i" in a circle.
constexpr char kOptariumPicture[] = "T1C00C00))))0000~00C0))C0000C))0C00W1))W1#";
// Each of the three pictures is handed to the settings tabs as the glyph of a tab button.
constexpr char kSchemesPicture[] = "T1C00C000000))))~0(((((EWkkkk0kllllFW))))#";
constexpr char kInformationPicture[] = "T1C00C00))))0000~m3CCYH2GXXXXXXXXYH2GCCm3#";

// One colour setting. The settings index of its swatch is the group's base index plus slot: the
// Background row of the standard group, for example, takes kSettingStandardColours +
// kColourBackground, and the same row of the title group takes kSettingTitleColours +
// kColourBackground.
struct ColourRow {
  const char* caption;
  int32_t slot;  // in each colour set
};
// Both colour groups use these nine rows, so a full build makes 18 swatches. The order here is the
// order they appear in within each grid.
constexpr std::array<ColourRow, 9> kColourRows = {{
    {"Background", kColourBackground},
    {"Border", kColourBorder},
    {"Highlight", kColourHighlight},
    {"Hover", kColourHover},
    {"Font", kColourFont},
    {"Font Highlight", kColourFontHighlight},
    {"Font Disable", kColourDisabledFont},
    {"Disable", kColourDisabled},
    {"Disable Border", kColourDisabledBorder},
}};

// One on/off setting of the options list. Rows are built in table order, and a row whose kind is
// unregistered or whose tick cannot be made is skipped.
struct TickRow {
  const char* caption;  // a caption in two words is its phrase, else translated word by word
  // nullptr for a one-part caption. Otherwise it is joined to caption with a space to form the
  // phrase key.
  const char* secondWord;
  // Passed through RecordHelpText before it becomes the tick's hint.
  const char* help;
  // The settings index the tick is bound to with SetSettingsIndex.
  int32_t index;
};
// Seventeen rows. The clone name row is left out entirely unless the program runs under a clone
// name, and the others are always attempted.
constexpr std::array<TickRow, 17> kTicks = {{
    {"realtime help", nullptr,
     "Bullet: Display Realtime Help bar (top of program). Hover cursor over any section of program for easy, "
     "specific and instant Help",
     kSettingRealtimeHelp},
    {"automatic startup", nullptr, "Bullet: Automatic program run upon computer startup", kSettingAutoStart},
    {"start minimised", nullptr, "Bullet: Run program hidden (minimised)", kSettingStartMinimised},
    {"display", "splash screen", "Bullet: Display splash screen on program startup", kSettingSplash},
    {"display", "clone name",
     "Bulleted: Display name of cloned program in brackets within title. Note: Cloned programs posses identical "
     "functionality with additional ability to store their own unique options/settings and appearance information.",
     kSettingCloneName},
    {"system tray", nullptr,
     "Bullet: Display program icon in system tray (usually bottom right of screen), default Taskbar", kSettingTrayIcon},
    {"on top", nullptr, "Bullet: Program on top", kSettingOnTop},
    {"rounded", nullptr, "Bullet: Rounded corners on Graphical User Interface and controls", kSettingRounded},
    {"borders", nullptr, "Bullet: Border on Controls", kSettingBorders},
    {"soft close dialog windows", nullptr, "Bullet: Native dialog Windows automatically close on outside click", kSettingSoftCloseDialogs},
    {"enhanced", nullptr, "Bullet: Shaded title display on program/dialog Window", kSettingEnhanced},
    {"safe area", nullptr, "Bullet: Always on screen, ensuring accessibility/visibility", kSettingSafeArea},
    {"fast resize/move", nullptr, "Bullet: Efficient, clean, fast display during Window resize/move operation", kSettingFastResizeMove},
    {"balanced resize", nullptr, "Bullet: Equal vertical/horizontal adjustment", kSettingBalancedResize},
    {"compact", nullptr, "Bullet: Shrink main tabs height - maximum vertical area", kSettingCompact},
    {"flicker free painting", nullptr, "Bullet: Flicker free, smooth painting via internal buffers ", kSettingFlickerFree},
    {"animate icon", nullptr, "Bullet: Display icon animation", kSettingAnimateIcon},
}};

// Every control of these groups and of the settings page is made through this helper. It returns
// nullptr for a kind that FindControlKind does not know, and each caller checks for that before
// touching the result.
tvirtualcontrol* Add(FactoryCall& call, tvirtualcontrol* parent, const std::string& kind, const std::string& caption,
                     const std::string& hint, ControlAlignment alignment, const std::string& extra = {},
                     ControlEvent onClick = {}) {
  // Kinds that other parts of the toolkit serve join the page once they are registered.
  if (!FindControlKind(kind)) return nullptr;
  // The form comes from the call. A nullptr parent is passed on as it is, and the schemes control
  // below relies on that before it is inserted as a page.
  return AddControl(call.form, kind, caption, extra, hint, alignment, parent, std::move(onClick));
}

// A small title over a grid: the grid the group's rows go into.
tvirtualcontrol* GroupGrid(FactoryCall& call, const std::string& caption, const std::string& help) {
  // The gap is set only when the title exists. The grid is still attempted without a title.
  if (tvirtualcontrol* title = Add(call, call.parent, "titlesmall", caption, help, ControlAlignment::Row))
    title->Placement().topGap = 5;
  // The grid is a sibling of the title under call.parent, not its child. It takes the request's
  // alignment and click handler, so whoever asked the factory for the group decides its placement.
  return Add(call, call.parent, "grid", "", "", call.request.alignment, {}, call.request.onClick);
}

// Builds one tick per table row into page, in table order, and binds each to its setting.
void AddTicks(FactoryCall& call, tvirtualcontrol* page) {
  for (const TickRow& row : kTicks) {
    // The clone name is offered only under a clone name; the icon animation tick is built
    // but shown only when the program carries an animation.
    if (row.index == kSettingCloneName && !ToolkitHooksSlots().RunsUnderCloneName()) continue;
    std::string caption = TranslateTitle(row.caption);
    // Two-part captions go through TranslateTitlePhrase keyed by the whole phrase, for example
    // "display splash screen". The word-by-word translation of "display" and "splash screen",
    // joined by a space, is passed with it.
    if (row.secondWord)
      caption = TranslateTitlePhrase(std::string(row.caption) + " " + row.secondWord,
                                     caption + " " + TranslateTitle(row.secondWord));
    tvirtualcontrol* tick = Add(call, page, "tick", caption, RecordHelpText(row.help), ControlAlignment::Row);
    // An unregistered "tick" kind yields nullptr for every row, and the loop then builds nothing.
    if (!tick) continue;
    tick->SetSettingsIndex(row.index);
    // The animation tick still exists and is bound to its setting when hidden.
    if (row.index == kSettingAnimateIcon) tick->SetVisible(ToolkitHooksSlots().CarriesIconAnimation());
    // The tray tick stays visible but greyed when the tray cannot be used.
    if (row.index == kSettingTrayIcon && ToolkitHooksSlots().TrayUnavailable()) tick->SetEnabled(false);
  }
}

// Adds the two font pickers, the font size and the two scrollbar size lists, each bound to its
// setting.
void AddFontAndScrollRows(FactoryCall& call, tvirtualcontrol* page) {
  struct Row {
    const char* kind;
    std::string caption;
    const char* help;
    std::string items;
    int32_t index;
  };
  // Appended only to the help of the three font rows, not to the scrollbar rows.
  const std::string restore = " To restore default, clear text box (press \"delete\" key) and click \"Apply\" button";
  // items is a comma list for the droplists. Its leading comma makes the first entry empty, and "
  // - Default" marks the default entry: 20 for page scrollbars and 16 for control scrollbars.
  const Row rows[] = {
      {"fonts", TranslateTitle("font name"), "Standard font for entire program.", "", kSettingStandardFont},
      {"fonts", TranslateTitlePhrase("font name title", TranslateTitle("font name") + " " + TranslateTitle("Title")),
       "Title text font.", "", kSettingTitleFont},
      {"fontsize", TranslateTitle("font size"), "Font size of standard and title for entire program.", "", kSettingFontSize},
      {"droplist", TranslateTitle("Main Scrollbar Size"), "Size of page scrollbars. Type size or select from dropdown list",
       ",8,12,16,20 - " + TranslateTitle("Default") + ",24,32,48,64,72,96,128", kSettingPageScrollBarSize},
      {"droplist", TranslateTitle("Scrollbar Size"),
       "Size of control scrollbars (list/dropdown list/text box controls). Type size or select from dropdown list",
       ",8,12,16 - " + TranslateTitle("Default") + ",20,24,32,48,64,72,96,128", kSettingControlScrollBarSize},
  };
  for (const Row& row : rows) {
    // row.help is a const char*, so the concatenation works only because restore is a std::string.
    const std::string help = row.index == kSettingStandardFont || row.index == kSettingTitleFont || row.index == kSettingFontSize ? row.help + restore : row.help;
    // items goes in as the control's extra text and is empty for the font rows.
    if (tvirtualcontrol* c = Add(call, page, row.kind, row.caption, RecordHelpText(help), ControlAlignment::Row, row.items))
      c->SetSettingsIndex(row.index);
  }
}

}  // namespace

// Builds the standard colour group first, then the title colour group, into call.parent. It
// returns the last grid that was made: the title grid, the standard grid when the title grid
// fails, or nullptr when neither is made.
tvirtualcontrol* BuildColourGroups(FactoryCall& call) {
  tvirtualcontrol* last = nullptr;
  for (const bool standard : {true, false}) {
    tvirtualcontrol* grid =
        GroupGrid(call, TranslateTitle(standard ? "standard colors" : "title colors"),
                  RecordHelpText(standard ? "Customise set of display colors for standard controls"
                                          : "Customise set of display colors for title (important) controls"));
    // A failed grid skips its nine swatches but not the other group.
    if (!grid) continue;
    for (const ColourRow& row : kColourRows) {
      if (tvirtualcontrol* swatch = Add(call, grid, "color", Translate(row.caption), "", ControlAlignment::Left))
        swatch->SetSettingsIndex((standard ? kSettingStandardColours : kSettingTitleColours) + row.slot);
    }
    last = grid;
  }
  return last;
}

// One captionless cursor control for each kind 0 through 4, laid out left to right in the grid. It
// returns nullptr only when the grid itself cannot be made.
tvirtualcontrol* BuildCursorGroup(FactoryCall& call) {
  tvirtualcontrol* grid = GroupGrid(call, TranslateTitle("cursors"), RecordHelpText("Customisable cursor set"));
  if (!grid) return nullptr;
  for (uint8_t kind = 0; kind < 5; ++kind) {
    if (tvirtualcontrol* cursor = Add(call, grid, "cursor", "", "", ControlAlignment::Left)) cursor->SetCursorKind(kind);
  }
  return grid;
}

// Fills the form's settings tabs with three tabs in order: the scrolling options page, the schemes
// page and the information page. It returns the information page, which may be nullptr.
tvirtualcontrol* BuildOptarium(FactoryCall& call) {
  tformlink* form = call.form;
  // The settings tabs must already be a pages control, set by the "PAGES" kind with settingsTabs.
  // Without one the program is asked to close and nothing is built.
  auto* tabs = dynamic_cast<tvirtualpages*>(form->SettingsTabs());
  if (!tabs) {
    ToolkitHooksSlots().ShowError(Translate("No control"));
    RequestProgramClose();
    return nullptr;
  }
  // Placed once when the page stands, not once per control added.
  const bool suspended = form->LayoutSuspended();
  if (!suspended) form->SuspendLayout(true);
  const std::string help = RecordHelpText(
      "Customise cursors, scrollbars, font, foreground/background colors and behaviour. Click \"Apply\" button for "
      "changes to take effect");
  // Receives the slot of each page added. The value is overwritten by each call and is not read
  // afterwards.
  int32_t index = -1;
  // Kind 1 makes a scrolling page, so the content goes into its inner page and the system buttons
  // into its bottom bar.
  tvirtualcontrol* page = tabs->AddPage(TranslateTitle("&Optarium"), kOptariumPicture, index, 1, help);
  // When the page is not a scrolling page, the tab stays empty.
  if (auto* scroll = dynamic_cast<tvirtualpagescroll*>(page)) {
    tvirtualcontrol* content = scroll->ContentPage();
    Add(call, content, "title", TranslateTitle("Optarium"), help, ControlAlignment::Row);
    // Apply, defaults and default appearance, right aligned in the bottom bar under the scrolling
    // area.
    scroll->AddSystemButtons();
    Add(call, content, "label", TranslateTitle("options"), "", ControlAlignment::Row);
    AddTicks(call, content);
    AddFontAndScrollRows(call, content);
    ControlRequest groups;
    groups.alignment = ControlAlignment::Row;
    // A fresh call with Row alignment and no click handler, parented to the content, so the groups
    // land inside the scrolling page and not under the factory's own parent.
    FactoryCall groupCall{form, groups, content};
    BuildCursorGroup(groupCall);
    BuildColourGroups(groupCall);
  }
  // Made with no parent. InsertPage then parents it to the tabs, enables it and gives it a slot.
  if (tvirtualcontrol* schemes = Add(call, nullptr, "schemes", "", "", ControlAlignment::Row)) {
    // Copied before InsertPage, which reuses the control's own help line as the tab hint.
    const std::string schemesHelp = schemes->Behaviour().helpLine2;
    tabs->InsertPage(TranslateTitle("Sche&mes"), kSchemesPicture, schemesHelp, 0, schemes, index);
  }
  tvirtualcontrol* information =
      tabs->AddPage(TranslateTitle("&Help / Information"), kInformationPicture, index, 0,
                    RecordHelpText("Program specific information/statistic panels"));
  // The system information control is added only when the information page exists.
  if (information) Add(call, information, "sysinfo", "", "", ControlAlignment::Row);
  if (!suspended) form->SuspendLayout(false);
  return information;
}
