// TCustomGrid: keyboard and mouse input.
#include <algorithm>

#include "platform/controls/grid_axis.h"
#include "platform/controls/grids.h"
#include "platform/rtl/strings.h"

namespace kyt {

namespace {
// The pointer's reach around a column's right edge (or a row's bottom edge) that sizes it.
constexpr Integer kSizingBefore = 3;
// For an edge at 100 the pointer counts from 97 to 101, the upper bound being exclusive.
constexpr Integer kSizingAfter = 2;
// The interval of the scrolling while a drag holds the pointer beyond the cells.
constexpr UINT kDragScrollInterval = 60;
}  // namespace

// ---- keys ---------------------------------------------------------------------------------

void TCustomGrid::KeyDown(Word& Key, TShiftState Shift) {
  // The event handler sees the key first and can use it up by setting it to 0.
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  const bool ctrl = Shift.Contains(ssCtrl);
  const bool extend = Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect);
  const bool rowSelect = FOptions.Contains(goRowSelect);
  const Integer lastCol = ColCount() - 1, lastRow = RowCount() - 1;
  // The current cell may lie outside the scrolling cells (a selection set so). In the fixed
  // columns or rows it stands just before the first scrolling cell, so that Right, Down or Tab
  // lands on that cell; beyond the grid it stands on the last one.
  TGridCoord cur{FCurrent.X < FFixedCols ? FFixedCols - 1 : std::min(FCurrent.X, lastCol),
                 FCurrent.Y < FFixedRows ? FFixedRows - 1 : std::min(FCurrent.Y, lastRow)};
  TGridCoord top = FTopLeft;
  // At least one row, so that the page keys still move when the view is lower than a row.
  const Integer page = std::max(VisibleRowCount(), 1);
  const TGridCoord max = MaxTopLeft();
  auto scroll = [&](Integer Dx, Integer Dy) {
    // The upper bound is raised to the fixed count where MaxTopLeft lies below it, as clamp needs
    // its bounds in order.
    MoveTopLeft(std::clamp(FTopLeft.X + Dx, FFixedCols, std::max(max.X, FFixedCols)),
                std::clamp(FTopLeft.Y + Dy, FFixedRows, std::max(max.Y, FFixedRows)));
  };
  switch (Key) {
    case VK_UP:
      if (ctrl) {
        // Ctrl with an arrow scrolls the view and leaves the current cell where it is.
        scroll(0, -1);
        Key = 0;
        return;
      }
      --cur.Y;
      break;
    case VK_DOWN:
      if (ctrl) {
        scroll(0, 1);
        Key = 0;
        return;
      }
      ++cur.Y;
      break;
    case VK_LEFT:
      if (ctrl || rowSelect) {
        // With whole rows selected a column move would show nothing, so Left and Right scroll
        // instead.
        scroll(-1, 0);
        Key = 0;
        return;
      }
      --cur.X;
      break;
    case VK_RIGHT:
      if (ctrl || rowSelect) {
        scroll(1, 0);
        Key = 0;
        return;
      }
      ++cur.X;
      break;
    case VK_PRIOR:
      // The cell and the view move by the same amount, so the cell keeps its place on the screen:
      // with a page of 10, row 4 under top row 1 becomes row 14 under top row 11.
      cur.Y -= page;
      top.Y -= page;
      break;
    case VK_NEXT:
      cur.Y += page;
      top.Y += page;
      break;
    case VK_HOME:
      if (ctrl) cur.Y = FFixedRows;
      if (!rowSelect) cur.X = FFixedCols;
      break;
    case VK_END:
      if (ctrl) cur.Y = lastRow;
      if (!rowSelect) cur.X = lastCol;
      break;
    case VK_TAB:
      // Key stays set, so Tab remains free for moving the focus.
      if (!FOptions.Contains(goTabs) || Shift.Contains(ssAlt)) return;
      if (Shift.Contains(ssShift)) {
        // Wraps to the row above, and from the first cell to the last. Forward, with columns 1 to
        // 3 scrolling, Tab in column 3 of row 2 goes to column 1 of row 3.
        if (--cur.X < FFixedCols) {
          cur.X = lastCol;
          if (--cur.Y < FFixedRows) cur.Y = lastRow;
        }
      } else if (++cur.X > lastCol) {
        cur.X = FFixedCols;
        if (++cur.Y > lastRow) cur.Y = FFixedRows;
      }
      // Tab moves the cell; Shift does not extend here.
      MoveCurrent(cur.X, std::max(cur.Y, FFixedRows), true, true);
      Key = 0;
      return;
    case VK_F2:
      SetEditorMode(true);
      Key = 0;
      return;
    case VK_ESCAPE:
      // Outside an edit Escape is left unused, so the form can still act on it.
      if (FEditorMode) {
        CancelEdit();
        Key = 0;
      }
      return;
    default:
      return;
  }
  // The steps above may overshoot: Page Down from row 95 with a page of 10 stops at the last row,
  // 99.
  cur.X = std::clamp(cur.X, FFixedCols, lastCol);
  cur.Y = std::clamp(cur.Y, FFixedRows, lastRow);
  if (top.Y != FTopLeft.Y) {
    // The top row is limited separately from the cell: from 25 with a page of 10 and a maximum of
    // 30 it goes to 30.
    MoveTopLeft(FTopLeft.X, std::clamp(top.Y, FFixedRows, std::max(max.Y, FFixedRows)));
  }
  if (!(cur == FCurrent)) MoveCurrent(cur.X, cur.Y, !extend, true);
  // Used up even if nothing moved, as with an arrow at the grid's edge.
  Key = 0;
}

