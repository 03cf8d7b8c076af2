// tvirtualdlg and the message, question and prompt routines.
#include "toolkit/dlg.h"

#include "toolkit/dlgparts.h"

#include "foundation/general.h"
#include "foundation/hooks.h"
#include "foundation/programstate.h"
#include "foundation/screen.h"
#include "platform/messagebox.h"
#include "platform/files.h"
#include "platform/nothrow.h"
#include "platform/text.h"
#include "toolkit/controlscheme.h"
#include "toolkit/droplist.h"
#include "toolkit/edit.h"
#include "toolkit/factory.h"
#include "toolkit/fontmap.h"
#include "toolkit/head.h"
#include "toolkit/multiline.h"
#include "toolkit/page.h"
#include "toolkit/pagescroll.h"
#include "toolkit/scheme.h"
#include "toolkit/widgets.h"
#include "toolkit/wraptext.h"
#include "translation/multilingual.h"

namespace {

// Changed only through SetDialogFontsReady. While it is false, ShowError and ShowInformation use
// the platform message box instead of a toolkit dialog.
bool fontsReady = false;

tvirtualform* MainFormOwner() {
  // The foundation's main-form slot is asked through NoThrow with nullptr as the fallback value. A
  // dialog without an owner is centred on the work area by Place.
  return platform::NoThrow([] { return FoundationHooksSlots().MainForm(); }, static_cast<tvirtualform*>(nullptr));
}

bool HasVisibleCharacter(const std::string& text) {
  for (const char c : text) {
    // Any byte above the space character counts, including bytes of 0x80 and above because of the
    // unsigned cast. " \t" is blank.
    if (static_cast<unsigned char>(c) > ' ') return true;
  }
  return false;
}

// The pictures of the buttons and the choice list; the toolkit's button kind draws them.
const std::string& OkGlyph() { return DialogGlyphPicture(DialogGlyph::Ok); }
const std::string& CancelGlyph() { return DialogGlyphPicture(DialogGlyph::Cancel); }
const std::string& NoGlyph() { return DialogGlyphPicture(DialogGlyph::No); }
const std::string& ListGlyph() { return DialogGlyphPicture(DialogGlyph::List); }

bool RunAndAccept(tvirtualdlg& dialog, bool softClose) {
  // A soft-close dialog runs as a pop-up and its bool is the answer. A modal run accepts only a
  // result that NormaliseModalResult folds to ModalOk, which includes ModalYes.
  if (softClose) return dialog.ShowPopup();
  return NormaliseModalResult(dialog.ShowModal()) == ModalOk;
}

void CountDown(tvirtualcontrol* button, int32_t seconds) {
  // A zero or negative count sets no countdown. Callers pass seconds to the accepting button and
  // -seconds to Cancel, so only one button of the pair counts down. Query's -60 puts the 60
  // seconds on Cancel.
  if (button && seconds > 0) button->SetCountdown(seconds);
}

// The window width a row needs to show on one line: a row whose caption does not wrap (a
// label, a tick box), with what stands beside the container; 0 for any other row.
int32_t OneLineWidth(tvirtualcontrol* row, int32_t outside) {
  auto* line = dynamic_cast<tvirtualbutton*>(row);
  if (!line || !row->Visible() || row->Placement().alignment != ControlAlignment::Row) return 0;
  // For example, a visible row-aligned label with an automatic width of 200, margin 4 and 12
  // pixels outside needs 220. Hidden rows and rows with other alignments give 0.
  return line->WidthAuto() + 2 * row->Placement().margin + outside;
}

// The read-only wrapped message of messages and questions.
void AddMessage(tvirtualdlg& dialog, const std::string& text) {
  if (tvirtualbasetext* t = dialog.AddText("", text, true)) {
    // The message is a wrapped text that cannot be edited and has no border, so it reads as plain
    // text.
    t->ReadOnly = true;
    t->SetBorderWidth(0);
  }
}

}  // namespace

void HideTitleBarTools(tvirtualform& form) {
  // The flag is set first, so that the title bar's refresh, when the bar is a tvirtualhead,
  // already hides its tool buttons.
  form.Flags().toolButtonsHidden = true;
  if (auto* head = dynamic_cast<tvirtualhead*>(form.TitleBar())) head->RefreshButtons();
}

