// Kernels of the hierarchical clustering, written in the suite's kernel pattern
// (platform/rtl/kernels.h): the vector lanes hold different pairs (or different positions of a
// row), never pieces of one sum, so each result keeps the operations of the plain loop.
#include "numerics/math2/cluster_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "numerics/detail/object_distance.h"
#include "platform/rtl/kernels.h"

namespace kyt::detail {

namespace {

using kernels::LoadVec;
using kernels::TVec;

// Objects whose distances are formed together (each feature value of the others is loaded once
// for all of them), and the number of partner objects per block: 4 x 256 sums (8 KB) stay in
// the first-level cache while the features stream past.
constexpr std::size_t kQueries = 4;
constexpr std::size_t kBlock = 256;

// The sum a measure accumulates over the features.
enum TSumKind { skAbsDiff, skSqrDiff, skProduct };

template <TSumKind Kind>
[[gnu::always_inline]] inline Double Term(Double x, Double y) {
  if constexpr (Kind == skAbsDiff) return std::fabs(x - y);
  if constexpr (Kind == skSqrDiff) return (x - y) * (x - y);
  return x * y;
}

// Acc[q][t] := the sum over the features k = 0 .. d - 1, in ascending k, of the term of object
// i0 + q (clamped to the last object) and object j0 + t.
template <TSumKind Kind>
[[gnu::always_inline]] inline void SumBlock(std::size_t n, std::size_t d, const Double* X,
                                            std::size_t i0, std::size_t j0, std::size_t nb,
                                            Double (&Acc)[kQueries][kBlock]) {
  for (auto& Row : Acc) std::fill(Row, Row + nb, 0.0);
  std::size_t Obj[kQueries];
  for (std::size_t q = 0; q < kQueries; ++q) Obj[q] = std::min(i0 + q, n - 1);
  for (std::size_t k = 0; k < d; ++k) {
    const Double* Col = X + k * n;
    const Double x0 = Col[Obj[0]], x1 = Col[Obj[1]], x2 = Col[Obj[2]], x3 = Col[Obj[3]];
    const Double* __restrict y = Col + j0;
    Double* __restrict a0 = Acc[0];
    Double* __restrict a1 = Acc[1];
    Double* __restrict a2 = Acc[2];
    Double* __restrict a3 = Acc[3];
    for (std::size_t t = 0; t < nb; ++t) {
      const Double yt = y[t];
      a0[t] = a0[t] + Term<Kind>(x0, yt);
      a1[t] = a1[t] + Term<Kind>(x1, yt);
      a2[t] = a2[t] + Term<Kind>(x2, yt);
      a3[t] = a3[t] + Term<Kind>(x3, yt);
    }
  }
}

template <TSumKind Kind>
[[gnu::always_inline]] inline void PairsOfKind(TDistMode Mode, std::size_t n, std::size_t d,
                                               const Double* X, const Double* Sq,
                                               const std::size_t* RowStart, Double* D) {
  alignas(64) Double Acc[kQueries][kBlock];
  for (std::size_t i0 = 0; i0 + 1 < n; i0 += kQueries) {
    const std::size_t nq = std::min(kQueries, n - 1 - i0);
    for (std::size_t j0 = i0 + 1; j0 < n; j0 += kBlock) {
      const std::size_t nb = std::min(kBlock, n - j0);
      SumBlock<Kind>(n, d, X, i0, j0, nb, Acc);
      for (std::size_t q = 0; q < nq; ++q) {
        const std::size_t i = i0 + q;
        const Double Sxx = Sq[i];
        // Partners start after the object itself; pair (i, j) is element j - i - 1 of the row.
        Double* Row = D + RowStart[i];
        for (std::size_t t = i + 1 > j0 ? i + 1 - j0 : 0; t < nb; ++t)
          Row[j0 + t - i - 1] = TObjectDistance::MeasureFromSums(Mode, Acc[q][t], Sxx, Sq[j0 + t]);
      }
    }
  }
}

[[gnu::always_inline]] inline void PairDistancesBody(TDistMode Mode, std::size_t n, std::size_t d,
                                                     const Double* X, const std::size_t* RowStart,
                                                     Double* D) {
  std::vector<Double> Sq;
  switch (Mode) {
    case dmManhattan:
      Sq.assign(n, 0.0);
      PairsOfKind<skAbsDiff>(Mode, n, d, X, Sq.data(), RowStart, D);
      return;
    case dmEuclid:
    case dmEuclidSqr:
      Sq.assign(n, 0.0);
      PairsOfKind<skSqrDiff>(Mode, n, d, X, Sq.data(), RowStart, D);
      return;
    case dmJaccard:
    case dmDice:
      // Each object's sum of squares, in ascending k as the pair sums form it.
      Sq.assign(n, 0.0);
      for (std::size_t k = 0; k < d; ++k) {
        const Double* __restrict Col = X + k * n;
        Double* __restrict s = Sq.data();
        for (std::size_t r = 0; r < n; ++r) s[r] = s[r] + Col[r] * Col[r];
      }
      PairsOfKind<skProduct>(Mode, n, d, X, Sq.data(), RowStart, D);
      return;
    case dmUserDef:
      break;
  }
  for (std::size_t i = 0; i + 1 < n; ++i)
    std::fill(D + RowStart[i], D + RowStart[i] + (n - i - 1), 0.0);
}

using TPairDistancesFn = void(TDistMode, std::size_t, std::size_t, const Double*,
                              const std::size_t*, Double*);

void PairDistancesBaseline(TDistMode Mode, std::size_t n, std::size_t d, const Double* X,
                           const std::size_t* RowStart, Double* D) {
  PairDistancesBody(Mode, n, d, X, RowStart, D);
}
KYT_TARGET_AVX2 void PairDistancesAvx2(TDistMode Mode, std::size_t n, std::size_t d,
                                       const Double* X, const std::size_t* RowStart, Double* D) {
  PairDistancesBody(Mode, n, d, X, RowStart, D);
}
KYT_TARGET_AVX512 void PairDistancesAvx512(TDistMode Mode, std::size_t n, std::size_t d,
                                           const Double* X, const std::size_t* RowStart,
                                           Double* D) {
  PairDistancesBody(Mode, n, d, X, RowStart, D);
}

constinit kernels::TKernel<TPairDistancesFn> PairDistancesKernel{
    {kernels::cfAVX512, &PairDistancesAvx512},
    {kernels::cfAVX2, &PairDistancesAvx2},
    {kernels::cfNone, &PairDistancesBaseline}};

// Lane l keeps the smallest value below Limit among the positions l, l + W, ... and the first
// position holding it; the lanes are then combined (smallest value, then smallest position), and
// the positions after the last full vector are scanned one by one.
template <int W>
[[gnu::always_inline]] inline std::ptrdiff_t RowMinimumBody(const Double* v, std::size_t Count,
                                                            Double Limit) {
  using V = TVec<Double, W>;
  using I = TVec<std::int64_t, W>;
  Double Best = Limit;
  std::int64_t BestIx = -1;
  std::size_t t = 0;
  if (Count >= static_cast<std::size_t>(W)) {
    V m = {};  // every lane is set below; the initializers quiet -Wmaybe-uninitialized
    I Ix = {};
    I Cur = {};
    for (int l = 0; l < W; ++l) {
      m[l] = Limit;
      Ix[l] = -1;
      Cur[l] = l;
    }
    for (; t + W <= Count; t += W) {
      const V x = LoadVec<V>(v + t);
      const auto Lower = x < m;
      m = Lower ? x : m;
      Ix = Lower ? Cur : Ix;
      Cur = Cur + static_cast<std::int64_t>(W);
    }
    for (int l = 0; l < W; ++l) {
      if (Ix[l] < 0) continue;
      if (m[l] < Best || (m[l] == Best && Ix[l] < BestIx)) {
        Best = m[l];
        BestIx = Ix[l];
      }
    }
  }
  for (; t < Count; ++t) {
    if (v[t] < Best) {
      Best = v[t];
      BestIx = static_cast<std::int64_t>(t);
    }
  }
  return static_cast<std::ptrdiff_t>(BestIx);
}

using TRowMinimumFn = std::ptrdiff_t(const Double*, std::size_t, Double);

std::ptrdiff_t RowMinimumBaseline(const Double* v, std::size_t Count, Double Limit) {
  return RowMinimumBody<2>(v, Count, Limit);
}
KYT_TARGET_AVX2 std::ptrdiff_t RowMinimumAvx2(const Double* v, std::size_t Count, Double Limit) {
  return RowMinimumBody<4>(v, Count, Limit);
}
KYT_TARGET_AVX512 std::ptrdiff_t RowMinimumAvx512(const Double* v, std::size_t Count,
                                                  Double Limit) {
  return RowMinimumBody<8>(v, Count, Limit);
}

constinit kernels::TKernel<TRowMinimumFn> RowMinimumKernel{{kernels::cfAVX512, &RowMinimumAvx512},
                                                           {kernels::cfAVX2, &RowMinimumAvx2},
                                                           {kernels::cfNone, &RowMinimumBaseline}};

}  // namespace

void PairDistances(TDistMode Mode, std::size_t n, std::size_t d, const Double* X,
                   const std::size_t* RowStart, Double* D) {
  PairDistancesKernel(Mode, n, d, X, RowStart, D);
  // The pairs whose plain sums may have lost their digits (data far below 1E-154 or above
  // 1E154) are formed again by TObjectDistance::Measure, as DistanceOfObjects forms them: a
  // distance outside 2^-200 .. 2^200 (its square outside 2^-400 .. 2^400, or 0), and for the
  // similarities every pair of an object whose sum of squares lies outside that range.
  const auto Again = [&](std::size_t i, std::size_t j) {
    D[RowStart[i] + j - i - 1] = TObjectDistance::Measure(Mode, [&](auto&& Fn) {
      for (std::size_t k = 0; k < d; ++k) Fn(X[k * n + i], X[k * n + j]);
    });
  };
  if (Mode == dmEuclid || Mode == dmEuclidSqr) {
    const Double Lo = Mode == dmEuclid ? 0x1p-200 : 0x1p-400;
    const Double Hi = Mode == dmEuclid ? 0x1p200 : 0x1p400;
    for (std::size_t i = 0; i + 1 < n; ++i) {
      const Double* Row = D + RowStart[i];
      for (std::size_t j = i + 1; j < n; ++j) {
        const Double v = Row[j - i - 1];
        if (!(v >= Lo && v <= Hi) && !std::isnan(v)) Again(i, j);
      }
    }
  } else if (Mode == dmJaccard || Mode == dmDice) {
    std::vector<char> Out(n, 0);
    bool Any = false;
    for (std::size_t i = 0; i < n; ++i) {
      Double Sq = 0.0;
      for (std::size_t k = 0; k < d; ++k) Sq = Sq + X[k * n + i] * X[k * n + i];
      Out[i] = !SquaresInRange(Sq);
      Any = Any || Out[i];
    }
    if (Any)
      for (std::size_t i = 0; i + 1 < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
          if (Out[i] || Out[j]) Again(i, j);
  }
}

std::ptrdiff_t RowMinimum(const Double* v, std::size_t Count, Double Limit) {
  return RowMinimumKernel(v, Count, Limit);
}

}  // namespace kyt::detail
