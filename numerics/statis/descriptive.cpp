// Descriptive measures and kernel density estimation.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/KYT_univconst.h"
#include "numerics/KYT_math1.h"
#include "numerics/KYT_statis.h"
#include "numerics/detail/stable_sums.h"

namespace kyt {
namespace {

const Double kNaN = std::numeric_limits<Double>::quiet_NaN();

// Percentage reported to a progress handler: 100 Done / Total, rounded (halves to even).
Integer Percent(Integer Done, Integer Total) {
  return static_cast<Integer>(std::nearbyint(100.0 * Done / Total));
}

}  // namespace

Integer PercentileOfArray(const TDoubleArray& Data, Double Pct, Integer LowIx, Integer HighIx,
                          Double& Value) {
  Value = 0;
  const auto len = static_cast<Int64>(Data.size());
  Integer status = 0;
  if (LowIx < 0 || LowIx >= len || HighIx < 0 || HighIx >= len) status = -1;
  if (LowIx > HighIx) status = -3;
  if (!(Pct >= 0 && Pct <= 100)) status = -2;
  if (status != 0) return status;
  std::vector<Double> copy(Data.begin() + LowIx, Data.begin() + HighIx + 1);
  // A NaN has no place in the order (an infinity is the largest or smallest value). Looked for
  // without an exit per value, which lets the compiler vectorize the look.
  bool NaN = false;
  for (const Double x : copy) NaN |= std::isnan(x);
  if (NaN) return -4;
  const auto m = static_cast<Integer>(copy.size());
  const auto k = std::min(static_cast<Integer>(std::nearbyint(Pct * m / 100)), m - 1);
  Value = QuickSelect(std::span<Double>(copy), k, 0, m - 1);
  return 0;
}

namespace {

Double GiniOfSorted(const std::vector<Double>& x) {
  // With the values sorted, the gap x_k - x_(k-1) lies between k (n - k) of the pairs i < j,
  // so sum over pairs of (x_j - x_i) = sum over gaps of gap k (n - k): a sum of terms >= 0
  // that no common offset of the data disturbs.
  const auto n = static_cast<Int64>(x.size());
  Double pairs = 0;
  detail::TCompensatedSum sum;
  sum.Add(x[0]);
  for (Int64 k = 1; k < n; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    pairs += (x[kk] - x[kk - 1]) * static_cast<Double>(k) * static_cast<Double>(n - k);
    sum.Add(x[kk]);
  }
  if (sum.Value() == 0) return kNaN;
  // A total beyond the Double range would give 0 beside a finite sum of gaps: NaN, so that the
  // caller takes the data in a unit.
  if (!std::isfinite(sum.Value())) return kNaN;
  return 2 * pairs / sum.Value() / 2 / static_cast<Double>(n);
}

}  // namespace

Double GiniCoeff(const TDoubleArray& Data) {
  if (Data.empty()) return 0;
  // A NaN has no rank: no coefficient, and sorting with it would have no defined order.
  if (std::any_of(Data.begin(), Data.end(), [](Double v) { return std::isnan(v); })) return kNaN;
  std::vector<Double> x(Data);
  std::sort(x.begin(), x.end());
  const Double g = GiniOfSorted(x);
  if (std::isfinite(g)) return g;
  // Large values whose weighted sum of gaps (it grows as n^2 times the values) or total
  // overflowed: the coefficient does not depend on the scale of the data.
  const Double unit = detail::OverflowUnitOf(x);
  return unit == 1 ? g : GiniOfSorted(detail::DividedBy(x, unit));
}

Double AkaikeInfCrit(Integer n, Integer k, Double rss) {
  if (n <= 0 || !(rss > 0)) return kNaN;
  return n * std::log(rss / n) + 2.0 * k;
}

Integer EstimateProbDensity(TVector& Data, TVector& Density, Double LowX, Double HighX,
                            Double BandScale, Double Window, Integer NumSteps, Integer& IxMin,
                            Integer& IxMax, const TOnPercentDoneEvent& OnPercentDone) {
  Integer status = 0;
  if (NumSteps < 10 || NumSteps > 10000) status = -1;
  if (!(BandScale > 0)) status = -2;
  if (status != 0) return status;
  const Integer n = Data.NrOfElem();
  // A kernel placed at a NaN or an infinity has no place on the grid.
  for (Integer i = 1; i <= n; ++i)
    if (!std::isfinite(Data.GetVal(i))) return -3;
  Data.SortElems(true, 1, n);
  std::vector<Double> x(static_cast<std::size_t>(n) + 1);  // 1-based copy of the sorted data
  for (Integer i = 1; i <= n; ++i) x[static_cast<std::size_t>(i)] = Data.GetVal(i);
  const auto at = [&](Integer i) { return x[static_cast<std::size_t>(i)]; };

  // Local spacing: the mean gap over the runs of neighbours within Window below and above x_i.
  // A run ends at the ends of the data: there is no element beyond them, and no gap to one.
  // The run below is walked from x_(i+1) down (while x_i - x_j < Window, j >= 2), the run above
  // from x_(i-1) up (while x_j - x_i < Window, j <= n - 1), each only when its first neighbour
  // lies within the window. The gaps of a run add up to the distance between its ends, and the
  // ends move up with i (the data are sorted), so two pointers give every run in O(n) in all:
  // lo is the least j with x_i - x_j < Window, hi the largest with x_j - x_i < Window.
  std::vector<Double> width(static_cast<std::size_t>(n) + 1, Window);
  const bool Runs = Window > 0;  // no run at all otherwise (not even x_i itself lies within)
  Integer lo = 1, hi = 1;
  for (Integer i = 1; i <= n; ++i) {
    Double s = 0;
    Integer c = 0;
    if (Runs) {
      while (!(at(i) - at(lo) < Window)) ++lo;
      hi = std::max(hi, i);
      while (hi < n && at(hi + 1) - at(i) < Window) ++hi;
      if (i < n && at(i + 1) - at(i) < Window) {
        const Integer first = std::max<Integer>(2, lo);
        s += at(i + 1) - at(first - 1);
        c += i + 2 - first;
      }
      if (i > 1 && at(i) - at(i - 1) < Window) {
        const Integer last = std::min(n - 1, hi);
        s += at(last + 1) - at(i - 1);
        c += last - i + 2;
      }
    }
    if (c > 0) width[static_cast<std::size_t>(i)] = s == 0 ? Window / c : s / c;
    if (OnPercentDone) OnPercentDone(nullptr, Percent(i, n + NumSteps));
  }
  for (Integer i = 1; i <= n; ++i) {
    const Double h = BandScale * width[static_cast<std::size_t>(i)];
    width[static_cast<std::size_t>(i)] = h == 0 ? BandScale : h;
  }

  Density.Resize(NumSteps + 1);
  Double minimum = static_cast<Double>(uc_MaxDouble), maximum = 0;
  for (Integer k = 0; k <= NumSteps; ++k) {
    Double xk = LowX + k * (HighX - LowX) / NumSteps;
    if (!std::isfinite(xk) && std::isfinite(LowX) && std::isfinite(HighX)) {
      // k (HighX - LowX) overflowed (bounds near the largest Double): the grid point from half
      // the range (exact halves), added twice, so that every partial sum lies between the bounds.
      const Double t = (HighX / 2 - LowX / 2) / NumSteps * k;
      xk = LowX + t + t;
    }
    Double f = 0;
    for (Integer i = 1; i <= n; ++i) {
      const Double h = width[static_cast<std::size_t>(i)];
      const Double z = (xk - at(i)) / h;
      f += std::exp(-z * z / 2) / h;
    }
    f = f * static_cast<Double>(uc_sqrt2pitom1) / n;
    Density.SetVal(k + 1, f);
    if (f > maximum) {
      maximum = f;
      IxMax = k + 1;
    }
    if (f < minimum) {
      minimum = f;
      IxMin = k + 1;
    }
    if (OnPercentDone) OnPercentDone(nullptr, Percent(n + k + 1, n + NumSteps));
  }
  return 0;
}

}  // namespace kyt
