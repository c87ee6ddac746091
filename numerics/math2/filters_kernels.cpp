// The correlation kernels of the smoothing routines, in the suite's kernel pattern
// (platform/rtl/kernels.h): the vector lanes hold neighbouring outputs, each of which takes
// its terms in the order of the plain loop, so every variant gives the bits of that loop.
#include "numerics/math2/filters_kernels.h"

#include <cmath>

#include "numerics/detail/stable_sums.h"
#include "platform/rtl/kernels.h"

namespace kyt::detail {

namespace {

using kernels::LoadVec;
using kernels::StoreVec;
using kernels::TVec;

// Register tile: U vectors of W outputs each are accumulated over all taps before they are
// stored, so a tap costs two loads per vector and no store.
// Each body returns false when an output may be infinite or NaN: Check sums the outputs (one
// addition per vector), which leaves it finite when they all are, unless that sum itself
// overflows (then the outputs are looked at one by one).
template <int W>
[[gnu::always_inline]] inline bool LanesFinite(const TVec<double, W>& Check, double Tail) {
  bool Finite = std::isfinite(Tail);
  for (int l = 0; l < W; ++l) Finite = Finite && std::isfinite(Check[l]);
  return Finite;
}

template <int W, int U>
[[gnu::always_inline]] inline bool CorrelateBody(const double* s, std::size_t n, const double* w,
                                                 std::size_t K, double Divisor, double* out) {
  using V = TVec<double, W>;
  constexpr std::size_t B = std::size_t{W} * U;
  V Check{};
  double Tail = 0.0;
  std::size_t i = 0;
  for (; i + B <= n; i += B) {
    V acc[U];
#pragma GCC unroll 8
    for (int u = 0; u < U; ++u) acc[u] = w[0] * LoadVec<V>(s + i + u * W);
    for (std::size_t j = 1; j < K; ++j) {
      const double wj = w[j];
#pragma GCC unroll 8
      for (int u = 0; u < U; ++u) acc[u] += wj * LoadVec<V>(s + i + j + u * W);
    }
#pragma GCC unroll 8
    for (int u = 0; u < U; ++u) {
      const V r = acc[u] / Divisor;
      StoreVec(out + i + u * W, r);
      Check = Check + r;
    }
  }
  for (; i < n; ++i) {
    double acc = w[0] * s[i];
    for (std::size_t j = 1; j < K; ++j) acc += w[j] * s[i + j];
    out[i] = acc / Divisor;
    Tail += out[i];
  }
  return LanesFinite<W>(Check, Tail);
}

template <int W, int U>
[[gnu::always_inline]] inline bool SymmetricBody(const double* s, std::size_t n, const double* c,
                                                 std::size_t h, double Divisor, double* out) {
  using V = TVec<double, W>;
  constexpr std::size_t B = std::size_t{W} * U;
  V Check{};
  double Tail = 0.0;
  std::size_t i = 0;
  for (; i + B <= n; i += B) {
    V acc[U];
#pragma GCC unroll 8
    for (int u = 0; u < U; ++u) acc[u] = c[0] * LoadVec<V>(s + i + u * W);
    for (std::size_t j = 1; j <= h; ++j) {
      const double cj = c[j];
#pragma GCC unroll 8
      for (int u = 0; u < U; ++u)
        acc[u] += cj * (LoadVec<V>(s + i + j + u * W) + LoadVec<V>(s + i - j + u * W));
    }
#pragma GCC unroll 8
    for (int u = 0; u < U; ++u) {
      const V r = acc[u] / Divisor;
      StoreVec(out + i + u * W, r);
      Check = Check + r;
    }
  }
  for (; i < n; ++i) {
    double acc = c[0] * s[i];
    // s + i - j, not s[i - j]: i - j wraps below zero (s has h samples before it).
    for (std::size_t j = 1; j <= h; ++j) acc += c[j] * (s[i + j] + *(s + i - j));
    out[i] = acc / Divisor;
    Tail += out[i];
  }
  return LanesFinite<W>(Check, Tail);
}

using TCorrelateFn = bool(const double*, std::size_t, const double*, std::size_t, double, double*);

bool CorrelateBaseline(const double* s, std::size_t n, const double* w, std::size_t K,
                       double Divisor, double* out) {
  return CorrelateBody<2, 4>(s, n, w, K, Divisor, out);
}
KYT_TARGET_AVX2 bool CorrelateAvx2(const double* s, std::size_t n, const double* w, std::size_t K,
                                   double Divisor, double* out) {
  return CorrelateBody<4, 4>(s, n, w, K, Divisor, out);
}
KYT_TARGET_AVX512 bool CorrelateAvx512(const double* s, std::size_t n, const double* w,
                                       std::size_t K, double Divisor, double* out) {
  return CorrelateBody<8, 4>(s, n, w, K, Divisor, out);
}

bool SymmetricBaseline(const double* s, std::size_t n, const double* c, std::size_t h,
                       double Divisor, double* out) {
  return SymmetricBody<2, 4>(s, n, c, h, Divisor, out);
}
KYT_TARGET_AVX2 bool SymmetricAvx2(const double* s, std::size_t n, const double* c, std::size_t h,
                                   double Divisor, double* out) {
  return SymmetricBody<4, 4>(s, n, c, h, Divisor, out);
}
KYT_TARGET_AVX512 bool SymmetricAvx512(const double* s, std::size_t n, const double* c,
                                       std::size_t h, double Divisor, double* out) {
  return SymmetricBody<8, 4>(s, n, c, h, Divisor, out);
}

constinit kernels::TKernel<TCorrelateFn> CorrelateTable{{kernels::cfAVX512, &CorrelateAvx512},
                                                        {kernels::cfAVX2, &CorrelateAvx2},
                                                        {kernels::cfNone, &CorrelateBaseline}};
constinit kernels::TKernel<TCorrelateFn> SymmetricTable{{kernels::cfAVX512, &SymmetricAvx512},
                                                        {kernels::cfAVX2, &SymmetricAvx2},
                                                        {kernels::cfNone, &SymmetricBaseline}};

}  // namespace

// The kernels sum the weighted samples plainly. Where an output came out infinite or NaN while
// its samples are finite (samples near the largest Double, whose partial sums overflow), it is
// formed again from the samples divided by a power of two near the largest of its window, so
// that an output the Doubles hold is found and one beyond them is an infinity of its sign.
// Ordinary data pay only the test of the outputs in the kernels. Window(i, Take) gives the samples
// of output i to Take, Form(i, Unit) forms output i from them divided by Unit.
template <class FWindow, class FForm>
void RescueOutputs(double* out, std::size_t n, FWindow Window, FForm Form) {
  for (std::size_t i = 0; i < n; ++i)
    out[i] = RescueLinearForm(
        out[i], [&](auto Take) { Window(i, Take); }, [&](double Unit) { return Form(i, Unit); });
}

void CorrelateKernel(const double* s, std::size_t n, const double* w, std::size_t K, double Divisor,
                     double* out) {
  if (CorrelateTable(s, n, w, K, Divisor, out)) return;
  RescueOutputs(
      out, n,
      [&](std::size_t i, auto Take) {
        for (std::size_t j = 0; j < K; ++j) Take(s[i + j]);
      },
      [&](std::size_t i, double Unit) {
        double acc = w[0] * (s[i] / Unit);
        for (std::size_t j = 1; j < K; ++j) acc += w[j] * (s[i + j] / Unit);
        return acc / Divisor;
      });
}

void SymmetricKernel(const double* s, std::size_t n, const double* c, std::size_t h, double Divisor,
                     double* out) {
  if (SymmetricTable(s, n, c, h, Divisor, out)) return;
  // The window of output i is s[i - h .. i + h] (s has h samples before it).
  RescueOutputs(
      out, n,
      [&](std::size_t i, auto Take) {
        for (std::size_t j = 0; j <= 2 * h; ++j) Take(*(s + i - h + j));
      },
      [&](std::size_t i, double Unit) {
        double acc = c[0] * (s[i] / Unit);
        for (std::size_t j = 1; j <= h; ++j) acc += c[j] * (s[i + j] / Unit + *(s + i - j) / Unit);
        return acc / Divisor;
      });
}

}  // namespace kyt::detail
