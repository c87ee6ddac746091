// Number conversion and text: octal and base-2 digits, fixed, exponent and engineering texts,
// bit patterns of floating-point numbers, angles, Roman numerals, further scanners and tests.
#include "platform/rtl/numtext.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "core/KYT_stringl_detail.h"
#include "core/KYT_univconst.h"
#include "numerics/KYT_math1.h"
#include "platform/rtl/math.h"
#include "platform/rtl/strings.h"

namespace kyt {

String Octal(Integer Value, Byte Digits) {
  return detail::PatternDigits(Value, Digits, 3, 11);
}

String Bin(Integer Value, Byte Digits) {
  return detail::PatternDigits(Value, Digits, 1, 32);
}

String strf(Double x, Integer Width, Integer Decimals) {
  // A negative Width writes the text unfilled, as Width 0 does; strff would zero-fill instead.
  return strff(x, std::max(Width, 0), Decimals);
}

String MakeEFormat(Double x, Integer Width, Integer Decimals) {
  const Integer d = std::clamp(Decimals, 2, 15);
  const Integer w = std::clamp(Width, 8, 40);
  const String nonFinite = detail::NonFiniteText(x);
  if (!nonFinite.empty()) return FixedForm(x, w, 0);
  // s: sign, digit, point, d - 1 digits, 'E', exponent sign, four exponent digits.
  const String s = ExponentForm(x, d + 8);
  const std::size_t ePos = s.find(u'E');
  String t = s.substr(0, 1) + u"0." + s.substr(1, 1) + s.substr(3, static_cast<std::size_t>(d));
  Integer e = 0;
  for (std::size_t i = ePos + 2; i < s.size(); ++i) e = e * 10 + (s[i] - u'0');
  if (s[ePos + 1] == u'-') e = -e;
  if (x != 0) ++e;  // the mantissa moved one place to the right
  t += e >= 0 ? u'+' : u'-';
  const String digits = IntToStr(std::abs(e));
  t += digits.size() < 2 ? u"0" + digits : digits;
  if (Length(t) < w) t.insert(0, static_cast<std::size_t>(w - Length(t)), u' ');
  return t;
}

String EEngStr(Double x, Integer Decimals) {
  static constexpr char16_t kPrefixes[] = u"afpnum kMGT";  // 10^-18 .. 10^12
  const Integer D = std::clamp(Decimals, -9, 9);
  const Integer d = D >= 2 ? D - 1 : (D <= -2 ? D + 1 : 0);
  const Integer ad = std::abs(d);
  if (x == 0) return strff(0, 1, ad);
  const String nonFinite = detail::NonFiniteText(x);
  if (!nonFinite.empty()) return nonFinite;
  const Double a = std::fabs(x);
  Double L = lg(a);
  // lg of an exact power of 1000 can fall just below the integer (lg(1000) is
  // 2.9999999999999996): snap, or 1000 would be written 1000 instead of 1k.
  if (std::fabs(L - std::nearbyint(L)) < 1E-14) L = std::nearbyint(L);
  const Integer e = IntNeg(L);
  const Integer g = std::clamp(IntNeg(L / 3), -6, 4);
  // The mantissa a / 1000^g in one rounding, by an exact power of ten (every 10^k up to 10^22
  // is a Double): exp(ln 10 * 3g) is not exact, and 1E30 would come out as 999999999999997440T.
  static constexpr Double kThousands[] = {1E18, 1E15, 1E12, 1E9, 1E6, 1E3, 1, 1E3, 1E6, 1E9, 1E12};
  const Double scale = kThousands[g + 6];
  const Double mantissa = g < 0 ? a * scale : a / scale;
  String t = strff(mantissa, 1, std::max(ad - (e - 3 * g), 0));
  if (g != 0) {
    const Char letter = kPrefixes[g + 6];
    const std::size_t point = t.find(u'.');
    if (d < 0 && point != String::npos) {
      t[point] = letter;
    } else {
      t += letter;
    }
  }
  return x < 0 ? u"-" + t : t;
}

// ---- bit patterns
// ----------------------------------------------------------------------------------

namespace {
template <class Bits>
String PatternToHex(Bits b) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  String t(sizeof(Bits) * 2, u'0');
  for (std::size_t i = t.size(); i-- > 0; b >>= 4) t[i] = kDigits[b & 0xFu];
  return t;
}

template <class Bits>
Bits HexToPattern(StringView s, Boolean MSBFirst, const char16_t* Routine) {
  constexpr std::size_t nBytes = sizeof(Bits);
  if (s.size() != nBytes * 2 || !IsAllHex(s))
    throw EKYTError(String(Routine) + u": invalid hex string \"" + String(s) + u"\"");
  Bits pattern = 0;
  for (std::size_t j = 0; j < nBytes; ++j) {
    Integer pos = 1;
    const auto byte = static_cast<Bits>(ScanHex(s.substr(2 * j, 2), pos));
    // Text byte j is pattern byte nBytes - 1 - j (most significant first) or byte j.
    const std::size_t place = MSBFirst ? nBytes - 1 - j : j;
    pattern |= byte << (8 * place);
  }
  return pattern;
}
}  // namespace

