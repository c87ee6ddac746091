// Every overload of the array routines exists with exactly its parameter and result types.
// A missing or mistyped overload fails to compile; the counts per routine are those of the
// overload tables.
#include <gtest/gtest.h>

#include <span>

#include "numerics/KYT_openarrays.h"

namespace kyt {
namespace {

// Takes the address of the overload Name with the given result and parameter types.
#define KYT_OVERLOAD(Ret, Name, ...) \
  do {                               \
    Ret (*p)(__VA_ARGS__) = &Name;   \
    EXPECT_NE(p, nullptr);           \
    ++Count;                         \
  } while (0)

using DA = TDoubleArray;
using DA2 = TDouble2DArray;
using DA3 = TDouble3DArray;
using DA4 = TDouble4DArray;
using IA = TIntArray;
using IA2 = TInt2DArray;
using IA3 = TInt3DArray;
using IA4 = TInt4DArray;
using BA = TBoolArray;
using BA2 = TBool2DArray;
using SA = TSingleArray;
using I = Integer;

// Each KYT_OVERLOAD line adds one to the local Count, which the macro expects under exactly this
// name. Count therefore tells how many lines a group has, not how many overloads the header
// declares: an additional overload in the header goes unnoticed until a line is added here and the
// expected number raised.
TEST(OpenArraysOverloads, CloningConversionReversalAbs) {
  int Count = 0;
  // The first ten lines copy between arrays of the same type. The const on the source is part of
  // the match, so an overload that took its source as a plain BA& would not be accepted.
  KYT_OVERLOAD(I, CloneArray, const BA&, BA&);
  KYT_OVERLOAD(I, CloneArray, const BA2&, BA2&);
  KYT_OVERLOAD(I, CloneArray, const DA&, DA&);
  KYT_OVERLOAD(I, CloneArray, const DA2&, DA2&);
  KYT_OVERLOAD(I, CloneArray, const DA3&, DA3&);
  KYT_OVERLOAD(I, CloneArray, const DA4&, DA4&);
  KYT_OVERLOAD(I, CloneArray, const IA&, IA&);
  KYT_OVERLOAD(I, CloneArray, const IA2&, IA2&);
  KYT_OVERLOAD(I, CloneArray, const IA3&, IA3&);
  KYT_OVERLOAD(I, CloneArray, const IA4&, IA4&);
  // The other ten lines convert the element type: SA to DA and back, then DA to IA and IA to DA
  // for one to four dimensions.
  KYT_OVERLOAD(I, CloneArray, const SA&, DA&);
  KYT_OVERLOAD(I, CloneArray, const DA&, SA&);
  KYT_OVERLOAD(I, CloneArray, const DA&, IA&);
  KYT_OVERLOAD(I, CloneArray, const DA2&, IA2&);
  KYT_OVERLOAD(I, CloneArray, const DA3&, IA3&);
  KYT_OVERLOAD(I, CloneArray, const DA4&, IA4&);
  KYT_OVERLOAD(I, CloneArray, const IA&, DA&);
  KYT_OVERLOAD(I, CloneArray, const IA2&, DA2&);
  KYT_OVERLOAD(I, CloneArray, const IA3&, DA3&);
  KYT_OVERLOAD(I, CloneArray, const IA4&, DA4&);
  // Ten same-type forms and ten converting forms make 20. EXPECT_EQ is not fatal, so a wrong
  // number is reported and the following groups still run.
  EXPECT_EQ(Count, 20);
  // The reset is needed because all groups of a test share one counter; without it the next check
  // would see 20 + 7 = 27 instead of 7.
  Count = 0;
  KYT_OVERLOAD(I, CloneAndReverseArray, const BA&, BA&);
  KYT_OVERLOAD(I, CloneAndReverseArray, const IA&, IA&);
  KYT_OVERLOAD(I, CloneAndReverseArray, const DA&, DA&);
  // The reversing copy has the same 1-D conversions as CloneArray; no 2-D or higher form is listed
  // for it.
  KYT_OVERLOAD(I, CloneAndReverseArray, const SA&, DA&);
  KYT_OVERLOAD(I, CloneAndReverseArray, const DA&, SA&);
  KYT_OVERLOAD(I, CloneAndReverseArray, const DA&, IA&);
  KYT_OVERLOAD(I, CloneAndReverseArray, const IA&, DA&);
  EXPECT_EQ(Count, 7);
  Count = 0;
  // The two values passed by value have the element type of the output, Integer for IA and Double
  // for DA, so the output array and the scalars must change together.
  KYT_OVERLOAD(I, BoolToNumArray, const BA&, I, I, IA&);
  KYT_OVERLOAD(I, BoolToNumArray, const BA&, Double, Double, DA&);
  KYT_OVERLOAD(I, BoolToNumArray, const BA2&, I, I, IA2&);
  KYT_OVERLOAD(I, BoolToNumArray, const BA2&, Double, Double, DA2&);
  EXPECT_EQ(Count, 4);
  Count = 0;
  // There is one non-const array and no separate output, so the caller's own array is the only one
  // the routine can write to.
  KYT_OVERLOAD(I, AbsValArray, DA&);
  KYT_OVERLOAD(I, AbsValArray, DA2&);
  KYT_OVERLOAD(I, AbsValArray, DA3&);
  KYT_OVERLOAD(I, AbsValArray, DA4&);
  KYT_OVERLOAD(I, AbsValArray, IA&);
  KYT_OVERLOAD(I, AbsValArray, IA2&);
  KYT_OVERLOAD(I, AbsValArray, IA3&);
  KYT_OVERLOAD(I, AbsValArray, IA4&);
  EXPECT_EQ(Count, 8);
}

TEST(OpenArraysOverloads, EqualityAndExtremes) {
  int Count = 0;
  // Only integer arrays are listed, one line per number of dimensions, and the result is a Boolean
  // instead of the Integer that the copying routines return.
  KYT_OVERLOAD(Boolean, EqualArrays, const IA&, const IA&);
  KYT_OVERLOAD(Boolean, EqualArrays, const IA2&, const IA2&);
  KYT_OVERLOAD(Boolean, EqualArrays, const IA3&, const IA3&);
  KYT_OVERLOAD(Boolean, EqualArrays, const IA4&, const IA4&);
  EXPECT_EQ(Count, 4);
  Count = 0;
  // The return type is matched too: Integer for integer arrays and Double for Double arrays. The
  // Integer references follow the dimensions, one for IA and two for IA2, and each such form has a
  // partner without them.
  KYT_OVERLOAD(I, MaxArray, const IA&, I&);
  KYT_OVERLOAD(I, MaxArray, const IA&);
  KYT_OVERLOAD(Double, MaxArray, const DA&, I&);
  KYT_OVERLOAD(Double, MaxArray, const DA&);
  KYT_OVERLOAD(I, MaxArray, const IA2&, I&, I&);
  KYT_OVERLOAD(I, MaxArray, const IA2&);
  KYT_OVERLOAD(Double, MaxArray, const DA2&, I&, I&);
  KYT_OVERLOAD(Double, MaxArray, const DA2&);
  // For 3-D and 4-D arrays only the form without Integer references is listed. That gives 4 lines
  // for 1-D, 4 for 2-D and 4 for the rest, 12 together.
  KYT_OVERLOAD(I, MaxArray, const IA3&);
  KYT_OVERLOAD(Double, MaxArray, const DA3&);
  KYT_OVERLOAD(I, MaxArray, const IA4&);
  KYT_OVERLOAD(Double, MaxArray, const DA4&);
  EXPECT_EQ(Count, 12);
  Count = 0;
  // The signatures mirror those of MaxArray line by line. Since the types are identical, this
  // group cannot tell a minimum from a maximum; it only fixes the declarations.
  KYT_OVERLOAD(I, MinArray, const IA&, I&);
  KYT_OVERLOAD(I, MinArray, const IA&);
  KYT_OVERLOAD(Double, MinArray, const DA&, I&);
  KYT_OVERLOAD(Double, MinArray, const DA&);
  KYT_OVERLOAD(I, MinArray, const IA2&, I&, I&);
  KYT_OVERLOAD(I, MinArray, const IA2&);
  KYT_OVERLOAD(Double, MinArray, const DA2&, I&, I&);
  KYT_OVERLOAD(Double, MinArray, const DA2&);
  KYT_OVERLOAD(I, MinArray, const IA3&);
  KYT_OVERLOAD(Double, MinArray, const DA3&);
  KYT_OVERLOAD(I, MinArray, const IA4&);
  KYT_OVERLOAD(Double, MinArray, const DA4&);
  EXPECT_EQ(Count, 12);
  Count = 0;
  // Single-precision input still reports through Double&, so a caller needs no variables of the
  // narrower type.
  KYT_OVERLOAD(I, MinMaxArray, const SA&, Double&, Double&);
  KYT_OVERLOAD(I, MinMaxArray, const DA&, Double&, Double&);
  // The span form stands beside the const DA& form. A call with a DA prefers the exact reference
  // match, so spelling out the pointer type is what reaches the span overload here.
  KYT_OVERLOAD(I, MinMaxArray, std::span<const Double>, Double&, Double&);
  KYT_OVERLOAD(I, MinMaxArray, const DA2&, Double&, Double&);
  KYT_OVERLOAD(I, MinMaxArray, const DA3&, Double&, Double&);
  KYT_OVERLOAD(I, MinMaxArray, const DA4&, Double&, Double&);
  KYT_OVERLOAD(I, MinMaxArray, const DA&, I, I, Double&, Double&, I&, I&);
  // Four Integers go in, two per dimension. Two Double& outputs and four Integer& outputs come
  // back, again two per dimension; the 1-D form above has two in, two values and two Integers.
  KYT_OVERLOAD(I, MinMaxArray, const DA2&, I, I, I, I, Double&, Double&, I&, I&, I&, I&);
  KYT_OVERLOAD(I, MinMaxArray, const IA&, I&, I&);
  KYT_OVERLOAD(I, MinMaxArray, std::span<const Integer>, I&, I&);
  KYT_OVERLOAD(I, MinMaxArray, const IA2&, I&, I&);
  KYT_OVERLOAD(I, MinMaxArray, const IA3&, I&, I&);
  KYT_OVERLOAD(I, MinMaxArray, const IA4&, I&, I&);
  KYT_OVERLOAD(I, MinMaxArray, const IA&, I, I, I&, I&, I&, I&);
  // With integer data all six outputs are I&, so the types no longer separate the values from the
  // Integers after them. An exchanged order in the declaration would pass this line.
  KYT_OVERLOAD(I, MinMaxArray, const IA2&, I, I, I, I, I&, I&, I&, I&, I&, I&);
  EXPECT_EQ(Count, 15);
}

TEST(OpenArraysOverloads, CopyingAndCounting) {
  int Count = 0;
  // The short form takes one Integer per dimension between source and target: one for 1-D, up to
  // four for 4-D.
  KYT_OVERLOAD(I, CopyArray, const BA&, I, BA&);
  KYT_OVERLOAD(I, CopyArray, const DA&, I, DA&);
  KYT_OVERLOAD(I, CopyArray, const IA&, I, IA&);
  // The long form takes three Integers per dimension: 3 for 1-D, 6 for 2-D, 9 for 3-D and 12 for
  // 4-D. BA and BA2 have only the short form.
  KYT_OVERLOAD(I, CopyArray, const DA&, I, I, I, DA&);
  KYT_OVERLOAD(I, CopyArray, const IA&, I, I, I, IA&);
  KYT_OVERLOAD(I, CopyArray, const BA2&, I, I, BA2&);
  KYT_OVERLOAD(I, CopyArray, const DA2&, I, I, DA2&);
  KYT_OVERLOAD(I, CopyArray, const IA2&, I, I, IA2&);
  KYT_OVERLOAD(I, CopyArray, const DA2&, I, I, I, I, I, I, DA2&);
  KYT_OVERLOAD(I, CopyArray, const IA2&, I, I, I, I, I, I, IA2&);
  KYT_OVERLOAD(I, CopyArray, const DA3&, I, I, I, DA3&);
  KYT_OVERLOAD(I, CopyArray, const IA3&, I, I, I, IA3&);
  KYT_OVERLOAD(I, CopyArray, const DA3&, I, I, I, I, I, I, I, I, I, DA3&);
  KYT_OVERLOAD(I, CopyArray, const IA3&, I, I, I, I, I, I, I, I, I, IA3&);
  KYT_OVERLOAD(I, CopyArray, const DA4&, I, I, I, I, DA4&);
  KYT_OVERLOAD(I, CopyArray, const IA4&, I, I, I, I, IA4&);
  KYT_OVERLOAD(I, CopyArray, const DA4&, I, I, I, I, I, I, I, I, I, I, I, I, DA4&);
  KYT_OVERLOAD(I, CopyArray, const IA4&, I, I, I, I, I, I, I, I, I, I, I, I, IA4&);
  EXPECT_EQ(Count, 18);
  Count = 0;
  KYT_OVERLOAD(I, CopyArrayColumn, const DA2&, I, I, I, DA&);
  KYT_OVERLOAD(I, CopyArrayColumn, const IA2&, I, I, I, IA&);
  KYT_OVERLOAD(I, CopyArrayColumn, const BA2&, I, I, I, BA&);
  // The row routines have the same parameter lists as the column routines above, so only the name
  // distinguishes them and a mix-up of the two would still compile.
  KYT_OVERLOAD(I, CopyArrayRow, const DA2&, I, I, I, DA&);
  KYT_OVERLOAD(I, CopyArrayRow, const IA2&, I, I, I, IA&);
  KYT_OVERLOAD(I, CopyArrayRow, const BA2&, I, I, I, BA&);
  // These two routines take one more Integer after the output array and are listed for DA2 only.
  KYT_OVERLOAD(I, Copy2DColTo1DArray, const DA2&, I, I, I, DA&, I);
  KYT_OVERLOAD(I, Copy2DRowTo1DArray, const DA2&, I, I, I, DA&, I);
  KYT_OVERLOAD(I, CopyToArrayColumn, const DA&, I, I, I, I, DA2&);
  KYT_OVERLOAD(I, CopyToArrayColumn, const IA&, I, I, I, I, IA2&);
  KYT_OVERLOAD(I, CopyToArrayColumn, const BA&, I, I, I, I, BA2&);
  KYT_OVERLOAD(I, CopyToArrayRow, const DA&, I, I, I, I, DA2&);
  KYT_OVERLOAD(I, CopyToArrayRow, const IA&, I, I, I, I, IA2&);
  KYT_OVERLOAD(I, CopyToArrayRow, const BA&, I, I, I, I, BA2&);
  KYT_OVERLOAD(I, CountTrueCellsOfArray, const BA&);
  KYT_OVERLOAD(I, CountTrueCellsOfArray, const BA2&);
  KYT_OVERLOAD(I, CountTrueCellsOfArray, const BA2&, I, I, I, I);
  EXPECT_EQ(Count, 17);
}

TEST(OpenArraysOverloads, Filling) {
  int Count = 0;
  KYT_OVERLOAD(I, FillArray, BA&, Boolean);
  KYT_OVERLOAD(I, FillArray, BA2&, Boolean);
  KYT_OVERLOAD(I, FillArray, IA&, I);
  KYT_OVERLOAD(I, FillArray, IA2&, I);
  KYT_OVERLOAD(I, FillArray, IA3&, I);
  KYT_OVERLOAD(I, FillArray, IA4&, I);
  KYT_OVERLOAD(I, FillArray, DA&, Double);
  KYT_OVERLOAD(I, FillArray, DA2&, Double);
  KYT_OVERLOAD(I, FillArray, DA3&, Double);
  KYT_OVERLOAD(I, FillArray, DA4&, Double);
  // The forms for a part of the array take the fill value first and then two Integers per
  // dimension. With integer arrays these merge into one run of I: 1 + 2 = 3 for IA and 1 + 8 = 9
  // for IA4.
  KYT_OVERLOAD(I, FillArray, IA&, I, I, I);
  KYT_OVERLOAD(I, FillArray, IA2&, I, I, I, I, I);
  KYT_OVERLOAD(I, FillArray, IA3&, I, I, I, I, I, I, I);
  KYT_OVERLOAD(I, FillArray, IA4&, I, I, I, I, I, I, I, I, I);
  // For Double arrays the fill value keeps its own type, so an exchange with the Integers that
  // follow would be caught here.
  KYT_OVERLOAD(I, FillArray, DA&, Double, I, I);
  KYT_OVERLOAD(I, FillArray, DA2&, Double, I, I, I, I);
  KYT_OVERLOAD(I, FillArray, DA3&, Double, I, I, I, I, I, I);
  KYT_OVERLOAD(I, FillArray, DA4&, Double, I, I, I, I, I, I, I, I);
  EXPECT_EQ(Count, 18);
  Count = 0;
  KYT_OVERLOAD(I, FillArraySerial, IA&, I, I);
  KYT_OVERLOAD(I, FillArraySerial, IA2&, I, I);
  KYT_OVERLOAD(I, FillArraySerial, IA3&, I, I);
  // The forms with only an array are functions of their own. Default arguments are not part of a
  // function type, so defaults on the three-parameter forms would not satisfy these lines.
  KYT_OVERLOAD(I, FillArraySerial, IA&);
  KYT_OVERLOAD(I, FillArraySerial, IA2&);
  KYT_OVERLOAD(I, FillArraySerial, IA3&);
  KYT_OVERLOAD(I, FillArraySerial, DA&, Double, Double);
  KYT_OVERLOAD(I, FillArraySerial, DA2&, Double, Double);
  KYT_OVERLOAD(I, FillArraySerial, DA3&, Double, Double);
  KYT_OVERLOAD(I, FillArraySerial, DA4&, Double, Double);
  // The short form stops at three dimensions for both element types, while DA4 has the form with
  // two scalars: 6 integer and 7 Double lines make 13.
  KYT_OVERLOAD(I, FillArraySerial, DA&);
  KYT_OVERLOAD(I, FillArraySerial, DA2&);
  KYT_OVERLOAD(I, FillArraySerial, DA3&);
  EXPECT_EQ(Count, 13);
  Count = 0;
  // The group starts at two dimensions; no 1-D form is listed.
  KYT_OVERLOAD(I, FillDiagArray, IA2&, I);
  KYT_OVERLOAD(I, FillDiagArray, IA3&, I);
  KYT_OVERLOAD(I, FillDiagArray, IA4&, I);
  KYT_OVERLOAD(I, FillDiagArray, DA2&, Double);
  KYT_OVERLOAD(I, FillDiagArray, DA3&, Double);
  KYT_OVERLOAD(I, FillDiagArray, DA4&, Double);
  EXPECT_EQ(Count, 6);
  Count = 0;
  KYT_OVERLOAD(I, FillRandomNormal, DA&, Double, Double);
  KYT_OVERLOAD(I, FillRandomNormal, DA2&, Double, Double);
  KYT_OVERLOAD(I, FillRandomNormal, DA3&, Double, Double);
  KYT_OVERLOAD(I, FillRandomNormal, DA4&, Double, Double);
  EXPECT_EQ(Count, 4);
  Count = 0;
  KYT_OVERLOAD(I, FillRandomUniform, DA&, Double, Double);
  KYT_OVERLOAD(I, FillRandomUniform, DA2&, Double, Double);
  KYT_OVERLOAD(I, FillRandomUniform, DA3&, Double, Double);
  KYT_OVERLOAD(I, FillRandomUniform, DA4&, Double, Double);
  KYT_OVERLOAD(I, FillRandomUniform, IA&, I, I);
  KYT_OVERLOAD(I, FillRandomUniform, IA2&, I, I);
  KYT_OVERLOAD(I, FillRandomUniform, IA3&, I, I);
  KYT_OVERLOAD(I, FillRandomUniform, IA4&, I, I);
  // This fourth parameter makes a second IA overload beside the one with two Integers. Both must
  // be declared, since a defaulted Boolean would leave only the longer function type.
  KYT_OVERLOAD(I, FillRandomUniform, IA&, I, I, Boolean);
  EXPECT_EQ(Count, 9);
}

TEST(OpenArraysOverloads, Reshaping) {
  int Count = 0;
  // The result is void, so the output array is the only thing a caller gets back.
  KYT_OVERLOAD(void, SerializeArray, const DA2&, Boolean, DA&);
  KYT_OVERLOAD(void, SerializeArray, const IA2&, Boolean, IA&);
  // The Boolean result is the caller's only direct answer, because the array is changed in place
  // and the Integer goes in by value.
  KYT_OVERLOAD(Boolean, RemoveRow, DA2&, I);
  KYT_OVERLOAD(Boolean, RemoveRow, IA2&, I);
  KYT_OVERLOAD(Boolean, RemoveColumn, DA2&, I);
  KYT_OVERLOAD(Boolean, RemoveColumn, IA2&, I);
  KYT_OVERLOAD(I, SortAndRemoveDuplicates, IA&, Boolean);
  KYT_OVERLOAD(I, ShuffleArray, IA&);
  KYT_OVERLOAD(I, ShuffleArray, DA&);
  // The Integer is required for every number of dimensions, the 1-D arrays included, so all eight
  // forms are called alike.
  KYT_OVERLOAD(I, FlipDimArray, DA&, I);
  KYT_OVERLOAD(I, FlipDimArray, DA2&, I);
  KYT_OVERLOAD(I, FlipDimArray, DA3&, I);
  KYT_OVERLOAD(I, FlipDimArray, DA4&, I);
  KYT_OVERLOAD(I, FlipDimArray, IA&, I);
  KYT_OVERLOAD(I, FlipDimArray, IA2&, I);
  KYT_OVERLOAD(I, FlipDimArray, IA3&, I);
  KYT_OVERLOAD(I, FlipDimArray, IA4&, I);
  EXPECT_EQ(Count, 17);
}

TEST(OpenArraysOverloads, MasksStatisticsSearchArithmetic) {
  int Count = 0;
  KYT_OVERLOAD(I, CreateMaskShape, BA2&, TShapeKind, const IA&);
  KYT_OVERLOAD(I, SumArrayMasked, const DA2&, const BA2&, Double&);
  // The sum is written to a Double& for integer data too, while FillArrayMasked below takes its
  // value in the element type.
  KYT_OVERLOAD(I, SumArrayMasked, const IA2&, const BA2&, Double&);
  KYT_OVERLOAD(I, FillArrayMasked, DA2&, Double, const BA2&);
  KYT_OVERLOAD(I, FillArrayMasked, IA2&, I, const BA2&);
  // The output has as many dimensions as the mask: an IA for BA and an IA2 for BA2.
  KYT_OVERLOAD(I, ListCellPositions, const BA&, Boolean, I, I, IA&);
  KYT_OVERLOAD(I, ListCellPositions, const BA2&, Boolean, I, I, IA2&);
  EXPECT_EQ(Count, 7);
  Count = 0;
  // These return the Double itself, also for integer arrays, where a mean or median can be
  // fractional: the median of 1 and 2 is 1.5.
  KYT_OVERLOAD(Double, LocalMean, const DA&, I, I, I, I);
  KYT_OVERLOAD(Double, LocalMean, const IA&, I, I, I, I);
  KYT_OVERLOAD(Double, LocalMedian, const DA&, I, I, I, I);
  KYT_OVERLOAD(Double, LocalMedian, const IA&, I, I, I, I);
  // The Boolean comes first and both arrays are writable. In the integer form the two arrays have
  // the same type, so their order is not protected by this check.
  KYT_OVERLOAD(I, SortArray, Boolean, DA&, IA&);
  KYT_OVERLOAD(I, SortArray, Boolean, IA&, IA&);
  EXPECT_EQ(Count, 6);
  Count = 0;
  // Output is a DA for integer and Double input alike. The two later forms insert a const IA&
  // before it, which makes them separate overloads.
  KYT_OVERLOAD(I, EdgeVector, const IA2&, TOrientation, TEdgeOp, DA&);
  KYT_OVERLOAD(I, EdgeVector, const DA2&, TOrientation, TEdgeOp, DA&);
  KYT_OVERLOAD(I, EdgeVector, const IA2&, TOrientation, TEdgeOp, const IA&, DA&);
  KYT_OVERLOAD(I, EdgeVector, const DA2&, TOrientation, TEdgeOp, const IA&, DA&);
  // The outputs come in the order MaxY, MinY, MinX, MaxX, and all are I&, so a wrong order at a
  // call compiles silently. The region tests expect the number of filled cells as the result, -1
  // for a start cell outside the array and -2 if the fill value equals the start value.
  KYT_OVERLOAD(I, FloodFillArray, I, I, I, Boolean, IA2&, I&, I&, I&, I&);
  // The tolerance comes before the fill value, and both are Double. In the region tests a start
  // value of 1.0 with tolerance 0.5 matches 0.5 to 1.5, and a fill value of 1.2 inside that band
  // gives -2.
  KYT_OVERLOAD(I, FloodFillArray, I, I, Double, Double, Boolean, DA2&, I&, I&, I&, I&);
  EXPECT_EQ(Count, 6);
  Count = 0;
  // The Double argument precedes the array here, unlike in most routines of this test. The forms
  // with Integers again take two per dimension, and integer data have only the whole-array form.
  KYT_OVERLOAD(Double, PercentileArray, Double, const DA&);
  KYT_OVERLOAD(Double, PercentileArray, Double, const DA&, I, I);
  KYT_OVERLOAD(Double, PercentileArray, Double, const IA&);
  KYT_OVERLOAD(Double, PercentileArray, Double, const DA2&, I, I, I, I);
  KYT_OVERLOAD(I, FrequDistOfArray, const DA&, I, I, Double, Double, Double, IA&, I&, I&, I&);
  KYT_OVERLOAD(I, FrequDistOfArray, const DA2&, I, I, I, I, Double, Double, Double, IA&, I&, I&, I&);
  // The mask follows the data directly; the rest of the list is the same as in the unmasked 2-D
  // form above.
  KYT_OVERLOAD(I, FrequDistOfArray, const DA2&, const BA2&, I, I, I, I, Double, Double, Double, IA&, I&, I&, I&);
  KYT_OVERLOAD(I, FindInArray, I, const IA&);
  // The two Booleans are adjacent and of one type, so the check cannot notice if their meanings
  // were exchanged.
  KYT_OVERLOAD(I, FindInArray, const String&, const TStrArray&, Boolean, Boolean);
  KYT_OVERLOAD(I, FindInSortedArray, Double, const DA&, Boolean);
  EXPECT_EQ(Count, 10);
  Count = 0;
  // Two Integers per dimension are followed by two values of the element type. For integer arrays
  // that is 2 + 2 = 4 for IA up to 8 + 2 = 10 for IA4.
  KYT_OVERLOAD(I, CountValues, const DA&, I, I, Double, Double);
  KYT_OVERLOAD(I, CountValues, const DA2&, I, I, I, I, Double, Double);
  KYT_OVERLOAD(I, CountValues, const DA3&, I, I, I, I, I, I, Double, Double);
  KYT_OVERLOAD(I, CountValues, const DA4&, I, I, I, I, I, I, I, I, Double, Double);
  KYT_OVERLOAD(I, CountValues, const IA&, I, I, I, I);
  KYT_OVERLOAD(I, CountValues, const IA2&, I, I, I, I, I, I);
  KYT_OVERLOAD(I, CountValues, const IA3&, I, I, I, I, I, I, I, I);
  KYT_OVERLOAD(I, CountValues, const IA4&, I, I, I, I, I, I, I, I, I, I);
  EXPECT_EQ(Count, 8);
  Count = 0;
  // The two Doubles are percentages for columns and rows; in the region tests 37.5 % of 4 columns
  // gives 1.5, rounded to 2. Passing true lets rows repeat, and the two IA outputs receive the
  // chosen columns and rows counted from 1.
  KYT_OVERLOAD(I, Resample2DArray, const DA2&, DA2&, Double, Double, Boolean, IA&, IA&);
  EXPECT_EQ(Count, 1);
  Count = 0;
  KYT_OVERLOAD(I, MeanArray, const DA&, I, I, Double&);
  KYT_OVERLOAD(I, MeanArray, const DA2&, I, I, I, I, Double&);
  KYT_OVERLOAD(I, MeanArray, const DA3&, I, I, I, I, I, I, Double&);
  KYT_OVERLOAD(I, MeanArray, const DA4&, I, I, I, I, I, I, I, I, Double&);
  // Integer data also write their mean to a Double&, so that 1 and 2 can give 1.5. StdDevArray
  // repeats the same eight lists, hence 16.
  KYT_OVERLOAD(I, MeanArray, const IA&, I, I, Double&);
  KYT_OVERLOAD(I, MeanArray, const IA2&, I, I, I, I, Double&);
  KYT_OVERLOAD(I, MeanArray, const IA3&, I, I, I, I, I, I, Double&);
  KYT_OVERLOAD(I, MeanArray, const IA4&, I, I, I, I, I, I, I, I, Double&);
  KYT_OVERLOAD(I, StdDevArray, const DA&, I, I, Double&);
  KYT_OVERLOAD(I, StdDevArray, const DA2&, I, I, I, I, Double&);
  KYT_OVERLOAD(I, StdDevArray, const DA3&, I, I, I, I, I, I, Double&);
  KYT_OVERLOAD(I, StdDevArray, const DA4&, I, I, I, I, I, I, I, I, Double&);
  KYT_OVERLOAD(I, StdDevArray, const IA&, I, I, Double&);
  KYT_OVERLOAD(I, StdDevArray, const IA2&, I, I, I, I, Double&);
  KYT_OVERLOAD(I, StdDevArray, const IA3&, I, I, I, I, I, I, Double&);
  KYT_OVERLOAD(I, StdDevArray, const IA4&, I, I, I, I, I, I, I, I, Double&);
  EXPECT_EQ(Count, 16);
  Count = 0;
  // Elementwise products need both operands and the output of one type; no mixed form is listed,
  // unlike for MultiplyArrays in the matrix checks.
  KYT_OVERLOAD(I, MultiplyArraysElemw, const DA&, const DA&, DA&);
  KYT_OVERLOAD(I, MultiplyArraysElemw, const DA2&, const DA2&, DA2&);
  KYT_OVERLOAD(I, MultiplyArraysElemw, const IA&, const IA&, IA&);
  KYT_OVERLOAD(I, MultiplyArraysElemw, const IA2&, const IA2&, IA2&);
  EXPECT_EQ(Count, 4);
  Count = 0;
  KYT_OVERLOAD(I, MultiplyArrayByScalar, const DA&, Double, DA&);
  KYT_OVERLOAD(I, MultiplyArrayByScalar, const DA2&, Double, DA2&);
  KYT_OVERLOAD(I, MultiplyArrayByScalar, const DA3&, Double, DA3&);
  KYT_OVERLOAD(I, MultiplyArrayByScalar, const DA4&, Double, DA4&);
  KYT_OVERLOAD(I, MultiplyArrayByScalar, const IA&, I, IA&);
  KYT_OVERLOAD(I, MultiplyArrayByScalar, const IA2&, I, IA2&);
  KYT_OVERLOAD(I, MultiplyArrayByScalar, const IA3&, I, IA3&);
  KYT_OVERLOAD(I, MultiplyArrayByScalar, const IA4&, I, IA4&);
  // These two-parameter forms work on the array itself, while the eight above leave a const source
  // alone and write to a third argument. The number of arguments decides which one a call selects.
  KYT_OVERLOAD(I, MultiplyArrayByScalar, DA&, Double);
  KYT_OVERLOAD(I, MultiplyArrayByScalar, DA2&, Double);
  KYT_OVERLOAD(I, MultiplyArrayByScalar, DA3&, Double);
  KYT_OVERLOAD(I, MultiplyArrayByScalar, DA4&, Double);
  KYT_OVERLOAD(I, MultiplyArrayByScalar, IA&, I);
  KYT_OVERLOAD(I, MultiplyArrayByScalar, IA2&, I);
  KYT_OVERLOAD(I, MultiplyArrayByScalar, IA3&, I);
  KYT_OVERLOAD(I, MultiplyArrayByScalar, IA4&, I);
  EXPECT_EQ(Count, 16);
  Count = 0;
  KYT_OVERLOAD(I, AddArrays, const DA&, const DA&, DA&);
  KYT_OVERLOAD(I, AddArrays, const DA2&, const DA2&, DA2&);
  KYT_OVERLOAD(I, AddArrays, const DA3&, const DA3&, DA3&);
  KYT_OVERLOAD(I, AddArrays, const DA4&, const DA4&, DA4&);
  KYT_OVERLOAD(I, AddArrays, const IA&, const IA&, IA&);
  KYT_OVERLOAD(I, AddArrays, const IA2&, const IA2&, IA2&);
  KYT_OVERLOAD(I, AddArrays, const IA3&, const IA3&, IA3&);
  KYT_OVERLOAD(I, AddArrays, const IA4&, const IA4&, IA4&);
  EXPECT_EQ(Count, 8);
  Count = 0;
  KYT_OVERLOAD(I, SubtractArrays, const DA&, const DA&, DA&);
  KYT_OVERLOAD(I, SubtractArrays, const DA2&, const DA2&, DA2&);
  KYT_OVERLOAD(I, SubtractArrays, const DA3&, const DA3&, DA3&);
  KYT_OVERLOAD(I, SubtractArrays, const DA4&, const DA4&, DA4&);
  KYT_OVERLOAD(I, SubtractArrays, const IA&, const IA&, IA&);
  KYT_OVERLOAD(I, SubtractArrays, const IA2&, const IA2&, IA2&);
  KYT_OVERLOAD(I, SubtractArrays, const IA3&, const IA3&, IA3&);
  KYT_OVERLOAD(I, SubtractArrays, const IA4&, const IA4&, IA4&);
  EXPECT_EQ(Count, 8);
  Count = 0;
  // This is the form with a separate output; its in-place counterpart has a name of its own,
  // IncArray, instead of a shorter overload.
  KYT_OVERLOAD(I, AddScalarToArray, const DA&, Double, DA&);
  KYT_OVERLOAD(I, AddScalarToArray, const DA2&, Double, DA2&);
  KYT_OVERLOAD(I, AddScalarToArray, const DA3&, Double, DA3&);
  KYT_OVERLOAD(I, AddScalarToArray, const DA4&, Double, DA4&);
  KYT_OVERLOAD(I, AddScalarToArray, const IA&, I, IA&);
  KYT_OVERLOAD(I, AddScalarToArray, const IA2&, I, IA2&);
  KYT_OVERLOAD(I, AddScalarToArray, const IA3&, I, IA3&);
  KYT_OVERLOAD(I, AddScalarToArray, const IA4&, I, IA4&);
  EXPECT_EQ(Count, 8);
  Count = 0;
  KYT_OVERLOAD(I, IncArray, DA&, Double);
  KYT_OVERLOAD(I, IncArray, DA2&, Double);
  KYT_OVERLOAD(I, IncArray, DA3&, Double);
  KYT_OVERLOAD(I, IncArray, DA4&, Double);
  KYT_OVERLOAD(I, IncArray, IA&, I);
  KYT_OVERLOAD(I, IncArray, IA2&, I);
  KYT_OVERLOAD(I, IncArray, IA3&, I);
  KYT_OVERLOAD(I, IncArray, IA4&, I);
  EXPECT_EQ(Count, 8);
  Count = 0;
  // The writable array comes first and the const one second, the reverse of AddArrays, where the
  // output is last.
  KYT_OVERLOAD(I, AccumulateArray, DA&, const DA&, Double);
  KYT_OVERLOAD(I, AccumulateArray, DA2&, const DA2&, Double);
  KYT_OVERLOAD(I, AccumulateArray, DA3&, const DA3&, Double);
  KYT_OVERLOAD(I, AccumulateArray, DA4&, const DA4&, Double);
  KYT_OVERLOAD(I, AccumulateArray, IA&, const IA&, I);
  KYT_OVERLOAD(I, AccumulateArray, IA2&, const IA2&, I);
  KYT_OVERLOAD(I, AccumulateArray, IA3&, const IA3&, I);
  KYT_OVERLOAD(I, AccumulateArray, IA4&, const IA4&, I);
  EXPECT_EQ(Count, 8);
  Count = 0;
  KYT_OVERLOAD(Double, SumOfSquaredDiffs, const DA&, const DA&);
  // The Integer is present only where a 1-D array meets a 2-D one; two 1-D arrays need none.
  KYT_OVERLOAD(Double, SumOfSquaredDiffs, const DA&, const DA2&, I);
  EXPECT_EQ(Count, 2);
  Count = 0;
  KYT_OVERLOAD(Boolean, IsMonotone, const DA&);
  KYT_OVERLOAD(Boolean, IsMonotone, const IA&);
  KYT_OVERLOAD(Boolean, IsStrictlyMonotone, const DA&);
  KYT_OVERLOAD(Boolean, IsStrictlyMonotone, const IA&);
  // Besides the Boolean answer, two values of the element type come back, Double& for DA and I&
  // for IA.
  KYT_OVERLOAD(Boolean, IsDichotomous, const DA&, Double&, Double&);
  KYT_OVERLOAD(Boolean, IsDichotomous, const IA&, I&, I&);
  KYT_OVERLOAD(void, BoundingRect, const IA2&, I&, I&, I&, I&);
  KYT_OVERLOAD(void, BoundingRect, const DA2&, I&, I&, I&, I&);
  // Each input type has a form with one value and a form with two, told apart by their arity. The
  // output is a Boolean array of the same number of dimensions as the input.
  KYT_OVERLOAD(I, DichotomizeArray, const DA2&, Double, BA2&);
  KYT_OVERLOAD(I, DichotomizeArray, const DA2&, Double, Double, BA2&);
  KYT_OVERLOAD(I, DichotomizeArray, const IA2&, I, BA2&);
  KYT_OVERLOAD(I, DichotomizeArray, const IA2&, I, I, BA2&);
  KYT_OVERLOAD(I, DichotomizeArray, const IA&, I, BA&);
  KYT_OVERLOAD(I, DichotomizeArray, const IA&, I, I, BA&);
  // In contrast to DichotomizeArray, this changes the DA2 it is given and has no output array.
  KYT_OVERLOAD(I, DiscretizeArray, DA2&, I, Double, Double, Double, Double);
  EXPECT_EQ(Count, 15);
}

#undef KYT_OVERLOAD

}  // namespace
}  // namespace kyt
