// The transposes between a block file's rows and a matrix's columns, compiled once per
// instruction set. A tile of W columns and W rows (W values fill one vector register) is loaded
// as W vectors, turned in registers and stored as W vectors; the lanes are moved as integers,
// so that every value, a NaN's payload included, arrives bit for bit.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "numerics/detail/blockfile.h"
#include "platform/rtl/kernels.h"

namespace kyt::detail {

namespace {

using kernels::LoadVec;
using kernels::StoreVec;
using kernels::TVec;

// The integer lanes that carry values of type T.
template <class T>
using TLane = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;

// Stage B of the transpose of a W x W tile exchanges the blocks of side B that lie off the
// diagonal: between rows i and i + B (i with bit B clear), lane j of row i takes lane j - B of
// row i + B where j has bit B set, and lane j of row i + B takes lane j + B of row i where j
// has bit B clear. The stages B = W/2, ..., 1 together turn the tile.
constexpr int StageLane(int W, int B, bool Second, int j) {
  if (Second) return (j & B) != 0 ? W + j : j + B;
  return (j & B) != 0 ? W + j - B : j;
}

template <int W, int B, bool Second, class V, std::size_t... J>
[[gnu::always_inline]] inline V StageShuffle(V a, V c, std::index_sequence<J...>) {
  return __builtin_shufflevector(a, c, StageLane(W, B, Second, static_cast<int>(J))...);
}

template <class U, int W, int B = W / 2>
[[gnu::always_inline]] inline void TransposeTile(TVec<U, W>* r) {
  if constexpr (B >= 1) {
    constexpr auto Lanes = std::make_index_sequence<W>{};
#pragma GCC unroll 16
    for (int i = 0; i < W; ++i)
      if ((i & B) == 0) {
        const TVec<U, W> a = r[i], c = r[i + B];
        r[i] = StageShuffle<W, B, false>(a, c, Lanes);
        r[i + B] = StageShuffle<W, B, true>(a, c, Lanes);
      }
    TransposeTile<U, W, B / 2>(r);
  }
}

// Cols[x][Y + y] = Rows[y * NC + x] for x < NC, y < n.
template <class T, int W>
[[gnu::always_inline]] inline void ScatterBody(const T* Rows, std::size_t NC, std::size_t Y,
                                               std::size_t n, T* const* Cols) {
  using V = TVec<TLane<T>, W>;
  const auto G = static_cast<std::ptrdiff_t>(NC / W);  // whole tiles
  // Every block writes a run into each column, a page of its own: consecutive blocks walk the
  // tiles in opposite directions (by the parity of Y / n), so that the columns whose pages a
  // block wrote last, still in the processor's address translation cache, come first in the next.
  const bool Backward = n > 0 && (Y / n) % 2 == 1;
  const std::ptrdiff_t Step = Backward ? -1 : 1;
  for (std::ptrdiff_t k = 0; k < G; ++k) {
    const std::ptrdiff_t g = Backward ? G - 1 - k : k;
    const auto x0 = static_cast<std::size_t>(g * W);
    T* To[W];
    for (int i = 0; i < W; ++i) To[i] = Cols[x0 + i] + Y;
    // Each column receives only a short run per block, too short for the processor's own
    // prefetcher to follow, and the rows are read a line each, far apart: so the columns of the
    // next tile are fetched for writing, and the rows' lines four tiles on for reading, while
    // this tile is turned.
    T* Next[W];
    const bool Ahead = k + 1 < G, ReadAhead = k + 4 < G;
    for (int i = 0; i < W; ++i) Next[i] = Ahead ? Cols[(g + Step) * W + i] + Y : To[i];
    const T* const Later = Rows + (ReadAhead ? (g + 4 * Step) * W : 0);
    std::size_t y = 0;
    for (; y + W <= n; y += W) {
      if (Ahead)
#pragma GCC unroll 16
        for (int i = 0; i < W; ++i) __builtin_prefetch(Next[i] + y, 1);
      if (ReadAhead)
#pragma GCC unroll 16
        for (int i = 0; i < W; ++i) __builtin_prefetch(Later + (y + i) * NC);
      V r[W];
#pragma GCC unroll 16
      for (int i = 0; i < W; ++i) r[i] = LoadVec<V>(Rows + (y + i) * NC + x0);
      TransposeTile<TLane<T>, W>(r);
#pragma GCC unroll 16
      for (int i = 0; i < W; ++i) StoreVec(To[i] + y, r[i]);
    }
    for (; y < n; ++y)
      for (int i = 0; i < W; ++i) To[i][y] = Rows[y * NC + x0 + i];
  }
  for (auto x0 = static_cast<std::size_t>(G * W); x0 < NC; ++x0)
    for (std::size_t y = 0; y < n; ++y) Cols[x0][Y + y] = Rows[y * NC + x0];
}

// Rows[y * NC + x] = Cols[x][Y + y] for x < NC, y < n.
template <class T, int W>
[[gnu::always_inline]] inline void GatherBody(const T* const* Cols, std::size_t NC, std::size_t Y,
                                              std::size_t n, T* Rows) {
  using V = TVec<TLane<T>, W>;
  std::size_t x0 = 0;
  for (; x0 + W <= NC; x0 += W) {
    const T* From[W];
    for (int i = 0; i < W; ++i) From[i] = Cols[x0 + i] + Y;
    std::size_t y = 0;
    for (; y + W <= n; y += W) {
      V r[W];
#pragma GCC unroll 16
      for (int i = 0; i < W; ++i) r[i] = LoadVec<V>(From[i] + y);
      TransposeTile<TLane<T>, W>(r);
#pragma GCC unroll 16
      for (int i = 0; i < W; ++i) StoreVec(Rows + (y + i) * NC + x0, r[i]);
    }
    for (; y < n; ++y)
      for (int i = 0; i < W; ++i) Rows[y * NC + x0 + i] = From[i][y];
  }
  for (; x0 < NC; ++x0)
    for (std::size_t y = 0; y < n; ++y) Rows[y * NC + x0] = Cols[x0][Y + y];
}

template <class T>
using TScatterFn = void(const T*, std::size_t, std::size_t, std::size_t, T* const*);
template <class T>
using TGatherFn = void(const T* const*, std::size_t, std::size_t, std::size_t, T*);

// The register width of each variant in bytes: 16 (SSE2, every x86-64), 32 (AVX2), 64. The
// scatter stops at 32: with tiles of 64 bytes each tile waits on eight rows' and eight columns'
// lines at once, and reading a 2000 x 2000 matrix took about a sixth longer than with tiles of
// 32 bytes on a processor that has AVX-512.
template <class T>
void ScatterBaseline(const T* Rows, std::size_t NC, std::size_t Y, std::size_t n, T* const* Cols) {
  ScatterBody<T, 16 / sizeof(T)>(Rows, NC, Y, n, Cols);
}
template <class T>
KYT_TARGET_AVX2 void ScatterAvx2(const T* Rows, std::size_t NC, std::size_t Y, std::size_t n,
                                 T* const* Cols) {
  ScatterBody<T, 32 / sizeof(T)>(Rows, NC, Y, n, Cols);
}
template <class T>
void GatherBaseline(const T* const* Cols, std::size_t NC, std::size_t Y, std::size_t n, T* Rows) {
  GatherBody<T, 16 / sizeof(T)>(Cols, NC, Y, n, Rows);
}
template <class T>
KYT_TARGET_AVX2 void GatherAvx2(const T* const* Cols, std::size_t NC, std::size_t Y, std::size_t n,
                                T* Rows) {
  GatherBody<T, 32 / sizeof(T)>(Cols, NC, Y, n, Rows);
}
template <class T>
KYT_TARGET_AVX512 void GatherAvx512(const T* const* Cols, std::size_t NC, std::size_t Y,
                                    std::size_t n, T* Rows) {
  GatherBody<T, 64 / sizeof(T)>(Cols, NC, Y, n, Rows);
}

template <class T>
constinit kernels::TKernel<TScatterFn<T>> ScatterKernel{{kernels::cfAVX2, &ScatterAvx2<T>},
                                                        {kernels::cfNone, &ScatterBaseline<T>}};
template <class T>
constinit kernels::TKernel<TGatherFn<T>> GatherKernel{{kernels::cfAVX512, &GatherAvx512<T>},
                                                      {kernels::cfAVX2, &GatherAvx2<T>},
                                                      {kernels::cfNone, &GatherBaseline<T>}};

}  // namespace

void ScatterRowsTo(const Double* Rows, std::size_t NC, std::size_t Y, std::size_t n,
                   Double* const* Cols) {
  ScatterKernel<Double>(Rows, NC, Y, n, Cols);
}
void ScatterRowsTo(const Integer* Rows, std::size_t NC, std::size_t Y, std::size_t n,
                   Integer* const* Cols) {
  ScatterKernel<Integer>(Rows, NC, Y, n, Cols);
}
void GatherRows(const Double* const* Cols, std::size_t NC, std::size_t Y, std::size_t n,
                Double* Rows) {
  GatherKernel<Double>(Cols, NC, Y, n, Rows);
}
void GatherRows(const Integer* const* Cols, std::size_t NC, std::size_t Y, std::size_t n,
                Integer* Rows) {
  GatherKernel<Integer>(Cols, NC, Y, n, Rows);
}

}  // namespace kyt::detail
