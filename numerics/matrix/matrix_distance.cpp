// TMatrix: distances between the objects (rows) of a data matrix.
#include <vector>

#include "numerics/KYT_matrix.h"
#include "numerics/detail/object_distance.h"

namespace kyt {

Double TMatrix::DistanceOfObjects(TDistMode Mode, Integer obj1, Integer obj2) const {
  if (Mode == dmUserDef) {
    Double Distance = 0.0;
    // The handler receives the matrix as its Sender; it is not changed here.
    if (OnCalcDistance) OnCalcDistance(const_cast<TMatrix*>(this), obj1, obj2, Distance);
    return Distance;
  }
  return detail::TObjectDistance::Measure(Mode, [&](auto&& Fn) {
    for (Integer k = 1; k <= FNCol; ++k) Fn(GetVal(k, obj1), GetVal(k, obj2));
  });
}

Integer TMatrix::CalcDistMat(TDistMode Mode, TMatrix* DMat) const {
  if (DMat == nullptr) return -1;
  const Integer p = FNRow;
  Integer Status = 0;
  if (DMat->NrOfColumns() != DMat->NrOfRows()) Status = -1;
  if (DMat->NrOfColumns() != p) Status = -2;
  if (Status != 0) return Status;
  // When DMat is this matrix, every distance is formed before the first cell is written, so
  // that none reads a cell already overwritten.
  std::vector<Double> Precomputed;
  if (DMat == this)
    for (Integer i = 1; i < p; ++i)
      for (Integer j = i + 1; j <= p; ++j) Precomputed.push_back(DistanceOfObjects(Mode, i, j));
  std::size_t Next = 0;
  for (Integer i = 1; i < p; ++i) {
    DMat->SetVal(i, i, 0.0);
    for (Integer j = i + 1; j <= p; ++j) {
      const Double d = DMat == this ? Precomputed[Next++] : DistanceOfObjects(Mode, i, j);
      DMat->SetVal(i, j, d);
      DMat->SetVal(j, i, d);
    }
  }
  DMat->SetVal(p, p, 0.0);
  return 0;
}

}  // namespace kyt
