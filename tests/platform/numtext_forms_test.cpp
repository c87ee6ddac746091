// FixedForm and ExponentForm (and their appending forms) against texts written here from the
// exact decimal expansion of each value, rounded here half away from zero: random doubles of
// every magnitude, exact halves, subnormals, the largest and smallest values, negative zero,
// NaN and the infinities, with every count of decimals and a range of widths.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"

namespace kyt {
namespace {

// All the digits of |x|: |x| = 0.Digits * 10^Exponent (Digits empty for zero).
struct TExact {
  bool Negative = false;
  std::string Digits;
  Integer Exponent = 0;
};

TExact ExactOf(long double x) {
  // A precision far beyond 18 asks for the whole expansion, unrounded (the expansion is checked
  // against the C library's printf in numtext_digits_test.cpp).
  const detail::TDecimal d = detail::ExactFloatToDecimal(x, 100000, -1);
  return {std::signbit(x), d.Digits, d.Exponent};
}

// x's digits rounded half away from zero to Keep significant digits (18 at the most, as the
// forms write): fewer digits when they end in zeros, none when the value rounds to zero.
TExact Rounded(TExact e, Integer Keep) {
  Keep = std::min<Integer>(Keep, 18);
  if (Keep < 0) return {e.Negative, "", 0};
  if (static_cast<std::size_t>(Keep) < e.Digits.size()) {
    const bool up = e.Digits[static_cast<std::size_t>(Keep)] >= '5';
    e.Digits.resize(static_cast<std::size_t>(Keep));
    if (up) {
      // carry from the last kept digit; all nines become "1" one place higher
      std::size_t i = e.Digits.size();
      while (i > 0 && e.Digits[i - 1] == '9') e.Digits[--i] = '0';
      if (i == 0) {
        e.Digits.insert(e.Digits.begin(), '1');
        ++e.Exponent;
      } else {
        ++e.Digits[i - 1];
      }
    }
  }
  while (!e.Digits.empty() && e.Digits.back() == '0') e.Digits.pop_back();
  return e;
}

// The digit at place p of 0.Digits, '0' outside them.
char Place(const TExact& e, Integer p) {
  return p >= 0 && p < static_cast<Integer>(e.Digits.size()) ? e.Digits[static_cast<std::size_t>(p)]
                                                             : '0';
}

std::string InField(std::string s, Integer Width) {
  if (Width > static_cast<Integer>(s.size()))
    s.insert(0, static_cast<std::size_t>(Width) - s.size(), ' ');
  return s;
}

// The name of a value that is not finite, empty for a finite one.
std::string NameOf(long double x) {
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
  return {};
}

// "-ddd.ddd": the sign unless the value rounds to zero, at least one integer digit, Decimals
// decimals after a point (none, and no point, for Decimals of 0 or less).
std::string PlainFixed(long double x, const TExact& exact, Integer Width, Integer Decimals) {
  if (!std::isfinite(x)) return InField(NameOf(x), Width);
  Decimals = std::max<Integer>(Decimals, 0);
  const TExact d = Rounded(exact, exact.Exponent + Decimals);
  std::string s = d.Negative && !d.Digits.empty() ? "-" : "";
  if (d.Exponent <= 0) s += '0';
  for (Integer p = 0; p < d.Exponent; ++p) s += Place(d, p);
  if (Decimals > 0) s += '.';
  for (Integer p = 0; p < Decimals; ++p) s += Place(d, d.Exponent + p);
  return InField(s, Width);
}

// " d.dddE+xxxx": a blank or minus, Width - 9 decimals (at least one), a signed four-digit
// exponent.
std::string PlainExponent(long double x, const TExact& exact, Integer Width) {
  if (!std::isfinite(x)) return InField(NameOf(x), Width);
  const Integer decimals = std::max<Integer>(1, Width - 9);
  const TExact d = Rounded(exact, decimals + 1);
  std::string s = d.Negative && !d.Digits.empty() ? "-" : " ";
  s += Place(d, 0);
  s += '.';
  for (Integer p = 1; p <= decimals; ++p) s += Place(d, p);
  const Integer e = d.Digits.empty() ? 0 : d.Exponent - 1;
  const std::string digits = std::to_string(e < 0 ? -e : e);
  return s + (e < 0 ? "E-" : "E+") + std::string(4 - digits.size(), '0') + digits;
}

// Every decimals count from -1 to 20 (and 40) in fields of 0 and 30 characters, every width
// from 0 to 30; the appending forms add the same text after what is already there. Stops at
// the first difference.
bool AllForms(long double x) {
  const TExact exact = std::isfinite(x) ? ExactOf(x) : TExact{};
  char hex[64];
  std::snprintf(hex, sizeof hex, "%La", x);
  for (Integer decimals = -1; decimals <= 40; decimals += decimals < 20 ? 1 : 20) {
    for (const Integer width : {0, 30}) {
      const std::string expected = PlainFixed(x, exact, width, decimals);
      String appended = u"ab";
      AppendFixedForm(appended, x, width, decimals);
      if (StringToUtf8(FixedForm(x, width, decimals)) != expected ||
          StringToUtf8(appended) != "ab" + expected) {
        ADD_FAILURE() << "FixedForm(" << hex << ", " << width << ", " << decimals << ") is "
                      << StringToUtf8(FixedForm(x, width, decimals)) << ", not " << expected;
        return false;
      }
    }
  }
  for (Integer width = 0; width <= 30; ++width) {
    const std::string expected = PlainExponent(x, exact, width);
    String appended = u"ab";
    AppendExponentForm(appended, x, width);
    if (StringToUtf8(ExponentForm(x, width)) != expected ||
        StringToUtf8(appended) != "ab" + expected) {
      ADD_FAILURE() << "ExponentForm(" << hex << ", " << width << ") is "
                    << StringToUtf8(ExponentForm(x, width)) << ", not " << expected;
      return false;
    }
  }
  return true;
}

double DoubleOfBits(std::uint64_t bits) {
  double v = 0;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

TEST(NumberForms, SpecialValues) {
  const long double values[] = {
      0.0L,
      -0.0L,
      std::numeric_limits<double>::denorm_min(),
      -std::numeric_limits<double>::denorm_min(),
      DBL_MIN,
      DBL_MAX,
      -DBL_MAX,
      LDBL_MIN,
      LDBL_MAX,
      -LDBL_MAX,
      std::numeric_limits<long double>::denorm_min(),
      1e-300L,
      1e300L,
      1e18L,
      999999999999999999.5L,
      0.5L,
      -0.5L,
      2.5L,
      0.125L,
      0.05,
      999.9995,
      -9.9999999999999995e-5,
      std::numeric_limits<double>::quiet_NaN(),
      std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
  };
  for (const long double x : values)
    if (!AllForms(x)) return;
}

TEST(NumberForms, RandomDoubles) {
  std::mt19937_64 rng(20261216);
  for (int i = 0; i < 3000; ++i) {
    std::uint64_t bits = rng();
    // every second value of moderate size, where the decimals cut into the digits
    if (i % 2 == 1) bits = (bits & ~(std::uint64_t{0x7FF} << 52)) | ((960 + rng() % 140) << 52);
    const double v = DoubleOfBits(bits);
    if (!AllForms(v)) return;
  }
}

TEST(NumberForms, SubnormalsAndExtremes) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 300; ++i) {
    // subnormal doubles, the smallest normal ones and the largest ones
    const std::uint64_t sign = (rng() & 1) << 63;
    const std::uint64_t fraction = rng() & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t exponent = i % 3 == 0 ? 0 : (i % 3 == 1 ? 1 : 0x7FE);
    if (!AllForms(DoubleOfBits(sign | (exponent << 52) | fraction))) return;
  }
}

TEST(NumberForms, Halves) {
  // q * 2^-n with q odd ends in a 5 at its n-th decimal: every count of decimals below n cuts
  // before or at that 5; k + 0.5 is the half the fixed forms round most often.
  std::mt19937_64 rng(11);
  for (int i = 0; i < 1500; ++i) {
    const int n = 1 + static_cast<int>(rng() % 24);
    const auto q = static_cast<long double>((rng() >> (11 + rng() % 40)) | 1);
    const long double x = std::ldexp(q, -n) * ((i & 1) != 0 ? -1 : 1);
    if (!AllForms(x) || !AllForms(static_cast<double>(x))) return;
  }
  for (int i = 0; i < 500; ++i) {
    const auto k = static_cast<long double>(rng() >> (1 + rng() % 63));
    if (!AllForms(k + 0.5L) || !AllForms(-(k + 0.5L))) return;
  }
}

TEST(NumberForms, RandomExtended) {
  std::mt19937_64 rng(3);
  for (int i = 0; i < 1500; ++i) {
    const std::uint64_t m = rng() | (std::uint64_t{1} << 63);
    // mostly moderate exponents, every tenth from the whole range
    const int e =
        i % 10 == 0 ? static_cast<int>(rng() % 32000) - 16000 : static_cast<int>(rng() % 140) - 75;
    const long double x = std::ldexp(static_cast<long double>(m), e - 63);
    if (!AllForms((i & 1) != 0 ? -x : x)) return;
  }
}

}  // namespace
}  // namespace kyt
