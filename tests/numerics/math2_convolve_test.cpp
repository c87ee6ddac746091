#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "numerics/KYT_math2.h"
#include "platform/graphics/colors.h"
#include "tests/support/kernel_variants.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// Data[x][y] = ((7 x + 3 y^2 + 2) mod 11) - 5: small integers, so every sum is exact whatever
// the order of its terms.
TDouble2DArray TestData(int NX, int NY) {
  TDouble2DArray d(static_cast<std::size_t>(NX), TDoubleArray(static_cast<std::size_t>(NY)));
  for (int x = 0; x < NX; ++x)
    for (int y = 0; y < NY; ++y) d[x][y] = (7 * x + 3 * y * y + 2) % 11 - 5;
  return d;
}

struct TScipyCase {
  int NX, NY;
  TDouble2DArray Kernel;
  TDouble2DArray Expected;
};

// Expected: scipy.ndimage.correlate(data, kernel, mode='nearest') with data[x, y] =
// TestData(NX, NY) (first index x) and kernel[a, b] = Kernel[a][b] (scipy 1.x, run once):
//   k3 = [[1,2,0],[-1,3,1],[0,-2,4]]
//   k5 = [[(a*5+b*3)%7-3 for b in range(5)] for a in range(5)]
//   k7 = [[(a*2+b*b)%5-2 for b in range(7)] for a in range(7)]
//   ndimage.correlate(data(nx, ny), k, mode='nearest')
// The 7 x 4 case with K = 5 and the 3 x 2 case with K = 7 have no interior row, and the
// 1 x 1 case is -3 times the kernel's sum 8.
const TDouble2DArray kK3 = {{1, 2, 0}, {-1, 3, 1}, {0, -2, 4}};
const TDouble2DArray kK5 = {
    {-3, 0, 3, -1, 2}, {2, -2, 1, -3, 0}, {0, 3, -1, 2, -2}, {-2, 1, -3, 0, 3}, {3, -1, 2, -2, 1}};
const TDouble2DArray kK7 = {{-2, -1, 2, 2, -1, -2, -1}, {0, 1, -1, -1, 1, 0, 1},
                            {2, -2, 1, 1, -2, 2, -2},   {-1, 0, -2, -2, 0, -1, 0},
                            {1, 2, 0, 0, 2, 1, 2},      {-2, -1, 2, 2, -1, -2, -1},
                            {0, 1, -1, -1, 1, 0, 1}};

const std::vector<TScipyCase> kScipyCases = {
    {5,
     6,
     kK3,
     {{-39, 26, -26, 3, 14, -26},
      {7, -16, 31, -6, -17, -2},
      {19, -4, 21, 17, 17, -1},
      {-35, 30, -22, 7, 29, 22},
      {-37, 6, -13, -28, 5, 20}}},
    {7,
     4,
     kK5,
     {{-15, 15, -46, 26},
      {-31, 54, -29, 21},
      {49, -20, 84, -31},
      {-7, -43, -60, 12},
      {-30, 55, -28, 22},
      {3, -11, 38, -11},
      {-12, -48, -21, -15}}},
    {3, 2, kK7, {{-5, -2}, {-13, 12}, {22, 14}}},
    {1, 1, kK3, {{-24}}},
};

TEST(KernelConvolve, MatchesScipyCorrelateWithNearestEdges) {
  for (const TScipyCase& c : kScipyCases) {
    SCOPED_TRACE(testing::Message() << c.NX << " x " << c.NY << ", K " << c.Kernel.size());
    TDouble2DArray Result;
    ASSERT_EQ(KernelConvolve(c.Kernel, TestData(c.NX, c.NY), Result), 0);
    EXPECT_EQ(Result, c.Expected);
    // Again into the result of the right shape, written in place.
    for (auto& col : Result) std::fill(col.begin(), col.end(), 99.0);
    ASSERT_EQ(KernelConvolve(c.Kernel, TestData(c.NX, c.NY), Result), 0);
    EXPECT_EQ(Result, c.Expected);
  }
}

