// Builders and readers of four-dimensional matrices for the tests.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "numerics/KYT_matrix.h"

namespace kyt::test {

// A matrix of the given sizes whose cell (x, y, z, t) is Value(x, y, z, t); the matrix has no
// handlers.
inline std::unique_ptr<TMat4D> MakeMat4D(
    Integer Nc, Integer Nr, Integer Nl, Integer Nt,
    const std::function<Double(Integer, Integer, Integer, Integer)>& Value) {
  auto m = std::make_unique<TMat4D>(nullptr);
  m->Resize(Nc, Nr, Nl, Nt);
  for (Integer t = 1; t <= Nt; ++t)
    for (Integer z = 1; z <= Nl; ++z)
      for (Integer y = 1; y <= Nr; ++y)
        for (Integer x = 1; x <= Nc; ++x) m->SetVal(x, y, z, t, Value(x, y, z, t));
  return m;
}

// A code that tells every cell of a matrix of up to 9 in each dimension apart: 1000 x + 100 y
// + 10 z + t.
inline Double CellCode(Integer x, Integer y, Integer z, Integer t) {
  return 1000.0 * x + 100.0 * y + 10.0 * z + t;
}

// The cells in storage order (column fastest, then row, layer, time slot).
inline std::vector<Double> Cells4D(const TMat4D& m) {
  std::vector<Double> v;
  for (Integer t = 1; t <= m.NrOfTimeSlots(); ++t)
    for (Integer z = 1; z <= m.NrOfLayers(); ++z)
      for (Integer y = 1; y <= m.NrOfRows(); ++y)
        for (Integer x = 1; x <= m.NrOfColumns(); ++x) v.push_back(m.GetVal(x, y, z, t));
  return v;
}

// The four sizes.
inline std::vector<Integer> Sizes4D(const TMat4D& m) {
  return {m.NrOfColumns(), m.NrOfRows(), m.NrOfLayers(), m.NrOfTimeSlots()};
}

}  // namespace kyt::test
