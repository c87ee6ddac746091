/*
 * Checks colour arithmetic from single bytes up to whole tables: mixing, hexadecimal text,
 * conversions between colour models, random and spectral colours, and named colours. Most tests
 * run a table of inputs and independently derived results through a loop that labels the failing
 * case. A TColor holds red in its lowest byte, then green, then blue, so hexadecimal constants
 * read blue first. The random test depends on the global RandSeed and has to set it before each
 * draw it predicts. Names and values sit in parallel tables counted from 1, so a position found in
 * one is used in the other.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/KYT_kytcolors.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/random.h"

namespace kyt {
namespace {

// ---- mixing and byte operations ----------------------------------------------------------------

TEST(KytColorsMixing, InterpolationTable) {
  // A ratio of 0 stands for c1 and 1 for c2, with each channel worked out on its own.
  struct Case {
    TColor c1, c2;
    Double ratio;
    TColor expected;
  };
  const Case cases[] = {
      {RGB(10, 20, 30), RGB(200, 100, 0), 2.0, RGB(200, 100, 0)},    // ratio clamped to 1
      {RGB(10, 20, 30), RGB(200, 100, 0), -1.0, RGB(10, 20, 30)},    // ratio clamped to 0
      {RGB(0, 0, 0), RGB(255, 0, 0), 0.999, RGB(254, 0, 0)},         // 254.745 truncated
      {RGB(0, 100, 200), RGB(255, 0, 100), 0.5, RGB(127, 50, 150)},  // 127.5, 50, 150
      {RGB(255, 0, 0), RGB(0, 0, 255), 0.25, RGB(191, 0, 63)},       // 191.25, 63.75 truncated
      // only the three low bytes are read: the top byte of a system colour is ignored
      {TColor(0xFF00000F), RGB(0, 0, 0), 0.0, RGB(15, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    // The comparison is exact because the result is cut, not rounded: 0.999 * 255 = 254.745 has to
    // give 254, and rounding would give 255.
    EXPECT_EQ(InterpolateColor(c.c1, c.c2, c.ratio), c.expected);
  }
  // The mean follows the same rule as a ratio of 0.5: red is 255 / 2 = 127.5 and becomes 127.
  EXPECT_EQ(MeanColor(RGB(0, 100, 200), RGB(255, 0, 100)), RGB(127, 50, 150));
}

TEST(KytColorsMixing, ThreeColorInterpolation) {
  const TColor a = RGB(0, 0, 0), b = RGB(100, 200, 50), c = RGB(255, 255, 255);
  // The middle colour belongs to ratio 0.5, where the two halves of the scale meet. Getting b back
  // unchanged shows that there is no jump at that point.
  EXPECT_EQ(Interpolate3Colors(a, b, c, 0.5), b);
  EXPECT_EQ(Interpolate3Colors(a, b, c, 1.0), c);
  // Ratios outside 0 to 1 are clamped before the half is chosen, so 7.0 ends at c and -3.0 at a.
  EXPECT_EQ(Interpolate3Colors(a, b, c, 7.0), c);
  EXPECT_EQ(Interpolate3Colors(a, b, c, -3.0), a);
  // 0.25: 2*0.25*(100-0) = 50, 100, 25; 0.75: t = 0.5: 100+77.5, 200+27.5, 50+102.5
  EXPECT_EQ(Interpolate3Colors(a, b, c, 0.25), RGB(50, 100, 25));
  // In the upper half the local ratio is 2 * 0.75 - 1 = 0.5. The sums 177.5, 227.5 and 152.5 are
  // then cut to whole numbers, as in the two-colour case.
  EXPECT_EQ(Interpolate3Colors(a, b, c, 0.75), RGB(177, 227, 152));
}

TEST(KytColorsMixing, ByteOperationsClearTheTopByte) {
  // Red and blue change places while green stays, so applying the operation twice restores a plain
  // RGB value.
  EXPECT_EQ(ReverseRGBColor(RGB(1, 2, 3)), RGB(3, 2, 1));
  // The low byte 0x11 is red and moves to blue. The 0xFF on top is dropped, so a system colour
  // turns into an ordinary one and can't be recovered by reversing again.
  EXPECT_EQ(ReverseRGBColor(TColor(0xFF000011)), RGB(0, 0, 0x11));
  // Each channel becomes 255 minus itself: 0 gives 255, 100 gives 155 and 255 gives 0.
  EXPECT_EQ(InvertColor(RGB(0, 100, 255)), RGB(255, 155, 0));
  // The three low bytes are 0xFF and invert to 0. A result of exactly 0 also shows that the 0x1F
  // on top was not carried over or inverted.
  EXPECT_EQ(InvertColor(TColor(0x1FFFFFFF)), 0);
}

// ---- hexadecimal text ------------------------------------------------------------------------

TEST(KytColorsHex, ColorToHexStr) {
  EXPECT_EQ(ColorToHexStr(TColor(0xFF00000F)), u"FF00000F");  // button face keeps its top byte
  // The text shows the stored number and not the usual web order: red 0x12 is the lowest byte and
  // so comes last, which gives 00563412. The width is fixed at eight digits, with leading zeros.
  EXPECT_EQ(ColorToHexStr(RGB(0x12, 0x34, 0x56)), u"00563412");
  EXPECT_EQ(ColorToHexStr(0), u"00000000");
}

TEST(KytColorsHex, HexStrToColorTable) {
  struct Case {
    const char16_t* text;
    TColor expected;
  };
  // Parsing accepts an optional dollar sign and either letter case, and it stops at the first
  // character that is not a hexadecimal digit, so "12xyz" yields 0x12. Text without a leading
  // digit yields 0, which can't be told apart from a real black.
  const Case cases[] = {
      {u"", 0},
      {u"    ", 0},
      {u"FF", 255},
      {u"$FF", 255},
      {u"  $ff  ", 255},
      {u"12xyz", 0x12},
      {u"xyz", 0},
      {u"$", 0},
      {u"00FF0000", 0x00FF0000},
      {u"FF00000F", TColor(0xFF00000F)},
      {u"123456789", TColor(0x23456789)},  // more than eight digits: the last eight count
      {u"\t12", 0},                        // only blanks (code 32) are removed
  };
  for (const Case& c : cases) {
    // The trace is printed as narrow text, so the UTF-16 input is converted to UTF-8 first.
    SCOPED_TRACE(StringToUtf8(c.text));
    EXPECT_EQ(HexStrToColor(c.text), c.expected);
  }
}

// ---- colour models -----------------------------------------------------------------------------

struct RgbToModelCase {
  int r, g, b;
  Double h, s, x;
};

// Taking (12, 200, 99): L = (200 + 12) / 510 = 0.4157, and since that is below one half, S = (200
// - 12) / (200 + 12) = 0.8868. Green is the maximum, so H = 60 * (2 + (99 - 12) / 188) = 147.77.
// For white and black the saturation formula would be 0 / 0, and the expected answer is 0 for both
// hue and saturation.
TEST(KytColorsModels, RGBtoHSLAgreesWithColorsys) {
  // python3 colorsys.rgb_to_hls(r/255, g/255, b/255), hue times 360, printed with repr().
  const RgbToModelCase cases[] = {
      {255, 0, 0, 0.0, 1.0, 0.5},
      {0, 255, 0, 120.0, 1.0, 0.5},
      {0, 0, 255, 240.0, 1.0, 0.5},
      {255, 255, 255, 0.0, 0.0, 1.0},
      {0, 0, 0, 0.0, 0.0, 0.0},
      {128, 128, 128, 0.0, 0.0, 0.5019607843137255},
      {12, 200, 99, 147.7659574468085, 0.8867924528301888, 0.4156862745098039},
      {250, 10, 130, 330.0, 0.9600000000000001, 0.5098039215686274},
      {90, 60, 200, 252.8571428571429, 0.56, 0.5098039215686274},
      {200, 180, 20, 53.33333333333334, 0.818181818181818, 0.43137254901960786},
      {255, 128, 0, 30.11764705882353, 1.0, 0.5},
      {1, 2, 3, 210.0, 0.5, 0.00784313725490196},
      {240, 248, 255, 208.00000000000003, 1.0, 0.9705882352941176},
      {255, 0, 128, 329.88235294117646, 1.0, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
    Double H, S, L;
    RGBtoHSL(c.r, c.g, c.b, H, S, L);
    // The hue has a wider tolerance than the other two because it is a fraction multiplied up to
    // 360, which enlarges the rounding error with it.
    EXPECT_NEAR(H, c.h, 1e-9);
    EXPECT_NEAR(S, c.s, 1e-12);
    EXPECT_NEAR(L, c.x, 1e-12);
    // The same channels packed into a TColor must lead to the same hue, which would fail if red
    // and blue were unpacked the wrong way round.
    ColorToHSL(RGB(c.r, c.g, c.b), H, S, L);
    EXPECT_NEAR(H, c.h, 1e-9);
  }
  // channels outside 0..255 are clamped
  Double H, S, L;
  // 300 becomes 255 and -20 becomes 0, so the input is pure red. Without the clamping the
  // saturation and lightness would leave their range.
  RGBtoHSL(300, -20, 0, H, S, L);
  EXPECT_EQ(H, 0.0);
  EXPECT_EQ(S, 1.0);
  EXPECT_EQ(L, 0.5);
}

// Taking (12, 200, 99): V = 200 / 255 = 0.7843 and S = (200 - 12) / 200 = 0.94, with the same hue
// as in HSL. Callers have to expect a negative hue: -1 says that a grey has no hue, whereas 0 is a
// true red or black. RGBtoHSL makes no such distinction and gives 0 for greys.
TEST(KytColorsModels, RGBtoHSVAgreesWithColorsysExceptTheGreyMarker) {
  // python3 colorsys.rgb_to_hsv(r/255, g/255, b/255), hue times 360. colorsys gives hue 0 for
  // a grey; ours marks it with -1 (white and mid grey below), black keeps 0.
  const RgbToModelCase cases[] = {
      {255, 0, 0, 0.0, 1.0, 1.0},
      {0, 255, 0, 120.0, 1.0, 1.0},
      {0, 0, 255, 240.0, 1.0, 1.0},
      {255, 255, 255, -1.0, 0.0, 1.0},
      {0, 0, 0, 0.0, 0.0, 0.0},
      {128, 128, 128, -1.0, 0.0, 0.5019607843137255},
      {12, 200, 99, 147.7659574468085, 0.9400000000000001, 0.7843137254901961},
      {250, 10, 130, 330.0, 0.9600000000000001, 0.9803921568627451},
      {90, 60, 200, 252.8571428571429, 0.7000000000000001, 0.7843137254901961},
      {200, 180, 20, 53.33333333333334, 0.8999999999999999, 0.7843137254901961},
      {255, 128, 0, 30.11764705882353, 1.0, 1.0},
      {1, 2, 3, 210.0, 0.6666666666666666, 0.011764705882352941},
      {240, 248, 255, 208.00000000000003, 0.05882352941176472, 1.0},
      {255, 0, 128, 329.88235294117646, 1.0, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
    Double H, S, V;
    RGBtoHSV(c.r, c.g, c.b, H, S, V);
    EXPECT_NEAR(H, c.h, 1e-9);
    EXPECT_NEAR(S, c.s, 1e-12);
    EXPECT_NEAR(V, c.x, 1e-12);
    // The packed form is called into the same variables, so the earlier results have to be
    // compared before this line overwrites them.
    ColorToHSV(RGB(c.r, c.g, c.b), H, S, V);
    EXPECT_NEAR(S, c.s, 1e-12);
  }
}

struct ModelToRgbCase {
  // The reverse of the struct above: h, s and x are the inputs and the three bytes the expected
  // result. Again x is L or V, depending on the test.
  Double h, s, x;
  int r, g, b;
};

// Taking H 30, S 0.5, L 0.4: the spread is (1 - |2 * 0.4 - 1|) * 0.5 = 0.4 and the lowest channel
// 0.4 - 0.4 / 2 = 0.2. Red gets 0.6, green lies halfway at 0.4 and blue is 0.2, which times 255
// gives (153, 102, 51).
TEST(KytColorsModels, HSLtoRGBAgreesWithColorsys) {
  // python3: round(255 * c) of colorsys.hls_to_rgb(h/360, l, s) (no case lies on a half).
  const ModelToRgbCase cases[] = {
      {0, 1, 0.5, 255, 0, 0},          {30, 0.5, 0.4, 153, 102, 51},
      {95, 0.8, 0.3, 66, 138, 15},     {200, 0.25, 0.75, 175, 197, 207},
      {275, 1, 0.6, 170, 51, 255},     {330, 0.6, 0.85, 240, 194, 217},
      {359, 0.7, 0.2, 87, 15, 16},     {150, 0.33, 0.66, 140, 197, 168},
      {45.5, 0.9, 0.55, 244, 194, 37}, {180, 0.4, 0.45, 69, 161, 161},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.h << "," << c.s << "," << c.x);
    Integer R, G, B;
    HSLtoRGB(c.h, c.s, c.x, R, G, B);
    EXPECT_EQ(R, c.r);
    EXPECT_EQ(G, c.g);
    EXPECT_EQ(B, c.b);
    // The function returning a colour has to agree with the one returning three channels,
    // including the order in which they are packed.
    EXPECT_EQ(HSLtoColor(c.h, c.s, c.x), RGB(c.r, c.g, c.b));
    // whole turns of the hue give the same colour, however many
    EXPECT_EQ(HSLtoColor(c.h + 360, c.s, c.x), RGB(c.r, c.g, c.b));
    // Two turns back test negative hues; a remainder that kept the sign of its input would land in
    // the wrong sextant.
    EXPECT_EQ(HSLtoColor(c.h - 720, c.s, c.x), RGB(c.r, c.g, c.b));
    EXPECT_EQ(HSLtoColor(c.h + 3600, c.s, c.x), RGB(c.r, c.g, c.b));
  }
  EXPECT_EQ(HSLtoColor(360, 0.7, 0.4), HSLtoColor(0, 0.7, 0.4));
  // A hue that is not a number would fail ordinary range comparisons, so it needs its own rule: it
  // counts as 0 and gives a defined colour.
  EXPECT_EQ(HSLtoColor(NAN, 0.7, 0.4), HSLtoColor(0, 0.7, 0.4));
  // Saturation 5 becomes 1 and lightness -1 becomes 0, and with no lightness the result is black
  // whatever the other two are.
  EXPECT_EQ(HSLtoColor(0, 5, -1), RGB(0, 0, 0));  // S and L clamped
}

// Taking H 30, S 0.5, V 0.45: the highest channel is 0.45, the lowest 0.45 * (1 - 0.5) = 0.225,
// and green lies halfway at 0.3375. Times 255 this is 114.75, 86.06 and 57.375, rounded to (115,
// 86, 57). These conversions round, unlike InterpolateColor, which cuts.
TEST(KytColorsModels, HSVtoRGBAgreesWithColorsys) {
  // python3: round(255 * c) of colorsys.hsv_to_rgb(h/360, s, v) (no case lies on a half).
  const ModelToRgbCase cases[] = {
      {0, 1, 0.6, 153, 0, 0},           {30, 0.5, 0.45, 115, 86, 57},
      {200, 0.25, 0.75, 143, 175, 191}, {275, 1, 0.6, 89, 0, 153},
      {330, 0.6, 0.85, 217, 87, 152},   {359, 0.7, 0.2, 51, 15, 16},
      {150, 0.33, 0.66, 113, 168, 141}, {45.5, 0.9, 0.55, 140, 110, 14},
      {180, 0.4, 0.45, 69, 115, 115},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.h << "," << c.s << "," << c.x);
    Integer R, G, B;
    HSVtoRGB(c.h, c.s, c.x, R, G, B);
    EXPECT_EQ(R, c.r);
    EXPECT_EQ(G, c.g);
    EXPECT_EQ(B, c.b);
    // This compares the packed result with the same expected channels, so an error in packing
    // shows up separately from one in the conversion.
    EXPECT_EQ(HSVtoColor(c.h, c.s, c.x), RGB(c.r, c.g, c.b));
  }
  // a hue from 360 on, below 0 or not a number is hue 0; no saturation gives a grey
  EXPECT_EQ(HSVtoColor(360, 0.8, 0.9), HSVtoColor(0, 0.8, 0.9));
  // Here HSV and HSL part ways: HSLtoColor wraps a hue of -1 round to 359, while HSVtoColor takes
  // it as 0. That also makes the grey marker -1 acceptable as input to HSVtoColor.
  EXPECT_EQ(HSVtoColor(-1, 0.8, 0.9), HSVtoColor(0, 0.8, 0.9));
  EXPECT_EQ(HSVtoColor(NAN, 0.8, 0.9), HSVtoColor(0, 0.8, 0.9));
  // With saturation 0 the hue 123 has no influence and each channel is 0.2 * 255 = 51.
  EXPECT_EQ(HSVtoColor(123, 0, 0.2), RGB(51, 51, 51));
}

// Intensity is the mean of the channels, so a pure primary reaches only 1/3 and not 1. Black needs
// a case of its own because the saturation divides by the intensity; it returns zeros, while the
// grey 90 returns hue -1 as in HSV.
TEST(KytColorsModels, HSIByHand) {
  // I = (R+G+B)/765, S = 1 - min/255/I, hue as in HSV.
  // (100,50,50): I = 200/765, S = 1 - (50/255)/(200/765) = 0.25, red holds the maximum: H 0.
  // (50,100,150): I = 300/765, S = 1 - (50/255)/(300/765) = 0.5, H = 60*(4 + (50-100)/100) = 210.
  const RgbToModelCase cases[] = {
      {255, 0, 0, 0.0, 1.0, 1.0 / 3},        {0, 255, 0, 120.0, 1.0, 1.0 / 3},
      {100, 50, 50, 0.0, 0.25, 200.0 / 765}, {50, 100, 150, 210.0, 0.5, 300.0 / 765},
      {90, 90, 90, -1.0, 0.0, 90.0 / 255},   {0, 0, 0, 0.0, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
    Double H, S, I;
    RGBtoHSI(c.r, c.g, c.b, H, S, I);
    EXPECT_NEAR(H, c.h, 1e-9);
    EXPECT_NEAR(S, c.s, 1e-12);
    EXPECT_NEAR(I, c.x, 1e-12);
  }
  // Back: H 210, S 0.5, I 100/255: k = 3, Z = 1 - |0.75*2 - 1| = 0.5, C = 3*I*0.5/1.5 = I,
  // X = I/2, m = I/2: (0 + I/2, I/2 + I/2, I + I/2) * 255 = (50, 100, 150).
  EXPECT_EQ(HSItoColor(210, 0.5, 100.0 / 255), RGB(50, 100, 150));
  // Pure red works out exactly: with H 0 and S 1, Z = 0, C = 3 * (1/3) * 1 = 1 and m = 0, which is
  // (255, 0, 0). Hue 360 below gives the same result as hue 0.
  EXPECT_EQ(HSItoColor(0, 1, 1.0 / 3), RGB(255, 0, 0));
  EXPECT_EQ(HSItoColor(360, 1, 1.0 / 3), RGB(255, 0, 0));
  // a channel above 1 is cut: H 0, S 1, I 1: C = 3, r' + m = 3 -> 255
  EXPECT_EQ(HSItoColor(0, 1, 1), RGB(255, 0, 0));
  // Saturation 0 makes the three channels equal to the intensity, 0.4 * 255 = 102, and the hue 90
  // drops out.
  EXPECT_EQ(HSItoColor(90, 0, 0.4), RGB(102, 102, 102));
}

// The second argument is added to the saturation and the third to the intensity, the reverse of
// the order in the function's name. A change of saturation alone keeps the intensity: 253 + 64 +
// 67 = 384, three times the original 128. The sums are clamped to 0 to 1 before the colour is
// converted back.
TEST(KytColorsModels, AdjustColorIntSatTurnsAGreyTowardsRed) {
  // The grey's hue -1 becomes 359 degrees (sextant 5). By hand with python3 from the formulas:
  // I = 128/255, S = 0.5: Z = 1/60, C = 3*I*S/(1+Z), X = C*Z, m = I/2,
  // (C+m, m, X+m) * 255 = (252.85, 64.0, 67.15) -> (253, 64, 67).
  EXPECT_EQ(AdjustColorIntSat(RGB(128, 128, 128), 0.5, 0.0), RGB(253, 64, 67));
  // clamped sums: saturation -5 gives a grey of the same intensity
  EXPECT_EQ(AdjustColorIntSat(RGB(100, 50, 150), -5, 0.0), RGB(100, 100, 100));
  // intensity clamped to 1: H 270, S 0.5, I 1: k = 4, Z = 0.5, C = 1, X = 0.5, m = 0.5:
  // (0.5 + 0.5, 0 + 0.5, 1 + 0.5 cut to 1) * 255 = (255, 127.5 -> 128, 255)
  EXPECT_EQ(AdjustColorIntSat(RGB(100, 50, 150), 0.0, 9.0), RGB(255, 128, 255));
}

TEST(KytColorsModels, CMYAndCMYK) {
  Byte R, G, B;
  // Each ink value is subtracted from 1, so 0 means full light and 1 means none.
  CMYtoRGB(0.0, 0.5, 2.0, R, G, B);  // 255, Round(127.5) = 128 (half to even), clamped 0
  EXPECT_EQ(R, 255);
  EXPECT_EQ(G, 128);
  EXPECT_EQ(B, 0);
  Double C, M, Y, K;
  // The inverse direction: 1 - 51 / 255 = 0.8 for yellow, while full red needs no cyan.
  RGBtoCMY(255, 0, 51, C, M, Y);
  EXPECT_DOUBLE_EQ(C, 0.0);
  EXPECT_DOUBLE_EQ(M, 1.0);
  EXPECT_DOUBLE_EQ(Y, 0.8);
  C = 0.2, M = 0.5, Y = 0.7;
  // The first three arguments are read and then overwritten, so they have to be set afresh before
  // each call. K takes the smallest of them, 0.2, which is subtracted from each, leaving 0, 0.3
  // and 0.5. The rest is not divided by 1 - K; that variant would give 0.375 for magenta.
  CMYtoCMYK(C, M, Y, K);
  EXPECT_DOUBLE_EQ(K, 0.2);
  EXPECT_DOUBLE_EQ(C, 0.0);
  // EXPECT_DOUBLE_EQ allows a few units in the last place, which 0.5 - 0.2 needs because neither
  // 0.2 nor 0.3 is exact in binary.
  EXPECT_DOUBLE_EQ(M, 0.3);
  EXPECT_DOUBLE_EQ(Y, 0.5);
  C = 1.5, M = -0.5, Y = 0.4;
  CMYtoCMYK(C, M, Y, K);  // clamped to 1, 0, 0.4 first
  // After the clamping the smallest value is magenta's 0, so K is 0 and nothing is subtracted. Had
  // -0.5 been used as it stands, K would be negative.
  EXPECT_EQ(K, 0.0);
  EXPECT_EQ(C, 1.0);
  EXPECT_EQ(M, 0.0);
  C = 0.1, M = 0.5, Y = 0.9;
  // The way back adds K to each ink: 0.1 + 0.2 = 0.3 and 0.5 + 0.2 = 0.7. Yellow would reach 1.1
  // and is clamped to 1, so such a colour does not survive the round trip.
  CMYKtoCMY(C, M, Y, 0.2);
  EXPECT_DOUBLE_EQ(C, 0.3);
  EXPECT_DOUBLE_EQ(M, 0.7);
  EXPECT_EQ(Y, 1.0);
}

TEST(KytColorsModels, GreyDistanceAndContrast) {
  // The weights are 0.30 for red, 0.59 for green and 0.11 for blue, and the sum is rounded to the
  // nearest whole number: 154.6 becomes 155.
  EXPECT_EQ(RGBtoGray(100, 200, 60), 155);  // 30 + 118 + 6.6 = 154.6
  // The weights add up to 1, so white stays white and a grey keeps its value.
  EXPECT_EQ(RGBtoGrayColor(255, 255, 255), RGB(255, 255, 255));
  EXPECT_EQ(ColorToGray(RGB(10, 20, 30)), 18);  // 3 + 11.8 + 3.3 = 18.1
  EXPECT_EQ(ColorToGrayColor(RGB(10, 20, 30)), RGB(18, 18, 18));
  // The distance is the root of the mean squared channel difference, scaled to run from 0 to 1.
  // Black to white is the largest possible; a full difference in just one channel gives the root
  // of 1/3, about 0.577.
  EXPECT_DOUBLE_EQ(RGBColorDistance(RGB(0, 0, 0), RGB(255, 255, 255)), 1.0);
  EXPECT_EQ(RGBColorDistance(RGB(1, 2, 3), RGB(1, 2, 3)), 0.0);
  EXPECT_DOUBLE_EQ(RGBColorDistance(RGB(255, 0, 0), RGB(0, 0, 0)), std::sqrt(1.0 / 3));
  EXPECT_EQ(ContrastBWColor(RGB(255, 255, 255)), 0);
  EXPECT_EQ(ContrastBWColor(0), 0x00FFFFFF);
  // A grey of 140 has the grey value 140, which equals the default threshold, so the limit itself
  // already counts as bright and calls for black.
  EXPECT_EQ(ContrastBWColor(RGB(140, 140, 140)), 0);  // exactly the threshold: black
  EXPECT_EQ(ContrastBWColor(RGB(139, 139, 139)), 0x00FFFFFF);
  // The same grey 139 that gave white above gives black once the second argument lowers the
  // threshold to 100.
  EXPECT_EQ(ContrastBWColor(RGB(139, 139, 139), 100), 0);
}

// ---- random colours and light ------------------------------------------------------------------

TEST(KytColorsRandom, DrawsBlueGreenRedFromTheSharedGenerator) {
  // Expected values from a python3 model of the generator: seed = seed*134775813 + 1 mod 2^32,
  // Random(n) = (seed * n) >> 32; three draws in the order blue, green, red.
  RandSeed = 0;
  // The zero for blue confirms the draw order: from seed 0 the first step gives seed 1, and 1 * n
  // shifted right by 32 bits is 0. The second step gives 134775814, from which green becomes 8.
  EXPECT_EQ(RandomColor(), RGB(220, 8, 0));
  // Each colour uses up three steps of the generator, so the seed has to be set again before a
  // call whose result is to be repeated.
  RandSeed = 12345;
  // The limits come in pairs for red, green and blue, although the draws run in the opposite
  // order. Drawing in argument order would keep the ranges but give other values for the same
  // seed.
  EXPECT_EQ(RandomColor(200, 255, 100, 150, 10, 20), RGB(204, 114, 14));
  RandSeed = 12345;  // the limits given the wrong way round draw from the same ranges
  // Swapped limits must be put in order before the width of the range is computed, otherwise the
  // width would be negative and the same seed would give a different colour.
  EXPECT_EQ(RandomColor(255, 200, 150, 100, 20, 10), RGB(204, 114, 14));
  RandSeed = 7;
  // Equal limits leave a single possible value per channel, so the result does not depend on the
  // seed.
  EXPECT_EQ(RandomColor(9, 9, 8, 8, 7, 7), RGB(9, 8, 7));
}

TEST(KytColorsLight, WavelengthTable) {
  struct Case {
    // The wavelength w is a whole number of nanometres. Gamma is the exponent applied to each
    // channel after the fading near the ends of the spectrum.
    Integer w;
    Double gamma;
    TColor expected;
  };
  // The first two cases mark the borders: 379 is too short and 780 is already too long, and both
  // give black just as the far values 1000 and -5 do. At 650 nm red is exactly 1, and 1 to any
  // power is 1, so three different gammas yield the same colour.
  const Case cases[] = {
      {379, 0.8, 0},
      {780, 0.8, 0},
      {1000, 1, 0},
      {-5, 1, 0},
      {650, 0.8, RGB(255, 0, 0)},
      {650, 0.1, RGB(255, 0, 0)},
      {650, 3.0, RGB(255, 0, 0)},
      // 500 nm: green 1, blue (510-500)/20 = 0.5; 255 * 0.5^0.8 = 146.46 (python3)
      {500, 0.8, RGB(0, 255, 146)},
      // 410 nm: red 0.5, blue 1, f = 0.3 + 0.7*30/40 = 0.825: 105.19 and 210.38
      {410, 1.0, RGB(105, 0, 210)},
      // 750 nm: red 1, f = 0.3 + 0.7*30/80 = 0.5625: 143.44
      {750, 1.0, RGB(143, 0, 0)},
      // 600 nm: red 1, green 45/65; 255 * 45/65 = 176.54
      {600, 1.0, RGB(255, 177, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    // Channels are rounded after gamma has been applied: 176.54 at 600 nm becomes 177 and 143.44
    // at 750 nm becomes 143.
    EXPECT_EQ(WavelengthToColor(c.w, c.gamma), c.expected);
  }
}

// ---- names and tables --------------------------------------------------------------------------

TEST(KytColorsNames, ObtainColorName) {
  // Blue is the third byte, so 0x00FF0000 is blue and not red.
  EXPECT_EQ(ObtainColorName(0x00FF0000), u"Blue");
  // With the second argument true, the number comes first and the name follows in brackets with
  // the prefix "cl". Without it, only the bare name is returned.
  EXPECT_EQ(ObtainColorName(0x00FF0000, true), u"$00FF0000 (clBlue)");
  EXPECT_EQ(ObtainColorName(0x00123456), u"$00123456");
  // A colour without a name has nothing to put in brackets, so both forms return the same text: a
  // dollar sign and eight hexadecimal digits.
  EXPECT_EQ(ObtainColorName(0x00123456, true), u"$00123456");
  // Aqua and Cyan have the same value. Aqua is among the first 19 entries and so is found first,
  // which means that the order of the table decides the name.
  EXPECT_EQ(ObtainColorName(0x00FFFF00), u"Aqua");  // not Cyan: the first match wins
  // The top byte takes part in the comparison. The low bytes alone would be a dark red, but this
  // value matches no entry and is returned as a number.
  EXPECT_EQ(ObtainColorName(TColor(0xFF00000F)), u"$FF00000F");
  EXPECT_EQ(ObtainColorName(0x20000000, true), u"$20000000");
  EXPECT_EQ(ObtainColorName(0x00F0CAA6), u"SkyBlue");
}

TEST(KytColorsNames, TableShapes) {
  // Colours and names are separate tables joined only by position, so equal sizes are the first
  // condition for a name to belong to its value.
  EXPECT_EQ(AllKYTColors.size(), 466u);
  EXPECT_EQ(AllKYTColorNames.size(), 466u);
  EXPECT_EQ(X11Colors.size(), 145u);
  EXPECT_EQ(PredefinedColors.size(), 47u);
  const char16_t* first19[] = {u"Black",  u"Maroon",     u"Green", u"Olive",   u"Navy",
                               u"Purple", u"Teal",       u"Gray",  u"Silver",  u"Red",
                               u"Lime",   u"Yellow",     u"Blue",  u"Fuchsia", u"Aqua",
                               u"White",  u"MoneyGreen", u"Cream", u"MedGray"};
  // The local array counts from 0 and the table from 1, hence the shift by one. These 19 entries
  // stand outside the alphabetical order that begins with AliceBlue at 20.
  for (int i = 0; i < 19; ++i) EXPECT_EQ(String(AllKYTColorNames[i + 1]), first19[i]);
  EXPECT_EQ(String(AllKYTColorNames[20]), u"AliceBlue");
  EXPECT_EQ(String(AllKYTColorNames[466]), u"YellowGreen");
  // The last entry is checked in both tables: if one of them had an entry too many or too few in
  // the middle, the ends would no longer match.
  EXPECT_EQ(AllKYTColors[466], RGB(0x9A, 0xCD, 0x32));
  // Blue1..Blue4 follow BlanchedAlmond; Blue itself is not repeated there
  for (long i = 1; i <= 466; ++i) {
    if (String(AllKYTColorNames[i]) == u"BlanchedAlmond") {
      // Blue is already entry 13, so its numbered shades follow BlanchedAlmond directly. Reading
      // up to four places ahead stays within the table because BlanchedAlmond stands far from the
      // end.
      EXPECT_EQ(String(AllKYTColorNames[i + 1]), u"Blue1");
      EXPECT_EQ(String(AllKYTColorNames[i + 4]), u"Blue4");
    }
  }
  // names after entry 19 are in alphabetical order, letters compared without case
  for (long i = 21; i <= 466; ++i)
    EXPECT_LT(CompareText(AllKYTColorNames[i - 1], AllKYTColorNames[i]), 0)
        << StringToUtf8(AllKYTColorNames[i]);
}

TEST(KytColorsNames, X11ColorsAndPredefinedColors) {
  // A few positions spread from the first to the last entry are enough to notice a missing or
  // doubled line, since each one moves the entries behind it.
  EXPECT_EQ(X11Colors[1], RGB(240, 248, 255));   // AliceBlue
  EXPECT_EQ(X11Colors[3], RGB(0, 255, 255));     // Aqua
  EXPECT_EQ(X11Colors[51], RGB(128, 128, 128));  // Gray
  EXPECT_EQ(X11Colors[115], RGB(102, 51, 153));  // RebeccaPurple
  EXPECT_EQ(X11Colors[145], RGB(154, 205, 50));  // YellowGreen
  // Position 13 is Blue here and in AllKYTColors alike.
  EXPECT_EQ(PredefinedColors[13], 0x00FF0000);   // Blue
  // From here the two orders differ: this is SkyBlue, RGB(166, 202, 240), while entry 18 of
  // AllKYTColorNames is Cream. A position from one table can't be used in the other.
  EXPECT_EQ(PredefinedColors[18], 0x00F0CAA6);
  // Entries like this one and the three below use the top byte, so the table must be read as full
  // 32-bit values. Masking it to three bytes would turn 0xFF00000F into an ordinary dark red.
  EXPECT_EQ(PredefinedColors[25], TColor(0xFF00000F));
  EXPECT_EQ(PredefinedColors[30], 0x20000000);
  EXPECT_EQ(PredefinedColors[41], 0x1FFFFFFF);
  EXPECT_EQ(PredefinedColors[47], TColor(0xFF000008));
}

// Position of the first entry of AllKYTColorNames with the name, 0 when there is none.
long IndexOfName(const char16_t* name) {
  // The table starts at 1, so 0 is free to mean that nothing was found. Names are compared with
  // letter case: "CornSilk" is found, "Cornsilk" would not be.
  for (long i = AllKYTColorNames.Low(); i <= AllKYTColorNames.High(); ++i)
    if (String(AllKYTColorNames[i]) == name) return i;
  return 0;
}

TEST(KytColorsNames, ValuesAgreeWithTheX11Table) {
  // Every name of the table that the X11 colour table of this machine also defines, with the
  // X11 value where the two agree (names, red, green, blue extracted with python3 from
  // /usr/share/X11/rgb.txt). The deliberate differences are checked below.
  struct Case {
    // Red, green and blue are kept as separate numbers, in the order X11 lists them, and are
    // packed only for the comparison, so the reversed byte order of TColor does not matter here.
    const char16_t* name;
    int r, g, b;
  };
  const Case cases[] = {
      {u"Black", 0, 0, 0},
      {u"Navy", 0, 0, 128},
      {u"Red", 255, 0, 0},
      {u"Yellow", 255, 255, 0},
      {u"Blue", 0, 0, 255},
      {u"White", 255, 255, 255},
      {u"AliceBlue", 240, 248, 255},
      {u"AntiqueWhite", 250, 235, 215},
      {u"AntiqueWhite1", 255, 239, 219},
      {u"AntiqueWhite2", 238, 223, 204},
      {u"AntiqueWhite3", 205, 192, 176},
      {u"AntiqueWhite4", 139, 131, 120},
      {u"Aquamarine", 127, 255, 212},
      {u"Aquamarine1", 127, 255, 212},
      {u"Aquamarine2", 118, 238, 198},
      {u"Aquamarine3", 102, 205, 170},
      {u"Aquamarine4", 69, 139, 116},
      {u"Azure", 240, 255, 255},
      {u"Azure1", 240, 255, 255},
      {u"Azure2", 224, 238, 238},
      {u"Azure3", 193, 205, 205},
      {u"Azure4", 131, 139, 139},
      {u"Beige", 245, 245, 220},
      {u"Bisque", 255, 228, 196},
      {u"Bisque1", 255, 228, 196},
      {u"Bisque2", 238, 213, 183},
      {u"Bisque3", 205, 183, 158},
      {u"Bisque4", 139, 125, 107},
      {u"BlanchedAlmond", 255, 235, 205},
      {u"Blue1", 0, 0, 255},
      {u"Blue2", 0, 0, 238},
      {u"Blue3", 0, 0, 205},
      {u"Blue4", 0, 0, 139},
      {u"BlueViolet", 138, 43, 226},
      {u"Brown", 165, 42, 42},
      {u"Brown1", 255, 64, 64},
      {u"Brown2", 238, 59, 59},
      {u"Brown3", 205, 51, 51},
      {u"Brown4", 139, 35, 35},
      {u"BurlyWood", 222, 184, 135},
      {u"BurlyWood1", 255, 211, 155},
      {u"BurlyWood2", 238, 197, 145},
      {u"BurlyWood3", 205, 170, 125},
      {u"BurlyWood4", 139, 115, 85},
      {u"CadetBlue", 95, 158, 160},
      {u"CadetBlue1", 152, 245, 255},
      {u"CadetBlue2", 142, 229, 238},
      {u"CadetBlue3", 122, 197, 205},
      {u"CadetBlue4", 83, 134, 139},
      {u"Chartreuse", 127, 255, 0},
      {u"Chartreuse1", 127, 255, 0},
      {u"Chartreuse2", 118, 238, 0},
      {u"Chartreuse3", 102, 205, 0},
      {u"Chartreuse4", 69, 139, 0},
      {u"Chocolate", 210, 105, 30},
      {u"Chocolate1", 255, 127, 36},
      {u"Chocolate2", 238, 118, 33},
      {u"Chocolate3", 205, 102, 29},
      {u"Chocolate4", 139, 69, 19},
      {u"Coral", 255, 127, 80},
      {u"Coral1", 255, 114, 86},
      {u"Coral2", 238, 106, 80},
      {u"Coral3", 205, 91, 69},
      {u"Coral4", 139, 62, 47},
      {u"CornflowerBlue", 100, 149, 237},
      {u"CornSilk", 255, 248, 220},
      {u"CornSilk1", 255, 248, 220},
      {u"CornSilk2", 238, 232, 205},
      {u"CornSilk3", 205, 200, 177},
      {u"CornSilk4", 139, 136, 120},
      {u"Cyan", 0, 255, 255},
      {u"Cyan1", 0, 255, 255},
      {u"Cyan2", 0, 238, 238},
      {u"Cyan3", 0, 205, 205},
      {u"Cyan4", 0, 139, 139},
      {u"DarkBlue", 0, 0, 139},
      {u"DarkCyan", 0, 139, 139},
      {u"DarkGoldenRod", 184, 134, 11},
      {u"DarkGoldenRod1", 255, 185, 15},
      {u"DarkGoldenRod2", 238, 173, 14},
      {u"DarkGoldenRod3", 205, 149, 12},
      {u"DarkGoldenRod4", 139, 101, 8},
      {u"DarkGray", 169, 169, 169},
      {u"DarkGreen", 0, 100, 0},
      {u"DarkKhaki", 189, 183, 107},
      {u"DarkMagenta", 139, 0, 139},
      {u"DarkOliveGreen", 85, 107, 47},
      {u"DarkOliveGreen1", 202, 255, 112},
      {u"DarkOliveGreen2", 188, 238, 104},
      {u"DarkOliveGreen3", 162, 205, 90},
      {u"DarkOliveGreen4", 110, 139, 61},
      {u"DarkOrange", 255, 140, 0},
      {u"DarkOrange1", 255, 127, 0},
      {u"DarkOrange2", 238, 118, 0},
      {u"DarkOrange3", 205, 102, 0},
      {u"DarkOrange4", 139, 69, 0},
      {u"DarkOrchid", 153, 50, 204},
      {u"DarkOrchid1", 191, 62, 255},
      {u"DarkOrchid2", 178, 58, 238},
      {u"DarkOrchid3", 154, 50, 205},
      {u"DarkOrchid4", 104, 34, 139},
      {u"DarkRed", 139, 0, 0},
      {u"DarkSalmon", 233, 150, 122},
      {u"DarkSeaGreen", 143, 188, 143},
      {u"DarkSeaGreen1", 193, 255, 193},
      {u"DarkSeaGreen2", 180, 238, 180},
      {u"DarkSeaGreen3", 155, 205, 155},
      {u"DarkSeaGreen4", 105, 139, 105},
      {u"DarkSlateBlue", 72, 61, 139},
      {u"DarkSlateGray", 47, 79, 79},
      {u"DarkSlateGray1", 151, 255, 255},
      {u"DarkSlateGray2", 141, 238, 238},
      {u"DarkSlateGray3", 121, 205, 205},
      {u"DarkSlateGray4", 82, 139, 139},
      {u"DarkTurquoise", 0, 206, 209},
      {u"DarkViolet", 148, 0, 211},
      {u"DeepPink", 255, 20, 147},
      {u"DeepPink1", 255, 20, 147},
      {u"DeepPink2", 238, 18, 137},
      {u"DeepPink3", 205, 16, 118},
      {u"DeepPink4", 139, 10, 80},
      {u"DeepSkyBlue", 0, 191, 255},
      {u"DeepSkyBlue1", 0, 191, 255},
      {u"DeepSkyBlue2", 0, 178, 238},
      {u"DeepSkyBlue3", 0, 154, 205},
      {u"DeepSkyBlue4", 0, 104, 139},
      {u"DimGray", 105, 105, 105},
      {u"DodgerBlue", 30, 144, 255},
      {u"DodgerBlue1", 30, 144, 255},
      {u"DodgerBlue2", 28, 134, 238},
      {u"DodgerBlue3", 24, 116, 205},
      {u"DodgerBlue4", 16, 78, 139},
      {u"FireBrick", 178, 34, 34},
      {u"FireBrick1", 255, 48, 48},
      {u"FireBrick2", 238, 44, 44},
      {u"FireBrick3", 205, 38, 38},
      {u"FireBrick4", 139, 26, 26},
      {u"FloralWhite", 255, 250, 240},
      {u"ForestGreen", 34, 139, 34},
      {u"Gainsboro", 220, 220, 220},
      {u"GhostWhite", 248, 248, 255},
      {u"Gold", 255, 215, 0},
      {u"Gold1", 255, 215, 0},
      {u"Gold2", 238, 201, 0},
      {u"Gold3", 205, 173, 0},
      {u"Gold4", 139, 117, 0},
      {u"GoldenRod", 218, 165, 32},
      {u"GoldenRod1", 255, 193, 37},
      {u"GoldenRod2", 238, 180, 34},
      {u"GoldenRod3", 205, 155, 29},
      {u"GoldenRod4", 139, 105, 20},
      {u"Green1", 0, 255, 0},
      {u"Green2", 0, 238, 0},
      {u"Green3", 0, 205, 0},
      {u"Green4", 0, 139, 0},
      {u"GreenYellow", 173, 255, 47},
      {u"HoneyDew", 240, 255, 240},
      {u"HoneyDew1", 240, 255, 240},
      {u"HoneyDew2", 224, 238, 224},
      {u"HoneyDew3", 193, 205, 193},
      {u"HoneyDew4", 131, 139, 131},
      {u"HotPink", 255, 105, 180},
      {u"HotPink1", 255, 110, 180},
      {u"HotPink2", 238, 106, 167},
      {u"HotPink3", 205, 96, 144},
      {u"HotPink4", 139, 58, 98},
      {u"IndianRed", 205, 92, 92},
      {u"IndianRed1", 255, 106, 106},
      {u"IndianRed2", 238, 99, 99},
      {u"IndianRed3", 205, 85, 85},
      {u"IndianRed4", 139, 58, 58},
      {u"Ivory", 255, 255, 240},
      {u"Ivory1", 255, 255, 240},
      {u"Ivory2", 238, 238, 224},
      {u"Ivory3", 205, 205, 193},
      {u"Ivory4", 139, 139, 131},
      {u"Khaki", 240, 230, 140},
      {u"Khaki1", 255, 246, 143},
      {u"Khaki2", 238, 230, 133},
      {u"Khaki3", 205, 198, 115},
      {u"Khaki4", 139, 134, 78},
      {u"Lavender", 230, 230, 250},
      {u"LavenderBlush", 255, 240, 245},
      {u"LavenderBlush1", 255, 240, 245},
      {u"LavenderBlush2", 238, 224, 229},
      {u"LavenderBlush3", 205, 193, 197},
      {u"LavenderBlush4", 139, 131, 134},
      {u"LawnGreen", 124, 252, 0},
      {u"LemonChiffon", 255, 250, 205},
      {u"LemonChiffon1", 255, 250, 205},
      {u"LemonChiffon2", 238, 233, 191},
      {u"LemonChiffon3", 205, 201, 165},
      {u"LemonChiffon4", 139, 137, 112},
      {u"LightBlue", 173, 216, 230},
      {u"LightBlue1", 191, 239, 255},
      {u"LightBlue2", 178, 223, 238},
      {u"LightBlue3", 154, 192, 205},
      {u"LightBlue4", 104, 131, 139},
      {u"LightCoral", 240, 128, 128},
      {u"LightCyan", 224, 255, 255},
      {u"LightCyan1", 224, 255, 255},
      {u"LightCyan2", 209, 238, 238},
      {u"LightCyan3", 180, 205, 205},
      {u"LightCyan4", 122, 139, 139},
      {u"LightGoldenRod", 238, 221, 130},
      {u"LightGoldenRod1", 255, 236, 139},
      {u"LightGoldenRod2", 238, 220, 130},
      {u"LightGoldenRod3", 205, 190, 112},
      {u"LightGoldenRod4", 139, 129, 76},
      {u"LightGoldenRodYellow", 250, 250, 210},
      {u"LightGray", 211, 211, 211},
      {u"LightGreen", 144, 238, 144},
      {u"LightPink", 255, 182, 193},
      {u"LightPink1", 255, 174, 185},
      {u"LightPink2", 238, 162, 173},
      {u"LightPink3", 205, 140, 149},
      {u"LightPink4", 139, 95, 101},
      {u"LightSalmon", 255, 160, 122},
      {u"LightSalmon1", 255, 160, 122},
      {u"LightSalmon2", 238, 149, 114},
      {u"LightSalmon3", 205, 129, 98},
      {u"LightSalmon4", 139, 87, 66},
      {u"LightSeaGreen", 32, 178, 170},
      {u"LightSkyBlue", 135, 206, 250},
      {u"LightSkyBlue1", 176, 226, 255},
      {u"LightSkyBlue2", 164, 211, 238},
      {u"LightSkyBlue3", 141, 182, 205},
      {u"LightSkyBlue4", 96, 123, 139},
      {u"LightSlateBlue", 132, 112, 255},
      {u"LightSlateGray", 119, 136, 153},
      {u"LightSteelBlue", 176, 196, 222},
      {u"LightSteelBlue1", 202, 225, 255},
      {u"LightSteelBlue2", 188, 210, 238},
      {u"LightSteelBlue3", 162, 181, 205},
      {u"LightSteelBlue4", 110, 123, 139},
      {u"LightYellow", 255, 255, 224},
      {u"LightYellow1", 255, 255, 224},
      {u"LightYellow2", 238, 238, 209},
      {u"LightYellow3", 205, 205, 180},
      {u"LightYellow4", 139, 139, 122},
      {u"LimeGreen", 50, 205, 50},
      {u"Linen", 250, 240, 230},
      {u"Magenta", 255, 0, 255},
      {u"Magenta1", 255, 0, 255},
      {u"Magenta2", 238, 0, 238},
      {u"Magenta3", 205, 0, 205},
      {u"Magenta4", 139, 0, 139},
      {u"Maroon1", 255, 52, 179},
      {u"Maroon2", 238, 48, 167},
      {u"Maroon3", 205, 41, 144},
      {u"Maroon4", 139, 28, 98},
      {u"MediumAquamarine", 102, 205, 170},
      {u"MediumBlue", 0, 0, 205},
      {u"MediumOrchid", 186, 85, 211},
      {u"MediumOrchid1", 224, 102, 255},
      {u"MediumOrchid2", 209, 95, 238},
      {u"MediumOrchid3", 180, 82, 205},
      {u"MediumOrchid4", 122, 55, 139},
      {u"MediumPurple", 147, 112, 219},
      {u"MediumPurple1", 171, 130, 255},
      {u"MediumPurple2", 159, 121, 238},
      {u"MediumPurple3", 137, 104, 205},
      {u"MediumPurple4", 93, 71, 139},
      {u"MediumSeaGreen", 60, 179, 113},
      {u"MediumSlateBlue", 123, 104, 238},
      {u"MediumSpringGreen", 0, 250, 154},
      {u"MediumTurquoise", 72, 209, 204},
      {u"MediumVioletRed", 199, 21, 133},
      {u"MidnightBlue", 25, 25, 112},
      {u"MintCream", 245, 255, 250},
      {u"MistyRose", 255, 228, 225},
      {u"MistyRose1", 255, 228, 225},
      {u"MistyRose2", 238, 213, 210},
      {u"MistyRose3", 205, 183, 181},
      {u"MistyRose4", 139, 125, 123},
      {u"Moccasin", 255, 228, 181},
      {u"NavajoWhite", 255, 222, 173},
      {u"NavajoWhite1", 255, 222, 173},
      {u"NavajoWhite2", 238, 207, 161},
      {u"NavajoWhite3", 205, 179, 139},
      {u"NavajoWhite4", 139, 121, 94},
      {u"NavyBlue", 0, 0, 128},
      {u"OldLace", 253, 245, 230},
      {u"OliveDrab", 107, 142, 35},
      {u"OliveDrab1", 192, 255, 62},
      {u"OliveDrab2", 179, 238, 58},
      {u"OliveDrab3", 154, 205, 50},
      {u"OliveDrab4", 105, 139, 34},
      {u"Orange", 255, 165, 0},
      {u"Orange1", 255, 165, 0},
      {u"Orange2", 238, 154, 0},
      {u"Orange3", 205, 133, 0},
      {u"Orange4", 139, 90, 0},
      {u"OrangeRed", 255, 69, 0},
      {u"OrangeRed1", 255, 69, 0},
      {u"OrangeRed2", 238, 64, 0},
      {u"OrangeRed3", 205, 55, 0},
      {u"OrangeRed4", 139, 37, 0},
      {u"Orchid", 218, 112, 214},
      {u"Orchid1", 255, 131, 250},
      {u"Orchid2", 238, 122, 233},
      {u"Orchid3", 205, 105, 201},
      {u"Orchid4", 139, 71, 137},
      {u"PaleGoldenRod", 238, 232, 170},
      {u"PaleGreen", 152, 251, 152},
      {u"PaleGreen1", 154, 255, 154},
      {u"PaleGreen2", 144, 238, 144},
      {u"PaleGreen3", 124, 205, 124},
      {u"PaleGreen4", 84, 139, 84},
      {u"PaleTurquoise", 175, 238, 238},
      {u"PaleTurquoise1", 187, 255, 255},
      {u"PaleTurquoise2", 174, 238, 238},
      {u"PaleTurquoise3", 150, 205, 205},
      {u"PaleTurquoise4", 102, 139, 139},
      {u"PaleVioletRed", 219, 112, 147},
      {u"PaleVioletRed1", 255, 130, 171},
      {u"PaleVioletRed2", 238, 121, 159},
      {u"PaleVioletRed3", 205, 104, 137},
      {u"PaleVioletRed4", 139, 71, 93},
      {u"PapayaWhip", 255, 239, 213},
      {u"PeachPuff", 255, 218, 185},
      {u"PeachPuff1", 255, 218, 185},
      {u"PeachPuff2", 238, 203, 173},
      {u"PeachPuff3", 205, 175, 149},
      {u"PeachPuff4", 139, 119, 101},
      {u"Peru", 205, 133, 63},
      {u"Pink", 255, 192, 203},
      {u"Pink1", 255, 181, 197},
      {u"Pink2", 238, 169, 184},
      {u"Pink3", 205, 145, 158},
      {u"Pink4", 139, 99, 108},
      {u"Plum", 221, 160, 221},
      {u"Plum1", 255, 187, 255},
      {u"Plum2", 238, 174, 238},
      {u"Plum3", 205, 150, 205},
      {u"Plum4", 139, 102, 139},
      {u"PowderBlue", 176, 224, 230},
      {u"Purple1", 155, 48, 255},
      {u"Purple2", 145, 44, 238},
      {u"Purple3", 125, 38, 205},
      {u"Purple4", 85, 26, 139},
      {u"Red1", 255, 0, 0},
      {u"Red2", 238, 0, 0},
      {u"Red3", 205, 0, 0},
      {u"Red4", 139, 0, 0},
      {u"RosyBrown", 188, 143, 143},
      {u"RosyBrown1", 255, 193, 193},
      {u"RosyBrown2", 238, 180, 180},
      {u"RosyBrown3", 205, 155, 155},
      {u"RosyBrown4", 139, 105, 105},
      {u"RoyalBlue", 65, 105, 225},
      {u"RoyalBlue1", 72, 118, 255},
      {u"RoyalBlue2", 67, 110, 238},
      {u"RoyalBlue3", 58, 95, 205},
      {u"RoyalBlue4", 39, 64, 139},
      {u"SaddleBrown", 139, 69, 19},
      {u"Salmon", 250, 128, 114},
      {u"Salmon1", 255, 140, 105},
      {u"Salmon2", 238, 130, 98},
      {u"Salmon3", 205, 112, 84},
      {u"Salmon4", 139, 76, 57},
      {u"SandyBrown", 244, 164, 96},
      {u"SeaGreen", 46, 139, 87},
      {u"SeaGreen1", 84, 255, 159},
      {u"SeaGreen2", 78, 238, 148},
      {u"SeaGreen3", 67, 205, 128},
      {u"SeaGreen4", 46, 139, 87},
      {u"SeaShell", 255, 245, 238},
      {u"SeaShell1", 255, 245, 238},
      {u"SeaShell2", 238, 229, 222},
      {u"SeaShell3", 205, 197, 191},
      {u"SeaShell4", 139, 134, 130},
      {u"Sienna", 160, 82, 45},
      {u"Sienna1", 255, 130, 71},
      {u"Sienna2", 238, 121, 66},
      {u"Sienna3", 205, 104, 57},
      {u"Sienna4", 139, 71, 38},
      {u"SkyBlue2", 126, 192, 238},
      {u"SkyBlue3", 108, 166, 205},
      {u"SkyBlue4", 74, 112, 139},
      {u"SlateBlue", 106, 90, 205},
      {u"SlateBlue1", 131, 111, 255},
      {u"SlateBlue2", 122, 103, 238},
      {u"SlateBlue3", 105, 89, 205},
      {u"SlateBlue4", 71, 60, 139},
      {u"SlateGray", 112, 128, 144},
      {u"SlateGray1", 198, 226, 255},
      {u"SlateGray2", 185, 211, 238},
      {u"SlateGray3", 159, 182, 205},
      {u"SlateGray4", 108, 123, 139},
      {u"Snow", 255, 250, 250},
      {u"Snow1", 255, 250, 250},
      {u"Snow2", 238, 233, 233},
      {u"Snow3", 205, 201, 201},
      {u"Snow4", 139, 137, 137},
      {u"SpringGreen", 0, 255, 127},
      {u"SpringGreen1", 0, 255, 127},
      {u"SpringGreen2", 0, 238, 118},
      {u"SpringGreen3", 0, 205, 102},
      {u"SpringGreen4", 0, 139, 69},
      {u"SteelBlue", 70, 130, 180},
      {u"SteelBlue1", 99, 184, 255},
      {u"SteelBlue2", 92, 172, 238},
      {u"SteelBlue3", 79, 148, 205},
      {u"SteelBlue4", 54, 100, 139},
      {u"Tan", 210, 180, 140},
      {u"Tan1", 255, 165, 79},
      {u"Tan2", 238, 154, 73},
      {u"Tan3", 205, 133, 63},
      {u"Tan4", 139, 90, 43},
      {u"Thistle", 216, 191, 216},
      {u"Thistle1", 255, 225, 255},
      {u"Thistle2", 238, 210, 238},
      {u"Thistle3", 205, 181, 205},
      {u"Thistle4", 139, 123, 139},
      {u"Tomato", 255, 99, 71},
      {u"Tomato1", 255, 99, 71},
      {u"Tomato2", 238, 92, 66},
      {u"Tomato3", 205, 79, 57},
      {u"Tomato4", 139, 54, 38},
      {u"Turquoise", 64, 224, 208},
      {u"Turquoise1", 0, 245, 255},
      {u"Turquoise2", 0, 229, 238},
      {u"Turquoise3", 0, 197, 205},
      {u"Turquoise4", 0, 134, 139},
      {u"Violet", 238, 130, 238},
      {u"VioletRed", 208, 32, 144},
      {u"VioletRed1", 255, 62, 150},
      {u"VioletRed2", 238, 58, 140},
      {u"VioletRed3", 205, 50, 120},
      {u"VioletRed4", 139, 34, 82},
      {u"Wheat", 245, 222, 179},
      {u"Wheat1", 255, 231, 186},
      {u"Wheat2", 238, 216, 174},
      {u"Wheat3", 205, 186, 150},
      {u"Wheat4", 139, 126, 102},
      {u"WhiteSmoke", 245, 245, 245},
      {u"Yellow1", 255, 255, 0},
      {u"Yellow2", 238, 238, 0},
      {u"Yellow3", 205, 205, 0},
      {u"Yellow4", 139, 139, 0},
      {u"YellowGreen", 154, 205, 50},
  };
  // The count guards the list against lost lines, which the loop alone would not notice. It leaves
  // 24 of the 466 names, six of which are checked in the two tables below.
  EXPECT_EQ(std::size(cases), 442u);
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.name));
    // Going through the name finds the position, and the value is then read at that same position
    // in the other table, so a shift between the two tables shows up as a wrong colour.
    const long found = IndexOfName(c.name);
    // A name that isn't found has to end the test here, because 0 lies below the first index of
    // AllKYTColors.
    ASSERT_NE(found, 0);
    EXPECT_EQ(AllKYTColors[found], RGB(c.r, c.g, c.b));
  }
  // the framework's basic colours and the two shifted sky blues differ from X11 on purpose
  struct Diff {
    // These entries are looked up by fixed position, so the test also pins their place among the
    // first 19.
    long index;
    const char16_t* name;
    // The value is a packed number with red lowest: 0x000080 for Maroon is red 128, and 0x800080
    // for Purple is red and blue 128 each.
    TColor value;
  };
  const Diff diffs[] = {{2, u"Maroon", 0x000080},
                        {3, u"Green", 0x008000},
                        {6, u"Purple", 0x800080},
                        {8, u"Gray", 0x808080}};
  for (const Diff& d : diffs) {
    EXPECT_EQ(String(AllKYTColorNames[d.index]), d.name);
    // Both the name and the value are tested at the same index, so exchanging two entries in just
    // one of the tables is noticed.
    EXPECT_EQ(AllKYTColors[d.index], d.value);
  }
  // SkyBlue is the framework's sky blue (166, 202, 240); SkyBlue1 carries the X11 SkyBlue
  // (135, 206, 235) rather than the X11 SkyBlue1 (135, 206, 255).
  const struct {
    const char16_t* name;
    // RGB(166, 202, 240) is the number 0x00F0CAA6, the one ObtainColorName turns into "SkyBlue".
    // Putting the X11 value here instead would leave that colour without its name.
    TColor value;
  } shifted[] = {{u"SkyBlue", RGB(166, 202, 240)}, {u"SkyBlue1", RGB(135, 206, 235)}};
  for (const auto& d : shifted) {
    SCOPED_TRACE(StringToUtf8(d.name));
    // Unlike the four above, these two are searched for by name, so the check holds wherever they
    // stand in the alphabetical part.
    const long found = IndexOfName(d.name);
    ASSERT_NE(found, 0);
    EXPECT_EQ(AllKYTColors[found], d.value);
  }
}

}  // namespace
}  // namespace kyt
