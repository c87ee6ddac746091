// Windows-1252 for the writers of 8-bit formats that have no escape for the characters the code
// page lacks (ASC and CSV files, the identifiers of binary files): such a character is reported
// before anything is written, never written as '?' (which StringToAnsi does).
#pragma once

#include <cstddef>
#include <optional>

#include "platform/rtl/types.h"

namespace kyt {

// The first character of Text that Windows-1252 cannot hold: its code point (a surrogate pair
// as one character beyond U+FFFF, a lone surrogate as itself) and its 0-based index in Text.
struct TCharBeyondCodePage {
  char32_t Code;
  std::size_t Index;
};
std::optional<TCharBeyondCodePage> FirstCharBeyondCodePage(StringView Text);

// "U+XXXX": the code point in hexadecimal, at least four digits.
String CodePointName(char32_t Code);

// "<Where>: the character U+XXXX cannot be written in the code page Windows-1252" for the first
// character of Text that the code page cannot hold, Where naming its place in the format (a
// caption, "row 3, column 2"); empty when the code page holds Text.
String CodePageTextProblem(StringView Text, StringView Where);
// Raises EConvertError with that message; nothing when the code page holds Text.
void CheckCodePageText(StringView Text, StringView Where);

// CheckCodePageText(Text, Where), then StringToAnsi(Text).
AnsiString StringToAnsiChecked(StringView Text, StringView Where);
// The same for a field that keeps the first Kept characters of Text: only they are checked and
// converted (a character cut off is never written).
AnsiString StringToAnsiChecked(StringView Text, StringView Where, std::size_t Kept);

}  // namespace kyt
