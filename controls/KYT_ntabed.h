// KYT_ntabed: TNTabEd, a grid control that shows and edits a TDataTable.
//
// The editor draws the table's values with one number of decimal places per column, the row
// names (grid column 0), the row attributes (grid column 1, shown while AttribRowVisible), the
// column names (grid row 0) and the column attributes (grid row 1, shown while
// AttribColVisible). Table column c is grid column c + FColOffset, table row r grid row
// r + FRowOffset, where FColOffset and FRowOffset are 1 while the attribute column (row) is
// shown and 0 otherwise. Every public array property takes table coordinates (1-based); the
// grid's own members (Selection, Col, Row, CellRect, TCustomGrid::ColWidths ...) take grid
// coordinates. Reads outside the table give 0 or an empty text; writes outside are ignored.
//
// Cell states (the table's state byte): 1 no valid number ("-nan-"), 2 empty (drawn blank),
// 16 protected against editing (set only by the application), 64 mark A, 128 mark B.
//
// Binding and ownership. A new editor owns a 3 x 4 table of its own (decimal places 3).
// AssignAnotherDataMatrix binds an external table, which the application owns: the editor
// moves its handlers (OnChange, OnChangeSetup, OnResize, OnPercentDone, OnSortExchange) from
// the old table to the new one, frees the old one when it was its own, and asks the new one
// for a free notification; a null argument binds a new own table. A handler of the editor's
// events may bind another table while a command of the own table raised the event: that table
// is kept (without the editor's handlers) until the command has returned, and freed at the next
// binding made outside the table's events or with the editor. When the application deletes
// the external table first, the editor binds a new own 3 x 4 table (decimal places 3) and fires
// ChangedSetup, so it never reads freed memory. The copy buffer, the two popup menus and the
// pick list are held by the editor; the heading editor (TEdit) and the comment editor (TMemo)
// are owned children, absent while the component is being designed. The heading editor takes
// what a name holds: at most 50 characters of the code page for a name (a character beyond it,
// typed or pasted, is refused with a beep). The comment editor takes what the comment holds:
// a line break or another control character, pasted, is refused with a beep.
//
// Repainting. To repaint means calling Paint at once (only while the control has a window);
// Paint draws nothing while SuppressPaint or the internal suppression (set by the editor's own
// operations) is on. The eight change notifications (ChangedData -> OnChange, ChangedHeading,
// ChangedAttrib, ChangedLayout, ChangedCellStates, ChangedEmptyStates, ChangedSelection,
// ChangedSetup) fire only while both suppressions are off. Commands that write many cells take
// the table's OnChange away and set the internal suppression for their duration; both are put
// back on every path, also when a handler or an allocation raises midway (the exception then
// passes to the caller). The row and column operations that save and set SuppressPaint restore
// it on every path as well.
//
// Clipboard text written by Copy: one line per selected row, each a blank, the cells separated
// by TAB and CR LF; a number as strff(value, 1, the column's decimal places), or
// strff(value, 25, -1) with ClipboardUseFullPrec (17 significant digits, and -0 with its sign,
// so that every value reads back as itself); "####" for a cell with state bit 1 or 2; NaN and
// the infinities as "NAN", "INF" and "-INF".
// Extract from Clipboard reads numbers from any text. LF, CR LF and a lone CR are all line ends
// (also directly after a number), so that text with Linux line ends pastes as rows; a line end
// starts the next row of the block, and GetClipMatrixSize counts the same way (NRows is 1 plus
// the number of line ends met after the first cell). The minus sign U+2212 reads as '-'.
// - A text with a TAB (what spreadsheets and Copy put on the clipboard) is read field by field:
//   every line is a row and each TAB-separated field one cell, so that the columns stay in
//   place. A field that is a number, blanks around it, sets its cell; a comma is its decimal
//   separator, except where the system's decimal separator is the point and commas group the
//   whole part in threes: they then group thousands ("1,234" is 1234, "-12,345.5"), and a
//   field with commas that is neither ("1,2,3", "1,5.2") is no number. An empty field leaves its
//   cell as it is; a field that is no number ("#N/A", a name) leaves it invalid, as "####" does.
// - Any other text: runs that ScanFPNum accepts beginning with "+", "-", "." or a digit are
//   numbers; blanks and "," separate them.
// Either way the words "nan", "inf" and "infinity" (any case, either sign) give NaN and the
// infinities, a number beyond the largest Double ("1E400") gives the infinity of its sign, a
// number takes the cell's invalid and empty marks off, and "####" leaves its cell invalid (state
// bit 1 set, value kept; OnCellStateChanged fires when a state changed), so that Copy's "NAN",
// "INF", "-INF" and
// "####" keep the columns of a copied block. After a paste the selection covers the pasted
// block as far as it lies within the table.
//
// Decided here:
// - Editing a nominal or ordinal cell with an integer text that does not fit 32 bits marks the
//   cell invalid (bit 1) and keeps its value, as any text that is no number; nothing is raised.
// - The sorts forward to the table's SortRows, SortCols, SortRowAttributes, SortColAttributes,
//   SortRowNames and SortColNames with the same arguments; a value sort with IncludeHeaders and
//   every heading sort of columns run with FSortIncludeHd set, so that the decimal places move
//   with the columns. While the editor's own handler is on the table's OnSortExchange, a sort
//   gives the table an OnSortOrder handler for its duration: the table moves each line once and
//   the decimal places follow the final order in one step. A handler the application put on
//   the table's OnSortExchange in place of the editor's sees every exchange (the table then
//   exchanges line by line). A heading sort runs as a command: one repaint and one OnChange at
//   its end (none when nothing moved), not one per cell written.
// - FindColIndex / FindRowIndex: the first column (row) whose name equals the text ignoring
//   ASCII case; 0 when none.
// - CopyContentsFrom copies the other editor's table (TDataTable::Clone), decimal places and
//   column widths; CopyCellStatesFrom copies the states and gives false (nothing changed) for
//   a table of another size; SetCellState writes one state and fires ChangedCellStates.
// - Font changes reach the editor through FontChanged (the framework's Font().OnChange stays
//   the framework's).
// - Enter advances the cursor (AutoAdvance) only when the key pressed was Enter; a typed
//   character that the grid takes to open its editor does not advance.
// - The grid starts with goTabs among its options, so that Tab (which the editor asks for with
//   DLGC_WANTTAB) moves to the next cell.
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_datatable.h"
#include "platform/controls/grids.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"

