// The list of named hook slots.
#include "platform/hook.h"

#include <mutex>

namespace platform {

namespace {

// Plain pointers, constant-initialised: the list outlives every slot that leaves it at exit.
HookSlot* first = nullptr;
HookSlot* last = nullptr;
std::mutex listLock;

}  // namespace

// Appends at the tail under the lock, so the list keeps creation order; a slot with a null name is
// never linked, and its destructor returns early to match.
HookSlot::HookSlot(SlotRole role, const char* name) : name_(name), role_(role) {
  if (!name_) return;
  std::lock_guard lock(listLock);
  previous_ = last;
  (last ? last->next_ : first) = this;
  last = this;
}

// A copy takes its own place at the tail with the same name and role, never the source's links.
HookSlot::HookSlot(const HookSlot& other) : HookSlot(other.role_, other.name_) {}

HookSlot::~HookSlot() {
  if (!name_) return;
  std::lock_guard lock(listLock);
  (previous_ ? previous_->next_ : first) = next_;
  (next_ ? next_->previous_ : last) = previous_;
}

std::vector<const HookSlot*> NamedHookSlots() {
  std::lock_guard lock(listLock);
  std::vector<const HookSlot*> slots;
  // Copies the pointers while the lock is held; callers read the slots afterwards without it.
  for (const HookSlot* s = first; s; s = s->next_) slots.push_back(s);
  return slots;
}

std::vector<std::string> EmptyRequiredSlots() {
  std::vector<std::string> names;
  for (const HookSlot* slot : NamedHookSlots())
    if (slot->Role() == SlotRole::Required && !slot->Filled()) names.emplace_back(slot->Name());
  return names;
}

}  // namespace platform
