/*
 * Pins down how a matrix fills, rearranges, resamples, reduces and thresholds its cells, against
 * values worked out by hand or with numpy. Many tests start from a matrix whose cell (c, r) holds
 * 10 c + r, so a moved or copied cell shows by its value where it came from. Event recorders are
 * attached after the set-up and before the tested call, so they hold the change and resize events
 * of that call alone. The random tests either replay the global seed or check properties that hold
 * for any draw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "container_events.h"
#include "container_test_util.h"
#include "numerics/KYT_matrix.h"
#include "platform/rtl/random.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::Cells;
using test::Elements;
using test::MakeMatrix;
using test::Seq;
using test::TEventRecorder;

// A matrix of Nc columns and Nr rows whose cell (c, r) holds 10 c + r.
std::unique_ptr<TMatrix> Numbered(Integer Nc, Integer Nr) {
  TDouble2DArray x(static_cast<std::size_t>(Nc), TDoubleArray(static_cast<std::size_t>(Nr)));
  // Cells stay distinct up to ten rows: (1, 10) gives 20 and (2, 1) gives 21, while an eleventh
  // row would give 21 a second time.
  for (Integer c = 1; c <= Nc; ++c)
    for (Integer r = 1; r <= Nr; ++r) x[c - 1][r - 1] = 10 * c + r;
  return MakeMatrix(x);
}

TEST(MatrixFill, BlockFillAndDiagonal) {
  TMatrix m(nullptr);
  m.Resize(4, 6);
  TEventRecorder Rec(m);
  m.Fill(2, 3, 5, 1, 7.0);  // the reversed row pair is exchanged
  for (Integer c = 1; c <= 4; ++c)
    for (Integer r = 1; r <= 6; ++r) {
      SCOPED_TRACE(testing::Message() << c << ", " << r);
      // Row 6 and columns 1 and 4 border the block and must keep their zeros, so a bound that is
      // off by one shows here.
      EXPECT_EQ(m.GetVal(c, r), (c >= 2 && c <= 3 && r <= 5) ? 7.0 : 0.0);
    }
  TMatrix d(nullptr);
  d.Resize(3, 5);
  d.Fill(1.0);
  TEventRecorder RecD(d);
  // The diagonal ends with the shorter side: three columns give three cells, and rows 4 and 5 keep
  // 1.0.
  d.FillDiag(-2.0);
  EXPECT_EQ(Cells(d), (TDouble2DArray{{-2, 1, 1, 1, 1}, {1, -2, 1, 1, 1}, {1, 1, -2, 1, 1}}));
  EXPECT_EQ(Rec.Events(), std::vector<std::string>{"change"});
  EXPECT_EQ(RecD.Events(), std::vector<std::string>{"change"});
}

TEST(MatrixFill, FillSerialRunsDownTheColumnsWithoutEvents) {
  TMatrix m(nullptr);
  m.Resize(2, 2);
  TEventRecorder Rec(m);
  m.FillSerial(1, 1);
  EXPECT_EQ(Cells(m), (TDouble2DArray{{1, 2}, {3, 4}}));
  m.FillSerial(0, 0.1);  // a running sum
  // The additions are repeated as written because 0.1 + 0.1 + 0.1 is 0.30000000000000004 in binary
  // doubles, which a literal 0.3 would not equal.
  EXPECT_EQ(Cells(m), (TDouble2DArray{{0, 0.1}, {0.1 + 0.1, 0.1 + 0.1 + 0.1}}));
  EXPECT_TRUE(Rec.Events().empty());
}

TEST(MatrixFill, RandomFillsDrawOncePerCellInColumnOrder) {
  test::ScopedValue<Integer> Seed(RandSeed, 777);
  auto m = Numbered(3, 3);
  TEventRecorder Rec(*m);
  m->FillRandomUniform(2, 3, 2, 3, 5.0, 1.0);  // RangeLow may exceed RangeHigh
  // Restarting from the seed the fill began with makes Random() replay its draws. The comparison
  // holds only if the fill draws with columns in the outer loop and rows in the inner one.
  RandSeed = 777;
  for (Integer c = 1; c <= 3; ++c)
    for (Integer r = 1; r <= 3; ++r) {
      SCOPED_TRACE(testing::Message() << c << ", " << r);
      const bool Inside = c >= 2 && r >= 2;
      // Random() is called only for cells inside the block, so (2, 2) gets the first draw. The
      // formula is low + (high - low) * draw with low 5 and high 1.
      EXPECT_EQ(m->GetVal(c, r), Inside ? 5.0 - 4.0 * Random() : 10 * c + r);
    }
  // The four draws above have moved the seed on, so it is saved here and put back for the second
  // replay.
  const Integer Before = RandSeed;
  m->FillRandomUniform(0.0, 1.0);
  RandSeed = Before;
  for (Integer c = 1; c <= 3; ++c)
    for (Integer r = 1; r <= 3; ++r) EXPECT_EQ(m->GetVal(c, r), Random());
  TMatrix g(nullptr);
  g.Resize(100, 200);
  g.FillRandomGauss(-3.0, 0.5);
  Double Sum = 0;
  for (Integer c = 1; c <= 100; ++c)
    for (Integer r = 1; r <= 200; ++r) Sum += g.GetVal(c, r);
  EXPECT_NEAR(Sum / 20000, -3.0, 0.02);  // 5 standard errors of 0.5 / sqrt(20000)
  // A deviation of 0 leaves just the mean, which allows an exact comparison; cell (2, 1) shows
  // that the block was one cell.
  g.FillRandomGauss(1, 1, 1, 1, 100.0, 0.0);
  EXPECT_EQ(g.GetVal(1, 1), 100.0);
  EXPECT_NE(g.GetVal(2, 1), 100.0);
  // The recorder watches m alone: one event for each of its two uniform fills, none from g.
  EXPECT_EQ(Rec.Events(), TEventRecorder::Repeat("change", 2));
}

TEST(MatrixReshape, Transpose) {
  auto Row = MakeMatrix({{1}, {2}, {3}, {4}});  // 4 columns, 1 row
  TEventRecorder Rec(*Row);
  EXPECT_TRUE(Row->Transpose());
  EXPECT_EQ(Cells(*Row), (TDouble2DArray{{1, 2, 3, 4}}));
  EXPECT_EQ(Rec.Events(), (std::vector<std::string>{"change", "resize"}));
  auto m = Numbered(2, 3);
  m->Transpose();
  EXPECT_EQ(Cells(*m), (TDouble2DArray{{11, 21}, {12, 22}, {13, 23}}));
}

TEST(MatrixReshape, MirrorAndExchange) {
  struct Case {
    const char* Name;
    void (*Op)(TMatrix&);
    TDouble2DArray After;  // of the 3 x 3 matrix 10 c + r
    // An exchange of a column with itself still counts as one change, whereas an index outside the
    // matrix raises nothing.
    std::size_t Changes;
  };
  const std::vector<Case> Cases = {
      {"mirror columns",
       [](TMatrix& m) { m.MirrorColumns(); },
       {{31, 32, 33}, {21, 22, 23}, {11, 12, 13}},
       1},
      {"mirror rows, middle row stays",
       [](TMatrix& m) { m.MirrorRows(); },
       {{13, 12, 11}, {23, 22, 21}, {33, 32, 31}},
       1},
      {"exchange columns",
       [](TMatrix& m) { m.ExchangeColumns(3, 1); },
       {{31, 32, 33}, {21, 22, 23}, {11, 12, 13}},
       1},
      {"exchange rows",
       [](TMatrix& m) { m.ExchangeRows(1, 2); },
       {{12, 11, 13}, {22, 21, 23}, {32, 31, 33}},
       1},
      {"exchange a column with itself",
       [](TMatrix& m) { m.ExchangeColumns(2, 2); },
       {{11, 12, 13}, {21, 22, 23}, {31, 32, 33}},
       1},
      {"column outside",
       [](TMatrix& m) { m.ExchangeColumns(0, 2); },
       {{11, 12, 13}, {21, 22, 23}, {31, 32, 33}},
       0},
      {"row outside",
       [](TMatrix& m) { m.ExchangeRows(2, 4); },
       {{11, 12, 13}, {21, 22, 23}, {31, 32, 33}},
       0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto m = Numbered(3, 3);
    TEventRecorder Rec(*m);
    c.Op(*m);
    EXPECT_EQ(Cells(*m), c.After);
    EXPECT_EQ(Rec.Events(), TEventRecorder::Repeat("change", c.Changes));
  }
  // A single column has no partner to swap with, yet the call still reports a change.
  auto One = Numbered(1, 2);
  TEventRecorder Rec(*One);
  One->MirrorColumns();
  EXPECT_EQ(Rec.Events(), std::vector<std::string>{"change"});
}

TEST(MatrixReshape, RemoveColumnAndRow) {
  auto m = Numbered(3, 5);
  TEventRecorder Rec(*m);
  EXPECT_TRUE(m->RemoveColumn(1));
  EXPECT_EQ(Cells(*m), (TDouble2DArray{{21, 22, 23, 24, 25}, {31, 32, 33, 34, 35}}));
  EXPECT_TRUE(m->RemoveRow(5));
  // Row 2 is counted in the matrix already cut to four rows. Taking row 5 first leaves the lower
  // numbers as they were, so the original rows 1, 3 and 4 remain.
  EXPECT_TRUE(m->RemoveRow(2));
  EXPECT_EQ(Cells(*m), (TDouble2DArray{{21, 23, 24}, {31, 33, 34}}));
  EXPECT_EQ(Rec.Events(), Seq({{"change", "resize"}, {"change", "resize"}, {"change", "resize"}}));
  Rec.Clear();
  auto Single = Numbered(1, 5);
  TEventRecorder RecSingle(*Single);
  // The last remaining column or row cannot be removed. By now m has two columns and three rows,
  // so 3 and 4 below are each one past the end.
  EXPECT_FALSE(Single->RemoveColumn(1));
  EXPECT_FALSE(m->RemoveColumn(0));
  EXPECT_FALSE(m->RemoveColumn(3));
  EXPECT_FALSE(m->RemoveRow(4));
  EXPECT_FALSE(Numbered(3, 1)->RemoveRow(1));
  EXPECT_EQ(Single->NrOfColumns(), 1);
  EXPECT_TRUE(Rec.Events().empty());
  EXPECT_TRUE(RecSingle.Events().empty());
}

TEST(MatrixReshape, ResampleTakesAllColumnsInOrderAndDistinctRows) {
  auto Src = Numbered(4, 10);
  TMatrix m(nullptr);
  TEventRecorder Rec(m);
  // Both arrays start with one element because an empty one is refused with -5; the call replaces
  // their contents and size.
  TIntArray Cols{0}, Rows{0};
  ASSERT_EQ(m.ResampleExtMat(Src.get(), 100, 50, false, Cols, Rows), 0);
  EXPECT_EQ(Cols, (TIntArray{1, 2, 3, 4}));
  ASSERT_EQ(Rows.size(), 5u);
  EXPECT_EQ(std::set<Integer>(Rows.begin(), Rows.end()).size(), 5u);
  ASSERT_EQ(m.NrOfColumns(), 4);
  ASSERT_EQ(m.NrOfRows(), 5);
  for (Integer i = 1; i <= 4; ++i)
    for (Integer j = 1; j <= 5; ++j) {
      const Integer r = Rows[static_cast<std::size_t>(j - 1)];
      EXPECT_TRUE(r >= 1 && r <= 10);
      EXPECT_EQ(m.GetVal(i, j), 10 * i + r);
    }
  // One event pair comes first, then one change for each of the 4 x 5 cells written, then a second
  // pair.
  EXPECT_EQ(
      Rec.Events(),
      Seq({{"change", "resize"}, TEventRecorder::Repeat("change", 20), {"change", "resize"}}));
}

TEST(MatrixReshape, ResampleRandomColumnsAndBootstrapRows) {
  auto Src = Numbered(6, 4);
  TMatrix m(nullptr);
  TIntArray Cols{0}, Rows{0};
  // 6 x 50 % = 3 distinct random columns; 4 x 75 % = 3 rows, repeats allowed.
  ASSERT_EQ(m.ResampleExtMat(Src.get(), 50, 75, true, Cols, Rows), 0);
  ASSERT_EQ(Cols.size(), 3u);
  EXPECT_EQ(std::set<Integer>(Cols.begin(), Cols.end()).size(), 3u);
  ASSERT_EQ(Rows.size(), 3u);
  // The returned indexes are 1-based source positions, so this holds for any draw and needs no
  // fixed seed.
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      EXPECT_EQ(m.GetVal(Integer(i) + 1, Integer(j) + 1), 10 * Cols[i] + Rows[j]);
  // Resampling a matrix from itself reads the cells before it changes.
  auto Self = Numbered(2, 3);
  // The matrix shrinks from two columns to one here, so if column 2 is drawn, its cells must be
  // read before the resize.
  ASSERT_EQ(Self->ResampleExtMat(Self.get(), 50, 100, false, Cols, Rows), 0);
  ASSERT_EQ(Self->NrOfColumns(), 1);
  for (Integer j = 1; j <= 3; ++j)
    EXPECT_EQ(Self->GetVal(1, j), 10 * Cols[0] + Rows[static_cast<std::size_t>(j - 1)]);
}

TEST(MatrixReshape, ResampleRefusals) {
  auto Src = Numbered(4, 10);
  struct Case {
    const char* Name;
    bool NullSource, EmptyCols;
    Double ColPct, RowPct;
    Integer Status;
  };
  // When both percentages fail, the row status -2 wins over -1. NaN compares false with every
  // number, so a plain "above 100" test would let it pass.
  const std::vector<Case> Cases = {
      {"null source", true, false, 100, 50, -3},
      {"empty index array", false, true, 100, 50, -5},
      {"colpct above 100", false, false, 120, 50, -1},
      {"no column", false, false, 10, 50, -1},  // round(0.4) = 0
      {"no row", false, false, 100, 4, -2},     // round(0.4) = 0
      {"both fail: -2", false, false, 120, 101, -2},
      {"NaN percentage", false, false, std::nan(""), 50, -1},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto m = Numbered(2, 2);
    TEventRecorder Rec(*m);
    // The 7 and 8 are markers: a refused call must leave the matrix and the row array as they
    // were.
    TIntArray Cols = c.EmptyCols ? TIntArray{} : TIntArray{7};
    TIntArray Rows{8};
    EXPECT_EQ(m->ResampleExtMat(c.NullSource ? nullptr : Src.get(), c.ColPct, c.RowPct, false, Cols,
                                Rows),
              c.Status);
    EXPECT_EQ(Cells(*m), (TDouble2DArray{{11, 12}, {21, 22}}));
    EXPECT_EQ(Rows, TIntArray{8});
    EXPECT_TRUE(Rec.Events().empty());
  }
}

TEST(MatrixReshape, EdgeVector) {
  // Columns (1, 2, 1E9 + 1), (4, 5, 1E9 + 2), (8.5, -1, 1E9 + 4). Standard deviations:
  // numpy.std(values, ddof=1) (python3).
  auto m = MakeMatrix({{1, 2, 1e9 + 1}, {4, 5, 1e9 + 2}, {8.5, -1, 1e9 + 4}});
  struct Case {
    const char* Name;
    TOrientation Orient;
    TEdgeOp Op;
    TIntArray Ix;
    Integer Status;
    std::vector<Double> Expected;
  };
  // orVert gives one value per row and orHoriz one per column; an empty index list takes all
  // lines. An index outside yields -2, but the valid ones still count: {2, 7} returns column 2
  // alone. Means divide by the full count even for a partial list: rows 1 and 2 of the first
  // column give (1 + 2) / 3 = 1.
  const std::vector<Case> Cases = {
      {"row sums", orVert, eopSum, {}, 0, {13.5, 6, 3e9 + 7}},
      {"row minima", orVert, eopMin, {}, 0, {1, -1, 1e9 + 1}},
      {"row maxima", orVert, eopMax, {}, 0, {8.5, 5, 1e9 + 4}},
      {"row means", orVert, eopMean, {}, 0, {4.5, 2, 1e9 + 7.0 / 3.0}},
      {"row deviations", orVert, eopStdDev, {}, 0, {3.774917217635375, 3.0, 1.5275252316519474}},
      {"one listed column and one outside", orVert, eopSum, {2, 7}, -2, {4, 5, 1e9 + 2}},
      {"column 0 is outside", orVert, eopMax, {0, 3}, -2, {8.5, -1, 1e9 + 4}},
      {"column means over two rows divide by three", orHoriz, eopMean, {1, 2}, 0, {1, 3, 2.5}},
      {"column sums", orHoriz, eopSum, {}, 0, {1e9 + 4, 1e9 + 11, 1e9 + 11.5}},
      {"two values: deviation 0", orHoriz, eopStdDev, {1, 2}, 0, {0, 0, 0}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TVector Dest(nullptr);
    TEventRecorder Rec(Dest);
    EXPECT_EQ(m->EdgeVector(c.Orient, c.Op, c.Ix, Dest), c.Status);
    ASSERT_EQ(Dest.NrOfElem(), static_cast<Integer>(c.Expected.size()));
    // The tolerance is relative, so an expected 0 must match exactly. The third row deviation,
    // 1.5275 on values near 1E9, would miss it if computed from raw sums of squares.
    for (Integer i = 1; i <= Dest.NrOfElem(); ++i)
      EXPECT_NEAR(Dest.GetVal(i), c.Expected[static_cast<std::size_t>(i - 1)],
                  1e-14 * std::fabs(c.Expected[static_cast<std::size_t>(i - 1)]));
    // Resized (change, resize), then one change per element.
    EXPECT_EQ(Rec.Events(), Seq({{"change", "resize"}, TEventRecorder::Repeat("change", 3)}));
  }
  TVector Dest(nullptr);
  // Both cells lie close to the largest Double, so a minimum search that started from a smaller
  // constant such as 1E308 would return that constant.
  MakeMatrix({{1.75e308}, {1.79e308}})->EdgeVector(orVert, eopMin, Dest);
  EXPECT_EQ(Dest.GetVal(1), 1.75e308);
}

TEST(MatrixReshape, DichotomizeIsStrictlyGreater) {
  auto m = MakeMatrix({{1, 5}, {3, 2}, {3.5, -1}});
  // The mask starts with the wrong shape and a set cell, so the call has to resize and overwrite
  // it.
  TBool2DArray Mask{{1}};
  // The result counts the cells above the limit, 5 and 3.5; the cell equal to 3 stays 0.
  EXPECT_EQ(m->Dichotomize(3.0, Mask), 2);
  EXPECT_EQ(Mask, (TBool2DArray{{0, 1}, {0, 0}, {1, 0}}));
}

}  // namespace
}  // namespace kyt
