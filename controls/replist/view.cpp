// TReportListView: construction, notifications, settings, storage forwarders, table operations,
// the selection model, files and copying.
#include <algorithm>
#include <new>
#include <numeric>

#include "controls/detail/controls_common.h"
#include "controls/replist/replist_detail.h"
#include "controls/replist/replist_geometry.h"
#include "controls/replist/view_private.h"

namespace kyt {

namespace {

// Column numbers run from 1 while the per-column vectors run from 0, so column 1 is entry 0. A
// number below 1 would wrap to a huge index, which is why callers test the range before they come
// here.
std::size_t Ix(Integer ColNr) {
  return static_cast<std::size_t>(ColNr - 1);
}

}  // namespace

// ---- construction -----------------------------------------------------------------------------

TReportListView::TReportListView(TComponent* AOwner) : TCustomDrawGrid(AOwner) {
  // The store must exist before anything below runs, as the row, column and header code reads its
  // counts and texts from it.
  FRLData = std::make_unique<TRLData>(nullptr);
  SetDefaultDrawing(false);
  SetFixedColumnCount(0);
  SetFixedRows(1);
  TCustomGrid::SetFixedColor(FColHdColor);
  // The store takes its shape from the grid, not the other way round. One grid row is the fixed
  // header set just above, so a grid of 5 rows gives 4 data rows.
  FRLData->SetNrCols(ColCount());
  FRLData->SetNrRows(RowCount() - 1);
  // Running out of memory here is reported as the component's own exception, so the creator of the
  // view has one type to catch for a failed table.
  try {
    FRLData->Clear();
    SetColumnFlagCount(NrOfColumns());
  } catch (const std::bad_alloc&) {
    throw EKYTRepListError(
        detail::ComponentMessage(*this, u"failed to initialize table editor (out of memory)"));
  }
  // The hooks come after the first Clear, so that filling the fresh store does not call back into
  // a view that is still being set up.
  HookStore();
  SetOptions({goFixedVertLine, goFixedHorzLine, goColSizing, goRowSelect, goThumbTracking});
  ApplyRowShape();
  SetTopRow(1);
  SetDoubleBuffered(true);
}

TReportListView::~TReportListView() {
  // The store's handlers point here; they must not run while the grid goes away.
  FRLData->Strings->OnChange = nullptr;
}

// Each creation of the window ends paint suppression, including one that was set before there was
// a window to paint.
void TReportListView::CreateWnd() {
  TCustomDrawGrid::CreateWnd();
  FSuppressPaint = false;
}

// The handlers look up the view's events when they run, not when they are hooked, so an event
// assigned later works without hooking again. Assign calls this once more after it has copied the
// store, so that the handlers lead to this view whatever the copy did to them.
void TReportListView::HookStore() {
  TStringArray& s = *FRLData->Strings;
  s.OnChange = [this](TObject*) { StringsHasChanged(); };
  auto percent = [this](TObject*, Integer Percent) {
    if (OnPercentDone) OnPercentDone(this, Percent);
  };
  s.OnPercentDone = percent;
  FRLData->OnPercentDone = percent;
  s.OnBeforeSortExchange = [this](TObject*, const String& In, String& Out) {
    if (OnBeforeSortExchange) OnBeforeSortExchange(this, In, Out);
  };
  FRLData->OnBeforeHTMLExport = [this](TObject*, String& Text, Integer Col, Integer Row) {
    if (OnBeforeHTMLExport) OnBeforeHTMLExport(this, Text, Col, Row);
  };
}

// Content changes reported by the string array arrive here. The event comes before the repaint
// request, so whatever the handler alters is covered by the same repaint.
void TReportListView::StringsHasChanged() {
  Changed();
  RequestRepaint();
}

// Requests made while painting is suppressed are dropped, not queued. SetSuppressPaint makes up
// for them with a single request when suppression ends.
void TReportListView::RequestRepaint() {
  if (!FSuppressPaint && HandleAllocated()) Invalidate();
}

void TReportListView::RaiseHeapError() const {
  throw EKYTRepListError(detail::ComponentMessage(*this, u"not enough memory on heap"));
}

// ---- notifications ----------------------------------------------------------------------------

void TReportListView::Changed() {
  if (OnChange) OnChange(this);
}

void TReportListView::ChangedSetup() {
  if (OnChangeSetup) OnChangeSetup(this);
}

void TReportListView::ChangedSelection() {
  if (OnSelectedChange) OnSelectedChange(this);
}

// ---- shape ------------------------------------------------------------------------------------

Integer TReportListView::CountHeadRows() const {
  // The result is 0, 1 or 2 and is also the grid row of data row 1. With both headers visible the
  // common header is grid row 0 and the column headers are grid row 1.
  return (FComHdVis ? 1 : 0) + (FColHdVis ? 1 : 0);
}

// Columns that remain keep their flags, and added ones start left-aligned, not editable and not
// marked as password. The display order is not kept: it goes back to 0, 1, 2 and so on, so a
// caller that needs the old order must save it first.
void TReportListView::SetColumnFlagCount(Integer Count) {
  const auto n = static_cast<std::size_t>(std::max(Count, 0));
  FColAlignment.resize(n, taLeftJustify);
  FColumnEditable.resize(n, 0);
  FColumnIsPwd.resize(n, 0);
  FColOrder.resize(n);
  std::iota(FColOrder.begin(), FColOrder.end(), 0);
}

void TReportListView::SetNrCols(Integer Value) {
  const Integer oldGrid = ColCount();
  // The width is read before the count changes, because afterwards the last grid column may be
  // another one.
  const Integer lastWidth = TCustomGrid::ColWidths(oldGrid - 1);
  FRLData->SetNrCols(Value);
  // The count is read back from the store, so the grid follows what the store accepted and not
  // what was asked for.
  const Integer n = NrOfColumns();
  TCustomGrid::SetColCount(n);
  // Added columns copy the width of the former last column. Going from 3 to 5 columns with a last
  // width of 80 gives grid columns 3 and 4 a width of 80. When the count shrinks the loop does not
  // run.
  for (Integer g = std::max(oldGrid, 1); g < n; ++g) TCustomGrid::SetColWidths(g, lastWidth);
  try {
    SetColumnFlagCount(n);
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  // A column can only be fixed while another one is left to scroll, so a one-column list has no
  // fixed column even though FFixedColOne stays set.
  if (FFixedColOne) SetFixedColumnCount(ColCount() > 1 ? 1 : 0);
  SetTopRow(1);
  RequestRepaint();
  ChangedSetup();
}

void TReportListView::SetNrRows(Integer Value) {
  FRLData->SetNrRows(Value);
  // The current cell goes to grid row 0 before the row count changes. ApplyRowShape then finds it
  // in the header area and leaves it at the top.
  SetSelection({0, 0, 0, 0});
  ApplyRowShape();
  RequestRepaint();
  ChangedSetup();
}

void TReportListView::SetFixedColumnCount(Integer Count) {
  // The grid keeps its left column when fixed columns go. A view that was not scrolled sideways
  // (its first scrolling column right after the fixed ones) starts again at grid column 0, so
  // that the first data column does not hide behind an unscrolled view.
  const bool atStart = TCustomGrid::LeftCol() <= FixedCols();
  // The scroll position had to be compared before this call, since the fixed count it is measured
  // against changes here. Going from one fixed column to none with the left column at 1 moves it
  // to 0, while a view scrolled to column 3 stays there.
  SetFixedCols(Count);
  if (atStart && TCustomGrid::LeftCol() != FixedCols()) TCustomGrid::SetLeftCol(FixedCols());
}

void TReportListView::ApplyRowShape() {
  // The current cell keeps its place when the header rows change: one in the header stays at
  // the top, so that the first Down lands on data row 1 whether the rows or the headers were
  // set up first (the grid would move it onto the first data row when its fixed rows grow);
  // one on a data row stays on that data row. The top row counts as the header also while no
  // header row shows, as a new row count leaves the current cell there.
  const Integer oldHead = FixedRows(), row = Row();
  // The old header count and current row are read above, before the grid is reshaped, because the
  // calls below may move the current cell.
  const Integer h = CountHeadRows();
  // A grid needs at least one row that is not fixed, so an empty list still gets one blank row:
  // with two headers and no data the count is 3. The count is set before the fixed rows so that
  // there is room for them.
  TCustomGrid::SetRowCount(std::max(NrOfRows() + h, h + 1));
  SetFixedRows(h);
  ApplyHeaderHeights();
  // A data row is carried over by its distance from the header. With the header going from 1 to 2
  // rows, grid row 3 becomes 3 - 1 + 2 = 4, which is data row 3 both times. The upper limit
  // catches a current row that lies beyond a shortened list.
  const Integer keep = row < std::max(oldHead, 1) ? 0 : std::min(row - oldHead + h, RowCount() - 1);
  // Setting the selection only when the row differs avoids moving the current cell for nothing.
  // The column stays as it is.
  if (Row() != keep) SetSelection({Col(), keep, Col(), keep});
}

// Depending on which headers show, grid rows 0 and 1 may be headers or data rows. Both are
// therefore set again whenever the visibility, a header height or the default row height changes.
void TReportListView::ApplyHeaderHeights() {
  Integer row0 = 0, row1 = 0;
  detail::HeaderRowHeights(FComHdVis, FColHdVis, FComHdHgt, FColHdHgt, DefaultRowHeight(), row0,
                           row1);
  SetRowHeights(0, row0);
  // Grid row 1 exists whenever the grid has two rows; it takes its height whatever the number
  // of data rows, so that the column headers of a one-row list have theirs.
  if (RowCount() >= 2) SetRowHeights(1, row1);
}

// Here the store leads and the grid follows, for the case that the store got a new shape on its
// own. With an unchanged column count the flags and the display order survive; otherwise they
// start from their defaults, since they belonged to other columns.
void TReportListView::TakeStoreShape() {
  const Integer n = NrOfColumns();
  // The grid keeps one column even when the store has none, so its count is compared with at least
  // 1 while the order list is compared with the true count.
  if (static_cast<Integer>(FColOrder.size()) != n || ColCount() != std::max(n, 1)) {
    TCustomGrid::SetColCount(std::max(n, 1));
    try {
      // The lists are overwritten first because SetColumnFlagCount alone would keep the old
      // entries. It is still called afterwards to rebuild the display order.
      FColAlignment.assign(static_cast<std::size_t>(n), taLeftJustify);
      FColumnEditable.assign(static_cast<std::size_t>(n), 0);
      FColumnIsPwd.assign(static_cast<std::size_t>(n), 0);
      SetColumnFlagCount(n);
    } catch (const std::bad_alloc&) {
      RaiseHeapError();
    }
    if (FFixedColOne) SetFixedColumnCount(ColCount() > 1 ? 1 : 0);
  }
  ApplyRowShape();
}

// ---- settings ---------------------------------------------------------------------------------

void TReportListView::SetColorField(TColor& Field, TColor Value) {
  Field = Value;
  RequestRepaint();
  ChangedSetup();
}

void TReportListView::SetColorText(TColor Value) {
  SetColorField(FColorNormal, Value);
}
void TReportListView::SetColorBkgdNormal(TColor Value) {
  SetColorField(FRColorNormal, Value);
}
void TReportListView::SetColorBkgdShaded(TColor Value) {
  SetColorField(FRColorShaded, Value);
}
void TReportListView::SetColorHigh(TColor Value) {
  SetColorField(FHiLgtColor, Value);
}
void TReportListView::SetColorHighText(TColor Value) {
  SetColorField(FHiLgtTextColor, Value);
}
void TReportListView::SetColorSelectedRow(TColor Value) {
  SetColorField(FSelRowColor, Value);
}
void TReportListView::SetColorSelectedRowText(TColor Value) {
  SetColorField(FSelRowTextColor, Value);
}
void TReportListView::SetColorSelectedCol(TColor Value) {
  SetColorField(FSelColColor, Value);
}
void TReportListView::SetColorSelectedColText(TColor Value) {
  SetColorField(FSelColTextColor, Value);
}
void TReportListView::SetColorSelectedBoth(TColor Value) {
  SetColorField(FSelBothColor, Value);
}
void TReportListView::SetColorSelectedBothText(TColor Value) {
  SetColorField(FSelBothTextColor, Value);
}
void TReportListView::SetColorColumnHd(TColor Value) {
  // This colour also lives in the base grid as its fixed colour, so both copies have to be set
  // together.
  FColHdColor = Value;
  TCustomGrid::SetFixedColor(Value);
  RequestRepaint();
  ChangedSetup();
}
void TReportListView::SetColorColumnHdText(TColor Value) {
  SetColorField(FColHdTxtColor, Value);
}
void TReportListView::SetColorCommonHd(TColor Value) {
  SetColorField(FComHdColor, Value);
}
void TReportListView::SetColorCommonHdText(TColor Value) {
  SetColorField(FComHdTxtColor, Value);
}
void TReportListView::SetColorDisabledBkgd(TColor Value) {
  SetColorField(FDisabledBkgdColor, Value);
}
void TReportListView::SetColorDisabledText(TColor Value) {
  SetColorField(FDisabledTextColor, Value);
}
void TReportListView::SetColorEmptyMsg(TColor Value) {
  // Unlike the other colours, this one does nothing when the value is already set, so no setup
  // event is raised.
  if (Value != FColorEmptyMsg) SetColorField(FColorEmptyMsg, Value);
}

void TReportListView::SetCommonHeader(const String& Value) {
  if (Value == CommonHeader()) return;
  FRLData->SetCommonHeader(Value);
  Changed();
  RequestRepaint();
}

void TReportListView::SetCommonHeaderAlignment(TAlignment Value) {
  if (Value == FHeaderAlignment) return;
  FHeaderAlignment = Value;
  Changed();
  RequestRepaint();
}

void TReportListView::SetCommonHeaderVisible(Boolean Value) {
  if (Value == FComHdVis) return;
  FComHdVis = Value;
  // The grid gets its new shape before the event is raised, so a handler that asks for rows or
  // positions sees the changed header count.
  ApplyRowShape();
  Changed();
  RequestRepaint();
}

void TReportListView::SetColumnHeadersVisible(Boolean Value) {
  if (Value == FColHdVis) return;
  FColHdVis = Value;
  ApplyRowShape();
  Changed();
  RequestRepaint();
}

void TReportListView::SetCommonHeaderHeight(Integer Value) {
  // The stored height is the clamped one, so later reads and row layouts work with the limited
  // value and not with the argument. Only heights change here, so the row count and the current
  // cell are left alone.
  FComHdHgt = detail::ClampHeaderHeight(Value);
  ApplyHeaderHeights();
  Changed();
  RequestRepaint();
}

void TReportListView::SetColumnHeadersHeight(Integer Value) {
  FColHdHgt = detail::ClampHeaderHeight(Value);
  ApplyHeaderHeights();
  Changed();
  RequestRepaint();
}

void TReportListView::SetDefaultColWidth(Integer Value) {
  TCustomGrid::SetDefaultColWidth(Value);
  RequestRepaint();
  ChangedSetup();
}

void TReportListView::SetDefaultRowHeight(Integer Value) {
  TCustomGrid::SetDefaultRowHeight(Value);
  // Changing the default height makes the grid forget individual row heights, so the header rows
  // must be given theirs again.
  ApplyHeaderHeights();
  RequestRepaint();
  ChangedSetup();
}

void TReportListView::SetEmptyMessage(const String& Value) {
  if (Value == FEmptyMsg) return;
  FEmptyMsg = Value;
  RequestRepaint();
  ChangedSetup();
}

void TReportListView::SetEnabled(bool Value) {
  FEnabled = Value;
  TCustomDrawGrid::SetEnabled(Value);
  RequestRepaint();
}

void TReportListView::SetHighLightBold(Boolean Value) {
  FHiLgtBold = Value;
  RequestRepaint();
  ChangedSetup();
}

void TReportListView::SetHighLightRow(Integer Value) {
  FHiLgtRow = Value;
  RequestRepaint();
  ChangedSetup();
}

void TReportListView::SetHighLightColumn(Integer Value) {
  FHiLgtColumn = Value;
  RequestRepaint();
  ChangedSetup();
}

void TReportListView::SetInterRowIndicatorColor(TColor Value) {
  SetColorField(FInterRowColor, Value);
}

void TReportListView::SetInterRowIndicatorWidth(Integer Value) {
  FInterRowWidth = Value;
  RequestRepaint();
  ChangedSetup();
}

void TReportListView::SetInterRowIndicatorPos(Integer Value) {
  if (Value == FInterRowIndi) return;
  FInterRowIndi = Value;
  RequestRepaint();
}

// The result counts grid columns from 1. It is a display position and matches the data column
// number only while the column order is unchanged.
Integer TReportListView::LeftCol() const {
  return TCustomGrid::LeftCol() + 1;
}

void TReportListView::SetLeftCol(Integer Value) {
  // The value is held between the first scrolling column and the last column, then turned into a
  // grid index. With 5 columns and one fixed, 1 becomes grid column 1 and 9 becomes grid column 4.
  const Integer c = std::max(std::min(Value, NrOfColumns()), FixedCols() + 1) - 1;
  if (c < ColCount()) TCustomGrid::SetLeftCol(c);
}

Integer TReportListView::TopRow() const {
  return DataRowOf(TCustomGrid::TopRow());
}

void TReportListView::SetTopRow(Integer Value) {
  const Integer h = CountHeadRows();
  // The data row is shifted by the header rows and held within the data area. With 2 headers and
  // 10 rows, row 4 gives grid row 5, row 20 gives 11 and row 0 gives 2. In an empty list the outer
  // limit wins and the result is the blank row after the headers.
  const Integer g = std::max(h, std::min(Value + h - 1, h + NrOfRows() - 1));
  if (g < RowCount()) TCustomGrid::SetTopRow(g);
}

void TReportListView::SetRowSelectMode(Integer Value) {
  FRowSelectMode = Value;
  // Other modes are stored as well, but only 0 and 1 clear the existing selection and report it.
  if (Value != 0 && Value != 1) return;
  {
    // The block ends before ChangedSelection, so the pause object is gone by the time the handler
    // runs.
    TPaintPause pause(*this);
    SetAllRowBits(detail::RowSelectedBit, false);
    if (Value == 0)
      SetSelection({NrOfColumns() + 1, NrOfRows() + 1, NrOfColumns() + 1, NrOfRows() + 1});
  }
  ChangedSelection();
}

void TReportListView::SetRowColPattern(Integer Value) {
  FRowColPattern = Value;
  RequestRepaint();
  ChangedSetup();
}

void TReportListView::SetShowEmptyCheckBoxes(Boolean Value) {
  if (Value == FShowEmptyCBx) return;
  FShowEmptyCBx = Value;
  RequestRepaint();
}

void TReportListView::SetCheckMarksReadOnly(Boolean Value) {
  if (Value == FROCheckMarks) return;
  FROCheckMarks = Value;
  RequestRepaint();
}

void TReportListView::SetFixedFirstColumn(Boolean Value) {
  FFixedColOne = Value;
  SetFixedColumnCount(Value && ColCount() > 1 ? 1 : 0);
  Changed();
  RequestRepaint();
}

void TReportListView::SetSuppressPaint(Boolean Value) {
  if (Value == FSuppressPaint) return;
  FSuppressPaint = Value;
  // Requests made in the meantime were dropped, so one repaint shows everything that changed.
  if (!Value) RequestRepaint();
}

void TReportListView::SetSecondarySortColumn(Integer Value) {
  // The value -1 means no second column. Anything outside -1 to the column count is ignored
  // without an event. The number is only recorded here; no rows move.
  if (Value < -1 || Value > NrOfColumns()) return;
  FRLData->FSortColumnSec = Value;
  ChangedSetup();
}

void TReportListView::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TCustomDrawGrid::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FRLData) RequestRepaint();
}

