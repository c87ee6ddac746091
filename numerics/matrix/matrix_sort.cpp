// TMatrix: comb sorts of the rows or the columns of a block by a key column or row.
#include "numerics/KYT_matrix.h"
#include "numerics/detail/container_support.h"

namespace kyt {

void TMatrix::SortLines(Boolean ByRows, Integer Key, Boolean Ascending, Integer LowCol,
                        Integer LowRow, Integer HighCol, Integer HighRow) {
  if (Key < 1 || Key > (ByRows ? FNCol : FNRow)) return;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  const detail::TLineSortSpan L = detail::LineSortSpan(ByRows, LowCol, LowRow, HighCol, HighRow);
  // Without a handler to see each exchange, the keys are sorted aside and each line moves once.
  const bool Sorted = detail::SortMatrixLinesAsNeeded(
      Mat, ByRows, Key, Ascending, L.First, L.Last, L.SpanLo, L.SpanHi,
      static_cast<bool>(OnSortExchange),
      [&](Integer i, Integer j) { SortExchange(ByRows ? 2 : 1, i, j, L.SpanLo, L.SpanHi); });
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
