// The look-up table, its pump, the worker threads and the history.
#include "netserver/lookup.h"

#include <algorithm>

#include "foundation/encoders.h"
#include "foundation/general.h"
#include "foundation/programstate.h"
#include "netserver/netsession.h"
#include "platform/net.h"
#include "platform/text.h"

namespace {

// A dotted quad reads back unchanged through the address conversions.
bool IsDottedQuad(const std::string& name, uint32_t& address) {
  // The name is converted and printed back; only when the printed address equals the name,
  // ignoring ASCII case, is the name its own answer, and every other name goes on to the history
  // or the resolver.
  address = StrToIp(name);
  return platform::AsciiSameText(IpToStr(address), name);
}

}  // namespace

// ---- History --------------------------------------------------------------------------------

bool tlookuphistory::Find(const std::string& name, int32_t& entry, uint32_t& address) const {
  // Both outputs are reset, so every false return gives entry -1 and address 0.
  entry = -1;
  address = 0;
  const Fixed4 now = TickTime();
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    // Add renews a known name in place, so a name has at most one valid entry and the first match
    // is the only one.
    if (e.invalid || !platform::AsciiSameText(e.name, name)) continue;
    // An entry older than maxAge_ (10 s) counts as absent, and the search stops there.
    if (now - e.stamp > maxAge_) return false;
    entry = static_cast<int32_t>(i);
    address = e.address;
    return true;
  }
  return false;
}

void tlookuphistory::Add(const std::string& name, uint32_t address) {
  // A history of size 0 keeps nothing.
  if (entries_.empty()) return;
  // The cursor is brought back into range before it indexes entries_.
  if (write_ < 0 || write_ >= Size()) write_ = 0;
  const Fixed4 now = TickTime();
  bool renewed = false;
  // A known name keeps its entry and gets the new address and time, so its age starts again from
  // now.
  for (Entry& e : entries_) {
    if (!e.invalid && platform::AsciiSameText(e.name, name)) {
      e.address = address;
      e.stamp = now;
      renewed = true;
      break;
    }
  }
  if (!renewed) {
    // A new name overwrites whatever entry the cursor points at.
    Entry& e = entries_[write_];
    e.invalid = true;
    e.name = name;
    e.address = address;
    e.stamp = now;
    e.invalid = false;
  }
  // The cursor moves on after a renewal too; with 256 entries, 255 wraps round to 0.
  write_ = (write_ + 1) % Size();
}

void tlookuphistory::SetSize(int32_t n) {
  // A negative size gives an empty history; shrinking drops the entries past n.
  entries_.resize(static_cast<size_t>(std::max(n, 0)));
  if (write_ >= Size()) write_ = 0;
}

// ---- Address mapper -------------------------------------------------------------------------

uint32_t tmapperip::Map(uint32_t address) const {
  // 0 always maps to 0; Set also refuses 0 as a key.
  if (address == 0) return 0;
  for (size_t i = 0; i < from_.size(); ++i)
    if (from_[i] == address) return to_[i];
  return address;
}

void tmapperip::Set(uint32_t address, uint32_t replacement) {
  // Setting a key already present replaces its target instead of adding a second entry.
  if (address == 0) return;
  for (size_t i = 0; i < from_.size(); ++i)
    if (from_[i] == address) {
      to_[i] = replacement;
      return;
    }
  from_.push_back(address);
  to_.push_back(replacement);
}

// ---- Worker threads -------------------------------------------------------------------------

class tlookupmanagement::Thread final : public ttask {
 public:
  // Written in the main thread before the start, read by the worker while it works and by
  // the main thread in the completion, which runs while the worker waits.
  std::string hostName;
  // The answer; stays 0 when hostName is empty.
  uint32_t address = 0;
  LookupTicket ticket;

 protected:
  // Runs in the worker thread; the main thread is first asked to start the network session and the
  // general object.
  void Work() override {
    address = 0;
    if (!hostName.empty()) {
      platform::RunInMainThread([] {
        if (tnetsession* session = GetNetSession()) session->Startup();
        GetGeneral();
      });
      uint32_t quad = 0;
      // A dotted quad is converted directly without calling the resolver.
      address = IsDottedQuad(hostName, quad) ? quad : platform::net::ResolveIpv4(hostName);
    }
    // Notify hands over to the completion, which reaches ThreadDone through the OnComplete set in
    // BringPoolToSize.
    Notify();
  }
};

// ---- The manager ----------------------------------------------------------------------------

void tlookupmanagement::Create() {
  // 256 slots, 256 history entries and one worker; threads_ gets one null entry per possible
  // thread, so indices 0..kMaxThreads-1 are always valid, and a 200 ms timer calls Pump.
  trootobject::Create();
  poolSize_ = 1;
  SetSlotCount(256);
  history_.SetSize(256);
  threads_.assign(kMaxThreads, nullptr);
  if (tmt* mt = GetMt()) {
    lastActivity_ = mt->GetMinuteAgo();
    timer_ = mt->AddTimer(true, Fixed4::Ms(200), [this](void*) { Pump(); });
  }
}

