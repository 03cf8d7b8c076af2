#include "platform/loop.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"

namespace {

using platform::Message;

// Records every message it gets as "name:message".
class Recorder : public platform::MessageTarget {
 public:
  Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  intptr_t HandleMessage(const Message& m) override {
    log_.push_back(name_ + ":" + std::to_string(m.message));
    if (onMessage) onMessage(m);
    return static_cast<intptr_t>(m.wparam) * 2;
  }
  std::function<void(const Message&)> onMessage;

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

class LoopTest : public ::testing::Test {
 protected:
  platform::Loop loop;
  platform::ScopedMainLoop use{loop};
  std::vector<std::string> log;
};

TEST_F(LoopTest, MessagesFromAWorkerArriveInOrderAndMessagesForAGoneTargetAreDropped) {
  Recorder a("a", log), b("b", log);
  auto gone = std::make_unique<Recorder>("gone", log);
  const platform::TargetId goneId = gone->Id();
  std::thread worker([&] {
    for (uint32_t i = 1; i <= 50; ++i) platform::Post(i % 2 ? a.Id() : b.Id(), i);
    platform::Post(goneId, 999);  // queued, but its target goes before it is dispatched
  });
  worker.join();
  gone.reset();
  EXPECT_FALSE(platform::Post(goneId, 1));
  EXPECT_FALSE(platform::Post(0, 1));
  loop.Pump();
  ASSERT_EQ(log.size(), 50u);
  for (uint32_t i = 1; i <= 50; ++i)
    EXPECT_EQ(log[i - 1], std::string(i % 2 ? "a:" : "b:") + std::to_string(i));
  EXPECT_EQ(platform::Send(a.Id(), 7, 21), 42);
  EXPECT_EQ(platform::Send(goneId, 7, 21), 0);
}

TEST_F(LoopTest, RunInMainThreadRunsInTheLoopThreadAndWaitsForTheResult) {
  const auto mainId = std::this_thread::get_id();
  std::atomic<bool> workerDone{false};
  std::thread::id ranOn;
  int value = 0;
  bool caught = false;
  std::thread worker([&] {
    EXPECT_FALSE(platform::IsMainThread());
    EXPECT_TRUE(platform::RunInMainThread([&] { ranOn = std::this_thread::get_id(); value = 7; }));
    EXPECT_EQ(value, 7);  // the call has completed when it returns
    try {
      platform::RunInMainThread([] { throw std::runtime_error("boom"); });
    } catch (const std::runtime_error&) {
      caught = true;
    }
    workerDone = true;
    loop.Wake();
  });
  EXPECT_TRUE(loop.RunUntil([&] { return workerDone.load(); }, 5000));
  worker.join();
  EXPECT_EQ(ranOn, mainId);
  EXPECT_TRUE(caught);
  // From the main thread the call runs at once.
  bool inline_ = false;
  EXPECT_TRUE(platform::RunInMainThread([&] { inline_ = true; }));
  EXPECT_TRUE(inline_);
}

// In a fresh process a worker asks for the main loop first: it must not become its thread, or
// the calls it hands over would run in the worker.
TEST(LoopDeathTest, AWorkerAskingFirstIsNotTakenForTheMainThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        bool workerIsMain = true;
        std::thread([&] { workerIsMain = platform::MainLoop().IsMainThread(); }).join();
        std::exit(!workerIsMain && platform::MainLoop().IsMainThread() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Loop, ACallStillQueuedWhenTheLoopGoesIsReleasedUnrun) {
  auto loop = std::make_unique<platform::Loop>();
  std::atomic<int> result{-1};
  bool ran = false;
  std::thread worker([&] { result = loop->RunInMainThread([&] { ran = true; }) ? 1 : 0; });
  while (!loop->HasPending()) std::this_thread::yield();
  loop.reset();
  worker.join();
  EXPECT_EQ(result.load(), 0);
  EXPECT_FALSE(ran);
}

TEST_F(LoopTest, NestedLoopsDrainTheSameQueueInOrder) {
  Recorder r("r", log);
  bool sawInner = false;
  r.onMessage = [&](const Message& m) {
    if (m.message == 1) {
      // A modal wait inside a handler: it must see the later messages, in order.
      EXPECT_TRUE(loop.RunUntil([&] { return sawInner; }, 5000));
      platform::Pump();  // re-entrant pump inside a nested level
    }
    if (m.message == 3) sawInner = true;
  };
  platform::Post(r.Id(), 1);
  platform::Post(r.Id(), 2);
  platform::Post(r.Id(), 3);
  platform::Post(r.Id(), 4);
  EXPECT_TRUE(loop.RunUntil([&] { return log.size() == 4; }, 5000));
  EXPECT_EQ(log, (std::vector<std::string>{"r:1", "r:2", "r:3", "r:4"}));
}

TEST_F(LoopTest, QuitEndsNestedAndOuterLevels) {
  Recorder r("r", log);
  bool innerReturned = false;
  r.onMessage = [&](const Message& m) {
    if (m.message == 1) {
      EXPECT_FALSE(loop.RunUntil([] { return false; }));
      innerReturned = true;
    }
    if (m.message == 2) loop.Quit();
  };
  platform::Post(r.Id(), 1);
  platform::Post(r.Id(), 2);
  loop.Run();
  EXPECT_TRUE(innerReturned);
  EXPECT_TRUE(loop.Quitting());
  EXPECT_FALSE(loop.RunUntil([] { return false; }, 5000));  // an ended loop stays ended
}

TEST_F(LoopTest, RunUntilGivesUpAfterItsTimeout) {
  EXPECT_FALSE(loop.RunUntil([] { return false; }, 20));
}

// Many descriptors ready at once, more than one wait reports: each is called back once for
// its byte. A descriptor whose watch went, still open and readable, wakes nobody, and its
// number, closed and taken again, serves the new watch.
TEST_F(LoopTest, ManyReadyDescriptorsAreEachServedAndARemovedOneStaysQuiet) {
  constexpr int kPipes = 300;
  std::vector<std::array<int, 2>> pipes(kPipes);
  std::vector<int> calls(kPipes, 0);
  std::vector<platform::Loop::WatchId> ids(kPipes);
  for (int i = 0; i < kPipes; ++i) {
    ASSERT_EQ(pipe2(pipes[i].data(), O_NONBLOCK), 0);
    ids[i] = loop.AddWatch(pipes[i][0], platform::kWatchRead, [&, i](platform::WatchEvents) {
      char c;
      if (read(pipes[i][0], &c, 1) == 1) ++calls[i];
    });
  }
  for (auto& p : pipes) ASSERT_EQ(write(p[1], "a", 1), 1);
  EXPECT_TRUE(loop.RunUntil([&] { return std::count(calls.begin(), calls.end(), 1) == kPipes; }, 5000));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), 1), kPipes);