namespace kyt {

KYT_DECLARE_EXCEPTION(EKYTNTabedError, EKYTError);

using TBeforePopupEvent = std::function<void(TObject* Sender, TPopupMenu* PMenu)>;
using TBeforeRenderCellEvent =
    std::function<void(TObject* Sender, Integer colix, Integer rowix, String& Text,
                       TColor& ColorText, TColor& ColorBakg, TFontStyles& FontStyles)>;

class TNTabEd : public TCustomGrid {
 public:
  KYT_CLASSNAME(TNTabEd)
  // A 3 x 4 table of its own (values 0, decimal places 3), the row-attribute column (32 pixels
  // wide, grid column 0 80 pixels), no column-attribute row, both popup menus built, the
  // heading and comment editors made unless designing. EKYTNTabedError "Component "<Name>":
  // failed to initialize table editor (out of memory)" when the decimal places cannot be had.
  explicit TNTabEd(TComponent* AOwner = nullptr);
  // Frees the own table, or detaches every handler from an external one (left alive).
  ~TNTabEd() override;
  TNTabEd(const TNTabEd&) = delete;
  TNTabEd& operator=(const TNTabEd&) = delete;

  // The table shown and edited (never null).
  TDataTable* Data = nullptr;

  // ---- published properties ----
  bool AutoAdvance() const { return FAutoAdvance; }
  void SetAutoAdvance(bool Value) { FAutoAdvance = Value; }
  TOrientation AutoAdvanceDir() const { return FAutoAdvDir; }
  void SetAutoAdvanceDir(TOrientation Value) { FAutoAdvDir = Value; }
  bool AttribRowVisible() const { return FColOffset >= 1; }
  void SetAttribRowVisible(bool Value);
  bool AttribColVisible() const { return FRowOffset >= 1; }
  void SetAttribColVisible(bool Value);
  bool BlockInternalPopup() const { return FBlockIntPopup; }
  void SetBlockInternalPopup(bool Value) { FBlockIntPopup = Value; }
  bool CommentEditingAllowed() const { return FCommEdAllowed; }
  void SetCommentEditingAllowed(bool Value) { FCommEdAllowed = Value; }
  String Comment() const { return Data->Comment(); }
  // Control characters removed; then ChangedData.
  void SetComment(const String& Value);
  TColor ColorBackground() const { return FColorBkgnd; }
  void SetColorBackground(TColor Value);
  TColor ColorEmptyMsg() const { return FColorEmptyMsg; }
  void SetColorEmptyMsg(TColor Value);
  TColor ColorFixed() const { return FColorFixed; }
  void SetColorFixed(TColor Value);
  TColor ColorNormal() const { return FColorNormal; }
  void SetColorNormal(TColor Value) { SetLayoutColor(FColorNormal, Value); }
  TColor ColorSelected() const { return FColorSelected; }
  void SetColorSelected(TColor Value) { SetLayoutColor(FColorSelected, Value); }
  TColor ColorMarkedA() const { return FColorMarkedA; }
  void SetColorMarkedA(TColor Value) { SetLayoutColor(FColorMarkedA, Value); }
  TColor ColorMarkedB() const { return FColorMarkedB; }
  void SetColorMarkedB(TColor Value) { SetLayoutColor(FColorMarkedB, Value); }
  TColor ColorMarkedBoth() const { return FColorMarkedBoth; }
  void SetColorMarkedBoth(TColor Value) { SetLayoutColor(FColorMarkedBoth, Value); }
  TColor ColorRangeSelFG() const { return FColorRngSelFG; }
  void SetColorRangeSelFG(TColor Value) { SetLayoutColor(FColorRngSelFG, Value); }
  TColor ColorRangeSelBG() const { return FColorRngSelBG; }
  void SetColorRangeSelBG(TColor Value) { SetLayoutColor(FColorRngSelBG, Value); }
  // The grid's default column width; setting it puts grid column 0 back to 80 and the
  // attribute column to its width, then ChangedLayout.
  Integer DefaultColWidth() const { return TCustomGrid::DefaultColWidth(); }
  void SetDefaultColWidth(Integer Value);
  // Lines separated by "|", centred when the table has no rows.
  const String& EmptyMessage() const { return FEmptyMsg; }
  void SetEmptyMessage(const String& Value);
  bool BoldMarks() const { return FBoldMarks; }
  void SetBoldMarks(bool Value);
  bool BoldSelHeads() const { return FBoldSelHeads; }
  void SetBoldSelHeads(bool Value);
  bool ClipboardUseFullPrec() const { return FClipUseFullPrec; }
  void SetClipboardUseFullPrec(bool Value) { FClipUseFullPrec = Value; }
  // The table column (row) shown first.
  Integer LeftCol() const { return TCustomGrid::LeftCol() - FColOffset; }
  void SetLeftCol(Integer Value);
  Integer TopRow() const { return TCustomGrid::TopRow() - FRowOffset; }
  void SetTopRow(Integer Value);
  Integer NomEditDropDownCount() const { return FDropdownCount; }
  void SetNomEditDropDownCount(Integer Value);
  Integer NrOfColumns() const { return Data->NrOfColumns(); }
  void SetNrOfColumns(Integer Value);
  Integer NrOfRows() const { return Data->NrOfRows(); }
  void SetNrOfRows(Integer Value);
  Integer NumWidth() const { return FNumWidth; }
  void SetNumWidth(Integer Value);
  bool DataReadOnly() const { return FReadOnly; }
  void SetDataReadOnly(bool Value);
  bool OptimizeRowHeight() const { return FOptRowHeight; }
  void SetOptimizeRowHeight(bool Value);
  bool ShowCellCursor() const { return FShowCellCursor; }
  void SetShowCellCursor(bool Value);
  // The range that SetElem clamps to (see there). A NaN is no bound: it is refused and the
  // bound kept.
  Double VRangeLow() const { return FVRangeLow; }
  void SetVRangeLow(Double Value) {
    if (!std::isnan(Value)) FVRangeLow = Value;
  }
  Double VRangeHigh() const { return FVRangeHigh; }
  void SetVRangeHigh(Double Value) {
    if (!std::isnan(Value)) FVRangeHigh = Value;
  }

