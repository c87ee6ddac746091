// The chi-square, F, t, binomial and Mann-Whitney U distributions, computed to nearly full
// precision. Reference values: scipy 1.10 in the body (scipy.stats.<dist>.cdf/pdf/ppf), and
// mpmath 1.2 at 50 digits in the tails and for large degrees of freedom, where scipy itself
// loses digits:
//   mp.gammainc(df/2, 0, x/2, regularized=True)               chi-square integral
//   mp.betainc(df/2, 1/2, 0, df/(df+t^2), regularized=True)/2  t integral, t < 0
//   mp.betainc(d1/2, d2/2, 0, d1 x/(d1 x+d2), regularized=True) F integral
//   mp.binomial(n, k) p^k (1-p)^(n-k), mp.betainc(n-k, k+1, 0, 1-p, regularized=True)
// with densities from mp.loggamma, and quantiles by bisection of those integrals to 1E-20.
// Tolerances are relative unless stated.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "numerics/KYT_statis.h"

namespace kyt {
namespace {

const Double kNaN = std::numeric_limits<Double>::quiet_NaN();
const Double kInf = std::numeric_limits<Double>::infinity();

// Integrals, densities and quantiles are good to a few 1E-13 relative; far in the tails a
// little more, as every method that forms a tiny value from its logarithm pays about
// 1E-16 |ln value|.
void ExpectRelative(Double actual, Double expected, Double tol) {
  EXPECT_NEAR(actual, expected, tol * std::fabs(expected)) << "expected " << expected;
}

void ExpectRelative(Double actual, Double expected) {
  const Double lnSize = expected == 0 ? 0 : std::fabs(std::log(std::fabs(expected)));
  ExpectRelative(actual, expected, 3e-13 + 1e-15 * lnSize);
}

struct Case1 {
  Double x;
  Integer df;
  Double expected;
};

struct Case2 {
  Double x;
  Integer df1, df2;
  Double expected;
};

// ---------------------------------------------------------------------------------------------
// Chi-square

TEST(ChiSquareDistribution, Integral) {
  const Case1 cases[] = {
      {0.5, 1, 0.5204998778130466},  // scipy
      {3.0, 4, 0.4421745996289252},        {10, 10, 0.5595067149347879},
      {0.001, 2, 0.0004998750208307296},   {150, 100, 0.9990960679576459},
      {1e-5, 30, 2.333718226875054e-92},  // mpmath from here
      {500, 1000, 4.0671656819990014e-44}, {1000, 1000, 0.5059471461707603},
      {1e-300, 1, 7.978845608028654e-151}, {1e5, 100000, 0.5005947081047933},
  };
  for (const Case1& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", df " << c.df);
    ExpectRelative(chi2DistriIntegral(c.x, c.df), c.expected);
  }
  EXPECT_EQ(chi2DistriIntegral(0, 3), 0);
  EXPECT_EQ(chi2DistriIntegral(-2, 3), 0);
  EXPECT_EQ(chi2DistriIntegral(kInf, 3), 1);
  // scipy.stats.chi2.sf(300, 100) = 7.102754102519513e-22: the integral is 1 to the last bit.
  EXPECT_EQ(chi2DistriIntegral(300, 100), 1);
}

TEST(ChiSquareDistribution, Density) {
  const Case1 cases[] = {
      {1, 1, 0.2419707245191434},  // scipy
      {2, 2, 0.18393972058572117},
      {5, 10, 0.0668009428905426},
      {0.01, 1, 3.969525474770118},
      {1e-300, 3, 3.989422804014327e-151},  // mpmath: no underflow of x^(a-1) e^(-x/2)
      {1e5, 100000, 0.0008920605713075277},
  };
  for (const Case1& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", df " << c.df);
    ExpectRelative(Chi2DistriDensity(c.x, c.df), c.expected);
  }
  EXPECT_EQ(Chi2DistriDensity(0, 1), kInf);
  EXPECT_EQ(Chi2DistriDensity(0, 2), 0.5);
  EXPECT_EQ(Chi2DistriDensity(0, 3), 0);
  EXPECT_EQ(Chi2DistriDensity(-1, 3), 0);
}

