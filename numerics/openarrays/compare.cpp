// Equality and extremes of arrays.
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "core/KYT_univconst.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/detail/extremes.h"
#include "numerics/detail/openarrays_shape.h"
#include "numerics/detail/openarrays_visit.h"

namespace kyt {
namespace {

using namespace detail;

constexpr Integer kMaxInt = 2147483647;
constexpr Integer kMinInt = -2147483647 - 1;
// The universal limits as the Doubles that the routines store.
constexpr Double kMaxDouble = static_cast<Double>(uc_MaxDouble);
constexpr Double kMaxSingle = static_cast<Double>(uc_MaxSingle);

// Nested vectors compare equal exactly when their lengths agree at every level and their
// cells agree, which is the family's shape-then-cells test; it also never reads beyond an
// inner array, whatever the arguments.
template <class A>
Boolean EqualImpl(const A& Data1, const A& Data2) {
  return Data1 == Data2;
}

struct TLarger {
  template <class T>
  bool operator()(const T& Cell, const T& Best) const {
    return Cell > Best;
  }
};
struct TSmaller {
  template <class T>
  bool operator()(const T& Cell, const T& Best) const {
    return Cell < Best;
  }
};

// The extreme cell in scan order, starting from the first cell; strict comparisons keep the
// first of equal extremes and pass NaNs over (a NaN first cell too: NaN only where no cell
// holds a number, at the first cell). Without a cell: NoCell, *Pos untouched.
template <class Better, class A, class V>
V ExtremeImpl(const A& Data, V NoCell, TIndex<kRank<A>>* Pos) {
  TShape<kRank<A>> Shape;
  if (ReadShape(Data, Shape) != TLevels::Ok) return NoCell;
  TIndex<kRank<A>> BestIx{};
  V Best = CellAt(Data, BestIx);
  ForEachCellInBox(Data, WholeBox(Shape), [&](const auto& Cell, const TIndex<kRank<A>>& Ix) {
    if (Better()(static_cast<V>(Cell), Best)) {
      Best = Cell;
      BestIx = Ix;
    }
  });
  if constexpr (std::is_floating_point_v<V>) {
    // A NaN first cell is passed over as every other NaN is: the scan again from the first
    // number (only in this case, so that ordinary data cost one comparison per cell).
    if (std::isnan(Best))
      ForEachCellInBox(Data, WholeBox(Shape), [&](const auto& Cell, const TIndex<kRank<A>>& Ix) {
        if (Better()(static_cast<V>(Cell), Best) || (std::isnan(Best) && !std::isnan(Cell))) {
          Best = Cell;
          BestIx = Ix;
        }
      });
  }
  if (Pos != nullptr) *Pos = BestIx;
  return Best;
}

template <class Better, class V>
V Extreme1D(const std::vector<V>& Data, V NoCell, Integer* Ix) {
  TIndex<1> Pos;
  const V Result = ExtremeImpl<Better>(Data, NoCell, Ix != nullptr ? &Pos : nullptr);
  if (Ix != nullptr && !Data.empty()) *Ix = SaturatedInteger(Pos[0]);
  return Result;
}

template <class Better, class V>
V Extreme2D(const std::vector<std::vector<V>>& Data, V NoCell, Integer* ColIx, Integer* RowIx) {
  TIndex<2> Pos{-1, -1};
  const V Result = ExtremeImpl<Better>(Data, NoCell, ColIx != nullptr ? &Pos : nullptr);
  if (ColIx != nullptr && Pos[0] >= 0) {
    *ColIx = SaturatedInteger(Pos[0]);
    *RowIx = SaturatedInteger(Pos[1]);
  }
  return Result;
}

// Whole-array form: outputs set to the start values first, then the scan of every cell.
template <class A, class V>
Integer MinMaxWhole(const A& Data, V& Minimum, V& Maximum, V MinStart, V MaxStart) {
  Minimum = MinStart;
  Maximum = MaxStart;
  TShape<kRank<A>> Shape;
  if (Integer Status = CheckShape(Data, Shape); Status != 0) return Status;
  if constexpr (std::is_floating_point_v<V>) {
    // NaN cells are passed over wherever they stand; NaN only where no cell holds a number.
    TValueExtremes e;
    ForEachCell(Data, [&](const auto& Cell) { e.Take(Cell); });
    Minimum = e.Min(std::numeric_limits<V>::quiet_NaN());
    Maximum = e.Max(std::numeric_limits<V>::quiet_NaN());
  } else {
    V Min = CellAt(Data, TIndex<kRank<A>>{});
    V Max = Min;
    ForEachCell(Data, [&](const auto& Cell) {
      const V x = Cell;
      if (Min > x) Min = x;
      if (x > Max) Max = x;
    });
    Minimum = Min;
    Maximum = Max;
  }
  return 0;
}

// Window form: outputs and positions set first; the order of the bounds is not tested (a
// reversed window reads no cell). Doubles: the scan starts from the first number (NaN cells
// passed over), so that cells of every magnitude are found; the start values (positions 0)
// stay only where the window holds no number. Integers start from the start values, which no
// Integer lies beyond.
template <class A, class V>
Integer MinMaxWindow(const A& Data, const TBox<kRank<A>>& Window, V& Minimum, V& Maximum,
                     TIndex<kRank<A>>& MinPos, TIndex<kRank<A>>& MaxPos, V MinStart, V MaxStart) {
  Minimum = MinStart;
  Maximum = MaxStart;
  MinPos = {};
  MaxPos = {};
  TShape<kRank<A>> Shape;
  if (Integer Status = CheckShape(Data, Shape); Status != 0) return Status;
  for (std::size_t k = 0; k < kRank<A>; ++k)
    if (!InsideDim(Window.Lo[k], Shape[k]) || !InsideDim(Window.Hi[k], Shape[k])) return -2;
  if constexpr (std::is_floating_point_v<V>) {
    TRunningExtremes e;
    ForEachCellInBox(Data, Window, [&](const auto& Cell, const TIndex<kRank<A>>& Ix) {
      if (e.TakeMin(Cell)) MinPos = Ix;
      if (e.TakeMax(Cell)) MaxPos = Ix;
    });
    Minimum = e.Min(MinStart);
    Maximum = e.Max(MaxStart);
  } else {
    V Min = MinStart;
    V Max = MaxStart;
    ForEachCellInBox(Data, Window, [&](const auto& Cell, const TIndex<kRank<A>>& Ix) {
      const V x = Cell;
      if (Min > x) {
        Min = x;
        MinPos = Ix;
      }
      if (x > Max) {
        Max = x;
        MaxPos = Ix;
      }
    });
    Minimum = Min;
    Maximum = Max;
  }
  return 0;
}

template <class V>
Integer MinMaxWindow1D(const std::vector<V>& Data, Integer LowElem, Integer HighElem, V& Minimum,
                       V& Maximum, Integer& MinIx, Integer& MaxIx, V MinStart, V MaxStart) {
  TIndex<1> MinPos, MaxPos;
  const Integer Status = MinMaxWindow(Data, TBox<1>{{LowElem}, {HighElem}}, Minimum, Maximum,
                                      MinPos, MaxPos, MinStart, MaxStart);
  MinIx = SaturatedInteger(MinPos[0]);
  MaxIx = SaturatedInteger(MaxPos[0]);
  return Status;
}

template <class V>
Integer MinMaxWindow2D(const std::vector<std::vector<V>>& Data, Integer LowCol, Integer LowRow,
                       Integer HighCol, Integer HighRow, V& Minimum, V& Maximum, Integer& MinCol,
                       Integer& MinRow, Integer& MaxCol, Integer& MaxRow, V MinStart, V MaxStart) {
  TIndex<2> MinPos, MaxPos;
  const Integer Status = MinMaxWindow(Data, TBox<2>{{LowCol, LowRow}, {HighCol, HighRow}}, Minimum,
                                      Maximum, MinPos, MaxPos, MinStart, MaxStart);
  MinCol = SaturatedInteger(MinPos[0]);
  MinRow = SaturatedInteger(MinPos[1]);
  MaxCol = SaturatedInteger(MaxPos[0]);
  MaxRow = SaturatedInteger(MaxPos[1]);
  return Status;
}

// No-cell results of MaxArray / MinArray.
constexpr Double kIntAsDoubleMax = 2147483647.0;
constexpr Double kIntAsDoubleMin = -2147483648.0;

}  // namespace

// ---- EqualArrays ----

Boolean EqualArrays(const TIntArray& Data1, const TIntArray& Data2) {
  return EqualImpl(Data1, Data2);
}
Boolean EqualArrays(const TInt2DArray& Data1, const TInt2DArray& Data2) {
  return EqualImpl(Data1, Data2);
}
Boolean EqualArrays(const TInt3DArray& Data1, const TInt3DArray& Data2) {
  return EqualImpl(Data1, Data2);
}
Boolean EqualArrays(const TInt4DArray& Data1, const TInt4DArray& Data2) {
  return EqualImpl(Data1, Data2);
}

// ---- MaxArray ----

Integer MaxArray(const TIntArray& Data, Integer& Ix) {
  return Extreme1D<TLarger>(Data, kMinInt, &Ix);
}
Integer MaxArray(const TIntArray& Data) {
  return Extreme1D<TLarger>(Data, kMinInt, nullptr);
}
Double MaxArray(const TDoubleArray& Data, Integer& Ix) {
  return Extreme1D<TLarger>(Data, kIntAsDoubleMin, &Ix);
}
Double MaxArray(const TDoubleArray& Data) {
  return Extreme1D<TLarger>(Data, kIntAsDoubleMin, nullptr);
}
Integer MaxArray(const TInt2DArray& Data, Integer& ColIx, Integer& RowIx) {
  return Extreme2D<TLarger>(Data, kMinInt, &ColIx, &RowIx);
}
Integer MaxArray(const TInt2DArray& Data) {
  return Extreme2D<TLarger>(Data, kMinInt, nullptr, nullptr);
}
Double MaxArray(const TDouble2DArray& Data, Integer& ColIx, Integer& RowIx) {
  return Extreme2D<TLarger>(Data, kIntAsDoubleMin, &ColIx, &RowIx);
}
Double MaxArray(const TDouble2DArray& Data) {
  return Extreme2D<TLarger>(Data, kIntAsDoubleMin, nullptr, nullptr);
}
Integer MaxArray(const TInt3DArray& Data) {
  return ExtremeImpl<TLarger>(Data, kMinInt, nullptr);
}
Double MaxArray(const TDouble3DArray& Data) {
  return ExtremeImpl<TLarger>(Data, -kMaxDouble, nullptr);
}
Integer MaxArray(const TInt4DArray& Data) {
  return ExtremeImpl<TLarger>(Data, kMinInt, nullptr);
}
Double MaxArray(const TDouble4DArray& Data) {
  return ExtremeImpl<TLarger>(Data, -kMaxDouble, nullptr);
}

// ---- MinArray ----

Integer MinArray(const TIntArray& Data, Integer& Ix) {
  return Extreme1D<TSmaller>(Data, kMaxInt, &Ix);
}
Integer MinArray(const TIntArray& Data) {
  return Extreme1D<TSmaller>(Data, kMaxInt, nullptr);
}
Double MinArray(const TDoubleArray& Data, Integer& Ix) {
  return Extreme1D<TSmaller>(Data, kIntAsDoubleMax, &Ix);
}
Double MinArray(const TDoubleArray& Data) {
  return Extreme1D<TSmaller>(Data, kIntAsDoubleMax, nullptr);
}
Integer MinArray(const TInt2DArray& Data, Integer& ColIx, Integer& RowIx) {
  return Extreme2D<TSmaller>(Data, kMaxInt, &ColIx, &RowIx);
}
Integer MinArray(const TInt2DArray& Data) {
  return Extreme2D<TSmaller>(Data, kMaxInt, nullptr, nullptr);
}
Double MinArray(const TDouble2DArray& Data, Integer& ColIx, Integer& RowIx) {
  return Extreme2D<TSmaller>(Data, kIntAsDoubleMax, &ColIx, &RowIx);
}
Double MinArray(const TDouble2DArray& Data) {
  return Extreme2D<TSmaller>(Data, kIntAsDoubleMax, nullptr, nullptr);
}
Integer MinArray(const TInt3DArray& Data) {
  return ExtremeImpl<TSmaller>(Data, kMaxInt, nullptr);
}
Double MinArray(const TDouble3DArray& Data) {
  return ExtremeImpl<TSmaller>(Data, kMaxDouble, nullptr);
}
Integer MinArray(const TInt4DArray& Data) {
  return ExtremeImpl<TSmaller>(Data, kMaxInt, nullptr);
}
Double MinArray(const TDouble4DArray& Data) {
  return ExtremeImpl<TSmaller>(Data, kMaxDouble, nullptr);
}

// ---- MinMaxArray ----

Integer MinMaxArray(const TSingleArray& Data, Double& Minimum, Double& Maximum) {
  return MinMaxWhole(Data, Minimum, Maximum, kMaxSingle, -kMaxSingle);
}
Integer MinMaxArray(const TDoubleArray& Data, Double& Minimum, Double& Maximum) {
  return MinMaxWhole(Data, Minimum, Maximum, kMaxDouble, -kMaxDouble);
}
Integer MinMaxArray(std::span<const Double> Data, Double& Minimum, Double& Maximum) {
  // The private copy is taken before the outputs are set, so an output that is one of the
  // sequence's own elements does not change what is scanned.
  const TDoubleArray Copy(Data.begin(), Data.end());
  return MinMaxWhole(Copy, Minimum, Maximum, kMaxDouble, -kMaxDouble);
}
Integer MinMaxArray(const TDouble2DArray& Data, Double& Minimum, Double& Maximum) {
  return MinMaxWhole(Data, Minimum, Maximum, kMaxDouble, -kMaxDouble);
}
Integer MinMaxArray(const TDouble3DArray& Data, Double& Minimum, Double& Maximum) {
  return MinMaxWhole(Data, Minimum, Maximum, kMaxDouble, -kMaxDouble);
}
Integer MinMaxArray(const TDouble4DArray& Data, Double& Minimum, Double& Maximum) {
  return MinMaxWhole(Data, Minimum, Maximum, kMaxDouble, -kMaxDouble);
}
Integer MinMaxArray(const TDoubleArray& Data, Integer LowElem, Integer HighElem, Double& Minimum,
                    Double& Maximum, Integer& MinIx, Integer& MaxIx) {
  return MinMaxWindow1D(Data, LowElem, HighElem, Minimum, Maximum, MinIx, MaxIx, kMaxDouble,
                        -kMaxDouble);
}
Integer MinMaxArray(const TDouble2DArray& Data, Integer LowCol, Integer LowRow, Integer HighCol,
                    Integer HighRow, Double& Minimum, Double& Maximum, Integer& MinCol,
                    Integer& MinRow, Integer& MaxCol, Integer& MaxRow) {
  return MinMaxWindow2D(Data, LowCol, LowRow, HighCol, HighRow, Minimum, Maximum, MinCol, MinRow,
                        MaxCol, MaxRow, kMaxDouble, -kMaxDouble);
}
Integer MinMaxArray(const TIntArray& Data, Integer& Minimum, Integer& Maximum) {
  return MinMaxWhole(Data, Minimum, Maximum, kMaxInt, kMinInt);
}
Integer MinMaxArray(std::span<const Integer> Data, Integer& Minimum, Integer& Maximum) {
  const TIntArray Copy(Data.begin(), Data.end());
  return MinMaxWhole(Copy, Minimum, Maximum, kMaxInt, kMinInt);
}
Integer MinMaxArray(const TInt2DArray& Data, Integer& Minimum, Integer& Maximum) {
  return MinMaxWhole(Data, Minimum, Maximum, kMaxInt, kMinInt);
}
Integer MinMaxArray(const TInt3DArray& Data, Integer& Minimum, Integer& Maximum) {
  return MinMaxWhole(Data, Minimum, Maximum, kMaxInt, kMinInt);
}
Integer MinMaxArray(const TInt4DArray& Data, Integer& Minimum, Integer& Maximum) {
  return MinMaxWhole(Data, Minimum, Maximum, kMaxInt, kMinInt);
}
Integer MinMaxArray(const TIntArray& Data, Integer LowElem, Integer HighElem, Integer& Minimum,
                    Integer& Maximum, Integer& MinIx, Integer& MaxIx) {
  return MinMaxWindow1D(Data, LowElem, HighElem, Minimum, Maximum, MinIx, MaxIx, kMaxInt, kMinInt);
}
Integer MinMaxArray(const TInt2DArray& Data, Integer LowCol, Integer LowRow, Integer HighCol,
                    Integer HighRow, Integer& Minimum, Integer& Maximum, Integer& MinCol,
                    Integer& MinRow, Integer& MaxCol, Integer& MaxRow) {
  return MinMaxWindow2D(Data, LowCol, LowRow, HighCol, HighRow, Minimum, Maximum, MinCol, MinRow,
                        MaxCol, MaxRow, kMaxInt, kMinInt);
}

}  // namespace kyt
