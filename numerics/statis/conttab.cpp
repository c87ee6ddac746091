// Contingency tables and association measures.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "core/KYT_univconst.h"
#include "numerics/KYT_statis.h"
#include "numerics/detail/stable_sums.h"
#include "numerics/statis/statis_kernels.h"

namespace kyt {
namespace {

const Double kNaN = std::numeric_limits<Double>::quiet_NaN();

// True when the table has at least MinDim entries in both dimensions and every column has the
// same length.
bool IsRectangular(const TInt2DArray& Table, std::size_t MinDim) {
  if (Table.size() < MinDim || Table[0].size() < MinDim) return false;
  return std::all_of(Table.begin(), Table.end(),
                     [&](const TIntArray& Col) { return Col.size() == Table[0].size(); });
}

// The four counts of a plain 2 x 2 table, in the order a, b, c, d.
struct TCounts2x2 {
  Integer a, b, c, d;
};

// Status of a plain 2 x 2 table: 0, -1 not 2 x 2, -2 total above 1000, -3 negative count.
Integer Check2x2(const TInt2DArray& Table, TCounts2x2& t) {
  if (Table.size() != 2 || Table[0].size() != 2 || Table[1].size() != 2) return -1;
  t = {Table[0][0], Table[1][0], Table[0][1], Table[1][1]};
  if (t.a < 0 || t.b < 0 || t.c < 0 || t.d < 0) return -3;
  const Int64 n = Int64{t.a} + t.b + t.c + t.d;
  return n > 1000 ? -2 : 0;
}

// Hypergeometric probability of a checked 2 x 2 table (all counts >= 0, total <= 1000).
Double Prob2x2(const TCounts2x2& t) {
  const auto& lf = uc_LnFactorial;
  const Integer n = t.a + t.b + t.c + t.d;
  return std::exp(lf[t.a + t.b] + lf[t.c + t.d] + lf[t.a + t.c] + lf[t.b + t.d] - lf[t.a] -
                  lf[t.b] - lf[t.c] - lf[t.d] - lf[n]);
}

// m (m - 1) / 2, in 64 bits so that totals above 46341 do not overflow.
Int64 Pairs(Integer m) {
  return Int64{m} * (m - 1) / 2;
}

}  // namespace

Integer Chi2OfContTab(const TInt2DArray& Table, Double& Chi2, Double& p) {
  Chi2 = 0;
  p = 0;
  if (!IsRectangular(Table, 3)) return -1;
  const std::size_t nc = Table.size();
  const std::size_t nr = Table[0].size();
  const Double n = Table[nc - 1][nr - 1];
  if (!(n > 0)) return -1;
  for (std::size_t i = 0; i + 1 < nc; ++i) {
    for (std::size_t j = 0; j + 1 < nr; ++j) {
      const Double e = Table[i][nr - 1] / n * Table[nc - 1][j];
      if (e > 0) {
        const Double dev = Table[i][j] - e;
        Chi2 += dev * dev / e;
      }
    }
  }
  p = detail::Chi2UpperTail(Chi2, static_cast<Double>((nc - 2) * (nr - 2)));
  return 0;
}

Integer Chi2OfContTabYates(const TInt2DArray& Table, Double& Chi2, Double& p) {
  Chi2 = 0;
  p = 0;
  if (Table.size() != 3 || !IsRectangular(Table, 3) || Table[0].size() != 3) return -1;
  const Double a = Table[0][0], b = Table[1][0], c = Table[0][1], d = Table[1][1];
  const Double n = Table[2][2];
  const Double m = static_cast<Double>(Table[0][2]) * Table[1][2] * Table[2][0] * Table[2][1];
  if (m == 0) return -2;
  const Double excess = std::max(0.0, std::fabs(a * d - b * c) - n / 2);
  Chi2 = excess * excess * n / m;
  p = detail::Chi2UpperTail(Chi2, 1);
  return 0;
}

Integer Prob2x2Contingency(const TInt2DArray& Table, Double& p) {
  p = 0;
  TCounts2x2 t{};
  const Integer status = Check2x2(Table, t);
  if (status == 0) p = Prob2x2(t);
  return status;
}

Integer FisherExactTest(const TInt2DArray& Table, Double& pLow, Double& pHigh, Double& pTwoSided) {
  pLow = 0;
  pHigh = 0;
  pTwoSided = 0;
  TCounts2x2 obs{};
  const Integer status = Check2x2(Table, obs);
  if (status != 0) return status;
  const Double pObs = Prob2x2(obs);
  const Integer r0 = obs.a + obs.b, r1 = obs.c + obs.d, c0 = obs.a + obs.c, c1 = obs.b + obs.d;
  const Integer s = std::min({r0, r1, c0, c1});
  // The table with the observed margins whose cell governed by the smallest margin holds k.
  auto tableAt = [&](Integer k) -> TCounts2x2 {
    if (s == r0) return {k, r0 - k, c0 - k, c1 - r0 + k};
    if (s == r1) return {c0 - k, r0 - c0 + k, k, r1 - k};
    if (s == c0) return {k, r0 - k, c0 - k, r1 - c0 + k};
    return {r0 - k, k, r1 - c1 + k, c1 - k};
  };
  const Integer kObs = s == r0 ? obs.a : s == r1 ? obs.c : s == c0 ? obs.a : obs.b;
  // Mirror-image tables have the same probability mathematically, but their logarithmic sums
  // may round apart by an ulp or two.
  const Double limit = pObs * (1 + 1e-7);
  for (Integer k = 0; k <= s; ++k) {
    const Double pk = Prob2x2(tableAt(k));
    if (k <= kObs) pLow += pk;
    if (k >= kObs) pHigh += pk;
    if (pk <= limit) pTwoSided += pk;
  }
  // The rounded probabilities may add up to a hair above 1.
  pLow = std::min(pLow, 1.0);
  pHigh = std::min(pHigh, 1.0);
  pTwoSided = std::min(pTwoSided, 1.0);
  return 0;
}

Integer Lambda(const TInt2DArray& Table, Double& LambdaRows, Double& LambdaCols) {
  LambdaRows = 0;
  LambdaCols = 0;
  if (!IsRectangular(Table, 2)) return -1;
  const std::size_t nc = Table.size();
  const std::size_t nr = Table[0].size();
  Int64 sumColMax = 0, sumRowMax = 0;
  Integer maxRowTotal = std::numeric_limits<Integer>::min();
  Integer maxColTotal = std::numeric_limits<Integer>::min();
  for (std::size_t i = 0; i + 1 < nc; ++i) {
    Int64 sum = 0;
    Integer mx = std::numeric_limits<Integer>::min();
    for (std::size_t j = 0; j + 1 < nr; ++j) {
      sum += Table[i][j];
      mx = std::max(mx, Table[i][j]);
    }
    if (sum != Table[i][nr - 1]) return -1;
    sumColMax += mx;
    maxColTotal = std::max(maxColTotal, Table[i][nr - 1]);
  }
  for (std::size_t j = 0; j + 1 < nr; ++j) {
    Int64 sum = 0;
    Integer mx = std::numeric_limits<Integer>::min();
    for (std::size_t i = 0; i + 1 < nc; ++i) {
      sum += Table[i][j];
      mx = std::max(mx, Table[i][j]);
    }
    if (sum != Table[nc - 1][j]) return -1;
    sumRowMax += mx;
    maxRowTotal = std::max(maxRowTotal, Table[nc - 1][j]);
  }
  const Double n = Table[nc - 1][nr - 1];
  auto ratio = [](Double num, Double den) { return den == 0 ? kNaN : num / den; };
  LambdaRows = ratio(static_cast<Double>(sumColMax) - maxRowTotal, n - maxRowTotal);
  LambdaCols = ratio(static_cast<Double>(sumRowMax) - maxColTotal, n - maxColTotal);
  return 0;
}

Double AdjustedRandIx(const TInt2DArray& Table) {
  if (!IsRectangular(Table, 2)) return kNaN;
  const std::size_t nc = Table.size();
  const std::size_t nr = Table[0].size();
  Int64 a = 0, rs = 0, cs = 0;
  for (std::size_t i = 0; i + 1 < nc; ++i) {
    for (std::size_t j = 0; j + 1 < nr; ++j) a += Pairs(Table[i][j]);
    cs += Pairs(Table[i][nr - 1]);
  }
  for (std::size_t j = 0; j + 1 < nr; ++j) rs += Pairs(Table[nc - 1][j]);
  const Int64 pairsN = Pairs(Table[nc - 1][nr - 1]);
  if (pairsN == 0) return 1;
  const Double e = static_cast<Double>(rs * cs) / static_cast<Double>(pairsN);
  const Double den = static_cast<Double>(rs + cs) / 2 - e;
  if (den == 0) return 1;
  return (static_cast<Double>(a) - e) / den;
}

namespace {

// r of x and y (equal lengths, at least 3).
Double Correlation(std::span<const Double> x, std::span<const Double> y) {
  const detail::TSpread sx = detail::SpreadOf(x);
  const detail::TSpread sy = detail::SpreadOf(y);
  if (!sx.Finite || !sy.Finite) return kNaN;
  if (sx.Constant || sy.Constant) return 0;
  // Deviations in units of each variable's largest one: no square under- or overflows.
  Double qxy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) qxy += sx.Scaled(x[i]) * sy.Scaled(y[i]);
  return qxy / std::sqrt(sx.Squares * sy.Squares);
}

}  // namespace

