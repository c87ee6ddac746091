// TTreeNode, TTreeNodes and TCustomTreeView.
#include <algorithm>

#include "platform/controls/comctrls.h"
#include "platform/controls/measure.h"
#include "platform/graphics/edges.h"

namespace kyt {

namespace {

[[noreturn]] void RaiseNodeIndex(Integer Index) {
  throw EListError(u"Tree node index out of range (" + IntToStr(Index) + u")");
}

// A dotted line of one pixel, every other pixel set (by the parity of x + y, so that lines
// meeting at a corner line up).
void DotsH(TCanvas& C, Integer X1, Integer X2, Integer Y, TColor Color) {
  for (Integer x = std::min(X1, X2); x < std::max(X1, X2); ++x)
    if ((x + Y) % 2 == 0) C.SetPixels(x, Y, Color);
}
void DotsV(TCanvas& C, Integer X, Integer Y1, Integer Y2, TColor Color) {
  for (Integer y = std::min(Y1, Y2); y < std::max(Y1, Y2); ++y)
    if ((X + y) % 2 == 0) C.SetPixels(X, y, Color);
}

}  // namespace

// ---- TTreeNode -------------------------------------------------------------------------------

TTreeNode::~TTreeNode() = default;

TCustomTreeView* TTreeNode::TreeView() const {
  return FOwner->Owner();
}

void TTreeNode::SetText(const String& Value) {
  if (Value == FText) return;
  TCustomTreeView* tv = TreeView();
  const bool shown = FRowWidth >= 0;
  if (tv != nullptr && shown) tv->CountRow(this, false);
  FText = Value;
  if (tv != nullptr && shown) tv->CountRow(this, true);
  FOwner->Changed();
}

std::deque<std::unique_ptr<TTreeNode>>& TTreeNode::Siblings() const {
  return FParent != nullptr ? FParent->FChildren : FOwner->FRoots;
}

std::size_t& TTreeNode::SiblingsNumbered() const {
  return FParent != nullptr ? FParent->FChildrenNumbered : FOwner->FRootsNumbered;
}

Integer TTreeNode::Index() const {
  const auto& list = Siblings();
  const auto i = static_cast<std::size_t>(FIndex);
  if (i < list.size() && list[i].get() == this) return FIndex;
  // Numbers the siblings after the last one numbered, up to this one.
  std::size_t& numbered = SiblingsNumbered();
  numbered = std::min(numbered, list.size());
  while (numbered < list.size()) {
    TTreeNode* n = list[numbered].get();
    n->FIndex = static_cast<Integer>(numbered++);
    if (n == this) break;
  }
  return FIndex;
}

TTreeNode* TTreeNode::Item(Integer Index) const {
  if (Index < 0 || Index >= Count()) RaiseNodeIndex(Index);
  return FChildren[static_cast<std::size_t>(Index)].get();
}

TTreeNode* TTreeNode::GetFirstChild() const {
  return FChildren.empty() ? nullptr : FChildren.front().get();
}

TTreeNode* TTreeNode::GetLastChild() const {
  return FChildren.empty() ? nullptr : FChildren.back().get();
}

TTreeNode* TTreeNode::GetNextSibling() const {
  const auto& s = Siblings();
  const auto i = static_cast<std::size_t>(Index() + 1);
  return i < s.size() ? s[i].get() : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
  const Integer i = Index();
  return i > 0 ? Siblings()[static_cast<std::size_t>(i - 1)].get() : nullptr;
}

TTreeNode* TTreeNode::GetNext() const {
  if (!FChildren.empty()) return FChildren.front().get();
  for (const TTreeNode* n = this; n != nullptr; n = n->FParent)
    if (TTreeNode* s = n->GetNextSibling()) return s;
  return nullptr;
}

TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* n = GetPrevSibling();
  if (n == nullptr) return FParent;
  while (!n->FChildren.empty()) n = n->FChildren.back().get();
  return n;
}

