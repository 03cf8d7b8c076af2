// Word wrapping and the wrapping text display.
#include "toolkit/wraptext.h"

#include <algorithm>

#include "toolkit/fontmap.h"
#include "toolkit/scheme.h"
#include "toolkit/scrolllink.h"

// Positions are 1-based and blank holds the last blank seen. With every width 10, width 50, "aaa
// bbb" from start 1 first overflows at i=6 (total 60), so it returns 4 ("aaa "). From start 5 it
// returns 3. Any overflow returns at least 1, so a caller always moves forward, even at width 0.
int32_t MeasureBreak(std::string_view text, int32_t width, int32_t start, const CharWidths& widths) {
  const int32_t length = static_cast<int32_t>(text.size());
  if (length == 0) return 0;
  if (start < 1) start = 1;
  if (start > length) return 0;
  // The sum is 64-bit so a long run of wide characters cannot wrap around before the comparison.
  int64_t total = 0;
  int32_t blank = 0;
  for (int32_t i = start; i <= length; ++i) {
    const char c = text[size_t(i - 1)];
    if (c == ' ') blank = i;
    total += widths[uint8_t(c)];
    if (total > width) {
      if (blank != 0) return std::max(blank - start + 1, 1);
      return std::max(i - start, 1);
    }
  }
  return length - start + 1;
}

void WrapLines(const platform::TStringList& source, int32_t width, const CharWidths& widths,
               platform::TStringList& display) {
  display.BeginUpdate();
  display.Clear();
  for (std::string line : source) {
    std::replace(line.begin(), line.end(), '\t', ' ');
    if (line.empty()) {
      display.Add({});
      continue;
    }
    const int32_t length = static_cast<int32_t>(line.size());
    // Each step takes MeasureBreak's count, so p advances by at least one character.
    for (int32_t p = 1; p <= length;) {
      const int32_t n = MeasureBreak(line, width, p, widths);
      if (n <= 0) break;
      std::string piece = line.substr(size_t(p - 1), size_t(n));
      // Only the one break blank is trimmed; a piece that was just that blank is skipped rather
      // than added as an empty line.
      if (!piece.empty() && piece.back() == ' ') piece.pop_back();
      if (!piece.empty()) display.Add(std::move(piece));
      p += n;
    }
  }
  display.EndUpdate();
}

bool tvirtualtextwrap::Create(tformlink* form) { return tvirtualtextlines::Create(form); }

int32_t tvirtualtextwrap::WordOverflow() const {
  const CharWidths& widths = FontMap().Widths();
  int64_t widest = 0;
  // Word widths add up between blanks or tabs, and the widest is compared with the room Wrap
  // measures against.
  for (const std::string& line : source_) {
    int64_t word = 0;
    for (const char c : line) {
      if (c == ' ' || c == '\t') word = 0;
      else widest = std::max(widest, word += widths[uint8_t(c)]);
    }
  }
  // The same room Wrap gives WrapLines, so a result of 0 means no word is cut.
  const int64_t room = ViewWidth() - 2 * Margin();
  return static_cast<int32_t>(std::clamp<int64_t>(widest - room, 0, INT32_MAX));
}

void tvirtualtextwrap::Wrap() {
  ++wrapCount_;
  WrapLines(source_, ViewWidth() - 2 * Margin(), FontMap().Widths(), Display());
  SetLineCount(Display().Count());
}

void tvirtualtextwrap::WrapIfNeeded() {
  // The flag is cleared first, and the scroll range below updates on every call, wrapped or not.
  if (rewrapNeeded_) {
    rewrapNeeded_ = false;
    Wrap();
  }
  UpdateVerticalRange();
  // A bar with nothing to scroll would stand empty beside a short text. The text keeps the
  // bar's strip either way, so showing or hiding the bar never wraps it anew.
  if (tvirtualcontrol* bar = VerticalBar()) bar->SetVisible(VerticalMaximum() > 0);
}

void tvirtualtextwrap::SetTextAndLine(int32_t line, const std::string& text, bool notify) {
  const std::string cut = CutToMax(text);
  bool changed = false;
  // The comparison is made in the source list's own line form, so setting the same text again does
  // not rewrap.
  if (AsLines(cut) != GetText()) {
    source_.SetText(cut);
    rewrapNeeded_ = true;
    WrapIfNeeded();
    changed = true;
  }
  // ApplyLine is called first so the || cannot skip it when the text already changed.
  changed = ApplyLine(line) || changed;
  if (changed && notify) {
    Invalidate();
    Changed();
  }
}

bool tvirtualtextwrap::CanRealign() const { return tvirtualtextlines::CanRealign(); }

void tvirtualtextwrap::Realign() {
  if (!CanRealign()) return;
  const int32_t s = Appearance().controlScrollBarSize;
  if (tvirtualcontrol* bar = VerticalBar()) {
    bar->SetBoundsNoRepaint(ClientWidth() - s, 0, s, ClientHeight());
    if (auto* link = dynamic_cast<tscrolllink*>(bar)) link->SetScrollSteps(1, std::max(VisibleLines() - 1, 1), 1);
  }
  // A new font measures the same text anew.
  if (Width() != wrappedWidth_ || RelayoutForced()) {
    rewrapNeeded_ = true;
    wrappedWidth_ = Width();
  }
  WrapIfNeeded();
}