  // ---- public properties ----
  bool SuppressPaint() const { return FSuppressPaint; }
  // Switching it off repaints.
  void SetSuppressPaint(bool Value);
  Integer PopupDMask() const { return FPopupDMask; }
  void SetPopupDMask(Integer Value);
  Integer PopupHMask() const { return FPopupHMask; }
  void SetPopupHMask(Integer Value);

  // ---- public array properties (table coordinates) ----
  Double Elem(Integer ACol, Integer ARow) const { return Data->Elem(ACol, ARow); }
  // Clamped to VRangeLow .. VRangeHigh when either bound is non-zero; the state stays.
  void SetElem(Integer ACol, Integer ARow, Double Value);
  Byte CellState(Integer ACol, Integer ARow) const { return Data->CellState(ACol, ARow); }
  void SetCellState(Integer ACol, Integer ARow, const Byte Value);
  bool ElemMarkedA(Integer ACol, Integer ARow) const { return (CellState(ACol, ARow) & 64) != 0; }
  void SetElemMarkedA(Integer ACol, Integer ARow, bool Value);
  bool ElemMarkedB(Integer ACol, Integer ARow) const { return (CellState(ACol, ARow) & 128) != 0; }
  void SetElemMarkedB(Integer ACol, Integer ARow, bool Value);
  Byte RowAttrib(Integer RowNr) const;
  void SetRowAttrib(Integer RowNr, Byte Value);
  Byte ColAttrib(Integer ColNr) const;
  void SetColAttrib(Integer ColNr, Byte Value);
  bool IsNumber(Integer ACol, Integer ARow) const { return (CellState(ACol, ARow) & 3) == 0; }
  bool IsEmpty(Integer ACol, Integer ARow) const { return (CellState(ACol, ARow) & 2) != 0; }
  void SetIsEmpty(Integer ACol, Integer ARow, bool Value);
  TDTNameStr ColName(Integer ColNr) const { return Data->ColName(ColNr); }
  void SetColName(Integer ColNr, const TDTNameStr& Value);
  TDTNameStr RowName(Integer RowNr) const { return Data->RowName(RowNr); }
  void SetRowName(Integer RowNr, const TDTNameStr& Value);
  // Index > 0: the data column; 0: the row-name column; < 0: the row-attribute column (0 when
  // it is hidden; writing then sets nothing). Writing always fires ChangedLayout.
  Integer ColWidths(Integer Index) const;
  void SetColWidths(Integer Index, Integer Value);
  // Decimal places of a column, -1 .. 10 (0 outside); -1 means the exponent form.
  ShortInt Precision(Integer ColNr) const;
  void SetPrecision(Integer ColNr, ShortInt Value);
  // Captions of the popup items (cut to 50 characters); empty outside.
  TDTNameStr PopupDCaptions(Integer ix) const;
  void SetPopupDCaptions(Integer ix, const TDTNameStr& Value);
  TDTNameStr PopupHCaptions(Integer ix) const;
  void SetPopupHCaptions(Integer ix, const TDTNameStr& Value);
  // Item ix (1..4) of the mark submenus (reads mark A, writes both).
  TDTNameStr PopupMCaptions(Integer ix) const;
  void SetPopupMCaptions(Integer ix, const TDTNameStr& Value);
  TDTNameStr PopupUCaptions(Integer ix) const;
  void SetPopupUCaptions(Integer ix, const TDTNameStr& Value);

