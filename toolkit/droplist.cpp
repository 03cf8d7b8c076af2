// The editable drop list.
#include "toolkit/droplist.h"

#include "foundation/encoders.h"
#include "foundation/general.h"
#include "foundation/storage.h"
#include "platform/keys.h"
#include "toolkit/edit.h"
#include "toolkit/hooks.h"
#include "toolkit/scheme.h"

namespace {

// The downward arrow the scroll bar shows too.
constexpr const char* kArrowGlyph = "T1900400))))0000~(ZFu02#";

// False for a null or hidden control. The right and bottom edges are outside: with Left 10 and
// Width 20, x from 10 to 29 is inside and x 30 is not.
bool Inside(const tvirtualcontrol* c, platform::Point p) {
  return c && c->Visible() && p.x >= c->Left() && p.x < c->Left() + c->Width() && p.y >= c->Top() &&
         p.y < c->Top() + c->Height();
}

}  // namespace

tvirtualdroplist::tvirtualdroplist() = default;

tvirtualdroplist::~tvirtualdroplist() {
  // Cancels a pop-up that is still running before the list detaches. It does nothing when no
  // pop-up runs.
  ClosePopup();
  Detach();
}

bool tvirtualdroplist::Create(tformlink* form) {
  if (!tvirtualcontrol::Create(form)) return false;
  SetBorderWidth(0);
  ControlRequest button;
  button.kind = "button";
  button.extra = kArrowGlyph;
  button.alignment = ControlAlignment::Right;
  // AddChild may return null. Later code reaches the button only through Button(), which checks it
  // again.
  button_ = AddChild(button);
  if (button_) {
    button_->SetHeightMode(HeightMode::Line);
    // The children get no interaction flags, while the list itself takes 3 below. HandleInput
    // passes each input to one child itself.
    button_->SetInteractionFlags(0);
    button_->Behaviour().pressAnywhere = false;
    button_->Behaviour().inheritState = true;
  }
  ControlRequest edit;
  edit.kind = "edit";
  edit.alignment = ControlAlignment::Right;
  // dynamic_cast gives null when no child was made or the child made is not a tvirtualedit; both
  // cases take the fallback below.
  edit_ = dynamic_cast<tvirtualedit*>(AddChild(edit));
  if (!edit_) {
    // The edit is this control's own part; it does not wait for a factory.
    edit_ = NewControl<tvirtualedit>(form);
    if (edit_) edit_->Attach(this, ControlAlignment::Right);
  }
  if (edit_) {
    edit_->SetInteractionFlags(0);
    edit_->Placement().fillWidth = true;
    edit_->Behaviour().inheritState = true;
  }
  SetInteractionFlags(3);
  Behaviour().inheritState = true;
  SetCursorKind(CursorText);
  Look().underline = false;
  Look().stateBackground = false;
  Behaviour().hotTracking = false;
  return true;
}

// Both accessors return null once the stored child is no longer among this control's children, so
// every caller checks the result.
tvirtualedit* tvirtualdroplist::Edit() const { return edit_ && HasChild(edit_) ? edit_ : nullptr; }
tvirtualcontrol* tvirtualdroplist::Button() const { return button_ && HasChild(button_) ? button_ : nullptr; }

std::string tvirtualdroplist::GetText() const {
  std::string text = Edit() ? Edit()->GetText() : std::string();
  if (EscapeMode == 1) UrlEscapeUnsafe(text);
  return text;
}

void tvirtualdroplist::SetText(const std::string& text) {
  std::string t = text;
  if (EscapeMode == 1) UrlEscapeUnsafe(t);
  if (Edit()) Edit()->SetText(t);
  Changed();
}

void tvirtualdroplist::SetItemsText(const std::string& text) {
  items_.SetText(text);
  Changed();
}

void tvirtualdroplist::SetHeightMode(HeightMode mode) {
  tvirtualcontrol::SetHeightMode(mode);
  if (Edit()) Edit()->SetHeightMode(mode);
  if (Button()) Button()->SetHeightMode(mode);
}

