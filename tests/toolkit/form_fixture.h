// Host windows on the headless display: plain colours, a pinned font, the test clock driving
// the scheduler, and snapshot comparison against PNG fixtures in tests/data/form/.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/clockdriver.h"
#include "foundation/mt.h"
#include "foundation/program.h"
#include "foundation/rootobject.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/loop.h"
#include "support/services.h"
#include "support/testenv.h"
#include "toolkit/colorsets.h"
#include "toolkit/control.h"
#include "toolkit/displayhooks.h"
#include "toolkit/factory.h"
#include "toolkit/form.h"
#include "toolkit/scheme.h"

// A control whose automatic size is set by the test.
// Steps run from the loop, one per posted message, so a test acts while a run is going.
class Steps : public platform::MessageTarget {
 public:
  std::vector<std::function<void()>> steps;
  intptr_t HandleMessage(const platform::Message& m) override {
    if (m.wparam < steps.size()) steps[m.wparam]();
    return 0;
  }
  void Post(size_t step) { platform::Post(Id(), platform::WM_USER, step); }
};

class FormChild : public tvirtualcontrol {
 public:
  FormChild() { SetHeightMode(HeightMode::Fixed); }
  int paints = 0;
  void PaintContent(platform::Canvas& canvas) override {
    ++paints;
    tvirtualcontrol::PaintContent(canvas);
  }
};

class FormTest : public ::testing::Test {
 protected:
  static constexpr uint64_t T0 = 100000;
  testenv::ScopedHome home;
  platform::Loop loop;
  platform::ScopedMainLoop useLoop{loop};
  platform::TestClock clock{T0};
  platform::ScopedClock useClock{clock};
  platform::HeadlessDisplay display{{800, 600}, {0, 20, 800, 580}};
  std::unique_ptr<ClockDriver> driver;
  AppearanceOptions savedOptions;
  ColorSet savedStandard, savedTitle;

  void SetUp() override {
    testenv::FreeServices();
    ResetTickTime();
    ResetSchedulerState();
    ResetProgramState();
    InstallDisplayHooks(&display);
    driver = std::make_unique<ClockDriver>(clock, loop);
    ApplyScheme();
    savedOptions = Appearance();
    savedStandard = StandardColorSet();
    savedTitle = TitleColorSet();
    Appearance().rounded = false;
    Appearance().borders = false;
    Appearance().flickerFree = false;
    Appearance().safeArea = false;
    ColorSet& s = StandardColorSet();
    s.border = 0x202020;
    s.background = 0xE0E0E0;
    s.highlight = 0x0000C0;
    s.hover = 0xC0C000;
    s.font = 0x000000;
    ColorSet& t = TitleColorSet();
    t.background = 0x804000;
    t.font = 0xFFFFFF;
  }
  void TearDown() override {
    FreeRegisteredServices();
    EXPECT_TRUE(driver->AwaitTasksEnded());
    Appearance() = savedOptions;
    StandardColorSet() = savedStandard;
    TitleColorSet() = savedTitle;
    InstallDisplayHooks(nullptr);
    ResetRegistry();
    ResetProgramState();
    ResetSchedulerState();
    ResetTickTime();
  }

  // A shown form at (left, top) of the size.
  std::unique_ptr<tvirtualform> MakeForm(int left, int top, int width, int height) {
    auto form = std::make_unique<tvirtualform>();
    form->SetBounds(left, top, width, height);
    form->Show(true);
    return form;
  }
  // r holds left, top, width and height in the parent's client area.
  template <class T = FormChild>
  T* AddChild(tvirtualform& form, tvirtualcontrol* parent, platform::Rect r, int border = 1) {
    T* c = NewControl<T>(&form);
    c->Attach(parent ? parent : form.RootPage(), ControlAlignment::None);
    c->SetBorderWidth(border);
    c->SetBounds(r.left, r.top, r.right, r.bottom);
    return c;
  }
  const platform::Bitmap24& Shown(tvirtualform& form) {
    return static_cast<platform::HeadlessWindow*>(form.Window())->Screen();
  }
};

// A page or control of the kind through the factory, as a row of the form's root page, bound
// to the settings from settingsIndex on as text (-1: unbound).
inline tvirtualcontrol* BuildRowOfKind(tvirtualform& form, const std::string& kind, const std::string& caption,
                                       const std::string& extra, int32_t settingsIndex) {
  ControlRequest request;
  request.kind = kind;
  request.caption = caption;
  request.extra = extra;
  request.alignment = ControlAlignment::Row;
  request.settingsIndex = settingsIndex;
  request.settingType = 1;  // text
  return CreateControl(&form, request);
}

// Compares the picture with tests/data/form/<name>.png. VORANTIS_UPDATE_SNAPSHOTS=1 writes
// the fixture instead; a mismatch leaves <name>-got.png in the working folder.
inline void ExpectSnapshot(const platform::Bitmap24& got, const std::string& name) {
  const std::string path = std::string(VORANTIS_TEST_DATA) + "/form/" + name + ".png";
  const std::string png = platform::EncodePng(got);
  if (const char* update = std::getenv("VORANTIS_UPDATE_SNAPSHOTS"); update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << png;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << "no fixture " << path;
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_TRUE(want.str() == png) << "the picture differs from " << path;
  if (want.str() != png) platform::WritePng(got, name + "-got.png");
}