  // ---- change notifications (fire only while no suppression is on) ----
  void ChangedData();
  void ChangedHeading();
  void ChangedAttrib();
  void ChangedLayout();
  void ChangedCellStates();
  void ChangedEmptyStates();
  void ChangedSelection();
  void ChangedSetup();

  // ---- handlers installed on the table ----
  void DataHasChanged(TObject* Sender);
  void SetupHasChanged(TObject* Sender);
  void NTPercDone(TObject* Sender, Integer PercentDone);
  void DataHasBeenResized(TObject* Sender, Integer OldColumns, Integer OldRows, Integer NewColumns,
                          Integer NewRows);
  void ExchangeDuringSort(TObject* Sender, Byte ExchgWhat, Integer index1, Integer index2,
                          Integer first, Integer last);
  // The editor's handler on its table's OnSortExchange (ExchangeDuringSort), of a type of its
  // own so that a sort can tell it from a handler the application put there.
  struct TSortRelay {
    TNTabEd* Editor;
    void operator()(TObject* Sender, Byte ExchgWhat, Integer index1, Integer index2, Integer first,
                    Integer last) const {
      Editor->ExchangeDuringSort(Sender, ExchgWhat, index1, index2, first, last);
    }
  };
  // The handler on the table's OnSortOrder during the editor's sorts: with ExchgWhat 1 and
  // FSortIncludeHd, the decimal places of columns First .. take the order the columns took.
  void OrderDuringSort(TObject* Sender, Byte ExchgWhat, Integer First,
                       const std::vector<Integer>& Order);
  // The canvas takes the control's font, then repaint (run by FontChanged).
  void FontHasChanged(TObject* Sender);

