// The program's one event loop. Everything the main thread does runs from here: posted
// window messages, calls that worker threads hand to the main thread, the descriptors other
// layers register (the display connection, sockets), and the termination signals, which
// arrive as the application window's close and end-of-session messages.
//
// The loop is re-entrant: a modal dialog or a progress report runs a nested RunUntil or Pump
// inside a handler, and every level drains the same queue in the same order.
//
// Idle, the loop sleeps until something happens on a descriptor or until the earliest
// LoopTimer comes due, and not before: a program whose timers are all far off costs nothing.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace platform {

// Message numbers the loop itself produces or that several layers share.
inline constexpr uint32_t WM_CLOSE = 16;
inline constexpr uint32_t WM_QUERYENDSESSION = 17;
inline constexpr uint32_t WM_ENDSESSION = 22;
inline constexpr uint32_t WM_USER = 0x400;

struct Message {
  uint32_t message = 0;
  uintptr_t wparam = 0;
  intptr_t lparam = 0;
};

// Names a message target the way a window handle does: a worker may post to an id whose
// target has meanwhile gone, and the message is then dropped. 0 is no target.
using TargetId = uint32_t;

// Anything that receives messages: a window, or a message-only target such as the program's
// hidden window. Targets live in the main thread.
class MessageTarget {
 public:
  MessageTarget();
  virtual ~MessageTarget();
  MessageTarget(const MessageTarget&) = delete;
  MessageTarget& operator=(const MessageTarget&) = delete;

  TargetId Id() const { return id_; }
  // The window procedure: the message's result.
  virtual intptr_t HandleMessage(const Message& message) = 0;

 private:
  TargetId id_;
};

// Queues a message for its target; thread-safe. False when there is no such target.
bool Post(TargetId target, uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0);

// Delivers a message at once, in the main thread; 0 for an unknown target.
intptr_t Send(TargetId target, uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0);

// The application window: a hidden message target that stands for the whole program. Hooks
// see its messages first, newest hook first; the first that reports the message handled
// gives the result. Without a hook taking it, a close or a session end ends the loop.
class ApplicationWindow final : public MessageTarget {
 public:
  using Hook = std::function<bool(const Message& message, intptr_t& result)>;
  using HookId = uint32_t;

  HookId AddHook(Hook hook);
  void RemoveHook(HookId id);
  intptr_t HandleMessage(const Message& message) override;

 private:
  struct Entry {
    HookId id;
    std::shared_ptr<Hook> hook;
  };
  std::vector<Entry> hooks_;
  HookId nextId_ = 1;
};

ApplicationWindow& AppWindow();

// What a watched descriptor is waited for, or what happened to it: a bit set of our own, so
// that no poll() flag leaves the platform layer. Error and Hangup are reported whether asked
// for or not.
enum WatchEvent : uint8_t {
  kWatchRead = 1,
  kWatchWrite = 2,
  kWatchError = 4,
  kWatchHangup = 8,
};
using WatchEvents = uint8_t;

class Loop {
 public:
  using WatchId = uint32_t;
  using WatchCallback = std::function<void(WatchEvents happened)>;

  // The constructing thread becomes this loop's main thread.
  Loop();
  // Calls still waiting to run are released unrun (RunInMainThread returns false).
  ~Loop();
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  // Descriptors (main thread; platform modules only: display connection, sockets). The
  // callback gets what happened. A callback is not re-entered while it runs, even when it
  // runs a nested loop. Events 0 keeps the watch but stops waiting on it. A reader that
  // buffers what it reads gives `buffered`, true while input it already took from the
  // descriptor waits in its buffer: the loop then calls back as for a readable descriptor
  // instead of waiting on one that stays quiet. Remove a watch before its descriptor is
  // closed: the kernel's interest list, which the loop waits on, is kept by descriptor.
  WatchId AddWatch(int fd, WatchEvents events, WatchCallback callback, std::function<bool()> buffered = nullptr);
  void SetWatchEvents(WatchId id, WatchEvents events);
  void RemoveWatch(WatchId id);

  // Queues a message (any thread).
  void PostMessage(TargetId target, const Message& message);
  // Runs fn in the main thread and waits for it; from the main thread it runs at once. An
  // exception from fn is raised again in the caller. False when the loop was destroyed
  // before it could run the call.
  bool RunInMainThread(std::function<void()> fn);
  // Makes a waiting poll() return (any thread).
  void Wake();

