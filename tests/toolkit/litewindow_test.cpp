// Light windows as message targets on the loop, and their routing table.
#include "foundation/hooks.h"
#include "toolkit/litewindow.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "foundation/screen.h"
#include "support/services.h"

using namespace litemessage;

namespace {

// Members are built in order, so the loop exists and is installed as the main loop before the form
// is created, and the form is destroyed first. Each callback appends a line of text to events,
// which tests compare as a whole.
struct LiteFixture {
  platform::Loop loop;
  platform::ScopedMainLoop scope{loop};
  tliteform form;
  std::vector<std::string> events;
  LiteFixture() {
    form.Create(-1, -1, 0);
    form.OnMouseDown = [this](tliteform&, uint8_t b, int x, int y, uint8_t) {
      events.push_back("down" + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    form.OnMouseUp = [this](tliteform&, uint8_t b, int x, int y, uint8_t) {
      events.push_back("up" + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    form.OnMouseMove = [this](tliteform&, uint8_t, int x, int y) {
      events.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    };
    form.OnClose = [this](tliteform&) { events.push_back("close"); };
    form.OnFinish = [this](tliteform&) { events.push_back("finish"); };
    form.OnEndSession = [this](tliteform&) { events.push_back("endsession"); };
  }
  intptr_t Send(uint32_t m, uintptr_t w = 0, intptr_t l = 0) { return platform::Send(form.Handle(), m, w, l); }
};

// The routing table is shared by every light window and keeps the entries of freed ones: each
// test starts with a new one.
using LiteWindow = testenv::ServicesTest;

}  // namespace

TEST_F(LiteWindow, PostedMessagesReachOnMessageInOrderFromAnyThread) {
  LiteFixture f;
  std::vector<uintptr_t> got;
  bool mainThread = true;
  // Answers 0 to every other message, so only WM_USER + 1 is recorded.
  f.form.OnMessage = [&](void* data, platform::TargetId window, uint32_t m, uintptr_t w, intptr_t) -> intptr_t {
    EXPECT_EQ(data, &f.form);
    EXPECT_EQ(window, f.form.Handle());
    if (m != platform::WM_USER + 1) return 0;
    mainThread = mainThread && platform::IsMainThread();
    got.push_back(w);
    return 1;
  };
  std::thread worker([&] {
    // Fifty posts from a worker thread must reach the handler on the main thread, in posting
    // order. RunUntil stops once all have arrived, with 2000 as its limit.
    for (uintptr_t i = 0; i < 50; ++i) platform::Post(f.form.Handle(), platform::WM_USER + 1, i);
  });
  worker.join();
  f.loop.RunUntil([&] { return got.size() == 50; }, 2000);
  ASSERT_EQ(got.size(), 50u);
  for (uintptr_t i = 0; i < 50; ++i) EXPECT_EQ(got[i], i);
  EXPECT_TRUE(mainThread);
  // A destroyed window answers nothing, however its messages still arrive.
  f.form.Destroy();
  EXPECT_EQ(f.Send(platform::WM_USER + 1, 99), 0);
  EXPECT_EQ(got.size(), 50u);
}

TEST_F(LiteWindow, PlacedOnTheMiddleOfTheScreen) {
  // With the screen hooked to 1024 x 768, the 512 x 384 window lands at (1024 - 512) / 2 = 256 and
  // (768 - 384) / 2 = 192.
  platform::ScopedHook screen(FoundationHooksSlots().ScreenSize, [](int32_t& w, int32_t& h) {
    w = 1024;
    h = 768;
    return true;
  });
  tliteform form;
  form.Create(-1, -1, 0);
  EXPECT_EQ(form.Bounds(), (platform::Rect{256, 192, 768, 576}));
  EXPECT_EQ(uint32_t(form.Style()), 0x800A0000u);
}

TEST_F(LiteWindow, CloseAndSessionEndNotifyButNeverDestroy) {
  LiteFixture f;
  // Close and end-session each fire their own event followed by finish, and the handle stays
  // non-zero. The query answers 1 until OnQueryEndSession clears allow.
  EXPECT_EQ(f.Send(platform::WM_CLOSE), 0);
  EXPECT_EQ(f.Send(platform::WM_ENDSESSION, 1), 0);
  EXPECT_EQ(f.events, (std::vector<std::string>{"close", "finish", "endsession", "finish"}));
  EXPECT_NE(f.form.Handle(), 0u);
  EXPECT_EQ(f.Send(platform::WM_QUERYENDSESSION), 1);
  f.form.OnQueryEndSession = [](tliteform&, bool& allow) { allow = false; };
  EXPECT_EQ(f.Send(platform::WM_QUERYENDSESSION), 0);
}

TEST_F(LiteWindow, OneButtonAtATimeWithCaptureAndSignedCoordinates) {
  LiteFixture f;
  // Only the first pressed button counts until it is released. Down and up report its index, 0 for
  // left, and releasing any button ends both the press and the capture.
  f.Send(WM_LBUTTONDOWN, 0, PointParam(10, 20));
  EXPECT_TRUE(f.form.Captured());
  EXPECT_EQ(MouseCaptureWindow(), &f.form);
  f.Send(WM_RBUTTONDOWN, 0, PointParam(11, 21));  // ignored: the left one is down
  f.Send(WM_MOUSEMOVE, 0, PointParam(-5, -7));    // captured, above and left of the window
  f.Send(WM_RBUTTONUP, 0, PointParam(-5, -7));    // ends the press, reported as the held button
  f.Send(WM_LBUTTONUP, 0, PointParam(1, 1));      // nothing held any more
  EXPECT_EQ(f.events, (std::vector<std::string>{"down0 10,20", "move -5,-7", "up0 -5,-7"}));
  EXPECT_FALSE(f.form.Captured());
  EXPECT_EQ(MouseCaptureWindow(), nullptr);
  EXPECT_EQ(f.form.PressPos(), (platform::Point{-5, -7}));
  f.Send(WM_MBUTTONDOWN, 0, PointParam(3, 4));
  EXPECT_EQ(f.form.Button(), tliteform::ButtonMiddle);
}

TEST_F(LiteWindow, AFreedWindowIsNoLongerCalled) {
  platform::TargetId id = 0;
  int calls = 0;
  {
    tliteform form;
    form.Create(-1, -1, 0);
    form.OnMessage = [&](void*, platform::TargetId, uint32_t, uintptr_t, intptr_t) -> intptr_t { return ++calls; };
    id = form.Handle();
    EXPECT_EQ(LiteWindowProc(id, platform::WM_USER, 0, 0), 1);
  }
  // Once the form has left its scope, its handler is no longer called and the proc answers 0, yet
  // the routing entry for its handle remains.
  EXPECT_EQ(LiteWindowProc(id, platform::WM_USER, 0, 0), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_GE(GetMsgList()->IndexOf(id), 0);  // the entry stays
}

TEST(MsgList, RegisterOverwritesAndRefusesPastTheCapacity) {
  tmsglist list;
  list.Create();
  int calls = 0;
  // Register answers the slot index: registering 7 again reuses slot 0, and the later handler
  // wins. When the list is full it answers kCapacity and stores nothing, and Dispatch gives an
  // unknown target 0.
  EXPECT_EQ(list.Register(7, [&](void*, platform::TargetId, uint32_t, uintptr_t, intptr_t) { return intptr_t(1); }, nullptr), 0);
  EXPECT_EQ(list.Register(7, [&](void*, platform::TargetId, uint32_t, uintptr_t, intptr_t) { return intptr_t(2); }, nullptr), 0);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Dispatch(7, 0, 0, 0), 2);
  for (platform::TargetId w = 100; list.Count() < tmsglist::kCapacity; ++w)
    list.Register(w, [&](void*, platform::TargetId, uint32_t, uintptr_t, intptr_t) { return intptr_t(++calls); }, nullptr);
  EXPECT_EQ(list.Register(5000, [&](void*, platform::TargetId, uint32_t, uintptr_t, intptr_t) { return intptr_t(9); }, nullptr),
            tmsglist::kCapacity);
  EXPECT_EQ(list.IndexOf(5000), -1);
  EXPECT_EQ(list.Dispatch(5000, 0, 0, 0), 0);  // the default handling
  EXPECT_EQ(list.IndexOf(7), 0);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Dispatch(7, 0, 0, 0), 0);
}
