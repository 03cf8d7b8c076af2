// The settings store's table: definitions, constraints, the conversions between value types,
// the change counter and the broadcasts to the listeners.
#include "foundation/storage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "foundation/encoders.h"
#include "foundation/hooks.h"
#include "foundation/programstate.h"
#include "platform/byteorder.h"
#include "platform/nothrow.h"


namespace {

// The cast keeps the bit pattern, so a stored negative bound such as 0xFFFFFFFA reads back as -6.
int32_t ReadLe32(const char* p) { return static_cast<int32_t>(platform::LoadLe32(p)); }
int64_t ReadLe64(const char* p) { return static_cast<int64_t>(platform::LoadLe64(p)); }
using platform::AppendLe;

// The 80-bit extended value in its ten stored bytes (x86-64 long double).
long double ReadExtended(const char* p) {
  // Zeroed first because only ten bytes are copied; any bytes of a wider long double stay zero.
  long double v = 0;
  static_assert(sizeof(long double) >= 10);
  std::memcpy(&v, p, 10);
  return v;
}

// Each rule applies only when the constraint has its letter and its whole length; anything
// else passes the value unchanged.
int32_t ClampInt(std::string_view c, int32_t v) {
  // An "i" rule is 1 + 4 + 4 = 9 bytes. For example, with the rule built for 6..72, a value of 100
  // returns 72 and 3 returns 6. A shorter string leaves the value as it is.
  if (c.size() < 9 || c[0] != 'i') return v;
  const int32_t lo = ReadLe32(c.data() + 1), hi = ReadLe32(c.data() + 5);
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return v;
}

int64_t ClampFixed(std::string_view c, int64_t raw) {
  // An "c" rule is 1 + 8 + 8 = 17 bytes, and the bounds are compared as raw Fixed4 integers.
  if (c.size() < 17 || c[0] != 'c') return raw;
  const int64_t lo = ReadLe64(c.data() + 1), hi = ReadLe64(c.data() + 9);
  if (raw < lo) raw = lo;
  if (raw > hi) raw = hi;
  return raw;
}

long double ClampExtended(std::string_view c, long double v) {
  // An "e" rule is 1 + 10 + 10 = 21 bytes.
  if (c.size() < 21 || c[0] != 'e') return v;
  const long double lo = RoundHalfEven(ReadExtended(c.data() + 1) * 10000.0L);
  const long double hi = RoundHalfEven(ReadExtended(c.data() + 11) * 10000.0L);
  // The bounds and the value are all scaled by 10000 and rounded half-even, so the result sits on
  // a grid of four decimals. For example, 1.23456 becomes 12345.6, rounds to 12346, and is
  // returned as 1.2346.
  long double x = RoundHalfEven(v * 10000.0L);
  if (x < lo) x = lo;
  if (x > hi) x = hi;
  return x / 10000.0L;
}

bool ForceBool(std::string_view c, bool v) {
  if (c.size() < 2 || c[0] != 'b') return v;
  // The stored value is ignored: "b0" always reads false, and "b" followed by any other byte
  // always reads true.
  return c[1] != '0';
}

std::string ClampText(std::string_view c, std::string text) {
  if (c.size() >= 2 && c[0] == 's') {
    if (c[1] == 'f' && text.empty()) return kDefaultFontName;
    if (c[1] == 'l' && c.size() >= 6) {
      // A negative maximum counts as 0. The cut is made in bytes of the std::string. For example,
      // with a maximum of 5, "abcdefg" becomes "abcde".
      const int32_t max = std::max(0, ReadLe32(c.data() + 2));
      if (text.size() > static_cast<size_t>(max)) text.resize(static_cast<size_t>(max));
    }
  }
  return text;
}

int32_t RoundToInt32(long double v) {
  // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The result then saturates to
  // the int32 range, so 3e9 gives 2147483647.
  const int64_t r = RoundHalfEven(v);
  if (r < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

int64_t ToFixedRaw(long double value) { return Fixed4::FromValue(value).Raw(); }

}  // namespace

std::string StorageFloatText(long double value) {
  // NaN and infinities have no stored text form, so they are written as "0".
  if (std::isnan(value) || std::isinf(value)) return "0";
  char buf[64];
  // General format with 15 significant digits and no locale, so 0.1L gives "0.1".
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  if (r.ec != std::errc()) return "0";
  std::string s(buf, r.ptr);
  // Negative zero is folded into "0" so both zeros produce the same text.
  if (s == "-0") s = "0";
  return s;
}

// ---- Structure ---------------------------------------------------------------------------------

uint8_t tvirtualstorage::GetType(int32_t n) const {
  // An out-of-range index reports SettingText, as the header promises.
  return IsValidIndex(n) ? types_[n] : uint8_t{SettingText};
}

void tvirtualstorage::SetCount(int32_t n) {
  // A negative count empties the table. All five parallel vectors are resized together, while
  // appearance_ grows only on demand in SetAppearance. New slots get type SettingNone and are
  // marked unset.
  const size_t count = static_cast<size_t>(std::max(n, 0));
  values_.resize(count);
  defaults_.resize(count);
  constraints_.resize(count);
  types_.resize(count, SettingNone);
  valueSet_.resize(count, false);
  SettingCount = static_cast<int32_t>(count);
}

bool tvirtualstorage::Define(int32_t n, uint8_t type) {
  if (n < 0) return false;
  try {
    if (n >= SettingCount) SetCount(n + 1);
    // A value that was already set is carried over through its text under the old type. For
    // example, an integer 42 redefined as text reads "42". An unset value is not carried over.
    const bool wasSet = valueSet_[n];
    std::string keep;
    if (wasSet) keep = GetText(n);
    types_[n] = type;
    // The whole type byte is compared here, so only types 1 to 5 without the top bit get a fresh
    // Value.
    if (type >= SettingText && type <= SettingBoolean) values_[n] = Value();
    // SetText stores the kept text under the new type, marks the setting set and counts a change.
    // An empty kept text falls back to the default.
    if (wasSet) SetText(n, keep);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void tvirtualstorage::DefineWithDefault(int32_t n, uint8_t type, const std::string& constraint,
                                        const std::string& defaultText) {
  if (!Define(n, type)) return;
  // The constraint is set before the value is written, so the default itself passes through the
  // rule.
  SetConstraint(n, constraint);
  if (IsValidIndex(n)) defaults_[n] = defaultText;
  // Because this goes through SetText, the setting counts as set afterwards. A later
  // SetDefaultText therefore no longer changes its value.
  SetText(n, defaultText);
}

void tvirtualstorage::DefineAppearance(int32_t n, uint8_t type, bool appearance,
                                       const std::string& constraint,
                                       const std::string& defaultText) {
  DefineWithDefault(n, type, constraint, defaultText);
  SetAppearance(n, appearance);
}

std::string tvirtualstorage::GetDefaultText(int32_t n) const {
  return IsValidIndex(n) ? defaults_[n] : std::string();
}

void tvirtualstorage::SetDefaultText(int32_t n, const std::string& text) {
  if (!IsValidIndex(n)) return;
  defaults_[n] = text;
  // Only a setting that has never been set follows the new default.
  if (!valueSet_[n]) SetText(n, text);
}

void tvirtualstorage::SetConstraint(int32_t n, const std::string& constraint) {
  if (IsValidIndex(n)) constraints_[n] = constraint;
}

std::string tvirtualstorage::GetConstraint(int32_t n) const {
  return IsValidIndex(n) ? constraints_[n] : std::string();
}

bool tvirtualstorage::IsAppearance(int32_t n) const {
  // appearance_ may be shorter than the table, and missing entries read as false.
  return IsValidIndex(n) && static_cast<size_t>(n) < appearance_.size() && appearance_[n];
}

void tvirtualstorage::SetAppearance(int32_t n, bool appearance) {
  if (!IsValidIndex(n)) return;
  if (static_cast<size_t>(n) >= appearance_.size()) {
    // Clearing the flag past the end needs no growth, because missing entries already read false.
    if (!appearance) return;
    appearance_.resize(static_cast<size_t>(n) + 1, false);
  }
  appearance_[n] = appearance;
}

std::string tvirtualstorage::MakeIntRangeConstraint(int32_t minimum, int32_t maximum) {
  std::string c = "i";
  // Casting to uint32 keeps the two's complement bits, so ClampInt reads a negative bound back
  // unchanged.
  AppendLe(c, static_cast<uint32_t>(minimum), 4);
  AppendLe(c, static_cast<uint32_t>(maximum), 4);
  return c;
}

std::string tvirtualstorage::MakeFixedRangeConstraint(Fixed4 minimum, Fixed4 maximum) {
  std::string c = "c";
  AppendLe(c, static_cast<uint64_t>(minimum.Raw()), 8);
  AppendLe(c, static_cast<uint64_t>(maximum.Raw()), 8);
  return c;
}

void tvirtualstorage::ParseIntRangeConstraint(std::string_view constraint, int32_t& minimum,
                                              int32_t& maximum) {
  minimum = 0;
  maximum = 0;
  // The size threshold matches ClampInt's, so a rule that parses is also one that clamps.
  if (constraint.size() > 8 && constraint[0] == 'i') {
    minimum = ReadLe32(constraint.data() + 1);
    maximum = ReadLe32(constraint.data() + 5);
  }
}

// ---- Values ------------------------------------------------------------------------------------

std::string tvirtualstorage::GetText(int32_t n) const {
  if (!IsValidIndex(n)) return {};
  try {
    const Value& v = values_[n];
    const std::string& c = constraints_[n];
    // Only the low seven bits choose the conversion, so the flag bit does not affect reads.
    switch (types_[n] & 0x7F) {
      case SettingText:
      case SettingScrambled:
        // The constraint is applied on every read as well as on writes, so a rule changed after
        // storing still shapes the result.
        return ClampText(c, v.text);
      case SettingExtended:
        return StorageFloatText(ClampExtended(c, v.extended));
      case SettingFixed:
        // The raw value divided by 10000, so raw 12345 reads "1.2345".
        return StorageFloatText(static_cast<long double>(ClampFixed(c, v.fixed)) / 10000.0L);
      case SettingInteger:
        return std::to_string(ClampInt(c, v.integer));
      case SettingBoolean:
        return ForceBool(c, v.boolean) ? "1" : "0";
      default:
        return {};
    }
  } catch (const std::bad_alloc&) {
    return {};
  }
}

void tvirtualstorage::Stored(int32_t n) {
  // No index check is made here; callers have already validated n.
  valueSet_[n] = true;
  CountChange();
}

void tvirtualstorage::SetText(int32_t n, const std::string& text) {
  if (!IsValidIndex(n)) return;
  try {
    // An empty text means the default text, which StoreText then converts under the setting's
    // type.
    const std::string& given = text.empty() ? defaults_[n] : text;
    StoreText(n, given);
  } catch (const std::bad_alloc&) {
  }
}

void tvirtualstorage::StoreText(int32_t n, const std::string& text) {
  Value& v = values_[n];
  const std::string& c = constraints_[n];
  // A type with no conversion returns without marking the setting set or counting a change.
  switch (types_[n] & 0x7F) {
    case SettingText:
    case SettingScrambled:
      v.text = ClampText(c, text);
      break;
    case SettingExtended:
      v.extended = ClampExtended(c, StrToFloatSafe(text));
      break;
    case SettingFixed:
      // Decimals survive: a fixed setting's own text form has them.
      v.fixed = ClampFixed(c, ToFixedRaw(DecimalToFixed(text)));
      break;
    case SettingInteger:
      v.integer = ClampInt(c, StrToIntLoose(text));
      break;
    case SettingBoolean:
      // Any text that parses to a non-zero number is true, unless a "b" rule forces the value.
      v.boolean = ForceBool(c, StrToIntLoose(text) != 0);
      break;
    default:
      return;
  }
  Stored(n);
}

int32_t tvirtualstorage::GetInteger(int32_t n) const {
  if (!IsValidIndex(n)) return 0;
  try {
    const Value& v = values_[n];
    const std::string& c = constraints_[n];
    switch (types_[n] & 0x7F) {
      case SettingText:
      case SettingScrambled:
        return StrToIntLoose(ClampText(c, v.text));
      case SettingExtended:
        return RoundToInt32(ClampExtended(c, v.extended));
      case SettingFixed:
        // A raw value of 25000 is 2.5, which rounds half-even to 2.
        return RoundToInt32(static_cast<long double>(ClampFixed(c, v.fixed)) / 10000.0L);
      case SettingInteger:
        return ClampInt(c, v.integer);
      case SettingBoolean:
        return ForceBool(c, v.boolean) ? 1 : 0;
      default:
        return 0;
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

void tvirtualstorage::SetInteger(int32_t n, int32_t value) {
  if (!IsValidIndex(n)) return;
  try {
    Value& v = values_[n];
    const std::string& c = constraints_[n];
    switch (types_[n] & 0x7F) {
      case SettingText:
      case SettingScrambled:
        v.text = ClampText(c, std::to_string(value));
        break;
      case SettingExtended:
        v.extended = ClampExtended(c, static_cast<long double>(value));
        break;
      case SettingFixed:
        // The multiplication is done in int64, so large int32 inputs do not overflow before the
        // clamp.
        v.fixed = ClampFixed(c, int64_t{value} * Fixed4::kScale);
        break;
      case SettingInteger:
        v.integer = ClampInt(c, value);
        break;
      case SettingBoolean:
        v.boolean = ForceBool(c, value != 0);
        break;
      default:
        return;
    }
    // This is reached only for known types, because the default case has already returned.
    Stored(n);
  } catch (const std::bad_alloc&) {
  }
}

bool tvirtualstorage::GetBoolean(int32_t n) const {
  if (!IsValidIndex(n)) return false;
  try {
    const Value& v = values_[n];
    const std::string& c = constraints_[n];
    switch (types_[n] & 0x7F) {
      case SettingText:
      case SettingScrambled:
        return StrToIntLoose(ClampText(c, v.text)) != 0;
      case SettingExtended:
        // The extended value is judged through its Fixed4 form against the setting's "c" rule. An
        // "e" rule is not applied here, and a value whose Fixed4 raw is zero reads false.
        return ClampFixed(c, ToFixedRaw(v.extended)) != 0;
      case SettingFixed:
        return ClampFixed(c, v.fixed) != 0;
      case SettingInteger:
        return ClampInt(c, v.integer) != 0;
      case SettingBoolean:
        return ForceBool(c, v.boolean);
      default:
        return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
}

Fixed4 tvirtualstorage::GetFixed(int32_t n) const {
  if (!IsValidIndex(n)) return Fixed4();
  try {
    const Value& v = values_[n];
    const std::string& c = constraints_[n];
    switch (types_[n] & 0x7F) {
      case SettingText:
      case SettingScrambled:
        return Fixed4::FromValue(DecimalToFixed(ClampText(c, v.text)));
      case SettingExtended:
        return Fixed4::FromValue(ClampExtended(c, v.extended));
      case SettingFixed:
        return Fixed4::FromRaw(ClampFixed(c, v.fixed));
      case SettingInteger:
        // Integer and boolean values become whole Fixed4 counts, so true gives 1.
        return Fixed4::Count(ClampInt(c, v.integer));
      case SettingBoolean:
        return Fixed4::Count(ForceBool(c, v.boolean) ? 1 : 0);
      default:
        return Fixed4();
    }
  } catch (const std::bad_alloc&) {
    return Fixed4();
  }
}

void tvirtualstorage::CountChange() {
  // The counter wraps to 1 instead of overflowing, so it stays positive.
  ChangeCounter = ChangeCounter == std::numeric_limits<int32_t>::max() ? 1 : ChangeCounter + 1;
}

// ---- Broadcasts --------------------------------------------------------------------------------

void tvirtualstorage::Broadcast(uint8_t code) {
  // The code is set before notifying so that listeners can read it. It is not cleared here, so
  // each caller clears it afterwards.
  EventCode = code;
  listeners_.Notify();
}

void tvirtualstorage::NotifyChanged() {
  // Both this method and ApplyChanges do nothing until the program is running and EndStartup has
  // released the start-up hold.
  if (AppState != AppRunning || StartingUp) return;
  // The save pass collects the controls' values first, then ApplyChanges pushes the stored,
  // constrained values back to them.
  Broadcast(StorageEventSave);
  EventCode = StorageEventNone;
  ApplyChanges();
  CountChange();
  // Controls do not paint while a code is set: never leave one behind.
  EventCode = StorageEventNone;
}

void tvirtualstorage::ApplyChanges() {
  if (AppState != AppRunning || StartingUp) return;
  // The scheme is applied by the layers above through their hooks; a failure there ends the
  // pass, and the event code is cleared all the same.
  platform::NoThrow([&] {
    Broadcast(StorageEventLoad);
    // The order is: controls reload, the scheme is applied, appearance listeners run, the main
    // tabs are marked, and the code is cleared before the host windows refresh so they can paint.
    FoundationHooksSlots().ApplyScheme();
    Broadcast(StorageEventAppearance);
    FoundationHooksSlots().MarkMainTabs();
    EventCode = StorageEventNone;
    FoundationHooksSlots().RefreshHostWindows();
  });
  EventCode = StorageEventNone;
}

void tvirtualstorage::DisableSaving() {
  // This is cleared first so that nothing triggered below can save.
  SavingAllowed = false;
  // The controls' values are still collected whenever the program is running, even during
  // start-up.
  if (AppState == AppRunning) Broadcast(StorageEventSave);
  EventCode = StorageEventNone;
  // Automatic start is switched off for this run. SetBoolean also counts this as a change.
  SetBoolean(kSettingAutoStart, false);
  if (AppState == AppRunning) ApplyChanges();
  CountChange();
  EventCode = StorageEventNone;
}