// ---- cells and columns ------------------------------------------------------------------------

String TReportListView::Elem(Integer ACol, Integer ARow) const {
  String text = FRLData->GetElem(ACol, ARow);
  // The handler gets a local copy and may replace the text for the reader, while the stored cell
  // stays as it is. The cast is needed because the event takes a changeable sender although
  // reading is a const operation.
  if (OnReadCell) OnReadCell(const_cast<TReportListView*>(this), ACol, ARow, text);
  return text;
}

void TReportListView::SetElem(Integer ACol, Integer ARow, const String& Value) {
  FRLData->SetElem(ACol, ARow, Value);
}

Double TReportListView::AsNumber(Integer ACol, Integer ARow) const {
  if (!InCols(ACol)) return 0.0;
  // The number comes from the stored text and not from Elem, so replacements made by OnReadCell do
  // not enter into it. A column out of range gives 0.0 before the store is asked.
  return detail::CellAsNumber(FRLData->Strings->GetString(ACol, ARow).View(),
                              FRLData->IsCheckCol(ACol),
                              u"Class TReportListView: invalid numeric string: [", ACol, ARow);
}

void TReportListView::SetColumnFormat(Integer ColNr, const TColFmtString& Value) {
  if (InCols(ColNr)) FRLData->SetColumnFormat(ColNr, Value);
  Changed();
  RequestRepaint();
}

