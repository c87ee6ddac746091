// KYT_openarrays: the flat family of free routines over the dynamic-array types of the
// foundation (TDoubleArray ... TDouble4DArray, TIntArray ... TInt4DArray, TSingleArray,
// TBoolArray, TBool2DArray). The unit keeps no state; every routine works on its arguments.
//
// Conventions of the whole family:
//  - Layout: a cell is Data[Col][Row][Layer][TimeSlot]; every index is zero-based.
//  - Shape: the length of each dimension is read from the first element of the level above
//    (columns = Length(Data), rows = Length(Data[0]), ...). Levels are tested outside in; the
//    first empty one gives the routine's empty-input result. An array whose inner arrays are
//    not all as long as the first one at their level (ragged) is refused as a shape that does
//    not fit: -2 for a status, the no-cell value for MaxArray/MinArray, nothing done by
//    SerializeArray, false from RemoveRow/RemoveColumn.
//  - Status: 0 success; -1 an array has no element at a level the routine reads; -2 a bound
//    outside its dimension, a reversed range, or shapes that do not fit; further codes as
//    stated per routine. Counts and positions are 0 or more; they are computed in 64 bits
//    and saturate at 2147483647 when returned as an Integer.
//  - Windows: inclusive zero-based bounds, low corner first (LowCol, LowRow, HighCol,
//    HighRow ...), unless a routine says otherwise.
//  - Failed calls: every argument is checked before anything is written, so a failed call
//    leaves its outputs as they were. Outputs that a routine shapes are built aside and
//    moved into place at the end, so an output may be the same variable as an input.
//  - Integer arithmetic wraps around in 32-bit two's complement without a report.
//  - Element conversions: Double to Integer limits the value to -2147483648.0 ..
//    2147483647.0 and rounds halves to even (a NaN gives 0); Double to Single takes the
//    nearest Single (an infinity beyond its range); Single and Integer to Double are exact.
//  - Boolean cells are one byte; any non-zero byte counts as true, and a routine that
//    writes a truth value stores 1 for true.
//  - No routine here touches the progress and abort hooks. Nothing raises except the
//    out-of-memory error of the standard library when an output cannot be shaped.
#pragma once

#include <span>

#include "core/KYT_kytbase.h"

