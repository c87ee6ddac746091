// The pieces of the blocked matrix product that other cache-blocked kernels share: packing
// columns into panels and the register tile. Include only from kernel sources (the bodies are
// always inlined into each instruction-set variant).
#pragma once

#include <algorithm>
#include <cstddef>

#include "platform/rtl/kernels.h"

namespace kyt::detail {

// Columns c0 .. c0+ncb-1 and depths k0 .. k0+kc-1 of B (B[c] is column c, contiguous over the
// depths) as panels of NR columns: for each depth the NR values of the panel's columns, zeros
// past the last column. Panel q starts at Bp + q * NR * kc.
template <class T, class TB>
[[gnu::always_inline]] inline void PackColumnPanels(const TB* const* B, std::size_t c0,
                                                    std::size_t ncb, std::size_t k0, std::size_t kc,
                                                    std::size_t NR, T* Bp) {
  for (std::size_t q = 0; q < ncb; q += NR, Bp += NR * kc) {
    const std::size_t n = std::min(NR, ncb - q);
    for (std::size_t j = 0; j < NR; ++j) {
      if (j < n) {
        const TB* const b = B[c0 + q + j] + k0;
        for (std::size_t k = 0; k < kc; ++k) Bp[k * NR + j] = static_cast<T>(b[k]);
      } else {
        for (std::size_t k = 0; k < kc; ++k) Bp[k * NR + j] = T(0);
      }
    }
  }
}

// The register tile: MV vectors of W rows by NR columns; Cc[j] points at the tile's first row
// in column j. At every depth k each cell does c = c + a * b (or c - a * b) with its own a (the
// MV * W contiguous values at AAt(k)) and b (BAt(k, j) for column j), so every cell takes its
// terms in ascending k, one rounding per product and per sum.
template <class T, int W, int MV, int NR, bool Sub, class FA, class FB>
[[gnu::always_inline]] inline void GemmTileWith(std::size_t kc, FA AAt, FB BAt, T* const* Cc) {
  using V = kernels::TVec<T, W>;
  V acc[NR][MV];
#pragma GCC unroll 16
  for (int j = 0; j < NR; ++j)
#pragma GCC unroll 16
    for (int i = 0; i < MV; ++i) acc[j][i] = kernels::LoadVec<V>(Cc[j] + i * W);
  for (std::size_t k = 0; k < kc; ++k) {
    const T* const Ak = AAt(k);
    V a[MV];
#pragma GCC unroll 16
    for (int i = 0; i < MV; ++i) a[i] = kernels::LoadVec<V>(Ak + i * W);
#pragma GCC unroll 16
    for (int j = 0; j < NR; ++j) {
      const T b = BAt(k, j);
#pragma GCC unroll 16
      for (int i = 0; i < MV; ++i) {
        if constexpr (Sub)
          acc[j][i] = acc[j][i] - a[i] * b;
        else
          acc[j][i] = acc[j][i] + a[i] * b;
      }
    }
  }
#pragma GCC unroll 16
  for (int j = 0; j < NR; ++j)
#pragma GCC unroll 16
    for (int i = 0; i < MV; ++i) kernels::StoreVec(Cc[j] + i * W, acc[j][i]);
}

// The tile on packed panels: Ap holds MV * W values per depth, Bp NR values per depth.
template <class T, int W, int MV, int NR, bool Sub>
[[gnu::always_inline]] inline void GemmTile(std::size_t kc, const T* __restrict Ap,
                                            const T* __restrict Bp, T* const* Cc) {
  GemmTileWith<T, W, MV, NR, Sub>(
      kc, [Ap](std::size_t k) { return Ap + k * static_cast<std::size_t>(MV * W); },
      [Bp](std::size_t k, int j) { return Bp[k * NR + static_cast<std::size_t>(j)]; }, Cc);
}

// GemmTile on the m x n cells (m <= MV * W, n <= NR) whose column j starts at Col(j): in place
// when the tile is whole, otherwise through a scratch tile (the cells beyond m and n are
// computed from the panels' zero padding and dropped).
template <class T, int W, int MV, int NR, bool Sub, class FCol>
[[gnu::always_inline]] inline void GemmTileAt(std::size_t kc, const T* Ap, const T* Bp,
                                              std::size_t m, std::size_t n, FCol Col) {
  constexpr std::size_t MR = static_cast<std::size_t>(MV * W);
  T* Cc[NR];
  if (m == MR && n == static_cast<std::size_t>(NR)) {
    for (int j = 0; j < NR; ++j) Cc[j] = Col(static_cast<std::size_t>(j));
    GemmTile<T, W, MV, NR, Sub>(kc, Ap, Bp, Cc);
    return;
  }
  T Scratch[MR * NR] = {};
  for (int j = 0; j < NR; ++j) Cc[j] = Scratch + j * MR;
  for (std::size_t j = 0; j < n; ++j) std::copy_n(Col(j), m, Cc[j]);
  GemmTile<T, W, MV, NR, Sub>(kc, Ap, Bp, Cc);
  for (std::size_t j = 0; j < n; ++j) std::copy_n(Cc[j], m, Col(j));
}

// The tile on the operands where they are: at depth k the tile's MV * W rows of A are the
// contiguous values at AAt(k) and the NR values of B are Bc[j][k] (the tile's columns of B,
// contiguous over the depths).
template <class T, int W, int MV, int NR, bool Sub, class FA, class TB>
[[gnu::always_inline]] inline void GemmTileInPlace(std::size_t nk, FA AAt, const TB* const* Bc,
                                                   T* const* Cc) {
  const TB* b[NR];
#pragma GCC unroll 16
  for (int j = 0; j < NR; ++j) b[j] = Bc[j];
  GemmTileWith<T, W, MV, NR, Sub>(
      nk, AAt, [&b](std::size_t k, int j) { return static_cast<T>(b[j][k]); }, Cc);
}

}  // namespace kyt::detail
