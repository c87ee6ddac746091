// Results at every magnitude of the data: statistical tests, correlations, variances,
// standardization and fits on data multiplied by 10^k, k from -300 to 300. A scale-free result
// (a p-value, a test statistic, a correlation, standardized values) must not change; a result
// in a power of the data's unit must scale with that power; a result beyond the Double range
// must be reported (a failure status, an error, or infinity where the header says so).
// Reference values from scipy 1.10 and numpy 1.24 (Debian's python3-scipy, python3-numpy) and
// exact rational arithmetic (Python's fractions), as given beside them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "container_test_util.h"
#include "datatable_test_util.h"
#include "numerics/KYT_datatable.h"
#include "numerics/KYT_math2.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/KYT_statis.h"
#include "numerics/KYT_vector.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using Values = std::vector<Double>;

constexpr Double kInf = std::numeric_limits<Double>::infinity();
constexpr Double kLeastNormal = std::numeric_limits<Double>::min();
constexpr Double kMost = std::numeric_limits<Double>::max();

// Three groups (Bartlett's test needs six values in each).
const Values kG1 = {2.1, 3.4, 1.9, 5.6, 4.4, 3.3};
const Values kG2 = {6.2, 5.9, 7.7, 6.6, 8.1, 7.0};
const Values kG3 = {3.9, 4.8, 5.1, 4.2, 6.0, 5.5, 4.7};
// Two paired series.
const Values kX = {1, 2, 3, 7, 4.5, 6};
const Values kY = {1, 3, 2, 5, 4, 6.5};

// scipy.stats.f_oneway(g1, g2, g3) and scipy.stats.levene(g1, g2, g3, center='mean'); the
// sums of squares about the group means and between them exactly (fractions).
constexpr Double kAnovaF = 17.572394666602225, kAnovaP = 9.173788189409916e-05;
constexpr Double kLeveneF = 1.1847270633038562, kLeveneP = 0.3312759091246208;
constexpr Double kSSB = 36.4449373433584, kSSW = 16.59190476190476;
// numpy.corrcoef(x, y)[0, 1]
constexpr Double kR = 0.8866926033929122;

void ExpectRel(Double actual, Double expected, Double tol) {
  EXPECT_NEAR(actual, expected, tol * std::fabs(expected)) << "expected " << expected;
}

Values Times(const Values& v, Double s) {
  Values r;
  for (const Double x : v) r.push_back(x * s);
  return r;
}

// 10^k as a Double (k in -300 .. 300).
Double Pow10(int k) {
  return static_cast<Double>(std::pow(10.0L, k));
}

// The groups as one vector of observations and one of labels (1, 2, 3).
void Groups(Double s, TVector& Data, TIntVector& Labels) {
  const std::vector<Values> g = {kG1, kG2, kG3};
  Values all;
  std::vector<Integer> ids;
  for (std::size_t j = 0; j < g.size(); ++j)
    for (const Double v : g[j]) {
      all.push_back(v * s);
      ids.push_back(static_cast<Integer>(j) + 1);
    }
  Data.Resize(static_cast<Integer>(all.size()));
  Labels.Resize(static_cast<Integer>(all.size()));
  for (std::size_t i = 0; i < all.size(); ++i) {
    Data.SetVal(static_cast<Integer>(i) + 1, all[i]);
    Labels.SetVal(static_cast<Integer>(i) + 1, ids[i]);
  }
}

// A result Got that should be Exact * Unit (Unit a power of the data's scale, beyond the
// Double range perhaps): equal to rounding where that lies among the normal Doubles, else
// infinity (0 or a subnormal below them).
void ExpectScaled(Double Got, Double Exact, long double Unit, Double Tol) {
  const long double Want = static_cast<long double>(Exact) * Unit;
  if (std::fabs(Want) > kMost) {
    EXPECT_EQ(std::fabs(Got), kInf) << "want " << static_cast<Double>(Want);
  } else if (Want != 0 && std::fabs(Want) < kLeastNormal) {
    EXPECT_LT(std::fabs(Got), kLeastNormal);
  } else {
    EXPECT_NEAR(static_cast<Double>(Got / Unit), Exact, Tol * std::max(1.0, std::fabs(Exact)));
  }
}

