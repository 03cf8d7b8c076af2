// The tabbed container.
#include "toolkit/pages.h"

#include <algorithm>
#include <cstdlib>

#include "platform/keys.h"
#include "toolkit/accelchar.h"
#include "toolkit/button.h"
#include "toolkit/grid.h"
#include "toolkit/pagevsplit.h"

namespace {

// Maps AddPage's kind number to a factory kind name. 0 and any unknown number give a plain page.
const char* KindName(int32_t kind) {
  switch (kind) {
    case 1: return "pagescroll";
    case 2: return "pagevsplit";
    case 3: return "pages";
    default: return "page";
  }
}

// Every control of the tree under root, depth first.
template <class F>
void ForEachControl(tvirtualcontrol* root, const F& f) {
  // A null root visits nothing. The walk is recursive, so its depth follows the depth of the tree.
  if (!root) return;
  f(root);
  for (int i = 0; i < root->Children().Count(); ++i) ForEachControl(root->Children().Item(i), f);
}

}  // namespace

tvirtualpages::tvirtualpages() {
  // Tabs and pages fill the control edge to edge, and the page shown below fills the remaining
  // height.
  SetBorderWidth(0);
  SetInteractionFlags(0);
  SetCursorKind(0);
  Placement().fill = 1;
}

tvirtualpages::~tvirtualpages() {
  // Detaches first, then frees every child: the tab strip, its buttons and all pages, including
  // pages handed in through InsertPage.
  Detach();
  FreeChildren();
}

bool tvirtualpages::Create(tformlink* form) {
  // Failure of the base create stops here, before the strip exists.
  if (!tvirtualcontrol::Create(form)) return false;
  ControlRequest request;
  request.kind = "grid";
  request.alignment = ControlAlignment::None;
  // The strip is a grid with no alignment. Realign places it by hand at the top.
  strip_ = dynamic_cast<tvirtualgrid*>(AddChild(request));
  if (strip_) {
    strip_->SetChildMargin(0);
    strip_->SetBorderWidth(0);
  }
  // The first pages control created on a form becomes its main tabs, and later ones leave that
  // unchanged.
  if (!form->MainTabs()) form->SetMainTabs(this);
  return true;
}

void tvirtualpages::EnableTabStrip() {
  if (tabStyle_) return;
  tabStyle_ = true;
  if (!strip_) return;
  strip_->Placement().reverseRightFlow = false;
  strip_->SetStandardColors(false);
  strip_->SetBorderWidth(1);
}

int32_t tvirtualpages::PageCount() const {
  // Counts filled slots. Because slots fill from 0 up, the count is also one past the last page's
  // index.
  return static_cast<int32_t>(std::count_if(slots_.begin(), slots_.end(), [](auto* p) { return p != nullptr; }));
}

int32_t tvirtualpages::FirstFreeSlot() const {
  // Linear scan of all 100 slots. It returns -1 when full.
  for (int32_t i = 0; i < kSlots; ++i)
    if (!slots_[i]) return i;
  return -1;
}

