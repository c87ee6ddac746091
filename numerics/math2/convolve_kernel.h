// The inner loop of the kernel convolution (numerics/math2/convolve_kernel.cpp).
#pragma once

#include <cstddef>

namespace kyt::detail {

// Out[i] = sum over a = 0 .. K-1, then b = 0 .. K-1, of Cols[a][i + b] * Weights[a K + b],
// for i = 0 .. n-1, each sum taken term by term in that order from 0.0 (every instruction-set
// variant gives the bits of that plain loop). Cols holds K pointers to at least n + K - 1
// values each; Out must not overlap them. Returns false when an element may be
// infinite or NaN (true: every element is finite).
bool ConvolveRows(const double* const* Cols, std::size_t K, const double* Weights, double* Out,
                  std::size_t n);

}  // namespace kyt::detail
