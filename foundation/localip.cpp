// The local host look-up of the start-up, in a thread of its own.
#include "foundation/localip.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "foundation/encoders.h"
#include "foundation/mt.h"

uint32_t LocalIpNumber = 0;
std::string LocalIpText;

namespace {

// Shared by the look-up thread and the timer that takes its answer; whichever ends last
// frees it, so a look-up that outlives the program touches nothing of the program's.
struct LookupState {
  std::mutex lock;
  bool done = false;
  std::string address;
};

// How often the main thread looks for the answer until it has it.
constexpr int64_t kPollMs = 100;

}  // namespace

void StartLocalIpLookup() {
  tmt* mt = GetMt();
  if (!mt) return;
  auto state = std::make_shared<LookupState>();
  try {
    std::thread([state] {
      std::string name, address;
      GetLocalHostInfo(name, address);
      std::lock_guard<std::mutex> g(state->lock);
      state->address = std::move(address);
      state->done = true;
    }).detach();
  } catch (const std::system_error&) {
    return;  // no thread to be had: the values stay empty
  }
  auto timer = std::make_shared<TimerHandle>(0);
  *timer = mt->AddTimer(true, Fixed4::Ms(kPollMs), [state, timer](void*) {
    std::string address;
    {
      std::lock_guard<std::mutex> g(state->lock);
      if (!state->done) return;
      address = state->address;
    }
    LocalIpNumber = StrToIp(address);
    LocalIpText = IpToStr(LocalIpNumber);
    if (tmt* scheduler = MtSlot.Get()) scheduler->RemoveTimer(*timer);
  });
}
