// Kolmogorov-Smirnov and Lilliefors statistics, the chi-square comparison of
// binned distributions, the Shapiro-Wilk test and the skewness and kurtosis
// tests.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <span>
#include <vector>

#include "numerics/KYT_math1.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/KYT_statis.h"
#include "numerics/KYT_vector.h"
#include "numerics/detail/container_stats.h"
#include "numerics/detail/stable_sums.h"
#include "numerics/statis/statis_kernels.h"
#include "numerics/statis/vector_values.h"

namespace kyt {
namespace {

constexpr Double kNaN = std::numeric_limits<Double>::quiet_NaN();

// Critical values of the one-sample Kolmogorov-Smirnov statistic D (Massey
// 1951, Miller 1956): row 0 the significance levels, rows 1..20 the values for
// n = 1..20; beyond, the asymptotic coefficients over sqrt(n).
constexpr std::array<std::array<Double, 5>, 21> kKSTable = {{
    {0.2, 0.15, 0.1, 0.05, 0.01},        {0.9, 0.925, 0.95, 0.975, 0.995},
    {0.684, 0.726, 0.776, 0.842, 0.929}, {0.565, 0.597, 0.642, 0.708, 0.828},
    {0.494, 0.525, 0.564, 0.624, 0.733}, {0.446, 0.474, 0.51, 0.565, 0.669},
    {0.41, 0.436, 0.47, 0.521, 0.618},   {0.381, 0.405, 0.438, 0.486, 0.577},
    {0.358, 0.381, 0.411, 0.457, 0.543}, {0.339, 0.36, 0.388, 0.432, 0.514},
    {0.322, 0.342, 0.368, 0.41, 0.49},   {0.307, 0.326, 0.352, 0.391, 0.468},
    {0.295, 0.313, 0.338, 0.375, 0.45},  {0.284, 0.302, 0.325, 0.361, 0.433},
    {0.274, 0.292, 0.314, 0.349, 0.418}, {0.266, 0.283, 0.304, 0.338, 0.404},
    {0.258, 0.274, 0.295, 0.328, 0.392}, {0.25, 0.266, 0.286, 0.318, 0.381},
    {0.244, 0.259, 0.278, 0.309, 0.371}, {0.237, 0.252, 0.272, 0.301, 0.363},
    {0.231, 0.246, 0.264, 0.294, 0.356},
}};
constexpr std::array<Double, 5> kKSAsymptotic = {1.073, 1.138, 1.224, 1.358, 1.628};

// Lilliefors quantile polynomials in q = 1 - Alpha (coefficients of q^0 ..
// q^6).
constexpr std::array<Double, 7> kLillieforsA = {
    6.32207539843126, -17.1398870006148, 38.42812675101057, -45.93241384693391,
    7.88697700041829, 29.79317711037858, -18.48090137098585};
constexpr std::array<Double, 7> kLillieforsB = {
    12.940399038404,  -53.458334259532,  186.923866119699, -410.582178349305,
    517.377862566267, -343.581476222384, 92.123451358715};

// ---- Kolmogorov's distribution ----

// P(D+ >= d) for n values and 0 < d < 1, exact by the Birnbaum-Tingey sum
//   sum_{j=0}^{floor(n (1 - d))} d / (d + j/n) * b(j; n, d + j/n),
// b the binomial point probability, whose terms are all positive (no cancellation). Each
// point probability is formed by Loader's method (Stirling remainders and deviances), which
// keeps about 1E-15 relative where the logarithms of the factorials (ln n! near 1E7 for
// n = 10^6) would lose their last digits to cancellation. Every term lies n d below the
// binomial's mean and is thus at most exp(-2 n d^2) (Hoeffding): the sum is taken in units
// of that bound, so that terms and results far below the Double range (1E-300 and less)
// keep their digits.
// The terms, as a function of j, are smooth and bell-shaped with a width of about
// n / (4 z), z = d sqrt(n). Where both ends of the range are negligible (below e^-60 of the
// bound), the sum equals the integral of that function up to an error that falls as
// exp(-2 pi^2 (width / step)^2) for a sum over every step-th j times step (the trapezoidal
// rule on a smooth, decaying function); with step = width / 32 that error is nil, and the work
// no longer grows with n (about 128 z terms). Elsewhere every term is summed: work n.
Double SmirnovUpperTail(Integer n, Double d) {
  const auto nn = static_cast<Double>(n);
  const Double nd = nn * d;
  const Double shift = 2 * nd * d;
  const Double muN = detail::StirlingRemainder(nn);
  // The logarithm of term j (0 < j < n - n d) plus shift; n (1 - d - j/n) formed as
  // n - j - n d keeps its digits near its zero.
  const auto logTerm = [&](Double jj) {
    const Double nq = nn - jj - nd;
    if (nq <= 0) return -std::numeric_limits<Double>::infinity();
    const Double rest = nn - jj;
    return muN - detail::StirlingRemainder(jj) - detail::StirlingRemainder(rest) -
           detail::Deviance(jj, nd + jj) - detail::Deviance(rest, nq) + std::log(nd / (nd + jj)) +
           0.5 * std::log(nn / (2 * std::numbers::pi * jj * rest)) + shift;
  };
  // At most n + 1 terms, each at most 1 in units of the bound: below half the least subnormal
  // number the result is 0.
  if (std::log(nn + 1) - shift < -746) return 0.0;
  const auto last = static_cast<std::int64_t>(std::floor(nn - nd));
  // j = 0: d / d * (1 - d)^n.
  const Double first = nn * std::log1p(-d) + shift;
  const auto step = static_cast<std::int64_t>(nn / (128 * std::max(1.0, std::sqrt(nn) * d)));
  Double sum = 0;
  if (step >= 2 && first < -60 && logTerm(static_cast<Double>(last)) < -60) {
    for (std::int64_t j = step; j <= last; j += step)
      sum += std::exp(logTerm(static_cast<Double>(j)));
    sum *= static_cast<Double>(step);
  } else {
    sum = std::exp(first);
    for (std::int64_t j = 1; j <= last; ++j) sum += std::exp(logTerm(static_cast<Double>(j)));
  }
  return std::min(std::exp(std::log(sum) - shift), 1.0);
}

// Terms of the exact recursion's Toeplitz part beyond this order are dropped: 1/21! is below
// 1E-19, and the values they multiply never exceed the kept ones by enough to matter (checked
// against the full recursion in extended precision up to n = 2000).
constexpr Integer kRecursionBand = 20;

// P(D_n < d) by Kolmogorov's representation as a Poisson process held inside the band, in the
// matrix form of Marsaglia, Tsang and Wang (2003): n! / n^n (H^n)_{kk}, k = floor(n d) + 1, H of
// order m = 2 k - 1. H^n e_k is formed by n products of H with a vector: H is lower Hessenberg,
// Toeplitz with the coefficients 1/t! apart from its first column and last row, so one product
// costs m times the band (work n m, not m^3 log n). H is persymmetric (J H J = H^T, J the
// reversal; Toeplitz, and the first column is the last row reversed), and J e_k = e_k, so
// (H^n)_{kk} = (J H^b e_k) . (H^a e_k) for a + b = n: half the products suffice. The factor
// n!/n^n is applied step by step as s/n (s = 1 .. a; the value after b steps carries s = 1 .. b
// and C(n, b) supplies the rest), and binary exponents keep the vectors inside the Double
// range. About 1E-14 absolute.
Double KolmogorovCdf(Integer n, Double d) {
  const auto nn = static_cast<Double>(n);
  const Double nd = nn * d;
  const auto k = static_cast<std::size_t>(std::floor(nd)) + 1;
  const std::size_t m = 2 * k - 1;
  const Double h = static_cast<Double>(k) - nd;
  const auto band = static_cast<std::size_t>(kRecursionBand);
  // 1/t!, the first column (1 - h^(i+1))/(i+1)! and the last row (1 - h^(m-j))/(m-j)!.
  std::vector<Double> invFact(m + 1), first(m), last(m);
  invFact[0] = 1;
  for (std::size_t t = 1; t <= m; ++t) invFact[t] = invFact[t - 1] / static_cast<Double>(t);
  Double hp = 1;
  std::vector<Double> hPow(m + 1);
  for (std::size_t t = 0; t <= m; ++t) {
    hPow[t] = hp;
    hp *= h;
  }
  for (std::size_t i = 0; i + 1 < m; ++i) first[i] = (1 - hPow[i + 1]) * invFact[i + 1];
  for (std::size_t j = 1; j < m; ++j) last[j] = (1 - hPow[m - j]) * invFact[m - j];
  const Double corner = 2 * h - 1 > 0 ? std::pow(2 * h - 1, static_cast<Double>(m)) : 0.0;
  last[0] = (1 - 2 * hPow[m] + corner) * invFact[m];
  std::vector<Double> u(m, 0.0), v(m, 0.0), half;
  u[k - 1] = 1;
  const Integer b = n / 2;
  int exponent = 0, halfExponent = 0;
  for (Integer s = 1; s <= n - b; ++s) {
    const Double scale = static_cast<Double>(s) / nn;
    // Rows 0 .. m - 2: u[0] through the first column, u[i + 1 - t] / t! for t = 0 .. i
    // (within the band), taken diagonal by diagonal so that the loops run along the vector.
    for (std::size_t i = 0; i + 1 < m; ++i) v[i] = first[i] * u[0];
    for (std::size_t t = 0; t <= band && t + 1 < m; ++t) {
      const Double c = invFact[t];
      const Double* src = u.data() + 1;
      for (std::size_t i = t; i + 1 < m; ++i) v[i] += c * src[i - t];
    }
    Double top = 0;
    for (std::size_t i = 0; i + 1 < m; ++i) {
      v[i] *= scale;
      top = std::max(top, v[i]);
    }
    Double acc = 0;
    for (std::size_t j = 0; j < m; ++j) acc += last[j] * u[j];
    v[m - 1] = acc * scale;
    top = std::max(top, v[m - 1]);
    if (top > 0x1p200 || (top < 0x1p-200 && top > 0)) {
      int e = 0;
      std::frexp(top, &e);
      for (Double& x : v) x = std::ldexp(x, -e);
      exponent += e;
    }
    u.swap(v);
    if (s == b) {
      half = u;
      halfExponent = exponent;
    }
  }
  if (b == 0) return std::ldexp(u[k - 1], exponent);  // n = 1
  Double dot = 0;
  for (std::size_t i = 0; i < m; ++i) dot += half[m - 1 - i] * u[i];
  // C(n, b) = prod_{j=1}^{b} (a + j) / j, with its own binary exponent.
  Double binom = 1;
  const Integer a = n - b;
  for (Integer j = 1; j <= b; ++j) {
    binom *= static_cast<Double>(a + j) / static_cast<Double>(j);
    if (binom > 0x1p200) {
      int e = 0;
      binom = std::frexp(binom, &e);
      exponent += e;
    }
  }
  return std::ldexp(dot * binom, exponent + halfExponent);
}

// The largest n for which the body of the distribution (P(D_n >= d) from 1E-3 up) is taken
// from the exact recursion (work about 10 n m, m = 2 n d + 1 up to 4 sqrt(n) there, so that
// KSQuantile's two or three values stay below 1 ms); beyond, the asymptotic series, whose
// relative error is below 2E-6 (700/n)^2.
constexpr Integer kMaxExactN = 700;

// P(D_n >= d) by the asymptotic series of Pelz and Good (1976): with z = d sqrt(n),
//   P(D_n < d) ~ K0(z) + K1(z) / sqrt(n) + K2(z) / n + K3(z) / n^1.5,
// each K in its theta-function form for small z. The error falls as n^-2.
Double PelzGoodUpperTail(Integer n, Double d) {
  constexpr Double Pi2 = std::numbers::pi * std::numbers::pi, Pi4 = Pi2 * Pi2, Pi6 = Pi4 * Pi2;
  const Double Sqrt2Pi = std::sqrt(2 * std::numbers::pi);
  const auto nn = static_cast<Double>(n);
  const Double z = std::sqrt(nn) * d;
  const Double z2 = z * z, z3 = z2 * z, z4 = z2 * z2, z6 = z4 * z2;
  const Double qlog = -Pi2 / 8 / z2;
  if (qlog < -708) return 1.0;
  Double q = std::exp(qlog);
  const Double k1a = -z2, k1b = Pi2 / 4;
  const Double k2a = 6 * z6 + 2 * z4, k2b = (2 * z4 - 5 * z2) * Pi2 / 4,
               k2c = Pi4 * (1 - 2 * z2) / 16;
  const Double k3d = Pi6 * (5 - 30 * z2) / 64, k3c = Pi4 * (-60 * z2 + 212 * z4) / 16,
               k3b = Pi2 * (135 * z4 - 96 * z6) / 4, k3a = -30 * z6 - 90 * z4 * z4;
  Double K[4] = {0, 0, 0, 0};
  // sum over odd m = 2k - 1 of c(m) q^(m^2), by Horner's scheme in q^(8k).
  const auto maxk = static_cast<Integer>(std::ceil(16 * z / std::numbers::pi));
  for (Integer k = maxk; k >= 1; --k) {
    const auto m = static_cast<Double>(2 * k - 1);
    const Double m2 = m * m, m4 = m2 * m2, m6 = m4 * m2;
    const Double qp = std::pow(q, static_cast<Double>(8 * k));
    const Double c[4] = {1.0, k1a + k1b * m2, k2a + k2b * m2 + k2c * m4,
                         k3a + k3b * m2 + k3c * m4 + k3d * m6};
    for (int i = 0; i < 4; ++i) K[i] = K[i] * qp + c[i];
  }
  const Double Div[4] = {z, 6 * z4, 72 * z4 * z3, 6480 * z4 * z6};
  for (int i = 0; i < 4; ++i) K[i] = K[i] * q * Sqrt2Pi / Div[i];
  // The sums over all k of K2 and K3's other terms.
  q = std::exp(-Pi2 / 2 / z2);
  const Double s3z = std::sqrt(3.0) * z;
  Double k2extra = 0, k3extra = 0;
  for (Integer k = maxk; k >= 1; --k) {
    const auto kk = static_cast<Double>(k);
    const Double qk = std::pow(q, kk * kk), kpi = std::numbers::pi * kk;
    k2extra += kk * kk * qk;
    k3extra += (s3z + kpi) * (s3z - kpi) * kk * kk * qk;
  }
  K[2] += k2extra * Pi2 * Sqrt2Pi / (-36 * z3);
  K[3] += k3extra * Pi2 * Sqrt2Pi / (216 * z6);
  const Double sn = std::sqrt(nn);
  return (1 - K[0]) - K[1] / sn - K[2] / nn - K[3] / (nn * sn);
}

// The largest distance between the empirical distribution of the sorted values
// and the standard normal distribution.
Double KSDistance(std::span<const Double> sorted) {
  const auto n = static_cast<Double>(sorted.size());
  Double d = 0;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const Double f = nDistriIntegral(sorted[i]);
    // A NaN has no place in the sample's distribution: the distance is not defined.
    if (std::isnan(f)) return f;
    d = std::max({d, std::fabs((i + 1) / n - f), std::fabs(i / n - f)});
  }
  return d;
}

// Standardized values are moved by their own mean: a mean of data far from 0 (1E12 plus noise)
// is rounded by much against their spread, and this puts the values about the exact mean.
void CentreOnZero(std::span<Double> z) {
  if (z.empty()) return;
  Double sum = 0;
  for (const Double v : z) sum += v;
  const Double c = sum / static_cast<Double>(z.size());
  if (!std::isfinite(c)) return;
  for (Double& v : z) v -= c;
}

void SortVector(TVector* Data, Boolean Sorted) {
  if (!Sorted) Data->SortElems(true, 1, Data->NrOfElem());
}

}  // namespace

