// The information page: its tabs, their contents and their commands.
#include "app/sysinfo.h"

#include <algorithm>
#include <functional>

#include "app/catalogue.h"
#include "app/hooks.h"
#include "app/pg.h"
#include "app/programfiles.h"
#include "app/siblings.h"
#include "app/splash.h"
#include "app/sysinforeports.h"
#include "foundation/datafolders.h"
#include "foundation/general.h"
#include "foundation/io.h"
#include "foundation/labels.h"
#include "foundation/misc.h"
#include "foundation/mt.h"
#include "foundation/packeddata.h"
#include "foundation/program.h"
#include "foundation/programstate.h"
#include "foundation/storage.h"
#include "foundation/shell.h"
#include "platform/process.h"
#include "platform/text.h"
#include "toolkit/baselist.h"
#include "toolkit/button.h"
#include "toolkit/edit.h"
#include "toolkit/editcommands.h"
#include "toolkit/factory.h"
#include "toolkit/form.h"
#include "toolkit/grid.h"
#include "toolkit/hooks.h"
#include "toolkit/pages.h"
#include "toolkit/widgets.h"
#include "toolkit/pagevsplit.h"
#include "toolkit/pixelart.h"
#include "toolkit/webedit.h"
#include "toolkit/wraptext.h"
#include "translation/multilingual.h"
#include "translation/suptrans.h"

namespace {

// The refresh period each tab starts with, handed to SetTimer when the tab becomes active.
constexpr int32_t kDefaultInterval = 5000;
// Column stops handed to report lists as their extra text, and to their head rows through SetTabs.
constexpr char kReportTabs[] = "TABS:S5,L0,L200";
// The program report ends on the credits, three columns: name, description, version. Past
// the last stop a column has no room, so the version needs a stop of its own; the report's
// columns fit their texts, so it stands after the longest description.
constexpr char kProgramTabs[] = "TABS:S5,L0,L200,L200";
// Shared by the connections head row and its list, so the heads stand over their columns.
constexpr char kConnectionTabs[] = "TABS:S10,L0,R100,R200,R300,L360,L460,L510";
constexpr char kTrafficTabs[] = "TABS:S10,L0,R100,R230,R400,R560,L630";
// The line end used by the reports, the clipboard text and the two-line hints.
constexpr char kCrLf[] = "\r\n";

// The search site of the maker: the query box's address and its two pages.
constexpr char kSearchEngine[] = "Moxbeam";
constexpr char kMaker[] = "Kestrum";
// The webedit receives this as its caption; the <text> part marks where the query goes.
constexpr char kSearchQuery[] = "https://search.kestrum.example/?q=<text>";
constexpr char kSearchPage[] = "https://search.kestrum.example/";
constexpr char kAddUrlPage[] = "https://search.kestrum.example/addurl.html";

// Each glyph is built on its first call and kept in a function-local static, so later calls return
// the same string.
const std::string& TabGlyph() {
  static const std::string glyph = PixelArtPicture({{
      "....####....", "..##....##..", ".#...##...#.", ".#........#.", "#....##....#", "#....##....#",
      "#....##....#", "#....##....#", ".#...##...#.", ".#........#.", "..##....##..", "....####....",
  }});
  return glyph;
}

const std::string& HelpGlyph() {
  static const std::string glyph = PixelArtPicture({{
      "....####....", "..##....##..", ".#...##...#.", ".#..#..#..#.", "#......#...#", "#.....#....#",
      "#....#.....#", "#....#.....#", ".#........#.", ".#...#....#.", "..##....##..", "....####....",
  }});
  return glyph;
}

const std::string& FolderGlyph() {
  static const std::string glyph = PixelArtPicture({{
      "............", ".####.......", "#....#######", "#..........#", "############", "#..........#",
      "#..........#", "#..........#", "#..........#", "#..........#", "############", "............",
  }});
  return glyph;
}

const std::string& CopyGlyph() {
  static const std::string glyph = PixelArtPicture({{
      "#######.....", "#.....#.....", "#.########..", "#.#......#..", "#.#......#..", "#.#......#..",
      "###......#..", "..#......#..", "..#......#..", "..########..", "............", "............",
  }});
  return glyph;
}

const std::string& SearchGlyph() {
  static const std::string glyph = PixelArtPicture({{
      "............", "..####......", ".#....#.....", "#......#....", "#......#....", "#......#....",
      "#......#....", ".#....#.....", "..#####.....", "......##....", ".......##...", "........##..",
  }});
  return glyph;
}

// Ends a non-empty text with exactly one CRLF: "a" becomes "a\r\n", "a\r\n" stays as it is, and ""
// stays empty. A single character is checked through the size test before compare is reached.
std::string LinesOf(std::string text) {
  if (!text.empty() && (text.size() < 2 || text.compare(text.size() - 2, 2, kCrLf) != 0)) text += kCrLf;
  return text;
}

// The help tab and the help buttons depend on this block being present in the packed data.
bool HasHelpText() { return !PackedBlock(7).Empty(); }
// Extracting support files is offered when any one of these three blocks is present.
bool CarriesSupportPackage() { return !PackedBlock(3).Empty() || !PackedBlock(4).Empty() || !PackedBlock(5).Empty(); }

// The folder of the data root (or of the Start Menu folder) under the maker's folder, never
// created; "category" is the program's own System folder.
std::string SystemFolderPath(int32_t n, bool host) {
  // Indexed in the same order as kSystemFolders, so n must lie in 0 to 6. Index 1 on the data side
  // becomes the standalone root when there is one, as the branch below shows.
  static const char* const kSubFolders[] = {"", "System", "Files/", "Files/Logs/", "System/Critical/Settings/",
                                            "Clipboard/", "System/Critical/Temp/"};
  if (host) return GetStartMenuMakerFolderEx(kSubFolders[n], false);
  if (n == 1 && !StandaloneRoot.empty()) return AddTrailingBackslash(StandaloneRoot);
  return GetDataFolderEx(kSubFolders[n], false);
}

struct FolderRow {
  const char* caption;
  const char* hint;
};
// The order matters: AddFolderGroup passes each row's position to SystemFolderPath as the
// sub-folder index.
constexpr FolderRow kSystemFolders[] = {
    {"system", "View Folder - Kestrum' infrastructure Folder. Storage/coordination/maintenance of all Programs"},
    {"category",
     "View Folder - Program specific category Folder. Similar Programs are grouped in shared Folders e.g. \"Image "
     "Tools\" for graphics tools"},
    {"files", "View Folder - Categorised data Folders. Share animation, picture, music files etc between Programs."},
    {"logs", "View Folder - Central logs storage"},
    {"settings", "View Folder - Central settings storage"},
    {"clipboard", "View Folder - File based Clipboard"},
    {"temp", "View Folder - Temporary file storage"},
};

// A tool button row; translated false keeps the caption as written, as the fixed window sizes do.
struct CommandButton {
  const char* caption;
  const char* hint;
  SysInfoCommand command;
  bool translated;
};

// Null when the control's form is not a tvirtualform, and then ResizeHost does nothing.
tvirtualform* HostForm(tvirtualcontrol* control) { return dynamic_cast<tvirtualform*>(control->Form()); }

}  // namespace

