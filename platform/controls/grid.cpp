// TCustomGrid: sizes, options, the current cell, the selection, the view and the scroll bars.
#include <algorithm>

#include "platform/controls/grid_axis.h"
#include "platform/controls/grids.h"

namespace kyt {

namespace {
// Being noreturn, it lets callers use it as a plain guard: the code after the check can count on a
// valid index.
[[noreturn]] void OutOfRange() {
  throw EInvalidGridOperation(u"Grid index out of range");
}
}  // namespace

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner) {
  // The common width is filled in before the count is set, and SetCount stores nothing when it
  // grows, so all five columns read as the default.
  FColWidths.Fill(FDefaultColWidth);
  FColWidths.SetCount(5);
  FRowHeights.Fill(FDefaultRowHeight);
  FRowHeights.SetCount(5);
  SetBounds(0, 0, 320, 120);
  SetParentColor(false);
  SetColor(clWindow);
  SetTabStop(true);
  SetBorderStyle(bsSingle);
  LayoutChanged();
}

TCustomGrid::~TCustomGrid() {
  FDragTimer.reset();
  // The editor goes while the grid is still whole (it is a child and a component of it).
  if (FInplaceEdit != nullptr) {
    FInplaceEdit->SetGrid(nullptr);
    delete FInplaceEdit;
  }
}

// Builds a snapshot: it points at the live sizes, but the fixed count, the first cell, the line
// width and the extent are copied. Build it again after changing any of these. Either line option
// alone gives every column of the axis its line width, fixed or not.
TCustomGrid::TAxis TCustomGrid::Horz() const {
  const bool lines = FOptions.Contains(goVertLine) || FOptions.Contains(goFixedVertLine);
  return {&FColWidths, FFixedCols, FTopLeft.X, lines ? FGridLineWidth : 0, ClientWidth()};
}

TCustomGrid::TAxis TCustomGrid::Vert() const {
  const bool lines = FOptions.Contains(goHorzLine) || FOptions.Contains(goFixedHorzLine);
  return {&FRowHeights, FFixedRows, FTopLeft.Y, lines ? FGridLineWidth : 0, ClientHeight()};
}

// ---- size ---------------------------------------------------------------------------------

void TCustomGrid::ChangeSize(Integer NewColCount, Integer NewRowCount) {
  // The old counts are kept because SizeChanged receives them after the grid already has its new
  // size.
  const Integer oldCols = ColCount(), oldRows = RowCount();
  if (NewColCount == oldCols && NewRowCount == oldRows) return;
  // The editor is hidden while its cell still exists; after the counts change that cell may be
  // gone.
  HideEdit();
  FColWidths.SetCount(NewColCount);
  FRowHeights.SetCount(NewRowCount);
  // The current cell, the anchor and the view stay inside the grid.
  auto clamp = [&](TGridCoord& C, Integer MinX, Integer MinY) {
    C.X = std::clamp(C.X, MinX, NewColCount - 1);
    C.Y = std::clamp(C.Y, MinY, NewRowCount - 1);
  };
  clamp(FCurrent, 0, 0);
  clamp(FAnchor, 0, 0);
  // The clamp needs FFixedCols <= NewColCount - 1, and the same for rows, so callers lower the
  // fixed counts before coming here. The view starts after the fixed cells, while the current cell
  // and the anchor may lie among them and so have 0 as their lower bound.
  clamp(FTopLeft, FFixedCols, FFixedRows);
  SizeChanged(oldCols, oldRows);
  LayoutChanged();
}

void TCustomGrid::SetColCount(Integer Value) {
  Value = std::max(Value, 1);
  // At least one column stays scrollable. With 3 fixed columns, a new count of 2 first lowers the
  // fixed count to 1; ChangeSize then clamps the left column to the valid range 1..1.
  if (Value <= FFixedCols) SetFixedCols(Value - 1);
  ChangeSize(Value, RowCount());
}

void TCustomGrid::SetRowCount(Integer Value) {
  Value = std::max(Value, 1);
  if (Value <= FFixedRows) SetFixedRows(Value - 1);
  ChangeSize(ColCount(), Value);
}

