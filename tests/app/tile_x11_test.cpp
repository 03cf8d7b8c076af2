// The picture setting page on a private Xvfb: its copied picture is read by xclip as a PNG,
// and a PNG that xclip offers is pasted, pixel for pixel, both ways through CLIPBOARD.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/hooks.h"
#include "app/picturekinds.h"
#include "app/tile.h"
#include "foundation/hooks.h"
#include "foundation/mt.h"
#include "toolkit/factory.h"
#include "toolkit/form.h"
#include "toolkit/hooks.h"
#include "toolkit/scheme.h"
#include "toolkit/x11display_fixture.h"

namespace {

class TileX11 : public X11DisplayTest {
 protected:
  // The base SetUp can skip or fail, for example when no display can be started; returning then
  // keeps the rest of SetUp from running.
  void SetUp() override {
    X11DisplayTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!displaytest::OnPath("xclip")) GTEST_SKIP() << "xclip is not installed";
    ResetTickTime();
    ResetSchedulerState();
    ApplyScheme();
    // The factory hooks and picture kinds must be installed before CreateControl, or the "tile"
    // kind cannot be built and the cast below yields null.
    InstallFactoryHooks();
    AddPictureBrowserKinds();
    form = std::make_unique<tvirtualform>();
    form->SetBounds(50, 50, 400, 300);
    form->Show(true);
    // Commands need a main form, as the tile tests show, and ShowError gathers messages into
    // errors, so each test can require an empty string.
    FoundationHooksSlots().MainForm.Set([this] { return form.get(); });
    FoundationHooksSlots().ShowError.Set([this](const std::string& text) { errors += text; });
    ControlRequest request;
    request.kind = "tile";
    request.caption = "Background";
    request.alignment = ControlAlignment::Row;
    tile = dynamic_cast<tvirtualtile*>(CreateControl(form.get(), request));
    ASSERT_NE(tile, nullptr);
  }
  void TearDown() override {
    // The form is destroyed before the hooks that return it are cleared, and the scheduler and
    // tick time are reset again after the display's TearDown, so no state reaches the next test.
    form.reset();
    FoundationHooksSlots().MainForm.Clear();
    FoundationHooksSlots().ShowError.Clear();
    ToolkitHooksSlots().CreateControl.Clear();
    ToolkitHooksSlots().MakeLink.Clear();
    X11DisplayTest::TearDown();
    ResetSchedulerState();
    ResetTickTime();
  }

  // A picture no two pixels of which are alike along its rows and columns.
  static platform::Bitmap24 Gradient(int width, int height) {
    // For the 12 x 9 picture, x * 20 is at most 220, y * 30 at most 240 and (x + y) * 7 at most
    // 133, so each term stays inside its own byte.
    platform::Bitmap24 b(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        b.SetPixel(x, y, platform::Colour((x * 20) | ((y * 30) << 8) | (((x + y) * 7) << 16)));
    return b;
  }
  platform::Bitmap24 TilePicture() {
    tvirtualbitmap& image = tile->Image();
    platform::Bitmap24 b(image.Width(), image.Height());
    for (int32_t y = 0; y < image.Height(); ++y)
      for (int32_t x = 0; x < image.Width(); ++x) b.SetPixel(x, y, image.GetPixel(x, y));
    return b;
  }

  std::unique_ptr<tvirtualform> form;
  tvirtualtile* tile = nullptr;
  std::string errors;
};

TEST_F(TileX11, ACopiedPictureIsAPngForOtherProgramsAndTheirPngPastesBack) {
  const platform::Bitmap24 copied = Gradient(12, 9);
  ASSERT_TRUE(tile->Image().AssignBitmap24(copied));
  // UpdateLinks refreshes the copy link's state for the newly assigned picture before the command
  // is sent.
  tile->UpdateLinks();
  tile->Command(tile->Link("copy"));
  EXPECT_EQ(errors, "");

  const std::string targets = tmp / "targets";
  // The tile's process owns CLIPBOARD, so each xclip read goes through RunWhileServing while the
  // test process answers the request.
  ASSERT_TRUE(RunWhileServing("xclip -selection clipboard -t TARGETS -o > " + targets));
  EXPECT_NE(ReadFile(targets).find("image/png"), std::string::npos) << ReadFile(targets);
  // Besides the PNG, the copy also offers image/bmp among its targets.
  EXPECT_NE(ReadFile(targets).find("image/bmp"), std::string::npos);
  const std::string png = tmp / "copied.png";
  ASSERT_TRUE(RunWhileServing("xclip -selection clipboard -t image/png -o > " + png));
  platform::Bitmap24 read;
  // The bytes xclip received must decode as a PNG with the same pixels as the gradient that was
  // copied.
  ASSERT_TRUE(platform::DecodePng(ReadFile(png), read)) << "xclip got " << ReadFile(png).size() << " bytes";
  EXPECT_TRUE(read.SamePixels(copied));

  // Another program offers a PNG; it serves the selection until someone else takes it.
  const platform::Bitmap24 offered = Gradient(7, 11);
  const std::string in = tmp / "offered.png";
  std::ofstream(in, std::ios::binary) << platform::EncodePng(offered);
  ASSERT_EQ(server.Run("xclip -selection clipboard -t image/png -i < " + in), 0);
  // xclip takes the selection from us a moment after it started.
  ASSERT_TRUE(Serve(5000, [&] {
    platform::Bitmap24 current;
    return display->GetClipboardPicture(current) && current.Width() == offered.Width();
  })) << "xclip never offered its picture";
  tile->UpdateLinks();
  EXPECT_TRUE(tile->Link("paste")->Enabled());
  tile->Command(tile->Link("paste"));
  EXPECT_EQ(errors, "");
  EXPECT_TRUE(TilePicture().SamePixels(offered))
      << tile->Image().Width() << " x " << tile->Image().Height() << " pasted";
}

}  // namespace