Double KolmogSmir1SampleTestStat(Integer n, TSignifLevel Level) {
  if (n < 1 || Level > Dot01) return -1.0;
  if (n <= 20) return kKSTable[static_cast<std::size_t>(n)][Level];
  return kKSAsymptotic[Level] / std::sqrt(static_cast<Double>(n));
}

Double KSPValue(Integer n, Double d) {
  if (n < 1 || std::isnan(d)) return kNaN;
  const auto nn = static_cast<Double>(n);
  // D_n >= 1/(2n) for every sample.
  if (d <= 0.5 / nn) return 1.0;
  if (d >= 1) return 0.0;
  // P(D >= d) = P(D+ >= d) + P(D- >= d) - P(both), and the two one-sided terms are equal. Both
  // sides cannot reach d >= 0.5, so there twice the one-sided value is exact; in the tail the
  // joint term is below 1E-10 of the total once that total is below 1E-3 (asymptotically
  // exp(-6 n d^2) of it), where 1 - P(D < d) would have lost the digits to cancellation.
  // Above n = 140 the asymptotic series tells the body from the tail (its error is far below
  // the margin between 1E-3 and 2E-3) and spares the one-sided sum there.
  const bool exact = n <= kMaxExactN;
  const Double series = n > 140 && d < 0.5 ? std::clamp(PelzGoodUpperTail(n, d), 0.0, 1.0) : 0.0;
  if (series <= 2e-3) {
    const Double oneSided = SmirnovUpperTail(n, d);
    if (d >= 0.5 || 2 * oneSided < 1e-3) return 2 * oneSided;
  }
  return exact ? 1 - KolmogorovCdf(n, d) : series;
}

