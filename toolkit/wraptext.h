// tvirtualtextwrap: the multi-line display that wraps its text to its width, breaking after
// the last blank that fits and cutting a word too long for a line. It wraps again only when
// its text or its width changes; a change of height only moves the scroll range.
//
//   std::vector<std::string> lines = WrapText("aaa bbb ccc", widths, 40);
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/multiline.h"

using CharWidths = std::array<uint16_t, 256>;

// How many characters of text from the 1-based position start go on one line of the width:
// up to and with the last blank seen when the next character would overflow (a blank at the
// overflow itself counts), else the characters that fit, at least one; 0 for an empty text
// or a start past the end.
int32_t MeasureBreak(std::string_view text, int32_t width, int32_t start, const CharWidths& widths);

// The display lines of the source lines at the width: tabs become blanks, an empty source
// line stays one empty line, and the blank at each break is dropped.
void WrapLines(const platform::TStringList& source, int32_t width, const CharWidths& widths,
               platform::TStringList& display);

class tvirtualtextwrap : public tvirtualtextlines {
 public:
  bool Create(tformlink* form) override;
  void SetTextAndLine(int32_t line, const std::string& text, bool notify) override;
  std::string GetText() override { return source_.Text(); }
  int32_t Length() override { return source_.Count(); }
  bool EditWordWrap() const override { return true; }
  bool CanRealign() const override;
  void Realign() override;
  void WrapIfNeeded();
  // How much wider than a line of the control the widest word of its text is, in pixels (0
  // when every word fits): what a window must grow by so that no word is cut.
  int32_t WordOverflow() const;
  // Times the text was wrapped (a resize test reads it).
  int32_t WrapCount() const { return wrapCount_; }

 private:
  void Wrap();
  platform::TStringList source_;
  int32_t wrappedWidth_ = -1;
  int32_t wrapCount_ = 0;
  bool rewrapNeeded_ = false;
};
