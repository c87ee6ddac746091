// Cell arithmetic of the array routines: Integer arithmetic that wraps around in 32-bit
// two's complement (done in uint32_t, because signed overflow is undefined in C++), and the
// conversions between element types. Included only by the sources of KYT_openarrays
// and of the numeric containers.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "platform/rtl/math.h"
#include "platform/rtl/types.h"

namespace kyt::detail {

inline Integer WrapAdd(Integer a, Integer b) {
  return static_cast<Integer>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline Integer WrapSub(Integer a, Integer b) {
  return static_cast<Integer>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline Integer WrapMul(Integer a, Integer b) {
  return static_cast<Integer>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
// -a; -2147483648 stays -2147483648.
inline Integer WrapNeg(Integer a) {
  return static_cast<Integer>(0u - static_cast<std::uint32_t>(a));
}

// Cell arithmetic for either element type: Integers wrap, Doubles follow IEEE 754.
inline Integer CellAdd(Integer a, Integer b) {
  return WrapAdd(a, b);
}
inline Double CellAdd(Double a, Double b) {
  return a + b;
}
inline Integer CellSub(Integer a, Integer b) {
  return WrapSub(a, b);
}
inline Double CellSub(Double a, Double b) {
  return a - b;
}
inline Integer CellMul(Integer a, Integer b) {
  return WrapMul(a, b);
}
inline Double CellMul(Double a, Double b) {
  return a * b;
}

// Double to Integer: limited to -2147483648.0 .. 2147483647.0, then rounded to the nearest
// integer with halves to the even one. A NaN gives 0.
inline Integer DoubleToInteger(Double x) {
  if (std::isnan(x)) return 0;
  if (x < -2147483648.0) x = -2147483648.0;
  if (x > 2147483647.0) x = 2147483647.0;
  return static_cast<Integer>(Round(x));
}

// A cell of type S stored into a cell of type D: Double to Integer as above; Double to
// Single the nearest Single (an infinity beyond its range); Single and Integer to Double
// exactly; a cell of the same type unchanged.
template <class D, class S>
D ConvertCell(S x) {
  if constexpr (std::is_same_v<D, Integer> && std::is_floating_point_v<S>) {
    return DoubleToInteger(static_cast<Double>(x));
  } else {
    return static_cast<D>(x);
  }
}

}  // namespace kyt::detail
