// TCustomGrid's in-place editing, and TCustomDrawGrid's events.
#include <algorithm>

#include "platform/controls/backend.h"
#include "platform/controls/caret.h"
#include "platform/controls/dropdown_keys.h"
#include "platform/controls/grid_axis.h"
#include "platform/controls/grids.h"
#include "platform/graphics/canvas_raster.h"
#include "platform/graphics/edges.h"

namespace kyt {

// ---- the editor's place and life ----------------------------------------------------------

bool TCustomGrid::CanEditShow() {
  // goRowSelect rules out editing even with goEditing set, and without a window handle the editor
  // would have no parent window to live in.
  if (!FOptions.Contains(goEditing) || FOptions.Contains(goRowSelect) || !FEditorMode ||
      !HandleAllocated())
    return false;
  // The current cell may lie in the fixed cells or beyond the grid, and no editor opens there:
  // with FFixedCols at 1, column 0 is refused.
  if (FCurrent.X < FFixedCols || FCurrent.Y < FFixedRows || FCurrent.X >= ColCount() ||
      FCurrent.Y >= RowCount())
    return false;
  // The test on the editor's own focus keeps it open once it has taken the focus from the grid,
  // since Focused() is false for the grid from then on.
  return FOptions.Contains(goAlwaysShowEditor) || Focused() ||
         (FInplaceEdit != nullptr && FInplaceEdit->Focused());
}

// Asked for typed characters of 32 and above and for pasted ones, so an override governs both ways
// into the cell.
bool TCustomGrid::CanEditAcceptKey(Char) {
  return true;
}

// The base grid has no cell texts of its own. A descendant supplies them here and takes them back
// in SetEditText.
String TCustomGrid::GetEditText(Integer, Integer) {
  return {};
}

void TCustomGrid::SetEditText(Integer, Integer, const String&) {}

String TCustomGrid::GetEditMask(Integer, Integer) {
  return {};
}

TEditStyle TCustomGrid::GetEditStyle(Integer, Integer) {
  return esSimple;
}

// Called by UpdateEdit only while no editor exists. A descendant that wants a button or a pick
// list returns a TInplaceEditList here.
TInplaceEdit* TCustomGrid::CreateEditor() {
  return new TInplaceEdit(this);
}

// The one place that creates, loads, places and shows the editor. It may be called again at any
// time: the text is loaded only when the cell has changed, the rest just brings place and look up
// to date.
void TCustomGrid::UpdateEdit() {
  // HideEdit moves the focus while it works. A call that this causes must not show the editor
  // again halfway through.
  if (FHidingEdit) return;
  if (!CanEditShow()) {
    HideEdit();
    return;
  }
  const TRect r = CellRect(FCurrent.X, FCurrent.Y);
  if (r.Right <= r.Left || r.Bottom <= r.Top) {
    // The current cell is out of view: the editor waits for it.
    HideEdit();
    return;
  }
  if (FInplaceEdit == nullptr) {
    FInplaceEdit = CreateEditor();
    FInplaceEdit->SetGrid(this);
    // Hidden before it gets its parent, so that it does not appear before its text and bounds are
    // set.
    FInplaceEdit->SetVisible(false);
    FInplaceEdit->SetParent(this);
  }
  TInplaceEdit& e = *FInplaceEdit;
  // A repeated call for the same cell skips this block and so keeps what the user has typed.
  // HideEdit sets FInplaceCell to -1, -1, which makes the next showing load the text afresh.
  if (!(FInplaceCell == FCurrent)) {
    FInplaceCell = FCurrent;
    e.SetEditMask(GetEditMask(FCurrent.X, FCurrent.Y));
    // Kept beside the editor's text, so that CancelEdit can put it back.
    FInplaceOriginal = GetEditText(FCurrent.X, FCurrent.Y);
    e.SetText(FInplaceOriginal);
    e.UpdateContents();
    e.SelectAll();
  }
  e.SetBoundsRect(r);
  e.SetColor(Color());
  e.SetFont(Font());
  e.Show();
  if (Focused() && e.CanFocus() && !e.Focused()) e.SetFocus();
  // The bounds and the font were set after the text, and both change the scroll offset and the
  // caret's place, so these are worked out once more.
  e.TextMoved();
}

void TCustomGrid::HideEdit() {
  if (FInplaceEdit == nullptr || FHidingEdit) return;
  // Reset even when the editor is already invisible, so that the next UpdateEdit reloads the text.
  // UpdateText does nothing from here on, so a changed text has to be handed over before this
  // call.
  FInplaceCell = {-1, -1};
  if (!FInplaceEdit->Visible()) return;
  FHidingEdit = true;
  // The destructor clears the flag on leaving the function, an exception included. A flag left set
  // would block UpdateEdit and HideEdit for good.
  struct Reset {
    bool& Flag;
    ~Reset() { Flag = false; }
  } reset{FHidingEdit};
  // Lets a descendant put away what belongs to the editor while it still stands in its place;
  // TInplaceEditList closes its list.
  FInplaceEdit->EditorHiding();
  // The focus goes back to the grid before the editor hides, so that it stays in the grid.
  if (FInplaceEdit->Focused() && CanFocus()) SetFocus();
  FInplaceEdit->Hide();
  InvalidateCell(FCurrent.X, FCurrent.Y);
}

void TCustomGrid::UpdateText() {
  // An FInplaceCell of -1 means that the editor holds no cell. An unchanged text is not handed
  // over, so SetEditText is not called for a cell that was merely visited.
  if (FInplaceEdit == nullptr || FInplaceCell.X < 0 || !FInplaceEdit->Modified()) return;
  // Cleared before SetEditText, which may run an event handler: a nested UpdateText then finds
  // nothing to do. The cell and the text are copied first, as such a handler may also move the
  // editor.
  FInplaceEdit->SetModified(false);
  const TGridCoord cell = FInplaceCell;
  const String text = FInplaceEdit->Text();
  SetEditText(cell.X, cell.Y, text);
  // The cell holds the text now: an editor that stays on it (goAlwaysShowEditor, the focus
  // gone elsewhere) goes back to it, not to the text from before, when Escape discards what is
  // typed next.
  if (FInplaceCell == cell) FInplaceOriginal = text;
}

void TCustomGrid::ShowEditor() {
  // Set first, since UpdateEdit asks CanEditShow, which refuses while the mode is off.
  FEditorMode = true;
  // The editor takes the focus over from a focused grid only: an option or EditorMode set
  // while another control has the focus leaves it there.
  UpdateEdit();
}

void TCustomGrid::HideEditor() {
  // The order matters. With the mode off, an UpdateEdit during SetEditText cannot show the editor
  // again, and UpdateText has to run before HideEdit forgets the cell.
  FEditorMode = false;
  UpdateText();
  HideEdit();
}

void TCustomGrid::SetEditorMode(bool Value) {
  if (Value) {
    ShowEditor();
  } else {
    HideEditor();
  }
}

// Where this is true the editor asks for all keys, so that Enter and Escape act on the edit and
// not on the form's default and cancel buttons.
bool TCustomGrid::EditHoldsDialogKeys() const {
  if (!FEditorMode || !FOptions.Contains(goEditing) || FOptions.Contains(goRowSelect)) return false;
  // An editor that is always shown holds an edit only once its text was changed; until then
  // the grid is as good as merely focused.
  return !FOptions.Contains(goAlwaysShowEditor) ||
         (FInplaceEdit != nullptr && FInplaceEdit->Modified());
}

void TCustomGrid::CancelEdit() {
  // SetText also clears the modified flag, so the UpdateText inside HideEditor below passes
  // nothing to the cell.
  if (FInplaceEdit != nullptr && FInplaceCell.X >= 0) FInplaceEdit->SetText(FInplaceOriginal);
  if (FOptions.Contains(goAlwaysShowEditor)) {
    if (FInplaceEdit != nullptr) FInplaceEdit->SelectAll();
    return;
  }
  HideEditor();
}

// ---- TInplaceEdit -------------------------------------------------------------------------

TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomControl(AOwner) {
  // Tab order stops at the grid alone; the editor gets the focus from the grid or by a click.
  SetTabStop(false);
  SetParentCtl3D(false);
  SetCtl3D(false);
  TControlStyle style = ControlStyle();
  // Paint fills the whole client area itself, so the background need not be drawn first.
  style.Include(csOpaque);
  SetControlStyle(style);
  // A paste brings only the characters the grid takes typed.
  FLine.PasteAccepts = [this](Char c) {
    // Characters below 32 pass without asking the grid, and so does everything while no grid is
    // set.
    return c < 32 || FGrid == nullptr || FGrid->CanEditAcceptKey(c);
  };
}

TInplaceEdit::~TInplaceEdit() {
  // The grid forgets an editor that is destroyed before it, and its next UpdateEdit creates a new
  // one.
  if (FGrid != nullptr && FGrid->FInplaceEdit == this) FGrid->FInplaceEdit = nullptr;
  FGrid = nullptr;
}

void TInplaceEdit::SetText(const String& Value) {
  FLine.SetText(Value);
  // A text set from code is not an edit. A caller that means it as one, such as ListClosed, sets
  // the flag after this call.
  FModified = false;
  FScrollX = 0;
  TextMoved();
}

void TInplaceEdit::SetSelStart(Integer Value) {
  FLine.SetSelStart(Value);
  TextMoved();
}

void TInplaceEdit::SetSelLength(Integer Value) {
  FLine.SetSelLength(Value);
  TextMoved();
}

void TInplaceEdit::SelectAll() {
  FLine.SelectAll();
  TextMoved();
}

void TInplaceEdit::Deselect() {
  FLine.SetSelStart(FLine.CaretPos());
  TextMoved();
}

void TInplaceEdit::UpdateContents() {}

// The distance from the text's start to the character at Pos, without the scroll offset. It
// measures on a canvas of its own, so it can be called outside painting.
Integer TInplaceEdit::TextX(Integer Pos) const {
  TCanvas measure;
  measure.Font().Assign(const_cast<TFont*>(&Font()));
  return measure.TextWidth(FLine.Text().substr(0, static_cast<std::size_t>(Pos)));
}

void TInplaceEdit::KeepCaretVisible() {
  // The text begins 2 pixels inside its area, and 2 more stay free at the right for the caret. At
  // least 1 remains, however narrow the cell.
  const Integer width = std::max(TextArea().Width() - 4, 1);
  const Integer x = TextX(FLine.CaretPos());
  // With a width of 100 and no scrolling, a caret at 130 gives an offset of 30. If the caret then
  // goes back to 10, the next line brings the offset down to 10.
  if (x - FScrollX > width) FScrollX = x - width;
  if (x < FScrollX) FScrollX = x;
  // No blank beyond the text's end while some of it is scrolled out (the editor may have been
  // narrower when the text was set).
  const Integer whole = TextX(static_cast<Integer>(FLine.Text().size()));
  // For a text 120 wide in a width of 100 the offset ends at 20 at most, and a text that fits goes
  // back to 0.
  FScrollX = std::clamp(FScrollX, 0, std::max(whole - width, 0));
}

// To be called after each change of text, caret, selection, font or size: it scrolls, repaints and
// moves the system caret together.
void TInplaceEdit::TextMoved() {
  KeepCaretVisible();
  Invalidate();
  // The system caret is shared between windows, so it is moved only while it belongs to this one.
  if (HandleAllocated() && CaretOwner() == Handle()) {
    const TRect a = TextArea();
    SetCaretPos(a.Left + 2 + TextX(FLine.CaretPos()) - FScrollX, a.Top + 1);
  }
}

void TInplaceEdit::Paint() {
  TCanvas& c = Canvas();
  const TRect a = TextArea();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(Color());
  c.FillRect(ClientRect());
  c.Font().Assign(&Font());
  const String& s = FLine.Text();
  // The same origin as in TextMoved, so that the text and the caret agree. The offset moves the
  // text left, and TextRect clips it to the area.
  const Integer x0 = a.Left + 2 - FScrollX, y0 = a.Top + 1;
  c.Brush().SetStyle(bsClear);
  c.TextRect(a, x0, y0, s);
  // Without the focus the selection is kept but not shown, which is why WM_KILLFOCUS invalidates.
  if (FLine.SelLength() > 0 && Focused()) {
    // The selection in the highlight colours over the text.
    const Integer s0 = FLine.SelStart(), s1 = s0 + FLine.SelLength();
    // Measured from the text's start, so it may reach beyond the area when scrolled; the
    // intersection below keeps it off a button at the right.
    const TRect sel{x0 + TextX(s0), y0, x0 + TextX(s1), y0 + c.TextHeight(s)};
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(clHighlight);
    c.Font().SetColor(clHighlightText);
    c.TextRect(IntersectRect(sel, a), sel.Left, y0,
               s.substr(static_cast<std::size_t>(s0), static_cast<std::size_t>(s1 - s0)));
  }
}

void TInplaceEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      // With goTabs the Tab key comes here instead of moving the form's focus, and KeyDown passes
      // it on to the grid.
      if (FGrid != nullptr && FGrid->FOptions.Contains(goTabs)) Message.Result |= DLGC_WANTTAB;
      if (FGrid != nullptr && FGrid->EditHoldsDialogKeys()) Message.Result |= DLGC_WANTALLKEYS;
      return;
    case WM_SETFOCUS: {
      TCustomControl::WndProc(Message);
      TCanvas measure;
      measure.Font().Assign(&Font());
      // The caret exists only while the editor has the focus. Its height comes from a letter, so
      // it is right for an empty text too. It is placed before it is shown.
      CreateCaret(Handle(), 1, measure.TextHeight(u"X"));
      TextMoved();
      ShowCaret(Handle());
      return;
    }
    case WM_KILLFOCUS: {
      DestroyCaret();
      Invalidate();
      TCustomControl::WndProc(Message);
      // The focus left for another control than the grid: the text is handed over, and the
      // edit ends there when that control lies on the grid's form. When the focus left the
      // form (another program or another form took the keyboard) the editor stays open: it is
      // still the form's active control and gets the focus back with the form.
      if (FGrid != nullptr && !FGrid->FHidingEdit &&
          (!FGrid->HandleAllocated() || Message.WParam != FGrid->Handle())) {
        // Not reached when the focus goes to the grid or when HideEdit itself moves it, so the
        // text is not handed over from the midst of hiding.
        FGrid->UpdateText();
        TWinControl* to =
            Message.WParam != 0 ? WindowControl(static_cast<HWND>(Message.WParam)) : nullptr;
        // WParam names the window that gets the focus. No window, or one without a control here,
        // counts as having left the form.
        const bool leftForm = to == nullptr || GetParentForm(to) != GetParentForm(FGrid);
        if (!FGrid->FOptions.Contains(goAlwaysShowEditor) && !leftForm) FGrid->HideEditor();
      }
      return;
    }
    default:
      TCustomControl::WndProc(Message);
  }
}

