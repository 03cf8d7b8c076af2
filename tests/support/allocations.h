// The largest single allocation the process makes while a watch is alive, so that a reader
// meant to refuse damage before it allocates is judged by what it asked for, not by how long
// it took. AddressSanitizer's allocator reports every allocation to a hook; a build without it
// cannot watch, and Available() says so.
#pragma once

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define VORANTIS_ALLOCATION_WATCH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORANTIS_ALLOCATION_WATCH 1
#endif
#endif

#if VORANTIS_ALLOCATION_WATCH
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace allocations {

inline std::atomic<bool> watching{false};
inline std::atomic<size_t> largest{0};

inline void Allocated(const volatile void*, size_t size) {
  if (!watching.load(std::memory_order_relaxed)) return;
  size_t seen = largest.load(std::memory_order_relaxed);
  while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
}
inline void Freed(const volatile void*) {}

class Watch {
 public:
  Watch() {
    largest = 0;
    watching = Available();
  }
  ~Watch() { watching = false; }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  // The hook is installed once for the process; the allocator keeps only a few.
  static bool Available() {
#if VORANTIS_ALLOCATION_WATCH
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(Allocated, Freed) != 0;
    return installed;
#else
    return false;
#endif
  }
  size_t Largest() const { return largest; }
};

}  // namespace allocations
