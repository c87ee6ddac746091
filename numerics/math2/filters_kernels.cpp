// The correlation kernels of the smoothing routines, in the suite's kernel pattern
// (platform/rtl/kernels.h): the vector lanes hold neighbouring outputs, each of which takes
// its terms in the order of the plain loop, so every variant gives the bits of that loop.
#include "numerics/math2/filters_kernels.h"

#include "platform/rtl/kernels.h"

namespace kyt::detail {

namespace {

using kernels::LoadVec;
using kernels::StoreVec;
using kernels::TVec;

// Register tile: U vectors of W outputs each are accumulated over all taps before they are
// stored, so a tap costs two loads per vector and no store.
template <int W, int U>
[[gnu::always_inline]] inline void CorrelateBody(const double* s, std::size_t n, const double* w,
                                                 std::size_t K, double Divisor, double* out) {
  using V = TVec<double, W>;
  constexpr std::size_t B = std::size_t{W} * U;
  std::size_t i = 0;
  for (; i + B <= n; i += B) {
    V acc[U];
#pragma GCC unroll 8
    for (int u = 0; u < U; ++u) acc[u] = w[0] * LoadVec<V>(s + i + u * W);
    for (std::size_t j = 1; j < K; ++j) {
      const double wj = w[j];
#pragma GCC unroll 8
      for (int u = 0; u < U; ++u) acc[u] += wj * LoadVec<V>(s + i + j + u * W);
    }
#pragma GCC unroll 8
    for (int u = 0; u < U; ++u) StoreVec(out + i + u * W, acc[u] / Divisor);
  }
  for (; i < n; ++i) {
    double acc = w[0] * s[i];
    for (std::size_t j = 1; j < K; ++j) acc += w[j] * s[i + j];
    out[i] = acc / Divisor;
  }
}

template <int W, int U>
[[gnu::always_inline]] inline void SymmetricBody(const double* s, std::size_t n, const double* c,
                                                 std::size_t h, double Divisor, double* out) {
  using V = TVec<double, W>;
  constexpr std::size_t B = std::size_t{W} * U;
  std::size_t i = 0;
  for (; i + B <= n; i += B) {
    V acc[U];
#pragma GCC unroll 8
    for (int u = 0; u < U; ++u) acc[u] = c[0] * LoadVec<V>(s + i + u * W);
    for (std::size_t j = 1; j <= h; ++j) {
      const double cj = c[j];
#pragma GCC unroll 8
      for (int u = 0; u < U; ++u)
        acc[u] += cj * (LoadVec<V>(s + i + j + u * W) + LoadVec<V>(s + i - j + u * W));
    }
#pragma GCC unroll 8
    for (int u = 0; u < U; ++u) StoreVec(out + i + u * W, acc[u] / Divisor);
  }
  for (; i < n; ++i) {
    double acc = c[0] * s[i];
    // s + i - j, not s[i - j]: i - j wraps below zero (s has h samples before it).
    for (std::size_t j = 1; j <= h; ++j) acc += c[j] * (s[i + j] + *(s + i - j));
    out[i] = acc / Divisor;
  }
}

using TCorrelateFn = void(const double*, std::size_t, const double*, std::size_t, double, double*);

void CorrelateBaseline(const double* s, std::size_t n, const double* w, std::size_t K,
                       double Divisor, double* out) {
  CorrelateBody<2, 4>(s, n, w, K, Divisor, out);
}
KYT_TARGET_AVX2 void CorrelateAvx2(const double* s, std::size_t n, const double* w, std::size_t K,
                                   double Divisor, double* out) {
  CorrelateBody<4, 4>(s, n, w, K, Divisor, out);
}
KYT_TARGET_AVX512 void CorrelateAvx512(const double* s, std::size_t n, const double* w,
                                       std::size_t K, double Divisor, double* out) {
  CorrelateBody<8, 4>(s, n, w, K, Divisor, out);
}

void SymmetricBaseline(const double* s, std::size_t n, const double* c, std::size_t h,
                       double Divisor, double* out) {
  SymmetricBody<2, 4>(s, n, c, h, Divisor, out);
}
KYT_TARGET_AVX2 void SymmetricAvx2(const double* s, std::size_t n, const double* c, std::size_t h,
                                   double Divisor, double* out) {
  SymmetricBody<4, 4>(s, n, c, h, Divisor, out);
}
KYT_TARGET_AVX512 void SymmetricAvx512(const double* s, std::size_t n, const double* c,
                                       std::size_t h, double Divisor, double* out) {
  SymmetricBody<8, 4>(s, n, c, h, Divisor, out);
}

constinit kernels::TKernel<TCorrelateFn> CorrelateTable{{kernels::cfAVX512, &CorrelateAvx512},
                                                        {kernels::cfAVX2, &CorrelateAvx2},
                                                        {kernels::cfNone, &CorrelateBaseline}};
constinit kernels::TKernel<TCorrelateFn> SymmetricTable{{kernels::cfAVX512, &SymmetricAvx512},
                                                        {kernels::cfAVX2, &SymmetricAvx2},
                                                        {kernels::cfNone, &SymmetricBaseline}};

}  // namespace

void CorrelateKernel(const double* s, std::size_t n, const double* w, std::size_t K, double Divisor,
                     double* out) {
  CorrelateTable(s, n, w, K, Divisor, out);
}

void SymmetricKernel(const double* s, std::size_t n, const double* c, std::size_t h, double Divisor,
                     double* out) {
  SymmetricTable(s, n, c, h, Divisor, out);
}

}  // namespace kyt::detail
