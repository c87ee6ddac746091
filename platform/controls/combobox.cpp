// TCustomComboBox: the text, the edit field, the drop-down list and the simple list.
#include <algorithm>

#include "platform/controls/caret.h"
#include "platform/controls/dropdown_keys.h"
#include "platform/controls/measure.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/edges.h"
#include "platform/rtl/strings.h"

namespace kyt {

namespace {

// The list of a csSimple box: a click chooses its item for the box.
class TSimpleComboList : public TCustomListBox {
 public:
  using TCustomListBox::TCustomListBox;
  // Receives the index of the clicked item; SetStyle connects it to ChooseByUser.
  std::function<void(Integer)> OnChoose;

 protected:
  // Reports only after the inherited handling, and stays silent when the list has no item selected
  // (index -1).
  void Click() override {
    TCustomListBox::Click();
    if (OnChoose && ItemIndex() >= 0) OnChoose(ItemIndex());
  }
};

// Puts Old back into Ref when the scope ends, also when a handler raises. It is filled as an
// aggregate, so the caller must pass the current value as Old.
template <class T>
struct TRestore {
  T& Ref;
  T Old;
  ~TRestore() { Ref = Old; }
};

}  // namespace

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TCustomControl(AOwner), FItems(std::make_unique<TStringList>()) {
  SetBounds(0, 0, 145, 21);
  SetParentColor(false);
  SetColor(clWindow);
  SetTabStop(true);
  SetBorderStyle(bsSingle);
  SetCursor(crDefault);
  // Click means a choice of an item here, never a press and release on the control.
  TControlStyle style = ControlStyle();
  style.Exclude(csClickEvents);
  SetControlStyle(style);
  // From here on each change of the items passes through ItemsChanged, which keeps the index, the
  // text and the lists on screen in step.
  FItems->OnChange = [this](TObject*) { ItemsChanged(); };
  AdjustHeight();
}

// Both callbacks capture this, so they are cut before the members they would reach are destroyed.
TCustomComboBox::~TCustomComboBox() {
  FItems->OnChange = nullptr;
  if (FDropDown) FDropDown->OnCloseUp = nullptr;
  FDropDown.reset();
}

// ---- items and text ----

namespace {
// Brings To, a copy of From before From's change C, in step with From: the one string inserted
// (now at Placed, where a sort may have moved it) or deleted, else everything copied.
void MirrorItems(TStringList& To, const TStringList& From, const TStringList::TChange& C,
                 Integer Placed) {
  // The count test proves that To is exactly one insertion behind: with 3 strings in To and 4 in
  // From, one string goes in at Placed. Any other difference falls through to the full copy.
  if (C.Kind == TStringList::TChange::lcInserted && Placed >= 0 && To.Count() + 1 == From.Count())
    return To.InsertObject(Placed, From.Strings(Placed), From.Objects(Placed));
  // To still has the order from before the deletion, so the index reported by the change fits it
  // as it is.
  if (C.Kind == TStringList::TChange::lcDeleted && To.Count() == From.Count() + 1)
    return To.Delete(C.Index);
  To.Assign(const_cast<TStringList*>(&From));
}
}  // namespace

// Runs as the items' OnChange, and is also called directly by SetStyle, SetSorted and Loaded to
// bring everything in step. It fires no event of the box.
void TCustomComboBox::ItemsChanged() {
  // Sorting changes the items too and so comes back here; FSorting, handed to KeepSorted, ends
  // those nested calls.
  if (FSorting) return;
  const TStringList::TChange change = FItems->LastChange();  // before sorting reports others
  Integer placed = change.Kind == TStringList::TChange::lcInserted ? change.Index : -1;
  if (FSorted) detail::KeepSorted(*FItems, FItemIndex, FSorting, placed);
  // An index past the end means no choice: with index 3 and only 3 items left it becomes -1.
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
  // A list style can show nothing but its chosen item, so its text is derived anew; an editable
  // box keeps what was typed.
  if (!Editable()) FLine.SetText(FItemIndex >= 0 ? FItems->Strings(FItemIndex) : String());
  if (FSimpleList != nullptr) {
    MirrorItems(FSimpleList->Items(), *FItems, change, placed);
    FSimpleList->SetItemIndex(FItemIndex);
  }
  // A closed list is left stale on purpose: SetDroppedDown copies all the items again at the next
  // opening.
  if (DroppedDown()) {
    MirrorItems(FDropDown->List().Items(), *FItems, change, placed);
    FDropDown->List().SetItemIndex(FItemIndex);
  }
  Invalidate();
}

// The program's way to choose: unlike ChooseByUser it calls neither Click nor Select. -1 clears
// the choice and the text; an index outside the items raises before anything has changed.
void TCustomComboBox::SetItemIndex(Integer Value) {
  if (Value < -1 || Value >= FItems->Count())
    throw EListError(u"List index out of bounds (" + IntToStr(Value) + u")");
  FItemIndex = Value;
  FLine.SetText(Value >= 0 ? FItems->Strings(Value) : String());
  if (FSimpleList != nullptr) FSimpleList->SetItemIndex(Value);
  // Back to the start of the text; UpdateCaret then scrolls only as far as the caret needs.
  FScrollX = 0;
  UpdateCaret();
  Invalidate();
}

String TCustomComboBox::Text() const {
  return FLine.Text();
}

// An editable box takes any text and has index -1 when no item matches. A list style can only
// choose: a text that is not among the items clears both choice and text.
void TCustomComboBox::SetText(const String& Value) {
  const Integer index = FItems->IndexOf(Value);
  if (Editable()) {
    FItemIndex = index;
    FLine.SetText(Value);
    if (FSimpleList != nullptr) FSimpleList->SetItemIndex(index);
    UpdateCaret();
    Invalidate();
  } else {
    SetItemIndex(index);
  }
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  if (Value == FStyle) return;
  // Must come before FStyle changes, because ListClosed asks Editable() which part of the box
  // counts as the pressed area.
  SetDroppedDown(false);
  FStyle = Value;
  if (Value == csSimple && FSimpleList == nullptr) {
    auto* list = new TSimpleComboList(this);
    list->OnChoose = [this](Integer I) { ChooseByUser(I); };
    list->SetParent(this);
    FSimpleList = list;
  } else if (Value != csSimple && FSimpleList != nullptr) {
    delete FSimpleList;
    // The other methods test this pointer to learn whether there is a simple list, so it must not
    // outlive the object.
    FSimpleList = nullptr;
  }
  AdjustHeight();
  // Fills a newly made simple list. On a change to a list style it also replaces typed text with
  // the chosen item's, or with nothing when no item is chosen.
  ItemsChanged();
}

// Switching on sorts the present items through ItemsChanged; switching off leaves them in the
// order they have.
void TCustomComboBox::SetSorted(bool Value) {
  if (Value == FSorted) return;
  FSorted = Value;
  ItemsChanged();
}

// A set height counts only for the owner-drawn styles; otherwise it follows the font, so a text
// height of 13 gives 16.
Integer TCustomComboBox::ItemHeight() const {
  if (FItemHeight > 0 && OwnerDraw()) return FItemHeight;
  return detail::MeasureCanvas(Font()).TextHeight(u"Wg") + 3;
}

void TCustomComboBox::SetItemHeight(Integer Value) {
  // Zero means "not set" to ItemHeight, so smaller values are stored as 1.
  FItemHeight = std::max(Value, 1);
  AdjustHeight();
  Invalidate();
}

void TCustomComboBox::AdjustHeight() {
  if (FStyle == csSimple) {
    PlaceSimpleList();
    return;
  }
  // What the border takes, which stays the same when the height changes: an item height of 16 and
  // a frame of 4 make the box 16 + 2 + 4 = 22 high.
  const Integer frame = Height() - ClientHeight();
  SetHeight(ItemHeight() + 2 + frame);
}

// The list gets the client area below the text row. A box lower than that row gives it height 0,
// never a negative one.
void TCustomComboBox::PlaceSimpleList() {
  if (FSimpleList == nullptr) return;
  const TRect t = TextRect();
  FSimpleList->SetBounds(0, t.Bottom, ClientWidth(), std::max(ClientHeight() - t.Bottom, 0));
}

// Together with ButtonRect this splits the client width without a gap: at 141 pixels and a
// ScrollBarSize of 16, the text has 0 to 125 and the button 125 to 141.
TRect TCustomComboBox::TextRect() const {
  if (FStyle == csSimple) return {0, 0, ClientWidth(), ItemHeight() + 2};
  return {0, 0, std::max(ClientWidth() - ScrollBarSize, 0), ClientHeight()};
}

TRect TCustomComboBox::ButtonRect() const {
  // The empty rectangle is enough to switch the button off: Paint skips it and the hit test in
  // MouseDown cannot succeed.
  if (FStyle == csSimple) return {};
  return {std::max(ClientWidth() - ScrollBarSize, 0), 0, ClientWidth(), ClientHeight()};
}

// ---- the edit field ----

void TCustomComboBox::SetSelStart(Integer Value) {
  FLine.SetSelStart(Value);
  UpdateCaret();
  Invalidate();
}

void TCustomComboBox::SetSelLength(Integer Value) {
  FLine.SetSelLength(Value);
  UpdateCaret();
  Invalidate();
}

void TCustomComboBox::SelectAll() {
  FLine.SelectAll();
  UpdateCaret();
  Invalidate();
}

Integer TCustomComboBox::TextX() const {
  return TextRect().Left + 2;
}

// Turns a client x into a distance from the start of the text: with TextX 2 and FScrollX 10, x =
// 30 lies 30 - (2 - 10) = 38 pixels into it.
Integer TCustomComboBox::PosAtX(Integer X) const {
  TCanvas& c = detail::MeasureCanvas(Font());
  return FLine.PosAtX(X - (TextX() - FScrollX),
                      [&](StringView Prefix) { return c.TextWidth(String(Prefix)); });
}

// Scrolls the text so that the caret position is in view, then moves the caret there. Call it
// after each change of text, selection, font or size; it repaints nothing itself.
void TCustomComboBox::UpdateCaret() {
  if (!Editable()) return;
  TCanvas& c = detail::MeasureCanvas(Font());
  const TRect t = TextRect();
  // The 4 are the margins of 2 pixels on either side; at least 1 keeps the scroll arithmetic valid
  // in a very narrow box.
  const Integer area = std::max(t.Width() - 4, 1);
  const Integer caretX =
      c.TextWidth(FLine.Text().substr(0, static_cast<std::size_t>(FLine.CaretPos())));
  // Puts the caret on the last pixel of the area: with area 100 and caretX 150 the scroll becomes
  // 51, and 150 - 51 = 99.
  if (caretX - FScrollX > area - 1) FScrollX = caretX - area + 1;
  if (caretX < FScrollX) FScrollX = caretX;
  // The application has a single caret, which another window may have taken since, so FHasCaret
  // alone does not allow moving it.
  if (FHasCaret && HandleAllocated() && CaretOwner() == Handle()) {
    const Integer th = c.TextHeight(u"Wg");
    SetCaretPos(TextX() - FScrollX + caretX, t.Top + std::max((t.Height() - th) / 2, 0));
  }
}

// Before is the text from before the key. A key that only moved the caret or the selection
// repaints, but keeps the chosen item and fires no change.
void TCustomComboBox::EditChanged(const String& Before) {
  UpdateCaret();
  Invalidate();
  if (FLine.Text() == Before) return;
  // A typed text chooses no item.
  FItemIndex = -1;
  Change();
}

// ---- choosing ----

void TCustomComboBox::ChooseByUser(Integer Index) {
  if (Index < 0 || Index >= FItems->Count()) return;
  // Choosing the same item again fires nothing, unless the text has come to differ from the item's
  // string.
  if (Index == FItemIndex && FLine.Text() == FItems->Strings(Index)) return;
  FItemIndex = Index;
  FLine.SetText(FItems->Strings(Index));
  if (Editable()) FLine.SelectAll();
  FScrollX = 0;
  // A choice that came from a click in the simple list already has the index there.
  if (FSimpleList != nullptr && FSimpleList->ItemIndex() != Index) FSimpleList->SetItemIndex(Index);
  UpdateCaret();
  Invalidate();
  // The handlers run last, when index, text and caret already agree, so they may read or change
  // the box.
  Click();
  Select();
}

// OnSelect takes the place of OnChange for a choice from the items; typed text reaches OnChange
// through EditChanged either way.
void TCustomComboBox::Select() {
  if (OnSelect) {
    OnSelect(this);
  } else {
    Change();
  }
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TCustomComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::MeasureItem(Integer Index, Integer& Height) {
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

// During DrawItemOn this is the canvas being drawn on, so one OnDrawItem handler serves both the
// box and the open list.
TCanvas& TCustomComboBox::Canvas() {
  return FDrawCanvas != nullptr ? *FDrawCanvas : SurfaceCanvas();
}

void TCustomComboBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  TCanvas& c = Canvas();
  // Filled before the index is checked, so that a call without a valid item still clears its
  // rectangle.
  c.FillRect(Rect);
  if (Index < 0 || Index >= FItems->Count()) return;
  const String& s = FItems->Strings(Index);
  c.TextRect(Rect, Rect.Left + 2, Rect.Top + (Rect.Height() - c.TextHeight(s)) / 2, s);
}

void TCustomComboBox::DrawItemOn(TCanvas& C, Integer Index, const TRect& Rect,
                                 TOwnerDrawState State) {
  // Takes the old pointer before it is replaced; a nested call thus returns to the outer canvas,
  // and a handler that raises leaves no dangling one.
  TRestore<TCanvas*> restore{FDrawCanvas, FDrawCanvas};
  FDrawCanvas = &C;
  if (OwnerDraw()) {
    DrawItem(Index, Rect, State);
  } else {
    // The standard styles write the item themselves.
    C.FillRect(Rect);
    if (Index >= 0 && Index < FItems->Count()) {
      const String& s = FItems->Strings(Index);
      C.TextRect(Rect, Rect.Left + 2, Rect.Top + (Rect.Height() - C.TextHeight(s)) / 2, s);
    }
  }
}

// ---- the drop-down list ----

Integer TCustomComboBox::DropDownItemWidth() {
  return 0;
}

bool TCustomComboBox::DroppedDown() const {
  return FDropDown && FDropDown->Dropped();
}

void TCustomComboBox::SetDroppedDown(bool Value) {
  // Also guarantees that FDropDown exists when closing, since DroppedDown is false without it.
  if (Value == DroppedDown()) return;
  if (!Value) {
    FDropDown->CloseUp(false);
    return;
  }
  if (FStyle == csSimple) return;
  // Runs before the items are copied, so an OnDropDown handler can still fill them.
  DropDown();
  if (!FDropDown) {
    FDropDown = std::make_unique<TDropDownForm>();
    FDropDown->OnCloseUp = [this](TObject*, bool Accept) { ListClosed(Accept); };
  }
  TCustomListBox& list = FDropDown->List();
  list.SetStyle(FStyle == csOwnerDrawVariable
                    ? lbOwnerDrawVariable
                    : (FStyle == csOwnerDrawFixed ? lbOwnerDrawFixed : lbStandard));
  list.SetItemHeight(ItemHeight());
  list.OnDrawItem = [this](TWinControl* Control, Integer I, const TRect& R, TOwnerDrawState S) {
    DrawItemOn(static_cast<TCustomControl*>(Control)->Canvas(), I, R, S);
  };
  list.OnMeasureItem = [this](TWinControl*, Integer I, Integer& H) { MeasureItem(I, H); };
  list.Font().Assign(&Font());
  list.SetColor(Color());
  // The list works on a copy with an index of its own: moving through it leaves FItemIndex alone
  // until ListClosed accepts.
  list.Items().Assign(FItems.get());
  list.SetItemIndex(FItemIndex);
  FDropDown->DropDown(*this, FDropDownCount, Width(), OwnerDraw() ? DropDownItemWidth() : 0);
  Invalidate();
}

void TCustomComboBox::ListClosed(bool Accept) {
  // The press that closed the list on the button (or anywhere on a list style's face) must not
  // open it again.
  FIgnorePress =
      detail::ClosedByPressIn(*FDropDown, *this, Editable() ? ButtonRect() : ClientRect());
  Invalidate();
  // Read before any handler runs. The choice is made ahead of CloseUp, so OnCloseUp already sees
  // the new item.
  const Integer chosen = FDropDown->List().ItemIndex();
  if (Accept && chosen >= 0) ChooseByUser(chosen);
  CloseUp();
}

// ---- painting ----

void TCustomComboBox::Paint() {
  TCanvas& c = SurfaceCanvas();
  const TRect t = TextRect();
  // The brush is changed below and put back at the end, so that drawing the face leaves the canvas
  // as it was found.
  const TColor brush = c.Brush().Color();
  const TBrushStyle style = c.Brush().Style();
  const bool focused = Focused();
  if (Editable()) {
    const Integer th = detail::MeasureCanvas(Font()).TextHeight(u"Wg");
    const bool sel = focused && FLine.SelLength() > 0;
    TCanvas& m = detail::MeasureCanvas(Font());
    const Integer x0 = TextX() - FScrollX;
    auto xOf = [&](Integer Pos) {
      return x0 + m.TextWidth(FLine.Text().substr(0, static_cast<std::size_t>(Pos)));
    };
    // Scrolled text starts left of the box (x0 below the margin) and is cut by the clip rectangle;
    // equal selection ends of 0 stand for no selection.
    detail::DrawTextLine(c, FLine.Text(), x0, t.Top + std::max((t.Height() - th) / 2, 0), th,
                         {t.Left + 2, t.Top, t.Right - 2, t.Bottom},
                         Enabled() ? Font().Color() : clGrayText, sel ? xOf(FLine.SelStart()) : 0,
                         sel ? xOf(FLine.SelStart() + FLine.SelLength()) : 0);
  } else {
    const TRect r{t.Left + 1, t.Top + 1, t.Right - 1, t.Bottom - 1};
    TOwnerDrawState state{odComboBoxEdit};
    // While the list is open the highlight belongs to the list, and the face is drawn plain.
    const bool highlight = focused && !DroppedDown();
    if (highlight) {
      state.Include(odSelected);
      state.Include(odFocused);
    }
    if (!Enabled()) state.Include(odDisabled);
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(highlight ? clHighlight : Color());
    c.Font().Assign(&Font());
    if (highlight) c.Font().SetColor(clHighlightText);
    // Set after the highlight colour, so that a disabled box is grey in either case.
    if (!Enabled()) c.Font().SetColor(clGrayText);
    // Without a chosen item no item drawing is called, so OnDrawItem is not given index -1 from
    // here.
    if (FItemIndex >= 0) {
      DrawItemOn(c, FItemIndex, r, state);
    } else if (highlight) {
      c.FillRect(r);
    }
    // A focused owner-drawn face shows the focus frame over the item drawing.
    if (highlight && OwnerDraw()) DrawFocusRect(c, r);
    c.Font().Assign(&Font());
  }
  TRect b = ButtonRect();
  if (b.Right > b.Left) {
    DrawButtonFace(c, b, DroppedDown());
    DrawArrowGlyph(c, b, adDown, Enabled() ? clBtnText : clGrayText);
  }
  c.Brush().SetColor(brush);
  c.Brush().SetStyle(style);
}

// ---- input ----

void TCustomComboBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // With the list open the box claims all keys, so that Enter and Escape reach it instead of
      // acting on the form's buttons.
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (DroppedDown() ? DLGC_WANTALLKEYS : 0);
      return;
    case WM_SETFOCUS:
      TCustomControl::WndProc(Message);
      if (Editable() && CreateCaret(Handle(), 1, detail::MeasureCanvas(Font()).TextHeight(u"Wg"))) {
        // UpdateCaret moves the caret only when this is set. A new caret starts hidden, so it is
        // placed first and then shown by one ShowCaret.
        FHasCaret = true;
        UpdateCaret();
        ShowCaret(Handle());
      }
      Invalidate();
      return;
    case WM_KEYDOWN:
      detail::DropDownKeyMessage(Message, DroppedDown(),
                                 [this](TMessage& M) { TCustomControl::WndProc(M); });
      return;
    case WM_KILLFOCUS:
      FSelecting = false;
      // Another window may own the caret by now, and DestroyCaret would remove it whoever the
      // owner is.
      if (FHasCaret && CaretOwner() == Handle()) DestroyCaret();
      FHasCaret = false;
      // Losing the focus closes the list without taking the highlighted item.
      SetDroppedDown(false);
      TCustomControl::WndProc(Message);
      Invalidate();
      return;
    default:
      TCustomControl::WndProc(Message);
  }
}