void TCustomGrid::KeyPress(Char& Key) {
  TCustomControl::KeyPress(Key);
  if (Key == 0) return;
  if (!FOptions.Contains(goEditing) || FOptions.Contains(goRowSelect)) return;
  if (Key == u'\r') {
    // An editor that is always shown stays; Enter hands its changed text over.
    if (FOptions.Contains(goAlwaysShowEditor)) {
      UpdateText();
    } else {
      // Enter opens the editor and ends the edit too, because the open editor passes its
      // characters through here first.
      SetEditorMode(!FEditorMode);
    }
    Key = 0;
    return;
  }
  // A typed character opens the editor with that character as its text.
  if (!FEditorMode && Key >= 32 && CanEditAcceptKey(Key)) {
    SetEditorMode(true);
    // The mode may be on without an editor in view, since CanEditShow can refuse or the cell may
    // be scrolled out.
    if (FInplaceEdit != nullptr && FInplaceEdit->Visible() && CanEditModify()) {
      // With everything selected the character replaces the cell's text instead of joining it.
      FInplaceEdit->FLine.SelectAll();
      TypeIntoEditor(Key);
    }
    Key = 0;
    return;
  }
  // The second half of a character beyond U+FFFF whose first half opened the editor goes
  // there too, whichever of the two controls it reached.
  if (FEditorMode && IsLowSurrogate(Key) && FInplaceEdit != nullptr && FInplaceEdit->Visible()) {
    TypeIntoEditor(Key);
    Key = 0;
  }
}

void TCustomGrid::TypeIntoEditor(Char Key) {
  const String before = FInplaceEdit->FLine.Text();
  const bool taken = FInplaceEdit->FLine.KeyPress(Key);
  // Typing 5 over a selected 5 leaves the text equal but is still an edit. Half of a surrogate
  // pair counts only if it changed the text.
  if (FInplaceEdit->FLine.Text() != before ||
      (taken && !IsHighSurrogate(Key) && !IsLowSurrogate(Key)))
    FInplaceEdit->FModified = true;
  FInplaceEdit->TextMoved();
}

bool TCustomGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (TCustomControl::DoMouseWheelDown(Shift, MousePos)) return true;
  // The wheel moves the current cell by a row, not just the view, and stops at the last row.
  if (FCurrent.Y < RowCount() - 1) MoveCurrent(FCurrent.X, FCurrent.Y + 1, true, true);
  // Reported as handled at the last row too, so the wheel does not go on to scroll something else
  // there.
  return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TCustomControl::DoMouseWheelUp(Shift, MousePos)) return true;
  if (FCurrent.Y > FFixedRows) MoveCurrent(FCurrent.X, FCurrent.Y - 1, true, true);
  return true;
}

