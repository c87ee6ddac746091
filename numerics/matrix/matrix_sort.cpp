// TMatrix: comb sorts of the rows or the columns of a block by a key column or row.
#include <algorithm>
#include <utility>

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
  const Integer First = ByRows ? LowRow : LowCol;
  const Integer Last = ByRows ? HighRow : HighCol;
  const Integer SpanLo = ByRows ? LowCol : LowRow;
  const Integer SpanHi = ByRows ? HighCol : HighRow;
  if (Last - First < 1) return;
  const bool KeyOutside = Key < SpanLo || Key > SpanHi;
  // Exchanging whole columns only exchanges their storage.
  const bool WholeColumns = !ByRows && SpanLo == 1 && SpanHi == FNRow;
  auto At = [&](Integer Line, Integer Pos) -> Double& {
    return ByRows ? Cell(Pos, Line) : Cell(Line, Pos);
  };
  detail::CombSort(
      First, Last, Ascending, [&](Integer i) { return At(i, Key); },
      [&](Integer i, Integer j) {
        if (WholeColumns) {
          Mat[static_cast<std::size_t>(i - 1)].swap(Mat[static_cast<std::size_t>(j - 1)]);
        } else {
          for (Integer p = SpanLo; p <= SpanHi; ++p) std::swap(At(i, p), At(j, p));
          if (KeyOutside) std::swap(At(i, Key), At(j, Key));
        }
        SortExchange(ByRows ? 2 : 1, i, j, SpanLo, SpanHi);
      });
  Changed();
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
