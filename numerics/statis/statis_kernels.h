// Full-precision kernels of the distributions of KYT_statis (private to the unit).
//
// Tail probabilities are returned as natural logarithms of both tails, each computed so that
// it keeps its relative accuracy where it is small: the side that the series or continued
// fraction yields directly, and its complement through log1p. Arguments near 1 are passed
// together with their complement (x and y = 1 - x, each accurate), so that no routine has to
// form 1 - x itself.
#pragma once

#include <functional>
#include <span>

#include "core/KYT_kytbase.h"

namespace kyt::detail {

// Natural logarithms of a lower and an upper tail probability (-infinity for 0).
struct TLogTails {
  Double Lower;
  Double Upper;
};

// Stirling remainder mu(z) = ln Gamma(z) - ((z - 0.5) ln z - z + 0.5 ln(2 pi)), z > 0,
// to about 1E-16 absolute.
Double StirlingRemainder(Double z);
// ln Gamma(z) for z > 0, to about 2E-16 relative (1E-15 absolute near its zeros 1 and 2).
Double LogGammaPos(Double z);
// ln B(a, b) for a, b > 0, without the cancellation of three large ln Gamma terms.
Double LogBetaPos(Double a, Double b);
// Loader's deviance term x ln(x/m) + m - x, x >= 0, m > 0, accurate also when x is near m.
Double Deviance(Double x, Double m);

// ln(x^a e^-x / Gamma(a)), a > 0, x >= 0.
Double LogGammaPowerTerm(Double a, Double x);
// ln P(a, x) and ln Q(a, x) of the regularized incomplete gamma functions, a > 0, x >= 0
// (x = +infinity allowed).
TLogTails LogIncompleteGamma(Double a, Double x);

// Upper tail probabilities computed directly (1 minus the lower tail would lose the relative
// accuracy of small ones, and give 0 below 1E-16): P(X >= x) of the chi-square distribution
// (1 for x <= 0) and P(T >= t) of Student's t. NaN for df below 1 or a NaN argument.
Double Chi2UpperTail(Double x, Double df);
Double TUpperTail(Double t, Integer df);

// ln(x^a y^b / B(a, b)) with y = 1 - x, a, b > 0, 0 <= x <= 1.
Double LogBetaPowerTerm(Double x, Double y, Double a, Double b);
// ln I_x(a, b) and ln (1 - I_x(a, b)), y = 1 - x, a, b > 0, 0 <= x <= 1.
TLogTails LogIncompleteBeta(Double x, Double y, Double a, Double b);

// Mean and spread of a sample, formed so that neither the squares underflow (data below about
// 1E-154) nor overflow (above about 1E154): the mean from a compensated sum (data with a large
// common offset keep it), the deviations d = x - Mean divided by Scale = max |d| before they
// are squared. Whether all values are equal is checked directly, not through the spread
// (the rounded mean of equal values need not equal them): then Mean is that value and Scale 0.
// Values near the top of the Double range (whose sum overflows) get their mean from a sum in
// units of a power of two; where deviations of values of both signs overflow, the deviations
// are those of the halved values (Halved; exact), and Scale is in that half unit.
struct TSpread {
  Double n = 0;
  Double Mean = 0;
  Double Scale = 0;    // max |x - Mean| (halved where Halved)
  Double Squares = 0;  // sum ((x - Mean) / Scale)^2, Mean taken as exact
  Double Offset = 0;   // Mean + Offset is the mean to full precision (Mean is rounded)
  bool Constant = true;
  bool Finite = true;  // no NaN and no infinity among the values
  bool Halved = false;
  // Sample standard deviation (divisor n - 1), n >= 2; 0 for equal values.
  Double StdDev() const;
  // The deviation of x from the mean in units of Scale (0 for equal values).
  Double Scaled(Double x) const {
    if (Constant) return 0;
    return Halved ? (x / 2 - Mean / 2) / Scale : (x - Mean) / Scale;
  }
};
TSpread SpreadOf(std::span<const Double> x);

// Rough standard normal quantile for starting values (Abramowitz and Stegun 26.2.23, absolute
// error below 4.5E-4), 0 < p < 1.
Double RoughNormalQuantile(Double p);

// One evaluation for InvertLogTail: the logarithm of the tail probability at u and its
// derivative with respect to u.
struct TLogTailSlope {
  Double LnTail;
  Double Slope;
};

// Solves Eval(u).LnTail = LnTarget for u, where LnTail is monotone in u (Increasing says in
// which direction) and u ranges over the whole real line (in practice the logarithm of the
// quantity sought). Newton steps from u0, kept inside a bracket that is widened by doubling
// steps until the root is enclosed and then bisected where Newton leaves it; stops when the
// step falls below 1E-15 max(1, |u|) or after 300 evaluations.
Double InvertLogTail(const std::function<TLogTailSlope(Double)>& Eval, Double LnTarget, Double u0,
                     bool Increasing);

}  // namespace kyt::detail
