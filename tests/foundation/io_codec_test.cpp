// The layered codec: "C!" zlib layers, bitmap-packed data, letter-hex text and blocks, the
// pass loop, progress and cancelling.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "codec_fixtures.h"
#include "racingtime.h"
#include "foundation/io.h"
#include "foundation/namevalue.h"
#include "platform/loop.h"

using namespace codecfix;

namespace {

// One header case: output is what data must hold afterwards, and error is the exact text expected
// in the error string after the call, whatever ok is.
struct ZlibCase {
  std::string input;
  bool ok;
  std::string output;
  std::string error;
};

// After "C!", '0' means stored as is and '1' means a zlib stream. Any other digit is "Unknown
// format", and a missing or cut stream fails and clears data.
TEST(CompressedLayer, HeaderCases) {
  const ZlibCase cases[] = {
      {"C!0abc", true, "abc", "Out of memory"},
      {"C!2abc", false, "", "Unknown format"},
      {"C!", false, "", "Out of memory"},
      {"C!1", false, "", "Out of memory"},
      {"C!1" + Zlib("hello"), true, "hello", "Out of memory"},
      {"C!1" + Zlib("hello").substr(0, 6), false, "", "Out of memory"},
      {"C!1garbage", false, "", "Out of memory"},
      // A stream that wants a preset dictionary can never be read.
      {"C!1" + std::string("\x78\xBB\x00\x00\x00\x01", 6) + "abc", false, "", "Out of memory"},
  };
  // One object serves every case, so no state may carry over from one call to the next.
  tio io;
  for (const auto& c : cases) {
    std::string data = c.input, error;
    EXPECT_EQ(io.UnpackCompressed(data, error), c.ok) << c.input;
    EXPECT_EQ(data, c.output) << c.input;
    EXPECT_EQ(error, c.error) << c.input;
  }
}

// Incompressible noise is stored as "C!0" plus the raw bytes. Repetitive text gets "C!1" plus a
// stream, which is checked with zlib and the known size.
TEST(CompressedLayer, CompressWithHeaderKeepsWhatZlibCannotShrink) {
  tio io;
  std::mt19937 rng(7);
  std::string noise = RandomBytes(rng, 200), error;
  std::string data = noise;
  ASSERT_TRUE(io.ZlibCodec(data, error, ZlibCompress | ZlibHeader));
  EXPECT_EQ(data, "C!0" + noise);

  std::string text(5000, 'x');
  data = text;
  ASSERT_TRUE(io.ZlibCodec(data, error, ZlibCompress | ZlibHeader));
  ASSERT_EQ(data.substr(0, 3), "C!1");
  std::string back;
  ASSERT_TRUE(Unzlib(data.substr(3), text.size(), back));
  EXPECT_EQ(back, text);
}

// Our layer against zlib's own one-shot calls, both ways, on inputs from empty to a few
// hundred kilobytes, random and repetitive.
TEST(CompressedLayer, AgreesWithZlibOneShotCalls) {
  std::mt19937 rng(20261215);
  tio io;
  for (int i = 0; i < 300; ++i) {
    // Every tenth case may grow to 300000 bytes; sizes start at 0, so empty input is covered too.
    const size_t n = std::uniform_int_distribution<size_t>(0, i % 10 == 0 ? 300000 : 3000)(rng);
    const std::string input = RandomBytes(rng, n, i % 3 == 0 ? 256 : 1 + i % 17);
    std::string data = input, error;
    // Compress must match Zlib(input, 1) byte for byte.
    ASSERT_TRUE(io.Compress(data, error));
    EXPECT_EQ(data, Zlib(input, 1)) << "case " << i;

    data = input;
    ASSERT_TRUE(io.ZlibCodec(data, error, ZlibCompress | ZlibHeader));
    // With a header, the result is either a "C!1" stream that inflates back, or "C!0" with the
    // input unchanged.
    if (data.compare(0, 3, "C!1") == 0) {
      std::string back;
      ASSERT_TRUE(Unzlib(data.substr(3), input.size(), back));
      EXPECT_EQ(back, input) << "case " << i;
    } else {
      EXPECT_EQ(data, "C!0" + input);
    }

    // The unpacker must accept streams made with each second argument from 1 to 9.
    data = "C!1" + Zlib(input, 1 + i % 9);
    ASSERT_TRUE(io.UnpackCompressed(data, error)) << "case " << i;
    EXPECT_EQ(data, input) << "case " << i;
  }
}

// 5 MiB of one byte compresses to under 100000 bytes. The output must grow far past any fixed
// multiple of the input without failing.
TEST(CompressedLayer, OutputFarLargerThanInputGrowsInsteadOfFailing) {
  const std::string big(5 << 20, 'z');
  std::string data = "C!1" + Zlib(big), error;
  ASSERT_LT(data.size(), 100000u);
  tio io;
  ASSERT_TRUE(io.UnpackCompressed(data, error));
  EXPECT_EQ(data, big);
}

// With a 1 MiB limit, 3 MiB fails with "Out of memory" and empty data, while exactly 1 MiB still
// passes, so the limit counts as allowed.
TEST(CompressedLayer, OutputBeyondTheLimitFails) {
  const std::string big(3 << 20, 'z');
  tio io;
  io.OutputLimit = 1 << 20;
  std::string data = "C!1" + Zlib(big), error;
  EXPECT_FALSE(io.UnpackCompressed(data, error));
  EXPECT_TRUE(data.empty());
  EXPECT_EQ(error, "Out of memory");
  data = "C!1" + Zlib(std::string(1 << 20, 'z'));
  EXPECT_TRUE(io.UnpackCompressed(data, error));
  EXPECT_EQ(data.size(), 1u << 20);
}

// The output grows in steps from a guess; results that end exactly on, just before or just
// after a power of two, and a stream whose density changes half-way (so the guess made from
// its start is far off), must still come back byte for byte.
TEST(CompressedLayer, OutputSizesAroundGrowthSteps) {
  std::mt19937 rng(5);
  tio io;
  // Each size is tried one below, at and one above the base.
  for (size_t base : {256u, 4096u, 65536u, 262144u, 524288u, 1u << 20}) {
    for (size_t n : {base - 1, base, base + 1}) {
      // The kinds are one repeated byte, random bytes, random bytes with a third argument, zeros
      // then random, and random then zeros.
      const std::string kinds[] = {
          std::string(n, 'z'),
          RandomBytes(rng, n),
          RandomBytes(rng, n, 5),
          std::string(n / 2, '\0') + RandomBytes(rng, n - n / 2),
          RandomBytes(rng, n / 2) + std::string(n - n / 2, '\0'),
      };
      for (size_t k = 0; k < std::size(kinds); ++k) {
        std::string data = "C!1" + Zlib(kinds[k]), error;
        ASSERT_TRUE(io.UnpackCompressed(data, error)) << n << " kind " << k;
        EXPECT_TRUE(data == kinds[k]) << n << " kind " << k;
      }
    }
  }
}

TEST(CompressedLayer, LimitHoldsAtEveryGrowthStep) {
  struct Case {
    int64_t limit;
    size_t size;
    bool ok;
  };
  // An output equal to the limit passes and one byte more fails, at each size tested. A limit of 0
  // allows only empty output.
  const Case cases[] = {
      {0, 0, true},           {0, 1, false},          {255, 255, true},
      {255, 256, false},      {262144, 262144, true}, {262144, 262145, false},
      {262143, 262144, false}, {1 << 21, 1 << 21, true}, {(1 << 21) - 1, 1 << 21, false},
  };
  tio io;
  for (const auto& c : cases) {
    io.OutputLimit = c.limit;
    std::string data = "C!1" + Zlib(std::string(c.size, 'k')), error;
    EXPECT_EQ(io.UnpackCompressed(data, error), c.ok) << c.limit << " " << c.size;
    EXPECT_EQ(data.size(), c.ok ? c.size : 0) << c.limit << " " << c.size;
  }
}

TEST(CompressedLayer, CancelFromProgressFailsTheRun) {
  const RacingTime racing;
  tio io;
  int reports = 0;
  io.OnProgress = [&](tio& sender) {
    ++reports;
    sender.Cancel = true;
  };
  std::string data = "C!1" + Zlib(std::string(4 << 20, 'q')), error;
  EXPECT_FALSE(io.UnpackCompressed(data, error));
  EXPECT_EQ(error, "Task cancelled");
  EXPECT_TRUE(data.empty());
  // Exactly one report: once Cancel is set, the run stops before reporting again.
  EXPECT_EQ(reports, 1);
}

// ------------------------------------------------------------------------------ bitmap layer

TEST(BitmapLayer, PayloadRoundTripsForEveryEndMark) {
  tio io;
  std::mt19937 rng(3);
  // Sizes from 0 to 5, around 27, and large ones, each packed and then detected as a bitmap before
  // unpacking.
  for (size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 26u, 27u, 28u, 1000u, 40000u}) {
    const std::string payload = RandomBytes(rng, n);
    std::string data = BitmapPacked(payload), error;
    ASSERT_EQ(tio::DetectLayer(data), LayerBitmap);
    ASSERT_TRUE(io.UnpackBitmapLayer(data, error)) << n << " " << error;
    EXPECT_EQ(data, payload) << n;
  }
}

