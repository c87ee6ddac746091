// Cloning, converting, reversing and taking absolute values of arrays.
#include <cmath>

#include "numerics/KYT_openarrays.h"
#include "numerics/detail/openarrays_cells.h"
#include "numerics/detail/openarrays_shape.h"
#include "numerics/detail/openarrays_visit.h"

namespace kyt {
namespace {

using namespace detail;

// The shape is checked in full before DestArray is touched; the copy is built aside and moved
// in, so CloneArray(A, A) leaves A with storage of its own and the same cells.
template <class D, class S>
Integer CloneImpl(const S& SrcArray, D& DestArray) {
  // Shape is filled only as a by-product of the check; MapCells works from the nested vectors
  // themselves.
  TShape<kRank<S>> Shape;
  // An empty or ragged source ends here with a negative status, and DestArray keeps its old
  // contents.
  if (Integer Status = CheckShape(SrcArray, Shape); Status != 0) return Status;
  // The cell type of D decides the conversion, so this one body serves both the same-type and the
  // mixed-type overloads. The old contents and size of DestArray play no part in the result.
  DestArray = MapCells<D>(SrcArray, [](auto x) { return ConvertCell<TCellOf<D>>(x); });
  return 0;
}

// Works on one-dimensional arrays only, since it walks the outer vector and converts each element
// as a cell. {1, 2, 3} becomes {3, 2, 1}. An empty source returns -1 and leaves DestArray as it
// was.
template <class D, class S>
Integer CloneReversedImpl(const S& SrcArray, D& DestArray) {
  if (SrcArray.empty()) return -1;
  // The reversed copy is completed in a local vector first, because SrcArray and DestArray may be
  // the same object; writing straight into DestArray would then overwrite cells still to be read.
  D Dest;
  Dest.reserve(SrcArray.size());
  for (auto It = SrcArray.rbegin(); It != SrcArray.rend(); ++It)
    Dest.push_back(ConvertCell<TCellOf<D>>(*It));
  DestArray = std::move(Dest);
  return 0;
}

// Both values share the type V, which fixes what the lambda yields for each cell. With FalseValue
// 5 and TrueValue 9, the cells {1, 0, 1} become {9, 5, 9}; any nonzero Bool selects TrueValue.
template <class D, class B, class V>
Integer BoolToNumImpl(const B& Data, V FalseValue, V TrueValue, D& DestArray) {
  TShape<kRank<B>> Shape;
  if (Integer Status = CheckShape(Data, Shape); Status != 0) return Status;
  DestArray = MapCells<D>(Data, [=](Bool b) { return b ? TrueValue : FalseValue; });
  return 0;
}

// The two AbsCell overloads let AbsValImpl use one lambda for both cell types. Here fabs also
// turns -0.0 into 0.0 and leaves a NaN a NaN.
inline Double AbsCell(Double x) {
  return std::fabs(x);
}
// The smallest Integer has no positive counterpart, and a plain -x on it would be signed overflow,
// which is undefined in C++; the negation therefore goes through WrapNeg.
inline Integer AbsCell(Integer x) {
  return x < 0 ? WrapNeg(x) : x;
}

// Changes the array in place. The whole shape is checked before the first cell is written, so a
// rejected array is never left half converted.
template <class A>
Integer AbsValImpl(A& Data) {
  TShape<kRank<A>> Shape;
  if (Integer Status = CheckShape(Data, Shape); Status != 0) return Status;
  // The cell is taken by reference; with a by-value parameter the assignment would be lost. {-3,
  // 4} becomes {3, 4}.
  ForEachCell(Data, [](auto& x) { x = AbsCell(x); });
  return 0;
}

}  // namespace

Integer CloneArray(const TBoolArray& SrcArray, TBoolArray& DestArray) {
  return CloneImpl(SrcArray, DestArray);
}
Integer CloneArray(const TBool2DArray& SrcArray, TBool2DArray& DestArray) {
  return CloneImpl(SrcArray, DestArray);
}
Integer CloneArray(const TDoubleArray& SrcArray, TDoubleArray& DestArray) {
  return CloneImpl(SrcArray, DestArray);
}
Integer CloneArray(const TDouble2DArray& SrcArray, TDouble2DArray& DestArray) {
  return CloneImpl(SrcArray, DestArray);
}
Integer CloneArray(const TDouble3DArray& SrcArray, TDouble3DArray& DestArray) {
  return CloneImpl(SrcArray, DestArray);
}
Integer CloneArray(const TDouble4DArray& SrcArray, TDouble4DArray& DestArray) {
  return CloneImpl(SrcArray, DestArray);
}
Integer CloneArray(const TIntArray& SrcArray, TIntArray& DestArray) {
  return CloneImpl(SrcArray, DestArray);
}
Integer CloneArray(const TInt2DArray& SrcArray, TInt2DArray& DestArray) {
  return CloneImpl(SrcArray, DestArray);
}
Integer CloneArray(const TInt3DArray& SrcArray, TInt3DArray& DestArray) {
  return CloneImpl(SrcArray, DestArray);
}
Integer CloneArray(const TInt4DArray& SrcArray, TInt4DArray& DestArray) {
  return CloneImpl(SrcArray, DestArray);
}
// From here on source and destination differ in cell type but never in rank. DestArray binds by
// non-const reference, so its declared type selects the overload.
Integer CloneArray(const TSingleArray& SrcArray, TDoubleArray& DestArray) {
  return CloneImpl(SrcArray, DestArray);
}
Integer CloneArray(const TDoubleArray& SrcArray, TSingleArray& DestArray) {
  return CloneImpl(SrcArray, DestArray);
}
Integer CloneArray(const TDoubleArray& SrcArray, TIntArray& DestArray) {
  return CloneImpl(SrcArray, DestArray);
}
Integer CloneArray(const TDouble2DArray& SrcArray, TInt2DArray& DestArray) {
  return CloneImpl(SrcArray, DestArray);
}
Integer CloneArray(const TDouble3DArray& SrcArray, TInt3DArray& DestArray) {
  return CloneImpl(SrcArray, DestArray);
}
Integer CloneArray(const TDouble4DArray& SrcArray, TInt4DArray& DestArray) {
  return CloneImpl(SrcArray, DestArray);
}
// This direction loses nothing in principle, as a Double represents each 32-bit Integer exactly.
Integer CloneArray(const TIntArray& SrcArray, TDoubleArray& DestArray) {
  return CloneImpl(SrcArray, DestArray);
}
Integer CloneArray(const TInt2DArray& SrcArray, TDouble2DArray& DestArray) {
  return CloneImpl(SrcArray, DestArray);
}
Integer CloneArray(const TInt3DArray& SrcArray, TDouble3DArray& DestArray) {
  return CloneImpl(SrcArray, DestArray);
}
Integer CloneArray(const TInt4DArray& SrcArray, TDouble4DArray& DestArray) {
  return CloneImpl(SrcArray, DestArray);
}

// The reversing overloads exist for one dimension only, matching CloneReversedImpl.
Integer CloneAndReverseArray(const TBoolArray& SrcArray, TBoolArray& DestArray) {
  return CloneReversedImpl(SrcArray, DestArray);
}
Integer CloneAndReverseArray(const TIntArray& SrcArray, TIntArray& DestArray) {
  return CloneReversedImpl(SrcArray, DestArray);
}
Integer CloneAndReverseArray(const TDoubleArray& SrcArray, TDoubleArray& DestArray) {
  return CloneReversedImpl(SrcArray, DestArray);
}
Integer CloneAndReverseArray(const TSingleArray& SrcArray, TDoubleArray& DestArray) {
  return CloneReversedImpl(SrcArray, DestArray);
}
Integer CloneAndReverseArray(const TDoubleArray& SrcArray, TSingleArray& DestArray) {
  return CloneReversedImpl(SrcArray, DestArray);
}
Integer CloneAndReverseArray(const TDoubleArray& SrcArray, TIntArray& DestArray) {
  return CloneReversedImpl(SrcArray, DestArray);
}
Integer CloneAndReverseArray(const TIntArray& SrcArray, TDoubleArray& DestArray) {
  return CloneReversedImpl(SrcArray, DestArray);
}

// The type of DestArray settles which overload is called, so integer literals passed along with a
// TDoubleArray are converted to Double before BoolToNumImpl sees them.
Integer BoolToNumArray(const TBoolArray& Data, Integer FalseValue, Integer TrueValue,
                       TIntArray& DestArray) {
  return BoolToNumImpl(Data, FalseValue, TrueValue, DestArray);
}
Integer BoolToNumArray(const TBoolArray& Data, Double FalseValue, Double TrueValue,
                       TDoubleArray& DestArray) {
  return BoolToNumImpl(Data, FalseValue, TrueValue, DestArray);
}
Integer BoolToNumArray(const TBool2DArray& Data, Integer FalseValue, Integer TrueValue,
                       TInt2DArray& DestArray) {
  return BoolToNumImpl(Data, FalseValue, TrueValue, DestArray);
}
Integer BoolToNumArray(const TBool2DArray& Data, Double FalseValue, Double TrueValue,
                       TDouble2DArray& DestArray) {
  return BoolToNumImpl(Data, FalseValue, TrueValue, DestArray);
}

// The argument is both input and output; a caller that still needs the signed values has to clone
// the array first.
Integer AbsValArray(TDoubleArray& Data) {
  return AbsValImpl(Data);
}
Integer AbsValArray(TDouble2DArray& Data) {
  return AbsValImpl(Data);
}
Integer AbsValArray(TDouble3DArray& Data) {
  return AbsValImpl(Data);
}
Integer AbsValArray(TDouble4DArray& Data) {
  return AbsValImpl(Data);
}
Integer AbsValArray(TIntArray& Data) {
  return AbsValImpl(Data);
}
Integer AbsValArray(TInt2DArray& Data) {
  return AbsValImpl(Data);
}
Integer AbsValArray(TInt3DArray& Data) {
  return AbsValImpl(Data);
}
Integer AbsValArray(TInt4DArray& Data) {
  return AbsValImpl(Data);
}

}  // namespace kyt
