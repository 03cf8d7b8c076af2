// Executable path and detached process start through posix_spawnp.
#include "platform/process.h"

#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/loop.h"
#include "platform/paths.h"
#include "platform/text.h"

extern char** environ;

namespace platform {
namespace {

std::mutex spawnerLock;
Spawner spawnerOverride;

// How long an opener that failed to find a program for its target has to say so, and how
// often it is looked at meanwhile.
constexpr uint64_t kOpenerWatchMs = 5000;
constexpr uint64_t kOpenerPollMs = 100;

// The openers still watched, and the statuses of those the reaper below took first.
struct OpenerWatch {
  pid_t pid;
  uint64_t until;
  std::function<void()> failed;
};
std::mutex watchLock;
std::vector<OpenerWatch> watchedOpeners;
std::map<pid_t, int> reapedStatus;

// Detached children are never waited for; finished ones are reaped at the next start so
// they do not linger as zombies. A watched opener's status is kept for its watch.
void ReapFinishedChildren() {
  int status = 0;
  for (pid_t pid; (pid = waitpid(-1, &status, WNOHANG)) > 0;) {
    std::lock_guard<std::mutex> g(watchLock);
    for (const OpenerWatch& w : watchedOpeners)
      if (w.pid == pid) reapedStatus[pid] = status;
  }
}

LoopTimer& OpenerTimer();

// Looks at every watched opener: one that ended with a failure has its failure run (outside
// the lock, since it may show a dialog), one that ended well or outlived its watch is let go.
void CheckOpeners() {
  std::vector<std::function<void()>> failures;
  bool more = false;
  {
    std::lock_guard<std::mutex> g(watchLock);
    const uint64_t now = MonotonicMs();
    for (auto w = watchedOpeners.begin(); w != watchedOpeners.end();) {
      int status = 0;
      const pid_t ended = waitpid(w->pid, &status, WNOHANG);
      bool done = ended == w->pid;
      if (ended < 0) {
        const auto kept = reapedStatus.find(w->pid);
        done = true;
        if (kept != reapedStatus.end()) {
          status = kept->second;
          reapedStatus.erase(kept);
        }
      }
      if (done && WIFEXITED(status) && WEXITSTATUS(status) != 0 && w->failed) failures.push_back(std::move(w->failed));
      if (done || now >= w->until) w = watchedOpeners.erase(w);
      else ++w;
    }
    more = !watchedOpeners.empty();
  }
  if (more) OpenerTimer().SetDeadline(MonotonicMs() + kOpenerPollMs);
  for (const std::function<void()>& failed : failures) failed();
}

// Made once and never destroyed: a watch may still be armed while the process exits.
LoopTimer& OpenerTimer() {
  static LoopTimer* timer = new LoopTimer(CheckOpeners);
  return *timer;
}

// Starts the program and gives its process id; 0 when it could not be started.
pid_t SpawnProcess(const std::string& program, const std::vector<std::string>& args) {
  ReapFinishedChildren();
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child gets its own process group so a terminal's Ctrl+C aimed at us does not reach it.
  // It starts with no signal blocked: the loop blocks the termination signals in the thread
  // that starts programs, and a mask outlives the exec.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  return rc == 0 ? pid : 0;
}

// The start the tests stand in for, when they have set a spawner: its result; none otherwise.
std::optional<bool> SpawnedByOverride(const std::string& program, const std::vector<std::string>& args) {
  std::lock_guard<std::mutex> g(spawnerLock);
  if (!spawnerOverride) return std::nullopt;
  return spawnerOverride(program, args);
}

// The escapes every string value of a desktop entry takes; "%" is doubled besides in Exec,
// where it would start a field code.
std::string EscapeValue(std::string_view value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string QuoteArgument(std::string_view arg) {
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

// An address starts with its scheme, two letters at least before the ":" ("C:" is a drive).
bool IsAddress(std::string_view target) {
  const size_t colon = target.find(':');
  if (colon == std::string_view::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(target[0]))) return false;
  return std::all_of(target.begin(), target.begin() + std::ptrdiff_t(colon), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

// The opener reads the system's bytes: an address in UTF-8 (its escapes are ASCII and stay as
// they are), a file or folder as the system spells its path.
std::string ShellTarget(const std::string& target) {
  return IsAddress(target) ? Cp1252ToUtf8(target) : NativePath(target);
}

}  // namespace

std::string DesktopExecLine(const std::string& program, const std::vector<std::string>& args) {
  std::string line = QuoteArgument(NativePath(program));
  for (const auto& a : args) {
    line += ' ';
    line += QuoteArgument(Cp1252ToUtf8(a));
  }
  return EscapeValue(line);
}

bool WriteDesktopEntry(const std::string& path, const DesktopEntry& entry) {
  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
  text += "Name=" + EscapeValue(Cp1252ToUtf8(entry.name)) + "\n";
  text += "Exec=" + DesktopExecLine(entry.program, entry.args) + "\n";
  if (!entry.workingFolder.empty()) {
    text += "Path=" + EscapeValue(NativePath(entry.workingFolder)) + "\n";
  }
  text += "Terminal=false\n";
  return ReplaceFile(path, text) == FileStatus::Ok;
}

std::string ExecutablePath() {
  std::string buf(4096, '\0');
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buf.size()) {
      buf.resize(static_cast<size_t>(n));
      return buf;
    }
    buf.resize(buf.size() * 2);
  }
}

bool SpawnDetached(const std::string& program, const std::vector<std::string>& args) {
  if (program.empty()) return false;
  if (const std::optional<bool> done = SpawnedByOverride(program, args)) return *done;
  return SpawnProcess(program, args) != 0;
}

bool OpenInShell(const std::string& target, std::function<void()> failed) {
  if (target.empty()) return false;
  const std::vector<std::string> args{ShellTarget(target)};
  if (const std::optional<bool> done = SpawnedByOverride("xdg-open", args)) return *done;
  const pid_t pid = SpawnProcess("xdg-open", args);
  if (pid == 0) return false;
  if (failed) {
    {
      std::lock_guard<std::mutex> g(watchLock);
      watchedOpeners.push_back({pid, MonotonicMs() + kOpenerWatchMs, std::move(failed)});
    }
    OpenerTimer().SetDeadline(MonotonicMs() + kOpenerPollMs);
  }
  return true;
}

void SetSpawner(Spawner spawner) {
  std::lock_guard<std::mutex> g(spawnerLock);
  spawnerOverride = std::move(spawner);
}

namespace {
// Blocks from this size on are mapped for themselves and given back when freed.
constexpr size_t kMappedBlock = size_t{32} << 20;
}  // namespace

void TuneAllocator() {
  mallopt(M_MMAP_THRESHOLD, int(kMappedBlock));
  mallopt(M_TRIM_THRESHOLD, int(2 * kMappedBlock));
}

void AdviseLargeBlock(void* data, size_t size) {
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  // A smaller block comes from heap memory that is mostly in use already: advice there would
  // only have the system compact memory for pages that are never fresh.
  if (!data || size < kMappedBlock) return;
  // Only whole huge pages inside the block: advice on a neighbour's memory would change it too.
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kHugePage - 1);
  // Advice the system does not take (huge pages switched off) leaves ordinary pages.
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void ReserveFresh(std::string& text, size_t size) {
  std::string fresh;
  fresh.reserve(size);
  AdviseLargeBlock(fresh.data(), fresh.capacity());
  text.swap(fresh);
}

}  // namespace platform
