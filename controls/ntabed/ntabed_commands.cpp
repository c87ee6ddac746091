// TNTabEd: the popup commands, the clipboard exchange and the public table operations.
#include <algorithm>
#include <functional>

#include "controls/KYT_ntabed.h"
#include "controls/detail/controls_common.h"
#include "controls/ntabed/ntabed_clip.h"
#include "controls/ntabed/ntabed_detail.h"
#include "core/KYT_stringl.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/kernels.h"
#include "platform/rtl/strings.h"

namespace kyt {

namespace {
// What a mark command covers: the selection, its columns, its rows, every cell.
enum TMarkWhat : Integer { mwRange, mwColumn, mwRow, mwAll };
}  // namespace

// ---- marks ----------------------------------------------------------------------------------

void TNTabEd::MarkBlock(Integer C1, Integer R1, Integer C2, Integer R2, Byte Bit, bool On) {
  {
    // The scope ends with the inner block, before the repaint and the event. A block with C1 > C2
    // or R1 > R2 changes no cell, yet the repaint and the event still follow.
    TCommandScope scope(*this, false);
    for (Integer c = C1; c <= C2; ++c)
      for (Integer r = R1; r <= R2; ++r) SetStateBit(c, r, Bit, On);
  }
  RepaintNow();
  // One event stands for the whole block, however many cells it covers, and it comes after the
  // last bit is set, so a handler sees the finished states.
  ChangedCellStates();
}

// Works out the block for the mark commands of the popup menu and leaves the marking to MarkBlock.
// Bit is 64 for mark A and 128 for mark B.
void TNTabEd::MarkSelection(Byte Bit, bool On, Integer What) {
  const TGridRect s = Selection();
  // Selection() is in grid coordinates while cell states are addressed in table coordinates, so
  // the offsets are taken off. With FColOffset 1, grid column 4 is table column 3.
  Integer c1 = s.Left - FColOffset, c2 = s.Right - FColOffset;
  Integer r1 = s.Top - FRowOffset, r2 = s.Bottom - FRowOffset;
  // A column command keeps the selected columns and stretches the rows to the full height, and the
  // test below does the same for a row command with the columns. mwAll passes both tests and so
  // covers the table.
  if (What == mwColumn || What == mwAll) {
    r1 = 1;
    r2 = NrOfRows();
  }
  if (What == mwRow || What == mwAll) {
    c1 = 1;
    c2 = NrOfColumns();
  }
  MarkBlock(c1, r1, c2, r2, Bit, On);
}

void TNTabEd::PopupMenuClickMarkARange(TObject*) {
  MarkSelection(64, true, mwRange);
}
void TNTabEd::PopupMenuClickMarkAColumn(TObject*) {
  MarkSelection(64, true, mwColumn);
}
void TNTabEd::PopupMenuClickMarkARow(TObject*) {
  MarkSelection(64, true, mwRow);
}
void TNTabEd::PopupMenuClickMarkAAll(TObject*) {
  MarkSelection(64, true, mwAll);
}
void TNTabEd::PopupMenuClickMarkBRange(TObject*) {
  MarkSelection(128, true, mwRange);
}
void TNTabEd::PopupMenuClickMarkBColumn(TObject*) {
  MarkSelection(128, true, mwColumn);
}
void TNTabEd::PopupMenuClickMarkBRow(TObject*) {
  MarkSelection(128, true, mwRow);
}
void TNTabEd::PopupMenuClickMarkBAll(TObject*) {
  MarkSelection(128, true, mwAll);
}
void TNTabEd::PopupMenuClickUnMarkARange(TObject*) {
  MarkSelection(64, false, mwRange);
}
void TNTabEd::PopupMenuClickUnMarkAColumn(TObject*) {
  MarkSelection(64, false, mwColumn);
}
void TNTabEd::PopupMenuClickUnMarkARow(TObject*) {
  MarkSelection(64, false, mwRow);
}
void TNTabEd::PopupMenuClickUnMarkAAll(TObject*) {
  MarkSelection(64, false, mwAll);
}
void TNTabEd::PopupMenuClickUnMarkBRange(TObject*) {
  MarkSelection(128, false, mwRange);
}
void TNTabEd::PopupMenuClickUnMarkBColumn(TObject*) {
  MarkSelection(128, false, mwColumn);
}
void TNTabEd::PopupMenuClickUnMarkBRow(TObject*) {
  MarkSelection(128, false, mwRow);
}
void TNTabEd::PopupMenuClickUnMarkBAll(TObject*) {
  MarkSelection(128, false, mwAll);
}

// Clears through the table's own routine and not through MarkBlock, so the repaint and the event
// have to be called here.
void TNTabEd::PopupMenuClickUnMarkAll(TObject*) {
  Data->UnmarkAllCells();
  RepaintNow();
  ChangedCellStates();
}

void TNTabEd::MarkAllElemsA() {
  MarkBlock(1, 1, NrOfColumns(), NrOfRows(), 64, true);
}
void TNTabEd::MarkAllElemsB() {
  MarkBlock(1, 1, NrOfColumns(), NrOfRows(), 128, true);
}
void TNTabEd::UnMarkAllElems() {
  // 192 is 64 + 128, so one pass takes off both marks. The invalid bit (1) and the empty bit (2)
  // are outside the mask and stay.
  MarkBlock(1, 1, NrOfColumns(), NrOfRows(), 192, false);
}

void TNTabEd::InvertCellStates(Byte StateMask) {
  Data->InvertCellStates(StateMask);
  RepaintNow();
  ChangedCellStates();
}

void TNTabEd::ExchangeMarkings() {
  Data->ExchangeMarkings();
  RepaintNow();
  ChangedCellStates();
}

// True when at least one cell of the row carries mark A or B (mask 192). A row outside
// 1..NrOfRows() gives false, so callers need no range check of their own.
bool TNTabEd::IfRowMarked(Integer row) const {
  if (row < 1 || row > NrOfRows()) return false;
  for (Integer c = 1; c <= NrOfColumns(); ++c)
    if ((Data->CellState(c, row) & 192) != 0) return true;
  return false;
}

bool TNTabEd::IfColumnMarked(Integer col) const {
  if (col < 1 || col > NrOfColumns()) return false;
  for (Integer r = 1; r <= NrOfRows(); ++r)
    if ((Data->CellState(col, r) & 192) != 0) return true;
  return false;
}

// Going through the rows reaches every cell, so no separate pass over the columns is needed. The
// search ends at the first marked row.
bool TNTabEd::IfAnyMarked() const {
  for (Integer r = 1; r <= NrOfRows(); ++r)
    if (IfRowMarked(r)) return true;
  return false;
}

// Tests bit 64 alone, so a cell with both marks (192) is counted here and again in
// NrOfMarkedDataB.
Integer TNTabEd::NrOfMarkedDataA() const {
  Integer n = 0;
  for (Integer c = 1; c <= NrOfColumns(); ++c)
    for (Integer r = 1; r <= NrOfRows(); ++r) n += (Data->CellState(c, r) & 64) != 0 ? 1 : 0;
  return n;
}

Integer TNTabEd::NrOfMarkedDataB() const {
  Integer n = 0;
  for (Integer c = 1; c <= NrOfColumns(); ++c)
    for (Integer r = 1; r <= NrOfRows(); ++r) n += (Data->CellState(c, r) & 128) != 0 ? 1 : 0;
  return n;
}

// ---- clear and empty states -------------------------------------------------------------------

void TNTabEd::PopupMenuClickClear(TObject* Sender) {
  {
    TCommandScope scope(*this, true);
    // An assigned OnClear replaces the default clearing altogether: the selection is then left to
    // the handler. The repaint and both events below follow in either case.
    if (OnClear) {
      OnClear(Sender);
    } else {
      const TGridRect s = Selection();
      for (Integer c = s.Left - FColOffset; c <= s.Right - FColOffset; ++c)
        for (Integer r = s.Top - FRowOffset; r <= s.Bottom - FRowOffset; ++r) {
          Data->SetElem(c, r, 0.0);
          // State 0 drops every bit, so marks A and B go along with the invalid and empty states.
          Data->SetCellState(c, r, 0);
        }
    }
  }
  RepaintNow();
  ChangedData();
  ChangedCellStates();
}

// Toggles the empty bit cell by cell and does not set one common state: in a mixed selection the
// empty cells become filled and the filled ones empty. State 64 turns into 66, and 66 back into
// 64. The value under the mark is not touched.
void TNTabEd::PopupMenuClickEmptyCells(TObject*) {
  {
    TCommandScope scope(*this, true);
    const TGridRect s = Selection();
    for (Integer c = s.Left - FColOffset; c <= s.Right - FColOffset; ++c)
      for (Integer r = s.Top - FRowOffset; r <= s.Bottom - FRowOffset; ++r)
        Data->SetCellState(c, r, static_cast<Byte>(Data->CellState(c, r) ^ 2));
  }
  RepaintNow();
  ChangedEmptyStates();
}

// Covers the whole table whatever is selected, and takes off bit 2 only, so marks and invalid
// states remain.
void TNTabEd::PopupMenuClickResetEmptyStates(TObject*) {
  {
    TCommandScope scope(*this, false);
    for (Integer c = 1; c <= NrOfColumns(); ++c)
      for (Integer r = 1; r <= NrOfRows(); ++r) SetStateBit(c, r, 2, false);
  }
  RepaintNow();
  ChangedEmptyStates();
}

// ---- clipboard --------------------------------------------------------------------------------

void TNTabEd::PopupMenuClickCopy(TObject*) {
  // The rectangle includes both its edges, hence the + 1 in the size below: columns 2 to 4 make
  // three columns.
  const TGridRect s = Selection();
  const Integer c1 = s.Left - FColOffset, r1 = s.Top - FRowOffset;
  const Integer c2 = s.Right - FColOffset, r2 = s.Bottom - FRowOffset;
  FDataCopy->Resize(s.Right - s.Left + 1, s.Bottom - s.Top + 1);
  for (Integer r = r1; r <= r2; ++r)
    for (Integer c = c1; c <= c2; ++c) {
      // FDataCopy counts from 1 whatever the position of the block. With c1 = 3, table column 5
      // goes to column 3 of the copy.
      FDataCopy->SetElem(c - c1 + 1, r - r1 + 1, Data->Elem(c, r));
      FDataCopy->SetCellState(c - c1 + 1, r - r1 + 1, Data->CellState(c, r));
    }
  Clipboard().SetAsText(ntabed::ClipboardText(*Data, FDecP, c1, r1, c2, r2, FClipUseFullPrec));
  // Set only once both copies are made. PopupMenuDLoadPopup keeps the Paste item disabled until
  // then.
  FDataCopyAvail = true;
}

// Writes FDataCopy with its top left cell on that of the selection. The size comes from the copy
// and not from the selection, and the clipboard's text plays no part, so states and unrounded
// values come back too.
void TNTabEd::PopupMenuClickPaste(TObject*) {
  const TGridRect s = Selection();
  const Integer nc = FDataCopy->NrOfColumns(), nr = FDataCopy->NrOfRows();
  {
    TCommandScope scope(*this, true);
    for (Integer b = 1; b <= nc; ++b)
      for (Integer i = 0; i < nr; ++i) {
        // b counts from 1 and i from 0, which is why only the column has a - 1 and the copy's row
        // is i + 1.
        const Integer c = s.Left - FColOffset + b - 1, r = s.Top - FRowOffset + i;
        Data->SetElem(c, r, Clamp(FDataCopy->Elem(b, i + 1), false));
        Data->SetCellState(c, r, FDataCopy->CellState(b, i + 1));
      }
  }
  // The pasted block in grid coordinates, both edges included: with Left 2 and nc 3 it spans
  // columns 2 to 4. It is worked out from locals before the events, so a handler that moves the
  // selection does not alter it.
  const TGridRect block{s.Left, s.Top, s.Left + nc - 1, s.Top + nr - 1};
  RepaintNow();
  ChangedData();
  ChangedCellStates();
  if (OnPaste) OnPaste(this);
  SetSelection(block);
}

// Reads the clipboard's text into the table from the top left cell of the selection on. The text
// is prepared as bytes where possible and as characters otherwise, then scanned, and each cell
// found goes through the store callback.
void TNTabEd::PopupMenuClickExtClip(TObject*) {
  if (!Clipboard().HasFormat(CF_TEXT)) return;
  const TGridRect s = Selection();
  ntabed::TClipScan scan;
  bool statesChanged = false;
  {
    TCommandScope scope(*this, true);
    const Integer c0 = s.Left - FColOffset, r0 = s.Top - FRowOffset;
    // A "####" of Copy, or a field that is no number, leaves its cell invalid (value kept), as a
    // text that is no number does in the cell editor; a number or NAN sets the value and takes
    // the invalid and empty marks off; an empty field leaves the cell as it is.
    auto store = [this, c0, r0, &statesChanged](Integer i, Integer j, Double v,
                                                ntabed::TClipCell Kind) {
      // i and j are 0-based within the block and c0 and r0 are the table position of its first
      // cell, so a plain sum gives the table cell. Kind Keep matches neither branch below and
      // writes nothing.
      const Integer c = c0 + i, r = r0 + j;
      if (Kind == ntabed::TClipCell::Number) {
        Data->SetElem(c, r, Clamp(v, false));
        // The number is the cell's now: an invalid or empty mark would hide it.
        if (c <= NrOfColumns() && r <= NrOfRows() && (Data->CellState(c, r) & 3) != 0) {
          // Only bits 1 and 2 go; marks A and B stay. State 67 (64 + 2 + 1) becomes 64.
          Data->SetCellState(c, r, static_cast<Byte>(Data->CellState(c, r) & ~3));
          statesChanged = true;
        }
      } else if (Kind == ntabed::TClipCell::Invalid && c <= NrOfColumns() && r <= NrOfRows() &&
                 (Data->CellState(c, r) & 1) == 0) {
        SetStateBit(c, r, 1, true);
        statesChanged = true;
      }
    };
    // The prepared text is made straight from the clipboard's text, not from a copy of it, in
    // working storage of large pages (a text of numbers can take many megabytes).
    kernels::TWorkspace<char> bytes;
    // npos doubles as the sign that no byte form exists. It decides after the read which of the
    // two prepared texts is scanned.
    std::size_t length = std::string::npos;
    String text;
    Clipboard().ReadText([&](StringView clip) {
      // The extra byte is for the blank that preparation appends. The storage is declared outside
      // the callback because the scan runs after ReadText has returned.
      bytes = kernels::TWorkspace<char>(clip.size() + 1);
      // With true, a comma separates numbers unless the text has a TAB: "1,2" is prepared as "1 2
      // " and gives two cells, while in a TAB-separated text it stays a decimal comma.
      length = ntabed::PrepareClipBytes(clip, true, bytes.data());
      if (length == std::string::npos) text = ntabed::PrepareClipText(clip, true);
    });
    if (length != std::string::npos)
      scan = ntabed::ScanClipText(std::string_view(bytes.data(), length), store);
    else
      scan = ntabed::ScanClipText(text, store);
  }
  // MaxCol and MaxRow are -1 when no cell was found, and max turns that into a block of one cell.
  // With Left 4 and MaxCol 2, columns 4 to 6 are selected.
  const TGridRect block{s.Left, s.Top, s.Left + std::max(scan.MaxCol, 0),
                        s.Top + std::max(scan.MaxRow, 0)};
  RepaintNow();
  ChangedData();
  // The state event depends on a state having really changed. Plain numbers written over cells
  // with neither the invalid nor the empty bit raise the data event alone.
  if (statesChanged) ChangedCellStates();
  if (OnPaste) OnPaste(this);
  SetSelection(block);
}

bool TNTabEd::GetClipMatrixSize(Integer& NCols, Integer& NRows) const {
  // Set before any return, so the caller has a usable 1 x 1 size even when the result is false.
  NCols = 1;
  NRows = 1;
  if (!Clipboard().HasFormat(CF_TEXT)) return false;
  // The callback discards the cells, since only the counts of the scan are wanted; the table is
  // not changed.
  const ntabed::TClipScan scan =
      ntabed::ScanClipText(ntabed::PrepareClipText(Clipboard().AsText(), false),
                           [](Integer, Integer, Double, ntabed::TClipCell) {});
  // Without a cell to write (a text of empty fields) the block stays 1 x 1, as for no text.
  if (!scan.Found) return false;
  NCols = scan.NCols;
  NRows = scan.NRows;
  return true;
}

// ---- selection and read-only ------------------------------------------------------------------

void TNTabEd::PopupMenuClickSelAll(TObject*) {
  // Grid coordinates, both edges included. The first data cell lies one past the offsets, so the
  // heading row and column stay out of the selection.
  SetSelection(
      {FColOffset + 1, FRowOffset + 1, NrOfColumns() + FColOffset, NrOfRows() + FRowOffset});
  RepaintNow();
  ChangedSelection();
}

void TNTabEd::PopupMenuClickSelectCol(TObject*) {
  // FClicked is already in grid coordinates, so its column is used as it is, and only the row
  // range is built from the offset.
  SetSelection({FClicked.X, FRowOffset + 1, FClicked.X, NrOfRows() + FRowOffset});
  RepaintNow();
  ChangedSelection();
}

void TNTabEd::PopupMenuClickSelectRow(TObject*) {
  SetSelection({FColOffset + 1, FClicked.Y, NrOfColumns() + FColOffset, FClicked.Y});
  RepaintNow();
  ChangedSelection();
}

void TNTabEd::PopupMenuClickEdit(TObject*) {
  SetDataReadOnly(!FReadOnly);
  ChangedSetup();
}

void TNTabEd::PopupMenuDLoadPopup(TObject*) {
  // Paste needs three things at once: an earlier Copy, bit 128 in the popup mask, and a table that
  // is not read-only.
  FDItems[ntabed::kItemPaste - 1]->SetEnabled(FDataCopyAvail && (FPopupDMask & 128) != 0 &&
                                              !FReadOnly);
  // These two items are addressed by their position in the menu, so a change in the order of the
  // items has to be carried over here.
  FDItems[5]->SetEnabled(!FReadOnly);
  FDItems[8]->SetEnabled(!FReadOnly);
}

// ---- heading commands -------------------------------------------------------------------------

void TNTabEd::PopupMenuClickInsertCol(TObject*) {
  // The table's OnChange is detached so that inserting the column and naming it do not reach the
  // editor as separate changes. Both ways out must attach it again; without the catch, an
  // exception would leave the editor cut off from its table.
  Data->OnChange = nullptr;
  try {
    InsertColumn(FClicked.X - FColOffset);
    SetColName(FClicked.X - FColOffset, TDTNameStr("(...)"));
  } catch (...) {
    AttachOnChange();
    throw;
  }
  AttachOnChange();
}

void TNTabEd::PopupMenuClickInsertRow(TObject*) {
  // Same pattern as for a column: the row is inserted and named with OnChange detached, and the
  // handler is attached again before an exception is passed on.
  Data->OnChange = nullptr;
  try {
    InsertRow(FClicked.Y - FRowOffset);
    SetRowName(FClicked.Y - FRowOffset, TDTNameStr("(...)"));
  } catch (...) {
    AttachOnChange();
    throw;
  }
  AttachOnChange();
}

void TNTabEd::PopupMenuClickDeleteCol(TObject*) {
  RemoveColumn(FClicked.X - FColOffset);
  ChangedSetup();
}

void TNTabEd::PopupMenuClickDeleteRow(TObject*) {
  RemoveRow(FClicked.Y - FRowOffset);
  ChangedSetup();
}

void TNTabEd::PopupMenuClickPrecision(TObject*) {
  const Integer k = FClicked.X - FColOffset;
  // Each click takes one decimal off, down to -1, the exponent form, and then starts again at 10:
  // 3, 2, 1, 0, -1, 10, 9 and so on.
  Integer d = Precision(k) - 1;
  if (d < -1) d = 10;
  SetPrecision(k, static_cast<ShortInt>(d));
  const TRect rc = CellRect(FClicked.X, FClicked.Y);
  // Inverting the same frame a second time after the popup restores the pixels, so both calls must
  // get the same rectangle.
  InvertFrame(rc);
  const TPoint o = ClientOrigin();
  FPopupH->Popup(rc.Left + o.X + 20, rc.Top + o.Y + 20);
  InvertFrame(rc);
  ChangedLayout();
}

// ---- row and column operations ----------------------------------------------------------------

// SuppressPaint saved and set around Work and restored on every path; a repaint when it went
// back to false.
void TNTabEd::WithPaintSuppressed(const std::function<void()>& Work) {
  // Declared outside the block because it is needed after the scope has ended and given the flag
  // its old value back.
  bool saved;
  {
    TSuppressScope scope(*this);
    saved = scope.Saved();
    Work();
  }
  // In nested calls the inner one finds painting already suppressed and does not repaint; only the
  // outermost call does, once.
  if (!saved) RepaintNow();
}

void TNTabEd::InsertRow(Integer ix) {
  // One past the last row is allowed and appends: a table of 4 rows takes 1 to 5. Any other index
  // is ignored without an error.
  if (ix < 1 || ix > NrOfRows() + 1) return;
  WithPaintSuppressed([&] { Data->InsertRow(ix); });
}

void TNTabEd::InsertColumn(Integer ix) {
  if (ix < 1 || ix > NrOfColumns() + 1) return;
  WithPaintSuppressed([&] { Data->InsertColumn(ix); });
}

void TNTabEd::RemoveRow(Integer ix) {
  // The last remaining row cannot be removed, so the table keeps at least one.
  if (ix < 1 || ix > NrOfRows() || NrOfRows() < 2) return;
  WithPaintSuppressed([&] {
    // The cell editor is put away first, while the row it may stand on still exists.
    HideEditor();
    Data->RemoveRow(ix);
  });
}

void TNTabEd::RemoveColumn(Integer ix) {
  if (ix < 1 || ix > NrOfColumns() || NrOfColumns() < 2) return;
  WithPaintSuppressed([&] {
    HideEditor();
    Data->RemoveColumn(ix);
  });
}

void TNTabEd::MirrorColumns() {
  WithPaintSuppressed([&] { Data->MirrorColumns(); });
}

void TNTabEd::MirrorRows() {
  WithPaintSuppressed([&] { Data->MirrorRows(); });
}

void TNTabEd::Clear() {
  WithPaintSuppressed([&] {
    // The names and decimals are written after the table's own Clear, so that they are what
    // remains: "C-1", "C-2" and so on for columns, "R-1" and so on for rows, and 3 decimals
    // everywhere.
    Data->Clear();
    for (Integer c = 1; c <= NrOfColumns(); ++c)
      Data->SetColName(c, TDTNameStr(StringToAnsi(u"C-" + IntToStr(c))));
    for (Integer r = 1; r <= NrOfRows(); ++r)
      Data->SetRowName(r, TDTNameStr(StringToAnsi(u"R-" + IntToStr(r))));
    std::fill(FDecP.begin(), FDecP.end(), ShortInt{3});
  });
}

void TNTabEd::Redimension(Integer NrCols, Integer NrRows) {
  {
    TCommandScope scope(*this, false);
    // Width, column count and decimals are read before Resize, since they describe the old last
    // column and NrOfColumns() gives the new count afterwards.
    const Integer w = TCustomGrid::ColWidths(TCustomGrid::ColCount() - 1);
    const Integer old = NrOfColumns();
    // The decimals of the old last column, or 2 when there was no column or FDecP is shorter than
    // the table.
    const ShortInt d = static_cast<Integer>(FDecP.size()) < old || old < 1
                           ? ShortInt{2}
                           : FDecP[static_cast<std::size_t>(old - 1)];
    Data->Resize(NrCols, NrRows);
    // The + 1 makes room for the heading column at index 0: with offset 0, five data columns need
    // six grid columns, 0 to 5.
    TCustomGrid::SetColCount(NrOfColumns() + FColOffset + 1);
    // Starts at the old last column, or at the first data column when the table had none.
    ntabed::WidenColumnsFrom(*this, std::max(old + FColOffset, FColOffset + 1), w);
    TCustomGrid::SetRowCount(FRowOffset + NrOfRows() + 1);
    ResizeDecP(NrOfColumns(), d, u"not enough memory on heap");
  }
  ChangedSetup();
  RepaintNow();
}

void TNTabEd::Fill(Double value) {
  Data->NumericData()->Fill(value);
}

Integer TNTabEd::FillMarkedCells(Double value, Byte Statemask) {
  Integer n;
  {
    TSuppressScope scope(*this);
    n = Data->FillMarkedCells(value, Statemask);
  }
  FSuppressPaint = false;
  RepaintNow();
  return n;
}

void TNTabEd::ExchangeDuringSort(TObject*, Byte ExchgWhat, Integer index1, Integer index2, Integer,
                                 Integer) {
  // Opened before the tests, so it is in force on the early returns as well.
  TTableEventScope scope(*this);
  // FDecP holds one entry per column, so it follows only exchanges of kind 1, and only when the
  // running sort moves the headers too.
  if (ExchgWhat != 1 || !FSortIncludeHd) return;
  const std::size_t a = static_cast<std::size_t>(index1 - 1);
  const std::size_t b = static_cast<std::size_t>(index2 - 1);
  // An index below 1 wraps to a huge number in a and b, and the tests here reject it before FDecP
  // is accessed.
  if (index1 < 1 || index2 < 1 || a >= FDecP.size() || b >= FDecP.size()) return;
  std::swap(FDecP[a], FDecP[b]);
}

// The counterpart of ExchangeDuringSort for a sort that reports its whole result at once: the
// decimals are rearranged in one step and not by pairs.
void TNTabEd::OrderDuringSort(TObject*, Byte ExchgWhat, Integer First,
                              const std::vector<Integer>& Order) {
  TTableEventScope scope(*this);
  if (ExchgWhat != 1 || !FSortIncludeHd || First < 1) return;
  const auto Head = static_cast<std::size_t>(First - 1);
  // An order that reaches past the end of FDecP is ignored as a whole, so the decimals are never
  // moved in part.
  if (Head + Order.size() > FDecP.size()) return;
  // The new order is collected apart, since writing in place would overwrite entries still to be
  // read. Order holds 0-based offsets from First: with First 2, Order 2, 0, 1 and decimals 3, 4,
  // 5, 6, the result is 3, 6, 4, 5.
  std::vector<ShortInt> Moved(Order.size());
  for (std::size_t k = 0; k < Order.size(); ++k)
    Moved[k] = FDecP[Head + static_cast<std::size_t>(Order[k])];
  std::copy(Moved.begin(), Moved.end(), FDecP.begin() + static_cast<std::ptrdiff_t>(Head));
}

void TNTabEd::ReleaseOrderRelay(TDataTable& T) {
  auto* Relay = T.OnSortOrder.target<TNTabEdOrderRelay>();
  // target gives null when the handler is of another type. A relay that belongs to another editor
  // is left in place as well.
  if (Relay == nullptr || Relay->Editor != this) return;
  // Next is moved into a local first, because the assignment below destroys the relay that holds
  // it.
  TSortOrderEvent Next = std::move(Relay->Next);
  T.OnSortOrder = std::move(Next);
}

// ---- sorts, searches and copies ---------------------------------------------------------------

namespace {
// FSortIncludeHd set for the life of a sort and cleared on every path.
class TSortHeaders {
 public:
  TSortHeaders(bool& Flag, bool On) : FFlag(Flag) { FFlag = On; }
  // Clears the flag and does not restore an earlier value, so two of these must not be nested on
  // the same flag.
  ~TSortHeaders() { FFlag = false; }
  // A copy would clear the flag at its own end, while the sort is still running.
  TSortHeaders(const TSortHeaders&) = delete;
  TSortHeaders& operator=(const TSortHeaders&) = delete;