void TCustomGrid::SetFixedCols(Integer Value) {
  if (Value < 0) OutOfRange();
  if (Value >= ColCount())
    throw EInvalidGridOperation(u"Fixed column count must be less than column count");
  if (Value == FFixedCols) return;
  HideEdit();
  FFixedCols = Value;
  // The first scrollable column shown can't be one of the fixed ones, so a larger fixed count
  // pushes the view along.
  FTopLeft.X = std::max(FTopLeft.X, Value);
  // A current cell caught by the new fixed columns moves to the first scrollable one, and the
  // anchor's column goes with it. Raising the count from 1 to 3 with column 2 current gives column
  // 3. Otherwise the anchor is left alone.
  if (FCurrent.X < Value) FCurrent.X = FAnchor.X = Value;
  LayoutChanged();
}

void TCustomGrid::SetFixedRows(Integer Value) {
  if (Value < 0) OutOfRange();
  if (Value >= RowCount())
    throw EInvalidGridOperation(u"Fixed row count must be less than row count");
  if (Value == FFixedRows) return;
  HideEdit();
  FFixedRows = Value;
  FTopLeft.Y = std::max(FTopLeft.Y, Value);
  if (FCurrent.Y < Value) FCurrent.Y = FAnchor.Y = Value;
  LayoutChanged();
}

