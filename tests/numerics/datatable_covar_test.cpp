#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "datatable_test_util.h"
#include "numerics/KYT_datatable.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::MakeTable;
using test::StoredColumn;
using test::TTableRecorder;
using Events = std::vector<std::string>;
using Values = std::vector<Double>;

// x = 1 2 3 4, y = 2 1 4 3, z = 5 7 6 9 (the expected matrices below from numpy).
std::unique_ptr<TDataTable> XYZ(Double Offset = 0) {
  return MakeTable({{1 + Offset, 2 + Offset, 3 + Offset, 4 + Offset},
                    {2, 1, 4, 3},
                    {5 + Offset, 7 + Offset, 6 + Offset, 9 + Offset}});
}

TEST(DataTableCovar, EveryModeAgainstNumpy) {
  struct Case {
    Integer Mode;
    std::vector<Values> Expected;  // rows of the symmetric 3 x 3 result
  };
  // np.cov(np.vstack([x, y, z])), np.corrcoef(...), np.corrcoef(...)**2,
  // x @ y / 3 etc. for cross products, ((x - y)**2).sum() / 3 for mode 4.
  const std::vector<Case> cases = {
      {0,
       {{30.0 / 3, 28.0 / 3, 73.0 / 3}, {28.0 / 3, 10, 68.0 / 3}, {73.0 / 3, 68.0 / 3, 191.0 / 3}}},
      {1,
       {{1.6666666666666667, 1.0, 1.8333333333333333},
        {1.0, 1.6666666666666667, 0.16666666666666666},
        {1.8333333333333333, 0.16666666666666666, 2.9166666666666665}}},
      {2,
       {{1, 0.6, 0.8315218406202999},
        {0.6, 1, 0.07559289460184544},
        {0.8315218406202999, 0.07559289460184544, 1}}},
      {3,
       {{1, 0.36, 0.6914285714285714},
        {0.36, 1, 0.005714285714285714},
        {0.6914285714285714, 0.005714285714285714, 1}}},
      {4, {{0, 4.0 / 3, 25.0}, {4.0 / 3, 0, 85.0 / 3}, {25.0, 85.0 / 3, 0}}},
  };
  auto t = XYZ();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Mode);
    TMatrix m(nullptr);
    m.Resize(3, 3);
    m.Fill(-99);
    EXPECT_TRUE(t->CalcCovar(&m, 1, 3, 1, 4, k.Mode));
    for (Integer i = 1; i <= 3; ++i)
      for (Integer j = 1; j <= 3; ++j)
        EXPECT_NEAR(m.Elem(i, j), k.Expected[i - 1][j - 1], 1e-12) << i << "," << j;
  }
}

// A column holding a NaN or an infinity: its elements are NaN (the diagonal of modes 2 and 3
// too) and the result is false; the elements of the other columns are those of
// EveryModeAgainstNumpy (x and z untouched): (1, 3) per mode.
TEST(DataTableCovar, NaNOrInfinityMakesItsColumnNaN) {
  const Double element13[] = {73.0 / 3, 1.8333333333333333, 0.8315218406202999, 0.6914285714285714,
                              25.0};
  constexpr Double Inf = std::numeric_limits<Double>::infinity();
  for (const Double bad : {std::numeric_limits<Double>::quiet_NaN(), Inf, -Inf}) {
    for (Integer row = 1; row <= 4; row += 3) {
      for (Integer mode = 0; mode <= 4; ++mode) {
        SCOPED_TRACE(testing::Message() << bad << " in row " << row << ", mode " << mode);
        auto t = XYZ();
        t->SetElem(2, row, bad);
        TMatrix m(nullptr);
        m.Resize(3, 3);
        m.Fill(-99);
        EXPECT_FALSE(t->CalcCovar(&m, 1, 3, 1, 4, mode));
        for (Integer j = 1; j <= 3; ++j) {
          EXPECT_TRUE(std::isnan(m.Elem(2, j))) << j;
          EXPECT_TRUE(std::isnan(m.Elem(j, 2))) << j;
        }
        EXPECT_NEAR(m.Elem(1, 3), element13[mode], 1e-12);
      }
    }
  }
}