TEST(ChiSquareDistribution, Quantile) {
  const Case1 cases[] = {
      {0.95, 1, 3.841458820694124},  // scipy
      {0.05, 10, 3.9402991361190605},
      {0.5, 2, 1.386294361119891},  // 2 ln 2
      {0.999, 50, 86.66081519040317},
      {0.3, 7, 4.671330448981073},
      {1e-300, 10, 5.210342169394704e-60},  // mpmath
      {1 - 1e-15, 5, 79.63766340252685},
      {0.3, 100000, 99764.99850203609},
      {1e-300, 2, 2e-300},                   // -2 ln(1 - p)
      {1e-100, 1, 1.5707963267948966e-200},  // pi p^2 / 2 to leading order
  };
  for (const Case1& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", df " << c.df);
    ExpectRelative(chi2DistriQuantile(c.x, c.df), c.expected);
  }
  // The quantile of df 1 at 1E-300 is about 1.6E-600: below the smallest Double.
  EXPECT_LE(chi2DistriQuantile(1e-300, 1), std::numeric_limits<Double>::denorm_min());
  EXPECT_EQ(chi2DistriQuantile(0, 4), 0);
  EXPECT_EQ(chi2DistriQuantile(1, 4), kInf);
}

// ---------------------------------------------------------------------------------------------
// Student t

TEST(TDistribution, Integral) {
  const Case1 cases[] = {
      {2, 5, 0.9490302605850709},  // scipy
      {-2, 5, 0.05096973941492914},         {-50, 3, 8.808576020635976e-06},
      {1.5, 30, 0.927967035435677},         {-0.2, 100, 0.42094336810122535},
      {-1e10, 1, 3.1830988618379065e-11},  // mpmath
      {-1e30, 5, 9.49016724556236e-150},    {-10, 100000, 7.816507650103639e-24},
      {-2, 10000000, 0.022750145445921476}, {1e-12, 10, 0.5000000000003891},
      {0.5, 1, 0.6475836176504333},  // 1/2 + atan(1/2)/pi
      {1, 2, 0.7886751345948129},    // 1/2 + t/(2 sqrt(2 + t^2))
  };
  for (const Case1& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", df " << c.df);
    ExpectRelative(tDistriIntegral(c.x, c.df), c.expected);
  }
  EXPECT_EQ(tDistriIntegral(0, 7), 0.5);
  EXPECT_EQ(tDistriIntegral(-kInf, 7), 0);
  EXPECT_EQ(tDistriIntegral(kInf, 7), 1);
}

TEST(TDistribution, Density) {
  const Case1 cases[] = {
      {2, 5, 0.06509031032621647},  // scipy
      {-0.7, 3, 0.2715883590882466},        {1, 30, 0.237993342322879},
      {-10, 100000, 7.885295542436453e-23},  // mpmath
      {0, 10000000, 0.3989422704278758},    {1e20, 4, 1.2e-99},
      {0, 1, 0.3183098861837907},  // 1/pi
  };
  for (const Case1& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", df " << c.df);
    ExpectRelative(tDistriDensity(c.x, c.df), c.expected);
  }
  EXPECT_EQ(tDistriDensity(1e300, 3), 0);
}