  // ---- layout ----
  // Width of one column from its texts (ColNr -1 the attribute column, 0 the name column) plus
  // Addon + 8, at least 4; written through ColWidths and returned.
  Integer AutoColWidth(Integer ColNr, bool IncludeHeader, Integer Addon);
  // Height from the text height of "9GMgÜ$§[{|" + Addon + 2, at least 8; RowNr > 0 a data row,
  // 0 the name row, < 0 the attribute row when shown. Returns the height.
  Integer AutoRowHeight(Integer RowNr, Integer Addon);

  // ---- editing, cursor and the two editors ----
  // Redraws the cell cursor (table column:row of grid cell ACol, ARow) in grid cell (0, 0).
  // A heading shows only the place it has: ":row" for a row's name or attribute, "column:" for
  // a column's, nothing for the top left cell.
  void DisplayCellCursor(Integer ACol, Integer ARow);
  // The identifiers (positions 0..150, non-empty) of the column under grid column ACol.
  void ColumnsGetPickListItems(Integer ACol, Integer ARow, TStringList& Items);
  void PopupMenuClickChangeID(TObject* Sender);
  void NameEdKeyPress(TObject* Sender, Char& Key);
  void CommentMemoKeyPress(TObject* Sender, Char& Key);
  // The grid cell of the last mouse press or release, on which the heading commands work.
  TGridCoord ClickedCell() const { return FClicked; }
  void SetClickedCell(TGridCoord Value) { FClicked = Value; }
  TPopupMenu& DataPopup() { return *FPopupD; }
  TPopupMenu& HeadingPopup() { return *FPopupH; }
  // The heading and comment editors (nullptr while designing) and whether they are open.
  TEdit* HeadingEditor() const { return FNameEd; }
  TMemo* CommentEditor() const { return FCommentMM; }
  bool HeadingEditorActive() const { return FNameEdActive; }
  bool CommentEditorActive() const { return FCommentMMActive; }