bool TCustomGrid::DoScrollWheel(Integer) {
  return false;
}

// ---- mouse --------------------------------------------------------------------------------

bool TCustomGrid::SizingHit(TPoint P, TGridState& State, Integer& Index) const {
  const TAxis x = Horz(), y = Vert();
  // Column borders in the fixed rows, row borders in the fixed columns.
  auto border = [](const TAxis& A, Integer Pos) {
    for (Integer i = 0; i < A.Count(); ++i) {
      // Jumps over the cells scrolled out between the fixed ones and the first in view: with Fixed
      // 1 and First 5, i goes from 1 to 4, and the loop continues at 5.
      if (i >= A.Fixed && i < A.First) {
        i = A.First - 1;
        continue;
      }
      const Integer s = A.Start(i);
      // A negative start means that the cell is not in view. Among the scrolling cells nothing
      // after it is either, so the search ends.
      if (s < 0) {
        if (i >= A.Fixed) break;
        continue;
      }
      if (A.Size(i) < 0) continue;
      const Integer edge = s + A.Size(i);
      // Where two edges are both within reach, the cell with the lower index is taken.
      if (Pos >= edge - kSizingBefore && Pos < edge + kSizingAfter) return i;
    }
    return -1;
  };
  // Columns are tested before rows, so they win in the corner where both kinds of fixed cells
  // meet. Index has a meaning only when the result is true.
  if (FOptions.Contains(goColSizing) && P.Y >= 0 && P.Y < y.FixedBoundary()) {
    Index = border(x, P.X);
    if (Index >= 0) {
      State = gsColSizing;
      return true;
    }
  }
  if (FOptions.Contains(goRowSizing) && P.X >= 0 && P.X < x.FixedBoundary()) {
    Index = border(y, P.Y);
    if (Index >= 0) {
      State = gsRowSizing;
      return true;
    }
  }
  return false;
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && !Shift.Contains(ssDouble)) {
    // A focused editor keeps the focus here; taking it away would end the edit at each click in
    // the grid.
    if (CanFocus() && !Focused() && !(FInplaceEdit != nullptr && FInplaceEdit->Focused()))
      SetFocus();
    const TGridCoord hit = MouseCoord(X, Y);
    TGridState sizing = gsNormal;
    Integer index = -1;
    // Comes before moving and selecting, so a press near a border sizes even though it also lies
    // on a fixed cell.
    if (SizingHit({X, Y}, sizing, index)) {
      FGridState = sizing;
      FSizingIndex = index;
      // The start of the cell and not the pointer: MouseMove takes the distance from it as the new
      // size, so a column starting at 120 with the pointer at 200 becomes 80 wide.
      FSizingOrigin = sizing == gsColSizing ? Horz().Start(index) : Vert().Start(index);
    } else if (hit.X >= 0 && hit.Y >= 0) {
      const bool fixedCol = hit.X < FFixedCols, fixedRow = hit.Y < FFixedRows;
      if (fixedRow && !fixedCol && FOptions.Contains(goColMoving)) {
        FGridState = gsColMoving;
        // FSizingIndex also carries the column or row being moved until MouseUp.
        FSizingIndex = hit.X;
      } else if (fixedCol && !fixedRow && FOptions.Contains(goRowMoving)) {
        FGridState = gsRowMoving;
        FSizingIndex = hit.Y;
      } else if (!fixedCol && !fixedRow) {
        const bool wasCurrent = hit == FCurrent;
        if (wasCurrent && FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect)) {
          // A press on the cell that is already current opens the editor, so a first press selects
          // and a second one edits.
          SetEditorMode(true);
        } else {
          const bool extend = Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect);
          MoveCurrent(hit.X, hit.Y, !extend, true);
          FGridState = gsSelecting;
          FDragPoint = {X, Y};
        }
      }
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::DragTo(TPoint P) {
  // Remembered for DragTick, which goes on scrolling while the pointer rests outside and sends no
  // moves.
  FDragPoint = P;
  const TAxis x = Horz(), y = Vert();
  // The cell under the pointer, or the edge cell towards it (one further, scrolling) while it
  // is beyond the cells.
  auto along = [](const TAxis& A, Integer Pos, Integer Current) {
    if (Pos < A.FixedBoundary()) {
      // Each call goes one cell back: with Fixed 1 and First 6 the result is 5. Once nothing is
      // scrolled out it stays at the first scrolling cell.
      return A.First > A.Fixed ? A.First - 1 : std::max(A.First, A.Fixed);
    }
    const Integer c = A.CellAt(Pos);
    if (c >= A.Fixed) return c;
    const Integer last = A.LastFullVisible();
    // One past the last fully visible cell, so the view follows a step at a time until the last
    // cell is reached.
    if (Pos >= A.GridBoundary()) return std::min(last + 1, A.Count() - 1);
    return Current;
  };
  const Integer col = along(x, P.X, FCurrent.X), row = along(y, P.Y, FCurrent.Y);
  // The third argument is false as for Shift in KeyDown, so the selection extends from where the
  // drag began.
  if (col != FCurrent.X || row != FCurrent.Y) MoveCurrent(col, row, false, true);
}