TEST(TDistribution, Quantile) {
  const Case1 cases[] = {
      // mpmath throughout (scipy's t.ppf is off by up to 1E-8 here: 5.84090929975643 for
      // 0.995 and df 3).
      {0.975, 10, 2.2281388519862744},      {0.995, 3, 5.840909309733355},
      {0.1, 30, -1.3104150253913955},       {0.999999, 30, 5.871117120408623},
      {1e-300, 3, -1.033110836044653e+100}, {0.5 + 1e-10, 5, 2.6343057421036885e-10},
      {0.3, 10000000, -0.5244005294232538}, {1e-20, 1000, -9.467044815255925},
      {0.05, 1, -6.313751514675044},                                       // -1/tan(pi p)
      {1e-300, 1, -3.183098861837907e+299}, {0.6, 1, 0.3249196962329063},  // tan(pi (p - 1/2))
      {0.975, 2, 4.302652729749464},  // (2p - 1)/sqrt(2p(1 - p))
      {1e-300, 2, -7.071067811865475e+149},
  };
  for (const Case1& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", df " << c.df);
    ExpectRelative(tDistriQuantile(c.x, c.df), c.expected);
  }
  EXPECT_EQ(tDistriQuantile(0.5, 9), 0);
  EXPECT_EQ(tDistriQuantile(0, 9), -kInf);
  EXPECT_EQ(tDistriQuantile(1, 9), kInf);
  // Symmetric to the last bit: the upper quantile is computed from 1 - p, which is exact
  // (as are the p below, and so 1 - (1 - p)).
  for (Integer df : {1, 2, 3, 17}) {
    for (Double p : {0.0078125, 0.25, 0.4375}) {
      EXPECT_EQ(tDistriQuantile(1 - p, df), -tDistriQuantile(p, df)) << p << ", df " << df;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// F

TEST(FDistribution, Integral) {
  const Case2 cases[] = {
      {1, 3, 10, 0.5676627969783029},  // scipy
      {3.7082648190468435, 3, 10, 0.95},      {0.5, 7, 2, 0.20557426301997794},
      {20, 2, 20, 0.9999830649121916},        {1e-3, 30, 1000, 4.063608238659796e-40},  // mpmath
      {1e-100, 5, 2, 9.882117688026186e-250}, {1, 1000000, 1000000, 0.5},               // symmetry
      {0.1, 1, 1, 0.19498222904213666},  // (2/pi) atan(sqrt(x))
  };
  for (const Case2& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.df1 << ", " << c.df2);
    ExpectRelative(FDistriIntegral(c.x, c.df1, c.df2), c.expected);
  }
  EXPECT_EQ(FDistriIntegral(0, 3, 4), 0);
  EXPECT_EQ(FDistriIntegral(-1, 3, 4), 0);
  EXPECT_EQ(FDistriIntegral(kInf, 3, 4), 1);
}

TEST(FDistribution, Density) {
  const Case2 cases[] = {
      {1, 3, 10, 0.40412281148856155},  // scipy
      {0.5, 7, 2, 0.5232799422326709},        {2, 2, 20, 0.13458798574153816},
      {1e-200, 5, 2, 2.470529422006546e-299},  // mpmath
      {1e20, 3, 4, 6.666666666666667e-60},
  };
  for (const Case2& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.df1 << ", " << c.df2);
    ExpectRelative(FDistriDensity(c.x, c.df1, c.df2), c.expected);
  }
  EXPECT_EQ(FDistriDensity(0, 1, 5), kInf);
  EXPECT_EQ(FDistriDensity(0, 2, 5), 1);
  EXPECT_EQ(FDistriDensity(0, 3, 5), 0);
  EXPECT_EQ(FDistriDensity(-2, 3, 5), 0);
}

TEST(FDistribution, Quantile) {
  const Case2 cases[] = {
      {0.95, 3, 10, 3.7082648190468435},  // scipy
      {0.05, 2, 20, 0.051425069699998},          {0.999, 1, 1, 405284.0679028485}, {0.5, 12, 12, 1},
      {1e-10, 1000000, 2, 0.043428448198000465},  // mpmath
      {1e-100, 4, 6, 6.123724356957946e-51},
  };
  for (const Case2& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.df1 << ", " << c.df2);
    ExpectRelative(FDistriQuantile(c.x, c.df1, c.df2), c.expected);
  }
  EXPECT_EQ(FDistriQuantile(0, 3, 4), 0);
  EXPECT_EQ(FDistriQuantile(1, 3, 4), kInf);
}

// The quantile inverts the integral, across shapes and into both tails: F(Q(p)) = p up to
// 1E-13 of the smaller tail, plus what a relative error of 1E-13 in Q moves F by
// (|Q| f(Q) 1E-13), since a steep F cannot be matched more closely by any Double.
struct TDistributionFunctions {
  const char* name;
  Double (*integral)(Double, Integer);
  Double (*density)(Double, Integer);
  Double (*quantile)(Double, Integer);
};

Double FIntegralDf7(Double x, Integer df) {
  return FDistriIntegral(x, df, 7);
}
Double FDensityDf7(Double x, Integer df) {
  return FDistriDensity(x, df, 7);
}
Double FQuantileDf7(Double p, Integer df) {
  return FDistriQuantile(p, df, 7);
}
Double FIntegral5Df(Double x, Integer df) {
  return FDistriIntegral(x, 5, df);
}
Double FDensity5Df(Double x, Integer df) {
  return FDistriDensity(x, 5, df);
}
Double FQuantile5Df(Double p, Integer df) {
  return FDistriQuantile(p, 5, df);
}

