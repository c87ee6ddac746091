// Matrix-vector kernels of TMatrix (its matrix products go through the shared Gemm kernel).
// Included only by the matrix sources and their tests.
#pragma once

#include <cstddef>

namespace kyt::detail {

// r (nr elements) := A (nr x nk, given by columns A[k][0 .. nr-1]) times b (nk elements):
// r[i] = sum of A[k][i] * b[k] over k ascending, added one by one to a 0.0 start. r must not
// overlap A or b.
void MatVec(std::size_t nr, std::size_t nk, const double* const* A, const double* b, double* r);

// r (nc elements) := A^T b for A of nc columns of nk rows: r[j] = sum of A[j][k] * b[k] over k
// ascending, added one by one to a 0.0 start. r must not overlap A or b.
void MatTVec(std::size_t nc, std::size_t nk, const double* const* A, const double* b, double* r);

}  // namespace kyt::detail
