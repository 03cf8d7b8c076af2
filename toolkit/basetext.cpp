// The base text control: editing, the caret, the one-line painter, the settings binding and
// the edit commands.
#include "toolkit/basetext.h"

#include <algorithm>
#include <limits>

#include "foundation/general.h"
#include "foundation/programstate.h"
#include "foundation/storage.h"
#include "platform/keys.h"
#include "platform/text.h"
#include "toolkit/controlscheme.h"
#include "toolkit/fontmap.h"
#include "toolkit/hooks.h"
#include "toolkit/scheme.h"
#include "translation/multilingual.h"

namespace {

// The timer ticks every 250 ms and the caret toggles once 500 ms have passed, so each toggle lands
// 500 to 750 ms after the last change.
constexpr Fixed4 kCaretPeriod = Fixed4::Ms(500);
constexpr int32_t kCaretTimerMs = 250;

}  // namespace

tvirtualbasetext::tvirtualbasetext() = default;

tvirtualbasetext::~tvirtualbasetext() { Detach(); }

bool tvirtualbasetext::Create(tformlink* form) {
  // When the base Create fails, none of the settings below are made.
  if (!tvirtualcontrol::Create(form)) return false;
  SetHeightMode(HeightMode::Line);
  Behaviour().helpLine1 = RecordHelpText(
      "Right click for menu. Alternatively click to focus, hold down \"Ctrl\" key and press \"M\" key (CTRL+M).");
  SetCursorKind(CursorText);
  Look().stateBackground = false;
  Look().underline = false;
  Look().pressColour = false;
  Behaviour().editMenuAllowed = true;
  // The first blink period counts from creation.
  lastCaretChange_ = TickTime();
  SetTimer(kCaretTimerMs);
  return true;
}

const tfontmap& tvirtualbasetext::FontMap() const {
  const tfontmap* map = Colors().fontMap;
  // The control's own colour set map when it has one, else the standard map.
  return map ? *map : StandardFontMap();
}

int32_t tvirtualbasetext::EffectiveMaxLength() const {
  // 0 means no limit, given as the largest int32_t.
  return maxLength_ > 0 ? maxLength_ : std::numeric_limits<int32_t>::max();
}

// The maximum counts characters in every text control, so the text itself is measured (the
// multi-line controls' Length counts lines).
void tvirtualbasetext::SetMaxLength(int32_t n) {
  // Negative becomes 0, no limit. Setting 3 on "abcd" leaves "abc"; an unchanged maximum returns
  // without reading the text, and 0 never cuts.
  n = std::max(n, 0);
  if (n == maxLength_) return;
  maxLength_ = n;
  const std::string text = GetText();
  if (int64_t(text.size()) > EffectiveMaxLength()) SetText(text.substr(0, size_t(EffectiveMaxLength())));
}

void tvirtualbasetext::SelectLine(int32_t i) {
  // Any index outside -1..lineCount_ - 1 becomes -1, no line; redraw and Changed run only on a
  // real change.
  if (i < -1 || i >= lineCount_) i = -1;
  if (i == selectedLine_) return;
  selectedLine_ = i;
  Invalidate();
  Changed();
}

// An edit shows the caret at once and starts a new blink period. (Showing it for "500 ms
// since the last change" as well would keep it lit for good, since every toggle is a change.)
void tvirtualbasetext::ResetCaret() {
  caretShown_ = true;
  lastCaretChange_ = TickTime();
}

bool tvirtualbasetext::StoreOneLine(std::string& stored, const std::string& text) {
  std::string line = tgeneral::FirstLine(text);
  // Cut to the maximum before comparing, so text that differs only beyond the limit counts as
  // unchanged: no caret reset, redraw or Changed.
  if (int64_t(line.size()) > EffectiveMaxLength()) line.resize(size_t(EffectiveMaxLength()));
  if (line == stored) return false;
  stored = std::move(line);
  ResetCaret();
  Invalidate();
  Changed();
  return true;
}

// ---- Typing -------------------------------------------------------------------------------

// Control characters (Backspace, Enter, Ctrl+letter) arrive as typed characters too; they
// are keys, not text.
void tvirtualbasetext::TypeChar(char c) {
  // Bytes 128 to 255 pass, since the test is on uint8_t.
  if (!TypingAllowed || uint8_t(c) < 32 || c == 127) return;
  std::string text = GetText() + c;
  // At the limit, the appended character is cut off again and SetText gets the same text.
  if (int64_t(text.size()) > EffectiveMaxLength()) text.resize(size_t(EffectiveMaxLength()));
  SetText(text);
}

void tvirtualbasetext::Backspace() {
  if (!TypingAllowed) return;
  std::string text = GetText();
  // Empty text makes no SetText call.
  if (text.empty()) return;
  text.pop_back();
  SetText(text);
}

void tvirtualbasetext::DeleteKey() {
  // Delete clears the whole text; Clear reports false when it was already empty.
  if (TypingAllowed) Clear();
}

bool tvirtualbasetext::Clear() {
  if (GetText().empty()) return false;
  SetText({});
  return true;
}

