// The general helpers service: numbers, number text and colours. All number text is
// locale-free, with "." as the decimal point.
#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/encoders.h"
#include "foundation/general.h"
#include "platform/geometry.h"

namespace {

// Channel readers in red, green, blue order. ShiftColour tests each of them, and ColourToHexCore
// writes the hex pairs in this order.
constexpr uint8_t (*kChannels[3])(platform::Colour) = {platform::RedOf, platform::GreenOf,
                                                       platform::BlueOf};

// A separator goes before every digit whose count of remaining digits is a multiple of three. For
// example, "1234567" (n = 7) gets one before i = 1 and i = 4, giving "1,234,567". The sign is
// written before all digits.
std::string Group(std::string digits, char separator, bool negative) {
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (negative) out += '-';
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

// The magnitude is negated in unsigned arithmetic, so INT64_MIN gives 9223372036854775808 without
// signed overflow.
std::string MagnitudeDigits(int64_t n) {
  uint64_t m = n < 0 ? static_cast<uint64_t>(0) - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  return std::to_string(m);
}

}  // namespace


bool tgeneral::SetByteIfChanged(uint8_t value, uint8_t& variable) {
  if (variable == value) return false;
  variable = value;
  return true;
}

bool tgeneral::SetIntIfChanged(int32_t value, int32_t& variable) {
  if (variable == value) return false;
  variable = value;
  return true;
}

bool tgeneral::SetStrIfChanged(std::string_view value, std::string& variable) {
  if (variable == value) return false;
  variable.assign(value);
  return true;
}

// The bound is tested before the step, so the step never overflows and the variable stays
// unchanged on failure.
bool tgeneral::IncNonZero(int32_t& variable) {
  if (variable == INT32_MAX) return false;
  return ++variable != 0;
}

bool tgeneral::DecNonZero(int32_t& variable) {
  if (variable == INT32_MIN) return false;
  return --variable != 0;
}

void tgeneral::IncInt(int32_t& variable) { AddInt(variable, 1); }

// The add is done in uint32 and converted back, so it wraps: INT32_MAX plus 1 gives INT32_MIN.
void tgeneral::AddInt(int32_t& variable, int32_t n) {
  variable = static_cast<int32_t>(static_cast<uint32_t>(variable) + static_cast<uint32_t>(n));
}

void tgeneral::AddSafe(int32_t& variable, int32_t n) { AddSafeOr(variable, n, 0); }

// On overflow the wrapped sum left in r is dropped and the fallback is stored instead.
void tgeneral::AddSafeOr(int32_t& variable, int32_t n, int32_t fallback) {
  int32_t r;
  variable = __builtin_add_overflow(variable, n, &r) ? fallback : r;
}

// INT32_MIN has no positive int32 counterpart, so it gives 0.
int32_t tgeneral::IntAbs(int32_t n) {
  if (n == INT32_MIN) return 0;
  return n < 0 ? -n : n;
}

// The bounds are widened to int64, so centre ± tolerance cannot overflow, for example with centre
// INT32_MAX.
bool tgeneral::WithinRange(int32_t value, int32_t centre, int32_t tolerance) {
  return int64_t{centre} - tolerance <= value && value <= int64_t{centre} + tolerance;
}

// A day is 1440 minutes, so 0.5 gives 720. The value is screened before RoundHalfEven, which would
// saturate rather than fail.
int32_t tgeneral::DateTimeToMinutes(long double dateTime) {
  long double v = dateTime * 1440;
  // A NaN fails both comparisons and so gives 0.
  if (!(v > INT32_MIN - 1.0L && v < INT32_MAX + 1.0L)) return 0;
  int64_t r = RoundHalfEven(v);
  if (r > INT32_MAX || r < INT32_MIN) return 0;
  return r <= 0 ? 1 : static_cast<int32_t>(r);
}

std::string tgeneral::IntToStrGrouped(int64_t n) { return Group(MagnitudeDigits(n), ',', n < 0); }

// The whole part truncates toward zero, and the sign comes from raw, so raw -5000 gives "-0.5".
// The fraction is padded to four digits and its trailing zeros dropped: raw 10500 gives "0500",
// then "05", so "1.05".
std::string tgeneral::Fixed4ToStrGroupedSep(Fixed4 value, char separator) {
  const int64_t raw = value.Raw();
  std::string out = Group(MagnitudeDigits(raw / Fixed4::kScale), separator, raw < 0);
  int64_t frac = raw % Fixed4::kScale;
  if (frac != 0) {
    std::string f = std::to_string(frac < 0 ? -frac : frac);
    f.insert(0, 4 - f.size(), '0');
    while (f.back() == '0') f.pop_back();
    out += '.';
    out += f;
  }
  return out;
}

std::string tgeneral::Fixed4ToStrGrouped(Fixed4 value) { return Fixed4ToStrGroupedSep(value, ','); }

// The fraction is cut or padded with '0' and never rounded: "3.14159" with 2 places gives "3.14".
// Grouping sends the whole part through StrToFixed and Fixed4ToStrGrouped.
std::string tgeneral::FormatDecimals(std::string_view numberText, int32_t places, bool grouped) {
  places = std::clamp(places, 0, 10);
  size_t dot = numberText.find('.');
  std::string whole(numberText.substr(0, dot));
  std::string frac(dot == std::string_view::npos ? std::string_view() : numberText.substr(dot + 1));
  if (grouped) whole = Fixed4ToStrGrouped(StrToFixed(whole));
  if (places == 0) return whole;
  frac.resize(static_cast<size_t>(places), '0');
  return whole + "." + frac;
}

// scale is 10^decimals, and r is the value in those units rounded half to even. For example,
// 33.333 with 2 decimals gives 3333, then "33" and "33", so "33.33". Clamping first keeps r
// non-negative.
std::string tgeneral::PercentTextCore(long double value, bool withSign, int32_t decimals) {
  decimals = std::clamp(decimals, 0, 10);
  if (std::isnan(value)) value = 0;
  value = std::clamp<long double>(value, 0, 100);
  int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  int64_t r = RoundHalfEven(value * scale);
  std::string out = std::to_string(r / scale);
  if (decimals > 0) {
    std::string f = std::to_string(r % scale);
    f.insert(0, static_cast<size_t>(decimals) - f.size(), '0');
    out += '.';
    out += f;
  }
  if (withSign) out += '%';
  return out;
}

std::string tgeneral::PercentText(long double value, bool withSign) { return PercentTextCore(value, withSign, 2); }

// ---- Colours --------------------------------------------------------------------------------------

uint8_t tgeneral::MaxChannel(uint32_t colour) {
  return platform::MaxChannelOf(ResolveColour(colour));
}

// t is half the amount's size, worked out in int64 so INT32_MIN is safe. The shift is kept only
// when the brightest channel and at least one channel each moved more than t. Otherwise the
// opposite shift is returned.
uint32_t tgeneral::ShiftColour(uint32_t colour, int32_t amount) {
  const uint32_t c = ResolveColour(colour);
  if (amount == 0) return c;
  const int32_t t = (amount < 0 ? -int64_t{amount} : amount) / 2;
  auto shift = [&](int64_t a) { return platform::MapChannels(c, [a](int64_t v) { return v + a; }); };
  const uint32_t shifted = shift(amount);
  const bool maxMoved = std::abs(int{MaxChannel(shifted)} - int{MaxChannel(c)}) > t;
  bool channelMoved = false;
  for (auto of : kChannels) channelMoved |= std::abs(int{of(shifted)} - int{of(c)}) > t;
  if (maxMoved && channelMoved) return shifted;
  return shift(-int64_t{amount});
}

// Only upper-case hex is recognised, which is why ParseHexColour upper-cases first. Any other
// character counts as 0.
int tgeneral::HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// Only the low four bits are used, so any int yields a digit.
char tgeneral::HexDigitChar(int v) { return "0123456789ABCDEF"[v & 15]; }

// The appended "FFFFFF" supplies the missing digits: "#12" becomes "12FFFFFF", giving red 0x12,
// green 0xFF and blue 0xFF.
uint32_t tgeneral::ParseHexColour(std::string_view text) {
  if (!text.empty() && text[0] == '#') text.remove_prefix(1);
  std::string s(text);
  s += "FFFFFF";
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  auto pair = [&](size_t i) { return static_cast<uint8_t>(HexDigitValue(s[i]) * 16 + HexDigitValue(s[i + 1])); };
  return platform::MakeColour(pair(0), pair(2), pair(4));
}

std::string tgeneral::ColourToHexCore(uint32_t colour, bool withHash, bool upper) {
  const uint32_t c = ResolveColour(colour);
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out = withHash ? "#" : "";
  for (auto of : kChannels) {
    out += digits[of(c) >> 4];
    out += digits[of(c) & 15];
  }
  return out;
}

std::string tgeneral::ColourToHtml(uint32_t colour, bool withHash) { return ColourToHexCore(colour, withHash, true); }

// The second weight is formed in int64, so an extreme percent cannot overflow 100 - percent.
uint32_t tgeneral::BlendColours(int32_t percent, uint32_t a, uint32_t b) {
  const uint32_t ca = ResolveColour(a), cb = ResolveColour(b);
  return platform::MixColours(percent, ca, 100 - int64_t{percent}, cb);
}