  // Removed while readable and left open: the loop sleeps through it.
  loop.RemoveWatch(ids[0]);
  ASSERT_EQ(write(pipes[0][1], "b", 1), 1);
  int ticks = 0;
  platform::LoopTimer timer([&] { ++ticks; });
  timer.SetDeadline(platform::MonotonicMs() + 30);
  EXPECT_TRUE(loop.RunUntil([&] { return ticks == 1; }, 5000));
  EXPECT_EQ(calls[0], 1);

  // Closed with the watch already gone, and the number taken again by a new pipe.
  close(pipes[0][0]);
  close(pipes[0][1]);
  std::array<int, 2> again{};
  ASSERT_EQ(pipe2(again.data(), O_NONBLOCK), 0);
  int newCalls = 0;
  const platform::Loop::WatchId id = loop.AddWatch(again[0], platform::kWatchRead, [&](platform::WatchEvents) {
    char c;
    while (read(again[0], &c, 1) == 1) ++newCalls;
  });
  ASSERT_EQ(write(again[1], "c", 1), 1);
  EXPECT_TRUE(loop.RunUntil([&] { return newCalls == 1; }, 5000));
  loop.RemoveWatch(id);
  close(again[0]);
  close(again[1]);
  for (int i = 1; i < kPipes; ++i) {
    loop.RemoveWatch(ids[i]);
    close(pipes[i][0]);
    close(pipes[i][1]);
  }
}

