/*
 * Checks the state byte kept beside each table cell, and the CRC fingerprints taken from states,
 * names and attributes. The tests build a small table from a list of columns, set its states, and
 * compare whole columns after a call. Where notifications matter, a recorder is attached after the
 * setup and read with Take, which also empties it, so the order of setup, recorder and call
 * decides which events are seen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datatable_test_util.h"
#include "numerics/KYT_datatable.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::MakeTable;
using test::SetStates;
using test::StateColumn;
using test::StoredColumn;
using test::TTableRecorder;
using Events = std::vector<std::string>;
using States = std::vector<Byte>;

TEST(DataTableStates, BulkChangesOfStates) {
  auto t = MakeTable({{0, 0}, {0, 0}});
  SetStates(*t, {{1 + 64 + 128, 2 + 64}, {64 + 128, 0}});
  TTableRecorder rec(*t);
  t->ExchangeMarkings();
  // Bits 64 and 128 trade places and the others stay: 2 + 64 becomes 2 + 128, while a cell holding
  // both marks looks unchanged.
  EXPECT_EQ(StateColumn(*t, 1), (States{1 + 64 + 128, 2 + 128}));
  EXPECT_EQ(StateColumn(*t, 2), (States{64 + 128, 0}));
  t->UnmarkAllCells();
  // Unmarking clears 64 and 128 only, so the low bits 1 and 2 survive.
  EXPECT_EQ(StateColumn(*t, 1), (States{1, 2}));
  EXPECT_EQ(StateColumn(*t, 2), (States{0, 0}));
  t->InvertCellStates(64);
  t->InvertCellStates(64);
  EXPECT_EQ(StateColumn(*t, 1), (States{1, 2}));
  t->SetAllCellStates(32);
  EXPECT_EQ(StateColumn(*t, 2), (States{32, 32}));
  // Five calls give five events although the table has four cells: a bulk change notifies once per
  // call, not once per cell.
  EXPECT_EQ(rec.Take(), (Events{"state", "state", "state", "state", "state"}));
}

TEST(DataTableStates, SetCellStatesByLogicOp) {
  struct Case {
    TLogicOp Op;
    // The "Not" operators complement the mask within the byte first: ~0x41 is 0xBE, so 0x06 OR
    // 0xBE gives 0xBE and 0x47 XOR 0xBE gives 0xF9. The operator value 6 leaves the states as they
    // were.
    Byte Mask, Before, After;
  };
  // 8-bit results: 0x47 op 0x41.
  const Case Cases[] = {{loAND, 0x41, 0x47, 0x41},
                        {loOR, 0x41, 0x06, 0x47},
                        {loXOR, 0x41, 0x47, 0x06},
                        {loANDNot, 0x41, 0x47, 0x06},
                        {loORNot, 0x41, 0x06, 0xBE},
                        {loXORNot, 0x41, 0x47, 0xF9},
                        {static_cast<TLogicOp>(6), 0x41, 0x47, 0x47}};
  for (const Case& k : Cases) {
    SCOPED_TRACE(static_cast<int>(k.Op));
    auto t = MakeTable({{0, 0}, {0, 0}});
    t->SetAllCellStates(k.Before);
    TTableRecorder rec(*t);
    // Block corners are given as column, row, column, row; a row bound of 0 leaves the rows
    // unrestricted, so this covers column 2 alone.
    t->SetCellStates(2, 0, 2, 0, k.Mask, k.Op);
    // The event is expected for the operator value 6 too, where no state changes.
    EXPECT_EQ(rec.Take(), Events{"state"});
    EXPECT_EQ(StateColumn(*t, 2), (States{k.After, k.After}));
    EXPECT_EQ(StateColumn(*t, 1), (States{k.Before, k.Before}));
  }
}

TEST(DataTableStates, CopyCellStatesFrom) {
  auto a = MakeTable({{0, 0}});
  auto b = MakeTable({{0, 0}});
  SetStates(*b, {{5, 64}});
  TTableRecorder rec(*a);
  EXPECT_TRUE(a->CopyCellStatesFrom(b.get()));
  EXPECT_EQ(StateColumn(*a, 1), (States{5, 64}));
  EXPECT_EQ(rec.Take(), Events{"state"});
  auto c = MakeTable({{0, 0, 0}});
  // Three rows do not fit two, so the copy is refused; like the null source below, it must raise
  // no event.
  EXPECT_FALSE(a->CopyCellStatesFrom(c.get()));
  EXPECT_FALSE(a->CopyCellStatesFrom(nullptr));
  EXPECT_TRUE(rec.Take().empty());
}

TEST(DataTableStates, FillMarkedCells) {
  auto t = MakeTable({{1, 2, 3}, {4, 5, 6}});
  TTableRecorder rec(*t);
  EXPECT_EQ(t->FillMarkedCells(0, 128), 0);
  EXPECT_TRUE(rec.Take().empty());
  SetStates(*t, {{128, 0, 128 + 1}, {0, 128, 2}});
  // Drops anything recorded while the states were set, so the next Take shows the fill alone.
  rec.Clear();
  // A cell matches if it shares a bit with the mask, so 128 + 1 counts along with the two plain
  // 128 cells.
  EXPECT_EQ(t->FillMarkedCells(0, 128), 3);
  EXPECT_EQ(rec.Take(), Events{"change"});
  EXPECT_EQ(StoredColumn(*t, 1), (std::vector<Double>{0, 2, 0}));
  EXPECT_EQ(StoredColumn(*t, 2), (std::vector<Double>{4, 0, 6}));
  EXPECT_EQ(t->FillMarkedCells(-1, 2), 1);  // the empty cells
  EXPECT_EQ(t->NumericData()->GetVal(2, 3), -1.0);
  EXPECT_EQ(StateColumn(*t, 1), (States{128, 0, 129}));  // states stay
}

TEST(DataTableStates, TestsAndCounts) {
  auto t = MakeTable({{0, 0, 0}, {0, 0, 0}});
  SetStates(*t, {{64, 2, 0}, {1, 2 + 32, 128}});
  EXPECT_TRUE(t->IfRowHasCellState(2, 32));
  EXPECT_FALSE(t->IfRowHasCellState(3, 64));
  EXPECT_FALSE(t->IfRowHasCellState(4, 255));
  EXPECT_TRUE(t->IfColHasCellState(1, 64));
  // Column 0 is simply out of range here and gives false, whereas 0 in a block's bounds means the
  // full extent.
  EXPECT_FALSE(t->IfColHasCellState(0, 255));
  EXPECT_TRUE(t->IfAnyCellHasCellState(2, 3, 2, 3, 128));
  EXPECT_FALSE(t->IfAnyCellHasCellState(1, 0, 1, 0, 128));
  EXPECT_EQ(t->CountMarkedCellsInRow(2, 2), 2);
  EXPECT_EQ(t->CountMarkedCellsInRow(9, 255), 0);
  EXPECT_EQ(t->CountMarkedCellsInColumn(2, 255), 3);
  EXPECT_EQ(t->CountMarkedCellsInColumn(1, 64 + 128), 1);
  // Bit 2 makes a cell empty whatever else is set, so 2 and 2 + 32 both count. With one imputed
  // cell (bit 1) and three valid ones, all six cells are accounted for.
  EXPECT_EQ(t->CountEmptyCells(0, 0, 0, 0), 2);
  EXPECT_EQ(t->CountImputedCells(0, 0, 0, 0), 1);
  EXPECT_EQ(t->CountValidCells(0, 0, 0, 0), 3);  // 64, 0 and 128
  EXPECT_EQ(t->CountValidCells(2, 0, 2, 0), 1);
}

// Expected fingerprints: each register is the standard CRC-32 of the bytes fed to it, so
// every 8-digit group is zlib.crc32 of that register's byte stream, e.g. (Python 3)
//   import zlib; ''.join('%08X' % zlib.crc32(bytes(regs.get(k, []))) for k in range(8))
// An empty stream gives 00000000.
TEST(DataTableFingerprints, CellStates) {
  auto t = MakeTable({{0, 0, 0}, {0, 0, 0}});
  // Row r feeds register r, column after column: row 1 gives 1 then 64. Registers without a row
  // stay at zero.
  SetStates(*t, {{1, 2, 3}, {64, 0, 128}});
  // regs = {1: [1, 64], 2: [2, 0], 3: [3, 128]}
  EXPECT_EQ(t->CRCofCellStates(),
            u"000000002E1E622E73EF707D874CC21C00000000000000000000000000000000");
  auto u = MakeTable({{0, 0, 0}, {0, 0, 0}});
  SetStates(*u, {{1, 2, 3}, {64, 0, 128}});
  EXPECT_EQ(u->CRCofCellStates(), t->CRCofCellStates());
  // Only row 2 changes, so only the third 8-digit group differs from the fingerprint above.
  u->SetCellState(2, 2, 32);
  // regs = {1: [1, 64], 2: [2, 32], 3: [3, 128]}
  EXPECT_EQ(u->CRCofCellStates(),
            u"000000002E1E622E488150B5874CC21C00000000000000000000000000000000");
  // One row feeds R1 only. regs = {1: [5, 7]}
  auto o = MakeTable({{0}, {0}});
  SetStates(*o, {{5}, {7}});
  EXPECT_EQ(o->CRCofCellStates(),
            u"00000000A2CA7319000000000000000000000000000000000000000000000000");
}

TEST(DataTableFingerprints, NamesAndAttributes) {
  TDataTable t(nullptr);
  // 'C-1' and 'R-1', attributes 0, scale type 3:
  // regs = {1: [0x43, 0, 0x52, 0, 3], 2: [0x2d, 0x2d], 3: [0x31, 0x31]}
  const String New = u"000000002F407EE0242C1465D65A157700000000000000000000000000000000";
  EXPECT_EQ(t.CRCofNamesAndAttributes(), New);
  t.SetColAttrib(1, 256);  // only the low byte counts
  EXPECT_EQ(t.CRCofNamesAndAttributes(), New);
  t.SetColAttrib(1, 1);
  const String One = t.CRCofNamesAndAttributes();
  // The low byte of 257 is 1, hence the same fingerprint as for attribute 1.
  t.SetColAttrib(1, 257);
  EXPECT_EQ(t.CRCofNamesAndAttributes(), One);

  // Characters are spread by position: "A" goes to register 1 and "b" to register 2, ahead of the
  // names.
  t.SetComment(u"Ab");
  t.SetColName(1, "x");
  // An empty name adds no bytes, but the row's attribute 0 is still fed.
  t.SetRowName(1, "");
  t.SetMScaleType(1, stNominal);
  t.SetNominalID(1, 0, "red");
  // Index 1 is left without a name and adds nothing between "red" and "go".
  t.SetNominalID(1, 2, "go");
  // regs = {1: [0x41, ord('x'), 1, 0, 1, ord('r'), ord('g')], 2: [0x62, ord('e'), ord('o')],
  //         3: [ord('d')]}
  EXPECT_EQ(t.CRCofNamesAndAttributes(),
            u"000000006A1C82177195257798DD4ACC00000000000000000000000000000000");
  t.SetColName(1, "y");
  EXPECT_NE(t.CRCofNamesAndAttributes(),
            u"000000006A1C82177195257798DD4ACC00000000000000000000000000000000");
}

}  // namespace
}  // namespace kyt