void TReportListView::SetColumnCheckMode(Integer ColNr, TCheckMode Value) {
  FRLData->SetColCheckMode(ColNr, Value);
  Changed();
  RequestRepaint();
}

void TReportListView::SetHeader(Integer ColNr, const TNameStrType& Value) {
  if (InCols(ColNr)) FRLData->SetColName(ColNr, Value);
  Changed();
  RequestRepaint();
}

void TReportListView::SetIsCheckedColumn(Integer ColNr, Boolean Value) {
  FRLData->SetCheckedCol(ColNr, Value);
  Changed();
  RequestRepaint();
}

Integer TReportListView::ColumnOrder(Integer ColNr) const {
  // Numbers outside the order list come back unchanged, so callers get a usable column while the
  // list is empty or shorter than the table. With FColOrder holding 2, 0, 1, column 1 gives 3.
  if (ColNr < 1 || ColNr > static_cast<Integer>(FColOrder.size())) return ColNr;
  return FColOrder[Ix(ColNr)] + 1;
}

Integer TReportListView::ColWidths(Integer Index) const {
  if (Index < 1) return 0;
  // The grid column is looked up through the column order, as in SetColWidths, so that a width is
  // read back from the same grid column it was written to.
  return TCustomGrid::ColWidths(ColumnOrder(Index) - 1);
}

