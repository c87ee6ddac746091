// The most heap bytes a piece of code holds at once, counted through the address sanitizer's
// allocation hooks (HeapHooked says whether they count: other builds skip such checks).
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KYT_READER_MEMORY_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KYT_READER_MEMORY_HOOKS 1
#endif
#ifdef KYT_READER_MEMORY_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

#include <atomic>
#include <cstddef>
#include <functional>

namespace kyt::test {

inline std::atomic<std::ptrdiff_t> gLive{0}, gPeak{0};
inline std::atomic<std::size_t> gAllocations{0};

#ifdef KYT_READER_MEMORY_HOOKS
inline void OnMalloc(const volatile void*, std::size_t Size) {
  ++gAllocations;
  const std::ptrdiff_t Now = gLive += static_cast<std::ptrdiff_t>(Size);
  std::ptrdiff_t Peak = gPeak.load();
  while (Now > Peak && !gPeak.compare_exchange_weak(Peak, Now)) {
  }
}
inline void OnFree(const volatile void* Ptr) {
  gLive -=
      static_cast<std::ptrdiff_t>(__sanitizer_get_allocated_size(const_cast<const void*>(Ptr)));
}
#endif

// True once the hooks count (installed on the first call); false in builds without them.
inline bool HeapHooked() {
#ifdef KYT_READER_MEMORY_HOOKS
  static const bool Hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  return Hooked;
#else
  return false;
#endif
}

// The most heap bytes Run holds at once above those live when it starts.
inline std::ptrdiff_t PeakHeapOf(const std::function<void()>& Run) {
  gPeak = gLive.load();
  const std::ptrdiff_t Before = gLive.load();
  Run();
  return gPeak.load() - Before;
}

// The number of heap blocks Run obtains (an operation count: a step repeated per pair of
// entries shows as allocations growing with the square of the entries).
inline std::size_t AllocationsOf(const std::function<void()>& Run) {
  const std::size_t Before = gAllocations.load();
  Run();
  return gAllocations.load() - Before;
}

// Check, run inside a measured load, without its own allocations counting in the peak (a
// check may copy what was read).
inline bool Unmeasured(const std::function<bool()>& Check) {
  const std::ptrdiff_t Peak = gPeak.load();
  const bool Ok = Check();
  gPeak = Peak;
  return Ok;
}

}  // namespace kyt::test
