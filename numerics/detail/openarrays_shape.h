// Shapes of the nested dynamic arrays of the array routines: rank and cell type of a type,
// the lengths of its levels, the test for empty levels and ragged arrays, and boxes (windows)
// of cells. Included only by the sources of KYT_openarrays and of the
// numeric containers.
//
// Rules shared by every routine of the family:
//  - The length of each level is read from the first element of the level above: columns =
//    Length(Data), rows = Length(Data[0]), layers = Length(Data[0][0]) ...
//  - Levels are tested outside in; the first empty one among those a routine tests ends it
//    with its empty-input result.
//  - An array whose inner arrays are not all as long as the first one at their level is
//    ragged. The routines refuse it as an argument whose shape does not fit (status -2, the
//    no-cell result of the value routines, false for the predicates, nothing done by the
//    procedures), so that no routine ever reads or writes beyond an inner array.
//  - Lengths, indices and counts are 64-bit, so that no size computation can overflow.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <vector>

#include "platform/rtl/types.h"

namespace kyt::detail {

// Rank (number of levels) and cell type of a nested std::vector type.
template <class T>
struct TArrayTraits {
  static constexpr std::size_t Rank = 0;
  using Cell = T;
};
template <class T, class Alloc>
struct TArrayTraits<std::vector<T, Alloc>> {
  static constexpr std::size_t Rank = 1 + TArrayTraits<T>::Rank;
  using Cell = typename TArrayTraits<T>::Cell;
};
template <class A>
inline constexpr std::size_t kRank = TArrayTraits<std::remove_cvref_t<A>>::Rank;
template <class A>
using TCellOf = typename TArrayTraits<std::remove_cvref_t<A>>::Cell;

// Lengths of the levels (columns, rows, layers, time slots) and positions of cells.
template <std::size_t R>
using TShape = std::array<Int64, R>;
template <std::size_t R>
using TIndex = std::array<Int64, R>;

enum class TLevels { Ok, Empty, Ragged };

template <std::size_t L, class A, std::size_t R>
void ReadFirstLengths(const A& Data, TShape<R>& Shape) {
  Shape[L] = static_cast<Int64>(Data.size());
  if constexpr (L + 1 < R) {
    if (Data.empty()) {
      for (std::size_t k = L + 1; k < R; ++k) Shape[k] = 0;
    } else {
      ReadFirstLengths<L + 1>(Data[0], Shape);
    }
  }
}

template <std::size_t L, class A, std::size_t R>
bool IsRectangular(const A& Data, const TShape<R>& Shape) {
  if (static_cast<Int64>(Data.size()) != Shape[L]) return false;
  if constexpr (L + 1 < R) {
    for (const auto& Inner : Data)
      if (!IsRectangular<L + 1>(Inner, Shape)) return false;
  }
  return true;
}

// Reads the shape of Data. Empty: one of the first Tested levels has length 0; Ragged: an
// inner array differs in length from the first one at its level.
template <class A>
TLevels ReadShape(const A& Data, TShape<kRank<A>>& Shape, std::size_t Tested = kRank<A>) {
  ReadFirstLengths<0>(Data, Shape);
  for (std::size_t k = 0; k < Tested && k < kRank<A>; ++k)
    if (Shape[k] == 0) return TLevels::Empty;
  return IsRectangular<0>(Data, Shape) ? TLevels::Ok : TLevels::Ragged;
}

// The common status of a shape test: 0, -1 for an empty level, -2 for a ragged array.
inline Integer ShapeStatus(TLevels Levels) {
  switch (Levels) {
    case TLevels::Ok:
      return 0;
    case TLevels::Empty:
      return -1;
    case TLevels::Ragged:
      break;
  }
  return -2;
}

// Shape test and status in one step.
template <class A>
Integer CheckShape(const A& Data, TShape<kRank<A>>& Shape, std::size_t Tested = kRank<A>) {
  return ShapeStatus(ReadShape(Data, Shape, Tested));
}

// A box of cells, bounds inclusive in every dimension.
template <std::size_t R>
struct TBox {
  TIndex<R> Lo{};
  TIndex<R> Hi{};
};

template <std::size_t R>
TBox<R> WholeBox(const TShape<R>& Shape) {
  TBox<R> Box;
  for (std::size_t k = 0; k < R; ++k) Box.Hi[k] = Shape[k] - 1;
  return Box;
}

// 0 <= Ix < Length.
inline bool InsideDim(Int64 Ix, Int64 Length) {
  return Ix >= 0 && Ix < Length;
}

// The common bound rule: in every dimension both bounds lie inside it and Lo <= Hi.
template <std::size_t R>
bool BoxInside(const TBox<R>& Box, const TShape<R>& Shape) {
  for (std::size_t k = 0; k < R; ++k)
    if (!InsideDim(Box.Lo[k], Shape[k]) || !InsideDim(Box.Hi[k], Shape[k]) || Box.Hi[k] < Box.Lo[k])
      return false;
  return true;
}

// The common test of the window routines: the shape of Data (the first Tested levels
// tested for emptiness, -1; ragged, -2), then the box (-2 unless BoxInside).
template <class A>
Integer CheckBox(const A& Data, const TBox<kRank<A>>& Box, std::size_t Tested = kRank<A>) {
  TShape<kRank<A>> Shape;
  if (Integer Status = CheckShape(Data, Shape, Tested); Status != 0) return Status;
  return BoxInside(Box, Shape) ? 0 : -2;
}

// A count or position returned as an Integer: values beyond its range saturate.
inline Integer SaturatedInteger(Int64 Value) {
  return Value > std::numeric_limits<Integer>::max() ? std::numeric_limits<Integer>::max()
                                                     : static_cast<Integer>(Value);
}

}  // namespace kyt::detail
