#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "comb_sort_reference.h"
#include "container_events.h"
#include "intmatrix_test_util.h"
#include "numerics/KYT_matrix.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::IntAccess;
using test::IntCells;
using test::MakeIntMatrix;
using test::MakeSparseIntMatrix;
using test::TEventRecorder;

// A 3-column, 4-row matrix; its cells column by column are
//   1 0 3 4 | 5 6 0 8 | 9 10 11 0     (sorted: 0 0 0 1 3 4 5 6 8 9 10 11, sum 57)
const TInt2DArray Sample = {{1, 0, 3, 4}, {5, 6, 0, 8}, {9, 10, 11, 0}};

std::unique_ptr<TIntMatrix> Make(const TInt2DArray& Cells, bool Sparse) {
  return Sparse ? MakeSparseIntMatrix(Cells) : MakeIntMatrix(Cells);
}

TEST(IntMatrixStats, SumTraceAndExtremes) {
  for (const bool Sparse : {false, true}) {
    SCOPED_TRACE(Sparse);
    auto m = Make(Sample, Sparse);
    EXPECT_EQ(m->Sum(0, 0, 0, 0), 57);
    EXPECT_EQ(m->Sum(3, 3, 2, 2), 27);  // reversed corners: columns 2 .. 3, rows 2 .. 3
    EXPECT_EQ(m->Trace(), 0);           // 3 x 4: not square
    EXPECT_EQ(Make({{1, 2}, {3, 4}}, Sparse)->Trace(), 5);
    // Sums wrap in 32 bits.
    EXPECT_EQ(Make({{2147483647, 1}}, Sparse)->Sum(0, 0, 0, 0), -2147483647 - 1);
    Integer Lo = 0, Hi = 0;
    m->MinMax(0, 0, 0, 0, Lo, Hi);
    // A sparse matrix considers its elements only: the positions reading 0 are absent.
    EXPECT_EQ(Lo, Sparse ? 1 : 0);
    EXPECT_EQ(Hi, 11);
    m->MinMax(1, 2, 1, 2, Lo, Hi);  // the single cell (1, 2) holds 0
    EXPECT_EQ(Lo, Sparse ? 2147483647 : 0);
    EXPECT_EQ(Hi, Sparse ? -2147483647 : 0);
  }
  // A sparse trace needs the high corner of the rectangle on the diagonal.
  auto s = std::make_unique<TIntMatrix>(nullptr, TIntMatrix::CreateSparse{2});
  s->SetVal(2, 2, 7);
  s->SetVal(1, 1, 3);
  s->Resize(2, 5);  // the rectangle keeps its corner (2, 2)
  EXPECT_EQ(s->Trace(), 10);
}

