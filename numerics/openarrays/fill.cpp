// Filling arrays with constants, series, diagonals and random values.
#include <vector>

#include "numerics/KYT_openarrays.h"
#include "numerics/detail/openarrays_cells.h"
#include "numerics/detail/openarrays_random.h"
#include "numerics/detail/openarrays_shape.h"
#include "numerics/detail/openarrays_visit.h"
#include "platform/rtl/math.h"
#include "platform/rtl/random.h"

namespace kyt {
namespace {

using namespace detail;

// Checks the shape before touching a cell and returns the check's status unchanged, so a refused
// array keeps its content. The value is converted to the cell type once, ahead of the walk; this
// is how the 1 and 0 of the Boolean overloads reach the cells of a Boolean array.
template <class A, class V>
Integer FillWhole(A& Data, V Value) {
  TShape<kRank<A>> Shape;
  if (Integer Status = CheckShape(Data, Shape); Status != 0) return Status;
  const TCellOf<A> Cell = static_cast<TCellOf<A>>(Value);
  ForEachCell(Data, [Cell](auto& x) { x = Cell; });
  return 0;
}

// Writes only the cells inside Block. CheckBox compares the block with the array first, and on any
// status but 0 nothing is written.
template <class A, class V>
Integer FillBlock(A& Data, V Value, const TBox<kRank<A>>& Block) {
  if (Integer Status = CheckBox(Data, Block); Status != 0) return Status;
  ForEachCellInBox(Data, Block, [Value](auto& x, const auto&) { x = Value; });
  return 0;
}

// Computes term i directly from its index: Start 5, Step 10 and i 3 give 35. Results beyond the
// Integer range wrap around, so Start 2147483647 with Step 1 continues at -2147483648.
inline Integer SeriesTerm(Integer Start, Int64 i, Integer Step) {
  // i * Step modulo 2^32 depends only on i modulo 2^32.
  return WrapAdd(Start, WrapMul(static_cast<Integer>(static_cast<std::uint32_t>(i)), Step));
}
// Multiplying by the index keeps rounding errors from piling up along the series: from 0 in steps
// of 0.1, term 10 is exactly 1, while ten additions of 0.1 end at 0.9999999999999999.
inline Double SeriesTerm(Double Start, Int64 i, Double Step) {
  return Start + static_cast<Double>(i) * Step;
}

// Arrays of rank 1 compute each term from its index; higher ranks have no single index at hand and
// carry a running value from cell to cell. Tested tells CheckShape how many levels to examine, by
// default all of them.
template <class A, class V>
Integer FillSerial(A& Data, V Start, V Step, std::size_t Tested = kRank<A>) {
  TShape<kRank<A>> Shape;
  if (Integer Status = CheckShape(Data, Shape, Tested); Status != 0) return Status;
  if constexpr (kRank<A> == 1) {
    for (std::size_t i = 0; i < Data.size(); ++i) Data[i] = SeriesTerm(Start, Int64(i), Step);
  } else {
    // Running is shared by all calls of the callback, so the series follows the order in which
    // ForEachCell visits the cells, and the visits must come one after another.
    V Running = Start;
    ForEachCell(Data, [&](V& x) {
      x = Running;
      Running = CellAdd(Running, Step);
    });
  }
  return 0;
}

// Sets the cells whose indices are all equal to Value and every other cell to 0, so the earlier
// content is lost entirely.
template <class A, class V>
Integer FillDiag(A& Data, V Value) {
  TShape<kRank<A>> Shape;
  if (Integer Status = CheckShape(Data, Shape); Status != 0) return Status;
  // A diagonal needs equal sizes in all dimensions. Anything else gives -2 before the first cell
  // is written; the loop starts at 1 because Shape[0] is what the others are compared with.
  for (std::size_t k = 1; k < kRank<A>; ++k)
    if (Shape[k] != Shape[0]) return -2;
  ForEachCellInBox(Data, WholeBox(Shape), [Value](V& x, const TIndex<kRank<A>>& Ix) {
    bool OnDiagonal = true;
    // It is enough to compare each index with the first one. In a 3 by 3 by 3 array (1,1,1) is on
    // the diagonal, while (1,1,0) is not and becomes 0.
    for (std::size_t k = 1; k < kRank<A>; ++k) OnDiagonal = OnDiagonal && Ix[k] == Ix[0];
    x = OnDiagonal ? Value : V(0);
  });
  return 0;
}

template <class A>
Integer FillNormal(A& Data, Double Mean, Double StdDev) {
  // Comes before the checks, so it takes effect even when the call is then refused.
  Randomize();
  TShape<kRank<A>> Shape;
  if (Integer Status = CheckShape(Data, Shape); Status != 0) return Status;
  // A deviation of 0 is accepted; only a negative one gives -2.
  if (StdDev < 0) return -2;
  ForEachCell(Data, [=](Double& x) { x = RandG(Mean, StdDev); });
  return 0;
}

// Draws once per cell and stretches the draw over the span from Lo to Hi: with Lo 2 and Hi 6 a
// draw of 0.25 gives 3.
template <class A>
Integer FillUniformDouble(A& Data, Double Lo, Double Hi) {
  Randomize();
  TShape<kRank<A>> Shape;
  if (Integer Status = CheckShape(Data, Shape); Status != 0) return Status;
  // Equal bounds are allowed and fill the array with Lo, because the span is then 0.
  if (Lo > Hi) return -2;
  ForEachCell(Data, [=](Double& x) { x = Lo + Random() * (Hi - Lo); });
  return 0;
}

// Lo plus the floor of r * (Hi - Lo). Adding the integer Lo after the floor, instead of
// flooring Lo + r * (Hi - Lo), keeps the values below Hi also where Lo is so large that the
// floating-point sum would round up to Hi. The span is formed in 64 bits, so even the widest
// spans (Lo -2147483648, Hi 2147483647) draw from Lo .. Hi - 1.
template <class A>
Integer FillUniformInteger(A& Data, Integer Lo, Integer Hi) {
  Randomize();
  TShape<kRank<A>> Shape;
  if (Integer Status = CheckShape(Data, Shape); Status != 0) return Status;
  if (Lo > Hi) return -2;
  // With Lo 3 and Hi 7 the span is 4, and a draw of 0.99 gives 3.96, cut to 3, hence 6. Equal
  // bounds give a span of 0 and so Lo in every cell. The widest span, 4294967295, is still exact
  // in a Double.
  const Double Span = static_cast<Double>(Int64{Hi} - Lo);
  ForEachCell(Data, [=](Integer& x) {
    // r * Span is never negative, so cutting toward zero is the floor.
    x = static_cast<Integer>(Lo + Trunc(Random() * Span));
  });
  return 0;
}

}  // namespace

// ---- FillArray ----

Integer FillArray(TBoolArray& Data, Boolean Value) {
  return FillWhole(Data, Value ? 1 : 0);
}
Integer FillArray(TBool2DArray& Data, Boolean Value) {
  return FillWhole(Data, Value ? 1 : 0);
}
Integer FillArray(TIntArray& Data, Integer Value) {
  return FillWhole(Data, Value);
}
Integer FillArray(TInt2DArray& Data, Integer Value) {
  return FillWhole(Data, Value);
}
Integer FillArray(TInt3DArray& Data, Integer Value) {
  return FillWhole(Data, Value);
}
Integer FillArray(TInt4DArray& Data, Integer Value) {
  return FillWhole(Data, Value);
}
Integer FillArray(TDoubleArray& Data, Double Value) {
  return FillWhole(Data, Value);
}
Integer FillArray(TDouble2DArray& Data, Double Value) {
  return FillWhole(Data, Value);
}
Integer FillArray(TDouble3DArray& Data, Double Value) {
  return FillWhole(Data, Value);
}
Integer FillArray(TDouble4DArray& Data, Double Value) {
  return FillWhole(Data, Value);
}
Integer FillArray(TIntArray& Data, Integer Value, Integer LowElem, Integer HighElem) {
  // The braces form the box: first the low corner, then the high one, each with its indices in the
  // order of the array's dimensions.
  return FillBlock(Data, Value, {{LowElem}, {HighElem}});
}
Integer FillArray(TInt2DArray& Data, Integer Value, Integer LowCol, Integer LowRow, Integer HighCol,
                  Integer HighRow) {
  return FillBlock(Data, Value, {{LowCol, LowRow}, {HighCol, HighRow}});
}
Integer FillArray(TInt3DArray& Data, Integer Value, Integer LowCol, Integer LowRow,
                  Integer LowLayer, Integer HighCol, Integer HighRow, Integer HighLayer) {
  return FillBlock(Data, Value, {{LowCol, LowRow, LowLayer}, {HighCol, HighRow, HighLayer}});
}
Integer FillArray(TInt4DArray& Data, Integer Value, Integer LowCol, Integer LowRow,
                  Integer LowLayer, Integer LowTimeSlot, Integer HighCol, Integer HighRow,
                  Integer HighLayer, Integer HighTimeSlot) {
  return FillBlock(
      Data, Value,
      {{LowCol, LowRow, LowLayer, LowTimeSlot}, {HighCol, HighRow, HighLayer, HighTimeSlot}});
}
Integer FillArray(TDoubleArray& Data, Double Value, Integer LowElem, Integer HighElem) {
  return FillBlock(Data, Value, {{LowElem}, {HighElem}});
}
Integer FillArray(TDouble2DArray& Data, Double Value, Integer LowCol, Integer LowRow,
                  Integer HighCol, Integer HighRow) {
  return FillBlock(Data, Value, {{LowCol, LowRow}, {HighCol, HighRow}});
}
Integer FillArray(TDouble3DArray& Data, Double Value, Integer LowCol, Integer LowRow,
                  Integer LowLayer, Integer HighCol, Integer HighRow, Integer HighLayer) {
  return FillBlock(Data, Value, {{LowCol, LowRow, LowLayer}, {HighCol, HighRow, HighLayer}});
}
Integer FillArray(TDouble4DArray& Data, Double Value, Integer LowCol, Integer LowRow,
                  Integer LowLayer, Integer LowTimeSlot, Integer HighCol, Integer HighRow,
                  Integer HighLayer, Integer HighTimeSlot) {
  return FillBlock(
      Data, Value,
      {{LowCol, LowRow, LowLayer, LowTimeSlot}, {HighCol, HighRow, HighLayer, HighTimeSlot}});
}

// ---- FillArraySerial ----

Integer FillArraySerial(TIntArray& Data, Integer Start, Integer Step) {
  return FillSerial(Data, Start, Step);
}
Integer FillArraySerial(TInt2DArray& Data, Integer Start, Integer Step) {
  return FillSerial(Data, Start, Step);
}
Integer FillArraySerial(TInt3DArray& Data, Integer Start, Integer Step) {
  return FillSerial(Data, Start, Step);
}
// The overloads without Start and Step count 0, 1, 2 and so on.
Integer FillArraySerial(TIntArray& Data) {
  return FillSerial(Data, 0, 1);
}
Integer FillArraySerial(TInt2DArray& Data) {
  return FillSerial(Data, 0, 1);
}
Integer FillArraySerial(TInt3DArray& Data) {
  return FillSerial(Data, 0, 1);
}
Integer FillArraySerial(TDoubleArray& Data, Double Start, Double Step) {
  return FillSerial(Data, Start, Step);
}
Integer FillArraySerial(TDouble2DArray& Data, Double Start, Double Step) {
  return FillSerial(Data, Start, Step);
}
Integer FillArraySerial(TDouble3DArray& Data, Double Start, Double Step) {
  return FillSerial(Data, Start, Step);
}
// Only the first three levels are tested: empty innermost arrays are filled with nothing.
Integer FillArraySerial(TDouble4DArray& Data, Double Start, Double Step) {
  return FillSerial(Data, Start, Step, 3);
}
Integer FillArraySerial(TDoubleArray& Data) {
  return FillSerial(Data, 0.0, 1.0);
}
// The literals must be doubles: V is deduced from them, and the callback in FillSerial takes a V&,
// which could not bind to a Double cell if V were Integer.
Integer FillArraySerial(TDouble2DArray& Data) {
  return FillSerial(Data, 0.0, 1.0);
}
Integer FillArraySerial(TDouble3DArray& Data) {
  return FillSerial(Data, 0.0, 1.0);
}

// ---- FillDiagArray ----

Integer FillDiagArray(TInt2DArray& Data, Integer Value) {
  // Status codes come straight from FillDiag: 0 when filled, -2 for unequal sizes, otherwise the
  // status of the shape check.
  return FillDiag(Data, Value);
}
Integer FillDiagArray(TInt3DArray& Data, Integer Value) {
  return FillDiag(Data, Value);
}
Integer FillDiagArray(TInt4DArray& Data, Integer Value) {
  return FillDiag(Data, Value);
}
Integer FillDiagArray(TDouble2DArray& Data, Double Value) {
  return FillDiag(Data, Value);
}
Integer FillDiagArray(TDouble3DArray& Data, Double Value) {
  return FillDiag(Data, Value);
}
Integer FillDiagArray(TDouble4DArray& Data, Double Value) {
  return FillDiag(Data, Value);
}

// ---- Random fills ----

Integer FillRandomNormal(TDoubleArray& Data, Double Mean, Double StdDev) {
  return FillNormal(Data, Mean, StdDev);
}
Integer FillRandomNormal(TDouble2DArray& Data, Double Mean, Double StdDev) {
  return FillNormal(Data, Mean, StdDev);
}
Integer FillRandomNormal(TDouble3DArray& Data, Double Mean, Double StdDev) {
  return FillNormal(Data, Mean, StdDev);
}
Integer FillRandomNormal(TDouble4DArray& Data, Double Mean, Double StdDev) {
  return FillNormal(Data, Mean, StdDev);
}

Integer FillRandomUniform(TDoubleArray& Data, Double Lo, Double Hi) {
  return FillUniformDouble(Data, Lo, Hi);
}
Integer FillRandomUniform(TDouble2DArray& Data, Double Lo, Double Hi) {
  return FillUniformDouble(Data, Lo, Hi);
}
Integer FillRandomUniform(TDouble3DArray& Data, Double Lo, Double Hi) {
  return FillUniformDouble(Data, Lo, Hi);
}
Integer FillRandomUniform(TDouble4DArray& Data, Double Lo, Double Hi) {
  return FillUniformDouble(Data, Lo, Hi);
}
// These integer overloads leave Hi itself out unless it equals Lo; the overload with AllowDup
// below includes it.
Integer FillRandomUniform(TIntArray& Data, Integer Lo, Integer Hi) {
  return FillUniformInteger(Data, Lo, Hi);
}
Integer FillRandomUniform(TInt2DArray& Data, Integer Lo, Integer Hi) {
  return FillUniformInteger(Data, Lo, Hi);
}
Integer FillRandomUniform(TInt3DArray& Data, Integer Lo, Integer Hi) {
  return FillUniformInteger(Data, Lo, Hi);
}
Integer FillRandomUniform(TInt4DArray& Data, Integer Lo, Integer Hi) {
  return FillUniformInteger(Data, Lo, Hi);
}

// The distinct draw selects with an unbiased shuffle (every position equally likely to hold
// every value), not with ShuffleArray: that one makes a single cycle, in which no value can
// stay at its own position, so a draw of one value from 1..2 would always give 2. The range
// is formed in 64 bits, so Lo..Hi spanning the whole Integer range does not wrap to 0.
Integer FillRandomUniform(TIntArray& Data, Integer Lo, Integer Hi, Boolean AllowDup) {
  if (Data.empty()) return -1;
  if (Lo > Hi) return -2;
  // Both ends count, so 1 to 6 has a range of 6.
  const Int64 Range = Int64{Hi} - Lo + 1;
  Integer Status = 0;
  if (!AllowDup) {
    // Distinct values need a range at least as long as the array. This also guarantees that the
    // copy at the end finds enough values in Pool.
    if (Range < static_cast<Int64>(Data.size())) Status = -3;
    // Limits the size of Pool, which holds the whole range. When both tests apply, -4 replaces -3.
    // Draws with duplicates need no pool and are not limited.
    if (Range > 1000000) Status = -4;
  }
  if (Status != 0) return Status;
  // Called only after all checks have passed, so a refused call does not get here.
  Randomize();
  if (AllowDup) {
    for (Integer& x : Data) x = static_cast<Integer>(Lo + RandomBelow(Range));
    return 0;
  }
  // Pool holds every value of the range once, so any part of it is free of duplicates. For 5 to 8
  // and an array of two, it starts as 5, 6, 7, 8, is shuffled, and its first two values become the
  // result.
  TIntArray Pool(static_cast<std::size_t>(Range));
  for (std::size_t i = 0; i < Pool.size(); ++i) Pool[i] = static_cast<Integer>(Lo + Int64(i));
  ShuffleDown(Pool, false);
  std::copy_n(Pool.begin(), Data.size(), Data.begin());
  return 0;
}

}  // namespace kyt