TEST(ScaleRange, AnovaAndLeveneKeepTheirStatistics) {
  // F and p do not depend on the unit; the sums of squares scale with s^2. The squares of
  // the deviations used to overflow from 1E160 on (NaN) and to underflow below 1E-200
  // (-3.0, "no variation").
  for (const Double s : {1.0, 1e160, 1e200, 1e300, 1e-200, 1e-250, 1e-300}) {
    SCOPED_TRACE(s);
    TVector data;
    TIntVector ids;
    Groups(s, data, ids);
    Double ssb = 0, ssw = 0, sst = 0, f = 0, lf = 0;
    Integer dfB = 0, dfW = 0, dfT = 0;
    ExpectRel(Anova1F(data, ids, ssb, ssw, sst, dfB, dfW, dfT, f), kAnovaP, 1e-10);
    ExpectRel(f, kAnovaF, 1e-12);
    ExpectRel(LeveneTest(data, ids, lf), kLeveneP, 1e-10);
    ExpectRel(lf, kLeveneF, 1e-12);
    const long double s2 = static_cast<long double>(s) * s;
    ExpectScaled(ssb, kSSB, s2, 1e-12);
    ExpectScaled(ssw, kSSW, s2, 1e-12);
    ExpectScaled(sst, kSSB + kSSW, s2, 1e-12);
  }
}

TEST(ScaleRange, DataTableCorrelationAtAnyMagnitude) {
  // Mode 2 (and 3, its square) formerly gave 0 from 1E78 on (the product of the two sums of
  // squares overflowed), NaN from 1E155 (the squares did) and infinity below 1E-100.
  for (const Double s : {1.0, 1e78, 1e155, 1e300, 1e-100, 1e-160, 1e-300}) {
    SCOPED_TRACE(s);
    auto t = test::MakeTable({Times(kX, s), Times(kY, s)});
    TMatrix m(nullptr);
    m.Resize(2, 2);
    ASSERT_TRUE(t->CalcCovar(&m, 1, 2, 1, 6, 2));
    ExpectRel(m.Elem(1, 2), kR, 1e-14);
    ExpectRel(m.Elem(2, 1), kR, 1e-14);
    EXPECT_EQ(m.Elem(1, 1), 1.0);
    ASSERT_TRUE(t->CalcCovar(&m, 1, 2, 1, 6, 3));
    ExpectRel(m.Elem(1, 2), kR * kR, 1e-14);
  }
}

TEST(ScaleRange, VarianceWhoseSumOfSquaresOverflows) {
  // Nine zeros and B = 1.5E154: the squared deviations sum to 9/10 B^2 = 2.0E308, beyond the
  // Double range, while the variance B^2 / 10 = 2.2500000000000006E307 (fractions, on the
  // Double nearest 1.5E154) is not; its root 4.74341649025257E153. MeanVarOfNumCells,
  // MeanVarArray, TMat4D::MeanVar, and TVector and TMatrix::MeanVar (whose unit squared
  // overflowed there) gave infinity.
  const Double kVar = 2.2500000000000006e307, kSd = 4.74341649025257e153, kMean = 1.5e153;
  Values x(9, 0.0);
  x.push_back(1.5e154);
  const auto Check = [&](const char* Name, Double Mean, Double Variance) {
    SCOPED_TRACE(Name);
    ExpectRel(Mean, kMean, 1e-15);
    ExpectRel(Variance, kVar, 1e-15);
  };
  Double m = 0, v = 0;
  auto t = test::MakeTable({x});
  EXPECT_EQ(t->MeanVarOfNumCells(1, 1, 1, 10, m, v), 10);
  Check("MeanVarOfNumCells", m, v);
  ASSERT_EQ(MeanVarArray(x, 0, 9, m, v), 0);
  Check("MeanVarArray", m, v);
  auto vec = test::MakeVector(x);
  vec->MeanVar(1, 10, m, v);
  Check("TVector", m, v);
  TMatrix mat(nullptr);
  mat.Resize(1, 10);
  TMat4D m4(nullptr);
  m4.Resize(1, 10, 1, 1);
  for (Integer r = 1; r <= 10; ++r) {
    mat.SetVal(1, r, x[static_cast<std::size_t>(r - 1)]);
    m4.SetVal(1, r, 1, 1, x[static_cast<std::size_t>(r - 1)]);
  }
  mat.MeanVar(1, 1, 1, 10, m, v);
  Check("TMatrix", m, v);
  m4.MeanVar(1, 1, 1, 10, 1, 1, 1, 1, m, v);
  Check("TMat4D", m, v);
  Double sd = 0;
  ASSERT_EQ(StdDevArray(x, 0, 9, sd), 0);
  ExpectRel(sd, kSd, 1e-15);
}

