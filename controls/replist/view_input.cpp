// TReportListView: mouse, keyboard, wheel and in-place editing.
#include <algorithm>

#include "controls/detail/controls_common.h"
#include "controls/replist/replist_detail.h"
#include "controls/replist/view_private.h"
#include "platform/graphics/screen.h"

namespace kyt {

namespace {

bool IsCursorKey(Word Key) {
  switch (Key) {
    case VK_DOWN:
    case VK_UP:
    case VK_RIGHT:
    case VK_LEFT:
    case VK_END:
    case VK_HOME:
    case VK_NEXT:
    case VK_PRIOR:
      return true;
    default:
      return false;
  }
}

// Puts the screen cursor back when the scope ends.
class TCursorScope {
 public:
  explicit TCursorScope(TCursor Busy) : FSaved(Screen().Cursor()) { Screen().SetCursor(Busy); }
  ~TCursorScope() { Screen().SetCursor(FSaved); }
  TCursorScope(const TCursorScope&) = delete;
  TCursorScope& operator=(const TCursorScope&) = delete;

 private:
  TCursor FSaved;
};

}  // namespace

Integer TReportListView::GridAreaWidth() const {
  const Integer row = FixedRows() > 0 ? 0 : TCustomGrid::TopRow();
  const TRect r = CellRect(ColCount() - 1, row);
  if (r.Right <= r.Left) return ClientWidth();
  return std::min(r.Right + GridLineWidth(), ClientWidth());
}

Integer TReportListView::GridAreaHeight() const {
  const Integer col = FixedCols() > 0 ? 0 : TCustomGrid::LeftCol();
  const TRect r = CellRect(col, RowCount() - 1);
  if (r.Bottom <= r.Top) return ClientHeight();
  return std::min(r.Bottom + GridLineWidth(), ClientHeight());
}

void TReportListView::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomDrawGrid::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || X <= 0 || X >= GridAreaWidth() || Y <= 0 || Y >= GridAreaHeight()) return;
  const TGridCoord cell = MouseCoord(X, Y);
  if (cell.X < 0 || cell.Y < 0) return;
  const Integer gc = cell.X, gr = cell.Y;
  const Integer dc = ColumnOrder(gc + 1);
  const Integer columnHeaderRow = FColHdVis ? (FComHdVis ? 1 : 0) : -1;
  if (gr == columnHeaderRow) {
    const TRect r = CellRect(gc, gr);
    if (FSortEnabled && X - r.Left > 4 && r.Right - X > 4) HeaderClick(gc);
    return;
  }
  TPaintPause pause(*this);
  const Integer dr = DataRowOf(gr);
  TGridOptions opts = Options();
  if (!ColumnEditable(dc) || RowBit(dr, detail::RowDisabledBit))
    opts.Exclude(goEditing);
  else
    opts.Include(goEditing);
  SetOptions(opts);
  if (gr >= CountHeadRows() && X - CellRect(gc, gr).Left < 18 && CheckBoxClickable(dc, dr))
    CheckBoxClick(dc, dr);
  SelectByMouse(DataRowOf(Selection().Top), Shift);
}

void TReportListView::HeaderClick(Integer GridCol) {
  TCursorScope busy(crHourGlass);
  TStringArray& s = *FRLData->Strings;
  const Integer record = s.GetSortOrder(DataRowOf(Selection().Top));
  FRLData->FSortToggle = !FRLData->FSortToggle;
  Sort(ColumnOrder(GridCol + 1), LastSortColumnSec(), FRLData->FSortToggle);
  if (record < 1) return;
  for (Integer r = 1; r <= NrOfRows(); ++r) {
    if (s.GetSortOrder(r) != record) continue;
    TGridRect sel = Selection();
    sel.Top = sel.Bottom = GridRowOf(r);
    SetSelection(sel);
    return;
  }
}

bool TReportListView::CheckBoxClickable(Integer DataCol, Integer DataRow) const {
  return InRows(DataRow) && ColumnCheckMode(DataCol) != cmNone && !FROCheckMarks &&
         !RowBit(DataRow, detail::RowDisabledBit) &&
         (FRLData->Strings->GetString(DataCol, DataRow).Length() > 1 || FShowEmptyCBx);
}

void TReportListView::CheckBoxClick(Integer DataCol, Integer DataRow) {
  TStringArray& s = *FRLData->Strings;
  Boolean state = !FRLData->GetElemChecked(DataCol, DataRow);
  if (OnBeforeCheckedChange) OnBeforeCheckedChange(this, state, DataCol, DataRow);
  char mark = state ? 'X' : ' ';
  if (ColumnCheckMode(DataCol) == cmRadio) {
    FRLData->SetAllCheckmarksOfColIntern(DataCol, false, false);
    mark = 'X';
  }
  s.SetString(DataCol, DataRow,
              TStrArrayText(detail::WithMark(s.GetString(DataCol, DataRow).View(), mark)));
  Boolean before = !state;
  if (OnCheckedChange) OnCheckedChange(this, before, DataCol, DataRow);
}

