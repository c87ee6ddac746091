/*
 * Checks how TMatrix copies rows, columns and blocks out to vectors and arrays, and how it takes
 * them in from matrices, vectors and arrays. The table-driven tests give each case a fresh target,
 * make one copy and compare the whole target, so cells that must stay untouched are checked too.
 * Recorders are attached only once the object they watch has its size and content, which keeps the
 * set-up out of the event counts. Matrix and vector positions count from 1, array positions from
 * 0, and a pair of bounds 0, 0 stands for the full range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "container_events.h"
#include "container_test_util.h"
#include "intmatrix_test_util.h"
#include "numerics/KYT_matrix.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::Cells;
using test::MakeMatrix;
using test::MakeVector;
using test::TEventRecorder;

// 6 columns of 4 rows: cell (c, r) holds 10 c + r.
std::unique_ptr<TMatrix> Numbered(Integer nc = 6, Integer nr = 4) {
  auto m = std::make_unique<TMatrix>(nullptr);
  m->Resize(nc, nr);
  // Each value names its own position, so a wrong cell in a result tells where it was read: 32
  // comes from column 3, row 2. This stays unambiguous up to 9 rows.
  for (Integer c = 1; c <= nc; ++c)
    for (Integer r = 1; r <= nr; ++r) m->SetVal(c, r, 10.0 * c + r);
  return m;
}

// The vector keeps its length: cells without a place in it are dropped, and elements that receive
// no cell become 0. The 9s put in beforehand make that fill visible.
TEST(MatrixCopy, RowsAndColumnsIntoVectors) {
  auto m = Numbered();
  struct Case {
    const char* Name;
    bool Row;  // CopyRowToVec, else CopyColToVec
    Integer Fixed, First, Last, DestElem;
    std::vector<Double> Before, After;
    std::size_t Changes;  // of the vector: the fill, then one per element written
  };
  // In "column from element 3", rows 1 .. 4 aim at elements 3 .. 6 of 5: elements 1 and 2 keep the
  // 0 of the fill and 14 is dropped, which makes one change for the fill and three for the cells.
  // If no target lies inside the vector, even the fill is skipped, so the 9s stay and the count is
  // 0.
  const Case Cases[] = {
      {"row cut to the vector", true, 2, 1, 5, 1, {9, 9, 9}, {12, 22, 32}, 4},
      {"row pulled in", true, 99, 1, 5, 1, {9, 9, 9}, {14, 24, 34}, 4},
      {"column from element 3", false, 1, 1, 4, 3, {9, 9, 9, 9, 9}, {0, 0, 11, 12, 13}, 4},
      // Targets -1 .. 2: the first two cells fall before element 1.
      {"column before element 1", false, 2, 1, 4, -1, {9, 9, 9}, {23, 24, 0}, 3},
      {"reversed range", true, 1, 3, 2, 1, {9, 9, 9}, {21, 31, 0}, 3},
      {"DestElem beyond the vector", false, 1, 1, 4, 4, {9, 9, 9}, {9, 9, 9}, 0},
      {"every target before 1", false, 1, 1, 4, -3, {9, 9, 9}, {9, 9, 9}, 0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto v = MakeVector(c.Before);
    TEventRecorder Events(*v);
    if (c.Row) {
      m->CopyRowToVec(v.get(), c.Fixed, c.First, c.Last, c.DestElem);
    } else {
      m->CopyColToVec(v.get(), c.Fixed, c.First, c.Last, c.DestElem);
    }
    EXPECT_EQ(test::Elements(*v), c.After);
    EXPECT_EQ(Events.Changes(), c.Changes);
  }
  auto v = MakeVector({0, 0});
  m->CopyRowToVec(v.get(), 3, 5, 0);  // short form: DestElem 1; columns 1 .. 5 (0 pulled in)
  EXPECT_EQ(test::Elements(*v), (std::vector<Double>{13, 23}));
  // Bounds 0, 0 select rows 1 .. 4 of column 6; the vector has room for the first two.
  m->CopyColToVec(v.get(), 6, 0, 0);
  EXPECT_EQ(test::Elements(*v), (std::vector<Double>{61, 62}));
  // With a null vector there is nothing to compare; these calls pass by returning.
  m->CopyColToVec(nullptr, 1, 0, 0);
  m->CopyRowToVec(nullptr, 1, 0, 0, 1);
}

// Arrays follow the rules of the vectors above, except that DestElem is an index from 0 and there
// are no events to count.
TEST(MatrixCopy, RowsAndColumnsIntoArrays) {
  auto m = Numbered();
  struct Case {
    const char* Name;
    bool Row;
    Integer Fixed, First, Last, DestElem;
    TDoubleArray Before, After;
  };
  // With DestElem -2, columns 1 .. 3 of row 2 aim at indices -2, -1 and 0, so only 32 arrives and
  // the rest is zeroed. With -3 the last target is -1, nothing arrives and the array keeps its 9s.
  // The fixed row -5 is pulled in to row 1, hence 21.
  const Case Cases[] = {
      {"DestElem beyond", false, 1, 1, 4, 7, {9, 9, 9, 9, 9}, {9, 9, 9, 9, 9}},
      {"DestElem 3", false, 1, 1, 4, 3, {9, 9, 9, 9, 9}, {0, 0, 0, 11, 12}},
      {"before index 0", true, 2, 1, 3, -2, {9, 9, 9}, {32, 0, 0}},
      {"every target before 0", true, 2, 1, 3, -3, {9, 9, 9}, {9, 9, 9}},
      {"row pulled in", true, -5, 2, 2, 0, {9, 9}, {21, 0}},
      {"empty", true, 1, 1, 3, 0, {}, {}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TDoubleArray a = c.Before;
    if (c.Row) {
      m->CopyRowTo1DArray(a, c.Fixed, c.First, c.Last, c.DestElem);
    } else {
      m->CopyColTo1DArray(a, c.Fixed, c.First, c.Last, c.DestElem);
    }
    EXPECT_EQ(a, c.After);
  }
}

// CopyToArray is stricter than the row and column copies: it reports a status, and a refused call
// leaves the array as it was.
TEST(MatrixCopy, BlockIntoTwoDimensionalArray) {
  auto m = Numbered();
  TEventRecorder Events(*m);
  struct Case {
    const char* Name;
    Integer ColLo, RowLo, ColHi, RowHi, DestCol, DestRow;
    Integer Status;
    TDouble2DArray After;  // from a 2 x 2 array of 0
  };
  // Columns and rows differ on a reversed pair: columns 5, 4 are exchanged and copied with status
  // 0, while rows 3, 2 are refused with -3. A bound that has to be pulled in is refused for both,
  // with -2 for columns and -3 for rows. The pair 0, 0 is no such case, since it asks for
  // everything. The destination has to lie inside the array, so DestRow -1 gives -4 instead of a
  // partial copy.
  const Case Cases[] = {
      {"whole, cut to the array", 0, 0, 0, 0, 0, 0, 0, {{11, 12}, {21, 22}}},
      {"from DestCol 1", 3, 2, 4, 3, 1, 0, 0, {{0, 0}, {32, 33}}},
      {"from DestRow 1", 3, 2, 4, 3, 0, 1, 0, {{0, 32}, {0, 42}}},
      {"reversed columns exchanged", 5, 1, 4, 1, 0, 0, 0, {{41, 0}, {51, 0}}},
      {"columns pulled in", 5, 1, 9, 1, 0, 0, -2, {{0, 0}, {0, 0}}},
      {"rows pulled in", 0, 2, 0, 99, 0, 0, -3, {{0, 0}, {0, 0}}},
      {"rows reversed", 0, 3, 0, 2, 0, 0, -3, {{0, 0}, {0, 0}}},
      {"DestCol outside", 0, 0, 0, 0, 2, 0, -4, {{0, 0}, {0, 0}}},
      {"DestRow outside", 0, 0, 0, 0, 0, -1, -4, {{0, 0}, {0, 0}}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TDouble2DArray a(2, TDoubleArray(2, 0.0));
    EXPECT_EQ(m->CopyToArray(a, c.ColLo, c.RowLo, c.ColHi, c.RowHi, c.DestCol, c.DestRow),
              c.Status);
    EXPECT_EQ(a, c.After);
  }
  // On the 6 x 4 matrix: columns (0, 0) with rows (2, 99) is refused, columns (5, 2) with
  // rows (0, 0) copies columns 2 .. 5.
  TDouble2DArray Big(6, TDoubleArray(4, 0.0));
  EXPECT_EQ(m->CopyToArray(Big, 0, 2, 0, 99, 0, 0), -3);
  EXPECT_EQ(Big, TDouble2DArray(6, TDoubleArray(4, 0.0)));
  // Column 2 lands in Big[0] and column 5 in Big[3]; the columns behind them are not cleared or
  // written.
  EXPECT_EQ(m->CopyToArray(Big, 5, 0, 2, 0, 0, 0), 0);
  EXPECT_EQ(Big[0], (TDoubleArray{21, 22, 23, 24}));
  EXPECT_EQ(Big[3], (TDoubleArray{51, 52, 53, 54}));
  EXPECT_EQ(Big[4], (TDoubleArray{0, 0, 0, 0}));
  TDouble2DArray Empty;
  EXPECT_EQ(m->CopyToArray(Empty, 0, 0, 0, 0, 0, 0), -1);
  TDouble2DArray EmptyColumn(2);
  // Columns without any rows count as an empty array, just like an array without columns.
  EXPECT_EQ(m->CopyToArray(EmptyColumn, 0, 0, 0, 0, 0, 0), -1);
  // A ragged array: nothing is written beyond its shorter second column.
  TDouble2DArray Ragged{{0, 0, 0}, {0}};
  EXPECT_EQ(m->CopyToArray(Ragged, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(Ragged, (TDouble2DArray{{11, 12, 13}, {21}}));
  // The recorder watches the source: reading a block out, whether it succeeds or is refused,
  // raises no event there.
  EXPECT_TRUE(Events.Events().empty());
}

// A tie goes to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. A value above the
// Integer range, 3e10, becomes the largest Integer, and NaN becomes 0. The array starts with 7s so
// that the zeros in the result are known to be written.
TEST(MatrixCopy, BlockIntoIntegerArrayRoundsHalvesToEven) {
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  auto m = MakeMatrix({{0.5, 1.5, 2.5, -2.5}, {2.6, -0.4, 3e10, NaN}});
  TInt2DArray a(2, TIntArray(4, 7));
  EXPECT_EQ(m->CopyToArray(a, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(a, (TInt2DArray{{0, 2, 2, -2}, {3, 0, 2147483647, 0}}));
}

TEST(MatrixCopy, DuplicateDataAsArray) {
  auto m = Numbered(2, 3);
  TDouble2DArray Empty;
  // An array without columns is refused and stays empty; it is not grown to the size of the
  // matrix.
  EXPECT_EQ(m->DuplicateDataAsArray(Empty), -1);
  EXPECT_TRUE(Empty.empty());
  // One cell is enough for the array to be accepted, and it is then resized to the 2 columns of 3
  // rows.
  TDouble2DArray a{{1}};
  EXPECT_EQ(m->DuplicateDataAsArray(a), 0);
  EXPECT_EQ(a, (TDouble2DArray{{11, 12, 13}, {21, 22, 23}}));
}

// Unlike CopyToArray, this copy has no status: bounds are pulled in and exchanged, and cells that
// fall outside the target are dropped one by one.
TEST(MatrixCopy, BlockFromAnotherMatrix) {
  auto Src = Numbered(3, 3);
  struct Case {
    const char* Name;
    Integer ColLo, RowLo, ColHi, RowHi, DestCol, DestRow;
    TDouble2DArray After;  // of a 4 x 3 matrix of 0
    std::size_t Changes;
  };
  // Changes is one more than the number of cells written. For "partly above the matrix", source
  // rows 1 .. 3 aim at rows -1 .. 1, so only 13 arrives: one cell, two events. "far away" starts
  // at the largest Integer, where adding a column offset of 1 would overflow; nothing may be
  // written, and the single extra event remains.
  const Case Cases[] = {
      // Only the first source column fits at the last destination column.
      {"at the last column", 1, 1, 3, 3, 4, 1, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {11, 12, 13}}, 4},
      // Bounds pulled into the source, reversed pairs exchanged: columns 3 .. 2 (9 pulled in),
      // rows 3 .. 2.
      {"clamped and exchanged",
       9,
       3,
       2,
       2,
       1,
       1,
       {{22, 23, 0}, {32, 33, 0}, {0, 0, 0}, {0, 0, 0}},
       5},
      {"partly above the matrix",
       1,
       1,
       1,
       3,
       2,
       -1,
       {{0, 0, 0}, {13, 0, 0}, {0, 0, 0}, {0, 0, 0}},
       2},
      {"far away", 1, 1, 3, 3, 2147483647, 2147483647, TDouble2DArray(4, TDoubleArray(3, 0.0)), 1},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TMatrix m(nullptr);
    m.Resize(4, 3);
    TEventRecorder Events(m);
    m.CopyFrom(Src.get(), c.ColLo, c.RowLo, c.ColHi, c.RowHi, c.DestCol, c.DestRow);
    EXPECT_EQ(Cells(m), c.After);
    EXPECT_EQ(Events.Events(), TEventRecorder::Repeat("change", c.Changes));
  }
  TMatrix m(nullptr);
  TEventRecorder Events(m);
  // A null source returns before the one event that even a copy without any cells raises. The cast
  // selects the overload, as a plain nullptr would fit both matrix types.
  m.CopyFrom(static_cast<const TMatrix*>(nullptr), 0, 0, 0, 0, 1, 1);
  EXPECT_TRUE(Events.Events().empty());
}

TEST(MatrixCopy, BlockFromAnIntegerMatrix) {
  // 3 x 3 integer source, cell (c, r) = 10 c + r, with the Integer extremes at (3, 3) and
  // (3, 2): both are exact Doubles.
  const TInt2DArray Cells3 = {{11, 12, 13}, {21, 22, 23}, {31, -2147483647 - 1, 2147483647}};
  // Dense and sparse sources have to give the same cells and the same events.
  for (const bool Sparse : {false, true}) {
    SCOPED_TRACE(Sparse);
    auto Src = Sparse ? test::MakeSparseIntMatrix(Cells3) : test::MakeIntMatrix(Cells3);
    TMatrix m(nullptr);
    m.Resize(3, 3);
    TEventRecorder Events(m);
    // Columns 2 .. 3 (reversed pair, 9 pulled in to 3), rows 2 .. 3, to (3, 1): only source
    // column 2 fits, and its cells land in column 3, rows 1 .. 2; source column 3 falls out.
    m.CopyFrom(Src.get(), 9, 3, 2, 2, 3, 1);
    EXPECT_EQ(Cells(m), (TDouble2DArray{{0, 0, 0}, {0, 0, 0}, {22, 23, 0}}));
    EXPECT_EQ(Events.Events(), TEventRecorder::Repeat("change", 3));
    // Column 3, rows 2 .. 3 holds the two extremes; they arrive in rows 1 and 2 of column 1 with
    // no rounding.
    m.CopyFrom(Src.get(), 3, 2, 3, 3, 1, 1);
    EXPECT_EQ(m.GetVal(1, 1), -2147483648.0);
    EXPECT_EQ(m.GetVal(1, 2), 2147483647.0);
  }
  // An empty sparse source writes nothing; a null one does nothing at all.
  TIntMatrix Empty(nullptr, TIntMatrix::CreateSparse{1});
  TMatrix m(nullptr);
  TEventRecorder Events(m);
  m.CopyFrom(&Empty, 0, 0, 0, 0, 1, 1);
  EXPECT_EQ(Events.Events(), TEventRecorder::Repeat("change", 1));
  // The recorder is not cleared in between, so the count staying at 1 shows that the null source
  // added nothing.
  m.CopyFrom(static_cast<const TIntMatrix*>(nullptr), 0, 0, 0, 0, 1, 1);
  EXPECT_EQ(Events.Events(), TEventRecorder::Repeat("change", 1));
  EXPECT_EQ(m.GetVal(1, 1), 0.0);
}

TEST(MatrixCopy, BlockFromItselfIsReadFirst) {
  // Columns 1 .. 2 moved one column to the right: cell by cell, column 2 would be read after
  // it received column 1.
  auto m = Numbered(3, 2);
  m->CopyFrom(m.get(), 1, 1, 2, 2, 2, 1);
  EXPECT_EQ(Cells(*m), (TDouble2DArray{{11, 12}, {11, 12}, {21, 22}}));
  // Rows 1 .. 2 of column 3 moved down by one row.
  m->CopyFrom(m.get(), 3, 1, 3, 2, 3, 2);
  // Only 21 moves, from row 1 to row 2; the cell of row 2 would go to row 3, which this matrix of
  // 2 rows does not have.
  EXPECT_EQ(Cells(*m), (TDouble2DArray{{11, 12}, {11, 12}, {21, 21}}));
}

// The element First lands on (DestCol, DestRow) and the others follow along the row or down the
// column.
TEST(MatrixCopy, VectorIntoRowOrColumn) {
  auto v = MakeVector({1, 2, 3, 4});
  struct Case {
    const char* Name;
    TDims Dim;
    Integer First, Last, DestCol, DestRow;
    TDouble2DArray After;  // of a 3 x 3 matrix of 0
    std::size_t Changes;
  };
  // "reversed, pulled in" turns 9, 3 into elements 3 .. 4 of the four, so (1, 1) gets 3 and (2, 1)
  // gets 4: two cells and one closing or opening event make 3 changes. The dimensions that are
  // neither row nor column write no cell but still raise that one event.
  const Case Cases[] = {
      {"along a row", dimX, 2, 3, 2, 3, {{0, 0, 0}, {0, 0, 2}, {0, 0, 3}}, 3},
      {"down a column, cut", dimY, 0, 0, 1, 2, {{0, 1, 2}, {0, 0, 0}, {0, 0, 0}}, 3},
      {"reversed, pulled in", dimX, 9, 3, 1, 1, {{3, 0, 0}, {4, 0, 0}, {0, 0, 0}}, 3},
      {"dimL copies nothing", dimL, 0, 0, 1, 1, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 1},
      {"dimT copies nothing", dimT, 0, 0, 1, 1, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 1},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TMatrix m(nullptr);
    m.Resize(3, 3);
    TEventRecorder Events(m);
    m.CopyFromVec(c.Dim, v.get(), c.First, c.Last, c.DestCol, c.DestRow);
    EXPECT_EQ(Cells(m), c.After);
    EXPECT_EQ(Events.Changes(), c.Changes);
  }
  TMatrix m(nullptr);
  m.Resize(2, 2);
  // Without a TDims argument the vector goes down a column unless the last argument is false.
  m.CopyFromVec(v.get(), 1, 2, 2, 1);  // a column
  EXPECT_EQ(Cells(m), (TDouble2DArray{{0, 0}, {1, 2}}));
  // Elements 3 and 4 fill row 2, so the 2 written just before at (2, 2) is replaced by 4.
  m.CopyFromVec(v.get(), 3, 4, 1, 2, false);  // a row
  EXPECT_EQ(Cells(m), (TDouble2DArray{{0, 3}, {1, 4}}));
  TEventRecorder Events(m);
  m.CopyFromVec(dimX, nullptr, 0, 0, 1, 1);
  EXPECT_TRUE(Events.Events().empty());
}

// The position names the place of element 0, not of the first element copied, so a part keeps its
// offset. This differs from CopyFromVec.
TEST(MatrixCopy, OneDimensionalArrayIntoRowOrColumn) {
  struct Case {
    const char* Name;
    TDoubleArray Src;
    Integer First, Last, Col, Row;
    bool AsColumn;
    Integer Status;
    TDouble2DArray After;  // of a 2 x 4 matrix of 0
  };
  // In "reversed pair", 2, 1 is exchanged to 1 .. 2 and element 0 lies at (2, 1), so 6 goes to row
  // 2 and 7 to row 3. Elements outside the array are refused with -4 and a start outside the
  // matrix with -5, whereas a run that only ends outside is cut and returns 0.
  const Case Cases[] = {
      // Element 0 lies at (1, 1): elements 2 .. 3 go to rows 3 and 4.
      {"part of a column", {5, 6, 7, 8}, 2, 3, 1, 1, true, 0, {{0, 0, 7, 8}, {0, 0, 0, 0}}},
      {"whole, along a row, cut", {5, 6, 7}, 0, 0, 1, 2, false, 0, {{0, 5, 0, 0}, {0, 6, 0, 0}}},
      {"reversed pair", {5, 6, 7}, 2, 1, 2, 1, true, 0, {{0, 0, 0, 0}, {0, 6, 7, 0}}},
      {"empty", {}, 0, 0, 1, 1, true, -1, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
      {"element outside", {5, 6}, 0, 2, 1, 1, true, -4, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
      {"negative element", {5, 6}, -1, 1, 1, 1, true, -4, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
      {"column outside", {5, 6}, 0, 1, 3, 1, true, -5, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
      {"row outside", {5, 6}, 0, 1, 1, 0, true, -5, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TMatrix m(nullptr);
    m.Resize(2, 4);
    TEventRecorder Events(m);
    EXPECT_EQ(m.CopyFromArray(c.Src, c.First, c.Last, c.Col, c.Row, c.AsColumn), c.Status);
    EXPECT_EQ(Cells(m), c.After);
    // One OnChange per cell written, none besides.
    std::size_t Written = 0;
    // Counting the non-zero cells gives the number of writes only because no source element in the
    // table is 0; a case with a 0 would need its own count.
    for (const auto& Column : c.After)
      for (const Double x : Column) Written += x != 0.0 ? 1 : 0;
    EXPECT_EQ(Events.Changes(), Written);
    // The Integer overload must agree. The sources are whole numbers, so converting them loses
    // nothing.
    TIntArray IntSrc(c.Src.begin(), c.Src.end());
    TMatrix n(nullptr);
    n.Resize(2, 4);
    EXPECT_EQ(n.CopyFromArray(IntSrc, c.First, c.Last, c.Col, c.Row, c.AsColumn), c.Status);
    EXPECT_EQ(Cells(n), c.After);
  }
}

// As with the one-dimensional form, the position is that of Src[0][0], and a refused call writes
// nothing.
TEST(MatrixCopy, TwoDimensionalArrayIntoBlock) {
  const TDouble2DArray Src{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  struct Case {
    const char* Name;
    TDouble2DArray Src;
    Integer ColLo, RowLo, ColHi, RowHi, Col, Row;
    Integer Status;
    TDouble2DArray After;  // of a 3 x 3 matrix of 0
  };
  const TDouble2DArray Zero(3, TDoubleArray(3, 0.0));
  // A reversed pair is not exchanged here: it selects nothing and still returns 0. For "ragged",
  // rows 0 .. 2 do not exist in the second column, so the call gives -3 and even the complete
  // first column stays out. A short column outside the chosen range does no harm, as the next case
  // shows.
  const Case Cases[] = {
      {"all", Src, 0, 0, 0, 0, 1, 1, 0, Src},
      // Src[0][0] lies at (2, 1): Src[1][1 .. 2] goes to column 3, rows 2 .. 3.
      {"part, laid from (2, 1)", Src, 1, 1, 1, 2, 2, 1, 0, {{0, 0, 0}, {0, 0, 0}, {0, 5, 6}}},
      {"cut at the edge", Src, 0, 0, 0, 0, 2, 2, 0, {{0, 0, 0}, {0, 1, 2}, {0, 4, 5}}},
      {"reversed columns", Src, 2, 0, 1, 0, 1, 1, 0, Zero},
      {"reversed rows", Src, 0, 2, 0, 1, 1, 1, 0, Zero},
      {"empty", {}, 0, 0, 0, 0, 1, 1, -1, Zero},
      {"empty first column", {{}, {1}}, 0, 0, 0, 0, 1, 1, -1, Zero},
      {"column outside", Src, 0, 0, 3, 0, 1, 1, -2, Zero},
      {"row outside", Src, 0, 0, 0, 3, 1, 1, -3, Zero},
      {"ragged", {{1, 2, 3}, {4}}, 0, 0, 1, 2, 1, 1, -3, Zero},
      {"ragged, short column not copied",
       {{1, 2, 3}, {1, 2, 3}, {4}},
       1,
       0,
       1,
       2,
       1,
       1,
       0,
       {{0, 0, 0}, {1, 2, 3}, {0, 0, 0}}},
      {"position outside", Src, 0, 0, 0, 0, 4, 1, -5, Zero},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TMatrix m(nullptr);
    m.Resize(3, 3);
    EXPECT_EQ(m.CopyFromArray(c.Src, c.ColLo, c.RowLo, c.ColHi, c.RowHi, c.Col, c.Row), c.Status);
    EXPECT_EQ(Cells(m), c.After);
    TInt2DArray IntSrc;
    // Converting column by column keeps empty and ragged shapes, so the Integer overload meets the
    // same status cases.
    for (const auto& Column : c.Src) IntSrc.emplace_back(Column.begin(), Column.end());
    TMatrix n(nullptr);
    n.Resize(3, 3);
    EXPECT_EQ(n.CopyFromArray(IntSrc, c.ColLo, c.RowLo, c.ColHi, c.RowHi, c.Col, c.Row), c.Status);
    EXPECT_EQ(Cells(n), c.After);
  }
}

}  // namespace
}  // namespace kyt