tvirtualcontrol* MakeDialogControl(tformlink* form, const std::string& kind, const std::string& caption,
                                   const std::string& extra, tvirtualcontrol* parent, ControlAlignment alignment) {
  // A dialog control always needs both a form and a parent to attach to, so either being null
  // gives nullptr.
  if (!form || !parent) return nullptr;
  // The factory's kind where the toolkit has one; the dialogs' own stand-in otherwise.
  if (const ControlKind* known = FindControlKind(kind); known && known->make)
    return AddControl(form, kind, caption, extra, "", alignment, parent, nullptr);
  tvirtualcontrol* control = nullptr;
  if (kind == "page") control = NewControl<tvirtualpage>(form);
  else if (kind == "pagescroll") control = NewControl<tvirtualpagescroll>(form);
  else if (kind == "button") control = NewControl<tdlgbutton>(form);
  else if (kind == "textwrap") control = NewControl<tvirtualtextwrap>(form);
  else if (kind == "text") control = NewControl<tvirtualtext>(form);
  else if (kind == "edit") control = NewControl<tvirtualedit>(form);
  else if (kind == "droplist") control = NewControl<tvirtualdroplist>(form);
  else control = NewControl<tdlglabel>(form);
  if (!control) return nullptr;
  control->Attach(parent, alignment);
  if (kind == "button" || kind == "label" || kind == "tick") control->SetCaption(caption);
  return control;
}

// ---- tvirtualdlg ------------------------------------------------------------------------------

tvirtualdlg::tvirtualdlg(tvirtualform* owner) : tvirtualform(owner) {
  // The constructor builds content_ and buttons_ under the root page with no alignment, so their
  // places come only from Layout. container_ starts as content_ and changes only when
  // AddScrollPage is called.
  tvirtualcontrol* root = RootPage();
  if (!root) return;
  root->SetBorderWidth(4);
  content_ = Make("page", "", "", root, ControlAlignment::None);
  if (content_) {
    content_->SetBorderWidth(0);
    content_->SetHeightMode(HeightMode::Fixed);
    // The last row fills the content page. AutoSize turns this off while it measures and turns it
    // back on afterwards.
    content_->Placement().stretchLast = true;
  }
  container_ = content_;
  buttons_ = Make("page", "", "", root, ControlAlignment::None);
  if (buttons_) {
    buttons_->SetBorderWidth(0);
    buttons_->SetHeightMode(HeightMode::Line);
  }
  SetCaption("");
  Flags().escapeCloses = true;
  Flags().enterCloses = true;
  Flags().hotLetters = true;
  HideTitleBarTools(*this);
  // The handler captures this, which is why the destructor clears it before the dialog goes away.
  root->Events().OnResize = [this](tvirtualcontrol*) { Layout(); };
}

tvirtualdlg::~tvirtualdlg() {
  if (tvirtualcontrol* root = RootPage()) root->Events().OnResize = nullptr;
}

void tvirtualdlg::SetIcon(DialogIcon icon) {
  icon_ = icon;
  // The icon is stored and its animation is handed to the title bar at once.
  SetIconAnimation(DialogIconAnimation(icon));
}

void tvirtualdlg::SetIconAnimation(const std::string& pictureText) {
  if (auto* head = dynamic_cast<tvirtualhead*>(TitleBar())) head->SetIcon(pictureText, Appearance().enhanced);
}

tvirtualcontrol* tvirtualdlg::Make(const std::string& kind, const std::string& caption, const std::string& extra,
                                   tvirtualcontrol* parent, ControlAlignment alignment) {
  // Once the dialog is closing, no control is made, and every Add* routine then returns nullptr.
  if (Closing()) return nullptr;
  return MakeDialogControl(this, kind, caption, extra, parent, alignment);
}

void tvirtualdlg::AddScrollPage() {
  // A scroll page is added at most once and only before the dialog runs. Later rows go into its
  // content page, which is what AutoSize and GrowTexts then measure.
  if (scroll_ || RunningModalOrPopup() || !content_) return;
  scroll_ = Make("pagescroll", "", "", content_, ControlAlignment::Row);
  if (auto* page = dynamic_cast<tvirtualpage*>(scroll_)) container_ = page->ContentPage();
}

