// Statistics shared by the numeric containers (vectors and matrices). The values are given by a
// visitor: a callable that calls its argument with every value in order (a range of a vector,
// a block of a matrix), so that no container copies its values to compute them. Included by
// the containers' sources (and by the array statistics for SelectRank).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

#include "core/KYT_kytbase.h"
#include "numerics/detail/stable_sums.h"
#include "platform/rtl/math.h"

namespace kyt::detail {

// Mean of the values (a compensated sum in visiting order divided by n; exactly the value when
// all values are equal) and the sums of the deviations from it, each divided by Scale, a power
// of two near the largest deviation, so that their powers neither underflow nor overflow:
// D[1] = sum d/Scale, D[2] = sum (d/Scale)^2, D[3] = sum (d/Scale)^3, D[4] = sum (d/Scale)^4
// (up to MaxPower).
struct TCentralSums {
  Double n = 0.0;
  Double Mean = 0.0;
  Double Scale = 1.0;
  std::array<Double, 5> D{};
  // The corrected two-pass sum of squares sum d^2 - (sum d)^2 / n in units of Scale^2: the
  // second term removes the rounding error of the mean (it is 0 for an exact mean).
  Double ScaledSquaresAboutMean() const { return D[2] - D[1] * D[1] / n; }
};

// Moves the central moments m2, m3, m4 (divisor n) taken about a rounded mean to the exact
// mean, c being the mean of the deviations from the rounded one (its rounding error, in their
// unit): the binomial shift. Data with a large offset (1E12 plus noise) round their mean by
// much against their spread, which the third and fourth powers would keep.
inline void ShiftMomentsToMean(Double c, Double& m2, Double& m3, Double& m4) {
  const Double c2 = c * c;
  m4 = m4 - 4 * c * m3 + 6 * c2 * m2 - 3 * c2 * c2;
  m3 = m3 - 3 * c * m2 + 2 * c2 * c;
  m2 = m2 - c2;
}

template <class Visit>
TCentralSums CentralSums(Visit ForEach, int MaxPower) {
  TCentralSums s;
  // Data whose first value lies below 2^-1000 (denormal or nearly so) are summed times 2^1000
  // (TimesTwoTo1000, exact; a value from 2^24 up gives an infinity): no addition takes a
  // denormal, which costs a microcode assist of some hundred cycles on common processors. Every
  // step of that sum is the plain one's times 2^1000 exactly, so its value times 2^-1000 is the
  // plain sum's.
  TCompensatedSum Sum;
  bool Equal = true, Tiny = false;
  Double First = 0.0;
  if constexpr (kHasRuns<Visit>) {
    // Values in runs: the first value decides before the pass, whose values are then scaled
    // where they lie, beside the sums (ForEachTimesTwoTo1000).
    bool Seen = false;
    ForEach.Runs([&](const Double* p, std::size_t n) {
      if (!Seen && n > 0) First = p[0];
      Seen = Seen || n > 0;
    });
    Tiny = Seen && std::fabs(First) < 0x1p-1000;
    if (Tiny) {
      // TimesTwoTo1000 is exact below 2^24: equal products are equal values (a value above
      // gives an infinity, and the plain sum below).
      const Double First1000 = TimesTwoTo1000(First);
      ForEachTimesTwoTo1000(ForEach, [&](Double u) {
        Equal = Equal && u == First1000;
        Sum.Add(u);
        s.n += 1.0;
      });
    } else {
      ForEach([&](Double v) {
        Equal = Equal && v == First;
        Sum.Add(v);
        s.n += 1.0;
      });
    }
  } else {
    ForEach([&](Double v) {
      if (s.n == 0.0) {
        First = v;
        Tiny = std::fabs(v) < 0x1p-1000;
      }
      Equal = Equal && v == First;
      Sum.Add(Tiny ? TimesTwoTo1000(v) : v);
      s.n += 1.0;
    });
  }
  const Double Sum1000 = Tiny ? Sum.Value() : 0.0;
  if (Tiny && !std::isfinite(Sum1000)) {
    // A value of 2^24 or more (or not finite) among tiny ones: the plain sum.
    Tiny = false;
    Sum = TCompensatedSum();
    ForEach([&](Double v) { Sum.Add(v); });
  }
  s.Mean = Equal ? First : Tiny ? Sum1000 * 0x1p-1000 / s.n : Sum.Value() / s.n;
  // Values so near the top of the Double range that their sum overflows: in units of a power
  // of two.
  if (!Equal && !Tiny) s.Mean = RescueMean(ForEach, s.n, s.Mean);
  if (MaxPower > 0 && !Equal) {
    // The sums of the powers of the deviations that Deviations gives.
    const auto Powers = [&](auto Deviations) {
      Deviations([&](Double d) {
        Double p = d;
        for (int k = 1; k <= MaxPower; ++k, p *= d) s.D[static_cast<std::size_t>(k)] += p;
      });
    };
    if (Tiny) {
      // The deviations from the mean as the unit 2^-1000 holds it, to the Double's precision
      // (the mean rounded to the denormals may be off by a large share of their spread, which
      // the cubes and fourth powers would keep), in that unit, then in units of a power of two
      // near the largest.
      const Double Mean1000 = Sum1000 / s.n;
      Double Big = 0.0;
      ForEachTimesTwoTo1000(ForEach,
                            [&](Double u) { Big = std::max(Big, std::fabs(u - Mean1000)); });
      const Double Unit = PowerOfTwoScale(Big);
      s.Scale = Unit * 0x1p-1000;
      Powers([&](auto&& Take) {
        ForEachTimesTwoTo1000(ForEach, [&](Double u) { Take((u - Mean1000) / Unit); });
      });
      return s;
    }
    Double Big = 0.0;
    ForEach([&](Double v) { Big = std::max(Big, std::fabs(v - s.Mean)); });
    // A deviation that overflows while the values are finite (values of both signs near the
    // top of the range): the deviations of the halved values (exact), in a unit of half the
    // size, the sums then doubled k times.
    const bool Halve = !std::isfinite(Big) && std::isfinite(s.Mean) && AllFinite(ForEach);
    const Double h = Halve ? 0.5 : 1.0, c = h * s.Mean;
    if (Halve) {
      Big = 0.0;
      ForEach([&](Double v) { Big = std::max(Big, std::fabs(h * v - c)); });
    }
    s.Scale = PowerOfTwoScale(Big);
    Powers([&](auto&& Take) { ForEach([&](Double v) { Take((h * v - c) / s.Scale); }); });
    if (Halve)
      for (int k = 1; k <= MaxPower; ++k)
        s.D[static_cast<std::size_t>(k)] = std::ldexp(s.D[static_cast<std::size_t>(k)], k);
  }
  return s;
}

// A visitor over the values of a span (one run for Doubles).
template <class T>
auto Values(std::span<const T> x) {
  if constexpr (std::is_same_v<T, Double>) {
    return RunValues([x](auto&& Take) { Take(x.data(), x.size()); });
  } else {
    return [x](auto&& Fn) {
      for (const T v : x) Fn(static_cast<Double>(v));
    };
  }
}

// Mean and sample variance (divisor n - 1) of n values; the variance is 1.0 below 3 values and
// 0 when rounding makes it negative. StdDev (when given) receives its square root, formed in
// the unit of the sums, so that it is finite where the variance overflows.
template <class Visit>
void MeanVarOf(Visit ForEach, Double& Mean, Double& Variance, Double* StdDev = nullptr) {
  const TCentralSums s = CentralSums(ForEach, 2);
  Mean = s.Mean;
  if (s.n < 3.0) {
    Variance = 1.0;
    if (StdDev != nullptr) *StdDev = 1.0;
    return;
  }
  Double v = s.ScaledSquaresAboutMean() / (s.n - 1.0);
  if (v < 0.0) v = 0.0;
  // Scale * Scale alone overflows for a spread near 1E154 whose variance does not.
  Variance = ScaledQuotient(s.Scale, v, 1.0);  // infinity where the true value overflows
  if (StdDev != nullptr) *StdDev = ScaledRoot(s.Scale, v, 1.0);
}

// exp(mean of ln x); 0 when a value is 0. Raise() is called (and must not return) for a
// negative value.
template <class Visit, class R>
Double GeometricMeanOf(Visit ForEach, R Raise) {
  bool ZeroSeen = false;
  Double LogSum = 0.0;
  Double n = 0.0;
  ForEach([&](Double v) {
    if (v < 0) Raise();
    n += 1.0;
    if (v == 0) {
      ZeroSeen = true;
    } else {
      LogSum += std::log(v);
    }
  });
  return ZeroSeen ? 0.0 : std::exp(LogSum / n);
}

// n / sum(1/x). Raise() is called (and must not return) for a value <= 0.
template <class Visit, class R>
Double HarmonicMeanOf(Visit ForEach, R Raise) {
  Double Reciprocals = 0.0;
  Double n = 0.0;
  ForEach([&](Double v) {
    if (v <= 0) Raise();
    n += 1.0;
    Reciprocals += 1.0 / v;
  });
  return n / Reciprocals;
}

// Pearson's r of the pairs that ForEachPair gives (it calls its argument with x and y of every
// pair), from the deviations about the means; 0 when either variable is constant, NaN when a
// value is NaN or infinite. Two passes:
// the means from plain sums, then the sums of the deviations, their squares and products as
// they are; the deviations' own sums correct the rounding of the means, so that a large offset
// of the data costs no digits of r. Only where a sum of squares leaves the range that keeps its
// digits (FormScaledSums) are the sums formed again, each variable's deviations in units of a
// power of two near its largest.
// Pairs held as two columns, for a second run of PearsonOf.
struct TPairColumns {
  std::vector<Double> X, Y;
  template <class F>
  void operator()(F&& Fn) const {
    for (std::size_t i = 0; i < X.size(); ++i) Fn(X[i], Y[i]);
  }
};

template <class VisitPairs>
Double PearsonOf(VisitPairs ForEachPair) {
  Double SumX = 0.0, SumY = 0.0;
  Double n = 0.0, FirstX = 0.0, FirstY = 0.0;
  bool EqualX = true, EqualY = true;
  ForEachPair([&](Double x, Double y) {
    if (n == 0.0) {
      FirstX = x;
      FirstY = y;
    }
    EqualX = EqualX && x == FirstX;
    EqualY = EqualY && y == FirstY;
    SumX += x;
    SumY += y;
    n += 1.0;
  });
  // A NaN or an infinity leaves no correlation (never the 0 of a constant variable). Such a
  // value makes its sum NaN or infinite; only then (or where finite values overflowed the sum)
  // are the values looked at.
  if (!std::isfinite(SumX) || !std::isfinite(SumY)) {
    bool Finite = true;
    ForEachPair(
        [&](Double x, Double y) { Finite = Finite && std::isfinite(x) && std::isfinite(y); });
    if (!Finite) return std::numeric_limits<Double>::quiet_NaN();
  }
  if (EqualX || EqualY) return 0.0;
  Double Mx = SumX / n, My = SumY / n;
  // Values so near the top of the Double range that their sum overflows.
  if (!std::isfinite(Mx))
    Mx = MeanOf([&](auto&& Fn) { ForEachPair([&](Double x, Double) { Fn(x); }); }, n);
  if (!std::isfinite(My))
    My = MeanOf([&](auto&& Fn) { ForEachPair([&](Double, Double y) { Fn(y); }); }, n);
  const TPairSums s = PairSums(ForEachPair, Mx, My);
  const Double Sxx = s.Sxx - s.Dx * s.Dx / n, Syy = s.Syy - s.Dy * s.Dy / n;
  if (!std::isfinite(Sxx) || !std::isfinite(Syy)) {
    // Values of both signs near the top of the Double range, whose deviations overflow: r of
    // the pairs with each variable divided by a power of two near its largest magnitude.
    TPairColumns Scaled;
    ForEachPair([&](Double x, Double y) {
      Scaled.X.push_back(x);
      Scaled.Y.push_back(y);
    });
    const Double Ux = OverflowUnitOf(Scaled.X), Uy = OverflowUnitOf(Scaled.Y);
    if (Ux == 1.0 && Uy == 1.0) return std::numeric_limits<Double>::quiet_NaN();
    for (Double& x : Scaled.X) x /= Ux;
    for (Double& y : Scaled.Y) y /= Uy;
    return PearsonOf(Scaled);
  }
  if (!(Sxx > 0.0) || !(Syy > 0.0)) return 0.0;
  return (s.Sxy - s.Dx * s.Dy / n) / (std::sqrt(Sxx) * std::sqrt(Syy));
}

// Moment skewness S3/n/s^3 and excess kurtosis S4/n/s^4 - 3 of the values (S3, S4 the sums of
// the cubed and fourth-power deviations from the mean, s the sample standard deviation); n
// receives the number of values. False when s is 0 or there are fewer than two values: then
// Skewness and Kurtosis are the plain sums S3 and S4 (0 for equal values).
template <class Visit>
Boolean SkewKurtOf(Visit ForEach, Double& Skewness, Double& Kurtosis, Double& n) {
  const TCentralSums s = CentralSums(ForEach, 4);
  n = s.n;
  // In units of s.Scale, as the sums; the measures do not depend on the unit.
  const Double sd = s.n < 2.0 ? 0.0 : std::sqrt(s.ScaledSquaresAboutMean() / (s.n - 1.0));
  if (sd == 0.0) {
    Skewness = s.D[3];
    Kurtosis = s.D[4];
    return false;
  }
  Double m2 = s.D[2] / s.n, m3 = s.D[3] / s.n, m4 = s.D[4] / s.n;
  ShiftMomentsToMean(s.D[1] / s.n, m2, m3, m4);
  Skewness = m3 / (sd * sd * sd);
  Kurtosis = m4 / (sd * sd * sd * sd) - 3.0;
  return true;
}

// SkewKurtOf adjusted for the sample size: G n^2 / ((n-1)(n-2)) and
// (K + 3) n^2 (n+1) / ((n-1)(n-2)(n-3)) - 3 (n-1)^2 / ((n-2)(n-3)). Both 0 below four values
// and without spread (there is no shape to adjust then; adjusting the plain sums would report
// a value that depends on n only).
template <class Visit>
void SampleSkewKurtOf(Visit ForEach, Double& Skewness, Double& Kurtosis) {
  Double G = 0.0;
  Double K = 0.0;
  Double n = 0.0;
  const Boolean Spread = SkewKurtOf(ForEach, G, K, n);
  Skewness = 0.0;
  Kurtosis = 0.0;
  if (n < 4.0 || !Spread) return;
  Skewness = G * n * n / ((n - 1.0) * (n - 2.0));
  Kurtosis = (K + 3.0) * n * n * (n + 1.0) / ((n - 1.0) * (n - 2.0) * (n - 3.0)) -
             3.0 * (n - 1.0) * (n - 1.0) / ((n - 2.0) * (n - 3.0));
}

// The column means (dimX: one per column) or row means (dimY: one per row) of a matrix of
// NCol x NRow cells that ForEachCell gives (it calls its argument with column, row and value
// of every cell, column by column), each a plain running sum in visiting order divided by the
// number of cells of the line, into Means (sized with SetNrOfElem, written with SetVal).
// Other dimensions leave Means as it is.
template <class Visit, class V>
void LineMeans(TDims Dim, Integer NCol, Integer NRow, Visit ForEachCell, V& Means) {
  if (Dim != dimX && Dim != dimY) return;
  const bool ByColumn = Dim == dimX;
  std::vector<Double> Sums(static_cast<std::size_t>(ByColumn ? NCol : NRow), 0.0);
  ForEachCell([&](Integer c, Integer r, Double v) {
    Sums[static_cast<std::size_t>((ByColumn ? c : r) - 1)] += v;
  });
  const Double Count = ByColumn ? NRow : NCol;
  std::vector<Double> Mean(Sums.size());
  bool Overflow = false;
  for (std::size_t i = 0; i < Sums.size(); ++i) {
    Mean[i] = Sums[i] / Count;
    Overflow = Overflow || !std::isfinite(Mean[i]);
  }
  if (Overflow) {
    // Lines of finite values near the top of the Double range whose sums overflowed: summed
    // again in units of a power of two near their largest magnitude (exact divisions).
    std::vector<Double> Big(Sums.size(), 0.0), Scaled(Sums.size(), 0.0);
    std::vector<char> Finite(Sums.size(), 1);
    ForEachCell([&](Integer c, Integer r, Double v) {
      const auto i = static_cast<std::size_t>((ByColumn ? c : r) - 1);
      Finite[i] = Finite[i] && std::isfinite(v);
      Big[i] = std::max(Big[i], std::fabs(v));
    });
    ForEachCell([&](Integer c, Integer r, Double v) {
      const auto i = static_cast<std::size_t>((ByColumn ? c : r) - 1);
      Scaled[i] += v / PowerOfTwoScale(Big[i]);
    });
    for (std::size_t i = 0; i < Sums.size(); ++i)
      if (!std::isfinite(Mean[i]) && Finite[i])
        Mean[i] = Scaled[i] / Count * PowerOfTwoScale(Big[i]);
  }
  Means.SetNrOfElem(static_cast<Integer>(Sums.size()));
  for (std::size_t i = 0; i < Sums.size(); ++i) Means.SetVal(static_cast<Integer>(i) + 1, Mean[i]);
}

// The value of 0-based rank k (0 <= k < w.size()) among the values of w in ascending order;
// NaNs rank above every number (a rank among them gives NaN). w is reordered. Shared with the
// percentiles of the array routines.
Double SelectRank(std::vector<Double>& w, Int64 k);

// The value at fraction f between a and b.
inline Double Interpolate(Double a, Double b, Double f) {
  const Double d = b - a;
  if (std::isfinite(d) || !std::isfinite(a) || !std::isfinite(b)) return a + f * d;
  // a and b of both signs near the top of the Double range, whose difference overflows: the
  // weighted sum, whose terms cannot.
  return (1 - f) * a + f * b;
}

// True when a value of s is NaN (never for integers). A sort leaves NaNs where its comparisons
// met them, so order statistics of such data have no meaning and become NaN.
template <class T>
bool HoldsNaN(std::span<const T> s) {
  if constexpr (std::is_floating_point_v<T>)
    return std::any_of(s.begin(), s.end(), [](T v) { return std::isnan(v); });
  return false;
}

// Quartiles of the values x(1) <= .. <= x(n) (n >= 1) by the (n + 1)p rule with linear
// interpolation between x(k) and x(k + 1), h = (n + 1)p, k = trunc(h): k = 0 gives x(1) and
// k >= n gives x(n), so that Q1 <= Q2 <= Q3 always (the rule of numpy's 'weibull' method).
// Values holding a NaN give NaN for all three.
template <class T>
void QuartilesOfSorted(std::span<const T> s, Double& Q1, Double& Q2, Double& Q3) {
  if (HoldsNaN(s)) {
    Q1 = Q2 = Q3 = std::numeric_limits<Double>::quiet_NaN();
    return;
  }
  const Int64 n = static_cast<Int64>(s.size());
  auto x = [&](Int64 k) { return static_cast<Double>(s[static_cast<std::size_t>(k - 1)]); };
  auto Quartile = [&](Double p) {
    if (n < 2) return x(1);
    const Double h = static_cast<Double>(n + 1) * p;
    const Int64 k = Trunc(h);
    if (k == 0) return x(1);
    if (k >= n) return x(n);
    return Interpolate(x(k), x(k + 1), h - static_cast<Double>(k));
  };
  Q1 = Quartile(0.25);
  Q2 = Quartile(0.5);
  Q3 = Quartile(0.75);
}

// The value of rank Round(prob * m / 100) (at most m - 1, prob clamped to 0 .. 100) among the m
// values of w, which is reordered, by selection without interpolation (the percentile of the
// array routines and the containers). NaNs rank above every number; a NaN prob or no value
// gives 0.
Double SelectPercentile(std::vector<Double>& w, Double prob);

// Bisection over the positions 1 .. N of values that Get(i) gives, sorted ascending (or
// descending): the position of an element equal to Value, else the nearer of the two last
// bracketing positions (the upper one on a tie).
template <class T, class G>
Integer FindInSorted(Integer N, G Get, Boolean Ascending, T Value) {
  Integer lo = 1;
  Integer hi = N;
  while (hi - lo >= 2) {
    const Integer mid = lo + (hi - lo) / 2;
    const T m = Get(mid);
    if (m == Value) return mid;
    if ((m > Value) == Ascending) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  using TDist = std::conditional_t<std::is_integral_v<T>, Int64, Double>;
  const TDist dHi = std::abs(static_cast<TDist>(Get(hi)) - static_cast<TDist>(Value));
  const TDist dLo = std::abs(static_cast<TDist>(Get(lo)) - static_cast<TDist>(Value));
  return dHi > dLo ? lo : hi;
}

// Counts values into nb = Round(|LastBin - FirstBin| / BinWidth) + 1 bins of width BinWidth
// from FirstBin (bin b: FirstBin + b BinWidth <= x < FirstBin + (b + 1) BinWidth). x < FirstBin
// counts as Underflow, x >= LastBin + BinWidth as Overflow; a value between the end of the last
// bin and LastBin + BinWidth (when the span is not a whole multiple of BinWidth) counts in the
// last bin; NaN counts nowhere. MaxCnt is the largest bin count.
class THistogramBins {
 public:
  // False, and nothing touched, when nb is not 1 .. MaxBins (also for a BinWidth <= 0 or
  // NaN); otherwise Histo is set to nb zeros (reallocated only when its length differs) and the
  // counts to 0.
  Boolean Start(Double FirstBin, Double LastBin, Double BinWidth, Int64 MaxBins, TIntArray& Histo,
                Integer& Underflow, Integer& Overflow, Integer& MaxCnt) {
    if (!(BinWidth > 0.0)) return false;
    const Double Span = std::fabs(LastBin - FirstBin) / BinWidth;
    if (!(Span < static_cast<Double>(MaxBins))) return false;  // also NaN and infinity
    const Int64 nb = Round(Span) + 1;
    if (nb > MaxBins) return false;
    if (static_cast<Int64>(Histo.size()) != nb) Histo.resize(static_cast<std::size_t>(nb));
    std::fill(Histo.begin(), Histo.end(), 0);
    Underflow = 0;
    Overflow = 0;
    MaxCnt = 0;
    FFirst = FirstBin;
    FEnd = LastBin + BinWidth;
    FWidth = BinWidth;
    FHisto = &Histo;
    FUnderflow = &Underflow;
    FOverflow = &Overflow;
    FMaxCnt = &MaxCnt;
    return true;
  }

  void Add(Double x) {
    if (std::isnan(x)) return;
    if (x < FFirst) {
      ++*FUnderflow;
    } else if (x >= FEnd) {
      ++*FOverflow;
    } else {
      const Int64 b =
          std::min<Int64>(Trunc((x - FFirst) / FWidth), static_cast<Int64>(FHisto->size()) - 1);
      Integer& Cnt = (*FHisto)[static_cast<std::size_t>(b)];
      ++Cnt;
      *FMaxCnt = std::max(*FMaxCnt, Cnt);
    }
  }

 private:
  Double FFirst = 0.0;
  Double FEnd = 0.0;
  Double FWidth = 1.0;
  TIntArray* FHisto = nullptr;
  Integer* FUnderflow = nullptr;
  Integer* FOverflow = nullptr;
  Integer* FMaxCnt = nullptr;
};

}  // namespace kyt::detail
