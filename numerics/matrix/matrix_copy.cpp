// TMatrix: copies between the matrix and vectors, arrays and other matrices.
#include <algorithm>
#include <new>
#include <utility>

#include "numerics/KYT_matrix.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/detail/openarrays_cells.h"

namespace kyt {

namespace {

// Length of an array as an Int64 (positions are computed in 64 bits, so that no sum of a
// position and a length can overflow).
template <class A>
Int64 Len(const A& a) {
  return static_cast<Int64>(a.size());
}

// The line of cells to copy out of a matrix: Count cells starting at (Col, Row), running down
// the column (Down) or along the row.
struct TLine {
  Integer Col, Row;
  Integer Count;
  bool Down;
};

// A row (Down false) or column of the matrix: the range is normalized, the fixed index pulled
// into the matrix.
TLine LineOf(const TMatrix& m, bool Down, Integer Fixed, Integer First, Integer Last) {
  if (Down) {
    m.MakeValidRowRange(First, Last);
    return {std::clamp(Fixed, 1, m.NrOfColumns()), First, Last - First + 1, true};
  }
  m.MakeValidColRange(First, Last);
  return {First, std::clamp(Fixed, 1, m.NrOfRows()), Last - First + 1, false};
}

// Cell k (0-based) of the line.
Double LineCell(const TMatrix& m, const TLine& L, Integer k) {
  return L.Down ? m.GetVal(L.Col, L.Row + k) : m.GetVal(L.Col + k, L.Row);
}

// The line into DestVec from element DestElem on.
void LineToVec(const TMatrix& m, TVector& DestVec, const TLine& L, Integer DestElem) {
  const Int64 N = DestVec.NrOfElem();
  if (DestElem > N || static_cast<Int64>(DestElem) + L.Count - 1 < 1) return;
  DestVec.Fill(0.0);
  for (Integer k = 0; k < L.Count && DestElem + static_cast<Int64>(k) <= N; ++k) {
    const Int64 e = DestElem + static_cast<Int64>(k);
    if (e >= 1) DestVec.SetVal(static_cast<Integer>(e), LineCell(m, L, k));
  }
}

// The line of the matrix into Dest from index DestElem on.
void LineToArray(const TMatrix& m, TDoubleArray& Dest, bool Down, Integer Fixed, Integer First,
                 Integer Last, Integer DestElem) {
  if (Dest.empty()) return;
  const TLine L = LineOf(m, Down, Fixed, First, Last);
  const Int64 Length = Len(Dest);
  if (DestElem > Length - 1 || static_cast<Int64>(DestElem) + L.Count - 1 < 0) return;
  FillArray(Dest, 0.0);
  for (Integer k = 0; k < L.Count; ++k) {
    const Int64 i = DestElem + static_cast<Int64>(k);
    if (i >= 0 && i < Length) Dest[static_cast<std::size_t>(i)] = LineCell(m, L, k);
  }
}

}  // namespace

void TMatrix::CopyRowToVec(TVector* DestVec, Integer Row, Integer FirstCol, Integer LastCol,
                           Integer DestElem) const {
  if (DestVec != nullptr)
    LineToVec(*this, *DestVec, LineOf(*this, false, Row, FirstCol, LastCol), DestElem);
}

void TMatrix::CopyColToVec(TVector* DestVec, Integer Col, Integer FirstRow, Integer LastRow,
                           Integer DestElem) const {
  if (DestVec != nullptr)
    LineToVec(*this, *DestVec, LineOf(*this, true, Col, FirstRow, LastRow), DestElem);
}

void TMatrix::CopyRowTo1DArray(TDoubleArray& Dest, Integer Row, Integer FirstCol, Integer LastCol,
                               Integer DestElem) const {
  LineToArray(*this, Dest, false, Row, FirstCol, LastCol, DestElem);
}

void TMatrix::CopyColTo1DArray(TDoubleArray& Dest, Integer Col, Integer FirstRow, Integer LastRow,
                               Integer DestElem) const {
  LineToArray(*this, Dest, true, Col, FirstRow, LastRow, DestElem);
}

template <class A, class Convert>
Integer TMatrix::BlockToArray(A& Dest, Integer SrcColLo, Integer SrcRowLo, Integer SrcColHi,
                              Integer SrcRowHi, Integer DestCol, Integer DestRow,
                              Convert Conv) const {
  if (Dest.empty() || Dest[0].empty()) return -1;
  if (MakeValidColRange(SrcColLo, SrcColHi) != 0) return -2;
  if (MakeValidRowRange(SrcRowLo, SrcRowHi) != 0) return -3;
  const Int64 nc = Len(Dest);
  const Int64 nr = Len(Dest[0]);
  if (DestCol < 0 || DestCol >= nc || DestRow < 0 || DestRow >= nr) return -4;
  const Int64 ColHi = std::min<Int64>(SrcColHi, SrcColLo + (nc - DestCol) - 1);
  const Int64 RowHi = std::min<Int64>(SrcRowHi, SrcRowLo + (nr - DestRow) - 1);
  for (Int64 c = SrcColLo; c <= ColHi; ++c) {
    auto& Column = Dest[static_cast<std::size_t>(DestCol + c - SrcColLo)];
    const TDoubleArray& Source = Mat[static_cast<std::size_t>(c - 1)];
    // A ragged Dest: cells beyond a shorter column are left out.
    const Int64 Hi = std::min<Int64>(RowHi, SrcRowLo + (Len(Column) - DestRow) - 1);
    for (Int64 r = SrcRowLo; r <= Hi; ++r)
      Column[static_cast<std::size_t>(DestRow + r - SrcRowLo)] =
          Conv(Source[static_cast<std::size_t>(r - 1)]);
  }
  return 0;
}

Integer TMatrix::CopyToArray(TDouble2DArray& Dest, Integer SrcColLo, Integer SrcRowLo,
                             Integer SrcColHi, Integer SrcRowHi, Integer DestCol,
                             Integer DestRow) const {
  return BlockToArray(Dest, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, DestCol, DestRow,
                      [](Double x) { return x; });
}

Integer TMatrix::CopyToArray(TInt2DArray& Dest, Integer SrcColLo, Integer SrcRowLo,
                             Integer SrcColHi, Integer SrcRowHi, Integer DestCol,
                             Integer DestRow) const {
  return BlockToArray(Dest, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, DestCol, DestRow,
                      [](Double x) { return detail::DoubleToInteger(x); });
}

Integer TMatrix::DuplicateDataAsArray(TDouble2DArray& Dest) const {
  if (Dest.empty()) return -1;
  try {
    Dest = Mat;
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  return 0;
}

void TMatrix::SetValAt(Int64 Col, Int64 Row, Double Value) {
  if (Col >= 1 && Col <= FNCol && Row >= 1 && Row <= FNRow)
    SetVal(static_cast<Integer>(Col), static_cast<Integer>(Row), Value);
}

void TMatrix::CopyFrom(const TMatrix* MatSource, Integer SourceColLo, Integer SourceRowLo,
                       Integer SourceColHi, Integer SourceRowHi, Integer DestCol, Integer DestRow) {
  if (MatSource == nullptr) return;
  const Integer nc = MatSource->FNCol;
  const Integer nr = MatSource->FNRow;
  SourceColLo = std::clamp(SourceColLo, 1, nc);
  SourceRowLo = std::clamp(SourceRowLo, 1, nr);
  SourceColHi = std::clamp(SourceColHi, 1, nc);
  SourceRowHi = std::clamp(SourceRowHi, 1, nr);
  if (SourceRowLo > SourceRowHi) std::swap(SourceRowLo, SourceRowHi);
  if (SourceColLo > SourceColHi) std::swap(SourceColLo, SourceColHi);
  // From this matrix itself the block is read first, so that no cell is read after it was
  // overwritten.
  TDouble2DArray Copy;
  const TDouble2DArray* Source = &MatSource->Mat;
  if (MatSource == this) {
    try {
      Copy.assign(Mat.begin() + (SourceColLo - 1), Mat.begin() + SourceColHi);
    } catch (const std::bad_alloc&) {
      RaiseHeapError();
    }
    Source = &Copy;
  }
  const Integer c0 = MatSource == this ? SourceColLo : 1;
  for (Integer c = SourceColLo; c <= SourceColHi; ++c) {
    const TDoubleArray& Column = (*Source)[static_cast<std::size_t>(c - c0)];
    for (Integer r = SourceRowLo; r <= SourceRowHi; ++r)
      SetValAt(static_cast<Int64>(DestCol) + c - SourceColLo,
               static_cast<Int64>(DestRow) + r - SourceRowLo,
               Column[static_cast<std::size_t>(r - 1)]);
  }
  Changed();
}

void TMatrix::CopyFromVec(TDims Dim, const TVector* Src, Integer FirstElem, Integer LastElem,
                          Integer DestCol, Integer DestRow) {
  if (Src == nullptr) return;
  Src->MakeValidElemRange(FirstElem, LastElem);
  if (Dim == dimX || Dim == dimY) {
    // The elements are read first: Src may be a vector that this matrix's handlers change.
    TDoubleArray x;
    Src->CopyToArray(x, FirstElem, LastElem, 0);
    for (std::size_t k = 0; k < x.size(); ++k) {
      const Int64 d = static_cast<Int64>(k);
      if (Dim == dimX) {
        SetValAt(DestCol + d, DestRow, x[k]);
      } else {
        SetValAt(DestCol, DestRow + d, x[k]);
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

template <class A>
Integer TMatrix::ArrayToLine(const A& Src, Integer FirstElem, Integer LastElem, Integer Col,
                             Integer Row, Boolean AsColumn) {
  if (Src.empty()) return -1;
  const Int64 n = Len(Src);
  if (FirstElem == 0 && LastElem == 0) LastElem = static_cast<Integer>(n - 1);
  if (FirstElem < 0 || FirstElem >= n || LastElem < 0 || LastElem >= n) return -4;
  if (!Inside(Col, Row)) return -5;
  if (FirstElem > LastElem) std::swap(FirstElem, LastElem);
  for (Integer e = FirstElem; e <= LastElem; ++e) {
    const auto x = static_cast<Double>(Src[static_cast<std::size_t>(e)]);
    if (AsColumn) {
      SetValAt(Col, static_cast<Int64>(Row) + e, x);
    } else {
      SetValAt(static_cast<Int64>(Col) + e, Row, x);
    }
  }
  return 0;
}

Integer TMatrix::CopyFromArray(const TDoubleArray& Src, Integer FirstElem, Integer LastElem,
                               Integer Col, Integer Row, Boolean AsColumn) {
  return ArrayToLine(Src, FirstElem, LastElem, Col, Row, AsColumn);
}

Integer TMatrix::CopyFromArray(const TIntArray& Src, Integer FirstElem, Integer LastElem,
                               Integer Col, Integer Row, Boolean AsColumn) {
  return ArrayToLine(Src, FirstElem, LastElem, Col, Row, AsColumn);
}

template <class A>
Integer TMatrix::ArrayToBlock(const A& Src, Integer SrcColLo, Integer SrcRowLo, Integer SrcColHi,
                              Integer SrcRowHi, Integer Col, Integer Row) {
  if (Src.empty() || Src[0].empty()) return -1;
  const Int64 nc = Len(Src);
  if (SrcColLo == 0 && SrcColHi == 0) SrcColHi = static_cast<Integer>(nc - 1);
  if (SrcRowLo == 0 && SrcRowHi == 0) SrcRowHi = static_cast<Integer>(Len(Src[0]) - 1);
  auto Outside = [](Integer i, Int64 n) { return i < 0 || i >= n; };
  if (Outside(SrcColLo, nc) || Outside(SrcColHi, nc)) return -2;
  // The row bounds must lie inside the first column and inside every column copied from (a
  // ragged Src has shorter ones).
  auto RowsOutside = [&](const auto& Column) {
    return Outside(SrcRowLo, Len(Column)) || Outside(SrcRowHi, Len(Column));
  };
  if (RowsOutside(Src[0])) return -3;
  for (Integer i = SrcColLo; i <= SrcColHi; ++i)
    if (RowsOutside(Src[static_cast<std::size_t>(i)])) return -3;
  if (!Inside(Col, Row)) return -5;
  for (Integer i = SrcColLo; i <= SrcColHi; ++i) {
    const auto& Column = Src[static_cast<std::size_t>(i)];
    for (Integer j = SrcRowLo; j <= SrcRowHi; ++j)
      SetValAt(static_cast<Int64>(Col) + i, static_cast<Int64>(Row) + j,
               static_cast<Double>(Column[static_cast<std::size_t>(j)]));
  }
  return 0;
}

Integer TMatrix::CopyFromArray(const TDouble2DArray& Src, Integer SrcColLo, Integer SrcRowLo,
                               Integer SrcColHi, Integer SrcRowHi, Integer Col, Integer Row) {
  return ArrayToBlock(Src, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, Col, Row);
}

Integer TMatrix::CopyFromArray(const TInt2DArray& Src, Integer SrcColLo, Integer SrcRowLo,
                               Integer SrcColHi, Integer SrcRowHi, Integer Col, Integer Row) {
  return ArrayToBlock(Src, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, Col, Row);
}

}  // namespace kyt
