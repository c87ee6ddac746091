// Grids: TCustomGrid (cells in columns and rows with fixed headers, a current cell and a
// selection, scrolling, keyboard and mouse input, column and row sizing and moving, in-place
// editing), TCustomDrawGrid and TDrawGrid (cells drawn by OnDrawCell), and the in-place
// editors TInplaceEdit and TInplaceEditList.
//
// Layout. Columns 0 .. FixedCols - 1 and rows 0 .. FixedRows - 1 are fixed: they stay at the
// left and top edges of the client area; the other columns start with LeftCol, the other rows
// with TopRow. Each column is ColWidths[i] pixels wide followed by a grid line of GridLineWidth
// pixels (space for the line is kept whenever goVertLine or goFixedVertLine is set; likewise
// rows with goHorzLine / goFixedHorzLine); a column of negative width is hidden with its line.
// CellRect gives a cell's rectangle without its lines; MouseCoord the cell at a client point (a
// point on a line belongs to the cell before it), (-1, -1) outside the cells. A column is fully
// visible when its right edge (before its line) lies within the client area; VisibleColCount
// counts the fully visible scrollable columns from LeftCol (at least 1 while there are any);
// likewise VisibleRowCount. Only the visible cells are drawn.
//
// Current cell and selection. Col and Row name the current cell; Selection spans from the
// anchor to the current cell (with goRowSelect whole rows from FixedCols to ColCount - 1). A
// move of the current cell asks SelectCell first (OnSelectCell may refuse it); without
// goRangeSelect the anchor moves with it. Col, Row, TopRow and LeftCol raise
// EInvalidGridOperation "Grid index out of range" outside the grid (TopRow and LeftCol:
// outside FixedRows .. RowCount - 1 and FixedCols .. ColCount - 1); a Selection is stored
// clamped to the grid's cells (columns 0 .. ColCount - 1, rows 0 .. RowCount - 1), each corner
// on its own, so that the current cell always exists.
//
// Scrolling. ScrollBars (ssBoth by default) says which bars may show; a bar shows while the
// cells do not fit. The vertical bar's position is TopRow - FixedRows, its page the visible rows
// (the last position shows the last rows whole); likewise the horizontal bar with LeftCol. A
// drag of the thumb scrolls while dragging with goThumbTracking, else at the release. A move of
// the view calls TopLeftChanged (OnTopLeftChanged).
//
// Keys (the focused grid): Up, Down, Left, Right move the current cell by one (with goRowSelect
// Left and Right scroll the columns); Page Up and Page Down by the visible rows, scrolling the
// view by as much; Home and End to the first and last column (with Ctrl: also the first and
// last row); Ctrl with an arrow scrolls the view by one without moving the cell; Shift with a
// move extends the selection when goRangeSelect is set; Tab and Shift+Tab with goTabs move to
// the next and previous cell, row by row, wrapping around (without goTabs Tab leaves the grid);
// F2 opens the editor, Enter opens and closes it, Escape closes it discarding the typed text;
// with goEditing a typed character opens the editor with that character as its text. The
// wheel moves the current row by one per notch. While an edit is under way (the editor is open;
// with goAlwaysShowEditor, its text was changed) Enter and Escape are the editor's (its answer
// to WM_GETDLGCODE holds DLGC_WANTALLKEYS); otherwise they go to the form's default and cancel
// buttons first, so that a dialog with a focused grid still closes by them.
//
// Mouse. A left press on a cell makes it current (with Shift and goRangeSelect it extends the
// selection) and a drag extends the selection (with goRangeSelect) or moves the current cell,
// scrolling one cell per 60 ms while the pointer is beyond the cells; a press on the current
// cell with goEditing opens the editor. In the fixed rows a press within 3 pixels before or 2
// after a column's right edge sizes that column (goColSizing; widths at least 0), in the fixed
// columns likewise rows (goRowSizing); ColWidthsChanged / RowHeightsChanged follow at the
// release. Elsewhere in the fixed row a press and release moves the column from where it was
// pressed to where it was released (goColMoving; ColumnMoved, OnColumnMoved); likewise rows
// with goRowMoving.
//
// Editing (goEditing, not with goRowSelect). The editor (CreateEditor, made when first needed,
// owned by the grid) lies over the current cell; it starts with GetEditText (OnGetEditText)
// and gets the focus. The grid hands the text back once, through SetEditText (OnSetEditText),
// when the edit ends with a changed text: Enter, a move to another cell, the focus leaving the
// grid, HideEditor or EditorMode := false; Escape ends it without. With goAlwaysShowEditor the
// editor stays open on every current cell while the grid has the focus: Enter hands a changed
// text over and Escape puts the cell's text back (the last text handed over, else the one the
// editor started with), and the editor stays.
//
// Drawing (Paint): for each visible cell the grid fills the background when DefaultDrawing is
// set (fixed cells FixedColor; selected cells clHighlight with clHighlightText, except the
// focused cell unless goDrawFocusSelected or goRowSelect; others Color), sets the canvas's font,
// then calls DrawCell; with DefaultDrawing it then draws the raised edges of fixed cells (when
// Ctl3D) and the focus frame of the focused cell. Grid lines are clBtnShadow among fixed cells
// and clBtnFace (clBtnShadow when Color resolves to the same value) among the others; the area
// beyond the last cells takes Color.
#pragma once

