#include "platform/rtl/numtext.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"

namespace kyt {

TFormatSettings FormatSettings;

namespace detail {

namespace {

constexpr Integer kMaxDigits = 18;

// Exact decimal expansion of |x| (x finite, non-zero). glibc prints the exact binary value
// when asked for enough digits; x = m * 2^(e-64) with a 64-bit m has at most 64 - e digits
// after the point when e < 64, and at most about 0.31 e + 20 digits in all otherwise.
void ExactDigits(Extended x, std::string& digits, Integer& exponent) {
  int e = 0;
  std::frexp(x, &e);
  const int precision = 25 + (e < 64 ? 64 - e : e / 3 + 1);
  std::vector<char> buf(static_cast<std::size_t>(precision) + 32);
  const int n = std::snprintf(buf.data(), buf.size(), "%.*Le", precision, std::fabs(x));
  // buf: d.ddddde[+-]x
  std::string_view text(buf.data(), static_cast<std::size_t>(n));
  const std::size_t epos = text.find('e');
  digits.assign(1, text[0]);
  digits.append(text.substr(2, epos - 2));
  int exp10 = 0;
  std::from_chars(text.data() + epos + (text[epos + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  exp10);
  exponent = exp10 + 1;
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
}

// x = Odd * 2^Exp2 with Odd odd: the binary value of a finite non-zero magnitude.
struct TBinary {
  std::uint64_t Odd = 0;
  Int64 Exp2 = 0;
};

TBinary BinaryOf(Extended a) {
  int e = 0;
  const Extended f = std::frexp(a, &e);  // [0.5, 1): 64 bits of mantissa fit an integer
  const auto m = static_cast<std::uint64_t>(std::ldexp(f, 64));
  const int z = std::countr_zero(m);
  return {m >> z, Int64{e} - 64 + z};
}

// Whether odd * 5^k == v, multiplying up only while the product stays at or below v.
bool TimesPowerOfFiveIs(std::uint64_t odd, Int64 k, std::uint64_t v) {
  for (Int64 i = 0; i < k; ++i) {
    if (odd > v / 5) return false;
    odd *= 5;
  }
  return odd == v;
}

// Whether the value b is exactly D * 10^s (D > 0). D * 10^s = Do * 5^s * 2^(a + s) with D =
// Do * 2^a, Do odd, so the powers of two must agree and the odd parts differ by 5^|s|.
bool EqualsDecimal(const TBinary& b, std::uint64_t D, Int64 s) {
  const int a = std::countr_zero(D);
  const std::uint64_t odd = D >> a;
  if (b.Exp2 != a + s) return false;
  return s >= 0 ? TimesPowerOfFiveIs(odd, s, b.Odd) : TimesPowerOfFiveIs(b.Odd, -s, odd);
}

// The n-digit decimal nearest a (ties to even) into digits[0..n), and the power of ten of its
// first digit. A value that a double holds exactly goes through the double conversion, which
// is faster; both are correctly rounded on the exact binary value.
void NearestDigits(Extended a, int n, char* digits, Int64& pow10) {
  char buf[160];
  std::to_chars_result r{};
  const bool isDouble =
      a <= std::numeric_limits<double>::max() && static_cast<Extended>(static_cast<double>(a)) == a;
  if (isDouble)
    r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(a), std::chars_format::scientific,
                      n - 1);
  else
    r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, n - 1);
  // buf: d.ddd...e[+-]xx
  digits[0] = buf[0];
  std::memcpy(digits + 1, buf + 2, static_cast<std::size_t>(n - 1));
  const char* e = buf + n + 2;  // after 'e'
  const bool negative = *e == '-';
  Int64 v = 0;
  for (const char* p = e + 1; p < r.ptr; ++p) v = v * 10 + (*p - '0');
  pow10 = negative ? -v : v;
}

bool AllZeros(const char* p, const char* end) {
  for (; p < end; ++p)
    if (*p != '0') return false;
  return true;
}

// keep digits of d rounded up by one unit in the last place (keep may be 0).
void RoundUp(TDecimal& d) {
  std::size_t i = d.Digits.size();
  while (i > 0 && d.Digits[i - 1] == '9') --i;
  d.Digits.resize(i);
  if (i == 0) {
    d.Digits.assign(1, '1');
    ++d.Exponent;
  } else {
    ++d.Digits[i - 1];
  }
}

void StripZeros(TDecimal& d) {
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  if (d.Digits.empty()) d.Exponent = 0;
}

}  // namespace

TDecimal ExactFloatToDecimal(Extended x, Integer Precision, Integer Decimals) {
  TDecimal d;
  d.Negative = std::signbit(x);
  if (x == 0) return d;
  ExactDigits(x, d.Digits, d.Exponent);
  Int64 keep = Precision;
  if (Decimals >= 0) keep = std::min<Int64>(keep, Int64{d.Exponent} + Decimals);
  if (keep < 0) {
    d.Digits.clear();
  } else if (keep < static_cast<Int64>(d.Digits.size())) {
    // The digits are exact, so a first dropped digit of 5 or more means "half or more".
    const bool up = d.Digits[static_cast<std::size_t>(keep)] >= '5';
    d.Digits.resize(static_cast<std::size_t>(keep));
    if (up) RoundUp(d);
  }
  StripZeros(d);
  return d;
}

// The same digits from a correctly rounded text of a few more digits than are kept. Rounding
// that text half up gives the digits of the exact value except when the places after the kept
// ones read 5000...0: the value is then at, just below or just above the half. At is decided
// exactly on the binary value; the other two by a text of more digits, and in the last resort
// by the exact expansion. The text's exponent is the value's unless the rounding carried into
// a new leading digit ("1000...0"), which matters when Decimals limits the digits kept.
TDecimal FloatToDecimal(Extended x, Integer Precision, Integer Decimals) {
  if (Precision < 1 || Precision > kMaxDigits) return ExactFloatToDecimal(x, Precision, Decimals);
  TDecimal d;
  d.Negative = std::signbit(x);
  if (x == 0) return d;
  const Extended a = std::fabs(x);
  // The binary value is needed only for the rare texts that end in a 5 followed by zeros.
  TBinary b;
  auto equals = [&b, a](std::uint64_t D, Int64 s) {
    if (b.Odd == 0) b = BinaryOf(a);
    return EqualsDecimal(b, D, s);
  };
  // Three places more than kept. With Decimals, the digits kept are bounded through the binary
  // exponent: a < 2^(e2 + 1) has at most floor((e2 + 1) log10(2)) + 1 integer digits (one more
  // is allowed for the rounding of the product).
  Int64 first = Precision;
  if (Decimals >= 0) {
    const auto e2 = static_cast<double>(std::ilogb(a));
    const auto intDigits = static_cast<Int64>(std::floor((e2 + 1) * 0.30102999566398120)) + 2;
    first = std::clamp<Int64>(intDigits + Decimals, 0, Precision);
  }
  constexpr int kLongText = 64;
  char t[kLongText];
  for (const int n : {static_cast<int>(first) + 3, kLongText}) {
    Int64 pow10 = 0;
    NearestDigits(a, n, t, pow10);
    Int64 keep = Precision;
    if (Decimals >= 0) {
      if (t[0] == '1' && AllZeros(t + 1, t + n) && !equals(1, pow10)) continue;
      keep = std::min<Int64>(keep, pow10 + 1 + Decimals);
    }
    if (keep < 0) return d;
    if (keep > n - 3) continue;  // not reached when the bound above holds
    const auto k = static_cast<std::size_t>(keep);
    bool up = t[k] >= '5';
    if (t[k] == '5' && AllZeros(t + k + 1, t + n)) {
      std::uint64_t tie = 0;
      for (std::size_t i = 0; i < k; ++i) tie = tie * 10 + static_cast<unsigned>(t[i] - '0');
      tie = tie * 10 + 5;
      if (!equals(tie, pow10 - keep)) continue;
      up = true;
    }
    d.Digits.assign(t, k);
    d.Exponent = static_cast<Integer>(pow10 + 1);
    if (up) RoundUp(d);
    StripZeros(d);
    return d;
  }
  return ExactFloatToDecimal(x, Precision, Decimals);
}

String NonFiniteText(Extended x) {
  if (std::isnan(x)) return u"NAN";
  if (std::isinf(x)) return x < 0 ? u"-INF" : u"INF";
  return {};
}

}  // namespace detail

namespace {

using detail::TDecimal;

constexpr std::uint64_t kTenTo18 = 1000000000000000000;

// Digit at place p (0 = first digit after "0.") of a decimal, '0' outside its digits.
char DigitAt(const TDecimal& d, Int64 p) {
  return (p >= 0 && p < static_cast<Int64>(d.Digits.size())) ? d.Digits[static_cast<std::size_t>(p)]
                                                             : '0';
}

void AppendExponent(String& out, Integer exp10, bool forcePlus, Integer minDigits) {
  if (exp10 < 0) {
    out += u'-';
  } else if (forcePlus) {
    out += u'+';
  }
  std::string e = std::to_string(exp10 < 0 ? -Int64{exp10} : Int64{exp10});
  if (static_cast<Integer>(e.size()) < minDigits)
    e.insert(0, static_cast<std::size_t>(minDigits) - e.size(), '0');
  out.append(e.begin(), e.end());
}

// Sign, integer part (with ThousandSep when non-zero), and Decimals places of d.
String FixedText(const TDecimal& d, Integer Decimals, Char DecSep, Char ThousandSep) {
  String out;
  const Int64 intDigits = d.Exponent > 0 ? d.Exponent : 0;
  out.reserve(
      static_cast<std::size_t>(3 + intDigits + intDigits / 3 + std::max<Integer>(Decimals, 0)));
  if (d.Negative && !d.Digits.empty()) out += u'-';
  if (intDigits == 0) out += u'0';
  for (Int64 i = 0; i < intDigits; ++i) {
    if (ThousandSep != 0 && i > 0 && (intDigits - i) % 3 == 0) out += ThousandSep;
    out += static_cast<Char>(DigitAt(d, i));
  }
  if (Decimals > 0) {
    out += DecSep;
    for (Integer i = 0; i < Decimals; ++i)
      out += static_cast<Char>(DigitAt(d, Int64{d.Exponent} + i));
  }
  return out;
}

// The scientific text "-d.ddd" + 'E' + exponent with MantDecimals places (-1: as
// many as the digits need).
String ScientificText(const TDecimal& d, Integer MantDecimals, Char DecSep, bool forcePlus,
                      Integer minExpDigits) {
  String out;
  const Integer places = MantDecimals >= 0
                             ? MantDecimals
                             : std::max<Integer>(0, static_cast<Integer>(d.Digits.size()) - 1);
  out.reserve(static_cast<std::size_t>(places) + 12);
  if (d.Negative && !d.Digits.empty()) out += u'-';
  out += static_cast<Char>(DigitAt(d, 0));
  if (places > 0) {
    out += DecSep;
    for (Integer i = 1; i <= places; ++i) out += static_cast<Char>(DigitAt(d, i));
  }
  out += u'E';
  AppendExponent(out, d.Digits.empty() ? 0 : d.Exponent - 1, forcePlus, minExpDigits);
  return out;
}

Integer Clamp(Integer v, Integer lo, Integer hi) {
  return std::min(std::max(v, lo), hi);
}

[[noreturn]] void RaiseNotFloat(StringView s) {
  throw EConvertError(u"'" + String(s) + u"' is not a valid floating point value");
}

}  // namespace

String FloatToStrF(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits) {
  if (!std::isfinite(Value)) return detail::NonFiniteText(Value);
  const Char sep = FormatSettings.DecimalSeparator;
  Precision = Clamp(Precision, 1, detail::kMaxDigits);
  switch (Format) {
    case ffExponent:
      return ScientificText(detail::FloatToDecimal(Value, Precision, -1), Precision - 1, sep, true,
                            Clamp(Digits, 0, 4));
    case ffFixed:
    case ffNumber: {
      Digits = Clamp(Digits, 0, detail::kMaxDigits);
      const TDecimal d = detail::FloatToDecimal(Value, Precision, Digits);
      if (d.Exponent > Precision) return FloatToStrF(Value, ffGeneral, Precision, 0);
      return FixedText(d, Digits, sep, Format == ffNumber ? FormatSettings.ThousandSeparator : 0);
    }
    case ffGeneral:
    default: {
      const TDecimal d = detail::FloatToDecimal(Value, Precision, -1);
      if (d.Digits.empty()) return u"0";
      if (d.Exponent > Precision || d.Exponent < -4)
        return ScientificText(d, -1, sep, false, Clamp(Digits, 0, 4));
      const Integer decimals =
          std::max<Integer>(0, static_cast<Integer>(d.Digits.size()) - d.Exponent);
      return FixedText(d, decimals, sep, 0);
    }
  }
}

String FloatToStr(Extended Value) {
  return FloatToStrF(Value, ffGeneral, 15, 0);
}

namespace {

// TryStrToFloat on a text of characters of type C (Char, or a byte taken as the character of its
// code). A byte text whose separator is the point goes to from_chars as it stands.
template <class C>
bool TryTextToFloat(std::basic_string_view<C> s, Double& Value,
                    Char Separator = FormatSettings.DecimalSeparator) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  // Copy the accepted grammar to plain ASCII with a point, counting what decides the order of
  // magnitude in case the conversion reports a range error. Every character taken is one of
  // the text's, so the copy fits in the text's length: on the stack for the usual lengths.
  char local[64];
  std::string heap;
  char* copy = local;
  const char* text = local;
  // Bytes with the point as separator need no copy: from_chars reads them where they stand.
  bool inPlace = false;
  if constexpr (sizeof(C) == 1) {
    inPlace = Separator == u'.';
    if (inPlace) text = s.data() + b;
  }
  if (!inPlace && e - b > sizeof local) {
    heap.resize(e - b);
    copy = heap.data();
    text = copy;
  }
  std::size_t n = 0;
  auto put = [&](char c) {
    if (!inPlace) copy[n] = c;
    ++n;
  };
  std::size_t i = b;
  bool negative = false;
  if (i < e && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    put(static_cast<char>(s[i++]));
  }
  Int64 mantDigits = 0, intDigits = 0, leadingFracZeros = 0;
  bool seenNonZero = false;
  for (; i < e && s[i] >= '0' && s[i] <= '9'; ++i, ++mantDigits) {
    put(static_cast<char>(s[i]));
    if (s[i] != '0') seenNonZero = true;
    if (seenNonZero) ++intDigits;
  }
  if (i < e && static_cast<Char>(static_cast<std::make_unsigned_t<C>>(s[i])) == Separator) {
    put('.');
    for (++i; i < e && s[i] >= '0' && s[i] <= '9'; ++i, ++mantDigits) {
      put(static_cast<char>(s[i]));
      if (s[i] != '0') seenNonZero = true;
      if (!seenNonZero) ++leadingFracZeros;
    }
  }
  if (mantDigits == 0) return false;
  Int64 exp10 = 0;
  if (i < e && (s[i] == 'e' || s[i] == 'E')) {
    put('e');
    ++i;
    bool expNeg = false;
    if (i < e && (s[i] == '+' || s[i] == '-')) {
      expNeg = s[i] == '-';
      put(static_cast<char>(s[i++]));
    }
    const std::size_t start = i;
    for (; i < e && s[i] >= '0' && s[i] <= '9'; ++i) {
      put(static_cast<char>(s[i]));
      if (exp10 < 100000000) exp10 = exp10 * 10 + (s[i] - '0');
    }
    if (i == start) return false;
    if (expNeg) exp10 = -exp10;
  }
  if (i != e) return false;
  if (!seenNonZero) {
    Value = negative ? -0.0 : 0.0;
    return true;
  }
  double v = 0;
  const char* first = text + ((text[0] == '+') ? 1 : 0);
  const auto r = std::from_chars(first, text + n, v);
  if (r.ec == std::errc::result_out_of_range) {
    // Order of magnitude of the text: first significant digit at 10^(order - 1).
    const Int64 order = (intDigits > 0 ? intDigits : -leadingFracZeros) + exp10;
    if (order > 0) return false;
    v = negative ? -0.0 : 0.0;
  } else if (r.ec != std::errc() || r.ptr != text + n) {
    return false;
  }
  Value = v;
  return true;
}

}  // namespace