tlookupmanagement::~tlookupmanagement() {
  try {
    // The timer is removed first so no Pump runs while the slots are being emptied.
    if (tmt* mt = MtSlot.Get()) mt->RemoveTimer(timer_);
    // Every busy slot is finished, its event firing with the address the slot holds, 0 for one not
    // yet done.
    for (int32_t i = 0; i < static_cast<int32_t>(slots_.size()); ++i) Finish(slots_[i].ticket);
    poolSize_ = 0;
    for (auto it = threads_.rbegin(); it != threads_.rend(); ++it) {
      // Left to end by itself (it frees itself): a resolver call cannot be cut short.
      if (*it) (*it)->Stop();
      *it = nullptr;
    }
  } catch (...) {
  }
}

void tlookupmanagement::SetSlotCount(int32_t n) {
  // At least one slot stays; slots past the new count are finished, firing their events, before
  // resize drops them.
  n = std::max(n, 1);
  for (int32_t i = n; i < static_cast<int32_t>(slots_.size()); ++i) Finish(slots_[i].ticket);
  slots_.resize(static_cast<size_t>(n));
  // The scan start is reset when it would point past the table.
  if (scan_ >= n) scan_ = 0;
}

// Kept within 1..kMaxThreads: 0 becomes 1, 500 becomes 100.
void tlookupmanagement::SetPoolSize(int32_t n) { poolSize_ = std::clamp(n, 1, kMaxThreads); }

LookupTicket tlookupmanagement::Queue(const std::string& hostName, int64_t user, LookupEvent event) {
  // The first free slot is taken; with every slot busy the zero ticket {0, 0} comes back.
  for (int32_t i = 0; i < static_cast<int32_t>(slots_.size()); ++i) {
    Slot& s = slots_[i];
    if (s.state != kFree) continue;
    tgeneral::AddSafeOr(serial_, 1, 1);
    // A ticket is the slot index plus a running serial, so a ticket kept after its slot was freed
    // and reused no longer matches.
    s.ticket = {i, serial_};
    s.user = user;
    s.hostName = hostName;
    s.address = 0;
    s.event = std::move(event);
    s.state = kQueued;
    return s.ticket;
  }
  return {};
}

bool tlookupmanagement::IsValid(LookupTicket t) const {
  // Valid only while the slot holds the very same ticket and is busy; a stale ticket for a reused
  // slot differs in its serial.
  return t.slot >= 0 && t.slot < static_cast<int32_t>(slots_.size()) && slots_[t.slot].ticket == t &&
         slots_[t.slot].state != kFree;
}

// Invalid tickets read as kFree here, as address 0 and as no event below.
uint8_t tlookupmanagement::GetState(LookupTicket t) const { return IsValid(t) ? slots_[t.slot].state : kFree; }

uint32_t tlookupmanagement::GetAddress(LookupTicket t) const { return IsValid(t) ? slots_[t.slot].address : 0; }

LookupEvent tlookupmanagement::GetEvent(LookupTicket t) const { return IsValid(t) ? slots_[t.slot].event : nullptr; }

LookupTicket tlookupmanagement::TicketOfSlot(int32_t slot) const {
  return slot >= 0 && slot < static_cast<int32_t>(slots_.size()) ? slots_[slot].ticket : LookupTicket{};
}

int32_t tlookupmanagement::BusyCount() const {
  return static_cast<int32_t>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.state != kFree; }));
}

void tlookupmanagement::Finish(LookupTicket t) {
  if (!IsValid(t)) return;
  // Event and user are copied first, since the event may finish the ticket or queue into this very
  // slot.
  LookupEvent event = slots_[t.slot].event;
  const int64_t user = slots_[t.slot].user;
  if (event) {
    try {
      event(this, t, user);
    } catch (...) {
    }
  }
  // The event may have finished the ticket itself, or the slot may hold a new request.
  if (!IsValid(t)) return;
  Slot& s = slots_[t.slot];
  s.event = nullptr;
  s.hostName.clear();
  s.ticket = {};
  s.state = kFree;
}

void tlookupmanagement::FinishAll() {
  for (int32_t i = 0; i < static_cast<int32_t>(slots_.size()); ++i) Finish(slots_[i].ticket);
}

// Without an event the slot stays kDone and keeps the address for IsDone and GetAddress until the
// caller finishes it.
void tlookupmanagement::Complete(int32_t slot, uint32_t address) {
  Slot& s = slots_[slot];
  s.address = address;
  s.state = kDone;
  if (s.event) Finish(s.ticket);
}