void TReportListView::SetColWidths(Integer Index, Integer Value) {
  if (InCols(Index)) {
    const Integer g = ColumnOrder(Index) - 1;
    if (g >= 0 && g < ColCount()) TCustomGrid::SetColWidths(g, Value);
  }
  ChangedSetup();
}

TAlignment TReportListView::ColumnAlignment(Integer ColNr) const {
  // The size test is not redundant: while the column count is being raised, the store already has
  // the new count before the lists grow. A read in that moment gets the default.
  return InCols(ColNr) && Ix(ColNr) < FColAlignment.size() ? FColAlignment[Ix(ColNr)]
                                                           : taLeftJustify;
}

void TReportListView::SetColumnAlignment(Integer ColNr, TAlignment Value) {
  if (!InCols(ColNr) || FColAlignment[Ix(ColNr)] == Value) return;
  FColAlignment[Ix(ColNr)] = Value;
  Changed();
  RequestRepaint();
}

Boolean TReportListView::ColumnEditable(Integer ColNr) const {
  return InCols(ColNr) && Ix(ColNr) < FColumnEditable.size() && FColumnEditable[Ix(ColNr)] != 0;
}

void TReportListView::SetColumnEditable(Integer ColNr, Boolean Value) {
  if (InCols(ColNr)) FColumnEditable[Ix(ColNr)] = Value ? 1 : 0;
}

Boolean TReportListView::ColumnIsPwd(Integer ColNr) const {
  return InCols(ColNr) && Ix(ColNr) < FColumnIsPwd.size() && FColumnIsPwd[Ix(ColNr)] != 0;
}

void TReportListView::SetColumnIsPwd(Integer ColNr, Boolean Value) {
  // The stored flag is turned into a true or false value before comparing, so that an equal
  // setting raises no event.
  if (!InCols(ColNr) || (FColumnIsPwd[Ix(ColNr)] != 0) == Value) return;
  FColumnIsPwd[Ix(ColNr)] = Value ? 1 : 0;
  Changed();
  RequestRepaint();
}

Integer TReportListView::CountCheckedElemsInCol(Integer Column) const {
  Integer n = 0;
  // Checked cells in disabled rows are left out, so the count can be lower than the number of
  // check marks shown.
  for (Integer r = 1; r <= NrOfRows(); ++r)
    if (RowEnabled(r) && FRLData->GetElemChecked(Column, r)) ++n;
  return n;
}

void TReportListView::SetAllCheckmarksOfCol(Integer Column, Boolean Checked) {
  SetAllCheckmarksOfCol(Column, Checked, false);
}

void TReportListView::SetAllCheckmarksOfCol(Integer Column, Boolean Checked,
                                            Boolean AffectEnabledRowsOnly) {
  TPaintPause pause(*this);
  const TCheckMode m = ColumnCheckMode(Column);
  // A radio column cannot have all its cells checked at once, so for it only clearing is passed
  // on. Columns in other modes are left untouched.
  if (m == cmBox || (m == cmRadio && !Checked))
    FRLData->SetAllCheckmarksOfColIntern(Column, Checked, AffectEnabledRowsOnly);
}

void TReportListView::InvertAllCheckmarksOfCol(Integer Column) {
  InvertAllCheckmarksOfCol(Column, false);
}

void TReportListView::InvertAllCheckmarksOfCol(Integer Column, Boolean AffectEnabledRowsOnly) {
  TPaintPause pause(*this);
  FRLData->InvertAllCheckmarksOfColIntern(Column, AffectEnabledRowsOnly);
}

// ---- selection model --------------------------------------------------------------------------

bool TReportListView::RowBit(Integer RowNr, Byte Bit) const {
  // A row out of range reads as having no flag set, so callers that need to tell the two apart
  // must test the range themselves.
  return InRows(RowNr) && (FRLData->Strings->GetRowAttrib(RowNr) & Bit) != 0;
}

void TReportListView::SetRowBit(Integer RowNr, Byte Bit, bool Value) {
  if (!InRows(RowNr)) return;
  TStringArray& s = *FRLData->Strings;
  const Byte old = s.GetRowAttrib(RowNr);
  // Only the given bit changes; the other flags of the row share the same byte and must survive.
  // The store is written only when the byte differs, so repeated calls cause no further writes.
  const Byte b = Value ? static_cast<Byte>(old | Bit) : static_cast<Byte>(old & ~Bit);
  if (b != old) s.SetRowAttrib(RowNr, b);
}

