// TCurveFit: the interpolating cubic spline and the penalized (smoothing) cubic spline of
// Reinsch.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "numerics/KYT_math2.h"
#include "numerics/math2/curvefit_detail.h"

namespace kyt {

namespace {

// Knots of the stored pairs: sorted by x, the pairs of equal x merged into one knot with the
// mean of their y and their number as weight; pairs with a value that is not finite are left
// out.
struct TKnots {
  std::vector<Double> x, y, w;
};

TKnots KnotsOf(const TMatrix& Data, Integer n) {
  std::vector<std::pair<Double, Double>> p;
  for (Integer i = 1; i <= n; ++i) {
    const Double x = Data.GetVal(1, i), y = Data.GetVal(2, i);
    if (std::isfinite(x) && std::isfinite(y)) p.emplace_back(x, y);
  }
  std::sort(p.begin(), p.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  TKnots k;
  for (std::size_t f = 0; f < p.size();) {
    std::size_t e = f;
    Double s = 0;
    while (e < p.size() && p[e].first == p[f].first) s += p[e++].second;
    k.x.push_back(p[f].first);
    k.y.push_back(s / static_cast<Double>(e - f));
    k.w.push_back(static_cast<Double>(e - f));
    f = e;
  }
  return k;
}

// The spacings of the sorted knots x in the unit Sx, a power of two near the smallest of them:
// the spacings are then at least 1, so that slopes and curvatures over the shortest ones stay
// in range however far apart other knots lie. Spacings beyond the Double range are formed from
// the halves of the knots (the unit doubled). Empty when a spacing in that unit lies beyond the
// Double range (spacings whose ratio exceeds it): no unit serves the system, and the callers
// report that no spline was formed.
std::vector<Double> Spacings(const std::vector<Double>& x, Double& Sx) {
  const std::size_t n = x.size();
  std::vector<Double> h(n - 1);
  bool Halves = false;
  for (std::size_t i = 0; i + 1 < n; ++i) Halves = Halves || !std::isfinite(x[i + 1] - x[i]);
  Double Least = std::numeric_limits<Double>::infinity();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    h[i] = Halves ? x[i + 1] / 2 - x[i] / 2 : x[i + 1] - x[i];
    Least = std::min(Least, h[i]);
  }
  const Double U = detail::PowerOfTwoScale(Least);
  for (Double& v : h) v = v / U;
  Sx = Halves ? 2 * U : U;
  if (!std::isfinite(h.back() + *std::max_element(h.begin(), h.end()))) return {};
  return h;
}

// The unit of a series: a power of two near its largest magnitude (1 for all zeros).
Double UnitOf(const std::vector<Double>& v) {
  Double Big = 0;
  for (const Double e : v) Big = std::max(Big, std::fabs(e));
  return detail::PowerOfTwoScale(Big);
}

// The pieces of the cubic through the values g at knots spaced h with second derivatives M.
void PiecesFromCurvature(const std::vector<Double>& h, const std::vector<Double>& g,
                         const std::vector<Double>& M, std::size_t Lo, std::size_t Hi,
                         TDoubleArray& A, TDoubleArray& B, TDoubleArray& C, TDoubleArray& D) {
  for (std::size_t i = Lo; i < Hi; ++i) {
    A[i] = g[i];
    B[i] = (g[i + 1] - g[i]) / h[i] - h[i] * (2 * M[i] + M[i + 1]) / 6;
    C[i] = M[i] / 2;
    D[i] = (M[i + 1] - M[i]) / (6 * h[i]);
  }
  // At the last knot: its value and the slope there, continued as a straight line.
  const Double hl = h[Hi - 1];
  A[Hi] = g[Hi];
  B[Hi] = (g[Hi] - g[Hi - 1]) / hl + hl * (M[Hi - 1] + 2 * M[Hi]) / 6;
  C[Hi] = M[Hi] / 2;
  D[Hi] = 0;
}

// ---- penalized cubic spline --------------------------------------------------------------------

// With W = diag(1 / Var), h_i = x_i+1 - x_i, the tridiagonal R (R_jj = (h_j-1 + h_j) / 3,
// R_j,j+1 = h_j / 6) and Q (n x (n-2), column j holding 1/h_j-1, -1/h_j-1 - 1/h_j, 1/h_j in
// rows j-1, j, j+1), the second derivatives gamma at the inner knots solve the pentadiagonal,
// positive definite system (R + Smooth Q^T W^-1 Q) gamma = Q^T y, and the spline's values are
// g = y - Smooth W^-1 Q gamma (Green and Silverman, Nonparametric Regression and Generalized
// Linear Models, 2.3); the system is solved by a banded Cholesky factorization. For a Smooth
// so large (up to +infinity) that Smooth Q^T W^-1 Q would overflow, the same system is solved
// for Smooth gamma with R / Smooth in place of R, which tends to the least-squares line. The
// knots x (n >= 3, strictly increasing), values y and variances Var (empty: all 1) are taken as
// they are, the knots by their spacings h; g and the second derivatives M receive n values.
void SolvePenalized(const std::vector<Double>& h, const std::vector<Double>& y,
                    const std::vector<Double>& Var, Double Smooth, std::vector<Double>& g,
                    std::vector<Double>& M) {
  const std::size_t n = y.size(), m = n - 2;
  auto var = [&](std::size_t i) { return Var.empty() ? 1.0 : Var[i]; };
  // Q's three entries of inner knot j (1 .. n-2), in rows j-1, j, j+1.
  auto q = [&](std::size_t j, int r) {
    return r < 0 ? 1 / h[j - 1] : (r == 0 ? -1 / h[j - 1] - 1 / h[j] : 1 / h[j]);
  };
  // R scaled by Lambda and the penalty by Weight: (1, Smooth) as written, or (1 / Smooth, 1).
  const bool Large = !(Smooth <= 0x1p400);
  const Double Lambda = Large ? 1 / Smooth : 1.0, Weight = Large ? 1.0 : Smooth;
  // The band of the system (index k = j - 1 for inner knot j).
  std::vector<Double> d0(m), d1(m, 0.0), d2(m, 0.0), rhs(m);
  for (std::size_t k = 0; k < m; ++k) {
    const std::size_t j = k + 1;
    d0[k] = Lambda * ((h[j - 1] + h[j]) / 3) +
            Weight * (q(j, -1) * q(j, -1) * var(j - 1) + q(j, 0) * q(j, 0) * var(j) +
                      q(j, 1) * q(j, 1) * var(j + 1));
    if (k + 1 < m)
      d1[k] = Lambda * (h[j] / 6) +
              Weight * (q(j, 0) * q(j + 1, -1) * var(j) + q(j, 1) * q(j + 1, 0) * var(j + 1));
    if (k + 2 < m) d2[k] = Weight * q(j, 1) * q(j + 2, -1) * var(j + 1);
    rhs[k] = q(j, -1) * y[j - 1] + q(j, 0) * y[j] + q(j, 1) * y[j + 1];
  }
  // Banded Cholesky L L^T: L0 the diagonal, L1[k] = L(k+1, k), L2[k] = L(k+2, k).
  std::vector<Double> L0(m), L1(m, 0.0), L2(m, 0.0);
  for (std::size_t k = 0; k < m; ++k) {
    Double s = d0[k];
    if (k >= 1) s -= L1[k - 1] * L1[k - 1];
    if (k >= 2) s -= L2[k - 2] * L2[k - 2];
    L0[k] = std::sqrt(s);
    if (k + 1 < m) L1[k] = (d1[k] - (k >= 1 ? L2[k - 1] * L1[k - 1] : 0.0)) / L0[k];
    if (k + 2 < m) L2[k] = d2[k] / L0[k];
  }
  std::vector<Double> z(m), gamma(n, 0.0);
  for (std::size_t k = 0; k < m; ++k) {
    Double s = rhs[k];
    if (k >= 1) s -= L1[k - 1] * z[k - 1];
    if (k >= 2) s -= L2[k - 2] * z[k - 2];
    z[k] = s / L0[k];
  }
  for (std::size_t k = m; k-- > 0;) {
    Double s = z[k];
    if (k + 1 < m) s -= L1[k] * gamma[k + 2];
    if (k + 2 < m) s -= L2[k] * gamma[k + 3];
    gamma[k + 1] = s / L0[k];
  }
  // Values: g = y - Weight W^-1 Q gamma; the second derivatives gamma (times Lambda).
  g.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    Double Qg = 0;
    if (i >= 2) Qg += q(i - 1, 1) * gamma[i - 1];
    if (i >= 1 && i + 1 < n) Qg += q(i, 0) * gamma[i];
    if (i + 2 < n) Qg += q(i + 1, -1) * gamma[i + 1];
    g[i] = y[i] - Weight * var(i) * Qg;
  }
  if (Large)
    for (Double& v : gamma) v = v * Lambda;
  M = std::move(gamma);
}

// The pieces of a spline cache, in the unit of the values, from the values g at knots spaced h
// with second derivatives M (the curvatures times the squared spacing, (M h) h, stay in range
// where h^2 would not).
void LocalPiecesFromCurvature(const std::vector<Double>& h, const std::vector<Double>& g,
                              const std::vector<Double>& M, std::vector<Double>& a,
                              std::vector<Double>& b, std::vector<Double>& c,
                              std::vector<Double>& d) {
  const std::size_t n = g.size();
  a.resize(n - 1);
  b.resize(n - 1);
  c.resize(n - 1);
  d.resize(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Double m0 = M[i] * h[i] * h[i], m1 = M[i + 1] * h[i] * h[i];
    a[i] = g[i];
    b[i] = (g[i + 1] - g[i]) - (2 * m0 + m1) / 6;
    c[i] = m0 / 2;
    d[i] = (m1 - m0) / 6;
  }
}

}  // namespace

