/*
 * Checks the basic behaviour of TMatrix: its initial state, size changes, cell access, precision,
 * range correction, copying of whole matrices, checksum and notifications. A recorder attached to
 * a matrix logs its events in order, and the tests compare that log as well as the cells, so the
 * number and order of events is part of what they fix. Columns and rows count from 1, and the
 * nested lists give a matrix column by column. Private notification routines are reached through a
 * small access struct in the detail namespace.
 */
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "container_events.h"
#include "container_test_util.h"
#include "numerics/KYT_matrix.h"
#include "tests/support/kyt_test.h"

namespace kyt {

namespace detail {
// Reaches the matrix's private notification routines.
struct TMatrixTestAccess {
  static void PercDone(TMatrix& m, TObject* Sender, Integer Percent) {
    m.PercDone(Sender, Percent);
  }
  // The arguments are passed on in the same order, which the test below reads back from the text
  // of the recorded event.
  static void SortExchange(TMatrix& m, Byte What, Integer i1, Integer i2, Integer f, Integer l) {
    m.SortExchange(What, i1, i2, f, l);
  }
};
}  // namespace detail

namespace {

using test::Cells;
using test::MakeMatrix;
using test::Seq;
using test::TEventRecorder;

TEST(MatrixCore, NewMatrixIsOneByOneZero) {
  TMatrix m(nullptr);
  EXPECT_EQ(m.NrOfColumns(), 1);
  EXPECT_EQ(m.NrOfRows(), 1);
  EXPECT_EQ(m.GetVal(1, 1), 0.0);
  EXPECT_TRUE(m.DataID().empty());
  EXPECT_EQ(m.Precision(1), 15);
  EXPECT_EQ(m.Precision(2), -1);
  EXPECT_EQ(m.ClassName(), u"TMatrix");
  // CRC-32 of the single byte 0 is D202EF8D (zlib.crc32(b'\0'), python3), in every lane.
  EXPECT_EQ(m.CRCofData(), u"D202EF8DD202EF8DD202EF8DD202EF8DD202EF8DD202EF8DD202EF8DD202EF8D");
}

// The lanes are 8 hex digits for each of the 8 byte positions of a Double. Bytes 0 .. 5 are zero
// in all four values, so the first six lanes agree. Byte 6 runs F0, 08, 00, 10 in column order but
// would run F0, 00, 08, 10 row by row, while byte 7 is 3F, 40, 40, 40 either way: only the seventh
// lane tells the two orders apart.
TEST(MatrixCore, CRCofDataVisitsColumnByColumn) {
  // Cells 1, 3, 2, 4 in column order: zlib.crc32 of the k-th bytes of struct.pack('<d', x) of
  // each, '%08X' per lane (python3).
  auto m = MakeMatrix({{1, 3}, {2, 4}});
  EXPECT_EQ(m->CRCofData(), u"2144DF1C2144DF1C2144DF1C2144DF1C2144DF1C2144DF1CB48688677F33B4BE");
}

TEST(MatrixCore, ResizeKeepsTheOverlap) {
  struct Case {
    const char* Name;
    Integer Nc, Nr;
    bool Result;
    TDouble2DArray After;
    std::vector<std::string> Events;
  };
  const TDouble2DArray Start = {{11, 12, 13}, {21, 22, 23}};  // 2 columns of 3 rows
  // False means that nothing changed, which covers an invalid size and the present size alike.
  // Going to 3 x 2 drops row 3, keeps 11, 12, 21 and 22 in their places and gives the new column
  // zeros.
  const std::vector<Case> Cases = {
      {"no columns", 0, 5, false, Start, {}},
      {"negative rows", 3, -1, false, Start, {}},
      {"same size", 2, 3, false, Start, {}},
      {"3 x 2", 3, 2, true, {{11, 12}, {21, 22}, {0, 0}}, {"change", "resize"}},
      {"1 x 4", 1, 4, true, {{11, 12, 13, 0}}, {"change", "resize"}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto m = MakeMatrix(Start);
    TEventRecorder Rec(*m);
    EXPECT_EQ(m->Resize(c.Nc, c.Nr), c.Result);
    EXPECT_EQ(Cells(*m), c.After);
    EXPECT_EQ(Rec.Events(), c.Events);
  }
}

TEST(MatrixCore, SizeSettersAndResizeAndClear) {
  auto m = MakeMatrix({{1, 2}, {3, 4}});
  TEventRecorder Rec(*m);
  m->SetNrOfColumns(0);
  m->SetNCols(-4);
  m->SetNrOfRows(0);
  // The size is already 2 x 2, so the call returns false and does not clear the cells either.
  EXPECT_FALSE(m->ResizeAndClear(2, 2));
  EXPECT_EQ(Cells(*m), (TDouble2DArray{{1, 2}, {3, 4}}));
  EXPECT_TRUE(Rec.Events().empty());
  m->SetNRows(3);
  EXPECT_EQ(Cells(*m), (TDouble2DArray{{1, 2, 0}, {3, 4, 0}}));
  Rec.Clear();
  // Five events: a change and resize pair for the new size, one change, and then a second pair.
  EXPECT_TRUE(m->ResizeAndClear(1, 2));
  EXPECT_EQ(Cells(*m), (TDouble2DArray{{0, 0}}));
  EXPECT_EQ(Rec.Events(),
            (std::vector<std::string>{"change", "resize", "change", "change", "resize"}));
}

TEST(MatrixCore, AccessOutsideReadsZeroAndWritesNothing) {
  auto m = MakeMatrix({{1, 2}, {3, 4}, {5, 6}});
  TEventRecorder Rec(*m);
  // One step beyond each edge of the 3 columns and 2 rows, plus negative and very large indices.
  const struct {
    Integer c, r;
  } Outside[] = {{0, 1}, {4, 1}, {1, 0}, {1, 3}, {-1, -1}, {2147483647, 1}};
  for (const auto& p : Outside) {
    SCOPED_TRACE(testing::Message() << p.c << ", " << p.r);
    EXPECT_EQ(m->GetVal(p.c, p.r), 0.0);
    m->SetVal(p.c, p.r, 9.0);
  }
  EXPECT_EQ(Cells(*m), (TDouble2DArray{{1, 2}, {3, 4}, {5, 6}}));
  EXPECT_TRUE(Rec.Events().empty());
  // The last valid cell, written and read through the other pair of accessors; it is the only
  // write here that notifies.
  m->SetElem(3, 2, 7.5);
  EXPECT_EQ(m->Elem(3, 2), 7.5);
  EXPECT_EQ(Rec.Events(), std::vector<std::string>{"change"});
}

TEST(MatrixCore, PrecisionIsClampedAndIndexedByTwo) {
  struct Case {
    Integer Ix, Value;
    Integer First, Second;
  };
  // Values are held to -1 .. 25, so 30 becomes 25 and -5 becomes -1. Indices 0 and 1 reach the
  // first precision, 2 and 7 the second; the one not addressed keeps its initial 15 or -1.
  const std::vector<Case> Cases = {
      {1, 30, 25, -1}, {1, -5, -1, -1}, {0, 7, 7, -1}, {7, 3, 15, 3}, {2, 25, 15, 25},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Ix << " := " << c.Value);
    TMatrix m(nullptr);
    TEventRecorder Rec(m);
    m.SetPrecision(c.Ix, c.Value);
    EXPECT_EQ(m.Precision(0), c.First);
    EXPECT_EQ(m.Precision(1), c.First);
    EXPECT_EQ(m.Precision(2), c.Second);
    EXPECT_EQ(m.Precision(7), c.Second);
    EXPECT_TRUE(Rec.Events().empty());
  }
}

TEST(MatrixCore, RangeRoutines) {
  struct Case {
    Integer Lo, Hi;
    Integer ExpLo, ExpHi, RowResult, ColResult;
  };
  // On 10 rows and 10 columns: a reversed pair alone counts for rows, not for columns.
  const std::vector<Case> Cases = {
      {5, 2, 2, 5, -1, 0},    {0, 0, 1, 10, 0, 0},     {0, 3, 1, 3, -1, -1},
      {4, 99, 4, 10, -1, -1}, {99, -3, 1, 10, -1, -1}, {2, 9, 2, 9, 0, 0},
  };
  TMatrix m(nullptr);
  m.Resize(10, 10);
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Lo << ", " << c.Hi);
    Integer Lo = c.Lo, Hi = c.Hi;
    EXPECT_EQ(m.MakeValidRowRange(Lo, Hi), c.RowResult);
    EXPECT_EQ(Lo, c.ExpLo);
    EXPECT_EQ(Hi, c.ExpHi);
    // The first call has changed both variables through its parameters, so the column check needs
    // the original pair again.
    Lo = c.Lo;
    Hi = c.Hi;
    EXPECT_EQ(m.MakeValidColRange(Lo, Hi), c.ColResult);
    EXPECT_EQ(Lo, c.ExpLo);
    EXPECT_EQ(Hi, c.ExpHi);
  }
}

