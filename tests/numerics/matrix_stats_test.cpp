#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "comb_sort_reference.h"
#include "container_events.h"
#include "container_test_util.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/KYT_vector.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::Cells;
using test::MakeMatrix;
using test::Seq;
using test::TEventRecorder;

// 3 columns of 4 rows; in column order 2.5, -1, 4, 7.5, 3, 0.5, -2, 6, 1, 9, 2, 5.5.
std::unique_ptr<TMatrix> Sample() {
  return MakeMatrix({{2.5, -1.0, 4.0, 7.5}, {3.0, 0.5, -2.0, 6.0}, {1.0, 9.0, 2.0, 5.5}});
}

struct TBlock {
  const char* Name;
  Integer LowCol, LowRow, HighCol, HighRow;
  // Expected values. x is the block in column order; with d = x - mean and sd = x.std(ddof=1)
  // (numpy, scipy; /usr/bin/python3):
  Double Sum, Mean, Variance;  // x.sum(), x.mean(), x.var(ddof=1)
  Double Skew, Kurt;           // (d**3).sum()/n/sd**3, (d**4).sum()/n/sd**4 - 3
  Double SkewS, KurtS;         // scipy.stats.skew / kurtosis (x, bias=False)
  Double Q1, Q2, Q3;           // np.percentile(x, [25, 50, 75], method='weibull')
  Double P10, P50, P62, P90;   // np.sort(x)[min(int(np.round(p * n / 100)), n - 1)]
};

const TBlock kBlocks[] = {
    {"whole matrix", 0, 0, 0, 0, 38.0, 3.1666666666666665, 11.333333333333334, 0.16296178311491136,
     -1.2523428489042683, 0.213331788804975, -0.7286725385341306, 0.625, 2.75, 5.875, -1.0, 3.0,
     5.5, 9.0},
    // Columns 2 .. 3, rows 2 .. 4: the reversed row pair is exchanged, 99 pulled in.
    {"block", 2, 4, 99, 2, 21.0, 3.5, 16.4, -0.01693896030839617, -1.7784738746777704,
     -0.0304901285551131, -1.1195902736466383, -0.125, 3.75, 6.75, 0.5, 5.5, 6.0, 9.0},
};

TEST(MatrixStats, BlockStatisticsAgreeWithNumpy) {
  auto m = Sample();
  TEventRecorder Events(*m);
  for (const TBlock& b : kBlocks) {
    SCOPED_TRACE(b.Name);
    const Integer lc = b.LowCol, lr = b.LowRow, hc = b.HighCol, hr = b.HighRow;
    EXPECT_DOUBLE_EQ(m->Sum(lc, lr, hc, hr), b.Sum);
    Double Mean = 0, Var = 0;
    m->MeanVar(lc, lr, hc, hr, Mean, Var);
    EXPECT_DOUBLE_EQ(Mean, b.Mean);
    EXPECT_DOUBLE_EQ(Var, b.Variance);
    Double s = 0, k = 0;
    m->SkewKurt(lc, lr, hc, hr, s, k);
    EXPECT_NEAR(s, b.Skew, 1e-14);
    EXPECT_NEAR(k, b.Kurt, 1e-14);
    m->SkewKurtSample(lc, lr, hc, hr, s, k);
    EXPECT_NEAR(s, b.SkewS, 1e-14);
    EXPECT_NEAR(k, b.KurtS, 1e-14);
    Double q1 = 0, q2 = 0, q3 = 0;
    EXPECT_TRUE(m->Quartiles(lc, lr, hc, hr, q1, q2, q3));
    EXPECT_DOUBLE_EQ(q1, b.Q1);
    EXPECT_DOUBLE_EQ(q2, b.Q2);
    EXPECT_DOUBLE_EQ(q3, b.Q3);
    EXPECT_EQ(m->Percentile(10, lc, lr, hc, hr), b.P10);
    EXPECT_EQ(m->Percentile(50, lc, lr, hc, hr), b.P50);
    EXPECT_EQ(m->Percentile(62.5, lc, lr, hc, hr), b.P62);
    EXPECT_EQ(m->Percentile(90, lc, lr, hc, hr), b.P90);
    // SampleSize 0 or at least n is the exact form.
    EXPECT_EQ(m->Percentile(50, lc, lr, hc, hr, 0), b.P50);
    EXPECT_EQ(m->Percentile(50, lc, lr, hc, hr, 12), b.P50);
  }
  EXPECT_TRUE(Events.Events().empty());
}

