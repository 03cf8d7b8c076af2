// The neutral host window and the references it drops when a control goes.
#include "toolkit/formlink.h"

#include <cmath>

#include "toolkit/control.h"

tformlink::~tformlink() {
  // Every control still enlisted gets FormGone before the set is destroyed, whichever way it was
  // enlisted.
  for (tvirtualcontrol* control : members_) control->FormGone();
}

void tformlink::SuspendLayout(bool suspend) {
  // Only a change from suspended to not suspended lays out, and only after the flag is cleared;
  // suspending again or lifting twice does nothing.
  const bool lifted = layoutSuspended_ && !suspend;
  layoutSuspended_ = suspend;
  if (lifted) {
    if (tvirtualcontrol* root = RootPage()) root->RequestLayout(false);
  }
}

int32_t tformlink::TakeWheelNotches() {
  // Rounds to nearest: 2.6 steps gives 3 notches and leaves -0.4, while 0.4 gives none and keeps
  // 0.4.
  const double whole = std::round(input_.wheelSteps);
  input_.wheelSteps -= whole;
  return static_cast<int32_t>(whole);
}

void tformlink::DropInvalidFocus() {
  if (focus_ && !focus_->CanFocus()) SetFocusControl(nullptr);
}

void tformlink::ForgetControl(const tvirtualcontrol* control) {
  if (!control) return;
  for (tvirtualcontrol** slot :
       {&focus_, &hover_, &currentTitle_, &tooltip_, &settingsTabs_, &mainTabs_}) {
    if (*slot == control) *slot = nullptr;
  }
  // The slots above are cleared first, so a derived window's ControlGone already sees them free.
  ControlGone(control);
}
