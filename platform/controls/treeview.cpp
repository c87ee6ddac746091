// TTreeNode, TTreeNodes and TCustomTreeView.
#include <algorithm>

#include "platform/controls/comctrls.h"
#include "platform/controls/framework_state.h"
#include "platform/controls/item_heights.h"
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

// Counts one more level of Depth for as long as it lives: a removal under way (its OnDeletion
// handlers running), or a view's handlers running.
struct TDepthScope {
  Integer& Depth;
  explicit TDepthScope(Integer& ADepth) : Depth(ADepth) { ++Depth; }
  TDepthScope(const TDepthScope&) = delete;
  TDepthScope& operator=(const TDepthScope&) = delete;
  ~TDepthScope() { --Depth; }
};

// Runs Call, an event of the view (its handlers run inside), with the view counted as busy as in
// a message of its own: a handler that releases the view and then lets the queue run finds it
// kept until it returns, so that the call raising the event goes on with a whole view.
template <class F>
auto WhileBusy(TCustomTreeView& View, F Call) {
  const TDepthScope Busy(detail::TControlAccess::DispatchDepth(View));
  return Call();
}

}  // namespace

// ---- the siblings' tree ---------------------------------------------------------------------

std::atomic<std::uint64_t> detail::TreeSumsWork{0};

// The entries of one sibling list form a treap ordered by place; these keep its links and sums.
struct detail::TTreeNodeLinks {
  static Integer Count(const TTreeNode* E) { return E != nullptr ? E->FCount : 0; }
  static Integer Sizes(const TTreeNode* E) { return E != nullptr ? E->FSizes : 0; }
  static Integer Rows(const TTreeNode* E) { return E != nullptr ? E->FRows : 0; }
  static void Pull(TTreeNode* E) {
    E->FCount = 1 + Count(E->FLeft) + Count(E->FRight);
    E->FSizes = E->SubtreeSize() + Sizes(E->FLeft) + Sizes(E->FRight);
    E->FRows = E->SubtreeRows() + Rows(E->FLeft) + Rows(E->FRight);
  }
  // The sums of every entry of the siblings' tree below E (each entry's children are summed).
  static void PullAll(TTreeNode* E) {
    if (E == nullptr) return;
    PullAll(E->FLeft);  // the siblings' tree is balanced: its height is logarithmic
    PullAll(E->FRight);
    Pull(E);
  }
  static void SetLeft(TTreeNode* E, TTreeNode* C) {
    E->FLeft = C;
    if (C != nullptr) C->FUp = E;
  }
  static void SetRight(TTreeNode* E, TTreeNode* C) {
    E->FRight = C;
    if (C != nullptr) C->FUp = E;
  }
  // The entries of A, then those of B.
  static TTreeNode* Merge(TTreeNode* A, TTreeNode* B) {
    if (A == nullptr) return B;
    if (B == nullptr) return A;
    if (A->FPriority > B->FPriority) {
      SetRight(A, Merge(A->FRight, B));
      Pull(A);
      return A;
    }
    SetLeft(B, Merge(A, B->FLeft));
    Pull(B);
    return B;
  }
  // The first K entries of T into Left, the rest into Right.
  static void Split(TTreeNode* T, Integer K, TTreeNode*& Left, TTreeNode*& Right) {
    if (T == nullptr) {
      Left = Right = nullptr;
      return;
    }
    if (Count(T->FLeft) >= K) {
      TTreeNode* l = nullptr;
      TTreeNode* r = nullptr;
      Split(T->FLeft, K, l, r);
      SetLeft(T, r);
      Pull(T);
      if (l != nullptr) l->FUp = nullptr;
      Left = l;
      Right = T;
    } else {
      TTreeNode* l = nullptr;
      TTreeNode* r = nullptr;
      Split(T->FRight, K - Count(T->FLeft) - 1, l, r);
      SetRight(T, l);
      Pull(T);
      if (r != nullptr) r->FUp = nullptr;
      Left = T;
      Right = r;
    }
  }
  // The entry at place Index (0-based, within range).
  static TTreeNode* At(TTreeNode* E, Integer Index) {
    for (;;) {
      const Integer l = Count(E->FLeft);
      if (Index < l) {
        E = E->FLeft;
      } else if (Index == l) {
        return E;
      } else {
        Index -= l + 1;
        E = E->FRight;
      }
    }
  }
  // How many siblings come before E; with a member, the sum of that member over them.
  static Integer Before(const TTreeNode* E, Integer (*Of)(const TTreeNode*),
                        Integer (TTreeNode::*Own)() const) {
    Integer n = Of(E->FLeft);
    for (; E->FUp != nullptr; E = E->FUp)
      if (E->FUp->FRight == E) n += Of(E->FUp->FLeft) + (E->FUp->*Own)();
    return n;
  }
};