String FPNumToHex(Double x) {
  return PatternToHex(std::bit_cast<std::uint64_t>(x));
}
String FPNumToHex(Single x) {
  return PatternToHex(std::bit_cast<std::uint32_t>(x));
}

Double HexToDouble(StringView s) {
  return HexToDouble(s, true);
}
Double HexToDouble(StringView s, Boolean MSBFirst) {
  return std::bit_cast<Double>(HexToPattern<std::uint64_t>(s, MSBFirst, u"HexToDouble"));
}
Single HexToSingle(StringView s) {
  return HexToSingle(s, true);
}
Single HexToSingle(StringView s, Boolean MSBFirst) {
  return std::bit_cast<Single>(HexToPattern<std::uint32_t>(s, MSBFirst, u"HexToSingle"));
}

// ---- angles
// ----------------------------------------------------------------------------------------

namespace {
// v itself when it lies within 3E-12 of an integer, which it then becomes.
Double SnapToInteger(Double v) {
  const Double n = std::nearbyint(v);
  return std::fabs(v - n) < 3E-12 ? n : v;
}

// Whole degrees with the sign of the angle: "-0" for a negative angle above -1.
String DegreesText(Double a) {
  const Double ip = Int(a);
  return (ip == 0 && a < 0) ? String(u"-0") : FixedForm(ip, 1, 0);
}
}  // namespace

String DegreeToStr(Double Angle, TDegreeFormat Format, Integer Decimals) {
  const Integer d = std::clamp(Decimals, 0, 8);
  // An angle that is no number has no degrees, minutes or seconds: its name alone.
  if (!std::isfinite(Angle)) return detail::NonFiniteText(Angle);
  // From 2^52 on every Double is a whole number: no minutes or seconds, and Angle * 3600 would
  // overflow near the end of the range.
  constexpr Double kWhole = 4503599627370496.0;
  const bool whole = std::fabs(Angle) >= kWhole;
  switch (Format) {
    case dfDeg:
      return FixedForm(Angle, 1, d) + u"\u00B0";
    case dfNumeric:
      return FixedForm(Angle, 1, d);
    case dfDegMin: {
      const Double a = whole ? Angle : SnapToInteger(SimpleRoundTo(Angle * 60, -d) / 60);
      const Double m = Frac(std::fabs(a)) * 60;
      return DegreesText(a) + u"\u00B0 " + FixedForm(m, d + 3, d) + u"'";
    }
    case dfDegMinSec: {
      const Double a = whole ? Angle : SnapToInteger(SimpleRoundTo(Angle * 3600, -d) / 3600);
      const Double m = SnapToInteger(Frac(std::fabs(a)) * 60);
      const Double sec = Frac(m) * 60;
      return DegreesText(a) + u"\u00B0 " + FixedForm(Int(m), 2, 0) + u"' " +
             FixedForm(sec, d + 3, d) + u"\"";
    }
  }
  return {};
}