TEST(IntMatrixStats, MomentsInBothModes) {
  // numpy: x = [1,0,3,4,5,6,0,8,9,10,11,0]; mean 4.75, var(ddof=1) 16.568181818181817;
  // d = x - mean, s = sqrt(sum(d^2)/(n-1)): skewness sum(d^3)/n/s^3 = 0.15059865906519018,
  // kurtosis sum(d^4)/n/s^4 - 3 = -1.645898956798591; their sample corrections
  // S n^2/((n-1)(n-2)) = 0.1971473355035217 and
  // (K+3) n^2 (n+1)/((n-1)(n-2)(n-3)) - 3 (n-1)^2/((n-2)(n-3)) = -1.4728513607343054.
  for (const bool Sparse : {false, true}) {
    SCOPED_TRACE(Sparse);
    auto m = Make(Sample, Sparse);
    Double Mean = 0, Var = 0, Skew = 0, Kurt = 0;
    m->MeanVar(0, 0, 0, 0, Mean, Var);
    EXPECT_DOUBLE_EQ(Mean, 4.75);
    EXPECT_DOUBLE_EQ(Var, 16.568181818181817);
    m->MeanVar(1, 1, 1, 2, Mean, Var);  // two cells: the variance is 1.0 by rule
    EXPECT_DOUBLE_EQ(Mean, 0.5);
    EXPECT_EQ(Var, 1.0);
    m->SkewKurt(0, 0, 0, 0, Skew, Kurt);
    EXPECT_NEAR(Skew, 0.15059865906519018, 1e-14);
    EXPECT_NEAR(Kurt, -1.645898956798591, 1e-14);
    m->SkewKurtSample(0, 0, 0, 0, Skew, Kurt);
    EXPECT_NEAR(Skew, 0.1971473355035217, 1e-14);
    EXPECT_NEAR(Kurt, -1.4728513607343054, 1e-14);
    m->SkewKurtSample(1, 1, 1, 3, Skew, Kurt);  // fewer than four cells
    EXPECT_EQ(Skew, 0);
    EXPECT_EQ(Kurt, 0);
    m->SkewKurt(2, 1, 2, 1, Skew, Kurt);  // one cell: the plain sums of the deviations, 0
    EXPECT_EQ(Skew, 0);
    EXPECT_EQ(Kurt, 0);
    // Equal cells have no shape: the sample form gives 0 and 0, not an adjustment of the zero
    // sums (which would be 3 n^2 (n+1)/((n-1)(n-2)(n-3)) - 3 (n-1)^2/((n-2)(n-3)) = 3 for n = 4).
    auto Flat = Make({{7, 7, 7, 7}}, Sparse);
    Skew = Kurt = -1;
    Flat->SkewKurtSample(0, 0, 0, 0, Skew, Kurt);
    EXPECT_EQ(Skew, 0);
    EXPECT_EQ(Kurt, 0);
  }
  // A large common offset keeps its precision: var(2e9 + [0 1 2 3], ddof=1) = 5/3.
  auto Big = MakeIntMatrix({{2000000000, 2000000001, 2000000002, 2000000003}});
  Double Mean = 0, Var = 0;
  Big->MeanVar(0, 0, 0, 0, Mean, Var);
  EXPECT_DOUBLE_EQ(Mean, 2000000001.5);
  EXPECT_DOUBLE_EQ(Var, 1.6666666666666667);
}

TEST(IntMatrixStats, GeometricAndHarmonicMeans) {
  auto m = MakeIntMatrix(Sample);
  m->SetName(u"Counts");
  // Block columns 2 .. 3, rows 1 .. 2 holds 5, 6, 9, 10. numpy: exp(mean(log(y))) =
  // 7.208434242404261, len(y)/sum(1/y) = 6.9230769230769225.
  EXPECT_NEAR(m->GeometricMean(2, 1, 3, 2), 7.208434242404261, 1e-14);
  EXPECT_DOUBLE_EQ(m->HarmonicMean(2, 1, 3, 2), 6.9230769230769225);
  EXPECT_EQ(m->GeometricMean(0, 0, 0, 0), 0.0);  // a cell holds 0
  KYT_EXPECT_RAISES(m->HarmonicMean(0, 0, 0, 0), EKYTMatrixError,
                    u"Component \"Counts\": negative or zero argument passed to HarmonicMean");
  m->SetVal(1, 1, -1);
  KYT_EXPECT_RAISES(m->GeometricMean(0, 0, 0, 0), EKYTMatrixError,
                    u"Component \"Counts\": negative argument passed to GeometricMean");
  // A sparse matrix gives 0 for both.
  auto s = MakeSparseIntMatrix(Sample);
  EXPECT_EQ(s->GeometricMean(2, 1, 3, 2), 0.0);
  EXPECT_EQ(s->HarmonicMean(2, 1, 3, 2), 0.0);
}

