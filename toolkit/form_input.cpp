// The host window's input pipeline: every mouse, key and wheel event becomes one input state
// and one run of ProcessInput, which captures, moves the focus, delivers to the control,
// tracks hover and the pointer shape, and resizes or moves the window from its frame. Tab and
// arrow focus, dialog keys, shortcuts and hot letters, and activation keys complete it.
#include <algorithm>
#include <cmath>

#include "foundation/general.h"
#include "platform/keys.h"
#include "platform/nothrow.h"
#include "platform/text.h"
#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/page.h"
#include "toolkit/hooks.h"
#include "toolkit/scheme.h"
#include "toolkit/tooltip.h"
#include "translation/multilingual.h"

namespace {

Fixed4 mousePresses;
Fixed4 keyReleases;

void Count(Fixed4& counter) { tgeneral::Add64(counter, Fixed4::Count(1)); }

using platform::Key;

// The control characters the keys type (Tab, Enter, Esc), as a typed character arrives.
constexpr uint8_t kTypedTab = 9, kTypedReturn = 13, kTypedEscape = 27;

// The keys the pipeline takes as key downs: editing, navigation and the function keys.
bool AcceptedKey(uint16_t code) {
  const Key key = platform::KeyOf(code);
  return key == Key::Backspace || key == Key::Tab || key == Key::Enter || key == Key::Escape ||
         (key >= Key::PageUp && key <= Key::Down) || key == Key::Delete || platform::IsFunctionRowKey(key);
}

bool IsArrow(uint16_t code) { return platform::IsArrowKey(platform::KeyOf(code)); }

bool TakesLetters(const tvirtualcontrol* c) { return c && c->WantsTypedLetters(); }

uint8_t ButtonNumber(platform::MouseButton b) { return static_cast<uint8_t>(b); }

bool InClientArea(const tvirtualform& form, platform::Point p) {
  return platform::Rect{0, 0, form.ClientWidth(), form.ClientHeight()}.Contains(p.x, p.y);
}

}  // namespace

Fixed4 MousePressCount() { return mousePresses; }
Fixed4 KeyReleaseCount() { return keyReleases; }

// ---- Mouse -----------------------------------------------------------------------------

void tvirtualform::OnMouseDown(platform::MouseButton button, platform::Point client, uint8_t shift) {
  FormInput& in = EditInput();
  if (ttooltip* tip = TooltipSlot.Get()) tip->Cancel();  // a press ends the tooltip
  if (closing_ || InputBlocked()) return;
  platform::NoThrow([this] { NoteUserActed(); });
  if (busy_ && !in.held) {
    // The window is still handling an earlier input, often one whose run of a dialog has just
    // ended, with the events that came meanwhile served from inside it: the press is kept
    // for the tick instead of being lost.
    deferredPress_ = {true, button, client, shift, false, {}};
    return;
  }
  if (busy_ || in.held || in.source != FormInput::None) return;
  busy_ = true;
  try {
    UpdateModifiers(shift);
    pressTime_ = TickTime();
    in.source = FormInput::Mouse;
    in.held = true;
    in.phase = FormInput::Press;
    in.buttonOrKey = ButtonNumber(button);
    in.pointer = in.press = client;
    Count(mousePresses);
    ProcessInput(this);
    pressDelivered_ = true;
  } catch (...) {
  }
  busy_ = false;
}

void tvirtualform::OnMouseMove(platform::Point client, uint8_t) {
  FormInput& in = EditInput();
  pointerInside_ = InClientArea(*this, client);
  if (closing_ || busy_ || (in.source != FormInput::None && in.source != FormInput::Mouse) || InputBlocked()) return;
  hoverStale_ = false;
  busy_ = true;
  const bool wasIdle = in.source == FormInput::None;
  try {
    in.source = FormInput::Mouse;
    in.phase = FormInput::Move;
    in.pointer = client;
    ProcessInput(this);
  } catch (...) {
  }
  if (wasIdle) {
    in.source = FormInput::None;
    in.phase = FormInput::Idle;
  }
  busy_ = false;
}

// Off the window nothing is under the pointer: no hover look, tooltip or help line stays.
// A held button keeps the pointer with its control until the release.
void tvirtualform::OnMouseLeave(platform::Point client, uint8_t shift) {
  if (closing_ || Input().held) return;
  hoverStale_ = true;  // kept when the window is busy: the tick finishes it
  // A point inside is a window placed in ours, which the pointer went onto.
  OnMouseMove(InClientArea(*this, client) ? platform::Point{-1, -1} : client, shift);
}