tvirtualcontrol* tvirtualdlg::AddButton(const std::string& caption, const std::string& glyph, int32_t result) {
  // Once the dialog runs as modal or pop-up it takes no more buttons, and the other Add* routines
  // refuse the same way.
  if (RunningModalOrPopup()) return nullptr;
  // A button's caption is a caption: title case in every language ("&ja" reads "&Ja").
  tvirtualcontrol* button = Make("button", tgeneral::TitleCase(caption), glyph, buttons_, ControlAlignment::Right);
  if (!button) return nullptr;
  // This code is what the button hands back when pressed. NormaliseModalResult later folds it to
  // OK, No or Cancel.
  button->Behaviour().modalResult = result;
  button->Placement().afterGap = 5;
  return button;
}

tvirtualbasetext* tvirtualdlg::AddText(const std::string& caption, const std::string& text, bool wrap) {
  if (RunningModalOrPopup()) return nullptr;
  auto* control = dynamic_cast<tvirtualbasetext*>(Make(wrap ? "textwrap" : "text", caption, "", container_,
                                                       ControlAlignment::Row));
  if (!control) return nullptr;
  control->SetText(text);
  control->SetHeightMode(HeightMode::Fixed);
  // The box starts at eight lines of the larger interface font. For example, 16 pixels gives 128,
  // and GrowTexts can make it taller.
  control->SetHeight(8 * ControlLineFontHeight());
  return control;
}

tvirtualcontrol* tvirtualdlg::AddLabel(const std::string& caption, const std::string& extra) {
  if (RunningModalOrPopup()) return nullptr;
  return Make("label", caption, extra, container_, ControlAlignment::Row);
}

tvirtualcontrol* tvirtualdlg::AddTick(const std::string& caption, const std::string& extra) {
  if (RunningModalOrPopup()) return nullptr;
  return Make("tick", caption, extra, container_, ControlAlignment::Row);
}

tvirtualedit* tvirtualdlg::AddEdit(const std::string& caption, const std::string& text) {
  if (RunningModalOrPopup()) return nullptr;
  auto* edit = dynamic_cast<tvirtualedit*>(Make("edit", caption, "", container_, ControlAlignment::Row));
  if (edit) edit->SetText(text);
  return edit;
}

tvirtualdroplist* tvirtualdlg::AddDropList(const std::string& caption, const std::string& text,
                                          const std::string& itemGlyph, const std::string& choices) {
  if (RunningModalOrPopup()) return nullptr;
  // The choices go both to the factory as extra text and to SetItemsText, then the current text is
  // set from them.
  auto* list = dynamic_cast<tvirtualdroplist*>(Make("droplist", caption, choices, container_, ControlAlignment::Row));
  if (!list) return nullptr;
  list->SetItemsText(choices);
  list->SetText(text);
  list->ItemGlyphText = itemGlyph;
  return list;
}

void tvirtualdlg::Layout() {
  tvirtualcontrol* root = RootPage();
  // Layout does nothing until both pages exist and while the dialog closes.
  if (!root || !content_ || !buttons_ || Closing()) return;
  const int32_t b = root->BorderWidth();
  const int32_t w = ClientWidth();
  const int32_t h = root->ClientHeight();
  const int32_t a = buttons_->PreferredHeight();
  const int32_t title = TitleBar() ? TitleBar()->Height() : 0;
  // Buttons sit at the bottom of the root's client area, and content runs from below the title bar
  // down to gap_ above them. With h 300, a 30, title 24 and gap_ 8, the buttons get y 270 and the
  // content gets y 24 with height 238.
  buttons_->SetBoundsNoRepaint(0, h - a, w - 2 * b, a);
  // The height is clamped at 0 so that a window too small for the title and buttons gets an empty
  // content page rather than a negative height.
  content_->SetBoundsNoRepaint(0, title, w - 2 * b, std::max(h - a - gap_ - title, 0));
}

