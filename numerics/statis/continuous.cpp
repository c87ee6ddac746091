// The chi-square, F and Student t distributions on the full-precision kernels.
#include <cmath>
#include <limits>

#include "numerics/KYT_statis.h"
#include "numerics/statis/statis_kernels.h"

namespace kyt {
namespace {

constexpr Double kNaN = std::numeric_limits<Double>::quiet_NaN();
constexpr Double kInf = std::numeric_limits<Double>::infinity();
constexpr Double kPi = 3.141592653589793;

bool ValidProbability(Double p) {
  return p >= 0 && p <= 1;
}

// The beta argument of a ratio of two scaled chi-square variables, x = 1/(1 + r) and its
// complement y = r/(1 + r), each formed without subtracting from 1 (r may be 0 or infinite),
// with their logarithms from ln r (given separately, since r itself may overflow or
// underflow): they serve where x or y falls below the normal range of Doubles.
struct TBetaArgument {
  Double x;
  Double y;
  Double LnX;
  Double LnY;
};
// ln(1 + e^z) without overflow.
Double Log1pExp(Double z) {
  return z > 0 ? z + std::log1p(std::exp(-z)) : std::log1p(std::exp(z));
}
TBetaArgument FromRatio(Double r, Double LnR) {
  const Double lnX = -Log1pExp(LnR);
  const Double lnY = -Log1pExp(-LnR);
  if (r == kInf) return {0, 1, lnX, lnY};
  return {1 / (1 + r), r / (1 + r), lnX, lnY};
}

// t distribution: x = df/(df + t^2), y = t^2/(df + t^2); I_x(df/2, 1/2) = P(|T| > |t|).
TBetaArgument TArgument(Double t, Double df) {
  return FromRatio(t * t / df, 2 * std::log(std::fabs(t)) - std::log(df));
}

// F distribution: u = df1 x/(df1 x + df2) = 1/(1 + r) with r = df2/(df1 x).
TBetaArgument FArgument(Double x, Double df1, Double df2) {
  return FromRatio(df2 / df1 / x, std::log(df2) - std::log(df1) - std::log(x));
}

// Below the normal range the leading term of the series is exact to the last digit:
// I_x(a, b) = x^a / (a B(a, b)) (1 + O((a + b) x)), with a + b < 2^31 and x < 2.3E-308.
bool Tiny(Double x) {
  return x < std::numeric_limits<Double>::min();
}

// ln I_x(a, b) and ln(1 - I_x(a, b)).
detail::TLogTails BetaTails(const TBetaArgument& w, Double a, Double b) {
  if (Tiny(w.x) && w.y > 0.5) {
    const Double lower = a * w.LnX - std::log(a) - detail::LogBetaPos(a, b);
    return {lower, std::log1p(-std::exp(lower))};
  }
  if (Tiny(w.y) && w.x > 0.5) {
    const Double upper = b * w.LnY - std::log(b) - detail::LogBetaPos(a, b);
    return {std::log1p(-std::exp(upper)), upper};
  }
  return detail::LogIncompleteBeta(w.x, w.y, a, b);
}

// ln(x^a y^b / B(a, b)).
Double BetaPowerTerm(const TBetaArgument& w, Double a, Double b) {
  if (Tiny(w.x) || Tiny(w.y)) return a * w.LnX + b * w.LnY - detail::LogBetaPos(a, b);
  return detail::LogBetaPowerTerm(w.x, w.y, a, b);
}

// The argument of a quantile search: the logarithm of the smaller tail at the target,
// searched on the lower tail (increasing in u) for p <= 0.5, else on the upper one.
struct TTailTarget {
  bool Lower;
  Double LnTarget;
};
TTailTarget TargetOf(Double p) {
  return p <= 0.5 ? TTailTarget{true, std::log(p)} : TTailTarget{false, std::log1p(-p)};
}

// Slope of ln(tail) against ln x, from ln(x f(x)) and ln(tail); negative for the upper tail.
detail::TLogTailSlope TailAndSlope(const detail::TLogTails& tails, Double lnXDensity, bool Lower) {
  const Double lnTail = Lower ? tails.Lower : tails.Upper;
  const Double slope = std::exp(lnXDensity - lnTail);
  return {lnTail, Lower ? slope : -slope};
}

// P(T >= |t|) of Student's t, t != 0.
Double TTailBeyond(Double t, Integer df) {
  return 0.5 * std::exp(BetaTails(TArgument(t, df), df / 2.0, 0.5).Lower);
}

}  // namespace

namespace detail {

Double Chi2UpperTail(Double x, Double df) {
  if (!(df >= 1) || std::isnan(x)) return kNaN;
  if (x <= 0) return 1;
  return std::exp(LogIncompleteGamma(df / 2, x / 2).Upper);
}

Double TUpperTail(Double t, Integer df) {
  if (df < 1 || std::isnan(t)) return kNaN;
  if (t == 0) return 0.5;
  const Double half = TTailBeyond(t, df);
  return t > 0 ? half : 1 - half;
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Chi-square: P(df/2, x/2), density (x/2)^(a-1) e^(-x/2) / (2 Gamma(a)) = power term / x.

Double chi2DistriIntegral(Double x, Integer df) {
  if (df < 1 || std::isnan(x)) return kNaN;
  if (x <= 0) return 0;
  return std::exp(detail::LogIncompleteGamma(df / 2.0, x / 2).Lower);
}

Double Chi2DistriDensity(Double x, Integer df) {
  if (df < 1 || std::isnan(x)) return kNaN;
  if (x < 0) return 0;
  if (x == 0) return df == 1 ? kInf : (df == 2 ? 0.5 : 0);
  return std::exp(detail::LogGammaPowerTerm(df / 2.0, x / 2) - std::log(x));
}

Double chi2DistriQuantile(Double p, Integer df) {
  if (df < 1 || !ValidProbability(p)) return kNaN;
  if (p == 0) return 0;
  if (p == 1) return kInf;
  const Double a = df / 2.0;
  const TTailTarget target = TargetOf(p);
  // Start: Wilson-Hilferty, or the leading term of the lower-tail series where that fails.
  const Double h = 2 / (9.0 * df);
  const Double v = 1 - h + detail::RoughNormalQuantile(p) * std::sqrt(h);
  const Double u0 = v > 0.1 ? std::log(df * v * v * v)
                            : std::log(2.0) + (std::log(p) + detail::LogGammaPos(a + 1)) / a;
  const Double u = detail::InvertLogTail(
      [&](Double lnx) {
        const Double half = std::exp(lnx) / 2;
        return TailAndSlope(detail::LogIncompleteGamma(a, half), detail::LogGammaPowerTerm(a, half),
                            target.Lower);
      },
      target.LnTarget, u0, target.Lower);
  return std::exp(u);
}

// ---------------------------------------------------------------------------------------------
// F: I_u(df1/2, df2/2) with u = df1 x/(df1 x + df2); density u^a (1-u)^b / (B(a, b) x).

Double FDistriIntegral(Double x, Integer df1, Integer df2) {
  if (df1 < 1 || df2 < 1 || std::isnan(x)) return kNaN;
  if (x <= 0) return 0;
  return std::exp(BetaTails(FArgument(x, df1, df2), df1 / 2.0, df2 / 2.0).Lower);
}

Double FDistriDensity(Double x, Integer df1, Integer df2) {
  if (df1 < 1 || df2 < 1 || std::isnan(x)) return kNaN;
  if (x < 0) return 0;
  if (x == 0) return df1 == 1 ? kInf : (df1 == 2 ? 1 : 0);
  return std::exp(BetaPowerTerm(FArgument(x, df1, df2), df1 / 2.0, df2 / 2.0) - std::log(x));
}

Double FDistriQuantile(Double p, Integer df1, Integer df2) {
  if (df1 < 1 || df2 < 1 || !ValidProbability(p)) return kNaN;
  if (p == 0) return 0;
  if (p == 1) return kInf;
  const Double a = df1 / 2.0;
  const Double b = df2 / 2.0;
  const TTailTarget target = TargetOf(p);
  // Start: Fisher's z = ln(F)/2 is nearly normal, mean (1/df2 - 1/df1)/2, variance
  // (1/df1 + 1/df2)/2.
  const Double u0 = (1.0 / df2 - 1.0 / df1) +
                    2 * detail::RoughNormalQuantile(p) * std::sqrt(0.5 * (1.0 / df1 + 1.0 / df2));
  const Double u = detail::InvertLogTail(
      [&](Double lnx) {
        const TBetaArgument w = FArgument(std::exp(lnx), df1, df2);
        return TailAndSlope(BetaTails(w, a, b), BetaPowerTerm(w, a, b), target.Lower);
      },
      target.LnTarget, u0, target.Lower);
  return std::exp(u);
}

// ---------------------------------------------------------------------------------------------
// Student t: P(T <= t) = I_x(df/2, 1/2)/2 for t < 0 with x = df/(df + t^2), symmetric.

Double tDistriIntegral(Double t, Integer df) {
  if (df < 1 || std::isnan(t)) return kNaN;
  if (t == 0) return 0.5;
  const Double half = TTailBeyond(t, df);
  return t < 0 ? half : 1 - half;
}

// ln f(t) = ((df + 1)/2) ln x - ln(sqrt(df) B(df/2, 1/2)) with ln x = -log1p(t^2/df), taken
// from ln(t^2/df) where t^2 overflows.
Double tDistriDensity(Double t, Integer df) {
  if (df < 1 || std::isnan(t)) return kNaN;
  const Double nu = df;
  const Double r = t * t / nu;
  const Double lnOnePlusR =
      std::isinf(r) ? Log1pExp(2 * std::log(std::fabs(t)) - std::log(nu)) : std::log1p(r);
  return std::exp(-(nu + 1) / 2 * lnOnePlusR - 0.5 * std::log(nu) -
                  detail::LogBetaPos(nu / 2, 0.5));
}

Double tDistriQuantile(Double p, Integer df) {
  if (df < 1 || !ValidProbability(p)) return kNaN;
  if (p == 0) return -kInf;
  if (p == 1) return kInf;
  if (p == 0.5) return 0;
  // q = min(p, 1 - p) is exact (1 - p is, for p >= 0.5); the result is sign |t(q)|.
  const bool lower = p < 0.5;
  const Double q = lower ? p : 1 - p;
  const Double sign = lower ? -1 : 1;
  if (df == 1) {
    // Cauchy: |t| = tan(pi (1/2 - q)), as 1/tan(pi q) in the tail so that tiny q keep their
    // digits.
    return sign * (q < 0.25 ? 1 / std::tan(kPi * q) : std::tan(kPi * (0.5 - q)));
  }
  if (df == 2) return sign * (1 - 2 * q) / std::sqrt(2 * q * (1 - q));
  const Double nu = df;
  const Double lnNorm = -0.5 * std::log(nu) - detail::LogBetaPos(nu / 2, 0.5);
  // Below q = 1/4 solve for the tail P(T <= -|t|) = I_x/2, above it for the central part
  // P(-|t| < T <= 0) = (1 - I_x)/2 = 1/2 - q (exact), so that t near 0 keeps its digits.
  const bool tail = q < 0.25;
  const Double lnTarget = tail ? std::log(q) : std::log(0.5 - q);
  // Start: Cornish-Fisher expansion about the normal quantile.
  const Double z = detail::RoughNormalQuantile(q);
  const Double z2 = z * z;
  const Double t0 = z + z * (z2 + 1) / (4 * nu) + z * ((5 * z2 + 16) * z2 + 3) / (96 * nu * nu);
  const Double u = detail::InvertLogTail(
      [&](Double lnAbsT) {
        const Double absT = std::exp(lnAbsT);
        const TBetaArgument w = TArgument(absT, nu);
        const detail::TLogTails tails = BetaTails(w, nu / 2, 0.5);
        // ln(|t| f(t)) with ln f from the density's formula.
        const Double lnTF = lnAbsT + lnNorm - (nu + 1) / 2 * std::log1p(absT * absT / nu);
        const Double lnHalf = -0.6931471805599453;
        // Against |t| the central part rises like a lower tail, the tail falls like an
        // upper one.
        const detail::TLogTails inAbsT{tails.Upper + lnHalf, tails.Lower + lnHalf};
        return TailAndSlope(inAbsT, lnTF, !tail);
      },
      lnTarget, std::log(std::fabs(t0)), !tail);
  return sign * std::exp(u);
}

}  // namespace kyt