namespace {

// The root of the decreasing function f between lo and hi (f(lo) >= 0 >= f(hi)), from the
// start x with Slope (< 0) an estimate of f' there: secant steps through the last two points
// (Newton with Slope for the first), kept inside the bracket that the values found so far
// enclose and bisecting it where a step would leave it. Stops when |f| is below 1E-12 of
// Target or the step below a few units in the last place.
template <class F>
Double DecreasingRoot(const F& f, Double Target, Double lo, Double hi, Double x, Double Slope) {
  constexpr Double Eps = std::numeric_limits<Double>::epsilon();
  Double prevX = kNaN, prevF = kNaN;
  for (int it = 0; it < 200; ++it) {
    const Double fx = f(x);
    if (std::fabs(fx) <= 1e-12 * Target) return x;
    if (fx > 0) {
      lo = x;
    } else {
      hi = x;
    }
    if (!std::isnan(prevX) && x != prevX) {
      const Double secant = (fx - prevF) / (x - prevX);
      if (secant < 0) Slope = secant;
    }
    prevX = x;
    prevF = fx;
    Double next = x - fx / Slope;
    if (!(next > lo && next < hi)) next = lo + 0.5 * (hi - lo);
    if (std::fabs(next - x) <= 2 * Eps * x || hi - lo <= 4 * Eps * hi) return next;
    x = next;
  }
  return x;
}

// An estimate of d/dd PelzGoodUpperTail(n, d) by a central difference.
Double PelzGoodSlope(Integer n, Double d) {
  const Double h = 1e-4 * d;
  return (PelzGoodUpperTail(n, d + h) - PelzGoodUpperTail(n, d - h)) / (2 * h);
}

}  // namespace

