// The one guard for routines that must not throw. A public entry point whose callers expect
// an answer, never an exception (a predicate, a "cannot fail" routine, a call into another
// layer's hook from a step that must go on), runs its body through NoThrow: an exception,
// whatever it is, gives the fallback instead. A `catch (...)` anywhere else hides nothing it
// should; this is the one place that holds one for an answer.
#pragma once

#include <type_traits>
#include <utility>

namespace platform {

// The body's result, or fallback when the body throws.
template <class Body, class R = std::invoke_result_t<Body&>>
  requires(!std::is_void_v<R>)
R NoThrow(Body&& body, R fallback) noexcept(std::is_nothrow_move_constructible_v<R>) {
  try {
    return body();
  } catch (...) {
    return fallback;
  }
}

// Runs the body; true when it ended without an exception.
template <class Body>
  requires std::is_void_v<std::invoke_result_t<Body&>>
bool NoThrow(Body&& body) noexcept {
  try {
    body();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace platform
