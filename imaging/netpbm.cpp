// Netpbm reading and writing.
#include "imaging/netpbm.h"

#include <algorithm>
#include <cstdint>

#include "imaging/textlines.h"
#include "imaging/whitepicture.h"

namespace netpbm {
namespace {

using platform::Bitmap24;

// The parsed header. The format is 1..6, and the maximum is 1 for the bit forms or 255 until the
// header gives one. end is the byte offset where sample reading begins.
struct Header {
  int format = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t maximum = 255;
  size_t end = 0;  // where the samples start
};

// P4, P5 and P6 hold raw sample bytes after the header; P1 to P3 hold numbers in text.
bool Binary(int format) { return format >= 4; }
// P1 and P4 carry no maximum in their header, so only width and height are read for them.
bool BitForm(int format) { return format == 1 || format == 4; }

// Tab, vertical tab and form feed pass as text; any other byte below 0x20, or 0x7F, marks the line
// as binary samples rather than header text.
bool HoldsControlBytes(std::string_view line) {
  return std::any_of(line.begin(), line.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && u != '\t' && u != '\v' && u != '\f') || u == 0x7F;
  });
}

bool IsWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool OnlyWhitespace(std::string_view text) { return std::all_of(text.begin(), text.end(), IsWhitespace); }

// The first line must start with P or p and a digit, and the digit is clamped, so "P0" reads as P1
// and "P9" as P6. Numbers are then taken line by line, with each line cut at '#', until width,
// height and (except for bit forms) the maximum are found.
bool ReadHeader(std::string_view data, Header& header, std::string& error) {
  imaging::TextLines lines(data);
  std::string_view line;
  error = "Unknown format";
  if (!lines.Next(line) || line.size() < 2 || (line[0] != 'P' && line[0] != 'p') || line[1] < '0' ||
      line[1] > '9')
    return false;
  // The rest of the first line is skipped: header.end starts after it, so numbers there are never
  // read.
  header.format = std::clamp(line[1] - '0', 1, 6);
  header.maximum = BitForm(header.format) ? 1 : 255;
  header.end = lines.Position();
  int taken = 0;  // 0 width, 1 height, 2 maximum
  const int wanted = BitForm(header.format) ? 2 : 3;
  while (taken < wanted && lines.Next(line)) {
    if (Binary(header.format) && HoldsControlBytes(line)) break;
    // Only the part before '#' is scanned, so a comment may end any header line.
    const std::string_view cut = line.substr(0, line.find('#'));
    imaging::NumberScanner numbers(cut);
    int32_t value = 0;
    size_t from = 0;
    while (taken < wanted) {
      const bool more = numbers.Next(value);
      // A size is a whole number above 0 standing alone: anything else where one must stand
      // would be skipped into a size the data never meant.
      if (taken < 2 && !OnlyWhitespace(cut.substr(from, (more ? numbers.Start() : cut.size()) - from))) {
        error = "Data corrupt";
        return false;
      }
      if (!more) break;
      from = numbers.Position();
      // Width and height must be at least 1. The maximum is taken as it stands.
      if (taken < 2 && value <= 0) {
        error = "Data corrupt";
        return false;
      }
      (taken == 0 ? header.width : taken == 1 ? header.height : header.maximum) = value;
      ++taken;
      // end points just past the last number read, so binary samples may begin on the same line as
      // the maximum.
      header.end = lines.LineStart() + numbers.Position();
    }
    // A line that did not finish the header is consumed whole, comment included, so end moves past
    // it.
    if (taken < wanted) header.end = lines.Position();
  }
  if (taken < 2) {
    error = "Index out of range";
    return false;
  }
  // A single whitespace byte separates the header from binary samples.
  if (Binary(header.format) && header.end < data.size() && IsWhitespace(data[header.end])) ++header.end;
  return true;
}

// Writes pixels one after another in row order into the picture's B, G, R scan lines, moving to
// the next row after the last column. Put must only be called while Full() is false, since it does
// not check the row index.
class PixelSink {
 public:
  explicit PixelSink(Bitmap24& picture) : picture_(picture) {}
  bool Full() const { return y_ >= picture_.Height(); }
  int X() const { return x_; }
  void Put(uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = picture_.ScanLine(y_) + size_t(x_) * 3;
    p[0] = b;
    p[1] = g;
    p[2] = r;
    if (++x_ == picture_.Width()) {
      x_ = 0;
      ++y_;
    }
  }