void tvirtualbasetext::FilterText(const std::string& text, std::string& result) {
  result = text;
  // The filter gets a copy it may rewrite; with no filter, result is the text unchanged.
  if (OnFilterText) OnFilterText(this, result);
}

int32_t tvirtualbasetext::LineAtPoint(int32_t top, bool clamp) const {
  // Height is at least 1, so a zero font height cannot divide by zero.
  const int32_t h = std::max(ControlLineFontHeight(), 1);
  // With top 4, pointer y 35 and height 16, the line is 4 + 2 = 6.
  const int32_t line = top + PointerClient().y / h;
  // Clamped to 0..lineCount_ - 1; with no lines or lineCount_ -1 this gives 0. Unclamped, a line
  // outside the range is -1.
  if (clamp) return std::clamp(line, 0, std::max(lineCount_ - 1, 0));
  return line >= 0 && line < lineCount_ ? line : -1;
}

int32_t tvirtualbasetext::ToggleLineAtPoint(int32_t top, bool clamp) const {
  const int32_t line = LineAtPoint(top, clamp);
  // Pointing at the line already selected gives -1, so a second click deselects it.
  return line == selectedLine_ ? -1 : line;
}

// ---- Input --------------------------------------------------------------------------------

void tvirtualbasetext::HandleInput(tformlink* form) {
  if (!form) return;
  const FormInput& in = form->Input();
  const bool keyboard = in.source == FormInput::KeyPress || in.source == FormInput::KeyDown;
  // Keys act only while IsPressed and not ReadOnly: KeyPress brings characters, KeyDown brings
  // navigation, Backspace and Delete codes.
  if (keyboard && in.phase == FormInput::Press && IsPressed()) {
    if (!ReadOnly) {
      if (in.source == FormInput::KeyPress) {
        TypeChar(char(in.buttonOrKey));
      } else {
        switch (platform::KeyOf(in.buttonOrKey)) {
          case platform::Key::Backspace: Backspace(); break;
          case platform::Key::End: KeyEnd(); break;
          case platform::Key::Home: KeyHome(); break;
          case platform::Key::Left: KeyLeft(); break;
          case platform::Key::Up: KeyUp(); break;
          case platform::Key::Right: KeyRight(); break;
          case platform::Key::Down: KeyDown(); break;
          case platform::Key::Delete: DeleteKey(); break;
          default: break;
        }
      }
    }
  } else if (in.source == FormInput::Mouse) {
    // The right-button menu opens on release, ReadOnly or not.
    if (in.phase == FormInput::Release && in.buttonOrKey == 2) PopupEditMenu();
  } else if (keyboard && in.phase == FormInput::Release) {
    // Enter and Escape are reported on release, and not at all while ReadOnly.
    if (in.source == FormInput::KeyDown && !ReadOnly) {
      if (platform::KeyOf(in.buttonOrKey) == platform::Key::Enter) Fire(OnEnterKey);
      else if (platform::KeyOf(in.buttonOrKey) == platform::Key::Escape) Fire(OnEscapeKey);
    }
  }
  tvirtualcontrol::HandleInput(form);
}

// ---- The caret and the one-line painter ---------------------------------------------------

bool tvirtualbasetext::CaretVisible() const {
  return IsFocused() && caretShown_;
}

void tvirtualbasetext::TimerTick() {
  // A non-zero AppState stops blinking; an unfocused control keeps its phase, and CaretVisible
  // hides it anyway.
  if (AppState != 0) return;
  if (!IsFocused()) return;
  const Fixed4 now = TickTime();
  if (now - lastCaretChange_ < kCaretPeriod) return;
  caretShown_ = !caretShown_;
  lastCaretChange_ = now;
  Invalidate();
}

void tvirtualbasetext::PaintContent(platform::Canvas& canvas) {
  // A read-only text shows no caret: the window's focus ring shows its focus instead.
  Look().focusMark = ReadOnly;
  const int32_t cw = ClientWidth(), ch = ClientHeight();
  canvas.brush.style = platform::BrushStyle::Solid;
  canvas.FillRect(GetClientRect());
  canvas.brush.style = platform::BrushStyle::Clear;
  // Masked text shows the mask character Length() times; a negative length shows nothing.
  const std::string text = MaskChar() != 0 ? std::string(size_t(std::max(Length(), 0)), MaskChar()) : GetText();
  const tfontmap& map = FontMap();
  // c is the caret x: text width plus margin.
  const int32_t c = map.TextWidth(text) + margin_;
  // Text too wide moves left so its end and the caret stay in view. With width 100, text 120 and
  // margin 2: c = 122, shift = -(127 - 100) = -27, and the caret is drawn at 95.
  const int32_t shift = cw < c + 5 ? -(c + 5 - cw) : 0;
  // Centres the tallest character of the font map vertically.
  const int32_t y = (ch - map.MaxHeight()) / 2;
  // Clipped to the margins, and never narrower than nothing when the control is narrower than two
  // margins.
  canvas.TextRect({margin_, 0, std::max(cw - margin_, margin_), ch}, margin_ + shift, y, text);
  if (CaretVisible()) {
    canvas.pen.colour = canvas.font.colour;
    canvas.pen.style = platform::PenStyle::Solid;
    canvas.MoveTo(c + shift, y);
    // The caret runs from y to ch - y, as far from the bottom as from the top.
    canvas.LineTo(c + shift, ch - y);
  }
}

