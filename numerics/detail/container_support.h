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