TEST(MatrixStats, SmallBlocks) {
  struct Case {
    const char* Name;
    TDouble2DArray Columns;
    Double Mean, Variance;  // variance 1.0 below 3 cells; otherwise by hand
    Double Q1, Q2, Q3;      // (n + 1)p rule, k >= n giving x(n)
  };
  const Case Cases[] = {
      {"one cell", {{5}}, 5, 1.0, 5, 5, 5},
      // Q3: h = 3 * 0.75 = 2.25, k = 2 = n: x(2) = 3, not below the median.
      {"two cells", {{1, 3}}, 2, 1.0, 1, 2, 3},
      // Sum of squared deviations 2, divided by 2 is 1 (computed, not the small-sample 1.0).
      {"1 2 3", {{1}, {2}, {3}}, 2, 1.0, 1, 2, 3},
      {"1 3 5", {{1, 3, 5}}, 3, 4, 1, 3, 5},
      // np.percentile([1, 2, 3, 4], [25, 50, 75], method='weibull')
      {"1 .. 4", {{1, 2}, {3, 4}}, 2.5, 1.6666666666666667, 1.25, 2.5, 3.75},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto m = MakeMatrix(c.Columns);
    Double Mean = 0, Var = 0, q1 = 0, q2 = 0, q3 = 0;
    m->MeanVar(0, 0, 0, 0, Mean, Var);
    EXPECT_DOUBLE_EQ(Mean, c.Mean);
    EXPECT_DOUBLE_EQ(Var, c.Variance);
    EXPECT_TRUE(m->Quartiles(0, 0, 0, 0, q1, q2, q3));
    EXPECT_EQ(q1, c.Q1);
    EXPECT_EQ(q2, c.Q2);
    EXPECT_EQ(q3, c.Q3);
    EXPECT_LE(q1, q2);
    EXPECT_LE(q2, q3);
  }
}

TEST(MatrixStats, QuartilesOfABlockHoldingANaNAreNaN) {
  // numpy.quantile with a nan among the data gives nan; the NaN was once left where the sort
  // met it, and the other cells gave plausible quartiles.
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  for (int Pos = 0; Pos < 6; Pos += 5) {
    SCOPED_TRACE(Pos);
    TDouble2DArray Columns = {{1, 5, 2}, {8, 3, 9}};
    Columns[static_cast<std::size_t>(Pos / 3)][static_cast<std::size_t>(Pos % 3)] = NaN;
    Double q1 = 0, q2 = 0, q3 = 0;
    EXPECT_TRUE(MakeMatrix(Columns)->Quartiles(0, 0, 0, 0, q1, q2, q3));
    EXPECT_TRUE(std::isnan(q1) && std::isnan(q2) && std::isnan(q3)) << q1 << " " << q2 << " " << q3;
  }
}

TEST(MatrixStats, SkewKurtWithoutSpread) {
  Double s = -1, k = -1;
  auto One = MakeMatrix({{4}});
  One->SkewKurt(0, 0, 0, 0, s, k);
  EXPECT_EQ(s, 0.0);
  EXPECT_EQ(k, 0.0);
  auto Flat = MakeMatrix({{2, 2, 2}, {2, 2, 2}});
  Flat->SkewKurt(0, 0, 0, 0, s, k);
  EXPECT_EQ(s, 0.0);
  EXPECT_EQ(k, 0.0);
  Flat->SkewKurtSample(0, 0, 0, 0, s, k);
  EXPECT_EQ(s, 0.0);
  EXPECT_EQ(k, 0.0);
  // Three cells 1, 2, 6: mean 3, d = -2, -1, 3; S3 = -8 - 1 + 27 = 18, S4 = 16 + 1 + 81 = 98,
  // sd = sqrt(14 / 2); skewness 18 / 3 / 7^1.5, kurtosis 98 / 3 / 49 - 3. The sample forms
  // need 4 cells.
  auto Three = MakeMatrix({{1, 2, 6}});
  Three->SkewKurt(0, 0, 0, 0, s, k);
  EXPECT_DOUBLE_EQ(s, 6.0 / std::pow(7.0, 1.5));
  EXPECT_DOUBLE_EQ(k, 98.0 / 147.0 - 3.0);
  Three->SkewKurtSample(0, 0, 0, 0, s, k);
  EXPECT_EQ(s, 0.0);
  EXPECT_EQ(k, 0.0);
}

