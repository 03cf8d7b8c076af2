// The catch frame of the public imaging entries: nothing escapes them, an allocation failure
// reads "Out of memory" and anything else keeps the error text the entry set before the work.
#pragma once

#include <new>
#include <string>

#include "platform/nothrow.h"

namespace imaging {

inline constexpr const char* kUnexpectedError = "Unexpected error";
inline constexpr const char* kOutOfMemory = "Out of memory";

// Runs work (a callable giving bool); false when it throws. On the shared no-throw guard.
template <class Work>
bool Guarded(std::string* error, Work&& work) noexcept {
  return platform::NoThrow(
      [&]() -> bool {
        try {
          return work();
        } catch (const std::bad_alloc&) {
          if (error) *error = kOutOfMemory;
          return false;
        }
      },
      false);
}

}  // namespace imaging