TEST(KernelConvolve, DataNearTheLargestDouble) {
  // The scipy cases with the data times 2^1019 (the largest, 5 * 2^1019, lies below the largest
  // Double): every term is exact, so each element is its scipy value times 2^1019 exactly, or an
  // infinity of its sign where that value is 32 or more in magnitude (2^1024 lies beyond the
  // Doubles). Partial sums used to overflow, and infinities of both signs gave NaN.
  constexpr Double Unit = 0x1p1019;
  for (const TScipyCase& c : kScipyCases) {
    SCOPED_TRACE(testing::Message() << c.NX << " x " << c.NY << ", K " << c.Kernel.size());
    TDouble2DArray Data = TestData(c.NX, c.NY);
    for (auto& col : Data)
      for (double& v : col) v *= Unit;
    TDouble2DArray Result;
    ASSERT_EQ(KernelConvolve(c.Kernel, Data, Result), 0);
    TDouble2DArray Want = c.Expected;
    for (auto& col : Want)
      for (double& v : col)
        v = std::fabs(v) >= 32 ? std::copysign(std::numeric_limits<Double>::infinity(), v)
                               : v * Unit;
    EXPECT_EQ(Result, Want);
  }
}

TEST(KernelConvolve, CentreImpulseKernelReproducesData) {
  // Fractional values and both edges: every element, borders included, comes back unchanged.
  TDouble2DArray Data = TestData(6, 5);
  for (auto& col : Data)
    for (double& v : col) v = v / 3.0 + 1e-9;
  const TDouble2DArray Identity = {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}};
  TDouble2DArray Result;
  ASSERT_EQ(KernelConvolve(Identity, Data, Result), 0);
  EXPECT_EQ(Result, Data);
}

TEST(KernelConvolve, ResultMayBeTheData) {
  TDouble2DArray Data = TestData(5, 6);
  ASSERT_EQ(KernelConvolve(kK3, Data, Data), 0);
  EXPECT_EQ(Data, kScipyCases[0].Expected);
}

// The status of a bad kernel or bad data; each failing test replaces the ones before it.
TEST(KernelConvolve, RefusesBadKernelsAndDataLeavingResultUntouched) {
  const TDouble2DArray Good = TestData(4, 4);
  const TDouble2DArray Ragged = {{1, 2, 3}, {1, 2}, {1, 2, 3}};
  struct TCase {
    const char* Name;
    TDouble2DArray Kernel, Data;
    Integer Status;
  };
  const std::vector<TCase> Cases = {
      {"2 x 2 (even, then too small)", {{1, 1}, {1, 1}}, Good, -3},
      {"three rows of four", {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}, Good, -1},
      {"4 x 4", TDouble2DArray(4, TDoubleArray(4, 1.0)), Good, -2},
      {"four rows of three (not square, then even)", TDouble2DArray(4, TDoubleArray(3, 1.0)), Good,
       -2},
      {"1 x 1", {{1}}, Good, -3},
      {"no rows", {}, Good, -3},
      {"a short row", {{1, 1, 1}, {1, 1}, {1, 1, 1}}, Good, -1},
      {"a long last row", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1, 1}}, Good, -1},
      {"data without a column", kK3, {}, -4},
      {"data with columns of different lengths", kK3, Ragged, -4},
      {"data with a longer later column", kK3, {{1, 2}, {1, 2, 3}}, -4},
      {"bad kernel and bad data", {{1, 1}, {1, 1}}, {}, -4},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    TDouble2DArray Result = {{42}};
    int Calls = 0;
    EXPECT_EQ(KernelConvolve(c.Kernel, c.Data, Result, [&](TObject*, Integer) { ++Calls; }),
              c.Status);
    EXPECT_EQ(Result, TDouble2DArray({{42}}));
    EXPECT_EQ(Calls, 0);
  }
}

TEST(KernelConvolve, EmptyColumnsGiveEmptyColumns) {
  TDouble2DArray Result = {{42}};
  ASSERT_EQ(KernelConvolve(kK3, TDouble2DArray(3), Result), 0);
  EXPECT_EQ(Result, TDouble2DArray(3));
}