TEST(ContinuousDistributions, QuantileInvertsIntegral) {
  const TDistributionFunctions distributions[] = {
      {"chi-square", chi2DistriIntegral, Chi2DistriDensity, chi2DistriQuantile},
      {"t", tDistriIntegral, tDistriDensity, tDistriQuantile},
      {"F(df, 7)", FIntegralDf7, FDensityDf7, FQuantileDf7},
      {"F(5, df)", FIntegral5Df, FDensity5Df, FQuantile5Df},
  };
  for (const TDistributionFunctions& d : distributions) {
    for (Integer df : {1, 2, 3, 8, 40, 1000, 1000000}) {
      for (Double p : {1e-100, 1e-12, 0.003, 0.2, 0.5, 0.77, 0.9999}) {
        SCOPED_TRACE(testing::Message() << d.name << ", p " << p << ", df " << df);
        const Double q = d.quantile(p, df);
        const Double tol = 1e-13 * (std::min(p, 1 - p) + std::fabs(q) * d.density(q, df));
        EXPECT_NEAR(d.integral(q, df), p, tol);
      }
    }
  }
}

TEST(ContinuousDistributions, InvalidArguments) {
  for (Integer df : {0, -3}) {
    SCOPED_TRACE(df);
    EXPECT_TRUE(std::isnan(chi2DistriIntegral(1, df)));
    EXPECT_TRUE(std::isnan(Chi2DistriDensity(1, df)));
    EXPECT_TRUE(std::isnan(chi2DistriQuantile(0.5, df)));
    EXPECT_TRUE(std::isnan(tDistriIntegral(1, df)));
    EXPECT_TRUE(std::isnan(tDistriDensity(1, df)));
    EXPECT_TRUE(std::isnan(tDistriQuantile(0.5, df)));
    EXPECT_TRUE(std::isnan(FDistriIntegral(1, df, 3)));
    EXPECT_TRUE(std::isnan(FDistriDensity(1, 3, df)));
    EXPECT_TRUE(std::isnan(FDistriQuantile(0.5, df, 3)));
  }
  for (Double p : {-0.1, 1.1, kNaN}) {
    SCOPED_TRACE(p);
    EXPECT_TRUE(std::isnan(chi2DistriQuantile(p, 3)));
    EXPECT_TRUE(std::isnan(tDistriQuantile(p, 3)));
    EXPECT_TRUE(std::isnan(FDistriQuantile(p, 3, 3)));
  }
  EXPECT_TRUE(std::isnan(chi2DistriIntegral(kNaN, 3)));
  EXPECT_TRUE(std::isnan(tDistriIntegral(kNaN, 3)));
  EXPECT_TRUE(std::isnan(FDistriDensity(kNaN, 3, 3)));
}

// ---------------------------------------------------------------------------------------------
// Binomial

struct BinomCase {
  Integer n;
  Double p;
  Integer k;
  Double expected;
};

TEST(BinomialDistribution, Density) {
  const BinomCase cases[] = {
      {10, 0.3, 3, 0.26682793199999977},  // scipy
      {20, 0.5, 10, 0.17619705200195296},
      {10, 0.3, 0, 0.028247524899999984},
      {10, 0.3, 10, 5.9048999999999975e-06},
      {1000, 0.01, 25, 2.6442557919021792e-05},
      {100000000, 0.1, 10000000, 0.00013298075901332487},  // mpmath
      {100, 1e-10, 0, 0.9999999900000001},
      {1000, 0.5, 100, 5.958935980362645e-162},
  };
  for (const BinomCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << ", " << c.p << ", " << c.k);
    ExpectRelative(BinomDistriDensity(c.n, c.p, c.k), c.expected);
  }
  EXPECT_EQ(BinomDistriDensity(10, 0.3, -1), 0);
  EXPECT_EQ(BinomDistriDensity(10, 0.3, 11), 0);
  EXPECT_EQ(BinomDistriDensity(10, 0, 0), 1);
  EXPECT_EQ(BinomDistriDensity(10, 0, 1), 0);
  EXPECT_EQ(BinomDistriDensity(10, 1, 10), 1);
  EXPECT_EQ(BinomDistriDensity(0, 0.4, 0), 1);
}

