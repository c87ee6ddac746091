// The string library: number scanners and formatters, basic string helpers, character
// classes, trimming, alignment and counting, the byte-substitution scrambler and UU encoding;
// text extraction, splitting, CSV detection, variant text and the regular-expression
// component TGrep.
//
// Positions are 1-based (0 = not found); a blank is the character 32 only; ASCII folding
// changes A-Z / a-z only, locale folding uses the fixed Unicode table of the run-time layer.
// Apart from WordSeps and the scrambler's tables the routines keep no state and may run on any
// thread. Errors of this unit are EKYTStringlError (declared with the foundation's types).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "core/KYT_kytbase.h"
#include "platform/classes/streams.h"
#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"

namespace kyt {

class TStringList;

// ==== number scanning =========================================================================
// DecPChar selects the decimal separator: 1 the point, 2 the comma, 3 either (a comma is read
// as a point); any other value accepts none.
//
// ScanFPNum reads a floating-point number at CurPos: leading blanks, a sign, digits, one
// separator, fraction digits and, when AllowExp is true, 'E'/'e' with an optional sign and
// digits (exponent digits beyond a value of 4200 are consumed but not used). It stops at the
// first character that cannot continue the number and leaves CurPos on it (Length + 1 when
// the number runs to the end). A malformed number gives 0 with CurPos on the offending
// character. The value is the Double nearest to the decimal number (ties to even): every text
// of a finite Double reads back exactly (also those between uc_MaxDouble and the largest
// Double, so what the suite writes it reads back); a text beyond the largest Double is clamped
// to +-uc_MaxDouble; values too small for a Double become a signed zero. An exponent mark
// without exponent digits ("1E", "1E-") is accepted and ignored; a number without any digit (a
// lone point) is 0. A CurPos below 1 or past the end of the text gives 0 and leaves CurPos
// unchanged; no scanner reads outside its text.
Double ScanFPNum(StringView Instring, bool AllowExp, Integer DecPChar, Integer& CurPos);
// Decimal integer at CurPos after blanks: an optional sign directly followed by digits,
// accumulated modulo 2^32 (no overflow detection). CurPos ends on the first character that is
// not a digit, Length + 1 at the end. Blanks are skipped only up to the last character.
Integer ScanDecimal(StringView Instring, Integer& CurPos);
// The same two scanners on bytes (each byte the character of its code, so a byte above 127 is
// never part of a number), for readers that scan the bytes of a file without building a String
// for each field. Same machine, same positions, same values.
Double ScanFPNum(std::string_view Instring, bool AllowExp, Integer DecPChar, Integer& CurPos);
Integer ScanDecimal(std::string_view Instring, Integer& CurPos);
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
// number is consumed. A value beyond the Double range is clamped as by ScanFPNum, not an error.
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
bool IsUmlaut(Char c);  // one of the German umlauts and sharp s (codes 196 214 220 223 228 246 252)
bool IsAllHex(StringView s);             // true for the empty text
bool IsAllDec(StringView s);             // true for the empty text
bool TestAllChar(StringView s, Char c);  // non-empty and every character is c
// True when the longest run of capitals A-Z has 2 or more characters and is longer than the
// count of small letters and digits ("NASA", "PCs"; not "Abc", "AB12x").
bool IsAbbreviation(StringView s);
// Character sets are given as texts of single characters with the class words "//dig", "//lc",
// "//uc", "//31dwn" (codes 0..31) and "//128up" (codes 128..255); only codes 0..255 count, in
// the set text and in the text. Both give false for an empty text.
bool StringContains(StringView s, StringView SetSpec);
bool StringContainsOtherThan(StringView s, StringView SetSpec);

String StripTrailingBlanks(StringView s);         // keeps at least the first character
String StripTrailingChars(Char c, StringView s);  // keeps at least the first character
String StripLeadingBlanks(StringView s);          // keeps at least the last character
String StripLeadingChars(Char c, StringView s);   // may leave the empty text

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

// ==== text extraction, splitting, CSV and variants ============================================
// Positions are 1-based; "blank" is the character 32.

// Token list of Tokenize (zero-based).
using TOpenStringArray = std::vector<String>;

// State of ParseQuotedName, kept in the caller's variable between calls:
// vsStart    skipping blanks and control characters before a name;
// vs1stQuote the opening quote character was read, no character of the name yet;
// vsQuote    inside a quoted name;
// vsNormal   inside an unquoted name;
// vsEnd      the name is complete.
enum TQuotedStrState : std::uint8_t { vsStart, vs1stQuote, vsQuote, vsNormal, vsEnd };

// The text after / before the first occurrence of Trigger (exact, case-sensitive search);
// the empty text when Trigger does not occur. Strip applies StripLTBlanks to the result.
String ExtractAfterTrigger(StringView Instring, StringView Trigger, bool Strip);
String ExtractBeforeTrigger(StringView Instring, StringView Trigger, bool Strip);
// Both parts at once; both are empty when Trigger does not occur.
void SplitString(StringView Instring, StringView Trigger, bool Strip, String& Before,
                 String& After);

// Cuts Instring at each occurrence of Separator, left to right; separators are dropped, empty
// tokens stay. A text without the separator, the empty text and an empty separator give one
// token. At most 1000 tokens: after 999 cuts the rest of the text is the last token. Returns
// the number of tokens.
Integer Tokenize(StringView Instring, StringView Separator, TOpenStringArray& Tokens);
// As above, but a separator preceded by EscChar does not cut. Afterwards each token has every
// doubled EscChar replaced by one and every EscChar + Separator by Separator
// (ReplaceStringInString, ignoring case).
Integer Tokenize(StringView Instring, StringView Separator, Char EscChar, TOpenStringArray& Tokens);
// Field Index (0-based) of Instring read as fields separated by Separator; the empty text for a
// negative index, an empty text, a missing field or an empty field.
String ExtractSubString(StringView Instring, Integer Index, StringView Separator);
// The word around Position: the maximal run of characters outside WordSeps. A separator at
// Position gives itself (Start = End = Position). A position outside the text gives the empty
// text (Start = End = 0).
String ExtractWordFromString(StringView Instring, Integer Position);
String ExtractWordFromString(StringView Instring, Integer Position, Integer& Start, Integer& End);
// Reads one line from Position (a position below 1 counts as 1) and leaves Position on the
// first character after the line end. Control characters (code below 32) are never part of
// the line. LineEndMode: 0 LF, 1 CR, 2 CR or LF, 3 a CR right after an LF, 4 an LF right after
// a CR, other values nothing. EndOfString becomes true when the text ends before a line end.
String ReadLnString(StringView Instring, Integer& Position, bool& EndOfString, Integer LineEndMode);

// The member of TCSVDelimiters whose character (CSVDELIMITERS) occurs most often; on equal
// counts the earlier member; csvUnknown when none occurs.
TCSVDelimiters DetectCSVDelimiter(StringView Instring);
// The delimiter of a CSV text, judged from its first 32 records as csv.Sniffer does: the
// delimiter that splits every record into the same number of fields, two or more. Fields are
// split as the CSV readers split them (a double quote opens quoted text as the first character
// of a field, "" inside stands for one, a record ends at CR LF, LF or CR alone outside quotes,
// lines with nothing but CR and LF hold no record), so delimiters inside quoted names do not count;
// a record that the text cuts off inside quotes is left out. Among several such delimiters TAB
// comes first, then semicolon, comma and colon (a decimal comma may split every line of a
// semicolon or TAB file the same way), the blank last: it often stands inside names and after
// other delimiters. When none splits every record alike, the delimiter that occurs in the
// most records (the blank only when no other occurs). csvUnknown when no delimiter occurs
// outside quotes.
TCSVDelimiters SniffCSVDelimiter(StringView Text);
// Blank-aligned columns to TAB-separated text: each run of 2 or more blanks becomes one TAB;
// with ColonFlag ": " and the blanks after it become ":" TAB; with PlusMinusFlag " +/-" and the
// blanks after it become TAB "+/-".
String ConvertToTabs(StringView Instring, bool ColonFlag, bool PlusMinusFlag);
// Readable text of a variant or of an array of variants of up to 3 dimensions (nested arrays
// of variants or the dimensions of a multi-dimensional array): a header "Array[lo,hi]...:"
// and at most 12 elements per line, 10 lines per layer and 3 layers. Element texts: "NULL",
// integers in decimal, Single and Double as strff(x, 12, -2), Booleans "TRUE"/"FALSE", strings
// as they are, a nested array of variants "array of variant", anything else
// "(unknown type: <type code>)".
String ConvertVariant(const Variant& v);

// Reads one name from a text fed one character at a time; returns true when the name is
// complete (Name holds it). Before each name set Name to empty and State to vsStart. Blanks,
// TABs, CRs and LFs before a name are skipped. A name that begins with QuoteChar runs to the
// next QuoteChar and is returned without them; it may hold blanks, but not QuoteChar itself;
// the closing quote completes it. Any other name runs up to a blank or a control character
// (which completes it and is consumed). A call in state vsEnd returns true and changes nothing.
bool ParseQuotedName(Char c, Char QuoteChar, String& Name, TQuotedStrState& State);

// The string form of ReadNextTagInStream: reads the next tag (and a start tag's content) from
// Position (a position below 1 counts as 1) and leaves Position after what it read. Result,
// TagContent and Attributes as ReadNextTagInStream gives them.
Integer ReadNextTagInString(const String& Instring, Integer& Position,
                            const std::vector<String>& TagList, String& TagContent,
                            String& Attributes);
// Finds the next tag from Position whose name, without a leading '/', is in TagList (lower
// case, compared exactly), without reading any content. Found: the result is its index in
// TagList, Position is the position of its '<', SecondPosition that of its '>' (the text's
// length when the tag runs to the end), TagAttributes its attribute text and IsEndTag true for
// an end tag ("</name>"). Not found: -1, Position unchanged, SecondPosition 0, TagAttributes
// empty, IsEndTag false.
Integer DetectNextTagInString(StringView Instring, Integer& Position, Integer& SecondPosition,
                              const std::vector<String>& TagList, String& TagAttributes,
                              bool& IsEndTag);
// Searches Instring from StartPos for the next start or empty-element tag named TagName (ASCII
// case ignored), passing over every other tag without its content. Found: true, Attributes
// and Content as ReadNextTagInString gives them. Not found: false, both unchanged.
bool ScanStringForXMLTag(const String& Instring, Integer StartPos, const String& TagName,
                         String& Attributes, String& Content);
// Parameter ParamNum (1-based) of a parameter text whose parameters are separated by Delim;
// a parameter that begins with Quote (after blanks) runs to the next Quote, may contain Delim,
// and a doubled Quote inside it stands for one Quote. The result is the parameter without its
// quotes and without leading and trailing blanks; Default when the text has fewer parameters
// or the parameter is empty (or ParamNum is below 1).
String ExtractParam(StringView Instring, Integer ParamNum, Char Delim, Char Quote,
                    const String& Default);
// Line and column (both 1-based) of the character at Position; lines end at CR LF, LF or a
// lone CR, and a line-end character belongs to the line it ends. Position Length + 1 gives the
// place after the last character. Any other position outside the text gives Line = Column = 0.
void TextLineCoords(const String& Instring, Integer Position, Integer& Line, Integer& Column);

// ==== regular expressions TGrep ===============================================================
// A small pattern matcher with its own dialect (compiled into at most 64 tokens):
//   c        the character itself; consecutive characters form one literal token
//   \c       the character c taken literally (also in sets and groups)
//   \#hh     the character with hexadecimal code hh (resolved before parsing; \\#hh stays)
//   .        any one character
//   ^        beginning of the text (first character of the pattern only)
//   $        end of the text (not first, and last in the pattern)
//   [..]     one character of a set; a-z ranges (reversed ones accepted); [^..] complement
//            within codes 0..255; a pattern ending inside a set closes it
//   (..)     a literal group (no alternation, no nesting)
//   * + ?    zero or more, one or more, zero or one of the preceding character, '.', set or
//            group; all are lazy, except that a quantified last token takes all it can
// Matching is by recursive backtracking; positions are 1-based, MatchEndPos inclusive.
// Limits: 64 tokens, 255 characters per literal or group, set members with codes 0..255.
// Compile errors set LastError (tokens built so far stay and are used by MatchString):
//   1 "reg.exp. must not start with $, *, ?, or +"   2 "circumflex not allowed here"
//   3 "no character allowed after end of line"       4 "empty set"
//   5 "circumflex has to be quoted in set"           6 "mismatch of set brackets"
//   7 "minus not allowed here"                       8 "mismatch of group brackets"
//   9 "*, ?, + have to be applied to groups or sets only"
//  10 "too many tokens (at most 64)"                11 "literal too long (at most 255 characters)"
//  12 "set character above code 255"
// Assigning RegExp with StopOnError true raises EKYTStringlError
// ("Component "<Name>": error in regular expression - <text>") on an error.

enum TGrepTokenAct : std::uint8_t {
  taNormal,
  taAnyByte,
  taEol,
  taBol,
  taSet,
  taMult0,
  taMult1,
  taOpti
};
using TCharArr256 = std::array<Char, 256>;

// One compiled token. NumChars: the literal's length (taNormal), -1 (taSet); for the
// quantified actions 0 = any character, -1 = a set, n > 0 = a string of n characters.
// Params: the literal in entries 1..NumChars, or for a set '*' at each member's code and ' '
// elsewhere. ValidFrom: text position at which the token last passed its entry test.
struct TGrepToken {
  TGrepTokenAct Action = taNormal;
  Integer NumChars = 0;
  TCharArr256 Params{};
  Integer ValidFrom = 0;
};
constexpr Integer MaxGrepTokens = 64;
using TRegExp = std::array<TGrepToken, MaxGrepTokens>;  // token k is element k - 1

class TGrep : public TComponent {
 public:
  KYT_CLASSNAME(TGrep)
  // IgnoreCase false, StopOnError true, SearchStartPos 1, no tokens.
  explicit TGrep(TComponent* AOwner = nullptr);

