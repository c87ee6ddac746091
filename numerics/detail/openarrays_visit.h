// Cell visitors of the array routines. Every visitor walks the cells in the family's scan
// order: column by column, within a column row by row, then layer by layer and time slot by
// time slot (the first index changes slowest). They assume a rectangular array whose shape
// has been checked (openarrays_shape.h). Included only by the sources of KYT_openarrays.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "numerics/detail/openarrays_shape.h"
#include "numerics/detail/stable_sums.h"

namespace kyt::detail {

// Calls Fn(cell) for every cell.
template <class A, class F>
void ForEachCell(A&& Data, F&& Fn) {
  if constexpr (kRank<A> == 1) {
    for (auto& Cell : Data) Fn(Cell);
  } else {
    for (auto& Inner : Data) ForEachCell(Inner, Fn);
  }
}

template <std::size_t L, class A, std::size_t R, class F>
void ForEachCellInBoxLevel(A& Data, const TBox<R>& Box, TIndex<R>& Ix, F& Fn) {
  for (Int64 i = Box.Lo[L]; i <= Box.Hi[L]; ++i) {
    Ix[L] = i;
    if constexpr (L + 1 == R) {
      Fn(Data[static_cast<std::size_t>(i)], std::as_const(Ix));
    } else {
      ForEachCellInBoxLevel<L + 1>(Data[static_cast<std::size_t>(i)], Box, Ix, Fn);
    }
  }
}

// Calls Fn(cell of A, cell of B) for every pair of cells at the same position; both arrays
// have the same rectangular shape.
template <class A, class B, class F>
void ForEachCellPair(A&& First, B&& Second, F&& Fn) {
  for (std::size_t i = 0; i < First.size(); ++i) {
    if constexpr (kRank<A> == 1) {
      Fn(First[i], Second[i]);
    } else {
      ForEachCellPair(First[i], Second[i], Fn);
    }
  }
}

// Calls Fn(cell, index) for every cell of Box; a dimension whose high bound lies below its
// low bound holds no cell.
template <class A, class F>
void ForEachCellInBox(A& Data, const TBox<kRank<A>>& Box, F&& Fn) {
  TIndex<kRank<A>> Ix{};
  ForEachCellInBoxLevel<0>(Data, Box, Ix, Fn);
}

// The cell at Ix.
template <std::size_t L = 0, class A, std::size_t R>
decltype(auto) CellAt(A& Data, const TIndex<R>& Ix) {
  if constexpr (L + 1 == R) {
    return (Data[static_cast<std::size_t>(Ix[L])]);
  } else {
    return CellAt<L + 1>(Data[static_cast<std::size_t>(Ix[L])], Ix);
  }
}

// A new array of type D with the shape of Src, each cell Fn(source cell).
template <class D, class S, class F>
D MapCells(const S& Src, F&& Fn) {
  D Dest;
  Dest.reserve(Src.size());
  if constexpr (kRank<S> == 1) {
    for (const auto& Cell : Src) Dest.push_back(Fn(Cell));
  } else {
    for (const auto& Inner : Src) Dest.push_back(MapCells<typename D::value_type>(Inner, Fn));
  }
  return Dest;
}

// Number of cells of a box whose bounds are in order.
template <std::size_t R>
Int64 BoxCellCount(const TBox<R>& Box) {
  Int64 n = 1;
  for (std::size_t k = 0; k < R; ++k) n *= Box.Hi[k] - Box.Lo[k] + 1;
  return n;
}

// Calls Take(p, n) for every run of n cells at p that Box holds in the innermost level (p
// points to constant cells where Data is constant).
template <std::size_t L, class A, std::size_t R, class F>
void ForEachRunInBoxLevel(A& Data, const TBox<R>& Box, F& Take) {
  if constexpr (L + 1 == R) {
    if (Box.Hi[L] >= Box.Lo[L])
      Take(Data.data() + Box.Lo[L], static_cast<std::size_t>(Box.Hi[L] - Box.Lo[L] + 1));
  } else {
    for (Int64 i = Box.Lo[L]; i <= Box.Hi[L]; ++i)
      ForEachRunInBoxLevel<L + 1>(Data[static_cast<std::size_t>(i)], Box, Take);
  }
}

// A visitor over the cells of Box (inside Data, bounds in order) as Doubles, in scan order;
// for Double cells one over their runs (TRunValues), which the scaling of denormal data takes
// where they lie.
template <class A>
auto BoxValues(const A& Data, const TBox<kRank<A>>& Box) {
  if constexpr (std::is_same_v<TCellOf<A>, Double>) {
    return RunValues([&Data, &Box](auto&& Take) { ForEachRunInBoxLevel<0>(Data, Box, Take); });
  } else {
    return [&Data, &Box](auto&& Fn) {
      ForEachCellInBox(Data, Box, [&](const auto& x, const auto&) { Fn(static_cast<Double>(x)); });
    };
  }
}

// Arithmetic mean of the cells of Box (inside Data, bounds in order): the cells added up in
// scan order in a Double accumulator, Integer cells converted one by one (where that sum
// overflows while the cells are finite, they are added again in units of a power of two).
template <class A>
Double BoxMean(const A& Data, const TBox<kRank<A>>& Box) {
  return PlainMeanOf(BoxValues(Data, Box), static_cast<Double>(BoxCellCount(Box)));
}

// Mean and sample variance of the cells of Box (inside Data, bounds in order), in two passes:
// the mean from a compensated sum (Neumaier's form of Kahan summation, so that data with a
// large offset such as 1E15 + small noise keep an accurate mean; in units of a power of two
// where the cells lie so near the top of the Double range that their sum overflows), then the
// squared deviations from it (FormScaledSums: in units of a power of two where tiny or huge
// data need it) divided by n - 1; a single cell has variance 0. StdDev (when given) receives
// the square root of the variance, formed directly (finite wherever the Doubles hold it, also
// where the deviations themselves overflow); a variance or deviation beyond the Double range
// is +infinity.
template <class A>
void BoxMeanVar(const A& Data, const TBox<kRank<A>>& Box, Double& Mean, Double& Variance,
                Double* StdDev = nullptr) {
  const Int64 n = BoxCellCount(Box);
  const auto Cells = BoxValues(Data, Box);
  const bool Tiny = n > 0 && std::fabs(static_cast<Double>(CellAt(Data, Box.Lo))) < 0x1p-1000;
  const TScaledSquares q = MeanAndSquares(Cells, static_cast<Double>(n), Tiny, Mean);
  const auto Divisor = static_cast<Double>(n - 1);
  Variance = n > 1 ? ScaledQuotient(q.Scale, q.Sum, Divisor) : 0.0;
  if (StdDev != nullptr) *StdDev = n > 1 ? ScaledRoot(q.Scale, q.Sum, Divisor) : 0.0;
}

}  // namespace kyt::detail