void TReportListView::SelectOnlyRow(Integer RowNr) {
  // Each row is visited, so earlier selections go in the same pass. A number that matches no row,
  // such as 0, leaves nothing selected.
  for (Integer r = 1; r <= NrOfRows(); ++r) SetRowBit(r, detail::RowSelectedBit, r == RowNr);
}

void TReportListView::SetAllRowBits(Byte Bit, bool Value) {
  for (Integer r = 1; r <= NrOfRows(); ++r) SetRowBit(r, Bit, Value);
}

// There is no range check here, unlike in SetRowBit. Callers test the column first or loop from 1
// to the column count.
void TReportListView::SetColumnBit(Integer ColNr, bool Value) {
  TStringArray& s = *FRLData->Strings;
  const Byte old = s.GetColAttrib(ColNr);
  const Byte b = Value ? static_cast<Byte>(old | detail::ColSelectedBit)
                       : static_cast<Byte>(old & ~detail::ColSelectedBit);
  if (b != old) s.SetColAttrib(ColNr, b);
}

void TReportListView::SetAllColumnBits(bool Value) {
  for (Integer c = 1; c <= NrOfColumns(); ++c) SetColumnBit(c, Value);
}

Boolean TReportListView::RowSelected(Integer RowNr) const {
  return RowBit(RowNr, detail::RowSelectedBit);
}

void TReportListView::SetRowSelected(Integer RowNr, Boolean Value) {
  if (InRows(RowNr)) SelectionOperation([&] { SetRowBit(RowNr, detail::RowSelectedBit, Value); });
}

Boolean TReportListView::RowEnabled(Integer RowNr) const {
  // The store keeps a disabled flag, so a zero attribute byte means an enabled row. The range test
  // is needed because RowBit answers false for a missing row, which would otherwise count as
  // enabled.
  return InRows(RowNr) && !RowBit(RowNr, detail::RowDisabledBit);
}

void TReportListView::SetRowEnabled(Integer RowNr, Boolean Value) {
  // Value is inverted because the stored bit means disabled.
  if (InRows(RowNr)) SelectionOperation([&] { SetRowBit(RowNr, detail::RowDisabledBit, !Value); });
}

Boolean TReportListView::ColumnSelected(Integer ColNr) const {
  return InCols(ColNr) && (FRLData->Strings->GetColAttrib(ColNr) & detail::ColSelectedBit) != 0;
}

void TReportListView::SetColumnSelected(Integer ColNr, Boolean Value) {
  if (InCols(ColNr)) SelectionOperation([&] { SetColumnBit(ColNr, Value); });
}

void TReportListView::SelectRow(Integer RowNr) {
  SelectionOperation([&] { SelectOnlyRow(RowNr); });
}

void TReportListView::SelectAllRows() {
  SelectionOperation([&] { SetAllRowBits(detail::RowSelectedBit, true); });
}

void TReportListView::DeselectAllRows() {
  SelectionOperation([&] { SetAllRowBits(detail::RowSelectedBit, false); });
}

void TReportListView::SelectColumn(Integer ColNr) {
  SelectionOperation([&] {
    for (Integer c = 1; c <= NrOfColumns(); ++c) SetColumnBit(c, c == ColNr);
  });
}

void TReportListView::SelectAllColumns() {
  SelectionOperation([&] { SetAllColumnBits(true); });
}

void TReportListView::DeselectAllColumns() {
  SelectionOperation([&] { SetAllColumnBits(false); });
}

void TReportListView::EnableAllRows() {
  SelectionOperation([&] { SetAllRowBits(detail::RowDisabledBit, false); });
}

void TReportListView::DisableAllRows() {
  SelectionOperation([&] { SetAllRowBits(detail::RowDisabledBit, true); });
}

void TReportListView::SetSelectedRows(const TIntArray& SelList) {
  // Every entry is checked before anything changes: a bad one leaves selection, current row
  // and painting as they were.
  for (const Integer r : SelList)
    if (!InRows(r)) throw EInvalidGridOperation(u"Grid index out of range");
  {
    TPaintPause pause(*this);
    SetAllRowBits(detail::RowSelectedBit, false);
    for (const Integer r : SelList) {
      // The current row moves along with the list and ends on its last entry: for 2, 5 both rows
      // are selected and row 5 is current. An empty list just clears the selection.
      SetRow(GridRowOf(r));
      SetRowBit(r, detail::RowSelectedBit, true);
    }
  }
  ChangedSelection();
}

TIntArray TReportListView::GetSelectedRows() const {
  TIntArray rows;
  // The numbers come out in ascending order, whatever order the rows were selected in.
  for (Integer r = 1; r <= NrOfRows(); ++r)
    if (RowSelected(r)) rows.push_back(r);
  return rows;
}

Integer TReportListView::FirstSelectedRow() const {
  for (Integer r = 1; r <= NrOfRows(); ++r)
    if (RowSelected(r)) return RowEnabled(r) ? r : 0;
  return 0;
}

Integer TReportListView::FirstSelectedColumn() const {
  for (Integer c = 1; c <= NrOfColumns(); ++c)
    if (ColumnSelected(c)) return c;
  return 0;
}

Integer TReportListView::NumSelectedRows() const {
  Integer n = 0;
  // Disabled rows count too when they are selected, so this can be above 0 while FirstSelectedRow
  // gives 0.
  for (Integer r = 1; r <= NrOfRows(); ++r) n += RowSelected(r) ? 1 : 0;
  return n;
}

Integer TReportListView::NumSelectedColumns() const {
  Integer n = 0;
  for (Integer c = 1; c <= NrOfColumns(); ++c) n += ColumnSelected(c) ? 1 : 0;
  return n;
}

Integer TReportListView::NumEnabledRows() const {
  Integer n = 0;
  for (Integer r = 1; r <= NrOfRows(); ++r) n += RowEnabled(r) ? 1 : 0;
  return n;
}

void TReportListView::CenterScrollAndSelect(Integer Row) {
  TPaintPause pause(*this);
  SelectRow(Row);
  const Integer v = VisibleRowCount();
  // Near the end the list is scrolled so that its last page is filled. With 100 rows and 10
  // visible, row 50 puts row 45 on top, row 97 puts row 91 on top and row 3 puts row 1 on top. For
  // a list shorter than the page the top comes out below 1, and SetTopRow raises it to the first
  // row.
  if (Row > NrOfRows() - v / 2)
    SetTopRow(NrOfRows() - v + 1);
  else
    SetTopRow(std::max(Row - v / 2, 1));
  // A row out of range has cleared the selection above, but must not be turned into a grid
  // position. For a valid row the grid selection spans all scrolling columns.
  if (InRows(Row)) {
    const Integer g = GridRowOf(Row);
    SetSelection({FixedCols(), g, ColCount() - 1, g});
  }
}