void TCustomComboBox::DoEnter() {
  // GetKeyState is negative while the button is down. Entering by keyboard selects the whole text;
  // entering by a click leaves the caret to MouseDown.
  if (Editable() && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
  TCustomControl::DoEnter();
}

void TCustomComboBox::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // The inherited call may have used up the key by setting it to 0.
  if (Key == 0) return;
  const bool ctrl = Shift.Contains(ssCtrl);
  if (FStyle != csSimple &&
      detail::DropDownKey(FDropDown.get(), Key, Shift, [this] { SetDroppedDown(true); }))
    return;
  const Integer count = FItems->Count();
  Integer target = -2;
  const Integer page = FSimpleList != nullptr ? FSimpleList->VisibleItemCount() : FDropDownCount;
  switch (Key) {
    case VK_UP:
      target = FItemIndex - 1;
      break;
    case VK_DOWN:
      target = FItemIndex + 1;
      break;
    case VK_PRIOR:
      // Pages overlap by one item: from index 10 with a page of 8 it goes to 3. In an editable box
      // this key, like Page Down, Home and End, belongs to the edit field.
      if (!Editable()) target = FItemIndex - page + 1;
      break;
    case VK_NEXT:
      if (!Editable()) target = FItemIndex + page - 1;
      break;
    case VK_HOME:
      if (!Editable()) target = 0;
      break;
    case VK_END:
      if (!Editable()) target = count - 1;
      break;
    default:
      break;
  }
  if (target != -2) {
    // Steps past either end stop there: index 2 minus a page of 8 gives -5, which becomes 0. The
    // key is used up even when there are no items.
    if (count > 0) ChooseByUser(std::clamp(target, 0, count - 1));
    Key = 0;
    return;
  }
  if (!Editable()) return;
  // The edit field's keys.
  const String before = FLine.Text();
  const bool shift = Shift.Contains(ssShift);
  if (ctrl && !shift && Key == 'A') {
    FLine.SelectAll();
  } else if (ctrl && !shift && (Key == 'C' || Key == VK_INSERT)) {
    FLine.CopyToClipboard();
  } else if ((ctrl && !shift && Key == 'X') || (shift && !ctrl && Key == VK_DELETE)) {
    FLine.CutToClipboard();
  } else if ((ctrl && !shift && Key == 'V') || (shift && !ctrl && Key == VK_INSERT)) {
    FLine.PasteFromClipboard();
  } else {
    FLine.KeyDown(Key, Shift);
  }
  // Comparing with the text from before lets keys such as Ctrl+C or Ctrl+A pass without a change
  // event.
  EditChanged(before);
}

