// Rows of the scale table: the statistics, fits, predictions and splines of TCurveFit. The x and
// y of the pairs are both multiplied by s, so a parameter of a fit carries the power of the unit
// its model gives it (for y = k0 exp(k1 x): k0 the unit, k1 its inverse).
#include <cmath>
#include <string>
#include <vector>

#include "numerics/KYT_math2.h"
#include "scale_range.h"

namespace kyt::scale {
namespace {

// Points near y = 1 + 0.5 x - 0.2 x^2 + 0.05 x^3 (the residuals make the fits non-trivial).
void Points(TCurveFit& f, Double s) {
  const Values x = {0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4};
  const Values e = {0.02, -0.01, 0.015, -0.02, 0.01, 0.005, -0.015, 0.01};
  const Values xs = Times(x, s);
  f.Init();
  for (std::size_t i = 0; i < x.size(); ++i) {
    const Double v = x[i];
    f.EnterStatValue(xs[i], (1 + 0.5 * v - 0.2 * v * v + 0.05 * v * v * v + e[i]) * s);
  }
}

// Positive points for the linearizable models: x > 0, y > 0, not on any of the curves.
const Values kPx = {0.5, 0.9, 1.4, 2.0, 2.7, 3.1, 3.8, 4.6};
const Values kPy = {2.9, 2.1, 1.85, 1.2, 1.05, 0.72, 0.61, 0.38};

void Positive(TCurveFit& f, Double s) {
  const Values xs = Times(kPx, s);
  f.Init();
  for (std::size_t i = 0; i < kPx.size(); ++i) f.EnterStatValue(xs[i], kPy[i] * s);
}

// A Gaussian line 3 exp(-(x - 0.3)^2 / 0.5) sampled at x = -1.2 .. 1.8 (the fit is exact).
void Gaussian(TCurveFit& f, Double s) {
  Values x;
  for (int i = -6; i <= 6; ++i) x.push_back(0.3 + 0.25 * i);
  const Values xs = Times(x, s);
  f.Init();
  for (std::size_t i = 0; i < x.size(); ++i)
    f.EnterStatValue(xs[i], 3 * std::exp(-(x[i] - 0.3) * (x[i] - 0.3) / 0.5) * s);
}

// ln s, in long double.
Double Ln(Double s) {
  return static_cast<Double>(std::log(static_cast<long double>(s)));
}

}  // namespace

std::vector<TRoutine> CurveFitRoutines() {
  TTable t;
  // Fits that raise for an unrepresentable result report a failure.
  const auto Try = [](auto Fn) -> TOuts {
    try {
      return Fn();
    } catch (const EKYTMath2Error&) {
      return Fails();
    }
  };
  t.Add({"TCurveFit::StdDevX",     "TCurveFit::StdDevY",     "TCurveFit::StdDevDiff",
         "TCurveFit::CorrCoeff",   "TCurveFit::MeanX",       "TCurveFit::MeanY",
         "TCurveFit::MeanDiff",    "TCurveFit::RMSDiff",     "TCurveFit::CalcStatistics",
         "TCurveFit::SkewnessX",   "TCurveFit::SkewnessY",   "TCurveFit::KurtosisX",
         "TCurveFit::KurtosisY",   "TCurveFit::PercentileX", "TCurveFit::PercentileY",
         "TCurveFit::QuartilesX",  "TCurveFit::QuartilesY",  "TCurveFit::SpearmanRankCorr",
         "TCurveFit::KendallsTau", "TCurveFit::KruskalGamma"},
        [](Double s) -> TOuts {
          TCurveFit f;
          Points(f, s);
          Integer n = 0;
          Double mx = 0, my = 0, sx = 0, sy = 0, md = 0, sd = 0, r = 0, q1 = 0, q2 = 0, q3 = 0,
                 r1 = 0, r2 = 0, r3 = 0, p = 0;
          f.CalcStatistics(n, mx, my, sx, sy, md, sd, r);
          f.QuartilesX(q1, q2, q3);
          f.QuartilesY(r1, r2, r3);
          const Double tau = f.KendallsTau(p);
          std::vector<TOut> o{{f.StdDevX(), 1},
                              {f.StdDevY(), 1},
                              {f.StdDevDiff(), 1},
                              {f.CorrCoeff(), 0},
                              {f.MeanX(), 1},
                              {f.MeanY(), 1},
                              {f.MeanDiff(), 1},
                              {f.RMSDiff(), 1},
                              {mx, 1},
                              {my, 1},
                              {sx, 1},
                              {sy, 1},
                              {md, 1},
                              {sd, 1},
                              {r, 0},
                              {f.SkewnessX(), 0},
                              {f.SkewnessY(), 0},
                              {f.KurtosisX(), 0},
                              {f.KurtosisY(), 0},
                              {f.PercentileX(40), 1},
                              {f.PercentileY(40), 1},
                              {tau, 0},
                              {p, 0},
                              {f.KruskalGamma(), 0},
                              {f.SpearmanRankCorr(), 0}};
          AddAll(o, Values{q1, q2, q3, r1, r2, r3}, 1);
          return o;
        });
  t.Add({"TCurveFit::CalcLinFit", "TCurveFit::CalcParabolFit", "TCurveFit::CalcLinFitThroughOrigin",
         "TCurveFit::Evaluate"},
        [](Double s) -> TOuts {
          TCurveFit f;
          Points(f, s);
          Double k = 0, d = 0, q = 0, k0 = 0, k1 = 0, k2 = 0, q2 = 0, ko = 0, qo = 0;
          f.CalcLinFit(k, d, q);
          const Double e1 = f.Evaluate(1.7 * s);
          f.CalcParabolFit(k0, k1, k2, q2);
          const Double e2 = f.Evaluate(1.7 * s);
          f.CalcLinFitThroughOrigin(ko, qo);
          return std::vector<TOut>{{k, 0},   {d, 1},  {q, 0},  {e1, 1}, {k0, 1}, {k1, 0},
                                   {k2, -1}, {q2, 0}, {e2, 1}, {ko, 0}, {qo, 0}};
        });
  t.Add(
      {"TCurveFit::CalcCircleFit"},
      [Try](Double s) -> TOuts {
        return Try([s]() -> TOuts {
          TCurveFit f;
          const Values x = Times({3.1, 2.2, 0.1, -0.9, -0.2, 1.7, 2.9}, s);
          const Values y = {-0.4, 1.1, 1.4, -0.3, -2.1, -2.4, -1.6};
          for (std::size_t i = 0; i < x.size(); ++i) f.EnterStatValue(x[i], y[i] * s);
          Double r = 0, dx = 0, dy = 0;
          f.CalcCircleFit(r, dx, dy);
          return std::vector<TOut>{{r, 1}, {dx, 1}, {dy, 1}};
        });
      },
      1e-12, 300, true);
  for (const bool Centred : {false, true}) {
    t.Add(
        {Centred ? "TCurveFit::CalcCenteredPolyFit" : "TCurveFit::CalcPolyFit"},
        [Centred, Try](Double s) -> TOuts {
          return Try([s, Centred]() -> TOuts {
            TCurveFit f;
            Points(f, s);
            TDoubleArray k, alpha;
            Double q = 0, shift = 0;
            Boolean near = false;
            if (Centred) {
              f.CalcCenteredPolyFit(3, k, alpha, shift, q, near);
            } else {
              f.CalcPolyFit(3, k, alpha, q, near);
            }
            std::vector<TOut> o{{q, 0}};
            for (std::size_t j = 0; j < k.size(); ++j) o.push_back({k[j], 1 - static_cast<int>(j)});
            for (const Double a : alpha) o.push_back({a, 0});
            return o;
          });
        },
        1e-9, 300, true);
  }
  // The linearizable models; a parameter whose power of the unit leaves the Double range is a
  // reported failure.
  t.Add(
      {"TCurveFit::CalcReciLinFit", "TCurveFit::CalcHyperbolFit", "TCurveFit::CalcReciHyperbolFit",
       "TCurveFit::CalcExponentialFit"},
      [Try](Double s) -> TOuts {
        return Try([s]() -> TOuts {
          TCurveFit f;
          Positive(f, s);
          Double a0 = 0, a1 = 0, aq = 0, b0 = 0, b1 = 0, bq = 0, c0 = 0, c1 = 0, cq = 0, d0 = 0,
                 d1 = 0, dq = 0;
          f.CalcReciLinFit(a0, a1, aq);
          f.CalcHyperbolFit(b0, b1, bq);
          f.CalcReciHyperbolFit(c0, c1, cq);
          f.CalcExponentialFit(d0, d1, dq);
          const Double e = f.Evaluate(2.2 * s);
          return std::vector<TOut>{{a0, -1}, {a1, -2}, {aq, 0}, {b0, 1}, {b1, 2},
                                   {bq, 0},  {c0, -1}, {c1, 0}, {cq, 0}, {d0, 1},
                                   {d1, -1}, {dq, 0},  {e, 1}};
        });
      },
      1e-11, 300, true);
  // The logarithmic models: in the unit s, ln(s x) = ln s + ln x moves the constant term, which
  // the outputs take back (k0 + k1 ln s).
  t.Add(
      {"TCurveFit::CalcLogFit", "TCurveFit::CalcReciLogFit"},
      [Try](Double s) -> TOuts {
        return Try([s]() -> TOuts {
          TCurveFit f;
          Positive(f, s);
          Double a0 = 0, a1 = 0, aq = 0, b0 = 0, b1 = 0, bq = 0;
          f.CalcLogFit(a0, a1, aq);
          f.CalcReciLogFit(b0, b1, bq);
          return std::vector<TOut>{{a0 + a1 * Ln(s), 1},  {a1, 1},  {aq, 0},
                                   {b0 + b1 * Ln(s), -1}, {b1, -1}, {bq, 0}};
        });
      },
      1e-9, 300, true);
  // y = k0 x^k1 in the unit s: k1 stays, k0 becomes k0 s^(1 - k1), which leaves the Double
  // range for the k where |lg k0 + (1 - k1) k| exceeds about 308: a failure is right there.
  {
    TCurveFit f;
    Positive(f, 1);
    Double k0 = 0, k1 = 0, q = 0;
    f.CalcPowerFit(k0, k1, q);
    const Double lg = std::log10(k0), e = 1 - k1;
    t.Add(
        {"TCurveFit::CalcPowerFit"},
        [Try](Double s) -> TOuts {
          return Try([s]() -> TOuts {
            TCurveFit g;
            Positive(g, s);
            Double c0 = 0, c1 = 0, cq = 0;
            g.CalcPowerFit(c0, c1, cq);
            const Double c0Unit =
                static_cast<Double>(c0 * std::pow(static_cast<long double>(s), c1 - 1));
            return std::vector<TOut>{{c0Unit, 0}, {c1, 0}, {cq, 0}};
          });
        },
        1e-9, 300, false,
        [lg, e](int k) {
          const Double w = lg + e * k;
          return w > 308.2 || w < -307.6;
        });
  }
  t.Add(
      {"TCurveFit::CalcGaussFit"},
      [Try](Double s) -> TOuts {
        return Try([s]() -> TOuts {
          TCurveFit f;
          Gaussian(f, s);
          Double k0 = 0, k1 = 0, k2 = 0, q = 0;
          f.CalcGaussFit(k0, k1, k2, q);
          return std::vector<TOut>{{k0, 1}, {k1, 1}, {k2, 2}, {q, 0}, {f.Evaluate(0.6 * s), 1}};
        });
      },
      1e-11, 300, true);
  // Hoerl's model y = k0 k1^x x^k2 in the unit s: k2 stays, k0 becomes k0 s^(1 - k2) and k1
  // becomes k1^(1/s), which leaves the Double range for s below about 6E-4 (k1 = 1.5): there
  // a failure is right.
  t.Add(
      {"TCurveFit::CalcHoerlFit"},
      [Try](Double s) -> TOuts {
        return Try([s]() -> TOuts {
          TCurveFit f;
          f.Init();
          const Values xs = Times(kPx, s);
          for (std::size_t i = 0; i < kPx.size(); ++i) {
            const Double x = kPx[i];
            f.EnterStatValue(xs[i], 2 * std::pow(1.5, x) * x * x * s);
          }
          Double k0 = 0, k1 = 0, k2 = 0, q = 0;
          f.CalcHoerlFit(k0, k1, k2, q);
          const Double k0Unit =
              static_cast<Double>(k0 * std::pow(static_cast<long double>(s), k2 - 1));
          return std::vector<TOut>{{k0Unit, 0}, {k2, 0}, {q, 0}};
        });
      },
      1e-9, 300, false,
      [](int k) { return std::log(1.5) / static_cast<Double>(std::pow(10.0L, k)) > 700; });
  t.Add({"TCurveFit::CalcRegModel", "TCurveFit::StdDevResid", "TCurveFit::Predict",
         "TCurveFit::CalcAnovaReg"},
        [](Double s) -> TOuts {
          TCurveFit f;
          Points(f, s);
          std::vector<TOut> o;
          for (const TRegModel Model : {rmLinear, rmParabolic}) {
            Double v = 0, piv = 0, civ = 0;
            if (f.Predict(Model, 2.2 * s, 0.95, 0, v, piv, civ) != 0) return Fails();
            o.push_back({v, 1});
            o.push_back({piv, 1});
            o.push_back({civ, 1});
            if (f.CalcRegModel(Model, 0) != 0) return Fails();
            o.push_back({f.StdDevResid(), 1});
          }
          Integer a = 0, b = 0, c = 0;
          Double sse = 0, ssr = 0, sst = 0, mse = 0, msr = 0, F = 0;
          f.CalcAnovaReg(1, true, a, b, c, sse, ssr, sst, mse, msr, F);
          for (const Double v : {sse, ssr, sst, mse, msr}) o.push_back({v, 2});
          o.push_back({F, 0});
          return o;
        });
  t.Add({"TCurveFit::CubicSpline"}, [](Double s) -> TOuts {
    TCurveFit f;
    Points(f, s);
    std::vector<TOut> o;
    for (const Double x : {0.7, 1.9, 3.3, 4.5}) o.push_back({f.CubicSpline(x * s), 1});
    f.SetSplineNatural1(false);
    f.SetSplineNaturalN(false);
    f.SetSplineDerivY1(0.4);
    f.SetSplineDerivYN(-0.3);
    for (const Double x : {0.7, 1.9, 3.3}) o.push_back({f.CubicSpline(x * s), 1});
    return o;
  });
  // The smoothing factor weighs squared values against an integral of squared second
  // derivatives: in the unit s it is s^3 times the factor (representable for |k| <= 100).
  t.Add(
      {"TCurveFit::SmoothedSpline"},
      [](Double s) -> TOuts {
        TCurveFit f;
        Points(f, s);
        f.SetSplineSmoothingFactor(0.5 * s * s * s);
        std::vector<TOut> o;
        for (const Double x : {0.7, 1.9, 3.3}) {
          Double q = 0;
          Boolean valid = false;
          o.push_back({f.SmoothedSpline(x * s, q, valid), 1});
          if (!valid) return Fails();
          o.push_back({q, 0});
        }
        return o;
      },
      1e-12, 100);
  // The penalized spline with standard deviations in the unit of y and the factor in its unit
  // (s here): the coefficients of h^j carry the power 1 - j, the cubic one leaves the range
  // from about 1E-155 down, which is a failure (-5).
  t.Add(
      {"PenalizedCubicSpline"},
      [](Double s) -> TOuts {
        const Values x = Times({0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4}, s);
        const Values y = Times({1.2, 1.4, 1.3, 1.1, 1.35, 1.6, 2.0, 2.3}, s);
        TDoubleArray Sigma = Times({0.1, 0.2, 0.1, 0.1, 0.3, 0.1, 0.2, 0.1}, s);
        TDoubleArray A, B, C, D;
        if (PenalizedCubicSpline(0, 7, 0.2 * s, x, y, Sigma, A, B, C, D) != 0) return Fails();
        std::vector<TOut> o;
        for (std::size_t i = 0; i < A.size(); ++i) {
          o.push_back({A[i], 1});
          o.push_back({B[i], 0});
          o.push_back({C[i], -1});
          o.push_back({D[i], -2});
        }
        return o;
      },
      1e-11, 300, true);
  return t.Rows;
}

}  // namespace kyt::scale
