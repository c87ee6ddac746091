// The normal distribution, error function, gamma and beta family, binomial coefficients,
// Fisher transform and the Weibull and hypergeometric densities. These follow fixed methods
// that stop at a relative change of 1E-8 (LnGamma: a six-term Lanczos series), so the
// reference values (scipy 1.10, commands beside them) are met to the stated tolerances.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <type_traits>
#include <vector>

#include "numerics/KYT_statis.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

const Double kNaN = std::numeric_limits<Double>::quiet_NaN();
const Double kInf = std::numeric_limits<Double>::infinity();

struct Point {
  Double x;
  Double expected;
};

struct Point2 {
  Double x;
  Double a;
  Double expected;
};

void ExpectRelative(Double actual, Double expected, Double tol) {
  EXPECT_NEAR(actual, expected, tol * std::fabs(expected)) << "expected " << expected;
}

TEST(StatisDeclarations, LevelsAndErrorClass) {
  static_assert(std::is_base_of_v<EKYTError, EKYTStatisError>);
  const Double levels[] = {0.2, 0.15, 0.1, 0.05, 0.01};
  for (int i = Dot20; i <= Dot01; ++i) EXPECT_EQ(NUMERICSIGNIFLEVEL[i], levels[i]);
  EXPECT_EQ(NUMERICSIGNIFLEVEL[Dot05], 0.05);
  const Double levelsEx[] = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5};
  for (int i = Dot001; i <= Dot500; ++i) EXPECT_EQ(NUMERICSIGLEVEL[i], levelsEx[i]);
  EXPECT_EQ(NUMERICSIGLEVEL.size(), 9u);
  EXPECT_EQ(ttHeteroScedastic, 2);
}

// ---------------------------------------------------------------------------------------------
// Normal distribution

TEST(NormalDistribution, Density) {
  // scipy.stats.norm.pdf(x)
  const Point cases[] = {{0, 0.3989422804014327},
                         {1, 0.24197072451914337},
                         {-2.5, 0.017528300493568537},
                         {6, 6.075882849823286e-09}};
  for (const Point& c : cases) {
    SCOPED_TRACE(c.x);
    ExpectRelative(nDistriDensity(c.x), c.expected, 2e-16);
  }
}

TEST(NormalDistribution, IntegralBodyAndTails) {
  EXPECT_EQ(nDistriIntegral(0), 0.5);
  // scipy.stats.norm.cdf(x). The lower tail keeps its relative accuracy down to the underflow
  // (it used to drop to 0 near x = -8).
  const Point cases[] = {{0.3, 0.6179114221889526},
                         {-0.3, 0.3820885778110474},
                         {1.5, 0.9331927987311419},
                         {-1.5, 0.06680720126885807},
                         {3, 0.9986501019683699},
                         {-3, 0.0013498980316300933},
                         {6, 0.9999999990134123},
                         {-6, 9.865876450376946e-10},
                         {-10, 7.61985302416047e-24},
                         {-20, 2.7536241186061556e-89},
                         {-37, 5.7255712225239266e-300},
                         {-kInf, 0},
                         {kInf, 1}};
  for (const Point& c : cases) {
    SCOPED_TRACE(c.x);
    ExpectRelative(nDistriIntegral(c.x), c.expected, 1e-8);
  }
  EXPECT_TRUE(std::isnan(nDistriIntegral(kNaN)));
}

TEST(NormalDistribution, Quantile) {
  // scipy.stats.norm.ppf(p); the bisection stops at |F - p| / p < 1E-8, which leaves about
  // 1E-8 / |z| in z (and 2.5E-8 at the centre).
  const Point cases[] = {{0.975, 1.959963984540054},    {0.3, -0.5244005127080409},
                         {0.9, 1.2815515655446004},     {1e-10, -6.361340902404056},
                         {1e-100, -21.273453560965322}, {1e-300, -37.0470962993612},
                         {1 - 1e-6, 4.753424308817087}, {1e-6, -4.753424308817087}};
  for (const Point& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_NEAR(nDistriQuantile(c.x), c.expected, 3e-8);
  }
  EXPECT_NEAR(nDistriQuantile(0.5), 0, 3e-8);
  // Far in the tail the relative test cannot be met; the bounded bisection still ends near
  // the root (scipy.stats.norm.ppf(1e-320) = -38.26912534303265).
  EXPECT_NEAR(nDistriQuantile(1e-320), -38.26912534303265, 1e-3);
  for (Double p : {0.0, 1.0, -0.5, 1.5, kNaN}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(nDistriQuantile(p), 0);
  }
}

