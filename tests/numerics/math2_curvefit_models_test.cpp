// TCurveFit: fits, the model in force, evaluation, prediction, analysis of variance and the
// splines. Reference values by hand or from numpy 1.24, scipy 1.10 and statsmodels 0.13
// (command beside them) on the data set test::kX, test::kY unless stated otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_math1.h"
#include "numerics/KYT_statis.h"
#include "numerics/math2/curvefit_detail.h"
#include "numerics/math2/least_squares.h"
#include "numerics/statis/statis_kernels.h"
#include "tests/numerics/math2_curvefit_test_util.h"
#include "tests/support/kernel_variants.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::FitOf;

TEST(CurveFitLine, EdgeCases) {
  auto c = FitOf({{1, 3}, {2, 5}, {3, 7}});
  Double k = 0, d = 0, q = 0;
  c->CalcLinFit(k, d, q);
  EXPECT_DOUBLE_EQ(k, 2);
  EXPECT_DOUBLE_EQ(d, 1);
  EXPECT_DOUBLE_EQ(q, 1);
  EXPECT_DOUBLE_EQ(c->Evaluate(10), 21);
  EXPECT_DOUBLE_EQ(c->FitQual(), 1);
  EXPECT_DOUBLE_EQ(c->ModelPar(1, 0), 1);
  EXPECT_DOUBLE_EQ(c->ModelPar(1, 1), 2);
  EXPECT_EQ(c->ModelPar(2, 0), -1);
  EXPECT_EQ(c->ModelPar(3, 0), -1);
  EXPECT_EQ(c->ModelPar(1, 11), 0);
  EXPECT_EQ(c->ModelPar(2, 11), -1);
  EXPECT_EQ(c->RegModel(), rmLinear);
  // A new pair forgets the model.
  c->EnterStatValue(4, 9);
  EXPECT_EQ(c->FitQual(), 0);
  EXPECT_EQ(c->ModelPar(1, 0), 0);
  EXPECT_EQ(c->ModelPar(2, 0), -1);
  EXPECT_EQ(c->RegModel(), rmNone);

  auto one = FitOf({{1, 1}});
  KYT_EXPECT_RAISES(one->CalcLinFit(k, d, q), EKYTMath2Error, "CalcLinFit: not enough data points");
  auto vertical = FitOf({{0.1, 1}, {0.1, 2}});
  KYT_EXPECT_RAISES(vertical->CalcLinFit(k, d, q), EKYTMath2Error, "CalcLinFit: slope is infinite");
  auto flat = FitOf({{1, 0.3}, {2, 0.3}, {5, 0.3}});
  flat->CalcLinFit(k, d, q);
  EXPECT_EQ(q, 1.0);
  EXPECT_EQ(k, 0.0);
}

// Every fit refuses a NaN or an infinity in x or y wherever it lies, naming the first one.
TEST(CurveFitAll, NaNOrInfinityIsNamed) {
  constexpr Double Inf = std::numeric_limits<Double>::infinity();
  const std::vector<std::pair<const char*, std::function<void(TCurveFit&)>>> fits = {
      {"CalcLinFit",
       [](TCurveFit& c) {
         Double k, d, q;
         c.CalcLinFit(k, d, q);
       }},
      {"CalcLinFitThroughOrigin",
       [](TCurveFit& c) {
         Double k, q;
         c.CalcLinFitThroughOrigin(k, q);
       }},
      {"CalcParabolFit",
       [](TCurveFit& c) {
         Double k0, k1, k2, q;
         c.CalcParabolFit(k0, k1, k2, q);
       }},
      {"CalcCircleFit",
       [](TCurveFit& c) {
         Double r, dx, dy;
         c.CalcCircleFit(r, dx, dy);
       }},
      {"CalcPolyFit",
       [](TCurveFit& c) {
         TDoubleArray k;
         Double q;
         Boolean ns;
         c.CalcPolyFit(5, k, q, ns);
       }},
      {"CalcCenteredPolyFit",
       [](TCurveFit& c) {
         TDoubleArray k;
         Double shift = 0, q;
         Boolean ns;
         c.CalcCenteredPolyFit(2, k, shift, q, ns);
       }},
      {"CalcGaussFit",
       [](TCurveFit& c) {
         Double k0, k1, k2, q;
         c.CalcGaussFit(k0, k1, k2, q);
       }},
      {"CalcLogFit",
       [](TCurveFit& c) {
         Double k0, k1, q;
         c.CalcLogFit(k0, k1, q);
       }},
      {"CalcPowerFit",
       [](TCurveFit& c) {
         Double k0, k1, q;
         c.CalcPowerFit(k0, k1, q);
       }},
      {"CalcHoerlFit",
       [](TCurveFit& c) {
         Double k0, k1, k2, q;
         c.CalcHoerlFit(k0, k1, k2, q);
       }},
  };
  const std::vector<std::pair<Double, const char*>> values = {
      {std::numeric_limits<Double>::quiet_NaN(), "NaN"}, {Inf, "+Inf"}, {-Inf, "-Inf"}};
  for (const auto& [name, fit] : fits) {
    for (const auto& [bad, shown] : values) {
      for (const std::size_t at : {std::size_t{0}, std::size_t{4}, std::size_t{9}}) {
        for (const bool inX : {true, false}) {
          std::vector<Double> x = test::kX, y = test::kY;
          (inX ? x : y)[at] = bad;
          auto c = FitOf(x, y);
          const std::string text = std::string(name) + (inX ? ": x value" : ": y value") +
                                   " of pair " + std::to_string(at + 1) + " is " + shown;
          SCOPED_TRACE(text);
          KYT_EXPECT_RAISES(fit(*c), EKYTMath2Error, text);
          EXPECT_EQ(c->RegModel(), rmNone);
        }
      }
    }
  }
}

// The splines leave out pairs holding a NaN or an infinity: the same curve and fit quality as
// the data without them.
TEST(CurveFitSplines, LeaveOutPairsWithoutFiniteValues) {
  constexpr Double Inf = std::numeric_limits<Double>::infinity();
  auto clean = FitOf(test::kX, test::kY);
  clean->SetSplineSmoothingFactor(0.5);
  Double q0 = 0;
  Boolean v0 = false;
  const Double s0 = clean->SmoothedSpline(4.3, q0, v0);
  ASSERT_TRUE(v0);
  for (const Double bad : {std::numeric_limits<Double>::quiet_NaN(), Inf, -Inf}) {
    for (const std::size_t at : {std::size_t{0}, std::size_t{5}, std::size_t{10}}) {
      for (const bool inX : {true, false}) {
        SCOPED_TRACE(testing::Message() << bad << " at " << at << (inX ? " in x" : " in y"));
        std::vector<Double> x = test::kX, y = test::kY;
        x.insert(x.begin() + static_cast<std::ptrdiff_t>(at), inX ? bad : 2.5);
        y.insert(y.begin() + static_cast<std::ptrdiff_t>(at), inX ? 7.0 : bad);
        auto c = FitOf(x, y);
        c->SetSplineSmoothingFactor(0.5);
        for (const Double u : {0.5, 3.7, 9.9, 12.0})
          EXPECT_EQ(c->CubicSpline(u), clean->CubicSpline(u));
        Double q = 0;
        Boolean valid = false;
        EXPECT_EQ(c->SmoothedSpline(4.3, q, valid), s0);
        EXPECT_TRUE(valid);
        EXPECT_EQ(q, q0);
      }
    }
  }
}

TEST(CurveFitLine, AgainstLinregress) {
  auto c = FitOf(test::kX, test::kY);
  Double k = 0, d = 0, q = 0;
  c->CalcLinFit(k, d, q);
  // scipy.stats.linregress(x, y): slope, intercept, rvalue**2
  EXPECT_NEAR(k, 1.989090909090909, 1e-14);
  EXPECT_NEAR(d, 0.16000000000000014, 1e-13);
  EXPECT_NEAR(q, 0.9978289868605346, 1e-14);
}

TEST(CurveFitLine, FailedFitLeavesNoModel) {
  auto c = FitOf({{1, 3}, {2, 5}, {3, 7}});
  Double k, d, q;
  c->CalcLinFit(k, d, q);
  Double r, dx, dy;
  KYT_EXPECT_RAISES(c->CalcCircleFit(r, dx, dy), EKYTMath2Error,
                    "CalcCircleFit: radius is infinite");
  EXPECT_EQ(c->RegModel(), rmNone);
  EXPECT_EQ(c->FitQual(), 0);
  EXPECT_EQ(c->Evaluate(1), 0);
}

