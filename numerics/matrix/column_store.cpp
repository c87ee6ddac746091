// The cell storage of TMatrix: one block of Doubles, column by column.
#include "numerics/detail/column_store.h"

#include <algorithm>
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

std::unique_ptr<Double[]> NewBlock(std::size_t Stride, std::size_t ColRoom) {
  // A size whose bytes the address space cannot count is refused here, as the allocator
  // refuses one it cannot provide.
  if (Stride != 0 && ColRoom > std::numeric_limits<std::size_t>::max() / sizeof(Double) / Stride)
    throw std::bad_array_new_length();
  return std::make_unique_for_overwrite<Double[]>(Stride * ColRoom);
}

}  // namespace

TColumnStore::TColumnStore(const TColumnStore& Other)
    : FData(NewBlock(Other.FRows, Other.FCols)),
      FBase(FData.get()),
      FCols(Other.FCols),
      FRows(Other.FRows),
      FStride(Other.FRows),
      FColRoom(Other.FCols) {
  for (std::size_t c = 0; c < FCols; ++c) std::ranges::copy(Other[c], (*this)[c].begin());
}

TColumnStore TColumnStore::ForOverwrite(std::size_t Cols, std::size_t Rows) {
  TColumnStore S;
  S.FData = NewBlock(Rows, Cols);
  S.FBase = S.FData.get();
  S.FCols = Cols;
  S.FRows = Rows;
  S.FStride = Rows;
  S.FColRoom = Cols;
  return S;
}

void TColumnStore::Resize(std::size_t Cols, std::size_t Rows) {
  const std::size_t Stride = RoomFor(Rows, FStride);
  const std::size_t ColRoom = RoomFor(Cols, FColRoom);
  const std::size_t Kept = std::min(FCols, Cols);
  const std::size_t KeptRows = std::min(FRows, Rows);
  if (Stride != FStride || ColRoom != FColRoom) {
    std::unique_ptr<Double[]> Block = NewBlock(Stride, ColRoom);
    for (std::size_t c = 0; c < Kept; ++c)
      std::copy_n(FBase + c * FStride, KeptRows, Block.get() + c * Stride);
    FData = std::move(Block);
    FBase = FData.get();
    FStride = Stride;
    FColRoom = ColRoom;
  }
  // Cells beyond the old size hold whatever was left there: they become 0.0.
  if (Rows > KeptRows)
    for (std::size_t c = 0; c < Kept; ++c)
      std::fill_n(FBase + c * FStride + KeptRows, Rows - KeptRows, 0.0);
  for (std::size_t c = Kept; c < Cols; ++c) std::fill_n(FBase + c * FStride, Rows, 0.0);
  FCols = Cols;
  FRows = Rows;
}

void TColumnStore::Transpose() {
  TColumnStore New = ForOverwrite(FRows, FCols);
  // Tile by tile, so that both sides of the copy stay in the cache.
  constexpr std::size_t Tile = 64;
  for (std::size_t c0 = 0; c0 < FCols; c0 += Tile)
    for (std::size_t r0 = 0; r0 < FRows; r0 += Tile)
      for (std::size_t c = c0; c < std::min(FCols, c0 + Tile); ++c) {
        const Double* From = FBase + c * FStride;
        for (std::size_t r = r0; r < std::min(FRows, r0 + Tile); ++r)
          New.FBase[r * New.FStride + c] = From[r];
      }
  swap(New);
}

void TColumnStore::RotateColumns(std::size_t First, std::size_t Middle, std::size_t Last) {
  Double* const p = FBase;
  std::rotate(p + First * FStride, p + Middle * FStride, p + Last * FStride);
}

void TColumnStore::SwapColumns(std::size_t i, std::size_t j) {
  if (i != j) std::ranges::swap_ranges((*this)[i], (*this)[j]);
}

void TColumnStore::EraseColumn(std::size_t c) {
  // The smaller side of the block moves.
  Double* const p = FBase;
  if (c < FCols / 2) {
    std::copy_backward(p, p + c * FStride, p + (c + 1) * FStride);
    FBase += FStride;
    --FColRoom;
  } else {
    std::copy(p + (c + 1) * FStride, p + FCols * FStride, p + c * FStride);
  }
  --FCols;
}

void TColumnStore::EraseRow(std::size_t r) {
  for (std::size_t c = 0; c < FCols; ++c) {
    Double* Column = FBase + c * FStride;
    std::copy(Column + r + 1, Column + FRows, Column + r);
  }
  --FRows;
}

TDouble2DArray TColumnStore::ToArrays() const {
  TDouble2DArray Cells(FCols);
  for (std::size_t c = 0; c < FCols; ++c) Cells[c].assign((*this)[c].begin(), (*this)[c].end());
  return Cells;
}

void TColumnStore::CopyFromArrays(const TDouble2DArray& Cells) {
  for (std::size_t c = 0; c < std::min(FCols, Cells.size()); ++c)
    std::copy_n(Cells[c].begin(), std::min(FRows, Cells[c].size()), (*this)[c].begin());
}

}  // namespace kyt::detail
