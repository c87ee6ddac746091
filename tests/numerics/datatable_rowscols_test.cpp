#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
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
using test::SetStates;
using test::StateColumn;
using test::StoredColumn;
using test::TTableRecorder;
using Events = std::vector<std::string>;
using Names = std::vector<std::string>;
using Values = std::vector<Double>;
using States = std::vector<Byte>;

// A table of one column of rows 1, 2, 3, named a, b, c with attributes 10, 20, 30 and states
// 0, 64, 0.
std::unique_ptr<TDataTable> ThreeRows() {
  auto t = MakeTable({{1, 2, 3}});
  const char* N[] = {"a", "b", "c"};
  for (Integer r = 1; r <= 3; ++r) {
    t->SetRowName(r, N[r - 1]);
    t->SetRowAttrib(r, 10 * r);
  }
  t->SetCellState(1, 2, 64);
  return t;
}

TEST(DataTableRows, InsertRowMovesRowsDownWithTheirEvents) {
  auto t = ThreeRows();
  TTableRecorder rec(*t);
  t->InsertRow(2);
  EXPECT_EQ(rec.Take(), (Events{"resize 1 3 1 4", "attrib", "names", "attrib", "names", "state",
                                "attrib", "names", "state", "setup"}));
  EXPECT_EQ(RowNames(*t), (Names{"a", "", "b", "c"}));
  EXPECT_EQ(StoredColumn(*t, 1), (Values{1, 0, 2, 3}));
  EXPECT_EQ(StateColumn(*t, 1), (States{0, 0, 64, 0}));
  EXPECT_EQ(t->RowAttrib(2), 0);
  EXPECT_EQ(t->RowAttrib(4), 30);
  t->InsertRow(5);  // appended: empty name, not a default one
  EXPECT_EQ(t->RowName(5).Str(), "");
  rec.Clear();
  t->InsertRow(0);
  t->InsertRow(7);
  EXPECT_TRUE(rec.Take().empty());
  EXPECT_EQ(t->NrOfRows(), 5);
  EXPECT_EQ(t->NumericData()->NrOfRows(), 5);
}

TEST(DataTableRows, InsertedValuesOfCategorialColumnsArriveRounded) {
  auto t = MakeTable({{1.5, 2.5}});
  t->SetMScaleType(1, stOrdinal);
  t->InsertRow(1);
  EXPECT_EQ(StoredColumn(*t, 1), (Values{0, 2, 2}));
}

TEST(DataTableRows, RemoveRow) {
  auto t = ThreeRows();
  TTableRecorder rec(*t);
  t->RemoveRow(1);
  EXPECT_EQ(rec.Take(), (Events{"attrib", "names", "state", "attrib", "names", "state",
                                "resize 1 3 1 2", "setup"}));
  EXPECT_EQ(RowNames(*t), (Names{"b", "c"}));
  EXPECT_EQ(StoredColumn(*t, 1), (Values{2, 3}));
  EXPECT_EQ(StateColumn(*t, 1), (States{64, 0}));
  TDataTable one(nullptr);
  TTableRecorder rec1(one);
  one.RemoveRow(1);
  one.RemoveColumn(1);
  EXPECT_TRUE(rec1.Take().empty());
  EXPECT_EQ(one.NrOfRows(), 1);
}

// The six insert/remove cases of a table of n rows (columns): at the start, in the middle and at
// the end, each with and without listeners of the name, attribute and state events.
void ForEachMoveCase(Integer n,
                     const std::function<void(bool Insert, Integer Ix, bool Listening)>& Run) {
  const struct {
    const char* Name;
    bool Insert;
    Integer Ix;
  } Cases[] = {{"insert at the start", true, 1},
               {"insert in the middle", true, n / 2 + 1},
               {"append", true, n + 1},
               {"remove the first", false, 1},
               {"remove in the middle", false, n / 2},
               {"remove the last", false, n}};
  for (const bool Listening : {true, false})
    for (const auto& k : Cases) {
      SCOPED_TRACE(std::string(k.Name) + (Listening ? " (listened to)" : ""));
      Run(k.Insert, k.Ix, Listening);
    }
}

