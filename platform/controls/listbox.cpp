// TCustomListBox: items, selection, scrolling, drawing and input.
#include <algorithm>

#include "platform/controls/stdctrls.h"
#include "platform/graphics/canvas_raster.h"

namespace kyt {

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TCustomControl(AOwner), FItems(std::make_unique<TStringList>()) {
  SetBounds(0, 0, 121, 97);
  SetParentColor(false);
  SetColor(clWindow);
  SetTabStop(true);
  SetBorderStyle(bsSingle);
  FItems->OnChange = [this](TObject*) { ItemsChanged(); };
}

TCustomListBox::~TCustomListBox() {
  FItems->OnChange = nullptr;
}

void TCustomListBox::ItemsChanged() {
  if (FItemIndex >= Count()) FItemIndex = Count() - 1;
  FTopIndex = std::clamp(FTopIndex, 0, MaxTopIndex());
  UpdateScrollBar();
  Invalidate();
}

void TCustomListBox::SetItemIndex(Integer Value) {
  if (Value < -1 || Value >= Count()) {
    throw EListError(u"List index out of bounds (" + IntToStr(Value) + u")");
  }
  if (Value == FItemIndex) return;
  FItemIndex = Value;
  if (Value >= 0) {
    if (Value < FTopIndex) {
      SetTopIndex(Value);
    } else if (Value >= FTopIndex + VisibleItemCount()) {
      SetTopIndex(Value - VisibleItemCount() + 1);
    }
  }
  Invalidate();
}

void TCustomListBox::SetItemHeight(Integer Value) {
  Value = std::max(Value, 1);
  if (Value == FItemHeight) return;
  FItemHeight = Value;
  ItemsChanged();
}

Integer TCustomListBox::VisibleItemCount() const {
  return std::max(ClientHeight() / FItemHeight, 1);
}

Integer TCustomListBox::MaxTopIndex() const {
  return std::max(Count() - VisibleItemCount(), 0);
}

void TCustomListBox::SetTopIndex(Integer Value) {
  Value = std::clamp(Value, 0, MaxTopIndex());
  if (Value == FTopIndex) return;
  FTopIndex = Value;
  UpdateScrollBar();
  Invalidate();
}

Integer TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) const {
  if (Pos.Y < 0) return Existing ? -1 : FTopIndex;
  const Integer i = FTopIndex + Pos.Y / FItemHeight;
  if (i < Count()) return i;
  return Existing ? -1 : Count();
}

TRect TCustomListBox::ItemRect(Integer Index) const {
  const Integer top = (Index - FTopIndex) * FItemHeight;
  return {0, top, ClientWidth(), top + FItemHeight};
}

void TCustomListBox::UpdateScrollBar() {
  // The bar shows while the items do not fit; its page is the items in view.
  const bool need = Count() * FItemHeight > ClientHeight();
  if (need != ScrollBarShown(SB_VERT)) ShowScrollBar(SB_VERT, need);
  SetScrollInfo(SB_VERT, {0, std::max(Count() - 1, 0), VisibleItemCount(), FTopIndex, 0});
}

void TCustomListBox::Paint() {
  const TRect client = ClientRect();
  for (Integer i = FTopIndex; i < Count(); ++i) {
    const TRect r = ItemRect(i);
    if (r.Top >= client.Bottom) break;
    TOwnerDrawState state;
    if (i == FItemIndex) state.Include(odSelected);
    if (Focused()) state.Include(odFocused);
    if (!Enabled()) state.Include(odDisabled);
    DrawItem(i, r, state);
  }
}

void TCustomListBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) {
  TCanvas& c = Canvas();
  const bool selected = State.Contains(odSelected);
  c.Brush().SetColor(selected ? clHighlight : Color());
  c.FillRect(Rect);
  c.Font().Assign(&Font());
  if (selected) c.Font().SetColor(clHighlightText);
  if (State.Contains(odDisabled)) c.Font().SetColor(clGrayText);
  const String& s = Items().Strings(Index);
  c.TextRect(Rect, Rect.Left + 2, Rect.Top + (Rect.Height() - c.TextHeight(s)) / 2, s);
}

void TCustomListBox::SelectByUser(Integer Index) {
  if (Count() == 0) return;
  Index = std::clamp(Index, 0, Count() - 1);
  if (Index == FItemIndex) return;
  SetItemIndex(Index);
  Click();
}

void TCustomListBox::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const Integer page = VisibleItemCount();
  const Integer at = FItemIndex;
  switch (Key) {
    case VK_UP:
      SelectByUser(at - 1);
      break;
    case VK_DOWN:
      SelectByUser(at + 1);
      break;
    case VK_PRIOR:
      SelectByUser(at - page + 1);
      break;
    case VK_NEXT:
      SelectByUser(at + page - 1);
      break;
    case VK_HOME:
      SelectByUser(0);
      break;
    case VK_END:
      SelectByUser(Count() - 1);
      break;
    default:
      return;
  }
  Key = 0;
}

void TCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) {
    if (CanFocus() && !Focused()) SetFocus();
    const Integer i = ItemAtPos({X, Y}, true);
    if (i >= 0 && i != FItemIndex) SetItemIndex(i);
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // Dragging with the button held moves the selection, scrolling at the edges.
  if (Shift.Contains(ssLeft) && MouseCapture() && Count() > 0) {
    Integer i;
    if (Y < 0) {
      i = FTopIndex - 1;
    } else if (Y >= ClientHeight()) {
      i = FTopIndex + VisibleItemCount();
    } else {
      i = ItemAtPos({X, Y}, false);
    }
    i = std::clamp(i, 0, Count() - 1);
    if (i != FItemIndex) SetItemIndex(i);
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomListBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_VSCROLL: {
      TWMScroll s(Message);
      const Integer page = VisibleItemCount();
      switch (s.ScrollCode()) {
        case SB_LINEUP:
          SetTopIndex(FTopIndex - 1);
          break;
        case SB_LINEDOWN:
          SetTopIndex(FTopIndex + 1);
          break;
        case SB_PAGEUP:
          SetTopIndex(FTopIndex - page);
          break;
        case SB_PAGEDOWN:
          SetTopIndex(FTopIndex + page);
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          SetTopIndex(s.Pos());
          break;
        case SB_TOP:
          SetTopIndex(0);
          break;
        case SB_BOTTOM:
          SetTopIndex(MaxTopIndex());
          break;
        default:
          break;
      }
      return;
    }
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    case WM_SIZE:
      TCustomControl::WndProc(Message);
      FTopIndex = std::clamp(FTopIndex, 0, MaxTopIndex());
      UpdateScrollBar();
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate();
      break;
    default:
      break;
  }
  TCustomControl::WndProc(Message);
}

}  // namespace kyt