// The spacings of the knots and the values are taken in units of powers of two near the
// smallest spacing and the largest value (exact), so that the slopes and curvatures of data
// far below 1E-100 or above 1E100, and of knots spaced 1 beside others far beyond 1E100,
// neither under- nor overflow: Sigma in the unit of the values, Smooth in units of y^-2 x^3.
// The coefficients are scaled back at the end; one that then lies beyond the Double range, or
// below its normal numbers, cannot stand for the spline (-5).
Integer PenalizedCubicSpline(Integer Lo, Integer Hi, Double Smooth, TDoubleArray X, TDoubleArray Y,
                             TDoubleArray& Sigma, TDoubleArray& A, TDoubleArray& B, TDoubleArray& C,
                             TDoubleArray& D) {
  if (Lo < 0 || Hi - Lo < 2 || static_cast<std::size_t>(Hi) >= X.size() ||
      static_cast<std::size_t>(Hi) >= Y.size())
    return -1;
  const auto lo = static_cast<std::size_t>(Lo), hi = static_cast<std::size_t>(Hi);
  for (std::size_t i = lo; i < hi; ++i)
    if (!(X[i] < X[i + 1])) return -2;
  if (!Sigma.empty()) {
    if (Sigma.size() != X.size()) return -3;
    for (std::size_t i = lo; i <= hi; ++i)
      if (!(Sigma[i] > 0) || !std::isfinite(Sigma[i])) return -3;
  }
  if (!(Smooth >= 0) || !std::isfinite(Smooth)) return -4;

  const std::size_t n = hi - lo + 1;
  std::vector<Double> x(X.begin() + Lo, X.begin() + Hi + 1), y(Y.begin() + Lo, Y.begin() + Hi + 1);
  Double Sx = 1;
  const std::vector<Double> h = Spacings(x, Sx);
  if (h.empty()) return -5;
  const Double Sy = UnitOf(y);
  const int ex = std::ilogb(Sx), ey = std::ilogb(Sy);
  for (Double& v : y) v = v / Sy;
  std::vector<Double> Var;
  if (!Sigma.empty())
    for (std::size_t i = lo; i <= hi; ++i) {
      const Double s = Sigma[i] / Sy;
      Var.push_back(s * s);
    }
  // The penalty in the units: the integral of the squared curvature is Sy^2 / Sx^3 times that
  // of the units; the sum of squares Sy^2 times (all Sigma 1) or as it is (Sigma in the unit).
  std::vector<Double> g, M;
  SolvePenalized(h, y, Var, std::ldexp(Smooth, (Sigma.empty() ? 0 : 2 * ey) - 3 * ex), g, M);
  TDoubleArray a(n), b(n), c(n), d(n);
  PiecesFromCurvature(h, g, M, 0, n - 1, a, b, c, d);
  // Back in the units of the data: a Sy, b Sy / Sx, c Sy / Sx^2, d Sy / Sx^3.
  bool InRange = true;
  const auto Back = [&](TDoubleArray& v, int e) {
    for (Double& t : v) {
      const Double u = std::ldexp(t, e);
      InRange = InRange && std::isfinite(u) &&
                (t == 0 || std::fabs(u) >= std::numeric_limits<Double>::min());
      t = u;
    }
  };
  Back(a, ey);
  Back(b, ey - ex);
  Back(c, ey - 2 * ex);
  Back(d, ey - 3 * ex);
  if (!InRange) return -5;
  for (TDoubleArray* Out : {&A, &B, &C, &D})
    if (Out->size() < hi + 1) Out->resize(hi + 1, 0.0);
  std::copy(a.begin(), a.end(), A.begin() + Lo);
  std::copy(b.begin(), b.end(), B.begin() + Lo);
  std::copy(c.begin(), c.end(), C.begin() + Lo);
  std::copy(d.begin(), d.end(), D.begin() + Lo);
  return 0;
}

