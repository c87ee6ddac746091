// Reading the text files of the vectors: the numbers in their words. The file and its words
// (ReadTextWords, ReadTextRows) are read as the matrices read theirs (matrix_io.h). Included
// only by the vector sources.
#pragma once

#include <cmath>
#include <vector>

#include "core/KYT_dstruct.h"
#include "numerics/matrix/matrix_io.h"

namespace kyt::detail {

// A word as an element: a number with a decimal point (and an optional exponent); for
// Integers rounded to the nearest, halves to even, and refused beyond the Integer range.
inline bool ParseElement(StringView Word, Double& x) {
  return TryPointTextToDouble(Word, x);
}
inline bool ParseElement(StringView Word, Integer& n) {
  Double x = 0.0;
  if (!TryPointTextToDouble(Word, x)) return false;
  x = std::nearbyint(x);
  if (!(x >= -2147483648.0 && x <= 2147483647.0)) return false;
  n = static_cast<Integer>(x);
  return true;
}

}  // namespace kyt::detail
