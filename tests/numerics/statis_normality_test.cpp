// Kolmogorov-Smirnov, Lilliefors, chi-square comparison, Shapiro-Wilk, skewness
// and kurtosis tests. Reference values (scipy 1.10, statsmodels 0.13), per
// test:
//   scipy.stats.kstest(x, 'norm').statistic; scipy.stats.kstwo.sf(d, n),
//   kstwo.isf(a, n); statsmodels.stats.diagnostic.lilliefors(x, dist='norm',
//   pvalmethod='approx'); scipy.stats.shapiro(x) and, for censored samples,
//   scipy.stats._statlib.swilk(sorted x as float32, a, 0, n1) (both compute in
//   single precision); scipy.stats.skew, kurtosis, skewtest, kurtosistest;
//   scipy.stats.chi2.sf.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "numerics/KYT_openarrays.h"
#include "numerics/KYT_statis.h"
#include "numerics/KYT_vector.h"
#include "tests/numerics/statis_test_support.h"

namespace kyt {
namespace {

using test::MakeVector;

TDoubleArray VectorValues(const TVector& v) {
  TDoubleArray values;
  for (Integer i = 1; i <= v.NrOfElem(); ++i) values.push_back(v.Elem(i));
  return values;
}

const TDoubleArray kSample10 = {0.23, -1.1, 0.87, 1.9, -0.35, 0.05, -2.2, 0.61, 1.3, -0.72};
const TDoubleArray kSample12 = {4.2, 5.1, 3.9, 6.3, 5.5, 4.8, 5.0, 7.9, 4.4, 5.2, 4.9, 6.0};
// np.round(np.random.default_rng(7).standard_normal(150) * 2 + 3, 3)
const TDoubleArray kSample150 = {
    3.002, 3.597,  2.452,  1.219,  2.091, 1.017, 3.12,   5.68,  2.016,  1.759,  3.98,  3.714,
    3.211, 1.139,  2.941,  4.391,  0.312, 2.085, -0.802, 0.421, -0.683, 2.53,   0.465, 3.543,
    3.314, 2.626,  -2.034, 1.923,  2.903, 3.227, -0.06,  2.044, 1.043,  1.382,  5.122, 1.385,
    2.935, 4.769,  1.833,  2.777,  3.221, 3.128, 0.55,   3.152, 5.718,  -0.094, 4.719, 3.239,
    1.717, 7.001,  4.525,  0.601,  3.149, 4.153, 2.622,  4.366, 2.867,  4.334,  5.877, 1.649,
    3.406, 2.073,  3.255,  0.626,  1.841, 2.608, 4.798,  5.29,  0.353,  1.411,  4.294, -0.985,
    2.074, 2.805,  5.514,  4.379,  2.346, 2.263, 2.5,    6.047, 2.144,  2.393,  3.705, 2.758,
    2.605, 0.772,  2.977,  2.113,  5.332, 4.306, 2.952,  4.337, 2.32,   5.104,  2.989, 4.167,
    0.418, 3.693,  -0.376, -1.071, 2.391, 1.2,   3.328,  7.49,  1.337,  1.752,  3.411, 3.986,
    2.647, 2.588,  4.405,  4.04,   0.933, 2.842, 3.071,  0.891, 3.52,   1.284,  4.944, 3.385,
    3.179, 1.818,  2.763,  -0.995, 0.737, 3.726, -1.257, 4.693, -0.492, 4.513,  1.309, 4.558,
    3.262, -0.074, 5.498,  5.883,  2.868, 2.452, 2.68,   1.05,  5.197,  1.914,  2.898, 1.413,
    1.748, 0.445,  5.514,  2.692,  4.932, 3.027};

// ---------------------------------------------------------------------------------------------
// Kolmogorov-Smirnov

TEST(KolmogorovSmirnov, CriticalValues) {
  EXPECT_EQ(KolmogSmir1SampleTestStat(5, Dot05), 0.565);
  EXPECT_EQ(KolmogSmir1SampleTestStat(1, Dot20), 0.9);
  EXPECT_EQ(KolmogSmir1SampleTestStat(20, Dot01), 0.356);
  EXPECT_DOUBLE_EQ(KolmogSmir1SampleTestStat(100, Dot05), 0.1358);
  EXPECT_DOUBLE_EQ(KolmogSmir1SampleTestStat(25, Dot15), 1.138 / 5);
  EXPECT_EQ(KolmogSmir1SampleTestStat(0, Dot05), -1.0);
}

TEST(KolmogorovSmirnov, PValue) {
  struct Case {
    Integer n;
    Double d, expected, relTol;
  };
  // References (Python; mpmath 1.2, numpy, scipy 1.10):
  //  E  exact: 1 - the Marsaglia-Tsang-Wang matrix power in mpmath at 50 digits, or for larger
  //     n d its vector recursion (H^n e_k, the full matrix, no band dropped) in numpy long double;
  //  S  2 P(D+ >= d), the Birnbaum-Tingey sum in mpmath at 40 digits: exact for d >= 0.5; in the
  //     tail (P below 1E-3) the joint term P(D+ >= d, D- >= d) left out is below 1E-10 of it
  //     (about exp(-6 n d^2)), below 1E-15 at P below 1E-6;
  //  P  scipy.stats._ksstats._kolmogn_PelzGood(n, d, cdf=False): the asymptotic series, whose
  //     error at n = 10^5 and more is below 1E-11 (it falls as n^-2: 1E-9 at n = 10^4 against E).
  // Tolerances: 1E-10 where the exact methods are used (n <= 700 and the tails); beyond, the
  // series' own error, below 2E-6 (700 / n)^2 (measured against E: 1.7E-6 at n = 701 and
  // 2.1E-7 at n = 2000, largest near z = 1.7).
  const Case cases[] = {
      // D_n >= 1/(2n) always: P = 1 up to d = 1/(2n); P = 0 from d = 1.
      {1, 0.3, 1.0, 0.0},
      {1, 0.5, 1.0, 0.0},
      {2, 0.25, 1.0, 0.0},
      {5, 0.1, 1.0, 0.0},
      {1000, 0.0005, 1.0, 0.0},
      {1000000, 5e-7, 1.0, 0.0},
      {5, 1.0, 0.0, 0.0},
      {1000000, 1.5, 0.0, 0.0},
      {1, 0.75, 0.5, 1e-15},                       // S: 2 (1 - d)
      {2, 0.3, 0.98, 1e-12},                       // E
      {2, 0.6, 0.32000000000000004, 1e-12},        // S
      {5, 0.15, 0.9988, 1e-12},                    // E
      {5, 0.3, 0.66400000000000004, 1e-12},        // E
      {5, 0.45, 0.19399374999999998, 1e-12},       // E
      {5, 0.7, 0.0055600000000000048, 1e-12},      // S
      {10, 0.1, 0.99963712, 1e-12},                // E
      {10, 0.25, 0.4841115325, 1e-12},             // E
      {10, 0.41, 0.049320757828704905, 1e-11},     // E
      {10, 0.6, 0.00056816720000000037, 1e-12},    // S
      {10, 0.95, 1.9531250000000173e-13, 1e-12},   // S: 2 (1 - 0.95)^10
      {50, 0.05, 0.99902380984618835, 1e-12},      // E
      {50, 0.12, 0.43376796613102328, 1e-11},      // E
      {50, 0.2, 0.031438777769534492, 1e-10},      // E
      {50, 0.3, 0.00017353260202718067, 1e-10},    // E (scipy: S, 4E-14 off)
      {50, 0.6, 9.6340704561423726e-18, 1e-12},    // S
      {100, 0.05, 0.95321597106357248, 1e-12},     // E
      {100, 0.1, 0.25269275700639007, 1e-11},      // E
      {100, 0.15, 0.019839242125646046, 1e-10},    // E
      {100, 0.25, 5.4088717764348473e-6, 1e-10},   // E
      {140, 0.05, 0.85764802976561099, 1e-12},     // E
      {140, 0.1, 0.11353657290090495, 1e-11},      // E
      {140, 0.15, 0.0032495604415060974, 1e-10},   // E (scipy 1.3E-12 off)
      {140, 0.2, 2.1981563302200214e-5, 1e-10},    // E
      {140, 0.35, 7.7707989177612658e-16, 1e-12},  // S
      // From n = 141 scipy's kstwo takes the series (3E-6 off at d = 0.05); here still exact.
      {141, 0.05, 0.8548431089865254, 1e-12},      // E
      {141, 0.1, 0.11128449666352741, 1e-11},      // E
      {141, 0.15, 0.003105862353511334, 1e-10},    // E
      {141, 0.2, 2.0276784223976907e-5, 1e-10},    // E
      {141, 0.35, 6.0389192101670832e-16, 1e-12},  // S
      // n = 500, 700: z = d sqrt(n) = 0.5, 1, 1.5, 2, 2.5 (E), and the far tail (S).
      {500, 0.022360679774997897, 0.95915480889224293, 1e-12},
      {500, 0.044721359549995794, 0.26212703666662575, 1e-11},
      {500, 0.06708203932499368, 0.021191940571818454, 1e-10},
      {500, 0.08944271909999159, 0.00062526790977597319, 1e-10},
      {500, 0.11180339887498948, 6.7159378873216449e-6, 1e-10},
      {500, 0.7, 4.2709883022831155e-246, 1e-12},
      {500, 0.75, 1.9864586122562884e-291, 1e-12},
      {700, 0.01889822365046136, 0.95989876998350339, 1e-12},
      {700, 0.03779644730092272, 0.26333124178845784, 1e-11},
      {700, 0.056694670951384085, 0.021354959500368825, 1e-10},
      {700, 0.07559289460184544, 0.00063304241012438422, 1e-10},
      {700, 0.09449111825230681, 6.8521563949855663e-6, 1e-10},
      // n = 1000 .. 10^4: the series in the body, S in the
      // tail (z >= 2, and the far tail near 1E-300, below the normal range at n = 2000).
      {1000, 0.015811388300841896, 0.96056156817228963, 1e-6},
      {1000, 0.03162277660168379, 0.26440926769664756, 1e-6},
      {1000, 0.047434164902525694, 0.021499037604221714, 1e-6},
      {1000, 0.06324555320336758, 0.000639764880314387, 1e-10},
      {1000, 0.07905694150420949, 6.9672650667014198e-6, 1e-10},
      {1000, 0.54, 1.8445766497565709e-273, 1e-12},
      {1250, 0.01414213562373095, 0.96091976344259332, 6.3e-7},
      {1250, 0.0282842712474619, 0.26499400254718089, 6.3e-7},
      {1250, 0.04242640687119285, 0.021576451988735158, 6.3e-7},
      {1250, 0.0565685424949238, 0.00064331636317805393, 1e-10},
      {1250, 0.07071067811865475, 7.0269236197829064e-6, 1e-10},
      {1250, 0.49, 2.8419600657250309e-277, 1e-12},
      {1250, 0.5, 1.7125329099095487e-289, 1e-12},
      {2000, 0.011180339887498949, 0.96155486069224553, 2.5e-7},
      {2000, 0.022360679774997897, 0.26603462232912169, 2.5e-7},
      {2000, 0.03354101966249684, 0.021712941787059795, 2.5e-7},
      {2000, 0.044721359549995794, 0.00064947006287190682, 1e-10},
      {2000, 0.05590169943749474, 7.1281460709032743e-6, 1e-10},
      {2000, 0.415572, 2.9970855327271013e-313, 1e-10},  // subnormal: 16 digits
      {10000, 0.005, 0.96287780205253377, 1e-8},
      {10000, 0.01, 0.2682191279629224, 1e-8},
      {10000, 0.015, 0.021994128247253435, 1e-8},
      {10000, 0.02, 0.00066168486391494447, 1e-10},
      {10000, 0.025, 7.319405460249782e-6, 1e-10},
      {10000, 0.185849, 7.9049699060418077e-303, 1e-12},
      // n = 10^5 and 10^6: P in the body (z = 0.5, 1, 1.5), S in the tails.
      {100000, 0.0015811388300841895, 0.963608000716019, 1e-10},
      {100000, 0.003162277660168379, 0.2694353124627679, 1e-10},
      {100000, 0.004743416490252569, 0.02214753724996968, 1e-10},
      {100000, 0.007905694150420948, 7.413045381065036e-6, 1e-12},   // S (mpmath 30 digits)
      {100000, 0.03162277660168379, 2.5933180791541517e-87, 1e-12},  // S
      {100000, 0.058771, 1.0982138462846104e-300, 1e-12},
      {1000000, 0.0005, 0.9638386310076212, 1e-10},
      {1000000, 0.001, 0.26982107442589387, 1e-10},
      {1000000, 0.0015, 0.02219572809320652, 1e-10},
      {1000000, 0.0025, 7.4407859767776959e-6, 1e-12},  // S (mpmath 30 digits)
      {1000000, 0.005, 3.8436375474778123e-22, 1e-12},  // S
      {1000000, 0.018585, 1.8202139408898332e-300, 1e-12},
      {1000000, 0.5, 0.0, 0.0},  // e^-500000: below the least subnormal number
      // n = 2^31 - 1, d = 2.5 / sqrt(n) (z = 2.5): 2 e^(-2 n d^2) (1 - 2 z / (3 sqrt(n))) in
      // mpmath, the first two terms of the one-sided tail's expansion in 1/sqrt(n); the next,
      // about -13.2 / n here (fitted to S at n = 10^5 and 10^6: -13.20 and -13.20), is 6E-9.
      {2147483647, 5.39479661065051e-05, 7.4530382836786445e-6, 1e-8},
      {2147483647, 0.001, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << ", " << c.d);
    EXPECT_NEAR(KSPValue(c.n, c.d), c.expected, c.relTol * c.expected);
  }
  // Out of the domain: NaN; d <= 0 and infinities are in the range's ends.
  EXPECT_EQ(KSPValue(10, 0.0), 1.0);
  EXPECT_EQ(KSPValue(10, -3.0), 1.0);
  EXPECT_EQ(KSPValue(10, -std::numeric_limits<Double>::infinity()), 1.0);
  EXPECT_EQ(KSPValue(10, std::numeric_limits<Double>::infinity()), 0.0);
  EXPECT_TRUE(std::isnan(KSPValue(0, 0.3)));
  EXPECT_TRUE(std::isnan(KSPValue(-5, 0.3)));
  EXPECT_TRUE(std::isnan(KSPValue(10, std::numeric_limits<Double>::quiet_NaN())));
}

TEST(KolmogorovSmirnov, PValueFallsWithD) {
  // P(D_n >= d) cannot rise with d, also where the method changes (the tail at 1E-3, the
  // series from n = 701, d = 0.5).
  for (const Integer n : {3, 140, 141, 700, 701, 5000}) {
    SCOPED_TRACE(n);
    Double last = 1;
    for (Double d = 0.2 / n; d < 1; d *= 1.01) {
      const Double p = KSPValue(n, d);
      EXPECT_LE(p, last * (1 + 1e-9)) << d;
      last = p;
    }
  }
}

TEST(KolmogorovSmirnov, Quantile) {
  // The d with P(D_n >= d) = 0.2, 0.15, 0.1, 0.05, 0.01 (Dot20 .. Dot01).
  // scipy 1.10: [kstwo.isf(a, n) for a in (0.2, 0.15, 0.1, 0.05, 0.01)]. Up to n = 140 scipy
  // is exact; beyond it solves its asymptotic forms, off by about 1E-6 (n = 141) to 1E-7
  // (n = 2000) of d from the exact root; where this unit takes the series too (n > 700), the
  // roots agree to the series' error.
  struct Row {
    Integer n;
    std::array<Double, 5> d;
    Double relTol;
  };
  const Row rows[] = {
      {1, {0.9, 0.925, 0.95, 0.975, 0.995}, 1e-12},  // 1 - a/2
      {2,
       {0.683772233983162, 0.7261387212474169, 0.7763932022500211, 0.8418861169915811,
        0.9292893218813453},
       1e-12},
      {5,
       {0.44697337264460935, 0.47438864262441804, 0.5094493282201105, 0.5632751983660635,
        0.6685311015147539},
       1e-11},
      {10,
       {0.32256790169857147, 0.34249833591679957, 0.3686616741717247, 0.4092460847775048,
        0.48893165941109273},
       1e-11},
      {50,
       {0.14836919494376388, 0.1575317294520246, 0.1695915472271858, 0.18840647917792508,
        0.22603706070636317},
       1e-11},
      {100,
       {0.1056054379300071, 0.11210465929946405, 0.12066340877827493, 0.13402791648569778,
        0.16080868092856113},
       1e-11},
      {140,
       {0.08947161069033899, 0.09496938667019014, 0.10221040123564606, 0.11352006308692322,
        0.1361953907840598},
       1e-11},
      {701,
       {0.040279243858892456, 0.042740601126031015, 0.04598334898561198, 0.05105065468154436,
        0.06122120737648339},
       1e-6},
      {1000,
       {0.03375653534582669, 0.03581760306719278, 0.03853304260042531, 0.042776500461244996,
        0.05129418752666127},
       5e-7},
      {1250,
       {0.03020851934200917, 0.032052111111629346, 0.034481052419961175, 0.03827686013707592,
        0.04589628314266589},
       4e-7},
      {2000,
       {0.023904029473860052, 0.025361655349315056, 0.027282113774941167, 0.03028337111595934,
        0.03630820739664495},
       2e-7},
      {10000,
       {0.010710821600270043, 0.011362774523644521, 0.012221756115076044, 0.013564202793681021,
        0.016259280113043572},
       1e-8},
      {100000,
       {0.0033906639724908603, 0.0035968354945079546, 0.0038684783412446275, 0.0042930146183294045,
        0.00514532196147183},
       1e-9},
      {1000000,
       {0.001072582504724074, 0.0011377798514985, 0.001223681147500202, 0.0013579318555276853,
        0.0016274566551782183},
       1e-9},
  };
  const TSignifLevel levels[] = {Dot20, Dot15, Dot10, Dot05, Dot01};
  for (const Row& r : rows)
    for (std::size_t i = 0; i < 5; ++i) {
      SCOPED_TRACE(testing::Message() << r.n << ", level " << i);
      EXPECT_NEAR(KSQuantile(r.n, levels[i]), r.d[i], r.relTol * r.d[i]);
    }
  // Where the exact method is used and scipy is not (n = 141 .. 700): the root of 1 - the
  // Marsaglia-Tsang-Wang vector recursion in numpy long double (the full matrix), by
  // scipy.optimize.brentq(lambda d: float(1 - P(n, d)) - a, ..., xtol=1e-16, rtol=1e-15).
  struct Exact {
    Integer n;
    TSignifLevel Level;
    Double d;
  };
  const Exact exact[] = {
      {141, Dot05, 0.11312149730792088}, {141, Dot01, 0.13571700518407567},
      {500, Dot05, 0.0603922871622161},  {500, Dot01, 0.07243042581802574},
      {700, Dot05, 0.05108692472980183}, {700, Dot01, 0.06126472019405693},
  };
  for (const Exact& e : exact) {
    SCOPED_TRACE(testing::Message() << e.n << ", level " << e.Level);
    EXPECT_NEAR(KSQuantile(e.n, e.Level), e.d, 1e-11 * e.d);
  }
  EXPECT_EQ(KSQuantile(0, Dot05), -1.0);
  EXPECT_EQ(KSQuantile(-3, Dot05), -1.0);
}

TEST(KolmogorovSmirnov, NormalityStatistic) {
  TDoubleArray data = kSample10;
  EXPECT_NEAR(PerformKSNormalityTest(data, false), 0.12906909621699436, 1e-8);
  EXPECT_TRUE(std::is_sorted(data.begin(), data.end()));  // sorted in place
  // Already sorted data are taken as they are.
  EXPECT_NEAR(PerformKSNormalityTest(data, true), 0.12906909621699436, 1e-8);
  const auto v = MakeVector(kSample10);
  EXPECT_NEAR(PerformKSNormalityTest(v.get(), false), 0.12906909621699436, 1e-8);
  EXPECT_EQ(VectorValues(*v), data);
  TDoubleArray zero = {0.0};
  EXPECT_EQ(PerformKSNormalityTest(zero, false), 0.5);
  TDoubleArray none;
  EXPECT_EQ(PerformKSNormalityTest(none, false), 0.0);
  EXPECT_EQ(PerformKSNormalityTest(static_cast<TVector*>(nullptr), false), 0.0);
}

// ---------------------------------------------------------------------------------------------
// Lilliefors

TEST(Lilliefors, StatisticAndPValue) {
  // lilliefors(kSample12): D = 0.19129986763700269; the Dallal-Wilkinson P-value
  // statsmodels.stats._lilliefors.pval_lf(D, 12) = 0.2751370163534072 (lilliefors itself
  // reports table values above 0.1).
  TDoubleArray data = kSample12;
  const Double d = PerformLillieforsTest(data, false);
  EXPECT_NEAR(d, 0.19129986763700269, 1e-8);
  EXPECT_NEAR(LillieforsPValue(12, d), 0.2751370163534072, 1e-9);
  EXPECT_TRUE(std::is_sorted(data.begin(), data.end()));
  Double mean = 0;
  Double var = 0;
  MeanVarArray(data, 0, 11, mean, var);
  EXPECT_NEAR(mean, 0.0, 1e-14);  // standardized in place
  EXPECT_NEAR(var, 1.0, 1e-14);
  const auto v = MakeVector(kSample12);
  EXPECT_NEAR(PerformLillieforsTest(v.get(), false), 0.19129986763700269, 1e-8);
  // n > 100: D scaled by (n/100)^0.49. lilliefors(kSample150): D = 0.04827937336292665,
  // pval_lf(D, 150) = 0.48730643892054504.
  TDoubleArray big = kSample150;
  const Double dBig = PerformLillieforsTest(big, false);
  EXPECT_NEAR(dBig, 0.04827937336292665, 1e-8);
  EXPECT_NEAR(LillieforsPValue(150, dBig), 0.48730643892054504, 1e-9);
}

TEST(Lilliefors, HugeValuesWhoseDeviationsOverflow) {
  // 15, -15, -15, -15 times 2^1020: the deviation 22.5 * 2^1020 lies beyond the Doubles, the
  // standardized values -0.5, -0.5, -0.5, 1.5 do not. scipy: with F = norm.cdf of those,
  // max(|i/n - F|, |(i-1)/n - F|) = 0.4414624612740131 (at i = 3); the data
  // are left standardized.
  const Double u = 0x1p1020;
  TDoubleArray data{15 * u, -15 * u, -15 * u, -15 * u};
  EXPECT_NEAR(PerformLillieforsTest(data, false), 0.4414624612740131, 1e-8);
  EXPECT_EQ(data, (TDoubleArray{-0.5, -0.5, -0.5, 1.5}));  // sorted and standardized in place
  const auto v = MakeVector({15 * u, -15 * u, -15 * u, -15 * u});
  EXPECT_NEAR(PerformLillieforsTest(v.get(), false), 0.4414624612740131, 1e-8);
  EXPECT_EQ(v->GetVal(4), 1.5);
}

TEST(Lilliefors, DataFarFromZeroKeepTheirDigits) {
  // statsmodels.stats.diagnostic.lilliefors on the sample without its offset: D =
  // 0.09119152565091693. At 1E12 the rounded mean used to move D by about 1E-5.
  for (const Double Offset : {0.0, 1e12}) {
    SCOPED_TRACE(Offset);
    TDoubleArray a = test::PlusOffset(test::kOffsetA, Offset);
    const auto v = MakeVector(a);
    EXPECT_NEAR(PerformLillieforsTest(a, false), 0.09119152565091693, 1e-10);
    EXPECT_NEAR(PerformLillieforsTest(v.get(), false), 0.09119152565091693, 1e-10);
  }
}

TEST(Lilliefors, PValueLimits) {
  EXPECT_EQ(LillieforsPValue(5, 0.3), -1.0);
  EXPECT_EQ(LillieforsPValue(20, 0.0), 1.0);
  EXPECT_LT(LillieforsPValue(20, 0.5), 1e-6);
}

TEST(Lilliefors, Quantile) {
  // Monte Carlo (numpy, 2E5 samples each, sampling error about 0.001): 95 % point for n = 20:
  // 0.1924, n = 50: 0.1246; 99 % for n = 20: 0.2237, n = 50: 0.1452; 80 % for n = 10: 0.2171.
  // The polynomial approximation stays within about 0.005 of them (farthest at 1 %).
  struct Case {
    Integer n;
    Double alpha, expected;
  };
  const Case cases[] = {
      {20, 0.05, 0.1924}, {50, 0.05, 0.1246}, {20, 0.01, 0.2237},
      {50, 0.01, 0.1452}, {10, 0.2, 0.2171},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << ", " << c.alpha);
    EXPECT_NEAR(LillieforsQuantile(c.n, c.alpha), c.expected, 0.006);
  }
}

TEST(Lilliefors, EqualValues) {
  // The array form centres them (deviation taken as 1): all 0, D = 0.5.
  TDoubleArray data = {2.0, 2.0, 2.0, 2.0};
  EXPECT_EQ(PerformLillieforsTest(data, false), 0.5);
  EXPECT_EQ(data, (TDoubleArray{0, 0, 0, 0}));
  // The vector form leaves them as they are: F(2) = 0.97725, D = 0.97725.
  const auto v = MakeVector({2.0, 2.0, 2.0, 2.0});
  EXPECT_NEAR(PerformLillieforsTest(v.get(), false), 0.9772498680518208, 1e-8);
  EXPECT_EQ(v->Elem(1), 2.0);
}

// A NaN has no place in the sample's distribution, and an infinity leaves no mean to
// standardize with: the statistic is NaN (so is its P-value), wherever the value lies.
TEST(Lilliefors, NaNOrInfinityGivesNaN) {
  constexpr Double Inf = std::numeric_limits<Double>::infinity();
  for (const Double b : {std::numeric_limits<Double>::quiet_NaN(), Inf, -Inf}) {
    for (const std::size_t at : {std::size_t{0}, std::size_t{5}, std::size_t{11}}) {
      SCOPED_TRACE(testing::Message() << b << " at " << at);
      TDoubleArray data = kSample12;
      data[at] = b;
      const auto v = MakeVector(data);
      EXPECT_TRUE(std::isnan(PerformLillieforsTest(data, false)));
      EXPECT_TRUE(std::isnan(PerformLillieforsTest(v.get(), false)));
      if (std::isnan(b)) {
        TDoubleArray ks = kSample12;
        ks[at] = b;
        EXPECT_TRUE(std::isnan(PerformKSNormalityTest(ks, false)));
      }
    }
  }
  EXPECT_TRUE(std::isnan(LillieforsPValue(12, std::numeric_limits<Double>::quiet_NaN())));
  EXPECT_TRUE(std::isnan(LillieforsPValue(150, std::numeric_limits<Double>::quiet_NaN())));
}

// ---------------------------------------------------------------------------------------------
// Chi-square comparison

TEST(Chi2DistComp, PoolsBinsAndCompares) {
  // By hand: groups (bins 0-1: r = 11, s = 11), (bin 2: 10, 12), (bins 3-4: 9,
  // 7); k1 = k2 = 1; Chi2 = 0 + 4/12 + 4/7 = 19/21, 2 degrees of freedom, p =
  // chi2.sf(19/21, 2).
  Double chi2 = -1;
  Double p = -1;
  Integer df = -5;
  Integer sum1 = -1;
  Integer sum2 = -1;
  EXPECT_EQ(PerformChi2DistComp({3, 8, 10, 6, 3}, {4, 7, 12, 5, 2}, chi2, p, df, sum1, sum2), 0);
  EXPECT_NEAR(chi2, 19.0 / 21.0, 1e-14);
  EXPECT_EQ(df, 2);
  EXPECT_NEAR(p, 0.6361117952584976, 1e-12);
  EXPECT_EQ(sum1, 30);
  EXPECT_EQ(sum2, 30);
  // Proportional counts (totals 60 and 30): k1 r - k2 s = 0 in every group.
  EXPECT_EQ(PerformChi2DistComp({10, 20, 30}, {5, 10, 15}, chi2, p, df, sum1, sum2), 0);
  EXPECT_NEAR(chi2, 0.0, 1e-12);
  EXPECT_EQ(df, 1);
  EXPECT_NEAR(p, 1.0, 1e-12);
}

TEST(Chi2DistComp, StatusCodes) {
  Double chi2 = -1;
  Double p = -1;
  Integer df = -5;
  Integer sum1 = -1;
  Integer sum2 = -1;
  EXPECT_EQ(PerformChi2DistComp({1, 2, 3}, {1, 2}, chi2, p, df, sum1, sum2), -1);
  EXPECT_EQ(sum1, 3);  // over the bins both arrays have
  EXPECT_EQ(sum2, 3);
  EXPECT_EQ(PerformChi2DistComp({1, 2}, {0, 0}, chi2, p, df, sum1, sum2), -3);
  EXPECT_EQ(PerformChi2DistComp({}, {1, 2}, chi2, p, df, sum1, sum2),
            -3);  // -3 wins over -2
  EXPECT_EQ(sum1, 0);
  EXPECT_EQ(chi2, -1.0);
  EXPECT_EQ(p, -1.0);
  EXPECT_EQ(df, -5);
}

// ---------------------------------------------------------------------------------------------
// Shapiro-Wilk

TEST(ShapiroWilk, MatchesScipy) {
  struct Case {
    TDoubleArray data;
    Double w, p;
  };
  const Case cases[] = {
      {kSample10, 0.9904705882072449, 0.997349739074707},
      {kSample12, 0.9055125713348389, 0.18682296574115753},
      {{1, 2, 4}, 0.9642857313156128, 0.6368856430053711},  // exact P for n = 3
      {kSample150, 0.9946677088737488, 0.8603987097740173},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data.size());
    Double w = -1;
    Double p = -1;
    EXPECT_EQ(ShapiroWilkTest(c.data, 0, w, p), 0);
    // scipy works in single precision: W to about 1E-7, which moves p by up to 1E-4 where
    // 1 - W is small (n = 150: 1 - W = 0.0053).
    EXPECT_NEAR(w, c.w, 2e-6);
    EXPECT_NEAR(p, c.p, 3e-4);
    EXPECT_NEAR(ShapiroWilkIntegral(w, static_cast<Integer>(c.data.size()), 0), p, 1e-12);
    const auto v = MakeVector(c.data);
    Double wv = -1;
    Double pv = -1;
    EXPECT_EQ(ShapiroWilkTest(v.get(), 0, wv, pv), 0);
    EXPECT_EQ(wv, w);
    EXPECT_EQ(pv, p);
  }
}