tvirtualsysinfo::tvirtualsysinfo() = default;

// Stops the page's timer before the page goes away.
tvirtualsysinfo::~tvirtualsysinfo() { SetTimer(0); }

// ---- Building ---------------------------------------------------------------------------------

tvirtualcontrol* tvirtualsysinfo::Add(tvirtualcontrol* parent, const char* kind, const std::string& caption,
                                      const std::string& hint, ControlAlignment alignment, const std::string& extra,
                                      ControlEvent onClick) {
  // Kinds served elsewhere (the help viewer) join the page once they are registered.
  if (!parent || !FindControlKind(kind)) return nullptr;
  // Returns null both when there is no parent and when no maker is registered for the kind.
  // Callers therefore check every result before using it.
  ControlRequest request;
  request.kind = kind;
  request.caption = caption;
  request.hint = hint;
  request.extra = extra;
  request.alignment = alignment;
  request.onClick = std::move(onClick);
  return parent->AddChild(request);
}

tvirtualcontrol* tvirtualsysinfo::AddCommand(tvirtualcontrol* parent, const char* kind, const std::string& caption,
                                             const std::string& hint, SysInfoCommand command,
                                             const std::string& extra) {
  // Clicking the control runs Command with this command. The pair is recorded so that
  // CommandControl can find the control later.
  tvirtualcontrol* c = Add(parent, kind, caption, hint, ControlAlignment::Left, extra,
                           [this, command](tvirtualcontrol*) { Command(command); });
  if (c) commands_.emplace_back(command, c);
  return c;
}

// Linear search that returns the first control recorded for the command, or null when none was.
tvirtualcontrol* tvirtualsysinfo::CommandControl(SysInfoCommand command) const {
  for (const auto& [c, control] : commands_)
    if (c == command) return control;
  return nullptr;
}

tvirtualcontrol* tvirtualsysinfo::AddReportList(tvirtualcontrol* parent, const std::string& hint, const char* tabs,
                                                bool fitColumns) {
  // The stops go in as the list's extra text. A read-only, multi-select list that fills the
  // remaining space of its parent.
  tvirtualcontrol* list = Add(parent, "list", "", hint, ControlAlignment::Row, tabs);
  if (auto* l = dynamic_cast<tvirtualbaselist*>(list)) {
    l->ReadOnly = true;
    l->SetMultiSelect(true);
    l->Placement().fill = 1;
    // Labels and values in every language: each column as wide as its texts, and the list
    // scrolls sideways where the rows are wider than the page.
    if (fitColumns) l->SetFitColumns(true);
  }
  return list;
}

tvirtualcontrol* tvirtualsysinfo::GroupGrid(tvirtualcontrol* parent, const std::string& caption,
                                            const std::string& hint) {
  // The title is optional; the grid is still built, so the grid can exist without its heading.
  if (tvirtualcontrol* title = Add(parent, "titlesmall", caption, hint, ControlAlignment::Row))
    title->Placement().topGap = 5;
  tvirtualcontrol* grid = Add(parent, "grid", "", "", ControlAlignment::Row);
  if (grid) grid->SetBorderWidth(0);
  return grid;
}

