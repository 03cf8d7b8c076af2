// tvirtualbasetext: what the text controls share. Editing happens at the end of the text
// only (typing appends, Backspace removes the last character, Delete clears), within a
// maximum length; a caret blinks every 500 ms while the control has the focus and shows at
// once after every edit; Enter and Escape are reported on their release; a filter sees the
// text on its way to and from the settings store. The descendants hold the text.
//
//   edit->SetMaxLength(3);
//   edit->TypeChar('a');             // appends, unless the text is already 3 long
//   edit->Events().OnChange = ...;   // every change of the text
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/fixed4.h"
#include "toolkit/control.h"
#include "toolkit/editcommands.h"

class tfontmap;

class tvirtualbasetext : public tvirtualcontrol, public tedittarget {
 public:
  tvirtualbasetext();
  ~tvirtualbasetext() override;
  bool Create(tformlink* form) override;

  virtual int32_t Length() { return static_cast<int32_t>(GetText().size()); }
  virtual void SetMaxLength(int32_t n);
  virtual int32_t MaxLength() const { return std::max(maxLength_, 0); }
  virtual void SetText(const std::string& /*text*/) {}
  virtual std::string GetText() { return {}; }
  virtual void SetMaskChar(char /*c*/) {}
  virtual char MaskChar() const { return 0; }
  virtual bool EditWordWrap() const { return false; }
  virtual void SelectLine(int32_t i);
  virtual std::string SelectedText() { return {}; }
  virtual bool CanEdit() { return false; }
  virtual void TypeChar(char c);
  virtual void Backspace();
  virtual void DeleteKey();
  virtual void KeyLeft() {}
  virtual void KeyRight() {}
  virtual void KeyUp() {}
  virtual void KeyDown() {}
  virtual void KeyHome() {}
  virtual void KeyEnd() {}
  virtual void FilterText(const std::string& text, std::string& result);

  // The maximum as the editing uses it: MaxLength, or no limit for 0.
  int32_t EffectiveMaxLength() const;
  int32_t LineAtPoint(int32_t top, bool clamp) const;
  int32_t ToggleLineAtPoint(int32_t top, bool clamp) const;
  bool Clear();

  bool CanCut() override;
  bool Cut() override;
  bool CanCopy() override;
  bool Copy() override;
  bool CanCopyAll() override;
  bool CopyAll() override;
  bool CanPaste() override;
  bool Paste() override;
  bool CanDelete() override;
  bool DeleteSelection() override;
  bool CanUpperCase() override;
  bool UpperCase() override;
  bool CanLowerCase() override;
  bool LowerCase() override;
  bool CanEditText() override { return (EditCommandMask & kEditText) && CanEdit(); }
  bool EditText() override;

  void StorageEvent(uint8_t code) override;
  void HandleInput(tformlink* form) override;
  bool WantsTypedLetters() const override { return true; }
  bool HandleShortcut(const std::string& text) override { return HandleEditShortcut(text); }
  void PaintContent(platform::Canvas& canvas) override;
  void TimerTick() override;

  // Whether the one-line painter draws the caret now.
  bool CaretVisible() const;
  bool CaretPhase() const { return caretShown_; }
  int32_t LineCount() const { return lineCount_; }
  int32_t SelectedLine() const { return selectedLine_; }
  int32_t Margin() const { return margin_; }

  uint16_t EditCommandMask = kEditMaskTextDefault;
  bool TypingAllowed = true;
  bool ReadOnly = false;
  ControlEvent OnEnterKey, OnEscapeKey;
  std::function<void(tvirtualbasetext* sender, std::string& text)> OnFilterText;

 protected:
  // The font map the control measures with.
  const tfontmap& FontMap() const;
  // A text changed: the caret shows at once.
  void ResetCaret();
  // The first non-empty line of text cut to the maximum into stored; true when it changed.
  bool StoreOneLine(std::string& stored, const std::string& text);
  void SetLineCount(int32_t n) { lineCount_ = n; }
  void SetSelectedLineQuiet(int32_t i) { selectedLine_ = i; }
  void SetMargin(int32_t m) { margin_ = m; }
  // Set while the re-layout after a change of font or scroll bar size runs.
  bool RelayoutForced() const { return relayoutForced_; }
  tvirtualcontrol* EditControl() override { return this; }
  const tvirtualcontrol* EditControl() const override { return this; }
  // Copy all, select all and edit have no shortcut in text controls.
  uint16_t ShortcutCommands() const override;

 private:
  Fixed4 lastCaretChange_;
  int32_t lineCount_ = -1;
  int32_t selectedLine_ = -1;
  int32_t scrollBarSizeSeen_ = 0;
  // The font last laid out for: its map and how often that map had measured.
  const tfontmap* fontMapSeen_ = nullptr;
  int32_t fontMeasuresSeen_ = -1;
  int32_t maxLength_ = 0;
  int32_t margin_ = 2;
  bool caretShown_ = false;
  bool relayoutForced_ = false;
};
