// The cell storage of TMatrix and of the dense TIntMatrix: one block of cells, column by column.
#include "numerics/detail/column_store.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace kyt::detail {

namespace {

// The room for N lines of a direction that has Room: half as much again when it must grow (so
// that growing a line at a time moves each cell a bounded number of times), exactly N when less
// than half of the room would be used, otherwise the room as it is.
std::size_t RoomFor(std::size_t N, std::size_t Room) {
  if (N > Room) return std::max(N, Room + Room / 2);
  if (Room > 2 * N) return N;
  return Room;
}

template <class T>
std::unique_ptr<T[]> NewBlock(std::size_t Stride, std::size_t ColRoom) {
  // A block larger than the address space can hold (more bytes than a pointer difference can
  // count, as std::allocator limits its arrays) is refused here, as the allocator refuses one
  // it cannot provide.
  constexpr auto MaxBytes = static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max());
  if (Stride != 0 && ColRoom > MaxBytes / sizeof(T) / Stride) throw std::bad_array_new_length();
  return std::make_unique_for_overwrite<T[]>(Stride * ColRoom);
}

}  // namespace

template <class T>
TBasicColumnStore<T>::TBasicColumnStore(const TBasicColumnStore& Other)
    : FData(NewBlock<T>(Other.FRows, Other.FCols)),
      FBase(FData.get()),
      FCols(Other.FCols),
      FRows(Other.FRows),
      FStride(Other.FRows),
      FColRoom(Other.FCols) {
  for (std::size_t c = 0; c < FCols; ++c) std::ranges::copy(Other[c], (*this)[c].begin());
}

template <class T>
TBasicColumnStore<T> TBasicColumnStore<T>::ForOverwrite(std::size_t Cols, std::size_t Rows) {
  TBasicColumnStore S;
  S.FData = NewBlock<T>(Rows, Cols);
  S.FBase = S.FData.get();
  S.FCols = Cols;
  S.FRows = Rows;
  S.FStride = Rows;
  S.FColRoom = Cols;
  return S;
}

template <class T>
void TBasicColumnStore<T>::Resize(std::size_t Cols, std::size_t Rows) {
  const std::size_t Stride = RoomFor(Rows, FStride);
  const std::size_t ColRoom = RoomFor(Cols, FColRoom);
  const std::size_t Kept = std::min(FCols, Cols);
  const std::size_t KeptRows = std::min(FRows, Rows);
  if (Stride != FStride || ColRoom != FColRoom) {
    std::unique_ptr<T[]> Block = NewBlock<T>(Stride, ColRoom);
    for (std::size_t c = 0; c < Kept; ++c)
      std::copy_n(FBase + c * FStride, KeptRows, Block.get() + c * Stride);
    FData = std::move(Block);
    FBase = FData.get();
    FStride = Stride;
    FColRoom = ColRoom;
  }
  // Cells beyond the old size hold whatever was left there: they become 0.
  if (Rows > KeptRows)
    for (std::size_t c = 0; c < Kept; ++c)
      std::fill_n(FBase + c * FStride + KeptRows, Rows - KeptRows, T{});
  for (std::size_t c = Kept; c < Cols; ++c) std::fill_n(FBase + c * FStride, Rows, T{});
  FCols = Cols;
  FRows = Rows;
}

template <class T>
void TBasicColumnStore<T>::Transpose() {
  TBasicColumnStore New = ForOverwrite(FRows, FCols);
  // Tile by tile, so that both sides of the copy stay in the cache.
  constexpr std::size_t Tile = 64;
  for (std::size_t c0 = 0; c0 < FCols; c0 += Tile)
    for (std::size_t r0 = 0; r0 < FRows; r0 += Tile)
      for (std::size_t c = c0; c < std::min(FCols, c0 + Tile); ++c) {
        const T* From = FBase + c * FStride;
        for (std::size_t r = r0; r < std::min(FRows, r0 + Tile); ++r)
          New.FBase[r * New.FStride + c] = From[r];
      }
  swap(New);
}

template <class T>
void TBasicColumnStore<T>::RotateColumns(std::size_t First, std::size_t Middle, std::size_t Last) {
  T* const p = FBase;
  std::rotate(p + First * FStride, p + Middle * FStride, p + Last * FStride);
}

template <class T>
void TBasicColumnStore<T>::SwapColumns(std::size_t i, std::size_t j) {
  if (i != j) std::ranges::swap_ranges((*this)[i], (*this)[j]);
}

template <class T>
void TBasicColumnStore<T>::EraseColumn(std::size_t c) {
  // The smaller side of the block moves.
  T* const p = FBase;
  if (c < FCols / 2) {
    std::copy_backward(p, p + c * FStride, p + (c + 1) * FStride);
    FBase += FStride;
    --FColRoom;
  } else {
    std::copy(p + (c + 1) * FStride, p + FCols * FStride, p + c * FStride);
  }
  --FCols;
}

template <class T>
void TBasicColumnStore<T>::EraseRow(std::size_t r) {
  for (std::size_t c = 0; c < FCols; ++c) {
    T* Column = FBase + c * FStride;
    std::copy(Column + r + 1, Column + FRows, Column + r);
  }
  --FRows;
}

template <class T>
typename TBasicColumnStore<T>::TArrays TBasicColumnStore<T>::ToArrays() const {
  TArrays Cells(FCols);
  for (std::size_t c = 0; c < FCols; ++c) Cells[c].assign((*this)[c].begin(), (*this)[c].end());
  return Cells;
}

template <class T>
void TBasicColumnStore<T>::CopyFromArrays(const TArrays& Cells) {
  for (std::size_t c = 0; c < std::min(FCols, Cells.size()); ++c)
    std::copy_n(Cells[c].begin(), std::min(FRows, Cells[c].size()), (*this)[c].begin());
}

template class TBasicColumnStore<Double>;
template class TBasicColumnStore<Integer>;

}  // namespace kyt::detail