#include <memory>
#include <vector>

#include "platform/controls/editline.h"
#include "platform/controls/stdctrls.h"

namespace kyt {

KYT_DECLARE_EXCEPTION(EInvalidGridOperation, Exception);

namespace detail {
struct TGridAxis;

// The sizes of a grid's columns or rows: the cells up to the last one whose size differs from
// the common size are stored, those after it all have the common size. A count in the millions
// then costs no memory of its own, and a cell moved within the common part (a row added at the
// end and moved to the top, say) moves no stored size.
class TGridSizes {
 public:
  Integer Count() const { return FCount; }
  Integer operator[](Integer I) const {
    return I < HeadCount() ? FHead[static_cast<std::size_t>(I)] : FCommon;
  }
  void Set(Integer I, Integer Value);
  // Cells First .. Count() - 1 take Value; whether any changed. Costs the cells stored anew.
  bool SetFrom(Integer First, Integer Value);
  // Cells beyond N go; new cells take the common size.
  void SetCount(Integer N);
  // Every cell takes Value.
  void Fill(Integer Value) {
    FCommon = Value;
    FHead.clear();
  }
  // Cell From goes to place To; the cells between close up.
  void Move(Integer From, Integer To);

 private:
  Integer HeadCount() const { return static_cast<Integer>(FHead.size()); }
  void TrimCommonTail();
  Integer FCount = 0;
  Integer FCommon = 0;
  std::vector<Integer> FHead;  // cells 0 .. HeadCount() - 1
};
}  // namespace detail

struct TGridCoord {
  Integer X = 0;
  Integer Y = 0;
  friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

struct TGridRect {
  Integer Left = 0;
  Integer Top = 0;
  Integer Right = 0;
  Integer Bottom = 0;
  TGridCoord TopLeft() const { return {Left, Top}; }
  TGridCoord BottomRight() const { return {Right, Bottom}; }
  friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

enum TGridOption : std::uint8_t {
  goFixedVertLine,
  goFixedHorzLine,
  goVertLine,
  goHorzLine,
  goRangeSelect,
  goDrawFocusSelected,
  goRowSizing,
  goColSizing,
  goRowMoving,
  goColMoving,
  goEditing,
  goTabs,
  goRowSelect,
  goAlwaysShowEditor,
  goThumbTracking
};
using TGridOptions = Set<TGridOption, 16>;

enum TGridDrawStateFlag : std::uint8_t {
  gdSelected,
  gdFocused,
  gdFixed,
  gdRowSelected,
  gdHotTrack,
  gdPressed
};
using TGridDrawState = Set<TGridDrawStateFlag, 8>;

// What the in-place editor offers besides typing: nothing, a button that fires
// OnEditButtonClick, or a drop-down list (TInplaceEditList).
enum TEditStyle : std::uint8_t { esSimple, esEllipsis, esPickList };

// Stored for the grids that publish them; the look is the same in every style.
enum TGridDrawingStyle : std::uint8_t { gdsClassic, gdsThemed, gdsGradient };

// What a mouse drag on the grid is doing.
enum TGridState : std::uint8_t {
  gsNormal,
  gsSelecting,
  gsRowSizing,
  gsColSizing,
  gsRowMoving,
  gsColMoving
};

using TDrawCellEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow,
                                          const TRect& Rect, TGridDrawState State)>;
using TSelectCellEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer ARow, bool& CanSelect)>;
using TGetEditEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer ARow, String& Value)>;
using TSetEditEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer ARow, const String& Value)>;
using TMovedEvent = std::function<void(TObject* Sender, Integer FromIndex, Integer ToIndex)>;
using TOnGetPickListItems = std::function<void(Integer ACol, Integer ARow, TStringList& Items)>;

