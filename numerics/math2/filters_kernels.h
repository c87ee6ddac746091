// Hot loops of the smoothing routines: a kernel correlated with a signal, one output per
// sample. Included only by the filter sources, their tests and benchmarks.
#pragma once

#include <cstddef>

namespace kyt::detail {

// out[i] := (w[0] s[i] + w[1] s[i + 1] + ... + w[K - 1] s[i + K - 1]) / Divisor for
// i = 0 .. n - 1, the terms added one by one in ascending order. s holds n + K - 1 samples;
// out must not overlap s. K >= 1. An output that comes out infinite or NaN while its samples
// are finite (partial sums overflowed) is formed again in units of a power of two near the
// largest of them.
void CorrelateKernel(const double* s, std::size_t n, const double* w, std::size_t K, double Divisor,
                     double* out);

// out[i] := (c[0] s[i] + c[1] (s[i + 1] + s[i - 1]) + ... + c[h] (s[i + h] + s[i - h])) /
// Divisor for i = 0 .. n - 1 (a symmetric kernel of 2h + 1 taps, each pair summed before it is
// weighted). s[-h] .. s[n - 1 + h] must be readable; out must not overlap them. Outputs that
// overflow are formed again as in CorrelateKernel.
void SymmetricKernel(const double* s, std::size_t n, const double* c, std::size_t h, double Divisor,
                     double* out);

}  // namespace kyt::detail
