// Statistics of the numerics package. This header holds, by topic:
//   - the unit's shared declarations (error class, significance levels, t-test variants);
//   - the normal distribution and the error function;
//   - the gamma and beta family and binomial coefficients;
//   - densities (Weibull, hypergeometric);
//   - the chi-square, F and Student t distributions;
//   - the binomial and Mann-Whitney U distributions.
//
// Every routine here is a pure function of its arguments: no state, safe on any thread.
//
// Two levels of accuracy live side by side, on purpose:
//   - LnGamma, IncompleteGamma, IncompleteBeta, Erf, nDistriIntegral, nDistriQuantile,
//     HyperGeoDistriDensity and ConfidenceInterval follow fixed textbook recipes (a six-term
//     Lanczos series, series and continued fractions stopped at a relative change of 1E-8).
//     Their results are reproducible to the last bit, and good to about 1E-8 relative
//     (LnGamma: 2E-10 absolute below 1E4).
//   - The chi-square, F, t, binomial and U distributions are computed to nearly full
//     double precision by separate kernels (see each group below), so that p-values and
//     quantiles stay accurate in the tails and for large degrees of freedom.
//
// A NaN or an infinity among the data propagates unless a routine's comment gives another rule:
// the results it reaches are NaN or infinite, never a finite value formed from the other data
// with success. The other rules are said where they apply: such values skipped (missing values
// of the rank tests, pairs of the splines), or refused through the routine's status or error.
#pragma once

#include <array>
#include <cstdint>

#include "core/KYT_kytbase.h"
#include "numerics/statis/statis_levels.h"

