// The cell storage of TMatrix and of the dense TIntMatrix: one block of cells, column by column.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "core/KYT_kytbase.h"

namespace kyt::detail {

// Column c of Cols() x Rows() cells starts at c * Stride() of one block; Stride() >= Rows().
// Indexing gives a column as a span of Rows() cells, so that Store[c][r] reads as it would for
// an array of columns. A store grown one row or one column at a time keeps up to half as much
// again room in that direction, so that each cell is moved a bounded number of times; it gives
// the room back when less than half of it is used. The operations that allocate leave the
// store unchanged when the allocation fails (std::bad_alloc). T is Double or Integer (the
// instances the library builds).
template <class T>
class TBasicColumnStore {
 public:
  using TArrays = std::vector<std::vector<T>>;

  TBasicColumnStore() = default;
  // Cols x Rows cells of 0 without spare room.
  TBasicColumnStore(std::size_t Cols, std::size_t Rows) { Resize(Cols, Rows); }
  TBasicColumnStore(const TBasicColumnStore& Other);
  TBasicColumnStore(TBasicColumnStore&& Other) noexcept { swap(Other); }
  TBasicColumnStore& operator=(const TBasicColumnStore& Other) {
    if (this != &Other) TBasicColumnStore(Other).swap(*this);
    return *this;
  }
  TBasicColumnStore& operator=(TBasicColumnStore&& Other) noexcept {
    TBasicColumnStore(std::move(Other)).swap(*this);
    return *this;
  }
  ~TBasicColumnStore() = default;

  // Cols x Rows cells whose values the caller writes before reading any (no fill pass).
  static TBasicColumnStore ForOverwrite(std::size_t Cols, std::size_t Rows);

  // The number of columns (as the size of an array of columns).
  std::size_t size() const { return FCols; }
  bool empty() const { return FCols == 0; }
  std::size_t Rows() const { return FRows; }
  std::size_t Stride() const { return FStride; }
  std::size_t ColumnRoom() const { return FColRoom; }

  std::span<T> operator[](std::size_t c) { return {FBase + c * FStride, FRows}; }
  std::span<const T> operator[](std::size_t c) const { return {FBase + c * FStride, FRows}; }

  // Cols x Rows cells: the overlap keeps its values, every new cell is 0.
  void Resize(std::size_t Cols, std::size_t Rows);
  // Cell (c, r) moves to (r, c).
  void Transpose();
  // The columns First .. Last - 1 rotate so that column Middle comes first (std::rotate).
  void RotateColumns(std::size_t First, std::size_t Middle, std::size_t Last);
  // The cells of two columns are exchanged.
  void SwapColumns(std::size_t i, std::size_t j);
  // Removes column c (row r): the columns (rows) behind it move one place towards the first
  // (a column in the first half: the columns before it move one place on instead, and column
  // 0 starts one column later). Nothing is allocated.
  void EraseColumn(std::size_t c);
  void EraseRow(std::size_t r);
  // The cells as an array of columns; CopyFromArrays writes such an array back into the cells
  // it overlaps (nothing is allocated).
  TArrays ToArrays() const;
  void CopyFromArrays(const TArrays& Cells);

  void swap(TBasicColumnStore& Other) noexcept {
    std::swap(FData, Other.FData);
    std::swap(FBase, Other.FBase);
    std::swap(FCols, Other.FCols);
    std::swap(FRows, Other.FRows);
    std::swap(FStride, Other.FStride);
    std::swap(FColRoom, Other.FColRoom);
  }

 private:
  std::unique_ptr<T[]> FData;
  T* FBase = nullptr;  // column 0: the block's start, or behind it once the first
                       // columns were removed
  std::size_t FCols = 0;
  std::size_t FRows = 0;
  std::size_t FStride = 0;   // cells from one column's start to the next
  std::size_t FColRoom = 0;  // columns the block has room for from FBase on
};

extern template class TBasicColumnStore<Double>;
extern template class TBasicColumnStore<Integer>;

using TColumnStore = TBasicColumnStore<Double>;
using TIntColumnStore = TBasicColumnStore<Integer>;

}  // namespace kyt::detail