bool TryStrToFloat(StringView s, Double& Value) {
  return TryTextToFloat(s, Value);
}

bool TryPointStrToFloat(StringView s, Double& Value) {
  return TryTextToFloat(s, Value, u'.');
}

namespace {

template <class C>
std::optional<Double> NonFiniteWordOf(std::basic_string_view<C> t) {
  while (!t.empty() && t.front() == C(' ')) t.remove_prefix(1);
  while (!t.empty() && t.back() == C(' ')) t.remove_suffix(1);
  // Our writers' NAN, INF and -INF, and what other programs write for these values (Python and
  // NumPy: nan, inf, -inf, Infinity): a sign, then nan, inf or infinity in any case.
  bool Minus = false;
  if (!t.empty() && (t.front() == C('-') || t.front() == C('+'))) {
    Minus = t.front() == C('-');
    t.remove_prefix(1);
  }
  auto Is = [&t](std::string_view w) {
    return std::equal(t.begin(), t.end(), w.begin(), w.end(), [](C a, char b) {
      return (a >= C('A') && a <= C('Z') ? C(a + ('a' - 'A')) : a) == C(b);
    });
  };
  if (Is("nan")) return std::numeric_limits<Double>::quiet_NaN();
  if (Is("inf") || Is("infinity"))
    return Minus ? -std::numeric_limits<Double>::infinity()
                 : std::numeric_limits<Double>::infinity();
  return std::nullopt;
}

}  // namespace

