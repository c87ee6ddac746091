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

// Divides the knots by Sx and the values by Sy, powers of two near their largest magnitudes
// (the knots are sorted: the largest lies at an end).
void ScaleKnots(TKnots& k, Double& Sx, Double& Sy) {
  Sx = std::max(detail::PowerOfTwoScale(std::fabs(k.x.front())),
                detail::PowerOfTwoScale(std::fabs(k.x.back())));
  Double Big = 0;
  for (const Double v : k.y) Big = std::max(Big, std::fabs(v));
  Sy = detail::PowerOfTwoScale(Big);
  for (Double& v : k.x) v = v / Sx;
  for (Double& v : k.y) v = v / Sy;
}

// The pieces of the cubic through the values g at the knots x with second derivatives M.
void PiecesFromCurvature(const std::vector<Double>& x, const std::vector<Double>& g,
                         const std::vector<Double>& M, std::size_t Lo, std::size_t Hi,
                         TDoubleArray& A, TDoubleArray& B, TDoubleArray& C, TDoubleArray& D) {
  for (std::size_t i = Lo; i < Hi; ++i) {
    const Double h = x[i + 1] - x[i];
    A[i] = g[i];
    B[i] = (g[i + 1] - g[i]) / h - h * (2 * M[i] + M[i + 1]) / 6;
    C[i] = M[i] / 2;
    D[i] = (M[i + 1] - M[i]) / (6 * h);
  }
  // At the last knot: its value and the slope there, continued as a straight line.
  const Double h = x[Hi] - x[Hi - 1];
  A[Hi] = g[Hi];
  B[Hi] = (g[Hi] - g[Hi - 1]) / h + h * (M[Hi - 1] + 2 * M[Hi]) / 6;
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
// they are; g and the second derivatives M receive n values.
void SolvePenalized(const std::vector<Double>& x, const std::vector<Double>& y,
                    const std::vector<Double>& Var, Double Smooth, std::vector<Double>& g,
                    std::vector<Double>& M) {
  const std::size_t n = x.size(), m = n - 2;
  auto var = [&](std::size_t i) { return Var.empty() ? 1.0 : Var[i]; };
  std::vector<Double> h(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) h[i] = x[i + 1] - x[i];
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

// The unit of a series: a power of two near its largest magnitude (1 for all zeros).
Double UnitOf(const std::vector<Double>& v) {
  Double Big = 0;
  for (const Double e : v) Big = std::max(Big, std::fabs(e));
  return detail::PowerOfTwoScale(Big);
}

}  // namespace

// The knots and values are taken in units of powers of two near their largest magnitudes
// (exact), so that the spacings, slopes and curvatures of data far below 1E-100 or above 1E100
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
  const Double Sx = std::max(detail::PowerOfTwoScale(std::fabs(x.front())),
                             detail::PowerOfTwoScale(std::fabs(x.back())));
  const Double Sy = UnitOf(y);
  const int ex = std::ilogb(Sx), ey = std::ilogb(Sy);
  for (Double& v : x) v = v / Sx;
  for (Double& v : y) v = v / Sy;
  std::vector<Double> Var;
  if (!Sigma.empty())
    for (std::size_t i = lo; i <= hi; ++i) {
      const Double s = Sigma[i] / Sy;
      Var.push_back(s * s);
    }
  std::vector<Double> g, M;
  SolvePenalized(x, y, Var, std::ldexp(Smooth, 2 * ey - 3 * ex), g, M);
  TDoubleArray a(n), b(n), c(n), d(n);
  PiecesFromCurvature(x, g, M, 0, n - 1, a, b, c, d);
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

// Second derivatives of the interpolating spline by the tridiagonal system of the continuity
// of the slopes (natural end: second derivative 0; otherwise the given slope). The knots and
// values are taken in units of powers of two near their largest magnitudes (exact: the spline
// is the same), so that the slopes and curvatures of data far below 1E-100 or above 1E100
// neither under- nor overflow; the cache keeps the units.
const TCurveFit::TSplineCache& TCurveFit::Spline() {
  if (FSpline) return *FSpline;
  auto Cache = std::make_unique<TSplineCache>();
  TKnots k = KnotsOf(*FData, FNumData);
  const std::size_t n = k.x.size();
  if (n >= 2) {
    ScaleKnots(k, Cache->Sx, Cache->Sy);
    const std::vector<Double>& x = k.x;
    const std::vector<Double>& y = k.y;
    // The end slopes in the units.
    const int e = std::ilogb(Cache->Sx) - std::ilogb(Cache->Sy);
    const Double Y1Dash = std::ldexp(FY1Dash, e), YNDash = std::ldexp(FYNDash, e);
    std::vector<Double> M(n), u(n);
    if (FNatural1) {
      M[0] = u[0] = 0;
    } else {
      M[0] = -0.5;
      u[0] = 3 / (x[1] - x[0]) * ((y[1] - y[0]) / (x[1] - x[0]) - Y1Dash);
    }
    for (std::size_t i = 1; i + 1 < n; ++i) {
      const Double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
      const Double p = sig * M[i - 1] + 2;
      M[i] = (sig - 1) / p;
      const Double dd =
          (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
      u[i] = (6 * dd / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
    }
    Double qn = 0, un = 0;
    if (!FNaturalN) {
      qn = 0.5;
      un = 3 / (x[n - 1] - x[n - 2]) * (YNDash - (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]));
    }
    M[n - 1] = (un - qn * u[n - 2]) / (qn * M[n - 2] + 1);
    for (std::size_t i = n - 1; i-- > 0;) M[i] = M[i] * M[i + 1] + u[i];
    Cache->a.resize(n);
    Cache->b.resize(n);
    Cache->c.resize(n);
    Cache->d.resize(n);
    PiecesFromCurvature(x, y, M, 0, n - 1, Cache->a, Cache->b, Cache->c, Cache->d);
    Cache->x = x;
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
    TKnots s = k;
    ScaleKnots(s, Cache->Sx, Cache->Sy);
    std::vector<Double> Var(n), g, M;
    for (std::size_t i = 0; i < n; ++i) Var[i] = 1 / k.w[i];
    SolvePenalized(s.x, s.y, Var, std::ldexp(FPSplineSmooth, -3 * std::ilogb(Cache->Sx)), g, M);
    Cache->a.resize(n);
    Cache->b.resize(n);
    Cache->c.resize(n);
    Cache->d.resize(n);
    PiecesFromCurvature(s.x, g, M, 0, n - 1, Cache->a, Cache->b, Cache->c, Cache->d);
    Cache->x = s.x;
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
