/*
 * Checks how a data table copies cells out to arrays, vectors and matrices, back in from them and
 * from another table, and how Serialize turns it into a long format. Many tests start from Grid,
 * whose cell values spell their own column and row, so an expected number names the cell it came
 * from. Refusals are told by negative codes, whose meaning differs from method to method; some
 * calls break several rules at once to pin the order of the checks. A recorder is attached after
 * the table is set up, and each Take returns the events since the last one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datatable_test_util.h"
#include "numerics/KYT_datatable.h"

namespace kyt {
namespace {

using test::ColNames;
using test::MakeTable;
using test::RowNames;
using test::StateColumn;
using test::StoredColumn;
using test::TTableRecorder;
using Events = std::vector<std::string>;
using Values = std::vector<Double>;
using Ints = std::vector<Integer>;

// Column c holds 10 c + r in row r.
std::unique_ptr<TDataTable> Grid(Integer nc, Integer nr) {
  // Cell (2, 3) holds 23. The digits stay readable up to nine rows; row 10 of column 1 holds 20.
  std::vector<std::vector<Double>> cols(static_cast<std::size_t>(nc));
  for (Integer c = 1; c <= nc; ++c)
    for (Integer r = 1; r <= nr; ++r) cols[static_cast<std::size_t>(c - 1)].push_back(10 * c + r);
  return MakeTable(cols);
}

TEST(DataTableCopyOut, RangedColumnToArrayFollowsTheCheckOrderAndCutsToFit) {
  auto t = Grid(2, 5);
  // Len is the length of the destination array and DestElem its first element to fill, counted
  // from 0. First and Last are table rows counted from 1, and 0 for both takes the whole column.
  struct Case {
    Integer Len, Col, First, Last, DestElem, Rc;
    Values Expected;
  };
  const std::vector<Case> cases = {
      {3, 2, 0, 0, 0, 0, {21, 22, 23}},  // whole column cut to the three elements
      {3, 2, 0, 0, 2, 0, {-1, -1, 21}},  // only row 1 fits at element 2
      {3, 2, 0, 0, 3, -3, {-1, -1, -1}}, {0, 2, 0, 0, 0, -4, {}},
      {0, 9, 9, 9, 9, -4, {}},  // -4 is checked first
      {3, 3, 1, 2, 0, -1, {-1, -1, -1}}, {3, 2, 0, 6, 0, -2, {-1, -1, -1}},
      {3, 2, 4, 2, 0, 0, {22, 23, 24}},  // reversed range turned round
  };
  for (const Case& k : cases) {
    // Labels a failure with both numbers in one: 302 is a length of 3 with DestElem 2.
    SCOPED_TRACE(k.DestElem + 100 * k.Len);
    // The -1 is no value of the table, so elements that were not written show.
    TDoubleArray d(static_cast<std::size_t>(k.Len), -1.0);
    EXPECT_EQ(t->CopyDataColumnToArray(d, k.Col, k.First, k.Last, k.DestElem), k.Rc);
    EXPECT_EQ(d, k.Expected);
  }
}

TEST(DataTableCopyOut, IntegerDestinationsAndCategorialColumnsRound) {
  auto t = MakeTable({{0.5, 1.5, 2.5, -2.5}, {0.5, 1.5, 2.5, -2.5}});
  // Column 1 now rounds whenever it is read through Elem, while column 2 holds the same numbers
  // and does not. The calls below tell rounding by the column from rounding by an integer
  // destination.
  t->SetMScaleType(1, stOrdinal);
  TIntArray a(4, 7);
  EXPECT_EQ(t->CopyDataColumnToArray(a, 2, 0, 0, 0), 0);
  EXPECT_EQ(a, (Ints{0, 2, 2, -2}));  // halves to even
  TDoubleArray d(4);
  EXPECT_EQ(t->CopyDataColumnToArray(d, 1, 0, 0, 0), 0);
  EXPECT_EQ(d, (Values{0, 2, 2, -2}));  // through Elem
  // The short form with the column first copies the stored values, so it returns the halves that
  // the long form above rounded away.
  EXPECT_EQ(t->CopyDataColumnToArray(1, d), 0);
  EXPECT_EQ(d, (Values{0.5, 1.5, 2.5, -2.5}));  // raw
  TDoubleArray row;
  EXPECT_EQ(t->CopyDataRowToArray(3, row), 0);
  EXPECT_EQ(row, (Values{2.5, 2.5}));
  EXPECT_EQ(t->CopyDataRowToArray(5, row), -1);
  TIntArray r(2);
  EXPECT_EQ(t->CopyDataRowToArray(r, 2, 0, 0, 0), 0);
  EXPECT_EQ(r, (Ints{2, 2}));
}

TEST(DataTableCopyOut, VectorsAreOneBasedAndTurnReversedRangesRound) {
  auto t = Grid(2, 5);
  TVector v(nullptr);
  v.Resize(5);
  // Rows 4 to 2 become 2 to 4 and fill elements 1 to 3. Element 4 keeps the 0 it had.
  EXPECT_EQ(t->CopyDataColumnToVector(&v, 1, 4, 2, 1), 0);
  EXPECT_EQ((Values{v.Elem(1), v.Elem(2), v.Elem(3), v.Elem(4)}), (Values{12, 13, 14, 0}));
  EXPECT_EQ(t->CopyDataColumnToVector(&v, 1, 0, 0, 0), -3);
  // A bare nullptr would fit the integer vector as well, so the cast picks the overload.
  EXPECT_EQ(t->CopyDataColumnToVector(static_cast<TVector*>(nullptr), 1, 0, 0, 1), -4);
  TIntVector iv(nullptr);
  iv.Resize(2);
  EXPECT_EQ(t->CopyDataRowToVector(&iv, 3, 0, 0, 1), 0);
  EXPECT_EQ(iv.Elem(2), 23);
  // The short forms fit the vector to the table: it shrinks from 5 to the 2 columns here and grows
  // back to the 5 rows below.
  EXPECT_EQ(t->CopyDataRowToVector(3, &v), 0);
  EXPECT_EQ(v.NrOfElem(), 2);
  EXPECT_EQ(v.Elem(1), 13);
  EXPECT_EQ(t->CopyDataColumnToVector(2, &v), 0);
  EXPECT_EQ(v.NrOfElem(), 5);
  EXPECT_EQ(v.Elem(5), 25);
}

TEST(DataTableCopyOut, SlicesTakeEveryStepthCell) {
  auto t = Grid(1, 10);
  TDoubleArray a{99};
  // The result is the number of cells taken, here rows 1, 4, 7 and 10. The array is resized to it.
  EXPECT_EQ(t->SliceCol(1, 1, 10, 3, a), 4);
  EXPECT_EQ(a, (Values{11, 14, 17, 20}));
  // A reversed range is turned round before stepping, so this takes rows 1, 5 and 9; counting down
  // from 10 would give 20, 16 and 12.
  EXPECT_EQ(t->SliceCol(1, 10, 1, 4, a), 3);
  EXPECT_EQ(a, (Values{11, 15, 19}));
  EXPECT_EQ(t->SliceCol(1, 1, 10, 0, a), -3);
  EXPECT_EQ(t->SliceCol(2, 0, 11, 0, a), -3);  // -3 before -2 before -1
  EXPECT_EQ(t->SliceCol(2, 0, 11, 1, a), -2);
  EXPECT_EQ(t->SliceCol(2, 1, 2, 1, a), -1);
  // The refused calls above left the last slice in place.
  EXPECT_EQ(a, (Values{11, 15, 19}));
  EXPECT_EQ(t->SliceRow(4, 1, 1, 5, a), 1);
  EXPECT_EQ(a, (Values{14}));
}

TEST(DataTableCopyIn, ColumnFromArrayNotifiesPerElementAndKeepsStates) {
  auto t = Grid(2, 3);
  // Set before the recorder is attached, so it adds no event to those expected below.
  t->SetCellState(1, 1, 2);
  TTableRecorder rec(*t);
  // The fourth value has no row and is dropped without an error, which leaves three writes and
  // three events.
  EXPECT_EQ(t->CopyDataColumnFromArray(1, {7, 8, 9, 10}), 0);
  EXPECT_EQ(StoredColumn(*t, 1), (Values{7, 8, 9}));
  EXPECT_EQ(rec.Take(), (Events{"change", "change", "change"}));
  EXPECT_EQ(t->CellState(1, 1), 2);
  EXPECT_EQ(t->CopyDataRowFromArray(2, {5}), 0);
  EXPECT_EQ(t->Elem(1, 2), 5);
  EXPECT_EQ(t->Elem(2, 2), 22);
  EXPECT_EQ(t->CopyDataColumnFromArray(3, {1}), -1);
  EXPECT_EQ(t->CopyDataRowFromVector(1, nullptr), -4);
}

TEST(DataTableCopyIn, VectorAlongARowSkipsCellsBeyondTheTableWithOneEvent) {
  auto t = Grid(4, 2);
  TVector v(nullptr);
  v.Resize(5);
  for (Integer i = 1; i <= 5; ++i) v.SetVal(i, 100 + i);
  TTableRecorder rec(*t);
  // The last argument picks the direction: false runs along the row. From column 3 there is room
  // for 101 and 102; the other three elements fall beyond column 4.
  EXPECT_EQ(t->CopyDataFromVector(&v, 0, 0, 3, 2, false), 0);
  EXPECT_EQ(rec.Take(), (Events{"change"}));
  EXPECT_EQ(t->Elem(3, 2), 101);
  EXPECT_EQ(t->Elem(4, 2), 102);
  EXPECT_EQ(t->Elem(2, 2), 22);
  EXPECT_EQ(t->CopyDataFromVector(&v, 4, 2, 1, 1, true), 0);  // turned round: 2 .. 3 fit
  EXPECT_EQ(StoredColumn(*t, 1), (Values{102, 103}));
  EXPECT_EQ(t->CopyDataFromVector(&v, 0, 6, 1, 1, true), -4);
  EXPECT_EQ(t->CopyDataFromVector(&v, 0, 0, 5, 1, true), -5);
  EXPECT_EQ(t->CopyDataFromVector(static_cast<TVector*>(nullptr), 0, 0, 1, 1, true), -1);
  // Array positions count from 0, so 1 to 2 picks the values 2 and 3, whereas the vector calls
  // above count from 1.
  EXPECT_EQ(t->CopyDataFromArray(TIntArray{1, 2, 3}, 1, 2, 2, 1, true), 0);
  EXPECT_EQ(StoredColumn(*t, 2), (Values{2, 3}));
  EXPECT_EQ(t->CopyDataFromArray(TDoubleArray{}, 0, 0, 1, 1, true), -1);
  EXPECT_EQ(t->CopyDataFromArray(TDoubleArray{1}, 0, 1, 1, 1, true), -4);
}

TEST(DataTableCopyBlocks, ToMatrixNormalizesColumnsButRefusesReversedRows) {
  auto t = Grid(5, 5);
  TMatrix m(nullptr);
  m.Resize(6, 6);
  // The arguments are first column, first row, last column, last row, then the target column and
  // row. Columns 5 to 2 are turned round, while rows 5 to 2 in the next call but one are refused
  // with -3.
  EXPECT_EQ(t->CopyDataToMatrix(&m, 5, 1, 2, 2, 1, 1), 0);  // columns 2 .. 5
  EXPECT_EQ(m.Elem(1, 1), 21);
  EXPECT_EQ(m.Elem(4, 2), 52);
  EXPECT_EQ(m.Elem(5, 1), 0);
  EXPECT_EQ(t->CopyDataToMatrix(&m, 1, 5, 1, 2, 1, 1), -3);
  EXPECT_EQ(t->CopyDataToMatrix(&m, 1, 1, 7, 1, 1, 1), -2);
  EXPECT_EQ(t->CopyDataToMatrix(&m, 1, 1, 1, 1, 7, 1), -4);
  EXPECT_EQ(t->CopyDataToMatrix(nullptr, 1, 1, 1, 1, 1, 1), -1);
  EXPECT_EQ(t->CopyDataToMatrix(&m, 0, 0, 0, 0, 5, 6), 0);  // cut to 2 x 1
  EXPECT_EQ(m.Elem(5, 6), 11);
  EXPECT_EQ(m.Elem(6, 6), 21);
}

TEST(DataTableCopyBlocks, ArraysOutAndIn) {
  auto t = Grid(3, 2);
  TDouble2DArray d(2, TDoubleArray(3, -1));
  // The target position counts from 0 and the table range from 1. Starting at element 1 leaves the
  // -1 at the head of each column.
  EXPECT_EQ(t->CopyDataToArray(d, 2, 1, 3, 2, 0, 1), 0);
  EXPECT_EQ(d[0], (Values{-1, 21, 22}));
  EXPECT_EQ(d[1], (Values{-1, 31, 32}));
  TInt2DArray i(1, TIntArray(1));
  EXPECT_EQ(t->CopyDataToArray(i, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(i[0][0], 11);
  EXPECT_EQ(t->CopyDataToArray(i, 0, 0, 0, 0, 1, 0), -4);
  TInt2DArray none;
  EXPECT_EQ(t->CopyDataToArray(none, 0, 0, 0, 0, 0, 0), -1);

  TDouble2DArray dup;
  // An array without columns is refused and stays empty. One column of one element is enough, and
  // the array is then resized to the table's 3 x 2.
  EXPECT_EQ(t->DuplicateDataAsArray(dup), -1);
  EXPECT_TRUE(dup.empty());
  dup.assign(1, TDoubleArray(1));
  EXPECT_EQ(t->DuplicateDataAsArray(dup), 0);
  EXPECT_EQ(dup, (TDouble2DArray{{11, 12}, {21, 22}, {31, 32}}));

  TTableRecorder rec(*t);
  const TDouble2DArray src{{1, 2, 3}, {4, 5, 6}};
  // Takes elements 1 to 2 of both source columns. The first pair, 2 and 3, lands in column 3; the
  // second would need column 4.
  EXPECT_EQ(t->CopyDataFromArray(src, 0, 1, 1, 2, 3, 1), 0);  // column 1 beyond the table
  EXPECT_EQ(rec.Take(), (Events{"change"}));
  EXPECT_EQ(StoredColumn(*t, 3), (Values{2, 3}));
  EXPECT_EQ(t->CopyDataFromArray(src, 0, 0, 2, 0, 1, 1), -2);
  EXPECT_EQ(t->CopyDataFromArray(src, 0, 0, 0, 3, 1, 1), -3);
  EXPECT_EQ(t->CopyDataFromArray(src, 0, 0, 0, 0, 4, 1), -5);
  EXPECT_EQ(t->CopyDataFromArray(src, 1, 0, 0, 0, 1, 1), 0);  // reversed: nothing copied
  EXPECT_EQ(StoredColumn(*t, 1), (Values{11, 12}));
  EXPECT_EQ(rec.Take(), (Events{"change"}));  // only the reversed call announced itself

  TMatrix m(nullptr);
  m.Resize(2, 2);
  m.Fill(7);
  // The matrix would cover columns 2 to 3 and rows 2 to 3, but the table ends at row 2, so column
  // 3 keeps its 2 in row 1.
  EXPECT_EQ(t->CopyDataFromMatrix(&m, 0, 0, 0, 0, 2, 2), 0);
  EXPECT_EQ(rec.Take(), (Events{"change"}));
  EXPECT_EQ(StoredColumn(*t, 3), (Values{2, 7}));
  EXPECT_EQ(t->CopyDataFromMatrix(&m, 0, 0, 0, 0, 4, 2), -1);
}

// Two tables: a 3-row source with headers, states and a nominal column.
std::unique_ptr<TDataTable> Source() {
  auto s = MakeTable({{1.5, 2, 3}, {1, 2, 2.4}});
  s->SetColName(2, "kind");
  s->SetColAttrib(2, 7);
  s->SetNominalID(2, 1, "a");
  // From here on Elem rounds column 2, so the stored 2.4 arrives as 2 in the copies tested below.
  s->SetMScaleType(2, stNominal);
  s->SetNominalID(2, 1, "a");
  s->SetNominalID(2, 2, "b");
  s->SetNominalID(1, 3, "x");  // refused in an interval column
  s->SetCellState(2, 3, 2);
  s->SetRowName(2, "second");
  s->SetRowAttrib(3, -4);
  s->SetComment(u"source");
  return s;
}

TEST(DataTableCopyTables, CopyColumnFromCarriesTheHeaderAndReportsRowMismatch) {
  auto s = Source();
  auto t = Grid(2, 5);
  TTableRecorder rec(*t);
  // Here -3 is a report and no refusal: the source has 3 rows and the target 5, the first three
  // are copied and rows 4 and 5 keep 14 and 15.
  EXPECT_EQ(t->CopyColumnFrom(s.get(), 2, 1), -3);
  EXPECT_EQ(rec.Take(), (Events{"change", "state", "setup", "names", "attrib"}));
  EXPECT_EQ(StoredColumn(*t, 1), (Values{1, 2, 2, 14, 15}));  // rounded through Elem
  EXPECT_EQ(StateColumn(*t, 1), (std::vector<Byte>{0, 0, 2, 0, 0}));
  EXPECT_EQ(t->ColName(1).Str(), "kind");
  EXPECT_EQ(t->ColAttrib(1), 7);
  EXPECT_EQ(t->MScaleType(1), stNominal);
  EXPECT_EQ(t->NominalID(1, 2).Str(), "b");
  EXPECT_EQ(t->CopyColumnFrom(nullptr, 1, 1), -4);
  // Column 3 is missing in both tables, and the target's -2 comes before the source's -1.
  EXPECT_EQ(t->CopyColumnFrom(s.get(), 3, 3), -2);
  EXPECT_EQ(t->CopyColumnFrom(s.get(), 3, 1), -1);
}

TEST(DataTableCopyTables, CopyFromForcesBoundsIntoTheSourceAndSkipsCellsBeyond) {
  auto s = Source();
  auto t = Grid(2, 2);
  TTableRecorder rec(*t);
  t->CopyFrom(s.get(), 2, 9, 2, 2, 2, 1);  // rows 9 -> 3 and 2, turned round: 2 .. 3
  EXPECT_EQ(rec.Take(), (Events{"change", "state"}));
  EXPECT_EQ(StoredColumn(*t, 2), (Values{2, 2}));
  EXPECT_EQ(StateColumn(*t, 2), (std::vector<Byte>{0, 2}));
  // CopyFrom brings values and states but no header, so the column keeps its own name;
  // CopyColumnFrom above brought "kind" along.
  EXPECT_EQ(t->ColName(2).Str(), "C-2");
  t->CopyFrom(s.get(), 0, 0, 0, 0, 2, 2);  // only (1, 1) of the source lands on (2, 2)
  EXPECT_EQ(t->Elem(2, 2), 1.5);
  EXPECT_EQ(t->Elem(1, 2), 12);
}

TEST(DataTableCopyTables, CloneCopiesContentsAndReportsTheSizeTwice) {
  auto s = Source();
  auto t = Grid(4, 4);
  TTableRecorder rec(*t);
  t->Clone(s.get());
  // The numbers are the old columns and rows, then the new ones. The closing event repeats the
  // first, although the table has its new size by then.
  EXPECT_EQ(rec.Take(), (Events{"resize 4 4 2 3", "change", "state", "setup", "names", "attrib",
                                "resize 4 4 2 3"}));
  EXPECT_EQ(StoredColumn(*t, 2), (Values{1, 2, 2}));
  EXPECT_EQ(StoredColumn(*t, 1), (Values{1.5, 2, 3}));
  EXPECT_EQ(t->CellState(2, 3), 2);
  EXPECT_EQ(ColNames(*t), (std::vector<std::string>{"C-1", "kind"}));
  EXPECT_EQ(RowNames(*t), (std::vector<std::string>{"R-1", "second", "R-3"}));
  EXPECT_EQ(t->RowAttrib(3), -4);
  EXPECT_EQ(t->NominalID(2, 1).Str(), "a");
  EXPECT_EQ(t->Comment(), u"source");
  t->CopyContentsFrom(s.get());
  // The sizes already agree, yet the call still ends with a resize event.
  EXPECT_EQ(rec.Take(), (Events{"change", "state", "setup", "names", "attrib", "resize 2 3 2 3"}));
  EXPECT_FALSE(s->OnChange);  // handlers are not copied
}

TEST(DataTableSerialize, LongFormatWithColumnHeadsAndIndexes) {
  auto t = MakeTable({{1, 2, 3}, {4, 5, 6}});
  t->SetColName(1, "alpha");
  t->SetColName(2, "betagammadelta");
  t->SetRowName(1, "first");
  t->SetRowAttrib(1, 9);
  t->SetCellState(2, 1, 2);
  TTableRecorder rec(*t);
  t->Serialize(true, true);
  const auto ev = rec.Take();
  // Two columns of three rows become six rows, one for each cell, with three index columns before
  // the data.
  EXPECT_EQ(ev.front(), "resize 2 3 4 6");
  EXPECT_EQ(ev.back(), "setup");
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "change"), 0);
  EXPECT_EQ(ColNames(*t),
            (std::vector<std::string>{"(column)", "(col. index)", "(row index)", "(data)"}));
  EXPECT_EQ(t->MScaleType(1), stNominal);
  // The identifiers count from 0, but the text in them begins with the column number counted from
  // 1.
  EXPECT_EQ(t->NominalID(1, 0).Str(), "1:alpha");
  EXPECT_EQ(t->NominalID(1, 1).Str(), "2:betagamm");  // cut to 10 characters
  EXPECT_EQ(StoredColumn(*t, 1), (Values{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(StoredColumn(*t, 2), (Values{1, 1, 1, 2, 2, 2}));
  EXPECT_EQ(StoredColumn(*t, 3), (Values{1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(StoredColumn(*t, 4), (Values{1, 2, 3, 4, 5, 6}));
  // Source column c, row r lands in row (c - 1) * 3 + r, so row 4 is the first row of the second
  // column and repeats the name and attribute of row 1. The state set on cell (2, 1) moves to the
  // data column of that row.
  EXPECT_EQ(t->RowName(4).Str(), "first");
  EXPECT_EQ(t->RowAttrib(4), 9);
  EXPECT_EQ(t->CellState(4, 4), 2);
  EXPECT_EQ(t->CellState(4, 1), 0);
  EXPECT_EQ(t->MScaleType(4), stInterval);
}

TEST(DataTableSerialize, SingleDataColumnTakesTheHighestScaleType) {
  auto t = MakeTable({{1, 2}, {3, 4}});
  t->SetMScaleType(1, stRatio);
  // With both flags off, the data column is all that is left: 2 x 2 cells give 4 rows, one source
  // column after the other.
  t->Serialize(false, false);
  EXPECT_EQ(t->NrOfColumns(), 1);
  EXPECT_EQ(t->NrOfRows(), 4);
  EXPECT_EQ(t->ColName(1).Str(), "(data)");
  EXPECT_EQ(t->MScaleType(1), stRatio);
  EXPECT_EQ(StoredColumn(*t, 1), (Values{1, 2, 3, 4}));
}

}  // namespace
}  // namespace kyt
