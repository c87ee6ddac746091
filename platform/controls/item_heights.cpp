// TItemHeights: a list's item heights in a treap with counts and sums.
#include "platform/controls/item_heights.h"

namespace kyt::detail {

// Keeps the heights in a binary tree ordered by position, where an item's index is not stored but
// follows from the counts to its left. Nodes refer to each other by their place in FNodes, with -1
// for an empty subtree. Insert and Erase cut the tree with Split and join the parts with Merge;
// At, Before and Set walk down from FRoot. Pull rebuilds a node's totals from its direct children,
// so changes are pulled from the bottom up.
void TItemHeights::Clear() {
  FNodes.clear();
  FFree.clear();
  FRoot = -1;
}

void TItemHeights::Pull(Integer N) {
  TNode& n = Node(N);
  n.Count = 1 + CountOf(n.Left) + CountOf(n.Right);
  n.Sum = n.Height + SumOf(n.Left) + SumOf(n.Right);
}

// All items of A must come before those of B. The root with the higher priority stays on top, so
// depth depends on the priorities and not on the order of insertion.
Integer TItemHeights::Merge(Integer A, Integer B) {
  if (A < 0) return B;
  if (B < 0) return A;
  if (Node(A).Priority > Node(B).Priority) {
    const Integer r = Merge(Node(A).Right, B);
    Node(A).Right = r;
    Pull(A);
    return A;
  }
  const Integer l = Merge(A, Node(B).Left);
  Node(B).Left = l;
  Pull(B);
  return B;
}

void TItemHeights::Split(Integer T, Integer K, Integer& Left, Integer& Right) {
  if (T < 0) {
    Left = Right = -1;
    return;
  }
  if (CountOf(Node(T).Left) >= K) {
    Integer r = -1;
    Split(Node(T).Left, K, Left, r);
    Node(T).Left = r;
    Pull(T);
    Right = T;
  } else {
    Integer l = -1;
    // With 2 items on the left and K = 3, those and T itself fill the first part, so 3 - 2 - 1 = 0
    // more come from the right.
    Split(Node(T).Right, K - CountOf(Node(T).Left) - 1, l, Right);
    Node(T).Right = l;
    Pull(T);
    Left = T;
  }
}

Integer TItemHeights::At(Integer Index) const {
  Integer n = FRoot;
  for (;;) {
    const TNode& node = FNodes[static_cast<std::size_t>(n)];
    const Integer l = CountOf(node.Left);
    if (Index < l) {
      n = node.Left;
    } else if (Index == l) {
      return node.Height;
    } else {
      Index -= l + 1;
      n = node.Right;
    }
  }
}

Int64 TItemHeights::Before(Integer Index) const {
  Int64 sum = 0;
  for (Integer n = FRoot; n >= 0 && Index > 0;) {
    const TNode& node = FNodes[static_cast<std::size_t>(n)];
    const Integer l = CountOf(node.Left);
    if (Index <= l) {
      n = node.Left;
    } else {
      sum += SumOf(node.Left) + node.Height;
      Index -= l + 1;
      n = node.Right;
    }
  }
  return sum;
}

void TItemHeights::Insert(Integer Index, Integer Height) {
  const std::uint32_t Priority = NextPriority(FSeed);
  Integer n;
  if (!FFree.empty()) {
    n = FFree.back();
    FFree.pop_back();
  } else {
    n = static_cast<Integer>(FNodes.size());
    FNodes.emplace_back();
  }
  Node(n) = TNode{};
  Node(n).Priority = Priority;
  Node(n).Height = Height;
  // Merge returns a lone node without a Pull, so its sum must already be right here.
  Node(n).Sum = Height;
  Integer left = -1, right = -1;
  Split(FRoot, Index, left, right);
  FRoot = Merge(Merge(left, n), right);
}

void TItemHeights::Erase(Integer Index) {
  Integer left = -1, rest = -1, one = -1, right = -1;
  Split(FRoot, Index, left, rest);
  Split(rest, 1, one, right);
  // An Index at or past the end leaves one at -1, and no node is freed.
  if (one >= 0) FFree.push_back(one);
  FRoot = Merge(left, right);
}

void TItemHeights::SetIn(Integer T, Integer Index, Integer Height) {
  const Integer l = CountOf(Node(T).Left);
  if (Index < l) {
    SetIn(Node(T).Left, Index, Height);
  } else if (Index == l) {
    Node(T).Height = Height;
  } else {
    SetIn(Node(T).Right, Index - l - 1, Height);
  }
  Pull(T);
}

void TItemHeights::Set(Integer Index, Integer Height) {
  SetIn(FRoot, Index, Height);
}

}  // namespace kyt::detail
