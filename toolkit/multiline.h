// The multi-line text displays: whole lines under a vertical scroll bar, one line
// selectable by a click (a click on the selected line or below the last one deselects), no
// caret and no typing. tvirtualtextlines holds what both share; tvirtualtext shows its lines
// as given beside a horizontal scroll bar as well, tvirtualtextwrap (wraptext.h) wraps them
// to its width.
//
//   text->SetText("one\r\ntwo\r\nthree\r\n");   // Length() 3
//   text->SelectLine(1);                        // SelectedText() "two"
#pragma once

#include <functional>
#include <string>

#include "platform/strings.h"
#include "toolkit/basetext.h"

class tscrolllink;

class tvirtualtextlines : public tvirtualbasetext {
 public:
  static constexpr uint16_t kMask = 510;  // every command but select all

  tvirtualtextlines();
  ~tvirtualtextlines() override;
  bool Create(tformlink* form) override;

  void SetText(const std::string& text) override { SetTextAndLine(SelectedLine(), text, true); }
  virtual void SetTextAndLine(int32_t line, const std::string& text, bool notify) = 0;
  std::string SelectedText() override;
  bool CanEdit() override { return (EditCommandMask & kEditText) && !ReadOnly; }

  // The lines as shown.
  const platform::TStringList& DisplayLines() const { return display_; }
  int32_t LineHeightPx() const;
  int32_t ViewWidth() const;
  virtual int32_t ViewHeight() const { return ClientHeight(); }
  int32_t VisibleLines() const { return std::max(ViewHeight() / LineHeightPx(), 1); }
  int32_t TopLine() const;
  int32_t LastLine() const { return TopLine() + VisibleLines() - 1; }
  void SetTopLine(int32_t n);
  int32_t VerticalMaximum() const { return verticalMax_; }

  void Invalidate() override;
  void PaintContent(platform::Canvas& canvas) override;
  void HandleInput(tformlink* form) override;
  void HeldRepeat() override;
  void MouseWheel() override;
  bool TakesPageKeys() const override { return true; }

  ControlEvent OnViewChange;

 protected:
  // The horizontal bar of tvirtualtext; nullptr in the wrapping control.
  virtual tvirtualcontrol* HorizontalBar() const { return nullptr; }
  virtual int32_t TextLeft() const { return Margin(); }
  tvirtualcontrol* VerticalBar() const;
  platform::TStringList& Display() { return display_; }
  void UpdateVerticalRange();
  void ScrollChanged();
  // Cuts a text to the maximum; SetSelected applies a line index to the display lines.
  std::string CutToMax(const std::string& text) const;
  // The text as the lines would give it back (every line followed by CR LF): what a new text
  // is compared with, so that the same lines given again change nothing.
  static std::string AsLines(const std::string& text);
  bool ApplyLine(int32_t line);
  tvirtualcontrol* MakeBar(const char* help, bool vertical);

 private:
  platform::TStringList display_;
  tvirtualcontrol* vertical_ = nullptr;
  tvirtualcontrol* captured_ = nullptr;
  int32_t topFallback_ = 0;
  int32_t verticalMax_ = 0;
};

class tvirtualtext : public tvirtualtextlines {
 public:
  bool Create(tformlink* form) override;
  void SetTextAndLine(int32_t line, const std::string& text, bool notify) override;
  std::string GetText() override { return Display().Text(); }
  int32_t Length() override { return Display().Count(); }
  int32_t ViewHeight() const override;
  bool CanRealign() const override;
  void Realign() override;
  int32_t HorizontalUnit() const { return unit_; }
  int32_t HorizontalMaximum() const { return horizontalMax_; }

 protected:
  tvirtualcontrol* HorizontalBar() const override;
  int32_t TextLeft() const override;

 private:
  void UpdateScrollRanges();
  tvirtualcontrol* horizontal_ = nullptr;
  int32_t unit_ = 1;
  int32_t horizontalMax_ = 0;
};
