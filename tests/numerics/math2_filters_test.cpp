#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <vector>

#include "numerics/KYT_math2.h"
#include "numerics/math2/filters_kernels.h"
#include "tests/numerics/container_test_util.h"
#include "tests/numerics/matrix_rows.h"
#include "tests/support/kernel_variants.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::Elements;
using test::MakeVector;

using TWindowFn = void (*)(const TVector*, Integer, Integer, TVector*, Integer);

void ExpectNear(const std::vector<Double>& actual, const std::vector<Double>& expected,
                Double tol) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(actual[i], expected[i], tol);
  }
}

std::unique_ptr<TVector> Signal(Integer n, Double (*f)(Double)) {
  std::vector<Double> v;
  for (Integer i = 1; i <= n; ++i) v.push_back(f(i));
  return MakeVector(v);
}

// s[i] = sin(0.3 i) + 0.01 i^2, i = 1 .. 40.
std::unique_ptr<TVector> TestSignal() {
  return Signal(40, [](Double i) { return std::sin(0.3 * i) + 0.01 * i * i; });
}

// ---- Savitzky-Golay tables ----

TEST(GolayTables, RowsSumToTheirNormalizer) {
  for (std::size_t r = 0; r < 11; ++r) {
    SCOPED_TRACE(r);
    const std::size_t m = r + 2;
    Integer Poly = GolayPoly[r][1], Deriv2 = 0;
    for (std::size_t k = 1; k <= m; ++k) {
      Poly += 2 * GolayPoly[r][k + 1];
      Deriv2 += Golay2ndDeriv[r][k + 1] * static_cast<Integer>(k * k);
    }
    EXPECT_EQ(Poly, GolayPoly[r][0]);
    EXPECT_EQ(Deriv2, Golay2ndDeriv[r][0]);  // N = sum over both sides of c_k k^2 / 2
    EXPECT_EQ(
        Golay2ndDeriv[r][1] + 2 *
                                  [&] {
                                    Integer s = 0;
                                    for (std::size_t k = 1; k <= m; ++k)
                                      s += Golay2ndDeriv[r][k + 1];
                                    return s;
                                  }(),
        0);  // a second derivative ignores a constant
    for (std::size_t k = m + 2; k < 14; ++k) {
      EXPECT_EQ(GolayPoly[r][k], 0);
      EXPECT_EQ(Golay2ndDeriv[r][k], 0);
    }
  }
  // The first and last rows as published by Savitzky and Golay.
  EXPECT_EQ(GolayPoly[0], (std::array<Integer, 14>{35, 17, 12, -3}));
  EXPECT_EQ(GolayPoly[10], (std::array<Integer, 14>{5175, 467, 462, 447, 422, 387, 342, 287, 222,
                                                    147, 62, -33, -138, -253}));
  EXPECT_EQ(Golay2ndDeriv[1], (std::array<Integer, 14>{42, -4, -3, 0, 5}));
}

// Centre halves c_0 .. c_m of /usr/bin/python3 -c "from scipy.signal import savgol_coeffs;
// print(savgol_coeffs(w, 2)[w // 2:], savgol_coeffs(w, 2, deriv=2)[w // 2:])".
TEST(GolayTables, MatchLeastSquaresCoefficients) {
  struct TCase {
    std::size_t w;
    std::vector<double> Poly, Deriv2;
  };
  const std::vector<TCase> Cases = {
      {5,
       {0.4857142857142855, 0.34285714285714275, -0.08571428571428578},
       {-0.28571428571428575, -0.14285714285714302, 0.2857142857142857}},
      {11,
       {0.20745920745920807, 0.1958041958041964, 0.16083916083916133, 0.1025641025641029,
        0.020979020979021094, -0.08391608391608407},
       {-0.023310023310023298, -0.020979020979020973, -0.01398601398601398, -0.00233100233100233,
        0.01398601398601398, 0.03496503496503496}},
      {25,
       {0.09024154589371967, 0.08927536231884044, 0.08637681159420275, 0.08154589371980663,
        0.07478260869565205, 0.06608695652173902, 0.05545893719806754, 0.04289855072463761,
        0.028405797101449224, 0.011980676328502388, -0.006376811594202898, -0.026666666666666637,
        -0.04888888888888882},
       {-0.0019323671497584495, -0.0018952062430323251, -0.001783723522853953,
        -0.0015979189892233324, -0.0013377926421404638, -0.0010033444816053474,
        -0.0005945745076179829, -0.00011148272017836983, 0.0004459308807134911,
        0.0010776662950576002, 0.0017837235228539573, 0.002564102564102563, 0.003418803418803416}},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.w);
    const auto& p = GolayPoly[(c.w - 5) / 2];
    const auto& d = Golay2ndDeriv[(c.w - 5) / 2];
    for (std::size_t k = 0; k < c.Poly.size(); ++k) {
      EXPECT_NEAR(static_cast<double>(p[k + 1]) / p[0], c.Poly[k], 1e-14);
      // savgol_coeffs gives the second derivative 2 a_2; the table's value is the same.
      EXPECT_NEAR(static_cast<double>(d[k + 1]) / d[0], c.Deriv2[k], 1e-14);
    }
  }
}

// ---- window routines ----

// Interior values of /usr/bin/python3 -c "import numpy as np; from scipy.signal import
// savgol_filter; x = np.array([np.sin(0.3*i) + 0.01*i*i for i in range(1, 41)]);
// print(savgol_filter(x, 7, 2)[3:37]); print(savgol_filter(x, 9, 2, deriv=1)[4:36]);
// print(savgol_filter(x, 5, 2, deriv=2)[2:38])"; the edges repeat the nearest interior value.
TEST(SavitzkyGolay, MatchesScipyFilter) {
  struct TCase {
    const char* Name;
    TWindowFn Fn;
    Integer WinLength;
    std::vector<Double> Interior;
  };
  const std::vector<TCase> Cases = {
      {"PolynomialSmooth",
       PolynomialSmooth,
       7,
       {1.0889150545409094, 1.2441515584875065, 1.3305834645474985, 1.3503160403608423,
        1.313199146526042,  1.2359473778882446, 1.1406469985619845, 1.052783041736277,
        0.9989628075606712, 1.004539112266118,  1.0913455965981127, 1.2757463917149685,
        1.5671743600879364, 1.9672884859900839, 2.469825683372053,  3.0611602586858044,
        3.7215210535085284, 4.4267575432410755, 5.150497131544072,  5.8665009358246945,
        6.551007628472709,  7.184855965488685,  7.75519640334347,   8.256638910432478,
        8.691734442546059,  9.070747073586137,  9.410737136413541,  9.734037274123494,
        10.066257531550162, 10.433997686234736, 10.86247116951852,  11.373252825813129,
        11.982351696004518, 12.698780977509578}},
      {"FirstDeriv",
       FirstDeriv,
       9,
       {0.11769123791186767,  0.06317719366151728, 0.01373896146879171,   -0.024420748189032053,
        -0.04610670166244643, -0.0475952168789127, -0.026966788772340457, 0.01572244704612695,
        0.07844572871506991,  0.15738671272366717, 0.24728037651148785,   0.34188332725325477,
        0.4345315055455343,   0.5187354659860023,  0.5887600600040346,    0.6401367396018083,
        0.6700627194384883,   0.6776513412973254,  0.6640112766234678,    0.6321474922056675,
        0.586692825442588,    0.5334941467757347,  0.479090076166364,     0.4301269076479975,
        0.3927649156747406,   0.37212807615114246, 0.37184635692512935,   0.39373146357110617,
        0.43761500512670903,  0.5013635359559623,  0.5810691300940042,    0.6713984646347411}},
      {"SecondDeriv",
       SecondDeriv,
       5,
       {-0.048186427440920304, -0.06113140851707599,  -0.06682916250011711,  -0.06477072599608125,
        -0.0551399730073327,   -0.03879719001555482,  -0.017202229152490034, 0.007715896043182624,
        0.033731323660170176,  0.05852017302992596,   0.07986813006567073,   0.09586824534497973,
        0.10509127622231512,   0.10671335681790795,   0.10058959150311686,   0.08726699799540094,
        0.06793564389477358,   0.04432234148941583,   0.01853639675685126,   -0.0071188086569804465,
        -0.03035157166010949,  -0.04908657872647115,  -0.06165028747238255,  -0.0669204192134556,
        -0.06442620877703442,  -0.054390456553019995, -0.03770962639858855,  -0.01587376719173994,
        0.009166588797255404,  0.0351746611443744,    0.059827226205417805,  0.08092214376501383,
        0.0965750676635313,    0.1053877688274536,    0.10657303490824432,   0.10002498961692696}},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto s = TestSignal();
    TVector d(nullptr);
    d.Resize(40);
    c.Fn(s.get(), 1, 40, &d, c.WinLength);
    const std::size_t h = static_cast<std::size_t>(c.WinLength / 2);
    std::vector<Double> Expected(h, c.Interior.front());
    Expected.insert(Expected.end(), c.Interior.begin(), c.Interior.end());
    Expected.insert(Expected.end(), h, c.Interior.back());
    ExpectNear(Elements(d), Expected, 1e-12);
  }
}

