// Sums for the statistics of the numeric containers and routines: a compensated running sum,
// the scale by which deviations are divided before they are squared, and sums of squares and
// products that keep their value at any magnitude of the data.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "core/KYT_kytbase.h"

namespace kyt::detail {

// A running sum that keeps the low-order parts its additions drop (Neumaier's form of Kahan
// summation), so that values with a large common offset, such as 1E15 + small noise, add up to
// a correctly rounded total. The library is compiled without -ffast-math and with
// -ffp-contract=off, so the steps of Add stay separately rounded operations.
class TCompensatedSum {
 public:
  void Add(Double v) {
    const Double t = FSum + v;
    FLost += std::fabs(FSum) >= std::fabs(v) ? (FSum - t) + v : (v - t) + FSum;
    FSum = t;
  }
  Double Value() const { return FSum + FLost; }

 private:
  Double FSum = 0.0;
  Double FLost = 0.0;  // the low-order parts the additions dropped
};

// A power of two near MaxAbs (the largest magnitude of some deviations): dividing by it is
// exact, and the quotients lie below 2 in magnitude, so their squares and products neither
// underflow nor overflow. 1 when MaxAbs is 0 or not finite.
inline Double PowerOfTwoScale(Double MaxAbs) {
  if (!(MaxAbs > 0) || !std::isfinite(MaxAbs)) return 1.0;
  return std::ldexp(1.0, std::ilogb(MaxAbs));
}

// True when a sum of squares keeps its digits without a unit, and products of two such sums
// stay in range: between 2^-400 and 2^400 (the test FormScaledSums makes).
inline bool SquaresInRange(Double q) {
  return q >= 0x1p-400 && q <= 0x1p400;
}

// How FormScaledSums hands a deviation d to the sums: as it is, or divided by a power of two
// (exactly, apart from quotients below the normal Doubles).
struct TPlainUnit {
  Double operator()(Double d) const { return d; }
};
struct TPowerOfTwoUnit {
  Double Scale = 1.0;
  Double operator()(Double d) const { return d / Scale; }
};

// Sums of squares and products of the deviations of K series (from their means, or from
// fitted values) that keep their value at any magnitude of the data. Sums(Unit) forms them,
// taking each deviation d of series k as Unit[k](d) before it is squared or multiplied, and
// returns each series' sum of squares; Largest() returns each series' largest deviation in
// magnitude. The first run takes the deviations as they are: the plain sums, at their plain
// cost, which serve data of ordinary magnitude. Only when a sum of squares lies outside
// 2^-400 .. 2^400 (near the range where the squares of small deviations lose their digits
// below the normal Doubles, or where products of such sums overflow) or is infinite, the sums
// are formed again in units of a power of two near each series' largest deviation, which
// brings every sum of squares to between 1 and 4n. Division by a power of two is exact, so
// data that the plain sums serve would get the same bits either way. A NaN sum is left as it
// is. Returns the scales: a sum of squares of series k is Scale[k]^2 times the sum formed, a
// sum of products of series k and l Scale[k] Scale[l] times it.
template <std::size_t K, class FSums, class FLargest>
std::array<Double, K> FormScaledSums(FSums Sums, FLargest Largest) {
  std::array<Double, K> Scale;
  Scale.fill(1.0);
  const std::array<TPlainUnit, K> Plain{};
  const std::array<Double, K> Squares = Sums(Plain);
  bool InRange = true;
  for (const Double q : Squares) InRange = InRange && (std::isnan(q) || SquaresInRange(q));
  if (InRange) return Scale;
  const std::array<Double, K> Big = Largest();
  std::array<TPowerOfTwoUnit, K> Unit;
  for (std::size_t k = 0; k < K; ++k) {
    Scale[k] = PowerOfTwoScale(Big[k]);
    Unit[k].Scale = Scale[k];
  }
  Sums(Unit);
  return Scale;
}

// A sum of squares Scale^2 Sum held as its unit and the sum in that unit.
struct TScaledSquares {
  Double Scale = 1.0;
  Double Sum = 0.0;
};

// The sum of the squares of the deviations of one series, by FormScaledSums: Deviations(Take)
// calls Take(d) for every deviation d, in the same order each time.
template <class Visit>
TScaledSquares SumOfSquaredDeviations(Visit Deviations) {
  TScaledSquares q;
  q.Scale = FormScaledSums<1>(
      [&](const auto& Unit) {
        q.Sum = 0.0;
        Deviations([&](Double d) {
          const Double u = Unit[0](d);
          q.Sum += u * u;
        });
        return std::array<Double, 1>{q.Sum};
      },
      [&] {
        Double Big = 0.0;
        Deviations([&](Double d) { Big = std::max(Big, std::fabs(d)); });
        return std::array<Double, 1>{Big};
      })[0];
  return q;
}

// Scale^2 Sum / Divisor, a quotient of a sum of squares that FormScaledSums formed: infinity
// where the value overflows, 0 where it underflows.
inline Double ScaledQuotient(Double Scale, Double Sum, Double Divisor) {
  return Scale * (Scale * (Sum / Divisor));
}
// sqrt(Scale^2 Sum / Divisor): finite for every finite data.
inline Double ScaledRoot(Double Scale, Double Sum, Double Divisor) {
  return Scale * std::sqrt(Sum / Divisor);
}

// sqrt(a^2 + b^2) without under- or overflow of the squares: the plain form where the sum of
// the squares lies between 2^-400 and 2^400 (ordinary magnitudes keep its bits and its
// speed), else std::hypot.
inline Double Modulus(Double a, Double b) {
  const Double p = a * a + b * b;
  return SquaresInRange(p) ? std::sqrt(p) : std::hypot(a, b);
}

}  // namespace kyt::detail