using L = detail::TTreeNodeLinks;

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

Integer TTreeNode::Index() const {
  Integer n = L::Count(FLeft);
  for (const TTreeNode* e = this; e->FUp != nullptr; e = e->FUp)
    if (e->FUp->FRight == e) n += L::Count(e->FUp->FLeft) + 1;
  return n;
}

TTreeNode* TTreeNode::Item(Integer Index) const {
  if (Index < 0 || Index >= Count()) RaiseNodeIndex(Index);
  return L::At(FChildRoot, Index);
}

TTreeNode* TTreeNode::GetFirstChild() const {
  return FFirstChild;
}

TTreeNode* TTreeNode::GetLastChild() const {
  return FLastChild;
}

TTreeNode* TTreeNode::GetNextSibling() const {
  return FNextSibling;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
  return FPrevSibling;
}

TTreeNode* TTreeNode::GetNext() const {
  if (FChildRoot != nullptr) return GetFirstChild();
  for (const TTreeNode* n = this; n != nullptr; n = n->FParent)
    if (TTreeNode* s = n->GetNextSibling()) return s;
  return nullptr;
}

TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* n = GetPrevSibling();
  if (n == nullptr) return FParent;
  while (n->FChildRoot != nullptr) n = n->GetLastChild();
  return n;
}