TEST(SavitzkyGolay, ExactOnPolynomials) {
  auto Const = Signal(30, [](Double) { return 2.5; });
  auto Line = Signal(30, [](Double i) { return 3 * i; });
  auto Square = Signal(30, [](Double i) { return i * i; });
  for (Integer w = 5; w <= 25; w += 2) {
    SCOPED_TRACE(w);
    TVector d(nullptr);
    d.Resize(30);
    PolynomialSmooth(Const.get(), 1, 30, &d, w);
    ExpectNear(Elements(d), std::vector<Double>(30, 2.5), 1e-14);
    FirstDeriv(Line.get(), 1, 30, &d, w);
    ExpectNear(Elements(d), std::vector<Double>(30, 3.0), 1e-13);
    SecondDeriv(Square.get(), 1, 30, &d, w);
    ExpectNear(Elements(d), std::vector<Double>(30, 2.0), 1e-12);
  }
}

// The hand-worked window cases on s = 1, 4, 2, 8, 5, 7, 3, 9, 6, 0.
const std::vector<Double> kHandSignal = {1, 4, 2, 8, 5, 7, 3, 9, 6, 0};
struct TWindowCase {
  const char* Name;
  TWindowFn Fn;
  Integer WinLength;
  std::vector<Double> Expected;
};
const std::vector<TWindowCase>& HandWorkedCases() {
  static const std::vector<TWindowCase> Cases = {
      // Means of three: 7/3, 14/3, 15/3, 20/3, 15/3, 19/3, 18/3, 15/3; ends repeated.
      {"MovingAverageSmooth",
       MovingAverageSmooth,
       3,
       {7.0 / 3, 7.0 / 3, 14.0 / 3, 5, 20.0 / 3, 5, 19.0 / 3, 6, 5, 5}},
      // Medians of three: 2, 4, 5, 7, 5, 7, 6, 6.
      {"MovingMedianSmooth", MovingMedianSmooth, 3, {2, 2, 4, 5, 7, 5, 7, 6, 6, 6}},
      // Medians of five: {1,4,2,8,5} 4, {4,2,8,5,7} 5, {2,8,5,7,3} 5, {8,5,7,3,9} 7,
      // {5,7,3,9,6} 6, {7,3,9,6,0} 6.
      {"MovingMedianSmooth", MovingMedianSmooth, 5, {4, 4, 4, 5, 5, 7, 6, 6, 6, 6}},
      // (s[i-1] + 2 s[i] + s[i+1]) / 4: 11/4, 16/4, 23/4, 25/4, 22/4, 22/4, 27/4, 21/4.
      {"WeightedAverageSmooth",
       WeightedAverageSmooth,
       3,
       {2.75, 2.75, 4, 5.75, 6.25, 5.5, 5.5, 6.75, 5.25, 5.25}},
      // Weights 1 2 3 2 1 over 9: (1+8+6+16+5)/9 = 36/9, (4+4+24+10+7)/9 = 49/9,
      // (2+16+15+14+3)/9 = 50/9, (8+10+21+6+9)/9 = 54/9, (5+14+9+18+6)/9 = 52/9,
      // (7+6+27+12+0)/9 = 52/9.
      {"WeightedAverageSmooth",
       WeightedAverageSmooth,
       5,
       {4, 4, 4, 49.0 / 9, 50.0 / 9, 6, 52.0 / 9, 52.0 / 9, 52.0 / 9, 52.0 / 9}},
      // Weights -3 12 17 12 -3 over 35: (-3+48+34+96-15)/35 = 160/35, (-12+24+136+60-21)/35 =
      // 187/35, 250/35, 164/35, 210/35, 240/35 (Python's fractions).
      {"PolynomialSmooth",
       PolynomialSmooth,
       5,
       {32.0 / 7, 32.0 / 7, 32.0 / 7, 187.0 / 35, 50.0 / 7, 164.0 / 35, 6, 48.0 / 7, 48.0 / 7,
        48.0 / 7}},
      // Weights -2 -1 0 1 2 over 10: (-2-4+8+10)/10 = 12/10, 9/10, 1/10, 0, 4/10, -11/10.
      {"FirstDeriv", FirstDeriv, 5, {1.2, 1.2, 1.2, 0.9, 0.1, 0, 0.4, -1.1, -1.1, -1.1}},
      // Weights 2 -1 -2 -1 2 over 7: (2-4-4-8+10)/7 = -4/7, -1/7, -15/7, 12/7, 0, -13/7.
      {"SecondDeriv",
       SecondDeriv,
       5,
       {-4.0 / 7, -4.0 / 7, -4.0 / 7, -1.0 / 7, -15.0 / 7, 12.0 / 7, 0, -13.0 / 7, -13.0 / 7,
        -13.0 / 7}},
  };
  return Cases;
}

TEST(WindowSmoothing, HandWorkedValues) {
  const std::vector<Double>& s = kHandSignal;
  const std::vector<TWindowCase>& Cases = HandWorkedCases();
  for (const TWindowCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    SCOPED_TRACE(c.WinLength);
    auto v = MakeVector(s);
    TVector d(nullptr);
    d.Resize(10);
    Integer Changes = 0;
    d.OnChange = [&Changes](TObject*) { ++Changes; };
    c.Fn(v.get(), 1, 10, &d, c.WinLength);
    ExpectNear(Elements(d), c.Expected, 1e-15);
    EXPECT_EQ(Changes, 1);
    EXPECT_FALSE(d.IsEmpty());
  }
}

