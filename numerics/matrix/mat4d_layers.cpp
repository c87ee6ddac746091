// TMat4D: the layer reductions (mean, maximum, minimum, standard deviation of the layers and
// time slots of every pixel), serial or on worker threads.
//
// One kernel serves both paths. It walks the cells in storage order (time slot, layer, row,
// and the columns of a row contiguous) and keeps one accumulator per pixel, so each pass over
// a row reads consecutive memory and the vector lanes hold different pixels; every pixel still
// takes its values layer by layer, each layer time slot by time slot, whatever the block's
// width, so the serial path (the whole block at once) and the workers (a band of rows each, or
// a piece of one when the block is too short) give the same bits.
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <new>
#include <vector>

#include "core/KYT_kytbase.h"
#include "core/KYT_univconst.h"
#include "numerics/KYT_matrix.h"
#include "numerics/matrix/mat4d_detail.h"
#include "numerics/matrix/worker_pool.h"
#include "platform/rtl/kernels.h"

namespace kyt {

namespace {

using detail::TLayerReduction;

constexpr Double kMaxReal = static_cast<Double>(uc_MaxReal);

// Accumulators per band of rows: at most this many pixels, so that they stay in the cache
// while the planes of the band stream past.
constexpr Int64 kBandPixels = 8192;
// Scratch space per pixel of a band for Op: the mean's scaled sums; the standard deviation's
// sums of squares, first values and scales, and its rescue's largest magnitudes, scales and
// sums.
constexpr Int64 WorkPerPixel(TLayerReduction Op) {
  return Op == detail::lrMean ? 1 : Op == detail::lrStdDev ? 7 : 0;
}

// One band: the pixels of the columns x0 .. x1 and rows y0 .. y1 of M, reduced over the layers
// z0 .. z1 and time slots t0 .. t1 (N values per pixel), into Out[(y - y0) * w + x - x0],
// w = x1 - x0 + 1. Work is scratch space of WorkPerPixel(Op) Doubles per pixel.
struct TBand {
  const TMat4DCells* M;
  Integer x0, x1, y0, y1, z0, z1, t0, t1;
  Double N;
  Double* Out;
  Double* Work;
};

// The planes of the band (layer z, time slot t, in the order z outer, t inner) are taken
// kPlanesAtOnce at a time: for each row of the band, each pixel's accumulators take the row's
// values of these planes one after the other before the next pixel's. Every pixel thus takes
// its values in the same order as it would alone, while the planes' rows are read as several
// streams at once and the accumulators loaded and stored once per group of planes. The lanes
// of a vector are neighbouring pixels.
constexpr int kPlanesAtOnce = 8;

// One accumulator per pixel: Acc[i] = Take(Acc[i], value) (i: the pixel's offset in the band).
template <class FTake>
struct TAccumulate {
  Double* Acc;
  FTake Take;

  template <int K>
  [[gnu::always_inline]] void Rows(std::size_t r, const Double* const* V, std::size_t w) const {
    Double* a = Acc + r;
    for (std::size_t i = 0; i < w; ++i) {
      Double s = a[i];
#pragma GCC unroll 8
      for (int j = 0; j < K; ++j) s = Take(s, V[j][i]);
      a[i] = s;
    }
  }
};
template <class FTake>
TAccumulate<FTake> Accumulate(Double* Acc, FTake Take) {
  return {Acc, Take};
}

// The deviation of v from the pixel's mean as the rescue takes it: both scaled by g1 * g2, a
// power of two given as two factors, each a normal Double, so that the scale may lie beyond the
// Doubles; cs is the mean so scaled.
[[gnu::always_inline]] inline Double RescuedDeviation(Double v, Double g1, Double g2, Double cs) {
  return v * g1 * g2 - cs;
}

// The sum and the sum of squares of each pixel's scaled deviations from c[i]: s[i] += d, q[i] +=
// d * d, with d = (value - c[i]) * f[i] (c the first value, f the pixel's scale) or,
// Rescued, d = RescuedDeviation(value, f[i], f2[i], c[i]). The arrays are apart from each other and
// from the rows, which lets the compiler vectorize without testing that at run time.
template <int K, bool Rescued>
[[gnu::always_inline]] inline void TakeDeviations(Double* __restrict s, Double* __restrict q,
                                                  const Double* __restrict c,
                                                  const Double* __restrict f,
                                                  const Double* __restrict f2,
                                                  const Double* const* V, std::size_t w) {
  for (std::size_t i = 0; i < w; ++i) {
    Double a = s[i], b = q[i];
#pragma GCC unroll 8
    for (int j = 0; j < K; ++j) {
      Double d;
      if constexpr (Rescued)
        d = RescuedDeviation(V[j][i], f[i], f2[i], c[i]);
      else
        d = (V[j][i] - c[i]) * f[i];
      a += d;
      b += d * d;
    }
    s[i] = a;
    q[i] = b;
  }
}
template <bool Rescued>
struct TDeviations {
  Double* Sum;
  Double* Squares;
  const Double* Shift;
  const Double* Scale;
  const Double* Scale2;  // Rescued only