Double KSQuantile(Integer n, TSignifLevel Level) {
  if (n < 1 || Level > Dot01) return -1.0;
  const Double alpha = kKSTable[0][Level];
  const auto nn = static_cast<Double>(n);
  // P(D_n >= d) falls from 1 at d = 1/(2n) to 0 at d = 1.
  const Double lo = 0.5 / nn, hi = 1.0;
  const auto exact = [&](Double d) { return KSPValue(n, d) - alpha; };
  // The root of the asymptotic series is close above n = 140 (relative 1E-5 and better in the
  // probability) and costs little; where the series is the method itself, it is the result.
  // Its slope leads the first step of the exact search, which then needs about two values.
  Double from = KolmogSmir1SampleTestStat(n, Level);
  if (n > 140) {
    const auto series = [&](Double d) { return PelzGoodUpperTail(n, d) - alpha; };
    from = DecreasingRoot(series, alpha, lo, 0.5, from, PelzGoodSlope(n, from));
    if (n > kMaxExactN) return from;
  }
  return DecreasingRoot(exact, alpha, lo, hi, from, PelzGoodSlope(n, from));
}

Double PerformKSNormalityTest(TVector* Data, Boolean Sorted) {
  if (Data == nullptr) return 0;
  SortVector(Data, Sorted);
  return KSDistance(detail::VectorValues(Data));
}