void tvirtualform::RefreshHover() {
  const FormInput& in = Input();
  if (!hoverStale_ || closing_ || busy_ || in.held || in.source != FormInput::None) return;
  hoverStale_ = false;
  if (pointerInside_) OnMouseMove(in.pointer, in.shift);
  else if (HoverControl() || !helpText_.empty()) OnMouseMove({-1, -1}, in.shift);
}

void tvirtualform::OnMouseUp(platform::MouseButton button, platform::Point client, uint8_t) {
  FormInput& in = EditInput();
  if (deferredPress_.pending && !deferredPress_.released && button == deferredPress_.button) {
    deferredPress_.released = true;
    deferredPress_.releasedAt = client;
    return;
  }
  if (closing_ || !in.held || in.source != FormInput::Mouse) return;
  // Only the button that started the press ends it: a second button pressed and released
  // meanwhile was never taken.
  if (ButtonNumber(button) != in.buttonOrKey) return;
  in.pointer = client;
  EndPress();
}

void tvirtualform::EndPress() {
  FormInput& in = EditInput();
  if (closing_) return;
  if (busy_ || in.source != FormInput::Mouse) {
    deferredRelease_ = in.held;
    return;
  }
  DeliverRelease();
  deferredRelease_ = false;
}

void tvirtualform::GiveDeferredPress() {
  const FormInput& in = Input();
  if (!deferredPress_.pending || busy_ || in.held || in.source != FormInput::None) return;
  const KeptPress press = deferredPress_;
  deferredPress_ = {};
  OnMouseDown(press.button, press.at, press.shift);
  if (press.released && !closing_) OnMouseUp(press.button, press.releasedAt, press.shift);
}

// The wheel turns what lies under the pointer, as a user expects: the innermost control there
// that takes the notches, else its parents in turn (a scrolling page takes what its rows leave);
// only what none of them takes goes to the focus control. Whole notches nobody took are
// dropped, so that they cannot turn a list all at once later.
void tvirtualform::OnMouseWheel(int delta, platform::Point client, uint8_t) {
  if (closing_ || InputBlocked()) return;
  FormInput& in = EditInput();
  in.wheelSteps += delta / 120.0;
  const auto pending = [&in] { return std::round(in.wheelSteps) != 0; };
  tvirtualcontrol* focus = FocusControl();
  bool focusOffered = false;
  for (tvirtualcontrol* c = HitTest(client.x, client.y, true, false); c && pending(); c = c->Parent()) {
    if (c->Detached()) break;
    c->MouseWheel();
    focusOffered = focusOffered || c == focus;
  }
  if (pending() && focus && !focusOffered && !focus->Detached()) focus->MouseWheel();
  in.wheelSteps -= std::trunc(in.wheelSteps);
  // What scrolled moved away from under the pointer.
  RefreshHover();
}

// ---- Keys ------------------------------------------------------------------------------

void tvirtualform::UpdateModifiers(uint8_t shift) {
  const bool c = shift & platform::kCtrl, a = shift & platform::kAlt, s = shift & platform::kShift;
  const bool changed = c != ctrl_ || a != alt_ || s != shift_;
  ctrl_ = c;
  alt_ = a;
  shift_ = s;
  // The controls read the state from the input record: a shifted arrow extends a selection.
  EditInput().shift = shift;
  if (changed && FocusControl()) FocusControl()->ModifiersChanged();
}

