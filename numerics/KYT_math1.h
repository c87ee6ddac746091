// Scalar mathematics of the numerics package: swapping, sorting and selection.
//
// Open arrays are std::span: a caller passes a std::vector, a std::array, a C array or a part
// of one (std::span(v).subspan(...)), and the routines work on the caller's elements in place.
// The untyped forms take a buffer address, an element count and the element kind (TVarKind);
// they serve buffers whose element type is only known at run time.
#pragma once

#include <span>

#include "core/KYT_kytbase.h"

namespace kyt {

// Error class of this unit; raised with a message "<Routine>: <problem>".
KYT_DECLARE_EXCEPTION(EKYTMath1Error, EKYTError);

// ---------------------------------------------------------------------------------------------
// Swapping
// ---------------------------------------------------------------------------------------------

namespace detail {
template <class T>
inline void ExChangeValues(T& a, T& b) noexcept {
  T t = static_cast<T&&>(a);
  a = static_cast<T&&>(b);
  b = static_cast<T&&>(t);
}
}  // namespace detail

// Exchanges the contents of a and b (floating-point values bit for bit; strings by reference,
// without copying characters).
inline void ExChange(Integer& a, Integer& b) noexcept { detail::ExChangeValues(a, b); }
inline void ExChange(Cardinal& a, Cardinal& b) noexcept { detail::ExChangeValues(a, b); }
inline void ExChange(Int64& a, Int64& b) noexcept { detail::ExChangeValues(a, b); }
inline void ExChange(ShortInt& a, ShortInt& b) noexcept { detail::ExChangeValues(a, b); }
inline void ExChange(Byte& a, Byte& b) noexcept { detail::ExChangeValues(a, b); }
inline void ExChange(Word& a, Word& b) noexcept { detail::ExChangeValues(a, b); }
inline void ExChange(Char& a, Char& b) noexcept { detail::ExChangeValues(a, b); }
inline void ExChange(Boolean& a, Boolean& b) noexcept { detail::ExChangeValues(a, b); }
inline void ExChange(Single& a, Single& b) noexcept { detail::ExChangeValues(a, b); }
inline void ExChange(Double& a, Double& b) noexcept { detail::ExChangeValues(a, b); }
inline void ExChange(Extended& a, Extended& b) noexcept { detail::ExChangeValues(a, b); }
inline void ExChange(String& a, String& b) noexcept { a.swap(b); }
// Exchanges byte i of the block at P1 with byte i of the block at P2, i = 0 .. Size-1 in this
// order; Size 0 does nothing. The blocks must each hold Size bytes.
void ExChange(void* P1, void* P2, Word Size) noexcept;

// ---------------------------------------------------------------------------------------------
// Sorting, sorted lists and selection
// ---------------------------------------------------------------------------------------------

// Sorts Data in place by comb sort (shrink factor 1.3: gap := 10*gap div 13, first pass
// already shrunk). Not stable; equal elements and NaNs are never moved by their own
// comparisons. Each pass is one progress step (ProcStat += 1, MathFeedBackProc called when
// assigned); fewer than two elements make no pass. AbortMathProc is neither read nor cleared:
// the sort always completes, so callers never see a half-sorted array.
void SortArray(std::span<Double> Data, Boolean Ascending);
void SortArray(std::span<Integer> Data, Boolean Ascending);
void SortArray(std::span<Single> Data, Boolean Ascending);
// Untyped form: NrElem elements of the kind DataType at Data (rnum and dnum: Double; snum:
// Single; inum and lnum: 32-bit signed). Bool and strg are not supported: nothing changes and
// no progress step is made.
void SortArray(void* Data, Integer NrElem, TVarKind DataType, Boolean Ascending);

// Offers Value to the sorted list Data (the k best values so far). Value is stored in front of
// the first element that reaches it (>= Value ascending, <= Value descending), the elements
// from there move up by one and the last one drops out; the result is the 0-based index of
// Value. -1 when nothing was inserted: Value belongs behind the last element, or equals the
// element found and AllowDup is false (also for an empty list).
Integer SortIntoArray(std::span<Double> Data, Double Value, Boolean Ascending, Boolean AllowDup);
Integer SortIntoArray(std::span<Single> Data, Single Value, Boolean Ascending, Boolean AllowDup);
Integer SortIntoArray(std::span<Integer> Data, Integer Value, Boolean Ascending, Boolean AllowDup);
// Untyped form: Value points to a value of the element kind; the result is the 1-based position
// of the insertion, or 0 when nothing was inserted (always 0 for Bool and strg).
Integer SortIntoArray(void* Data, Integer NrElem, TVarKind DataType, const void* Value,
                      Boolean Ascending, Boolean AllowDup);

// Stores Value at the 0-based Position after moving Data[Position..High-1] up by one (the last
// element drops out); a Position outside 0..High changes nothing.
void InsertIntoArray(std::span<Double> Data, Double Value, Integer Position);
void InsertIntoArray(std::span<Single> Data, Single Value, Integer Position);
void InsertIntoArray(std::span<Integer> Data, Integer Value, Integer Position);
// Untyped form with a 1-based Position (1 .. NrElem); otherwise, and for Bool and strg,
// nothing changes.
void InsertIntoArray(void* Data, Integer NrElem, TVarKind DataType, const void* Value,
                     Integer Position);

// The value that would stand at the absolute index k if Data[Lo..Hi] were sorted ascending
// (iterative partitioning around the middle element; Data[Lo..Hi] is left partly reordered,
// elements outside are not touched). 0 when Hi < Lo. When all elements of the range equal
// Data[Lo], that value is returned without moving anything. A k above Hi returns Data[Lo] as
// read at the start. Bounds outside the array, or k below Lo, return 0 and change nothing.
Double QuickSelect(std::span<Double> Data, Integer k, Integer Lo, Integer Hi);
// The value of rank k (0-based, ascending) of the whole array, where the cells equal to Value
// are counted but not partitioned: the other elements are selected in a working copy, so a very
// frequent Value costs nothing. Data is not changed. Lo is the lower bound of the selection in
// the working copy (0 for the whole array); Hi has no influence.
Double QuickSelect(std::span<const Double> Data, Integer k, Integer Lo, Integer Hi, Double Value);

// Puts the pair in order: returns false and changes nothing when it is in order (b > a for
// Ascending, not b > a for descending), otherwise exchanges a and b and returns true (two equal
// values therefore count as out of order when Ascending).
Boolean SortSwap(Double& a, Double& b, Boolean Ascending);

}  // namespace kyt