Double PerformKSNormalityTest(TDoubleArray& Data, Boolean Sorted) {
  if (!Sorted) SortArray(std::span<Double>(Data), true);
  return KSDistance(Data);
}

Double LillieforsPValue(Integer n, Double D) {
  if (n < 6) return -1.0;
  Double nn = n;
  if (n > 100) {
    D *= std::pow(nn / 100, 0.49);
    nn = 100;
  }
  const Double E = -7.01256 * D * D * (nn + 2.78019) + 2.99587 * D * std::sqrt(nn + 2.78019) -
                   0.122119 + 0.974598 / std::sqrt(nn) + 1.67997 / nn;
  return std::exp(std::min(E, 0.0));
}

Double LillieforsQuantile(Integer n, Double Alpha) {
  const Double q = 1 - Alpha;
  return 1 / std::sqrt(n * Polynomial(kLillieforsA, 6, q) + Polynomial(kLillieforsB, 6, q));
}

Double PerformLillieforsTest(TVector* Data, Boolean Sorted) {
  if (Data == nullptr) return 0;
  SortVector(Data, Sorted);
  Double mean = 0;
  Double sd = 0;
  Data->Standardize(mean, sd);
  // An infinite element leaves no mean (Standardize keeps the elements): no distance either.
  if (!std::isfinite(mean) || !std::isfinite(sd)) return std::numeric_limits<Double>::quiet_NaN();
  TDoubleArray z = detail::VectorValues(Data);
  if (sd > 0) CentreOnZero(z);  // equal values are left as they are
  return KSDistance(z);
}

Double PerformLillieforsTest(TDoubleArray& Data, Boolean Sorted) {
  if (Data.empty()) return 0;
  if (!Sorted) SortArray(std::span<Double>(Data), true);
  // The standard deviation of StdDevArray (as MeanVarArray, its root taken directly: finite
  // where the variance of tiny or huge data under- or overflows).
  const auto Last = static_cast<Integer>(Data.size()) - 1;
  Double mean = 0;
  Double variance = 0;
  Double sd = 0;
  MeanVarArray(Data, 0, Last, mean, variance);
  StdDevArray(Data, 0, Last, sd);
  if (sd == 0) sd = 1;
  for (Double& x : Data) x = detail::ScaledDeviation(x, mean, sd);
  CentreOnZero(Data);
  return KSDistance(Data);
}

Integer PerformChi2DistComp(const TIntArray& Distrib1, const TIntArray& Distrib2, Double& Chi2,
                            Double& p, Integer& DegFree, Integer& Sum1, Integer& Sum2) {
  Integer status = 0;
  if (Distrib1.size() != Distrib2.size()) status = -1;
  if (Distrib1.empty() || Distrib2.empty()) status = -2;
  const std::size_t bins = std::min(Distrib1.size(), Distrib2.size());
  // Totals in 64 bits: many large counts must not overflow.
  std::int64_t total1 = 0;
  std::int64_t total2 = 0;
  for (std::size_t i = 0; i < bins; ++i) {
    total1 += Distrib1[i];
    total2 += Distrib2[i];
  }
  Sum1 = static_cast<Integer>(total1);
  Sum2 = static_cast<Integer>(total2);
  if (total1 == 0 || total2 == 0) status = -3;
  if (status != 0) return status;
  const auto s1 = static_cast<Double>(total1);
  const auto s2 = static_cast<Double>(total2);
  const Double k1 = std::sqrt(s2 / s1);
  const Double k2 = std::sqrt(s1 / s2);
  // Adjacent bins are pooled until the reference count s exceeds 5. The closing
  // group always holds a non-empty reference bin (a group is only closed before
  // one), so for counts >= 0 its s is positive.
  Chi2 = 0;
  Integer groups = 0;
  Double r = 0;
  Double s = 0;
  const auto addGroup = [&]() {
    const Double diff = k1 * r - k2 * s;
    Chi2 += diff * diff / s;
    ++groups;
    r = s = 0;
  };
  for (std::size_t i = 0; i < bins; ++i) {
    r += Distrib1[i];
    s += Distrib2[i];
    if (s > 5 && i + 1 < bins && Distrib2[i + 1] != 0) addGroup();
  }
  if (r + s > 0) addGroup();
  DegFree = groups - 1;
  p = detail::Chi2UpperTail(Chi2, DegFree);
  return 0;
}

