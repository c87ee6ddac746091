// Mean and variance of a window, mean absolute deviation, and rescaling of a window.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "numerics/KYT_math1.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/detail/container_stats.h"
#include "numerics/detail/openarrays_shape.h"
#include "numerics/detail/openarrays_visit.h"

namespace kyt {

using detail::CheckShape;
using detail::TBox;
using detail::TShape;

namespace {

// Status of a window of Data: 0, -1 empty (or ragged 2-D: -1 as well, the window cannot be
// trusted), -2 a bound outside or reversed.
template <class A>
Integer WindowStatus(const A& Data, const TBox<detail::kRank<A>>& Box) {
  TShape<detail::kRank<A>> Shape;
  if (CheckShape(Data, Shape) != 0) return -1;
  return detail::BoxInside(Box, Shape) ? 0 : -2;
}

template <class A>
Integer MeanVar(const A& Data, const TBox<detail::kRank<A>>& Box, Double& Mean, Double& Variance) {
  Mean = 0.0;
  Variance = 0.0;
  const Integer Status = WindowStatus(Data, Box);
  if (Status != 0) return Status;
  detail::BoxMeanVar(Data, Box, Mean, Variance);
  // The mean of finite cells is finite; a variance beyond the Double range then is a failure.
  return std::isfinite(Mean) && !std::isfinite(Variance) ? -3 : 0;
}

template <class T>
Double MeanAbsDevOf(const std::vector<T>& Data, Integer NumData, Double& Mean) {
  const std::size_t n = NumData <= 0 ? 0 : std::min(Data.size(), static_cast<std::size_t>(NumData));
  Mean = 0.0;
  if (n == 0) return 0.0;
  const auto Values = [&](auto&& Fn) {
    for (std::size_t i = 0; i < n; ++i) Fn(static_cast<Double>(Data[i]));
  };
  const auto dn = static_cast<Double>(n);
  // Plain sums in order; where one overflows while the values are finite (values near the top
  // of the Double range), in units of a power of two.
  Double Sum = 0.0;
  Values([&](Double x) { Sum += x; });
  const Double m = detail::RescueMean(Values, dn, Sum / dn);
  Mean = m;
  if constexpr (std::is_same_v<T, Double>) {
    // Data whose first value lies below 2^-1000 (denormal or nearly so): the deviations from
    // the mean to the Double's precision, not from the mean rounded to the denormals, in the
    // unit 2^-1000 (TimesTwoTo1000 of the values and of their sum: exact below 2^24, and
    // without an operation on a denormal); the result is rounded once.
    if (std::fabs(Data[0]) < 0x1p-1000) {
      const Double m1000 = detail::TimesTwoTo1000(Sum) / dn;
      Double Dev = 0.0;
      detail::ForEachTimesTwoTo1000(detail::RunValues([&](auto&& Take) { Take(Data.data(), n); }),
                                    [&](Double u) { Dev += std::fabs(u - m1000); });
      // A value from 2^24 up (or not finite) gives no finite sum: the plain form below.
      if (std::isfinite(Dev)) return Dev / dn * 0x1p-1000;
    }
  }
  const Double Mad =
      detail::PlainMeanOf([&](auto&& Fn) { Values([&](Double x) { Fn(std::fabs(x - m)); }); }, dn);
  if (std::isfinite(Mad) || !std::isfinite(m) || !detail::AllFinite(Values)) return Mad;
  // Values of both signs near the top of the Double range, whose deviations overflow: the
  // deviations of the halved values (exact), the mean doubled.
  const Double h = m / 2;
  return 2 * detail::PlainMeanOf(
                 [&](auto&& Fn) { Values([&](Double x) { Fn(std::fabs(x / 2 - h)); }); }, dn);
}

// The percentile Prob (percent, clamped to 0..100) of sorted values by the (n - 1) p rule.
Double PercentileOfSorted(const std::vector<Double>& x, Double Prob) {
  Prob = std::clamp(Prob, 0.0, 100.0);
  const std::size_t n = x.size();
  if (n == 1) return x[0];
  if (Prob == 100.0) return x[n - 1];
  const Double h = static_cast<Double>(n - 1) * Prob / 100.0;
  const auto k = static_cast<std::size_t>(h);
  const Double f = h - static_cast<Double>(k);
  return x[k] + f * (x[k + 1] - x[k]);
}

// True where (x - P1) / P2 is better formed as (x 2^1000 - P1 2^1000) / (P2 2^1000) for the
// cells x below 2^20 in magnitude: P2 lies so near the subnormal range that the division would
// take subnormal operands, many times slower than ordinary ones. The quotient is the same,
// since such a scaled cell (by TimesTwoTo1000, which multiplies no subnormal), its difference
// from P1 2^1000 (below 2^1021) and P2 2^1000 are exact, and a quotient is the rounded ratio.
bool DivideInUnits(Double P1, Double P2) {
  return std::fabs(P2) < 0x1p-960 && std::fabs(P1) < 0x1p20;
}

#if defined(__SSE2__)
// What the n cells at p (n even) hold, for the scaled division: 0 denormals and zeros alone,
// 1 magnitudes below 2^20 alone, 2 a magnitude from 2^20 up (or an infinity, a NaN). On the
// bits below the sign, which order the magnitudes: no floating-point comparison of denormals,
// which costs an assist. Those of a magnitude from 2^20 up carry into the sign bit when 2^63
// less the bits of 2^20 is added to them; the exponent fields are or-ed besides.
inline int PieceKind(const Double* p, std::size_t n) {
  const __m128i Magnitude = _mm_set1_epi64x(0x7fffffffffffffff);
  const __m128i Carry = _mm_set1_epi64x(
      static_cast<long long>((std::uint64_t{1} << 63) - std::bit_cast<std::uint64_t>(0x1p20)));
  __m128i Bits = _mm_setzero_si128(), Over = _mm_setzero_si128();
  for (std::size_t j = 0; j < n; j += 2) {
    const __m128i x =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j)), Magnitude);
    Bits = _mm_or_si128(Bits, x);
    Over = _mm_or_si128(Over, _mm_add_epi64(x, Carry));
  }
  if (_mm_movemask_pd(_mm_castsi128_pd(Over)) != 0) return 2;
  const __m128i Exponent = _mm_and_si128(Bits, _mm_set1_epi64x(0x7ff0000000000000));
  return _mm_movemask_epi8(_mm_cmpeq_epi32(Exponent, _mm_setzero_si128())) == 0xFFFF ? 0 : 1;
}
#endif

