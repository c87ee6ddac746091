// Helpers of the string library shared with other units of the suite; not part of its
// interface.
#pragma once

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "core/KYT_univconst.h"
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

// True when the number text Text, which the scanners read as Scanned, stands for a number
// beyond the largest Double ("2E308", "1E999"): they give +-1.7E308 for it, another number.
// Blanks and a plus in front are passed over, a comma is the decimal separator. Readers that
// refuse such a number (the edit controls, the text file readers) ask this after scanning.
template <class C>
bool BeyondDoubles(std::basic_string_view<C> Text, Double Scanned) {
  if (std::fabs(Scanned) != static_cast<Double>(uc_MaxDouble)) return false;
  std::string t;
  for (const C c : Text) {
    const auto u = static_cast<std::make_unsigned_t<C>>(c);
    if (u > 0x7F) return false;
    if (t.empty() && (u == ' ' || u == '+')) continue;
    t += u == ',' ? '.' : static_cast<char>(u);
  }
  Double v = 0.0;
  // Out of range with the scanner at its limit: an overflow (an underflow reads as 0).
  return std::from_chars(t.data(), t.data() + t.size(), v).ec == std::errc::result_out_of_range;
}

}  // namespace kyt::detail
