// Pop-up placement and the pop-up window.
#include "toolkit/popup.h"

#include <algorithm>

#include "platform/display.h"
#include "platform/loop.h"
#include "platform/nothrow.h"
#include "toolkit/control.h"
#include "toolkit/controlscheme.h"

platform::Rect PopupPlacement(platform::Size screen, int32_t x, int32_t y, int32_t anchorHeight, int32_t width,
                              int32_t height) {
  width = std::max(width, 16);
  height = std::max(height, 16);
  if (x < 0) x = 0;
  // A pop-up wider or taller than the screen keeps its start on it.
  else if (x + width > screen.width) x = std::max(screen.width - width, 0);
  if (y < 0) {
    y = 0;
  } else if (y + height > screen.height) {
    // Above the anchor: the pop-up's bottom meets the anchor's top.
    y = anchorHeight >= 1 ? std::max(y - anchorHeight - height, 0) : std::max(screen.height - height, 0);
  }
  return {x, y, x + width, y + height};
}

int32_t PopListHeight(int32_t titleHeight, int32_t listBorder, int32_t rootBorder, int32_t rowLimit, int32_t count,
                      int32_t lineHeight) {
  // Example: a title of 20, a list border of 1, a root border of 3, a row limit of 10, 3 rows and
  // 16-pixel lines give 20 + 8 + 48 = 76.
  return titleHeight + 2 * (listBorder + rootBorder) + std::max(std::min(rowLimit, count), 1) * lineHeight;
}

int32_t PopListTopRow(int32_t cursor, int32_t rowLimit, int32_t count) {
  if (count <= 0) return 0;
  // Example: cursor 12, a row limit of 10 and 30 rows give a top row of 12 - 5 + 1 = 8.
  return std::clamp(cursor - rowLimit / 2 + 1, 0, count - 1);
}

tpop::tpop(tvirtualform* owner) : tvirtualform(owner, platform::WindowKind::Popup) {
  constexpr int32_t kBorder = 1;
  if (tvirtualcontrol* root = RootPage()) root->SetBorderWidth(kBorder);
  if (tvirtualcontrol* title = TitleBar()) title->SetVisible(false);
  Flags().resizable = false;
  // A pop-up places itself; the safe-area rule is for windows the user moves.
  Flags().keepOnScreen = false;
  Flags().escapeCloses = true;
  Flags().enterCloses = true;
  // The minimum is one control line plus both borders. The window is 100 by 100 until PlaceAndShow
  // sizes it.
  const int32_t minimum = ControlLineFontHeight() + 2 * kBorder;
  SetMinimumSize(minimum, minimum);
  SetBounds(Bounds().left, Bounds().top, 100, 100);
}

bool tpop::CanShow() const { return !PopupRunning() && !ModalRunning() && !Visible(); }

bool tpop::PlaceAt(tvirtualform* owner, int32_t x, int32_t y, int32_t anchorHeight) {
  return PlaceAndShow(owner, x, y, anchorHeight, Bounds().Width(), Bounds().Height());
}

bool tpop::PlaceAndShow(tvirtualform* owner, int32_t x, int32_t y, int32_t anchorHeight, int32_t width,
                        int32_t height) {
  if (!CanShow()) return false;
  platform::Display* display = platform::CurrentDisplay();
  // Without a display, the screen is taken to be the pop-up's own size, so any positive x ends at
  // 0.
  const platform::Size screen = display ? display->ScreenSize() : platform::Size{width, height};
  const platform::Rect r = PopupPlacement(screen, x, y, anchorHeight, width, height);
  SetBounds(r.left, r.top, r.Width(), r.Height());
  SetOwnerForm(owner);
  Flags().hotLetters = true;
  return ShowPopup();
}

void tpop::ItemChosen(tvirtualcontrol* control) {
  // The run is closed and pending messages are pumped before OnItemChosen runs. Both the pump and
  // the callback are wrapped in platform::NoThrow.
  CloseModal(ModalOk);
  platform::NoThrow([] { platform::Pump(); });
  if (OnItemChosen) platform::NoThrow([&] { OnItemChosen(control); });
}