void TReportListView::SelectByMouse(Integer DataRow, TShiftState Shift) {
  switch (FRowSelectMode) {
    case 1:
      SelectOnlyRow(DataRow);
      break;
    case 2:
      if (Shift.Contains(ssShift)) {
        const bool state = RowSelected(FSelectAnchor);
        const Integer lo = std::min(FSelectAnchor, DataRow), hi = std::max(FSelectAnchor, DataRow);
        for (Integer r = lo; r <= hi; ++r) SetRowBit(r, detail::RowSelectedBit, state);
      } else {
        FSelectAnchor = DataRow;
        if (Shift.Contains(ssCtrl) || !FCtrlForMultiSel) {
          SetRowBit(DataRow, detail::RowSelectedBit, !RowSelected(DataRow));
        } else {
          SelectOnlyRow(DataRow);
        }
      }
      break;
    default:
      return;
  }
  ChangedSelection();
}

void TReportListView::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomDrawGrid::MouseUp(Button, Shift, X, Y);
  if (FRowSelectMode != 2) return;
  if (X > GridAreaWidth() || (Button == mbLeft && Y > GridAreaHeight())) {
    {
      TPaintPause pause(*this);
      SetAllRowBits(detail::RowSelectedBit, false);
    }
    ChangedSelection();
  }
}

void TReportListView::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  FLastMousePosX = X;
  FLastMousePosY = Y;
  TCustomDrawGrid::MouseMove(Shift, X, Y);
}

void TReportListView::DblClick() {
  const Integer x = FLastMousePosX, y = FLastMousePosY;
  if (y < GridAreaHeight() && FColHdVis) {
    const TGridCoord cell = MouseCoord(x, y);
    if (cell.X >= 0 && cell.Y == (FComHdVis ? 1 : 0)) {
      const TRect r = CellRect(cell.X, cell.Y);
      if (x - r.Left <= 4 || r.Right - x <= 4) {
        Integer p = cell.X + 1;
        if (x < (r.Left + r.Right) / 2) --p;
        while (ColWidths(p) <= 0 && p > 1) --p;
        FitColumnByUser(ColumnOrder(p));
      }
      return;
    }
  }
  TCustomDrawGrid::DblClick();
}

bool TReportListView::MultiSelectKey(Word& Key, TShiftState Shift) {
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
  const Integer first = FixedRows(), last = RowCount() - 1;
  if (FRowSelectMode != 2 || ctrl == shift || last < first) return false;
  if (Key != VK_SPACE && (!IsCursorKey(Key) || Key == VK_LEFT || Key == VK_RIGHT)) return false;
  TCustomControl::KeyDown(Key, Shift);  // OnKeyDown
  if (Key == 0) return true;
  const Word key = Key;
  Key = 0;
  if (key == VK_SPACE) {
    SelectByMouse(DataRowOf(Selection().Top), Shift);
    return true;
  }
  const Integer cur = std::max(Selection().Top, first - 1);
  const Integer page = std::max(VisibleRowCount(), 1);
  // Rows are the items, one a row (Left and Right were left to the grid above).
  Int64 to = 0;
  detail::ItemKeyTarget(key, cur, 1, page, first, last, to);
  MoveCurrent(std::max(Col(), FixedCols()),
              static_cast<Integer>(std::clamp<Int64>(to, first, last)), true, true);
  CursorKeyAction(key);
  if (shift) {
    SelectByMouse(DataRowOf(Selection().Top), Shift);
  } else {
    ChangedSelection();
  }
  return true;
}

// The header cannot take the focus, so Ctrl with a digit n sorts by the n-th shown column
// (Ctrl+0: the tenth) as a click on its header does: the order toggles, the current record
// stays current. Like the click it needs the column headers shown and sorting enabled. The
// columns count from the first one in the window (after any fixed ones), so that the columns
// beyond the tenth are reached by scrolling to them (Ctrl+Right), as the mouse must.
bool TReportListView::SortKey(Word& Key, TShiftState Shift) {
  if (Key < '0' || Key > '9' || !Shift.Contains(ssCtrl) || Shift.Contains(ssShift) ||
      Shift.Contains(ssAlt) || !FSortEnabled || !FColHdVis)
    return false;
  TCustomControl::KeyDown(Key, Shift);  // OnKeyDown
  if (Key == 0) return true;
  Integer n = Key == '0' ? 10 : Key - '0';
  Key = 0;
  bool inWindow = false;  // past the columns scrolled out to the left
  for (Integer gc = 0; gc < ColCount(); ++gc) {
    if (TCustomDrawGrid::ColWidths(gc) <= 0) continue;
    if (gc >= FixedCols() && !inWindow) {
      const TRect r = CellRect(gc, 0);
      if (r.Right <= r.Left) continue;
      inWindow = true;
    }
    if (--n > 0) continue;
    HeaderClick(gc);
    break;
  }
  return true;
}

