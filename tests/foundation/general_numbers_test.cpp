/*
 * Tests tgeneral's helpers for numbers, colours, windows and timing. The number tests fix the
 * overflow behaviour of the counters and safe adders, the rounding of day fractions to minutes,
 * and grouped or fixed-decimal text. A colour has red in its low byte, as "#FF0000" parsing to
 * 0x000000FF shows, and colours with the top bit set go through the ResolveColour hook. The window
 * and timing tests replace the platform through FoundationHooks slots and a test clock.
 * FakeWindows stands in for forms with TRect bounds, so placement results can be read straight
 * from the rectangles.
 */
#include <gtest/gtest.h>

#include <climits>
#include <clocale>

#include "foundation/general.h"
#include "foundation/hooks.h"
#include "platform/clock.h"

namespace {

using G = tgeneral;

TEST(GeneralNumbers, ChangeSettersAndCounters) {
  int32_t v = 3;
  // The setters return true only when they store a different value, and the string comparison is
  // case-sensitive.
  EXPECT_FALSE(G::SetIntIfChanged(3, v));
  EXPECT_TRUE(G::SetIntIfChanged(4, v));
  EXPECT_EQ(v, 4);
  uint8_t b = 1;
  EXPECT_TRUE(G::SetByteIfChanged(2, b));
  std::string s = "a";
  EXPECT_FALSE(G::SetStrIfChanged("a", s));
  EXPECT_TRUE(G::SetStrIfChanged("A", s));

  v = -1;
  // These return whether the new value is non-zero. -1 steps to 0 and returns false, and INT32_MAX
  // is left as it is instead of wrapping.
  EXPECT_FALSE(G::IncNonZero(v));
  EXPECT_EQ(v, 0);
  v = INT32_MAX;
  EXPECT_FALSE(G::IncNonZero(v));
  EXPECT_EQ(v, INT32_MAX);
  v = 1;
  EXPECT_FALSE(G::DecNonZero(v));
  v = 5;
  EXPECT_TRUE(G::DecNonZero(v));

  v = INT32_MAX;
  // Unlike IncNonZero, IncInt wraps INT32_MAX round to INT32_MIN.
  G::IncInt(v);
  EXPECT_EQ(v, INT32_MIN);
  v = INT32_MAX;
  // On overflow AddSafe resets the value to 0, while AddSafeOr stores its third argument instead.
  G::AddSafe(v, 1);
  EXPECT_EQ(v, 0);
  v = INT32_MIN;
  G::AddSafeOr(v, -1, 77);
  EXPECT_EQ(v, 77);
  v = 10;
  G::AddSafe(v, -3);
  EXPECT_EQ(v, 7);
  Fixed4 f = Fixed4::Count(2);
  G::Add64(f, Fixed4::Count(3));
  EXPECT_EQ(f, Fixed4::Count(5));

  EXPECT_EQ(G::IntAbs(-5), 5);
  // The absolute value of INT32_MIN does not fit, so it gives 0.
  EXPECT_EQ(G::IntAbs(INT32_MIN), 0);
  // A value is within range when it is at most the distance from the target: 8 is 2 away from 10,
  // while 7 is 3 away. The check still works at the top of the int32 range.
  EXPECT_TRUE(G::WithinRange(8, 10, 2));
  EXPECT_FALSE(G::WithinRange(7, 10, 2));
  EXPECT_TRUE(G::WithinRange(INT32_MAX, INT32_MAX, 5));
}

TEST(GeneralNumbers, DateTimeToMinutes) {
  // The input is a count of days, and one day is 1440 minutes. Zero and negative inputs give the
  // floor of 1, fractions round half to even, and a result too large to hold gives 0.
  EXPECT_EQ(G::DateTimeToMinutes(0), 1);
  EXPECT_EQ(G::DateTimeToMinutes(-3), 1);
  EXPECT_EQ(G::DateTimeToMinutes(1), 1440);
  EXPECT_EQ(G::DateTimeToMinutes(2.5L / 1440), 2);  // half to even
  EXPECT_EQ(G::DateTimeToMinutes(3.5L / 1440), 4);
  EXPECT_EQ(G::DateTimeToMinutes(1e10L), 0);
}

TEST(GeneralNumbers, GroupedAndDecimalText) {
  struct Case {
    int64_t n;
    const char* text;
  } cases[] = {{-1234567, "-1,234,567"}, {999, "999"}, {1000, "1,000"}, {0, "0"},
               {INT64_MIN, "-9,223,372,036,854,775,808"}};
  // INT64_MIN groups correctly even though it has no positive counterpart.
  for (const auto& c : cases) EXPECT_EQ(G::IntToStrGrouped(c.n), c.text);
  EXPECT_EQ(G::Fixed4ToStrGrouped(Fixed4::Count(1234567)), "1,234,567");
  // -12,345,000 raw is -1,234.5, with the trailing zeros of the fraction dropped.
  EXPECT_EQ(G::Fixed4ToStrGrouped(Fixed4::FromRaw(-12345000)), "-1,234.5");
  EXPECT_EQ(G::Fixed4ToStrGroupedSep(Fixed4::Count(1234567), '.'), "1.234.567");

  // FormatDecimals truncates instead of rounding ("1234.5678" becomes "1234.56" and "12.9" becomes
  // "12") and pads with zeros. It caps the number of places at ten and treats negative places as
  // none.
  struct Dec {
    const char* text;
    int32_t places;
    bool grouped;
    const char* result;
  } decs[] = {{"1234.5", 2, true, "1,234.50"}, {"1234.5678", 2, false, "1234.56"}, {"12", 3, false, "12.000"},
              {"12.9", 0, false, "12"},        {"1.5", 15, false, "1.5000000000"}, {"1.5", -2, false, "1"}};
  for (const auto& d : decs) EXPECT_EQ(G::FormatDecimals(d.text, d.places, d.grouped), d.result) << d.text;
}

TEST(GeneralNumbers, PercentText) {
  // Locale-free whatever the process locale says.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  // The value clamps to 0 through 100, and the flag adds the percent sign. The decimal point stays
  // "." in any locale.
  EXPECT_EQ(G::PercentText(12.5L, true), "12.50%");
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(G::PercentText(150, true), "100.00%");
  EXPECT_EQ(G::PercentText(-3, true), "0.00%");
  EXPECT_EQ(G::PercentText(33.333L, false), "33.33");
  // With no decimal places, 12.5 rounds to the even 12 and 13.5 rounds to 14.
  EXPECT_EQ(G::PercentTextCore(12.5L, true, 0), "12%");  // half to even
  EXPECT_EQ(G::PercentTextCore(13.5L, false, 0), "14");
}

TEST(GeneralColours, ShiftAndParse) {
  // ShiftColour moves every channel by the amount, but goes the other way when the shift would run
  // past white or black. From white, +40 darkens 0xFF to 0xD7, and from black, -40 brightens 0 to
  // 0x28.
  EXPECT_EQ(G::ShiftColour(0x00FFFFFF, 40), 0x00D7D7D7u);  // too close to white: darkened
  EXPECT_EQ(G::ShiftColour(0x00000000, -40), 0x00282828u);  // too close to black: brightened
  EXPECT_EQ(G::ShiftColour(0x00808080, 40), 0x00A8A8A8u);
  EXPECT_EQ(G::ShiftColour(0x00123456, 0), 0x00123456u);
  EXPECT_EQ(G::MaxChannel(0x00102030), 0x30);

  // Only one leading '#' is skipped: in "##123456" the second '#' reads as a zero digit, which
  // gives 01, 23 and 45 and leaves the 6 unread. Missing digits count as F and invalid digits as
  // 0.
  struct Case {
    const char* text;
    uint32_t colour;
  } cases[] = {{"#FF0000", 0x000000FF}, {"", 0x00FFFFFF}, {"12", 0x00FFFF12},
               {"00ff00", 0x0000FF00},  {"#zz0000", 0x00000000}, {"##123456", 0x00452301}};
  for (const auto& c : cases) EXPECT_EQ(G::ParseHexColour(c.text), c.colour) << c.text;

  EXPECT_EQ(G::HexDigitValue('B'), 11);
  // HexDigitValue knows only upper-case digits, so a lower-case digit gives 0.
  EXPECT_EQ(G::HexDigitValue('b'), 0);
  EXPECT_EQ(G::HexDigitChar(12), 'C');
  EXPECT_EQ(G::ColourToHtml(0x00563412, true), "#123456");
  // With both flags false the text has no '#' and the digits are lower case.
  EXPECT_EQ(G::ColourToHexCore(0x00ABCDEF, false, false), "efcdab");
  // The blend takes 25 percent from the first colour and the rest from the second: 255 × 25 / 100
  // is 63.75, which is cut to 0x3F.
  EXPECT_EQ(G::BlendColours(25, 0x000000FF, 0x00000000), 0x0000003Fu);
}

TEST(GeneralColours, SystemColoursGoThroughTheResolver) {
  EXPECT_EQ(G::ColourToHtml(0x8000000F, false), "0F0000");  // no resolver: the low 24 bits
  platform::ScopedHook resolver(FoundationHooksSlots().ResolveColour,
                               [](uint32_t c) { return c == 0x8000000F ? 0x00C0C0C0u : c; });
  EXPECT_EQ(G::ColourToHtml(0x8000000F, false), "C0C0C0");
  EXPECT_EQ(G::MaxChannel(0x8000000F), 0xC0);
}

// A window for the placement routines: the hooks read and write its bounds.
struct FakeWindows {
  // form is the window being placed, and active is what the ActiveForm hook returns while
  // hasActive is set.
  TRect form{0, 0, 10, 10}, active{100, 100, 500, 400};
  bool hasActive = false;
  // Counts SetWindowBounds calls, to show when placement skips a rectangle that has not changed.
  int sets = 0;
  template <class H>
  using Scoped = platform::ScopedHook<H>;
  // Each Scoped member installs its hook when it is constructed and restores the previous hook
  // when FakeWindows is destroyed. slots must be declared before them, because members are
  // initialised in declaration order.
  FoundationHooks& slots = FoundationHooksSlots();
  Scoped<decltype(FoundationHooks::WindowUsable)> usable{slots.WindowUsable,
                                                          [this](void* o) { return o == &form; }};
  Scoped<decltype(FoundationHooks::GetWindowBounds)> getBounds{
      slots.GetWindowBounds, [](void* o, platform::Rect& r) {
        const TRect& t = *static_cast<TRect*>(o);
        r = t;
        return true;
      }};
  Scoped<decltype(FoundationHooks::SetWindowBounds)> setBounds{
      slots.SetWindowBounds, [this](void* o, const platform::Rect& r) {
        *static_cast<TRect*>(o) = TRect{r.left, r.top, r.right, r.bottom};
        ++sets;
      }};
  Scoped<decltype(FoundationHooks::ActiveForm)> activeForm{
      slots.ActiveForm, [this]() -> void* { return hasActive ? &active : nullptr; }};
  Scoped<decltype(FoundationHooks::ScreenSize)> screenSize{slots.ScreenSize, [](int32_t& w, int32_t& hh) {
                                                             w = 1000;
                                                             hh = 800;
                                                             return true;
                                                           }};
  Scoped<decltype(FoundationHooks::WorkArea)> workArea{slots.WorkArea, [](platform::Rect& a) {
                                                         // The work area is the 1000 x 800 screen minus a
                                                         // 40-pixel strip at the bottom.
                                                         a = platform::Rect{0, 0, 1000, 760};
                                                         return true;
                                                       }};
};

TEST(GeneralWindows, PlaceFormCentresAndClamps) {
  FakeWindows w;
  // Centred in the 1000 x 760 work area, the 200 x 100 form sits at ((1000 - 200) / 2, (760 - 100)
  // / 2) = (400, 330). With the flag set it centres on the whole screen instead, at (400, 350).
  G::PlaceForm(&w.form, 200, false, 100);
  EXPECT_EQ(w.form, (TRect{400, 330, 600, 430}));
  G::PlaceForm(&w.form, 200, true, 100);
  EXPECT_EQ(w.form, (TRect{400, 350, 600, 450}));
  w.hasActive = true;
  // The active form is 400 x 300 at (100, 100), so the form centres over it at 100 + (400 - 200) /
  // 2 = 200 and 100 + (300 - 100) / 2 = 200.
  G::PlaceForm(&w.form, 200, false, 100);
  EXPECT_EQ(w.form, (TRect{200, 200, 400, 300}));  // over the active form
  int sets = w.sets;
  G::PlaceForm(&w.form, 200, false, 100);
  EXPECT_EQ(w.sets, sets);  // unchanged bounds are not set again
  w.hasActive = false;
  G::PlaceForm(&w.form, 1200, false, 900);  // larger than the area: the top left wins
  EXPECT_EQ(w.form.left, 0);
  EXPECT_EQ(w.form.top, 0);
}

TEST(GeneralWindows, CentreControl) {
  FakeWindows w;
  // Centres in the work area: (1000 - 100) / 2 = 450 and (760 - 60) / 2 = 350.
  G::CentreControl(&w.form, 100, false, 60);
  EXPECT_EQ(w.form, (TRect{450, 350, 550, 410}));
  // The area starts at (10, 10) and is 200 x 200, so the 100 x 100 control lands at 10 + (200 -
  // 100) / 2 = 60.
  G::CentreControlIn(&w.form, 100, TRect{10, 10, 60, 60}, 100);  // counted as 200 x 200
  EXPECT_EQ(w.form, (TRect{60, 60, 160, 160}));
  EXPECT_TRUE(G::FormUsable(&w.form));
  EXPECT_FALSE(G::FormUsable(&w.active));
  EXPECT_FALSE(G::FormUsable(nullptr));
}

TEST(GeneralWindows, ShakeEndsWhereItStarted) {
  FakeWindows w;
  platform::TestClock clock;
  platform::ScopedClock use(clock);
  TRect start = w.form;
  // The shake moves the form eight times over 400 ms of test clock and then puts it back where it
  // started.
  G::ShakeControl(&w.form);
  EXPECT_EQ(w.form, start);
  EXPECT_EQ(w.sets, 8);
  EXPECT_EQ(clock.NowMs(), 400u);
}

TEST(GeneralTiming, WaitRunsTheClockForward) {
  platform::TestClock clock(5000);
  platform::ScopedClock use(clock);
  ResetTickTime();
  // The wait is driven by the test clock, and one extra millisecond is allowed.
  G::Wait(30);
  EXPECT_GE(clock.NowMs(), 5030u);
  EXPECT_LE(clock.NowMs(), 5031u);
  // Zero and negative waits return without hanging.
  G::Wait(0);
  G::Wait(-5);
  ResetTickTime();
}

TEST(GeneralTiming, BeepTimes) {
  int beeps = 0;
  platform::ScopedHook beep(FoundationHooksSlots().Beep, [&] { ++beeps; });
  platform::TestClock clock;
  platform::ScopedClock use(clock);
  // The arguments are raised to the minimums, so three bursts of 5 beeps make 15. The 10 ms on the
  // clock matches two 5 ms pauses between the three bursts.
  G::BeepTimes(3, 1, 2);  // at least 5 beeps a burst, at least a 5 ms pause
  EXPECT_EQ(beeps, 15);
  EXPECT_EQ(clock.NowMs(), 10u);
}

}  // namespace
