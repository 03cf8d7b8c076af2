// The epoll loop, its timers, the message-target registry and the application window.
#include "platform/loop.h"

#include <pthread.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>

#include "platform/clock.h"

namespace platform {
namespace {

// Targets by id. Workers post by id; the target is looked up again when the message is
// dispatched, so a message for a target that went away in between is dropped.
class TargetRegistry {
 public:
  TargetId Add(MessageTarget* target) {
    std::lock_guard lock(mutex_);
    TargetId id = ++last_;
    if (id == 0) id = ++last_;
    targets_[id] = target;
    return id;
  }
  void Remove(TargetId id) {
    std::lock_guard lock(mutex_);
    targets_.erase(id);
  }
  MessageTarget* Find(TargetId id) {
    std::lock_guard lock(mutex_);
    auto it = targets_.find(id);
    return it == targets_.end() ? nullptr : it->second;
  }
  bool Contains(TargetId id) { return Find(id) != nullptr; }

 private:
  std::mutex mutex_;
  std::unordered_map<TargetId, MessageTarget*> targets_;
  TargetId last_ = 0;
};

// Deliberately never destroyed: worker threads may still post while the process exits.
TargetRegistry& Targets() {
  static TargetRegistry* registry = new TargetRegistry;
  return *registry;
}

std::atomic<Loop*> installedLoop{nullptr};

sigset_t SessionSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

struct Loop::SignalState {
  sigset_t oldMask;
};

namespace {

uint32_t ToEpoll(WatchEvents events) {
  uint32_t flags = 0;
  if (events & kWatchRead) flags |= EPOLLIN;
  if (events & kWatchWrite) flags |= EPOLLOUT;
  return flags;
}

WatchEvents FromEpoll(uint32_t happened) {
  WatchEvents events = 0;
  if (happened & (EPOLLIN | EPOLLPRI)) events |= kWatchRead;
  if (happened & EPOLLOUT) events |= kWatchWrite;
  if (happened & EPOLLERR) events |= kWatchError;
  if (happened & EPOLLHUP) events |= kWatchHangup;
  return events;
}

// What a descriptor the kernel cannot wait on reports, as poll() has it: a plain file is
// always ready.
constexpr uint32_t kAlwaysReady = EPOLLIN | EPOLLOUT;

// The loop's own descriptors in the kernel's list carry these instead of a descriptor number.
constexpr uint64_t kWakeKey = uint64_t(1) << 32;
constexpr uint64_t kSignalKey = uint64_t(2) << 32;

// ---- Timers ----

// The timers of the process. Deliberately never destroyed, as the target registry.
class TimerRegistry {
 public:
  struct Entry {
    uint32_t id;
    uint64_t deadline = 0;
    bool armed = false;
    bool busy = false;
    std::shared_ptr<std::function<void()>> due;
  };

  uint32_t Add(std::function<void()> due) {
    std::lock_guard lock(mutex_);
    const uint32_t id = ++last_;
    entries_.push_back({id, 0, false, false, std::make_shared<std::function<void()>>(std::move(due))});
    return id;
  }
  void Remove(uint32_t id) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const Entry& e) { return e.id == id; });
  }
  // True when the timer's call runs now.
  bool Arm(uint32_t id, bool armed, uint64_t deadline) {
    std::lock_guard lock(mutex_);
    Entry* e = Find(id);
    if (!e) return false;
    e->armed = armed;
    e->deadline = armed ? deadline : 0;
    return e->busy;
  }
  bool ArmedFor(uint32_t id, uint64_t& deadline) {
    std::lock_guard lock(mutex_);
    Entry* e = Find(id);
    deadline = e && e->armed ? e->deadline : 0;
    return e && e->armed;
  }
  // The earliest deadline, and whether there is one. A loop may not serve a running call's
  // own (withRunning false); a clock is told of it all the same.
  bool Earliest(uint64_t& deadline, bool withRunning = false) {
    std::lock_guard lock(mutex_);
    bool any = false;
    for (const Entry& e : entries_) {
      if (!e.armed || (e.busy && !withRunning)) continue;
      if (!any || e.deadline < deadline) deadline = e.deadline;
      any = true;
    }
    return any;
  }
  // The calls due at `now`, disarmed and marked running, earliest deadline first.
  std::vector<std::pair<uint32_t, std::shared_ptr<std::function<void()>>>> TakeDue(uint64_t now) {
    std::lock_guard lock(mutex_);
    std::vector<Entry*> due;
    for (Entry& e : entries_)
      if (e.armed && !e.busy && e.deadline <= now) due.push_back(&e);
    std::stable_sort(due.begin(), due.end(), [](const Entry* a, const Entry* b) { return a->deadline < b->deadline; });
    std::vector<std::pair<uint32_t, std::shared_ptr<std::function<void()>>>> calls;
    for (Entry* e : due) {
      e->armed = false;
      e->busy = true;
      calls.emplace_back(e->id, e->due);
    }
    return calls;
  }
  void Finished(uint32_t id) {
    std::lock_guard lock(mutex_);
    if (Entry* e = Find(id)) e->busy = false;
  }