TEST(IntMatrixStats, QuartilesAndPercentiles) {
  auto m = MakeIntMatrix(Sample);
  Double Q1 = -1, Q2 = -1, Q3 = -1;
  // (n + 1) p rule over 0 0 0 1 3 4 5 6 8 9 10 11 (n = 12): h = 3.25, 6.5, 9.75 give
  // x3 + 0.25 (x4 - x3) = 0.25, x6 + 0.5 (x7 - x6) = 4.5, x9 + 0.75 (x10 - x9) = 8.75.
  EXPECT_TRUE(m->Quartiles(0, 0, 0, 0, Q1, Q2, Q3));
  EXPECT_EQ(Q1, 0.25);
  EXPECT_EQ(Q2, 4.5);
  EXPECT_EQ(Q3, 8.75);
  EXPECT_TRUE(m->Quartiles(3, 3, 3, 3, Q1, Q2, Q3));  // one cell
  EXPECT_EQ(Q1, 11.0);
  EXPECT_EQ(Q3, 11.0);
  // A rank h = (n + 1) p at or beyond n takes x(n), so that Q3 >= Q2:
  //   1 2 3: h = 1, 2, 3 give x1 = 1, x2 = 2, x3 = 3;
  //   4 8:   h = 0.75 gives x1 = 4, h = 1.5 gives 4 + 0.5 (8 - 4) = 6, h = 2.25 gives x2 = 8.
  struct TQuartileCase {
    TInt2DArray Cells;
    Double Q1, Q2, Q3;
  };
  for (const TQuartileCase& c :
       std::vector<TQuartileCase>{{{{3, 1, 2}}, 1, 2, 3}, {{{8}, {4}}, 4, 6, 8}}) {
    SCOPED_TRACE(c.Q3);
    EXPECT_TRUE(MakeIntMatrix(c.Cells)->Quartiles(0, 0, 0, 0, Q1, Q2, Q3));
    EXPECT_EQ(Q1, c.Q1);
    EXPECT_EQ(Q2, c.Q2);
    EXPECT_EQ(Q3, c.Q3);
  }
  // Rank round(prob n / 100) of the sorted cells, at most n - 1: 50 -> rank 6 -> 5.
  EXPECT_EQ(m->Percentile(50, 0, 0, 0, 0), 5.0);
  EXPECT_EQ(m->Percentile(100, 0, 0, 0, 0), 11.0);
  EXPECT_EQ(m->Percentile(0, 0, 0, 0, 0), 0.0);
  EXPECT_EQ(m->Percentile(-5, 0, 0, 0, 0), 0.0);
  // A sample as large as the block takes the whole block; a constant block any sample.
  EXPECT_EQ(m->Percentile(50, 0, 0, 0, 0, 12), 5.0);
  EXPECT_EQ(m->Percentile(50, 0, 0, 0, 0, 0), 5.0);
  EXPECT_EQ(MakeIntMatrix({{7, 7, 7, 7}})->Percentile(30, 0, 0, 0, 0, 2), 7.0);

  auto s = MakeSparseIntMatrix(Sample);
  Q1 = Q2 = Q3 = -1;
  EXPECT_FALSE(s->Quartiles(0, 0, 0, 0, Q1, Q2, Q3));
  EXPECT_EQ(Q1, 0.0);
  EXPECT_EQ(Q2, 0.0);
  EXPECT_EQ(Q3, 0.0);
  EXPECT_EQ(s->Percentile(100, 0, 0, 0, 0), 0.0);
  EXPECT_EQ(s->Percentile(100, 0, 0, 0, 0, 3), 0.0);
}

TEST(IntMatrixStats, CountsAndThresholds) {
  for (const bool Sparse : {false, true}) {
    SCOPED_TRACE(Sparse);
    auto m = Make(Sample, Sparse);
    EXPECT_EQ(m->CountValues(0, 0, 0, 0, 1, 5), 4);    // 1 3 4 5
    EXPECT_EQ(m->CountValues(1, 1, 0, 0, -1, 0), 1);   // column 1: one 0
    EXPECT_EQ(m->CountMaskedZeros(0, 0, 0, 0, 1), 7);  // the even cells
    EXPECT_EQ(m->CountMaskedZeros(2, 3, 1, 1, 0xFFFFFFFFu), 0);
    TBool2DArray B;
    EXPECT_EQ(m->Dichotomize(5, B), 5);  // 6 8 9 10 11
    EXPECT_EQ(B, (TBool2DArray{{0, 0, 0, 0}, {0, 1, 0, 1}, {1, 1, 1, 0}}));
  }
}