// True where P1 and every cell are finite and some difference x - P1 overflows (cells and P1
// near the top of the Double range, of opposite signs).
template <class V>
bool HalvedDifferences(const V& Cells, Double P1) {
  if (!std::isfinite(P1)) return false;
  bool Finite = true, Over = false;
  const auto One = [&](Double x) {
    Finite &= std::isfinite(x);
    Over |= std::isinf(x - P1);
  };
  if constexpr (detail::kHasRuns<V>) {
    Cells.Runs([&](const Double* p, std::size_t n) {
      std::size_t k = 0;
#if defined(__SSE2__)
      // Two cells at a time, the tests or-ed as masks (one branch per run).
      const __m128d Abs = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
      const __m128d Inf = _mm_set1_pd(std::numeric_limits<Double>::infinity());
      const __m128d c = _mm_set1_pd(P1);
      __m128d NotFinite = _mm_setzero_pd(), Infinite = _mm_setzero_pd();
      for (; k + 2 <= n; k += 2) {
        const __m128d x = _mm_loadu_pd(p + k);
        NotFinite = _mm_or_pd(NotFinite, _mm_cmpnlt_pd(_mm_and_pd(x, Abs), Inf));
        Infinite = _mm_or_pd(Infinite, _mm_cmpeq_pd(_mm_and_pd(_mm_sub_pd(x, c), Abs), Inf));
      }
      Finite &= _mm_movemask_pd(NotFinite) == 0;
      Over |= _mm_movemask_pd(Infinite) != 0;
#endif
      for (; k < n; ++k) One(p[k]);
    });
  } else {
    Cells(One);
  }
  return Finite && Over;
}