// Inserts or removes line Ix of the table (rows or columns) and of its model, and checks the
// events rec hears against the model's; without Listening the name, attribute and state handlers
// are taken off first and their events are not expected.
template <class Model>
void MoveAndHear(TDataTable& t, TTableRecorder& rec, Model& m, bool Rows, bool Insert, Integer Ix,
                 bool Listening) {
  if (!Listening) {
    t.OnChangeNames = nullptr;
    t.OnChangeAttrib = nullptr;
    t.OnChangeCellState = nullptr;
  }
  if (Insert) {
    Rows ? t.InsertRow(Ix) : t.InsertColumn(Ix);
    m.Insert(static_cast<std::size_t>(Ix));
  } else {
    Rows ? t.RemoveRow(Ix) : t.RemoveColumn(Ix);
    m.Remove(static_cast<std::size_t>(Ix));
  }
  Events Expected = m.Heard;
  if (!Listening)
    std::erase_if(Expected, [](const std::string& e) {
      return e == "attrib" || e == "names" || e == "state";
    });
  EXPECT_EQ(rec.Take(), Expected);
}

// A plain model of a table's rows: per column values and states, per row name and attribute.
struct TRowModel {
  std::vector<Values> Cells;  // [c][r]
  std::vector<States> State;  // [c][r]
  Names Name;
  std::vector<Integer> Att;
  std::vector<bool> Categorial;  // per column
  Events Heard;

  // Row Dst takes row Src (Src 0: an empty row), heard the way a per-row writer announces it:
  // attribute, name, then one state event per cell whose state changes.
  void Write(std::size_t Dst, std::size_t Src) {
    Name[Dst] = Src == 0 ? "" : Name[Src - 1];
    Att[Dst] = Src == 0 ? 0 : Att[Src - 1];
    Heard.insert(Heard.end(), {"attrib", "names"});
    for (std::size_t c = 0; c < Cells.size(); ++c) {
      const Double v = Src == 0 ? 0.0 : Cells[c][Src - 1];
      Cells[c][Dst] = Categorial[c] ? std::nearbyint(v) : v;
      const Byte s = Src == 0 ? Byte{0} : State[c][Src - 1];
      if (State[c][Dst] != s) Heard.emplace_back("state");
      State[c][Dst] = s;
    }
  }
  void Insert(std::size_t ix) {  // 1-based
    const std::size_t n = Name.size();
    Heard.push_back("resize 3 " + std::to_string(n) + " 3 " + std::to_string(n + 1));
    for (auto& v : Cells) v.push_back(0.0);
    for (auto& v : State) v.push_back(0);
    Name.push_back("R-" + std::to_string(n + 1));
    Att.push_back(0);
    for (std::size_t r = n + 1; r > ix; --r) Write(r - 1, r - 1);
    Write(ix - 1, 0);
    Heard.emplace_back("setup");
  }
  void Remove(std::size_t ix) {
    const std::size_t n = Name.size();
    for (std::size_t r = ix; r < n; ++r) Write(r - 1, r + 1);
    for (auto& v : Cells) v.pop_back();
    for (auto& v : State) v.pop_back();
    Name.pop_back();
    Att.pop_back();
    Heard.push_back("resize 3 " + std::to_string(n) + " 3 " + std::to_string(n - 1));
    Heard.emplace_back("setup");
  }
};