// The order matters: base creation, measurements, tab labels, the tab control, each tab's
// contents, the copy link, hidden tabs, the timer, then one forced refresh. That forced refresh is
// the only one that fills the static tabs. The exe size clamps a negative result to 0.
bool tvirtualsysinfo::Create(tformlink* form) {
  if (!tvirtualpage::Create(form)) return false;
  SetBorderWidth(0);
  Placement().fill = 1;
  exeSize_ = std::max<int32_t>(0, FileSizeOf(platform::ExecutablePath()));
  languageName_ = GetMultilingual() ? TranslateTitle(GetMultilingual()->Name) : std::string();

  struct TabRow {
    const char* caption;
    const char* hint;
    int32_t kind;  // 0 plain, 1 scrolling, 2 split
  };
  // The position of each row is used as the tab's index (Tools, Program and so on), so this order
  // must follow those constants. The kind decides what sort of page AddPage builds.
  static constexpr TabRow kTabs[kTabCount] = {
      {"tools", "Program specific tools", 1},
      {"program", "Program specific information", 0},
      {"system", "System specific status/information", 0},
      {"translation",
       "Custom/Primary Translation options. Create custom Program specific translation and/or use predefined "
       "translation (primary)",
       0},
      {"folders", "Kestrum' Program/host common Folders", 2},
      {"connections", "Realtime server connections (connected clients) overview", 0},
      {"traffic", "Realtime 24 hour client history/status overview", 0},
      {"codes", "View server/client status codes", 0},
      {"help", "Built-in, easy to use, Help viewer", 0},
  };
  std::array<std::string, kTabCount> hints;
  for (int32_t i = 0; i < kTabCount; ++i) {
    // These three tabs take their captions from SharedLabel; the rest are translated titles.
    const bool shared = i == Program || i == System || i == Codes;
    caption_[i] = shared ? SharedLabel(kTabs[i].caption) : TranslateTitle(kTabs[i].caption);
    hints[i] = RecordHelpText(kTabs[i].hint);
    interval_[i] = kDefaultInterval;
  }
  // The translation overview is checked every 2000 and connections every 1000; the other tabs keep
  // 5000.
  interval_[Translation] = 2000;
  interval_[Connections] = 1000;
  // Static tabs are skipped by unforced refreshes, so their contents come only from the forced
  // refresh at creation.
  static_[Tools] = static_[Codes] = static_[Help] = true;

  ControlRequest request;
  request.kind = "pages_";
  request.alignment = ControlAlignment::Row;
  pages_ = dynamic_cast<tvirtualpages*>(AddChild(request));
  // Creation still succeeds without the tab control; the page then stays empty.
  if (!pages_) return true;
  pages_->Placement().fill = 1;
  pages_->EnableTabStrip();
  std::array<tvirtualcontrol*, kTabCount> page{};
  for (int32_t i = 0; i < kTabCount; ++i) {
    int32_t index = -1;
    page[i] = pages_->AddPage(caption_[i], i == Help ? HelpGlyph() : TabGlyph(), index, kTabs[i].kind, hints[i]);
  }
  BuildTools(page[Tools]);
  BuildReportTab(Program, kProgramTabs, {});
  BuildReportTab(System, kReportTabs, {});
  BuildTranslation(page[Translation]);
  BuildFolders(page[Folders]);
  const std::string connectionHeads = ServerColumnCaption("type") + "\t" + ServerColumnCaption("sent") + "\t" +
                                      ServerColumnCaption("recv") + "\t" + ServerColumnCaption("idle") + "\t" +
                                      ServerColumnCaption("resource") + "\t" + SharedLabel("id") + "\t" +
                                      ServerColumnCaption("url");
  const std::string trafficHeads = SharedLabel("IP") + "\t" + SharedLabel("errors") + "/" + SharedLabel("hits") +
                                   "\t" + SharedLabel("bandwidth") + "\t" + SharedLabel("time") + "\t" +
                                   ServerColumnCaption("state");
  BuildReportTab(Connections, kConnectionTabs, connectionHeads);
  BuildReportTab(Traffic, kTrafficTabs, trafficHeads);
  BuildReportTab(Codes, kReportTabs, {});
  // Added only once the help viewer's kind has been registered; otherwise Add returns null and the
  // tab stays empty.
  Add(page[Help], "viewerhelp", "", hints[Help], ControlAlignment::Row);

  if (tvirtualgrid* strip = pages_->TabStrip()) {
    copyLink_ = strip->AddLinkLeft(TranslateTitle("copy"), CopyGlyph(),
                                   [this](tvirtualcontrol*) { Command(SysInfoCommand::CopyPanel); },
                                   RecordHelpText("Copy panel information to Clipboard as plain text"));
  }
  // Hides both the button and its page. The hidden tabs are still built and refreshed, so they can
  // be shown again later.
  auto hideTab = [this](int32_t tab) {
    if (tvirtualcontrol* button = pages_->TabButton(tab)) button->SetVisible(false);
    if (tvirtualcontrol* p = pages_->PageAt(tab)) p->SetVisible(false);
  };
  // Help goes only when no help text is packed; connections, traffic and codes are always hidden
  // at this point.
  if (!HasHelpText()) hideTab(Help);
  hideTab(Connections);
  hideTab(Traffic);
  hideTab(Codes);
  // Each tab switch resets the timer period and the copy link's state.
  pages_->OnPageChange = [this](tvirtualcontrol*) { TabChanged(); };
  SetTimer(kDefaultInterval);
  RefreshPanels(true);
  return true;
}

