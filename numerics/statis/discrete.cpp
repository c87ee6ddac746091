// The binomial and Mann-Whitney U distributions.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "numerics/KYT_statis.h"
#include "numerics/statis/statis_kernels.h"

namespace kyt {
namespace {

constexpr Double kNaN = std::numeric_limits<Double>::quiet_NaN();
constexpr Double kInf = std::numeric_limits<Double>::infinity();
constexpr Double kLn2Pi = 1.8378770664093454836;  // ln(2 pi)

// The smallest k in 0 .. last for which Reached(k) holds, Reached being monotone and true at
// last.
template <class F>
Int64 FirstReached(Int64 last, F Reached) {
  Int64 lo = 0;
  Int64 hi = last;
  while (lo < hi) {
    const Int64 mid = lo + (hi - lo) / 2;
    if (Reached(mid)) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// Whether the cumulative distribution at k has reached prob, decided on the lower tail for
// prob <= 0.5 and on the upper tail (P(X > k) <= 1 - prob, exact near 1) above.
bool CumulativeReaches(const detail::TLogTails& tails, Double prob) {
  return prob <= 0.5 ? tails.Lower >= std::log(prob) : tails.Upper <= std::log1p(-prob);
}

// ---------------------------------------------------------------------------------------------
// Binomial

bool ValidBinomial(Integer n, Double p) {
  return n >= 0 && p >= 0 && p <= 1;
}

// ln P(X <= k) and ln P(X > k) = I_p(k + 1, n - k).
detail::TLogTails BinomialTails(Integer n, Double p, Integer k) {
  if (k < 0) return {-kInf, 0};
  if (k >= n) return {0, -kInf};
  if (p == 0) return {0, -kInf};
  if (p == 1) return {-kInf, 0};
  return detail::LogIncompleteBeta(1 - p, p, static_cast<Double>(n) - k, k + 1.0);
}

// ---------------------------------------------------------------------------------------------
// Mann-Whitney U

// Exact computation is used while the work (m n m / 2 double-double additions) and the memory
// (m n / 2 values) stay small; beyond, the normal approximation.
constexpr Double kExactMaxProduct = 2e6;
constexpr Double kExactMaxWork = 1e8;

bool ValidUSizes(Integer n1, Integer n2) {
  return n1 >= 0 && n2 >= 0 && static_cast<Int64>(n1) * n2 <= 2147483647;
}

// A number carried as the unevaluated sum of two Doubles (about 32 significant digits), added
// with error-free transformations (Knuth's two-sum). The U counts below are built by
// additions and subtractions whose rounding errors the recurrence amplifies near the centre of
// the distribution (by some 1E11 for 460 against 460); with twice the digits they stay below
// the last digit of a Double.
struct TDoubleDouble {
  Double Hi = 0;
  Double Lo = 0;
};

TDoubleDouble TwoSum(Double a, Double b) {
  const Double s = a + b;
  const Double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

TDoubleDouble FastTwoSum(Double a, Double b) {
  const Double s = a + b;
  return {s, b - (s - a)};
}

TDoubleDouble operator+(TDoubleDouble a, TDoubleDouble b) {
  TDoubleDouble s = TwoSum(a.Hi, b.Hi);
  const TDoubleDouble t = TwoSum(a.Lo, b.Lo);
  s.Lo += t.Hi;
  s = FastTwoSum(s.Hi, s.Lo);
  s.Lo += t.Lo;
  return FastTwoSum(s.Hi, s.Lo);
}

TDoubleDouble operator-(TDoubleDouble a, TDoubleDouble b) {
  return a + TDoubleDouble{-b.Hi, -b.Lo};
}

// The exact product a b as a sum of two Doubles (Dekker's splitting; |a b| < 1E300).
TDoubleDouble TwoProduct(Double a, Double b) {
  constexpr Double kSplit = 134217729.0;  // 2^27 + 1
  const auto split = [](Double x) {
    const Double c = kSplit * x;
    const Double hi = c - (c - x);
    return TDoubleDouble{hi, x - hi};
  };
  const Double p = a * b;
  const TDoubleDouble as = split(a);
  const TDoubleDouble bs = split(b);
  return {p, ((as.Hi * bs.Hi - p) + as.Hi * bs.Lo + as.Lo * bs.Hi) + as.Lo * bs.Lo};
}

TDoubleDouble operator*(TDoubleDouble a, Double b) {
  TDoubleDouble p = TwoProduct(a.Hi, b);
  p.Lo += a.Lo * b;
  return FastTwoSum(p.Hi, p.Lo);
}

TDoubleDouble operator/(TDoubleDouble a, Double b) {
  const Double q1 = a.Hi / b;
  const TDoubleDouble r = a - TwoProduct(q1, b);
  return FastTwoSum(q1, r.Hi / b);
}

// C(m + n, m) = prod_{i=1..m} (n + i) / i, each partial product a whole number.
Double BinomialCount(Int64 m, Int64 n) {
  TDoubleDouble c{1, 0};
  for (Int64 i = 1; i <= m; ++i) c = c * static_cast<Double>(n + i) / static_cast<Double>(i);
  return c.Hi;
}

// The distribution of U for sample sizes n1 and n2, as far as a caller needs it.
class TUDistribution {
 public:
  // Holds P(U = u) and P(U <= u) for u = 0 .. Reach (no more than half the range is ever
  // needed: U is symmetric).
  TUDistribution(Integer n1, Integer n2, Int64 Reach)
      : FM(std::min(n1, n2)), FN(std::max(n1, n2)), FMN(static_cast<Int64>(n1) * n2) {
    const Double product = static_cast<Double>(FMN);
    FExact = product <= kExactMaxProduct && product * FM <= kExactMaxWork;
    if (FExact) {
      Build(std::clamp<Int64>(Reach, 0, FMN / 2));
    } else {
      FMean = product / 2;
      FSigma = std::sqrt(product * (static_cast<Double>(n1) + n2 + 1) / 12);
    }
  }

  Int64 Range() const { return FMN; }

  // P(U <= u) and P(U > u), each accurate where it is small.
  detail::TLogTails Tails(Int64 u) const {
    if (u < 0) return {-kInf, 0};
    if (u >= FMN) return {0, -kInf};
    if (!FExact) {
      // Continuity correction: P(U <= u) ~ Phi((u + 1/2 - mean) / sigma).
      const Double z = (u + 0.5 - FMean) / FSigma;
      return {std::log(0.5 * std::erfc(-z / std::sqrt(2.0))),
              std::log(0.5 * std::erfc(z / std::sqrt(2.0)))};
    }
    // P(U > u) = P(U >= u + 1) = P(U <= mn - u - 1) by symmetry.
    const Int64 mirror = FMN - u - 1;
    if (u <= mirror) {
      const Double lower = FCumulative[u];
      return {std::log(lower), std::log1p(-lower)};
    }
    const Double upper = FCumulative[mirror];
    return {std::log1p(-upper), std::log(upper)};
  }

  Double Density(Int64 u) const {
    if (u < 0 || u > FMN) return 0;
    if (FExact) return FDensity[std::min(u, FMN - u)];
    // Phi(b) - Phi(a) over the cell u -+ 1/2, taken on the side of the nearer tail.
    const Double s = std::sqrt(2.0) * FSigma;
    const Double d = std::fabs(u - FMean);
    return 0.5 * (std::erfc((d - 0.5) / s) - std::erfc((d + 0.5) / s));
  }

 private:
  // The generating function of U is the Gaussian binomial coefficient
  // G_m(q) = prod_{i=1..m} (1 - q^(n+i)) / (1 - q^i), whose coefficients count the
  // arrangements: G_i[k] = G_i[k-i] + G_(i-1)[k] - G_(i-1)[k-n-i]. The counts (at most
  // C(m + n, m), below 1E280 within the exact range) are carried unscaled in double-double
  // form; cells beyond the support i n stay exactly 0. The probabilities are the counts over
  // their total C(m + n, m).
  void Build(Int64 Reach) {
    const std::size_t size = static_cast<std::size_t>(Reach) + 1;
    std::vector<TDoubleDouble> prev(size);
    std::vector<TDoubleDouble> cur(size);
    prev[0] = {1, 0};
    for (Int64 i = 1; i <= FM; ++i) {
      const Int64 top = std::min<Int64>(Reach, i * FN);
      for (Int64 k = 0; k <= top; ++k) {
        TDoubleDouble v = prev[k];
        if (k >= FN + i) v = v - prev[k - FN - i];
        if (k >= i) v = v + cur[k - i];
        cur[k] = v;
      }
      std::fill(cur.begin() + (top + 1), cur.end(), TDoubleDouble{});
      std::swap(prev, cur);
    }
    std::vector<TDoubleDouble>().swap(cur);
    const Double total = BinomialCount(FM, FN);
    FDensity.resize(size);
    FCumulative.resize(size);
    TDoubleDouble sum;
    for (std::size_t k = 0; k < size; ++k) {
      sum = sum + prev[k];
      FDensity[k] = prev[k].Hi / total;
      FCumulative[k] = sum.Hi / total;
    }
  }

  Int64 FM;
  Int64 FN;
  Int64 FMN;
  bool FExact = false;
  std::vector<Double> FDensity;
  std::vector<Double> FCumulative;
  Double FMean = 0;
  Double FSigma = 0;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Binomial: P(X = k) = exp(mu(n) - mu(k) - mu(n-k) - D(k, np) - D(n-k, nq)) / sqrt(2 pi k (n-k)/n)
// with the Stirling remainders mu and the deviances D (Loader 2000); every term is small, so
// nothing large cancels.

Double BinomDistriDensity(Integer n, Double p, Integer k) {
  if (!ValidBinomial(n, p)) return kNaN;
  if (k < 0 || k > n) return 0;
  if (p == 0) return k == 0 ? 1 : 0;
  if (p == 1) return k == n ? 1 : 0;
  const Double nd = n;
  if (k == 0) return std::exp(nd * std::log1p(-p));
  if (k == n) return std::exp(nd * std::log(p));
  const Double kd = k;
  const Double q = 1 - p;
  const Double lc = detail::StirlingRemainder(nd) - detail::StirlingRemainder(kd) -
                    detail::StirlingRemainder(nd - kd) - detail::Deviance(kd, nd * p) -
                    detail::Deviance(nd - kd, nd * q);
  // ln(2 pi k (n - k) / n), symmetric in k and n - k: formed from the smaller j of the two as
  // ln j + ln(1 - j/n), since 1 - k/n would lose the digits of a k near n.
  const Double j = std::min(kd, nd - kd);
  const Double lf = kLn2Pi + std::log(j) + std::log1p(-j / nd);
  return std::exp(lc - 0.5 * lf);
}

Double BinomDistriIntegral(Integer n, Double p, Integer k) {
  if (!ValidBinomial(n, p)) return kNaN;
  return std::exp(BinomialTails(n, p, k).Lower);
}

Integer BinomDistriQuantile(Integer n, Double p, Double prob, Double& CumProb) {
  if (!ValidBinomial(n, p) || !(prob >= 0 && prob <= 1)) return -1;
  const Int64 k = FirstReached(n, [&](Int64 j) {
    return CumulativeReaches(BinomialTails(n, p, static_cast<Integer>(j)), prob);
  });
  CumProb = std::exp(BinomialTails(n, p, static_cast<Integer>(k)).Lower);
  return static_cast<Integer>(k);
}

// ---------------------------------------------------------------------------------------------
// Mann-Whitney U

Double UDistriDensity(Integer n1, Integer n2, Integer u) {
  if (!ValidUSizes(n1, n2)) return kNaN;
  const TUDistribution dist(n1, n2, std::min<Int64>(u, static_cast<Int64>(n1) * n2 - u));
  return dist.Density(u);
}

Double UDistriIntegral(Integer n1, Integer n2, Integer u) {
  if (!ValidUSizes(n1, n2)) return kNaN;
  const TUDistribution dist(n1, n2, std::min<Int64>(u, static_cast<Int64>(n1) * n2 - u - 1));
  return std::exp(dist.Tails(u).Lower);
}

Integer UDistriQuantile(Integer n1, Integer n2, Double p) {
  if (!ValidUSizes(n1, n2) || !(p >= 0 && p <= 1)) return -1;
  const Int64 mn = static_cast<Int64>(n1) * n2;
  const TUDistribution dist(n1, n2, mn / 2);
  return static_cast<Integer>(
      FirstReached(mn, [&](Int64 u) { return CumulativeReaches(dist.Tails(u), p); }));
}

}  // namespace kyt