std::optional<Double> NonFiniteWord(StringView Text) {
  return NonFiniteWordOf(Text);
}

std::optional<Double> NonFiniteWord(std::string_view Text) {
  return NonFiniteWordOf(Text);
}

bool BeyondDoubleRange(std::string_view Text) {
  while (!Text.empty() && Text.front() == ' ') Text.remove_prefix(1);
  Double v = 0.0;
  const auto r = std::from_chars(Text.data(), Text.data() + Text.size(), v);
  if (r.ec != std::errc::result_out_of_range) return false;
  // Out of range on the small side is an underflow: a negative exponent.
  const std::size_t e = Text.find_first_of("eE");
  return e == std::string_view::npos || e + 1 >= Text.size() || Text[e + 1] != '-';
}

String WithinDoubleRange(String Text, Double x) {
  if (!std::isfinite(x)) return Text;
  std::string Ascii(Text.size(), ' ');
  for (std::size_t i = 0; i < Text.size(); ++i)
    Ascii[i] = Text[i] == FormatSettings.DecimalSeparator ? '.'
               : Text[i] < 0x80                           ? static_cast<char>(Text[i])
                                                          : '?';
  if (!BeyondDoubleRange(Ascii)) return Text;
  char Buf[32];
  const auto Res = std::to_chars(Buf, Buf + sizeof Buf, x);
  return String(Buf, Res.ptr);
}

