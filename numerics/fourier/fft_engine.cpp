// Kernels of the radix-2 transform. See fft_engine.h for the schedule.
//
// Every kernel body is an always-inline template over V, the number of complex values in one
// vector (1: SSE2, 2: AVX2, 4: AVX-512), compiled once per instruction set in the Run*
// wrappers at the end. Vector lanes hold neighbouring butterflies (consecutive m of one stage),
// never parts of one butterfly's arithmetic, so every variant gives the same bits.
#include "numerics/fourier/fft_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/rtl/kernels.h"

namespace kyt::detail {

namespace {

using kernels::TVec;

constexpr int kChunk = 32;    // butterflies per run in the passes over large stages
constexpr int kMaxTile = 5;   // bit reversal works on tiles of up to 2^5 x 2^5 samples
constexpr int kMaxGroup = 4;  // stages per pass at most

// ---- vectors of V complex values, interleaved ----

template <int V>
using TCVec = TVec<double, 2 * V>;

template <int V>
[[gnu::always_inline]] inline TCVec<V> Load(const double* p) {
  return kernels::LoadVec<TCVec<V>>(p);
}

template <int V>
[[gnu::always_inline]] inline void Store(double* p, const TCVec<V>& v) {
  kernels::StoreVec(p, v);
}

// (re, im) -> (im, re) in every complex lane.
template <int V>
[[gnu::always_inline]] inline TCVec<V> SwapReIm(const TCVec<V>& a) {
  // __builtin_shufflevector is understood by both GCC (12 and later) and Clang.
  if constexpr (V == 1) {
    return __builtin_shufflevector(a, a, 1, 0);
  } else if constexpr (V == 2) {
    return __builtin_shufflevector(a, a, 1, 0, 3, 2);
  } else {
    return __builtin_shufflevector(a, a, 1, 0, 3, 2, 5, 4, 7, 6);
  }
}

// The butterfly a' = a + w b, b' = a - w b with w = (wr, wi) given as WRe = (wr, wr) and
// WIm = (-wi, wi) per lane: w b = (br wr - bi wi, bi wr + br wi). The inverse uses conj(w):
// (br wr + bi wi, bi wr - br wi).
template <int V, bool Inv>
[[gnu::always_inline]] inline void Butterfly(TCVec<V>& a, TCVec<V>& b, const TCVec<V>& WRe,
                                             const TCVec<V>& WIm) {
  const TCVec<V> t = Inv ? b * WRe - SwapReIm<V>(b) * WIm : b * WRe + SwapReIm<V>(b) * WIm;
  b = a - t;
  a = a + t;
}

// ---- stages 0 and 1: radix 4 without multiplications ----

// The first two stages on four consecutive samples s0 .. s3 (bit-reversed order), written to
// p[0 .. 7]: stage 0 pairs (s0, s1) and (s2, s3) with twiddle 1; stage 1 pairs (a0, a2) with
// twiddle 1 and (a1, a3) with twiddle +i (forward) or -i (inverse), an exact exchange of parts.
template <bool Inv>
[[gnu::always_inline]] inline void Radix4(const TCVec<1>& s0, const TCVec<1>& s1,
                                          const TCVec<1>& s2, const TCVec<1>& s3, double* p) {
  constexpr TCVec<1> Sign = Inv ? TCVec<1>{1.0, -1.0} : TCVec<1>{-1.0, 1.0};
  const TCVec<1> a0 = s0 + s1, a1 = s0 - s1, a2 = s2 + s3, a3 = s2 - s3;
  const TCVec<1> t = SwapReIm<1>(a3) * Sign;  // (-im, re) or (im, -re)
  Store<1>(p, a0 + a2);
  Store<1>(p + 2, a1 + t);
  Store<1>(p + 4, a0 - a2);
  Store<1>(p + 6, a1 - t);
}

template <bool Inv>
[[gnu::always_inline]] inline void Radix4Pass(double* x, std::size_t n) {
  for (std::size_t g = 0; g < n; g += 4) {
    double* p = x + 2 * g;
    Radix4<Inv>(Load<1>(p), Load<1>(p + 2), Load<1>(p + 4), Load<1>(p + 6), p);
  }
}

// ---- bit reversal ----

inline std::uint32_t ReverseBits(std::uint32_t v, int Bits) {
  if (Bits == 0) return 0;
  v = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
  v = ((v >> 2) & 0x33333333u) | ((v & 0x33333333u) << 2);
  v = ((v >> 4) & 0x0F0F0F0Fu) | ((v & 0x0F0F0F0Fu) << 4);
  return __builtin_bswap32(v) >> (32 - Bits);
}

// x[i] <-> x[rev(i)] for all i (LogN >= 2), followed by stages 0 and 1. The index is split into
// a | b | c with q bits in a and c, so rev(i) = rev(c) | rev(b) | rev(a): the 2^q x 2^q tile of
// middle part b (rows a, columns c) trades places with the tile of middle part rev(b),
// transposed and with rows and columns reversed. Both tiles are copied row by row into buffers
// first, so that the memory is read and written in rows of 2^q samples and the transposition
// happens in the level-1 cache. Rows of 4 samples or more take the radix-4 stages on their way
// back.
template <bool Inv>
[[gnu::always_inline]] inline void BitReverseRadix4(double* x, int LogN) {
  const int q = std::min(kMaxTile, LogN / 2);
  const int M = LogN - 2 * q;
  const std::size_t Side = std::size_t{1} << q;
  const std::size_t RowStride = std::size_t{1} << (LogN - q);  // complex samples
  alignas(64) double BufA[2 << (2 * kMaxTile)];
  alignas(64) double BufB[2 << (2 * kMaxTile)];
  std::uint32_t RevQ[1 << kMaxTile];
  for (std::size_t k = 0; k < Side; ++k) RevQ[k] = ReverseBits(static_cast<std::uint32_t>(k), q);

  auto CopyOut = [&](double* Buf, std::size_t Mid) {
    for (std::size_t a = 0; a < Side; ++a)
      std::copy_n(x + 2 * (a * RowStride + (Mid << q)), 2 * Side, Buf + 2 * a * Side);
  };
  // Tile Mid := transposed, reversed Buf (through the radix-4 stages when the rows allow).
  auto CopyIn = [&](const double* Buf, std::size_t Mid) {
    for (std::size_t a = 0; a < Side; ++a) {
      double* Row = x + 2 * (a * RowStride + (Mid << q));
      const double* Col = Buf + 2 * RevQ[a];
      auto Src = [&](std::size_t c) { return Load<1>(Col + 2 * Side * RevQ[c]); };
      if (Side >= 4) {
        for (std::size_t c = 0; c < Side; c += 4)
          Radix4<Inv>(Src(c), Src(c + 1), Src(c + 2), Src(c + 3), Row + 2 * c);
      } else {
        for (std::size_t c = 0; c < Side; ++c) Store<1>(Row + 2 * c, Src(c));
      }
    }
  };
  const std::size_t NMid = std::size_t{1} << M;
  for (std::size_t b = 0; b < NMid; ++b) {
    const std::size_t rb = ReverseBits(static_cast<std::uint32_t>(b), M);
    if (rb < b) continue;
    CopyOut(BufA, b);
    if (rb == b) {
      CopyIn(BufA, b);
    } else {
      CopyOut(BufB, rb);
      CopyIn(BufB, b);
      CopyIn(BufA, rb);
    }
  }
  if (Side < 4) Radix4Pass<Inv>(x, std::size_t{1} << LogN);
}

// ---- groups of K stages ----

// K stages on the 2^K rows x[r h0 + i] (r = 0 .. 2^K-1, i = 0 .. Count-1; complex indices,
// x already offset to the first butterfly). Stage t pairs rows r and r + 2^t (bit t of r
// clear); its twiddle for butterfly i is at TwRe[j] + 2i, TwIm[j] + 2i with
// j = 2^t - 1 + (r mod 2^t).
template <int V, int K, bool Inv>
[[gnu::always_inline]] inline void GroupRun(double* x, std::size_t h0, std::size_t Count,
                                            const double* const* TwRe, const double* const* TwIm) {
  constexpr int R = 1 << K;
  for (std::size_t i = 0; i < Count; i += V) {
    TCVec<V> a[R];
#pragma GCC unroll 16
    for (int r = 0; r < R; ++r) a[r] = Load<V>(x + 2 * (r * h0 + i));
#pragma GCC unroll 4
    for (int t = 0; t < K; ++t) {
      const int Span = 1 << t;
#pragma GCC unroll 16
      for (int r = 0; r < R; ++r) {
        if (r & Span) continue;
        const int j = Span - 1 + (r & (Span - 1));
        Butterfly<V, Inv>(a[r], a[r + Span], Load<V>(TwRe[j] + 2 * i), Load<V>(TwIm[j] + 2 * i));
      }
    }
#pragma GCC unroll 16
    for (int r = 0; r < R; ++r) Store<V>(x + 2 * (r * h0 + i), a[r]);
  }
}

// Stages s0 .. s0+K-1 on a block of n samples (n >= 2^(s0+K)), twiddles from the plan's tables.
template <int V, int K, bool Inv>
[[gnu::always_inline]] inline void TablePass(const TFFTPlan& P, double* x, std::size_t n, int s0) {
  constexpr int R = 1 << K;
  const std::size_t h0 = std::size_t{1} << s0;
  const double* TwRe[R - 1];
  const double* TwIm[R - 1];
  for (int t = 0; t < K; ++t)
    for (int r = 0; r < (1 << t); ++r) {
      const int j = (1 << t) - 1 + r;
      TwRe[j] = P.StageRe(s0 + t) + 2 * r * h0;
      TwIm[j] = P.StageIm(s0 + t) + 2 * r * h0;
    }
  for (std::size_t b = 0; b < n; b += h0 << K) GroupRun<V, K, Inv>(x + 2 * b, h0, h0, TwRe, TwIm);
}

// Stages s0 .. s0+K-1 over the whole array of N = 2^LogN samples (s0 >= kBlockLog), in runs of
// kChunk butterflies; each run's twiddles are formed once and serve every super-block.
template <int V, int K, bool Inv>
[[gnu::always_inline]] inline void ChunkPass(const TFFTPlan& P, double* x, int s0) {
  constexpr int R = 1 << K;
  const int LogN = P.LogN();
  const std::size_t N = P.Size();
  const std::size_t h0 = std::size_t{1} << s0;
  alignas(64) double BufRe[(R - 1) * 2 * kChunk];
  alignas(64) double BufIm[(R - 1) * 2 * kChunk];
  const double* TwRe[R - 1];
  const double* TwIm[R - 1];
  for (int j = 0; j < R - 1; ++j) {
    TwRe[j] = BufRe + 2 * kChunk * j;
    TwIm[j] = BufIm + 2 * kChunk * j;
  }
  for (std::size_t m0 = 0; m0 < h0; m0 += kChunk) {
    for (int t = 0; t < K; ++t) {
      // Stage s0+t has half-length h = h0 2^t; its twiddle m is exp(i pi m / h), the
      // exponent m N / (2h) at resolution N.
      const int Shift = LogN - (s0 + t) - 1;
      for (int r = 0; r < (1 << t); ++r) {
        const int j = (1 << t) - 1 + r;
        double* Re = BufRe + 2 * kChunk * j;
        double* Im = BufIm + 2 * kChunk * j;
        const std::size_t m = m0 + r * h0;
        for (int i = 0; i < kChunk; ++i) {
          double wr, wi;
          P.LargeTwiddle((m + i) << Shift, wr, wi);
          Re[2 * i] = wr;
          Re[2 * i + 1] = wr;
          Im[2 * i] = -wi;
          Im[2 * i + 1] = wi;
        }
      }
    }
    for (std::size_t b = 0; b < N; b += h0 << K)
      GroupRun<V, K, Inv>(x + 2 * (b + m0), h0, kChunk, TwRe, TwIm);
  }
}

// Runs stages First .. Last-1 with passes of up to MaxK stages.
template <int V, int MaxK, bool Inv, class Pass>
[[gnu::always_inline]] inline void StagesInGroups(int First, int Last, Pass&& RunPass) {
  for (int s = First; s < Last;) {
    const int K = std::min(MaxK, Last - s);
    RunPass(s, K);
    s += K;
  }
}

template <int V, int MaxK, bool Inv>
[[gnu::always_inline]] inline void TablePassK(const TFFTPlan& P, double* x, std::size_t n, int s0,
                                              int K) {
  switch (K) {
    case 1:
      TablePass<V, 1, Inv>(P, x, n, s0);
      break;
    case 2:
      TablePass<V, 2, Inv>(P, x, n, s0);
      break;
    case 3:
      TablePass<V, 3, Inv>(P, x, n, s0);
      break;
    default:
      if constexpr (MaxK >= 4) TablePass<V, 4, Inv>(P, x, n, s0);
      break;
  }
}

template <int V, int MaxK, bool Inv>
[[gnu::always_inline]] inline void ChunkPassK(const TFFTPlan& P, double* x, int s0, int K) {
  switch (K) {
    case 1:
      ChunkPass<V, 1, Inv>(P, x, s0);
      break;
    case 2:
      ChunkPass<V, 2, Inv>(P, x, s0);
      break;
    case 3:
      ChunkPass<V, 3, Inv>(P, x, s0);
      break;
    default:
      if constexpr (MaxK >= 4) ChunkPass<V, 4, Inv>(P, x, s0);
      break;
  }
}

template <int V, int MaxK, bool Inv>
[[gnu::always_inline]] inline void Transform(const TFFTPlan& P, double* x) {
  const int LogN = P.LogN();
  const std::size_t N = P.Size();
  if (LogN == 0) return;
  if (LogN == 1) {
    const TCVec<1> a = Load<1>(x), b = Load<1>(x + 2);
    Store<1>(x, a + b);
    Store<1>(x + 2, a - b);
    return;
  }
  BitReverseRadix4<Inv>(x, LogN);
  const int BlockLog = std::min(LogN, TFFTPlan::kBlockLog);
  const std::size_t Block = std::size_t{1} << BlockLog;
  for (std::size_t b = 0; b < N; b += Block) {
    double* Blk = x + 2 * b;
    StagesInGroups<V, MaxK, Inv>(
        2, BlockLog, [&](int s, int K) { TablePassK<V, MaxK, Inv>(P, Blk, Block, s, K); });
  }
  StagesInGroups<V, MaxK, Inv>(BlockLog, LogN,
                               [&](int s, int K) { ChunkPassK<V, MaxK, Inv>(P, x, s, K); });
}

// ---- the variants ----

template <int V, int MaxK>
[[gnu::always_inline]] inline void Run(const TFFTPlan& P, double* x, bool Inverse) {
  if (Inverse) {
    Transform<V, MaxK, true>(P, x);
  } else {
    Transform<V, MaxK, false>(P, x);
  }
}

using TRunFn = void(const TFFTPlan&, double*, bool);

void RunBaseline(const TFFTPlan& P, double* x, bool Inverse) {
  Run<1, 3>(P, x, Inverse);
}
#if KYT_KERNELS_X86
KYT_TARGET_AVX2 void RunAVX2(const TFFTPlan& P, double* x, bool Inverse) {
  Run<2, 3>(P, x, Inverse);
}
KYT_TARGET_AVX512 void RunAVX512(const TFFTPlan& P, double* x, bool Inverse) {
  Run<4, kMaxGroup>(P, x, Inverse);
}
#endif

constinit const kernels::TKernel<TRunFn> kRun = {
#if KYT_KERNELS_X86
    {kernels::cfAVX2 | kernels::cfAVX512, RunAVX512},
    {kernels::cfAVX2, RunAVX2},
#endif
    {kernels::cfNone, RunBaseline},
};

// The largest magnitude of n values, NaN passed over: in four vectors of W lanes each, the
// values beyond the last whole group of 4 W one by one.
template <int W>
[[gnu::always_inline]] inline double LargestBody(const double* x, std::size_t n) {
  using VD = TVec<double, W>;
  VD Lane[4] = {};
  std::size_t i = 0;
  for (; i + 4 * W <= n; i += 4 * W)
    for (int j = 0; j < 4; ++j) {
      VD a = kernels::LoadVec<VD>(x + i + j * W);
      a = a < 0 ? -a : a;
      Lane[j] = Lane[j] < a ? a : Lane[j];
    }
  double Big = 0.0;
  for (; i < n; ++i) Big = std::max(Big, std::fabs(x[i]));
  for (const VD& a : Lane)
    for (int l = 0; l < W; ++l) Big = std::max(Big, a[l]);
  return Big;
}

using TLargestFn = double(const double*, std::size_t);

double LargestBaseline(const double* x, std::size_t n) {
  return LargestBody<2>(x, n);
}
#if KYT_KERNELS_X86
KYT_TARGET_AVX2 double LargestAVX2(const double* x, std::size_t n) {
  return LargestBody<4>(x, n);
}
KYT_TARGET_AVX512 double LargestAVX512(const double* x, std::size_t n) {
  return LargestBody<8>(x, n);
}
#endif

constinit const kernels::TKernel<TLargestFn> kLargest = {
#if KYT_KERNELS_X86
    {kernels::cfAVX2 | kernels::cfAVX512, LargestAVX512},
    {kernels::cfAVX2, LargestAVX2},
#endif
    {kernels::cfNone, LargestBaseline},
};

// exp(+2 pi i k / M) rounded from long double.
void UnitRoot(std::size_t k, std::size_t M, double& re, double& im) {
  const long double a = 2.0L * std::numbers::pi_v<long double> * static_cast<long double>(k) /
                        static_cast<long double>(M);
  re = static_cast<double>(std::cos(a));
  im = static_cast<double>(std::sin(a));
}

}  // namespace

TFFTPlan::TFFTPlan(int LogN) : FLogN(LogN) {
  // Stages 2 .. min(LogN, kBlockLog)-1: exp(i pi m / h) = exp(2 pi i m / (2h)).
  const int TableEnd = std::min(LogN, kBlockLog);
  if (TableEnd > 2) {
    const std::size_t Total = StageOffset(TableEnd);
    FStageRe.resize(Total);
    FStageIm.resize(Total);
    for (int s = 2; s < TableEnd; ++s) {
      const std::size_t h = std::size_t{1} << s;
      double* Re = FStageRe.data() + StageOffset(s);
      double* Im = FStageIm.data() + StageOffset(s);
      for (std::size_t m = 0; m < h; ++m) {
        double wr, wi;
        UnitRoot(m, 2 * h, wr, wi);
        Re[2 * m] = Re[2 * m + 1] = wr;
        Im[2 * m] = -wi;
        Im[2 * m + 1] = wi;
      }
    }
  }
  // The large stages: exponents e < N/2 at resolution N, e = hi 2^FLoBits + lo.
  if (LogN > kBlockLog) {
    const int EBits = LogN - 1;
    FLoBits = (EBits + 1) / 2;
    FLoMask = (std::size_t{1} << FLoBits) - 1;
    const std::size_t NLo = std::size_t{1} << FLoBits;
    const std::size_t NHi = std::size_t{1} << (EBits - FLoBits);
    const std::size_t N = Size();
    FLo.resize(2 * NLo);
    FHi.resize(2 * NHi);
    for (std::size_t k = 0; k < NLo; ++k) UnitRoot(k, N, FLo[2 * k], FLo[2 * k + 1]);
    for (std::size_t k = 0; k < NHi; ++k) UnitRoot(k << FLoBits, N, FHi[2 * k], FHi[2 * k + 1]);
  }
}

void TFFTPlan::Execute(double* x, bool Inverse) const {
  kRun(*this, x, Inverse);
}

double LargestMagnitude(const double* x, std::size_t n) {
  return kLargest(x, n);
}

}  // namespace kyt::detail