// The event handler comes first, then the keys that belong to the grid, then the clipboard keys,
// and FLine gets the rest. Key is set to 0 once it has been used.
void TInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0 || FGrid == nullptr) return;
  const bool forward = FGrid->FOptions.Contains(goAlwaysShowEditor);
  const bool none = FLine.SelLength() == 0;
  const Integer n = static_cast<Integer>(FLine.Text().size());
  bool toGrid = false;
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_TAB:
    case VK_ESCAPE:
      // These keys have no use within a single line: they move the cell or, with Escape, end the
      // edit.
      toGrid = true;
      break;
    case VK_LEFT:
    case VK_HOME:
      // Only an editor that is always shown lets the arrows leave the cell, and only from the
      // text's end. In "abc" with the caret at 3 and nothing selected, Right goes to the next
      // cell; at 2 it moves the caret.
      toGrid = forward && none && FLine.CaretPos() == 0;
      break;
    case VK_RIGHT:
    case VK_END:
      toGrid = forward && none && FLine.CaretPos() == n;
      break;
    case VK_INSERT:
    case VK_DELETE:
      if (!FGrid->CanEditModify()) {
        Key = 0;
        return;
      }
      break;
    default:
      break;
  }
  if (toGrid) {
    // Key is passed by reference, so the caller sees whether the grid took it.
    FGrid->KeyDown(Key, Shift);
    return;
  }
  // Compared afterwards, so that moving the caret or copying does not mark the text as modified.
  const String before = FLine.Text();
  bool taken = false;
  // Alt is excluded because AltGr arrives as Ctrl with Alt and types characters on many keyboards.
  if (Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt)) {
    // The clipboard keys act on the key itself, as in the edit field (a keyboard need not
    // send their control characters, and those that follow are not taken again).
    taken = true;
    switch (Key) {
      case 'A':
        FLine.SelectAll();
        break;
      case 'C':
        FLine.CopyToClipboard();
        break;
      case 'X':
        if (FGrid->CanEditModify()) FLine.CutToClipboard();
        break;
      case 'V':
        if (FGrid->CanEditModify()) FLine.PasteFromClipboard();
        break;
      default:
        taken = false;
        break;
    }
  }
  if (taken || FLine.KeyDown(Key, Shift)) {
    if (FLine.Text() != before) FModified = true;
    TextMoved();
    Key = 0;
  }
}

