// TEP reading and the two writers.
#include "imaging/tep.h"

#include <algorithm>
#include <new>

namespace tep {
namespace {

using platform::Bitmap24;
using platform::Colour;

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
  int bits = 6;
  int width = 0;
  int height = 0;
  Colour palette[64] = {};
};

// Parses up to and including the "~". The error tells which way it failed.
bool ReadHeader(SymbolWalker& walker, Header& header, std::string& error) {
  enum State { WaitT, Bits, Width, Height, Palette, Done } state = WaitT;
  int digit = 0;      // symbols taken of the current number
  int64_t number = 0;
  int entry = 0;
  bool bitsSet = false;
  SymbolWalker::Kind kind;
  int value = 0;
  error = "Unknown format";
  while (walker.Next(kind, value)) {
    if (kind == SymbolWalker::Hash) return false;
    if (kind == SymbolWalker::Tilde) {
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
        for (int i = 0; i < 64; ++i) header.palette[i] = DefaultPaletteEntry(i);
        state = Width;
        break;
      case Width:
      case Height:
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
  bool Full() const { return y_ >= picture_.Height(); }
  void Put(Colour c) {
    uint8_t* p = row_ + size_t(x_) * 3;
    p[0] = platform::BlueOf(c);
    p[1] = platform::GreenOf(c);
    p[2] = platform::RedOf(c);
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

void ReadPixels(SymbolWalker& walker, const Header& header, Bitmap24& picture) {
  const int b = header.bits;
  const int n = PixelsPerSymbol(b);
  const int mask = (1 << b) - 1;
  PixelSink sink(picture);
  SymbolWalker::Kind kind;
  int value = 0;
  while (!sink.Full() && walker.Next(kind, value)) {
    if (kind == SymbolWalker::Hash) return;
    if (kind != SymbolWalker::Symbol) continue;
    if (n == 1) {
      sink.Put(header.palette[std::min(value, mask)]);
      continue;
    }
    for (int k = 0; k < n && !sink.Full(); ++k) sink.Put(header.palette[(value >> (k * b)) & mask]);
  }
  // Past the last pixel the closing "#" still belongs to the picture.
  while (walker.Next(kind, value) && kind != SymbolWalker::Hash) {
  }
}

void AppendNumber(std::string& out, int64_t value, int symbols) {
  for (int i = 0; i < symbols; ++i) out.push_back(SymbolOf(static_cast<int>((value >> (6 * i)) & 63)));
}

Colour PixelAt(const uint8_t* p) { return platform::MakeColour(p[2], p[1], p[0]); }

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
  for (int i = 0; i < count; ++i) AppendNumber(out, palette[i] & 0xFFFFFF, 4);
  out.push_back('~');
}

}  // namespace

int SymbolValue(char c) {
  static constexpr auto table = [] {
    std::array<int8_t, 256> t{};
    for (auto& v : t) v = -1;
    for (int v = 0; v < 64; ++v) t[static_cast<unsigned char>(kSymbols[v])] = static_cast<int8_t>(v);
    return t;
  }();
  return table[static_cast<unsigned char>(c)];
}

char SymbolOf(int value) { return value >= 0 && value < 64 ? kSymbols[value] : '0'; }

int PixelsPerSymbol(int bits) {
  static constexpr int kCounts[] = {1, 6, 3, 2, 1, 1, 1};
  return bits >= 1 && bits <= 6 ? kCounts[bits] : 1;
}

Colour DefaultPaletteEntry(int index) {
  static constexpr Colour kDefault[8] = {
      platform::MakeColour(0, 0, 0),       platform::MakeColour(255, 0, 0),
      platform::MakeColour(255, 255, 0),   platform::MakeColour(0, 255, 0),
      platform::MakeColour(0, 0, 255),     platform::MakeColour(192, 192, 192),
      platform::MakeColour(128, 128, 128), platform::MakeColour(255, 255, 255)};
  return index >= 0 && index < 8 ? kDefault[index] : platform::kBlack;
}

bool Decode(std::string_view text, Bitmap24& picture, std::string& error, size_t* end) {
  SymbolWalker walker(text);
  Header header;
  const bool ok = ReadHeader(walker, header, error);
  if (end) *end = walker.Position();
  if (!ok) return false;
  if (!Bitmap24::SizeAllowed(header.width, header.height)) {
    error = "Out of memory";
    return false;
  }
  Bitmap24 decoded(header.width, header.height, platform::kWhite);
  if (decoded.Empty()) {
    error = "Out of memory";
    return false;
  }
  ReadPixels(walker, header, decoded);
  if (end) *end = walker.Position();
  picture = std::move(decoded);
  error.clear();
  return true;
}

bool Encode(const Bitmap24& picture, int bits, int style, std::string& text, std::string& error) {
  text.clear();
  error = "Unexpected error";
  bits = std::clamp(bits, 1, 6);
  style = std::clamp(style, 0, 2);
  if (picture.Empty() || picture.Width() > kMaxSize || picture.Height() > kMaxSize) return false;

  // The first 2^bits colours in scan order.
  const int limit = 1 << bits;
  Colour palette[64];
  int count = 0;
  for (int y = 0; y < picture.Height() && count < limit; ++y) {
    const uint8_t* row = picture.ScanLine(y);
    for (int x = 0; x < picture.Width() && count < limit; ++x) {
      const Colour c = PixelAt(row + size_t(x) * 3);
      if (std::find(palette, palette + count, c) == palette + count) palette[count++] = c;
    }
  }
  AppendHeader(text, bits, picture.Width(), picture.Height(), palette, count);
  if (style == 1) text += "'+'";
  if (style == 2) text += "\r\n";

  const int every = style == 1 ? 250 : 68;
  int symbols = 0;
  int separators = 0;
  SymbolPacker packer(text, bits);
  for (int y = 0; y < picture.Height(); ++y) {
    const uint8_t* row = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x) {
      const Colour c = PixelAt(row + size_t(x) * 3);
      const int index = static_cast<int>(std::find(palette, palette + count, c) - palette);
      if (!packer.Add(index < count ? index : 0) || style == 0 || ++symbols % every != 0) continue;
      ++separators;
      if (style == 2) text += "\r\n";
      else text += separators % 4 == 3 ? "'+\r\n'" : "'+'";
    }
  }
  packer.Finish();
  text.push_back('#');
  error.clear();
  return true;
}

bool Posterise64(Bitmap24& picture, Posterised& result) {
  constexpr int kLimit = 64;
  result = Posterised{};
  if (picture.Empty()) return false;
  const auto coarse = [](Colour c, int step) {
    if (c == platform::kWhite || step < 2) return c;
    const auto q = [step](uint8_t v) { return static_cast<uint8_t>(step * (v / step)); };
    return platform::MakeColour(q(platform::RedOf(c)), q(platform::GreenOf(c)), q(platform::BlueOf(c)));
  };
  for (int step = 1; step <= 200; ++step) {
    result.palette.fill(0);
    result.palette[0] = platform::kWhite;
    result.used = 1;
    bool overflow = false;
    for (int y = 0; y < picture.Height() && !overflow; ++y) {
      const uint8_t* row = picture.ScanLine(y);
      for (int x = 0; x < picture.Width(); ++x) {
        const Colour c = coarse(PixelAt(row + size_t(x) * 3), step);
        const auto end = result.palette.begin() + result.used;
        if (std::find(result.palette.begin(), end, c) != end) continue;
        if (result.used == kLimit) {
          overflow = true;
          break;
        }
        result.palette[result.used++] = c;
      }
    }
    if (overflow) continue;
    if (step >= 2) {
      for (int y = 0; y < picture.Height(); ++y) {
        uint8_t* row = picture.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x) {
          uint8_t* p = row + size_t(x) * 3;
          const Colour c = coarse(PixelAt(p), step);
          p[0] = platform::BlueOf(c);
          p[1] = platform::GreenOf(c);
          p[2] = platform::RedOf(c);
        }
      }
    }
    return true;
  }
  // Even the coarsest step left too many colours: the palette as collected, the picture as it
  // was; colours outside the palette are written as index 0.
  return true;
}

bool WriteTep(Bitmap24& picture, std::string& data, std::string& error) {
  data.clear();
  error = "Unexpected error";
  if (picture.Empty() || picture.Width() > kMaxSize || picture.Height() > kMaxSize) return false;
  error = "Out of memory";
  Posterised reduced;
  if (!Posterise64(picture, reduced)) return false;
  const int count = std::clamp(reduced.used, 2, 64);
  const int bits = count <= 2 ? 1 : count <= 4 ? 2 : count <= 8 ? 3 : count <= 16 ? 4 : count <= 32 ? 5 : 6;

  AppendHeader(data, bits, picture.Width(), picture.Height(), reduced.palette.data(), count);
  SymbolPacker packer(data, bits);
  const auto begin = reduced.palette.begin();
  const auto end = begin + reduced.used;
  for (int y = 0; y < picture.Height(); ++y) {
    const uint8_t* row = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x) {
      const auto it = std::find(begin, end, PixelAt(row + size_t(x) * 3));
      packer.Add(it == end ? 0 : static_cast<int>(it - begin));
    }
  }
  packer.Finish();
  data.push_back('#');
  error.clear();
  return true;
}

}  // namespace tep
