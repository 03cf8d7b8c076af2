#include "foundation/task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "clockdriver.h"
#include "platform/loop.h"

namespace {

// A task whose run counts itself and can be held at its start until the test lets it go.
class tcountingtask : public ttask {
 public:
  std::atomic<int> runs{0};
  std::atomic<bool> hold{false};
  bool report = true;
  std::function<void()> onBeforeDestroy;

 protected:
  void Work() override {
    ++runs;
    while (hold.load()) std::this_thread::yield();
    if (report) Notify();
  }
  void BeforeDestroy() override {
    if (onBeforeDestroy) onBeforeDestroy();
  }
};

class TaskTest : public ::testing::Test {
 protected:
  platform::Loop loop;
  platform::ScopedMainLoop use{loop};
  platform::TestClock clock{1'000'000};
  ClockDriver driver{clock, loop};
};

TEST_F(TaskTest, EachStartRunsOnceAndReportsInTheMainThread) {
  const int32_t before = LiveTaskCount;
  auto* task = new tcountingtask;
  EXPECT_EQ(LiveTaskCount, before + 1);
  EXPECT_EQ(task->State(), ttask::Idle);
  std::vector<std::pair<void*, std::thread::id>> reports;
  task->OnComplete = [&](void* sender) { reports.emplace_back(sender, std::this_thread::get_id()); };

  task->hold = true;
  task->Start();
  EXPECT_TRUE(task->IsBusy());
  task->Start();  // working: nothing
  task->hold = false;
  driver.PumpUntil([&] { return task->State() == ttask::Idle && reports.size() == 1; });
  EXPECT_EQ(task->runs, 1);
  task->Start();
  driver.PumpUntil([&] { return task->State() == ttask::Idle && reports.size() == 2; });
  EXPECT_EQ(task->runs, 2);
  for (auto& [sender, thread] : reports) {
    EXPECT_EQ(sender, task);
    EXPECT_EQ(thread, std::this_thread::get_id());
  }
  bool destroyed = false;
  task->onBeforeDestroy = [&] { destroyed = true; };
  task->Terminate();  // a waiting task wakes, leaves and frees itself
  EXPECT_TRUE(driver.AwaitTasksEnded());
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(LiveTaskCount, before);
}

// The worker has finished its run and is about to park when the main thread starts it
// again. The start must not be lost: the task runs once more instead of hanging "busy".
TEST_F(TaskTest, AStartGivenWhileTheWorkerIsFinishingIsKept) {
  auto* task = new tcountingtask;
  task->report = false;
  task->Start();
  // The main thread does not pump, so the worker is held on its way to parking, right
  // after it went idle.
  while (task->State() != ttask::Idle) std::this_thread::yield();
  EXPECT_EQ(task->runs, 1);
  task->Start();
  EXPECT_TRUE(task->IsBusy());
  driver.PumpUntil([&] { return task->runs == 2 && task->State() == ttask::Idle; });
  EXPECT_EQ(task->runs, 2);
  task->Start();
  driver.PumpUntil([&] { return task->runs == 3 && task->State() == ttask::Idle; });
  task->Stop();
  EXPECT_TRUE(driver.AwaitTasksEnded());
}

TEST_F(TaskTest, ACallbackThatRaisesDoesNotStopTheWorker) {
  auto* task = new tcountingtask;
  int calls = 0;
  task->OnComplete = [&](void*) {
    ++calls;
    throw std::runtime_error("callback failed");
  };
  task->Start();
  driver.PumpUntil([&] { return calls == 1 && task->State() == ttask::Idle; });
  task->Start();
  driver.PumpUntil([&] { return calls == 2 && task->State() == ttask::Idle; });
  task->Terminate();
  EXPECT_TRUE(driver.AwaitTasksEnded());
}

TEST_F(TaskTest, TerminateDuringARunEndsTheTaskAfterIt) {
  auto* task = new tcountingtask;
  int calls = 0;
  task->OnComplete = [&](void*) { ++calls; };
  task->hold = true;
  task->Start();
  while (task->runs == 0) std::this_thread::yield();
  task->Terminate();
  task->hold = false;
  EXPECT_TRUE(driver.AwaitTasksEnded());
  EXPECT_EQ(calls, 0);  // a terminating task reports nothing
}

TEST_F(TaskTest, HeartbeatFollowsTheRequestedDelayCutTo500Ms) {
  platform::ScopedClock useClock(clock);
  ResetTickTime();
  auto* beat = new ttimertask;
  std::vector<uint64_t> times;
  int64_t nextRequest = 3;
  beat->OnComplete = [&](void* sender) {
    times.push_back(clock.NowMs());
    static_cast<ttimertask*>(sender)->SetRequestedDelay(Fixed4::Ms(nextRequest));
  };
  beat->Start();
  driver.Settle();
  driver.Advance(1);  // no request yet: the interval of 1 ms
  driver.Advance(10);
  nextRequest = 900;
  driver.Advance(3);
  driver.Advance(2000);
  beat->Terminate();
  EXPECT_TRUE(driver.AwaitTasksEnded());
  const uint64_t t0 = 1'000'000;
  EXPECT_EQ(times, (std::vector<uint64_t>{t0 + 1, t0 + 4, t0 + 7, t0 + 10, t0 + 13, t0 + 513,
                                          t0 + 1013, t0 + 1513, t0 + 2013}));
  ResetTickTime();
}

}  // namespace
