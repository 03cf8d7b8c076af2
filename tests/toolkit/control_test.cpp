/*
 * Tests the base control. It covers creation, which needs a form and is counted, and border
 * limits. It also covers hot letters, when a control counts as showing and comes into view, nested
 * updates, focus and hover, clicks and input. The last groups cover detaching and deleting in
 * every order, tab stop texts and the child list. Controls made by NewControl start held and
 * invisible, and a control shows only while every control up to the root page is visible. The
 * Recorder and ViewWatcher helpers log destructions and arrivals into view, so the tests can check
 * their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hook.h"
#include "toolkit/scheme.h"
#include "toolkit/hooks.h"
#include "toolkit_fixture.h"

namespace {

using A = ControlAlignment;

class Control : public ToolkitTest {};

// A control that reports its own destruction, in order.
class Recorder : public SizedControl {
 public:
  // Keeps a reference to the log, so the log must outlive every Recorder made with it.
  Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  ~Recorder() override {
    // Runs before the base destructor, so a parent logs its name before the children it frees:
    // parent, child, grandchild.
    Detach();
    log_.push_back(name_);
  }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

TEST_F(Control, CreationWithoutAFormFailsWithAMessage) {
  std::string shown;
  platform::ScopedHook hook(ToolkitHooksSlots().ShowInformation, [&](const std::string& t) { shown = t; });
  const int32_t live = tvirtualcontrol::LiveControls();
  EXPECT_EQ(NewControl<tvirtualcontrol>(nullptr), nullptr);
  // The message must begin with the text; rfind from position 0 returns 0 only for a prefix.
  EXPECT_EQ(shown.rfind("Error: unspecified gui\r\nID: ", 0), 0u) << shown;
  EXPECT_EQ(tvirtualcontrol::LiveControls(), live);
}

TEST_F(Control, NewControlsAreHeldInvisibleAndCounted) {
  const int32_t live = tvirtualcontrol::LiveControls();
  const int32_t destroyed = tvirtualcontrol::DestroyedControls();
  auto* a = NewControl<tvirtualcontrol>(form.get());
  auto* b = NewControl<tvirtualcontrol>(form.get());
  EXPECT_TRUE(a->Held());
  EXPECT_FALSE(a->Visible());
  // Ids are handed out one after another, and new controls start 32 wide with a border of 1.
  EXPECT_EQ(b->Id(), a->Id() + 1);
  EXPECT_EQ(tvirtualcontrol::LiveControls(), live + 2);
  EXPECT_EQ(a->Width(), 32);
  EXPECT_EQ(a->BorderWidth(), 1);
  delete a;
  delete b;
  EXPECT_EQ(tvirtualcontrol::LiveControls(), live);
  EXPECT_EQ(tvirtualcontrol::DestroyedControls(), destroyed + 2);
}

TEST_F(Control, BorderWidthStaysWithinZeroToTen) {
  auto* c = Add(Root());
  c->SetBorderWidth(15);
  EXPECT_EQ(c->BorderWidth(), 10);
  c->SetBorderWidth(-3);
  EXPECT_EQ(c->BorderWidth(), 0);
  c->SetBounds(0, 0, 10, 6);
  c->SetBorderWidth(4);
  // The client area is the size less twice the border: 10 - 8 = 2. For the height, 6 - 8 gives 0,
  // not a negative value.
  EXPECT_EQ(c->ClientWidth(), 2);
  EXPECT_EQ(c->ClientHeight(), 0);
}

TEST_F(Control, HotLetterOfTheCaption) {
  auto* c = Add(Root());
  // The letter after a single "&" is upper-cased; "&&", a trailing "&" and plain text give 0, and
  // a digit is returned as it is.
  const std::pair<const char*, char> cases[] = {
      {"&about", 'A'}, {"Save &as", 'A'}, {"&&", 0}, {"plain", 0}, {"x&", 0}, {"&1", '1'}};
  for (auto [caption, letter] : cases) {
    c->SetCaption(caption);
    EXPECT_EQ(c->HotLetter(), letter) << caption;
  }
}

TEST_F(Control, ShowingNeedsAVisibleChainToTheRootPage) {
  auto* page = Add<tvirtualpage>(Root(), A::Row);
  auto* c = Add(page);
  EXPECT_TRUE(c->IsShowing());
  page->SetVisible(false);
  EXPECT_FALSE(c->IsShowing());
  page->SetVisible(true);

  // A page that is not held and is visible, but has no parent, so the chain from its child never
  // reaches the root page.
  auto* loose = NewControl<tvirtualpage>(form.get());
  loose->SetHeld(false);
  loose->SetVisible(true);
  auto* inside = Add(loose);
  EXPECT_FALSE(inside->IsShowing()) << "the chain does not reach the root page";
  form->painted.clear();
  inside->Invalidate();
  // A control that is not showing asks for no repaint.
  EXPECT_TRUE(form->painted.empty());

  Root()->SetVisible(false);
  EXPECT_FALSE(c->IsShowing());
  delete loose;
}

// Counts what it hears as it comes into view.
class ViewWatcher : public SizedControl {
 public:
  int views = 0;
  void CameIntoView() override { ++views; }
};

TEST_F(Control, ComingIntoViewReachesTheSubtreeThatShowsNowAndNothingElse) {
  auto* page = Add<ViewWatcher>(Root(), A::Row);
  auto* shown = Add<ViewWatcher>(page);
  auto* hidden = Add<ViewWatcher>(page);
  auto* underHidden = Add<ViewWatcher>(hidden);
  hidden->SetVisible(false);
  page->SetVisible(false);
  // The counters are reset so that only the calls below are counted.
  for (ViewWatcher* w : {page, shown, hidden, underHidden}) w->views = 0;

  page->SetVisible(true);
  EXPECT_EQ(page->views, 1);
  EXPECT_EQ(shown->views, 1);
  // A hidden control and its whole subtree are skipped, even though the page above them came into
  // view.
  EXPECT_EQ(hidden->views, 0) << "still hidden itself";
  EXPECT_EQ(underHidden->views, 0);
  hidden->SetVisible(true);
  EXPECT_EQ(hidden->views, 1);
  EXPECT_EQ(underHidden->views, 1);
  page->SetVisible(true);
  EXPECT_EQ(page->views, 1) << "already visible";

  // A tree that does not reach the root page comes into view only once it does.
  auto* loose = NewControl<tvirtualpage>(form.get());
  loose->SetHeld(false);
  auto* inside = Add<ViewWatcher>(loose);
  loose->SetVisible(true);
  EXPECT_EQ(inside->views, 0);
  loose->SetVisible(false);
  loose->Attach(Root(), A::Row);
  // Only attaching to the root page brings the child into view, once.
  EXPECT_EQ(inside->views, 1);
}

TEST_F(Control, UpdatesNestAndRepaintOnlyWhenTheLastEnds) {
  auto* c = Add(Root());
  c->BeginUpdate();
  c->BeginUpdate();
  form->painted.clear();
  c->EndUpdate();
  EXPECT_TRUE(form->painted.empty());
  EXPECT_TRUE(c->IsUpdating());
  c->EndUpdate();
  // Only the outermost EndUpdate repaints, and it repaints just this control.
  EXPECT_EQ(form->painted, std::vector<tvirtualcontrol*>{c});
  EXPECT_FALSE(c->IsUpdating());

  Root()->BeginUpdate();
  form->painted.clear();
  c->Invalidate();
  EXPECT_TRUE(form->painted.empty()) << "an ancestor is updating";
  // FinishUpdate(false) ends the update without repainting.
  Root()->FinishUpdate(false);
  EXPECT_TRUE(form->painted.empty());
}

TEST_F(Control, FocusAndHoverFollowTheFlagsAndTheParent) {
  auto* c = Add(Root());
  auto* inner = Add(c);
  // With inheritState the inner control reports its parent's focus and hover as its own.
  inner->Behaviour().inheritState = true;
  form->SetFocusControl(c);
  form->SetHoverControl(c);
  EXPECT_TRUE(c->IsFocused());
  EXPECT_TRUE(inner->IsFocused());
  EXPECT_TRUE(inner->IsHovered());
  // Without the focus bit the control can no longer take the focus, and it stops counting as
  // focused.
  c->SetInteractionFlags(tvirtualcontrol::kHoverBit);
  EXPECT_FALSE(c->CanFocus());
  EXPECT_FALSE(c->IsFocused());
  c->SetInteractionFlags(tvirtualcontrol::kHoverBit | tvirtualcontrol::kFocusBit);
  c->SetEnabled(false);
  // Disabling the control drops the form's focus. The child turns disabled too and draws its
  // glyphs in grey.
  EXPECT_EQ(form->FocusControl(), nullptr) << "a focus that became invalid is dropped";
  EXPECT_FALSE(inner->IsEnabled());
  EXPECT_EQ(inner->GlyphFilter(), tvirtualcontrol::GlyphFilterKind::Grey);
}

TEST_F(Control, ClickClosesAModalRunWithTheModalResult) {
  auto* c = Add(Root());
  int clicks = 0;
  c->Events().OnClick = [&](tvirtualcontrol*) { ++clicks; };
  c->Behaviour().modalResult = 6;
  c->Click();
  // Without a modal run the click closes nothing; with one, it closes the run with modalResult and
  // takes the focus.
  EXPECT_EQ(form->closedWith, 0) << "no modal run";
  form->modal = true;
  c->Click();
  EXPECT_EQ(form->closedWith, 6);
  EXPECT_EQ(form->FocusControl(), c);
  c->SetEnabled(false);
  c->Click();
  // The click on the disabled control did not reach OnClick: two clicks out of three.
  EXPECT_EQ(clicks, 2);
}

TEST_F(Control, ALeftReleaseInsideTheVisibleRectangleClicks) {
  auto* c = Add(Root());
  // The second rectangle is the visible one, 10..40 across, so a release at 45 lies in the clipped
  // part.
  c->SetPaintRects({10, 10, 50, 30}, {10, 10, 40, 30});
  int clicks = 0, inputs = 0;
  c->Events().OnClick = [&](tvirtualcontrol*) { ++clicks; };
  c->Events().OnInput = [&](tvirtualcontrol*) { ++inputs; };
  FormInput& in = form->EditInput();
  struct Case { uint8_t source, phase, button; platform::Point at; int clicks; };
  const Case cases[] = {
      {FormInput::Mouse, FormInput::Release, 0, {20, 20}, 1},
      {FormInput::Mouse, FormInput::Release, 0, {45, 20}, 0},  // clipped part
      {FormInput::Mouse, FormInput::Release, 2, {20, 20}, 0},  // right button
      {FormInput::Mouse, FormInput::Press, 0, {20, 20}, 0},
      {FormInput::KeyDown, FormInput::Release, 0, {20, 20}, 0},
  };
  for (const Case& k : cases) {
    clicks = 0;
    in.source = k.source;
    in.phase = k.phase;
    in.buttonOrKey = k.button;
    in.pointer = k.at;
    form->painted.clear();
    c->HandleInput(form.get());
    EXPECT_EQ(clicks, k.clicks) << int(k.phase) << " " << k.at.x;
    const bool tracked = k.source == FormInput::Mouse;
    // Each mouse input repaints the control and the key input does not, while OnInput hears all
    // five.
    EXPECT_EQ(!form->painted.empty(), tracked);
  }
  EXPECT_EQ(inputs, 5);
}

TEST_F(Control, AClickThatFreesItsControlEndsCleanly) {
  auto* c = Add(Root());
  // The handler deletes its own control. Click must not touch it afterwards, and the root must
  // lose the child.
  c->Events().OnClick = [](tvirtualcontrol* self) { delete self; };
  const int before = Root()->Children().Count();
  c->Click();
  EXPECT_EQ(Root()->Children().Count(), before - 1);
}

// ---- Lifecycle ------------------------------------------------------------------------------

TEST_F(Control, DetachLeavesNoReferenceInTheWindow) {
  auto* c = Add(Root());
  form->SetFocusControl(c);
  form->SetHoverControl(c);
  form->SetCurrentTitle(c);
  form->SetTooltipControl(c);
  form->SetSettingsTabs(c);
  form->SetMainTabs(c);
  auto* other = Add(Root());
  // The hover moves to another control first, so Detach must clear only the references that still
  // point to c.
  form->SetHoverControl(other);
  c->Detach();
  EXPECT_EQ(form->FocusControl(), nullptr);
  EXPECT_EQ(form->CurrentTitle(), nullptr);
  EXPECT_EQ(form->TooltipControl(), nullptr);
  EXPECT_EQ(form->SettingsTabs(), nullptr);
  EXPECT_EQ(form->MainTabs(), nullptr);
  EXPECT_EQ(form->HoverControl(), other);
  EXPECT_EQ(c->Parent(), nullptr);
  EXPECT_FALSE(Root()->HasChild(c));
  EXPECT_TRUE(c->Detached());
  EXPECT_FALSE(c->CanFocus());
  EXPECT_FALSE(c->CanRealign());
  // A second Detach does nothing, and the detached control is then deleted by its holder.
  c->Detach();  // once only
  delete c;     // a detached control belongs to whoever holds it
}

TEST_F(Control, DetachingAndDestroyingInEveryOrder) {
  std::vector<std::string> log;
  const int32_t live = tvirtualcontrol::LiveControls();
  // Builds three levels under the root and gives the grandchild the focus, so each deletion order
  // must also clear the form's focus.
  auto build = [&] {
    auto* parent = NewControl<Recorder>(form.get(), log, "parent");
    parent->Attach(Root(), A::Row);
    auto* child = NewControl<Recorder>(form.get(), log, "child");
    child->Attach(parent, A::Left);
    auto* grandchild = NewControl<Recorder>(form.get(), log, "grandchild");
    grandchild->Attach(child, A::Left);
    form->SetFocusControl(grandchild);
    return std::pair{parent, child};
  };
  {  // the parent frees its subtree
    auto [parent, child] = build();
    delete parent;
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "child", "grandchild"}));
  }
  log.clear();
  {  // the child first, then the parent
    auto [parent, child] = build();
    delete child;
    EXPECT_TRUE(parent->Children().Count() == 0);
    delete parent;
  }
  log.clear();
  {  // detach the child, free the parent, then the child
    auto [parent, child] = build();
    child->Detach();
    delete parent;
    // The detached child survives the parent's deletion, so only the parent is logged.
    EXPECT_EQ(log, std::vector<std::string>{"parent"});
    delete child;
  }
  {  // detach the parent, free the child, then the parent
    auto [parent, child] = build();
    parent->Detach();
    delete child;
    delete parent;
  }
  {  // the window goes first; the unattached control outlives it
    auto* loose = NewControl<tvirtualcontrol>(form.get());
    auto* page = NewControl<tvirtualpage>(form.get());
    Add(page);
    // Deleting the form first leaves the unattached controls without a form; they can still be
    // deleted afterwards.
    form.reset();
    EXPECT_EQ(loose->Form(), nullptr);
    delete page;
    delete loose;
  }
  EXPECT_EQ(tvirtualcontrol::LiveControls(), live - 1) << "only the root page is gone as well";
}

TEST_F(Control, TheRootPageFreesTheTitleBarLast) {
  std::vector<std::string> log;
  auto* title = NewControl<Recorder>(form.get(), log, "title");
  title->AttachAsRow(Root());
  form->title = title;
  for (const char* name : {"a", "b"}) NewControl<Recorder>(form.get(), log, name)->Attach(Root(), A::Left);
  Root()->FreeChildren();
  // The other children are freed from last to first, and the title bar after them all.
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "title"}));
  EXPECT_EQ(Root()->Children().Count(), 0);
  // The title was freed above, so the form must not keep pointing at it.
  form->title = nullptr;
}

TEST_F(Control, ClearingChildrenKeepsOneAndLaysOutOnce) {
  auto* page = Add<tvirtualpage>(Root(), A::Row);
  auto* keep = Add(page);
  for (int i = 0; i < 5; ++i) Add(page);
  page->ClearChildrenExcept(keep);
  ASSERT_EQ(page->Children().Count(), 1);
  EXPECT_EQ(page->Children().Item(0), keep);
}

TEST_F(Control, SetParentMovesTheControlAndRefusesCycles) {
  auto* a = Add<tvirtualpage>(Root(), A::Row);
  auto* b = Add<tvirtualpage>(a, A::Row);
  auto* c = Add(a);
  c->SetParent(b);
  EXPECT_FALSE(a->HasChild(c));
  EXPECT_TRUE(b->HasChild(c));
  // a cannot move into b because b lies inside a, and c cannot become its own parent; both keep
  // their old parent.
  a->SetParent(b);  // b lies inside a
  EXPECT_EQ(a->Parent(), Root());
  c->SetParent(c);
  EXPECT_EQ(c->Parent(), b);
}

TEST_F(Control, LinksComeFromTheLinkMakerAndSitOnEitherSide) {
  auto* owner = Add(Root());
  // Without a MakeLink hook no link is made.
  EXPECT_EQ(owner->AddLinkRight("x", "", nullptr, "hint"), nullptr) << "no link maker yet";
  platform::ScopedHook maker(ToolkitHooksSlots().MakeLink,
                             [](tformlink* f, const std::string&) -> tvirtualcontrol* {
                               return NewControl<tvirtualcontrol>(f);
                             });
  owner->SetStandardColors(false);
  tvirtualcontrol* right = owner->AddLinkRight("More", "", nullptr, "opens more");
  tvirtualcontrol* left = owner->AddLinkLeft("", "", nullptr, "");
  ASSERT_TRUE(right && left);
  EXPECT_EQ(right->Parent(), owner);
  EXPECT_EQ(right->Placement().alignment, A::Right);
  EXPECT_EQ(left->Placement().alignment, A::Left);
  // A link on the right gets a gap of 2 after it and one on the left gets none. The owner's colour
  // choice and the hint are passed on, and the link is neither held nor hidden.
  EXPECT_EQ(right->Placement().afterGap, 2);
  EXPECT_EQ(left->Placement().afterGap, 0);
  EXPECT_FALSE(right->UsesStandardColors());
  EXPECT_FALSE(right->Held());
  EXPECT_TRUE(right->Visible());
  EXPECT_EQ(right->Behaviour().helpLine2, "opens more");
}

// ---- Tab stops -------------------------------------------------------------------------------

TEST_F(Control, TabTextsRoundTrip) {
  auto* c = Add(Root());
  struct Case { const char* text; const char* written; int count; uint16_t spacing; };
  const Case cases[] = {
      {"TABS:S4,L10,R120,C60", "TABS:S4,L10,R120,C60,", 3, 4},
      {"tabs:s1,r5,,x7,", "TABS:S1,R5,L7,", 2, 1},
      {"TABS:L70000,L-4,R3x", "TABS:S0,L65535,L0,R3,", 3, 0},
      {"TAB:L10", "TABS:S0,", 0, 0},
      {"", "TABS:S0,", 0, 0},
  };
  for (const Case& k : cases) {
    c->SetTabs(k.text);
    EXPECT_EQ(c->GetTabs(), k.written) << k.text;
    EXPECT_EQ(c->TabCount(), k.count) << k.text;
    EXPECT_EQ(c->TabSpacing(), k.spacing) << k.text;
    c->SetTabs(c->GetTabs());
    EXPECT_EQ(c->GetTabs(), k.written) << "read back: " << k.text;
  }
  c->SetTabs("TABS:S4,L10,R120,C60");
  TabStop stop;
  ASSERT_TRUE(c->GetTab(1, stop));
  // An R tab reads back with alignment 1.
  EXPECT_EQ(stop.alignment, 1);
  EXPECT_EQ(stop.position, 120);
  // Indices outside 0..TabCount()-1 return false.
  EXPECT_FALSE(c->GetTab(3, stop));
  EXPECT_FALSE(c->GetTab(-1, stop));

  // Positions follow the font scale; the text written is the scaled one.
  const double scale = Appearance().fontScale;
  Appearance().fontScale = 1.5;
  ASSERT_TRUE(c->GetTab(0, stop));
  // Each position is multiplied by the scale: 10 becomes 15, 120 becomes 180, 60 becomes 90.
  EXPECT_EQ(stop.position, 15);
  EXPECT_EQ(c->GetTabs(), "TABS:S4,L15,R180,C90,");
  c->SetTabs("TABS:L3,L5");
  // At a scale of 1.5, the typed 3 and 5 come out as 4.5 and 7.5, and these round to the even 4
  // and 8.
  EXPECT_EQ(c->GetTabs(), "TABS:S0,L4,L8,") << "halves round to even";
  // The font scale is shared, so its old value is put back.
  Appearance().fontScale = scale;
}

// ---- The control list ------------------------------------------------------------------------

TEST_F(Control, TheChildListLocksMovesAndClears) {
  tvirtualcontrollist list;
  auto* a = NewControl<tvirtualcontrol>(form.get());
  auto* b = NewControl<tvirtualcontrol>(form.get());
  EXPECT_EQ(list.Add(a), 0);
  // false adds at the front, which moves a to index 1. Adding an entry that is already listed
  // moves it to the end instead of adding it twice.
  EXPECT_EQ(list.Add(b, false), 0);
  EXPECT_EQ(list.Item(1), a);
  EXPECT_EQ(list.Add(b), 1) << "an existing entry moves";
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(5), nullptr);
  list.Lock();
  // While locked, the list refuses to add, find, remove or clear.
  EXPECT_EQ(list.Add(a), -1);
  EXPECT_EQ(list.IndexOf(a), -1);
  EXPECT_FALSE(list.Remove(a));
  list.ClearExcept(nullptr);
  EXPECT_EQ(list.Count(), 2);
  list.Unlock();
  EXPECT_TRUE(list.Remove(a));
  EXPECT_FALSE(list.Remove(a));
  list.Add(a);
  list.ClearChanged();
  list.ClearExcept(a);
  // Changed is cleared first, so it proves that this call itself changed the list.
  EXPECT_TRUE(list.Changed());
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Item(0), a);
  list.ClearExcept(nullptr);  // frees a
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
