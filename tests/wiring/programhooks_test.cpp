// The program's wiring on the headless display: no required slot stays empty, and the slots
// that once stood empty in the program now do what their callers expect of them.
#include "wiring/programhooks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/hooks.h"
#include "foundation/general.h"
#include "foundation/program.h"
#include "foundation/storage.h"
#include "imaging/bitmap.h"
#include "imaging/hooks.h"
#include "imaging/icocodec.h"
#include "imaging/stripanimation.h"
#include "imaging/systemcolours.h"
#include "imaging/tep.h"
#include "platform/strings.h"
#include "toolkit/form_fixture.h"
#include "toolkit/hooks.h"
#include "toolkit/page.h"
#include "toolkit/pages.h"
#include "translation/hooks.h"
#include "translation/suptrans.h"

namespace {

// Installs the program's wiring on the test display for each test and takes it down afterwards.
class ProgramWiring : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    InstallProgramHooks(&display);
  }
  // Every hook table is reset to a default-constructed one after the form fixture is gone, so a
  // later test does not inherit this wiring.
  void TearDown() override {
    InstallProgramHooks(nullptr);
    FormTest::TearDown();
    ToolkitHooksSlots() = ToolkitHooks();
    ImagingHooksSlots() = ImagingHooks();
    TranslationHooksSlots() = TranslationHooks();
    AppHooksSlots() = AppHooks();
  }
  // On the headless display every form's window is a HeadlessWindow, which is what makes this cast
  // hold.
  platform::HeadlessWindow& WindowOf(tvirtualform& form) {
    return *static_cast<platform::HeadlessWindow*>(form.Window());
  }
};

TEST_F(ProgramWiring, LeavesNoRequiredSlotEmpty) {
  EXPECT_THAT(platform::EmptyRequiredSlots(), ::testing::IsEmpty());
  InstallProgramHooks(nullptr);
  // Taking the display away empties the slots that need it, such as reading the screen.
  EXPECT_THAT(platform::EmptyRequiredSlots(), ::testing::Contains("ImagingHooks.ReadScreen"))
      << "without a display its slots stay empty";
}

TEST_F(ProgramWiring, TheSelfDeleteListsTheSettingsFile) {
  platform::TStringList files;
  CollectOwnFiles(&files);
  // The settings file is expected as the second entry, so at least two must be listed.
  ASSERT_GE(files.Count(), 2);
  EXPECT_EQ(files[1], tvirtualstorage::GetFileName());
  EXPECT_FALSE(files[1].empty());
}

TEST_F(ProgramWiring, AppliedSettingsMarkTheMainTabsAndRefreshEveryHostWindow) {
  auto main = MakeForm(0, 20, 300, 200);
  ControlRequest request;
  request.kind = "pages";
  request.alignment = ControlAlignment::Row;
  auto* pages = dynamic_cast<tvirtualpages*>(main->AddControl(request));
  ASSERT_NE(pages, nullptr);
  int32_t index = -1;
  pages->AddPage("&One", "", index, 0, "");
  pages->AddPage("&Two", "", index, 0, "");
  // The applied settings find the main tabs through the MainForm hook.
  FoundationHooksSlots().MainForm.Set([&main] { return main.get(); });
  auto other = MakeForm(320, 20, 200, 200);
  // The present counts are taken before applying, so a higher count afterwards shows that each
  // window was refreshed.
  const int mainPresents = WindowOf(*main).PresentCount(), otherPresents = WindowOf(*other).PresentCount();
  tvirtualstorage* store = GetStorage();
  ASSERT_NE(store, nullptr);
  // The store leaves its startup phase before the changes are applied.
  store->EndStartup();
  store->ApplyChanges();
  EXPECT_TRUE(pages->TabButton(0)->Look().hideGlyph);
  EXPECT_TRUE(pages->TabButton(1)->Look().hideGlyph);
  EXPECT_GT(WindowOf(*main).PresentCount(), mainPresents);
  EXPECT_GT(WindowOf(*other).PresentCount(), otherPresents);
}