void tvirtualdroplist::StorageEvent(uint8_t code) {
  tvirtualstorage* store = StorageSlot.Get();
  if (!store || SettingsIndex() < 0) return;
  if (code == StorageEventSave) {
    std::string text = GetText();
    // A number is saved without separators: a shown "1,234,567" is stored as "1234567".
    if (NumericMode == 1) std::erase(text, ',');
    store->SetText(SettingsIndex(), text);
  } else if (code == StorageEventLoad) {
    std::string text = store->GetText(SettingsIndex());
    // Loaded text is reparsed and regrouped, so a stored "1234567" is shown as "1,234,567".
    // SetText runs only when the text differs, so an unchanged value fires no change.
    if (NumericMode == 1) text = tgeneral::IntToStrGrouped(StrToIntLoose(text));
    if (text != GetText()) SetText(text);
  }
}

void tvirtualdroplist::HandleInput(tformlink* form) {
  if (!form) return;
  const FormInput& in = form->Input();
  const bool mouse = in.source == FormInput::Mouse;
  // Capture is decided only on a press and held until the release. A drag that starts on the
  // button and leaves it still ends in the button.
  if (mouse && in.phase == FormInput::Press) buttonCaptured_ = Inside(Button(), PointerClient());
  if (buttonCaptured_ && Button()) {
    Button()->HandleInput(form);
    // Only a release of mouse button 0 opens the pop-up.
    if (mouse && in.phase == FormInput::Release && in.buttonOrKey == 0) OpenPopup();
  } else if (tvirtualedit* edit = Edit()) {
    // Read before the edit handles the key, because the key may change the text.
    const bool wasEmpty = edit->GetText().empty();
    edit->HandleInput(form);
    // Enter opens the pop-up on its release, and not while a modal or pop-up already runs. Unless
    // EnterAlwaysOpens is set, it opens only when the box was empty before the key.
    if (in.source == FormInput::KeyDown && in.phase == FormInput::Release && platform::KeyOf(in.buttonOrKey) == platform::Key::Enter &&
        !form->RunningModalOrPopup() && (wasEmpty || EnterAlwaysOpens))
      OpenPopup();
  }
  // The capture is cleared only after the release has been routed by the capture it ends.
  if (mouse && in.phase == FormInput::Release) buttonCaptured_ = false;
}

bool tvirtualdroplist::HandleShortcut(const std::string& text) {
  // The edit gets the first chance at a shortcut; the button gets it only when the edit does not
  // handle it.
  if (Edit() && Edit()->HandleShortcut(text)) return true;
  return Button() && Button()->HandleShortcut(text);
}

bool tvirtualdroplist::OpenPopup() {
  // A non-null popup_ means a run is in progress, so a second open during that run is refused.
  if (popup_) return false;
  PopupListRequest request;
  request.itemsText = items_.Text();
  request.savedIndex = popupIndex_;
  request.currentText = GetText();
  request.rowLimit = PopupRows;
  request.numbered = Look().numbered;
  request.tabs = GetTabs();
  request.itemGlyph = ItemGlyphText;
  const std::shared_ptr<const bool> alive = AliveFlag();
  // popup_ points at this stack request only for as long as the run lasts, so that ClosePopup can
  // reach its cancel.
  popup_ = &request;
  const bool chosen = ToolkitHooksSlots().RunPopupList(this, request);
  // The run pumps the loop: a page rebuilt meanwhile may have freed this list.
  if (!*alive) return false;
  popup_ = nullptr;
  // A cancel, or an index outside the current items, leaves the text and the remembered index as
  // they were.
  if (!chosen || request.chosenIndex < 0 || request.chosenIndex >= items_.Count()) return false;
  SetText(items_[request.chosenIndex]);
  // Remembered and sent as savedIndex the next time the pop-up opens.
  popupIndex_ = request.chosenIndex;
  return true;
}

void tvirtualdroplist::ClosePopup() {
  if (popup_ && popup_->cancel) popup_->cancel();
}