// Clone takes over size and cells only; the target keeps its own data ID and precision.
TEST(MatrixCore, CloneCopiesSizeAndValuesCellByCell) {
  auto Src = MakeMatrix({{1, 2}, {3, 4}});
  Src->SetDataID(u"source");
  TMatrix m(nullptr);
  m.SetDataID(u"mine");
  m.SetPrecision(1, 3);
  TEventRecorder Rec(m);
  m.Clone(Src.get());
  EXPECT_EQ(Cells(m), (TDouble2DArray{{1, 2}, {3, 4}}));
  EXPECT_EQ(m.DataID(), u"mine");
  EXPECT_EQ(m.Precision(1), 3);
  // The resize from 1 x 1 gives the first pair, the four cells one change each, and a further pair
  // closes the copy.
  EXPECT_EQ(Rec.Events(),
            Seq({{"change", "resize"}, TEventRecorder::Repeat("change", 4), {"change", "resize"}}));
  Rec.Clear();
  m.Clone(nullptr);
  EXPECT_TRUE(Rec.Events().empty());
  // Cloning a matrix into itself must leave its cells intact.
  m.Clone(&m);
  EXPECT_EQ(Cells(m), (TDouble2DArray{{1, 2}, {3, 4}}));
}

// In contrast to Clone, Assign also takes the data ID, both precisions and the event handlers, and
// it stays silent.
TEST(MatrixCore, AssignCopiesEverythingButRaisesNoEvent) {
  auto Src = MakeMatrix({{1, 2, 3}});
  Src->SetDataID(u"data");
  Src->SetPrecision(1, 4);
  Src->SetPrecision(2, 6);
  int Changes = 0, Resizes = 0, Percents = 0;
  Src->OnChange = [&Changes](TObject*) { ++Changes; };
  Src->OnResize = [&Resizes](TObject*) { ++Resizes; };
  Src->OnPercentDone = [&Percents](TObject*, Integer) { ++Percents; };
  TMatrix m(nullptr);
  TEventRecorder Rec(m);
  m.Assign(Src.get());
  EXPECT_EQ(Changes + Resizes, 0);
  EXPECT_EQ(Cells(m), (TDouble2DArray{{1, 2, 3}}));
  EXPECT_EQ(m.DataID(), u"data");
  EXPECT_EQ(m.Precision(1), 4);
  EXPECT_EQ(m.Precision(2), 6);
  // m now calls Src's handlers.
  m.Resize(2, 2);
  detail::TMatrixTestAccess::PercDone(m, nullptr, 50);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Resizes, 1);
  EXPECT_EQ(Percents, 1);
  // The recorder's handlers on m were replaced by those of Src, so it has seen neither the
  // assignment nor the resize.
  EXPECT_TRUE(Rec.Events().empty());
  TVector v(nullptr);
  KYT_EXPECT_RAISES(m.Assign(&v), EConvertError, "Cannot assign a TVector to a TMatrix");
  TMatrix n(nullptr);
  // AssignTo copies the other way, from m into n, so n gets the 2 columns m has had since its
  // resize.
  m.AssignTo(&n);
  EXPECT_EQ(n.NrOfColumns(), 2);
}

