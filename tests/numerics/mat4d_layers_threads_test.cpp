// Layer reductions of TMat4D, serial and on worker threads (also run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/KYT_kytbase.h"
#include "mat4d_test_util.h"
#include "numerics/KYT_matrix.h"
#include "platform/sys/threads.h"
#include "tests/support/kernel_variants.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::MakeMat4D;

// The four reductions under one signature.
using TReduction = void (TMat4D::*)(TMatrix*, Integer, Integer, Integer, Integer, Integer, Integer,
                                    Integer, Integer, Integer) const;
struct TNamedReduction {
  const char* Name;
  TReduction Fn;
};
const TNamedReduction kReductions[] = {
    {"mean", &TMat4D::MeanOfLayersToMatrix},
    {"maximum", &TMat4D::MaximumOfLayersToMatrix},
    {"minimum", &TMat4D::MinimumOfLayersToMatrix},
    {"standard deviation", &TMat4D::StdDevOfLayersToMatrix},
};

// A reduction over a whole matrix.
void ReduceAll(const TMat4D& m, TReduction Fn, TMatrix& Dest, Integer NThreads) {
  (m.*Fn)(&Dest, 0, 0, 0, 0, 0, 0, 0, 0, NThreads);
}

std::vector<Double> Cells2D(const TMatrix& m) {
  std::vector<Double> v;
  for (Integer c = 1; c <= m.NrOfColumns(); ++c)
    for (Integer r = 1; r <= m.NrOfRows(); ++r) v.push_back(m.GetVal(c, r));
  return v;
}

void ExpectSameBits(const std::vector<Double>& a, const std::vector<Double>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    EXPECT_TRUE(test::SameDouble(a[i], b[i])) << "cell " << i << ": " << a[i] << " " << b[i];
}

// Cells whose sums depend on the order of the additions: v = 0.1 * code + 1e-3 * t * z, with
// code = 1000 x + 100 y + 10 z + t.
Double Fractional(Integer x, Integer y, Integer z, Integer t) {
  return 0.1 * test::CellCode(x, y, z, t) + 1e-3 * t * z;
}

// A thread count the pools can reach on any machine.
struct TEightProcessors {
  test::ScopedValue<std::atomic<Integer>> Pin{CPUCountOverride, 8};
};

TEST(Mat4DLayers, OneLayerAndOneTimeSlotCopyThePlane) {
  auto m = MakeMat4D(3, 2, 1, 1, test::CellCode);
  for (const Integer NThreads : {1, 3}) {
    TEightProcessors Pin;
    for (const auto& r : kReductions) {
      SCOPED_TRACE(std::string(r.Name) + " threads " + std::to_string(NThreads));
      TMatrix d(nullptr);
      ReduceAll(*m, r.Fn, d, NThreads);
      ASSERT_EQ(d.NrOfColumns(), 3);
      ASSERT_EQ(d.NrOfRows(), 2);
      for (Integer x = 1; x <= 3; ++x)
        for (Integer y = 1; y <= 2; ++y)
          EXPECT_EQ(d.GetVal(x, y), r.Fn == static_cast<TReduction>(&TMat4D::StdDevOfLayersToMatrix)
                                        ? 0.0
                                        : test::CellCode(x, y, 1, 1));
    }
  }
}

TEST(Mat4DLayers, ValuesOfOnePixel) {
  struct Case {
    const char* Name;
    std::vector<Double> Values;  // over layer 1 (time slots 1, 2), then layer 2
    Double Mean, Max, Min, StdDev;
  };
  // numpy: v = numpy.array(values); v.mean(), v.max(), v.min(), v.std() (ddof 0).
  const std::vector<Case> Cases = {
      {"one to four", {1, 2, 3, 4}, 2.5, 4, 1, std::sqrt(1.25)},
      // Deviations of 1.5 and 0.5 about 1E9 + 2.5: exact, whereas the sum of squares less the
      // squared sum over n would lose them.
      {"large offset",
       {1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 4},
       1e9 + 2.5,
       1e9 + 4,
       1e9 + 1,
       std::sqrt(1.25)},
      // The same spread about 1E8 + 2.5: the population standard deviation of 1, 2, 3, 4 is
      // sqrt(1.25) = 1.1180339887..., where the sum of squares less the squared sum over n
      // gives sqrt(2) = 1.414.
      {"offset 1E8",
       {1e8 + 1, 1e8 + 2, 1e8 + 3, 1e8 + 4},
       1e8 + 2.5,
       1e8 + 4,
       1e8 + 1,
       1.1180339887498949},
      // Values beyond the sentinels +-1.7E38 of pixels without a number: a pixel with numbers
      // gets its own maximum and minimum.
      {"all below -1.7E38",
       {-2e38, -3e38, -4e38, -5e38},
       -3.5e38,
       -2e38,
       -5e38,
       1.1180339887498948e+38},
      {"all above 1.7E38", {2e38, 3e38, 4e38, 5e38}, 3.5e38, 5e38, 2e38, 1.1180339887498948e+38},
      {"constant", {0.1, 0.1, 0.1, 0.1}, 0.1, 0.1, 0.1, 0.0},
  };
  for (const Case& c : Cases) {
    auto m = MakeMat4D(1, 1, 2, 2, [&](Integer, Integer, Integer z, Integer t) {
      return c.Values[static_cast<std::size_t>((z - 1) * 2 + t - 1)];
    });
    const Double Want[] = {c.Mean, c.Max, c.Min, c.StdDev};
    for (std::size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(std::string(c.Name) + ", " + kReductions[i].Name);
      TMatrix d(nullptr);
      ReduceAll(*m, kReductions[i].Fn, d, 1);
      EXPECT_DOUBLE_EQ(d.GetVal(1, 1), Want[i]);
    }
  }
}

