// TMatrix: copies between the matrix and vectors, arrays and other matrices.
#include "numerics/matrix/matrix_copy.h"

#include <algorithm>
#include <new>
#include <optional>

#include "numerics/KYT_matrix.h"
#include "numerics/detail/openarrays_cells.h"

namespace kyt {

namespace {

// Moves cells between a matrix and vectors, arrays or other matrices, mostly by picking direction,
// bounds and conversion for the templates of matrix_copy.h. The array forms report a status or
// leave Dest alone on bad input, whereas the CopyFrom and CopyFromVec forms return silently on a
// null source and otherwise end in Changed. AsCell fills the conversion slot of the CopyFromArray
// forms; it always yields a value, so their status -6 does not arise here.
std::optional<Double> AsCell(Double x) {
  return x;
}

}  // namespace

// The DestElem given here is always checked against the vector, so a start beyond its end leaves
// it unfilled. With DestElem 0 and cells 5, 6, 7, the 5 is dropped and elements 1 and 2 become 6
// and 7; the rest become 0.
void TMatrix::CopyRowToVec(TVector* DestVec, Integer Row, Integer FirstCol, Integer LastCol,
                           Integer DestElem) const {
  detail::CopyLineToVec(*this, DestVec, false, Row, FirstCol, LastCol, DestElem);
}

void TMatrix::CopyColToVec(TVector* DestVec, Integer Col, Integer FirstRow, Integer LastRow,
                           Integer DestElem) const {
  detail::CopyLineToVec(*this, DestVec, true, Col, FirstRow, LastRow, DestElem);
}

// Dest counts from 0, unlike the vector forms: DestElem -1 drops the first cell and puts the
// second in Dest[0].
void TMatrix::CopyRowTo1DArray(TDoubleArray& Dest, Integer Row, Integer FirstCol, Integer LastCol,
                               Integer DestElem) const {
  detail::CopyLineToArray(*this, Dest, false, Row, FirstCol, LastCol, DestElem);
}

void TMatrix::CopyColTo1DArray(TDoubleArray& Dest, Integer Col, Integer FirstRow, Integer LastRow,
                               Integer DestElem) const {
  detail::CopyLineToArray(*this, Dest, true, Col, FirstRow, LastRow, DestElem);
}

// Dest keeps its size and the block is cut to it: columns 1 to 4 sent to DestCol 1 of a
// three-column Dest deliver only columns 1 and 2.
Integer TMatrix::CopyToArray(TDouble2DArray& Dest, Integer SrcColLo, Integer SrcRowLo,
                             Integer SrcColHi, Integer SrcRowHi, Integer DestCol,
                             Integer DestRow) const {
  return detail::CopyBlockToArray(*this, Dest, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, DestCol,
                                  DestRow, [](Double x) { return x; });
}

Integer TMatrix::CopyToArray(TInt2DArray& Dest, Integer SrcColLo, Integer SrcRowLo,
                             Integer SrcColHi, Integer SrcRowHi, Integer DestCol,
                             Integer DestRow) const {
  return detail::CopyBlockToArray(*this, Dest, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, DestCol,
                                  DestRow, [](Double x) { return detail::DoubleToInteger(x); });
}

Integer TMatrix::DuplicateDataAsArray(TDouble2DArray& Dest) const {
  // Only an array without columns is refused; any other Dest is replaced whole, whatever its size
  // was.
  if (Dest.empty()) return -1;
  try {
    Dest = Mat.ToArrays();
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  return 0;
}

void TMatrix::CopyFrom(const TMatrix* MatSource, Integer SourceColLo, Integer SourceRowLo,
                       Integer SourceColHi, Integer SourceRowHi, Integer DestCol, Integer DestRow) {
  // A null source returns before the template runs, so Changed is not called either.
  if (MatSource == nullptr) return;
  // Copying a matrix onto itself buffers the block first; if that allocation fails, no cell has
  // been written yet.
  try {
    detail::CopyMatrixBlock(*this, *MatSource, SourceColLo, SourceRowLo, SourceColHi, SourceRowHi,
                            DestCol, DestRow);
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
}

void TMatrix::CopyFrom(const TIntMatrix* MatSource, Integer SourceColLo, Integer SourceRowLo,
                       Integer SourceColHi, Integer SourceRowHi, Integer DestCol, Integer DestRow) {
  if (MatSource == nullptr) return;
  // The source is an object of another class, so the template takes its direct branch and converts
  // each cell to Double as it goes.
  detail::CopyMatrixBlock(*this, *MatSource, SourceColLo, SourceRowLo, SourceColHi, SourceRowHi,
                          DestCol, DestRow);
}

void TMatrix::CopyFrom(const TMat3D* MatSource, Integer SourceColLo, Integer SourceRowLo,
                       Integer SourceColHi, Integer SourceRowHi, Integer SourceLayer,
                       Integer DestCol, Integer DestRow) {
  if (MatSource == nullptr) return;
  // One layer of the array, seen as a matrix.
  struct TLayer {
    // Held by reference, so the adapter must not outlive the source; it exists only for the call
    // below.
    const TMat3D& M;
    Integer Layer;
    Integer NrOfColumns() const { return M.NrOfColumns(); }
    Integer NrOfRows() const { return M.NrOfRows(); }
    Double GetVal(Integer c, Integer r) const { return M.GetVal(c, r, Layer); }
  };
  // A layer number outside the array is pulled in: layer 9 of 4 reads layer 4.
  detail::CopyMatrixBlock(*this,
                          TLayer{*MatSource, std::clamp(SourceLayer, 1, MatSource->NrOfLayers())},
                          SourceColLo, SourceRowLo, SourceColHi, SourceRowHi, DestCol, DestRow);
}

void TMatrix::CopyFromVec(TDims Dim, const TVector* Src, Integer FirstElem, Integer LastElem,
                          Integer DestCol, Integer DestRow) {
  if (Src == nullptr) return;
  // Adjusts both bounds in place, and the copy below relies on the corrected values.
  Src->MakeValidElemRange(FirstElem, LastElem);
  // Another Dim copies nothing but still reaches Changed below.
  if (Dim == dimX || Dim == dimY) {
    // The elements are read first: Src may be a vector that this matrix's handlers change.
    TDoubleArray x;
    Src->CopyToArray(x, FirstElem, LastElem, 0);
    for (std::size_t k = 0; k < x.size(); ++k) {
      // Widened to 64 bits so that adding it to DestCol or DestRow cannot overflow. Along dimX
      // from DestCol 3 in a five-column matrix, four elements fill columns 3 to 5 and the fourth
      // is dropped.
      const Int64 d = static_cast<Int64>(k);
      if (Dim == dimX) {
        detail::SetValAt(*this, DestCol + d, DestRow, x[k]);
      } else {
        detail::SetValAt(*this, DestCol, DestRow + d, x[k]);
      }
    }
  }
  Changed();
}

void TMatrix::CopyFromVec(const TVector* Src, Integer FirstElem, Integer LastElem, Integer DestCol,
                          Integer DestRow) {
  CopyFromVec(dimY, Src, FirstElem, LastElem, DestCol, DestRow);
}

void TMatrix::CopyFromVec(const TVector* Src, Integer FirstElem, Integer LastElem, Integer DestCol,
                          Integer DestRow, Boolean AsColumn) {
  CopyFromVec(AsColumn ? dimY : dimX, Src, FirstElem, LastElem, DestCol, DestRow);
}

// The target offset is the element's own index, not its distance from FirstElem: elements 2 to 4
// with Row 1 and AsColumn land in rows 3 to 5. The bounds (0, 0) mean the whole array, so element
// 0 cannot be asked for alone in a longer one.
Integer TMatrix::CopyFromArray(const TDoubleArray& Src, Integer FirstElem, Integer LastElem,
                               Integer Col, Integer Row, Boolean AsColumn) {
  return detail::CopyArrayToMatrix(*this, Src, FirstElem, LastElem, Col, Row, AsColumn, AsCell);
}

Integer TMatrix::CopyFromArray(const TIntArray& Src, Integer FirstElem, Integer LastElem,
                               Integer Col, Integer Row, Boolean AsColumn) {
  // AsCell takes a Double, so each integer is widened on the way in.
  return detail::CopyArrayToMatrix(*this, Src, FirstElem, LastElem, Col, Row, AsColumn, AsCell);
}

// The outer index of Src becomes the column: Src[1][2] with Col 1 and Row 1 goes to column 2, row
// 3.
Integer TMatrix::CopyFromArray(const TDouble2DArray& Src, Integer SrcColLo, Integer SrcRowLo,
                               Integer SrcColHi, Integer SrcRowHi, Integer Col, Integer Row) {
  return detail::CopyArrayToMatrix(*this, Src, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, Col, Row,
                                   AsCell);
}

Integer TMatrix::CopyFromArray(const TInt2DArray& Src, Integer SrcColLo, Integer SrcRowLo,
                               Integer SrcColHi, Integer SrcRowHi, Integer Col, Integer Row) {
  return detail::CopyArrayToMatrix(*this, Src, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, Col, Row,
                                   AsCell);
}

}  // namespace kyt
