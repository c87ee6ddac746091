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
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>
#include <vector>

#include "core/KYT_kytbase.h"
#include "core/KYT_univconst.h"
#include "numerics/KYT_matrix.h"
#include "numerics/detail/stable_sums.h"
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
// Scratch space per pixel of a band for Op: the mean's sums kept for a rescue and factors; the
// standard deviation's sums of squares, shifts and scales, the moments of its rescued pixels,
// and its sums kept for a look.
constexpr Int64 WorkPerPixel(TLayerReduction Op) {
  return Op == detail::lrMean ? 2 : Op == detail::lrStdDev ? 9 : 0;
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

// Hands the band's planes (those numbered From up to before To, From a multiple of
// kPlanesAtOnce), row by row, to Acc.Rows<K>(offset of the row's first pixel in the band, the K
// planes' rows, width), or, where Acc has it, Acc.Group<K or 0>(offset, rows, K, width).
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
      if constexpr (requires { Acc.template Group<0>(r, V, k, w); }) {
        // From one array into another: the k planes in one call, k a constant but in the last
        // group.
        if (k == kPlanesAtOnce)
          Acc.template Group<kPlanesAtOnce>(r, V, k, w);
        else
          Acc.template Group<0>(r, V, k, w);
      } else if (k == kPlanesAtOnce) {
        Acc.template Rows<kPlanesAtOnce>(r, V, w);
      } else {
        for (int j = 0; j < k; ++j) Acc.template Rows<1>(r, V + j, w);
      }
    }
  }
}

Int64 PlanesOf(const TBand& b) {
  return (b.z1 - b.z0 + Int64{1}) * (b.t1 - b.t0 + 1);
}

// Calls Take(v) for the values of the pixel at offset i of the band in the planes From up to
// before To, in their order (layer by layer, each layer time slot by time slot).
template <class FTake>
void ForPixelPlanes(const TBand& b, std::size_t i, Int64 From, Int64 To, FTake Take) {
  const auto w = static_cast<std::size_t>(b.x1 - b.x0 + 1);
  const auto x = static_cast<Integer>(b.x0 + static_cast<Integer>(i % w));
  const auto y = static_cast<Integer>(b.y0 + static_cast<Integer>(i / w));
  const Int64 NT = b.t1 - b.t0 + 1;
  To = std::min(To, PlanesOf(b));
  for (Int64 p = From; p < To; ++p)
    Take(b.M->Row(y, static_cast<Integer>(b.z0 + p / NT),
                  static_cast<Integer>(b.t0 + p % NT))[x - 1]);
}

// ---- the mean

// The planes the mean sums between two looks at its sums (a multiple of kPlanesAtOnce): a look
// and the copy of the sums kept for a rescue read the band's sums, in the cache, twice for every
// kPlanesPerLook planes read from memory.
constexpr Int64 kPlanesPerLook = 64;

// 1 where x is infinite or NaN (all exponent bits set): a test on the bits, which raises no
// floating-point exception and keeps a loop vectorized.
[[gnu::always_inline]] inline unsigned NotFinite(Double x) {
  constexpr auto Exponent = std::bit_cast<std::uint64_t>(std::numeric_limits<Double>::infinity());
  return static_cast<unsigned>((std::bit_cast<std::uint64_t>(x) & Exponent) == Exponent);
}

// The sums of the pixels some of which are summed scaled: Sum[i] += value * Times[i], Times[i]
// 1 (the plain sum, the same bits) or Down. The arrays are apart from each other and from the
// rows, which, said of the parameters, lets the compiler vectorize without testing that at run
// time.
template <int K>
[[gnu::always_inline]] inline void TakeTimes(Double* __restrict Sum, const Double* __restrict Times,
                                             const Double* const* V, std::size_t w) {
  for (std::size_t i = 0; i < w; ++i) {
    Double s = Sum[i];
    const Double t = Times[i];
#pragma GCC unroll 8
    for (int j = 0; j < K; ++j) s += V[j][i] * t;
    Sum[i] = s;
  }
}
struct TSumsTimes {
  Double* Sum;
  const Double* Times;

  template <int K>
  [[gnu::always_inline]] void Rows(std::size_t r, const Double* const* V, std::size_t w) const {
    TakeTimes<K>(Sum + r, Times + r, V, w);
  }
};

