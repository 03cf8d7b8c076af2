// The program's tooltip window.
#include "toolkit/tooltip.h"

#include <algorithm>

#include "foundation/mt.h"
#include "platform/canvas.h"
#include "platform/strings.h"
#include "toolkit/textpaint.h"

namespace {

constexpr int32_t kStepMs = 50;
constexpr int32_t kPadX = 3;
constexpr int32_t kPadY = 2;

}  // namespace

// Stops the step timer before the tooltip goes, because the timer's callback captures this and
// calls Step on it.
ttooltip::~ttooltip() { Arm(false); }

void ttooltip::SetHint(platform::Window* owner, const std::string& text, int32_t pauseMs) {
  // With the same text and owner and no area hint, the hint is unchanged: the running pause or the
  // shown tip goes on, so repeated calls while the pointer moves inside one window do not restart
  // it.
  if (text == text_ && owner == owner_ && area_.Empty()) return;
  Hide();
  owner_ = owner;
  area_ = {};
  text_ = text;
  // Only a non-empty text with an owner waits to show; an empty text or a null owner just leaves
  // the tooltip hidden.
  pending_ = !text.empty() && owner;
  if (!pending_) return Arm(false);
  // A negative pause counts as zero. For example, -100 ms gives showAt_ equal to now, so the next
  // step shows the tip.
  showAt_ = TickTime() + Fixed4::Ms(std::max(pauseMs, 0));
  Arm(true);
}

void ttooltip::SetAreaHint(const platform::Rect& area, const std::string& text, int32_t pauseMs) {
  // An area hint counts as unchanged only when there is no owner, the text is the same and the
  // area is the same.
  if (text == text_ && !owner_ && area == area_) return;
  Hide();
  owner_ = nullptr;
  // An empty text also empties the area, so pending_ below is false and nothing waits.
  area_ = text.empty() ? platform::Rect{} : area;
  text_ = text;
  pending_ = !text.empty() && !area_.Empty();
  if (!pending_) return Arm(false);
  showAt_ = TickTime() + Fixed4::Ms(std::max(pauseMs, 0));
  Arm(true);
}

void ttooltip::Cancel() {
  // Clearing pending_ keeps Step from showing the tip again. text_ stays, so a SetHint with the
  // same text returns early and does not restart the pause.
  pending_ = false;
  Hide();
  Arm(false);
}

void ttooltip::Forget(const platform::Window* owner) {
  // A null owner, or any window other than the hint's owner, leaves the tooltip as it is.
  if (!owner || owner != owner_) return;
  Cancel();
  owner_ = nullptr;
  text_.clear();
  window_.reset();
}

void ttooltip::Arm(bool on) {
  tmt* mt = MtSlot.Get();
  // Without the mt service no timer runs, so a pending hint never shows.
  if (!mt) return;
  // A timer is added only while timer_ holds none; Step then runs every kStepMs.
  if (on && timer_ == 0) timer_ = mt->AddTimer(true, Fixed4::Ms(kStepMs), [this](void*) { Step(); });
  if (!on && timer_ != 0) mt->RemoveTimer(timer_);
}

void ttooltip::Step() {
  const Fixed4 now = TickTime();
  // For example, SetHint at tick 1000 ms with a 500 ms pause sets showAt_ to 1500. The first step
  // at or after 1500 shows the tip and sets hideAt_ to 1500 + 2500 = 4000.
  if (pending_ && now >= showAt_) {
    pending_ = false;
    Show();
    hideAt_ = now + Fixed4::Ms(kHideMs);
  } else if (Showing() && now >= hideAt_) {
    Hide();
  }
  // Once nothing waits and nothing shows, the timer is turned off.
  if (!pending_ && !Showing()) Arm(false);
}

void ttooltip::Show() {
  platform::Display* display = platform::CurrentDisplay();
  if (!display || text_.empty()) return;
  if (owner_ ? !owner_->Visible() : area_.Empty()) return;
  platform::TStringList lines;
  lines.SetText(text_);
  if (lines.Count() == 0) return;
  // This one-pixel canvas serves only to measure the lines before the window exists.
  platform::Bitmap24 probe(1, 1);
  platform::Canvas measure(probe);
  const platform::Size screen = display->ScreenSize();
  // A line wider than the screen ends with an ellipsis: the tooltip stays on the screen whole.
  const int32_t room = std::max(screen.width - 2 * kPadX - 2, 1);
  int32_t width = 0;
  const int32_t lineHeight = measure.TextHeight("W#");
  for (int i = 0; i < lines.Count(); ++i) {
    int32_t lineWidth = measure.TextWidth(lines[i]);
    if (lineWidth > room) {
      lines.Put(i, FitPlainText(measure, lines[i], room));
      lineWidth = measure.TextWidth(lines[i]);
    }
    width = std::max(width, lineWidth);
  }
  // The size adds the padding on both sides and a 1-pixel frame on each edge. For example, a
  // widest line of 100 and two lines of 16 give 108 by 38.
  const platform::Size size{width + 2 * kPadX + 2, lineHeight * lines.Count() + 2 * kPadY + 2};
  // Below the pointer, kept on the screen.
  const platform::Point at = display->PointerPosition();
  if (!(owner_ ? owner_->Bounds() : area_).Contains(at.x, at.y)) return;  // the pointer has left meanwhile
  int32_t left = std::clamp(at.x, 0, std::max(screen.width - size.width, 0));
  int32_t top = at.y + kPointerGap;
  // When the tip would pass the screen's bottom, it goes above the pointer with a 2-pixel gap,
  // never above the screen's top.
  if (top + size.height > screen.height) top = std::max(at.y - size.height - 2, 0);
  // The window is made on first show and reused afterwards, until Forget drops it.
  if (!window_) window_ = display->CreateWindow(platform::WindowKind::Tooltip, nullptr);
  if (!window_) return;
  window_->SetBounds({left, top, left + size.width, top + size.height});
  platform::Canvas canvas(window_->BackBuffer());
  canvas.brush.colour = kBackground;
  canvas.FillRect(window_->BackBuffer().Bounds());
  canvas.brush.colour = kText;
  canvas.FrameRect(window_->BackBuffer().Bounds());
  canvas.brush.style = platform::BrushStyle::Clear;
  canvas.font.colour = kText;
  // Each line starts inside the frame and the padding, one line height below the last.
  for (int i = 0; i < lines.Count(); ++i) canvas.TextOut(1 + kPadX, 1 + kPadY + i * lineHeight, lines[i]);
  window_->SetStayOnTop(true);
  window_->Show(true);
  window_->PresentAll();
}

void ttooltip::Hide() {
  if (window_ && window_->Visible()) window_->Show(false);
}
