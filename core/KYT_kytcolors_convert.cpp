// Colour arithmetic and conversions between colour models.
#include <algorithm>
#include <cmath>

#include "core/KYT_kytcolors.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/math.h"
#include "platform/rtl/random.h"

namespace kyt {

namespace {

// Channels of a colour, and a colour from three channels of which only the low eight bits
// count (so its top byte is 0).
Integer RedOf(TColor c) {
  return GetRValue(c);
}
Integer GreenOf(TColor c) {
  return GetGValue(c);
}
Integer BlueOf(TColor c) {
  return GetBValue(c);
}
TColor ComposeRGB(Int64 R, Int64 G, Int64 B) {
  // The mask wraps a channel instead of clamping it: 256 becomes 0 and -1 becomes 255. Callers
  // therefore bring their channels into 0..255 first wherever wrapping would show.
  return RGB(static_cast<int>(R & 0xFF), static_cast<int>(G & 0xFF), static_cast<int>(B & 0xFF));
}

Double Clamp01(Double x) {
  return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
}

// A colour from one of the xxtoRGB conversions.
using TModelToRGB = void (*)(Double, Double, Double, Integer&, Integer&, Integer&);
// R, G and B start without values; each of the three converters passed in here assigns all of them
// on every path, and a new converter must do the same.
TColor ModelToColor(TModelToRGB ToRGB, Double a, Double b, Double c) {
  Integer R, G, B;
  ToRGB(a, b, c, R, G, B);
  return ComposeRGB(R, G, B);
}

// Round of a channel value 0..255 given as a fraction 0..1 (the result fits an Integer).
Integer RoundChannel(Double v) {
  return static_cast<Integer>(Round(255.0 * v));
}

// Hue as HSLtoRGB and HSItoRGB expect it: one turn added to a negative hue, then one turn
// taken from a hue above 360; a hue still outside 0..360 is brought into 0..360 by whole
// turns (fmod), and a hue that is not finite counts as 0.
Double NormalizeHue(Double H) {
  // This test comes first because a NaN fails every comparison below and would pass through
  // unchanged, and fmod of an infinity gives NaN.
  if (!std::isfinite(H)) return 0.0;
  if (H < 0.0) H += 360.0;
  // Exactly 360 is kept, so Sextant must accept k = 6. A hue of 725 becomes 365 here and 5 after
  // the fmod below.
  if (H > 360.0) H -= 360.0;
  if (H < 0.0 || H > 360.0) {
    H = std::fmod(H, 360.0);
    // fmod keeps the sign of its first argument: -400 becomes -40 after the first added turn,
    // stays -40 through fmod, and ends here as 320.
    if (H < 0.0) H += 360.0;
  }
  return H;
}

// The sextant table shared by HSL and HSI: unshifted channels from the sextant k (6 = 0).
void Sextant(Int64 k, Double C, Double X, Double& r, Double& g, Double& b) {
  // C goes to the strongest channel, X to the middle one and 0 to the weakest; the caller then
  // adds the same offset to all three. For k = 2 green is strongest and blue is the middle one.
  switch (k) {
    case 1:
      r = X;
      g = C;
      b = 0;
      break;
    case 2:
      r = 0;
      g = C;
      b = X;
      break;
    case 3:
      r = 0;
      g = X;
      b = C;
      break;
    case 4:
      r = X;
      g = 0;
      b = C;
      break;
    case 5:
      r = C;
      g = 0;
      b = X;
      break;
    default:
      r = C;
      g = X;
      b = 0;
      break;  // 0 and 6 (hue exactly 360)
  }
}

// Maximum with ties to red, then green (as HSV and HSI pick the channel that holds it), and
// the minimum.
struct TMaxMin {
  Integer Max;
  Integer Min;
  // Selects the formula in HueOf, so it has to name the channel that Max was taken from.
  int Which;  // 0 red, 1 green, 2 blue
};

// The strict comparisons leave a tie with the earlier channel. For 200, 200, 50 red is kept and
// the hue is 60 * (200 - 50) / 150 = 60, the same angle the green formula would give.
TMaxMin FindMaxMin(Integer R, Integer G, Integer B) {
  TMaxMin m{R, std::min({R, G, B}), 0};
  if (R < G) m = {G, m.Min, 1};
  // Compares with the running maximum, which may already be green, not with the original red.
  if (m.Max < B) m = {B, m.Min, 2};
  return m;
}

// Max and Min must differ, as d is a divisor. SetHueAndSat keeps to this by calling here only when
// the saturation is not 0.
Double HueOf(const TMaxMin& m, Integer R, Integer G, Integer B) {
  const Double d = static_cast<Double>(m.Max) - m.Min;
  Double h;
  switch (m.Which) {
    case 0:
      h = (static_cast<Double>(G) - B) / d;
      break;
    case 1:
      h = 2.0 + (static_cast<Double>(B) - R) / d;
      break;
    default:
      h = 4.0 + (static_cast<Double>(R) - G) / d;
      break;
  }
  h *= 60.0;
  // Only the red case can be negative, when blue exceeds green: for 255, 0, 128 the hue is about
  // -30.1 and becomes about 329.9.
  if (h < 0.0) h += 360.0;
  return h;
}

// Hue and saturation of the HSV and HSI models: H = S = 0 when the maximum is 0 (black);
// otherwise S from the model's formula, and H = -1 (no hue) when S is 0.
template <typename TSatFn>
void SetHueAndSat(const TMaxMin& m, Integer R, Integer G, Integer B, TSatFn Sat, Double& H,
                  Double& S) {
  // This has to come before Sat(), because the HSV formula divides by the maximum and the HSI
  // formula by the intensity, and both are 0 for black. Black thus reports hue 0, while other
  // greys report -1.
  if (m.Max == 0) {
    H = 0.0;
    S = 0.0;
    return;
  }
  S = Sat();
  H = (S == 0.0) ? -1.0 : HueOf(m, R, G, B);
}

}  // namespace

// ---- mixing ----------------------------------------------------------------------------------

TColor InterpolateColor(TColor Color1, TColor Color2, Double Ratio) {
  Ratio = Clamp01(Ratio);
  // The sum is never negative, so Trunc drops the fraction downwards in both directions: halfway
  // between 0 and 255 gives 127 whichever end is Color1. With Ratio clamped, the result lies
  // between the two channels and cannot wrap in ComposeRGB.
  auto mix = [Ratio](Integer c1, Integer c2) { return Trunc(c1 + (c2 - c1) * Ratio); };
  return ComposeRGB(mix(RedOf(Color1), RedOf(Color2)), mix(GreenOf(Color1), GreenOf(Color2)),
                    mix(BlueOf(Color1), BlueOf(Color2)));
}

TColor Interpolate3Colors(TColor Color1, TColor Color2, TColor Color3, Double Ratio) {
  Ratio = Clamp01(Ratio);
  // Each half is a two-colour interpolation over the stretched ratio, which stays in 0..1.
  if (Ratio <= 0.5) return InterpolateColor(Color1, Color2, 2.0 * Ratio);
  return InterpolateColor(Color2, Color3, (Ratio - 0.5) * 2.0);
}

TColor MeanColor(TColor Color1, TColor Color2) {
  return InterpolateColor(Color1, Color2, 0.5);
}

// Applying it twice restores the three channels, but the top byte is lost on the first call.
TColor ReverseRGBColor(TColor Color) {
  return ComposeRGB(BlueOf(Color), GreenOf(Color), RedOf(Color));
}

TColor InvertColor(TColor Color) {
  return ComposeRGB(255 - RedOf(Color), 255 - GreenOf(Color), 255 - BlueOf(Color));
}

TColor AdjustColorIntSat(TColor Color, Double DeltaSat, Double DeltaInt) {
  Double H, S, I;
  ColorToHSI(Color, H, S, I);
  // A grey other than black arrives with H = -1, which HSItoRGB turns into 359. With a positive
  // DeltaSat such a grey takes on a red tint; with its saturation left at 0 the hue has no effect
  // and it stays grey.
  return HSItoColor(H, Clamp01(S + DeltaSat), Clamp01(I + DeltaInt));
}

// ---- HSL -------------------------------------------------------------------------------------

void RGBtoHSL(Integer R, Integer G, Integer B, Double& H, Double& S, Double& L) {
  const Double r = Clamp01(R / 255.0), g = Clamp01(G / 255.0), b = Clamp01(B / 255.0);
  const Double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const Double d = mx - mn;
  L = (mx + mn) / 2.0;
  // Equal channels give identical doubles, so the exact comparison catches every grey. Past this
  // point d is above 0 and L lies strictly between 0 and 1, which keeps both divisors below from
  // being 0.
  if (d == 0.0) {
    H = 0.0;
    S = 0.0;
    return;
  }
  // Comparing with mx exactly works because mx is a copy of one of the three values. A tie goes to
  // red, then green.
  Double h;
  if (r == mx)
    h = Frac((g - b) / d / 6.0) * 6.0;
  else if (g == mx)
    h = (b - r) / d + 2.0;
  else
    h = (r - g) / d + 4.0;
  H = 60.0 * h;
  if (H < 0.0) H += 360.0;
  // For 128, 64, 64: d = 64/255 and L = 96/255, so the divisor is 192/255 and S = 1/3.
  S = d / (1.0 - std::fabs(2.0 * L - 1.0));
}

void ColorToHSL(TColor Color, Double& H, Double& S, Double& L) {
  RGBtoHSL(RedOf(Color), GreenOf(Color), BlueOf(Color), H, S, L);
}

void HSLtoRGB(Double H, Double S, Double L, Integer& R, Integer& G, Integer& B) {
  H = NormalizeHue(H);
  S = Clamp01(S);
  L = Clamp01(L);
  // C is the gap between the strongest and the weakest channel. It is largest at L = 0.5 and
  // shrinks to 0 at black and white, so the sums with m below stay within 0..1.
  const Double C = (1.0 - std::fabs(2.0 * L - 1.0)) * S;
  // Halving, Frac and doubling take H / 60 modulo 2, which makes X rise and fall once every 120
  // degrees. Hue 90 gives 1.5 and X = C / 2; hue 60 gives X = C; hue 120 gives X = 0.
  const Double X = C * (1.0 - std::fabs(Frac(H / 60.0 / 2.0) * 2.0 - 1.0));
  const Double m = L - C / 2.0;
  Double r, g, b;
  Sextant(Trunc(H / 60.0), C, X, r, g, b);
  R = RoundChannel(r + m);
  G = RoundChannel(g + m);
  B = RoundChannel(b + m);
}

TColor HSLtoColor(Double H, Double S, Double L) {
  return ModelToColor(HSLtoRGB, H, S, L);
}

// ---- HSV -------------------------------------------------------------------------------------

void RGBtoHSV(Integer R, Integer G, Integer B, Double& H, Double& S, Double& V) {
  const TMaxMin m = FindMaxMin(R, G, B);
  V = m.Max / 255.0;
  SetHueAndSat(
      m, R, G, B, [&] { return (static_cast<Double>(m.Max) - m.Min) / m.Max; }, H, S);
}

void ColorToHSV(TColor Color, Double& H, Double& S, Double& V) {
  RGBtoHSV(RedOf(Color), GreenOf(Color), BlueOf(Color), H, S, V);
}

void HSVtoRGB(Double H, Double S, Double V, Integer& R, Integer& G, Integer& B) {
  S = Clamp01(S);
  V = Clamp01(V);
  // Written as a negated range so that NaN, which fails both comparisons, also ends up as 0. The
  // hue -1 of a grey lands here too.
  if (!(H >= 0.0 && H < 360.0)) H = 0.0;  // also a hue that is not a number
  if (S == 0.0) {
    R = G = B = RoundChannel(V);
    return;
  }
  // H is below 360, so i is 0..5 and f is the position within the sextant, from 0 up to but not
  // including 1.
  const Int64 i = Trunc(H / 60.0);
  const Double f = H / 60.0 - static_cast<Double>(i);
  // p is the weakest channel, q falls from V to p across a sextant and t rises from p to V. Hue 12
  // with S = V = 1 gives f = 0.2, p = 0 and t = 0.2, hence the channels 255, 51, 0.
  const Double p = V * (1.0 - S), q = V * (1.0 - S * f), t = V * (1.0 - S * (1.0 - f));
  Double r, g, b;
  switch (i) {
    case 0:
      r = V;
      g = t;
      b = p;
      break;
    case 1:
      r = q;
      g = V;
      b = p;
      break;
    case 2:
      r = p;
      g = V;
      b = t;
      break;
    case 3:
      r = p;
      g = q;
      b = V;
      break;
    case 4:
      r = t;
      g = p;
      b = V;
      break;
    default:
      r = V;
      g = p;
      b = q;
      break;  // 5
  }
  R = RoundChannel(r);
  G = RoundChannel(g);
  B = RoundChannel(b);
}

TColor HSVtoColor(Double H, Double S, Double V) {
  return ModelToColor(HSVtoRGB, H, S, V);
}

// ---- HSI -------------------------------------------------------------------------------------

void RGBtoHSI(Integer R, Integer G, Integer B, Double& H, Double& S, Double& I) {
  const TMaxMin m = FindMaxMin(R, G, B);
  // For a grey of level v this is v / 255, the same double as Min / 255 in the saturation formula.
  // S then comes out as exactly 0, which the test for a missing hue in SetHueAndSat depends on.
  I = (static_cast<Double>(R) + G + B) / 3.0 / 255.0;
  SetHueAndSat(
      m, R, G, B, [&] { return 1.0 - (m.Min / 255.0) / I; }, H, S);
}

void ColorToHSI(TColor Color, Double& H, Double& S, Double& I) {
  RGBtoHSI(RedOf(Color), GreenOf(Color), BlueOf(Color), H, S, I);
}

void HSItoRGB(Double H, Double S, Double I, Integer& R, Integer& G, Integer& B) {
  H = NormalizeHue(H);
  S = Clamp01(S);
  I = Clamp01(I);
  const Double Z = 1.0 - std::fabs(Frac(H / 60.0 / 2.0) * 2.0 - 1.0);
  // Chosen so that the three channels average I: C + X + 3m = 3IS + 3I(1 - S) = 3I. Z is 0..1, so
  // the divisor is at least 1.
  const Double C = 3.0 * I * S / (1.0 + Z);
  const Double X = C * Z;
  const Double m = I * (1.0 - S);
  Double r, g, b;
  Sextant(Trunc(H / 60.0), C, X, r, g, b);
  // Unlike in HSL the sums can exceed 1: H = 0 with S = I = 1 gives r = 3. Without the limit the
  // channel would be 765, which ComposeRGB would wrap to 253. Where it applies, the average is
  // lower than I.
  R = RoundChannel(std::min(r + m, 1.0));
  G = RoundChannel(std::min(g + m, 1.0));
  B = RoundChannel(std::min(b + m, 1.0));
}

TColor HSItoColor(Double H, Double S, Double I) {
  return ModelToColor(HSItoRGB, H, S, I);
}

// ---- CMY, CMYK -------------------------------------------------------------------------------

void CMYtoRGB(Double C, Double M, Double Y, Byte& R, Byte& G, Byte& B) {
  R = static_cast<Byte>(RoundChannel(1.0 - Clamp01(C)));
  G = static_cast<Byte>(RoundChannel(1.0 - Clamp01(M)));
  B = static_cast<Byte>(RoundChannel(1.0 - Clamp01(Y)));
}

void RGBtoCMY(Byte R, Byte G, Byte B, Double& C, Double& M, Double& Y) {
  C = 1.0 - R / 255.0;
  M = 1.0 - G / 255.0;
  Y = 1.0 - B / 255.0;
}

void CMYKtoCMY(Double& C, Double& M, Double& Y, Double K) {
  C = Clamp01(C + K);
  M = Clamp01(M + K);
  Y = Clamp01(Y + K);
}

void CMYtoCMYK(Double& C, Double& M, Double& Y, Double& K) {
  C = Clamp01(C);
  M = Clamp01(M);
  Y = Clamp01(Y);
  // The clamping above must come first so that K is itself 0..1. Afterwards at least one component
  // is 0: 0.2, 0.5, 0.7 gives K = 0.2 and 0, 0.3, 0.5, which CMYKtoCMY adds up again.
  K = std::min({C, M, Y});
  C -= K;
  M -= K;
  Y -= K;
}

// ---- grey, distance, contrast ----------------------------------------------------------------

Integer RGBtoGray(Integer R, Integer G, Integer B) {
  // The weights sum to 1, so channels in 0..255 give a grey in 0..255. Pure green gives 150 and
  // pure blue 28.
  return static_cast<Integer>(Round(0.3 * R + 0.59 * G + 0.11 * B));
}

TColor RGBtoGrayColor(Integer R, Integer G, Integer B) {
  const Integer g = RGBtoGray(R, G, B);
  return ComposeRGB(g, g, g);
}

Integer ColorToGray(TColor Color) {
  return RGBtoGray(RedOf(Color), GreenOf(Color), BlueOf(Color));
}

TColor ColorToGrayColor(TColor Color) {
  return RGBtoGrayColor(RedOf(Color), GreenOf(Color), BlueOf(Color));
}

Double RGBColorDistance(TColor Color1, TColor Color2) {
  const Double dr = RedOf(Color1) - RedOf(Color2);
  const Double dg = GreenOf(Color1) - GreenOf(Color2);
  const Double db = BlueOf(Color1) - BlueOf(Color2);
  return std::sqrt((dr * dr + dg * dg + db * db) / 195075.0);  // 195075 = 3 * 255²
}

TColor ContrastBWColor(TColor Color, Integer Threshold) {
  // A grey equal to Threshold gives black. With 140, pure green (150) gets black and pure blue
  // (28) gets white.
  return ColorToGray(Color) < Threshold ? TColor(0x00FFFFFF) : TColor(0);
}

TColor ContrastBWColor(TColor Color) {
  return ContrastBWColor(Color, 140);
}

// ---- random colours and light ----------------------------------------------------------------

TColor RandomColor() {
  // The draws are separate statements because C++ leaves the evaluation order of function
  // arguments open; drawn inside the call, the same generator state could yield different colours.
  const Integer b = Random(256);
  const Integer g = Random(256);
  const Integer r = Random(256);
  return ComposeRGB(r, g, b);
}

TColor RandomColor(Byte RMin, Byte RMax, Byte GMin, Byte GMax, Byte BMin, Byte BMax) {
  // A pair given in the wrong order is read as the range between its two values.
  auto draw = [](Byte lo, Byte hi) {
    if (lo > hi) std::swap(lo, hi);
    // The + 1 makes the upper bound reachable. Equal bounds still make a draw, so every call
    // advances the generator three times.
    return Integer(lo) + Random(Integer(hi) - Integer(lo) + 1);
  };
  const Integer b = draw(BMin, BMax);
  const Integer g = draw(GMin, GMax);
  const Integer r = draw(RMin, RMax);
  return ComposeRGB(r, g, b);
}

TColor WavelengthToColor(Integer Wavelength, Double Gamma) {
  const Double W = Wavelength;
  // The branches below blend linearly between neighbouring colours; 475 nm gives g = 0.7 and b =
  // 1. Wavelengths outside the range leave all three at 0.
  Double r = 0, g = 0, b = 0;
  if (Wavelength < 380) {
  } else if (Wavelength < 440) {
    r = (440.0 - W) / 60.0;
    b = 1;
  } else if (Wavelength < 490) {
    g = (W - 440.0) / 50.0;
    b = 1;
  } else if (Wavelength < 510) {
    g = 1;
    b = (510.0 - W) / 20.0;
  } else if (Wavelength < 580) {
    r = (W - 510.0) / 70.0;
    g = 1;
  } else if (Wavelength < 645) {
    r = 1;
    g = (645.0 - W) / 65.0;
  } else if (Wavelength < 780) {
    r = 1;
  }
  // The intensity fades to about 0.3 towards both ends of the range: 740 nm gives 0.3 + 0.7 * 40 /
  // 80 = 0.65.
  Double f = 1.0;
  if (Wavelength > 700)
    f = 0.3 + 0.7 * (780.0 - W) / 80.0;
  else if (Wavelength < 420)
    f = 0.3 + 0.7 * (W - 380.0) / 40.0;
  // Far outside the range the ramps go below 0, for instance at 300 nm; 0 makes level return at
  // once.
  if (f < 0.0) f = 0.0;
  auto level = [f, Gamma](Double c) -> Integer {
    // Keeps 0 away from the logarithm, whose minus infinity would turn into NaN when multiplied by
    // a Gamma of 0.
    if (f == 0.0 || c == 0.0) return 0;
    // This is (c * f) to the power Gamma: 1 keeps the linear value, a larger Gamma darkens partial
    // values, and a Gamma of 0 sets each channel that is not 0 to 255.
    return static_cast<Integer>(Round(255.0 * std::exp(Gamma * std::log(c * f))));
  };
  return ComposeRGB(level(r), level(g), level(b));
}

}  // namespace kyt