// The mean: plain sums, in place, as if no sum left the Doubles; after every kPlanesPerLook
// planes one look at the sums finds those that did (infinite, or NaN: an overflow and then the
// opposite infinity). Such a pixel takes the run again scaled: its sum before the run times
// Down (kept from the look before), then the run's values times Down, and from there on its
// values times Down. The scaling is exact for values from 2^(k - 1021) up, so the scaled sum
// holds the bits the plain sum would hold with a wider exponent, and the mean of 1E308 and 1E308
// is 1E308; an infinite value gives its infinity (NaN for both signs). Ordinary data take the
// plain pass alone, and the looks. A few pixels take the run again one by one, many all the
// band's pixels at once (a run of its planes read again, the others' results unused): the same
// bits, from each pixel's own values alone, whatever the band.
[[gnu::always_inline]] inline void MeanOfBand(const TBand& b, std::size_t n) {
  // Which no N finite Doubles times Down overflow.
  const Double Down = detail::SumScale(b.N);
  Double* Sum = b.Out;
  Double* Before = b.Work;     // the sums before the run
  Double* Times = b.Work + n;  // 1, or Down for a pixel summed scaled
  std::fill(Sum, Sum + n, 0.0);
  bool Multiplied = false;
  const Int64 Planes = PlanesOf(b);
  for (Int64 p = 0; p < Planes; p += kPlanesPerLook) {
    const Int64 End = std::min(p + kPlanesPerLook, Planes);
    std::copy_n(Sum, n, Before);
    if (Multiplied)
      ForPlanes(b, TSumsTimes{Sum, Times}, p, End);
    else
      ForPlanes(b, Accumulate(Sum, [](Double a, Double v) { return a + v; }), p, End);
    // The pixels whose plain sum left the Doubles in the run.
    std::size_t Count = 0;
    if (Multiplied)
      for (std::size_t i = 0; i < n; ++i) Count += NotFinite(Sum[i]) & (Times[i] == 1);
    else
      for (std::size_t i = 0; i < n; ++i) Count += NotFinite(Sum[i]);
    if (Count == 0) continue;
    if (!Multiplied) {
      std::fill(Times, Times + n, 1.0);
      Multiplied = true;
    }
    // A pixel read alone costs about a cache line per value, the band read again a line per
    // eight pixels and value.
    if (Count * 8 <= n) {
      for (std::size_t i = 0; i < n; ++i)
        if (Times[i] == 1 && NotFinite(Sum[i])) {
          Double s = Before[i] * Down;
          ForPixelPlanes(b, i, p, End, [&](Double v) { s += v * Down; });
          Sum[i] = s;
          Times[i] = Down;
        }
    } else {
      for (std::size_t i = 0; i < n; ++i) Before[i] *= Down;
      ForPlanes(b, Accumulate(Before, [Down](Double a, Double v) { return a + v * Down; }), p, End);
      for (std::size_t i = 0; i < n; ++i)
        if (Times[i] == 1 && NotFinite(Sum[i])) {
          Sum[i] = Before[i];
          Times[i] = Down;
        }
    }
  }
  if (Multiplied)
    for (std::size_t i = 0; i < n; ++i) {
      const Double s = Sum[i];
      b.Out[i] = Times[i] == 1 ? s / b.N : std::isinf(s) ? s : s / b.N / Down;
    }
  else
    for (std::size_t i = 0; i < n; ++i) b.Out[i] = Sum[i] / b.N;
}

// ---- the standard deviation

// A non-negative number m x 2^e (m 0 or in 0.5 .. 1) with an exponent beyond the Doubles', for
// the sums of squared deviations of pixels whose values span the whole range.
struct TWide {
  Double m = 0;
  int e = 0;
};

TWide Wide(Double x, int e) {
  if (x == 0 || !std::isfinite(x)) return {x, 0};
  int k = 0;
  const Double m = std::frexp(x, &k);
  return {m, e + k};
}

TWide operator+(TWide a, TWide b) {
  if (a.m == 0) return b;
  if (b.m == 0) return a;
  const int e = std::max(a.e, b.e);
  return Wide(std::ldexp(a.m, a.e - e) + std::ldexp(b.m, b.e - e), e);
}

// The count, mean and sum of squared deviations from the mean of some of a pixel's values.
struct TMoments {
  Double n = 0;
  Double Mean = 0;
  TWide M2;
};

// The moments of two disjoint sets of values together (Chan, Golub and LeVeque): the difference
// of the means and the new mean are formed on halves where the means lie beyond half the
// largest Double.
TMoments operator+(const TMoments& a, const TMoments& b) {
  if (a.n == 0) return b;
  if (b.n == 0) return a;
  const Double n = a.n + b.n;
  const Double h = b.Mean / 2 - a.Mean / 2;  // half the difference of the means
  const TWide hw = Wide(h, 0);
  const TWide Between = Wide(hw.m * hw.m * (a.n * b.n / n), 2 * hw.e + 2);
  const bool Halves = std::fabs(a.Mean) > 0x1p1021 || std::fabs(b.Mean) > 0x1p1021;
  const Double Mean =
      Halves ? (a.Mean / 2 + h * (b.n / n)) * 2 : a.Mean + (b.Mean - a.Mean) * (b.n / n);
  return {n,
          std::clamp(Mean, -std::numeric_limits<Double>::max(), std::numeric_limits<Double>::max()),
          a.M2 + b.M2 + Between};
}

// The moments of a run of values a pixel's one pass took: n values v, whose deviations d = (v -
// c) f from the shift c, scaled by the power of two f, sum to s and their squares to q.
TMoments RunMoments(Double n, Double c, Double f, Double s, Double q) {
  if (n == 0) return {};
  const Double md = s / n;  // the mean deviation in the scaled units
  Double Mean = c + md / f;
  if (!std::isfinite(Mean))
    Mean = std::clamp((c / 2 + md / f / 2) * 2, -std::numeric_limits<Double>::max(),
                      std::numeric_limits<Double>::max());
  return {n, Mean, Wide(std::max(0.0, q - s * md), -2 * std::ilogb(f))};
}

// Multiplication by 2^e (e from -1074 to 1074) as std::ldexp gives it, for values v whose
// product lies within the Doubles (and, where e exceeds 1023, below 2^423 in magnitude), by two
// normal powers of two, of which the first product is exact or leaves a result that is 0
// either way: the result is rounded once, as ldexp rounds it, without the call.
struct TTimesPowerOfTwo {
  Double First = 1, Second = 1;
  explicit TTimesPowerOfTwo(int e) {
    if (e > 1023) {
      First = 0x1p600;
      Second = std::ldexp(1.0, e - 600);
    } else if (e < -1022) {
      First = std::ldexp(1.0, e + 1022);
      Second = 0x1p-1022;
    } else {
      First = std::ldexp(1.0, e);
    }
  }
  Double operator()(Double v) const { return v * First * Second; }
};

