// Scripted input through the headless display into a host window: focus, capture, keys,
// shortcuts and hot letters, the wheel, double clicks and the window resize from the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "platform/hook.h"
#include "platform/keyinput.h"
#include "platform/keys.h"
#include "toolkit/dlgmemo.h"
#include "toolkit/dropliststatic.h"
#include "toolkit/edit.h"
#include "toolkit/factory.h"
#include "toolkit/hooks.h"
#include "toolkit/list.h"
#include "toolkit/pagescroll.h"
#include "toolkit/password.h"
#include "toolkit/scrollbar.h"

namespace {

class FormInputTest : public FormTest {
 protected:
  // A 200 x 150 window at (100, 100); its client area starts 5 pixels in.
  void SetUp() override {
    FormTest::SetUp();
    form = MakeForm(100, 100, 200, 150);
  }
  void TearDown() override {
    // The form is released before the base tear-down resets the display hooks, the registry and
    // the program state.
    form.reset();
    FormTest::TearDown();
  }
  // A screen point from form coordinates.
  platform::Point At(int x, int y) const { return {100 + x, 100 + y}; }
  // A FormChild on the root page with a 1-pixel border, whose clicks are appended to clicks in
  // order; the lambda captures c so the entry names this control.
  FormChild* Button(platform::Rect r) {
    auto* c = AddChild(*form, nullptr, r);
    c->Events().OnClick = [this, c](tvirtualcontrol*) { clicks.push_back(c); };
    return c;
  }
  // These three go straight to the form's handlers and bypass the headless display; shift is a
  // modifier mask such as platform::kShift.
  void KeyDown(uint16_t key, uint8_t shift = 0) { form->OnKeyDown(key, shift); }
  void KeyUp(uint16_t key, uint8_t shift = 0) { form->OnKeyUp(key, shift); }
  void Type(char c) { form->OnKeyPress(c); }

