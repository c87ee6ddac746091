// The convolution's inner loop in the suite's kernel pattern (platform/rtl/kernels.h): the
// vector lanes hold neighbouring result elements of one column, each of which takes its K * K
// terms in the plain loop's order, so every variant gives the same bits.
#include "numerics/math2/convolve_kernel.h"

#include "platform/rtl/kernels.h"

namespace kyt::detail {

namespace {

using kernels::LoadVec;
using kernels::StoreVec;
using kernels::TVec;
using std::size_t;

// T vectors of W elements per register tile; KC > 0 fixes the kernel size at compile time
// (loops unrolled), 0 takes K as given.
template <int W, int T, int KC>
[[gnu::always_inline]] inline void RowsBody(const double* const* Cols, size_t K,
                                            const double* Weights, double* Out, size_t n) {
  using V = TVec<double, W>;
  const size_t k = KC > 0 ? static_cast<size_t>(KC) : K;
  constexpr size_t Tile = static_cast<size_t>(T) * W;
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
    for (int t = 0; t < T; ++t) StoreVec(Out + i + static_cast<size_t>(t) * W, Acc[t]);
  }
  for (; i + W <= n; i += W) {
    V Acc = {};
    for (size_t a = 0; a < k; ++a)
      for (size_t b = 0; b < k; ++b) Acc = Acc + LoadVec<V>(Cols[a] + i + b) * Weights[a * k + b];
    StoreVec(Out + i, Acc);
  }
  for (; i < n; ++i) {
    double s = 0.0;
    for (size_t a = 0; a < k; ++a)
      for (size_t b = 0; b < k; ++b) s = s + Cols[a][i + b] * Weights[a * k + b];
    Out[i] = s;
  }
}

// The common small kernels get their own unrolled bodies.
template <int W, int T>
[[gnu::always_inline]] inline void Rows(const double* const* Cols, size_t K, const double* Weights,
                                        double* Out, size_t n) {
  switch (K) {
    case 3:
      RowsBody<W, T, 3>(Cols, K, Weights, Out, n);
      break;
    case 5:
      RowsBody<W, T, 5>(Cols, K, Weights, Out, n);
      break;
    case 7:
      RowsBody<W, T, 7>(Cols, K, Weights, Out, n);
      break;
    default:
      RowsBody<W, T, 0>(Cols, K, Weights, Out, n);
      break;
  }
}

using TRowsFn = void(const double* const*, size_t, const double*, double*, size_t);

void RowsBaseline(const double* const* Cols, size_t K, const double* Weights, double* Out,
                  size_t n) {
  Rows<2, 6>(Cols, K, Weights, Out, n);
}
KYT_TARGET_AVX2 void RowsAvx2(const double* const* Cols, size_t K, const double* Weights,
                              double* Out, size_t n) {
  Rows<4, 8>(Cols, K, Weights, Out, n);
}
KYT_TARGET_AVX512 void RowsAvx512(const double* const* Cols, size_t K, const double* Weights,
                                  double* Out, size_t n) {
  Rows<8, 8>(Cols, K, Weights, Out, n);
}

constinit kernels::TKernel<TRowsFn> RowsKernel{{kernels::cfAVX512, &RowsAvx512},
                                               {kernels::cfAVX2, &RowsAvx2},
                                               {kernels::cfNone, &RowsBaseline}};

}  // namespace

void ConvolveRows(const double* const* Cols, size_t K, const double* Weights, double* Out,
                  size_t n) {
  RowsKernel(Cols, K, Weights, Out, n);
}

}  // namespace kyt::detail
