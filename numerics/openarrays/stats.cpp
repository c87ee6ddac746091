// Statistics of arrays: local mean and median, block mean and standard deviation, edge
// vectors, percentiles and frequency distributions.
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

#include "core/KYT_univconst.h"
#include "numerics/KYT_math1.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/detail/container_stats.h"
#include "numerics/detail/math1_sort.h"
#include "numerics/detail/openarrays_shape.h"
#include "numerics/detail/openarrays_visit.h"
#include "numerics/detail/stable_sums.h"
#include "platform/rtl/math.h"

namespace kyt {

// NaNs rank above every number: they are moved behind the numbers first, so that the selection
// only ever compares numbers (a NaN pivot would shrink the range by one cell per round).
Double detail::SelectRank(std::vector<Double>& w, Int64 k) {
  const auto Numbers = std::partition(w.begin(), w.end(), [](Double x) { return !std::isnan(x); });
  const Int64 nNumbers = Numbers - w.begin();
  if (k >= nNumbers) return std::nan("");
  return QuickSelect(std::span<Double>(w), static_cast<Integer>(k), 0,
                     static_cast<Integer>(nNumbers - 1));
}

Double detail::SelectPercentile(std::vector<Double>& w, Double prob) {
  if (w.empty() || std::isnan(prob)) return 0.0;
  prob = std::clamp(prob, 0.0, 100.0);
  const Int64 m = static_cast<Int64>(w.size());
  return SelectRank(w, std::min<Int64>(Round(prob * static_cast<Double>(m) / 100.0), m - 1));
}

namespace {

using namespace detail;

Int64 Clamp(Int64 x, Int64 Lo, Int64 Hi) {
  return x < Lo ? Lo : (x > Hi ? Hi : x);
}

// Calls Fn(value) for the centre cell (Ix limited to the array) and for every cell Ix - k and
// Ix + k, k = 1 .. HalfWidth, inside LowElem .. HighElem, after limiting HalfWidth, LowElem
// and HighElem to 0 .. n - 1. Data is not empty.
template <class T, class F>
void VisitLocal(const std::vector<T>& Data, Integer Ix, Integer HalfWidth, Integer LowElem,
                Integer HighElem, F&& Fn) {
  const Int64 Last = static_cast<Int64>(Data.size()) - 1;
  const Int64 hw = Clamp(HalfWidth, 0, Last), lo = Clamp(LowElem, 0, Last),
              hi = Clamp(HighElem, 0, Last);
  Fn(static_cast<Double>(Data[static_cast<std::size_t>(Clamp(Ix, 0, Last))]));
  for (Int64 k = 1; k <= hw; ++k) {
    for (const Int64 i : {Int64{Ix} - k, Int64{Ix} + k})
      if (i >= lo && i <= hi) Fn(static_cast<Double>(Data[static_cast<std::size_t>(i)]));
  }
}

template <class T>
Double LocalMeanOf(const std::vector<T>& Data, Integer Ix, Integer HalfWidth, Integer LowElem,
                   Integer HighElem) {
  if (Data.empty()) return 0.0;
  Double Sum = 0.0;
  Int64 Count = 0;
  VisitLocal(Data, Ix, HalfWidth, LowElem, HighElem, [&](Double x) {
    Sum += x;
    ++Count;
  });
  const Double Plain = Sum / static_cast<Double>(Count);
  if (std::isfinite(Plain)) return Plain;
  // A sum that overflowed: formed again in units of a power of two where the values are finite.
  return detail::MeanOf([&](auto&& Fn) { VisitLocal(Data, Ix, HalfWidth, LowElem, HighElem, Fn); },
                        static_cast<Double>(Count));
}

template <class T>
Double LocalMedianOf(const std::vector<T>& Data, Integer Ix, Integer HalfWidth, Integer LowElem,
                     Integer HighElem) {
  if (Data.empty()) return 0.0;
  std::vector<Double> w;
  VisitLocal(Data, Ix, HalfWidth, LowElem, HighElem, [&](Double x) { w.push_back(x); });
  // A NaN has no place in the order (the sort would leave it where it met it).
  if (detail::HoldsNaN(std::span<const Double>(w))) return std::numeric_limits<Double>::quiet_NaN();
  // The comb sort of the scalar mathematics, without its progress steps.
  SortArrayWithoutProgress(std::span<Double>(w), true);
  const std::size_t m = w.size();
  // std::midpoint: (a + b) / 2 where that sum cannot overflow, the halves added where it could.
  return m % 2 == 1 ? w[m / 2] : std::midpoint(w[m / 2 - 1], w[m / 2]);
}

// ---- block mean and standard deviation ----

template <class A>
Integer BlockMean(const A& Data, const TBox<kRank<A>>& Box, Double& Mean) {
  Mean = 0.0;
  if (Integer Status = CheckBox(Data, Box); Status != 0) return Status;
  Mean = BoxMean(Data, Box);
  return 0;
}

template <class A>
Integer BlockStdDev(const A& Data, const TBox<kRank<A>>& Box, Double& StdDev) {
  StdDev = 0.0;
  if (Integer Status = CheckBox(Data, Box); Status != 0) return Status;
  Double Mean, Variance;
  BoxMeanVar(Data, Box, Mean, Variance, &StdDev);
  // The mean of finite cells is finite; a deviation beyond the Double range then is a failure.
  return std::isfinite(Mean) && !std::isfinite(StdDev) ? -3 : 0;
}

// ---- edge vectors ----

// One edge value from the values that entered it, in the order of EdgeIx. The extremes start
// from the first value (values of any magnitude count; uc_MaxDouble and -uc_MaxDouble when no
// value entered); the sum and the mean are plain sums in order, formed again in units of a power
// of two where such a sum overflows while the values are finite; the standard deviation is
// taken about the mean in two passes (the corrected form sum d^2 - (sum d)^2 / n, CentralSums),
// so values with a large offset keep their precision. MeanDivisor: the number of columns for
// orVert, 0 for "the values that entered".
Double EdgeValue(const std::vector<Double>& x, TEdgeOp Op, Int64 MeanDivisor) {
  const Int64 n = static_cast<Int64>(x.size());
  const auto Values = [&x](auto&& Fn) {
    for (const Double v : x) Fn(v);
  };
  switch (Op) {
    case eopMin:
    case eopMax: {
      if (x.empty()) return static_cast<Double>(Op == eopMin ? uc_MaxDouble : -uc_MaxDouble);
      Double e = x[0];
      for (const Double v : x)
        if (Op == eopMin ? v < e : v > e) e = v;
      return e;
    }
    case eopSum: {
      Double Sum = 0.0;
      for (const Double v : x) Sum += v;
      return RescueProductSum(Sum, [&](auto Take) { Values([&](Double v) { Take(v, 1.0); }); });
    }
    case eopMean: {
      const Int64 d = MeanDivisor > 0 ? MeanDivisor : n;
      return d > 0 ? PlainMeanOf(Values, static_cast<Double>(d)) : 0.0;
    }
    case eopStdDev: {
      if (n < 3) return 0.0;
      const TCentralSums s = CentralSums(Values, 2);
      const Double Var = s.ScaledSquaresAboutMean() / static_cast<Double>(n - 1);
      return Var < 0.0 ? 0.0 : ScaledRoot(s.Scale, Var, 1.0);
    }
  }
  return 0.0;
}

template <class A>
Integer Edge(const A& Data, TOrientation Orient, TEdgeOp EdgeOp, const TIntArray& EdgeIx,
             TDoubleArray& Dest) {
  TShape<2> Shape;
  if (Integer Status = CheckShape(Data, Shape); Status != 0) return Status;
  const bool Vert = Orient == orVert;
  const Int64 Reduced = Vert ? Shape[0] : Shape[1];  // the dimension the index list selects
  const Int64 Kept = Vert ? Shape[1] : Shape[0];     // one output value per index of this one
  Integer Status = 0;
  std::vector<std::size_t> Selected;
  if (EdgeIx.empty()) {
    for (Int64 i = 0; i < Reduced; ++i) Selected.push_back(static_cast<std::size_t>(i));
  } else {
    for (const Integer i : EdgeIx) {
      if (InsideDim(i, Reduced)) {
        Selected.push_back(static_cast<std::size_t>(i));
      } else {
        Status = -2;
      }
    }
  }
  TDoubleArray Result(static_cast<std::size_t>(Kept));
  std::vector<Double> Values;
  Values.reserve(Selected.size());
  for (std::size_t k = 0; k < Result.size(); ++k) {
    Values.clear();
    for (const std::size_t i : Selected)
      Values.push_back(static_cast<Double>(Vert ? Data[i][k] : Data[k][i]));
    Result[k] = EdgeValue(Values, EdgeOp, Vert ? Shape[0] : 0);
    // A sum, mean or standard deviation of finite cells beyond the Double range.
    if (!std::isfinite(Result[k]) &&
        std::all_of(Values.begin(), Values.end(), [](Double v) { return std::isfinite(v); }))
      Status = -3;
  }
  Dest = std::move(Result);
  return Status;
}

// ---- percentiles ----

template <class T>
Double Percentile1D(Double prob, const std::vector<T>& Data, Int64 Lo, Int64 Hi) {
  if (Data.empty()) return 0.0;
  std::vector<Double> w(Data.begin() + Lo, Data.begin() + Hi + 1);
  return SelectPercentile(w, prob);
}

// ---- frequency distribution ----

// The common part of the three forms. Box holds the window as given; Mask is null for the
// unmasked forms.
template <class A>
Integer FrequDist(const A& Data, const TBool2DArray* Mask, TBox<kRank<A>> Box, Double FirstBin,
                  Double LastBin, Double BinWidth, TIntArray& Histo, Integer& Underflow,
                  Integer& Overflow, Integer& MaxCnt) {
  constexpr std::size_t R = kRank<A>;
  TShape<R> Shape;
  const TLevels Levels = ReadShape(Data, Shape);
  for (std::size_t k = 0; k < R; ++k)
    if (!InsideDim(Box.Lo[k], Shape[k]) || !InsideDim(Box.Hi[k], Shape[k])) return -1;
  for (std::size_t k = 0; k < R; ++k)
    if (Box.Lo[k] > Box.Hi[k]) return -2;
  if (Levels != TLevels::Ok) return -2;
  // Negated comparisons, so that NaN parameters fail them.
  if (!(FirstBin < LastBin)) return -3;
  if (!(BinWidth > 0.0)) return -4;
  if constexpr (R == 2) {
    if (Mask != nullptr) {
      TShape<2> MaskShape;
      if (ReadShape(*Mask, MaskShape) != TLevels::Ok || MaskShape != Shape) return -6;
    }
  }
  // Round(q) + 1 > 1000 exactly when q >= 999.5 (999.5 rounds to the even 1000).
  const Double Quotient = std::fabs(LastBin - FirstBin) / BinWidth;
  if (!(Quotient < 999.5)) return -5;
  const Int64 nb = Round(Quotient) + 1;
  bool AllZero = true;
  for (std::size_t k = 0; k < R; ++k) AllZero = AllZero && Box.Lo[k] == 0 && Box.Hi[k] == 0;
  if (AllZero) Box = WholeBox(Shape);

  std::vector<Int64> Bins(static_cast<std::size_t>(nb), 0);
  Int64 Under = 0, Over = 0;
  const Double End = LastBin + BinWidth;
  ForEachCellInBox(Data, Box, [&](Double x, const TIndex<R>& Ix) {
    if constexpr (R == 2) {
      if (Mask != nullptr &&
          (*Mask)[static_cast<std::size_t>(Ix[0])][static_cast<std::size_t>(Ix[1])])
        return;
    }
    if (std::isnan(x)) return;
    if (x < FirstBin) {
      ++Under;
    } else if (x >= End) {
      ++Over;
    } else {
      // The bin index stays in Double until it is known to lie inside the histogram; a value
      // whose bin lies beyond the last one (when the bin count was rounded down) is overflow.
      const Double b = std::floor((x - FirstBin) / BinWidth);
      if (b < static_cast<Double>(nb)) {
        ++Bins[static_cast<std::size_t>(b)];
      } else {
        ++Over;
      }
    }
  });
  TIntArray Result(Bins.size());
  Int64 Max = 0;
  for (std::size_t b = 0; b < Bins.size(); ++b) {
    Result[b] = SaturatedInteger(Bins[b]);
    Max = std::max(Max, Bins[b]);
  }
  Histo = std::move(Result);
  Underflow = SaturatedInteger(Under);
  Overflow = SaturatedInteger(Over);
  MaxCnt = SaturatedInteger(Max);
  return 0;
}

}  // namespace

// ---- LocalMean, LocalMedian ----

Double LocalMean(const TDoubleArray& Data, Integer Ix, Integer HalfWidth, Integer LowElem,
                 Integer HighElem) {
  return LocalMeanOf(Data, Ix, HalfWidth, LowElem, HighElem);
}
Double LocalMean(const TIntArray& Data, Integer Ix, Integer HalfWidth, Integer LowElem,
                 Integer HighElem) {
  return LocalMeanOf(Data, Ix, HalfWidth, LowElem, HighElem);
}
Double LocalMedian(const TDoubleArray& Data, Integer Ix, Integer HalfWidth, Integer LowElem,
                   Integer HighElem) {
  return LocalMedianOf(Data, Ix, HalfWidth, LowElem, HighElem);
}
Double LocalMedian(const TIntArray& Data, Integer Ix, Integer HalfWidth, Integer LowElem,
                   Integer HighElem) {
  return LocalMedianOf(Data, Ix, HalfWidth, LowElem, HighElem);
}

// ---- MeanArray ----

Integer MeanArray(const TDoubleArray& Data, Integer LowElem, Integer HighElem, Double& Mean) {
  return BlockMean(Data, TBox<1>{{LowElem}, {HighElem}}, Mean);
}
Integer MeanArray(const TDouble2DArray& Data, Integer LowCol, Integer LowRow, Integer HighCol,
                  Integer HighRow, Double& Mean) {
  return BlockMean(Data, TBox<2>{{LowCol, LowRow}, {HighCol, HighRow}}, Mean);
}
Integer MeanArray(const TDouble3DArray& Data, Integer LowCol, Integer LowRow, Integer LowLayer,
                  Integer HighCol, Integer HighRow, Integer HighLayer, Double& Mean) {
  return BlockMean(Data, TBox<3>{{LowCol, LowRow, LowLayer}, {HighCol, HighRow, HighLayer}}, Mean);
}
Integer MeanArray(const TDouble4DArray& Data, Integer LowCol, Integer LowRow, Integer LowLayer,
                  Integer LowTimeSlot, Integer HighCol, Integer HighRow, Integer HighLayer,
                  Integer HighTimeSlot, Double& Mean) {
  return BlockMean(
      Data,
      TBox<4>{{LowCol, LowRow, LowLayer, LowTimeSlot}, {HighCol, HighRow, HighLayer, HighTimeSlot}},
      Mean);
}
Integer MeanArray(const TIntArray& Data, Integer LowElem, Integer HighElem, Double& Mean) {
  return BlockMean(Data, TBox<1>{{LowElem}, {HighElem}}, Mean);
}
Integer MeanArray(const TInt2DArray& Data, Integer LowCol, Integer LowRow, Integer HighCol,
                  Integer HighRow, Double& Mean) {
  return BlockMean(Data, TBox<2>{{LowCol, LowRow}, {HighCol, HighRow}}, Mean);
}
Integer MeanArray(const TInt3DArray& Data, Integer LowCol, Integer LowRow, Integer LowLayer,
                  Integer HighCol, Integer HighRow, Integer HighLayer, Double& Mean) {
  return BlockMean(Data, TBox<3>{{LowCol, LowRow, LowLayer}, {HighCol, HighRow, HighLayer}}, Mean);
}
Integer MeanArray(const TInt4DArray& Data, Integer LowCol, Integer LowRow, Integer LowLayer,
                  Integer LowTimeSlot, Integer HighCol, Integer HighRow, Integer HighLayer,
                  Integer HighTimeSlot, Double& Mean) {
  return BlockMean(
      Data,
      TBox<4>{{LowCol, LowRow, LowLayer, LowTimeSlot}, {HighCol, HighRow, HighLayer, HighTimeSlot}},
      Mean);
}

// ---- StdDevArray ----

Integer StdDevArray(const TDoubleArray& Data, Integer LowElem, Integer HighElem, Double& StdDev) {
  return BlockStdDev(Data, TBox<1>{{LowElem}, {HighElem}}, StdDev);
}
Integer StdDevArray(const TDouble2DArray& Data, Integer LowCol, Integer LowRow, Integer HighCol,
                    Integer HighRow, Double& StdDev) {
  return BlockStdDev(Data, TBox<2>{{LowCol, LowRow}, {HighCol, HighRow}}, StdDev);
}
Integer StdDevArray(const TDouble3DArray& Data, Integer LowCol, Integer LowRow, Integer LowLayer,
                    Integer HighCol, Integer HighRow, Integer HighLayer, Double& StdDev) {
  return BlockStdDev(Data, TBox<3>{{LowCol, LowRow, LowLayer}, {HighCol, HighRow, HighLayer}},
                     StdDev);
}
Integer StdDevArray(const TDouble4DArray& Data, Integer LowCol, Integer LowRow, Integer LowLayer,
                    Integer LowTimeSlot, Integer HighCol, Integer HighRow, Integer HighLayer,
                    Integer HighTimeSlot, Double& StdDev) {
  return BlockStdDev(
      Data,
      TBox<4>{{LowCol, LowRow, LowLayer, LowTimeSlot}, {HighCol, HighRow, HighLayer, HighTimeSlot}},
      StdDev);
}
Integer StdDevArray(const TIntArray& Data, Integer LowElem, Integer HighElem, Double& StdDev) {
  return BlockStdDev(Data, TBox<1>{{LowElem}, {HighElem}}, StdDev);
}
Integer StdDevArray(const TInt2DArray& Data, Integer LowCol, Integer LowRow, Integer HighCol,
                    Integer HighRow, Double& StdDev) {
  return BlockStdDev(Data, TBox<2>{{LowCol, LowRow}, {HighCol, HighRow}}, StdDev);
}
Integer StdDevArray(const TInt3DArray& Data, Integer LowCol, Integer LowRow, Integer LowLayer,
                    Integer HighCol, Integer HighRow, Integer HighLayer, Double& StdDev) {
  return BlockStdDev(Data, TBox<3>{{LowCol, LowRow, LowLayer}, {HighCol, HighRow, HighLayer}},
                     StdDev);
}
Integer StdDevArray(const TInt4DArray& Data, Integer LowCol, Integer LowRow, Integer LowLayer,
                    Integer LowTimeSlot, Integer HighCol, Integer HighRow, Integer HighLayer,
                    Integer HighTimeSlot, Double& StdDev) {
  return BlockStdDev(
      Data,
      TBox<4>{{LowCol, LowRow, LowLayer, LowTimeSlot}, {HighCol, HighRow, HighLayer, HighTimeSlot}},
      StdDev);
}

// ---- EdgeVector ----

Integer EdgeVector(const TInt2DArray& Data, TOrientation Orient, TEdgeOp EdgeOp,
                   TDoubleArray& Dest) {
  return Edge(Data, Orient, EdgeOp, TIntArray{}, Dest);
}
Integer EdgeVector(const TInt2DArray& Data, TOrientation Orient, TEdgeOp EdgeOp,
                   const TIntArray& EdgeIx, TDoubleArray& Dest) {
  return Edge(Data, Orient, EdgeOp, EdgeIx, Dest);
}
Integer EdgeVector(const TDouble2DArray& Data, TOrientation Orient, TEdgeOp EdgeOp,
                   TDoubleArray& Dest) {
  return Edge(Data, Orient, EdgeOp, TIntArray{}, Dest);
}
Integer EdgeVector(const TDouble2DArray& Data, TOrientation Orient, TEdgeOp EdgeOp,
                   const TIntArray& EdgeIx, TDoubleArray& Dest) {
  return Edge(Data, Orient, EdgeOp, EdgeIx, Dest);
}

// ---- PercentileArray ----

Double PercentileArray(Double prob, const TDoubleArray& Data) {
  return Percentile1D(prob, Data, 0, static_cast<Int64>(Data.size()) - 1);
}
Double PercentileArray(Double prob, const TIntArray& Data) {
  return Percentile1D(prob, Data, 0, static_cast<Int64>(Data.size()) - 1);
}
Double PercentileArray(Double prob, const TDoubleArray& Data, Integer LowElem, Integer HighElem) {
  const Int64 Last = static_cast<Int64>(Data.size()) - 1;
  Int64 Lo = Clamp(LowElem, 0, Last), Hi = Clamp(HighElem, 0, Last);
  if (Lo > Hi) std::swap(Lo, Hi);
  return Percentile1D(prob, Data, Lo, Hi);
}
Double PercentileArray(Double prob, const TDouble2DArray& Data, Integer LowCol, Integer LowRow,
                       Integer HighCol, Integer HighRow) {
  TShape<2> Shape;
  if (CheckShape(Data, Shape) != 0) return 0.0;
  TBox<2> Box = TBox<2>{{LowCol, LowRow}, {HighCol, HighRow}};
  for (std::size_t k = 0; k < 2; ++k) {
    Box.Lo[k] = Clamp(Box.Lo[k], 0, Shape[k] - 1);
    Box.Hi[k] = Clamp(Box.Hi[k], 0, Shape[k] - 1);
  }
  // The bounds are not reordered: a window reversed after the limiting holds no cell.
  std::vector<Double> w;
  ForEachCellInBox(Data, Box, [&](Double x, const TIndex<2>&) { w.push_back(x); });
  return SelectPercentile(w, prob);
}

// ---- FrequDistOfArray ----

Integer FrequDistOfArray(const TDoubleArray& Data, Integer FirstElem, Integer LastElem,
                         Double FirstBin, Double LastBin, Double BinWidth, TIntArray& Histo,
                         Integer& Underflow, Integer& Overflow, Integer& MaxCnt) {
  return FrequDist(Data, nullptr, TBox<1>{{FirstElem}, {LastElem}}, FirstBin, LastBin, BinWidth,
                   Histo, Underflow, Overflow, MaxCnt);
}
Integer FrequDistOfArray(const TDouble2DArray& Data, Integer LowCol, Integer LowRow,
                         Integer HighCol, Integer HighRow, Double FirstBin, Double LastBin,
                         Double BinWidth, TIntArray& Histo, Integer& Underflow, Integer& Overflow,
                         Integer& MaxCnt) {
  return FrequDist(Data, nullptr, TBox<2>{{LowCol, LowRow}, {HighCol, HighRow}}, FirstBin, LastBin,
                   BinWidth, Histo, Underflow, Overflow, MaxCnt);
}
Integer FrequDistOfArray(const TDouble2DArray& Data, const TBool2DArray& Mask, Integer LowCol,
                         Integer LowRow, Integer HighCol, Integer HighRow, Double FirstBin,
                         Double LastBin, Double BinWidth, TIntArray& Histo, Integer& Underflow,
                         Integer& Overflow, Integer& MaxCnt) {
  return FrequDist(Data, &Mask, TBox<2>{{LowCol, LowRow}, {HighCol, HighRow}}, FirstBin, LastBin,
                   BinWidth, Histo, Underflow, Overflow, MaxCnt);
}

}  // namespace kyt