void TCustomGrid::SetDefaultColWidth(Integer Value) {
  // There is no early return for an unchanged value, unlike in most setters here: the widths are
  // filled again on each call.
  FDefaultColWidth = Value;
  FColWidths.Fill(Value);
  LayoutChanged();
  ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(Integer Value) {
  FDefaultRowHeight = Value;
  FRowHeights.Fill(Value);
  LayoutChanged();
  RowHeightsChanged();
}

// Reading outside the grid gives the default width, whereas SetColWidths throws for the same
// index.
Integer TCustomGrid::ColWidths(Integer Index) const {
  return Index >= 0 && Index < ColCount() ? FColWidths[Index] : FDefaultColWidth;
}

void TCustomGrid::SetColWidths(Integer Index, Integer Value) {
  if (Index < 0 || Index >= ColCount()) OutOfRange();
  if (FColWidths[Index] == Value) return;
  FColWidths.Set(Index, Value);
  LayoutChanged();
  ColWidthsChanged();
}

void TCustomGrid::SetColWidthsFrom(Integer First, Integer Value) {
  // First may equal ColCount: that names an empty tail, for which SetFrom returns false and
  // nothing is laid out again.
  if (First < 0 || First > ColCount()) OutOfRange();
  if (!FColWidths.SetFrom(First, Value)) return;
  LayoutChanged();
  ColWidthsChanged();
}

Integer TCustomGrid::RowHeights(Integer Index) const {
  return Index >= 0 && Index < RowCount() ? FRowHeights[Index] : FDefaultRowHeight;
}

void TCustomGrid::SetRowHeights(Integer Index, Integer Value) {
  if (Index < 0 || Index >= RowCount()) OutOfRange();
  if (FRowHeights[Index] == Value) return;
  FRowHeights.Set(Index, Value);
  LayoutChanged();
  RowHeightsChanged();
}

void TCustomGrid::SetGridLineWidth(Integer Value) {
  Value = std::max(Value, 0);
  if (Value == FGridLineWidth) return;
  FGridLineWidth = Value;
  LayoutChanged();
}

void TCustomGrid::ColWidthsChanged() {
  UpdateEdit();
}

void TCustomGrid::RowHeightsChanged() {
  UpdateEdit();
}

// ---- look ---------------------------------------------------------------------------------

void TCustomGrid::SetOptions(TGridOptions Value) {
  if (Value == FOptions) return;
  const TGridOptions old = FOptions;
  // The new options are stored before the editor is shown or hidden, so code reached from there
  // already reads them.
  FOptions = Value;
  // An always shown editor opens as soon as editing becomes possible, whichever option made it
  // so (goAlwaysShowEditor or goEditing added, goRowSelect removed).
  const auto alwaysShown = [](TGridOptions o) {
    return o.Contains(goEditing) && !o.Contains(goRowSelect) && o.Contains(goAlwaysShowEditor);
  };
  if (!Value.Contains(goEditing) || Value.Contains(goRowSelect)) {
    // Editing and row selection exclude each other here: with goRowSelect set the editor is closed
    // even if goEditing is set too.
    HideEditor();
  } else if (alwaysShown(Value) && !alwaysShown(old)) {
    ShowEditor();
  }
  // Without range selection the anchor must equal the current cell, or Selection would go on
  // returning the old range.
  if (!Value.Contains(goRangeSelect)) FAnchor = FCurrent;
  LayoutChanged();
}

void TCustomGrid::SetFixedColor(TColor Value) {
  if (Value == FFixedColor) return;
  FFixedColor = Value;
  InvalidateGrid();
}

void TCustomGrid::SetDefaultDrawing(bool Value) {
  if (Value == FDefaultDrawing) return;
  FDefaultDrawing = Value;
  InvalidateGrid();
}

void TCustomGrid::SetScrollBars(TScrollStyle Value) {
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  LayoutChanged();
}

// ---- the view and the bars ----------------------------------------------------------------

TGridCoord TCustomGrid::MaxTopLeft() const {
  return {Horz().MaxFirst(), Vert().MaxFirst()};
}

// The common last step of changes to sizes, counts, options and the client area. The bars are
// settled first because showing or hiding one changes the client area that MaxTopLeft measures.
void TCustomGrid::LayoutChanged() {
  UpdateScrollBars();
  // A view past its end (after a resize, fewer cells, wider cells) moves back.
  const TGridCoord max = MaxTopLeft();
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  const TGridCoord clamped{std::clamp(FTopLeft.X, FFixedCols, std::max(max.X, FFixedCols)),
                           std::clamp(FTopLeft.Y, FFixedRows, std::max(max.Y, FFixedRows))};
  if (!(clamped == FTopLeft)) {
    MoveTopLeft(clamped.X, clamped.Y);
  }
  InvalidateGrid();
  UpdateEdit();
}

void TCustomGrid::UpdateScrollBars() {
  // Showing or hiding a bar can resize the client area, and the WM_SIZE handler comes back here
  // through LayoutChanged. The flag stops that nested run.
  if (FUpdatingBars) return;
  FUpdatingBars = true;
  // Clears the flag on every way out, an exception included; a flag left set would stop all later
  // updates.
  struct Reset {
    bool& Flag;
    ~Reset() { Flag = false; }
  } reset{FUpdatingBars};
  const bool allowH = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  const bool allowV = FScrollBars == ssVertical || FScrollBars == ssBoth;
  // The area inside the border; each bar takes its side off it. Showing one bar can make the
  // other necessary: settle the pair first, then show them at once.
  const Integer innerW = ClientWidth() + (ScrollBarShown(SB_VERT) ? ScrollBarSize : 0);
  const Integer innerH = ClientHeight() + (ScrollBarShown(SB_HORZ) ? ScrollBarSize : 0);
  bool h = false, v = false;
  // A bar only shrinks the other axis, so a bar once found necessary stays so and three passes are
  // enough. If the columns just fit but the rows don't, pass one asks for the vertical bar, pass
  // two finds the columns no longer fit, and pass three confirms both.
  for (Integer pass = 0; pass < 3; ++pass) {
    TAxis x = Horz(), y = Vert();
    x.Extent = innerW - (v ? ScrollBarSize : 0);
    y.Extent = innerH - (h ? ScrollBarSize : 0);
    const bool nh = allowH && x.MaxFirst() > FFixedCols;
    const bool nv = allowV && y.MaxFirst() > FFixedRows;
    if (nh == h && nv == v) break;
    h = nh;
    v = nv;
  }
  if (h != ScrollBarShown(SB_HORZ)) ShowScrollBar(SB_HORZ, h);
  if (v != ScrollBarShown(SB_VERT)) ShowScrollBar(SB_VERT, v);
  // Positions count scrollable cells from the first; the page is what shows whole, so that
  // the largest position is the largest first cell.
  auto info = [](const TAxis& A) {
    const Integer page = std::max(A.LastFullVisible() - A.First + 1, 1);
    const Integer maxPos = std::max(A.MaxFirst() - A.Fixed, 0);
    return TScrollInfo{0, maxPos + page - 1, page, A.First - A.Fixed, 0};
  };
  // The axes are built afresh, since the client size may have changed when the bars were shown or
  // hidden above.
  SetScrollInfo(SB_HORZ, info(Horz()));
  SetScrollInfo(SB_VERT, info(Vert()));
}

// Does no range check: callers pass a clamped or checked position. FTopLeft is stored before the
// bars are updated because their positions are computed from it, and TopLeftChanged comes last,
// when the view is settled.
void TCustomGrid::MoveTopLeft(Integer ALeft, Integer ATop) {
  if (ALeft == FTopLeft.X && ATop == FTopLeft.Y) return;
  FTopLeft = {ALeft, ATop};
  UpdateScrollBars();
  InvalidateGrid();
  UpdateEdit();
  TopLeftChanged();
}

void TCustomGrid::SetTopRow(Integer Value) {
  // With 5 rows and 1 fixed, rows 1 to 4 are accepted. The check is against the row count, not
  // MaxTopLeft.
  if (Value < FFixedRows || Value >= std::max(RowCount(), FFixedRows + 1)) OutOfRange();
  MoveTopLeft(FTopLeft.X, Value);
}

void TCustomGrid::SetLeftCol(Integer Value) {
  if (Value < FFixedCols || Value >= std::max(ColCount(), FFixedCols + 1)) OutOfRange();
  MoveTopLeft(Value, FTopLeft.Y);
}

Integer TCustomGrid::VisibleColCount() const {
  const TAxis a = Horz();
  // LastFullVisible falls back to First when no cell fits whole, so the result is at least 1
  // whenever a scrollable column exists at First, even if it is cut off.
  return a.First < a.Count() ? a.LastFullVisible() - a.First + 1 : 0;
}

Integer TCustomGrid::VisibleRowCount() const {
  const TAxis a = Vert();
  return a.First < a.Count() ? a.LastFullVisible() - a.First + 1 : 0;
}

void TCustomGrid::ClampInView(TGridCoord Cell) {
  // The smallest move of the view that shows the cell whole (or first, when it is wider than
  // the view).
  auto first = [](const TAxis& A, Integer C) {
    // Fixed cells are on screen whatever the scroll position, so they don't move the view. A cell
    // before the view becomes the first one; a cell after it moves the view just far enough to fit
    // whole.
    if (C < A.Fixed) return A.First;
    if (C < A.First) return C;
    if (C <= A.LastFullVisible()) return A.First;
    return A.FirstShowingWhole(C);
  };
  Integer left = first(Horz(), Cell.X), top = first(Vert(), Cell.Y);
  // A selected row spans all scrollable columns, so moving within it must not scroll sideways.
  if (FOptions.Contains(goRowSelect)) left = FTopLeft.X;
  MoveTopLeft(left, top);
}

// ---- geometry -----------------------------------------------------------------------------

TRect TCustomGrid::CellRect(Integer ACol, Integer ARow) const {
  const TAxis x = Horz(), y = Vert();
  const Integer l = x.Start(ACol), t = y.Start(ARow);
  if (l < 0 || t < 0) return {0, 0, 0, 0};
  return {l, t, l + std::max(x.Size(ACol), 0), t + std::max(y.Size(ARow), 0)};
}

TGridCoord TCustomGrid::MouseCoord(Integer X, Integer Y) const {
  const Integer c = Horz().CellAt(X), r = Vert().CellAt(Y);
  // A miss on one axis makes both coordinates -1, so testing either is enough.
  if (c < 0 || r < 0) return {-1, -1};
  return {c, r};
}

void TCustomGrid::MouseToCell(Integer X, Integer Y, Integer& ACol, Integer& ARow) const {
  const TGridCoord c = MouseCoord(X, Y);
  ACol = c.X;
  ARow = c.Y;
}

// ---- current cell and selection -----------------------------------------------------------

TGridRect TCustomGrid::Selection() const {
  // The anchor and the current cell may be any two opposite corners: anchor (3,4) with current
  // (1,2) gives left 1, top 2, right 3, bottom 4.
  TGridRect r{std::min(FAnchor.X, FCurrent.X), std::min(FAnchor.Y, FCurrent.Y),
              std::max(FAnchor.X, FCurrent.X), std::max(FAnchor.Y, FCurrent.Y)};
  if (FOptions.Contains(goRowSelect)) {
    r.Left = FFixedCols;
    r.Right = ColCount() - 1;
  }
  return r;
}

void TCustomGrid::SetSelection(const TGridRect& Value) {
  // Taken before the corners change, so that SelectionMoved can repaint the cells that lose the
  // selection.
  const TGridRect old = Selection();
  // The edit is finished while FCurrent still names the cell being edited.
  UpdateText();
  HideEdit();
  // Kept to the grid's cells, as a change of size keeps them, so that the current cell always
  // exists: a rectangle reaching past the grid (a paste near its edge) ends at the last column
  // and row. The fixed cells stay allowed (a view may park its current cell in a header).
  auto inside = [this](TGridCoord C) {
    return TGridCoord{std::clamp(C.X, 0, ColCount() - 1), std::clamp(C.Y, 0, RowCount() - 1)};
  };
  FAnchor = inside(Value.TopLeft());
  // The bottom right corner becomes the current cell. Unlike MoveCurrent, this neither asks
  // SelectCell nor scrolls the view.
  FCurrent = inside(Value.BottomRight());
  SelectionMoved(old);
}

void TCustomGrid::SetCol(Integer Value) {
  if (Value != FCurrent.X) MoveCurrent(Value, FCurrent.Y, true, true);
}

void TCustomGrid::SetRow(Integer Value) {
  if (Value != FCurrent.Y) MoveCurrent(FCurrent.X, Value, true, true);
}

// With MoveAnchor false and goRangeSelect set, the anchor stays and the selection stretches to the
// new cell; in other cases it collapses to that cell. Show decides whether the view follows.
void TCustomGrid::MoveCurrent(Integer ACol, Integer ARow, bool MoveAnchor, bool Show) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) OutOfRange();
  const bool moved = ACol != FCurrent.X || ARow != FCurrent.Y;
  // The edit of the old cell ends before the new cell is asked (with goAlwaysShowEditor the
  // editor opens again on the new cell).
  if (moved) {
    UpdateText();
    if (!FOptions.Contains(goAlwaysShowEditor)) FEditorMode = false;
    HideEdit();
  }
  if (!SelectCell(ACol, ARow)) {
    // A refused cell leaves the current cell, the anchor and the view unchanged. The edit was
    // already hidden above, so it has to be updated for the cell that stays current.
    UpdateEdit();
    return;
  }
  const TGridRect old = Selection();
  FCurrent = {ACol, ARow};
  if (MoveAnchor || !FOptions.Contains(goRangeSelect)) FAnchor = FCurrent;
  // The view moves before SelectionMoved, because cells are turned into pixels using the view in
  // force at that moment.
  if (Show) ClampInView(FCurrent);
  SelectionMoved(old);
}