// Values at the ends of the Double range, infinite or NaN, in one pixel among ordinary ones.
// Expected values worked by hand; the standard deviation is the population one (divisor n):
//   {a, -a, a, -a}: mean 0, every deviation +-a, mean square a^2, deviation a; so
//     a = 1E200 (whose squares 1E400 overflow), the largest Double, 1E-200 and 1E-310 (whose
//     squares underflow to 0).
//   {a, 0, 0, a}: mean a / 2, deviations +-a / 2, deviation a / 2; a = 1E300, the largest
//     Double (whose sum overflows). Likewise {-a, 0, 0, -a}: mean -a / 2, deviation a / 2.
//   {1, 2, 3, 4} * 2^-540: mean 2.5 * 2^-540, deviation sqrt(1.25) * 2^-540 (the deviations'
//     squares, at most 9 * 2^-1080, are below the least denormal but one).
//   {0, 2, 0, 2} * 2^-1074 (denormals): mean 2^-1074, deviations +-2^-1074, deviation 2^-1074.
//   {1E308 four times}: mean 1E308 (the sum, 4E308, overflows), deviation 0.
// A NaN, or an infinity, leaves the spread unknown: NaN. The mean of values with one infinity
// is that infinity, with both NaN. The maximum and minimum pass over NaN (it is never greater
// nor smaller); a pixel without a number gets -+1.7E38, one with numbers their maximum and
// minimum at every magnitude.
TEST(Mat4DLayers, ValuesAtTheEdgesOfTheDoubleRange) {
  const Double Big = std::numeric_limits<Double>::max();
  const Double Inf = std::numeric_limits<Double>::infinity();
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  const Double Tiny = 0x1p-1074;  // the least denormal
  struct Case {
    const char* Name;
    std::vector<Double> Values;  // over layer 1 (time slots 1, 2), then layer 2
    Double Mean, Max, Min, StdDev;
  };
  const std::vector<Case> Cases = {
      {"+-1E200", {1e200, -1e200, 1e200, -1e200}, 0, 1e200, -1e200, 1e200},
      {"1E300 and 0", {1e300, 0, 0, 1e300}, 1e300 / 2, 1e300, 0, 1e300 / 2},
      {"largest of both signs", {Big, -Big, Big, -Big}, 0, Big, -Big, Big},
      {"largest and 0", {Big, 0, 0, Big}, Big / 2, Big, 0, Big / 2},
      {"-largest and 0", {-Big, 0, 0, -Big}, -Big / 2, 0, -Big, Big / 2},
      {"1E308 four times", {1e308, 1e308, 1e308, 1e308}, 1e308, 1e308, 1e308, 0},
      {"-Inf only", {-Inf, -Inf, -Inf, -Inf}, -Inf, -Inf, -Inf, NaN},
      {"NaN and +Inf", {NaN, Inf, NaN, NaN}, NaN, Inf, Inf, NaN},
      {"+-1E-200", {1e-200, -1e-200, 1e-200, -1e-200}, 0, 1e-200, -1e-200, 1e-200},
      {"+-1E-310 (denormal)", {1e-310, -1e-310, 1e-310, -1e-310}, 0, 1e-310, -1e-310, 1e-310},
      {"1 to 4 times 2^-540",
       {0x1p-540, 0x2p-540, 0x3p-540, 0x4p-540},
       0x2.8p-540,
       0x4p-540,
       0x1p-540,
       std::ldexp(std::sqrt(1.25), -540)},
      {"least denormals", {0, 2 * Tiny, 0, 2 * Tiny}, Tiny, 2 * Tiny, 0, Tiny},
      {"a NaN", {1, NaN, 3, 4}, NaN, 4, 1, NaN},
      {"a NaN first", {NaN, 2, 3, 4}, NaN, 4, 2, NaN},
      {"NaN only", {NaN, NaN, NaN, NaN}, NaN, -1.7e38, 1.7e38, NaN},
      {"+Inf", {1, 2, Inf, 4}, Inf, Inf, 1, NaN},
      {"+Inf first", {Inf, 2, 3, 4}, Inf, Inf, 2, NaN},
      {"-Inf", {1, -Inf, 3, 4}, -Inf, 4, -Inf, NaN},
      {"+Inf and -Inf", {Inf, 2, -Inf, 4}, NaN, Inf, -Inf, NaN},
      {"+Inf after an overflow", {1e308, 1e308, Inf, 1}, Inf, Inf, 1, NaN},
  };
  // The pixel (3, 2) of a 3 x 2 matrix of two layers and two time slots, of which columns 2 and
  // 3 are reduced: it lands in the destination's cell (2, 2). The other pixels hold 1, 2, 3, 4:
  // mean 2.5, maximum 4, minimum 1, deviation sqrt(1.25).
  auto Expect = [](Double Got, Double Want) {
    if (std::isnan(Want))
      EXPECT_TRUE(std::isnan(Got)) << Got;
    else if (std::isinf(Want) || Want == 0)
      EXPECT_EQ(Got, Want);
    else  // a rounding or two of the hand value
      EXPECT_NEAR(Got, Want, 0x1p-51 * std::fabs(Want));
  };
  TEightProcessors Pin;
  for (const Case& c : Cases) {
    auto m = MakeMat4D(3, 2, 2, 2, [&](Integer x, Integer y, Integer z, Integer t) {
      const auto k = static_cast<std::size_t>((z - 1) * 2 + t - 1);
      return x == 3 && y == 2 ? c.Values[k] : static_cast<Double>(k + 1);
    });
    const Double Want[] = {c.Mean, c.Max, c.Min, c.StdDev};
    const Double Ordinary[] = {2.5, 4, 1, std::sqrt(1.25)};
    const std::pair<Integer, Integer> Others[] = {{1, 1}, {2, 1}, {1, 2}};
    test::ForEachKernelLevel(test::VectorLevels(), [&] {
      for (const Integer NThreads : {1, 3})
        for (std::size_t i = 0; i < 4; ++i) {
          SCOPED_TRACE(std::string(c.Name) + ", " + kReductions[i].Name + ", threads " +
                       std::to_string(NThreads));
          TMatrix d(nullptr);
          (m.get()->*kReductions[i].Fn)(&d, 2, 3, 0, 0, 0, 0, 0, 0, NThreads);
          ASSERT_EQ(d.NrOfColumns(), 2);
          ASSERT_EQ(d.NrOfRows(), 2);
          Expect(d.GetVal(2, 2), Want[i]);
          for (const auto& [x, y] : Others) Expect(d.GetVal(x, y), Ordinary[i]);
        }
    });
  }
}

// Pixels whose maximum or minimum is an infinity, or who hold no number, among others, few
// (each looked at again alone) or many (the band again). Pixel (x, y) of a 16 x 16 matrix of
// two layers and two time slots holds by hand:
//   kind 0, ordinary: 1, 2, 3, 4 (maximum 4, minimum 1);
//   kind 1, NaN only: no number (-1.7E38 as maximum, 1.7E38 as minimum);
//   kind 2, -Inf only: maximum and minimum -Inf;
//   kind 3, +Inf, NaN, +Inf, NaN: maximum and minimum +Inf;
//   kind 4, NaN, -Inf, NaN, 5: maximum 5, minimum -Inf.
TEST(Mat4DLayers, ExtremesOfPixelsWithoutNumbersOrWithInfinitiesAmongOthers) {
  const Double Inf = std::numeric_limits<Double>::infinity();
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  const std::vector<Double> Kinds[] = {{1, 2, 3, 4},
                                       {NaN, NaN, NaN, NaN},
                                       {-Inf, -Inf, -Inf, -Inf},
                                       {Inf, NaN, Inf, NaN},
                                       {NaN, -Inf, NaN, 5}};
  const Double Max[] = {4, -1.7e38, -Inf, Inf, 5};
  const Double Min[] = {1, 1.7e38, -Inf, Inf, -Inf};
  struct Case {
    const char* Name;
    int (*Kind)(Integer x, Integer y);
  };
  const Case Cases[] = {
      {"few", [](Integer x, Integer y) { return x == 5 && y <= 4 ? static_cast<int>(y) : 0; }},
      {"many", [](Integer x, Integer y) { return static_cast<int>((x + 3 * y) % 5); }},
  };
  TEightProcessors Pin;
  for (const Case& c : Cases) {
    auto m = MakeMat4D(16, 16, 2, 2, [&](Integer x, Integer y, Integer z, Integer t) {
      return Kinds[c.Kind(x, y)][static_cast<std::size_t>((z - 1) * 2 + t - 1)];
    });
    test::ForEachKernelLevel(test::VectorLevels(), [&] {
      for (const Integer NThreads : {1, 3}) {
        SCOPED_TRACE(std::string(c.Name) + ", threads " + std::to_string(NThreads));
        TMatrix Hi(nullptr), Lo(nullptr);
        m->MaximumOfLayersToMatrix(&Hi, 0, 0, 0, 0, 0, 0, 0, 0, NThreads);
        m->MinimumOfLayersToMatrix(&Lo, 0, 0, 0, 0, 0, 0, 0, 0, NThreads);
        for (Integer x = 1; x <= 16; ++x)
          for (Integer y = 1; y <= 16; ++y) {
            const auto k = static_cast<std::size_t>(c.Kind(x, y));
            EXPECT_EQ(Hi.GetVal(x, y), Max[k]) << x << ", " << y;
            EXPECT_EQ(Lo.GetVal(x, y), Min[k]) << x << ", " << y;
          }
      }
    });
  }
}