TTreeNode* TTreeNode::GetNextVisible() const {
  if (FExpanded && !FChildren.empty()) return FChildren.front().get();
  for (const TTreeNode* n = this; n != nullptr; n = n->FParent)
    if (TTreeNode* s = n->GetNextSibling()) return s;
  return nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const {
  TTreeNode* n = GetPrevSibling();
  if (n == nullptr) return FParent;
  while (n->FExpanded && !n->FChildren.empty()) n = n->FChildren.back().get();
  return n;
}

Integer TTreeNode::Level() const {
  Integer l = 0;
  for (const TTreeNode* p = FParent; p != nullptr; p = p->FParent) ++l;
  return l;
}

Integer TTreeNode::AbsoluteIndex() const {
  return FOwner->AbsIndexOf(this);
}

void TTreeNode::SetHasChildren(bool Value) {
  if (Value == FHasChildren) return;
  FHasChildren = Value;
  FOwner->Changed();
}

void TTreeNode::Expand(bool Recurse) {
  TCustomTreeView* tv = TreeView();
  if (!FExpanded && HasChildren() && (tv == nullptr || tv->CanExpand(this))) {
    FExpanded = true;
    // A node that found no children keeps no button.
    if (FChildren.empty()) FHasChildren = false;
    FOwner->Reshaped();
    if (tv != nullptr) {
      tv->CountRowsBelow(this, true);
      tv->Expand(this);
    }
    FOwner->Changed();
  }
  if (Recurse) {
    for (std::size_t i = 0; i < FChildren.size(); ++i) FChildren[i]->Expand(true);
  }
}

void TTreeNode::Collapse(bool Recurse) {
  TCustomTreeView* tv = TreeView();
  if (FExpanded && (tv == nullptr || tv->CanCollapse(this))) {
    FExpanded = false;
    FOwner->Reshaped();
    if (tv != nullptr) {
      tv->CountRowsBelow(this, false);
      // A selected node that is hidden now gives the selection to this node.
      for (const TTreeNode* p = tv->FSelected != nullptr ? tv->FSelected->FParent : nullptr;
           p != nullptr; p = p->FParent) {
        if (p == this) {
          tv->SetSelected(this);
          break;
        }
      }
      tv->Collapse(this);
    }
    FOwner->Changed();
  }
  if (Recurse) {
    for (std::size_t i = 0; i < FChildren.size(); ++i) FChildren[i]->Collapse(true);
  }
}

bool TTreeNode::IsVisible() const {
  for (const TTreeNode* p = FParent; p != nullptr; p = p->FParent)
    if (!p->FExpanded) return false;
  return true;
}

void TTreeNode::MakeVisible() {
  std::vector<TTreeNode*> chain;
  for (TTreeNode* p = FParent; p != nullptr; p = p->FParent) chain.push_back(p);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Expand(false);
}

TRect TTreeNode::DisplayRect(bool TextOnly) const {
  TCustomTreeView* tv = TreeView();
  const Integer row = tv != nullptr ? tv->RowOf(this) : -1;
  if (row < 0) return {};
  const Integer h = tv->ItemHeight();
  const Integer y = (row - tv->FTopRow) * h;
  if (!TextOnly) return {0, y, tv->ClientWidth(), y + h};
  const Integer x = tv->TextLeft(this);
  const Integer w = detail::MeasureCanvas(tv->Font()).TextWidth(FText);
  return {x - 1, y, x + w + 2, y + h};
}

bool TTreeNode::Selected() const {
  TCustomTreeView* tv = TreeView();
  return tv != nullptr && tv->FSelected == this;
}

void TTreeNode::SetSelected(bool Value) {
  TCustomTreeView* tv = TreeView();
  if (tv == nullptr) return;
  if (Value) {
    tv->SetSelected(this);
  } else if (tv->FSelected == this) {
    tv->SetSelected(nullptr);
  }
}

void TTreeNode::DeleteChildren() {
  FOwner->BeginUpdate();
  struct End {
    TTreeNodes& N;
    ~End() { N.EndUpdate(); }
  } end{*FOwner};
  while (!FChildren.empty()) FOwner->Delete(FChildren.back().get());
  FHasChildren = false;
  FExpanded = false;
}

void TTreeNode::Delete() {
  FOwner->Delete(this);
}

// ---- TTreeNodes ------------------------------------------------------------------------------

TTreeNodes::~TTreeNodes() = default;

std::deque<std::unique_ptr<TTreeNode>>& TTreeNodes::ListOf(TTreeNode* Parent) {
  return Parent != nullptr ? Parent->FChildren : FRoots;
}

TTreeNode* TTreeNodes::InsertAt(TTreeNode* Parent, std::size_t Index, const String& S, void* Ptr) {
  auto& list = ListOf(Parent);
  std::unique_ptr<TTreeNode> node(new TTreeNode(this));
  node->FParent = Parent;
  node->FText = S;
  node->FData = Ptr;
  TTreeNode* n = node.get();
  const std::size_t at = std::min(Index, list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
  n->FIndex = static_cast<Integer>(at);
  std::size_t& numbered = n->SiblingsNumbered();
  numbered = std::min(numbered, at);
  ++FCount;
  ++FShape;
  // A new node comes just after the node before it in tree order (the last descendant of its
  // previous sibling, or its parent), and so in the rows when it shows.
  if (FOrder.Valid) {
    const TTreeNode* prev = n->GetPrev();
    const Integer place = prev != nullptr ? AbsIndexOf(prev) : -1;
    if (prev != nullptr && place < 0) {
      FOrder.Valid = false;
    } else {
      FOrder.Insert(static_cast<std::size_t>(place + 1), n);
    }
  }
  // Shown at once under a shown, expanded parent (or at the top).
  if (FOwner != nullptr && (Parent == nullptr || (Parent->FExpanded && Parent->FRowWidth >= 0))) {
    FOwner->CountRow(n, true);
    detail::TNodeSequence& rows = FOwner->FRows;
    if (rows.Valid) {
      const TTreeNode* prev = n->GetPrevVisible();
      const Integer row = FOwner->RowOf(prev);
      if (prev != nullptr && row < 0) {
        rows.Valid = false;
      } else {
        rows.Insert(static_cast<std::size_t>(row + 1), n);
      }
    }
  }
  Changed();
  return n;
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const String& S, void* Ptr) {
  TTreeNode* parent = Sibling != nullptr ? Sibling->FParent : nullptr;
  return InsertAt(parent, ListOf(parent).size(), S, Ptr);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* Sibling, const String& S) {
  return InsertAt(Sibling != nullptr ? Sibling->FParent : nullptr, 0, S, nullptr);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const String& S, void* Ptr) {
  return InsertAt(Parent, ListOf(Parent).size(), S, Ptr);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const String& S) {
  return InsertAt(Parent, 0, S, nullptr);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const String& S) {
  if (Sibling == nullptr) return InsertAt(nullptr, FRoots.size(), S, nullptr);
  return InsertAt(Sibling->FParent, static_cast<std::size_t>(Sibling->Index()), S, nullptr);
}

TTreeNode* TTreeNodes::GetFirstNode() const {
  return FRoots.empty() ? nullptr : FRoots.front().get();
}

TTreeNode* TTreeNodes::Item(Integer Index) const {
  if (Index < 0 || Index >= FCount) RaiseNodeIndex(Index);
  return Order()[static_cast<std::size_t>(Index)];
}

namespace detail {

Integer TNodeSequence::PlaceOf(const TTreeNode* Node, Integer TTreeNode::*Place) {
  const Integer held = Node->*Place;
  if (held >= 0 && static_cast<std::size_t>(held) < Numbered &&
      Nodes[static_cast<std::size_t>(held)] == Node)
    return held;
  while (Numbered < Nodes.size()) {
    TTreeNode* n = Nodes[Numbered];
    n->*Place = static_cast<Integer>(Numbered++);
    if (n == Node) return n->*Place;
  }
  return -1;
}

void TNodeSequence::Fill(TTreeNode* First, TTreeNode* (TTreeNode::*Next)() const,
                         Integer TTreeNode::*Place) {
  Nodes.clear();
  for (TTreeNode* n = First; n != nullptr; n = (n->*Next)()) {
    n->*Place = static_cast<Integer>(Nodes.size());
    Nodes.push_back(n);
  }
  Numbered = Nodes.size();
  Valid = true;
}

void TNodeSequence::Insert(std::size_t At, TTreeNode* Node) {
  Nodes.insert(Nodes.begin() + static_cast<std::ptrdiff_t>(At), Node);
  Numbered = std::min(Numbered, At);
}

void TNodeSequence::Erase(std::size_t At, std::size_t Count) {
  const auto from = Nodes.begin() + static_cast<std::ptrdiff_t>(At);
  Nodes.erase(from, from + static_cast<std::ptrdiff_t>(Count));
  Numbered = std::min(Numbered, At);
}

}  // namespace detail

const std::deque<TTreeNode*>& TTreeNodes::Order() const {
  if (!FOrder.Valid) FOrder.Fill(GetFirstNode(), &TTreeNode::GetNext, &TTreeNode::FAbsIndex);
  return FOrder.Nodes;
}

Integer TTreeNodes::AbsIndexOf(const TTreeNode* Node) const {
  Order();
  return FOrder.PlaceOf(Node, &TTreeNode::FAbsIndex);
}

void TTreeNodes::Reshaped() {
  FOrder.Valid = false;
  if (FOwner != nullptr) FOwner->FRows.Valid = false;
}

void TTreeNodes::Removing(TTreeNode* Node) {
  for (auto& c : Node->FChildren) Removing(c.get());
  if (FOwner != nullptr) FOwner->NodeRemoving(Node);
  --FCount;
}

void TTreeNodes::Delete(TTreeNode* Node) {
  if (Node == nullptr || Node->FOwner != this) return;
  TCustomTreeView* tv = FOwner;
  const bool hadSelection = tv != nullptr && tv->FSelected != nullptr;
  // The node and its descendants leave the orders from the node's place: as many as leave the
  // count of nodes and of shown rows.
  const Integer place = FOrder.Valid ? FOrder.PlaceOf(Node, &TTreeNode::FAbsIndex) : -1;
  const Integer row = tv != nullptr && tv->FRows.Valid ? tv->RowOf(Node) : -1;
  const Integer nodes = FCount, rows = tv != nullptr ? tv->FRowCount : 0;
  const std::uint64_t shape = ++FShape;
  Removing(Node);
  auto& list = ListOf(Node->FParent);
  const auto at = static_cast<std::size_t>(Node->Index());
  std::size_t& numbered = Node->SiblingsNumbered();
  numbered = std::min(numbered, at);
  std::unique_ptr<TTreeNode> gone = std::move(list[at]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
  gone.reset();
  if (shape != FShape) {
    Reshaped();  // a handler changed the tree meanwhile
  } else {
    if (place >= 0 && FOrder.Valid) {
      FOrder.Erase(static_cast<std::size_t>(place), static_cast<std::size_t>(nodes - FCount));
    } else {
      FOrder.Valid = false;
    }
    if (tv != nullptr && tv->FRows.Valid) {
      const Integer shown = rows - tv->FRowCount;
      if (row >= 0) {
        tv->FRows.Erase(static_cast<std::size_t>(row), static_cast<std::size_t>(shown));
      } else if (shown != 0) {
        tv->FRows.Valid = false;
      }
    }
  }
  Changed();
  if (hadSelection && tv->FSelected == nullptr && !tv->FDestroying) tv->Change(nullptr);
}

void TTreeNodes::Clear() {
  if (FRoots.empty()) return;
  TCustomTreeView* tv = FOwner;
  const bool hadSelection = tv != nullptr && tv->FSelected != nullptr;
  Reshaped();
  for (auto& r : FRoots) Removing(r.get());
  FRoots.clear();
  FCount = 0;
  Reshaped();
  if (tv != nullptr) tv->FTopRow = 0;
  Changed();
  if (hadSelection && !tv->FDestroying) tv->Change(nullptr);
}

void TTreeNodes::BeginUpdate() {
  ++FUpdateCount;
}

void TTreeNodes::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TTreeNodes::Changed() {
  if (FUpdateCount == 0 && FOwner != nullptr) FOwner->TreeChanged();
}

// ---- TCustomTreeView -------------------------------------------------------------------------

TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TCustomControl(AOwner), FItems(std::make_unique<TTreeNodes>(this)) {
  SetBounds(0, 0, 121, 97);
  SetParentColor(false);
  SetColor(clWindow);
  SetTabStop(true);
  SetBorderStyle(bsSingle);
}

TCustomTreeView::~TCustomTreeView() {
  FDestroying = true;
  FItems->FOwner = nullptr;
  FItems.reset();
}

Integer TCustomTreeView::ItemHeight() const {
  return detail::MeasureCanvas(Font()).TextHeight(u"Wg") + 2;
}

Integer TCustomTreeView::VisibleRowCount() const {
  return std::max(ClientHeight() / ItemHeight(), 1);
}

std::vector<TTreeNode*> TCustomTreeView::VisibleNodes() const {
  const auto& rows = Rows();
  return {rows.begin(), rows.end()};
}

const std::deque<TTreeNode*>& TCustomTreeView::Rows() const {
  if (!FRows.Valid)
    FRows.Fill(FItems->GetFirstNode(), &TTreeNode::GetNextVisible, &TTreeNode::FRow);
  return FRows.Nodes;
}

Integer TCustomTreeView::RowOf(const TTreeNode* Node) const {
  if (Node == nullptr) return -1;
  Rows();
  return FRows.PlaceOf(Node, &TTreeNode::FRow);
}

void TCustomTreeView::CountRow(TTreeNode* Node, bool Shown) {
  if (Shown == (Node->FRowWidth >= 0)) return;
  if (Shown) {
    Node->FRowWidth = RowWidth(Node);
    ++FRowWidths[Node->FRowWidth];
    ++FRowCount;
  } else {
    const auto it = FRowWidths.find(Node->FRowWidth);
    if (--it->second == 0) FRowWidths.erase(it);
    Node->FRowWidth = -1;
    --FRowCount;
  }
}

void TCustomTreeView::CountRowsBelow(TTreeNode* Node, bool Shown) {
  // Only a shown node's children are shown with it; a hidden one's were not counted.
  if (Shown && Node->FRowWidth < 0) return;
  std::vector<TTreeNode*> todo{Node};
  while (!todo.empty()) {
    TTreeNode* n = todo.back();
    todo.pop_back();
    for (const auto& c : n->FChildren) {
      CountRow(c.get(), Shown);
      if (c->FExpanded) todo.push_back(c.get());
    }
  }
}

void TCustomTreeView::RecountRows() {
  for (TTreeNode* n : Rows()) n->FRowWidth = -1;
  FRowWidths.clear();
  FRowCount = 0;
  for (TTreeNode* n : Rows()) CountRow(n, true);
}

Integer TCustomTreeView::ColumnCentre(const TTreeNode* Node) const {
  const Integer col = Node->Level() + (FShowRoot ? 1 : 0) - 1;
  return -FScrollX + col * FIndent + FIndent / 2;
}

Integer TCustomTreeView::TextLeft(const TTreeNode* Node) const {
  return -FScrollX + (Node->Level() + (FShowRoot ? 1 : 0)) * FIndent + 2;
}

Integer TCustomTreeView::RowWidth(const TTreeNode* Node) const {
  return TextLeft(Node) + FScrollX + detail::MeasureCanvas(Font()).TextWidth(Node->Text()) + 4;
}

TTreeNode* TCustomTreeView::GetNodeAt(Integer X, Integer Y) const {
  (void)X;
  if (Y < 0) return nullptr;
  const auto row = static_cast<std::size_t>(FTopRow + Y / ItemHeight());
  const auto& rows = Rows();
  return row < rows.size() ? rows[row] : nullptr;
}

TTreeNode* TCustomTreeView::TopItem() const {
  return GetNodeAt(0, 0);
}

void TCustomTreeView::SetTopItem(TTreeNode* Node) {
  const Integer row = RowOf(Node);
  if (row < 0) return;
  FTopRow = row;
  TreeChanged();
}

void TCustomTreeView::TreeChanged() {
  if (FDestroying || FItems == nullptr || FItems->FUpdateCount > 0) return;
  UpdateScrollBars();
  Invalidate();
}

void TCustomTreeView::UpdateScrollBars() {
  if (FLayingOut) return;
  FLayingOut = true;
  struct Reset {
    bool& Flag;
    ~Reset() { Flag = false; }
  } reset{FLayingOut};
  const Integer widest = FRowWidths.empty() ? 0 : FRowWidths.rbegin()->first;
  const Integer count = FRowCount;
  // Showing one bar takes room from the other direction: decide twice.
  for (int pass = 0; pass < 2; ++pass) {
    ShowScrollBar(SB_VERT, count > VisibleRowCount());
    ShowScrollBar(SB_HORZ, widest > ClientWidth());
  }
  FTopRow = std::clamp(FTopRow, 0, std::max(count - VisibleRowCount(), 0));
  FScrollX = ScrollBarShown(SB_HORZ) ? std::clamp(FScrollX, 0, widest - ClientWidth()) : 0;
  if (ScrollBarShown(SB_VERT)) {
    TScrollInfo v;
    v.Max = std::max(count - 1, 0);
    v.Page = VisibleRowCount();
    v.Pos = FTopRow;
    SetScrollInfo(SB_VERT, v);
  }
  if (ScrollBarShown(SB_HORZ)) {
    TScrollInfo h;
    h.Max = std::max(widest - 1, 0);
    h.Page = ClientWidth();
    h.Pos = FScrollX;
    SetScrollInfo(SB_HORZ, h);
  }
}

void TCustomTreeView::ScrollIntoView(TTreeNode* Node) {
  const Integer row = RowOf(Node);
  if (row < 0) return;
  if (row < FTopRow) FTopRow = row;
  if (row >= FTopRow + VisibleRowCount()) FTopRow = row - VisibleRowCount() + 1;
  TreeChanged();
}

void TCustomTreeView::NodeRemoving(TTreeNode* Node) {
  CountRow(Node, false);
  if (!FDestroying) Delete(Node);
  if (Node == FSelected) FSelected = nullptr;
  if (Node == FHotNode) FHotNode = nullptr;
}

void TCustomTreeView::SetSelected(TTreeNode* Node) {
  if (Node == FSelected) return;
  if (Node != nullptr && Node->FOwner != FItems.get()) return;
  if (!CanChange(Node)) return;
  if (Node != nullptr) Node->MakeVisible();
  FSelected = Node;
  ScrollIntoView(Node);
  Invalidate();
  Change(Node);
}

void TCustomTreeView::Change(TTreeNode* Node) {
  if (OnChange) OnChange(this, Node);
}

bool TCustomTreeView::CanChange(TTreeNode* Node) {
  bool allow = true;
  if (OnChanging) OnChanging(this, Node, allow);
  return allow;
}

bool TCustomTreeView::CanExpand(TTreeNode* Node) {
  bool allow = true;
  if (OnExpanding) OnExpanding(this, Node, allow);
  return allow;
}

void TCustomTreeView::Expand(TTreeNode* Node) {
  if (OnExpanded) OnExpanded(this, Node);
}

bool TCustomTreeView::CanCollapse(TTreeNode* Node) {
  bool allow = true;
  if (OnCollapsing) OnCollapsing(this, Node, allow);
  return allow;
}

void TCustomTreeView::Collapse(TTreeNode* Node) {
  if (OnCollapsed) OnCollapsed(this, Node);
}

void TCustomTreeView::Delete(TTreeNode* Node) {
  if (OnDeletion) OnDeletion(this, Node);
}

void TCustomTreeView::FullExpand() {
  FItems->BeginUpdate();
  struct End {
    TTreeNodes& N;
    ~End() { N.EndUpdate(); }
  } end{*FItems};
  for (std::size_t i = 0; i < FItems->FRoots.size(); ++i) FItems->FRoots[i]->Expand(true);
}

void TCustomTreeView::FullCollapse() {
  FItems->BeginUpdate();
  struct End {
    TTreeNodes& N;
    ~End() { N.EndUpdate(); }
  } end{*FItems};
  for (std::size_t i = 0; i < FItems->FRoots.size(); ++i) FItems->FRoots[i]->Collapse(true);
}

void TCustomTreeView::SetShowButtons(bool Value) {
  if (Value == FShowButtons) return;
  FShowButtons = Value;
  TreeChanged();
}

void TCustomTreeView::SetShowLines(bool Value) {
  if (Value == FShowLines) return;
  FShowLines = Value;
  TreeChanged();
}

void TCustomTreeView::SetShowRoot(bool Value) {
  if (Value == FShowRoot) return;
  FShowRoot = Value;
  RecountRows();
  TreeChanged();
}

void TCustomTreeView::SetHotTrack(bool Value) {
  if (Value == FHotTrack) return;
  FHotTrack = Value;
  if (!Value) FHotNode = nullptr;
  Invalidate();
}

void TCustomTreeView::SetHideSelection(bool Value) {
  if (Value == FHideSelection) return;
  FHideSelection = Value;
  Invalidate();
}

void TCustomTreeView::SetIndent(Integer Value) {
  Value = std::max(Value, 1);
  if (Value == FIndent) return;
  FIndent = Value;
  RecountRows();
  TreeChanged();
}

bool TCustomTreeView::OnButton(const TTreeNode* Node, Integer X) const {
  if (!FShowButtons || !Node->HasChildren()) return false;
  if (Node->Level() + (FShowRoot ? 1 : 0) == 0) return false;
  const Integer cx = ColumnCentre(Node);
  return X >= cx - FIndent / 2 && X < cx - FIndent / 2 + FIndent;
}

void TCustomTreeView::ToggleExpanded(TTreeNode* Node) {
  Node->Expanded() ? Node->Collapse(false) : Node->Expand(false);
}

void TCustomTreeView::Paint() {
  TCanvas& c = Canvas();
  const Integer h = ItemHeight();
  const auto& rows = Rows();
  const Integer last = std::min(FTopRow + VisibleRowCount() + 1, static_cast<Integer>(rows.size()));
  const TColor brush = c.Brush().Color();
  const TBrushStyle style = c.Brush().Style();
  const TColor font = c.Font().Color();
  const TFontStyles fontStyle = c.Font().Style();
  const TColor lineColor = ColorToRGB(clGray);
  // A focused tree frames its selected node, or without one its first row, where the arrow
  // keys start.
  const TTreeNode* framed = Focused() ? KeyNode() : nullptr;
  for (Integer i = FTopRow; i < last; ++i) {
    TTreeNode* n = rows[static_cast<std::size_t>(i)];
    const Integer y = (i - FTopRow) * h, cy = y + h / 2;
    const bool hasColumn = n->Level() + (FShowRoot ? 1 : 0) > 0;
    const Integer cx = ColumnCentre(n);
    if (FShowLines) {
      if (hasColumn) {
        DotsH(c, cx, TextLeft(n) - 2, cy, lineColor);
        if (n->FParent != nullptr || n->GetPrevSibling() != nullptr) DotsV(c, cx, y, cy, lineColor);
        if (n->GetNextSibling() != nullptr) DotsV(c, cx, cy, y + h, lineColor);
      }
      for (const TTreeNode* a = n->FParent; a != nullptr; a = a->FParent) {
        if (a->Level() + (FShowRoot ? 1 : 0) > 0 && a->GetNextSibling() != nullptr)
          DotsV(c, ColumnCentre(a), y, y + h, lineColor);
      }
    }
    if (FShowButtons && hasColumn && n->HasChildren()) {
      const TRect box{cx - 4, cy - 4, cx + 5, cy + 5};
      c.Brush().SetStyle(bsSolid);
      c.Brush().SetColor(Color());
      c.FillRect(box);
      c.Brush().SetColor(clGray);
      c.FrameRect(box);
      c.Brush().SetColor(clWindowText);
      c.FillRect({cx - 2, cy, cx + 3, cy + 1});
      if (!n->Expanded()) c.FillRect({cx, cy - 2, cx + 1, cy + 3});
    }
    const Integer tx = TextLeft(n);
    const Integer tw = c.TextWidth(n->Text());
    const bool selected = n == FSelected && (Focused() || !FHideSelection);
    c.Brush().SetStyle(bsClear);
    c.Font().SetColor(Enabled() ? Font().Color() : clGrayText);
    if (selected) {
      c.Brush().SetStyle(bsSolid);
      c.Brush().SetColor(Focused() ? clHighlight : clBtnFace);
      c.FillRect({tx - 1, y, tx + tw + 2, y + h});
      c.Brush().SetStyle(bsClear);
      if (Focused()) c.Font().SetColor(clHighlightText);
    } else if (FHotTrack && n == FHotNode) {
      TFontStyles s = fontStyle;
      s.Include(fsUnderline);
      c.Font().SetStyle(s);
      c.Font().SetColor(clHotLight);
    }
    c.TextOut(tx, y + 1, n->Text());
    c.Font().SetStyle(fontStyle);
    if (n == framed) DrawFocusRect(c, {tx - 1, y, tx + tw + 2, y + h});
  }
  // An empty focused tree frames the place of its first row, across the control, so that the
  // focus shows.
  if (Focused() && rows.empty()) DrawFocusRect(c, {0, 0, ClientWidth(), h});
  c.Font().SetColor(font);
  c.Brush().SetColor(brush);
  c.Brush().SetStyle(style);
}

void TCustomTreeView::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TCustomControl::WndProc(Message);
      Invalidate();
      return;
    case CM_MOUSELEAVE:
      if (FHotNode != nullptr) {
        FHotNode = nullptr;
        Invalidate();
      }
      break;
    case WM_VSCROLL:
    case WM_HSCROLL: {
      TWMScroll m(Message);
      const bool vertical = Message.Msg == WM_VSCROLL;
      const Integer line = vertical ? 1 : FIndent;
      const Integer page = vertical ? VisibleRowCount() : ClientWidth();
      Integer& pos = vertical ? FTopRow : FScrollX;
      switch (m.ScrollCode()) {
        case SB_LINEUP:
          pos -= line;
          break;
        case SB_LINEDOWN:
          pos += line;
          break;
        case SB_PAGEUP:
          pos -= page;
          break;
        case SB_PAGEDOWN:
          pos += page;
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          pos = m.Pos();
          break;
        case SB_TOP:
          pos = 0;
          break;
        case SB_BOTTOM:
          pos = FItems->Count() * (vertical ? 1 : FIndent) + ClientWidth();
          break;
        default:
          return;
      }
      TreeChanged();
      return;
    }
    default:
      break;
  }
  TCustomControl::WndProc(Message);
}

TTreeNode* TCustomTreeView::KeyNode() const {
  if (FSelected != nullptr) return FSelected;
  const auto& rows = Rows();
  return rows.empty() ? nullptr : rows.front();
}

void TCustomTreeView::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const auto& rows = Rows();
  if (rows.empty()) return;
  const Integer row = FSelected != nullptr ? RowOf(FSelected) : -1;
  const auto count = static_cast<Integer>(rows.size());
  auto select = [&](Integer r) {
    SetSelected(rows[static_cast<std::size_t>(std::clamp(r, 0, count - 1))]);
  };
  switch (Key) {
    case VK_UP:
      select(row < 0 ? 0 : row - 1);
      break;
    case VK_DOWN:
      select(row + 1);
      break;
    case VK_HOME:
      select(0);
      break;
    case VK_END:
      select(count - 1);
      break;
    case VK_PRIOR:
      select(row - VisibleRowCount() + 1);
      break;
    case VK_NEXT:
      select(row + VisibleRowCount() - 1);
      break;
    case VK_LEFT: {
      TTreeNode* n = KeyNode();
      if (n->Expanded() && n->Count() > 0) {
        n->Collapse(false);
      } else if (n->Parent() != nullptr) {
        SetSelected(n->Parent());
      }
      break;
    }
    case VK_RIGHT: {
      TTreeNode* n = KeyNode();
      if (!n->Expanded() && n->HasChildren()) {
        n->Expand(false);
      } else if (n->Count() > 0) {
        SetSelected(n->GetFirstChild());
      }
      break;
    }
    default:
      break;
  }
}

