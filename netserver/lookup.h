// Host names to IPv4 addresses without blocking the main thread: requests wait in a table of
// 256 slots, a pump hands them to 1..100 worker threads that call the blocking resolver, and
// each finished request fires its completion event in the main thread. Dotted quads are
// answered at once; answers (failures too) are kept for 10 s in a history of 256 names.
//
//   LookupTicket t = GetLookupManagement()->Queue("example.test", 7,
//       [](tlookupmanagement* m, LookupTicket t, int64_t user) { use(m->GetAddress(t)); });
//
// Threads still resolving when the manager goes are left to end by themselves: a resolver
// call cannot be cut short, and waiting for it would hold up the shutdown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/fixed4.h"
#include "foundation/mt.h"
#include "foundation/rootobject.h"
#include "foundation/task.h"

struct LookupTicket {
  int32_t slot = 0;
  int32_t serial = 0;
  friend bool operator==(const LookupTicket&, const LookupTicket&) = default;
  bool IsZero() const { return slot == 0 && serial == 0; }
};

class tlookupmanagement;
using LookupEvent = std::function<void(tlookupmanagement* sender, LookupTicket ticket, int64_t user)>;

class tlookuphistory {
 public:
  explicit tlookuphistory(int32_t size = 256) { SetSize(size); }
  // True when the name is there, valid and at most 10 s old.
  bool Find(const std::string& name, int32_t& entry, uint32_t& address) const;
  void Add(const std::string& name, uint32_t address);
  void SetSize(int32_t n);
  int32_t Size() const { return static_cast<int32_t>(entries_.size()); }

 private:
  struct Entry {
    std::string name;
    Fixed4 stamp;
    uint32_t address = 0;
    bool invalid = true;
  };
  std::vector<Entry> entries_;
  int32_t write_ = 0;
  Fixed4 maxAge_ = Fixed4::Ms(10000);
};

// Replaces resolved addresses by configured ones.
class tmapperip : public trootobject {
 public:
  uint32_t Map(uint32_t address) const;
  void Set(uint32_t address, uint32_t replacement);

 private:
  std::vector<uint32_t> from_, to_;
};

inline ServiceSlot<tmapperip> MapperIpSlot;
inline tmapperip* GetMapperIp() { return GetSingleton(MapperIpSlot); }

class tlookupmanagement : public trootobject {
 public:
  static constexpr uint8_t kFree = 0, kQueued = 1, kResolving = 2, kDone = 3;
  static constexpr int32_t kMaxThreads = 100;

  void Create() override;
  ~tlookupmanagement() override;
  bool IsIdle() override { return BusyCount() == 0; }

  void SetSlotCount(int32_t n);
  void SetPoolSize(int32_t n);
  int32_t PoolSize() const { return poolSize_; }
  void SetMapAddresses(bool on) { mapAddresses_ = on; }

  // Queues a name; the zero ticket when the table is full.
  LookupTicket Queue(const std::string& hostName, int64_t user, LookupEvent event);
  // Calls the completion event of a valid ticket, then frees its slot.
  void Finish(LookupTicket ticket);
  void FinishAll();

  bool IsValid(LookupTicket ticket) const;
  uint8_t GetState(LookupTicket ticket) const;
  bool IsDone(LookupTicket ticket) const { return GetState(ticket) == kDone; }
  uint32_t GetAddress(LookupTicket ticket) const;
  LookupEvent GetEvent(LookupTicket ticket) const;
  LookupTicket TicketOfSlot(int32_t slot) const;
  int32_t BusyCount() const;
  const tlookuphistory& History() const { return history_; }

  // One pump (the timer's callback).
  void Pump();
  int32_t AddListener(TNotifyEvent event);
  void RemoveListener(int32_t& index);

 private:
  class Thread;
  struct Slot {
    uint8_t state = kFree;
    LookupTicket ticket;
    int64_t user = 0;
    std::string hostName;
    uint32_t address = 0;
    LookupEvent event;
  };
  void BringPoolToSize();
  Thread* IdleThread();
  void ThreadDone(Thread* thread);
  void Complete(int32_t slot, uint32_t address);

  std::vector<Slot> slots_;
  std::vector<Thread*> threads_;
  int32_t poolSize_ = 1;
  int32_t serial_ = 0;
  int32_t scan_ = 0;
  bool mapAddresses_ = false;
  tlookuphistory history_;
  Fixed4 lastActivity_;
  TimerHandle timer_ = 0;
  std::vector<TNotifyEvent> listeners_;
};

inline ServiceSlot<tlookupmanagement> LookupManagementSlot;
inline tlookupmanagement* GetLookupManagement() { return GetSingleton(LookupManagementSlot); }
