// Flood fill of connected regions and random resampling of 2-D arrays.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "numerics/KYT_openarrays.h"
#include "numerics/detail/openarrays_shape.h"
#include "platform/rtl/math.h"

namespace kyt {
namespace {

using namespace detail;

// Scan-line flood fill with an explicit stack of pending seeds, so the depth of a region
// never reaches the call stack. Filling the span through a seed extends it up and down along
// its column (the second index, contiguous in memory); the neighbouring columns are then
// examined over the span, widened by one cell on each side inside the array for
// 8-connectivity. One seed per run of matching cells is enough there, because filling a span
// takes in the whole run. A filled cell no longer matches (the caller has made sure that the
// fill value does not), so every cell is filled once and a seed met again is skipped. The
// filled cells are the connected region whatever the direction of the spans.
template <class T, class Match>
Int64 ScanFill(std::vector<std::vector<T>>& Data, Int64 x, Int64 y, T FillValue, bool FourNeighbors,
               Match Matches, Int64& MinX, Int64& MaxX, Int64& MinY, Int64& MaxY) {
  const Int64 nc = static_cast<Int64>(Data.size()), nr = static_cast<Int64>(Data[0].size());
  Int64 Count = 0;
  std::vector<std::pair<Int64, Int64>> Pending{{x, y}};
  while (!Pending.empty()) {
    const auto [px, py] = Pending.back();
    Pending.pop_back();
    T* Col = Data[static_cast<std::size_t>(px)].data();
    if (!Matches(Col[py])) continue;
    Int64 B = py;
    while (B > 0 && Matches(Col[B - 1])) --B;
    Int64 E = py;
    while (E + 1 < nr && Matches(Col[E + 1])) ++E;
    std::fill(Col + B, Col + E + 1, FillValue);
    Count += E - B + 1;
    MinX = std::min(MinX, px);
    MaxX = std::max(MaxX, px);
    MinY = std::min(MinY, B);
    MaxY = std::max(MaxY, E);
    const Int64 Lo = FourNeighbors ? B : std::max<Int64>(B - 1, 0);
    const Int64 Hi = FourNeighbors ? E : std::min<Int64>(E + 1, nr - 1);
    for (const Int64 nx : {px - 1, px + 1}) {
      if (nx < 0 || nx >= nc) continue;
      const T* Next = Data[static_cast<std::size_t>(nx)].data();
      bool InRun = false;
      for (Int64 i = Lo; i <= Hi; ++i) {
        const bool m = Matches(Next[i]);
        if (m && !InRun) Pending.emplace_back(nx, i);
        InRun = m;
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
                   [](Integer s) { return [s](Integer v) { return v == s; }; });
}

Integer FloodFillArray(Integer x, Integer y, Double Tolerance, Double FillValue,
                       Boolean FourNeighbors, TDouble2DArray& Data, Integer& MaxY, Integer& MinY,
                       Integer& MinX, Integer& MaxX) {
  const Double Tol = std::fabs(Tolerance);
  return FloodFill(x, y, FillValue, FourNeighbors, Data, MaxY, MinY, MinX, MaxX, [Tol](Double s) {
    // A NaN seed or tolerance makes an empty band: nothing matches.
    const Double Lo = s - Tol, Hi = s + Tol;
    return [Lo, Hi](Double v) { return Lo <= v && v <= Hi; };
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
