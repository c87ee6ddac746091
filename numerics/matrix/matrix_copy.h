// Copies between the two-dimensional matrices (TMatrix, TIntMatrix) and vectors, dynamic arrays
// and other matrices: one implementation, as templates over the matrix class M (GetVal,
// SetVal, Changed, NrOfColumns, NrOfRows and the range routines). Matrix positions count from
// 1, column first; array indices from 0, the outer index being the column. Every position is
// formed in 64 bits, so that no sum of a position and a length can overflow. Included only by
// the matrix sources.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/rtl/types.h"

namespace kyt::detail {

// Length of an array as an Int64.
template <class A>
Int64 Len(const A& a) {
  return static_cast<Int64>(a.size());
}

// A cell position reached by adding an offset; nothing beyond the Integer range.
inline std::optional<Integer> OffsetIndex(Integer Base, Int64 Offset) {
  const Int64 i = Int64{Base} + Offset;
  if (i < -2147483647 - 1 || i > 2147483647) return std::nullopt;
  return static_cast<Integer>(i);
}

// SetVal at a position given in 64 bits; nothing at a position beyond the Integer range (the
// matrix itself drops the positions outside it).
template <class M, class T>
void SetValAt(M& Mat, Int64 Col, Int64 Row, T Value) {
  const auto c = OffsetIndex(0, Col);
  const auto r = OffsetIndex(0, Row);
  if (c && r) Mat.SetVal(*c, *r, Value);
}

// A row (Down false) or column of a matrix: Count cells from (Col, Row) on, running down the
// column (Down) or along the row.
struct TMatrixLine {
  Integer Col, Row;
  Integer Count;
  bool Down;

  // The line with the range First .. Last normalized and the fixed index pulled into the
  // matrix.
  template <class M>
  static TMatrixLine Of(const M& Mat, bool Down, Integer Fixed, Integer First, Integer Last) {
    if (Down) {
      Mat.MakeValidRowRange(First, Last);
      return {std::clamp(Fixed, 1, std::max(Mat.NrOfColumns(), 1)), First, Last - First + 1, true};
    }
    Mat.MakeValidColRange(First, Last);
    return {First, std::clamp(Fixed, 1, std::max(Mat.NrOfRows(), 1)), Last - First + 1, false};
  }