// The moments of a few values (a group of planes of one pixel), all finite: in units of a power
// of two near the largest magnitude, the mean, then the squared deviations in units of a power of
// two near the largest deviation, so that neither the sum nor the squares leave the Doubles.
template <class FValues>
TMoments GroupMoments(Double n, FValues Values) {
  Double Largest = 0;
  Values([&](Double v) { Largest = std::max(Largest, std::fabs(v)); });
  if (Largest == 0) return {n, 0, {}};
  const int eL = std::ilogb(Largest);
  Double Sum = 0;
  const TTimesPowerOfTwo ToL(-eL);
  Values([&](Double v) { Sum += ToL(v); });
  const Double ms = Sum / n;
  Double Dev = 0;
  Values([&](Double v) { Dev = std::max(Dev, std::fabs(ToL(v) - ms)); });
  TMoments r{n, std::ldexp(ms, eL), {}};
  if (Dev == 0) return r;
  const int eD = std::ilogb(Dev);
  const TTimesPowerOfTwo ToD(-eD);
  Double Sq = 0;
  Values([&](Double v) {
    const Double d = ToD(ToL(v) - ms);
    Sq += d * d;
  });
  r.M2 = Wide(Sq, 2 * (eL + eD));
  return r;
}

// The power of two that scales deviations of about 2^e (e within -1000 .. 1000, so that it is a
// normal Double) to about 1.
inline Double ScaleOfExponent(int e) {
  return std::ldexp(1.0, -std::clamp(e, -1000, 1000));
}

// Whether the scaled deviations of a first value c (the larger magnitude of a pixel's first two)
// need no scale: their squares and the sums of them stay well inside the Doubles.
inline bool Unscaled(Double c) {
  return c == 0 || !std::isfinite(c) || (c >= 0x1p-300 && c <= 0x1p300);
}

// The power of two f = 2^-e that scales the deviations of a pixel whose first two values have
// the larger magnitude c = m * 2^e (0.5 <= |m| < 1), held within -1000 .. 1000; 1 where they need
// none. Multiplying by f is exact unless the product leaves the normal Doubles, so where it does
// not every sum, square, quotient and root is the unscaled one times a power of two, and
// dividing the result by f gives the unscaled bits.
inline Double DeviationScale(Double c) {
  if (Unscaled(c)) return 1;
  int e = 0;
  std::frexp(c, &e);
  return ScaleOfExponent(e);
}

// DeviationScale of the magnitude whose bits (the sign cleared) are Bits, formed from the bits
// (without a call, so that a loop over the pixels is vectorized); NaN and the infinities, above
// every number, give 1 as DeviationScale does.
[[gnu::always_inline]] inline Double ScaleOfMagnitudeBits(std::uint64_t Bits) {
  constexpr auto Low = std::bit_cast<std::uint64_t>(0x1p-300);
  constexpr auto High = std::bit_cast<std::uint64_t>(0x1p300);
  constexpr auto Inf = std::bit_cast<std::uint64_t>(std::numeric_limits<Double>::infinity());
  const bool Plain = (Bits == 0) | (Bits >= Inf) | ((Bits >= Low) & (Bits <= High));
  // frexp's exponent of a normal magnitude; below (denormals) the clamp holds it at -1000.
  const std::int64_t e =
      std::clamp<std::int64_t>(static_cast<std::int64_t>(Bits >> 52) - 1022, -1000, 1000);
  return std::bit_cast<Double>(Plain ? std::bit_cast<std::uint64_t>(1.0)
                                     : static_cast<std::uint64_t>(1023 - e) << 52);
}

// r / f for a normal r > 0 or 0 (a root) and a power of two f from 2^-1000 to 2^1000: the bits of
// the division, formed from the bits, rounded to the nearest (ties to even) where the quotient
// is a denormal, which the division would form at the cost of an assist. Without branches, so
// that a loop over the pixels is vectorized.
[[gnu::always_inline]] inline Double DividedByPowerOfTwo(Double r, Double f) {
  const auto Bits = std::bit_cast<std::uint64_t>(r);
  const auto e = static_cast<std::int64_t>(Bits >> 52);  // r = m 2^(e - 1075), m of 53 bits
  const auto k = static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(f) >> 52) - 1023;  // 2^k
  // A normal quotient: the exponent less k.
  const std::uint64_t Normal = Bits - (static_cast<std::uint64_t>(k) << 52);
  // A denormal one, in units of 2^-1074: m / 2^Shift (0 from a shift of 55 up, as with 63).
  const std::uint64_t Shift =
      static_cast<std::uint64_t>(std::clamp<std::int64_t>(k + 1 - e, 1, 63));
  const std::uint64_t m = (Bits & 0x000fffffffffffffu) | (std::uint64_t{1} << 52);
  const std::uint64_t Units = m >> Shift;
  const std::uint64_t Rest = m & ((std::uint64_t{1} << Shift) - 1);
  const std::uint64_t Half = std::uint64_t{1} << (Shift - 1);
  const std::uint64_t Rounded =
      Units + static_cast<std::uint64_t>((Rest > Half) | ((Rest == Half) & ((Units & 1) != 0)));
  return r == 0 ? 0.0 : std::bit_cast<Double>(e - k >= 1 ? Normal : Rounded);
}

// Whether the sum s and the sum of squares q of a pixel's scaled deviations, for n values per
// pixel and Least = n 2^-1020, need the rescue: q is not finite, or so small that the squares
// lost their precision below the normal Doubles (a mean square below 4 times the least normal
// Double), other than that of deviations all 0. NaN (a value is NaN, or infinite and the
// first) is no reason. q, a sum of squares, is +0 or more, or NaN: its bits are ordered as its
// values, with +Inf and the NaNs above every number. The tests are on those bits and equalities,
// which raise no floating-point exception, so that the compiler keeps the pass vectorized.
[[gnu::always_inline]] inline unsigned NeedsRescue(Double s, Double q, Double Least) {
  const auto Bits = std::bit_cast<std::uint64_t>(q);
  const auto Inf = std::bit_cast<std::uint64_t>(std::numeric_limits<Double>::infinity());
  const auto Small = std::bit_cast<std::uint64_t>(Least);
  return static_cast<unsigned>((Bits == Inf) | ((Bits < Small) & ((Bits != 0) | (s != 0))));
}

