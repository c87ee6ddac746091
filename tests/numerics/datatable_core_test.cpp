/*
 * Checks how a TDataTable keeps its cell values, held in a TMatrix, in step with the names,
 * attributes, scale types and cell states it stores beside them. Tests typically build a small
 * table, attach a TTableRecorder, make a change and compare both the contents and the exact
 * sequence of events; Take hands over the recorded events and empties the recorder. Indexes are
 * column first, then row, both starting at 1. Later groups cover a matrix lent to the table, where
 * lifetimes and handlers matter, and copying with Assign.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datatable_test_util.h"
#include "numerics/KYT_datatable.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::ColNames;
using test::MakeTable;
using test::RowNames;
using test::StateColumn;
using test::StoredColumn;
using test::TTableRecorder;
using Events = std::vector<std::string>;

// A table without any sizing already has one cell, so column 1 and row 1 can be read at once.
// Table and matrix are asked separately because both report a size and the two must agree.
TEST(DataTableCore, NewTableIsOneByOneInterval) {
  TDataTable t(nullptr);
  EXPECT_EQ(t.NrOfColumns(), 1);
  EXPECT_EQ(t.NrOfRows(), 1);
  EXPECT_EQ(t.NumericData()->NrOfColumns(), 1);
  EXPECT_EQ(t.NumericData()->NrOfRows(), 1);
  EXPECT_EQ(t.Elem(1, 1), 0.0);
  EXPECT_EQ(t.CellState(1, 1), 0);
  EXPECT_EQ(t.ColName(1).Str(), "C-1");
  EXPECT_EQ(t.RowName(1).Str(), "R-1");
  EXPECT_EQ(t.ColAttrib(1), 0);
  EXPECT_EQ(t.RowAttrib(1), 0);
  EXPECT_EQ(t.MScaleType(1), stInterval);
  EXPECT_EQ(t.CountNominalIDs(1), 0);
  EXPECT_TRUE(t.Comment().empty());
  EXPECT_EQ(MScaleTypeNames[stOrdinal], u"Ordinal");
}

TEST(DataTableCore, ResizeGivesDefaultsAndRaisesOnlyOnResize) {
  TDataTable t(nullptr);
  TTableRecorder rec(t);
  t.Resize(3, 2);
  // The event text holds old columns, old rows, new columns, new rows: from 1 x 1 to 3 x 2.
  EXPECT_EQ(rec.Take(), Events{"resize 1 1 3 2"});
  EXPECT_EQ(ColNames(t), (std::vector<std::string>{"C-1", "C-2", "C-3"}));
  EXPECT_EQ(RowNames(t), (std::vector<std::string>{"R-1", "R-2"}));
  for (Integer c = 1; c <= 3; ++c) {
    EXPECT_EQ(t.MScaleType(c), stInterval);
    EXPECT_EQ(t.ColAttrib(c), 0);
    EXPECT_EQ(StoredColumn(t, c), (std::vector<Double>{0, 0}));
    EXPECT_EQ(StateColumn(t, c), (std::vector<Byte>{0, 0}));
  }
  // Asking for the size the table already has raises nothing, whether through Resize or through
  // the setters for one dimension.
  t.Resize(3, 2);
  t.SetNrCols(3);
  t.SetNrRows(2);
  EXPECT_TRUE(rec.Events().empty());
  // Sizes below 1 are refused: table and matrix keep agreeing.
  t.Resize(0, 5);
  t.SetNrRows(0);
  t.SetNrCols(-2);
  EXPECT_TRUE(rec.Events().empty());
  EXPECT_EQ(t.NrOfColumns(), 3);
  EXPECT_EQ(t.NumericData()->NrOfRows(), 2);
}

TEST(DataTableCore, ARowOrColumnAtATimeKeepsEveryCell) {
  // Columns (1, 2) and (3, 4), cell (2, 1) in state 64, row 2 named "b" with attribute 7; then
  // rows added one by one up to 5, columns up to 4, rows cut to 3 and one added again. Kept
  // cells keep their values, states, names and attributes; every new one is 0 with its default
  // name ("R-4" for the row added last, not the name the cut row had).
  auto t = MakeTable({{1, 2}, {3, 4}});
  t->SetCellState(2, 1, 64);
  t->SetRowName(2, "b");
  t->SetRowAttrib(2, 7);
  // Growing in single steps runs the resize repeatedly over existing contents, so a cell misplaced
  // by one step would show up in the comparisons below.
  for (Integer r = 3; r <= 5; ++r) t->SetNrRows(r);
  for (Integer c = 3; c <= 4; ++c) t->SetNrCols(c);
  t->SetRowName(4, "d");
  t->SetNrRows(3);
  t->SetNrRows(4);
  EXPECT_EQ(StoredColumn(*t, 1), (std::vector<Double>{1, 2, 0, 0}));
  EXPECT_EQ(StoredColumn(*t, 2), (std::vector<Double>{3, 4, 0, 0}));
  EXPECT_EQ(StoredColumn(*t, 4), (std::vector<Double>{0, 0, 0, 0}));
  // The state set at column 2, row 1 must stay in its place although both dimensions changed
  // since.
  EXPECT_EQ(StateColumn(*t, 2), (std::vector<Byte>{64, 0, 0, 0}));
  EXPECT_EQ(StateColumn(*t, 3), (std::vector<Byte>{0, 0, 0, 0}));
  EXPECT_EQ(RowNames(*t), (std::vector<std::string>{"R-1", "b", "R-3", "R-4"}));
  EXPECT_EQ(ColNames(*t), (std::vector<std::string>{"C-1", "C-2", "C-3", "C-4"}));
  EXPECT_EQ(t->RowAttrib(2), 7);
  EXPECT_EQ(t->RowAttrib(4), 0);
  EXPECT_EQ(t->NumericData()->NrOfColumns(), 4);
  EXPECT_EQ(t->NumericData()->NrOfRows(), 4);
}

// What a removed column held must not come back when the column is added again. Columns 2 and 3
// get a name, a scale type, a state and an attribute first, so leftovers of each kind would be
// noticed.
TEST(DataTableCore, ShrinkAndGrowBackGivesDefaults) {
  auto t = MakeTable({{1, 2}, {3, 4}, {5, 6}});
  t->SetColName(2, "temp");
  t->SetMScaleType(3, stNominal);
  t->SetCellState(2, 1, 64);
  t->SetColAttrib(3, 9);
  // Attached after the preparation, so that the events of the setters above are not in the record.
  TTableRecorder rec(*t);
  t->SetNrCols(1);
  t->SetNrCols(3);
  EXPECT_EQ(rec.Take(), (Events{"resize 3 2 1 2", "resize 1 2 3 2"}));
  EXPECT_EQ(ColNames(*t), (std::vector<std::string>{"C-1", "C-2", "C-3"}));
  EXPECT_EQ(t->MScaleType(3), stInterval);
  EXPECT_EQ(t->ColAttrib(3), 0);
  EXPECT_EQ(StoredColumn(*t, 2), (std::vector<Double>{0, 0}));
  EXPECT_EQ(StateColumn(*t, 2), (std::vector<Byte>{0, 0}));
  EXPECT_EQ(StoredColumn(*t, 1), (std::vector<Double>{1, 2}));
}

TEST(DataTableCore, CategorialColumnsReadRoundedHalvesToEven) {
  TDataTable t(nullptr);
  t.Resize(2, 1);
  // Only column 1 becomes ordinal; column 2 stays interval and serves as the comparison for the
  // same stored value.
  t.SetMScaleType(1, stOrdinal);
  struct Case {
    Double Stored, Read;
  };
  // Ties go to the even neighbour: 2.5 reads as 2 and 3.5 as 4. -0.5 gives a zero whose sign does
  // not matter to the comparison, and 2.4 is ordinary rounding.
  for (const Case& k : {Case{2.5, 2.0}, Case{3.5, 4.0}, Case{-0.5, 0.0}, Case{2.4, 2.0}}) {
    SCOPED_TRACE(k.Stored);
    t.SetElem(1, 1, k.Stored);
    t.SetElem(2, 1, k.Stored);
    EXPECT_EQ(t.Elem(1, 1), k.Read);
    // Rounding happens on reading through the table; the matrix keeps the fraction, so 2.5 is
    // still there.
    EXPECT_EQ(t.NumericData()->GetVal(1, 1), k.Stored);
    EXPECT_EQ(t.Elem(2, 1), k.Stored);  // interval column: as stored
  }
}

TEST(DataTableCore, CellWritesAndTheirEvents) {
  TDataTable t(nullptr);
  TTableRecorder rec(t);
  t.SetElem(1, 1, 7.0);
  // One write through the table raises two change events, while a write directly to the matrix, at
  // the end of this test, raises one.
  EXPECT_EQ(rec.Take(), (Events{"change", "change"}));
  // Columns 2 and 0 both lie outside the 1 x 1 table, so these writes are dropped without an
  // event.
  t.SetElem(2, 1, 7.0);
  t.SetElem(0, 1, 7.0);
  EXPECT_TRUE(rec.Take().empty());
  t.SetCellState(1, 1, 0);  // unchanged
  EXPECT_TRUE(rec.Take().empty());
  t.SetCellState(1, 1, 2);
  EXPECT_EQ(rec.Take(), Events{"state"});
  t.SetIsEmpty(1, 1, true);  // already empty: the state stays, OnChange anyway
  EXPECT_EQ(rec.Take(), Events{"change"});
  // Marking as imputed adds 32 to the state and leaves the empty bit 2 alone: 2 + 32 = 34. The
  // cell therefore still does not count as a number.
  t.SetIsImputed(1, 1, true);
  EXPECT_EQ(rec.Take(), (Events{"state", "change"}));
  EXPECT_EQ(t.CellState(1, 1), 34);
  EXPECT_TRUE(t.IsImputed(1, 1));
  EXPECT_FALSE(t.IsNumber(1, 1));
  // Clearing the empty bit takes 34 to 32; an imputed cell that is not empty counts as a number.
  t.SetIsEmpty(1, 1, false);
  EXPECT_EQ(t.CellState(1, 1), 32);
  EXPECT_TRUE(t.IsNumber(1, 1));
  rec.Clear();
  t.SetIsEmpty(5, 5, true);  // outside: no state, but OnChange
  EXPECT_EQ(rec.Take(), Events{"change"});
  t.NumericData()->SetVal(1, 1, 3.0);  // the matrix's change is the table's
  EXPECT_EQ(rec.Take(), Events{"change"});
}

TEST(DataTableCore, NamesAttributesCommentAndScaleTypes) {
  TDataTable t(nullptr);
  t.Resize(2, 2);
  TTableRecorder rec(t);
  const std::string Sixty(60, 'x');
  t.SetColName(1, Sixty);
  // Names are cut to 50 characters, so the 60 passed in lose their last ten.
  EXPECT_EQ(t.ColName(1).Str(), std::string(50, 'x'));
  t.SetRowName(2, "second");
  t.SetColAttrib(2, -5);
  t.SetRowAttrib(1, 300);
  t.SetMScaleType(2, stRatio);
  t.SetComment(u"a\tb\r\nc");
  // Scale type and comment share the setup event; names and attributes have their own.
  EXPECT_EQ(rec.Take(), (Events{"names", "names", "attrib", "attrib", "setup", "setup"}));
  // Tab, carriage return and line feed are removed, not replaced by blanks.
  EXPECT_EQ(t.Comment(), u"abc");
  EXPECT_EQ(t.RowName(2).Str(), "second");
  EXPECT_EQ(t.ColAttrib(2), -5);
  EXPECT_EQ(t.RowAttrib(1), 300);
  EXPECT_EQ(t.GetMScaleType(2), stRatio);
  // Masked attribute writes replace only the bits of the mask.
  t.SetRowAttributes(0x0F);
  // The value comes first, the mask second. The call above without a mask replaced the whole 300
  // by 0x0F; here only bits 0x30 are taken from 0xF0, giving 0x0F + 0x30 = 0x3F.
  t.SetRowAttributes(0xF0, 0x30);
  EXPECT_EQ(t.RowAttrib(1), 0x3F);
  t.SetColAttributes(-1, 0xFF00);
  EXPECT_EQ(t.ColAttrib(1), 0xFF00);
  // -5 is 0xFFFFFFFB, whose bits under the mask 0xFF00 are already set, so the value stays the
  // same.
  EXPECT_EQ(t.ColAttrib(2), static_cast<Integer>(0xFFFFFFFBu));
  // One event per call, although each call touches both rows or both columns.
  EXPECT_EQ(rec.Take(), (Events{"attrib", "attrib", "attrib"}));
  // Writes outside are ignored without an event.
  t.SetColName(3, "x");
  t.SetRowName(0, "x");
  t.SetColAttrib(3, 1);
  t.SetRowAttrib(3, 1);
  t.SetMScaleType(0, stNominal);
  EXPECT_TRUE(rec.Take().empty());
}

TEST(DataTableCore, ReadsOutsideGiveNeutralValues) {
  // One column with two rows, so column 2 and row 3 are the first indexes outside.
  auto t = MakeTable({{1, 2}});
  EXPECT_EQ(t->Elem(2, 1), 0.0);
  EXPECT_EQ(t->Elem(1, 0), 0.0);
  EXPECT_EQ(t->CellState(1, 3), 0);
  // A cell outside reads as state 0, and state 0 means a number that is not empty.
  EXPECT_TRUE(t->IsNumber(0, 0));
  EXPECT_FALSE(t->IsEmpty(9, 9));
  EXPECT_EQ(t->ColName(2).Length(), 0u);
  EXPECT_EQ(t->RowName(3).Length(), 0u);
  EXPECT_EQ(t->ColAttrib(0), 0);
  EXPECT_EQ(t->MScaleType(2), stUnknown);
}

TEST(DataTableCore, RangeNormalization) {
  TDataTable t(nullptr);
  t.Resize(6, 6);
  struct Case {
    // The bounds are corrected in place. Columns and rows get separate expected results because a
    // reversed pair such as 5, 2 returns 0 for columns but -1 for rows, though both become 2, 5.
    Integer Lo, Hi, WantLo, WantHi, ColResult, RowResult;
  };
  // The pair 0, 0 stands for the full range and returns 0, whereas a single bound outside is
  // clamped with -1: 0, 3 becomes 1, 3. The pair 9, -1 is both reversed and clamped, ending as 1,
  // 6.
  const Case Cases[] = {{5, 2, 2, 5, 0, -1},   {0, 0, 1, 6, 0, 0}, {0, 3, 1, 3, -1, -1},
                        {2, 10, 2, 6, -1, -1}, {2, 4, 2, 4, 0, 0}, {9, -1, 1, 6, -1, -1}};
  for (const Case& k : Cases) {
    SCOPED_TRACE(std::to_string(k.Lo) + ", " + std::to_string(k.Hi));
    Integer lo = k.Lo, hi = k.Hi;
    EXPECT_EQ(t.MakeValidColRange(lo, hi), k.ColResult);
    EXPECT_EQ(lo, k.WantLo);
    EXPECT_EQ(hi, k.WantHi);
    // The column call has overwritten both bounds, so they are loaded afresh for the row call.
    lo = k.Lo;
    hi = k.Hi;
    EXPECT_EQ(t.MakeValidRowRange(lo, hi), k.RowResult);
    EXPECT_EQ(lo, k.WantLo);
    EXPECT_EQ(hi, k.WantHi);
  }
}

TEST(DataTableCore, ClearKeepsSizeAndRaisesInOrder) {
  auto t = MakeTable({{1, 2}, {3, 4}});
  t->SetColName(1, "a");
  t->SetRowAttrib(2, 4);
  t->SetCellState(2, 2, 128);
  // Adding a nominal ID also makes the column nominal, which gives the scale type check after
  // Clear something to detect.
  t->AddNominalID(2, "red");
  t->SetComment(u"note");
  TTableRecorder rec(*t);
  t->Clear();
  // One event for each kind of content, in this order, and no resize because the size stays.
  EXPECT_EQ(rec.Take(), (Events{"change", "names", "attrib", "state", "setup"}));
  EXPECT_EQ(t->NrOfColumns(), 2);
  EXPECT_EQ(ColNames(*t), (std::vector<std::string>{"C-1", "C-2"}));
  EXPECT_EQ(t->RowAttrib(2), 0);
  EXPECT_EQ(t->CellState(2, 2), 0);
  EXPECT_EQ(t->MScaleType(2), stInterval);
  EXPECT_EQ(t->CountNominalIDs(2), 0);
  EXPECT_TRUE(t->Comment().empty());
  EXPECT_EQ(StoredColumn(*t, 2), (std::vector<Double>{0, 0}));
}

TEST(DataTableCore, HelpersRaiseTheirEvents) {
  TDataTable t(nullptr);
  TTableRecorder rec(t);
  t.ChangedData();
  t.ChangedSetup();
  t.ChangedNames();
  t.ChangedAttrib();
  t.ChangedCellStates();
  // DataHasChanged and PercDone take a sender first and accept null for it; the former raises the
  // same event as ChangedData.
  t.DataHasChanged(nullptr);
  t.PercDone(nullptr, 40);
  EXPECT_EQ(rec.Take(),
            (Events{"change", "setup", "names", "attrib", "state", "change", "percent 40"}));
}

TEST(DataTableCore, SortNotificationKeepsStatesInStep) {
  auto t = MakeTable({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  test::SetStates(*t, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  TTableRecorder rec(*t);
  // The matrix announces that rows 1 and 3 were exchanged over columns 1 .. 2: the table
  // exchanges their states there; names stay (no value sort carrying headers is running).
  t->NumericData()->OnSortExchange(t->NumericData(), 2, 1, 3, 1, 2);
  EXPECT_EQ(StateColumn(*t, 1), (std::vector<Byte>{3, 2, 1}));
  EXPECT_EQ(StateColumn(*t, 2), (std::vector<Byte>{6, 5, 4}));
  // Column 3 lies outside the announced range 1 .. 2 and keeps its states.
  EXPECT_EQ(StateColumn(*t, 3), (std::vector<Byte>{7, 8, 9}));
  EXPECT_EQ(RowNames(*t), (std::vector<std::string>{"R-1", "R-2", "R-3"}));
  // Columns 2 and 3 over rows 2 .. 3.
  t->ExchangeDuringSort(nullptr, 1, 2, 3, 2, 3);
  // Before this exchange column 2 held 6, 5, 4 and column 3 held 7, 8, 9; only rows 2 and 3 swap,
  // so the 6 and the 7 stay.
  EXPECT_EQ(StateColumn(*t, 2), (std::vector<Byte>{6, 8, 9}));
  EXPECT_EQ(StateColumn(*t, 3), (std::vector<Byte>{7, 5, 4}));
  EXPECT_EQ(ColNames(*t), (std::vector<std::string>{"C-1", "C-2", "C-3"}));
  // The first number tells the direction, 2 for rows and 1 for columns; then come the two
  // exchanged indexes and the range they were exchanged over.
  EXPECT_EQ(rec.Take(), (Events{"exchange 2 1 3 1 2", "exchange 1 2 3 2 3"}));
  // Indexes outside the table exchange nothing but are still announced.
  t->ExchangeDuringSort(nullptr, 2, 1, 9, 1, 3);
  EXPECT_EQ(StateColumn(*t, 1), (std::vector<Byte>{3, 2, 1}));
  EXPECT_EQ(rec.Take(), Events{"exchange 2 1 9 1 3"});
}

// ---- the lent matrix
// -----------------------------------------------------------------------------

TEST(DataTableLentMatrix, TableWorksOnTheLentMatrix) {
  TMatrix m(nullptr);
  m.Resize(4, 7);
  m.SetVal(3, 5, 2.5);
  {
    TDataTable t(nullptr);
    // Set before the loan so that the interval check below shows the table starting with fresh
    // scale types for the lent matrix.
    t.SetMScaleType(1, stNominal);
    TTableRecorder rec(t);
    t.AssignAnotherDataMatrix(&m);
    // The resize is announced twice with the same sizes. The five content events follow, with
    // setup second, unlike the order Clear uses.
    EXPECT_EQ(rec.Take(), (Events{"resize 1 1 4 7", "resize 1 1 4 7", "change", "setup", "names",
                                  "attrib", "state"}));
    EXPECT_EQ(t.NumericData(), &m);
    EXPECT_EQ(t.NrOfColumns(), 4);
    EXPECT_EQ(t.NrOfRows(), 7);
    for (Integer c = 1; c <= 4; ++c) EXPECT_EQ(t.MScaleType(c), stInterval);
    EXPECT_EQ(t.Elem(3, 5), 2.5);
    m.SetVal(1, 1, 9.0);
    EXPECT_EQ(rec.Take(), Events{"change"});
    t.Resize(2, 3);  // resizing the table resizes the lent matrix
    EXPECT_EQ(m.NrOfColumns(), 2);
    EXPECT_EQ(m.NrOfRows(), 3);
    rec.Clear();
  }
  // The table is gone: the matrix lives on without handlers into it.
  EXPECT_FALSE(m.OnChange);
  EXPECT_FALSE(m.OnSortExchange);
  // A handler left behind would call into the destroyed table here.
  m.SetVal(1, 1, 4.0);
  EXPECT_EQ(m.GetVal(1, 1), 4.0);
}

TEST(DataTableLentMatrix, ASecondLendingGivesTheFirstMatrixBack) {
  // Declared before the table, so both matrices outlive it.
  TMatrix m1(nullptr), m2(nullptr);
  m1.Resize(2, 2);
  m2.Resize(3, 1);
  TDataTable t(nullptr);
  t.AssignAnotherDataMatrix(&m1);
  t.AssignAnotherDataMatrix(&m2);
  EXPECT_EQ(t.NumericData(), &m2);
  EXPECT_EQ(t.NrOfColumns(), 3);
  EXPECT_EQ(t.NrOfRows(), 1);
  EXPECT_EQ(m1.NrOfColumns(), 2);  // the matrix left behind is not resized
  EXPECT_FALSE(m1.OnChange);
  TTableRecorder rec(t);
  m1.SetVal(1, 1, 1.0);
  // The first matrix is no longer connected, so writing to it does not reach the table.
  EXPECT_TRUE(rec.Take().empty());
  m2.SetVal(1, 1, 1.0);
  EXPECT_EQ(rec.Take(), Events{"change"});
  // Lending the same matrix again, null, or the table's own matrix changes nothing harmful.
  t.AssignAnotherDataMatrix(nullptr);
  EXPECT_TRUE(rec.Take().empty());
  t.AssignAnotherDataMatrix(&m2);
  EXPECT_EQ(t.NumericData(), &m2);
}

TEST(DataTableLentMatrix, OwnMatrixIsIgnoredAsLoan) {
  TDataTable t(nullptr);
  TTableRecorder rec(t);
  t.AssignAnotherDataMatrix(t.NumericData());
  EXPECT_TRUE(rec.Take().empty());
  // The table must still hold a working matrix after being offered its own.
  t.SetElem(1, 1, 2.0);
  EXPECT_EQ(t.Elem(1, 1), 2.0);
}

TEST(DataTableLentMatrix, DestroyedLentMatrixIsReplacedNotDangling) {
  // Held by a pointer so that the matrix can be destroyed while the table still uses it.
  auto m = std::make_unique<TMatrix>(nullptr);
  m->Resize(3, 2);
  m->SetVal(2, 2, 5.0);
  TDataTable t(nullptr);
  t.AssignAnotherDataMatrix(m.get());
  TTableRecorder rec(t);
  m.reset();
  EXPECT_EQ(rec.Take(), Events{"change"});
  ASSERT_NE(t.NumericData(), nullptr);
  // The replacement takes over the size 3 x 2 but not the values: the 5.0 at column 2, row 2 reads
  // as 0.
  EXPECT_EQ(t.NumericData()->NrOfColumns(), 3);
  EXPECT_EQ(t.NumericData()->NrOfRows(), 2);
  EXPECT_EQ(t.Elem(2, 2), 0.0);
  t.SetElem(2, 2, 1.0);  // the new matrix is the table's own and notifies it
  EXPECT_EQ(rec.Take(), (Events{"change", "change"}));
  // The table is destroyed at the end of the test: no access to the freed matrix.
}

TEST(DataTableLentMatrix, LentMatrixOwnedByAnotherComponent) {
  // The application's matrix belongs to a component that is freed after the table.
  auto Owner = std::make_unique<TComponent>(nullptr);
  auto* m = new TMatrix(Owner.get());  // owned by Owner
  m->Resize(2, 2);
  {
    TDataTable t(nullptr);
    t.AssignAnotherDataMatrix(m);
  }
  // Destroying the table only detaches it; the matrix is still alive and remains its owner's to
  // free.
  EXPECT_FALSE(m->OnChange);
  Owner.reset();  // frees the matrix exactly once
}

// ---- Assign ------------------------------------------------------------------------------------

TEST(DataTableAssign, CopiesEverythingAndKeepsOwnMatrix) {
  auto b = MakeTable({{1, 2, 3}, {4, 5, 6}});
  b->SetColName(2, "beta");
  b->SetRowName(3, "third");
  b->SetColAttrib(1, 7);
  b->SetRowAttrib(2, -3);
  b->AddNominalID(2, "red");
  b->SetCellState(1, 2, 65);
  b->SetComment(u"from b");
  std::vector<TObject*> Senders;
  // Assign copies this handler too. Recording the sender shows later which table raised the event.
  b->OnChange = [&Senders](TObject* Sender) { Senders.push_back(Sender); };

  TDataTable a(nullptr);
  TMatrix* const OwnMatrix = a.NumericData();
  a.Assign(b.get());
  EXPECT_TRUE(Senders.empty());  // no notification
  // Values are copied into the matrix the table already had, so pointers to it stay valid.
  EXPECT_EQ(a.NumericData(), OwnMatrix);
  EXPECT_EQ(a.NrOfColumns(), 2);
  EXPECT_EQ(a.NrOfRows(), 3);
  EXPECT_EQ(StoredColumn(a, 2), (std::vector<Double>{4, 5, 6}));
  EXPECT_EQ(a.ColName(2).Str(), "beta");
  EXPECT_EQ(a.RowName(3).Str(), "third");
  EXPECT_EQ(a.ColAttrib(1), 7);
  EXPECT_EQ(a.RowAttrib(2), -3);
  EXPECT_EQ(a.MScaleType(2), stNominal);
  EXPECT_EQ(a.NominalID(2, 0).Str(), "red");
  EXPECT_EQ(a.CellState(1, 2), 65);
  EXPECT_EQ(a.Comment(), u"from b");
  EXPECT_EQ(a.CRCofNamesAndAttributes(), b->CRCofNamesAndAttributes());
  EXPECT_EQ(a.CRCofCellStates(), b->CRCofCellStates());

  // With the source destroyed, the checks that follow show that the copy does not depend on it.
  b.reset();
  a.NumericData()->SetVal(1, 1, 8.0);  // the copied handler, with a as Sender
  ASSERT_EQ(Senders.size(), 1u);
  EXPECT_EQ(Senders[0], &a);
  a.SetElem(2, 2, 1.0);
  // One sender from the matrix write plus two from the write through the table.
  EXPECT_EQ(Senders.size(), 3u);
}

TEST(DataTableAssign, OtherClassesAreRefused) {
  TDataTable t(nullptr);
  TMatrix m(nullptr);
  KYT_EXPECT_RAISES(t.Assign(&m), EConvertError, "Cannot assign a TMatrix to a TDataTable");
  TDataTable u(nullptr);
  u.Resize(2, 2);
  // AssignTo works in the other direction: t receives the contents of u and grows from one column
  // to two.
  u.AssignTo(&t);
  EXPECT_EQ(t.NrOfColumns(), 2);
}

}  // namespace
}  // namespace kyt
