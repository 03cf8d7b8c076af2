// Windows-1252 <-> UTF-8 tables and ASCII folding.
#include "platform/text.h"

#include <cstdint>
#include <cstring>

namespace platform {
namespace {

// Code points of 0x80..0x9F; the rest of the upper half is Latin-1 and maps to itself.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes one to three bytes; the values from Cp1252ToCodePoint are all below 0x10000, so no
// four-byte form is needed: 0x20AC gives 0xE2, 0x82, 0xAC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char FromCodePoint(char32_t cp) {
  // ASCII and 0xA0..0xFF are the same byte; anything else is searched in the 32 entries, and a
  // code point found nowhere becomes '?'.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// Decodes one well-formed sequence at text[i]; returns its length, or 0 when the bytes there
// do not start one.
size_t DecodeUtf8(std::string_view text, size_t i, char32_t& cp) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b0 = byte(i);
  size_t len;
  char32_t min;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text is rejected.
  if (i + len > text.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // min rejects overlong forms: C0 80 decodes to 0, below 0x80, and returns 0; surrogates and
  // values past 0x10FFFF are rejected too.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

char32_t Cp1252ToCodePoint(unsigned char byte) {
  // Only 0x80..0x9F go through the table, at index byte - 0x80.
  if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
  return byte;
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  // Reserves a quarter more, since every byte from 0x80 up takes at least two bytes.
  out.reserve(text.size() + text.size() / 4);
  for (char c : text) AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char32_t cp = 0;
    size_t len = DecodeUtf8(text, i, cp);
    // A bad byte consumes just itself: "\xC3(" becomes "?(", since '(' is no continuation byte and
    // is then read on its own.
    if (len == 0) {
      out += '?';
      ++i;
    } else {
      out += FromCodePoint(cp);
      i += len;
    }
  }
  return out;
}

char Cp1252Lower(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Adding 32 maps 0xC0..0xDE to 0xE0..0xFE; 0xD7 is left out, matching 0xF7 in Cp1252Upper.
  if ((u >= 0xC0 && u <= 0xDE && u != 0xD7) || (u >= 'A' && u <= 'Z')) return static_cast<char>(u + 32);
  switch (u) {
    // Three bytes pair with the bytes 16 above them, and 0x9F with 0xFF; every other byte is
    // returned unchanged.
    case 0x8A: case 0x8C: case 0x8E: return static_cast<char>(u + 16);
    case 0x9F: return static_cast<char>(0xFF);
    default: return c;
  }
}

char Cp1252Upper(char c) {
  const auto u = static_cast<unsigned char>(c);
  if ((u >= 0xE0 && u <= 0xFE && u != 0xF7) || (u >= 'a' && u <= 'z')) return static_cast<char>(u - 32);
  switch (u) {
    case 0x9A: case 0x9C: case 0x9E: return static_cast<char>(u - 16);
    case 0xFF: return static_cast<char>(0x9F);
    default: return c;
  }
}

std::string Cp1252LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Cp1252Lower(c);
  return out;
}

std::string Cp1252UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Cp1252Upper(c);
  return out;
}

std::string AsciiLowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

std::string AsciiUpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

int AsciiCompareText(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    // Folds to upper case, so '_' (0x5F) sorts after every letter: "A_" against "AB" compares 0x5F
    // with 0x42 and is positive.
    int ca = static_cast<unsigned char>(AsciiUpper(a[i]));
    int cb = static_cast<unsigned char>(AsciiUpper(b[i]));
    // Returns the difference of the folded bytes, not -1 or 1: "abc" against "ABD" gives -1, "abc"
    // against "ABZ" gives -23.
    if (ca != cb) return ca - cb;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool AsciiSameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Most texts compared equal are spelt alike: the fold is needed only where bytes differ.
  if (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0) return true;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

size_t AsciiFind(std::string_view hay, std::string_view needle, size_t from) {
  // An empty needle matches at from when from lies within the text, else npos.
  if (needle.empty()) return from <= hay.size() ? from : std::string_view::npos;
  if (needle.size() > hay.size()) return std::string_view::npos;
  const char first = AsciiUpper(needle[0]);
  // A from past the last possible start skips the loop and returns npos.
  for (size_t i = from; i + needle.size() <= hay.size(); ++i) {
    if (AsciiUpper(hay[i]) != first) continue;
    size_t k = 1;
    while (k < needle.size() && AsciiUpper(hay[i + k]) == AsciiUpper(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

}  // namespace platform