  template <int K>
  [[gnu::always_inline]] void Rows(std::size_t r, const Double* const* V, std::size_t w) const {
    TakeDeviations<K, Rescued>(Sum + r, Squares + r, Shift + r, Scale + r,
                               Rescued ? Scale2 + r : nullptr, V, w);
  }
};

// The plain sum of each pixel's values and, beside it, the sum of the values times Down =
// 2^-(k + 1) with N < 2^k, which no N finite Doubles overflow: Sum[i] += v, Scaled[i] += v * Down;
// with Magnitudes also the largest magnitude: Largest[i] = max(Largest[i], |v|).
template <int K, bool Magnitudes>
[[gnu::always_inline]] inline void TakeSums(Double* __restrict Sum, Double* __restrict Scaled,
                                            Double* __restrict Largest, Double Down,
                                            const Double* const* V, std::size_t w) {
  for (std::size_t i = 0; i < w; ++i) {
    Double a = Sum[i], b = Scaled[i], l = Magnitudes ? Largest[i] : 0;
#pragma GCC unroll 8
    for (int j = 0; j < K; ++j) {
      const Double v = V[j][i];
      a += v;
      b += v * Down;
      if constexpr (Magnitudes) {
        const Double m = std::fabs(v);
        l = m > l ? m : l;
      }
    }
    Sum[i] = a;
    Scaled[i] = b;
    if constexpr (Magnitudes) Largest[i] = l;
  }
}
template <bool Magnitudes>
struct TSums {
  Double* Sum;
  Double* Scaled;
  Double* Largest;
  Double Down;

  template <int K>
  [[gnu::always_inline]] void Rows(std::size_t r, const Double* const* V, std::size_t w) const {
    TakeSums<K, Magnitudes>(Sum + r, Scaled + r, Magnitudes ? Largest + r : nullptr, Down, V, w);
  }
};

// Two accumulations in one pass over the rows: each group of rows, still in the cache, is handed
// to A and then to B.
template <class FA, class FB>
struct TBoth {
  FA A;
  FB B;

