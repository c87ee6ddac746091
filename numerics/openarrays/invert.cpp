// Reciprocals, Boolean negation and the matrix inverse.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "numerics/KYT_openarrays.h"
#include "numerics/detail/gemm.h"
#include "numerics/detail/openarrays_shape.h"
#include "numerics/detail/openarrays_visit.h"
#include "platform/rtl/kernels.h"

namespace kyt {

using detail::CheckShape;
using detail::ForEachCell;
using detail::TShape;

namespace {

template <class A>
Integer Reciprocal(A& Data, Double ZeroReplacement, std::size_t Tested) {
  TShape<detail::kRank<A>> Shape;
  const Integer Status = CheckShape(Data, Shape, Tested);
  if (Status != 0) return Status;
  ForEachCell(Data, [ZeroReplacement](Double& x) { x = (x == 0.0) ? ZeroReplacement : 1.0 / x; });
  return 0;
}

template <class A>
Integer Negate(A& Data) {
  TShape<detail::kRank<A>> Shape;
  const Integer Status = CheckShape(Data, Shape);
  if (Status != 0) return Status;
  ForEachCell(Data, [](Bool& b) { b = b ? 0 : 1; });
  return 0;
}

// One progress step; true when the caller is to stop.
bool ProgressAndAbort() {
  StepProcStat();
  return AbortMathProc.load();
}

// ---- solve kernels --------------------------------------------------------------------------
//
// The two substitutions run on panels of PW columns of the right-hand sides, stored row by
// row (Pan[r * PW + i] is row r of panel column i), and on the decomposition stored row by row
// (Rows[r * n + k] = a(r, k)), so that the coefficients of a row are contiguous. Every row of a
// panel is one register tile that takes the terms of its cells one after another, each lane a
// different column, so each cell sees the operations of the scalar substitution in their order.
// Variants differ in the tile width (PW is a multiple of every width).
constexpr std::size_t PW = 64;

// Forward substitution of the unit lower triangle on the panel of columns s0 .. s0+PW-1, where
// column s is the unit vector e_s: Y(r, s) = 0 for r < s, 1 for r = s, and for r > s
//   Y(r, s) = 0 - a(r, s) Y(s, s) - a(r, s+1) Y(s+1, s) - ... - a(r, r-1) Y(r-1, s),
// the terms in this order, none before k = s.
template <int W, int NV>
[[gnu::always_inline]] inline void ForwardPanel(std::size_t n, std::size_t s0, const Double* Rows,
                                                Double* Pan) {
  using V = kernels::TVec<Double, W>;
  using M = kernels::TVec<std::int64_t, W>;
  constexpr std::size_t TW = static_cast<std::size_t>(W * NV);
  M Lane;
  for (int i = 0; i < W; ++i) Lane[i] = i;
  for (std::size_t t0 = 0; t0 < PW; t0 += TW) {
    const std::size_t sa = s0 + t0;  // column of lane 0
    for (std::size_t r = 0; r < n; ++r) {
      Double* const Out = Pan + r * PW + t0;
      if (r < sa) {  // above every column of the tile
        std::fill(Out, Out + TW, 0.0);
        continue;
      }
      V acc[NV];
#pragma GCC unroll 16
      for (int v = 0; v < NV; ++v) acc[v] = V{};
      const Double* const Lr = Rows + r * n;
      // Depths inside the tile's own columns: only the lanes with s <= k take the term.
      const std::size_t kMid = std::min(r, sa + TW);
      for (std::size_t k = sa; k < kMid; ++k) {
        const Double l = Lr[k];
        const Double* const Yk = Pan + k * PW + t0;
        const auto Last = static_cast<std::int64_t>(k - sa);
#pragma GCC unroll 16
        for (int v = 0; v < NV; ++v) {
          const V t = acc[v] - l * kernels::LoadVec<V>(Yk + v * W);
          acc[v] = (Lane + v * W <= Last) ? t : acc[v];
        }
      }
      for (std::size_t k = kMid; k < r; ++k) {
        const Double l = Lr[k];
        const Double* const Yk = Pan + k * PW + t0;
#pragma GCC unroll 16
        for (int v = 0; v < NV; ++v) acc[v] = acc[v] - l * kernels::LoadVec<V>(Yk + v * W);
      }
      // Lanes left of the diagonal hold their sums; the diagonal is 1, the lanes right of it
      // took no term and are 0.
      const auto Own = static_cast<std::int64_t>(r - sa);
#pragma GCC unroll 16
      for (int v = 0; v < NV; ++v) {
        const V Unit = (Lane + v * W == Own) ? V{} + 1.0 : V{};
        kernels::StoreVec(Out + v * W, (Lane + v * W < Own) ? acc[v] : Unit);
      }
    }
  }
}

// Back substitution of the upper triangle on a panel, in place: for r = n-1 down to 0
//   Z(r) = (Y(r) - a(r, r+1) Z(r+1) - ... - a(r, n-1) Z(n-1)) / a(r, r).
template <int W, int NV>
[[gnu::always_inline]] inline void BackPanel(std::size_t n, const Double* Rows, Double* Pan) {
  using V = kernels::TVec<Double, W>;
  constexpr std::size_t TW = static_cast<std::size_t>(W * NV);
  for (std::size_t t0 = 0; t0 < PW; t0 += TW) {
    for (std::size_t r = n; r-- > 0;) {
      const Double* const Ur = Rows + r * n;
      Double* const Xr = Pan + r * PW + t0;
      V acc[NV];
#pragma GCC unroll 16
      for (int v = 0; v < NV; ++v) acc[v] = kernels::LoadVec<V>(Xr + v * W);
      for (std::size_t k = r + 1; k < n; ++k) {
        const Double u = Ur[k];
        const Double* const Zk = Pan + k * PW + t0;
#pragma GCC unroll 16
        for (int v = 0; v < NV; ++v) acc[v] = acc[v] - u * kernels::LoadVec<V>(Zk + v * W);
      }
      const Double d = Ur[r];
#pragma GCC unroll 16
      for (int v = 0; v < NV; ++v) kernels::StoreVec(Xr + v * W, acc[v] / d);
    }
  }
}

template <int W, int NV>
[[gnu::always_inline]] inline void SolvePanel(std::size_t n, std::size_t s0, const Double* Rows,
                                              Double* Pan) {
  ForwardPanel<W, NV>(n, s0, Rows, Pan);
  BackPanel<W, NV>(n, Rows, Pan);
}

// Eight vector registers of sums per tile: enough independent chains to hide the latency of
// the subtractions.
void SolvePanelBaseline(std::size_t n, std::size_t s0, const Double* Rows, Double* Pan) {
  SolvePanel<2, 8>(n, s0, Rows, Pan);
}
KYT_TARGET_AVX2 void SolvePanelAvx2(std::size_t n, std::size_t s0, const Double* Rows,
                                    Double* Pan) {
  SolvePanel<4, 8>(n, s0, Rows, Pan);
}
KYT_TARGET_AVX512 void SolvePanelAvx512(std::size_t n, std::size_t s0, const Double* Rows,
                                        Double* Pan) {
  SolvePanel<8, 8>(n, s0, Rows, Pan);
}

constinit kernels::TKernel<void(std::size_t, std::size_t, const Double*, Double*)> SolveKernel{
    {kernels::cfAVX512, &SolvePanelAvx512},
    {kernels::cfAVX2, &SolvePanelAvx2},
    {kernels::cfNone, &SolvePanelBaseline}};

// The inverse of the n x n matrix a(r, c) = Data[c][r] (rows and columns 0-based here).
//
// The decomposition is Crout's with implicit scaling, and every element is formed with the
// same operations in the same order as the textbook row-by-row form
//   a(r, j) := a(r, j) - a(r, 0) a(0, j) - ... - a(r, m-1) a(m-1, j),  m = min(r, j);
// only the loops are arranged differently. Columns are taken in blocks of NB. For a block,
// the terms of the earlier columns k < j0 come first, as matrix products that subtract each
// cell's terms in ascending k (Gemm): the rows above the block row by row block (the terms
// k < r0 of the rows r0 .. r1-1 as a product, then the terms r0 <= k < r inside the row block),
// the rows from j0 down as one product. Then the block's own columns are finished one by one:
// for each k from j0 to j-1 the term a(r, k) a(k, j) is subtracted from every a(r, j) with
// r > k (contiguous in the column), the pivot is chosen and rows are exchanged. Each element
// thus receives its terms for k = 0, 1, ..., m-1 in ascending order, and a(k, j) is final when
// it is used. A row exchange moves whole rows, with whatever terms they have received; the
// columns outside the block, which its elimination does not read, receive the block's
// exchanges together at its end.
//
// The solve treats all columns of the identity at once. Applying the recorded row exchanges
// to e_j gives a unit vector e_s (At[s] = j), and the forward substitution of the row form
// starts at that first non-zero element, so it computes column s of Y = L^-1 with exactly the
// operations of the row form; the back substitution then runs on Y panel by panel (see the
// solve kernels), and column At[s] of the inverse is column s of the result.
class TInverter {
 public:
  explicit TInverter(TDouble2DArray& AData) : Data(AData), n(AData.size()) {}