TEST(MatrixCore, PrivateNotificationsNameTheMatrix) {
  TMatrix m(nullptr);
  TObject Other;
  TObject* SeenSender = nullptr;
  Integer SeenPercent = -1;
  m.OnPercentDone = [&](TObject* Sender, Integer p) {
    SeenSender = Sender;
    SeenPercent = p;
  };
  // The handler receives the matrix as sender, although Other is passed in.
  detail::TMatrixTestAccess::PercDone(m, &Other, 37);
  EXPECT_EQ(SeenSender, &m);
  EXPECT_EQ(SeenPercent, 37);
  TEventRecorder Rec(m);
  detail::TMatrixTestAccess::SortExchange(m, 2, 3, 4, 1, 9);
  EXPECT_EQ(Rec.Events(), std::vector<std::string>{"exchange 2 3 4 1 9"});
}

TEST(MatrixCore, FillWritesEveryCellWithOneChange) {
  auto m = MakeMatrix({{1, 2}, {3, 4}, {5, 6}});
  TEventRecorder Rec(*m);
  m->Fill(-0.5);
  EXPECT_EQ(Cells(*m), (TDouble2DArray{{-0.5, -0.5}, {-0.5, -0.5}, {-0.5, -0.5}}));
  // One event for the whole fill, not one for each of the 6 cells.
  EXPECT_EQ(Rec.Events(), std::vector<std::string>{"change"});
}

TEST(MatrixCore, ColumnValuesViewTheStorageWithoutEvents) {
  auto m = MakeMatrix({{1.5, -2.0, 3.25}, {0.0, 7.0, -1e300}});
  TEventRecorder Rec(*m);
  const std::span<const Double> c1 = m->ColumnValues(1), c2 = m->ColumnValues(2);
  EXPECT_EQ(std::vector<Double>(c1.begin(), c1.end()), (std::vector<Double>{1.5, -2.0, 3.25}));
  EXPECT_EQ(std::vector<Double>(c2.begin(), c2.end()), (std::vector<Double>{0.0, 7.0, -1e300}));
  // The span counts from 0, so row 3 of column 2 is c2[2].
  m->SetVal(2, 3, 4.0);  // a view sees later writes to its cells
  EXPECT_EQ(c2[2], 4.0);
  Rec.Clear();
  // A column number outside 1 .. 2 gives an empty view instead of an error.
  for (const Integer Col : {0, 3, -1}) EXPECT_TRUE(m->ColumnValues(Col).empty()) << Col;
  (void)m->ColumnValues(1);
  EXPECT_TRUE(Rec.Events().empty());
}

}  // namespace
}  // namespace kyt
