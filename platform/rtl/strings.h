// Text routines of the run-time layer: code-page and UTF-8 conversion and the framework's
// basic string routines. Positions are 1-based; an index outside the text is clamped the way
// the framework clamps it (Copy with a start below 1 starts at 1, past the end gives "").
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/types.h"

namespace kyt {

// ---- conversions at the edges -------------------------------------------------------------
// UTF-16 <-> UTF-8. Invalid input sequences and lone surrogates become U+FFFD.
std::string StringToUtf8(StringView s);
String Utf8ToString(std::string_view s);
// Whether s is UTF-8 throughout (no invalid or cut sequence, overlong form or surrogate).
bool IsValidUtf8(std::string_view s);
// The same test over bytes that come in pieces (a file read block by block): a sequence may be
// cut between two pieces. Add is false from the first invalid sequence on.
class TUtf8Check {
 public:
  bool Add(std::string_view Bytes);
  // The pieces so far are UTF-8 throughout, with no sequence left cut at their end.
  bool Valid() const { return FOk && FCut.empty(); }
  // A byte above 0x7F was among them (the text is not plain ASCII).
  bool BeyondAscii() const { return FHigh; }

 private:
  std::string FCut;  // the start of a sequence that the last piece cut
  bool FOk = true;
  bool FHigh = false;
};
// Text from another program's bytes: UTF-8 when they begin with its byte-order mark (which is
// dropped) or are valid UTF-8, else Windows-1252 (AnsiToString). ASCII reads the same either way.
String TextOfBytes(std::string_view s);
// Well-formed UTF-8 as UTF-8, any other bytes as Windows-1252 (AnsiToString), a byte-order
// mark kept: for texts that say they are UTF-8 but may come from an older writer of the code page.
String Utf8OrAnsiToString(std::string_view s);

// Windows-1252 <-> UTF-16. Every byte maps to one Char (the five bytes that Windows-1252
// leaves undefined map to the C1 control of the same code, so bytes round-trip); a Char that
// the code page cannot hold becomes '?'. StringToAnsi writes one '?' for a character beyond
// U+FFFF (a surrogate pair), as for any other character the code page lacks.
Char AnsiCharToChar(unsigned char c);
unsigned char CharToAnsiChar(Char c);
String AnsiToString(std::string_view s);
// The characters of s written at Out (room for s.size() of them); returns the end.
Char* AnsiToChars(std::string_view s, Char* Out);
AnsiString StringToAnsi(StringView s);

// ---- characters beyond U+FFFF ----------------------------------------------------------------
// Such a character takes two code units in a String: a high surrogate (U+D800..U+DBFF)
// followed by a low one (U+DC00..U+DFFF). A surrogate without its partner is a lone one.
inline bool IsHighSurrogate(Char c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
inline bool IsLowSurrogate(Char c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}
// The character (U+10000..U+10FFFF) that a high surrogate and the low one after it stand for.
inline char32_t SurrogatePairCode(Char High, Char Low) {
  return 0x10000 + ((char32_t{High} - 0xD800) << 10) + (char32_t{Low} - 0xDC00);
}
// Whether the 0-based position Pos (a boundary between code units, 0 .. length) lies between
// the two halves of a pair; false outside 1 .. length - 1.
bool SplitsSurrogatePair(StringView s, Integer Pos);
// The character boundary after the character at Pos (Pos + 2 over a pair, else Pos + 1) and
// before the character that ends at Pos (Pos - 2 over a pair, else Pos - 1), each kept within
// 0 .. length. Positions are 0-based boundaries; a Pos outside is clamped first.
Integer NextCharBoundary(StringView s, Integer Pos);
Integer PrevCharBoundary(StringView s, Integer Pos);
// The number of characters (pairs counted once) in the first Pos code units of s (Pos clamped
// to 0 .. length).
Integer CharCount(StringView s, Integer Pos);
// s with every lone surrogate replaced by U+FFFD (as the UTF-8 conversion writes it).
String WithoutLoneSurrogates(StringView s);
// Whether s holds a lone surrogate (one that the UTF-8 conversion would replace).
bool HasLoneSurrogate(StringView s);

// Short literal helper for tests and messages: plain ASCII / UTF-8 text to String.
inline String S(std::string_view utf8) {
  return Utf8ToString(utf8);
}

// ---- the framework's string routines ---------------------------------------------------------
inline Integer Length(StringView s) {
  return static_cast<Integer>(s.size());
}
// Index characters from Index (1-based), at most Count of them.
String Copy(StringView s, Integer Index, Integer Count);
AnsiString Copy(std::string_view s, Integer Index, Integer Count);
// Position (1-based) of the first occurrence of Substr at or after Offset, 0 if none.
Integer Pos(StringView Substr, StringView s, Integer Offset = 1);
Integer Pos(Char c, StringView s, Integer Offset = 1);
void Delete(String& s, Integer Index, Integer Count);
void Insert(StringView Source, String& s, Integer Index);
// Trim removes leading and trailing characters <= ' ' (blanks and control characters).
String Trim(StringView s);
String TrimLeft(StringView s);
String TrimRight(StringView s);
// Case changes of the ASCII letters A-Z / a-z only.
String UpperCase(StringView s);
String LowerCase(StringView s);
Char UpCase(Char c);
Integer CompareStr(StringView a, StringView b);   // ordinal, <0 / 0 / >0
Integer CompareText(StringView a, StringView b);  // ordinal after ASCII folding
bool SameText(StringView a, StringView b);
String StringOfChar(Char c, Integer Count);
String StringReplaceAll(StringView s, StringView OldPattern, StringView NewPattern);

// ---- integers and text ----------------------------------------------------------------------
String IntToStr(Int64 Value);
// Upper-case hexadecimal with at least Digits digits (more if the value needs them). Negative
// values are written as their two's complement of the argument's width (32 or 64 bits).
String IntToHex(Int64 Value, Integer Digits);
String IntToHex(Integer Value, Integer Digits);
// Decimal integer with optional blanks around it, a sign, and '$', '0x' or 'x' for hexadecimal.
// The value must fit the result's width (32 or 64 bits). Hexadecimal text without a minus sign
// may also be the two's complement pattern of the width ($FFFFFFFF is -1 for StrToInt, and
// 4294967295 for StrToInt64, which reads $FFFFFFFFFFFFFFFF as -1); with a minus sign it is a
// negated magnitude like decimal text ("-$80000000" is the least Integer, "-$80000001" and
// "-$FFFFFFFF" are no Integer). A text out of range is refused, never wrapped.
// Raises EConvertError ("'<text>' is not a valid integer value") on bad text or overflow.
Integer StrToInt(StringView s);
Int64 StrToInt64(StringView s);
Integer StrToIntDef(StringView s, Integer Default);
Int64 StrToInt64Def(StringView s, Int64 Default);
bool TryStrToInt(StringView s, Integer& Value);
bool TryStrToInt64(StringView s, Int64& Value);

namespace detail {
// The reader behind the routines above, for the run-time's other conversions of text (Variant):
// Ok with Value for a text that holds a value of Bits (32 or 64) bits, OutOfRange for an
// integer text of a value beyond them, NotInteger for any other text.
enum class TIntegerText : std::uint8_t { Ok, NotInteger, OutOfRange };
TIntegerText ReadIntegerText(StringView s, unsigned Bits, Int64& Value);
}  // namespace detail

}  // namespace kyt