// Adds a tab button and a page in the first free slot and returns the page, or nullptr with index
// -1. When page is given it is adopted; otherwise a new page of the given kind is made.
tvirtualcontrol* tvirtualpages::InsertPage(const std::string& caption, const std::string& glyph,
                                           const std::string& hint, int32_t kind, tvirtualcontrol* page,
                                           int32_t& index) {
  // Stays -1 on every failure path.
  index = -1;
  if (Detached()) return nullptr;
  int32_t slot = FirstFreeSlot();
  // A full control adds neither a tab nor a page, so no tab without a slot appears.
  if (slot >= 0 && strip_) {
    ControlRequest tab;
    tab.kind = "button";
    tab.caption = caption;
    tab.extra = glyph;
    tab.hint = hint;
    tab.alignment = ControlAlignment::Left;
    // The handler captures this. It and the key handler reach the control through the button,
    // which the control frees with its children.
    tab.onClick = [this](tvirtualcontrol* sender) { TabClicked(sender); };
    tvirtualcontrol* button = strip_->AddChild(tab);
    if (button) {
      auto* face = dynamic_cast<tvirtualbutton*>(button);
      // Without the tab look, a glyph sits above the caption with a 6 pixel gap. With the tab look
      // the gap is 0 and the layout is left as the button sets it.
      if (face && face->HasGlyph() && !tabStyle_) face->glyphLayout = tvirtualbutton::Above;
      button->Placement().afterGap = 2;
      button->Events().OnInput = [this](tvirtualcontrol* sender) { TabKey(sender); };
      button->Look().doubleBuffered = true;
      if (face) face->glyphGap = tabStyle_ ? 0 : 6;
      if (tabStyle_) {
        button->SetStandardColors(false);
        // After EnableTabStrip the flow flag is false.
        if (face) face->SetTabStyle(strip_->Placement().reverseRightFlow);
      }
      // When AccelChar finds a letter in the caption, for example from an ampersand marker, the
      // shortcut text shows ALT+ followed by that letter.
      if (char letter = AccelChar(caption)) button->Behaviour().shortcutText = std::string("ALT+") + letter;
    }
    if (page) {
      page->SetParent(this);
      page->SetEnabled(true);
      page->SetHeld(false);
    } else {
      ControlRequest request;
      request.kind = KindName(kind);
      request.hint = hint;
      request.alignment = ControlAlignment::None;
      page = AddChild(request);
    }
    // The slot is filled only when both a button and a page exist. Otherwise the button is deleted
    // and nullptr is returned, so no tab is left without a page.
    if (page && button) {
      page->SetVisible(false);
      page->SetBorderWidth(0);
      page->Behaviour().repaintParent = false;
      // Kind 1 is left alone here; the scrolling page sets fill itself in its constructor.
      if (kind == 0 || kind == 2 || kind == 3) page->Placement().fill = 1;
      slots_[slot] = page;
      tabs_[slot] = button;
      index = slot;
    } else {
      delete button;
      page = nullptr;
    }
  }
  // The first page added becomes the active one. The check runs even after a failed insert, but it
  // acts only while no page is active.
  if (active_ < 0 && PageCount() > 0) SetActivePage(0);
  return page;
}

// A kind 2 page whose split direction and percent are set. withTitle adds a small title with the
// tab's caption in its first pane. When the page is not a split page it is returned without these
// settings.
tvirtualcontrol* tvirtualpages::AddSplitPage(const std::string& caption, const std::string& glyph,
                                             bool sideBySide, long double split, bool withTitle,
                                             const std::string& hint) {
  int32_t index = -1;
  tvirtualcontrol* page = InsertPage(caption, glyph, hint, 2, nullptr, index);
  auto* vsplit = dynamic_cast<tvirtualpagevsplit*>(page);
  if (!vsplit) return page;
  vsplit->SetSideBySide(sideBySide);
  vsplit->SetSplitPercent(split);
  if (withTitle) {
    vsplit->CreatePanes(false, false);
    if (tvirtualpage* pane = vsplit->Pane(0)) {
      ControlRequest title;
      title.kind = "titlesmall";
      title.caption = caption;
      // The title's hint is the split page's own help line.
      title.hint = vsplit->Behaviour().helpLine2;
      title.alignment = ControlAlignment::Row;
      pane->AddChild(title);
    }
  }
  return page;
}

// Out-of-range indexes are ignored. A button face shows the state itself; any other tab control is
// only repainted.
void tvirtualpages::SetTabDown(int32_t i, bool down) {
  if (!IsValidIndex(i)) return;
  down_[i] = down;
  if (auto* face = dynamic_cast<tvirtualbutton*>(tabs_[i])) face->SetDown(down);
  else if (tabs_[i]) tabs_[i]->Invalidate();
}

bool tvirtualpages::TabDown(int32_t i) const {
  if (!IsValidIndex(i)) return false;
  // A button face's own state wins over down_, which is consulted only for other tab controls.
  if (const auto* face = dynamic_cast<const tvirtualbutton*>(tabs_[i])) return face->Down();
  return down_[i];
}

bool tvirtualpages::TabUsable(int32_t i) const {
  // TabButton returns nullptr for an empty slot, so empty slots are never usable.
  const tvirtualcontrol* tab = TabButton(i);
  return tab && tab->Visible() && tab->Enabled();
}