TEST(DataTableCovar, LargeOffsetKeepsPrecision) {
  // np.cov(x + 1e9, z + 1e9)[0, 1] = 1.8333333333333333, np.corrcoef(...)[0, 1] = 0.83152184...
  auto t = XYZ(1e9);
  TMatrix m(nullptr);
  m.Resize(3, 3);
  EXPECT_TRUE(t->CalcCovar(&m, 1, 3, 1, 4, 1));
  EXPECT_NEAR(m.Elem(1, 3), 1.8333333333333333, 1e-9);
  EXPECT_TRUE(t->CalcCovar(&m, 1, 3, 1, 4, 2));
  EXPECT_NEAR(m.Elem(1, 3), 0.8315218406202999, 1e-12);
}

TEST(DataTableCovar, DeviationsBeyondTheDoublesKeepTheirCovariance) {
  // x = (1.7E308, 1.7E308, 1.7E308, -1.7E308) has the mean 0.85E308 and the deviation
  // -2.55E308 (beyond the Doubles); with y = (1, 2, 3, 4) the covariance is -1.7E308 and
  // var(y) 5/3 (Python's fractions on the same Doubles); var(x) lies beyond the Doubles:
  // infinity and the result false (the covariance was NaN).
  auto t = MakeTable({{1.7e308, 1.7e308, 1.7e308, -1.7e308}, {1, 2, 3, 4}});
  TMatrix m(nullptr);
  m.Resize(2, 2);
  EXPECT_FALSE(t->CalcCovar(&m, 1, 2, 1, 4, 1));
  EXPECT_EQ(m.Elem(1, 1), std::numeric_limits<Double>::infinity());
  EXPECT_NEAR(m.Elem(1, 2), -1.7e308, 1e-14 * 1.7e308);
  EXPECT_NEAR(m.Elem(2, 1), -1.7e308, 1e-14 * 1.7e308);
  EXPECT_NEAR(m.Elem(2, 2), 5.0 / 3, 1e-15);
}

TEST(DataTableCovar, CorrelationEdgeCasesAndPairwiseRows) {
  auto t = MakeTable({{1, 2, 3, 4}, {2, 4, 6, 8}, {8, 6, 4, 2}});
  TMatrix m(nullptr);
  m.Resize(3, 3);
  EXPECT_TRUE(t->CalcCovar(&m, 1, 3, 1, 4, 2));
  EXPECT_DOUBLE_EQ(m.Elem(1, 2), 1.0);
  EXPECT_DOUBLE_EQ(m.Elem(1, 3), -1.0);
  EXPECT_DOUBLE_EQ(m.Elem(3, 3), 1.0);
  EXPECT_TRUE(t->CalcCovar(&m, 1, 2, 1, 2, 2));  // two complete rows only
  EXPECT_EQ(m.Elem(1, 2), 0.0);
  // A row whose cell in column 2 is empty leaves that pair only.
  t->SetCellState(2, 4, 2);
  EXPECT_TRUE(t->CalcCovar(&m, 1, 2, 1, 4, 1));
  EXPECT_NEAR(m.Elem(1, 1), 5.0 / 3, 1e-15);  // var(1, 2, 3, 4)
  // pairs (1,2), (2,4), (3,6) about the column means 2.5 and 4: (-1.5*-2 + -0.5*0 + 0.5*2) / 2
  EXPECT_NEAR(m.Elem(1, 2), 2.0, 1e-15);
  // The states of columns 3 and 4 decide for LoC = 3.
  auto u = MakeTable({{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 2, 3, 9}, {1, 2, 3, 9}});
  u->SetCellState(3, 4, 1);
  TMatrix m2(nullptr);
  m2.Resize(2, 2);
  EXPECT_TRUE(u->CalcCovar(&m2, 3, 4, 1, 4, 4));
  EXPECT_EQ(m2.Elem(1, 2), 0.0);
  EXPECT_EQ(m2.Elem(1, 1), 0.0);
}