class TCustomGrid;

// The in-place editor: one line of text over the grid's current cell (see the header), with
// caret, selection and clipboard keys (TEditLine; Ctrl+A, Ctrl+C, Ctrl+X and Ctrl+V act on
// their key as in the edit field, and the control characters a keyboard may send with them are
// not taken a second time). Up, Down, Page Up, Page Down, Tab (with
// goTabs), Enter and Escape go to the grid; Left, Right, Home and End stay in the editor unless
// goAlwaysShowEditor is set and the caret is at the end they point to, with nothing selected.
// Typed characters pass the grid's KeyPress first (OnKeyPress) and CanEditAcceptKey; a paste
// leaves out the characters CanEditAcceptKey refuses.
class TInplaceEdit : public TCustomControl {
 public:
  KYT_CLASSNAME(TInplaceEdit)
  explicit TInplaceEdit(TComponent* AOwner = nullptr);
  ~TInplaceEdit() override;

  TCustomGrid* Grid() const { return FGrid; }
  const String& Text() const { return FLine.Text(); }
  // Sets the text (caret at its end); marks it unmodified.
  void SetText(const String& Value);
  // Whether the text was changed by the user since it was set.
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  Integer SelStart() const { return FLine.SelStart(); }
  void SetSelStart(Integer Value);
  Integer SelLength() const { return FLine.SelLength(); }
  void SetSelLength(Integer Value);
  void SelectAll();
  void Deselect();
  // The edit mask of the cell (GetEditMask); stored for the grids that use one.
  const String& EditMask() const { return FEditMask; }
  void SetEditMask(const String& Value) { FEditMask = Value; }
  Integer MaxLength() const { return FLine.MaxLength(); }
  void SetMaxLength(Integer Value) { FLine.SetMaxLength(Value); }

 protected:
  friend class TCustomGrid;
  void Paint() override;
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  // The part of the client area the text uses (the list editor keeps a button beside it).
  virtual TRect TextArea() const { return ClientRect(); }
  // Called by the grid when it shows the editor for a cell and when it hides it.
  virtual void UpdateContents();
  virtual void EditorHiding() {}
  // Redraws and puts the caret where the text says.
  void TextMoved();

 private:
  void SetGrid(TCustomGrid* Value) { FGrid = Value; }
  Integer TextX(Integer Pos) const;
  void KeepCaretVisible();
  TCustomGrid* FGrid = nullptr;
  TEditLine FLine;
  String FEditMask;
  bool FModified = false;
  Integer FScrollX = 0;  // pixels of the text scrolled out at the left
};

// The list editor: TInplaceEdit with a button at its right end (EditStyle esPickList: a
// drop-down arrow; esEllipsis: "..." firing OnEditButtonClick; esSimple: none). The list opens
// by the button, Alt+Down or F4, in a TDropDownForm under the editor of DropDownRows rows; it is
// filled by OnGetPickListItems (ACol, ARow, the list's items) when assigned, else shows
// PickList's items as they are. Up, Down, Page Up, Page Down, Home and End then move in the
// list, Enter or a click takes the item as the text, Escape, Alt+Up, a press outside or the
// button close it without; a key the open list takes sends no character (the edit goes on).
class TInplaceEditList : public TInplaceEdit {
 public:
  KYT_CLASSNAME(TInplaceEditList)
  explicit TInplaceEditList(TComponent* AOwner = nullptr);
  ~TInplaceEditList() override;

