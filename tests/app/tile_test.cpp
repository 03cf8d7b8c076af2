// The picture setting page: the preview's geometry and frames, the picture's text form in its
// setting with a repaint only for a changed picture, and the clear, copy, paste and open
// commands with what they refuse.
#include "app/tile.h"

#include <gtest/gtest.h>

#include <string>

#include "pagekinds_fixture.h"
#include "platform/canvas.h"
#include "support/testlanguage.h"
#include "tools/harnesspages.h"

namespace {

class TileTest : public PageKindsTest {
 protected:
  tvirtualtile* Tile(int32_t settingsIndex = -1) { return Build<tvirtualtile>("tile", "Background", "", settingsIndex); }
  // ASSERT_TRUE inside this void helper only returns from the helper, so the calling test goes on
  // after a failed assignment and its later pixel checks report the difference.
  static void SetPicture(tvirtualtile* tile, const platform::Bitmap24& picture) {
    ASSERT_TRUE(tile->Image().AssignBitmap24(picture));
  }
  // Copies the tile's image pixel by pixel into a Bitmap24, so SamePixels can compare it with the
  // bitmap that was assigned, pasted or opened.
  static platform::Bitmap24 PictureOf(tvirtualtile* tile) {
    tvirtualbitmap& image = tile->Image();
    platform::Bitmap24 b(image.Width(), image.Height());
    for (int32_t y = 0; y < image.Height(); ++y)
      for (int32_t x = 0; x < image.Width(); ++x) b.SetPixel(x, y, image.GetPixel(x, y));
    return b;
  }
};

// The picture is scaled to fit inside the client area less two pixels on each side, and it is
// never enlarged. For 400 x 100 in 204 x 104, the room is 200 x 100, the scale is 0.5 and the size
// 200 x 50, so the top is (104 - 50) / 2 = 27. For 50 x 100, height limits it to 100 and the left
// is (204 - 50) / 2 = 77. For 20 x 10, the left is (204 - 20) / 2 = 92 and the top 47.
TEST_F(TileTest, TheFittedPictureIsCentredInsideTwoBlackFrames) {
  struct Case {
    int32_t imageWidth, imageHeight, clientWidth, clientHeight;
    platform::Rect picture;
  } cases[] = {
      {400, 100, 204, 104, {2, 27, 202, 77}},
      {50, 100, 204, 104, {77, 2, 127, 102}},
      {20, 10, 204, 104, {92, 47, 112, 57}},  // never enlarged
      {0, 0, 204, 104, {102, 52, 102, 52}},   // no picture: the centre point
  };
  for (const Case& c : cases)
    EXPECT_EQ(tvirtualtile::PictureRect(c.imageWidth, c.imageHeight, c.clientWidth, c.clientHeight), c.picture)
        << c.imageWidth << " x " << c.imageHeight;

  tvirtualtile* tile = Tile();
  ASSERT_NE(tile, nullptr);
  SetPicture(tile, TwoColours(400, 100));
  tvirtualcontrol* preview = tile->Preview();
  // Bounds of 206 x 106 give a 204 x 104 client, which the next assert checks, so the expectations
  // below use the first case's rectangle {2, 27, 202, 77}.
  preview->SetBoundsNoRepaint(0, 0, 206, 106);
  ASSERT_EQ(preview->ClientWidth(), 204);
  platform::Bitmap24 shown(204, 104, 0x808080);
  platform::Canvas canvas(shown);
  // With the brush the same grey as the background, a pixel can only differ from grey where a
  // frame or the picture was drawn.
  canvas.brush.colour = 0x808080;
  tile->PaintPreview(preview, canvas);
  // The rectangle's right and bottom edges are exclusive, so (201, 76) is the picture's last
  // pixel; the test expects the first pixel of TwoColours red and the last blue.
  EXPECT_EQ(shown.Pixel(2, 27), kRed);
  EXPECT_EQ(shown.Pixel(201, 76), kBlue);
  // The frames are one-pixel rings one and two pixels outside the picture: (1, 26) and (202, 77)
  // lie on the inner ring, (0, 25) and (203, 78) on the outer ring. Rows 24 and 79 lie beyond both
  // rings.
  for (platform::Point p : {platform::Point{0, 25}, {1, 26}, {203, 78}, {202, 77}, {100, 25}, {0, 50}})
    EXPECT_EQ(shown.Pixel(p.x, p.y), platform::kBlack) << p.x << "," << p.y;
  EXPECT_EQ(shown.Pixel(0, 24), 0x808080u) << "outside the frames";
  EXPECT_EQ(shown.Pixel(0, 79), 0x808080u) << "outside the frames";
}

TEST_F(TileTest, ThePictureTravelsThroughItsSettingAndRepaintsOnlyWhenItChanged) {
  tvirtualstorage* store = GetStorage();
  tvirtualtile* tile = Tile(540);
  ASSERT_NE(tile, nullptr);
  SetPicture(tile, TwoColours(5, 3));
  // StorageEvent(1) writes the picture's text into setting 540, and that text is exactly the
  // image's own SaveToString form, beginning with "VB01".
  tile->StorageEvent(1);
  const std::string stored = store->GetText(540);
  EXPECT_EQ(stored.substr(0, 4), "VB01");
  EXPECT_EQ(stored, tile->Image().SaveToString());

  tvirtualtile* other = Tile(541);
  int changes = 0;
  // Counts OnChange calls, so the test can show that a load of the same text fires no second
  // change.
  other->Events().OnChange = [&](tvirtualcontrol*) { ++changes; };
  store->SetText(541, stored);
  // StorageEvent(2) reads setting 541 back. A new picture marks a repaint as pending and fires
  // OnChange once; TimerTick then clears the pending mark.
  other->StorageEvent(2);
  EXPECT_TRUE(PictureOf(other).SamePixels(TwoColours(5, 3)));
  EXPECT_TRUE(other->RepaintPending());
  EXPECT_EQ(changes, 1);
  other->TimerTick();
  EXPECT_FALSE(other->RepaintPending());
  // The store still holds the same text, so this load compares equal to the current picture and
  // neither marks a repaint nor raises the change count.
  other->StorageEvent(2);
  EXPECT_FALSE(other->RepaintPending()) << "the same picture again";
  EXPECT_EQ(changes, 1);
}

// The page vorantis-pages shows is bound as its table says; a setting that keeps nothing would
// hand back an empty picture at the load that follows every change.
TEST_F(TileTest, TheHarnessTileKeepsThePictureItIsGiven) {
  // ASSERT_NE below fails the test if kHarnessPages holds no "TILE" row.
  const HarnessPage* page = nullptr;
  for (const HarnessPage& p : kHarnessPages)
    if (std::string(p.kind) == "TILE") page = &p;
  ASSERT_NE(page, nullptr);
  // Every field of the request comes from the table row, so the tile is bound to the same setting
  // index and type the harness uses.
  ControlRequest request;
  request.kind = page->kind;
  request.caption = page->caption;
  request.alignment = ControlAlignment::Row;
  request.settingsIndex = page->index;
  request.settingType = page->settingType;
  auto* tile = dynamic_cast<tvirtualtile*>(CreateControl(form.get(), request));
  ASSERT_NE(tile, nullptr);
  const platform::Bitmap24 offered = TwoColours(8, 6);
  display.SetForeignClipboardPicture("image/png", platform::EncodePng(offered));
  // Paste writes through the bound setting; if the setting kept nothing, the picture compared
  // below would be empty.
  tile->Command(tile->Link("paste"));
  EXPECT_TRUE(PictureOf(tile).SamePixels(offered));
  tile->UpdateLinks();
  EXPECT_TRUE(tile->Link("copy")->Enabled());
  EXPECT_TRUE(errors.empty());
}

TEST_F(TileTest, AnEmptyPreviewIsPlain) {
  tvirtualtile* tile = Tile();
  ASSERT_NE(tile, nullptr);
  tvirtualcontrol* preview = tile->Preview();
  preview->SetBoundsNoRepaint(0, 0, 206, 106);
  platform::Bitmap24 shown(204, 104, 0x808080);
  platform::Canvas canvas(shown);
  canvas.brush.colour = 0x808080;
  // With no picture, PictureRect shrinks to the centre point and no frame is drawn, so every pixel
  // must stay the background grey.
  tile->PaintPreview(preview, canvas);
  EXPECT_TRUE(shown.SamePixels(platform::Bitmap24(204, 104, 0x808080))) << "no frames around no picture";
}

TEST_F(TileTest, CopyAndPasteGoThroughTheClipboardAsPictures) {
  tvirtualtile* tile = Tile(542);
  ASSERT_NE(tile, nullptr);
  // A new tile has no picture, and nothing is on the clipboard, so both links start disabled.
  tile->UpdateLinks();
  EXPECT_FALSE(tile->Link("copy")->Enabled()) << "nothing to copy";
  EXPECT_FALSE(tile->Link("paste")->Enabled()) << "nothing to paste";

  // Text only: paste is refused without a word.
  platform::SetClipboardText("hello");
  tile->Command(tile->Link("paste"));
  EXPECT_TRUE(tile->Image().Empty());
  EXPECT_TRUE(errors.empty());

  for (const char* type : {"image/png", "image/bmp"}) {
    const platform::Bitmap24 offered = TwoColours(7, 5);
    display.SetForeignClipboardPicture(type, std::string(type) == "image/png" ? platform::EncodePng(offered)
                                                                            : platform::EncodeBmp(offered));
    tile->UpdateLinks();
    EXPECT_TRUE(tile->Link("paste")->Enabled()) << type;
    // Clearing the image before each paste makes the second round prove its own paste; otherwise
    // the 7 x 5 picture from the PNG round would already match.
    tile->Image().LoadFromString("");
    tile->Command(tile->Link("paste"));
    EXPECT_TRUE(PictureOf(tile).SamePixels(offered)) << type;
    // Paste updates setting 542 by itself, with no StorageEvent call from the test.
    EXPECT_EQ(GetStorage()->GetText(542), tile->Image().SaveToString()) << "the store was told";
  }
  // A picture the clipboard cannot give keeps the old one and says so.
  display.SetForeignClipboardPicture("image/png", "\x89PNG broken");
  tile->Command(tile->Link("paste"));
  EXPECT_TRUE(PictureOf(tile).SamePixels(TwoColours(7, 5)));
  ASSERT_EQ(errors.size(), 1u);

  SetPicture(tile, TwoColours(4, 4));
  tile->UpdateLinks();
  EXPECT_TRUE(tile->Link("copy")->Enabled());
  tile->Command(tile->Link("copy"));
  platform::Bitmap24 copied;
  ASSERT_TRUE(platform::GetClipboardPicture(copied));
  EXPECT_TRUE(copied.SamePixels(TwoColours(4, 4)));
  // The copy puts the picture in place of the "hello" text offered earlier, so no text remains on
  // the clipboard.
  EXPECT_FALSE(platform::ClipboardHasText()) << "the picture replaced the text";
}

// The clear question is one whole question where the language has it, with the marks it sets;
// a language file made before it asks the link's word and "?", as English does.
TEST_F(TileTest, TheClearQuestionIsOneWholeQuestionAndFallsBackToTheJoinedWord) {
  tvirtualtile* tile = Tile();
  ASSERT_NE(tile, nullptr);
  SetPicture(tile, TwoColours(4, 4));
  const struct {
    const char* name;
    // Source and translation pairs that testlanguage::Speak installs as the active language for
    // one case.
    testlanguage::Pairs table;
    const char* asked;
  } cases[] = {
      {"Spanish, with the question", {{"clear", "borrar"}, {"Clear the picture?", "\xBF" "Borrar la imagen?"}},
       "\xBF" "Borrar la imagen?"},
      {"Spanish, made before the question", {{"clear", "borrar"}}, "Borrar?"},
      {"English", {}, "Clear?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(testlanguage::Speak(c.table));
    std::vector<std::string> asked;
    // The hook records each question and declines it, so the picture survives all three clears;
    // the check after the loop depends on that.
    AppHooksSlots().QueryDialog.Set([&](const std::string&, const std::string& text, int32_t) {
      asked.push_back(text);
      return false;
    });
    tile->Command(tile->Link("clear"));
    // Exactly one question per clear command, with the whole text as expected.
    EXPECT_EQ(asked, std::vector<std::string>{c.asked});
  }
  EXPECT_FALSE(tile->Image().Empty());
}

TEST_F(TileTest, ClearAsksOpenLoadsAFileAndNothingRunsWithoutTheMainWindow) {
  tvirtualtile* tile = Tile();
  ASSERT_NE(tile, nullptr);
  SetPicture(tile, TwoColours(4, 4));
  bool answer = false;
  std::string asked;
  AppHooksSlots().QueryDialog.Set([&](const std::string&, const std::string& text, int32_t) {
    asked = text;
    return answer;
  });
  tile->Command(tile->Link("clear"));
  EXPECT_FALSE(tile->Image().Empty()) << "declined";
  EXPECT_EQ(asked, "Clear?");
  answer = true;
  tile->Command(tile->Link("clear"));
  EXPECT_TRUE(tile->Image().Empty());

  // The file lives in the fixture's home folder, and the scripted dialog hands its path to the
  // open command, which records it in LastImageFile.
  const std::string file = home.path() + "/tile.bmp";
  WriteFile(file, platform::EncodeBmp(TwoColours(6, 2)));
  dialogs.script.push_back(platform::ScriptedDialogs::Chosen(file));
  tile->Command(tile->Link("open"));
  EXPECT_TRUE(PictureOf(tile).SamePixels(TwoColours(6, 2)));
  EXPECT_EQ(tile->LastImageFile, file);
  // The script holds no second answer, and the test treats this open as cancelled: picture and
  // errors must stay as they were.
  tile->Command(tile->Link("open"));  // cancelled
  EXPECT_TRUE(PictureOf(tile).SamePixels(TwoColours(6, 2)));
  EXPECT_TRUE(errors.empty());

  // With no main form, the clear command does nothing even though the question hook would now
  // answer yes, and the tile is not left busy.
  FoundationHooksSlots().MainForm.Clear();
  tile->Command(tile->Link("clear"));
  EXPECT_FALSE(tile->Image().Empty()) << "no main window, no command";
  EXPECT_FALSE(tile->Busy());
}

}  // namespace
