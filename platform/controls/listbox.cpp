// TCustomListBox: items, selection, scrolling, drawing and input.
#include <algorithm>

#include "platform/controls/stdctrls.h"
#include "platform/graphics/canvas_raster.h"
#include "platform/graphics/edges.h"
#include "platform/rtl/strings.h"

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

namespace detail {

void KeepSorted(TStringList& Items, Integer& Chosen, bool& Sorting, Integer& Placed) {
  const TStringList::TChange change = Items.LastChange();
  const Integer n = Items.Count();
  // The list is in order after every change told here: a deleted item leaves it so, and an
  // inserted one needs only its own place found; other changes, a look at the whole list.
  if (n < 2 || change.Kind == TStringList::TChange::lcDeleted) return;
  // The chosen item stays chosen where the sort puts it.
  const bool had = Chosen >= 0 && Chosen < n;
  const String chosen = had ? Items.Strings(Chosen) : String();
  Sorting = true;
  struct Reset {
    bool& Flag;
    ~Reset() { Flag = false; }
  } reset{Sorting};
  auto compare = [&](Integer I, const String& S) { return CompareText(Items.Strings(I), S); };
  // The first index in [Lo, Hi) whose string sorts after S (Equal: not before S).
  auto after = [&Items](Integer Lo, Integer Hi, const String& S, bool Equal) {
    return Items.FirstWhere(Lo, Hi, [&S, Equal](const String& Item) {
      const Integer c = CompareText(Item, S);
      return Equal ? c >= 0 : c > 0;
    });
  };
  bool moved = false;
  if (change.Kind == TStringList::TChange::lcInserted) {
    // The rest of the list is in order: the item goes where a stable sort puts it, after the
    // equal items before it and before the equal items after it.
    const Integer at = change.Index;
    const String s = Items.Strings(at);
    Integer to = at;
    if (at > 0 && compare(at - 1, s) > 0) {
      to = after(0, at, s, false);
    } else if (at + 1 < n && compare(at + 1, s) < 0) {
      to = after(at + 1, n, s, true) - 1;
    }
    moved = to != at;
    if (moved) {
      Items.Delete(at);
      Items.Insert(to, s);
    }
    Placed = to;
  } else {
    bool ordered = true;
    for (Integer i = 1; i < n && ordered; ++i) ordered = compare(i - 1, Items.Strings(i)) <= 0;
    if (!ordered) Items.Sort();
    moved = !ordered;
  }
  if (moved && had) {
    // The first item equal to it: among those that sort equal, which lie together.
    for (Integer i = after(0, n, chosen, true); i < n && compare(i, chosen) == 0; ++i)
      if (Items.Strings(i) == chosen) {
        Chosen = i;
        break;
      }
  }
}

}  // namespace detail

void TCustomListBox::ItemsChanged() {
  if (FSorting) return;
  // Outside the list's own report (a setting changed) the change reads as one of everything.
  const TStringList::TChange change = FItems->LastChange();
  Integer placed = change.Kind == TStringList::TChange::lcInserted ? change.Index : -1;
  if (FSorted) detail::KeepSorted(*FItems, FItemIndex, FSorting, placed);
  KeepHeights(change, placed);
  if (FMultiSelect) {
    UnselectAll();
    FAnchor = -1;
  }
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
      SetTopIndex(TopShowingLast(Value));
    }
  }
  Invalidate();
}

void TCustomListBox::CheckIndex(Integer Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  ItemsChanged();
}

void TCustomListBox::SetSorted(bool Value) {
  if (Value == FSorted) return;
  FSorted = Value;
  ItemsChanged();
}

void TCustomListBox::SetMultiSelect(bool Value) {
  if (Value == FMultiSelect) return;
  FMultiSelect = Value;
  UnselectAll();
  if (Value && FItemIndex >= 0) Select(FItemIndex, true);
  FAnchor = FItemIndex;
  Invalidate();
}

bool TCustomListBox::Selected(Integer Index) const {
  CheckIndex(Index);
  if (!FMultiSelect) return Index == FItemIndex;
  return IsSelected(Index);
}

void TCustomListBox::SetSelected(Integer Index, bool Value) {
  CheckIndex(Index);
  if (!FMultiSelect) {
    if (Value) {
      SetItemIndex(Index);
    } else if (Index == FItemIndex) {
      SetItemIndex(-1);
    }
    return;
  }
  Select(Index, Value);
  Invalidate();
}

bool TCustomListBox::IsSelected(Integer Index) const {
  return static_cast<std::size_t>(Index) < FSelection.size() &&
         FSelection[static_cast<std::size_t>(Index)] == FSelectionStamp;
}

