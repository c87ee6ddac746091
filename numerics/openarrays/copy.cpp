// Copying blocks, rows and columns between arrays, and counting true cells.
#include <vector>

#include "numerics/KYT_math1.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/detail/openarrays_shape.h"
#include "numerics/detail/openarrays_visit.h"

namespace kyt {
namespace {

using namespace detail;

// Copies the window of SrcArray (all of it when Window is null) to DestArray with its low
// corner at DestPos. The cells are copied one by one in scan order, so a copy within one
// array whose source and destination overlap behaves like the plain loop over the cells.
template <class A>
Integer CopyBlock(const A& SrcArray, const TBox<kRank<A>>* Window, const TIndex<kRank<A>>& DestPos,
                  A& DestArray) {
  // The rank is known at compile time, so the same body handles one to four dimensions with loops
  // over k.
  constexpr std::size_t R = kRank<A>;
  TShape<R> SrcShape, DestShape;
  // Both arrays are classified before either verdict is returned, so emptiness outranks
  // raggedness: an empty source with a ragged destination gives -1, not -2.
  const TLevels SrcLevels = ReadShape(SrcArray, SrcShape);
  const TLevels DestLevels = ReadShape(DestArray, DestShape);
  if (SrcLevels == TLevels::Empty || DestLevels == TLevels::Empty) return -1;
  if (SrcLevels == TLevels::Ragged || DestLevels == TLevels::Ragged) return -2;
  // Box bounds are inclusive at both ends, so a dimension spans Hi - Lo + 1 cells.
  const TBox<R> Box = Window != nullptr ? *Window : WholeBox(SrcShape);
  // Every test comes before the first write, so a nonzero status means that DestArray is
  // unchanged.
  if (!BoxInside(Box, SrcShape)) return -2;
  // The block has to fit completely; nothing is clipped here, unlike in CopyLineInto and
  // CopyIntoLine. With Lo 2, Hi 5 and DestPos 3, the sum is 3 + 3 + 1 = 7, which fits a dimension
  // of length 7 and is refused for length 6.
  for (std::size_t k = 0; k < R; ++k) {
    if (!InsideDim(DestPos[k], DestShape[k])) return -2;
    if (DestPos[k] + (Box.Hi[k] - Box.Lo[k]) + 1 > DestShape[k]) return -2;
  }
  // Each source index is shifted by DestPos - Lo: with Lo 2 and DestPos 3, source index 4 lands at
  // 5. Source cells are read as the scan reaches them, so in {1, 2, 3, 4} copying 0..2 to position
  // 1 within the same array gives {1, 1, 1, 1}.
  ForEachCellInBox(SrcArray, Box, [&](const auto& Cell, const TIndex<R>& Ix) {
    TIndex<R> To;
    for (std::size_t k = 0; k < R; ++k) To[k] = DestPos[k] + Ix[k] - Box.Lo[k];
    CellAt(DestArray, To) = Cell;
  });
  return 0;
}

// The null window makes CopyBlock take its box from the shape of the source. A is deduced from the
// two arrays alone, which is what allows callers to write DestPos as a brace list.
template <class A>
Integer CopyWhole(const A& SrcArray, const TIndex<kRank<A>>& DestPos, A& DestArray) {
  return CopyBlock(SrcArray, nullptr, DestPos, DestArray);
}
// CopyBlock uses the pointer only during the call, so a window built as a temporary in the
// caller's argument list lives long enough.
template <class A>
Integer CopyWindow(const A& SrcArray, const TBox<kRank<A>>& Window, const TIndex<kRank<A>>& DestPos,
                   A& DestArray) {
  return CopyBlock(SrcArray, &Window, DestPos, DestArray);
}

// Checks of the column and row copies, in their order: -1 no column or an empty first column
// (-2 for a ragged array); -2 the range First..Last reversed or outside its dimension; -3 the
// line outside its dimension. AlongColumn: the range runs over rows and the line is a column.
template <class A>
Integer CheckLine(const A& SrcArray, bool AlongColumn, Integer Line, Integer First, Integer Last) {
  // The outer vector holds columns and the inner ones rows, so Shape[0] counts columns and
  // Shape[1] counts rows.
  TShape<2> Shape;
  if (Integer Status = CheckShape(SrcArray, Shape); Status != 0) return Status;
  const Int64 RangeLength = AlongColumn ? Shape[1] : Shape[0];
  const Int64 LineLength = AlongColumn ? Shape[0] : Shape[1];
  // The range is tested before the line, so when both are wrong the caller sees -2 rather than -3.
  if (First > Last || !InsideDim(First, RangeLength) || !InsideDim(Last, RangeLength)) return -2;
  if (!InsideDim(Line, LineLength)) return -3;
  return 0;
}

// Hides the difference between the two directions from the copy loops. The subscripts are
// unchecked, so CheckLine must have accepted the line and the range first. The result refers into
// SrcArray and is valid only while that array keeps its storage.
template <class A>
const TCellOf<A>& LineCell(const A& SrcArray, bool AlongColumn, Integer Line, Int64 Pos) {
  return AlongColumn ? SrcArray[Line][Pos] : SrcArray[Pos][Line];
}

// The destination has the type of one column of the source and is replaced as a whole, taking the
// length of the range: rows 2..4 give an array of 3 cells, whatever its size before.
template <class A>
Integer CopyLineImpl(const A& SrcArray, bool AlongColumn, Integer Line, Integer First, Integer Last,
                     typename A::value_type& DestArray) {
  if (Integer Status = CheckLine(SrcArray, AlongColumn, Line, First, Last); Status != 0)
    return Status;
  // Collecting the cells aside allows DestArray to be one of the columns of SrcArray; it is
  // replaced only after the last read.
  typename A::value_type Dest;
  // Widening Last before the arithmetic matters at the upper limit: the range 0..2147483647 has
  // 2147483648 cells, one more than an Integer holds.
  Dest.reserve(static_cast<std::size_t>(Int64{Last} - First + 1));
  // Pos is an Int64 so that the step past a Last equal to the largest Integer does not overflow.
  for (Int64 Pos = First; Pos <= Last; ++Pos)
    Dest.push_back(LineCell(SrcArray, AlongColumn, Line, Pos));
  DestArray = std::move(Dest);
  return 0;
}

// Unlike CopyLineImpl, this writes into the existing cells of DestArray from DestElem on; its
// length and the cells outside the written stretch stay as they are.
Integer CopyLineInto(const TDouble2DArray& SrcArray, bool AlongColumn, Integer Line, Integer First,
                     Integer Last, TDoubleArray& DestArray, Integer DestElem) {
  if (Integer Status = CheckLine(SrcArray, AlongColumn, Line, First, Last); Status != 0)
    return Status;
  const Int64 DestLength = static_cast<Int64>(DestArray.size());
  // An empty destination also ends here, as it has no valid position. The source checks come
  // first, so -4 implies that line and range were accepted.
  if (!InsideDim(DestElem, DestLength)) return -4;
  // The copy is cut off at the end of the destination and still returns 0. Rows 1..6 are 6 cells,
  // but with 8 destination cells and DestElem 5 only min(6, 3) = 3 are copied.
  const Int64 Count = std::min(Int64{Last} - First + 1, DestLength - DestElem);
  for (Int64 k = 0; k < Count; ++k)
    DestArray[DestElem + k] = LineCell(SrcArray, AlongColumn, Line, First + k);
  return 0;
}

// Copies a window of a one-dimensional array down a column or along a row of a
// two-dimensional one, as far as the destination reaches.
template <class V>
Integer CopyIntoLine(const std::vector<V>& SrcArray, Integer LowElem, Integer HighElem,
                     Integer DestCol, Integer DestRow, std::vector<std::vector<V>>& DestArray,
                     bool AlongColumn) {
  // The status is collected rather than returned at once, because a bad destination is to take
  // precedence over a bad source range.
  Integer Status = 0;
  const Int64 n = static_cast<Int64>(SrcArray.size());
  Int64 Low = LowElem, High = HighElem;
  // The pair (0, 0) stands for the whole source, so with 5 elements High becomes 4. Element 0
  // alone therefore cannot be requested from a longer array. For an empty source High becomes -1,
  // the loops below copy nothing, and the result is 0 if the destination is valid.
  if (Low == 0 && High == 0) {
    High = n - 1;
  } else if (!InsideDim(Low, n) || !InsideDim(High, n)) {
    Status = -1;
  }
  TShape<2> Shape;
  const TLevels DestLevels = ReadShape(DestArray, Shape);
  // Overwrites a -1 from the source test. The level test stands first so that Shape is consulted
  // only when the destination is a proper rectangle.
  if (DestLevels != TLevels::Ok || !InsideDim(DestCol, Shape[0]) || !InsideDim(DestRow, Shape[1]))
    Status = -2;
  // Nothing has been written up to this point, so any failure leaves DestArray intact.
  if (Status != 0) return Status;
  if (AlongColumn) {
    auto& Column = DestArray[DestCol];
    // Stops at the end of the column or of the range, whichever comes first. With Low 1, High 4,
    // DestRow 3 and 5 rows, elements 1 and 2 go to rows 3 and 4 and the rest is dropped. A
    // reversed range is not an error: it copies no cell and returns 0.
    for (Int64 k = 0; DestRow + k < Shape[1] && Low + k <= High && Low + k < n; ++k)
      Column[DestRow + k] = SrcArray[Low + k];
  } else {
    // The same clipping along a row: the column index advances, DestRow stays fixed, and the limit
    // is the number of columns.
    for (Int64 k = 0; DestCol + k < Shape[0] && Low + k <= High && Low + k < n; ++k)
      DestArray[DestCol + k][DestRow] = SrcArray[Low + k];
  }
  return 0;
}

// The result carries two meanings: a negative value is the status from CheckShape, and zero or
// more is the count. The window is used as given, so a caller that passes one must have checked
// and ordered its bounds.
template <class A>
Integer CountTrue(const A& Data, const TBox<kRank<A>>* Window) {
  TShape<kRank<A>> Shape;
  if (Integer Status = CheckShape(Data, Shape); Status != 0) return Status;
  Int64 Count = 0;
  const TBox<kRank<A>> Box = Window != nullptr ? *Window : WholeBox(Shape);
  // Adding the comparison instead of the cell counts any nonzero value as one.
  ForEachCellInBox(Data, Box, [&](Bool Cell, const auto&) { Count += Cell != 0; });
  // The counter is wider than the return type, so the sum is brought into Integer range only at
  // the end.
  return SaturatedInteger(Count);
}

}  // namespace

// ---- CopyArray ----

Integer CopyArray(const TBoolArray& SrcArray, Integer DestElem, TBoolArray& DestArray) {
  // For the overloads without bounds the whole source must fit behind the given position;
  // DestArray is never enlarged, so the caller sizes it beforehand.
  return CopyWhole(SrcArray, {DestElem}, DestArray);
}
Integer CopyArray(const TDoubleArray& SrcArray, Integer DestElem, TDoubleArray& DestArray) {
  return CopyWhole(SrcArray, {DestElem}, DestArray);
}
Integer CopyArray(const TIntArray& SrcArray, Integer DestElem, TIntArray& DestArray) {
  return CopyWhole(SrcArray, {DestElem}, DestArray);
}
// LowElem and HighElem are both included. Here (0, 0) means element 0 alone, not the whole array
// as it does in CopyToArrayColumn and CopyToArrayRow.
Integer CopyArray(const TDoubleArray& SrcArray, Integer LowElem, Integer HighElem, Integer DestElem,
                  TDoubleArray& DestArray) {
  return CopyWindow(SrcArray, {{LowElem}, {HighElem}}, {DestElem}, DestArray);
}
Integer CopyArray(const TIntArray& SrcArray, Integer LowElem, Integer HighElem, Integer DestElem,
                  TIntArray& DestArray) {
  return CopyWindow(SrcArray, {{LowElem}, {HighElem}}, {DestElem}, DestArray);
}
// Positions are given column first, matching the nesting of the vectors, where the first subscript
// selects a column.
Integer CopyArray(const TBool2DArray& SrcArray, Integer DestCol, Integer DestRow,
                  TBool2DArray& DestArray) {
  return CopyWhole(SrcArray, {DestCol, DestRow}, DestArray);
}
Integer CopyArray(const TDouble2DArray& SrcArray, Integer DestCol, Integer DestRow,
                  TDouble2DArray& DestArray) {
  return CopyWhole(SrcArray, {DestCol, DestRow}, DestArray);
}
Integer CopyArray(const TInt2DArray& SrcArray, Integer DestCol, Integer DestRow,
                  TInt2DArray& DestArray) {
  return CopyWhole(SrcArray, {DestCol, DestRow}, DestArray);
}
// The window is described by its two corners: the low column and row together, then the high
// column and row.
Integer CopyArray(const TDouble2DArray& SrcArray, Integer LowCol, Integer LowRow, Integer HighCol,
                  Integer HighRow, Integer DestCol, Integer DestRow, TDouble2DArray& DestArray) {
  return CopyWindow(SrcArray, {{LowCol, LowRow}, {HighCol, HighRow}}, {DestCol, DestRow},
                    DestArray);
}
Integer CopyArray(const TInt2DArray& SrcArray, Integer LowCol, Integer LowRow, Integer HighCol,
                  Integer HighRow, Integer DestCol, Integer DestRow, TInt2DArray& DestArray) {
  return CopyWindow(SrcArray, {{LowCol, LowRow}, {HighCol, HighRow}}, {DestCol, DestRow},
                    DestArray);
}
// Layers come after rows as the third and innermost subscript.
Integer CopyArray(const TDouble3DArray& SrcArray, Integer DestCol, Integer DestRow,
                  Integer DestLayer, TDouble3DArray& DestArray) {
  return CopyWhole(SrcArray, {DestCol, DestRow, DestLayer}, DestArray);
}
Integer CopyArray(const TInt3DArray& SrcArray, Integer DestCol, Integer DestRow, Integer DestLayer,
                  TInt3DArray& DestArray) {
  return CopyWhole(SrcArray, {DestCol, DestRow, DestLayer}, DestArray);
}
Integer CopyArray(const TDouble3DArray& SrcArray, Integer LowCol, Integer LowRow, Integer LowLayer,
                  Integer HighCol, Integer HighRow, Integer HighLayer, Integer DestCol,
                  Integer DestRow, Integer DestLayer, TDouble3DArray& DestArray) {
  return CopyWindow(SrcArray, {{LowCol, LowRow, LowLayer}, {HighCol, HighRow, HighLayer}},
                    {DestCol, DestRow, DestLayer}, DestArray);
}
Integer CopyArray(const TInt3DArray& SrcArray, Integer LowCol, Integer LowRow, Integer LowLayer,
                  Integer HighCol, Integer HighRow, Integer HighLayer, Integer DestCol,
                  Integer DestRow, Integer DestLayer, TInt3DArray& DestArray) {
  return CopyWindow(SrcArray, {{LowCol, LowRow, LowLayer}, {HighCol, HighRow, HighLayer}},
                    {DestCol, DestRow, DestLayer}, DestArray);
}
// The time slot is the fourth subscript, and so the one that indexes the innermost vectors.
Integer CopyArray(const TDouble4DArray& SrcArray, Integer DestCol, Integer DestRow,
                  Integer DestLayer, Integer DestTimeSlot, TDouble4DArray& DestArray) {
  return CopyWhole(SrcArray, {DestCol, DestRow, DestLayer, DestTimeSlot}, DestArray);
}
Integer CopyArray(const TInt4DArray& SrcArray, Integer DestCol, Integer DestRow, Integer DestLayer,
                  Integer DestTimeSlot, TInt4DArray& DestArray) {
  return CopyWhole(SrcArray, {DestCol, DestRow, DestLayer, DestTimeSlot}, DestArray);
}
Integer CopyArray(const TDouble4DArray& SrcArray, Integer LowCol, Integer LowRow, Integer LowLayer,
                  Integer LowTimeSlot, Integer HighCol, Integer HighRow, Integer HighLayer,
                  Integer HighTimeSlot, Integer DestCol, Integer DestRow, Integer DestLayer,
                  Integer DestTimeSlot, TDouble4DArray& DestArray) {
  return CopyWindow(
      SrcArray,
      {{LowCol, LowRow, LowLayer, LowTimeSlot}, {HighCol, HighRow, HighLayer, HighTimeSlot}},
      {DestCol, DestRow, DestLayer, DestTimeSlot}, DestArray);
}
Integer CopyArray(const TInt4DArray& SrcArray, Integer LowCol, Integer LowRow, Integer LowLayer,
                  Integer LowTimeSlot, Integer HighCol, Integer HighRow, Integer HighLayer,
                  Integer HighTimeSlot, Integer DestCol, Integer DestRow, Integer DestLayer,
                  Integer DestTimeSlot, TInt4DArray& DestArray) {
  return CopyWindow(
      SrcArray,
      {{LowCol, LowRow, LowLayer, LowTimeSlot}, {HighCol, HighRow, HighLayer, HighTimeSlot}},
      {DestCol, DestRow, DestLayer, DestTimeSlot}, DestArray);
}

// ---- Column and row copies ----

Integer CopyArrayColumn(const TDouble2DArray& SrcArray, Integer Col, Integer FirstRow,
                        Integer LastRow, TDoubleArray& DestArray) {
  // The flag true makes Col the fixed line and lets the range run over rows. A range of (0, 0)
  // copies just row 0 here.
  return CopyLineImpl(SrcArray, true, Col, FirstRow, LastRow, DestArray);
}
Integer CopyArrayColumn(const TInt2DArray& SrcArray, Integer Col, Integer FirstRow, Integer LastRow,
                        TIntArray& DestArray) {
  return CopyLineImpl(SrcArray, true, Col, FirstRow, LastRow, DestArray);
}
Integer CopyArrayColumn(const TBool2DArray& SrcArray, Integer Col, Integer FirstRow,
                        Integer LastRow, TBoolArray& DestArray) {
  return CopyLineImpl(SrcArray, true, Col, FirstRow, LastRow, DestArray);
}
// With false the roles swap: Row is fixed and the range runs over columns, so each cell comes from
// a different inner vector.
Integer CopyArrayRow(const TDouble2DArray& SrcArray, Integer Row, Integer FirstCol, Integer LastCol,
                     TDoubleArray& DestArray) {
  return CopyLineImpl(SrcArray, false, Row, FirstCol, LastCol, DestArray);
}
Integer CopyArrayRow(const TInt2DArray& SrcArray, Integer Row, Integer FirstCol, Integer LastCol,
                     TIntArray& DestArray) {
  return CopyLineImpl(SrcArray, false, Row, FirstCol, LastCol, DestArray);
}
Integer CopyArrayRow(const TBool2DArray& SrcArray, Integer Row, Integer FirstCol, Integer LastCol,
                     TBoolArray& DestArray) {
  return CopyLineImpl(SrcArray, false, Row, FirstCol, LastCol, DestArray);
}

// Differs from CopyArrayColumn in keeping the size of DestArray and in clipping at its end; a
// return of 0 thus does not prove that the full range was copied.
Integer Copy2DColTo1DArray(const TDouble2DArray& SrcArray, Integer Col, Integer FirstRow,
                           Integer LastRow, TDoubleArray& DestArray, Integer DestElem) {
  return CopyLineInto(SrcArray, true, Col, FirstRow, LastRow, DestArray, DestElem);
}
Integer Copy2DRowTo1DArray(const TDouble2DArray& SrcArray, Integer Row, Integer FirstCol,
                           Integer LastCol, TDoubleArray& DestArray, Integer DestElem) {
  return CopyLineInto(SrcArray, false, Row, FirstCol, LastCol, DestArray, DestElem);
}

// DestCol and DestRow name the first cell written; from there the copy moves down the rows of
// DestCol.
Integer CopyToArrayColumn(const TDoubleArray& SrcArray, Integer LowElem, Integer HighElem,
                          Integer DestCol, Integer DestRow, TDouble2DArray& DestArray) {
  return CopyIntoLine(SrcArray, LowElem, HighElem, DestCol, DestRow, DestArray, true);
}
Integer CopyToArrayColumn(const TIntArray& SrcArray, Integer LowElem, Integer HighElem,
                          Integer DestCol, Integer DestRow, TInt2DArray& DestArray) {
  return CopyIntoLine(SrcArray, LowElem, HighElem, DestCol, DestRow, DestArray, true);
}
Integer CopyToArrayColumn(const TBoolArray& SrcArray, Integer LowElem, Integer HighElem,
                          Integer DestCol, Integer DestRow, TBool2DArray& DestArray) {
  return CopyIntoLine(SrcArray, LowElem, HighElem, DestCol, DestRow, DestArray, true);
}
// Takes the same arguments as CopyToArrayColumn, but the copy moves across the columns while
// DestRow stays the same.
Integer CopyToArrayRow(const TDoubleArray& SrcArray, Integer LowElem, Integer HighElem,
                       Integer DestCol, Integer DestRow, TDouble2DArray& DestArray) {
  return CopyIntoLine(SrcArray, LowElem, HighElem, DestCol, DestRow, DestArray, false);
}
Integer CopyToArrayRow(const TIntArray& SrcArray, Integer LowElem, Integer HighElem,
                       Integer DestCol, Integer DestRow, TInt2DArray& DestArray) {
  return CopyIntoLine(SrcArray, LowElem, HighElem, DestCol, DestRow, DestArray, false);
}
Integer CopyToArrayRow(const TBoolArray& SrcArray, Integer LowElem, Integer HighElem,
                       Integer DestCol, Integer DestRow, TBool2DArray& DestArray) {
  return CopyIntoLine(SrcArray, LowElem, HighElem, DestCol, DestRow, DestArray, false);
}

// ---- CountTrueCellsOfArray ----

Integer CountTrueCellsOfArray(const TBoolArray& Data) {
  return CountTrue(Data, nullptr);
}
Integer CountTrueCellsOfArray(const TBool2DArray& Data) {
  return CountTrue(Data, nullptr);
}
// The bounds come in pairs per dimension (LowCol, HighCol, LowRow, HighRow), not corner by corner
// as in CopyArray; since all four are Integers, the compiler does not notice a mix-up.
Integer CountTrueCellsOfArray(const TBool2DArray& Data, Integer LowCol, Integer HighCol,
                              Integer LowRow, Integer HighRow) {
  TShape<2> Shape;
  if (Integer Status = CheckShape(Data, Shape); Status != 0) return Status;
  // The pair (0, 0) means the whole dimension; a reversed pair is put in order.
  Int64 LoCol = LowCol, HiCol = HighCol, LoRow = LowRow, HiRow = HighRow;
  // Each dimension is treated separately. With 4 columns, (0, 0) becomes 0..3, while the rows may
  // still be limited; column 0 alone cannot be selected when there are more columns.
  if (LoCol == 0 && HiCol == 0) HiCol = Shape[0] - 1;
  if (LoRow == 0 && HiRow == 0) HiRow = Shape[1] - 1;
  // Both ends are tested on their own, so the test holds before the pairs are put in order.
  if (!InsideDim(LoCol, Shape[0]) || !InsideDim(HiCol, Shape[0]) || !InsideDim(LoRow, Shape[1]) ||
      !InsideDim(HiRow, Shape[1]))
    return -2;
  // The pair (5, 2) becomes 2..5. Left reversed, the window would contain no cell and the count
  // would be 0.
  if (LoCol > HiCol) ExChange(LoCol, HiCol);
  if (LoRow > HiRow) ExChange(LoRow, HiRow);
  const TBox<2> Window{{LoCol, LoRow}, {HiCol, HiRow}};
  // CountTrue repeats the shape check but not the window test, which is why the bounds had to be
  // settled above.
  return CountTrue(Data, &Window);
}

}  // namespace kyt