TEST(BinomialDistribution, Integral) {
  const BinomCase cases[] = {
      {10, 0.3, 3, 0.6496107184000002},  // scipy
      {10, 0.3, 6, 0.9894079216},
      {10, 0.3, 7, 0.9984096136},
      {50, 0.9, 40, 0.02453793570459139},
      {100000000, 0.77, 77000001, 0.5001336656737926},  // mpmath
      {1000, 0.5, 300, 8.832839003975068e-38},
  };
  for (const BinomCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << ", " << c.p << ", " << c.k);
    ExpectRelative(BinomDistriIntegral(c.n, c.p, c.k), c.expected);
  }
  EXPECT_EQ(BinomDistriIntegral(10, 0.3, -1), 0);
  EXPECT_EQ(BinomDistriIntegral(10, 0.3, 10), 1);
  EXPECT_EQ(BinomDistriIntegral(10, 1, 9), 0);
  EXPECT_EQ(BinomDistriIntegral(10, 0, 0), 1);
}

TEST(BinomialDistribution, Quantile) {
  struct Case {
    Integer n;
    Double p, prob;
    Integer expected;
    Double cumProb;
  };
  // scipy.stats.binom.ppf(prob, n, p) and binom.cdf of the result.
  const Case cases[] = {
      {10, 0.3, 0.5, 3, 0.6496107184000002},
      {10, 0.3, 0.99, 7, 0.9984096136},
      {50, 0.9, 0.1, 42, 0.12214508360127815},
      {1000, 0.5, 1e-10, 400, 1.364232078032988e-10},
      {10, 0.3, 0, 0, 0.028247524899999984},
      {10, 0.3, 1, 10, 1},
      {10, 0, 0.7, 0, 1},
      {10, 1, 0.7, 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << ", " << c.p << ", " << c.prob);
    Double cum = -1;
    EXPECT_EQ(BinomDistriQuantile(c.n, c.p, c.prob, cum), c.expected);
    ExpectRelative(cum, c.cumProb);
  }
  // 1 - 1E-12 is decided on the upper tail: P(X > 9) = 0.3^10 = 5.9E-6 is above 1E-12.
  Double cum = -1;
  EXPECT_EQ(BinomDistriQuantile(10, 0.3, 1 - 1e-12, cum), 10);
}

TEST(BinomialDistribution, InvalidArguments) {
  for (const auto& [n, p] :
       std::vector<std::pair<Integer, Double>>{{-1, 0.5}, {10, -0.1}, {10, 1.5}, {10, kNaN}}) {
    SCOPED_TRACE(testing::Message() << n << ", " << p);
    EXPECT_TRUE(std::isnan(BinomDistriDensity(n, p, 1)));
    EXPECT_TRUE(std::isnan(BinomDistriIntegral(n, p, 1)));
    Double cum = 42;
    EXPECT_EQ(BinomDistriQuantile(n, p, 0.5, cum), -1);
    EXPECT_EQ(cum, 42);
  }
  Double cum = 42;
  EXPECT_EQ(BinomDistriQuantile(10, 0.5, 1.5, cum), -1);
  EXPECT_EQ(BinomDistriQuantile(10, 0.5, kNaN, cum), -1);
  EXPECT_EQ(cum, 42);
}

// ---------------------------------------------------------------------------------------------
// Mann-Whitney U. Exact reference values from counting: the number of orderings of m and n
// values with U = u obeys f(u; m, n) = f(u - n; m - 1, n) + f(u; m, n - 1) (the largest value
// belongs to one sample or the other), divided by C(m + n, m); python3 with big integers and
// fractions.Fraction, checked against enumerating all C(7, 3) orderings for m = 3, n = 4.

TEST(UDistribution, SmallSamplesExactly) {
  const Integer counts[] = {1, 1, 2, 3, 4, 4, 5, 4, 4, 3, 2, 1, 1};  // m = 3, n = 4, of 35
  Integer cumulative = 0;
  for (Integer u = 0; u <= 12; ++u) {
    SCOPED_TRACE(u);
    cumulative += counts[u];
    ExpectRelative(UDistriDensity(3, 4, u), counts[u] / 35.0, 1e-15);
    ExpectRelative(UDistriDensity(4, 3, u), counts[u] / 35.0, 1e-15);
    ExpectRelative(UDistriIntegral(3, 4, u), cumulative / 35.0, 1e-15);
  }
  EXPECT_EQ(UDistriDensity(3, 4, -1), 0);
  EXPECT_EQ(UDistriDensity(3, 4, 13), 0);
  EXPECT_EQ(UDistriIntegral(3, 4, -1), 0);
  EXPECT_EQ(UDistriIntegral(3, 4, 12), 1);
  EXPECT_EQ(UDistriIntegral(3, 4, 50), 1);
  EXPECT_EQ(UDistriQuantile(3, 4, 0.5), 6);
  EXPECT_EQ(UDistriQuantile(3, 4, 0), 0);
  EXPECT_EQ(UDistriQuantile(3, 4, 1), 12);
  // An empty sample: U is always 0.
  EXPECT_EQ(UDistriDensity(0, 5, 0), 1);
  EXPECT_EQ(UDistriIntegral(5, 0, 0), 1);
  EXPECT_EQ(UDistriQuantile(0, 5, 0.7), 0);
}

