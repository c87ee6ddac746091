// Swapping, comb sort, sorted-list maintenance and rank selection.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "numerics/KYT_math1.h"
#include "numerics/detail/math1_sort.h"

namespace kyt {

void ExChange(void* P1, void* P2, Word Size) noexcept {
  auto* a = static_cast<unsigned char*>(P1);
  auto* b = static_cast<unsigned char*>(P2);
  for (Word i = 0; i < Size; ++i) detail::ExChangeValues(a[i], b[i]);
}

namespace {

// Comb sort over n elements. The gap shrinks by 10/13 (the integer part of gap/1.3, exact in
// 64-bit integers) before every pass, so n = 10 runs the gaps 7, 5, 3, 2, 1, 1, ...; the sort
// ends after a pass at gap 1 without an exchange. Progress: one progress step per pass.
template <class T>
void CombSort(T* Data, std::size_t n, bool Ascending, bool Progress = true) {
  if (n < 2) return;
  std::int64_t gap = static_cast<std::int64_t>(n);
  for (;;) {
    gap = (10 * gap) / 13;
    if (gap == 0) gap = 1;
    bool exchanged = false;
    const std::size_t g = static_cast<std::size_t>(gap);
    for (std::size_t i = 0; i + g < n; ++i) {
      // Strict comparisons: equal elements stay, and a NaN compares false both ways.
      const bool swap = Ascending ? (Data[i] > Data[i + g]) : (Data[i + g] > Data[i]);
      if (swap) {
        detail::ExChangeValues(Data[i], Data[i + g]);
        exchanged = true;
      }
    }
    if (Progress) StepProcStat();
    if (gap == 1 && !exchanged) return;
  }
}

// Stores Value at the 0-based Position, moving the elements above up by one.
template <class T>
void InsertInto(T* Data, std::size_t n, T Value, Integer Position) {
  if (Position < 0 || static_cast<std::size_t>(Position) >= n) return;
  const auto pos = static_cast<std::size_t>(Position);
  for (std::size_t j = n - 1; j > pos; --j) Data[j] = Data[j - 1];
  Data[pos] = Value;
}

// Index of the first element that reaches Value (>= ascending, <= descending), scanning at
// most to the last element; Value is stored there when the element reaches it and differs from
// Value or duplicates are allowed. Returns the 0-based index, or -1.
template <class T>
Integer SortInto(T* Data, std::size_t n, T Value, bool Ascending, bool AllowDup) {
  if (n == 0) return -1;
  const auto reaches = [&](const T& e) { return Ascending ? (e >= Value) : (e <= Value); };
  std::size_t i = 0;
  while (i < n - 1 && !reaches(Data[i])) ++i;
  if (!reaches(Data[i]) || (Data[i] == Value && !AllowDup)) return -1;
  InsertInto(Data, n, Value, static_cast<Integer>(i));
  return static_cast<Integer>(i);
}

// Calls f with the buffer as a typed pointer for the numeric kinds; returns false for the
// kinds that are not supported (Bool, strg).
template <class F>
bool WithTypedBuffer(void* Data, TVarKind DataType, F&& f) {
  switch (DataType) {
    case rnum:
    case dnum:
      f(static_cast<Double*>(Data));
      return true;
    case snum:
      f(static_cast<Single*>(Data));
      return true;
    case inum:
    case lnum:
      f(static_cast<Integer*>(Data));
      return true;
    default:
      return false;
  }
}

}  // namespace

void SortArray(std::span<Double> Data, Boolean Ascending) {
  CombSort(Data.data(), Data.size(), Ascending);
}
void SortArray(std::span<Integer> Data, Boolean Ascending) {
  CombSort(Data.data(), Data.size(), Ascending);
}
void SortArray(std::span<Single> Data, Boolean Ascending) {
  CombSort(Data.data(), Data.size(), Ascending);
}

namespace detail {
void SortArrayWithoutProgress(std::span<Integer> Data, Boolean Ascending) {
  CombSort(Data.data(), Data.size(), Ascending, false);
}
void SortArrayWithoutProgress(std::span<Double> Data, Boolean Ascending) {
  CombSort(Data.data(), Data.size(), Ascending, false);
}
}  // namespace detail

void SortArray(void* Data, Integer NrElem, TVarKind DataType, Boolean Ascending) {
  if (NrElem < 2) return;
  WithTypedBuffer(Data, DataType,
                  [&](auto* p) { CombSort(p, static_cast<std::size_t>(NrElem), Ascending); });
}

Integer SortIntoArray(std::span<Double> Data, Double Value, Boolean Ascending, Boolean AllowDup) {
  return SortInto(Data.data(), Data.size(), Value, Ascending, AllowDup);
}
Integer SortIntoArray(std::span<Single> Data, Single Value, Boolean Ascending, Boolean AllowDup) {
  return SortInto(Data.data(), Data.size(), Value, Ascending, AllowDup);
}
Integer SortIntoArray(std::span<Integer> Data, Integer Value, Boolean Ascending, Boolean AllowDup) {
  return SortInto(Data.data(), Data.size(), Value, Ascending, AllowDup);
}

Integer SortIntoArray(void* Data, Integer NrElem, TVarKind DataType, const void* Value,
                      Boolean Ascending, Boolean AllowDup) {
  if (NrElem < 1) return 0;
  Integer result = -1;
  WithTypedBuffer(Data, DataType, [&](auto* p) {
    using T = std::remove_pointer_t<decltype(p)>;
    T v;
    std::memcpy(&v, Value, sizeof v);
    result = SortInto(p, static_cast<std::size_t>(NrElem), v, Ascending, AllowDup);
  });
  return result + 1;
}

void InsertIntoArray(std::span<Double> Data, Double Value, Integer Position) {
  InsertInto(Data.data(), Data.size(), Value, Position);
}
void InsertIntoArray(std::span<Single> Data, Single Value, Integer Position) {
  InsertInto(Data.data(), Data.size(), Value, Position);
}
void InsertIntoArray(std::span<Integer> Data, Integer Value, Integer Position) {
  InsertInto(Data.data(), Data.size(), Value, Position);
}

void InsertIntoArray(void* Data, Integer NrElem, TVarKind DataType, const void* Value,
                     Integer Position) {
  if (NrElem < 1 || Position < 1) return;
  WithTypedBuffer(Data, DataType, [&](auto* p) {
    using T = std::remove_pointer_t<decltype(p)>;
    T v;
    std::memcpy(&v, Value, sizeof v);
    InsertInto(p, static_cast<std::size_t>(NrElem), v, Position - 1);
  });
}

Double QuickSelect(std::span<Double> Data, Integer k, Integer Lo, Integer Hi) {
  if (Hi < Lo) return 0.0;
  // Guards for calls outside the contract: a bound outside the array would address foreign
  // memory, and a k below Lo would never be reached by the narrowing loop.
  if (Lo < 0 || static_cast<std::size_t>(Hi) >= Data.size() || k < Lo) return 0.0;
  Double* d = Data.data();
  const Double first = d[Lo];
  bool allEqual = true;
  for (Integer i = Lo + 1; i <= Hi && allEqual; ++i) allEqual = (d[i] == first);
  if (allEqual) return first;
  if (k > Hi) return first;
  // A NaN is unordered, so the NaNs go behind every number first (as if they were larger);
  // the numbers are then selected by introselect (median-of-three quickselect that falls back
  // to heap selection, so neither sorted input nor many equal values cost quadratic time).
  Double* const Begin = d + Lo;
  Double* const End = d + Hi + 1;
  Double* const Numbers = std::partition(Begin, End, [](Double x) { return !std::isnan(x); });
  Double* const Nth = d + k;
  if (Nth < Numbers) std::nth_element(Begin, Nth, Numbers);
  return *Nth;
}

Double QuickSelect(std::span<const Double> Data, Integer k, Integer Lo, Integer /*Hi*/,
                   Double Value) {
  std::vector<Double> w;
  w.reserve(Data.size());
  Integer below = 0;
  for (Double x : Data) {
    if (x != Value) {  // a NaN differs from everything
      w.push_back(x);
      if (x < Value) ++below;
    }
  }
  const auto equal = static_cast<Integer>(Data.size() - w.size());
  const auto last = static_cast<Integer>(w.size()) - 1;
  if (k < below) return QuickSelect(std::span<Double>(w), k, Lo, last);
  if (k < below + equal) return Value;
  return QuickSelect(std::span<Double>(w), k - equal, Lo, last);
}

Boolean SortSwap(Double& a, Double& b, Boolean Ascending) {
  const bool inOrder = Ascending ? (b > a) : !(b > a);
  if (inOrder) return false;
  detail::ExChangeValues(a, b);
  return true;
}

}  // namespace kyt