  template <int K>
  [[gnu::always_inline]] void Rows(std::size_t r, const Double* const* V, std::size_t w) const {
    A.template Rows<K>(r, V, w);
    B.template Rows<K>(r, V, w);
  }
};

// The Down of TSums for N values per pixel.
inline Double SumScale(Double N) {
  int k = 0;
  std::frexp(N, &k);  // N < 2^k
  return std::ldexp(1.0, -(k + 1));
}

// The mean of N values from their plain sum s and their sum t scaled by Down: the plain sum
// gives it unless it overflowed; then the scaled sum does (an infinite value is itself the mean
// of values whose plain sum is not NaN: it has no opposite). The scaling is exact for values
// from 2^(k - 1021) up, and the scaled sum takes the bits the plain sum would take with a wider
// exponent.
inline Double MeanOfSums(Double s, Double t, Double N, Double Down) {
  return !std::isinf(s) ? s / N : std::isinf(t) ? t : t / N / Down;
}

// Hands the band's planes (those numbered From up to before To, From a multiple of
// kPlanesAtOnce), row by row, to Acc.Rows<K>(offset of the row's first pixel in the band, the K
// planes' rows, width).
template <class FAcc>
[[gnu::always_inline]] inline void ForPlanes(const TBand& b, const FAcc& Acc, Int64 From = 0,
                                             Int64 To = std::numeric_limits<Int64>::max()) {
  const auto w = static_cast<std::size_t>(b.x1 - b.x0 + 1);
  const Int64 NT = b.t1 - b.t0 + 1;
  const Int64 Planes = std::min((b.z1 - b.z0 + Int64{1}) * NT, To);
  for (Int64 p = From; p < Planes; p += kPlanesAtOnce) {
    const auto k = static_cast<int>(std::min<Int64>(kPlanesAtOnce, Planes - p));
    for (Integer y = b.y0; y <= b.y1; ++y) {
      const Double* V[kPlanesAtOnce];
      for (int j = 0; j < k; ++j) {
        const auto z = static_cast<Integer>(b.z0 + (p + j) / NT);
        const auto t = static_cast<Integer>(b.t0 + (p + j) % NT);
        V[j] = b.M->Row(y, z, t) + (b.x0 - 1);
      }
      const std::size_t r = static_cast<std::size_t>(y - b.y0) * w;
      if (k == kPlanesAtOnce)
        Acc.template Rows<kPlanesAtOnce>(r, V, w);
      else
        for (int j = 0; j < k; ++j) Acc.template Rows<1>(r, V + j, w);
    }
  }
}

// The power of two f = 2^-e that scales the deviations of a pixel whose first two values have
// the larger magnitude c: e is c's exponent (c = m * 2^e, 0.5 <= |m| < 1), held within
// -1000 .. 1000 so that f is a normal Double; 1 for 0 or a value that is not finite.
// The deviations of data far from 1 (all about 1E-160, or 1E200) so scaled lie about 1, and their
// squares neither over- nor underflow. Multiplying by f is exact unless the product leaves the
// normal Doubles, so where it does not every sum, square, quotient and root is the unscaled one
// times a power of two, and dividing the result by f gives the unscaled bits.
inline Double DeviationScale(Double c) {
  if (c == 0 || !std::isfinite(c)) return 1;
  int e = 0;
  std::frexp(c, &e);
  return std::ldexp(1.0, -std::clamp(e, -1000, 1000));
}

// The rescue of a pixel whose scaled deviations still over- or underflowed (values of very
// different magnitudes, a first value of 0 followed by tiny values, or an infinite value) first
// takes the pixel's mean (as the mean does) and its largest magnitude Largest = m * 2^e (0.5 <=
// m < 1), then the sum and the sum of squares of its deviations from the mean, both scaled by
// 2^-e, so that no square overflows and none that matters underflows. TRescueScale holds 2^-e as
// two normal factors.
struct TRescueScale {
  int e = 0;
  Double g1 = 1, g2 = 1;

