// TEP reading and the two writers.
#include "imaging/tep.h"

#include <algorithm>
#include <new>

#include "imaging/ccs.h"
#include "imaging/whitepicture.h"

namespace tep {
namespace {

using platform::Bitmap24;
using platform::Colour;

// 262143 is 64^3 - 1, the largest value three 6-bit symbols can hold.
constexpr int kMaxSize = 262143;  // three symbols

// Symbols by value, and values by character (-1 for none).
constexpr char kSymbols[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz()";

// Walks the characters that matter: symbols, "~" and "#" outside comments. A closing brace
// without an opening one leaves the depth negative, and then nothing more counts.
class SymbolWalker {
 public:
  explicit SymbolWalker(std::string_view text) : text_(text) {}
  // The next symbol value, or '~' / '#' as negative markers; false at the end of the text.
  enum Kind { Symbol, Tilde, Hash };
  // Braces nest as comments; characters not in the symbol set, such as quotes, "+", spaces and
  // line breaks, are skipped, which is how the writers' separators vanish on reading.
  bool Next(Kind& kind, int& value) {
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '{') {
        if (depth_ >= 0) ++depth_;
        continue;
      }
      if (c == '}') {
        --depth_;
        continue;
      }
      if (depth_ != 0) continue;
      // For the markers, value is left as it was.
      if (c == '~') return kind = Tilde, true;
      if (c == '#') return kind = Hash, true;
      const int v = SymbolValue(c);
      if (v >= 0) return kind = Symbol, value = v, true;
    }
    return false;
  }
  size_t Position() const { return pos_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  int depth_ = 0;
};

struct Header {
  // palette holds 64 entries, the most six bits can index.
  int bits = 6;
  int width = 0;
  int height = 0;
  Colour palette[64] = {};
};

// Parses up to and including the "~". The error tells which way it failed.
bool ReadHeader(SymbolWalker& walker, Header& header, std::string& error) {
  // Reading waits for symbol value 29 ("T" in the symbol set), then takes one symbol of bits,
  // three each for width and height, and four per palette entry.
  enum State { WaitT, Bits, Width, Height, Palette, Done } state = WaitT;
  int digit = 0;      // symbols taken of the current number
  int64_t number = 0;
  int entry = 0;
  bool bitsSet = false;
  SymbolWalker::Kind kind;
  int value = 0;
  error = "Unknown format";
  while (walker.Next(kind, value)) {
    // A "#" before the header's "~" means no picture.
    if (kind == SymbolWalker::Hash) return false;
    if (kind == SymbolWalker::Tilde) {
      // A "~" is accepted only after the bits symbol and a positive width and height; it fails as
      // "Unknown format" when no bits were seen, and as "Unexpected error" otherwise.
      if (bitsSet && header.width >= 1 && header.height >= 1) return true;
      if (bitsSet) error = "Unexpected error";
      return false;
    }
    switch (state) {
      case WaitT:
        if (value == 29) state = Bits;
        break;
      case Bits:
        if (value == 0 || value > 6) {
          error = "Unexpected error";
          return false;
        }
        header.bits = value;
        bitsSet = true;
        // Palette entries the text does not give keep these defaults.
        for (int i = 0; i < 64; ++i) header.palette[i] = DefaultPaletteEntry(i);
        state = Width;
        break;
      case Width:
      case Height:
        // Numbers are little-endian in 6-bit symbols, e.g. width "A10" is 10 + 1 * 64 + 0 * 4096 =
        // 74.
        number |= int64_t(value) << (6 * digit);
        if (++digit == 3) {
          (state == Width ? header.width : header.height) = static_cast<int>(number);
          number = 0;
          digit = 0;
          state = state == Width ? Height : Palette;
        }
        break;
      case Palette:
        number |= int64_t(value) << (6 * digit);
        if (++digit == 4) {
          header.palette[entry] = static_cast<Colour>(number);
          number = 0;
          digit = 0;
          // After 2^bits entries, further symbols up to "~" are ignored.
          if (++entry == (1 << header.bits)) state = Done;
        }
        break;
      case Done:
        break;
    }
  }
  return false;
}

// Puts pixels into the rows in order, running on from one row into the next.
class PixelSink {
 public:
  explicit PixelSink(Bitmap24& picture)
      : picture_(picture), row_(picture.ScanLine(0)), width_(picture.Width()) {}
  // Put must not be called once Full is true; callers check it first.
  bool Full() const { return y_ >= picture_.Height(); }
  void Put(Colour c) {
    uint8_t* p = row_ + size_t(x_) * 3;
    p[0] = platform::BlueOf(c);
    p[1] = platform::GreenOf(c);
    p[2] = platform::RedOf(c);
    // Reaching the row's end moves to the next row's start, so pixels run on across rows.
    if (++x_ == width_) {
      x_ = 0;
      if (++y_ < picture_.Height()) row_ = picture_.ScanLine(y_);
    }
  }