TEST(IntMatrixStats, MeanVectorsAndEdgeVectors) {
  for (const bool Sparse : {false, true}) {
    SCOPED_TRACE(Sparse);
    auto m = Make(Sample, Sparse);
    TVector v(nullptr);
    m->MeanVec(dimX, v);
    EXPECT_EQ(v.NrOfElem(), 3);
    EXPECT_EQ(v.GetVal(1), 2.0);
    EXPECT_EQ(v.GetVal(2), 4.75);
    EXPECT_EQ(v.GetVal(3), 7.5);
    m->MeanVec(dimY, v);
    EXPECT_EQ(v.NrOfElem(), 4);
    EXPECT_EQ(v.GetVal(1), 5.0);
    EXPECT_DOUBLE_EQ(v.GetVal(2), 16.0 / 3);
    EXPECT_DOUBLE_EQ(v.GetVal(4), 4.0);
    m->MeanVec(dimL, v);  // no such dimension: nothing
    EXPECT_EQ(v.NrOfElem(), 4);
  }
  auto m = MakeIntMatrix(Sample);
  TVector v(nullptr);
  // orHoriz / eopMean: the sum over the listed rows of each column divided by the number of
  // rows (4) whatever the list holds; -1 is skipped and reported. Rows 1 and 3 (0-based 0, 2):
  // (1 + 3) / 4, (5 + 0) / 4, (9 + 11) / 4.
  EXPECT_EQ(m->EdgeVector(orHoriz, eopMean, TIntArray{0, -1, 2}, v), -2);
  EXPECT_EQ(v.NrOfElem(), 3);
  EXPECT_EQ(v.GetVal(1), 1.0);
  EXPECT_EQ(v.GetVal(2), 1.25);
  EXPECT_EQ(v.GetVal(3), 5.0);
  EXPECT_EQ(m->EdgeVector(orHoriz, eopMean, TIntArray{}, v), 0);
  EXPECT_EQ(v.GetVal(2), 4.75);
  // orVert: one value per row over the columns: maxima 9 10 11 8; standard deviation of row 1
  // (1, 5, 9) = 4.
  m->EdgeVector(orVert, eopMax, v);
  EXPECT_EQ(v.NrOfElem(), 4);
  EXPECT_EQ(v.GetVal(1), 9.0);
  EXPECT_EQ(v.GetVal(4), 8.0);
  EXPECT_EQ(m->EdgeVector(orVert, eopStdDev, TIntArray{}, v), 0);
  EXPECT_EQ(v.GetVal(1), 4.0);
  EXPECT_EQ(m->EdgeVector(orVert, eopSum, TIntArray{0, 1}, v), 0);
  EXPECT_EQ(v.GetVal(1), 6.0);
  // Nothing on a sparse matrix.
  TVector w(nullptr);
  EXPECT_EQ(MakeSparseIntMatrix(Sample)->EdgeVector(orVert, eopMax, TIntArray{}, w), -1);
  EXPECT_EQ(w.NrOfElem(), 1);
}

TEST(IntMatrixStats, Find) {
  auto m = MakeIntMatrix(Sample);
  Integer c = -1, r = -1;
  m->Find(0, 0, 0, 0, 7, c, r);  // 6 at (2, 2) and 8 at (2, 4) are both 1 away: the first
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 2);
  m->Find(3, 3, 0, 0, -100, c, r);  // column 3 only: the 0 at (3, 4)
  EXPECT_EQ(c, 3);
  EXPECT_EQ(r, 4);
  MakeSparseIntMatrix(Sample)->Find(0, 0, 0, 0, 7, c, r);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(r, 0);
}

TEST(IntMatrixStats, FindInSortedColumn) {
  struct Case {
    TIntArray Column;
    bool Ascending;
    Integer Value, Row;
  };
  const Case Cases[] = {
      {{10, 20, 30, 40}, true, 30, 3},
      {{10, 20, 30, 40}, true, 24, 2},
      {{10, 20, 30, 40}, true, 25, 3},  // a tie goes to the higher row
      {{10, 20, 30, 40}, true, 99, 4},
      {{10, 20, 30, 40}, true, -5, 1},
      {{40, 30, 20, 10}, false, 24, 3},
      {{40, 30, 20, 10}, false, 40, 1},
      {{7}, true, 100, 1},
  };
  for (const Case& k : Cases)
    for (const bool Sparse : {false, true}) {
      SCOPED_TRACE(testing::Message() << k.Value << " " << k.Ascending << " " << Sparse);
      EXPECT_EQ(Make({k.Column}, Sparse)->FindInSortedColumn(1, k.Ascending, k.Value), k.Row);
    }
}