 private:
  bool& FFlag;
};
}  // namespace

void TNTabEd::SortCols(Integer SortRowIx, bool Ascending, Integer LowCol, Integer LowRow,
                       Integer HighCol, Integer HighRow, bool IncludeHeaders) {
  // ExchangeDuringSort and OrderDuringSort read this flag while the table sorts. As the first
  // local it is destroyed last, after the ordered scope.
  TSortHeaders hd(FSortIncludeHd, IncludeHeaders);
  // The columns carry their decimal places only with their headers.
  TOrderedSort ordered(*this);
  Data->SortCols(SortRowIx, Ascending, LowCol, LowRow, HighCol, HighRow, IncludeHeaders);
}

void TNTabEd::SortRows(Integer SortColIx, bool Ascending, Integer LowCol, Integer LowRow,
                       Integer HighCol, Integer HighRow, bool IncludeHeaders) {
  TSortHeaders hd(FSortIncludeHd, IncludeHeaders);
  TOrderedSort ordered(*this);
  Data->SortRows(SortColIx, Ascending, LowCol, LowRow, HighCol, HighRow, IncludeHeaders);
}

void TNTabEd::SortHeadings(bool Columns, Integer LowCol, Integer LowRow, Integer HighCol,
                           Integer HighRow, const std::function<void()>& Sort) {
  // The table writes (and reports) nothing for a range of fewer than two lines.
  Integer Lo = Columns ? LowCol : LowRow;
  Integer Hi = Columns ? HighCol : HighRow;
  // The range is corrected on the local copies, only to learn whether at least two lines remain.
  // Sort passes the caller's own limits to the table.
  if (Columns)
    Data->MakeValidColRange(Lo, Hi);
  else
    Data->MakeValidRowRange(Lo, Hi);
  {
    // The columns carry their decimal places.
    TSortHeaders hd(FSortIncludeHd, Columns);
    TOrderedSort ordered(*this);
    TCommandScope scope(*this, true);
    // Runs even for a short range; the test below only leaves out the repaint and the event.
    Sort();
  }
  if (Hi <= Lo) return;
  RepaintNow();
  ChangedData();
}

void TNTabEd::SortColAttributes(bool Ascending, Integer LowCol, Integer LowRow, Integer HighCol,
                                Integer HighRow) {
  SortHeadings(true, LowCol, LowRow, HighCol, HighRow,
               [&] { Data->SortColAttributes(Ascending, LowCol, LowRow, HighCol, HighRow); });
}

void TNTabEd::SortRowAttributes(bool Ascending, Integer LowCol, Integer LowRow, Integer HighCol,
                                Integer HighRow) {
  SortHeadings(false, LowCol, LowRow, HighCol, HighRow,
               [&] { Data->SortRowAttributes(Ascending, LowCol, LowRow, HighCol, HighRow); });
}

void TNTabEd::SortColNames(bool Ascending, Integer LowCol, Integer LowRow, Integer HighCol,
                           Integer HighRow) {
  SortColNames(Ascending, false, LowCol, LowRow, HighCol, HighRow);
}

void TNTabEd::SortColNames(bool Ascending, bool IgnoreCase, Integer LowCol, Integer LowRow,
                           Integer HighCol, Integer HighRow) {
  SortHeadings(true, LowCol, LowRow, HighCol, HighRow, [&] {
    Data->SortColNames(Ascending, IgnoreCase, LowCol, LowRow, HighCol, HighRow);
  });
}

void TNTabEd::SortRowNames(bool Ascending, Integer LowCol, Integer LowRow, Integer HighCol,
                           Integer HighRow) {
  SortRowNames(Ascending, false, LowCol, LowRow, HighCol, HighRow);
}

void TNTabEd::SortRowNames(bool Ascending, bool IgnoreCase, Integer LowCol, Integer LowRow,
                           Integer HighCol, Integer HighRow) {
  SortHeadings(false, LowCol, LowRow, HighCol, HighRow, [&] {
    Data->SortRowNames(Ascending, IgnoreCase, LowCol, LowRow, HighCol, HighRow);
  });
}

namespace {
// Folds only the letters a to z, by taking 32 off ('b' 98 becomes 'B' 66). All other bytes,
// accented letters included, must match exactly, whatever the locale.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    char x = a[k], y = b[k];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}
}  // namespace

// Gives the first match, so of several columns with the same name the lowest index wins. 0 means
// none, as columns count from 1.
Integer TNTabEd::FindColIndex(const TDTNameStr& ColID) const {
  for (Integer c = 1; c <= NrOfColumns(); ++c)
    if (SameNameIgnoringCase(Data->ColName(c).View(), ColID.View())) return c;
  return 0;
}

Integer TNTabEd::FindRowIndex(const TDTNameStr& RowID) const {
  for (Integer r = 1; r <= NrOfRows(); ++r)
    if (SameNameIgnoringCase(Data->RowName(r).View(), RowID.View())) return r;
  return 0;
}

void TNTabEd::CopyContentsFrom(const TNTabEd* ExtTab) {
  // Copying from itself is a no-op, as is a null source, and neither raises an event.
  if (ExtTab == nullptr || ExtTab == this) return;
  {
    TCommandScope scope(*this, false);
    Data->Clone(ExtTab->Data);
    FDecP = ExtTab->FDecP;
    // Must follow Clone, which gives the table its new column count. Entries beyond that count are
    // dropped and missing ones become 3, so FDecP again has one per column.
    FDecP.resize(static_cast<std::size_t>(NrOfColumns()), 3);
    for (Integer c = 0; c <= NrOfColumns(); ++c) SetColWidths(c, ExtTab->ColWidths(c));
  }
  ChangedSetup();
  RepaintNow();
}

bool TNTabEd::CopyCellStatesFrom(const TNTabEd* ExtTab) {
  if (ExtTab == nullptr) return false;
  // When the table refuses the copy, the method returns false without a repaint or an event.
  if (!Data->CopyCellStatesFrom(ExtTab->Data)) return false;
  RepaintNow();
  ChangedCellStates();
  return true;
}

}  // namespace kyt