  TEditStyle EditStyle() const { return FEditStyle; }
  void SetEditStyle(TEditStyle Value);
  // The list shown when dropped (its window is made when first needed).
  TCustomListBox& PickList();
  // Rows the list shows at most (at least 1; 7 by default).
  Integer DropDownRows() const { return FDropDownRows; }
  void SetDropDownRows(Integer Value) { FDropDownRows = Value < 1 ? 1 : Value; }
  // The button's width in pixels (ScrollBarSize).
  Integer ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(Integer Value);
  bool ListVisible() const;
  void DropDown();
  void CloseUp(bool Accept);

  TOnGetPickListItems OnGetPickListItems;
  TNotifyEvent OnEditButtonClick;

 protected:
  void Paint() override;
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  TRect TextArea() const override;
  void UpdateContents() override;
  void EditorHiding() override;
  TRect ButtonRect() const;

 private:
  TDropDownForm& DropDownForm();
  void ListClosed(bool Accept);
  TEditStyle FEditStyle = esSimple;
  Integer FDropDownRows = 7;
  Integer FButtonWidth = ScrollBarSize;
  TDropDownForm* FDropDown = nullptr;  // owned (as a component)
  bool FButtonDown = false;
  bool FIgnoreButtonPress = false;  // the press that closed the list was on the button
};

class TCustomGrid : public TCustomControl {
 public:
  KYT_CLASSNAME(TCustomGrid)
  // A grid of 5 x 5 cells of 64 x 24 pixels, one fixed column and row, the options
  // goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine and goRangeSelect, both scroll
  // bars, a single 3-D border, colour clWindow, fixed colour clBtnFace, TabStop; its size
  // 320 x 120.
  explicit TCustomGrid(TComponent* AOwner = nullptr);
  ~TCustomGrid() override;

  // ---- size ----
  // Counts of at least 1; a count at or below the fixed count lowers the fixed count.
  Integer ColCount() const { return FColWidths.Count(); }
  void SetColCount(Integer Value);
  Integer RowCount() const { return FRowHeights.Count(); }
  void SetRowCount(Integer Value);
  // EInvalidGridOperation "Fixed column count must be less than column count" (likewise rows)
  // at or above the count, "Grid index out of range" below 0.
  Integer FixedCols() const { return FFixedCols; }
  void SetFixedCols(Integer Value);
  Integer FixedRows() const { return FFixedRows; }
  void SetFixedRows(Integer Value);
  // Setting a default gives every column (row) that width (height).
  Integer DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(Integer Value);
  Integer DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(Integer Value);
  // Widths and heights: reading outside the grid gives the default; writing raises
  // EInvalidGridOperation "Grid index out of range" there. Writing calls ColWidthsChanged
  // (RowHeightsChanged) when the value changed.
  Integer ColWidths(Integer Index) const;
  void SetColWidths(Integer Index, Integer Value);
  // Columns First .. ColCount() - 1 take width Value with one layout update (and one
  // ColWidthsChanged when a width changed); First outside 0 .. ColCount() raises as above.
  void SetColWidthsFrom(Integer First, Integer Value);
  Integer RowHeights(Integer Index) const;
  void SetRowHeights(Integer Index, Integer Value);
  Integer GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(Integer Value);