void tvirtualsysinfo::BuildTools(tvirtualcontrol* page) {
  if (!page) return;
  const std::string searchTitle = std::string(kSearchEngine) + " " + kMaker;
  // The two search links are added only when their heading could be made.
  if (Add(page, "titlesmall", searchTitle, RecordHelpText("Internet Search"), ControlAlignment::Row)) {
    AddCommand(page, "link", TranslateTitle("Add Url"),
               RecordHelpText("View Moxbeam's free \"Add Url\" submission page"), SysInfoCommand::AddUrl);
    AddCommand(page, "link", TranslateTitle("Search"), RecordHelpText("View Moxbeam's \"Search\" page"),
               SysInfoCommand::Search);
  }
  Add(page, "label", Translate("Internet Search"), "", ControlAlignment::Row);
  // The webedit receives the query address as its caption and the search glyph as its extra.
  if (auto* web = dynamic_cast<tvirtualwebedit*>(Add(page, "webedit", kSearchQuery, "", ControlAlignment::Row, SearchGlyph()))) {
    if (web->Edit())
      web->Edit()->Behaviour().helpLine2 = RecordHelpText("Type search query and click \"Send\" or \"Enter\" key");
    if (web->Button()) web->Button()->Behaviour().helpLine2 = RecordHelpText("Perform Search");
  }
  // Adds a titled grid and then one command button for each entry, in the given order.
  auto group = [&](const char* caption, const char* hint, std::initializer_list<CommandButton> buttons) {
    tvirtualcontrol* grid = GroupGrid(page, TranslateTitle(caption), RecordHelpText(hint));
    for (const CommandButton& b : buttons) {
      const std::string text = b.translated ? TranslateTitle(b.caption) : std::string(b.caption);
      AddCommand(grid, "button", text, RecordHelpText(b.hint), b.command);
    }
  };
  {
    tvirtualcontrol* grid = GroupGrid(page, TranslateTitle("help"), RecordHelpText("Program Help and information"));
    // The help buttons need packed help text; the About button is always added.
    if (HasHelpText()) {
      AddCommand(grid, "button", TranslateTitle("hel&p"), RecordHelpText("View html Help in default web browser"),
                 SysInfoCommand::HtmlHelp);
      AddCommand(grid, "button", TranslateTitle("plain &text help"),
                 RecordHelpText("View Plain Text Help in default text editor/viewer (*.txt)"), SysInfoCommand::TextHelp);
    }
    AddCommand(grid, "button", TranslateTitle("&about"), RecordHelpText("View About Window"), SysInfoCommand::About);
  }
  {
    tvirtualcontrol* grid =
        GroupGrid(page, TranslateTitle("internet"), RecordHelpText("Kestrum/Program specific websites"));
    // The phrase names the program by "*", so every program of the family shares it.
    std::string homepage = TranslateTitlePhrase("&* homepage", "&* " + TranslateTitle("homepage"));
    // For example, "&* homepage" with the product name "Foo" becomes "&Foo homepage", with each
    // "*" replaced.
    tgeneral::ReplaceAll(homepage, "*", TranslateTitle(ProductNameConst));
    AddCommand(grid, "button", homepage, RecordHelpText("Visit Program website"), SysInfoCommand::ProductHomepage);
    AddCommand(grid, "button", TranslateTitle("&free software homepage"), RecordHelpText("Visit Free Software website"),
               SysInfoCommand::FreeSoftware);
    AddCommand(grid, "button", TranslateTitle("visit &kestrum"), RecordHelpText("Visit Kestrum' portal website"),
               SysInfoCommand::VisitMaker);
    AddCommand(grid, "button", TranslateTitle("contact &us"), RecordHelpText("View Kestrum' Contact page"),
               SysInfoCommand::Contact);
  }
  group("window", "Window options",
        {{"ce&nter", "Center Window in work area", SysInfoCommand::Center, true},
         {"&enlarge", "Increase Window width/height", SysInfoCommand::Enlarge, true},
         {"&shrink", "Decrease Window width/height", SysInfoCommand::Shrink, true},
         {"o&riginal", "Restore original Window width/height", SysInfoCommand::Original, true},
         {"&800x600", "Size Window to 800x600", SysInfoCommand::Size800, false},
         {"&640x480", "Size Window to 640x480", SysInfoCommand::Size640, false},
         {"&580x560", "Size Window to 580x560", SysInfoCommand::Size580, false},
         {"&400x400", "Size Window to 400x400", SysInfoCommand::Size400, false}});
  tvirtualcontrol* grid = GroupGrid(page, TranslateTitle("program"), RecordHelpText("Program options"));
  // last follows the final button added so far, so the gap lands before Delete whether or not
  // Clone was added.
  tvirtualcontrol* last = AddCommand(grid, "button", TranslateTitle("&close"), RecordHelpText("Shutdown Program"),
                                     SysInfoCommand::Close);
  if (CanCloneProgram()) {
    last = AddCommand(grid, "button", TranslateTitle("clone..."),
                      RecordHelpText("Create duplicate Program copy (clone). Clone has same options/settings/appearance "
                                     "until further identity personalisation"),
                      SysInfoCommand::Clone);
  }
  if (CanDeleteProgram()) {
    if (last) last->Placement().afterGap = 10;
    AddCommand(grid, "button", TranslateTitle("&delete program") + "...",
               RecordHelpText("Permanently delete Program and directly associated files from host computer (Start "
                              "button) or storage device (Portable mode). Note: Kestrum' Delete Program "
                              "\"kestrumdel.exe\" (~18K), tasked with removal of selected Program, is written to "
                              "Windows Temp Folder to be removed by operating system"),
               SysInfoCommand::Delete);
  }
}

// The hint is taken from the tab button's second help line. The head row shows the column heads
// with their stops when there are heads, and otherwise the tab caption.
void tvirtualsysinfo::BuildReportTab(int32_t tab, const char* tabs, const std::string& heads) {
  tvirtualcontrol* page = pages_->PageAt(tab);
  if (!page) return;
  const std::string hint = pages_->TabButton(tab) ? pages_->TabButton(tab)->Behaviour().helpLine2 : std::string();
  tvirtualcontrol* title = Add(page, "titlesmall", heads.empty() ? caption_[tab] : heads, hint, ControlAlignment::Row);
  if (title && !heads.empty()) title->SetTabs(tabs);
  // Column heads stand at the stops as set: the columns under them keep those stops.
  content_[tab] = AddReportList(page, hint, tabs, heads.empty());
}

