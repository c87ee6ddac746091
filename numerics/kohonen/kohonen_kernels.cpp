// The map's distance kernel in the suite's kernel pattern (platform/rtl/kernels.h): the vector
// lanes hold different cells, each of which takes its terms in ascending k, so every variant
// gives the bits of the plain loop.
#include "numerics/kohonen/kohonen_kernels.h"

#include "numerics/detail/transpose_tile.h"
#include "platform/rtl/kernels.h"

namespace kyt::detail {

namespace {

using kernels::StoreVec;
using kernels::TVec;

// U groups of W cells per pass: lane l of group u is cell c + u * W + l. The weights go in
// blocks of W, read as W contiguous runs (one per cell) and transposed, so that each lane still
// takes its cell's terms one by one in ascending k; the weights left over are gathered. U
// independent accumulators hide the latency of the additions. The cells left over are summed
// one by one. With Scaled every weight is first multiplied by s.
template <int W, int U, bool Scaled>
[[gnu::always_inline]] inline void CellDistancesBody(std::size_t nc, std::size_t nw,
                                                     const double* Cells, double s, const double* q,
                                                     double* d) {
  using V = TVec<double, W>;
  constexpr std::size_t B = static_cast<std::size_t>(W) * U;
  std::size_t c = 0;
  for (; c + B <= nc; c += B) {
    // The weights of lane l of group u.
    auto Cell = [&](int u, int l) {
      return Cells + (c + static_cast<std::size_t>(u) * W + static_cast<std::size_t>(l)) * nw;
    };
    V Acc[U] = {};
    std::size_t k = 0;
    for (; k + W <= nw; k += W) {
      V x[U][W];
#pragma GCC unroll 4
      for (int u = 0; u < U; ++u) LoadTransposed<W>(x[u], [&](int l) { return Cell(u, l) + k; });
#pragma GCC unroll 8
      for (int i = 0; i < W; ++i) {
        const double qk = q[k + static_cast<std::size_t>(i)];
#pragma GCC unroll 4
        for (int u = 0; u < U; ++u) {
          const V e = (Scaled ? x[u][i] * s : x[u][i]) - qk;
          Acc[u] = Acc[u] + e * e;
        }
      }
    }
    for (; k < nw; ++k) {
      const double qk = q[k];
#pragma GCC unroll 4
      for (int u = 0; u < U; ++u) {
        const V g = Gathered<W>([&](int l) { return Cell(u, l) + k; });
        const V e = (Scaled ? g * s : g) - qk;
        Acc[u] = Acc[u] + e * e;
      }
    }
#pragma GCC unroll 4
    for (int u = 0; u < U; ++u) StoreVec(d + c + static_cast<std::size_t>(u) * W, Acc[u]);
  }
  for (; c < nc; ++c) {
    const double* p = Cells + c * nw;
    double Sum = 0.0;
    for (std::size_t k = 0; k < nw; ++k) {
      const double e = (Scaled ? p[k] * s : p[k]) - q[k];
      Sum = Sum + e * e;
    }
    d[c] = Sum;
  }
}

template <bool Scaled>
using TCellDistancesFn = void(std::size_t, std::size_t, const double*, double, const double*,
                              double*);

template <bool Scaled>
void CellDistancesBaseline(std::size_t nc, std::size_t nw, const double* Cells, double s,
                           const double* q, double* d) {
  CellDistancesBody<2, 2, Scaled>(nc, nw, Cells, s, q, d);
}
template <bool Scaled>
KYT_TARGET_AVX2 void CellDistancesAvx2(std::size_t nc, std::size_t nw, const double* Cells,
                                       double s, const double* q, double* d) {
  CellDistancesBody<4, 2, Scaled>(nc, nw, Cells, s, q, d);
}
template <bool Scaled>
KYT_TARGET_AVX512 void CellDistancesAvx512(std::size_t nc, std::size_t nw, const double* Cells,
                                           double s, const double* q, double* d) {
  CellDistancesBody<8, 2, Scaled>(nc, nw, Cells, s, q, d);
}

template <bool Scaled>
constinit kernels::TKernel<TCellDistancesFn<Scaled>> CellDistancesKernel{
    {kernels::cfAVX512, &CellDistancesAvx512<Scaled>},
    {kernels::cfAVX2, &CellDistancesAvx2<Scaled>},
    {kernels::cfNone, &CellDistancesBaseline<Scaled>}};

}  // namespace

void CellDistances(std::size_t nc, std::size_t nw, const double* Cells, const double* q,
                   double* d) {
  CellDistancesKernel<false>(nc, nw, Cells, 1.0, q, d);
}

void CellDistancesScaled(std::size_t nc, std::size_t nw, const double* Cells, double s,
                         const double* q, double* d) {
  CellDistancesKernel<true>(nc, nw, Cells, s, q, d);
}

}  // namespace kyt::detail