 private:
  Entry* Find(uint32_t id) {
    for (Entry& e : entries_)
      if (e.id == id) return &e;
    return nullptr;
  }

  std::mutex mutex_;
  std::vector<Entry> entries_;
  uint32_t last_ = 0;
};

TimerRegistry& Timers() {
  static TimerRegistry* registry = new TimerRegistry;
  return *registry;
}

void WakeProcessLoop() { MainLoop().Wake(); }

// A hand-driven clock learns of the earliest deadline, so that it wakes the loop when a test
// moves time there (and counts it among the sleepers a test waits for).
void TellClockOfDeadline(bool any, uint64_t deadline) {
  // 0 tells of none; a deadline at 0 is due at any reading, as one at 1 is.
  SetLoopDeadline(any ? std::max<uint64_t>(deadline, 1) : 0, &WakeProcessLoop);
}

void TellClockOfDeadline() {
  uint64_t deadline = 0;
  const bool any = Timers().Earliest(deadline, true);
  TellClockOfDeadline(any, deadline);
}

}  // namespace

struct Loop::SyncCall {
  std::function<void()> fn;
  std::exception_ptr error;
  bool done = false;
  bool ran = false;
  std::mutex mutex;
  std::condition_variable cv;

  void Finish(bool hasRun) {
    {
      std::lock_guard lock(mutex);
      ran = hasRun;
      done = true;
    }
    // Shared by the waiting thread and the queue, so the record outlives this notify; and
    // notified outside the lock, so the woken thread does not run straight into it.
    cv.notify_all();
  }
};

MessageTarget::MessageTarget() : id_(Targets().Add(this)) {}

MessageTarget::~MessageTarget() { Targets().Remove(id_); }

bool Post(TargetId target, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  if (target == 0 || !Targets().Contains(target)) return false;
  MainLoop().PostMessage(target, Message{message, wparam, lparam});
  return true;
}

intptr_t Send(TargetId target, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  MessageTarget* t = Targets().Find(target);
  return t ? t->HandleMessage(Message{message, wparam, lparam}) : 0;
}

ApplicationWindow::HookId ApplicationWindow::AddHook(Hook hook) {
  HookId id = nextId_++;
  hooks_.push_back({id, std::make_shared<Hook>(std::move(hook))});
  return id;
}

void ApplicationWindow::RemoveHook(HookId id) {
  std::erase_if(hooks_, [&](const Entry& e) { return e.id == id; });
}

intptr_t ApplicationWindow::HandleMessage(const Message& message) {
  // A copy, so a hook may add or remove hooks while it runs.
  std::vector<Entry> hooks = hooks_;
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
    intptr_t result = 0;
    if ((*it->hook)(message, result)) return result;
  }
  switch (message.message) {
    case WM_CLOSE:
      MainLoop().Quit();
      return 0;
    case WM_QUERYENDSESSION:
      return 1;
    case WM_ENDSESSION:
      if (message.wparam != 0) MainLoop().Quit();
      return 0;
    default:
      return 0;
  }
}

