// Covariance-type matrices, eigen analysis of symmetric matrices by cyclic Jacobi rotations,
// and principal components, with the unit's process-wide eigen store.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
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
// The data are copied once into a row-major block X (observation r, variable i at X[r ps + i],
// ps = p rounded up to whole tiles, padding 0), centred (and for modes 2 and 3 standardized)
// for the modes that need it. A tile forms the sums of two result rows i0, i0 + 1 for T
// consecutive columns j at once, one vector lane per cell, the observations in ascending
// order: every cell receives exactly the terms of the plain loop in the same order, so the
// result does not depend on the vector width.
//   Mode 0 .. 3: sum + x_i x_j (modes 1 .. 3 on the prepared data)
//   Mode 4:      sum + (x_i - x_j)^2 (raw data)
using kernels::LoadVec;
using kernels::StoreVec;
using kernels::TVec;

template <int W, int NV, bool Differences>
[[gnu::always_inline]] inline void CovarTiles(std::size_t n, std::size_t ps, const Double* X,
                                              std::size_t i0, std::size_t Rows, std::size_t jEnd,
                                              Double* const* Out) {
  using V = TVec<Double, W>;
  constexpr std::size_t T = static_cast<std::size_t>(W) * NV;
  for (std::size_t j0 = 0; j0 < jEnd; j0 += T) {
    V acc[2][NV] = {};
    const Double* x = X + j0;
    for (std::size_t r = 0; r < n; ++r, x += ps) {
      const Double* xr = x - j0;
      V y[NV];
#pragma GCC unroll 8
      for (int v = 0; v < NV; ++v) y[v] = LoadVec<V>(x + v * W);
      for (std::size_t k = 0; k < 2; ++k) {
        if (k >= Rows) break;
        const Double xi = xr[i0 + k];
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
    for (std::size_t k = 0; k < Rows; ++k)
#pragma GCC unroll 8
      for (int v = 0; v < NV; ++v) StoreVec(Out[k] + j0 + v * W, acc[k][v]);
  }
}

// Differences: squared differences (mode 4) instead of products.
template <int W, int NV>
[[gnu::always_inline]] inline void CovarBody(bool Differences, std::size_t n, std::size_t ps,
                                             const Double* X, std::size_t i0, std::size_t Rows,
                                             std::size_t jEnd, Double* const* Out) {
  if (Differences) {
    CovarTiles<W, NV, true>(n, ps, X, i0, Rows, jEnd, Out);
  } else {
    CovarTiles<W, NV, false>(n, ps, X, i0, Rows, jEnd, Out);
  }
}

using TCovarFn = void(bool, std::size_t, std::size_t, const Double*, std::size_t, std::size_t,
                      std::size_t, Double* const*);

void CovarBaseline(bool Differences, std::size_t n, std::size_t ps, const Double* X, std::size_t i0,
                   std::size_t Rows, std::size_t jEnd, Double* const* Out) {
  CovarBody<2, 4>(Differences, n, ps, X, i0, Rows, jEnd, Out);
}
KYT_TARGET_AVX2 void CovarAvx2(bool Differences, std::size_t n, std::size_t ps, const Double* X,
                               std::size_t i0, std::size_t Rows, std::size_t jEnd,
                               Double* const* Out) {
  CovarBody<4, 4>(Differences, n, ps, X, i0, Rows, jEnd, Out);
}
KYT_TARGET_AVX512 void CovarAvx512(bool Differences, std::size_t n, std::size_t ps, const Double* X,
                                   std::size_t i0, std::size_t Rows, std::size_t jEnd,
                                   Double* const* Out) {
  CovarBody<8, 4>(Differences, n, ps, X, i0, Rows, jEnd, Out);
}

constinit kernels::TKernel<TCovarFn> CovarKernel{{kernels::cfAVX512, &CovarAvx512},
                                                 {kernels::cfAVX2, &CovarAvx2},
                                                 {kernels::cfNone, &CovarBaseline}};

// Widest tile of the variants (columns of X are padded to a multiple of it).
constexpr std::size_t kCovarTile = 32;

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

// Count progress steps by 1, each added to ProcStat as Progress(1) would add it; for runs
// without a feedback routine (one atomic update instead of Count).
void ProgressSteps(std::size_t Count) {
  Double v = ProcStat.load();
  Double next;
  do {
    next = v;
    for (std::size_t i = 0; i < Count; ++i) next += 1;
  } while (!ProcStat.compare_exchange_weak(v, next));
  if (FeedBackProcType f = MathFeedBackProc.load()) f(next);
}

}  // namespace

Boolean CalcCovar(const TMatrix* data, TMatrix* CovarMat, Integer LoC, Integer HiC, Integer LoR,
                  Integer HiR, Integer Mode) {
  AbortMathProc = false;
  if (data == nullptr || CovarMat == nullptr) return false;
  if (LoC == 0 && HiC == 0) {
    LoC = 1;
    HiC = data->NrOfColumns();
  }
  const Integer p = HiC - LoC + 1;
  const Integer n = HiR - LoR + 1;
  if (CovarMat->NrOfColumns() < p || CovarMat->NrOfRows() < p) return false;
  // Fewer than two observations estimate nothing: every element becomes NaN.
  const Double divisor = n >= 2 ? n - 1.0 : std::numeric_limits<Double>::quiet_NaN();
  const std::size_t np = static_cast<std::size_t>(std::max(p, 0));
  const std::size_t nn = static_cast<std::size_t>(std::max(n, 0));
  const std::size_t ps = (np + kCovarTile - 1) / kCovarTile * kCovarTile;
  // The data block, read once before anything is written (CovarMat may be data).
  std::vector<Double> x(nn * ps, 0.0);
  for (std::size_t i = 0; i < np; ++i)
    for (std::size_t r = 0; r < nn; ++r)
      x[r * ps + i] = data->GetVal(LoC + static_cast<Integer>(i), LoR + static_cast<Integer>(r));
  // Means and standard deviations, from the deviations about the mean with the corrected
  // two-pass form (a negative variance becomes 0), the deviations divided by a power of two
  // near the largest of them before they are squared, so that tiny or huge data neither
  // underflow nor overflow; modes 1 .. 3 then work on the deviations. Modes 2 and 3 divide
  // each column's deviations by its standard deviation (a column of equal values, or of
  // deviations that round to a zero spread, becomes 0): the correlations are then plain
  // cross products, which cannot under- or overflow.
  std::vector<Double> mean(np, 0.0);
  std::vector<Double> sd(np, 0.0);    // in units of the column's scale
  std::vector<Double> unit(np, 1.0);  // the column's scale
  if (Mode > 0) {
    for (std::size_t r = 0; r < nn; ++r) {
      for (std::size_t i = 0; i < np; ++i) mean[i] += x[r * ps + i];
      Progress(1);
    }
    if (n >= 2) {
      const Double cnt = static_cast<Double>(n);
      for (std::size_t i = 0; i < np; ++i) {
        mean[i] = mean[i] / cnt;
        Double big = 0;
        for (std::size_t r = 0; r < nn; ++r)
          big = std::max(big, std::fabs(x[r * ps + i] - mean[i]));
        unit[i] = detail::PowerOfTwoScale(big);
        Double dev = 0;
        Double dev2 = 0;
        for (std::size_t r = 0; r < nn; ++r) {
          const Double d = (x[r * ps + i] - mean[i]) / unit[i];
          dev += d;
          dev2 += d * d;
        }
        sd[i] = std::sqrt(std::max(0.0, (dev2 - dev * dev / cnt) / (cnt - 1)));
      }
    } else {
      std::fill(mean.begin(), mean.end(), 0.0);
    }
    if (Mode == 1) {
      for (std::size_t r = 0; r < nn; ++r)
        for (std::size_t i = 0; i < np; ++i) x[r * ps + i] = x[r * ps + i] - mean[i];
    } else if (Mode == 2 || Mode == 3) {
      for (std::size_t r = 0; r < nn; ++r)
        for (std::size_t i = 0; i < np; ++i) {
          Double& v = x[r * ps + i];
          v = sd[i] > 0 ? (v - mean[i]) / unit[i] / sd[i] : 0.0;
        }
    }
  }
  std::vector<Double> sums(2 * ps, 0.0);
  for (std::size_t i = 0; i < np; i += 2) {
    if (AbortMathProc) break;
    // Progress of the row's elements; a second row joins unless the first aborted.
    for (std::size_t j = 0; j <= i; ++j) Progress(n);
    std::size_t rows = 1;
    if (i + 1 < np && !AbortMathProc) {
      rows = 2;
      for (std::size_t j = 0; j <= i + 1; ++j) Progress(n);
    }
    if (Mode >= 0 && Mode <= 4) {
      Double* out[2] = {sums.data(), sums.data() + ps};
      const std::size_t jEnd = (i + rows + kCovarTile - 1) / kCovarTile * kCovarTile;
      CovarKernel(Mode == 4, nn, ps, x.data(), i, rows, jEnd, out);
    }
    for (std::size_t k = 0; k < rows; ++k) {
      const Integer ri = static_cast<Integer>(i + k) + 1;
      for (std::size_t j = 0; j <= i + k; ++j) {
        Double c = 0;
        if (Mode >= 0 && Mode <= 4) c = sums[k * ps + j] / divisor;
        if (Mode == 3) c = c * c;
        if (Mode == 2 && i + k == j && n >= 2) c = 1.0;
        const Integer rj = static_cast<Integer>(j) + 1;
        CovarMat->SetVal(rj, ri, c);
        CovarMat->SetVal(ri, rj, c);
      }
    }
  }
  return !AbortMathProc;
}

Boolean CalcEigVec(TMatrix* Mat) {
  if (Mat == nullptr) return false;
  const Integer n = Mat->NrOfColumns();
  if (n > kMaxEigenOrder) return false;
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
  if (written) {
    for (std::size_t r = 0; r < nn; ++r)
      for (std::size_t c = r + 1; c < nn; ++c)
        Mat->SetVal(static_cast<Integer>(c) + 1, static_cast<Integer>(r) + 1, w[r * nn + c]);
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
  {
    TMatrix covar(nullptr);
    covar.Resize(p, p);
    if (!CalcCovar(data, &covar, LoC, HiC, LoR, HiR, Mode)) return false;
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
  return true;
}

Boolean CalcPrincComp(const TMatrix* data, Integer LoC, Integer HiC, Integer LoR, Integer HiR,
                      Integer Mode) {
  return CalcPrincComp(data, LoC, HiC, LoR, HiR, Mode, true);
}

}  // namespace kyt
