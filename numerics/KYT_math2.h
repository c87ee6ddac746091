// Numerical methods of the numerics package. This header holds, by topic:
//   - synthetic test curves (Gaussian peaks, a two-dimensional Gaussian bump, a sigmoid step).
#pragma once

#include <array>
#include <vector>

#include "core/KYT_kytbase.h"

namespace kyt {

// ---------------------------------------------------------------------------------------------
// Synthetic test curves
// ---------------------------------------------------------------------------------------------
// Model curves, typically test data for smoothing, filtering and fitting. Each generator fills
// the caller's array in place and never resizes it; samples are counted from 1, so sample i
// is element i - 1.

// One Gaussian peak: its position (in sample numbers, counted from 1), its width and its
// height, in this order.
using TGaussPeakParams = std::array<Double, 3>;
using TPeakParamsList = std::vector<TGaussPeakParams>;

// Curve[i-1] = sum over the peaks of height exp(-((i - position)/width)^2), i = 1 .. length.
// A width of 0 gives NaN at a sample that lies exactly on the position, 0 elsewhere.
// Result: 0 done; -1 no peak; -2 Curve shorter than 3 (this test wins); Curve is then
// unchanged.
Integer CreateGaussianPeaks(const TPeakParamsList& Peaks, TDoubleArray& Curve);

// Data[i-1][j-1] = Height exp(-((i - CenterX)^2 + (j - CenterY)^2) / Sigma^2) over the whole
// rectangle, the squared offsets summed exactly as integers. Result: 0 done; -1 Sigma not
// above 0 (also NaN); -2 Data not a rectangle of at least 2 x 2 (fewer than 2 columns, a first
// column shorter than 2, or a column whose length differs from the first: this test wins);
// Data is then unchanged.
Integer Gauss2D(Integer CenterX, Integer CenterY, Double Sigma, Double Height,
                TDouble2DArray& Data);

// Curve[i-1] = Base + Height / (exp(-Steepness (i - Center)) + 1), i = 1 .. length: Base at
// the far left, Base + Height at the far right for a positive Steepness, and Base + Height/2
// at sample Center. Result: 0 done; -1 Curve shorter than 3 (Curve unchanged).
Integer CreateSigmoidArray(TDoubleArray& Curve, Double Steepness, Double Base, Double Height,
                           Integer Center);

}  // namespace kyt