TEST(WindowSmoothing, SignalsNearTheLargestDouble) {
  // The hand-worked signal times 2^1020 (its largest value 9 * 2^1020 lies just below the
  // largest Double): window sums such as 8 + 5 + 7 or 17 * 8 leave the Double range, while the
  // results, the hand-worked values times 2^1020, do not. They came out infinite or NaN.
  for (const Double Unit : {0x1p1020, -0x1p1020}) {
    SCOPED_TRACE(Unit);
    std::vector<Double> s;
    for (const Double x : kHandSignal) s.push_back(x * Unit);
    auto v = MakeVector(s);
    TVector d(nullptr);
    d.Resize(10);
    for (const TWindowCase& c : HandWorkedCases()) {
      SCOPED_TRACE(c.Name);
      SCOPED_TRACE(c.WinLength);
      c.Fn(v.get(), 1, 10, &d, c.WinLength);
      std::vector<Double> Want;
      for (const Double x : c.Expected) Want.push_back(x * Unit);
      ExpectNear(Elements(d), Want, 1e-14 * std::fabs(Unit));
    }
    // The kernel 2, 2, -3 (no divisor): 2 s[i-1] + 2 s[i] - 3 s[i+1] with the ends repeated is
    // -8, 4, -12, 5, 5, 15, -7, 6, 30, 12 (by hand); 30 * 2^1020 lies beyond the Doubles and is
    // an infinity of its sign.
    auto k = MakeVector({2, 2, -3});
    MovingKernelFilter(v.get(), 1, 10, &d, k.get());
    const std::vector<Double> Got = Elements(d);
    const std::vector<Double> Want = {-8, 4, -12, 5, 5, 15, -7, 6, 30, 12};
    for (std::size_t i = 0; i < Want.size(); ++i) {
      SCOPED_TRACE(i);
      if (i == 8)
        EXPECT_EQ(Got[i], std::copysign(std::numeric_limits<Double>::infinity(), Unit));
      else
        EXPECT_NEAR(Got[i], Want[i] * Unit, 1e-14 * std::fabs(Unit));
    }
  }
}

TEST(WindowSmoothing, RangesAndDestinations) {
  auto s = TestSignal();
  TVector Whole(nullptr);
  Whole.Resize(40);
  PolynomialSmooth(s.get(), 1, 40, &Whole, 5);

  // A reversed range beyond the vector is pulled in and put in order.
  TVector d(nullptr);
  d.Resize(40);
  PolynomialSmooth(s.get(), 60, -3, &d, 5);
  EXPECT_EQ(Elements(d), Elements(Whole));

  // A sub-range lands at element 1; its interior equals that of the whole run.
  TVector Part(nullptr);
  Part.Resize(40);
  Part.Fill(-1);
  PolynomialSmooth(s.get(), 11, 30, &Part, 5);
  for (Integer i = 3; i <= 18; ++i) EXPECT_EQ(Part.GetVal(i), Whole.GetVal(i + 10)) << i;
  EXPECT_EQ(Part.GetVal(1), Part.GetVal(3));
  EXPECT_EQ(Part.GetVal(20), Part.GetVal(18));
  EXPECT_EQ(Part.GetVal(21), -1);  // beyond the range: untouched

  // A short destination keeps its size and receives the first elements.
  TVector Short(nullptr);
  Short.Resize(7);
  PolynomialSmooth(s.get(), 1, 40, &Short, 5);
  EXPECT_EQ(Short.NrOfElem(), 7);
  for (Integer i = 1; i <= 7; ++i) EXPECT_EQ(Short.GetVal(i), Whole.GetVal(i)) << i;

  // The source may be the destination.
  PolynomialSmooth(s.get(), 1, 40, s.get(), 5);
  EXPECT_EQ(Elements(*s), Elements(Whole));
}

TEST(WindowSmoothing, MedianWithNaN) {
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  auto v = MakeVector({1, NaN, 3, 2, NaN, NaN, 5, 4});
  TVector d(nullptr);
  d.Resize(8);
  MovingMedianSmooth(v.get(), 1, 8, &d, 3);
  // NaN ranks above every number: {1,N,3} 3, {N,3,2} 3, {3,2,N} 3, {2,N,N} N, {N,N,5} N,
  // {N,5,4} 5.
  const std::vector<Double> e = Elements(d);
  EXPECT_EQ(e[0], 3);
  EXPECT_EQ(e[1], 3);
  EXPECT_EQ(e[2], 3);
  EXPECT_EQ(e[3], 3);
  EXPECT_TRUE(std::isnan(e[4]));
  EXPECT_TRUE(std::isnan(e[5]));
  EXPECT_EQ(e[6], 5);
  EXPECT_EQ(e[7], 5);
}

TEST(WindowSmoothing, Errors) {
  struct TCase {
    const char* Name;
    TWindowFn Fn;
    Integer MinLength;  // the smallest odd length accepted
    Integer TooLong;    // an odd length above the maximum (0: none)
    const char* Range;
  };
  const std::vector<TCase> Cases = {
      {"MovingAverageSmooth", MovingAverageSmooth, 3, 0,
       "smoothing is smaller than the length of "
       "the smoothing windows"},
      {"MovingMedianSmooth", MovingMedianSmooth, 3, 0,
       "smoothing is smaller than the length of "
       "the smoothing windows"},
      {"WeightedAverageSmooth", WeightedAverageSmooth, 3, 0,
       "smoothing is smaller than the length of the smoothing windows"},
      {"PolynomialSmooth", PolynomialSmooth, 5, 27,
       "smoothing is smaller than the length of the polynomial"},
      {"SecondDeriv", SecondDeriv, 5, 27, "smoothing is smaller than the length of the polynomial"},
      {"FirstDeriv", FirstDeriv, 5, 27, "calculation is smaller than the length of the polynomial"},
  };
  auto v10 = Signal(10, [](Double i) { return i; });
  auto v30 = Signal(30, [](Double i) { return i; });
  TVector d(nullptr);
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    const std::string Name = c.Name;
    const bool Poly = c.MinLength == 5;
    const std::string Window = Poly ? "length of polynomial" : "length of smoothing window";
    KYT_EXPECT_RAISES(c.Fn(nullptr, 1, 10, &d, 5), EKYTMath2Error,
                      Name + ": either SourceVec or DestVec is undefined");
    KYT_EXPECT_RAISES(c.Fn(v10.get(), 1, 10, nullptr, 5), EKYTMath2Error,
                      Name + ": either SourceVec or DestVec is undefined");
    // 10 elements: LastIx - FirstIx = 9 holds a window of 9, not one of 11.
    KYT_EXPECT_RAISES(c.Fn(v10.get(), 1, 10, &d, 11), EKYTMath2Error,
                      Name + ": specified range for " + c.Range);
    EXPECT_NO_THROW(c.Fn(v10.get(), 1, 10, &d, 9));
    KYT_EXPECT_RAISES(c.Fn(v10.get(), 3, 10, &d, 9), EKYTMath2Error,
                      Name + ": specified range for " + c.Range);
    KYT_EXPECT_RAISES(c.Fn(v30.get(), 1, 30, &d, c.MinLength - 1), EKYTMath2Error,
                      Name + ": " + Window + " is out of range");
    KYT_EXPECT_RAISES(c.Fn(v30.get(), 1, 30, &d, -5), EKYTMath2Error,
                      Name + ": " + Window + " is out of range");
    if (c.TooLong != 0)
      KYT_EXPECT_RAISES(c.Fn(v30.get(), 1, 30, &d, c.TooLong), EKYTMath2Error,
                        Name + ": " + Window + " is out of range");
    KYT_EXPECT_RAISES(c.Fn(v30.get(), 1, 30, &d, 6), EKYTMath2Error,
                      Name + ": " + Window + " must be odd");
  }
  // Nothing is written before an error.
  d.Resize(5);
  d.Fill(7);
  KYT_EXPECT_RAISES(PolynomialSmooth(v30.get(), 1, 30, &d, 6), EKYTMath2Error,
                    "PolynomialSmooth: length of polynomial must be odd");
  EXPECT_EQ(Elements(d), std::vector<Double>(5, 7.0));
}

