/*
 * Checks that sorting a table's rows or columns, by their attributes, their names or the values of
 * one line, moves the cells and states of the chosen block together and tells the table's handlers
 * about it. The small tests compare short tables with orders and event lists worked out by hand.
 * The two large ones draw random cases: value sorts are held against a reference sort whose
 * reported exchanges are replayed on the headers, and header sorts run on copies of one start
 * table with different handlers set. Image flattens a table into plain vectors for these
 * comparisons. Recorders are attached after the table is filled, so that they hear the sort and
 * not the setting up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "comb_sort_reference.h"
#include "datatable_test_util.h"
#include "numerics/KYT_datatable.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::ColNames;
using test::MakeTable;
using test::RowNames;
using test::SetStates;
using test::StateColumn;
using test::StoredColumn;
using test::TTableRecorder;
using Events = std::vector<std::string>;
using Names = std::vector<std::string>;
using Values = std::vector<Double>;
using States = std::vector<Byte>;

// Attributes (3, 1, 2) sort to (1, 2, 3), so old row 2 comes first, then 3, then 1. Names, values
// and states have to follow the same order. The states of column 2 equal the attributes, so they
// must end as 1, 2, 3 as well.
TEST(DataTableHeaderSort, RowsByAttributesCarryEverything) {
  auto t = MakeTable({{30, 10, 20}, {3, 1, 2}});
  const Integer A[] = {3, 1, 2};
  for (Integer r = 1; r <= 3; ++r) {
    t->SetRowAttrib(r, A[r - 1]);
    t->SetCellState(2, r, static_cast<Byte>(A[r - 1]));
  }
  TTableRecorder rec(*t);
  // A limit of 0 stands for the table's own edge, so four zeros sort the whole table. The limits
  // come in the order low column, low row, high column, high row.
  t->SortRowAttributes(true, 0, 0, 0, 0);
  EXPECT_EQ(t->RowAttrib(1), 1);
  EXPECT_EQ(t->RowAttrib(3), 3);
  EXPECT_EQ(RowNames(*t), (Names{"R-2", "R-3", "R-1"}));
  EXPECT_EQ(StoredColumn(*t, 1), (Values{10, 20, 30}));
  EXPECT_EQ(StateColumn(*t, 2), (States{1, 2, 3}));
  // Gap 2 / 1.3 -> 1: (3, 1, 2) -> (1, 3, 2) -> (1, 2, 3), then a pass without exchange. Each
  // exchange writes four values (one OnChange each) and is announced.
  const Events Four(4, "change");
  // An exchange of two rows over two columns writes 2 * 2 = 4 cells. The event after them reads: 2
  // for rows, the two rows exchanged, then the first and last column of the block. The closing
  // events name only the sorted header kind: the row names move too, but no "names" event is
  // expected.
  Events Want = Four;
  Want.push_back("exchange 2 1 2 1 2");
  Want.insert(Want.end(), Four.begin(), Four.end());
  Want.push_back("exchange 2 2 3 1 2");
  Want.push_back("change");
  Want.push_back("attrib");
  EXPECT_EQ(rec.Take(), Want);

  // A table of one row has nothing to exchange, so not even the closing "change" and "attrib" are
  // heard.
  TDataTable one(nullptr);
  TTableRecorder rec1(one);
  one.SortRowAttributes(true, 0, 0, 0, 0);
  EXPECT_TRUE(rec1.Take().empty());
}

TEST(DataTableHeaderSort, AttributesCompareAsWholeSignedValues) {
  auto t = MakeTable({{1, 2}});
  t->SetRowAttrib(1, 300);
  t->SetRowAttrib(2, 7);
  t->SortRowAttributes(false, 0, 0, 0, 0);
  EXPECT_EQ(t->RowAttrib(1), 300);
  t->SortRowAttributes(true, 0, 0, 0, 0);
  EXPECT_EQ(t->RowAttrib(1), 7);
  EXPECT_EQ(t->RowAttrib(2), 300);
  // Sign and full width both matter here. Cut to one unsigned byte, -5 would read as 251 and 300
  // as 44, and the descending order would put -5 first.
  t->SetRowAttrib(1, -5);
  t->SortRowAttributes(false, 0, 0, 0, 0);
  EXPECT_EQ(t->RowAttrib(1), 300);
  EXPECT_EQ(t->RowAttrib(2), -5);
}

// SortRowNames has two forms: with a second flag that ignores case when true, and without it,
// where names compare by character code.
TEST(DataTableHeaderSort, RowNamesWithAndWithoutCase) {
  auto t = MakeTable({{1, 2, 3}});
  t->SetRowName(1, "b");
  t->SetRowName(2, "A");
  t->SetRowName(3, "c");
  TTableRecorder rec(*t);
  t->SortRowNames(true, true, 0, 0, 0, 0);
  EXPECT_EQ(RowNames(*t), (Names{"A", "b", "c"}));
  EXPECT_EQ(StoredColumn(*t, 1), (Values{2, 1, 3}));
  // Only the end of the list is checked: one "change" for the values, then "names" as the sorted
  // header kind.
  const Events Got = rec.Take();
  ASSERT_GE(Got.size(), 2u);
  EXPECT_EQ(Got[Got.size() - 2], "change");
  EXPECT_EQ(Got.back(), "names");

  auto u = MakeTable({{1, 2, 3}});
  u->SetRowName(1, "a");
  u->SetRowName(2, "B");
  u->SetRowName(3, "ab");
  // "B" is code 66 and "a" is 97, so "B" leads, and "a" comes before "ab" because it is a prefix
  // of it.
  u->SortRowNames(true, 0, 0, 0, 0);  // by character code: upper case first, prefixes first
  EXPECT_EQ(RowNames(*u), (Names{"B", "a", "ab"}));
  // Code 233 would be negative as a signed char and would then stay in front of "a", so this holds
  // only if characters compare as unsigned.
  u->SetRowName(1, "\xE9");  // codes above 127 sort after ASCII
  u->SortRowNames(true, 0, 0, 0, 0);
  EXPECT_EQ(RowNames(*u), (Names{"a", "ab", "\xE9"}));
}

TEST(DataTableHeaderSort, OnlyTheBlockMoves) {
  auto t = MakeTable({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}});
  t->SetRowName(1, "z");
  t->SetRowName(2, "y");
  t->SetRowName(3, "x");
  SetStates(*t, {{1, 0, 0}, {2, 0, 0}, {64, 0, 0}, {128, 0, 0}});
  // The block is columns 2 to 3 over all rows. The names reverse from z, y, x to x, y, z, and with
  // them the cells and states of columns 2 and 3, while columns 1 and 4 keep both in place. The
  // state 2 of cell (2, 1) therefore ends in row 3, and the state 1 of cell (1, 1) stays in row 1.
  t->SortRowNames(true, 2, 0, 3, 0);
  EXPECT_EQ(RowNames(*t), (Names{"x", "y", "z"}));
  EXPECT_EQ(StoredColumn(*t, 1), (Values{1, 2, 3}));
  EXPECT_EQ(StoredColumn(*t, 4), (Values{10, 11, 12}));
  EXPECT_EQ(StoredColumn(*t, 2), (Values{6, 5, 4}));
  EXPECT_EQ(StoredColumn(*t, 3), (Values{9, 8, 7}));
  EXPECT_EQ(StateColumn(*t, 1), (States{1, 0, 0}));
  EXPECT_EQ(StateColumn(*t, 2), (States{0, 0, 2}));
  EXPECT_EQ(StateColumn(*t, 3), (States{0, 0, 64}));
  EXPECT_EQ(StateColumn(*t, 4), (States{128, 0, 0}));
}

// Attributes (9, -4, 0) sort to (-4, 0, 9), so the old column 1 ends in place 3. Its scale type
// and identifier "k" must arrive with it, or its stored values would be read under another
// column's type.
TEST(DataTableHeaderSort, ColumnsCarryTheirTypeSpecs) {
  auto t = MakeTable({{1, 2}, {3, 4}, {5, 6}});
  t->SetColAttrib(1, 9);
  t->SetColAttrib(2, -4);
  t->SetColAttrib(3, 0);
  t->AddNominalID(1, "k");
  t->SetMScaleType(3, stRatio);
  t->SetCellState(1, 2, 32);
  TTableRecorder rec(*t);
  t->SortColAttributes(true, 0, 0, 0, 0);
  EXPECT_EQ(ColNames(*t), (Names{"C-2", "C-3", "C-1"}));
  EXPECT_EQ(t->MScaleType(3), stNominal);
  EXPECT_EQ(t->NominalID(3, 0).Str(), "k");
  EXPECT_EQ(t->MScaleType(2), stRatio);
  EXPECT_EQ(StoredColumn(*t, 3), (Values{1, 2}));
  EXPECT_EQ(StateColumn(*t, 3), (States{0, 32}));
  const Events Got = rec.Take();
  EXPECT_EQ(Got.back(), "attrib");
  // The event begins with 1 because columns were exchanged, and its last two numbers are then the
  // first and last row of the block.
  EXPECT_NE(std::find(Got.begin(), Got.end(), "exchange 1 1 2 1 2"), Got.end());

  t->SetColName(1, "b");
  t->SetColName(2, "C");
  t->SetColName(3, "a");
  // Without case, b, C, a runs downward as C, b, a. The case-sensitive ascending sort after it
  // keeps "C" (67) in front of "a" (97) and "b" (98).
  t->SortColNames(false, true, 0, 0, 0, 0);
  EXPECT_EQ(ColNames(*t), (Names{"C", "b", "a"}));
  t->SortColNames(true, 0, 0, 0, 0);
  EXPECT_EQ(ColNames(*t), (Names{"C", "a", "b"}));
}

// Values and states move in both runs. Row names and attributes move only when the last argument
// asks for it; otherwise they stay with their positions.
TEST(DataTableValueSort, RowsByAColumnCarryStatesAndOnRequestHeaders) {
  for (const bool Headers : {false, true}) {
    SCOPED_TRACE(Headers);
    auto t = MakeTable({{3, 1, 2}, {30, 10, 20}});
    SetStates(*t, {{3, 1, 2}, {33, 11, 22}});
    for (Integer r = 1; r <= 3; ++r) t->SetRowAttrib(r, 100 + r);
    TTableRecorder rec(*t);
    t->SortRows(1, true, 0, 0, 0, 0, Headers);
    EXPECT_EQ(StoredColumn(*t, 1), (std::vector<Double>{1, 2, 3}));
    EXPECT_EQ(StoredColumn(*t, 2), (std::vector<Double>{10, 20, 30}));
    EXPECT_EQ(StateColumn(*t, 1), (std::vector<Byte>{1, 2, 3}));
    EXPECT_EQ(StateColumn(*t, 2), (std::vector<Byte>{11, 22, 33}));
    // Old row 2 holds the smallest key, 1, so with headers its name and its attribute 102 come to
    // the top.
    if (Headers) {
      EXPECT_EQ(RowNames(*t), (std::vector<std::string>{"R-2", "R-3", "R-1"}));
      EXPECT_EQ(t->RowAttrib(1), 102);
    } else {
      EXPECT_EQ(RowNames(*t), (std::vector<std::string>{"R-1", "R-2", "R-3"}));
      EXPECT_EQ(t->RowAttrib(1), 101);
    }
    // (3, 1, 2): gap 1 exchanges rows 1, 2 and then 2, 3; the matrix's OnChange at the end.
    std::vector<std::string> Want{"exchange 2 1 2 1 2", "exchange 2 2 3 1 2", "change"};
    // Unlike a header sort, a value sort announces its cell writes with one "change" for the whole
    // run. "names" and "attrib" follow only if the headers moved.
    if (Headers) {
      Want.push_back("names");
      Want.push_back("attrib");
    }
    EXPECT_EQ(rec.Take(), Want);
  }
}

TEST(DataTableValueSort, KeyOutsideTheBlockKeepsItsStatesInStep) {
  auto t = MakeTable({{3, 1, 2}, {30, 10, 20}, {7, 8, 9}});
  SetStates(*t, {{3, 1, 2}, {33, 11, 22}, {0, 0, 0}});
  // The key column 1 lies outside the block of column 2, yet its cells and their states are
  // exchanged too. If they stayed, later comparisons would read keys that no longer belong to the
  // rows being moved. Column 3 is neither key nor block and does not change.
  t->SortRows(1, false, 2, 0, 2, 0, false);  // only column 2 moves; the key cells go along
  EXPECT_EQ(StoredColumn(*t, 1), (std::vector<Double>{3, 2, 1}));
  EXPECT_EQ(StoredColumn(*t, 2), (std::vector<Double>{30, 20, 10}));
  EXPECT_EQ(StateColumn(*t, 1), (std::vector<Byte>{3, 2, 1}));
  EXPECT_EQ(StateColumn(*t, 2), (std::vector<Byte>{33, 22, 11}));
  EXPECT_EQ(StoredColumn(*t, 3), (std::vector<Double>{7, 8, 9}));
}

TEST(DataTableValueSort, ColumnsByARowCarryTypeSpecs) {
  auto t = MakeTable({{2, 5}, {1, 6}});
  t->AddNominalID(1, "k");
  t->SetCellState(1, 2, 64);
  // Row 1 holds the keys (2, 1), so the two columns change places, and with headers the name,
  // scale type and identifiers of old column 1 land in place 2.
  t->SortCols(1, true, 0, 0, 0, 0, true);
  EXPECT_EQ(StoredColumn(*t, 1), (std::vector<Double>{1, 6}));
  EXPECT_EQ(t->ColName(2).Str(), "C-1");
  EXPECT_EQ(t->MScaleType(2), stNominal);
  EXPECT_EQ(t->NominalID(2, 0).Str(), "k");
  EXPECT_EQ(StateColumn(*t, 2), (std::vector<Byte>{0, 64}));
  // The keys are now (1, 2), so the descending sort swaps the cells and states back while the
  // names stay. Place 1 is then still called C-2 but holds the values of the first column again.
  t->SortCols(1, false, 0, 0, 0, 0, false);  // headers stay
  EXPECT_EQ(t->ColName(1).Str(), "C-2");
  EXPECT_EQ(StoredColumn(*t, 1), (std::vector<Double>{2, 5}));
  EXPECT_EQ(StateColumn(*t, 1), (std::vector<Byte>{0, 64}));
}

// A cell for the reference sort: its value (the key) and its state, which moves with it.
struct TStatedCell {
  Double Value;
  Byte State;
  // The state takes no part in the comparison, so cells with equal values tie whatever their
  // states, and the states show which of them went where. -0.0 and 0.0 tie as well, and a
  // comparison with NaN is false in either direction.
  bool operator>(const TStatedCell& Other) const { return Value > Other.Value; }
};

// The table's values (as bit patterns, so that NaN and -0 are told apart), states and headers.
struct TTableImage {
  std::vector<std::uint64_t> Values;
  std::vector<Byte> States;
  std::vector<std::string> Names;  // rows', then columns'
  std::vector<Integer> Attribs;    // rows', then columns'
  // Columns only, so column c sits at c - 1 without the row offset that Names and Attribs need.
  std::vector<int> Scales;
  // Compares every member. With values kept as bits a NaN equals itself; compared as Double, an
  // image holding a NaN would differ from its own copy.
  bool operator==(const TTableImage&) const = default;
};

// Cells are listed column by column. The row headers must go in before the column headers, because
// the replay of exchanges in the comb sort test computes its positions from that order.
TTableImage Image(const TDataTable& t) {
  TTableImage im;
  for (Integer c = 1; c <= t.NrOfColumns(); ++c) {
    for (Integer r = 1; r <= t.NrOfRows(); ++r) {
      im.Values.push_back(std::bit_cast<std::uint64_t>(t.NumericData()->GetVal(c, r)));
      im.States.push_back(t.CellState(c, r));
    }
  }
  for (Integer r = 1; r <= t.NrOfRows(); ++r) {
    im.Names.push_back(t.RowName(r).Str());
    im.Attribs.push_back(t.RowAttrib(r));
  }
  for (Integer c = 1; c <= t.NrOfColumns(); ++c) {
    im.Names.push_back(t.ColName(c).Str());
    im.Attribs.push_back(t.ColAttrib(c));
    im.Scales.push_back(static_cast<int>(t.MScaleType(c)));
  }
  return im;
}

TEST(DataTableValueSort, ManyEqualKeysEndAsThePlainCombSortLeavesThem) {
  // Keys from few values (+0 and -0 equal but told apart, NaN), states and headers that tell
  // the lines apart. With and without headers, with and without an OnSortExchange handler: the
  // values and states as the plain comb sort of whole lines leaves them, the headers as its
  // exchanges move them, and (with the handler) each exchange reported.
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  const Double Pool[] = {-1.0, -0.0, 0.0, 3.0, 3.0, NaN};
  const TMScaleType Scales[] = {stNominal, stOrdinal, stInterval, stRatio};
  // The fixed seed makes a rerun of the same build draw the same cases. Cases and cells share this
  // one generator, so an added or reordered draw changes all data after it.
  std::mt19937 Gen(4711);
  for (const auto& Size : {std::pair{4, 50}, std::pair{50, 4}, std::pair{2, 120}, std::pair{120, 2},
                           std::pair{1, 3000}, std::pair{3000, 1}}) {
    const Integer Cols = Size.first;
    const Integer Rows = Size.second;
    for (const test::TLineSortCase& c : test::RandomLineSortCases(Cols, Rows, 8, Gen)) {
      std::vector<std::vector<TStatedCell>> Cells(static_cast<std::size_t>(Cols));
      for (auto& Col : Cells)
        for (Integer r = 0; r < Rows; ++r)
          Col.push_back({Pool[std::uniform_int_distribution<int>(0, 5)(Gen)],
                         static_cast<Byte>(std::uniform_int_distribution<int>(0, 255)(Gen))});
      // Fills a table with the unsorted cells and with attributes that identify each line: row 3
      // gets -3 and column 3 gets 1003. The expected table and the sorted ones go through it
      // alike, so their headers start equal.
      auto Fill = [&](TDataTable& t) {
        t.Resize(Cols, Rows);
        for (Integer col = 1; col <= Cols; ++col) {
          t.SetColAttrib(col, 1000 + col);
          t.SetMScaleType(col, Scales[col % 4]);
          for (Integer r = 1; r <= Rows; ++r) {
            const TStatedCell& x =
                Cells[static_cast<std::size_t>(col - 1)][static_cast<std::size_t>(r - 1)];
            t.NumericData()->SetVal(col, r, x.Value);
            t.SetCellState(col, r, x.State);
          }
        }
        for (Integer r = 1; r <= Rows; ++r) t.SetRowAttrib(r, -r);
      };
      auto Want = Cells;
      // Sorts Want in place and returns the exchanges it made, in the text form the handler below
      // builds, so the two lists can be compared directly.
      std::vector<std::string> WantEvents = test::ReferenceLineSort(Want, c);
      SCOPED_TRACE(test::CaseText(c, Cols, Rows));
      for (const bool Headers : {false, true}) {
        // What the table must hold afterwards: the reference's cells, and its exchanges
        // replayed on the headers.
        TDataTable Expected(nullptr);
        // Filling first supplies the untouched headers; the cells are then overwritten with the
        // reference result. The image is thus already complete for the run in which headers stay.
        Fill(Expected);
        for (Integer col = 1; col <= Cols; ++col)
          for (Integer r = 1; r <= Rows; ++r) {
            const TStatedCell& x =
                Want[static_cast<std::size_t>(col - 1)][static_cast<std::size_t>(r - 1)];
            Expected.NumericData()->SetVal(col, r, x.Value);
            Expected.SetCellState(col, r, x.State);
          }
        TTableImage WantImage = Image(Expected);
        if (Headers) {
          for (const std::string& e : WantEvents) {
            // Skips the nine characters of "exchange ", so "exchange 2 1 2 1 2" is read as w = 2,
            // i = 1, j = 2. The block limits after them are not needed for swapping headers.
            std::istringstream in(e.substr(9));
            int w = 0;
            Integer i = 0, j = 0;
            in >> w >> i >> j;
            // Rows' headers first, then the columns'.
            const auto At = [&](Integer k) {
              // With 50 rows, row 2 is at index 1 and column 2 at 50 + 2 - 1 = 51.
              return static_cast<std::size_t>((w == 2 ? 0 : Rows) + k - 1);
            };
            std::swap(WantImage.Names[At(i)], WantImage.Names[At(j)]);
            std::swap(WantImage.Attribs[At(i)], WantImage.Attribs[At(j)]);
            if (w == 1)
              std::swap(WantImage.Scales[static_cast<std::size_t>(i - 1)],
                        WantImage.Scales[static_cast<std::size_t>(j - 1)]);
          }
        }
        // The sort works in place, so each run fills a fresh table. Setting a handler may add
        // reports but must not change the result.
        for (const bool Seen : {false, true}) {
          TDataTable t(nullptr);
          Fill(t);
          std::vector<std::string> Got;
          if (Seen)
            t.OnSortExchange = [&](TObject*, Byte w, LongInt i1, LongInt i2, LongInt f, LongInt l) {
              Got.push_back("exchange " + std::to_string(w) + " " + std::to_string(i1) + " " +
                            std::to_string(i2) + " " + std::to_string(f) + " " + std::to_string(l));
            };
          if (c.ByRows)
            t.SortRows(c.Key, c.Ascending, c.LowCol, c.LowRow, c.HighCol, c.HighRow, Headers);
          else
            t.SortCols(c.Key, c.Ascending, c.LowCol, c.LowRow, c.HighCol, c.HighRow, Headers);
          EXPECT_TRUE(Image(t) == WantImage) << "headers " << Headers << " handler " << Seen;
          if (Seen) EXPECT_EQ(Got, WantEvents);
        }
      }
    }
  }
}

// Each case runs six kinds of header sort in both directions on three copies of the same start
// table: one without handlers, one with a recorder, and one with the exchange and order handlers
// only.
TEST(DataTableHeaderSort, WithoutHandlersTheLinesEndAsWithThem) {
  // Headings from few values (names differing only in case, equal attributes), so that the
  // order the unstable sort leaves equal headings in shows. Without handlers the table sorts
  // the headings aside; with them (OnChange per cell written, OnSortExchange per exchange) it
  // exchanges line by line, the order the plain comb sort gives: both must end alike.
  const char* const NamePool[] = {"a", "A", "b", "B", "b", "c"};
  const Integer AttPool[] = {-3, 0, 0, 7};
  // Gives the six sorts one signature. ByRows selects the line code (2 for rows, 1 for columns)
  // and the pair of block limits that the checks below use.
  struct Kind {
    const char* Name;
    bool ByRows;
    std::function<void(TDataTable&, bool Asc, const test::TLineSortCase&)> Sort;
  };
  const Kind Kinds[] = {
      {"row names", true,
       [](TDataTable& t, bool a, const test::TLineSortCase& c) {
         t.SortRowNames(a, false, c.LowCol, c.LowRow, c.HighCol, c.HighRow);
       }},
      {"row names, case ignored", true,
       [](TDataTable& t, bool a, const test::TLineSortCase& c) {
         t.SortRowNames(a, true, c.LowCol, c.LowRow, c.HighCol, c.HighRow);
       }},
      {"row attributes", true,
       [](TDataTable& t, bool a, const test::TLineSortCase& c) {
         t.SortRowAttributes(a, c.LowCol, c.LowRow, c.HighCol, c.HighRow);
       }},
      {"column names", false,
       [](TDataTable& t, bool a, const test::TLineSortCase& c) {
         t.SortColNames(a, false, c.LowCol, c.LowRow, c.HighCol, c.HighRow);
       }},
      {"column names, case ignored", false,
       [](TDataTable& t, bool a, const test::TLineSortCase& c) {
         t.SortColNames(a, true, c.LowCol, c.LowRow, c.HighCol, c.HighRow);
       }},
      {"column attributes", false,
       [](TDataTable& t, bool a, const test::TLineSortCase& c) {
         t.SortColAttributes(a, c.LowCol, c.LowRow, c.HighCol, c.HighRow);
       }},
  };
  std::mt19937 Gen(99);
  // Draws an index from 0 to n - 1, so n must be the length of the pool it indexes.
  const auto Pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(Gen); };
  for (const auto& Size :
       {std::pair{3, 40}, std::pair{40, 3}, std::pair{2, 2500}, std::pair{2500, 2}}) {
    const Integer Cols = Size.first;
    const Integer Rows = Size.second;
    for (const test::TLineSortCase& c : test::RandomLineSortCases(Cols, Rows, 4, Gen)) {
      TDataTable Start(nullptr);
      Start.Resize(Cols, Rows);
      for (Integer col = 1; col <= Cols; ++col) {
        Start.SetColName(col, TDTNameStr(NamePool[Pick(6)]));
        Start.SetColAttrib(col, AttPool[Pick(4)]);
        for (Integer r = 1; r <= Rows; ++r) {
          // The value names its cell: column 3, row 40 holds 30040. This stays unique as long as a
          // table has fewer than 10000 rows; the largest here has 2500.
          Start.NumericData()->SetVal(col, r, col * 10000 + r);
          Start.SetCellState(col, r, static_cast<Byte>(Pick(256)));
        }
      }
      for (Integer r = 1; r <= Rows; ++r) {
        Start.SetRowName(r, TDTNameStr(NamePool[Pick(6)]));
        Start.SetRowAttrib(r, AttPool[Pick(4)]);
      }
      SCOPED_TRACE(test::CaseText(c, Cols, Rows));
      for (const Kind& k : Kinds) {
        for (const bool Asc : {true, false}) {
          SCOPED_TRACE(std::string(k.Name) + (Asc ? " ascending" : " descending"));
          TDataTable Quiet(nullptr);
          TDataTable Watched(nullptr);
          Quiet.Assign(&Start);
          Watched.Assign(&Start);
          // Attached after Assign and only to Watched. Its events are not read here; it is present
          // because its handlers make the table sort line by line.
          TTableRecorder rec(Watched);
          k.Sort(Quiet, Asc, c);
          k.Sort(Watched, Asc, c);
          EXPECT_TRUE(Image(Quiet) == Image(Watched));
          // An OnSortOrder handler beside an OnSortExchange handler (no OnChange): the lines
          // move at once, so no exchange is reported, and the order once, telling where every
          // line went (the cells' values, column * 10000 + row, name their line).
          TDataTable Ordered(nullptr);
          Ordered.Assign(&Start);
          int Exchanges = 0;
          // One entry per call: the first line of the block and the order reported for it.
          std::vector<std::pair<Integer, std::vector<Integer>>> Reports;
          Ordered.OnSortExchange = [&](TObject*, Byte, LongInt, LongInt, LongInt, LongInt) {
            ++Exchanges;
          };
          Ordered.OnSortOrder = [&](TObject* Sender, Byte w, Integer First,
                                    const std::vector<Integer>& Order) {
            EXPECT_EQ(Sender, &Ordered);
            EXPECT_EQ(w, k.ByRows ? 2 : 1);
            Reports.emplace_back(First, Order);
          };
          k.Sort(Ordered, Asc, c);
          EXPECT_TRUE(Image(Ordered) == Image(Watched));
          EXPECT_EQ(Exchanges, 0);
          // The limits are used as the case gives them, so cases must name real lines here and not
          // use 0 for the table's edge.
          const Integer First = k.ByRows ? c.LowRow : c.LowCol;
          const Integer Last = k.ByRows ? c.HighRow : c.HighCol;
          // A block of one line cannot be reordered, so no order may be reported. There is then no
          // entry to examine, and the loop goes on to the next direction.
          if (Last == First) {
            EXPECT_TRUE(Reports.empty());
            continue;
          }
          // Stops the test if it fails, because the first report is read right after it.
          ASSERT_EQ(Reports.size(), 1u);
          EXPECT_EQ(Reports[0].first, First);
          const std::vector<Integer>& Order = Reports[0].second;
          ASSERT_EQ(Order.size(), static_cast<std::size_t>(Last - First + 1));
          for (Integer p = First; p <= Last; ++p) {
            const Integer From = First + Order[static_cast<std::size_t>(p - First)];
            // The cell compared is taken from the block's first column, or first row for a column
            // sort, since cells outside the block do not move with their line.
            if (k.ByRows)
              EXPECT_EQ(Ordered.Elem(c.LowCol, p), Start.Elem(c.LowCol, From));
            else
              EXPECT_EQ(Ordered.Elem(p, c.LowRow), Start.Elem(From, c.LowRow));
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kyt