void tvirtualsysinfo::BuildTranslation(tvirtualcontrol* page) {
  if (!page) return;
  // This program is itself the language program: the tab is built and kept up to date, but
  // cannot be chosen.
  if (platform::AsciiLowerCase(ProductName.empty() ? ProductNameConst : ProductName) == "vorantis")
    if (tvirtualcontrol* button = pages_->TabButton(Translation)) button->SetVisible(false);
  ControlRequest request;
  request.kind = "pages_";
  request.alignment = ControlAlignment::Row;
  translationPages_ = dynamic_cast<tvirtualpages*>(page->AddChild(request));
  if (!translationPages_) return;
  translationPages_->Placement().fill = 1;
  translationPages_->EnableTabStrip();

  const std::string realtime = RecordHelpText(
      "\"Realtime Help\" translations implement immediately. \"GUI/Error\" translations require Program restart");
  const std::string customHint = RecordHelpText("Program specific, user customisable translation");
  const std::string overviewHint = RecordHelpText("Translation overview/statistics");
  const std::string ackHint = RecordHelpText("Author translation accreditation/information");
  // Puts the notes text in the split's second pane. It is read-only, but its edit menu stays
  // available so the text can be copied.
  auto notes = [&](tvirtualpagevsplit* split) -> tvirtualtextwrap* {
    auto* text = dynamic_cast<tvirtualtextwrap*>(
        Add(split->Pane(1), "textwrap", TranslateTitle("acknowledgement"), ackHint, ControlAlignment::Row));
    if (text) {
      text->ReadOnly = true;
      text->Behaviour().editMenuAllowed = true;
      text->Placement().fill = 1;
    }
    return text;
  };

  const std::string customCaption = TranslateTitle("custom translation");
  if (auto* split = dynamic_cast<tvirtualpagevsplit*>(
          translationPages_->AddSplitPage(customCaption, TabGlyph(), false, 75, false, customHint))) {
    // Taken right after the add, so the last tab button is the custom page's button; its glyph is
    // later swapped for the translation's flag.
    customTab_ = translationPages_->TabButton(translationPages_->PageCount() - 1);
    split->CreatePanes(false, false);
    if (Add(split->Pane(0), "titlegrid", customCaption, customHint, ControlAlignment::Row)) {
      AddCommand(split->Pane(0), "link", TranslateTitle("clear"),
                 RecordHelpText("Restore \"Custom Translation\" defaults") + kCrLf + realtime,
                 SysInfoCommand::ClearCustom);
      AddCommand(split->Pane(0), "link", TranslateTitle("paste"),
                 RecordHelpText("Paste Custom Translation from Clipboard") + kCrLf + realtime,
                 SysInfoCommand::PasteCustom);
      AddCommand(split->Pane(0), "link", TranslateTitle("copy"), RecordHelpText("Copy Custom Translation to Clipboard"),
                 SysInfoCommand::CopyCustom);
    }
    customList_ = AddReportList(split->Pane(0), overviewHint, kReportTabs);
    customNotes_ = notes(split);
  }

  const std::string primaryCaption = TranslateTitle("primary translation");
  const std::string primaryHint = RecordHelpText("Predefined \"Vorantis\" translation - used by all Kestrum' programs");
  tmultilingual* table = GetMultilingual();
  // Falls back to the English flag when there is no table or the table has no picture.
  const std::string flag = table && !table->Picture.empty() ? table->Picture : std::string(EnglishFlagTep());
  if (auto* split = dynamic_cast<tvirtualpagevsplit*>(
          translationPages_->AddSplitPage(primaryCaption, flag, false, 75, false, primaryHint))) {
    split->CreatePanes(false, false);
    if (Add(split->Pane(0), "titlegrid", primaryCaption, primaryHint, ControlAlignment::Row)) {
      AddCommand(split->Pane(0), "link", TranslateTitle("more information"),
                 RecordHelpText("View \"Vorantis\" website in default browser - ") + WebAddress(6) + "vor.html",
                 SysInfoCommand::MoreInformation);
      changeLanguage_ = AddCommand(split->Pane(0), "link", TranslateTitle("change language"),
                                   RecordHelpText("View \"Vorantis\" Program. Highlight desired language and close VOR. "
                                                  "Restart current Program to implement changes"),
                                   SysInfoCommand::ChangeLanguage);
      // Stays disabled until RefreshTranslation finds the language program installed beside this
      // one.
      if (changeLanguage_) changeLanguage_->SetEnabled(false);
    }
    primaryList_ = AddReportList(split->Pane(0), overviewHint, kReportTabs);
    primaryNotes_ = notes(split);
  }
  // Opens on the custom translation, the first page added.
  translationPages_->SetActivePage(0);
}

void tvirtualsysinfo::BuildFolders(tvirtualcontrol* page) {
  // Requires the tab's page to be a split page (kind 2 in Create); otherwise the folders tab stays
  // empty.
  auto* split = dynamic_cast<tvirtualpagevsplit*>(page);
  if (!split) return;
  content_[Folders] = split;
  split->SetSideBySide(true);
  split->CreatePanes(true, true);
  // The program's folders beside the host's while every link and heading of both shows whole
  // in its half, the program's above the host's where the window is narrower.
  split->SideBySideFrom = [split] {
    // The result is twice the widest visible link or heading, plus the most spare room any of them
    // leaves in its pane, plus the gap. For example, widest 150, spare 10 and gap 6 give 2 × 160 +
    // 6 = 326.
    int32_t widest = 0, beside = 0;
    for (int i = 0; i < 2; ++i) {
      tvirtualcontrol* pane = split->Pane(i);
      // Walks every descendant, hidden ones included, but only visible links and titles count
      // toward the width.
      const std::function<void(tvirtualcontrol*)> visit = [&](tvirtualcontrol* c) {
        for (int k = 0; k < c->Children().Count(); ++k) {
          tvirtualcontrol* child = c->Children().Item(k);
          int32_t needs = -1;
          if (auto* link = dynamic_cast<tvirtuallink*>(child)) needs = link->WidthAuto();
          else if (auto* title = dynamic_cast<tvirtualtitle*>(child)) needs = title->WholeCaptionWidth();
          if (needs >= 0 && child->Visible()) {
            widest = std::max(widest, needs);
            beside = std::max(beside, pane->Width() - child->Width());
          }
          visit(child);
        }
      };
      if (pane) visit(pane);
    }
    return 2 * (widest + beside) + split->Gap();
  };
  tvirtualcontrol* left = split->Pane(0);
  tvirtualcontrol* right = split->Pane(1);
  AddFolderGroup(left, TranslateTitle("program system folders"), RecordHelpText("Common Program Folders"), false);
  AddSupportGroup(left, TranslateTitle("program support folders"), RecordHelpText("Common Program Support Folders"),
                  false);
  if (tvirtualcontrol* title =
          Add(left, "titlesmall", TranslateTitle("options"), RecordHelpText("Support Folder options"), ControlAlignment::Row))
    title->Placement().topGap = 2;
  // Both option links are kept so RefreshFolders can enable them by the current state.
  extractLink_ = AddOptionLink(
      left, TranslateTitle("extract support files"),
      RecordHelpText("Schemes, Cursors etc are automatically placed in Support Folders upon Program's initial run"),
      FolderGlyph(), SysInfoCommand::ExtractSupport);
  syncLink_ = AddOptionLink(
      left, TranslateTitle("synchronise support folders"),
      RecordHelpText("Synchronise content of Support Folders (by file name) between Portable Program/Host computer. A "
                     "\"Synchronise\" Window will display, bullet Support Folders to synchronise and click \"OK\" button"),
      FolderGlyph(), SysInfoCommand::SynchroniseSupport);
  AddFolderGroup(right, TranslateTitle("host system folders"), RecordHelpText("Common Host Folders"), true);
  AddSupportGroup(right, TranslateTitle("host support folders"), RecordHelpText("Common Host Support Folders"), true);
}

