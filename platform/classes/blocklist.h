// TBlockList: a sequence of items in blocks of at most MaxBlock items each, with a Fenwick tree
// of the blocks' sizes, so that finding the block of item I costs O(log(blocks)) and an
// insertion or deletion anywhere moves at most a block's items, however far it lies from the
// change before it. Each block is a TGapList: a change at either end of a block, or where its
// last change was, moves no other item (so lists changed at their ends, or at one place, cost
// what they did in one gap list). A full block splits in two halves (an item added at either end
// of the list starts a new block there instead, so that a list built by adding keeps its blocks
// full); a block that a deletion leaves empty goes, and one that then holds with a neighbour no
// more than half a block joins it. Splits, joins and blocks added or taken away at the front or
// inside rebuild the tree (O(blocks), at most once every MaxBlock / 2 changes of a block); a
// block added or taken away at the end costs O(log(blocks)), so that an item added to a list
// whose last block is full and then moved elsewhere (a sorted list box) costs no rebuild. A
// block that goes keeps its room for the next new block (freeing thousands of small buffers
// while the items' own are freed cost as much again as the items), as a vector keeps its
// capacity.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/classes/blockindex.h"
#include "platform/classes/gaplist.h"

namespace kyt {

template <class T, std::size_t MaxBlock = 512>
class TBlockList {
  static_assert(MaxBlock >= 4, "a block holds at least four items");

 public:
  TBlockList() = default;
  // A copy takes the items, not the spare room.
  TBlockList(const TBlockList& Other)
      : FBlocks(Other.FBlocks), FIndex(Other.FIndex), FSize(Other.FSize) {}
  TBlockList& operator=(const TBlockList& Other) {
    if (this != &Other) {
      FBlocks = Other.FBlocks;
      FIndex = Other.FIndex;
      FSize = Other.FSize;
    }
    return *this;
  }
  TBlockList(TBlockList&&) noexcept = default;
  TBlockList& operator=(TBlockList&&) noexcept = default;

  std::size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  T& operator[](std::size_t I) {
    const TPlace p = Locate(I);
    return FBlocks[p.Block][p.Offset];
  }
  const T& operator[](std::size_t I) const {
    const TPlace p = Locate(I);
    return FBlocks[p.Block][p.Offset];
  }

  // No items. The blocks' room stays for the items added or assigned next (as a vector keeps
  // its capacity), so that emptying a long list frees its items only.
  void clear() {
    while (!FBlocks.empty()) Retire(FBlocks.size() - 1);
    FSize = 0;
    Rebuild();
  }
  // The items from First to Last (forward iterators; in place of those held), in blocks half
  // full, each block made at once.
  template <class It>
  void assign(It First, It Last) {
    clear();
    while (First != Last) {
      It end = First;
      std::size_t count = 0;
      for (; end != Last && count < MaxBlock / 2; ++end) ++count;
      NewBlock(FBlocks.size()).assign(First, end);
      FSize += count;
      First = end;
    }
    Rebuild();
  }
  void push_back(T Value) { insert(FSize, std::move(Value)); }

  // Inserts Value before item I (I == size(): at the end).
  void insert(std::size_t I, T Value) {
    TPlace p;
    if (FBlocks.empty() || (I == 0 && FBlocks.front().size() == MaxBlock)) {
      NewBlock(0);
      Rebuild();
      p = {0, 0};
    } else if (I == FSize) {
      p = {FBlocks.size() - 1, FBlocks.back().size()};
      if (FBlocks.back().size() == MaxBlock) {
        NewBlock(FBlocks.size());
        FIndex.PushBack(0);
        p = {FBlocks.size() - 1, 0};
      }
    } else {
      p = Locate(I);
      if (FBlocks[p.Block].size() == MaxBlock) {
        Split(p.Block);
        if (p.Offset > MaxBlock / 2) {
          ++p.Block;
          p.Offset -= MaxBlock / 2;
        }
      }
    }
    FBlocks[p.Block].insert(p.Offset, std::move(Value));
    ++FSize;
    Add(p.Block, 1);
  }

  // Items I - 1, I and I + 1, found with one search (nullptr for those outside the list).
  struct TNeighbours {
    T *Before, *Item, *After;
    detail::TBlockIndex::TPlace Place;  // item I's
  };
  TNeighbours Around(std::size_t I) {
    const TPlace p = Locate(I);
    TGapList<T>& block = FBlocks[p.Block];
    TNeighbours n{nullptr, &block[p.Offset], nullptr, p};
    if (p.Offset > 0) {
      n.Before = &block[p.Offset - 1];
    } else if (p.Block > 0) {
      n.Before = &FBlocks[p.Block - 1][FBlocks[p.Block - 1].size() - 1];
    }
    if (p.Offset + 1 < block.size()) {
      n.After = &block[p.Offset + 1];
    } else if (p.Block + 1 < FBlocks.size()) {
      n.After = &FBlocks[p.Block + 1][0];
    }
    return n;
  }

  // Deletes item I, or the item Around found (without a search again).
  void erase(std::size_t I) { EraseAt(Locate(I)); }
  void erase(const TNeighbours& At) { EraseAt(At.Place); }