void tvirtualdlg::AutoSize() {
  tvirtualcontrol* root = RootPage();
  if (!root || !content_ || !buttons_ || Closing()) return;
  // Turned off so that HeightFitChildren measures the rows at their own heights.
  content_->Placement().stretchLast = false;
  platform::Display* display = platform::CurrentDisplay();
  // The width comes from the current display, or from ScreenWidth when there is none, and is at
  // least 1.
  const int32_t screen = std::max(display ? display->ScreenSize().width : ScreenWidth(), 1);
  // The buttons are laid out across the whole screen width so that Realign places them without
  // crowding. The last one's position then gives their span.
  buttons_->SetBoundsNoRepaint(0, 0, screen, buttons_->PreferredHeight());
  buttons_->Realign();
  int32_t needed = 0;
  if (buttons_->Children().Count() > 0) {
    const tvirtualcontrol* last = buttons_->Children().Item(buttons_->Children().Count() - 1);
    // Right-aligned buttons are placed from the right, so the last is the leftmost. On a
    // 1920-pixel screen, a last left edge of 1700 needs 220.
    if (last->Placement().alignment == ControlAlignment::Left) needed = last->Left() + last->Width();
    else if (last->Placement().alignment == ControlAlignment::Right) needed = screen - last->Left();
  }
  // The root's borders and room for eight of the widest characters are added to the buttons' span.
  needed += 2 * root->BorderWidth() + 8 * StandardFontMap().MaxWidth();
  // A row that keeps to one line (a prompt, a tick box) widens the window until it shows
  // whole, as far as the screen lets it.
  const platform::Rect area = display ? display->WorkArea() : platform::Rect{0, 0, screen, ScreenHeight()};
  const int32_t room = area.Width();
  // What stands beside the rows: the root and content borders, plus a scroll bar's width when rows
  // live in a scroll page.
  const int32_t outside = 2 * root->BorderWidth() + 2 * content_->BorderWidth() +
                          (container_ != content_ ? ControlPageScrollBarSize() : 0);
  const tvirtualcontrollist& rows = container_->Children();
  int32_t oneLine = 0;
  for (int32_t i = 0; i < rows.Count(); ++i) oneLine = std::max(oneLine, OneLineWidth(rows.Item(i), outside));
  // The width never shrinks below the current width, the buttons' need or the minimum. Only the
  // one-line width is capped by the work area.
  int32_t width = std::max({Bounds().Width(), needed, kMinimumDialogWidth, std::min(oneLine, room)});
  // The content is measured at the width it gets: rows that wrap at a narrower width made the
  // window far taller than what it shows.
  const auto measureAt = [&](int32_t w) {
    // Only the content's width changes. Its height stays until Layout sets it.
    content_->SetBoundsNoRepaint(content_->Left(), content_->Top(), std::max(w - 2 * root->BorderWidth(), 0),
                                 content_->Height());
  };
  measureAt(width);
  // A word of a message that no line holds (a path, an address) would be cut in the middle:
  // the window grows to hold the widest one, as far as the screen lets it.
  int32_t overflow = 0;
  for (tvirtualcontrol* c : AllControls(false, false))
    if (auto* wrap = dynamic_cast<tvirtualtextwrap*>(c)) overflow = std::max(overflow, wrap->WordOverflow());
  if (overflow > 0) {
    // With width 400, overflow 150 and a work area 500 wide, the window becomes 500. A work area
    // narrower than the width leaves the width unchanged.
    width = std::max(width, std::min(width + overflow, room));
    measureAt(width);
  }
  // A prompt wider still breaks into lines.
  for (int32_t i = 0; i < rows.Count(); ++i)
    if (auto* label = dynamic_cast<tvirtuallabelb*>(rows.Item(i))) label->wraps = OneLineWidth(label, outside) > width;
  const auto fitted = [this] {
    const int32_t content = content_->HeightFitChildren();
    // With a scroll page, the fitted height is that of the page's content, not of the outer
    // content page.
    return scroll_ && container_ != content_ ? container_->HeightFitChildren() : content;
  };
  int32_t contentHeight = fitted();
  tvirtualcontrol* title = TitleBar();
  // The fixed height around the content: the title bar with its borders, the root borders, gap_
  // and the button row.
  const int32_t frame = (title ? title->PreferredHeight() + 2 * title->BorderWidth() : 0) + 2 * root->BorderWidth() +
                        gap_ + buttons_->PreferredHeight();
  // The spare height is what the work area leaves after the frame and the content. The content is
  // measured again only if some text grew.
  if (GrowTexts(area.Height() - frame - contentHeight)) contentHeight = fitted();
  const int32_t height = frame + contentHeight;
  content_->Placement().stretchLast = true;
  // stretchLast is restored before the final bounds, so Layout lets the last row fill the window.
  SetBounds(Bounds().left, Bounds().top, width, height);
  Layout();
}