bool tvirtualpages::IsOwnTab(const tvirtualcontrol* control) const {
  // Compares against all 100 tab pointers. The null check keeps an empty slot from matching a null
  // control.
  return control && std::find(tabs_.begin(), tabs_.end(), control) != tabs_.end();
}

void tvirtualpages::SelectPage(int32_t index, bool always) {
  if (Detached()) return;
  // A manual change stops cycling. TimerTick and SetCycleInterval set busy_ so their own page
  // changes keep it running.
  if (cycle_ != 0 && !busy_) SetCycleInterval(0);
  // Out-of-range requests are pulled into range: 250 becomes 99 and -5 becomes -1. An empty slot
  // also becomes -1, which leaves no page shown.
  index = std::clamp(index, -1, kSlots - 1);
  if (index >= 0 && !slots_[index]) index = -1;
  int32_t old = active_;
  active_ = index;
  // With always set, the same page is hidden and shown again, which forces its layout to be
  // redone.
  if (index != old || always) {
    if (HasPage(old)) {
      slots_[old]->SetVisible(false);
      SetTabDown(old, false);
    }
    if (tvirtualcontrol* page = PageAt(index)) {
      // The control is realigned before the page so the page gets bounds under the current strip
      // height.
      Realign();
      page->Realign();
      page->SetVisible(true);
      page->RequestLayout(true);
      SetTabDown(index, true);
    }
  }
  // Focus moves to the active tab only when the strip can paint and the control belongs to a form.
  if (HasPage(index) && strip_ && strip_->CanPaint() && Form()) Form()->SetFocusControl(tabs_[index]);
  FollowGroup();
  // Fires on every call, including when the index did not change.
  Fire(OnPageChange);
}

// Gives every other pages control on the form with the same non-zero group number the same active
// index. Each of them runs this again, but its walk finds this control already at that index, so
// the chain stops.
void tvirtualpages::FollowGroup() {
  const int32_t group = Behaviour().groupNumber;
  if (group == 0 || !Form()) return;
  const int32_t index = active_;
  ForEachControl(Form()->RootPage(), [&](tvirtualcontrol* c) {
    auto* other = dynamic_cast<tvirtualpages*>(c);
    if (other && other != this && other->Behaviour().groupNumber == group && other->active_ != index)
      other->SetActivePage(index);
  });
}

// Moves to the next usable tab in the given direction, wrapping within 0..PageCount()-1. That
// range holds every page because slots fill from 0 up.
void tvirtualpages::StepPage(int direction) {
  const int32_t count = PageCount();
  if (count == 0) return;
  // The last index tried is the active page's own: it stays when no other tab qualifies.
  int32_t next = active_ + direction;
  int32_t tried = next;
  for (int32_t tries = 0; tries < count; ++tries) {
    // With 3 pages, active 2 and direction +1, the search starts at 3 and wraps to 0. From active
    // -1 and direction -1, -2 wraps to 2.
    if (next >= count) next = 0;
    if (next < 0) next = count - 1;
    tried = next;
    if (TabUsable(next)) break;
    next += direction;
  }
  SetActivePage(tried);
}

void tvirtualpages::TabClicked(tvirtualcontrol* sender) {
  if (Detached() || !IsOwnTab(sender)) return;
  // Clicking a tab stops any cycling, then selects the slot of the clicked button.
  SetCycleInterval(0);
  for (int32_t i = 0; i < kSlots; ++i)
    if (tabs_[i] == sender) SetActivePage(i);
}

void tvirtualpages::TabKey(tvirtualcontrol* sender) {
  if (!sender || !sender->Form()) return;
  const FormInput& in = sender->Form()->Input();
  // Acts only on the release phase of a key-down input, so holding a key steps once.
  if (in.source != FormInput::KeyDown || in.phase != FormInput::Release) return;
  switch (platform::KeyOf(in.buttonOrKey)) {
    // End selects the last page through PageCount()-1.
    case platform::Key::End: SetActivePage(PageCount() - 1); break;
    case platform::Key::Home: SetActivePage(0); break;
    case platform::Key::Left:
    case platform::Key::Up: PreviousPage(); break;
    case platform::Key::Right:
    case platform::Key::Down: NextPage(); break;
    default: break;
  }
}