TEST(BitmapLayer, TopDownRowsReadTheSame) {
  // Three payload pixels, then a mark pixel whose first byte is 1, then white padding up to the 2
  // by 2 picture's twelve bytes.
  std::string rgb = "ABCDEFGHI" "\x01zz" "\xff\xff\xff";  // 3 payload pixels, mark r=1
  rgb.resize(4 * 3, '\xff');
  tio io;
  // Top-down and bottom-up rows must give the same payload, the first eight bytes of the three
  // pixels.
  for (bool topDown : {false, true}) {
    std::string data = BitmapFile(2, rgb, topDown), error;
    ASSERT_TRUE(io.UnpackBitmapLayer(data, error));
    EXPECT_EQ(data, "ABCDEFGH");
  }
}

TEST(BitmapLayer, RefusedPictures) {
  struct Case {
    std::string name, data, error;
    bool dataKept;
  };
  // Sixteen pixels with no mark, for a 4 by 4 picture.
  std::string rgbNoMark(16 * 3, '\x40');
  std::string shortFile = BitmapFile(4, rgbNoMark);
  // Cutting five bytes leaves fewer pixel bytes than the header declares.
  shortFile.resize(shortFile.size() - 5);
  std::string huge = BitmapFile(2, "");
  // A declared side of 2^30 pixels over a few bytes of pixels.
  huge.replace(18, 8, Le32(1u << 30) + Le32(1u << 30));
  // dataKept tells whether data must survive the failure. A bad header, short pixels or an
  // impossible size keep it; a wrong shape, depth or missing mark clear it.
  const Case cases[] = {
      {"not a bitmap", "BMxyz", "Unknown format", true},
      {"truncated pixels", shortFile, "Unknown format", true},
      {"declared size beyond the data", huge, "Unknown format", true},
      {"not square", BitmapFile(4, "\x01", false, 3), "Unknown format", false},
      {"not 24-bit", BitmapFile(4, "\x01", false, 0, 8), "Unknown format", false},
      {"no end mark", BitmapFile(4, rgbNoMark), "Out of memory", false},
  };
  tio io;
  for (const auto& c : cases) {
    std::string data = c.data, error;
    EXPECT_FALSE(io.UnpackBitmapLayer(data, error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(data.empty(), !c.dataKept) << c.name;
  }
}

// ------------------------------------------------------------------------------ letter-hex

TEST(LetterHex, DecodesLowNibbleFirstAndIgnoresOtherCharacters) {
  // The letters a to p stand for 0 to 15, low nibble first. "bama" gives b=1 and a=0, so 0x01,
  // then m=12 and a=0, so 0x0c. A lone last letter is dropped, and anything outside a to p is
  // ignored, so "M" and "!" add nothing. "pppp" gives 0xff twice.
  const std::pair<std::string, std::string> cases[] = {
      {"bama", "\x01\x0c"},
      {"b", ""},
      {"bac", "\x01"},
      {"", ""},
      {"b a\r\nM!ma", "\x01\x0c"},
      {"pppp", "\xff\xff"},
  };
  tio io;
  for (const auto& [in, out] : cases) {
    std::string data = in, error;
    EXPECT_TRUE(io.LetterHexDecode(data, error)) << in;
    EXPECT_EQ(data, out) << in;
  }
}

TEST(Blocks, DetectionNeedsAnOpeningBeforeAClosing) {
  // An opening "[-----" must come before a closing "]-----". Four dashes are not enough, and the
  // container tags must be upper case.
  EXPECT_EQ(tio::DetectLayer("text [----- more ]----- end"), LayerBlocks);
  EXPECT_EQ(tio::DetectLayer("]----- x [-----"), LayerNone);
  EXPECT_EQ(tio::DetectLayer(""), LayerNone);
  EXPECT_EQ(tio::DetectLayer("[----]-----"), LayerNone);
  EXPECT_EQ(tio::DetectLayer("EAT!"), LayerContainer);
  EXPECT_EQ(tio::DetectLayer("LST!"), LayerList);
  EXPECT_EQ(tio::DetectLayer("eat!"), LayerNone);
}

// A block is the opening, CRLF, the letter-hex text of a "!" container, CRLF, and the closing.
std::string Block(const std::vector<std::pair<std::string, std::string>>& records) {
  return "[-----\r\n" + LetterHex(Container("!", records)) + "\r\n]-----";
}

TEST(Blocks, OnlyTheFirstTwoRecordsOfABlockCount) {
  tnamevalue store;
  tio io;
  std::string text = "intro " + Block({{"a", "1"}, {"b", "2"}, {"c", "3"}}) + " mid " +
                     Block({{"d", "4"}}) + " tail";
  std::string error;
  ASSERT_TRUE(io.ParseBlocks(&store, text, error));
  // Only a and b from the first block and d from the second are kept. Names come back upper case,
  // one per CRLF line, and lookup ignores case.
  EXPECT_EQ(store.Names(), "A\r\nB\r\nD\r\n");
  EXPECT_EQ(store.ValueByName("b"), "2");
}

TEST(Blocks, ABlockWithoutHeaderKeepsItsOpening) {
  // The first opening has no header, so its text runs on to the next closing mark; a later
  // opening replaces it, and only the well-formed block counts.
  tnamevalue store;
  tio io;
  std::string text = "[-----" + LetterHex("?junk") + "]----- " + Block({{"k", "v"}});
  std::string error;
  ASSERT_TRUE(io.ParseBlocks(&store, text, error));
  EXPECT_EQ(store.ValueByName("K"), "v");

  tnamevalue empty;
  // A text whose only block is malformed fails as "Unknown format".
  EXPECT_FALSE(io.ParseBlocks(&empty, "[-----" + LetterHex("?x") + "]-----", error));
  EXPECT_EQ(error, "Unknown format");
  // A null store fails with "Index out of range".
  EXPECT_FALSE(io.ParseBlocks(nullptr, text, error));
  EXPECT_EQ(error, "Index out of range");
}

// ---------------------------------------------------------------------------------- unwrap

TEST(Unwrap, StopsAtTheWantedLayerOrAtTheContainer) {
  const std::string eat = Container("EAT!", {{"logo.gif", "GIF89a"}, {"x", "y"}});
  tio io;
  {
    tnamevalue store;
    std::string data = "C!1" + Zlib(eat), error;
    // Asking for LayerList peels the compressed layer and reads the container into the store.
    ASSERT_TRUE(io.Unwrap(data, &store, error, LayerList));
    EXPECT_EQ(store.Count(), 2);
    EXPECT_EQ(store.ValueByName("LOGO.GIF"), "GIF89a");
  }
  {
    tnamevalue store;
    std::string data = "C!1" + Zlib(eat), error;
    // Asking for LayerCompressed stops once that layer is removed, so data holds the container
    // bytes and the store stays empty.
    ASSERT_TRUE(io.Unwrap(data, &store, error, LayerCompressed));
    EXPECT_EQ(data, eat);
    EXPECT_EQ(store.Count(), 0);
  }
  {
    tnamevalue store;
    std::string data = "plain text", error;
    // Text with no known layer fails as "Unknown format".
    EXPECT_FALSE(io.Unwrap(data, &store, error, LayerList));
    EXPECT_EQ(error, "Unknown format");
  }
}

// Wraps data in the given number of randomly chosen layers: a zlib stream, a stored "C!0" layer or
// a bitmap.
std::string Nest(std::string data, int layers, std::mt19937& rng) {
  tio io;
  std::string error;
  for (int i = 0; i < layers; ++i) {
    switch (rng() % 3) {
      case 0: data = "C!1" + Zlib(data); break;
      case 1: data = "C!0" + data; break;
      default: data = BitmapPacked(data); break;
    }
  }
  return data;
}

TEST(Unwrap, PeelsUpToNineLayersAroundAContainer) {
  std::mt19937 rng(11);
  const std::string eat = Container("LST!", {{"name", "value"}});
  tio io;
  for (int round = 0; round < 5; ++round) {
    tnamevalue store;
    // Nine layers around the container still unwrap fully.
    std::string data = Nest(eat, 9, rng), error;
    ASSERT_TRUE(io.Unwrap(data, &store, error, LayerList)) << round;
    EXPECT_EQ(store.ValueByName("NAME"), "value");

    tnamevalue store10;
    data = Nest(eat, 10, rng);
    // Ten layers fail with "Out of memory" and leave the store empty.
    EXPECT_FALSE(io.Unwrap(data, &store10, error, LayerList)) << round;
    EXPECT_EQ(error, "Out of memory");
    EXPECT_EQ(store10.Count(), 0);
  }
}

TEST(Unwrap, BlocksAreALayerToo) {
  tnamevalue store;
  tio io;
  // A block inside a stored layer is unwrapped like any other layer.
  std::string data = "C!0" + Block({{"lang", "Dansk"}}), error;
  ASSERT_TRUE(io.Unwrap(data, &store, error, LayerList));
  EXPECT_EQ(store.ValueByName("lang"), "Dansk");
}

TEST(Unwrap, AStepThatFailsEndsThePeeling) {
  tnamevalue store;
  tio io;
  // The container here is cut short, so the failing step's own error ends the loop.
  std::string data = "C!1" + Zlib("EAT!\x05"), error;
  EXPECT_FALSE(io.Unwrap(data, &store, error, LayerList));
  EXPECT_EQ(error, "Data corrupt");
}

// -------------------------------------------------------------------------------- progress

TEST(Progress, ResetAndReportClampTheirValues) {
  tio io;
  // A negative second value is clamped to 0 items.
  io.ProgressReset(200, -3, IoKindReadFile, 0);
  const tioprogress& p = *io.Progress;
  EXPECT_EQ(p.Items, 0);
  EXPECT_EQ(p.Sender, &io);
  // The position is clamped to the total of 200, so the report is 100 percent. The negative
  // secondary becomes 0, and with no steps set the step is -1.
  io.ProgressReport(500, -5, 7);
  EXPECT_EQ(p.Position, 200);
  EXPECT_EQ(p.Secondary, 0);
  EXPECT_EQ(p.Step, -1);
  EXPECT_FLOAT_EQ(p.Percent, 100.0f);

  io.ProgressReset(100, 0, IoKindWriteFile, 4);
  io.ProgressRecord.Cumulative = true;
  // Step 9 is clamped to the last of the four steps, 3. CumulativeDone counts the 25 done in
  // Fixed4 units.
  io.ProgressReport(25, 0, 9);
  EXPECT_EQ(p.Step, 3);
  EXPECT_FLOAT_EQ(p.Percent, 25.0f);
  EXPECT_EQ(p.CumulativeDone, Fixed4::Count(25));
  EXPECT_FLOAT_EQ(p.CumulativePercent, 25.0f);
  io.ProgressReport(10, 0, 0);  // going back adds nothing
  EXPECT_EQ(p.CumulativeDone, Fixed4::Count(25));

  io.Cancel = true;
  // Once Cancel is set, reports change nothing, so the position stays at 10.
  io.ProgressReport(50, 0, 0);  // a cancelled run reports nothing more
  EXPECT_EQ(p.Position, 10);
  std::string error = "x";
  io.CancelText(error);
  EXPECT_EQ(error, "Task cancelled");
}

// Counts the messages delivered to it, so the test can see whether a report dispatched the posted
// one.
class CountingTarget : public platform::MessageTarget {
 public:
  intptr_t HandleMessage(const platform::Message&) override {
    ++handled;
    return 0;
  }
  int handled = 0;
};

TEST(Progress, ReportsPumpMessagesUnlessTold) {
  platform::Loop loop;
  platform::ScopedMainLoop scoped(loop);
  CountingTarget target;
  tio io;
  // One message is posted before either report. It is handled only by the report made while
  // NoMessagePump is false.
  platform::Post(target.Id(), platform::WM_USER);
  io.NoMessagePump = true;
  io.ProgressReport(0, 0, 0);
  EXPECT_EQ(target.handled, 0);
  io.NoMessagePump = false;
  io.ProgressReport(0, 0, 0);
  EXPECT_EQ(target.handled, 1);
}

TEST(Services, SharedAndPrivateCodecs) {
  // GetIo returns one shared object, while CreateIo makes a separate one whose AllFilesMask
  // returns the same pointer each time.
  EXPECT_EQ(GetIo(), GetIo());
  std::unique_ptr<tio> own = CreateIo();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own.get(), GetIo());
  tdualmask* mask = own->AllFilesMask();
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(own->AllFilesMask(), mask);
}

}  // namespace
