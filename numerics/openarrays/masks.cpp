// Masks and shapes, masked sums and fills, cell positions, thresholds and quantization, and
// the bounding rectangle of the non-zero cells.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "numerics/KYT_math1.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/detail/openarrays_cells.h"
#include "numerics/detail/openarrays_shape.h"
#include "numerics/detail/openarrays_visit.h"

namespace kyt {
namespace {

using namespace detail;

// ---- shapes ----

// Calls Fn(x, y) for every cell of the block x1..x2 by y1..y2 that lies inside Mask (the
// rows of each column are those the column has).
template <class F>
void ForEachMaskCell(TBool2DArray& Mask, Int64 x1, Int64 y1, Int64 x2, Int64 y2, F&& Fn) {
  const Int64 Cols = static_cast<Int64>(Mask.size());
  for (Int64 x = std::max<Int64>(x1, 0); x <= x2 && x < Cols; ++x) {
    TBoolArray& Column = Mask[static_cast<std::size_t>(x)];
    const Int64 Rows = static_cast<Int64>(Column.size());
    for (Int64 y = std::max<Int64>(y1, 0); y <= y2 && y < Rows; ++y)
      if (Fn(x, y)) Column[static_cast<std::size_t>(y)] = 1;
  }
}

std::uint64_t Square(Int64 d) {
  const auto a = static_cast<std::uint64_t>(d < 0 ? -d : d);
  return a * a;
}

// The status of the parameter tests: a negative radius that is present wins over a wrong
// number of values.
Integer CheckShapeParams(TShapeKind Shape, const TIntArray& Params) {
  const std::size_t n = Params.size();
  const auto Negative = [&](std::size_t i) { return n > i && Params[i] < 0; };
  switch (Shape) {
    case skCircle:
      if (Negative(2)) return -2;
      return n == 3 ? 0 : -1;
    case skRing:
      if (Negative(2) || Negative(3)) return -2;
      return n == 4 ? 0 : -1;
    case skRectangle:
    case skEllipse:
      break;
  }
  return n == 4 ? 0 : -1;
}

// ---- masked sums and fills ----

// The tests of the masked routines: -2 Data without cells (or ragged), -1 a Mask given that
// does not have Data's shape.
template <class A>
Integer CheckMasked(const A& Data, const TBool2DArray& Mask, TShape<2>& Shape) {
  if (CheckShape(Data, Shape) != 0) return -2;
  if (!Mask.empty()) {
    TShape<2> MaskShape;
    if (ReadShape(Mask, MaskShape) != TLevels::Ok || MaskShape != Shape) return -1;
  }
  return 0;
}

// Calls Fn(cell) for every cell of Data that Mask leaves free (all cells with an empty Mask)
// and returns their number.
template <class A, class F>
Int64 ForEachFreeCell(A& Data, const TBool2DArray& Mask, const TShape<2>& Shape, F&& Fn) {
  Int64 n = 0;
  ForEachCellInBox(Data, WholeBox(Shape), [&](auto& x, const TIndex<2>& Ix) {
    if (!Mask.empty() &&
        Mask[static_cast<std::size_t>(Ix[0])][static_cast<std::size_t>(Ix[1])] != 0)
      return;
    Fn(x);
    ++n;
  });
  return n;
}

template <class A>
Integer SumMasked(const A& Data, const TBool2DArray& Mask, Double& Sum) {
  Sum = 0.0;
  TShape<2> Shape;
  if (Integer Status = CheckMasked(Data, Mask, Shape); Status != 0) return Status;
  return SaturatedInteger(
      ForEachFreeCell(Data, Mask, Shape, [&](const auto& x) { Sum += static_cast<Double>(x); }));
}

template <class A, class T>
Integer FillMasked(A& Data, T Value, const TBool2DArray& Mask, bool CountResult) {
  TShape<2> Shape;
  if (Integer Status = CheckMasked(Data, Mask, Shape); Status != 0) return Status;
  if (!CountResult && Mask.empty()) return -2;
  const Int64 n = ForEachFreeCell(Data, Mask, Shape, [Value](T& x) { x = Value; });
  return CountResult ? SaturatedInteger(n) : 0;
}

// At most MaxNum (MaxNum < 1: all Cells) positions.
Int64 Capacity(Integer MaxNum, Int64 Cells) {
  return MaxNum < 1 ? Cells : std::min<Int64>(MaxNum, Cells);
}

Integer Shifted(Int64 Ix, Integer Offset) {
  return WrapAdd(static_cast<Integer>(Ix), Offset);
}

// ---- thresholds ----

template <class A, class B, class F>
Integer Dichotomize(const A& Data, B& BoolData, F&& Predicate) {
  TShape<kRank<A>> Shape;
  if (Integer Status = CheckShape(Data, Shape); Status != 0) return Status;
  BoolData =
      MapCells<B>(Data, [&](const auto& x) { return static_cast<Bool>(Predicate(x) ? 1 : 0); });
  return 0;
}

template <class A, class T>
Integer DichotomizeAbove(const A& Data, T Threshold, auto& BoolData) {
  return Dichotomize(Data, BoolData, [Threshold](T x) { return x > Threshold; });
}

template <class A, class T>
Integer DichotomizeBand(const A& Data, T Lo, T Hi, auto& BoolData) {
  if (Lo > Hi) ExChange(Lo, Hi);
  return Dichotomize(Data, BoolData, [Lo, Hi](T x) { return Lo <= x && x <= Hi; });
}

// ---- bounding rectangle ----

template <class A>
void Bounds(const A& Data, Integer& LowCol, Integer& HighCol, Integer& LowRow, Integer& HighRow) {
  LowCol = HighCol = LowRow = HighRow = -1;
  TShape<2> Shape;
  if (CheckShape(Data, Shape) != 0) return;
  const Int64 nc = Shape[0], nr = Shape[1];
  // A cell is non-zero when it compares unequal to 0, so a NaN is non-zero.
  const auto NonZero = [&](Int64 c, Int64 r) {
    return Data[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] != 0;
  };
  const auto ColumnHit = [&](Int64 c) {
    for (Int64 r = 0; r < nr; ++r)
      if (NonZero(c, r)) return true;
    return false;
  };
  const auto RowHit = [&](Int64 r) {
    for (Int64 c = 0; c < nc; ++c)
      if (NonZero(c, r)) return true;
    return false;
  };
  for (Int64 c = 0; c < nc && LowCol < 0; ++c)
    if (ColumnHit(c)) LowCol = static_cast<Integer>(c);
  for (Int64 c = nc - 1; c >= 0 && HighCol < 0; --c)
    if (ColumnHit(c)) HighCol = static_cast<Integer>(c);
  for (Int64 r = 0; r < nr && LowRow < 0; ++r)
    if (RowHit(r)) LowRow = static_cast<Integer>(r);
  for (Int64 r = nr - 1; r >= 0 && HighRow < 0; --r)
    if (RowHit(r)) HighRow = static_cast<Integer>(r);
}

}  // namespace

// ---- CreateMaskShape ----

Integer CreateMaskShape(TBool2DArray& Mask, TShapeKind Shape, const TIntArray& Params) {
  if (Integer Status = CheckShapeParams(Shape, Params); Status != 0) return Status;
  const Int64 p0 = Params[0], p1 = Params[1], p2 = Params[2];
  switch (Shape) {
    case skRectangle:
      ForEachMaskCell(Mask, p0, p1, p2, Params[3], [](Int64, Int64) { return true; });
      break;
    case skEllipse: {
      // Centred on the integer middle of the box; the semi-axes reach the farther box edge,
      // so the ellipse touches both ends of the box in the centre row and column. The test
      // dx^2 ry^2 <= rx^2 (ry^2 - dy^2) is exact in 128 bits for every Integer box (|dx| <= rx
      // and |dy| <= ry inside the box, so no term is negative or overflows).
      const Int64 p3 = Params[3];
      const Int64 cx = (p0 + p2) / 2, cy = (p1 + p3) / 2;
      const Int64 rx = std::max(cx - p0, p2 - cx), ry = std::max(cy - p1, p3 - cy);
      using U128 = unsigned __int128;
      ForEachMaskCell(Mask, p0, p1, p2, p3, [&](Int64 x, Int64 y) {
        return U128{Square(x - cx)} * Square(ry) <=
               U128{Square(rx)} * (Square(ry) - Square(y - cy));
      });
      break;
    }
    case skCircle:
    case skRing: {
      Int64 r1 = Shape == skRing ? p2 : 0;
      Int64 r2 = Shape == skRing ? Params[3] : p2;
      if (r2 < r1) ExChange(r1, r2);
      // Squares of values up to 2^31 sum to at most 2^63, which fits in 64 unsigned bits.
      ForEachMaskCell(Mask, p0 - r2, p1 - r2, p0 + r2, p1 + r2, [&](Int64 x, Int64 y) {
        const std::uint64_t d = Square(x - p0) + Square(y - p1);
        return Square(r1) <= d && d <= Square(r2);
      });
      break;
    }
  }
  return 0;
}

// ---- SumArrayMasked, FillArrayMasked ----

Integer SumArrayMasked(const TDouble2DArray& Data, const TBool2DArray& Mask, Double& Sum) {
  return SumMasked(Data, Mask, Sum);
}
Integer SumArrayMasked(const TInt2DArray& Data, const TBool2DArray& Mask, Double& Sum) {
  return SumMasked(Data, Mask, Sum);
}
Integer FillArrayMasked(TDouble2DArray& Data, Double Value, const TBool2DArray& Mask) {
  return FillMasked(Data, Value, Mask, true);
}
Integer FillArrayMasked(TInt2DArray& Data, Integer Value, const TBool2DArray& Mask) {
  return FillMasked(Data, Value, Mask, false);
}

// ---- ListCellPositions ----

Integer ListCellPositions(const TBoolArray& Data, Boolean State, Integer MaxNum, Integer Offset,
                          TIntArray& Positions) {
  if (Data.empty()) return -1;
  const Int64 Cap = Capacity(MaxNum, static_cast<Int64>(Data.size()));
  TIntArray Found;
  for (std::size_t i = 0; i < Data.size() && static_cast<Int64>(Found.size()) < Cap; ++i)
    if ((Data[i] != 0) == State) Found.push_back(Shifted(static_cast<Int64>(i), Offset));
  Positions = std::move(Found);
  return SaturatedInteger(static_cast<Int64>(Positions.size()));
}

Integer ListCellPositions(const TBool2DArray& Data, Boolean State, Integer MaxNum, Integer Offset,
                          TInt2DArray& Positions) {
  TShape<2> Shape;
  if (Integer Status = CheckShape(Data, Shape); Status != 0) return Status;
  const Int64 Cap = Capacity(MaxNum, Shape[0] * Shape[1]);
  TInt2DArray Found(2);
  for (Int64 x = 0; x < Shape[0]; ++x) {
    for (Int64 y = 0; y < Shape[1] && static_cast<Int64>(Found[0].size()) < Cap; ++y) {
      if ((Data[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] != 0) == State) {
        Found[0].push_back(Shifted(x, Offset));
        Found[1].push_back(Shifted(y, Offset));
      }
    }
  }
  Positions = std::move(Found);
  return SaturatedInteger(static_cast<Int64>(Positions[0].size()));
}

// ---- BoundingRect ----

void BoundingRect(const TInt2DArray& Data, Integer& LowCol, Integer& HighCol, Integer& LowRow,
                  Integer& HighRow) {
  Bounds(Data, LowCol, HighCol, LowRow, HighRow);
}
void BoundingRect(const TDouble2DArray& Data, Integer& LowCol, Integer& HighCol, Integer& LowRow,
                  Integer& HighRow) {
  Bounds(Data, LowCol, HighCol, LowRow, HighRow);
}

// ---- DichotomizeArray ----

Integer DichotomizeArray(const TDouble2DArray& Data, Double Threshold, TBool2DArray& BoolData) {
  return DichotomizeAbove(Data, Threshold, BoolData);
}
Integer DichotomizeArray(const TDouble2DArray& Data, Double Lo, Double Hi, TBool2DArray& BoolData) {
  return DichotomizeBand(Data, Lo, Hi, BoolData);
}
Integer DichotomizeArray(const TInt2DArray& Data, Integer Threshold, TBool2DArray& BoolData) {
  return DichotomizeAbove(Data, Threshold, BoolData);
}
Integer DichotomizeArray(const TInt2DArray& Data, Integer Lo, Integer Hi, TBool2DArray& BoolData) {
  return DichotomizeBand(Data, Lo, Hi, BoolData);
}
Integer DichotomizeArray(const TIntArray& Data, Integer Threshold, TBoolArray& BoolData) {
  return DichotomizeAbove(Data, Threshold, BoolData);
}
Integer DichotomizeArray(const TIntArray& Data, Integer Lo, Integer Hi, TBoolArray& BoolData) {
  return DichotomizeBand(Data, Lo, Hi, BoolData);
}

// ---- DiscretizeArray ----

Integer DiscretizeArray(TDouble2DArray& Data, Integer NrLevels, Double LoThresh, Double HiThresh,
                        Double LoValue, Double HiValue) {
  Integer Status = 0;
  if (NrLevels < 3) Status = -1;
  if (!(LoThresh < HiThresh)) Status = -2;  // NaN thresholds fail here too
  if (Status != 0) return Status;
  const Double dx = (HiThresh - LoThresh) / (NrLevels - 2);
  const Double dy = (HiValue - LoValue) / (NrLevels - 1);
  // The level number stays in Double: a NaN cell gives NaN rather than an integer.
  ForEachCell(Data, [&](Double& x) {
    if (x <= LoThresh) {
      x = LoValue;
    } else if (x >= HiThresh) {
      x = HiValue;
    } else {
      x = LoValue + (std::floor((x - LoThresh) / dx) + 1.0) * dy;
    }
  });
  return 0;
}

}  // namespace kyt