// The result uses list numbers instead of grid numbers: columns and data rows count from 1 and 0
// means outside the cells. In Y, -2 stands for the common header and -1 for the column headers.
// With both headers visible, grid rows 0, 1 and 2 give -2, -1 and 1.
TGridCoord TReportListView::MouseCell(Integer X, Integer Y) const {
  const TGridCoord c = MouseCoord(X, Y);
  TGridCoord out;
  out.X = c.X >= 0 ? c.X + 1 : 0;
  if (c.Y < 0)
    out.Y = 0;
  else if (c.Y >= CountHeadRows())
    out.Y = DataRowOf(c.Y);
  else
    out.Y = FComHdVis && c.Y == 0 ? -2 : -1;
  return out;
}

void TReportListView::CursorKeyAction(Word Key) {
  if (OnCursorKeyAction) OnCursorKeyAction(this, Key);
}

// ---- table operations -------------------------------------------------------------------------

Integer TReportListView::AddRow() {
  HideEditor();
  // Going through SetNrRows also returns the current cell to the top, so a caller that wants to
  // stay on a row must set it again.
  SetNrRows(NrOfRows() + 1);
  return NrOfRows();
}

Integer TReportListView::InsertRow(Integer r) {
  HideEditor();
  Integer result = r;
  {
    TPaintPause pause(*this);
    if (r > NrOfRows()) {
      // A number past the end appends instead, and the result is the row that really came into
      // being: inserting at 9 in a list of 4 rows gives 5.
      result = AddRow();
    } else if (r >= 1) {
      FRLData->InsertRow(r);
      // The store has already grown, so this call with its own count serves to bring the grid and
      // the current cell in line.
      SetNrRows(NrOfRows());
      ChangedSetup();
    }
    // An inserted row need not fit the sort order, so the remembered sort columns are dropped.
    FRLData->FSortColumnPrim = -1;
    FRLData->FSortColumnSec = -1;
  }
  return result;
}

Integer TReportListView::InsertColumn(Integer c) {
  HideEditor();
  if (c <= 0) return c;
  TPaintPause pause(*this);
  if (c > NrOfColumns()) {
    // Appending needs no shifting of flags, as SetNrCols adds default entries at the end.
    SetNrCols(NrOfColumns() + 1);
    return NrOfColumns();
  }
  // The shifted lists are built as copies, because SetNrCols would add the default entry at the
  // end. For left, right, centre and an insertion at 2, the copy reads left, left, right, centre,
  // while growing alone would give left, right, centre, left. A failed allocation here also
  // happens before the table is changed.
  std::vector<TAlignment> align = FColAlignment;
  std::vector<Bool> editable = FColumnEditable, pwd = FColumnIsPwd;
  const auto at = static_cast<std::ptrdiff_t>(Ix(c));
  align.insert(align.begin() + at, taLeftJustify);
  editable.insert(editable.begin() + at, 0);
  pwd.insert(pwd.begin() + at, 0);
  FRLData->InsertColumn(c);
  // This resizes the grid to the store's new count and resets the column order. The prepared flag
  // lists must go in after it.
  SetNrCols(NrOfColumns());
  FColAlignment = std::move(align);
  FColumnEditable = std::move(editable);
  FColumnIsPwd = std::move(pwd);
  ChangedSetup();
  return c;
}

void TReportListView::RemoveRowIntern(Integer r) {
  TRLData& d = *FRLData;
  // With both headers visible this holds when one data row is left, so 1 < 2. With one header or
  // none, the last row takes the normal way below.
  if (NrOfRows() < CountHeadRows()) {
    // Both header rows and one data row: the row is emptied, the grid keeps its rows. Its
    // flags go too, so that a row added later does not come back selected or disabled.
    for (Integer c = 0; c <= NrOfColumns(); ++c) d.Strings->SetString(c, r, TStrArrayText());
    d.Strings->SetRowAttrib(r, 0);
    d.FNrOfRows = 0;
    d.SetFeedback(0);
    RequestRepaint();
    return;
  }
  d.Strings->RemoveRow(r);
  // The row count is kept here apart from the string array, so it has to be lowered by hand and
  // must not fall below 0.
  d.FNrOfRows = std::max(d.FNrOfRows - 1, 0);
  d.SetFeedback(d.FNrOfRows);
  const Integer h = CountHeadRows();
  // The row count follows the same rule as in ApplyRowShape, with one row kept after the headers.
  // The header rows and their heights do not change, so the full reshaping is not needed.
  TCustomGrid::SetRowCount(std::max(NrOfRows() + h, h + 1));
  ChangedSetup();
}

void TReportListView::RemoveRow(Integer r) {
  HideEditor();
  if (!InRows(r)) return;
  TPaintPause pause(*this);
  RemoveRowIntern(r);
}

void TReportListView::RemoveColumn(Integer c) {
  HideEditor();
  if (!InCols(c)) return;
  TPaintPause pause(*this);
  const auto at = static_cast<std::ptrdiff_t>(Ix(c));
  // The flag entries go while the column numbers still match them, before the store renumbers its
  // columns. The range check above guarantees that the position exists.
  FColAlignment.erase(FColAlignment.begin() + at);
  FColumnEditable.erase(FColumnEditable.begin() + at);
  FColumnIsPwd.erase(FColumnIsPwd.begin() + at);
  // The grid position that showed column c goes; later data columns move one number down.
  const Integer gone = c - 1;
  // The user's order is kept here, unlike in SetNrCols. Removing column 1 from the order 2, 0, 1
  // first leaves 2, 1, and the loop below turns that into 1, 0.
  FColOrder.erase(std::remove(FColOrder.begin(), FColOrder.end(), gone), FColOrder.end());
  for (Integer& o : FColOrder)
    if (o > gone) --o;
  FRLData->RemoveColumn(c);
  TCustomGrid::SetColCount(std::max(NrOfColumns(), 1));
  if (FFixedColOne) SetFixedColumnCount(ColCount() > 1 ? 1 : 0);
  ChangedSetup();
}

void TReportListView::RemoveRowsIntern(const std::vector<Integer>& Rows) {
  if (Rows.empty()) return;
  // The rows go in one pass over the store, as RemoveRowIntern would take them one by one (the
  // store keeps one emptied row when every row goes, as there).
  TRLData& d = *FRLData;
  // The number of rows taken out comes from the store and not from the size of the list, so the
  // count stays in step with what the store did.
  d.FNrOfRows = std::max(d.FNrOfRows - d.Strings->RemoveRows(Rows), 0);
  d.SetFeedback(d.FNrOfRows);
  const Integer h = CountHeadRows();
  TCustomGrid::SetRowCount(std::max(NrOfRows() + h, h + 1));
  ChangedSetup();
}