template <class A>
Integer Rescale(A& Data, const TBox<detail::kRank<A>>& Box, TRescaleMode Mode, Double& Param1,
                Double& Param2) {
  const Integer Status = WindowStatus(Data, Box);
  if (Status != 0) return Status;
  // The cells are read where they lie; only the percentiles sort a copy.
  const auto Cells = detail::BoxValues(Data, Box);
  Double P1 = 0.0, P2 = 1.0;
  bool UseSquash = false;
  switch (Mode) {
    case sctMeanCenter: {
      Double v;
      detail::BoxMeanVar(Data, Box, P1, v);
      break;
    }
    case sctStandardize:
    case sctSquash: {
      Double v;
      detail::BoxMeanVar(Data, Box, P1, v, &P2);
      UseSquash = Mode == sctSquash;
      break;
    }
    case sctConstSum:
      P2 = 0.0;
      Cells([&](Double x) { P2 += x; });
      // A plain sum that overflows is formed again in units, where the true sum is finite.
      P2 = detail::RescueProductSum(P2, [&](auto Take) { Cells([&](Double x) { Take(x, 1.0); }); });
      break;
    case sctConstSquaredSum: {
      // The root of the sum of squares, in units of a power of two where the squares of tiny
      // or huge cells would under- or overflow.
      const detail::TScaledSquares q =
          detail::SumOfSquaredDeviations([&](auto Take) { Cells(Take); });
      P2 = detail::ScaledRoot(q, 1.0);
      break;
    }
    case sctMaxAbs:
      // A NaN cell makes the largest magnitude NaN (std::max would pass over it), and it stays.
      P2 = 0.0;
      Cells([&](Double x) { P2 = std::fabs(x) > P2 || std::isnan(x) ? std::fabs(x) : P2; });
      break;
    case sctRange: {
      bool First = true;
      Double Lo = 0.0, Hi = 0.0;
      Cells([&](Double x) {
        if (First) {
          Lo = Hi = x;
          First = false;
        }
        if (x < Lo || std::isnan(x)) Lo = x;
        if (x > Hi || std::isnan(x)) Hi = x;
      });
      P1 = Lo;
      P2 = Hi - Lo;
      break;
    }
    case sctQNormalize: {
      std::vector<Double> Sorted;
      Sorted.reserve(static_cast<std::size_t>(detail::BoxCellCount(Box)));
      Cells([&](Double x) { Sorted.push_back(x); });
      // A NaN has no place in the order (and std::sort needs one): no median, no distance,
      // and so the cells stay.
      if (detail::HoldsNaN(std::span<const Double>(Sorted))) {
        P1 = P2 = std::numeric_limits<Double>::quiet_NaN();
        break;
      }
      std::sort(Sorted.begin(), Sorted.end());
      const Double q = PercentileOfSorted(Sorted, Param1);
      P1 = PercentileOfSorted(Sorted, 50.0);
      P2 = std::fabs(P1 - q);
      break;
    }
    case sctUndefined:
      Param1 = 0.0;
      Param2 = 1.0;
      return 0;
  }
  // A constant beyond the Double range from finite cells (a standard deviation, sum, root of
  // the sum of squares, range or distance of percentiles): a failure, nothing changed.
  if (!std::isfinite(P2) && detail::AllFinite(Cells)) return -3;
  Param1 = P1;
  Param2 = P2;
  if (P2 == 0.0 || !std::isfinite(P2)) return 0;
  // One loop per form, so that the plain one runs without a test per cell.
  // x - P1 would overflow for some finite cells whose quotient by P2 the Doubles hold: the
  // differences of the halved values, the quotient doubled back (the same bits where the plain
  // difference stays in range).
  // No difference from a P1 below 2^969 in magnitude overflows (it is less than half a unit in
  // the last place of the largest Double): no pass over the cells to look for one.
  const bool Halved = std::fabs(P1) >= 0x1p969 && HalvedDifferences(Cells, P1);
  if (UseSquash) {
    const Double Slope = 1.0 / P2;
    if (Halved) {
      detail::ForEachCellInBox(Data, Box, [&](Double& x, const auto&) {
        x = Squash(0.5 * x, 0.5 * P1, 2.0 * Slope, 1.0);
      });
    } else {
      detail::ForEachCellInBox(Data, Box,
                               [&](Double& x, const auto&) { x = Squash(x, P1, Slope, 1.0); });
    }
  } else {
    if (Halved) {
      detail::ForEachCellInBox(
          Data, Box, [&](Double& x, const auto&) { x = detail::ScaledDeviation(x, P1, P2); });
    } else if (!DivideInUnits(P1, P2)) {
      detail::ForEachCellInBox(Data, Box, [&](Double& x, const auto&) { x = (x - P1) / P2; });
    } else {
      // The cells scaled where they lie, two at a time (TimesTwoTo1000Pair); a cell from 2^20
      // up (or not finite), and the pieces that hold one, divided as they are.
      const Double a = detail::TimesTwoTo1000(P1), b = detail::TimesTwoTo1000(P2);
      auto Divide = [a, b, P1, P2](Double* p, std::size_t n) {
        constexpr std::uint64_t Magnitude = 0x7fffffffffffffffu;
        constexpr std::uint64_t Limit = std::bit_cast<std::uint64_t>(0x1p20);
        std::size_t k = 0;
#if defined(__SSE2__)
        const __m128d a2 = _mm_set1_pd(a), b2 = _mm_set1_pd(b);
        // In pieces of 64 cells: the short form where a piece holds denormals (and zeros) alone.
        constexpr std::size_t kPiece = 64;
        const auto Pairs = [&](std::size_t End, auto Scale) {
          for (; k + 2 <= End; k += 2)
            _mm_storeu_pd(p + k, _mm_div_pd(_mm_sub_pd(Scale(_mm_loadu_pd(p + k)), a2), b2));
        };
        const std::size_t Even = n & ~std::size_t{1};
        for (std::size_t End = std::min(Even, kPiece); k < End;
             End = std::min(Even, End + kPiece)) {
          switch (PieceKind(p + k, End - k)) {
            case 0:
              Pairs(End, [](__m128d x) { return detail::DenormalTimesTwoTo1000Pair(x); });
              break;
            case 1:
              Pairs(End, [](__m128d x) { return detail::TimesTwoTo1000Pair(x); });
              break;
            default:
              for (; k < End; ++k) p[k] = (p[k] - P1) / P2;
          }
        }
#endif
        for (; k < n; ++k)
          p[k] = (std::bit_cast<std::uint64_t>(p[k]) & Magnitude) < Limit
                     ? (detail::TimesTwoTo1000(p[k]) - a) / b
                     : (p[k] - P1) / P2;
      };
      detail::ForEachRunInBoxLevel<0>(Data, Box, Divide);
    }
  }
  return 0;
}

