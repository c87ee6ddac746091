// Sums for the statistics of the numeric containers and routines: a compensated running sum,
// the scale by which deviations are divided before they are squared, and sums of squares and
// products that keep their value at any magnitude of the data.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/KYT_kytbase.h"

namespace kyt::detail {

// A running sum that keeps the low-order parts its additions drop (Neumaier's form of Kahan
// summation), so that values with a large common offset, such as 1E15 + small noise, add up to
// a correctly rounded total. The library is compiled without -ffast-math and with
// -ffp-contract=off, so the steps of Add stay separately rounded operations.
class TCompensatedSum {
 public:
  TCompensatedSum() = default;
  // A running sum and the low-order parts its additions dropped.
  TCompensatedSum(Double Sum, Double Lost) : FSum(Sum), FLost(Lost) {}
  void Add(Double v) {
    const Double t = FSum + v;
    FLost += std::fabs(FSum) >= std::fabs(v) ? (FSum - t) + v : (v - t) + FSum;
    FSum = t;
  }
  // Adds the total of another such sum, its dropped parts included (the lanes of one sum).
  void Add(const TCompensatedSum& Other) {
    Add(Other.FSum);
    FLost += Other.FLost;
  }
  // The total; an infinite or NaN sum as it is (the low-order parts of an addition that
  // overflowed, or of an infinite value, are no number and are not added).
  Double Value() const { return std::isfinite(FSum) ? FSum + FLost : FSum; }
  // The total less n c, from the unrounded parts and the rounding of n c (formed exactly by a
  // fused multiply-add): for c the rounded mean of the values, the sum of their deviations from
  // it, which holds that rounding even where it lies far below the total's precision.
  Double Less(Double n, Double c) const {
    const Double p = n * c;
    return ((FSum - p) - std::fma(n, c, -p)) + FLost;
  }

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

// The power of two 2^-(k + 1), n < 2^k, by which n finite Doubles are multiplied so that their
// sum cannot overflow (each product stays below 2^(1023 - k)). The products are exact for
// values from 2^(k - 1021) up, far below the precision of a sum that overflowed.
inline Double SumScale(Double n) {
  int k = 0;
  std::frexp(n, &k);  // n < 2^k
  return std::ldexp(1.0, -(k + 1));
}

// True when every value that Values gives (it calls its argument with every value) is finite:
// the routines that report a statistic with a status report one that is not finite, while
// the data are, as lying beyond the Double range.
template <class Visit>
bool AllFinite(Visit Values) {
  bool Finite = true;
  Values([&](Double x) { Finite &= std::isfinite(x); });
  return Finite;
}

// x 2^1000, exactly, for |x| below 2^24, without multiplying a denormal x (which costs a
// microcode assist of some hundred cycles on common processors, where numpy pays nothing for
// such data): a denormal's bits below the sign are its multiple of 2^-1074.
inline Double TimesTwoTo1000(Double x) {
  // Without branches (the signs and kinds of the values are unpredictable): masks of all ones
  // for a negative and for a denormal x select the forms.
  const auto Bits = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t Negative = 0 - (Bits >> 63);
  const std::uint64_t Denormal = 0 - static_cast<std::uint64_t>((Bits & 0x7ff0000000000000u) == 0);
  const auto Units =
      static_cast<std::int64_t>(((Bits & 0x000fffffffffffffu) ^ Negative) - Negative);
  const Double FromUnits = static_cast<Double>(Units) * 0x1p-74;
  const Double FromNormal = std::bit_cast<Double>(Bits & ~Denormal) * 0x1p1000;
  return std::bit_cast<Double>((std::bit_cast<std::uint64_t>(FromUnits) & Denormal) |
                               (std::bit_cast<std::uint64_t>(FromNormal) & ~Denormal));
}
#if defined(__SSE2__)
// TimesTwoTo1000 of two denormals (or zeros) at once, from their bits alone: with the exponent
// of 2^-22 put in, a denormal's bits are +-(2^-22 + m 2^-74), m its multiple of 2^-1074, from
// which +-2^-22 is taken away exactly.
inline __m128d DenormalTimesTwoTo1000Pair(__m128d x) {
  const __m128d Offset = _mm_castsi128_pd(_mm_set1_epi64x(0x3e90000000000000));  // 2^-22
  const __m128d Sign = _mm_set1_pd(-0.0);
  return _mm_sub_pd(_mm_or_pd(x, Offset), _mm_or_pd(_mm_and_pd(x, Sign), Offset));
}

// TimesTwoTo1000 of two values at once, without moving them between the vector and the integer
// registers. A denormal's value (or a zero's) is formed as the difference of two normal
// Doubles: its bits with the exponent of 2^-22 put in are +-(2^-22 + m 2^-74), m its multiple
// of 2^-1074, from which +-2^-22 is taken away exactly; every other value is multiplied by
// 2^1000.
inline __m128d TimesTwoTo1000Pair(__m128d x) {
  const __m128i Exponent = _mm_set1_epi64x(0x7ff0000000000000);
  const __m128d Up = _mm_set1_pd(0x1p1000);
  // All ones where the exponent field is 0 (its upper 32 bits compared, copied to the lower).
  const __m128i Zero32 =
      _mm_cmpeq_epi32(_mm_and_si128(_mm_castpd_si128(x), Exponent), _mm_setzero_si128());
  const __m128d Denormal = _mm_castsi128_pd(_mm_shuffle_epi32(Zero32, 0xF5));
  const __m128d FromNormal = _mm_mul_pd(_mm_andnot_pd(Denormal, x), Up);
  return _mm_or_pd(_mm_and_pd(Denormal, DenormalTimesTwoTo1000Pair(x)),
                   _mm_andnot_pd(Denormal, FromNormal));
}
// True when none of the n values at p (n even) has an exponent (denormals and zeros alone):
// their exponent fields or-ed, one instruction per pair.
inline bool NoExponent(const Double* p, std::size_t n) {
  __m128i Bits = _mm_setzero_si128();
  for (std::size_t j = 0; j < n; j += 2)
    Bits = _mm_or_si128(Bits, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j)));
  const __m128i Exponent = _mm_and_si128(Bits, _mm_set1_epi64x(0x7ff0000000000000));
  return _mm_movemask_epi8(_mm_cmpeq_epi32(Exponent, _mm_setzero_si128())) == 0xFFFF;
}
#endif

