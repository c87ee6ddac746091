// Builders and readers of three-dimensional matrices for the tests.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "numerics/KYT_matrix.h"

namespace kyt::test {

// An array of the given sizes whose value (x, y, z) is Value(x, y, z); no handlers.
inline std::unique_ptr<TMat3D> MakeMat3D(
    Integer Nc, Integer Nr, Integer Nl,
    const std::function<Double(Integer, Integer, Integer)>& Value) {
  auto m = std::make_unique<TMat3D>(nullptr);
  m->Resize(Nc, Nr, Nl);
  for (Integer x = 1; x <= Nc; ++x)
    for (Integer y = 1; y <= Nr; ++y)
      for (Integer z = 1; z <= Nl; ++z) m->SetVal(x, y, z, Value(x, y, z));
  return m;
}

// The values in walking order (column, row, layer innermost).
inline std::vector<Double> Values3D(const TMat3D& m) {
  std::vector<Double> v;
  for (Integer x = 1; x <= m.NrOfColumns(); ++x)
    for (Integer y = 1; y <= m.NrOfRows(); ++y)
      for (Integer z = 1; z <= m.NrOfLayers(); ++z) v.push_back(m.GetVal(x, y, z));
  return v;
}

// The three sizes.
inline std::vector<Integer> Sizes3D(const TMat3D& m) {
  return {m.NrOfColumns(), m.NrOfRows(), m.NrOfLayers()};
}

}  // namespace kyt::test
