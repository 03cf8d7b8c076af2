// The poll() loop, the message-target registry and the application window.
#include "platform/loop.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <unordered_map>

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

short ToPoll(WatchEvents events) {
  short flags = 0;
  if (events & kWatchRead) flags |= POLLIN;
  if (events & kWatchWrite) flags |= POLLOUT;
  return flags;
}

WatchEvents FromPoll(short revents) {
  WatchEvents events = 0;
  if (revents & (POLLIN | POLLPRI)) events |= kWatchRead;
  if (revents & POLLOUT) events |= kWatchWrite;
  if (revents & (POLLERR | POLLNVAL)) events |= kWatchError;
  if (revents & POLLHUP) events |= kWatchHangup;
  return events;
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
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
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
  Loop* self = this;
  installedLoop.compare_exchange_strong(self, nullptr);
}

Loop::WatchId Loop::AddWatch(int fd, WatchEvents events, WatchCallback callback, std::function<bool()> buffered) {
  WatchId id = nextWatch_++;
  watches_.push_back({id, fd, events, std::make_shared<WatchCallback>(std::move(callback)), std::move(buffered)});
  return id;
}

void Loop::SetWatchEvents(WatchId id, WatchEvents events) {
  for (Watch& w : watches_)
    if (w.id == id) w.events = events;
}

void Loop::RemoveWatch(WatchId id) {
  std::erase_if(watches_, [&](const Watch& w) { return w.id == id; });
}

void Loop::Enqueue(Item item) {
  bool wasEmpty;
  {
    std::lock_guard lock(mutex_);
    wasEmpty = queue_.empty();
    queue_.push_back(std::move(item));
  }
  // A non-empty queue makes the loop poll without waiting, so only the first item wakes it.
  if (wasEmpty) Wake();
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
  std::vector<pollfd> fds;
  std::vector<WatchId> ids;
  fds.push_back({wakeFd_, POLLIN, 0});
  if (signalFd_ >= 0) fds.push_back({signalFd_, POLLIN, 0});
  const size_t firstWatch = fds.size();
  std::vector<bool> buffered;
  for (const Watch& w : watches_) {
    if (w.busy || w.events == 0) continue;
    fds.push_back({w.fd, ToPoll(w.events), 0});
    ids.push_back(w.id);
    buffered.push_back((w.events & kWatchRead) && w.buffered && w.buffered());
  }
  const bool anyBuffered = std::find(buffered.begin(), buffered.end(), true) != buffered.end();
  if (HasPending() || anyBuffered) timeoutMs = 0;
  int n = poll(fds.data(), fds.size(), timeoutMs);
  if (n < 0 && errno != EINTR) n = 0;

  if (n > 0 || anyBuffered) {
    if (n > 0 && (fds[0].revents & POLLIN)) {
      uint64_t count;
      ssize_t r = read(wakeFd_, &count, sizeof count);
      (void)r;
    }
    if (n > 0 && signalFd_ >= 0 && (fds[1].revents & POLLIN)) DrainSignals();
    std::vector<std::pair<WatchId, WatchEvents>> ready;
    for (size_t i = firstWatch; i < fds.size(); ++i) {
      WatchEvents happened = n > 0 ? FromPoll(fds[i].revents) : WatchEvents(0);
      if (buffered[i - firstWatch]) happened = WatchEvents(happened | kWatchRead);
      if (happened) ready.emplace_back(ids[i - firstWatch], happened);
    }
    if (!ready.empty()) DispatchWatches(ready, stopOnQuit);
  }
  if ((stopOnQuit && quit_) || (done && done())) return done && done();

  size_t limit;
  {
    std::lock_guard lock(mutex_);
    limit = queue_.size();
  }
  return DispatchQueue(limit, done, stopOnQuit);
}

void Loop::DispatchWatches(const std::vector<std::pair<WatchId, WatchEvents>>& ready, bool stopOnQuit) {
  for (const auto& entry : ready) {
    const WatchId id = entry.first;
    const WatchEvents revents = entry.second;
    auto it = std::find_if(watches_.begin(), watches_.end(), [&](const Watch& w) { return w.id == id; });
    if (it == watches_.end() || it->busy) continue;  // removed, or re-entered from a nested loop
    it->busy = true;
    std::shared_ptr<WatchCallback> callback = it->callback;
    (*callback)(revents);
    // The list may have changed under the callback; find the watch again.
    it = std::find_if(watches_.begin(), watches_.end(), [&](const Watch& w) { return w.id == id; });
    if (it != watches_.end()) it->busy = false;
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
  return signalFd_ >= 0;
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
