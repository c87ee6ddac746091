// TDataTable: inserting, removing, exchanging and mirroring rows and columns; names and
// attributes over the whole table.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "numerics/KYT_datatable.h"
#include "numerics/datatable/datatable_detail.h"

namespace kyt {

using detail::HoldBack;
using detail::Ix;

// ---- inserting and removing single rows and columns ------------------------------------------
// The cells, states, names and attributes move through the storage in blocks. A listener of the
// name, attribute and state events still hears them as a writer of one row (column) after the
// other would announce them: OnChangeAttrib and OnChangeNames per row (column) written and
// OnChangeCellState per cell whose state changed, in that order, after the move. Without
// listeners nothing is counted.

void TDataTable::RaiseLineWriteEvents(Integer First, Integer Last, bool Descending, Integer Cells,
                                      const std::function<bool(Integer, Integer)>& StateChanged) {
  if (!OnChangeAttrib && !OnChangeNames && !OnChangeCellState) return;
  for (Integer k = 0; k <= Last - First; ++k) {
    const Integer Line = Descending ? Last - k : First + k;
    ChangedAttrib();
    ChangedNames();
    if (!OnChangeCellState) continue;
    for (Integer i = 1; i <= Cells; ++i)
      if (StateChanged(Line, i)) ChangedCellStates();
  }
}

namespace {

// Position of 1-based line r in a vector.
template <class V>
auto At(V& v, Integer r) {
  return v.begin() + (r - 1);
}

// The last element of v moves to 1-based line ix and the lines ix .. on move one on: what
// std::rotate does for a rotation by one, in one memmove for trivially copyable elements (the
// names), where std::rotate exchanges them one by one.
template <class V>
void RotateLastTo(V& v, Integer ix) {
  auto Last = std::move(v.back());
  std::move_backward(At(v, ix), v.end() - 1, v.end());
  *At(v, ix) = std::move(Last);
}

// Values moved into a nominal or ordinal column arrive rounded, as Elem reads them.
void RoundCells(TDoubleArray& Cells, Integer First, Integer Last) {
  for (Integer r = First; r <= Last; ++r) Cells[Ix(r)] = std::nearbyint(Cells[Ix(r)]);
}

// Announce, then Finish, which runs also when a listener raises during Announce: a removal
// whose lines have already moved drops its last line either way, so that no line stays doubled.
template <class A, class F>
void AnnounceThenFinish(A&& Announce, F&& Finish) {
  try {
    Announce();
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
}

}  // namespace

void TDataTable::InsertRow(Integer ix) {
  if (ix < 1 || ix > FNrOfRows + 1) return;
  {
    HoldBack HeldChange(OnChange);
    HoldBack HeldMatrix(FMat->OnChange);
    SetNrRows(FNrOfRows + 1);
    const Integer n = FNrOfRows;
    // The resize gave the matrix the table's size; row n is new (0, state 0).
    for (Integer c = 1; c <= FNrOfCols; ++c) {
      TDoubleArray& Cells = FMat->Mat[Ix(c)];
      std::rotate(At(Cells, ix), At(Cells, n), Cells.end());
      if (IsCategorial(c)) RoundCells(Cells, ix + 1, n);
      TBytes& States = FCState[Ix(c)];
      std::rotate(At(States, ix), At(States, n), States.end());
    }
    RotateLastTo(FRowName, ix);
    FRowName[Ix(ix)] = TDTNameStr();
    std::rotate(At(FRowAtt, ix), At(FRowAtt, n), FRowAtt.end());
    // Row r held what row r + 1 holds now; the row added last held state 0.
    RaiseLineWriteEvents(ix, n, true, FNrOfCols, [this, n](Integer r, Integer c) {
      return State(c, r) != (r < n ? State(c, r + 1) : Byte{0});
    });
  }
  ChangedSetup();
}

void TDataTable::RemoveRow(Integer ix) {
  if (ix < 1 || ix > FNrOfRows || FNrOfRows < 2) return;
  {
    HoldBack HeldChange(OnChange);
    HoldBack HeldMatrix(FMat->OnChange);
    const Integer n = FNrOfRows;
    TBytes Removed;
    if (OnChangeCellState)
      for (Integer c = 1; c <= FNrOfCols; ++c) Removed.push_back(State(c, ix));
    for (Integer c = 1; c <= FNrOfCols; ++c) {
      // A lent matrix may have been made smaller than the table behind its back: the cells it
      // lacks read as 0 and take nothing.
      const Integer Len =
          Ix(c) < FMat->Mat.size() ? std::min(static_cast<Integer>(FMat->Mat[Ix(c)].size()), n) : 0;
      if (ix <= Len) {
        TDoubleArray& Cells = FMat->Mat[Ix(c)];
        std::move(At(Cells, ix + 1), At(Cells, Len + 1), At(Cells, ix));
        if (Len < n) Cells[Ix(Len)] = 0.0;
        if (IsCategorial(c)) RoundCells(Cells, ix, Len - 1);
      }
      TBytes& States = FCState[Ix(c)];
      std::move(At(States, ix + 1), States.end(), At(States, ix));
    }
    std::move(At(FRowName, ix + 1), FRowName.end(), At(FRowName, ix));
    std::move(At(FRowAtt, ix + 1), FRowAtt.end(), At(FRowAtt, ix));
    // Row r (ix .. n - 1) took row r + 1; it held what row r - 1 holds now, row ix the removed
    // row.
    AnnounceThenFinish(
        [&] {
          RaiseLineWriteEvents(ix, n - 1, false, FNrOfCols, [&](Integer r, Integer c) {
            return State(c, r) != (r == ix ? Removed[Ix(c)] : State(c, r - 1));
          });
        },
        [&] { SetNrRows(n - 1); });
  }
  ChangedSetup();
}

void TDataTable::InsertColumn(Integer ix) {
  if (ix < 1 || ix > FNrOfCols + 1) return;
  {
    HoldBack HeldChange(OnChange);
    HoldBack HeldSetup(OnChangeSetup);
    HoldBack HeldMatrix(FMat->OnChange);
    SetNrCols(FNrOfCols + 1);
    const Integer n = FNrOfCols;
    // The resize gave the matrix the table's size; column n is new (0, state 0, interval).
    std::rotate(At(FMat->Mat, ix), At(FMat->Mat, n), FMat->Mat.end());
    RotateLastTo(FCState, ix);
    RotateLastTo(FColName, ix);
    FColName[Ix(ix)] = TDTNameStr();
    std::rotate(At(FColAtt, ix), At(FColAtt, n), FColAtt.end());
    RotateLastTo(FVType, ix);
    Spec(ix) = detail::IntervalSpec();
    // A moved column that is neither nominal nor ordinal arrives with an empty list.
    for (Integer c = ix + 1; c <= n; ++c) {
      if (IsCategorial(c)) {
        RoundCells(FMat->Mat[Ix(c)], 1, FNrOfRows);
      } else {
        Spec(c).IDs.Clear();
      }
    }
    RaiseLineWriteEvents(ix, n, true, FNrOfRows, [this, n](Integer c, Integer r) {
      return State(c, r) != (c < n ? State(c + 1, r) : Byte{0});
    });
  }
  ChangedSetup();
}

void TDataTable::RemoveColumn(Integer ix) {
  if (ix < 1 || ix > FNrOfCols || FNrOfCols < 2) return;
  {
    HoldBack HeldChange(OnChange);
    HoldBack HeldSetup(OnChangeSetup);
    HoldBack HeldMatrix(FMat->OnChange);
    const Integer n = FNrOfCols;
    TBytes Removed;
    if (OnChangeCellState) Removed = FCState[Ix(ix)];
    if (FMat->NrOfColumns() == n && FMat->NrOfRows() == FNrOfRows) {
      std::rotate(At(FMat->Mat, ix), At(FMat->Mat, ix + 1), At(FMat->Mat, n + 1));
      for (Integer c = ix; c < n; ++c)
        if (IsCategorial(c + 1)) RoundCells(FMat->Mat[Ix(c)], 1, FNrOfRows);
    } else {  // a lent matrix resized behind the table's back: cell by cell, inside it only
      for (Integer c = ix; c < n; ++c)
        for (Integer r = 1; r <= FNrOfRows; ++r) FMat->SetVal(c, r, Elem(c + 1, r));
    }
    std::rotate(At(FCState, ix), At(FCState, ix + 1), FCState.end());
    std::rotate(At(FColName, ix), At(FColName, ix + 1), FColName.end());
    std::rotate(At(FColAtt, ix), At(FColAtt, ix + 1), FColAtt.end());
    // A place receiving a column that is neither nominal nor ordinal keeps its own list.
    for (Integer c = ix; c < n; ++c) {
      Spec(c).MScaleType = Spec(c + 1).MScaleType;
      if (IsCategorial(c)) Spec(c).IDs = Spec(c + 1).IDs;
    }
    AnnounceThenFinish(
        [&] {
          RaiseLineWriteEvents(ix, n - 1, false, FNrOfRows, [&](Integer c, Integer r) {
            return State(c, r) != (c == ix ? Removed[Ix(r)] : State(c - 1, r));
          });
        },
        [&] { SetNrCols(n - 1); });
  }
  ChangedSetup();
}

// ---- removing blocks ---------------------------------------------------------------------------

Integer TDataTable::RemoveRows(Integer FirstRow, Integer LastRow) {
  if (FirstRow == 0 && LastRow == 0) {
    FirstRow = 1;
    LastRow = FNrOfRows;
  }
  if (FirstRow < 1 || LastRow > FNrOfRows || FirstRow > LastRow) return -1;
  const Integer Count = LastRow - FirstRow + 1;
  // The table keeps at least one row (its matrix cannot have fewer).
  if (Count >= FNrOfRows) return -1;
  std::vector<Bool> Keep(static_cast<std::size_t>(FNrOfRows), 1);
  std::fill(Keep.begin() + FirstRow - 1, Keep.begin() + LastRow, Bool{0});
  return CompactRows(Keep);
}

Integer TDataTable::CompactRows(const std::vector<Bool>& Keep) {
  const Integer Kept = static_cast<Integer>(std::ranges::count(Keep, Bool{1}));
  {
    HoldBack HeldChange(OnChange);
    HoldBack HeldMatrix(FMat->OnChange);
    const auto First = std::ranges::find(Keep, Bool{0});
    Integer Dst = static_cast<Integer>(First - Keep.begin()) + 1;
    for (Integer Src = Dst + 1; Src <= FNrOfRows; ++Src) {
      if (!Keep[Ix(Src)]) continue;
      FRowName[Ix(Dst)] = FRowName[Ix(Src)];
      FRowAtt[Ix(Dst)] = FRowAtt[Ix(Src)];
      for (Integer c = 1; c <= FNrOfCols; ++c) {
        FMat->SetVal(c, Dst, Elem(c, Src));
        State(c, Dst) = State(c, Src);
      }
      ++Dst;
    }
    SetNrRows(Kept);
  }
  ChangedSetup();
  return static_cast<Integer>(Keep.size()) - Kept;
}

Integer TDataTable::CompactColumns(const std::vector<Bool>& Keep) {
  const Integer Kept = static_cast<Integer>(std::ranges::count(Keep, Bool{1}));
  {
    HoldBack HeldChange(OnChange);
    HoldBack HeldMatrix(FMat->OnChange);
    const auto First = std::ranges::find(Keep, Bool{0});
    Integer Dst = static_cast<Integer>(First - Keep.begin()) + 1;
    for (Integer Src = Dst + 1; Src <= FNrOfCols; ++Src) {
      if (!Keep[Ix(Src)]) continue;
      FColName[Ix(Dst)] = FColName[Ix(Src)];
      FColAtt[Ix(Dst)] = FColAtt[Ix(Src)];
      Spec(Dst) = Spec(Src);
      for (Integer r = 1; r <= FNrOfRows; ++r) {
        FMat->SetVal(Dst, r, Elem(Src, r));
        State(Dst, r) = State(Src, r);
      }
      ++Dst;
    }
    Resize(Kept, FNrOfRows);
  }
  ChangedSetup();
  return static_cast<Integer>(Keep.size()) - Kept;
}

Integer TDataTable::RemoveColumnsByMask(Integer FirstCol, Integer LastCol, Byte CSMask,
                                        Boolean Marked) {
  if (FirstCol == 0 && LastCol == 0) {
    FirstCol = 1;
    LastCol = FNrOfCols;
  }
  if (!ColInside(FirstCol) || !ColInside(LastCol)) return -1;
  std::vector<Bool> Keep(static_cast<std::size_t>(FNrOfCols));
  for (Integer c = 1; c <= FNrOfCols; ++c) Keep[Ix(c)] = IfColHasCellState(c, CSMask) != Marked;
  const auto Removed = std::ranges::count(Keep, Bool{0});
  if (Removed == 0) return 0;
  if (Removed == FNrOfCols) return -1;  // the table keeps at least one column
  return CompactColumns(Keep);
}

Integer TDataTable::RemoveRowsByMask(Integer FirstRow, Integer LastRow, Byte CSMask,
                                     Boolean Marked) {
  if (FirstRow == 0 && LastRow == 0) {
    FirstRow = 1;
    LastRow = FNrOfRows;
  }
  if (!RowInside(FirstRow) || !RowInside(LastRow)) return -1;
  std::vector<Bool> Keep(static_cast<std::size_t>(FNrOfRows));
  for (Integer r = 1; r <= FNrOfRows; ++r) Keep[Ix(r)] = IfRowHasCellState(r, CSMask) != Marked;
  const auto Removed = std::ranges::count(Keep, Bool{0});
  if (Removed == 0) return 0;
  if (Removed == FNrOfRows) return -1;  // the table keeps at least one row
  return CompactRows(Keep);
}

Integer TDataTable::RemoveMarkedColumns(Integer FirstCol, Integer LastCol, Byte CSMask) {
  return RemoveColumnsByMask(FirstCol, LastCol, CSMask, true);
}

Integer TDataTable::RemoveUnmarkedColumns(Integer FirstCol, Integer LastCol, Byte CSMask) {
  return RemoveColumnsByMask(FirstCol, LastCol, CSMask, false);
}

Integer TDataTable::RemoveMarkedRows(Integer FirstRow, Integer LastRow, Byte CSMask) {
  return RemoveRowsByMask(FirstRow, LastRow, CSMask, true);
}

Integer TDataTable::RemoveUnmarkedRows(Integer FirstRow, Integer LastRow, Byte CSMask) {
  return RemoveRowsByMask(FirstRow, LastRow, CSMask, false);
}

// ---- exchanging and mirroring ------------------------------------------------------------------

void TDataTable::RaiseFiveEvents() {
  ChangedData();
  ChangedCellStates();
  ChangedAttrib();
  ChangedNames();
  ChangedSetup();
}

void TDataTable::ExchangeColumns(Integer c1, Integer c2) {
  if (!ColInside(c1) || !ColInside(c2)) return;
  FMat->OnChange = nullptr;
  FMat->ExchangeColumns(c1, c2);
  const Integer a1 = ColAttrib(c1);
  const Integer a2 = ColAttrib(c2);
  SetColAttrib(c1, a2);
  SetColAttrib(c2, a1);
  const TDTNameStr n1 = ColName(c1);
  const TDTNameStr n2 = ColName(c2);
  SetColName(c1, n2);
  SetColName(c2, n1);
  std::swap(Spec(c1), Spec(c2));
  for (Integer r = 1; r <= FNrOfRows; ++r) {
    const Byte s1 = State(c1, r);
    const Byte s2 = State(c2, r);
    SetCellState(c1, r, s2);
    SetCellState(c2, r, s1);
  }
  AttachMatrix();
  RaiseFiveEvents();
}

void TDataTable::ExchangeRows(Integer r1, Integer r2) {
  if (!RowInside(r1) || !RowInside(r2)) return;
  FMat->OnChange = nullptr;
  FMat->ExchangeRows(r1, r2);
  const Integer a1 = RowAttrib(r1);
  const Integer a2 = RowAttrib(r2);
  SetRowAttrib(r1, a2);
  SetRowAttrib(r2, a1);
  const TDTNameStr n1 = RowName(r1);
  const TDTNameStr n2 = RowName(r2);
  SetRowName(r1, n2);
  SetRowName(r2, n1);
  for (Integer c = 1; c <= FNrOfCols; ++c) {
    const Byte s1 = State(c, r1);
    const Byte s2 = State(c, r2);
    SetCellState(c, r1, s2);
    SetCellState(c, r2, s1);
  }
  AttachMatrix();
  RaiseFiveEvents();
}

void TDataTable::MirrorColumns() {
  for (Integer i = 1; i < FNrOfCols + 1 - i; ++i) ExchangeColumns(FNrOfCols + 1 - i, i);
  AttachMatrix();
  RaiseFiveEvents();
}

void TDataTable::MirrorRows() {
  for (Integer i = 1; i < FNrOfRows + 1 - i; ++i) ExchangeRows(i, FNrOfRows + 1 - i);
  AttachMatrix();
  RaiseFiveEvents();
}

// ---- names -------------------------------------------------------------------------------------

namespace {

// A name as FindColIndex compares it: without blanks at either end, a-z folded to A-Z.
std::string LookupForm(const TDTNameStr& Name) {
  std::string_view v = Name.View();
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  std::string s(v);
  for (char& ch : s)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return s;
}

Integer FindName(const std::vector<TDTNameStr>& Names, const TDTNameStr& ID) {
  const std::string Key = LookupForm(ID);
  for (std::size_t i = 0; i < Names.size(); ++i)
    if (LookupForm(Names[i]) == Key) return static_cast<Integer>(i) + 1;
  return 0;
}

Integer LongestName(const std::vector<TDTNameStr>& Names) {
  std::size_t Longest = 0;
  for (const TDTNameStr& n : Names) Longest = std::max(Longest, n.Length());
  return static_cast<Integer>(Longest);
}

// The extreme attribute of Att[Lo - 1 .. Hi - 1] and the first position (1-based) holding it.
template <class Better>
Integer ExtremeAttrib(const TIntArray& Att, Integer Lo, Integer Hi, Integer& Pos, Better Wins) {
  Pos = Lo;
  Integer Best = Att[Ix(Lo)];
  for (Integer i = Lo + 1; i <= Hi; ++i) {
    if (Wins(Att[Ix(i)], Best)) {
      Best = Att[Ix(i)];
      Pos = i;
    }
  }
  return Best;
}

Integer AttribLevels(const TIntArray& Att) {
  std::array<Bool, 256> Seen{};
  for (const Integer a : Att)
    if (a >= 0 && a <= 255) Seen[static_cast<std::size_t>(a)] = 1;
  return static_cast<Integer>(std::ranges::count(Seen, Bool{1}));
}

}  // namespace

Integer TDataTable::FindColIndex(const TDTNameStr& ColID) const {
  return FindName(FColName, ColID);
}

Integer TDataTable::FindRowIndex(const TDTNameStr& RowID) const {
  return FindName(FRowName, RowID);
}

Integer TDataTable::MaxColNameLength() const {
  return LongestName(FColName);
}

Integer TDataTable::MaxRowNameLength() const {
  return LongestName(FRowName);
}

// ---- attributes --------------------------------------------------------------------------------

Integer TDataTable::MaxRowAttrib(Integer FirstRow, Integer LastRow, Integer& Row) const {
  MakeValidRowRange(FirstRow, LastRow);
  return ExtremeAttrib(FRowAtt, FirstRow, LastRow, Row, std::greater<Integer>());
}

Integer TDataTable::MinRowAttrib(Integer FirstRow, Integer LastRow, Integer& Row) const {
  MakeValidRowRange(FirstRow, LastRow);
  return ExtremeAttrib(FRowAtt, FirstRow, LastRow, Row, std::less<Integer>());
}

Integer TDataTable::MaxColAttrib(Integer FirstCol, Integer LastCol, Integer& Col) const {
  MakeValidColRange(FirstCol, LastCol);
  return ExtremeAttrib(FColAtt, FirstCol, LastCol, Col, std::greater<Integer>());
}

Integer TDataTable::MinColAttrib(Integer FirstCol, Integer LastCol, Integer& Col) const {
  MakeValidColRange(FirstCol, LastCol);
  return ExtremeAttrib(FColAtt, FirstCol, LastCol, Col, std::less<Integer>());
}

Integer TDataTable::RowAttribLevels() const {
  return AttribLevels(FRowAtt);
}

Integer TDataTable::ColAttribLevels() const {
  return AttribLevels(FColAtt);
}

}  // namespace kyt
