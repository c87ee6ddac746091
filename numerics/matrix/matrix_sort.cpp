// TMatrix: comb sorts of the rows or the columns of a block by a key column or row.
#include "numerics/KYT_matrix.h"
#include "numerics/detail/container_support.h"

namespace kyt {

void TMatrix::SortLines(Boolean ByRows, Integer Key, Boolean Ascending, Integer LowCol,
                        Integer LowRow, Integer HighCol, Integer HighRow) {
  if (Key < 1 || Key > (ByRows ? FNCol : FNRow)) return;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  // The lines First .. Last (rows or columns) are sorted; positions SpanLo .. SpanHi of each
  // line move with it.
  const Integer SpanLo = ByRows ? LowCol : LowRow;
  const Integer SpanHi = ByRows ? HighCol : HighRow;
  const bool Sorted = detail::SortMatrixLines(
      Mat, ByRows, Key, Ascending, ByRows ? LowRow : LowCol, ByRows ? HighRow : HighCol, SpanLo,
      SpanHi, [&](Integer i, Integer j) { SortExchange(ByRows ? 2 : 1, i, j, SpanLo, SpanHi); });
  if (Sorted) Changed();
}

void TMatrix::SortRows(Integer SortColIx, Boolean Ascending, Integer LowCol, Integer LowRow,
                       Integer HighCol, Integer HighRow) {
  SortLines(true, SortColIx, Ascending, LowCol, LowRow, HighCol, HighRow);
}

void TMatrix::SortCols(Integer SortRowIx, Boolean Ascending, Integer LowCol, Integer LowRow,
                       Integer HighCol, Integer HighRow) {
  SortLines(false, SortRowIx, Ascending, LowCol, LowRow, HighCol, HighRow);
}

}  // namespace kyt