TEST(CurveFitOrigin, FitEvaluationAndResiduals) {
  auto c = FitOf({{1, 2}, {2, 4}});
  Double k = 0, q = 0;
  c->CalcLinFitThroughOrigin(k, q);
  EXPECT_DOUBLE_EQ(k, 2);
  EXPECT_DOUBLE_EQ(q, 1);
  EXPECT_EQ(c->RegModel(), rmLinearOrigin);
  EXPECT_DOUBLE_EQ(c->ModelPar(1, 1), 2);
  EXPECT_EQ(c->ModelPar(1, 0), 0);
  // The origin line is evaluated as k x, so its residuals are those of the line.
  EXPECT_DOUBLE_EQ(c->Evaluate(3), 6);
  // y = 1, 3, 2 at x = 1, 2, 3: k = (1 + 6 + 6) / 14 = 13/14.
  auto d = FitOf({{1, 1}, {2, 3}, {3, 2}});
  ASSERT_EQ(d->CalcRegModel(rmLinearOrigin, 0), 0);
  EXPECT_EQ(d->RegModel(), rmLinearOrigin);
  EXPECT_NEAR(d->ModelPar(1, 1), 13.0 / 14, 1e-15);
  EXPECT_NEAR(d->Residual(1), 1 - 13.0 / 14, 1e-15);
  EXPECT_NEAR(d->Residual(2), 3 - 26.0 / 14, 1e-15);
  EXPECT_NEAR(d->Residual(3), 2 - 39.0 / 14, 1e-15);
  // SSE = (1/14)^2 + (16/14)^2 + (11/14)^2 = 378/196; FitQual = 1 - SSE/14.
  EXPECT_NEAR(d->FitQual(), 1 - 378.0 / 196 / 14, 1e-15);

  auto zeroY = FitOf({{1, 0}, {2, 0}});
  KYT_EXPECT_RAISES(zeroY->CalcLinFitThroughOrigin(k, q), EKYTMath2Error,
                    "CalcLinFitThroughOrigin: slope is undefined");
  auto zeroX = FitOf({{0, 1}, {0, 2}});
  KYT_EXPECT_RAISES(zeroX->CalcLinFitThroughOrigin(k, q), EKYTMath2Error,
                    "CalcLinFitThroughOrigin: slope is infinite");
  auto one = FitOf({{1, 1}});
  KYT_EXPECT_RAISES(one->CalcLinFitThroughOrigin(k, q), EKYTMath2Error,
                    "CalcLinFitThroughOrigin: not enough data points");
}

TEST(CurveFitParabola, Fits) {
  auto c = FitOf({{-1, 1}, {0, 0}, {1, 1}, {2, 4}});
  Double k0 = 1, k1 = 1, k2 = 0, q = 0;
  c->CalcParabolFit(k0, k1, k2, q);
  EXPECT_NEAR(k0, 0, 1e-15);
  EXPECT_NEAR(k1, 0, 1e-15);
  EXPECT_NEAR(k2, 1, 1e-15);
  EXPECT_NEAR(q, 1, 1e-15);
  EXPECT_NEAR(c->Evaluate(3), 9, 1e-13);

  auto d = FitOf(test::kX, test::kY);
  d->CalcParabolFit(k0, k1, k2, q);
  // numpy.polyfit(x, y, 2) (highest power first); statsmodels OLS rsquared
  EXPECT_NEAR(k2, 0.001515151515151493, 1e-13);
  EXPECT_NEAR(k1, 1.9724242424242415, 1e-12);
  EXPECT_NEAR(k0, 0.19333333333333333, 1e-12);
  EXPECT_NEAR(q, 0.9978326922934406, 1e-13);

  auto two = FitOf({{1, 1}, {2, 2}});
  KYT_EXPECT_RAISES(two->CalcParabolFit(k0, k1, k2, q), EKYTMath2Error,
                    "CalcParabolFit: not enough data points");
  // y = x^2 / q for x = 1 .. 5 times q = 2^-1074 (y = 1, 4, .. 25 times q): k2 = 1 / q = 2^1074
  // lies beyond the Doubles (k0 and k1 came out NaN with success).
  auto tiny = FitOf({{0x1p-1074, 0x1p-1074},
                     {2 * 0x1p-1074, 4 * 0x1p-1074},
                     {3 * 0x1p-1074, 9 * 0x1p-1074},
                     {4 * 0x1p-1074, 16 * 0x1p-1074},
                     {5 * 0x1p-1074, 25 * 0x1p-1074}});
  KYT_EXPECT_RAISES(tiny->CalcParabolFit(k0, k1, k2, q), EKYTMath2Error,
                    "CalcParabolFit: parameter out of range");
  EXPECT_EQ(tiny->RegModel(), rmNone);
  // All x equal: no slope, no curvature; the mean of y.
  auto same = FitOf({{2, 1}, {2, 2}, {2, 6}});
  same->CalcParabolFit(k0, k1, k2, q);
  EXPECT_EQ(k1, 0);
  EXPECT_EQ(k2, 0);
  EXPECT_DOUBLE_EQ(k0, 3);
}

TEST(CurveFitCircle, UnitCircleAndErrors) {
  auto c = FitOf({{1, 0}, {0, 1}, {-1, 0}, {0, -1}});
  Double r = 0, dx = 1, dy = 1;
  c->CalcCircleFit(r, dx, dy);
  EXPECT_NEAR(dx, 0, 1e-15);
  EXPECT_NEAR(dy, 0, 1e-15);
  EXPECT_NEAR(r, 1, 1e-15);
  EXPECT_EQ(c->RegModel(), rmCircle);
  EXPECT_EQ(c->FitQual(), 0);
  // The circle is evaluated (upper half) and its residuals come from the nearer half.
  EXPECT_NEAR(c->Evaluate(0), 1, 1e-15);
  EXPECT_NEAR(c->Evaluate(0.6), 0.8, 1e-15);
  ASSERT_EQ(c->CalcRegModel(rmCircle, 0), 0);
  for (Integer i = 1; i <= 4; ++i) EXPECT_NEAR(c->Residual(i), 0, 1e-15) << i;

  auto line = FitOf({{0, 0}, {1, 1}, {2, 2}});
  KYT_EXPECT_RAISES(line->CalcCircleFit(r, dx, dy), EKYTMath2Error,
                    "CalcCircleFit: radius is infinite");
  auto two = FitOf({{0, 0}, {1, 1}});
  KYT_EXPECT_RAISES(two->CalcCircleFit(r, dx, dy), EKYTMath2Error,
                    "CalcCircleFit: not enough data points");
}

TEST(CurveFitCircle, AgainstLeastSquaresFarFromOrigin) {
  // Nine noisy points of a circle of radius 2.5 about (1E6 + 3, -2E6 + 1.5). The algebraic fit
  // minimizes sum (u^2 + v^2 - 2 a u - 2 b v - c)^2 in u = x - mean(x), v = y - mean(y):
  // numpy.linalg.lstsq(column_stack([2u, 2v, ones]), u*u + v*v) gives a, b, c; the centre is
  // (a + mean(x), b + mean(y)) and r = sqrt(c + a^2 + b^2).
  const std::vector<Double> x = {1000005.4074479525, 1000004.4483908928, 1000002.9261252086,
                                 1000001.4421294157, 1000000.5628950055, 1000000.7056137351,
                                 1000001.7890557713, 1000003.3456863225, 1000004.764587738};
  const std::vector<Double> y = {-1999997.7552890792, -1999996.474595393,  -1999995.9710787842,
                                 -1999996.5703784716, -1999997.8994841836, -1999999.4928704181,
                                 -2000000.6527921578, -2000000.9961772705, -2000000.2567954108};
  auto c = FitOf(x, y);
  Double r = 0, dx = 0, dy = 0;
  c->CalcCircleFit(r, dx, dy);
  EXPECT_NEAR(dx, 1000003.0060931977, 1e-8);
  EXPECT_NEAR(dy, -1999998.4944155219, 1e-8);
  EXPECT_NEAR(r, 2.5015262608618825, 1e-9);
}

TEST(CurveFitPoly, ExactQuadratic) {
  TCurveFit c(nullptr);
  for (Double x : {-2.0, -1.0, 0.5, 1.0, 3.0}) c.EnterStatValue(x, 1 + 2 * x + 3 * x * x);
  TDoubleArray k, alpha;
  Double q = 0;
  Boolean ns = true;
  EXPECT_TRUE(c.CalcPolyFit(2, k, alpha, q, ns));
  ASSERT_EQ(k.size(), 3u);
  EXPECT_NEAR(k[0], 1, 1e-12);
  EXPECT_NEAR(k[1], 2, 1e-12);
  EXPECT_NEAR(k[2], 3, 1e-12);
  EXPECT_NEAR(q, 1, 1e-14);
  EXPECT_FALSE(ns);
  ASSERT_EQ(alpha.size(), 3u);
  for (Double a : alpha) EXPECT_LT(a, 1e-6);
  EXPECT_EQ(c.RegModel(), rmPolynomial);
  EXPECT_EQ(c.PolyOrder(), 2);
  EXPECT_NEAR(c.Evaluate(2), 17, 1e-11);
  EXPECT_NEAR(c.ModelPar(1, 2), 3, 1e-12);

  auto three = FitOf({{1, 1}, {2, 2}, {3, 5}});
  KYT_EXPECT_RAISES(three->CalcPolyFit(3, k, q, ns), EKYTMath2Error,
                    "CalcPolyFit: not enough data points");
  EXPECT_EQ(three->RegModel(), rmNone);
  KYT_EXPECT_RAISES(three->CalcPolyFit(-1, k, q, ns), EKYTMath2Error,
                    "CalcPolyFit: invalid order of polynomial");
}