bool TryStrToFloat(std::string_view s, Double& Value) {
  // A separator outside ASCII is compared as the character its code-page byte stands for.
  if (FormatSettings.DecimalSeparator >= 0x80)
    return TryTextToFloat(StringView(AnsiToString(s)), Value);
  if (FormatSettings.DecimalSeparator != u'.') return TryTextToFloat(s, Value);
  // With the point as separator, the grammar after the sign is the one of from_chars for a
  // text that begins with a digit or the point: the value is from_chars's when it takes the
  // whole text. A range error needs the order of magnitude: the general path finds it.
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  std::size_t m = b;
  if (m < e && (s[m] == '+' || s[m] == '-')) ++m;
  if (m == e || !((s[m] >= '0' && s[m] <= '9') || s[m] == '.')) return false;
  const char* const first = s.data() + b + (s[b] == '+' ? 1 : 0);
  const char* const last = s.data() + e;
  double v = 0;
  const auto r = std::from_chars(first, last, v);
  if (r.ec == std::errc::result_out_of_range) return TryTextToFloat(s, Value);
  if (r.ec != std::errc() || r.ptr != last) return false;
  Value = v;
  return true;
}

Double StrToFloat(StringView s) {
  Double v = 0;
  if (!TryStrToFloat(s, v)) RaiseNotFloat(s);
  return v;
}

