// TCurveFit: the data store, its running sums, the descriptive statistics and the rank
// correlations.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <utility>

#include "core/KYT_univconst.h"
#include "numerics/KYT_math1.h"
#include "numerics/KYT_math2.h"
#include "numerics/KYT_statis.h"
#include "numerics/math2/curvefit_detail.h"

namespace kyt {

namespace {

constexpr Integer StoreStep = 1000;  // rows the store grows by
constexpr Double Small = 1e-30;      // |v| at most this counts as 0 for reciprocals
constexpr Double Big = static_cast<Double>(uc_MaxReal);
constexpr Double MaxDouble = std::numeric_limits<Double>::max();

// The contribution of one pair to each running sum, and the error members it calls for.
void Contributions(Double x, Double y, std::array<Double, 33>& c, TCurveFitErrors& Err) {
  const bool xSmall = std::fabs(x) <= Small, ySmall = std::fabs(y) <= Small;
  const bool xPos = x > 0, yPos = y > 0;
  const Double lnx = xPos ? std::log(x) : 0.0, lny = yPos ? std::log(y) : 0.0;
  const Double rx = xSmall ? Big : 1 / x;
  c = {x,
       y,
       x * x,
       y * y,
       x - y,
       (x - y) * (x - y),
       x * y,
       x * x * y,
       y * y * x,
       x * x * x,
       y * y * y,
       (x * x) * (x * x),
       (y * y) * (y * y),
       ySmall ? Big : 1 / y,
       ySmall ? (xSmall ? Big : Big / x) : rx / y,
       ySmall ? Big * Big : 1 / (y * y),
       ySmall ? x * Big : x / y,
       xSmall ? y * Big : y / x,
       rx,
       xSmall ? Big * Big : 1 / (x * x),
       lnx,
       xPos && y > Small ? lnx * lny : 0.0,
       lnx * lnx,
       y * lny,
       y * lnx,
       x * lnx,
       xPos && !ySmall ? lnx / y : 0.0,
       yPos && !xSmall ? lny / x : 0.0,
       lny,
       lny * lny,
       x * lny,
       x * x * lny,
       y * y * lnx};
  if (xSmall) Err.Include(cfeXEQ0);
  if (ySmall) Err.Include(cfeYEQ0);
  if (!xPos) Err.Include(cfeXLE0);
  if (!yPos || (xPos && y <= Small)) Err.Include(cfeYLE0);
}

// Average ranks (1-based) of the values v, ties sharing the mean of their positions; Ties
// receives sum t (t^2 - 1) / 12 over the groups of t equal values.
std::vector<Double> AverageRanks(const std::vector<Double>& v, Double& Ties) {
  const std::size_t n = v.size();
  std::vector<std::size_t> ix(n);
  std::iota(ix.begin(), ix.end(), std::size_t{0});
  std::sort(ix.begin(), ix.end(),
            [&](std::size_t a, std::size_t b) { return detail::RankLess(v[a], v[b]); });
  std::vector<Double> rank(n);
  Ties = 0;
  for (std::size_t f = 0; f < n;) {
    std::size_t e = f + 1;
    while (e < n && detail::RankEqual(v[ix[f]], v[ix[e]])) ++e;
    const auto t = static_cast<Double>(e - f);
    const Double r = (static_cast<Double>(f + 1) + static_cast<Double>(e)) / 2;
    for (std::size_t k = f; k < e; ++k) rank[ix[k]] = r;
    if (e - f >= 2) Ties += t * (t * t - 1) / 12;
    f = e;
  }
  return rank;
}

// Number of pairs within the runs of equal values of a sorted sequence, key(i) giving the
// value at position i.
template <class K>
Int64 TiedPairs(std::size_t n, K key) {
  Int64 Pairs = 0;
  for (std::size_t f = 0; f < n;) {
    std::size_t e = f + 1;
    while (e < n && key(f) == key(e)) ++e;
    const auto t = static_cast<Int64>(e - f);
    Pairs += t * (t - 1) / 2;
    f = e;
  }
  return Pairs;
}

}  // namespace

namespace detail {

// The total order of the rank statistics: numbers ascending, NaN above all, NaN equal NaN.
bool RankLess(Double a, Double b) {
  if (std::isnan(a)) return false;
  return std::isnan(b) || a < b;
}

bool RankEqual(Double a, Double b) {
  return !RankLess(a, b) && !RankLess(b, a);
}

}  // namespace detail

// ---- construction and reset --------------------------------------------------------------------

TCurveFit::TCurveFit(TComponent* AOwner) : TComponent(AOwner), FData(new TMatrix(nullptr)) {
  FData->Resize(2, StoreStep);
  Init();
}

TCurveFit::~TCurveFit() = default;

void TCurveFit::Init() {
  FSums.fill(0.0);
  FNumData = 0;
  FPSplineFQ = 0;
  FData->Fill(0.0);
  FMinX = FMinY = MaxDouble;
  FMaxX = FMaxY = -MaxDouble;
  FErrIndic.Clear();
  ClearModelParams();
  InvalidateCaches();
}

void TCurveFit::InvalidateCaches() {
  FSpline.reset();
  FPenSpline.reset();
  FKendallValid = false;
}

// ---- entering, removing, flipping --------------------------------------------------------------

void TCurveFit::AdjustSums(Double x, Double y) {
  if (FMinX > x) FMinX = x;
  if (FMinY > y) FMinY = y;
  if (x > FMaxX) FMaxX = x;
  if (y > FMaxY) FMaxY = y;
  std::array<Double, 33> c;
  Contributions(x, y, c, FErrIndic);
  for (std::size_t k = 0; k < NumSums; ++k) FSums[k] += c[k];
}

void TCurveFit::RecomputeSums() {
  FSums.fill(0.0);
  TCurveFitErrors Unused;
  std::array<Double, 33> c;
  for (Integer i = 1; i <= FNumData; ++i) {
    Contributions(FData->GetVal(1, i), FData->GetVal(2, i), c, Unused);
    for (std::size_t k = 0; k < NumSums; ++k) FSums[k] += c[k];
  }
}

Integer TCurveFit::EnterStatValue(Double x, Double y) {
  // The store grows first, so that a failing allocation leaves the component as it was. It
  // doubles, by at least 1000 rows: a resize copies the store into fresh memory, and doubling
  // copies each stored pair about once over all the growth.
  if (FNumData + 1 > FData->NrOfRows()) {
    const Integer Rows = FData->NrOfRows();
    FData->Resize(2, static_cast<Integer>(std::min<Int64>(Int64{Rows} + std::max(Rows, StoreStep),
                                                          std::numeric_limits<Integer>::max())));
  }
  AdjustSums(x, y);
  ++FNumData;
  FData->SetVal(1, FNumData, x);
  FData->SetVal(2, FNumData, y);
  InvalidateCaches();
  ClearModelParams();
  return FNumData;
}

void TCurveFit::RemoveStatValue(Integer ix) {
  if (ix >= 1 && ix <= FNumData) {
    for (Integer i = ix + 1; i <= FNumData; ++i) {
      FData->SetVal(1, i - 1, FData->GetVal(1, i));
      FData->SetVal(2, i - 1, FData->GetVal(2, i));
    }
    --FNumData;
    // Subtracting the pair's contributions would leave the rounding of every earlier
    // addition (and of the 1.7E38 substitutes) in the sums; the rows have just been moved in
    // one pass, so the sums are formed again from the remaining pairs in another.
    RecomputeSums();
  }
  InvalidateCaches();
}

void TCurveFit::FlipXY() {
  std::swap(FMinX, FMinY);
  std::swap(FMaxX, FMaxY);
  static constexpr std::pair<TSumIx, TSumIx> Mirrors[] = {
      {sumx, sumy},           {sumxq, sumyq},      {sumx2y, sumxy2},     {sumx3, sumy3},
      {sumx4, sumy4},         {sum1byy, sum1byx},  {sum1byyq, sum1byxq}, {sumxbyy, sumybyx},
      {sumlnx, sumlny},       {sumlnxq, sumlnyq},  {sumylnx, sumxlny},   {sumxlnx, sumylny},
      {sumlnxbyy, sumlnybyx}, {sumxqlny, sumyqlnx}};
  for (const auto& [a, b] : Mirrors) std::swap(FSums[a], FSums[b]);
  FSums[sumDiff] = -FSums[sumDiff];
  FData->ExchangeColumns(1, 2);
}

Double TCurveFit::DataX(Integer ix) const {
  return ix >= 1 && ix <= FNumData ? FData->GetVal(1, ix) : 0.0;
}

Double TCurveFit::DataY(Integer ix) const {
  return ix >= 1 && ix <= FNumData ? FData->GetVal(2, ix) : 0.0;
}

// ---- basic statistics --------------------------------------------------------------------------

namespace {

// The mean of column col, rows 1 .. n (n >= 1), for a plain running-sum mean Plain: Plain where
// it is finite, else formed again (in units of a power of two where the values are finite,
// near the top of the Double range, and their sum overflowed).
Double ColumnMean(const TMatrix& Data, Integer col, Integer n, Double Plain) {
  if (std::isfinite(Plain)) return Plain;
  return detail::MeanOf(
      [&](auto&& Take) {
        for (Integer i = 1; i <= n; ++i) Take(Data.GetVal(col, i));
      },
      n);
}

}  // namespace

Double TCurveFit::MeanX() const {
  return FNumData < 1 ? 0.0 : ColumnMean(*FData, 1, FNumData, S(sumx) / FNumData);
}

Double TCurveFit::MeanY() const {
  return FNumData < 1 ? 0.0 : ColumnMean(*FData, 2, FNumData, S(sumy) / FNumData);
}

Double TCurveFit::MeanDiff() const {
  if (FNumData < 1) return 0.0;
  const Double Plain = S(sumDiff) / FNumData;
  if (std::isfinite(Plain)) return Plain;
  // Differences of opposite signs near the largest Double overflow: the mean of the halved
  // differences (exact halves, whose differences cannot overflow), doubled, is infinite only
  // where the mean itself lies beyond the Doubles.
  return 2 * detail::MeanOf(
                 [&](auto&& Take) {
                   for (Integer i = 1; i <= FNumData; ++i)
                     Take(0.5 * FData->GetVal(1, i) - 0.5 * FData->GetVal(2, i));
                 },
                 FNumData);
}

Double TCurveFit::RMSDiff() const {
  if (FNumData < 1) return 0.0;
  // The running sum of (x - y)^2 where it keeps its digits; else the differences of the stored
  // pairs in units of a power of two near the largest (tiny or huge data).
  const Double Sum = S(SumDiffq);
  if (detail::SquaresInRange(Sum)) return std::sqrt(Sum / FNumData);
  const detail::TScaledSquares q = detail::SumOfSquaredDeviations([&](auto Take) {
    for (Integer i = 1; i <= FNumData; ++i) Take(FData->GetVal(1, i) - FData->GetVal(2, i));
  });
  return detail::ScaledRoot(q, FNumData);
}

// The sums of squared deviations of x and y (and their cross products) about their means.
detail::TDeviations TCurveFit::Centred() const {
  return detail::Deviations(
      FNumData, [&](Integer i) { return FData->GetVal(1, i); },
      [&](Integer i) { return FData->GetVal(2, i); });
}

void TCurveFit::LargestDeviationUnits(const detail::TDeviations& m, Double& ScaleU,
                                      Double& ScaleV) const {
  Double BigU = 0, BigV = 0;
  for (Integer i = 1; i <= FNumData; ++i) {
    BigU = std::max(BigU, std::fabs(FData->GetVal(1, i) - m.Mu));
    BigV = std::max(BigV, std::fabs(FData->GetVal(2, i) - m.Mv));
  }
  ScaleU = detail::PowerOfTwoScale(BigU);
  ScaleV = detail::PowerOfTwoScale(BigV);
}

// The sample standard deviation of x - y, formed directly so that x and y that nearly cancel
// keep their precision.
Double TCurveFit::CentredDiff() const {
  const auto diff = [&](Integer i) { return FData->GetVal(1, i) - FData->GetVal(2, i); };
  return detail::Deviations(FNumData, diff, diff).StdDevU(FNumData);
}

Double TCurveFit::StdDevX() const {
  return FNumData < 3 ? 0.0 : Centred().StdDevU(FNumData);
}

Double TCurveFit::StdDevY() const {
  return FNumData < 3 ? 0.0 : Centred().StdDevV(FNumData);
}

Double TCurveFit::StdDevDiff() const {
  return FNumData < 3 ? 0.0 : CentredDiff();
}

Double TCurveFit::CorrCoeff() const {
  return FNumData < 3 ? 0.0 : Centred().Correlation();
}

void TCurveFit::CalcStatistics(Integer& NumData, Double& MeanX, Double& MeanY, Double& StdevX,
                               Double& StdevY, Double& MeanDiff, Double& StdevDiff,
                               Double& rxy) const {
  NumData = FNumData;
  MeanX = this->MeanX();
  MeanY = this->MeanY();
  MeanDiff = this->MeanDiff();
  StdevX = StdevY = StdevDiff = rxy = 0;
  if (FNumData >= 3) {
    const detail::TDeviations c = Centred();
    StdevX = c.StdDevU(FNumData);
    StdevY = c.StdDevV(FNumData);
    StdevDiff = CentredDiff();
    rxy = c.Correlation();
  }
}

// ---- statistics of the stored values -----------------------------------------------------------

namespace {

// Sample skewness (Kurtosis false) or excess kurtosis of column col, rows 1 .. n; 0 when n < 1.
Double SkewKurtOf(const TMatrix& Data, Integer col, Integer n, bool Kurtosis) {
  if (n < 1) return 0.0;
  Double s = 0, k = 0;
  Data.SkewKurtSample(col, 1, col, n, s, k);
  return Kurtosis ? k : s;
}

}  // namespace

Double TCurveFit::SkewnessX() const {
  return SkewKurtOf(*FData, 1, FNumData, false);
}

Double TCurveFit::SkewnessY() const {
  return SkewKurtOf(*FData, 2, FNumData, false);
}

Double TCurveFit::KurtosisX() const {
  return SkewKurtOf(*FData, 1, FNumData, true);
}

Double TCurveFit::KurtosisY() const {
  return SkewKurtOf(*FData, 2, FNumData, true);
}

Double TCurveFit::PercentileX(Double prob) const {
  return FNumData < 1 ? 0.0 : FData->Percentile(prob, 1, 1, 1, FNumData);
}

Double TCurveFit::PercentileY(Double prob) const {
  return FNumData < 1 ? 0.0 : FData->Percentile(prob, 2, 1, 2, FNumData);
}

Boolean TCurveFit::QuartilesX(Double& q1, Double& q2, Double& q3) const {
  q1 = q2 = q3 = 0;
  return FNumData >= 1 && FData->Quartiles(1, 1, 1, FNumData, q1, q2, q3);
}

Boolean TCurveFit::QuartilesY(Double& q1, Double& q2, Double& q3) const {
  q1 = q2 = q3 = 0;
  return FNumData >= 1 && FData->Quartiles(2, 1, 2, FNumData, q1, q2, q3);
}

Double TCurveFit::CalcMeanDegrees(Integer col) const {
  constexpr Double ToRad = std::numbers::pi / 180;
  Double s = 0, c = 0;
  for (Integer i = 1; i <= FNumData; ++i) {
    // The whole turns taken off exactly first (fmod is exact): the product with pi / 180 of an
    // angle of 1E17 degrees or more would keep none of its direction.
    const Double a = std::fmod(FData->GetVal(col, i), 360.0) * ToRad;
    s += std::sin(a);
    c += std::cos(a);
  }
  // No mean direction when both sums vanish: 0 by choice.
  if (s == 0 && c == 0) return 0.0;
  // arctan(S/C) folded into [0, 360): a zero C gives +-90 from the infinite quotient.
  const Double m = std::atan(s / c) / ToRad;
  if (c < 0) return m + 180;
  // A direction a hair below 0 would round to 360 itself, which is 0.
  if (s < 0) return m + 360 < 360 ? m + 360 : 0.0;
  return m;
}

Double TCurveFit::MeanAngleX() const {
  return CalcMeanDegrees(1);
}

Double TCurveFit::MeanAngleY() const {
  return CalcMeanDegrees(2);
}

// ---- rank correlations -------------------------------------------------------------------------

Double TCurveFit::SpearmanRankCorr() const {
  const Integer n = FNumData;
  if (n < 3) return 0.0;
  std::vector<Double> x(static_cast<std::size_t>(n)), y(x.size());
  for (Integer i = 1; i <= n; ++i) {
    x[static_cast<std::size_t>(i - 1)] = FData->GetVal(1, i);
    y[static_cast<std::size_t>(i - 1)] = FData->GetVal(2, i);
  }
  Double Tx = 0, Ty = 0;
  const std::vector<Double> rx = AverageRanks(x, Tx), ry = AverageRanks(y, Ty);
  TKahanSum D(nullptr);
  for (std::size_t i = 0; i < rx.size(); ++i) {
    const Double d = rx[i] - ry[i];
    D.Add(d * d);
  }
  const auto nd = static_cast<Double>(n);
  if (Tx == 0 && Ty == 0) return 1 - 6 * D.Sum / (nd * (nd * nd - 1));
  const Double A = (nd * nd - 1) * nd;
  if (A == 12 * Tx || A == 12 * Ty) return 0.0;
  return (A - 6 * (D.Sum + Tx + Ty)) / std::sqrt((A - 12 * Tx) * (A - 12 * Ty));
}

// Knight's O(n log n) count: sort the pairs by x (then y) and count the pairs tied in x and
// tied in both; a merge sort of the y sequence then counts the discordant pairs as the
// inversions it removes (pairs with x_i < x_j and y_i > y_j); the sorted y give the pairs tied
// in y. The concordant pairs are the rest.
const TCurveFit::TRankCounts& TCurveFit::BasicRankCounts() const {
  FRank = TRankCounts{};
  const auto n = static_cast<std::size_t>(std::max(FNumData, 0));
  if (n >= 3) {
    std::vector<std::pair<Double, Double>> p(n);
    for (std::size_t i = 0; i < n; ++i)
      p[i] = {FData->GetVal(1, static_cast<Integer>(i + 1)),
              FData->GetVal(2, static_cast<Integer>(i + 1))};
    using detail::RankEqual;
    using detail::RankLess;
    std::sort(p.begin(), p.end(), [](const auto& a, const auto& b) {
      return RankLess(a.first, b.first) ||
             (RankEqual(a.first, b.first) && RankLess(a.second, b.second));
    });
    struct TKey {
      Double v;
      bool operator==(const TKey& o) const { return RankEqual(v, o.v); }
    };
    struct TKey2 {
      Double a, b;
      bool operator==(const TKey2& o) const { return RankEqual(a, o.a) && RankEqual(b, o.b); }
    };
    const Int64 TiedX = TiedPairs(n, [&](std::size_t i) { return TKey{p[i].first}; });
    const Int64 TiedXY = TiedPairs(n, [&](std::size_t i) {
      return TKey2{p[i].first, p[i].second};
    });
    std::vector<Double> y(n), buf(n);
    for (std::size_t i = 0; i < n; ++i) y[i] = p[i].second;
    Int64 Swaps = 0;
    // Bottom-up merge sort; an element taken from the right run passes every element left in
    // the left run that is strictly greater.
    for (std::size_t w = 1; w < n; w *= 2) {
      for (std::size_t lo = 0; lo < n; lo += 2 * w) {
        const std::size_t mid = std::min(lo + w, n), hi = std::min(lo + 2 * w, n);
        std::size_t i = lo, j = mid, k = lo;
        while (i < mid && j < hi) {
          if (RankLess(y[j], y[i])) {
            Swaps += static_cast<Int64>(mid - i);
            buf[k++] = y[j++];
          } else {
            buf[k++] = y[i++];
          }
        }
        while (i < mid) buf[k++] = y[i++];
        while (j < hi) buf[k++] = y[j++];
      }
      std::swap(y, buf);
    }
    const Int64 TiedY = TiedPairs(n, [&](std::size_t i) { return TKey{y[i]}; });
    const auto nn = static_cast<Int64>(n);
    const Int64 Total = nn * (nn - 1) / 2;
    FRank.Discord = Swaps;
    FRank.TiesY = TiedY - TiedXY;
    FRank.TiesX = TiedX - TiedXY;
    FRank.Concord = Total - TiedX - TiedY + TiedXY - Swaps;
  }
  FKendallValid = true;
  return FRank;
}

Double TCurveFit::KendallsTau(Double& p) const {
  const TRankCounts& k = FKendallValid ? FRank : BasicRankCounts();
  const auto C = static_cast<Double>(k.Concord), D = static_cast<Double>(k.Discord);
  const Double d =
      std::sqrt((C + D + static_cast<Double>(k.TiesY)) * (C + D + static_cast<Double>(k.TiesX)));
  if (d == 0) {
    p = 0;
    return 0.0;
  }
  const Double tau = (C - D) / d;
  const auto n = static_cast<Double>(FNumData);
  const Double var = (4 * n + 10) / (9 * n * (n - 1));
  const Double z = tau / std::sqrt(var);
  // The complementary error function itself: 1 - erf keeps no digits far in the tail.
  p = std::erfc(std::fabs(z) / static_cast<Double>(uc_sqrt2));
  return tau;
}

Double TCurveFit::KruskalGamma() const {
  const TRankCounts& k = FKendallValid ? FRank : BasicRankCounts();
  const Int64 s = k.Concord + k.Discord;
  return s != 0 ? static_cast<Double>(k.Concord - k.Discord) / static_cast<Double>(s) : 0.0;
}

}  // namespace kyt
