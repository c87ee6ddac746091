// Rounding and basic mathematics of the run-time layer.
//
// Every routine has a defined result for every argument, NaN and infinities included:
//  - Round and Trunc return a 64-bit integer. For NaN, an infinity or a value whose result
//    does not fit in Int64 they return INT64_MIN (the "integer indefinite" value that the
//    processor's own conversion gives), never an undefined C++ conversion.
//  - Floor and Ceil return a 32-bit Integer; for NaN, infinities and results outside the
//    Integer range they return INT32_MIN.
//  - Int, Frac, SimpleRoundTo, Power and ArcTan2 return floating-point values and pass NaN
//    through; Frac of an infinity is NaN.
#pragma once

#include "platform/rtl/types.h"

namespace kyt {

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
Int64 Round(Extended x);
// Integer part, cut toward zero (-2.7 -> -2).
Int64 Trunc(Extended x);
// Integer part as a floating-point value, cut toward zero; NaN and infinities are returned
// unchanged.
Double Int(Double x);
Extended Int(Extended x);
// x - Int(x), with the sign of x; NaN for NaN and infinities.
Double Frac(Double x);
Extended Frac(Extended x);
// Largest Integer not above x / smallest Integer not below x.
Integer Floor(Extended x);
Integer Ceil(Extended x);
// x rounded to a multiple of 10^Digit, halves away from zero: SimpleRoundTo(1.2345, -2) is
// 1.23, SimpleRoundTo(1250, 2) is 1300, SimpleRoundTo(-2.5, 0) is -3. Values too large to
// have a digit at that place are returned unchanged; a Digit above 308 gives 0.
Double SimpleRoundTo(Double x, Integer Digit = -2);
// Base raised to Exponent: 1 for an Exponent of 0 (whatever Base), otherwise the IEEE power
// function (NaN for a negative Base with a non-integer Exponent, +INF for 0 raised to a
// negative Exponent).
Double Power(Double Base, Double Exponent);
Extended Power(Extended Base, Extended Exponent);
// Angle of the point (x, y) in radians, -pi .. pi (the IEEE two-argument arctangent).
Double ArcTan2(Double y, Double x);
Extended ArcTan2(Extended y, Extended x);

}  // namespace kyt