TEST(CurveFitPoly, RawPowersOfHighOrderKeepTheirDigits) {
  // y = sqrt(x), x = 1 .. 30, order 8: the least-squares polynomial in exact arithmetic on the
  // same Doubles (mpmath, 60 digits: normal equations of the powers x^0 .. x^8 solved with
  // lu_solve) gives f(30) = 5.4763713174443222 and f(15.5) = 3.9363800307974545
  // (numpy.polyfit, which scales its columns, gives 5.476371317444545).
  TCurveFit c(nullptr);
  for (Integer x = 1; x <= 30; ++x) c.EnterStatValue(x, std::sqrt(static_cast<Double>(x)));
  TDoubleArray k;
  Double q = 0;
  Boolean ns = true;
  ASSERT_TRUE(c.CalcPolyFit(8, k, q, ns));
  EXPECT_FALSE(ns);
  EXPECT_NEAR(c.Evaluate(30), 5.4763713174443222, 1e-10);
  EXPECT_NEAR(c.Evaluate(15.5), 3.9363800307974545, 1e-10);
  // The coefficient of x^8 (mpmath): -2.1099162363045434e-10.
  EXPECT_NEAR(k[8], -2.1099162363045434e-10, 1e-16);
}

TEST(CurveFitPoly, AgainstStatsmodels) {
  auto c = FitOf(test::kX, test::kY);
  TDoubleArray k, alpha;
  Double q = 0;
  Boolean ns = false;
  // statsmodels.api.OLS(y, column_stack([x**j for j in range(deg + 1)])).fit(): params,
  // pvalues, rsquared
  struct TCase {
    Integer Order;
    std::vector<Double> Params, PValues;
    Double R2;
  };
  const TCase Cases[] = {{1,
                          {0.16000000000000103, 1.9890909090909095},
                          {0.45446176340158895, 6.079745142072872e-12},
                          0.9978289868605349},
                         {2,
                          {0.1933333333332996, 1.9724242424242462, 0.0015151515151512474},
                          {0.6214103852797602, 4.53768337064648e-06, 0.915957166771588},
                          0.9978326922934406}};
  for (const TCase& t : Cases) {
    SCOPED_TRACE(t.Order);
    ASSERT_TRUE(c->CalcPolyFit(t.Order, k, alpha, q, ns));
    for (std::size_t j = 0; j < t.Params.size(); ++j) {
      EXPECT_NEAR(k[j], t.Params[j], 1e-11);
      EXPECT_NEAR(alpha[j], t.PValues[j], 1e-8 + 1e-7 * t.PValues[j]);
      EXPECT_NEAR(c->ModelPar(2, static_cast<Integer>(j)), alpha[j], 0);
    }
    EXPECT_NEAR(q, t.R2, 1e-13);
  }
  // numpy.polyfit(x, y, 3) (highest power first)
  ASSERT_TRUE(c->CalcPolyFit(3, k, q, ns));
  EXPECT_NEAR(k[3], -0.002991452991452954, 1e-12);
  EXPECT_NEAR(k[2], 0.0508741258741249, 1e-11);
  EXPECT_NEAR(k[1], 1.7447746697746749, 1e-10);
  EXPECT_NEAR(k[0], 0.4499999999999909, 1e-10);
}

// The polynomial fit written plainly on the containers: the design as a TMatrix filled point
// by point, its columns scaled element by element, the guarded solver on the containers, the
// fitted values and statistics as documented. The routine builds the design in one block and
// solves on contiguous storage; the bits must not change.
struct TPlainPoly {
  std::vector<Double> k, alpha;
  Double FitQual = 0;
  Boolean NearSingular = false;
};

TPlainPoly PlainPolyFit(const std::vector<Double>& x, const std::vector<Double>& y, Integer m) {
  const auto n = static_cast<Integer>(x.size());
  const auto np = static_cast<std::size_t>(m) + 1;
  TMatrix M(nullptr);
  M.Resize(m + 1, n);
  TVector b(nullptr), c(nullptr), dev(nullptr);
  b.Resize(n);
  c.Resize(m + 1);
  dev.Resize(m + 1);
  for (Integer i = 1; i <= n; ++i) {
    b.SetVal(i, y[static_cast<std::size_t>(i - 1)]);
    Double pw = 1;
    for (Integer j = 1; j <= m; ++j) {
      pw *= x[static_cast<std::size_t>(i - 1)];
      M.SetVal(j, i, pw);
    }
    M.SetVal(m + 1, i, 1.0);
  }
  std::vector<Double> norm(np, 1.0);
  for (Integer j = 1; j <= m + 1; ++j) {
    Double big = 0;
    for (Integer i = 1; i <= n; ++i) big = std::max(big, std::fabs(M.GetVal(j, i)));
    if (!(big > 0) || !std::isfinite(big)) continue;
    Double sq = 0;
    for (Integer i = 1; i <= n; ++i) {
      const Double v = M.GetVal(j, i) / big;
      sq += v * v;
    }
    const Double cn = big * std::sqrt(sq);
    norm[static_cast<std::size_t>(j - 1)] = cn;
    for (Integer i = 1; i <= n; ++i) M.SetVal(j, i, M.GetVal(j, i) / cn);
  }
  TPlainPoly r;
  if (detail::SolveBySingValDecomp(&M, &b, &c, &dev, r.NearSingular)) {
    for (Integer j = 1; j <= m + 1; ++j) {
      c.SetVal(j, c.GetVal(j) / norm[static_cast<std::size_t>(j - 1)]);
      dev.SetVal(j, dev.GetVal(j) / norm[static_cast<std::size_t>(j - 1)]);
    }
  }
  std::vector<Double> f(static_cast<std::size_t>(n));
  Double SSE = 0;
  for (Integer i = 1; i <= n; ++i) {
    const Double u = x[static_cast<std::size_t>(i - 1)];
    Double fi = c.GetVal(m + 1), pw = 1;
    for (Integer j = 1; j <= m; ++j) {
      pw *= u;
      fi += c.GetVal(j) * pw;
    }
    f[static_cast<std::size_t>(i - 1)] = fi;
    const Double e = fi + 0.0 - y[static_cast<std::size_t>(i - 1)];
    SSE += e * e;
  }
  const Integer df = n - m - 1;
  const Double s = df >= 1 ? std::sqrt(SSE / df) : 0.0;
  const Double cr = detail::Deviations(
                        n, [&](Integer i) { return y[static_cast<std::size_t>(i - 1)]; },
                        [&](Integer i) { return f[static_cast<std::size_t>(i - 1)]; })
                        .Correlation();
  r.FitQual = cr * cr;
  for (Integer j = 0; j <= m; ++j) {
    const Integer col = j == 0 ? m + 1 : j;
    const Double cj = c.GetVal(col), dj = dev.GetVal(col);
    r.k.push_back(cj / 1.0 + 0.0);  // the scale of the plain fit is 1, its y shift 0
    r.alpha.push_back(s != 0 && dj != 0 ? 2 * detail::TUpperTail(std::fabs(cj / s / dj), df) : 0.0);
  }
  return r;
}

// A slope whose t statistic is 2455: statsmodels OLS pvalues -> 3.49796398e-51 for the
// slope (mpmath's regularized incomplete beta: 3.4979639824682964e-51); 1 minus the lower tail
// of t gave 0.
TEST(CurveFitPoly, SmallProbabilitiesKeepTheirDigits) {
  std::vector<Double> x(20), y(20);
  for (std::size_t i = 0; i < 20; ++i) {
    x[i] = static_cast<Double>(i + 1);
    y[i] = x[i] + (i % 2 == 0 ? 0.01 : -0.01);
  }
  auto c = test::FitOf(x, y);
  TDoubleArray k, alpha;
  Double q = 0;
  Boolean ns = false;
  ASSERT_TRUE(c->CalcPolyFit(1, k, alpha, q, ns));
  EXPECT_NEAR(alpha[1], 3.4979639824682964e-51, 1e-7 * 3.4979639824682964e-51);
  EXPECT_NEAR(alpha[0], 0.749912620, 1e-8);
}