void TReportListView::KeyDown(Word& Key, TShiftState Shift) {
  const Word key = Key;
  // Several rows from the keyboard (RowSelectMode 2), as with the mouse: Ctrl with a row key
  // moves the current row and leaves the selection as it is, Shift with one extends the
  // selection from the anchor to the new row (as a Shift-click), Ctrl+Space selects or
  // deselects the current row (as a Ctrl-click) and Shift+Space extends to it.
  if (MultiSelectKey(Key, Shift)) return;
  // Ctrl with the numeric pad's plus fits every shown column to its cells and header, as a
  // double click on each header border does (the list views' key for it).
  if (Key == VK_ADD && Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) &&
      !Shift.Contains(ssAlt)) {
    TCustomControl::KeyDown(Key, Shift);  // OnKeyDown
    if (Key == 0) return;
    Key = 0;
    for (Integer p = 1; p <= NrOfColumns(); ++p)
      if (ColWidths(p) > 0) FitColumnByUser(ColumnOrder(p));
    return;
  }
  if (SortKey(Key, Shift)) return;
  TCustomDrawGrid::KeyDown(Key, Shift);
  if (!IsCursorKey(key)) return;
  {
    TPaintPause pause(*this);
    SelectOnlyRow(DataRowOf(Selection().Top));
  }
  // The row selected alone is where Shift extends from, as after a plain click.
  FSelectAnchor = DataRowOf(Selection().Top);
  CursorKeyAction(key);
  ChangedSelection();
}

void TReportListView::KeyPress(Char& Key) {
  // Space changes the check box (radio button) of the current row as a click on it does: in
  // the current column, or, when whole rows are selected, in the first check column shown.
  if (Key == u' ' && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_SHIFT) >= 0) {
    const Integer dr = DataRowOf(Selection().Top);
    Integer dc = ColumnOrder(Col() + 1);
    if (ColumnCheckMode(dc) == cmNone && Options().Contains(goRowSelect)) {
      for (Integer gc = 0; gc < ColCount(); ++gc) {
        const Integer c = ColumnOrder(gc + 1);
        if (ColWidths(gc) > 0 && ColumnCheckMode(c) != cmNone) {
          dc = c;
          break;
        }
      }
    }
    if (CheckBoxClickable(dc, dr)) {
      Key = 0;
      CheckBoxClick(dc, dr);
      return;
    }
  }
  const Char key = Key;
  TCustomDrawGrid::KeyPress(Key);
  if (FAutoAdvance && (key == 0 || key == 13)) {
    Word down = VK_DOWN;
    KeyDown(down, {});
  }
}

bool TReportListView::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
  return handled;
}

bool TReportListView::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
  return handled;
}

bool TReportListView::DoScrollWheel(Integer WheelDelta) {
  (void)WheelDelta;
  return false;
}

bool TReportListView::SelectCell(Integer ACol, Integer ARow) {
  TGridOptions opts = Options();
  if (ARow != 0 && ColumnEditable(ACol + 1))
    opts.Include(goEditing);
  else
    opts.Exclude(goEditing);
  SetOptions(opts);
  return TCustomDrawGrid::SelectCell(ACol, ARow);
}

String TReportListView::GetEditText(Integer ACol, Integer ARow) {
  const Integer dc = ACol + 1, dr = DataRowOf(ARow);
  std::string_view v;
  const TStrArrayText stored = FRLData->Strings->GetString(dc, dr);
  v = stored.View();
  if (ColumnCheckMode(dc) != cmNone && !v.empty()) v.remove_prefix(1);
  // The cell editor takes no more characters than the cell holds behind its mark.
  if (TInplaceEdit* e = InplaceEditor())
    e->SetMaxLength(static_cast<Integer>(TStrArrayText::MaxLength()) -
                    (ColumnCheckMode(dc) == cmNone ? 0 : 1));
  String value = AnsiToString(v);
  if (OnGetEditText) OnGetEditText(this, ACol, dr, value);
  return value;
}

bool TReportListView::CanEditAcceptKey(Char Key) {
  return detail::InCodePage(Key) && TCustomDrawGrid::CanEditAcceptKey(Key);
}

void TReportListView::SetEditText(Integer ACol, Integer ARow, const String& Value) {
  const Integer dc = ACol + 1, dr = DataRowOf(ARow);
  FRLData->SetElem(dc, dr, Value);
  // The grid's own hook stays silent: OnSetEditText fires once, with the data row.
  TCustomGrid::SetEditText(dc, dr, Value);
  if (OnSetEditText) OnSetEditText(this, ACol, dr, Value);
}

void TReportListView::WndProc(TMessage& Message) {
  TCustomDrawGrid::WndProc(Message);
  // The grid repaints its current cell when the focus comes or goes; the frame may lie on
  // another row (the first data row while the current cell is in the header).
  if (Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS) InvalidateGrid();
}

void TReportListView::TopLeftChanged() {
  InvalidateGrid();
  TCustomDrawGrid::TopLeftChanged();
}

}  // namespace kyt
