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

}  // namespace

// ---- penalized cubic spline --------------------------------------------------------------------

// With W = diag(1 / Sigma^2), h_i = X_i+1 - X_i, the tridiagonal R (R_jj = (h_j-1 + h_j) / 3,
// R_j,j+1 = h_j / 6) and Q (n x (n-2), column j holding 1/h_j-1, -1/h_j-1 - 1/h_j, 1/h_j in
// rows j-1, j, j+1), the second derivatives gamma at the inner knots solve the pentadiagonal,
// positive definite system (R + Smooth Q^T W^-1 Q) gamma = Q^T Y, and the spline's values are
// G = Y - Smooth W^-1 Q gamma (Green and Silverman, Nonparametric Regression and Generalized
// Linear Models, 2.3); the system is solved by a banded Cholesky factorization.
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

  const std::size_t n = hi - lo + 1, m = n - 2;
  auto x = [&](std::size_t i) { return X[lo + i]; };
  auto var = [&](std::size_t i) { return Sigma.empty() ? 1.0 : Sigma[lo + i] * Sigma[lo + i]; };
  std::vector<Double> h(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) h[i] = x(i + 1) - x(i);
  // Q's three entries of inner knot j (1 .. n-2), in rows j-1, j, j+1.
  auto q = [&](std::size_t j, int r) {
    return r < 0 ? 1 / h[j - 1] : (r == 0 ? -1 / h[j - 1] - 1 / h[j] : 1 / h[j]);
  };
  // The band of the system (index k = j - 1 for inner knot j).
  std::vector<Double> d0(m), d1(m, 0.0), d2(m, 0.0), rhs(m);
  for (std::size_t k = 0; k < m; ++k) {
    const std::size_t j = k + 1;
    d0[k] = (h[j - 1] + h[j]) / 3 +
            Smooth * (q(j, -1) * q(j, -1) * var(j - 1) + q(j, 0) * q(j, 0) * var(j) +
                      q(j, 1) * q(j, 1) * var(j + 1));
    if (k + 1 < m)
      d1[k] = h[j] / 6 +
              Smooth * (q(j, 0) * q(j + 1, -1) * var(j) + q(j, 1) * q(j + 1, 0) * var(j + 1));
    if (k + 2 < m) d2[k] = Smooth * q(j, 1) * q(j + 2, -1) * var(j + 1);
    rhs[k] = q(j, -1) * Y[lo + j - 1] + q(j, 0) * Y[lo + j] + q(j, 1) * Y[lo + j + 1];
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
  // Values: G = Y - Smooth W^-1 Q gamma.
  std::vector<Double> xs(n), g(n);
  for (std::size_t i = 0; i < n; ++i) {
    Double Qg = 0;
    if (i >= 2) Qg += q(i - 1, 1) * gamma[i - 1];
    if (i >= 1 && i + 1 < n) Qg += q(i, 0) * gamma[i];
    if (i + 2 < n) Qg += q(i + 1, -1) * gamma[i + 1];
    xs[i] = x(i);
    g[i] = Y[lo + i] - Smooth * var(i) * Qg;
  }
  for (TDoubleArray* Out : {&A, &B, &C, &D})
    if (Out->size() < hi + 1) Out->resize(hi + 1, 0.0);
  // The pieces are written at lo .. hi; shift the local knot arrays by lo.
  std::vector<Double> xf(hi + 1), gf(hi + 1), Mf(hi + 1);
  for (std::size_t i = 0; i < n; ++i) {
    xf[lo + i] = xs[i];
    gf[lo + i] = g[i];
    Mf[lo + i] = gamma[i];
  }
  PiecesFromCurvature(xf, gf, Mf, lo, hi, A, B, C, D);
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
// of the slopes (natural end: second derivative 0; otherwise the given slope).
const TCurveFit::TSplineCache& TCurveFit::Spline() {
  if (FSpline) return *FSpline;
  auto Cache = std::make_unique<TSplineCache>();
  const TKnots k = KnotsOf(*FData, FNumData);
  const std::size_t n = k.x.size();
  if (n >= 2) {
    const std::vector<Double>& x = k.x;
    const std::vector<Double>& y = k.y;
    std::vector<Double> M(n), u(n);
    if (FNatural1) {
      M[0] = u[0] = 0;
    } else {
      M[0] = -0.5;
      u[0] = 3 / (x[1] - x[0]) * ((y[1] - y[0]) / (x[1] - x[0]) - FY1Dash);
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
      un = 3 / (x[n - 1] - x[n - 2]) * (FYNDash - (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]));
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
    // A knot of t merged pairs weighs t: its variance is 1/t.
    TDoubleArray Sigma(n);
    for (std::size_t i = 0; i < n; ++i) Sigma[i] = 1 / std::sqrt(k.w[i]);
    if (PenalizedCubicSpline(0, static_cast<Integer>(n) - 1, FPSplineSmooth, k.x, k.y, Sigma,
                             Cache->a, Cache->b, Cache->c, Cache->d) == 0) {
      Cache->x = k.x;
      Cache->Valid = true;
      const Double r = detail::Deviations(
                           FNumData, [&](Integer i) { return FData->GetVal(2, i); },
                           [&](Integer i) { return Cache->At(FData->GetVal(1, i)); })
                           .Correlation();
      Cache->FitQual = r * r;
    }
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
