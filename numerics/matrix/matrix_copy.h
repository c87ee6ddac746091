// Copies between a two-dimensional matrix and the dynamic arrays, as templates over the
// matrix class M (GetVal, SetVal, NrOfColumns, NrOfRows and the range routines) and a value
// conversion. Included only by the matrix sources.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/rtl/types.h"

namespace kyt::detail {

// True when every inner array of A is as long as the first.
template <class A2D>
bool IsRectangular(const A2D& A) {
  for (const auto& Inner : A)
    if (Inner.size() != A[0].size()) return false;
  return true;
}

// A cell position reached by adding an offset; nothing beyond the Integer range.
inline std::optional<Integer> OffsetIndex(Integer Base, Int64 Offset) {
  const Int64 i = Int64{Base} + Offset;
  if (i < -2147483647 - 1 || i > 2147483647) return std::nullopt;
  return static_cast<Integer>(i);
}

// The block SrcColLo .. SrcColHi x SrcRowLo .. SrcRowHi of Mat into the rectangular array Dest
// from Dest[DestCol][DestRow] on, cut to fit, each value through Conv: 0; -1 Dest empty, its
// first column empty or Dest not rectangular; -2 the column range needed pulling in (a
// reversed pair alone does not count); -3 the row range needed pulling in or was reversed; -4
// DestCol or DestRow outside Dest. Nothing is written on failure.
template <class M, class A2D, class Conv>
Integer CopyBlockToArray(const M& Mat, A2D& Dest, Integer SrcColLo, Integer SrcRowLo,
                         Integer SrcColHi, Integer SrcRowHi, Integer DestCol, Integer DestRow,
                         Conv&& Convert) {
  if (Dest.empty() || Dest[0].empty() || !IsRectangular(Dest)) return -1;
  if (Mat.MakeValidColRange(SrcColLo, SrcColHi) != 0) return -2;
  if (Mat.MakeValidRowRange(SrcRowLo, SrcRowHi) != 0) return -3;
  const auto NCols = static_cast<Int64>(Dest.size());
  const auto NRows = static_cast<Int64>(Dest[0].size());
  if (DestCol < 0 || DestCol >= NCols || DestRow < 0 || DestRow >= NRows) return -4;
  const Int64 ColHi = std::min<Int64>(SrcColHi, SrcColLo + (NCols - DestCol) - 1);
  const Int64 RowHi = std::min<Int64>(SrcRowHi, SrcRowLo + (NRows - DestRow) - 1);
  for (Integer c = SrcColLo; c <= ColHi; ++c) {
    auto& Column = Dest[static_cast<std::size_t>(DestCol + c - SrcColLo)];
    for (Integer r = SrcRowLo; r <= RowHi; ++r)
      Column[static_cast<std::size_t>(DestRow + r - SrcRowLo)] = Convert(Mat.GetVal(c, r));
  }
  return 0;
}

// Elements FirstElem .. LastElem of Src ((0, 0): all) laid down from (Col, Row) on, element e
// at (Col, Row + e) when AsColumn, else (Col + e, Row), through Mat.SetVal; Convert turns an
// element into a cell value or nothing (then -6 and nothing is written). 0; -1 Src empty; -4
// an element bound outside Src; -5 Col or Row outside the matrix. A reversed pair is
// exchanged.
template <class M, class A1D, class Conv>
Integer CopyArrayToMatrix(M& Mat, const A1D& Src, Integer FirstElem, Integer LastElem, Integer Col,
                          Integer Row, bool AsColumn, Conv&& Convert) {
  if (Src.empty()) return -1;
  const auto Len = static_cast<Int64>(Src.size());
  if (FirstElem == 0 && LastElem == 0) LastElem = static_cast<Integer>(Len - 1);
  if (FirstElem < 0 || FirstElem >= Len || LastElem < 0 || LastElem >= Len) return -4;
  if (Col < 1 || Col > Mat.NrOfColumns() || Row < 1 || Row > Mat.NrOfRows()) return -5;
  if (FirstElem > LastElem) std::swap(FirstElem, LastElem);
  for (Integer e = FirstElem; e <= LastElem; ++e)
    if (!Convert(Src[static_cast<std::size_t>(e)])) return -6;
  for (Integer e = FirstElem; e <= LastElem; ++e) {
    const auto c = AsColumn ? std::optional<Integer>(Col) : OffsetIndex(Col, e);
    const auto r = AsColumn ? OffsetIndex(Row, e) : std::optional<Integer>(Row);
    if (c && r) Mat.SetVal(*c, *r, *Convert(Src[static_cast<std::size_t>(e)]));
  }
  return 0;
}

// Src[i][j] for i = SrcColLo .. SrcColHi and j = SrcRowLo .. SrcRowHi ((0, 0): the whole
// dimension; a reversed pair copies nothing) to (Col + i, Row + j) through Mat.SetVal: 0; -1
// Src empty, its first column empty or Src not rectangular; -2 a column bound outside Src;
// -3 a row bound outside Src; -5 Col or Row outside the matrix; -6 a value that Convert
// refuses (nothing written).
template <class M, class A2D, class Conv>
Integer CopyArrayToMatrix(M& Mat, const A2D& Src, Integer SrcColLo, Integer SrcRowLo,
                          Integer SrcColHi, Integer SrcRowHi, Integer Col, Integer Row,
                          Conv&& Convert) {
  if (Src.empty() || Src[0].empty() || !IsRectangular(Src)) return -1;
  const auto NCols = static_cast<Int64>(Src.size());
  const auto NRows = static_cast<Int64>(Src[0].size());
  if (SrcColLo == 0 && SrcColHi == 0) SrcColHi = static_cast<Integer>(NCols - 1);
  if (SrcRowLo == 0 && SrcRowHi == 0) SrcRowHi = static_cast<Integer>(NRows - 1);
  if (SrcColLo < 0 || SrcColLo >= NCols || SrcColHi < 0 || SrcColHi >= NCols) return -2;
  if (SrcRowLo < 0 || SrcRowLo >= NRows || SrcRowHi < 0 || SrcRowHi >= NRows) return -3;
  if (Col < 1 || Col > Mat.NrOfColumns() || Row < 1 || Row > Mat.NrOfRows()) return -5;
  for (Integer i = SrcColLo; i <= SrcColHi; ++i)
    for (Integer j = SrcRowLo; j <= SrcRowHi; ++j)
      if (!Convert(Src[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)])) return -6;
  for (Integer i = SrcColLo; i <= SrcColHi; ++i) {
    const auto c = OffsetIndex(Col, i);
    for (Integer j = SrcRowLo; j <= SrcRowHi; ++j) {
      const auto r = OffsetIndex(Row, j);
      if (c && r)
        Mat.SetVal(*c, *r, *Convert(Src[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]));
    }
  }
  return 0;
}

}  // namespace kyt::detail