TEST(ShapiroWilk, DataFarFromZeroKeepTheirStatistic) {
  // W depends on the spread of the data only: x + o gives the W of (x + o) - o, the values as
  // rounded near o (exact differences). scipy.stats.shapiro(x) = 0.95293 (single precision) for
  // o = 0. The values divided by their range once lost the digits the offset took (3E-5 of W
  // near 1E13).
  const TDoubleArray x = {2.1, 3.4, 1.9, 5.6, 4.4, 3.3, 2.8, 6.1, 3.9, 4.7, 2.2, 5.0};
  Double W0 = 0, p0 = 0;
  ASSERT_EQ(ShapiroWilkTest(x, 0, W0, p0), 0);
  EXPECT_NEAR(W0, 0.9529298543930054, 1e-6);
  for (const Double o : {1e9, 1e12, 1e13}) {
    SCOPED_TRACE(o);
    TDoubleArray Shifted, Deviations;
    for (const Double v : x) {
      Shifted.push_back(v + o);
      Deviations.push_back((v + o) - o);
    }
    Double W = 0, p = 0, Wd = 0, pd = 0;
    ASSERT_EQ(ShapiroWilkTest(Shifted, 0, W, p), 0);
    ASSERT_EQ(ShapiroWilkTest(Deviations, 0, Wd, pd), 0);
    EXPECT_NEAR(W, Wd, 1e-14);
    EXPECT_NEAR(p, pd, 1e-13);
  }
}