TEST(UDistribution, LargerSamplesExactly) {
  struct Case {
    Integer m, n, u;
    Double expected;
  };
  const Case densities[] = {{10, 12, 0, 1.546441174924147e-06},
                            {10, 12, 5, 1.082508822446903e-05},
                            {12, 10, 20, 0.0007500239698382113},
                            {10, 12, 60, 0.02576370997423629},
                            {25, 30, 0, 3.2405971270246577e-16}};
  for (const Case& c : densities) {
    SCOPED_TRACE(testing::Message() << c.m << ", " << c.n << ", " << c.u);
    ExpectRelative(UDistriDensity(c.m, c.n, c.u), c.expected, 1e-13);
  }
  const Case integrals[] = {
      {10, 12, 5, 2.9382382323558796e-05}, {10, 12, 20, 0.00357227911407478},
      {10, 12, 59, 0.48711814501288186},   {12, 10, 60, 0.5128818549871181},
      {10, 12, 100, 0.9971777448557634},   {25, 30, 150, 4.1158275701495896e-05},
      {25, 30, 200, 0.0013449679801551002}};
  for (const Case& c : integrals) {
    SCOPED_TRACE(testing::Message() << c.m << ", " << c.n << ", " << c.u);
    ExpectRelative(UDistriIntegral(c.m, c.n, c.u), c.expected, 1e-13);
  }
  EXPECT_EQ(UDistriQuantile(10, 12, 0.025), 30);
  EXPECT_EQ(UDistriQuantile(10, 12, 0.5), 60);
  EXPECT_EQ(UDistriQuantile(12, 10, 0.975), 90);
  EXPECT_EQ(UDistriQuantile(4, 7, 0.1), 7);
  EXPECT_EQ(UDistriQuantile(7, 4, 0.9), 21);
}

TEST(UDistribution, NormalApproximationForLargeSamples) {
  // 1000 against 1000: mean 500000, sigma sqrt(1E6 2001 / 12); scipy.stats.norm.cdf at
  // (u + 0.5 - mean)/sigma, the density as the difference over u -+ 0.5, the quantile
  // ceil(mean - 0.5 + sigma norm.ppf(p)).
  struct Case {
    Integer u;
    Double integral, density;
  };
  const Case cases[] = {{470000, 0.010084995879026082, 2.0790649093594543e-06},
                        {500000, 0.5000154471067829, 3.089421356589073e-05},
                        {530000, 0.9899170831858832, 2.079064909343842e-06}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.u);
    ExpectRelative(UDistriIntegral(1000, 1000, c.u), c.integral, 1e-12);
    ExpectRelative(UDistriDensity(1000, 1000, c.u), c.density, 1e-9);
  }
  EXPECT_EQ(UDistriQuantile(1000, 1000, 0.025), 474691);
  EXPECT_EQ(UDistriQuantile(1000, 1000, 0.975), 525309);
}

TEST(UDistribution, InvalidArguments) {
  EXPECT_TRUE(std::isnan(UDistriDensity(-1, 4, 0)));
  EXPECT_TRUE(std::isnan(UDistriIntegral(3, -4, 0)));
  EXPECT_EQ(UDistriQuantile(-3, 4, 0.5), -1);
  EXPECT_EQ(UDistriQuantile(3, 4, 1.5), -1);
  EXPECT_EQ(UDistriQuantile(3, 4, kNaN), -1);
  // n1 n2 beyond the Integer range of U.
  EXPECT_TRUE(std::isnan(UDistriDensity(100000, 100000, 5)));
  EXPECT_EQ(UDistriQuantile(100000, 100000, 0.5), -1);
}

}  // namespace
}  // namespace kyt
