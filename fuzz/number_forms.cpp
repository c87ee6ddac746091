// The number formatting's fast digits (a correctly rounded text of a few more digits, the exact
// expansion only for near-ties) against the exact expansion, under each rounding mode of the
// floating-point unit; the texts of FixedForm and ExponentForm against texts written here from
// the exact digits; and the texts of FixedForm, ExponentForm and FloatToStrF under that mode
// against the same texts under rounding to nearest.
//
// Input: byte 0 picks the rounding mode (bits 0-1) and whether the value is a Double (bit 2);
// byte 1 the precision (0..19: the ends outside 1..18 included), byte 2 the decimals (-1..38),
// byte 3 the width (bits 0-4) and the FloatToStrF form (bits 5-6). Then the value: a Double's
// eight bytes, or an Extended's 64-bit significand and a 16-bit sign and exponent (made with
// ldexp, so every value is a canonical one; NaN and the infinities come from Doubles).
#include <cfenv>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/rtl/numtext.h"

namespace {

using kyt::Extended;
using kyt::Integer;
using kyt::String;

// Puts the rounding mode back to nearest whatever happens in between.
struct TNearestAtEnd {
  ~TNearestAtEnd() { std::fesetround(FE_TONEAREST); }
};

bool SameDecimal(const kyt::detail::TDecimal& a, const kyt::detail::TDecimal& b) {
  return a.Negative == b.Negative && a.Digits == b.Digits && a.Exponent == b.Exponent;
}

struct TTexts {
  String Fixed, Exponent, Float;
  friend bool operator==(const TTexts&, const TTexts&) = default;
};

TTexts TextsOf(Extended x, Integer Width, Integer Decimals, kyt::TFloatFormat Form,
               Integer Precision) {
  return {kyt::FixedForm(x, Width, Decimals), kyt::ExponentForm(x, Width),
          kyt::FloatToStrF(x, Form, Precision, Decimals)};
}

// The digit at place p (0: the first of Digits) of an exact decimal, '0' beyond its digits.
char DigitAt(const kyt::detail::TDecimal& d, Integer p) {
  return p >= 0 && p < static_cast<Integer>(d.Digits.size()) ? d.Digits[static_cast<std::size_t>(p)]
                                                             : '0';
}

String RightAligned(std::string s, Integer Width) {
  if (static_cast<Integer>(s.size()) < Width)
    s.insert(0, static_cast<std::size_t>(Width) - s.size(), ' ');
  return String(s.begin(), s.end());
}

// FixedForm's text written from the exact digits: the minus sign unless the value rounds to 0,
// the integer digits (at least one), the point and Decimals decimals.
String ExactFixed(Extended x, Integer Width, Integer Decimals) {
  Decimals = std::max<Integer>(Decimals, 0);
  const auto d = kyt::detail::ExactFloatToDecimal(x, 18, Decimals);
  std::string s = d.Negative && !d.Digits.empty() ? "-" : "";
  for (Integer p = 0; p < std::max<Integer>(d.Exponent, 1); ++p)
    s += d.Exponent > 0 ? DigitAt(d, p) : '0';
  if (Decimals > 0) s += '.';
  for (Integer p = 0; p < Decimals; ++p) s += DigitAt(d, d.Exponent + p);
  return RightAligned(s, Width);
}

// ExponentForm's text written from the exact digits: a blank or the minus sign, a digit, the
// point, Width - 9 decimals (at least one), 'E', the exponent's sign and four digits.
String ExactExponent(Extended x, Integer Width) {
  const Integer decimals = std::max<Integer>(1, Width - 9);
  const auto d = kyt::detail::ExactFloatToDecimal(x, std::min<Integer>(decimals + 1, 18), -1);
  std::string s = d.Negative && !d.Digits.empty() ? "-" : " ";
  s += DigitAt(d, 0);
  s += '.';
  for (Integer p = 1; p <= decimals; ++p) s += DigitAt(d, p);
  const Integer e = d.Digits.empty() ? 0 : d.Exponent - 1;
  char exp[8];
  std::snprintf(exp, sizeof exp, "E%c%04d", e < 0 ? '-' : '+', e < 0 ? -e : e);
  return String(s.begin(), s.end()) + String(exp, exp + 6);
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 12) return 0;
  static constexpr int kModes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
  const int mode = kModes[Data[0] & 3];
  const Integer precision = Data[1] % 20;
  const Integer decimals = Data[2] % 40 - 1;
  const Integer width = Data[3] & 31;
  const auto form = static_cast<kyt::TFloatFormat>((Data[3] >> 5) & 3);
  Extended x = 0;
  if ((Data[0] & 4) != 0) {
    double d = 0;
    std::memcpy(&d, Data + 4, 8);
    x = d;
  } else {
    if (Size < 14) return 0;
    std::uint64_t m = 0;
    std::memcpy(&m, Data + 4, 8);
    const int se = Data[12] | (Data[13] << 8);
    x = std::ldexp(static_cast<Extended>(m), (se & 0x7FFF) - 16383 - 63);
    if ((se & 0x8000) != 0) x = -x;
  }

  TNearestAtEnd restore;
  const TTexts nearest = TextsOf(x, width, decimals, form, precision);
  kyt::detail::TDecimal exact;
  if (std::isfinite(x)) {
    exact = kyt::detail::ExactFloatToDecimal(x, precision, decimals);
    if (nearest.Fixed != ExactFixed(x, width, decimals) ||
        nearest.Exponent != ExactExponent(x, width))
      __builtin_trap();
  }
  if (std::fesetround(mode) != 0) __builtin_trap();
  if (std::isfinite(x) && !SameDecimal(kyt::detail::FloatToDecimal(x, precision, decimals), exact))
    __builtin_trap();
  if (!(TextsOf(x, width, decimals, form, precision) == nearest)) __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
