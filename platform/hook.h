// Upward calls between layers. A lower layer that must reach a layer above it (the foundation
// shows a dialog of the toolkit, the factory builds a page of the application) declares one
// struct of Hook slots, `<Layer>Hooks`, with an accessor `<Layer>HooksSlots()`, in
// `<layer>/hooks.h` (platform/hooks.h, foundation/hooks.h, translation/hooks.h ...). This is
// the one way to call upwards: no setter functions, no global function pointers, no second
// struct per layer. The program's wiring (wiring/programhooks.h) fills the slots once, at
// start-up, for every entry point alike; tests fill them for their own lifetime with
// ScopedHook. An empty slot does nothing and answers the neutral value of its result type
// (false, 0, nullptr, an empty text), which is what the caller does while nothing serves it;
// where the lower layer has a fallback of its own, the caller tests the slot and takes it.
//
// Every slot of a hooks struct says what it is to the program, by its type:
//   Required        the wiring fills it; a test fails, naming it, while it is empty after
//                   the wiring ran.
//   TestSeam        the program leaves it empty and the caller does the real work; a test
//                   fills it to stand in (the executable's path, the local host look-up).
//   ExtensionPoint  empty in this program, which has nothing to serve it; the comment says
//                   what a program of the framework would put there.
//
//   struct ToolkitHooks { platform::Required<bool(int page)> BuildPage{"ToolkitHooks.BuildPage"}; };
//   ToolkitHooks& ToolkitHooksSlots();
//   ...
//   if (!ToolkitHooksSlots().BuildPage(7)) ...   // false while nothing serves it
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

enum class SlotRole : unsigned char { Required, TestSeam, ExtensionPoint };

// What every slot of a hooks struct shares: its name and role, and a place in the list of
// live named slots (a slot without a name, a test's own, is not listed).
class HookSlot {
 public:
  const char* Name() const { return name_; }
  SlotRole Role() const { return role_; }
  virtual bool Filled() const = 0;

 protected:
  HookSlot() = default;
  HookSlot(SlotRole role, const char* name);
  HookSlot(const HookSlot& other);
  // Only the function moves between slots: name, role and listing stay with each slot.
  HookSlot& operator=(const HookSlot&) { return *this; }
  virtual ~HookSlot();

 private:
  friend std::vector<const HookSlot*> NamedHookSlots();
  const char* name_ = nullptr;
  SlotRole role_ = SlotRole::Required;
  HookSlot* previous_ = nullptr;
  HookSlot* next_ = nullptr;
};

// Every named slot alive now, in the order they were made.
std::vector<const HookSlot*> NamedHookSlots();
// The names of the required slots that are empty now.
std::vector<std::string> EmptyRequiredSlots();

template <class Signature>
class Hook;

template <class R, class... Args>
class Hook<R(Args...)> : public HookSlot {
 public:
  using Function = std::function<R(Args...)>;

  Hook() = default;
  Hook(SlotRole role, const char* name) : HookSlot(role, name) {}

  void Set(Function fn) { fn_ = std::move(fn); }
  void Clear() { fn_ = nullptr; }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  bool Filled() const override { return static_cast<bool>(fn_); }

  R operator()(Args... args) const {
    if (!fn_) {
      if constexpr (std::is_void_v<R>) return;
      else return R{};
    }
    return fn_(std::forward<Args>(args)...);
  }

  // The function in the slot, to restore later.
  Function Swap(Function fn) {
    std::swap(fn_, fn);
    return fn;
  }

 private:
  Function fn_;
};

template <class Signature>
struct Required : Hook<Signature> {
  explicit Required(const char* name) : Hook<Signature>(SlotRole::Required, name) {}
};
template <class Signature>
struct TestSeam : Hook<Signature> {
  explicit TestSeam(const char* name) : Hook<Signature>(SlotRole::TestSeam, name) {}
};
template <class Signature>
struct ExtensionPoint : Hook<Signature> {
  explicit ExtensionPoint(const char* name) : Hook<Signature>(SlotRole::ExtensionPoint, name) {}
};

// Fills a slot for a scope and restores what it held before.
template <class H>
class ScopedHook {
 public:
  ScopedHook(H& hook, typename H::Function fn) : hook_(hook), saved_(hook.Swap(std::move(fn))) {}
  ~ScopedHook() { hook_.Swap(std::move(saved_)); }
  ScopedHook(const ScopedHook&) = delete;
  ScopedHook& operator=(const ScopedHook&) = delete;

 private:
  H& hook_;
  typename H::Function saved_;
};

}  // namespace platform