TEST(ShapiroWilk, CensoredSample) {
  // swilk(sorted kSample150, n1 = 120): W = 0.990924596786499, p =
  // 0.5414385199546814.
  Double w = -1;
  Double p = -1;
  EXPECT_EQ(ShapiroWilkTest(kSample150, 120, w, p), 0);
  EXPECT_NEAR(w, 0.990924596786499, 2e-6);
  EXPECT_NEAR(p, 0.5414385199546814, 1e-4);
}

TEST(ShapiroWilk, StatusCodes) {
  Double w = -1;
  Double p = -1;
  EXPECT_EQ(ShapiroWilkTest(TDoubleArray{1, 2}, 0, w, p), -1);
  EXPECT_EQ(ShapiroWilkTest(kSample12, 2, w, p), -2);
  EXPECT_EQ(ShapiroWilkTest(kSample12, 13, w, p), -2);
  EXPECT_EQ(ShapiroWilkTest(kSample12, 10, w, p), -2);  // censored needs n >= 20
  EXPECT_EQ(ShapiroWilkTest(kSample150, 29, w, p),
            -3);  // more than 80 % censored
  EXPECT_EQ(ShapiroWilkTest(TDoubleArray{3, 3, 3, 3}, 0, w, p), -4);
  EXPECT_EQ(ShapiroWilkTest(static_cast<const TVector*>(nullptr), 0, w, p), -1);
  EXPECT_EQ(w, -1.0);
  EXPECT_EQ(p, -1.0);
  EXPECT_EQ(ShapiroWilkIntegral(0.9, 2, 0), -1.0);
  EXPECT_EQ(ShapiroWilkIntegral(1.5, 20, 0), -1.0);
  // Above 5000 values the result is given with status 1.
  TDoubleArray many;
  for (int i = 0; i < 5001; ++i) many.push_back(nDistriQuantile((i + 0.5) / 5001));
  EXPECT_EQ(ShapiroWilkTest(many, 0, w, p), 1);
  EXPECT_GT(w, 0.999);
}