// A text of more lines than its box (a long message at a large font) gets a taller box, as far
// as the spare height lets the window grow; beyond that it scrolls.
bool tvirtualdlg::GrowTexts(int32_t spare) {
  bool grown = false;
  const tvirtualcontrollist& rows = container_->Children();
  // Rows are visited in order, so earlier texts take the spare height first, and the loop stops
  // when none is left.
  for (int32_t i = 0; i < rows.Count() && spare > 0; ++i) {
    auto* text = dynamic_cast<tvirtualtextwrap*>(rows.Item(i));
    if (!text || !text->Visible() || text->GetHeightMode() != HeightMode::Fixed) continue;
    const int32_t want = text->DisplayLines().Count() * text->LineHeightPx() + 2 * text->BorderWidth();
    // For example, 12 lines of 18 pixels with no border want 216. From a height of 128 with 50
    // spare, the text grows by 50.
    const int32_t grow = std::min(want - text->Height(), spare);
    if (grow <= 0) continue;
    text->SetBoundsNoRepaint(text->Left(), text->Top(), text->Width(), text->Height() + grow);
    spare -= grow;
    grown = true;
  }
  return grown;
}

// Centred over the owner (the main window) when it shows, else on the work area, and kept on
// the work area.
void tvirtualdlg::Place() {
  platform::Display* display = platform::CurrentDisplay();
  // Without a display there is no work area, and the dialog keeps its bounds.
  if (!display) return;
  const platform::Rect area = display->WorkArea();
  const int32_t w = Bounds().Width(), h = Bounds().Height();
  platform::Rect over = area;
  if (tvirtualform* owner = OwnerForm(); owner && owner->Visible()) over = owner->Bounds();
  // Centred on whatever it lies over. Over a 1000-wide owner at x 0, a 400-wide dialog gets left
  // 300.
  int32_t left = over.left + over.Width() / 2 - w / 2;
  int32_t top = over.top + over.Height() / 2 - h / 2;
  // The dialog is clamped into the work area. One wider than the area is put at the area's left or
  // top edge.
  left = std::max(area.left, std::min(left, area.right - w));
  top = std::max(area.top, std::min(top, area.bottom - h));
  SetBounds(left, top, w, h);
}

int32_t tvirtualdlg::ShowModal() {
  if (Closing()) return 0;
  // The dialog is sized and placed only when it is not yet running. A second call while running
  // goes straight to the form.
  if (!RunningModalOrPopup()) {
    AutoSize();
    Place();
  }
  return tvirtualform::ShowModal();
}

bool tvirtualdlg::ShowPopup() {
  if (Closing()) return false;
  if (!RunningModalOrPopup()) {
    AutoSize();
    Place();
  }
  return tvirtualform::ShowPopup();
}

void tvirtualdlg::UserActed() {
  if (!buttons_) return;
  // Any user action stops the countdown on every button.
  for (int32_t i = 0; i < buttons_->Children().Count(); ++i) buttons_->Children().Item(i)->StopCountdown();
}

int32_t NormaliseModalResult(int32_t result) {
  // ModalYes counts as OK, ModalNo stays No, and every other code, including 0 from a closing
  // dialog, becomes Cancel.
  if (result == ModalOk || result == ModalYes) return ModalOk;
  if (result == ModalNo) return ModalNo;
  return ModalCancel;
}

bool DialogFontsReady() { return fontsReady; }
void SetDialogFontsReady(bool ready) { fontsReady = ready; }

// ---- Messages ---------------------------------------------------------------------------------

void ShowErrorBox(const std::string& text) { platform::ShowMessageBox("Error!", text, platform::MessageIcon::Error); }

namespace {

// The plain platform box is used until the program is running and the dialog fonts are ready.
bool PlainBoxNeeded() { return AppState != AppRunning || !DialogFontsReady(); }

// The caption as the language writes it (the Spanish with its opening mark, the German "Fehler"
// with none); a language file made before the phrase joins the word and "!".
std::string ErrorCaption() { return TranslatePhrase("Error!", TranslateTitle("Error") + PunctuationMark('!')); }

}  // namespace