TBox<1> Window1(Integer Lo, Integer Hi) {
  return TBox<1>{{Lo}, {Hi}};
}
TBox<2> Window2(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow) {
  return TBox<2>{{LowCol, LowRow}, {HighCol, HighRow}};
}

}  // namespace

Integer MeanVarArray(const TDoubleArray& Data, Integer LowElem, Integer HighElem, Double& Mean,
                     Double& Variance) {
  return MeanVar(Data, Window1(LowElem, HighElem), Mean, Variance);
}
Integer MeanVarArray(const TIntArray& Data, Integer LowElem, Integer HighElem, Double& Mean,
                     Double& Variance) {
  return MeanVar(Data, Window1(LowElem, HighElem), Mean, Variance);
}
Integer MeanVarArray(const TDouble2DArray& Data, Integer LowCol, Integer LowRow, Integer HighCol,
                     Integer HighRow, Double& Mean, Double& Variance) {
  return MeanVar(Data, Window2(LowCol, LowRow, HighCol, HighRow), Mean, Variance);
}
Integer MeanVarArray(const TInt2DArray& Data, Integer LowCol, Integer LowRow, Integer HighCol,
                     Integer HighRow, Double& Mean, Double& Variance) {
  return MeanVar(Data, Window2(LowCol, LowRow, HighCol, HighRow), Mean, Variance);
}

Double MeanAbsDev(const TDoubleArray& Data, Integer NumData, Double& Mean) {
  return MeanAbsDevOf(Data, NumData, Mean);
}
Double MeanAbsDev(const TIntArray& Data, Integer NumData, Double& Mean) {
  return MeanAbsDevOf(Data, NumData, Mean);
}

Integer RescaleArray(TDoubleArray& Data, Integer LowElem, Integer HighElem, TRescaleMode Mode,
                     Double& Param1, Double& Param2) {
  return Rescale(Data, Window1(LowElem, HighElem), Mode, Param1, Param2);
}
Integer RescaleArray(TDouble2DArray& Data, Integer LowCol, Integer LowRow, Integer HighCol,
                     Integer HighRow, TRescaleMode Mode, Double& Param1, Double& Param2) {
  return Rescale(Data, Window2(LowCol, LowRow, HighCol, HighRow), Mode, Param1, Param2);
}

}  // namespace kyt
