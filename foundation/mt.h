// tmt, the timer scheduler every periodic job of the program registers with, and the
// scheduler's side of the close protocol.
//
// Timers are phase-aligned: a timer of interval T fires in the first tick after the clock
// passes a whole multiple of T, so all timers of one interval fire in the same tick, in slot
// order. Ticks run in the main thread, from the main loop's own wait: each tick sets the
// loop's deadline for the next, and between ticks the program sleeps. A timer never fires at
// once on registration, and periods that passed unseen are not made up.
//
//   TimerHandle poll = GetMt()->AddTimer(true, Fixed4::Ms(200), [this](void*) { Poll(); });
//   ...
//   GetMt()->RemoveTimer(poll);      // poll is 0 afterwards
//
// Callbacks may add and remove timers, their own included. Closing: the scheduler hooks the
// application window, so a close or session-end message (and the termination signals,
// which the loop turns into those) requests the close; RequestClose saves changed settings
// and sets AppState to 1, and the next tick runs Shutdown.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/fixed4.h"
#include "foundation/rootobject.h"
#include "foundation/task.h"
#include "platform/loop.h"

// The 1-based slot number of a timer; 0 is none.
using TimerHandle = int32_t;

// Process-wide values the ticks keep. SchedulerNow is the clock at the start of the latest
// tick (primed at start-up); the minute stamp is the local date-time in whole minutes.
extern Fixed4 SchedulerNow;
extern int64_t SchedulerMinuteStamp;
// Written by every completed tick; the information page shows them.
extern int32_t ActiveSlotCount;
extern int32_t EnabledSlotCount;

// The message dialogs' soft-close option: the scheme application copies it from the
// settings, the dialogs read it, and the close latch clears it so that dialogs shown while
// closing run modally.
extern bool DialogSoftClose;

// What the application's main window is, for the tick that follows a close request
// (FoundationHooks::MainWindowKindOf; none until the window layer answers). The store's
// "save if changed" is FoundationHooks::SaveSettingsIfChanged.
enum class MainWindowKind { None, HostWindow, Other };

class tmt : public trootobject {
 public:
  static constexpr uint8_t SlotFree = 0;
  static constexpr uint8_t SlotSettingUp = 1;
  static constexpr uint8_t SlotActive = 3;

  void Create() override;
  ~tmt() override;

  // The new timer's handle; 0 once shut down or when no slot can be had.
  TimerHandle AddTimer(bool enabled, Fixed4 interval, TNotifyEvent event);
  // Frees a valid handle's slot and sets the variable to 0; an invalid one is left as is.
  void RemoveTimer(TimerHandle& handle);

  int32_t SlotCount() const { return static_cast<int32_t>(slots_.size()); }
  // Resizes to max(n, 1) slots; new slots are free.
  void SetSlotCount(int32_t n);
  bool SlotInUse(TimerHandle handle) const;
  // False for every handle once closing has gone past the close request.
  bool IsValidHandle(TimerHandle handle) const;
  Fixed4 GetInterval(TimerHandle handle) const;                // 1 ms for an invalid handle
  void SetInterval(TimerHandle handle, Fixed4 interval);       // at least 1 ms
  bool GetEnabled(TimerHandle handle) const;
  void SetEnabled(TimerHandle handle, bool enabled);
  void ClearAll() { slots_.clear(); }

  Fixed4 GetNow() const { return SchedulerNow; }
  Fixed4 GetMinuteAgo() const { return SchedulerNow - Fixed4::Ms(60000); }
  // Pollers slow down when idle: an interval under 200 ms becomes 200 ms once 10 s have
  // passed since lastActivity.
  Fixed4 AdaptInterval(Fixed4 lastActivity, Fixed4 interval) const;

  // Saves changed settings and sets AppState to 1; only from state 0 and only on the
  // registered scheduler. The state is set even when the save fails.
  void RequestClose();
  // The application window hook: close and session messages become a close request.
  bool MainWindowHook(const platform::Message& message, intptr_t& result);
  // The one-shot close latch (see BeginClose below).
  bool BeginClose();

  // One tick: runs the due timers and sets the delay to the next tick.
  void Tick();

  // False for a scheduler built while closing: it never ticks.
  bool Ticking() const { return tickTimer_ != nullptr; }
  // The delay the latest tick asked for (0 before the first).
  Fixed4 RequestedDelay() const { return requestedDelay_; }
  bool Hooked() const { return hooked_; }

 private:
  struct Slot {
    uint8_t state = SlotFree;
    TNotifyEvent event;
    Fixed4 lastPeriod;
    Fixed4 interval;
    bool enabled = false;
  };
  Slot* Valid(TimerHandle handle);
  const Slot* Valid(TimerHandle handle) const;
  // Runs the slots of one tick; false when the scheduler went away inside a callback.
  bool RunSlots(Fixed4 now, bool closing, Fixed4& delay, int32_t& active, int32_t& enabled);
  // The next tick comes `delay` after the clock reading startMs.
  void ScheduleTick(uint64_t startMs, Fixed4 delay);

  bool destroying_ = false;
  bool hooked_ = false;
  platform::ApplicationWindow::HookId hook_ = 0;
  std::unique_ptr<platform::LoopTimer> tickTimer_;
  Fixed4 requestedDelay_;
  std::vector<Slot> slots_;
  // Cleared by the destructor; a tick holds a copy to notice that a callback freed the
  // scheduler.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

inline ServiceSlot<tmt> MtSlot;
inline tmt* GetMt() { return GetSingleton(MtSlot); }

// The one-shot latch taken before closing: the first call clears the dialogs' soft-close
// option. Every call returns true.
bool BeginClose();

// Start-up: primes SchedulerNow and the minute stamp before the first tick.
void PrimeSchedulerClock();

// Installs the scheduler's steps of the start-up and of the close request into FoundationHooks
// (where they are still empty).
void InstallSchedulerHooks();

// The program's message loop: runs while there is a main window, until Shutdown ends it
// (without a main window it returns at once). Afterwards it gives the worker threads that
// are ending a moment to finish their last call into the main thread.
void RunApplicationLoop();

// The local date-time in whole minutes, as the ticks stamp it.
int64_t CurrentMinuteStamp();

// Restores the process-wide scheduler values and the close latch, for tests.
void ResetSchedulerState();