  explicit TRescueScale(Double Largest) {
    if (std::isfinite(Largest) && Largest > 0) std::frexp(Largest, &e);
    g1 = std::ldexp(1.0, -e / 2);
    g2 = std::ldexp(1.0, -e - (-e / 2));
  }
};

// The rescued deviation of a pixel from the sums s and q of its rescued deviations: NaN when a
// value is infinite (Largest infinite), as the spread is then unknown; never above Largest, as
// no population deviation is, which keeps the roundings from rounding the largest Doubles'
// spread up to infinity.
inline Double RescuedStdDev(Double Largest, Double s, Double q, Double N) {
  if (!std::isfinite(Largest)) return std::numeric_limits<Double>::quiet_NaN();
  const TRescueScale g(Largest);
  const Double m = s / N;
  const Double r = std::sqrt(std::max(0.0, q / N - m * m));
  return std::ldexp(std::min(r, Largest * g.g1 * g.g2), g.e);
}

// Calls Take(v) for the values of the pixel at offset i of the band, layer by layer, each layer
// time slot by time slot.
template <class FTake>
void ForPixel(const TBand& b, std::size_t i, FTake Take) {
  const auto w = static_cast<std::size_t>(b.x1 - b.x0 + 1);
  const auto x = static_cast<Integer>(b.x0 + static_cast<Integer>(i % w));
  const auto y = static_cast<Integer>(b.y0 + static_cast<Integer>(i / w));
  for (Integer z = b.z0; z <= b.z1; ++z)
    for (Integer t = b.t0; t <= b.t1; ++t) Take(b.M->Row(y, z, t)[x - 1]);
}

// The rescue of one pixel (at offset i of the band) on its own, reading its values where they
// lie: for a few pixels of a band, which would not repay passes over all of it. The same
// operations in the same order as the rescue of the whole band, so the same bits.
[[gnu::noinline, gnu::cold]] Double RescuePixel(const TBand& b, std::size_t i) {
  const Double Down = SumScale(b.N);
  Double Largest = 0, Sum = 0, Scaled = 0;
  ForPixel(b, i, [&](Double v) {
    Sum += v;
    Scaled += v * Down;
    const Double m = std::fabs(v);
    Largest = m > Largest ? m : Largest;
  });
  const TRescueScale g(Largest);
  const Double cs = MeanOfSums(Sum, Scaled, b.N, Down) * g.g1 * g.g2;
  Double s = 0, q = 0;
  ForPixel(b, i, [&](Double v) {
    const Double d = RescuedDeviation(v, g.g1, g.g2, cs);
    s += d;
    q += d * d;
  });
  return RescuedStdDev(Largest, s, q, b.N);
}

// A pixel that the one pass leaves to the rescue is marked so in the array of its sums of
// squares, which never holds a negative number otherwise.
constexpr Double kRescue = -1;

[[gnu::always_inline]] inline void ReduceBandBody(TLayerReduction Op, const TBand& b) {
  const auto w = static_cast<std::size_t>(b.x1 - b.x0 + 1);
  const std::size_t n = w * static_cast<std::size_t>(b.y1 - b.y0 + 1);
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  switch (Op) {
    // Maximum and minimum start from NaN, which the first number replaces (NaN values are
    // passed over), so that a pixel with numbers gets the largest or smallest of them at every
    // magnitude; a pixel without any gets the sentinel -+1.7E38.
    case detail::lrMaximum:
      std::fill(b.Out, b.Out + n, NaN);
      ForPlanes(b, Accumulate(b.Out, [](Double a, Double v) { return v > a || a != a ? v : a; }));
      for (std::size_t i = 0; i < n; ++i)
        if (std::isnan(b.Out[i])) b.Out[i] = -kMaxReal;
      return;
    case detail::lrMinimum:
      std::fill(b.Out, b.Out + n, NaN);
      ForPlanes(b, Accumulate(b.Out, [](Double a, Double v) { return v < a || a != a ? v : a; }));
      for (std::size_t i = 0; i < n; ++i)
        if (std::isnan(b.Out[i])) b.Out[i] = kMaxReal;
      return;
    case detail::lrMean: {
      const Double Down = SumScale(b.N);
      Double* Scaled = b.Work;
      std::fill(b.Out, b.Out + n, 0.0);
      std::fill(Scaled, Scaled + n, 0.0);
      ForPlanes(b, TSums<false>{b.Out, Scaled, nullptr, Down});
      for (std::size_t i = 0; i < n; ++i) b.Out[i] = MeanOfSums(b.Out[i], Scaled[i], b.N, Down);
      return;
    }
    case detail::lrStdDev:
      break;
  }
  // One pass over the values, on their deviations from each pixel's first value (layer z0,
  // time slot t0), scaled by a power of two (DeviationScale) taken from the first two: with the
  // mean m of the deviations, the variance is their mean square less m * m. The shift takes the
  // offset out of data far from zero (1E9 + noise), whose plain sum of squares less the squared
  // mean would cancel their precision; what remains to cancel is m * m, small while the first value
  // lies within a few deviations of the mean. A pixel whose sum of squares is not finite, or so
  // small that its squares lost their precision below the normal Doubles (other than that of a
  // constant pixel, 0), is rescued.
  Double* Squares = b.Work;
  Double* Shift = b.Work + n;
  Double* Scale = b.Work + 2 * n;
  // The scale comes from the larger magnitude of the first two values, so that a first value
  // of 0 or one far below the others (0 or 1E-300 followed by 1E-310 or 1E300) does not leave
  // the deviations unscaled or scale them beyond the Doubles.
  const bool NextSlot = b.t1 > b.t0;
  const Integer z2 = NextSlot ? b.z0 : b.z0 + 1, t2 = NextSlot ? b.t0 + 1 : b.t0;
  for (Integer y = b.y0; y <= b.y1; ++y) {
    const std::size_t r = static_cast<std::size_t>(y - b.y0) * w;
    const Double* First = b.M->Row(y, b.z0, b.t0) + (b.x0 - 1);
    const Double* Second = z2 <= b.z1 ? b.M->Row(y, z2, t2) + (b.x0 - 1) : First;
    for (std::size_t i = 0; i < w; ++i) {
      Shift[r + i] = First[i];
      Scale[r + i] = DeviationScale(std::max(std::fabs(First[i]), std::fabs(Second[i])));
    }
  }
  // The rescue's first pass (TSums<true> into Magnitude, G1, G2 below) is taken along with the
  // one pass when the first group of planes already leaves many pixels to the rescue.
  const Double Down = SumScale(b.N);
  Double* Magnitude = b.Work + 3 * n;
  Double* G1 = b.Work + 4 * n;  // first the plain sums
  Double* G2 = b.Work + 5 * n;  // first the scaled sums
  auto Fill = [n](Double* a) { std::fill(a, a + n, 0.0); };
  Fill(b.Out);
  Fill(Squares);
  const TDeviations<false> Deviations{b.Out, Squares, Shift, Scale, nullptr};
  const TSums<true> Sums{G1, G2, Magnitude, Down};
  const Double Largest = std::numeric_limits<Double>::max();
  // Whether the sums s and q of n values need the rescue: q is not finite, or so small that the
  // squares lost their precision below the normal Doubles (a mean square below 4 times the least
  // normal Double), other than that of a constant pixel, 0; not NaN (a value is NaN, or
  // infinite and the first: no known spread).
  auto NeedsRescue = [Largest](Double s, Double q, Double n) {
    return !std::isnan(q) && !(q <= Largest && (q >= n * 0x1p-1020 || (q == 0 && s == 0)));
  };
  ForPlanes(b, Deviations, 0, kPlanesAtOnce);
  const Int64 Planes = (b.z1 - b.z0 + Int64{1}) * (b.t1 - b.t0 + 1);
  const auto FirstGroup = static_cast<Double>(std::min<Int64>(kPlanesAtOnce, Planes));
  std::size_t Early = 0;
  for (std::size_t i = 0; i < n; ++i) Early += NeedsRescue(b.Out[i], Squares[i], FirstGroup);
  const bool Ready = Early * 64 > n;
  if (Ready) {
    Fill(Magnitude);
    Fill(G1);
    Fill(G2);
    ForPlanes(b, Sums, 0, kPlanesAtOnce);
    ForPlanes(b, TBoth<TDeviations<false>, TSums<true>>{Deviations, Sums}, kPlanesAtOnce);
  } else {
    ForPlanes(b, Deviations, kPlanesAtOnce);
  }
  std::size_t Rescues = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Double s = b.Out[i], q = Squares[i];
    if (NeedsRescue(s, q, b.N)) {
      Squares[i] = kRescue;
      ++Rescues;
    } else if (std::isnan(q)) {
      b.Out[i] = std::numeric_limits<Double>::quiet_NaN();
    } else {
      const Double m = s / b.N;
      b.Out[i] = std::sqrt(std::max(0.0, q / b.N - m * m)) / Scale[i];
    }
  }
  if (Rescues == 0) return;
  if (Rescues * 64 <= n) {  // a few: each on its own
    for (std::size_t i = 0; i < n; ++i)
      if (Squares[i] == kRescue) b.Out[i] = RescuePixel(b, i);
    return;
  }
  // Many: two passes over the band for all its pixels (the means and largest magnitudes, unless
  // taken already, then the rescued deviations), of which those of the marked pixels are kept.
  if (!Ready) {
    Fill(Magnitude);
    Fill(G1);
    Fill(G2);
    ForPlanes(b, Sums);
  }
  Double* Sum = b.Work + 6 * n;
  Double* Sum2 = Scale;  // no longer needed
  for (std::size_t i = 0; i < n; ++i) {
    const TRescueScale g(Magnitude[i]);
    Shift[i] = MeanOfSums(G1[i], G2[i], b.N, Down) * g.g1 * g.g2;
    G1[i] = g.g1;
    G2[i] = g.g2;
  }
  Fill(Sum);
  Fill(Sum2);
  ForPlanes(b, TDeviations<true>{Sum, Sum2, Shift, G1, G2});
  for (std::size_t i = 0; i < n; ++i)
    if (Squares[i] == kRescue) b.Out[i] = RescuedStdDev(Magnitude[i], Sum[i], Sum2[i], b.N);
}

// The band kernel for each instruction set (the same bits on each).
void ReduceBandBaseline(TLayerReduction Op, const TBand& b) {
  ReduceBandBody(Op, b);
}
KYT_TARGET_AVX2 void ReduceBandAvx2(TLayerReduction Op, const TBand& b) {
  ReduceBandBody(Op, b);
}
KYT_TARGET_AVX512 void ReduceBandAvx512(TLayerReduction Op, const TBand& b) {
  ReduceBandBody(Op, b);
}

constinit kernels::TKernel<void(TLayerReduction, const TBand&)> ReduceBand{
    {kernels::cfAVX512, &ReduceBandAvx512},
    {kernels::cfAVX2, &ReduceBandAvx2},
    {kernels::cfNone, &ReduceBandBaseline}};

// The block B, band after band of rows, into Out as a band's Out for the whole block.
void ReduceBlock(TLayerReduction Op, const TMat4DCells& M, const detail::TMat4DBlock& B,
                 Integer NTotal, Double* Out) {
  const Integer w = B.Columns();
  const auto BandRows = static_cast<Integer>(std::clamp<Int64>(kBandPixels / w, 1, B.Rows()));
  std::vector<Double> Work(static_cast<std::size_t>(WorkPerPixel(Op) * BandRows * w));
  for (Integer y = B.LowRow; y <= B.HighRow; y += BandRows) {
    const TBand Band{&M,
                     B.LowCol,
                     B.HighCol,
                     y,
                     std::min(B.HighRow, y + BandRows - 1),
                     B.LowLayer,
                     B.HighLayer,
                     B.LowTSlot,
                     B.HighTSlot,
                     static_cast<Double>(NTotal),
                     Out + static_cast<std::size_t>(y - B.LowRow) * static_cast<std::size_t>(w),
                     Work.data()};
    ReduceBand(Op, Band);
  }
}

// A new worker of the class for Op.
TThreadPtr<TLayerReductionThread> NewWorker(TLayerReduction Op) {
  switch (Op) {
    case detail::lrMean:
      return TThreadPtr<TLayerReductionThread>(new TMeanOfLayersThread);
    case detail::lrMaximum:
      return TThreadPtr<TLayerReductionThread>(new TMaximumOfLayersThread);
    case detail::lrMinimum:
      return TThreadPtr<TLayerReductionThread>(new TMinimumOfLayersThread);
    case detail::lrStdDev:
      break;
  }
  return TThreadPtr<TLayerReductionThread>(new TStdDevOfLayersThread);
}

}  // namespace

