// Results at every magnitude of the data: statistical tests, correlations, variances,
// standardization and fits on data multiplied by 10^k, k from -300 to 300. A scale-free result
// (a p-value, a test statistic, a correlation, standardized values) must not change; a result
// in a power of the data's unit must scale with that power; a result beyond the Double range
// must be reported (a failure status, an error, or infinity where the header says so).
// Reference values from scipy 1.10 and numpy 1.24 (Debian's python3-scipy, python3-numpy) and
// exact rational arithmetic (Python's fractions), as given beside them.
#include "scale_range.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <optional>
#include <regex>
#include <set>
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

using scale::ExpectRel;
using scale::ExpectScaled;
using scale::Groups;
using scale::kX;
using scale::kY;
using scale::Times;
using scale::Values;

// scipy.stats.f_oneway(g1, g2, g3) and scipy.stats.levene(g1, g2, g3, center='mean'); the
// sums of squares about the group means and between them exactly (fractions).
constexpr Double kAnovaF = 17.572394666602225, kAnovaP = 9.173788189409916e-05;
constexpr Double kLeveneF = 1.1847270633038562, kLeveneP = 0.3312759091246208;
constexpr Double kSSB = 36.4449373433584, kSSW = 16.59190476190476;
// numpy.corrcoef(x, y)[0, 1]
constexpr Double kR = 0.8866926033929122;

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