void ConvertDegrees(Double& Deg, Double& Min, Double& Sec, TDegreeFormat FromFormat,
                    TDegreeFormat ToFormat) {
  if (Min < 0 || Min > 60) throw EKYTMath1Error("ConvertDegrees: invalid range of minutes");
  if (Sec < 0 || Sec > 60) throw EKYTMath1Error("ConvertDegrees: invalid range of seconds");
  if (FromFormat == dfNumeric || ToFormat == dfNumeric) return;
  // The sign of Deg (-0 included) is the sign of the whole angle; minutes and seconds are
  // magnitudes, as DegreeToStr writes them.
  const Double sign = std::signbit(Deg) ? -1.0 : 1.0;
  if (FromFormat == dfDeg) {
    if (ToFormat == dfDeg) {
      Min = 0;
      Sec = 0;
      return;
    }
    const Double f = Frac(std::fabs(Deg)) * 60;
    Deg = Int(Deg);
    if (ToFormat == dfDegMin) {
      Min = f;
      Sec = 0;
    } else {
      Min = Int(f);
      Sec = Frac(f) * 60;
    }
  } else if (FromFormat == dfDegMin) {
    if (ToFormat == dfDeg) {
      Deg = sign * (std::fabs(Int(Deg)) + Min / 60);
      Min = 0;
      Sec = 0;
    } else if (ToFormat == dfDegMin) {
      Sec = 0;
    } else {
      Sec = Frac(Min) * 60;
      Min = Int(Min);
    }
  } else {
    if (ToFormat == dfDeg) {
      Deg = sign * (std::fabs(Int(Deg)) + Int(Min) / 60 + Sec / 3600);
      Min = 0;
      Sec = 0;
    } else if (ToFormat == dfDegMin) {
      Min = Min + Sec / 60;
      Sec = 0;
    }
  }
}

// ---- Roman numerals and integers
// -----------------------------------------------------------------

String Roman(Integer n) {
  struct TRomanPair {
    Integer Value;
    const char16_t* Text;
  };
  static constexpr TRomanPair kTable[13] = {
      {1000, u"M"}, {900, u"CM"}, {500, u"D"}, {400, u"CD"}, {100, u"C"}, {90, u"XC"}, {50, u"L"},
      {40, u"XL"},  {10, u"X"},   {9, u"IX"},  {5, u"V"},    {4, u"IV"},  {1, u"I"}};
  String t;
  if (n < 1 || n >= 30000) return t;
  for (const TRomanPair& p : kTable)
    for (; n >= p.Value; n -= p.Value) t += p.Text;
  return t;
}

Integer StrToIntDefault(StringView s, Integer Default) {
  Integer v = 0;
  return (!s.empty() && TryStrToInt(s, v)) ? v : Default;
}

// ---- scanners and validity tests
// -----------------------------------------------------------------

namespace {
// Digits in base 2^Bits at CurPos after blanks, accumulated modulo 2^32.
Integer ScanPowerOfTwoBase(StringView s, Integer& CurPos, unsigned Bits) {
  const Integer len = Length(s);
  if (CurPos < 1 || CurPos > len) return 0;
  while (CurPos < len && s[static_cast<std::size_t>(CurPos - 1)] == u' ') ++CurPos;
  const Char top = static_cast<Char>(u'0' + (1u << Bits) - 1u);
  std::uint32_t v = 0;
  for (; CurPos <= len; ++CurPos) {
    const Char c = s[static_cast<std::size_t>(CurPos - 1)];
    if (c < u'0' || c > top) break;
    v = (v << Bits) | static_cast<std::uint32_t>(c - u'0');
  }
  return static_cast<Integer>(v);
}

bool AllDigitsUpTo(StringView s, Char Top) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [Top](Char c) { return c >= u'0' && c <= Top; });
}
}  // namespace

Integer ScanOctal(StringView Instring, Integer& CurPos) {
  return ScanPowerOfTwoBase(Instring, CurPos, 3);
}