TEST(CurveFitPoly, SameBitsAsThePlainFit) {
  // Noisy cubics and quintics of several sizes (past the solver's blocks of rows), and a design
  // with only three distinct x for order 4 (NearSingular).
  std::mt19937_64 gen(1958);
  std::uniform_real_distribution<Double> u(-1.0, 1.0);
  struct TCase {
    std::size_t n;
    Integer Order;
    Double Spread;
    bool FewX;
  };
  for (const TCase& t : {TCase{12, 3, 1, false}, TCase{400, 5, 10, false}, TCase{5000, 5, 1, false},
                         TCase{3000, 2, 1e3, false}, TCase{50, 4, 1, true}}) {
    SCOPED_TRACE(testing::Message() << t.n << " points, order " << t.Order);
    std::vector<Double> x(t.n), y(t.n);
    for (std::size_t i = 0; i < t.n; ++i) {
      x[i] = t.FewX ? static_cast<Double>(i % 3) : t.Spread * u(gen);
      y[i] = 1 + x[i] * (2 - x[i] * (0.5 + 0.01 * x[i])) + 0.1 * u(gen);
    }
    const TPlainPoly want = PlainPolyFit(x, y, t.Order);
    auto c = test::FitOf(x, y);
    TDoubleArray k, alpha;
    Double q = -1;
    Boolean ns = !want.NearSingular;
    ASSERT_TRUE(c->CalcPolyFit(t.Order, k, alpha, q, ns));
    EXPECT_EQ(ns, want.NearSingular);
    EXPECT_EQ(ns, t.FewX);
    EXPECT_TRUE(test::SameDouble(q, want.FitQual)) << q << " vs " << want.FitQual;
    ASSERT_EQ(k.size(), want.k.size());
    for (std::size_t j = 0; j < k.size(); ++j) {
      EXPECT_TRUE(test::SameDouble(k[j], want.k[j])) << j << ": " << k[j] << " vs " << want.k[j];
      EXPECT_TRUE(test::SameDouble(alpha[j], want.alpha[j])) << j;
    }
  }
}

TEST(CurveFitPoly, CenteredMatchesPlain) {
  auto c = FitOf({{1, 2}, {2, 3.5}, {3, 7}});
  TDoubleArray k;
  Double shift = 0, q = 0;
  Boolean ns = false;
  EXPECT_TRUE(c->CalcCenteredPolyFit(1, k, shift, q, ns));
  EXPECT_DOUBLE_EQ(shift, 2);
  EXPECT_DOUBLE_EQ(c->CPXShift(), 2);
  EXPECT_EQ(c->RegModel(), rmCenteredPoly);
  // y - mean about x = 2: slope 2.5, value at the shift 12.5 / 3.
  EXPECT_NEAR(k[0], 12.5 / 3, 1e-14);
  EXPECT_NEAR(k[1], 2.5, 1e-14);
  const Double centred = c->Evaluate(5.5);
  TDoubleArray kp;
  c->CalcPolyFit(1, kp, q, ns);
  EXPECT_EQ(c->CPXShift(), 0);
  EXPECT_NEAR(c->Evaluate(5.5), centred, 1e-13);

  auto d = FitOf(test::kX, test::kY);
  shift = 4;  // a given shift stays
  EXPECT_TRUE(d->CalcCenteredPolyFit(3, k, shift, q, ns));
  EXPECT_EQ(shift, 4);
  // numpy.polyval(numpy.polyfit(x, y, 3), 7.25)
  const Double expected =
      ((-0.002991452991452954 * 7.25 + 0.0508741258741249) * 7.25 + 1.7447746697746749) * 7.25 +
      0.4499999999999909;
  EXPECT_NEAR(d->Evaluate(7.25), expected, 1e-11);
  KYT_EXPECT_RAISES(d->CalcCenteredPolyFit(10, k, shift, q, ns), EKYTMath2Error,
                    "CalcCenteredPolyFit: not enough data points");
}

TEST(CurveFitPoly, OrderAboveTenStaysUsable) {
  // y = x^11 - x on 14 points in [-1, 1]: the fit of order 11 reproduces it.
  TCurveFit c(nullptr);
  for (Integer i = 0; i < 14; ++i) {
    const Double x = -1 + 2.0 * i / 13;
    c.EnterStatValue(x, std::pow(x, 11) - x);
  }
  TDoubleArray k;
  Double q = 0;
  Boolean ns = false;
  ASSERT_TRUE(c.CalcPolyFit(11, k, q, ns));
  ASSERT_EQ(k.size(), 12u);
  EXPECT_NEAR(k[11], 1, 1e-6);
  EXPECT_NEAR(k[1], -1, 1e-8);
  EXPECT_NEAR(c.Evaluate(0.5), std::pow(0.5, 11) - 0.5, 1e-9);
  EXPECT_EQ(c.ModelPar(1, 11), 0);  // the table shows 0 .. 10
  ASSERT_EQ(c.CalcRegModel(rmPolynomial, 11), 0);
  EXPECT_NEAR(c.StdDevResid(), 0, 1e-9);
}

// Linearizable models fitted to values computed from known parameters: the fit must give the
// parameters back.
struct TModelCase {
  const char* Name;
  TRegModel Model;
  Double k0, k1, k2;
};

class CurveFitTransformed : public ::testing::TestWithParam<TModelCase> {};

Double ModelValue(const TModelCase& m, Double x) {
  switch (m.Model) {
    case rmGaussian:
      return m.k0 * std::exp(-(x - m.k1) * (x - m.k1) / m.k2);
    case rmReciLin:
      return 1 / (m.k0 + m.k1 * x);
    case rmHyperbolic:
      return m.k0 + m.k1 / x;
    case rmReciHyperbolic:
      return x / (m.k0 * x + m.k1);
    case rmLog:
      return m.k0 + m.k1 * std::log(x);
    case rmReciLog:
      return 1 / (m.k0 + m.k1 * std::log(x));
    case rmPower:
      return m.k0 * std::pow(x, m.k1);
    case rmExpo:
      return m.k0 * std::exp(m.k1 * x);
    case rmHoerl:
      return m.k0 * std::pow(m.k1, x) * std::pow(x, m.k2);
    default:
      return 0;
  }
}

TEST_P(CurveFitTransformed, RecoversParameters) {
  const TModelCase& m = GetParam();
  TCurveFit c(nullptr);
  for (Integer i = 1; i <= 9; ++i) {
    const Double x = 0.5 * i + 0.25;
    c.EnterStatValue(x, ModelValue(m, x));
  }
  ASSERT_EQ(c.CalcRegModel(m.Model, 0), 0);
  EXPECT_EQ(c.RegModel(), m.Model);
  EXPECT_NEAR(c.ModelPar(1, 0), m.k0, 1e-9 * std::fabs(m.k0));
  EXPECT_NEAR(c.ModelPar(1, 1), m.k1, 1e-9 * std::fabs(m.k1));
  EXPECT_NEAR(c.ModelPar(1, 2), m.k2, 1e-9 * std::fabs(m.k2));
  EXPECT_NEAR(c.FitQual(), 1, 1e-12);
  EXPECT_NEAR(c.Evaluate(3.1), ModelValue(m, 3.1), 1e-9 * std::fabs(ModelValue(m, 3.1)));
  for (Integer i = 1; i <= 9; ++i) EXPECT_NEAR(c.Residual(i), 0, 1e-9) << i;
}

