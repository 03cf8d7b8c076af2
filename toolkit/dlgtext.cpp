// The long-text editor dialog, and the start-up wiring of the dialog routines into the slots
// of the layers below.
#include "foundation/hooks.h"
#include "foundation/storage.h"
#include "platform/nothrow.h"
#include "toolkit/dlg.h"
#include "toolkit/dlgfiles.h"
#include "toolkit/dlgmemo.h"
#include "toolkit/dlgparts.h"
#include "toolkit/fontmap.h"
#include "toolkit/hooks.h"
#include "toolkit/scheme.h"
#include "toolkit/wraptext.h"
#include "translation/multilingual.h"

namespace {

// The buttons sit 2 pixels down in the panel and are 25 high, so 2 + 25 fills its 27 pixels.
constexpr int32_t kPanelHeight = 27;
constexpr int32_t kButtonWidth = 115;
constexpr int32_t kButtonHeight = 25;

// The editor's window: the caption row, an optional label, the memo and the panel of the two
// buttons along the bottom. The label shows every line it is given, wrapped to the window's
// width: a help text of several lines explains what the memo is to hold.
class tdlgform : public tvirtualform {
 public:
  // Escape cancels, but Enter must not close the window because in the memo Enter breaks a line;
  // resizing is allowed, and Layout follows each new size.
  explicit tdlgform(tvirtualform* owner) : tvirtualform(owner) {
    Flags().escapeCloses = true;
    Flags().enterCloses = false;
    Flags().resizable = true;
    HideTitleBarTools(*this);
  }
  // The resize handler set in Build captures this; clearing it keeps a later resize of the root
  // page from reaching Layout once this object is gone.
  ~tdlgform() override {
    if (tvirtualcontrol* root = RootPage()) root->Events().OnResize = nullptr;
  }

  // All controls get no alignment because Layout places each by hand. A factory result that is not
  // a text-wrap control leaves label_ null, and the label is simply left out.
  void Build(const std::string& label, const std::string& text, bool wordWrap) {
    tvirtualcontrol* root = RootPage();
    if (!root) return;
    if (!label.empty()) {
      label_ = dynamic_cast<tvirtualtextwrap*>(MakeDialogControl(this, "textwrap", "", label, root, ControlAlignment::None));
      if (label_) {
        // The label only displays, and its fixed height is set by Layout from its wrapped lines.
        label_->ReadOnly = true;
        label_->SetBorderWidth(0);
        label_->SetInteractionFlags(0);
        label_->SetHeightMode(HeightMode::Fixed);
        label_->SetText(label);
      }
    }
    memo = NewControl<tvirtualmemo>(this);
    if (memo) {
      memo->Attach(root, ControlAlignment::None);
      memo->SetBorderWidth(0);
      memo->SetText(text);
      memo->SetWordWrap(wordWrap);
    }
    panel_ = MakeDialogControl(this, "page", "", "", root, ControlAlignment::None);
    if (panel_) {
      panel_->SetBorderWidth(0);
      panel_->SetHeightMode(HeightMode::Fixed);
      // Cancel sits at the panel's left and OK at x = 115 + 10 = 125, a 10-pixel gap; each ends
      // the modal run with its own result.
      cancel = MakeDialogControl(this, "button", TranslateTitle("&Cancel"), "", panel_, ControlAlignment::None);
      ok = MakeDialogControl(this, "button", TranslateTitle("&OK"), "", panel_, ControlAlignment::None);
      if (cancel) {
        cancel->Behaviour().modalResult = ModalCancel;
        cancel->SetCursorKind(CursorLink);
        cancel->SetHeightMode(HeightMode::Fixed);
        cancel->SetBounds(0, 2, kButtonWidth, kButtonHeight);
      }
      if (ok) {
        ok->Behaviour().modalResult = ModalOk;
        ok->SetCursorKind(CursorLink);
        ok->SetHeightMode(HeightMode::Fixed);
        ok->SetBounds(kButtonWidth + 10, 2, kButtonWidth, kButtonHeight);
      }
    }
    // Lays out again on every resize of the root page, and once now for the size set before Build.
    root->Events().OnResize = [this](tvirtualcontrol*) { Layout(); };
    Layout();
  }

  void Layout() {
    tvirtualcontrol* root = RootPage();
    if (!root || Closing()) return;
    const int32_t w = root->ClientWidth(), h = root->ClientHeight();
    int32_t top = TitleBar() ? TitleBar()->Top() + TitleBar()->Height() : 0;
    if (label_) {
      // Wrapped at the new width first: the height follows from the lines that makes.
      label_->SetBoundsNoRepaint(0, top, w, label_->Height());
      label_->Realign();
      const int32_t lines = std::max(label_->DisplayLines().Count(), 1);
      // The height is the wrapped line count, at least one, times the line height, capped at the
      // room left above the panel and never negative. With height 250, content from 20 and 3 lines
      // of 16 pixels, min(48, 250 - 27 - 20 = 203) gives 48, so the memo starts at 68.
      label_->SetBoundsNoRepaint(0, top, w, std::min(lines * label_->LineHeightPx(), std::max(h - kPanelHeight - top, 0)));
      top += label_->Height();
    }
    // The panel hugs the bottom but never rises above the label's end, so on a very short window
    // it moves down rather than covering the label. The memo takes what is left, 250 - 27 - 68 =
    // 155 pixels in the example.
    if (panel_) panel_->SetBoundsNoRepaint(0, std::max(h - kPanelHeight, top), w, kPanelHeight);
    if (memo) memo->SetBoundsNoRepaint(0, top, w, std::max(h - kPanelHeight - top, 0));
  }

