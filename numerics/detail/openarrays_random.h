// Random permutations of the array routines, drawn from the shared random generator.
// Included only by the sources of KYT_openarrays.
#pragma once

#include <vector>

#include "numerics/KYT_math1.h"
#include "platform/rtl/math.h"
#include "platform/rtl/random.h"

namespace kyt::detail {

// Uniform integer 0 .. Range - 1 (Range >= 1). Ranges beyond the Integer range, which only
// the widest Integer spans reach, scale a uniform Double instead; the product stays below
// Range, so cutting toward zero is the floor.
inline Int64 RandomBelow(Int64 Range) {
  if (Range <= 2147483647) return Random(static_cast<Integer>(Range));
  return Trunc(Random() * static_cast<Double>(Range));
}

// For i from n - 1 down to 1, exchanges Data[i] with Data[j]. OneCycle: j is drawn from
// 0 .. i - 1, which makes the result one random cycle through all positions (no value keeps
// its place). Otherwise j is drawn from 0 .. i, the unbiased shuffle in which every
// permutation is equally likely.
template <class T>
void ShuffleDown(std::vector<T>& Data, bool OneCycle) {
  for (Int64 i = static_cast<Int64>(Data.size()) - 1; i >= 1; --i) {
    const Int64 j = RandomBelow(OneCycle ? i : i + 1);
    ExChange(Data[static_cast<std::size_t>(i)], Data[static_cast<std::size_t>(j)]);
  }
}

}  // namespace kyt::detail
