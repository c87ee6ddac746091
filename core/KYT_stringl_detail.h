// Helpers of the string library shared with other units of the suite; not part of its
// interface.
#pragma once

#include "platform/rtl/types.h"

namespace kyt::detail {

// The value 0..15 of a hexadecimal digit ('0'..'9', 'A'..'F', 'a'..'f'); -1 for any other.
Integer HexDigitValue(Char c);
// True for a member of WordSeps; a character above 255 never is one.
bool IsWordSep(Char c);
// The lowest Digits digits of the unsigned 32-bit pattern of Value in base 2^BitsPerDigit
// (digits beyond the pattern are 0), most significant first. Digits 0 counts as 1, a Digits
// above MaxDigits is lowered to it. Serves Hex and the octal and base-2 texts of KYT_math1.
String PatternDigits(Integer Value, Integer Digits, Integer BitsPerDigit, Integer MaxDigits);

}  // namespace kyt::detail