void TLayerReductionThread::ReducePart(detail::TLayerReduction Op) {
  const detail::TMat4DBlock Part{FirstCol, LastCol,   FirstRow,    LastRow,
                                 LowLayer, HighLayer, LowTimeSlot, HighTimeSlot};
  std::vector<Double> Result(static_cast<std::size_t>(Part.Pixels()));
  ReduceBlock(Op, Mat, Part, NTotal, Result.data());
  // One hold of the lock for all stores of the part: the workers compute at the same time and
  // take turns only to store.
  std::lock_guard<TCriticalSection> Guard(*Lock);
  for (Integer x = FirstCol; x <= LastCol; ++x)
    for (Integer y = FirstRow; y <= LastRow; ++y)
      DestMat->SetVal(
          x - LowCol + 1, y - LowRow + 1,
          Result[static_cast<std::size_t>(y - FirstRow) * static_cast<std::size_t>(Part.Columns()) +
                 static_cast<std::size_t>(x - FirstCol)]);
  ProcStat.fetch_add(100.0 * static_cast<Double>(Part.Pixels()) /
                     (static_cast<Double>(HighCol - LowCol + 1) * (HighRow - LowRow + 1)));
  Terminate();
}

namespace {

// A worker's part holds at least kPartCells cells, so that reading them takes many times as
// long as starting its thread, and kPartPixels pixels or more where that still leaves a part
// for every thread: a part reads one run of its pixels from every layer and time slot, and
// long runs stream from memory at a higher rate.
constexpr Int64 kPartCells = Int64(1) << 18;
constexpr Int64 kPartPixels = 4096;

// The parts of a block that the workers take: a grid of Bands bands of rows (whole rows of the
// block when there are enough of them) by Ranges ranges of columns, as even as integer
// division makes them, numbered band by band. Up to two parts per thread, which evens out
// parts that run at different speeds.
struct TParts {
  detail::TMat4DBlock B;
  Integer Bands = 1, Ranges = 1;