TEST(IntMatrixStats, SortRowsAndColumns) {
  struct Case {
    const char* Name;
    TInt2DArray Start;
    std::function<void(TIntMatrix&)> Sort;
    TInt2DArray Expected;
    std::vector<std::string> Events;
  };
  // Comb sort with the gap 2 -> 1: rows (3, 1, 2) by column 1 exchange rows 1, 2 and then 2, 3.
  const std::vector<Case> Cases = {
      {"rows",
       {{3, 1, 2}, {30, 10, 20}},
       [](TIntMatrix& m) { m.SortRows(1, true, 0, 0, 0, 0); },
       {{1, 2, 3}, {10, 20, 30}},
       {"exchange 2 1 2 1 2", "exchange 2 2 3 1 2", "change"}},
      // The key column outside the block moves with it; the report names the block.
      {"rows, key outside",
       {{3, 1, 2}, {30, 10, 20}, {5, 5, 5}},
       [](TIntMatrix& m) { m.SortRows(1, true, 2, 0, 2, 0); },
       {{1, 2, 3}, {10, 20, 30}, {5, 5, 5}},
       {"exchange 2 1 2 2 2", "exchange 2 2 3 2 2", "change"}},
      {"rows descending",
       {{1, 2, 3}},
       [](TIntMatrix& m) { m.SortRows(1, false, 0, 0, 0, 0); },
       {{3, 2, 1}},
       {"exchange 2 1 2 1 1", "exchange 2 2 3 1 1", "exchange 2 1 2 1 1", "change"}},
      {"rows sorted already",
       {{1, 2, 2}},
       [](TIntMatrix& m) { m.SortRows(1, true, 0, 0, 0, 0); },
       {{1, 2, 2}},
       {"change"}},
      {"one row", {{2, 1}}, [](TIntMatrix& m) { m.SortRows(1, true, 0, 2, 0, 2); }, {{2, 1}}, {}},
      {"columns",
       {{3, 0}, {1, 7}, {2, 8}},
       [](TIntMatrix& m) { m.SortCols(1, true, 0, 0, 0, 0); },
       {{1, 7}, {2, 8}, {3, 0}},
       {"exchange 1 1 2 1 2", "exchange 1 2 3 1 2", "change"}},
  };
  for (const Case& k : Cases)
    for (const bool Sparse : {false, true}) {
      SCOPED_TRACE(testing::Message() << k.Name << " " << Sparse);
      auto m = Make(k.Start, Sparse);
      TEventRecorder ev(*m);
      k.Sort(*m);
      EXPECT_EQ(IntCells(*m), k.Expected);
      EXPECT_EQ(ev.Events(), k.Events);
      EXPECT_EQ(IntAccess::IsSparse(*m), Sparse);
    }
}

TEST(IntMatrixStats, ManyEqualKeysEndAsThePlainCombSortLeavesThem) {
  // Keys from few values, so that the order the unstable sort leaves equal keys in shows; the
  // other cells tell the lines apart. Dense and sparse, with and without a handler on
  // OnSortExchange: the cells and (with the handler) the exchanges as the plain comb sort of
  // whole lines gives them.
  std::mt19937 Gen(1812);
  for (const auto& Size :
       {std::pair{4, 30}, std::pair{30, 4}, std::pair{2, 90}, std::pair{90, 2}}) {
    const Integer Cols = Size.first;
    const Integer Rows = Size.second;
    for (const test::TLineSortCase& c : test::RandomLineSortCases(Cols, Rows, 10, Gen)) {
      TInt2DArray Start(static_cast<std::size_t>(Cols), TIntArray(static_cast<std::size_t>(Rows)));
      for (auto& Col : Start)
        for (Integer& x : Col) x = std::uniform_int_distribution<Integer>(-1, 2)(Gen);
      TInt2DArray Want = Start;
      const std::vector<std::string> WantEvents = test::ReferenceSortEvents(Want, c);
      SCOPED_TRACE(test::CaseText(c, Cols, Rows));
      for (const bool Sparse : {false, true}) {
        for (const bool Seen : {false, true}) {
          auto m = Make(Start, Sparse);
          std::optional<TEventRecorder> Events;
          if (Seen) Events.emplace(*m);
          test::SortAsTheCaseSays(*m, c);
          EXPECT_EQ(IntCells(*m), Want) << "sparse " << Sparse << " handler " << Seen;
          if (Seen && !Sparse) EXPECT_EQ(Events->Events(), WantEvents);
        }
      }
    }
  }
}

}  // namespace
}  // namespace kyt
