// tvirtualdlg, the host window of every message, question and prompt: a content area under the
// title row and a bar of buttons at the bottom, sized to its content before each run; and the
// dialog routines built on it. A button with a countdown presses itself when it reaches 0; a
// negative seconds value counts down on Cancel, a positive one on Yes (OK for prompts).
//
//   if (Query("Delete the scheme?")) ...          // Cancel presses itself after 60 s
//   std::string name = "new";
//   if (InputText(name, "", "Name", "")) ...      // name replaced on OK
//
// While the program is closing, or before the fonts exist, errors and information go to the
// plain message window of the platform instead and no host window is built.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "toolkit/dlgpictures.h"
#include "toolkit/form.h"

class tvirtualbasetext;
class tvirtualedit;
class tvirtualdroplist;

class tvirtualdlg : public tvirtualform {
 public:
  static constexpr int32_t kMinimumDialogWidth = 450;

  explicit tvirtualdlg(tvirtualform* owner = nullptr);
  ~tvirtualdlg() override;

  tvirtualcontrol* ContentPage() const { return content_; }
  tvirtualcontrol* ButtonBar() const { return buttons_; }
  tvirtualcontrol* ScrollPage() const { return scroll_; }
  // Where the Add... operations put their controls.
  tvirtualcontrol* Container() const { return container_; }
  int32_t Gap() const { return gap_; }
  void SetGap(int32_t gap) { gap_ = std::max(gap, 0); }

  // Once only: a scroll page fills the content area and its inner page takes the controls.
  void AddScrollPage();
  // Every Add... answers nullptr while a run is going.
  tvirtualcontrol* AddButton(const std::string& caption, const std::string& glyph, int32_t result);
  tvirtualbasetext* AddText(const std::string& caption, const std::string& text, bool wrap);
  tvirtualcontrol* AddLabel(const std::string& caption, const std::string& extra);
  tvirtualcontrol* AddTick(const std::string& caption, const std::string& extra);
  tvirtualedit* AddEdit(const std::string& caption, const std::string& text);
  tvirtualdroplist* AddDropList(const std::string& caption, const std::string& text, const std::string& itemGlyph,
                                const std::string& choices);

  // Sized to the content and placed before the run.
  int32_t ShowModal() override;
  bool ShowPopup() override;
  // The buttons' countdowns press a button only for a dialog nobody attends to.
  void UserActed() override;
  void AutoSize();
  void Layout();

  DialogIcon Icon() const { return icon_; }
  // The picture the title row shows beside the caption, animated while the "enhanced" option
  // is on.
  void SetIcon(DialogIcon icon);
  // An animation of the dialog's own in place of the built-in ones, animated the same way.
  void SetIconAnimation(const std::string& pictureText);

 private:
  tvirtualcontrol* Make(const std::string& kind, const std::string& caption, const std::string& extra,
                        tvirtualcontrol* parent, ControlAlignment alignment);
  void Place();
  bool GrowTexts(int32_t spare);

  tvirtualcontrol* content_ = nullptr;
  tvirtualcontrol* buttons_ = nullptr;
  tvirtualcontrol* scroll_ = nullptr;
  tvirtualcontrol* container_ = nullptr;
  int32_t gap_ = 5;
  DialogIcon icon_ = DialogIcon::None;
};

// Turns a run's result into 1 (OK or Yes), 7 (No) or 2 (anything else).
int32_t NormaliseModalResult(int32_t result);

// Whether the fonts exist, so that host windows can be built; set by the start-up once the
// font maps are made and cleared when they are freed.
bool DialogFontsReady();
void SetDialogFontsReady(bool ready);

// ---- The routines ---------------------------------------------------------------------------
bool ShowError(const std::string& text);
void ShowErrorBox(const std::string& text);
bool ShowInformation(const std::string& text);
bool Inform(const std::string& text);
bool ShowMessageDialog(const std::string& caption, const std::string& text, DialogIcon icon, int32_t seconds);
bool MessageDialog(const std::string& caption, const std::string& text, DialogIcon icon, int32_t seconds,
                   bool softClose);

bool Query(const std::string& text);
bool QueryTimed(const std::string& text, int32_t seconds);
bool QueryWithCaption(const std::string& caption, const std::string& text, int32_t seconds);
bool QueryDialog(const std::string& caption, const std::string& text, int32_t seconds, bool softClose);
// 1 Yes, 7 No, 2 Cancel or closed any other way.
int32_t QueryYesNoCancel(const std::string& text, int32_t seconds);
bool ConfirmTwice(const std::string& text);
// True when the file does not exist or the user agrees to replace it.
bool QueryReplace(const std::string& fileName, const std::string& kindWord, bool fullPath);
bool QueryReplaceFile(const std::string& fileName, bool fullPath);

bool InputText(std::string& text, const std::string& caption, const std::string& label, const std::string& okCaption);
bool InputTextTimed(std::string& text, const std::string& caption, const std::string& label, int32_t seconds,
                    const std::string& okCaption);
bool InputChoice(std::string& text, const std::string& choices, const std::string& itemGlyph,
                 const std::string& okCaption, const std::string& label, const std::string& caption);
bool InputChoiceTimed(std::string& text, const std::string& choices, const std::string& itemGlyph, int32_t seconds,
                      const std::string& okCaption, const std::string& label, const std::string& caption);
bool InputDialog(std::string& text, const std::string& choices, const std::string& itemGlyph, int32_t seconds,
                 const std::string& okCaption, const std::string& label, const std::string& caption);

// The long-text editor: size preset 0 is 350 x 250, 1 is 550 x 400.
bool TextDialog(std::string& text, bool wordWrap, uint8_t sizePreset);
bool TextEditDialog(const std::string& caption, const std::string& label, std::string& text, bool wordWrap,
                    uint8_t sizePreset);

// Serves the dialog slots of the layers below (messages, questions, prompts, the text editor).
void InstallDialogHooks();