// TimesTwoTo1000 of a and of b, at once where the processor has SSE2 (the pairs of coordinates
// of the fits).
inline void TimesTwoTo1000(Double& a, Double& b) {
#if defined(__SSE2__)
  const __m128d u = TimesTwoTo1000Pair(_mm_set_pd(b, a));
  a = _mm_cvtsd_f64(u);
  b = _mm_cvtsd_f64(_mm_unpackhi_pd(u, u));
#else
  a = TimesTwoTo1000(a);
  b = TimesTwoTo1000(b);
#endif
}

// TimesTwoTo1000 of n values in place, two at a time where the processor has SSE2.
inline void TimesTwoTo1000InPlace(Double* v, std::size_t n) {
  std::size_t k = 0;
#if defined(__SSE2__)
  for (; k + 2 <= n; k += 2) _mm_storeu_pd(v + k, TimesTwoTo1000Pair(_mm_loadu_pd(v + k)));
#endif
  for (; k < n; ++k) v[k] = TimesTwoTo1000(v[k]);
}

// A visitor (it calls its argument with every value, in order) over values that lie in runs of
// contiguous Doubles: Runs(Take) calls Take(p, n) for every run of n values at p, in order.
// ForEachTimesTwoTo1000 scales such runs where they lie.
template <class VisitRuns>
struct TRunValues {
  VisitRuns Runs;
  template <class F>
  void operator()(F&& Fn) const {
    Runs([&](const Double* p, std::size_t n) {
      for (std::size_t k = 0; k < n; ++k) Fn(p[k]);
    });
  }
};
template <class VisitRuns>
TRunValues<VisitRuns> RunValues(VisitRuns Runs) {
  return {Runs};
}
// The same values visited one by one through Cells where that is cheaper than by runs (runs
// that are short, say): Cells serves the plain sums, Runs the scaled ones.
template <class VisitRuns, class VisitCells>
struct TRunCellValues {
  VisitRuns Runs;
  VisitCells Cells;
  template <class F>
  void operator()(F&& Fn) const {
    Cells(Fn);
  }
};
template <class VisitRuns, class VisitCells>
TRunCellValues<VisitRuns, VisitCells> RunCellValues(VisitRuns Runs, VisitCells Cells) {
  return {Runs, Cells};
}
template <class Visit>
constexpr bool kHasRuns = requires(const Visit& v) {
  v.Runs;
};

// Values in runs whose statistics may be formed in lanes (a container whose results are
// documented to change in their last bits with the order of the values): the sums of the
// routines below then take value k of a run into lane k mod kLanes, each lane a sum of its own,
// and add the lanes at the end, so that the processor overlaps the latencies of their
// additions. Other visitors' values are summed in order, one sum.
template <class VisitRuns>
struct TLaneRunValues : TRunValues<VisitRuns> {
  static constexpr bool kLanes = true;
};
template <class VisitRuns>
TLaneRunValues<VisitRuns> LaneRunValues(VisitRuns Runs) {
  return {{Runs}};
}
template <class Visit>
constexpr bool kHasLanes = requires {
  Visit::kLanes;
};
inline constexpr std::size_t kLanes = 4;

// Step(Lane, v) for every value v of a run at p (n values): value k into Lanes[k mod L] for
// the whole groups of L, the rest into Lanes[0].
template <std::size_t L, class Acc, class FStep>
void RunInLanes(const Double* p, std::size_t n, std::array<Acc, L>& Lanes, FStep Step) {
  std::size_t k = 0;
  for (; k + L <= n; k += L)
    for (std::size_t j = 0; j < L; ++j) Step(Lanes[j], p[k + j]);
  for (; k < n; ++k) Step(Lanes[0], p[k]);
}

// The values of a run at p (n values) times 2^1000 (TimesTwoTo1000): where the processor has
// SSE2, groups of G (2 or 4) to Group as one or two pairs (__m128d), the rest one by one to
// One(Double); without SSE2 all to One. In pieces of 64 values: where none has an exponent (the
// exponent fields or-ed over the piece, one instruction per pair), the short form for denormals
// alone.
template <std::size_t G, class FGroup, class FOne>
void TimesTwoTo1000Run(const Double* p, std::size_t n, FGroup Group, FOne One) {
  std::size_t k = 0;
#if defined(__SSE2__)
  constexpr std::size_t kPiece = 64;
  const std::size_t Whole = n - n % G;
  static_assert(G == 2 || G == 4);
  const auto Groups = [&](std::size_t End, auto Scale) {
    for (; k < End; k += G) {
      if constexpr (G == 2)
        Group(Scale(_mm_loadu_pd(p + k)));
      else
        Group(Scale(_mm_loadu_pd(p + k)), Scale(_mm_loadu_pd(p + k + 2)));
    }
  };
  for (std::size_t End = std::min(Whole, kPiece); k < End; End = std::min(Whole, End + kPiece)) {
    if (NoExponent(p + k, End - k))
      Groups(End, [](__m128d x) { return DenormalTimesTwoTo1000Pair(x); });
    else
      Groups(End, [](__m128d x) { return TimesTwoTo1000Pair(x); });
  }
#else
  (void)Group;
#endif
  for (; k < n; ++k) One(TimesTwoTo1000(p[k]));
}

// The kLanes accumulators Acc (value-initialized) after Step(Lane, v) for every value v that
// Values, a visitor that allows lanes (kHasLanes), gives, value k of a run into lane k mod
// kLanes.
template <class Acc, class Visit, class FStep>
std::array<Acc, kLanes> InLanes(const Visit& Values, FStep Step) {
  std::array<Acc, kLanes> Lanes{};
  Values.Runs([&](const Double* p, std::size_t n) { RunInLanes(p, n, Lanes, Step); });
  return Lanes;
}