void TReportListView::RemoveSelectedRows() {
  HideEditor();
  {
    TPaintPause pause(*this);
    std::vector<Integer> rows;
    // The rows are collected from the bottom up, so selected rows 2, 5 and 7 give the list 7, 5,
    // 2. The list is complete before anything is removed, as removal changes the row numbers.
    for (Integer r = NrOfRows(); r >= 1; --r)
      if (RowSelected(r)) rows.push_back(r);
    RemoveRowsIntern(rows);
  }
  ChangedSelection();
}

void TReportListView::RemoveEmptyRows() {
  HideEditor();
  TPaintPause pause(*this);
  RemoveRowsIntern(FRLData->EmptyRows());
}

void TReportListView::Fill(const String& s) {
  HideEditor();
  TPaintPause pause(*this);
  FRLData->Fill(s);
}

void TReportListView::Clear() {
  HideEditor();
  FRLData->Clear();
  // The column count is read after the store was cleared. The flags are overwritten and the order
  // is reset, so settings of the former columns do not carry over to the new content.
  const auto n = static_cast<std::size_t>(NrOfColumns());
  FColAlignment.assign(n, taLeftJustify);
  FColumnEditable.assign(n, 0);
  FColumnIsPwd.assign(n, 0);
  FColOrder.resize(n);
  std::iota(FColOrder.begin(), FColOrder.end(), 0);
  RequestRepaint();
}

void TReportListView::Sort(Integer PrimCol, Integer SecCol, Boolean Ascending) {
  TPaintPause pause(*this);
  FRLData->Sort(PrimCol, SecCol, Ascending);
}

void TReportListView::Sort(Integer PrimCol, Integer SecCol, Boolean AscendPrim, Boolean AscendSec) {
  TPaintPause pause(*this);
  FRLData->Sort(PrimCol, SecCol, AscendPrim, AscendSec);
}

void TReportListView::UnSort() {
  TPaintPause pause(*this);
  FRLData->UnSort();
}

Boolean TReportListView::SetColumnOrder(const TIntArray& ColList) {
  const Integer n = NrOfColumns();
  // A list of the wrong length changes nothing. Otherwise each valid entry is applied on its own:
  // an entry out of range keeps its old value and makes the result false. The list 3, 1, 2 is
  // stored as 2, 0, 1.
  if (static_cast<Integer>(ColList.size()) != n || static_cast<Integer>(FColOrder.size()) != n)
    return false;
  bool ok = true;
  for (std::size_t i = 0; i < ColList.size(); ++i) {
    if (ColList[i] >= 1 && ColList[i] <= n)
      FColOrder[i] = ColList[i] - 1;
    else
      ok = false;
  }
  return ok;
}

void TReportListView::SortEnabledState(Integer SortColumn1, Integer SortColumn2,
                                       Boolean Ascending) {
  TPaintPause pause(*this);
  // The state of each row is noted before the rows move, with row 1 at entry 0, because
  // ArrangeRows works from the old row numbers.
  std::vector<Bool> enabled(static_cast<std::size_t>(NrOfRows()));
  for (Integer r = 1; r <= NrOfRows(); ++r)
    enabled[static_cast<std::size_t>(r - 1)] = RowEnabled(r) ? 1 : 0;
  detail::ArrangeRows(*FRLData, enabled, SortColumn1, SortColumn2, Ascending);
  // The arrangement bypasses Sort, so the columns and direction are recorded by hand. The second
  // column is noted as ascending, as there is no argument for its direction.
  FRLData->FSortColumnPrim = SortColumn1;
  FRLData->FSortColumnSec = SortColumn2;
  FRLData->FSortOrderPrim = Ascending;
  FRLData->FSortOrderSec = true;
}

void TReportListView::FilterAndSort(const String& FilterExp, const TIntArray& FilterColumns,
                                    Boolean IgnoreCase, TFilterMode FilterMode, Integer SortColumn,
                                    Boolean Ascending) {
  String error;
  detail::TRowFilterHook hook;
  // The hook stays empty when no handler is assigned, so the filter can tell that there is nobody
  // to ask about a row.
  if (OnBeforeFilter)
    hook = [this](Integer Row, Boolean& Found, TLogicOp& Op) {
      OnBeforeFilter(this, Row, Found, Op);
    };
  const std::vector<Bool> found =
      detail::FilterRows(*FRLData, FilterExp, FilterColumns, IgnoreCase, FilterMode, hook, error);
  // The expression is evaluated in full before the selection or the row order is touched, so an
  // invalid one leaves both as they were.
  if (!error.empty())
    throw EKYTRepListError(detail::ComponentMessage(*this, u"invalid filter expression: " + error));
  {
    TPaintPause pause(*this);
    // The filter hides or deletes nothing; its result becomes the selection, replacing the former
    // one. This must come before ArrangeRows, since the found list is indexed by the row numbers
    // before the move.
    for (Integer r = 1; r <= NrOfRows(); ++r)
      SetRowBit(r, detail::RowSelectedBit, found[static_cast<std::size_t>(r - 1)] != 0);
    detail::ArrangeRows(*FRLData, found, SortColumn, -1, Ascending);
    FRLData->FSortColumnPrim = SortColumn;
    FRLData->FSortColumnSec = -1;
    FRLData->FSortOrderPrim = Ascending;
    FRLData->FSortOrderSec = true;
  }
  ChangedSelection();
}

// ---- files ------------------------------------------------------------------------------------

Integer TReportListView::ImportCSV(const String& FName, TCSVDelimiters Delimiter,
                                   Boolean IncludeColHeaders) {
  // Calls that fill the store from outside are wrapped in ReadIntoStore, while the exports below
  // go straight to the store because they leave the table unchanged.
  return ReadIntoStore([&] { return FRLData->ImportCSV(FName, Delimiter, IncludeColHeaders); });
}

Integer TReportListView::ExportCSV(const String& FName, TCSVDelimiters Delimiter,
                                   Boolean IncludeColHeaders, Boolean IncludeCommonHeader,
                                   Integer FirstCol, Integer FirstRow, Integer LastCol,
                                   Integer LastRow) const {
  return FRLData->ExportCSV(FName, Delimiter, IncludeColHeaders, IncludeCommonHeader, FirstCol,
                            FirstRow, LastCol, LastRow);
}

Integer TReportListView::LoadLinesFromFile(Integer Column, Integer FirstRow, const String& FName) {
  return ReadIntoStore([&] { return FRLData->LoadLinesFromFile(Column, FirstRow, FName); });
}