struct TProgressCase {
  int NX, NY;
  std::size_t K;
  Integer Calls;  // the event's values are 1 .. Calls
};

TEST(KernelConvolve, ReportsProgressOverTheInteriorOnly) {
  // step = max((NX - K) (NY - K) div 100, 1); the interior has (NX - K + 1) (NY - K + 1)
  // elements and the event comes at every multiple of step, with c / step:
  //   12 x 12, K 3: step max(81 div 100, 1) = 1, 10 * 10 = 100 calls.
  //   52 x 27, K 3: step 49 * 24 div 100 = 11, 50 * 25 = 1250 elements, 1250 div 11 = 113.
  //   30 x 20, K 5: step 25 * 15 div 100 = 3, 26 * 16 = 416 elements, 416 div 3 = 138.
  //   2 x 9, K 3: no interior column, no call.
  const std::vector<TProgressCase> Cases = {
      {12, 12, 3, 100}, {52, 27, 3, 113}, {30, 20, 5, 138}, {2, 9, 3, 0}};
  for (const TProgressCase& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.NX << " x " << c.NY << ", K " << c.K);
    std::vector<Integer> Seen;
    bool SenderNil = true;
    TDouble2DArray Result;
    const TDouble2DArray Kernel(c.K, TDoubleArray(c.K, 1.0));
    ASSERT_EQ(KernelConvolve(Kernel, TestData(c.NX, c.NY), Result,
                             [&](TObject* Sender, Integer Percent) {
                               SenderNil = SenderNil && Sender == nullptr;
                               Seen.push_back(Percent);
                             }),
              0);
    std::vector<Integer> Expected(static_cast<std::size_t>(c.Calls));
    for (Integer i = 0; i < c.Calls; ++i) Expected[static_cast<std::size_t>(i)] = i + 1;
    EXPECT_EQ(Seen, Expected);
    EXPECT_TRUE(SenderNil);
  }
}

TEST(KernelConvolve, ExceptionFromProgressHandlerLeavesResultUntouched) {
  // Of the data's shape, which a call without a handler would write in place.
  const TDouble2DArray Before(12, TDoubleArray(12, 42.0));
  TDouble2DArray Result = Before;
  EXPECT_THROW(KernelConvolve(kK3, TestData(12, 12), Result,
                              [](TObject*, Integer) { throw std::runtime_error("stop"); }),
               std::runtime_error);
  EXPECT_EQ(Result, Before);
}

// The definition written out plainly: clamped indices, terms a outer, b inner, from 0.0.
TDouble2DArray PlainConvolve(const TDouble2DArray& K, const TDouble2DArray& D) {
  const int n = static_cast<int>(K.size()), h = n / 2;
  const int NX = static_cast<int>(D.size()), NY = static_cast<int>(D[0].size());
  TDouble2DArray R(D.size(), TDoubleArray(D[0].size()));
  for (int x = 0; x < NX; ++x)
    for (int y = 0; y < NY; ++y) {
      double s = 0.0;
      for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
          s = s + D[std::clamp(x + a - h, 0, NX - 1)][std::clamp(y + b - h, 0, NY - 1)] * K[a][b];
      R[x][y] = s;
    }
  return R;
}

