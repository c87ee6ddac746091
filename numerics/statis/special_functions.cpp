// The normal distribution, the error function, the gamma and beta family, binomial
// coefficients and the Fisher transform, by fixed textbook methods whose results are
// reproducible to the last bit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numerics/KYT_statis.h"
#include "numerics/statis/statis_kernels.h"
#include "platform/rtl/math.h"

namespace kyt {
namespace {

constexpr Double kNaN = std::numeric_limits<Double>::quiet_NaN();

// Both tails of the regularized incomplete gamma function as the method computes them: the
// series yields P (and Q = 1 - P), the continued fraction Q (and P = 1 - Q). Keeping the
// directly computed side lets the normal lower tail keep its relative accuracy.
struct TGammaTails {
  Double P;
  Double Q;
};

TGammaTails IncompleteGammaTails(Double x, Double a) {
  if (!(x > 0 && a > 0)) return {0, 1};
  // The limit; the prefactor below would form -x + a ln x = NaN here.
  if (x == std::numeric_limits<Double>::infinity()) return {1, 0};
  const Double f = std::exp(-x + a * std::log(x) - LnGamma(a));
  // The upper tail f g (g below 1) is then 0; the fraction would form x^2 (infinite for x
  // above 1E154) and NaN from it.
  if (f == 0 && x >= a + 1) return {1, 0};
  if (x < a + 1) {
    Double ap = a;
    Double del = 1 / a;
    Double sum = del;
    // No term exceeds the one before (x < ap), so the relative test ends the series after at
    // most some 1E8 terms; del == 0 ends it where that test never could (sum == 0 for an
    // infinite shape).
    do {
      ap += 1;
      del = del * x / ap;
      sum += del;
    } while (!(std::fabs(del) < std::fabs(sum) * 1e-8) && del != 0);
    const Double p = f * sum;
    return {p, 1 - p};
  }
  // Continued fraction in its two-term recurrence form, renormalized by fac = 1/a1.
  Double a0 = 1;
  Double a1 = x;
  Double b0 = 0;
  Double b1 = 1;
  Double fac = 1;
  Double gold = 0;
  Double g = 0;
  for (int n = 1; n < 100; ++n) {
    const Double ana = n - a;
    a0 = (a1 + a0 * ana) * fac;
    b0 = (b1 + b0 * ana) * fac;
    const Double anf = n * fac;
    a1 = x * a0 + anf * a1;
    b1 = x * b0 + anf * b1;
    if (a1 != 0) {
      fac = 1 / a1;
      g = b1 * fac;
      if (std::fabs((g - gold) / g) < 1e-8) break;
      gold = g;
    }
  }
  const Double q = f * g;
  return {1 - q, q};
}

// P(a, x) for shapes above 2^31 - 1 by Temme's uniform expansion: with
// D = a (lambda - 1 - ln lambda) = a eta^2 / 2, lambda = x / a, and z = sign(x - a) sqrt(D),
// Q = erfc(z) / 2 + e^-D / sqrt(2 pi a) (c0(eta) + c1(eta) / a + ...). Either tail is
// below the least subnormal once D exceeds 746, so only |eta| <= sqrt(1492 / a) < 8.4E-4
// matters, where the Taylor polynomials of c0 and c1 below are exact to the last digit and
// the terms from c2 on (below 1E-3 / a^2) are negligible. The smaller tail is formed
// directly.
Double IncompleteGammaHugeShape(Double x, Double a) {
  const Double D = detail::Deviance(a, x);
  if (D > 746) return x > a ? 1.0 : 0.0;
  const Double z = std::sqrt(D);
  const Double eta = (x > a ? 1 : -1) * std::sqrt(2 * D / a);
  const Double c0 =
      -1.0 / 3 + eta * (1.0 / 12 + eta * (-2.0 / 135 + eta * (1.0 / 864 + eta / 2835)));
  const Double c1 = -1.0 / 540 + eta * (-1.0 / 288 + eta / 378);
  const Double r = std::exp(-D) / std::sqrt(2 * 3.141592653589793 * a) * (c0 + c1 / a);
  // P = erfc(-z) / 2 - r; the smaller tail has no cancellation (|r| is below 1E-3 of it).
  if (x > a) return 1 - (0.5 * std::erfc(z) + r);
  return 0.5 * std::erfc(z) - r;
}

// Continued fraction of the incomplete beta function in the two-term recurrence form,
// renormalized at every step by bpp; at most 100 steps, relative change 1E-8. Converged is
// false when the 100 steps end without that change being reached (large shapes need about
// sqrt(max(a, b)) steps).
Double BetaFraction(Double x, Double a, Double b, bool& Converged) {
  Double am = 1;
  Double bm = 1;
  Double az = 1;
  Double bz = 1 - (a + b) * x / (a + 1);
  Converged = false;
  for (int m = 1; m <= 100; ++m) {
    const Double e = a + 2.0 * m;
    Double d = m * (b - m) * x / ((e - 1) * e);
    const Double ap = az + d * am;
    const Double bp = bz + d * bm;
    d = -(a + m) * (a + b + m) * x / (e * (e + 1));
    const Double app = ap + d * az;
    const Double bpp = bp + d * bz;
    const Double aold = az;
    am = ap / bpp;
    bm = bp / bpp;
    az = app / bpp;
    bz = 1;
    if (std::fabs(az - aold) < 1e-8 * std::fabs(az)) {
      Converged = true;
      break;
    }
  }
  return az;
}

// ln C(n, k) from LnGamma, for 0 <= k <= n.
Double LnChoose(Double n, Double k) {
  return LnGamma(n + 1) - LnGamma(k + 1) - LnGamma(n - k + 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Normal distribution and error function

Double nDistriDensity(Double x) {
  return 0.3989422804014327 * std::exp(-x * x / 2);
}

Double nDistriIntegral(Double x) {
  if (std::isnan(x)) return x;
  const TGammaTails g = IncompleteGammaTails(x * x / 2, 0.5);
  return x > 0 ? (1 + g.P) / 2 : g.Q / 2;
}

Double nDistriQuantile(Double p) {
  if (!(p > 0 && p < 1)) return 0;
  // Above 1/2 the quantile is the mirror of the lower one at 1 - p (exact there): the
  // relative test on p itself would stop at the first midpoint near 1, keeping only the
  // first estimate's error of up to 4.5E-4.
  if (p > 0.5) return -nDistriQuantile(1 - p);
  const Double z0 = detail::RoughNormalQuantile(p);
  const Double w = 0.1 * std::max(0.1, std::fabs(z0));
  Double lo = z0 - w;
  Double hi = z0 + w;
  Double mid = z0;
  // Far in the lower tail the integral cannot reach the relative test (and the halvings stop
  // making progress once lo and hi are neighbours), hence the bound.
  for (int halving = 0; halving < 64; ++halving) {
    mid = (lo + hi) / 2;
    const Double f = nDistriIntegral(mid);
    if (f > p) {
      hi = mid;
    } else {
      lo = mid;
    }
    if (std::fabs(f - p) / p < 1e-8) break;
  }
  return mid;
}

Double Erf(Double x) {
  if (std::isnan(x)) return x;
  // 2 x / sqrt(pi) (1 - x^2 / 3 + ...): the first term alone is exact to the last digit here,
  // where x^2 would lose its digits to underflow (below 1E-154).
  if (std::fabs(x) < 1e-8) return 1.1283791670955126 * x;
  const Double g = IncompleteGamma(x * x, 0.5);
  return x >= 0 ? g : -g;
}

Double ErfApprox(Double x) {
  const Double z = std::fabs(x);
  const Double t = 1 / (1 + z / 2);
  const Double c =
      t *
      std::exp(
          -z * z - 1.26551223 +
          t * (1.00002368 +
               t * (0.37409196 +
                    t * (0.09678418 +
                         t * (-0.18628806 +
                              t * (0.27886807 + t * (-1.13520398 +
                                                     t * (1.48851587 + t * (-0.82215223 +
                                                                            t * 0.17087277)))))))));
  return x >= 0 ? 1 - c : c - 1;
}

Double ConfidenceInterval(Double alpha, Double sd, Integer n) {
  if (n <= 0) return kNaN;
  return nDistriQuantile(1 - alpha / 2) * sd / std::sqrt(static_cast<Double>(n));
}

// ---------------------------------------------------------------------------------------------
// Gamma and beta family

Double LnGamma(Double x) {
  if (!(x > 0)) return 0;
  if (std::isinf(x)) return x;  // the series would form infinity minus infinity
  static constexpr Double kCoeff[6] = {76.18009173,  -86.50532033,  24.01409822,
                                       -1.231739516, 0.00120858003, -5.36382e-06};
  constexpr Double kRoot2Pi = 2.5066282746310007;
  // Below 1E-300 the first term kCoeff[0] / x of the series overflows (and with it the result,
  // whose true value is about -ln x, 690 .. 745): the series is formed times x, and ln x taken
  // off after the logarithm.
  if (x < 1e-300) {
    Double serx = x + kCoeff[0];
    for (int j = 1; j < 6; ++j) serx += kCoeff[j] * x / (x + j);
    return (x - 0.5) * std::log(x + 4.5) - (x + 4.5) + std::log(kRoot2Pi * serx) - std::log(x);
  }
  Double ser = 1;
  for (int j = 0; j < 6; ++j) ser += kCoeff[j] / (x + j);
  return (x - 0.5) * std::log(x + 4.5) - (x + 4.5) + std::log(kRoot2Pi * ser);
}

Double IncompleteGamma(Double x, Double a) {
  // Large shapes (up to the chi-square distribution's 2^31 - 1 degrees of freedom): the
  // full-precision series and fraction of the distributions, which run as many steps as such
  // shapes need (the fixed form stops early).
  if (a > 1e4 && a <= 2147483647.0 && x > 0) {
    const detail::TLogTails t = detail::LogIncompleteGamma(a, x);
    return t.Lower <= t.Upper ? std::exp(t.Lower) : -std::expm1(t.Upper);
  }
  // Beyond, those step limits no longer fit (and the fixed fraction stops early).
  if (a > 2147483647.0 && a < std::numeric_limits<Double>::infinity() && x > 0 &&
      x < std::numeric_limits<Double>::infinity())
    return IncompleteGammaHugeShape(x, a);
  return IncompleteGammaTails(x, a).P;
}

Double IncompleteBeta(Double x, Double a, Double b) {
  if (!(a > 0 && b > 0)) return kNaN;
  if (x < 0) return 0;
  if (x > 1) return 1;
  const Double bt = (x == 0 || x == 1) ? 0
                                       : std::exp(LnGamma(a + b) - LnGamma(a) - LnGamma(b) +
                                                  a * std::log(x) + b * std::log(1 - x));
  bool Converged = true;
  const bool Lower = x < (a + 1) / (a + b + 2);
  const Double r = Lower ? bt * BetaFraction(x, a, b, Converged) / a
                         : 1 - bt * BetaFraction(1 - x, b, a, Converged) / b;
  if (Converged || bt == 0) return r;
  // Shapes so large that the 100 steps do not settle (I_0.5(1E6, 1E6) came out as 0.44): the
  // continued fraction of the distributions, which runs as many steps as they need, to full
  // precision; the smaller tail directly, the larger as its complement.
  const detail::TLogTails t = detail::LogIncompleteBeta(x, 1 - x, a, b);
  return t.Lower <= t.Upper ? std::exp(t.Lower) : -std::expm1(t.Upper);
}

Double LnBeta(Double a, Double b) {
  // A large shape: Stirling's form with the large terms combined before they are formed (the
  // three LnGamma terms cancel to nothing for 1E-300 beside 1E300, or lose their digits).
  if (a > 0 && b > 0 && std::max(a, b) > 1e4) return detail::LogBetaPos(a, b);
  if (a >= 0 && b >= 0) return LnGamma(a) + LnGamma(b) - LnGamma(a + b);
  return 0;
}

// C(n, k) = C(n-1, k-1) n / k, built up from C(n-k', 0) with k' = min(k, n-k): every partial
// product is itself a binomial coefficient, so each division is exact, and each is at most
// the final value, so the first one above 2147483647 decides.
Integer BinomCoeff(Integer n, Integer k) {
  if (n < 0 || k < 0 || n < k) return 0;
  const Integer kk = std::min(k, n - k);
  std::uint64_t c = 1;
  for (Integer i = 1; i <= kk; ++i) {
    c = c * static_cast<std::uint64_t>(n - kk + i) / static_cast<std::uint64_t>(i);
    if (c > 2147483647u) return -1;
  }
  return static_cast<Integer>(c);
}

Double LnBinomCoeff(Integer n, Integer k) {
  if (n >= 0 && k >= 0 && n >= k) return LnChoose(n, k);
  return -1.0;
}

Double FisherTransform(Double r) {
  if (!(r > -1 && r < 1)) throw EKYTStatisError(u"FisherTransform: argument out of range");
  return std::atanh(r);
}

Double FisherTransformInv(Double z) {
  return std::tanh(z);
}

// ---------------------------------------------------------------------------------------------
// Densities

// (beta/eta) r^(beta-1) exp(-r^beta) with r = x/eta, the power and the exponential combined
// in one exponent so that a large r gives 0 instead of infinity times 0.
Double WeibullDensity(Double x, Double beta, Double eta) {
  if (!(x > 0 && eta > 0)) return 0;
  const Double lr = std::log(x / eta);
  const Double f = beta / eta * std::exp((beta - 1) * lr - std::exp(beta * lr));
  if ((std::isfinite(f) && f != 0 && std::isnormal(x / eta)) || !(beta > 0)) return f;
  // x and eta so far apart that x / eta leaves the normal Doubles (x = 1E-300 and eta = 1E300
  // have the density 1E239), or a factor that over- or underflows where the density does not:
  // the whole density in logarithms, ln x - ln eta taken apart where x / eta is not normal.
  const Double l = std::isnormal(x / eta) ? lr : std::log(x) - std::log(eta);
  return std::exp(std::log(beta) - std::log(eta) + (beta - 1) * l - std::exp(beta * l));
}

Double HyperGeoDistriDensity(Double p, Integer npop, Integer nsample, Integer x) {
  if (!(p >= 0 && p <= 1)) {
    throw EKYTStatisError(u"HyperGeoDistriDensity: probability p must be between 0.0 and 1.0");
  }
  const Int64 k = Round(p * npop);
  if (npop < 1) throw EKYTStatisError(u"HyperGeoDistriDensity: npop must be greater than 0");
  if (nsample > npop) {
    throw EKYTStatisError(u"HyperGeoDistriDensity: nsample must not be greater than npop");
  }
  if (nsample < 1) throw EKYTStatisError(u"HyperGeoDistriDensity: nsample must not be less than 1");
  const Int64 m = npop - k;
  if (x < 0 || x > k || x > nsample || x < nsample - m) return 0;
  return std::exp(LnChoose(k, x) + LnChoose(m, nsample - x) - LnChoose(npop, nsample));
}

}  // namespace kyt