  // Runs until Quit.
  void Run();
  // A nested loop: runs until done() holds (checked before waiting and after every
  // dispatched item), the loop quits, or timeoutMs of real time pass (-1: no limit). True
  // when done() held.
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = -1);
  // Dispatches what is pending now without waiting, then returns; also once the loop quit.
  void Pump();

  // Ends every running level of the loop; it stays ended.
  void Quit();
  bool Quitting() const { return quit_; }

  bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }
  // Messages or calls waiting in the queue.
  bool HasPending();

  // Turns SIGTERM, SIGHUP and SIGINT into application-window messages: SIGINT is a close,
  // SIGTERM and SIGHUP are the end of the session (the query, then the end). Call it before
  // any thread starts, since threads inherit the blocked signal mask. False on failure.
  bool HandleSignals();

 private:
  struct SyncCall;
  struct SignalState;
  struct Item {
    TargetId target = 0;
    Message message;
    std::shared_ptr<SyncCall> call;
  };
  struct Watch {
    WatchId id;
    int fd;
    WatchEvents events;
    std::shared_ptr<WatchCallback> callback;
    std::function<bool()> buffered;
    bool busy = false;
  };

  // What the kernel waits on for one descriptor: the union of its watches' events.
  struct Descriptor {
    std::vector<WatchId> watches;
    uint32_t registered = 0;  // the events the kernel has for it; 0: not in its list
    bool dirty = false;       // its watches' events changed since the kernel was told
    uint32_t standing = 0;    // what one the kernel refused reports at every round
  };

  bool WaitAndDispatch(int timeoutMs, const std::function<bool()>& done, bool stopOnQuit);
  int WaitForEvents(int timeoutMs, std::vector<std::pair<WatchId, WatchEvents>>& ready);
  void TellKernel(bool blocking);
  void MarkDirty(int fd);
  uint32_t WantedEvents(const Descriptor& d) const;
  void CollectReady(int fd, uint32_t happened, std::vector<std::pair<WatchId, WatchEvents>>& ready);
  int TimerTimeout(int timeoutMs);
  bool RunDueTimers(const std::function<bool()>& done, bool stopOnQuit);
  void DispatchWatches(const std::vector<std::pair<WatchId, WatchEvents>>& ready, bool stopOnQuit);
  bool DispatchQueue(size_t limit, const std::function<bool()>& done, bool stopOnQuit);
  void Dispatch(Item& item);
  void DrainSignals();
  void Enqueue(Item item);

  std::thread::id mainThread_;
  int epollFd_ = -1;
  int wakeFd_ = -1;
  int signalFd_ = -1;
  std::unique_ptr<SignalState> signals_;  // the mask to restore, once HandleSignals blocked them
  std::mutex mutex_;
  std::deque<Item> queue_;
  std::unordered_map<WatchId, Watch> watches_;
  std::unordered_map<int, Descriptor> descriptors_;
  std::vector<int> dirty_;           // descriptors whose wanted events may differ from the kernel's
  std::vector<WatchId> buffering_;   // watches with a `buffered` reader
  int refusedCount_ = 0;
  WatchId nextWatch_ = 1;
  bool quit_ = false;
};

// A deadline on the clock source (platform/clock.h) and the call the loop makes, in the main
// thread, once the clock reaches it; the loop waits no longer than until the earliest armed
// timer. A timer fires once per deadline set: its call arms it again if it wants another. A
// call is not re-entered while it runs, even when it runs a nested loop.
//
// Timers are kept for the whole process, not by one loop: whichever loop is the process's
// loop (MainLoop) when a deadline comes serves it, as tests install loops of their own for a
// while. On a hand-driven test clock the loop sleeps until the test moves time past the
// deadline. Main thread, as the loop's watches.
class LoopTimer {
 public:
  explicit LoopTimer(std::function<void()> due);
  ~LoopTimer();
  LoopTimer(const LoopTimer&) = delete;
  LoopTimer& operator=(const LoopTimer&) = delete;

  // Arms the timer for a reading of MonotonicMs; one already past fires in the loop's next
  // round. Replaces the deadline set before.
  void SetDeadline(uint64_t deadlineMs);
  void Cancel();
  bool Armed() const;
  uint64_t Deadline() const;  // 0 while not armed

 private:
  uint32_t id_;
};

// The process's loop: the one installed, else a default one made on first use (whose main
// thread is the first caller's).
Loop& MainLoop();
// Installs a loop as the process's loop (nullptr: back to the default). Tests install their
// own for their lifetime.
void SetMainLoop(Loop* loop);

class ScopedMainLoop {
 public:
  explicit ScopedMainLoop(Loop& loop) { SetMainLoop(&loop); }
  ~ScopedMainLoop() { SetMainLoop(nullptr); }
  ScopedMainLoop(const ScopedMainLoop&) = delete;
  ScopedMainLoop& operator=(const ScopedMainLoop&) = delete;
};

// Shorthands for the process's loop.
inline bool RunInMainThread(std::function<void()> fn) { return MainLoop().RunInMainThread(std::move(fn)); }
inline void Pump() { MainLoop().Pump(); }
inline bool IsMainThread() { return MainLoop().IsMainThread(); }

}  // namespace platform
