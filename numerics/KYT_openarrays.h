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
//  - No routine here touches the progress and abort hooks, except the index sort SortArray
//    and the matrix inverse InvertArray. Nothing raises except the retired vector copies and
//    the out-of-memory error of the standard library when an output cannot be shaped.
#pragma once

#include <span>

#include "core/KYT_kytbase.h"

namespace kyt {

class TColorArray;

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
// -uc_MaxDouble / uc_MaxDouble. NaN cells are passed over wherever they stand (as numpy's
// nanmax / nanmin): NaN only where no cell holds a number, with the first cell's position.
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
// Whole-array forms scan every cell and pass NaN cells over wherever they stand (NaN only
// where no cell holds a number). Window forms start from the first number in
// the window (NaN cells are passed over), so that cells of every magnitude are found; they
// keep the start values (positions 0) where the window holds no number, and do not test the
// order of their bounds: a reversed window reads no cell and returns 0.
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

// ==== Reciprocal, Boolean negation and matrix inversion =====================================

// Every cell x := 1 / x in place; a cell equal to 0 (either sign) gets ZeroReplacement, an
// infinity gives 0, a NaN stays a NaN. 0, or -1 for an empty level (nothing changed); the
// 4-D form tests only the first three levels (empty innermost arrays: 0, nothing changed).
Integer ReciprocalArray(TDoubleArray& Data, Double ZeroReplacement);
Integer ReciprocalArray(TDouble2DArray& Data, Double ZeroReplacement);
Integer ReciprocalArray(TDouble3DArray& Data, Double ZeroReplacement);
Integer ReciprocalArray(TDouble4DArray& Data, Double ZeroReplacement);

// Boolean negation of every cell in place. 0, or -1 for an empty Data (two dimensions: no
// column or an empty first column).
Integer InvertArray(TBoolArray& Data);
Integer InvertArray(TBool2DArray& Data);

// Replaces the square matrix Data (row r, column c in Data[c][r]) by its inverse: Crout's LU
// decomposition with row pivoting on magnitudes scaled by each row's largest one, then one
// forward and back substitution per column of the identity; the operations and their order
// are fixed, so results are reproducible to the last bit. Adds 1 to ProcStat (and calls
// MathFeedBackProc) once per column in the decomposition and once per column in the solve,
// and stops with -4 at the next test when AbortMathProc is true (it is never cleared here).
// Status and Data afterwards:
//   0  Data holds the inverse;
//  -1  Data empty, ragged or not square: unchanged;
//  -2  no memory for the working storage: unchanged;
//  -3  singular: a row of zeros, or a pivot of magnitude below 1e-100 times the largest
//      magnitude in its row of the matrix (a test relative to the rows, so that the matrix's
//      scale does not matter: s A inverts for any s for which A does and the inverse is
//      finite); a column whose pivot candidates are all NaN counts as such a pivot. Data
//      unchanged;
//  -4  stopped: unchanged in the scaling pass and in the decomposition, the complete
//      decomposition in the solve.
Integer InvertArray(TDouble2DArray& Data);

// ==== Trace, transposition and the retired vector copies ====================================

// Trace := 0, then the sum of Data[i][i]. 0; -1 no column or an empty first column; -2 not
// square or ragged (Trace stays 0). The Integer sum wraps around.
Integer TraceOfArray(const TDouble2DArray& Data, Double& Trace);
Integer TraceOfArray(const TInt2DArray& Data, Integer& Trace);

// Replaces Data by its transpose (nr columns of nc rows), in storage of its own. 0; -1 no
// column or an empty first column; -2 ragged (both: Data unchanged).
Integer TransposeArray(TDouble2DArray& Data);
Integer TransposeArray(TInt2DArray& Data);
Integer TransposeArray(TBool2DArray& Data);

// Retired: always raise EKYTError "deprecated function, see help for details" and change
// nothing. Use CopyToArrayColumn / CopyToArrayRow, which take the same parameters.
Integer CopyVectorToArrayColumn(const TDoubleArray& Vector, Integer FirstElem, Integer LastElem,
                                Integer DestCol, Integer DestRow, TDouble2DArray& Data);
Integer CopyVectorToArrayColumn(const TIntArray& Vector, Integer FirstElem, Integer LastElem,
                                Integer DestCol, Integer DestRow, TInt2DArray& Data);
Integer CopyVectorToArrayColumn(const TBoolArray& Vector, Integer FirstElem, Integer LastElem,
                                Integer DestCol, Integer DestRow, TBool2DArray& Data);
Integer CopyVectorToArrayRow(const TDoubleArray& Vector, Integer FirstElem, Integer LastElem,
                             Integer DestCol, Integer DestRow, TDouble2DArray& Data);
Integer CopyVectorToArrayRow(const TIntArray& Vector, Integer FirstElem, Integer LastElem,
                             Integer DestCol, Integer DestRow, TInt2DArray& Data);
Integer CopyVectorToArrayRow(const TBoolArray& Vector, Integer FirstElem, Integer LastElem,
                             Integer DestCol, Integer DestRow, TBool2DArray& Data);

// ==== Matrix algebra =========================================================================
// Matrix view: an array A of nc = Length(A) columns and nr = Length(A[0]) rows stands for the
// nr x nc matrix whose element in row r, column c is A[c][r]; vectors are indexed from 0.
// Status 0; -1 an operand empty at a level; -2 sizes that do not fit (also a ragged
// operand); further codes per routine. Outputs are shaped by the routine and are written
// only on success (a failed call leaves them as they were).

// Matrix forms: Product := Data1 times Data2 (Length(Data2) columns, Length(Data1[0]) rows);
// -2 when Length(Data1) differs from Length(Data2[0]). Every cell is summed over k in
// ascending order (a cache-blocked kernel that keeps this order); a Double cell whose products
// overflowed with both signs (NaN) is formed again in units of powers of two, an infinity of
// its sign where it lies beyond the Double range. Integer cells taken as Double in the mixed
// forms; the Integer form wraps around in 32 bits.
// Vector forms: the outer product Data1 times Data2 transposed, a matrix of Length(Data1)
// rows and Length(Data2) columns: Product[j][i] = Data1[i] * Data2[j].
Integer MultiplyArrays(const TInt2DArray& Data1, const TDouble2DArray& Data2,
                       TDouble2DArray& Product);
Integer MultiplyArrays(const TDouble2DArray& Data1, const TInt2DArray& Data2,
                       TDouble2DArray& Product);
Integer MultiplyArrays(const TDouble2DArray& Data1, const TDouble2DArray& Data2,
                       TDouble2DArray& Product);
Integer MultiplyArrays(const TInt2DArray& Data1, const TInt2DArray& Data2, TInt2DArray& Product);
Integer MultiplyArrays(const TDoubleArray& Data1, const TDoubleArray& Data2,
                       TDouble2DArray& Product);
Integer MultiplyArrays(const TIntArray& Data1, const TIntArray& Data2, TInt2DArray& Product);

// Data = L times U without row exchanges (Doolittle): L unit lower triangular, U upper
// triangular, both n x n. -3 when a pivot U(k, k) of a row but the last is 0 (the
// decomposition would need a row exchange).
Integer LUdecomposition(const TDouble2DArray& Data, TDouble2DArray& L, TDouble2DArray& U);
// P times Data = L times U with partial pivoting (the candidate of largest magnitude, the
// first of equal ones). P is the n x n permutation matrix (P[c][r] = 1 when row r of P Data
// is row c of Data); PivotInfo is the number of row exchanges, so the determinant of Data is
// (-1)^PivotInfo times the product of U's diagonal. A singular matrix is decomposed as well
// (U then has a zero on its diagonal); its status is 0.
Integer LUPdecomposition(const TDouble2DArray& Data, TDouble2DArray& L, TDouble2DArray& U,
                         TInt2DArray& P, Integer& PivotInfo);
// Determinant through LUPdecomposition; 0.0 for an empty, ragged or non-square Data (and
// +0.0 rather than -0.0 for a singular one).
Double Determinant(const TDouble2DArray& Data);
// Eigenvalues and eigenvectors of the symmetric matrix Data by the cyclic Jacobi method (on the
// matrix divided by a power of two near its largest magnitude where that lies outside
// 2^-250 .. 2^250, the eigenvalues scaled back).
// EigVals: the n eigenvalues in descending order. EigFlag true: EigVecs gets n columns,
// column i (EigVecs[i]) the unit eigenvector of EigVals[i], its component of largest
// magnitude (the first of equal ones) positive; EigFlag false: EigVecs is left as it was.
// -3 Data is not symmetric (a pair of cells differs by more than 1e-12 times the largest
// magnitude) or holds a NaN or an infinity; -4 no convergence within 100 sweeps.
Integer EigenDecomposition(const TDouble2DArray& Data, Boolean EigFlag, TDouble2DArray& EigVecs,
                           TDoubleArray& EigVals);
// Rearranges the rows (apRows: Permuted = P Data) or the columns (apColumns: Permuted =
// Data P transposed, so column i of the result is the column of Data that row i of P
// points at) by a permutation matrix P as LUPdecomposition returns it; PermFlag applies the
// inverse permutation instead (P transposed). -2 when P is not n x n with n the number of
// rows (columns) rearranged; -3 when P is not a permutation matrix.
Integer PermuteArray(const TDouble2DArray& Data, const TInt2DArray& P, TApplyColRow ApplyTo,
                     Boolean PermFlag, TDouble2DArray& Permuted);
// DotProd := the sum of Data1[i] * Data2[i] (Integer form wraps; a Double sum or component of
// the cross product whose products overflowed with both signs is formed again in units, an
// infinity of its sign instead of NaN). -1 empty; -2 lengths differ.
Integer VectorDotProduct(const TDoubleArray& Data1, const TDoubleArray& Data2, Double& DotProd);
Integer VectorDotProduct(const TIntArray& Data1, const TIntArray& Data2, Integer& DotProd);
// CrossProd := the cross product of two vectors of three elements (Integer form wraps).
// -1 empty; -2 a vector without exactly three elements.
Integer VectorCrossProduct(const TDoubleArray& Data1, const TDoubleArray& Data2,
                           TDoubleArray& CrossProd);
Integer VectorCrossProduct(const TIntArray& Data1, const TIntArray& Data2, TIntArray& CrossProd);

// ==== Normalization, correlation and object distances =======================================
// Data matrices: the variables are the columns, the observations (objects) the rows.

// Every column (row) with a non-zero sum of squares is divided by the square root of that
// sum (formed in units of a power of two where the squares would under- or overflow; finite
// cells whose root lies beyond the Double range are divided in units as well). 0; -1 when
// some column (row) had a zero sum of squares, or held a NaN or an infinity, and was left as
// it was, or, for NormalizeColumns, when the columns have no rows. An empty Data gives 0; a
// ragged Data gives -2 and changes nothing.
Integer NormalizeColumns(TDouble2DArray& Data);
Integer NormalizeRows(TDouble2DArray& Data);
// Subtracts from every column (row) its mean, in the caller's cells: Data is taken by
// reference because the routine writes it. Means: when not empty on entry it is resized to
// the number of columns (rows) and receives the means; when empty it stays empty. Columns
// without rows: nothing changes and a non-empty Means gets NaNs. A ragged Data changes
// nothing.
void MeanCenterColumnsOfArray(TDouble2DArray& Data, TDoubleArray& Means);
void MeanCenterRowsOfArray(TDouble2DArray& Data, TDoubleArray& Means);
// Pearson correlation of columns Col1 and Col2 over the rows; 0 when fewer than three rows,
// when a column has no variance, or when Data is empty or ragged or a column index lies
// outside it; NaN when a value of either column is NaN or infinite.
Double PearsonCorrCoeffColsOfArray(const TDouble2DArray& Data, Integer Col1, Integer Col2);
// Positions i - 1 where the step Data[i] - Data[i-1] departs from the current reference step
// by more than Tolerance (the reference then becomes that step); returns their number.
// Fewer than three values: 0, BreakPoints untouched. The Integer form uses tolerance 0 and
// forms the steps in 64 bits.
Integer CheckLinearity(const TDoubleArray& Data, Double Tolerance, TIntArray& BreakPoints);
Integer CheckLinearity(const TIntArray& Data, TIntArray& BreakPoints);
// Distance (dmManhattan, dmEuclid, dmEuclidSqr) or similarity (dmJaccard, dmDice) of the
// rows obj1 and obj2 over the columns LowCol..HighCol. Dist := 0 first. Tests in this order,
// the last failing one decides: -1 dmUserDef; -2 an object outside the rows; -3 a column
// bound outside the columns; -4 LowCol > HighCol. dmJaccard and dmDice with a zero
// denominator (both objects all zero) give 0. Sums that leave 2^-400 .. 2^400 are formed again
// in units, as TMatrix::DistanceOfObjects does.
Integer DistanceOfObjects(const TDouble2DArray& Data, TDistMode Mode, Integer obj1, Integer obj2,
                          Integer LowCol, Integer HighCol, Double& Dist);
// HatMat := X (X^T X)^-1 X^T for the n x p matrix X in Data (n x n result). 0; -1 empty
// Data; -2 ragged Data; the status of InvertArray on X^T X otherwise (-3 singular, -4
// stopped ...); HatMat is left as it was on failure. X is taken in units of a power of two
// near its largest magnitude where that lies outside 2^-250 .. 2^250 (H does not depend on it).
Integer CalcHatMatrix(const TDouble2DArray& Data, TDouble2DArray& HatMat);

// ==== Mean, variance, mean absolute deviation and rescaling ==================================
// Windows are inclusive and zero-based (2-D: LowCol, LowRow, HighCol, HighRow). Status 0;
// -1 empty (or ragged 2-D) array; -2 a bound outside or a reversed pair; -3 a statistic of
// finite cells lies beyond the largest Double (cells holding NaN or an infinity give their
// NaN or infinite results with status 0).

// Mean and sample variance (divisor n - 1) of the window, in Double: the mean from a
// compensated sum (data with a large offset keep their mean; cells so near the top of the
// Double range that the sum overflows are summed in units of a power of two), the variance
// formed from the
// deviations from the mean, in units of a power of two where tiny or huge data would under- or
// overflow their squares (one below the Double range is 0); a window of one cell has variance
// 0. Mean and Variance are set to 0 first. -3 when the variance of finite cells lies beyond the
// largest Double: Mean is given, Variance is +infinity.
Integer MeanVarArray(const TDoubleArray& Data, Integer LowElem, Integer HighElem, Double& Mean,
                     Double& Variance);
Integer MeanVarArray(const TIntArray& Data, Integer LowElem, Integer HighElem, Double& Mean,
                     Double& Variance);
Integer MeanVarArray(const TDouble2DArray& Data, Integer LowCol, Integer LowRow, Integer HighCol,
                     Integer HighRow, Double& Mean, Double& Variance);
Integer MeanVarArray(const TInt2DArray& Data, Integer LowCol, Integer LowRow, Integer HighCol,
                     Integer HighRow, Double& Mean, Double& Variance);

// Mean absolute deviation from the mean of the first NumData values of Data (NumData is
// limited to Length(Data)): the mean of |x - Mean|. Mean receives the centre. Fewer than one
// value: 0, with Mean 0. A sum that overflows for finite values (near the top of the Double
// range) is formed again in units of a power of two.
Double MeanAbsDev(const TDoubleArray& Data, Integer NumData, Double& Mean);
Double MeanAbsDev(const TIntArray& Data, Integer NumData, Double& Mean);

// Rescales the cells x of the window in place, x := (x - Param1) / Param2, and returns the
// two constants in Param1 and Param2:
//   sctMeanCenter       Param1 mean, Param2 1
//   sctStandardize      Param1 mean, Param2 the standard deviation (as MeanVarArray, its
//                       root taken directly: finite wherever the Doubles hold it)
//   sctConstSum         Param1 0, Param2 the sum (the sum becomes 1; a plain sum, formed
//                       again in units of a power of two where it overflows)
//   sctConstSquaredSum  Param1 0, Param2 the root of the sum of squares (it becomes 1; formed
//                       in units of a power of two where the squares under- or overflow)
//   sctMaxAbs           Param1 0, Param2 the largest magnitude (the cells fall in -1..1)
//   sctRange            Param1 the minimum, Param2 maximum - minimum (the cells fall in 0..1)
//   sctQNormalize       on entry Param1 is the reference percentile in percent (clamped to
//                       0..100); Param1 the median, Param2 |median - that percentile|, both
//                       by the (n - 1) p rule with linear interpolation
//   sctSquash           Param1 mean, Param2 standard deviation; x := Squash(x, mean,
//                       1 / deviation, 1), a sigmoid through the mean saturating at -1 and 1
//   sctUndefined        nothing changes; Param1 0, Param2 1
// A NaN cell makes each constant that is a statistic of the cells NaN (the largest magnitude
// and the range included). When Param2 comes out 0 (or not finite from cells that are not all
// finite) the cells stay as they were. -3 when Param2 of finite cells lies beyond the largest
// Double (a standard deviation, sum, root of the sum of squares, range or distance of percentiles).
// On a failure status Param1, Param2 and Data are unchanged.
Integer RescaleArray(TDoubleArray& Data, Integer LowElem, Integer HighElem, TRescaleMode Mode,
                     Double& Param1, Double& Param2);
Integer RescaleArray(TDouble2DArray& Data, Integer LowCol, Integer LowRow, Integer HighCol,
                     Integer HighRow, TRescaleMode Mode, Double& Param1, Double& Param2);

// ==== Array file storage =====================================================================
// Text files (StoreArray, LoadArray), lines ending in CR LF (LF accepted):
//   line 1  "KYTARRAY <type> <rank>", type "DOUBLE" or "INTEGER", rank 1 to 4
//   line 2  the comment (Windows-1252; line breaks in it are written as blanks)
//   line 3  the sizes, separated by blanks (columns, rows, layers, time slots)
//   then    the cells, one line per innermost array: 1-D one line, 2-D one line per column,
//           3-D one line per column and row, 4-D per column, row and layer; values separated
//           by blanks, Doubles in the shortest form that reads back to the same Double ('.'
//           as separator, "NAN", "INF", "-INF").
// With StoreFlag (3-D, 4-D) the layers come first: 3-D one line per layer and column
// holding the rows, 4-D per time slot, layer and column; the first line then says
// "KYTARRAY <type> <rank> LAYERS" and LoadArray reads either arrangement.
// StoreArray: 0; -1 empty or ragged Data; -3 the file cannot be written. A comment holding a
// character that Windows-1252 lacks raises EConvertError ("comment: the character U+XXXX cannot
// be written in the code page Windows-1252") before the file is touched.
// LoadArray: 0; -3 the file cannot be opened or read; -4 it does not hold an array of this
// element type and rank, or its cells are missing or not numbers (Data and Comment are then
// left as they were). Every array StoreArray writes reads back equal, 4-D arrays included
// (Doubles to the bit, NaN as a NaN).
Integer StoreArray(const String& FileName, const TDoubleArray& Data, const String& Comment);
Integer StoreArray(const String& FileName, const TDouble2DArray& Data, const String& Comment);
Integer StoreArray(const String& FileName, const TDouble3DArray& Data, const String& Comment);
Integer StoreArray(const String& FileName, const TDouble4DArray& Data, const String& Comment);
Integer StoreArray(const String& FileName, const TIntArray& Data, const String& Comment);
Integer StoreArray(const String& FileName, const TInt2DArray& Data, const String& Comment);
Integer StoreArray(const String& FileName, const TInt3DArray& Data, const String& Comment);
Integer StoreArray(const String& FileName, const TInt4DArray& Data, const String& Comment);
Integer StoreArray(const String& FileName, const TDouble3DArray& Data, Boolean StoreFlag,
                   const String& Comment);
Integer StoreArray(const String& FileName, const TDouble4DArray& Data, Boolean StoreFlag,
                   const String& Comment);
Integer StoreArray(const String& FileName, const TInt3DArray& Data, Boolean StoreFlag,
                   const String& Comment);
Integer StoreArray(const String& FileName, const TInt4DArray& Data, Boolean StoreFlag,
                   const String& Comment);
Integer LoadArray(const String& FileName, TIntArray& Data, String& Comment);
Integer LoadArray(const String& FileName, TInt2DArray& Data, String& Comment);
Integer LoadArray(const String& FileName, TInt3DArray& Data, String& Comment);
Integer LoadArray(const String& FileName, TDoubleArray& Data, String& Comment);
Integer LoadArray(const String& FileName, TDouble2DArray& Data, String& Comment);
Integer LoadArray(const String& FileName, TDouble3DArray& Data, String& Comment);
Integer LoadArray(const String& FileName, TInt4DArray& Data, String& Comment);
Integer LoadArray(const String& FileName, TDouble4DArray& Data, String& Comment);

// Binary files, the layout of the matrix block files: records of 4096 bytes. Record 0 is the
// header: columns, rows, layers, time slots as little-endian 32-bit integers at offsets 0,
// 4, 8, 12 (layers 0 for 2-D, time slots 0 below 4-D); the comment at offset 16 as a length
// byte and up to 255 Windows-1252 characters (a longer comment is cut); the format at offset
// 272, 1 for Doubles, 2 for Integers; the rest zero. The values follow from record 1 on,
// packed without gaps, column index fastest, then row, layer, time slot: Doubles as 8-byte
// and Integers as 4-byte little-endian values; the tail of the last record is zero.
// SaveBinaryArray raises the file error of the stream (EFCreateError, EWriteError) when the
// file cannot be created or written, and EConvertError ("data identifier: the character
// U+XXXX cannot be written in the code page Windows-1252") for a comment holding a character
// that Windows-1252 lacks (the previous file left as it was); for an empty or ragged Data it
// writes nothing.
// LoadBinaryArray: 0; -1 the file cannot be opened; -2 it is too short for its sizes or
// cannot be read; -3 the header does not fit this overload (format, or a layer / time-slot
// count that does not match the rank); -4 a size of the rank below 1 (Data and Comment left
// as they were on failure). The sizes are checked against the file's length before anything
// is allocated. LoadFlag false skips the format test (the values are then read as this
// overload's element type).
// ReadBinaryArrayHeader: true and the header's items when the file holds a header of
// format 1 or 2 with no size below 0; false (outputs untouched) otherwise, also when the
// file is missing or shorter than a header. HeaderInfo is the format (1 Doubles, 2 Integers); sizes
// beyond the stored rank are reported as stored (0).
void SaveBinaryArray(const String& FileName, const TInt2DArray& Data, const String& Comment);
void SaveBinaryArray(const String& FileName, const TDouble2DArray& Data, const String& Comment);
void SaveBinaryArray(const String& FileName, const TDouble3DArray& Data, const String& Comment);
void SaveBinaryArray(const String& FileName, const TDouble4DArray& Data, const String& Comment);
Integer LoadBinaryArray(const String& FileName, TInt2DArray& Data, String& Comment,
                        Boolean LoadFlag);
Integer LoadBinaryArray(const String& FileName, TDouble2DArray& Data, String& Comment,
                        Boolean LoadFlag);
Integer LoadBinaryArray(const String& FileName, TDouble3DArray& Data, String& Comment,
                        Boolean LoadFlag);
Integer LoadBinaryArray(const String& FileName, TDouble4DArray& Data, String& Comment,
                        Boolean LoadFlag);
Boolean ReadBinaryArrayHeader(const String& FileName, Integer& NrCols, Integer& NrRows,
                              Integer& NrLayers, Integer& NrTimeSlots, String& Comment,
                              Integer& HeaderInfo);

// ==== Masks and shapes =======================================================================
// A mask is a TBool2DArray of the data's shape; a true cell excludes the data cell.

// Sets the cells of a shape to true (never clears a cell, never resizes Mask). Params in
// index units: skRectangle x1, y1, x2, y2 (corners included; nothing when x1 > x2 or
// y1 > y2); skEllipse x1, y1, x2, y2 (the box; the ellipse is centred on
// ((x1 + x2) div 2, (y1 + y2) div 2) with the semi-axes (x2 - x1) / 2 and (y2 - y1) / 2, and a
// cell of the box is set when it lies on or inside it; a zero semi-axis gives a line);
// skCircle cx, cy, r (cells with (x - cx)^2 + (y - cy)^2 <= r^2); skRing cx, cy, r1, r2
// (r1^2 <= distance^2 <= r2^2, the radii exchanged when r2 < r1). Cells of a shape outside
// Mask are skipped. 0; -1 Params does not hold 4 values (3 for skCircle); -2 a radius below 0,
// which wins over -1 when that value is present.
Integer CreateMaskShape(TBool2DArray& Mask, TShapeKind Shape, const TIntArray& Params);

// Sum := the sum of the cells whose mask cell is false (every cell with an empty Mask), in
// scan order; Sum is set to 0 first, also when the call fails. Result: the number of cells
// summed; -2 Data has no column or an empty first column (or is ragged); -1 Mask given but of
// another shape (or ragged).
Integer SumArrayMasked(const TDouble2DArray& Data, const TBool2DArray& Mask, Double& Sum);
Integer SumArrayMasked(const TInt2DArray& Data, const TBool2DArray& Mask, Double& Sum);

// Value into every cell whose mask cell is false. Codes as SumArrayMasked. The Double form
// fills every cell with an empty Mask and returns the number of cells filled; the Integer
// form requires a mask (empty: -2) and returns 0.
Integer FillArrayMasked(TDouble2DArray& Data, Double Value, const TBool2DArray& Mask);
Integer FillArrayMasked(TInt2DArray& Data, Integer Value, const TBool2DArray& Mask);

// Lists the positions (plus Offset) of the cells equal to State in scan order, at most
// MaxNum of them (MaxNum < 1: all). Positions is set to the positions found (2-D: two inner
// arrays, Positions[0] the columns and Positions[1] the rows). Result: the number listed; -1
// Data empty (2-D also an empty first column), -2 a ragged 2-D Data; Positions then unchanged.
Integer ListCellPositions(const TBoolArray& Data, Boolean State, Integer MaxNum, Integer Offset,
                          TIntArray& Positions);
Integer ListCellPositions(const TBool2DArray& Data, Boolean State, Integer MaxNum, Integer Offset,
                          TInt2DArray& Positions);

// ==== Local mean and median ==================================================================
// The mean / median of Data[c] (c = Ix limited to 0 .. n - 1) and of the cells Ix - k and
// Ix + k, k = 1 .. HalfWidth, that lie within LowElem .. HighElem. HalfWidth, LowElem and
// HighElem are first limited to 0 .. n - 1. The median of an even count is the mean of the two
// middle values; cells holding a NaN give NaN. An empty Data gives 0. No progress hook is
// touched.
Double LocalMean(const TDoubleArray& Data, Integer Ix, Integer HalfWidth, Integer LowElem,
                 Integer HighElem);
Double LocalMean(const TIntArray& Data, Integer Ix, Integer HalfWidth, Integer LowElem,
                 Integer HighElem);
Double LocalMedian(const TDoubleArray& Data, Integer Ix, Integer HalfWidth, Integer LowElem,
                   Integer HighElem);
Double LocalMedian(const TIntArray& Data, Integer Ix, Integer HalfWidth, Integer LowElem,
                   Integer HighElem);

// ==== Index sort =============================================================================
// Sorts Data in place by comb sort (the gap starts from n - 1 and shrinks by 10/13 before
// every pass) and sets Index to the 1-based positions the values held before: Index[j] is
// the old position of the value now at Data[j]. Not stable; NaNs are never moved by their own
// comparisons. Clears AbortMathProc on entry; before each pass adds 1 to ProcStat, calls
// MathFeedBackProc when assigned and stops with -2 when AbortMathProc has become true (Data
// and Index then consistent). 0 sorted; -1 fewer than two values (Index = 1 .. n).
Integer SortArray(Boolean Ascending, TDoubleArray& Data, TIntArray& Index);
Integer SortArray(Boolean Ascending, TIntArray& Data, TIntArray& Index);

// ==== Edge vectors and flood fill ============================================================

// Reduces every row (orVert: Dest gets one value per row, over the columns) or every column
// (orHoriz: one value per column, over the rows) by EdgeOp, over the indices listed in EdgeIx
// (empty: all of the reduced dimension). eopMin / eopMax are the extremes of the cells that
// entered (uc_MaxDouble / -uc_MaxDouble when none did); eopMean divides by the number of columns
// (orVert) or by the number of cells that entered the sum (orHoriz; 0 when none did);
// eopStdDev is the sample standard deviation about the mean, 0 for fewer than 3 cells; eopSum
// and eopMean are formed again in units of a power of two where the plain sum overflows. 0; -1
// no column or no row (Dest unchanged); -2 an EdgeIx entry outside the reduced dimension
// (skipped, Dest complete) or a ragged Data (Dest unchanged); -3 (wins over -2 of EdgeIx) a
// sum, mean or standard deviation of finite cells lies beyond the largest Double (Dest
// complete, that value the infinity of its sign).
Integer EdgeVector(const TInt2DArray& Data, TOrientation Orient, TEdgeOp EdgeOp,
                   TDoubleArray& Dest);
Integer EdgeVector(const TInt2DArray& Data, TOrientation Orient, TEdgeOp EdgeOp,
                   const TIntArray& EdgeIx, TDoubleArray& Dest);
Integer EdgeVector(const TDouble2DArray& Data, TOrientation Orient, TEdgeOp EdgeOp,
                   TDoubleArray& Dest);
Integer EdgeVector(const TDouble2DArray& Data, TOrientation Orient, TEdgeOp EdgeOp,
                   const TIntArray& EdgeIx, TDoubleArray& Dest);

// Replaces the region around the seed (x, y) by FillValue: the cells connected to the seed
// (FourNeighbors: through edges; otherwise also through corners) that equal the seed's value
// (Integer form) or lie within s - |Tolerance| .. s + |Tolerance| of it (Double form). Works
// with an explicit stack of spans, so any region size is safe. Result: the number of cells
// filled; -1 seed outside Data; -2 the fill value matches the seed (nothing changed). A NaN
// seed value (or Tolerance) matches nothing: 0 cells. The box MinX..MaxX, MinY..MaxY encloses
// the filled cells; it is written only when at least one cell was filled.
Integer FloodFillArray(Integer x, Integer y, Integer FillValue, Boolean FourNeighbors,
                       TInt2DArray& Data, Integer& MaxY, Integer& MinY, Integer& MinX,
                       Integer& MaxX);
Integer FloodFillArray(Integer x, Integer y, Double Tolerance, Double FillValue,
                       Boolean FourNeighbors, TDouble2DArray& Data, Integer& MaxY, Integer& MinY,
                       Integer& MinX, Integer& MaxX);

// ==== Percentiles, frequency distribution, search and counting ===============================

// The value of 0-based rank k = Round(prob * m / 100) (at most m - 1) among the m cells of the
// window, found by selection in a private copy (no interpolation). prob is limited to
// 0 .. 100. Windows: 1-D bounds limited to 0 .. n - 1 and exchanged when reversed; 2-D bounds
// limited to their dimensions, not reordered. NaN cells rank above every number. Result 0 for
// an empty Data, a NaN prob, a window without cells or a ragged 2-D Data.
Double PercentileArray(Double prob, const TDoubleArray& Data);
Double PercentileArray(Double prob, const TDoubleArray& Data, Integer LowElem, Integer HighElem);
Double PercentileArray(Double prob, const TIntArray& Data);
Double PercentileArray(Double prob, const TDouble2DArray& Data, Integer LowCol, Integer LowRow,
                       Integer HighCol, Integer HighRow);

// Counts the cells of the window in nb = Round((LastBin - FirstBin) / BinWidth) + 1 bins: bin b
// holds FirstBin + b * BinWidth up to, not including, FirstBin + (b + 1) * BinWidth, except the
// last bin, which ends at LastBin + BinWidth when that comes first. So the bins have equal
// width when the quotient is whole or rounds down, and the last bin is narrower when it rounds
// up (FirstBin 0, LastBin 2.6, BinWidth 1: 4 bins, the last one [3, 3.6)). Cells below
// FirstBin count in Underflow, cells at or above the end of the last bin in Overflow, NaN
// cells nowhere; MaxCnt is the largest bin count. All index arguments 0: the whole array.
// Tested in this order: -1 an index outside the array (an empty array ends here); -2 a reversed
// window (or a ragged Data); -3 not FirstBin < LastBin; -4 not BinWidth > 0; -6 (masked form)
// a mask of another shape, an empty one included; -5 more than 1000 bins. NaN parameters fail
// these tests. On failure the outputs are unchanged.
Integer FrequDistOfArray(const TDoubleArray& Data, Integer FirstElem, Integer LastElem,
                         Double FirstBin, Double LastBin, Double BinWidth, TIntArray& Histo,
                         Integer& Underflow, Integer& Overflow, Integer& MaxCnt);
Integer FrequDistOfArray(const TDouble2DArray& Data, Integer LowCol, Integer LowRow,
                         Integer HighCol, Integer HighRow, Double FirstBin, Double LastBin,
                         Double BinWidth, TIntArray& Histo, Integer& Underflow, Integer& Overflow,
                         Integer& MaxCnt);
Integer FrequDistOfArray(const TDouble2DArray& Data, const TBool2DArray& Mask, Integer LowCol,
                         Integer LowRow, Integer HighCol, Integer HighRow, Double FirstBin,
                         Double LastBin, Double BinWidth, TIntArray& Histo, Integer& Underflow,
                         Integer& Overflow, Integer& MaxCnt);

// The first position holding Value; -1 Data empty, -2 no match. The text form compares with
// A-Z folded to lower case when IgnoreCase, and looks for FindStr inside each element when
// Partial (an empty FindStr then matches nothing).
Integer FindInArray(Integer Value, const TIntArray& Data);
Integer FindInArray(const String& FindStr, const TStrArray& Data, Boolean IgnoreCase,
                    Boolean Partial);

// Bisection in data sorted ascending (or descending): the position of Value, or of the nearer
// of the two neighbours that enclose it (the later one on a tie). -1 Data empty; -2 Value
// outside the range of the data, or NaN.
Integer FindInSortedArray(Double Value, const TDoubleArray& Data, Boolean Ascending);

// The number of cells of the window with RangeLow <= x <= RangeHigh (NaN never counts). Bounds
// pair by pair: (LowCol, HighCol, LowRow, HighRow, ...). -1 Data empty at one of the first
// three levels; -2 a bound outside, a reversed pair, RangeLow > RangeHigh, an empty fourth
// level or a ragged Data.
Integer CountValues(const TDoubleArray& Data, Integer LowElem, Integer HighElem, Double RangeLow,
                    Double RangeHigh);
Integer CountValues(const TDouble2DArray& Data, Integer LowCol, Integer HighCol, Integer LowRow,
                    Integer HighRow, Double RangeLow, Double RangeHigh);
Integer CountValues(const TDouble3DArray& Data, Integer LowCol, Integer HighCol, Integer LowRow,
                    Integer HighRow, Integer LowLayer, Integer HighLayer, Double RangeLow,
                    Double RangeHigh);
Integer CountValues(const TDouble4DArray& Data, Integer LowCol, Integer HighCol, Integer LowRow,
                    Integer HighRow, Integer LowLayer, Integer HighLayer, Integer LowTimeSlot,
                    Integer HighTimeSlot, Double RangeLow, Double RangeHigh);
Integer CountValues(const TIntArray& Data, Integer LowElem, Integer HighElem, Integer RangeLow,
                    Integer RangeHigh);
Integer CountValues(const TInt2DArray& Data, Integer LowCol, Integer HighCol, Integer LowRow,
                    Integer HighRow, Integer RangeLow, Integer RangeHigh);
Integer CountValues(const TInt3DArray& Data, Integer LowCol, Integer HighCol, Integer LowRow,
                    Integer HighRow, Integer LowLayer, Integer HighLayer, Integer RangeLow,
                    Integer RangeHigh);
Integer CountValues(const TInt4DArray& Data, Integer LowCol, Integer HighCol, Integer LowRow,
                    Integer HighRow, Integer LowLayer, Integer HighLayer, Integer LowTimeSlot,
                    Integer HighTimeSlot, Integer RangeLow, Integer RangeHigh);

// ==== Resampling =============================================================================
// ResampledData := nc = Round(columns * colpct / 100) distinct columns (all in order when nc is
// the number of columns, else a random selection) crossed with nr = Round(rows * rowpct / 100)
// rows (distinct in random order, or with repeats when BootStrap). RndColIx and RndRowIx get the
// picked 1-based positions. The draws reseed the shared random generator. 0; -1 nc < 1 or
// colpct > 100; -2 nr < 1 or rowpct > 100 (wins over -1), or a ragged Data; -3 Data empty;
// -4 ResampledData empty on entry; -5 RndColIx or RndRowIx empty on entry; -6 a draw without
// repeats over more than 1000000 positions was refused. On failure nothing is changed.
Integer Resample2DArray(const TDouble2DArray& Data, TDouble2DArray& ResampledData, Double colpct,
                        Double rowpct, Boolean BootStrap, TIntArray& RndColIx, TIntArray& RndRowIx);

// ==== Mean and standard deviation of blocks ==================================================
// Mean / sample standard deviation (divisor n - 1; 0 for one cell) of the block Low..High,
// summed in Double (a sum that overflows for finite cells formed again in units of a power of
// two, so the mean of finite cells is always finite; the standard deviation as MeanVarArray
// forms it, its root taken directly: finite wherever the Doubles hold it). The result is set
// to 0 first. 0; -1 a level empty; -2 a bound outside, a reversed pair or a ragged Data; -3
// (StdDevArray) the standard deviation of finite cells lies beyond the largest Double, StdDev
// +infinity.
Integer MeanArray(const TDoubleArray& Data, Integer LowElem, Integer HighElem, Double& Mean);
Integer MeanArray(const TDouble2DArray& Data, Integer LowCol, Integer LowRow, Integer HighCol,
                  Integer HighRow, Double& Mean);
Integer MeanArray(const TDouble3DArray& Data, Integer LowCol, Integer LowRow, Integer LowLayer,
                  Integer HighCol, Integer HighRow, Integer HighLayer, Double& Mean);
Integer MeanArray(const TDouble4DArray& Data, Integer LowCol, Integer LowRow, Integer LowLayer,
                  Integer LowTimeSlot, Integer HighCol, Integer HighRow, Integer HighLayer,
                  Integer HighTimeSlot, Double& Mean);
Integer MeanArray(const TIntArray& Data, Integer LowElem, Integer HighElem, Double& Mean);
Integer MeanArray(const TInt2DArray& Data, Integer LowCol, Integer LowRow, Integer HighCol,
                  Integer HighRow, Double& Mean);
Integer MeanArray(const TInt3DArray& Data, Integer LowCol, Integer LowRow, Integer LowLayer,
                  Integer HighCol, Integer HighRow, Integer HighLayer, Double& Mean);
Integer MeanArray(const TInt4DArray& Data, Integer LowCol, Integer LowRow, Integer LowLayer,
                  Integer LowTimeSlot, Integer HighCol, Integer HighRow, Integer HighLayer,
                  Integer HighTimeSlot, Double& Mean);
Integer StdDevArray(const TDoubleArray& Data, Integer LowElem, Integer HighElem, Double& StdDev);
Integer StdDevArray(const TDouble2DArray& Data, Integer LowCol, Integer LowRow, Integer HighCol,
                    Integer HighRow, Double& StdDev);
Integer StdDevArray(const TDouble3DArray& Data, Integer LowCol, Integer LowRow, Integer LowLayer,
                    Integer HighCol, Integer HighRow, Integer HighLayer, Double& StdDev);
Integer StdDevArray(const TDouble4DArray& Data, Integer LowCol, Integer LowRow, Integer LowLayer,
                    Integer LowTimeSlot, Integer HighCol, Integer HighRow, Integer HighLayer,
                    Integer HighTimeSlot, Double& StdDev);
Integer StdDevArray(const TIntArray& Data, Integer LowElem, Integer HighElem, Double& StdDev);
Integer StdDevArray(const TInt2DArray& Data, Integer LowCol, Integer LowRow, Integer HighCol,
                    Integer HighRow, Double& StdDev);
Integer StdDevArray(const TInt3DArray& Data, Integer LowCol, Integer LowRow, Integer LowLayer,
                    Integer HighCol, Integer HighRow, Integer HighLayer, Double& StdDev);
Integer StdDevArray(const TInt4DArray& Data, Integer LowCol, Integer LowRow, Integer LowLayer,
                    Integer LowTimeSlot, Integer HighCol, Integer HighRow, Integer HighLayer,
                    Integer HighTimeSlot, Double& StdDev);

// ==== Element-wise arithmetic ================================================================
// Outputs get the shape of the (first) operand after all tests and storage of their own, so an
// output may be an operand. Integer arithmetic wraps. 0; -1 an operand empty at one of its
// levels; -2 operands of different shapes (compared level by level) or a ragged operand.

// Product := Data1 * Data2 cell by cell.
Integer MultiplyArraysElemw(const TDoubleArray& Data1, const TDoubleArray& Data2,
                            TDoubleArray& Product);
Integer MultiplyArraysElemw(const TDouble2DArray& Data1, const TDouble2DArray& Data2,
                            TDouble2DArray& Product);
Integer MultiplyArraysElemw(const TIntArray& Data1, const TIntArray& Data2, TIntArray& Product);
Integer MultiplyArraysElemw(const TInt2DArray& Data1, const TInt2DArray& Data2,
                            TInt2DArray& Product);

// Product := Data * Factor, or every cell of Data multiplied in place.
Integer MultiplyArrayByScalar(const TDoubleArray& Data, Double Factor, TDoubleArray& Product);
Integer MultiplyArrayByScalar(const TDouble2DArray& Data, Double Factor, TDouble2DArray& Product);
Integer MultiplyArrayByScalar(const TDouble3DArray& Data, Double Factor, TDouble3DArray& Product);
Integer MultiplyArrayByScalar(const TDouble4DArray& Data, Double Factor, TDouble4DArray& Product);
Integer MultiplyArrayByScalar(const TIntArray& Data, Integer Factor, TIntArray& Product);
Integer MultiplyArrayByScalar(const TInt2DArray& Data, Integer Factor, TInt2DArray& Product);
Integer MultiplyArrayByScalar(const TInt3DArray& Data, Integer Factor, TInt3DArray& Product);
Integer MultiplyArrayByScalar(const TInt4DArray& Data, Integer Factor, TInt4DArray& Product);
Integer MultiplyArrayByScalar(TDoubleArray& Data, Double Factor);
Integer MultiplyArrayByScalar(TDouble2DArray& Data, Double Factor);
Integer MultiplyArrayByScalar(TDouble3DArray& Data, Double Factor);
Integer MultiplyArrayByScalar(TDouble4DArray& Data, Double Factor);
Integer MultiplyArrayByScalar(TIntArray& Data, Integer Factor);
Integer MultiplyArrayByScalar(TInt2DArray& Data, Integer Factor);
Integer MultiplyArrayByScalar(TInt3DArray& Data, Integer Factor);
Integer MultiplyArrayByScalar(TInt4DArray& Data, Integer Factor);

// Sum := Data1 + Data2; Difference := Data1 - Data2.
Integer AddArrays(const TDoubleArray& Data1, const TDoubleArray& Data2, TDoubleArray& Sum);
Integer AddArrays(const TDouble2DArray& Data1, const TDouble2DArray& Data2, TDouble2DArray& Sum);
Integer AddArrays(const TDouble3DArray& Data1, const TDouble3DArray& Data2, TDouble3DArray& Sum);
Integer AddArrays(const TDouble4DArray& Data1, const TDouble4DArray& Data2, TDouble4DArray& Sum);
Integer AddArrays(const TIntArray& Data1, const TIntArray& Data2, TIntArray& Sum);
Integer AddArrays(const TInt2DArray& Data1, const TInt2DArray& Data2, TInt2DArray& Sum);
Integer AddArrays(const TInt3DArray& Data1, const TInt3DArray& Data2, TInt3DArray& Sum);
Integer AddArrays(const TInt4DArray& Data1, const TInt4DArray& Data2, TInt4DArray& Sum);
Integer SubtractArrays(const TDoubleArray& Data1, const TDoubleArray& Data2,
                       TDoubleArray& Difference);
Integer SubtractArrays(const TDouble2DArray& Data1, const TDouble2DArray& Data2,
                       TDouble2DArray& Difference);
Integer SubtractArrays(const TDouble3DArray& Data1, const TDouble3DArray& Data2,
                       TDouble3DArray& Difference);
Integer SubtractArrays(const TDouble4DArray& Data1, const TDouble4DArray& Data2,
                       TDouble4DArray& Difference);
Integer SubtractArrays(const TIntArray& Data1, const TIntArray& Data2, TIntArray& Difference);
Integer SubtractArrays(const TInt2DArray& Data1, const TInt2DArray& Data2, TInt2DArray& Difference);
Integer SubtractArrays(const TInt3DArray& Data1, const TInt3DArray& Data2, TInt3DArray& Difference);
Integer SubtractArrays(const TInt4DArray& Data1, const TInt4DArray& Data2, TInt4DArray& Difference);

// Sum := Data + Scalar (no -2 except for a ragged Data).
Integer AddScalarToArray(const TDoubleArray& Data, Double Scalar, TDoubleArray& Sum);
Integer AddScalarToArray(const TDouble2DArray& Data, Double Scalar, TDouble2DArray& Sum);
Integer AddScalarToArray(const TDouble3DArray& Data, Double Scalar, TDouble3DArray& Sum);
Integer AddScalarToArray(const TDouble4DArray& Data, Double Scalar, TDouble4DArray& Sum);
Integer AddScalarToArray(const TIntArray& Data, Integer Scalar, TIntArray& Sum);
Integer AddScalarToArray(const TInt2DArray& Data, Integer Scalar, TInt2DArray& Sum);
Integer AddScalarToArray(const TInt3DArray& Data, Integer Scalar, TInt3DArray& Sum);
Integer AddScalarToArray(const TInt4DArray& Data, Integer Scalar, TInt4DArray& Sum);

// Adds Increment to every cell in place.
Integer IncArray(TDoubleArray& Data, Double Increment);
Integer IncArray(TDouble2DArray& Data, Double Increment);
Integer IncArray(TDouble3DArray& Data, Double Increment);
Integer IncArray(TDouble4DArray& Data, Double Increment);
Integer IncArray(TIntArray& Data, Integer Increment);
Integer IncArray(TInt2DArray& Data, Integer Increment);
Integer IncArray(TInt3DArray& Data, Integer Increment);
Integer IncArray(TInt4DArray& Data, Integer Increment);

// Running weighted accumulation in place: every cell Accu := Accu + Factor * Data (a running
// sum of weighted data; Factor 1 adds Data, -1 subtracts it). Integer forms stay in 32-bit
// wrapping arithmetic. Accu and Data must have the same shape.
Integer AccumulateArray(TDoubleArray& Accu, const TDoubleArray& Data, Double Factor);
Integer AccumulateArray(TDouble2DArray& Accu, const TDouble2DArray& Data, Double Factor);
Integer AccumulateArray(TDouble3DArray& Accu, const TDouble3DArray& Data, Double Factor);
Integer AccumulateArray(TDouble4DArray& Accu, const TDouble4DArray& Data, Double Factor);
Integer AccumulateArray(TIntArray& Accu, const TIntArray& Data, Integer Factor);
Integer AccumulateArray(TInt2DArray& Accu, const TInt2DArray& Data, Integer Factor);
Integer AccumulateArray(TInt3DArray& Accu, const TInt3DArray& Data, Integer Factor);
Integer AccumulateArray(TInt4DArray& Accu, const TInt4DArray& Data, Integer Factor);

// The sum of (Data1[i] - Data2[i])^2, or of (Vector[i] - Data[ColIx][i])^2. Negative codes
// as Doubles: -1.0 an empty operand (no column); -2.0 lengths differ (the column form compares
// with Length(Data[0]) and also refuses a column ColIx shorter than Vector); -3.0 ColIx
// outside the columns.
Double SumOfSquaredDiffs(const TDoubleArray& Data1, const TDoubleArray& Data2);
Double SumOfSquaredDiffs(const TDoubleArray& Vector, const TDouble2DArray& Data, Integer ColIx);

// ==== Monotony, dichotomy, bounding rectangle and discretization =============================

// True when all non-zero signs of neighbour differences agree (fewer than 3 values: true).
// A pair with a NaN counts as equal.
Boolean IsMonotone(const TDoubleArray& Data);
Boolean IsMonotone(const TIntArray& Data);
// True when every neighbour pair has the sign of the first one and that sign is not 0; fewer
// than 2 values: true; two equal values (or a NaN pair) are not strictly monotone.
Boolean IsStrictlyMonotone(const TDoubleArray& Data);
Boolean IsStrictlyMonotone(const TIntArray& Data);
// True when Data holds exactly two distinct values; Lo and Hi get the first two distinct values
// in ascending order (0 and 0 for fewer than two values). The Double form refuses an array of
// one repeated value, the Integer form accepts it (Lo = Hi).
Boolean IsDichotomous(const TDoubleArray& Data, Double& Lo, Double& Hi);
Boolean IsDichotomous(const TIntArray& Data, Integer& Lo, Integer& Hi);

// The smallest block holding every non-zero cell (a NaN is non-zero); all four -1 when there
// is none or Data is empty or ragged. Note the order: column bounds first.
void BoundingRect(const TInt2DArray& Data, Integer& LowCol, Integer& HighCol, Integer& LowRow,
                  Integer& HighRow);
void BoundingRect(const TDouble2DArray& Data, Integer& LowCol, Integer& HighCol, Integer& LowRow,
                  Integer& HighRow);

// BoolData := Data's shape, true where the cell > Threshold, or where Lo <= cell <= Hi (the
// band's ends exchanged when reversed); a NaN cell gives false. 0; -1 Data empty (2-D also an
// empty first column); -2 a ragged Data. BoolData is unchanged on failure.
Integer DichotomizeArray(const TDouble2DArray& Data, Double Threshold, TBool2DArray& BoolData);
Integer DichotomizeArray(const TDouble2DArray& Data, Double Lo, Double Hi, TBool2DArray& BoolData);
Integer DichotomizeArray(const TInt2DArray& Data, Integer Threshold, TBool2DArray& BoolData);
Integer DichotomizeArray(const TInt2DArray& Data, Integer Lo, Integer Hi, TBool2DArray& BoolData);
Integer DichotomizeArray(const TIntArray& Data, Integer Threshold, TBoolArray& BoolData);
Integer DichotomizeArray(const TIntArray& Data, Integer Lo, Integer Hi, TBoolArray& BoolData);

// Quantizes every cell in place to NrLevels values spaced evenly from LoValue to HiValue:
// x <= LoThresh gives LoValue, x >= HiThresh HiValue, otherwise LoValue + (floor((x - LoThresh)
// / dx) + 1) * dy with dx = (HiThresh - LoThresh) / (NrLevels - 2), dy = (HiValue - LoValue) /
// (NrLevels - 1), all in Double (a NaN cell stays NaN). 0 (also for an empty Data); -1
// NrLevels < 3; -2 not LoThresh < HiThresh (wins over -1; NaN thresholds fail here).
Integer DiscretizeArray(TDouble2DArray& Data, Integer NrLevels, Double LoThresh, Double HiThresh,
                        Double LoValue, Double HiValue);

// ==== Array images and colour maps ===========================================================
// Colours are 32-bit values with red in the lowest byte, then green, then blue.

// Every cell v of Data becomes the palette colour Colors->ColorElem(i), i = v limited to
// 1 .. Colors->Size(). 0; -1 Data has no column; -2 Colors is null or Data is ragged.
Integer ConvertToColorMap(TInt2DArray& Data, const TColorArray* Colors);

// Draws Data (colours) with each cell as a Magnification x Magnification block, columns left
// to right and rows top down, and writes it by the extension of FName (in any case): ".bmp"
// a 24-bit Windows bitmap, ".png" a PNG, ".jpg" a JPEG of the image class's default
// quality; an empty FName puts the picture on the clipboard. The high byte of a colour is
// ignored. Status: -2 Magnification outside 1..10; -1 (tested after, and replacing -2) an
// extension other than those three, or a non-empty FName without extension; then -1 for
// no column or an empty first column, -2 for a ragged Data or an image larger than its
// format holds (JPEG 65500 pixels a side, PNG and BMP 2147483647, a BMP file below 4 GiB).
// Nothing is created on these statuses. A file that cannot be written raises the file error
// of the stream; memory for the raster that cannot be had raises the out-of-memory error.
Integer SaveArrayAsImg(const String& FName, const TInt2DArray& Data, Integer Magnification);

}  // namespace kyt