// How the standard deviation's pass forms a deviation d from a value v of a pixel with shift c
// and scale f: v - c (every scale 1), (v - c) f, or (v - c) f where the band holds a pixel of a
// scale of 2^1000 (TinyScale), whose differences v - c are mostly denormals: then formed without
// multiplying a denormal (TimesLargeScale), the same bits.
enum TDeviationForm { dfPlain, dfScaled, dfTiny };

// Whether the deviations of a pixel of scale f are mostly denormals: the largest scale, of
// pixels whose first values lie below 2^-1001.
inline bool TinyScale(Double f) {
  return f >= 0x1p1000;
}

// x f for a power of two f from 2^960 up, with FUnit = f 2^-1074 (a normal Double), without
// multiplying a denormal x (a microcode assist of some hundred cycles on common processors): a
// denormal's bits below the sign are its multiple of 2^-1074, which is turned into a Double from
// the bits (the sum of 2^52 and it, less 2^52, exact) and multiplied by FUnit (exact). Without
// branches (the kinds of the values are unpredictable): the product of a normal x is formed from
// 0 where x is a denormal. The bits of x * f, its infinity where that overflows.
[[gnu::always_inline]] inline Double TimesLargeScale(Double x, Double f, Double FUnit) {
  constexpr std::uint64_t Sign = std::uint64_t{1} << 63;
  constexpr std::uint64_t Exponent = 0x7ff0000000000000u;
  constexpr std::uint64_t TwoTo52 = 0x4330000000000000u;  // the bits of 2^52
  const auto Bits = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t Denormal = 0 - static_cast<std::uint64_t>((Bits & Exponent) == 0);
  const Double Units = std::bit_cast<Double>((Bits & ~(Sign | Exponent)) | TwoTo52) - 0x1p52;
  const auto FromUnits = std::bit_cast<std::uint64_t>(Units * FUnit) | (Bits & Sign);
  const auto FromNormal = std::bit_cast<std::uint64_t>(std::bit_cast<Double>(Bits & ~Denormal) * f);
  return std::bit_cast<Double>((FromUnits & Denormal) | (FromNormal & ~Denormal));
}

// The deviation (v - c) f of the form Form (the bits of the product in every form).
template <TDeviationForm Form>
[[gnu::always_inline]] inline Double Deviation(Double v, Double c, Double f, Double FUnit) {
  if constexpr (Form == dfPlain) return v - c;
  if constexpr (Form == dfScaled) return (v - c) * f;
  if constexpr (Form == dfTiny) {
    // Pixels of smaller scales take the product: their deviations are rarely denormals.
    return TinyScale(f) ? TimesLargeScale(v - c, f, FUnit) : (v - c) * f;
  }
}

// The loop of the standard deviation's pass: K planes (KC, or NK where KC is 0) into the sums s
// and q of each pixel's deviations d = (value - c[i]) * f[i] (in the form Form; without f[i],
// which is then 1 for every pixel, in dfPlain); with Check, whether a pixel's sums need the
// rescue after them. The arrays are apart from each other and from the rows, which, said of the
// parameters, lets the compiler vectorize without testing that at run time.
template <int KC, TDeviationForm Form, bool Check>
[[gnu::always_inline]] inline unsigned TakeDeviations(Double* __restrict s, Double* __restrict q,
                                                      const Double* __restrict c,
                                                      const Double* __restrict f,
                                                      const Double* const* V, int NK, std::size_t w,
                                                      Double Least) {
  const int K = KC > 0 ? KC : NK;
  unsigned bad = 0;
  for (std::size_t i = 0; i < w; ++i) {
    Double a = s[i], b = q[i];
    const Double fi = Form == dfPlain ? 1.0 : f[i];
    // f 2^-1074 for the tiny scales, a normal Double on every lane (unused on the others), by
    // two normal factors: 2^-1074 itself is a denormal, which the product would take an assist.
    const Double FUnit = Form == dfTiny ? std::max(fi, 0x1p1000) * 0x1p-537 * 0x1p-537 : 0.0;
#pragma GCC unroll 8
    for (int j = 0; j < K; ++j) {
      const Double d = Deviation<Form>(V[j][i], c[i], fi, FUnit);
      a += d;
      b += d * d;
    }
    s[i] = a;
    q[i] = b;
    if constexpr (Check) bad |= NeedsRescue(a, b, Least);
  }
  return bad;
}