TEST_F(ProgramWiring, AnOwnedAnimationRepaintsItsControlOnlyWhileItShows) {
  auto form = MakeForm(0, 20, 200, 100);
  FormChild* child = AddChild(*form, nullptr, {10, 30, 40, 20});
  TBitmap cell(8, 8);
  tvirtualbitmapanimated glyph(static_cast<tvirtualcontrol*>(child));
  std::string error;
  ASSERT_TRUE(glyph.AssignPicture(&cell, error)) << error;
  int changes = 0;
  glyph.OnChange = [&changes](tvirtualbitmapanimated&) { ++changes; };
  const int paints = child->paints;
  // A repaint while the owning control is visible fires OnChange once and paints the control.
  glyph.Repaint();
  EXPECT_EQ(changes, 1);
  EXPECT_GT(child->paints, paints);
  child->SetVisible(false);
  // With the control hidden, a repaint fires no change.
  glyph.Repaint();
  EXPECT_EQ(changes, 1);
}

TEST_F(ProgramWiring, TheApplicationIconReachesEveryHostWindowAndLaterOnes) {
  auto before = MakeForm(0, 20, 200, 100);
  TBitmap picture(32, 32);
  picture.Image().Fill(0x3060C0);
  std::string icon, error;
  ASSERT_TRUE(WriteIco(&picture, icon, error)) << error;
  // The icon is set once one form exists and before the other is made, so both the hand-off and
  // the pick-up on creation are tested.
  ImagingHooksSlots().SetApplicationIcon(icon);
  auto after = MakeForm(0, 140, 200, 100);
  for (tvirtualform* form : {before.get(), after.get()}) {
    ASSERT_EQ(WindowOf(*form).Icons().size(), 1u);
    const platform::Bitmap24& shown = WindowOf(*form).Icons()[0];
    ASSERT_EQ(shown.Width(), 32);
    // The centre pixel must keep the fill colour, so the icon's colours pass through the ICO
    // writer unchanged.
    EXPECT_EQ(shown.Pixel(16, 16), platform::Colour(0x3060C0));
  }
}

TEST_F(ProgramWiring, APageMakesItsTabsInTabStyle) {
  auto form = MakeForm(0, 20, 300, 200);
  auto* page = NewControl<tvirtualpage>(form.get());
  page->Attach(form->RootPage(), ControlAlignment::Row);
  auto* tabs = dynamic_cast<tvirtualpages*>(page->EnsureTabs());
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->Parent(), page);
  EXPECT_TRUE(tabs->TabStyle());
  EXPECT_FALSE(tabs->gapAboveStrip);
}

TEST_F(ProgramWiring, OnlyAVariantOfTheProgramRunsUnderACloneName) {
  EXPECT_FALSE(ToolkitHooksSlots().RunsUnderCloneName());
  ProductVariant = "Studio";
  EXPECT_TRUE(ToolkitHooksSlots().RunsUnderCloneName());
}

TEST_F(ProgramWiring, AWorkTextTakesOnlyAPictureTextAsItsPicture) {
  platform::Bitmap24 flag(4, 3, 0x0000FF);
  std::string tep, error;
  ASSERT_TRUE(tep::WriteTep(flag, tep, error)) << error;
  tsuptrans* custom = GetSuptrans();
  ASSERT_NE(custom, nullptr);
  // A valid picture text after [tep]> becomes the table's Picture.
  custom->LoadText("[tep]>" + tep + "\r\n");
  EXPECT_EQ(custom->Picture, tep);
  // Replacing with a text that is not a picture leaves Picture empty.
  custom->LoadText("[tep]>not a picture\r\n");
  EXPECT_EQ(custom->Picture, "");
}

TEST_F(ProgramWiring, SystemColoursResolveThroughTheColourTable) {
  constexpr uint32_t kButtonFace = 0x8000000F;
  EXPECT_EQ(ResolveColour(kButtonFace), imaging::ColourToRGB(kButtonFace));
  // A value with the top bit set goes through the colour table and is not taken as its low 24
  // bits; a plain RGB value passes unchanged.
  EXPECT_NE(ResolveColour(kButtonFace), kButtonFace & 0xFFFFFF);
  EXPECT_EQ(ResolveColour(0x123456), 0x123456u);
}

}  // namespace