// The sum of the squares of the deviations Unit(h x - c) of the values x of a visitor that
// allows lanes (times 2^1000 where Scaled), each lane's sums beside the others', two lanes to a
// register where the processor has SSE2 (Unit.Pair takes two deviations at once); D1 receives
// the sum of the deviations and n their number.
template <bool Scaled = false, class Visit, class TUnit>
Double DeviationSumsInLanes(const Visit& Values, Double h, Double c, const TUnit& Unit, Double& D1,
                            Double& n) {
  Double Rest = 0.0, RestD1 = 0.0;  // the values beyond the whole groups of a run
  const auto TakeOne = [&](Double x) {
    const Double u = Unit(h * x - c);
    Rest += u * u;
    RestD1 += u;
  };
#if defined(__SSE2__)
  static_assert(kLanes == 4);
  __m128d Squares[2] = {_mm_setzero_pd(), _mm_setzero_pd()};
  __m128d Sums[2] = {_mm_setzero_pd(), _mm_setzero_pd()};
  const __m128d H = _mm_set1_pd(h), C = _mm_set1_pd(c);
  const auto Take = [&](std::size_t j, __m128d x) {
    const __m128d u = Unit.Pair(_mm_sub_pd(_mm_mul_pd(H, x), C));
    Squares[j] = _mm_add_pd(Squares[j], _mm_mul_pd(u, u));
    Sums[j] = _mm_add_pd(Sums[j], u);
  };
  const auto Group = [&](const Double* v) {
    Take(0, _mm_loadu_pd(v));
    Take(1, _mm_loadu_pd(v + 2));
  };
#else
  std::array<Double, kLanes> Squares{}, Sums{};
  const auto Group = [&](const Double* v) {
    for (std::size_t j = 0; j < kLanes; ++j) {
      const Double u = Unit(h * v[j] - c);
      Squares[j] += u * u;
      Sums[j] += u;
    }
  };
#endif
  n = 0.0;
  Values.Runs([&](const Double* p, std::size_t m) {
    n += static_cast<Double>(m);
    if constexpr (Scaled) {
#if defined(__SSE2__)
      const auto Pairs = [&](__m128d a, __m128d b) {
        Take(0, a);
        Take(1, b);
      };
#else
      const auto Pairs = nullptr;
#endif
      TimesTwoTo1000Run<kLanes>(p, m, Pairs, TakeOne);
    } else {
      std::size_t k = 0;
      for (; k + kLanes <= m; k += kLanes) Group(p + k);
      for (; k < m; ++k) TakeOne(p[k]);
    }
  });
  std::array<Double, kLanes> SquareLanes, SumLanes;
#if defined(__SSE2__)
  for (std::size_t j = 0; j < 2; ++j) {
    _mm_storeu_pd(SquareLanes.data() + 2 * j, Squares[j]);
    _mm_storeu_pd(SumLanes.data() + 2 * j, Sums[j]);
  }
#else
  SquareLanes = Squares;
  SumLanes = Sums;
#endif
  Double Sum = Rest;
  D1 = RestD1;
  for (std::size_t j = 0; j < kLanes; ++j) {
    Sum += SquareLanes[j];
    D1 += SumLanes[j];
  }
  return Sum;
}

// The lanes of a compensated sum (TCompensatedSum) of the values of a visitor that allows
// lanes, as InLanes forms them (times 2^1000 where Scaled), two lanes to a register where the
// processor has SSE2: each addition's dropped part by Knuth's two-sum, which needs no
// comparison and gives the part that TCompensatedSum::Add gives (both are exact).
template <bool Scaled = false, class Visit>
std::array<TCompensatedSum, kLanes> CompensatedInLanes(const Visit& Values) {
#if defined(__SSE2__)
  static_assert(kLanes == 4);
  __m128d Sum[2] = {_mm_setzero_pd(), _mm_setzero_pd()};
  __m128d Lost[2] = {_mm_setzero_pd(), _mm_setzero_pd()};
  const auto Add = [&](std::size_t j, __m128d v) {
    const __m128d t = _mm_add_pd(Sum[j], v);
    const __m128d Back = _mm_sub_pd(t, Sum[j]);
    Lost[j] = _mm_add_pd(Lost[j],
                         _mm_add_pd(_mm_sub_pd(Sum[j], _mm_sub_pd(t, Back)), _mm_sub_pd(v, Back)));
    Sum[j] = t;
  };
  TCompensatedSum Rest;  // the values beyond the whole groups of a run, lane 0's
  Values.Runs([&](const Double* p, std::size_t n) {
    if constexpr (Scaled) {
      TimesTwoTo1000Run<kLanes>(
          p, n,
          [&](__m128d a, __m128d b) {
            Add(0, a);
            Add(1, b);
          },
          [&](Double u) { Rest.Add(u); });
    } else {
      std::size_t k = 0;
      for (; k + kLanes <= n; k += kLanes) {
        Add(0, _mm_loadu_pd(p + k));
        Add(1, _mm_loadu_pd(p + k + 2));
      }
      for (; k < n; ++k) Rest.Add(p[k]);
    }
  });
  std::array<TCompensatedSum, kLanes> Lanes;
  for (std::size_t j = 0; j < 2; ++j) {
    Lanes[2 * j] = TCompensatedSum(_mm_cvtsd_f64(Sum[j]), _mm_cvtsd_f64(Lost[j]));
    Lanes[2 * j + 1] = TCompensatedSum(_mm_cvtsd_f64(_mm_unpackhi_pd(Sum[j], Sum[j])),
                                       _mm_cvtsd_f64(_mm_unpackhi_pd(Lost[j], Lost[j])));
  }
  Lanes[0].Add(Rest);
  return Lanes;
#else
  const auto Add = [](TCompensatedSum& l, Double v) { l.Add(v); };
  if constexpr (Scaled) {
    std::array<TCompensatedSum, kLanes> Lanes;
    ForEachTimesTwoTo1000(Values, [&](Double u) { Add(Lanes[0], u); });
    return Lanes;
  } else {
    return InLanes<TCompensatedSum>(Values, Add);
  }
#endif
}