  std::unique_ptr<tvirtualform> form;
  // Filled by the OnClick handlers of Button and of controls that set their own, so a test can
  // compare both the order and the count.
  std::vector<tvirtualcontrol*> clicks;
};

// A control that takes letters itself, as text controls do.
class LetterTaker : public FormChild {
 public:
  std::vector<std::string> shortcuts;
  // Answering true marks this control as one that takes typed letters, so the form must not treat
  // a typed letter as a hot letter while it has the focus.
  bool WantsTypedLetters() const override { return true; }
  // Returning true claims the shortcut. The form passes the text upper-cased, as in "CTRL+T", even
  // when another control's shortcutText is written in lower case.
  bool HandleShortcut(const std::string& text) override {
    shortcuts.push_back(text);
    return true;
  }
};

TEST_F(FormInputTest, PressFocusesCapturesAndClicksOnlyInside) {
  // Rects are left, top, width and height in the client area, so a covers x 10 to 60 and b covers
  // x 80 to 130, both at y 30 to 50.
  auto* a = Button({10, 30, 50, 20});
  auto* b = Button({80, 30, 50, 20});
  struct Case {
    const char* name;
    platform::Point release;
    bool clicked;
  };
  // All three cases press at client (15, 35) inside a. The releases are at (20, 40) inside a, at
  // (90, 40) inside b, and at screen (20, 20), which is above and to the left of a window at (100,
  // 100).
  const Case cases[] = {{"released inside", At(5 + 20, 5 + 40), true},
                        {"released over another control", At(5 + 90, 5 + 40), false},
                        {"released outside the window", {20, 20}, false}};
  for (const Case& c : cases) {
    clicks.clear();
    display.MouseDown(At(5 + 15, 5 + 35), platform::MouseButton::Left);
    EXPECT_EQ(form->FocusControl(), a) << c.name;
    EXPECT_TRUE(a->IsPressed()) << c.name;
    display.MouseMove(c.release);
    EXPECT_NE(form->HoverControl(), b) << c.name << ": the capture keeps the hover off others";
    display.MouseUp(c.release, platform::MouseButton::Left);
    EXPECT_EQ(clicks.size(), c.clicked ? 1u : 0u) << c.name;
    EXPECT_FALSE(a->IsPressed()) << c.name;
    // Clears the pairing of presses, so the next case's press on a is not counted as the second
    // half of a double click.
    a->ResetDoubleClick();
  }
}

TEST_F(FormInputTest, DisabledControlIsNeitherFocusedNorPressed) {
  auto* a = Button({10, 30, 50, 20});
  a->SetEnabled(false);
  display.Click(At(5 + 15, 5 + 35));
  EXPECT_EQ(form->FocusControl(), nullptr);
  EXPECT_TRUE(clicks.empty());
}

// A right press and release, sent straight to the form at a point over a, arrive while the left
// button is still held; the held state must survive them.
TEST_F(FormInputTest, AnotherButtonDoesNotEndTheHeldPress) {
  auto* a = Button({10, 30, 50, 20});
  display.MouseDown(At(5 + 15, 5 + 35), platform::MouseButton::Left);
  form->OnMouseDown(platform::MouseButton::Right, {20, 40}, 0);
  form->OnMouseUp(platform::MouseButton::Right, {20, 40}, 0);
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(form->Input().held);
  display.MouseUp(At(5 + 15, 5 + 35), platform::MouseButton::Left);
  EXPECT_EQ(clicks, std::vector<tvirtualcontrol*>{a});
}

TEST_F(FormInputTest, TabAndShiftTabWrapAround) {
  // With skipped out of the tab order the cycle is a, c. From no focus, Tab gives a, c, a, and
  // Shift+Tab then walks back c, a, c.
  auto* a = Button({10, 30, 20, 20});
  auto* skipped = Button({40, 30, 20, 20});
  skipped->Behaviour().tabStop = false;
  auto* c = Button({70, 30, 20, 20});
  struct Step {
    bool shift;
    tvirtualcontrol* focus;
  };
  const Step steps[] = {{false, a}, {false, c}, {false, a}, {true, c}, {true, a}, {true, c}};
  for (const Step& s : steps) {
    // Each step sends key 9 down, the typed '\t', and key 9 up, the way a real keypress arrives,
    // so Tab handling is tested with all three.
    form->OnKeyDown(9, s.shift ? platform::kShift : 0);
    form->OnKeyPress('\t');
    form->OnKeyUp(9, s.shift ? platform::kShift : 0);
    EXPECT_EQ(form->FocusControl(), s.focus);
  }
}

// A right flow that wraps reads line by line, each from the left: Tab goes so too.
TEST_F(FormInputTest, TabReadsAWrappedRightFlowLineByLine) {
  // A 190-wide row cannot hold five 55-wide links on one line, so the right-aligned flow has to
  // wrap.
  auto* row = AddChild(*form, nullptr, {0, 0, 190, 80}, 0);
  row->Placement().alignment = ControlAlignment::Row;
  std::vector<tvirtualcontrol*> links;
  for (int i = 0; i < 5; ++i) {
    auto* link = AddChild(*form, row, {0, 0, 55, 20}, 0);
    link->Placement().alignment = ControlAlignment::Right;
    link->Placement().widthMode = WidthMode::Fixed;
    links.push_back(link);
  }
  form->RefreshAll();
  ASSERT_NE(links.front()->Top(), links.back()->Top()) << "the flow wraps";
  std::vector<tvirtualcontrol*> visited;
  // One Tab more than there are links, so every link is reached whatever the first Tab lands on;
  // visited keeps only each link's first stop.
  for (size_t i = 0; i < links.size() + 1; ++i) {
    form->OnKeyDown(9, 0);
    form->OnKeyPress('\t');
    form->OnKeyUp(9, 0);
    if (std::find(links.begin(), links.end(), form->FocusControl()) != links.end() &&
        std::find(visited.begin(), visited.end(), form->FocusControl()) == visited.end())
      visited.push_back(form->FocusControl());
  }
  ASSERT_EQ(visited.size(), links.size());
  EXPECT_EQ(visited.front(), links.back()) << "read first: the leftmost of the first line";
  // Pairs compare by top first and then by left, so an increasing sequence means line by line and
  // left to right within a line.
  const auto place = [](const tvirtualcontrol* c) { return std::pair{c->Top(), c->Left()}; };
  for (size_t i = 1; i < visited.size(); ++i) EXPECT_LT(place(visited[i - 1]), place(visited[i])) << "stop " << i + 1;
}

// A scroll bar with nothing to scroll offers nothing: Tab passes it, and it shows neither a
// track nor arrows in the colour of a control to use. With a range it is a stop, and focused
// it is ringed as the controls whose colours do not show the focus are.
TEST_F(FormInputTest, AScrollBarIsAStopOnlyWithSomethingToScrollAndShowsItsFocus) {
  Appearance().borders = true;  // the track is framed in the border colour
  auto* bar = AddChild<tvirtualscrollbar>(*form, nullptr, {150, 30, 16, 100}, 0);
  bar->SetVertical(true);
  // With a third value of 0 the bar has nothing to scroll; SetParams(0, 0, 100, true) further down
  // gives it a range.
  bar->SetParams(0, 0, 0, true);
  auto* button = Button({10, 30, 40, 20});
  form->RefreshAll();
  const auto tab = [this] {
    form->OnKeyDown(9, 0);
    form->OnKeyPress('\t');
    form->OnKeyUp(9, 0);
    return form->FocusControl();
  };
  // Three Tabs in a row all land on the button, so the bar is passed over and the focus wraps
  // back.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tab(), button) << "Tab " << i + 1;
  // This is the bar's client rect moved by the 5-pixel inset: (155, 35) to (171, 135). Shown's
  // pixels use window coordinates, not screen ones.
  const platform::Rect shown{5 + 150, 5 + 30, 5 + 166, 5 + 130};
  // Counts the pixels in the half-open rect r for which the predicate holds.
  const auto count = [&](platform::Rect r, auto&& counts) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += counts(Shown(*form).Pixel(x, y));
    return n;
  };
  // The sample is one pixel in from the left edge and 5 below the top arrow, inside the track, and
  // is taken as the colour the track area should have throughout.
  const platform::Colour ground = Shown(*form).Pixel(shown.left + 1, shown.top + bar->ArrowSize() + 5);
  const platform::Rect track{shown.left, shown.top + bar->ArrowSize(), shown.right, shown.bottom - bar->ArrowSize()};
  EXPECT_EQ(count(track, [&](platform::Colour c) { return c != ground; }), 0) << "no track";
  EXPECT_EQ(count(shown, [&](platform::Colour c) { return c == StandardColorSet().font; }), 0) << "no usable arrows";