TEST(DataTableCovar, TooSmallMatrixIsRefusedUnchanged) {
  auto t = XYZ();
  TMatrix m(nullptr);
  m.Resize(2, 2);
  m.Fill(5);
  EXPECT_FALSE(t->CalcCovar(&m, 1, 3, 1, 4, 1));
  EXPECT_EQ(m.Elem(1, 1), 5);
  EXPECT_FALSE(t->CalcCovar(nullptr, 1, 3, 1, 4, 1));
}

TEST(DataTableCovar, ModesOutsideZeroToFourAreRefused) {
  // They used to give zeros with success, which read as uncorrelated columns.
  auto t = XYZ();
  TMatrix m(nullptr);
  m.Resize(3, 3);
  for (const Integer Mode : {-1, 5, 100}) {
    SCOPED_TRACE(Mode);
    m.Fill(5);
    EXPECT_FALSE(t->CalcCovar(&m, 1, 3, 1, 4, Mode));
    EXPECT_EQ(m.Elem(1, 2), 5);
  }
}

TEST(DataTableCovar, AbortStopsAfterTheCurrentColumn) {
  auto t = XYZ();
  TMatrix m(nullptr);
  m.Resize(3, 3);
  m.Fill(-1);
  static Integer calls;
  calls = 0;
  // Three steps for the means, then one per i: stop after the first i.
  const test::ScopedValue<std::atomic<FeedBackProcType>> hook(MathFeedBackProc, [](Double) {
    if (++calls == 4) AbortMathProc = true;
  });
  EXPECT_FALSE(t->CalcCovar(&m, 1, 3, 1, 4, 1));
  AbortMathProc = false;
  EXPECT_NEAR(m.Elem(1, 1), 5.0 / 3, 1e-15);
  EXPECT_EQ(m.Elem(2, 1), -1);
}

TEST(DataTableStandardize, ColumnsWithTheirSpecialCases) {
  auto t = MakeTable({{1, 2, 3}, {4, 4, 4}, {5, 7, 0}, {1, 2, 3}});
  t->SetCellState(3, 3, 2);  // column 3 has two numbers: variance counts as 1.0
  t->SetMScaleType(4, stOrdinal);
  TVector means(nullptr), sd(nullptr);
  means.Resize(4);
  sd.Resize(4);
  means.Fill(-1);
  TTableRecorder rec(*t);
  t->StandardizeNumCellColumns(&means, &sd);
  EXPECT_EQ(rec.Take(), (Events{"change"}));
  EXPECT_EQ(StoredColumn(*t, 1), (Values{-1, 0, 1}));
  EXPECT_EQ(StoredColumn(*t, 2), (Values{4, 4, 4}));   // constant: unchanged
  EXPECT_EQ(StoredColumn(*t, 3), (Values{-1, 1, 0}));  // only centred; the empty cell stays
  EXPECT_EQ(StoredColumn(*t, 4), (Values{1, 2, 3}));   // ordinal: untouched
  EXPECT_EQ(means.Elem(1), 2);
  EXPECT_EQ(sd.Elem(1), 1);
  EXPECT_EQ(sd.Elem(2), 0);
  EXPECT_EQ(means.Elem(4), -1);
  // Nothing to change: no event.
  auto c = MakeTable({{4, 4, 4}});
  TTableRecorder rc(*c);
  c->StandardizeNumCellColumns(nullptr, nullptr);
  EXPECT_TRUE(rc.Take().empty());
  c->MeanCenterNumCellColumns(nullptr);
  EXPECT_EQ(rc.Take(), (Events{"change"}));
  EXPECT_EQ(StoredColumn(*c, 1), (Values{0, 0, 0}));
}

TEST(DataTableStandardize, HugeCellsWhoseDifferenceFromTheMeanOverflows) {
  // 15, -15, -15, -15 times u = 2^1020: mean -7.5 u, deviations 22.5 u (beyond the Doubles) and
  // -7.5 u, sample variance (22.5^2 + 3 * 7.5^2) / 3 = 225 u^2; standardized 1.5, -0.5, ...
  const Double u = 0x1p1020;
  auto t = MakeTable({{15 * u, -15 * u, -15 * u, -15 * u}});
  TVector means(nullptr), sd(nullptr);
  t->StandardizeNumCellColumns(&means, &sd);
  EXPECT_EQ(StoredColumn(*t, 1), (Values{1.5, -0.5, -0.5, -0.5}));
  EXPECT_EQ(sd.Elem(1), 15 * u);
}