namespace kyt {

// ---------------------------------------------------------------------------------------------
// Shared declarations
// ---------------------------------------------------------------------------------------------

// Error class of this unit; raised with a message "<Routine>: <problem>".
KYT_DECLARE_EXCEPTION(EKYTStatisError, EKYTError);

// Variant of the two-sample t test: paired samples, independent samples with equal variances,
// independent samples with unequal variances.
enum TtTestVersion : std::uint8_t { ttPaired, ttHomoScedastic, ttHeteroScedastic };

// ---------------------------------------------------------------------------------------------
// Normal distribution and error function
// ---------------------------------------------------------------------------------------------

// Density of the standard normal distribution: 0.3989422804014327 exp(-x^2/2).
Double nDistriDensity(Double x);
// P(Z <= x) for a standard normal Z, from IncompleteGamma(x^2/2, 0.5): (1 + P)/2 for x > 0,
// (1 - P)/2 otherwise, so the value at 0 is exactly 0.5. The lower tail is taken from the
// complement the continued fraction computes directly, so it keeps its relative accuracy
// (about 1E-8) down to the underflow near x = -38 instead of dropping to 0 below x = -8.
Double nDistriIntegral(Double x);
// The z with nDistriIntegral(z) = p; 0 unless 0 < p < 1 (NaN included). For p <= 0.5 a first
// estimate z0 from Abramowitz and Stegun 26.2.23 (error below 4.5E-4) is refined by bisection
// on [z0 - w, z0 + w], w = 0.1 max(0.1, |z0|), until |F - p| / p < 1E-8, at most 64 halvings
// (the last midpoint is returned; about 1E-8 / |z| absolute). Above 0.5 the result is
// -nDistriQuantile(1 - p), so both tails are equally accurate.
Double nDistriQuantile(Double p);
// Error function IncompleteGamma(x^2, 0.5), negated for x < 0; relative accuracy about 1E-8;
// 2 x / sqrt(pi) for |x| < 1E-8 (there exact to the last digit, also where x^2 underflows).
Double Erf(Double x);
// Fast approximation of the error function (the complementary error function's rational
// Chebyshev fit of Numerical Recipes, erfcc): absolute error below 1.2E-7; odd in x.
Double ErfApprox(Double x);
// Half-width of the two-sided normal confidence interval of a mean at error probability
// alpha: nDistriQuantile(1 - alpha/2) sd / sqrt(n). NaN for n <= 0.
Double ConfidenceInterval(Double alpha, Double sd, Integer n);

// ---------------------------------------------------------------------------------------------
// Gamma and beta family, binomial coefficients, Fisher transform
// ---------------------------------------------------------------------------------------------

// ln Gamma(x) by the six-term Lanczos series; 0 for x <= 0 (and for NaN), +infinity for
// +infinity; finite for every finite x > 0 (the least subnormal gives 744.44). Absolute error
// about 2E-10 for x up to 1E4, relative about 1E-16 beyond.
Double LnGamma(Double x);
// Regularized lower incomplete gamma function P(a, x); note the order: x first, then the
// shape a. Series for x < a + 1, continued fraction (at most 99 steps) otherwise, both
// stopped at a relative change of 1E-8. 0 unless x > 0 and a > 0; 1 for x = +infinity and
// where the continued fraction's upper tail underflows (x far above a). For a from 1E4 to
// 2^31 - 1 (where that fraction may stop before it converges) the full-precision series and
// fraction of the chi-square distribution below, the smaller tail directly; above, Temme's
// uniform asymptotic expansion (full precision there).
Double IncompleteGamma(Double x, Double a);
// Regularized incomplete beta function I_x(a, b): 0 for x <= 0, 1 for x >= 1; otherwise the
// continued fraction of Numerical Recipes (at most 100 steps, relative change 1E-8) on the
// side of (a + 1)/(a + b + 2) where it converges; where its 100 steps do not settle (large
// shapes), the full-precision fraction of the F and t distributions below. NaN for a <= 0 or
// b <= 0.
Double IncompleteBeta(Double x, Double a, Double b);
// ln B(a, b) = LnGamma(a) + LnGamma(b) - LnGamma(a + b) when a >= 0 and b >= 0, else 0; where
// a shape exceeds 1E4 (and both are positive), Stirling's form with the large terms combined
// (about 1E-15 relative), which the three terms would lose (1E-300 beside 1E300 gave 0).
Double LnBeta(Double a, Double b);
// The binomial coefficient C(n, k), exact (computed in integers); 0 unless n >= 0, k >= 0 and
// n >= k; -1 when it exceeds 2147483647.
Integer BinomCoeff(Integer n, Integer k);
// ln C(n, k) = LnGamma(n+1) - LnGamma(k+1) - LnGamma(n-k+1) when n >= 0, k >= 0 and n >= k,
// else -1.0.
Double LnBinomCoeff(Integer n, Integer k);
// Fisher z transform 0.5 ln((1 + r)/(1 - r)) (evaluated as atanh, accurate near 0); raises
// EKYTStatisError "FisherTransform: argument out of range" unless -1 < r < 1.
Double FisherTransform(Double r);
// Inverse Fisher transform (e^(2z) - 1)/(e^(2z) + 1) (evaluated as tanh: +-1 for large |z|).
Double FisherTransformInv(Double z);

// ---------------------------------------------------------------------------------------------
// Densities
// ---------------------------------------------------------------------------------------------

// Weibull density beta x^(beta-1) / eta^beta exp(-(x/eta)^beta), evaluated as
// (beta/eta) (x/eta)^(beta-1) exp(-(x/eta)^beta) so that eta^beta cannot overflow, and in
// logarithms where x/eta or a factor leaves the Doubles while the density does not; beta is
// the shape, eta the scale. 0 unless x > 0 and eta > 0.
Double WeibullDensity(Double x, Double beta, Double eta);
// Probability of exactly x successes in a sample of nsample drawn without replacement from
// npop items of which K = p npop (rounded, halves to even) are successes; 0 outside
// max(0, nsample - (npop - K)) .. min(K, nsample). Evaluated from LnGamma (about 1E-9
// relative). Raises EKYTStatisError, checked in this order:
//   "HyperGeoDistriDensity: probability p must be between 0.0 and 1.0" (also for NaN),
//   "HyperGeoDistriDensity: npop must be greater than 0",
//   "HyperGeoDistriDensity: nsample must not be greater than npop",
//   "HyperGeoDistriDensity: nsample must not be less than 1".
Double HyperGeoDistriDensity(Double p, Integer npop, Integer nsample, Integer x);

// ---------------------------------------------------------------------------------------------
// Chi-square, F and Student t distributions
// ---------------------------------------------------------------------------------------------
// Method: the integrals are regularized incomplete gamma and beta functions, evaluated by
// series and modified-Lentz continued fractions to a relative change of 1E-15; their prefactor
// x^a e^-x / Gamma(a) (resp. x^a (1-x)^b / B(a,b)) is formed from Stirling's series and
// log1p, so that it keeps its precision for large degrees of freedom. Where the beta argument
// of the F and t distributions falls below the normal range of Doubles (F near 0, |t| above
// about 1E154), the leading term of the series is taken in logarithms (it is exact there), so
// that the far tails do not underflow before their values do. The quantiles are found
// by Newton steps on the logarithm of the smaller tail, against the logarithm of the argument,
// inside a bisection bracket. Accuracy (checked against independent values): relative error
// below about 1E-13 for integrals and densities, in both tails, and below 1E-12 for quantiles.
// Degrees of freedom below 1 give NaN, as do NaN arguments. Quantiles: 0 for p = 0 of the
// chi-square and F distributions, -infinity for the t distribution, +infinity for p = 1,
// NaN for p outside 0 .. 1.

// P(X <= x) of the chi-square distribution with df degrees of freedom (0 for x <= 0).
Double chi2DistriIntegral(Double x, Integer df);
// Its density at x (0 for x < 0; at x = 0: +infinity for df = 1, 0.5 for df = 2, else 0).
Double Chi2DistriDensity(Double x, Integer df);
// Its p-quantile.
Double chi2DistriQuantile(Double p, Integer df);
// P(X <= x) of the F distribution with df1 numerator and df2 denominator degrees of freedom.
Double FDistriIntegral(Double x, Integer df1, Integer df2);
// Its density at x (0 for x < 0; at x = 0: +infinity for df1 = 1, 1 for df1 = 2, else 0).
Double FDistriDensity(Double x, Integer df1, Integer df2);
// Its p-quantile.
Double FDistriQuantile(Double p, Integer df1, Integer df2);
// P(T <= t) of Student's t distribution with df degrees of freedom.
Double tDistriIntegral(Double t, Integer df);
// Its density at t.
Double tDistriDensity(Double t, Integer df);
// The lower p-quantile: the t with P(T <= t) = p, negative for p < 0.5 (closed forms for
// df = 1 and 2).
Double tDistriQuantile(Double p, Integer df);

// ---------------------------------------------------------------------------------------------
// Binomial and Mann-Whitney U distributions
// ---------------------------------------------------------------------------------------------
// Binomial: n trials with success probability p; k successes. Point probabilities by Loader's
// saddle-point form (deviances and Stirling remainders, nothing large cancels), the cumulative
// probability as the incomplete beta function I_(1-p)(n - k, k + 1) of the group above; both
// to a few 1E-13 relative (plus about 1E-16 |ln P| far in the tails). n < 0, p outside 0 .. 1
// or NaN give NaN.
// P(X = k); 0 for k outside 0 .. n.
Double BinomDistriDensity(Integer n, Double p, Integer k);
// P(X <= k); 0 for k < 0, 1 for k >= n.
Double BinomDistriIntegral(Integer n, Double p, Integer k);
// The prob-quantile: the smallest k with P(X <= k) >= prob (for prob > 0.5 decided on the
// upper tail, P(X > k) <= 1 - prob, so that it stays exact near 1). CumProb receives
// P(X <= k). -1 for invalid n or p, or prob outside 0 .. 1 (CumProb is then left as it was).
Integer BinomDistriQuantile(Integer n, Double p, Double prob, Double& CumProb);

// Mann-Whitney U: the number U of pairs (x, y), x from a sample of n1 and y from a sample of
// n2 values, with x > y, for two samples from one continuous distribution (no ties); U lies in
// 0 .. n1 n2 and is symmetric about n1 n2 / 2. Exact (the generating function of U built up
// one sample member at a time, as counts carried with twice the digits of a Double, over the
// half of the range a call needs; full double precision also at the centre) while
// n1 n2 <= 2E6 and min(n1, n2) n1 n2 <= 1E8 (460 against 460, 20 against 5000, 2 against
// 1E6: at most some 0.5 s and 32 MB); beyond, the normal approximation with
// continuity correction (mean n1 n2 / 2, variance n1 n2 (n1 + n2 + 1) / 12). Negative sizes,
// or sizes whose product exceeds 2147483647, give NaN (quantile: -1).
// P(U = u); 0 for u outside 0 .. n1 n2.
Double UDistriDensity(Integer n1, Integer n2, Integer u);
// P(U <= u); 0 for u < 0, 1 for u >= n1 n2.
Double UDistriIntegral(Integer n1, Integer n2, Integer u);
// The p-quantile: the smallest u with P(U <= u) >= p; -1 for invalid sizes or p outside
// 0 .. 1.
Integer UDistriQuantile(Integer n1, Integer n2, Double p);

}  // namespace kyt

#include "numerics/KYT_statis_cfeval.h"
#include "numerics/KYT_statis_conttab.h"
#include "numerics/KYT_statis_crossval.h"
#include "numerics/KYT_statis_descriptive.h"
#include "numerics/KYT_statis_meanvar.h"
#include "numerics/KYT_statis_normality.h"
#include "numerics/KYT_statis_outliers.h"
#include "numerics/KYT_statis_randgen.h"
#include "numerics/KYT_statis_ranktests.h"
