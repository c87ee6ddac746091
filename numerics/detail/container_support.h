// Pieces shared by the numeric containers (vectors and matrices): the component error text
// (component_message.h) and the byte-lane fingerprint of their cell values. Included only by the
// containers' sources.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/KYT_dstruct.h"
#include "core/KYT_stringl.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/detail/component_message.h"
#include "numerics/detail/stable_sums.h"
#include "platform/classes/classes.h"

namespace kyt::detail {

// The message of a component whose storage could not be obtained.
inline String HeapMessage(const TComponent& C) {
  return ComponentMessage(C, u"not enough memory on heap");
}

// The range rule of the containers over 1 .. N: (0, 0) becomes 1 .. N with result 0; otherwise
// each bound is pulled into 1 .. N (result -1 when one had to be) and a reversed pair is
// exchanged, which makes the result -1 only when SwapCounts.
inline Integer MakeValidRange(Integer& Low, Integer& High, Integer N, bool SwapCounts) {
  if (Low == 0 && High == 0) {
    Low = 1;
    High = N;
    return 0;
  }
  Integer Result = 0;
  auto Pull = [&](Integer& x) {
    if (x < 1) {
      x = 1;
      Result = -1;
    } else if (x > N) {
      x = N;
      Result = -1;
    }
  };
  Pull(Low);
  Pull(High);
  if (Low > High) {
    std::swap(Low, High);
    if (SwapCounts) Result = -1;
  }
  return Result;
}

// The lines a sort of rows (ByRows) or columns moves, First .. Last, and the positions SpanLo ..
// SpanHi of each that move with it, from the block's bounds.
struct TLineSortSpan {
  Integer First, Last, SpanLo, SpanHi;
};
inline TLineSortSpan LineSortSpan(bool ByRows, Integer LowCol, Integer LowRow, Integer HighCol,
                                  Integer HighRow) {
  return ByRows ? TLineSortSpan{LowRow, HighRow, LowCol, HighCol}
                : TLineSortSpan{LowCol, HighCol, LowRow, HighRow};
}

// Comb sort of the positions First .. Last: the gap starts at Last - First and shrinks to
// gap * 10 div 13 (that is, floor(gap / 1.3); at least 1) before each pass; the passes end after
// a pass of gap 1 without exchange. Key(i) is the sort key of position i; Exchange(i, j)
// exchanges two positions (and reports it). The comparison is strict, so equal keys (and NaN)
// are never exchanged; the sort is not stable.
template <class K, class X>
void CombSort(Integer First, Integer Last, Boolean Ascending, K Key, X Exchange) {
  Integer Gap = Last - First;
  bool Exchanged = true;
  while (Gap > 1 || Exchanged) {
    Gap = std::max<Integer>(1, Gap * 10 / 13);
    Exchanged = false;
    for (Integer i = First; i + Gap <= Last; ++i) {
      const auto a = Key(i);
      const auto b = Key(i + Gap);
      if (Ascending ? a > b : b > a) {
        Exchange(i, i + Gap);
        Exchanged = true;
      }
    }
  }
}

// The cells of two whole columns exchanged: an array of columns exchanges their storage.
template <class T>
void SwapWholeColumns(std::vector<std::vector<T>>& Cells, std::size_t i, std::size_t j) {
  Cells[i].swap(Cells[j]);
}
template <class S>
void SwapWholeColumns(S& Cells, std::size_t i, std::size_t j) {
  Cells.SwapColumns(i, j);
}

// The comb sort of a matrix stored as columns (Cells[c - 1][r - 1] holds cell (c, r)): the rows
// First .. Last by their cells in column Key (ByRows), or the columns First .. Last by their
// cells in row Key. Positions SpanLo .. SpanHi of each line move with it, and the key position
// too when it lies outside that span; Report(i, j) follows every exchange. The bounds must lie
// inside the matrix. False, and nothing touched, for fewer than two lines.
template <class A, class R>
bool SortMatrixLines(A& Cells, bool ByRows, Integer Key, Boolean Ascending, Integer First,
                     Integer Last, Integer SpanLo, Integer SpanHi, R Report) {
  if (Last - First < 1) return false;
  auto At = [&](Integer Line, Integer Pos) -> auto& {
    const Integer c = ByRows ? Pos : Line;
    const Integer r = ByRows ? Line : Pos;
    return Cells[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(r - 1)];
  };
  const bool KeyOutside = Key < SpanLo || Key > SpanHi;
  // Whole columns are exchanged as such.
  const bool WholeColumns =
      !ByRows && SpanLo == 1 && static_cast<std::size_t>(SpanHi) == Cells[0].size();
  CombSort(
      First, Last, Ascending, [&](Integer i) { return At(i, Key); },
      [&](Integer i, Integer j) {
        if (WholeColumns) {
          SwapWholeColumns(Cells, static_cast<std::size_t>(i - 1), static_cast<std::size_t>(j - 1));
        } else {
          for (Integer p = SpanLo; p <= SpanHi; ++p) std::swap(At(i, p), At(j, p));
          if (KeyOutside) std::swap(At(i, Key), At(j, Key));
        }
        Report(i, j);
      });
  return true;
}

// The keys of the lines First .. Last of a matrix stored as columns: their cells in column Key
// (ByRows) or in row Key.
template <class A>
auto MatrixLineKeys(const A& Cells, bool ByRows, Integer Key, Integer First, Integer Last) {
  using T = std::remove_cvref_t<decltype(Cells[0][0])>;
  std::vector<T> Keys(static_cast<std::size_t>(Last - First + 1));
  for (Integer i = First; i <= Last; ++i) {
    const Integer c = ByRows ? Key : i;
    const Integer r = ByRows ? i : Key;
    Keys[static_cast<std::size_t>(i - First)] =
        Cells[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(r - 1)];
  }
  return Keys;
}

// The order in which CombSort leaves Keys, found by sorting the keys alone with the very same
// passes and comparisons (so equal keys and NaN end where the exchanging sort puts them):
// Order[k] is the index of the key that ends at place k. Report(Lo + i, Lo + j) follows each
// exchange of the places i and j. Costs a compact copy instead of moving whole lines at every
// exchange.
template <class T, class R>
std::vector<Integer> CombSortOrder(std::vector<T> Keys, Boolean Ascending, Integer Lo, R&& Report) {
  std::vector<Integer> Order(Keys.size());
  for (std::size_t k = 0; k < Order.size(); ++k) Order[k] = static_cast<Integer>(k);
  CombSort(
      0, static_cast<Integer>(Keys.size()) - 1, Ascending,
      [&](Integer i) { return Keys[static_cast<std::size_t>(i)]; },
      [&](Integer i, Integer j) {
        std::swap(Keys[static_cast<std::size_t>(i)], Keys[static_cast<std::size_t>(j)]);
        std::swap(Order[static_cast<std::size_t>(i)], Order[static_cast<std::size_t>(j)]);
        Report(Lo + i, Lo + j);
      });
  return Order;
}

// CombSort of Keys (0-based), each exchange carried out on Order too, with the same result, but
// with the passes of small gaps run together in one sweep: a pass may compare places i and
// i + gap once the pass before has gone past i + gap, as the exchanges behind it and ahead of
// it touch other places. The positions in play then stay in the cache, where pass after pass
// over the whole keys would fetch them from memory again each time.
template <class T>
void CombSortInWaves(std::vector<T>& Keys, std::vector<Integer>& Order, Boolean Ascending) {
  constexpr Integer kWaveGap = 1024;  // the largest gap run in the wave
  constexpr Integer kStep = 512;      // how far the wave's first pass goes at a time
  const auto n = static_cast<Integer>(Keys.size());
  if (n < 2) return;
  // The passes that always run: the gaps down to the first pass of gap 1.
  std::vector<Integer> Gaps;
  for (Integer g = n - 1; g > 1 || Gaps.empty();) {
    g = std::max<Integer>(1, g * 10 / 13);
    Gaps.push_back(g);
  }
  // A pass over the places From .. To - 1; whether it exchanged anything. Written without a
  // branch on the comparison, which on keys in no order guesses wrong half of the time.
  const auto Pass = [&](Integer Gap, Integer From, Integer To) {
    bool Exchanged = false;
    T* k = Keys.data();
    Integer* o = Order.data();
    for (Integer i = From; i < To; ++i) {
      const auto a = static_cast<std::size_t>(i);
      const auto b = static_cast<std::size_t>(i + Gap);
      const T x = k[a];
      const T y = k[b];
      const bool Swap = Ascending ? x > y : y > x;
      const Integer oa = o[a];
      const Integer ob = o[b];
      k[a] = Swap ? y : x;
      k[b] = Swap ? x : y;
      o[a] = Swap ? ob : oa;
      o[b] = Swap ? oa : ob;
      Exchanged = Exchanged || Swap;
    }
    return Exchanged;
  };
  std::size_t First = 0;
  for (; First < Gaps.size() && Gaps[First] > kWaveGap; ++First)
    Pass(Gaps[First], 0, n - Gaps[First]);
  // Next[q]: the first place pass q has not compared yet; it runs to n - Gaps[q].
  std::vector<Integer> Next(Gaps.size(), 0);
  bool LastExchanged = false;
  for (bool Going = true; Going;) {
    Going = false;
    for (std::size_t q = First; q < Gaps.size(); ++q) {
      const Integer End = n - Gaps[q];
      Integer To = End;
      if (q == First) {
        To = std::min(End, Next[q] + kStep);
      } else if (Next[q - 1] < n - Gaps[q - 1]) {
        To = std::min(End, Next[q - 1] - Gaps[q]);
      }
      if (To > Next[q]) {
        const bool x = Pass(Gaps[q], Next[q], To);
        if (q + 1 == Gaps.size()) LastExchanged = LastExchanged || x;
        Next[q] = To;
      }
      if (Next[q] < End) Going = true;
    }
  }
  while (LastExchanged) LastExchanged = Pass(1, 0, n - 1);
}

template <class T>
std::vector<Integer> CombSortOrder(std::vector<T> Keys, Boolean Ascending) {
  std::vector<Integer> Order(Keys.size());
  for (std::size_t k = 0; k < Order.size(); ++k) Order[k] = static_cast<Integer>(k);
  CombSortInWaves(Keys, Order, Ascending);
  return Order;
}

// Items First .. First + Order.size() - 1 of a sequence (0-based) put in Order, through Room
// (at least Order.size() items): gathered in the new order, then moved back in one run.
template <class V, class R>
void PermuteRange(V&& Items, std::size_t First, const std::vector<Integer>& Order, R& Room) {
  for (std::size_t k = 0; k < Order.size(); ++k)
    Room[k] = std::move(Items[First + static_cast<std::size_t>(Order[k])]);
  std::move(Room.begin(), Room.begin() + static_cast<std::ptrdiff_t>(Order.size()),
            Items.begin() + static_cast<std::ptrdiff_t>(First));
}

// The room PermuteMatrixLines needs for Lines lines of positions SpanLo .. SpanHi: one cell per
// line for rows; for columns a cache line's worth of each, which it moves in one go.
template <class T>
std::vector<T> LineRoom(bool ByRows, Integer Lines, Integer SpanLo, Integer SpanHi) {
  const auto Width = ByRows ? 1
                            : std::min<std::size_t>(static_cast<std::size_t>(SpanHi - SpanLo + 1),
                                                    std::max<std::size_t>(1, 64 / sizeof(T)));
  return std::vector<T>(static_cast<std::size_t>(Lines) * Width);
}

// The lines First .. of a matrix stored as columns put in Order (CombSortOrder of their keys):
// positions SpanLo .. SpanHi of each line move, and position Key too when it lies outside that
// span, as SortMatrixLines moves them. Room comes from LineRoom, taken before any cell moves.
template <class A, class T>
void PermuteMatrixLines(A& Cells, bool ByRows, Integer Key, Integer First, Integer SpanLo,
                        Integer SpanHi, const std::vector<Integer>& Order, std::vector<T>& Room) {
  const auto Line0 = static_cast<std::size_t>(First - 1);
  const std::size_t n = Order.size();
  const bool KeyOutside = Key < SpanLo || Key > SpanHi;
  if (ByRows) {
    // Each column concerned holds its part of the lines in one run.
    for (Integer c = SpanLo; c <= SpanHi; ++c)
      PermuteRange(Cells[static_cast<std::size_t>(c - 1)], Line0, Order, Room);
    if (KeyOutside) PermuteRange(Cells[static_cast<std::size_t>(Key - 1)], Line0, Order, Room);
    return;
  }
  // The lines are columns: a few positions of each are gathered at a time, a cache line of
  // every column read once.
  const auto Line = [&](std::size_t i, std::size_t Pos) {
    return Cells[Line0 + i].begin() + static_cast<std::ptrdiff_t>(Pos);
  };
  const std::size_t Width = Room.size() / n;
  for (auto p = static_cast<std::size_t>(SpanLo - 1); p < static_cast<std::size_t>(SpanHi);
       p += Width) {
    const std::size_t w = std::min(Width, static_cast<std::size_t>(SpanHi) - p);
    for (std::size_t k = 0; k < n; ++k)
      std::copy_n(Line(static_cast<std::size_t>(Order[k]), p), w,
                  Room.begin() + static_cast<std::ptrdiff_t>(k * w));
    for (std::size_t k = 0; k < n; ++k)
      std::copy_n(Room.begin() + static_cast<std::ptrdiff_t>(k * w), w, Line(k, p));
  }
  if (!KeyOutside) return;
  const auto KeyPos = static_cast<std::size_t>(Key - 1);
  for (std::size_t k = 0; k < n; ++k) Room[k] = *Line(static_cast<std::size_t>(Order[k]), KeyPos);
  for (std::size_t k = 0; k < n; ++k) *Line(k, KeyPos) = Room[k];
}

// SortMatrixLines without a report of each exchange: the same final order, reached by sorting
// the keys aside and moving every line once. The memory it needs is taken before any cell
// moves (std::bad_alloc leaves the cells as they were).
template <class A>
bool SortMatrixLinesAtOnce(A& Cells, bool ByRows, Integer Key, Boolean Ascending, Integer First,
                           Integer Last, Integer SpanLo, Integer SpanHi) {
  if (Last - First < 1) return false;
  using T = std::remove_cvref_t<decltype(Cells[0][0])>;
  auto Room = LineRoom<T>(ByRows, Last - First + 1, SpanLo, SpanHi);
  const auto Order = CombSortOrder(MatrixLineKeys(Cells, ByRows, Key, First, Last), Ascending);
  PermuteMatrixLines(Cells, ByRows, Key, First, SpanLo, SpanHi, Order, Room);
  return true;
}

// The line sort for a container: SortMatrixLines when Reported (a handler wants to see each
// exchange, in the state it leaves the cells in), else SortMatrixLinesAtOnce, or, when the
// memory for that cannot be had, SortMatrixLines after all.
template <class A, class R>
bool SortMatrixLinesAsNeeded(A& Cells, bool ByRows, Integer Key, Boolean Ascending, Integer First,
                             Integer Last, Integer SpanLo, Integer SpanHi, bool Reported,
                             R Report) {
  if (!Reported) {
    try {
      return SortMatrixLinesAtOnce(Cells, ByRows, Key, Ascending, First, Last, SpanLo, SpanHi);
    } catch (const std::bad_alloc&) {
    }
  }
  return SortMatrixLines(Cells, ByRows, Key, Ascending, First, Last, SpanLo, SpanHi, Report);
}

// One reflected CRC-32 register per byte of a cell of type T: byte k of every cell (in
// little-endian order, byte 0 the least significant) feeds register k, so each register is the
// standard CRC-32 of the stream of the k-th bytes. Text() gives the complemented registers as
// 8 upper-case hexadecimal digits each, register 0 first.
template <class T>
class TByteLaneCRC {
 public:
  TByteLaneCRC() { FReg.fill(-1); }

