// Address, escaping and number-reading routines.
#include "foundation/encoders.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <new>

#include "platform/hostinfo.h"
#include "platform/text.h"

namespace {

// The digits of base 16, indexed by a value 0..15.
constexpr char kHex[] = "0123456789ABCDEF";

// The byte 0xE9 becomes "%E9".
inline void AppendPercent(std::string& out, unsigned char c) {
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

}  // namespace

std::string IpToStr(uint32_t address) {
  unsigned char b[4];
  std::memcpy(b, &address, 4);
  std::string out;
  out.reserve(15);
  for (int i = 0; i < 4; ++i) {
    if (i) out += '.';
    out += std::to_string(b[i]);
  }
  return out;
}

bool ParseIp(std::string_view text, uint32_t& address) {
  unsigned char b[4] = {0, 0, 0, 0};
  int parts = 0;
  // Every part is the text before a "."; the text is read as if a "." followed it.
  size_t start = 0;
  // Allowing start to equal the size reads an empty last part: "1.2.3." gives four parts, the last
  // 0, while "1.2" stops after two and returns false with bytes 1 2 0 0.
  while (parts < 4 && start <= text.size()) {
    size_t dot = text.find('.', start);
    if (dot == std::string_view::npos) dot = text.size();
    int32_t v = StrToIntLoose(text.substr(start, dot - start));
    // "300" is held to 255 and "-5" to 0.
    b[parts++] = static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
    start = dot + 1;
  }
  std::memcpy(&address, b, 4);
  return parts == 4;
}

uint32_t StrToIp(std::string_view text) {
  uint32_t a = 0;
  // The result of ParseIp is not checked, so a partial text still gives its parts: "10.1" yields
  // the bytes 10 1 0 0.
  ParseIp(text, a);
  return a;
}

void GetLocalHostInfo(std::string& hostName, std::string& addressText) {
  try {
    // Only an allocation failure is caught; both outputs are then emptied together.
    platform::LocalHostInfo(hostName, addressText);
  } catch (const std::bad_alloc&) {
    hostName.clear();
    addressText.clear();
  }
}

uint32_t GetLocalIp() {
  std::string name, address;
  GetLocalHostInfo(name, address);
  // Empty address text after a failure reads as 0.
  return StrToIp(address);
}

std::string BufferToStr(const void* bytes, int32_t length) {
  if (!bytes || length <= 0) return {};
  return std::string(static_cast<const char*>(bytes), static_cast<size_t>(length));
}

int32_t CopyStrToBuffer(std::string_view text, void* buffer, int32_t size) {
  if (!buffer || size <= 0) return 0;
  // The buffer is zero-filled first, so a short text ends in zeros: "abc" into 5 bytes gives "abc"
  // and two zero bytes and returns 3; a text that fills the buffer leaves no zero byte after it.
  std::memset(buffer, 0, static_cast<size_t>(size));
  size_t n = std::min(text.size(), static_cast<size_t>(size));
  std::memcpy(buffer, text.data(), n);
  return static_cast<int32_t>(n);
}

void StrToBuffer(std::string_view text, void* buffer, int32_t size) { CopyStrToBuffer(text, buffer, size); }

char HexDigit(uint32_t value) { return kHex[value > 15 ? 15 : value]; }

std::string HexByte(uint8_t value) { return {kHex[value >> 4], kHex[value & 15]}; }

void UrlEscapeUnsafe(std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  // Converting to UTF-8 first makes every non-ASCII character bytes of 128 or more, which the test
  // below escapes.
  for (unsigned char c : platform::Cp1252ToUtf8(text)) {
    // A blank becomes %20 and "#" %23.
    if (c <= 32 || c >= 127 || c == '#' || c == '+') AppendPercent(out, c);
    else out += static_cast<char>(c);
  }
  text.swap(out);
}

void UrlEncodeInPlace(std::string& text, bool keepSlash) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (unsigned char c : platform::Cp1252ToUtf8(text)) {
    // "a b/c" becomes "a+b%2Fc", or "a+b/c" with keepSlash set.
    if (c == ' ') out += '+';
    else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '*' ||
             c == '-' || c == '.' || c == '@' || c == '_' || (keepSlash && c == '/'))
      out += static_cast<char>(c);
    else AppendPercent(out, c);
  }
  text.swap(out);
}

std::string UrlEncode(std::string_view text) {
  std::string s(text);
  UrlEncodeInPlace(s, false);
  return s;
}