  // Calls Visit(item) for every item in order.
  template <class F>
  void ForEach(F&& Visit) const {
    ForEachOf(*this, Visit);
  }
  template <class F>
  void ForEach(F&& Visit) {
    ForEachOf(*this, Visit);
  }
  // The index of the first item for which Match holds (size(): none).
  template <class F>
  std::size_t FindIf(F&& Match) const {
    std::size_t i = 0;
    for (const TGapList<T>& block : FBlocks)
      for (std::size_t j = 0; j < block.size(); ++j, ++i)
        if (Match(block[j])) return i;
    return FSize;
  }
  // The first index in [Lo, Hi) whose item Past holds (Hi when none), Past being false and then
  // true over the range: by halves over the blocks (on their first items in the range), then
  // inside the one block, so that no probe searches the tree.
  template <class P>
  std::size_t FirstWhere(std::size_t Lo, std::size_t Hi, P&& Past) const {
    if (Lo >= Hi) return Lo;
    const TPlace first = Locate(Lo), last = Locate(Hi - 1);
    // The first block after the first one in the range whose first item Past holds.
    std::size_t b = first.Block + 1;
    for (std::size_t count = last.Block - first.Block; count > 0;) {
      const std::size_t half = count / 2;
      if (Past(FBlocks[b + half][0])) {
        count = half;
      } else {
        b += half + 1;
        count -= half + 1;
      }
    }
    // The answer lies in the block before it, or is its first item.
    const std::size_t in = b - 1;
    const TGapList<T>& block = FBlocks[in];
    std::size_t at = in == first.Block ? first.Offset : 0;
    std::size_t count = (in == last.Block ? last.Offset + 1 : block.size()) - at;
    while (count > 0) {
      const std::size_t half = count / 2;
      if (Past(block[at + half])) {
        count = half;
      } else {
        at += half + 1;
        count -= half + 1;
      }
    }
    return in == first.Block ? Lo - first.Offset + at : FIndex.Prefix(in) + at;
  }
  // The number of blocks (for tests of the splitting and joining).
  std::size_t BlockCount() const { return FBlocks.size(); }

 private:
  using TPlace = detail::TBlockIndex::TPlace;
  // The block of item I (I < size()) and its place there; the first and the last block (where
  // lists change most) without a search.
  TPlace Locate(std::size_t I) const {
    if (I < FBlocks.front().size()) return {0, I};
    const std::size_t last = FSize - FBlocks.back().size();
    if (I >= last) return {FBlocks.size() - 1, I - last};
    return FIndex.Locate(I);
  }
  template <class L, class F>
  static void ForEachOf(L& List, F& Visit) {
    for (auto& block : List.FBlocks)
      for (std::size_t i = 0; i < block.size(); ++i) Visit(block[i]);
  }
  // Deletes the item at P.
  void EraseAt(TPlace P) {
    TGapList<T>& block = FBlocks[P.Block];
    block.erase(P.Offset);
    --FSize;
    const std::size_t b = P.Block, n = FBlocks.size();
    if (block.empty() && b + 1 == n) {
      Retire(b);
      FIndex.PopBack();
    } else if (block.empty()) {
      Retire(b);
      Rebuild();
    } else if (b + 1 < n && block.size() + FBlocks[b + 1].size() <= MaxBlock / 2) {
      Join(b);
    } else if (b > 0 && FBlocks[b - 1].size() + block.size() <= MaxBlock / 2) {
      Join(b - 1);
    } else {
      Add(b, static_cast<std::size_t>(-1));
    }
  }
  void Add(std::size_t B, std::size_t Delta) { FIndex.Add(B, Delta); }
  void Rebuild() {
    FIndex.Rebuild(FBlocks.size(), [this](std::size_t B) { return FBlocks[B].size(); });
  }
  // An empty block before block B (B == BlockCount(): at the end), with the room of a block
  // emptied before if there is one; the caller rebuilds the tree.
  TGapList<T>& NewBlock(std::size_t B) {
    const auto at = FBlocks.begin() + static_cast<std::ptrdiff_t>(B);
    if (FSpare.empty()) return *FBlocks.emplace(at);
    TGapList<T>& block = *FBlocks.emplace(at, std::move(FSpare.back()));
    FSpare.pop_back();
    return block;
  }
  // Block B goes, its room kept for a new block (the caller rebuilds the tree).
  void Retire(std::size_t B) {
    FBlocks[B].clear();
    FSpare.push_back(std::move(FBlocks[B]));
    FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(B));
  }
  // Block B's second half becomes a block of its own after it.
  void Split(std::size_t B) {
    NewBlock(B + 1);
    TGapList<T>& first = FBlocks[B];
    TGapList<T>& second = FBlocks[B + 1];
    for (std::size_t i = MaxBlock / 2; i < first.size(); ++i) second.push_back(std::move(first[i]));
    while (first.size() > MaxBlock / 2) first.erase(first.size() - 1);
    Rebuild();
  }
  // Block B + 1's items go to the end of block B.
  void Join(std::size_t B) {
    TGapList<T>& next = FBlocks[B + 1];
    for (std::size_t i = 0; i < next.size(); ++i) FBlocks[B].push_back(std::move(next[i]));
    Retire(B + 1);
    Rebuild();
  }

  std::vector<TGapList<T>> FBlocks;  // none empty
  // Blocks emptied (by clear, deletions or joins), their room kept for new blocks: a list holds
  // no more blocks, full and spare, than it held at once.
  std::vector<TGapList<T>> FSpare;
  detail::TBlockIndex FIndex;  // their sizes
  std::size_t FSize = 0;
};

}  // namespace kyt
