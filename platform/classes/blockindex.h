// TBlockIndex: the sizes of a sequence of blocks in a Fenwick tree, so that the block holding
// item I of the items laid end to end, and a block's size changing, cost O(log(blocks)). A change
// of the blocks themselves (one added, split, joined or removed) rebuilds the tree in
// O(blocks).
#pragma once

#include <bit>
#include <cstddef>
#include <vector>

namespace kyt::detail {

class TBlockIndex {
 public:
  struct TPlace {
    std::size_t Block = 0, Offset = 0;
  };
  // The tree for Blocks blocks, block b holding SizeOf(b) items.
  template <class F>
  void Rebuild(std::size_t Blocks, F&& SizeOf) {
    FTree.assign(Blocks + 1, 0);
    for (std::size_t i = 1; i <= Blocks; ++i) {
      FTree[i] += SizeOf(i - 1);
      const std::size_t up = i + LowBit(i);
      if (up <= Blocks) FTree[up] += FTree[i];
    }
    FTop = Blocks == 0 ? 0 : std::bit_floor(Blocks);
  }
  // Adds Delta (modulo 2^64: -1 takes one away) to block B's size.
  void Add(std::size_t B, std::size_t Delta) {
    for (std::size_t i = B + 1; i < FTree.size(); i += LowBit(i)) FTree[i] += Delta;
  }
  // A block of Size items added after the others, in O(log(blocks)): its entry holds it and the
  // blocks before it that the entry covers (the prefix up to it less the prefix before them).
  void PushBack(std::size_t Size) {
    const std::size_t i = FTree.size();
    FTree.push_back(Size + Prefix(i - 1) - Prefix(i - LowBit(i)));
    FTop = std::bit_floor(i);
  }
  // The last block taken away (the entries of the others cover only them).
  void PopBack() {
    FTree.pop_back();
    const std::size_t n = FTree.size() - 1;
    FTop = n == 0 ? 0 : std::bit_floor(n);
  }
  // The items of blocks [0, K).
  std::size_t Prefix(std::size_t K) const {
    std::size_t sum = 0;
    for (; K > 0; K -= LowBit(K)) sum += FTree[K];
    return sum;
  }
  // The block of item I (less than the items of all blocks, none of the blocks empty) and the
  // place there: the last block whose predecessors hold no more than I items.
  TPlace Locate(std::size_t I) const {
    std::size_t pos = 0, rest = I;
    for (std::size_t step = FTop; step > 0; step >>= 1) {
      if (pos + step < FTree.size() && FTree[pos + step] <= rest) {
        pos += step;
        rest -= FTree[pos];
      }
    }
    return {pos, rest};
  }

 private:
  static std::size_t LowBit(std::size_t I) { return I & (~I + 1); }
  // FTree[i] (1-based) holds the sizes of blocks i - LowBit(i) .. i - 1; FTop is the largest
  // power of two not above the number of blocks.
  std::vector<std::size_t> FTree = {0};
  std::size_t FTop = 0;
};

}  // namespace kyt::detail