// The shift and scale of each pixel of a row from the first group of planes (K rows V, KC or
// NK): its first value, and DeviationScale of the largest magnitude, compared on the bits (the
// sign cleared; NaN and the infinities above every number), which raises no floating-point
// exception and costs no assist for a denormal; or-ed into Scaled and Tiny where a scale is not
// 1 or is a TinyScale. The arrays are apart from each other and from the rows.
template <int KC>
[[gnu::always_inline]] inline void TakeFirstScales(Double* __restrict c, Double* __restrict f,
                                                   const Double* const* V, int NK, std::size_t w,
                                                   unsigned& Scaled, unsigned& Tiny) {
  constexpr std::uint64_t Magnitude = ~(std::uint64_t{1} << 63);
  const int K = KC > 0 ? KC : NK;
  // The flags or-ed without a branch, which keeps the loop vectorized.
  unsigned AnyScaled = 0, AnyTiny = 0;
  for (std::size_t i = 0; i < w; ++i) {
    std::uint64_t m = std::bit_cast<std::uint64_t>(V[0][i]) & Magnitude;
#pragma GCC unroll 8
    for (int j = 1; j < K; ++j) m = std::max(m, std::bit_cast<std::uint64_t>(V[j][i]) & Magnitude);
    const Double fi = ScaleOfMagnitudeBits(m);
    c[i] = V[0][i];
    f[i] = fi;
    AnyScaled |= static_cast<unsigned>(fi != 1);
    AnyTiny |= static_cast<unsigned>(TinyScale(fi));
  }
  Scaled |= AnyScaled;
  Tiny |= AnyTiny;
}
struct TFirstScales {
  Double* Shift;
  Double* Scale;
  unsigned* Scaled;
  unsigned* Tiny;

  template <int KC>
  [[gnu::always_inline]] void Group(std::size_t r, const Double* const* V, int NK,
                                    std::size_t w) const {
    TakeFirstScales<KC>(Shift + r, Scale + r, V, NK, w, *Scaled, *Tiny);
  }
};

// The standard deviation's arrays for a band of n pixels (Sum in the band's Out, the others in
// its Work) and what holds for all of its pixels.
struct TStdDevSums {
  Double* Sum;    // the sums of the deviations of the run the pass takes
  Double* Sq;     // and of their squares
  Double* Shift;  // the deviations' shift and scale
  Double* Scale;
  // The moments of the values before the run (count 0: none; -1: the pixel holds an infinite
  // value), kept for rescued pixels only; the count is also the plane the run starts with.
  Double* PrefixN;
  Double* PrefixMean;
  Double* PrefixM;
  Double* PrefixE;
  Double* SumBefore;  // the sums before the planes the plain pass takes between two looks
  Double* SqBefore;
  Double Least;           // n 2^-1020 for n values per pixel
  bool Scaled = false;    // a pixel's scale is not 1
  bool Tiny = false;      // a pixel's scale is a TinyScale
  bool Infinite = false;  // a pixel holds an infinite value (count -1)
  bool Rescued = false;   // a pixel was rescued (count not 0)

  // One group of planes of the pass (the planes Sum's rows take at once): the sums of every
  // pixel, in Sum and Sq.
  template <TDeviationForm Form, bool Check>
  struct TGroup {
    const TStdDevSums* A;
    unsigned* Bad;  // with Check: set when a pixel's sums need the rescue (NeedsRescue)

    template <int KC>
    [[gnu::always_inline]] void Group(std::size_t r, const Double* const* V, int NK,
                                      std::size_t w) const {
      *Bad |= TakeDeviations<KC, Form, Check>(A->Sum + r, A->Sq + r, A->Shift + r,
                                              Form == dfPlain ? nullptr : A->Scale + r, V, NK, w,
                                              A->Least);
    }
  };
  // The planes From up to before End into the sums of every pixel, in the form the scales
  // need; with Check, returns whether a pixel's sums need the rescue after a group.
  template <bool Check>
  [[gnu::always_inline]] unsigned Take(const TBand& b, Int64 From, Int64 End) const {
    unsigned Bad = 0;
    if (Tiny)
      ForPlanes(b, TGroup<dfTiny, Check>{this, &Bad}, From, End);
    else if (Scaled)
      ForPlanes(b, TGroup<dfScaled, Check>{this, &Bad}, From, End);
    else
      ForPlanes(b, TGroup<dfPlain, Check>{this, &Bad}, From, End);
    return Bad;
  }
};

// The rescue of the pixel at offset i of the band, whose sums need it after the group of planes
// From up to before End: the moments of its values since the last rescue, read again
// (GroupMoments, taken apart with scales of their own), combined with those before; the run
// from the next group takes the pixel's deviations from the mean so far, scaled from the spread
// so far. A pixel with an infinite value (or a NaN beside it) has no spread: count -1.
[[gnu::noinline]] void RescuePixel(const TBand& b, TStdDevSums& A, std::size_t i, Int64 From,
                                   Int64 End) {
  bool Finite = true;
  ForPixelPlanes(b, i, From, End, [&](Double v) { Finite = Finite && std::isfinite(v); });
  A.Rescued = true;
  if (!Finite) {
    A.PrefixN[i] = -1;
    A.Infinite = true;
    return;
  }
  // The values of the run up to here are all finite (an infinity before would have been
  // rescued, a NaN would leave the sums NaN). A short run (the most: such pixels mostly show in
  // their first values) is read once into Few, a long one each time GroupMoments passes over it.
  constexpr Int64 kFew = 64;
  Double Few[kFew];
  const auto Start = static_cast<Int64>(A.PrefixN[i]);
  const auto Count = static_cast<Double>(End - Start);
  TMoments Run;
  if (End - Start <= kFew) {
    std::size_t k = 0;
    ForPixelPlanes(b, i, Start, End, [&](Double v) { Few[k++] = v; });
    Run = GroupMoments(Count, [&](auto Take) {
      for (std::size_t j = 0; j < k; ++j) Take(Few[j]);
    });
  } else {
    Run = GroupMoments(Count, [&](auto Take) { ForPixelPlanes(b, i, Start, End, Take); });
  }
  const TMoments m =
      TMoments{A.PrefixN[i], A.PrefixMean[i], {A.PrefixM[i], static_cast<int>(A.PrefixE[i])}} + Run;
  A.PrefixN[i] = m.n;
  A.PrefixMean[i] = m.Mean;
  A.PrefixM[i] = m.M2.m;
  A.PrefixE[i] = m.M2.e;
  // Of the magnitude of the mean where all values were equal.
  A.Shift[i] = m.Mean;
  A.Scale[i] =
      m.M2.m > 0 ? ScaleOfExponent((m.M2.e - std::ilogb(m.n)) / 2) : DeviationScale(m.Mean);
  A.Scaled = A.Scaled || A.Scale[i] != 1;
  A.Tiny = A.Tiny || TinyScale(A.Scale[i]);
  A.Sum[i] = 0;
  A.Sq[i] = 0;
}