TEST(NormalDistribution, ConfidenceInterval) {
  // 1.959963984540054 * 2 / sqrt(16) (scipy.stats.norm.ppf(0.975)).
  EXPECT_NEAR(ConfidenceInterval(0.05, 2, 16), 0.979981992270027, 2e-8);
  // alpha 0.01: 2.5758293035489004 * 3 / sqrt(5) (scipy.stats.norm.ppf(0.995)).
  EXPECT_NEAR(ConfidenceInterval(0.01, 3, 5), 3.4558376527027685, 4e-8);
  EXPECT_TRUE(std::isnan(ConfidenceInterval(0.05, 1, 0)));
  EXPECT_TRUE(std::isnan(ConfidenceInterval(0.05, 1, -3)));
}

// ---------------------------------------------------------------------------------------------
// Error function

TEST(ErrorFunction, AgainstReference) {
  EXPECT_EQ(Erf(0), 0);
  // scipy.special.erf(x)
  const Point cases[] = {{0.1, 0.1124629160182849}, {0.5, 0.5204998778130465},
                         {1, 0.8427007929497148},   {2, 0.9953222650189527},
                         {3.5, 0.9999992569016276}, {-1.2, -0.9103139782296353}};
  for (const Point& c : cases) {
    SCOPED_TRACE(c.x);
    ExpectRelative(Erf(c.x), c.expected, 1e-8);
    EXPECT_NEAR(ErfApprox(c.x), c.expected, 1.2e-7);
    EXPECT_NEAR(ErfApprox(-c.x), -ErfApprox(c.x), 1e-16);
  }
  // Where x^2 underflows the function is 2 x / sqrt(pi) to the last digit (mpmath).
  const Point tiny[] = {{1e-300, 1.1283791670955126e-300},
                        {-3e-200, -3.3851375012865377e-200},
                        {2e-155, 2.2567583341910252e-155},
                        {1e-9, 1.1283791670955126e-9}};
  for (const Point& c : tiny) {
    SCOPED_TRACE(c.x);
    ExpectRelative(Erf(c.x), c.expected, 1e-15);
  }
  EXPECT_NEAR(ErfApprox(0), 0, 1.2e-7);
  EXPECT_EQ(ErfApprox(30), 1);
  EXPECT_EQ(ErfApprox(-30), -1);
  EXPECT_TRUE(std::isnan(Erf(kNaN)));
}

// ---------------------------------------------------------------------------------------------
// Gamma and beta family

TEST(GammaFamily, LnGamma) {
  // scipy.special.gammaln(x); the six-term series is good to about 2E-10 absolute.
  const Point cases[] = {{1e-6, 13.81550998074943},
                         {0.5, 0.5723649429247},
                         {1, 0},
                         {1.5, -0.12078223763524526},
                         {2, 0},
                         {3, 0.6931471805599453},
                         {7.3, 7.147892523022249},
                         {100, 359.1342053695754},
                         {12345.6, 103959.18506616844},
                         {1e8, 1742068066.1038349}};
  for (const Point& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_NEAR(LnGamma(c.x), c.expected, 3e-10 + 2e-16 * std::fabs(c.expected));
  }
  for (Double x : {0.0, -1.0, -2.5, kNaN}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(LnGamma(x), 0);
  }
}

TEST(GammaFamily, LnGammaOfTheSmallestArguments) {
  // mpmath.loggamma(x) at 200 bits. Below about 1.1E-306 the series' first term 76.18 / x
  // overflowed and the result was +infinity; on both sides of 1E-300, where the form changes,
  // the result is the same to the series' precision.
  const Point cases[] = {{1e-200, 460.51701859880916},
                         {1e-300, 690.7755278982137},
                         {9.9e-301, 690.7855782340672},
                         {1e-307, 706.893623549172},
                         {2.2250738585072014e-308, 708.3964185322641},
                         {1e-310, 713.8013788281542},
                         {5e-324, 744.4400719213812}};
  for (const Point& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_NEAR(LnGamma(c.x), c.expected, 3e-10);
  }
}

