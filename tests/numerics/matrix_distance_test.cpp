#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "container_events.h"
#include "container_test_util.h"
#include "numerics/KYT_matrix.h"

namespace kyt {
namespace {

using test::Cells;
using test::MakeMatrix;
using test::TEventRecorder;

// Two objects (rows) (1, 2) and (4, 6) with two features (columns), and a third row (0, 0).
TDouble2DArray Objects() {
  return {{1, 4, 0}, {2, 6, 0}};
}

TEST(MatrixDistance, MeasuresBetweenTwoRows) {
  auto m = MakeMatrix(Objects());
  struct Case {
    TDistMode Mode;
    Integer obj1, obj2;
    Double Expected;
  };
  // By hand: Sxy = 4 + 12 = 16, Sxx = 5, Syy = 52; differences 3 and 4.
  const std::vector<Case> Cases = {
      {dmManhattan, 1, 2, 7},
      {dmEuclidSqr, 1, 2, 25},
      {dmEuclid, 1, 2, 5},
      {dmJaccard, 1, 2, 16.0 / 41},       // 16 / (5 + 52 - 16)
      {dmDice, 1, 2, 32.0 / 57},          // 2 * 16 / (5 + 52)
      {dmJaccard, 1, 1, 1},               // identical non-zero rows
      {dmEuclid, 2, 0, std::sqrt(52.0)},  // row 0 is outside the matrix and reads zeros
      {dmManhattan, 5, 2, 10},
      {dmJaccard, 3, 3, 0},  // two all-zero rows: 0 / 0 is taken as 0
      {dmDice, 3, 0, 0},
      {dmUserDef, 1, 2, 0},  // no handler
      {static_cast<TDistMode>(17), 1, 2, 0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << int(c.Mode) << " " << c.obj1 << " " << c.obj2);
    EXPECT_DOUBLE_EQ(m->DistanceOfObjects(c.Mode, c.obj1, c.obj2), c.Expected);
  }
}

TEST(MatrixDistance, UserDefinedMeasureAsksTheHandler) {
  auto m = MakeMatrix(Objects());
  std::vector<std::vector<Integer>> Calls;
  m->OnCalcDistance = [&](TObject* Sender, Integer Row1, Integer Row2, Double& Distance) {
    EXPECT_EQ(Sender, m.get());
    EXPECT_EQ(Distance, 0.0);
    Calls.push_back({Row1, Row2});
    Distance = 7;
  };
  EXPECT_EQ(m->DistanceOfObjects(dmUserDef, 2, 3), 7);
  EXPECT_EQ(Calls, (std::vector<std::vector<Integer>>{{2, 3}}));
  EXPECT_EQ(m->DistanceOfObjects(dmEuclid, 1, 2), 5);  // the handler serves dmUserDef only
  EXPECT_EQ(Calls.size(), 1u);
}

TEST(MatrixDistance, DistanceMatrixOfThreeObjects) {
  auto m = MakeMatrix(Objects());
  TMatrix D(nullptr);
  D.Resize(3, 3);
  D.Fill(9);
  TEventRecorder Rec(D);
  EXPECT_EQ(m->CalcDistMat(dmManhattan, &D), 0);
  // Manhattan: rows 1-2: 7, 1-3: 3, 2-3: 10.
  EXPECT_EQ(Cells(D), (TDouble2DArray{{0, 7, 3}, {7, 0, 10}, {3, 10, 0}}));
  // (1,1), (1,2), (2,1), (1,3), (3,1), (2,2), (2,3), (3,2), (3,3): one change per cell.
  EXPECT_EQ(Rec.Events(), TEventRecorder::Repeat("change", 9));
}

TEST(MatrixDistance, DistanceMatrixRefusesOtherShapes) {
  auto m = MakeMatrix(Objects());
  struct Case {
    const char* Name;
    Integer Cols, Rows, Status;
  };
  const std::vector<Case> Cases = {
      {"4 x 4", 4, 4, -2},
      {"3 columns, 4 rows", 3, 4, -1},
      {"4 columns, 3 rows", 4, 3, -2},  // both apply: -2 wins
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TMatrix D(nullptr);
    D.Resize(c.Cols, c.Rows);
    D.Fill(9);
    TEventRecorder Rec(D);
    EXPECT_EQ(m->CalcDistMat(dmEuclid, &D), c.Status);
    EXPECT_EQ(D.NrOfColumns(), c.Cols);
    EXPECT_EQ(D.NrOfRows(), c.Rows);
    EXPECT_EQ(D.GetVal(1, 1), 9);
    EXPECT_TRUE(Rec.Events().empty());
  }
  EXPECT_EQ(m->CalcDistMat(dmEuclid, nullptr), -1);
}

TEST(MatrixDistance, OneObjectAndTheMatrixItself) {
  // One row: only cell (1, 1) is written.
  auto One = MakeMatrix({{5}, {6}});
  TMatrix D(nullptr);
  D.Fill(9);
  TEventRecorder Rec(D);
  EXPECT_EQ(One->CalcDistMat(dmEuclid, &D), 0);
  EXPECT_EQ(Cells(D), (TDouble2DArray{{0}}));
  EXPECT_EQ(Rec.Events(), TEventRecorder::Repeat("change", 1));
  // A square data matrix into itself: rows (1, 0, 0), (0, 2, 0), (0, 0, 3); squared distances
  // 1 + 4, 1 + 9, 4 + 9, all formed from the data before it is overwritten.
  auto S = MakeMatrix({{1, 0, 0}, {0, 2, 0}, {0, 0, 3}});
  EXPECT_EQ(S->CalcDistMat(dmEuclidSqr, S.get()), 0);
  EXPECT_EQ(Cells(*S), (TDouble2DArray{{0, 5, 10}, {5, 0, 13}, {10, 13, 0}}));
}

}  // namespace
}  // namespace kyt
