#include "numerics/membl/membl_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "numerics/detail/stable_sums.h"
#include "platform/rtl/kernels.h"

#if KYT_KERNELS_X86
#include <immintrin.h>
#endif

namespace kyt::detail {

namespace {

// A variable whose residual variance, after the variables before it, is at most this share of
// its own variance is taken as a linear combination of them: the covariance is singular.
constexpr Double kSingularShare = 1e-12;

bool IsMahalanobis(TMBLDistMode Dist) {
  return Dist == mblDistMahalanobis;
}

// Sample covariance (divisor n - 1, about the means) of the independent columns, Cholesky
// factor L of it, row-major. False when there are fewer than two rows or L does not exist or a
// pivot is negligible against its variable's variance; true without a factor when there is no
// independent column.
bool FactorCovariance(TMBLSearch& S, const TDataTable& T) {
  const Integer p = S.P();
  const Integer n = T.NrOfRows();
  if (p < 1) return true;  // no independent variable: every distance is 0, as for the others
  if (n < 2) return false;
  const std::size_t pz = static_cast<std::size_t>(p);
  const std::size_t nz = static_cast<std::size_t>(n);
  std::vector<Double> x(pz * nz);  // column-major: x[i * n + r]
  for (std::size_t i = 0; i < pz; ++i)
    for (Integer r = 1; r <= n; ++r)
      x[i * nz + static_cast<std::size_t>(r - 1)] = T.Elem(S.Indep[i], r) / S.Unit;
  S.Shift.assign(pz, 0.0);
  for (std::size_t i = 0; i < pz; ++i) {
    Double sum = 0.0;
    for (std::size_t r = 0; r < nz; ++r) sum += x[i * nz + r];
    S.Shift[i] = sum / static_cast<Double>(n);
    for (std::size_t r = 0; r < nz; ++r) x[i * nz + r] -= S.Shift[i];
  }
  TMatrix cov;
  cov.Resize(p, p);
  for (std::size_t i = 0; i < pz; ++i)
    for (std::size_t j = 0; j <= i; ++j) {
      Double sum = 0.0;
      for (std::size_t r = 0; r < nz; ++r) sum += x[i * nz + r] * x[j * nz + r];
      const Double c = sum / static_cast<Double>(n - 1);
      cov.SetVal(static_cast<Integer>(i) + 1, static_cast<Integer>(j) + 1, c);
      cov.SetVal(static_cast<Integer>(j) + 1, static_cast<Integer>(i) + 1, c);
    }
  std::vector<Double> variance(pz);
  for (std::size_t i = 0; i < pz; ++i)
    variance[i] = cov.Elem(static_cast<Integer>(i) + 1, static_cast<Integer>(i) + 1);
  TMatrix l;
  if (!cov.CholeskyDecomp(&l)) return false;
  S.Chol.assign(pz * pz, 0.0);
  for (std::size_t i = 0; i < pz; ++i) {
    const Double pivot = l.Elem(static_cast<Integer>(i) + 1, static_cast<Integer>(i) + 1);
    if (!(pivot * pivot > kSingularShare * variance[i])) return false;
    // L(row i, column j) is the cell (j, i) of the factor matrix.
    for (std::size_t j = 0; j <= i; ++j)
      S.Chol[i * pz + j] = l.Elem(static_cast<Integer>(j) + 1, static_cast<Integer>(i) + 1);
  }
  return true;
}

// ---- the distance kernel ---------------------------------------------------------------------
// One query against 32 model rows at a time: each lane of the accumulators is one model row, and
// it adds its terms in column order exactly as MBLDistance does, so every variant gives the same
// bits. The Euclidean sums then get their square roots on whole vectors (the instruction is
// correctly rounded, as std::sqrt is), in each variant's own width.

template <int W, int Vecs, bool Manhattan>
[[gnu::always_inline]] inline void TileBody(const Double* tile, Integer p, const Double* z,
                                            Double* out) {
  using V = kernels::TVec<Double, W>;
  constexpr int kLanes = W * Vecs;
  static_assert(MBLTileRows % kLanes == 0);
  for (int o = 0; o < MBLTileRows; o += kLanes) {
    V acc[Vecs];
#pragma GCC unroll 16
    for (int t = 0; t < Vecs; ++t) acc[t] = V{};
    for (Integer f = 0; f < p; ++f) {
      const Double* row = tile + static_cast<std::size_t>(f) * MBLTileRows + o;
      const V a = V{} + z[f];
#pragma GCC unroll 16
      for (int t = 0; t < Vecs; ++t) {
        V d = a - kernels::LoadVec<V>(row + t * W);
        if constexpr (Manhattan) {
          d = d < 0.0 ? -d : d;
          acc[t] += d;
        } else {
          acc[t] += d * d;
        }
      }
    }
#pragma GCC unroll 16
    for (int t = 0; t < Vecs; ++t) kernels::StoreVec(out + o + t * W, acc[t]);
  }
}

template <int W, int Vecs>
[[gnu::always_inline]] inline void DistancesBody(const Double* data, Integer tiles, Integer p,
                                                 const Double* z, bool manhattan, Double* out) {
  const std::size_t tileSize = static_cast<std::size_t>(p) * MBLTileRows;
  for (Integer t = 0; t < tiles; ++t) {
    const Double* tile = data + static_cast<std::size_t>(t) * tileSize;
    Double* o = out + static_cast<std::size_t>(t) * MBLTileRows;
    if (manhattan)
      TileBody<W, Vecs, true>(tile, p, z, o);
    else
      TileBody<W, Vecs, false>(tile, p, z, o);
  }
}

// Distances (Euclidean: with the square root) from z to every row of the copy.
using TDistancesFn = void(const Double*, Integer, Integer, const Double*, bool, Double*);

void DistancesBase(const Double* data, Integer tiles, Integer p, const Double* z, bool manhattan,
                   Double* out) {
  DistancesBody<2, 4>(data, tiles, p, z, manhattan, out);
  if (manhattan) return;
  const Integer n = tiles * MBLTileRows;
#if KYT_KERNELS_X86
  for (Integer j = 0; j < n; j += 2) _mm_storeu_pd(out + j, _mm_sqrt_pd(_mm_loadu_pd(out + j)));
#else
  for (Integer j = 0; j < n; ++j) out[j] = std::sqrt(out[j]);
#endif
}
#if KYT_KERNELS_X86
KYT_TARGET_AVX2 void DistancesAvx2(const Double* data, Integer tiles, Integer p, const Double* z,
                                   bool manhattan, Double* out) {
  DistancesBody<4, 4>(data, tiles, p, z, manhattan, out);
  if (manhattan) return;
  for (Integer j = 0; j < tiles * MBLTileRows; j += 4)
    _mm256_storeu_pd(out + j, _mm256_sqrt_pd(_mm256_loadu_pd(out + j)));
}
KYT_TARGET_AVX512 void DistancesAvx512(const Double* data, Integer tiles, Integer p,
                                       const Double* z, bool manhattan, Double* out) {
  DistancesBody<8, 4>(data, tiles, p, z, manhattan, out);
  if (manhattan) return;
  // The masked form with every lane set: the plain one reads an undefined register that GCC
  // reports as maybe uninitialized.
  for (Integer j = 0; j < tiles * MBLTileRows; j += 8) {
    const __m512d v = _mm512_loadu_pd(out + j);
    _mm512_storeu_pd(out + j, _mm512_mask_sqrt_pd(v, 0xFF, v));
  }
}
constinit const kernels::TKernel<TDistancesFn> Distances = {{kernels::cfAVX512, &DistancesAvx512},
                                                            {kernels::cfAVX2, &DistancesAvx2},
                                                            {kernels::cfNone, &DistancesBase}};
#else
constinit const kernels::TKernel<TDistancesFn> Distances = {{kernels::cfNone, &DistancesBase}};
#endif

}  // namespace

std::vector<std::uint8_t> MBLColumnKey(const TMemBasedLearner& L, const TDataTable& T) {
  std::vector<std::uint8_t> key(static_cast<std::size_t>(T.NrOfColumns()));
  for (Integer c = 1; c <= T.NrOfColumns(); ++c)
    key[static_cast<std::size_t>(c - 1)] =
        static_cast<std::uint8_t>(L.GetVarType(c) | (T.MScaleType(c) << 2));
  return key;
}

void MBLBuildTransform(TMBLSearch& S, const TDataTable& T, const TMatrix& MeanVar,
                       TMBLDistMode Dist, TMBLScalingMode Scaling) {
  S.Indep.clear();
  for (std::size_t c = 0; c < S.ColKey.size(); ++c)
    if ((S.ColKey[c] & 3) == mblVarIndep) S.Indep.push_back(static_cast<Integer>(c) + 1);
  const std::size_t pz = S.Indep.size();
  S.Dist = Dist;
  S.Scaling = Scaling;
  S.Shift.assign(pz, 0.0);
  S.Scale.assign(pz, 0.0);
  S.Chol.clear();
  S.Singular = false;
  // Tiny or huge data: the unscaled and the whitening transform work in a unit in which the
  // squares of the values and of their differences keep their digits.
  Double Big = 0.0;
  for (const Integer c : S.Indep)
    for (Integer r = 1; r <= T.NrOfRows(); ++r) Big = std::max(Big, std::fabs(T.Elem(c, r)));
  S.Unit = Scaling == mblStandardized && !IsMahalanobis(Dist) ? 1.0 : DistanceUnit(Big);
  if (IsMahalanobis(Dist)) {
    S.Singular = !FactorCovariance(S, T);
  } else if (Scaling == mblStandardized) {
    for (std::size_t i = 0; i < pz; ++i)
      MBLColumnSpread(T, MeanVar, S.Indep[i], S.Shift[i], S.Scale[i]);
  }
  S.HasCopy = false;
  S.Data.clear();
  S.Data.shrink_to_fit();
}

void MBLColumnSpread(const TDataTable& T, const TMatrix& MeanVar, Integer Col, Double& Mean,
                     Double& StdDev) {
  Mean = MeanVar.Elem(Col, 1);
  const Double Variance = MeanVar.Elem(Col, 2);
  StdDev = std::sqrt(Variance);
  if (Variance >= std::numeric_limits<Double>::min() &&
      Variance <= std::numeric_limits<Double>::max())
    return;
  // A variance beyond the Double range (or below its normal numbers): the standard deviation
  // formed directly, in units of a power of two near the largest deviation.
  const Integer n = T.NrOfRows();
  const TScaledSquares q = SumOfSquaredDeviations([&](auto Take) {
    for (Integer r = 1; r <= n; ++r) Take(T.Elem(Col, r) - Mean);
  });
  StdDev = ScaledRoot(q, n - 1);
}

void MBLTransform(const TMBLSearch& S, const Double* x, Double* z) {
  const std::size_t pz = S.Indep.size();
  if (IsMahalanobis(S.Dist)) {
    // Forward substitution L z = x - mean (in the unit of the search data).
    for (std::size_t i = 0; i < pz; ++i) {
      Double s = x[i] / S.Unit - S.Shift[i];
      for (std::size_t k = 0; k < i; ++k) s -= S.Chol[i * pz + k] * z[k];
      z[i] = s / S.Chol[i * pz + i];
    }
  } else if (S.Scaling == mblStandardized) {
    for (std::size_t i = 0; i < pz; ++i)
      z[i] = S.Scale[i] != 0.0 ? (x[i] - S.Shift[i]) / S.Scale[i] : x[i] - S.Shift[i];
  } else {
    for (std::size_t i = 0; i < pz; ++i) z[i] = x[i] / S.Unit;
  }
}

Double MBLDistance(const TMBLSearch& S, const Double* za, const Double* zb) {
  const std::size_t pz = S.Indep.size();
  Double sum = 0.0;
  switch (S.Dist) {
    case mblDistEuclid:
    case mblDistMahalanobis:
      for (std::size_t i = 0; i < pz; ++i) {
        const Double d = za[i] - zb[i];
        sum += d * d;
      }
      return S.Dist == mblDistEuclid ? std::sqrt(sum) * S.Unit : std::sqrt(sum);
    case mblDistManhattan:
      for (std::size_t i = 0; i < pz; ++i) sum += std::fabs(za[i] - zb[i]);
      return sum * S.Unit;
  }
  return 0.0;
}

void MBLBuildCopy(TMBLSearch& S, const TDataTable& T) {
  const Integer p = S.P();
  const std::size_t pz = S.Indep.size();
  S.Tiles = (S.Rows + MBLTileRows - 1) / MBLTileRows;
  S.Data.assign(static_cast<std::size_t>(S.Tiles) * pz * MBLTileRows, 0.0);
  // Without an independent column the copy holds nothing: every distance is 0.
  if (pz == 0) {
    S.HasCopy = true;
    return;
  }
  std::vector<Double> x(pz), z(pz);
  for (Integer r = 1; r <= S.Rows; ++r) {
    for (std::size_t i = 0; i < pz; ++i) x[i] = T.Elem(S.Indep[i], r);
    MBLTransform(S, x.data(), z.data());
    const std::size_t tile = static_cast<std::size_t>((r - 1) / MBLTileRows);
    const std::size_t lane = static_cast<std::size_t>((r - 1) % MBLTileRows);
    Double* dst = S.Data.data() + tile * static_cast<std::size_t>(p) * MBLTileRows + lane;
    for (std::size_t i = 0; i < pz; ++i) dst[i * MBLTileRows] = z[i];
  }
  S.HasCopy = true;
}

void MBLDistancesToAll(const TMBLSearch& S, const Double* z, Double* Out) {
  const std::size_t n = static_cast<std::size_t>(S.Tiles) * MBLTileRows;
  if (S.P() == 0) {
    for (std::size_t j = 0; j < n; ++j) Out[j] = 0.0;
    return;
  }
  switch (S.Dist) {
    case mblDistEuclid:
    case mblDistMahalanobis:
      Distances(S.Data.data(), S.Tiles, S.P(), z, false, Out);
      break;
    case mblDistManhattan:
      Distances(S.Data.data(), S.Tiles, S.P(), z, true, Out);
      break;
    default:
      for (std::size_t j = 0; j < n; ++j) Out[j] = 0.0;
      return;
  }
  // Unscaled distances of data taken in a unit: back in the data's unit, as MBLDistance.
  if (S.Unit != 1.0 && S.Dist != mblDistMahalanobis)
    for (std::size_t j = 0; j < n; ++j) Out[j] = Out[j] * S.Unit;
}

}  // namespace kyt::detail
