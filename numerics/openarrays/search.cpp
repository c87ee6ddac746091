// Index sort, searches, counting and the order predicates (monotony, dichotomy).
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_math1.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/detail/openarrays_shape.h"
#include "numerics/detail/openarrays_visit.h"
#include "platform/rtl/strings.h"

namespace kyt {
namespace {

using namespace detail;

// ---- index sort ----

// Comb sort whose gap starts from n - 1 and shrinks before every pass; each pass is one
// progress step, after which a stop request is honoured. Index follows every exchange.
template <class T>
Integer IndexSort(Boolean Ascending, std::vector<T>& Data, TIntArray& Index) {
  AbortMathProc = false;
  const std::size_t n = Data.size();
  Index.resize(n);
  for (std::size_t i = 0; i < n; ++i) Index[i] = SaturatedInteger(static_cast<Int64>(i) + 1);
  if (n < 2) return -1;
  Int64 Gap = static_cast<Int64>(n) - 1;
  for (;;) {
    StepProcStat();
    if (AbortMathProc) return -2;
    Gap = (10 * Gap) / 13;
    if (Gap == 0) Gap = 1;
    const auto g = static_cast<std::size_t>(Gap);
    bool Exchanged = false;
    for (std::size_t i = 0; i + g < n; ++i) {
      // Strict comparisons: equal values stay, and a NaN compares false both ways.
      if (Ascending ? Data[i] > Data[i + g] : Data[i + g] > Data[i]) {
        ExChange(Data[i], Data[i + g]);
        ExChange(Index[i], Index[i + g]);
        Exchanged = true;
      }
    }
    if (Gap == 1 && !Exchanged) return 0;
  }
}

// ---- counting ----

// Bounds come pair by pair, (Lo0, Hi0, Lo1, Hi1, ...). Levels beyond the third are not tested
// for emptiness: an empty fourth level fails the bound test with -2.
template <class A>
Integer Count(const A& Data, const TBox<kRank<A>>& Box, TCellOf<A> RangeLow, TCellOf<A> RangeHigh) {
  if (Integer Status = CheckBox(Data, Box, kRank<A> < 3 ? kRank<A> : 3); Status != 0) return Status;
  if (RangeLow > RangeHigh) return -2;
  Int64 n = 0;
  ForEachCellInBox(Data, Box, [&](const auto& x, const auto&) {
    if (RangeLow <= x && x <= RangeHigh) ++n;  // a NaN fails both comparisons
  });
  return SaturatedInteger(n);
}

// ---- order predicates ----

// -1, 0 or +1 as a is below, equal to or above b; Integers are compared exactly, so the sign
// never wraps. A NaN compares as equal.
template <class T>
int Sign(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

template <class T>
Boolean Monotone(const std::vector<T>& Data) {
  const std::size_t n = Data.size();
  if (n < 3) return true;
  std::size_t i = 0;
  while (i + 1 < n && Sign(Data[i], Data[i + 1]) == 0) ++i;
  if (i + 1 == n) return true;
  const int s = Sign(Data[i], Data[i + 1]);
  for (; i + 1 < n; ++i) {
    const int t = Sign(Data[i], Data[i + 1]);
    if (t != 0 && t != s) return false;
  }
  return true;
}

// Two equal values are not strictly monotone: every neighbour pair must differ.
template <class T>
Boolean StrictlyMonotone(const std::vector<T>& Data) {
  const std::size_t n = Data.size();
  if (n < 2) return true;
  const int s = Sign(Data[0], Data[1]);
  if (s == 0) return false;
  for (std::size_t i = 1; i + 1 < n; ++i)
    if (Sign(Data[i], Data[i + 1]) != s) return false;
  return true;
}

template <class T>
Boolean Dichotomous(const std::vector<T>& Data, T& Lo, T& Hi, bool RefuseOneValue) {
  Lo = 0;
  Hi = 0;
  const std::size_t n = Data.size();
  if (n < 2) return false;
  Lo = Data[0];
  Hi = Lo;
  Boolean Result = true;
  std::size_t k = 1;
  while (k < n && Data[k] == Lo) ++k;
  if (k < n) {
    Hi = Data[k];
    for (std::size_t i = k + 1; i < n && Result; ++i) Result = Data[i] == Lo || Data[i] == Hi;
  }
  if (RefuseOneValue && Lo == Hi) Result = false;
  if (Lo > Hi) ExChange(Lo, Hi);
  return Result;
}

}  // namespace

// ---- SortArray ----

Integer SortArray(Boolean Ascending, TDoubleArray& Data, TIntArray& Index) {
  return IndexSort(Ascending, Data, Index);
}
Integer SortArray(Boolean Ascending, TIntArray& Data, TIntArray& Index) {
  return IndexSort(Ascending, Data, Index);
}

// ---- FindInArray, FindInSortedArray ----

Integer FindInArray(Integer Value, const TIntArray& Data) {
  if (Data.empty()) return -1;
  for (std::size_t i = 0; i < Data.size(); ++i)
    if (Data[i] == Value) return SaturatedInteger(static_cast<Int64>(i));
  return -2;
}

Integer FindInArray(const String& FindStr, const TStrArray& Data, Boolean IgnoreCase,
                    Boolean Partial) {
  if (Data.empty()) return -1;
  const String Key = IgnoreCase ? LowerCase(FindStr) : FindStr;
  for (std::size_t i = 0; i < Data.size(); ++i) {
    const String Elem = IgnoreCase ? LowerCase(Data[i]) : Data[i];
    const bool Match = Partial ? !Key.empty() && Elem.find(Key) != String::npos : Elem == Key;
    if (Match) return SaturatedInteger(static_cast<Int64>(i));
  }
  return -2;
}

Integer FindInSortedArray(Double Value, const TDoubleArray& Data, Boolean Ascending) {
  const Int64 n = static_cast<Int64>(Data.size());
  if (n == 0) return -1;
  // A NaN value lies in no range of the data.
  if (std::isnan(Value)) return -2;
  const auto At = [&](Int64 Pos) { return Data[static_cast<std::size_t>(Pos - 1)]; };
  if (Ascending ? (At(1) > Value || Value > At(n)) : (Value > At(1) || At(n) > Value)) return -2;
  Int64 lo = 1, hi = n;
  while (hi - lo >= 2) {
    const Int64 mid = (lo + hi) / 2;
    const Double x = At(mid);
    if (x == Value) return SaturatedInteger(mid - 1);
    // Every step moves one bound to mid, strictly between them, so the range always shrinks,
    // also when x is a NaN (which then moves hi).
    if (Ascending ? x < Value : x > Value) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  const Int64 Nearest = std::fabs(At(lo) - Value) < std::fabs(At(hi) - Value) ? lo : hi;
  return SaturatedInteger(Nearest - 1);
}

// ---- CountValues ----

Integer CountValues(const TDoubleArray& Data, Integer LowElem, Integer HighElem, Double RangeLow,
                    Double RangeHigh) {
  return Count(Data, TBox<1>{{LowElem}, {HighElem}}, RangeLow, RangeHigh);
}
Integer CountValues(const TDouble2DArray& Data, Integer LowCol, Integer HighCol, Integer LowRow,
                    Integer HighRow, Double RangeLow, Double RangeHigh) {
  return Count(Data, TBox<2>{{LowCol, LowRow}, {HighCol, HighRow}}, RangeLow, RangeHigh);
}
Integer CountValues(const TDouble3DArray& Data, Integer LowCol, Integer HighCol, Integer LowRow,
                    Integer HighRow, Integer LowLayer, Integer HighLayer, Double RangeLow,
                    Double RangeHigh) {
  return Count(Data, TBox<3>{{LowCol, LowRow, LowLayer}, {HighCol, HighRow, HighLayer}}, RangeLow,
               RangeHigh);
}
Integer CountValues(const TDouble4DArray& Data, Integer LowCol, Integer HighCol, Integer LowRow,
                    Integer HighRow, Integer LowLayer, Integer HighLayer, Integer LowTimeSlot,
                    Integer HighTimeSlot, Double RangeLow, Double RangeHigh) {
  return Count(
      Data,
      TBox<4>{{LowCol, LowRow, LowLayer, LowTimeSlot}, {HighCol, HighRow, HighLayer, HighTimeSlot}},
      RangeLow, RangeHigh);
}
Integer CountValues(const TIntArray& Data, Integer LowElem, Integer HighElem, Integer RangeLow,
                    Integer RangeHigh) {
  return Count(Data, TBox<1>{{LowElem}, {HighElem}}, RangeLow, RangeHigh);
}
Integer CountValues(const TInt2DArray& Data, Integer LowCol, Integer HighCol, Integer LowRow,
                    Integer HighRow, Integer RangeLow, Integer RangeHigh) {
  return Count(Data, TBox<2>{{LowCol, LowRow}, {HighCol, HighRow}}, RangeLow, RangeHigh);
}
Integer CountValues(const TInt3DArray& Data, Integer LowCol, Integer HighCol, Integer LowRow,
                    Integer HighRow, Integer LowLayer, Integer HighLayer, Integer RangeLow,
                    Integer RangeHigh) {
  return Count(Data, TBox<3>{{LowCol, LowRow, LowLayer}, {HighCol, HighRow, HighLayer}}, RangeLow,
               RangeHigh);
}
Integer CountValues(const TInt4DArray& Data, Integer LowCol, Integer HighCol, Integer LowRow,
                    Integer HighRow, Integer LowLayer, Integer HighLayer, Integer LowTimeSlot,
                    Integer HighTimeSlot, Integer RangeLow, Integer RangeHigh) {
  return Count(
      Data,
      TBox<4>{{LowCol, LowRow, LowLayer, LowTimeSlot}, {HighCol, HighRow, HighLayer, HighTimeSlot}},
      RangeLow, RangeHigh);
}

// ---- IsMonotone, IsStrictlyMonotone, IsDichotomous ----

Boolean IsMonotone(const TDoubleArray& Data) {
  return Monotone(Data);
}
Boolean IsMonotone(const TIntArray& Data) {
  return Monotone(Data);
}
Boolean IsStrictlyMonotone(const TDoubleArray& Data) {
  return StrictlyMonotone(Data);
}
Boolean IsStrictlyMonotone(const TIntArray& Data) {
  return StrictlyMonotone(Data);
}
Boolean IsDichotomous(const TDoubleArray& Data, Double& Lo, Double& Hi) {
  return Dichotomous(Data, Lo, Hi, true);
}
Boolean IsDichotomous(const TIntArray& Data, Integer& Lo, Integer& Hi) {
  return Dichotomous(Data, Lo, Hi, false);
}

}  // namespace kyt