TEST(GammaFamily, IncompleteGamma) {
  // scipy.special.gammainc(a, x); note the argument order IncompleteGamma(x, a). Both the
  // series (x < a + 1) and the continued fraction are exercised.
  const Point2 cases[] = {{0.5, 2, 0.09020401043104986},    {2, 2, 0.5939941502901616},
                          {3, 2, 0.8008517265285442},       {10, 3.5, 0.9944303169270544},
                          {0.1, 0.5, 0.34527915398142317},  {50, 40, 0.935429631078867},
                          {1e-3, 1e-2, 0.9385706525261288}, {200, 150, 0.9999032137800506}};
  for (const Point2& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.a);
    ExpectRelative(IncompleteGamma(c.x, c.a), c.expected, 2e-9);
  }
  for (const Point2& c : std::vector<Point2>{{0, 2, 0}, {-1, 2, 0}, {1, 0, 0}, {1, -1, 0}}) {
    EXPECT_EQ(IncompleteGamma(c.x, c.a), 0);
  }
  // Large shapes, where a fixed number of steps does not settle: mpmath.gammainc (50 digits).
  const Point2 large[] = {{1e5, 1e5 + 300, 0.17177944996081052}, {2e4, 2e4, 0.50094031623374932}};
  for (const Point2& c : large) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.a);
    ExpectRelative(IncompleteGamma(c.x, c.a), c.expected, 1e-12);
  }
  // Shapes above 2^31 - 1 (Temme's expansion; the fixed fraction gave 0.874 for 1 at
  // a = 1E300): P(a, x) of the exact Doubles by mpmath (30 .. 60 digits) quadrature of the
  // definition, Q = a^a e^-a / Gamma(a) integral from x/a to infinity of
  // e^(-a (u - 1 - ln u)) du / u, which agrees with the series x^a e^-x / Gamma(a + 1)
  // hyp1f1(1, a + 1, x) (what mpmath.gammainc sums) to 25 digits at a = 3.2E9; the deepest
  // lower tails (near 1E-307) by that series itself; and 0 or 1 where the Chernoff bound e^-D,
  // D = a (x/a - 1 - ln(x/a)) > 800, puts the smaller tail below the Doubles.
  // x = a (1 + k / sqrt a), the neighbours of a, and x/a from 0.5 to 2.
  const Point2 huge[] = {
      {3219097127.9676595, 3221225472.0, 3.378228350669555e-308},
      {3220771425.273101, 3221225472.0, 6.202292956520502e-16},
      {3221168716.1591377, 3221225472.0, 0.1586552539195461},
      {3221225472.0, 3221225472.0, 0.5000023430321552},
      {3221253849.920431, 3221225472.0, 0.6914640120619656},
      {3221395739.5225873, 3221225472.0, 0.998649893730918},
      {3221225472.0000005, 3221225472.0, 0.500002343035507},
      {3221225471.9999995, 3221225472.0, 0.5000023430288034},
      {9996250000.0, 10000000000.0, 3.8627867820586533e-308},
      {9999200000.0, 10000000000.0, 6.210359211247308e-16},
      {9999900000.0, 10000000000.0, 0.1586552539274242},
      {10000000000.0, 10000000000.0, 0.5000013298076014},
      {10000050000.0, 10000000000.0, 0.6914633414371466},
      {10000300000.0, 10000000000.0, 0.998649983783308},
      {10000000000.000002, 10000000000.0, 0.5000013298152105},
      {9999999999.999998, 10000000000.0, 0.5000013297999921},
      {999962500000.0, 1000000000000.0, 4.525104776223739e-308},
      {999992000000.0, 1000000000000.0, 6.219899681443617e-16},
      {999999000000.0, 1000000000000.0, 0.15865525393141672},
      {1000000000000.0, 1000000000000.0, 0.5000001329807602},
      {1000000500000.0, 1000000000000.0, 0.691462549290343},
      {1000003000000.0, 1000000000000.0, 0.9986500901500831},
      {1000000000000.0001, 1000000000000.0, 0.5000001330294591},
      {999999999999.9999, 1000000000000.0, 0.5000001329320611},
      {999998814145877.4, 1000000000000000.0, 4.602793411150917e-308},
      {999999747017787.1, 1000000000000000.0, 6.220926925016052e-16},
      {999999968377223.4, 1000000000000000.0, 0.15865525375304637},
      {1000000000000000.0, 1000000000000000.0, 0.5000000042052208},
      {1000000015811388.2, 1000000000000000.0, 0.6914624634912967},
      {1000000094868329.8, 1000000000000000.0, 0.9986501015869284},
      {1000000000000000.1, 1000000000000000.0, 0.5000000057821787},
      {999999999999999.9, 1000000000000000.0, 0.500000002628263},
      {9.999999992e+19, 1e+20, 6.221001856513756e-16},
      {9.999999999e+19, 1e+20, 0.15865508048690385},
      {1e+20, 1e+20, 0.500000000013298},
      {1.00000000005e+20, 1e+20, 0.6914625874630166},
      {1.0000000003e+20, 1e+20, 0.9986501042362927},
      {1.0000000000000002e+20, 1e+20, 0.5000006536403303},
      {9.999999999999998e+19, 1e+20, 0.49999934638626586},
      {9.99999999999992e+29, 1e+30, 5.200296951676177e-16},
      {9.99999999999999e+29, 1e+30, 0.16227214869029363},
      {1e+30, 1e+30, 0.5000000000000001},
      {1.0000000000000006e+30, 1e+30, 0.7132655183419796},
      {1.000000000000003e+30, 1e+30, 0.9984391220285881},
      {1.0000000000000002e+30, 1e+30, 0.555961335798131},
      {9.999999999999999e+29, 1e+30, 0.4440386642018692},
      {1e+100, 1e+100, 0.5},
      {1e+300, 1e+300, 0.5},
  };
  // Tails that the Chernoff bound puts below half an ulp of 1, or below the least subnormal.
  for (const Double a : {3221225472.0, 1e10, 1e12, 1e15, 1e20, 1e30, 1e100, 1e300}) {
    const Double r = std::sqrt(a);
    for (const Double x :
         {a / 2, a * 0.999, a - 40 * r, a + 12 * r, a + 37 * r, a * 1.001, a * 2}) {
      if (x == a) continue;  // a +- k sqrt(a) rounds to a from 1E32 on
      SCOPED_TRACE(testing::Message() << std::setprecision(17) << x << ", " << a);
      EXPECT_EQ(IncompleteGamma(x, a), x > a ? 1 : 0);
    }
  }
  for (const Double a : {1e100, 1e300}) {
    EXPECT_EQ(IncompleteGamma(std::nextafter(a, 0.0), a), 0);
    EXPECT_EQ(IncompleteGamma(std::nextafter(a, 2 * a), a), 1);
  }
  for (const Point2& c : huge) {
    SCOPED_TRACE(testing::Message() << std::setprecision(17) << c.x << ", " << c.a);
    // The logarithm of a small tail is itself rounded: its relative error grows with it.
    const Double p = IncompleteGamma(c.x, c.a);
    ExpectRelative(p, c.expected, 1e-15 * (2 + std::fabs(std::log(c.expected))));
  }
  // Far in the upper tail of the continued fraction the tail underflows: P = 1 (the fraction
  // itself would overflow), as mpmath gives.
  EXPECT_EQ(IncompleteGamma(1e300, 5), 1);
  EXPECT_EQ(IncompleteGamma(1e200, 0.5), 1);
  // An infinite shape used to spin forever in the series (every term 0, the relative test
  // never met); it now ends.
  EXPECT_TRUE(std::isnan(IncompleteGamma(1, kInf)));
}

