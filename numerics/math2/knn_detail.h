// Distance kernel and data copies shared by the nearest-neighbour and clustering routines of
// KYT_math2 (private to the unit).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "numerics/KYT_matrix.h"
#include "numerics/KYT_vector.h"
#include "numerics/detail/stable_sums.h"

namespace kyt::detail {

// Out[j] := sum over f = 0 .. NrFeat - 1, ascending, of (Cols[f][First + j] - Query[f])^2 for
// j = 0 .. Count - 1: one query against Count objects held column by column. The vector lanes
// hold different objects, so every variant gives the bits of the plain loop.
void SquaredDistances(std::size_t Count, std::size_t NrFeat, const double* const* Cols,
                      std::size_t First, const double* Query, double* Out);

// For j = 0 .. Count - 1: over the centres k = 0 .. NrCentres - 1 in order (Centres row-major,
// NrFeat values each), Best[j] := the smallest squared distance of object First + j found so
// far (a strictly smaller one replaces it; Best[j] and BestK[j] start at the largest Double and
// 0) and BestK[j] := its centre. Work holds at least min(Count, 512) doubles.
void NearestCentres(std::size_t Count, std::size_t NrFeat, const double* const* Cols,
                    std::size_t First, const double* Centres, std::size_t NrCentres, double* Best,
                    std::int64_t* BestK, double* Work);

// How TObjectColumns reaches the cells: a copy, where code that the routine does not control
// (an event handler) runs while the columns are in use and might change the matrix, or the
// matrix's own columns read in place, where nothing can change the matrix meanwhile.
enum TColumnUse { cuCopy, cuInPlace };

// A data matrix column by column (Cols[c][r] = Elem(c + 1, r + 1)), with a pointer to each of
// NrFeat features: features beyond the matrix's columns point to a column of zeros.
class TObjectColumns {
 public:
  TObjectColumns(const TMatrix& Data, std::size_t NrFeat, TColumnUse Use = cuCopy);
  explicit TObjectColumns(const TMatrix& Data, TColumnUse Use = cuCopy)
      : TObjectColumns(Data, static_cast<std::size_t>(Data.NrOfColumns()), Use) {}

  // The largest magnitude of the values (NaN cells are passed over).
  double Largest() const;
  // Divides every value by Unit (a power of two: exact), in a copy of the columns of its own.
  void DivideBy(double Unit);

  std::size_t NrObjects() const { return FRows; }
  std::size_t NrFeatures() const { return FPtr.size(); }
  const double* const* Columns() const { return FPtr.data(); }
  // Feature f (0-based) of object r (0-based).
  double At(std::size_t f, std::size_t r) const { return FPtr[f][r]; }

 private:
  std::size_t FRows;
  TDouble2DArray FCols;
  std::vector<double> FZeros;
  std::vector<const double*> FPtr;
};

// Elements 1 .. Count of a vector (0 beyond it).
std::vector<double> VectorValues(const TVector& v, std::size_t Count);

}  // namespace kyt::detail
