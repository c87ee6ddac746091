// FloatToDecimal against the exact decimal expansion (ExactFloatToDecimal, which rounds half up
// on all the digits of the binary value): the same digits, exponent and sign for values from
// every part of the Extended range, for exact halves and for values next to powers of ten. The
// exact expansion itself is checked against the C library's printf, which writes every digit
// of a long double exactly when asked for enough of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/numtext.h"

namespace kyt {
namespace {

using detail::ExactFloatToDecimal;
using detail::FloatToDecimal;
using detail::TDecimal;

std::string Describe(long double x, Integer precision, Integer decimals) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "x=%La (%.21Lg) precision=%d decimals=%d", x, x, precision,
                decimals);
  return buf;
}

// Compares one value and one pair of settings; returns false (after a failure message) on the
// first difference, so that a broken build stops quickly.
bool Same(long double x, Integer precision, Integer decimals) {
  const TDecimal fast = FloatToDecimal(x, precision, decimals);
  const TDecimal exact = ExactFloatToDecimal(x, precision, decimals);
  if (fast.Negative == exact.Negative && fast.Digits == exact.Digits &&
      fast.Exponent == exact.Exponent)
    return true;
  ADD_FAILURE() << Describe(x, precision, decimals) << ": got " << fast.Digits << " e"
                << fast.Exponent << ", exact " << exact.Digits << " e" << exact.Exponent;
  return false;
}

// Every precision 1..18 with every decimals -1..20 when the decimals can matter (the value has
// at most 20 integer digits and is not far below the last of 20 decimals), otherwise every
// precision with no decimals and with 20 (which keeps the same digits or none).
bool AllSettings(long double x) {
  const long double a = std::fabs(x);
  const bool decimalsMatter = a == 0 || (a < 1e21L && a > 1e-23L);
  for (Integer p = 1; p <= 18; ++p) {
    if (decimalsMatter) {
      for (Integer d = -1; d <= 20; ++d)
        if (!Same(x, p, d)) return false;
    } else if (!Same(x, p, -1) || !Same(x, p, 20)) {
      return false;
    }
  }
  return true;
}

// A value and its neighbours a few units in the last place away on both sides.
bool WithNeighbours(long double x, int steps) {
  long double up = x, down = x;
  if (!AllSettings(x)) return false;
  for (int i = 0; i < steps; ++i) {
    up = std::nextafter(up, std::numeric_limits<long double>::infinity());
    down = std::nextafter(down, -std::numeric_limits<long double>::infinity());
    if (std::isfinite(up) && !AllSettings(up)) return false;
    if (std::isfinite(down) && !AllSettings(down)) return false;
  }
  return true;
}

// Counts of random values are multiplied by KYT_DIGITS_TEST_SCALE (default 1) for longer runs.
int Scaled(int count) {
  const char* env = std::getenv("KYT_DIGITS_TEST_SCALE");
  const int scale = env != nullptr ? std::max(1, std::atoi(env)) : 1;
  return count * scale;
}

// Random settings for one value: precision 1..18, decimals -1..20.
bool RandomSettings(long double x, std::mt19937_64& rng, int count) {
  for (int i = 0; i < count; ++i) {
    const auto p = static_cast<Integer>(1 + rng() % 18);
    const auto d = static_cast<Integer>(static_cast<int>(rng() % 22) - 1);
    if (!Same(x, p, d)) return false;
  }
  return true;
}

// All the digits of ExactFloatToDecimal against printf's "%.*Le" with more digits than any long
// double has (at most about 11500 significant ones, for the smallest values), its zeros at the
// end dropped: values of every exponent with random 64-bit mantissas, subnormals and the ends of
// the range.
TEST(FloatDigits, ExactExpansionIsPrintfs) {
  std::mt19937_64 rng(11);
  std::vector<long double> values = {
      1.0L,   0.1L, 1.0 / 3.0, LDBL_MAX, LDBL_MIN, std::numeric_limits<long double>::denorm_min(),
      DBL_MIN};
  for (int i = 0; i < 120; ++i) {
    // A mantissa with its top bit set scaled by 2^e for e across the whole range.
    const auto m = static_cast<long double>(rng() | (std::uint64_t{1} << 63));
    const int e = static_cast<int>(rng() % 32700) - 16400 - 63;
    values.push_back((i % 2 == 0 ? 1 : -1) * std::ldexp(m, e));
  }
  std::vector<char> text(13000);
  for (const long double x : values) {
    if (x == 0) continue;  // a subnormal scale can round to zero
    std::snprintf(text.data(), text.size(), "%.12500Le", x);
    // "-d.ddd...e+EEEE": the digits without the point, the exponent one more for 0.ddd form.
    std::string digits;
    const char* p = text.data() + (x < 0 ? 1 : 0);
    for (; *p != 'e'; ++p)
      if (*p != '.') digits += *p;
    const int exponent = std::atoi(p + 1) + 1;
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    const TDecimal exact = ExactFloatToDecimal(x, 100000, -1);
    std::string got = exact.Digits;
    while (!got.empty() && got.back() == '0') got.pop_back();
    ASSERT_EQ(got, digits) << Describe(x, 100000, -1);
    EXPECT_EQ(exact.Exponent, exponent) << Describe(x, 100000, -1);
    EXPECT_EQ(exact.Negative, x < 0) << Describe(x, 100000, -1);
  }
}