  bar->SetParams(0, 0, 100, true);
  EXPECT_EQ(tab(), bar);
  form->RefreshAll();
  // The ring: every other pixel of the row just inside the bar's top edge.
  const int ring = count({shown.left + 1, shown.top + 1, shown.right - 1, shown.top + 2},
                         [&](platform::Colour c) { return c == bar->Colors().font; });
  // Every other pixel of a 14-wide row gives 7; one fewer is still accepted.
  EXPECT_GE(ring, (shown.Width() - 2) / 2 - 1);
  EXPECT_EQ(tab(), button);
}

TEST_F(FormInputTest, ArrowsMoveFocusOnlyAsKeysNotAsTypedCharacters) {
  // With the flag set, the Down key moves the focus to the next control, here from a to b.
  form->Flags().arrowsMoveFocus = true;
  auto* a = Button({10, 30, 20, 20});
  auto* b = Button({40, 30, 20, 20});
  form->SetFocusControl(a);
  KeyDown(40);
  EXPECT_EQ(form->FocusControl(), b);
  KeyUp(40);
  // A typed character must not act as an arrow key, so the focus stays on b after both characters.
  Type('(');  // the same code as the Down key
  Type('%');
  EXPECT_EQ(form->FocusControl(), b);
}

TEST_F(FormInputTest, HotLettersClickExceptInsideTextControls) {
  form->Flags().hotLetters = true;
  auto* save = Button({10, 30, 40, 20});
  // The '&' marks S as the hot letter, so a typed 's' or 'S' clicks save while the focus is on a
  // control that does not take letters.
  save->SetCaption("&Save");
  auto* edit = AddChild<LetterTaker>(*form, nullptr, {60, 30, 60, 20});
  Type('s');
  EXPECT_EQ(clicks, std::vector<tvirtualcontrol*>{save});
  clicks.clear();
  form->SetFocusControl(edit);
  ASSERT_EQ(form->FocusControl(), edit);
  // The focus is now on a LetterTaker, which takes letters, so the letter goes to it and save is
  // not clicked.
  Type('s');
  EXPECT_TRUE(clicks.empty());
}

// What the focused control is decides, not what its class is called: a password box or the
// long-text editor takes letters although its name says neither "edit" nor "text".
TEST_F(FormInputTest, HotLettersYieldToEveryControlThatTakesLetters) {
  form->Flags().hotLetters = true;
  auto* save = Button({10, 30, 40, 20});
  save->SetCaption("&Save");
  struct Case {
    const char* name;
    tvirtualcontrol* focus;
    bool takes;
  };
  // Only the plain FormChild takes no letters, so it is the one case in which 's' clicks save;
  // clicks.empty() must equal takes.
  const Case cases[] = {
      {"edit", AddChild<tvirtualedit>(*form, nullptr, {60, 30, 60, 20}), true},
      {"password", AddChild<tvirtualpassword>(*form, nullptr, {60, 55, 60, 20}), true},
      {"memo", AddChild<tvirtualmemo>(*form, nullptr, {60, 80, 60, 20}), true},
      {"list", AddChild<tvirtuallist>(*form, nullptr, {130, 30, 60, 40}), true},
      {"drop-down list", AddChild<tvirtualdropliststatic>(*form, nullptr, {130, 80, 60, 20}), true},
      {"plain control", AddChild(*form, nullptr, {10, 80, 40, 20}), false},
  };
  for (const Case& c : cases) {
    clicks.clear();
    form->SetFocusControl(c.focus);
    ASSERT_EQ(form->FocusControl(), c.focus) << c.name;
    Type('s');
    EXPECT_EQ(clicks.empty(), c.takes) << c.name;
  }
}