TEST(DataTableStandardize, RowsRefuseCategorialColumnsAndLeaveTheTable) {
  auto t = MakeTable({{1, 10}, {2, 20}, {3, 60}});
  TVector means(nullptr);
  means.Resize(2);
  t->MeanCenterNumCellRows(&means);
  EXPECT_EQ(StoredColumn(*t, 3), (Values{1, 30}));
  EXPECT_EQ(means.Elem(2), 30);
  auto s = MakeTable({{1, 10}, {2, 20}, {3, 60}});
  s->StandardizeNumCellRows(nullptr, nullptr);
  // Row 1: 1 2 3, mean 2, variance 1.0 (three numbers); row 2: 10 20 60, mean 30, variance
  // (400 + 100 + 900) / 2 = 700.
  EXPECT_EQ(s->Elem(1, 1), -1);
  EXPECT_NEAR(s->Elem(1, 2), -20 / std::sqrt(700.0), 1e-15);
  s->SetMScaleType(2, stOrdinal);
  TTableRecorder rec(*s);
  const Values before = StoredColumn(*s, 1);
  KYT_EXPECT_RAISES(s->StandardizeNumCellRows(nullptr, nullptr), EKYTDataTableError,
                    "standardization of rows is not possible with nominal or ordinal variables");
  KYT_EXPECT_RAISES(s->MeanCenterNumCellRows(nullptr), EKYTDataTableError,
                    "mean centering of rows is not possible with nominal or ordinal variables");
  EXPECT_TRUE(rec.Take().empty());
  EXPECT_EQ(StoredColumn(*s, 1), before);
  s->NumericData()->SetVal(1, 1, 7);
  EXPECT_EQ(rec.Take(), (Events{"change"}));  // the matrix still notifies the table
}

TEST(DataTableContingency, CrossCountsWithMarginsAndLeftOutRows) {
  auto t = MakeTable({{1, 1, 2, 2, 0, 151, 1}, {1, 2, 2, 2, 1, 1, 2}});
  t->SetMScaleType(1, stNominal);
  t->SetMScaleType(2, stOrdinal);
  t->SetCellState(1, 7, 2);  // not a number: skipped, not left out
  TInt2DArray ct;
  EXPECT_EQ(t->CreateContingencyTable(1, 2, 1, 4, ct), 0);
  EXPECT_EQ(ct, (TInt2DArray{{1, 1, 2}, {0, 2, 2}, {1, 3, 4}}));
  EXPECT_EQ(t->CreateContingencyTable(1, 2, 0, 0, ct), -3);
  EXPECT_EQ(ct, (TInt2DArray{{1, 1, 2}, {0, 2, 2}, {1, 3, 4}}));
  EXPECT_EQ(t->CreateContingencyTable(1, 2, 5, 5, ct), -3);
  EXPECT_EQ(ct, (TInt2DArray{{0}}));
  ct = {{9}};
  EXPECT_EQ(t->CreateContingencyTable(1, 3, 0, 0, ct), -1);
  t->SetMScaleType(2, stInterval);
  EXPECT_EQ(t->CreateContingencyTable(1, 2, 0, 0, ct), -2);
  EXPECT_EQ(ct, (TInt2DArray{{9}}));
}

TEST(DataTableContingency, ScanForCatValuesCountsCodes) {
  auto t = MakeTable({{0, 2, 2, 150, 151, 1.5}});
  TIntArray l{7};
  EXPECT_EQ(t->ScanForCatValues(1, 0, 0, l), -2);
  EXPECT_EQ(l, (TIntArray{7}));
  t->SetMScaleType(1, stOrdinal);
  EXPECT_EQ(t->ScanForCatValues(1, 0, 0, l), 1);
  ASSERT_EQ(l.size(), 151u);
  EXPECT_EQ(l[0], 1);
  EXPECT_EQ(l[2], 3);  // 1.5 rounds to 2
  EXPECT_EQ(l[150], 1);
  EXPECT_EQ(t->ScanForCatValues(2, 0, 0, l), -1);
}

}  // namespace
}  // namespace kyt