void TInplaceEdit::KeyPress(Char& Key) {
  if (FGrid == nullptr) {
    TCustomControl::KeyPress(Key);
    return;
  }
  // The grid sees every character first (Enter ends the edit there).
  FGrid->KeyPress(Key);
  // Zero also after the second half of a surrogate pair, which the grid has typed into this editor
  // itself.
  if (Key == 0) return;
  TCustomControl::KeyPress(Key);
  if (Key == 0) return;
  // The control characters of the clipboard keys, which acted on their key.
  if (Key == u'\t' || Key == 27 || Key == 1 || Key == 3 || Key == 22 || Key == 24) {
    // Ctrl+V, for example, pasted in KeyDown and is followed by the character 22, which must not
    // reach the text.
    Key = 0;
    return;
  }
  // The character is judged first, so CanEditModify is not asked for one that the cell refuses
  // anyway.
  if (Key >= 32 && (!FGrid->CanEditAcceptKey(Key) || !FGrid->CanEditModify())) {
    MessageBeep(0);
    Key = 0;
    return;
  }
  const String before = FLine.Text();
  if (FLine.KeyPress(Key)) {
    if (FLine.Text() != before) FModified = true;
    TextMoved();
    Key = 0;
  }
}

void TInplaceEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) {
    if (CanFocus() && !Focused()) SetFocus();
    const TRect a = TextArea();
    TCanvas measure;
    measure.Font().Assign(&Font());
    // The pointer's place is turned into one along the unscrolled text: X 50 with the area at 0
    // and an offset of 30 gives 78.
    const Integer pos = FLine.PosAtX(X - a.Left - 2 + FScrollX,
                                     [&](StringView S) { return measure.TextWidth(String(S)); });
    FLine.MoveCaret(pos, Shift.Contains(ssShift));
    TextMoved();
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TInplaceEdit::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // The capture test leaves out a drag that began in another control.
  if (Shift.Contains(ssLeft) && MouseCapture()) {
    const TRect a = TextArea();
    TCanvas measure;
    measure.Font().Assign(&Font());
    FLine.MoveCaret(FLine.PosAtX(X - a.Left - 2 + FScrollX,
                                 [&](StringView S) { return measure.TextWidth(String(S)); }),
                    true);
    // A pointer beyond the edge puts the caret out of view, and this scrolls after it.
    TextMoved();
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TInplaceEdit::DblClick() {
  SelectAll();
  TCustomControl::DblClick();
}

// ---- TInplaceEditList ---------------------------------------------------------------------

TInplaceEditList::TInplaceEditList(TComponent* AOwner) : TInplaceEdit(AOwner) {}

TInplaceEditList::~TInplaceEditList() = default;

TDropDownForm& TInplaceEditList::DropDownForm() {
  // Created at the first use, so an editor that never drops a list has no form for it. ListVisible
  // allows for the missing form.
  if (FDropDown == nullptr) {
    FDropDown = new TDropDownForm(this);
    FDropDown->OnCloseUp = [this](TObject*, bool Accept) { ListClosed(Accept); };
  }
  return *FDropDown;
}

TCustomListBox& TInplaceEditList::PickList() {
  return DropDownForm().List();
}

void TInplaceEditList::SetEditStyle(TEditStyle Value) {
  if (Value == FEditStyle) return;
  // Only esPickList has a list, so one still open for the former style closes without its choice
  // being taken.
  if (Value != esPickList) CloseUp(false);
  FEditStyle = Value;
  // The button comes or goes with the style, which changes the width left for the text.
  TextMoved();
}

void TInplaceEditList::SetButtonWidth(Integer Value) {
  FButtonWidth = std::max(Value, 0);
  TextMoved();
}

bool TInplaceEditList::ListVisible() const {
  return FDropDown != nullptr && FDropDown->Dropped();
}

TRect TInplaceEditList::ButtonRect() const {
  const TRect c = ClientRect();
  // An empty rectangle at the right edge: TextArea then spans the full width, and no point lies on
  // the button.
  if (FEditStyle == esSimple) return {c.Right, c.Top, c.Right, c.Bottom};
  // With a client width of 60 and a button of 17 the button runs from 43 to 60. In a cell narrower
  // than the button it takes the whole width.
  return {std::max(c.Right - FButtonWidth, c.Left), c.Top, c.Right, c.Bottom};
}

TRect TInplaceEditList::TextArea() const {
  const TRect c = ClientRect();
  return {c.Left, c.Top, ButtonRect().Left, c.Bottom};
}

void TInplaceEditList::UpdateContents() {
  // The list belongs to the cell just left and must close before the style of the new one is
  // fetched.
  CloseUp(false);
  if (Grid() != nullptr) SetEditStyle(Grid()->GetEditStyle(Grid()->Col(), Grid()->Row()));
}

void TInplaceEditList::EditorHiding() {
  CloseUp(false);
}

void TInplaceEditList::DropDown() {
  if (ListVisible() || FEditStyle != esPickList) return;
  TDropDownForm& f = DropDownForm();
  TStringList& items = f.List().Items();
  // With a handler the items are fetched anew at each drop, for the current cell. Without one,
  // those put into PickList stay.
  if (OnGetPickListItems && Grid() != nullptr) {
    items.Clear();
    OnGetPickListItems(Grid()->Col(), Grid()->Row(), items);
  }
  if (items.Count() == 0) return;
  // A text that is not in the list gives -1, so the list opens with nothing selected.
  const Integer i = items.IndexOf(Text());
  f.List().SetItemIndex(i);
  f.DropDown(*this, FDropDownRows);
  Invalidate();
}

void TInplaceEditList::CloseUp(bool Accept) {
  if (ListVisible()) FDropDown->CloseUp(Accept);
}

void TInplaceEditList::ListClosed(bool Accept) {
  // A press on the button closed the list: that press does not open it again.
  if (FDropDown->ClosedByPress() && HandleAllocated()) {
    const TRect b = ButtonRect();
    const TPoint p = ScreenToClient(FDropDown->CancelPoint());
    // MouseDown reads this flag and clears it, so it holds for a single press.
    FIgnoreButtonPress = p.X >= b.Left && p.X < b.Right && p.Y >= b.Top && p.Y < b.Bottom;
  }
  Invalidate();
  const Integer i = FDropDown->List().ItemIndex();
  if (!Accept || i < 0) return;
  const String s = FDropDown->List().Items().Strings(i);
  // A choice is an edit like any other, so a cell that may not be changed keeps its text.
  if (Grid() != nullptr && !Grid()->CanEditModify()) return;
  if (s != Text()) {
    SetText(s);
    // Must follow SetText, which clears the flag; otherwise UpdateText would pass over the choice.
    SetModified(true);
  }
  SelectAll();
}

void TInplaceEditList::Paint() {
  TInplaceEdit::Paint();
  if (FEditStyle == esSimple) return;
  TCanvas& c = Canvas();
  TRect b = ButtonRect();
  const bool down = FButtonDown || ListVisible();
  const TRect whole = b;
  DrawButtonFace(c, b, down);
  // The glyph moves 1 pixel right and down with the pressed face. It is placed from the full
  // rectangle copied before the face was drawn.
  const Integer d = down ? 1 : 0;
  const TRect glyph{whole.Left + d, whole.Top + d, whole.Right + d, whole.Bottom + d};
  if (FEditStyle == esPickList) {
    DrawArrowGlyph(c, glyph, adDown, clBtnText);
  } else {
    // Three dots in the middle.
    const Integer cx = (glyph.Left + glyph.Right - 1) / 2, cy = (glyph.Top + glyph.Bottom) / 2;
    c.Brush().SetColor(clBtnText);
    // Squares of 2 by 2 pixels, 3 apart: for cx at 20 they begin at 16, 19 and 22.
    for (Integer k = -1; k <= 1; ++k) c.FillRect({cx + 3 * k - 1, cy, cx + 3 * k + 1, cy + 2});
  }
}

void TInplaceEditList::WndProc(TMessage& Message) {
  // The list closes before the inherited handling, which may hand over the text and end the edit.
  if (Message.Msg == WM_KILLFOCUS) CloseUp(false);
  if (Message.Msg == WM_KEYDOWN) {
    // A key the open list took is its alone: no character follows it (Escape's would reach the
    // grid and end the edit).
    detail::DropDownKeyMessage(Message, ListVisible(),
                               [this](TMessage& M) { TInplaceEdit::WndProc(M); });
    return;
  }
  TInplaceEdit::WndProc(Message);
  // Enter and Escape close a dropped list.
  if (Message.Msg == WM_GETDLGCODE && ListVisible()) Message.Result |= DLGC_WANTALLKEYS;
}

void TInplaceEditList::KeyDown(Word& Key, TShiftState Shift) {
  // F4 counts only without Alt, so that Alt+F4 still closes the window.
  const bool toggle =
      (Key == VK_DOWN && Shift.Contains(ssAlt)) || (Key == VK_F4 && !Shift.Contains(ssAlt));
  if (FEditStyle == esPickList && (toggle || (Key == VK_UP && Shift.Contains(ssAlt)))) {
    if (ListVisible()) {
      // Alt+Down and F4 take the selected item when they close the list, Alt+Up does not. On a
      // closed list Alt+Up does nothing but is still used up.
      CloseUp(Key != VK_UP);
    } else if (Key != VK_UP) {
      DropDown();
    }
    Key = 0;
    return;
  }
  // With the list open these two keys end the list only. Passed on, they would end the edit as
  // well.
  if (ListVisible() && (Key == VK_RETURN || Key == VK_ESCAPE)) {
    CloseUp(Key == VK_RETURN);
    Key = 0;
    return;
  }
  // The list comes before the inherited KeyDown, which would send Up and Down to the grid and
  // change the cell.
  if (ListVisible() && !Shift.Contains(ssAlt) && FDropDown->ListKeyDown(Key)) {
    Key = 0;
    return;
  }
  TInplaceEdit::KeyDown(Key, Shift);
}

void TInplaceEditList::KeyPress(Char& Key) {
  if (ListVisible() && (Key == u'\r' || Key == 27)) {
    CloseUp(Key == u'\r');
    Key = 0;
    return;
  }
  TInplaceEdit::KeyPress(Key);
}

void TInplaceEditList::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  const TRect b = ButtonRect();
  const bool onButton = X >= b.Left && X < b.Right && Y >= b.Top && Y < b.Bottom;
  if (Button == mbLeft && onButton && FEditStyle != esSimple) {
    if (CanFocus() && !Focused()) SetFocus();
    const bool ignore = FIgnoreButtonPress;
    FIgnoreButtonPress = false;
    if (FEditStyle == esPickList) {
      if (ListVisible()) {
        CloseUp(false);
      } else if (!ignore) {
        DropDown();
      }
    } else {
      // The other button styles act on release: MouseUp raises the click only if the pointer is
      // still on the button.
      FButtonDown = true;
      Invalidate();
    }
    // Goes past TInplaceEdit on purpose: a press on the button must not move the caret or the
    // selection.
    TCustomControl::MouseDown(Button, Shift, X, Y);
    return;
  }
  FIgnoreButtonPress = false;
  TInplaceEdit::MouseDown(Button, Shift, X, Y);
}

void TInplaceEditList::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && FButtonDown) {
    // Cleared before the event, so that the button is up again if the handler opens a dialog.
    FButtonDown = false;
    Invalidate();
    const TRect b = ButtonRect();
    if (X >= b.Left && X < b.Right && Y >= b.Top && Y < b.Bottom && OnEditButtonClick)
      OnEditButtonClick(this);
  }
  TInplaceEdit::MouseUp(Button, Shift, X, Y);
}