 private:
  Bitmap24& picture_;
  int x_ = 0;
  int y_ = 0;
};

// Reports every stride bytes passed, as a share of the whole data.
class ByteReporter {
 public:
  // The first report comes once pos reaches start + stride, and each report moves the next
  // threshold to pos + stride. With start 20 and stride 10,000, the first report is at 10,020. The
  // report is held by reference and must outlive this object.
  ByteReporter(const imaging::PercentReport& report, size_t size, size_t start, size_t stride)
      : report_(report), size_(size), stride_(stride), next_(start + stride) {}
  void At(size_t pos) {
    if (!report_ || pos < next_) return;
    next_ = pos + stride_;
    report_(imaging::PercentOf(static_cast<long long>(pos), static_cast<long long>(size_)));
  }

 private:
  const imaging::PercentReport& report_;
  size_t size_;
  size_t stride_;
  size_t next_;
};

// A maximum of 255 or less keeps its samples as they stand; a wider one (the two-byte samples
// of 16-bit files) is brought down to 0..255 to the nearest step, as the other programs turn
// such a file into an 8-bit picture, so its full value is white.
bool Wide(const Header& header) { return header.maximum > 255; }

// Narrow maximum: the value is capped at the maximum and kept, so with maximum 100 a value of 150
// gives 100. Wide maximum: the value is scaled with rounding, so with maximum 1023 a value of 512
// gives (130560 + 511) / 1023 = 128.
uint8_t Sample(int32_t value, const Header& header) {
  const int32_t v = std::min(value, header.maximum);
  if (!Wide(header)) return static_cast<uint8_t>(std::min(v, int32_t(255)));
  return static_cast<uint8_t>((v * 255 + header.maximum / 2) / header.maximum);
}

// Reads text samples line by line from header.end, reporting progress every 40 lines. In P3, a
// partial triple carries over to the next line through rgb and have. The return value is the
// position after the line on which the picture filled, so later values on that line count as read.
size_t ReadTextSamples(std::string_view data, const Header& header, Bitmap24& picture,
                       const imaging::PercentReport& report) {
  PixelSink sink(picture);
  imaging::TextLines lines(data, header.end);
  std::string_view line;
  int32_t rgb[3];
  int have = 0;
  int64_t lineCount = 0;
  while (!sink.Full() && lines.Next(line)) {
    if (++lineCount % 40 == 0)
      imaging::ReportPercent(report, imaging::PercentOf(int64_t(lines.Position()), int64_t(data.size())));
    const std::string_view text = line.substr(0, line.find('#'));
    if (header.format == 1) {
      // Each digit is a pixel, with blanks between them or none: netpbm itself writes a row
      // as one run of digits.
      for (size_t i = 0; i < text.size() && !sink.Full(); ++i) {
        if (text[i] < '0' || text[i] > '9') continue;
        // Any digit other than 0 is black, so '2' to '9' also give black pixels. Non-digits are
        // skipped.
        const uint8_t v = text[i] != '0' ? 0 : 255;
        sink.Put(v, v, v);
      }
      continue;
    }
    imaging::NumberScanner numbers(text);
    int32_t value = 0;
    while (!sink.Full() && numbers.Next(value)) {
      if (header.format == 2) {
        const uint8_t v = Sample(value, header);
        sink.Put(v, v, v);
      } else {
        rgb[have++] = value;
        if (have == 3) {
          sink.Put(Sample(rgb[0], header), Sample(rgb[1], header), Sample(rgb[2], header));
          have = 0;
        }
      }
    }
  }
  return lines.Position();
}

