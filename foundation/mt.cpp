// The timer scheduler's slots, its tick and its part in closing the program.
#include "foundation/mt.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <ctime>
#include <new>
#include <thread>

#include "foundation/programstate.h"
#include "platform/wallclock.h"
#include "platform/nothrow.h"

Fixed4 SchedulerNow;
int64_t SchedulerMinuteStamp = 0;
int32_t ActiveSlotCount = 0;
int32_t EnabledSlotCount = 0;
bool DialogSoftClose = false;

namespace {

constexpr Fixed4 kOneMs = Fixed4::Ms(1);
constexpr Fixed4 kMaxDelay = Fixed4::Ms(200);
constexpr Fixed4 kIdlePollInterval = Fixed4::Ms(200);
constexpr Fixed4 kIdleAfter = Fixed4::Ms(10000);

bool closeLatch = false;

// Whole periods on the clock. Both values carry the same scale, so the quotient of the raw
// integers, truncated toward zero, is exactly the truncated quotient of the values; the
// scheduler runs this for every slot on every tick. Intervals are at least 1 ms here.
int64_t Periods(Fixed4 now, Fixed4 interval) { return now.Raw() / interval.Raw(); }

Fixed4 PeriodIndex(Fixed4 now, Fixed4 interval) { return Fixed4::Count(Periods(now, interval)); }

// The time left to the next whole multiple of the interval; a whole interval on a boundary.
Fixed4 TimeToNextMultiple(Fixed4 now, Fixed4 interval) {
  Fixed4 sinceLast = Fixed4::FromRaw(now.Raw() % interval.Raw());
  Fixed4 next = interval - sinceLast;
  return next.Raw() <= 0 ? interval : next;
}

MainWindowKind CurrentMainWindow() { return FoundationHooksSlots().MainWindowKindOf(); }

}  // namespace

int64_t CurrentMinuteStamp() {
  platform::CivilTime local;
  if (!platform::LocalTimeOf(platform::WallClockMs(), local)) return 0;
  const int64_t localSeconds =
      platform::DaysFromCivil(local.year, local.month, local.day) * 86400 + local.hour * 3600 +
      local.minute * 60 + local.second;
  // Days since 1899-12-30 times 1,440, rounded half to even; never below 1.
  const long double days = 25569.0L + static_cast<long double>(localSeconds) / 86400.0L;
  const int64_t minutes = RoundHalfEven(days * 1440.0L);
  return minutes <= 0 ? 1 : minutes;
}

void PrimeSchedulerClock() {
  SchedulerNow = TickTime();
  SchedulerMinuteStamp = CurrentMinuteStamp();
}

void InstallSchedulerHooks() {
  if (!FoundationHooksSlots().PrimeSchedulerClock) FoundationHooksSlots().PrimeSchedulerClock.Set(PrimeSchedulerClock);
  if (!FoundationHooksSlots().RequestClose) {
    FoundationHooksSlots().RequestClose.Set([] {
      if (tmt* mt = MtSlot.Get()) mt->RequestClose();
    });
  }
}