ApplicationWindow& AppWindow() {
  static ApplicationWindow* window = new ApplicationWindow;
  return *window;
}

Loop::Loop() : mainThread_(std::this_thread::get_id()) {
  epollFd_ = epoll_create1(EPOLL_CLOEXEC);
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = kWakeKey;
  epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &ev);
}

Loop::~Loop() {
  std::deque<Item> left;
  {
    std::lock_guard lock(mutex_);
    left.swap(queue_);
  }
  for (Item& item : left)
    if (item.call) item.call->Finish(false);
  if (signalFd_ >= 0) {
    signalfd_siginfo info;
    while (read(signalFd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    }
    close(signalFd_);
  }
  if (signals_) {
    // Unblock only what this loop blocked; a mask the process had before stays.
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
      if (!sigismember(&signals_->oldMask, sig)) sigaddset(&set, sig);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  }
  if (wakeFd_ >= 0) close(wakeFd_);
  if (epollFd_ >= 0) close(epollFd_);
  Loop* self = this;
  installedLoop.compare_exchange_strong(self, nullptr);
}

// The kernel hears of changed events only before the loop next waits, and only where the
// wanted events differ from what it has: a socket's read interest goes off with each read
// event and on again with the read it announced, mostly within one round.
Loop::WatchId Loop::AddWatch(int fd, WatchEvents events, WatchCallback callback, std::function<bool()> buffered) {
  WatchId id = nextWatch_++;
  if (buffered) buffering_.push_back(id);
  watches_.emplace(id, Watch{id, fd, events, std::make_shared<WatchCallback>(std::move(callback)), std::move(buffered)});
  descriptors_[fd].watches.push_back(id);
  MarkDirty(fd);
  return id;
}

void Loop::SetWatchEvents(WatchId id, WatchEvents events) {
  auto it = watches_.find(id);
  if (it == watches_.end() || it->second.events == events) return;
  it->second.events = events;
  MarkDirty(it->second.fd);
}

// The descriptor's entry in the kernel's list stays until the descriptor is closed, which
// takes it out by itself; one still open whose events come after all its watches went is
// taken out then (CollectReady).
void Loop::RemoveWatch(WatchId id) {
  auto it = watches_.find(id);
  if (it == watches_.end()) return;
  const int fd = it->second.fd;
  watches_.erase(it);
  std::erase(buffering_, id);
  auto d = descriptors_.find(fd);
  if (d == descriptors_.end()) return;
  std::erase(d->second.watches, id);
  if (!d->second.watches.empty()) {
    MarkDirty(fd);
    return;
  }
  if (d->second.standing) --refusedCount_;
  descriptors_.erase(d);
}

void Loop::MarkDirty(int fd) {
  auto d = descriptors_.find(fd);
  if (d == descriptors_.end() || d->second.dirty) return;
  d->second.dirty = true;
  dirty_.push_back(fd);
}

// A watch whose callback runs is not waited on: a nested level must not call it again.
uint32_t Loop::WantedEvents(const Descriptor& d) const {
  uint32_t want = 0;
  for (WatchId id : d.watches) {
    auto it = watches_.find(id);
    if (it != watches_.end() && !it->second.busy) want |= ToEpoll(it->second.events);
  }
  return want;
}

// Before a wait that does not block, interest the kernel has beyond what is wanted may stay:
// what it reports is sifted here anyway, and the next round mostly wants it again.
void Loop::TellKernel(bool blocking) {
  std::vector<int> later;
  for (int fd : dirty_) {
    auto it = descriptors_.find(fd);
    if (it == descriptors_.end()) continue;
    Descriptor& d = it->second;
    const uint32_t want = WantedEvents(d);
    if (d.standing || want == d.registered) {
      d.dirty = false;
      continue;
    }
    if (!blocking && (want & ~d.registered) == 0) {
      later.push_back(fd);
      continue;
    }
    d.dirty = false;
    epoll_event ev{};
    ev.events = want;
    ev.data.u64 = static_cast<uint32_t>(fd);
    int rc;
    if (want == 0) {
      epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);  // one closed already is out of the list
      rc = 0;
    } else if (d.registered == 0) {
      rc = epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &ev);
      if (rc != 0 && errno == EEXIST) rc = epoll_ctl(epollFd_, EPOLL_CTL_MOD, fd, &ev);  // kept after its watches went
    } else {
      rc = epoll_ctl(epollFd_, EPOLL_CTL_MOD, fd, &ev);
      if (rc != 0 && errno == ENOENT) rc = epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &ev);
    }
    if (rc == 0) {
      d.registered = want;
    } else {
      // As poll() has it: a plain file is always ready, a bad descriptor reports its failure.
      d.standing = errno == EPERM ? kAlwaysReady : EPOLLERR;
      ++refusedCount_;
    }
  }
  dirty_.swap(later);
}