TEST(DataTableRows, InsertAndRemoveFollowAPlainModel) {
  // Column 1 ordinal with halves (moved values arrive rounded half to even), 2 interval, 3
  // ratio; states with runs of equal neighbours so that only some moved cells change state.
  const TRowModel Start{
      {{0.5, 1.5, 2.5, 3.25, 4.75, 5.5}, {-1.5, 2.25, 1e300, -0.0, 7.125, 8}, {1, 2, 3, 4, 5, 6}},
      {{0, 64, 64, 0, 2, 2}, {1, 1, 0, 32, 32, 128}, {0, 0, 0, 0, 0, 0}},
      {"a", "b", "c", "d", "e", "f"},
      {10, -20, 30, 40, 50, 60},
      {true, false, false},
      {}};
  ForEachMoveCase(6, [&](bool Insert, Integer Ix, bool Listening) {
    auto t = MakeTable(Start.Cells);
    SetStates(*t, Start.State);
    t->SetMScaleType(1, stOrdinal);
    for (Integer r = 1; r <= 6; ++r) {
      t->SetRowName(r, TDTNameStr(Start.Name[static_cast<std::size_t>(r - 1)]));
      t->SetRowAttrib(r, Start.Att[static_cast<std::size_t>(r - 1)]);
    }
    TRowModel m = Start;
    TTableRecorder rec(*t);
    MoveAndHear(*t, rec, m, true, Insert, Ix, Listening);
    ASSERT_EQ(t->NrOfRows(), static_cast<Integer>(m.Name.size()));
    EXPECT_EQ(t->NumericData()->NrOfRows(), t->NrOfRows());
    EXPECT_EQ(RowNames(*t), m.Name);
    for (Integer c = 1; c <= 3; ++c) {
      EXPECT_EQ(StoredColumn(*t, c), m.Cells[static_cast<std::size_t>(c - 1)]) << c;
      EXPECT_EQ(StateColumn(*t, c), m.State[static_cast<std::size_t>(c - 1)]) << c;
    }
    for (Integer r = 1; r <= t->NrOfRows(); ++r)
      EXPECT_EQ(t->RowAttrib(r), m.Att[static_cast<std::size_t>(r - 1)]) << r;
  });
}

TEST(DataTableRows, RemoveRowsBlock) {
  auto t = MakeTable({{1, 2, 3, 4, 5}});
  for (Integer r = 1; r <= 5; ++r) t->SetRowAttrib(r, r);
  t->SetCellState(1, 4, 2);
  TTableRecorder rec(*t);
  EXPECT_EQ(t->RemoveRows(2, 3), 2);
  EXPECT_EQ(rec.Take(), (Events{"resize 1 5 1 3", "setup"}));
  EXPECT_EQ(RowNames(*t), (Names{"R-1", "R-4", "R-5"}));
  EXPECT_EQ(StoredColumn(*t, 1), (Values{1, 4, 5}));
  EXPECT_EQ(StateColumn(*t, 1), (States{0, 2, 0}));
  EXPECT_EQ(t->RowAttrib(2), 4);
  EXPECT_EQ(t->RemoveRows(3, 2), -1);
  EXPECT_EQ(t->RemoveRows(0, 6), -1);
  EXPECT_EQ(t->RemoveRows(3, 4), -1);
  EXPECT_TRUE(rec.Take().empty());
}

TEST(DataTableRows, RemoveRowsRefusesToRemoveEveryRow) {
  auto t = MakeTable({{1, 2, 3}, {4, 5, 6}});
  TTableRecorder rec(*t);
  EXPECT_EQ(t->RemoveRows(0, 0), -1);
  EXPECT_EQ(t->RemoveRows(1, 3), -1);
  TDataTable one(nullptr);
  EXPECT_EQ(one.RemoveRows(0, 0), -1);
  EXPECT_EQ(one.RemoveRows(1, 1), -1);
  EXPECT_EQ(one.NrOfRows(), 1);
  EXPECT_EQ(one.NumericData()->NrOfRows(), 1);
  EXPECT_TRUE(rec.Take().empty());
  EXPECT_EQ(t->NrOfRows(), 3);
  EXPECT_EQ(t->NumericData()->NrOfRows(), 3);
}

// ---- columns ----

