// Statistics of the numerics package: distribution-free rank and runs tests.
//
// The Wilcoxon signed-rank test with its critical values, the Wald-Wolfowitz runs test (exact
// for at most 25 values of each kind, normal approximation otherwise) and its serial form
// about the median, the binomial sign probability, the median test of two samples, Friedman's
// test, the Theil-Sen robust line, the Siegel-Tukey test of dispersion and the Mann-Whitney U
// test of location.
//
// Nothing here raises on bad input; the routines report through status codes or negative
// results. Pure functions: safe on any thread.
#pragma once

#include "core/KYT_dstruct.h"
#include "core/KYT_kytbase.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_vector.h"

namespace kyt {

// The two-sided significance levels of the columns of the Wilcoxon critical-value table.
inline constexpr Double WilcoxonSRLevels[5] = {0.1, 0.05, 0.02, 0.01, 0.001};

// Lower critical value T of the Wilcoxon signed-rank statistic for n non-zero differences:
// for n = 8 .. 100 a least-squares parabola in ln(level) through the published table values of
// row n (3 levels for n = 8, 4 for n = 9 and 10, 5 from n = 11), evaluated at ln(Alpha)
// (TwoSided) or ln(2 Alpha), rounded (halves to even), at least 0; for n > 100 the normal
// approximation n(n+1)/4 - z sqrt(n(n+1)(2n+1)/24), z the upper Alpha/2 (TwoSided) or Alpha
// quantile of N(0,1). -1 for n < 8, n > 1000000, Alpha outside 0.0005 .. 0.2, or a value
// beyond the Integer range (n above about 92000).
Integer WilcoxonSRQuantile(Integer n, Double Alpha, Boolean TwoSided);

// Wilcoxon signed-rank test of paired samples. Pairs with equal values are dropped; the m
// differences d = Data1[i] - Data2[i] left are ranked by |d| (mean ranks for ties); WPlus is
// the rank sum of the positive d, MedianDiff their median (TVector::Quartiles),
// CritLow = WilcoxonSRQuantile(m, Alpha, not OneSided) and CritHigh = m(m+1)/2 - CritLow.
// WPlus <= CritLow or WPlus >= CritHigh is significant. Pairs holding a NaN (or whose
// difference is NaN, as +Inf - +Inf) are dropped like equal pairs; an infinite difference
// ranks as the largest. All outputs are set to 0 first.
// Status 0; -1 an array has fewer than 8 values, -2 lengths differ, -3 Alpha outside (0, 1]
// (the last applicable check wins; nothing is computed then).
Integer WilcoxonSignedRankTest(const TDoubleArray& Data1, const TDoubleArray& Data2, Double Alpha,
                               Boolean OneSided, Double& MedianDiff, Double& WPlus, Double& CritLow,
                               Double& CritHigh);

// Probability of at most Runs runs in a random arrangement of n1 values of one kind and n2 of
// the other (exact; integer counts carried in floating point, exact up to 25 of each kind).
// 0 for Runs < 2 when both kinds are present; values of one kind only form a single run
// (P = 1 for Runs >= 1; no values: 1 for Runs >= 0).
Double ExactRunsTest(Integer n1, Integer n2, Integer Runs);

// Wald-Wolfowitz runs test of a bit sequence (bits 0 .. Size of a TBitFld, or the whole
// array): p = ExactRunsTest of the counts when neither kind exceeds 25, else the one-sided
// normal approximation. Bits of one kind only (a single run) give p = 1. Result: p < 0.05.
Boolean RunsTest(const TBitFld& Bits, Double& p);
Boolean RunsTest(const TBoolArray& Bits, Double& p);

// Runs test of the values above and not above the median. The vector form uses elements
// 1 .. n and their median by Quartiles, the array form the median of all values (the mean of
// the two middle ones for an even count), the same value. p is set to -1 first; false when the
// median cannot be formed (no values, or a NaN among them; an infinity lies above or below).
Boolean RunsTestSerial(const TVector& Data, Double& p);
Boolean RunsTestSerial(const TDoubleArray& Data, Double& p);

// Binomial probability of exactly k true values among the n of Signs, each true with
// probability p. -1.0 for fewer than 3 values, -2.0 for p outside 0 .. 1 (wins), -3.0 when
// p^k or (1-p)^(n-k) is 0.
Double BinomSignTest(const TBoolArray& Signs, Double p);

// Median test of two samples: the 2 x 2 table of sample against (above the pooled median /
// not above) tested by chi-square (Chi2, pChi2), Yates-corrected chi-square (Chi2Yates, pYates)
// and Fisher's exact test (pFisher, two-sided; -1.0 when it cannot be formed, as for more
// than 1000 values). NaNs are missing values and left out (an infinity lies above or below the
// median). Status 0; -1 an array is empty (of values other than NaN) (Chi2 = pChi2 = 0, pFisher =
// -1.0, the Yates outputs untouched); -2 the Yates correction failed (Chi2Yates = pYates = 0).
Integer MedianTest(const TDoubleArray& Data1, const TDoubleArray& Data2, Double& Chi2,
                   Double& pChi2, Double& Chi2Yates, Double& pYates, Double& pFisher);

// Friedman's test of a matrix of n blocks (rows) by k treatments (columns): ranks within each
// row (mean ranks for ties), Chi2 = 12 S / (n k (k+1)) - 3 n (k+1) with S the sum of squared
// column rank sums, corrected for ties by n / (n - T / (k (k^2 - 1))), T the sum of
// t (t^2 - 1) over the tie groups. Result: p = 1 - chi2DistriIntegral(Chi2, k - 1) (the upper tail
// computed directly); -1.0 for k < 3 or a NaN in the matrix (Chi2 untouched; an infinity ranks as
// the extreme it is).
Double FriedmanTest(const TMatrix& Data, Double& Chi2);

// Theil-Sen line through (x, y): Slope = the median of the pairwise slopes (1e99 for equal
// x), Intercept = the median of y - Slope x; 95 % bounds of the slope from the ranks
// (N -+ 1.96 sqrt(n(n-1)(2n+5)/18))/2 (+1 above) among the N sorted slopes, and intercepts
// from these bounds as above. Pairs whose x or y is NaN or infinite are left out (n counts the
// others). The slopes are formed without overflow at every magnitude; beyond a few hundred
// points they are not stored but counted (memory in proportion to n, time to n log n), each
// selected slope then exact to an ulp. Status 0; -1 fewer than 3 y values (or finite pairs),
// -2 lengths differ, -3 the finite x not monotone (nothing computed for these); -4 n < 10 (all
// outputs computed, bounds unreliable); -5 a slope or intercept lies beyond the Double range
// (outputs untouched).
Integer TheilSenEstimator(const TDoubleArray& x, const TDoubleArray& y, Double& Slope,
                          Double& Intercept, Double& SlopeLo, Double& SlopeHi, Double& InterceptLo,
                          Double& InterceptHi);

// Siegel-Tukey test of equal dispersion: the pooled values get ranks alternating from both
// ends (lowest 1, highest 2 and 3, next lowest 4 and 5, ...; mean ranks for ties), and the
// Mann-Whitney test of those ranks gives U (the U of Data1) and the result, the two-sided
// P-value (exact without ties, else the normal approximation with tie and continuity
// correction). A small U means Data1 lies nearer the extremes (more dispersed). NaNs are
// missing values and left out (infinities rank as the extremes). -1.0 (U = 0) when a sample
// is empty (of values other than NaN).
Double PerformSiegelTukeyTest(const TDoubleArray& Data1, const TDoubleArray& Data2, Double& U);

// Mann-Whitney U test of equal location: U = the number of pairs (x from Data1, y from Data2)
// with x > y, ties counted 1/2. Result: the P-value, two-sided when TwoSided, else of the
// alternative that Data1 tends to be larger (P(U' >= U)). Exact (UDistriIntegral) without ties,
// else the normal approximation with tie and continuity correction. NaNs are missing values
// and left out (infinities rank as the extremes). -1.0 (U = 0) when a sample is empty (of
// values other than NaN). The vector form uses elements 1 .. NrOfElem.
Double PerformMannWhitneyUTest(const TVector& Data1, const TVector& Data2, Boolean TwoSided,
                               Double& U);
Double PerformMannWhitneyUTest(const TDoubleArray& Data1, const TDoubleArray& Data2,
                               Boolean TwoSided, Double& U);

}  // namespace kyt