void tvirtualform::OnKeyDown(uint16_t key, uint8_t shift) {
  if (closing_) return;
  try {
    if (!InputBlocked()) NoteUserActed();
    const bool altBefore = alt_;
    UpdateModifiers(shift);
    if (alt_ && altBefore && !ctrl_) {
      HandleShortcut(ShortcutText(key));
      return;
    }
    if (ctrl_ || alt_) return;
    tvirtualcontrol* focus = FocusControl();
    const uint8_t activation = IsUsableControl(focus) ? focus->Behaviour().activationKey : 0;
    FormInput& in = EditInput();
    if (busy_ || in.source == FormInput::Mouse || InputBlocked()) return;
    bool closedRun = false;
    if (platform::KeyOf(key) == Key::Escape && flags_.escapeCloses) {
      CloseModalAndPump(ModalCancel);
      closedRun = true;
    } else if (platform::KeyOf(key) == Key::Enter && flags_.enterCloses) {
      CloseModalAndPump(ModalOk);
      closedRun = true;
    }
    if (closing_) return;
    if (!closedRun) {
      if (key != activation && !AcceptedKey(key)) return;
      const Key named = platform::KeyOf(key);
      if (flags_.tabStop && (named == Key::Tab || (IsArrow(key) && flags_.arrowsMoveFocus))) {
        if (named == Key::Left || named == Key::Up) FocusByKey(NextFocusable(false));
        else if (named == Key::Right || named == Key::Down) FocusByKey(NextFocusable(true));
        RefreshHover();
        return;
      }
    }
    busy_ = true;
    in.source = FormInput::KeyDown;
    in.held = true;
    in.phase = FormInput::Press;
    in.buttonOrKey = static_cast<uint8_t>(std::min<uint16_t>(key, 255));
    pressTime_ = TickTime();
    ProcessInput(this);
    focus = FocusControl();
    if (IsUsableControl(focus) && focus->Behaviour().activationKey != 0 && focus->Behaviour().activationKey == key) {
      pendingActivationKey_ = static_cast<uint8_t>(key);
      focus->Invalidate();
    }
    pressDelivered_ = true;
    if (pendingActivationKey_ == 0) {
      busy_ = false;
      EndKeyPress();
      RefreshHover();  // Page Down scrolls under a pointer that stays
    }
  } catch (...) {
    busy_ = false;
  }
}

void tvirtualform::EndKeyPress() { DeliverRelease(); }

void tvirtualform::DeliverRelease() {
  FormInput& in = EditInput();
  busy_ = true;
  try {
    in.held = false;
    in.phase = FormInput::Release;
    ProcessInput(this);
  } catch (...) {
  }
  in.source = FormInput::None;
  in.phase = FormInput::Idle;
  pressDelivered_ = false;
  busy_ = false;
}