INSTANTIATE_TEST_SUITE_P(Models, CurveFitTransformed,
                         ::testing::Values(TModelCase{"Gaussian", rmGaussian, 3.5, 2.2, 1.7},
                                           TModelCase{"ReciLin", rmReciLin, 0.4, 0.3, 0},
                                           TModelCase{"Hyperbolic", rmHyperbolic, 1.5, -2.5, 0},
                                           TModelCase{"ReciHyperbolic", rmReciHyperbolic, 0.8, 1.9,
                                                      0},
                                           TModelCase{"Log", rmLog, -0.7, 2.4, 0},
                                           TModelCase{"ReciLog", rmReciLog, 2.0, 0.6, 0},
                                           TModelCase{"Power", rmPower, 2.0, 1.5, 0},
                                           TModelCase{"Expo", rmExpo, 3.0, -0.2, 0},
                                           TModelCase{"Hoerl", rmHoerl, 1.3, 0.8, 1.6}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(CurveFitTransformedFits, PowerAgainstNumpyAndDomains) {
  auto c = FitOf(test::kX, test::kY);
  Double k0 = 0, k1 = 0, q = 0;
  c->CalcPowerFit(k0, k1, q);
  // b, a = numpy.polyfit(log(x), log(y), 1): k0 = exp(a), k1 = b;
  // numpy.corrcoef(log(x), log(y))[0, 1]**2
  EXPECT_NEAR(k0, 2.1696356150428318, 1e-13);
  EXPECT_NEAR(k1, 0.9591565156169902, 1e-13);
  EXPECT_NEAR(q, 0.9962896674432404, 1e-13);

  struct TDomainCase {
    test::TPairs Pairs;
    TRegModel Model;
    const char* Message;
  };
  const TDomainCase Cases[] = {
      {{{1, 1}, {-2, 2}, {3, 3}}, rmLog, "CalcLogFit: x values must be positive"},
      {{{0, 1}, {1, 2}, {2, 3}}, rmHyperbolic, "CalcHyperbolFit: x values must not be 0"},
      {{{1, 1}, {2, 0}, {3, 3}}, rmReciLin, "CalcReciLinFit: y values must not be 0"},
      {{{1, 1}, {2, -1}, {3, 3}}, rmExpo, "CalcExponentialFit: y values must be positive"},
      {{{1, 1}, {2, 1}, {3, 3}}, rmPower, nullptr},
      {{{1, 4}, {2, 1}, {3, 4}}, rmGaussian, "CalcGaussFit: fit is undefined"},
      {{{2, 1}, {2, 2}, {2, 3}}, rmLog, "CalcLogFit: fit is undefined"},
      {{{1, 1}, {2, 2}}, rmHoerl, nullptr},
      {{{2, 1}, {2, 2}, {2, 3}}, rmHoerl, "CalcHoerlFit: fit is undefined"},
  };
  for (const TDomainCase& t : Cases) {
    SCOPED_TRACE(static_cast<int>(t.Model));
    auto d = FitOf(t.Pairs);
    if (t.Message != nullptr) {
      KYT_EXPECT_RAISES(d->CalcRegModel(t.Model, 0), EKYTMath2Error, t.Message);
      EXPECT_EQ(d->RegModel(), rmNone);
    } else if (t.Pairs.size() < 3) {
      EXPECT_EQ(d->CalcRegModel(t.Model, 0), -1);
    } else {
      EXPECT_EQ(d->CalcRegModel(t.Model, 0), 0);
    }
  }
  auto two = FitOf({{1, 1}, {2, 2}});
  KYT_EXPECT_RAISES(two->CalcHoerlFit(k0, k1, q, q), EKYTMath2Error,
                    "CalcHoerlFit: not enough data points");
}

TEST(CurveFitTransformedFits, DataFarFromZeroBesideTheirSpread) {
  // x or y near 1E12 with a spread of a few units: least squares of the transformed data in
  // mpmath with 60 digits (the transforms of the exact Doubles). ln x and 1/x rounded to
  // Doubles keep only some three digits of such data's differences.
  const test::TPairs NearX = {
      {1000000000000.5039, 3000000.40625},    {1000000000001.3711, 3000001.34765625},
      {1000000000001.9688, 3000002.83984375}, {1000000000002.8086, 3000004.484375},
      {1000000000003.5742, 3000005.4453125},  {1000000000004.4062, 3000007.47265625},
      {1000000000005.0664, 3000008.9609375},  {1000000000005.7109, 3000010.640625}};
  const test::TPairs NearY = {{1, 1000000000004.1211}, {2, 1000000000038.9883},
                              {3, 1000000000079.2344}, {4, 1000000000123.4297},
                              {5, 1000000000155.6484}, {6, 1000000000192.4297},
                              {7, 1000000000241.9766}, {8, 1000000000276.6484}};
  struct Case {
    const test::TPairs* Pairs;
    TRegModel Model;
    Double k0, k1, R2;
  };
  const Case cases[] = {
      {&NearX, rmReciLin, 0.21915056061894111, -2.1915022728548944e-13, 0.99112874254127341},
      {&NearX, rmHyperbolic, 1972362066540.8464, -1.9723590665419114e+24, 0.99112860551928719},
      {&NearX, rmReciHyperbolic, -0.21914989395338901, 219150227286.84068, 0.99112874254105546},
      {&NearX, rmLog, -54498292015645.727, 1972359066535.8308, 0.99112860551939616},
      {&NearX, rmReciLog, 6.0553448910380191, -0.21915022728616506, 0.99112874254116443},
      {&NearY, rmReciLin, 1.0000000000374282e-12, -3.9219494036642508e-23, 0.99862301411441825},
      {&NearY, rmHyperbolic, 1000000000231.6917, -272.66234726838271, 0.69421199072429713},
      {&NearY, rmReciHyperbolic, 9.9999999976830827e-13, 2.7266234720397383e-22,
       0.69421199078620741},
      {&NearY, rmLog, 999999999966.08085, 130.49331106828223, 0.91163529282052055},
      {&NearY, rmReciLog, 1.0000000000339191e-12, -1.3049331103459386e-22, 0.911635292861819},
      {&NearY, rmPower, 999999999966.08085, 1.3049331105143805e-10, 0.91163529284116978},
      {&NearY, rmExpo, 999999999962.57185, 3.9219494042130778e-11, 0.9986230141134817},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message()
                 << (t.Pairs == &NearX ? "x" : "y") << " far, model " << static_cast<int>(t.Model));
    auto c = FitOf(*t.Pairs);
    ASSERT_EQ(c->CalcRegModel(t.Model, 0), 0);
    EXPECT_NEAR(c->ModelPar(1, 0), t.k0, 1e-12 * std::fabs(t.k0));
    EXPECT_NEAR(c->ModelPar(1, 1), t.k1, 1e-12 * std::fabs(t.k1));
    EXPECT_NEAR(c->FitQual(), t.R2, 1e-13);
  }
}

TEST(CurveFitTransformedFits, LogarithmOfYFarFromZero) {
  // y near 1E12 with a spread of some units: least squares of (x, ln y) in mpmath with 60
  // digits (ln of the exact Doubles; the normal equations solved with lu_solve), the model's
  // parameters formed from its coefficients. ln y rounded to Doubles keeps only some four
  // digits of such data's differences.
  struct Case {
    TRegModel Model;
    test::TPairs Pairs;
    Double k0, k1, k2, R2;
  };
  const Case cases[] = {
      {rmGaussian,
       {{1, 1000000000024.0156},
        {2, 1000000000030.9688},
        {3, 1000000000036.0469},
        {4, 1000000000039.0},
        {5, 1000000000039.9844},
        {6, 1000000000039.0312},
        {7, 1000000000035.9531},
        {8, 1000000000031.0156},
        {9, 1000000000024.0}},
       1000000000040.0009,
       4.9993488812596204,
       1000118385257.3183,
       0.99997744027150029},
      {rmHoerl,
       {{1, 1000000000003.0156},
        {2, 1000000000010.8281},
        {3, 1000000000016.7344},
        {4, 1000000000021.7031},
        {5, 1000000000026.25},
        {6, 1000000000030.5781},
        {7, 1000000000034.5781},
        {8, 1000000000038.5781}},
       1000000000000.0094,
       1.0000000000029999889,
       6.9960698054704115e-12,
       0.99999374292043604},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message() << "model " << static_cast<int>(t.Model));
    auto c = FitOf(t.Pairs);
    ASSERT_EQ(c->CalcRegModel(t.Model, 0), 0);
    EXPECT_NEAR(c->ModelPar(1, 0), t.k0, 1e-14 * t.k0);
    EXPECT_NEAR(c->ModelPar(1, 1), t.k1, 1e-9 * t.k1);
    EXPECT_NEAR(c->ModelPar(1, 2), t.k2, 1e-9 * t.k2);
    EXPECT_NEAR(c->FitQual(), t.R2, 1e-12);
  }
}