void Loop::Enqueue(Item item) {
  bool wasEmpty;
  {
    std::lock_guard lock(mutex_);
    wasEmpty = queue_.empty();
    queue_.push_back(std::move(item));
  }
  // A non-empty queue makes the loop poll without waiting, so only the first item wakes it,
  // and only from another thread: the main thread itself is not waiting.
  if (wasEmpty && !IsMainThread()) Wake();
}

void Loop::PostMessage(TargetId target, const Message& message) {
  Item item;
  item.target = target;
  item.message = message;
  Enqueue(std::move(item));
}

bool Loop::RunInMainThread(std::function<void()> fn) {
  if (IsMainThread()) {
    fn();
    return true;
  }
  auto call = std::make_shared<SyncCall>();
  call->fn = std::move(fn);
  Item item;
  item.call = call;
  Enqueue(std::move(item));
  std::unique_lock lock(call->mutex);
  call->cv.wait(lock, [&] { return call->done; });
  if (call->error) std::rethrow_exception(call->error);
  return call->ran;
}

void Loop::Wake() {
  uint64_t one = 1;
  ssize_t n = write(wakeFd_, &one, sizeof one);
  (void)n;  // a full counter already means "awake"
}

bool Loop::HasPending() {
  std::lock_guard lock(mutex_);
  return !queue_.empty();
}

void Loop::Run() {
  while (!quit_) WaitAndDispatch(-1, nullptr, true);
}

bool Loop::RunUntil(const std::function<bool()>& done, int timeoutMs) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    if (done && done()) return true;
    if (quit_) return false;
    int wait = -1;
    if (timeoutMs >= 0) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now()).count();
      if (left <= 0) return done && done();
      wait = static_cast<int>(left);
    }
    if (WaitAndDispatch(wait, done, true)) return true;
  }
}

// A pump dispatches even after Quit: workers waiting on the main thread must still be
// answered while the program winds down.
void Loop::Pump() { WaitAndDispatch(0, nullptr, false); }

void Loop::Quit() {
  quit_ = true;
  Wake();
}

bool Loop::WaitAndDispatch(int timeoutMs, const std::function<bool()>& done, bool stopOnQuit) {
  std::vector<std::pair<WatchId, WatchEvents>> ready;
  const int n = WaitForEvents(timeoutMs, ready);
  if (n > 0) DispatchWatches(ready, stopOnQuit);
  if ((stopOnQuit && quit_) || (done && done())) return done && done();

  size_t limit;
  {
    std::lock_guard lock(mutex_);
    limit = queue_.size();
  }
  if (DispatchQueue(limit, done, stopOnQuit)) return true;
  if (stopOnQuit && quit_) return false;
  return RunDueTimers(done, stopOnQuit);
}

