// TRowBlocks: the rows of a text's layout (each with the positions Start, End and Next in the
// text), in order of their positions, in blocks of at most MaxBlock rows. Each block holds its
// rows' positions less its Shift, so that an edit of the text moves the rows of the blocks after
// it by changing their Shift alone. A change costs the rows of its block and a step per block,
// however far it lies from the change before it (the rows between are not touched); finding a
// row by index or by position costs a search by halves over the blocks and then within one.
// A block grown over MaxBlock rows splits into blocks half full; one that with a neighbour holds
// no more than half a block after a change joins it. Each block also counts its rows that end at
// a line break (Next beyond End), so that the line a row lies in costs the same search.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

#include "platform/rtl/types.h"

namespace kyt::detail {

template <class TRow, std::size_t MaxBlock = 1024>
class TRowBlocks {
  static_assert(MaxBlock >= 4, "a block holds at least four rows");

 public:
  std::size_t size() const { return FFirst.empty() ? 0 : FFirst.back(); }
  TRow operator[](std::size_t I) const {
    const std::size_t b = BlockOf(I);
    return Moved(FBlocks[b].Rows[I - FFirst[b]], FBlocks[b].Shift);
  }
  // No rows, for a text of no code units.
  void clear() {
    FBlocks.clear();
    FFirst.clear();
    FBreaks.clear();
  }
  // The number of rows before row I (I <= size()) that end at a line break: the line of row I
  // when it starts one. The rows of row I's block are counted from its nearer end.
  std::size_t BreaksBefore(std::size_t I) const {
    if (I >= size()) return FBreaks.empty() ? 0 : FBreaks.back();
    const std::size_t b = BlockOf(I), i = I - FFirst[b];
    const std::vector<TRow>& rows = FBlocks[b].Rows;
    if (i <= rows.size() / 2)
      return FBreaks[b] +
             static_cast<std::size_t>(std::count_if(
                 rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(i), EndsLine));
    return FBreaks[b + 1] -
           static_cast<std::size_t>(
               std::count_if(rows.begin() + static_cast<std::ptrdiff_t>(i), rows.end(), EndsLine));
  }
  // The first row starting at or after Pos (size(): none).
  std::size_t FirstFrom(Integer Pos) const {
    return Search([Pos](const TRow& R) { return R.Start < Pos; });
  }
  // The number of rows starting at or before Pos.
  std::size_t UpTo(Integer Pos) const {
    return Search([Pos](const TRow& R) { return R.Start <= Pos; });
  }
  // The first row of the run of rows before row I for which Holds is true (I when row I - 1
  // fails it): a walk over the rows in their blocks, without a search for each.
  template <class F>
  std::size_t BackOver(std::size_t I, F Holds) const {
    if (I == 0) return 0;
    std::size_t b = BlockOf(I - 1), i = I - FFirst[b];
    while (true) {
      const TBlock& block = FBlocks[b];
      while (i > 0 && Holds(Moved(block.Rows[i - 1], block.Shift))) --i;
      if (i > 0 || b == 0) return FFirst[b] + i;
      i = FBlocks[--b].Rows.size();
    }
  }
  // The first row from row I on for which Holds is false (size(): none).
  template <class F>
  std::size_t ForwardOver(std::size_t I, F Holds) const {
    if (I >= size()) return size();
    for (std::size_t b = BlockOf(I), i = I - FFirst[b]; b < FBlocks.size(); ++b, i = 0) {
      const TBlock& block = FBlocks[b];
      for (; i < block.Rows.size(); ++i)
        if (!Holds(Moved(block.Rows[i], block.Shift))) return FFirst[b] + i;
    }
    return size();
  }
  // Replaces the rows [From, To) by Fresh, the text's length changing by Shift (the rows from
  // To on move by it).
  void Splice(std::size_t From, std::size_t To, const std::vector<TRow>& Fresh, Integer Shift) {
    if (FBlocks.empty()) {
      if (Fresh.empty()) return;
      FBlocks.emplace_back();
    }
    // The block that holds row From (the last one's end for From == size()), and the place there.
    std::size_t b = FBlocks.size() - 1, at = FBlocks[b].Rows.size();
    if (From < size()) {
      b = BlockOf(From);
      at = From - FFirst[b];
    }
    // The rows [From, To): those of block b, then whole blocks, then the first of a block.
    std::vector<TRow>& rows = FBlocks[b].Rows;
    std::size_t gone = To - From;
    const std::size_t here = std::min(gone, rows.size() - at);
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(at),
               rows.begin() + static_cast<std::ptrdiff_t>(at + here));
    gone -= here;
    std::size_t next = b + 1;
    while (gone > 0 && FBlocks[next].Rows.size() <= gone) gone -= FBlocks[next++].Rows.size();
    FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(b + 1),
                  FBlocks.begin() + static_cast<std::ptrdiff_t>(next));
    if (gone > 0) {
      std::vector<TRow>& part = FBlocks[b + 1].Rows;
      part.erase(part.begin(), part.begin() + static_cast<std::ptrdiff_t>(gone));
      Recount(FBlocks[b + 1]);
    }
    // The rows after the place move by Shift: those of block b one by one, the later blocks
    // whole.
    TBlock& block = FBlocks[b];
    for (std::size_t i = at; i < block.Rows.size(); ++i)
      block.Rows[i] = Moved(block.Rows[i], Shift);
    for (std::size_t i = b + 1; i < FBlocks.size(); ++i) FBlocks[i].Shift += Shift;
    // The fresh rows go in at the place, held less the block's Shift.
    block.Rows.insert(block.Rows.begin() + static_cast<std::ptrdiff_t>(at), Fresh.size(), TRow{});
    for (std::size_t i = 0; i < Fresh.size(); ++i)
      block.Rows[at + i] = Moved(Fresh[i], -block.Shift);
    Recount(block);
    if (block.Rows.size() > MaxBlock) {
      // A block grown too large goes into blocks half full.
      std::vector<TBlock> parts;
      for (std::size_t i = 0; i < block.Rows.size(); i += MaxBlock / 2) {
        const std::size_t end = std::min(block.Rows.size(), i + MaxBlock / 2);
        parts.push_back({{block.Rows.begin() + static_cast<std::ptrdiff_t>(i),
                          block.Rows.begin() + static_cast<std::ptrdiff_t>(end)},
                         block.Shift});
        Recount(parts.back());
      }
      FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(b));
      FBlocks.insert(FBlocks.begin() + static_cast<std::ptrdiff_t>(b),
                     std::make_move_iterator(parts.begin()), std::make_move_iterator(parts.end()));
    } else if (block.Rows.empty()) {
      FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(b));
    } else if (b + 1 < FBlocks.size() &&
               block.Rows.size() + FBlocks[b + 1].Rows.size() <= MaxBlock / 2) {
      Join(b);
    } else if (b > 0 && FBlocks[b - 1].Rows.size() + block.Rows.size() <= MaxBlock / 2) {
      Join(b - 1);
    }
    FFirst.assign(1, 0);
    FBreaks.assign(1, 0);
    for (const TBlock& k : FBlocks) {
      FFirst.push_back(FFirst.back() + k.Rows.size());
      FBreaks.push_back(FBreaks.back() + k.Breaks);
    }
  }

 private:
  struct TBlock {
    std::vector<TRow> Rows;  // none empty
    Integer Shift = 0;       // what the rows' positions lack
    std::size_t Breaks = 0;  // the rows that end at a line break
  };
  static bool EndsLine(const TRow& R) { return R.Next != R.End; }
  static void Recount(TBlock& B) {
    B.Breaks = static_cast<std::size_t>(std::count_if(B.Rows.begin(), B.Rows.end(), EndsLine));
  }
  static TRow Moved(TRow R, Integer By) {
    R.Start += By;
    R.End += By;
    R.Next += By;
    return R;
  }
  // The block that holds row I (I < size()).
  std::size_t BlockOf(std::size_t I) const {
    return static_cast<std::size_t>(std::upper_bound(FFirst.begin() + 1, FFirst.end() - 1, I) -
                                    FFirst.begin() - 1);
  }
  // Block B + 1's rows go to the end of block B.
  void Join(std::size_t B) {
    TBlock& first = FBlocks[B];
    for (const TRow& r : FBlocks[B + 1].Rows)
      first.Rows.push_back(Moved(r, FBlocks[B + 1].Shift - first.Shift));
    first.Breaks += FBlocks[B + 1].Breaks;
    FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(B + 1));
  }
  // The first row for which Before is false (Before holding for a first part of the rows): the
  // block before the first block whose first row it fails for, then its rows, by halves.
  template <class F>
  std::size_t Search(F Before) const {
    std::size_t lo = 0, hi = FBlocks.size();
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (Before(Moved(FBlocks[mid].Rows.front(), FBlocks[mid].Shift))) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    if (lo == 0) return 0;
    const TBlock& block = FBlocks[lo - 1];
    const auto it =
        std::partition_point(block.Rows.begin() + 1, block.Rows.end(),
                             [&](const TRow& R) { return Before(Moved(R, block.Shift)); });
    return FFirst[lo - 1] + static_cast<std::size_t>(it - block.Rows.begin());
  }

  std::vector<TBlock> FBlocks;
  std::vector<std::size_t> FFirst;  // the first row of each block, then the number of rows
  // The rows ending at a line break before each block, then in all blocks.
  std::vector<std::size_t> FBreaks;
};

}  // namespace kyt::detail
