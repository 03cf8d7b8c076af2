// Pop-up windows: tpop, the borderless host window that menus and drop-down lists open in.
// It keeps itself on the screen, opens above the control it drops from when there is no room
// below, and runs as a pop-up: the run ends when an item is chosen (accepted), on Escape, or
// when the window loses activation (a click outside it or a broken grab).
//
//   tpop pop(ownerForm);
//   pop.AddControl({...});                         // the rows
//   bool accepted = pop.PlaceAndShow(ownerForm, x, y, anchorHeight, 200, 150);
#pragma once

#include <cstdint>
#include <string>

#include "platform/geometry.h"
#include "toolkit/form.h"

// The screen bounds of a pop-up asked for at (x, y) with the size, on a screen of the size;
// anchorHeight is the height of the control it opens under (0 for none). Sizes below 16
// become 16.
platform::Rect PopupPlacement(platform::Size screen, int32_t x, int32_t y, int32_t anchorHeight, int32_t width,
                              int32_t height);

// The pop-up list's height: the title (0 when hidden), both borders on both sides, and one
// line per row up to the row limit (at least one line, also for an empty list).
int32_t PopListHeight(int32_t titleHeight, int32_t listBorder, int32_t rootBorder, int32_t rowLimit, int32_t count,
                      int32_t lineHeight);
// The first row shown, so that the cursor sits in the middle of the rows; 0 for an empty list.
int32_t PopListTopRow(int32_t cursor, int32_t rowLimit, int32_t count);

class tpop : public tvirtualform {
 public:
  explicit tpop(tvirtualform* owner = nullptr);

  // Neither a pop-up nor a modal run of this window is going and it is not showing.
  virtual bool CanShow() const;
  // PlaceAndShow with the window's current size.
  virtual bool PlaceAt(tvirtualform* owner, int32_t x, int32_t y, int32_t anchorHeight);
  // Places the window on the screen and runs it; the run's accepted flag (false at once
  // when it cannot show).
  virtual bool PlaceAndShow(tvirtualform* owner, int32_t x, int32_t y, int32_t anchorHeight, int32_t width,
                            int32_t height);
  // Ends the run as accepted, lets pending messages run, then tells OnItemChosen.
  void ItemChosen(tvirtualcontrol* control) override;

  ControlEvent OnItemChosen;
  // Handed to the list of a pop-up list. The stops are the ones the list's owner uses
  // (GetTabs), so they are at the font scale already.
  bool numbered = false;
  std::string tabSpec;
};
