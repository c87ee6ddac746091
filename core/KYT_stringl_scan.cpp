// Number scanners of the string library. One state machine serves the string scanner, the
// validity test and the stream scanner; they differ only in the rules of TMachineRules.
#include <locale.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "core/KYT_stringl.h"
#include "core/KYT_stringl_detail.h"
#include "core/KYT_univconst.h"
#include "platform/rtl/numtext.h"

namespace kyt {

namespace {

enum TCharClass { clSeparator, clBlank, clSign, clDigit, clExpMark, clOther };

constexpr int kEnd = 9;
constexpr int kFail = 10;
// Largest exponent whose digits are still taken into the number text.
constexpr Int64 kMaxExponent = 4200;
// The clamp of every scanned value: uc_MaxDouble as a Double.
constexpr Double kMaxDouble = static_cast<Double>(uc_MaxDouble);

// Transitions of the states 1..8 (start, after sign, integer digits, after separator,
// fraction digits, after exponent mark, after exponent sign, exponent digits) by class.
constexpr int kTransition[9][6] = {
    {kFail, kFail, kFail, kFail, kFail, kFail},  // (no state 0)
    {4, 1, 2, 3, kFail, kFail},
    {4, kFail, kFail, 3, kFail, kFail},
    {4, kEnd, kEnd, 3, 6, kEnd},
    {kFail, kEnd, kEnd, 5, 6, kEnd},
    {kFail, kEnd, kEnd, 5, 6, kEnd},
    {kFail, kFail, 7, 8, kFail, kEnd},
    {kFail, kFail, kFail, 8, kFail, kEnd},
    {kEnd, kEnd, kEnd, 8, kEnd, kEnd},
};

struct TMachineRules {
  bool StreamBlanks;       // TAB, LF and CR are blanks too
  bool OpenExponentFails;  // an exponent mark or sign followed by "other" fails
  bool AppendVisibleOnly;  // only characters above 32 go into the number text
  bool LongExponentFails;  // exponent digits above the limit fail instead of being dropped
};

constexpr TMachineRules kStringRules{false, false, false, false};
constexpr TMachineRules kValidityRules{false, false, false, true};
constexpr TMachineRules kStreamRules{true, true, true, false};

// c is a character code, or -1 for "no character" (end of text or stream).
TCharClass Classify(int c, Integer DecPChar, const TMachineRules& rules) {
  if ((c == '.' && (DecPChar == 1 || DecPChar == 3)) ||
      (c == ',' && (DecPChar == 2 || DecPChar == 3)))
    return clSeparator;
  if (c == ' ' || (rules.StreamBlanks && (c == 9 || c == 10 || c == 13))) return clBlank;
  if (c == '+' || c == '-') return clSign;
  if (c >= '0' && c <= '9') return clDigit;
  if (c == 'E' || c == 'e') return clExpMark;
  return clOther;
}

// Runs the machine on the characters that Next() yields and builds the number text. Returns
// true when it ends in the accepting state.
template <typename NextChar>
bool RunMachine(NextChar&& Next, bool AllowExp, Integer DecPChar, const TMachineRules& rules,
                std::string& text) {
  int state = 1;
  Int64 exponent = 0;  // value of the exponent digits so far, saturated
  while (state != kEnd && state != kFail) {
    const int c = Next();
    const TCharClass cls = Classify(c, DecPChar, rules);
    int next = kTransition[state][cls];
    if (next == 6 && !AllowExp) next = kEnd;
    if (cls == clOther && (state == 6 || state == 7) && rules.OpenExponentFails) next = kFail;
    if (next == 8) {
      const int d = c - '0';
      exponent = (state == 8) ? std::min<Int64>(exponent * 10 + d, 1000000) : d;
    }
    if (next >= 1 && next <= 8) {
      if (exponent > kMaxExponent) {
        if (rules.LongExponentFails) next = kFail;
      } else if (!rules.AppendVisibleOnly || c > 32) {
        text += (c == ',') ? '.' : static_cast<char>(c);
      }
    }
    state = next;
  }
  return state == kEnd;
}

locale_t CLocale() {
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// Converts an accepted number text to the Double nearest to its decimal value (ties to even).
// A text without digits converts to 0; an exponent part without digits is ignored. The machine
// lets exponents up to 4200 through, far beyond the Double range: a text beyond the largest
// Double is clamped to +-uc_MaxDouble, one below the least subnormal gives a signed zero. Every
// text of a finite Double reads back exactly, also those above uc_MaxDouble.
Double ConvertNumberText(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0.0;
  if (text[first] == '+') ++first;  // from_chars takes only the minus sign
  std::string digits(text.substr(first));
  if (!digits.empty() && digits.back() == '.') digits += '0';
  const char* begin = digits.data();
  const char* end = begin + digits.size();
  Double v = 0.0;
  if (std::from_chars(begin, end, v).ec == std::errc::result_out_of_range) {
    // from_chars leaves v unset out of range; strtod tells overflow (+-HUGE_VAL) from
    // underflow (a signed zero or subnormal), both correctly rounded.
    v = strtod_l(begin, nullptr, CLocale());
    if (std::isinf(v)) v = std::copysign(kMaxDouble, v);
  }
  return v;
}

// The string scanner on a contiguous text of characters of type C (Char, or a byte taken as
// the character of its code). It runs the machine of RunMachine with the string rules without
// building the number text: when the accepted characters are a plain number (no comma, no
// blank or plus in front, a mantissa digit, an exponent within the limit) they go to from_chars
// as they stand, which gives what the text would; anything else takes the general path.
// Returns the value; End receives the 0-based index of the character that ended or failed the
// scan (Size when the number runs to the end).
template <class C>
Double ScanTextFPNum(const C* Text, std::size_t Size, std::size_t From, bool AllowExp,
                     Integer DecPChar, std::size_t& End) {
  int state = 1;
  Int64 exponent = 0;
  std::size_t i = From;
  std::size_t kept = std::string_view::npos;  // end of the characters taken into the text
  bool plain = true;
  bool mantissa = false;
  for (; state != kEnd && state != kFail; ++i) {
    const int c = i < Size ? static_cast<int>(static_cast<std::make_unsigned_t<C>>(Text[i])) : -1;
    const TCharClass cls = Classify(c, DecPChar, kStringRules);
    int next = kTransition[state][cls];
    if (next == 6 && !AllowExp) next = kEnd;
    if (next == 8) {
      const int d = c - '0';
      exponent = (state == 8) ? std::min<Int64>(exponent * 10 + d, 1000000) : d;
      if (exponent > kMaxExponent && kept == std::string_view::npos) kept = i;
    }
    if (next >= 1 && next <= 8) {
      if (c == ',' || (state == 1 && (c == ' ' || c == '+'))) plain = false;
      if (cls == clDigit && (next == 3 || next == 5)) mantissa = true;
    }
    state = next;
    // A digit keeps the integer and fraction states (3 and 5) as they are and changes nothing
    // else there: a run of them is passed over at once.
    if (state == 3 || state == 5)
      while (i + 1 < Size && Text[i + 1] >= '0' && Text[i + 1] <= '9') ++i;
  }
  End = i - 1;
  if (state != kEnd) return 0.0;
  if (kept == std::string_view::npos) kept = End;
  const std::size_t n = kept - From;
  char buf[64] = {};  // initialised: GCC cannot see that only the n copied bytes are read
  if (plain && mantissa && (sizeof(C) == 1 || n <= sizeof buf)) {
    // The taken characters are ASCII; a byte view hands them on in place.
    const char* first = buf;
    if constexpr (sizeof(C) == 1) {
      first = reinterpret_cast<const char*>(Text + From);
    } else {
      for (std::size_t k = 0; k < n; ++k) buf[k] = static_cast<char>(Text[From + k]);
    }
    Double v = 0.0;
    if (std::from_chars(first, first + n, v).ec != std::errc::result_out_of_range) return v;
  }
  std::string text;
  text.reserve(n);
  for (std::size_t k = From; k < kept; ++k)
    text += Text[k] == ',' ? '.' : static_cast<char>(Text[k]);
  return ConvertNumberText(text);
}

template <class C>
Double ScanFPNumIn(std::basic_string_view<C> Instring, bool AllowExp, Integer DecPChar,
                   Integer& CurPos) {
  if (CurPos < 1 || static_cast<std::size_t>(CurPos) > Instring.size()) return 0.0;
  std::size_t end = 0;
  const Double v = ScanTextFPNum(Instring.data(), Instring.size(),
                                 static_cast<std::size_t>(CurPos - 1), AllowExp, DecPChar, end);
  CurPos = static_cast<Integer>(end) + 1;  // on the character that ended or failed the scan
  return v;
}

Integer DecPCharOf(TDecPSep DecPSep) {
  switch (DecPSep) {
    case dsSystem:
      return FormatSettings.DecimalSeparator == u'.' ? 1 : 2;
    case dsDot:
      return 1;
    case dsComma:
      return 2;
    case dsBoth:
      return 3;
  }
  return 1;
}

bool IsDigitCode(int c) {
  return c >= '0' && c <= '9';
}

// The 32-bit result of digits accumulated modulo 2^32, negated when Negative.
Integer Wrapped(std::uint32_t v, bool Negative) {
  return static_cast<Integer>(Negative ? 0u - v : v);
}

// Skips blanks from CurPos while it is below the length of the text.
template <class C>
void SkipBlanks(std::basic_string_view<C> s, Integer& CurPos) {
  while (static_cast<std::size_t>(CurPos) < s.size() &&
         s[static_cast<std::size_t>(CurPos - 1)] == ' ')
    ++CurPos;
}

template <class C>
bool InsideText(std::basic_string_view<C> s, Integer CurPos) {
  return CurPos >= 1 && static_cast<std::size_t>(CurPos) <= s.size();
}

}  // namespace

namespace {

template <class C>
Integer ScanDecimalIn(std::basic_string_view<C> Instring, Integer& CurPos) {
  if (!InsideText(Instring, CurPos)) return 0;
  SkipBlanks(Instring, CurPos);
  const Integer len = static_cast<Integer>(Instring.size());
  bool negative = false;
  const C first = Instring[static_cast<std::size_t>(CurPos - 1)];
  if (first == '-' || first == '+') {
    negative = first == '-';
    ++CurPos;
  }
  std::uint32_t v = 0;
  for (; CurPos <= len && IsDigitCode(Instring[static_cast<std::size_t>(CurPos - 1)]); ++CurPos)
    v = v * 10u + static_cast<std::uint32_t>(Instring[static_cast<std::size_t>(CurPos - 1)] - '0');
  return Wrapped(v, negative);
}

}  // namespace

Double ScanFPNum(StringView Instring, bool AllowExp, Integer DecPChar, Integer& CurPos) {
  return ScanFPNumIn(Instring, AllowExp, DecPChar, CurPos);
}

Double ScanFPNum(std::string_view Instring, bool AllowExp, Integer DecPChar, Integer& CurPos) {
  return ScanFPNumIn(Instring, AllowExp, DecPChar, CurPos);
}

Integer ScanDecimal(StringView Instring, Integer& CurPos) {
  return ScanDecimalIn(Instring, CurPos);
}

Integer ScanDecimal(std::string_view Instring, Integer& CurPos) {
  return ScanDecimalIn(Instring, CurPos);
}

Integer ScanHex(StringView Instring, Integer& CurPos) {
  if (!InsideText(Instring, CurPos)) return 0;
  SkipBlanks(Instring, CurPos);
  const Integer len = Length(Instring);
  std::uint32_t v = 0;
  for (; CurPos <= len; ++CurPos) {
    const Char c = Instring[static_cast<std::size_t>(CurPos - 1)];
    if (CurPos == 1 && c == u'$') continue;
    const Integer d = detail::HexDigitValue(c);
    if (d < 0) break;
    v = v * 16u + static_cast<std::uint32_t>(d);
  }
  return static_cast<Integer>(v);
}

bool IsValidDecInt(StringView Instring) {
  if (Instring.empty()) return false;
  if (Instring.size() == 1) return IsDigitCode(Instring[0]);
  if (!(Instring[0] == u'+' || Instring[0] == u'-' || IsDigitCode(Instring[0]))) return false;
  for (std::size_t i = 1; i < Instring.size(); ++i)
    if (!IsDigitCode(Instring[i])) return false;
  return true;
}

bool IsValidDouble(StringView Instring, bool AllowExp, TDecPSep DecPSep) {
  if (Instring.empty()) return false;
  std::size_t i = 0;
  std::string text;
  return RunMachine([&]() -> int { return i < Instring.size() ? Instring[i++] : -1; }, AllowExp,
                    DecPCharOf(DecPSep), kValidityRules, text);
}

Double ScanStreamFPNum(TStream& Stream, bool AllowExp, Integer DecPChar) {
  std::string text;
  const bool ok = RunMachine(
      [&]() -> int {
        Byte b = 0;
        return Stream.Read(&b, 1) == 1 ? b : -1;
      },
      AllowExp, DecPChar, kStreamRules, text);
  return ok ? ConvertNumberText(text) : 0.0;
}

Integer ScanStreamDecimal(TStream& Stream) {
  auto next = [&]() -> int {
    Byte b = 0;
    return Stream.Read(&b, 1) == 1 ? b : -1;
  };
  int c = next();
  while (c == ' ' || c == 10 || c == 13) c = next();
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = next();
  }
  std::uint32_t v = 0;
  for (; IsDigitCode(c); c = next()) v = v * 10u + static_cast<std::uint32_t>(c - '0');
  return Wrapped(v, negative);
}

}  // namespace kyt
