// The radix-2 transform behind TFastFourier: an in-place decimation-in-time FFT of 2^LogN
// complex samples held interleaved (re, im) in one array of Doubles.
//
// Schedule: a bit-reversal permutation by tiles of up to 32 x 32 samples, which also does the
// first two stages (radix 4, no multiplications) as it writes the tiles back; then, block by
// block (2^12 samples, which stay in the level-2 cache), the further stages in groups of up to
// four (three below AVX-512), vectorized across neighbouring butterflies; the stages whose
// butterflies span more than a block run as passes of up to four stages over the whole array in
// runs of 32 butterflies. Each butterfly is x_i' = x_i + w x_j, x_j' = x_i - w x_j with its
// operations in that order, so the result does not depend on the vector width of the variant
// that runs it, nor on how stages are grouped.
//
// Twiddle factors w = exp(+-i pi m / h) are computed once per plan: the stages within a block
// read tables rounded from long double (error <= 0.5 ulp); the larger stages form
// w = w_hi * w_lo from two tables of about sqrt(N) entries each (error <= 2 ulp).
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace kyt::detail {

class TFFTPlan {
 public:
  // Tables for N = 2^LogN complex samples, 0 <= LogN <= 23. std::bad_alloc when they cannot be
  // allocated.
  explicit TFFTPlan(int LogN);

  int LogN() const { return FLogN; }
  std::size_t Size() const { return std::size_t{1} << FLogN; }

  // Transforms x (2N Doubles, interleaved) in place: X_k = sum_n x_n exp(Sign 2 pi i n k / N)
  // with Sign = +1 (Inverse false) or -1 (Inverse true); no scaling.
  void Execute(double* x, bool Inverse) const;

  // ---- for the kernels ----
  // Stage s (half-length h = 2^s, 2 <= s < min(LogN, kBlockLog)): the twiddles
  // exp(+i pi m / h), m = 0 .. h-1, as (re, re) pairs and as (-im, +im) pairs.
  const double* StageRe(int s) const { return FStageRe.data() + StageOffset(s); }
  const double* StageIm(int s) const { return FStageIm.data() + StageOffset(s); }
  // exp(+2 pi i e / N) for 0 <= e < N/2, for the stages s >= kBlockLog; Out gets (re, im).
  void LargeTwiddle(std::size_t e, double& re, double& im) const {
    const double* lo = &FLo[2 * (e & FLoMask)];
    const double* hi = &FHi[2 * (e >> FLoBits)];
    re = hi[0] * lo[0] - hi[1] * lo[1];
    im = hi[0] * lo[1] + hi[1] * lo[0];
  }

  static constexpr int kBlockLog = 12;

 private:
  static std::size_t StageOffset(int s) { return 2 * ((std::size_t{1} << s) - 4); }

  int FLogN;
  std::vector<double> FStageRe, FStageIm;
  std::vector<double> FLo, FHi;
  int FLoBits = 0;
  std::size_t FLoMask = 0;
};

// The largest magnitude of the n values at x, NaN passed over (an infinity is found); 0 for
// none. Vectorized like the transform, so that a look at the samples costs a small part of it.
double LargestMagnitude(const double* x, std::size_t n);

// Runs Transform on the n values at x in units of a power of two near their largest magnitude B
// where B reaches Limit (sums could overflow) or lies below 2^-969 (products with coefficients
// up to 1 would fall among the subnormal numbers and lose digits): the values are divided by
// the unit (exact) and the result multiplied back (rounded once; a part beyond the Double range
// becomes an infinity of its sign). Elsewhere, and for values that are not finite, Transform
// runs on the values as they are.
template <class F>
void InTransformUnits(double* x, std::size_t n, double Limit, F&& Transform) {
  const double B = LargestMagnitude(x, n);
  const bool Scaled = std::isfinite(B) && B > 0 && (B >= Limit || B < 0x1p-969);
  const double Unit = Scaled ? std::ldexp(1.0, std::ilogb(B)) : 1.0;
  if (Scaled)
    for (std::size_t i = 0; i < n; ++i) x[i] = x[i] / Unit;
  Transform();
  if (Scaled)
    for (std::size_t i = 0; i < n; ++i) x[i] = x[i] * Unit;
}

}  // namespace kyt::detail
