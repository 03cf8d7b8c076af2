// tvirtualpages, the tabbed container: up to 100 pages in fixed slots, one of them shown,
// with a strip of tab buttons above them. A tab is chosen by a click, by its ALT+letter
// shortcut, or with Home, End and the arrow keys on the strip; the pages can also cycle on a
// timer. Page controls of one form with the same group number show the same page index.
//
//   auto* pages = NewControl<tvirtualpages>(&form);
//   pages->Attach(root, ControlAlignment::Top);
//   int32_t i;
//   pages->AddPage("&Options", "", i, 0, "");   // page 0, shown; Alt+O selects it
//
// Slots fill from 0 up and are never emptied, so pages 0..PageCount()-1 always exist.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "toolkit/control.h"
#include "toolkit/factory.h"

class tvirtualgrid;

class tvirtualpages : public tvirtualcontrol {
 public:
  static constexpr int32_t kSlots = 100;

  tvirtualpages();
  ~tvirtualpages() override;

  bool Create(tformlink* form) override;
  void Realign() override;
  void TimerTick() override;

  // Tab buttons flow left to right on the title colours; once per control.
  void EnableTabStrip();
  tvirtualcontrol* InsertPage(const std::string& caption, const std::string& glyph, const std::string& hint,
                              int32_t kind, tvirtualcontrol* page, int32_t& index);
  // Kinds: 0 "page", 1 "pagescroll", 2 "pagevsplit", 3 "pages"; others make a "page".
  tvirtualcontrol* AddPage(const std::string& caption, const std::string& glyph, int32_t& index, int32_t kind,
                           const std::string& hint) {
    return InsertPage(caption, glyph, hint, kind, nullptr, index);
  }
  tvirtualcontrol* AddSplitPage(const std::string& caption, const std::string& glyph, bool sideBySide,
                                long double split, bool withTitle, const std::string& hint);

  // Acts only when the index changes (the page-change event fires either way).
  void SetActivePage(int32_t index) { SelectPage(index, false); }
  // Hides and shows the page again even when it is already the active one.
  void ShowPage(int32_t index) { SelectPage(index, true); }
  int32_t ActivePageIndex() const { return active_; }

  static bool IsValidIndex(int32_t i) { return i >= 0 && i < kSlots; }
  bool HasPage(int32_t i) const { return IsValidIndex(i) && slots_[i] != nullptr; }
  tvirtualcontrol* PageAt(int32_t i) const { return HasPage(i) ? slots_[i] : nullptr; }
  int32_t PageCount() const;
  int32_t FirstFreeSlot() const;
  tvirtualcontrol* TabButton(int32_t i) const { return HasPage(i) ? tabs_[i] : nullptr; }
  // Whether the tab of slot i is shown pressed.
  bool TabDown(int32_t i) const;
  tvirtualgrid* TabStrip() const { return strip_; }

  void PreviousPage() { StepPage(-1); }
  void NextPage() { StepPage(1); }

  // Non-zero cycles the pages every |ms| milliseconds, backwards when negative.
  void SetCycleInterval(int32_t ms);
  int32_t CycleInterval() const { return cycle_; }
  int32_t TabStripHeight() const;

  bool TabStyle() const { return tabStyle_; }
  bool gapAboveStrip = true;
  bool gapBelowStrip = true;
  ControlEvent OnPageChange;
  std::function<bool(tvirtualpages* sender, int32_t index)> OnCanCycleTo;
  ControlEvent OnCycleChange;

 private:
  void SelectPage(int32_t index, bool always);
  void StepPage(int direction);
  void SetTabDown(int32_t i, bool down);
  bool TabUsable(int32_t i) const;
  bool IsOwnTab(const tvirtualcontrol* control) const;
  void TabClicked(tvirtualcontrol* sender);
  void TabKey(tvirtualcontrol* sender);
  void FollowGroup();

  bool busy_ = false;
  bool tabStyle_ = false;
  tvirtualgrid* strip_ = nullptr;
  std::array<tvirtualcontrol*, kSlots> slots_{};
  std::array<tvirtualcontrol*, kSlots> tabs_{};
  std::array<bool, kSlots> down_{};
  int32_t cycle_ = 0;
  int32_t active_ = -1;
};

// The factory's "PAGES" kind (settingsTabs: the control becomes the form's settings tabs) and
// "PAGES_" kind.
ControlKind PagesControlKind(bool settingsTabs);

// Sets the hide-glyph flag of every tab button of the form's main tabs, so that the compact
// option takes the glyphs off them. Nothing for a form without main tabs.
void MarkMainTabs(tformlink* form);

// The tab control a page makes for itself on first use (tvirtualpage::EnsureTabs): a pages
// control of the form, and, once attached, the tab strip's look with the strip at the very top.
tvirtualcontrol* MakePageTabs(tformlink* form);
void InitPageTabs(tvirtualcontrol* tabs);