TEST(CurveFitModels, GaussOfTwoTightClustersIsReported) {
  // x = -(1 + i d) and 1 + i d (i = 1 .. 5), y = 5 exp(-(x - 0.3)^2 / 2), both rounded to
  // Doubles (python3). Reference: the least-squares fit of ln y = a + b x + c x^2 to the exact
  // Doubles in mpmath at 60 digits (normal equations), k0 = exp(a - b^2 / 4c), k1 = -b / 2c,
  // k2 = -1 / c. With d = 1E-9, w^2 is nearly constant beside 1 (the scaled design's condition
  // is about 7E8; numpy's lstsq on it is 1.2E-7 off): the fit reports its design near singular,
  // and CalcRegModel -5, and keeps the model. With d = 1E-3 (condition about 700) the fit holds
  // its digits.
  struct Case {
    Double d, Y[10];
    bool NearSingular;
    Double K0, K1, K2;
  };
  const Case cases[] = {
      {1e-3,
       {2.144995409820999, 3.9107822285232667, 2.142205514213501, 3.9080397768173576,
        2.1394171078750785, 3.905295342969399, 2.1366301944404005, 3.9025489338582937,
        2.13384477753493, 3.8998005563640366},
       false,
       4.999999999999948,
       0.3000000000000069,
       2.0000000000000453},
      {1e-9,
       {2.1477867882615724, 3.913522688469875, 2.1477867854694503, 3.9135226857304097,
        2.147786782677327, 3.9135226829909433, 2.147786779885204, 3.9135226802514773,
        2.1477867770930814, 3.9135226775120118},
       true,
       5.000000014112748,
       0.29999999813897843,
       1.9999999875931889},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message() << "d " << t.d);
    TCurveFit c(nullptr);
    for (int i = 0; i < 10; ++i) {
      const Double id = (i / 2 + 1) * t.d;  // as python3 formed x
      c.EnterStatValue(i % 2 == 0 ? -1 - id : 1 + id, t.Y[i]);
    }
    Double k0 = 0, k1 = 0, k2 = 0, q = 0;
    Boolean NearSingular = !t.NearSingular;
    c.CalcGaussFit(k0, k1, k2, q, NearSingular);
    EXPECT_EQ(NearSingular, t.NearSingular);
    EXPECT_EQ(c.CalcRegModel(rmGaussian, 0), t.NearSingular ? -5 : 0);
    EXPECT_EQ(c.RegModel(), rmGaussian);  // kept
    Double v = 7, pi = 7, ci = 7;
    EXPECT_EQ(c.Predict(rmGaussian, 0.5, 0.95, 0, v, pi, ci), t.NearSingular ? -5 : 0);
    if (!t.NearSingular) {
      EXPECT_NEAR(k0, t.K0, 1e-8 * t.K0);
      EXPECT_NEAR(k1, t.K1, 1e-8 * t.K1);
      EXPECT_NEAR(k2, t.K2, 1e-8 * t.K2);
    } else {
      EXPECT_EQ(v + pi + ci, 21);  // untouched
    }
  }
}

TEST(CurveFitModels, RegModelDispatch) {
  auto c = FitOf({{1, 1}, {2, 2}});
  EXPECT_EQ(c->CalcRegModel(rmNone, 0), -2);
  EXPECT_EQ(c->CalcRegModel(rmParabolic, 0), -1);
  // A value outside the enumeration is no model (and reads no table beyond its end).
  EXPECT_EQ(c->CalcRegModel(static_cast<TRegModel>(40), 0), -2);
  Double v = 0, pi = 0, ci = 0;
  EXPECT_EQ(c->Predict(static_cast<TRegModel>(40), 1, 0.9, 0, v, pi, ci), -3);
  KYT_EXPECT_RAISES(c->CalcRegModel(rmPolynomial, 3), EKYTMath2Error,
                    "CalcPolyFit: not enough data points");
  EXPECT_EQ(IDS_REGMODEL[rmCenteredPoly], u"rmCenteredPoly");
  EXPECT_EQ(REG_MINDP[rmLinearOrigin], 2);

  // The model in force is not fitted again; only the residuals are recomputed.
  auto d = FitOf({{1, 1}, {2, 3}, {3, 2}, {4, 8}});
  ASSERT_EQ(d->CalcRegModel(rmLinear, 0), 0);
  const Double k = d->ModelPar(1, 1), k0 = d->ModelPar(1, 0);
  EXPECT_DOUBLE_EQ(k, 2.0);  // Sxy = 10, Sxx = 5
  d->RemoveStatValue(4);     // keeps the model
  EXPECT_EQ(d->RegModel(), rmLinear);
  ASSERT_EQ(d->CalcRegModel(rmLinear, 5), 0);
  EXPECT_EQ(d->ModelPar(1, 1), k);
  EXPECT_EQ(d->ModelPar(1, 0), k0);
  EXPECT_DOUBLE_EQ(d->Residual(1), 1 - (k0 + k));
  EXPECT_DOUBLE_EQ(d->Residual(3), 2 - (k0 + 3 * k));
  EXPECT_EQ(d->Residual(4), 0);
  EXPECT_EQ(d->Residual(0), 0);
  // A polynomial of another order is fitted again.
  ASSERT_EQ(d->CalcRegModel(rmPolynomial, 1), 0);
  ASSERT_EQ(d->CalcRegModel(rmPolynomial, 2), 0);
  EXPECT_EQ(d->PolyOrder(), 2);
  EXPECT_NEAR(d->StdDevResid(), 0, 1e-12);  // three points on a parabola
}

TEST(CurveFitModels, PlainPolynomialFarFromZeroIsReported) {
  // x = offset + i/4 (i = 0 .. 9), y a parabola plus noise on a 1/1024 grid (exact Doubles);
  // the model predicted at offset + 1.3. Reference: the least-squares polynomial of the exact
  // Doubles in Python fractions (normal equations solved in rationals), evaluated exactly.
  // The raw powers of x far from 0 beside its spread cost the plain polynomial its digits
  // (it gave 20.14575 at 1E6 and 19.98 at 1E8 with success): it reports -5 there, while the
  // centred one fits.
  const Double Y[] = {20.0625,  19.9814453125, 20.3623046875, 20.2060546875, 20.1376953125,
                      20.28125, 19.8876953125, 20.0185546875, 19.7998046875, 19.4814453125};
  struct Case {
    Double Offset;
    Integer Order;
    Integer PlainStatus;
    Double Expected;
  };
  const Case cases[] = {
      {0, 2, 0, 20.145571732954547},     {0, 3, 0, 20.148813337703963},
      {1e3, 2, 0, 20.14557173295456},    {1e3, 3, 0, 20.148813337703977},
      {1e4, 2, 0, 20.14557173295479},    {1e4, 3, -5, 20.148813337704194},
      {1e6, 2, -5, 20.145571732938905},  {1e6, 3, -5, 20.148813337689127},
      {1e8, 2, -5, 20.14557173395547},   {1e8, 3, -5, 20.148813338653504},
      {1e12, 2, -5, 20.145555333005774}, {1e12, 3, -5, 20.148797779597402},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << t.Offset << ", order " << t.Order);
    TCurveFit c(nullptr);
    for (int i = 0; i < 10; ++i) c.EnterStatValue(t.Offset + i / 4.0, Y[i]);
    const Double x = t.Offset + 1.3;
    Double v = 7, pi = 7, ci = 7;
    ASSERT_EQ(c.Predict(rmPolynomial, x, 0.95, t.Order, v, pi, ci), t.PlainStatus);
    if (t.PlainStatus == 0) {
      // Within the 8 digits the status promises (the raw powers cost up to 1E-9 here).
      EXPECT_NEAR(v, t.Expected, 1e-8 * t.Expected);
    } else {
      EXPECT_EQ(v + pi + ci, 21);  // untouched
      // The model stays in force and keeps reporting, also when it is not fitted again.
      EXPECT_EQ(c.RegModel(), rmPolynomial);
      EXPECT_EQ(c.CalcRegModel(rmPolynomial, t.Order), -5);
    }
    ASSERT_EQ(c.Predict(rmCenteredPoly, x, 0.95, t.Order, v, pi, ci), 0);
    EXPECT_NEAR(v, t.Expected, 1e-13 * t.Expected);
  }
}