  TParts(const detail::TMat4DBlock& Block, Integer NThreads) : B(Block) {
    Int64 Want = std::clamp<Int64>(B.Cells() / kPartCells, 1, Int64(2) * NThreads);
    if (B.Pixels() / Want < kPartPixels)  // long runs rather than a second part per thread
      Want = std::clamp<Int64>(B.Pixels() / kPartPixels, std::min<Int64>(Want, NThreads), Want);
    Bands = static_cast<Integer>(std::min<Int64>(B.Rows(), Want));
    Ranges = static_cast<Integer>(std::min<Int64>(B.Columns(), (Want + Bands - 1) / Bands));
  }
  Integer Count() const { return Bands * Ranges; }
  // Part k (0-based) as a block.
  detail::TMat4DBlock Part(Integer k) const {
    auto Bound = [](Integer Low, Integer n, Integer Pieces, Integer i) {
      return Low + static_cast<Integer>(Int64(n) * i / Pieces);
    };
    const Integer Band = k / Ranges, Range = k % Ranges;
    return {Bound(B.LowCol, B.Columns(), Ranges, Range),
            Bound(B.LowCol, B.Columns(), Ranges, Range + 1) - 1,
            Bound(B.LowRow, B.Rows(), Bands, Band),
            Bound(B.LowRow, B.Rows(), Bands, Band + 1) - 1,
            B.LowLayer,
            B.HighLayer,
            B.LowTSlot,
            B.HighTSlot};
  }
};

}  // namespace