// Three columns: 1 nominal with identifiers x, y (values 0, 1), 2 interval (values 5, 6),
// 3 ratio (values 7, 8); names n1, n2, n3; attributes 300, -1, 2; state 64 in cell (2, 1).
std::unique_ptr<TDataTable> ThreeColumns() {
  auto t = MakeTable({{0, 1}, {5, 6}, {7, 8}});
  t->AddNominalID(1, "x");
  t->AddNominalID(1, "y");
  t->SetMScaleType(3, stRatio);
  const char* N[] = {"n1", "n2", "n3"};
  const Integer A[] = {300, -1, 2};
  for (Integer c = 1; c <= 3; ++c) {
    t->SetColName(c, N[c - 1]);
    t->SetColAttrib(c, A[c - 1]);
  }
  t->SetCellState(2, 1, 64);
  return t;
}

TEST(DataTableColumns, InsertColumnCarriesIdentifiers) {
  auto t = ThreeColumns();
  TTableRecorder rec(*t);
  t->InsertColumn(1);
  const Events Got = rec.Take();
  ASSERT_FALSE(Got.empty());
  EXPECT_EQ(Got.front(), "resize 3 2 4 2");
  EXPECT_EQ(Got.back(), "setup");
  EXPECT_EQ(std::count(Got.begin(), Got.end(), "setup"), 1);
  EXPECT_EQ(std::count(Got.begin(), Got.end(), "change"), 0);
  EXPECT_EQ(ColNames(*t), (Names{"", "n1", "n2", "n3"}));
  EXPECT_EQ(t->MScaleType(1), stInterval);
  EXPECT_EQ(t->CountNominalIDs(1), 0);
  EXPECT_EQ(StoredColumn(*t, 1), (Values{0, 0}));
  EXPECT_EQ(t->MScaleType(2), stNominal);
  EXPECT_EQ(t->NominalID(2, 1).Str(), "y");
  EXPECT_EQ(StoredColumn(*t, 2), (Values{0, 1}));
  EXPECT_EQ(StateColumn(*t, 3), (States{64, 0}));
  EXPECT_EQ(t->ColAttrib(2), 300);
  EXPECT_EQ(t->MScaleType(4), stRatio);
}

TEST(DataTableColumns, InsertColumnEmptiesTheListOfAMovedIntervalColumn) {
  auto t = MakeTable({{1}, {2}});
  t->SetMScaleType(2, stNominal);
  t->SetNominalID(2, 0, "old");
  t->InsertColumn(2);  // interval column 2 moves onto the nominal column 3's place
  EXPECT_EQ(t->MScaleType(3), stNominal);
  EXPECT_EQ(t->CountNominalIDs(3), 1);
  t->SetMScaleType(3, stInterval);
  t->InsertColumn(3);  // now an interval column with a list moves: it arrives with none
  EXPECT_EQ(t->CountNominalIDs(4), 0);
}