// ---- windowed-sinc kernels ----

// Expected kernels from the formulas in numpy (run once with /usr/bin/python3):
//   def lp(L, fc, win):
//       c = L//2 + 1; i = np.arange(1, L+1); d = (i - c).astype(float); dd = np.where(d == 0, 1, d)
//       h = np.where(i == c, 2*np.pi*fc, np.sin(2*np.pi*fc*dd)/dd); x = i/(L+1)
//       if win == 1: h = h*(0.54 - 0.46*np.cos(2*np.pi*x))
//       if win == 2: h = h*(0.42 - 0.5*np.cos(2*np.pi*x) + 0.08*np.cos(4*np.pi*x))
//       return h/h.sum()
//   def inv(h): h = -h; h[len(h)//2] += 1; return h
TEST(SincKernels, MatchWindowedSinc) {
  struct TCase {
    const char* Name;
    TDoubleArray Actual;
    std::vector<Double> Expected;
  };
  TDoubleArray lp0, lp1, lp2, lpEven, hp2, bs, bp;
  CalcSincLPKernel(11, 0.2, 0, lp0);
  CalcSincLPKernel(11, 0.2, 1, lp1);
  CalcSincLPKernel(11, 0.2, 2, lp2);
  CalcSincLPKernel(6, 0.15, 1, lpEven);
  CalcSincHPKernel(11, 0.2, 2, hp2);
  CalcSincBSKernel(9, 0.1, 0.3, 1, bs);
  CalcSincBPKernel(9, 0.1, 0.3, 1, bp);
  const std::vector<TCase> Cases = {
      {"lp(11, 0.2, 0)",
       lp0,
       {0, -0.08258135496766372, -0.06805077894271483, 0.10207616841407229, 0.33032541987065484,
        0.43646109125130284, 0.33032541987065484, 0.10207616841407229, -0.06805077894271483,
        -0.08258135496766372, 0}},
      {"lp(11, 0.2, 1)",
       lp1,
       {0, -0.023510184580456735, -0.0337473131284009, 0.07218175308019084, 0.28466182628182624,
        0.40082783669368105, 0.28466182628182624, 0.07218175308019087, -0.033747313128400916,
        -0.023510184580456745, 0}},
      {"lp(11, 0.2, 2)",
       lp2,
       {0, -0.009873601158756901, -0.02127954027221043, 0.0591446045801143, 0.2713000384057739,
        0.4014169968901585, 0.2713000384057738, 0.05914460458011434, -0.021279540272210445,
        -0.009873601158756904, 0}},
      {"lp(6, 0.15, 1)",
       lpEven,
       {0.0098665333536496, 0.11555891419367871, 0.2921176138309416, 0.34030727017217954,
        0.19660056754227365, 0.04554910090727688}},
      {"inv(lp(11, 0.2, 2))",
       hp2,
       {0, 0.009873601158756901, 0.02127954027221043, -0.0591446045801143, -0.2713000384057739,
        0.5985830031098416, -0.2713000384057738, -0.05914460458011434, 0.021279540272210445,
        0.009873601158756904, 0}},
      {"lp(9, 0.1, 1) + inv(lp(9, 0.3, 1))",
       bs,
       {-0.0033938343279578936, 0.07237967966326327, 0.18615069616884933, -0.07377154177407583,
        0.637270000539842, -0.0737715417740758, 0.18615069616884933, 0.07237967966326328,
        -0.003393834327957897}},
      {"inv(lp(9, 0.1, 1) + inv(lp(9, 0.3, 1)))",
       bp,
       {0.0033938343279578936, -0.07237967966326327, -0.18615069616884933, 0.07377154177407583,
        0.36272999946015805, 0.0737715417740758, -0.18615069616884933, -0.07237967966326328,
        0.003393834327957897}},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    ExpectNear(c.Actual, c.Expected, 1e-15);
  }
}

TEST(SincKernels, EdgesAndVectorForms) {
  TDoubleArray a, b;
  // Cutoff 0: every element is 0, and the zero sum divides nothing.
  CalcSincLPKernel(5, 0.0, 1, a);
  EXPECT_EQ(a, TDoubleArray(5, 0.0));
  // Cutoffs are pulled into 0 .. 0.5.
  CalcSincLPKernel(9, 0.7, 2, a);
  CalcSincLPKernel(9, 0.5, 2, b);
  EXPECT_EQ(a, b);
  CalcSincLPKernel(9, -1, 2, a);
  EXPECT_EQ(a, TDoubleArray(9, 0.0));
  // Band kernels do not depend on the order of the frequencies.
  CalcSincBSKernel(15, 0.3, 0.1, 2, a);
  CalcSincBSKernel(15, 0.1, 0.3, 2, b);
  EXPECT_EQ(a, b);
  CalcSincBPKernel(15, 0.3, 0.1, 2, a);
  CalcSincBPKernel(15, 0.1, 0.3, 2, b);
  EXPECT_EQ(a, b);
  // A length below 1 gives an empty array and leaves a vector alone.
  CalcSincHPKernel(0, 0.2, 1, a);
  EXPECT_TRUE(a.empty());
  CalcSincBPKernel(-4, 0.1, 0.2, 1, a);
  EXPECT_TRUE(a.empty());
  auto v = MakeVector({1, 2});
  CalcSincLPKernel(-1, 0.2, 1, v.get());
  EXPECT_EQ(Elements(*v), (std::vector<Double>{1, 2}));
  CalcSincLPKernel(3, 0.2, 1, nullptr);  // nothing to do
  // The vector forms resize the vector and hold the array's values.
  using TArrayFn = void (*)(Integer, Double, Double, Integer, TDoubleArray&);
  using TVectorFn = void (*)(Integer, Double, Double, Integer, TVector*);
  const std::vector<std::pair<TArrayFn, TVectorFn>> Pairs = {
      {[](Integer L, Double f, Double, Integer w, TDoubleArray& k) {
         CalcSincLPKernel(L, f, w, k);
       },
       [](Integer L, Double f, Double, Integer w, TVector* k) { CalcSincLPKernel(L, f, w, k); }},
      {[](Integer L, Double f, Double, Integer w, TDoubleArray& k) {
         CalcSincHPKernel(L, f, w, k);
       },
       [](Integer L, Double f, Double, Integer w, TVector* k) { CalcSincHPKernel(L, f, w, k); }},
      {[](Integer L, Double f1, Double f2, Integer w, TDoubleArray& k) {
         CalcSincBSKernel(L, f1, f2, w, k);
       },
       [](Integer L, Double f1, Double f2, Integer w, TVector* k) {
         CalcSincBSKernel(L, f1, f2, w, k);
       }},
      {[](Integer L, Double f1, Double f2, Integer w, TDoubleArray& k) {
         CalcSincBPKernel(L, f1, f2, w, k);
       },
       [](Integer L, Double f1, Double f2, Integer w, TVector* k) {
         CalcSincBPKernel(L, f1, f2, w, k);
       }},
  };
  for (const auto& [ArrayFn, VectorFn] : Pairs) {
    ArrayFn(21, 0.12, 0.31, 2, a);
    TVector k(nullptr);
    Integer Resizes = 0;
    k.OnResize = [&Resizes](TObject*) { ++Resizes; };
    VectorFn(21, 0.12, 0.31, 2, &k);
    EXPECT_EQ(Elements(k), a);
    EXPECT_EQ(Resizes, 1);
  }
}