// Alt with a hot letter presses the control, also from inside a text control, and also in a
// window without hot letters (the main window, whose pages' buttons the bare letter leaves
// alone); an "ALT+" shortcut keeps its key; a control out of sight (on a tab not shown) is
// not pressed.
TEST_F(FormInputTest, AltWithAHotLetterPressesItsControlUnlessAnAltShortcutClaimsIt) {
  // Hot letters are set again for each case below.
  form->Flags().hotLetters = true;
  auto* save = Button({10, 30, 40, 20});
  save->SetCaption("&Save");
  auto* open = Button({10, 55, 40, 20});
  open->SetCaption("&Open");
  auto* tab = Button({10, 80, 40, 20});
  // The "ALT+O" shortcut on tab claims Alt+O ahead of open's hot letter O.
  tab->Behaviour().shortcutText = "ALT+O";
  auto* hiddenPage = AddChild(*form, nullptr, {130, 30, 60, 60});
  auto* apply = AddChild(*form, hiddenPage, {0, 0, 40, 20});
  apply->SetCaption("&Apply");
  // apply is added with AddChild rather than Button, so it records its own clicks. It must still
  // record none, because its page is hidden.
  apply->Events().OnClick = [this, apply](tvirtualcontrol*) { clicks.push_back(apply); };
  hiddenPage->SetVisible(false);
  auto* edit = AddChild<tvirtualedit>(*form, nullptr, {60, 30, 60, 20});
  form->SetFocusControl(edit);
  ASSERT_EQ(form->FocusControl(), edit);
  struct Case {
    uint16_t key;
    bool hotLetters;
    tvirtualcontrol* pressed;
  } cases[] = {{'S', true, save},  {'O', true, tab},  {'X', true, nullptr},
               {'S', false, save}, {'O', false, tab}, {'A', false, nullptr}};
  for (const Case& c : cases) {
    clicks.clear();
    form->Flags().hotLetters = c.hotLetters;
    KeyDown(18, platform::kAlt);
    KeyDown(c.key, platform::kAlt);
    KeyUp(c.key, platform::kAlt);
    KeyUp(18, 0);
    EXPECT_EQ(clicks, c.pressed ? std::vector<tvirtualcontrol*>{c.pressed} : std::vector<tvirtualcontrol*>{})
        << char(c.key) << " hot letters " << c.hotLetters;
  }
  // Alt letters are taken as commands even though the focus is on a text control.
  EXPECT_EQ(edit->GetText(), "") << "the text control typed nothing";
}

TEST_F(FormInputTest, CtrlLetterReachesTheFocusFirst) {
  auto* edit = AddChild<LetterTaker>(*form, nullptr, {60, 30, 60, 20});
  auto* other = Button({10, 30, 40, 20});
  other->Behaviour().shortcutText = "ctrl+t";
  form->SetFocusControl(edit);
  KeyDown(17, platform::kCtrl);
  // Character 20 is the control code for T (84 − 64). Ctrl is held from the KeyDown above and is
  // still down for the second Type.
  Type(20);  // Ctrl+T
  EXPECT_EQ(edit->shortcuts, std::vector<std::string>{"CTRL+T"});
  EXPECT_TRUE(clicks.empty()) << "the focus took it";
  form->SetFocusControl(other);
  Type(20);
  // The lower-case "ctrl+t" on other matches once the focus leaves the control that claims every
  // shortcut.
  EXPECT_EQ(clicks, std::vector<tvirtualcontrol*>{other});
}

TEST_F(FormInputTest, AcceptedKeyDowns) {
  auto* a = Button({10, 30, 20, 20});
  int inputs = 0;
  a->Events().OnInput = [&](tvirtualcontrol*) { ++inputs; };
  form->SetFocusControl(a);
  // A key counts as accepted when its down and up make the focused control's OnInput fire at least
  // once; the table sets which keys do.
  const std::pair<uint16_t, bool> keys[] = {{124, true}, {65, false}, {46, true}, {45, false}, {8, true}};
  for (auto [key, accepted] : keys) {
    inputs = 0;
    KeyDown(key);
    KeyUp(key);
    EXPECT_EQ(inputs > 0, accepted) << key;
  }
}

TEST_F(FormInputTest, ActivationKeyPressesOnDownAndClicksOnUp) {
  auto* a = Button({10, 30, 20, 20});
  // With 32 as the activation key, pressing it acts like a mouse press on the control, and
  // releasing it acts like the release.
  a->Behaviour().activationKey = 32;
  form->SetFocusControl(a);
  KeyDown(32);
  // The form stays busy from the key down until the key up.
  EXPECT_TRUE(form->Busy());
  EXPECT_TRUE(a->IsPressed());
  // The character the key types must not click a second time.
  Type(' ');
  EXPECT_TRUE(clicks.empty());
  KeyUp(32);
  EXPECT_EQ(clicks, std::vector<tvirtualcontrol*>{a});
  EXPECT_FALSE(form->Busy());
}

// A control that scrolls: it takes the whole notches, as lists and scroll bars do.
class WheelTaker : public FormChild {
 public:
  std::vector<int32_t> taken;
  // Calls the base first, then takes the whole notches, as a scrolling control does; test 511
  // shows the taken notches are then gone.
  void MouseWheel() override {
    FormChild::MouseWheel();
    taken.push_back(Form()->TakeWheelNotches());
  }
};