TEST(GammaFamily, IncompleteBeta) {
  // scipy.special.betainc(a, b, x)
  struct Case {
    Double x, a, b, expected;
  };
  const Case cases[] = {{0.3, 2, 3, 0.3483},
                        {0.9, 2, 3, 0.9963},
                        {0.5, 0.5, 0.5, 0.5},
                        {0.01, 1, 20, 0.18209306240276912},
                        {0.999, 30, 2, 0.9995438962809783},
                        {0.45, 50, 60, 0.4642352914306064}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.a << ", " << c.b);
    ExpectRelative(IncompleteBeta(c.x, c.a, c.b), c.expected, 1e-9);
  }
  // Large shapes need many steps of the continued fraction: 1/2 by symmetry, and mpmath's
  // quadrature of the density (30 digits) near the peak.
  const Case large[] = {{0.5, 1e6, 1e6, 0.5}, {0.4999, 1e6, 1e6, 0.38864871786232204}};
  for (const Case& c : large) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.a << ", " << c.b);
    ExpectRelative(IncompleteBeta(c.x, c.a, c.b), c.expected, 1e-12);
  }
  EXPECT_EQ(IncompleteBeta(0, 2, 3), 0);
  EXPECT_EQ(IncompleteBeta(1, 2, 3), 1);
  EXPECT_EQ(IncompleteBeta(-0.5, 2, 3), 0);
  EXPECT_EQ(IncompleteBeta(1.5, 2, 3), 1);
  EXPECT_TRUE(std::isnan(IncompleteBeta(0.5, 0, 3)));
  EXPECT_TRUE(std::isnan(IncompleteBeta(0.5, 2, -1)));
}