TEST(MatrixStats, MinMaxStartsFromTheFirstCell) {
  const Double Inf = std::numeric_limits<Double>::infinity();
  struct Case {
    const char* Name;
    TDouble2DArray Columns;
    Double Min, Max;
  };
  const Case Cases[] = {
      {"above 1.7E38", {{3e300, 1e300}, {2e300, 5e300}}, 1e300, 5e300},
      {"below -1.7E38", {{-3e300, -1e300}}, -3e300, -1e300},
      {"infinities", {{1, -Inf}, {Inf, 0}}, -Inf, Inf},
      {"ordinary", {{2.5, -1}, {4, 0}}, -1, 4},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto m = MakeMatrix(c.Columns);
    Double Min = 0, Max = 0;
    m->MinMax(0, 0, 0, 0, Min, Max);
    EXPECT_EQ(Min, c.Min);
    EXPECT_EQ(Max, c.Max);
  }
  // A block: column 2, rows 1 .. 2 of the sample.
  Double Min = 0, Max = 0;
  Sample()->MinMax(2, 1, 2, 2, Min, Max);
  EXPECT_EQ(Min, 0.5);
  EXPECT_EQ(Max, 3.0);
}

TEST(MatrixStats, GeometricAndHarmonicMean) {
  // scipy.stats.gmean / hmean of 1.5, 2, 4, 3, 0.25, 8.
  auto Pos = MakeMatrix({{1.5, 2.0, 4.0}, {3.0, 0.25, 8.0}});
  EXPECT_DOUBLE_EQ(Pos->GeometricMean(0, 0, 0, 0), 2.039648902655505);
  EXPECT_DOUBLE_EQ(Pos->HarmonicMean(0, 0, 0, 0), 1.021276595744681);
  auto WithZero = MakeMatrix({{1, 0, 4}});
  EXPECT_EQ(WithZero->GeometricMean(0, 0, 0, 0), 0.0);
  WithZero->SetName(u"M");
  KYT_EXPECT_RAISES(WithZero->HarmonicMean(0, 0, 0, 0), EKYTMatrixError,
                    "Component \"M\": negative or zero argument passed to HarmonicMean");
  auto Negative = MakeMatrix({{1, -1}});
  KYT_EXPECT_RAISES(Negative->GeometricMean(0, 0, 0, 0), EKYTMatrixError,
                    "Component \"\": negative argument passed to GeometricMean");
  // The block rule: the zero cell lies outside rows 1 .. 1.
  EXPECT_DOUBLE_EQ(WithZero->HarmonicMean(1, 1, 1, 1), 1.0);
}

TEST(MatrixStats, PercentileClampsAndSelects) {
  auto m = MakeMatrix({{4, 2}, {1, 3}});          // 1 .. 4
  EXPECT_EQ(m->Percentile(50, 0, 0, 0, 0), 3.0);  // rank round(2) = 2
  EXPECT_EQ(m->Percentile(100, 0, 0, 0, 0), 4.0);
  EXPECT_EQ(m->Percentile(0, 0, 0, 0, 0), 1.0);
  EXPECT_EQ(m->Percentile(-5, 0, 0, 0, 0), 1.0);
  EXPECT_EQ(m->Percentile(250, 0, 0, 0, 0), 4.0);
  // rank round(0.375 * 4) = round(1.5) = 2 (halves to even); round(0.625 * 4) = round(2.5) = 2.
  EXPECT_EQ(m->Percentile(37.5, 0, 0, 0, 0), 3.0);
  EXPECT_EQ(m->Percentile(62.5, 0, 0, 0, 0), 3.0);
}

