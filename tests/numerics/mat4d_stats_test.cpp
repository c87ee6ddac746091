#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "container_events.h"
#include "mat4d_test_util.h"
#include "numerics/KYT_matrix.h"
#include "platform/rtl/random.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::CellCode;
using test::MakeMat4D;

// A matrix of one row and one layer holding Values over its columns and time slots: value i
// (0-based) at column i / Nt + 1, time slot i % Nt + 1.
std::unique_ptr<TMat4D> Series(const std::vector<Double>& Values, Integer Nt = 1) {
  const auto n = static_cast<Integer>(Values.size());
  return MakeMat4D(n / Nt, 1, 1, Nt, [&](Integer x, Integer, Integer, Integer t) {
    return Values[static_cast<std::size_t>((x - 1) * Nt + t - 1)];
  });
}

// 2 x 3 x 2 x 2 cells whose sum depends on the order of the additions.
Double Fractional(Integer x, Integer y, Integer z, Integer t) {
  return 0.1 * CellCode(x, y, z, t) + 1e-3 * t * z;
}

TEST(Mat4DStats, MinMaxAndMeanVar) {
  struct Case {
    const char* Name;
    std::vector<Double> Values;
    Double Min, Max, Mean, Variance;
  };
  // Variances: numpy.var(values, ddof=1) (python3), 1.0 below three values.
  const std::vector<Case> Cases = {
      {"one value", {5}, 5, 5, 5, 1.0},
      {"two values", {1, 3}, 1, 3, 2, 1.0},
      {"three values", {1, 2, 3}, 1, 3, 2, 1.0},
      {"four values", {1, 2, 3, 10}, 1, 10, 4, 16.666666666666668},
      // The same spread at an offset of 1E9: the sum of squares minus the squared sum over n
      // would give 0 here.
      {"large offset",
       {1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 10},
       1e9 + 1,
       1e9 + 10,
       1e9 + 4,
       16.666666666666668},
      // Both below -1.7E38 (the start value of the maximum, kept only without a number). Mean:
      // python3 (-2e38 + -3e38) / 2.
      {"beyond the start values", {-2e38, -3e38}, -3e38, -2e38, -2.5000000000000002e+38, 1.0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto m = Series(c.Values);
    test::TEventRecorder Rec(*m);
    Double Min = 0, Max = 0, Mean = 0, Variance = 0;
    m->MinMax(0, 0, 0, 0, 0, 0, 0, 0, Min, Max);
    m->MeanVar(0, 0, 0, 0, 0, 0, 0, 0, Mean, Variance);
    EXPECT_EQ(Min, c.Min);
    EXPECT_EQ(Max, c.Max);
    EXPECT_EQ(Mean, c.Mean);
    EXPECT_EQ(Variance, c.Variance);
    EXPECT_TRUE(Rec.Events().empty());
  }
  // Every value above 1.7E38: the true minimum.
  auto Big = Series({2e38, 3e38});
  Double Min = 0, Max = 0;
  Big->MinMax(0, 0, 0, 0, 0, 0, 0, 0, Min, Max);
  EXPECT_EQ(Min, 2e38);
  EXPECT_EQ(Max, 3e38);
}

TEST(Mat4DStats, SumsAreCorrectlyRounded) {
  auto m = MakeMat4D(2, 3, 2, 2, Fractional);
  // python3: math.fsum of v and of v * v over the cells, v = 0.1 * (1000x + 100y + 10z + t) +
  // 1e-3 * t * z. A plain sum in block order gives 768753.9581500001 for the squares.
  EXPECT_EQ(m->Sum(0, 0, 0, 0, 0, 0, 0, 0), 4119.654);
  EXPECT_EQ(m->SquaredSum(0, 0, 0, 0, 0, 0, 0, 0), 768753.9581500002);
  // A block: columns 2, rows 1..2, layer 2, time slots 1..2 (reversed bounds are exchanged).
  const Double Want = Fractional(2, 1, 2, 1) + Fractional(2, 1, 2, 2) + Fractional(2, 2, 2, 1) +
                      Fractional(2, 2, 2, 2);
  EXPECT_EQ(m->Sum(2, 2, 2, 1, 2, 2, 2, 1), Want);
  TMat4D Fresh(nullptr);
  Fresh.Resize(3, 3, 3, 3);
  EXPECT_EQ(Fresh.Sum(0, 0, 0, 0, 0, 0, 0, 0), 0.0);
  EXPECT_EQ(Fresh.SquaredSum(0, 0, 0, 0, 0, 0, 0, 0), 0.0);
}

// The distance of a from b in units of the last place of b (of the least denormal for b below
// the normal Doubles); 0 for equal values, infinities included.
Double UlpsFrom(Double a, Double b) {
  if (a == b) return 0;
  if (!std::isfinite(a) || !std::isfinite(b)) return std::numeric_limits<Double>::infinity();
  const Double Spacing = std::max(std::fabs(std::nextafter(b, HUGE_VAL) - b),
                                  std::numeric_limits<Double>::denorm_min());
  return std::fabs(a - b) / Spacing;
}

TEST(Mat4DStats, MeanVarAndSumsDoNotDependOnWhereTheValuesLie) {
  // 120 values v(k), k = 0 .. 119, placed into a 2 x 3 x 4 x 5 matrix at the storage position
  // P(k) of each arrangement; the results of every arrangement against the values' mean,
  // sample variance and sum (mpmath at 3000 bits, rounded once) and math.fsum of the Doubles'
  // squares (python3).
  constexpr int N = 120;
  struct Kind {
    const char* Name;
    std::function<Double(int)> Value;
    Double Mean, Variance, Sum, SquaredSum;
  };
  constexpr Double Inf = std::numeric_limits<Double>::infinity();
  const std::vector<Kind> Kinds = {
      {"offset", [](int k) { return 1e9 + ((k * 37) % 101) * 0.125; }, 1000000006.1697917,
       13.39149050245098, 120000000740.375, 1.2000000148075e+20},
      // +-1E16 beside small values that a plain sum loses in some orders.
      {"cancelling",
       [](int k) { return k % 2 == 1 ? 0.75 + (k % 9) : ((k / 2) % 2 == 0 ? 1e16 : -1e16); }, 2.325,
       5.042016806722689e+31, 279.0, 6.000000000000001e+33},
      // A sum beyond the Double range: the mean in units; the variance and sums overflow.
      {"huge", [](int k) { return 1.5e306 * (1 + (k % 17) / 16.0); }, 2.2437500000000002e+306, Inf,
       Inf, Inf},
      {"tiny", [](int k) { return 1e-160 * ((k % 13) - 6.5); }, -6.25e-161, 1.4396e-319, -7.5e-159,
       1.7599947e-317},
      {"subnormal", [](int k) { return std::ldexp((k * k) % 1000, -1074); }, 2.134e-321, 0.0,
       2.56025e-319, 0.0},
      {"mixed", [](int k) { return k % 2 == 1 ? 1e300 * (k % 7 + 1) : 1e-300 * (k % 5 + 1); },
       1.975e+300, Inf, 2.37e+302, Inf},
      // Values of both signs near the top of the range, whose running sums overflow in some
      // orders: a finite sum and mean.
      {"both signs near the top",
       [](int k) { return k % 4 < 2 ? (k % 4 == 0 ? 1.5e308 : -1.5e308) : 1.0 + k % 4; }, 1.75, Inf,
       210.0, Inf},
  };
  struct Arrangement {
    const char* Name;
    std::function<int(int)> Position;
  };
  const std::vector<Arrangement> Arrangements = {
      {"storage order", [](int k) { return k; }},
      {"reversed", [](int k) { return N - 1 - k; }},
      {"stride 7", [](int k) { return (7 * k) % N; }},
  };
  for (const Kind& c : Kinds)
    for (const Arrangement& a : Arrangements) {
      SCOPED_TRACE(std::string(c.Name) + ", " + a.Name);
      std::vector<Double> Cells(N);
      for (int k = 0; k < N; ++k) Cells[static_cast<std::size_t>(a.Position(k))] = c.Value(k);
      auto m = MakeMat4D(2, 3, 4, 5, [&](Integer x, Integer y, Integer z, Integer t) {
        return Cells[static_cast<std::size_t>((((t - 1) * 4 + z - 1) * 3 + y - 1) * 2 + x - 1)];
      });
      Double Mean = 0, Variance = 0;
      m->MeanVar(0, 0, 0, 0, 0, 0, 0, 0, Mean, Variance);
      EXPECT_LE(UlpsFrom(Mean, c.Mean), 2) << Mean;
      EXPECT_LE(UlpsFrom(Variance, c.Variance), 4) << Variance;
      EXPECT_LE(UlpsFrom(m->Sum(0, 0, 0, 0, 0, 0, 0, 0), c.Sum), 1);
      EXPECT_LE(UlpsFrom(m->SquaredSum(0, 0, 0, 0, 0, 0, 0, 0), c.SquaredSum), 1);
    }
}

TEST(Mat4DStats, PixelCountingStatisticsTakeProgressSteps) {
  auto m = MakeMat4D(50, 12, 2, 1, CellCode);
  using Fn = std::function<void()>;
  Double a = 0, b = 0;
  struct Case {
    const char* Name;
    Fn Call;
    Double Steps;
  };
  // A block of 40 x 10 pixels: step 400 div 100 + 1 = 5, 80 steps; 5 x 10 pixels: step 1, 50.
  const std::vector<Case> Cases = {
      {"MinMax", [&] { m->MinMax(1, 40, 1, 10, 0, 0, 0, 0, a, b); }, 80},
      {"MeanVar", [&] { m->MeanVar(1, 40, 1, 10, 0, 0, 0, 0, a, b); }, 80},
      {"Sum", [&] { m->Sum(1, 40, 1, 10, 0, 0, 0, 0); }, 80},
      {"SquaredSum", [&] { m->SquaredSum(1, 5, 1, 10, 0, 0, 0, 0); }, 50},
      {"CountValues", [&] { m->CountValues(1, 40, 1, 10, 0, 0, 0, 0, 0, 1); }, 0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    const test::ScopedValue Count(ProcStat, 0.0);
    c.Call();
    EXPECT_EQ(ProcStat.load(), c.Steps);
  }
}

TEST(Mat4DStats, ExactPercentile) {
  std::vector<Double> OneToTen;
  for (int i = 1; i <= 10; ++i) OneToTen.push_back(11 - i);  // stored in descending order
  std::vector<Double> MostlyZero(90, 0.0), MostlyFive(90, 5.0);
  for (int i = 1; i <= 10; ++i) {
    MostlyZero.push_back(i);
    MostlyFive.insert(MostlyFive.begin() + 9 * i - 1, 1.0);  // spread among the fives
  }
  struct Case {
    const char* Name;
    const std::vector<Double>* Values;
    Double prob, Want;
  };
  const std::vector<Case> Cases = {
      {"prob 0", &OneToTen, 0, 1},
      {"prob 100", &OneToTen, 100, 10},
      {"prob -5", &OneToTen, -5, 1},
      {"prob 250", &OneToTen, 250, 10},
      {"median", &OneToTen, 50, 6},            // k = Round(50 * 10 / 100) = 5: the sixth smallest
      {"k halves to even", &OneToTen, 25, 3},  // k = Round(2.5) = 2
      {"k halves to even up", &OneToTen, 35, 5},  // k = Round(3.5) = 4
      {"mostly zero 50", &MostlyZero, 50, 0},
      {"mostly zero 95", &MostlyZero, 95, 6},  // k = 95: 90 zeros, then 1..10
      {"mostly five 5", &MostlyFive, 5, 1},
      {"mostly five 50", &MostlyFive, 50, 5},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto m = Series(*c.Values, 2);  // the values over columns and two time slots
    // Whatever cell the draws pick as the candidate, the result is the same.
    for (const Integer Seed : {1, 2, 3, 1000, -77}) {
      const test::ScopedValue KeepSeed(RandSeed, Seed);
      EXPECT_EQ(m->Percentile(c.prob, 0, 0, 0, 0, 0, 0, 0, 0), c.Want) << Seed;
    }
  }
}

TEST(Mat4DStats, PercentileRanksNaNAboveEveryNumber) {
  // 3 NaN, 1, NaN, 2 NaN ranks as 1, 2, 3, NaN, NaN, NaN (as TMatrix and TMat3D rank them),
  // whichever cell the draws set aside. k = Round(prob * 6 / 100), at most 5.
  const Double nan = std::numeric_limits<Double>::quiet_NaN();
  const std::vector<Double> Values = {3, nan, 1, nan, 2, nan};
  struct Case {
    Double prob, Want;
  };
  const Case Cases[] = {{0, 1}, {5, 1}, {10, 2}, {20, 2}, {40, 3}, {50, nan}, {100, nan}};
  auto m = Series(Values, 2);
  for (const Case& c : Cases)
    for (const Integer Seed : {1, 2, 3, 1000, -77}) {
      SCOPED_TRACE(testing::Message() << c.prob << ", seed " << Seed);
      const test::ScopedValue KeepSeed(RandSeed, Seed);
      const Double Got = m->Percentile(c.prob, 0, 0, 0, 0, 0, 0, 0, 0);
      if (std::isnan(c.Want))
        EXPECT_TRUE(std::isnan(Got));
      else
        EXPECT_EQ(Got, c.Want);
    }
  // A sample of cells drawn from the block keeps the rule: every cell a NaN gives NaN, and a
  // rank below the numbers drawn gives a number.
  TMat4D AllNaN(nullptr);
  AllNaN.Resize(4, 4, 2, 2);
  AllNaN.Fill(nan);
  EXPECT_TRUE(std::isnan(AllNaN.Percentile(0, 0, 0, 0, 0, 0, 0, 0, 0, 10)));
  EXPECT_TRUE(std::isnan(AllNaN.Percentile(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 1.0)));
  AllNaN.SetVal(1, 1, 1, 1, 5.0);
  EXPECT_EQ(AllNaN.Percentile(0, 0, 0, 0, 0, 0, 0, 0, 0), 5.0);
}

TEST(Mat4DStats, ExactPercentileDrawsFifteenCellsOfFourIndexes) {
  auto m = MakeMat4D(3, 3, 3, 3, CellCode);
  const test::ScopedValue Seed(RandSeed, 4242);
  m->Percentile(50, 0, 0, 0, 0, 0, 0, 0, 0);
  // 15 cells, each a column, row, layer and time slot: 60 steps of the generator
  // RandSeed := RandSeed * 134775813 + 1 (mod 2^32).
  std::uint32_t s = 4242;
  for (int i = 0; i < 60; ++i) s = s * 134775813u + 1u;
  EXPECT_EQ(static_cast<std::uint32_t>(RandSeed), s);
}

TEST(Mat4DStats, PercentileOfABlock) {
  auto m = MakeMat4D(4, 3, 2, 2, CellCode);
  // Columns 2..3, row 2, layer 1, time slots 1..2: codes 2211 2212 3211 3212; k = Round(2) = 2.
  EXPECT_EQ(m->Percentile(50, 3, 2, 2, 2, 1, 1, 2, 1), 3211);
}

TEST(Mat4DStats, SampledPercentile) {
  auto m = MakeMat4D(4, 3, 2, 2, CellCode);  // 48 cells
  const Double Exact = m->Percentile(30, 0, 0, 0, 0, 0, 0, 0, 0);
  // A sample of at least every cell, or of none, or a negative size: the exact percentile.
  for (const Integer Size : {48, 100, 0, -5}) {
    SCOPED_TRACE(Size);
    EXPECT_EQ(m->Percentile(30, 0, 0, 0, 0, 0, 0, 0, 0, Size), Exact);
    EXPECT_EQ(m->Percentile(30, 0, 0, 0, 0, 0, 0, 0, 0, Size, 1111.0), Exact);
  }
  // A constant block gives the constant from any sample; the generator is reseeded first.
  TMat4D c(nullptr);
  c.Resize(10, 10, 3, 2);
  c.Fill(7.25);
  const test::ScopedValue Seed(RandSeed, 5);
  EXPECT_EQ(c.Percentile(80, 0, 0, 0, 0, 0, 0, 0, 0, 20), 7.25);
  EXPECT_EQ(c.Percentile(80, 0, 0, 0, 0, 0, 0, 0, 0, 20, 7.25), 7.25);
  EXPECT_EQ(c.Percentile(80, 0, 0, 0, 0, 0, 0, 0, 0, 20, 3.0), 7.25);
  // Sampled from 1 .. 48 the value is one of the cells; prob 0 and 100 of a sample of 47 lie
  // at the ends of what was drawn.
  const Double Low = m->Percentile(0, 0, 0, 0, 0, 0, 0, 0, 0, 47);
  const Double High = m->Percentile(100, 0, 0, 0, 0, 0, 0, 0, 0, 47);
  EXPECT_LE(Low, High);
  EXPECT_EQ(m->CountValues(0, 0, 0, 0, 0, 0, 0, 0, Low, Low), 1);
  EXPECT_EQ(m->CountValues(0, 0, 0, 0, 0, 0, 0, 0, High, High), 1);
}

TEST(Mat4DStats, CountValuesIncludesBothBounds) {
  auto m = Series({2, 1, 2, 3, 2.0000001, 5, 2});
  struct Case {
    Double Lo, Hi;
    Integer Count;
  };
  for (const Case& c : std::vector<Case>{
           {2, 2, 3}, {1, 3, 6}, {3, 1, 0}, {-1e300, 1e300, 7}, {5, 5, 1}, {6, 9, 0}}) {
    SCOPED_TRACE(testing::Message() << c.Lo << " " << c.Hi);
    EXPECT_EQ(m->CountValues(0, 0, 0, 0, 0, 0, 0, 0, c.Lo, c.Hi), c.Count);
  }
  auto b = MakeMat4D(3, 3, 2, 2, CellCode);
  // The codes of column 2 and rows 1..3 of layer 2 lie in 2210 .. 2330: six cells (2 slots).
  EXPECT_EQ(b->CountValues(2, 2, 0, 0, 2, 2, 0, 0, 2000, 2999), 6);
}

TEST(Mat4DStats, FindGivesTheFirstNearestCell) {
  struct Case {
    const char* Name;
    std::vector<Double> Values;  // over columns, one time slot
    Double Value;
    Integer Col;
  };
  const std::vector<Case> Cases = {
      {"first of equals", {1, 3, 3}, 2.9, 2},
      {"exact", {4, 8, 15, 16}, 15, 3},
      {"below all", {4, 8, 15}, -100, 1},
      {"nothing near enough", {1, 2}, std::numeric_limits<Double>::infinity(), 0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto m = Series(c.Values);
    Integer x = -1, y = -1, z = -1, t = -1;
    m->Find(0, 0, 0, 0, 0, 0, 0, 0, c.Value, x, y, z, t);
    EXPECT_EQ(x, c.Col);
    const Integer Rest = c.Col == 0 ? 0 : 1;
    EXPECT_EQ(y, Rest);
    EXPECT_EQ(z, Rest);
    EXPECT_EQ(t, Rest);
  }
  // In four dimensions, limited to a block; the time slot varies fastest in the search order.
  auto m = MakeMat4D(3, 3, 3, 3, [](Integer x, Integer y, Integer z, Integer t) {
    return (x == 3 && y == 2) || (z == 3 && t == 1) ? 1.0 : 0.0;
  });
  Integer x = 0, y = 0, z = 0, t = 0;
  m->Find(2, 3, 0, 0, 2, 3, 0, 0, 1.0, x, y, z, t);
  EXPECT_EQ(std::vector<Integer>({x, y, z, t}), std::vector<Integer>({2, 1, 3, 1}));
}

TEST(Mat4DStats, CRCofDataOverSampledLayers) {
  // zlib.crc32 of byte k of struct.pack('<d', v) for each visited value v, '%08X' per lane
  // (python3).
  const String Zero = u"D202EF8DD202EF8DD202EF8DD202EF8DD202EF8DD202EF8DD202EF8DD202EF8D";
  const String Of24 = u"41D912FF41D912FF41D912FF41D912FF41D912FF41D912FF5C6E029BC77C1C6A";
  const String Of1234 = u"2144DF1C2144DF1C2144DF1C2144DF1C2144DF1C2144DF1C724C53D77F33B4BE";
  TMat4D One(nullptr);
  EXPECT_EQ(One.CRCofData(), Zero);
  EXPECT_EQ(One.CRCofData(7), Zero);  // one layer: it takes part whatever the sample
  auto m = MakeMat4D(1, 1, 4, 1, [](Integer, Integer, Integer z, Integer) { return z; });
  struct Case {
    Integer Sample;
    const String* Want;
  };
  for (const Case& c :
       std::vector<Case>{{1, &Of1234}, {2, &Of24}, {9, &Of24}, {0, &Of1234}, {-3, &Of1234}}) {
    SCOPED_TRACE(c.Sample);
    EXPECT_EQ(m->CRCofData(c.Sample), *c.Want);
  }
  EXPECT_EQ(m->CRCofData(), Of1234);
  // Visiting order: column, row, then layer and time slot; values 1 2 3 4 in that order.
  auto v = MakeMat4D(2, 1, 1, 2,
                     [](Integer x, Integer, Integer, Integer t) { return 2.0 * (x - 1) + t; });
  EXPECT_EQ(v->CRCofData(), Of1234);
}

TEST(Mat4DStats, CRCofDataReportsPixelsDone) {
  auto m = MakeMat4D(4, 2, 2, 1, CellCode);
  std::vector<Integer> Log;
  m->OnPercentDone = [&](TObject* Sender, Integer p) {
    EXPECT_EQ(Sender, m.get());
    Log.push_back(p);
  };
  m->CRCofData();
  // 8 pixels, each reported: Round(k * 100 / 8) with halves to even.
  EXPECT_EQ(Log, (std::vector<Integer>{12, 25, 38, 50, 62, 75, 88, 100}));
}

}  // namespace
}  // namespace kyt