// Marks[i] |= 1 where a value of pixel i in the rows is infinite or NaN (the test on the bits of
// NotFinite, on integers, which the compiler vectorizes).
template <int K>
[[gnu::always_inline]] inline void MarkNonFiniteRows(std::uint64_t* __restrict Marks,
                                                     const Double* const* V, std::size_t w) {
  constexpr auto Exponent = std::bit_cast<std::uint64_t>(std::numeric_limits<Double>::infinity());
  for (std::size_t i = 0; i < w; ++i) {
    std::uint64_t m = Marks[i];
#pragma GCC unroll 8
    for (int j = 0; j < K; ++j)
      m |= static_cast<std::uint64_t>((std::bit_cast<std::uint64_t>(V[j][i]) & Exponent) ==
                                      Exponent);
    Marks[i] = m;
  }
}
struct TNonFiniteMarks {
  std::uint64_t* Marks;

  template <int K>
  [[gnu::always_inline]] void Rows(std::size_t r, const Double* const* V, std::size_t w) const {
    MarkNonFiniteRows<K>(Marks + r, V, w);
  }
};

// Where many of a band's pixels need their planes From up to before End looked at again
// (Chosen(i) not 0; an infinity among every pixel's last values), those of them holding a value
// that is not finite are found in one pass over the planes' rows instead of each pixel's values
// read alone (a cache line a value): they have no spread (count -1), as RescuePixel finds.
// Returns whether it marked a pixel.
template <class FChosen>
[[gnu::always_inline]] inline bool MarkNonFinite(const TBand& b, TStdDevSums& A, std::size_t n,
                                                 Int64 From, Int64 End, FChosen Chosen) {
  std::vector<std::uint64_t> NonFinite(n, 0);
  ForPlanes(b, TNonFiniteMarks{NonFinite.data()}, From, End);
  bool Marked = false;
  for (std::size_t i = 0; i < n; ++i)
    if (NonFinite[i] != 0 && Chosen(i) != 0) {
      A.PrefixN[i] = -1;
      Marked = true;
    }
  A.Infinite = A.Infinite || Marked;
  A.Rescued = A.Rescued || Marked;
  return Marked;
}

// The group of planes From up to before End (at most kPlanesAtOnce) for every pixel of the
// band, each pixel's sums looked at after it and rescued where they need it.
[[gnu::always_inline]] inline void CheckedGroup(const TBand& b, TStdDevSums& A, std::size_t n,
                                                Int64 From, Int64 End) {
  if (A.Take<true>(b, From, End) == 0) return;
  const auto Needs = [&](std::size_t i) {
    return static_cast<unsigned>(A.PrefixN[i] >= 0) & NeedsRescue(A.Sum[i], A.Sq[i], A.Least);
  };
  std::size_t Count = 0;
  for (std::size_t i = 0; i < n; ++i) Count += Needs(i);
  if (Count * 8 > n) MarkNonFinite(b, A, n, From, End, Needs);
  for (std::size_t i = 0; i < n; ++i)
    if (Needs(i) != 0) RescuePixel(b, A, i, From, End);
}

// The planes From up to before End for the pixel at offset i alone, from its sums before them,
// group of planes by group as CheckedGroup takes them.
[[gnu::noinline]] void CheckedPixel(const TBand& b, TStdDevSums& A, std::size_t i, Int64 From,
                                    Int64 End) {
  A.Sum[i] = A.SumBefore[i];
  A.Sq[i] = A.SqBefore[i];
  for (Int64 g = From; g < End; g += kPlanesAtOnce) {
    const Int64 GroupEnd = std::min<Int64>(g + kPlanesAtOnce, End);
    Double s = A.Sum[i], q = A.Sq[i];
    const Double c = A.Shift[i], f = A.Scale[i];
    // Times a scale of 1: the unscaled deviation's bits.
    ForPixelPlanes(b, i, g, GroupEnd, [&](Double v) {
      const Double d = (v - c) * f;
      s += d;
      q += d * d;
    });
    A.Sum[i] = s;
    A.Sq[i] = q;
    if (A.PrefixN[i] >= 0 && NeedsRescue(s, q, A.Least) != 0) RescuePixel(b, A, i, g, GroupEnd);
  }
}

// 1 where q, a sum of squares (+0 or more, or NaN), lies below Least: a pixel whose run has
// taken no deviation but 0, or whose sums needed the rescue. A test on the bits, which keeps a
// loop vectorized.
[[gnu::always_inline]] inline unsigned Fresh(Double q, Double Least) {
  return static_cast<unsigned>(std::bit_cast<std::uint64_t>(q) <
                               std::bit_cast<std::uint64_t>(Least));
}
std::size_t CountFresh(const TStdDevSums& A, std::size_t n) {
  std::size_t Count = 0;
  for (std::size_t i = 0; i < n; ++i) Count += Fresh(A.Sq[i], A.Least);
  return Count;
}