 private:
  Bitmap24& picture_;
  uint8_t* row_;
  int width_;
  int x_ = 0;
  int y_ = 0;
};

// Reports every 10,000 characters read, as a share of the whole text.
constexpr size_t kReportEvery = 10000;

void ReadPixels(SymbolWalker& walker, const Header& header, Bitmap24& picture, size_t size,
                const imaging::PercentReport& report) {
  const int b = header.bits;
  // 6 pixels per symbol at 1 bit, 3 at 2 bits, 2 at 3 bits and 1 from 4 bits up.
  const int n = PixelsPerSymbol(b);
  const int mask = (1 << b) - 1;
  PixelSink sink(picture);
  SymbolWalker::Kind kind;
  int value = 0;
  // The first report comes at the next multiple of 10,000 past where the body starts, e.g. from
  // position 37 at 10,000.
  size_t nextReport = (walker.Position() / kReportEvery + 1) * kReportEvery;
  while (!sink.Full() && walker.Next(kind, value)) {
    if (report && walker.Position() >= nextReport) {
      nextReport += kReportEvery;
      report(imaging::PercentOf(static_cast<long long>(walker.Position()), static_cast<long long>(size)));
    }
    // An early "#" ends the picture; the pixels not reached keep the colour the picture was
    // started with.
    if (kind == SymbolWalker::Hash) return;
    if (kind != SymbolWalker::Symbol) continue;
    if (n == 1) {
      // A single-pixel symbol is clamped to the palette's range, e.g. at 4 bits symbol value 61
      // gives entry 15.
      sink.Put(header.palette[std::min(value, mask)]);
      continue;
    }
    // The first pixel takes the lowest bits, e.g. at 2 bits value 27 gives entries 3, 2 and 1.
    for (int k = 0; k < n && !sink.Full(); ++k) sink.Put(header.palette[(value >> (k * b)) & mask]);
  }
  // Past the last pixel the closing "#" still belongs to the picture.
  while (walker.Next(kind, value) && kind != SymbolWalker::Hash) {
  }
}

void AppendNumber(std::string& out, int64_t value, int symbols) {
  // Low symbol first, the order ReadHeader expects; bits beyond 6 * symbols are dropped.
  for (int i = 0; i < symbols; ++i) out.push_back(SymbolOf(static_cast<int>((value >> (6 * i)) & 63)));
}


// Packs indices n to a symbol; a last symbol only partly filled keeps the previous symbol's
// indices in its free positions (zeros for the first symbol).
class SymbolPacker {
 public:
  SymbolPacker(std::string& out, int bits) : out_(out), bits_(bits), n_(PixelsPerSymbol(bits)) {}
  // True when a symbol was completed.
  bool Add(int index) {
    slots_[filled_++] = index;
    if (filled_ < n_) return false;
    Emit();
    return true;
  }
  void Finish() {
    if (filled_ > 0) Emit();
  }

