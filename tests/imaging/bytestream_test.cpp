// The windowed byte stream, its parsers and the pixel cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/byteimage.h"
#include "imaging/bytestream.h"
#include "platform/streams.h"

namespace {

// Counts what reaches the stream, to see the window at work.
class CountingStream : public platform::TMemoryStream {
 public:
  // Each call that reaches the memory stream is counted, so a test can tell when the window is
  // refilled.
  int64_t Read(void* buffer, int64_t count) override {
    ++reads;
    return TMemoryStream::Read(buffer, count);
  }
  int reads = 0;
};

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  // i * 7 + 3, cut to a byte, so neighbouring positions hold different values.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + 3);
  return s;
}

TEST(ByteStream, ReadsThroughTheWindowAndFailsPastTheEnd) {
  CountingStream stream;
  const std::string data = Pattern(3000);
  stream.WriteString(data);
  TByteStream bytes;
  bytes.Attach(&stream);
  uint8_t b = 0;
  for (int64_t p = 0; p < 3000; ++p) {
    ASSERT_TRUE(bytes.ReadByte(p, b));
    ASSERT_EQ(b, static_cast<uint8_t>(data[size_t(p)]));
  }
  // With a 2048-byte window, positions 0..2047 and 2048..2999 each take one read.
  EXPECT_EQ(stream.reads, 2);  // one read per window
  // Positions at or past the size, and negative ones, fail.
  EXPECT_FALSE(bytes.ReadByte(5000, b));
  EXPECT_FALSE(bytes.ReadByte(3000, b));
  EXPECT_FALSE(bytes.ReadByte(-1, b));
  EXPECT_EQ(stream.reads, 2);  // a read past the end does not touch the stream
}

TEST(ByteStream, ReloadPlacesTheWindowByMode) {
  CountingStream stream;
  stream.WriteString(Pattern(5000));
  TByteStream bytes;
  bytes.Attach(&stream);
  uint8_t b = 0;
  // In end mode the wanted position is placed at the window's end: 4000 gives 1953..4000 (4000 -
  // 2047), while 100 would start at -1947 and is moved to start at 0.
  bytes.SetMode(TByteStream::kModeEnd);
  ASSERT_TRUE(bytes.ReadByte(100, b));  // window from 0, not from -1947
  ASSERT_TRUE(bytes.ReadByte(0, b));
  ASSERT_TRUE(bytes.ReadByte(2047, b));
  EXPECT_EQ(stream.reads, 1);
  ASSERT_TRUE(bytes.ReadByte(4000, b));  // window 1953..4000
  ASSERT_TRUE(bytes.ReadByte(1953, b));
  EXPECT_EQ(stream.reads, 2);
  // Position 1000 lies too near the start to be centred, so the window again starts at 0 and also
  // covers 1500.
  bytes.SetMode(9);  // clamped to the centred mode
  ASSERT_TRUE(bytes.ReadByte(1000, b));  // window 0..2047 around it
  ASSERT_TRUE(bytes.ReadByte(1500, b));
  EXPECT_EQ(stream.reads, 3);
}

TEST(ByteStream, WritesGrowTheStreamWhenFlushed) {
  platform::TMemoryStream stream;
  {
    TByteStream bytes;
    bytes.Attach(&stream);
    ASSERT_TRUE(bytes.WriteByte(0, 'a'));
    ASSERT_TRUE(bytes.WriteByte(1, 'b'));
    ASSERT_TRUE(bytes.WriteByte(2, 'c'));
    // Writes stay in the window until Flush, so the stream is still empty.
    EXPECT_EQ(stream.Size(), 0);
    ASSERT_TRUE(bytes.Flush());
    EXPECT_EQ(stream.View(), "abc");
    // Writing at 5000 needs a second window; bytes 3..4999 are filled with zeros.
    int64_t p = 5000;  // a second window, the gap in between zero
    ASSERT_TRUE(bytes.WriteText(p, "xyz"));
    // WriteText moves p past the text it wrote: 5000 + 3.
    EXPECT_EQ(p, 5003);
    EXPECT_EQ(bytes.Size(), 5003);
  }  // the destructor writes the last window back
  ASSERT_EQ(stream.Size(), 5003);
  EXPECT_EQ(stream.View().substr(4999), std::string("\0xyz", 4));
  // A stream object with nothing attached refuses writes.
  EXPECT_FALSE(TByteStream().WriteByte(0, 1));  // no stream
}