Boolean TReportListView::ReadFromXMLString(const String& InString, const String& DataID) {
  return ReadIntoStore([&] { return FRLData->ReadFromXMLString(InString, DataID); });
}

Boolean TReportListView::ReadFromXMLStream(TStream& InStream, const String& DataID) {
  return ReadIntoStore([&] { return FRLData->ReadFromXMLStream(InStream, DataID); });
}

Boolean TReportListView::ReadFromOpenXMLFile(TextFile& F, const String& DataID) {
  return ReadIntoStore([&] { return FRLData->ReadFromOpenXMLFile(F, DataID); });
}

Boolean TReportListView::LoadFromXMLFile(const String& FName, const String& DataID) {
  return ReadIntoStore([&] { return FRLData->LoadFromXMLFile(FName, DataID); });
}

void TReportListView::WriteToOpenXMLFile(TextFile& F, Boolean CreateHeader,
                                         const String& DataID) const {
  FRLData->WriteToOpenXMLFile(F, CreateHeader, DataID);
}

void TReportListView::WriteToXMLStream(TStream& OutStream, Boolean CreateHeader,
                                       const String& DataID) const {
  FRLData->WriteToXMLStream(OutStream, CreateHeader, DataID);
}

void TReportListView::SaveAsXMLFile(const String& FName, const String& DataID) const {
  FRLData->SaveAsXMLFile(FName, DataID);
}

void TReportListView::ExportHTMLTable(const String& FName, Integer LoC, Integer LoR, Integer HiC,
                                      Integer HiR, const std::vector<Integer>& ColumnSelection,
                                      Integer Border, Integer CellSpacing, Integer CellPadding,
                                      Boolean IncludeHeader, const String& HeadClass,
                                      const String& CellClass, const String& TableClass) const {
  // The view's OnBeforeHTMLExport still gets its say on each text, through the handler that
  // HookStore placed in the store.
  FRLData->ExportHTMLTable(FName, LoC, LoR, HiC, HiR, ColumnSelection, Border, CellSpacing,
                           CellPadding, IncludeHeader, HeadClass, CellClass, TableClass);
}

// ---- copying ----------------------------------------------------------------------------------

void TReportListView::AssignTo(TPersistent* Dest) {
  if (auto* d = dynamic_cast<TReportListView*>(Dest)) {
    // Assign handles a source of this class itself and does not hand it back to AssignTo, so the
    // two cannot call each other without end.
    d->Assign(this);
    return;
  }
  TCustomDrawGrid::AssignTo(Dest);
}

void TReportListView::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TReportListView*>(Source);
  if (s == nullptr) {
    TCustomDrawGrid::Assign(Source);
    return;
  }
  if (s == this) return;
  // The fields are copied directly and not through their setters, which would raise events and
  // repaint for each one. What the setters do besides storing has to be done separately below.
  FAutoAdvance = s->FAutoAdvance;
  FLastMousePosX = s->FLastMousePosX;
  FLastMousePosY = s->FLastMousePosY;
  // The handlers are shared after this, so events of this view reach the same code as those of the
  // source, with this view as the sender.
  OnChange = s->OnChange;
  OnChangeSetup = s->OnChangeSetup;
  OnSelectedChange = s->OnSelectedChange;
  FSelectAnchor = s->FSelectAnchor;
  FRowSelectMode = s->FRowSelectMode;
  FSortEnabled = s->FSortEnabled;
  FEnabled = s->FEnabled;
  OnCheckedChange = s->OnCheckedChange;
  OnBeforeCheckedChange = s->OnBeforeCheckedChange;
  OnGetEditText = s->OnGetEditText;
  OnSetEditText = s->OnSetEditText;
  FSelRowColor = s->FSelRowColor;
  FSelRowTextColor = s->FSelRowTextColor;
  FSelColColor = s->FSelColColor;
  FSelColTextColor = s->FSelColTextColor;
  FSelBothColor = s->FSelBothColor;
  FSelBothTextColor = s->FSelBothTextColor;
  FHiLgtColor = s->FHiLgtColor;
  FHiLgtTextColor = s->FHiLgtTextColor;
  FHiLgtBold = s->FHiLgtBold;
  FHiLgtRow = s->FHiLgtRow;
  FHiLgtColumn = s->FHiLgtColumn;
  FSuppressPaint = s->FSuppressPaint;
  FColorNormal = s->FColorNormal;
  FRColorNormal = s->FRColorNormal;
  FRColorShaded = s->FRColorShaded;
  FRowColPattern = s->FRowColPattern;
  FHeaderAlignment = s->FHeaderAlignment;
  FComHdVis = s->FComHdVis;
  FComHdColor = s->FComHdColor;
  FComHdTxtColor = s->FComHdTxtColor;
  FColHdVis = s->FColHdVis;
  FColHdColor = s->FColHdColor;
  // The base grid has its own copy of this colour, and writing the field alone would not reach it.
  TCustomGrid::SetFixedColor(FColHdColor);
  FColHdTxtColor = s->FColHdTxtColor;
  OnRequestEditFormat = s->OnRequestEditFormat;
  FShowEmptyCBx = s->FShowEmptyCBx;
  OnPercentDone = s->OnPercentDone;
  OnBeforeRenderCell = s->OnBeforeRenderCell;
  OnBeforeSortExchange = s->OnBeforeSortExchange;
  OnBeforeHTMLExport = s->OnBeforeHTMLExport;
  OnBeforeFilter = s->OnBeforeFilter;
  OnMouseWheelDown = s->OnMouseWheelDown;
  OnMouseWheelUp = s->OnMouseWheelUp;
  FInterRowIndi = s->FInterRowIndi;
  FInterRowColor = s->FInterRowColor;
  FInterRowWidth = s->FInterRowWidth;
  FFixedColOne = s->FFixedColOne;
  {
    TPaintPause pause(*this);
    FRLData->Assign(s->FRLData.get());
    HookStore();
    // The header flags were only copied above; the grid gets the matching rows here, once the
    // store has its new row count.
    ApplyRowShape();
    TCustomGrid::SetColCount(std::max(NrOfColumns(), 1));
    // The column count must be in place first, since the first column is fixed only when there is
    // another one beside it.
    SetFixedColumnCount(FFixedColOne && ColCount() > 1 ? 1 : 0);
    try {
      // The lists are taken over last and as they are, so the copy shows the source's column order
      // too. Their lengths fit the store that was just copied from the same source.
      FColAlignment = s->FColAlignment;
      FColumnIsPwd = s->FColumnIsPwd;
      FColumnEditable = s->FColumnEditable;
      FColOrder = s->FColOrder;
    } catch (const std::bad_alloc&) {
      RaiseHeapError();
    }
  }
}

}  // namespace kyt
