// Flood fill of connected regions and random resampling of 2-D arrays.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "numerics/KYT_openarrays.h"
#include "numerics/detail/openarrays_shape.h"
#include "platform/rtl/kernels.h"
#include "platform/rtl/math.h"

namespace kyt {
namespace {

using namespace detail;

// The match tests of the two forms. Each tests one cell, or a vector of cells lane by lane
// (all bits of a lane set where its cell matches).
struct TEqualMatch {
  Integer s;
  bool operator()(Integer v) const { return v == s; }
  template <class V>
  auto Lanes(V v) const {
    return v == s;
  }
};

// The closed band Lo .. Hi; NaN lies in no band, and a NaN bound makes the band empty.
struct TBandMatch {
  Double Lo, Hi;
  bool operator()(Double v) const { return (Lo <= v) & (v <= Hi); }
  template <class V>
  auto Lanes(V v) const {
    return (v >= Lo) & (v <= Hi);
  }
};

// Run scans and fills over one column's contiguous cells. Whole blocks of 64 bytes are tested
// at once in vector registers, so a long run costs a fraction of a cycle per cell; the block
// where a run ends is walked cell by cell.
template <class T>
constexpr Int64 ScanBlock = 64 / sizeof(T);

// Fills the run of matching cells that starts at Col[i] and goes up (towards n), and returns
// the index past it. A block whose cells all match is filled while it is still in registers,
// so a run is read and written in one pass.
template <class T, class Match>
Int64 FillUp(T* Col, Int64 i, Int64 n, T FillValue, const Match& Matches) {
  for (; i + ScanBlock<T> <= n && kernels::BlockIs<true>(Col + i, Matches); i += ScanBlock<T>)
    std::fill(Col + i, Col + i + ScanBlock<T>, FillValue);
  for (; i < n && Matches(Col[i]); ++i) Col[i] = FillValue;
  return i;
}

// Fills the run of matching cells that ends at Col[i - 1] and goes down (towards 0), and
// returns its lowest index (i when Col[i - 1] does not match).
template <class T, class Match>
Int64 FillDown(T* Col, Int64 i, T FillValue, const Match& Matches) {
  for (; i >= ScanBlock<T> && kernels::BlockIs<true>(Col + i - ScanBlock<T>, Matches);
       i -= ScanBlock<T>)
    std::fill(Col + i - ScanBlock<T>, Col + i, FillValue);
  for (; i > 0 && Matches(Col[i - 1]); --i) Col[i - 1] = FillValue;
  return i;
}

// The first index in [i, n) whose cell matches (n when none does).
template <class T, class Match>
Int64 SkipOthers(const T* Col, Int64 i, Int64 n, const Match& Matches) {
  for (; i + ScanBlock<T> <= n && kernels::BlockIs<false>(Col + i, Matches); i += ScanBlock<T>) {
  }
  for (; i < n && !Matches(Col[i]); ++i) {
  }
  return i;
}

// Scan-line flood fill with an explicit stack of filled runs whose neighbours are still to be
// examined, so the depth of a region never reaches the call stack. A run is a stretch of cells
// of one column (the second index, contiguous in memory): the seed's run is filled first; the
// neighbouring columns of a run are scanned over its length, widened by one cell on each side
// inside the array for 8-connectivity, and each matching cell met there is filled with its
// whole run up and down that column, which is pushed in turn. In the column a run was found
// from, the run filled there is left out of the scan: its cells no longer match. A filled cell
// never matches again (the caller has made sure that the fill value does not), so every cell
// is filled once. The filled cells are the connected region whatever the order of the runs.
template <class T, class Match>
Int64 ScanFill(std::vector<std::vector<T>>& Data, Int64 x, Int64 y, T FillValue, bool FourNeighbors,
               Match Matches, Int64& MinX, Int64& MaxX, Int64& MinY, Int64& MaxY) {
  struct TRun {
    Int64 Col, First, Last;
    Int64 From, FromFirst, FromLast;  // the column it was found from (-1: none) and its run
  };
  const Int64 nc = static_cast<Int64>(Data.size()), nr = static_cast<Int64>(Data[0].size());
  Int64 Count = 0;
  std::vector<TRun> Pending;
  // Fills the run through the matching cell (c, i), counts it and queues it.
  const auto Take = [&](T* Col, Int64 c, Int64 i, Int64 From, Int64 FromFirst, Int64 FromLast) {
    const Int64 B = FillDown(Col, i, FillValue, Matches);
    const Int64 E = FillUp(Col, i, nr, FillValue, Matches) - 1;
    Count += E - B + 1;
    MinX = std::min(MinX, c);
    MaxX = std::max(MaxX, c);
    MinY = std::min(MinY, B);
    MaxY = std::max(MaxY, E);
    Pending.push_back({c, B, E, From, FromFirst, FromLast});
    return E;
  };
  // Takes the runs through the matching cells of column c within [Lo, End).
  const auto Scan = [&](Int64 c, Int64 Lo, Int64 End, const TRun& r) {
    T* Col = Data[static_cast<std::size_t>(c)].data();
    for (Int64 i = SkipOthers(Col, Lo, End, Matches); i < End;)
      i = SkipOthers(Col, Take(Col, c, i, r.Col, r.First, r.Last) + 2, End, Matches);
  };
  T* Seed = Data[static_cast<std::size_t>(x)].data();
  if (Matches(Seed[y])) Take(Seed, x, y, -1, 0, -1);
  while (!Pending.empty()) {
    const TRun r = Pending.back();
    Pending.pop_back();
    const Int64 Lo = FourNeighbors ? r.First : std::max<Int64>(r.First - 1, 0);
    const Int64 End = FourNeighbors ? r.Last + 1 : std::min<Int64>(r.Last + 2, nr);
    for (const Int64 c : {r.Col - 1, r.Col + 1}) {
      if (c < 0 || c >= nc) continue;
      if (c == r.From) {
        Scan(c, Lo, std::min(End, r.FromFirst), r);
        Scan(c, std::max(Lo, r.FromLast + 1), End, r);
      } else {
        Scan(c, Lo, End, r);
      }
    }
  }
  return Count;
}

// The common frame of both forms: tests, the fill, and the box written only when cells were
// filled. SeedMatch(s) builds the match test for the seed value s.
template <class T, class MakeMatch>
Integer FloodFill(Integer x, Integer y, T FillValue, Boolean FourNeighbors,
                  std::vector<std::vector<T>>& Data, Integer& MaxY, Integer& MinY, Integer& MinX,
                  Integer& MaxX, MakeMatch SeedMatch) {
  TShape<2> Shape;
  if (ReadShape(Data, Shape) != TLevels::Ok || !InsideDim(x, Shape[0]) || !InsideDim(y, Shape[1]))
    return -1;
  const auto Matches = SeedMatch(Data[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]);
  // A fill that put matching values back would never end.
  if (Matches(FillValue)) return -2;
  Int64 x0 = x, x1 = x, y0 = y, y1 = y;
  const Int64 Count = ScanFill(Data, x, y, FillValue, FourNeighbors, Matches, x0, x1, y0, y1);
  if (Count > 0) {
    MinX = static_cast<Integer>(x0);
    MaxX = static_cast<Integer>(x1);
    MinY = static_cast<Integer>(y0);
    MaxY = static_cast<Integer>(y1);
  }
  return SaturatedInteger(Count);
}

}  // namespace

// ---- FloodFillArray ----

Integer FloodFillArray(Integer x, Integer y, Integer FillValue, Boolean FourNeighbors,
                       TInt2DArray& Data, Integer& MaxY, Integer& MinY, Integer& MinX,
                       Integer& MaxX) {
  return FloodFill(x, y, FillValue, FourNeighbors, Data, MaxY, MinY, MinX, MaxX,
                   [](Integer s) { return TEqualMatch{s}; });
}

Integer FloodFillArray(Integer x, Integer y, Double Tolerance, Double FillValue,
                       Boolean FourNeighbors, TDouble2DArray& Data, Integer& MaxY, Integer& MinY,
                       Integer& MinX, Integer& MaxX) {
  const Double Tol = std::fabs(Tolerance);
  return FloodFill(x, y, FillValue, FourNeighbors, Data, MaxY, MinY, MinX, MaxX, [Tol](Double s) {
    // A NaN seed or tolerance makes an empty band: nothing matches.
    return TBandMatch{s - Tol, s + Tol};
  });
}

// ---- Resample2DArray ----

Integer Resample2DArray(const TDouble2DArray& Data, TDouble2DArray& ResampledData, Double colpct,
                        Double rowpct, Boolean BootStrap, TIntArray& RndColIx,
                        TIntArray& RndRowIx) {
  if (Data.empty()) return -3;
  if (ResampledData.empty()) return -4;
  if (RndColIx.empty() || RndRowIx.empty()) return -5;
  const Int64 Cols = static_cast<Int64>(Data.size());
  const Int64 Rows = static_cast<Int64>(Data[0].size());
  // Round gives INT64_MIN for a NaN percentage, which fails the count test.
  const Int64 nc = Round(static_cast<Double>(Cols) * colpct / 100.0);
  const Int64 nr = Round(static_cast<Double>(Rows) * rowpct / 100.0);
  Integer Status = 0;
  if (nc < 1 || colpct > 100.0) Status = -1;
  if (nr < 1 || rowpct > 100.0) Status = -2;
  if (Status != 0) return Status;
  TShape<2> Shape;
  if (ReadShape(Data, Shape) != TLevels::Ok) return -2;

  TIntArray ColIx(static_cast<std::size_t>(nc));
  if (nc == Cols) {
    for (std::size_t k = 0; k < ColIx.size(); ++k) ColIx[k] = static_cast<Integer>(k + 1);
  } else if (FillRandomUniform(ColIx, 1, SaturatedInteger(Cols), false) != 0) {
    return -6;  // the draw without repeats was refused and left ColIx unfilled
  }
  TIntArray RowIx(static_cast<std::size_t>(nr));
  if (FillRandomUniform(RowIx, 1, SaturatedInteger(Rows), BootStrap) != 0) return -6;

  TDouble2DArray Result(ColIx.size(), TDoubleArray(RowIx.size()));
  for (std::size_t k = 0; k < ColIx.size(); ++k) {
    const TDoubleArray& Source = Data[static_cast<std::size_t>(ColIx[k] - 1)];
    for (std::size_t m = 0; m < RowIx.size(); ++m)
      Result[k][m] = Source[static_cast<std::size_t>(RowIx[m] - 1)];
  }
  ResampledData = std::move(Result);
  RndColIx = std::move(ColIx);
  RndRowIx = std::move(RowIx);
  return 0;
}

}  // namespace kyt
