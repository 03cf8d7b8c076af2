// The byte stream and pixel cursors and the "ANM:" header. The first byte picks the window
// placement; the rest is the stream. Every byte read must be the data's byte, nothing past
// the end may read, the parsers must stay within their lists and walk forward, and a header
// that reads must write and read back to the same record.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzzinput.h"
#include "imaging/byteimage.h"
#include "imaging/bytestream.h"
#include "imaging/ccs.h"
#include "platform/streams.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void Header(std::string_view data) {
  tanimationinformation info;
  if (!tccs::ReadAnmHeader(data, info)) {
    Check(info.HeaderLength == 0 && info.CellCount == 1);
    return;
  }
  Check(info.HeaderLength >= 5 && size_t(info.HeaderLength) <= data.size());
  const char end = data[size_t(info.HeaderLength) - 1];
  Check(end == '#' || end == '\0');
  Check(info.CellCount >= 0 && info.Delay >= 0);
  std::string written;
  int32_t used = 0;
  Check(tccs::WriteAnmHeader(used, written, info));
  tanimationinformation back;
  Check(tccs::ReadAnmHeader(written, back));
  Check(back.CellCount == info.CellCount && back.Delay == info.Delay && back.Transparent == info.Transparent &&
        back.FlipVertical == info.FlipVertical && back.Mirror == info.Mirror &&
        size_t(back.HeaderLength) == written.size());
}

void Stream(int mode, std::string_view data) {
  platform::TMemoryStream memory;
  memory.WriteString(data);
  TByteStream bytes;
  bytes.SetMode(mode);
  bytes.Attach(&memory);
  const int64_t size = int64_t(data.size());
  uint8_t b = 0;
  // Out of order on purpose, so the window moves both ways.
  for (int64_t p = size + 3; p >= -2; p -= 997) {
    const bool ok = bytes.ReadByte(p, b);
    Check(ok == (p >= 0 && p < size));
    if (ok) Check(b == uint8_t(data[size_t(p)]));
  }
  for (int64_t p = 0; p < size; ++p) {
    Check(bytes.ReadByte(p, b));
    Check(b == uint8_t(data[size_t(p)]));
  }
  int64_t position = 0, mark = 0, start = 0, end = 0, lines = 0;
  while (bytes.ReadLine(position, -1, '#', mark, start, end)) {
    Check(start >= 0 && end < size && position > start && position <= size);
    Check(mark == -1 || (mark >= start && mark <= end));
    Check(++lines <= size);
  }
  TNumberList numbers;
  TByteBuffer hex;
  for (int64_t from = 0; from < size; from += 700) {
    bytes.ReadNumbers(from, from + 699, numbers, int32_t(data.size() % 70000) - 1);
    bytes.ReadHexBytes(from, from + 699, hex);
    Check(numbers.Count >= 0 && numbers.Count <= TNumberList::kCapacity);
    Check(hex.Count >= 0 && hex.Count <= TByteBuffer::kCapacity);
  }
  uint16_t value = 0;
  while (TByteStream::TakeNumber(numbers, value)) {
  }
  Check(bytes.ReadText(-5, size + 5) == data);
}

void Image(std::string_view data) {
  const int width = data.empty() ? 0 : uint8_t(data[0]) % 17, height = data.size() < 2 ? 0 : uint8_t(data[1]) % 13;
  platform::Bitmap24 bitmap(width, height);
  TByteImage image;
  image.Attach(&bitmap);
  size_t i = 2;
  int stored = 0;
  while (i + 3 <= data.size() && image.PutNextPixel({uint8_t(data[i]), uint8_t(data[i + 1]), uint8_t(data[i + 2])})) {
    i += 3;
    ++stored;
  }
  Check(stored <= width * height);
  for (size_t k = 2; k + 2 <= data.size(); k += 2) {
    const int x = int8_t(data[k]), y = int8_t(data[k + 1]);
    image.SetPixel(x, y, {1, 2, 3});
    (void)image.GetPixel(x, y);
    Check((image.Row(y) != nullptr) == (y >= 0 && y < height && width > 0));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzinput::Input input(data, size);
  const int mode = input.Byte() % 4;  // 3: clamped to 2
  const std::string_view rest = input.Rest();
  Header(rest);
  Stream(mode, rest);
  Image(rest);
  return 0;
}
