#include "platform/loop.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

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
