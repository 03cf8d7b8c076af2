// trootobject, the base of every process-wide service and of many plain objects; the service
// slots and GetSingleton that create a service on first use; the 200-entry service registry
// the shutdown walks; and FreeObj, the free-and-clear helper.
//
// Declaring a service
// -------------------
//   class tmt : public trootobject {
//    public:
//     void Create() override;          // the set-up: call trootobject::Create() first
//     ...
//   };
//   inline ServiceSlot<tmt> MtSlot;                                  // these two lines
//   inline tmt* GetMt() { return GetSingleton(MtSlot); }             // are the getter
//
// Put the two lines in the class's header, below the class. The first call of GetMt()
// allocates a tmt, stores it in MtSlot, registers it and only then runs its Create(), so a
// set-up that calls GetMt() gets the half-built object instead of recursing. A set-up that
// throws leaves the slot empty and GetMt() returns nullptr; the next call tries again. To ask
// whether a service exists without creating it, test the slot: `if (tmt* mt = MtSlot.Get())`.
// A service lives until the shutdown frees it through the registry; nothing else deletes it.
// A service that must do work once it sits in its slot (load a file that calls back into
// its own getter) overrides CreateSingleton, calls trootobject::CreateSingleton(slot) first
// and then does that work.
//
// The same class serves as a plain base: CreatePlain<T>() builds an object and runs its set-up
// without slot or registration, and its owner frees it.
//
// Everything here belongs to the main thread; a worker must not call a getter for a service
// that may not exist yet. Getters must not run before main() (static initialisers).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "foundation/fixed4.h"
#include "foundation/hooks.h"
#include "platform/strings.h"

class trootobject {
 public:
  trootobject() = default;
  virtual ~trootobject();
  trootobject(const trootobject&) = delete;
  trootobject& operator=(const trootobject&) = delete;

  // The object's own set-up. Every descendant overrides it and first calls the inherited one.
  // It does not register.
  virtual void Create() {}
  // Service construction: fills the slot when it is empty, remembers it as the owning slot,
  // registers the object, then runs Create(). A null slot runs only the set-up.
  virtual void CreateSingleton(trootobject** slot);
  // True when the object has no work pending.
  virtual bool IsIdle() { return true; }

  // The class name of the object's dynamic type, as the registry records it ("tmt").
  std::string ClassName() const;
  trootobject** OwningSlot() const { return owningSlot_; }

 private:
  trootobject** owningSlot_ = nullptr;
};

// Builds a plain (unregistered) object and runs its set-up; its owner frees it. An exception
// of the set-up propagates after the object is freed.
template <class T, class... Args>
std::unique_ptr<T> CreatePlain(Args&&... args) {
  static_assert(std::is_base_of_v<trootobject, T>);
  auto object = std::make_unique<T>(std::forward<Args>(args)...);
  object->Create();
  return object;
}

namespace rootobject_detail {
// The object as a T, or nullptr. A slot holds an object of exactly its service's class, so the
// class's identity answers that case without the general cast's walk of the hierarchy, which
// a getter called for every translated text would pay each time.
template <class T>
T* As(trootobject* object) {
  if (object && typeid(*object) == typeid(T)) return static_cast<T*>(object);
  return dynamic_cast<T*>(object);
}
}  // namespace rootobject_detail

// One service's slot: nil until the first getter call, nil again once its object is destroyed.
template <class T>
class ServiceSlot {
 public:
  constexpr ServiceSlot() = default;
  ServiceSlot(const ServiceSlot&) = delete;
  ServiceSlot& operator=(const ServiceSlot&) = delete;

  // The object in the slot, nullptr when there is none; never creates.
  T* Get() const { return rootobject_detail::As<T>(object_); }
  explicit operator bool() const { return object_ != nullptr; }
  trootobject** Address() { return &object_; }

 private:
  trootobject* object_ = nullptr;
};

// The object in the slot, created through make() and CreateSingleton(slot) when the slot is
// empty. Exceptions of the construction are swallowed: the result is then nullptr and the slot
// is left empty. A null slot gives nullptr.
trootobject* GetSingleton(trootobject** slot, trootobject* (*make)());

template <class T>
T* GetSingleton(ServiceSlot<T>* slot) {
  static_assert(std::is_base_of_v<trootobject, T>);
  if (!slot) return nullptr;
  trootobject* object = GetSingleton(slot->Address(), []() -> trootobject* { return new T(); });
  return rootobject_detail::As<T>(object);
}

template <class T>
T* GetSingleton(ServiceSlot<T>& slot) {
  return GetSingleton(&slot);
}

// A new string list holding the text one line per item (an empty text gives an empty list);
// nullptr when it cannot be made. The other factories (CreateIo, CreateDualMask, ...) live with
// their classes.
std::unique_ptr<platform::TStringList> StringListFromText(std::string_view text);

// ---- The service registry ------------------------------------------------------------------

// One registry entry. Object keeps the identity of the last object registered here, even after
// that object was unregistered (and destroyed): only the shutdown's freeing clears it. It is
// therefore a live object only while LiveCount is above 0.
struct SingletonRegistryEntry {
  std::string ClassName;
  Fixed4 RegisteredAt;               // TickTime when the entry was taken
  trootobject* Object = nullptr;
  int32_t LiveCount = 0;             // registrations minus unregistrations
  int32_t RegisterCount = 0;         // registrations over the whole run
};

// Entry 0 is the overflow entry; entries 1 to 199 hold one service each.
inline constexpr int kRegistrySize = 200;
extern std::array<SingletonRegistryEntry, kRegistrySize> SingletonRegistry;

// Counters over the whole run (the system information page shows the first three).
extern int32_t LiveCount;           // registered and not yet unregistered
extern int32_t RegisteredCount;
extern int32_t UnregisteredCount;
extern int32_t ReRegisteredCount;   // registrations whose entry had been registered before
extern int32_t OverflowCount;       // registrations that landed in entry 0

// The entry recording object (1..199), or -1. With reserve, a missing object gets the first
// free entry, or 0 when there is none; a chosen entry that is not live is taken for it.
int RegistryFind(const trootobject* object, bool reserve);
void Register(trootobject* object);
// Nothing for an object the registry does not hold (overflow objects included).
void Unregister(const trootobject* object);

// One shutdown pass: frees every live registered object from entry 199 down to 1 and clears
// its entry; returns how many it freed. Entries whose object is already gone are skipped.
int FreeRegistryPass();
// The shutdown's walk: one pass, then further passes while the previous one freed something,
// at most 100 more, since destructors may create services.
void FreeRegisteredServices();

// Empties the registry and zeroes the counters without freeing anything. For tests only.
void ResetRegistry();

// ---- FreeObj ----------------------------------------------------------------------------------

// FoundationHooks::BeforeFreeObj sees every trootobject FreeObj is about to free.

// Frees the object a variable holds and sets the variable to nullptr; nothing for nullptr.
// The variable is cleared after the object is gone, so a destructor that looks itself up
// through the variable (the registry does) still finds itself.
template <class T>
void FreeObj(T*& variable) {
  T* object = variable;
  if (!object) return;
  if constexpr (std::is_base_of_v<trootobject, T>) {
    FoundationHooksSlots().BeforeFreeObj(object);
  }
  delete object;
  variable = nullptr;
}