  // ---- popup commands ----
  void PopupMenuDLoadPopup(TObject* Sender);
  void PopupMenuClickMarkARange(TObject* Sender);
  void PopupMenuClickMarkAColumn(TObject* Sender);
  void PopupMenuClickMarkARow(TObject* Sender);
  void PopupMenuClickMarkAAll(TObject* Sender);
  void PopupMenuClickMarkBRange(TObject* Sender);
  void PopupMenuClickMarkBColumn(TObject* Sender);
  void PopupMenuClickMarkBRow(TObject* Sender);
  void PopupMenuClickMarkBAll(TObject* Sender);
  void PopupMenuClickUnMarkARange(TObject* Sender);
  void PopupMenuClickUnMarkAColumn(TObject* Sender);
  void PopupMenuClickUnMarkARow(TObject* Sender);
  void PopupMenuClickUnMarkAAll(TObject* Sender);
  void PopupMenuClickUnMarkBRange(TObject* Sender);
  void PopupMenuClickUnMarkBColumn(TObject* Sender);
  void PopupMenuClickUnMarkBRow(TObject* Sender);
  void PopupMenuClickUnMarkBAll(TObject* Sender);
  void PopupMenuClickUnMarkAll(TObject* Sender);
  void PopupMenuClickClear(TObject* Sender);
  void PopupMenuClickCopy(TObject* Sender);
  void PopupMenuClickPaste(TObject* Sender);
  void PopupMenuClickExtClip(TObject* Sender);
  void PopupMenuClickEdit(TObject* Sender);
  void PopupMenuClickSelAll(TObject* Sender);
  void PopupMenuClickEmptyCells(TObject* Sender);
  void PopupMenuClickResetEmptyStates(TObject* Sender);
  void PopupMenuClickPrecision(TObject* Sender);
  void PopupMenuClickSelectCol(TObject* Sender);
  void PopupMenuClickSelectRow(TObject* Sender);
  void PopupMenuClickInsertCol(TObject* Sender);
  void PopupMenuClickInsertRow(TObject* Sender);
  void PopupMenuClickDeleteCol(TObject* Sender);
  void PopupMenuClickDeleteRow(TObject* Sender);

  // ---- table operations (table coordinates) ----
  // Default names "C-n" / "R-n", values, states, attributes, scale types and comment reset,
  // decimal places 3.
  void Clear();
  void InsertRow(Integer ix);
  void RemoveRow(Integer ix);
  void InsertColumn(Integer ix);
  void RemoveColumn(Integer ix);
  void MirrorColumns();
  void MirrorRows();
  // EKYTNTabedError "Component "<Name>": not enough memory on heap" when the decimal places
  // cannot be had.
  void Redimension(Integer NrCols, Integer NrRows);
  void Fill(Double value);
  // SuppressPaint is false afterwards.
  Integer FillMarkedCells(Double value, Byte Statemask);
  void MarkAllElemsA();
  void MarkAllElemsB();
  void UnMarkAllElems();
  void InvertCellStates(Byte StateMask);
  void ExchangeMarkings();
  bool IfRowMarked(Integer row) const;
  bool IfColumnMarked(Integer col) const;
  bool IfAnyMarked() const;
  Integer NrOfMarkedDataA() const;
  Integer NrOfMarkedDataB() const;
  // Size of the number block on the clipboard (see the top of this header); false, with 1 x 1,
  // when the clipboard holds no text or no number.
  bool GetClipMatrixSize(Integer& NCols, Integer& NRows) const;
  void SortCols(Integer SortRowIx, bool Ascending, Integer LowCol, Integer LowRow, Integer HighCol,
                Integer HighRow, bool IncludeHeaders);
  void SortRows(Integer SortColIx, bool Ascending, Integer LowCol, Integer LowRow, Integer HighCol,
                Integer HighRow, bool IncludeHeaders);
  void SortColAttributes(bool Ascending, Integer LowCol, Integer LowRow, Integer HighCol,
                         Integer HighRow);
  void SortRowAttributes(bool Ascending, Integer LowCol, Integer LowRow, Integer HighCol,
                         Integer HighRow);
  void SortColNames(bool Ascending, Integer LowCol, Integer LowRow, Integer HighCol,
                    Integer HighRow);
  void SortColNames(bool Ascending, bool IgnoreCase, Integer LowCol, Integer LowRow,
                    Integer HighCol, Integer HighRow);
  void SortRowNames(bool Ascending, Integer LowCol, Integer LowRow, Integer HighCol,
                    Integer HighRow);
  void SortRowNames(bool Ascending, bool IgnoreCase, Integer LowCol, Integer LowRow,
                    Integer HighCol, Integer HighRow);
  Integer FindColIndex(const TDTNameStr& ColID) const;
  Integer FindRowIndex(const TDTNameStr& RowID) const;
  // Binds NewDTab (owned by the application) or, for nullptr, a new own 3 x 4 table.
  void AssignAnotherDataMatrix(TDataTable* NewDTab);
  void CopyContentsFrom(const TNTabEd* ExtTab);
  bool CopyCellStatesFrom(const TNTabEd* ExtTab);

