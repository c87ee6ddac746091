// Statistics of the numerics package: contingency tables and association measures.
//
// Contingency tables are TInt2DArray values T[i][j], the first index for the column category
// and the second for the row category. A table "with margins" of nc x nr entries holds the
// counts in T[0..nc-2][0..nr-2], the total of column i in T[i][nr-1], the total of row j in
// T[nc-1][j] and the grand total N in T[nc-1][nr-1] (the layout of
// TDataTable::CreateContingencyTable). A plain 2 x 2 table has no margins: a = T[0][0],
// b = T[1][0], c = T[0][1], d = T[1][1]. A ragged table (columns of different lengths) is
// treated as malformed.
//
// Nothing here raises; the routines report through their status codes. Pure functions: safe
// on any thread.
#pragma once

#include "core/KYT_kytbase.h"

namespace kyt {

// Chi-square test of independence of a table with margins: Chi2 = sum (T - E)^2 / E over the
// count cells with an expected count E = column total / N * row total > 0, and
// p = 1 - chi2DistriIntegral(Chi2, (nc - 2)(nr - 2)) (the upper tail computed directly, so that
// small p keep their digits). Chi2 and p are set to 0 first. Status 0;
// -1 (nothing computed) when either dimension has fewer than 3 entries, the table is ragged
// or the grand total is not positive.
Integer Chi2OfContTab(const TInt2DArray& Table, Double& Chi2, Double& p);

// Yates-corrected chi-square of a 2 x 2 table with margins (3 x 3 entries):
// Chi2 = max(0, |ad - bc| - N/2)^2 N / (product of the two column and the two row totals),
// p = 1 - chi2DistriIntegral(Chi2, 1) (the upper tail computed directly). The difference is clipped
// at 0, so a table whose |ad - bc| is below N/2 (four equal counts, say) gets Chi2 = 0. Chi2 and p
// are set to 0 first. Status 0; -1 when the table is not 3 x 3; -2 when a margin is 0.
Integer Chi2OfContTabYates(const TInt2DArray& Table, Double& Chi2, Double& p);

// Hypergeometric probability of a plain 2 x 2 table given its margins,
// (a+b)! (c+d)! (a+c)! (b+d)! / (a! b! c! d! N!), from the table uc_LnFactorial. p is set to 0
// first. Status 0; -1 not 2 x 2; -2 N > 1000 (the extent of uc_LnFactorial); -3 a negative
// count (wins over -2).
Integer Prob2x2Contingency(const TInt2DArray& Table, Double& p);

// Fisher's exact test of a plain 2 x 2 table. The tables with the observed margins are
// enumerated along the smallest margin (first of a+b, c+d, a+c, b+d on ties), k = 0 .. S being
// the count of the cell that margin governs: pLow sums the probabilities of k <= k_obs, pHigh
// those of k >= k_obs, pTwoSided those of the tables no more probable than the observed one.
// That comparison allows a relative 1E-7, so tables of mathematically equal probability
// (mirror images) are not lost to rounding. Each sum is at most 1 (rounding could carry a
// sum over all tables a few ulps above it). Outputs set to 0 first; status as
// Prob2x2Contingency, nothing computed on a non-zero status.
Integer FisherExactTest(const TInt2DArray& Table, Double& pLow, Double& pHigh, Double& pTwoSided);

// Goodman and Kruskal's lambda of a table with margins: LambdaRows is the proportional
// reduction of error in predicting the row category from the column category,
// (sum_i max_j T[i][j] - max_j R_j) / (N - max_j R_j); LambdaCols the converse. Both are set
// to 0 first. Status 0; -1 (nothing computed) when the table is smaller than 2 x 2 with
// margins or ragged, or a column's or row's counts do not add up to its total (the grand total
// is not checked). A lambda whose denominator is 0 (every observation in one row category,
// resp. one column category) is undefined and becomes NaN.
Integer Lambda(const TInt2DArray& Table, Double& LambdaRows, Double& LambdaCols);

// Adjusted Rand index (Hubert and Arabie) of two partitions given as a table with margins:
// (A - E) / ((Rs + Cs)/2 - E) with A the pairs within count cells, Rs and Cs the pairs within
// rows and columns and E = Rs Cs / pairs(N), pairs(m) = m (m - 1)/2. Sums in 64 bits. When the
// denominator is 0 (both partitions a single group, or both all singletons; also N < 2) the
// partitions agree and the result is 1. NaN for a table smaller than 2 x 2 with margins or
// ragged.
Double AdjustedRandIx(const TInt2DArray& Table);

// Pearson's correlation coefficient of the pairs (x[i], y[i]), formed from the deviations from
// the means (compensated sums: data with a large common offset keep their correlation), each
// in units of its variable's largest deviation (data far below 1E-154 or above 1E154 keep it
// too). r is 0 when the values of x or of y are all equal (checked directly), NaN when a
// value is NaN or infinite. Status 0; -2 different lengths; -1 fewer than 3 pairs (r
// untouched on failure).
Integer PearsonCorrCoeff(const TDoubleArray& x, const TDoubleArray& y, Double& r);

// One-sided test of the correlation r of (x, y) against the hypothesized value rho0:
// t = (r - rho0) sqrt(n - 2) / sqrt((1 - r^2)(1 - rho0^2)), p = 1 - tDistriIntegral(|t|, n - 2)
// (the upper tail computed directly); t = 0 (p = 0.5) when r = rho0; p = 0 when |r| = 1 <> rho0 or
// when rho0 = +-1 <> r (the observed r rules out a perfect correlation). Status as
// PearsonCorrCoeff, -3 when rho0 lies outside -1 .. 1 (wins); r and p are set only with status 0.
Integer CorrTest(const TDoubleArray& x, const TDoubleArray& y, Double rho0, Double& r, Double& p);

}  // namespace kyt