void TMat4D::ReduceLayers(detail::TLayerReduction Op, TMatrix* DestMat, Integer LowCol,
                          Integer HighCol, Integer LowRow, Integer HighRow, Integer LowLayer,
                          Integer HighLayer, Integer LowTimeSlot, Integer HighTimeSlot,
                          Integer NThreads) const {
  if (DestMat == nullptr) return;
  const detail::TMat4DBlock B = detail::MakeBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLayer,
                                                  HighLayer, LowTimeSlot, HighTimeSlot);
  NThreads = detail::RunnableWorkers(NThreads);
  TCriticalSection Lock;  // guards DestMat and ProcStat while workers run
  const Integer NTotal = B.Layers() * B.TSlots();
  DestMat->Resize(B.Columns(), B.Rows());
  DestMat->Fill(0.0);

  if (NThreads == 1) {
    std::vector<Double> Result;
    try {
      Result.resize(static_cast<std::size_t>(B.Pixels()));
    } catch (const std::bad_alloc&) {
      RaiseHeapError();
    }
    ReduceBlock(Op, View(), B, NTotal, Result.data());
    detail::TPixelSteps Steps(B.Pixels());
    for (Integer x = B.LowCol; x <= B.HighCol; ++x)
      for (Integer y = B.LowRow; y <= B.HighRow; ++y) {
        Steps.Next();
        DestMat->SetVal(
            x - B.LowCol + 1, y - B.LowRow + 1,
            Result[static_cast<std::size_t>(y - B.LowRow) * static_cast<std::size_t>(B.Columns()) +
                   static_cast<std::size_t>(x - B.LowCol)]);
      }
    return;
  }

  auto Feedback = [&Lock] {
    const FeedBackProcType Proc = MathFeedBackProc.load();
    if (Proc == nullptr) return;
    Double Count;
    {
      std::lock_guard<TCriticalSection> Guard(Lock);
      Count = ProcStat.load();
    }
    Proc(Count);
  };
  const TMat4DCells Cells = View();
  const TParts Parts(B, NThreads);
  detail::RunWorkerPool(
      0, Parts.Count() - 1, NThreads,
      [&](Integer k) -> TThreadPtr<> {
        const detail::TMat4DBlock P = Parts.Part(k);
        TThreadPtr<TLayerReductionThread> w = NewWorker(Op);
        w->FirstCol = P.LowCol;
        w->LastCol = P.HighCol;
        w->FirstRow = P.LowRow;
        w->LastRow = P.HighRow;
        w->DestMat = DestMat;
        w->Mat = Cells;
        w->LowCol = B.LowCol;
        w->HighCol = B.HighCol;
        w->LowRow = B.LowRow;
        w->HighRow = B.HighRow;
        w->LowLayer = B.LowLayer;
        w->HighLayer = B.HighLayer;
        w->LowTimeSlot = B.LowTSlot;
        w->HighTimeSlot = B.HighTSlot;
        w->NTotal = NTotal;
        w->Lock = &Lock;
        return w;
      },
      [&] {
        Feedback();
        return false;
      });
  Feedback();
}