void HtmlEscapeInPlace(std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    switch (c) {
      case '\t': out += "&#9;"; break;
      case '\'': out += "&#39;"; break;
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case ' ':
        // Judged on the input: "x   y" keeps one plain blank and then two no-break spaces.
        if (i == 0 || text[i - 1] == ' ') out += "&nbsp;";
        else out += ' ';
        break;
      default: out += c;
    }
  }
  text.swap(out);
}

std::string HtmlEscape(std::string_view text) {
  std::string s(text);
  HtmlEscapeInPlace(s);
  return s;
}

int32_t StrToIntLoose(std::string_view text) {
  // The magnitude may reach 2^31 so that the smallest int32 reads; a positive number that
  // ends up there overflowed on its last digit and falls back to the value before it.
  constexpr int64_t kLimit = int64_t{1} << 31;
  // before keeps the value from before the last digit read, for the case checked at the return.
  int64_t value = 0, before = 0;
  bool negative = false;
  for (char c : text) {
    if (c == '-') {
      negative = true;
    } else if (c >= '0' && c <= '9') {
      int64_t next = value * 10 + (c - '0');
      // The digits read so far are kept: "3000000000" stops before its last 0 and gives 300000000.
      if (next > kLimit) break;
      before = value;
      value = next;
    } else {
      break;
    }
  }
  // -value reaches INT_MIN exactly for "-2147483648", where value is 2^31.
  if (negative) return static_cast<int32_t>(-value);
  // "2147483648" lands on the limit and gives 214748364, the value before its last digit.
  return static_cast<int32_t>(value == kLimit ? before : value);
}

Fixed4 StrToFixed(std::string_view text) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  int64_t raw = 0;
  bool negative = false;
  for (char c : text) {
    if (c == '-') {
      negative = true;
    } else if (c >= '0' && c <= '9') {
      // Each digit is scaled by kScale so raw stays in Fixed4 units; the test keeps raw * 10 +
      // digit within int64.
      const int64_t digit = (c - '0') * Fixed4::kScale;
      if (raw > (kMax - digit) / 10) break;
      raw = raw * 10 + digit;
    } else {
      break;
    }
  }
  return Fixed4::FromRaw(negative ? -raw : raw);
}

long double DecimalToFixed(std::string_view text) {
  size_t dot = text.find('.');
  std::string_view whole = text.substr(0, dot);
  // "-0.5" reads the whole part "-0" as 0; the sign check below still makes the result -0.5.
  long double value = StrToFixed(whole).Value();
  if (dot != std::string_view::npos) {
    // Digits beyond what Fixed4 can accumulate would only shrink the fraction by the scale of
    // the unread ones; they lie far below the precision anyone stores anyway.
    std::string_view frac = text.substr(dot + 1, 14);
    if (!frac.empty()) {
      long double part = StrToFixed(frac).Value();
      // The fraction is scaled by its digit count: "25" becomes 25 / 100 = 0.25, and "05" 0.05.
      for (size_t i = 0; i < frac.size(); ++i) part /= 10;
      // The whole part's sign holds for the fraction as well: "-2.25" is not -2 + 0.25.
      const bool negative = whole.find('-') != std::string_view::npos;
      // The fraction's magnitude is used, so a "-" inside the fraction text does not flip it
      // again.
      value = negative ? value - (part < 0 ? -part : part) : value + part;
    }
  }
  return value;
}

// Trunc times kScale gives the raw value of the whole number alone: 7.5 gives 7.
Fixed4 FixedTrunc(Fixed4 value) { return Fixed4::FromRaw(value.Trunc() * Fixed4::kScale); }

long double StrToFloatSafe(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  // Blanks and tabs are trimmed at both ends before the sign is read.
  std::string_view t = text.substr(b, e - b);
  bool negative = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  // Only plain decimal forms: no "inf", "nan" or a second sign.
  if (t.empty() || !((t[0] >= '0' && t[0] <= '9') || t[0] == '.')) return 0;
  long double v = 0;
  // The general format takes both "12.5" and "1e3"; the whole trimmed text must be used, so "1.5x"
  // gives 0.
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  if (ec != std::errc() || ptr != t.data() + t.size()) return 0;
  // The sign taken off above is applied afterwards.
  return negative ? -v : v;
}

std::string UnpackLineBreaks(std::string_view text) {
  if (text.size() < 2) return {};
  std::string rest(text.substr(1));
  // "\0a|b" returns "a|b" unchanged.
  if (text[0] == '\0') return rest;
  for (char& c : rest)
    if (c == text[0]) c = '\n';
  return rest;
}
