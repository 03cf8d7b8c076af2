// Progress of the text codecs' picture classes: the running reports each format makes as it
// reads or writes, and the throttle that keeps a fast load down to its start and end.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/portablepixelmap.h"
#include "imaging/textpicture.h"
#include "imaging/xbitmap.h"
#include "platform/clock.h"

namespace {

struct Report {
  TProgressStage stage;
  int percent;
  std::string message;
  platform::Rect rect;
  bool operator==(const Report&) const = default;
};

// Records the reports of a graphic. With passEvery set, time moves a full throttle interval
// at each report, so every running report the codec makes gets through.
class ProgressLog {
 public:
  ProgressLog(TCodecPicture& picture, bool passEvery) : clock_(1000), scoped_(clock_) {
    picture.OnProgress = [this, passEvery](const TGraphic&, TProgressStage stage, int percent, bool,
                                           const platform::Rect& rect, const std::string& message) {
      seen.push_back({stage, percent, message, rect});
      if (passEvery) clock_.Advance(TGraphic::kProgressIntervalMs);
    };
  }
  std::vector<int> RunningPercents() const {
    std::vector<int> out;
    for (const auto& r : seen)
      if (r.stage == TProgressStage::Running) out.push_back(r.percent);
    return out;
  }
  std::vector<Report> seen;

 private:
  platform::TestClock clock_;
  platform::ScopedClock scoped_;
};

platform::TMemoryStream StreamOf(const std::string& data) {
  platform::TMemoryStream stream;
  stream.WriteString(data);
  stream.SetPosition(0);
  return stream;
}

// 100 x 250 at six bits, one pixel a symbol: a body of 25,000 characters in a text of 25,010.
std::string LongTep() { return "T6" + std::string("a10") + "w30" + "~" + std::string(25000, '1') + "#"; }

// 8 x 100: a static line and a hundred lines of one byte each, 667 characters in all.
std::string LongXbm() {
  std::string text = "#define a_width 8\n#define a_height 100\nstatic char a_bits[] = {\n";
  for (int i = 0; i < 100; ++i) text += "0x01,\n";
  return text + "};\n";
}

// 100 x 250 grey bytes behind a 15-byte header.
std::string LongPgm() { return "P5\n100 250\n255\n" + std::string(25000, '\x40'); }

struct LoadCase {
  const char* name;
  std::function<std::unique_ptr<TCodecPicture>()> make;
  std::string data;
  int width, height;
  std::vector<int> running;
};

TEST(CodecProgress, LoadsReportTheShareReadInEachFormatsRhythm) {
  const LoadCase cases[] = {
      // Every 10,000 characters: (10000 + 1) * 100 / 25010 and (20000 + 1) * 100 / 25010.
      {"tep", [] { return std::make_unique<TTextPicture>(); }, LongTep(), 100, 250, {39, 79}},
      // Every 40 lines of bytes, at the start of lines 41 and 81 (offsets 298 and 538).
      {"xbm", [] { return std::make_unique<TXBitmap>(); }, LongXbm(), 8, 100, {44, 80}},
      // Every 10,000 sample bytes, at offsets 10015 and 20015.
      {"pgm", [] { return std::make_unique<TPortablePixelmap>(); }, LongPgm(), 100, 250, {40, 80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto picture = c.make();
    ProgressLog log(*picture, true);
    auto stream = StreamOf(c.data);
    ASSERT_TRUE(picture->LoadFromStream(stream));
    EXPECT_EQ(picture->Width(), c.width);
    EXPECT_EQ(log.RunningPercents(), c.running);
    ASSERT_GE(log.seen.size(), 2u);
    EXPECT_EQ(log.seen.front(), (Report{TProgressStage::Starting, 0, "Loading", {}}));
    EXPECT_EQ(log.seen.back(), (Report{TProgressStage::Ending, 100, "Loading", {0, 0, c.width, c.height}}));
    // A running report already carries the rectangle of the picture being read.
    EXPECT_EQ(log.seen[1].rect, (platform::Rect{0, 0, c.width, c.height}));
    EXPECT_EQ(log.seen[1].message, "Loading");
  }
}

TEST(CodecProgress, SavesReportEachRowAndLoadFromTextReportsToo) {
  const std::function<std::unique_ptr<TCodecPicture>()> makers[] = {
      [] { return std::make_unique<TTextPicture>(); },
      [] { return std::make_unique<TXBitmap>(); },
      [] { return std::make_unique<TPortablePixelmap>(); },
  };
  for (const auto& make : makers) {
    auto picture = make();
    ASSERT_TRUE(picture->SetSize(3, 4));
    ProgressLog log(*picture, true);
    platform::TMemoryStream stream;
    ASSERT_TRUE(picture->SaveToStream(stream));
    EXPECT_GT(stream.Size(), 0);
    const std::vector<Report> expected = {
        {TProgressStage::Starting, 0, "Saving", {0, 0, 3, 4}}, {TProgressStage::Running, 25, "Saving", {0, 0, 3, 4}},
        {TProgressStage::Running, 50, "Saving", {0, 0, 3, 4}}, {TProgressStage::Running, 75, "Saving", {0, 0, 3, 4}},
        {TProgressStage::Running, 100, "Saving", {0, 0, 3, 4}}, {TProgressStage::Ending, 100, "Saving", {0, 0, 3, 4}}};
    EXPECT_EQ(log.seen, expected);
  }

  TTextPicture text;
  ProgressLog log(text, true);
  ASSERT_TRUE(text.LoadFromText(LongTep()));
  EXPECT_EQ(log.RunningPercents(), (std::vector<int>{39, 79}));
}

TEST(CodecProgress, AFastLoadOrSaveReportsOnlyItsStartAndEnd) {
  TTextPicture picture;
  ProgressLog log(picture, false);  // the clock stands still: no interval ever passes
  auto stream = StreamOf(LongTep());
  ASSERT_TRUE(picture.LoadFromStream(stream));
  platform::TMemoryStream out;
  ASSERT_TRUE(picture.SaveToStream(out));
  ASSERT_EQ(log.seen.size(), 4u);
  EXPECT_EQ(log.RunningPercents(), std::vector<int>{});

  // A failed load still closes its report, and the picture stays as it was.
  log.seen.clear();
  auto junk = StreamOf("no picture here");
  EXPECT_FALSE(picture.LoadFromStream(junk));
  EXPECT_EQ(picture.Width(), 100);
  ASSERT_EQ(log.seen.size(), 2u);
  EXPECT_EQ(log.seen.back().stage, TProgressStage::Ending);
}

}  // namespace