TEST(MatrixStats, SampledPercentile) {
  // 10 columns of 10 rows: 90 zeros and ten cells of 5 (column 10). The draws are random, so
  // the cases below hold whatever is drawn.
  TMatrix m(nullptr);
  m.Resize(10, 10);
  m.Fill(10, 10, 0, 0, 5.0);
  // All draws are 0 or 5; a rank among the zeros gives 0, above them 5.
  for (int i = 0; i < 20; ++i) {
    const Double p = m.Percentile(50, 0, 0, 0, 0, 40);
    EXPECT_TRUE(p == 0.0 || p == 5.0) << p;
  }
  // The draws stay inside the block: column 10 only holds 5.
  EXPECT_EQ(m.Percentile(0, 10, 1, 10, 10, 5), 5.0);
  EXPECT_EQ(m.Percentile(100, 10, 1, 10, 10, 5), 5.0);
  // Only zeros: every rank falls among them.
  EXPECT_EQ(m.Percentile(50, 1, 1, 9, 10, 30), 0.0);
  // Negative cells and zeros: rank round(0.5 * 30) = 15 of 30 draws from -1 (rows 1 .. 5 of
  // column 1) and 0; the draws decide, but the result is one of the two.
  m.Fill(1, 1, 1, 5, -1.0);
  const Double p = m.Percentile(50, 1, 1, 1, 10, 8);
  EXPECT_TRUE(p == 0.0 || p == -1.0) << p;
}

TEST(MatrixStats, CountValuesAndHistogram) {
  auto m = Sample();
  // Both bounds count: 2.5, 4, 3, 2 lie in [2, 4].
  EXPECT_EQ(m->CountValues(0, 0, 0, 0, 2.0, 4.0), 4);
  EXPECT_EQ(m->CountValues(0, 0, 0, 0, 4.0, 2.0), 0);
  // Columns 1 .. 2 first, then rows 1 .. 2: 2.5, -1, 3, 0.5.
  EXPECT_EQ(m->CountValues(1, 2, 1, 2, -1.0, 2.5), 3);

  auto h = MakeMatrix({{9.5, 10.0, -0.1}, {0.0, 3.2, 8.99}});
  TIntArray Histo{7};
  Integer Under = -1, Over = -1, MaxCnt = -1;
  ASSERT_TRUE(h->Histogram(0, 0, 0, 0, 0.0, 9.0, 1.0, Histo, Under, Over, MaxCnt));
  EXPECT_EQ(Histo, (TIntArray{1, 0, 0, 1, 0, 0, 0, 0, 1, 1}));
  EXPECT_EQ(Under, 1);
  EXPECT_EQ(Over, 1);
  EXPECT_EQ(MaxCnt, 1);
  // 901 bins are too many: nothing is touched.
  EXPECT_FALSE(h->Histogram(0, 0, 0, 0, 0.0, 9.0, 0.01, Histo, Under, Over, MaxCnt));
  EXPECT_EQ(Histo.size(), 10U);
  EXPECT_EQ(Under, 1);
  EXPECT_FALSE(h->Histogram(0, 0, 0, 0, 0.0, 9.0, 0.0, Histo, Under, Over, MaxCnt));
  EXPECT_FALSE(h->Histogram(0, 0, 0, 0, 0.0, 9.0, -1.0, Histo, Under, Over, MaxCnt));
  // Column 2 only (LoX = HiX = 2), bins of 2 from 0 to 4 (3 bins, overflow from 6): 0 and 3.2
  // count, 8.99 is overflow.
  ASSERT_TRUE(h->Histogram(2, 0, 2, 0, 0.0, 4.0, 2.0, Histo, Under, Over, MaxCnt));
  EXPECT_EQ(Histo, (TIntArray{1, 1, 0}));
  EXPECT_EQ(Under, 0);
  EXPECT_EQ(Over, 1);

  // The integer vector form: resized to the bins (OnChange, OnResize), then one OnChange per
  // bin; a failure leaves it alone.
  TIntVector v(nullptr);
  TEventRecorder Events(v);
  ASSERT_TRUE(h->Histogram(2, 0, 2, 0, 0.0, 4.0, 2.0, v, Under, Over, MaxCnt));
  EXPECT_EQ(v.NrOfElem(), 3);
  EXPECT_EQ((std::vector<Integer>{v.GetVal(1), v.GetVal(2), v.GetVal(3)}),
            (std::vector<Integer>{1, 1, 0}));
  EXPECT_EQ(Events.Events(), Seq({{"change", "resize"}, TEventRecorder::Repeat("change", 3)}));
  Events.Clear();
  EXPECT_FALSE(h->Histogram(0, 0, 0, 0, 0.0, 9.0, 0.01, v, Under, Over, MaxCnt));
  EXPECT_EQ(v.NrOfElem(), 3);
  EXPECT_TRUE(Events.Events().empty());
}