  Integer Run() {
    try {
      Scale.assign(n, 0.0);
      PivotRow.assign(n, 0);
      // Both are written in full before they are read.
      Rows = kernels::TWorkspace<Double>(n * n);
      Result = kernels::TWorkspace<Double>((n + PW - 1) / PW * PW * n);
    } catch (const std::bad_alloc&) {
      return -2;
    }
    Integer Status = ScalingPass();
    if (Status != 0) return Status;
    // The matrix is kept in the result's storage (used only by the solve) while it is
    // decomposed, so that a singular or stopped decomposition leaves it unchanged.
    for (std::size_t c = 0; c < n; ++c) std::copy(Data[c].begin(), Data[c].end(), Original(c));
    Status = Decompose();
    if (Status != 0) {
      for (std::size_t c = 0; c < n; ++c) std::copy(Original(c), Original(c) + n, Data[c].begin());
      return Status;
    }
    return Solve();
  }

 private:
  static constexpr std::size_t NB = 64;
  // A pivot below this fraction of its row's largest magnitude counts as zero.
  static constexpr Double kSingular = 1e-100;

  Double& a(std::size_t r, std::size_t c) { return Data[c][r]; }
  Double* Original(std::size_t c) { return Result.data() + c * n; }

  Integer ScalingPass() {
    Integer Status = 0;
    for (std::size_t r = 0; r < n; ++r) {
      if (AbortMathProc.load()) return -4;
      PivotRow[r] = r;
      Double Big = 0.0;
      for (std::size_t c = 0; c < n; ++c) {
        const Double m = std::fabs(a(r, c));
        if (m > Big) Big = m;
      }
      if (Big == 0.0)
        Status = -3;
      else
        Scale[r] = 1.0 / Big;
    }
    return Status;
  }