TEST(ScaleRange, StandardizationOfAHugeSpread) {
  // 1, 2, 3 times 1E200: the variance 1E400 lies beyond the Double range, the standard
  // deviation 1E200 does not, and the standardized values are -1, 0, 1. The columns used to
  // be divided by an infinite deviation, which left zeros.
  const Double s = 1e200;
  const Values x = Times({1, 2, 3}, s);
  const auto ExpectStandard = [](const Values& z) {
    ASSERT_EQ(z.size(), 3u);
    EXPECT_NEAR(z[0], -1, 1e-15);
    EXPECT_NEAR(z[1], 0, 1e-15);
    EXPECT_NEAR(z[2], 1, 1e-15);
  };
  {
    SCOPED_TRACE("StandardizeNumCellColumns");
    auto t = test::MakeTable({x});
    TVector means(nullptr), sds(nullptr);
    means.Resize(1);
    sds.Resize(1);
    t->StandardizeNumCellColumns(&means, &sds);
    ExpectStandard(test::StoredColumn(*t, 1));
    ExpectRel(sds.Elem(1), s, 1e-15);
    auto r = test::MakeTable({{x[0]}, {x[1]}, {x[2]}});
    r->StandardizeNumCellRows(nullptr, nullptr);
    ExpectStandard({r->Elem(1, 1), r->Elem(2, 1), r->Elem(3, 1)});
  }
  {
    SCOPED_TRACE("TVector::Standardize");
    auto v = test::MakeVector(x);
    Double mean = 0, sd = 0;
    v->Standardize(mean, sd);
    ExpectStandard(test::Elements(*v));
    ExpectRel(sd, s, 1e-15);
  }
  {
    SCOPED_TRACE("TMatrix::StandardizeColumns");
    TMatrix m(nullptr);
    m.Resize(1, 3);
    for (Integer r = 1; r <= 3; ++r) m.SetVal(1, r, x[static_cast<std::size_t>(r - 1)]);
    TVector sds(nullptr);
    m.StandardizeColumns(nullptr, &sds);
    ExpectStandard({m.Elem(1, 1), m.Elem(1, 2), m.Elem(1, 3)});
    ExpectRel(sds.Elem(1), s, 1e-15);
  }
  {
    SCOPED_TRACE("RescaleArray");
    Values a = x;
    Double p1 = 0, p2 = 0;
    ASSERT_EQ(RescaleArray(a, 0, 2, sctStandardize, p1, p2), 0);
    ExpectStandard(a);
    ExpectRel(p2, s, 1e-15);
  }
}

// y = 1 - 2x + 0.5x^2 + 0.25x^3 - 0.125x^4 + 0.0625x^5 - 0.03125x^6 at x = 1, 1.25, ..., 3:
// every point on the polynomial, so a fit of order 6 must give these coefficients.
const Values kPolyCoeffs = {1, -2, 0.5, 0.25, -0.125, 0.0625, -0.03125};

void EnterPolynomialPoints(TCurveFit& Fit, Double sx, Double sy) {
  Fit.Init();
  for (int i = 0; i <= 8; ++i) {
    const Double x = 1 + 0.25 * i;
    Double y = 0, p = 1;
    for (const Double c : kPolyCoeffs) {
      y += c * p;
      p *= x;
    }
    Fit.EnterStatValue(x * sx, y * sy);
  }
}