// Whole blocks far from 1 (the squares of whose deviations would over- or underflow): scaling
// every value by a power of two 2^k, exactly (the values stay normal Doubles), scales the mean
// and the deviation of every pixel by 2^k exactly, so the results are those of the unscaled
// block times 2^k to the bit, serially and on workers, on every kernel. The values lie in
// 2 .. 4; with 2^1020 the sums overflow (30 values up to 2^1022).
TEST(Mat4DLayers, BlocksScaledByAPowerOfTwoGiveTheScaledBits) {
  const Integer Nc = 32, Nr = 32, Nl = 10, Nt = 3;
  auto Value = [](Integer x, Integer y, Integer z, Integer t) {
    const std::uint32_t h =
        static_cast<std::uint32_t>((((x * 131 + y) * 137 + z) * 139 + t)) * 2654435761u;
    return 3.0 + static_cast<Double>(h >> 8) * 0x1p-23 - 1.0;  // 2 .. 4
  };
  auto Plain = MakeMat4D(Nc, Nr, Nl, Nt, Value);
  TEightProcessors Pin;
  const TNamedReduction Ops[] = {kReductions[0], kReductions[3]};
  for (const int k : {-1000, -600, 600, 1020}) {
    auto Scaled = MakeMat4D(Nc, Nr, Nl, Nt, [&](Integer x, Integer y, Integer z, Integer t) {
      return std::ldexp(Value(x, y, z, t), k);
    });
    for (const auto& r : Ops) {
      TMatrix Base(nullptr);
      ReduceAll(*Plain, r.Fn, Base, 1);
      std::vector<Double> Want = Cells2D(Base);
      for (Double& v : Want) v = std::ldexp(v, k);
      test::ForEachKernelLevel(test::VectorLevels(), [&] {
        for (const Integer NThreads : {1, 3}) {
          SCOPED_TRACE(std::string(r.Name) + ", 2^" + std::to_string(k) + ", threads " +
                       std::to_string(NThreads));
          TMatrix d(nullptr);
          ReduceAll(*Scaled, r.Fn, d, NThreads);
          ExpectSameBits(Cells2D(d), Want);
        }
      });
    }
  }
}

// Pixels whose deviations over- or underflow even when scaled from their first value, scattered
// among ordinary pixels in different numbers per band of rows. Each pixel holds a pattern of
// four values, repeated over 16 layers of 4 time slots (64 values); by hand (T = 2^-1074, the
// least denormal; B the largest Double; a = 2^-1060):
//   ordinary {1, 2, 3, 4}: mean 2.5, deviation sqrt(1.25).
// rescued:
//   {B, -B, B, -B}: mean 0, deviation B (the deviations, 2B, overflow).
//   {0, 0, 2T, 2T}: mean T, deviations +-T: deviation T (first values 0, squares below T).
//   {1E-300, 1E-300, 1E300, 1E300}: mean and deviation (1E300 -+ 1E-300) / 2, both 1E300 / 2
//     to the Double (scaled by 2^996 from the first two values the deviations overflow).
//   {0, 0, a, 3a}: mean a; deviations -a, -a, 0, 2a: mean square 1.5 a^2, deviation
//     sqrt(1.5) a = sqrt(1.5) * 2^14 T = 20066.22 T, which the denormals round to 20066 T.
//   {1, Inf, 1, 1}: mean Inf, deviation NaN.
//   1 but for the last value, Inf: mean Inf, deviation NaN.
// not rescued:
//   {1E308 four times}: mean 1E308 (the sum overflows), deviation 0.
//   {0, 2T, 0, 2T}: mean T, deviation T (scaled from the second value, the larger).
//   {1E-300, 1E300, 1E-300, 1E300}: as {1E-300, 1E-300, 1E300, 1E300} (scaled from 1E300).
// The denormal results are exact (the scaled values are sums of a few powers of two); the others
// are compared to within the roundings of sums of 64 values.
// The pixels to rescue: 153 in rows 1 .. 64, 6 in 65 .. 128, 88 in 129 .. 192 and 211 in
// 193 .. 256, all but 161 of the latter (Inf last) seen in the first eight values. The serial
// reduction takes bands of 128 rows (8192 pixels), the workers four parts of 64 rows; a pixel is
// rescued in the group of eight values where its sums leave their range, from its own values
// alone, so the bands of every size and the kernels of every instruction set must give the same
// bits.
TEST(Mat4DLayers, RescuedPixelsAmongOrdinaryOnes) {
  const Double B = std::numeric_limits<Double>::max();
  const Double Inf = std::numeric_limits<Double>::infinity();
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  const Double T = 0x1p-1074;
  struct Kind {
    Double Values[4];
    Double Mean, StdDev;
    bool InfLast = false;  // the last of the 64 values is Inf instead
  };
  const Kind Kinds[] = {
      {{1, 2, 3, 4}, 2.5, std::sqrt(1.25)},
      {{B, -B, B, -B}, 0, B},
      {{0, 0, 2 * T, 2 * T}, T, T},
      {{1e-300, 1e-300, 1e300, 1e300}, 1e300 / 2, 1e300 / 2},
      {{0, 0, 0x1p-1060, 0x3p-1060}, 0x1p-1060, 20066 * T},
      {{1, Inf, 1, 1}, Inf, NaN},
      {{1e308, 1e308, 1e308, 1e308}, 1e308, 0},
      {{0, 2 * T, 0, 2 * T}, T, T},
      {{1e-300, 1e300, 1e-300, 1e300}, 1e300 / 2, 1e300 / 2},
      {{1, 1, 1, 1}, Inf, NaN, true},
  };
  auto KindOf = [](Integer x, Integer y) -> std::size_t {
    const bool Odd = y <= 64    ? (x + y) % 20 == 0
                     : y <= 128 ? x == 1 && y % 6 == 0
                     : y <= 192 ? (7 * x + y) % 29 == 0
                                : (x + 2 * y) % 17 == 0;
    if (!Odd) return 0;
    return y > 192 && x % 3 != 0 ? 9 : 1 + static_cast<std::size_t>(x + 3 * y) % 8;
  };
  const Integer Nc = 64, Nr = 256, Nl = 16, Nt = 4;
  auto m = MakeMat4D(Nc, Nr, Nl, Nt, [&](Integer x, Integer y, Integer z, Integer t) {
    const Kind& k = Kinds[KindOf(x, y)];
    const auto i = static_cast<std::size_t>((z - 1) * Nt + t - 1);
    return k.InfLast && z == Nl && t == Nt ? Inf : k.Values[i % 4];
  });
  auto Expect = [](Double Got, Double Want) {
    if (std::isnan(Want))
      EXPECT_TRUE(std::isnan(Got)) << Got;
    else if (std::isinf(Want) || Want == 0 || std::fabs(Want) < 0x1p-1022)
      EXPECT_EQ(Got, Want);
    else  // the roundings of sums of N = 64 values: (2 N + 4) u, u = 2^-53
      EXPECT_NEAR(Got, Want, 132 * 0x1p-53 * std::fabs(Want));
  };
  TEightProcessors Pin;
  for (const std::size_t i : {std::size_t{0}, std::size_t{3}}) {
    const TReduction Fn = kReductions[i].Fn;
    TMatrix Base(nullptr);
    {
      kernels::TKernelFeatureLimit Limit(kernels::cfNone);
      ReduceAll(*m, Fn, Base, 1);
    }
    for (Integer x = 1; x <= Nc; ++x)
      for (Integer y = 1; y <= Nr; ++y) {
        SCOPED_TRACE(std::string(kReductions[i].Name) + ", pixel " + std::to_string(x) + "," +
                     std::to_string(y));
        const Kind& k = Kinds[KindOf(x, y)];
        Expect(Base.GetVal(x, y), i == 0 ? k.Mean : k.StdDev);
      }
    test::ForEachKernelLevel(test::VectorLevels(), [&] {
      for (const Integer NThreads : {1, 2, 3}) {
        SCOPED_TRACE(std::string(kReductions[i].Name) + ", threads " + std::to_string(NThreads));
        TMatrix d(nullptr);
        ReduceAll(*m, Fn, d, NThreads);
        ExpectSameBits(Cells2D(d), Cells2D(Base));
      }
    });
  }
}

