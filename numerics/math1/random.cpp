// Random deviates on the shared generator, and the combined generator LongRand.
#include "platform/rtl/random.h"

#include <cmath>
#include <cstdlib>

#include "numerics/KYT_math1.h"
#include "platform/rtl/math.h"

namespace kyt {

namespace {
bool gaussCached = false;  // a deviate waits in gaussCache
Double gaussCache = 0.0;
Integer s1 = 0, s2 = 0, s3 = 0;  // the three stream states of LongRand
}  // namespace

namespace detail {
void StartUpMath1() {
  gaussCached = false;
  s1 = static_cast<Integer>(Round(Random() * 990000.0));
  s2 = static_cast<Integer>(Round(Random() * 990000.0));
  s3 = static_cast<Integer>(Round(Random() * 990000.0));
  MathFeedBackProc = nullptr;
}
}  // namespace detail

Boolean BRandom(Double p) {
  if (p >= 1) return true;
  return Random() < p;
}

Double CRandom(Double a, Double b) {
  return a + b * std::tan((Random() - 0.5) * 3.141592653589793);
}

Double GRandom() {
  if (gaussCached) {
    gaussCached = false;
    return gaussCache;
  }
  Double u, v, s;
  do {
    u = 2 * Random() - 1;
    v = 2 * Random() - 1;
    s = u * u + v * v;
  } while (s >= 1 || s == 0);  // s = 0 has no finite deviate: draw again
  const Double f = std::sqrt(-2 * std::log(s) / s);
  gaussCache = u * f;
  gaussCached = true;
  return v * f;
}

Double LongRand(Integer Seed) {
  if (Seed != 0) {
    // Shifts within 32 bits, dropping the bits shifted out (done unsigned).
    const Integer t = Seed % 990923;
    const auto ut = static_cast<std::uint32_t>(t);
    const auto mix = [ut](unsigned shift) {
      const auto m = static_cast<Integer>((ut << shift) ^ ut);
      return static_cast<Integer>(std::llabs(m) % 990923);
    };
    s1 = t < 0 ? -t : t;
    s2 = mix(8);
    s3 = mix(16);
  }
  // States below their moduli keep every product within 32 bits.
  s1 = (s1 * 1187) % 1001003;
  s2 = (s2 * 983) % 990923;
  s3 = (s3 * 1283) % 1400423;
  const Double r = s1 / 1001003.0 + s2 / 990923.0 + s3 / 1400423.0;
  return r - Int(r);
}

}  // namespace kyt
