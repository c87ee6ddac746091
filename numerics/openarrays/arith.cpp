// Element-wise products, sums and differences, scaling, increments, accumulation and squared
// distances of arrays.
#include <utility>

#include "numerics/KYT_openarrays.h"
#include "numerics/detail/openarrays_cells.h"
#include "numerics/detail/openarrays_shape.h"
#include "numerics/detail/openarrays_visit.h"

namespace kyt {
namespace {

using namespace detail;

// Shape test of two operands: -1 when either is empty at a level, -2 when either is ragged or
// their shapes differ.
template <class A, class B>
Integer CheckTwoShapes(const A& Data1, const B& Data2) {
  // Both shape records use the rank of A, so the two operands must have the same number of
  // dimensions for this template to fit.
  TShape<kRank<A>> s1, s2;
  const Integer st1 = CheckShape(Data1, s1), st2 = CheckShape(Data2, s2);
  // Emptiness outranks every other finding: if one operand is ragged and the other empty, the
  // answer is -1. Both checks have already run at this point, so the order of the operands does
  // not influence the status.
  if (st1 == -1 || st2 == -1) return -1;
  // Any remaining nonzero status of either operand is folded into -2, so callers see just 0, -1
  // and -2 from here.
  if (st1 != 0 || st2 != 0) return -2;
  // Both shapes are known to be regular now and can be compared as a whole: 2 x 3 against 3 x 2
  // gives -2 although both hold six cells.
  return s1 == s2 ? 0 : -2;
}

// Out := Op(Data1 cell, Data2 cell), built aside and moved in, so Out may be an operand.
template <class A, class F>
Integer CombineCells(const A& Data1, const A& Data2, A& Out, F Op) {
  // Returning before Out is touched means that a failed call leaves the caller's array as it was.
  if (Integer Status = CheckTwoShapes(Data1, Data2); Status != 0) return Status;
  // The copy gives the result its shape and the left operands in one step. Each cell of Result
  // therefore holds its Data1 value until the pass below overwrites it.
  A Result = Data1;
  // The old r goes in as the first argument of Op and the new value replaces it. That order
  // matters for a difference: r = 5 and d = 3 must be taken as 5 - 3.
  ForEachCellPair(Result, Data2, [&](auto& r, const auto& d) { r = Op(r, d); });
  // Out is written only after the last read of Data1 and Data2. Writing into Out during the pass
  // would change operands still to be read when Out is one of them.
  Out = std::move(Result);
  return 0;
}

// Out := Op(Data cell).
template <class A, class F>
Integer MapInto(const A& Data, A& Out, F Op) {
  TShape<kRank<A>> Shape;
  // The status of the check is handed on unchanged, and Shape itself is not used afterwards. Out
  // keeps its old contents when Data is rejected.
  if (Integer Status = CheckShape(Data, Shape); Status != 0) return Status;
  Out = MapCells<A>(Data, Op);
  return 0;
}

// Every cell := Op(cell), in place.
template <class A, class F>
Integer MapInPlace(A& Data, F Op) {
  TShape<kRank<A>> Shape;
  // The check has to come before the first write: a nonzero status then guarantees that no cell
  // was changed, so the caller never gets a half-updated array.
  if (Integer Status = CheckShape(Data, Shape); Status != 0) return Status;
  ForEachCell(Data, [&](auto& x) { x = Op(x); });
  return 0;
}

template <class A>
Integer Multiply(const A& Data1, const A& Data2, A& Product) {
  return CombineCells(Data1, Data2, Product, [](auto a, auto b) { return CellMul(a, b); });
}
// T comes from Factor and is also the parameter type of the lambda, so each cell is passed as a T.
// The public overloads pair Double arrays with a Double factor and integer arrays with an Integer
// one.
template <class A, class T>
Integer Scale(const A& Data, T Factor, A& Product) {
  return MapInto(Data, Product, [Factor](T x) { return CellMul(x, Factor); });
}
// Works on the cells of Data themselves, with no second array; the shape stays as it is.
template <class A, class T>
Integer ScaleInPlace(A& Data, T Factor) {
  return MapInPlace(Data, [Factor](T x) { return CellMul(x, Factor); });
}
template <class A>
Integer Add(const A& Data1, const A& Data2, A& Sum) {
  return CombineCells(Data1, Data2, Sum, [](auto a, auto b) { return CellAdd(a, b); });
}
// Unlike in Multiply and Add, the operand order counts here: a is the Data1 cell and b the Data2
// cell.
template <class A>
Integer Subtract(const A& Data1, const A& Data2, A& Difference) {
  return CombineCells(Data1, Data2, Difference, [](auto a, auto b) { return CellSub(a, b); });
}
template <class A, class T>
Integer AddScalar(const A& Data, T Scalar, A& Sum) {
  return MapInto(Data, Sum, [Scalar](T x) { return CellAdd(x, Scalar); });
}
template <class A, class T>
Integer Increment(A& Data, T Inc) {
  return MapInPlace(Data, [Inc](T x) { return CellAdd(x, Inc); });
}

// Accu := Accu + Factor * Data, cell by cell, after both shapes have been checked.
template <class A, class T>
Integer Accumulate(A& Accu, const A& Data, T Factor) {
  // Accu counts as a full operand, so it must already have the shape of Data. An empty Accu gives
  // -1 and is not taken as zeros; start a running sum from a zero-filled array of the right shape.
  if (Integer Status = CheckTwoShapes(Accu, Data); Status != 0) return Status;
  // Updates Accu directly, without a temporary array. With a = 10, Factor = 2 and d = 3 the cell
  // becomes 16. The right-hand side is evaluated before a is assigned, so d is still the old value
  // even if both refer to the same cell.
  ForEachCellPair(Accu, Data, [Factor](T& a, const T& d) { a = CellAdd(a, CellMul(Factor, d)); });
  return 0;
}

}  // namespace

// ---- MultiplyArraysElemw ----

Integer MultiplyArraysElemw(const TDoubleArray& Data1, const TDoubleArray& Data2,
                            TDoubleArray& Product) {
  // The public overloads only fix the array type; the checks, status codes and rules on shared
  // operands come from the templates above.
  return Multiply(Data1, Data2, Product);
}
Integer MultiplyArraysElemw(const TDouble2DArray& Data1, const TDouble2DArray& Data2,
                            TDouble2DArray& Product) {
  return Multiply(Data1, Data2, Product);
}
Integer MultiplyArraysElemw(const TIntArray& Data1, const TIntArray& Data2, TIntArray& Product) {
  return Multiply(Data1, Data2, Product);
}
Integer MultiplyArraysElemw(const TInt2DArray& Data1, const TInt2DArray& Data2,
                            TInt2DArray& Product) {
  return Multiply(Data1, Data2, Product);
}

// ---- MultiplyArrayByScalar ----

Integer MultiplyArrayByScalar(const TDoubleArray& Data, Double Factor, TDoubleArray& Product) {
  return Scale(Data, Factor, Product);
}
Integer MultiplyArrayByScalar(const TDouble2DArray& Data, Double Factor, TDouble2DArray& Product) {
  return Scale(Data, Factor, Product);
}
Integer MultiplyArrayByScalar(const TDouble3DArray& Data, Double Factor, TDouble3DArray& Product) {
  return Scale(Data, Factor, Product);
}
Integer MultiplyArrayByScalar(const TDouble4DArray& Data, Double Factor, TDouble4DArray& Product) {
  return Scale(Data, Factor, Product);
}
Integer MultiplyArrayByScalar(const TIntArray& Data, Integer Factor, TIntArray& Product) {
  return Scale(Data, Factor, Product);
}
Integer MultiplyArrayByScalar(const TInt2DArray& Data, Integer Factor, TInt2DArray& Product) {
  return Scale(Data, Factor, Product);
}
Integer MultiplyArrayByScalar(const TInt3DArray& Data, Integer Factor, TInt3DArray& Product) {
  return Scale(Data, Factor, Product);
}
Integer MultiplyArrayByScalar(const TInt4DArray& Data, Integer Factor, TInt4DArray& Product) {
  return Scale(Data, Factor, Product);
}
// The forms with two arguments overwrite Data, whereas those with three leave it alone unless it
// is also passed as Product.
Integer MultiplyArrayByScalar(TDoubleArray& Data, Double Factor) {
  return ScaleInPlace(Data, Factor);
}
Integer MultiplyArrayByScalar(TDouble2DArray& Data, Double Factor) {
  return ScaleInPlace(Data, Factor);
}
Integer MultiplyArrayByScalar(TDouble3DArray& Data, Double Factor) {
  return ScaleInPlace(Data, Factor);
}
Integer MultiplyArrayByScalar(TDouble4DArray& Data, Double Factor) {
  return ScaleInPlace(Data, Factor);
}
Integer MultiplyArrayByScalar(TIntArray& Data, Integer Factor) {
  return ScaleInPlace(Data, Factor);
}
Integer MultiplyArrayByScalar(TInt2DArray& Data, Integer Factor) {
  return ScaleInPlace(Data, Factor);
}
Integer MultiplyArrayByScalar(TInt3DArray& Data, Integer Factor) {
  return ScaleInPlace(Data, Factor);
}
Integer MultiplyArrayByScalar(TInt4DArray& Data, Integer Factor) {
  return ScaleInPlace(Data, Factor);
}

// ---- AddArrays, SubtractArrays ----

Integer AddArrays(const TDoubleArray& Data1, const TDoubleArray& Data2, TDoubleArray& Sum) {
  return Add(Data1, Data2, Sum);
}
Integer AddArrays(const TDouble2DArray& Data1, const TDouble2DArray& Data2, TDouble2DArray& Sum) {
  return Add(Data1, Data2, Sum);
}
Integer AddArrays(const TDouble3DArray& Data1, const TDouble3DArray& Data2, TDouble3DArray& Sum) {
  return Add(Data1, Data2, Sum);
}
Integer AddArrays(const TDouble4DArray& Data1, const TDouble4DArray& Data2, TDouble4DArray& Sum) {
  return Add(Data1, Data2, Sum);
}
Integer AddArrays(const TIntArray& Data1, const TIntArray& Data2, TIntArray& Sum) {
  return Add(Data1, Data2, Sum);
}
Integer AddArrays(const TInt2DArray& Data1, const TInt2DArray& Data2, TInt2DArray& Sum) {
  return Add(Data1, Data2, Sum);
}
Integer AddArrays(const TInt3DArray& Data1, const TInt3DArray& Data2, TInt3DArray& Sum) {
  return Add(Data1, Data2, Sum);
}
Integer AddArrays(const TInt4DArray& Data1, const TInt4DArray& Data2, TInt4DArray& Sum) {
  return Add(Data1, Data2, Sum);
}
// Data1 is the minuend: {5, 7} and {2, 10} give {3, -3}.
Integer SubtractArrays(const TDoubleArray& Data1, const TDoubleArray& Data2,
                       TDoubleArray& Difference) {
  return Subtract(Data1, Data2, Difference);
}
Integer SubtractArrays(const TDouble2DArray& Data1, const TDouble2DArray& Data2,
                       TDouble2DArray& Difference) {
  return Subtract(Data1, Data2, Difference);
}
Integer SubtractArrays(const TDouble3DArray& Data1, const TDouble3DArray& Data2,
                       TDouble3DArray& Difference) {
  return Subtract(Data1, Data2, Difference);
}
Integer SubtractArrays(const TDouble4DArray& Data1, const TDouble4DArray& Data2,
                       TDouble4DArray& Difference) {
  return Subtract(Data1, Data2, Difference);
}
Integer SubtractArrays(const TIntArray& Data1, const TIntArray& Data2, TIntArray& Difference) {
  return Subtract(Data1, Data2, Difference);
}
Integer SubtractArrays(const TInt2DArray& Data1, const TInt2DArray& Data2,
                       TInt2DArray& Difference) {
  return Subtract(Data1, Data2, Difference);
}
Integer SubtractArrays(const TInt3DArray& Data1, const TInt3DArray& Data2,
                       TInt3DArray& Difference) {
  return Subtract(Data1, Data2, Difference);
}
Integer SubtractArrays(const TInt4DArray& Data1, const TInt4DArray& Data2,
                       TInt4DArray& Difference) {
  return Subtract(Data1, Data2, Difference);
}

// ---- AddScalarToArray, IncArray ----

Integer AddScalarToArray(const TDoubleArray& Data, Double Scalar, TDoubleArray& Sum) {
  return AddScalar(Data, Scalar, Sum);
}
Integer AddScalarToArray(const TDouble2DArray& Data, Double Scalar, TDouble2DArray& Sum) {
  return AddScalar(Data, Scalar, Sum);
}
Integer AddScalarToArray(const TDouble3DArray& Data, Double Scalar, TDouble3DArray& Sum) {
  return AddScalar(Data, Scalar, Sum);
}
Integer AddScalarToArray(const TDouble4DArray& Data, Double Scalar, TDouble4DArray& Sum) {
  return AddScalar(Data, Scalar, Sum);
}
Integer AddScalarToArray(const TIntArray& Data, Integer Scalar, TIntArray& Sum) {
  return AddScalar(Data, Scalar, Sum);
}
Integer AddScalarToArray(const TInt2DArray& Data, Integer Scalar, TInt2DArray& Sum) {
  return AddScalar(Data, Scalar, Sum);
}
Integer AddScalarToArray(const TInt3DArray& Data, Integer Scalar, TInt3DArray& Sum) {
  return AddScalar(Data, Scalar, Sum);
}
Integer AddScalarToArray(const TInt4DArray& Data, Integer Scalar, TInt4DArray& Sum) {
  return AddScalar(Data, Scalar, Sum);
}
// In-place counterpart of AddScalarToArray; a negative Inc lowers the cells.
Integer IncArray(TDoubleArray& Data, Double Inc) {
  return Increment(Data, Inc);
}
Integer IncArray(TDouble2DArray& Data, Double Inc) {
  return Increment(Data, Inc);
}
Integer IncArray(TDouble3DArray& Data, Double Inc) {
  return Increment(Data, Inc);
}
Integer IncArray(TDouble4DArray& Data, Double Inc) {
  return Increment(Data, Inc);
}
Integer IncArray(TIntArray& Data, Integer Inc) {
  return Increment(Data, Inc);
}
Integer IncArray(TInt2DArray& Data, Integer Inc) {
  return Increment(Data, Inc);
}
Integer IncArray(TInt3DArray& Data, Integer Inc) {
  return Increment(Data, Inc);
}
Integer IncArray(TInt4DArray& Data, Integer Inc) {
  return Increment(Data, Inc);
}

// ---- AccumulateArray ----

Integer AccumulateArray(TDoubleArray& Accu, const TDoubleArray& Data, Double Factor) {
  // Repeated calls with the same Accu build a weighted sum of several arrays; a Factor of -1 takes
  // Data away again.
  return Accumulate(Accu, Data, Factor);
}
Integer AccumulateArray(TDouble2DArray& Accu, const TDouble2DArray& Data, Double Factor) {
  return Accumulate(Accu, Data, Factor);
}
Integer AccumulateArray(TDouble3DArray& Accu, const TDouble3DArray& Data, Double Factor) {
  return Accumulate(Accu, Data, Factor);
}
Integer AccumulateArray(TDouble4DArray& Accu, const TDouble4DArray& Data, Double Factor) {
  return Accumulate(Accu, Data, Factor);
}
Integer AccumulateArray(TIntArray& Accu, const TIntArray& Data, Integer Factor) {
  return Accumulate(Accu, Data, Factor);
}
Integer AccumulateArray(TInt2DArray& Accu, const TInt2DArray& Data, Integer Factor) {
  return Accumulate(Accu, Data, Factor);
}
Integer AccumulateArray(TInt3DArray& Accu, const TInt3DArray& Data, Integer Factor) {
  return Accumulate(Accu, Data, Factor);
}
Integer AccumulateArray(TInt4DArray& Accu, const TInt4DArray& Data, Integer Factor) {
  return Accumulate(Accu, Data, Factor);
}

// ---- SumOfSquaredDiffs ----

namespace {
// The sum of (a[i] - b[i])^2 for i ascending from 0 to n - 1.
Double SquaredDistance(const Double* a, const Double* b, std::size_t n) {
  // No square root is taken: {1, 2} and {4, 6} give 9 + 16 = 25. Both public overloads sum through
  // this loop, so equal values in equal order give the same rounding.
  Double Sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const Double d = a[i] - b[i];
    Sum += d * d;
  }
  return Sum;
}
}  // namespace