  // The terms of the columns k < j0 for the block of columns j0 .. j1-1.
  void EarlierTerms(std::size_t j0, std::size_t j1) {
    using detail::TColumnPointers;
    const TColumnPointers<const Double> U(Data, j0, j1);
    for (std::size_t r0 = 0; r0 < j0; r0 += NB) {
      const std::size_t r1 = std::min(j0, r0 + NB);
      detail::Gemm(detail::guSubtract, r1 - r0, j1 - j0, r0,
                   TColumnPointers<const Double>(Data, 0, r0, r0).data(), U.data(),
                   TColumnPointers<Double>(Data, j0, j1, r0).data());
      for (std::size_t k = r0; k < r1; ++k) {
        const Double* const Colk = Data[k].data();
        for (std::size_t j = j0; j < j1; ++j) {
          Double* const Colj = Data[j].data();
          const Double akj = Colj[k];
          for (std::size_t r = k + 1; r < r1; ++r) Colj[r] = Colj[r] - Colk[r] * akj;
        }
      }
    }
    detail::Gemm(detail::guSubtract, n - j0, j1 - j0, j0,
                 TColumnPointers<const Double>(Data, 0, j0, j0).data(), U.data(),
                 TColumnPointers<Double>(Data, j0, j1, j0).data());
  }

  Integer Decompose() {
    for (std::size_t j0 = 0; j0 < n; j0 += NB) {
      const std::size_t j1 = std::min(n, j0 + NB);
      EarlierTerms(j0, j1);
      for (std::size_t j = j0; j < j1; ++j) {
        if (ProgressAndAbort()) return -4;  // the caller restores the matrix
        Double* const Colj = Data[j].data();
        for (std::size_t k = j0; k < j; ++k) {
          const Double akj = Colj[k];
          const Double* const Colk = Data[k].data();
          for (std::size_t r = k + 1; r < n; ++r) Colj[r] = Colj[r] - Colk[r] * akj;
        }
        // Pivot: the last of the largest scaled magnitudes; a NaN is never taken. The matrix
        // is singular when every candidate is a NaN (there is no pivot) or when the pivot is
        // below 1E-100 of the largest magnitude in its row of the matrix: a test relative to
        // the row, so that it does not depend on the matrix's scale.
        Double Big = 0.0;
        std::size_t Pivot = n;
        for (std::size_t r = j; r < n; ++r) {
          const Double v = Scale[r] * std::fabs(Colj[r]);
          if (v >= Big) {
            Big = v;
            Pivot = r;
          }
        }
        if (Pivot == n || Big < kSingular) return -3;
        if (Pivot != j) {
          // The exchange in the block's columns now, in the others after the block.
          for (std::size_t c = j0; c < j1; ++c) std::swap(Data[c][Pivot], Data[c][j]);
          Scale[Pivot] = Scale[j];
        }
        PivotRow[j] = Pivot;
        if (j + 1 < n) {
          const Double Piv = Colj[j];
          for (std::size_t r = j + 1; r < n; ++r) Colj[r] = Colj[r] / Piv;
        }
      }
      ExchangeOutside(j0, j1);
    }
    return 0;
  }