void TCustomComboBox::KeyPress(Char& Key) {
  // The characters typed into the open list of a list style are the list's alone.
  if (Editable() || !DroppedDown()) TCustomControl::KeyPress(Key);
  // Control characters are dropped except backspace (8), so those sent along with Ctrl shortcuts
  // or Enter never become text.
  if (Key == 0 || (Key < 32 && Key != 8)) return;
  if (Editable()) {
    const String before = FLine.Text();
    FLine.KeyPress(Key);
    EditChanged(before);
    return;
  }
  // A letter goes to the next item that begins with it: after the highlighted item while the
  // list is open (so that the same letter again moves on), after the chosen one otherwise.
  const Integer count = FItems->Count();
  const String letter(1, Key);
  const Integer from = DroppedDown() ? FDropDown->List().ItemIndex() : FItemIndex;
  for (Integer k = 1; k <= count; ++k) {
    // Wraps round and tries the starting item last: with 4 items, from 3 the first tried is (3 + 1
    // + 4) % 4 = 0. Adding count keeps the sum positive when from is -1, where the search begins
    // at item 0.
    const Integer i = (from + k + count) % count;
    const String& s = FItems->Strings(i);
    if (!s.empty() && SameText(StringView(s).substr(0, 1), letter)) {
      if (DroppedDown()) {
        // In the open list only the highlight moves; the item is chosen, and events fire, when the
        // list closes with acceptance.
        FDropDown->List().SetItemIndex(i);
      } else {
        ChooseByUser(i);
      }
      return;
    }
  }
}

void TCustomComboBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) {
    // Taking the focus first creates the caret, which the placement below then moves.
    if (!Focused() && CanFocus()) SetFocus();
    // The mark set by ListClosed holds for one left press only, so it is cleared whether or not
    // this press would have opened the list.
    const bool ignore = FIgnorePress;
    FIgnorePress = false;
    const TRect b = ButtonRect();
    const bool onButton = X >= b.Left && X < b.Right && Y >= b.Top && Y < b.Bottom;
    // A list style opens from anywhere on its face, an editable box only from its button;
    // elsewhere the press places the caret and starts a selection.
    if (!ignore && (onButton || (!Editable() && FStyle != csSimple))) {
      SetDroppedDown(!DroppedDown());
    } else if (Editable() && !onButton && !Shift.Contains(ssDouble)) {
      FLine.MoveCaret(PosAtX(X), Shift.Contains(ssShift));
      FSelecting = true;
      UpdateCaret();
      Invalidate();
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomComboBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // Extends the selection from where the press put the caret, and repaints only when the pointer
  // reaches another character.
  if (FSelecting && Shift.Contains(ssLeft)) {
    const Integer pos = PosAtX(X);
    if (pos != FLine.CaretPos()) {
      FLine.MoveCaret(pos, true);
      UpdateCaret();
      Invalidate();
    }
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomComboBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) FSelecting = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomComboBox::FontChanged() {
  TCustomControl::FontChanged();
  // The item height follows the font unless an owner-drawn style has its own.
  AdjustHeight();
  Invalidate();
}

void TCustomComboBox::Resize() {
  TCustomControl::Resize();
  PlaceSimpleList();
  // A new width changes the text area, so the scroll position has to be worked out again.
  UpdateCaret();
}

void TCustomComboBox::Loaded() {
  TCustomControl::Loaded();
  // Brings sorting, index, text and lists in step once more, whatever order the properties were
  // loaded in.
  ItemsChanged();
}

}  // namespace kyt