TEST_F(FormInputTest, WheelTurnsWhatLiesUnderThePointerElseTheFocus) {
  auto* page = AddChild<WheelTaker>(*form, nullptr, {10, 30, 100, 80});
  // The label covers page-client x 10 to 50 and y 10 to 30. The first wheel point is (15, 15) in
  // the page, which lies on the label.
  auto* label = AddChild(*form, page, {10, 10, 40, 20});
  auto* focus = AddChild<WheelTaker>(*form, nullptr, {130, 30, 40, 40});
  auto* plain = AddChild(*form, nullptr, {130, 90, 40, 20});
  int labelTurns = 0;
  label->Events().OnWheel = [&](tvirtualcontrol*) { ++labelTurns; };
  form->SetFocusControl(focus);

  // The label's OnWheel fires, but a FormChild takes no notches, so all −2 pass up to the page.
  display.Wheel(At(5 + 10 + 15, 5 + 30 + 15), -2);  // over the label on the page
  EXPECT_EQ(labelTurns, 1) << "the control under the pointer is asked first";
  EXPECT_EQ(page->taken, std::vector<int32_t>{-2}) << "what it leaves goes to its parent";
  EXPECT_TRUE(focus->taken.empty()) << "the focus is asked only when nothing under the pointer takes it";

  // Client point (140, 95) lies on plain, which takes no notches, so they go to the focus.
  display.Wheel(At(5 + 140, 5 + 95), 1);  // over a control that does not scroll
  EXPECT_EQ(focus->taken, std::vector<int32_t>{1});

  form->SetFocusControl(plain);
  // Now neither the control under the pointer nor the focus takes the notches.
  display.Wheel(At(5 + 140, 5 + 95), 3);
  EXPECT_EQ(form->WheelSteps(), 0) << "notches nothing took are dropped";
  // Page point (50, 50) is on the page but off the label. The page must receive exactly 1, with no
  // leftover 3 from the dropped notches.
  display.Wheel(At(5 + 10 + 50, 5 + 30 + 50), 1);
  EXPECT_EQ(page->taken.back(), 1) << "and never turn a page later";
}

TEST_F(FormInputTest, WheelAccumulatesNotches) {
  auto* a = Button({10, 30, 20, 20});
  std::vector<double> seen;
  a->Events().OnWheel = [&](tvirtualcontrol*) { seen.push_back(form->WheelSteps()); };
  form->SetFocusControl(a);
  // 120 units make one notch, so 60 is half a notch.
  form->OnMouseWheel(60, {}, 0);
  form->OnMouseWheel(-30, {}, 0);
  form->OnMouseWheel(60, {}, 0);
  // 0.5 is offered, the running 0.25 after −30 is not, and the next 60 brings the total to 0.75.
  EXPECT_EQ(seen, (std::vector<double>{0.5, 0.75})) << "two half notches make one; a quarter is not offered";
  form->OnMouseWheel(120, {}, 0);
  EXPECT_EQ(seen.back(), 1.75);
  // After 1.75 the whole notch has gone, because the button did not take it, and the 0.75 fraction
  // is kept.
  EXPECT_EQ(form->WheelSteps(), 0.75) << "the fraction stays";
}