  const String& RegExp() const { return FRegExpStr; }
  void SetRegExp(const String& Value);  // stores and compiles; may raise (see above)
  bool IgnoreCase() const { return FIgnoreCase; }
  void SetIgnoreCase(bool Value);  // stores and recompiles, never raises
  bool StopOnError() const { return FStopOnError; }
  void SetStopOnError(bool Value) { FStopOnError = Value; }
  // First text position at which a match may start (values below 1 count as 1).
  Integer SearchStartPos() const { return FSrcStartPos; }
  void SetSearchStartPos(Integer Value) { FSrcStartPos = Value; }

  // Searches Instring. MatchPos and MatchStartPos receive the start of the match (after a
  // failure: where token 1 last passed its entry test). Without tokens (no or an empty
  // pattern) the result is false and the positions are 0.
  bool MatchString(const String& Instring, Integer& MatchPos);
  Integer MatchStartPos() const { return FMatchStartPos; }
  Integer MatchEndPos() const { return FMatchEndPos; }
  Integer NrOfRegExpTokens() const { return FLengRegExp; }
  Integer LastError() const { return FError; }
  // Copy of token regix (1-based), clamped to 1..NrOfRegExpTokens (token 1 when there is none).
  TGrepToken RegExpToken(Integer regix) const;
  // Writes one line per token (label right-aligned in 11 characters, then its content) and a
  // line with "no errors" or the error text to the file FName; EInOutError on failure. A
  // literal holding a character Windows-1252 lacks raises EConvertError naming it and the
  // token, with the file untouched.
  void PrintRegExp(const String& FName) const;