void tvirtualform::OnKeyPress(char ch) {
  const uint8_t c = static_cast<uint8_t>(ch);
  if (closing_ || (pendingActivationKey_ != 0 && c == pendingActivationKey_)) return;
  try {
    if (ctrl_ && !alt_) {
      HandleShortcut(ShortcutText(c));
      return;
    }
    FormInput& in = EditInput();
    if (ctrl_ || alt_ || busy_ || in.source != FormInput::None || InputBlocked()) return;
    if (c <= 8 || c == kTypedReturn || c == kTypedEscape) return;
    // Arrows arrive as key downs only; a typed "%" or "(" is a character, not an arrow.
    if (flags_.tabStop && c == kTypedTab) {
      FocusByKey(NextFocusable(!shift_));
      RefreshHover();
      return;
    }
    tvirtualcontrol* focus = FocusControl();
    if (IsUsableControl(focus) && focus->Behaviour().activationKey == c) return;
    const char upper = platform::AsciiUpper(static_cast<char>(c));
    if (flags_.hotLetters && !TakesLetters(focus) &&
        ((upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9'))) {
      if (HandleShortcut(std::string(1, static_cast<char>(c)))) return;
    }
    busy_ = true;
    in.source = FormInput::KeyPress;
    in.held = true;
    in.phase = FormInput::Press;
    in.buttonOrKey = c;
    ProcessInput(this);
    pressDelivered_ = false;
    busy_ = false;
    EndKeyPress();
  } catch (...) {
    busy_ = false;
  }
}

void tvirtualform::OnKeyUp(uint16_t key, uint8_t shift) {
  if (closing_) return;
  try {
    Count(keyReleases);
    UpdateModifiers(shift);
    if (busy_ && pendingActivationKey_ != 0 && pendingActivationKey_ == key) {
      tvirtualcontrol* focus = FocusControl();
      if (IsUsableControl(focus) && focus->Behaviour().activationKey == key) {
        EditInput().held = false;
        focus->Invalidate();
        focus->Click();
      }
      busy_ = false;
      pendingActivationKey_ = 0;
      if (!closing_) EndKeyPress();
    }
  } catch (...) {
    busy_ = false;
  }
}

std::string tvirtualform::ShortcutText(int key) const {
  const bool letterOrDigit = (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z');
  if (ctrl_ && !alt_ && key >= 1 && key <= 26) return "CTRL+" + std::string(1, static_cast<char>(key + 64));
  if (alt_ && !ctrl_ && letterOrDigit) return "ALT+" + std::string(1, static_cast<char>(key));
  if (!ctrl_ && !alt_ && letterOrDigit) return std::string(1, static_cast<char>(key));
  return {};
}

bool tvirtualform::HandleShortcut(const std::string& text) {
  if (closing_ || text.empty()) return false;
  const std::string upper = platform::AsciiUpperCase(text);
  const bool ctrlShortcut = upper.rfind("CTRL+", 0) == 0;
  const bool altShortcut = upper.rfind("ALT+", 0) == 0;
  char letter = 0;
  if (!ctrlShortcut && !altShortcut && flags_.hotLetters) letter = upper[0];
  if (!ctrlShortcut && !altShortcut && !letter) return false;
  if (ctrlShortcut || altShortcut) {
    tvirtualcontrol* focus = FocusControl();
    if (IsUsableControl(focus) && focus->HandleShortcut(text)) return true;
  }
  const auto pressFirst = [this](const auto& answers) {
    for (tvirtualcontrol* c : AllControls(true, true)) {
      if (IsUsableControl(c) && answers(c)) {
        c->Click();
        return true;
      }
    }
    return false;
  };
  const auto hot = [](char key) { return [key](const tvirtualcontrol* c) { return c->HotLetter() == key; }; };
  if (letter) return pressFirst(hot(letter));
  if (pressFirst([&upper](const tvirtualcontrol* c) {
        return !c->Behaviour().shortcutText.empty() && platform::AsciiUpperCase(c->Behaviour().shortcutText) == upper;
      }))
    return true;
  // Alt with a hot letter presses its control too, as on every desktop, also while a text
  // control has the focus and also in a window whose bare letters do nothing (the main
  // window's pages); an "ALT+" shortcut of the window keeps its key (found above).
  return altShortcut && upper.size() == 5 && pressFirst(hot(upper[4]));
}

// ---- ProcessInput ----------------------------------------------------------------------

void tvirtualform::ProcessInput(void* sender) {
  if (closing_) return;
  try {
    helpText_.clear();
    uint8_t cursor = cursorKind_;
    FormInput& in = EditInput();
    const bool mouse = in.source == FormInput::Mouse;
    tvirtualcontrol* target = nullptr;
    if (!(resizing_ && !FocusControl())) {
      tvirtualcontrol* focus = FocusControl();
      if (!mouse) {
        if (focus) focus->HandleInput(this);
        if (!closing_) PageKeyAround(focus);
      } else if (focus && pressDelivered_) {
        target = focus;
        if (!target->Detached()) target->HandleInput(this);
      } else {
        target = HitTest(in.pointer.x, in.pointer.y, true, in.held || pressDelivered_);
        if (target) {
          if (in.phase == FormInput::Press) SetFocusControl(target);
          if (!target->Detached()) target->HandleInput(this);
        } else if (in.held) {
          SetFocusControl(nullptr);
        }
      }
      if (closing_) return;
      if (mouse) {
        if (target) cursor = target->GetCursorKind();
        else cursor = root_ && root_->IsShowing() ? root_->GetCursorKind() : 0;
      }
      TrackHover(mouse ? target : nullptr);
    }
    if (sender == this) FrameInput(cursor);
    if (!(in.held && in.buttonOrKey == 0 && mouse)) {
      if (resizing_) StartResize(false);
      if (moving_) StartMove(false);
    }
    if (resizing_ && in.held && mouse && in.buttonOrKey == 0 && !FocusControl()) DoResize(resizeCorner_);
    if (resizing_) cursor = 4;
    if (cursor != cursorKind_) SetCursorKind(cursor);
    if (mouse && !in.held) {
      tvirtualcontrol* under = HitTest(in.pointer.x, in.pointer.y, false, false);
      SetHintControl(under);
      tvirtualcontrol *outer = nullptr, *inner = nullptr;
      if (helpText_.empty() && under && HelpTarget(under, true, outer, inner))
        helpText_ = outer->Behaviour().helpLine2 + "\r\n" + inner->Behaviour().helpLine1;
    }
    platform::NoThrow([&] { ToolkitHooksSlots().SetHelpBarText(helpText_); });
  } catch (...) {
  }
}

// A Page Up or Page Down the focus control does not act on scrolls the page around it, else the
// page under the pointer, else the first page of the window that shows and can scroll (a tab
// just clicked keeps the focus outside the page it shows).
void tvirtualform::PageKeyAround(tvirtualcontrol* focus) {
  const FormInput& in = Input();
  const Key key = platform::KeyOf(in.buttonOrKey);
  if (in.source != FormInput::KeyDown || in.phase != FormInput::Press || (key != Key::PageUp && key != Key::PageDown))
    return;
  if (focus && focus->TakesPageKeys()) return;
  const auto scrollsFrom = [key](tvirtualcontrol* c) {
    for (; c && !c->Detached(); c = c->Parent())
      if (c->ScrollByPageKey(key)) return true;
    return false;
  };
  if (focus && scrollsFrom(focus->Parent())) return;
  if (scrollsFrom(HitTest(in.pointer.x, in.pointer.y, true, false))) return;
  for (tvirtualcontrol* c : AllControls(true, true))
    if (c->IsShowing() && c->ScrollByPageKey(key)) return;
}

void tvirtualform::TrackHover(tvirtualcontrol* target) {
  if (target && target->Detached()) target = nullptr;
  if (target && target->Parent() && target->Behaviour().inheritState && target->Parent()->Behaviour().inheritState)
    target = target->Parent();
  if (target && !target->CanHover()) target = nullptr;
  tvirtualcontrol* old = HoverControl();
  if (target == old) return;
  SetHoverControl(nullptr);
  RepaintWithInherit(old);
  SetHoverControl(target);
  if (target && !target->Detached() && (target->InteractionFlags() & tvirtualcontrol::kHoverBit))
    target->Invalidate();
}

bool tvirtualform::OnFrameRing() const {
  if (!root_) return false;
  const platform::Point p = Input().pointer;
  const int b = root_->BorderWidth();
  const platform::Rect whole{0, 0, ClientWidth(), ClientHeight()};
  const platform::Rect inner{b, b, whole.right - b, whole.bottom - b};
  return whole.Contains(p.x, p.y) && !inner.Contains(p.x, p.y);
}

void tvirtualform::FrameInput(uint8_t& cursor) {
  const FormInput& in = Input();
  if (!root_ || root_->Detached() || root_->BorderWidth() <= 0 || in.source != FormInput::Mouse ||
      DisplayState() != 0 || !flags_.resizable || !OnFrameRing())
    return;
  if (in.held && in.phase == FormInput::Press && !(pressDelivered_ && FocusControl())) {
    if (in.buttonOrKey == 0) StartResize(true);
    else if (in.buttonOrKey == 2) CenterOnScreen();
  }
  helpText_ = Translate("Hold down left mouse button and drag to resize Window, or right click, to center Window");
  cursor = 4;
}

tvirtualcontrol* tvirtualform::HitTest(int x, int y, bool enabledOnly, bool focusableOnly) const {
  if (!root_) return nullptr;
  const std::function<tvirtualcontrol*(tvirtualcontrol*)> answer = [&](tvirtualcontrol* c) -> tvirtualcontrol* {
    if (!c || c->Detached() || !c->Visible() || (enabledOnly && !c->IsEnabled())) return nullptr;
    const platform::Rect v = c->VisibleRect();
    if (v.Empty() || !v.Contains(x, y)) return nullptr;
    const tvirtualcontrollist& list = c->Children();
    for (int i = list.Count() - 1; i >= 0; --i) {
      tvirtualcontrol* child = list.Item(i);
      if (child == c) continue;
      if (tvirtualcontrol* hit = answer(child); hit && hit->IsShowing()) return hit;
    }
    if ((!focusableOnly || (c->InteractionFlags() & tvirtualcontrol::kFocusBit)) && c->IsShowing()) return c;
    return nullptr;
  };
  const tvirtualcontrollist& list = root_->Children();
  for (int i = list.Count() - 1; i >= 0; --i) {
    if (tvirtualcontrol* hit = answer(list.Item(i))) return hit;
  }
  return nullptr;
}

std::vector<tvirtualcontrol*> tvirtualform::AllControls(bool visibleOnly, bool enabledOnly) const {
  std::vector<tvirtualcontrol*> out;
  const std::function<void(tvirtualcontrol*)> walk = [&](tvirtualcontrol* c) {
    if (!c || c->Detached() || (visibleOnly && !c->Visible()) || (enabledOnly && !c->Enabled())) return;
    out.push_back(c);
    const tvirtualcontrollist& list = c->Children();
    for (int i = 0; i < list.Count(); ++i) {
      if (list.Item(i) != c) walk(list.Item(i));
    }
  };
  walk(root_);
  return out;
}

namespace {

// A control and its shown, enabled descendants in the order a reader meets them: a page's rows
// from its top, then what flows from its left (and what it places itself), then what flows
// from its right, left to right. The right flow is placed from the right edge inward, its
// first control rightmost, unless the page places it last first.
void CollectInReadingOrder(tvirtualcontrol* c, std::vector<tvirtualcontrol*>& out) {
  if (!c || c->Detached() || !c->Visible() || !c->Enabled()) return;
  out.push_back(c);
  std::vector<tvirtualcontrol*> rows, left, right;
  const tvirtualcontrollist& list = c->Children();
  for (int i = 0; i < list.Count(); ++i) {
    tvirtualcontrol* child = list.Item(i);
    if (!child || child == c) continue;
    switch (child->Placement().alignment) {
      case ControlAlignment::Row: rows.push_back(child); break;
      case ControlAlignment::Right: right.push_back(child); break;
      default: left.push_back(child); break;
    }
  }
  if (!c->Placement().reverseRightFlow) std::reverse(right.begin(), right.end());
  for (const auto* group : {&rows, &left, &right})
    for (tvirtualcontrol* child : *group) CollectInReadingOrder(child, out);
}

}  // namespace

tvirtualcontrol* tvirtualform::NextFocusable(bool forward) const {
  std::vector<tvirtualcontrol*> all;
  CollectInReadingOrder(root_, all);
  const auto candidate = [](const tvirtualcontrol* c) {
    return c->Behaviour().tabStop && (c->InteractionFlags() & tvirtualcontrol::kFocusBit) && c->CanFocus();
  };
  const int n = static_cast<int>(all.size());
  const auto it = std::find(all.begin(), all.end(), FocusControl());
  const int at = it == all.end() ? -1 : static_cast<int>(it - all.begin());
  if (forward) {
    for (int i = at + 1; i < n; ++i)
      if (candidate(all[i])) return all[i];
    for (int i = 0; i <= at && i < n; ++i)
      if (candidate(all[i])) return all[i];
  } else {
    const int from = at < 0 ? n : at;
    for (int i = from - 1; i >= 0; --i)
      if (candidate(all[i])) return all[i];
    for (int i = n - 1; i >= from && i >= 0; --i)
      if (candidate(all[i])) return all[i];
  }
  return nullptr;
}

void tvirtualform::FocusByKey(tvirtualcontrol* control) {
  SetFocusControl(control);
  tvirtualcontrol* focus = FocusControl();
  if (!focus) return;
  // The innermost page first; each scroll moves the control's rectangle for the next one.
  for (tvirtualcontrol* p = focus->Parent(); p && !p->Detached() && !closing_; p = p->Parent())
    p->BringIntoView(focus->FormRect());
}

void tvirtualform::ValidateFocus() {
  tvirtualcontrol* focus = FocusControl();
  if (focus && (!focus->CanFocus() || !focus->IsShowing())) SetFocusControl(nullptr);
}

void tvirtualform::ForEachInGroup(int32_t group, tvirtualcontrol* control, const GroupCallback& callback,
                                  void* data) const {
  if (group == 0 || !callback) return;
  for (tvirtualcontrol* c : AllControls(false, false)) {
    if (c != control && c->Behaviour().groupNumber == group) callback(data, control, c, group);
  }
}

bool tvirtualform::IsUsableControl(const tvirtualcontrol* c) const {
  return c && !closing_ && !c->Detached() && c->Visible() && c->IsEnabled();
}

bool tvirtualform::HelpTarget(tvirtualcontrol* control, bool needLine2, tvirtualcontrol*& outer,
                              tvirtualcontrol*& inner) const {
  outer = inner = nullptr;
  tvirtualcontrol* c = control ? control : HitTest(Input().pointer.x, Input().pointer.y, false, false);
  for (int steps = 0; c && c->Visible() && steps < 20; ++steps) {
    outer = c;
    if (!inner) inner = c;
    if (!c->Behaviour().inheritState) break;
    tvirtualcontrol* p = c->Parent();
    if (!p || !p->Visible() || !p->Behaviour().inheritState) break;
    if (needLine2 && p->Behaviour().helpLine2.empty()) break;
    c = p;
  }
  return outer != nullptr && (!needLine2 || !outer->Behaviour().helpLine2.empty());
}

// ---- Window resize and move ------------------------------------------------------------

void tvirtualform::StartResize(bool on) {
  if (!flags_.resizable || on == resizing_) return;
  resizing_ = on;
  if (on) {
    const platform::Point p = Input().pointer;
    const bool rightHalf = p.x >= ClientWidth() / 2, lowerHalf = p.y >= ClientHeight() / 2;
    resizeCorner_ = static_cast<uint8_t>((rightHalf ? 2 : 0) + (lowerHalf ? 1 : 0));
    startBounds_ = bounds_;
    platform::Display* d = platform::CurrentDisplay();
    resizeStartPointer_ = d ? d->PointerPosition() : platform::Point{bounds_.left + p.x, bounds_.top + p.y};
  }
  if (root_) PaintControl(root_, true);
}

void tvirtualform::DoResize(uint8_t corner) {
  platform::Display* d = platform::CurrentDisplay();
  const platform::Point now = d ? d->PointerPosition() : resizeStartPointer_;
  const int dx = now.x - resizeStartPointer_.x, dy = now.y - resizeStartPointer_.y;
  int c = Appearance().balancedResize ? 2 : 1;
  if (corner == 4) {
    corner = 2;
    c = 1;
  } else if (corner == 5) {
    corner = resizeCorner_ == 5 ? 0 : resizeCorner_;
  }
  const int l = startBounds_.left, t = startBounds_.top, w = startBounds_.Width(), h = startBounds_.Height();
  const bool balanced = c > 1;
  switch (corner) {
    case 0: SetBounds(l + dx, t + dy, w - c * dx, h - c * dy); break;
    case 1: SetBounds(l + dx, balanced ? t - dy : t, w - c * dx, h + c * dy); break;
    case 2: SetBounds(balanced ? l - dx : l, t + dy, w + c * dx, h - c * dy); break;
    default: SetBounds(balanced ? l - dx : l, balanced ? t - dy : t, w + c * dx, h + c * dy); break;
  }
}

void tvirtualform::StartMove(bool on) {
  if (DisplayState() != 0 || on == moving_) return;
  moving_ = on;
  if (on) {
    startBounds_ = bounds_;
    platform::Display* d = platform::CurrentDisplay();
    const platform::Point p = Input().press;
    resizeStartPointer_ = d ? d->PointerPosition() : platform::Point{bounds_.left + p.x, bounds_.top + p.y};
  }
  if (root_) PaintControl(root_, true);
}

void tvirtualform::DragMove() {
  const FormInput& in = Input();
  if (closing_ || !in.held) return;
  if (!moving_) {
    if (std::abs(in.pointer.x - in.press.x) <= 5 && std::abs(in.pointer.y - in.press.y) <= 5) return;
    StartMove(true);
    // The move counts from the press, so the window does not jump by the threshold.
    resizeStartPointer_.x -= in.pointer.x - in.press.x;
    resizeStartPointer_.y -= in.pointer.y - in.press.y;
  }
  if (!moving_) return;
  platform::Display* d = platform::CurrentDisplay();
  const platform::Point now = d ? d->PointerPosition() : resizeStartPointer_;
  SetBounds(startBounds_.left + now.x - resizeStartPointer_.x, startBounds_.top + now.y - resizeStartPointer_.y,
            startBounds_.Width(), startBounds_.Height());
  if (root_) PaintControl(root_, true);
}

void tvirtualform::SetCursorKind(uint8_t kind) {
  cursorKind_ = kind;
  if (!window_) return;
  const SchemeCursor& slot = SchemeCursorOf(kind < kCursorKinds ? kind : 0);
  std::shared_ptr<const platform::Cursor> cursor = slot.cursor;
  if (!cursor) {
    if (platform::Display* d = platform::CurrentDisplay()) cursor = d->CreateSystemCursor(slot.fallback);
  }
  window_->SetCursor(std::move(cursor));
}
