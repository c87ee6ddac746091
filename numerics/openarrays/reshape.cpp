// Reshaping arrays: serializing, removing rows and columns, sorting out duplicates,
// shuffling and flipping along a dimension.
#include <algorithm>
#include <vector>

#include "numerics/KYT_openarrays.h"
#include "numerics/detail/math1_sort.h"
#include "numerics/detail/openarrays_random.h"
#include "numerics/detail/openarrays_shape.h"

namespace kyt {
namespace {

using namespace detail;

// Data[c][r] goes to r + nr * c by columns, else to c + nc * r. With nc = 2 and nr = 3, cell c =
// 1, r = 0 lands at 3 or at 1. When the shape cannot be read, Dest keeps its old contents.
template <class V>
void SerializeImpl(const std::vector<std::vector<V>>& Data, Boolean ByColumns,
                   std::vector<V>& Dest) {
  TShape<2> Shape;
  if (ReadShape(Data, Shape) != TLevels::Ok) return;
  const std::size_t nc = static_cast<std::size_t>(Shape[0]);
  const std::size_t nr = static_cast<std::size_t>(Shape[1]);
  std::vector<V> Result(nc * nr);
  for (std::size_t c = 0; c < nc; ++c)
    for (std::size_t r = 0; r < nr; ++r) Result[ByColumns ? r + nr * c : c + nc * r] = Data[c][r];
  Dest = std::move(Result);
}

// A row is one inner index across the columns, so a cell is erased from each. The shape test comes
// first because row is checked against the single length Shape[1]; on false Data is unchanged.
template <class V>
Boolean RemoveRowImpl(std::vector<std::vector<V>>& Data, Integer row) {
  TShape<2> Shape;
  if (ReadShape(Data, Shape) != TLevels::Ok || !InsideDim(row, Shape[1])) return false;
  for (auto& Column : Data) Column.erase(Column.begin() + row);
  return true;
}

template <class V>
Boolean RemoveColumnImpl(std::vector<std::vector<V>>& Data, Integer col) {
  // A column with empty inner arrays can be removed too; only the number of columns counts.
  TShape<2> Shape;
  if (ReadShape(Data, Shape, 1) != TLevels::Ok || !InsideDim(col, Shape[0])) return false;
  Data.erase(Data.begin() + col);
  return true;
}

// Fewer than two cells have no other order: -1, and Data stays as it was.
template <class V>
Integer ShuffleImpl(std::vector<V>& Data) {
  if (Data.size() < 2) return -1;
  ShuffleDown(Data, true);
  return 0;
}

// Reverses the cells along the level Depth (0 = the outermost).
template <class A>
void FlipLevel(A& Data, std::size_t Depth) {
  if (Depth == 0) {
    // On nested data this swaps whole inner vectors, not single cells.
    std::reverse(Data.begin(), Data.end());
  } else if constexpr (kRank<A> > 1) {
    // The rank test is made at compile time: the cells of a rank 1 array are numbers, which the
    // recursion could not loop over.
    for (auto& Inner : Data) FlipLevel(Inner, Depth - 1);
  }
}

template <class A>
Integer FlipImpl(A& Data, Integer Dim) {
  TShape<kRank<A>> Shape;
  if (Integer Status = CheckShape(Data, Shape); Status != 0) return Status;
  // Dim counts from 1, the outermost level. Testing it before the cast matters, since Dim = 0
  // would wrap to a huge Depth.
  if (Dim < 1 || Dim > static_cast<Integer>(kRank<A>)) return -2;
  FlipLevel(Data, static_cast<std::size_t>(Dim - 1));
  return 0;
}

}  // namespace

void SerializeArray(const TDouble2DArray& Data, Boolean ByColumns, TDoubleArray& Dest) {
  SerializeImpl(Data, ByColumns, Dest);
}
void SerializeArray(const TInt2DArray& Data, Boolean ByColumns, TIntArray& Dest) {
  SerializeImpl(Data, ByColumns, Dest);
}

Boolean RemoveRow(TDouble2DArray& Data, Integer row) {
  return RemoveRowImpl(Data, row);
}
Boolean RemoveRow(TInt2DArray& Data, Integer row) {
  return RemoveRowImpl(Data, row);
}
Boolean RemoveColumn(TDouble2DArray& Data, Integer col) {
  return RemoveColumnImpl(Data, col);
}
Boolean RemoveColumn(TInt2DArray& Data, Integer col) {
  return RemoveColumnImpl(Data, col);
}

// Returns how many cells were dropped, or -1 for fewer than two cells, with Data untouched.
Integer SortAndRemoveDuplicates(TIntArray& Data, Boolean Ascending) {
  if (Data.size() < 2) return -1;
  TIntArray Sorted = Data;
  SortArrayWithoutProgress(Sorted, Ascending);
  std::size_t Written = 0;
  // Sorting made equal values neighbours, so comparing with the last kept one suffices. Written
  // never passes the cell being read, so compacting in place loses nothing: 1 1 2 2 3 gives
  // Written = 3 and Removed = 2.
  for (const Integer Value : Sorted)
    if (Written == 0 || Value != Sorted[Written - 1]) Sorted[Written++] = Value;
  // Taken before the resize, which would make the difference zero.
  const Int64 Removed = static_cast<Int64>(Sorted.size() - Written);
  Sorted.resize(Written);
  Data = std::move(Sorted);
  return SaturatedInteger(Removed);
}

Integer ShuffleArray(TIntArray& Data) {
  return ShuffleImpl(Data);
}
Integer ShuffleArray(TDoubleArray& Data) {
  return ShuffleImpl(Data);
}

// With one level, a Dim other than 1 gives -2.
Integer FlipDimArray(TDoubleArray& Data, Integer Dim) {
  return FlipImpl(Data, Dim);
}
Integer FlipDimArray(TDouble2DArray& Data, Integer Dim) {
  return FlipImpl(Data, Dim);
}
Integer FlipDimArray(TDouble3DArray& Data, Integer Dim) {
  return FlipImpl(Data, Dim);
}
Integer FlipDimArray(TDouble4DArray& Data, Integer Dim) {
  return FlipImpl(Data, Dim);
}
Integer FlipDimArray(TIntArray& Data, Integer Dim) {
  return FlipImpl(Data, Dim);
}
Integer FlipDimArray(TInt2DArray& Data, Integer Dim) {
  return FlipImpl(Data, Dim);
}
Integer FlipDimArray(TInt3DArray& Data, Integer Dim) {
  return FlipImpl(Data, Dim);
}
Integer FlipDimArray(TInt4DArray& Data, Integer Dim) {
  return FlipImpl(Data, Dim);
}

}  // namespace kyt
