// TDataTable: copies to and from arrays, vectors, matrices and other tables, and the reshaping
// into one long data column.
#include <algorithm>
#include <climits>
#include <type_traits>

#include "numerics/KYT_datatable.h"
#include "numerics/datatable/datatable_detail.h"
#include "numerics/detail/container_support.h"
#include "platform/rtl/math.h"

namespace kyt {

using detail::HoldBack;
using detail::Ix;

namespace {

// Halves to even; values outside the Integer range (and NaN) become INT32_MIN, the value the
// processor's own conversion gives.
Integer RoundToInteger(Double x) {
  // The range test runs on the 64-bit result, before the narrowing: 2147483648.0 gives r =
  // 2147483648, which is above INT32_MAX and becomes INT32_MIN instead of a wrapped number.
  const Int64 r = Round(x);
  return r < INT32_MIN || r > INT32_MAX ? INT32_MIN : static_cast<Integer>(r);
}

// The identity conversion, so that CopyBlockToArray can take its conversion as a parameter and
// serve Double and Integer destinations with one body.
Double AsDouble(Double x) {
  return x;
}

// The shared walk of the ranged copies out of one column (row) of Count cells into a
// destination whose valid indexes are DestLo .. DestHi. Put(destination index, table index).
template <class PutFn>
Integer RangedOut(bool DestMissing, Integer DestLo, Integer DestHi, bool LineInside, Integer Count,
                  Integer First, Integer Last, Integer DestElem, PutFn Put) {
  // The order of the tests decides which code a call with several bad arguments gets: -4 for the
  // destination, then -1 for the line, -2 for the range, -3 for the destination index.
  if (DestMissing) return -4;
  // Only the pair (0, 0) stands for the whole line; a single zero stays as it is and fails the
  // range test below with -2.
  if (First == 0 && Last == 0) {
    First = 1;
    Last = Count;
  }
  if (!LineInside) return -1;
  if (First < 1 || First > Count || Last < 1 || Last > Count) return -2;
  if (DestElem < DestLo || DestElem > DestHi) return -3;
  // A range given backwards is turned round, so the cells are copied in ascending order, not
  // mirrored.
  if (First > Last) std::swap(First, Last);
  // The copy is cut at the end of the destination and still returns 0. Cells 3 .. 10 into an array
  // of 5 elements from element 2 give min(8, 4 - 2 + 1) = 3, so cells 3, 4 and 5 land in elements
  // 2, 3 and 4.
  const Integer n = std::min(Last - First + 1, DestHi - DestElem + 1);
  for (Integer i = 0; i < n; ++i) Put(DestElem + i, First + i);
  return 0;
}

// Slice: every Step-th index of First .. Last (turned round) of a line of Count cells.
template <class GetFn>
Integer Slice(bool LineInside, Integer Count, Integer First, Integer Last, Integer Step,
              TDoubleArray& Dst, GetFn Get) {
  // A step of zero would divide by zero in the size computation and keep the loop from ending, so
  // it is refused before anything else.
  if (Step < 1) return -3;
  // There is no (0, 0) shorthand here: a zero bound gives -2. The range is tested before the line,
  // the reverse of RangedOut.
  if (First < 1 || First > Count || Last < 1 || Last > Count) return -2;
  if (!LineInside) return -1;
  if (First > Last) std::swap(First, Last);
  // The values are gathered in a local array and moved at the end, so Dst keeps its content when a
  // test fails or memory runs out.
  TDoubleArray Out;
  // First 2, Last 9 and Step 3 give 7 / 3 + 1 = 3 elements, the cells 2, 5 and 8.
  Out.reserve(static_cast<std::size_t>((Last - First) / Step + 1));
  // The counter is 64 bits wide because i + Step may pass INT32_MAX on the last round when Step is
  // large.
  for (Int64 i = First; i <= Last; i += Step) Out.push_back(Get(static_cast<Integer>(i)));
  Dst = std::move(Out);
  // At least the cell First is taken, so success returns a count of 1 or more and cannot be
  // confused with the negative error codes.
  return static_cast<Integer>(Dst.size());
}

// Element range of a one-dimensional source of Len elements starting at Base ((0, 0) all).
bool SourceRange(Integer& First, Integer& Last, Integer Base, Integer Len) {
  // In a source with base 0 this pair would also describe element 0 alone; the reading as the
  // whole source wins.
  if (First == 0 && Last == 0) {
    First = Base;
    Last = Base + Len - 1;
  }
  const Integer Hi = Base + Len - 1;
  // An empty source fails here, since Hi is then Base - 1 and no index lies between Base and Hi.
  if (First < Base || First > Hi || Last < Base || Last > Hi) return false;
  if (First > Last) std::swap(First, Last);
  return true;
}

}  // namespace

// ---- one column or row out -----------------------------------------------------------------

Integer TDataTable::CopyDataColumnToArray(Integer Col, TDoubleArray& Dest) const {
  // Dest is replaced as a whole, so its old size does not matter and an empty array is welcome,
  // unlike in the ranged overload. The values come straight from the matrix, without the rounding
  // that Elem applies to nominal and ordinal columns.
  if (!ColInside(Col)) return -1;
  TDoubleArray Out(static_cast<std::size_t>(FNrOfRows));
  for (Integer r = 1; r <= FNrOfRows; ++r) Out[Ix(r)] = FMat->GetVal(Col, r);
  Dest = std::move(Out);
  return 0;
}

Integer TDataTable::CopyDataColumnToVector(Integer Col, TVector* Dest) const {
  if (Dest == nullptr) return -4;
  if (!ColInside(Col)) return -1;
  // The vector takes exactly the table's number of rows. This happens after both tests, so a
  // refused call leaves it at its old size.
  Dest->Resize(FNrOfRows);
  for (Integer r = 1; r <= FNrOfRows; ++r) Dest->SetVal(r, FMat->GetVal(Col, r));
  return 0;
}

Integer TDataTable::CopyDataRowToArray(Integer Row, TDoubleArray& Dest) const {
  if (!RowInside(Row)) return -1;
  // The array gets one element per column; Ix turns the one-based column number into the
  // zero-based array index.
  TDoubleArray Out(static_cast<std::size_t>(FNrOfCols));
  for (Integer c = 1; c <= FNrOfCols; ++c) Out[Ix(c)] = FMat->GetVal(c, Row);
  Dest = std::move(Out);
  return 0;
}

Integer TDataTable::CopyDataRowToVector(Integer Row, TVector* Dest) const {
  if (Dest == nullptr) return -4;
  if (!RowInside(Row)) return -1;
  // The old length of the vector is of no account: it always ends up with one element per column.
  Dest->Resize(FNrOfCols);
  for (Integer c = 1; c <= FNrOfCols; ++c) Dest->SetVal(c, FMat->GetVal(c, Row));
  return 0;
}

// ---- ranged copies out -----------------------------------------------------------------------

namespace {

// Destinations of the ranged copies: their valid indexes Lo .. Hi and how a value is stored.
template <class T>
struct TArrayDest {
  // A reference to the caller's array, valid only for the duration of the call. It also lets the
  // const Put write to the elements.
  std::vector<T>& A;
  // The ranged copies never enlarge an array, so one without elements counts as missing and leads
  // to -4; the caller must size it beforehand.
  bool Missing() const { return A.empty(); }
  Integer Lo() const { return 0; }
  Integer Hi() const { return static_cast<Integer>(A.size()) - 1; }
  void Put(Integer i, Double v) const {
    // The branch is chosen at compile time from the element type, so Integer arrays get the
    // rounding and range rule of RoundToInteger and Double arrays take the value unchanged.
    if constexpr (std::is_same_v<T, Integer>)
      A[static_cast<std::size_t>(i)] = RoundToInteger(v);
    else
      A[static_cast<std::size_t>(i)] = v;
  }
};

// The counterpart of TArrayDest for one-based vectors, held by a pointer that it does not own and
// that may be null.
template <class V>
struct TVectorDest {
  V* Vec;
  bool Missing() const { return Vec == nullptr; }
  Integer Lo() const { return 1; }
  // LineOut evaluates Hi() as an argument before RangedOut has looked at Missing(), so a null
  // vector must be survived here.
  Integer Hi() const { return Vec ? Vec->NrOfElem() : 0; }
  void Put(Integer i, Double v) const {
    // The vector class names its own element type, which decides here whether values are rounded.
    if constexpr (std::is_same_v<typename V::TElem, Integer>)
      Vec->SetVal(i, RoundToInteger(v));
    else
      Vec->SetVal(i, v);
  }
};

}  // namespace

// Column Line (AsColumn) or row Line through Elem into Dest.
template <class D>
Integer TDataTable::LineOut(const D& Dest, Boolean AsColumn, Integer Line, Integer First,
                            Integer Last, Integer DestElem) const {
  // Inside is only computed here; RangedOut turns it into -1 after the destination test, so a
  // missing destination is reported even when the line number is bad as well.
  const bool Inside = AsColumn ? ColInside(Line) : RowInside(Line);
  const Integer Count = AsColumn ? FNrOfRows : FNrOfCols;
  // The running index i is the row for a column copy and the column for a row copy. Reading
  // through Elem rounds the values of nominal and ordinal columns, which the whole-line copies
  // above do not do.
  return RangedOut(
      Dest.Missing(), Dest.Lo(), Dest.Hi(), Inside, Count, First, Last, DestElem,
      [&](Integer d, Integer i) { Dest.Put(d, AsColumn ? Elem(Line, i) : Elem(i, Line)); });
}

Integer TDataTable::CopyDataColumnToArray(TDoubleArray& Dest, Integer Col, Integer FirstRow,
                                          Integer LastRow, Integer DestElem) const {
  // DestElem counts from 0 here because TArrayDest sets the valid indexes; the vector overloads
  // count from 1.
  return LineOut(TArrayDest<Double>{Dest}, true, Col, FirstRow, LastRow, DestElem);
}

Integer TDataTable::CopyDataColumnToArray(TIntArray& Dest, Integer Col, Integer FirstRow,
                                          Integer LastRow, Integer DestElem) const {
  // Values are rounded on storing; one that does not fit an Integer arrives as INT32_MIN while the
  // call still returns 0.
  return LineOut(TArrayDest<Integer>{Dest}, true, Col, FirstRow, LastRow, DestElem);
}

Integer TDataTable::CopyDataColumnToVector(TVector* Dest, Integer Col, Integer FirstRow,
                                           Integer LastRow, Integer DestElem) const {
  // The vector keeps its length, in contrast to the two-argument overload, which resizes it.
  return LineOut(TVectorDest<TVector>{Dest}, true, Col, FirstRow, LastRow, DestElem);
}

Integer TDataTable::CopyDataColumnToVector(TIntVector* Dest, Integer Col, Integer FirstRow,
                                           Integer LastRow, Integer DestElem) const {
  return LineOut(TVectorDest<TIntVector>{Dest}, true, Col, FirstRow, LastRow, DestElem);
}

Integer TDataTable::CopyDataRowToArray(TDoubleArray& Dest, Integer Row, Integer FirstCol,
                                       Integer LastCol, Integer DestElem) const {
  return LineOut(TArrayDest<Double>{Dest}, false, Row, FirstCol, LastCol, DestElem);
}

Integer TDataTable::CopyDataRowToArray(TIntArray& Dest, Integer Row, Integer FirstCol,
                                       Integer LastCol, Integer DestElem) const {
  return LineOut(TArrayDest<Integer>{Dest}, false, Row, FirstCol, LastCol, DestElem);
}

Integer TDataTable::CopyDataRowToVector(TVector* Dest, Integer Row, Integer FirstCol,
                                        Integer LastCol, Integer DestElem) const {
  return LineOut(TVectorDest<TVector>{Dest}, false, Row, FirstCol, LastCol, DestElem);
}

Integer TDataTable::CopyDataRowToVector(TIntVector* Dest, Integer Row, Integer FirstCol,
                                        Integer LastCol, Integer DestElem) const {
  return LineOut(TVectorDest<TIntVector>{Dest}, false, Row, FirstCol, LastCol, DestElem);
}

Integer TDataTable::SliceCol(Integer Col, Integer FirstRow, Integer LastRow, Integer Step,
                             TDoubleArray& DstVec) const {
  // The lambda reads the matrix without a test of its own; Slice calls it only after the column
  // and the row range have passed.
  return Slice(ColInside(Col), FNrOfRows, FirstRow, LastRow, Step, DstVec,
               [&](Integer r) { return FMat->GetVal(Col, r); });
}

Integer TDataTable::SliceRow(Integer Row, Integer FirstCol, Integer LastCol, Integer Step,
                             TDoubleArray& DstVec) const {
  // As for columns, the values are the raw matrix values, and the result is the number of elements
  // or a negative code.
  return Slice(RowInside(Row), FNrOfCols, FirstCol, LastCol, Step, DstVec,
               [&](Integer c) { return FMat->GetVal(c, Row); });
}

// ---- one column or row in --------------------------------------------------------------------

Integer TDataTable::CopyDataColumnFromArray(Integer Col, const TDoubleArray& SrcArray) {
  // A source shorter than the column leaves the remaining rows as they are, and surplus elements
  // are ignored; both cases return 0.
  if (!ColInside(Col)) return -1;
  const Integer n = std::min(FNrOfRows, static_cast<Integer>(SrcArray.size()));
  for (Integer r = 1; r <= n; ++r) FMat->SetVal(Col, r, SrcArray[Ix(r)]);
  return 0;
}

Integer TDataTable::CopyDataColumnFromVector(Integer Col, const TVector* SrcVec) {
  if (SrcVec == nullptr) return -4;
  if (!ColInside(Col)) return -1;
  // The shorter of vector and column sets the length, so neither is read or written past its end.
  const Integer n = std::min(FNrOfRows, SrcVec->NrOfElem());
  for (Integer r = 1; r <= n; ++r) FMat->SetVal(Col, r, SrcVec->GetVal(r));
  return 0;
}

Integer TDataTable::CopyDataRowFromArray(Integer Row, const TDoubleArray& SrcArray) {
  if (!RowInside(Row)) return -1;
  // With 5 elements and 3 columns n is 3 and the last two elements are dropped; with 2 elements
  // column 3 keeps its value.
  const Integer n = std::min(FNrOfCols, static_cast<Integer>(SrcArray.size()));
  for (Integer c = 1; c <= n; ++c) FMat->SetVal(c, Row, SrcArray[Ix(c)]);
  return 0;
}

Integer TDataTable::CopyDataRowFromVector(Integer Row, const TVector* SrcVec) {
  // The pointer is tested before the row, so a null vector gives -4 even with a bad row number.
  if (SrcVec == nullptr) return -4;
  if (!RowInside(Row)) return -1;
  const Integer n = std::min(FNrOfCols, SrcVec->NrOfElem());
  for (Integer c = 1; c <= n; ++c) FMat->SetVal(c, Row, SrcVec->GetVal(c));
  return 0;
}

// Elements First .. Last of a source (Get by source index) into a line of cells from (Col, Row),
// with the matrix's notification detached and one OnChange at the end.
template <class GetFn>
Integer TDataTable::CopyLineIn(Integer First, Integer Last, Integer Col, Integer Row,
                               Boolean AsColumn, GetFn Get) {
  // The start cell is tested before the matrix is detached, so a refused call changes nothing and
  // raises no event.
  if (!Inside(Col, Row)) return -5;
  {
    // The enclosing block ends the detachment before ChangedData runs, so an OnChange handler
    // finds the table with its matrix attached again.
    TMatrixDetach Detached(*this);
    for (Integer i = First; i <= Last; ++i) {
      const Integer c = AsColumn ? Col : Col + (i - First);
      const Integer r = AsColumn ? Row + (i - First) : Row;
      // Only one of c and r grows, so the first cell outside means that the rest are outside too.
      // Five elements laid into a row from column 4 of a table with 6 columns fill columns 4, 5
      // and 6; the other two are dropped and the result is still 0.
      if (!Inside(c, r)) break;
      FMat->SetVal(c, r, Get(i));
    }
  }
  ChangedData();
  return 0;
}

Integer TDataTable::CopyDataFromVector(const TVector* Src, Integer FirstElem, Integer LastElem,
                                       Integer Col, Integer Row, Boolean AsColumn) {
  // The codes differ from the copies out: here -1 is a missing source, -4 a bad element range and
  // -5, from CopyLineIn, a start cell outside the table.
  if (Src == nullptr) return -1;
  // SourceRange changes FirstElem and LastElem in place, so CopyLineIn gets them filled in and in
  // ascending order. Vectors count from 1.
  if (!SourceRange(FirstElem, LastElem, 1, Src->NrOfElem())) return -4;
  return CopyLineIn(FirstElem, LastElem, Col, Row, AsColumn,
                    [&](Integer i) { return Src->GetVal(i); });
}

Integer TDataTable::CopyDataFromVector(const TIntVector* Src, Integer FirstElem, Integer LastElem,
                                       Integer Col, Integer Row, Boolean AsColumn) {
  if (Src == nullptr) return -1;
  if (!SourceRange(FirstElem, LastElem, 1, Src->NrOfElem())) return -4;
  // A 32-bit integer fits a Double exactly, so nothing is lost on the way in.
  return CopyLineIn(FirstElem, LastElem, Col, Row, AsColumn,
                    [&](Integer i) { return static_cast<Double>(Src->GetVal(i)); });
}

Integer TDataTable::CopyDataFromArray(const TDoubleArray& Src, Integer FirstElem, Integer LastElem,
                                      Integer Col, Integer Row, Boolean AsColumn) {
  // An array has no null state, so being empty takes the place of the null pointer and returns the
  // same -1.
  if (Src.empty()) return -1;
  // Arrays count from 0, so with 4 elements the valid range is 0 .. 3 and (0, 0) becomes just
  // that.
  if (!SourceRange(FirstElem, LastElem, 0, static_cast<Integer>(Src.size()))) return -4;
  return CopyLineIn(FirstElem, LastElem, Col, Row, AsColumn,
                    [&](Integer i) { return Src[static_cast<std::size_t>(i)]; });
}

Integer TDataTable::CopyDataFromArray(const TIntArray& Src, Integer FirstElem, Integer LastElem,
                                      Integer Col, Integer Row, Boolean AsColumn) {
  if (Src.empty()) return -1;
  if (!SourceRange(FirstElem, LastElem, 0, static_cast<Integer>(Src.size()))) return -4;
  return CopyLineIn(FirstElem, LastElem, Col, Row, AsColumn, [&](Integer i) {
    return static_cast<Double>(Src[static_cast<std::size_t>(i)]);
  });
}

// ---- blocks ---------------------------------------------------------------------------------

Integer TDataTable::CheckSourceBlock(Integer& ColLo, Integer& RowLo, Integer& ColHi,
                                     Integer& RowHi) const {
  // The bounds are references and may be corrected here, so callers must go on with the values as
  // they stand after the call. The columns come first: when both ranges are bad, the result is -2.
  if (MakeValidColRange(ColLo, ColHi) != 0) return -2;
  if (MakeValidRowRange(RowLo, RowHi) != 0) return -3;
  return 0;
}

Integer TDataTable::CopyDataToMatrix(TMatrix* Dest, Integer SrcColLo, Integer SrcRowLo,
                                     Integer SrcColHi, Integer SrcRowHi, Integer DestCol,
                                     Integer DestRow) const {
  if (Dest == nullptr) return -1;
  if (const Integer rc = CheckSourceBlock(SrcColLo, SrcRowLo, SrcColHi, SrcRowHi); rc != 0)
    return rc;
  // Only the upper left target cell has to lie inside Dest; what sticks out to the right or below
  // is cut off next.
  if (DestCol < 1 || DestCol > Dest->NrOfColumns() || DestRow < 1 || DestRow > Dest->NrOfRows())
    return -4;
  // nc and nr are the last offsets, not counts, hence the <= in the loops. Source columns 2 .. 6
  // into a matrix of 5 columns from column 3 give min(4, 2) = 2, which fills columns 3, 4 and 5.
  const Integer nc = std::min(SrcColHi - SrcColLo, Dest->NrOfColumns() - DestCol);
  const Integer nr = std::min(SrcRowHi - SrcRowLo, Dest->NrOfRows() - DestRow);
  for (Integer c = 0; c <= nc; ++c)
    for (Integer r = 0; r <= nr; ++r)
      Dest->SetVal(DestCol + c, DestRow + r, FMat->GetVal(SrcColLo + c, SrcRowLo + r));
  return 0;
}

template <class T, class ConvFn>
Integer TDataTable::CopyBlockToArray(std::vector<std::vector<T>>& Dest, Integer SrcColLo,
                                     Integer SrcRowLo, Integer SrcColHi, Integer SrcRowHi,
                                     Integer DestCol, Integer DestRow, ConvFn Conv) const {
  // The outer index of the array is the column and the inner one the row. The first column must
  // have elements because its length serves as the row limit in the test of DestRow.
  if (Dest.empty() || Dest[0].empty()) return -1;
  if (const Integer rc = CheckSourceBlock(SrcColLo, SrcRowLo, SrcColHi, SrcRowHi); rc != 0)
    return rc;
  if (DestCol < 0 || DestCol >= static_cast<Integer>(Dest.size()) || DestRow < 0 ||
      DestRow >= static_cast<Integer>(Dest[0].size()))
    return -4;
  // Array indexes start at 0, so nc is a count here and the loop uses <, unlike the offsets in
  // CopyDataToMatrix.
  const Integer nc = std::min(SrcColHi - SrcColLo + 1, static_cast<Integer>(Dest.size()) - DestCol);
  for (Integer c = 0; c < nc; ++c) {
    std::vector<T>& Column = Dest[static_cast<std::size_t>(DestCol + c)];
    // A ragged destination takes in each column what fits there.
    const Integer nr =
        std::min(SrcRowHi - SrcRowLo + 1, static_cast<Integer>(Column.size()) - DestRow);
    // For a column that ends at or before DestRow nr is zero or negative, and the loop leaves that
    // column alone.
    for (Integer r = 0; r < nr; ++r)
      Column[static_cast<std::size_t>(DestRow + r)] =
          Conv(FMat->GetVal(SrcColLo + c, SrcRowLo + r));
  }
  return 0;
}

Integer TDataTable::CopyDataToArray(TDouble2DArray& Dest, Integer SrcColLo, Integer SrcRowLo,
                                    Integer SrcColHi, Integer SrcRowHi, Integer DestCol,
                                    Integer DestRow) const {
  return CopyBlockToArray(Dest, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, DestCol, DestRow, AsDouble);
}

Integer TDataTable::CopyDataToArray(TInt2DArray& Dest, Integer SrcColLo, Integer SrcRowLo,
                                    Integer SrcColHi, Integer SrcRowHi, Integer DestCol,
                                    Integer DestRow) const {
  // Same walk as for Double, with each cell passed through RoundToInteger.
  return CopyBlockToArray(Dest, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, DestCol, DestRow,
                          RoundToInteger);
}

Integer TDataTable::DuplicateDataAsArray(TDouble2DArray& Dest) const {
  // An empty Dest is refused, but beyond that its shape is irrelevant: it is replaced by an array
  // of FNrOfCols columns with FNrOfRows elements each.
  if (Dest.empty()) return -1;
  TDouble2DArray Out(static_cast<std::size_t>(FNrOfCols));
  for (Integer c = 1; c <= FNrOfCols; ++c) {
    Out[Ix(c)].resize(static_cast<std::size_t>(FNrOfRows));
    for (Integer r = 1; r <= FNrOfRows; ++r) Out[Ix(c)][Ix(r)] = FMat->GetVal(c, r);
  }
  Dest = std::move(Out);
  return 0;
}

Integer TDataTable::CopyDataFromMatrix(const TMatrix* MatSrc, Integer SrcColLo, Integer SrcRowLo,
                                       Integer SrcColHi, Integer SrcRowHi, Integer DstCol,
                                       Integer DstRow) {
  // The codes here are -2 for a missing source and -1 for a target cell outside the table, the
  // other way round than in CopyDataToMatrix.
  if (MatSrc == nullptr) return -2;
  // The source matrix adjusts the ranges to its own size, not to the table's; the cut at the
  // table's edge follows further down.
  MatSrc->MakeValidColRange(SrcColLo, SrcColHi);
  MatSrc->MakeValidRowRange(SrcRowLo, SrcRowHi);
  if (!Inside(DstCol, DstRow)) return -1;
  {
    TMatrixDetach Detached(*this);
    // Last offsets again: from column 3 of a table with 4 columns at most offset 1 is reached, so
    // columns 3 and 4 are written.
    const Integer nc = std::min(SrcColHi - SrcColLo, FNrOfCols - DstCol);
    const Integer nr = std::min(SrcRowHi - SrcRowLo, FNrOfRows - DstRow);
    for (Integer c = 0; c <= nc; ++c)
      for (Integer r = 0; r <= nr; ++r)
        FMat->SetVal(DstCol + c, DstRow + r, MatSrc->GetVal(SrcColLo + c, SrcRowLo + r));
  }
  ChangedData();
  return 0;
}

template <class T>
Integer TDataTable::CopyBlockFromArray(const std::vector<std::vector<T>>& Src, Integer SrcColLo,
                                       Integer SrcRowLo, Integer SrcColHi, Integer SrcRowHi,
                                       Integer Col, Integer Row) {
  if (Src.empty() || Src[0].empty()) return -1;
  const auto NC = static_cast<Integer>(Src.size());
  const auto NR = static_cast<Integer>(Src[0].size());
  // With both bounds zero only the upper one needs a new value, since the lower one is already the
  // first index. Columns and rows are handled apart, so all columns can be combined with a chosen
  // range of rows.
  if (SrcColLo == 0 && SrcColHi == 0) SrcColHi = NC - 1;
  if (SrcRowLo == 0 && SrcRowHi == 0) SrcRowHi = NR - 1;
  if (SrcColLo < 0 || SrcColLo >= NC || SrcColHi < 0 || SrcColHi >= NC) return -2;
  if (SrcRowLo < 0 || SrcRowLo >= NR || SrcRowHi < 0 || SrcRowHi >= NR) return -3;
  if (!Inside(Col, Row)) return -5;
  {
    TMatrixDetach Detached(*this);
    // The second condition stops at the table's last column, so a source block that is too wide is
    // cut rather than refused.
    for (Integer c = SrcColLo; c <= SrcColHi && Col + c - SrcColLo <= FNrOfCols; ++c) {
      const std::vector<T>& Column = Src[static_cast<std::size_t>(c)];
      // The row range was tested against the first column only, so each column is limited again by
      // its own length. One that ends before SrcRowLo contributes nothing.
      const Integer Last = std::min(SrcRowHi, static_cast<Integer>(Column.size()) - 1);
      for (Integer r = SrcRowLo; r <= Last && Row + r - SrcRowLo <= FNrOfRows; ++r)
        FMat->SetVal(Col + c - SrcColLo, Row + r - SrcRowLo,
                     static_cast<Double>(Column[static_cast<std::size_t>(r)]));
    }
  }
  ChangedData();
  return 0;
}

Integer TDataTable::CopyDataFromArray(const TDouble2DArray& Src, Integer SrcColLo, Integer SrcRowLo,
                                      Integer SrcColHi, Integer SrcRowHi, Integer Col,
                                      Integer Row) {
  return CopyBlockFromArray(Src, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, Col, Row);
}

Integer TDataTable::CopyDataFromArray(const TInt2DArray& Src, Integer SrcColLo, Integer SrcRowLo,
                                      Integer SrcColHi, Integer SrcRowHi, Integer Col,
                                      Integer Row) {
  return CopyBlockFromArray(Src, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, Col, Row);
}

// ---- between tables -------------------------------------------------------------------------

// The type spec of a copied column: identifiers only for nominal and ordinal columns.
TVTypeSpec TDataTable::CopiedSpec(const TDataTable& Src, Integer Col) {
  // The spec is changed on a local copy, so the source table keeps its identifiers.
  TVTypeSpec s = Src.Spec(Col);
  if (!Src.IsCategorial(Col)) s.IDs.Clear();
  return s;
}

void TDataTable::CopyFrom(const TDataTable* ExtTab, Integer SourceColLo, Integer SourceRowLo,
                          Integer SourceColHi, Integer SourceRowHi, Integer DestCol,
                          Integer DestRow) {
  if (ExtTab == nullptr) return;
  // Source bounds are pulled into the table instead of being refused: 0 .. 99 on a table of 4
  // columns becomes 1 .. 4. The clamp needs n to be at least 1, which holds because a table is
  // never smaller than 1 x 1.
  auto Force = [](Integer& v, Integer n) { v = std::clamp(v, 1, n); };
  Force(SourceColLo, ExtTab->FNrOfCols);
  Force(SourceColHi, ExtTab->FNrOfCols);
  Force(SourceRowLo, ExtTab->FNrOfRows);
  Force(SourceRowHi, ExtTab->FNrOfRows);
  if (SourceColLo > SourceColHi) std::swap(SourceColLo, SourceColHi);
  if (SourceRowLo > SourceRowHi) std::swap(SourceRowLo, SourceRowHi);
  {
    THeldEvents Held(*this);
    // The source is read in full before anything is written, so that a table may copy a
    // block of itself onto an overlapping place.
    const Integer nc = SourceColHi - SourceColLo + 1, nr = SourceRowHi - SourceRowLo + 1;
    TDouble2DArray Values(static_cast<std::size_t>(nc));
    std::vector<TBytes> States(static_cast<std::size_t>(nc));
    for (Integer c = 0; c < nc; ++c)
      for (Integer r = 0; r < nr; ++r) {
        // Elem delivers values of nominal and ordinal columns already rounded, and the target gets
        // them in that form.
        Values[Ix(c + 1)].push_back(ExtTab->Elem(SourceColLo + c, SourceRowLo + r));
        States[Ix(c + 1)].push_back(ExtTab->State(SourceColLo + c, SourceRowLo + r));
      }
    for (Integer c = 0; c < nc; ++c)
      for (Integer r = 0; r < nr; ++r) {
        // Each cell is tested on its own, so the target block may stick out on any side. With
        // DestCol 0 the first source column is skipped and the second lands in column 1.
        if (!Inside(DestCol + c, DestRow + r)) continue;
        FMat->SetVal(DestCol + c, DestRow + r, Values[Ix(c + 1)][Ix(r + 1)]);
        // The state is written directly, because SetCellState would raise its event for each cell;
        // one ChangedCellStates follows at the end.
        State(DestCol + c, DestRow + r) = States[Ix(c + 1)][Ix(r + 1)];
      }
  }
  ChangedData();
  ChangedCellStates();
}

Integer TDataTable::CopyColumnFrom(const TDataTable* ExtTab, Integer SrcCol, Integer DestCol) {
  if (ExtTab == nullptr) return -4;
  if (!ColInside(DestCol)) return -2;
  if (!ExtTab->ColInside(SrcCol)) return -1;
  {
    THeldEvents Held(*this);
    // Everything needed from the source is copied before the first write, so the source may be
    // this very table.
    TVTypeSpec S = CopiedSpec(*ExtTab, SrcCol);
    const TDTNameStr Name = ExtTab->FColName[Ix(SrcCol)];
    const Integer Att = ExtTab->FColAtt[Ix(SrcCol)];
    const Integer n = std::min(FNrOfRows, ExtTab->FNrOfRows);
    TDoubleArray Values(static_cast<std::size_t>(n));
    TBytes States(static_cast<std::size_t>(n));
    for (Integer r = 1; r <= n; ++r) {
      Values[Ix(r)] = ExtTab->Elem(SrcCol, r);
      States[Ix(r)] = ExtTab->State(SrcCol, r);
    }
    FColName[Ix(DestCol)] = Name;
    FColAtt[Ix(DestCol)] = Att;
    Spec(DestCol) = std::move(S);
    // Rows of the target beyond the source's last row keep their values and states, although name,
    // attribute and type of the column are already the new ones.
    for (Integer r = 1; r <= n; ++r) {
      FMat->SetVal(DestCol, r, Values[Ix(r)]);
      State(DestCol, r) = States[Ix(r)];
    }
  }
  ChangedData();
  ChangedCellStates();
  ChangedSetup();
  ChangedNames();
  ChangedAttrib();
  // -3 is no refusal: the column has been copied as far as both tables reach, and the code only
  // tells that their row counts differ.
  return FNrOfRows == ExtTab->FNrOfRows ? 0 : -3;
}

void TDataTable::Clone(const TDataTable* ExtTab) {
  // A table cloned onto itself is left alone, without any event.
  if (ExtTab == nullptr || ExtTab == this) return;
  // Resize overwrites both members, and OnResize at the end must report the size from before.
  const Integer OldCols = FNrOfCols, OldRows = FNrOfRows;
  {
    THeldEvents Held(*this);
    Resize(ExtTab->FNrOfCols, ExtTab->FNrOfRows);
    FComment = ExtTab->FComment;
    {
      // Resize attaches the matrix handlers again, so the detachment has to come after it.
      TMatrixDetach Detached(*this);
      for (Integer c = 1; c <= FNrOfCols; ++c) {
        FColName[Ix(c)] = ExtTab->FColName[Ix(c)];
        FColAtt[Ix(c)] = ExtTab->FColAtt[Ix(c)];
        Spec(c) = CopiedSpec(*ExtTab, c);
        for (Integer r = 1; r <= FNrOfRows; ++r) FMat->SetVal(c, r, ExtTab->Elem(c, r));
      }
    }
    // The row data and cell states are taken over as whole arrays; their lengths agree with the
    // table because Resize has already given it the source's size.
    FRowName = ExtTab->FRowName;
    FRowAtt = ExtTab->FRowAtt;
    FCState = ExtTab->FCState;
  }
  ChangedData();
  ChangedCellStates();
  ChangedSetup();
  ChangedNames();
  ChangedAttrib();
  // Raised last, when content and size agree, and also when the size has not changed.
  if (OnResize) OnResize(this, OldCols, OldRows, FNrOfCols, FNrOfRows);
}

// ---- reshaping ------------------------------------------------------------------------------

void TDataTable::Serialize(Boolean ColHeadsAsVar, Boolean IncludeColRowNumbers) {
  const Integer C = FNrOfCols, R = FNrOfRows;
  // The product is formed in 64 bits: 50000 x 50000 cells would overflow an Integer. The test
  // comes before any change, so a table that is too large stays as it was.
  const Int64 NewRows = Int64{C} * R;
  if (NewRows > INT32_MAX) RaiseHeapError();
  HoldBack HeldChange(OnChange);
  TMatrixDetach Detached(*this);
  // The scale type of the data column is derived from the original columns, so it must be found
  // before Resize replaces them.
  const TMScaleType L = FindHighestMLevel(0, 0);
  TDataTable Old(nullptr);
  // The snapshot supplies values, states, names and attributes once this table has taken its new
  // shape.
  Old.Clone(this);
  // The data column is always the last one. With both options there are four: column identifier 1,
  // column index 2, row index 3, data 4. With the numbers alone the indexes move to 1 and 2 and
  // the data to 3.
  const Integer nc = 1 + (ColHeadsAsVar ? 1 : 0) + (IncludeColRowNumbers ? 2 : 0);
  Resize(nc, static_cast<Integer>(NewRows));
  // Resize attaches the matrix again; the copy below must not announce its cells.
  TMatrixDetach DetachedAfterResize(*this);
  if (ColHeadsAsVar) {
    ClearNominalIDs(1);
    for (Integer c = 1; c <= C; ++c) {
      // The leading number keeps the identifiers apart when several columns bear the same name.
      const AnsiString Id = std::to_string(c) + ":" + Old.FColName[Ix(c)].Str();
      AddNominalID(1, TNominalIDStr(Id));
    }
    SetColName(1, "(column)");
  }
  if (IncludeColRowNumbers) {
    SetColName(nc - 2, "(col. index)");
    SetColName(nc - 1, "(row index)");
  }
  SetColName(nc, "(data)");
  SetMScaleType(nc, L);
  Integer k = 0;
  // The columns are laid one below the other, so cell (c, r) ends up in row (c - 1) * R + r; with
  // 3 rows, column 2 starts at row 4.
  for (Integer c = 1; c <= C; ++c)
    for (Integer r = 1; r <= R; ++r) {
      ++k;
      // c - 1 is the zero-based place of the identifier that was added for column c above.
      if (ColHeadsAsVar) FMat->SetVal(1, k, c - 1);
      if (IncludeColRowNumbers) {
        FMat->SetVal(nc - 2, k, c);
        FMat->SetVal(nc - 1, k, r);
      }
      FMat->SetVal(nc, k, Old.Elem(c, r));
      // Names and attributes of the rows repeat once for each original column, so every data value
      // keeps the label of its row.
      SetRowName(k, Old.FRowName[Ix(r)]);
      SetRowAttrib(k, Old.FRowAtt[Ix(r)]);
      SetCellState(nc, k, Old.State(c, r));
    }
  ChangedSetup();
}

}  // namespace kyt