TEST(MatrixStats, Find) {
  // Column order 1, 3, 4.5, 7: 2 lies as close to 1 as to 3, the first one wins.
  auto m = MakeMatrix({{1, 3}, {4.5, 7}});
  struct Case {
    Integer LowCol, HighCol, LowRow, HighRow;
    Double Value;
    Integer Col, Row;
  };
  const Case Cases[] = {{0, 0, 0, 0, 2.0, 1, 1},
                        {0, 0, 0, 0, 2.95, 1, 2},
                        {0, 0, 0, 0, 100, 2, 2},
                        {2, 2, 0, 0, 2.0, 2, 1},
                        {0, 0, 2, 2, 2.0, 1, 2},
                        {2, 1, 0, 0, 5.0, 2, 1},
                        // Every distance rounds to 1e308: the first cell.
                        {0, 0, 0, 0, -1e308, 1, 1}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Value);
    Integer Col = -1, Row = -1;
    m->Find(c.LowCol, c.HighCol, c.LowRow, c.HighRow, c.Value, Col, Row);
    EXPECT_EQ(Col, c.Col);
    EXPECT_EQ(Row, c.Row);
  }
  Integer Col = -1, Row = -1;
  m->Find(0, 0, 0, 0, std::numeric_limits<Double>::quiet_NaN(), Col, Row);
  EXPECT_EQ(Col, 0);
  EXPECT_EQ(Row, 0);
}

TEST(MatrixStats, FindInSortedColumn) {
  auto m = MakeMatrix({{1, 3, 5, 7}, {7, 5, 3, 1}});
  struct Case {
    Integer Col;
    bool Ascending;
    Double Value;
    Integer Row;
  };
  const Case Cases[] = {{1, true, 5, 3}, {1, true, 6, 4},  {1, true, 0, 1},  {1, true, 99, 4},
                        {1, true, 1, 1}, {2, false, 5, 2}, {2, false, 2, 4}, {2, false, 4, 3},
                        {0, true, 5, 0}, {3, true, 5, 0}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::to_string(c.Col) + " " + std::to_string(c.Value));
    EXPECT_EQ(m->FindInSortedColumn(c.Col, c.Ascending, c.Value), c.Row);
  }
  auto OneRow = MakeMatrix({{4}, {8}});
  EXPECT_EQ(OneRow->FindInSortedColumn(2, true, 0), 1);
}

TEST(MatrixStats, Correlate) {
  auto m = Sample();
  // np.corrcoef(x, y)[0, 1] with x, y the two matrices in column order.
  auto y = MakeMatrix({{1.0, 2.0, 0.5, 3.0}, {2.0, -1.0, 4.0, 2.5}, {0.0, 7.0, 1.5, 6.0}});
  EXPECT_NEAR(m->Correlate(y.get()), 0.5300895866440617, 1e-15);
  EXPECT_DOUBLE_EQ(m->Correlate(m.get()), 1.0);
  TMatrix Flat(nullptr);
  Flat.Resize(3, 4);
  Flat.Fill(2.0);
  EXPECT_EQ(m->Correlate(&Flat), 0.0);
  EXPECT_EQ(m->Correlate(nullptr), 0.0);
  auto Two = MakeMatrix({{1, 2}});
  EXPECT_EQ(Two->Correlate(Two.get()), 0.0);  // fewer than 3 cells
  // A large offset keeps its precision: the deviations are taken about the means.
  auto Big = MakeMatrix({{1e9 + 1, 1e9 + 2, 1e9 + 3}});
  auto Small = MakeMatrix({{1, 2, 3}});
  EXPECT_DOUBLE_EQ(Big->Correlate(Small.get()), 1.0);
  m->SetName(u"A");
  KYT_EXPECT_RAISES(m->Correlate(Two.get()), EKYTMatrixError,
                    "Component \"A\": matrices do not match");
}

TEST(MatrixSort, SortRowsReportsEachExchange) {
  // Keys 3, 1, 4, 2, by hand: gap 3 -> 2 (no exchange), gap 1: rows 1-2, 3-4, then 2-3.
  auto m = MakeMatrix({{3, 1, 4, 2}, {30, 10, 40, 20}});
  TEventRecorder Events(*m);
  m->SortRows(1, true, 0, 0, 0, 0);
  EXPECT_EQ(Cells(*m), (TDouble2DArray{{1, 2, 3, 4}, {10, 20, 30, 40}}));
  EXPECT_EQ(Events.Events(), (std::vector<std::string>{"exchange 2 1 2 1 2", "exchange 2 3 4 1 2",
                                                       "exchange 2 2 3 1 2", "change"}));
}