TTreeNode* TTreeNode::GetNextVisible() const {
  if (FExpanded && FChildRoot != nullptr) return GetFirstChild();
  for (const TTreeNode* n = this; n != nullptr; n = n->FParent)
    if (TTreeNode* s = n->GetNextSibling()) return s;
  return nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const {
  TTreeNode* n = GetPrevSibling();
  if (n == nullptr) return FParent;
  while (n->FExpanded && n->FChildRoot != nullptr) n = n->GetLastChild();
  return n;
}

Integer TTreeNode::AbsoluteIndex() const {
  return FOwner->PlaceOf(this, false);
}

void TTreeNode::SetHasChildren(bool Value) {
  if (Value == FHasChildren) return;
  FHasChildren = Value;
  FOwner->Changed();
}

void TTreeNode::Expand(bool Recurse) {
  if (FGoing) return;
  TCustomTreeView* tv = TreeView();
  TTreeNodes* owner = FOwner;
  // Any handler may delete this node (or its parents, or clear the tree): then nothing is left
  // to expand.
  TTreeNode* self[1] = {this};
  TTreeNodes::TWatch watch(*owner, self);
  if (!FExpanded && HasChildren() &&
      (tv == nullptr || WhileBusy(*tv, [&] { return tv->CanExpand(this); }))) {
    if (self[0] == nullptr) return;
    FExpanded = true;
    // A node that found no children keeps no button.
    if (FChildRoot == nullptr) FHasChildren = false;
    owner->SumsChanged(this);
    if (tv != nullptr) {
      tv->CountRowsBelow(this, true);
      WhileBusy(*tv, [&] { tv->Expand(this); });
    }
    owner->Changed();
  }
  if (Recurse && self[0] != nullptr)
    owner->ForEachBelow(this, [](TTreeNode* N) { N->Expand(false); });
}

void TTreeNode::Collapse(bool Recurse) {
  if (FGoing) return;
  TCustomTreeView* tv = TreeView();
  TTreeNodes* owner = FOwner;
  // As in Expand: a handler that deletes this node ends the collapse.
  TTreeNode* self[1] = {this};
  TTreeNodes::TWatch watch(*owner, self);
  if (FExpanded && (tv == nullptr || WhileBusy(*tv, [&] { return tv->CanCollapse(this); }))) {
    if (self[0] == nullptr) return;
    // A selected node that the collapse hides gives the selection to this node; when the tree
    // refuses that move the node stays expanded, so that the selection is never hidden.
    bool hidesSelection = false;
    for (const TTreeNode* p = tv != nullptr && tv->FSelected != nullptr ? tv->FSelected->FParent
                                                                        : nullptr;
         p != nullptr && !hidesSelection; p = p->FParent)
      hidesSelection = p == this;
    const bool allowed = !hidesSelection || WhileBusy(*tv, [&] { return tv->CanChange(this); });
    if (self[0] == nullptr) return;
    if (allowed && FExpanded) {
      FExpanded = false;
      owner->SumsChanged(this);
      if (tv != nullptr) {
        tv->CountRowsBelow(this, false);
        if (hidesSelection) tv->Select(this);
        if (self[0] != nullptr) WhileBusy(*tv, [&] { tv->Collapse(this); });
      }
      owner->Changed();
    }
  }
  if (Recurse && self[0] != nullptr)
    owner->ForEachBelow(this, [](TTreeNode* N) { N->Collapse(false); });
}

bool TTreeNode::IsVisible() const {
  for (const TTreeNode* p = FParent; p != nullptr; p = p->FParent)
    if (!p->FExpanded) return false;
  return true;
}

void TTreeNode::MakeVisible() {
  // From the top down; a handler that reads the children again may delete the lower ones.
  std::vector<TTreeNode*> chain;
  for (TTreeNode* p = FParent; p != nullptr; p = p->FParent) chain.push_back(p);
  std::reverse(chain.begin(), chain.end());
  TTreeNodes::TWatch watch(*FOwner, chain);
  for (TTreeNode* const& p : chain)
    if (p != nullptr) p->Expand(false);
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
  if (FOwner->FRemoving > 0) {
    // Asked by an OnDeletion handler: the children go, and the node loses its button and
    // expansion, once the removal under way is done.
    FOwner->FDeferred.push_back({this, true});
    return;
  }
  TTreeNodes* owner = FOwner;
  owner->BeginUpdate();
  struct End {
    TTreeNodes& N;
    ~End() { N.EndUpdate(); }
  } end{*owner};
  // An OnDeletion handler may delete this node too: then nothing is left to do.
  TTreeNode* self[1] = {this};
  TTreeNodes::TWatch watch(*owner, self);
  while (self[0] != nullptr && FChildRoot != nullptr) owner->Delete(GetLastChild());
  if (self[0] == nullptr) return;
  FHasChildren = false;
  FExpanded = false;
  FOwner->SumsChanged(this);
}

void TTreeNode::Delete() {
  FOwner->Delete(this);
}

// ---- TTreeNodes ------------------------------------------------------------------------------

TTreeNodes::~TTreeNodes() {
  Free(FRoot);
}

void TTreeNodes::Free(TTreeNode* Node) {
  // Every entry below Node: its children's top entry, and (below the first) its siblings.
  std::vector<TTreeNode*> todo;
  if (Node != nullptr) todo.push_back(Node);
  while (!todo.empty()) {
    TTreeNode* n = todo.back();
    todo.pop_back();
    for (TTreeNode* e : {n->FChildRoot, n->FLeft, n->FRight})
      if (e != nullptr) todo.push_back(e);
    delete n;
  }
}

TTreeNode* TTreeNodes::InsertAt(TTreeNode* Parent, Integer Index, const String& S, void* Ptr) {
  auto* n = new TTreeNode(this, detail::NextPriority(FSeed));
  n->FParent = Parent;
  n->FLevel = Parent != nullptr ? Parent->FLevel + 1 : 0;
  n->FText = S;
  n->FData = Ptr;
  TTreeNode*& root = ChildRoot(Parent);
  const Integer at = std::clamp(Index, 0, L::Count(root));
  // In the list: before the node now at the place, or last.
  TTreeNode*& first = Parent != nullptr ? Parent->FFirstChild : FFirst;
  TTreeNode*& last = Parent != nullptr ? Parent->FLastChild : FLast;
  n->FNextSibling = at < L::Count(root) ? L::At(root, at) : nullptr;
  n->FPrevSibling = n->FNextSibling != nullptr ? n->FNextSibling->FPrevSibling : last;
  (n->FPrevSibling != nullptr ? n->FPrevSibling->FNextSibling : first) = n;
  (n->FNextSibling != nullptr ? n->FNextSibling->FPrevSibling : last) = n;
  TTreeNode* left = nullptr;
  TTreeNode* right = nullptr;
  L::Split(root, at, left, right);
  root = L::Merge(L::Merge(left, n), right);
  root->FUp = nullptr;
  if (Parent != nullptr) SumsChanged(Parent);
  FLastItem = nullptr;
  ++FCount;
  // Shown at once under a shown, expanded parent (or at the top).
  if (FOwner != nullptr && (Parent == nullptr || (Parent->FExpanded && Parent->FRowWidth >= 0)))
    FOwner->CountRow(n, true);
  Changed();
  return n;
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const String& S, void* Ptr) {
  TTreeNode* parent = Sibling != nullptr ? Sibling->FParent : nullptr;
  return InsertAt(parent, L::Count(ChildRoot(parent)), S, Ptr);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* Sibling, const String& S) {
  return InsertAt(Sibling != nullptr ? Sibling->FParent : nullptr, 0, S, nullptr);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const String& S, void* Ptr) {
  return InsertAt(Parent, L::Count(ChildRoot(Parent)), S, Ptr);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const String& S) {
  return InsertAt(Parent, 0, S, nullptr);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const String& S) {
  if (Sibling == nullptr) return InsertAt(nullptr, L::Count(FRoot), S, nullptr);
  return InsertAt(Sibling->FParent, Sibling->Index(), S, nullptr);
}

TTreeNode* TTreeNodes::GetFirstNode() const {
  return FFirst;
}

TTreeNode* TTreeNodes::Item(Integer Index) const {
  if (Index < 0 || Index >= FCount) RaiseNodeIndex(Index);
  // A walk by index goes from the last node to the next one.
  TTreeNode* n = nullptr;
  if (FLastItem != nullptr && Index == FLastIndex + 1) n = FLastItem->GetNext();
  if (FLastItem != nullptr && Index == FLastIndex - 1) n = FLastItem->GetPrev();
  if (FLastItem != nullptr && Index == FLastIndex) n = FLastItem;
  if (n == nullptr) n = NodeAt(Index, false);
  FLastItem = n;
  FLastIndex = Index;
  return n;
}

TTreeNode* TTreeNodes::NodeAt(Integer Index, bool Rows) const {
  Resum();
  Integer (*sums)(const TTreeNode*) = Rows ? &L::Rows : &L::Sizes;
  Integer (TTreeNode::*own)() const = Rows ? &TTreeNode::SubtreeRows : &TTreeNode::SubtreeSize;
  TTreeNode* e = FRoot;
  if (Index < 0 || Index >= sums(e)) return nullptr;
  // Down the siblings' tree to the sibling whose part holds Index; then it, or down a level.
  for (;;) {
    const Integer l = sums(e->FLeft);
    const Integer here = (e->*own)();
    if (Index < l) {
      e = e->FLeft;
    } else if (Index < l + here) {
      Index -= l;
      if (Index == 0) return e;
      --Index;
      e = e->FChildRoot;
    } else {
      Index -= l + here;
      e = e->FRight;
    }
  }
}

Integer TTreeNodes::PlaceOf(const TTreeNode* Node, bool Rows) const {
  if (Node == nullptr || Node->FOwner != this) return -1;
  if (Rows && !Node->IsVisible()) return -1;
  Resum();
  Integer (*sums)(const TTreeNode*) = Rows ? &L::Rows : &L::Sizes;
  Integer (TTreeNode::*own)() const = Rows ? &TTreeNode::SubtreeRows : &TTreeNode::SubtreeSize;
  // On each level: the parts of the siblings before, and the parent's own place.
  Integer place = 0;
  for (const TTreeNode* n = Node; n != nullptr; n = n->FParent)
    place += L::Before(n, sums, own) + (n->FParent != nullptr ? 1 : 0);
  return place;
}

TTreeNodes::TWatch::TWatch(TTreeNodes& ANodes, std::span<TTreeNode*> ASlots)
    : Nodes(ANodes), Slots(ASlots) {
  Nodes.FWatched.push_back(Slots);
}

TTreeNodes::TWatch::~TWatch() {
  std::erase_if(Nodes.FWatched,
                [this](std::span<TTreeNode*> W) { return W.data() == Slots.data(); });
}

void TTreeNodes::Removing(TTreeNode* Node) {
  FLastItem = nullptr;
  // Every node that goes is marked first, so that a handler cannot expand or select one whose
  // row it has already given up.
  for (TTreeNode* n = Node; n != nullptr;) {
    n->FGoing = true;
    if (n->FFirstChild != nullptr) {
      n = n->FFirstChild;
      continue;
    }
    while (n != Node && n->FNextSibling == nullptr) n = n->FParent;
    n = n != Node ? n->FNextSibling : nullptr;
  }
  // Every node below before its parent, the children in order: from the first leaf on, each
  // node followed by the first leaf below its next sibling, or by its parent.
  auto firstLeaf = [](TTreeNode* N) {
    while (N->FFirstChild != nullptr) N = N->FFirstChild;
    return N;
  };
  for (TTreeNode* n = firstLeaf(Node); n != nullptr;) {
    TTreeNode* next = nullptr;
    if (n != Node) next = n->FNextSibling != nullptr ? firstLeaf(n->FNextSibling) : n->FParent;
    for (std::span<TTreeNode*> slots : FWatched)
      std::replace(slots.begin(), slots.end(), n, static_cast<TTreeNode*>(nullptr));
    // A node waiting for its sums is going: it leaves the waiting list (the levels above it
    // wait for the removal's own sums).
    if (n->FStaleAt >= 0) {
      TTreeNode* moved = FStale.back();
      FStale[static_cast<std::size_t>(n->FStaleAt)] = moved;
      moved->FStaleAt = n->FStaleAt;
      FStale.pop_back();
      n->FStaleAt = -1;
    }
    if (FOwner != nullptr) FOwner->NodeRemoving(n);
    // (after its OnDeletion, which may ask for this node's deletion too)
    for (TDeferred& d : FDeferred)
      if (d.Node == n) d.Node = nullptr;
    --FCount;
    n = next;
  }
}

void TTreeNodes::SumsChanged(TTreeNode* E) {
  for (; E->FUp != nullptr; E = E->FUp) L::Pull(E);
  L::Pull(E);
  // The levels above wait until the sums are read: pulling them at once would cost the depth
  // for every change, n^2 / 2 for a chain of n nodes built one below the other.
  TTreeNode* p = E->FParent;
  if (p != nullptr && p->FStaleAt < 0) {
    p->FStaleAt = static_cast<Integer>(FStale.size());
    FStale.push_back(p);
  }
}

void TTreeNodes::ForEachBelow(TTreeNode* Node, void (*Visit)(TTreeNode*)) {
  std::vector<TTreeNode*> at{Node};  // the node visited; nullptr once a handler deleted it
  TWatch watch(*this, at);
  // Laid out once at the end, and the levels' sums summed once.
  BeginUpdate();
  struct End {
    TTreeNodes& N;
    ~End() { N.EndUpdate(); }
  } end{*this};
  for (TTreeNode* n = Node;;) {
    TTreeNode* next = n->FFirstChild;
    for (const TTreeNode* a = n; next == nullptr && a != Node; a = a->FParent)
      next = a->FNextSibling;
    if (next == nullptr) return;
    at[0] = next;
    Visit(next);
    if (at[0] == nullptr) return;
    n = next;
  }
}

void TTreeNodes::Resum() const {
  if (FStale.empty()) return;
  // Each waiting node up through the levels, until that costs more than summing every node.
  bool all = false;
  const Integer start = 2 * FCount + 64;
  Integer budget = start;
  for (TTreeNode* w : FStale) {
    w->FStaleAt = -1;
    for (TTreeNode* e = w; e != nullptr && !all; e = e->FUp != nullptr ? e->FUp : e->FParent) {
      L::Pull(e);
      all = --budget < 0;
    }
  }
  FStale.clear();
  detail::TreeSumsWork.fetch_add(
      static_cast<std::uint64_t>(start - budget) + (all ? static_cast<std::uint64_t>(FCount) : 0),
      std::memory_order_relaxed);
  if (!all) return;
  // Every node's children after the nodes below them: the nodes backwards in tree order.
  TTreeNode* n = FLast;
  while (n != nullptr && n->FLastChild != nullptr) n = n->FLastChild;
  for (; n != nullptr; n = n->GetPrev()) L::PullAll(n->FChildRoot);
  L::PullAll(FRoot);
}

void TTreeNodes::Delete(TTreeNode* Node) {
  if (Node == nullptr || Node->FOwner != this) return;
  if (FRemoving > 0) {
    FDeferred.push_back({Node, false});
    return;
  }
  TCustomTreeView* tv = FOwner;
  const bool hadSelection = tv != nullptr && tv->FSelected != nullptr;
  {
    TDepthScope removing{FRemoving};
    Removing(Node);
  }
  // Out of its siblings' tree: its two sides joined in its place.
  TTreeNode* up = Node->FUp;
  TTreeNode* joined = L::Merge(Node->FLeft, Node->FRight);
  if (up == nullptr) {
    ChildRoot(Node->FParent) = joined;
    if (joined != nullptr) joined->FUp = nullptr;
    if (Node->FParent != nullptr) SumsChanged(Node->FParent);
  } else {
    up->FLeft == Node ? L::SetLeft(up, joined) : L::SetRight(up, joined);
    SumsChanged(up);
  }
  Node->FLeft = Node->FRight = Node->FUp = nullptr;
  TTreeNode* parent = Node->FParent;
  (Node->FPrevSibling != nullptr ? Node->FPrevSibling->FNextSibling
                                 : (parent != nullptr ? parent->FFirstChild : FFirst)) =
      Node->FNextSibling;
  (Node->FNextSibling != nullptr ? Node->FNextSibling->FPrevSibling
                                 : (parent != nullptr ? parent->FLastChild : FLast)) =
      Node->FPrevSibling;
  Free(Node);
  Changed();
  if (hadSelection && tv->FSelected == nullptr && !tv->FDestroying)
    WhileBusy(*tv, [&] { tv->Change(nullptr); });
  DeleteDeferred();
}

void TTreeNodes::Clear() {
  if (FRemoving > 0) {
    FClearDeferred = true;
    return;
  }
  if (FRoot == nullptr) return;
  TCustomTreeView* tv = FOwner;
  const bool hadSelection = tv != nullptr && tv->FSelected != nullptr;
  {
    TDepthScope removing{FRemoving};
    for (TTreeNode* r = GetFirstNode(); r != nullptr; r = r->GetNextSibling()) Removing(r);
  }
  TTreeNode* all = FRoot;
  FRoot = FFirst = FLast = nullptr;
  Free(all);
  FCount = 0;
  if (tv != nullptr) tv->FTopRow = 0;
  Changed();
  if (hadSelection && !tv->FDestroying) WhileBusy(*tv, [&] { tv->Change(nullptr); });
  DeleteDeferred();
}

void TTreeNodes::DeleteDeferred() {
  while (FClearDeferred || !FDeferred.empty()) {
    if (FClearDeferred) {
      FClearDeferred = false;
      FDeferred.clear();
      Clear();
    } else {
      // From the last asked for.
      const TDeferred d = FDeferred.back();
      FDeferred.pop_back();
      if (d.Node == nullptr) continue;
      d.ChildrenOnly ? d.Node->DeleteChildren() : Delete(d.Node);
    }
  }
}

void TTreeNodes::BeginUpdate() {
  ++FUpdateCount;
}

void TTreeNodes::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) {
    Resum();
    Changed();
  }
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
  std::vector<TTreeNode*> rows;
  for (TTreeNode* n = FItems->GetFirstNode(); n != nullptr; n = n->GetNextVisible())
    rows.push_back(n);
  return rows;
}