TEST(ByteStream, FindsBytesAndTexts) {
  platform::TMemoryStream stream;
  stream.WriteString("width=12;height=7");
  TByteStream bytes;
  bytes.Attach(&stream);
  // FindByte returns the position found or -1; with the end at 14 the "=" at 15 is out of range.
  EXPECT_EQ(bytes.FindByte('=', 0, 100), 5);
  EXPECT_EQ(bytes.FindByte('=', 6, 100), 15);
  EXPECT_EQ(bytes.FindByte('=', 6, 14), -1);
  // ReadText includes both ends: positions 6 and 7 are "12", and a start of -5 is moved to 0.
  EXPECT_EQ(bytes.ReadText(6, 7), "12");
  EXPECT_EQ(bytes.ReadText(15, 1000), "=7");  // stops at the end
  EXPECT_EQ(bytes.ReadText(-5, 1), "wi");
}

TEST(ByteStream, ReadsLinesOverRunsOfLineBreaks) {
  platform::TMemoryStream stream;
  stream.WriteString("P1 # c\r\n\r\n2 3\n\nlast");
  TByteStream bytes;
  bytes.Attach(&stream);
  // pos is moved past each line it reads; mark is where "#" sits in the line, or -1.
  int64_t pos = -4, mark = 0, start = 0, end = 0;
  std::vector<std::string> lines;
  std::vector<int64_t> marks;
  // The runs "\r\n\r\n" and "\n\n" give no empty lines; the loop ends once pos reaches the
  // stream's size.
  while (bytes.ReadLine(pos, -1, '#', mark, start, end)) {
    lines.push_back(bytes.ReadText(start, end));
    marks.push_back(mark);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"P1 # c", "2 3", "last"}));
  EXPECT_EQ(marks, (std::vector<int64_t>{3, -1, -1}));
  EXPECT_EQ(pos, stream.Size());
  pos = 0;  // an end inside the data cuts the line there
  ASSERT_TRUE(bytes.ReadLine(pos, 1, '#', mark, start, end));
  EXPECT_EQ(bytes.ReadText(start, end), "P1");
  EXPECT_EQ(pos, 2);
}