// P5 and P6 with a maximum above 255: two bytes a sample, the high byte first.
size_t ReadWideSamples(std::string_view data, const Header& header, PixelSink& sink, ByteReporter& progress) {
  const int channels = header.format == 6 ? 3 : 1;
  const size_t step = size_t(channels) * 2;
  const auto* in = reinterpret_cast<const uint8_t*>(data.data());
  size_t pos = header.end;
  uint8_t v[3];
  while (!sink.Full() && data.size() - pos >= step) {
    progress.At(pos);
    for (int c = 0; c < channels; ++c, pos += 2) v[c] = Sample(int32_t(in[pos]) << 8 | in[pos + 1], header);
    if (channels == 1) sink.Put(v[0], v[0], v[0]);
    else sink.Put(v[0], v[1], v[2]);
  }
  return pos;
}

// Dispatches on format. The P4 branch is tested before the wide check, and since P4's maximum is 1
// it is never wide. Pixels not reached keep the white fill from Decode.
size_t ReadBinarySamples(std::string_view data, const Header& header, Bitmap24& picture,
                         const imaging::PercentReport& report) {
  PixelSink sink(picture);
  ByteReporter progress(report, data.size(), header.end, header.format == 6 ? 50000 : 10000);
  size_t pos = header.end;
  if (header.format == 4) {
    while (!sink.Full() && pos < data.size()) {
      progress.At(pos);
      const auto byte = static_cast<unsigned char>(data[pos++]);
      // Bits are read most significant first, and a set bit is black.
      for (int bit = 7; bit >= 0; --bit) {
        const uint8_t v = (byte >> bit & 1) ? 0 : 255;
        sink.Put(v, v, v);
        // For width 10, the first byte gives 8 pixels and the second gives 2. After the row's last
        // pixel, X is back to 0, so the remaining 6 bits are skipped.
        if (sink.X() == 0) break;  // the row's last byte: its further bits are padding
      }
    }
  } else if (Wide(header)) {
    // P5 and P6 with a maximum above 255 go here before the single-byte paths.
    pos = ReadWideSamples(data, header, sink, progress);
  } else if (header.format == 5) {
    while (!sink.Full() && pos < data.size()) {
      progress.At(pos);
      const uint8_t v = Sample(static_cast<unsigned char>(data[pos++]), header);
      sink.Put(v, v, v);
    }
  } else {
    // Whole rows at a time: the common file is read straight into the rows.
    const auto* in = reinterpret_cast<const uint8_t*>(data.data());
    const bool capped = header.maximum < 255;
    for (int y = 0; y < picture.Height() && pos + 3 <= data.size(); ++y) {
      progress.At(pos);
      uint8_t* row = picture.ScanLine(y);
      // A short last row copies only the whole pixels left; its other pixels stay white and the
      // loop then ends.
      const int pixels = static_cast<int>(std::min<size_t>(picture.Width(), (data.size() - pos) / 3));
      for (int x = 0; x < pixels; ++x, pos += 3) {
        row[3 * x] = in[pos + 2];
        row[3 * x + 1] = in[pos + 1];
        row[3 * x + 2] = in[pos];
      }
      // Bytes are capped rather than scaled: with maximum 100, a byte of 200 becomes 100.
      if (capped) {
        for (int x = 0; x < pixels * 3; ++x) row[x] = std::min<uint8_t>(row[x], uint8_t(header.maximum));
      }
    }
  }
  return pos;
}

// Writes the decimal digits followed by a blank. The 4-byte buffer holds at most four digits, and
// the callers pass 0..255.
void AppendValue(std::string& out, int value) {
  char buffer[4];
  int n = 0;
  do {
    buffer[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (n > 0) out.push_back(buffer[--n]);
  out.push_back(' ');
}

// The dispatcher's layout: values each followed by a blank, CR LF after every perLine-th pixel.
template <typename Values>
bool WriteText(const Bitmap24& picture, std::string_view magic, bool withMaximum, int perLine,
               Values values, std::string& data, std::string& error) {
  data.clear();
  error = "Unexpected error";
  if (picture.Empty()) return false;
  error = "Out of memory";
  data += magic;
  data += "\r\n" + std::to_string(picture.Width()) + " " + std::to_string(picture.Height()) + "\r\n";
  if (withMaximum) data += "255\r\n";
  int64_t count = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    const uint8_t* row = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x) {
      const uint8_t* p = row + size_t(x) * 3;
      values(data, p[2], p[1], p[0]);
      if (++count % perLine == 0) data += "\r\n";
    }
  }
  error.clear();
  return true;
}

}  // namespace

