// TMatrix: reshaping (transpose, mirror, exchange, remove, random resampling) and the results
// derived from the cells (edge vectors, threshold masks).
#include <algorithm>
#include <new>
#include <utility>

#include "numerics/KYT_matrix.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/detail/container_support.h"
#include "platform/rtl/math.h"

namespace kyt {

Boolean TMatrix::Transpose() {
  // The whole operation, both notifications included, under the out-of-memory handler: any
  // exception there, one from an OnChange or OnResize handler included, is reported so.
  try {
    Mat.Transpose();
    std::swap(FNCol, FNRow);
    Changed();
    Resized();
  } catch (...) {
    RaiseHeapError();
  }
  return true;
}

void TMatrix::MirrorColumns() {
  for (std::size_t i = 0, j = Mat.size() - 1; i < j; ++i, --j) Mat.SwapColumns(i, j);
  Changed();
}

void TMatrix::MirrorRows() {
  for (std::size_t c = 0; c < Mat.size(); ++c) std::ranges::reverse(Mat[c]);
  Changed();
}

void TMatrix::ExchangeColumns(Integer c1, Integer c2) {
  if (c1 < 1 || c1 > FNCol || c2 < 1 || c2 > FNCol) return;
  Mat.SwapColumns(static_cast<std::size_t>(c1 - 1), static_cast<std::size_t>(c2 - 1));
  Changed();
}

void TMatrix::ExchangeRows(Integer r1, Integer r2) {
  if (r1 < 1 || r1 > FNRow || r2 < 1 || r2 > FNRow) return;
  for (std::size_t c = 0; c < Mat.size(); ++c)
    std::swap(Mat[c][static_cast<std::size_t>(r1 - 1)], Mat[c][static_cast<std::size_t>(r2 - 1)]);
  Changed();
}

// Removing a column or row shrinks the storage in place (no allocation, so nothing can fail
// half-way) and notifies as Resize does.
Boolean TMatrix::RemoveColumn(Integer col) {
  if (col < 1 || col > FNCol || FNCol < 2) return false;
  Mat.EraseColumn(static_cast<std::size_t>(col - 1));
  --FNCol;
  Changed();
  Resized();
  return true;
}

Boolean TMatrix::RemoveRow(Integer row) {
  if (row < 1 || row > FNRow || FNRow < 2) return false;
  Mat.EraseRow(static_cast<std::size_t>(row - 1));
  --FNRow;
  Changed();
  Resized();
  return true;
}

Integer TMatrix::ResampleExtMat(const TMatrix* SrcMat, Double colpct, Double rowpct,
                                Boolean BootStrap, TIntArray& RndColIx, TIntArray& RndRowIx) {
  if (SrcMat == nullptr) return -3;
  if (RndColIx.empty() || RndRowIx.empty()) return -5;
  const Int64 nc = Round(SrcMat->FNCol * colpct / 100.0);
  const Int64 nr = Round(SrcMat->FNRow * rowpct / 100.0);
  Integer Status = 0;
  if (nc < 1 || colpct > 100.0) Status = -1;
  if (nr < 1 || rowpct > 100.0) Status = -2;
  if (Status != 0) return Status;
  // The index lists are drawn into locals, so that a refused draw changes nothing.
  TIntArray Cols(static_cast<std::size_t>(nc));
  TIntArray Rows(static_cast<std::size_t>(nr));
  if (nc == SrcMat->FNCol) {
    FillArraySerial(Cols, 1, 1);
  } else if (kyt::FillRandomUniform(Cols, 1, SrcMat->FNCol, false) != 0) {
    return -4;  // distinct numbers from more than 1,000,000 columns
  }
  if (kyt::FillRandomUniform(Rows, 1, SrcMat->FNRow, BootStrap) != 0) return -4;
  // The selected cells are read before the resize, so that SrcMat may be this matrix.
  detail::TColumnStore Cells;
  try {
    Cells = detail::TColumnStore::ForOverwrite(Cols.size(), Rows.size());
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  for (std::size_t i = 0; i < Cols.size(); ++i)
    for (std::size_t j = 0; j < Rows.size(); ++j) Cells[i][j] = SrcMat->GetVal(Cols[i], Rows[j]);
  RndColIx = std::move(Cols);
  RndRowIx = std::move(Rows);
  Resize(static_cast<Integer>(nc), static_cast<Integer>(nr));
  StoreCells(std::move(Cells));
  Changed();
  Resized();
  return 0;
}

Integer TMatrix::EdgeVector(TOrientation Orient, TEdgeOp EdgeOp, const TIntArray& EdgeIx,
                            TVector& Dest) const {
  if (Mat.empty() || Mat[0].empty()) return -1;
  // The array routine counts from 0; numbers below 1 stay outside the matrix.
  TIntArray Ix(EdgeIx.size());
  std::transform(EdgeIx.begin(), EdgeIx.end(), Ix.begin(),
                 [](Integer i) { return i < 1 ? -1 : i - 1; });
  return detail::MatrixEdgeVector(CellArrays(), FNRow, Orient, EdgeOp, Ix, Dest);
}

void TMatrix::EdgeVector(TOrientation Orient, TEdgeOp EdgeOp, TVector& Dest) const {
  EdgeVector(Orient, EdgeOp, TIntArray(), Dest);
}

Integer TMatrix::Dichotomize(Double Threshold, TBool2DArray& ResultArray) const {
  TBool2DArray Result(Mat.size());
  Integer Count = 0;
  for (std::size_t c = 0; c < Mat.size(); ++c) {
    Result[c].resize(Mat[c].size());
    for (std::size_t r = 0; r < Mat[c].size(); ++r) {
      const bool Above = Mat[c][r] > Threshold;
      Result[c][r] = Above ? 1 : 0;
      Count += Above ? 1 : 0;
    }
  }
  ResultArray = std::move(Result);
  return Count;
}

}  // namespace kyt