// ---- Settings and appearance --------------------------------------------------------------

void tvirtualbasetext::StorageEvent(uint8_t code) {
  tvirtualstorage* store = StorageSlot.Get();
  // Save and load need both a store and a settings index of 0 or more; both pass the text through
  // FilterText.
  if (code == StorageEventSave && store && SettingsIndex() >= 0) {
    std::string text;
    FilterText(GetText(), text);
    store->SetText(SettingsIndex(), text);
  } else if (code == StorageEventLoad && store && SettingsIndex() >= 0) {
    std::string text;
    FilterText(store->GetText(SettingsIndex()), text);
    // A load that gives the current text sets nothing, so no change is reported.
    if (text != GetText()) SetText(text);
  } else if (code == StorageEventAppearance) {
    // Another font, even one as high as the last, gives the characters other widths; a map
    // measures anew only when its font changed.
    const tfontmap& map = FontMap();
    const int32_t barSize = Appearance().controlScrollBarSize;
    // A re-layout runs only when the map object, its measure count or the scroll bar size changed
    // since the last one.
    if (&map != fontMapSeen_ || map.RebuildCount() != fontMeasuresSeen_ || barSize != scrollBarSizeSeen_) {
      fontMapSeen_ = &map;
      fontMeasuresSeen_ = map.RebuildCount();
      scrollBarSizeSeen_ = barSize;
      ForceBoundsOnce();
      // RelayoutForced() reports true only for the duration of this Realign.
      relayoutForced_ = true;
      Realign();
      relayoutForced_ = false;
    }
  }
}

// ---- Edit commands ------------------------------------------------------------------------

bool tvirtualbasetext::CanCut() { return (EditCommandMask & kEditCut) && Length() > 0 && !ReadOnly; }
bool tvirtualbasetext::Cut() {
  // Cuts the whole text; a failed clipboard write keeps it.
  if (!CanCut() || !WriteClipboardText(GetText())) return false;
  SetText({});
  return true;
}

bool tvirtualbasetext::CanCopy() { return (EditCommandMask & kEditCopy) && Length() > 0; }
bool tvirtualbasetext::Copy() {
  if (!CanCopy()) return false;
  // A valid selected line copies only that line's text; otherwise the whole text.
  const bool line = selectedLine_ >= 0 && selectedLine_ < lineCount_;
  return WriteClipboardText(line ? SelectedText() : GetText());
}

bool tvirtualbasetext::CanCopyAll() { return (EditCommandMask & kEditCopyAll) && Length() > 0; }
bool tvirtualbasetext::CopyAll() { return CanCopyAll() && WriteClipboardText(GetText()); }

bool tvirtualbasetext::CanPaste() { return (EditCommandMask & kEditPaste) && !ReadOnly && ClipboardOffersText(); }
bool tvirtualbasetext::Paste() {
  if (!CanPaste()) return false;
  std::string clip;
  if (!ReadClipboardText(clip)) return false;
  // The clip replaces the whole text, cut to the maximum.
  if (int64_t(clip.size()) > EffectiveMaxLength()) clip.resize(size_t(EffectiveMaxLength()));
  SetText(clip);
  return true;
}

bool tvirtualbasetext::CanDelete() { return (EditCommandMask & kEditDelete) && Length() > 0 && !ReadOnly; }
bool tvirtualbasetext::DeleteSelection() {
  if (!CanDelete()) return false;
  // Deletes the whole text.
  SetText({});
  return true;
}

bool tvirtualbasetext::CanUpperCase() { return (EditCommandMask & kEditUpperCase) && Length() > 0 && !ReadOnly; }
bool tvirtualbasetext::UpperCase() {
  if (!CanUpperCase()) return false;
  // The case change covers the whole text.
  SetText(platform::Cp1252UpperCase(GetText()));
  return true;
}

bool tvirtualbasetext::CanLowerCase() { return (EditCommandMask & kEditLowerCase) && Length() > 0 && !ReadOnly; }
bool tvirtualbasetext::LowerCase() {
  if (!CanLowerCase()) return false;
  SetText(platform::Cp1252LowerCase(GetText()));
  return true;
}

bool tvirtualbasetext::EditText() {
  if (!CanEditText()) return false;
  std::string text = GetText();
  // A cancelled dialog leaves the text and still returns true.
  if (ToolkitHooksSlots().EditTextDialog(text, EditWordWrap(), 0)) SetText(text);
  return true;
}

uint16_t tvirtualbasetext::ShortcutCommands() const {
  using C = EditMenuCommand;
  return EditMenuBit(C::Cut) | EditMenuBit(C::Copy) | EditMenuBit(C::Paste) | EditMenuBit(C::Delete) |
         EditMenuBit(C::UpperCase) | EditMenuBit(C::LowerCase);
}