TEST(CurveFitModels, HoerlFarFromZeroIsReported) {
  // x = offset + 1 + i/4 (i = 0 .. 9), y = 7 (x/x0)^2 exp(-(x - x0)/x0) with x0 = offset + 2
  // rounded to Doubles. Reference: the least-squares fit of ln y = ln k0 + x ln k1 + k2 ln x to
  // the exact Doubles in mpmath at 60 digits (QR). Far from 0 beside the spread of x the
  // columns 1, x and ln x are nearly collinear, so that no Double result comes near the exact
  // one (k2 = 2.00004 at 1E6, 16.4 at 1E9 exactly; ours gave other values with success): the
  // fit reports its design near singular, and CalcRegModel -5, there and keeps the model.
  struct Case {
    Double Offset;
    Double Y[10];
    Integer Status;
    Double K0, K1, K2;
  };
  const Case cases[] = {
      {0,
       {2.885262223725224, 3.978492149346644, 5.055850078207982, 6.072967490655023, 7.0,
        7.8183709963354, 8.51813356484349, 9.095844048999274, 9.552857890473977, 9.89397296778071},
       0,
       4.7569931998033289,
       0.60653065971263343,
       2.0},
      {1e2,
       {6.931037252853259, 6.948340649736855, 6.965602310507318, 6.982822128918248, 7.0,
        7.017135820052829, 7.034229486640063, 7.051280898581313, 7.068289955945693,
        7.085256560045098},
       0,
       0.0018289093424787657,
       0.99024398020088504,
       2.0000000000009313},
      {3e2,
       {6.976782859075784, 6.98259432574037, 6.9884010074546286, 6.994202900206394, 7.0,
        7.0057923028562445, 7.011579804812364, 7.017362501921997, 7.023140390255163,
        7.028913465898225},
       0,
       0.00020863090215026309,
       0.99669421789156007,
       1.9999999999944305},
      {1e3,
       {6.993010487175142, 6.994758518633058, 6.996506114662524, 6.99825327515448, 7.0,
        7.0017462890902955, 7.003492142316713, 7.005237559570733, 7.006982540743975,
        7.008727085728191},
       -5,
       1.8952088638768043e-5,
       0.99900249384836059,
       1.9999999999780854},
      {1e6,
       {6.9999930000105, 6.999994750008531, 6.999996500006125, 6.999998250003281, 7.0,
        7.000001749996281, 7.0000034999921255, 7.000005249987531, 7.0000069999825,
        7.000008749977031},
       -5,
       1.9018401824231734e-11,
       0.99999899996355346,
       2.000038946668887},
      {1e9,
       {6.999999993, 6.99999999475, 6.9999999965, 6.99999999825, 7.0, 7.00000000175, 7.0000000035,
        7.0000000052499995, 7.000000007, 7.00000000875},
       -5,
       1.279400678772718e-140,
       0.99999998462028727,
       16.379712876319523},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << t.Offset);
    TCurveFit c(nullptr);
    for (int i = 0; i < 10; ++i) c.EnterStatValue(t.Offset + 1 + i / 4.0, t.Y[i]);
    Double k0 = 0, k1 = 0, k2 = 0, q = 0;
    Boolean NearSingular = t.Status == 0;
    try {
      c.CalcHoerlFit(k0, k1, k2, q, NearSingular);
    } catch (const EKYTMath2Error&) {
      EXPECT_NE(t.Status, 0);  // a failure is no success either
      continue;
    }
    EXPECT_EQ(NearSingular, t.Status != 0);
    EXPECT_EQ(c.CalcRegModel(rmHoerl, 0), t.Status);
    EXPECT_EQ(c.RegModel(), rmHoerl);  // kept
    Double v = 7, pi = 7, ci = 7;
    EXPECT_EQ(c.Predict(rmHoerl, t.Offset + 2, 0.95, 0, v, pi, ci), t.Status);
    if (t.Status == 0) {
      EXPECT_NEAR(k0, t.K0, 1e-8 * t.K0);
      EXPECT_NEAR(k1, t.K1, 1e-8 * t.K1);
      EXPECT_NEAR(k2, t.K2, 1e-8 * t.K2);
    } else {
      EXPECT_EQ(v + pi + ci, 21);  // untouched
    }
  }
}

TEST(CurveFitModels, PredictAgainstStatsmodels) {
  auto c = FitOf(test::kX, test::kY);
  Double v = 7, pi = 7, ci = 7;
  EXPECT_EQ(c->Predict(rmLinear, 12.5, 0.4, 0, v, pi, ci), -1);
  EXPECT_EQ(c->Predict(rmLinear, 12.5, 1.0, 0, v, pi, ci), -1);
  EXPECT_EQ(c->Predict(rmLinear, 12.5, std::numeric_limits<Double>::quiet_NaN(), 0, v, pi, ci), -1);
  EXPECT_EQ(c->Predict(rmNone, 12.5, 0.3, 0, v, pi, ci), -3);
  EXPECT_EQ(v + pi + ci, 21);  // untouched
  // r = OLS(y, add_constant(x)).fit(); r.get_prediction([[1, 12.5]]).summary_frame(alpha=0.05):
  // mean, mean_ci_upper - mean, obs_ci_upper - mean
  ASSERT_EQ(c->Predict(rmLinear, 12.5, 0.95, 0, v, pi, ci), 0);
  EXPECT_NEAR(v, 25.023636363636367, 1e-12);
  EXPECT_NEAR(ci, 0.5723486123051451, 1e-8);
  EXPECT_NEAR(pi, 0.8942290966734348, 1e-8);
  // No spread of x or too few pairs: no intervals.
  auto flat = FitOf({{1, 1}, {1, 2}, {1, 3}});
  EXPECT_EQ(flat->Predict(rmLinearOrigin, 1, 0.9, 0, v, pi, ci), -4);
  auto two = FitOf({{1, 1}, {2, 3}});
  EXPECT_EQ(two->Predict(rmLinear, 1, 0.9, 0, v, pi, ci), -4);
}

TEST(CurveFitModels, AnovaReg) {
  // Observed 3, 5, 7, 9, 11 against estimated 3.2, 4.7, 7.1, 9.3, 10.6 (mean 7):
  // SSE = sum (o - e)^2 = 0.39, SST = sum (o - 7)^2 = 40, SSR = sum (e - 7)^2 = 37.99.
  auto c = FitOf({{3, 3.2}, {5, 4.7}, {7, 7.1}, {9, 9.3}, {11, 10.6}});
  Integer dfreg, dfres, dftotal;
  Double SSE, SSR, SST, MSE, MSR, F;
  c->CalcAnovaReg(1, true, dfreg, dfres, dftotal, SSE, SSR, SST, MSE, MSR, F);
  EXPECT_EQ(dfreg, 1);
  EXPECT_EQ(dftotal, 4);
  EXPECT_EQ(dfres, 3);
  EXPECT_NEAR(SSE, 0.39, 1e-13);
  EXPECT_NEAR(SST, 40, 1e-12);
  EXPECT_NEAR(SSR, 37.99, 1e-12);
  EXPECT_NEAR(MSE, 0.13, 1e-13);
  EXPECT_NEAR(MSR, 37.99, 1e-12);
  EXPECT_NEAR(F, 37.99 / 0.13, 1e-9);
  // Without the constant: about 0; SST = 9 + 25 + 49 + 81 + 121 = 285.
  c->CalcAnovaReg(1, false, dfreg, dfres, dftotal, SSE, SSR, SST, MSE, MSR, F);
  EXPECT_EQ(dftotal, 5);
  EXPECT_EQ(dfres, 4);
  EXPECT_NEAR(SST, 285, 1e-12);

  auto exact = FitOf({{1, 1}, {2, 2}, {4, 4}});
  exact->CalcAnovaReg(1, true, dfreg, dfres, dftotal, SSE, SSR, SST, MSE, MSR, F);
  EXPECT_EQ(SSE, 0);
  EXPECT_EQ(MSE, 0);
  EXPECT_GT(MSR, 0);
  EXPECT_EQ(F, 1e10);
}

// ---- splines ----

const std::vector<Double> kSx = {0.0, 1.0, 2.5, 3.0, 4.5, 6.0, 7.0};
const std::vector<Double> kSy = {1.0, 2.0, 0.5, 1.5, 3.0, 2.0, 2.5};
const Double kAt[] = {0.5, 2.0, 3.7, 6.5};

TEST(CurveFitSpline, CubicAgainstScipy) {
  // The pairs entered out of order; the spline sorts them.
  TCurveFit c(nullptr);
  for (std::size_t i = kSx.size(); i-- > 0;) c.EnterStatValue(kSx[i], kSy[i]);
  // scipy.interpolate.CubicSpline(x, y, bc_type='natural')(t)
  const Double natural[] = {1.7684097537265069, 0.6000636086507767, 2.6722389765008043,
                            2.1299214193130265};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(c.CubicSpline(kAt[i]), natural[i], 1e-14);
  for (std::size_t i = 0; i < kSx.size(); ++i) EXPECT_NEAR(c.CubicSpline(kSx[i]), kSy[i], 1e-14);
  // CubicSpline(x, y, bc_type=((1, 0.5), (1, -1.0)))(t)
  c.SetSplineNatural1(false);
  c.SetSplineNaturalN(false);
  c.SetSplineDerivY1(0.5);
  c.SetSplineDerivYN(-1.0);
  const Double clamped[] = {1.5692650676506765, 0.6560748940822743, 2.707842011753451,
                            2.429581795817958};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(c.CubicSpline(kAt[i]), clamped[i], 1e-14);
  // A pair entered later is taken into the spline.
  c.EnterStatValue(8, 0);
  EXPECT_NEAR(c.CubicSpline(8), 0, 1e-14);
  TCurveFit one(nullptr);
  one.EnterStatValue(1, 1);
  EXPECT_TRUE(std::isnan(one.CubicSpline(1)));
}