// ---------------------------------------------------------------------------------------------
// Skewness and kurtosis

TEST(SkewnessKurtosis, MatchScipy) {
  struct Case {
    TDoubleArray data;
    Double g1, G1, zSkew, pSkew, g2, G2, zKurt, pKurt;
  };
  const Case cases[] = {
      {kSample10, -0.3166170831767023, -0.3754616733590097, -0.5645351999846904, 0.5723899514480807,
       -0.5313506930044936, 0.024933596295627414, 0.2196753335802081, 0.8261240163780157},
      {kSample12, 1.1473153506729727, 1.318164981455128, 2.0350163432003407, 0.04184922855433153,
       1.0195537364632825, 2.353290936824994, 1.669785426561723, 0.09496182476960928},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data.size());
    const auto n = static_cast<Double>(c.data.size());
    // Standard errors by their formulas (SES, SEK).
    const Double ses = std::sqrt(6 * n * (n - 1) / ((n - 2) * (n + 1) * (n + 3)));
    const Double sek = 2 * ses * std::sqrt((n * n - 1) / ((n - 3) * (n + 5)));
    Double value = 0;
    Double se = 0;
    Double z = 0;
    EXPECT_NEAR(CalcAndTestSkewness(c.data, false, value, se, z), c.pSkew, 1e-8);
    EXPECT_NEAR(value, c.g1, 1e-13);
    EXPECT_NEAR(se, ses, 1e-14);
    EXPECT_NEAR(z, c.zSkew, 1e-12);
    CalcAndTestSkewness(c.data, true, value, se, z);
    EXPECT_NEAR(value, c.G1, 1e-13);
    EXPECT_NEAR(CalcAndTestKurtosis(c.data, false, value, se, z), c.pKurt, 1e-8);
    EXPECT_NEAR(value, c.g2, 1e-13);
    EXPECT_NEAR(se, sek, 1e-14);
    EXPECT_NEAR(z, c.zKurt, 1e-12);
    CalcAndTestKurtosis(c.data, true, value, se, z);
    EXPECT_NEAR(value, c.G2, 1e-13);
  }
}

TEST(SkewnessKurtosis, TooFewOrEqualValues) {
  Double value = -1;
  Double se = -1;
  Double z = -1;
  // 7 values: skewness given, no test.
  EXPECT_EQ(CalcAndTestSkewness({1, 2, 3, 4, 5, 6, 20}, false, value, se, z), -1.0);
  EXPECT_GT(value, 0.0);
  EXPECT_EQ(z, 0.0);
  EXPECT_EQ(CalcAndTestSkewness({1, 2}, false, value, se, z), -1.0);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(se, 0.0);
  EXPECT_EQ(CalcAndTestSkewness(TDoubleArray(10, 4.0), false, value, se, z), -1.0);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(CalcAndTestKurtosis({1, 2, 3, 9}, false, value, se, z), -1.0);
  EXPECT_EQ(z, 0.0);
  EXPECT_EQ(CalcAndTestKurtosis(TDoubleArray(10, 4.0), true, value, se, z), -1.0);
  EXPECT_EQ(value, 0.0);
}

}  // namespace
}  // namespace kyt
