// Outlier tests and the Durbin-Watson statistic of KYT_statis (included by
// numerics/KYT_statis.h): Dixon's ratio test with its table of critical values, Grubbs' test
// with its critical value from the t distribution, and the Durbin-Watson statistic of
// regression residuals with its 5 % bounds.
//
// Every routine is a pure function of its arguments (the vector forms only read the vector).
#pragma once

#include "core/KYT_kytbase.h"
#include "numerics/statis/statis_levels.h"

namespace kyt {

class TVector;

// ---- Dixon's ratio test ---------------------------------------------------------------------
// For n values sorted ascending, S[0] .. S[n-1], the test uses Dixon's ratio r10 for n = 3..7,
// r11 for 8..10, r21 for 11..13 and r22 for 14..100, one for the lowest and one for the highest
// value (r22: low = (S[2] - S[0]) / (S[n-3] - S[0]), high = (S[n-1] - S[n-3]) / (S[n-1] - S[2]);
// a ratio whose denominator is 0 is 0). The larger ratio (the low one on a tie) is Q.

// The critical value of the ratio used for n values at the significance level Level (the
// upper Level-quantile of the ratio for normal samples); -1.0 unless 3 <= n <= 100.
Double DeanDixonCriticalValues(Integer n, TSignifLevelEx Level);
// Q receives the test ratio (0 first). When Q > DeanDixonCriticalValues(n, Level) the result
// is the first zero-based index of the suspect value (the lowest or highest) in Data, else -1.
// EKYTStatisError "DeanDixonTest: number of data points is too low" for fewer than 3 values,
// "DeanDixonTest: number of data points is too high" for more than 100, "DeanDixonTest: data
// point <i> is NaN" (or +Inf, -Inf; i counted from 1) for the first value that is not finite.
Integer DeanDixonTest(const TDoubleArray& Data, TSignifLevelEx Level, Double& Q);
// The same on the elements 1 .. NrOfElem of Data (a null vector counts as no data); the index
// is one-based.
Integer DeanDixonTest(const TVector* Data, TSignifLevelEx Level, Double& Q);

// ---- Grubbs' test ---------------------------------------------------------------------------
// Critical value of Grubbs' statistic max |x - mean| / s for n normal values at level Alpha:
// (n - 1)/sqrt(n) sqrt(t^2 / (n - 2 + t^2)), t the upper Alpha/(m n) quantile of Student's t
// with n - 2 degrees of freedom (m = 2 two-sided, 1 one-sided). -1.0 unless 0 < Alpha < 1 and
// n > 2.
Double GrubbsCriticalValues(Integer n, Double Alpha, Boolean TwoSided);
// Grubbs' test with the two-sided critical value. G := 0 and OutlierIx := -1 first; status -1
// when Alpha is not inside (0, 1), -2 for fewer than 4 values (checked last: it wins), -3 when
// a value is a NaN or an infinity, else 0.
// With status 0 and a positive sample standard deviation s (mean and s as MeanVarArray and
// StdDevArray give them: finite for any finite data): G = the largest |x_i - mean| / s, the
// deviations taken from the mean to full precision (data far from 0 keep their digits;
// the first of equal maxima) and, when G exceeds the critical value, OutlierIx its zero-based
// index.
Integer GrubbsTest(const TDoubleArray& Data, Double Alpha, Double& G, Integer& OutlierIx);
// The same on the elements of a vector, one-based OutlierIx; the size is checked first here:
// -2 for at most 3 elements (or a null vector), then -1 for an invalid Alpha, then -3.
Integer GrubbsTest(const TVector* Data, Double Alpha, Double& G, Integer& OutlierIx);

// ---- Durbin-Watson --------------------------------------------------------------------------
// sum over i >= 2 of (e_i - e_(i-1))^2 / sum of e_i^2 (both sums in units of a power of two
// where tiny or huge residuals need it); 2.0 for fewer than 3 residuals, 0 when every
// residual is 0.
Double DurbinWatson(const TDoubleArray& Residuals);
// The 5 % lower and upper bounds dL and dU of the Durbin-Watson statistic for n observations
// and k regressors besides the constant. n <= 100: the exact bounds (tables); 101..500: the
// asymptotic value 2 + z sqrt(4/n) (z the 5 % normal quantile) plus a fitted polynomial
// correction; beyond 500 plus a fitted 1/(a + b n). False, with dL and dU untouched, unless
// 1 <= k <= 20, n - k >= 5 and n <= 2000.
Boolean DurbinWatsonCrit5pct(Integer n, Integer k, Double& dL, Double& dU);

}  // namespace kyt