Double StrToFloatDef(StringView s, Double Default) {
  Double v = 0;
  return TryStrToFloat(s, v) ? v : Default;
}

namespace {

// Grows Out by the blanks that right-align Length characters in a field of Width and by those
// Length characters, to be written at the place returned.
Char* GrowField(String& Out, std::size_t Length, Integer Width) {
  const std::size_t pad = Width > 0 && static_cast<std::size_t>(Width) > Length
                              ? static_cast<std::size_t>(Width) - Length
                              : 0;
  const std::size_t at = Out.size();
  Out.resize(at + pad + Length, u' ');
  return Out.data() + at + pad;
}

// Writes the Count digits of d at places From.. (as DigitAt) from p; returns the end.
Char* PutDigits(Char* p, const TDecimal& d, Int64 From, Int64 Count) {
  const auto n = static_cast<Int64>(d.Digits.size());
  for (Int64 i = From; i < From + Count; ++i)
    *p++ = i >= 0 && i < n ? static_cast<Char>(d.Digits[static_cast<std::size_t>(i)]) : u'0';
  return p;
}

// A finite non-zero |x| as m * 2^(e - 64) with m of 64 bits (its top bit set); read from the
// bits of the x87 format directly for normal values, through frexp for subnormal ones.
struct TScaled {
  std::uint64_t m = 0;
  int e = 0;
};
static_assert(std::numeric_limits<Extended>::digits == 64 && sizeof(Extended) >= 10);

TScaled ScaledOf(Extended a) {
  std::uint64_t m = 0;
  std::uint16_t se = 0;
  std::memcpy(&m, &a, sizeof m);
  std::memcpy(&se, reinterpret_cast<const unsigned char*>(&a) + sizeof m, sizeof se);
  const int biased = se & 0x7FFF;
  if (biased != 0 && (m >> 63) != 0) return {m, biased - 16382};
  int e = 0;
  const auto fm = static_cast<std::uint64_t>(std::ldexp(std::frexp(std::fabs(a), &e), 64));
  return {fm, e};
}

// |x| * 10^Decimals for a finite non-zero x = m * 2^(e - 64) and Decimals 0..27, split into its
// integer part Whole and whether the rest is one half or more (Up): |x| * 10^D =
// m * 5^D / 2^(64 - e - D), whose quotient and exact remainder are taken in 128 bits
// (m * 5^27 < 2^127). False when Whole would not be below Limit.
bool ScaledSplit(const TScaled& b, Integer Decimals, std::uint64_t Limit, std::uint64_t& Whole,
                 bool& Up) {
  static constexpr auto kPow5 = [] {
    std::array<std::uint64_t, 28> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5;
    return p;
  }();
  Whole = 0;
  Up = false;
  const std::uint64_t m = b.m;
  const int shift = 64 - b.e - Decimals;
  if (shift <= 0) return false;  // |x| * 10^D >= m >= 2^63, and no Limit is above that
  if (shift > 127) return true;  // below one half
  using U128 = unsigned __int128;
  const U128 p = static_cast<U128>(m) * kPow5[static_cast<std::size_t>(Decimals)];
  const U128 q = p >> shift;
  if (q >= Limit) return false;
  Whole = static_cast<std::uint64_t>(q);
  Up = p - (q << shift) >= (U128{1} << (shift - 1));
  return true;
}

// The decimal digits of n, at least MinDigits of them (with leading zeros), written so that they
// end at End; returns where they begin.
char* DigitsOf(std::uint64_t n, char* End, std::ptrdiff_t MinDigits) {
  char* first = End;
  for (; n != 0 || End - first < MinDigits; n /= 10) *--first = static_cast<char>('0' + n % 10);
  return first;
}

// Appends the name of a value that is not finite in a field of Width; false for a finite value.
bool AppendNonFinite(String& Out, Extended x, Integer Width) {
  if (std::isfinite(x)) return false;
  const String name = detail::NonFiniteText(x);
  std::copy(name.begin(), name.end(), GrowField(Out, name.size(), Width));
  return true;
}

}  // namespace

