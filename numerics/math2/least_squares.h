// Least-squares solver shared by the fitting routines of KYT_math2 (private to the unit).
#pragma once

#include "numerics/KYT_matrix.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/KYT_vector.h"

namespace kyt::detail {

// Solves A x = b in the least-squares sense: decomposes A (overwritten by U) with
// SingValDecomp, sets every singular value below 1E-14 of the largest to 0 (NearSingular
// then becomes true; an exact 0 counts only when the largest is positive), and back-substitutes
// with SingValEquSolve, which fills x and, when given, dev (both sized by the caller, n
// elements). NearSingular starts false. Conditioning, when given, receives the ratio of the
// largest singular value to the smallest (infinity when that is 0) before any is dropped.
// False, with x and dev untouched, when the decomposition fails (aborted, not converged) or
// A, b or x is null.
Boolean SolveBySingValDecomp(TMatrix* A, const TVector* b, TVector* x, TVector* dev,
                             Boolean& NearSingular, Double* Conditioning = nullptr);

// SolveBySingValDecomp on contiguous storage, with the same results: A holds the m x n matrix
// column by column (m values each, m >= n >= 1; overwritten by U, also when it fails), b m
// values; x and dev (null: none) receive n values. False, x and dev untouched, as there.
Boolean SolveColumnsBySingValDecomp(Double* A, Integer m, Integer n, const Double* b, Double* x,
                                    Double* dev, Boolean& NearSingular);

// The decomposition SingValDecomp runs on contiguous storage (A: m x n column by column,
// m >= n, becoming U; V: n x n column by column; w: n + 1 values, w[0] = 0, the singular values
// in w[1 .. n]), but with every loop element by element as written in the textbook and each
// rotation applied at once: the reference the tests compare the blocked passes with.
Boolean PlainSingValDecomp(Double* A, Integer m, Integer n, Double* V, Double* w);

// Thin singular value decomposition of the m x n matrix given by its columns (A[c][r], n
// columns of m values, m >= 1) through SingValDecomp: A = U diag(w) V^T with U[k] the k-th
// left singular vector (m values), V[k] the k-th right one (n values) and w descending (a
// stable order for equal values). With m < n, U[k] for k > m is 0 and so is w[k]. False,
// outputs untouched, when the decomposition fails (aborted, not converged).
Boolean SortedSingValDecomp(const TDouble2DArray& A, Integer m, TDouble2DArray& U, TDoubleArray& w,
                            TDouble2DArray& V);

}  // namespace kyt::detail