// ---- Shapiro-Wilk (Royston 1995, AS R94) ----

namespace {

// c[0] + c[1] x + ... (ascending powers).
template <std::size_t N>
Double Poly(const std::array<Double, N>& c, Double x) {
  return Polynomial(c, static_cast<Integer>(N) - 1, x);
}

// Status of the sample size n with nObs observed values (<= 0: all); 0 when
// testable.
Integer ShapiroWilkSizeStatus(Integer n, Integer& nObs) {
  if (nObs <= 0) nObs = n;
  if (n < 3) return -1;
  if (nObs < 3 || nObs > n || (nObs < n && n < 20)) return -2;
  if (static_cast<Double>(n - nObs) / n > 0.8) return -3;
  return 0;
}

// P-value of W (w1 = 1 - W, computed without rounding loss) for n values, nObs
// observed.
Double ShapiroWilkP(Double w, Double w1, Integer n, Integer nObs) {
  const Double an = n;
  if (n == 3) {
    // Exact: 6/pi (asin(sqrt(W)) - pi/3).
    const Double pw = 1.90985931710274 * (std::asin(std::sqrt(w)) - 1.04719755119660);
    return std::max(pw, 0.0);
  }
  constexpr std::array<Double, 2> g = {-2.273, 0.459};
  constexpr std::array<Double, 4> c3 = {0.544, -0.39978, 0.025054, -6.714e-4};
  constexpr std::array<Double, 4> c4 = {1.3822, -0.77857, 0.062767, -0.0020322};
  constexpr std::array<Double, 4> c5 = {-1.5861, -0.31082, -0.083751, 0.0038915};
  constexpr std::array<Double, 3> c6 = {-0.4803, -0.082676, 0.0030302};
  Double y = std::log(w1);
  const Double lnN = std::log(an);
  Double mean = 0;
  Double sd = 0;
  if (n <= 11) {
    const Double gamma = Poly(g, an);
    if (y >= gamma) return 1e-19;  // W this small: beyond the transformation (AS R94's value)
    y = -std::log(gamma - y);
    mean = Poly(c3, an);
    sd = std::exp(Poly(c4, an));
  } else {
    mean = Poly(c5, lnN);
    sd = std::exp(Poly(c6, lnN));
  }
  if (nObs < n) {
    // Censoring: pseudo mean and deviation of the normal deviate from the
    // shifted 90, 95 and 99 % points, regressed on their normal deviates.
    constexpr std::array<Double, 2> c7 = {0.164, 0.533};
    constexpr std::array<Double, 2> c8 = {0.1736, 0.315};
    constexpr std::array<Double, 2> c9 = {0.256, -0.00635};
    constexpr Double z90 = 1.2816;
    constexpr Double z95 = 1.6449;
    constexpr Double z99 = 2.3263;
    constexpr Double zm = 1.7509;
    constexpr Double zss = 0.56268;
    const Double ld = -std::log(static_cast<Double>(n - nObs) / an);
    const Double bf = 1 + lnN * 0.8378;
    const Double z90f = z90 + bf * std::pow(Poly(c7, std::pow(0.556, lnN)), ld);
    const Double z95f = z95 + bf * std::pow(Poly(c8, std::pow(0.622, lnN)), ld);
    const Double z99f = z99 + bf * std::pow(Poly(c9, lnN), ld);
    const Double zfm = (z90f + z95f + z99f) / 3;
    const Double zsd = (z90 * (z90f - zfm) + z95 * (z95f - zfm) + z99 * (z99f - zfm)) / zss;
    const Double zbar = zfm - zsd * zm;
    mean += zbar * sd;
    sd *= zsd;
  }
  return nDistriIntegral(-(y - mean) / sd);
}

// W and its P-value for the ascending sorted values x (n of them, nObs
// observed).
Integer ShapiroWilkSorted(std::span<const Double> x, Integer nObs, Double& W, Double& p) {
  const auto n = static_cast<Integer>(x.size());
  const Integer status = ShapiroWilkSizeStatus(n, nObs);
  if (status != 0) return status;
  const Integer half = n / 2;
  // Coefficients a[1..half] (a[0] unused) of the upper half, antisymmetric.
  std::vector<Double> a(static_cast<std::size_t>(half) + 1, 0.0);
  if (n == 3) {
    a[1] = std::sqrt(0.5);
  } else {
    constexpr std::array<Double, 6> c1 = {0.0, 0.221157, -0.147981, -2.07119, 4.434685, -2.706056};
    constexpr std::array<Double, 6> c2 = {0.0, 0.042981, -0.293762, -1.752461, 5.682633, -3.582633};
    std::vector<Double> m(a.size(), 0.0);
    Double summ2 = 0;
    for (Integer i = 1; i <= half; ++i) {
      const auto iu = static_cast<std::size_t>(i);
      m[iu] = nDistriQuantile((i - 0.375) / (n + 0.25));
      summ2 += m[iu] * m[iu];
    }
    summ2 *= 2;
    const Double ssumm2 = std::sqrt(summ2);
    const Double rsn = 1 / std::sqrt(static_cast<Double>(n));
    const Double a1 = Poly(c1, rsn) - m[1] / ssumm2;
    Integer first = 2;
    Double fac = 0;
    if (n > 5) {
      first = 3;
      const Double a2 = -m[2] / ssumm2 + Poly(c2, rsn);
      fac = std::sqrt((summ2 - 2 * (m[1] * m[1]) - 2 * (m[2] * m[2])) /
                      (1 - 2 * (a1 * a1) - 2 * (a2 * a2)));
      a[2] = a2;
    } else {
      fac = std::sqrt((summ2 - 2 * (m[1] * m[1])) / (1 - 2 * (a1 * a1)));
    }
    a[1] = a1;
    for (Integer i = first; i <= half; ++i)
      a[static_cast<std::size_t>(i)] = -m[static_cast<std::size_t>(i)] / fac;
  }
  const auto obs = static_cast<std::size_t>(nObs);
  const Double range = x[obs - 1] - x[0];
  if (!(range > 0)) return -4;
  for (std::size_t i = 0; i < obs; ++i)
    if (!std::isfinite(x[i])) return -4;
  // Coefficient of the i-th smallest value (0-based): -a for the lower half, +a
  // for the upper.
  const auto coeff = [&a, n](Integer i) {
    const Integer j = n - 1 - i;
    if (i == j) return 0.0;
    return i < j ? -a[static_cast<std::size_t>(i + 1)] : a[static_cast<std::size_t>(j + 1)];
  };
  // W is the squared correlation of the observed values with their coefficients
  // (measured from the smallest value and scaled by the range, so that data far
  // from 0, near 1E12 say, keep their digits); 1 - W is formed directly, so that
  // it keeps its digits when W is near 1.
  const auto scaled = [&x, range](Integer i) {
    return (x[static_cast<std::size_t>(i)] - x[0]) / range;
  };
  Double meanA = 0;
  Double meanX = 0;
  for (Integer i = 0; i < nObs; ++i) {
    meanA += coeff(i);
    meanX += scaled(i);
  }
  meanA /= nObs;
  meanX /= nObs;
  Double ssa = 0;
  Double ssx = 0;
  Double sax = 0;
  for (Integer i = 0; i < nObs; ++i) {
    const Double da = coeff(i) - meanA;
    const Double dx = scaled(i) - meanX;
    ssa += da * da;
    ssx += dx * dx;
    sax += da * dx;
  }
  const Double ssassx = std::sqrt(ssa * ssx);
  const Double w1 = (ssassx - sax) * (ssassx + sax) / (ssa * ssx);
  W = 1 - w1;
  p = ShapiroWilkP(W, w1, n, nObs);
  return n > 5000 ? 1 : 0;
}

}  // namespace

