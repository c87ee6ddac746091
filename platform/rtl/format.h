// The framework's Format: a format string with argument specifiers, filled from a list of
// arguments of mixed types, e.g. Format(u"%d: %-6s|%8.3f", {42, u"abc", 3.14159}).
//
// Specifier: '%' [index ':'] ['-'] [width] ['.' precision] type, where index (0-based) picks
// the argument and later specifiers continue after it, width and precision may be '*' (taken
// from the next argument, which must be an integer; a negative width left-justifies, a
// negative precision counts as none), '-' left-justifies in the field, and "%%" writes '%'.
// Widths and precisions are at most 1000000. Types (upper or lower case):
//   d  integer, precision = minimum number of digits (zero-filled after the sign)
//   u  integer as unsigned (of its 32- or 64-bit width)
//   x  integer in upper-case hexadecimal (two's complement of its width), precision as for d
//   f  float, fixed with precision decimals (default 2)
//   n  float, as f with thousand separators
//   e  float, FloatToStrF(ffExponent) with precision significant digits (default 15) and at
//      least 3 exponent digits: "1.50000000000000E+003"
//   g  float, FloatToStrF(ffGeneral) with precision significant digits (default 15)
//   s  text or character, precision = maximum number of characters
// Floats use FormatSettings. An unknown type, a malformed specifier or an argument of the
// wrong kind raises EConvertError "Format '<format>' invalid or incompatible with argument";
// a missing argument raises EConvertError "No argument for format '<format>'".
#pragma once

#include <initializer_list>
#include <string_view>
#include <type_traits>

#include "platform/rtl/types.h"

namespace kyt {

// One argument of Format: an integer (32 or 64 bits), a float, a text or a character.
class TVarRec {
 public:
  enum TKind : std::uint8_t { vkInteger, vkInt64, vkExtended, vkString, vkChar };

  template <typename T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char16_t> &&
           !std::is_same_v<T, char>)
      TVarRec(T v) {  // NOLINT: implicit, like the framework's array of const
    if constexpr (std::is_signed_v<T> && sizeof(T) <= 4) {
      FKind = vkInteger;
      FInt = v;
    } else if constexpr (std::is_unsigned_v<T> && sizeof(T) < 4) {
      FKind = vkInteger;
      FInt = v;
    } else {
      FKind = vkInt64;  // 64-bit unsigned values keep their bits
      FInt = static_cast<Int64>(v);
    }
  }
  TVarRec(bool) = delete;
  TVarRec(double v) : FKind(vkExtended), FFloat(v) {}       // NOLINT
  TVarRec(float v) : FKind(vkExtended), FFloat(v) {}        // NOLINT
  TVarRec(long double v) : FKind(vkExtended), FFloat(v) {}  // NOLINT
  TVarRec(Char c) : FKind(vkChar), FText(1, c) {}           // NOLINT
  TVarRec(const Char* s) : FKind(vkString), FText(s) {}     // NOLINT
  TVarRec(StringView s) : FKind(vkString), FText(s) {}      // NOLINT
  TVarRec(const String& s) : FKind(vkString), FText(s) {}   // NOLINT

  TKind Kind() const { return FKind; }
  Int64 AsInt64() const { return FInt; }
  Extended AsExtended() const { return FFloat; }
  const String& AsString() const { return FText; }

 private:
  TKind FKind;
  Int64 FInt = 0;
  Extended FFloat = 0;
  String FText;
};

String Format(StringView Fmt, std::initializer_list<TVarRec> Args);

}  // namespace kyt