TEST(ScaleRange, PolynomialFitOfHugeAndTinyX) {
  // The coefficient of x^j of the points scaled by sx in x and sy in y is c_j sy / sx^j. With
  // sx = 1E52 the seventh power of x lay beyond the Double range: the fit gave true with every
  // coefficient 0 and R^2 NaN. The centred fit built sx^6 before dividing by it.
  TCurveFit fit;
  for (const auto& [sx, sy] : {std::pair{1.0, 1.0},
                               {1e52, 1e52},
                               {1e52, 1e300},
                               {1e-40, 1e-100},
                               {1e-52, 1e-52},
                               {1e30, 1.0}}) {
    SCOPED_TRACE(testing::Message() << sx << " " << sy);
    EnterPolynomialPoints(fit, sx, sy);
    for (const bool Centred : {false, true}) {
      SCOPED_TRACE(Centred);
      TDoubleArray k;
      Double q = 0, shift = 0;
      Boolean near = false;
      if (Centred) {
        shift = 2 * sx;  // the coefficients of powers of (x - 2 sx)
        EXPECT_TRUE(fit.CalcCenteredPolyFit(6, k, shift, q, near));
      } else {
        EXPECT_TRUE(fit.CalcPolyFit(6, k, q, near));
      }
      EXPECT_NEAR(q, 1.0, 1e-12);
      ASSERT_EQ(k.size(), 7u);
      // The coefficients about 2 (a Taylor expansion of the polynomial, by hand with exact
      // binomial sums): d_j = sum_i c_i binom(i, j) 2^(i - j).
      Values want = kPolyCoeffs;
      if (Centred) {
        for (std::size_t j = 0; j < 7; ++j) {
          long double d = 0;
          for (std::size_t i = j; i < 7; ++i)
            d += kPolyCoeffs[i] * std::tgamma(i + 1.0) / std::tgamma(j + 1.0) /
                 std::tgamma(static_cast<Double>(i - j) + 1) * std::pow(2.0L, i - j);
          want[j] = static_cast<Double>(d);
        }
      }
      for (std::size_t j = 0; j < 7; ++j) {
        SCOPED_TRACE(j);
        const long double unit =
            static_cast<long double>(sy) / std::pow(static_cast<long double>(sx), j);
        ExpectScaled(k[j], want[j], unit, 1e-7);
      }
    }
  }
  // Powers of x whose coefficients fall beyond the Double range: an error, not zeros.
  EnterPolynomialPoints(fit, 1e52, 1.0);  // c_6 1E-312: below the normal Doubles
  TDoubleArray k;
  Double q = 0;
  Boolean near = false;
  KYT_EXPECT_RAISES(fit.CalcPolyFit(6, k, q, near), EKYTMath2Error,
                    "CalcPolyFit: coefficient out of range");
  EXPECT_EQ(fit.RegModel(), rmNone);
}

TEST(ScaleRange, CircleFitOfAnySize) {
  // Eight points on the circle of radius 2 around (1, -0.5): the fit returns it exactly, up to
  // rounding, at any scale s. The moments of the fourth and fifth power used to overflow above
  // a radius of about 1E76 (NaN) and underflow below 1E-90 ("radius is infinite").
  TCurveFit fit;
  for (const Double s : {1.0, 1e76, 1e150, 1e300, 1e-90, 1e-200, 1e-300}) {
    SCOPED_TRACE(s);
    fit.Init();
    for (int i = 0; i < 8; ++i) {
      const Double a = 0.7 * i;
      fit.EnterStatValue((1 + 2 * std::cos(a)) * s, (-0.5 + 2 * std::sin(a)) * s);
    }
    Double r = 0, dx = 0, dy = 0;
    fit.CalcCircleFit(r, dx, dy);
    ExpectRel(r, 2 * s, 1e-13);
    ExpectRel(dx, 1 * s, 1e-13);
    ExpectRel(dy, -0.5 * s, 1e-13);
  }
}

// ---- the class check ----

// One output of a routine and the power of the data's unit it carries (0: scale-free).
struct TOut {
  Double Value;
  int Power;
};
// The outputs of a routine on its data multiplied by s, or nothing when it reported a failure.
using TOuts = std::optional<std::vector<TOut>>;
struct TRoutine {
  std::string Name;
  std::function<TOuts(Double)> Run;
  Double Tol;    // relative, on the unit-free value
  int MaxK;      // the largest |k| at which the routine's inputs are representable
  bool MayFail;  // a failure is right where an output lies beyond the Double range
};