void RunApplicationLoop() {
  platform::Loop& loop = platform::MainLoop();
  if (CurrentMainWindow() != MainWindowKind::None) loop.Run();
  // A worker that is ending may still wait for its last call into the main thread.
  const uint64_t until = platform::MonotonicMs() + 200;
  while (LiveTaskCount > 0 && platform::MonotonicMs() < until) {
    loop.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool BeginClose() {
  if (!closeLatch) {
    DialogSoftClose = false;
    closeLatch = true;
  }
  return true;
}

void ResetSchedulerState() {
  SchedulerNow = Fixed4();
  SchedulerMinuteStamp = 0;
  ActiveSlotCount = 0;
  EnabledSlotCount = 0;
  DialogSoftClose = false;
  closeLatch = false;
  FoundationHooksSlots().MainWindowKindOf.Clear();
  FoundationHooksSlots().SaveSettingsIfChanged.Clear();
}

void tmt::Create() {
  trootobject::Create();
  slots_.clear();
  if (AppState != AppRunning) return;
  tickTimer_ = std::make_unique<platform::LoopTimer>([this] { Tick(); });
  ScheduleTick(platform::MonotonicMs(), kOneMs);
  if (OwningSlot()) {
    hook_ = platform::AppWindow().AddHook(
        [this](const platform::Message& m, intptr_t& result) { return MainWindowHook(m, result); });
    hooked_ = true;
  }
}

tmt::~tmt() {
  destroying_ = true;
  *alive_ = false;
  RequestClose();
  tickTimer_.reset();
  if (hooked_) {
    hooked_ = false;
    platform::AppWindow().RemoveHook(hook_);
  }
  ClearAll();
}

tmt::Slot* tmt::Valid(TimerHandle handle) {
  return IsValidHandle(handle) ? &slots_[handle - 1] : nullptr;
}

const tmt::Slot* tmt::Valid(TimerHandle handle) const {
  return IsValidHandle(handle) ? &slots_[handle - 1] : nullptr;
}

TimerHandle tmt::AddTimer(bool enabled, Fixed4 interval, TNotifyEvent event) {
  if (AppState == AppShutDown) return 0;
  try {
    auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.state == SlotFree; });
    size_t index = static_cast<size_t>(free - slots_.begin());
    if (free == slots_.end()) {
      const int32_t before = SlotCount();
      SetSlotCount(before + 1);
      if (SlotCount() == before) return 0;
      index = slots_.size() - 1;
    }
    Slot& slot = slots_[index];
    slot.state = SlotSettingUp;
    slot.event = std::move(event);
    slot.interval = std::max(interval, kOneMs);
    slot.enabled = enabled;
    slot.lastPeriod = PeriodIndex(TickTime(), slot.interval);
    slot.state = SlotActive;
    return static_cast<TimerHandle>(index + 1);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

void tmt::RemoveTimer(TimerHandle& handle) {
  Slot* slot = Valid(handle);
  if (!slot) return;
  slot->state = SlotSettingUp;
  // Moved out first: the event may be the very callback that is running now.
  TNotifyEvent gone = std::move(slot->event);
  slot->event = nullptr;
  slot->enabled = false;
  slot->lastPeriod = Fixed4();
  slot->interval = Fixed4();
  slot->state = SlotFree;
  handle = 0;
}

void tmt::SetSlotCount(int32_t n) { slots_.resize(static_cast<size_t>(std::max(n, 1))); }

bool tmt::SlotInUse(TimerHandle handle) const {
  return handle >= 1 && handle <= SlotCount() && slots_[handle - 1].state != SlotFree;
}

bool tmt::IsValidHandle(TimerHandle handle) const {
  return AppState < 2 && SlotInUse(handle);
}

Fixed4 tmt::GetInterval(TimerHandle handle) const {
  const Slot* slot = Valid(handle);
  return slot ? slot->interval : kOneMs;
}

void tmt::SetInterval(TimerHandle handle, Fixed4 interval) {
  if (Slot* slot = Valid(handle)) slot->interval = std::max(interval, kOneMs);
}

bool tmt::GetEnabled(TimerHandle handle) const {
  const Slot* slot = Valid(handle);
  return slot && slot->enabled;
}

void tmt::SetEnabled(TimerHandle handle, bool enabled) {
  if (Slot* slot = Valid(handle)) slot->enabled = enabled;
}

Fixed4 tmt::AdaptInterval(Fixed4 lastActivity, Fixed4 interval) const {
  if (interval >= kIdlePollInterval) return interval;
  return SchedulerNow - lastActivity >= kIdleAfter ? kIdlePollInterval : interval;
}

void tmt::RequestClose() {
  if (AppState != AppRunning || !OwningSlot()) return;
  // A failing save must not keep the program from closing.
  platform::NoThrow([] { FoundationHooksSlots().SaveSettingsIfChanged(); });
  AppState = AppCloseRequested;
}

bool tmt::BeginClose() { return ::BeginClose(); }

bool tmt::MainWindowHook(const platform::Message& message, intptr_t& result) {
  // Closing runs the shutdown's hooks; a message that fails there still counts as handled.
  return platform::NoThrow(
      [&] {
        switch (message.message) {
          case platform::WM_CLOSE:
            result = 0;
            if (AppState == AppRunning && BeginClose()) RequestClose();
            return true;
          case platform::WM_QUERYENDSESSION:
            result = BeginClose() ? 1 : 0;
            if (message.wparam != 0) RequestClose();
            return true;
          case platform::WM_ENDSESSION:
            result = 0;
            if (message.wparam != 0) RequestClose();
            return true;
          default:
            return false;
        }
      },
      true);
}

// The ticks' own timer: a tick that ends without asking for a delay (one that raised, or
// one that waits for the shutdown to be allowed) is followed a millisecond later.
void tmt::ScheduleTick(uint64_t startMs, Fixed4 delay) {
  if (!tickTimer_) return;
  const int64_t ms = (std::max(delay, kOneMs).Raw() + Fixed4::kScale - 1) / Fixed4::kScale;
  tickTimer_->SetDeadline(startMs + static_cast<uint64_t>(ms));
}

void tmt::Tick() {
  if (destroying_) return;
  Fixed4 delay = kMaxDelay;
  int32_t active = 0, enabled = 0;
  const Fixed4 now = TickTime();
  // Read after the tick clock, so that the deadline falls at the multiple or just after it.
  const uint64_t startMs = platform::MonotonicMs();
  SchedulerNow = now;
  SchedulerMinuteStamp = CurrentMinuteStamp();
  const uint8_t state = AppState;
  const bool closing = state != AppRunning;
  if (state == AppShutDown) {
    ScheduleTick(startMs, requestedDelay_);  // the previous delay
    return;
  }
  ScheduleTick(startMs, kOneMs);
  // A foreign main window keeps a requested close waiting while the timers go on firing.
  const bool shutdownDue =
      state >= 2 || (state == AppCloseRequested && CurrentMainWindow() != MainWindowKind::Other);
  if (shutdownDue) {
    // Inside work that holds the shutdown off, a later tick does it once the work returned:
    // the next tick comes a millisecond later.
    if (!ShutdownHeld()) ShutdownProgram();
    return;
  }
  // A callback that raises ends the tick: the later slots wait for the next one, and the
  // counts stay as they were and the next tick comes a millisecond later.
  if (!platform::NoThrow([&] { return RunSlots(now, closing, delay, active, enabled); }, false)) return;
  ActiveSlotCount = active;
  EnabledSlotCount = enabled;
  requestedDelay_ = std::clamp(delay, kOneMs, kMaxDelay);
  ScheduleTick(startMs, requestedDelay_);
}

bool tmt::RunSlots(Fixed4 now, bool closing, Fixed4& delay, int32_t& active, int32_t& enabled) {
  const std::shared_ptr<bool> alive = alive_;
  // Slots are addressed by index throughout: a callback may add timers and so move them.
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].state != SlotActive) continue;
    ++active;
    if (!slots_[i].enabled || slots_[i].interval < kOneMs) continue;
    const bool due = closing || PeriodIndex(now, slots_[i].interval) != slots_[i].lastPeriod;
    if (due) {
      if (TNotifyEvent event = slots_[i].event) {
        event(this);
        if (!*alive) return false;  // freed inside the callback
      }
      if (i < slots_.size() && slots_[i].state == SlotActive && slots_[i].interval >= kOneMs)
        slots_[i].lastPeriod = PeriodIndex(now, slots_[i].interval);
    }
    if (closing) {
      delay = kMaxDelay;
    } else if (delay > kOneMs && i < slots_.size() && slots_[i].state == SlotActive &&
               slots_[i].enabled && slots_[i].interval >= kOneMs) {
      delay = std::min(delay, TimeToNextMultiple(now, slots_[i].interval));
    }
    ++enabled;
  }
  return true;
}
