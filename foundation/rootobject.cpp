// Service construction, the service registry and its shutdown walk.
#include "foundation/rootobject.h"

#include <cxxabi.h>
#include <new>

#include <cstdlib>
#include <typeinfo>

#include "platform/nothrow.h"

// Not constinit: not every compiler can build a std::string in a constant expression. No
// service is registered before main, so the order of static initialisation does not matter.
std::array<SingletonRegistryEntry, kRegistrySize> SingletonRegistry{};
constinit int32_t LiveCount = 0;
constinit int32_t RegisteredCount = 0;
constinit int32_t UnregisteredCount = 0;
constinit int32_t ReRegisteredCount = 0;
constinit int32_t OverflowCount = 0;

namespace {
constexpr int kFurtherPasses = 100;
}  // namespace

trootobject::~trootobject() {
  if (!owningSlot_) return;
  Unregister(this);
  if (*owningSlot_ == this) *owningSlot_ = nullptr;
  owningSlot_ = nullptr;
}

void trootobject::CreateSingleton(trootobject** slot) {
  if (slot) {
    if (!*slot) *slot = this;
    owningSlot_ = slot;
    Register(this);
  }
  Create();
}

std::string trootobject::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && plain) ? plain : mangled;
  std::free(plain);
  return name;
}

trootobject* GetSingleton(trootobject** slot, trootobject* (*make)()) {
  if (!slot) return nullptr;
  return platform::NoThrow([&] {
    if (!*slot) {
      // A set-up that throws frees the unfinished object, whose destructor unregisters it
      // and empties the slot again.
      std::unique_ptr<trootobject> fresh(make());
      fresh->CreateSingleton(slot);
      fresh.release();
    }
    return *slot;
  }, static_cast<trootobject*>(nullptr));
}

std::unique_ptr<platform::TStringList> StringListFromText(std::string_view text) {
  try {
    auto list = std::make_unique<platform::TStringList>();
    list->SetText(text);
    return list;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int RegistryFind(const trootobject* object, bool reserve) {
  int result = reserve ? 0 : -1;
  int firstFree = -1;
  for (int i = 1; i < kRegistrySize; ++i) {
    const trootobject* held = SingletonRegistry[i].Object;
    if (held == object) return i;
    if (!held && firstFree < 0) firstFree = i;
  }
  if (!reserve) return result;
  if (firstFree > 0) result = firstFree;
  SingletonRegistryEntry& entry = SingletonRegistry[result];
  if (entry.LiveCount == 0) {
    entry.Object = const_cast<trootobject*>(object);
    entry.RegisteredAt = TickTime();
  }
  return result;
}

void Register(trootobject* object) {
  int index = RegistryFind(object, true);
  SingletonRegistryEntry& entry = SingletonRegistry[index];
  if (entry.LiveCount == 0) {
    entry.ClassName = object->ClassName();
    entry.Object = object;
  }
  ++entry.RegisterCount;
  ++entry.LiveCount;
  if (entry.RegisterCount >= 2) ++ReRegisteredCount;
  ++RegisteredCount;
  ++LiveCount;
  if (index == 0) ++OverflowCount;
}

void Unregister(const trootobject* object) {
  int index = RegistryFind(object, false);
  if (index < 0) return;
  --SingletonRegistry[index].LiveCount;
  ++UnregisteredCount;
  --LiveCount;
}

int FreeRegistryPass() {
  int freed = 0;
  for (int i = kRegistrySize - 1; i >= 1; --i) {
    SingletonRegistryEntry& entry = SingletonRegistry[i];
    // An entry whose object was destroyed before the shutdown (a set-up that threw, a service
    // freed early) still names it; freeing that again would free a dead object.
    if (!entry.Object || entry.LiveCount <= 0) continue;
    FreeObj(entry.Object);
    ++freed;
  }
  return freed;
}

void FreeRegisteredServices() {
  if (FreeRegistryPass() == 0) return;
  for (int pass = 0; pass < kFurtherPasses; ++pass) {
    if (FreeRegistryPass() == 0) return;
  }
}

void ResetRegistry() {
  SingletonRegistry = {};
  LiveCount = RegisteredCount = UnregisteredCount = ReRegisteredCount = OverflowCount = 0;
}