TOuts Fails() {
  return std::nullopt;
}

std::vector<TRoutine> Routines() {
  std::vector<TRoutine> t;
  const auto Add = [&t](std::string Name, std::function<TOuts(Double)> Run, Double Tol = 1e-12,
                        int MaxK = 300, bool MayFail = false) {
    t.push_back({std::move(Name), std::move(Run), Tol, MaxK, MayFail});
  };
  // ---- statistical tests ----
  Add("Anova1F", [](Double s) -> TOuts {
    TVector d;
    TIntVector g;
    Groups(s, d, g);
    Double ssb = 0, ssw = 0, sst = 0, f = 0;
    Integer a = 0, b = 0, c = 0;
    const Double p = Anova1F(d, g, ssb, ssw, sst, a, b, c, f);
    if (p < 0) return Fails();
    return std::vector<TOut>{{p, 0}, {f, 0}, {ssb, 2}, {ssw, 2}, {sst, 2}};
  });
  Add("LeveneTest", [](Double s) -> TOuts {
    TVector d;
    TIntVector g;
    Groups(s, d, g);
    Double f = 0;
    const Double p = LeveneTest(d, g, f);
    if (p < 0) return Fails();
    return std::vector<TOut>{{p, 0}, {f, 0}};
  });
  Add(
      "BartlettTest",
      [](Double s) -> TOuts {
        Double chi2 = 0;
        const Double p =
            BartlettTest({Times(kG1, s), Times(kG2, s), Times(kG3, s)}, {6, 6, 7}, chi2);
        if (p < 0) return Fails();
        return std::vector<TOut>{{p, 0}, {chi2, 0}};
      },
      1e-10);
  Add("PerformFTest", [](Double s) -> TOuts {
    Double m1 = 0, v1 = 0, m2 = 0, v2 = 0, f = 0;
    Integer d1 = 0, d2 = 0;
    const Double p = PerformFTest(Times(kG1, s), Times(kG3, s), true, m1, v1, m2, v2, f, d1, d2);
    if (p < 0) return Fails();
    return std::vector<TOut>{{p, 0}, {f, 0}, {m1, 1}, {v1, 2}, {m2, 1}, {v2, 2}};
  });
  Add(
      "Perform1SampleChi2Test",
      [](Double s) -> TOuts {
        Double m = 0, v = 0, chi2 = 0;
        Integer df = 0;
        const Double p = Perform1SampleChi2Test(Times(kG1, s), 1.5 * s * s, true, m, v, chi2, df);
        if (p < 0) return Fails();
        return std::vector<TOut>{{p, 0}, {chi2, 0}, {m, 1}, {v, 2}};
      },
      1e-12, 150);
  Add(
      "Perform1SampleTTest",
      [](Double s) -> TOuts {
        Double m = 0, sd = 0, tt = 0;
        Integer df = 0;
        const Double p = Perform1SampleTTest(Times(kG1, s), 3 * s, true, m, sd, tt, df);
        if (p < 0) return Fails();
        return std::vector<TOut>{{p, 0}, {tt, 0}, {m, 1}, {sd, 1}};
      },
      1e-11);
  for (const TtTestVersion v : {ttPaired, ttHomoScedastic, ttHeteroScedastic}) {
    Add(
        "Perform2SampleTTest " + std::to_string(v),
        [v](Double s) -> TOuts {
          Double m1 = 0, v1 = 0, m2 = 0, v2 = 0, diff = 0, se = 0, tt = 0;
          Integer df = 0;
          const Double p = Perform2SampleTTest(Times(kX, s), Times(kY, s), v, true, m1, v1, m2, v2,
                                               diff, se, tt, df);
          if (p < 0) return Fails();
          return std::vector<TOut>{{p, 0}, {tt, 0}, {diff, 1}, {se, 1}, {v1, 2}, {v2, 2}};
        },
        1e-11);
  }
  Add("PearsonCorrCoeff, CorrTest", [](Double s) -> TOuts {
    Double r = 0, r2 = 0, p = 0;
    if (PearsonCorrCoeff(Times(kX, s), Times(kY, s), r) != 0) return Fails();
    if (CorrTest(Times(kX, s), Times(kY, s), 0.3, r2, p) != 0) return Fails();
    return std::vector<TOut>{{r, 0}, {p, 0}};
  });
  Add("GrubbsTest", [](Double s) -> TOuts {
    Double g = 0, gv = 0;
    Integer ix = 0, ixv = 0;
    Values x = Times(kG3, s);
    x.push_back(11 * s);
    if (GrubbsTest(x, 0.05, g, ix) != 0) return Fails();
    auto v = test::MakeVector(x);
    if (GrubbsTest(v.get(), 0.05, gv, ixv) != 0) return Fails();
    if (ix != 7 || ixv != 8) return Fails();
    return std::vector<TOut>{{g, 0}, {gv, 0}};
  });
  Add("DeanDixonTest", [](Double s) -> TOuts {
    Double q = 0;
    Values x = Times(kG3, s);
    x.push_back(11 * s);
    DeanDixonTest(x, Dot050, q);
    return std::vector<TOut>{{q, 0}};
  });
  Add("DurbinWatson", [](Double s) -> TOuts {
    return std::vector<TOut>{{DurbinWatson(Times({0.5, -1.2, 0.3, 0.8, -0.4, 0.1, -0.6}, s)), 0}};
  });
  Add("PerformLillieforsTest", [](Double s) -> TOuts {
    Values a = Times(kG3, s);
    auto v = test::MakeVector(a);
    const Double da = PerformLillieforsTest(a, false);
    const Double dv = PerformLillieforsTest(v.get(), false);
    return std::vector<TOut>{{da, 0}, {dv, 0}};
  });
  Add(
      "ShapiroWilkTest",
      [](Double s) -> TOuts {
        Double w = 0, p = 0;
        if (ShapiroWilkTest(Times(kG3, s), 0, w, p) < 0) return Fails();
        return std::vector<TOut>{{w, 0}, {p, 0}};
      },
      1e-10);
  Add(
      "CalcAndTestSkewness, CalcAndTestKurtosis",
      [](Double s) -> TOuts {
        const Values x = Times({2.1, 3.4, 1.9, 5.6, 4.4, 3.3, 9.5, 4.1, 3.8}, s);
        Double sk = 0, se = 0, z = 0, ku = 0, ke = 0, kz = 0;
        const Double ps = CalcAndTestSkewness(x, true, sk, se, z);
        const Double pk = CalcAndTestKurtosis(x, true, ku, ke, kz);
        if (ps < 0 || pk < 0) return Fails();
        return std::vector<TOut>{{ps, 0}, {sk, 0}, {z, 0}, {pk, 0}, {ku, 0}, {kz, 0}};
      },
      1e-10);
  Add("PerformMannWhitneyUTest, PerformSiegelTukeyTest", [](Double s) -> TOuts {
    Double u = 0, u2 = 0;
    const Double p = PerformMannWhitneyUTest(Times(kG1, s), Times(kG3, s), true, u);
    const Double p2 = PerformSiegelTukeyTest(Times(kG1, s), Times(kG3, s), u2);
    return std::vector<TOut>{{p, 0}, {u, 0}, {p2, 0}, {u2, 0}};
  });
  // ---- containers: correlation, variance, standardization ----
  Add("TVector", [](Double s) -> TOuts {
    auto x = test::MakeVector(Times(kX, s));
    auto y = test::MakeVector(Times(kY, s));
    Double m = 0, v = 0, sk = 0, ku = 0, sd = 0;
    x->MeanVar(1, 6, m, v);
    x->SkewKurt(1, 6, sk, ku);
    std::vector<TOut> o{{x->PearsonCorrCoeff(y.get()), 0}, {m, 1}, {v, 2}, {sk, 0}, {ku, 0}};
    x->Standardize(m, sd);
    o.push_back({sd, 1});
    for (const Double e : test::Elements(*x)) o.push_back({e, 0});
    return o;
  });
  Add("TMatrix", [](Double s) -> TOuts {
    TMatrix m(nullptr);
    m.Resize(2, 6);
    for (Integer r = 1; r <= 6; ++r) {
      m.SetVal(1, r, kX[static_cast<std::size_t>(r - 1)] * s);
      m.SetVal(2, r, kY[static_cast<std::size_t>(r - 1)] * s);
    }
    Double mean = 0, v = 0;
    m.MeanVar(1, 1, 1, 6, mean, v);
    std::vector<TOut> o{{mean, 1}, {v, 2}};
    TMatrix c(nullptr);
    c.Resize(2, 2);
    for (const Integer Mode : {1, 2, 3}) {
      if (!CalcCovar(&m, &c, 1, 2, 1, 6, Mode)) return Fails();
      o.push_back({c.Elem(1, 2), Mode == 1 ? 2 : 0});
      o.push_back({c.Elem(2, 2), Mode == 1 ? 2 : 0});
    }
    TVector sds(nullptr);
    m.StandardizeColumns(nullptr, &sds);
    o.push_back({sds.Elem(1), 1});
    for (Integer r = 1; r <= 6; ++r) o.push_back({m.Elem(1, r), 0});
    return o;
  });
  Add("TMat4D::MeanVar", [](Double s) -> TOuts {
    TMat4D m(nullptr);
    m.Resize(2, 3, 1, 1);
    for (Integer i = 0; i < 6; ++i)
      m.SetVal(i % 2 + 1, i / 2 + 1, 1, 1, kX[static_cast<std::size_t>(i)] * s);
    Double mean = 0, v = 0;
    m.MeanVar(1, 2, 1, 3, 1, 1, 1, 1, mean, v);
    return std::vector<TOut>{{mean, 1}, {v, 2}};
  });
  Add("MeanVarArray, StdDevArray, RescaleArray, EdgeVector", [](Double s) -> TOuts {
    Values x = Times(kX, s);
    Double m = 0, v = 0, sd = 0, p1 = 0, p2 = 0;
    if (MeanVarArray(x, 0, 5, m, v) != 0 || StdDevArray(x, 0, 5, sd) != 0) return Fails();
    if (RescaleArray(x, 0, 5, sctStandardize, p1, p2) != 0) return Fails();
    std::vector<TOut> o{{m, 1}, {v, 2}, {sd, 1}, {p1, 1}, {p2, 1}};
    for (const Double e : x) o.push_back({e, 0});
    TDoubleArray sds;  // per column (orHoriz) of the two series
    if (EdgeVector(TDouble2DArray{Times(kX, s), Times(kY, s)}, orHoriz, eopStdDev, sds) != 0)
      return Fails();
    for (const Double e : sds) o.push_back({e, 1});
    return o;
  });
  Add("TDataTable", [](Double s) -> TOuts {
    auto t = test::MakeTable({Times(kX, s), Times(kY, s)});
    Double m = 0, v = 0;
    t->MeanVarOfNumCells(1, 1, 1, 6, m, v);
    std::vector<TOut> o{{m, 1}, {v, 2}};
    TMatrix c(nullptr);
    c.Resize(2, 2);
    for (const Integer Mode : {1, 2, 3}) {
      if (!t->CalcCovar(&c, 1, 2, 1, 6, Mode)) return Fails();
      o.push_back({c.Elem(1, 2), Mode == 1 ? 2 : 0});
      o.push_back({c.Elem(2, 2), Mode == 1 ? 2 : 0});
    }
    TVector means(nullptr), sds(nullptr);
    means.Resize(2);
    sds.Resize(2);
    t->StandardizeNumCellColumns(&means, &sds);
    o.push_back({means.Elem(1), 1});
    o.push_back({sds.Elem(1), 1});
    for (const Double e : test::StoredColumn(*t, 1)) o.push_back({e, 0});
    return o;
  });
  // ---- curve fit ----
  // Points near y = 1 + 0.5 x - 0.2 x^2 + 0.05 x^3 (the residuals make the fits non-trivial).
  const auto Points = [](TCurveFit& f, Double s) {
    const Values x = {0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4};
    const Values e = {0.02, -0.01, 0.015, -0.02, 0.01, 0.005, -0.015, 0.01};
    f.Init();
    for (std::size_t i = 0; i < x.size(); ++i) {
      const Double v = x[i];
      f.EnterStatValue(v * s, (1 + 0.5 * v - 0.2 * v * v + 0.05 * v * v * v + e[i]) * s);
    }
  };
  Add("TCurveFit statistics and closed-form fits", [Points](Double s) -> TOuts {
    TCurveFit f;
    Points(f, s);
    Double k = 0, d = 0, q = 0, k0 = 0, k1 = 0, k2 = 0, q2 = 0;
    f.CalcLinFit(k, d, q);
    f.CalcParabolFit(k0, k1, k2, q2);
    return std::vector<TOut>{
        {f.StdDevX(), 1}, {f.StdDevY(), 1}, {f.CorrCoeff(), 0}, {k, 0}, {d, 1}, {q, 0},
        {k0, 1},          {k1, 0},          {k2, -1},           {q2, 0}};
  });
  Add(
      "CalcCircleFit",
      [](Double s) -> TOuts {
        TCurveFit f;
        const Values x = {3.1, 2.2, 0.1, -0.9, -0.2, 1.7, 2.9};
        const Values y = {-0.4, 1.1, 1.4, -0.3, -2.1, -2.4, -1.6};
        for (std::size_t i = 0; i < x.size(); ++i) f.EnterStatValue(x[i] * s, y[i] * s);
        Double r = 0, dx = 0, dy = 0;
        try {
          f.CalcCircleFit(r, dx, dy);
        } catch (const EKYTMath2Error&) {
          return Fails();
        }
        return std::vector<TOut>{{r, 1}, {dx, 1}, {dy, 1}};
      },
      1e-12, 300, true);
  for (const bool Centred : {false, true}) {
    Add(
        Centred ? "CalcCenteredPolyFit" : "CalcPolyFit",
        [Points, Centred](Double s) -> TOuts {
          TCurveFit f;
          Points(f, s);
          TDoubleArray k, alpha;
          Double q = 0, shift = 0;
          Boolean near = false;
          try {
            if (Centred) {
              f.CalcCenteredPolyFit(3, k, alpha, shift, q, near);
            } else {
              f.CalcPolyFit(3, k, alpha, q, near);
            }
          } catch (const EKYTMath2Error&) {
            return Fails();
          }
          std::vector<TOut> o{{q, 0}};
          for (std::size_t j = 0; j < k.size(); ++j) o.push_back({k[j], 1 - static_cast<int>(j)});
          for (const Double a : alpha) o.push_back({a, 0});
          return o;
        },
        1e-9, 300, true);
  }
  return t;
}

