// Pieces of the numeric entry controls: unsigned digit values, the digit pattern of a value
// and the decimal separator of written values.
#pragma once

#include "core/KYT_kytbase.h"

namespace kyt::detail {

// A 32-bit digit pattern read as an unsigned number (0 .. 4294967295).
inline Double UnsignedValue(Integer Pattern) {
  return static_cast<Double>(static_cast<Cardinal>(Pattern));
}

// The value rounded (halves to even) and taken modulo 2^32, as the bit pattern the digit
// writers (Hex, Octal, Bin) take; 0 for NaN and infinities.
Integer ValuePattern(Double Value);

// True when the setting admits the comma but not the point: dsComma, or dsSystem when the
// system's decimal separator is not the point.
bool CommaOnly(TDecPSep Sep);

// strff(Value, Width, -2), the exponent form with a two-digit exponent; a value whose exponent
// needs more digits (|x| >= 1E100 or below 1E-99), which that form fills with asterisks that read
// back as 0, gets the four-digit exponent form strff(Value, Width + 2, -1) instead.
String ExponentText(Double Value, Integer Width);

// Text with its points turned into commas when the setting admits only the comma.
String WithSeparatorOf(const String& Text, TDecPSep Sep);

}  // namespace kyt::detail