// ---- TCustomDrawGrid ----------------------------------------------------------------------

void TCustomDrawGrid::DrawCell(Integer ACol, Integer ARow, const TRect& ARect,
                               TGridDrawState AState) {
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

bool TCustomDrawGrid::SelectCell(Integer ACol, Integer ARow) {
  // Without a handler every cell can be selected; a handler refuses one by setting this to false.
  bool can = true;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
  return can;
}

void TCustomDrawGrid::TopLeftChanged() {
  TCustomGrid::TopLeftChanged();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

String TCustomDrawGrid::GetEditText(Integer ACol, Integer ARow) {
  // Stays empty when there is no handler or the handler leaves it alone.
  String s;
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, s);
  return s;
}

String TCustomDrawGrid::GetEditMask(Integer ACol, Integer ARow) {
  String s;
  if (OnGetEditMask) OnGetEditMask(this, ACol, ARow, s);
  return s;
}

void TCustomDrawGrid::SetEditText(Integer ACol, Integer ARow, const String& Value) {
  // The grid stores no text here, so the handler has to keep it for OnGetEditText to return later.
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

void TCustomDrawGrid::ColumnMoved(Integer FromIndex, Integer ToIndex) {
  if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TCustomDrawGrid::RowMoved(Integer FromIndex, Integer ToIndex) {
  if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}

}  // namespace kyt