TEST(ScaleRange, MatrixCorrelationNearTheLargestDouble) {
  // CalcCovar's correlation modes on columns near the largest Double: the sum of kX times 2^1020
  // overflows (its mean used to be infinite), and the deviations of 15, .., 15, -15 times 2^1020
  // from their mean 10 times 2^1020 do too (-25 times 2^1020). numpy.corrcoef on the columns as
  // they are: 0.8866926033929122 and -0.7107423155935333.
  const struct {
    Values X;
    Double R;
  } Cases[] = {{kX, kR}, {{15, 15, 15, 15, 15, -15}, -0.7107423155935333}};
  for (const auto& c : Cases) {
    for (const Double s : {0x1p1020, -0x1p1020}) {
      SCOPED_TRACE(c.R);
      SCOPED_TRACE(s);
      auto m = test::MakeMatrix({Times(c.X, s), Times(kY, s)});
      TMatrix r(nullptr);
      r.Resize(2, 2);
      ASSERT_TRUE(CalcCovar(m.get(), &r, 1, 2, 1, 6, 2));
      ExpectRel(r.Elem(1, 2), c.R, 1e-14);
      EXPECT_EQ(r.Elem(1, 1), 1.0);
      ASSERT_TRUE(CalcCovar(m.get(), &r, 1, 2, 1, 6, 3));
      ExpectRel(r.Elem(2, 1), c.R * c.R, 1e-14);
    }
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
  // A failed fit leaves the caller's outputs as they were (they used to hold the coefficients
  // beyond range, R^2 0 and the flag cleared).
  const TDoubleArray before = {1.5, -2.5};
  TDoubleArray k = before, alpha = before;
  Double q = 0.25;
  Boolean near = true;
  KYT_EXPECT_RAISES(fit.CalcPolyFit(6, k, alpha, q, near), EKYTMath2Error,
                    "CalcPolyFit: coefficient out of range");
  EXPECT_EQ(fit.RegModel(), rmNone);
  EXPECT_EQ(k, before);
  EXPECT_EQ(alpha, before);
  EXPECT_EQ(q, 0.25);
  EXPECT_TRUE(near);
  KYT_EXPECT_RAISES(fit.CalcPolyFit(40, k, alpha, q, near), EKYTMath2Error,
                    "CalcPolyFit: not enough data points");
  EXPECT_EQ(k, before);
  EXPECT_EQ(q, 0.25);
  EXPECT_TRUE(near);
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
  // The twelve integer points of the circle of radius 5 around (3, -4), in units of 2^-1060 and
  // 2^-1070: every coordinate a denormal, and the circle exactly on the denormal grid.
  for (const Double s : {0x1p-1060, 0x1p-1070}) {
    SCOPED_TRACE(s);
    fit.Init();
    for (const auto& [u, v] : {std::pair{5, 0},
                               {-5, 0},
                               {0, 5},
                               {0, -5},
                               {3, 4},
                               {3, -4},
                               {-3, 4},
                               {-3, -4},
                               {4, 3},
                               {4, -3},
                               {-4, 3},
                               {-4, -3}})
      fit.EnterStatValue((3 + u) * s, (-4 + v) * s);
    Double r = 0, dx = 0, dy = 0;
    fit.CalcCircleFit(r, dx, dy);
    EXPECT_EQ(r, 5 * s);
    EXPECT_EQ(dx, 3 * s);
    EXPECT_EQ(dy, -4 * s);
  }
}

// ---- the class check ----

// The outputs Got of row r on its data multiplied by Radix^Exponent against its outputs Base on
// the data as they are: each the power of that unit its TOut gives, equal to rounding, or
// infinity (a value below the normal Doubles) where that lies beyond the range. A failure is
// right only where some output cannot be represented, or where Known (FailsAt) says so.
void ExpectOutputs(const scale::TRoutine& r, const std::vector<scale::TOut>& Base,
                   const scale::TOuts& Got, long double Radix, int Exponent, bool Known) {
  const auto Unit = [&](int Power) {
    return std::pow(Radix, static_cast<long double>(Exponent) * Power);
  };
  if (!Got) {
    bool Beyond = Known;
    for (const scale::TOut& o : Base) {
      const long double w = std::fabs(static_cast<long double>(o.Value)) * Unit(o.Power);
      Beyond = Beyond || (o.Value != 0 && (w > scale::kMost || w < scale::kLeastNormal));
    }
    EXPECT_TRUE(Beyond) << "a failure reported where every output is representable";
    return;
  }
  EXPECT_FALSE(Known) << "success reported for a result out of range";
  if (Got->size() != Base.size()) {
    ADD_FAILURE() << Got->size() << " outputs instead of " << Base.size();
    return;
  }
  for (std::size_t i = 0; i < Got->size(); ++i) {
    SCOPED_TRACE(i);
    scale::ExpectScaled((*Got)[i].Value, Base[i].Value, Unit(Base[i].Power), r.Tol);
  }
}

TEST(ScaleRange, EveryResultScalesWithTheData) {
  using namespace scale;
  std::vector<int> ks;
  for (int k = -300; k <= 300; k += 20) ks.push_back(k);
  for (const int k : {-299, -295, -155, -154, -77, 77, 154, 155, 295, 299}) ks.push_back(k);
  std::vector<TRoutine> Rows;
  for (const auto& Part : {StatisRoutines(), ContainerRoutines(), ArrayRoutines(),
                           CurveFitRoutines(), Math2Routines(), TransformRoutines()})
    Rows.insert(Rows.end(), Part.begin(), Part.end());
  // An error a row raises is a failure of that row at that scale; the other rows go on.
  const auto Run = [](const TRoutine& r, Double s, bool& Raised) -> TOuts {
    Raised = false;
    try {
      return r.Run(s);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "raised " << e.what();
      Raised = true;
      return Fails();
    }
  };
  for (const TRoutine& r : Rows) {
    SCOPED_TRACE(r.Covers.front());
    bool Raised = false;
    const TOuts Base = Run(r, 1.0, Raised);
    if (!Base.has_value()) {
      ADD_FAILURE() << "no result on the data as they are";
      continue;
    }
    for (const int k : ks) {
      if (std::abs(k) > r.MaxK) continue;
      SCOPED_TRACE(k);
      const TOuts Got = Run(r, Pow10(k), Raised);
      if (Raised) continue;
      const bool Known = r.FailsAt && r.FailsAt(k);
      if (!Got) EXPECT_TRUE(r.MayFail || Known) << "a failure reported";
      ExpectOutputs(r, *Base, Got, 10.0L, k, Known);
    }
  }
}

// Rows left out of the check at the top of the Double range, by a pattern on the first name
// they cover, each with its reason.
struct TTopExclusion {
  const char* Pattern;
  const char* Reason;
};
const TTopExclusion kTopExclusions[] = {
    {"^TFastFourier::Transform$",
     "the transform is stored unscaled in its samples (no status, no unit): at the top of the "
     "range its lines beyond the Doubles are infinities of their sign, never NaN (see "
     "FastFourier.SamplesNearTheLargestDouble), so the spectra divided by N are infinite and "
     "the inverse formed from those infinities is NaN; exact values there would need a scale "
     "kept beside the samples"},
    {"^TCurveFit::Calc(Log|Power|Hoerl)Fit$",
     "the constant k0 lies beyond the Double range there (about s ln s for the logarithmic "
     "models, s^(1 - k1) and s^(1 - k2) for the power and Hoerl models) and the fits rightly "
     "report a failure, which the rows' outputs, taken in the unit, cannot show"},
};

TEST(ScaleRange, DataAtTheTopOfTheRange) {
  // Every row of the table on its data multiplied by a power of two (exact) that brings the
  // largest value to within a factor 4 of the largest Double (a little room for the few values
  // that rows form beside their data sets, such as an added outlier; sums of the values
  // overflow), and to within a factor 4n of it (n the largest count of one data set: the sum
  // of all values may just overflow). Rows whose inputs carry a higher power of the unit (a
  // variance as an argument: MaxK below 300) cannot be taken there. Scale-free
  // outputs must equal those on the data as they are, the others their power of the unit, or
  // infinity where that lies beyond the Double range.
  using namespace scale;
  std::vector<TRoutine> Rows;
  for (const auto& Part : {StatisRoutines(), ContainerRoutines(), ArrayRoutines(),
                           CurveFitRoutines(), Math2Routines(), TransformRoutines()})
    Rows.insert(Rows.end(), Part.begin(), Part.end());
  std::set<std::string> Used;
  for (const TRoutine& r : Rows) {
    const std::string& Name = r.Covers.front();
    SCOPED_TRACE(Name);
    bool Excluded = false;
    for (const TTopExclusion& x : kTopExclusions)
      if (std::regex_search(Name, std::regex(x.Pattern))) {
        Used.insert(x.Pattern);
        Excluded = true;
      }
    if (Excluded || r.MaxK < 300) continue;
    Extent() = TExtent{true};
    TOuts Base;
    try {
      Base = r.Run(1.0);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "raised " << e.what();
    }
    const TExtent e = Extent();
    Extent() = TExtent{};
    if (!Base.has_value()) continue;  // the check at every power of ten reports it
    if (!(e.Big > 0)) {
      ADD_FAILURE() << "no data formed through Times, TimesCols or Groups";
      continue;
    }
    const int Top = 1022 - std::ilogb(e.Big);
    const int ByCount = Top - static_cast<int>(std::ceil(std::log2(std::max<Double>(2, e.Count))));
    for (const int p : {Top, ByCount}) {
      SCOPED_TRACE(p);
      TOuts Got;
      try {
        Got = r.Run(std::ldexp(1.0, p));
      } catch (const std::exception& x) {
        ADD_FAILURE() << "raised " << x.what();
        continue;
      }
      ExpectOutputs(r, *Base, Got, 2.0L, p, false);
    }
  }
  for (const TTopExclusion& x : kTopExclusions)
    EXPECT_TRUE(Used.count(x.Pattern)) << "exclusion matches no row: " << x.Pattern;
}

TEST(ScaleRange, ShiftedDataKeepTheirResults) {
  // The data of the rows spread over about 5 units: with the offset c their condition is c / 5,
  // and a result formed from the deviations about the means keeps about that many digits fewer
  // than the precision of the data (a one-pass variance of data near 1E12 keeps none).
  for (const scale::TShiftRoutine& r : scale::ShiftRoutines()) {
    SCOPED_TRACE(r.Covers.front());
    const std::vector<scale::TShiftOut> Base = r.Run(0.0);
    for (const Double c : {1e4, 1e8, 1e12}) {
      SCOPED_TRACE(c);
      const std::vector<scale::TShiftOut> Got = r.Run(c);
      ASSERT_EQ(Got.size(), Base.size());
      const Double Tol = r.TolPerCondition * std::max(1.0, c / 5);
      for (std::size_t i = 0; i < Got.size(); ++i) {
        SCOPED_TRACE(i);
        const Double Want = Base[i].Value + (Base[i].Moves != 0 ? c : 0.0);
        EXPECT_NEAR(Got[i].Value, Want, Tol * std::max(1.0, std::fabs(Base[i].Value)));
      }
    }
  }
}

TEST(ScaleRange, RescaleOfSubnormalData) {
  // Cells m 2^-1074 (subnormal) and one normal cell 3 2^-1020, rescaled by their range and by
  // their largest magnitude: each quotient is the correctly rounded (x - P1) / P2 of the rounded
  // difference, from Python's fractions.
  const Values x = {0x5p-1074,
                    -0x3p-1074,
                    0x12d687p-1074,
                    -0x181cdp-1074,
                    0x8000000003039p-1074,
                    0x3p-1020,
                    -0xfffffffffffffp-1074};
  const struct {
    TRescaleMode Mode;
    Double P1, P2;
    Values Expected;
  } Cases[] = {
      {sctRange,
       -0x0.fffffffffffffp-1022,
       0x1.ap-1019,
       {0x1.3b13b13b13b19p-4, 0x1.3b13b13b13b0fp-4, 0x1.3b13b13c86a7ep-4, 0x1.3b13b13af603ep-4,
        0x1.d89d89d8a13f6p-4, 1.0, 0.0}},
      {sctMaxAbs,
       0.0,
       0x1.8p-1019,
       {0x1.aaaaaaaaaaaabp-54, -0x1p-54, 0x1.91e0955555555p-36, -0x1.0133555555555p-39,
        0x1.555555555d5edp-5, 1.0, -0x1.5555555555554p-4}},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(static_cast<int>(c.Mode));
    Values a = x;
    Double p1 = 0, p2 = 0;
    ASSERT_EQ(RescaleArray(a, 0, static_cast<Integer>(x.size()) - 1, c.Mode, p1, p2), 0);
    EXPECT_EQ(p1, c.P1);
    EXPECT_EQ(p2, c.P2);
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_EQ(a[i], c.Expected[i]) << i;
  }
}

}  // namespace
}  // namespace kyt