void TCustomGrid::SelectionMoved(const TGridRect& Old) {
  InvalidateGridRect(Old);
  InvalidateGridRect(Selection());
  UpdateEdit();
}

// The default accepts every cell; MoveCurrent abandons the move when the answer is false.
bool TCustomGrid::SelectCell(Integer, Integer) {
  return true;
}

// ---- invalidation -------------------------------------------------------------------------

void TCustomGrid::InvalidateGridRect(const TGridRect& R) {
  if (!HandleAllocated()) return;
  const TAxis x = Horz(), y = Vert();
  // The union of the shown cells' rectangles, each with its line.
  TRect u{0, 0, 0, 0};
  bool any = false;
  // Finds the pixel span From..To of the shown cells in Lo..Hi, lines included; From stays -1 when
  // none is shown. Indices outside the grid are cut off first.
  auto span = [](const TAxis& A, Integer Lo, Integer Hi, Integer& From, Integer& To) {
    From = -1;
    To = -1;
    Lo = std::max(Lo, 0);
    Hi = std::min(Hi, A.Count() - 1);
    for (Integer i = Lo; i <= Hi; ++i) {
      if (i >= A.Fixed && i < A.First) {
        // Jumps over the gap between the fixed cells and the view. With 1 fixed row and First at
        // 100, i goes from 1 to 99 and the loop's increment makes it 100, so a long selection
        // costs no more than the shown cells.
        i = A.First - 1;  // the cells scrolled out of view
        continue;
      }
      const Integer s = A.Start(i);
      if (s < 0) {
        // Past the gap, a scrollable cell without a start lies beyond the client area, and so do
        // all that follow it.
        if (i >= A.Fixed) break;
        continue;
      }
      if (From < 0) From = s;
      To = s + A.Step(i);
    }
  };
  Integer x0, x1, y0, y1;
  span(x, R.Left, R.Right, x0, x1);
  span(y, R.Top, R.Bottom, y0, y1);
  // Both axes need a shown cell; a selection scrolled out of view on one of them has nothing to
  // repaint.
  if (x0 >= 0 && y0 >= 0) {
    u = {x0, y0, x1, y1};
    any = true;
  }
  if (any) InvalidateRect(u);
}