void tvirtualsysinfo::AddFolderGroup(tvirtualcontrol* pane, const std::string& caption, const std::string& hint,
                                     bool host) {
  Add(pane, "titlesmall", caption, hint, ControlAlignment::Row);
  // n follows the row's position, which picks the matching sub-folder in SystemFolderPath.
  int32_t n = 0;
  for (const FolderRow& row : kSystemFolders)
    AddFolderLink(pane, TranslateTitle(row.caption), SystemFolderPath(n++, host), RecordHelpText(row.hint));
}

void tvirtualsysinfo::AddSupportGroup(tvirtualcontrol* pane, const std::string& caption, const std::string& hint,
                                      bool host) {
  if (tvirtualcontrol* title = Add(pane, "titlesmall", caption, hint, ControlAlignment::Row))
    title->Placement().topGap = 2;
  tmisc* misc = GetMisc();
  if (!misc) return;
  for (int32_t n = 0; n < tmisc::SupportFolderCount(); ++n) {
    std::string key, description, path;
    // An unreadable entry is skipped and the loop goes on, whereas the synchronise dialog stops at
    // the first one.
    if (!misc->SupportFolderInfo(n, key, description, path)) continue;
    const std::string folder = host ? GetStartMenuMakerFolderEx(path, false) : GetDataFolderEx(path, false);
    AddFolderLink(pane, key, folder, RecordHelpText(description));
  }
}

tvirtualcontrol* tvirtualsysinfo::AddFolderLink(tvirtualcontrol* parent, const std::string& caption,
                                                const std::string& path, const std::string& hint) {
  // Once kMaxFolders links exist, further folders are dropped without notice. An empty path gets
  // no link.
  if (folderCount_ >= kMaxFolders || !parent || path.empty()) return nullptr;
  tvirtualcontrol* link = Add(parent, "labellink", caption, hint, ControlAlignment::Row, {},
                              [this](tvirtualcontrol* sender) { FolderClick(sender); });
  if (!link) return nullptr;
  if (auto* button = dynamic_cast<tvirtualbutton*>(link)) button->SetGlyph(FolderGlyph());
  link->Placement().reverseRightFlow = true;
  // folderPaths_ and folderLinks_ are parallel arrays filled up to folderCount_. RefreshFolders
  // and FolderClick match a link to its path by this shared index.
  folderPaths_[folderCount_] = AddTrailingBackslash(path);
  folderLinks_[folderCount_] = link;
  ++folderCount_;
  return link;
}

tvirtualcontrol* tvirtualsysinfo::AddOptionLink(tvirtualcontrol* parent, const std::string& caption,
                                                const std::string& hint, const std::string& glyph,
                                                SysInfoCommand command) {
  tvirtualcontrol* link = Add(parent, "labellink", caption, hint, ControlAlignment::Row, {},
                              [this, command](tvirtualcontrol*) { Command(command); });
  if (!link) return nullptr;
  if (auto* button = dynamic_cast<tvirtualbutton*>(link)) button->SetGlyph(glyph);
  // Recorded like any command control, so CommandControl can find these links as well.
  commands_.emplace_back(command, link);
  return link;
}

// ---- Caption, timer and tabs ------------------------------------------------------------------

std::string tvirtualsysinfo::GetCaption() const {
  // The caption is kept on the tab strip when one exists, so the caption shown on the strip is the
  // page's caption.
  return pages_ && pages_->TabStrip() ? pages_->TabStrip()->GetCaption() : tvirtualpage::GetCaption();
}

void tvirtualsysinfo::SetCaption(const std::string& text) {
  if (pages_ && pages_->TabStrip())
    pages_->TabStrip()->SetCaption(text);
  else
    tvirtualpage::SetCaption(text);
}

// Nothing reads the reports but the page itself; building them out of sight would stat and
// list the support folders every period for no one.
void tvirtualsysinfo::TimerTick() {
  // A tick missed while the page is hidden is remembered, and CameIntoView catches up once.
  if (IsShowing()) RefreshPanels(false);
  else refreshMissed_ = true;
}

void tvirtualsysinfo::CameIntoView() {
  // Refreshes the non-static tabs once, and only when at least one tick came while the page was
  // hidden.
  if (refreshMissed_) RefreshPanels(false);
}

void tvirtualsysinfo::TabChanged() {
  const int32_t tab = pages_ ? pages_->ActivePageIndex() : -1;
  // An invalid index, such as -1 with no tab control, uses tab 0's period.
  SetTimer(interval_[ValidTab(tab) ? tab : 0]);
  UpdateCopyLink();
}