// A hand-driven clock that counts how often the loop told it its deadline: once as a timer is
// armed, and once each time the loop goes to wait.
class TellingClock : public platform::TestClock {
 public:
  using TestClock::TestClock;
  void SetLoopDeadline(uint64_t deadlineMs, void (*wake)()) override {
    told.fetch_add(1);
    TestClock::SetLoopDeadline(deadlineMs, wake);
  }
  std::atomic<int> told{0};
};

// The loop sleeps until its earliest timer: time that moves short of the deadline does not wake
// it, time that reaches it does, and the timer fires once, at its deadline.
TEST_F(LoopTest, TheLoopSleepsUntilItsEarliestTimerIsDue) {
  TellingClock clock{1000};
  platform::ScopedClock use(clock);
  std::vector<uint64_t> fired;
  platform::LoopTimer later([&] { fired.push_back(clock.NowMs() + 1'000'000); });
  platform::LoopTimer timer([&] { fired.push_back(clock.NowMs()); });
  later.SetDeadline(9000);
  timer.SetDeadline(1500);
  EXPECT_EQ(clock.NextDeadline(), 1500u);
  const int armed = clock.told.load();
  int toldBeforeDue = 0;
  std::thread mover([&] {
    while (clock.told.load() == armed) std::this_thread::yield();  // the loop is going to wait
    for (uint64_t t : {1100, 1300, 1499}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));  // time for a wrong wake
      clock.Set(t);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    toldBeforeDue = clock.told.load();
    clock.Set(1500);
  });
  EXPECT_TRUE(loop.RunUntil([&] { return !fired.empty(); }, 10000));
  mover.join();
  EXPECT_EQ(toldBeforeDue, armed + 1);  // one wait, from before 1,100 until 1,500
  EXPECT_EQ(fired, std::vector<uint64_t>{1500});
  EXPECT_FALSE(timer.Armed());  // once per deadline
  EXPECT_TRUE(later.Armed());
  EXPECT_EQ(clock.NextDeadline(), 9000u);
}

// On the real clock a timer fires no earlier than its deadline; one armed again from its own
// call fires again, and one cancelled does not fire.
TEST_F(LoopTest, LoopTimersOnTheRealClockFireAtTheirDeadlines) {
  uint64_t deadline = platform::MonotonicMs() + 20;
  int cancelledCalls = 0;
  platform::LoopTimer cancelled([&] { ++cancelledCalls; });
  cancelled.SetDeadline(deadline);
  cancelled.Cancel();
  std::vector<int64_t> lateBy;
  platform::LoopTimer* self = nullptr;
  platform::LoopTimer timer([&] {
    lateBy.push_back(static_cast<int64_t>(platform::MonotonicMs()) - static_cast<int64_t>(deadline));
    if (lateBy.size() < 3) self->SetDeadline(deadline += 10);
  });
  self = &timer;
  timer.SetDeadline(deadline);
  EXPECT_TRUE(loop.RunUntil([&] { return lateBy.size() == 3; }, 5000));
  ASSERT_EQ(lateBy.size(), 3u);
  for (int64_t late : lateBy) EXPECT_GE(late, 0);
  EXPECT_FALSE(loop.RunUntil([] { return false; }, 30));
  EXPECT_EQ(lateBy.size(), 3u);
  EXPECT_EQ(cancelledCalls, 0);
}

TEST_F(LoopTest, WatchedDescriptorsCallBackWithoutReentering) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int calls = 0, depth = 0, maxDepth = 0;
  platform::Loop::WatchId id = 0;
  id = loop.AddWatch(fds[0], platform::kWatchRead, [&](platform::WatchEvents revents) {
    EXPECT_TRUE(revents & platform::kWatchRead);
    ++calls;
    maxDepth = std::max(maxDepth, ++depth);
    loop.Pump();  // the descriptor is still readable, yet this callback is not entered again
    char c;
    ASSERT_EQ(read(fds[0], &c, 1), 1);
    --depth;
    if (c == 'x') loop.RemoveWatch(id);
  });
  ASSERT_EQ(write(fds[1], "a", 1), 1);
  EXPECT_TRUE(loop.RunUntil([&] { return calls == 1; }, 5000));
  std::thread writer([&] { ASSERT_EQ(write(fds[1], "x", 1), 1); });
  EXPECT_TRUE(loop.RunUntil([&] { return calls == 2; }, 5000));
  writer.join();
  ASSERT_EQ(write(fds[1], "b", 1), 1);
  loop.Pump();
  EXPECT_EQ(calls, 2);  // removed
  EXPECT_EQ(maxDepth, 1);
  close(fds[0]);
  close(fds[1]);
}

