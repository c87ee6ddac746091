// Column arrays that the regression routines of KYT_math2 compute on (private to the unit): a
// matrix as its columns (A[c][r] = Elem(c + 1, r + 1)), a vector as its values.
#pragma once

#include <cstddef>

#include "numerics/KYT_matrix.h"
#include "numerics/KYT_vector.h"

namespace kyt::detail {

inline TDouble2DArray ColumnsOf(const TMatrix& M) {
  TDouble2DArray a(static_cast<std::size_t>(M.NrOfColumns()),
                   TDoubleArray(static_cast<std::size_t>(M.NrOfRows())));
  for (std::size_t c = 0; c < a.size(); ++c)
    for (std::size_t r = 0; r < a[c].size(); ++r)
      a[c][r] = M.GetVal(static_cast<Integer>(c) + 1, static_cast<Integer>(r) + 1);
  return a;
}

// Resizes M to the columns (each of Rows values) and stores them (OnChange per cell).
inline void StoreColumns(TMatrix& M, const TDouble2DArray& a, std::size_t Rows) {
  M.Resize(static_cast<Integer>(a.size()), static_cast<Integer>(Rows));
  M.CopyFromArray(a, 0, 0, 0, 0, 1, 1);
}

inline TDoubleArray ValuesOf(const TVector& v) {
  TDoubleArray a(static_cast<std::size_t>(v.NrOfElem()));
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = v.GetVal(static_cast<Integer>(i) + 1);
  return a;
}

// Resizes v to the values' length (at least 1) and stores them (OnChange per element).
inline void StoreValues(TVector& v, const TDoubleArray& a) {
  v.Resize(static_cast<Integer>(a.size()));
  for (std::size_t i = 0; i < a.size(); ++i) v.SetVal(static_cast<Integer>(i) + 1, a[i]);
}

inline Double Dot(const TDoubleArray& a, const TDoubleArray& b) {
  Double s = 0;
  for (std::size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
}

}  // namespace kyt::detail