// ---- the component's splines -------------------------------------------------------------------

void TCurveFit::SetSplineNatural1(Boolean value) {
  FNatural1 = value;
  FSpline.reset();
}

void TCurveFit::SetSplineNaturalN(Boolean value) {
  FNaturalN = value;
  FSpline.reset();
}

void TCurveFit::SetSplineDerivY1(Double value) {
  FY1Dash = value;
  FSpline.reset();
}

void TCurveFit::SetSplineDerivYN(Double value) {
  FYNDash = value;
  FSpline.reset();
}

void TCurveFit::SetSplineSmoothingFactor(Double value) {
  FPSplineSmooth = value;
  FPenSpline.reset();
}

// The interpolating spline from its slopes k at the knots: continuity of the second derivative
// at an inner knot i gives, with l = h(i) / (h(i-1) + h(i)) and the slopes D of the pieces,
//   l k(i-1) + 2 k(i) + (1 - l) k(i+1) = 3 (l D(i-1) + (1 - l) D(i)),
// a natural end 2 k(0) + k(1) = 3 D(0) (and mirrored), a given slope k = that slope; the
// tridiagonal system is diagonally dominant. Spacings in a unit near the smallest and values in
// a unit near the largest (powers of two: the same spline) keep the slopes in range for data
// far below 1E-100 or above 1E100 and for knots spaced 1 beside others far beyond 1E100.
const TCurveFit::TSplineCache& TCurveFit::Spline() {
  if (FSpline) return *FSpline;
  auto Cache = std::make_unique<TSplineCache>();
  TKnots k = KnotsOf(*FData, FNumData);
  const std::size_t n = k.x.size();
  if (n >= 2) {
    Double Sx = 1;
    const std::vector<Double> h = Spacings(k.x, Sx);
    if (h.empty()) {
      FSpline = std::move(Cache);
      return *FSpline;
    }
    Cache->Sy = UnitOf(k.y);
    std::vector<Double>& y = k.y;
    for (Double& v : y) v = v / Cache->Sy;
    // The end slopes in the units.
    const int e = std::ilogb(Sx) - std::ilogb(Cache->Sy);
    const Double Y1Dash = std::ldexp(FY1Dash, e), YNDash = std::ldexp(FYNDash, e);
    std::vector<Double> D(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) D[i] = (y[i + 1] - y[i]) / h[i];
    // Rows lo k(i-1) + di k(i) + up k(i+1) = r, eliminated forwards (up and r divided by the
    // remaining diagonal), then solved backwards.
    std::vector<Double> up(n, 0.0), r(n), slope(n);
    const auto Eliminate = [&](std::size_t i, Double lo, Double di, Double u, Double rhs) {
      const Double p = i == 0 ? di : di - lo * up[i - 1];
      up[i] = u / p;
      r[i] = (i == 0 ? rhs : rhs - lo * r[i - 1]) / p;
    };
    if (FNatural1)
      Eliminate(0, 0, 2, 1, 3 * D[0]);
    else
      Eliminate(0, 0, 1, 0, Y1Dash);
    for (std::size_t i = 1; i + 1 < n; ++i) {
      // l = h(i) / (h(i-1) + h(i)) without forming the sum, which may overflow.
      const Double l = 1 / (1 + h[i - 1] / h[i]), u = 1 / (1 + h[i] / h[i - 1]);
      Eliminate(i, l, 2, u, 3 * (l * D[i - 1] + u * D[i]));
    }
    if (FNaturalN)
      Eliminate(n - 1, 1, 2, 0, 3 * D[n - 2]);
    else
      Eliminate(n - 1, 0, 1, 0, YNDash);
    slope[n - 1] = r[n - 1];
    for (std::size_t i = n - 1; i-- > 0;) slope[i] = r[i] - up[i] * slope[i + 1];
    // Hermite pieces in w = 0 .. 1: y0 + p w + (3 dy - 2 p - q) w^2 + (p + q - 2 dy) w^3 with
    // the slopes times the spacing p and q.
    Cache->a.resize(n - 1);
    Cache->b.resize(n - 1);
    Cache->c.resize(n - 1);
    Cache->d.resize(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
      const Double p = slope[i] * h[i], q = slope[i + 1] * h[i], dy = y[i + 1] - y[i];
      Cache->a[i] = y[i];
      Cache->b[i] = p;
      Cache->c[i] = 3 * dy - 2 * p - q;
      Cache->d[i] = p + q - 2 * dy;
    }
    Cache->x = std::move(k.x);
    Cache->Valid = true;
  }
  FSpline = std::move(Cache);
  return *FSpline;
}