Double SumOfSquaredDiffs(const TDoubleArray& Data1, const TDoubleArray& Data2) {
  // Negative results are error codes, which a sum of squares cannot produce; 0 is a valid result
  // for identical arrays. Emptiness is tested first, so an empty array against one of three cells
  // gives -1, not -2.
  if (Data1.empty() || Data2.empty()) return -1.0;
  if (Data1.size() != Data2.size()) return -2.0;
  return SquaredDistance(Data1.data(), Data2.data(), Data1.size());
}

Double SumOfSquaredDiffs(const TDoubleArray& Vector, const TDouble2DArray& Data, Integer ColIx) {
  // This test must precede the next one, which reads Data[0].
  if (Vector.empty() || Data.empty()) return -1.0;
  // The outer index of Data selects the column, so Data[0].size() is the length of the first
  // column. A wrong length is reported before a bad ColIx: with both, the result is -2.
  if (Vector.size() != Data[0].size()) return -2.0;
  // ColIx is used directly as an index and so counts from 0. The range test comes before the cast
  // to an unsigned type, which would turn -1 into a huge index.
  if (!InsideDim(ColIx, static_cast<Int64>(Data.size()))) return -3.0;
  const TDoubleArray& Column = Data[static_cast<std::size_t>(ColIx)];
  // A column shorter than the first one (a ragged Data) would be read beyond its end.
  if (Column.size() < Vector.size()) return -2.0;
  // The length of Vector limits the loop. With a Vector of 3 cells and a selected column of 5, the
  // first three cells count and the other two are ignored.
  return SquaredDistance(Vector.data(), Column.data(), Vector.size());
}

}  // namespace kyt