// Calls Take(TimesTwoTo1000(x)) for the values x that Values gives, in order. Runs of
// contiguous values (TRunValues) are scaled where they lie, two at a time beside the sums that
// Take forms (no copy, no second pass); other visitors' values are gathered in blocks of 256
// and scaled two at a time there.
template <class Visit, class F>
void ForEachTimesTwoTo1000(const Visit& Values, F Take) {
  if constexpr (kHasRuns<Visit>) {
    Values.Runs([&](const Double* p, std::size_t n) {
      std::size_t k = 0;
#if defined(__SSE2__)
      // In pieces of 64 values: where none has an exponent (the exponent fields or-ed over the
      // piece, one instruction per pair), the short form for denormals alone.
      constexpr std::size_t kPiece = 64;
      const auto Pairs = [&](std::size_t End, auto Scale) {
        for (; k + 2 <= End; k += 2) {
          const __m128d u = Scale(_mm_loadu_pd(p + k));
          Take(_mm_cvtsd_f64(u));
          Take(_mm_cvtsd_f64(_mm_unpackhi_pd(u, u)));
        }
      };
      for (std::size_t End = std::min(n & ~std::size_t{1}, kPiece); k < End;
           End = std::min(n & ~std::size_t{1}, End + kPiece)) {
        if (NoExponent(p + k, End - k))
          Pairs(End, [](__m128d x) { return DenormalTimesTwoTo1000Pair(x); });
        else
          Pairs(End, [](__m128d x) { return TimesTwoTo1000Pair(x); });
      }
#endif
      for (; k < n; ++k) Take(TimesTwoTo1000(p[k]));
    });
  } else {
    constexpr std::size_t kBlock = 256;
    Double Block[kBlock];
    std::size_t n = 0;
    const auto Flush = [&] {
      TimesTwoTo1000InPlace(Block, n);
      for (std::size_t k = 0; k < n; ++k) Take(Block[k]);
      n = 0;
    };
    Values([&](Double x) {
      Block[n++] = x;
      if (n == kBlock) Flush();
    });
    Flush();
  }
}

// Its unit for FormScaledSums and SumOfSquaresAboutMean: 2^-1000.
struct TDenormalUnit {
  Double operator()(Double d) const { return TimesTwoTo1000(d); }
};

// The mean of the n values that ForEach gives (it calls its argument with every value), where
// Plain, their sum in visiting order (plain or compensated: the running sums are the same)
// divided by n, may have overflowed: Plain where it is finite or NaN (a NaN among the values,
// or infinities of both signs, which no second attempt changes) or where a value is infinite
// (Plain is that infinity); else, for finite values near the top of the Double range, from a
// compensated sum of the values times SumScale(n), which they cannot overflow. Overflowed: Plain
// is a NaN of sums in lanes that overflowed to infinities of both signs, rescued as an
// infinity is.
template <class Visit>
Double RescueMean(Visit ForEach, Double n, Double Plain, bool Overflowed = false) {
  if (!(std::isinf(Plain) || Overflowed) || !AllFinite(ForEach)) return Plain;
  const Double Down = SumScale(n);
  TCompensatedSum Scaled;
  ForEach([&](Double v) { Scaled.Add(v * Down); });
  return Scaled.Value() / n / Down;
}

// The mean of the values that ForEach gives, from a compensated sum (RescueMean where it
// overflows), their number n from Count() after the first pass over them (where the visitor
// counts them as it goes). An infinite mean thus comes only from values holding that infinity.
// Total (where given) receives the compensated sum.
template <class Visit, class FCount>
Double MeanOfCounted(Visit ForEach, FCount Count, TCompensatedSum* Total = nullptr) {
  TCompensatedSum Sum;
  if constexpr (kHasLanes<Visit>) {
    // A lane is NaN only for a NaN or an infinity among the values; lanes that are not add up
    // to NaN only where their sums overflowed to both infinities.
    bool LaneNaN = false;
    for (const TCompensatedSum& Lane : CompensatedInLanes(ForEach)) {
      Sum.Add(Lane);
      LaneNaN = LaneNaN || std::isnan(Lane.Value());
    }
    if (Total != nullptr) *Total = Sum;
    const Double n = Count();
    return RescueMean(ForEach, n, Sum.Value() / n, !LaneNaN && std::isnan(Sum.Value()));
  } else {
    ForEach([&](Double v) { Sum.Add(v); });
    if (Total != nullptr) *Total = Sum;
    const Double n = Count();
    return RescueMean(ForEach, n, Sum.Value() / n);
  }
}

// The mean of the n values that ForEach gives (MeanOfCounted).
template <class Visit>
Double MeanOf(Visit ForEach, Double n, TCompensatedSum* Total = nullptr) {
  return MeanOfCounted(
      ForEach, [n] { return n; }, Total);
}

// MeanOf for values whose first lies below 2^-1000 (denormal or nearly so): the compensated sum
// of the values times 2^1000 (TimesTwoTo1000), without the assists that a compensated sum of
// denormals costs. Where no value reaches 2^24 (the sum is finite), every step of that sum is
// MeanOf's times 2^1000 exactly (a step whose plain result is a denormal is exact, the others
// round alike), so the sum times 2^-1000 holds the bits of MeanOf's sum, 0 included; MeanOf
// itself for other data.
template <class Visit>
Double MeanOfTiny(Visit ForEach, Double n) {
  TCompensatedSum Sum;
  if constexpr (kHasLanes<Visit>) {
    for (const TCompensatedSum& Lane : CompensatedInLanes<true>(ForEach)) Sum.Add(Lane);
  } else {
    ForEachTimesTwoTo1000(ForEach, [&](Double u) { Sum.Add(u); });
  }
  const Double s = Sum.Value();
  if (std::isfinite(s)) return s * 0x1p-1000 / n;
  return MeanOf(ForEach, n);
}

// The power of two by which finite data are divided (exactly) for a second attempt at a
// statistic whose plain form overflowed (sums or differences of values near the top of the
// Double range): near the largest magnitude, so that the values lie below 2 in magnitude and
// sums of n of them below 2n. 1 (a second attempt cannot help) when a value is not finite or
// the largest is below 2. Values(Take) calls Take(v) for every value.
template <class Visit>
Double OverflowUnit(Visit Values) {
  Double Big = 0.0;
  bool Finite = true;
  Values([&](Double v) {
    Finite = Finite && std::isfinite(v);
    Big = std::max(Big, std::fabs(v));
  });
  return Finite && Big >= 2.0 ? PowerOfTwoScale(Big) : 1.0;
}
template <class Range>
Double OverflowUnitOf(const Range& Data) {
  return OverflowUnit([&](auto Take) {
    for (const auto v : Data) Take(static_cast<Double>(v));
  });
}