// A scrolling page with a tall panel and a short list in it, and a button beside it (a tab).
TEST_F(FormInputTest, WheelPageKeysAndArrowsScrollThePageAndTheListByTheirSteps) {
  // For the test's duration the toolkit's CreateControl slot builds controls through the factory,
  // so controls can be made by kind name.
  platform::ScopedHook factory(ToolkitHooksSlots().CreateControl,
                               [](tformlink* f, const ControlRequest& r) { return CreateControl(f, r); });
  // This replaces the fixture's form with a 300 × 300 one; the old form is destroyed by the
  // assignment.
  form = MakeForm(100, 100, 300, 300);
  auto* tab = AddControl(form.get(), "button", "Tab", "", "", ControlAlignment::Row);
  auto* page = dynamic_cast<tvirtualpagescroll*>(AddControl(form.get(), "pagescroll", "", "", "", ControlAlignment::Row));
  ASSERT_TRUE(tab && page);
  page->Placement().fill = 1;
  auto row = [](const std::string& kind) {
    ControlRequest r;
    r.kind = kind;
    r.alignment = ControlAlignment::Row;
    return r;
  };
  auto* panel = page->AddChild(row("panel"));
  panel->SetHeightMode(HeightMode::Fixed);
  // A 600-tall panel in a 300-tall window gives the page something to scroll.
  panel->SetBounds(0, 0, 10, 600);
  auto* list = dynamic_cast<tvirtuallist*>(page->AddChild(row("list")));
  ASSERT_TRUE(panel && list);
  list->SetHeightMode(HeightMode::Fixed);
  // A 100-tall list holding 40 rows needs a scroll bar of its own, which the assertion below
  // checks.
  list->SetBounds(0, 0, 10, 100);
  for (int i = 0; i < 40; ++i) list->Items().Add("row " + std::to_string(i));
  form->RefreshAll();
  auto* bar = dynamic_cast<tvirtualscrollbar*>(page->ScrollBar());
  ASSERT_NE(bar, nullptr);
  ASSERT_GT(bar->Max(), 0);
  ASSERT_TRUE(list->ScrollBar()->Visible());
  // This is the expected Page Up and Page Down step: 90% of the page's client height, rounded.
  const int large = int(std::lround(page->ClientHeight() * 0.9));
  const uint16_t pageUp = platform::CodeOf(platform::Key::PageUp), pageDown = platform::CodeOf(platform::Key::PageDown);
  const auto center = [&](tvirtualcontrol* c, int dy = 0) {
    const platform::Rect& r = c->VisibleRect();
    return At((r.left + r.right) / 2, (r.top + r.bottom) / 2 + dy);
  };

  display.Wheel(center(panel), -1);
  // Wheeling downward is a negative notch. One notch is 16, so a small step is 4, and the −2 over
  // the bar adds 32 to reach 48.
  EXPECT_EQ(bar->Position(), 16) << "a notch over the content: four small steps";
  display.Wheel(center(bar), -2);
  EXPECT_EQ(bar->Position(), 48) << "and over the page's own bar";
  display.Click(center(tab));
  ASSERT_EQ(form->FocusControl(), tab);
  KeyDown(pageDown);
  KeyUp(pageDown);
  EXPECT_EQ(bar->Position(), 48 + large) << "Page Down with the focus outside the page scrolls the page shown";
  KeyDown(pageUp);
  KeyUp(pageUp);
  EXPECT_EQ(bar->Position(), 48);
  const platform::Rect& b = bar->VisibleRect();
  // The point 5 pixels above the bar's bottom falls on the down arrow.
  display.Click(At((b.left + b.right) / 2, b.bottom - 5));
  EXPECT_EQ(bar->Position(), 52) << "a click on the down arrow: one small step";

  // Scrolled to the end, the list is in view, and wheel and key input over it must leave the
  // page's position at Max.
  bar->SetPosition(bar->Max());
  form->RefreshAll();
  display.Wheel(center(list), -1);
  EXPECT_EQ(list->TopIndex(), 1) << "the list under the pointer takes the notch";
  EXPECT_EQ(bar->Position(), bar->Max());
  display.Click(center(list));
  const int32_t cursor = list->ItemIndex();
  KeyDown(pageDown);
  KeyUp(pageDown);
  // Page Down moves the list's cursor by one less than the visible rows, but always by at least
  // one row.
  EXPECT_EQ(list->ItemIndex(), cursor + std::max(list->VisibleRows() - 1, 1)) << "the focused list takes Page Down";
  EXPECT_EQ(bar->Position(), bar->Max());
}

TEST_F(FormInputTest, DoubleClickWithinTheTimeAndDistance) {
  auto* a = Button({10, 30, 50, 20});
  int doubles = 0;
  a->Events().OnDoubleClick = [&](tvirtualcontrol*) { ++doubles; };
  a->ResetDoubleClick();
  display.Click(At(5 + 15, 5 + 35));
  // The second click comes 300 clock units later and (3, 2) pixels from the first; it must
  // complete a double click.
  clock.Advance(300);
  display.Click(At(5 + 18, 5 + 37));
  EXPECT_EQ(doubles, 1);
  // After a further 600 units the third click is too late to pair with the second.
  clock.Advance(600);
  display.Click(At(5 + 18, 5 + 37));
  EXPECT_EQ(doubles, 1);
}

TEST_F(FormInputTest, FrameResizeCornerFormulas) {
  struct Case {
    const char* name;
    platform::Point press;  // form coordinates on the ring
    bool balanced;
    uint8_t corner;
    platform::Rect after;  // left, top, right, bottom on the screen after moving by (+10, +20)
  };
  // The 200 × 150 form at (100, 100) is the screen rect (100, 100, 300, 250). x 2 and x 198 lie on
  // the left and right ring, and y 10 and y 140 on the top and bottom. Without balancing, only the
  // dragged corner's edges follow the (+10, +20) move. Balanced, the opposite edges move the other
  // way, so bottom-right becomes (90, 80, 310, 270).
  const Case cases[] = {
      {"top-left", {2, 10}, false, 0, {110, 120, 300, 250}},
      {"bottom-left", {2, 140}, false, 1, {110, 100, 300, 270}},
      {"top-right", {198, 10}, false, 2, {100, 120, 310, 250}},
      {"bottom-right", {198, 140}, false, 3, {100, 100, 310, 270}},
      {"bottom-right balanced", {198, 140}, true, 3, {90, 80, 310, 270}},
      {"top-left balanced", {2, 10}, true, 0, {110, 120, 290, 230}},
  };
  for (const Case& c : cases) {
    Appearance().balancedResize = c.balanced;
    // The bounds are restored before each case, so every case starts from the same rect.
    form->SetBounds(100, 100, 200, 150);
    display.MouseDown(At(c.press.x, c.press.y), platform::MouseButton::Left);
    ASSERT_TRUE(form->Resizing()) << c.name;
    EXPECT_EQ(form->ResizeCorner(), c.corner) << c.name;
    display.MouseMove(At(c.press.x + 10, c.press.y + 20));
    EXPECT_EQ(form->Bounds(), c.after) << c.name;
    display.MouseUp(At(c.press.x + 10, c.press.y + 20), platform::MouseButton::Left);
  }
}

