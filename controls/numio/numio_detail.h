// Pieces of the numeric entry controls: unsigned digit values, the digit pattern of a value
// and the decimal separator of written and typed values.
#pragma once

#include <cstddef>

#include "core/KYT_kytbase.h"

namespace kyt::detail {

// True for a value whose text the boxes read back as itself (to the digits written): every
// finite Double, up to the largest.
bool Readable(Double Value);

// The fixed-point text of the typed number Typed ([sign] digits [separator digits]) with
// Decimals decimals, its digits kept as typed (a value's digits past 17 significant ones are
// not those typed): leading zeros dropped, an empty whole part written 0, a plus dropped, the
// decimals padded with zeros, the separator the setting writes. Empty when Typed has more
// decimals than that (it is rounded from its value instead) or is no such number.
String TypedFixedText(StringView Typed, Integer Decimals, TDecPSep Sep);

// A 32-bit digit pattern read as an unsigned number (0 .. 4294967295).
inline Double UnsignedValue(Integer Pattern) {
  return static_cast<Double>(static_cast<Cardinal>(Pattern));
}

// True when Digits (hexadecimal, octal or binary digits, Bits = 4, 3 or 1 per digit) stand for
// a number of at most 32 bits; the scanners would wrap a longer one modulo 2^32.
bool DigitsFit32(StringView Digits, unsigned Bits);

// True when the setting admits the comma but not the point: dsComma, or dsSystem when the
// system's decimal separator is not the point.
bool CommaOnly(TDecPSep Sep);

// strff(Value, Width, -2), the exponent form with a two-digit exponent; a value whose exponent
// needs more digits (|x| >= 1E100 or below 1E-99), which that form fills with asterisks that read
// back as 0, gets the four-digit exponent form strff(Value, Width + 2, -1) instead.
String ExponentText(Double Value, Integer Width);

// The scanners' separator mode of a setting (ScanFPNum's DecPChar): 1 the point, 2 the comma, 3
// either; dsSystem is the point or the comma by the system's decimal separator (CommaOnly).
Integer DecPChar(TDecPSep Sep);

// The character the numeric pad's decimal key enters: the separator the setting admits (the
// comma when it admits only the comma, else the point), or Typed under dsBoth, which admits
// either.
Char PadSeparator(TDecPSep Sep, Char Typed);

// True when Text is a number in the scanners' syntax as a whole: IsValidDouble passes and the
// number runs to the end of the text (IsValidDouble alone takes whatever follows a number,
// "2 3.5" or "7,5" under the point).
bool IsWholeNumber(StringView Text, bool AllowExp, TDecPSep Sep);

// Text with its points turned into commas when the setting admits only the comma.
String WithSeparatorOf(const String& Text, TDecPSep Sep);

// True for a character the setting admits as decimal separator, as IsValidFPNum takes them:
// the point unless the setting admits only the comma; the comma under dsBoth and the
// comma-only settings.
bool IsDecimalSeparator(Char c, TDecPSep Sep);
// Index of the first admitted separator in Text; npos when there is none.
std::size_t SeparatorIndex(StringView Text, TDecPSep Sep);
// The number of admitted separators in Text.
Integer SeparatorCount(StringView Text, TDecPSep Sep);
// Where the integer part of Text ends: SeparatorIndex, or the length without a separator.
Integer IntegerEnd(StringView Text, TDecPSep Sep);
// True when an edit that replaced the characters [B, E) of Before by Inserted takes the
// separator of a fixed-point text out while a digit behind it stays: that digit would move into
// the whole part and multiply the number ("3.25" with "." deleted gives 325, with "." replaced
// by 5 gives 3525, with ".2" replaced by 7 gives 375, with "3." replaced by 7 gives 725). An
// edit that takes the decimals with it ("3.25" with ".25" replaced by 7 gives 37) or inserts a
// separator moves nothing.
bool MovesDecimalsIntoWholePart(StringView Before, std::size_t B, std::size_t E,
                                StringView Inserted, TDecPSep Sep);
// The part [B, E) of Before that an edit replaced to give After: the longest common beginning,
// not beyond ChangedFrom, then the longest common end that leaves it alone and does not reach
// before KeptFrom (the start and the end of the selection the edit started from, where known:
// what was selected was replaced, so a character typed over a selection is taken neither for
// one kept before it nor for one kept behind it; 1 typed over the "100." of 100.00 replaced
// them, it did not delete ".00").
void EditedRange(StringView Before, StringView After, std::size_t ChangedFrom, std::size_t KeptFrom,
                 std::size_t& B, std::size_t& E);

// True for a text with no digit: a number only begun ("-", "+", ".", "-."), which reads as 0
// and is taken as typed, neither range-checked as an integer nor rewritten in fixed form.
inline bool HasNoDigit(StringView Text) {
  return Text.find_first_of(u"0123456789") == StringView::npos;
}

// True for a fixed-point text whose digits are all erased: a sign or nothing, the separator,
// then zeros only (the decimals it was written with): "-.00", ".0", ".".
inline bool IsSignAndPadding(StringView Text, TDecPSep Sep) {
  const std::size_t sep = SeparatorIndex(Text, Sep);
  return sep != StringView::npos && HasNoDigit(Text.substr(0, sep)) &&
         Text.find_first_not_of(u'0', sep + 1) == StringView::npos;
}

// True when After is Before with characters taken out in one place and nothing put in (a
// Backspace, a Delete, a cut).
inline bool OnlyDeleted(StringView Before, StringView After) {
  if (After.size() >= Before.size()) return false;
  std::size_t p = 0;
  while (p < After.size() && After[p] == Before[p]) ++p;
  return Before.substr(Before.size() - (After.size() - p)) == After.substr(p);
}

// Value with Decimals decimals (strff(Value, 1, Decimals)) and the separator the setting
// writes; a minus stays in front of a negative value written as zero ("-0.00"), so that a
// number typed from its minus keeps it.
String FixedPointText(Double Value, Integer Decimals, TDecPSep Sep);

}  // namespace kyt::detail