// The power of two near the largest magnitude of finite data that lie wholly below 2^-969,
// where means and deviations formed from them would be rounded to the coarse steps of the
// subnormal numbers: dividing by it multiplies them up, exactly. 1 for other data (also when a
// value is not finite, and for zeros only).
template <class Range>
Double SubnormalUnitOf(const Range& Data) {
  Double Big = 0.0;
  for (const auto v : Data) {
    if (!std::isfinite(static_cast<Double>(v))) return 1.0;
    Big = std::max(Big, std::fabs(static_cast<Double>(v)));
  }
  return Big > 0 && Big < 0x1p-969 ? PowerOfTwoScale(Big) : 1.0;
}
// SubnormalUnitOf(Data) where the first value lies below 2^-969 (a cheap first look that
// ordinary data pass at once), else 1.
template <class Range>
Double SubnormalUnitIfTiny(const Range& Data) {
  if (Data.empty() || !(std::fabs(static_cast<Double>(*std::begin(Data))) < 0x1p-969)) return 1.0;
  return SubnormalUnitOf(Data);
}

// The values of Data divided by Unit (a power of two: exact for all but values that fall below
// the normal Doubles, far below the precision of the largest).
template <class Range>
std::vector<Double> DividedBy(const Range& Data, Double Unit) {
  std::vector<Double> r;
  r.reserve(Data.size());
  for (const auto v : Data) r.push_back(static_cast<Double>(v) / Unit);
  return r;
}

// The plain mean (a Double sum in visiting order divided by n), with the rescue of MeanOf where
// that sum overflows while the values are finite.
template <class Visit>
Double PlainMeanOf(Visit ForEach, Double n) {
  Double Sum = 0.0;
  ForEach([&](Double v) { Sum += v; });
  return RescueMean(ForEach, n, Sum / n);
}

// The unit in which the distance routines work on data whose largest magnitude is Big: 1 for
// data between 2^-250 and 2^250 (their squared differences and the sums of them neither
// overflow nor lose digits), else a power of two near Big, by which the data are divided
// (exactly) and the distances multiplied back, so that data near 1E-300 or 1E300 have the
// distances and neighbours of the same data near 1. Within one data set, values below about
// 2^-1000 of the largest vanish in that unit (they lie far below its precision).
inline Double DistanceUnit(Double Big) {
  if (!(Big > 0.0) || !std::isfinite(Big) || (Big >= 0x1p-250 && Big <= 0x1p250)) return 1.0;
  return PowerOfTwoScale(Big);
}

// Columns of data (a copy the caller owns) divided by their DistanceUnit, exactly; returns the
// unit (1: the columns are left as they are).
inline Double ToDistanceUnit(TDouble2DArray& Columns) {
  Double Big = 0.0;
  for (const TDoubleArray& Col : Columns)
    for (const Double v : Col) Big = std::max(Big, std::fabs(v));
  const Double Unit = DistanceUnit(Big);
  if (Unit != 1.0)
    for (TDoubleArray& Col : Columns)
      for (Double& v : Col) v = v / Unit;
  return Unit;
}