// Waits for the descriptors, the wake-up, the signals and the earliest timer; gives the
// watches to call back. The count of things that happened (0 on a time-out).
int Loop::WaitForEvents(int timeoutMs, std::vector<std::pair<WatchId, WatchEvents>>& ready) {
  bool anyBuffered = false;
  for (WatchId id : buffering_) {
    auto it = watches_.find(id);
    if (it == watches_.end()) continue;
    const Watch& w = it->second;
    if (w.busy || !(w.events & kWatchRead) || !w.buffered()) continue;
    ready.emplace_back(id, kWatchRead);
    anyBuffered = true;
  }
  bool anyStanding = false;
  if (refusedCount_ > 0)
    for (const auto& [fd, d] : descriptors_) anyStanding = anyStanding || (d.standing && WantedEvents(d) != 0);
  if (HasPending() || anyBuffered || anyStanding) timeoutMs = 0;
  timeoutMs = TimerTimeout(timeoutMs);
  TellKernel(timeoutMs != 0);

  epoll_event events[64];
  int n = epoll_wait(epollFd_, events, 64, timeoutMs);
  if (n < 0) n = 0;  // EINTR: the round goes on as after a time-out
  for (int i = 0; i < n; ++i) {
    const uint64_t key = events[i].data.u64;
    if (key == kWakeKey) {
      uint64_t count;
      ssize_t r = read(wakeFd_, &count, sizeof count);
      (void)r;
    } else if (key == kSignalKey) {
      DrainSignals();
    } else {
      CollectReady(static_cast<int>(key), events[i].events, ready);
    }
  }
  if (refusedCount_ > 0)
    for (auto& [fd, d] : descriptors_)
      if (d.standing) CollectReady(fd, d.standing, ready);
  return n + static_cast<int>(ready.size());
}

// Each watch of the descriptor hears what it waits for, and failures and hang-ups always.
void Loop::CollectReady(int fd, uint32_t happened, std::vector<std::pair<WatchId, WatchEvents>>& ready) {
  auto d = descriptors_.find(fd);
  if (d == descriptors_.end()) {
    // Its watches went while it stayed open: out of the kernel's list, or it is reported on.
    epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
    return;
  }
  for (WatchId id : d->second.watches) {
    auto it = watches_.find(id);
    if (it == watches_.end() || it->second.busy || it->second.events == 0) continue;
    WatchEvents events = FromEpoll(happened);
    events &= static_cast<WatchEvents>(it->second.events | kWatchError | kWatchHangup);
    if (!events) continue;
    auto same = std::find_if(ready.begin(), ready.end(), [&](const auto& r) { return r.first == id; });
    if (same != ready.end()) same->second |= events;  // a buffered reader whose descriptor is ready too
    else ready.emplace_back(id, events);
  }
}

// The wait ends by the earliest timer on the real clock. A hand-driven clock moves only when
// the test moves it, and wakes the loop then; the loop waits as if there were no timer.
int Loop::TimerTimeout(int timeoutMs) {
  if (this != &MainLoop()) return timeoutMs;
  TellClockOfDeadline();
  uint64_t deadline = 0;
  if (!Timers().Earliest(deadline)) return timeoutMs;
  const uint64_t now = MonotonicMs();
  if (deadline <= now) return 0;
  if (ClockIsVirtual()) return timeoutMs;
  const uint64_t left = std::min<uint64_t>(deadline - now, INT_MAX);
  return timeoutMs < 0 ? static_cast<int>(left) : std::min(timeoutMs, static_cast<int>(left));
}

bool Loop::RunDueTimers(const std::function<bool()>& done, bool stopOnQuit) {
  if (this != &MainLoop()) return false;
  for (auto& [id, due] : Timers().TakeDue(MonotonicMs())) {
    (*due)();
    Timers().Finished(id);
    TellClockOfDeadline();  // a call that armed its timer again did so while it ran
    if (done && done()) return true;
    if (stopOnQuit && quit_) break;
  }
  return false;
}