// The mean of pixels whose sums overflow after many values, among ordinary pixels: each pixel
// holds 300 values (75 layers of 4 time slots), i the position of a value (0-based); by hand:
//   ordinary {1, 2, 3, 4} repeated: mean 2.5.
//   1, 2, 3, 4 for i < 200, then 1E308: (500 + 100 * 1E308) / 300 = 1E308 / 3 to the Double.
//   1, 2, 3, 4 for i < 100, then 1E308 (the sum overflows at i = 101), -Inf at i = 250: -Inf
//     (an infinity of one sign is the mean, however the sum went beyond the Doubles before).
//   1, 2, 3, 4 for i < 70, then 1E308, +Inf last: +Inf.
//   -1E306 throughout (the sum overflows at i = 179): -1E306.
// Rows 1 .. 128 hold a few such pixels, rows 129 .. 256 nothing else; the serial reduction takes
// bands of 128 rows, the workers bands of other heights, so that pixels are taken again alone
// or with their whole band, which must give the same bits.
TEST(Mat4DLayers, MeanOfSumsThatOverflowAfterManyValues) {
  const Double Inf = std::numeric_limits<Double>::infinity();
  const Integer Nc = 64, Nr = 256, Nl = 75, Nt = 4;
  auto KindOf = [](Integer x, Integer y) -> int {
    if (y <= 128 && (x + y) % 23 != 0) return 0;
    return 1 + (x + y) % 4;
  };
  auto m = MakeMat4D(Nc, Nr, Nl, Nt, [&](Integer x, Integer y, Integer z, Integer t) -> Double {
    const Integer i = (z - 1) * Nt + t - 1;
    const auto Small = static_cast<Double>(i % 4 + 1);
    switch (KindOf(x, y)) {
      case 1:
        return i < 200 ? Small : 1e308;
      case 2:
        return i == 250 ? -Inf : i < 100 ? Small : 1e308;
      case 3:
        return i == 299 ? Inf : i < 70 ? Small : 1e308;
      case 4:
        return -1e306;
      default:
        return Small;
    }
  });
  const Double Want[] = {2.5, 1e308 / 3, -Inf, Inf, -1e306};
  TEightProcessors Pin;
  TMatrix Serial(nullptr);
  ReduceAll(*m, &TMat4D::MeanOfLayersToMatrix, Serial, 1);
  for (Integer x = 1; x <= Nc; ++x)
    for (Integer y = 1; y <= Nr; ++y) {
      SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
      const Double w = Want[KindOf(x, y)], Got = Serial.GetVal(x, y);
      if (std::isinf(w) || w == 2.5)
        EXPECT_EQ(Got, w);
      else  // the roundings of a sum of 300 values
        EXPECT_NEAR(Got, w, 302 * 0x1p-53 * std::fabs(w));
    }
  test::ForEachKernelLevel(test::VectorLevels(), [&] {
    for (const Integer NThreads : {1, 2, 3}) {
      SCOPED_TRACE("threads " + std::to_string(NThreads));
      TMatrix d(nullptr);
      ReduceAll(*m, &TMat4D::MeanOfLayersToMatrix, d, NThreads);
      ExpectSameBits(Cells2D(d), Cells2D(Serial));
    }
  });
}

TEST(Mat4DLayers, BlockOfAMatrixAgainstNumpy) {
  // Columns 2..3, rows 1..2, layers 2..3, time slots 1..2 (given reversed, which the range
  // rule exchanges) of the 4 x 3 x 3 x 2 matrix of Fractional values.
  // python3 / numpy:
  //   v = lambda x, y, z, t: 0.1 * (1000*x + 100*y + 10*z + t) + 1e-3 * t * z
  //   a = numpy.array([[[v(x, y, z, t) for z in (2, 3) for t in (1, 2)] for y in (1, 2)]
  //                    for x in (2, 3)])
  //   a.mean(2), a.max(2), a.min(2), a.std(2)
  auto m = MakeMat4D(4, 3, 3, 2, Fractional);
  const Double Mean[2][2] = {{212.65375000000003, 222.65375000000003},
                             {312.65375000000006, 322.65375000000006}};
  const Double Max[2][2] = {{213.20600000000002, 223.20600000000002}, {313.206, 323.206}};
  const Double Min[2][2] = {{212.10200000000003, 222.10200000000003},
                            {312.10200000000003, 322.10200000000003}};
  const Double StdDev = 0.50336585849657;  // the same spread in every pixel, to 1E-12
  TEightProcessors Pin;
  for (const Integer NThreads : {1, 2}) {
    SCOPED_TRACE(NThreads);
    TMatrix d(nullptr);
    m->MeanOfLayersToMatrix(&d, 3, 2, 2, 1, 3, 2, 2, 1, NThreads);
    ASSERT_EQ(d.NrOfColumns(), 2);
    ASSERT_EQ(d.NrOfRows(), 2);
    for (Integer i = 0; i < 2; ++i)
      for (Integer j = 0; j < 2; ++j) EXPECT_DOUBLE_EQ(d.GetVal(i + 1, j + 1), Mean[i][j]);
    m->MaximumOfLayersToMatrix(&d, 3, 2, 2, 1, 3, 2, 2, 1, NThreads);
    for (Integer i = 0; i < 2; ++i)
      for (Integer j = 0; j < 2; ++j) EXPECT_EQ(d.GetVal(i + 1, j + 1), Max[i][j]);
    m->MinimumOfLayersToMatrix(&d, 3, 2, 2, 1, 3, 2, 2, 1, NThreads);
    for (Integer i = 0; i < 2; ++i)
      for (Integer j = 0; j < 2; ++j) EXPECT_EQ(d.GetVal(i + 1, j + 1), Min[i][j]);
    m->StdDevOfLayersToMatrix(&d, 3, 2, 2, 1, 3, 2, 2, 1, NThreads);
    for (Integer i = 0; i < 2; ++i)
      for (Integer j = 0; j < 2; ++j) EXPECT_NEAR(d.GetVal(i + 1, j + 1), StdDev, 1e-12);
  }
}

// Values of mixed magnitude (a scrambled series) so that every reduction rounds.
Double Scrambled(Integer x, Integer y, Integer z, Integer t) {
  auto u = [](Integer i) { return static_cast<std::uint32_t>(i); };
  const std::uint32_t h =
      u(x) * 73856093u ^ u(y) * 19349663u ^ u(z) * 83492791u ^ u(t) * 2654435761u;
  return (h % 100000) * 1e-3 - 37.5 + (h % 7) * 1e6;
}