TEST(GammaFamily, LnBeta) {
  // scipy.special.betaln(a, b)
  const Point2 cases[] = {{0.5, 0.5, 1.1447298858494},
                          {2, 3, -2.4849066497880004},
                          {10, 0.5, -0.566432796397594},
                          {100, 200, -192.134192274979}};
  for (const Point2& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.a);
    EXPECT_NEAR(LnBeta(c.x, c.a), c.expected, 1e-9);
  }
  // Shapes far apart or large, where LnGamma(a) + LnGamma(b) - LnGamma(a + b) cancels:
  // mpmath.log(mpmath.beta(a, b)) with 40 digits.
  const Point2 apart[] = {{1e-300, 1e300, 690.77552789821371},
                          {0.5, 1e20, -22.453485987015757},
                          {3e5, 2e5, -336510.76218907812},
                          {1e308, 1e308, -1.3862943611198906e+308}};
  for (const Point2& c : apart) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.a);
    ExpectRelative(LnBeta(c.x, c.a), c.expected, 1e-13);
  }
  EXPECT_EQ(LnBeta(-1, 2), 0);
  EXPECT_EQ(LnBeta(2, -0.5), 0);
}

// ---------------------------------------------------------------------------------------------
// Binomial coefficients

TEST(BinomialCoefficients, ExactAndLimits) {
  // python3 math.comb(n, k); -1 above 2147483647.
  struct Case {
    Integer n, k, expected;
  };
  const Case cases[] = {
      {5, 2, 10},
      {2, 5, 0},
      {-1, 0, 0},
      {3, -1, 0},
      {0, 0, 1},
      {7, 7, 1},
      {40, 20, -1},
      {30, 15, 155117520},
      // Above 1E8 the logarithmic route could miss by one; these are exact.
      {31, 15, 300540195},
      {32, 16, 601080390},
      {33, 16, 1166803110},
      {34, 17, -1},  // 2333606220
      {65536, 2, 2147450880},
      {65537, 2, -1},  // 2147516416
      {2147483647, 1, 2147483647},
      {2147483647, 2147483646, 2147483647},
      {2147483647, 2, -1},
      {1290, 3, 356949880},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " over " << c.k);
    EXPECT_EQ(BinomCoeff(c.n, c.k), c.expected);
  }
}

TEST(BinomialCoefficients, Logarithm) {
  // ln C(10, 3) = ln 120 = 4.787491742782046; ln C(100, 50) = 66.78384165201743
  // (python3 math.log(math.comb(100, 50))).
  EXPECT_NEAR(LnBinomCoeff(10, 3), 4.787491742782046, 1e-9);
  EXPECT_NEAR(LnBinomCoeff(100, 50), 66.78384165201743, 1e-9);
  EXPECT_NEAR(LnBinomCoeff(5, 0), 0, 1e-9);
  for (const auto& [n, k] : std::vector<std::pair<Integer, Integer>>{{3, 5}, {-1, 0}, {3, -1}}) {
    EXPECT_EQ(LnBinomCoeff(n, k), -1.0);
  }
}

// ---------------------------------------------------------------------------------------------
// Fisher transform

TEST(FisherTransform, ValuesAndRange) {
  // numpy.arctanh(r)
  EXPECT_EQ(FisherTransform(0), 0);
  ExpectRelative(FisherTransform(0.5), 0.5493061443340549, 4e-16);
  ExpectRelative(FisherTransform(-0.9), -1.4722194895832204, 4e-16);
  // Near 0 the quotient form (1 + r)/(1 - r) would keep only the digits of 1 + r.
  ExpectRelative(FisherTransform(1e-10), 1e-10, 2e-16);
  for (Double r : {1.0, -1.0, 1.5, -7.0, kNaN}) {
    SCOPED_TRACE(r);
    KYT_EXPECT_RAISES(FisherTransform(r), EKYTStatisError,
                      "FisherTransform: argument out of range");
  }
  ExpectRelative(FisherTransformInv(0.5493061443340549), 0.5, 4e-16);
  EXPECT_EQ(FisherTransformInv(0), 0);
  // e^(2z) overflows here; the transform itself is simply +-1.
  EXPECT_EQ(FisherTransformInv(1000), 1);
  EXPECT_EQ(FisherTransformInv(-1000), -1);
}

// ---------------------------------------------------------------------------------------------
// Densities