Double TCurveFit::CubicSpline(Double x) {
  const TSplineCache& s = Spline();
  return s.Valid ? s.At(x) : std::numeric_limits<Double>::quiet_NaN();
}

const TCurveFit::TSplineCache& TCurveFit::PenSpline() {
  if (FPenSpline) return *FPenSpline;
  auto Cache = std::make_unique<TSplineCache>();
  const TKnots k = KnotsOf(*FData, FNumData);
  const std::size_t n = k.x.size();
  if (n >= 3 && FPSplineSmooth >= 0 && std::isfinite(FPSplineSmooth)) {
    // In the units of the interpolating spline; a knot of t merged pairs weighs t: its
    // variance is 1/t. The penalty in the units is Smooth / Sx^3 (the sum of squares is
    // Sy^2 times that of the units, the integral of the squared curvature Sy^2 / Sx^3 times).
    Double Sx = 1;
    const std::vector<Double> h = Spacings(k.x, Sx);
    if (h.empty()) {
      FPSplineFQ = Cache->FitQual;
      FPenSpline = std::move(Cache);
      return *FPenSpline;
    }
    Cache->Sy = UnitOf(k.y);
    std::vector<Double> y = k.y;
    for (Double& v : y) v = v / Cache->Sy;
    std::vector<Double> Var(n), g, M;
    for (std::size_t i = 0; i < n; ++i) Var[i] = 1 / k.w[i];
    SolvePenalized(h, y, Var, std::ldexp(FPSplineSmooth, -3 * std::ilogb(Sx)), g, M);
    LocalPiecesFromCurvature(h, g, M, Cache->a, Cache->b, Cache->c, Cache->d);
    Cache->x = k.x;
    Cache->Valid = true;
    // Against the pairs the knots were formed from (those holding a NaN or an infinity are left
    // out there too).
    std::vector<Integer> Rows;
    for (Integer i = 1; i <= FNumData; ++i)
      if (std::isfinite(FData->GetVal(1, i)) && std::isfinite(FData->GetVal(2, i)))
        Rows.push_back(i);
    const auto Row = [&](Integer i) { return Rows[static_cast<std::size_t>(i - 1)]; };
    const Double r =
        detail::Deviations(
            static_cast<Integer>(Rows.size()), [&](Integer i) { return FData->GetVal(2, Row(i)); },
            [&](Integer i) { return Cache->At(FData->GetVal(1, Row(i))); })
            .Correlation();
    Cache->FitQual = r * r;
  }
  FPSplineFQ = Cache->FitQual;
  FPenSpline = std::move(Cache);
  return *FPenSpline;
}

Double TCurveFit::SmoothedSpline(Double x, Double& FitQual, Boolean& valid) {
  const TSplineCache& s = PenSpline();
  valid = s.Valid;
  FitQual = s.FitQual;
  return s.Valid ? s.At(x) : 0.0;
}

}  // namespace kyt
