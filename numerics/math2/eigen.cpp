// Covariance-type matrices, eigen analysis of symmetric matrices by cyclic Jacobi rotations,
// and principal components, with the unit's process-wide eigen store.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "numerics/KYT_math2.h"
#include "numerics/detail/stable_sums.h"
#include "numerics/detail/transpose_tile.h"
#include "platform/rtl/kernels.h"

namespace kyt {
namespace {

// The eigen store: the result of the last CalcEigVec, process-wide and unguarded.
// Vectors holds eigenvector k (0-based) in Vectors[k n .. k n + n - 1], so that a rotation
// works on two contiguous rows.
struct TEigenStore {
  Integer Size = 0;
  std::vector<Double> Values;
  std::vector<Double> Vectors;
};
TEigenStore gEigen;

constexpr Integer kMaxEigenOrder = 10000;

// One progress step by k.
void Progress(Double k) {
  Double v = ProcStat.load();
  while (!ProcStat.compare_exchange_weak(v, v + k)) {
  }
  if (FeedBackProcType f = MathFeedBackProc.load()) f(v + k);
}

// ---- covariance kernel ----
//
// The data (modes 1 .. 3 centred or standardized first) lie in panels of kCovarPanel
// consecutive variables: panel q holds, observation after observation, the values of the
// variables q P .. q P + P - 1 (P = kCovarPanel; variables beyond p are 0). The sums are formed
// a band of P result rows i at a time (the variables of one panel) against the columns j of the
// panels up to the band's own, in blocks of kCovarBlock observations: a tile of MR rows and NV
// vectors of W columns keeps its sums in registers over a block, the observations in ascending
// order, and leaves them in the band's sum buffer, from which the next block goes on. Every
// cell thus receives exactly the terms of the plain loop in the same order, whatever the tile
// and the vector width, so every variant gives the same bits.
//   Mode 0 .. 3: sum + x_i x_j (modes 1 .. 3 on the prepared data)
//   Mode 4:      sum + (x_i - x_j)^2 (raw data)
using kernels::LoadVec;
using kernels::StoreVec;
using kernels::TVec;

constexpr std::size_t kCovarPanel = 32;
// The bits of a Double's magnitude, and those of an infinity (a NaN's lie above them).
constexpr std::uint64_t kMagnitudeBits = 0x7fffffffffffffffULL;
constexpr std::uint64_t kInfinityBits = 0x7ff0000000000000ULL;
constexpr std::uint64_t kExponentOne = 0x0010000000000000ULL;  // one in the exponent field
// Observations per block: a block of two panels (2 x 32 KiB) stays in the level-2 cache while
// its tiles run, the columns of one tile in the level-1 cache.
constexpr std::size_t kCovarBlock = 128;

// One tile over Obs observations: rows A[k] (k < MR) against columns B[v W .. v W + W - 1]
// (v < NV) of each observation (both advance by kCovarPanel per observation), its sums in
// S[k Ld + v W + lane], started from 0 (First) or from the values there.
template <int W, int MR, int NV, bool Differences>
[[gnu::always_inline]] inline void CovarTile(std::size_t Obs, const Double* A, const Double* B,
                                             Double* S, std::size_t Ld, bool First) {
  using V = TVec<Double, W>;
  V acc[MR][NV];
#pragma GCC unroll 8
  for (int k = 0; k < MR; ++k)
#pragma GCC unroll 8
    for (int v = 0; v < NV; ++v)
      acc[k][v] = First ? V{} : LoadVec<V>(S + static_cast<std::size_t>(k) * Ld + v * W);
  for (std::size_t r = 0; r < Obs; ++r, A += kCovarPanel, B += kCovarPanel) {
    V y[NV];
#pragma GCC unroll 8
    for (int v = 0; v < NV; ++v) y[v] = LoadVec<V>(B + v * W);
#pragma GCC unroll 8
    for (int k = 0; k < MR; ++k) {
      const Double xi = A[k];
#pragma GCC unroll 8
      for (int v = 0; v < NV; ++v) {
        if constexpr (Differences) {
          const V t = xi - y[v];
          acc[k][v] = acc[k][v] + t * t;
        } else {
          acc[k][v] = acc[k][v] + xi * y[v];
        }
      }
    }
  }
#pragma GCC unroll 8
  for (int k = 0; k < MR; ++k)
#pragma GCC unroll 8
    for (int v = 0; v < NV; ++v) StoreVec(S + static_cast<std::size_t>(k) * Ld + v * W, acc[k][v]);
}

// The sums of the rows Band P .. Band P + Rows - 1 (Rows <= P) with every column j of the panels
// 0 .. Band over the n observations of X, into S (row k of the band at S + k (Band + 1) P).
// Tiles wholly above the diagonal are left out; the other cells of the band's own panel above
// the diagonal get sums too, which nobody reads.
template <int W, int MR, int NV, bool Differences>
[[gnu::always_inline]] inline void CovarBandBody(std::size_t n, const Double* X, std::size_t Band,
                                                 std::size_t Rows, Double* S) {
  constexpr std::size_t P = kCovarPanel;
  constexpr std::size_t G = static_cast<std::size_t>(W) * NV;  // columns of a tile
  static_assert(P % G == 0 && P % MR == 0);
  const std::size_t ld = (Band + 1) * P;
  const Double* const rows = X + Band * n * P;
  for (std::size_t r0 = 0; r0 < n; r0 += kCovarBlock) {
    const std::size_t obs = std::min(kCovarBlock, n - r0);
    for (std::size_t q = 0; q <= Band; ++q) {
      const Double* const cols = X + q * n * P + r0 * P;
      for (std::size_t g = 0; g < P; g += G) {
        for (std::size_t i0 = 0; i0 < Rows; i0 += MR) {
          if (q == Band && g > i0 + MR - 1) continue;
          CovarTile<W, MR, NV, Differences>(obs, rows + r0 * P + i0, cols + g,
                                            S + i0 * ld + q * P + g, ld, r0 == 0);
        }
      }
    }
  }
}

template <int W, int MR, int NV>
[[gnu::always_inline]] inline void CovarBody(bool Differences, std::size_t n, const Double* X,
                                             std::size_t Band, std::size_t Rows, Double* S) {
  if (Differences) {
    CovarBandBody<W, MR, NV, true>(n, X, Band, Rows, S);
  } else {
    CovarBandBody<W, MR, NV, false>(n, X, Band, Rows, S);
  }
}

using TCovarFn = void(bool, std::size_t, const Double*, std::size_t, std::size_t, Double*);

// Tiles that fit the registers: 16 of 16 bytes (baseline) or 32 bytes (AVX2), 32 of 64 bytes.
void CovarBaseline(bool Differences, std::size_t n, const Double* X, std::size_t Band,
                   std::size_t Rows, Double* S) {
  CovarBody<2, 4, 2>(Differences, n, X, Band, Rows, S);
}
KYT_TARGET_AVX2 void CovarAvx2(bool Differences, std::size_t n, const Double* X, std::size_t Band,
                               std::size_t Rows, Double* S) {
  CovarBody<4, 4, 2>(Differences, n, X, Band, Rows, S);
}
KYT_TARGET_AVX512 void CovarAvx512(bool Differences, std::size_t n, const Double* X,
                                   std::size_t Band, std::size_t Rows, Double* S) {
  CovarBody<8, 8, 2>(Differences, n, X, Band, Rows, S);
}

constinit kernels::TKernel<TCovarFn> CovarKernel{{kernels::cfAVX512, &CovarAvx512},
                                                 {kernels::cfAVX2, &CovarAvx2},
                                                 {kernels::cfNone, &CovarBaseline}};

// ---- Jacobi rotation kernel ----
//
// One plane rotation of the pairs (P[j], Q[j]), j < Count: P[j] := x - s (y + x tau),
// Q[j] := y + s (x - y tau) with x, y the old values; the lanes hold different j.
[[gnu::always_inline]] inline void RotateBody(Double* __restrict P, Double* __restrict Q,
                                              std::size_t Count, Double s, Double tau) {
  for (std::size_t j = 0; j < Count; ++j) {
    const Double x = P[j];
    const Double y = Q[j];
    P[j] = x - s * (y + x * tau);
    Q[j] = y + s * (x - y * tau);
  }
}

using TRotateFn = void(Double*, Double*, std::size_t, Double, Double);

void RotateBaseline(Double* P, Double* Q, std::size_t Count, Double s, Double tau) {
  RotateBody(P, Q, Count, s, tau);
}
KYT_TARGET_AVX2 void RotateAvx2(Double* P, Double* Q, std::size_t Count, Double s, Double tau) {
  RotateBody(P, Q, Count, s, tau);
}
KYT_TARGET_AVX512 void RotateAvx512(Double* P, Double* Q, std::size_t Count, Double s, Double tau) {
  RotateBody(P, Q, Count, s, tau);
}

constinit kernels::TKernel<TRotateFn> RotateKernel{{kernels::cfAVX512, &RotateAvx512},
                                                   {kernels::cfAVX2, &RotateAvx2},
                                                   {kernels::cfNone, &RotateBaseline}};

// Columns of the Jacobi work copy mirrored together (a block of rotation pairs with one p).
constexpr std::size_t kEigenBlock = 16;

// Mirrors the columns of the n x n work copy w whose pairs (p, l) of the block q0 .. qEnd - 1
// rotated (Rotated[0 .. Count - 1], ascending) from their rows: w(j, l) := w(l, j) for every
// row j except p (row p holds the newer values of column p) and the rows of the block after l
// (which took w(l, j) before their own pair and may have changed it since). Columns of pairs
// that did not rotate have not changed outside row p. A window of W consecutive columns of the
// block with at least two rotated ones is mirrored in W x W tiles transposed in registers
// wherever the W rows of a tile are all outside the block and not p (there the columns of
// the window that did not rotate already equal their rows, so copying them changes nothing);
// the rest element by element. Pure data movement.
template <int W>
[[gnu::always_inline]] inline void MirrorBody(Double* w, std::size_t n, std::size_t p,
                                              std::size_t q0, std::size_t qEnd,
                                              const std::size_t* Rotated, std::size_t Count) {
  constexpr std::size_t WS = static_cast<std::size_t>(W);
  const auto Column = [&](std::size_t l, std::size_t j) {
    if (j == p || (j >= q0 && j < qEnd && l <= j)) return;
    w[j * n + l] = w[l * n + j];
  };
  std::size_t r = 0;
  while (r < Count) {
    const std::size_t l0 = Rotated[r];
    std::size_t rEnd = r + 1;  // the rotated columns of the window l0 .. l0 + W - 1
    while (rEnd < Count && Rotated[rEnd] < l0 + WS) ++rEnd;
    if (rEnd - r >= 2 && l0 + WS <= qEnd) {
      const auto Rows = [&](std::size_t j) {
        for (std::size_t k = r; k < rEnd; ++k) Column(Rotated[k], j);
      };
      std::size_t j0 = 0;
      for (; j0 + WS <= n; j0 += WS) {
        const bool plain = (p >= j0 && p < j0 + WS) || (j0 < qEnd && q0 < j0 + WS);
        if (plain) {
          for (std::size_t j = j0; j < j0 + WS; ++j) Rows(j);
          continue;
        }
        kernels::TVec<Double, W> x[W];
        detail::LoadTransposed<W>(
            x, [&](int k) { return w + (l0 + static_cast<std::size_t>(k)) * n + j0; });
#pragma GCC unroll 8
        for (int d = 0; d < W; ++d)
          kernels::StoreVec(w + (j0 + static_cast<std::size_t>(d)) * n + l0, x[d]);
      }
      for (std::size_t j = j0; j < n; ++j) Rows(j);
      r = rEnd;
    } else {
      for (std::size_t j = 0; j < n; ++j) Column(l0, j);
      ++r;
    }
  }
}

using TMirrorFn = void(Double*, std::size_t, std::size_t, std::size_t, std::size_t,
                       const std::size_t*, std::size_t);

void MirrorBaseline(Double* w, std::size_t n, std::size_t p, std::size_t q0, std::size_t qEnd,
                    const std::size_t* Rotated, std::size_t Count) {
  MirrorBody<2>(w, n, p, q0, qEnd, Rotated, Count);
}
KYT_TARGET_AVX2 void MirrorAvx2(Double* w, std::size_t n, std::size_t p, std::size_t q0,
                                std::size_t qEnd, const std::size_t* Rotated, std::size_t Count) {
  MirrorBody<4>(w, n, p, q0, qEnd, Rotated, Count);
}
KYT_TARGET_AVX512 void MirrorAvx512(Double* w, std::size_t n, std::size_t p, std::size_t q0,
                                    std::size_t qEnd, const std::size_t* Rotated,
                                    std::size_t Count) {
  MirrorBody<8>(w, n, p, q0, qEnd, Rotated, Count);
}

constinit kernels::TKernel<TMirrorFn> MirrorKernel{{kernels::cfAVX512, &MirrorAvx512},
                                                   {kernels::cfAVX2, &MirrorAvx2},
                                                   {kernels::cfNone, &MirrorBaseline}};

// The factors Up and Further by which a value is multiplied, in that order, to divide it by the
// power of two u (rounded as the quotient, both products exact where u lies below 1): the
// inverse of u and 1, or for u below 2^-1022, whose inverse lies beyond the Doubles, 2^1022 and
// the rest. A division of denormal data costs far more than the products.
void InverseSteps(Double u, Double& Up, Double& Further) {
  Up = u >= 0x1p-1022 ? 1.0 / u : 0x1p1022;
  Further = u >= 0x1p-1022 ? 1.0 : 0x1p-1022 / u;
}

// Count progress steps by Step, each added to ProcStat as Progress(Step) would add it; for runs
// without a feedback routine (one atomic update instead of Count).
void ProgressSteps(std::size_t Count, Double Step = 1) {
  Double v = ProcStat.load();
  Double next;
  do {
    next = v;
    for (std::size_t i = 0; i < Count; ++i) next += Step;
  } while (!ProcStat.compare_exchange_weak(v, next));
  if (FeedBackProcType f = MathFeedBackProc.load()) f(next);
}

// Count progress steps by Step: one by one when a feedback routine is assigned (it sees every
// step and may set AbortMathProc), else at once.
void ProgressMany(std::size_t Count, Double Step) {
  if (Count == 0) return;
  if (MathFeedBackProc.load() != nullptr) {
    for (std::size_t i = 0; i < Count; ++i) Progress(Step);
  } else {
    ProgressSteps(Count, Step);
  }
}

}  // namespace

Boolean CalcCovar(const TMatrix* data, TMatrix* CovarMat, Integer LoC, Integer HiC, Integer LoR,
                  Integer HiR, Integer Mode) {
  AbortMathProc = false;
  if (data == nullptr || CovarMat == nullptr || Mode < 0 || Mode > 4) return false;
  if (LoC == 0 && HiC == 0) {
    LoC = 1;
    HiC = data->NrOfColumns();
  }
  const Integer p = HiC - LoC + 1;
  const Integer n = HiR - LoR + 1;
  if (CovarMat->NrOfColumns() < p || CovarMat->NrOfRows() < p) return false;
  // Fewer than two observations estimate nothing: every element becomes NaN.
  const Double divisor = n >= 2 ? n - 1.0 : std::numeric_limits<Double>::quiet_NaN();
  constexpr std::size_t P = kCovarPanel;
  const std::size_t np = static_cast<std::size_t>(std::max(p, 0));
  const std::size_t nn = static_cast<std::size_t>(std::max(n, 0));
  const std::size_t panels = (np + P - 1) / P;
  // The data in panels (see the kernel), read once before anything is written (CovarMat may be
  // data); a cell outside the data matrix reads 0.0, and so do the padding columns.
  // While they are copied, each column's largest magnitude is taken from the bits of its
  // values' absolute values (an integer maximum, which orders finite magnitudes as their values
  // and puts an infinity or a NaN above every finite one): one pass over the data finds both
  // the columns holding a NaN or an infinity and the magnitudes that the units below need.
  kernels::TWorkspace<Double> x(panels * nn * P);
  std::vector<Double> big(panels * P, 0.0);
  std::vector<Bool> NonFinite(np, false), Halved(np, false);
  bool DataFinite = true, AnyHalved = false;
  for (std::size_t q = 0; q < panels; ++q) {
    Double* const panel = x.data() + q * nn * P;
    for (std::size_t c = 0; c < P; ++c) {
      std::span<const Double> col;
      if (q * P + c < np) col = data->ColumnValues(LoC + static_cast<Integer>(q * P + c));
      // Observations r with a row LoR + r inside the matrix: first .. last - 1.
      const Int64 rows = static_cast<Int64>(col.size());
      const auto first = static_cast<std::size_t>(std::clamp<Int64>(1 - Int64{LoR}, 0, Int64(nn)));
      const auto last = static_cast<std::size_t>(
          std::clamp<Int64>(rows + 1 - Int64{LoR}, static_cast<Int64>(first), Int64(nn)));
      for (std::size_t r = 0; r < first; ++r) panel[r * P + c] = 0.0;
      std::uint64_t top = 0;
      for (std::size_t r = first; r < last; ++r) {
        const Double v = col[static_cast<std::size_t>(static_cast<Int64>(r) + LoR - 1)];
        panel[r * P + c] = v;
        top = std::max(top, std::bit_cast<std::uint64_t>(v) & kMagnitudeBits);
      }
      for (std::size_t r = last; r < nn; ++r) panel[r * P + c] = 0.0;
      if (top < kInfinityBits) {
        big[q * P + c] = std::bit_cast<Double>(top);
      } else {
        NonFinite[q * P + c] = true;
        DataFinite = false;
      }
    }
  }
  // Finite data whose element lies beyond the Double range make the result a failure. A column
  // holding a NaN or an infinity makes its elements NaN and the result a failure: no mode has a
  // meaningful value for it (modes 2 and 3 would otherwise see a column without spread).
  bool Beyond = false;
  // Means and standard deviations, from the deviations about the mean with the corrected
  // two-pass form (a negative variance becomes 0), the deviations divided by a power of two
  // near the largest of them before they are squared, so that tiny or huge data neither
  // underflow nor overflow; modes 1 .. 3 then work on the deviations. Modes 2 and 3 divide
  // each column's deviations by its standard deviation (a column of equal values, or of
  // deviations that round to a zero spread, becomes 0): the correlations are then plain
  // cross products, which cannot under- or overflow. Each column's sums run over the
  // observations in ascending order, the columns of a panel side by side (in local arrays, so
  // that they are vectorized). The other modes above 0 use none of it but count the steps.
  if (Mode > 0) ProgressMany(nn, 1);
  // Modes 0, 1 and 4 sum products of the values (of the deviations in mode 1): where a column's
  // largest magnitude lies outside 2^-250 .. 2^250, those would under- or overflow (data far
  // below 1E-75 or above 1E75), and each column is taken in units of a power of two near it
  // (one unit for all columns in mode 4, whose differences mix them); the sums are scaled back
  // by the units at the end, so that a result beyond the Double range is infinity and one
  // within it keeps its digits. The units are exact: other data get the same bits.
  // The largest magnitudes (big) come from the copy, in mode 1 from the deviations.
  std::vector<Double> unit;
  const auto TakeUnits = [&](bool Common) {
    bool outside = false;
    for (const Double b : big) outside = outside || (b > 0 && (b < 0x1p-250 || b > 0x1p250));
    if (!outside) return;
    if (Common) std::fill(big.begin(), big.end(), *std::max_element(big.begin(), big.end()));
    unit.resize(big.size());
    for (std::size_t k = 0; k < big.size(); ++k) unit[k] = detail::PowerOfTwoScale(big[k]);
    // Divided by multiplying with the inverse of the unit, which rounds alike (a quotient of
    // denormal data costs a division each): in two steps up for a unit below 2^-1022, whose
    // inverse lies beyond the Doubles (both products exact).
    for (std::size_t q = 0; q < panels; ++q) {
      Double* const panel = x.data() + q * nn * P;
      Double Up[P], Further[P];
      for (std::size_t c = 0; c < P; ++c) InverseSteps(unit[q * P + c], Up[c], Further[c]);
      for (std::size_t r = 0; r < nn; ++r)
        for (std::size_t c = 0; c < P; ++c)
          panel[r * P + c] = panel[r * P + c] * Up[c] * Further[c];
    }
  };
  if (Mode == 0 || Mode == 4) TakeUnits(Mode == 4);
  if (Mode >= 1 && Mode <= 3) {
    const Double cnt = static_cast<Double>(n);
    for (std::size_t q = 0; q < panels; ++q) {
      // The padding columns beyond p (0 throughout) keep 0 in every mode.
      Double* const panel = x.data() + q * nn * P;
      Double m[P] = {};
      for (std::size_t r = 0; r < nn; ++r)
        for (std::size_t c = 0; c < P; ++c) m[c] += panel[r * P + c];
      if (n >= 2) {
        for (std::size_t c = 0; c < P; ++c) m[c] = m[c] / cnt;
      } else {
        std::fill(m, m + P, 0.0);
      }
      // A finite column whose sum overflowed (values near the largest Double) takes its mean
      // from the values divided by a power of two near its largest magnitude.
      for (std::size_t c = 0; c < P && n >= 2; ++c) {
        const std::size_t col = q * P + c;
        if (std::isfinite(m[c]) || col >= np || NonFinite[col]) continue;
        const Double u = detail::PowerOfTwoScale(big[col]);
        Double t = 0.0;
        for (std::size_t r = 0; r < nn; ++r) t += panel[r * P + c] / u;
        m[c] = t / cnt * u;
      }
      if (Mode == 1) {
        // A finite column whose largest magnitude reaches 2^1023 may have deviations beyond
        // the Double range (values of both signs near the largest Double): its deviations are
        // taken of the halved values, and its elements doubled below.
        Double h[P];
        bool PanelHalved = false;
        for (std::size_t c = 0; c < P; ++c) {
          const std::size_t col = q * P + c;
          const bool Halve = col < np && !NonFinite[col] && big[col] >= 0x1p1023;
          h[c] = Halve ? 0.5 : 1.0;
          if (Halve) Halved[col] = AnyHalved = PanelHalved = true;
        }
        // (A factor of 1 changes no bit: panels without a halved column skip the products.)
        Double top[P] = {};
        const auto Deviations = [&](auto Halving) {
          for (std::size_t r = 0; r < nn; ++r)
            for (std::size_t c = 0; c < P; ++c) {
              Double& v = panel[r * P + c];
              v = decltype(Halving)::value ? h[c] * v - h[c] * m[c] : v - m[c];
              top[c] = std::max(top[c], std::fabs(v));
            }
        };
        if (PanelHalved)
          Deviations(std::true_type{});
        else
          Deviations(std::false_type{});
        std::copy(top, top + P, big.begin() + static_cast<std::ptrdiff_t>(q * P));
        continue;
      }
      Double unit[P];  // the columns' scales
      Double sd[P];    // in units of the scale
      // 1, or 1/2 for a finite column whose deviations overflow (values of both signs near the
      // largest Double): its deviations are taken of the halved values. The correlations do not
      // depend on the power of two by which a column's deviations are divided.
      Double half[P];
      Double Up[P], Further[P];  // dividing by the scales (InverseSteps)
      std::fill(unit, unit + P, 1.0);
      std::fill(Up, Up + P, 1.0);
      std::fill(Further, Further + P, 1.0);
      std::fill(sd, sd + P, 0.0);
      std::fill(half, half + P, 1.0);
      if (n >= 2) {
        Double big[P] = {};
        for (std::size_t r = 0; r < nn; ++r)
          for (std::size_t c = 0; c < P; ++c)
            big[c] = std::max(big[c], std::fabs(panel[r * P + c] - m[c]));
        for (std::size_t c = 0; c < P; ++c) {
          if (!std::isfinite(big[c]) && std::isfinite(m[c])) {
            half[c] = 0.5;
            big[c] = 0.0;
            for (std::size_t r = 0; r < nn; ++r)
              big[c] = std::max(big[c], std::fabs(0.5 * panel[r * P + c] - 0.5 * m[c]));
          }
          unit[c] = detail::PowerOfTwoScale(big[c]);
        }
        for (std::size_t c = 0; c < P; ++c) InverseSteps(unit[c], Up[c], Further[c]);
        Double dev[P] = {};
        Double dev2[P] = {};
        for (std::size_t r = 0; r < nn; ++r) {
          for (std::size_t c = 0; c < P; ++c) {
            const Double d = (half[c] * panel[r * P + c] - half[c] * m[c]) * Up[c] * Further[c];
            dev[c] += d;
            dev2[c] += d * d;
          }
        }
        for (std::size_t c = 0; c < P; ++c)
          sd[c] = std::sqrt(std::max(0.0, (dev2[c] - dev[c] * dev[c] / cnt) / (cnt - 1)));
      }
      for (std::size_t r = 0; r < nn; ++r) {
        for (std::size_t c = 0; c < P; ++c) {
          Double& v = panel[r * P + c];
          v = sd[c] > 0 ? (half[c] * v - half[c] * m[c]) * Up[c] * Further[c] / sd[c] : 0.0;
        }
      }
    }
  }
  if (Mode == 1) TakeUnits(false);
  const bool sums = Mode >= 0 && Mode <= 4;
  std::vector<Double> s;
  for (std::size_t band = 0; band < panels; ++band) {
    // The band's rows that the run takes: it stops before a row when AbortMathProc is set.
    const std::size_t first = band * P;
    const std::size_t last = std::min(np, first + P);
    std::size_t rows = 0;
    while (first + rows < last && !AbortMathProc) {
      ProgressMany(first + rows + 1, n);
      ++rows;
    }
    if (rows == 0) break;
    // The band's elements: row k holds the sums of row first + k (every cell up to the
    // diagonal is formed), then each divided by the divisor, squared in mode 3.
    const std::size_t ld = (band + 1) * P;
    s.resize(P * ld);
    if (!sums || nn == 0) std::fill(s.begin(), s.end(), 0.0);
    if (sums) {
      if (nn > 0) CovarKernel(Mode == 4, nn, x.data(), band, rows, s.data());
      for (std::size_t k = 0; k < rows * ld; ++k) s[k] = s[k] / divisor;
      if (!unit.empty())
        for (std::size_t i = 0; i < rows; ++i)
          for (std::size_t j = 0; j <= first + i; ++j)
            s[i * ld + j] = unit[first + i] * (unit[j] * s[i * ld + j]);
      // Halved deviations (near 2^1023, so the units exist) count twice, after the units so
      // that the factor 2 meets no intermediate overflow.
      if (AnyHalved)
        for (std::size_t i = 0; i < rows; ++i)
          for (std::size_t j = 0; j <= first + i; ++j)
            s[i * ld + j] =
                s[i * ld + j] * (Halved[first + i] ? 2.0 : 1.0) * (Halved[j] ? 2.0 : 1.0);
      if (Mode == 3)
        for (std::size_t k = 0; k < rows * ld; ++k) s[k] = s[k] * s[k];
    }
    if (Mode == 2 && n >= 2)
      for (std::size_t k = 0; k < rows; ++k) s[k * ld + first + k] = 1.0;
    if (sums && !DataFinite)
      for (std::size_t i = first; i < first + rows; ++i)
        for (std::size_t j = 0; j <= i; ++j)
          if (NonFinite[i] || NonFinite[j])
            s[(i - first) * ld + j] = std::numeric_limits<Double>::quiet_NaN();
    // Element (column j, row i), then its copy at (column i, row j), row after row; without a
    // change handler nobody sees the order, and the elements go in column by column instead
    // (each column's run of rows at once), which spares the cache the jumps between columns.
    const auto Cell = [&](std::size_t i, std::size_t j) { return s[(i - first) * ld + j]; };
    const auto Ix = [](std::size_t i) { return static_cast<Integer>(i) + 1; };
    if (DataFinite && n >= 2) {
      // An element that is not finite has every exponent bit set, and only there does adding
      // one to its exponent field carry into the sign bit: or-ed over the band without a branch.
      std::uint64_t Carry = 0;
      for (std::size_t i = first; i < first + rows; ++i)
        for (std::size_t j = 0; j <= i; ++j)
          Carry |= (std::bit_cast<std::uint64_t>(Cell(i, j)) & kInfinityBits) + kExponentOne;
      Beyond = Beyond || (Carry >> 63) != 0;
    }
    if (CovarMat->OnChange) {
      for (std::size_t i = first; i < first + rows; ++i) {
        for (std::size_t j = 0; j <= i; ++j) {
          CovarMat->SetVal(Ix(j), Ix(i), Cell(i, j));
          CovarMat->SetVal(Ix(i), Ix(j), Cell(i, j));
        }
      }
    } else {
      for (std::size_t j = 0; j < first + rows; ++j)
        for (std::size_t i = std::max(j, first); i < first + rows; ++i)
          CovarMat->SetVal(Ix(j), Ix(i), Cell(i, j));
      for (std::size_t i = first; i < first + rows; ++i)
        for (std::size_t j = 0; j <= i; ++j) CovarMat->SetVal(Ix(i), Ix(j), Cell(i, j));
    }
    if (first + rows < last) break;
  }
  return !AbortMathProc && !Beyond && DataFinite;
}

Boolean CalcEigVec(TMatrix* Mat) {
  if (Mat == nullptr) return false;
  const Integer n = Mat->NrOfColumns();
  if (n > kMaxEigenOrder) return false;
  // An element that is not finite has no eigen decomposition (the rotations would give the
  // eigenvalues of other data): refused before the store changes.
  for (Integer c = 1; c <= n; ++c)
    for (Integer r = 1; r <= c; ++r)
      if (!std::isfinite(Mat->GetVal(c, r))) return false;
  const std::size_t nn = static_cast<std::size_t>(n);
  gEigen.Size = n;
  // The work copy: a(r, c) = a(c, r) = Mat's element in row r, column c above the diagonal
  // (0-based, row-major), so that a rotation updates two contiguous rows; its diagonal holds 0.
  // Mat receives the final elements at the end.
  std::vector<Double> a;
  try {
    gEigen.Vectors.assign(nn * nn, 0.0);
    gEigen.Values.assign(nn, 0.0);
    a.assign(nn * nn, 0.0);
  } catch (const std::bad_alloc&) {
    gEigen.Vectors = {};
    gEigen.Values = {};
    throw EKYTMath2Error(u"CalcEigVec: not enough memory");
  }
  AbortMathProc = false;
  Boolean result = true;
  std::vector<Double>& lambda = gEigen.Values;
  Double* const vt = gEigen.Vectors.data();  // eigenvector k in row k
  Double* const w = a.data();
  for (std::size_t r = 0; r < nn; ++r)
    for (std::size_t c = r + 1; c < nn; ++c)
      w[r * nn + c] = w[c * nn + r] =
          Mat->GetVal(static_cast<Integer>(c) + 1, static_cast<Integer>(r) + 1);
  std::vector<Double> b(nn, 0.0);
  std::vector<Double> z(nn, 0.0);
  for (std::size_t i = 0; i < nn; ++i) {
    vt[i * nn + i] = 1;
    b[i] = Mat->GetVal(static_cast<Integer>(i) + 1, static_cast<Integer>(i) + 1);
    lambda[i] = b[i];
  }
  // Elements whose largest magnitude lies outside 2^-400 .. 2^400 (where the sums and products
  // of the rotations would overflow, or lose digits among the subnormal numbers) are rotated
  // divided by a power of two near it (exact): the eigenvectors do not depend on it, the
  // eigenvalues and the elements written back are multiplied back.
  Double Big = 0;
  for (const Double v : a) Big = std::max(Big, std::fabs(v));
  for (const Double v : b) Big = std::max(Big, std::fabs(v));
  const Double Unit =
      Big > 0 && (Big < 0x1p-400 || Big > 0x1p400) ? detail::PowerOfTwoScale(Big) : 1.0;
  if (Unit != 1.0) {
    for (Double& v : a) v /= Unit;
    for (std::size_t i = 0; i < nn; ++i) lambda[i] = b[i] /= Unit;
  }
  bool written = false;  // an element of the work copy changed

  bool ended = false;
  for (Integer pass = 1; !ended && !AbortMathProc; ++pass) {
    Progress(1);
    Double sm = 0;
    for (std::size_t p = 0; p + 1 < nn; ++p)
      for (std::size_t q = p + 1; q < nn; ++q) sm += std::fabs(w[p * nn + q]);
    if (sm == 0) break;
    const Double threshold = pass < 4 ? 0.2 * sm / static_cast<Double>(Int64{n} * n) : 0.0;
    for (std::size_t p = 0; p + 1 < nn && !AbortMathProc; ++p) {
      Double* const ap = w + p * nn;
      // Without a feedback routine the row's progress steps are added when the row is done.
      const bool feedback = MathFeedBackProc.load() != nullptr;
      std::size_t steps = 0;
      bool stopped = false;
      // The pairs (p, q) in blocks of columns q0 .. qEnd - 1. A rotation changes rows p and q
      // in place; column p is mirrored from row p after the last pair (no pair of this p reads
      // it), the columns of the block's rotated pairs from their rows once the block is done.
      // Within the block row q first takes its elements from the rows of the block's earlier
      // rotated pairs (their rotations changed them after row q was last mirrored).
      for (std::size_t q0 = p + 1; q0 < nn && !stopped; q0 += kEigenBlock) {
        const std::size_t qLast = std::min(q0 + kEigenBlock, nn);
        std::size_t qEnd = q0;
        std::size_t rotated[kEigenBlock];  // the pairs of the block that rotated
        std::size_t nRotated = 0;
        for (std::size_t q = q0; q < qLast; ++q) {
          if (AbortMathProc) {
            stopped = true;
            break;
          }
          if (feedback) {
            Progress(1);
          } else {
            ++steps;
          }
          qEnd = q + 1;
          Double* const aq = w + q * nn;
          for (std::size_t r = 0; r < nRotated; ++r) aq[rotated[r]] = w[rotated[r] * nn + q];
          const Double apq = ap[q];
          const Double g = 200 * std::fabs(apq);
          if (pass >= 5 && std::fabs(lambda[p]) + g == std::fabs(lambda[p]) &&
              std::fabs(lambda[q]) + g == std::fabs(lambda[q])) {
            ap[q] = aq[p] = 0;
            written = true;
            continue;
          }
          if (!(std::fabs(apq) > threshold)) continue;
          Double h = lambda[q] - lambda[p];
          Double t;
          if (std::fabs(h) + g == std::fabs(h)) {
            t = apq / h;
          } else {
            const Double theta = h / apq / 2;
            t = 1 / (std::fabs(theta) + std::sqrt(theta * theta + 1));
            if (theta < 0) t = -t;
          }
          const Double c = 1 / std::sqrt(t * t + 1);
          const Double s = t * c;
          const Double tau = s / (1 + c);
          h = t * apq;
          z[p] -= h;
          z[q] += h;
          lambda[p] -= h;
          lambda[q] += h;
          written = true;
          // Every other element of rows p and q: the whole rows are rotated and the four
          // elements in columns p and q (the diagonal and the annihilated pair) set to 0.
          RotateKernel(ap, aq, nn, s, tau);
          ap[p] = ap[q] = aq[p] = aq[q] = 0;
          RotateKernel(vt + p * nn, vt + q * nn, nn, s, tau);
          rotated[nRotated++] = q;
        }
        if (nRotated > 0) MirrorKernel(w, nn, p, q0, qEnd, rotated, nRotated);
      }
      for (std::size_t j = 0; j < nn; ++j) w[j * nn + p] = ap[j];
      if (steps > 0) ProgressSteps(steps);
    }
    for (std::size_t i = 0; i < nn; ++i) {
      b[i] += z[i];
      lambda[i] = b[i];
      z[i] = 0;
    }
    if (pass == 100) {
      result = false;
      ended = true;
    }
  }
  if (Unit != 1.0)
    for (Double& l : lambda) l *= Unit;
  if (written) {
    for (std::size_t r = 0; r < nn; ++r)
      for (std::size_t c = r + 1; c < nn; ++c)
        Mat->SetVal(static_cast<Integer>(c) + 1, static_cast<Integer>(r) + 1, w[r * nn + c] * Unit);
  }
  if (AbortMathProc) result = false;
  return result;
}

Double GetEigenResult(Integer first, Integer second) {
  const Integer n = gEigen.Size;
  if (gEigen.Values.empty() || gEigen.Vectors.empty()) return 0.0;
  if (first < 1 || first > n || second < 0 || second > n) return 0.0;
  const std::size_t k = static_cast<std::size_t>(first - 1);
  if (second == 0) return gEigen.Values[k];
  return gEigen.Vectors[k * static_cast<std::size_t>(n) + static_cast<std::size_t>(second - 1)];
}

Integer GetEigenSize() {
  return gEigen.Size;
}

void RemoveEigenMatrix() {
  gEigen.Values = {};
  gEigen.Vectors = {};
}

Boolean CalcPrincComp(const TMatrix* data, Integer LoC, Integer HiC, Integer LoR, Integer HiR,
                      Integer Mode, Boolean Normalize) {
  const Integer p = HiC - LoC + 1;
  if (data == nullptr || p < 1) return false;
  // The covariance-type matrices of modes 0, 1 and 4 carry the square of the data's unit: for
  // data whose largest magnitude lies outside 2^-250 .. 2^250 their elements would under- or
  // overflow before the eigen analysis sees them. The block is then taken in units of a power
  // of two near its largest magnitude (exact), which leaves the eigenvectors as they are, and
  // the eigenvalues are scaled back (infinity or 0 where they leave the Double range); the
  // normalized eigenvalues do not depend on the unit.
  Double Unit = 1;
  std::unique_ptr<TMatrix> scaled;
  if (Mode == 0 || Mode == 1 || Mode == 4) {
    Double big = 0;
    for (Integer c = LoC; c <= HiC; ++c)
      for (Integer r = LoR; r <= HiR; ++r) big = std::max(big, std::fabs(data->GetVal(c, r)));
    if (big > 0 && std::isfinite(big) && (big < 0x1p-250 || big > 0x1p250)) {
      Unit = detail::PowerOfTwoScale(big);
      scaled = std::make_unique<TMatrix>(nullptr);
      scaled->Resize(p, std::max(HiR - LoR + 1, 1));
      for (Integer c = LoC; c <= HiC; ++c)
        for (Integer r = LoR; r <= HiR; ++r)
          scaled->SetVal(c - LoC + 1, r - LoR + 1, data->GetVal(c, r) / Unit);
    }
  }
  {
    TMatrix covar(nullptr);
    covar.Resize(p, p);
    const Boolean ok = scaled ? CalcCovar(scaled.get(), &covar, 1, p, 1, HiR - LoR + 1, Mode)
                              : CalcCovar(data, &covar, LoC, HiC, LoR, HiR, Mode);
    if (!ok) return false;
    if (!CalcEigVec(&covar)) return false;
  }
  const std::size_t n = static_cast<std::size_t>(gEigen.Size);
  std::vector<Double>& lambda = gEigen.Values;
  if (Normalize) {
    Double total = 0;
    for (const Double v : lambda) total += std::fabs(v);
    if (total != 0) {
      for (Double& v : lambda) v /= total;
    }
  }
  // Selection by the largest positive value: positive eigenvalues first, descending.
  for (std::size_t i = 0; i < n; ++i) {
    Double best = 0;
    std::size_t k = i;
    for (std::size_t j = i; j < n; ++j) {
      if (lambda[j] > best) {
        best = lambda[j];
        k = j;
      }
    }
    if (k == i) continue;
    std::swap(lambda[i], lambda[k]);
    const auto vi = gEigen.Vectors.begin() + static_cast<std::ptrdiff_t>(i * n);
    std::swap_ranges(vi, vi + static_cast<std::ptrdiff_t>(n),
                     gEigen.Vectors.begin() + static_cast<std::ptrdiff_t>(k * n));
  }
  // Ordered in the unit (where no eigenvalue has under- or overflowed), then scaled back.
  if (Unit != 1 && !Normalize)
    for (Double& v : lambda) v = std::ldexp(v, 2 * std::ilogb(Unit));
  return true;
}

Boolean CalcPrincComp(const TMatrix* data, Integer LoC, Integer HiC, Integer LoR, Integer HiR,
                      Integer Mode) {
  return CalcPrincComp(data, LoC, HiC, LoR, HiR, Mode, true);
}

}  // namespace kyt
