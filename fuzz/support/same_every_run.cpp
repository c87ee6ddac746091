// Linked into every fuzz target: what a target does must depend on its input alone, since
// libFuzzer chooses the next inputs by what the code did with the earlier ones, and by the
// values the code compares (heap addresses among them).
//
// So the clock that the library reads (Now, Date, Randomize) stands still at one moment: a file
// header that carries the date, or "today" in a calendar, is the same on every run. The C
// library's time() stands still at the same moment: fontconfig seeds the generator that shapes
// its cache list with it, and the sizes it allocates followed the second the run started in.
//
// And the system's random bytes (arc4random and its kin) are a fixed stream. The XML parser
// that fontconfig reads its configuration with salts its hash tables with them, so the order in
// which it frees its entries, and with it the order in which the sanitizer's quarantine hands
// the freed memory out again, changed from run to run: once the quarantine had gone round
// (a few hundred inputs in), the same input met other heap addresses in its compares, and
// libFuzzer took other mutations from them. The targets build with these definitions exported
// (fuzz/CMakeLists.txt), so that the shared libraries call them instead of the C library's.
//
// And a new thread has finished starting before pthread_create returns. The sanitizers' checks
// of pointer arithmetic compare addresses as integers, and libFuzzer takes those compares for
// its mutations too, so the addresses of large blocks (a form's surface, mapped on its own)
// must be the same every run. A thread's start maps memory of its own (the address sanitizer's
// signal stack, 56 KiB); libFuzzer's memory-limit thread, started just before the first input,
// did so before the main thread mapped the first surface, or after it when the machine was
// loaded, and the surface then lay 56 KiB higher: the pixel addresses that the target's
// compares showed libFuzzer changed, and with them the inputs it tried.
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "platform/rtl/clock_detail.h"
#include "platform/rtl/datetime.h"

namespace {

const bool ClockStopped = [] {
  kyt::detail::FixClock(kyt::EncodeDate(2026, 6, 15) + kyt::EncodeTime(10, 30, 0, 0));
  return true;
}();

// splitmix64 from a fixed start: well mixed, and the same sequence in every process.
std::uint64_t NextRandom() {
  static std::uint64_t state = 0x853C49E6748FEA9Bull;
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// What a new thread needs to start, on its creator's stack until Started is set.
struct ThreadStart {
  void* (*Routine)(void*);
  void* Arg;
  std::atomic<bool> Started{false};
};

// Runs after the sanitizer has set the thread up (its stack, its signal stack).
void* StartedThread(void* Start) {
  auto* start = static_cast<ThreadStart*>(Start);
  void* (*const routine)(void*) = start->Routine;
  void* const arg = start->Arg;
  start->Started.store(true, std::memory_order_release);  // the last use of *start
  return routine(arg);
}

}  // namespace

extern "C" {

// The address sanitizer's pthread_create, which this one replaces for every caller (the C++
// library's std::thread among them).
int __interceptor_pthread_create(pthread_t* Thread, const pthread_attr_t* Attr,
                                 void* (*Routine)(void*), void* Arg);

int pthread_create(pthread_t* Thread, const pthread_attr_t* Attr, void* (*Routine)(void*),
                   void* Arg) {
  ThreadStart start{Routine, Arg};
  const int rc = __interceptor_pthread_create(Thread, Attr, StartedThread, &start);
  if (rc == 0)
    while (!start.Started.load(std::memory_order_acquire)) sched_yield();
  return rc;
}

// 2026-06-15 10:30:00 UTC, the moment the library's clock stands at (there in local time).
std::time_t time(std::time_t* Out) noexcept {
  const std::time_t t = 1781519400;
  if (Out != nullptr) *Out = t;
  return t;
}

std::uint32_t arc4random() noexcept {
  return static_cast<std::uint32_t>(NextRandom() >> 32);
}

void arc4random_buf(void* Buffer, std::size_t Count) noexcept {
  auto* p = static_cast<unsigned char*>(Buffer);
  for (std::size_t i = 0; i < Count; ++i) p[i] = static_cast<unsigned char>(NextRandom() >> 56);
}

std::uint32_t arc4random_uniform(std::uint32_t Bound) noexcept {
  if (Bound < 2) return 0;
  // Rejection keeps the result uniform: values below 2^32 mod Bound are drawn again.
  const std::uint32_t floor = static_cast<std::uint32_t>(-Bound) % Bound;
  for (;;) {
    const std::uint32_t r = arc4random();
    if (r >= floor) return r % Bound;
  }
}

}  // extern "C"