// Whether the pixel at offset i needs its planes since the look before taken again group by
// group: its sum of squares is +Inf and its values are finite so far (Infinite: that is known
// of no pixel), or its run was fresh at the look before.
template <bool Infinite, bool AnyFresh>
[[gnu::always_inline]] inline unsigned Looked(const TStdDevSums& A, std::size_t i) {
  constexpr auto Inf = std::bit_cast<std::uint64_t>(std::numeric_limits<Double>::infinity());
  unsigned r = static_cast<unsigned>(std::bit_cast<std::uint64_t>(A.Sq[i]) == Inf);
  if constexpr (Infinite)
    r &= static_cast<unsigned>(std::bit_cast<std::uint64_t>(A.PrefixN[i]) >> 63 == 0);
  if constexpr (AnyFresh) r |= Fresh(A.SqBefore[i], A.Least);
  return r;
}
template <bool Infinite, bool AnyFresh>
std::size_t CountLooked(const TStdDevSums& A, std::size_t n) {
  std::size_t Count = 0;
  for (std::size_t i = 0; i < n; ++i) Count += Looked<Infinite, AnyFresh>(A, i);
  return Count;
}

// The planes the standard deviation's plain pass takes between two looks at its sums (a
// multiple of kPlanesAtOnce), and the share of a band's pixels whose runs are fresh below
// which it takes them: a fresh pixel is taken again alone at each look, about a cache line a
// value, which costs less than looking at every pixel's sums after every group of planes only
// while such pixels are few.
constexpr Int64 kDeviationPlanesPerLook = 64;
constexpr std::size_t kFreshShare = 256;

// The standard deviation: one pass over the values on their deviations from each pixel's first
// value (layer z0, time slot t0), scaled by a power of two taken from the largest magnitude of
// the first group of planes (DeviationScale): with the mean m of the deviations, the variance is
// their mean square less m * m. The shift takes the offset out of data far from zero (1E9 + noise),
// whose plain sum of squares less the squared mean would cancel their precision; what remains to
// cancel is m * m, small while the first value lies within a few deviations of the mean.
//
// A pixel whose sums leave the range where they keep their digits after a group of planes
// (values of very different magnitudes, a first value 0 followed by tiny values, an infinite
// value) is rescued right there (RescuePixel); every pixel's result depends on its own values
// alone. The sums of squares only grow, so a pixel can need a rescue for small sums only while
// its run is fresh: its sum of squares below Least, which the pixels' first group of planes
// mostly ends. While many pixels' runs are fresh the pass looks at every pixel's sums after
// each group; else it takes kDeviationPlanesPerLook planes plainly, as if no sum needed the
// rescue, and looks once: a pixel whose sum of squares came out +Inf, or whose run was fresh,
// takes these planes again from its sums before them group by group, alone, or with the whole
// band (the others' sums come out the same) where many do. Ordinary data take the plain pass
// from their second group of planes on, and the looks.
[[gnu::always_inline]] inline void StdDevOfBand(const TBand& b, std::size_t n) {
  TStdDevSums A{b.Out,          b.Work,         b.Work + n,     b.Work + 2 * n,
                b.Work + 3 * n, b.Work + 4 * n, b.Work + 5 * n, b.Work + 6 * n,
                b.Work + 7 * n, b.Work + 8 * n, b.N * 0x1p-1020};
  // The scale comes from the largest magnitude of the first group of planes, so that a first
  // value of 0 or one far below the others (0 or 1E-300 followed by 1E-310 or 1E300) does not
  // leave the deviations unscaled or scale them beyond the Doubles: pixels whose magnitudes
  // differ at random then need no rescue (TFirstScales).
  unsigned Scaled = 0, Tiny = 0;
  ForPlanes(b, TFirstScales{A.Shift, A.Scale, &Scaled, &Tiny}, 0, kPlanesAtOnce);
  A.Scaled = Scaled != 0;
  A.Tiny = Tiny != 0;
  std::fill(A.Sum, A.Sum + n, 0.0);
  std::fill(A.Sq, A.Sq + n, 0.0);
  std::fill(A.PrefixN, A.PrefixN + n, 0.0);
  const Int64 Planes = PlanesOf(b);
  std::size_t NFresh = n;
  for (Int64 p = 0; p < Planes;) {
    if (NFresh * kFreshShare > n) {
      const Int64 End = std::min<Int64>(p + kPlanesAtOnce, Planes);
      CheckedGroup(b, A, n, p, End);
      NFresh = CountFresh(A, n);
      p = End;
      continue;
    }
    const Int64 End = std::min(p + kDeviationPlanesPerLook, Planes);
    std::copy_n(A.Sum, n, A.SumBefore);
    std::copy_n(A.Sq, n, A.SqBefore);
    A.Take<false>(b, p, End);
    const bool AnyFresh = NFresh > 0;
    const auto CountNow = [&] {
      return A.Infinite
                 ? (AnyFresh ? CountLooked<true, true>(A, n) : CountLooked<true, false>(A, n))
                 : (AnyFresh ? CountLooked<false, true>(A, n) : CountLooked<false, false>(A, n));
    };
    std::size_t Count = CountNow();
    if (Count * 8 > n && MarkNonFinite(b, A, n, p, End, [&](std::size_t i) {
          return A.Infinite ? Looked<true, true>(A, i) : Looked<false, true>(A, i);
        }))
      Count = CountNow();
    if (Count != 0) {
      // A pixel read alone costs about a cache line per value, the band read again a line per
      // eight pixels and value.
      if (Count * 8 <= n) {
        const bool Infinite = A.Infinite;  // as it was at the look
        for (std::size_t i = 0; i < n; ++i)
          if ((Infinite ? Looked<true, true>(A, i) : Looked<false, true>(A, i)) != 0)
            CheckedPixel(b, A, i, p, End);
      } else {
        std::copy_n(A.SumBefore, n, A.Sum);
        std::copy_n(A.SqBefore, n, A.Sq);
        for (Int64 g = p; g < End; g += kPlanesAtOnce)
          CheckedGroup(b, A, n, g, std::min<Int64>(g + kPlanesAtOnce, End));
      }
    }
    // A pixel not taken again had a run that was not fresh, and its sum of squares only grew.
    NFresh = Count != 0 ? CountFresh(A, n) : 0;
    p = End;
  }
  Double* Sum = A.Sum;
  Double* Sq = A.Sq;
  Double* Shift = A.Shift;
  Double* Scale = A.Scale;
  Double* PrefixN = A.PrefixN;
  Double* PrefixMean = A.PrefixMean;
  Double* PrefixM = A.PrefixM;
  Double* PrefixE = A.PrefixE;
  if (!A.Rescued) {  // the pass alone: the loop below without its branches
    const auto Results = [&](auto Divide) {
      for (std::size_t i = 0; i < n; ++i) {
        const Double s = Sum[i], q = Sq[i];
        const Double m = s / b.N;
        const Double r = Divide(std::sqrt(std::max(0.0, q / b.N - m * m)), i);
        b.Out[i] = std::isnan(q) ? std::numeric_limits<Double>::quiet_NaN() : r;
      }
    };
    if (A.Scaled)
      Results([&](Double r, std::size_t i) { return DividedByPowerOfTwo(r, Scale[i]); });
    else
      Results([](Double r, std::size_t) { return r; });
    return;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const Double s = Sum[i], q = Sq[i];
    if (PrefixN[i] < 0 || std::isnan(q)) {
      b.Out[i] = std::numeric_limits<Double>::quiet_NaN();
    } else if (PrefixN[i] == 0) {
      const Double m = s / b.N;
      b.Out[i] = DividedByPowerOfTwo(std::sqrt(std::max(0.0, q / b.N - m * m)), Scale[i]);
    } else {
      const TMoments m =
          TMoments{PrefixN[i], PrefixMean[i], {PrefixM[i], static_cast<int>(PrefixE[i])}} +
          RunMoments(b.N - PrefixN[i], Shift[i], Scale[i], s, q);
      // sqrt(M2 / N) = sqrt(m' / N) 2^(e' / 2) with an even e'; never above the largest Double,
      // which no population deviation of finite values exceeds.
      const bool Odd = (m.M2.e & 1) != 0;
      const Double r = std::ldexp(std::sqrt((Odd ? 2 * m.M2.m : m.M2.m) / b.N), (m.M2.e - Odd) / 2);
      b.Out[i] = std::min(r, std::numeric_limits<Double>::max());
    }
  }
}

