// Upward calls between layers. A lower layer that must reach a layer above it (the foundation
// shows a dialog of the toolkit, the factory builds a page of the application) declares one
// struct of Hook slots, `<Layer>Hooks`, with an accessor `<Layer>HooksSlots()`, in
// `<layer>/hooks.h` (platform/hooks.h, foundation/hooks.h, translation/hooks.h ...). This is
// the one way to call upwards: no setter functions, no global function pointers, no second
// struct per layer. The layer above fills the slots it serves once, at start-up (the
// application wires them); a layer may also fill a slot of its own layer's struct for a step
// it serves itself. Tests fill them for their own lifetime with ScopedHook. An empty slot
// does nothing and answers the neutral value of its result type (false, 0, nullptr, an empty
// text), which is what the caller does while nothing serves it; where the lower layer has a
// fallback of its own, the caller tests the slot and takes the fallback.
//
//   struct ToolkitHooks { platform::Hook<bool(int page)> BuildPage; };
//   ToolkitHooks& ToolkitHooksSlots();
//   ...
//   if (!ToolkitHooksSlots().BuildPage(7)) ...   // false while nothing serves it
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

namespace platform {

template <class Signature>
class Hook;

template <class R, class... Args>
class Hook<R(Args...)> {
 public:
  using Function = std::function<R(Args...)>;

  void Set(Function fn) { fn_ = std::move(fn); }
  void Clear() { fn_ = nullptr; }
  explicit operator bool() const { return static_cast<bool>(fn_); }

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