  // Cell k (0-based) of the line.
  template <class M>
  auto Cell(const M& Mat, Integer k) const {
    return Down ? Mat.GetVal(Col, Row + k) : Mat.GetVal(Col + k, Row);
  }
};

// The line into the vector DestVec from element DestElem on: nothing for a null DestVec, or
// when DestElem is beyond the vector or the line would end before element 1. Otherwise the
// vector is filled with 0 and cell k goes to element DestElem + k through the vector's SetVal
// as long as that element exists (elements below 1 are dropped by the vector). Without
// DestElem the line starts at element 1 and the vector is filled with 0 in any case.
template <class M, class V>
void CopyLineToVec(const M& Mat, V* DestVec, bool Down, Integer Fixed, Integer First, Integer Last,
                   std::optional<Integer> DestElem) {
  if (DestVec == nullptr) return;
  const TMatrixLine L = TMatrixLine::Of(Mat, Down, Fixed, First, Last);
  const Int64 N = DestVec->NrOfElem();
  const Int64 Start = DestElem.value_or(1);
  if (DestElem && (Start > N || Start + L.Count - 1 < 1)) return;
  DestVec->Fill(0);
  for (Integer k = 0; k < L.Count && Start + k <= N; ++k)
    if (Start + k >= 1) DestVec->SetVal(static_cast<Integer>(Start + k), L.Cell(Mat, k));
}

// The line into the caller's array Dest (which keeps its length) from index DestElem on:
// nothing for an empty Dest, or when DestElem is beyond it or the line would end before index
// 0. Otherwise Dest is zeroed and cell k goes to Dest[DestElem + k] where that index lies
// inside Dest.
template <class M, class A>
void CopyLineToArray(const M& Mat, A& Dest, bool Down, Integer Fixed, Integer First, Integer Last,
                     Integer DestElem) {
  if (Dest.empty()) return;
  const TMatrixLine L = TMatrixLine::Of(Mat, Down, Fixed, First, Last);
  const Int64 Length = Len(Dest);
  if (DestElem > Length - 1 || Int64{DestElem} + L.Count - 1 < 0) return;
  std::fill(Dest.begin(), Dest.end(), typename A::value_type{});
  for (Integer k = 0; k < L.Count; ++k) {
    const Int64 i = Int64{DestElem} + k;
    if (i >= 0 && i < Length) Dest[static_cast<std::size_t>(i)] = L.Cell(Mat, k);
  }
}

// The block SrcColLo .. SrcColHi x SrcRowLo .. SrcRowHi of Mat into the array Dest from
// Dest[DestCol][DestRow] on, cut to fit, each value through Convert: 0; -1 Dest empty or its
// first column empty; -2 the column range needed pulling in (a reversed pair alone does not
// count); -3 the row range needed pulling in or was reversed; -4 DestCol or DestRow outside
// Dest (its first column). The first column's length cuts the block; a shorter later column
// of a ragged Dest receives only the cells that fit into it. Nothing is written on failure.
template <class M, class A2D, class Conv>
Integer CopyBlockToArray(const M& Mat, A2D& Dest, Integer SrcColLo, Integer SrcRowLo,
                         Integer SrcColHi, Integer SrcRowHi, Integer DestCol, Integer DestRow,
                         Conv&& Convert) {
  if (Dest.empty() || Dest[0].empty()) return -1;
  if (Mat.MakeValidColRange(SrcColLo, SrcColHi) != 0) return -2;
  if (Mat.MakeValidRowRange(SrcRowLo, SrcRowHi) != 0) return -3;
  const Int64 NCols = Len(Dest);
  const Int64 NRows = Len(Dest[0]);
  if (DestCol < 0 || DestCol >= NCols || DestRow < 0 || DestRow >= NRows) return -4;
  const Int64 ColHi = std::min<Int64>(SrcColHi, SrcColLo + (NCols - DestCol) - 1);
  const Int64 RowHi = std::min<Int64>(SrcRowHi, SrcRowLo + (NRows - DestRow) - 1);
  for (Int64 c = SrcColLo; c <= ColHi; ++c) {
    auto& Column = Dest[static_cast<std::size_t>(DestCol + c - SrcColLo)];
    const Int64 Hi = std::min<Int64>(RowHi, SrcRowLo + (Len(Column) - DestRow) - 1);
    for (Int64 r = SrcRowLo; r <= Hi; ++r)
      Column[static_cast<std::size_t>(DestRow + r - SrcRowLo)] =
          Convert(Mat.GetVal(static_cast<Integer>(c), static_cast<Integer>(r)));
  }
  return 0;
}

// Elements FirstElem .. LastElem of Src ((0, 0): all) laid down from (Col, Row) on, element e
// at (Col, Row + e) when AsColumn, else (Col + e, Row), through Mat.SetVal; Convert turns an
// element into a cell value, or into nothing (then -6 and nothing is written). 0; -1 Src
// empty; -4 an element bound outside Src; -5 Col or Row outside the matrix. A reversed pair
// is exchanged.
template <class M, class A1D, class Conv>
Integer CopyArrayToMatrix(M& Mat, const A1D& Src, Integer FirstElem, Integer LastElem, Integer Col,
                          Integer Row, bool AsColumn, Conv&& Convert) {
  if (Src.empty()) return -1;
  const Int64 n = Len(Src);
  if (FirstElem == 0 && LastElem == 0) LastElem = static_cast<Integer>(n - 1);
  if (FirstElem < 0 || FirstElem >= n || LastElem < 0 || LastElem >= n) return -4;
  if (Col < 1 || Col > Mat.NrOfColumns() || Row < 1 || Row > Mat.NrOfRows()) return -5;
  if (FirstElem > LastElem) std::swap(FirstElem, LastElem);
  for (Integer e = FirstElem; e <= LastElem; ++e)
    if (!Convert(Src[static_cast<std::size_t>(e)])) return -6;
  for (Integer e = FirstElem; e <= LastElem; ++e)
    SetValAt(Mat, AsColumn ? Col : Int64{Col} + e, AsColumn ? Int64{Row} + e : Row,
             *Convert(Src[static_cast<std::size_t>(e)]));
  return 0;
}

// Src[i][j] for i = SrcColLo .. SrcColHi and j = SrcRowLo .. SrcRowHi ((0, 0): the whole
// dimension, the rows of the first column; a reversed pair copies nothing) to (Col + i,
// Row + j) through Mat.SetVal: 0; -1 Src empty or its first column empty; -2 a column bound
// outside Src; -3 a row bound outside the first column or outside a column copied from (a
// ragged Src has shorter ones); -5 Col or Row outside the matrix; -6 a value that Convert
// refuses (nothing written).
template <class M, class A2D, class Conv>
Integer CopyArrayToMatrix(M& Mat, const A2D& Src, Integer SrcColLo, Integer SrcRowLo,
                          Integer SrcColHi, Integer SrcRowHi, Integer Col, Integer Row,
                          Conv&& Convert) {
  if (Src.empty() || Src[0].empty()) return -1;
  const Int64 NCols = Len(Src);
  if (SrcColLo == 0 && SrcColHi == 0) SrcColHi = static_cast<Integer>(NCols - 1);
  if (SrcRowLo == 0 && SrcRowHi == 0) SrcRowHi = static_cast<Integer>(Len(Src[0]) - 1);
  auto Outside = [](Integer i, Int64 n) { return i < 0 || i >= n; };
  if (Outside(SrcColLo, NCols) || Outside(SrcColHi, NCols)) return -2;
  auto RowsOutside = [&](const auto& Column) {
    return Outside(SrcRowLo, Len(Column)) || Outside(SrcRowHi, Len(Column));
  };
  if (RowsOutside(Src[0])) return -3;
  for (Integer i = SrcColLo; i <= SrcColHi; ++i)
    if (RowsOutside(Src[static_cast<std::size_t>(i)])) return -3;
  if (Col < 1 || Col > Mat.NrOfColumns() || Row < 1 || Row > Mat.NrOfRows()) return -5;
  auto Value = [&](Integer i, Integer j) {
    return Convert(Src[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
  };
  for (Integer i = SrcColLo; i <= SrcColHi; ++i)
    for (Integer j = SrcRowLo; j <= SrcRowHi; ++j)
      if (!Value(i, j)) return -6;
  for (Integer i = SrcColLo; i <= SrcColHi; ++i)
    for (Integer j = SrcRowLo; j <= SrcRowHi; ++j)
      SetValAt(Mat, Int64{Col} + i, Int64{Row} + j, *Value(i, j));
  return 0;
}

// The block SourceColLo .. SourceColHi x SourceRowLo .. SourceRowHi of Source (each bound
// pulled into the source's size, then reversed pairs exchanged) to the cells from (DestCol,
// DestRow) on, column by column: Source.GetVal (c, r) converted to the cell type of Dest goes
// to Dest.SetVal (c - SourceColLo + DestCol, r - SourceRowLo + DestRow); then Dest.Changed.
// A source without cells writes nothing. Source may be Dest itself: the block is then read
// before the first write (std::bad_alloc when that copy cannot be made, before anything is
// written).
template <class D, class S>
void CopyMatrixBlock(D& Dest, const S& Source, Integer SourceColLo, Integer SourceRowLo,
                     Integer SourceColHi, Integer SourceRowHi, Integer DestCol, Integer DestRow) {
  const Integer NC = Source.NrOfColumns();
  const Integer NR = Source.NrOfRows();
  if (NC >= 1 && NR >= 1) {
    SourceColLo = std::clamp(SourceColLo, 1, NC);
    SourceRowLo = std::clamp(SourceRowLo, 1, NR);
    SourceColHi = std::clamp(SourceColHi, 1, NC);
    SourceRowHi = std::clamp(SourceRowHi, 1, NR);
    if (SourceRowLo > SourceRowHi) std::swap(SourceRowLo, SourceRowHi);
    if (SourceColLo > SourceColHi) std::swap(SourceColLo, SourceColHi);
    using TCell = decltype(Dest.GetVal(1, 1));
    auto Put = [&](Integer c, Integer r, TCell v) {
      SetValAt(Dest, Int64{DestCol} + c - SourceColLo, Int64{DestRow} + r - SourceRowLo, v);
    };
    if (static_cast<const void*>(&Dest) == static_cast<const void*>(&Source)) {
      std::vector<TCell> Block;
      Block.reserve(static_cast<std::size_t>(SourceColHi - SourceColLo + 1) *
                    static_cast<std::size_t>(SourceRowHi - SourceRowLo + 1));
      for (Integer c = SourceColLo; c <= SourceColHi; ++c)
        for (Integer r = SourceRowLo; r <= SourceRowHi; ++r)
          Block.push_back(static_cast<TCell>(Source.GetVal(c, r)));
      std::size_t k = 0;
      for (Integer c = SourceColLo; c <= SourceColHi; ++c)
        for (Integer r = SourceRowLo; r <= SourceRowHi; ++r) Put(c, r, Block[k++]);
    } else {
      for (Integer c = SourceColLo; c <= SourceColHi; ++c)
        for (Integer r = SourceRowLo; r <= SourceRowHi; ++r)
          Put(c, r, static_cast<TCell>(Source.GetVal(c, r)));
    }
  }
  Dest.Changed();
}

}  // namespace kyt::detail