Integer ShapiroWilkTest(const TDoubleArray& Data, Integer NrObserved, Double& W, Double& p) {
  TDoubleArray sorted = Data;
  SortArray(std::span<Double>(sorted), true);
  const Integer status = ShapiroWilkSorted(sorted, NrObserved, W, p);
  if ((status != 0 && status != 1) || std::isfinite(W)) return status;
  // Values near the top of the Double range whose range or mean overflowed: W does not depend
  // on the scale of the data.
  const Double unit = detail::OverflowUnitOf(sorted);
  return unit == 1 ? status : ShapiroWilkSorted(detail::DividedBy(sorted, unit), NrObserved, W, p);
}

Integer ShapiroWilkTest(const TVector* Data, Integer NrObserved, Double& W, Double& p) {
  return ShapiroWilkTest(detail::VectorValues(Data), NrObserved, W, p);
}

Double ShapiroWilkIntegral(Double W, Integer n, Integer NrObserved) {
  if (ShapiroWilkSizeStatus(n, NrObserved) != 0 || !(W > 0 && W <= 1)) return -1.0;
  return ShapiroWilkP(W, 1 - W, n, NrObserved);
}

// ---- Skewness and kurtosis ----

namespace {

// Central moments m2, m3, m4 (divisor n) about the mean, of the deviations in units of the
// largest one (the shape measures do not depend on the unit; tiny or huge data cannot under-
// or overflow). All 0 when the values are all equal, NaN when one is not finite.
struct TMoments {
  Double m2 = 0;
  Double m3 = 0;
  Double m4 = 0;
};

TMoments CentralMoments(std::span<const Double> Data) {
  TMoments mom;
  const detail::TSpread spread = detail::SpreadOf(Data);
  if (!spread.Finite) return {kNaN, kNaN, kNaN};
  if (spread.Constant) return mom;
  Double m1 = 0;
  for (const Double x : Data) {
    const Double d = spread.Scaled(x);
    const Double d2 = d * d;
    m1 += d;
    mom.m2 += d2;
    mom.m3 += d2 * d;
    mom.m4 += d2 * d2;
  }
  const auto n = static_cast<Double>(Data.size());
  mom.m2 /= n;
  mom.m3 /= n;
  mom.m4 /= n;
  // The moments were taken about the rounded mean; c = m1 / n is its rounding error (in units
  // of the largest deviation), which data with a large offset make large against the spread.
  // Moved to the exact mean by the binomial shift of the moments.
  detail::ShiftMomentsToMean(m1 / n, mom.m2, mom.m3, mom.m4);
  return mom;
}

// The central moments, for data near the top of the Double range (whose mean or deviations
// overflowed) from the data divided by a power of two near their largest magnitude.
TMoments CentralMoments(const TDoubleArray& Data) {
  const TMoments mom = CentralMoments(std::span<const Double>(Data));
  if (!std::isnan(mom.m2)) return mom;
  const Double unit = detail::OverflowUnitOf(Data);
  return unit == 1 ? mom : CentralMoments(std::span<const Double>(detail::DividedBy(Data, unit)));
}

// Standard error of the adjusted skewness G1 for n >= 3 values.
Double SkewnessStdErr(Double n) {
  return std::sqrt(6 * n * (n - 1) / ((n - 2) * (n + 1) * (n + 3)));
}

Double TwoSidedNormalP(Double z) {
  return 2 * nDistriIntegral(-std::fabs(z));
}

}  // namespace