TEST(ScaleRange, EveryResultScalesWithTheData) {
  std::vector<int> ks;
  for (int k = -300; k <= 300; k += 20) ks.push_back(k);
  for (const int k : {-299, -295, -155, -154, -77, 77, 154, 155, 295, 299}) ks.push_back(k);
  for (const TRoutine& r : Routines()) {
    SCOPED_TRACE(r.Name);
    const TOuts Base = r.Run(1.0);
    ASSERT_TRUE(Base.has_value());
    for (const int k : ks) {
      if (std::abs(k) > r.MaxK) continue;
      SCOPED_TRACE(k);
      const TOuts Got = r.Run(Pow10(k));
      if (!Got) {
        // A failure only where the routine may report one and some output cannot be
        // represented.
        EXPECT_TRUE(r.MayFail) << "a failure reported";
        bool Beyond = false;
        for (const TOut& o : *Base) {
          const long double w = std::fabs(static_cast<long double>(o.Value)) *
                                std::pow(10.0L, static_cast<long double>(k) * o.Power);
          Beyond = Beyond || (o.Value != 0 && (w > kMost || w < kLeastNormal));
        }
        EXPECT_TRUE(Beyond) << "a failure reported where every output is representable";
        continue;
      }
      ASSERT_EQ(Got->size(), Base->size());
      for (std::size_t i = 0; i < Got->size(); ++i) {
        SCOPED_TRACE(i);
        const TOut& b = (*Base)[i];
        ExpectScaled((*Got)[i].Value, b.Value,
                     std::pow(10.0L, static_cast<long double>(k) * b.Power), r.Tol);
      }
    }
  }
}

}  // namespace
}  // namespace kyt
