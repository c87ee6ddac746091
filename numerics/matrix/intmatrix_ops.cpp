// TIntMatrix: block fills, transposition, mirroring, exchanging and removing columns and rows,
// copies to and from arrays and other integer matrices, and the arithmetic.
#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "numerics/KYT_matrix.h"
#include "numerics/detail/container_support.h"
#include "numerics/matrix/intmatrix_impl.h"
#include "numerics/matrix/matrix_copy.h"

namespace kyt {

namespace {

// A Double as a cell value: rounded to the nearest integer, halves to even; nothing for NaN
// and values beyond the Integer range.
std::optional<Integer> RoundedCell(Double x) {
  if (!std::isfinite(x)) return std::nullopt;
  const Double r = std::nearbyint(x);
  // Tested after rounding: 2147483647.4 becomes 2147483647 and fits, 2147483647.5 becomes
  // 2147483648 and does not. The test must come before the cast, which is undefined for values out
  // of range.
  if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
  return static_cast<Integer>(r);
}

std::optional<Integer> SameCell(Integer x) {
  return x;
}

bool Before(const TSpMatElemInt& a, const TSpMatElemInt& b) {
  return a.colidx < b.colidx || (a.colidx == b.colidx && a.rowidx < b.rowidx);
}

}  // namespace

// ---- storage helpers -------------------------------------------------------------------------

TInt2DArray TIntMatrix::DenseCells() const {
  // Returns a copy of the cells as one array per column, in both modes.
  if (!FIsSparse) {
    try {
      return Mat.ToArrays();
    } catch (const std::bad_alloc&) {
      RaiseHeapError();
    }
  }
  TInt2DArray Cells;
  try {
    Cells.assign(static_cast<std::size_t>(FNCol), TIntArray(static_cast<std::size_t>(FNRow), 0));
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  } catch (const std::length_error&) {
    RaiseHeapError();
  }
  // The table starts with zeros, and the elements are written over them. Elements beyond the sizes
  // are left out, as they have no place in the table.
  for (const TSpMatElemInt* e = SparseBegin(); e != SparseEnd(); ++e)
    if (e->colidx <= FNCol && e->rowidx <= FNRow)
      Cells[static_cast<std::size_t>(e->colidx - 1)][static_cast<std::size_t>(e->rowidx - 1)] =
          e->value;
  return Cells;
}

// Replaces the cells but not FNCol and FNRow, and notifies nobody; LoadBinary does both around the
// call. In sparse mode the non-zero cells are collected in column order, already sorted for
// SparseTakeElements.
void TIntMatrix::TakeCells(detail::TIntColumnStore&& Cells) {
  if (!FIsSparse) {
    Mat = std::move(Cells);
    return;
  }
  std::vector<TSpMatElemInt> Elems;
  try {
    for (std::size_t c = 0; c < Cells.size(); ++c)
      for (std::size_t r = 0; r < Cells[c].size(); ++r)
        if (Cells[c][r] != 0)
          Elems.push_back({static_cast<Integer>(c + 1), static_cast<Integer>(r + 1), Cells[c][r]});
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  SparseTakeElements(std::move(Elems));
}

// The end of the matrix products: this matrix takes the size and cells of Product, in its own
// mode.
Boolean TIntMatrix::TakeProduct(TInt2DArray&& Product) {
  // A sparse operand of 0 x 0 makes a product without cells, which no matrix can hold.
  if (Product.empty() || Product[0].empty()) return false;
  const auto nc = static_cast<Integer>(Product.size());
  const auto nr = static_cast<Integer>(Product[0].size());
  Resize(nc, nr);
  // Without an OnChange handler the block is copied in one go; with one, SetVal writes cell by
  // cell and calls Changed after each.
  if (!FIsSparse && !OnChange) {
    Mat.CopyFromArrays(Product);
    return true;
  }
  // In sparse mode SetVal stores zeros too, so after this the list has an element for every
  // position of the product and nothing is left of the former values.
  for (Integer c = 1; c <= nc; ++c)
    for (Integer r = 1; r <= nr; ++r)
      SetVal(c, r, Product[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(r - 1)]);
  return true;
}

// ---- block fills ---------------------------------------------------------------------------

void TIntMatrix::Fill(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                      Integer value) {
  if (FIsSparse) return;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  for (Integer c = LowCol; c <= HighCol; ++c) {
    const std::span<Integer> Column = Mat[static_cast<std::size_t>(c - 1)];
    // Half-open iterators from 1-based rows: rows 2 to 4 are the offsets 1 to 3, with begin() + 4
    // as the end.
    std::fill(Column.begin() + (LowRow - 1), Column.begin() + HighRow, value);
  }
  Changed();
}

void TIntMatrix::FillDiag(Integer value) {
  if (FIsSparse) return;
  // Stops at the shorter side: a matrix of 3 columns and 5 rows gets (1, 1), (2, 2) and (3, 3).
  for (Integer i = 1; i <= std::min(FNCol, FNRow); ++i)
    Mat[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(i - 1)] = value;
  Changed();
}

void TIntMatrix::FillSerial(Integer Offset, Integer Diff) {
  if (FIsSparse) return;
  // v runs down each column and on into the next. With 3 rows, Offset 10 and Diff 5, column 1 gets
  // 10, 15, 20 and column 2 starts with 25.
  Integer v = Offset;
  for (std::size_t c = 0; c < Mat.size(); ++c)
    for (Integer& x : Mat[c]) {
      x = v;
      v = WrapAdd(v, Diff);
    }
}

// ---- layout ----------------------------------------------------------------------------------

Boolean TIntMatrix::Transpose() {
  if (!FIsSparse) {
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
  // Swapping column and row of each element in place needs no memory but breaks the order that
  // SparseLowerBound relies on; the sort below restores it.
  for (Integer i = 0; i < FSparseNumElem; ++i) {
    TSpMatElemInt& e = SpMat[static_cast<std::size_t>(i)];
    std::swap(e.colidx, e.rowidx);
  }
  std::swap(FSparseLowCol, FSparseLowRow);
  std::swap(FSparseHighCol, FSparseHighRow);
  std::swap(FNCol, FNRow);
  // Comb sort: the gap starts at the number of elements and shrinks by 10/13 before each
  // pass; the passes end after one of gap 1 without an exchange.
  const Integer n = FSparseNumElem;
  if (n >= 2) {
    Integer Gap = n;
    bool Exchanged = true;
    while (Gap > 1 || Exchanged) {
      // For 10 elements the gaps are 7, 5, 3, 2, 1 and then 1 again until nothing moves. std::max
      // keeps the gap from becoming 10 / 13 = 0, at which elements would be compared with
      // themselves.
      Gap = std::max(Gap * 10 / 13, 1);
      Exchanged = false;
      for (Integer i = 0; i + Gap < n; ++i) {
        TSpMatElemInt& a = SpMat[static_cast<std::size_t>(i)];
        TSpMatElemInt& b = SpMat[static_cast<std::size_t>(i + Gap)];
        if (Before(b, a)) {
          std::swap(a, b);
          Exchanged = true;
        }
      }
    }
  }
  Changed();
  Resized();
  return true;
}

void TIntMatrix::MirrorColumns() {
  if (FIsSparse) {
    // Column c moves to FNCol + 1 - c: of 5 columns, 2 goes to 4 and 3 stays. PermutePositions
    // sorts and calls Changed, hence the early return.
    PermutePositions([&](Integer c, Integer r) { return std::pair{FNCol + 1 - c, r}; });
    return;
  }
  // Swaps from both ends towards the middle; the middle column of an odd number stays. There must
  // be a column, as size() - 1 is unsigned.
  for (std::size_t i = 0, j = Mat.size() - 1; i < j; ++i, --j) Mat.SwapColumns(i, j);
  Changed();
}

void TIntMatrix::MirrorRows() {
  if (FIsSparse) {
    PermutePositions([&](Integer c, Integer r) { return std::pair{c, FNRow + 1 - r}; });
    return;
  }
  for (std::size_t c = 0; c < Mat.size(); ++c) std::ranges::reverse(Mat[c]);
  Changed();
}

void TIntMatrix::ExchangeColumns(Integer c1, Integer c2) {
  // A number outside the matrix makes the call do nothing; equal numbers leave the cells as they
  // are.
  if (c1 < 1 || c1 > FNCol || c2 < 1 || c2 > FNCol) return;
  if (FIsSparse) {
    PermutePositions([&](Integer c, Integer r) {
      return std::pair{c == c1 ? c2 : c == c2 ? c1 : c, r};
    });
    return;
  }
  Mat.SwapColumns(static_cast<std::size_t>(c1 - 1), static_cast<std::size_t>(c2 - 1));
  Changed();
}

void TIntMatrix::ExchangeRows(Integer r1, Integer r2) {
  if (r1 < 1 || r1 > FNRow || r2 < 1 || r2 > FNRow) return;
  if (FIsSparse) {
    PermutePositions([&](Integer c, Integer r) {
      return std::pair{c, r == r1 ? r2 : r == r2 ? r1 : r};
    });
    return;
  }
  for (std::size_t c = 0; c < Mat.size(); ++c)
    std::swap(Mat[c][static_cast<std::size_t>(r1 - 1)], Mat[c][static_cast<std::size_t>(r2 - 1)]);
  Changed();
}

Boolean TIntMatrix::RemoveColumn(Integer col) {
  if (col < 1 || col > FNCol || FNCol < 2) return false;
  if (FIsSparse) {
    std::vector<TSpMatElemInt> Elems;
    // Drops the elements of col and moves those to its right one column left. The relative order
    // does not change, so the list needs no sort.
    for (const TSpMatElemInt* e = SparseBegin(); e != SparseEnd(); ++e)
      if (e->colidx != col)
        Elems.push_back({e->colidx > col ? e->colidx - 1 : e->colidx, e->rowidx, e->value});
    // The shifted list goes in before Resize, which deletes elements beyond the new size. Removing
    // column 2 of 4, an element of column 4 already stands in column 3 when the size becomes 3;
    // the other way round it would be lost.
    SparseTakeElements(std::move(Elems));
    Resize(FNCol - 1, FNRow);
    Changed();
    return true;
  }
  // The cells move within the block: nothing is allocated, so nothing can fail half-way.
  Mat.EraseColumn(static_cast<std::size_t>(col - 1));
  --FNCol;
  Resized();
  Changed();
  return true;
}

Boolean TIntMatrix::RemoveRow(Integer row) {
  if (row < 1 || row > FNRow || FNRow < 2) return false;
  if (FIsSparse) {
    std::vector<TSpMatElemInt> Elems;
    // As in RemoveColumn: higher rows move down by one number, which keeps the order within each
    // column, and the list goes in before Resize.
    for (const TSpMatElemInt* e = SparseBegin(); e != SparseEnd(); ++e)
      if (e->rowidx != row)
        Elems.push_back({e->colidx, e->rowidx > row ? e->rowidx - 1 : e->rowidx, e->value});
    SparseTakeElements(std::move(Elems));
    Resize(FNCol, FNRow - 1);
    Changed();
    return true;
  }
  Mat.EraseRow(static_cast<std::size_t>(row - 1));
  --FNRow;
  Resized();
  Changed();
  return true;
}

// ---- copies to vectors and arrays ----------------------------------------------------------

void TIntMatrix::CopyRowToVec(TIntVector* DestVec, Integer Row, Integer FirstCol,
                              Integer LastCol) const {
  // The flag false selects a row, true a column; std::nullopt says that the caller gave no
  // destination element.
  detail::CopyLineToVec(*this, DestVec, false, Row, FirstCol, LastCol, std::nullopt);
}

void TIntMatrix::CopyRowToVec(TIntVector* DestVec, Integer Row, Integer FirstCol, Integer LastCol,
                              Integer DestElem) const {
  detail::CopyLineToVec(*this, DestVec, false, Row, FirstCol, LastCol, DestElem);
}

void TIntMatrix::CopyColToVec(TIntVector* DestVec, Integer Col, Integer FirstRow,
                              Integer LastRow) const {
  detail::CopyLineToVec(*this, DestVec, true, Col, FirstRow, LastRow, std::nullopt);
}

void TIntMatrix::CopyColToVec(TIntVector* DestVec, Integer Col, Integer FirstRow, Integer LastRow,
                              Integer DestElem) const {
  detail::CopyLineToVec(*this, DestVec, true, Col, FirstRow, LastRow, DestElem);
}

void TIntMatrix::CopyColTo1DArray(TIntArray& Dest, Integer Col, Integer FirstRow, Integer LastRow,
                                  Integer DestElem) const {
  detail::CopyLineToArray(*this, Dest, true, Col, FirstRow, LastRow, DestElem);
}

void TIntMatrix::CopyRowTo1DArray(TIntArray& Dest, Integer Row, Integer FirstCol, Integer LastCol,
                                  Integer DestElem) const {
  detail::CopyLineToArray(*this, Dest, false, Row, FirstCol, LastCol, DestElem);
}

Integer TIntMatrix::CopyToArray(TDouble2DArray& Dest, Integer SrcColLo, Integer SrcRowLo,
                                Integer SrcColHi, Integer SrcRowHi, Integer DestCol,
                                Integer DestRow) const {
  return detail::CopyBlockToArray(*this, Dest, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, DestCol,
                                  DestRow, [](Integer v) { return static_cast<Double>(v); });
}

Integer TIntMatrix::CopyToArray(TInt2DArray& Dest, Integer SrcColLo, Integer SrcRowLo,
                                Integer SrcColHi, Integer SrcRowHi, Integer DestCol,
                                Integer DestRow) const {
  return detail::CopyBlockToArray(*this, Dest, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, DestCol,
                                  DestRow, [](Integer v) { return v; });
}

Integer TIntMatrix::DuplicateDataAsArray(TInt2DArray& Dest) const {
  // An empty Dest is refused with -1; any other is replaced as a whole, whatever its former sizes.
  if (Dest.empty()) return -1;
  Dest = DenseCells();
  return 0;
}

// ---- copies into the matrix ------------------------------------------------------------------

Integer TIntMatrix::CopyFromArray(const TDoubleArray& Src, Integer FirstElem, Integer LastElem,
                                  Integer Col, Integer Row, Boolean AsColumn) {
  return detail::CopyArrayToMatrix(*this, Src, FirstElem, LastElem, Col, Row, AsColumn,
                                   RoundedCell);
}

Integer TIntMatrix::CopyFromArray(const TIntArray& Src, Integer FirstElem, Integer LastElem,
                                  Integer Col, Integer Row, Boolean AsColumn) {
  return detail::CopyArrayToMatrix(*this, Src, FirstElem, LastElem, Col, Row, AsColumn, SameCell);
}

Integer TIntMatrix::CopyFromArray(const TDouble2DArray& Src, Integer SrcColLo, Integer SrcRowLo,
                                  Integer SrcColHi, Integer SrcRowHi, Integer Col, Integer Row) {
  return detail::CopyArrayToMatrix(*this, Src, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, Col, Row,
                                   RoundedCell);
}

Integer TIntMatrix::CopyFromArray(const TInt2DArray& Src, Integer SrcColLo, Integer SrcRowLo,
                                  Integer SrcColHi, Integer SrcRowHi, Integer Col, Integer Row) {
  return detail::CopyArrayToMatrix(*this, Src, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, Col, Row,
                                   SameCell);
}

void TIntMatrix::CopyFrom(const TIntMatrix* MatSource, Integer SourceColLo, Integer SourceRowLo,
                          Integer SourceColHi, Integer SourceRowHi, Integer DestCol,
                          Integer DestRow) {
  if (MatSource == nullptr) return;
  try {
    detail::CopyMatrixBlock(*this, *MatSource, SourceColLo, SourceRowLo, SourceColHi, SourceRowHi,
                            DestCol, DestRow);
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  } catch (const std::length_error&) {
    RaiseHeapError();
  }
}

// ---- arithmetic ------------------------------------------------------------------------------

Boolean TIntMatrix::Add(const TIntMatrix* MatB) {
  // The target must be dense; MatB may be in either mode.
  if (FIsSparse || MatB == nullptr) return false;
  if (!MatB->FIsSparse) {
    if (MatB->FNCol != FNCol || MatB->FNRow != FNRow) return false;
    for (std::size_t c = 0; c < Mat.size(); ++c)
      for (std::size_t r = 0; r < Mat[c].size(); ++r)
        Mat[c][r] = WrapAdd(Mat[c][r], MatB->Mat[c][r]);
  } else {
    // A sparse MatB needs no equal sizes, just a high corner inside this matrix: elements up to
    // (3, 2) can be added to 5 x 5 cells. An empty list has the corner (1, 1) and passes.
    if (FNCol < MatB->FSparseHighCol || FNRow < MatB->FSparseHighRow) return false;
    for (const TSpMatElemInt* e = MatB->SparseBegin(); e != MatB->SparseEnd(); ++e) {
      Integer& x =
          Mat[static_cast<std::size_t>(e->colidx - 1)][static_cast<std::size_t>(e->rowidx - 1)];
      x = WrapAdd(x, e->value);
    }
  }
  Changed();
  return true;
}

Boolean TIntMatrix::Subtract(const TIntMatrix* MatB) {
  // Unlike Add, this takes a sparse target, and the sizes must be equal in both modes.
  if (MatB == nullptr || MatB->FNCol != FNCol || MatB->FNRow != FNRow) return false;
  if (!FIsSparse) {
    MatB->ForCells(1, FNCol, 1, FNRow, [&](Integer c, Integer r, Integer b) {
      Integer& x = Mat[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(r - 1)];
      x = WrapSub(x, b);
    });
    Changed();
    return true;
  }
  // Merge of the list with the non-zero cells of MatB, both in column order.
  std::vector<TSpMatElemInt> Minus;
  MatB->ForCells(1, FNCol, 1, FNRow, [&](Integer c, Integer r, Integer b) {
    if (b != 0) Minus.push_back({c, r, b});
  });
  std::vector<TSpMatElemInt> Elems;
  Elems.reserve(static_cast<std::size_t>(FSparseNumElem) + Minus.size());
  const TSpMatElemInt* a = SparseBegin();
  auto b = Minus.cbegin();
  while (a != SparseEnd() || b != Minus.cend()) {
    // Each round takes the earlier position of the two, or both when they are equal; an exhausted
    // list lets the other run out.
    if (b == Minus.cend() || (a != SparseEnd() && Before(*a, *b))) {
      Elems.push_back(*a++);
    } else if (a == SparseEnd() || Before(*b, *a)) {
      // A position missing here counts as 0, so 7 in MatB gives -7.
      Elems.push_back({b->colidx, b->rowidx, WrapSub(0, b->value)});
      ++b;
    } else {
      // The element stays even if the difference is 0: 5 minus 5 is stored as 0.
      Elems.push_back({a->colidx, a->rowidx, WrapSub(a->value, b->value)});
      ++a;
      ++b;
    }
  }
  SparseTakeElements(std::move(Elems));
  Changed();
  return true;
}

void TIntMatrix::SMult(Integer Scalar) {
  if (FIsSparse) {
    // Elements are scaled in place and none is dropped, so a Scalar of 0 leaves the list at its
    // length with zero values.
    for (Integer i = 0; i < FSparseNumElem; ++i) {
      Integer& v = SpMat[static_cast<std::size_t>(i)].value;
      v = WrapMul(v, Scalar);
    }
  } else {
    for (std::size_t c = 0; c < Mat.size(); ++c)
      for (Integer& x : Mat[c]) x = WrapMul(x, Scalar);
  }
  Changed();
}

void TIntMatrix::SAdd(Integer Scalar) {
  if (FIsSparse) {
    // Every position of the matrix takes a value; the zero results stay out of the list.
    std::vector<TSpMatElemInt> Elems;
    // A 3 x 2 matrix with the one element -4 and a Scalar of 4 ends with five elements of 4, the
    // former one having become 0. A sparse matrix can so turn into a nearly full list.
    ForCells(1, FNCol, 1, FNRow, [&](Integer c, Integer r, Integer v) {
      const Integer x = WrapAdd(v, Scalar);
      if (x != 0) Elems.push_back({c, r, x});
    });
    SparseTakeElements(std::move(Elems));
  } else {
    for (std::size_t c = 0; c < Mat.size(); ++c)
      for (Integer& x : Mat[c]) x = WrapAdd(x, Scalar);
  }
  Changed();
}

// ---- products --------------------------------------------------------------------------------
// The operands' cells are used as dense tables (a sparse operand is expanded once); each
// result column is accumulated over k ascending in unsigned 32-bit arithmetic, which wraps
// like the sums of the products it stands for.

namespace {

using TUnsignedColumn = std::vector<std::uint32_t>;

TIntArray ToSigned(const TUnsignedColumn& Acc) {
  TIntArray Out(Acc.size());
  // The cast takes the sum modulo 2^32: 4294967295 becomes -1.
  for (std::size_t i = 0; i < Acc.size(); ++i) Out[i] = static_cast<Integer>(Acc[i]);
  return Out;
}

// Acc += Column * b, element by element.
void AddScaled(TUnsignedColumn& Acc, const TIntArray& Column, Integer b) {
  // Negative factors work out modulo 2^32: -1 is 4294967295, times 3 wraps to 4294967293, which
  // ToSigned turns into -3. Column must have at least as many elements as Acc.
  const auto ub = static_cast<std::uint32_t>(b);
  for (std::size_t i = 0; i < Acc.size(); ++i) Acc[i] += static_cast<std::uint32_t>(Column[i]) * ub;
}

}  // namespace

Boolean TIntMatrix::Multiply(const TIntMatrix* MatB, TIntMatrix* MatRes) const {
  // Computes this times MatB. The columns here must match the rows of MatB; the result has the
  // columns of MatB and the rows of this matrix.
  if (MatB == nullptr || MatRes == nullptr || FNCol != MatB->FNRow) return false;
  // Both operands are copied before MatRes changes, so MatRes may be one of them.
  const TInt2DArray A = DenseCells(), B = MatB->DenseCells();
  TInt2DArray P;
  for (const TIntArray& BCol : B) {
    TUnsignedColumn Acc(static_cast<std::size_t>(FNRow), 0);
    // A result column is the sum of A's columns weighted by BCol: columns (1, 3) and (2, 4) with
    // BCol (5, 6) give (17, 39).
    for (std::size_t k = 0; k < A.size(); ++k) AddScaled(Acc, A[k], BCol[k]);
    P.push_back(ToSigned(Acc));
  }
  return MatRes->TakeProduct(std::move(P));
}

Boolean TIntMatrix::MultiplyTransposed(const TIntMatrix* MatB, TIntMatrix* MatRes) const {
  // Computes this times the transposed MatB, so the numbers of columns must match.
  if (MatB == nullptr || MatRes == nullptr || FNCol != MatB->FNCol) return false;
  const TInt2DArray A = DenseCells(), B = MatB->DenseCells();
  TInt2DArray P;
  for (std::size_t j = 0; j < static_cast<std::size_t>(MatB->FNRow); ++j) {
    TUnsignedColumn Acc(static_cast<std::size_t>(FNRow), 0);
    // B[k][j] with k running walks row j of MatB, which serves as column j of the transposed
    // matrix.
    for (std::size_t k = 0; k < A.size(); ++k) AddScaled(Acc, A[k], B[k][j]);
    P.push_back(ToSigned(Acc));
  }
  return MatRes->TakeProduct(std::move(P));
}

Boolean TIntMatrix::TransposeAndMultiply(const TIntMatrix* MatB, TIntMatrix* MatRes) const {
  // Computes the transposed of this times MatB, so the numbers of rows must match. Each result
  // cell is the sum of products of one column of A with one of B, so no transposed copy is needed.
  if (MatB == nullptr || MatRes == nullptr || FNRow != MatB->FNRow) return false;
  const TInt2DArray A = DenseCells(), B = MatB->DenseCells();
  TInt2DArray P;
  for (const TIntArray& BCol : B) {
    TIntArray Column(A.size());
    for (std::size_t i = 0; i < A.size(); ++i) {
      std::uint32_t s = 0;
      for (std::size_t k = 0; k < BCol.size(); ++k)
        s += static_cast<std::uint32_t>(A[i][k]) * static_cast<std::uint32_t>(BCol[k]);
      Column[i] = static_cast<Integer>(s);
    }
    P.push_back(std::move(Column));
  }
  return MatRes->TakeProduct(std::move(P));
}

Boolean TIntMatrix::EMult(const TIntMatrix* MatB, TIntMatrix* MatRes) const {
  if (MatB == nullptr || MatRes == nullptr || FNCol != MatB->FNCol || FNRow != MatB->FNRow)
    return false;
  TInt2DArray P = DenseCells();
  const TInt2DArray B = MatB->DenseCells();
  for (std::size_t c = 0; c < P.size(); ++c)
    for (std::size_t r = 0; r < P[c].size(); ++r) P[c][r] = WrapMul(P[c][r], B[c][r]);
  return MatRes->TakeProduct(std::move(P));
}

Boolean TIntMatrix::Multiply(const TIntVector* VecB, TIntVector* VecRes) const {
  // The vector needs one element per column; the result gets one per row. A sparse matrix of 0
  // rows is refused.
  if (VecB == nullptr || VecRes == nullptr || FNCol != VecB->NrOfElem() || FNRow < 1) return false;
  // The sums are finished before VecRes is resized and written, so VecRes may be the same vector
  // as VecB.
  TUnsignedColumn Acc(static_cast<std::size_t>(FNRow), 0);
  ForCells(1, FNCol, 1, FNRow, [&](Integer c, Integer r, Integer v) {
    Acc[static_cast<std::size_t>(r - 1)] +=
        static_cast<std::uint32_t>(v) * static_cast<std::uint32_t>(VecB->GetVal(c));
  });
  VecRes->SetNrOfElem(FNRow);
  for (Integer i = 1; i <= FNRow; ++i)
    VecRes->SetVal(i, static_cast<Integer>(Acc[static_cast<std::size_t>(i - 1)]));
  return true;
}

Boolean TIntMatrix::TransposeAndMultiply(const TIntVector* VecB, TIntVector* VecRes) const {
  // Here VecB needs one element per row and the result gets one per column.
  if (VecB == nullptr || VecRes == nullptr || FNRow != VecB->NrOfElem() || FNCol < 1) return false;
  TUnsignedColumn Acc(static_cast<std::size_t>(FNCol), 0);
  // The roles of c and r are exchanged against Multiply: each cell adds to the sum of its column.
  // ForCells hands out sparse cells directly, so no dense table is built.
  ForCells(1, FNCol, 1, FNRow, [&](Integer c, Integer r, Integer v) {
    Acc[static_cast<std::size_t>(c - 1)] +=
        static_cast<std::uint32_t>(v) * static_cast<std::uint32_t>(VecB->GetVal(r));
  });
  VecRes->SetNrOfElem(FNCol);
  for (Integer i = 1; i <= FNCol; ++i)
    VecRes->SetVal(i, static_cast<Integer>(Acc[static_cast<std::size_t>(i - 1)]));
  return true;
}

}  // namespace kyt