TEST(Mat4DLayers, SerialAndWorkersGiveTheSameBits) {
  struct Case {
    const char* Name;
    Integer Nc, Nr, Nl, Nt;
    Integer LowCol, HighCol, LowLayer, HighLayer;
  };
  const std::vector<Case> Cases = {
      {"small block: one part", 11, 7, 5, 3, 2, 10, 2, 5},
      // 8 MiB of cells: parts of whole rows, and pieces of rows when the block is this short.
      {"many rows", 64, 256, 16, 4, 0, 0, 0, 0},
      {"two long rows", 8192, 2, 32, 2, 0, 0, 0, 0},
  };
  TEightProcessors Pin;
  for (const Case& c : Cases) {
    auto m = MakeMat4D(c.Nc, c.Nr, c.Nl, c.Nt, Scrambled);
    for (const auto& r : kReductions) {
      SCOPED_TRACE(std::string(c.Name) + ", " + r.Name);
      TMatrix Serial(nullptr);
      (m.get()->*r.Fn)(&Serial, c.LowCol, c.HighCol, 0, 0, c.LowLayer, c.HighLayer, 0, 0, 1);
      for (const Integer NThreads : {2, 3, 8, 100}) {
        SCOPED_TRACE(NThreads);
        TMatrix Threaded(nullptr);
        (m.get()->*r.Fn)(&Threaded, c.LowCol, c.HighCol, 0, 0, c.LowLayer, c.HighLayer, 0, 0,
                         NThreads);
        ExpectSameBits(Cells2D(Threaded), Cells2D(Serial));
      }
      // The short form (as many threads as processors) too.
      TMatrix Short(nullptr);
      using TShort = void (TMat4D::*)(TMatrix*, Integer, Integer, Integer, Integer, Integer,
                                      Integer, Integer, Integer) const;
      const TShort ShortFn[] = {&TMat4D::MeanOfLayersToMatrix, &TMat4D::MaximumOfLayersToMatrix,
                                &TMat4D::MinimumOfLayersToMatrix, &TMat4D::StdDevOfLayersToMatrix};
      (m.get()->*ShortFn[&r - kReductions])(&Short, c.LowCol, c.HighCol, 0, 0, c.LowLayer,
                                            c.HighLayer, 0, 0);
      ExpectSameBits(Cells2D(Short), Cells2D(Serial));
    }
  }
}

// Many values per pixel (1023 layers of 4 time slots: 4092, which the kernels take in groups of
// planes with a remainder), serial and on workers: every pixel against the loops written out
// here, each taking the values layer by layer, each time slot by time slot: the maximum and
// minimum from +-1.7E38, the mean, and in one pass the sum and the sum of squares of the
// deviations from the pixel's first value.
TEST(Mat4DLayers, ReductionsOfManyLayersAreThePlainLoopsOfEachPixel) {
  const Integer Nc = 9, Nr = 31, Nl = 1023, Nt = 4;
  auto m = MakeMat4D(Nc, Nr, Nl, Nt, Scrambled);
  std::vector<Double> Expected[4];  // mean, maximum, minimum, deviation; column by column
  for (Integer x = 1; x <= Nc; ++x)
    for (Integer y = 1; y <= Nr; ++y) {
      const Double N = Nl * Nt;
      const Double First = Scrambled(x, y, 1, 1);
      Double Sum = 0, Max = -1.7e38, Min = 1.7e38, DevSum = 0, DevSquares = 0;
      for (Integer z = 1; z <= Nl; ++z)
        for (Integer t = 1; t <= Nt; ++t) {
          const Double v = Scrambled(x, y, z, t);
          Sum += v;
          Max = v > Max ? v : Max;
          Min = v < Min ? v : Min;
          const Double d = v - First;
          DevSum += d;
          DevSquares += d * d;
        }
      const Double DevMean = DevSum / N;
      Expected[0].push_back(Sum / N);
      Expected[1].push_back(Max);
      Expected[2].push_back(Min);
      Expected[3].push_back(std::sqrt(std::max(0.0, DevSquares / N - DevMean * DevMean)));
    }
  TEightProcessors Pin;
  for (const Integer NThreads : {1, 3})
    for (std::size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(std::string(kReductions[i].Name) + " threads " + std::to_string(NThreads));
      TMatrix d(nullptr);
      ReduceAll(*m, kReductions[i].Fn, d, NThreads);
      ExpectSameBits(Cells2D(d), Expected[i]);
    }
}

// The mean and the population standard deviation of a pixel's values in two passes in long
// double (the mean, then the mean of the squared deviations from it).
struct TTwoPass {
  long double Mean, Sigma;
};
TTwoPass TwoPassInLongDouble(const TMat4D& m, Integer x, Integer y) {
  const Integer Nl = m.NrOfLayers(), Nt = m.NrOfTimeSlots();
  const long double N = static_cast<long double>(Nl) * Nt;
  long double Sum = 0;
  for (Integer z = 1; z <= Nl; ++z)
    for (Integer t = 1; t <= Nt; ++t) Sum += m.GetVal(x, y, z, t);
  const long double Mean = Sum / N;
  long double Squares = 0;
  for (Integer z = 1; z <= Nl; ++z)
    for (Integer t = 1; t <= Nt; ++t) {
      const long double d = m.GetVal(x, y, z, t) - Mean;
      Squares += d * d;
    }
  return {Mean, std::sqrt(Squares / N)};
}

// The standard deviation against a two-pass reference in long double (the mean, then the mean
// of the squared deviations from it), on data far from zero and spread about it, serially and
// on workers, which give the same bits.
//
// Tolerance: with N values per pixel, d their deviations from the pixel's first value c, u =
// 2^-53, sigma the standard deviation and m = mean(d) = mean - c, the rounding errors of the
// one pass are, to first order: mean(d * d) = sigma^2 + m^2 within (N + 3) u of itself; the sum
// of the d within N u sum |d| <= N u * N sqrt(sigma^2 + m^2), so m^2 within 2 N u |m|
// sqrt(sigma^2 + m^2) <= N u (2 m^2 + sigma^2), plus a rounding or two. The variance is then
// within (3 N + 5) u (sigma^2 + m^2), and its root within half of that relative to sigma, plus
// one rounding: |error| <= (1.5 N + 3.5) u (1 + z^2) sigma with z = m / sigma, the distance of
// the first value from the mean in standard deviations. The test allows (2 N + 4) u (1 + z^2)
// sigma, z taken from the reference. (The sum of squares less the squared sum over n, about an
// offset of 1E8 and a spread of 1, would be off by about 1E16 u: by the spread itself.)
TEST(Mat4DLayers, StandardDeviationAgainstTwoPassInExtendedPrecision) {
  struct Case {
    const char* Name;
    Double Offset, Spread;
    Double FirstOut;  // added to the first value of every pixel (layer 1, time slot 1)
  };
  const std::vector<Case> Cases = {
      {"about zero", 0, 1000, 0},
      {"offset 1E8, spread 1", 1e8, 1, 0},
      {"offset 1E9, spread 1E-3", 1e9, 1e-3, 0},
      {"offset -5E7, spread 1E4", -5e7, 1e4, 0},
      {"offset 1E8, first value far out", 1e8, 1, 1000},
  };
  // 64 x 64 pixels of 49 layers and 3 time slots: 147 values each (eighteen groups of eight
  // planes and three), 602,112 cells, which the workers take in two parts.
  const Integer Nc = 64, Nr = 64, Nl = 49, Nt = 3;
  const long double N = Nl * Nt;
  const long double u = 0x1p-53L;
  TEightProcessors Pin;
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto Value = [&](Integer x, Integer y, Integer z, Integer t) {
      const std::uint32_t h =
          static_cast<std::uint32_t>((((x * 131 + y) * 137 + z) * 139 + t)) * 2654435761u;
      const Double Unit = static_cast<Double>(h >> 8) * 0x1p-23 - 1.0;  // -1 .. 1
      return c.Offset + c.Spread * Unit + (z == 1 && t == 1 ? c.FirstOut * c.Spread : 0.0);
    };
    auto m = MakeMat4D(Nc, Nr, Nl, Nt, Value);
    TMatrix Serial(nullptr), Threaded(nullptr);
    m->StdDevOfLayersToMatrix(&Serial, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    m->StdDevOfLayersToMatrix(&Threaded, 0, 0, 0, 0, 0, 0, 0, 0, 4);
    ExpectSameBits(Cells2D(Threaded), Cells2D(Serial));
    for (Integer x = 1; x <= Nc; ++x)
      for (Integer y = 1; y <= Nr; ++y) {
        const auto [Mean, Sigma] = TwoPassInLongDouble(*m, x, y);
        const long double z = (Mean - m->GetVal(x, y, 1, 1)) / Sigma;
        const long double Tolerance = (2 * N + 4) * u * (1 + z * z) * Sigma;
        const long double Got = Serial.GetVal(x, y);
        ASSERT_LE(std::fabs(Got - Sigma), Tolerance)
            << "pixel " << x << "," << y << ": " << static_cast<double>(Got) << " against "
            << static_cast<double>(Sigma);
      }
  }
}