  // Text of an error code ("no errors" for 0).
  static String ErrorText(Integer Code);

 private:
  void Compile();
  // Match(p, k): tokens k.. match the text from position p. Its result depends on p and k
  // only, so a failure is remembered (once a search has taken more steps than a plain scan
  // needs) and never explored again: quantifiers in a row then cost polynomial, not
  // exponential, time. MatchFrom does the work of one test.
  bool Match(Integer p, Integer k);
  bool MatchFrom(Integer p, Integer k);
  Int64 FSteps = 0;                    // Match calls of the current search
  std::vector<std::uint64_t> FFailed;  // bit (k - 2) * (L + 1) + p - 1: tokens k.. fail at p
  Integer FLengRegExp = 0;
  bool FStopOnError = true;
  TRegExp FregExp{};
  String FRegExpStr;
  bool FIgnoreCase = false;
  Integer FError = 0;
  Integer FMatchEndPos = 0;
  Integer FMatchStartPos = 0;
  Integer FSrcStartPos = 1;
  String FText;  // the text being matched (folded when IgnoreCase)
};

// ==== integer digits, parameter lists, tri-state and numeric text ============================
// Decimal: the lowest Digits (0 counts as 1) decimal digits of |Value| with leading zeros, a
// minus sign in front of a negative Value (Digits + 1 characters). The magnitude is taken in
// unsigned arithmetic, so -2147483648 has the digits 2147483648.
String Decimal(Integer Value, Byte Digits);
// Hex: the lowest Digits (0 counts as 1, at most 16) upper-case hexadecimal digits of the
// unsigned 32-bit pattern of Value, leading zeros included; no prefix and no sign.
String Hex(Integer Value, Byte Digits);
// Comma lists of array elements. The result starts with "[" when Brackets is true; the first
// MaxItems elements (all when MaxItems <= 0 or at least the count) follow, each with a comma
// after it ("," alone for an empty array), then "...," when elements were left out; the last
// comma becomes "]" with Brackets and is dropped without; TrailingComma appends one ",".
// [1, 2, 3] gives "[1,2,3]", with MaxItems 2 "[1,2,...]".
String CreateParList(const TIntArray& Data, Boolean TrailingComma, Integer MaxItems,
                     Boolean Brackets);
String CreateParList(std::span<const Integer> Data, Boolean TrailingComma, Integer MaxItems,
                     Boolean Brackets);
// Colours by name (ObtainColorName) when Names is true, else as eight hexadecimal digits
// (ColorToHexStr). TColor is a 32-bit integer: this form is the one with the Names flag.
String CreateParList(std::span<const TColor> Data, Boolean TrailingComma, Integer MaxItems,
                     Boolean Brackets, Boolean Names);
// Booleans as "TRUE" / "FALSE".
String CreateParList(std::span<const Boolean> Data, Boolean TrailingComma, Integer MaxItems,
                     Boolean Brackets);
// Doubles as AutoFormatData(value, Precision).
String CreateParList(const TDoubleArray& Data, Boolean TrailingComma, Integer MaxItems,
                     Integer Precision, Boolean Brackets);
String CreateParList(std::span<const Double> Data, Boolean TrailingComma, Integer MaxItems,
                     Integer Precision, Boolean Brackets);

// "true", "1", "+1", "yes" give tsTrue, "false", "-1", "no" tsFalse, after folding A-Z and
// removing blanks around the text; anything else tsUndefined.
TTriState StrToTriState(StringView Text);
// Style 1: "1" / "-1" / "0"; style 2: "yes" / "no" / "unknown"; any other style "true" /
// "false" / "" (tsTrue / tsFalse / tsUndefined).
String TriStateToStr(TTriState Value, Integer Style);
String BinString(Boolean Flag, StringView TextTrue, StringView TextFalse);

// x with Digits significant digits in a field of Width characters: fixed notation when the
// digits fit the field, otherwise the two-digit exponent form of strff (decimals -2) in
// max(Width, Digits + 6) characters. The second form removes the blanks around the text.
String SigDigStr(Double x, Integer Width, Integer Digits);
String SigDigStr(Double x, Integer Width, Integer Digits, Boolean Strip);
// x with Precision (2..16) significant digits, without blanks: fixed notation for
// 0.1 < |x| < 10^(Precision - 1), else the exponent form strff(x, Precision + 6, -2); 0 gives
// 0 with Precision - 1 decimals. DecimalComma writes every point as a comma.
String AutoFormatData(Double x, Integer Precision);
String AutoFormatData(Double x, Integer Precision, Boolean DecimalComma);
// Decimal digits in groups of three from the right with Separator between the groups:
// 1234567 with '.' gives "1.234.567", -123456 with ',' gives "-123,456".
String IntToStrGrouped(Int64 Value, Char Separator);
// Resolves escapes in one pass from left to right: "\#hh" becomes the character with the
// code hh (read with ScanHex), "\\" one backslash; any other backslash stays.
String ProcessHexChars(StringView Text);
// Text without blanks around it, with Width - p blanks put in front when its first
// DecimalSeparator is at position p < Width (p = 0 without separator), so that equal widths
// align the separators of a column of numbers.
String SortableNumericString(StringView Text, Char DecimalSeparator, Integer Width);
// A duration in seconds (negative counts as 0) as clock text: format 0 "hh:mm:ss.cc",
// 1 "hh:mm:ss", 2 " h" "h" "mm", 3 " h" "h" "mm'ss" and a double quote, 4 "hh:mm",
// 5 12-hour " h:mm" with "a" or "p"; two-digit fields have a leading zero, " h" a leading
// blank; hours may have more digits, as many as the largest Double needs (every part is taken
// exactly: 9.3E18 s are 2583333333333333 h 20 min). NaN counts as 0; +Inf gives "INF" in
// formats 0 .. 5. Any other format gives the empty text.
String TimeString(Double Seconds, Byte Format);
// Sorts List in place (stable) by the key that follows the Occurrence-th Marker in each string
// (counted from the end for a negative Occurrence; Offset 1 starts the key right after the
// marker); IgnoreCase applies to finding the marker only. With Numeric, a key that starts with
// a digit compares by the value of its leading decimal number. Keys compare by character code.
// Returns 0, or -1 when some compared string lacks the marker (or it is empty), -2 when a key
// position fell outside a compared string (such pairs compare as equal; the last such fault
// is reported), -3 for Occurrence 0 (nothing is sorted). Each key is extracted once per call;
// sorts of different lists may run at the same time.
Integer SortStringList(TStringList& List, StringView Marker, Integer Occurrence, Integer Offset,
                       Boolean IgnoreCase, Boolean Numeric);

}  // namespace kyt