void tlookupmanagement::BringPoolToSize() {
  // The pool is neither grown nor shrunk unless AppState is 0.
  if (AppState.load() != 0) return;
  for (int32_t i = 0; i < kMaxThreads; ++i) {
    if (i < poolSize_ && !threads_[i]) {
      Thread* t = new Thread();
      // The thread's completion goes to ThreadDone with the thread itself.
      t->OnComplete = [this](void* sender) { ThreadDone(static_cast<Thread*>(static_cast<ttask*>(sender))); };
      threads_[i] = t;
    } else if (i >= poolSize_ && threads_[i]) {
      // Threads beyond the pool size are stopped and forgotten, not waited for.
      threads_[i]->Stop();
      threads_[i] = nullptr;
    }
  }
}

tlookupmanagement::Thread* tlookupmanagement::IdleThread() {
  BringPoolToSize();
  // Only threads within the pool size are offered, the first idle one in index order.
  for (int32_t i = 0; i < poolSize_ && i < kMaxThreads; ++i)
    if (threads_[i] && threads_[i]->State() == ttask::Idle) return threads_[i];
  return nullptr;
}

void tlookupmanagement::Pump() {
  // Nothing is pumped once AppState reaches 2.
  if (AppState.load() >= 2) return;
  try {
    bool found = false;
    bool threadsLeft = true;
    const int32_t n = static_cast<int32_t>(slots_.size());
    for (int32_t k = 0; k < n; ++k) {
      // The scan starts at scan_ and wraps: with 256 slots and scan_ 250, slots 250..255 come
      // before 0..249.
      const int32_t i = (scan_ + k) % n;
      if (slots_[i].state != kQueued) continue;
      found = true;
      uint32_t address = 0;
      int32_t entry = 0;
      // Dotted quads and fresh history entries are answered here in the main thread before any
      // thread is sought, and they still are after the threads have run out.
      if (IsDottedQuad(slots_[i].hostName, address)) {
        Complete(i, address);
      } else if (history_.Find(slots_[i].hostName, entry, address)) {
        Complete(i, address);
      } else if (threadsLeft) {
        Thread* t = IdleThread();
        // With no idle thread, the remaining slots that need the resolver stay queued for a later
        // pump.
        if (!t) {
          threadsLeft = false;
          continue;
        }
        // kResolving keeps later pumps from handing the slot out a second time.
        slots_[i].state = kResolving;
        t->ticket = slots_[i].ticket;
        t->hostName = slots_[i].hostName;
        t->DoStart();
      }
    }
    // The start moves by the pool size on each pump so that slots later in the table get their
    // turn first; with one thread it moves one slot per pump.
    scan_ = n > 0 ? (scan_ + poolSize_) % n : 0;
    // Listeners are called on every pump, whether or not anything was queued; removed listeners
    // are null entries and are skipped.
    for (size_t i = 0; i < listeners_.size(); ++i)
      if (listeners_[i]) listeners_[i](this);
    tmt* mt = MtSlot.Get();
    // lastActivity_ moves only when a queued slot was seen, and the timer's interval is then
    // adapted from it with 20 ms passed to AdaptInterval.
    if (found) lastActivity_ = mt ? mt->GetNow() : TickTime();
    if (mt && timer_) mt->SetInterval(timer_, mt->AdaptInterval(lastActivity_, Fixed4::Ms(20)));
  } catch (...) {
  }
}

void tlookupmanagement::ThreadDone(Thread* thread) {
  // Once AppState reaches 2, late answers are dropped.
  if (AppState.load() >= 2) return;
  uint32_t address = thread->address;
  // Mapping applies only when switched on and to nonzero answers.
  if (mapAddresses_ && address != 0)
    if (tmapperip* mapper = GetMapperIp()) address = mapper->Map(address);
  // The answer goes into the history even when it is 0, so a zero answer is also reused for 10 s.
  history_.Add(thread->hostName, address);
  const LookupTicket t = thread->ticket;
  // The slot is completed only if its ticket still stands and it is not already done; a ticket
  // finished meanwhile, or a slot reused under a new serial, is left alone.
  if (IsValid(t) && slots_[t.slot].state != kDone) Complete(t.slot, address);
}

int32_t tlookupmanagement::AddListener(TNotifyEvent event) {
  listeners_.push_back(std::move(event));
  // The returned index is the listener's position; it stays good because RemoveListener never
  // shrinks the list.
  return static_cast<int32_t>(listeners_.size()) - 1;
}

void tlookupmanagement::RemoveListener(int32_t& index) {
  // The entry is nulled rather than erased so other listeners keep their indices, and the caller's
  // index becomes -1 so a second remove does nothing.
  if (index >= 0 && index < static_cast<int32_t>(listeners_.size())) listeners_[index] = nullptr;
  index = -1;
}