void AppendFixedForm(String& Out, Extended x, Integer Width, Integer Decimals) {
  if (AppendNonFinite(Out, x, Width)) return;
  Decimals = std::max<Integer>(Decimals, 0);
  std::uint64_t n = 0;
  bool up = false;
  // Fewer than 18 digits before the rounding place: the digits straight from the binary value.
  if (Decimals <= detail::kMaxDigits &&
      (x == 0 || ScaledSplit(ScaledOf(x), Decimals, kTenTo18, n, up))) {
    n += up ? 1 : 0;
    const bool minus = std::signbit(x) && n != 0;
    char digits[20];
    char* const end = digits + sizeof digits;
    const char* first = DigitsOf(n, end, Decimals + 1);  // the integer part, then the decimals
    const auto intDigits = end - first - Decimals;
    Char* p = GrowField(
        Out, static_cast<std::size_t>((minus ? 1 : 0) + (end - first) + (Decimals > 0 ? 1 : 0)),
        Width);
    if (minus) *p++ = u'-';
    p = std::copy(first, first + intDigits, p);
    if (Decimals > 0) {
      *p++ = u'.';
      std::copy(first + intDigits, static_cast<const char*>(end), p);
    }
    return;
  }
  const TDecimal d = detail::FloatToDecimal(x, detail::kMaxDigits, Decimals);
  // Written directly in its place: sign, integer digits (at least one), point and decimals.
  const bool minus = d.Negative && !d.Digits.empty();
  const Int64 intDigits = d.Exponent > 0 ? d.Exponent : 0;
  const std::size_t length = static_cast<std::size_t>(
      (minus ? 1 : 0) + std::max<Int64>(intDigits, 1) + (Decimals > 0 ? Int64{Decimals} + 1 : 0));
  Char* p = GrowField(Out, length, Width);
  if (minus) *p++ = u'-';
  if (intDigits == 0) *p++ = u'0';
  p = PutDigits(p, d, 0, intDigits);
  if (Decimals > 0) {
    *p++ = u'.';
    PutDigits(p, d, d.Exponent, Decimals);
  }
}

