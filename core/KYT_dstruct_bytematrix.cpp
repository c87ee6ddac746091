// Byte matrix TByteMatrix.
#include <algorithm>
#include <new>

#include "core/KYT_dstruct.h"
#include "core/KYT_dstruct_logicop.h"

namespace kyt {

// Keeps a grid of bytes as a vector of columns, each holding one byte per row, and offers byte,
// bit and whole-matrix operations on it. Callers count columns and rows from 1, storage from 0, so
// the accessors check Inside first and then subtract 1. Size changes go through Resize, which
// keeps FNrCols and FNrRows in step with the storage. Edits such as SetByte, Fill and the mirrors
// end in Changed, which calls OnChange if one is set.
TByteMatrix::TByteMatrix(TComponent* AOwner) : TComponent(AOwner) {
  try {
    FByteMat.assign(1, TBytes(1, 0));
  } catch (const std::bad_alloc&) {
    detail::RaiseDStructHeapError(this);
  }
}

Boolean TByteMatrix::Resize(Integer NrColumns, Integer NrRows) {
  if ((NrColumns == FNrCols && NrRows == FNrRows) || NrColumns < 1 || NrRows < 1) return false;
  try {
    // Built aside and moved in, so that a failed allocation leaves the matrix as it was.
    std::vector<TBytes> m(static_cast<std::size_t>(NrColumns));
    // The overlap of old and new sizes survives and new cells are 0, not FDefaultVal. Going from 3
    // columns by 2 rows to 2 by 4 drops the third column and appends two zeros to the others.
    for (Integer c = 0; c < NrColumns; ++c) {
      m[c].assign(static_cast<std::size_t>(NrRows), 0);
      if (c < FNrCols) std::copy_n(FByteMat[c].begin(), std::min(NrRows, FNrRows), m[c].begin());
    }
    FByteMat = std::move(m);
  } catch (const std::bad_alloc&) {
    detail::RaiseDStructHeapError(this);
  }
  // The copy loop needs the old counts, so they change only now, yet before Changed, so that a
  // handler sees the new size.
  FNrCols = NrColumns;
  FNrRows = NrRows;
  Changed();
  return true;
}

void TByteMatrix::SetNrCols(Integer n) {
  // Clamping turns 0 or a negative count into 1, where Resize itself would refuse it.
  Resize(std::max(n, 1), FNrRows);
}

void TByteMatrix::SetNrRows(Integer n) {
  Resize(FNrCols, std::max(n, 1));
}

kyt::Byte TByteMatrix::GetByte(Integer ix, Integer iy) const {
  return Inside(ix, iy) ? FByteMat[ix - 1][iy - 1] : FDefaultVal;
}

void TByteMatrix::SetByte(Integer ix, Integer iy, kyt::Byte Value) {
  if (!Inside(ix, iy)) return;
  FByteMat[ix - 1][iy - 1] = Value;
  Changed();
}

Boolean TByteMatrix::GetBit(Integer ix, Integer iy, Integer ixBit) const {
  if (ixBit < 0 || ixBit > 7) return false;
  // Outside the matrix this yields a bit of FDefaultVal, through GetByte.
  return (GetByte(ix, iy) >> ixBit) & 1u;
}

void TByteMatrix::SetBit(Integer ix, Integer iy, Integer ixBit, Boolean Value) {
  if (!Inside(ix, iy) || ixBit < 0 || ixBit > 7) return;
  kyt::Byte& b = FByteMat[ix - 1][iy - 1];
  auto mask = static_cast<kyt::Byte>(1u << ixBit);
  // With b = 5 and ixBit = 1 the mask is 2: setting gives 7, and clearing leaves 5.
  b = Value ? static_cast<kyt::Byte>(b | mask) : static_cast<kyt::Byte>(b & ~mask);
  Changed();
}

void TByteMatrix::ToggleBit(Integer col, Integer row, Integer ixBit) {
  if (!Inside(col, row) || ixBit < 0 || ixBit > 7) return;
  FByteMat[col - 1][row - 1] ^= static_cast<kyt::Byte>(1u << ixBit);
  Changed();
}

void TByteMatrix::Fill(kyt::Byte Value) {
  for (TBytes& column : FByteMat) std::fill(column.begin(), column.end(), Value);
  Changed();
}

void TByteMatrix::MirrorColumns() {
  std::reverse(FByteMat.begin(), FByteMat.end());
  Changed();
}

void TByteMatrix::MirrorRows() {
  for (TBytes& column : FByteMat) std::reverse(column.begin(), column.end());
  Changed();
}

void TByteMatrix::CombineWith(const TByteMatrix* SecondByteMatrix, TLogicOp Operation) {
  if (SecondByteMatrix == nullptr || SecondByteMatrix->FNrCols != FNrCols ||
      SecondByteMatrix->FNrRows != FNrRows)
    return;
  for (Integer c = 0; c < FNrCols; ++c)
    detail::CombineBytes(FByteMat[c].data(), SecondByteMatrix->FByteMat[c].data(),
                         FByteMat[c].size(), Operation);
}

void TByteMatrix::Changed() {
  if (OnChange) OnChange(this);
}

void TByteMatrix::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TByteMatrix*>(Source);
  // A null Source also lands here, since the cast then gives null.
  if (src == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  if (src == this) return;
  FByteMat = src->FByteMat;
  FNrCols = src->FNrCols;
  FNrRows = src->FNrRows;
  FDefaultVal = src->FDefaultVal;
  OnChange = src->OnChange;
}

void TByteMatrix::AssignTo(TPersistent* Dest) {
  AssignToSameClass<TByteMatrix, TComponent>(this, Dest);
}

}  // namespace kyt
