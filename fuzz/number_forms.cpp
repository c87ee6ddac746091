// The number formatting's fast digits (a correctly rounded text of a few more digits, the exact
// expansion only for near-ties) against the exact expansion, under each rounding mode of the
// floating-point unit, and the texts of FixedForm, ExponentForm and FloatToStrF under that mode
// against the same texts under rounding to nearest.
//
// Input: byte 0 picks the rounding mode (bits 0-1) and whether the value is a Double (bit 2);
// byte 1 the precision (0..19: the ends outside 1..18 included), byte 2 the decimals (-1..38),
// byte 3 the width (bits 0-4) and the FloatToStrF form (bits 5-6). Then the value: a Double's
// eight bytes, or an Extended's 64-bit significand and a 16-bit sign and exponent (made with
// ldexp, so every value is a canonical one; NaN and the infinities come from Doubles).
#include <cfenv>
#include <cstring>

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
  if (std::isfinite(x)) exact = kyt::detail::ExactFloatToDecimal(x, precision, decimals);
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