  // ---- events ----
  TNotifyEvent OnChange;
  TBeforePopupEvent OnBeforePopup;
  TNotifyEvent OnHeadingChanged;
  TNotifyEvent OnAttributeChanged;
  TNotifyEvent OnLayoutChanged;
  TNotifyEvent OnCellStateChanged;
  TNotifyEvent OnEmptyStChanged;
  TBeforeRenderCellEvent OnBeforeRenderCell;
  TNotifyEvent OnChangeSetup;
  TNotifyEvent OnTopLeftChanged;
  TNotifyEvent OnSelectionChanged;
  TNotifyEvent OnPaste;
  TNotifyEvent OnClear;
  TOnPercentDoneEvent OnPercentDone;
  TGetEditEvent OnGetEditText;
  TSetEditEvent OnSetEditText;

 protected:
  void Paint() override;
  void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;
  TInplaceEdit* CreateEditor() override;
  void TopLeftChanged() override;
  String GetEditText(Integer ACol, Integer ARow) override;
  void SetEditText(Integer ACol, Integer ARow, const String& Value) override;
  TEditStyle GetEditStyle(Integer ACol, Integer ARow) override;
  void KeyPress(Char& Key) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  // The keyboard's request for the context menu (Shift+F10, the Menu key) that OnContextPopup
  // left: the control's own PopupMenu when set, else (unless BlockInternalPopup) the data menu
  // under the current cell, the heading menu when the current cell is a heading, as a right
  // press on that cell gives them (the cell becomes ClickedCell).
  bool DoContextPopup(TPoint MousePos) override;
  void WndProc(TMessage& Message) override;
  void FontChanged() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  class TCommandScope;
  class TSuppressScope;
  class TOrderedSort;
  // Takes the editor's OnSortOrder handler off T, putting back the one it passed reports on to.
  void ReleaseOrderRelay(TDataTable& T);
  bool Suppressed() const { return FSuppressPaint || FInternSuppPaint; }
  // Paint at once while the control has a window (Paint itself honours the suppressions).
  void RepaintNow();
  void WithPaintSuppressed(const std::function<void()>& Work);
  // Runs a sort of the table by its headings (Columns: of columns) over the block's lines as a
  // command, with the table's OnChange away, FSortIncludeHd set for columns and the editor's
  // OnSortOrder handler (TOrderedSort), so that the table moves each line once; when the block
  // holds two lines or more, one repaint and ChangedData at the end.
  void SortHeadings(bool Columns, Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                    const std::function<void()>& Sort);
  void Fire(const TNotifyEvent& Event);
  void SetLayoutColor(TColor& Field, TColor Value);
  // Handlers on / off the bound table; a new own table bound in place of the current one.
  void AttachHandlers(TDataTable& T);
  void DetachHandlers(TDataTable& T);
  void AttachOnChange();
  void BindOwnTable();
  void ReleaseTable();
  // Decimal places brought to n entries, new ones d; the heap error on failure.
  void ResizeDecP(Integer n, ShortInt d, StringView Problem);
  ShortInt DecPOf(Integer Col) const;
  Double Clamp(Double v, bool Round) const;
  void SetStateBit(Integer ACol, Integer ARow, Byte Bit, bool On);
  // Marks: sets or clears Bit over a block of table cells.
  void MarkBlock(Integer C1, Integer R1, Integer C2, Integer R2, Byte Bit, bool On);
  void MarkSelection(Byte Bit, bool On, Integer What);
  String CellText(Integer c, Integer r) const;
  void BuildMenus();
  void PrepareHeadingPopup(bool Column);
  void InvertFrame(const TRect& R);
  void CheckSelectionChanged();
  void SetGoEditing(bool On);
  bool CellProtected(TGridCoord Cell) const;
  // The arrow keys on and onto the headings (see KeyDown); false for a key they leave alone.
  bool HeadingKey(Word Key, TShiftState Shift);
  // The cell cursor's text for grid cell ACol, ARow (see DisplayCellCursor).
  String CellCursorText(Integer ACol, Integer ARow) const;
  void PopupData(Integer X, Integer Y);
  // The heading menu for ClickedCell, whose rectangle Cell is framed.
  void PopupHeading(const TRect& Cell);
  // Opens the comment editor over cell (0, 0) when comment editing is allowed; whether it did.
  bool OpenCommentEditor();