TEST(CurveFitSpline, SmoothedAgainstScipy) {
  auto c = FitOf(kSx, kSy);
  // scipy.interpolate.make_smoothing_spline(x, y, lam=lam)(t), which minimizes
  // sum (y - f(x))^2 + lam * integral f''^2
  struct TCase {
    Double Lambda;
    Double Values[4];
  };
  const TCase Cases[] = {
      {0.5, {1.321527723276473, 1.2542312504353115, 1.9223683591442868, 2.384348573623607}},
      {3.0, {1.2429247904833205, 1.4034817555760037, 1.837336350561534, 2.419074009503258}}};
  for (const TCase& t : Cases) {
    SCOPED_TRACE(t.Lambda);
    c->SetSplineSmoothingFactor(t.Lambda);
    for (std::size_t i = 0; i < 4; ++i) {
      Double q = -1;
      Boolean valid = false;
      EXPECT_NEAR(c->SmoothedSpline(kAt[i], q, valid), t.Values[i], 1e-9);
      EXPECT_TRUE(valid);
      EXPECT_GT(q, 0);
      EXPECT_LT(q, 1);
    }
  }
  // Smoothing 0 interpolates.
  c->SetSplineSmoothingFactor(0);
  Double q = 0;
  Boolean valid = false;
  EXPECT_NEAR(c->SmoothedSpline(2.0, q, valid), 0.6000636086507767, 1e-12);
  EXPECT_NEAR(q, 1, 1e-12);
  auto two = FitOf({{1, 1}, {2, 2}});
  EXPECT_EQ(two->SmoothedSpline(1.5, q, valid), 0);
  EXPECT_FALSE(valid);
}

TEST(CurveFitSpline, SmoothedWithARepeatedX) {
  // The pairs above plus (2.5, 1.5): the two pairs at x = 2.5 become one knot of mean 1.0 and
  // weight 2. scipy.interpolate.make_smoothing_spline(x, y, w=[1, 1, 2, 1, 1, 1, 1], lam=0.5)
  // on the knots x = (0, 1, 2.5, 3, 4.5, 6, 7), y = (1, 2, 1, 1.5, 3, 2, 2.5):
  //   s(2.0) = 1.3139067521437688, s(0.5) = 1.333495737773049, s(6.5) = 2.3819367306953554
  std::vector<Double> x = kSx, y = kSy;
  x.push_back(2.5);
  y.push_back(1.5);
  auto c = FitOf(x, y);
  c->SetSplineSmoothingFactor(0.5);
  Double q = 0;
  Boolean valid = false;
  EXPECT_NEAR(c->SmoothedSpline(2.0, q, valid), 1.3139067521437688, 1e-9);
  EXPECT_TRUE(valid);
  EXPECT_NEAR(c->SmoothedSpline(0.5, q, valid), 1.333495737773049, 1e-9);
  EXPECT_NEAR(c->SmoothedSpline(6.5, q, valid), 2.3819367306953554, 1e-9);
}

TEST(CurveFitSpline, FarKnotKeepsTheNearPieces) {
  // The pairs (i, sin i), i = 0 .. 9, with a knot far away: the spline between the near knots
  // hardly changes. References at 400 digits (mpmath): the natural spline from the system of
  // its second derivatives, the smoothing spline from (R + lam Q^T Q) gamma = Q^T y (Green and
  // Silverman 2.3) with lam 0.5; without the far knot they equal
  // scipy.interpolate.CubicSpline(bc_type='natural')(2.5) = 0.5964831686892422 and
  // make_smoothing_spline(lam=0.5)(2.5) = 0.3871730588720483.
  std::vector<Double> x, y;
  for (int i = 0; i <= 9; ++i) {
    x.push_back(i);
    y.push_back(std::sin(i));
  }
  const struct {
    Double Left, Right, At, Cubic, Smoothed;
  } cases[] = {
      {NAN, 1e120, 2.5, 0.59648316868924222, 0.38717305887204826},
      {NAN, 1e200, 2.5, 0.59648316868924222, 0.38717305887204826},
      {NAN, 1e300, 2.5, 0.59648316868924222, 0.38717305887204826},
      {-1e300, 1e300, 2.5, 0.59648316868924222, 0.38717305887204826},
      // Within the far pieces (pairs (-1e300, 0.25) and (1e300, 0.5)).
      {-1e300, 1e300, 5e299, -1.4554853490993987e+299, -2.7058656871445331e+298},
      {-1e300, 1e300, -2e299, -1.4309902870425833e+299, -6.8735935600184497e+298},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Left << " " << c.Right << " at " << c.At);
    std::vector<Double> cx = x, cy = y;
    cx.push_back(c.Right);
    cy.push_back(0.5);
    if (!std::isnan(c.Left)) {
      cx.push_back(c.Left);
      cy.push_back(0.25);
    }
    auto f = FitOf(cx, cy);
    EXPECT_NEAR(f->CubicSpline(c.At), c.Cubic, 1e-12 * std::fabs(c.Cubic));
    Double q = 0;
    Boolean valid = false;
    f->SetSplineSmoothingFactor(0.5);
    EXPECT_NEAR(f->SmoothedSpline(c.At, q, valid), c.Smoothed, 1e-9 * std::fabs(c.Smoothed));
    EXPECT_TRUE(valid);
  }
  // The unit-level routine on the knots with 1e120: the piece from 2 to 3 at 2.5.
  std::vector<Double> fx = x, fy = y;
  fx.push_back(1e120);
  fy.push_back(0.5);
  TDoubleArray sigma, a, b, c, d;
  ASSERT_EQ(PenalizedCubicSpline(0, 10, 0.5, fx, fy, sigma, a, b, c, d), 0);
  EXPECT_NEAR(a[2] + 0.5 * (b[2] + 0.5 * (c[2] + 0.5 * d[2])), 0.38717305887204826, 1e-9);
}

TEST(CurveFitSpline, SpacingsBeyondTheDoubleRangeApartAreReported) {
  // Knots 0, 2^-100, 1, 2, 1E300: the longest spacing is about 1.3E330 times the shortest, and
  // no unit holds both. No spline is formed and each form says so: CubicSpline NaN,
  // SmoothedSpline valid false (result 0, FitQual 0), PenalizedCubicSpline -5 with nothing
  // written. CubicSpline(1.5) gave 2.47 (the natural spline there is -6.79E28, mpmath at 800
  // digits) and SmoothedSpline a FitQual of NaN as valid.
  const std::vector<Double> x = {0, 0x1p-100, 1, 2, 1e300}, y = {0, 1, 2, 3, 4};
  auto f = FitOf(x, y);
  EXPECT_TRUE(std::isnan(f->CubicSpline(1.5)));
  Double q = -1;
  Boolean valid = true;
  f->SetSplineSmoothingFactor(0.5);
  EXPECT_EQ(f->SmoothedSpline(1.5, q, valid), 0.0);
  EXPECT_FALSE(valid);
  EXPECT_EQ(q, 0.0);
  TDoubleArray sigma, a = {7}, b, c, d;
  EXPECT_EQ(PenalizedCubicSpline(0, 4, 0.5, x, y, sigma, a, b, c, d), -5);
  EXPECT_EQ(a, TDoubleArray{7});
}

TEST(CurveFitSpline, PenalizedSplineArguments) {
  TDoubleArray sigma, a, b, cc, d;
  EXPECT_EQ(PenalizedCubicSpline(0, 1, 1, {1, 2}, {1, 2}, sigma, a, b, cc, d), -1);
  EXPECT_EQ(PenalizedCubicSpline(0, 3, 1, {1, 2, 3}, {1, 2, 3}, sigma, a, b, cc, d), -1);
  EXPECT_EQ(PenalizedCubicSpline(0, 2, 1, {1, 3, 2}, {1, 2, 3}, sigma, a, b, cc, d), -2);
  sigma = {1, 0, 1};
  EXPECT_EQ(PenalizedCubicSpline(0, 2, 1, {1, 2, 3}, {1, 2, 3}, sigma, a, b, cc, d), -3);
  sigma.clear();
  EXPECT_EQ(PenalizedCubicSpline(0, 2, -1, {1, 2, 3}, {1, 2, 3}, sigma, a, b, cc, d), -4);
  // Points on a line stay on it whatever the smoothing.
  ASSERT_EQ(PenalizedCubicSpline(1, 4, 5, {9, 1, 2, 4, 5}, {9, 3, 5, 9, 11}, sigma, a, b, cc, d),
            0);
  ASSERT_EQ(a.size(), 5u);
  for (std::size_t i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(b[i], 2, 1e-12);
    EXPECT_NEAR(cc[i], 0, 1e-12);
    EXPECT_NEAR(d[i], 0, 1e-12);
  }
  EXPECT_NEAR(a[3], 9, 1e-12);
  EXPECT_EQ(a[0], 0);  // below Lo: untouched
  // Without Sigma the smoothing is the one given, whatever the magnitude of y (here up to 3):
  // scipy.interpolate.make_smoothing_spline(x, y, lam=0.5)(2.0) = 1.2542312504353115, on the
  // piece from 1 to 2.5 at h = 1.
  ASSERT_EQ(PenalizedCubicSpline(0, 6, 0.5, kSx, kSy, sigma, a, b, cc, d), 0);
  EXPECT_NEAR(a[1] + b[1] + cc[1] + d[1], 1.2542312504353115, 1e-9);
}

}  // namespace
}  // namespace kyt
