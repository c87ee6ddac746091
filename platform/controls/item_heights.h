// The heights of a list's items in order, with their sums: inserting, deleting or changing one
// height and the sum of the heights before an item each take time logarithmic in the items.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/rtl/types.h"

namespace kyt::detail {

// The next priority of a randomized balanced tree (a treap) from its generator's state: one
// xorshift step, which keeps the trees' shapes the same on every run.
inline std::uint32_t NextPriority(std::uint32_t& Seed) {
  Seed ^= Seed << 13;
  Seed ^= Seed >> 17;
  Seed ^= Seed << 5;
  return Seed;
}

class TItemHeights {
 public:
  Integer Count() const { return CountOf(FRoot); }
  void Clear();
  // Height of item Index (0 .. Count - 1).
  Integer At(Integer Index) const;
  // The sum of the heights of the items before Index (0 .. Count).
  Int64 Before(Integer Index) const;
  void Insert(Integer Index, Integer Height);
  void Erase(Integer Index);
  void Set(Integer Index, Integer Height);

 private:
  // The heights form a randomized balanced tree ordered by place (a treap) in FNodes; each node
  // holds how many heights are below it and their sum.
  struct TNode {
    Integer Left = -1, Right = -1;
    std::uint32_t Priority = 0;
    Integer Count = 1;
    Integer Height = 0;
    Int64 Sum = 0;
  };
  Integer CountOf(Integer N) const { return N < 0 ? 0 : FNodes[static_cast<std::size_t>(N)].Count; }
  Int64 SumOf(Integer N) const { return N < 0 ? 0 : FNodes[static_cast<std::size_t>(N)].Sum; }
  TNode& Node(Integer N) { return FNodes[static_cast<std::size_t>(N)]; }
  void Pull(Integer N);
  Integer Merge(Integer A, Integer B);
  // The first K heights of T into Left, the rest into Right.
  void Split(Integer T, Integer K, Integer& Left, Integer& Right);
  void SetIn(Integer T, Integer Index, Integer Height);

  std::vector<TNode> FNodes;
  std::vector<Integer> FFree;  // nodes of erased heights, used again
  Integer FRoot = -1;
  std::uint32_t FSeed = 0x2545F491u;
};

}  // namespace kyt::detail
