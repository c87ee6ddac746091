// Statistics of the numerics package: descriptive measures and kernel density estimation.
//
// Nothing here raises; the routines report through status codes or NaN.
#pragma once

#include "core/KYT_kytbase.h"
#include "numerics/KYT_vector.h"

namespace kyt {

// The Pct percentile of Data[LowIx..HighIx] (zero-based, inclusive): with m elements in the
// range, the k-th smallest (zero-based) for k = Pct m / 100 rounded to the nearest integer
// (halves to even), at most m - 1. Data is not reordered. Value is set to 0 first. Status 0;
// -1 a bound outside 0 .. length - 1; -3 LowIx > HighIx; -2 Pct outside 0 .. 100 or NaN (a
// later check wins over an earlier one); then -4 a NaN in the range (an infinity is the
// largest or smallest value).
Integer PercentileOfArray(const TDoubleArray& Data, Double Pct, Integer LowIx, Integer HighIx,
                          Double& Value);

// Gini coefficient (sum over all ordered pairs of |x_i - x_j|) / (2 n sum x), computed from the
// sorted values in O(n log n). 0 for an empty array; NaN when the values sum to 0 or a value
// is a NaN.
Double GiniCoeff(const TDoubleArray& Data);

// Akaike's information criterion n ln(rss / n) + 2k of a least-squares fit with k parameters
// to n observations leaving the residual sum of squares rss. NaN when n <= 0 or rss <= 0 (an
// exact fit has no finite criterion).
Double AkaikeInfCrit(Integer n, Integer k, Double rss);

// Fisher ratio of two class means: the routine of KYT_math2.h,
// (Mean1 - Mean2)^2 / max(StdDev1^2 + StdDev2^2, 1E-6).
Double CalcFishQ(Double Mean1, Double Mean2, Double StdDev1, Double StdDev2);

// Kernel estimate of the probability density of the values of Data on NumSteps + 1 equally
// spaced points from LowX to HighX, with Gaussian kernels whose widths follow the local
// spacing of the data. Data is sorted ascending in place. For each value x_i the spacing w_i
// is the mean gap between neighbouring values, taken over the run of neighbours that lie
// within Window of x_i on either side (gaps inside the data only), or Window / (number of
// neighbours) where those coincide, or Window when no neighbour lies that close; the kernel
// width is h_i = BandScale w_i (BandScale where that is 0). Density is resized to
// NumSteps + 1 and element k + 1 receives
//   f(x_k) = 1/(n sqrt(2 pi)) sum_i exp(-((x_k - x_i)/h_i)^2 / 2) / h_i.
// IxMax / IxMin receive the (1-based) elements of the largest and the smallest value; they are
// untouched when no grid value beats the starting extremes (0 and uc_MaxDouble).
// OnPercentDone, when assigned, is called with Sender nullptr after each data point and each
// grid point with 100 (points done) / (n + NumSteps), rounded (the last call slightly above
// 100). Status 0; -1 NumSteps outside 10 .. 10000; -2 BandScale <= 0 or NaN (wins); then -3 a
// NaN or an infinity among the data; nothing is touched on a non-zero status.
Integer EstimateProbDensity(TVector& Data, TVector& Density, Double LowX, Double HighX,
                            Double BandScale, Double Window, Integer NumSteps, Integer& IxMin,
                            Integer& IxMax, const TOnPercentDoneEvent& OnPercentDone);

}  // namespace kyt