void Loop::DispatchWatches(const std::vector<std::pair<WatchId, WatchEvents>>& ready, bool stopOnQuit) {
  for (const auto& [id, revents] : ready) {
    auto it = watches_.find(id);
    if (it == watches_.end() || it->second.busy) continue;  // removed, or re-entered from a nested loop
    it->second.busy = true;
    const int fd = it->second.fd;
    std::shared_ptr<WatchCallback> callback = it->second.callback;
    MarkDirty(fd);  // a nested level waits without it
    (*callback)(revents);
    // The map may have changed under the callback; find the watch again.
    it = watches_.find(id);
    if (it != watches_.end()) {
      it->second.busy = false;
      MarkDirty(fd);
    }
    if (stopOnQuit && quit_) return;
  }
}

bool Loop::DispatchQueue(size_t limit, const std::function<bool()>& done, bool stopOnQuit) {
  // Only what was queued when the round began: a handler that posts again must not keep
  // this level from returning to poll.
  for (size_t i = 0; i < limit; ++i) {
    Item item;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) break;
      item = std::move(queue_.front());
      queue_.pop_front();
    }
    Dispatch(item);
    if (done && done()) return true;
    if (stopOnQuit && quit_) break;
  }
  return false;
}

void Loop::Dispatch(Item& item) {
  if (item.call) {
    try {
      item.call->fn();
    } catch (...) {
      item.call->error = std::current_exception();
    }
    item.call->Finish(true);
    return;
  }
  if (MessageTarget* target = Targets().Find(item.target)) target->HandleMessage(item.message);
}

bool Loop::HandleSignals() {
  if (signalFd_ >= 0) return true;
  sigset_t set = SessionSignals();
  auto state = std::make_unique<SignalState>();
  if (pthread_sigmask(SIG_BLOCK, &set, &state->oldMask) != 0) return false;
  signals_ = std::move(state);
  signalFd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (signalFd_ < 0) return false;
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = kSignalKey;
  return epoll_ctl(epollFd_, EPOLL_CTL_ADD, signalFd_, &ev) == 0;
}

void Loop::DrainSignals() {
  signalfd_siginfo info;
  while (read(signalFd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    const TargetId app = AppWindow().Id();
    if (info.ssi_signo == SIGINT) {
      Send(app, WM_CLOSE);
    } else {
      // The session ends the way a desktop session does: asked first, then told.
      intptr_t mayEnd = Send(app, WM_QUERYENDSESSION, 0, 0);
      Send(app, WM_ENDSESSION, mayEnd != 0 ? 1 : 0, 0);
    }
  }
}

LoopTimer::LoopTimer(std::function<void()> due) : id_(Timers().Add(std::move(due))) {}

LoopTimer::~LoopTimer() {
  Timers().Remove(id_);
  TellClockOfDeadline();
}

void LoopTimer::SetDeadline(uint64_t deadlineMs) {
  // From its own call, the loop tells the clock once the call is done.
  if (!Timers().Arm(id_, true, deadlineMs)) TellClockOfDeadline();
  // A loop asleep in its main thread waits for the deadline it knew.
  if (!MainLoop().IsMainThread()) MainLoop().Wake();
}

void LoopTimer::Cancel() {
  if (!Timers().Arm(id_, false, 0)) TellClockOfDeadline();
}

bool LoopTimer::Armed() const {
  uint64_t deadline;
  return Timers().ArmedFor(id_, deadline);
}

uint64_t LoopTimer::Deadline() const {
  uint64_t deadline;
  Timers().ArmedFor(id_, deadline);
  return deadline;
}

namespace {

// The loop of the process's main thread while none is installed. Never destroyed: threads may
// still hand calls over while the process exits.
Loop* FallbackLoop() {
  static Loop* fallback = new Loop;
  return fallback;
}

// Built during start-up, in the main thread. Built by the first thread to ask, a worker that
// asked first (a heartbeat handing over its tick) would be taken for the main thread and run
// every call it hands over itself, beside the real main thread.
[[maybe_unused]] Loop* const fallbackAtStart = FallbackLoop();

}  // namespace

Loop& MainLoop() {
  if (Loop* loop = installedLoop.load(std::memory_order_acquire)) return *loop;
  return *FallbackLoop();
}

void SetMainLoop(Loop* loop) { installedLoop.store(loop, std::memory_order_release); }

}  // namespace platform