Integer ScanBin(StringView Instring, Integer& CurPos) {
  return ScanPowerOfTwoBase(Instring, CurPos, 1);
}

Double ScanDegrees(StringView Instring, Integer& CurPos, Boolean AllowComma, Integer& Format) {
  const Integer len = Length(Instring);
  Format = -1;
  if (CurPos < 1 || CurPos > len) return 0;
  auto at = [&](Integer p) -> Char {
    return p >= 1 && p <= len ? Instring[static_cast<std::size_t>(p - 1)] : Char(0);
  };
  auto isDigit = [](Char c) { return c >= u'0' && c <= u'9'; };
  auto isSep = [&](Char c) { return c == u'.' || (AllowComma && c == u','); };
  auto skipBlanks = [&](Integer& p) {
    while (at(p) == u' ') ++p;
  };
  // An unsigned number at p with at least one digit; false (p on the offending character)
  // otherwise.
  auto number = [&](Integer& p, Double& v) {
    if (!isDigit(at(p)) && !(isSep(at(p)) && isDigit(at(p + 1)))) return false;
    v = ScanFPNum(Instring, false, AllowComma ? 3 : 1, p);
    return true;
  };
  auto fail = [&](Integer p) {
    CurPos = p;
    Format = -1;
    return 0.0;
  };
  Integer p = CurPos;
  skipBlanks(p);
  bool negative = false;
  if (at(p) == u'-' || at(p) == u'+') negative = at(p++) == u'-';
  Double deg = 0, min = 0, sec = 0;
  if (!number(p, deg)) return fail(p);
  TDegreeFormat found = dfNumeric;
  if (at(p) == u'\u00B0') {
    ++p;
    found = dfDeg;
    Integer q = p;
    skipBlanks(q);
    const Integer minStart = q;
    if (number(q, min)) {
      if (at(q) != u'\'') return fail(q);
      if (min > 60) return fail(minStart);
      p = ++q;
      found = dfDegMin;
      skipBlanks(q);
      const Integer secStart = q;
      if (number(q, sec)) {
        if (at(q) != u'"') return fail(q);
        if (sec > 60) return fail(secStart);
        p = q + 1;
        found = dfDegMinSec;
      }
    }
  }
  CurPos = p;
  Format = found;
  const Double a = deg + min / 60 + sec / 3600;
  return negative ? -a : a;
}

Boolean IsValidFPNum(StringView Instring, TDecPSep DecPSep) {
  const bool systemPoint = FormatSettings.DecimalSeparator == u'.';
  const bool point = DecPSep == dsDot || DecPSep == dsBoth || (DecPSep == dsSystem && systemPoint);
  const bool comma =
      DecPSep == dsComma || DecPSep == dsBoth || (DecPSep == dsSystem && !systemPoint);
  // States: start, after the sign, right after the separator, in the integer digits, in the
  // fraction digits. Every state but rejection accepts, so each prefix of a number is valid.
  enum { kStart, kSign, kSeparator, kInteger, kFraction };
  if (Instring.empty()) return false;
  int state = kStart;
  for (const Char c : Instring) {
    const bool digit = c >= u'0' && c <= u'9';
    const bool separator = (c == u'.' && point) || (c == u',' && comma);
    switch (state) {
      case kStart:
        if (c == u'+' || c == u'-') {
          state = kSign;
          continue;
        }
        [[fallthrough]];
      case kSign:
      case kInteger:
        if (separator) {
          state = kSeparator;
        } else if (digit) {
          state = kInteger;
        } else {
          return false;
        }
        break;
      default:  // after the separator, in the fraction
        if (!digit) return false;
        state = kFraction;
        break;
    }
  }
  return true;
}

Boolean IsValidHex(StringView Instring) {
  return !Instring.empty() && IsAllHex(Instring);
}
Boolean IsValidOct(StringView Instring) {
  return AllDigitsUpTo(Instring, u'7');
}
Boolean IsValidBin(StringView Instring) {
  return AllDigitsUpTo(Instring, u'1');
}

}  // namespace kyt