namespace kyt {

// ==== Cloning, conversion, reversal and absolute values =====================================

// Copies SrcArray into DestArray, which afterwards has exactly SrcArray's shape and storage of
// its own, converting the cells where the types differ. 0, or -1 when SrcArray has no element
// at one of its levels (DestArray is then left as it was).
Integer CloneArray(const TBoolArray& SrcArray, TBoolArray& DestArray);
Integer CloneArray(const TBool2DArray& SrcArray, TBool2DArray& DestArray);
Integer CloneArray(const TDoubleArray& SrcArray, TDoubleArray& DestArray);
Integer CloneArray(const TDouble2DArray& SrcArray, TDouble2DArray& DestArray);
Integer CloneArray(const TDouble3DArray& SrcArray, TDouble3DArray& DestArray);
Integer CloneArray(const TDouble4DArray& SrcArray, TDouble4DArray& DestArray);
Integer CloneArray(const TIntArray& SrcArray, TIntArray& DestArray);
Integer CloneArray(const TInt2DArray& SrcArray, TInt2DArray& DestArray);
Integer CloneArray(const TInt3DArray& SrcArray, TInt3DArray& DestArray);
Integer CloneArray(const TInt4DArray& SrcArray, TInt4DArray& DestArray);
Integer CloneArray(const TSingleArray& SrcArray, TDoubleArray& DestArray);
Integer CloneArray(const TDoubleArray& SrcArray, TSingleArray& DestArray);
Integer CloneArray(const TDoubleArray& SrcArray, TIntArray& DestArray);
Integer CloneArray(const TDouble2DArray& SrcArray, TInt2DArray& DestArray);
Integer CloneArray(const TDouble3DArray& SrcArray, TInt3DArray& DestArray);
Integer CloneArray(const TDouble4DArray& SrcArray, TInt4DArray& DestArray);
Integer CloneArray(const TIntArray& SrcArray, TDoubleArray& DestArray);
Integer CloneArray(const TInt2DArray& SrcArray, TDouble2DArray& DestArray);
Integer CloneArray(const TInt3DArray& SrcArray, TDouble3DArray& DestArray);
Integer CloneArray(const TInt4DArray& SrcArray, TDouble4DArray& DestArray);

// DestArray[i] := SrcArray[n - 1 - i], converted. 0, or -1 for an empty SrcArray (DestArray
// left as it was).
Integer CloneAndReverseArray(const TBoolArray& SrcArray, TBoolArray& DestArray);
Integer CloneAndReverseArray(const TIntArray& SrcArray, TIntArray& DestArray);
Integer CloneAndReverseArray(const TDoubleArray& SrcArray, TDoubleArray& DestArray);
Integer CloneAndReverseArray(const TSingleArray& SrcArray, TDoubleArray& DestArray);
Integer CloneAndReverseArray(const TDoubleArray& SrcArray, TSingleArray& DestArray);
Integer CloneAndReverseArray(const TDoubleArray& SrcArray, TIntArray& DestArray);
Integer CloneAndReverseArray(const TIntArray& SrcArray, TDoubleArray& DestArray);

// DestArray gets Data's shape, TrueValue where a cell is true and FalseValue where it is
// false. 0, or -1 when Data has no element (two dimensions: no column or an empty first
// column); DestArray is then left as it was.
Integer BoolToNumArray(const TBoolArray& Data, Integer FalseValue, Integer TrueValue,
                       TIntArray& DestArray);
Integer BoolToNumArray(const TBoolArray& Data, Double FalseValue, Double TrueValue,
                       TDoubleArray& DestArray);
Integer BoolToNumArray(const TBool2DArray& Data, Integer FalseValue, Integer TrueValue,
                       TInt2DArray& DestArray);
Integer BoolToNumArray(const TBool2DArray& Data, Double FalseValue, Double TrueValue,
                       TDouble2DArray& DestArray);

// Replaces every cell by its absolute value, in place: Doubles lose their sign bit (-0.0
// becomes 0.0, a NaN stays a NaN); Integers are negated with wrap-around, so -2147483648
// stays -2147483648. 0, or -1 when Data has no element at one of its levels.
Integer AbsValArray(TDoubleArray& Data);
Integer AbsValArray(TDouble2DArray& Data);
Integer AbsValArray(TDouble3DArray& Data);
Integer AbsValArray(TDouble4DArray& Data);
Integer AbsValArray(TIntArray& Data);
Integer AbsValArray(TInt2DArray& Data);
Integer AbsValArray(TInt3DArray& Data);
Integer AbsValArray(TInt4DArray& Data);

// ==== Equality and extremes ==================================================================
// Cells are visited column by column, within a column row by row (the first index changes
// slowest). Comparisons are strict: among equal extremes the first one visited keeps its
// position, and a NaN is never taken as a new extreme (a NaN in the first cell of the
// whole-array forms stays the result).

// True when both arrays have the same lengths at every level and the same cells. Two empty
// arrays are equal; so are two arrays with the same number of columns whose inner arrays are
// all empty.
Boolean EqualArrays(const TIntArray& Data1, const TIntArray& Data2);
Boolean EqualArrays(const TInt2DArray& Data1, const TInt2DArray& Data2);
Boolean EqualArrays(const TInt3DArray& Data1, const TInt3DArray& Data2);
Boolean EqualArrays(const TInt4DArray& Data1, const TInt4DArray& Data2);

// The largest / smallest cell, with its position in the forms that have position outputs.
// An array without cells gives a fixed value and leaves the position outputs as they were:
// Integer forms -2147483648 (MaxArray) / 2147483647 (MinArray); Double forms of one and two
// dimensions -2147483648.0 / 2147483647.0; Double forms of three and four dimensions
// -uc_MaxDouble / uc_MaxDouble.
Integer MaxArray(const TIntArray& Data, Integer& Ix);
Integer MaxArray(const TIntArray& Data);
Double MaxArray(const TDoubleArray& Data, Integer& Ix);
Double MaxArray(const TDoubleArray& Data);
Integer MaxArray(const TInt2DArray& Data, Integer& ColIx, Integer& RowIx);
Integer MaxArray(const TInt2DArray& Data);
Double MaxArray(const TDouble2DArray& Data, Integer& ColIx, Integer& RowIx);
Double MaxArray(const TDouble2DArray& Data);
Integer MaxArray(const TInt3DArray& Data);
Double MaxArray(const TDouble3DArray& Data);
Integer MaxArray(const TInt4DArray& Data);
Double MaxArray(const TDouble4DArray& Data);

Integer MinArray(const TIntArray& Data, Integer& Ix);
Integer MinArray(const TIntArray& Data);
Double MinArray(const TDoubleArray& Data, Integer& Ix);
Double MinArray(const TDoubleArray& Data);
Integer MinArray(const TInt2DArray& Data, Integer& ColIx, Integer& RowIx);
Integer MinArray(const TInt2DArray& Data);
Double MinArray(const TDouble2DArray& Data, Integer& ColIx, Integer& RowIx);
Double MinArray(const TDouble2DArray& Data);
Integer MinArray(const TInt3DArray& Data);
Double MinArray(const TDouble3DArray& Data);
Integer MinArray(const TInt4DArray& Data);
Double MinArray(const TDouble4DArray& Data);

// Both extremes. Minimum and Maximum (and the positions, which become 0) are set to start
// values before anything is checked: uc_MaxSingle / -uc_MaxSingle for Singles (compared and
// stored as Doubles), uc_MaxDouble / -uc_MaxDouble for Doubles, 2147483647 / -2147483648 for
// Integers. Status 0; -1 when Data has no cell (the outputs keep the start values); -2 in the
// window forms for a bound below 0 or beyond the last index of its dimension.
// Whole-array forms start from the first cell. Window forms start from the start values and
// do not test the order of their bounds: a reversed window reads no cell and returns 0.
// The span forms read any contiguous sequence through a private copy taken on entry.
Integer MinMaxArray(const TSingleArray& Data, Double& Minimum, Double& Maximum);
Integer MinMaxArray(const TDoubleArray& Data, Double& Minimum, Double& Maximum);
Integer MinMaxArray(std::span<const Double> Data, Double& Minimum, Double& Maximum);
Integer MinMaxArray(const TDouble2DArray& Data, Double& Minimum, Double& Maximum);
Integer MinMaxArray(const TDouble3DArray& Data, Double& Minimum, Double& Maximum);
Integer MinMaxArray(const TDouble4DArray& Data, Double& Minimum, Double& Maximum);
Integer MinMaxArray(const TDoubleArray& Data, Integer LowElem, Integer HighElem, Double& Minimum,
                    Double& Maximum, Integer& MinIx, Integer& MaxIx);
Integer MinMaxArray(const TDouble2DArray& Data, Integer LowCol, Integer LowRow, Integer HighCol,
                    Integer HighRow, Double& Minimum, Double& Maximum, Integer& MinCol,
                    Integer& MinRow, Integer& MaxCol, Integer& MaxRow);
Integer MinMaxArray(const TIntArray& Data, Integer& Minimum, Integer& Maximum);
Integer MinMaxArray(std::span<const Integer> Data, Integer& Minimum, Integer& Maximum);
Integer MinMaxArray(const TInt2DArray& Data, Integer& Minimum, Integer& Maximum);
Integer MinMaxArray(const TInt3DArray& Data, Integer& Minimum, Integer& Maximum);
Integer MinMaxArray(const TInt4DArray& Data, Integer& Minimum, Integer& Maximum);
Integer MinMaxArray(const TIntArray& Data, Integer LowElem, Integer HighElem, Integer& Minimum,
                    Integer& Maximum, Integer& MinIx, Integer& MaxIx);
Integer MinMaxArray(const TInt2DArray& Data, Integer LowCol, Integer LowRow, Integer HighCol,
                    Integer HighRow, Integer& Minimum, Integer& Maximum, Integer& MinCol,
                    Integer& MinRow, Integer& MaxCol, Integer& MaxRow);

// ==== Copying blocks, rows and columns; counting true cells =================================

// Copies all of SrcArray, or the window Low..High of it, into the existing DestArray with
// the window's low corner at the destination position, cell by cell in scan order. DestArray
// keeps its shape. 0; -1 when SrcArray or DestArray has no cell; -2 for a destination
// position outside DestArray, a window bound outside SrcArray, a reversed window, or a block
// that does not fit into DestArray.
Integer CopyArray(const TBoolArray& SrcArray, Integer DestElem, TBoolArray& DestArray);
Integer CopyArray(const TDoubleArray& SrcArray, Integer DestElem, TDoubleArray& DestArray);
Integer CopyArray(const TIntArray& SrcArray, Integer DestElem, TIntArray& DestArray);
Integer CopyArray(const TDoubleArray& SrcArray, Integer LowElem, Integer HighElem, Integer DestElem,
                  TDoubleArray& DestArray);
Integer CopyArray(const TIntArray& SrcArray, Integer LowElem, Integer HighElem, Integer DestElem,
                  TIntArray& DestArray);
Integer CopyArray(const TBool2DArray& SrcArray, Integer DestCol, Integer DestRow,
                  TBool2DArray& DestArray);
Integer CopyArray(const TDouble2DArray& SrcArray, Integer DestCol, Integer DestRow,
                  TDouble2DArray& DestArray);
Integer CopyArray(const TInt2DArray& SrcArray, Integer DestCol, Integer DestRow,
                  TInt2DArray& DestArray);
Integer CopyArray(const TDouble2DArray& SrcArray, Integer LowCol, Integer LowRow, Integer HighCol,
                  Integer HighRow, Integer DestCol, Integer DestRow, TDouble2DArray& DestArray);
Integer CopyArray(const TInt2DArray& SrcArray, Integer LowCol, Integer LowRow, Integer HighCol,
                  Integer HighRow, Integer DestCol, Integer DestRow, TInt2DArray& DestArray);
Integer CopyArray(const TDouble3DArray& SrcArray, Integer DestCol, Integer DestRow,
                  Integer DestLayer, TDouble3DArray& DestArray);
Integer CopyArray(const TInt3DArray& SrcArray, Integer DestCol, Integer DestRow, Integer DestLayer,
                  TInt3DArray& DestArray);
Integer CopyArray(const TDouble3DArray& SrcArray, Integer LowCol, Integer LowRow, Integer LowLayer,
                  Integer HighCol, Integer HighRow, Integer HighLayer, Integer DestCol,
                  Integer DestRow, Integer DestLayer, TDouble3DArray& DestArray);
Integer CopyArray(const TInt3DArray& SrcArray, Integer LowCol, Integer LowRow, Integer LowLayer,
                  Integer HighCol, Integer HighRow, Integer HighLayer, Integer DestCol,
                  Integer DestRow, Integer DestLayer, TInt3DArray& DestArray);
Integer CopyArray(const TDouble4DArray& SrcArray, Integer DestCol, Integer DestRow,
                  Integer DestLayer, Integer DestTimeSlot, TDouble4DArray& DestArray);
Integer CopyArray(const TInt4DArray& SrcArray, Integer DestCol, Integer DestRow, Integer DestLayer,
                  Integer DestTimeSlot, TInt4DArray& DestArray);
Integer CopyArray(const TDouble4DArray& SrcArray, Integer LowCol, Integer LowRow, Integer LowLayer,
                  Integer LowTimeSlot, Integer HighCol, Integer HighRow, Integer HighLayer,
                  Integer HighTimeSlot, Integer DestCol, Integer DestRow, Integer DestLayer,
                  Integer DestTimeSlot, TDouble4DArray& DestArray);
Integer CopyArray(const TInt4DArray& SrcArray, Integer LowCol, Integer LowRow, Integer LowLayer,
                  Integer LowTimeSlot, Integer HighCol, Integer HighRow, Integer HighLayer,
                  Integer HighTimeSlot, Integer DestCol, Integer DestRow, Integer DestLayer,
                  Integer DestTimeSlot, TInt4DArray& DestArray);

// CopyArrayColumn: DestArray becomes SrcArray[Col][FirstRow..LastRow]; CopyArrayRow:
// DestArray becomes SrcArray[FirstCol..LastCol][Row]. Checked in this order: -1 SrcArray has
// no column or an empty first column; -2 the range reversed or a bound outside its
// dimension; -3 the line (Col, Row) outside its dimension. 0 on success.
Integer CopyArrayColumn(const TDouble2DArray& SrcArray, Integer Col, Integer FirstRow,
                        Integer LastRow, TDoubleArray& DestArray);
Integer CopyArrayColumn(const TInt2DArray& SrcArray, Integer Col, Integer FirstRow, Integer LastRow,
                        TIntArray& DestArray);
Integer CopyArrayColumn(const TBool2DArray& SrcArray, Integer Col, Integer FirstRow,
                        Integer LastRow, TBoolArray& DestArray);
Integer CopyArrayRow(const TDouble2DArray& SrcArray, Integer Row, Integer FirstCol, Integer LastCol,
                     TDoubleArray& DestArray);
Integer CopyArrayRow(const TInt2DArray& SrcArray, Integer Row, Integer FirstCol, Integer LastCol,
                     TIntArray& DestArray);
Integer CopyArrayRow(const TBool2DArray& SrcArray, Integer Row, Integer FirstCol, Integer LastCol,
                     TBoolArray& DestArray);

// Like CopyArrayColumn / CopyArrayRow, but into the existing DestArray from DestElem on; a
// copy longer than the room left is cut at the end of DestArray (still 0). Adds -4: DestElem
// below 0 or not below the length of DestArray (so also an empty DestArray).
Integer Copy2DColTo1DArray(const TDouble2DArray& SrcArray, Integer Col, Integer FirstRow,
                           Integer LastRow, TDoubleArray& DestArray, Integer DestElem);
Integer Copy2DRowTo1DArray(const TDouble2DArray& SrcArray, Integer Row, Integer FirstCol,
                           Integer LastCol, TDoubleArray& DestArray, Integer DestElem);

// Copies SrcArray[LowElem..HighElem] down column DestCol from DestRow on (CopyToArrayColumn)
// or along row DestRow from DestCol on (CopyToArrayRow), stopping at the edge of DestArray.
// The pair (0, 0) means all of SrcArray (an empty source then copies nothing); a reversed
// window copies nothing. 0 (copied as far as the destination reaches); -1 a source window
// other than (0, 0) with a bound outside SrcArray; -2 a destination position outside
// DestArray or an empty DestArray (tested after the source window, and wins over -1).
Integer CopyToArrayColumn(const TDoubleArray& SrcArray, Integer LowElem, Integer HighElem,
                          Integer DestCol, Integer DestRow, TDouble2DArray& DestArray);
Integer CopyToArrayColumn(const TIntArray& SrcArray, Integer LowElem, Integer HighElem,
                          Integer DestCol, Integer DestRow, TInt2DArray& DestArray);
Integer CopyToArrayColumn(const TBoolArray& SrcArray, Integer LowElem, Integer HighElem,
                          Integer DestCol, Integer DestRow, TBool2DArray& DestArray);
Integer CopyToArrayRow(const TDoubleArray& SrcArray, Integer LowElem, Integer HighElem,
                       Integer DestCol, Integer DestRow, TDouble2DArray& DestArray);
Integer CopyToArrayRow(const TIntArray& SrcArray, Integer LowElem, Integer HighElem,
                       Integer DestCol, Integer DestRow, TInt2DArray& DestArray);
Integer CopyToArrayRow(const TBoolArray& SrcArray, Integer LowElem, Integer HighElem,
                       Integer DestCol, Integer DestRow, TBool2DArray& DestArray);

// The number of true cells, or -1 when Data has no element (two dimensions: no column or an
// empty first column). The window form takes its bounds pair by pair (columns first); the
// pair (0, 0) means the whole dimension, a reversed pair is exchanged, and a bound below 0
// or not below its dimension gives -2.
Integer CountTrueCellsOfArray(const TBoolArray& Data);
Integer CountTrueCellsOfArray(const TBool2DArray& Data);
Integer CountTrueCellsOfArray(const TBool2DArray& Data, Integer LowCol, Integer HighCol,
                              Integer LowRow, Integer HighRow);

// ==== Filling ================================================================================
// Every fill overwrites cells of an existing array in place and never changes its lengths.
// Status 0; -1 when a tested level is empty; -2 as stated per routine. All tests run before
// the first write.

// Value into every cell, or into every cell of the block Low..High (-2 for a bound outside
// its dimension or a reversed pair).
Integer FillArray(TBoolArray& Data, Boolean Value);
Integer FillArray(TBool2DArray& Data, Boolean Value);
Integer FillArray(TIntArray& Data, Integer Value);
Integer FillArray(TInt2DArray& Data, Integer Value);
Integer FillArray(TInt3DArray& Data, Integer Value);
Integer FillArray(TInt4DArray& Data, Integer Value);
Integer FillArray(TDoubleArray& Data, Double Value);
Integer FillArray(TDouble2DArray& Data, Double Value);
Integer FillArray(TDouble3DArray& Data, Double Value);
Integer FillArray(TDouble4DArray& Data, Double Value);
Integer FillArray(TIntArray& Data, Integer Value, Integer LowElem, Integer HighElem);
Integer FillArray(TInt2DArray& Data, Integer Value, Integer LowCol, Integer LowRow, Integer HighCol,
                  Integer HighRow);
Integer FillArray(TInt3DArray& Data, Integer Value, Integer LowCol, Integer LowRow,
                  Integer LowLayer, Integer HighCol, Integer HighRow, Integer HighLayer);
Integer FillArray(TInt4DArray& Data, Integer Value, Integer LowCol, Integer LowRow,
                  Integer LowLayer, Integer LowTimeSlot, Integer HighCol, Integer HighRow,
                  Integer HighLayer, Integer HighTimeSlot);
Integer FillArray(TDoubleArray& Data, Double Value, Integer LowElem, Integer HighElem);
Integer FillArray(TDouble2DArray& Data, Double Value, Integer LowCol, Integer LowRow,
                  Integer HighCol, Integer HighRow);
Integer FillArray(TDouble3DArray& Data, Double Value, Integer LowCol, Integer LowRow,
                  Integer LowLayer, Integer HighCol, Integer HighRow, Integer HighLayer);
Integer FillArray(TDouble4DArray& Data, Double Value, Integer LowCol, Integer LowRow,
                  Integer LowLayer, Integer LowTimeSlot, Integer HighCol, Integer HighRow,
                  Integer HighLayer, Integer HighTimeSlot);

// An arithmetic series. One dimension: cell i := Start + i * Step (for Doubles from the index
// converted to Double, so no rounding accumulates). More dimensions: a running value that
// starts at Start is stored into each cell in scan order (down the first column, then the
// second ...) and then has Step added, so Double rounding accumulates. Integer arithmetic
// wraps around. The short forms use Start 0 and Step 1. The 4-D form tests only the first
// three levels for emptiness (empty innermost arrays: 0, nothing written).
Integer FillArraySerial(TIntArray& Data, Integer Start, Integer Step);
Integer FillArraySerial(TInt2DArray& Data, Integer Start, Integer Step);
Integer FillArraySerial(TInt3DArray& Data, Integer Start, Integer Step);
Integer FillArraySerial(TIntArray& Data);
Integer FillArraySerial(TInt2DArray& Data);
Integer FillArraySerial(TInt3DArray& Data);
Integer FillArraySerial(TDoubleArray& Data, Double Start, Double Step);
Integer FillArraySerial(TDouble2DArray& Data, Double Start, Double Step);
Integer FillArraySerial(TDouble3DArray& Data, Double Start, Double Step);
Integer FillArraySerial(TDouble4DArray& Data, Double Start, Double Step);
Integer FillArraySerial(TDoubleArray& Data);
Integer FillArraySerial(TDouble2DArray& Data);
Integer FillArraySerial(TDouble3DArray& Data);

// Value into every cell whose indices are all equal, 0 into every other cell; -2 when the
// lengths of the dimensions are not all equal.
Integer FillDiagArray(TInt2DArray& Data, Integer Value);
Integer FillDiagArray(TInt3DArray& Data, Integer Value);
Integer FillDiagArray(TInt4DArray& Data, Integer Value);
Integer FillDiagArray(TDouble2DArray& Data, Double Value);
Integer FillDiagArray(TDouble3DArray& Data, Double Value);
Integer FillDiagArray(TDouble4DArray& Data, Double Value);

// Random fills. Each reseeds the shared random generator from the clock (Randomize), so a
// seed set beforehand does not repeat their values; all but the AllowDup form reseed before
// their tests, even when they then fail.
// FillRandomNormal: a normal deviate (RandG) per cell; -2 for StdDev < 0 (StdDev 0 fills
// with Mean).
Integer FillRandomNormal(TDoubleArray& Data, Double Mean, Double StdDev);
Integer FillRandomNormal(TDouble2DArray& Data, Double Mean, Double StdDev);
Integer FillRandomNormal(TDouble3DArray& Data, Double Mean, Double StdDev);
Integer FillRandomNormal(TDouble4DArray& Data, Double Mean, Double StdDev);
// Lo + r * (Hi - Lo) per cell for Doubles, with r uniform in [0, 1); for Integers Lo plus the
// largest integer not above r * (Hi - Lo), so the values run from Lo to Hi - 1 (Lo when
// Lo = Hi). -2 for Lo > Hi.
Integer FillRandomUniform(TDoubleArray& Data, Double Lo, Double Hi);
Integer FillRandomUniform(TDouble2DArray& Data, Double Lo, Double Hi);
Integer FillRandomUniform(TDouble3DArray& Data, Double Lo, Double Hi);
Integer FillRandomUniform(TDouble4DArray& Data, Double Lo, Double Hi);
Integer FillRandomUniform(TIntArray& Data, Integer Lo, Integer Hi);
Integer FillRandomUniform(TInt2DArray& Data, Integer Lo, Integer Hi);
Integer FillRandomUniform(TInt3DArray& Data, Integer Lo, Integer Hi);
Integer FillRandomUniform(TInt4DArray& Data, Integer Lo, Integer Hi);
// Values Lo..Hi inclusive: with repeats (AllowDup true), or all distinct (AllowDup false: a
// uniformly random selection in uniformly random order, every position equally likely to
// hold every value). Tested in this order: -1 empty Data; -2 Lo > Hi; without repeats -3
// when Hi - Lo + 1 is below the length of Data, then -4 when it is above 1000000 (-4 wins).
// Reseeds only when the tests pass.
Integer FillRandomUniform(TIntArray& Data, Integer Lo, Integer Hi, Boolean AllowDup);

// ==== Reshaping ==============================================================================

// Dest := the cells of Data one row after another (Dest[c + nc * r] = Data[c][r]), or with
// ByColumns one column after another (Dest[r + nr * c] = Data[c][r]). With no column or an
// empty first column, Dest keeps its content.
void SerializeArray(const TDouble2DArray& Data, Boolean ByColumns, TDoubleArray& Dest);
void SerializeArray(const TInt2DArray& Data, Boolean ByColumns, TIntArray& Dest);

// Deletes one row (from every column) or one column; false and no change when the row or
// column does not exist.
Boolean RemoveRow(TDouble2DArray& Data, Integer row);
Boolean RemoveRow(TInt2DArray& Data, Integer row);
Boolean RemoveColumn(TDouble2DArray& Data, Integer col);
Boolean RemoveColumn(TInt2DArray& Data, Integer col);

// Sorts Data (comb sort of the scalar mathematics) and keeps each value once; returns the
// number of values removed, or -1 (Data unchanged) with fewer than two values.
Integer SortAndRemoveDuplicates(TIntArray& Data, Boolean Ascending);

// Puts Data into a random order that is one cycle through all positions: for i from n - 1
// down to 1, Data[i] is exchanged with Data[Random(i)], so no value keeps its place. Draws
// from the shared generator without reseeding it. 0, or -1 with fewer than two values.
Integer ShuffleArray(TIntArray& Data);
Integer ShuffleArray(TDoubleArray& Data);

// Reverses the order of the cells along dimension Dim (1 columns or elements, 2 rows,
// 3 layers, 4 time slots). 0; -1 an empty level; -2 Dim not a dimension of the array.
Integer FlipDimArray(TDoubleArray& Data, Integer Dim);
Integer FlipDimArray(TDouble2DArray& Data, Integer Dim);
Integer FlipDimArray(TDouble3DArray& Data, Integer Dim);
Integer FlipDimArray(TDouble4DArray& Data, Integer Dim);
Integer FlipDimArray(TIntArray& Data, Integer Dim);
Integer FlipDimArray(TInt2DArray& Data, Integer Dim);
Integer FlipDimArray(TInt3DArray& Data, Integer Dim);
Integer FlipDimArray(TInt4DArray& Data, Integer Dim);

}  // namespace kyt