TEST(KernelConvolve, EveryVariantGivesThePlainLoopsBits) {
  // Column lengths around the register tiles (2 x 6, 4 x 8 and 8 x 8 elements) and their
  // remainders; kernel sizes with and without an unrolled body; rounding in every sum, and
  // special values in a few cells.
  std::uint32_t Seed = 12345;
  auto Next = [&Seed] {
    Seed = Seed * 1664525u + 1013904223u;
    return static_cast<double>(Seed >> 8) / 16777216.0 - 0.5;
  };
  for (std::size_t K : {3u, 5u, 7u, 9u}) {
    TDouble2DArray Kernel(K, TDoubleArray(K));
    for (auto& r : Kernel)
      for (double& v : r) v = Next() * 3.0;
    for (int NY : {1, 2, 9, 12, 17, 40, 71, 80}) {
      SCOPED_TRACE(testing::Message() << "K " << K << ", NY " << NY);
      TDouble2DArray Data(11, TDoubleArray(static_cast<std::size_t>(NY)));
      for (auto& c : Data)
        for (double& v : c) v = Next() * 1000.0;
      if (NY > 30) {
        Data[4][20] = std::numeric_limits<double>::quiet_NaN();
        Data[6][25] = std::numeric_limits<double>::infinity();
        Data[7][28] = -0.0;
        Data[8][29] = 1e-310;
      }
      const TDouble2DArray Expected = PlainConvolve(Kernel, Data);
      test::ForEachKernelLevel(test::VectorLevels(), [&] {
        TDouble2DArray Result;
        ASSERT_EQ(KernelConvolve(Kernel, Data, Result), 0);
        ASSERT_EQ(Result.size(), Expected.size());
        for (std::size_t x = 0; x < Expected.size(); ++x)
          for (std::size_t y = 0; y < Expected[x].size(); ++y)
            ASSERT_TRUE(test::SameDouble(Result[x][y], Expected[x][y]))
                << "x " << x << " y " << y << ": " << Result[x][y] << " vs " << Expected[x][y];
      });
    }
  }
}

// ---- the fixed kernels ------------------------------------------------------------------------

using TKernelTable = std::vector<TDouble2DArray>;

// The kernels by direction, rows K[0], K[1], K[2].
const TKernelTable kCompass = {
    {{-1, -1, -1}, {1, -2, 1}, {1, 1, 1}}, {{1, -1, -1}, {1, -2, -1}, {1, 1, 1}},
    {{1, 1, -1}, {1, -2, -1}, {1, 1, -1}}, {{1, 1, 1}, {1, -2, -1}, {1, -1, -1}},
    {{1, 1, 1}, {1, -2, 1}, {-1, -1, -1}}, {{1, 1, 1}, {-1, -2, 1}, {-1, -1, 1}},
    {{-1, 1, 1}, {-1, -2, 1}, {-1, 1, 1}}, {{-1, -1, 1}, {-1, -2, 1}, {1, 1, 1}},
};
const TKernelTable kKirsch = {
    {{-3, -3, -3}, {-3, 0, -3}, {5, 5, 5}}, {{-3, -3, -3}, {5, 0, -3}, {5, 5, -3}},
    {{5, -3, -3}, {5, 0, -3}, {5, -3, -3}}, {{5, 5, -3}, {5, 0, -3}, {-3, -3, -3}},
    {{5, 5, 5}, {-3, 0, -3}, {-3, -3, -3}}, {{-3, 5, 5}, {-3, 0, 5}, {-3, -3, -3}},
    {{-3, -3, 5}, {-3, 0, 5}, {-3, -3, 5}}, {{-3, -3, -3}, {-3, 0, 5}, {-3, 5, 5}},
};

using TApplyFn = Integer (*)(Integer, const TDouble2DArray&, TDouble2DArray&,
                             const TOnPercentDoneEvent&);

struct TFixedKernels {
  const char* Name;
  TApplyFn Apply;
  const TKernelTable* Table;
};

const TFixedKernels kFixed[] = {{"compass", &ApplyCompassKernel, &kCompass},
                                {"Kirsch", &ApplyKirschKernel, &kKirsch}};

TEST(FixedKernels, ImpulseResponseShowsEachDirectionsKernel) {
  // A single 1 at (2, 2) of a 5 x 5 zero image: Result[x][y] = K[3 - x][3 - y] around it
  // (the kernel turned by 180 degrees), 0 elsewhere.
  TDouble2DArray Impulse(5, TDoubleArray(5, 0.0));
  Impulse[2][2] = 1;
  for (const TFixedKernels& f : kFixed)
    for (Integer Dir = 0; Dir < 8; ++Dir) {
      SCOPED_TRACE(testing::Message() << f.Name << " " << Dir);
      TDouble2DArray Result;
      ASSERT_EQ(f.Apply(Dir, Impulse, Result, {}), 0);
      const TDouble2DArray& K = (*f.Table)[static_cast<std::size_t>(Dir)];
      for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y) {
          const bool Near = x >= 1 && x <= 3 && y >= 1 && y <= 3;
          EXPECT_EQ(Result[x][y], Near ? K[3 - x][3 - y] : 0.0) << x << ", " << y;
        }
    }
}

