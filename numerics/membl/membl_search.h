// Search data of the memory-based learner: the independent columns, the transform that turns a
// value vector into the space where distances are plain sums (scaling, or whitening for the
// Mahalanobis distance), and a contiguous, tiled copy of the transformed model rows for the
// distance kernel. Included only by the learner's sources.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_membl.h"

namespace kyt::detail {

// Rows per tile of the model copy: the copy holds, tile after tile, the transformed values of
// 32 rows, dimension by dimension (Data[(tile * P + f) * 32 + lane]), padded with zeros.
inline constexpr Integer MBLTileRows = 32;

struct TMBLSearch {
  // ---- what the data were built from ----
  bool Built = false;
  std::uint64_t StatVersion = 0;
  Integer Cols = 0;
  Integer Rows = 0;
  TMBLDistMode Dist = mblDistEuclid;
  TMBLScalingMode Scaling = mblUnscaled;
  std::vector<std::uint8_t> ColKey;  // per column: role and scale type

  // ---- the transform ----
  std::vector<Integer> Indep;  // 1-based numbers of the independent columns, ascending
  // Standardization: z = (x - Shift) / Scale, or x - Shift where Scale is 0.
  // Mahalanobis: z = L^-1 (x - Shift), L the Cholesky factor (row-major, lower triangle).
  std::vector<Double> Shift;
  std::vector<Double> Scale;
  std::vector<Double> Chol;
  bool Singular = false;  // Mahalanobis only: the covariance has no usable factor
  // The unit of the unscaled and Mahalanobis transforms (DistanceUnit of the independent
  // columns' largest magnitude): the values are divided by it, and unscaled distances
  // multiplied back, so that tiny or huge data keep their distances.
  Double Unit = 1.0;

  // ---- the model copy ----
  bool HasCopy = false;
  Integer Tiles = 0;
  std::vector<Double> Data;
  // Distances of one query to every row of the copy (working storage of the search).
  std::vector<Double> Distances;
  std::vector<std::pair<Double, Integer>> Candidates;

  Integer P() const { return static_cast<Integer>(Indep.size()); }
};

// Builds the key of a table for a learner's settings (role and scale type of every column).
std::vector<std::uint8_t> MBLColumnKey(const TMemBasedLearner& L, const TDataTable& T);

// Rebuilds the transform of S from the table, the column statistics and the settings.
void MBLBuildTransform(TMBLSearch& S, const TDataTable& T, const TMatrix& MeanVar,
                       TMBLDistMode Dist, TMBLScalingMode Scaling);
// Rebuilds the model copy of S (after its transform).
void MBLBuildCopy(TMBLSearch& S, const TDataTable& T);

// Mean and standard deviation of column Col from the column statistics MeanVar (mean in row 1,
// variance in row 2); where the variance left the Double range, the deviation formed directly
// from the column, so that it is finite for all finite data.
void MBLColumnSpread(const TDataTable& T, const TMatrix& MeanVar, Integer Col, Double& Mean,
                     Double& StdDev);

// z := the transform of x (P values, the independent columns in order).
void MBLTransform(const TMBLSearch& S, const Double* x, Double* z);
// The distance between two transformed vectors, summed in column order.
Double MBLDistance(const TMBLSearch& S, const Double* za, const Double* zb);

// Out[j] := the distance from the transformed query z to model row j + 1, for every row of the
// copy (Out holds Tiles * 32 elements; the padding lanes receive meaningless values). The
// same bits as MBLDistance for every row.
void MBLDistancesToAll(const TMBLSearch& S, const Double* z, Double* Out);

}  // namespace kyt::detail