void tvirtualsysinfo::UpdateCopyLink() {
  if (!copyLink_ || !pages_) return;
  const int32_t tab = pages_->ActivePageIndex();
  // Copying is offered only on a tab that has a content control and is not the folders tab.
  // SetEnabled is called only when the state actually changes.
  const bool enabled = ValidTab(tab) && content_[tab] && tab != Folders;
  if (copyLink_->Enabled() != enabled) copyLink_->SetEnabled(enabled);
}

// ---- Panels -----------------------------------------------------------------------------------

void tvirtualsysinfo::RefreshPanels(bool forced) {
  // Translation and folders return no text from Refresh, because they update their own controls
  // inside it. The folders split is never given report text.
  refreshMissed_ = false;
  for (int32_t tab = 0; tab < kTabCount; ++tab) {
    if (static_[tab] && !forced) continue;
    const std::string text = Refresh(tab);
    if (content_[tab] && tab != Folders) PutText(tab, text);
  }
  UpdateCopyLink();
}

void tvirtualsysinfo::PutText(int32_t tab, const std::string& text) {
  // Rewriting an unchanged report would reset the reader's selection and scroll position.
  if (writes_[tab] > 0 && shown_[tab] == text) return;
  shown_[tab] = text;
  SetPanelText(tab, text);
  ++writes_[tab];
}

std::string tvirtualsysinfo::Refresh(int32_t tab) {
  switch (tab) {
    case Program:
      return ProgramReport(CurrentProgramFacts(exeSize_, languageName_, HasHelpText()));
    case System:
      return SystemReport(CurrentSystemFacts());
    case Translation:
      RefreshTranslation();
      return {};
    case Folders:
      RefreshFolders();
      return {};
    case Connections:
    case Traffic: {
      std::string text;
      // Index 0 asks for the connections report and 1 for traffic. When the hook cannot supply a
      // report, the tab shows a translated "not created" line.
      if (!ToolkitHooksSlots().ServerReport(tab == Connections ? 0 : 1, text)) return LinesOf(Translate("not created"));
      return LinesOf(text);
    }
    case Codes: {
      std::string text;
      // Without the general service the codes tab shows an empty report.
      if (tgeneral* general = GetGeneral()) general->StatusTable("\t", kCrLf, text);
      return LinesOf(text);
    }
    default:
      return {};
  }
}

void tvirtualsysinfo::RefreshTranslation() {
  // Rewrites a list only when its report text changed, keeping the reader's selection the rest of
  // the time.
  auto put = [](tvirtualcontrol* list, std::string& shown, const std::string& text) {
    auto* l = dynamic_cast<tvirtualbaselist*>(list);
    if (!l || shown == text) return;
    shown = text;
    l->SetAllText(text);
  };
  if (tmultilingual* table = GetMultilingual()) {
    put(primaryList_, primaryListText_, table->StatisticsReport("\t", kCrLf));
    if (primaryNotes_ && primaryNotes_->GetText() != table->Notes) primaryNotes_->SetText(table->Notes);
  }
  if (changeLanguage_) {
    std::string path;
    // The change-language link follows whether the language program can currently be found.
    const bool found = FindSiblingProgram("vorantis", path, true);
    if (changeLanguage_->Enabled() != found) changeLanguage_->SetEnabled(found);
  }
  tsuptrans* custom = GetSuptrans();
  if (!custom) return;
  put(customList_, customListText_, custom->StatisticsReport("\t", kCrLf));
  if (customNotes_ && customNotes_->GetText() != custom->Acknowledgement) customNotes_->SetText(custom->Acknowledgement);
  // The custom tab's flag and the layout are redone only when the parsed count changed since the
  // last refresh.
  if (custom->ParsedCount() == lastCustomChange_) return;
  lastCustomChange_ = custom->ParsedCount();
  if (auto* tab = dynamic_cast<tvirtualbutton*>(customTab_))
    tab->SetGlyph(custom->Picture.empty() ? std::string(EnglishFlagTep()) : custom->Picture);
  // A new flag can change the tab button's width, so the layout is requested only while the pages
  // are on screen.
  if (translationPages_ && translationPages_->IsShowing()) translationPages_->RequestLayout(true);
}

void tvirtualsysinfo::RefreshFolders() {
  for (int32_t i = 0; i < folderCount_; ++i) {
    // Each folder link is enabled only while its folder exists, and rechecked on every refresh.
    const bool exists = IsDirectory(folderPaths_[i]);
    if (folderLinks_[i]->Enabled() != exists) folderLinks_[i]->SetEnabled(exists);
  }
  if (extractLink_) extractLink_->SetEnabled(CarriesSupportPackage());
  if (syncLink_) syncLink_->SetEnabled(!StandaloneRoot.empty());
}

// Reads lists and texts; any other content, such as the folders split, gives an empty string.
std::string tvirtualsysinfo::GetPanelText(int32_t tab) {
  if (!ValidTab(tab)) return {};
  if (auto* list = dynamic_cast<tvirtualbaselist*>(content_[tab])) return list->GetAllText();
  if (auto* text = dynamic_cast<tvirtualbasetext*>(content_[tab])) return text->GetText();
  return {};
}

void tvirtualsysinfo::SetPanelText(int32_t tab, const std::string& text) {
  if (!ValidTab(tab)) return;
  if (auto* list = dynamic_cast<tvirtualbaselist*>(content_[tab]))
    list->SetAllText(text);
  else if (auto* t = dynamic_cast<tvirtualbasetext*>(content_[tab]))
    t->SetText(text);
}

// ---- Commands ---------------------------------------------------------------------------------

void tvirtualsysinfo::Command(SysInfoCommand command) {
  // Any exception from a command ends in one translated "Task failed" message.
  try {
    RunCommand(command);
  } catch (...) {
    ToolkitHooksSlots().ShowError(Translate("Task failed"));
  }
}