TEST(ByteStream, ReadsNumbersInReadingOrder) {
  // maximum is -1 for no cap of its own.
  struct Case {
    std::string text;
    int32_t maximum;
    std::vector<uint16_t> numbers;
  };
  // A run longer than five digits keeps its last five, so 1234567 gives 34567; values are capped
  // at 65535 and at the maximum, so 300 with 255 gives 255, and 65536 still gives 65535.
  const Case cases[] = {
      {"12 1234567 7", -1, {12, 34567, 7}},  // a long run keeps its last five digits
      {"a-5,x99999", -1, {5, 65535}},        // "-" separates; the cap
      {"300 20", 255, {255, 20}},
      {"70000", 65536, {65535}},
      {"no digits", -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    platform::TMemoryStream stream;
    stream.WriteString(c.text);
    TByteStream bytes;
    bytes.Attach(&stream);
    TNumberList list;
    // It returns true only when at least one number was read.
    EXPECT_EQ(bytes.ReadNumbers(0, 1 << 20, list, c.maximum), !c.numbers.empty());
    std::vector<uint16_t> got;
    uint16_t v = 0;
    while (TByteStream::TakeNumber(list, v)) got.push_back(v);
    EXPECT_EQ(got, c.numbers);
  }
}

TEST(ByteStream, NumberAndHexListsStopWhenFull) {
  std::string many;
  for (int i = 0; i < 1100; ++i) many += "1 ";
  platform::TMemoryStream stream;
  stream.WriteString(many + many);
  TByteStream bytes;
  bytes.Attach(&stream);
  TNumberList list;
  // The text is read in slices of 2048 characters, positions from to from + 2047.
  for (int64_t from = 0; from < bytes.Size(); from += 2048) bytes.ReadNumbers(from, from + 2047, list, -1);
  EXPECT_EQ(list.Count, TNumberList::kCapacity);  // 2200 numbers offered

  std::string hex;
  for (int i = 0; i < 700; ++i) hex += "x11";
  platform::TMemoryStream hexStream;
  hexStream.WriteString(hex);
  bytes.Attach(&hexStream);
  TByteBuffer buffer;
  // Slices of 1050 characters hold exactly 350 "x11" items each, so no item is split.
  for (int64_t from = 0; from < int64_t(hex.size()); from += 1050) bytes.ReadHexBytes(from, from + 1049, buffer);
  EXPECT_EQ(buffer.Count, 700);
  // AppendHex stops adding once the buffer reaches its capacity.
  for (int i = 0; i < 2000; ++i) TByteStream::AppendHex(buffer, 0xAB);
  EXPECT_EQ(buffer.Count, TByteBuffer::kCapacity);
}

TEST(ByteStream, ReadsHexBytes) {
  platform::TMemoryStream stream;
  // The "x" may be either case; "0xZZ" gives 0, and the lone digit of "x7" takes 0 as its second
  // digit.
  stream.WriteString("0xab,0X0F, 0xZZ,  x7");
  TByteStream bytes;
  bytes.Attach(&stream);
  TByteBuffer buffer;
  ASSERT_TRUE(bytes.ReadHexBytes(0, 100, buffer));
  ASSERT_EQ(buffer.Count, 4);
  EXPECT_EQ(buffer.Bytes[0], 0xAB);
  EXPECT_EQ(buffer.Bytes[1], 0x0F);
  EXPECT_EQ(buffer.Bytes[2], 0x00);
  EXPECT_EQ(buffer.Bytes[3], 0x70);  // the missing digit past the end counts as 0
  TByteBuffer out;
  TByteStream::AppendHex(out, 0x5C);
  // AppendHex writes "0x" and two lower-case digits.
  EXPECT_EQ(std::string(out.Bytes.begin(), out.Bytes.begin() + out.Count), "0x5c");
}

TEST(ByteImage, PutsPixelsRowByRowUntilThePictureIsFull) {
  platform::Bitmap24 bitmap(2, 2);
  TByteImage image;
  image.Attach(&bitmap);
  // Each TPixel's first value becomes MakeColour's third argument: {4, 5, 6} is stored as
  // MakeColour(6, 5, 4).
  const TPixel px[] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
  // The cursor moves left to right, then to the next row; the fifth pixel finds the 2 x 2 picture
  // full.
  for (const auto& p : px) EXPECT_TRUE(image.PutNextPixel(p));
  EXPECT_FALSE(image.PutNextPixel({}));
  EXPECT_EQ(bitmap.Pixel(1, 0), platform::MakeColour(6, 5, 4));
  EXPECT_EQ(bitmap.Pixel(0, 1), platform::MakeColour(9, 8, 7));
  EXPECT_EQ(image.GetPixel(1, 1), (TPixel{10, 11, 12}));
  // Outside the picture GetPixel gives an empty TPixel and Row gives nullptr.
  EXPECT_EQ(image.GetPixel(2, 0), TPixel{});
  EXPECT_EQ(image.Row(2), nullptr);
  image.SetPixel(-1, 0, {99, 99, 99});  // outside: nothing

  // The cursor is clamped: x -5 becomes -1, and y 9 becomes 1, the last of two rows.
  image.SetCursor(-5, 9);
  EXPECT_EQ(image.CursorX(), -1);
  EXPECT_EQ(image.CursorY(), 1);
  image.Attach(&bitmap);  // the same bitmap: the cursor stays
  EXPECT_EQ(image.CursorX(), -1);

  // After the bitmap shrinks to 1 x 1, a cursor at 1,1 lies outside it, so neither writing call
  // changes anything.
  bitmap.SetSize(1, 1);  // shrunk while attached: never written outside
  image.SetCursor(1, 1);
  EXPECT_FALSE(image.PutNextPixel({}));
  image.SetPixel(1, 1, {1, 1, 1});
  EXPECT_EQ(image.GetPixel(1, 1), TPixel{});

  TByteImage none;
  EXPECT_FALSE(none.PutNextPixel({}));
}

TEST(ByteImage, ExpandsBitsHighestFirst) {
  TByteBuffer buffer;
  // 0x81 is 10000001 in binary; each bit becomes one byte, the highest first.
  TByteImage::ExpandBits(0x81, buffer);
  ASSERT_EQ(buffer.Count, 8);
  EXPECT_EQ(std::vector<uint8_t>(buffer.Bytes.begin(), buffer.Bytes.begin() + 8),
            (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 1}));
}

}  // namespace
