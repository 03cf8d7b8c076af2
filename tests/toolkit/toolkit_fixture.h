// A host window for control tests: a visible root page, a small factory for the container
// kinds, a scroll bar that records what its page asks of it, and counters of the window
// calls the controls make. The settings store lives in a temporary home.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/program.h"
#include "foundation/rootobject.h"
#include "support/services.h"
#include "support/testenv.h"
#include "toolkit/control.h"
#include "toolkit/grid.h"
#include "toolkit/page.h"
#include "toolkit/pagescroll.h"
#include "toolkit/pagevsplit.h"
#include "toolkit/scheme.h"
#include "toolkit/scrolllink.h"

// A control whose automatic size is set by the test.
class SizedControl : public tvirtualcontrol {
 public:
  SizedControl() { SetHeightMode(HeightMode::Auto); }
  int32_t autoWidth = 20;
  int32_t autoHeight = 20;
  int32_t WidthAuto() override { return autoWidth; }
  int32_t HeightAuto() override { return autoHeight; }
};

// A page that counts the placement runs it does.
class CountingPage : public tvirtualpage {
 public:
  int runs = 0;
  void LayoutChildren(int32_t leftOffset) override {
    if (CanRealign()) ++runs;
    tvirtualpage::LayoutChildren(leftOffset);
  }
};

class RecordingScrollBar : public tvirtualcontrol, public tscrolllink {
 public:
  bool vertical = false;
  int32_t minimum = -1, maximum = -1, position = 0;
  int32_t smallStep = 0, largeStep = 0, wheelStep = 0;
  void SetVertical(bool v) override { vertical = v; }
  int32_t ScrollPosition() const override { return position; }
  void SetScrollRange(int32_t lo, int32_t hi, int32_t pos) override {
    minimum = lo;
    maximum = hi;
    position = pos;
  }
  void SetScrollSteps(int32_t s, int32_t l, int32_t w) override {
    smallStep = s;
    largeStep = l;
    wheelStep = w;
  }
  void ScrollByKey(platform::Key key) override { keys.push_back(key); }
  std::vector<platform::Key> keys;
  // The user drags the bar.
  void MoveTo(int32_t p) {
    position = p;
    Changed();
  }
};

class TestForm : public tformlink {
 public:
  TestForm() {
    root_ = NewControl<tvirtualpage>(this);
    root_->SetHeld(false);
    root_->SetVisible(true);
    root_->SetBoundsNoRepaint(0, 0, 400, 300);
  }
  ~TestForm() override { delete root_; }

  tvirtualcontrol* RootPage() const override { return root_; }
  tvirtualcontrol* TitleBar() const override { return title; }
  bool PaintControl(tvirtualcontrol* c, bool) override {
    painted.push_back(c);
    return true;
  }
  void RecomputeRects(tvirtualcontrol*, bool, bool) override { ++recomputes; }
  bool RunningModalOrPopup() const override { return modal; }
  void CloseModal(int32_t code) override { closedWith = code; }

  tvirtualcontrol* AddControl(const ControlRequest& r) override {
    tvirtualcontrol* c = nullptr;
    if (r.kind == "page") c = NewControl<tvirtualpage>(this);
    else if (r.kind == "pagescroll") c = NewControl<tvirtualpagescroll>(this);
    else if (r.kind == "pagevsplit") c = NewControl<tvirtualpagevsplit>(this);
    else if (r.kind == "grid") c = NewControl<tvirtualgrid>(this);
    else if (r.kind == "scrollbar") c = NewControl<RecordingScrollBar>(this);
    else c = NewControl<SizedControl>(this);
    if (!c) return nullptr;
    made.push_back(r.kind);
    c->Events().OnClick = r.onClick;
    c->SetCaption(r.caption);
    c->Attach(r.parent ? r.parent : root_, r.alignment);
    return c;
  }

  tvirtualcontrol* title = nullptr;
  std::vector<tvirtualcontrol*> painted;
  std::vector<std::string> made;
  int recomputes = 0;
  bool modal = false;
  int32_t closedWith = 0;

 private:
  tvirtualcontrol* root_ = nullptr;
};

class ToolkitTest : public ::testing::Test {
 protected:
  testenv::ScopedHome home;
  std::unique_ptr<TestForm> form;

  // The appearance outlives a test: a scheme applied by an earlier one (its page scroll bar of
  // 20) would move every bar of the next, so each starts from the options a new process has.
  void SetUp() override {
    testenv::FreeServices();
    ResetProgramState();
    Appearance() = AppearanceOptions{};
    form = std::make_unique<TestForm>();
  }
  void TearDown() override {
    form.reset();
    FreeRegisteredServices();
    ResetRegistry();
    ResetProgramState();
    Appearance() = AppearanceOptions{};
  }
  tvirtualcontrol* Root() { return form->RootPage(); }

  // A new control attached to the parent (the root page when none) with an alignment.
  template <class T = SizedControl>
  T* Add(tvirtualcontrol* parent = nullptr, ControlAlignment alignment = ControlAlignment::Left) {
    T* c = NewControl<T>(form.get());
    c->Attach(parent ? parent : Root(), alignment);
    return c;
  }
};

inline platform::Rect Bounds(const tvirtualcontrol* c) {
  return {c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()};
}

namespace platform {
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(" << r.left << "," << r.top << " " << r.Width() << "x" << r.Height() << ")";
}
}  // namespace platform