  tvirtualmemo* memo = nullptr;
  tvirtualcontrol* cancel = nullptr;
  tvirtualcontrol* ok = nullptr;

 private:
  tvirtualtextwrap* label_ = nullptr;
  tvirtualcontrol* panel_ = nullptr;
};

tvirtualform* MainFormOwner() {
  // If the hook call fails, NoThrow gives back the null passed as its fallback, and the dialog
  // then has no owner.
  return platform::NoThrow([] { return FoundationHooksSlots().MainForm(); }, static_cast<tvirtualform*>(nullptr));
}

}  // namespace

bool TextDialog(std::string& text, bool wordWrap, uint8_t sizePreset) {
  // An empty caption gives the translated "text" title, and an empty label makes no help label.
  return TextEditDialog("", "", text, wordWrap, sizePreset);
}

bool TextEditDialog(const std::string& caption, const std::string& label, std::string& text, bool wordWrap,
                    uint8_t sizePreset) {
  try {
    tdlgform form(MainFormOwner());
    form.SetCaption(caption.empty() ? TranslateTitle("text") : caption);
    // Preset 0 gives 350 by 250 pixels, preset 1 gives 550 by 400, and any other value keeps the
    // form's own size. The size is set before Build and CenterOnScreen so that the first layout
    // and the centring use it.
    if (sizePreset == 0) form.SetBounds(form.Bounds().left, form.Bounds().top, 350, 250);
    else if (sizePreset == 1) form.SetBounds(form.Bounds().left, form.Bounds().top, 550, 400);
    form.Build(label, text, wordWrap);
    form.CenterOnScreen();
    if (form.memo) form.SetFocusControl(form.memo);
    // The caller's text is replaced only when OK ends the run; Cancel, Escape or an exception
    // leave it as it was.
    const bool accepted = NormaliseModalResult(form.ShowModal()) == ModalOk;
    if (accepted && form.memo) text = form.memo->GetText();
    return accepted;
  } catch (...) {
    return false;
  }
}

// ---- Start-up ---------------------------------------------------------------------------------

void InstallDialogHooks() {
  // Each slot is filled only when it is empty, so a handler installed earlier is kept.
  ToolkitHooks& t = ToolkitHooksSlots();
  if (!t.ShowInformation) t.ShowInformation.Set([](const std::string& text) { ShowInformation(text); });
  if (!t.ShowError) t.ShowError.Set([](const std::string& text) { ShowError(text); });
  if (!t.EditTextDialog)
    t.EditTextDialog.Set([](std::string& text, bool wrap, uint8_t preset) { return TextDialog(text, wrap, preset); });
  InstallDialogWindows();
  if (!t.QueryTimed) t.QueryTimed.Set([](const std::string& text, int32_t seconds) { return QueryTimed(text, seconds); });
  if (!t.QueryReplace) t.QueryReplace.Set([](const std::string& fileName) { return QueryReplaceFile(fileName, true); });
  FoundationHooks& f = FoundationHooksSlots();
  if (!f.ShowError) f.ShowError.Set([](const std::string& text) { ShowError(text); });
  if (!f.ShowErrorBox) f.ShowErrorBox.Set([](const std::string& text) { ShowErrorBox(text); });
  if (!f.Ask) {
    f.Ask.Set([](int kind, const std::string& text) {
      switch (kind) {
        // Confirm-twice gives Yes or Cancel, yes-no-cancel maps ModalOk to Yes, ModalNo to No and
        // anything else to Cancel, and any other kind is a plain query giving Yes or Cancel.
        case StorageAskConfirmTwice: return ConfirmTwice(text) ? StorageAnswerYes : StorageAnswerCancel;
        case StorageAskYesNoCancel: {
          const int32_t answer = QueryYesNoCancel(text, -60);
          return answer == ModalOk ? StorageAnswerYes : answer == ModalNo ? StorageAnswerNo : StorageAnswerCancel;
        }
        default: return Query(text) ? StorageAnswerYes : StorageAnswerCancel;
      }
    });
  }
  // The fonts exist once the start-up has made the font maps.
  if (!f.CreateFontMaps) {
    f.CreateFontMaps.Set([] {
      // Calling both font map getters makes the maps before the dialogs are marked ready to use
      // them; freeing only clears that mark.
      StandardFontMap();
      TitleFontMap();
      SetDialogFontsReady(true);
    });
  }
  if (!f.FreeFontMaps) f.FreeFontMaps.Set([] { SetDialogFontsReady(false); });
}
