/*
 * Tests the window title bar by building forms, reaching the bar through each form's TitleBar, and
 * then sending it keys, wheel notches, mouse drags and tool clicks through the display. The
 * helpers turn what the bar shows into values a test can compare: one letter per tool for whether
 * it shows and works, and the first and last inked columns of a painted caption. Several tests
 * swap process-wide hooks, the program spawner or the application icon for the length of the test.
 * Some tests queue steps on later before a call that opens a list, so that the keys they send
 * reach the list while it is open.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/datafolders.h"
#include "platform/files.h"
#include "platform/process.h"
#include "popup_fixture.h"
#include "imaging/iconanimation.h"
#include "imaging/stripanimation.h"
#include "toolkit/appicon.h"
#include "toolkit/button.h"
#include "toolkit/head.h"
#include "toolkit/headstate.h"
#include "toolkit/pixelart.h"

namespace {

// Sets withHead after the base setup and adds helpers that read the bar's tools and caption ink
// and send it keys.
class Head : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    withHead = true;
  }
  tvirtualhead* HeadOf(tvirtualform& f) {
    // dynamic_cast yields null when the title bar is missing or of another type; EXPECT_NE only
    // records that and carries on, so callers that must not go on check the result again with
    // ASSERT_NE.
    auto* head = dynamic_cast<tvirtualhead*>(f.TitleBar());
    EXPECT_NE(head, nullptr);
    return head;
  }
  // The first and last columns the caption inks, painted on a plain blue: the background may
  // be a vertical gradient, so ink is what differs from its row's start; -1 for none.
  struct Ink {
    int first = -1, last = -1;
  };
  static Ink CaptionInk(tvirtualhead* head) {
    // The bitmap is the size of the head's client area, and the caption is painted with a fixed
    // font name, so the inked columns can be compared from run to run.
    platform::Bitmap24 b(head->ClientWidth(), head->ClientHeight());
    platform::Canvas c(b);
    c.font.name = "DejaVu Sans";
    c.brush.colour = 0x804000;
    head->PaintContent(c);
    Ink ink;
    // Columns are scanned left to right and each column top to bottom. A column counts as ink once
    // any of its pixels differs from column 0 of the same row, and the break skips the rest of
    // that column. first is set once and last on every inked column, so ink at columns 37 to 120
    // gives {37, 120}. Column 0 never counts, as it is the reference.
    for (int x = 0; x < b.Width(); ++x)
      for (int y = 0; y < b.Height(); ++y)
        if (b.Pixel(x, y) != b.Pixel(0, y)) {
          if (ink.first < 0) ink.first = x;
          ink.last = x;
          break;
        }
    return ink;
  }
  // One letter per tool, left to right as the table lists them: V visible and enabled, v
  // visible and disabled, - hidden.
  static std::string Tools(tvirtualhead* h) {
    std::string s;
    for (const tvirtualcontrol* c : {h->CategoryGlyph(), h->ResizeGrip(), h->ToolColumn(),
                                     h->ToolButton(tvirtualhead::DefaultAppearance), h->ToolButton(tvirtualhead::Hide),
                                     h->ToolButton(tvirtualhead::Floating), h->ToolButton(tvirtualhead::FullScreen),
                                     h->ToolButton(tvirtualhead::Close)})
      s += !c ? '?' : !c->Visible() ? '-' : c->Enabled() ? 'V' : 'v';
    return s;
  }
  void PressKey(tvirtualform& f, uint16_t key, bool shift = false) {
    // The stroke goes to the focused control, so the head is focused first.
    f.SetFocusControl(HeadOf(f));
    // Key 13 is sent with the text "\r"; every other key goes with empty text.
    platform::KeyStroke k{key, key == 13 ? "\r" : ""};
    k.shift = shift;
    display.Key(k);
  }
};

// The window's minimum height is its title bar as laid out (34) and the frame above and below.
TEST_F(Head, TheMinimumHeightIsTheLaidOutTitleBarAndTheFrame) {
  tvirtualform form;
  EXPECT_EQ(form.MinimumHeight(), 44);
  // Asking for a height of 1 and then showing the window raises it to the minimum: 34 + 2 × 5 =
  // 44.
  form.SetBounds(0, 0, 300, 1);
  form.Show(true);
  EXPECT_EQ(form.Bounds().Height(), 44);
  EXPECT_EQ(form.TitleBar()->Height() + 2 * form.RootPage()->BorderWidth(), form.MinimumHeight());
}

TEST_F(Head, ButtonsFollowTheWindowAndTheProgram) {
  // The form sits at (100, 100) and is 400 wide and 300 high, as the restored bounds {101, 150,
  // 501, 450} in the key test show.
  auto form = MakeForm(100, 100, 400, 300);
  tvirtualhead* head = HeadOf(*form);
  ASSERT_NE(head, nullptr);
  head->RefreshButtons();
  // Floating reads v: a normal window shows it, but it cannot be used.
  EXPECT_EQ(Tools(head), "VVVVVvVV") << "a floating window offers hide and full screen";
  EXPECT_NE(head->Behaviour().helpLine2.find("drag to position Window"), std::string::npos);

  form->Flags().toolButtonsHidden = true;
  head->RefreshButtons();
  EXPECT_EQ(Tools(head), "-------V") << "a dialog shows only its close button";

  form->Flags().toolButtonsHidden = false;
  AppState = AppCloseRequested;
  head->RefreshButtons();
  // While the program is closing, every tool still shows, but only the tool column and the default
  // appearance button stay enabled.
  EXPECT_EQ(Tools(head), "vvVVvvvv") << "while closing nothing can be used";
}

TEST_F(Head, KeysMoveMaximiseAndRestoreTheWindow) {
  auto form = MakeForm(100, 100, 400, 300);
  // Shift with key 39 moves one pixel right (100 to 101), and key 34 without Shift moves 50 down
  // (100 to 150). Return maximises to the work area, a move while maximised is ignored, and Return
  // again restores the bounds from before maximising.
  PressKey(*form, 39, true);
  EXPECT_EQ(form->Bounds().left, 101);
  PressKey(*form, 34);
  EXPECT_EQ(form->Bounds().top, 150);
  PressKey(*form, 13);
  EXPECT_EQ(form->DisplayState(), DisplayMaximised);
  EXPECT_EQ(form->Bounds(), display.WorkArea());
  PressKey(*form, 39);
  EXPECT_EQ(form->Bounds(), display.WorkArea()) << "a maximised window does not move";
  PressKey(*form, 13);
  EXPECT_EQ(form->DisplayState(), DisplayNormal);
  EXPECT_EQ(form->Bounds(), (platform::Rect{101, 150, 501, 450}));
}

// Tab goes through the title bar's tools left to right, as they read: from the bar itself to
// the default appearance button, the grip and the category glyph, to the close button.
TEST_F(Head, TabVisitsTheToolsLeftToRight) {
  auto form = MakeForm(100, 100, 400, 300);
  tvirtualhead* head = HeadOf(*form);
  ASSERT_NE(head, nullptr);
  head->RefreshButtons();
  form->RefreshAll();
  // Starts from the control's parent, so the head itself is never counted. It walks up until it
  // finds the head or runs out of parents; null gives false.
  const auto inHead = [&](const tvirtualcontrol* c) {
    for (c = c ? c->Parent() : nullptr; c; c = c->Parent())
      if (c == head) return true;
    return false;
  };
  form->SetFocusControl(head);
  platform::KeyStroke tab{platform::CodeOf(platform::Key::Tab), "\t"};
  std::vector<tvirtualcontrol*> visited;
  // At most 12 Tabs are sent. The loop ends when the focus comes back to the bar, and stops
  // outside the bar are not recorded.
  for (int i = 0; i < 12; ++i) {
    display.Key(tab);
    tvirtualcontrol* focus = form->FocusControl();
    if (focus == head) break;
    if (inHead(focus)) visited.push_back(focus);
  }
  ASSERT_GE(visited.size(), 5u);
  // The grip and the category glyph share a column, the grip above.
  const auto place = [](const tvirtualcontrol* c) { return std::pair{c->FormRect().left, c->FormRect().top}; };
  // Pairs compare by left first and top second, so the grip and the category glyph in one column
  // pass when the grip is higher. Each stop must lie strictly after the one before it.
  for (size_t i = 1; i < visited.size(); ++i) EXPECT_LT(place(visited[i - 1]), place(visited[i])) << "stop " << i + 1;
  EXPECT_EQ(visited.back(), head->ToolButton(tvirtualhead::Close));
}

TEST_F(Head, WheelMovesUpTenPixelsANotch) {
  auto form = MakeForm(100, 100, 400, 300);
  tvirtualhead* head = HeadOf(*form);
  form->SetFocusControl(head);
  const platform::Point over = head->ScreenPosition();
  // Two notches over the bar raise the window from top 100 to 80, 10 pixels a notch.
  display.Wheel({over.x + 60, over.y + 10}, 2);
  EXPECT_EQ(form->Bounds().top, 80);
}

TEST_F(Head, DoubleClickTogglesOnlyWhereBothModesAreOffered) {
  auto dialog = MakeForm(100, 100, 400, 300);
  dialog->Flags().toolButtonsHidden = true;
  HeadOf(*dialog)->RefreshButtons();
  // A dialog, whose tools are hidden, stays normal when asked to toggle.
  HeadOf(*dialog)->ToggleFullScreen();
  EXPECT_EQ(dialog->DisplayState(), DisplayNormal);

  auto form = MakeForm(100, 100, 400, 300);
  HeadOf(*form)->RefreshButtons();
  HeadOf(*form)->ToggleFullScreen();
  EXPECT_EQ(form->DisplayState(), DisplayMaximised);
  // Once maximised, the grip and the full screen button are disabled, matching the maximised row
  // of HeadButtons.
  EXPECT_EQ(Tools(HeadOf(*form)), "VvVVVVvV");
}

TEST_F(Head, CloseEndsTheProgramOnlyFromTheMainWindow) {
  int requests = 0;
  // Each RequestClose is counted instead of acted on, and the MainForm hook names main as the main
  // window.
  platform::ScopedHook close(FoundationHooksSlots().RequestClose, [&] { ++requests; });
  auto main = MakeForm(100, 100, 400, 300);
  auto other = MakeForm(150, 150, 300, 200);
  platform::ScopedHook mainForm(FoundationHooksSlots().MainForm, [&] { return main.get(); });
  HeadOf(*other)->ToolClick(HeadOf(*other)->ToolButton(tvirtualhead::Close));
  EXPECT_EQ(requests, 0);
  EXPECT_FALSE(other->Visible());
  HeadOf(*main)->ToolClick(HeadOf(*main)->ToolButton(tvirtualhead::Close));
  EXPECT_EQ(requests, 1);
}

TEST_F(Head, CaptionStartsRightOfTheIconPlace) {
  auto form = MakeForm(100, 100, 400, 300);
  tvirtualhead* head = HeadOf(*form);
  // The bar is 32 pixels high inside its border, the height of the icon place.
  EXPECT_EQ(head->Height(), 2 * head->BorderWidth() + 32);
  const int first = CaptionInk(head).first;
  // With no icon the caption starts at x = 37; the first ink may fall up to two columns later.
  EXPECT_GE(first, 37);
  EXPECT_LE(first, 39) << "the caption starts at x = 37 while no icon is set";
}

// A dialog's long title ends, with an ellipsis, before its close button; a short one shows
// whole, as far as it goes.
TEST_F(Head, TheCaptionEndsBeforeTheToolsAtItsRight) {
  auto form = MakeForm(100, 100, 400, 300);
  form->Flags().toolButtonsHidden = true;
  tvirtualhead* head = HeadOf(*form);
  head->RefreshButtons();
  form->RefreshAll();
  const int32_t close = head->ToolButton(tvirtualhead::Close)->Left();
  const auto lastInk = [&](const std::string& caption) {
    head->SetCaption(caption);
    return CaptionInk(head).last;
  };
  // A short title must end after TextLeft and more than 100 columns before the close button. A
  // long one must be cut before the close button, yet end within 30 columns of it.
  const int shortEnd = lastInk("Vorantis");
  EXPECT_GT(shortEnd, head->TextLeft());
  EXPECT_LT(shortEnd, close - 100);
  const int longEnd = lastInk("Confirmer La Suppression Du Programme, Une Fois Pour Toutes");
  EXPECT_LT(longEnd, close) << "the title runs under the close button";
  EXPECT_GT(longEnd, close - 30) << "the cut title uses its room";
}

// A square picture of one colour with a clear (white) top-left pixel.
platform::Bitmap24 Square(int size, platform::Colour colour) {
  platform::Bitmap24 b(size, size, colour);
  b.SetPixel(0, 0, platform::kWhite);
  return b;
}

TEST_F(Head, EveryWindowAndItsTitleBarShowTheApplicationIcon) {
  // Restore's destructor runs however the test leaves, including through a failed ASSERT. It
  // clears the listener and the application icon.
  struct Restore {
    ~Restore() {
      ApplicationIconOnChange() = nullptr;
      SetApplicationIcon({});
    }
  } restore;
  std::string heard;
  ApplicationIconOnChange() = [&] { heard += "a"; };
  // A second listener keeps the first.
  ApplicationIconOnChange() = [&, first = ApplicationIconOnChange()] {
    heard += "b";
    first();
  };
  auto before = MakeForm(100, 100, 400, 300);
  // The form's window is read as a headless window to get the icons it was given.
  const auto icons = [](tvirtualform& f) { return static_cast<platform::HeadlessWindow*>(f.Window())->Icons(); };
  EXPECT_TRUE(icons(*before).empty());
  // Both sizes reach the window made before the change and the one made after it; index 1 holds
  // the 32-pixel picture.
  SetApplicationIcon({Square(16, 0x0000C0), Square(32, 0xC00000)});
  EXPECT_EQ(heard, "ba");
  auto after = MakeForm(120, 120, 400, 300);
  for (tvirtualform* f : {before.get(), after.get()}) {
    ASSERT_EQ(icons(*f).size(), 2u);
    EXPECT_EQ(icons(*f)[1].Width(), 32);
  }

  // The title bar draws the 32-pixel picture at x = 3, centred, its clear pixels left alone.
  const auto paintedIcon = [&](tvirtualhead* head) {
    platform::Bitmap24 b(head->ClientWidth(), head->ClientHeight());
    platform::Canvas c(b);
    c.font.name = "DejaVu Sans";
    c.brush.colour = 0x804000;
    head->PaintContent(c);
    const int top = (head->ClientHeight() - 32) / 2;
    // Pixel (13, top + 10) lies inside the 32-pixel picture. The second value compares the
    // picture's white top-left pixel with the background at x = 1; they are equal only when that
    // pixel is left unpainted.
    return std::pair{b.Pixel(3 + 10, top + 10), b.Pixel(3, top) == b.Pixel(1, top)};
  };
  tvirtualhead* head = HeadOf(*after);
  EXPECT_EQ(paintedIcon(head), (std::pair{platform::Colour(0xC00000), true}));

  // A new icon reaches the open windows; a 48-pixel one is scaled to the icon place.
  SetApplicationIcon({Square(48, 0x00C000)});
  // The open window now holds the single 48-pixel picture and the bar paints its colour, while a
  // 16-pixel picture can still be asked for.
  EXPECT_EQ(icons(*before).size(), 1u);
  EXPECT_EQ(paintedIcon(head).first, platform::Colour(0x00C000));
  EXPECT_EQ(ApplicationIconPicture(16).Width(), 16);

  // A frame of the animated program icon is an icon file; it becomes the icon at 32 pixels.
  tvirtualiconanimated animation;
  // Two 4 × 4 frames; the second is inked only in its bottom-right cell.
  animation.LoadFromText(PixelArtAnimation({"#...", "....", "....", "...."}, {"....", "....", "....", "...#"}, 500));
  ASSERT_EQ(animation.FrameCount(), 2);
  // Frame(1) is the second frame. Scaled to 32 pixels, each cell covers 8 × 8 pixels, so (31, 31)
  // is black and (0, 0) is white.
  ASSERT_TRUE(SetApplicationIconFile(animation.Frame(1)));
  ASSERT_EQ(ApplicationIcon().size(), 1u);
  const platform::Bitmap24& frame = ApplicationIcon()[0];
  EXPECT_EQ(frame.Width(), 32);
  EXPECT_EQ(frame.Pixel(31, 31), platform::kBlack);
  EXPECT_EQ(frame.Pixel(0, 0), platform::kWhite);
  EXPECT_FALSE(SetApplicationIconFile("not an icon"));
  EXPECT_EQ(ApplicationIcon().size(), 1u) << "a file that does not read changes nothing";
}

TEST_F(Head, DraggingTheBarMovesTheWindow) {
  auto form = MakeForm(100, 100, 400, 300);
  tvirtualhead* head = HeadOf(*form);
  const platform::Point p = head->ScreenPosition();
  const platform::Point at{p.x + 60, p.y + 10};
  // The press is at (60, 10) in the bar and the pointer moves by (15, 5) and then (30, 20). The
  // window moves by the last offset, to top-left (130, 120), and keeps its size.
  display.MouseDown(at, platform::MouseButton::Left);
  display.MouseMove({at.x + 15, at.y + 5});
  display.MouseMove({at.x + 30, at.y + 20});
  display.MouseUp({at.x + 30, at.y + 20}, platform::MouseButton::Left);
  EXPECT_EQ(form->Bounds(), (platform::Rect{130, 120, 530, 420}));
}

TEST_F(Head, CategoryListOpensTheChosenFileOfTheSystemFolder) {
  const std::string folder = GetSystemDataFolder();
  ASSERT_TRUE(EnsureFolder(folder));
  // The files are written out of alphabetical order, so a.txt comes first only if the list sorts
  // the names.
  for (const char* name : {"b.txt", "a.txt"}) ASSERT_EQ(platform::ReplaceFile(folder + name, "x"), platform::FileStatus::Ok);
  std::vector<std::string> opened;
  // Each spawn's arguments are recorded and true is returned; no program runs.
  platform::SetSpawner([&](const std::string&, const std::vector<std::string>& args) {
    opened.insert(opened.end(), args.begin(), args.end());
    return true;
  });
  auto form = MakeForm(100, 100, 400, 300);
  tvirtualhead* head = HeadOf(*form);
  // The step is queued before the list opens. It moves one entry down from the first and confirms,
  // which picks b.txt, the second of the sorted names.
  later.steps = {[&] {
    display.Key({40, ""});
    display.Key({13, "\r"});
  }};
  later.Post(0);
  head->ToolClick(head->CategoryGlyph());
  platform::SetSpawner(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{folder + "b.txt"});
  // The chosen name is kept without its folder.
  EXPECT_EQ(head->LastCategoryFile(), "b.txt");
}

TEST_F(Head, GlyphsAnimateOnlyWhileTheyAreUsed) {
  ASSERT_TRUE(EnsureFolder(GetSystemDataFolder()));
  std::vector<std::string> opened;
  platform::SetSpawner([&](const std::string&, const std::vector<std::string>& args) {
    opened.insert(opened.end(), args.begin(), args.end());
    return true;
  });
  auto form = MakeForm(100, 100, 400, 300);
  tvirtualhead* head = HeadOf(*form);
  const auto animation = [](tvirtualcontrol* c) {
    auto* b = dynamic_cast<tvirtualbutton*>(c);
    return b ? b->Glyph() : nullptr;
  };
  // The glyphs are taken from the buttons. A control that is not a button gives null, and the
  // ASSERTs then stop the test.
  tvirtualbitmapanimated* grip = animation(head->ResizeGrip());
  tvirtualbitmapanimated* category = animation(head->CategoryGlyph());
  ASSERT_NE(grip, nullptr);
  ASSERT_NE(category, nullptr);
  // The grip has two cells, and neither glyph animates before it is used.
  EXPECT_EQ(grip->Info().CellCount, 2);
  EXPECT_FALSE(grip->Animate());
  EXPECT_FALSE(category->Animate());
  const auto centre = [](tvirtualcontrol* c) {
    const platform::Point p = c->ScreenPosition();
    return platform::Point{p.x + c->Width() / 2, p.y + c->Height() / 2};
  };

  const platform::Point g = centre(head->ResizeGrip());
  // Dragging the grip by (10, 10) from its centre resizes the window, and the grip animates until
  // the button is released.
  display.MouseDown(g, platform::MouseButton::Left);
  display.MouseMove({g.x + 10, g.y + 10});
  EXPECT_TRUE(grip->Animate()) << "the grip moves while it resizes the window";
  EXPECT_TRUE(form->Resizing());
  display.MouseUp({g.x + 10, g.y + 10}, platform::MouseButton::Left);
  EXPECT_FALSE(grip->Animate());
  EXPECT_EQ(grip->Info().CurrentCell, 0) << "a stopped glyph shows its first frame";

  const platform::Point c = centre(head->CategoryGlyph());
  display.MouseDown(c, platform::MouseButton::Left);
  EXPECT_TRUE(category->Animate()) << "a left press starts the category glyph";
  // The step is queued before the release. It checks the glyph while the list is up, then sends
  // key 27.
  later.steps = {[&] {
    EXPECT_TRUE(category->Animate()) << "it keeps moving while its list is open";
    display.Key({27, ""});
  }};
  later.Post(0);
  display.MouseUp(c, platform::MouseButton::Left);
  EXPECT_FALSE(category->Animate());
  // A right click opens the folder itself and leaves the glyph still.
  display.Click(c, platform::MouseButton::Right);
  platform::SetSpawner(nullptr);
  EXPECT_FALSE(category->Animate());
  EXPECT_EQ(opened, std::vector<std::string>{GetSystemDataFolder()}) << "a right click opens the category folder";
}

}  // namespace