  // The row exchanges of the columns j0 .. j1-1, in their order, in every column outside that
  // block (which the block's own elimination does not read), one column at a time.
  void ExchangeOutside(std::size_t j0, std::size_t j1) {
    for (std::size_t c = 0; c < n; ++c) {
      if (c == j0) c = j1;
      if (c >= n) break;
      Double* const Col = Data[c].data();
      for (std::size_t j = j0; j < j1; ++j) std::swap(Col[PivotRow[j]], Col[j]);
    }
  }

  Integer Solve() {
    // Where the row exchanges take the 1 of each identity column.
    std::vector<std::size_t> At(n);
    for (std::size_t i = 0; i < n; ++i) At[i] = i;  // At[r]: the column whose 1 is in row r
    for (std::size_t r = 0; r < n; ++r) std::swap(At[PivotRow[r]], At[r]);
    // The decomposition row by row, transposed in tiles so that the writes run along rows.
    constexpr std::size_t T = 32;
    for (std::size_t r0 = 0; r0 < n; r0 += T)
      for (std::size_t c0 = 0; c0 < n; c0 += T)
        for (std::size_t r = r0; r < std::min(n, r0 + T); ++r)
          for (std::size_t c = c0; c < std::min(n, c0 + T); ++c) Rows[r * n + c] = Data[c][r];
    for (std::size_t s0 = 0; s0 < n; s0 += PW) {
      for (std::size_t j = s0; j < std::min(n, s0 + PW); ++j)
        if (ProgressAndAbort()) return -4;
      SolveKernel(n, s0, Rows.data(), Result.data() + s0 * n);
    }
    // Column At[s] of the inverse is column s of the result; copied a tile of rows at a time.
    for (std::size_t s0 = 0; s0 < n; s0 += PW) {
      const Double* const Pan = Result.data() + s0 * n;
      for (std::size_t r0 = 0; r0 < n; r0 += T)
        for (std::size_t i = 0; i < std::min(PW, n - s0); ++i) {
          Double* const Col = Data[At[s0 + i]].data();
          for (std::size_t r = r0; r < std::min(n, r0 + T); ++r) Col[r] = Pan[r * PW + i];
        }
    }
    return 0;
  }

  TDouble2DArray& Data;
  const std::size_t n;
  std::vector<Double> Scale;
  std::vector<std::size_t> PivotRow;
  kernels::TWorkspace<Double> Rows;    // the decomposition row by row, for the solve
  kernels::TWorkspace<Double> Result;  // the solved columns, in panels of PW
};

}  // namespace

Integer ReciprocalArray(TDoubleArray& Data, Double ZeroReplacement) {
  return Reciprocal(Data, ZeroReplacement, 1);
}
Integer ReciprocalArray(TDouble2DArray& Data, Double ZeroReplacement) {
  return Reciprocal(Data, ZeroReplacement, 2);
}
Integer ReciprocalArray(TDouble3DArray& Data, Double ZeroReplacement) {
  return Reciprocal(Data, ZeroReplacement, 3);
}
Integer ReciprocalArray(TDouble4DArray& Data, Double ZeroReplacement) {
  return Reciprocal(Data, ZeroReplacement, 3);
}

Integer InvertArray(TBoolArray& Data) {
  return Negate(Data);
}
Integer InvertArray(TBool2DArray& Data) {
  return Negate(Data);
}

Integer InvertArray(TDouble2DArray& Data) {
  TShape<2> Shape;
  if (CheckShape(Data, Shape) != 0 || Shape[0] != Shape[1]) return -1;
  return TInverter(Data).Run();
}

}  // namespace kyt
