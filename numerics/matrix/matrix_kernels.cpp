// The matrix-vector kernels, written in the suite's kernel pattern (platform/rtl/kernels.h): the
// vector lanes hold different result elements, each of which takes its terms in ascending k,
// so every variant gives the bits of the plain loop.
#include <algorithm>

#include "numerics/detail/matvec.h"
#include "numerics/detail/transpose_tile.h"
#include "platform/rtl/kernels.h"

namespace kyt::detail {

namespace {

using kernels::StoreVec;
using kernels::TVec;

// Rows per slice of r: a slice of 8 KB stays in the first-level cache while the columns of A
// stream past it.
constexpr std::size_t kRowSlice = 1024;

// r = A b, by slices of rows: four columns of A are added into the slice per pass, each term in
// its own addition, in k order. The loop over the rows is left to the auto-vectorizer.
[[gnu::always_inline]] inline void MatVecBody(std::size_t nr, std::size_t nk,
                                              const double* const* A, const double* b, double* r) {
  for (std::size_t i0 = 0; i0 < nr; i0 += kRowSlice) {
    const std::size_t n = std::min(kRowSlice, nr - i0);
    double* __restrict s = r + i0;
    std::fill(s, s + n, 0.0);
    std::size_t k = 0;
    for (; k + 4 <= nk; k += 4) {
      const double* __restrict a0 = A[k] + i0;
      const double* __restrict a1 = A[k + 1] + i0;
      const double* __restrict a2 = A[k + 2] + i0;
      const double* __restrict a3 = A[k + 3] + i0;
      const double b0 = b[k], b1 = b[k + 1], b2 = b[k + 2], b3 = b[k + 3];
      for (std::size_t i = 0; i < n; ++i)
        s[i] = (((s[i] + a0[i] * b0) + a1[i] * b1) + a2[i] * b2) + a3[i] * b3;
    }
    for (; k < nk; ++k) {
      const double* __restrict a = A[k] + i0;
      const double bk = b[k];
      for (std::size_t i = 0; i < n; ++i) s[i] = s[i] + a[i] * bk;
    }
  }
}

// G groups of W columns from column j on: lane l of Acc[g] is column j + g W + l. The depths go
// in blocks of W, read as W contiguous runs (one per column) and transposed, so that every
// column still takes its terms one by one in ascending k; the depths left over are gathered.
template <int W, int G>
[[gnu::always_inline]] inline void MatTVecColumns(std::size_t j, std::size_t nk,
                                                  const double* const* A, const double* b,
                                                  double* r) {
  using V = TVec<double, W>;
  const double* a[G * W];
#pragma GCC unroll 32
  for (int l = 0; l < G * W; ++l) a[l] = A[j + static_cast<std::size_t>(l)];
  V Acc[G] = {};
  std::size_t k = 0;
  for (; k + W <= nk; k += W) {
    V x[G][W];
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) LoadTransposed<W>(x[g], [&](int l) { return a[g * W + l] + k; });
#pragma GCC unroll 8
    for (int d = 0; d < W; ++d) {
      const double bk = b[k + static_cast<std::size_t>(d)];
#pragma GCC unroll 4
      for (int g = 0; g < G; ++g) Acc[g] = Acc[g] + x[g][d] * bk;
    }
  }
  for (; k < nk; ++k) {
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g)
      Acc[g] = Acc[g] + Gathered<W>([&](int l) { return a[g * W + l] + k; }) * b[k];
  }
#pragma GCC unroll 4
  for (int g = 0; g < G; ++g) StoreVec(r + j + static_cast<std::size_t>(g * W), Acc[g]);
}

// r = A^T b: two groups of W columns at a time (their sums interleave, which hides the latency
// of the additions), then one group, then the columns left over one by one.
template <int W>
[[gnu::always_inline]] inline void MatTVecBody(std::size_t nc, std::size_t nk,
                                               const double* const* A, const double* b, double* r) {
  std::size_t j = 0;
  for (; j + 2 * W <= nc; j += 2 * W) MatTVecColumns<W, 2>(j, nk, A, b, r);
  for (; j + W <= nc; j += W) MatTVecColumns<W, 1>(j, nk, A, b, r);
  for (; j < nc; ++j) {
    const double* a = A[j];
    double s = 0.0;
    for (std::size_t k = 0; k < nk; ++k) s = s + a[k] * b[k];
    r[j] = s;
  }
}

using TMatVecFn = void(std::size_t, std::size_t, const double* const*, const double*, double*);

void MatVecBaseline(std::size_t nr, std::size_t nk, const double* const* A, const double* b,
                    double* r) {
  MatVecBody(nr, nk, A, b, r);
}
KYT_TARGET_AVX2 void MatVecAvx2(std::size_t nr, std::size_t nk, const double* const* A,
                                const double* b, double* r) {
  MatVecBody(nr, nk, A, b, r);
}
KYT_TARGET_AVX512 void MatVecAvx512(std::size_t nr, std::size_t nk, const double* const* A,
                                    const double* b, double* r) {
  MatVecBody(nr, nk, A, b, r);
}

void MatTVecBaseline(std::size_t nc, std::size_t nk, const double* const* A, const double* b,
                     double* r) {
  MatTVecBody<2>(nc, nk, A, b, r);
}
KYT_TARGET_AVX2 void MatTVecAvx2(std::size_t nc, std::size_t nk, const double* const* A,
                                 const double* b, double* r) {
  MatTVecBody<4>(nc, nk, A, b, r);
}
KYT_TARGET_AVX512 void MatTVecAvx512(std::size_t nc, std::size_t nk, const double* const* A,
                                     const double* b, double* r) {
  MatTVecBody<8>(nc, nk, A, b, r);
}

constinit kernels::TKernel<TMatVecFn> MatVecKernel{{kernels::cfAVX512, &MatVecAvx512},
                                                   {kernels::cfAVX2, &MatVecAvx2},
                                                   {kernels::cfNone, &MatVecBaseline}};
constinit kernels::TKernel<TMatVecFn> MatTVecKernel{{kernels::cfAVX512, &MatTVecAvx512},
                                                    {kernels::cfAVX2, &MatTVecAvx2},
                                                    {kernels::cfNone, &MatTVecBaseline}};

}  // namespace

void MatVec(std::size_t nr, std::size_t nk, const double* const* A, const double* b, double* r) {
  MatVecKernel(nr, nk, A, b, r);
}

void MatTVec(std::size_t nc, std::size_t nk, const double* const* A, const double* b, double* r) {
  MatTVecKernel(nc, nk, A, b, r);
}

}  // namespace kyt::detail