TEST_F(FormInputTest, RightClickOnTheFrameCentres) {
  display.Click(At(2, 60), platform::MouseButton::Right);
  // The work area is (0, 20, 800, 580), which is 800 × 560. The form is centred in it: left = (800
  // − 200) / 2 = 300, and top = 20 + (560 − 150) / 2 = 225.
  EXPECT_EQ(form->Bounds(), (platform::Rect{300, 225, 500, 375}));
}

TEST_F(FormInputTest, DragMoveWaitsForFivePixels) {
  ASSERT_NE(form->TitleBar(), nullptr);  // the caption row drags the window
  const platform::Point p = At(50, 10);
  display.MouseDown(p, platform::MouseButton::Left);
  // A (5, 5) movement is not yet a drag, so the window stays at left 100.
  display.MouseMove({p.x + 5, p.y + 5});
  EXPECT_FALSE(form->Moving());
  EXPECT_EQ(form->Bounds().left, 100);
  display.MouseMove({p.x + 30, p.y + 6});
  EXPECT_TRUE(form->Moving());
  // Once moving, the form follows the whole (30, 6) offset from the press point, not the offset
  // less the threshold.
  EXPECT_EQ(form->Bounds().left, 130);
  EXPECT_EQ(form->Bounds().top, 106);
  display.MouseUp({p.x + 30, p.y + 6}, platform::MouseButton::Left);
  EXPECT_FALSE(form->Moving());
}

TEST_F(FormInputTest, ReleaseWhileBusyIsDeferredToTheTick) {
  auto* a = Button({10, 30, 50, 20});
  bool once = false;
  a->Events().OnInput = [&](tvirtualcontrol*) {
    if (once || form->Input().phase != FormInput::Press) return;
    once = true;
    // EndPress is called while the press is still being handled, so the release is stored and
    // nothing is clicked yet.
    form->EndPress();  // a release arriving inside the press's own handling
  };
  display.MouseDown(At(5 + 15, 5 + 35), platform::MouseButton::Left);
  EXPECT_TRUE(form->DeferredRelease());
  EXPECT_TRUE(clicks.empty());
  // The housekeeping tick delivers the stored release, which completes the click on a.
  form->HousekeepingTick();
  EXPECT_FALSE(form->DeferredRelease());
  EXPECT_EQ(clicks, std::vector<tvirtualcontrol*>{a});
}

// A click whose handling pumps the loop (a dialog's run, ended by a key whose own handling
// serves the events that came meanwhile) gets the next click while the window is still busy.
TEST_F(FormInputTest, AClickThatComesWhileAnEarlierOneIsHandledIsGivenOnTheTick) {
  auto* a = Button({10, 30, 50, 20});
  auto* b = Button({80, 30, 50, 20});
  a->Events().OnClick = [&](tvirtualcontrol* c) {
    clicks.push_back(c);
    // This second click arrives while a's click is still being handled, so it is stored as a
    // deferred press.
    display.Click(At(5 + 90, 5 + 35));  // the user's next click, served from inside
  };
  display.Click(At(5 + 15, 5 + 35));
  EXPECT_EQ(clicks, std::vector<tvirtualcontrol*>{a});
  EXPECT_TRUE(form->DeferredPress());
  form->HousekeepingTick();
  EXPECT_EQ(clicks.size(), 1u) << "not from inside the tick";
  // The tick only posts the stored press; the click reaches b when the loop is pumped.
  platform::Pump();
  EXPECT_EQ(clicks, (std::vector<tvirtualcontrol*>{a, b})) << "the click is given, not lost";
  EXPECT_FALSE(form->DeferredPress());
  EXPECT_FALSE(form->Input().held);
  // A second tick and pump must not deliver the stored press again.
  form->HousekeepingTick();
  platform::Pump();
  EXPECT_EQ(clicks.size(), 2u) << "and given once";
}