  // ---- look and behaviour ----
  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions Value);
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor Value);
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool Value);
  TGridDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TGridDrawingStyle Value) { FDrawingStyle = Value; }
  TColor GradientStartColor() const { return FGradientStartColor; }
  void SetGradientStartColor(TColor Value) { FGradientStartColor = Value; }
  TColor GradientEndColor() const { return FGradientEndColor; }
  void SetGradientEndColor(TColor Value) { FGradientEndColor = Value; }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);

  // ---- current cell, selection and view ----
  Integer Col() const { return FCurrent.X; }
  void SetCol(Integer Value);
  Integer Row() const { return FCurrent.Y; }
  void SetRow(Integer Value);
  TGridRect Selection() const;
  void SetSelection(const TGridRect& Value);
  Integer TopRow() const { return FTopLeft.Y; }
  void SetTopRow(Integer Value);
  Integer LeftCol() const { return FTopLeft.X; }
  void SetLeftCol(Integer Value);
  Integer VisibleColCount() const;
  Integer VisibleRowCount() const;
  TRect CellRect(Integer ACol, Integer ARow) const;
  TGridCoord MouseCoord(Integer X, Integer Y) const;
  void MouseToCell(Integer X, Integer Y, Integer& ACol, Integer& ARow) const;

  // ---- editing ----
  bool EditorMode() const { return FEditorMode; }
  void SetEditorMode(bool Value);
  TInplaceEdit* InplaceEditor() const { return FInplaceEdit; }
  void ShowEditor();
  void HideEditor();

  // ---- moving and repainting ----
  // Moves a column (row) to another place; the widths move with it. Calls ColumnMoved
  // (RowMoved). EInvalidGridOperation "Grid index out of range" outside the grid.
  void MoveColumn(Integer FromIndex, Integer ToIndex);
  void MoveRow(Integer FromIndex, Integer ToIndex);
  void InvalidateCell(Integer ACol, Integer ARow);
  void InvalidateCol(Integer ACol);
  void InvalidateRow(Integer ARow);
  void InvalidateGrid();

  TGridState GridState() const { return FGridState; }

 protected:
  friend class TInplaceEdit;
  friend class TInplaceEditList;

  // Draws one cell (client coordinates); the default draws nothing.
  virtual void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState);
  // Whether the cell may become current; the default allows every cell.
  virtual bool SelectCell(Integer ACol, Integer ARow);
  // The view moved (TopRow or LeftCol).
  virtual void TopLeftChanged() {}
  // The editor's text for a cell, and the text an edit ended with; defaults "" and nothing.
  virtual String GetEditText(Integer ACol, Integer ARow);
  virtual void SetEditText(Integer ACol, Integer ARow, const String& Value);
  virtual String GetEditMask(Integer ACol, Integer ARow);
  // What the editor offers for a cell; esSimple by default.
  virtual TEditStyle GetEditStyle(Integer ACol, Integer ARow);
  // Makes the editor (owned by the grid); the default makes a TInplaceEdit.
  virtual TInplaceEdit* CreateEditor();
  // Whether the editor may show (goEditing without goRowSelect, EditorMode, a window, and
  // the grid focused or goAlwaysShowEditor), may change the text, and takes a character.
  virtual bool CanEditShow();
  virtual bool CanEditModify() { return true; }
  virtual bool CanEditAcceptKey(Char Key);
  virtual void ColumnMoved(Integer FromIndex, Integer ToIndex) {
    (void)FromIndex;
    (void)ToIndex;
  }
  virtual void RowMoved(Integer FromIndex, Integer ToIndex) {
    (void)FromIndex;
    (void)ToIndex;
  }
  virtual void ColWidthsChanged();
  virtual void RowHeightsChanged();
  // The counts changed (from the old counts).
  virtual void SizeChanged(Integer OldColCount, Integer OldRowCount) {
    (void)OldColCount;
    (void)OldRowCount;
  }

  void Paint() override;
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  // The grid's wheel moves the current row; the bars do not scroll by it.
  bool DoScrollWheel(Integer WheelDelta) override;

  // Makes (ACol, ARow) current (see the header); MoveAnchor also moves the anchor, Show
  // scrolls the cell into view.
  void MoveCurrent(Integer ACol, Integer ARow, bool MoveAnchor, bool Show);
  // Moves the view so that its first scrollable cell is (ALeft, ATop).
  void MoveTopLeft(Integer ALeft, Integer ATop);
  // Hands the editor's text to SetEditText when it was changed.
  void UpdateText();

 private:
  using TAxis = detail::TGridAxis;
  TAxis Horz() const;
  TAxis Vert() const;
  void ChangeSize(Integer NewColCount, Integer NewRowCount);
  void LayoutChanged();
  void UpdateScrollBars();
  void ClampInView(TGridCoord Cell);
  TGridCoord MaxTopLeft() const;
  void SelectionMoved(const TGridRect& Old);
  void InvalidateGridRect(const TGridRect& R);
  void ScrollMessage(Integer Bar, TMessage& Message);
  void PaintLines(TCanvas& C, const TAxis& H, const TAxis& V);
  // Shows the editor over the current cell (or hides it where it cannot show); it takes the
  // focus over from the grid when the grid has it.
  void UpdateEdit();
  void HideEdit();
  void CancelEdit();
  // Whether an edit is under way, so that Enter and Escape end it rather than press the form's
  // default or cancel button (see the header).
  bool EditHoldsDialogKeys() const;
  void StartDragTimer();
  void DragTick();
  void DragTo(TPoint P);
  void EndDrag();
  bool SizingHit(TPoint P, TGridState& State, Integer& Index) const;
  // Passes a character typed into the shown editor's text.
  void TypeIntoEditor(Char Key);

  detail::TGridSizes FColWidths;
  detail::TGridSizes FRowHeights;
  Integer FFixedCols = 1;
  Integer FFixedRows = 1;
  Integer FDefaultColWidth = 64;
  Integer FDefaultRowHeight = 24;
  Integer FGridLineWidth = 1;
  TGridOptions FOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  TColor FFixedColor = clBtnFace;
  bool FDefaultDrawing = true;
  TGridDrawingStyle FDrawingStyle = gdsThemed;
  TColor FGradientStartColor = clWhite;
  TColor FGradientEndColor = clBtnFace;
  TScrollStyle FScrollBars = ssBoth;
  TGridCoord FCurrent{1, 1};
  TGridCoord FAnchor{1, 1};
  TGridCoord FTopLeft{1, 1};
  bool FEditorMode = false;
  TInplaceEdit* FInplaceEdit = nullptr;  // owned (as a component)
  TGridCoord FInplaceCell{-1, -1};       // the cell the editor shows, (-1, -1) when hidden
  String FInplaceOriginal;               // the cell's text: at the start, or as last handed over
  TGridState FGridState = gsNormal;
  Integer FSizingIndex = -1;  // the column or row being sized or moved
  Integer FSizingOrigin = 0;  // its left or top edge while sizing
  TPoint FDragPoint;          // the pointer during a drag
  bool FHidingEdit = false;   // the editor is being closed: focus moves make no edits
  std::unique_ptr<TAllocatedHWnd> FDragTimer;
  bool FUpdatingBars = false;
};

