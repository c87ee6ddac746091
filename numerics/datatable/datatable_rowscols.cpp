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

// ---- moving single rows and columns through the setters ---------------------------------------

void TDataTable::MoveColumnBySetters(Integer Src, Integer Dst, Boolean ClearOtherIDs) {
  SetColAttrib(Dst, ColAttrib(Src));
  SetColName(Dst, ColName(Src));
  SetMScaleType(Dst, MScaleType(Src));
  if (IsCategorial(Src)) {
    Spec(Dst).IDs = Spec(Src).IDs;
  } else if (ClearOtherIDs) {
    Spec(Dst).IDs.fill(TNominalIDStr());
  }
  for (Integer r = 1; r <= FNrOfRows; ++r) {
    SetElem(Dst, r, Elem(Src, r));
    SetCellState(Dst, r, CellState(Src, r));
  }
}

// Row moves go through the storage in blocks. A listener of the name, attribute and state events
// still hears them once per row written (names and attributes) and once per cell whose state
// changed, after the move; without listeners nothing is counted.

void TDataTable::RaiseRowWriteEvents(Integer First, Integer Last, bool Descending,
                                     const std::function<Byte(Integer, Integer)>& OldState) {
  if (!OnChangeAttrib && !OnChangeNames && !OnChangeCellState) return;
  for (Integer k = 0; k <= Last - First; ++k) {
    const Integer r = Descending ? Last - k : First + k;
    ChangedAttrib();
    ChangedNames();
    if (!OnChangeCellState) continue;
    for (Integer c = 1; c <= FNrOfCols; ++c)
      if (State(c, r) != OldState(c, r)) ChangedCellStates();
  }
}

void TDataTable::InsertRow(Integer ix) {
  if (ix < 1 || ix > FNrOfRows + 1) return;
  {
    HoldBack HeldChange(OnChange);
    HoldBack HeldMatrix(FMat->OnChange);
    SetNrRows(FNrOfRows + 1);
    const Integer n = FNrOfRows;
    const auto At = [](auto& v, Integer r) { return v.begin() + (r - 1); };
    for (Integer c = 1; c <= FNrOfCols; ++c) {
      // The resize gave the matrix the table's size.
      TDoubleArray& Cells = FMat->Mat[Ix(c)];
      std::move_backward(At(Cells, ix), At(Cells, n), At(Cells, n + 1));
      Cells[Ix(ix)] = 0.0;
      // Moved values of nominal and ordinal columns arrive rounded, as Elem reads them.
      if (IsCategorial(c))
        for (Integer r = ix + 1; r <= n; ++r) Cells[Ix(r)] = std::nearbyint(Cells[Ix(r)]);
      TBytes& States = FCState[Ix(c)];
      std::move_backward(At(States, ix), At(States, n), At(States, n + 1));
      States[Ix(ix)] = 0;
    }
    std::move_backward(At(FRowName, ix), At(FRowName, n), At(FRowName, n + 1));
    FRowName[Ix(ix)] = TDTNameStr();
    std::move_backward(At(FRowAtt, ix), At(FRowAtt, n), At(FRowAtt, n + 1));
    FRowAtt[Ix(ix)] = 0;
    // Row k held what row k + 1 holds now; the row added last held state 0.
    RaiseRowWriteEvents(
        ix, n, true, [this, n](Integer c, Integer r) { return r < n ? State(c, r + 1) : Byte{0}; });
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
    if (OnChangeCellState) {
      Removed.resize(static_cast<std::size_t>(FNrOfCols));
      for (Integer c = 1; c <= FNrOfCols; ++c) Removed[Ix(c)] = State(c, ix);
    }
    const auto At = [](auto& v, Integer r) { return v.begin() + (r - 1); };
    for (Integer c = 1; c <= FNrOfCols; ++c) {
      // A lent matrix may have been made shorter than the table behind its back: the rows it
      // lacks read as 0.
      TDoubleArray& Cells = FMat->Mat[Ix(c)];
      const Integer Len = std::min(static_cast<Integer>(Cells.size()), n);
      if (ix <= Len) {
        std::move(At(Cells, ix + 1), At(Cells, Len + 1), At(Cells, ix));
        if (Len < n) Cells[Ix(Len)] = 0.0;
        if (IsCategorial(c))
          for (Integer r = ix; r < Len; ++r) Cells[Ix(r)] = std::nearbyint(Cells[Ix(r)]);
      }
      TBytes& States = FCState[Ix(c)];
      std::move(At(States, ix + 1), At(States, n + 1), At(States, ix));
    }
    std::move(At(FRowName, ix + 1), At(FRowName, n + 1), At(FRowName, ix));
    std::move(At(FRowAtt, ix + 1), At(FRowAtt, n + 1), At(FRowAtt, ix));
    // Row r (ix .. n - 1) took row r + 1; it held what row r - 1 holds now, row ix the removed
    // row.
    RaiseRowWriteEvents(ix, n - 1, false, [this, ix, &Removed](Integer c, Integer r) {
      return r == ix ? Removed[Ix(c)] : State(c, r - 1);
    });
    SetNrRows(n - 1);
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
    for (Integer c = FNrOfCols; c > ix; --c) MoveColumnBySetters(c - 1, c, true);
    SetColAttrib(ix, 0);
    SetColName(ix, TDTNameStr());
    Spec(ix) = detail::IntervalSpec();
    for (Integer r = 1; r <= FNrOfRows; ++r) {
      SetElem(ix, r, 0.0);
      SetCellState(ix, r, 0);
    }
  }
  ChangedSetup();
}

void TDataTable::RemoveColumn(Integer ix) {
  if (ix < 1 || ix > FNrOfCols || FNrOfCols < 2) return;
  {
    HoldBack HeldChange(OnChange);
    HoldBack HeldSetup(OnChangeSetup);
    HoldBack HeldMatrix(FMat->OnChange);
    for (Integer c = ix; c < FNrOfCols; ++c) MoveColumnBySetters(c + 1, c, false);
    SetNrCols(FNrOfCols - 1);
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