// How FormScaledSums hands a deviation d to the sums: as it is, or divided by a power of two
// (exactly, apart from quotients below the normal Doubles).
// Pair (where the processor has SSE2) takes two deviations at once, with the same bits.
struct TPlainUnit {
  Double operator()(Double d) const { return d; }
#if defined(__SSE2__)
  __m128d Pair(__m128d d) const {
    return d;
  }
#endif
};
struct TPowerOfTwoUnit {
  Double Scale = 1.0;
  Double operator()(Double d) const { return d / Scale; }
#if defined(__SSE2__)
  __m128d Pair(__m128d d) const {
    return _mm_div_pd(d, _mm_set1_pd(Scale));
  }
#endif
};
// The same for a unit whose inverse is a normal Double: the product by the inverse is the
// quotient, rounded once the same way.
struct TInverseUnit {
  Double Inverse = 1.0;
  Double operator()(Double d) const { return d * Inverse; }
#if defined(__SSE2__)
  __m128d Pair(__m128d d) const {
    return _mm_mul_pd(d, _mm_set1_pd(Inverse));
  }
#endif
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
//
// Guess (where given and not all 1) holds units to try first, from what the caller knows of the
// data (ExtremeMeanUnit of their means): where every sum of squares lies in range in them while
// the plain sums would not all do so, they serve as the units (the same sums in other powers of
// two, at the cost of one run); else the runs above follow.
template <std::size_t K, class FSums, class FLargest>
std::array<Double, K> FormScaledSums(FSums Sums, FLargest Largest,
                                     const std::array<Double, K>* Guess = nullptr) {
  std::array<Double, K> Scale;
  Scale.fill(1.0);
  if (Guess != nullptr && *Guess != Scale) {
    std::array<TInverseUnit, K> Inverse;
    bool Denormal = true;
    for (std::size_t k = 0; k < K; ++k) {
      Inverse[k].Inverse = 1.0 / (*Guess)[k];
      Denormal = Denormal && (*Guess)[k] == 0x1p-1000;
    }
    // The unit of denormal data in every series: the same products without multiplying a
    // denormal.
    const std::array<Double, K> Squares =
        Denormal ? Sums(std::array<TDenormalUnit, K>{}) : Sums(Inverse);
    bool Fits = true, PlainFits = true;
    for (std::size_t k = 0; k < K; ++k) {
      const Double q = Squares[k], g = (*Guess)[k];
      Fits = Fits && SquaresInRange(q);
      PlainFits = PlainFits && SquaresInRange(g * (g * q));
    }
    if (Fits && !PlainFits) return *Guess;
  }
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

// The unit in which SumOfSquaresAboutMean takes the deviations from a mean of magnitude far
// from 1 (beyond 2^-200 .. 2^200, not 0, finite): a power of two near it, at least 2^-1000, so
// that its inverse is a normal Double; 1 for every other mean.
inline Double ExtremeMeanUnit(Double Mean) {
  const Double a = std::fabs(Mean);
  if (a == 0.0 || !std::isfinite(a) || (a >= 0x1p-200 && a <= 0x1p200)) return 1.0;
  return std::ldexp(1.0, std::max(std::ilogb(a), -1000));
}

// The sum of the squared deviations x - Mean of the values that Values gives (it calls its
// argument with every value, in the same order each time) from their mean as the caller formed
// it (an infinite Mean only where the values hold that infinity, as MeanOf and RescueMean give
// it: the sum is then NaN, the square of that value's deviation, without a pass). The sums are
// formed in the corrected two-pass form sum d^2 - (sum d)^2 / n, which removes the rounding of
// the mean (data near a large offset, 1E12 + small values, whose mean is no Double). The plain
// sum of squares serves every set whose sum lies in the range where FormScaledSums takes it as
// it is, at its plain cost: the sum of the deviations then comes from Total, the compensated
// sum of the Count values that gave the mean (where given; without it, no correction). Only where
// it leaves that range while the values and the mean are finite, the sums are formed by
// FormScaledSums (huge values that are all equal give 0, where the rounded mean of huge values left
// deviations whose squares overflow); and where a deviation itself overflows (values of both signs
// near the top of the Double range), of the halved values (exact), the sum multiplied by 4 in its
// unit, so that a variance or standard deviation the Doubles hold is found, and one beyond them
// overflows only where it is formed. Data whose mean lies far from 1 (tiny or huge data) take their
// single pass in a unit near the mean instead of the plain one (ExtremeMeanUnit): the same sums in
// another power of two, as long as they stay in range there.
template <class Visit>
TScaledSquares SumOfSquaresAboutMean(Visit Values, Double Mean, bool Tiny = false,
                                     const TCompensatedSum* Total = nullptr, Double Count = 0.0) {
  // The sums of the squares and of the deviations of the values times h (1 or 1/2) about
  // h Mean, each deviation taken in the unit that Unit[0] gives; then the corrected sum of
  // squares in that unit.
  struct TRun {
    Double Sum = 0.0, D1 = 0.0, n = 0.0;
  };
  const auto Pass = [&](Double h, const auto& Unit) {
    const Double c = h * Mean;
    // In the unit of denormal data (h is 1): x 2^1000 - c 2^1000, both products exact (or an
    // infinity where the deviation's product overflows too), the bits of (x - c) 2^1000 without
    // a difference of denormals, which costs an assist as their product does.
    constexpr bool Denormal =
        std::is_same_v<std::decay_t<decltype(Unit)>, std::array<TDenormalUnit, 1>>;
    const Double c1000 = Denormal ? TimesTwoTo1000(c) : 0.0;
    if constexpr (kHasLanes<Visit>) {
      TRun r;
      if constexpr (Denormal)
        r.Sum = DeviationSumsInLanes<true>(Values, 1.0, c1000, TPlainUnit{}, r.D1, r.n);
      else
        r.Sum = DeviationSumsInLanes(Values, h, c, Unit[0], r.D1, r.n);
      return r;
    }
    // Three scalars rather than one record, which the compiler keeps in registers.
    Double Sum = 0.0, D1 = 0.0, n = 0.0;
    if constexpr (Denormal) {
      ForEachTimesTwoTo1000(Values, [&](Double x1000) {
        const Double u = x1000 - c1000;
        Sum += u * u;
        D1 += u;
        n += 1.0;
      });
    } else {
      Values([&](Double x) {
        const Double u = Unit[0](h * x - c);
        Sum += u * u;
        D1 += u;
        n += 1.0;
      });
    }
    return TRun{Sum, D1, n};
  };
  const auto Corrected = [](Double Scale, const TRun& r) {
    TScaledSquares q{Scale, r.Sum};
    if (r.n > 0.0 && std::isfinite(r.Sum)) q.Sum = std::max(0.0, r.Sum - r.D1 * r.D1 / r.n);
    return q;
  };
  const auto Form = [&](Double h) {
    TRun r;
    const Double Scale = FormScaledSums<1>(
        [&](const auto& Unit) {
          r = Pass(h, Unit);
          return std::array<Double, 1>{r.Sum};
        },
        [&] {
          const Double c = h * Mean;
          Double Big = 0.0;
          Values([&](Double x) { Big = std::max(Big, std::fabs(h * x - c)); });
          return std::array<Double, 1>{Big};
        })[0];
    return Corrected(Scale, r);
  };
  if (std::isinf(Mean)) return {1.0, std::numeric_limits<Double>::quiet_NaN()};
  // A mean of 0 of data whose first value is tiny (Tiny, from the caller): the unit of denormal
  // data first, as for a mean near them.
  if (const Double Scale = Tiny && Mean == 0.0 ? 0x1p-1000 : ExtremeMeanUnit(Mean); Scale != 1.0) {
    // The corrected sums in the unit near the mean (the deviations times its exact inverse):
    // those the unit of the largest deviation would give, where the sum of squares stays in
    // range (terms that fall below the normal Doubles there lie far below its precision). A
    // deviation is 0, or at least 2^-53 of the mean's magnitude (both are Doubles), or at least
    // the least denormal, whose quotient by the unit (at most 2^1000 times it) is no less than
    // 2^-74: a sum of 0 means that every value equals the mean.
    const TRun r = Scale == 0x1p-1000
                       ? Pass(1.0, std::array<TDenormalUnit, 1>{})
                       : Pass(1.0, std::array<TInverseUnit, 1>{TInverseUnit{1.0 / Scale}});
    if (r.Sum == 0.0) return {};
    // Sums whose plain form lies in range keep the plain form, formed below.
    if (SquaresInRange(r.Sum) && !SquaresInRange(Scale * (Scale * r.Sum)))
      return Corrected(Scale, r);
  }
  // The plain sums, corrected by the sum of the deviations (which removes the rounding of the
  // mean: data near a large offset whose mean is not a Double); where they do not serve, the
  // largest deviation gives the unit.
  TScaledSquares q;
  if constexpr (kHasLanes<Visit>) {
    const auto Square = [Mean](Double& Sum, Double x) {
      const Double d = x - Mean;
      Sum += d * d;
    };
    for (const Double Lane : InLanes<Double>(Values, Square)) q.Sum += Lane;
  } else {
    Values([&](Double x) {
      const Double d = x - Mean;
      q.Sum += d * d;
    });
  }
  if (SquaresInRange(q.Sum) && Total != nullptr) {
    // The sum of the deviations from the mean's sum, without a term in the pass.
    const Double D1 = Total->Less(Count, Mean);
    if (std::isfinite(D1)) q.Sum = std::max(0.0, q.Sum - D1 * D1 / Count);
  }
  if (std::isnan(q.Sum) || SquaresInRange(q.Sum) || !std::isfinite(Mean)) return q;
  // A sum of 0 about a mean of at least 2^-400: no deviation but 0 (one that is not is at least
  // 2^-53 of the mean's magnitude, whose square is no denormal that rounds to 0).
  if (q.Sum == 0.0 && std::fabs(Mean) >= 0x1p-400) return q;
  Double Big = 0.0;
  Values([&](Double x) { Big = std::max(Big, std::fabs(x - Mean)); });
  if (std::isfinite(Big)) {
    // Finite values (a NaN or an infinity would have made the sum NaN or Big infinite):
    // values of equal deviations 0, or the corrected sums in the unit near Big.
    const std::array<TPowerOfTwoUnit, 1> Unit{TPowerOfTwoUnit{PowerOfTwoScale(Big)}};
    if (Unit[0].Scale == 1.0) return q;
    q = Corrected(Unit[0].Scale, Pass(1.0, Unit));
  } else {
    if (!AllFinite(Values)) return q;
    q = Form(1.0);
  }
  if (std::isfinite(q.Sum)) return q;
  q = Form(0.5);
  q.Sum *= 4.0;
  return q;
}

// The mean and the sum of squared deviations of values that lie in runs (TRunValues) and are all
// denormals or zeros, exactly from their bits: each such value is m 2^-1074 for an integer m,
// |m| < 2^52, so the sums of m and of m^2 are exact in 128-bit integers (for n up to 2^24) and
// no floating-point operation touches a denormal. Mean receives the exact mean rounded once to
// the denormal grid (the nearest multiple of 2^-1074, ties to even), Squares the sum of squared
// deviations about the exact mean, rounded once or twice, in the unit 2^-1000. False (the
// outputs unspecified) where a value has an exponent (a normal value, an infinity or a NaN; the
// values are then read no further than the piece that holds it), or where there is no value or
// more than 2^24. Count (where given) receives the number of values. Without Squares (null)
// the mean alone, at the cost of the sums of m.
template <class Visit>
bool DenormalMeanAndSquares(const Visit& Values, Double& Mean, TScaledSquares* Squares,
                            Int64* Count = nullptr) {
  using TInt128 = __int128;
  using TUInt128 = unsigned __int128;
  constexpr std::uint64_t Magnitude = 0x7fffffffffffffffu;
  TInt128 S1 = 0;
  TUInt128 S2 = 0;
  bool Denormals = true;
  std::uint64_t Total = 0;
  Values.Runs([&](const Double* p, std::size_t Length) {
    Total += Length;
    // In pieces of 1024 values: 64-bit partial sums of m cannot overflow there (below 2^62),
    // and the exponent fields are or-ed over the piece and tested once. The sums wrap (as
    // unsigned integers) where a piece holds other values, and are then not used.
    constexpr std::size_t kPiece = 1024;
    const auto Pieces = [&](auto WithSquares) {
      for (std::size_t k = 0; k < Length && Denormals;) {
        const std::size_t End = std::min(Length, k + kPiece);
        std::uint64_t s1 = 0;
        TUInt128 s2 = 0;
        std::uint64_t Any = 0;
        for (; k < End; ++k) {
          const auto Bits = std::bit_cast<std::uint64_t>(p[k]);
          const std::uint64_t m = Bits & Magnitude;
          const std::uint64_t Negative = 0 - (Bits >> 63);
          Any |= m;
          s1 += (m ^ Negative) - Negative;
          if constexpr (decltype(WithSquares)::value) s2 += static_cast<TUInt128>(m) * m;
        }
        Denormals = (Any >> 52) == 0;
        S1 += static_cast<std::int64_t>(s1);
        S2 += s2;
      }
    };
    if (Squares != nullptr)
      Pieces(std::true_type{});
    else
      Pieces(std::false_type{});
  });
  if (!Denormals || Total == 0 || Total > (std::uint64_t{1} << 24)) return false;
  if (Count != nullptr) *Count = static_cast<Int64>(Total);
  const auto n = static_cast<Double>(Total);
  // S1 = Q n + R with Q truncated toward 0 (R of the sign of S1, |R| < n): the mean's
  // magnitude is |Q| + |R| / n, and the sum of squared deviations S2 - S1^2 / n is
  // (S2 - Q^2 n - 2 |Q| |R|) - R^2 / n, the first part a nonnegative integer.
  const auto N = static_cast<std::int64_t>(n);
  const bool Negative = S1 < 0;
  const TUInt128 A = Negative ? static_cast<TUInt128>(-S1) : static_cast<TUInt128>(S1);
  const auto Q = static_cast<std::uint64_t>(A / static_cast<TUInt128>(N));
  const auto R = static_cast<std::uint64_t>(A % static_cast<TUInt128>(N));
  const std::uint64_t Twice = 2 * R, Un = static_cast<std::uint64_t>(N);
  const std::uint64_t k = Q + ((Twice > Un || (Twice == Un && (Q & 1) != 0)) ? 1 : 0);
  Mean = std::bit_cast<Double>((static_cast<std::uint64_t>(Negative) << 63) | k);
  if (Squares == nullptr) return true;
  const TUInt128 Whole = S2 - static_cast<TUInt128>(Q) * Q * Un - 2 * static_cast<TUInt128>(Q) * R;
  const auto r = static_cast<Double>(R);
  const Double Sum = std::max(0.0, static_cast<Double>(Whole) - r * r / n);
  // In the unit 2^-1000: (m 2^-1074)^2 = m^2 2^-148 (2^-1000)^2.
  *Squares = {0x1p-1000, Sum * 0x1p-148};
  return true;
}

// The mean of the n values that Values gives (MeanOf; MeanOfTiny where Tiny, for values whose
// first lies below 2^-1000) and the sum of the squares of their deviations from it
// (SumOfSquaresAboutMean). Values in runs that are denormals alone take the exact integer form
// (DenormalMeanAndSquares).
template <class Visit>
TScaledSquares MeanAndSquares(Visit Values, Double n, bool Tiny, Double& Mean) {
  if constexpr (kHasRuns<Visit>) {
    TScaledSquares q;
    if (Tiny && DenormalMeanAndSquares(Values, Mean, &q)) return q;
  }
  if (Tiny) {
    Mean = MeanOfTiny(Values, n);
    return SumOfSquaresAboutMean(Values, Mean, Tiny);
  }
  TCompensatedSum Total;
  Mean = MeanOf(Values, n, &Total);
  return SumOfSquaresAboutMean(Values, Mean, false, &Total, n);
}

// The sums of the deviations of pairs from a centre (Cx, Cy) by FormScaledSums: of the first
// powers (Dx, Dy; about the means they hold the rounding of the means), of the squares and of
// the products, each variable's deviations in its unit Unit[0] or Unit[1] (1 for data whose
// sums of squares the plain form serves; tried first: the units of centres far from 1, by
// ExtremeMeanUnit). Pairs(Take) calls Take(x, y) for every pair, in the same order each time.
struct TPairSums {
  Double Dx = 0.0, Dy = 0.0, Sxx = 0.0, Syy = 0.0, Sxy = 0.0;
  std::array<Double, 2> Unit{1.0, 1.0};
};
template <class VisitPairs>
TPairSums PairSums(VisitPairs Pairs, Double Cx, Double Cy) {
  TPairSums s;
  const std::array<Double, 2> Guess{ExtremeMeanUnit(Cx), ExtremeMeanUnit(Cy)};
  s.Unit = FormScaledSums<2>(
      [&](const auto& Unit) {
        s.Dx = s.Dy = s.Sxx = s.Syy = s.Sxy = 0.0;
        Pairs([&](Double x, Double y) {
          Double dx = x - Cx, dy = y - Cy;
          // Both in the unit of denormal data: scaled together.
          if constexpr (std::is_same_v<std::decay_t<decltype(Unit)>,
                                       std::array<TDenormalUnit, 2>>) {
            TimesTwoTo1000(dx, dy);
          } else {
            dx = Unit[0](dx);
            dy = Unit[1](dy);
          }
          s.Dx += dx;
          s.Dy += dy;
          s.Sxx += dx * dx;
          s.Syy += dy * dy;
          s.Sxy += dx * dy;
        });
        return std::array<Double, 2>{s.Sxx, s.Syy};
      },
      [&] {
        Double BigX = 0.0, BigY = 0.0;
        Pairs([&](Double x, Double y) {
          BigX = std::max(BigX, std::fabs(x - Cx));
          BigY = std::max(BigY, std::fabs(y - Cy));
        });
        return std::array<Double, 2>{BigX, BigY};
      },
      &Guess);
  return s;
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
inline Double ScaledRoot(const TScaledSquares& q, Double Divisor) {
  return ScaledRoot(q.Scale, q.Sum, Divisor);
}
inline Double ScaledQuotient(const TScaledSquares& q, Double Divisor) {
  return ScaledQuotient(q.Scale, q.Sum, Divisor);
}

// (ScaleA^2 SumA) / (ScaleB^2 SumB), the quotient of two sums of squares that FormScaledSums
// formed (each in its own unit): the units' ratio is a power of two and is applied exactly.
inline Double ScaledRatio(Double ScaleA, Double SumA, Double ScaleB, Double SumB) {
  return std::ldexp(SumA / SumB, 2 * (std::ilogb(ScaleA) - std::ilogb(ScaleB)));
}
inline Double ScaledRatio(const TScaledSquares& a, const TScaledSquares& b) {
  return ScaledRatio(a.Scale, a.Sum, b.Scale, b.Sum);
}

// The Euclidean norm sqrt(sum v^2) of the values that Values gives (it calls its argument with
// every value, in the same order each time): the plain sum where it keeps its digits, else in
// units of a power of two near the largest magnitude (FormScaledSums), so that it is finite
// wherever the true norm is.
template <class Visit>
Double EuclideanNorm(Visit Values) {
  return ScaledRoot(SumOfSquaredDeviations(Values), 1.0);
}

// The sum of the products x y of the pairs that Pairs gives (it calls its argument with x and y
// of every pair, in the same order each time), for a plain sum Plain that came out infinite or
// NaN: where the factors are finite, the products are summed again with each factor divided by
// a power of two near the largest of its kind, and the sum is scaled back, so that a sum beyond
// the Double range is an infinity of its sign (or finite, where the products cancel) instead
// of NaN. Plain in every other case (finite, or factors that are not).
template <class Visit>
Double RescueProductSum(Double Plain, Visit Pairs) {
  if (std::isfinite(Plain)) return Plain;
  Double BigX = 0.0, BigY = 0.0;
  Pairs([&](Double x, Double y) {
    BigX = std::max(BigX, std::fabs(x));
    BigY = std::max(BigY, std::fabs(y));
  });
  if (!std::isfinite(BigX) || !std::isfinite(BigY)) return Plain;
  const Double Ux = PowerOfTwoScale(BigX), Uy = PowerOfTwoScale(BigY);
  Double Sum = 0.0;
  Pairs([&](Double x, Double y) { Sum += (x / Ux) * (y / Uy); });
  return Ux * (Uy * Sum);
}

// A linear form of values (a window sum, a convolution, a butterfly) whose plain result Plain
// came out infinite or NaN: where its values are finite, the form is taken again with every
// value divided by a power of two near the largest (Evaluate(Unit) forms it so) and the result
// multiplied back, so that a result beyond the Double range is an infinity of its sign and one
// within it is finite, where sums of the plain form overflowed (infinity minus infinity gave
// NaN). Plain in every other case (finite, or values that are not). Values(Take) calls Take(v)
// for every value of the form.
template <class Visit, class Form>
Double RescueLinearForm(Double Plain, Visit Values, Form Evaluate) {
  if (std::isfinite(Plain)) return Plain;
  const Double Unit = OverflowUnit(Values);
  return Unit == 1.0 ? Plain : Evaluate(Unit) * Unit;
}

// sqrt(a^2 + b^2) without under- or overflow of the squares: the plain form where the sum of
// the squares lies between 2^-400 and 2^400 (ordinary magnitudes keep its bits and its
// speed), else std::hypot.
inline Double Modulus(Double a, Double b) {
  const Double p = a * a + b * b;
  return SquaresInRange(p) ? std::sqrt(p) : std::hypot(a, b);
}

// (x - Center) / Scale; where x - Center overflows for a finite x and Center (values of
// opposite signs near the top of the Double range), from the halved values and the quotient
// doubled back, so that a quotient the Doubles hold is found. The plain bits elsewhere.
inline Double ScaledDeviation(Double x, Double Center, Double Scale) {
  const Double d = x - Center;
  if (!std::isinf(d) || !std::isfinite(x) || !std::isfinite(Center)) return d / Scale;
  return (0.5 * x - 0.5 * Center) / Scale * 2.0;
}

}  // namespace kyt::detail