namespace {

// The digits of ExponentForm straight from the binary value: |x| rounded to Precision
// significant digits as n * 10^(Exp10 - Precision + 1), n of exactly Precision digits. x is
// finite and not zero; false where the scale is out of ScaledSplit's range.
bool ExponentDigits(Extended x, Integer Precision, std::uint64_t& n, Integer& Exp10) {
  static constexpr auto kPow10 = [] {
    std::array<std::uint64_t, 20> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
  }();
  // 10^Exp10 <= |x|: |x| >= 2^(e - 1) gives floor((e - 1) log10(2)), the exponent or one less.
  const TScaled b = ScaledOf(x);
  Exp10 = static_cast<Integer>(std::floor((b.e - 1) * 0.30102999566398120));
  const std::uint64_t limit = kPow10[static_cast<std::size_t>(Precision)];
  bool up = false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const Integer decimals = Precision - 1 - Exp10;
    if (decimals < 0 || decimals > 27) return false;
    if (ScaledSplit(b, decimals, limit, n, up)) {
      n += up ? 1 : 0;
      if (n == limit) {  // rounded up to the next power of ten
        n = limit / 10;
        ++Exp10;
      }
      return true;
    }
    ++Exp10;  // the value has one more integer digit than estimated
  }
  return false;
}

}  // namespace

void AppendExponentForm(String& Out, Extended x, Integer Width) {
  if (AppendNonFinite(Out, x, Width)) return;
  const Integer decimals = std::max<Integer>(1, Width - 9);
  const Integer precision = std::min(decimals + 1, detail::kMaxDigits);
  std::uint64_t n = 0;
  Integer exp10 = 0;
  char buf[20];
  std::string_view digits;  // the significant digits, the first before the point
  TDecimal d;
  if (x != 0 && ExponentDigits(x, precision, n, exp10)) {
    const char* first = DigitsOf(n, buf + sizeof buf, 1);
    digits = std::string_view(first, static_cast<std::size_t>(buf + sizeof buf - first));
  } else {
    d = detail::FloatToDecimal(x, precision, -1);
    digits = d.Digits;
    exp10 = d.Digits.empty() ? 0 : d.Exponent - 1;
  }
  // An Extended's decimal exponent is within -4951..4932: always four digits.
  Integer e = exp10 < 0 ? -exp10 : exp10;
  // Sign or blank, digit, point, decimals, 'E', the exponent's sign and four digits.
  Char* p = GrowField(Out, static_cast<std::size_t>(decimals) + 9, 0);
  // A blank in place of the sign for values of 0 or more (-0 counts as such).
  *p++ = std::signbit(x) && !digits.empty() ? u'-' : u' ';
  for (Integer i = 0; i <= decimals; ++i) {
    const auto k = static_cast<std::size_t>(i);
    *p++ = k < digits.size() ? static_cast<Char>(digits[k]) : u'0';
    if (i == 0) *p++ = u'.';
  }
  *p++ = u'E';
  *p++ = exp10 < 0 ? u'-' : u'+';
  for (int i = 3; i >= 0; --i, e /= 10) p[i] = static_cast<Char>(u'0' + e % 10);
}

String FixedForm(Extended x, Integer Width, Integer Decimals) {
  String s;
  AppendFixedForm(s, x, Width, Decimals);
  return s;
}

String ExponentForm(Extended x, Integer Width) {
  String s;
  AppendExponentForm(s, x, Width);
  return s;
}

}  // namespace kyt
