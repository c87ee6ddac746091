// TDataTable: cell states of many cells, marks, tests and counts over states, fingerprints.
#include <algorithm>
#include <array>

#include "core/KYT_stringl.h"
#include "numerics/KYT_datatable.h"
#include "numerics/datatable/datatable_detail.h"

namespace kyt {

using detail::Ix;

namespace {

// Applies Fn to every state of the block Lo/HiCol x Lo/HiRow (already normalized).
template <class Fn>
void ForStates(std::vector<TBytes>& CState, Integer LowCol, Integer LowRow, Integer HighCol,
               Integer HighRow, Fn F) {
  // Columns form the outer loop because CState holds one byte vector per column. F receives a
  // reference and changes the state in place.
  for (Integer c = LowCol; c <= HighCol; ++c) {
    TBytes& Column = CState[Ix(c)];
    for (Integer r = LowRow; r <= HighRow; ++r) F(Column[Ix(r)]);
  }
}

}  // namespace

void TDataTable::SetAllCellStates(Byte CellState) {
  for (TBytes& Column : FCState) std::fill(Column.begin(), Column.end(), CellState);
  ChangedCellStates();
}

// Combines each state in the block with CellState bit by bit. For state 5 and CellState 4, loAND
// gives 4, loOR 5, loXOR 1 and loANDNot 1; loORNot gives 255 and loXORNot 254, since they work
// with the complement 251.
void TDataTable::SetCellStates(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                               Byte CellState, TLogicOp LogicOp) {
  // The ranges must be made valid before Apply runs, as ForStates indexes the columns without
  // checks of its own.
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  const Byte m = CellState;
  // The complement is computed as an int, so it is cut back to one byte here.
  const auto Not = static_cast<Byte>(~m);
  auto Apply = [&](auto Op) { ForStates(FCState, LowCol, LowRow, HighCol, HighRow, Op); };
  switch (LogicOp) {
    case loAND:
      Apply([m](Byte& s) { s &= m; });
      break;
    case loOR:
      Apply([m](Byte& s) { s |= m; });
      break;
    case loXOR:
      Apply([m](Byte& s) { s ^= m; });
      break;
    case loANDNot:
      Apply([Not](Byte& s) { s &= Not; });
      break;
    case loORNot:
      Apply([Not](Byte& s) { s |= Not; });
      break;
    case loXORNot:
      Apply([Not](Byte& s) { s ^= Not; });
      break;
    // An operation not listed leaves the states alone, yet ChangedCellStates is still called.
    default:
      break;
  }
  ChangedCellStates();
}

void TDataTable::UnmarkAllCells() {
  // 63 keeps the six low bits and clears the two marking bits, 64 and 128: state 194 becomes 2.
  ForStates(FCState, 1, 1, FNrOfCols, FNrOfRows, [](Byte& s) { s &= 63; });
  ChangedCellStates();
}

// Flips the bits of StateMask in every cell, so a second call with the same mask restores the
// states.
void TDataTable::InvertCellStates(Byte StateMask) {
  ForStates(FCState, 1, 1, FNrOfCols, FNrOfRows, [StateMask](Byte& s) { s ^= StateMask; });
  ChangedCellStates();
}

// Swaps the marking bits 64 and 128 and keeps the six low bits: 66 (64 + 2) becomes 130, and 130
// becomes 66. A cell with both or neither is unchanged.
void TDataTable::ExchangeMarkings() {
  ForStates(FCState, 1, 1, FNrOfCols, FNrOfRows,
            [](Byte& s) { s = static_cast<Byte>((s & 63) | ((s & 64) << 1) | ((s & 128) >> 1)); });
  ChangedCellStates();
}

// Both tables must have the same size; otherwise, or for a null ExtTab, the result is false and
// nothing changes. Copying a table onto itself skips the assignment but still reports a change.
Boolean TDataTable::CopyCellStatesFrom(const TDataTable* ExtTab) {
  if (ExtTab == nullptr || ExtTab->FNrOfCols != FNrOfCols || ExtTab->FNrOfRows != FNrOfRows)
    return false;
  if (ExtTab != this) FCState = ExtTab->FCState;
  ChangedCellStates();
  return true;
}

// Writes Value into each cell that has at least one bit of StateMask set and returns their number.
// The states stay as they are, and a mask of 0 selects no cell.
Integer TDataTable::FillMarkedCells(Double Value, Byte StateMask) {
  Integer Count = 0;
  {
    // HeldMatrix lives only for the loop, so its scope has ended when ChangedData reports all the
    // new values in one call.
    detail::HoldBack HeldMatrix(FMat->OnChange);
    for (Integer c = 1; c <= FNrOfCols; ++c)
      for (Integer r = 1; r <= FNrOfRows; ++r)
        if ((State(c, r) & StateMask) != 0) {
          FMat->SetVal(c, r, Value);
          ++Count;
        }
  }
  if (Count > 0) ChangedData();
  return Count;
}

// ---- tests and counts --------------------------------------------------------------------------

Boolean TDataTable::IfRowHasCellState(Integer row, Byte CellState) const {
  // One common bit is enough: CellState 3 is met by a state of 1 or 2, and CellState 0 by none.
  return RowInside(row) && CountMarkedCellsInRow(row, CellState) > 0;
}

Boolean TDataTable::IfColHasCellState(Integer col, Byte CellState) const {
  return ColInside(col) && CountMarkedCellsInColumn(col, CellState) > 0;
}

Boolean TDataTable::IfAnyCellHasCellState(Integer LowCol, Integer LowRow, Integer HighCol,
                                          Integer HighRow, Byte CellState) const {
  return CountStatesWith(LowCol, LowRow, HighCol, HighRow, CellState, true) > 0;
}

Integer TDataTable::CountMarkedCellsInRow(Integer Row, Byte StateMask) const {
  if (!RowInside(Row)) return 0;
  Integer n = 0;
  for (Integer c = 1; c <= FNrOfCols; ++c) n += (State(c, Row) & StateMask) != 0 ? 1 : 0;
  return n;
}

Integer TDataTable::CountMarkedCellsInColumn(Integer Col, Byte StateMask) const {
  if (!ColInside(Col)) return 0;
  return static_cast<Integer>(std::ranges::count_if(
      FCState[Ix(Col)], [StateMask](Byte s) { return (s & StateMask) != 0; }));
}

// With AnySet it counts the cells having at least one bit of Mask, without it those having none.
// For states 0, 1, 2, 3 and Mask 3 that is 3 cells and 1 cell.
Integer TDataTable::CountStatesWith(Integer LowCol, Integer LowRow, Integer HighCol,
                                    Integer HighRow, Byte Mask, Boolean AnySet) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  Integer n = 0;
  for (Integer c = LowCol; c <= HighCol; ++c)
    for (Integer r = LowRow; r <= HighRow; ++r) n += ((State(c, r) & Mask) != 0) == AnySet ? 1 : 0;
  return n;
}

