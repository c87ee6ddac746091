// The values of a vector as an array (private to the statistics unit).
#pragma once

#include "core/KYT_kytbase.h"
#include "numerics/KYT_vector.h"

namespace kyt::detail {

// The values of the elements 1 .. NrOfElem (none for a null vector).
inline TDoubleArray VectorValues(const TVector* Data) {
  TDoubleArray values;
  if (Data != nullptr) Data->CopyToArray(values, 1, Data->NrOfElem(), 0);
  return values;
}

}  // namespace kyt::detail