void TCustomGrid::InvalidateCell(Integer ACol, Integer ARow) {
  InvalidateGridRect({ACol, ARow, ACol, ARow});
}

void TCustomGrid::InvalidateCol(Integer ACol) {
  InvalidateGridRect({ACol, 0, ACol, RowCount() - 1});
}

void TCustomGrid::InvalidateRow(Integer ARow) {
  InvalidateGridRect({0, ARow, ColCount() - 1, ARow});
}

void TCustomGrid::InvalidateGrid() {
  Invalidate();
}

// ---- moving columns and rows --------------------------------------------------------------

void detail::TGridSizes::Set(Integer I, Integer Value) {
  // FHead stores sizes only up to the last one that was set; later cells read as FCommon. With two
  // stored sizes, setting cell 5 grows FHead to six entries and fills cells 2 to 4 with the common
  // size.
  if (I >= HeadCount()) {
    if (Value == FCommon) return;
    FHead.resize(static_cast<std::size_t>(I) + 1, FCommon);
  }
  // The stored part is not cut back here: a size set back and forth would store and drop the
  // cells before it each time.
  FHead[static_cast<std::size_t>(I)] = Value;
}

// Returns whether any cell's size changed. With a common size of 64, five cells and {10, 20, 30}
// stored, SetFrom(1, 64) cuts the stored part to {10} and returns true, while SetFrom(3, 64)
// returns false at once because those cells already read as 64.
bool detail::TGridSizes::SetFrom(Integer First, Integer Value) {
  if (First >= FCount || (First >= HeadCount() && Value == FCommon)) return false;
  const auto from = static_cast<std::size_t>(First);
  if (FHead.size() < static_cast<std::size_t>(FCount) && Value != FCommon)
    FHead.resize(static_cast<std::size_t>(FCount), FCommon);
  if (Value == FCommon) {
    // The cells from First on read as the common size once they are no longer stored.
    const bool changed =
        std::any_of(FHead.begin() + First, FHead.end(), [Value](Integer v) { return v != Value; });
    FHead.resize(from);
    return changed;
  }
  const bool changed =
      std::any_of(FHead.begin() + First, FHead.end(), [Value](Integer v) { return v != Value; });
  std::fill(FHead.begin() + First, FHead.end(), Value);
  return changed;
}