  bool FAutoAdvance = true;
  TOrientation FAutoAdvDir = orVert;
  TGridRect FOldSel{-1, -1, -1, -1};
  Integer FClassColWidth = 32;
  bool FOptRowHeight = false;
  Integer FColOffset = 1;
  Integer FRowOffset = 0;
  String FEmptyMsg;
  std::vector<ShortInt> FDecP;
  bool FClipUseFullPrec = true;
  std::unique_ptr<TDataTable> FDataCopy;
  bool FDataCopyAvail = false;
  bool FExtMatAssigned = false;
  bool FShowCellCursor = true;
  Integer FNumWidth = 1;
  bool FSortIncludeHd = false;
  bool FSuppressPaint = false;
  bool FInternSuppPaint = false;
  bool FBlockIntPopup = false;
  bool FCommEdAllowed = true;
  bool FReadOnly = false;
  std::unique_ptr<TPopupMenu> FPopupD;
  Integer FPopupDMask = 0x7FFFFFFF;
  std::unique_ptr<TPopupMenu> FPopupH;
  Integer FPopupHMask = 0x7FFFFFFF;
  Integer FPopupMMask = 0x7FFFFFFF;
  Integer FPopupUMask = 0x7FFFFFFF;
  TColor FColorBkgnd = clWindow;
  TColor FColorEmptyMsg = 0x000000;
  TColor FColorFixed = clBtnFace;
  TColor FColorNormal = 0x002000;
  TColor FColorMarkedA = 0x0000FF;
  TColor FColorMarkedB = 0xFF0000;
  TColor FColorMarkedBoth = 0xCC00BB;
  TColor FColorSelected = 0x404040;
  TColor FColorRngSelFG = 0x80552C;
  TColor FColorRngSelBG = 0xF8E8E0;
  bool FBoldSelHeads = true;
  bool FBoldMarks = true;
  bool FNameEdActive = false;
  TEdit* FNameEd = nullptr;  // owned child
  bool FCommentMMActive = false;
  TMemo* FCommentMM = nullptr;  // owned child
  Integer FDropdownCount = 8;
  std::unique_ptr<TStringList> FColPickList;
  Double FVRangeLow = 0.0;
  Double FVRangeHigh = 0.0;

  std::unique_ptr<TDataTable> FOwnData;  // the own table while no external one is bound
  // Own tables let go while one of their commands may still run, and the depth of the table
  // events being handled (ReleaseTable frees the former only at depth 0).
  std::vector<std::unique_ptr<TDataTable>> FRetiredData;
  Integer FTableEvents = 0;
  class TTableEventScope;
  TGridCoord FClicked{0, 0};             // grid cell of the last press or release
  TPoint FPrevPress{0, 0};               // the last press inside the cells
  std::array<TMenuItem*, 13> FDItems{};  // data popup items 1..13
  std::array<TMenuItem*, 5> FHItems{};   // heading popup items 1..5
  // Submenu items: [0] mark A, [1] mark B, [2] unmark A, [3] unmark B; items 1..4.
  std::array<std::array<TMenuItem*, 4>, 4> FSubItems{};
};

}  // namespace kyt
