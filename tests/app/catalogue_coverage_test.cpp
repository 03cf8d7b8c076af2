// The catalogue covers the whole interface: the test shows what the program can show (the main
// window with every tab, every page kind the factory serves, the server pages the program's
// entry adds, the dialogs of the toolkit and of the pages, the About and splash windows, the
// title bar's category list, the shared edit menu, the reports and the errors), while the
// translation layer records every text it meets; then every carried language must translate
// each recorded interface text. Every dialog is cancelled as soon as it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/alertaudio.h"
#include "app/catalogue.h"
#include "app/hooks.h"
#include "app/mainwindow.h"
#include "app/pagekinds.h"
#include "app/picturekinds.h"
#include "app/splash.h"
#include "app/sysinfo.h"
#include "app/vorlanguages.h"
#include "app/vorpage.h"
#include "foundation/dates.h"
#include "foundation/general.h"
#include "foundation/hooks.h"
#include "foundation/labels.h"
#include "foundation/mt.h"
#include "foundation/programstate.h"
#include "foundation/storage.h"
#include "imaging/bitmap.h"
#include "netserver/infopagereports.h"
#include "netserver/networkcontrols.h"
#include "netserver/wec.h"
#include "platform/bitmap24.h"
#include "platform/clipboard.h"
#include "platform/files.h"
#include "platform/hooks.h"
#include "platform/process.h"
#include "toolkit/commondialogs.h"
#include "toolkit/dlg.h"
#include "toolkit/dlgfiles.h"
#include "toolkit/factory.h"
#include "toolkit/form.h"
#include "toolkit/form_fixture.h"
#include "toolkit/head.h"
#include "toolkit/hooks.h"
#include "toolkit/menuedit.h"
#include "toolkit/pages.h"
#include "toolkit/poplist.h"
#include "toolkit/tooltip.h"
#include "toolkit/widgets.h"
#include "translation/multilingual.h"
#include "translation/suptrans.h"
#include "support/picturetexts.h"
#include "whole_program_fixture.h"