void detail::TGridSizes::SetCount(Integer N) {
  // Shrinking drops the stored sizes past the end, so cells added again later have the common size
  // and not their former one.
  if (N < HeadCount()) FHead.resize(static_cast<std::size_t>(N));
  FCount = N;
}

// Dropping common sizes from the end changes no cell's size, since cells past the stored part read
// the same; it only keeps FHead short.
void detail::TGridSizes::TrimCommonTail() {
  while (!FHead.empty() && FHead.back() == FCommon) FHead.pop_back();
}

void detail::TGridSizes::Move(Integer From, Integer To) {
  // Read before FHead is changed, because the rearranging below shifts the entries.
  const Integer moved = (*this)[From];
  const auto at = [this](Integer I) { return FHead.begin() + I; };
  if (From < To) {
    if (From >= HeadCount()) return;  // common sizes only
    if (moved == FCommon && To >= HeadCount() - 1) {
      FHead.erase(at(From));  // the common size comes in at the end of the stored part
    } else {
      // The stored part must reach To before the rotation. With a common size of 64 and {10, 20,
      // 30} stored, Move(0, 4) grows it to {10, 20, 30, 64, 64} and rotates it to {20, 30, 64, 64,
      // 10}.
      if (To >= HeadCount()) FHead.resize(static_cast<std::size_t>(To) + 1, FCommon);
      std::rotate(at(From), at(From + 1), at(To + 1));
    }
  } else {
    // From lies beyond To here, so both cells are past the stored part and have the common size:
    // there is nothing to move.
    if (To >= HeadCount()) return;
    if (From >= HeadCount())
      FHead.insert(at(To), moved);  // a cell of the common size
    else
      std::rotate(at(To), at(From), at(From + 1));
  }
  TrimCommonTail();
}

