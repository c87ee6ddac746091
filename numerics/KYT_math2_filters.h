// Smoothing and digital filters of KYT_math2 (included by numerics/KYT_math2.h): moving-window
// smoothing and Savitzky-Golay derivatives of equally spaced signals, windowed-sinc filter
// kernels and their application, and recursive Chebyshev (Butterworth for zero ripple) low-
// and high-pass filters run forward and backward without phase shift.
//
// Signals are TVectors (elements 1 .. NrOfElem). The routines read their source through
// contiguous storage, compute into their own buffer and then store the result, so the
// destination may be the source vector itself. They raise the destination's OnChange once at
// the end; a size change (MovingKernelFilter only) raises its OnChange and OnResize first.
#pragma once

#include <array>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_vector.h"

namespace kyt {

// ---------------------------------------------------------------------------------------------
// Savitzky-Golay tables
// ---------------------------------------------------------------------------------------------
// One row per window length 5, 7, .. 25 (row (WinLength - 5) / 2, half window m = 2 .. 12):
// the normalizer N, then the coefficients c_0 (centre), c_1 .. c_m of the offsets 0 .. m, then
// zeros. The value at a sample is (c_0 s[i] + sum_j c_j (s[i + j] + s[i - j])) / N.
using TGolayTable = std::array<std::array<Integer, 14>, 11>;
// Quadratic/cubic smoothing: c_k = (3m^2 + 3m - 1 - 5k^2) / g, N = (2m + 1)(4m^2 + 4m - 3) / 3g
// (g the greatest common divisor of the c_k); the coefficients on both sides sum to N.
extern const TGolayTable GolayPoly;
// Quadratic second derivative: c_k = (3k^2 - m(m + 1)) / g, N = sum over k = -m .. m of
// c_k k^2 / 2; the value is the second derivative per squared sample spacing.
extern const TGolayTable Golay2ndDeriv;

// ---------------------------------------------------------------------------------------------
// Moving-window smoothing and derivatives
// ---------------------------------------------------------------------------------------------
// Common frame. FirstIx and LastIx are pulled into 1 .. NrOfElem of SourceVec and put in
// order; with h = WinLength div 2 and n = LastIx - FirstIx + 1, DestVec element
// i - FirstIx + 1 receives the routine's value over the source elements i - h .. i + h for
// i = FirstIx + h .. LastIx - h; the h elements at each end repeat the nearest of these values
// (elements 1 .. h the value of element h + 1, n - h + 1 .. n that of n - h). DestVec is not
// resized: elements beyond it are dropped. OnChange of DestVec once.
// EKYTMath2Error, before anything is written, in this order: a null vector ("<Routine>: either
// SourceVec or DestVec is undefined"); LastIx - FirstIx < WinLength (the range must hold more
// elements than the window); WinLength outside the routine's lengths; WinLength even. The
// texts are those of each routine below.

// Mean of the window (odd WinLength >= 3).
void MovingAverageSmooth(const TVector* SourceVec, Integer FirstIx, Integer LastIx,
                         TVector* DestVec, Integer WinLength);
// Median of the window: its middle order statistic (odd WinLength >= 3). NaNs rank above every
// number.
void MovingMedianSmooth(const TVector* SourceVec, Integer FirstIx, Integer LastIx, TVector* DestVec,
                        Integer WinLength);
// Triangular weights h + 1 - |j| over the offsets j = -h .. h, divided by their sum (h + 1)^2
// (odd WinLength >= 3).
void WeightedAverageSmooth(const TVector* SourceVec, Integer FirstIx, Integer LastIx,
                           TVector* DestVec, Integer WinLength);
// Savitzky-Golay quadratic/cubic smoothing with the GolayPoly row of WinLength (odd, 5 .. 25).
void PolynomialSmooth(const TVector* SourceVec, Integer FirstIx, Integer LastIx, TVector* DestVec,
                      Integer WinLength);
// Least-squares slope per sample spacing: sum over j = -h .. h of j s[i + j], divided by
// sum of j^2 = h(h + 1)(2h + 1) / 3 (odd WinLength 5 .. 25).
void FirstDeriv(const TVector* SourceVec, Integer FirstIx, Integer LastIx, TVector* DestVec,
                Integer WinLength);
// Savitzky-Golay second derivative per squared sample spacing with the Golay2ndDeriv row of
// WinLength (odd, 5 .. 25).
void SecondDeriv(const TVector* SourceVec, Integer FirstIx, Integer LastIx, TVector* DestVec,
                 Integer WinLength);

// ---------------------------------------------------------------------------------------------
// Windowed-sinc kernels
// ---------------------------------------------------------------------------------------------
// A kernel of Length L has its centre at element c = L div 2 + 1. Frequencies are fractions of
// the sampling rate, pulled into 0 .. 0.5. Window 1 is Hamming, 0.54 - 0.46 cos(2 pi i / (L + 1)),
// 2 is Blackman, 0.42 - 0.5 cos(2 pi i / (L + 1)) + 0.08 cos(4 pi i / (L + 1)) (i = 1 .. L);
// any other value leaves the kernel unwindowed. The TVector forms resize Kernel to L and raise
// its events (a null Kernel or L < 1: nothing happens); the array forms set its length to L
// (0 for L < 1). Nothing is raised.

// Low-pass: sin(2 pi fc (i - c)) / (i - c), 2 pi fc at the centre, windowed, then divided by
// the sum of the elements when that is not 0 (unit gain at zero frequency).
void CalcSincLPKernel(Integer Length, Double Cutoff, Integer Window, TVector* Kernel);
void CalcSincLPKernel(Integer Length, Double Cutoff, Integer Window, TDoubleArray& Kernel);
// High-pass: the low-pass kernel negated, 1 added at the centre (spectral inversion).
void CalcSincHPKernel(Integer Length, Double Cutoff, Integer Window, TVector* Kernel);
void CalcSincHPKernel(Integer Length, Double Cutoff, Integer Window, TDoubleArray& Kernel);
// Band-stop: the low-pass kernel of min(Freq1, Freq2) plus the high-pass kernel of
// max(Freq1, Freq2).
void CalcSincBSKernel(Integer Length, Double Freq1, Double Freq2, Integer Window, TVector* Kernel);
void CalcSincBSKernel(Integer Length, Double Freq1, Double Freq2, Integer Window,
                      TDoubleArray& Kernel);
// Band-pass: the band-stop kernel inverted spectrally.
void CalcSincBPKernel(Integer Length, Double Freq1, Double Freq2, Integer Window, TVector* Kernel);
void CalcSincBPKernel(Integer Length, Double Freq1, Double Freq2, Integer Window,
                      TDoubleArray& Kernel);

// Applies FilterKernel (K elements, centre h + 1 with h = K div 2, not reversed) to the source
// elements FirstIx .. LastIx (pulled into the vector and put in order): DestVec element
// i - FirstIx + 1 := sum over j = 1 .. K of s[i - h + j - 1] k_j, where positions before
// FirstIx or after LastIx take the value at that end. DestVec is first resized to the size of
// SourceVec. EKYTMath2Error "MovingKernelfilter: SourceVec, DestVec and/or FilterKernel is
// undefined" for a null argument, "MovingKernelfilter: specified range for smoothing is smaller
// than the length of the kernel" when LastIx - FirstIx < K.
void MovingKernelFilter(const TVector* SourceVec, Integer FirstIx, Integer LastIx, TVector* DestVec,
                        const TVector* FilterKernel);

// ---------------------------------------------------------------------------------------------
// Recursive Chebyshev filters
// ---------------------------------------------------------------------------------------------
// Designs a low-pass or (HighPass) high-pass Chebyshev type I filter of NPoles poles (even,
// 2 .. 20) by the bilinear transform, cascading NPoles / 2 two-pole stages; Ripple is the
// passband ripple in percent (0 .. 29; 0 gives a Butterworth filter), Cutoff (0 .. 0.5 of the
// sampling rate) the -3 dB point. The filter is
//   y[n] = A0 x[n] + sum over k = 1 .. NPoles of (a_k x[n - k] + b_k y[n - k]),
// scaled to unit gain at zero frequency (low-pass) or at half the sampling rate (high-pass).
// Coeffs is resized to 2 columns of NPoles rows, row k holding a_k and b_k (a null Coeffs
// receives nothing). EKYTMath2Error, nothing changed: "CalcChebFilterCoeffs: NPoles must be
// even", "CalcChebFilterCoeffs: NPoles must be between 2 and 20", "CalcChebFilterCoeffs:
// invalid Ripple value", "CalcChebFilterCoeffs: invalid cutoff frequency" (NaN included).
void CalcChebFilterCoeffs(Integer NPoles, Boolean HighPass, Double Cutoff, Double Ripple,
                          Double& A0, TMatrix* Coeffs);

// Runs the filter (A0 and Coeffs as CalcChebFilterCoeffs makes them; NP = NrOfRows of Coeffs,
// missing cells read as 0) over the source elements FirstIx .. LastIx (pulled into the vector
// and put in order) forward and then backward, so the result has no phase shift. The input is
// extended by P = NP + 1 samples at each end, read from the source where it has them and 0
// beyond it; DestVec element j receives the result at source element j (j = FirstIx .. LastIx;
// DestVec is not resized, elements beyond it are dropped), then OnChange once. Raises nothing:
// a null SourceVec, DestVec or Coeffs does nothing.
// Multiplied out, designs of 12 poles and more at low cutoffs are unstable in Doubles (the
// rounded polynomial has poles outside the unit circle, and A0 loses its digits to the unit
// gain's 1 - sum b_k). So when A0 and Coeffs are those that CalcChebFilterCoeffs makes (found
// again by solving for the design that reproduces the b_k and the a_k / A0 to 1E-9 of the
// largest of each), each pass runs through the design's two-pole stages in cascade, each
// scaled to unit gain and started from a zero state: the same transfer function with the
// design's unit gain and the same start, stable. Other coefficients run in the direct form
// above.
void ChebychevFilter(const TVector* SourceVec, Integer FirstIx, Integer LastIx, TVector* DestVec,
                     Double A0, const TMatrix* Coeffs);

}  // namespace kyt