// ---- MovingKernelFilter ----

TEST(MovingKernelFilter, AppliesKernelWithoutReversal) {
  auto s = MakeVector({1, 2, 4, 8, 16, 32});
  auto k = MakeVector({1, 10, 100});
  TVector d(nullptr);
  Integer Changes = 0, Resizes = 0;
  d.OnChange = [&Changes](TObject*) { ++Changes; };
  d.OnResize = [&Resizes](TObject*) { ++Resizes; };
  MovingKernelFilter(s.get(), 1, 6, &d, k.get());
  // d[i] = s[i-1] + 10 s[i] + 100 s[i+1], the end values repeated: 1 + 10 + 200, 1 + 20 + 400,
  // 2 + 40 + 800, 4 + 80 + 1600, 8 + 160 + 3200, 16 + 320 + 3200.
  EXPECT_EQ(Elements(d), (std::vector<Double>{211, 421, 842, 1684, 3368, 3536}));
  EXPECT_EQ(Resizes, 1);
  EXPECT_EQ(Changes, 2);  // the resize, then the result

  // A sub-range repeats its own end values and lands at element 1; the vector takes the size
  // of the source. An even kernel of 4 has its centre at element 3: d[i] = s[i-2] + 2 s[i-1] +
  // 3 s[i] + 4 s[i+1] over s[2 .. 6] = 2, 4, 8, 16, 32.
  auto k4 = MakeVector({1, 2, 3, 4});
  TVector e(nullptr);
  e.Resize(9);
  e.Fill(-1);
  MovingKernelFilter(s.get(), 6, 2, &e, k4.get());
  // 2 + 4 + 6 + 16, 2 + 4 + 12 + 32, 2 + 8 + 24 + 64, 4 + 16 + 48 + 128, 8 + 32 + 96 + 128;
  // then untouched.
  EXPECT_EQ(Elements(e), (std::vector<Double>{28, 50, 98, 196, 264, -1}));

  // The source may be the destination.
  MovingKernelFilter(s.get(), 1, 6, s.get(), k.get());
  EXPECT_EQ(Elements(*s), (std::vector<Double>{211, 421, 842, 1684, 3368, 3536}));
}

TEST(MovingKernelFilter, Errors) {
  auto s = MakeVector({1, 2, 3, 4, 5, 6});
  auto k = MakeVector({1, 1, 1, 1, 1});
  TVector d(nullptr);
  const char* Undefined = "MovingKernelfilter: SourceVec, DestVec and/or FilterKernel is undefined";
  KYT_EXPECT_RAISES(MovingKernelFilter(nullptr, 1, 6, &d, k.get()), EKYTMath2Error, Undefined);
  KYT_EXPECT_RAISES(MovingKernelFilter(s.get(), 1, 6, nullptr, k.get()), EKYTMath2Error, Undefined);
  KYT_EXPECT_RAISES(MovingKernelFilter(s.get(), 1, 6, &d, nullptr), EKYTMath2Error, Undefined);
  EXPECT_NO_THROW(MovingKernelFilter(s.get(), 1, 6, &d, k.get()));
  KYT_EXPECT_RAISES(
      MovingKernelFilter(s.get(), 2, 6, &d, k.get()), EKYTMath2Error,
      "MovingKernelfilter: specified range for smoothing is smaller than the length of the kernel");
}

// ---- Chebyshev filters ----

// Coefficients from scipy (/usr/bin/python3), in the form y[n] = A0 x[n] + sum a_k x[n-k] +
// b_k y[n-k]: A0 = b[0], a_k = b[k], b_k = -a[k] of
//   ripple 0:  b, a = butter(NP, 2*fc, btype)
//   ripple PR: eps = sqrt((100/(100-PR))**2 - 1); rp = -20*log10((100-PR)/100);
//              k = cosh(arccosh(1/eps)/NP); t = tan(pi*fc)   (fc is the -3 dB point)
//              fp = arctan(t*k if highpass else t/k)/pi      (the passband edge)
//              b, a = cheby1(NP, rp, 2*fp, btype); b /= H(z = 1 or -1) (unit passband gain)
TEST(ChebyshevDesign, MatchesScipy) {
  struct TCase {
    Integer NPoles;
    Boolean HighPass;
    Double Cutoff, Ripple, A0;
    std::vector<Double> a, b;
  };
  const std::vector<TCase> Cases = {
      {2,
       false,
       0.1,
       0.0,
       0.06745527388907192,
       {0.13491054777814385, 0.06745527388907192},
       {1.1429805025399011, -0.41280159809618877}},
      {4,
       true,
       0.25,
       0.0,
       0.09398085143379446,
       {-0.37592340573517785, 0.5638851086027667, -0.37592340573517785, 0.09398085143379446},
       {0, -0.48602882206826953, 0, -0.01766480087244189}},
      {6,
       false,
       0.05,
       0.5,
       1.7710895712091945e-06,
       {1.0626537427255167e-05, 2.6566343568137918e-05, 3.542179142418389e-05,
        2.6566343568137918e-05, 1.0626537427255167e-05, 1.7710895712091945e-06},
       {5.3305113545166245, -11.96611009015623, 14.470667175522145, -9.937707500469642,
        3.67328161040345, -0.570755899548905}},
      {4,
       true,
       0.2,
       10.0,
       0.11226763087167996,
       {-0.44907052348671983, 0.6736057852300797, -0.44907052348671983, 0.11226763087167996},
       {0.019650131567180817, -0.8068811888752407, -0.2141383838465719, -0.1838891573510296}},
      {8,
       false,
       0.3,
       0.0,
       0.029261017141500457,
       {0.23408813713200366, 0.8193084799620128, 1.6386169599240257, 2.048271199905032,
        1.6386169599240257, 0.8193084799620128, 0.23408813713200366, 0.029261017141500457},
       {-1.590566495784894, -2.0838133002682144, -1.5326255632944932, -0.8694409154849168,
        -0.3191759432527548, -0.08209013157150004, -0.01224667018614715, -0.0008613683811973581}},
      {2,
       true,
       0.4,
       29.0,
       0.05810372049324378,
       {-0.11620744098648755, 0.05810372049324378},
       {-1.44045055953073, -0.6728654415037051}},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.NPoles << (c.HighPass ? " high " : " low ") << c.Cutoff
                                    << " ripple " << c.Ripple);
    Double A0 = 0;
    TMatrix Coeffs(nullptr);
    CalcChebFilterCoeffs(c.NPoles, c.HighPass, c.Cutoff, c.Ripple, A0, &Coeffs);
    // The polynomial coefficients of a cascade lose digits relative to their largest.
    const Double Scale = 1e-11 * (1 + std::abs(c.b[c.b.size() / 2]));
    EXPECT_NEAR(A0, c.A0, 1e-12 * c.A0 + 1e-15);
    ASSERT_EQ(Coeffs.NrOfColumns(), 2);
    ASSERT_EQ(Coeffs.NrOfRows(), c.NPoles);
    for (Integer k = 1; k <= c.NPoles; ++k) {
      SCOPED_TRACE(k);
      EXPECT_NEAR(Coeffs.GetVal(1, k), c.a[static_cast<std::size_t>(k - 1)], Scale);
      EXPECT_NEAR(Coeffs.GetVal(2, k), c.b[static_cast<std::size_t>(k - 1)], Scale);
    }
  }
}