Integer TCustomTreeView::RowOf(const TTreeNode* Node) const {
  return FItems->PlaceOf(Node, true);
}

TTreeNode* TCustomTreeView::RowNode(Integer Row) const {
  return FItems->NodeAt(Row, true);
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
  // Only a shown node's children are shown with it; a hidden one's are not counted.
  if (Node->FRowWidth < 0) return;
  std::vector<TTreeNode*> todo{Node};
  while (!todo.empty()) {
    TTreeNode* n = todo.back();
    todo.pop_back();
    for (TTreeNode* c = n->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
      CountRow(c, Shown);
      if (c->FExpanded) todo.push_back(c);
    }
  }
}

void TCustomTreeView::RecountRows() {
  const std::vector<TTreeNode*> rows = VisibleNodes();
  for (TTreeNode* n : rows) n->FRowWidth = -1;
  FRowWidths.clear();
  FRowCount = 0;
  for (TTreeNode* n : rows) CountRow(n, true);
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
  return RowNode(FTopRow + Y / ItemHeight());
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
  if (!FDestroying) WhileBusy(*this, [&] { Delete(Node); });
  if (Node == FSelected) FSelected = nullptr;
  if (Node == FHotNode) FHotNode = nullptr;
}

void TCustomTreeView::SetSelected(TTreeNode* Node) {
  if (Node == FSelected) return;
  if (Node != nullptr && (Node->FOwner != FItems.get() || Node->FGoing)) return;
  if (!WhileBusy(*this, [&] { return CanChange(Node); })) return;
  Select(Node);
}