bool ShowError(const std::string& text) {
  if (PlainBoxNeeded()) {
    platform::ShowMessageBox(ErrorCaption(), text, platform::MessageIcon::Error);
    return true;
  }
  // The OK button counts down 60 seconds.
  return ShowMessageDialog(ErrorCaption(), text, DialogIcon::Error, 60);
}

bool ShowInformation(const std::string& text) {
  if (PlainBoxNeeded()) {
    platform::ShowMessageBox(TranslateTitle("information"), text, platform::MessageIcon::Information);
    return true;
  }
  return ShowMessageDialog(TranslateTitle("information"), text, DialogIcon::Information, 60);
}

bool Inform(const std::string& text) { return ShowInformation(text); }

bool ShowMessageDialog(const std::string& caption, const std::string& text, DialogIcon icon, int32_t seconds) {
  return MessageDialog(caption, text, icon, seconds, Appearance().softCloseDialogs);
}

bool MessageDialog(const std::string& caption, const std::string& text, DialogIcon icon, int32_t seconds,
                   bool softClose) {
  // An exception while building or running the dialog gives false, and the local dialog is
  // destroyed as the scope unwinds.
  try {
    tvirtualdlg dialog(MainFormOwner());
    dialog.SetCaption(caption.empty() ? TranslateTitle("dialog") : caption);
    CountDown(dialog.AddButton(Translate("&OK"), OkGlyph(), ModalOk), seconds);
    AddMessage(dialog, text);
    // A dialog with no icon is shown with the information icon.
    dialog.SetIcon(icon == DialogIcon::None ? DialogIcon::Information : icon);
    return RunAndAccept(dialog, softClose);
  } catch (...) {
    return false;
  }
}

// ---- Questions --------------------------------------------------------------------------------

bool Query(const std::string& text) { return QueryTimed(text, -60); }
bool QueryTimed(const std::string& text, int32_t seconds) { return QueryWithCaption("", text, seconds); }
bool QueryWithCaption(const std::string& caption, const std::string& text, int32_t seconds) {
  return QueryDialog(caption, text, seconds, Appearance().softCloseDialogs);
}

bool QueryDialog(const std::string& caption, const std::string& text, int32_t seconds, bool softClose) {
  try {
    tvirtualdlg dialog(MainFormOwner());
    dialog.SetCaption(caption.empty() ? TranslateTitle("Query") : caption);
    // The sign of seconds picks the counting button: negative counts down on Cancel, positive on
    // Yes.
    CountDown(dialog.AddButton(Translate("&Cancel"), CancelGlyph(), ModalCancel), -seconds);
    CountDown(dialog.AddButton(Translate("&Yes"), OkGlyph(), ModalOk), seconds);
    AddMessage(dialog, text);
    dialog.SetIcon(DialogIcon::Query);
    return RunAndAccept(dialog, softClose);
  } catch (...) {
    return false;
  }
}

int32_t QueryYesNoCancel(const std::string& text, int32_t seconds) {
  try {
    tvirtualdlg dialog(MainFormOwner());
    dialog.SetCaption(TranslateTitle("Query"));
    CountDown(dialog.AddButton(Translate("&Cancel"), CancelGlyph(), ModalCancel), -seconds);
    dialog.AddButton(Translate("&No"), NoGlyph(), ModalNo);
    CountDown(dialog.AddButton(Translate("&Yes"), OkGlyph(), ModalOk), seconds);
    AddMessage(dialog, text);
    dialog.SetIcon(DialogIcon::Query);
    // The Cancel, No and Yes buttons are added in that order, and their codes fold to ModalCancel,
    // ModalNo and ModalOk.
    if (Appearance().softCloseDialogs) {
      // A pop-up run hands back the pressed button's code; losing activation counts as Cancel.
      dialog.ShowPopup();
      return NormaliseModalResult(dialog.ModalResult());
    }
    return NormaliseModalResult(dialog.ShowModal());
  } catch (...) {
    return ModalCancel;
  }
}