TEST(FloatDigits, FixedValues) {
  const long double cases[] = {
      0.0L,
      -0.0L,
      1.0L,
      -1.0L,
      0.5L,
      2.5L,
      0.125L,
      9.5L,
      99.5L,
      0.95L,
      0.995L,
      9.99996L,
      0.1L,
      0.1,
      1.0 / 3.0,
      1e20L,
      1e-300L,
      1e4000L,
      LDBL_MAX,
      -LDBL_MAX,
      LDBL_MIN,
      std::numeric_limits<long double>::denorm_min(),
      -std::numeric_limits<long double>::denorm_min(),
      DBL_MAX,
      DBL_MIN,
      std::numeric_limits<double>::denorm_min(),
      FLT_MAX,
      FLT_MIN,
  };
  for (const long double x : cases)
    if (!WithNeighbours(x, 2)) return;
}

// Hand-worked halves: the exact digits end in a 5 just after the digits kept, so the result is
// rounded up (where rounding to even would go down).
TEST(FloatDigits, HalvesRoundUp) {
  struct Case {
    long double x;
    Integer precision, decimals;
    const char* digits;
    Integer exponent;
  } cases[] = {
      {2.5L, 18, 0, "3", 1},               // 2.5 -> 3
      {0.125L, 18, 2, "13", 0},            // 0.125 -> 0.13
      {0.5L, 18, 0, "1", 1},               // a half with no digit kept -> 1
      {0.375L, 2, -1, "38", 0},            // 0.375 -> 0.38
      {250.0L, 1, -1, "3", 3},             // 250 -> 300
      {-4.5L, 1, -1, "5", 1},              // the sign does not change the direction
      {9.5L, 1, -1, "1", 2},               // 9.5 -> 10: the exponent grows
      {0.0625L, 18, 3, "63", -1},          // 0.0625 -> 0.063
      {1.0L / 1024, 18, 9, "976563", -3},  // 0.0009765625 -> 0.000976563
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.x, c.precision, c.decimals));
    const TDecimal d = FloatToDecimal(c.x, c.precision, c.decimals);
    EXPECT_EQ(d.Digits, c.digits);
    EXPECT_EQ(d.Exponent, c.exponent);
    EXPECT_EQ(d.Negative, c.x < 0);
  }
}

// Random 80-bit values: random 64-bit mantissas (top bit set) at random binary exponents over
// the whole range, and subnormals.
TEST(FloatDigits, RandomExtended) {
  std::mt19937_64 rng(20261216);
  for (int i = 0; i < Scaled(600); ++i) {
    const std::uint64_t m = rng() | (std::uint64_t{1} << 63);
    const int e = static_cast<int>(rng() % 32765) - 16382;  // value in [2^e, 2^(e+1))
    long double x = std::ldexp(static_cast<long double>(m), e - 63);
    if (rng() & 1) x = -x;
    if (!RandomSettings(x, rng, 4)) return;
  }
  for (int i = 0; i < Scaled(100); ++i) {
    const std::uint64_t m = rng() >> (rng() % 64);
    if (m == 0) continue;
    const long double x = std::ldexp(static_cast<long double>(m), -16445);  // subnormal or least
    if (!RandomSettings(x, rng, 4)) return;
  }
}

// Random 80-bit values of moderate size, where Decimals decides how many digits are kept.
TEST(FloatDigits, RandomExtendedModerate) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < Scaled(100000); ++i) {
    const std::uint64_t m = rng() | (std::uint64_t{1} << 63);
    const int e = static_cast<int>(rng() % 140) - 75;
    const long double x = std::ldexp(static_cast<long double>(m), e - 63);
    if (!RandomSettings(x, rng, 8)) return;
  }
}

// Random doubles: random bit patterns (all finite ones), and doubles of moderate size.
TEST(FloatDigits, RandomDoubles) {
  std::mt19937_64 rng(42);
  for (int i = 0; i < Scaled(60000); ++i) {
    std::uint64_t bits = rng();
    if (i % 2 == 1) bits = (bits & ~(std::uint64_t{0x7FF} << 52)) | ((960 + rng() % 140) << 52);
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    if (!RandomSettings(v, rng, 4)) return;
  }
}