namespace {

// Names stand as they are in every language: the program, its family, its maker's portal and
// the sibling programs.
bool IsName(const std::string& text) {
  static const std::set<std::string> names = {
      "vorantis", "kestrum", "moxbeam", "markolet", "lumenpad", "tallyclock", "mailwick", "framewick",
      "pixtern",  "chatterel", "diskory", "filemond", "sysvane"};
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return names.count(lower) != 0;
}

// What needs no translation: a text without two letters in a row (numbers, codes, marks,
// single-letter units), a single word that carries a path, address, file name, mask, version
// or number ("\\", ":", "@", "*", "_", "#", a digit, a "." before its end, a "/" at either end
// or more than one "/"), and the names above. "bytes/sec" is a word of the interface.
bool NeedsTranslation(const std::string& text) {
  bool letters = false;
  for (size_t i = 0; i + 1 < text.size() && !letters; ++i)
    letters = std::isalpha(static_cast<unsigned char>(text[i])) && std::isalpha(static_cast<unsigned char>(text[i + 1]));
  if (!letters) return false;
  if (text.find(' ') == std::string::npos) {
    if (text.find_first_of("\\:@*_#0123456789") != std::string::npos) return false;
    const size_t dot = text.find('.');
    if (dot != std::string::npos && dot + 1 < text.size()) return false;
    const size_t slashes = static_cast<size_t>(std::count(text.begin(), text.end(), '/'));
    if (slashes > 1 || text.front() == '/' || text.back() == '/') return false;
  }
  return !IsName(text);
}

// The entries of a work text that no text of the program can reach, each named with the reason:
// an original that the lookup never asks for as it stands (a hot-letter mark, or trailing
// blanks, commas or full stops, which the lookup takes off first), and an original that
// differs from an earlier one in letter case alone, which the lookup, ignoring case, never
// gets past. What the lookup asks for is what the translation table records on the way.
std::vector<std::string> DeadEntries(const tworktext& work) {
  std::vector<std::string> dead;
  auto asked = CreatePlain<tmultilingual>();
  auto table = CreatePlain<tmultilingual>();
  for (const tworktext::Entry& entry : work.Entries) {
    const std::string& original = entry.Original;
    // An ampersand between blanks is a literal one, which the program writes doubled.
    std::string text = original;
    for (size_t at = text.find(" & "); at != std::string::npos; at = text.find(" & ", at + 4))
      text.insert(at + 1, "&");
    asked->Reset();
    std::string out;
    asked->Translate(text, out, kTranslateInterface);
    const std::string key = asked->Count() == 1 ? asked->Original(0) : std::string();
    if (key != original) {
      dead.push_back("\"" + original + "\" is looked up as \"" + key + "\"");
      continue;
    }
    const int32_t known = table->Count();
    table->AddText(original, original);
    int index = -1;
    if (table->Count() == known && table->Lookup(original, index))
      dead.push_back("\"" + original + "\" is shadowed by \"" + table->Original(index) + "\"");
  }
  return dead;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Marks around every text a lookup gave, in the marked language below.
constexpr char kMarkOpen = '\x01';
constexpr char kMarkClose = '\x02';

// The marked language: every text the table has met is translated into itself between the
// marks. Its count of texts.
int32_t SpeakMarked() {
  tmultilingual* shared = GetMultilingual();
  if (!shared) return 0;
  const int32_t met = shared->Count();
  for (int k = 0; k < met; ++k) {
    const std::string original = shared->Original(k);
    if (!original.empty()) shared->SetText(original, kMarkOpen + original + kMarkClose);
  }
  shared->ClearCache();
  return met;
}

// What the screen showed that no lookup gave. With every text met translated into itself
// between the marks, a painted text outside them was never looked up; of what stands outside,
// each piece between TABs that needs translation is named (blanks and marks of punctuation at
// its ends taken off). A painted line may start inside a mark, when a long text was wrapped or
// cut, and end inside one; a looked-up text put into another stands inside two. Names, pieces
// of names only and data lines of a setting ("extension=mime/type") are passed, and so are
// the names given, which stand in no catalogue. A line with no mark at all may be a middle
// line of a text wrapped over three lines or more, whose marks stand on its first and last
// lines: it passes when a text met holds it after a blank, past its start.
std::vector<std::string> UnmarkedTexts(const std::set<std::string>& painted, const std::set<std::string>& names,
                                       const std::vector<std::string>& met = {}) {
  auto wrappedMiddle = [&](const std::string& line) {
    for (const std::string& text : met)
      for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        if (at > 0 && text[at - 1] == ' ') return true;
    return false;
  };
  std::set<std::string> named;
  auto passes = [&](const std::string& piece) {
    if (!NeedsTranslation(piece) || names.count(piece)) return true;
    // A name shortened to its room ends with an ellipsis: it passes as the name it was cut from.
    if (piece.size() > 1 && piece.back() == '\x85') {
      const std::string cut = piece.substr(0, piece.find_last_not_of(' ', piece.size() - 2) + 1);
      for (const std::string& name : names)
        if (name.compare(0, cut.size(), cut) == 0) return true;
    }
    const size_t equals = piece.find('=');
    if (piece.find(' ') == std::string::npos && equals != std::string::npos && piece.find('/', equals) != std::string::npos)
      return true;
    size_t start = 0;
    for (size_t blank; start <= piece.size(); start = blank + 1) {
      blank = piece.find(' ', start);
      if (blank == std::string::npos) blank = piece.size();
      if (!IsName(piece.substr(start, blank - start))) return false;
    }
    return true;
  };
  auto flush = [&](std::string& piece) {
    const char* const ends = " \r\n:;,.?!-()[]<>|=\"'";
    const size_t first = piece.find_first_not_of(ends);
    const std::string trimmed =
        first == std::string::npos ? "" : piece.substr(first, piece.find_last_not_of(ends) - first + 1);
    if (!passes(trimmed)) named.insert(trimmed);
    piece.clear();
  };
  for (const std::string& text : painted) {
    const size_t open = text.find(kMarkOpen), close = text.find(kMarkClose);
    if (open == std::string::npos && close == std::string::npos && wrappedMiddle(text)) continue;
    int depth = close != std::string::npos && (open == std::string::npos || close < open) ? 1 : 0;
    std::string outside;
    for (char c : text) {
      if (c == kMarkOpen) {
        flush(outside);
        ++depth;
      } else if (c == kMarkClose) {
        if (depth > 0) --depth;
      } else if (depth == 0) {
        if (c == '\t') flush(outside);
        else outside += c;
      }
    }
    flush(outside);
  }
  return {named.begin(), named.end()};
}

// The texts the windows on the screen hold to show, whether or not they show them now: each
// window's title, every control's caption and tooltip hint, and the tooltip a window gives where
// the pointer comes to rest on it (the pointer is moved to each window's middle for it), and the
// tray icon's tip. Hot-letter marks are taken off, as painting takes them off. Help lines are
// left out: the help bar looks them up as it shows them, and what it paints is checked there.
void CollectHeldTexts(platform::HeadlessDisplay& display, std::set<std::string>& held) {
  auto keep = [&](const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '&') plain += text[i];
      else if (i + 1 < text.size() && text[i + 1] == '&') plain += text[++i];
    }
    if (!plain.empty()) held.insert(plain);
  };
  for (platform::Window* window : display.Stack()) {
    keep(static_cast<platform::HeadlessWindow*>(window)->Title());
    if (auto* form = dynamic_cast<tvirtualform*>(window->Handler())) {
      Walk(form->RootPage(), [&](tvirtualcontrol* c) {
        keep(c->GetCaption());
        keep(c->Behaviour().hint);
      });
    }
    if (!window->Showing()) continue;
    const platform::Rect r = window->ScreenBounds();
    display.MouseMove({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    if (ttooltip* tip = TooltipSlot.Get()) keep(tip->Text());
  }
  keep(display.TrayTip());
}

class CatalogueCoverage : public WholeProgramTest {
 protected:
  std::unique_ptr<tvirtualform> host;
  // What the windows held to show at every dialog, at the About window and at the end of the
  // last showing; reading it rests the pointer on each window, so that a text a window looks
  // up only then (its tooltip) is met too.
  std::set<std::string> held;

  void SetUp() override {
    WholeProgramTest::SetUp();
    canceller.OnScreen = [this] { CollectHeldTexts(display, held); };
  }

  void TearDown() override {
    host.reset();
    WholeProgramTest::TearDown();
  }

  void Refresh(tvirtualcontrol* root) {
    Walk(root, [](tvirtualcontrol* c) {
      if (auto* info = dynamic_cast<tvirtualsysinfo*>(c)) info->TimerTick();
    });
    driver->Advance(100);
  }
  void OpenEveryTab(tvirtualcontrol* root) {
    WholeProgramTest::OpenEveryTab(root, [this, root](tvirtualpages&, int32_t) { Refresh(root); });
  }

  void ShowTheMainWindow() {
    CreateMainWindow();
    ASSERT_NE(MainWindow(), nullptr);
    tvirtualcontrol* tabs = MainWindow()->MainTabs();
    OpenEveryTab(tabs);
    RunEveryCommand(tabs);
    OpenEveryTab(tabs);
    // The title bar's category list.
    if (auto* head = dynamic_cast<tvirtualhead*>(MainWindow()->TitleBar())) {
      canceller.Post();
      head->CategoryPopup();
      Settle();
    }
  }

  void BuildEveryPageKind() {
    host = MakeForm(0, 20, 640, 560);
    struct Kind {
      const char* kind;
      const char* caption;
      const char* extra;
      bool commands;
    };
    const Kind kinds[] = {
        {"schemes", "", "", true},
        {"viewertext", "", "", true},
        {"viewerhelp", "", "", true},
        {"filelist", "styles", "", true},
        {"contacts", "", "", true},
        {"sysinfo", "", "", true},
        {"alertaudio2", "", "\nindex: beep2\n", true},
        {"animationviewer", "Pictures", "", true},
        {"tile", "Background", "", true},
        {"path", "Folder", "", true},
        {"file", "Sound", "", true},
        {"panelserver", "", "", true},
        // The server page's apply would start its server: it is shown, not run.
        {"managedserver22", "", "|title: Web|port: 8080|ports: ,8080,8081|basicshow: 1|mimesshow: 1", false},
        {"securityfilter", "filters", "", false},
    };
    int32_t index = 3000;
    for (const Kind& k : kinds) {
      SCOPED_TRACE(k.kind);
      tvirtualcontrol* made = BuildRowOfKind(*host, k.kind, k.caption, k.extra, index);
      index += 100;
      ASSERT_NE(made, nullptr);
      host->RootPage()->Realign();
      OpenEveryTab(made);
      if (k.commands) RunEveryCommand(made);
    }
  }

  void OpenEveryDialog() {
    // Each message is a text the test needs no translation for.
    WholeProgramTest::OpenEveryDialog("1", "1");
    // The About window, then the splash.
    if (tsplash* splash = GetSplash()) {
      canceller.Post();
      splash->ShowAbout();
      splash->ShowSplash();
      driver->Advance(200);
      canceller.OnScreen();
      splash->Close();
    }
    BuildEditMenu();
    Settle();
  }

  void ShowEveryReportAndError() {
    // The result messages operations leave, as the pages show them.
    if (tgeneral* general = GetGeneral()) {
      std::string message;
      for (int32_t code = 0; code < general->MessageCount(); ++code)
        if (general->MessageText(code, message)) general->ShowResult(message);
      // The picture readers' own reasons, as the picture dialogs show a failed load.
      for (const char* reason : picturetexts::kReasons) general->ShowResult(reason);
    }
    // The server's error pages with their reasons, the dates' names.
    ASSERT_NE(GetWec(), nullptr);
    if (tdates* dates = GetDates()) dates->LoadNames();
    Settle();
  }

  void ShowEverything() {
    // The clone name's tick shows only under a clone name.
    ToolkitHooksSlots().RunsUnderCloneName.Set([] { return true; });
    // As the program's start translates its description.
    ProductDescription = TranslateText(ProductDescriptionSource);
    ShowTheMainWindow();
    BuildEveryPageKind();
    OpenEveryDialog();
    ShowEveryReportAndError();
    canceller.OnScreen();
  }
};

TEST_F(CatalogueCoverage, EveryCarriedLanguageTranslatesEveryInterfaceTextTheProgramShows) {
  ShowEverything();

  // What the translation table met, and what the custom translation lists for translators
  // besides (the status texts and result messages among them).
  tmultilingual* shared = GetMultilingual();
  ASSERT_NE(shared, nullptr);
  tsuptrans* custom = GetSuptrans();
  ASSERT_NE(custom, nullptr);
  std::vector<std::string> recorded;
  std::set<std::string> seen;
  auto record = [&](const std::string& original) {
    std::string upper = original;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (NeedsTranslation(original) && seen.insert(upper).second) recorded.push_back(original);
  };
  for (int k = 0; k < shared->Count(); ++k) record(shared->Original(k));
  for (int k = 0; k < custom->Count(); ++k) record(custom->Original(k));
  EXPECT_GT(recorded.size(), 600u) << "far fewer texts than the program shows were recorded";

  tvirtualpages* tabs = dynamic_cast<tvirtualpages*>(MainWindow()->MainTabs());
  ASSERT_NE(tabs, nullptr);
  tvor* page = dynamic_cast<tvor*>(tabs->PageAt(0));
  ASSERT_NE(page, nullptr);
  tvorlanguages& languages = page->Languages();
  ASSERT_EQ(languages.Count(), 9);
  for (int i = 1; i < languages.Count(); ++i) {
    auto table = CreatePlain<tmultilingual>();
    std::string error;
    ASSERT_TRUE(table->LoadFromText(languages.Item(i).Ll2, error)) << error;
    std::string missing;
    int count = 0;
    for (const std::string& original : recorded) {
      int index = -1;
      if (table->Lookup(original, index)) continue;
      ++count;
      missing += "[ORG]>" + original + "\n";
    }
    EXPECT_EQ(count, 0) << languages.ItemCaption(i) << " lacks " << count << " texts:\n" << missing;
  }
}

// Everything is shown twice: first to meet every text, then in a language that translates each
// text met into itself between marks, while the canvas reports what it paints and the windows
// on the screen are read for what they hold to show (titles, captions, tooltips) at every
// dialog and at the end. What stands outside the marks is a text the program shows but never
// looked up.
TEST_F(CatalogueCoverage, EveryTextTheScreenShowsOrAWindowHoldsWasLookedUp) {
  ShowEverything();
  host.reset();
  FreeMainWindow();
  tmultilingual* shared = GetMultilingual();
  ASSERT_NE(shared, nullptr);
  const int32_t met = SpeakMarked();
  ASSERT_GT(met, 600);
  // What the start-up and the services translated once is translated again.
  FillServerColumnCaptions();
  FillSharedLabels();
  FreeObj(*DatesSlot.Address());

  std::set<std::string> painted;
  platform::ScopedHook paint(platform::PlatformHooksSlots().TextPainted,
                             [&](std::string_view text) { painted.emplace(text); });
  held.clear();
  ShowEverything();
  EXPECT_GT(painted.size(), 300u) << "far fewer texts than the program shows were painted";
  EXPECT_GT(held.size(), 150u) << "far fewer texts than the windows hold were read";
  // The languages' own names, the in-house components' names, the captions this test gives
  // its pages and the reason phrases of the HTTP status lines (protocol texts) stand in no
  // catalogue.
  std::set<std::string> names = {"Kestrum foundation library", "Kestrum control toolkit", "styles", "Pictures",
                                 "Background", "Folder", "Sound", "filters", "Web"};
  if (tgeneral* general = GetGeneral()) {
    for (int32_t code = 100; code < 600; ++code)
      if (std::string reason; general->StatusText(code, reason)) names.insert(reason);
  }
  tvirtualpages* tabs = dynamic_cast<tvirtualpages*>(MainWindow()->MainTabs());
  ASSERT_NE(tabs, nullptr);
  tvor* page = dynamic_cast<tvor*>(tabs->PageAt(0));
  ASSERT_NE(page, nullptr);
  for (int i = 0; i < page->Languages().Count(); ++i) names.insert(page->Languages().ItemCaption(i));
  std::vector<std::string> originals;
  for (int k = 0; k < met; ++k) originals.push_back(shared->Original(k));
  const std::vector<std::string> unmarked = UnmarkedTexts(painted, names, originals);
  EXPECT_TRUE(unmarked.empty()) << unmarked.size() << " texts are shown but never looked up:\n" << Joined(unmarked);
  const std::vector<std::string> unheld = UnmarkedTexts(held, names, originals);
  EXPECT_TRUE(unheld.empty()) << unheld.size() << " texts a window holds to show were never looked up:\n"
                              << Joined(unheld);
}

// A window that gives a tooltip of its own where the pointer rests, as the About window does.
class TipWindow : public platform::WindowHandler {
 public:
  std::string tip;
  std::unique_ptr<platform::Window> window;
  explicit TipWindow(std::string text) : tip(std::move(text)) {
    window = platform::CurrentDisplay()->CreateWindow(platform::WindowKind::Splash, this);
    window->SetBounds({400, 300, 500, 360});
    window->Show(true);
  }
  ~TipWindow() override {
    if (ttooltip* t = TooltipSlot.Get()) t->Forget(window.get());
  }
  void OnMouseMove(platform::Point, uint8_t) override {
    if (ttooltip* t = GetTooltip()) t->SetHint(window.get(), tip, 500);
  }
};

// A title, a hint and a window's tooltip that no lookup gave are named beside looked-up ones,
// though none of them is painted.
TEST_F(CatalogueCoverage, NamesATextAWindowHoldsThatNoLookupGave) {
  // The texts a window and the looked-up ones below meet, marked.
  MakeForm(0, 20, 300, 200).reset();
  for (const char* text : {"Apply", "Saves the scheme", "Schemes", "Shows the scheme"}) Translate(text);
  ASSERT_GT(SpeakMarked(), 4);
  std::unique_ptr<tvirtualform> form = MakeForm(0, 20, 300, 200);
  form->SetCaption(Translate("Schemes"));
  FormChild* apply = AddChild(*form, nullptr, {10, 30, 80, 24});
  apply->SetCaption(Translate("&Apply"));
  apply->Behaviour().hint = Translate("Saves the scheme");
  FormChild* planted = AddChild(*form, nullptr, {10, 60, 80, 24});
  planted->SetCaption("Planted caption");
  planted->Behaviour().hint = "Planted hint";
  TipWindow looked(Translate("Shows the scheme"));
  looked.window->SetBounds({400, 100, 500, 160});
  TipWindow plain("Planted tooltip");
  auto titled = MakeForm(500, 20, 200, 100);
  titled->SetCaption("Planted title");
  held.clear();
  CollectHeldTexts(display, held);
  EXPECT_EQ(UnmarkedTexts(held, {}), (std::vector<std::string>{"Planted caption", "Planted hint", "Planted title",
                                                               "Planted tooltip"}));
}

// Every entry of every work text can be reached by the lookup, and every work text is carried.
TEST_F(CatalogueCoverage, NoWorkTextHoldsAnEntryTheLookupNeverReaches) {
  int32_t texts = 0;
  for (const auto& file : std::filesystem::directory_iterator(VORANTIS_WORK_TEXTS)) {
    if (file.path().extension() != ".txt") continue;
    ++texts;
    std::string data;
    ASSERT_EQ(platform::ReadWholeFile(file.path().string(), data), platform::FileStatus::Ok) << file.path();
    const tworktext work = ReadWorkText(data, nullptr);
    ASSERT_GT(work.Entries.size(), 600u) << file.path();
    const std::vector<std::string> dead = DeadEntries(work);
    EXPECT_TRUE(dead.empty()) << file.path().filename() << " holds " << dead.size() << " dead entries:\n"
                              << Joined(dead);
  }
  tvorlanguages languages;
  ASSERT_TRUE(languages.LoadLanguages(DecodedCatalogue()));
  EXPECT_EQ(texts, languages.Count() - 1) << "the catalogue carries English and one language per work text";
}

// The rule names what the lookup passes by, and keeps literal ampersands and texts of marks.
TEST_F(CatalogueCoverage, TheDeadEntryRuleNamesShadowedAndUnreachableOriginals) {
  const tworktext work = ReadWorkText(
      "[ORG]>Name\r\n[NEW]>Navn\r\n\r\n"
      "[ORG]>name\r\n[NEW]>navn\r\n\r\n"
      "[ORG]>&Save\r\n[NEW]>&Gem\r\n\r\n"
      "[ORG]>Use another.\r\n[NEW]>Brug et andet.\r\n\r\n"
      "[ORG]>Open, \r\n[NEW]>\xc5" "bn, \r\n\r\n"
      "[ORG]>Save & Exit\r\n[NEW]>Gem & afslut\r\n\r\n"
      "[ORG]>Open, Close\r\n[NEW]>\xc5" "bn, luk\r\n\r\n"
      "[ORG]>...\r\n[NEW]>\x85\r\n",
      nullptr);
  ASSERT_EQ(work.Entries.size(), 8u);
  EXPECT_EQ(DeadEntries(work), (std::vector<std::string>{"\"name\" is shadowed by \"Name\"",
                                                          "\"&Save\" is looked up as \"Save\"",
                                                          "\"Use another.\" is looked up as \"Use another\"",
                                                          "\"Open, \" is looked up as \"Open\""}));
}

// The splash's lines are interface texts too: they show in the language the program runs in,
// their colons joined as the language sets them (French after a no-break space).
TEST_F(CatalogueCoverage, TheSplashLinesShowInTheCurrentLanguage) {
  CreateMainWindow();
  auto* tabs = dynamic_cast<tvirtualpages*>(MainWindow()->MainTabs());
  ASSERT_NE(tabs, nullptr);
  auto* page = dynamic_cast<tvor*>(tabs->PageAt(0));
  ASSERT_NE(page, nullptr);
  const tvorlanguages& languages = page->Languages();
  const struct {
    const char* language;
    std::vector<std::string> lines;
  } cases[] = {
      {"Espa\xf1ol",
       {"Versi\xf3n: 2.00.655", "Software gratuito de Kestrum", "Licencia: Gratuito para uso privado y profesional"}},
      {"Fran\xe7" "ais",
       {"Version\xa0: 2.00.655", "Logiciel gratuit de Kestrum", "Licence\xa0: Gratuit pour un usage priv\xe9 et professionnel"}},
      {"Deutsch",
       {"Version: 2.00.655", "Freeware von Kestrum", "Lizenz: Kostenlos f\xfcr private und gesch\xe4" "ftliche Nutzung"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    int index = 1;
    while (index < languages.Count() && languages.ItemCaption(index) != c.language) ++index;
    ASSERT_LT(index, languages.Count());
    std::string error;
    ASSERT_TRUE(GetMultilingual()->LoadFromText(languages.Item(index).Ll2, error)) << error;
    tsplash* splash = GetSplash();
    ASSERT_NE(splash, nullptr);
    std::vector<std::string> lines = splash->InfoLines();
    ASSERT_GE(lines.size(), 3u);
    lines.erase(lines.begin(), lines.end() - 3);
    EXPECT_EQ(lines, c.lines);
  }
}

// The shown-but-never-looked-up rule names what stands outside the marks and needs translation.
TEST(CatalogueCoverageRule, NamesAShownTextNoLookupGave) {
  const std::set<std::string> painted = {
      "\x01" "Boot Time" "\x02",                                   // looked up
      "\x01" "Size" "\x02" "\t12,345 " "\x01" "bytes" "\x02",     // a figure between looked-up words
      "\x01" "Replace existing" "\x02" " file:",                   // a word joined untranslated
      "Kestrum control toolkit\t" "\x01" "Self-painted controls" "\x02" "\t2.00",
      "Services, settings and run-time translation\t2.00",          // never looked up
      "wrapped help text" "\x02",                                   // the end of a wrapped text
      "\x01" "the start of a long text",                            // a text cut at its end
      "-- " "\x01" "System" "\x02" " --",
      "Dansk",                                                      // a language's own name
      "Vorantis",
      "Moxbeam Kestrum",
      "\x01" "Visit" "\x02" " txt=text/plain",
      "\x01" "\x01" "Vorantis" "\x02" " Homepage" "\x02",
      "the middle line of",                                         // a text wrapped over three lines
      "A long question",                                            // its start, which carries a mark
      "Dan" "\x85",                                                 // a name shortened to its room
      "Shortened nowhere " "\x85",                                  // a shortened text never looked up
  };
  EXPECT_EQ(UnmarkedTexts(painted, {"Dansk"}, {"A long question wrapped into the middle line of three *?"}),
            (std::vector<std::string>{"A long question", "Kestrum control toolkit",
                                      "Services, settings and run-time translation", "Shortened nowhere \x85",
                                      "file"}));
}

// The rule of what needs no translation keeps interface words and leaves out names, numbers,
// paths, addresses and masks.
TEST(CatalogueCoverageRule, TellsInterfaceTextsFromNamesNumbersAndPaths) {
  const struct {
    const char* text;
    bool translated;
  } cases[] = {
      {"Apply", true},
      {"transfer rate", true},
      {"Size Window to 800x600", true},
      {"Incorrect user name/password", true},
      {"bytes/sec", true},
      {"Extension=mime/type", true},
      {"x", false},
      {"12,345", false},
      {"-- ", false},
      {"language.ll2", false},
      {"Files/Logs/", false},
      {"System/Critical/Temp", false},
      {"/tmp", false},
      {"https://search.kestrum.example/", false},
      {"*.mp3", false},
      {"v2.00.655", false},
      {"Vorantis", false},
      {"kestrum", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NeedsTranslation(c.text), c.translated) << c.text;
}

}  // namespace