bool ConfirmTwice(const std::string& text) {
  const std::string of = platform::Cp1252LowerCase(Translate("of"));
  // The second question runs only if the first is accepted. Its text repeats the message after a
  // translated "Confirm:".
  if (!QueryWithCaption(TranslateTitle("Confirm") + " - 1 " + of + " 2", text, -60)) return false;
  return QueryWithCaption(TranslateTitle("Confirm") + " - 2 " + of + " 2",
                          Translate("Confirm") + PunctuationMark(':') + " " + text, -60);
}

bool QueryReplace(const std::string& fileName, const std::string& kindWord, bool fullPath) {
  // A file that does not exist is replaced without asking.
  if (!platform::FileExists(fileName)) return true;
  std::string name = fileName;
  if (!fullPath) {
    const size_t cut = name.find_last_of("/\\:");
    // Without the full path, the name keeps only what follows the last slash, backslash or colon.
    // "C:\dir\a.txt" shows as "a.txt".
    if (cut != std::string::npos) name = name.substr(cut + 1);
  }
  // The callers pass their kind word translated; without one the question is about a file.
  const std::string question =
      HasVisibleCharacter(kindWord)
          ? Translate("Replace existing") + " " + kindWord
          : TranslatePhrase("Replace existing file", Translate("Replace existing") + " " + Translate("file"));
  // The file name is put on its own line under the question, and Cancel counts down 60 seconds.
  return QueryTimed(PutOnItsOwnLine(AskingAbout(question), name), -60);
}

bool QueryReplaceFile(const std::string& fileName, bool fullPath) { return QueryReplace(fileName, "", fullPath); }

// ---- Prompts ----------------------------------------------------------------------------------

bool InputText(std::string& text, const std::string& caption, const std::string& label, const std::string& okCaption) {
  return InputTextTimed(text, caption, label, -60, okCaption);
}

bool InputTextTimed(std::string& text, const std::string& caption, const std::string& label, int32_t seconds,
                    const std::string& okCaption) {
  return InputDialog(text, "", "", seconds, okCaption, label, caption);
}

bool InputChoice(std::string& text, const std::string& choices, const std::string& itemGlyph,
                 const std::string& okCaption, const std::string& label, const std::string& caption) {
  return InputChoiceTimed(text, choices, itemGlyph, -60, okCaption, label, caption);
}

bool InputChoiceTimed(std::string& text, const std::string& choices, const std::string& itemGlyph, int32_t seconds,
                      const std::string& okCaption, const std::string& label, const std::string& caption) {
  // A choice prompt without its own item picture uses the list glyph.
  return InputDialog(text, choices, itemGlyph.empty() ? ListGlyph() : itemGlyph, seconds, okCaption, label, caption);
}

// The text is both the starting value and the answer, and it is written back only when the dialog
// is accepted. A non-empty choice list gives a drop list, and an empty one gives a plain edit box.
bool InputDialog(std::string& text, const std::string& choices, const std::string& itemGlyph, int32_t seconds,
                 const std::string& okCaption, const std::string& label, const std::string& caption) {
  try {
    tvirtualdlg dialog(MainFormOwner());
    dialog.SetCaption(caption.empty() ? Translate("Text") : caption);
    CountDown(dialog.AddButton(TranslateTitle("&cancel"), CancelGlyph(), ModalCancel), -seconds);
    CountDown(dialog.AddButton(okCaption.empty() ? Translate("&OK") : okCaption, OkGlyph(), ModalOk), seconds);
    tvirtualedit* edit = nullptr;
    tvirtualdroplist* list = nullptr;
    if (!choices.empty()) {
      list = dialog.AddDropList(label, text, itemGlyph, choices);
      // Focus goes to the list's edit part when it has one, otherwise to the list itself.
      if (list) dialog.SetFocusControl(list->Edit() ? static_cast<tvirtualcontrol*>(list->Edit()) : list);
    } else {
      edit = dialog.AddEdit(label, text);
      if (edit) dialog.SetFocusControl(edit);
    }
    dialog.SetIcon(DialogIcon::Information);
    if (!RunAndAccept(dialog, Appearance().softCloseDialogs)) return false;
    // The dialog is still in scope after the run, so its controls can still be read.
    if (list) text = list->GetText();
    else if (edit) text = edit->GetText();
    return true;
  } catch (...) {
    return false;
  }
}