// end is set to the full size first, so a failure reports the whole data. format is set before the
// size check, so a picture beyond the budget still reports its format. StartWhitePicture sizes the
// picture and fills it white before any samples are read.
bool Decode(std::string_view data, Bitmap24& picture, int& format, std::string& error, size_t* end,
            const imaging::PercentReport& report) {
  if (end) *end = data.size();
  Header header;
  if (!ReadHeader(data, header, error)) return false;
  format = header.format;
  if (!imaging::StartWhitePicture(header.width, header.height, picture, error)) return false;
  const size_t stop = Binary(header.format) ? ReadBinarySamples(data, header, picture, report)
                                            : ReadTextSamples(data, header, picture, report);
  if (end) *end = stop;
  error.clear();
  return true;
}

bool Encode(const Bitmap24& picture, int format, std::string& data, std::string& error,
            const imaging::PercentReport& report) {
  data.clear();
  error = "Unexpected error";
  if (picture.Empty()) return false;
  // Any format outside 1..6 writes P6.
  if (format < 1 || format > 6) format = 6;
  error = "Out of memory";
  data.push_back('P');
  data.push_back(static_cast<char>('0' + format));
  data.push_back('\n');
  data.append(std::to_string(picture.Width())).append(" ").append(std::to_string(picture.Height())).append("\n");
  if (!BitForm(format)) data += "255\n";
  int64_t pixels = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    const uint8_t* row = picture.ScanLine(y);
    unsigned byte = 0;
    int bits = 0;
    for (int x = 0; x < picture.Width(); ++x) {
      const uint8_t* p = row + size_t(x) * 3;
      switch (format) {
        // Only red (p[2], since rows are B, G, R) decides grey and bit forms, and only red 0 is
        // black.
        case 1: data += p[2] == 0 ? "1 " : "0 "; break;
        case 2: AppendValue(data, p[2]); break;
        case 3:
          AppendValue(data, p[2]);
          AppendValue(data, p[1]);
          AppendValue(data, p[0]);
          break;
        case 4:
          byte = byte << 1 | (p[2] == 0 ? 1u : 0u);
          if (++bits == 8) {
            data.push_back(static_cast<char>(byte));
            byte = 0;
            bits = 0;
          }
          break;
        case 5: data.push_back(static_cast<char>(p[2])); break;
        default:
          data.push_back(static_cast<char>(p[2]));
          data.push_back(static_cast<char>(p[1]));
          data.push_back(static_cast<char>(p[0]));
          break;
      }
      // Text forms break the line after every sixth pixel counted across all rows; header lines
      // end in LF alone.
      if (format <= 3 && ++pixels % 6 == 0) data += "\r\n";
    }
    if (bits > 0) data.push_back(static_cast<char>(byte << (8 - bits)));
    imaging::ReportPercent(report, imaging::PercentOf(y, picture.Height()));
  }
  error.clear();
  return true;
}

bool WritePpmText(const Bitmap24& picture, std::string& data, std::string& error) {
  return WriteText(picture, "P3", true, 8, [](std::string& out, uint8_t r, uint8_t g, uint8_t b) {
    AppendValue(out, r);
    AppendValue(out, g);
    AppendValue(out, b);
  }, data, error);
}

bool WritePgmText(const Bitmap24& picture, std::string& data, std::string& error) {
  return WriteText(picture, "P2", true, 24, [](std::string& out, uint8_t r, uint8_t g, uint8_t b) {
    // Grey is the largest channel: (200, 40, 10) writes 200.
    AppendValue(out, std::max({r, g, b}));
  }, data, error);
}

bool WritePbmText(const Bitmap24& picture, std::string& data, std::string& error) {
  return WriteText(picture, "P1", false, 36, [](std::string& out, uint8_t r, uint8_t g, uint8_t b) {
    // The largest channel below 128 writes "1 " (black), so (127, 0, 0) is black and (128, 0, 0)
    // is white.
    out += std::max({r, g, b}) < 128 ? "1 " : "0 ";
  }, data, error);
}

}  // namespace netpbm
