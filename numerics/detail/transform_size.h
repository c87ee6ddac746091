// The block lengths of the Fourier and wavelet transforms: a power of two from 2^0 to 2^23.
#pragma once

#include "platform/rtl/types.h"

namespace kyt::detail {

inline constexpr Integer kMaxTransformSize = Integer{1} << 23;

// Exactly one of the bits 0 .. 23 is set and no other bit.
constexpr bool IsTransformSize(Integer n) {
  return n > 0 && n <= kMaxTransformSize && (n & (n - 1)) == 0;
}

}  // namespace kyt::detail