TEST_F(FormInputTest, PointerHandsTheHintAndTheHelpLinesOver) {
  std::string helpBar = "unset";
  platform::ScopedHook bar(ToolkitHooksSlots().SetHelpBarText, [&](const std::string& t) { helpBar = t; });
  auto* group = Button({10, 30, 100, 60});
  group->Behaviour().inheritState = true;
  group->Behaviour().helpLine2 = "Group";
  auto* item = AddChild(*form, group, {5, 5, 40, 20});
  item->Behaviour().inheritState = true;
  item->Behaviour().helpLine1 = "Item";
  item->Behaviour().hint = "Tip";
  item->Behaviour().hintPause = 700;
  Button({120, 30, 40, 20});
  form->RefreshAll();
  struct Step {
    platform::Point at;
    const char* hint;
    int pause;
    const char* help;
  };
  // group's client starts at 11 and item sits 5 inside it, so client point (21, 41) is on item.
  // The help text is the second help line, CRLF, then the first, taken from the item and from the
  // group it inherits state from. A control without a hint gives an empty hint and a pause of
  // 3000.
  const Step steps[] = {
      {At(5 + 10 + 1 + 10, 5 + 30 + 1 + 10), "Tip", 700, "Group\r\nItem"},  // the item inside the group
      {At(5 + 130, 5 + 40), "", 3000, ""},                                 // a control without a hint
      {At(5 + 10 + 1 + 10, 5 + 30 + 1 + 10), "Tip", 700, "Group\r\nItem"},
  };
  for (const Step& st : steps) {
    display.MouseMove(st.at);
    EXPECT_EQ(form->Hint(), st.hint);
    EXPECT_EQ(form->ShowsHint(), *st.hint != 0);
    EXPECT_EQ(form->HintPause(), st.pause);
    EXPECT_EQ(helpBar, st.help);
  }
}

// The pointer leaves the window in one jump: nothing keeps its hover look, its tooltip or
// its help line.
TEST_F(FormInputTest, APointerThatJumpsOffTheWindowLeavesNoHoverBehind) {
  std::string helpBar = "unset";
  platform::ScopedHook bar(ToolkitHooksSlots().SetHelpBarText, [&](const std::string& t) { helpBar = t; });
  auto* a = Button({10, 30, 50, 20});
  a->Behaviour().helpLine2 = "A";
  a->Behaviour().hint = "Tip";
  form->RefreshAll();
  const platform::Point middle{5 + 10 + 25, 5 + 30 + 10};
  display.MouseMove(At(middle.x, middle.y));
  ASSERT_EQ(form->HoverControl(), a);
  // (40, 40) is a window-bitmap point inside a, painted in the hover colour.
  ASSERT_EQ(Shown(*form).Pixel(middle.x, middle.y), StandardColorSet().hover);
  // Screen (20, 20) is outside the window, reached in a single move.
  display.MouseMove({20, 20});
  EXPECT_EQ(form->HoverControl(), nullptr);
  EXPECT_EQ(Shown(*form).Pixel(middle.x, middle.y), StandardColorSet().background);
  EXPECT_EQ(form->Hint(), "");
  EXPECT_EQ(helpBar, "");
}

// Rows scroll under a pointer that stays: the hover look and the help line go to the row
// now under it.
TEST_F(FormInputTest, AfterAWheelScrollTheHoverIsWhatLiesUnderThePointer) {
  platform::ScopedHook factory(ToolkitHooksSlots().CreateControl,
                               [](tformlink* f, const ControlRequest& r) { return CreateControl(f, r); });
  std::string helpBar;
  platform::ScopedHook bar(ToolkitHooksSlots().SetHelpBarText, [&](const std::string& t) { helpBar = t; });
  form = MakeForm(100, 100, 300, 200);
  auto* page = dynamic_cast<tvirtualpagescroll*>(AddControl(form.get(), "pagescroll", "", "", "", ControlAlignment::Row));
  ASSERT_NE(page, nullptr);
  page->Placement().fill = 1;
  std::vector<tvirtualcontrol*> rows;
  for (int i = 0; i < 20; ++i) {
    auto* row = NewControl<FormChild>(form.get());
    row->Attach(page->ContentPage(), ControlAlignment::Row);
    row->SetBounds(0, 0, 10, 20);
    row->Behaviour().helpLine2 = "row " + std::to_string(i);
    rows.push_back(row);
  }
  form->RefreshAll();
  // Rows are 20 tall, and the point is 15 below the top of row 3.
  const platform::Rect r = rows[3]->VisibleRect();
  const platform::Point at = At(r.left + 20, r.top + 15);
  display.MouseMove(at);
  ASSERT_EQ(form->HoverControl(), rows[3]);
  // One notch scrolls the rows up by 16, so the point now lies 31 below row 3's top, which is
  // inside row 4.
  display.Wheel(at, -1);
  ASSERT_EQ(page->InnerPage()->OriginY(), -16);
  EXPECT_EQ(form->HoverControl(), rows[4]);
  EXPECT_FALSE(rows[3]->IsHovered());
  // Row 4 has only a second help line, so the text is "row 4", CRLF, and an empty first line.
  EXPECT_EQ(helpBar, "row 4\r\n");
}

TEST_F(FormInputTest, FreedHoverControlIsForgotten) {
  auto* a = Button({10, 30, 50, 20});
  display.MouseMove(At(5 + 15, 5 + 35));
  EXPECT_EQ(form->HoverControl(), a);
  // Deleting the hovered control must clear the form's hover pointer, and the move that follows
  // must not reach the freed control.
  delete a;
  EXPECT_EQ(form->HoverControl(), nullptr);
  display.MouseMove(At(5 + 16, 5 + 36));
}

}  // namespace