TEST(FixedKernels, ConstantImageGivesZero) {
  const TDouble2DArray Flat(6, TDoubleArray(7, 13.5));
  const TDouble2DArray Zero(6, TDoubleArray(7, 0.0));
  for (const TFixedKernels& f : kFixed)
    for (Integer Dir = 0; Dir < 8; ++Dir) {
      SCOPED_TRACE(testing::Message() << f.Name << " " << Dir);
      TDouble2DArray Result;
      ASSERT_EQ(f.Apply(Dir, Flat, Result, {}), 0);
      EXPECT_EQ(Result, Zero);
    }
}

TEST(FixedKernels, StepEdgeByHand) {
  // Columns x = 0, 1 hold 0, columns 2, 3 hold 10 (4 x 3). Kirsch 0 weighs column x - 1 by
  // (-3, -3, -3), x by (-3, 0, -3) and x + 1 by (5, 5, 5):
  //   x = 0, 1: the column x + 1 gives 150 at x = 1, 0 at x = 0;
  //   x = 2: -60 + 150 = 90; x = 3 (x + 1 clamped to 3): -90 - 60 + 150 = 0.
  // Compass 4 weighs x - 1 by (1, 1, 1), x by (1, -2, 1), x + 1 by (-1, -1, -1):
  //   x = 1: -30; x = 2: 0 + 0 - 30 = -30; x = 3: 30 + 0 - 30 = 0; x = 0: 0.
  TDouble2DArray Step(4, TDoubleArray(3, 0.0));
  Step[2] = Step[3] = TDoubleArray(3, 10.0);
  TDouble2DArray Result;
  ASSERT_EQ(ApplyKirschKernel(0, Step, Result), 0);
  EXPECT_EQ(Result, TDouble2DArray({{0, 0, 0}, {150, 150, 150}, {90, 90, 90}, {0, 0, 0}}));
  ASSERT_EQ(ApplyCompassKernel(4, Step, Result), 0);
  EXPECT_EQ(Result, TDouble2DArray({{0, 0, 0}, {-30, -30, -30}, {-30, -30, -30}, {0, 0, 0}}));
}

TEST(FixedKernels, RefuseDirectionsOutsideZeroToSeven) {
  for (const TFixedKernels& f : kFixed)
    for (Integer Dir : {-1, 8, std::numeric_limits<Integer>::min()}) {
      SCOPED_TRACE(testing::Message() << f.Name << " " << Dir);
      TDouble2DArray Result = {{42}};
      EXPECT_EQ(f.Apply(Dir, TestData(4, 4), Result, {}), -1);
      EXPECT_EQ(Result, TDouble2DArray({{42}}));
    }
  TDouble2DArray Result = {{42}};
  EXPECT_EQ(ApplyKirschKernel(3, {{1, 2}, {3}}, Result), -4);
  EXPECT_EQ(ApplyCompassKernel(3, {}, Result), -4);
  EXPECT_EQ(Result, TDouble2DArray({{42}}));
}

// ---- image correlation ------------------------------------------------------------------------

