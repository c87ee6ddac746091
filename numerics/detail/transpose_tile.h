// A square tile of Doubles transposed in vector registers, for kernels that read W contiguous
// runs (columns of a matrix, weights of map cells) and need the lanes to hold different runs.
// Include only from kernel sources (always inlined into each instruction-set variant).
#pragma once

#include "platform/rtl/kernels.h"

namespace kyt::detail {

// The W x W block x[l][i] (lane i of row l) transposed in registers: x[i][l] afterwards. Rows
// of the block are W consecutive depths of W columns; after the transpose each row holds one
// depth of all W columns. Pure data movement: no arithmetic touches the values.
template <int W>
[[gnu::always_inline]] inline void TransposeTile(kernels::TVec<double, W>* x) {
  using V = kernels::TVec<double, W>;
  if constexpr (W == 2) {
    const V t0 = __builtin_shufflevector(x[0], x[1], 0, 2);
    const V t1 = __builtin_shufflevector(x[0], x[1], 1, 3);
    x[0] = t0;
    x[1] = t1;
  } else if constexpr (W == 4) {
    // Pairs of rows interleaved, then halves of the pairs combined.
    const V t0 = __builtin_shufflevector(x[0], x[1], 0, 4, 2, 6);
    const V t1 = __builtin_shufflevector(x[0], x[1], 1, 5, 3, 7);
    const V t2 = __builtin_shufflevector(x[2], x[3], 0, 4, 2, 6);
    const V t3 = __builtin_shufflevector(x[2], x[3], 1, 5, 3, 7);
    x[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    x[1] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    x[2] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    x[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
  } else {
    static_assert(W == 8);
    // t: pairs of rows interleaved (depths 0, 2, 4, 6 or 1, 3, 5, 7 of two columns); u: four
    // columns at two depths (d and d + 4); then the halves of u for columns 0-3 and 4-7.
    V t[8], u[8];
#pragma GCC unroll 4
    for (int p = 0; p < 4; ++p) {
      t[2 * p] = __builtin_shufflevector(x[2 * p], x[2 * p + 1], 0, 8, 2, 10, 4, 12, 6, 14);
      t[2 * p + 1] = __builtin_shufflevector(x[2 * p], x[2 * p + 1], 1, 9, 3, 11, 5, 13, 7, 15);
    }
#pragma GCC unroll 2
    for (int h = 0; h < 2; ++h) {  // columns 4h .. 4h+3
      const V* th = t + 4 * h;
      u[4 * h + 0] = __builtin_shufflevector(th[0], th[2], 0, 1, 8, 9, 4, 5, 12, 13);    // d 0, 4
      u[4 * h + 1] = __builtin_shufflevector(th[1], th[3], 0, 1, 8, 9, 4, 5, 12, 13);    // d 1, 5
      u[4 * h + 2] = __builtin_shufflevector(th[0], th[2], 2, 3, 10, 11, 6, 7, 14, 15);  // d 2, 6
      u[4 * h + 3] = __builtin_shufflevector(th[1], th[3], 2, 3, 10, 11, 6, 7, 14, 15);  // d 3, 7
    }
#pragma GCC unroll 4
    for (int d = 0; d < 4; ++d) {
      x[d] = __builtin_shufflevector(u[d], u[4 + d], 0, 1, 2, 3, 8, 9, 10, 11);
      x[d + 4] = __builtin_shufflevector(u[d], u[4 + d], 4, 5, 6, 7, 12, 13, 14, 15);
    }
  }
}

// x[d] := lane l holding Row(l)[d], for d, l = 0 .. W-1: W contiguous runs loaded and
// transposed.
template <int W, class FRow>
[[gnu::always_inline]] inline void LoadTransposed(kernels::TVec<double, W>* x, FRow Row) {
#pragma GCC unroll 8
  for (int l = 0; l < W; ++l) x[l] = kernels::LoadVec<kernels::TVec<double, W>>(Row(l));
  TransposeTile<W>(x);
}

// Lane l holding Row(l)[0]: one value of each of W runs.
template <int W, class FRow>
[[gnu::always_inline]] inline kernels::TVec<double, W> Gathered(FRow Row) {
  kernels::TVec<double, W> x = {};  // every lane is set below; quiets -Wmaybe-uninitialized
#pragma GCC unroll 8
  for (int l = 0; l < W; ++l) x[l] = *Row(l);
  return x;
}

}  // namespace kyt::detail
