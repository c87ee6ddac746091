// Blocked matrix product. The loops follow the usual three-level cache blocking: a block of
// KC depths of B (KC x NC) is packed into panels of NR columns, a block of MC rows of A
// (MC x KC) into panels of MR rows, and a register tile of MR x NR cells of C runs over the
// KC depths of one A panel and one B panel. The B panel stays in the first-level cache while
// the A block streams from the second level.
//
// The tile holds MR rows of NR columns in vector registers, the lanes of a register being
// different rows of one column; at every depth k each lane does c = c + a * b (or c - a * b)
// with its own a and b. Every cell therefore takes its terms in ascending k, one rounding per
// product and per sum, whatever the vector width; across depth blocks the partial cells are
// stored in C and loaded again, which changes nothing in their order. Cells of a tile that lie
// beyond C (the last rows or columns) are computed in a scratch tile from zero-padded panels
// and dropped.
#include "numerics/detail/gemm.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "numerics/detail/gemm_tile.h"
#include "platform/rtl/kernels.h"

namespace kyt::detail {

namespace {

constexpr std::size_t KC = 256;     // depths per packed block
constexpr std::size_t MCMax = 240;  // rows per packed block of A (a multiple of MR below)
constexpr std::size_t NC = 2048;    // columns per packed block of B
constexpr std::size_t kSmallProduct = 4 * 4 * 4;  // products computed by the plain loop
// Products whose A takes at most this many bytes run their tiles on the operands in place.
constexpr std::size_t kInPlaceBytes = std::size_t{128} << 10;

// Rows r0 .. r0+mc-1 and depths k0 .. k0+kc-1 of A as panels of MR rows: for each depth the MR
// values of the panel's rows, zeros past the last row.
template <class T, class TA>
void PackA(const TA* const* A, std::size_t r0, std::size_t mc, std::size_t k0, std::size_t kc,
           std::size_t MR, T* Ap) {
  for (std::size_t p = 0; p < mc; p += MR) {
    const std::size_t m = std::min(MR, mc - p);
    for (std::size_t k = 0; k < kc; ++k, Ap += MR) {
      const TA* const a = A[k0 + k] + r0 + p;
      std::size_t i = 0;
      for (; i < m; ++i) Ap[i] = static_cast<T>(a[i]);
      for (; i < MR; ++i) Ap[i] = T(0);
    }
  }
}

// The tiles of the rows r .. r + MV W - 1 of the product without packing, over every panel of
// NR columns; ARows(k) gives the strip's rows of A at depth k. The columns missing from the
// last panel repeat its last column into a scratch tile that is dropped; so do rows beyond m.
template <class T, int W, int MV, int NR, bool Sub, class TB, class FOut, class FA>
[[gnu::always_inline]] inline void StripInPlace(std::size_t r, std::size_t m, std::size_t nc,
                                                std::size_t nk, FA ARows, const TB* const* B,
                                                FOut Out) {
  constexpr std::size_t MR = static_cast<std::size_t>(MV * W);
  T Scratch[MR * NR] = {};
  for (std::size_t c = 0; c < nc; c += NR) {
    const std::size_t n = std::min<std::size_t>(NR, nc - c);
    const TB* Bc[NR];
    T* Cc[NR];
    const bool Full = m == MR && n == static_cast<std::size_t>(NR);
    for (std::size_t j = 0; j < static_cast<std::size_t>(NR); ++j) {
      Bc[j] = B[c + std::min(j, n - 1)];
      Cc[j] = Full ? Out(c + j, r) : Scratch + j * MR;
    }
    if (!Full)
      for (std::size_t j = 0; j < n; ++j) std::copy_n(Out(c + j, r), m, Cc[j]);
    GemmTileInPlace<T, W, MV, NR, Sub>(nk, ARows, Bc, Cc);
    if (!Full)
      for (std::size_t j = 0; j < n; ++j) std::copy_n(Cc[j], m, Out(c + j, r));
  }
}

// The product without packing, for an A that stays in the caches: the tiles read A's columns
// and B's columns in place. Strips of MV W rows, then of W rows; the last rows (fewer than W)
// are packed once into a zero-padded strip of W rows.
template <class T, int W, int MV, int NR, bool Sub, class TB, class FOut>
[[gnu::always_inline]] inline void ProductInPlace(bool Set, std::size_t nr, std::size_t nc,
                                                  std::size_t nk, const T* const* A,
                                                  const TB* const* B, FOut Out) {
  constexpr std::size_t MR = static_cast<std::size_t>(MV * W);
  constexpr auto VW = static_cast<std::size_t>(W);
  if (Set)
    for (std::size_t c = 0; c < nc; ++c) std::fill(Out(c, 0), Out(c, nr), T(0));
  if (nk == 0) return;
  std::size_t r = 0;
  for (; r + MR <= nr; r += MR)
    StripInPlace<T, W, MV, NR, Sub>(
        r, MR, nc, nk, [&](std::size_t k) { return A[k] + r; }, B, Out);
  for (; r + VW <= nr; r += VW)
    StripInPlace<T, W, 1, NR, Sub>(
        r, VW, nc, nk, [&](std::size_t k) { return A[k] + r; }, B, Out);
  if (r < nr) {
    const kernels::TWorkspace<T> Strip(VW * nk);
    PackA(A, r, nr - r, 0, nk, VW, Strip.data());
    StripInPlace<T, W, 1, NR, Sub>(
        r, nr - r, nc, nk, [&](std::size_t k) { return Strip.data() + k * VW; }, B, Out);
  }
}

// The whole product for one register-tile shape (VB bytes per vector register). T is the type
// the cells are computed in, TOut the type C is stored in (Integer products are computed in
// unsigned arithmetic on the same bits).
template <class T, int VB, int MV, int NR, bool Sub, class TA, class TB, class TOut>
[[gnu::always_inline]] inline void Product(bool Set, std::size_t nr, std::size_t nc, std::size_t nk,
                                           const TA* const* A, const TB* const* B, TOut* const* C) {
  constexpr int W = VB / static_cast<int>(sizeof(T));
  constexpr std::size_t MR = static_cast<std::size_t>(MV * W);
  constexpr std::size_t MC = std::max(MR, MCMax / MR * MR);
  auto Out = [&](std::size_t c, std::size_t r) { return reinterpret_cast<T*>(C[c]) + r; };
  if (nr * nc * nk <= kSmallProduct) {
    // Too small for packing to pay: each cell is summed in a register over the columns of A,
    // four rows at a time, so each cell still takes its terms in ascending k.
    for (std::size_t c = 0; c < nc; ++c) {
      T* const Cc = Out(c, 0);
      const TB* const Bc = B[c];
      for (std::size_t r0 = 0; r0 < nr; r0 += 4) {
        const std::size_t m = std::min<std::size_t>(4, nr - r0);
        T acc[4] = {};
        if (!Set)
          for (std::size_t i = 0; i < m; ++i) acc[i] = Cc[r0 + i];
        for (std::size_t k = 0; k < nk; ++k) {
          const T b = static_cast<T>(Bc[k]);
          const TA* const a = A[k] + r0;
#pragma GCC unroll 4
          for (std::size_t i = 0; i < 4; ++i) {
            if (i >= m) break;
            if constexpr (Sub)
              acc[i] = acc[i] - static_cast<T>(a[i]) * b;
            else
              acc[i] = acc[i] + static_cast<T>(a[i]) * b;
          }
        }
        for (std::size_t i = 0; i < m; ++i) Cc[r0 + i] = acc[i];
      }
    }
    return;
  }
  if constexpr (std::is_same_v<TA, T>) {
    if (nr * nk * sizeof(T) <= kInPlaceBytes) {
      ProductInPlace<T, W, MV, NR, Sub>(Set, nr, nc, nk, A, B, Out);
      return;
    }
  }
  // The working storage first: C is not touched unless the product can be completed.
  const std::size_t kcMax = std::min(KC, nk);
  const kernels::TWorkspace<T> Apack((std::min(MC, nr) + MR - 1) / MR * MR * kcMax);
  const kernels::TWorkspace<T> Bpack((std::min(NC, nc) + NR - 1) / NR * NR * kcMax);
  if (Set)  // every cell starts at zero and the tiles add to it
    for (std::size_t c = 0; c < nc; ++c) std::fill(Out(c, 0), Out(c, nr), T(0));
  for (std::size_t jc = 0; jc < nc; jc += NC) {
    const std::size_t ncb = std::min(NC, nc - jc);
    for (std::size_t pc = 0; pc < nk; pc += KC) {
      const std::size_t kc = std::min(KC, nk - pc);
      PackColumnPanels(B, jc, ncb, pc, kc, NR, Bpack.data());
      for (std::size_t ic = 0; ic < nr; ic += MC) {
        const std::size_t mc = std::min(MC, nr - ic);
        PackA(A, ic, mc, pc, kc, MR, Apack.data());
        for (std::size_t jr = 0; jr < ncb; jr += NR) {
          const std::size_t n = std::min<std::size_t>(NR, ncb - jr);
          const T* const bp = Bpack.data() + jr * kc;
          for (std::size_t ir = 0; ir < mc; ir += MR) {
            const std::size_t m = std::min(MR, mc - ir);
            const T* const ap = Apack.data() + ir * kc;
            const std::size_t r = ic + ir;
            GemmTileAt<T, W, MV, NR, Sub>(kc, ap, bp, m, n,
                                          [&](std::size_t j) { return Out(jc + jr + j, r); });
          }
        }
      }
    }
  }
}

template <class T, int VB, int MV, int NR, class TA, class TB, class TOut>
[[gnu::always_inline]] inline void ProductFor(TGemmUpdate Update, std::size_t nr, std::size_t nc,
                                              std::size_t nk, const TA* const* A,
                                              const TB* const* B, TOut* const* C) {
  if (Update == guSubtract)
    Product<T, VB, MV, NR, true>(false, nr, nc, nk, A, B, C);
  else
    Product<T, VB, MV, NR, false>(true, nr, nc, nk, A, B, C);
}

// One variant per instruction set. Tiles: SSE2 4 x 4 cells of Double in 8 of 16 registers,
// AVX2 8 x 6 in 12 of 16, AVX-512 24 x 8 in 24 of 32 (enough independent sums to hide the
// latency of the additions).
template <class T, class TA, class TB, class TOut>
void GemmBaseline(TGemmUpdate Update, std::size_t nr, std::size_t nc, std::size_t nk,
                  const TA* const* A, const TB* const* B, TOut* const* C) {
  ProductFor<T, 16, 2, 4>(Update, nr, nc, nk, A, B, C);
}
template <class T, class TA, class TB, class TOut>
KYT_TARGET_AVX2 void GemmAvx2(TGemmUpdate Update, std::size_t nr, std::size_t nc, std::size_t nk,
                              const TA* const* A, const TB* const* B, TOut* const* C) {
  ProductFor<T, 32, 2, 6>(Update, nr, nc, nk, A, B, C);
}
template <class T, class TA, class TB, class TOut>
KYT_TARGET_AVX512 void GemmAvx512(TGemmUpdate Update, std::size_t nr, std::size_t nc,
                                  std::size_t nk, const TA* const* A, const TB* const* B,
                                  TOut* const* C) {
  ProductFor<T, 64, 3, 8>(Update, nr, nc, nk, A, B, C);
}

template <class TA, class TB, class TOut>
using TGemmFn = void(TGemmUpdate, std::size_t, std::size_t, std::size_t, const TA* const*,
                     const TB* const*, TOut* const*);

template <class T, class TA, class TB, class TOut>
constinit kernels::TKernel<TGemmFn<TA, TB, TOut>> GemmKernel{
    {kernels::cfAVX512, &GemmAvx512<T, TA, TB, TOut>},
    {kernels::cfAVX2, &GemmAvx2<T, TA, TB, TOut>},
    {kernels::cfNone, &GemmBaseline<T, TA, TB, TOut>}};

}  // namespace

void Gemm(TGemmUpdate Update, std::size_t nr, std::size_t nc, std::size_t nk,
          const double* const* A, const double* const* B, double* const* C) {
  GemmKernel<double, double, double, double>(Update, nr, nc, nk, A, B, C);
}
void Gemm(TGemmUpdate Update, std::size_t nr, std::size_t nc, std::size_t nk,
          const std::int32_t* const* A, const double* const* B, double* const* C) {
  GemmKernel<double, std::int32_t, double, double>(Update, nr, nc, nk, A, B, C);
}
void Gemm(TGemmUpdate Update, std::size_t nr, std::size_t nc, std::size_t nk,
          const double* const* A, const std::int32_t* const* B, double* const* C) {
  GemmKernel<double, double, std::int32_t, double>(Update, nr, nc, nk, A, B, C);
}
void Gemm(TGemmUpdate Update, std::size_t nr, std::size_t nc, std::size_t nk,
          const std::int32_t* const* A, const std::int32_t* const* B, std::int32_t* const* C) {
  GemmKernel<std::uint32_t, std::int32_t, std::int32_t, std::int32_t>(Update, nr, nc, nk, A, B, C);
}

}  // namespace kyt::detail