void tvirtualpages::SetCycleInterval(int32_t ms) {
  // Setting the current interval again changes nothing and does not fire OnCycleChange.
  if (ms == cycle_) return;
  cycle_ = ms;
  // busy_ keeps the selection below from stopping the cycle it is starting. Focus goes to the
  // active tab because TimerTick stops cycling once focus leaves the tabs.
  busy_ = true;
  if (active_ < 0) SetActivePage(0);
  else if (Form() && tabs_[active_]) Form()->SetFocusControl(tabs_[active_]);
  busy_ = false;
  // The timer period is the absolute value; the sign chooses only the direction.
  SetTimer(std::abs(ms));
  Fire(OnCycleChange);
}

void tvirtualpages::TimerTick() {
  if (cycle_ == 0) return;
  // Focus on anything other than one of these tabs ends cycling.
  if (!Form() || !IsOwnTab(Form()->FocusControl())) {
    SetCycleInterval(0);
    return;
  }
  const int32_t direction = cycle_ > 0 ? 1 : -1;
  // With no active page the search starts from slot 0.
  int32_t i = std::max(active_, 0);
  // At most one lap over all 100 slots. Empty slots fail TabUsable, and OnCanCycleTo, when set,
  // can veto any slot.
  for (int32_t step = 0; step < kSlots; ++step) {
    i += direction;
    if (i >= kSlots) i = 0;
    if (i < 0) i = kSlots - 1;
    if (TabUsable(i) && (!OnCanCycleTo || OnCanCycleTo(this, i))) {
      busy_ = true;
      SetActivePage(i);
      busy_ = false;
      return;
    }
  }
  // A lap that finds no slot to move to stops cycling.
  SetCycleInterval(0);
}

int32_t tvirtualpages::TabStripHeight() const {
  if (!strip_ || !HasChild(strip_) || !strip_->Visible()) return 0;
  // The strip's bottom edge plus 1 when gapBelowStrip is set, for example top 1 and height 24 give
  // 26. A hidden or missing strip gives 0.
  return strip_->Top() + strip_->Height() + (gapBelowStrip ? 1 : 0);
}

void tvirtualpages::Realign() {
  if (!CanRealign()) return;
  // A one pixel gap above the strip, only while the strip is shown.
  const int32_t top = (gapAboveStrip && TabStripHeight() != 0) ? 1 : 0;
  if (strip_ && HasChild(strip_) && strip_->Visible()) {
    strip_->SetBoundsNoRepaint(0, top, ClientWidth(), strip_->Height());
    // The strip is first placed at its current height without a repaint, then updated to its
    // preferred height.
    strip_->UpdateBounds(0, top, ClientWidth(), strip_->PreferredHeight(), true);
  }
  const int32_t h = TabStripHeight();
  // The active page gets everything below the strip. Hidden pages keep their old bounds until
  // SelectPage shows them.
  if (tvirtualcontrol* page = PageAt(active_); page && page->Visible())
    page->UpdateBounds(0, h, ClientWidth(), ClientHeight() - h, true);
}

// Builds a pages control for the form. With settingsTabs it is also registered as the form's
// settings tabs, which BuildOptarium requires.
ControlKind PagesControlKind(bool settingsTabs) {
  return {[settingsTabs](FactoryCall& call) -> tvirtualcontrol* {
            auto* pages = NewControl<tvirtualpages>(call.form);
            if (pages && settingsTabs) call.form->SetSettingsTabs(pages);
            return pages;
          },
          true, false};
}

void MarkMainTabs(tformlink* form) {
  auto* pages = form ? dynamic_cast<tvirtualpages*>(form->MainTabs()) : nullptr;
  if (!pages) return;
  // Only filled slots have a tab button; empty ones are skipped.
  for (int32_t i = 0; i < tvirtualpages::kSlots; ++i)
    if (tvirtualcontrol* tab = pages->TabButton(i)) tab->Look().hideGlyph = true;
}

tvirtualcontrol* MakePageTabs(tformlink* form) { return NewControl<tvirtualpages>(form); }

void InitPageTabs(tvirtualcontrol* tabs) {
  auto* pages = dynamic_cast<tvirtualpages*>(tabs);
  if (!pages) return;
  // Gives a page's own tabs the tab-strip look and puts the strip at the very top.
  pages->EnableTabStrip();
  pages->gapAboveStrip = false;
}