TEST(ChebyshevDesign, Errors) {
  Double A0 = 5;
  TMatrix Coeffs(nullptr);
  KYT_EXPECT_RAISES(CalcChebFilterCoeffs(3, false, 0.1, 0, A0, &Coeffs), EKYTMath2Error,
                    "CalcChebFilterCoeffs: NPoles must be even");
  KYT_EXPECT_RAISES(CalcChebFilterCoeffs(-1, false, 0.1, 0, A0, &Coeffs), EKYTMath2Error,
                    "CalcChebFilterCoeffs: NPoles must be even");
  for (Integer NP : {0, -2, 22, 100}) {
    SCOPED_TRACE(NP);
    KYT_EXPECT_RAISES(CalcChebFilterCoeffs(NP, false, 0.1, 0, A0, &Coeffs), EKYTMath2Error,
                      "CalcChebFilterCoeffs: NPoles must be between 2 and 20");
  }
  for (Double r : {-0.1, 29.5, 30.0, std::numeric_limits<Double>::quiet_NaN()}) {
    SCOPED_TRACE(r);
    KYT_EXPECT_RAISES(CalcChebFilterCoeffs(4, false, 0.1, r, A0, &Coeffs), EKYTMath2Error,
                      "CalcChebFilterCoeffs: invalid Ripple value");
  }
  for (Double f : {-0.01, 0.51, std::numeric_limits<Double>::quiet_NaN()}) {
    SCOPED_TRACE(f);
    KYT_EXPECT_RAISES(CalcChebFilterCoeffs(4, true, f, 1, A0, &Coeffs), EKYTMath2Error,
                      "CalcChebFilterCoeffs: invalid cutoff frequency");
  }
  EXPECT_EQ(A0, 5);
  EXPECT_EQ(Coeffs.NrOfRows(), 1);
  // Twenty poles are the most; a null matrix receives nothing.
  EXPECT_NO_THROW(CalcChebFilterCoeffs(20, false, 0.2, 1, A0, &Coeffs));
  EXPECT_EQ(Coeffs.NrOfRows(), 20);
  CalcChebFilterCoeffs(2, false, 0.1, 0, A0, nullptr);
  EXPECT_NEAR(A0, 0.06745527388907192, 1e-15);
}

// Filter application with scipy's butter(2, 0.2) (fc 0.1), run once with /usr/bin/python3:
//   b, a = butter(2, 0.2); P = 3; x = [sin(0.37*i) + 0.1*i for i in 1..40]
//   xp = source elements lo-P .. hi+P (0 outside 1..40); y = lfilter(b, a, xp)
//   z = lfilter(b, a, y[::-1])[::-1]; expected = z[P:P + hi - lo + 1]
TEST(ChebychevFilter, ForwardBackwardMatchesScipy) {
  auto Coeffs = test::FromRows(
      {{0.13491054777814385, 1.1429805025399011}, {0.06745527388907192, -0.41280159809618877}});
  const Double A0 = 0.06745527388907192;
  struct TCase {
    Integer lo, hi;
    std::vector<Double> Expected;
  };
  const std::vector<TCase> Cases = {
      {1, 40, {0.5445075825995012, 0.8198554683568118, 1.0720754464170568, 1.252222542169746,
               1.3290006973942379, 1.2938805415106653, 1.1602498671379218, 0.9589470828919966,
               0.731880455246362,  0.5249293449568428, 0.3810150295017986, 0.3340580265270582,
               0.4044175220772918, 0.5962673600079351, 0.8971693852600702, 1.2798610997018534,
               1.7060076737275964, 2.1314175988620825, 2.5120266888968725, 2.809848927856818,
               2.9980936829103575, 3.0647600247651408, 3.014227351933764,  2.8666401283117455,
               2.655195301356207,  2.421738775141466,  2.211314211139419,  2.0664373064164043,
               2.0218533477314016, 2.1003540538868437, 2.3098914740045546, 2.6417936301813807,
               3.0694965821300744, 3.547094593334266,  4.007498925885866,  4.361438547371173,
               4.501145587266921,  4.3161085337058935, 3.731602950974023,  2.7812484695746753}},
      // A range inside the signal: the P samples around it come from the source.
      {5, 30, {1.315421003473696,   1.2924172484258019, 1.164175287293994,  0.9640367278083798,
               0.7360932562367055,  0.5276900076981128, 0.3825217774193779, 0.33477823896099096,
               0.40478078339949536, 0.596500558280416,  0.8972126384766699, 1.279331908482536,
               1.7042270225980864,  2.127563163650361,  2.5055193941174827, 2.8010837951858014,
               2.9895526511822474,  3.0623389430058867, 3.028222403240247,  2.9112668829519137,
               2.7448669319025116,  2.5619245107650195, 2.382242184112259,  2.2001143318139307,
               1.9779151300536593,  1.6548669637580797}},
      {1, 20, {0.5447042792909796,  0.8201806124755412, 1.0724992255340744, 1.252608265360111,
               1.3290421094648925,  1.2930608014646052, 1.157879820691967,  0.9543706063461378,
               0.7249503051948927,  0.5168272691459173, 0.3753697882012171, 0.3380543169480159,
               0.42915803515021705, 0.6550889192175275, 1.0001035367473765, 1.4223754922265135,
               1.8512518316383604,  2.188338037599567,  2.3177803327596607, 2.1341242267456995}},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
    auto s = Signal(40, [](Double i) { return std::sin(0.37 * i) + 0.1 * i; });
    TVector d(nullptr);
    d.Resize(40);
    d.Fill(-1);
    Integer Changes = 0;
    d.OnChange = [&Changes](TObject*) { ++Changes; };
    ChebychevFilter(s.get(), c.hi, c.lo, &d, A0, Coeffs.get());  // reversed: put in order
    EXPECT_EQ(Changes, 1);
    const std::vector<Double> e = Elements(d);
    for (Integer j = 1; j <= 40; ++j) {
      SCOPED_TRACE(j);
      if (j < c.lo || j > c.hi)
        EXPECT_EQ(e[static_cast<std::size_t>(j - 1)], -1);  // outside the range: untouched
      else
        EXPECT_NEAR(e[static_cast<std::size_t>(j - 1)],
                    c.Expected[static_cast<std::size_t>(j - c.lo)], 1e-13);
    }
  }
}

