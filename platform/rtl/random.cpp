#include "platform/rtl/random.h"

#include <atomic>
#include <chrono>
#include <cmath>

#include "platform/rtl/clock_detail.h"

namespace kyt {

Integer RandSeed = 0;

namespace {
std::uint32_t NextSeed() {
  // Unsigned arithmetic: the product wraps modulo 2^32 as the generator requires.
  std::uint32_t s = static_cast<std::uint32_t>(RandSeed) * 134775813u + 1u;
  RandSeed = static_cast<Integer>(s);
  return s;
}
}  // namespace

Double Random() {
  return static_cast<Double>(NextSeed()) * (1.0 / 4294967296.0);
}

Integer Random(Integer Range) {
  std::uint32_t s = NextSeed();
  if (Range <= 0) return 0;
  return static_cast<Integer>((static_cast<std::uint64_t>(s) * static_cast<std::uint32_t>(Range)) >>
                              32);
}

void Randomize() {
  static std::atomic<std::uint64_t> calls{0};
  auto ticks = static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  // A fixed clock (detail::FixClock) fixes the seeds too: the n-th call gives the same seed on
  // every run.
  if (TDateTime fixed = 0; detail::FixedClock(fixed))
    ticks = static_cast<std::uint64_t>(std::llround(fixed * 86400000.0));
  std::uint64_t n = calls.fetch_add(1, std::memory_order_relaxed);
  // splitmix64 finaliser over clock and counter: neighbouring inputs give unrelated seeds, and
  // distinct counters give distinct seeds within one clock tick.
  std::uint64_t z = ticks + 0x9E3779B97F4A7C15ull * (n + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  RandSeed = static_cast<Integer>(static_cast<std::uint32_t>(z));
}

Double RandG(Double Mean, Double StdDev) {
  Double u1, u2, s;
  do {
    u1 = 2.0 * Random() - 1.0;
    u2 = 2.0 * Random() - 1.0;
    s = u1 * u1 + u2 * u2;
  } while (s >= 1.0 || s == 0.0);
  return std::sqrt(-2.0 * std::log(s) / s) * u1 * StdDev + Mean;
}

}  // namespace kyt