  void Add(T Value) {
    std::array<Byte, sizeof(T)> Raw;
    std::memcpy(Raw.data(), &Value, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) std::reverse(Raw.begin(), Raw.end());
    for (std::size_t k = 0; k < sizeof(T); ++k) FReg[k] = CalcNextCRC32(Raw[k], FReg[k]);
  }

  String Text() const {
    String s;
    for (const Integer r : FReg) s += Hex(static_cast<Integer>(~static_cast<Cardinal>(r)), 8);
    return s;
  }

 private:
  std::array<Integer, sizeof(T)> FReg;
};

// Room for N elements in V, by half again of what it has when it must grow, so that a container
// grown an element at a time copies each element a bounded number of times. Changes no element.
template <class V>
void ReserveGrowth(V& Container, std::size_t N) {
  if (N > Container.capacity())
    Container.reserve(std::max(N, Container.capacity() + Container.capacity() / 2));
}

// Gives memory back when V holds less than half of its room (a request the library may ignore,
// which never throws).
template <class V>
void GiveBackRoom(V& Container) {
  if (Container.capacity() > 2 * Container.size()) Container.shrink_to_fit();
}

// EdgeVector of a matrix over its columns Cells (NRow rows) into the vector Dest (sized with
// its size setter, written with SetVal), by the array routine with 0-based indices Ix0: the
// mean divides by the whole reduced dimension whatever Ix0 selects (the array routine does so
// along rows only, so the mean over the rows of a column is formed from the sum).
template <class A, class V>
Integer MatrixEdgeVector(const A& Cells, Integer NRow, TOrientation Orient, TEdgeOp EdgeOp,
                         const TIntArray& Ix0, V& Dest) {
  const bool MeanOverRows = Orient == orHoriz && EdgeOp == eopMean;
  TDoubleArray Result;
  Integer Status = kyt::EdgeVector(Cells, Orient, MeanOverRows ? eopSum : EdgeOp, Ix0, Result);
  if (MeanOverRows) {
    const bool Outside =
        std::any_of(Ix0.begin(), Ix0.end(), [NRow](Integer i) { return i < 0 || i >= NRow; });
    if (Status == -3) Status = Outside ? -2 : 0;  // the sum's failure; the mean is decided below
    for (std::size_t i = 0; i < Result.size() && i < Cells.size(); ++i) {
      if (std::isfinite(Result[i])) {
        Result[i] /= NRow;
        continue;
      }
      // A sum that overflowed: the mean of the column's cells formed in units of a power of two
      // (finite for finite cells).
      const auto Values = [&](auto&& Take) {
        if (Ix0.empty()) {
          for (const auto v : Cells[i]) Take(static_cast<Double>(v));
        } else {
          for (const Integer k : Ix0)
            if (k >= 0 && k < NRow)
              Take(static_cast<Double>(Cells[i][static_cast<std::size_t>(k)]));
        }
      };
      Result[i] = PlainMeanOf(Values, static_cast<Double>(NRow));
      if (!std::isfinite(Result[i]) && AllFinite(Values)) Status = -3;
    }
  }
  Dest.SetNrOfElem(static_cast<Integer>(Result.size()));
  for (std::size_t i = 0; i < Result.size(); ++i)
    Dest.SetVal(static_cast<Integer>(i) + 1, Result[i]);
  return Status;
}

}  // namespace kyt::detail
