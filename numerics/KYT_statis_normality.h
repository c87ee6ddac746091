// Normality and goodness-of-fit tests of KYT_statis (included by
// numerics/KYT_statis.h): the Kolmogorov-Smirnov distance of a sample from the
// standard normal distribution with the exact distribution of the statistic,
// the Lilliefors variant (mean and deviation estimated from the sample), the
// chi-square comparison of two binned distributions, the Shapiro-Wilk test and
// the skewness and kurtosis tests.
//
// The Kolmogorov-Smirnov and Lilliefors tests work on the caller's data in
// place: the vector or array passed in is left sorted (unless Sorted was true)
// and, for the Lilliefors tests, standardized. The other routines only read
// their data.
#pragma once

#include <array>

#include "core/KYT_kytbase.h"
#include "numerics/statis/statis_levels.h"

namespace kyt {

class TVector;

// ---- Kolmogorov-Smirnov
// ---------------------------------------------------------------------

// Critical value of the one-sample statistic D for n values at the significance
// level Level: the tabulated value for n = 1..20, else the asymptotic
// coefficient (1.073, 1.138, 1.224, 1.358, 1.628 for Dot20 .. Dot01) divided by
// sqrt(n). -1.0 for n < 1.
Double KolmogSmir1SampleTestStat(Integer n, TSignifLevel Level);
// P(D_n >= d) for the one-sample statistic of n values. Where the result is below 1E-3, and
// for d >= 0.5, twice the exact one-sided probability P(D+_n >= d) (Birnbaum-Tingey sum, work
// growing as n, and for large n, where the sum's ends are negligible, as d sqrt(n) only; the
// joint term left out is below about 1E-10 of the result there, and none at d >= 0.5), down
// to results far below 1E-300. Above 1E-3: for n <= 700, 1 - P(D_n < d)
// exact by the method of Marsaglia, Tsang and Wang (2003), evaluated as a vector recursion
// (work up to about 10 n (2 n d + 1), below 0.3 ms); for n > 700, the asymptotic series of Pelz
// and Good (1976), work independent of n, relative error below 2E-6 (700/n)^2 (1E-8 at
// n = 10^4, 1E-10 at 10^5). Relative error about 1E-10 elsewhere. 1 for d <= 1/(2n) (every
// sample has D_n >= 1/(2n)), 0 for d >= 1, NaN for n < 1 or a NaN d.
Double KSPValue(Integer n, Double d);
// The d with KSPValue(n, d) = the level of Level (0.2, 0.15, 0.1, 0.05, 0.01 for Dot20 ..
// Dot01): the root of KSPValue itself to about 1E-12 in the probability (n <= 700; the search
// starts from the root of the asymptotic series), the root of the series for n > 700. Below
// 1 ms for every n. -1.0 for n < 1.
Double KSQuantile(Integer n, TSignifLevel Level);
// Sorts the data ascending in place unless Sorted, then returns the largest
// distance max(|i/n - F(x_i)|, |(i-1)/n - F(x_i)|) between the sample's
// distribution and the standard normal F (the data are used as they are: no
// standardization). 0 for no data; NaN when a value is a NaN.
Double PerformKSNormalityTest(TVector* Data, Boolean Sorted);
Double PerformKSNormalityTest(TDoubleArray& Data, Boolean Sorted);

// ---- Lilliefors
// -----------------------------------------------------------------------------

// Approximate P-value of the Lilliefors statistic D of n values (Dallal and
// Wilkinson 1986; for n > 100, D is scaled by (n/100)^0.49 and n taken as 100):
// exp(min(E, 0)), never above 1. -1.0 for n < 6; NaN for a NaN D.
Double LillieforsPValue(Integer n, Double D);
// Critical value of D at level Alpha: 1/sqrt(n A(q) + B(q)), q = 1 - Alpha,
// with two polynomials of order 6 in q.
Double LillieforsQuantile(Integer n, Double Alpha);
// Sorts in place unless Sorted, standardizes in place and returns D as
// PerformKSNormalityTest does. The vector form standardizes with
// TVector::Standardize (unchanged when the deviation is 0); the array form with
// the sample mean and deviation (MeanVarArray, StdDevArray), a zero deviation
// taken as 1. The distance is taken from the standardized values moved by their own mean (a
// rounded mean of data far from 0, 1E12 plus noise, would leave them off zero; the vector
// keeps the values Standardize gave). NaN when a value is a NaN or an infinity (which leaves
// no mean).
Double PerformLillieforsTest(TVector* Data, Boolean Sorted);
Double PerformLillieforsTest(TDoubleArray& Data, Boolean Sorted);

// ---- Chi-square comparison of two binned distributions
// ----------------------------------------

// Compares the counts of Distrib1 with those of Distrib2 (the reference) bin by
// bin, after scaling both to a common total: adjacent bins are pooled into
// groups until the group's reference count exceeds 5 (and the next reference
// bin is not empty); each group adds (k1 r - k2 s)^2 / s, k1 = sqrt(Sum2/Sum1),
// k2 = sqrt(Sum1/Sum2), r and s its counts (the last group always holds a
// non-empty reference bin, so s > 0 for counts >= 0). DegFree = groups - 1, p =
// 1 - chi2DistriIntegral(Chi2, DegFree) (the upper tail computed directly) (NaN for one group: no
// degrees of freedom). Sum1 and Sum2 receive the totals over the bins both arrays have. Status 0;
// -1 lengths differ; -2 an array is empty; -3 a total is 0 (checked last, it wins: an empty array
// thus gives -3). On a non-zero status Chi2, p and DegFree are untouched.
Integer PerformChi2DistComp(const TIntArray& Distrib1, const TIntArray& Distrib2, Double& Chi2,
                            Double& p, Integer& DegFree, Integer& Sum1, Integer& Sum2);

// ---- Shapiro-Wilk
// ---------------------------------------------------------------------------
// Royston's algorithm AS R94 (1995): W from approximated coefficients, its
// P-value from a normalizing transformation of ln(1 - W) (exact for n = 3), n =
// 3 .. 5000. Right-censored samples are supported as in AS R94: only the
// NrObserved smallest of the n values are known (values above them are still
// counted in n, their content is not read), which needs n >= 20 and at most 80
// % censored.

// The Shapiro-Wilk test of the n values of Data (not changed; sorted
// internally) of which the NrObserved smallest are observed (NrObserved <= 0 or
// = n: all). W receives the statistic, p its P-value (small values reject
// normality). Status: 0 success; 1 success with n > 5000 (P beyond the range of
// the approximation); -1 n < 3; -2 NrObserved < 3, NrObserved > n, or censored
// with n < 20; -3 more than 80 % censored; -4 the observed values are all equal
// (or contain NaN or an infinite value). W and p are untouched on a negative status.
Integer ShapiroWilkTest(const TVector* Data, Integer NrObserved, Double& W, Double& p);
Integer ShapiroWilkTest(const TDoubleArray& Data, Integer NrObserved, Double& W, Double& p);
// The P-value of W for n values of which NrObserved are observed
// (NrObserved <= 0: all), as ShapiroWilkTest computes it. -1.0 for the
// arguments that give a negative status above, and for W outside (0, 1].
Double ShapiroWilkIntegral(Double W, Integer n, Integer NrObserved);

// ---- Skewness and kurtosis tests
// ------------------------------------------------------------

// Sample skewness of Data with D'Agostino's test of zero skewness (the normal
// approximation of scipy.stats.skewtest, n >= 8). Skew receives the moment
// skewness g1 = m3 / m2^1.5, or with Adjusted the adjusted Fisher-Pearson G1 =
// g1 sqrt(n (n - 1)) / (n - 2); StdErr the standard error of G1, sqrt(6 n (n -
// 1) / ((n - 2) (n + 1) (n + 3))); Z the test's z score. The result is the
// two-sided P-value. Outputs that need more values than present (Skew: 3 values
// and m2 > 0; StdErr: 3; Z: 8 and m2 > 0) are 0; the result is then -1.0.
Double CalcAndTestSkewness(const TDoubleArray& Data, Boolean Adjusted, Double& Skew, Double& StdErr,
                           Double& Z);
// Sample excess kurtosis with the Anscombe-Glynn test of normal kurtosis
// (scipy.stats. kurtosistest, n >= 5). Kurt receives g2 = m4 / m2^2 - 3, or
// with Adjusted G2 = (n - 1) ((n + 1) g2 + 6) / ((n - 2) (n - 3)); StdErr the
// standard error of G2, 2 SES sqrt((n^2 - 1) / ((n - 3) (n + 5))) with SES that
// of the skewness; Z the z score. The result is the two-sided P-value. Kurt
// needs 4 values and m2 > 0, StdErr 4, Z 5 and m2 > 0 (else 0, and the result
// -1.0).
// For both, m2 > 0 means: the values are not all equal (checked directly) and all
// finite; the moments are formed from the deviations from the mean (a compensated
// sum) in units of the largest deviation, so tiny, huge or offset data keep them.
Double CalcAndTestKurtosis(const TDoubleArray& Data, Boolean Adjusted, Double& Kurt, Double& StdErr,
                           Double& Z);

}  // namespace kyt