TEST(MatrixSort, SortColsReportsEachExchange) {
  // The transposed case of SortRows.
  auto m = MakeMatrix({{3, 30}, {1, 10}, {4, 40}, {2, 20}});
  TEventRecorder Events(*m);
  m->SortCols(1, true, 0, 0, 0, 0);
  EXPECT_EQ(Cells(*m), (TDouble2DArray{{1, 10}, {2, 20}, {3, 30}, {4, 40}}));
  EXPECT_EQ(Events.Events(), (std::vector<std::string>{"exchange 1 1 2 1 2", "exchange 1 3 4 1 2",
                                                       "exchange 1 2 3 1 2", "change"}));
}

TEST(MatrixSort, BlocksKeysAndNothingToDo) {
  struct Case {
    const char* Name;
    bool Rows;  // SortRows, else SortCols
    Integer Key;
    bool Ascending;
    Integer LowCol, LowRow, HighCol, HighRow;
    TDouble2DArray After;
    std::size_t Changes;
  };
  // Columns (1, 2, 3), (6, 5, 4), (2, 3, 1).
  const Case Cases[] = {
      // Key column 3 outside the columns 1 .. 2, descending: rows in the order 2, 1, 3, and
      // the key cells move with them.
      {"rows, key outside", true, 3, false, 1, 1, 2, 3, {{2, 1, 3}, {5, 6, 4}, {3, 2, 1}}, 1},
      // Rows 2 .. 3 only, ascending by column 2 (5, 4): exchanged in columns 1 .. 3.
      {"rows, part", true, 2, true, 0, 2, 0, 3, {{1, 3, 2}, {6, 4, 5}, {2, 1, 3}}, 1},
      // Already in order: no exchange, still one OnChange.
      {"rows, sorted", true, 1, true, 0, 0, 0, 0, {{1, 2, 3}, {6, 5, 4}, {2, 3, 1}}, 1},
      {"rows, one row", true, 1, true, 0, 2, 0, 2, {{1, 2, 3}, {6, 5, 4}, {2, 3, 1}}, 0},
      {"rows, bad key", true, 4, true, 0, 0, 0, 0, {{1, 2, 3}, {6, 5, 4}, {2, 3, 1}}, 0},
      // Columns by row 3 (3, 4, 1) descending, in rows 1 .. 2 only: row 3 is the key outside
      // the block and moves along.
      {"cols, key outside", false, 3, false, 0, 1, 0, 2, {{6, 5, 4}, {1, 2, 3}, {2, 3, 1}}, 1},
      // Columns 2 .. 3 by row 1 (6, 2) ascending over all rows: whole columns exchanged.
      {"cols, part", false, 1, true, 2, 0, 3, 0, {{1, 2, 3}, {2, 3, 1}, {6, 5, 4}}, 1},
      {"cols, one column", false, 1, true, 2, 0, 2, 0, {{1, 2, 3}, {6, 5, 4}, {2, 3, 1}}, 0},
      {"cols, bad key", false, 0, true, 0, 0, 0, 0, {{1, 2, 3}, {6, 5, 4}, {2, 3, 1}}, 0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto m = MakeMatrix({{1, 2, 3}, {6, 5, 4}, {2, 3, 1}});
    TEventRecorder Events(*m);
    if (c.Rows) {
      m->SortRows(c.Key, c.Ascending, c.LowCol, c.LowRow, c.HighCol, c.HighRow);
    } else {
      m->SortCols(c.Key, c.Ascending, c.LowCol, c.LowRow, c.HighCol, c.HighRow);
    }
    EXPECT_EQ(Cells(*m), c.After);
    EXPECT_EQ(Events.Changes(), c.Changes);
  }
}

TEST(MatrixSort, EqualKeysAndNaNStayInPlace) {
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  auto m = MakeMatrix({{2, NaN, 2, 1}, {1, 2, 3, 4}});
  m->SortRows(1, true, 0, 0, 0, 0);
  // Never compared as out of order with the NaN in between, the keys 2, 2 stay apart; the
  // 1 moves only past the 2 next to it.
  const TDouble2DArray c = Cells(*m);
  EXPECT_EQ(c[0][0], 2);
  EXPECT_TRUE(std::isnan(c[0][1]));
  EXPECT_EQ(c[1][1], 2);
  EXPECT_EQ((std::vector<Double>{c[0][2], c[0][3]}), (std::vector<Double>{1, 2}));
  EXPECT_EQ((std::vector<Double>{c[1][2], c[1][3]}), (std::vector<Double>{4, 3}));
}

}  // namespace
}  // namespace kyt