TEST(ChebychevFilter, DesignedFiltersKeepTheirPassband) {
  // Long enough for the start and end transients to die away in the middle.
  constexpr Integer n = 2000;
  auto Const = Signal(n, [](Double) { return 3.0; });
  // Alternating +-1 sits at half the sampling rate.
  auto Alt = Signal(n, [](Double i) { return std::fmod(i, 2.0) == 0 ? 1.0 : -1.0; });
  for (Double Ripple : {0.0, 0.5, 20.0}) {
    SCOPED_TRACE(Ripple);
    Double A0 = 0;
    TMatrix Coeffs(nullptr);
    TVector d(nullptr);
    d.Resize(n);
    CalcChebFilterCoeffs(6, false, 0.1, Ripple, A0, &Coeffs);
    ChebychevFilter(Const.get(), 1, n, &d, A0, &Coeffs);
    for (Integer i = 950; i <= 1050; ++i) ASSERT_NEAR(d.GetVal(i), 3.0, 1e-9) << i;
    ChebychevFilter(Alt.get(), 1, n, &d, A0, &Coeffs);
    for (Integer i = 950; i <= 1050; ++i) ASSERT_NEAR(d.GetVal(i), 0.0, 1e-9) << i;
    CalcChebFilterCoeffs(6, true, 0.1, Ripple, A0, &Coeffs);
    ChebychevFilter(Alt.get(), 1, n, &d, A0, &Coeffs);
    for (Integer i = 950; i <= 1050; ++i) ASSERT_NEAR(d.GetVal(i), Alt->GetVal(i), 1e-9) << i;
  }
}

// Multiplied out, designs of 12 poles and more at low cutoffs have poles outside the unit
// circle in Doubles; the filter runs through the design's stages. Step responses (300 samples
// of 1.0, forward and backward) against scipy 1.10, whose Butterworth design is the same
// filter (the two agree to 2e-13 on every case here):
//   sos = butter(NP, 2 fc, output='sos'); P = NP + 1; x = [0] * P + [1] * 300 + [0] * P
//   z = sosfilt(sos, sosfilt(sos, x)[::-1])[::-1]; values z[P + i - 1] for i = 1, 75, 150, 300
TEST(ChebychevFilter, ButterworthStepResponsesMatchScipyAtEveryOrder) {
  struct TCase {
    Integer NPoles;
    Double Cutoff;
    Double z[4];
  };
  const TCase Cases[] = {
      {2, 0.01, {0.5110983150689944, 1.018050844772821, 0.9978912982284148, 0.02189283490431378}},
      {2, 0.05, {0.5548727405249108, 1.0000000146682773, 1.0, 0.3083805825763889}},
      {2, 0.25, {0.75, 1.0, 1.0, 0.7487373415291634}},
      {4, 0.01, {0.5108755728522182, 1.016358161648156, 0.9833265966334723, 0.0005411212133352189}},
      {4, 0.05, {0.5512100906953287, 1.0000341577405585, 0.9999999908601366, 0.13811916906545318}},
      {4, 0.25, {0.7499999999999999, 1.0000000000000138, 1.0, 0.74269077203309}},
      {6,
       0.01,
       {0.5129925859843508, 1.0284275882610432, 0.9634592996293456, 1.4158328656366332e-05}},
      {6, 0.05, {0.5505360208764226, 1.0003325282576778, 0.9999972503409748, 0.06174045473101661}},
      {6, 0.25, {0.7499999999999999, 1.0000000002566694, 1.0, 0.7438383572531437}},
      {8,
       0.01,
       {0.5006086605428837, 1.0509448950666644, 1.0619523493571432, 3.779998216879566e-07}},
      {8, 0.05, {0.5503011081223489, 1.0007585899949651, 0.9999638469007042, 0.027956540690190424}},
      {8, 0.25, {0.7499999999999993, 1.0000000278418149, 1.0000000000000173, 0.7389469211133577}},
      {10,
       0.01,
       {0.4820070266719165, 1.001505017435804, 1.1932254213632205, 1.0263769040068362e-08}},
      {10, 0.05, {0.5501925481362614, 1.0011304063104325, 0.999898910513924, 0.012823113591430527}},
      {10, 0.25, {0.7500000000000001, 1.000000426470164, 1.000000000005718, 0.7417539673646172}},
      {12,
       0.01,
       {0.5172564006289327, 0.9255059083885308, 1.1145986945875663, 2.9926421325105483e-10}},
      {12,
       0.05,
       {0.5501323383041575, 1.0014351701111124, 1.0002489648769033, 0.005946045610159984}},
      {12, 0.25, {0.7499999999999983, 1.0000025170749054, 1.0000000002650622, 0.7376271365737642}},
      {14,
       0.01,
       {0.5767630599646714, 0.9869348472454498, 0.793940321488591, 8.963010182399102e-12}},
      {14,
       0.05,
       {0.5500883234713115, 1.0016643667509053, 1.0017465644345513, 0.002781704238281624}},
      {14, 0.25, {0.7500000000000004, 1.0000086976266218, 1.0000000037705092, 0.7405717990872135}},
      {16,
       0.01,
       {0.5359881857253412, 1.170943964096524, 0.42451047318534385, 2.462058739078707e-13}},
      {16,
       0.05,
       {0.5500507859282138, 1.001652473158607, 1.0036207041926186, 0.0013107476155022658}},
      {16, 0.25, {0.7499999999999966, 1.0000216097311505, 1.0000000288343143, 0.7370518346608042}},
      {18,
       0.01,
       {0.4253599856616387, 1.2511022894818304, 0.18501977505215952, 6.308364289459112e-15}},
      {18,
       0.05,
       {0.5500632746628888, 1.0012823605658394, 1.0029755089695536, 0.0006213003686929416}},
      {18, 0.25, {0.7499999999999397, 1.0000432096663119, 1.0000001292851244, 0.7397683485781419}},
      {20,
       0.01,
       {0.40581688103885105, 1.1277428738131374, 0.07421568624543828, 1.7956651391531575e-16}},
      {20,
       0.05,
       {0.550196262290694, 1.0010258681974302, 0.9981187113711407, 0.00029595915234761016}},
      {20, 0.25, {0.749999999999427, 1.0000743445617344, 1.0000004560438078, 0.7367898460628521}},
  };
  auto Step = Signal(300, [](Double) { return 1.0; });
  const Integer At[] = {1, 75, 150, 300};
  for (const TCase& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.NPoles << " poles, cutoff " << c.Cutoff);
    Double A0 = 0;
    TMatrix Coeffs(nullptr);
    CalcChebFilterCoeffs(c.NPoles, false, c.Cutoff, 0, A0, &Coeffs);
    TVector d(nullptr);
    d.Resize(300);
    ChebychevFilter(Step.get(), 1, 300, &d, A0, &Coeffs);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(d.GetVal(At[i]), c.z[i], 1e-9) << At[i];
  }
}