// Rows of a 4 x 6 bitmap (x = 0 .. 3):
//   0: R 1, 2, 3, 4     G 10, 20, 30, 40   B 5 (constant)
//   1: R 2, 1, 4, 3     G 40, 30, 20, 10   B 1, 2, 3, 4
//   2: greys 10, 20, 30, 40
//   3: greys 20, 10, 40, 30
//   4: pure red, green, blue, red   (hue 0, 120, 240, 0; saturation 1)
//   5: pure green, red, blue, blue  (hue 120, 0, 240, 240)
TBitmap& TestImage() {
  static TBitmap* Img = [] {
    auto* b = new TBitmap(4, 6);
    const int R0[] = {1, 2, 3, 4}, G0[] = {10, 20, 30, 40};
    const int R1[] = {2, 1, 4, 3}, G1[] = {40, 30, 20, 10}, B1[] = {1, 2, 3, 4};
    const int Grey2[] = {10, 20, 30, 40}, Grey3[] = {20, 10, 40, 30};
    const TColor Hue4[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 0, 0)};
    const TColor Hue5[] = {RGB(0, 255, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 0, 255)};
    for (int x = 0; x < 4; ++x) {
      b->SetPixel(x, 0, RGB(R0[x], G0[x], 5));
      b->SetPixel(x, 1, RGB(R1[x], G1[x], B1[x]));
      b->SetPixel(x, 2, RGB(Grey2[x], Grey2[x], Grey2[x]));
      b->SetPixel(x, 3, RGB(Grey3[x], Grey3[x], Grey3[x]));
      b->SetPixel(x, 4, Hue4[x]);
      b->SetPixel(x, 5, Hue5[x]);
    }
    return b;
  }();
  return *Img;
}

TRect Row(int y) {
  return {0, y, 3, y};
}  // right and bottom included: four pixels

struct TCorrCase {
  const char* Name;
  TRect Area1, Area2;
  TImgCompareMode Mode;
  Double Expected;
};

TEST(CalcImgCorrelation, HandMadeAreas) {
  // (1, 2, 3, 4) against (2, 1, 4, 3): deviations (-1.5, -0.5, 0.5, 1.5) and (-0.5, -1.5, 1.5,
  // 0.5), Sxy = 4 * 0.75 = 3, Sxx = Syy = 5, r = 0.6 (the greys and their intensity and grey
  // level are 10 times these, which leaves r alone).
  // Hues (0, 1, 2, 0) * 120 against (1, 0, 2, 2) * 120: means 0.75 and 1.25, Sxy = 0.1875 -
  // 0.3125 + 0.9375 - 0.5625 = 0.25, Sxx = Syy = 2.75, r = 1 / 11.
  const std::vector<TCorrCase> Cases = {
      {"red", Row(0), Row(1), icmRed, 0.6},
      {"green, reversed", Row(0), Row(1), icmGreen, -1.0},
      {"blue, constant on one side", Row(0), Row(1), icmBlue, 0.0},
      {"blue against itself", Row(1), Row(1), icmBlue, 1.0},
      {"grey levels", Row(2), Row(3), icmGrayValues, 0.6},
      {"intensity", Row(2), Row(3), icmLightness, 0.6},
      {"saturation of greys (all 0)", Row(2), Row(3), icmSaturation, 0.0},
      {"hue of greys (all -1)", Row(2), Row(3), icmHue, 0.0},
      {"hue", Row(4), Row(5), icmHue, 1.0 / 11.0},
      {"saturation of pure colours (all 1)", Row(4), Row(5), icmSaturation, 0.0},
      {"two rows at once: red", {0, 0, 3, 1}, {0, 0, 3, 1}, icmRed, 1.0},
      {"a column against itself, green", {1, 0, 1, 5}, {1, 0, 1, 5}, icmGreen, 1.0},
      {"two pixels only", {0, 0, 1, 0}, {0, 1, 1, 1}, icmRed, 0.0},
      {"mode outside the enumeration", Row(0), Row(1), static_cast<TImgCompareMode>(7), 0.0},
  };
  for (const TCorrCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_NEAR(CalcImgCorrelation(TestImage(), TestImage(), c.Area1, c.Area2, c.Mode), c.Expected,
                1e-12);
  }
}

TEST(CalcImgCorrelation, AreaWithItselfIsOneWhereValuesVary) {
  TBitmap Uniform(5, 5);
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) Uniform.SetPixel(x, y, RGB(12, 34, 56));
  for (TImgCompareMode Mode :
       {icmRed, icmBlue, icmGreen, icmHue, icmLightness, icmSaturation, icmGrayValues}) {
    SCOPED_TRACE(static_cast<int>(Mode));
    // Rows 4 and 5 vary in every mode (the hue runs 0, 120, 240; intensity and grey level
    // differ between red, green and blue; saturation is 1 there and below 1 in row 1).
    const TRect Varying = {0, 1, 3, 5};
    EXPECT_NEAR(CalcImgCorrelation(TestImage(), TestImage(), Varying, Varying, Mode), 1.0, 1e-12);
    EXPECT_EQ(CalcImgCorrelation(Uniform, Uniform, {0, 0, 4, 4}, {0, 0, 4, 4}, Mode), 0.0);
  }
}