void tvirtualsysinfo::FolderClick(tvirtualcontrol* sender) {
  try {
    // Opens the folder of the clicked link only if it still exists. The search ends at the first
    // matching link.
    for (int32_t i = 0; i < folderCount_; ++i) {
      if (folderLinks_[i] != sender) continue;
      if (!folderPaths_[i].empty() && IsDirectory(folderPaths_[i])) RunFileOrSay(folderPaths_[i], "");
      return;
    }
  } catch (...) {
    ToolkitHooksSlots().ShowError(Translate("Task failed"));
  }
}

void tvirtualsysinfo::CopyPanel() {
  const int32_t tab = pages_ ? pages_->ActivePageIndex() : -1;
  if (!ValidTab(tab)) return;
  // The clipboard gets the tab caption, an empty line, and then the panel's text.
  WriteClipboardText(caption_[tab] + kCrLf + kCrLf + GetPanelText(tab));
}

void tvirtualsysinfo::ClearCustomTranslation() {
  const std::string question =
      TranslatePhrase("Clear custom translation?", TranslateTitle("clear custom translation") + PunctuationMark('?'));
  if (!AppHooksSlots().QueryDialog("", question, -60)) return;
  // The table's cache, the parsed custom translation and the stored setting are all cleared, and
  // the storage applies the change at once.
  if (tmultilingual* table = GetMultilingual()) table->ClearCache();
  if (tsuptrans* custom = GetSuptrans()) custom->Clear();
  if (tvirtualstorage* store = GetStorage()) {
    store->SetText(kSettingCustomTranslation, "");
    store->ApplyChanges();
  }
}

void tvirtualsysinfo::PasteCustomTranslation() {
  std::string text;
  // Does nothing unless the clipboard offers text and that text can be read.
  if (!ClipboardOffersText() || !ReadClipboardText(text)) return;
  const std::string question =
      TranslatePhrase("Replace custom translation?", TranslateTitle("replace custom translation") + PunctuationMark('?'));
  if (!AppHooksSlots().QueryDialog("", question, -60)) return;
  if (tmultilingual* table = GetMultilingual()) table->ClearCache();
  tsuptrans* custom = GetSuptrans();
  if (!custom) return;
  custom->LoadText(text);
  if (tvirtualstorage* store = GetStorage()) {
    // Stores the translation as SaveText writes it back, not the raw clipboard text.
    store->SetText(kSettingCustomTranslation, custom->SaveText());
    store->ApplyChanges();
  }
}

void tvirtualsysinfo::ResizeHost(const std::function<void(tvirtualform&)>& change) {
  // Does nothing when the page is not on a tvirtualform.
  if (tvirtualform* form = HostForm(this)) change(*form);
}

void tvirtualsysinfo::RunCommand(SysInfoCommand command) {
  using C = SysInfoCommand;
  switch (command) {
    case C::CopyPanel: return CopyPanel();
    case C::ChangeLanguage: {
      std::string path;
      // Looks the language program up again, since it may have gone since the last refresh enabled
      // the link.
      if (FindSiblingProgram("vorantis", path, true)) LaunchSiblingProgram("vorantis", "", true);
      return;
    }
    case C::MoreInformation: RunFileOrSay(WebAddress(6) + "VOR.HTM", ""); return;
    case C::CopyCustom:
      if (tsuptrans* custom = GetSuptrans()) WriteClipboardText(custom->SaveText());
      return;
    case C::ClearCustom: return ClearCustomTranslation();
    case C::PasteCustom: return PasteCustomTranslation();
    case C::Search: RunFileOrSay(kSearchPage, ""); return;
    case C::AddUrl: RunFileOrSay(kAddUrlPage, ""); return;
    case C::About:
      if (tsplash* splash = GetSplash()) splash->ShowAbout();
      return;
    case C::HtmlHelp: return OpenHelpFile(false);
    case C::TextHelp: return OpenHelpFile(true);
    case C::ExtractSupport: return ReinstallSupport(true);
    case C::SynchroniseSupport: return SynchroniseSupportFolders();
    case C::ProductHomepage: return OpenProductWebPage();
    case C::FreeSoftware: return OpenWebLink2();
    case C::VisitMaker: return OpenWebLink1();
    case C::Contact: return OpenWebLink5();
    case C::Center: return ResizeHost([](tvirtualform& f) { f.CenterOnScreen(); });
    // Enlarge and Shrink change both the width and the height by 50.
    case C::Enlarge: return ResizeHost([](tvirtualform& f) { f.GrowBy(50, 50); });
    case C::Shrink: return ResizeHost([](tvirtualform& f) { f.GrowBy(-50, -50); });
    case C::Original: {
      tpg* pg = GetPg();
      if (!pg) return;
      const platform::Size size = pg->StartSize();
      // The start size is used only when both sides are positive; otherwise the window keeps its
      // size.
      if (size.width > 0 && size.height > 0)
        ResizeHost([size](tvirtualform& f) { f.ResizeCentered(size.width, size.height); });
      return;
    }
    case C::Size800: return ResizeHost([](tvirtualform& f) { f.ResizeCentered(800, 600); });
    case C::Size640: return ResizeHost([](tvirtualform& f) { f.ResizeCentered(640, 480); });
    case C::Size580: return ResizeHost([](tvirtualform& f) { f.ResizeCentered(580, 560); });
    case C::Size400: return ResizeHost([](tvirtualform& f) { f.ResizeCentered(400, 400); });
    case C::Close:
      // Closing is requested only while the program is running and BeginClose agrees.
      if (AppState == AppRunning && BeginClose()) RequestProgramClose();
      return;
    case C::Clone: return CloneProgram();
    case C::Delete: return DeleteProgram();
  }
}

void AddSysInfoKinds() {
  // Every SYSINFO control is a tvirtualsysinfo made on the calling form.
  RegisterControlKind("SYSINFO", {[](FactoryCall& call) -> tvirtualcontrol* {
                                    return NewControl<tvirtualsysinfo>(call.form);
                                  },
                                  true, false});
}