Integer PearsonCorrCoeff(const TDoubleArray& x, const TDoubleArray& y, Double& r) {
  if (x.size() != y.size()) return -2;
  if (x.size() < 3) return -1;
  // Variables wholly among the subnormal numbers: each taken in a unit that multiplies it up.
  const Double tx = detail::SubnormalUnitIfTiny(x), ty = detail::SubnormalUnitIfTiny(y);
  if (tx != 1 || ty != 1) {
    r = Correlation(detail::DividedBy(x, tx), detail::DividedBy(y, ty));
    return 0;
  }
  r = Correlation(x, y);
  if (std::isnan(r)) {
    // Values near the top of the Double range whose mean or deviations overflowed: r does not
    // depend on the scale of either variable.
    const Double ux = detail::OverflowUnitOf(x), uy = detail::OverflowUnitOf(y);
    if (ux != 1 || uy != 1) r = Correlation(detail::DividedBy(x, ux), detail::DividedBy(y, uy));
  }
  return 0;
}

Integer CorrTest(const TDoubleArray& x, const TDoubleArray& y, Double rho0, Double& r, Double& p) {
  Double rr = 0;
  Integer status = PearsonCorrCoeff(x, y, rr);
  if (!(rho0 >= -1 && rho0 <= 1)) status = -3;
  if (status != 0) return status;
  r = rr;
  const Integer df = static_cast<Integer>(x.size()) - 2;
  if (rr == rho0) {
    p = detail::TUpperTail(0, df);
  } else if (rr * rr >= 1 || rho0 * rho0 >= 1) {
    p = 0;
  } else {
    const Double t = (rr - rho0) * std::sqrt(static_cast<Double>(df)) /
                     std::sqrt((1 - rr * rr) * (1 - rho0 * rho0));
    p = detail::TUpperTail(std::fabs(t), df);
  }
  return 0;
}

}  // namespace kyt