// Got, the standard deviation of the pixel x, y of m, against TwoPassInLongDouble: within the
// bound of the test above, (2 N + 4) u (1 + z^2) sigma with z the distance of the first value
// from the mean in standard deviations (N values, u = 2^-53), plus half the least subnormal for
// a deviation below the normal Doubles, rounded to them. The reference's own error is below
// 1E-17 of sigma.
void ExpectNearTwoPass(const TMat4D& m, Integer x, Integer y, Double Got) {
  const long double N = static_cast<long double>(m.NrOfLayers()) * m.NrOfTimeSlots();
  const auto [Mean, Sigma] = TwoPassInLongDouble(m, x, y);
  const long double z = (Mean - m.GetVal(x, y, 1, 1)) / Sigma;
  const long double Tolerance = (2 * N + 4) * 0x1p-53L * (1 + z * z) * Sigma + 0x1p-1075L;
  EXPECT_LE(std::fabs(Got - Sigma), Tolerance) << Got << " against " << static_cast<double>(Sigma);
}

// Pixels whose magnitudes change along their values, so that the pass has to take their moments
// apart once or many times on the way (each layer at a new magnitude), beside
// ordinary pixels: the standard deviation against a two-pass reference in long double (whose
// range holds the squares of every Double), serially and on workers, which give the same bits.
// Kinds, by the pixel's column:
//   0  ordinary: 1000 u (u uniform in -1 .. 1)
//   1  1E-300 or 1E300 at random, times 1 + u / 2
//   2  magnitudes rising layer by layer from 1E-300 to 1E300: (1 + u / 2) 10^(-300 + 12.5 (z - 1))
//   3  the same falling from 1E300 to 1E-300
//   4  subnormal: 1E-310 u
//   5  ordinary with an infinity among the last eight values: deviation NaN
//   6  ordinary with -Inf as the last value: NaN
//   7  ordinary with a NaN among the first eight values: NaN
// Tolerance: a run of values between rescues is summed as the ordinary pass sums, from its
// shift (the first value, or the mean of the values before the run), and the runs' moments are
// combined but for a few roundings: within the bound of the test above, (2 N + 4) u (1 + z^2)
// sigma with z the distance of the first value from the mean in standard deviations (N = 147,
// u = 2^-53), plus half the least subnormal for a deviation below the normal Doubles, rounded
// to them. The reference's own error is below 1E-17 of sigma.
TEST(Mat4DLayers, StandardDeviationOfValuesChangingMagnitudeAlongThePixel) {
  const Integer Nc = 8 * 5, Nr = 48, Nl = 49, Nt = 3;
  const Double Inf = std::numeric_limits<Double>::infinity();
  auto Unit = [](Integer x, Integer y, Integer z, Integer t) {
    const std::uint32_t h =
        static_cast<std::uint32_t>((((x * 131 + y) * 137 + z) * 139 + t)) * 2654435761u;
    return static_cast<Double>(h >> 8) * 0x1p-23 - 1.0;  // -1 .. 1
  };
  auto Value = [&](Integer x, Integer y, Integer z, Integer t) -> Double {
    const Double u = Unit(x, y, z, t);
    const Integer i = (z - 1) * Nt + t - 1, N = Nl * Nt;
    switch ((x - 1) % 8) {
      case 1:
        return (1 + u / 2) * (Unit(y, x, t, z) > 0 ? 1e300 : 1e-300);
      case 2:
        return (1 + u / 2) * std::pow(10.0, -300 + 12.5 * (z - 1));
      case 3:
        return (1 + u / 2) * std::pow(10.0, 300 - 12.5 * (z - 1));
      case 4:
        return 1e-310 * u;
      case 5:
        return i == N - 1 - (x + y) % 8 ? Inf : 1000 * u;
      case 6:
        return i == N - 1 ? -Inf : 1000 * u;
      case 7:
        return i == (x * y) % 8 ? std::numeric_limits<Double>::quiet_NaN() : 1000 * u;
      default:
        return 1000 * u;
    }
  };
  auto m = MakeMat4D(Nc, Nr, Nl, Nt, Value);
  TEightProcessors Pin;
  TMatrix Serial(nullptr);
  ReduceAll(*m, &TMat4D::StdDevOfLayersToMatrix, Serial, 1);
  for (const Integer NThreads : {2, 3}) {
    TMatrix Threaded(nullptr);
    ReduceAll(*m, &TMat4D::StdDevOfLayersToMatrix, Threaded, NThreads);
    ExpectSameBits(Cells2D(Threaded), Cells2D(Serial));
  }
  for (Integer x = 1; x <= Nc; ++x)
    for (Integer y = 1; y <= Nr; ++y) {
      SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
      const Double Got = Serial.GetVal(x, y);
      if ((x - 1) % 8 >= 5) {
        EXPECT_TRUE(std::isnan(Got)) << Got;
        continue;
      }
      ExpectNearTwoPass(*m, x, y, Got);
    }
}

// Pixels that hold 0 over a first stretch of their values, of a length that differs from pixel
// to pixel (up to past the half of their 200 values), and then values of some magnitude: while
// its values are 0, a pixel's sum of squares is 0, and the first group of eight values that
// holds a number below about 1E-154 (whose square is lost below the normal Doubles) has to be
// rescued wherever it comes. Rows 1 .. 128 hold many such pixels, rows 129 .. 256 a few: the
// serial reduction takes bands of 128 rows, the workers bands of other heights. Against a
// two-pass reference in long double (ExpectNearTwoPass). Kinds, K the length of the stretch of 0:
//   0  ordinary: 1000 u
//   1  0, then 1E-300 u
//   2  0, then 1000 u
//   3  0, then four values 1E-300 u, then 1000 u
//   4  0, then 1E-310 u (subnormal)
//   5  0 throughout: deviation 0
TEST(Mat4DLayers, StandardDeviationOfValuesAfterALongStretchOfZeros) {
  const Integer Nc = 64, Nr = 256, Nl = 50, Nt = 4;
  auto Unit = [](Integer x, Integer y, Integer z, Integer t) {
    const std::uint32_t h =
        static_cast<std::uint32_t>((((x * 131 + y) * 137 + z) * 139 + t)) * 2654435761u;
    return static_cast<Double>(h >> 8) * 0x1p-23 - 1.0;  // -1 .. 1
  };
  auto KindOf = [](Integer x, Integer y) -> Integer {
    if (y > 128 ? (x * 7 + y) % 509 != 0 : (x + y) % 3 == 0) return 0;
    return 1 + (x + 2 * y) % 5;
  };
  auto Value = [&](Integer x, Integer y, Integer z, Integer t) -> Double {
    const Double u = Unit(x, y, z, t);
    const Integer i = (z - 1) * Nt + t - 1, K = 1 + (x * 13 + y * 5) % 140;
    const Integer Kind = KindOf(x, y);
    if (Kind == 0) return 1000 * u;
    if (i < K || Kind == 5) return 0;
    switch (Kind) {
      case 1:
        return 1e-300 * u;
      case 2:
        return 1000 * u;
      case 3:
        return i < K + 4 ? 1e-300 * u : 1000 * u;
      default:
        return 1e-310 * u;
    }
  };
  auto m = MakeMat4D(Nc, Nr, Nl, Nt, Value);
  TEightProcessors Pin;
  TMatrix Serial(nullptr);
  ReduceAll(*m, &TMat4D::StdDevOfLayersToMatrix, Serial, 1);
  test::ForEachKernelLevel(test::VectorLevels(), [&] {
    for (const Integer NThreads : {1, 2, 3}) {
      SCOPED_TRACE("threads " + std::to_string(NThreads));
      TMatrix d(nullptr);
      ReduceAll(*m, &TMat4D::StdDevOfLayersToMatrix, d, NThreads);
      ExpectSameBits(Cells2D(d), Cells2D(Serial));
    }
  });
  for (Integer x = 1; x <= Nc; ++x)
    for (Integer y = 1; y <= Nr; ++y) {
      SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
      const Double Got = Serial.GetVal(x, y);
      if (KindOf(x, y) == 5) {
        EXPECT_EQ(Got, 0);
        continue;
      }
      ExpectNearTwoPass(*m, x, y, Got);
    }
}