 private:
  void Emit() {
    int v = 0;
    // The first index goes into the lowest bits, matching ReadPixels.
    for (int k = 0; k < n_; ++k) v |= slots_[k] << (k * bits_);
    out_.push_back(SymbolOf(v));
    filled_ = 0;
  }
  std::string& out_;
  int bits_;
  int n_;
  int slots_[6] = {};
  int filled_ = 0;
};

void AppendHeader(std::string& out, int bits, int width, int height, const Colour* palette, int count) {
  out.push_back('T');
  out.push_back(SymbolOf(bits));
  AppendNumber(out, width, 3);
  AppendNumber(out, height, 3);
  // Only count entries are written; when fewer than 2^bits, the reader keeps its defaults for the
  // rest.
  for (int i = 0; i < count; ++i) AppendNumber(out, palette[i] & 0xFFFFFF, 4);
  out.push_back('~');
}

}  // namespace

int SymbolValue(char c) {
  // Built once at compile time; characters outside the symbol set map to -1.
  static constexpr auto table = [] {
    std::array<int8_t, 256> t{};
    for (auto& v : t) v = -1;
    for (int v = 0; v < 64; ++v) t[static_cast<unsigned char>(kSymbols[v])] = static_cast<int8_t>(v);
    return t;
  }();
  return table[static_cast<unsigned char>(c)];
}

// Values outside 0..63 are written as "0".
char SymbolOf(int value) { return value >= 0 && value < 64 ? kSymbols[value] : '0'; }

int PixelsPerSymbol(int bits) {
  // Bits outside 1..6 give one pixel per symbol.
  static constexpr int kCounts[] = {1, 6, 3, 2, 1, 1, 1};
  return bits >= 1 && bits <= 6 ? kCounts[bits] : 1;
}

Colour DefaultPaletteEntry(int index) {
  static constexpr Colour kDefault[8] = {
      platform::MakeColour(0, 0, 0),       platform::MakeColour(255, 0, 0),
      platform::MakeColour(255, 255, 0),   platform::MakeColour(0, 255, 0),
      platform::MakeColour(0, 0, 255),     platform::MakeColour(192, 192, 192),
      platform::MakeColour(128, 128, 128), platform::MakeColour(255, 255, 255)};
  // Entries from 8 up default to black.
  return index >= 0 && index < 8 ? kDefault[index] : platform::kBlack;
}

bool Decode(std::string_view text, Bitmap24& picture, std::string& error, size_t* end,
            const imaging::PercentReport& report) {
  SymbolWalker walker(text);
  Header header;
  const bool ok = ReadHeader(walker, header, error);
  // end is set even on failure, to where reading stopped.
  if (end) *end = walker.Position();
  if (!ok) return false;
  // The picture has its new size while the body is read.
  if (!imaging::StartWhitePicture(header.width, header.height, picture, error)) return false;
  ReadPixels(walker, header, picture, text.size(), report);
  // On success end lies past the closing "#".
  if (end) *end = walker.Position();
  error.clear();
  return true;
}

bool Encode(const Bitmap24& picture, int bits, int style, std::string& text, std::string& error,
            const imaging::PercentReport& report) {
  text.clear();
  error = "Unexpected error";
  bits = std::clamp(bits, 1, 6);
  style = std::clamp(style, 0, 2);
  // The picture must be non-empty and fit the three-symbol size fields.
  if (picture.Empty() || picture.Width() > kMaxSize || picture.Height() > kMaxSize) return false;

  // The first 2^bits colours in scan order.
  const int limit = 1 << bits;
  TPalette collected;
  tccs::CollectPalette(const_cast<Bitmap24*>(&picture), collected, limit);
  Colour palette[64];
  // At most 2^bits colours go into the header.
  const int count = std::min(collected.Count, limit);
  for (int i = 0; i < count; ++i) palette[i] = collected.Colours[i];
  AppendHeader(text, bits, picture.Width(), picture.Height(), palette, count);
  // Style 0 adds no separators, style 1 quoted "'+'" joins, style 2 line breaks.
  if (style == 1) text += "'+'";
  if (style == 2) text += "\r\n";

  const int every = style == 1 ? 250 : 68;
  int symbols = 0;
  int separators = 0;
  SymbolPacker packer(text, bits);
  for (int y = 0; y < picture.Height(); ++y) {
    const uint8_t* row = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x) {
      const uint8_t* p = row + size_t(x) * 3;
      const int index = tccs::PaletteFind(collected, TPixel{p[0], p[1], p[2]});
      // Colours beyond the collected palette are written as entry 0; a separator follows every
      // 250th (style 1) or 68th (style 2) completed symbol.
      if (!packer.Add(index < 0 ? 0 : index) || style == 0 || ++symbols % every != 0) continue;
      ++separators;
      if (style == 2) text += "\r\n";
      else text += separators % 4 == 3 ? "'+\r\n'" : "'+'";
    }
    // Reported once per row, e.g. with 200 rows row 0 gives 0 and row 199 gives 100.
    imaging::ReportPercent(report, imaging::PercentOf(y, picture.Height()));
  }
  packer.Finish();
  text.push_back('#');
  error.clear();
  return true;
}

bool Posterise64(Bitmap24& picture, Posterised& result) {
  // The result is cleared first, so a failed reduction leaves it empty.
  result = Posterised{};
  TPixel palette[64];
  std::string error;
  if (!tccs::Posterise(&picture, 64, false, palette, 63, result.used, error)) return false;
  for (int i = 0; i < 64; ++i) result.palette[i] = platform::MakeColour(palette[i].red, palette[i].green, palette[i].blue);
  return true;
}

bool WriteTep(Bitmap24& picture, std::string& data, std::string& error) {
  data.clear();
  error = "Unexpected error";
  // The same size limit as Encode, so the header's three-symbol fields can hold width and height.
  if (picture.Empty() || picture.Width() > kMaxSize || picture.Height() > kMaxSize) return false;
  // Preset for a failed reduction below.
  error = "Out of memory";
  Posterised reduced;
  if (!Posterise64(picture, reduced)) return false;
  // At least two colours are declared, so a one-colour picture still uses 1 bit.
  const int count = std::clamp(reduced.used, 2, 64);
  // The fewest bits that index count colours, e.g. 5 colours need 3 bits.
  const int bits = count <= 2 ? 1 : count <= 4 ? 2 : count <= 8 ? 3 : count <= 16 ? 4 : count <= 32 ? 5 : 6;

  AppendHeader(data, bits, picture.Width(), picture.Height(), reduced.palette.data(), count);
  TPixel triples[64];
  // The reduced palette as pixel triples, for the per-pixel index lookup below.
  for (int i = 0; i < 64; ++i) triples[i] = tccs::ColourToPixel(reduced.palette[i]);
  SymbolPacker packer(data, bits);
  for (int y = 0; y < picture.Height(); ++y) {
    const uint8_t* row = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x) {
      const uint8_t* p = row + size_t(x) * 3;
      packer.Add(tccs::PaletteIndexOf(triples, 63, TPixel{p[0], p[1], p[2]}, reduced.used));
    }
  }
  packer.Finish();
  data.push_back('#');
  error.clear();
  return true;
}

}  // namespace tep