// A reader that took more from its descriptor than it handled is called back for the rest
// although the descriptor stays quiet; once its buffer is empty, the loop waits again.
TEST_F(LoopTest, AWatchWhoseReaderHoldsBufferedInputIsCalledBackWithoutWaiting) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int buffered = 0, calls = 0;
  loop.AddWatch(
      fds[0], platform::kWatchRead,
      [&](platform::WatchEvents revents) {
        EXPECT_TRUE(revents & platform::kWatchRead);
        ++calls;
        if (buffered > 0) --buffered;
      },
      [&] { return buffered > 0; });
  buffered = 2;  // read already, with the descriptor empty
  EXPECT_TRUE(loop.RunUntil([&] { return buffered == 0; }, 2000));
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(loop.RunUntil([] { return false; }, 50));
  EXPECT_EQ(calls, 2);  // nothing buffered, nothing readable: no call
  close(fds[0]);
  close(fds[1]);
}

TEST_F(LoopTest, SignalsBecomeApplicationWindowMessages) {
  ASSERT_TRUE(loop.HandleSignals());
  std::vector<std::pair<uint32_t, uintptr_t>> seen;
  auto& app = platform::AppWindow();
  auto hook = app.AddHook([&](const Message& m, intptr_t& result) {
    seen.emplace_back(m.message, m.wparam);
    result = m.message == platform::WM_QUERYENDSESSION ? 1 : 0;
    return true;
  });
  pthread_kill(pthread_self(), SIGINT);
  pthread_kill(pthread_self(), SIGTERM);
  EXPECT_TRUE(loop.RunUntil([&] { return seen.size() >= 3; }, 5000));
  pthread_kill(pthread_self(), SIGHUP);
  EXPECT_TRUE(loop.RunUntil([&] { return seen.size() >= 5; }, 5000));
  app.RemoveHook(hook);
  using P = std::pair<uint32_t, uintptr_t>;
  EXPECT_EQ(seen, (std::vector<P>{{platform::WM_CLOSE, 0},
                                  {platform::WM_QUERYENDSESSION, 0},
                                  {platform::WM_ENDSESSION, 1},
                                  {platform::WM_QUERYENDSESSION, 0},
                                  {platform::WM_ENDSESSION, 1}}));
  EXPECT_FALSE(loop.Quitting());  // the hook took them
}

TEST_F(LoopTest, WithoutAHookATerminationSignalEndsTheLoop) {
  ASSERT_TRUE(loop.HandleSignals());
  pthread_kill(pthread_self(), SIGTERM);
  loop.Run();
  EXPECT_TRUE(loop.Quitting());
}

TEST_F(LoopTest, AHookThatRefusesTheSessionEndKeepsTheLoopRunning) {
  ASSERT_TRUE(loop.HandleSignals());
  auto& app = platform::AppWindow();
  std::vector<uintptr_t> ends;
  auto hook = app.AddHook([&](const Message& m, intptr_t& result) {
    if (m.message == platform::WM_QUERYENDSESSION) { result = 0; return true; }
    if (m.message == platform::WM_ENDSESSION) ends.push_back(m.wparam);
    return false;
  });
  pthread_kill(pthread_self(), SIGTERM);
  EXPECT_TRUE(loop.RunUntil([&] { return !ends.empty(); }, 5000));
  app.RemoveHook(hook);
  EXPECT_EQ(ends, std::vector<uintptr_t>{0});
  EXPECT_FALSE(loop.Quitting());
}

}  // namespace