TEST(WeibullDensity, AgainstReference) {
  // scipy.stats.weibull_min.pdf(x, beta, scale=eta)
  struct Case {
    Double x, beta, eta, expected;
  };
  const Case cases[] = {{1, 2, 1, 0.7357588823428848},
                        {2.5, 1.5, 2, 0.20728662477388357},
                        {0.2, 0.5, 3, 0.4986088998244565},
                        {3, 1, 1, 0.04978706836786394}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    ExpectRelative(WeibullDensity(c.x, c.beta, c.eta), c.expected, 1e-15);
  }
  for (const Case& c :
       std::vector<Case>{{0, 2, 1, 0}, {-1, 2, 1, 0}, {1, 2, 0, 0}, {1, 2, -1, 0}}) {
    EXPECT_EQ(WeibullDensity(c.x, c.beta, c.eta), 0);
  }
  // Far out x^(beta-1) overflows while the exponential underflows: the density is 0, not NaN.
  EXPECT_EQ(WeibullDensity(1e200, 3, 1), 0);
  // x and eta so far apart that x / eta under- or overflows, or beta / eta overflows beside a
  // vanishing exponential, while the density lies in the Doubles: mpmath with 40 digits
  // (beta = 1E5 multiplies the rounding of x / eta a hundred thousand times).
  const Case apart[] = {{1e-300, 0.1, 1e300, 9.9999999999999236e+238},
                        {5e-324, 0.5, 1e10, 2.2494568972715982e+156},
                        {1e300, 0.001, 1e-300, 7.4309189808001579e-305},
                        {0.99e-305, 1e5, 1e-305, 3.3406006431868917e-127}};
  for (const Case& c : apart) {
    SCOPED_TRACE(c.x);
    ExpectRelative(WeibullDensity(c.x, c.beta, c.eta), c.expected, 1e-10);
  }
}

TEST(HyperGeometricDensity, Values) {
  // p = 0.5, npop = 10, nsample = 4: C(5, x) C(5, 4 - x) / C(10, 4) = (5, 50, 100, 50, 5)/210.
  const Double expected[] = {5.0 / 210, 50.0 / 210, 100.0 / 210, 50.0 / 210, 5.0 / 210};
  for (Integer x = 0; x <= 4; ++x) {
    SCOPED_TRACE(x);
    ExpectRelative(HyperGeoDistriDensity(0.5, 10, 4, x), expected[x], 2e-9);
  }
  EXPECT_EQ(HyperGeoDistriDensity(0.5, 10, 4, 5), 0);
  EXPECT_EQ(HyperGeoDistriDensity(0.5, 10, 4, -1), 0);
  // K = round(0.25 * 10) = 2 (half to even): x = 2 of 2 draws is 1/C(10, 2) = 1/45, x = 3 is
  // impossible; with 9 draws at least 1 success must come (x = 0 is impossible).
  ExpectRelative(HyperGeoDistriDensity(0.25, 10, 2, 2), 1.0 / 45, 2e-9);
  EXPECT_EQ(HyperGeoDistriDensity(0.25, 10, 3, 3), 0);
  EXPECT_EQ(HyperGeoDistriDensity(0.25, 10, 9, 0), 0);
  // scipy.stats.hypergeom.pmf(17, 100, 37, 40)
  ExpectRelative(HyperGeoDistriDensity(0.37, 100, 40, 17), 0.10875705294195012, 1e-8);
}

TEST(HyperGeometricDensity, ErrorsInOrder) {
  struct Case {
    Double p;
    Integer npop, nsample;
    const char* message;
  };
  const Case cases[] = {
      {-0.1, 10, 4, "HyperGeoDistriDensity: probability p must be between 0.0 and 1.0"},
      {1.1, 0, 4, "HyperGeoDistriDensity: probability p must be between 0.0 and 1.0"},
      {kNaN, 10, 4, "HyperGeoDistriDensity: probability p must be between 0.0 and 1.0"},
      {0.5, 0, 4, "HyperGeoDistriDensity: npop must be greater than 0"},
      {0.5, -3, -5, "HyperGeoDistriDensity: npop must be greater than 0"},
      {0.5, 10, 11, "HyperGeoDistriDensity: nsample must not be greater than npop"},
      {0.5, 10, 0, "HyperGeoDistriDensity: nsample must not be less than 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    KYT_EXPECT_RAISES(HyperGeoDistriDensity(c.p, c.npop, c.nsample, 1), EKYTStatisError, c.message);
  }
}

}  // namespace
}  // namespace kyt
