// Reading the text files of the vectors: the bytes of a file, its words and the numbers in
// them. Included only by the vector sources.
#pragma once

#include <cmath>
#include <vector>

#include "core/KYT_dstruct.h"
#include "platform/classes/streams.h"

namespace kyt::detail {

// The whole file; false when it cannot be opened or read.
inline bool ReadFileBytes(const String& FileName, std::vector<Byte>& Bytes) {
  try {
    TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
    Bytes.resize(static_cast<std::size_t>(f.Size()));
    if (!Bytes.empty()) f.ReadBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
  } catch (const Exception&) {
    return false;
  }
  return true;
}

// The runs of characters between blanks, tabs and line ends, each byte taken as the character
// of its code.
inline std::vector<String> WordsOf(const std::vector<Byte>& Bytes) {
  std::vector<String> Words;
  String Word;
  for (const Byte b : Bytes) {
    if (b == ' ' || b == '\t' || b == '\r' || b == '\n') {
      if (!Word.empty()) Words.push_back(std::move(Word));
      Word.clear();
    } else {
      Word += static_cast<Char>(b);
    }
  }
  if (!Word.empty()) Words.push_back(std::move(Word));
  return Words;
}

// The number of lines (ended by LF or by the end of the file) that hold a decimal digit.
inline Integer LinesWithDigits(const std::vector<Byte>& Bytes) {
  Integer Count = 0;
  bool Digit = false;
  for (const Byte b : Bytes) {
    if (b == '\n') {
      Count += Digit ? 1 : 0;
      Digit = false;
    } else if (b >= '0' && b <= '9') {
      Digit = true;
    }
  }
  return Count + (Digit ? 1 : 0);
}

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

}  // namespace kyt::detail
