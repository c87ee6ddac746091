// Floating-point numbers and text: the format settings, the framework's conversions
// (FloatToStr, FloatToStrF, StrToFloat ...) and the two fixed-width number forms that the
// suite's formatters build on (FixedForm, ExponentForm).
//
// Digits are produced from the exact binary value and rounded once, halves away from zero
// (2.5 with no decimals gives "3", 0.125 with two decimals "0.13"). At most 18 significant
// digits are produced (the precision of Extended); further places are written as 0.
// A value that rounds to zero is written without a minus sign. NaN is written "NAN", the
// infinities "INF" and "-INF".
#pragma once

#include <optional>
#include <string_view>

#include "platform/rtl/types.h"

namespace kyt {

// Process-wide separators used by FloatToStr, FloatToStrF, Format and StrToFloat (not by
// FixedForm and ExponentForm, which always write a point). Not guarded by a lock.
struct TFormatSettings {
  Char DecimalSeparator = u'.';
  Char ThousandSeparator = u',';
  // Two-digit years are read into the century that ends this many years before the current
  // year (0: the current century).
  Word TwoDigitYearCenturyWindow = 50;
};
extern TFormatSettings FormatSettings;

enum TFloatFormat : std::uint8_t { ffGeneral, ffExponent, ffFixed, ffNumber };

// Text of Value in the given form; Precision (clamped to 1..18) is the number of significant
// digits, Digits means:
//  ffGeneral   shortest text: fixed notation without trailing zeros when the value has at
//              most Precision integer digits and is 0.00001 or more in magnitude, else
//              scientific "d.dddE-x" with at least Digits (0..4) exponent digits, no '+';
//  ffExponent  "-d.ddd...E+xxx" with Precision digits and at least Digits (0..4) exponent
//              digits, the exponent sign always written;
//  ffFixed     "-ddd.ddd" with Digits (0..18) decimals; values with more integer digits than
//              Precision use the scientific form of ffGeneral;
//  ffNumber    as ffFixed with thousand separators in the integer part.
String FloatToStrF(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits);
// FloatToStrF(Value, ffGeneral, 15, 0): "0.1", "1E20", "1.5E-7", "-2.75".
String FloatToStr(Extended Value);

// Text to Double: optional blanks (character 32) around a number of the form
// [sign] digits [separator digits] [E [sign] digits] with at least one mantissa digit, the
// separator being FormatSettings.DecimalSeparator; the whole text must be used. The value is
// the correctly rounded Double; values too small for a Double become 0, values too large are
// an error. StrToFloat raises EConvertError "'<text>' is not a valid floating point value".
Double StrToFloat(StringView s);
bool TryStrToFloat(StringView s, Double& Value);
// The same on bytes, each the code-page character of its code (AnsiToString), for readers that
// scan a file's bytes: the same grammar and the same value as the text form of those bytes.
bool TryStrToFloat(std::string_view s, Double& Value);
Double StrToFloatDef(StringView s, Double Default);
// TryStrToFloat with the point as the separator, whatever FormatSettings says: for readers of
// the texts that FixedForm and ExponentForm write.
bool TryPointStrToFloat(StringView s, Double& Value);

// The words for the values without a decimal form, as those values: "NAN", "INF" and "-INF"
// that the number forms write, and the spellings of other programs (Python, NumPy): an optional
// sign, then "nan", "inf" or "infinity" in any case ("Infinity", "-inf", "NaN"). Blanks around
// them are allowed; nothing for any other text. The bytes form reads a text's code-page bytes.
std::optional<Double> NonFiniteWord(StringView Text);
std::optional<Double> NonFiniteWord(std::string_view Text);

// Whether a number text (blanks before it, the point as separator) denotes a magnitude beyond
// the largest Double even after rounding to the nearest Double: 1.7977E+0308, which the
// exponent form with four decimals writes for DBL_MAX. False for anything else.
bool BeyondDoubleRange(std::string_view Text);
// Text, a form of x that a writer chose (FixedForm, ExponentForm, FloatToStr with its
// separator ...), or where Text denotes a magnitude beyond the largest Double the shortest text
// that reads back as x, the point as separator ("1.7976931348623157e+308"): the few digits of a
// short form round the largest Doubles beyond the range, where no reader takes them back.
String WithinDoubleRange(String Text, Double x);

// Fixed form of (x, Width, Decimals): an optional minus sign, the integer digits and, when
// Decimals is above 0, a point and exactly Decimals decimals (a negative Decimals counts as
// 0), x rounded to that many decimals; right-aligned by blanks in a field of Width characters,
// a longer text is not cut. NaN and infinities give their names in the same field.
String FixedForm(Extended x, Integer Width, Integer Decimals);
// Exponent form of (x, Width): a blank (x >= 0) or a minus sign, one digit, a point,
// Width - 9 decimals (at least 1, so a Width below 10 gives 10 characters), 'E', the
// exponent's sign and the exponent in exactly four digits: ExponentForm(1234.5, 14) is
// " 1.23450E+0003". NaN and infinities give their names right-aligned in Width characters.
String ExponentForm(Extended x, Integer Width);
// The same two texts appended to Out, written in their place without a text of their own
// (for formatters that put many numbers into one long text).
void AppendFixedForm(String& Out, Extended x, Integer Width, Integer Decimals);
void AppendExponentForm(String& Out, Extended x, Integer Width);

namespace detail {
// A finite value as decimal digits: value = 0.Digits * 10^Exponent, Digits without leading or
// trailing zeros (empty for zero).
struct TDecimal {
  bool Negative = false;
  std::string Digits;
  Integer Exponent = 0;
};
// x rounded half away from zero to at most Precision significant digits and, when Decimals is
// 0 or more, to at most Decimals places after the point. x must be finite.
TDecimal FloatToDecimal(Extended x, Integer Precision, Integer Decimals);
// The same result from the exact decimal expansion of x (hundreds to thousands of digits):
// slow, the reference FloatToDecimal is checked against.
TDecimal ExactFloatToDecimal(Extended x, Integer Precision, Integer Decimals);
// "NAN", "INF" or "-INF" for a value that is not finite, otherwise empty.
String NonFiniteText(Extended x);
}  // namespace detail

}  // namespace kyt
