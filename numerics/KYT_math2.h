// Numerical methods of the numerics package. This header holds, by topic:
//   - singular value decomposition, least squares and the pseudo-inverse;
//   - synthetic test curves (Gaussian peaks, a two-dimensional Gaussian bump, a sigmoid step).
#pragma once

#include <array>
#include <vector>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_vector.h"

namespace kyt {

// ---------------------------------------------------------------------------------------------
// Singular value decomposition and least squares
// ---------------------------------------------------------------------------------------------
// A matrix with m rows and n columns is A(r, c) = Elem(c, r). Every element is read and
// written through the containers' bounds-tested accessors (one OnChange per write), so a
// missing row reads as 0 and a write to it is dropped. The work is O(m n^2 + n^3).

// Golub-Reinsch decomposition A = U diag(w) V^T: Householder reduction to bidiagonal form,
// then implicitly shifted QR sweeps (at most 30 per singular value). U (m x n) replaces A, w
// receives the n singular values (>= 0, unsorted: in the order of the columns they came
// from), V the n x n orthogonal matrix. V must be n x n and w hold at least n elements (not
// checked, not resized). A matrix with fewer rows than columns decomposes as if extended by
// zero rows (U keeps its m rows; at least n - m singular values are 0). Each of the four
// phases makes one progress step per pass (4 n in all); when AbortMathProc is true at a step
// the routine stops at once with false, leaving A, V and w partly transformed. False also
// when a singular value has not converged after 30 sweeps (the decomposition still
// completes), or when an argument is null.
Boolean SingValDecomp(TMatrix* A, TMatrix* V, TVector* w);

// Least-squares solution of A x = b from a decomposition: x = V diag(1/w) U^T b, a zero w(j)
// dropping its component. When dev is given, dev(i) = sqrt(sum_j V(i, j)^2 / w(j)^2) over the
// non-zero w(j): the standard deviations of the parameters up to the factor of the residual
// error. x and dev need n elements, b m (not checked). True; false only for a null U, V, w,
// b or x.
Boolean SingValEquSolve(const TMatrix* U, const TMatrix* V, const TVector* w, const TVector* b,
                        TVector* x, TVector* dev);

// Moore-Penrose pseudo-inverse V diag(1/w) U^T of Mat (m x n, not changed), singular values
// not above Tolerance dropped; Tolerance 0 means max(m, n) w_max 1.2E-16. InvMat is resized
// to n rows of m columns and receives the result (through TMatrix::Multiply). The
// decomposition's result; when it fails, InvMat is filled with NaN. False for a null Mat or
// InvMat.
Boolean PseudoInverse(const TMatrix* Mat, TMatrix* InvMat, Double Tolerance);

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