TEST(CalcImgCorrelation, PixelsOutsideTheBitmapReadAsWhite) {
  // Img1 is 2 x 1 with red 0 and 100; its area runs one column past the right edge and two
  // rows below the bottom, so it reads (0, 100, 255) in row 0 and 255 in rows 1 and 2. Img2
  // holds those values.
  TBitmap Img1(2, 1), Img2(3, 3);
  Img1.SetPixel(0, 0, RGB(0, 0, 0));
  Img1.SetPixel(1, 0, RGB(100, 0, 0));
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) Img2.SetPixel(x, y, RGB(255, 0, 0));
  Img2.SetPixel(0, 0, RGB(0, 0, 0));
  Img2.SetPixel(1, 0, RGB(100, 0, 0));
  EXPECT_NEAR(CalcImgCorrelation(Img1, Img2, {0, 0, 2, 2}, {0, 0, 2, 2}, icmRed), 1.0, 1e-12);
  // Left and above the bitmap too: (-1, -1) .. (1, 0) reads 255 except at (0, 0) and (1, 0).
  // Against Img2 shifted by (1, 1), in x-outer order: Img1 (255, 255, 255, 0, 255, 100) and
  // Img2 (0, 255, 100, 255, 255, 255) give r = -0.45903877662479525 (numpy.corrcoef of the
  // two lists).
  EXPECT_NEAR(CalcImgCorrelation(Img1, Img2, {-1, -1, 1, 0}, {0, 0, 2, 1}, icmRed),
              -0.45903877662479525, 1e-12);
  // Entirely outside: every pixel white on the one side, no variance.
  EXPECT_EQ(CalcImgCorrelation(Img1, Img2, {10, 10, 12, 12}, {0, 0, 2, 2}, icmRed), 0.0);
}

TEST(CalcImgCorrelation, AreasAtTheEndOfTheCoordinateRange) {
  // The last column of the area is the largest coordinate; the count must still end.
  constexpr Integer Max = std::numeric_limits<Integer>::max();
  constexpr Integer Min = std::numeric_limits<Integer>::min();
  EXPECT_EQ(CalcImgCorrelation(TestImage(), TestImage(), {Max - 3, 0, Max, 0}, Row(0), icmRed),
            0.0);
  // The offset from Area1 to Area2 spans more than the Integer range.
  EXPECT_EQ(CalcImgCorrelation(TestImage(), TestImage(), {Min, 0, Min + 3, 0}, {Max - 3, 0, Max, 0},
                               icmRed),
            0.0);
}

TEST(CalcImgCorrelation, RefusesAreasOfDifferentSize) {
  KYT_EXPECT_RAISES(
      CalcImgCorrelation(TestImage(), TestImage(), {0, 0, 3, 1}, {0, 0, 3, 2}, icmRed),
      EKYTMath2Error, "image ranges to compare are not of equal size");
  KYT_EXPECT_RAISES(
      CalcImgCorrelation(TestImage(), TestImage(), {0, 0, 2, 1}, {1, 0, 4, 1}, icmRed),
      EKYTMath2Error, "image ranges to compare are not of equal size");
  // Widths that differ by 2^32 (a 32-bit subtraction would make them equal).
  KYT_EXPECT_RAISES(CalcImgCorrelation(TestImage(), TestImage(),
                                       {std::numeric_limits<Integer>::min(), 0,
                                        std::numeric_limits<Integer>::max(), 0},
                                       {0, 0, -1, 0}, icmRed),
                    EKYTMath2Error, "image ranges to compare are not of equal size");
}

}  // namespace
}  // namespace kyt
