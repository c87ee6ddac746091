// Statistics of the numerics package: tests of means and variances.
//
// The group tests take the observations in a TVector and each observation's group label in a
// TIntVector of the same length; groups are numbered in the order of their first appearance.
// Sums of squares are formed from deviations about the (group) means, the means from
// compensated sums, so data with a large common offset keep their statistics. The variances
// of the two-sample and one-sample tests are formed relative to the largest deviation, and the
// sums of squares of Levene's test and the analysis of variance in units of a power of two
// where the data need it, so that data below about 1E-154 or above 1E154 in magnitude keep
// their statistics (reported variances and sums of squares may still under- or overflow to 0
// or infinity, their true values); a sample "has no spread" when all its values are equal,
// which is checked directly. p-values are upper tail probabilities computed directly (not as
// 1 minus the lower tail), so small values keep their relative accuracy.
//
// Nothing here raises: failures are reported as negative results, as listed per routine; a
// NaN or infinite value among the data gives the result NaN (outputs untouched).
#pragma once

#include <cstdint>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_vector.h"

namespace kyt {

// Defined in KYT_statis.h.
enum TtTestVersion : std::uint8_t;

// Bartlett's test for equal variances of k groups: group j holds Data[j][0 .. Sizes[j]-1].
// With N = sum n_j, s_j^2 the sample variance (divisor n_j - 1) and
// Sp = sum (n_j - 1) s_j^2 / (N - k):
//   Chi2 = ((N - k) ln Sp - sum (n_j - 1) ln s_j^2) / (1 + (sum 1/(n_j - 1) - 1/(N - k)) / (3 (k -
//   1)))
// where the logarithm of the variance of a group of equal values (and of Sp when every group
// is such) is replaced by -9999999. Result the p-value P(chi-square with k - 1 df >= Chi2);
// -1.0 when Data and Sizes differ in length, fewer than two groups are given or a size
// exceeds its group's values; -2.0 when a group has fewer than 6 values (wins); NaN when a
// value is NaN or infinite. Chi2 is untouched on failure.
Double BartlettTest(const TDouble2DArray& Data, const TIntArray& Sizes, Double& Chi2);

// Levene's test for equal variances: the one-way analysis of variance of the absolute
// deviations |x_i - m_g(i)| from the group means. Result the p-value P(F(g - 1, N - g) >= F);
// -4.0 when Data and Groups differ in length; -1.0 for a single group; -2.0 when there are as
// many groups as observations (F untouched in these cases); NaN when a value is NaN or
// infinite (F untouched). When the deviations vary only between groups (within-group mean
// square 0) F = uc_MaxReal and the result is 0; when they do not vary at all F = 0 and the
// result is -3.0.
Double LeveneTest(const TVector& Data, const TIntVector& Groups, Double& F);

// One-way analysis of variance: SSB between groups, SSW within groups, SST = about the grand
// mean, with dfB = g - 1, dfW = N - g, dfT = N - 1 and F = (SSB/dfB) / (SSW/dfW). Result and
// failures as LeveneTest (outputs untouched on -4.0, -1.0, -2.0).
Double Anova1F(const TVector& Data, const TIntVector& Groups, Double& SSB, Double& SSW, Double& SST,
               Integer& dfB, Integer& dfW, Integer& dfT, Double& F);

// F test of equal variances of two samples: F = Var1 / Var2 (sample variances, F formed as
// the squared ratio of the standard deviations) with df1 = n1 - 1, df2 = n2 - 1. Result the
// p-value: TwoSided 2 min(P(F' <= F), P(F' >= F)), else P(F' >= F) (alternative:
// Var1 > Var2). -1.0 when a sample has fewer than 2 values, -2.0 when the values of a sample
// are all equal, NaN when a value is NaN or infinite; outputs are set only on success.
Double PerformFTest(const TDoubleArray& Data1, const TDoubleArray& Data2, Boolean TwoSided,
                    Double& Mean1, Double& Var1, Double& Mean2, Double& Var2, Double& F,
                    Integer& df1, Integer& df2);

// Chi-square test of one sample's variance against the variance Var0:
// Chi2 = (n - 1) Var / Var0 with df = n - 1. Result the p-value: TwoSided
// 2 min(P(X <= Chi2), P(X >= Chi2)), else P(X >= Chi2) (alternative: variance above Var0).
// -1.0 fewer than 2 values, -2.0 Var0 <= 0 or NaN, NaN when a value is NaN or infinite;
// outputs are set only on success.
Double Perform1SampleChi2Test(const TDoubleArray& Data, Double Var0, Boolean TwoSided, Double& Mean,
                              Double& Var, Double& Chi2, Integer& df);

// t test of one sample's mean against Mu0: t = (Mean - Mu0) / (StdDev / sqrt(n)) with
// df = n - 1. Result the p-value: TwoSided P(|T| >= |t|), else P(T >= |t|) (one-sided in the
// direction of the observed difference). -1.0 fewer than 2 values, -2.0 when the values are
// all equal (StdDev = 0), NaN when a value is NaN or infinite; outputs are set only on
// success.
Double Perform1SampleTTest(const TDoubleArray& Data, Double Mu0, Boolean TwoSided, Double& Mean,
                           Double& StdDev, Double& t, Integer& df);

// Two-sample t test of Mean1 = Mean2 in the variant Version selects:
//   ttPaired           the differences Data1[i] - Data2[i]: t = mean / (sd / sqrt(n)), df = n - 1;
//   ttHomoScedastic    pooled variance, df = n1 + n2 - 2;
//   ttHeteroScedastic  Welch: standard error sqrt(Var1/n1 + Var2/n2) and the
//                      Welch-Satterthwaite degrees of freedom, used unrounded for the p-value
//                      and reported in df rounded to the nearest integer.
// Outputs: the two means and sample variances, MeanDiff = Mean1 - Mean2, its standard error
// StdErr and t = MeanDiff / StdErr. Result the p-value: TwoSided P(|T| >= |t|), else
// P(T >= |t|). -1.0 a sample with fewer than 2 values; -2.0 paired samples of different
// lengths; -3.0 StdErr = 0 (the values of both samples, or the paired differences, all
// equal); NaN when a value is NaN or infinite; outputs are set only on success.
Double Perform2SampleTTest(const TDoubleArray& Data1, const TDoubleArray& Data2,
                           TtTestVersion Version, Boolean TwoSided, Double& Mean1, Double& Var1,
                           Double& Mean2, Double& Var2, Double& MeanDiff, Double& StdErr, Double& t,
                           Integer& df);
// The same on the elements of two vectors.
Double Perform2SampleTTest(const TVector& Data1, const TVector& Data2, TtTestVersion Version,
                           Boolean TwoSided, Double& Mean1, Double& Var1, Double& Mean2,
                           Double& Var2, Double& MeanDiff, Double& StdErr, Double& t, Integer& df);
// The p-value alone.
Double Perform2SampleTTest(const TVector& Data1, const TVector& Data2, TtTestVersion Version,
                           Boolean TwoSided);

}  // namespace kyt