// The digits do not depend on the rounding mode of the floating-point unit (the library's
// conversion of an 80-bit value may follow it): random Extended values of moderate size, doubles
// and exact halves under each directed mode.
TEST(FloatDigits, AnyRoundingMode) {
  struct RestoreMode {
    int Mode = std::fegetround();
    ~RestoreMode() { std::fesetround(Mode); }
  } restore;
  std::mt19937_64 rng(5);
  for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    for (int i = 0; i < Scaled(8000); ++i) {
      const std::uint64_t m = rng() | (std::uint64_t{1} << 63);
      const int e = static_cast<int>(rng() % 140) - 75;
      const long double x = std::ldexp(static_cast<long double>(m), e - 63);
      if (!RandomSettings(x, rng, 8) || !RandomSettings(static_cast<double>(x), rng, 2)) return;
    }
    for (int i = 0; i < 100; ++i) {
      // q * 2^-n with q odd: n decimals, the last a 5.
      const int n = 1 + static_cast<int>(rng() % 12);
      const long double x = std::ldexp(static_cast<long double>((rng() % 1000000) | 1), -n);
      if (!AllSettings(x) || !AllSettings(x + std::ldexp(1.0L, -n - 50))) return;
    }
  }
}

// Values whose exact expansion ends in a 5: q * 2^-n with q odd has exactly n decimals, the last
// a 5; k + 0.5; and integers D * 10^s with D ending in 5. Every setting cuts somewhere in them,
// and some cut just before that 5.
TEST(FloatDigits, ExactHalves) {
  std::mt19937_64 rng(99);
  for (int i = 0; i < 2000; ++i) {
    const int n = 1 + static_cast<int>(rng() % 24);
    // q * 5^n at most about 10^19: the expansion has at most 19 significant digits.
    long double limit = 1e19L;
    for (int j = 0; j < n; ++j) limit /= 5;
    const auto qmax = static_cast<std::uint64_t>(limit);
    if (qmax < 1) continue;
    const std::uint64_t q = (rng() % qmax) | 1;
    if (!AllSettings(std::ldexp(static_cast<long double>(q), -n))) return;
  }
  for (int i = 0; i < 2000; ++i) {
    const std::uint64_t k = rng() >> (1 + rng() % 63);
    if (!AllSettings(static_cast<long double>(k) + 0.5L)) return;
  }
  for (int i = 0; i < 2000; ++i) {
    // D = 10 m + 5 with D * 5^s below 2^64, so D * 10^s is exact.
    const int s = static_cast<int>(rng() % 27);
    long double limit = 1.8e19L;
    for (int j = 0; j < s; ++j) limit /= 5;
    const auto mmax = static_cast<std::uint64_t>(limit / 10);
    if (mmax < 1) continue;
    const std::uint64_t D = 10 * (rng() % mmax) + 5;
    const long double x = std::ldexp(static_cast<long double>(D) * std::pow(5.0L, s), s);
    if (!AllSettings(x)) return;
  }
}

// Integers near 10^18 and 10^19 (all digits of an Extended, and one more).
TEST(FloatDigits, IntegersNearPowersOfTen) {
  for (const long double base : {1e17L, 1e18L, 1e19L}) {
    for (int k = -300; k <= 300; ++k)
      if (!AllSettings(base + static_cast<long double>(k))) return;
  }
}

// Powers of two (every one of moderate size, a sample of the others), and the Extended nearest
// each power of ten and each half of one with their neighbours: every one within the range of
// a double, a sample beyond. (The exact expansion of a value far out takes a millisecond.)
TEST(FloatDigits, PowersOfTwoAndTen) {
  for (int e = -16445; e <= 16383; e += (e >= -1100 && e <= 1100) ? 1 : 97) {
    const long double x = std::ldexp(1.0L, e);
    if (!Same(x, 1 + std::abs(e) % 18, -1) || !Same(x, 18, 3)) return;
  }
  for (int k = -4950; k <= 4932; k += (k >= -330 && k <= 310) ? 1 : 101) {
    char text[32];
    for (const char* mantissa : {"1", "5"}) {
      std::snprintf(text, sizeof text, "%se%d", mantissa, k);
      const long double x = std::strtold(text, nullptr);
      if (x == 0 || !std::isfinite(x)) continue;
      const bool near = k >= -25 && k <= 22;
      if (near ? !WithNeighbours(x, 1)
               : (!Same(x, 1 + std::abs(k) % 18, -1) || !Same(std::nextafter(x, 0.0L), 18, -1) ||
                  !Same(std::nextafter(x, 1e4932L), 18, 0)))
        return;
    }
  }
}

}  // namespace
}  // namespace kyt