void TCustomGrid::StartDragTimer() {
  // MouseMove calls this for every move outside, and a running timer is kept.
  if (FDragTimer) return;
  FDragTimer = std::make_unique<TAllocatedHWnd>(
      [this](TMessage& M) {
        if (M.Msg == WM_TIMER) DragTick();
      },
      this);
  SetTimer(FDragTimer->Handle(), 1, kDragScrollInterval);
}

void TCustomGrid::DragTick() {
  // GetKeyState is negative while the button is down. The drag also ends here if the capture was
  // lost and no MouseUp came.
  if (FGridState != gsSelecting || !MouseCapture() || GetKeyState(VK_LBUTTON) >= 0) {
    EndDrag();
    return;
  }
  const TRect cells{0, 0, Horz().GridBoundary(), Vert().GridBoundary()};
  const TPoint p = FDragPoint;
  if (p.X >= cells.Left && p.X < cells.Right && p.Y >= cells.Top && p.Y < cells.Bottom) {
    // The pointer is back over the cells, where MouseMove alone is enough. The drag goes on, and
    // leaving again starts a new timer.
    FDragTimer.reset();
    return;
  }
  DragTo(p);
}

void TCustomGrid::EndDrag() {
  FGridState = gsNormal;
  FSizingIndex = -1;
  FDragTimer.reset();
}

void TCustomGrid::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  switch (FGridState) {
    case gsSelecting: {
      DragTo({X, Y});
      const bool outside =
          X < 0 || Y < 0 || X >= Horz().GridBoundary() || Y >= Vert().GridBoundary();
      if (outside) StartDragTimer();
      break;
    }
    case gsColSizing:
      if (FSizingIndex >= 0 && FSizingIndex < ColCount()) {
        // The index is checked at each move, as the number of columns may have changed during the
        // drag. A pointer left of the column's start gives a width of 0.
        FColWidths.Set(FSizingIndex, std::max(X - FSizingOrigin, 0));
        LayoutChanged();
      }
      break;
    case gsRowSizing:
      if (FSizingIndex >= 0 && FSizingIndex < RowCount()) {
        FRowHeights.Set(FSizingIndex, std::max(Y - FSizingOrigin, 0));
        LayoutChanged();
      }
      break;
    default:
      break;
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) {
    // Copied because EndDrag clears both. It runs first so that the calls below find the grid with
    // no drag under way.
    const TGridState state = FGridState;
    const Integer index = FSizingIndex;
    EndDrag();
    switch (state) {
      case gsColSizing:
        // The layout followed the pointer all along; the notice of the change comes once, at the
        // end.
        ColWidthsChanged();
        break;
      case gsRowSizing:
        RowHeightsChanged();
        break;
      case gsColMoving: {
        const Integer to = Horz().CellAt(X);
        // A drop on a fixed column, outside the columns or on the column's own place moves
        // nothing.
        if (to >= FFixedCols && to != index) MoveColumn(index, to);
        break;
      }
      case gsRowMoving: {
        const Integer to = Vert().CellAt(Y);
        if (to >= FFixedRows && to != index) MoveRow(index, to);
        break;
      }
      default:
        break;
    }
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

}  // namespace kyt