// Pixels of denormal values and pixels of values of both extreme magnitudes at random, as the
// layers of a band (nine pixels a row: a vector of every kernel and a remainder) and twelve
// values a pixel (a group of eight planes and four), against the exact population deviation
// (Python's fractions and mpmath at 400 bits, rounded to the nearest Double, denormals
// included). With h the hash of the other tests (x, y, z, t) and u = (h >> 8) 2^-23 - 1:
//   row 1  ((h >> 8) 2^16 - 2^39) 2^-1074, denormals of up to 2^-1035;
//   row 2  (1 + u / 2) 2^996 where bit 31 of h(y, x, t, z) is set, else (1 + u / 2) 2^-996.
// Tolerance: the one pass's roundings, (2 N + 4) u (1 + z^2) of the deviation, N = 12, z below
// 3 here, under 1E-13 of it; plus the least denormal for a deviation rounded to the denormals
// after the pass.
TEST(Mat4DLayers, StandardDeviationOfDenormalAndOfMixedMagnitudesAgainstExactValues) {
  const Integer Nc = 9, Nr = 2, Nl = 12, Nt = 1;
  auto Hash = [](Integer x, Integer y, Integer z, Integer t) {
    return static_cast<std::uint32_t>((((x * 131 + y) * 137 + z) * 139 + t)) * 2654435761u;
  };
  auto m = MakeMat4D(Nc, Nr, Nl, Nt, [&](Integer x, Integer y, Integer z, Integer t) {
    const std::uint32_t h = Hash(x, y, z, t);
    if (y == 1)
      return std::ldexp(
          static_cast<Double>(static_cast<std::int64_t>(h >> 8) * 65536 - (std::int64_t{1} << 39)),
          -1074);
    const Double u = static_cast<Double>(h >> 8) * 0x1p-23 - 1.0;
    return std::ldexp(1 + u / 2, (Hash(y, x, t, z) >> 31) != 0 ? 996 : -996);
  });
  const Double Want[Nr][Nc] = {
      {0x0.000471d1e664dp-1022, 0x0.000471d1e2b69p-1022, 0x0.000471d1e18fap-1022,
       0x0.000471d1e2132p-1022, 0x0.00045f5834128p-1022, 0x0.00045f5838236p-1022,
       0x0.00045f5835f99p-1022, 0x0.00045f5833036p-1022, 0x0.0004591e3005dp-1022},
      {0x1.2b259fe63d09fp+995, 0x1.350ea8311acf7p+995, 0x1.1ca6dc42c4f8fp+995,
       0x1.208f8724d6e4dp+995, 0x1.1e9726e74e516p+995, 0x1.20b3c3a897719p+995,
       0x1.1ef6c749ad83dp+995, 0x1.0d51d61fddc39p+995, 0x1.fb2a070b6c3d9p+994}};
  TEightProcessors Pin;
  test::ForEachKernelLevel(test::VectorLevels(), [&] {
    for (const Integer NThreads : {1, 3}) {
      TMatrix d(nullptr);
      ReduceAll(*m, &TMat4D::StdDevOfLayersToMatrix, d, NThreads);
      for (Integer y = 1; y <= Nr; ++y)
        for (Integer x = 1; x <= Nc; ++x) {
          const Double w = Want[y - 1][x - 1];
          EXPECT_NEAR(d.GetVal(x, y), w, 1e-13 * w + 0x1p-1074)
              << "pixel " << x << "," << y << ", threads " << NThreads;
        }
    }
  });
}

TEST(Mat4DLayers, EveryKernelVariantGivesTheBaselineBits) {
  // 300 columns: wider than a vector register of any variant, with a remainder.
  auto m = MakeMat4D(301, 5, 4, 2, [](Integer x, Integer y, Integer z, Integer t) {
    return std::sin(x * 0.37 + y * 1.1 + z * 2.3 + t * 0.7) * 1e3 + x * 1e-7;
  });
  for (const auto& r : kReductions) {
    SCOPED_TRACE(r.Name);
    TMatrix Base(nullptr);
    {
      kernels::TKernelFeatureLimit Limit(kernels::cfNone);
      ReduceAll(*m, r.Fn, Base, 1);
    }
    test::ForEachKernelLevel(test::VectorLevels(), [&] {
      TMatrix d(nullptr);
      ReduceAll(*m, r.Fn, d, 1);
      ExpectSameBits(Cells2D(d), Cells2D(Base));
    });
  }
}