void TCustomListBox::Select(Integer Index, bool Value) {
  if (static_cast<std::size_t>(Index) >= FSelection.size())
    FSelection.resize(static_cast<std::size_t>(Index) + 1, 0);
  FSelection[static_cast<std::size_t>(Index)] = Value ? FSelectionStamp : 0;
}

void TCustomListBox::UnselectAll() {
  // A new stamp unselects every item at once; the flags are rewritten only when it wraps.
  if (++FSelectionStamp == 0) {
    std::fill(FSelection.begin(), FSelection.end(), std::uint32_t{0});
    FSelectionStamp = 1;
  }
}

Integer TCustomListBox::SelCount() const {
  if (!FMultiSelect) return -1;
  return static_cast<Integer>(std::count(FSelection.begin(), FSelection.end(), FSelectionStamp));
}

void TCustomListBox::SelectAll() {
  if (!FMultiSelect) return;
  FSelection.assign(static_cast<std::size_t>(Count()), FSelectionStamp);
  Invalidate();
}

void TCustomListBox::ClearSelection() {
  if (!FMultiSelect) {
    SetItemIndex(-1);
    return;
  }
  UnselectAll();
  Invalidate();
}

void TCustomListBox::SelectRange(Integer From, Integer To, bool Keep) {
  if (!Keep) UnselectAll();
  if (From < 0) From = To;
  for (Integer i = std::min(From, To); i <= std::max(From, To); ++i)
    if (i >= 0 && i < Count()) Select(i, true);
  Invalidate();
}