// A listener of the move events that raises: the removal is finished all the same (the moved-out
// line dropped, the matrix of the table's size, OnResize heard), never a line doubled.
TEST(DataTableRowsAndColumns, RemovalWhoseListenerRaisesIsFinished) {
  for (const bool column : {false, true}) {
    SCOPED_TRACE(column ? "column" : "row");
    auto t = MakeTable({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    Integer resized = 0;
    t->OnResize = [&resized](TObject*, Integer, Integer, Integer, Integer) { ++resized; };
    t->OnChangeNames = [](TObject*) { throw EKYTError(u"listener failed"); };
    KYT_EXPECT_RAISES(column ? t->RemoveColumn(1) : t->RemoveRow(1), EKYTError, "listener failed");
    EXPECT_EQ(resized, 1);
    EXPECT_EQ(t->NrOfColumns(), column ? 2 : 3);
    EXPECT_EQ(t->NrOfRows(), column ? 3 : 2);
    EXPECT_EQ(t->NumericData()->NrOfColumns(), t->NrOfColumns());
    EXPECT_EQ(t->NumericData()->NrOfRows(), t->NrOfRows());
    if (column) {
      EXPECT_EQ(ColNames(*t), (Names{"C-2", "C-3"}));
      EXPECT_EQ(StoredColumn(*t, 1), (Values{4, 5, 6}));
    } else {
      EXPECT_EQ(RowNames(*t), (Names{"R-2", "R-3"}));
      EXPECT_EQ(StoredColumn(*t, 3), (Values{8, 9}));
    }
  }
}

TEST(DataTableColumns, RemoveColumnKeepsTheReceivingPlacesList) {
  auto t = ThreeColumns();
  TTableRecorder rec(*t);
  t->RemoveColumn(1);
  const Events Got = rec.Take();
  ASSERT_GE(Got.size(), 2u);
  EXPECT_EQ(Got[Got.size() - 2], "resize 3 2 2 2");
  EXPECT_EQ(Got.back(), "setup");
  EXPECT_EQ(ColNames(*t), (Names{"n2", "n3"}));
  EXPECT_EQ(t->MScaleType(1), stInterval);
  EXPECT_EQ(t->CountNominalIDs(1), 2);  // the old column 1's identifiers stay
  EXPECT_EQ(StoredColumn(*t, 1), (Values{5, 6}));
  EXPECT_EQ(StateColumn(*t, 1), (States{64, 0}));
  EXPECT_EQ(t->ColAttrib(1), -1);
  EXPECT_EQ(t->MScaleType(2), stRatio);
}

// A plain model of a table's columns: values, states, name, attribute, scale type and the
// identifier list (position -> text) of each column.
struct TColumnModel {
  struct TCol {
    Values Cells;
    States State;
    std::string Name;
    Integer Att = 0;
    TMScaleType Type = stInterval;
    std::map<Integer, std::string> IDs;
  };
  std::vector<TCol> Col;
  Events Heard;

  static bool Categorial(TMScaleType t) { return t == stNominal || t == stOrdinal; }
  // Column Dst takes column Src (no Src: an empty interval column) as a writer of one column
  // after the other announces it: attribute, name, then a state event per changed cell. A moved
  // column neither nominal nor ordinal brings no list: the place's list is emptied (Clear) or
  // kept.
  void Write(std::size_t Dst, const TCol* Src, bool Clear) {
    TCol& d = Col[Dst];
    const TCol Empty{Values(d.Cells.size(), 0.0), States(d.State.size(), 0), "", 0, stInterval, {}};
    const TCol& s = Src ? *Src : Empty;
    d.Att = s.Att;
    d.Name = s.Name;
    Heard.insert(Heard.end(), {"attrib", "names"});
    d.Type = s.Type;
    if (Categorial(s.Type) || !Src) {
      d.IDs = s.IDs;
    } else if (Clear) {
      d.IDs.clear();
    }
    for (std::size_t r = 0; r < d.Cells.size(); ++r) {
      d.Cells[r] = Categorial(s.Type) ? std::nearbyint(s.Cells[r]) : s.Cells[r];
      if (d.State[r] != s.State[r]) Heard.emplace_back("state");
      d.State[r] = s.State[r];
    }
  }
  std::string Resize(std::size_t From, std::size_t To) const {
    const std::string Rows = std::to_string(Col[0].Cells.size());
    return "resize " + std::to_string(From) + " " + Rows + " " + std::to_string(To) + " " + Rows;
  }
  void Insert(std::size_t ix) {  // 1-based
    const std::size_t n = Col.size();
    Heard.push_back(Resize(n, n + 1));
    const std::size_t Rows = Col[0].Cells.size();
    Col.push_back(
        {Values(Rows, 0.0), States(Rows, 0), "C-" + std::to_string(n + 1), 0, stInterval, {}});
    for (std::size_t c = n + 1; c > ix; --c) {
      const TCol Src = Col[c - 2];
      Write(c - 1, &Src, true);
    }
    Write(ix - 1, nullptr, true);
    Heard.emplace_back("setup");
  }
  void Remove(std::size_t ix) {
    const std::size_t n = Col.size();
    for (std::size_t c = ix; c < n; ++c) {
      const TCol Src = Col[c];
      Write(c - 1, &Src, false);
    }
    Col.pop_back();
    Heard.push_back(Resize(n, n - 1));
    Heard.emplace_back("setup");
  }
};

TEST(DataTableColumns, InsertAndRemoveFollowAPlainModel) {
  // 1 nominal (halves, rounded half to even when moved), 2 interval that keeps a list from its
  // nominal days, 3 ordinal, 4 ratio; three rows.
  const TColumnModel Start{
      {{{0.5, 1.5, 2.5}, {0, 64, 64}, "n1", 10, stNominal, {{0, "x"}, {1, "y"}}},
       {{-1.5, 2.25, 7}, {64, 0, 2}, "n2", -20, stInterval, {{3, "old"}}},
       {{1.4, 2.6, -0.5}, {0, 0, 2}, "n3", 30, stOrdinal, {{150, "hi"}}},
       {{1, 2, 3}, {0, 0, 0}, "n4", 40, stRatio, {}}},
      {}};
  ForEachMoveCase(4, [&](bool Insert, Integer Ix, bool Listening) {
    auto t = MakeTable({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    for (Integer c = 1; c <= 4; ++c) {
      const auto& m = Start.Col[static_cast<std::size_t>(c - 1)];
      t->SetMScaleType(c, stNominal);
      for (const auto& [i, id] : m.IDs) t->SetNominalID(c, i, TNominalIDStr(id));
      t->SetMScaleType(c, m.Type);
      t->SetColName(c, TDTNameStr(m.Name));
      t->SetColAttrib(c, m.Att);
      for (Integer r = 1; r <= 3; ++r) {
        t->SetElem(c, r, m.Cells[static_cast<std::size_t>(r - 1)]);
        t->SetCellState(c, r, m.State[static_cast<std::size_t>(r - 1)]);
      }
    }
    TColumnModel m = Start;
    TTableRecorder rec(*t);
    MoveAndHear(*t, rec, m, false, Insert, Ix, Listening);
    ASSERT_EQ(t->NrOfColumns(), static_cast<Integer>(m.Col.size()));
    EXPECT_EQ(t->NumericData()->NrOfColumns(), t->NrOfColumns());
    for (Integer c = 1; c <= t->NrOfColumns(); ++c) {
      SCOPED_TRACE(c);
      const auto& e = m.Col[static_cast<std::size_t>(c - 1)];
      EXPECT_EQ(StoredColumn(*t, c), e.Cells);
      EXPECT_EQ(StateColumn(*t, c), e.State);
      EXPECT_EQ(t->ColName(c).Str(), e.Name);
      EXPECT_EQ(t->ColAttrib(c), e.Att);
      EXPECT_EQ(t->MScaleType(c), e.Type);
      // The list, read as a nominal column would show it.
      t->SetMScaleType(c, stNominal);
      std::map<Integer, std::string> IDs;
      for (Integer i = 0; i <= MaxNominalIx; ++i)
        if (t->NominalID(c, i).Length() > 0) IDs[i] = t->NominalID(c, i).Str();
      EXPECT_EQ(IDs, e.IDs);
    }
  });
}

TEST(DataTableColumns, AColumnWithoutIdentifiersHoldsNoList) {
  // A column's scale type and list take no more than a scale type and a pointer, so that
  // inserting or removing a column among many moves little.
  EXPECT_LE(sizeof(TVTypeSpec), 2 * sizeof(void*));
  TVTypeSpec a;
  a.IDs.Set(7, TNominalIDStr("seven"));
  TVTypeSpec b = a;  // copies are independent
  b.IDs.Set(7, TNominalIDStr("other"));
  EXPECT_EQ(a.IDs[7].Str(), "seven");
  EXPECT_EQ(b.IDs[7].Str(), "other");
  b.IDs.Clear();
  EXPECT_EQ(b.IDs[7].Length(), 0);
  EXPECT_EQ(std::ranges::count_if(a.IDs, [](const TNominalIDStr& s) { return s.Length() > 0; }), 1);
}

TEST(DataTableColumns, RemoveMarkedAndUnmarkedColumns) {
  auto t = ThreeColumns();
  t->SetCellState(2, 1, 0);
  t->SetCellState(2, 2, 64);
  TTableRecorder rec(*t);
  EXPECT_EQ(t->RemoveMarkedColumns(0, 0, 128), 0);
  EXPECT_TRUE(rec.Take().empty());
  EXPECT_EQ(t->RemoveMarkedColumns(0, 4, 64), -1);
  EXPECT_EQ(t->RemoveMarkedColumns(0, 0, 64), 1);
  EXPECT_EQ(rec.Take(), (Events{"resize 3 2 2 2", "setup"}));
  EXPECT_EQ(ColNames(*t), (Names{"n1", "n3"}));
  EXPECT_EQ(t->ColAttrib(2), 2);
  EXPECT_EQ(t->MScaleType(2), stRatio);
  EXPECT_EQ(StoredColumn(*t, 2), (Values{7, 8}));

  auto u = ThreeColumns();
  EXPECT_EQ(u->RemoveUnmarkedColumns(0, 0, 64), 2);
  EXPECT_EQ(ColNames(*u), (Names{"n2"}));
  EXPECT_EQ(StateColumn(*u, 1), (States{64, 0}));
  // Removing every column is refused.
  EXPECT_EQ(u->RemoveMarkedColumns(0, 0, 64), -1);
  EXPECT_EQ(u->NrOfColumns(), 1);
}

TEST(DataTableRows, RemoveMarkedAndUnmarkedRows) {
  auto t = ThreeRows();
  EXPECT_EQ(t->RemoveUnmarkedRows(0, 0, 64), 2);
  EXPECT_EQ(RowNames(*t), (Names{"b"}));
  EXPECT_EQ(t->RowAttrib(1), 20);
  auto u = ThreeRows();
  TTableRecorder rec(*u);
  EXPECT_EQ(u->RemoveMarkedRows(1, 3, 64), 1);
  EXPECT_EQ(rec.Take(), (Events{"resize 1 3 1 2", "setup"}));
  EXPECT_EQ(RowNames(*u), (Names{"a", "c"}));
  EXPECT_EQ(StoredColumn(*u, 1), (Values{1, 3}));
  EXPECT_EQ(u->RemoveMarkedRows(0, 5, 64), -1);
  EXPECT_EQ(u->RemoveUnmarkedRows(0, 0, 64), -1);  // would remove both rows
  EXPECT_EQ(u->NrOfRows(), 2);
}

TEST(DataTableColumns, ExchangeColumnsMovesEverything) {
  auto t = ThreeColumns();
  TTableRecorder rec(*t);
  t->ExchangeColumns(1, 2);
  EXPECT_EQ(rec.Take(), (Events{"attrib", "attrib", "names", "names", "state", "state", "change",
                                "state", "attrib", "names", "setup"}));
  EXPECT_EQ(t->ColAttrib(1), -1);
  EXPECT_EQ(t->ColAttrib(2), 300);
  EXPECT_EQ(ColNames(*t), (Names{"n2", "n1", "n3"}));
  EXPECT_EQ(t->MScaleType(2), stNominal);
  EXPECT_EQ(t->NominalID(2, 1).Str(), "y");
  EXPECT_EQ(StoredColumn(*t, 1), (Values{5, 6}));
  EXPECT_EQ(StateColumn(*t, 2), (States{0, 0}));
  EXPECT_EQ(StateColumn(*t, 1), (States{64, 0}));
  t->ExchangeColumns(1, 4);
  EXPECT_TRUE(rec.Take().empty());
  t->SetElem(1, 1, 2.0);  // the matrix notifies the table again
  EXPECT_EQ(rec.Take(), (Events{"change", "change"}));
}

TEST(DataTableRows, MirrorRows) {
  auto t = MakeTable({{1, 2, 3, 4}, {5, 6, 7, 8}});
  for (Integer r = 1; r <= 4; ++r) {
    t->SetRowAttrib(r, r);
    t->SetCellState(2, r, static_cast<Byte>(r));
  }
  t->MirrorRows();
  EXPECT_EQ(RowNames(*t), (Names{"R-4", "R-3", "R-2", "R-1"}));
  EXPECT_EQ(StoredColumn(*t, 2), (Values{8, 7, 6, 5}));
  EXPECT_EQ(StateColumn(*t, 2), (States{4, 3, 2, 1}));
  EXPECT_EQ(t->RowAttrib(1), 4);
  TDataTable one(nullptr);
  TTableRecorder rec(one);
  one.MirrorRows();
  one.MirrorColumns();
  const Events Five{"change", "state", "attrib", "names", "setup"};
  Events Twice = Five;
  Twice.insert(Twice.end(), Five.begin(), Five.end());
  EXPECT_EQ(rec.Take(), Twice);
}

TEST(DataTableColumns, MirrorColumns) {
  auto t = ThreeColumns();
  t->MirrorColumns();
  EXPECT_EQ(ColNames(*t), (Names{"n3", "n2", "n1"}));
  EXPECT_EQ(t->MScaleType(3), stNominal);
  EXPECT_EQ(StoredColumn(*t, 1), (Values{7, 8}));
}

TEST(DataTableNames, FindByName) {
  auto t = MakeTable({{0}, {0}, {0}});
  t->SetColName(1, "alpha");
  t->SetColName(2, "TEMP");
  t->SetColName(3, "  ");
  t->SetRowName(1, "Row one");
  EXPECT_EQ(t->FindColIndex("  temp "), 2);
  EXPECT_EQ(t->FindColIndex(""), 3);
  EXPECT_EQ(t->FindColIndex("beta"), 0);
  EXPECT_EQ(t->FindRowIndex("ROW ONE"), 1);
  EXPECT_EQ(t->MaxColNameLength(), 5);
  EXPECT_EQ(t->MaxRowNameLength(), 7);
}

TEST(DataTableAttributes, ExtremesAndLevels) {
  auto t = MakeTable({{0, 0, 0, 0}});
  const Integer A[] = {3, 7, 7, 1};
  for (Integer r = 1; r <= 4; ++r) t->SetRowAttrib(r, A[r - 1]);
  Integer Row = 0;
  EXPECT_EQ(t->MaxRowAttrib(0, 0, Row), 7);
  EXPECT_EQ(Row, 2);
  EXPECT_EQ(t->MinRowAttrib(0, 0, Row), 1);
  EXPECT_EQ(Row, 4);
  EXPECT_EQ(t->MaxRowAttrib(4, 3, Row), 7);
  EXPECT_EQ(Row, 3);
  EXPECT_EQ(t->RowAttribLevels(), 3);
  const Integer B[] = {0, 1, 1, 5};
  for (Integer r = 1; r <= 4; ++r) t->SetRowAttrib(r, B[r - 1]);
  EXPECT_EQ(t->RowAttribLevels(), 3);
  auto u = MakeTable({{0}, {0}, {0}});
  const Integer C[] = {1, 300, 300};
  for (Integer c = 1; c <= 3; ++c) u->SetColAttrib(c, C[c - 1]);
  EXPECT_EQ(u->ColAttribLevels(), 1);
  Integer Col = 0;
  EXPECT_EQ(u->MaxColAttrib(0, 0, Col), 300);
  EXPECT_EQ(Col, 2);
  EXPECT_EQ(u->MinColAttrib(2, 3, Col), 300);
  EXPECT_EQ(Col, 2);
}

}  // namespace
}  // namespace kyt