void TMat4D::MeanOfLayersToMatrix(TMatrix* DestMat, Integer LowCol, Integer HighCol, Integer LowRow,
                                  Integer HighRow, Integer LowLayer, Integer HighLayer,
                                  Integer LowTimeSlot, Integer HighTimeSlot,
                                  Integer NThreads) const {
  ReduceLayers(detail::lrMean, DestMat, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
               LowTimeSlot, HighTimeSlot, NThreads);
}

void TMat4D::MeanOfLayersToMatrix(TMatrix* DestMat, Integer LowCol, Integer HighCol, Integer LowRow,
                                  Integer HighRow, Integer LowLayer, Integer HighLayer,
                                  Integer LowTimeSlot, Integer HighTimeSlot) const {
  ReduceLayers(detail::lrMean, DestMat, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
               LowTimeSlot, HighTimeSlot, CPUCount());
}

void TMat4D::MaximumOfLayersToMatrix(TMatrix* DestMat, Integer LowCol, Integer HighCol,
                                     Integer LowRow, Integer HighRow, Integer LowLayer,
                                     Integer HighLayer, Integer LowTimeSlot, Integer HighTimeSlot,
                                     Integer NThreads) const {
  ReduceLayers(detail::lrMaximum, DestMat, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
               LowTimeSlot, HighTimeSlot, NThreads);
}

void TMat4D::MaximumOfLayersToMatrix(TMatrix* DestMat, Integer LowCol, Integer HighCol,
                                     Integer LowRow, Integer HighRow, Integer LowLayer,
                                     Integer HighLayer, Integer LowTimeSlot,
                                     Integer HighTimeSlot) const {
  ReduceLayers(detail::lrMaximum, DestMat, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
               LowTimeSlot, HighTimeSlot, CPUCount());
}

void TMat4D::MinimumOfLayersToMatrix(TMatrix* DestMat, Integer LowCol, Integer HighCol,
                                     Integer LowRow, Integer HighRow, Integer LowLayer,
                                     Integer HighLayer, Integer LowTimeSlot, Integer HighTimeSlot,
                                     Integer NThreads) const {
  ReduceLayers(detail::lrMinimum, DestMat, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
               LowTimeSlot, HighTimeSlot, NThreads);
}

void TMat4D::MinimumOfLayersToMatrix(TMatrix* DestMat, Integer LowCol, Integer HighCol,
                                     Integer LowRow, Integer HighRow, Integer LowLayer,
                                     Integer HighLayer, Integer LowTimeSlot,
                                     Integer HighTimeSlot) const {
  ReduceLayers(detail::lrMinimum, DestMat, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
               LowTimeSlot, HighTimeSlot, CPUCount());
}

void TMat4D::StdDevOfLayersToMatrix(TMatrix* DestMat, Integer LowCol, Integer HighCol,
                                    Integer LowRow, Integer HighRow, Integer LowLayer,
                                    Integer HighLayer, Integer LowTimeSlot, Integer HighTimeSlot,
                                    Integer NThreads) const {
  ReduceLayers(detail::lrStdDev, DestMat, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
               LowTimeSlot, HighTimeSlot, NThreads);
}

void TMat4D::StdDevOfLayersToMatrix(TMatrix* DestMat, Integer LowCol, Integer HighCol,
                                    Integer LowRow, Integer HighRow, Integer LowLayer,
                                    Integer HighLayer, Integer LowTimeSlot,
                                    Integer HighTimeSlot) const {
  ReduceLayers(detail::lrStdDev, DestMat, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
               LowTimeSlot, HighTimeSlot, CPUCount());
}

}  // namespace kyt
