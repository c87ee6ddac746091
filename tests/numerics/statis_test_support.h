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

}  // namespace kyt::test