TEST(Mat4DLayers, WholeMatrixAndDestinationShape) {
  auto m = MakeMat4D(5, 4, 2, 3, test::CellCode);
  TMatrix d(nullptr);
  d.Resize(9, 9);
  d.Fill(-1);
  m->MaximumOfLayersToMatrix(&d, 0, 0, 0, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(d.NrOfColumns(), 5);
  EXPECT_EQ(d.NrOfRows(), 4);
  EXPECT_EQ(d.GetVal(5, 4), test::CellCode(5, 4, 2, 3));
  // Bounds beyond the matrix are pulled in: columns 4..5, rows 1..4.
  m->MinimumOfLayersToMatrix(&d, 4, 99, -3, 99, 0, 0, 0, 0, 1);
  EXPECT_EQ(d.NrOfColumns(), 2);
  EXPECT_EQ(d.NrOfRows(), 4);
  EXPECT_EQ(d.GetVal(1, 1), test::CellCode(4, 1, 1, 1));
  // A null destination does nothing.
  m->MeanOfLayersToMatrix(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 1);
  m->MeanOfLayersToMatrix(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 4);
}

// MathFeedBackProc is a plain procedure: its calls are recorded here.
struct TFeedbackLog {
  std::mutex Lock;
  std::vector<std::thread::id> Threads;
  std::vector<Double> Values;
};
TFeedbackLog* g_Feedback = nullptr;
void RecordFeedback(Double Count) {
  std::lock_guard<std::mutex> Guard(g_Feedback->Lock);
  g_Feedback->Threads.push_back(std::this_thread::get_id());
  g_Feedback->Values.push_back(Count);
}

TEST(Mat4DLayers, ProgressSteps) {
  auto m = MakeMat4D(40, 10, 2, 1, test::CellCode);
  TEightProcessors Pin;
  struct Case {
    const char* Name;
    Integer HighCol, NThreads;
    Double Added;
  };
  const std::vector<Case> Cases = {
      {"40 x 10 pixels, step 5", 40, 1, 80},
      {"5 x 10 pixels, step 1", 5, 1, 50},
      {"no thread asked for runs serially", 40, 0, 80},
      {"negative thread count runs serially", 5, -3, 50},
      {"7 columns on workers: 100 / 7 each", 7, 3, 100},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TFeedbackLog Log;
    g_Feedback = &Log;
    const test::ScopedValue<std::atomic<Double>> Count(ProcStat, 1000.0);
    const test::ScopedValue<std::atomic<FeedBackProcType>> Proc(MathFeedBackProc, &RecordFeedback);
    TMatrix d(nullptr);
    m->MeanOfLayersToMatrix(&d, 1, c.HighCol, 0, 0, 0, 0, 0, 0, c.NThreads);
    EXPECT_NEAR(ProcStat.load() - 1000.0, c.Added, 1e-9);
    ASSERT_FALSE(Log.Values.empty());
    // Only the calling thread reports, and its last report holds the whole count.
    for (const auto& id : Log.Threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_NEAR(Log.Values.back() - 1000.0, c.Added, 1e-9);
    g_Feedback = nullptr;
  }
}

TEST(Mat4DLayers, AbortFlagDoesNotShortenAReduction) {
  auto m = MakeMat4D(6, 3, 2, 2, test::CellCode);
  TEightProcessors Pin;
  const test::ScopedValue<std::atomic<bool>> Abort(AbortMathProc, true);
  for (const Integer NThreads : {1, 4}) {
    TMatrix d(nullptr);
    m->MinimumOfLayersToMatrix(&d, 0, 0, 0, 0, 0, 0, 0, 0, NThreads);
    for (Integer x = 1; x <= 6; ++x)
      for (Integer y = 1; y <= 3; ++y) EXPECT_EQ(d.GetVal(x, y), test::CellCode(x, y, 1, 1));
  }
}

TEST(Mat4DLayers, DestinationEventsRunOneAtATime) {
  auto m = MakeMat4D(9, 5, 3, 2, Fractional);
  TEightProcessors Pin;
  for (const Integer NThreads : {1, 4}) {
    SCOPED_TRACE(NThreads);
    TMatrix d(nullptr);
    d.Resize(2, 2);
    std::vector<std::string> Events;  // guarded by the reduction's critical section
    std::atomic<int> Inside{0};
    std::atomic<bool> Overlap{false};
    std::atomic<Integer> MostAlive{0};
    std::set<std::thread::id> Threads;
    d.OnChange = [&](TObject* Sender) {
      if (++Inside > 1) Overlap = true;
      EXPECT_EQ(Sender, &d);
      Events.push_back("change");
      Threads.insert(std::this_thread::get_id());
      const Integer Alive = TThread::ActiveCount();
      if (Alive > MostAlive) MostAlive = Alive;
      --Inside;
    };
    d.OnResize = [&](TObject*) { Events.push_back("resize"); };
    // 4 columns of the block: with 4 threads allowed, at most 4 workers.
    m->StdDevOfLayersToMatrix(&d, 2, 5, 0, 0, 0, 0, 0, 0, NThreads);
    EXPECT_FALSE(Overlap.load());
    // Resize (change, resize), the fill (change), one change per pixel.
    ASSERT_EQ(Events.size(), 3u + 4 * 5);
    EXPECT_EQ(Events[0], "change");
    EXPECT_EQ(Events[1], "resize");
    for (std::size_t i = 2; i < Events.size(); ++i) EXPECT_EQ(Events[i], "change") << i;
    if (NThreads == 1) {
      EXPECT_EQ(Threads.size(), 1u);
    } else {
      EXPECT_LE(MostAlive.load(), 4);
      // The pixels were stored by workers, not by the calling thread.
      EXPECT_GE(Threads.size(), 2u);
      EXPECT_LE(Threads.size(), 1u + 4);
    }
  }
}

TEST(Mat4DLayers, ThreadCountIsLimitedByProcessorsAndColumns) {
  auto m = MakeMat4D(6, 2, 2, 1, test::CellCode);
  struct Case {
    Integer Processors, NThreads, Columns, MostWorkers;
  };
  // NThreads above the processor count uses the processor count; a block of 3 columns starts
  // only 3 workers.
  for (const Case& c : std::vector<Case>{{2, 8, 6, 2}, {8, 8, 3, 3}, {8, 2, 6, 2}}) {
    SCOPED_TRACE(testing::Message() << c.Processors << " " << c.NThreads << " " << c.Columns);
    const test::ScopedValue<std::atomic<Integer>> Pin(CPUCountOverride, c.Processors);
    TMatrix d(nullptr);
    std::atomic<Integer> MostAlive{0};
    const Integer Before = TThread::ActiveCount();
    d.OnChange = [&](TObject*) {
      const Integer Alive = TThread::ActiveCount() - Before;
      if (Alive > MostAlive) MostAlive = Alive;
    };
    m->MeanOfLayersToMatrix(&d, 1, c.Columns, 0, 0, 0, 0, 0, 0, c.NThreads);
    EXPECT_GE(MostAlive.load(), 1);
    EXPECT_LE(MostAlive.load(), c.MostWorkers);
    EXPECT_EQ(TThread::ActiveCount(), Before);
  }
}

TEST(Mat4DLayers, ErrorOfAWorkerIsRaisedAfterEveryPartIsDone) {
  // 2 MiB of cells per part of the workers: two bands, rows 1..64 and 65..128. Each worker
  // stores its band column by column; the serial path stores the block column by column.
  auto m = MakeMat4D(8, 128, 128, 4, test::CellCode);
  TEightProcessors Pin;
  struct Failure {
    Integer x, y;
  };
  struct Case {
    const char* Name;
    Integer NThreads;
    std::vector<Failure> Failures;
    const char* Raised;
  };
  const std::vector<Case> Cases = {
      {"serial: stops at the failing pixel", 1, {{2, 1}, {5, 100}}, "pixel 2,1 failed"},
      {"workers: both bands fail, the first band's error",
       3,
       {{2, 1}, {5, 100}},
       "pixel 2,1 failed"},
      {"workers: the second band fails, the first is complete",
       3,
       {{5, 100}},
       "pixel 5,100 failed"},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TMatrix d(nullptr);
    d.Resize(8, 128);
    // The handler fails once the pixel of a failure has been stored (it runs under the
    // reduction's critical section, like the stores).
    std::vector<bool> Failed(c.Failures.size());
    d.OnChange = [&](TObject*) {
      for (std::size_t i = 0; i < c.Failures.size(); ++i)
        if (!Failed[i] && d.GetVal(c.Failures[i].x, c.Failures[i].y) != 0.0) {
          Failed[i] = true;
          throw EKYTMatrixError(u"pixel " +
                                Utf8ToString(std::to_string(c.Failures[i].x) + "," +
                                             std::to_string(c.Failures[i].y)) +
                                u" failed");
        }
    };
    const Integer Before = TThread::ActiveCount();
    KYT_EXPECT_RAISES(m->MaximumOfLayersToMatrix(&d, 0, 0, 0, 0, 0, 0, 0, 0, c.NThreads),
                      EKYTMatrixError, c.Raised);
    EXPECT_EQ(TThread::ActiveCount(), Before);
    // Stored: every pixel before the failure of its band (the block for the serial path),
    // nothing after it.
    auto Stored = [&](Integer x, Integer y) {
      const Integer Band = c.NThreads == 1 ? 0 : (y - 1) / 64;
      for (const Failure& f : c.Failures) {
        if ((c.NThreads == 1 ? 0 : (f.y - 1) / 64) != Band) continue;
        return x < f.x || (x == f.x && y <= f.y);
      }
      return true;
    };
    for (Integer x = 1; x <= 8; ++x)
      for (Integer y = 1; y <= 128; ++y)
        ASSERT_EQ(d.GetVal(x, y), Stored(x, y) ? test::CellCode(x, y, 128, 4) : 0.0)
            << x << " " << y;
  }
}

}  // namespace
}  // namespace kyt
