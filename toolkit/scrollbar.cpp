// The scroll bar: its range, geometry, zones, input and painting.
#include "toolkit/scrollbar.h"

#include <algorithm>
#include <cmath>

#include "foundation/general.h"
#include "foundation/storage.h"
#include "imaging/ccs.h"
#include "platform/keys.h"
#include "toolkit/glyphpaint.h"

namespace {

// The picture texts are loaded by LoadPictures: the back picture from the first (vertical) or
// third (horizontal) constant, the forward picture from the second or fourth.
constexpr char kUpArrow[] = "T1900400))))0000~G07ynV#";
constexpr char kDownArrow[] = "T1900400))))0000~(ZFu02#";
constexpr char kLeftArrow[] = "T1600700))))0000~GOSUSOG#";
constexpr char kRightArrow[] = "T1600700))))0000~26EUE62#";
// A track shorter than this has no room for a thumb worth dragging.
constexpr int32_t kShortestTrack = 25;
// UpdateGeometry never makes a thumb shorter than this, so even on a huge range the thumb stays
// this many pixels long and the pixel-to-unit ratio is worked out over the track minus it.
constexpr int32_t kShortestThumb = 24;

// Saturates at the int32 limits instead of wrapping. The steppers add in 64 bits and pass the
// result through here, so position INT32_MAX plus a step of 10 gives INT32_MAX rather than a
// negative number, which SetParams then clamps into min..max.
int32_t Clamp64(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// UpdateGeometry runs only after the pictures are loaded and the bounds are set, because the arrow
// size comes from the pictures and the track length from the client size.
tvirtualscrollbar::tvirtualscrollbar() {
  SetParams(0, 0, 100, false);
  LoadPictures();
  SetBoundsNoRepaint(0, 0, 100, 16);
  UpdateGeometry();
  Look().stateBackground = false;
  Look().doubleBuffered = true;
  // Kind 1 is the link cursor of the scheme's cursor kinds, matching what SetParams picks for a
  // non-empty range such as the default 0..100.
  SetCursorKind(1);
  // The thumb takes the same colour under the pointer as with the focus: the ring tells the
  // focus apart.
  Look().focusMark = true;
}

void tvirtualscrollbar::LoadPictures() {
  // SetVertical reloads the pictures, so they always match the orientation.
  back_.LoadFromText(vertical_ ? kUpArrow : kLeftArrow);
  forward_.LoadFromText(vertical_ ? kDownArrow : kRightArrow);
}

// Max is raised to min before the position is clamped, so SetParams(50, 10, 20, ...) gives min 50,
// max 50, position 50. An unchanged triple returns false before anything is recomputed, repainted
// or reported.
bool tvirtualscrollbar::SetParams(int32_t minimum, int32_t position, int32_t maximum, bool notify) {
  maximum = std::max(maximum, minimum);
  position = std::clamp(position, minimum, maximum);
  if (minimum == min_ && position == position_ && maximum == max_) return false;
  min_ = minimum;
  position_ = position;
  max_ = maximum;
  // Computed in 64 bits: min INT32_MIN with max INT32_MAX would overflow int32, so the range
  // saturates at INT32_MAX.
  range_ = Clamp64(int64_t(max_) - min_);
  SetCursorKind(range_ > 0 ? 1 : 0);  // the hand only where there is something to scroll
  // The thumb length depends on range_, so geometry is recomputed before any repaint.
  UpdateGeometry();
  // Without notify the caller repaints; SetScrollRange does that but fires no change event.
  if (notify) {
    Invalidate();
    Changed();
  }
  return true;
}

// Each setter goes through SetParams with notify, so a new min above max also raises max, and a
// real change repaints and fires OnChange.
void tvirtualscrollbar::SetMin(int32_t value) {
  if (value != min_) SetParams(value, position_, max_, true);
}

void tvirtualscrollbar::SetPosition(int32_t value) {
  if (value != position_) SetParams(min_, value, max_, true);
}

void tvirtualscrollbar::SetMax(int32_t value) {
  if (value != max_) SetParams(min_, position_, value, true);
}

void tvirtualscrollbar::SetLineSize(int32_t n) {
  // Floored at 1 because UpdateGeometry divides the range by it.
  lineSize_ = std::max(n, 1);
  UpdateGeometry();
}

// Steps are floored at 1 so that an arrow press or key always moves a non-empty bar.
void tvirtualscrollbar::SetSmallStep(int32_t n) { smallStep_ = std::max(n, 1); }
void tvirtualscrollbar::SetPageStep(int32_t n) { pageStep_ = std::max(n, 1); }

void tvirtualscrollbar::SetVertical(bool vertical) {
  if (vertical == vertical_) return;
  vertical_ = vertical;
  LoadPictures();
  UpdateGeometry();
  Invalidate();
}

void tvirtualscrollbar::SetScrollRange(int32_t minimum, int32_t maximum, int32_t position) {
  if (SetParams(minimum, position, maximum, false)) Invalidate();
}

void tvirtualscrollbar::SetScrollSteps(int32_t small, int32_t large, int32_t wheel) {
  SetSmallStep(small);
  SetPageStep(large);
  // A wheel step of 0 makes MouseWheel use the small step.
  wheelStep_ = std::max(wheel, 0);
}

void tvirtualscrollbar::ScrollByKey(platform::Key key) {
  // The key's code is mapped to a zone; keys with no zone do nothing, and a move goes through
  // SetPosition, so it fires the change event.
  if (IsEnabled()) ActOn(ZoneOfKey(static_cast<uint8_t>(platform::CodeOf(key))));
}

// Example: vertical, client height 200, pictures 9 high: arrowSize_ = min(19, 100) = 19, track_ =
// 200 - 38 = 162. With range 100 and line size 1, thumb_ = max(162 - 100, 24) = 62 and
// unitsPerPixel_ = 100 / 100 = 1.0; with range 1000, thumb_ = 24 and unitsPerPixel_ = 1000 / 138,
// about 7.25.
void tvirtualscrollbar::UpdateGeometry() {
  const int32_t length = vertical_ ? ClientHeight() : ClientWidth();
  const int32_t extent = vertical_ ? std::max(back_.Height(), forward_.Height())
                                   : std::max(back_.Width(), forward_.Width());
  // Each arrow takes at most half the length, so on a short bar the arrows split it and the track
  // is 0.
  arrowSize_ = std::min(extent + 10, length / 2);
  track_ = std::max(length - 2 * arrowSize_, 0);
  // With no track, ZoneAt maps a point before the track to a step back and every other point to a
  // step forward.
  if (track_ < kShortestTrack) track_ = 0;
  thumb_ = 0;
  unitsPerPixel_ = 0;
  if (track_ > 0 && range_ > 0) {
    thumb_ = std::max(track_ - range_ / lineSize_, kShortestThumb);
    // When the range is below the line size, range_ / lineSize_ is 0 and the thumb fills the
    // track; the floor of 1 keeps the divisor non-zero.
    unitsPerPixel_ = double(range_) / std::max(track_ - thumb_, 1);
  }
}

void tvirtualscrollbar::ThumbSpan(int32_t& start, int32_t& end) const {
  start = end = 0;
  if (thumb_ == 0 || unitsPerPixel_ == 0) return;
  // Offsets count from the track's start. With position 50, min 0 and 1.0 units per pixel, start
  // is 50 and end 112 for a 62-pixel thumb; at max the end lands on the track's end.
  start = static_cast<int32_t>(std::lround((double(position_) - min_) / unitsPerPixel_));
  end = start + thumb_;
}

// along is relative to the track's start (Along subtracts the arrow size), so negative means the
// back arrow and track_ or more means the forward arrow.
tvirtualscrollbar::Zone tvirtualscrollbar::ZoneAt(int32_t along) const {
  if (along < 0) return SmallBack;
  if (along >= track_) return SmallForward;
  if (thumb_ == 0) return NoZone;
  int32_t start = 0, end = 0;
  ThumbSpan(start, end);
  // Points from start to end inclusive count as the thumb and give NoZone.
  if (along < start) return PageBack;
  if (along > end) return PageForward;
  return NoZone;
}

tvirtualscrollbar::Zone tvirtualscrollbar::ZoneOfKey(uint8_t key) {
  switch (platform::KeyOf(key)) {
    case platform::Key::PageUp: return PageBack;
    case platform::Key::PageDown: return PageForward;
    case platform::Key::End: return ToMax;
    case platform::Key::Home: return ToMin;
    case platform::Key::Right:
    case platform::Key::Down: return SmallForward;
    case platform::Key::Left:
    case platform::Key::Up: return SmallBack;
    default: return NoZone;
  }
}

// Steps are summed in 64 bits and saturated; SetPosition then clamps into min..max and fires the
// change event only if the position moved.
void tvirtualscrollbar::ActOn(Zone zone) {
  switch (zone) {
    case SmallBack: SetPosition(Clamp64(int64_t(position_) - smallStep_)); break;
    case PageBack: SetPosition(Clamp64(int64_t(position_) - pageStep_)); break;
    case ToMin: SetPosition(min_); break;
    case SmallForward: SetPosition(Clamp64(int64_t(position_) + smallStep_)); break;
    case PageForward: SetPosition(Clamp64(int64_t(position_) + pageStep_)); break;
    case ToMax: SetPosition(max_); break;
    case NoZone: break;
  }
}

void tvirtualscrollbar::HandleInput(tformlink* form) {
  if (!form) return;
  const FormInput& in = form->Input();
  // Keys are ignored during a thumb drag. A key acts only on a held press while focused; its
  // release clears the zone.
  if ((in.source == FormInput::KeyDown || in.source == FormInput::KeyPress) && !dragging_) {
    if (in.phase == FormInput::Press && in.held && IsFocused()) {
      pressedZone_ = ZoneOfKey(in.buttonOrKey);
      if (IsEnabled()) ActOn(pressedZone_);
    } else if (in.phase == FormInput::Release) {
      pressedZone_ = NoZone;
    }
  } else if (in.source == FormInput::Mouse) {
    const bool left = in.buttonOrKey == 0;
    if (in.phase == FormInput::Press && left) {
      pressDelivered_ = true;
      int32_t start = 0, end = 0;
      ThumbSpan(start, end);
      const int32_t p = Along(PointerClient());
      // The thumb hit test treats end as exclusive; a press outside the thumb acts on its zone at
      // once, and HeldRepeat repeats it while the button stays down.
      dragging_ = thumb_ > 0 && start <= p && p < end;
      if (dragging_) {
        // The drag works from the position at the press.
        dragOrigin_ = position_;
      } else {
        pressedZone_ = ZoneAt(p);
        if (IsEnabled()) ActOn(pressedZone_);
      }
    } else if (dragging_ && in.held && left && in.phase == FormInput::Move) {
      const int32_t moved = Along(PointerClient()) - Along(PressClient());
      // Measured from the press point, not the previous move, so rounding never accumulates: 10
      // pixels at 7.25 units per pixel from origin 300 gives round(372.5) = 373.
      const double target = std::round(moved * unitsPerPixel_ + dragOrigin_);
      SetPosition(static_cast<int32_t>(std::clamp<double>(target, min_, max_)));
    }
    // Any mouse button's release ends a drag and clears the pressed zone; the repaint clears the
    // pressed and dragging colours.
    if (in.phase == FormInput::Release) {
      dragging_ = false;
      pressDelivered_ = false;
      pressedZone_ = NoZone;
      Invalidate();
    }
  }
  // The base class sees every input after the bar's own handling.
  tvirtualcontrol::HandleInput(form);
}

void tvirtualscrollbar::HeldRepeat() {
  tvirtualcontrol::HeldRepeat();
  const tformlink* form = Form();
  // pressDelivered_ is set only by a left mouse press, so only mouse presses on an arrow or the
  // track repeat here; a thumb drag never does.
  if (!form || !pressDelivered_ || dragging_ || !IsEnabled()) return;
  const FormInput& in = form->Input();
  if (in.source == FormInput::Mouse && in.held && in.buttonOrKey == 0) ActOn(pressedZone_);
}

void tvirtualscrollbar::MouseWheel() {
  tvirtualcontrol::MouseWheel();
  tformlink* form = Form();
  if (!form) return;
  // A positive notch count moves toward min: 3 notches with no wheel step and a small step of 1
  // move the position back by 3.
  const int32_t notches = form->TakeWheelNotches();
  if (notches == 0) return;
  const int32_t step = wheelStep_ > 0 ? wheelStep_ : smallStep_;
  SetPosition(Clamp64(int64_t(position_) - int64_t(notches) * step));
}

void tvirtualscrollbar::StorageEvent(uint8_t code) {
  tvirtualstorage* store = StorageSlot.Get();
  // A negative settings index means the bar keeps no setting.
  if (!store || SettingsIndex() < 0) return;
  if (code == StorageEventSave) {
    store->SetInteger(SettingsIndex(), position_);
  } else if (code == StorageEventLoad) {
    const int32_t stored = store->GetInteger(SettingsIndex());
    // A loaded value goes through SetPosition, so it is clamped into the current range and fires
    // the change event.
    if (stored != position_) SetPosition(stored);
  }
}

bool tvirtualscrollbar::CanRealign() const {
  // Realigning waits until both pictures are loaded, since the arrow size comes from them.
  return tvirtualcontrol::CanRealign() && !back_.Empty() && !forward_.Empty();
}

void tvirtualscrollbar::Realign() {
  tvirtualcontrol::Realign();
  // The base realign may change the client size, so the geometry follows it.
  UpdateGeometry();
}

void tvirtualscrollbar::PaintContent(platform::Canvas& canvas) {
  const platform::Rect client = GetClientRect();
  canvas.FillRect(client);
  const ColorSet& colours = Colors();
  const tformlink* form = Form();
  const bool mousePress = form && form->Input().source == FormInput::Mouse && IsPressed();
  // Only a mouse press lights an arrow: zones 1 to 3 light the back arrow, 4 to 6 the forward one.
  const bool backPressed = mousePress && pressedZone_ >= SmallBack && pressedZone_ <= ToMin;
  const bool forwardPressed = mousePress && pressedZone_ >= SmallForward && pressedZone_ <= ToMax;
  const GlyphFilterKind filter = GlyphFilter();
  const int32_t across = vertical_ ? client.Width() : client.Height();
  auto drawArrow = [&](tvirtualbitmap& picture, int32_t squareStart, bool pressed) {
    if (picture.Empty()) return;
    const int32_t pw = picture.Width(), ph = picture.Height();
    const int32_t alongSize = vertical_ ? ph : pw;
    const int32_t acrossSize = vertical_ ? pw : ph;
    // The picture is centred in its arrow square along the bar and in the bar's breadth across it.
    const int32_t a = squareStart + (arrowSize_ - alongSize) / 2;
    const int32_t c = (across - acrossSize) / 2;
    platform::Colour colour = pressed ? colours.highlight : OffersInput() ? colours.font : colours.fontDisable;
    GlyphFilterKind f = filter;
    // The grey filter draws with the canvas's font colour; the lighten filter is kept only for a
    // pressed arrow.
    if (f == GlyphFilterKind::Grey) colour = canvas.font.colour;
    if (f == GlyphFilterKind::Lighten && !pressed) f = GlyphFilterKind::None;
    DrawGlyphPicture(canvas, picture, vertical_ ? c : a, vertical_ ? a : c, colour, f);
  };
  const int32_t length = vertical_ ? client.Height() : client.Width();
  drawArrow(back_, 0, backPressed);
  drawArrow(forward_, length - arrowSize_, forwardPressed);
  auto alongRect = [&](int32_t from, int32_t to, int32_t grow) -> platform::Rect {
    // from..to inclusive along the bar, the whole bar (grown by grow on both sides) across it.
    if (vertical_) return {-grow, from, client.Width() + grow, to + 1};
    return {from, -grow, to + 1, client.Height() + grow};
  };
  if (track_ > 0 && OffersInput()) {
    // The outline is drawn with no fill over the already filled client, and only when there is
    // something to scroll.
    tccs::DrawBox(&canvas, alongRect(arrowSize_, arrowSize_ + track_ - 1, 1), IsRounded(), platform::kNoColour,
                  canvas.pen.colour);
  }
  if (thumb_ > 0) {
    int32_t start = 0, end = 0;
    ThumbSpan(start, end);
    platform::Colour fill;
    // The thumb's colour goes by priority: a held drag, then focus or hover, then the shifted
    // background while enabled or without disabled colours, then the disabled colour.
    if (dragging_ && form && form->Input().held) fill = colours.highlight;
    else if (IsFocused() || IsHovered()) fill = colours.hover;
    else if (IsEnabled() || !Look().disabledColours) fill = tgeneral::ShiftColour(colours.background, -30);
    else fill = colours.disable;
    // ThumbSpan counts from the track, so the arrow size is added; end - 1 because alongRect is
    // inclusive.
    tccs::DrawBox(&canvas, alongRect(arrowSize_ + start, arrowSize_ + end - 1, 0), IsRounded(), fill,
                  canvas.pen.colour);
  }
}
