// The string library: number scanners and formatters, basic string helpers, character
// classes, trimming, alignment and counting, the byte-substitution scrambler and UU encoding.
//
// Positions are 1-based (0 = not found); a blank is the character 32 only; ASCII folding
// changes A-Z / a-z only, locale folding uses the fixed Unicode table of the run-time layer.
// Apart from WordSeps and the scrambler's tables the routines keep no state and may run on any
// thread. Errors of this unit are EKYTStringlError (declared with the foundation's types).
#pragma once

#include <initializer_list>
#include <span>

#include "core/KYT_kytbase.h"
#include "platform/classes/streams.h"
#include "platform/rtl/types.h"

namespace kyt {

// ==== number scanning =========================================================================
// DecPChar selects the decimal separator: 1 the point, 2 the comma, 3 either (a comma is read
// as a point); any other value accepts none.
//
// ScanFPNum reads a floating-point number at CurPos: leading blanks, a sign, digits, one
// separator, fraction digits and, when AllowExp is true, 'E'/'e' with an optional sign and
// digits (exponent digits beyond a value of 4200 are consumed but not used). It stops at the
// first character that cannot continue the number and leaves CurPos on it (Length + 1 when
// the number runs to the end). A malformed number gives 0 with CurPos on the offending
// character. The number is converted in 80-bit extended precision and clamped to
// +-uc_MaxDouble. An exponent mark without exponent digits ("1E", "1E-") is accepted and
// ignored; a number without any digit (a lone point) is 0.
// A CurPos below 1 or past the end of the text gives 0 and leaves CurPos unchanged; no
// scanner reads outside its text.
Double ScanFPNum(StringView Instring, bool AllowExp, Integer DecPChar, Integer& CurPos);
// Decimal integer at CurPos after blanks: an optional sign directly followed by digits,
// accumulated modulo 2^32 (no overflow detection). CurPos ends on the first character that is
// not a digit, Length + 1 at the end. Blanks are skipped only up to the last character.
Integer ScanDecimal(StringView Instring, Integer& CurPos);
// Hexadecimal integer (0-9, A-F, a-f) at CurPos after blanks, modulo 2^32; a '$' is skipped
// only when it is the first character of the whole text.
Integer ScanHex(StringView Instring, Integer& CurPos);
// True for a non-empty text of digits with an optional leading '+' or '-' (a lone sign is not
// valid); no blanks.
bool IsValidDecInt(StringView Instring);
// True when the text begins (after blanks) with a number that ScanFPNum would accept, whatever
// follows it; an exponent above 4200 makes it invalid. dsSystem means the point when
// FormatSettings.DecimalSeparator is '.', otherwise the comma.
bool IsValidDouble(StringView Instring, bool AllowExp, TDecPSep DecPSep);
// ScanFPNum on the bytes of a stream from its position: TAB, LF and CR count as blanks too,
// an exponent mark or exponent sign not followed by a digit fails, and the byte that ends the
// number is consumed. A value beyond the Double range is clamped, not an error.
Double ScanStreamFPNum(TStream& Stream, bool AllowExp, Integer DecPChar);
// Decimal integer from a stream: skips blanks, LF and CR (not TAB), one optional sign, then
// digits modulo 2^32; the byte that ends the digits is consumed. An empty stream gives 0.
Integer ScanStreamDecimal(TStream& Stream);

// ==== number formatting and basic string helpers ============================================
// x in a field of |Width| characters: Decimals >= 0 the fixed form with that many decimals,
// Decimals = -2 w characters "-d.ddddE+xx" with a two-digit exponent (w asterisks when the
// exponent needs more digits), other negative Decimals the exponent form with a four-digit
// exponent. A negative Width fills the field with zeros instead of blanks ("-0003.50").
String strff(Extended x, Integer Width, Integer Decimals);
// strff with a plus sign for values of 0 or more.
String strffForcePlus(Extended x, Integer Width, Integer Decimals);
// Fixed notation with Decimals (0..8) when x is 0 or its magnitude suits that many decimals
// (see the .cpp for the ranges), otherwise strff(x, Width + 6, -2).
String FormatData(Double x, Integer Width, Integer Decimals);
// 1-based index of the first element equal to Key, 0 when none; the second form folds A-Z
// when CaseSensitive is false.
Integer StringIx(StringView Key, std::initializer_list<StringView> Strings);
Integer StringIx(StringView Key, std::span<const String> Strings);
Integer StringIx(StringView Key, bool CaseSensitive, std::initializer_list<StringView> Strings);
Integer StringIx(StringView Key, bool CaseSensitive, std::span<const String> Strings);
// "TRUE"/"FALSE", "T"/"F", ".T."/".F.", "1"/"0", "-1"/"0", "FF"/"00", "YES"/"NO",
// "GOOD"/"BAD" for Style 0..7, "TRUE"/"FALSE" for any other Style.
String BoolToStr(bool B, Integer Style);
String ReplaceCharInString(StringView Instring, Char OldChar, Char NewChar);
// Replaces every occurrence from left to right; replacement text is never searched again.
String ReplaceStringInString(StringView Instring, StringView SearchStr, StringView ReplStr,
                             bool IgnoreCase);
// Removes leading and trailing blanks (character 32 only).
String StripLTBlanks(StringView Instring);
String ReverseString(StringView Instring);
// Position of the Occurrence-th non-overlapping occurrence of SubStr at or after StartPos;
// 0 when there is none, for an empty SubStr and for Occurrence <= 0. IgnoreCase folds A-Z.
Integer NumberedPos(StringView SubStr, StringView Instring, Integer StartPos, Integer Occurrence,
                    bool IgnoreCase);
// The same backwards: StartPos (clamped to 1..length) is the last position a match may cover.
Integer NumberedPosBw(StringView SubStr, StringView Instring, Integer StartPos, Integer Occurrence,
                      bool IgnoreCase);
// Count copies of Ch, Count clamped to 1..255.
String MultiChar(Char Ch, Integer Count);

// ==== character classes, trimming, alignment and counting ===================================
// Characters that end a word for CountWords and the word routines; writable, read at each
// call. Initially code 0, LF, CR, the blank and " # % ' ( ) * + , - . / : ; < = > [ \ ] { }.
// Characters above 255 are never members.
extern TCharSet WordSeps;

bool IsDigit(Char c);        // '0'..'9'
bool IsLetter(Char c);       // 'A'..'Z', 'a'..'z'
bool IsDigitLetter(Char c);  // digit or letter
bool IsHexChar(Char c);      // '0'..'9', 'A'..'F', 'a'..'f'
bool IsUmlaut(Char c);       // one of the German umlauts and sharp s (codes 196 214 220 223 228 246 252)
bool IsAllHex(StringView s);  // true for the empty text
bool IsAllDec(StringView s);  // true for the empty text
bool TestAllChar(StringView s, Char c);  // non-empty and every character is c
// True when the longest run of capitals A-Z has 2 or more characters and is longer than the
// count of small letters and digits ("NASA", "PCs"; not "Abc", "AB12x").
bool IsAbbreviation(StringView s);
// Set specifications are texts of single characters with the class words "//dig", "//lc",
// "//uc", "//31dwn" (codes 0..31) and "//128up" (codes 128..255); only codes 0..255 count, in
// the specification and in the text. Both give false for an empty text.
bool StringContains(StringView s, StringView SetSpec);
bool StringContainsOtherThan(StringView s, StringView SetSpec);

String StripTrailingBlanks(StringView s);          // keeps at least the first character
String StripTrailingChars(Char c, StringView s);   // keeps at least the first character
String StripLeadingBlanks(StringView s);           // keeps at least the last character
String StripLeadingChars(Char c, StringView s);    // may leave the empty text

Integer CountCharInString(Char c, StringView s, bool CaseSensitive);
Integer CountStringInString(StringView SubStr, StringView s, bool CaseSensitive);
Integer CountControlChars(StringView s);
// Runs of 2 or more characters outside WordSeps.
Integer CountWords(StringView s);
Integer PosLast(StringView SubStr, StringView s);
Integer FindFirstNonBlank(StringView s);
Integer FindFirstDigit(StringView s);

String RemoveControlChars(StringView s);
String ReplaceControlChars(StringView s, Char c);
String RemoveCharInString(StringView s, Char c);
String RemoveMultiChars(StringView s, Char c);
String EnsureTrailingBkSlash(StringView s);
String EnsureTrailingChar(Char c, StringView s);
String EnsureLeadingChar(Char c, StringView s);
// Length and Width are clamped to 0..255. Texts at least that long are cut to their first
// characters; shorter ones are padded with blanks after (LeftString), before (RightString) or
// around them (CenterString, an odd blank at the end).
String LeftString(StringView s, Integer Length);
String RightString(StringView s, Integer Length);
String CenterString(StringView s, Integer Width);
// A text longer than MaxLength becomes its first MaxLength - 2 characters and "..".
String AbbrevString(StringView s, Integer MaxLength);
String ReduceStringToAZ09(StringView s);
String ReduceStringToFN83CompliantChars(StringView s);
String CapitalizeString(StringView s);
String ChangeCase(StringView s);
String ExpandDiphthongs(StringView s);
bool EqualAnsiStrings(StringView a, StringView b);

// ==== scrambler and UU encoding ==============================================================
// Seed of the scrambler's permutation set at package load.
inline constexpr Integer ScrambleStartSeed = 0x4B595431;
// Sets RandSeed to Seed and draws the permutation of the codes 1..255 from Random.
void InitScramble(Integer Seed);
// Substitute each character 1..255 through the permutation (Scramble) or its inverse
// (DeScramble); code 0 and characters above 255 are left as they are.
String Scramble(StringView s);
String DeScramble(StringView s);
// UU encoding of the text's bytes (characters above 255 become '?'): lines of at most 45
// bytes, each a length character followed by the encoded groups and LF, zero as ' ' - the
// body lines of uuencode without begin and end lines. The empty text gives the empty text.
String UUEncodeStr(StringView s);
// Decodes such lines ('`' is read as zero, CR before LF is ignored); a line of length 0 ends
// the data. Each byte becomes the character of the same code.
String UUDecodeStr(StringView s);

}  // namespace kyt
