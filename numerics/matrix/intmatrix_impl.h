// Private templates of TIntMatrix, shared by its sources.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "numerics/KYT_matrix.h"
#include "numerics/detail/openarrays_cells.h"

namespace kyt {

// Wrapping 32-bit arithmetic (signed overflow is undefined in C++).
using detail::WrapAdd;
using detail::WrapMul;
using detail::WrapSub;

// Calls Fn for each cell of the block, zeros included, column by column with rows ascending. The
// bounds must already lie inside the matrix; a low bound above the high one gives no calls.
template <class F>
void TIntMatrix::ForCells(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                          F&& Fn) const {
  if (!FIsSparse) {
    for (Integer c = LowCol; c <= HighCol; ++c) {
      const std::span<const Integer> Column = Mat[static_cast<std::size_t>(c - 1)];
      for (Integer r = LowRow; r <= HighRow; ++r) Fn(c, r, Column[static_cast<std::size_t>(r - 1)]);
    }
    return;
  }
  // The elements of a column are one run of the sorted list: walk it beside the rows.
  const TSpMatElemInt* End = SparseEnd();
  for (Integer c = LowCol; c <= HighCol; ++c) {
    // Starts at the first element of the column in row LowRow or later. p moves on at a match
    // only, so it waits at an element until r reaches its row.
    const TSpMatElemInt* p = SparseBegin() + SparseLowerBound(c, LowRow);
    for (Integer r = LowRow; r <= HighRow; ++r) {
      Integer v = 0;
      if (p != End && p->colidx == c && p->rowidx == r) {
        v = p->value;
        ++p;
      }
      Fn(c, r, v);
    }
  }
}

inline auto TIntMatrix::BlockValues(Integer LowCol, Integer HighCol, Integer LowRow,
                                    Integer HighRow) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  // The function captures this and the adjusted bounds: it reads the cells when it is called, so
  // the matrix must still exist then.
  return [this, LowCol, HighCol, LowRow, HighRow](auto&& Fn) {
    ForCells(LowCol, HighCol, LowRow, HighRow,
             [&](Integer, Integer, Integer v) { Fn(static_cast<Double>(v)); });
  };
}

template <class F>
void TIntMatrix::PermutePositions(F&& Map) {
  // Works on a copy, sorted anew after Map has moved the positions. Map must send different
  // positions to different places, or the list would hold one twice.
  std::vector<TSpMatElemInt> Elems(SparseBegin(), SparseEnd());
  for (TSpMatElemInt& e : Elems) {
    const auto [c, r] = Map(e.colidx, e.rowidx);
    e.colidx = c;
    e.rowidx = r;
  }
  std::sort(Elems.begin(), Elems.end(), [](const TSpMatElemInt& a, const TSpMatElemInt& b) {
    return a.colidx < b.colidx || (a.colidx == b.colidx && a.rowidx < b.rowidx);
  });
  SparseTakeElements(std::move(Elems));
  Changed();
}

}  // namespace kyt