namespace kyt {
namespace {

// Pearson's r of data holding a NaN or an infinity is NaN in every form (never the 0 of a
// constant variable), wherever the value lies.
TEST(PearsonCorrelation, NaNOrInfinityGivesNaN) {
  const std::vector<Double> x = {1, 2, 3, 7, 4.5, 6}, y = {1, 3, 2, 5, 4, 6.5};
  constexpr Double Inf = std::numeric_limits<Double>::infinity();
  for (const Double bad : {std::numeric_limits<Double>::quiet_NaN(), Inf, -Inf}) {
    for (const std::size_t at : {std::size_t{0}, std::size_t{2}, std::size_t{5}}) {
      for (const bool inX : {true, false}) {
        SCOPED_TRACE(testing::Message() << bad << " at " << at << (inX ? " of x" : " of y"));
        std::vector<Double> a = x, b = y;
        (inX ? a : b)[at] = bad;
        EXPECT_TRUE(std::isnan(MakeMatrix({a})->Correlate(MakeMatrix({b}).get())));
        EXPECT_TRUE(std::isnan(test::MakeVector(a)->PearsonCorrCoeff(test::MakeVector(b).get())));
        EXPECT_TRUE(std::isnan(PearsonCorrCoeffColsOfArray({a, b}, 0, 1)));
      }
    }
  }
}

}  // namespace
}  // namespace kyt

namespace kyt {
namespace {

// The cells as bit patterns, so that NaN, -0 and +0 are told apart.
std::vector<std::vector<std::uint64_t>> Bits(const TDouble2DArray& Columns) {
  std::vector<std::vector<std::uint64_t>> b;
  for (const auto& Col : Columns) {
    b.emplace_back();
    for (const Double x : Col) b.back().push_back(std::bit_cast<std::uint64_t>(x));
  }
  return b;
}

TEST(MatrixSort, ManyEqualKeysAndNaNEndAsThePlainCombSortLeavesThem) {
  // Keys drawn from few values (+0 and -0 compare equal but stay told apart, NaN is never out
  // of order), so that the order the unstable sort leaves equal keys in shows. Each case runs
  // with and without a handler on OnSortExchange; both must leave the cells and (with the
  // handler) report the exchanges as the plain comb sort of whole lines does.
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  const Double Pool[] = {-1.0, -0.0, 0.0, 2.0, 2.0, 7.5, NaN};
  std::mt19937 Gen(20261218);
  for (const auto& Size : {std::pair{5, 40}, std::pair{40, 5}, std::pair{3, 200}, std::pair{200, 3},
                           std::pair{1, 60}, std::pair{60, 1},
                           // long enough for the sort of the keys aside to run its small gaps
                           // together
                           std::pair{2, 5000}, std::pair{5000, 2}}) {
    const Integer Cols = Size.first;
    const Integer Rows = Size.second;
    for (const test::TLineSortCase& c : test::RandomLineSortCases(Cols, Rows, 12, Gen)) {
      TDouble2DArray Start(static_cast<std::size_t>(Cols), TDoubleArray(Rows));
      for (auto& Col : Start)
        for (Double& x : Col) x = Pool[std::uniform_int_distribution<int>(0, 6)(Gen)];
      TDouble2DArray Want = Start;
      const std::vector<std::string> WantEvents = test::ReferenceSortEvents(Want, c);
      SCOPED_TRACE(test::CaseText(c, Cols, Rows));
      for (const bool Seen : {false, true}) {
        auto m = MakeMatrix(Start);
        std::optional<TEventRecorder> Events;
        if (Seen) Events.emplace(*m);
        test::SortAsTheCaseSays(*m, c);
        EXPECT_EQ(Bits(Cells(*m)), Bits(Want)) << "handler " << Seen;
        if (Seen) EXPECT_EQ(Events->Events(), WantEvents);
      }
    }
  }
}

}  // namespace
}  // namespace kyt
