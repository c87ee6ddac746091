// Locale-aware case routines. They stand for the system's locale folding with one fixed
// Unicode table (Unicode 14, the one-to-one mappings of the Basic Multilingual Plane), so the
// results are the same on every machine whatever locale is set. A character whose case form
// would be longer than one character (sharp s upper-cases to "SS") or has no case keeps its
// form; surrogate code units are left as they are.
#pragma once

#include "platform/rtl/types.h"

namespace kyt {

Char UnicodeUpCase(Char c);
Char UnicodeLowCase(Char c);
String AnsiUpperCase(StringView s);
String AnsiLowerCase(StringView s);
// Case-insensitive comparison: both texts are folded character by character (upper case,
// then lower case, so that the two forms of a letter such as the Kelvin sign and 'k' meet)
// and compared by code unit. <0, 0 or >0.
Integer AnsiCompareText(StringView a, StringView b);
bool AnsiSameText(StringView a, StringView b);

}  // namespace kyt