void TCustomTreeView::Select(TTreeNode* Node) {
  if (Node != nullptr && Node->FGoing) return;
  if (Node != nullptr) {
    // The expansion may read the node's parents again and delete it: then nothing is selected.
    // A parent that refuses to expand keeps the node hidden: the old selection stays.
    std::vector<TTreeNode*> slot{Node};
    TTreeNodes::TWatch watch(*FItems, slot);
    Node->MakeVisible();
    if (slot[0] == nullptr || !Node->IsVisible()) return;
  }
  FSelected = Node;
  ScrollIntoView(Node);
  Invalidate();
  WhileBusy(*this, [&] { Change(Node); });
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
  for (Integer i = 0; i < L::Count(FItems->FRoot); ++i) L::At(FItems->FRoot, i)->Expand(true);
}

void TCustomTreeView::FullCollapse() {
  FItems->BeginUpdate();
  struct End {
    TTreeNodes& N;
    ~End() { N.EndUpdate(); }
  } end{*FItems};
  for (Integer i = 0; i < L::Count(FItems->FRoot); ++i) L::At(FItems->FRoot, i)->Collapse(true);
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
  const Integer last = FTopRow + VisibleRowCount() + 1;
  const TColor brush = c.Brush().Color();
  const TBrushStyle style = c.Brush().Style();
  const TColor font = c.Font().Color();
  const TFontStyles fontStyle = c.Font().Style();
  const TColor lineColor = ColorToRGB(clGray);
  // A focused tree frames its selected node, or without one its first row, where the arrow
  // keys start.
  const TTreeNode* framed = Focused() ? KeyNode() : nullptr;
  TTreeNode* n = RowNode(FTopRow);
  // Whether the line of the parent at each level runs on below the row (the parent has a next
  // sibling): found for the first row by one walk up, then kept from row to row.
  std::vector<bool> through(n != nullptr ? static_cast<std::size_t>(n->Level()) : 0);
  for (const TTreeNode* a = n != nullptr ? n->FParent : nullptr; a != nullptr; a = a->FParent)
    through[static_cast<std::size_t>(a->Level())] = a->FNextSibling != nullptr;
  // The levels whose columns can lie within the client area.
  const Integer root = FShowRoot ? 1 : 0;
  const Integer firstLevel = std::max(FScrollX / FIndent - root - 1, root == 0 ? 1 : 0);
  const Integer lastLevel = firstLevel + ClientWidth() / FIndent + 4;
  for (Integer i = FTopRow; i < last && n != nullptr; ++i) {
    const Integer y = (i - FTopRow) * h, cy = y + h / 2;
    const bool hasColumn = n->Level() + root > 0;
    const Integer cx = ColumnCentre(n);
    if (FShowLines) {
      if (hasColumn) {
        DotsH(c, cx, TextLeft(n) - 2, cy, lineColor);
        if (n->FParent != nullptr || n->GetPrevSibling() != nullptr) DotsV(c, cx, y, cy, lineColor);
        if (n->GetNextSibling() != nullptr) DotsV(c, cx, cy, y + h, lineColor);
      }
      for (Integer l = firstLevel; l < std::min(n->Level(), lastLevel); ++l) {
        if (through[static_cast<std::size_t>(l)])
          DotsV(c, ColumnCentre(n) - (n->Level() - l) * FIndent, y, y + h, lineColor);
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
    TTreeNode* next = n->GetNextVisible();
    if (next != nullptr && next->FParent == n) {
      through.push_back(n->FNextSibling != nullptr);
    } else if (next != nullptr) {
      through.resize(static_cast<std::size_t>(next->Level()));
    }
    n = next;
  }
  // An empty focused tree frames the place of its first row, across the control, so that the
  // focus shows.
  if (Focused() && FItems->FRoot == nullptr) DrawFocusRect(c, {0, 0, ClientWidth(), h});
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
  return FItems->GetFirstNode();
}

void TCustomTreeView::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  FItems->Resum();
  const Integer count = L::Rows(FItems->FRoot);
  if (count == 0) return;
  const Integer row = FSelected != nullptr ? RowOf(FSelected) : -1;
  auto select = [&](Integer r) { SetSelected(RowNode(std::clamp(r, 0, count - 1))); };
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
