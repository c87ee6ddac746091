// The convolution's inner loop in the suite's kernel pattern (platform/rtl/kernels.h): the
// vector lanes hold neighbouring result elements of one column, each of which takes its K * K
// terms in the plain loop's order, so every variant gives the same bits.
#include "numerics/math2/convolve_kernel.h"

#include <cmath>

#include "platform/rtl/kernels.h"

namespace kyt::detail {

namespace {

using kernels::LoadVec;
using kernels::StoreVec;
using kernels::TVec;
using std::size_t;

// T vectors of W elements per register tile; KC > 0 fixes the kernel size at compile time
// (loops unrolled), 0 takes K as given.
// Returns false when an element may be infinite or NaN: Check sums the elements (one addition
// per vector), which leaves it finite when they all are, unless that sum itself overflows.
template <int W, int T, int KC>
[[gnu::always_inline]] inline bool RowsBody(const double* const* Cols, size_t K,
                                            const double* Weights, double* Out, size_t n) {
  using V = TVec<double, W>;
  const size_t k = KC > 0 ? static_cast<size_t>(KC) : K;
  constexpr size_t Tile = static_cast<size_t>(T) * W;
  V Check{};
  double Tail = 0.0;
  size_t i = 0;
  for (; i + Tile <= n; i += Tile) {
    V Acc[T];
#pragma GCC unroll 16
    for (int t = 0; t < T; ++t) Acc[t] = V{};
#pragma GCC unroll 7
    for (size_t a = 0; a < k; ++a) {
      const double* c = Cols[a] + i;
#pragma GCC unroll 7
      for (size_t b = 0; b < k; ++b) {
        const double w = Weights[a * k + b];
#pragma GCC unroll 16
        for (int t = 0; t < T; ++t)
          Acc[t] = Acc[t] + LoadVec<V>(c + b + static_cast<size_t>(t) * W) * w;
      }
    }
#pragma GCC unroll 16
    for (int t = 0; t < T; ++t) {
      StoreVec(Out + i + static_cast<size_t>(t) * W, Acc[t]);
      Check = Check + Acc[t];
    }
  }
  for (; i + W <= n; i += W) {
    V Acc = {};
    for (size_t a = 0; a < k; ++a)
      for (size_t b = 0; b < k; ++b) Acc = Acc + LoadVec<V>(Cols[a] + i + b) * Weights[a * k + b];
    StoreVec(Out + i, Acc);
    Check = Check + Acc;
  }
  for (; i < n; ++i) {
    double s = 0.0;
    for (size_t a = 0; a < k; ++a)
      for (size_t b = 0; b < k; ++b) s = s + Cols[a][i + b] * Weights[a * k + b];
    Out[i] = s;
    Tail += s;
  }
  bool Finite = std::isfinite(Tail);
  for (int l = 0; l < W; ++l) Finite = Finite && std::isfinite(Check[l]);
  return Finite;
}

// The common small kernels get their own unrolled bodies.
template <int W, int T>
[[gnu::always_inline]] inline bool Rows(const double* const* Cols, size_t K, const double* Weights,
                                        double* Out, size_t n) {
  switch (K) {
    case 3:
      return RowsBody<W, T, 3>(Cols, K, Weights, Out, n);
    case 5:
      return RowsBody<W, T, 5>(Cols, K, Weights, Out, n);
    case 7:
      return RowsBody<W, T, 7>(Cols, K, Weights, Out, n);
    default:
      return RowsBody<W, T, 0>(Cols, K, Weights, Out, n);
  }
}

using TRowsFn = bool(const double* const*, size_t, const double*, double*, size_t);

bool RowsBaseline(const double* const* Cols, size_t K, const double* Weights, double* Out,
                  size_t n) {
  return Rows<2, 6>(Cols, K, Weights, Out, n);
}
KYT_TARGET_AVX2 bool RowsAvx2(const double* const* Cols, size_t K, const double* Weights,
                              double* Out, size_t n) {
  return Rows<4, 8>(Cols, K, Weights, Out, n);
}
KYT_TARGET_AVX512 bool RowsAvx512(const double* const* Cols, size_t K, const double* Weights,
                                  double* Out, size_t n) {
  return Rows<8, 8>(Cols, K, Weights, Out, n);
}

constinit kernels::TKernel<TRowsFn> RowsKernel{{kernels::cfAVX512, &RowsAvx512},
                                               {kernels::cfAVX2, &RowsAvx2},
                                               {kernels::cfNone, &RowsBaseline}};

}  // namespace

bool ConvolveRows(const double* const* Cols, size_t K, const double* Weights, double* Out,
                  size_t n) {
  return RowsKernel(Cols, K, Weights, Out, n);
}

}  // namespace kyt::detail
