// Helpers shared by the statistics tests.
#pragma once

#include <cstddef>
#include <memory>

#include "numerics/KYT_vector.h"

namespace kyt::test {

// A vector holding values (element i + 1 = values[i]).
inline std::unique_ptr<TVector> MakeVector(const TDoubleArray& values) {
  auto v = std::make_unique<TVector>(nullptr);
  v->Resize(static_cast<Integer>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i)
    v->SetElem(static_cast<Integer>(i) + 1, values[i]);
  return v;
}

// Two samples on a grid of 1/8, and the same plus 1E12 (every value exact there, so the
// statistics of the offset data equal those of the small ones). Their means (0.29807... and
// 1.18269...) are rounded by about 2E-5 at the offset, against a spread near 1.5.
inline const TDoubleArray kOffsetA = {0.5,  -1.25, 2.0,   0.75, -0.5, 1.5,  -2.25,
                                      0.25, 1.0,   -0.75, 3.5,  -1.0, 0.125};
inline const TDoubleArray kOffsetB = {1.5,  0.25, 2.75, -0.5, 1.125, 3.0, 0.625,
                                      2.25, -1.0, 1.75, 0.5,  2.125, 1.0};
inline TDoubleArray PlusOffset(TDoubleArray x, Double Offset) {
  for (Double& v : x) v += Offset;
  return x;
}

}  // namespace kyt::test