// The direct form of the header, forward and backward over the step extended by P = NP + 1
// zeros at each end: the reference where it is stable (few poles, cutoffs not too low).
std::vector<Double> DirectForm(Double A0, const TMatrix& Coeffs, Integer n) {
  const std::size_t NP = static_cast<std::size_t>(Coeffs.NrOfRows()), P = NP + 1;
  const std::size_t Len = static_cast<std::size_t>(n) + 2 * P;
  std::vector<Double> x(Len, 0.0), y(Len, 0.0), z(Len, 0.0);
  for (std::size_t i = P; i < P + static_cast<std::size_t>(n); ++i) x[i] = 1.0;
  for (std::size_t i = 0; i < Len; ++i) {
    y[i] = A0 * x[i];
    for (std::size_t k = 1; k <= NP && k <= i; ++k)
      y[i] += Coeffs.GetVal(1, static_cast<Integer>(k)) * x[i - k] +
              Coeffs.GetVal(2, static_cast<Integer>(k)) * y[i - k];
  }
  for (std::size_t i = Len; i-- > 0;) {
    z[i] = A0 * y[i];
    for (std::size_t k = 1; k <= NP && i + k < Len; ++k)
      z[i] += Coeffs.GetVal(1, static_cast<Integer>(k)) * y[i + k] +
              Coeffs.GetVal(2, static_cast<Integer>(k)) * z[i + k];
  }
  return std::vector<Double>(z.begin() + static_cast<std::ptrdiff_t>(P),
                             z.begin() + static_cast<std::ptrdiff_t>(P) + n);
}

TEST(ChebychevFilter, EveryDesignIsStable) {
  // Low- and high-pass, every pole count, with and without ripple: the step response of the
  // forward and backward run stays bounded (a Chebyshev filter overshoots by its ripple and
  // more near the ends, never by orders of magnitude). Where the multiplied-out form is stable
  // (4 poles at cutoffs 0.05 and 0.25), the stages give its values: the same filter.
  constexpr Integer n = 600;
  auto Step = Signal(n, [](Double) { return 1.0; });
  for (Integer NP = 2; NP <= 20; NP += 2)
    for (Double Cutoff : {0.01, 0.05, 0.25})
      for (Double Ripple : {0.0, 0.5, 10.0})
        for (Boolean HighPass : {false, true}) {
          SCOPED_TRACE(testing::Message()
                       << NP << (HighPass ? " high " : " low ") << Cutoff << " ripple " << Ripple);
          Double A0 = 0;
          TMatrix Coeffs(nullptr);
          CalcChebFilterCoeffs(NP, HighPass, Cutoff, Ripple, A0, &Coeffs);
          TVector d(nullptr);
          d.Resize(n);
          ChebychevFilter(Step.get(), 1, n, &d, A0, &Coeffs);
          Double Largest = 0;
          for (Integer i = 1; i <= n; ++i) Largest = std::max(Largest, std::fabs(d.GetVal(i)));
          EXPECT_LT(Largest, 3.0);  // false for NaN too
          if (NP == 4 && Cutoff >= 0.05) {
            const std::vector<Double> Want = DirectForm(A0, Coeffs, n);
            for (Integer i = 1; i <= n; ++i)
              ASSERT_NEAR(d.GetVal(i), Want[static_cast<std::size_t>(i - 1)], 1e-10) << i;
          }
        }
}

TEST(ChebychevFilter, RangesAndNullArguments) {
  auto s = Signal(12, [](Double i) { return i; });
  auto Coeffs = test::FromRows(
      {{0.13491054777814385, 1.1429805025399011}, {0.06745527388907192, -0.41280159809618877}});
  TVector Short(nullptr);
  Short.Resize(4);
  // A range at the end of the source, a destination that ends before it, a range beyond the
  // vector: nothing is read or written outside.
  ChebychevFilter(s.get(), 9, 12, &Short, 0.0675, Coeffs.get());
  EXPECT_EQ(Elements(Short), std::vector<Double>(4, 0.0));
  ChebychevFilter(s.get(), 3, 500, &Short, 0.0675, Coeffs.get());
  EXPECT_NE(Short.GetVal(3), 0.0);
  EXPECT_EQ(Short.GetVal(1), 0.0);
  ChebychevFilter(nullptr, 1, 12, &Short, 0.0675, Coeffs.get());
  ChebychevFilter(s.get(), 1, 12, nullptr, 0.0675, Coeffs.get());
  ChebychevFilter(s.get(), 1, 12, &Short, 0.0675, nullptr);
  // In place: the same as into another vector.
  TVector d(nullptr);
  d.Resize(12);
  ChebychevFilter(s.get(), 2, 11, &d, 0.0675, Coeffs.get());
  ChebychevFilter(s.get(), 2, 11, s.get(), 0.0675, Coeffs.get());
  for (Integer i = 2; i <= 11; ++i) EXPECT_EQ(s->GetVal(i), d.GetVal(i)) << i;
  EXPECT_EQ(s->GetVal(1), 1);
  EXPECT_EQ(s->GetVal(12), 12);
}

// ---- the correlation kernels, every variant against the plain loop ----

TEST(FilterKernels, VariantsMatchPlainLoop) {
  std::mt19937_64 Gen(42);
  std::uniform_real_distribution<double> U(-1, 1);
  for (std::size_t n : {0, 1, 7, 8, 31, 32, 33, 100, 257}) {
    for (std::size_t h : {0, 1, 3, 12}) {
      SCOPED_TRACE(testing::Message() << "n " << n << " h " << h);
      const std::size_t K = 2 * h + 1;
      std::vector<double> s(n + K - 1), c(h + 1), w(K);
      for (double& x : s) x = U(Gen);
      for (double& x : c) x = U(Gen);
      for (double& x : w) x = U(Gen);
      std::vector<double> PlainC(n), PlainS(n);
      for (std::size_t i = 0; i < n; ++i) {
        double a = w[0] * s[i];
        for (std::size_t j = 1; j < K; ++j) a += w[j] * s[i + j];
        PlainC[i] = a / 3.0;
        double b = c[0] * s[i + h];
        for (std::size_t j = 1; j <= h; ++j) b += c[j] * (s[i + h + j] + s[i + h - j]);
        PlainS[i] = b / 3.0;
      }
      test::ForEachKernelLevel(test::VectorLevels(), [&] {
        std::vector<double> OutC(n), OutS(n);
        detail::CorrelateKernel(s.data(), n, w.data(), K, 3.0, OutC.data());
        detail::SymmetricKernel(s.data() + h, n, c.data(), h, 3.0, OutS.data());
        for (std::size_t i = 0; i < n; ++i) {
          ASSERT_TRUE(test::SameDouble(OutC[i], PlainC[i])) << i;
          ASSERT_TRUE(test::SameDouble(OutS[i], PlainS[i])) << i;
        }
      });
    }
  }
}

}  // namespace
}  // namespace kyt