// A grid whose cells the application draws (OnDrawCell) and whose hooks are events.
class TCustomDrawGrid : public TCustomGrid {
 public:
  KYT_CLASSNAME(TCustomDrawGrid)
  using TCustomGrid::TCustomGrid;

  TDrawCellEvent OnDrawCell;
  TSelectCellEvent OnSelectCell;
  TNotifyEvent OnTopLeftChanged;
  TGetEditEvent OnGetEditText;
  TSetEditEvent OnSetEditText;
  TGetEditEvent OnGetEditMask;
  TMovedEvent OnColumnMoved;
  TMovedEvent OnRowMoved;

 protected:
  // Fires OnDrawCell.
  void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;
  // OnSelectCell decides (true when unassigned).
  bool SelectCell(Integer ACol, Integer ARow) override;
  void TopLeftChanged() override;
  // "" passed through OnGetEditText / OnGetEditMask.
  String GetEditText(Integer ACol, Integer ARow) override;
  String GetEditMask(Integer ACol, Integer ARow) override;
  // Fires OnSetEditText.
  void SetEditText(Integer ACol, Integer ARow, const String& Value) override;
  void ColumnMoved(Integer FromIndex, Integer ToIndex) override;
  void RowMoved(Integer FromIndex, Integer ToIndex) override;
};

class TDrawGrid : public TCustomDrawGrid {
 public:
  KYT_CLASSNAME(TDrawGrid)
  using TCustomDrawGrid::TCustomDrawGrid;
};

}  // namespace kyt
