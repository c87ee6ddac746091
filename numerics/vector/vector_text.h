// Reading the text files of the vectors: the numbers in their words. The file and its words
// (TFileWords) are read as the matrices read theirs (matrix_io.h). Included
// only by the vector sources.
#pragma once

#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "core/KYT_dstruct.h"
#include "numerics/matrix/matrix_io.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"

namespace kyt::detail {

// A word as an element: a number with a decimal point (and an optional exponent); for
// Integers rounded to the nearest, halves to even, and refused beyond the Integer range.
inline bool ParseElement(StringView Word, Double& x) {
  return TryPointTextToDouble(Word, x);
}
inline bool ParseElement(StringView Word, Integer& n) {
  Double x = 0.0;
  if (!TryPointTextToDouble(Word, x)) return false;
  x = std::nearbyint(x);
  if (!(x >= -2147483648.0 && x <= 2147483647.0)) return false;
  n = static_cast<Integer>(x);
  return true;
}

// The same for a word's code-page bytes, as for the text of those bytes.
inline bool ParseElement(std::string_view Word, Double& x) {
  if (FormatSettings.DecimalSeparator == u'.') return TryStrToFloat(Word, x);
  return TryPointTextToDouble(AnsiToString(Word), x);
}
inline bool ParseElement(std::string_view Word, Integer& n) {
  Double x = 0.0;
  if (!ParseElement(Word, x)) return false;
  x = std::nearbyint(x);
  if (!(x >= -2147483648.0 && x <= 2147483647.0)) return false;
  n = static_cast<Integer>(x);
  return true;
}

// A word of the vectors' text files as an element: ParseElement, and for Doubles also the words
// NAN, INF and -INF that StoreOnFile writes for the values without a decimal form.
inline bool ParseFileElement(std::string_view Word, Double& x) {
  if (const std::optional<Double> v = kyt::NonFiniteWord(Word)) {
    x = *v;
    return true;
  }
  return ParseElement(Word, x);
}
inline bool ParseFileElement(std::string_view Word, Integer& n) {
  return ParseElement(Word, n);
}

// The numbers of the words of a text file as elements (ReadWordNumbers of matrix_io.h).
template <class T>
bool ReadWordNumbers(TFileWords& File, Int64 Max, TWordNumbers<T>& Out) {
  return ReadWordNumbers(File, Max, Out,
                         [](std::string_view w, T& x) { return ParseFileElement(w, x); });
}

}  // namespace kyt::detail