void TCustomGrid::MoveColumn(Integer FromIndex, Integer ToIndex) {
  if (FromIndex < 0 || ToIndex < 0 || FromIndex >= ColCount() || ToIndex >= ColCount())
    OutOfRange();
  if (FromIndex == ToIndex) return;
  HideEdit();
  FColWidths.Move(FromIndex, ToIndex);
  // ColumnMoved runs once the widths are in their new order but before the layout is refreshed.
  ColumnMoved(FromIndex, ToIndex);
  LayoutChanged();
}

void TCustomGrid::MoveRow(Integer FromIndex, Integer ToIndex) {
  if (FromIndex < 0 || ToIndex < 0 || FromIndex >= RowCount() || ToIndex >= RowCount())
    OutOfRange();
  if (FromIndex == ToIndex) return;
  HideEdit();
  FRowHeights.Move(FromIndex, ToIndex);
  RowMoved(FromIndex, ToIndex);
  LayoutChanged();
}

// ---- messages -----------------------------------------------------------------------------

void TCustomGrid::ScrollMessage(Integer Bar, TMessage& Message) {
  TWMScroll s(Message);
  const bool vert = Bar == SB_VERT;
  const TAxis a = vert ? Vert() : Horz();
  const Integer page = std::max(a.LastFullVisible() - a.First + 1, 1);
  // Never below the first scrollable cell, so the clamp after the switch has valid bounds. That
  // clamp lets the cases step freely: with MaxFirst 7 and a page of 4, paging down from 5 gives 9
  // and ends at 7.
  const Integer maxFirst = std::max(a.MaxFirst(), a.Fixed);
  Integer first = a.First;
  switch (s.ScrollCode()) {
    case SB_LINEUP:
      --first;
      break;
    case SB_LINEDOWN:
      ++first;
      break;
    case SB_PAGEUP:
      first -= page;
      break;
    case SB_PAGEDOWN:
      first += page;
      break;
    case SB_THUMBTRACK:
      // Without goThumbTracking the view stays put during the drag and moves on SB_THUMBPOSITION.
      if (!FOptions.Contains(goThumbTracking)) return;
      first = a.Fixed + s.Pos();
      break;
    case SB_THUMBPOSITION:
      first = a.Fixed + s.Pos();
      break;
    case SB_TOP:
      first = a.Fixed;
      break;
    case SB_BOTTOM:
      first = maxFirst;
      break;
    default:
      return;
  }
  first = std::clamp(first, a.Fixed, maxFirst);
  if (vert) {
    MoveTopLeft(FTopLeft.X, first);
  } else {
    MoveTopLeft(first, FTopLeft.Y);
  }
}

void TCustomGrid::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: {
      LRESULT r = DLGC_WANTARROWS;
      // With row selection the grid asks for the arrow keys alone, whatever goTabs and goEditing
      // say.
      if (!FOptions.Contains(goRowSelect)) {
        if (FOptions.Contains(goTabs)) r |= DLGC_WANTTAB;
        if (FOptions.Contains(goEditing)) r |= DLGC_WANTCHARS;
      }
      Message.Result = r;
      return;
    }
    case WM_VSCROLL:
      ScrollMessage(SB_VERT, Message);
      return;
    case WM_HSCROLL:
      ScrollMessage(SB_HORZ, Message);
      return;
    case WM_SIZE:
      // The base class handles the new size first, so that LayoutChanged works after it.
      TCustomControl::WndProc(Message);
      LayoutChanged();
      return;
    case WM_SETFOCUS:
      TCustomControl::WndProc(Message);
      // The selection is repainted both on gaining and on losing the focus.
      InvalidateGridRect(Selection());
      // The editor takes the focus over while it is open.
      if (FHidingEdit) return;
      if (FInplaceEdit != nullptr && FInplaceEdit->Visible() && FInplaceEdit->CanFocus()) {
        FInplaceEdit->SetFocus();
      } else {
        UpdateEdit();
      }
      return;
    case WM_KILLFOCUS:
      TCustomControl::WndProc(Message);
      InvalidateGridRect(Selection());
      return;
    default:
      TCustomControl::WndProc(Message);
  }
}

}  // namespace kyt