// The maximum (Largest) or minimum of each pixel's values: a pixel with numbers gets the
// largest or smallest of them at every magnitude (NaN values are passed over); a pixel without
// any gets the sentinel -+1.7E38. The plain pass starts from -+infinity, so that it is the
// plain comparison of ordinary data; a pixel left at that start either holds only values of
// that infinity or none but NaN, and only such pixels are looked at again: one by one where
// they are few, else with the whole band in a pass that starts from NaN, which the first
// number replaces.
template <bool Largest>
[[gnu::always_inline]] inline void ExtremeOfBand(const TBand& b, std::size_t n) {
  constexpr Double Start =
      Largest ? -std::numeric_limits<Double>::infinity() : std::numeric_limits<Double>::infinity();
  constexpr Double Sentinel = Largest ? -kMaxReal : kMaxReal;
  std::fill(b.Out, b.Out + n, Start);
  ForPlanes(
      b, Accumulate(b.Out, [](Double a, Double v) { return (Largest ? v > a : v < a) ? v : a; }));
  std::size_t Count = 0;
  for (std::size_t i = 0; i < n; ++i) Count += b.Out[i] == Start;
  if (Count == 0) return;
  const auto w = static_cast<std::size_t>(b.x1 - b.x0 + 1);
  const Int64 NT = b.t1 - b.t0 + 1;
  const Int64 Planes = (b.z1 - b.z0 + Int64{1}) * NT;
  if (Count * 8 > n) {
    std::fill(b.Out, b.Out + n, std::numeric_limits<Double>::quiet_NaN());
    ForPlanes(b, Accumulate(b.Out, [](Double a, Double v) {
                return (Largest ? v > a : v < a) || a != a ? v : a;
              }));
    for (std::size_t i = 0; i < n; ++i)
      if (std::isnan(b.Out[i])) b.Out[i] = Sentinel;
    return;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (b.Out[i] != Start) continue;
    const auto y = static_cast<Integer>(b.y0 + static_cast<Int64>(i / w));
    const std::size_t x = static_cast<std::size_t>(b.x0 - 1) + i % w;
    bool Number = false;
    for (Int64 p = 0; p < Planes && !Number; ++p) {
      const auto z = static_cast<Integer>(b.z0 + p / NT);
      const auto t = static_cast<Integer>(b.t0 + p % NT);
      Number = !std::isnan(b.M->Row(y, z, t)[x]);
    }
    if (!Number) b.Out[i] = Sentinel;
  }
}

[[gnu::always_inline]] inline void ReduceBandBody(TLayerReduction Op, const TBand& b) {
  const auto w = static_cast<std::size_t>(b.x1 - b.x0 + 1);
  const std::size_t n = w * static_cast<std::size_t>(b.y1 - b.y0 + 1);
  switch (Op) {
    case detail::lrMaximum:
      ExtremeOfBand<true>(b, n);
      return;
    case detail::lrMinimum:
      ExtremeOfBand<false>(b, n);
      return;
    case detail::lrMean:
      MeanOfBand(b, n);
      return;
    case detail::lrStdDev:
      StdDevOfBand(b, n);
      return;
  }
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