Double CalcAndTestSkewness(const TDoubleArray& Data, Boolean Adjusted, Double& Skew, Double& StdErr,
                           Double& Z) {
  Skew = 0;
  StdErr = 0;
  Z = 0;
  const auto n = static_cast<Double>(Data.size());
  if (n < 3) return -1.0;
  StdErr = SkewnessStdErr(n);
  const TMoments mom = CentralMoments(Data);
  if (!(mom.m2 > 0)) return -1.0;
  const Double g1 = mom.m3 / std::pow(mom.m2, 1.5);
  Skew = Adjusted ? g1 * std::sqrt(n * (n - 1)) / (n - 2) : g1;
  if (n < 8) return -1.0;
  // D'Agostino (1970): Johnson SU transformation of g1.
  const Double y = g1 * std::sqrt((n + 1) * (n + 3) / (6 * (n - 2)));
  const Double beta2 =
      3 * (n * n + 27 * n - 70) * (n + 1) * (n + 3) / ((n - 2) * (n + 5) * (n + 7) * (n + 9));
  const Double w2 = -1 + std::sqrt(2 * (beta2 - 1));
  const Double delta = 1 / std::sqrt(0.5 * std::log(w2));
  const Double alpha = std::sqrt(2 / (w2 - 1));
  Z = delta * std::asinh(y / alpha);
  return TwoSidedNormalP(Z);
}

Double CalcAndTestKurtosis(const TDoubleArray& Data, Boolean Adjusted, Double& Kurt, Double& StdErr,
                           Double& Z) {
  Kurt = 0;
  StdErr = 0;
  Z = 0;
  const auto n = static_cast<Double>(Data.size());
  if (n < 4) return -1.0;
  StdErr = 2 * SkewnessStdErr(n) * std::sqrt((n * n - 1) / ((n - 3) * (n + 5)));
  const TMoments mom = CentralMoments(Data);
  if (!(mom.m2 > 0)) return -1.0;
  const Double b2 = mom.m4 / (mom.m2 * mom.m2);
  const Double g2 = b2 - 3;
  Kurt = Adjusted ? (n - 1) * ((n + 1) * g2 + 6) / ((n - 2) * (n - 3)) : g2;
  if (n < 5) return -1.0;
  // Anscombe and Glynn (1983): Wilson-Hilferty cube root of the standardized
  // b2.
  const Double e = 3 * (n - 1) / (n + 1);
  const Double varb2 = 24 * n * (n - 2) * (n - 3) / ((n + 1) * (n + 1) * (n + 3) * (n + 5));
  const Double x = (b2 - e) / std::sqrt(varb2);
  const Double sqrtBeta1 = 6 * (n * n - 5 * n + 2) / ((n + 7) * (n + 9)) *
                           std::sqrt(6 * (n + 3) * (n + 5) / (n * (n - 2) * (n - 3)));
  const Double A = 6 + 8 / sqrtBeta1 * (2 / sqrtBeta1 + std::sqrt(1 + 4 / (sqrtBeta1 * sqrtBeta1)));
  const Double term1 = 1 - 2 / (9 * A);
  const Double denom = 1 + x * std::sqrt(2 / (A - 4));
  const Double term2 =
      denom == 0 ? kNaN : std::copysign(std::cbrt((1 - 2 / A) / std::fabs(denom)), denom);
  Z = (term1 - term2) / std::sqrt(2 / (9 * A));
  return TwoSidedNormalP(Z);
}

}  // namespace kyt