Integer TDataTable::CountEmptyCells(Integer LowCol, Integer LowRow, Integer HighCol,
                                    Integer HighRow) const {
  return CountStatesWith(LowCol, LowRow, HighCol, HighRow, 2, true);
}

Integer TDataTable::CountImputedCells(Integer LowCol, Integer LowRow, Integer HighCol,
                                      Integer HighRow) const {
  return CountStatesWith(LowCol, LowRow, HighCol, HighRow, 32, true);
}

Integer TDataTable::CountValidCells(Integer LowCol, Integer LowRow, Integer HighCol,
                                    Integer HighRow) const {
  // A cell is valid when bits 1 and 2 are both clear. Bit 32 plays no part, so a cell with state
  // 32 counts as valid and as imputed.
  return CountStatesWith(LowCol, LowRow, HighCol, HighRow, 3, false);
}

// ---- fingerprints ------------------------------------------------------------------------------

namespace {

// Eight reflected CRC-32 registers, a byte going into the register its 1-based counter selects
// (counter mod 8).
class TEightRegisterCRC {
 public:
  // All bits set is the usual CRC-32 start value; Text applies the matching final complement.
  TEightRegisterCRC() { FReg.fill(-1); }
  void Add(Integer Counter, Byte b) {
    // The unsigned cast keeps the index within 0 to 7. Counters 1 to 7 use registers 1 to 7, 8
    // uses register 0, and 9 is back at register 1.
    Integer& R = FReg[static_cast<std::size_t>(static_cast<Cardinal>(Counter) % 8)];
    R = CalcNextCRC32(b, R);
  }
  // The characters of a short string, character j into register j mod 8.
  template <std::size_t N>
  void Add(const ShortString<N>& s) {
    for (std::size_t j = 1; j <= s.Length(); ++j)
      Add(static_cast<Integer>(j), static_cast<Byte>(s[j]));
  }
  // Joins the registers 0 to 7 as eight hex digits each, 64 in all. A register that received no
  // byte reads 00000000. The registers themselves are not changed.
  String Text() const {
    String s;
    for (const Integer r : FReg) s += Hex(static_cast<Integer>(~static_cast<Cardinal>(r)), 8);
    return s;
  }

 private:
  std::array<Integer, 8> FReg;
};

}  // namespace

String TDataTable::CRCofCellStates() const {
  TEightRegisterCRC CRC;
  // The counter restarts with each column while the registers run on, so row r goes into register
  // r mod 8 in every column.
  for (const TBytes& Column : FCState)
    for (std::size_t r = 0; r < Column.size(); ++r) CRC.Add(static_cast<Integer>(r) + 1, Column[r]);
  return CRC.Text();
}

// The registers run on through all the items, so the order of these loops is part of the
// fingerprint: changing it gives another text for the same table. Of each comment character and
// attribute only the low byte enters, so attribute 258 counts as 2.
String TDataTable::CRCofNamesAndAttributes() const {
  TEightRegisterCRC CRC;
  for (std::size_t i = 0; i < FComment.size(); ++i)
    CRC.Add(static_cast<Integer>(i) + 1, static_cast<Byte>(FComment[i] & 0xFF));
  for (const TDTNameStr& n : FColName) CRC.Add(n);
  for (std::size_t c = 0; c < FColAtt.size(); ++c)
    CRC.Add(static_cast<Integer>(c) + 1, static_cast<Byte>(FColAtt[c] & 0xFF));
  for (const TDTNameStr& n : FRowName) CRC.Add(n);
  for (std::size_t r = 0; r < FRowAtt.size(); ++r)
    CRC.Add(static_cast<Integer>(r) + 1, static_cast<Byte>(FRowAtt[r] & 0xFF));
  for (std::size_t c = 0; c < FVType.size(); ++c)
    CRC.Add(static_cast<Integer>(c) + 1, static_cast<Byte>(FVType[c].MScaleType));
  for (const TVTypeSpec& s : FVType)
    for (const TNominalIDStr& ID : s.IDs) CRC.Add(ID);
  return CRC.Text();
}

}  // namespace kyt
