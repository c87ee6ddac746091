// Dixon's and Grubbs' outlier tests, the Durbin-Watson statistic and its 5 % bounds.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "numerics/KYT_math1.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/KYT_statis.h"
#include "numerics/KYT_vector.h"
#include "numerics/detail/stable_sums.h"
#include "numerics/statis/outlier_tables.h"
#include "numerics/statis/vector_values.h"

namespace kyt {
namespace {

// a / b, or 0 when b is 0 (all values in the ratio's span are equal).
Double RatioOrZero(Double a, Double b) {
  return b == 0 ? 0.0 : a / b;
}

// Grubbs' statistic on values whose count and Alpha have been checked.
// G from the mean and the sample standard deviation of MeanVarArray and StdDevArray (the root
// taken directly: finite where the variance of tiny or huge data under- or overflows). False
// (G and OutlierIx untouched) where the mean is not finite: for these routines, only where a
// value is a NaN or an infinity.
bool GrubbsOf(const TDoubleArray& Data, Double Alpha, Double& G, Integer& OutlierIx) {
  const auto Last = static_cast<Integer>(Data.size()) - 1;
  Double Mean = 0, Variance = 0, s = 0;
  MeanVarArray(Data, 0, Last, Mean, Variance);
  if (!std::isfinite(Mean)) return false;
  StdDevArray(Data, 0, Last, s);
  if (!(s > 0)) return true;
  // The deviations from the rounded mean, their sum (n times the mean's rounding error, large
  // against the spread for data far from 0, 1E12 plus noise) and the first largest and smallest.
  Integer hiIx = -1, loIx = -1;
  Double hi = 0, lo = 0, sum = 0;
  for (std::size_t i = 0; i < Data.size(); ++i) {
    const Double d = Data[i] - Mean;
    if (std::isnan(d)) continue;
    sum += d;
    if (hiIx < 0 || d > hi) {
      hi = d;
      hiIx = static_cast<Integer>(i);
    }
    if (loIx < 0 || d < lo) {
      lo = d;
      loIx = static_cast<Integer>(i);
    }
  }
  if (hiIx < 0) return true;  // every deviation NaN
  const Double c = std::isfinite(sum) ? sum / static_cast<Double>(Data.size()) : 0.0;
  const Double devHi = (hi - c) / s, devLo = (c - lo) / s;
  // The larger distance from the exact mean; of equal ones the first index.
  const bool high = devHi > devLo || (devHi == devLo && hiIx < loIx);
  G = high ? devHi : devLo;
  if (G > GrubbsCriticalValues(static_cast<Integer>(Data.size()), Alpha, true))
    OutlierIx = high ? hiIx : loIx;
  return true;
}

// G and the outlier of finite data; values near the top of the Double range whose deviations
// overflowed are divided by a power of two near the largest first (G does not depend on it).
// False (nothing computed) where a value is a NaN or an infinity, found from the mean rather
// than by a pass of its own.
bool GrubbsStatistic(const TDoubleArray& Data, Double Alpha, Double& G, Integer& OutlierIx) {
  // Data wholly among the subnormal numbers (the first value tells cheaply whether to look):
  // multiplied up first, as their mean would be rounded to the subnormal steps.
  const Double tiny = detail::SubnormalUnitIfTiny(Data);
  if (tiny != 1) return GrubbsOf(detail::DividedBy(Data, tiny), Alpha, G, OutlierIx);
  if (!GrubbsOf(Data, Alpha, G, OutlierIx)) return false;
  if (std::isfinite(G)) return true;
  const Double unit = detail::OverflowUnitOf(Data);
  if (unit == 1) return true;
  G = 0;
  OutlierIx = -1;
  GrubbsOf(detail::DividedBy(Data, unit), Alpha, G, OutlierIx);
  return true;
}

Boolean AlphaInside(Double Alpha) {
  return Alpha > 0 && Alpha < 1;
}

}  // namespace

Double DeanDixonCriticalValues(Integer n, TSignifLevelEx Level) {
  if (n < detail::kDixonFirstN || n > detail::kDixonLastN || Level > Dot500) return -1.0;
  return detail::kDixonCritical[static_cast<std::size_t>(n - detail::kDixonFirstN)][Level];
}

Integer DeanDixonTest(const TDoubleArray& Data, TSignifLevelEx Level, Double& Q) {
  Q = 0;
  const auto n = static_cast<Integer>(Data.size());
  if (n < 3) throw EKYTStatisError(u"DeanDixonTest: number of data points is too low");
  if (n > 100) throw EKYTStatisError(u"DeanDixonTest: number of data points is too high");
  // A ratio of gaps has no meaning with a NaN or an infinity among the values.
  for (Integer i = 0; i < n; ++i) {
    const Double v = Data[static_cast<std::size_t>(i)];
    if (!std::isfinite(v))
      throw EKYTStatisError(u"DeanDixonTest: data point " + IntToStr(i + 1) + u" is " +
                            (std::isnan(v) ? u"NaN"
                             : v > 0       ? u"+Inf"
                                           : u"-Inf"));
  }
  TDoubleArray s = Data;
  SortArray(std::span<Double>(s), true);
  const auto S = [&s](Integer i) { return s[static_cast<std::size_t>(i)]; };
  // Dixon's r_jk: the gap below the top reaches j values down, the span ends k values above
  // the bottom (and mirrored for the low ratio).
  Integer j = 2;
  Integer k = 2;
  if (n <= 7) {
    j = 1;
    k = 0;
  } else if (n <= 10) {
    j = 1;
    k = 1;
  } else if (n <= 13) {
    k = 1;
  }
  // (a - b) / (c - d), from the halves where a difference of values of both signs near the
  // largest Double overflows (the ratio does not).
  const auto Ratio = [](Double a, Double b, Double c, Double d) {
    const Double Num = a - b, Den = c - d;
    if (std::isfinite(Num) && std::isfinite(Den)) return RatioOrZero(Num, Den);
    return RatioOrZero(a / 2 - b / 2, c / 2 - d / 2);
  };
  const Double low = Ratio(S(j), S(0), S(n - 1 - k), S(0));
  const Double high = Ratio(S(n - 1), S(n - 1 - j), S(n - 1), S(k));
  const Double suspect = high > low ? S(n - 1) : S(0);
  Q = high > low ? high : low;
  if (!(Q > DeanDixonCriticalValues(n, Level))) return -1;
  for (Integer i = 0; i < n; ++i)
    if (Data[static_cast<std::size_t>(i)] == suspect) return i;
  return -1;
}

Integer DeanDixonTest(const TVector* Data, TSignifLevelEx Level, Double& Q) {
  const Integer ix = DeanDixonTest(detail::VectorValues(Data), Level, Q);
  return ix >= 0 ? ix + 1 : -1;
}

Double GrubbsCriticalValues(Integer n, Double Alpha, Boolean TwoSided) {
  if (!AlphaInside(Alpha) || n <= 2) return -1.0;
  const Double m = TwoSided ? 2.0 : 1.0;
  // Upper quantile taken as minus the lower one: 1 - Alpha/(m n) would lose the digits of a
  // small Alpha.
  const Double t = -tDistriQuantile(Alpha / (m * n), n - 2);
  const Double t2 = t * t;
  return (n - 1) / std::sqrt(static_cast<Double>(n)) * std::sqrt(t2 / (n - 2 + t2));
}

Integer GrubbsTest(const TDoubleArray& Data, Double Alpha, Double& G, Integer& OutlierIx) {
  G = 0;
  OutlierIx = -1;
  Integer status = 0;
  if (!AlphaInside(Alpha)) status = -1;
  if (Data.size() < 4) status = -2;
  if (status != 0) return status;
  return GrubbsStatistic(Data, Alpha, G, OutlierIx) ? 0 : -3;
}

Integer GrubbsTest(const TVector* Data, Double Alpha, Double& G, Integer& OutlierIx) {
  G = 0;
  OutlierIx = -1;
  if (Data == nullptr || Data->NrOfElem() <= 3) return -2;
  if (!AlphaInside(Alpha)) return -1;
  const TDoubleArray Values = detail::VectorValues(Data);
  if (!GrubbsStatistic(Values, Alpha, G, OutlierIx)) return -3;
  if (OutlierIx >= 0) ++OutlierIx;
  return 0;
}

Double DurbinWatson(const TDoubleArray& Residuals) {
  if (Residuals.size() < 3) return 2.0;
  // Both sums in one unit (a power of two near the largest residual where tiny or huge
  // residuals need it): the ratio does not depend on it.
  Double num = 0;
  Double den = 0;
  const std::size_t n = Residuals.size();
  detail::FormScaledSums<1>(
      [&](const auto& Unit) {
        den = Unit[0](Residuals[0]) * Unit[0](Residuals[0]);
        num = 0;
        for (std::size_t i = 1; i < n; ++i) {
          // Each residual in the unit before the difference: neighbours of both signs near the
          // top of the Double range do not overflow.
          const Double d = Unit[0](Residuals[i]) - Unit[0](Residuals[i - 1]);
          const Double e = Unit[0](Residuals[i]);
          num += d * d;
          den += e * e;
        }
        return std::array<Double, 1>{den};
      },
      [&] {
        Double Big = 0;
        for (const Double e : Residuals) Big = std::max(Big, std::fabs(e));
        return std::array<Double, 1>{Big};
      });
  return den == 0 ? 0.0 : num / den;
}

Boolean DurbinWatsonCrit5pct(Integer n, Integer k, Double& dL, Double& dU) {
  if (k < 1 || k > 20 || n - k < 5 || n > 2000) return false;
  const auto row = static_cast<std::size_t>(k - 1);
  if (n <= detail::kDWTableLastN) {
    const auto r = static_cast<std::size_t>(n - detail::kDWFirstN);
    dL = detail::kDWLower[r][row];
    dU = detail::kDWUpper[r][row];
    return true;
  }
  const Double base = 2 + nDistriQuantile(0.05) * std::sqrt(4.0 / n);
  if (n <= 200) {
    dL = base + Polynomial(detail::kDWLowerPoly150[row], 6, n - 150.0);
    dU = base + Polynomial(detail::kDWUpperPoly150[row], 6, n - 150.0);
  } else if (n <= 500) {
    dL = base + Polynomial(detail::kDWLowerPoly350[row], 6, n - 350.0);
    dU = base + Polynomial(detail::kDWUpperPoly350[row], 6, n - 350.0);
  } else {
    dL = base + 1 / (detail::kDWLowerPair[row][0] + detail::kDWLowerPair[row][1] * n);
    dU = base + 1 / (detail::kDWUpperPair[row][0] + detail::kDWUpperPair[row][1] * n);
  }
  return true;
}

}  // namespace kyt