void TCustomListBox::MeasureItem(Integer Index, Integer& Height) {
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

Integer TCustomListBox::Measured(Integer Index) {
  Integer h = FItemHeight;
  MeasureItem(Index, h);
  return std::max(h, 1);
}

void TCustomListBox::KeepHeights(const TStringList::TChange& Change, Integer Placed) {
  if (!FHeightsValid) return;
  using C = TStringList::TChange;
  const Integer n = Count(), had = FHeights.Count();
  if (Change.Kind == C::lcInserted && Placed >= 0 && had + 1 == n) {
    FHeights.Insert(Placed, Measured(Placed));
  } else if (Change.Kind == C::lcDeleted && had == n + 1) {
    FHeights.Erase(Change.Index);
  } else if (Change.Kind == C::lcReplaced && had == n && Change.Index < n &&
             (!FSorted || FItems->LastChange().Kind == C::lcReplaced)) {
    FHeights.Set(Change.Index, Measured(Change.Index));
  } else {
    FHeightsValid = false;
  }
}

Integer TCustomListBox::ItemHeightOf(Integer Index) const {
  if (FStyle != lbOwnerDrawVariable) return FItemHeight;
  if (!FHeightsValid) {
    FHeights.Clear();
    auto* self = const_cast<TCustomListBox*>(this);
    for (Integer i = 0; i < Count(); ++i) FHeights.Insert(i, self->Measured(i));
    FHeightsValid = true;
  }
  if (Index < 0 || Index >= FHeights.Count()) return FItemHeight;
  return FHeights.At(Index);
}

Integer TCustomListBox::TopShowingLast(Integer Index) const {
  Integer top = Index, used = ItemHeightOf(Index);
  while (top > 0 && used + ItemHeightOf(top - 1) <= ClientHeight()) used += ItemHeightOf(--top);
  return top;
}

void TCustomListBox::SetItemHeight(Integer Value) {
  Value = std::max(Value, 1);
  if (Value == FItemHeight) return;
  FItemHeight = Value;
  ItemsChanged();
}

Integer TCustomListBox::VisibleItemCount() const {
  if (FStyle != lbOwnerDrawVariable) return std::max(ClientHeight() / FItemHeight, 1);
  Integer n = 0, used = 0;
  for (Integer i = FTopIndex; i < Count() && used + ItemHeightOf(i) <= ClientHeight(); ++i) {
    used += ItemHeightOf(i);
    ++n;
  }
  return std::max(n, 1);
}

Integer TCustomListBox::MaxTopIndex() const {
  if (Count() == 0) return 0;
  if (FStyle != lbOwnerDrawVariable)
    return std::max(Count() - std::max(ClientHeight() / FItemHeight, 1), 0);
  return TopShowingLast(Count() - 1);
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
  Integer i = FTopIndex;
  if (FStyle != lbOwnerDrawVariable) {
    i += Pos.Y / FItemHeight;
  } else {
    for (Integer top = 0; i < Count() && top + ItemHeightOf(i) <= Pos.Y; ++i)
      top += ItemHeightOf(i);
  }
  if (i < Count()) return i;
  return Existing ? -1 : Count();
}

TRect TCustomListBox::ItemRect(Integer Index) const {
  Integer top = 0;
  if (FStyle != lbOwnerDrawVariable) {
    top = (Index - FTopIndex) * FItemHeight;
  } else {
    ItemHeightOf(Index);  // measured
    // The heights above item I, from the first item; places outside the items count ItemHeight.
    const Integer n = Count();
    const auto at = [this, n](Integer I) {
      return FHeights.Before(std::clamp(I, 0, n)) +
             Int64{FItemHeight} * (I > n ? I - n : std::min(I, 0));
    };
    top = static_cast<Integer>(
        std::clamp<Int64>(at(Index) - at(FTopIndex), -(Int64{1} << 30), Int64{1} << 30));
  }
  return {0, top, ClientWidth(), top + ItemHeightOf(Index)};
}

void TCustomListBox::UpdateScrollBar() {
  // The bar shows while the items do not fit; its page is the items in view.
  Integer total = 0;
  for (Integer i = 0; i < Count() && total <= ClientHeight(); ++i) total += ItemHeightOf(i);
  const bool need = total > ClientHeight();
  if (need != ScrollBarShown(SB_VERT)) ShowScrollBar(SB_VERT, need);
  SetScrollInfo(SB_VERT, {0, std::max(Count() - 1, 0), VisibleItemCount(), FTopIndex, 0});
}

void TCustomListBox::Paint() {
  const TRect client = ClientRect();
  const Integer framed = FramedItem();
  for (Integer i = FTopIndex; i < Count(); ++i) {
    const TRect r = ItemRect(i);
    if (r.Top >= client.Bottom) break;
    TOwnerDrawState state;
    if (FMultiSelect ? IsSelected(i) : i == FItemIndex) state.Include(odSelected);
    if (i == framed) state.Include(odFocused);
    if (!Enabled()) state.Include(odDisabled);
    PrepareItemCanvas(state);
    DrawItem(i, r, state);
    // The current item's focus frame goes over whatever the item drawing left, as desktop
    // lists show it (in a list of several selected items the only mark of the current one).
    if (state.Contains(odFocused)) DrawFocusRect(Canvas(), r);
  }
  // An empty focused list frames the place of its first item, so that the focus shows.
  if (framed == 0 && Count() == 0) DrawFocusRect(Canvas(), ItemRect(0));
}

bool TCustomListBox::ItemFocusShown() const {
  return Focused();
}

Integer TCustomListBox::FramedItem() const {
  if (!ItemFocusShown()) return -1;
  if (FItemIndex >= 0) return FItemIndex;
  // Without a current item a focused list frames its first one, where the arrow keys start.
  return Focused() ? 0 : -1;
}

void TCustomListBox::PrepareItemCanvas(TOwnerDrawState State) {
  TCanvas& c = Canvas();
  const bool selected = State.Contains(odSelected);
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(selected ? clHighlight : Color());
  c.Font().Assign(&Font());
  if (selected) c.Font().SetColor(clHighlightText);
}

void TCustomListBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) {
  if (FStyle != lbStandard && OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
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
  if (FMultiSelect) {
    // The arrow keys select the new item alone, or with Shift the range from the anchor; with
    // Ctrl they move the focused item only and keep the selection, so that Ctrl+Space can add
    // items that do not adjoin (as Ctrl-clicks do).
    const bool shift = FExtendedSelect && GetKeyState(VK_SHIFT) < 0;
    if (shift || GetKeyState(VK_CONTROL) >= 0) {
      if (!shift || FAnchor < 0) FAnchor = Index;
      SelectRange(FAnchor, Index, false);
    }
  }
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
    case VK_SPACE:
      // Ctrl+Space selects or deselects the focused item of a multi-selecting list, as a
      // Ctrl-click on it does.
      if (!FMultiSelect || !Shift.Contains(ssCtrl) || at < 0 || at >= Count()) return;
      Select(at, !IsSelected(at));
      FAnchor = at;
      Invalidate();
      Click();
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
    if (i >= 0 && FMultiSelect) {
      if (Shift.Contains(ssCtrl)) {
        Select(i, !IsSelected(i));
        FAnchor = i;
      } else if (Shift.Contains(ssShift) && FExtendedSelect && FAnchor >= 0) {
        SelectRange(FAnchor, i, false);
      } else {
        FAnchor = i;
        SelectRange(i, i, false);
      }
      Invalidate();
    }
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
    if (FMultiSelect && i != FItemIndex && !Shift.Contains(ssCtrl)) SelectRange(FAnchor, i, false);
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