void TCustomTreeView::KeyPress(Char& Key) {
  TCustomControl::KeyPress(Key);
  TTreeNode* n = KeyNode();
  if (n == nullptr) return;
  if (Key == u'+') n->Expand(false);
  if (Key == u'-') n->Collapse(false);
  if (Key == u'*') n->Expand(true);
}

void TCustomTreeView::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && !Shift.Contains(ssDouble)) {
    FLastDown = {X, Y};
    if (!Focused() && CanFocus()) SetFocus();
    if (TTreeNode* n = GetNodeAt(X, Y)) {
      if (OnButton(n, X)) {
        ToggleExpanded(n);
      } else {
        SetSelected(n);
      }
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomTreeView::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (FHotTrack) {
    TTreeNode* n = GetNodeAt(X, Y);
    if (n != nullptr) {
      const TRect r = n->DisplayRect(true);
      if (X < r.Left || X >= r.Right) n = nullptr;
    }
    if (n != FHotNode) {
      FHotNode = n;
      Invalidate();
    }
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomTreeView::DblClick() {
  TCustomControl::DblClick();
  // The row of the double click's first press.
  if (TTreeNode* n = GetNodeAt(FLastDown.X, FLastDown.Y); n != nullptr && !OnButton(n, FLastDown.X))
    ToggleExpanded(n);
}

void TCustomTreeView::Resize() {
  TCustomControl::Resize();
  TreeChanged();
}

void TCustomTreeView::FontChanged() {
  TCustomControl::FontChanged();
  RecountRows();
  TreeChanged();
}

}  // namespace kyt
