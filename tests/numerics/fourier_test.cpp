#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "core/KYT_univconst.h"
#include "numerics/KYT_fourier.h"
#include "tests/support/kernel_variants.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using Cpx = std::complex<Double>;
using CpxVec = std::vector<Cpx>;
constexpr Double kPi = std::numbers::pi;
constexpr Double kU = 0x1p-53;  // unit roundoff of Double

void SetSamples(TFastFourier& f, const CpxVec& x) {
  for (std::size_t k = 0; k < x.size(); ++k) {
    f.SetRealSpec(static_cast<Integer>(k + 1), x[k].real());
    f.SetImagSpec(static_cast<Integer>(k + 1), x[k].imag());
  }
}

std::unique_ptr<TFastFourier> MakeFFT(const CpxVec& x) {
  auto f = std::make_unique<TFastFourier>();
  f->SetName(u"FFT");
  f->SetSpectrumSize(static_cast<Integer>(x.size()));
  SetSamples(*f, x);
  return f;
}

CpxVec Values(const TFastFourier& f) {
  const TDoubleArray& d = f.Samples();
  CpxVec v(d.size() / 2);
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = {d[2 * k], d[2 * k + 1]};
  return v;
}

Double Norm(const CpxVec& v) {
  long double s = 0;
  for (const Cpx& c : v) s += std::norm(std::complex<long double>(c.real(), c.imag()));
  return static_cast<Double>(std::sqrt(s));
}

Double DiffNorm(const CpxVec& a, const CpxVec& b) {
  long double s = 0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const std::complex<long double> d(a[k].real() - static_cast<long double>(b[k].real()),
                                      a[k].imag() - static_cast<long double>(b[k].imag()));
    s += std::norm(d);
  }
  return static_cast<Double>(std::sqrt(s));
}

// The accuracy that KYT_fourier.h states: ||X - X_exact|| <= 7 u log2(N) ||X_exact||.
Double ErrorBound(std::size_t N, Double NormExact) {
  return 7 * kU * std::log2(static_cast<Double>(std::max<std::size_t>(N, 2))) * NormExact;
}

// ---- component basics ----

TEST(FastFourier, NewComponent) {
  TFastFourier f;
  EXPECT_EQ(f.ClassName(), u"TFastFourier");
  EXPECT_EQ(f.SpectrumSize(), 256);
  EXPECT_EQ(f.WeightingWindow(), fwRectangle);
  EXPECT_EQ(f.TukeyAlpha(), 0);
  EXPECT_EQ(f.Samples(), TDoubleArray(512, 0.0));
  for (const Integer i : {1, 128, 256}) EXPECT_EQ(f.WgtFunction(i), 1.0);
  static_assert(std::is_base_of_v<EKYTError, EKYTFourierError>);
}

TEST(FastFourier, SizeMustBeAPowerOfTwoUpTo2To23) {
  auto f = MakeFFT({{1, 2}, {3, 4}});
  for (const Integer Bad : {1000, 0, -4, 3, (1 << 23) + 1, 1 << 24, 1 << 30, -2147483647 - 1}) {
    SCOPED_TRACE(Bad);
    KYT_EXPECT_RAISES(f->SetSpectrumSize(Bad), EKYTFourierError,
                      "Component \"FFT\": data length must be power of 2");
    EXPECT_EQ(f->Samples(), (TDoubleArray{1, 2, 3, 4}));
  }
  f->SetWgtFunction(1, 5);
  f->SetSpectrumSize(1024);
  EXPECT_EQ(f->SpectrumSize(), 1024);
  EXPECT_EQ(f->Samples(), TDoubleArray(2048, 0.0));
  for (const Integer i : {1, 1024}) EXPECT_EQ(f->WgtFunction(i), 0.0);
  f->SetSpectrumSize(1);
  EXPECT_EQ(f->SpectrumSize(), 1);
}

TEST(FastFourier, AccessOutsideTheBlock) {
  auto f = MakeFFT({{1, 2}, {3, 4}});
  for (const Integer ix : {0, 3, -1}) {
    SCOPED_TRACE(ix);
    f->SetRealSpec(ix, 9);
    f->SetImagSpec(ix, 9);
    f->SetWgtFunction(ix, 9);
    EXPECT_EQ(f->RealSpec(ix), 0.0);
    EXPECT_EQ(f->ImagSpec(ix), 0.0);
    EXPECT_EQ(f->WgtFunction(ix), 0.0);
  }
  EXPECT_EQ(f->Samples(), (TDoubleArray{1, 2, 3, 4}));
  EXPECT_EQ(f->RealSpec(2), 3);
  EXPECT_EQ(f->ImagSpec(2), 4);
  f->ClearImag();
  EXPECT_EQ(f->Samples(), (TDoubleArray{1, 0, 3, 0}));
  f->SetImagSpec(1, 7);
  f->ClearReal();
  EXPECT_EQ(f->Samples(), (TDoubleArray{0, 7, 0, 0}));
  f->SetRealSpec(2, 7);
  f->Clear();
  EXPECT_EQ(f->Samples(), (TDoubleArray{0, 0, 0, 0}));
}

TEST(FastFourier, TukeyAlphaIsClampedToZeroOne) {
  TFastFourier f;
  const struct { Double In, Stored; } Cases[] = {{1.5, 1}, {-1, 0}, {0.25, 0.25}, {1, 1}, {0, 0}};
  for (const auto& c : Cases) {
    f.SetTukeyAlpha(c.In);
    EXPECT_EQ(f.TukeyAlpha(), c.Stored) << c.In;
  }
}

// ---- the transform against numpy ----

// x: 16 samples with exact binary parts. Expected values from numpy 1.24:
//   /usr/bin/python3 -c "import numpy as np; x = np.array(re) + 1j * np.array(im);
//                        print(16 * np.fft.ifft(x)); print(np.fft.fft(x) / 16)"
const CpxVec kX16 = {{0.5, 1.0},   {-1.25, 0.375}, {2.0, -2.0},    {3.5, 0.5},
                     {-0.75, 1.5}, {1.0, -0.25},   {0.25, 3.0},    {-2.5, -1.5},
                     {4.0, 0.0},   {1.5, 2.5},     {-3.0, -0.625}, {0.125, 1.25},
                     {2.25, -3.5}, {-1.0, 0.75},   {0.75, 2.0},    {3.25, -1.0}};
const CpxVec kForward16 = {{10.625, 4.0},
                           {1.5734138483599374, -0.1899881600732516},
                           {4.084262274024436, 1.8838834764831842},
                           {-0.4907185474855855, -1.9013708153718731},
                           {1.875, -7.5},
                           {-10.776480513159996, -12.559670924608616},
                           {-7.453427124746191, 8.535533905932738},
                           {4.44742712839831, 2.257317573726957},
                           {1.375, -1.25},
                           {-10.264909169418004, -0.8048080198839211},
                           {17.165737725975564, 0.11611652351681578},
                           {-3.7571259596765274, 19.624089056686902},
                           {10.125, 0.75},
                           {-14.532024165781937, 5.55446710456579},
                           {-1.7965728752538093, 1.4644660940672622},
                           {5.800417378763804, -3.980035815041986}};
const CpxVec kInverse16 = {{0.6640625, 0.25},
                           {0.36252608617273774, -0.24875223844012412},
                           {-0.11228580470336308, 0.09152913087920389},
                           {-0.9082515103613711, 0.34715419403536185},
                           {0.6328125, 0.046875},
                           {-0.23482037247978296, 1.2265055660429314},
                           {1.0728586078734728, 0.0072572827198009865},
                           {-0.6415568230886253, -0.05030050124274507},
                           {0.0859375, -0.078125},
                           {0.2779641955248944, 0.14108234835793482},
                           {-0.4658391952966369, 0.5334708691207961},
                           {-0.6735300320724997, -0.7849794327880385},
                           {0.1171875, -0.46875},
                           {-0.030669909217849095, -0.11883567596074207},
                           {0.25526639212652724, 0.11774271728019901},
                           {0.09833836552249609, -0.011874260004578224}};

TEST(FastFourier, MatchesNumpyOnSixteenSamples) {
  auto f = MakeFFT(kX16);
  f->Transform();
  EXPECT_LE(DiffNorm(Values(*f), kForward16), ErrorBound(16, Norm(kForward16)));
  auto g = MakeFFT(kX16);
  g->InverseTransform();
  EXPECT_LE(DiffNorm(Values(*g), kInverse16), ErrorBound(16, Norm(kInverse16)));
}

// Larger blocks: samples re_n = ((7919 n) mod 1000)/1000 - 0.5, im_n = ((104729 n) mod 997)/997
// - 0.5 (the same bits in numpy and here), lines of N * numpy.fft.ifft(x):
//   n = np.arange(N); x = ((n*7919) % 1000)/1000 - 0.5 + 1j*(((n*104729) % 997)/997 - 0.5)
//   X = N * np.fft.ifft(x); print(np.linalg.norm(X), [X[k] for k in lines])
struct TLine {
  std::size_t k;
  Double re, im;
};
struct TLargeCase {
  int LogN;
  Double Norm;
  std::vector<TLine> Lines;
};
const std::vector<TLargeCase> kLargeCases = {
    {12,
     1671.73247657743,
     {{0, -2.3600000000000048, -5.003009027081246},
      {1, -0.2239441311652317, -2.958780784968525},
      {2, -0.10936750008765372, -3.017673768277807},
      {3, 0.18266336886265133, -3.1970442264105277},
      {2047, -1.716809484705844, -0.48317710887963106},
      {2048, -3.112, -0.3831494483450353},
      {2049, -0.4282120166818839, -0.4721914006519796},
      {4095, -0.4208341472867483, -2.981236911468227},
      {684, -6.7954528343632905, -0.23131789412519232}}},
    {18,
     107020.10004229087,
     {{0, -130.97600000000014, -131.4663991975931},
      {1, 0.09407564407400115, 0.0007305894799003454},
      {2, 0.09214500201394127, 0.0014612736346588662},
      {3, 0.09020796089814842, 0.0021921011154293346},
      {131071, -0.09592456236232856, -6.522138622273296},
      {131072, -131.16800000000003, -6.521564694082244},
      {131073, -0.0960808824822883, -6.5216853420618115},
      {262143, 0.09791818214529528, -0.0007305434300444169},
      {222210, 2.283943844546689, -0.4642191424547145}}},
    {22,
     1712318.901831653,
     {{0, -2096.536000000001, -2106.2226680040158},
      {1, 0.6158621061374631, -2.760151653325421},
      {2, 0.6157242088991011, -2.760022465576995},
      {3, 0.6155863082945404, -2.7598932792729056},
      {2097151, -0.5360312224668023, -6.34503516513966},
      {2097152, -2097.688000000001, -6.345035105315901},
      {2097153, -0.535968822144076, -6.345037753732514},
      {4194303, 0.6161378905422549, -2.7604100332190145},
      {271590, 4.389403379295481, 0.39646905354244855}}},
};

CpxVec ModularSamples(std::size_t N) {
  CpxVec x(N);
  for (std::size_t n = 0; n < N; ++n) {
    const auto a = static_cast<Double>((n * 7919) % 1000),
               b = static_cast<Double>((n * 104729) % 997);
    x[n] = {a / 1000 - 0.5, b / 997 - 0.5};
  }
  return x;
}

TEST(FastFourier, MatchesNumpyOnLargeBlocks) {
  for (const TLargeCase& c : kLargeCases) {
    SCOPED_TRACE(c.LogN);
    const std::size_t N = std::size_t{1} << c.LogN;
    auto f = MakeFFT(ModularSamples(N));
    f->Transform();
    const CpxVec X = Values(*f);
    EXPECT_NEAR(Norm(X), c.Norm, ErrorBound(N, c.Norm));
    for (const TLine& l : c.Lines) {
      SCOPED_TRACE(l.k);
      EXPECT_LE(std::abs(X[l.k] - Cpx(l.re, l.im)), ErrorBound(N, c.Norm));
    }
  }
}

// ---- properties at every size ----

// Sums of a few tones x_n = sum_j c_j exp(-2 pi i m_j n / N), whose forward transform is exactly
// N c_j at the lines m_j and 0 elsewhere (hand computation: the geometric sums vanish). The
// rounding of the samples themselves adds at most about u N to the error norm.
TEST(FastFourier, TonesGiveExactLinesWithinTheStatedBound) {
  for (int LogN = 0; LogN <= 22; LogN += (LogN < 16 ? 1 : 3)) {
    SCOPED_TRACE(LogN);
    const std::size_t N = std::size_t{1} << LogN;
    const std::size_t m[3] = {0, (N * 3) / 8 + (N > 1), N - 1};
    const Cpx c[3] = {{0.75, -0.5}, {-1.25, 2.0}, {0.5, 0.25}};
    CpxVec x(N);
    {
      // exp(-2 pi i e / N) in long double, for the exactly reduced exponents e = m n mod N.
      std::vector<std::complex<long double>> Root(N);
      for (std::size_t e = 0; e < N; ++e) {
        const long double a = -2.0L * std::numbers::pi_v<long double> * e / N;
        Root[e] = {std::cos(a), std::sin(a)};
      }
      for (std::size_t n = 0; n < N; ++n) {
        long double re = 0, im = 0;
        for (int j = 0; j < 3; ++j) {
          const std::complex<long double>& r = Root[(m[j] * n) & (N - 1)];
          re += c[j].real() * r.real() - c[j].imag() * r.imag();
          im += c[j].real() * r.imag() + c[j].imag() * r.real();
        }
        x[n] = {static_cast<Double>(re), static_cast<Double>(im)};
      }
    }
    CpxVec Exact(N);
    for (int j = 0; j < 3; ++j) Exact[m[j]] += static_cast<Double>(N) * c[j];
    auto f = MakeFFT(x);
    f->Transform();
    const Double NormExact = Norm(Exact);
    EXPECT_LE(DiffNorm(Values(*f), Exact), ErrorBound(N, NormExact) + 2 * kU * NormExact);
    // And back: the inverse of the exact lines is x.
    SetSamples(*f, Exact);
    f->InverseTransform();
    EXPECT_LE(DiffNorm(Values(*f), x), ErrorBound(N, Norm(x)) + 2 * kU * Norm(x));
  }
}

// Parseval (||X||^2 = N ||x||^2 for X = N ifft(x)) and the round trip, on samples without
// structure, at every size up to 2^22.
TEST(FastFourier, SamplesNearTheLargestDouble) {
  // A square wave of d = 0.9 times the largest Double: samples d, d, d, d, -d, -d, -d, -d. By
  // hand, X_k = d S_k with S_k = 0 for even k, and for odd k S_k = 2 sum_{n<4} w^(nk) with
  // w = exp(i pi / 4): S_1 = 2 (1 + i (1 + sqrt 2)), S_3 = 2 (1 + i (sqrt 2 - 1)), S_5 and S_7
  // their conjugates (numpy: 8 * numpy.fft.ifft(x / 2^1023) * 2^1023 agrees). Parts beyond the
  // Doubles are infinities of their sign; 2 (sqrt 2 - 1) d is not. The butterflies' sums used to
  // overflow and meet as infinity minus infinity: NaN.
  constexpr Double Inf = std::numeric_limits<Double>::infinity();
  const Double d = 0.9 * std::numeric_limits<Double>::max();
  const Double Small = static_cast<Double>(2 * (std::sqrt(2.0L) - 1) * d);
  TFastFourier f;
  f.SetSpectrumSize(8);
  for (Integer i = 1; i <= 8; ++i) f.SetRealSpec(i, i <= 4 ? d : -d);
  f.Transform();
  const Double WantRe[] = {0, Inf, 0, Inf, 0, Inf, 0, Inf};
  const Double WantIm[] = {0, Inf, 0, Small, 0, -Small, 0, -Inf};
  for (Integer k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    if (std::isinf(WantRe[k])) {
      EXPECT_EQ(f.RealSpec(k + 1), WantRe[k]);
    } else {
      EXPECT_NEAR(f.RealSpec(k + 1), WantRe[k], 1e-15 * d);
    }
    if (std::isinf(WantIm[k])) {
      EXPECT_EQ(f.ImagSpec(k + 1), WantIm[k]);
    } else {
      EXPECT_NEAR(f.ImagSpec(k + 1), WantIm[k], 1e-15 * d);
    }
  }
  // The inverse of eight lines d: sample 1 is 8 d / 8 = d, the others 0 (the sum 8 d used to
  // overflow to infinity).
  f.Clear();
  for (Integer i = 1; i <= 8; ++i) f.SetRealSpec(i, d);
  f.InverseTransform();
  EXPECT_NEAR(f.RealSpec(1), d, 1e-15 * d);
  for (Integer i = 2; i <= 8; ++i) {
    EXPECT_NEAR(f.RealSpec(i), 0, 1e-15 * d);
    EXPECT_NEAR(f.ImagSpec(i), 0, 1e-15 * d);
  }
}

TEST(FastFourier, ParsevalAndRoundTrip) {
  std::uint64_t Seed = 0x9E3779B97F4A7C15u;
  auto Next = [&Seed] {
    Seed = Seed * 6364136223846793005u + 1442695040888963407u;
    return static_cast<Double>(Seed >> 11) * 0x1p-53 - 0.5;
  };
  for (int LogN = 0; LogN <= 22; LogN += (LogN < 16 ? 1 : 3)) {
    SCOPED_TRACE(LogN);
    const std::size_t N = std::size_t{1} << LogN;
    CpxVec x(N);
    for (Cpx& v : x) v = {Next(), Next()};
    auto f = MakeFFT(x);
    f->Transform();
    const Double nx = Norm(x), nX = Norm(Values(*f));
    const Double Expected = std::sqrt(static_cast<Double>(N)) * nx;
    EXPECT_NEAR(nX, Expected, ErrorBound(N, Expected));
    f->InverseTransform();
    EXPECT_LE(DiffNorm(Values(*f), x), 2 * ErrorBound(N, nx));
  }
}

// Samples k_n 2^-1074 with integers |k_n| <= 2000 (subnormal): the transform and its inverse
// are those of the integers k_n scaled by 2^-1074, rounded once (within a quantum 2^-1074 of
// it), with or without a window (way 0 and 1 forward, 2 inverse). Products with the weights and
// the twiddles formed among the subnormal numbers lost up to 27 (39 with a window) quanta per
// line at N = 1024.
TEST(FastFourier, SubnormalSamplesScaleWithTheirUnit) {
  constexpr Double Quantum = 0x1p-1074;
  std::uint64_t Seed = 0x2545F4914F6CDD1Du;
  auto Next = [&Seed] {
    Seed = Seed * 6364136223846793005u + 1442695040888963407u;
    return static_cast<Double>(static_cast<std::int64_t>(Seed >> 33) % 2001);
  };
  for (const int LogN : {3, 6, 10}) {
    const std::size_t N = std::size_t{1} << LogN;
    CpxVec k(N), x(N);
    for (std::size_t n = 0; n < N; ++n) {
      k[n] = {Next(), Next()};
      x[n] = {k[n].real() * Quantum, k[n].imag() * Quantum};
    }
    for (const int Way : {0, 1, 2}) {
      const bool Inverse = Way == 2;
      SCOPED_TRACE(testing::Message() << "N " << N << " way " << Way);
      auto Whole = MakeFFT(k);
      auto Tiny = MakeFFT(x);
      Whole->SetWeightingWindow(Way == 1 ? fwCos2 : fwRectangle);
      Tiny->SetWeightingWindow(Whole->WeightingWindow());
      if (Inverse) {
        Whole->InverseTransform();
        Tiny->InverseTransform();
      } else {
        Whole->Transform();
        Tiny->Transform();
      }
      const CpxVec Want = Values(*Whole), Got = Values(*Tiny);
      for (std::size_t n = 0; n < N; ++n) {
        EXPECT_LE(std::fabs(Got[n].real() - Want[n].real() * Quantum), Quantum) << n;
        EXPECT_LE(std::fabs(Got[n].imag() - Want[n].imag() * Quantum), Quantum) << n;
      }
    }
  }
}

TEST(FastFourier, VariantsGiveTheSameBits) {
  for (const int LogN : {0, 1, 2, 3, 4, 5, 7, 11, 12, 13, 15, 17}) {
    SCOPED_TRACE(LogN);
    const CpxVec x = ModularSamples(std::size_t{1} << LogN);
    TDoubleArray Reference[2];
    bool First = true;
    test::ForEachKernelLevel(test::VectorLevels(), [&] {
      for (const bool Inverse : {false, true}) {
        auto f = MakeFFT(x);
        Inverse ? f->InverseTransform() : f->Transform();
        if (First) {
          Reference[Inverse] = f->Samples();
          continue;
        }
        const TDoubleArray& d = f->Samples();
        for (std::size_t k = 0; k < d.size(); ++k)
          ASSERT_TRUE(test::SameDouble(d[k], Reference[Inverse][k])) << "index " << k;
      }
      First = false;
    });
  }
}

// ---- windows ----

// Sample i (1-based) is weighted like index i mod N of scipy's periodic window (sym=False) with
// the coefficients of the window's definition; N = 16, scipy 1.10:
//   scipy.signal.windows.hann(16, sym=False), gaussian(16, 16/6, sym=False),
//   general_hamming(16, 0.543478261, sym=False),
//   general_cosine(16, [0.42659, 0.49656, 0.076848], sym=False),
//   general_cosine(16, [0.35875, 0.48829, 0.14128, 0.01168], sym=False),
//   general_cosine(16, [0.3635819, 0.4891775, 0.1365995, 0.0106411], sym=False),
//   tukey(16, 0.5, sym=False), tukey(16, 0.3, sym=False), tukey(16, 1.0, sym=False)
// The triangle has no scipy counterpart: 2i/N for i = 1 .. 8, mirrored (hand computation).
struct TWindowCase {
  const char* Name;
  TFastFourierWgtWin Window;
  Double Alpha;
  std::vector<Double> Scipy;  // index 0 .. 15
};
const std::vector<TWindowCase> kWindowCases = {
    {"rectangle", fwRectangle, 0, std::vector<Double>(16, 1.0)},
    {"triangle",
     fwTriangle,
     0,
     {0.125, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1, 1, 0.875, 0.75, 0.625, 0.5, 0.375,
      0.25}},
    {"cos2",
     fwCos2,
     0,
     {0.0, 0.038060233744356686, 0.14644660940672627, 0.30865828381745514, 0.5, 0.6913417161825449,
      0.8535533905932738, 0.9619397662556433, 1.0, 0.9619397662556433, 0.8535533905932738,
      0.6913417161825451, 0.5, 0.3086582838174549, 0.14644660940672627, 0.03806023374435674}},
    {"gauss",
     fwGauss,
     0,
     {0.011108996538242308, 0.0318947933621571, 0.07955950871822769, 0.1724216238937528,
      0.32465246735834974, 0.5310959910353452, 0.7548396019890073, 0.9321024923595276, 1.0,
      0.9321024923595276, 0.7548396019890073, 0.5310959910353452, 0.32465246735834974,
      0.1724216238937528, 0.07955950871822769, 0.0318947933621571}},
    {"hamming",
     fwHamming,
     0,
     {0.08695652199999993, 0.12170717019144034, 0.22066864359402483, 0.3687749549702003,
      0.543478261, 0.7181815670297997, 0.8662878784059752, 0.9652493518085596, 1.0,
      0.9652493518085596, 0.8662878784059752, 0.7181815670297998, 0.543478261, 0.3687749549702001,
      0.22066864359402483, 0.1217071701914404}},
    {"blackman",
     fwBlackman,
     0,
     {0.006878000000000023, 0.02216812125681932, 0.07546905673400799, 0.18222497290416725,
      0.3497420000000001, 0.5622755432545852, 0.7777109432659921, 0.9396913625844284, 0.999998,
      0.9396913625844284, 0.7777109432659921, 0.5622755432545855, 0.3497420000000001,
      0.1822249729041671, 0.07546905673400799, 0.022168121256819336}},
    {"blackman-harris",
     fwBlkmHarris,
     0,
     {6.0000000000001025e-05, 0.0030591666260750055, 0.021735837018679628, 0.08278037370414672,
      0.21747000000000008, 0.43491953420378254, 0.6957641629813205, 0.9142409254659959, 1.0,
      0.9142409254659959, 0.6957641629813205, 0.43491953420378276, 0.21747000000000008,
      0.08278037370414658, 0.021735837018679628, 0.0030591666260749977}},
    {"blackman-nuttall",
     fwBlkmNuttall,
     0,
     {0.0003628000000000381, 0.004159080069511729, 0.025205566515401824, 0.08962243700094036,
      0.22698240000000006, 0.44436049748567613, 0.7019582334845982, 0.9161855854438717, 1.0,
      0.9161855854438717, 0.7019582334845982, 0.4443604974856764, 0.22698240000000006,
      0.08962243700094023, 0.025205566515401824, 0.004159080069511733}},
    {"tukey 0.5",
     fwTukey,
     0.5,
     {0.0, 0.14644660940672627, 0.5, 0.8535533905932738, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0,
      1.0, 0.8535533905932738, 0.5, 0.14644660940672627}},
    {"tukey 0.3",
     fwTukey,
     0.3,
     {0.0, 0.37059047744873974, 0.9330127018922193, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0,
      1.0, 1.0, 0.933012701892219, 0.3705904774487401}},
    {"tukey 1",
     fwTukey,
     1.0,
     {0.0, 0.038060233744356686, 0.14644660940672627, 0.30865828381745514, 0.5, 0.6913417161825449,
      0.8535533905932738, 0.9619397662556433, 1.0, 0.9619397662556433, 0.8535533905932738,
      0.6913417161825451, 0.5, 0.3086582838174549, 0.14644660940672627, 0.03806023374435674}},
    {"tukey 0 (rectangular)", fwTukey, 0, std::vector<Double>(16, 1.0)},
};

// The inverse of a transformed block is the weighted block: with samples (1 + 2i) the real parts
// come back as the weights.
TEST(FastFourier, WindowsMatchScipysPeriodicWindows) {
  for (const TWindowCase& c : kWindowCases) {
    SCOPED_TRACE(c.Name);
    auto f = MakeFFT(CpxVec(16, Cpx(1, 2)));
    f->SetWeightingWindow(c.Window);
    f->SetTukeyAlpha(c.Alpha);
    f->Transform();
    f->InverseTransform();
    for (Integer i = 1; i <= 16; ++i) {
      SCOPED_TRACE(i);
      const Double w = c.Scipy[static_cast<std::size_t>(i % 16)];
      EXPECT_NEAR(f->RealSpec(i), w, 4e-15);
      EXPECT_NEAR(f->ImagSpec(i), 2 * w, 8e-15);
    }
  }
}

TEST(FastFourier, WindowExamplesWorkedByHand) {
  // Triangle with N = 8: 2i/8 for i = 1 .. 4 and mirrored.
  auto f = MakeFFT(CpxVec(8, Cpx(1, 0)));
  f->SetWeightingWindow(fwTriangle);
  f->Transform();
  f->InverseTransform();
  const Double Tri[8] = {0.25, 0.5, 0.75, 1, 1, 0.75, 0.5, 0.25};
  for (Integer i = 1; i <= 8; ++i) EXPECT_NEAR(f->RealSpec(i), Tri[i - 1], 1e-15) << i;
  // Tukey with N = 16, alpha 0.5: (1 - cos(2 pi i / 8)) / 2 = 0.1464, 0.5, 0.8536 at both ends,
  // 0 for sample 16.
  auto t = MakeFFT(CpxVec(16, Cpx(1, 0)));
  t->SetWeightingWindow(fwTukey);
  t->SetTukeyAlpha(0.5);
  t->Transform();
  t->InverseTransform();
  const Double Tuk[16] = {0.1464, 0.5, 0.8536, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0.8536, 0.5, 0.1464, 0};
  for (Integer i = 1; i <= 16; ++i) EXPECT_NEAR(t->RealSpec(i), Tuk[i - 1], 5e-5) << i;
  // User weights, and a window on a block of one sample.
  auto u = MakeFFT({{1, 1}, {2, 2}, {3, 3}, {4, 4}});
  u->SetWeightingWindow(fwUserDef);
  for (Integer i = 1; i <= 4; ++i) u->SetWgtFunction(i, 0.5 * i);
  u->Transform();
  u->InverseTransform();
  for (Integer i = 1; i <= 4; ++i) EXPECT_NEAR(u->RealSpec(i), 0.5 * i * i, 1e-15) << i;
  for (const TFastFourierWgtWin w : {fwTriangle, fwCos2, fwGauss, fwHamming, fwTukey}) {
    auto one = MakeFFT({{3, -1}});
    one->SetWeightingWindow(w);
    one->SetTukeyAlpha(1);
    one->Transform();  // N = 1: c = 1 - 1/2, the weight of index 1 mod 1 = 0 of the window
    EXPECT_TRUE(std::isfinite(one->RealSpec(1))) << int(w);
  }
}

// ---- spectra ----

TEST(FastFourier, ImpulseAndCosine) {
  // A unit impulse transforms to X_k = 1 for all k.
  const Integer N = 64;
  CpxVec Impulse(N);
  Impulse[0] = 1;
  auto f = MakeFFT(Impulse);
  f->Transform();
  for (Integer k = 1; k <= N; ++k) {
    EXPECT_EQ(f->RealSpec(k), 1);
    EXPECT_EQ(f->ImagSpec(k), 0);
  }
  EXPECT_DOUBLE_EQ(f->PowerSpec(0), 1.0 / N);
  EXPECT_DOUBLE_EQ(f->PowerSpec(1), 2.0 / N);
  EXPECT_DOUBLE_EQ(f->PowerSpec(N / 2), 2.0 / N);  // line N/2 counts twice
  EXPECT_DOUBLE_EQ(f->Magnitude(1), 2.0 / N);
  EXPECT_DOUBLE_EQ(f->Magnitude(0), 1.0 / N);
  EXPECT_EQ(f->PowerSpec(N / 2 + 1), 0);
  EXPECT_EQ(f->PowerSpec(-1), 0);

  // x_n = a cos(2 pi m n / N) + b sin(2 pi m n / N) + d: X_m = X_{N-m}* = N (a + i b) / 2 and
  // X_0 = N d, so the series coefficients are a, b and d.
  const Integer m = 5;
  const Double a = 1.5, b = -0.75, d = 0.25;
  CpxVec x(N);
  for (Integer n = 0; n < N; ++n) {
    const Double t = 2 * kPi * m * n / N;
    x[n] = a * std::cos(t) + b * std::sin(t) + d;
  }
  auto g = MakeFFT(x);
  g->Transform();
  EXPECT_NEAR(g->RealSpec(m + 1), N * a / 2, 1e-13);
  EXPECT_NEAR(g->ImagSpec(m + 1), N * b / 2, 1e-13);
  EXPECT_NEAR(g->RealSpec(N - m + 1), N * a / 2, 1e-13);
  EXPECT_NEAR(g->FourSerCosCoeff(m), a, 1e-15);
  EXPECT_NEAR(g->FourSerSinCoeff(m), b, 1e-15);
  EXPECT_NEAR(g->FourSerCosCoeff(0), d, 1e-15);
  EXPECT_EQ(g->FourSerSinCoeff(0), 0);
  EXPECT_NEAR(g->FourSerCosCoeff(m + 1), 0, 1e-15);
  EXPECT_EQ(g->FourSerCosCoeff(N / 2 + 1), 0);
  // Power of line m: 2 |N(a + ib)/2|^2 / N; magnitude |(a, b)|.
  EXPECT_NEAR(g->PowerSpec(m), N * (a * a + b * b) / 2, 1e-12);
  EXPECT_NEAR(g->Magnitude(m), std::hypot(a, b), 1e-15);
  EXPECT_NEAR(g->Phase(m), std::atan(b / a), 1e-15);
}

TEST(FastFourier, SpectraOfAHandMadeBlock) {
  // N = 4, lines 0 .. 2 read directly from the stored values (no transform):
  // X = (1+2i, 3-1i, -2+0.5i, 0.5+4i).
  auto f = MakeFFT({{1, 2}, {3, -1}, {-2, 0.5}, {0.5, 4}});
  struct Case {
    Integer k;
    Double Power, Magni, Phase, Cos, Sin;
  };
  // Line 1 (k' = 3): power (9 + 1 + 0.25 + 16)/4; magnitude |(3 + 0.5) + i(-1 - 4)|/4;
  // phase atan(-1/3); cos (3 + 0.5)/4; sin (-1 - 4)/4.
  // Line 2 (k' = 2): power 2 (4 + 0.25)/4; magnitude |(-4) + 0i|/4 = 1; phase atan(0.5/-2).
  // Line 0: power (1 + 4)/4, magnitude sqrt(5)/4, phase 0, cos 1/4, sin 0.
  const std::vector<Case> Cases = {
      {0, 5.0 / 4, std::sqrt(5.0) / 4, 0, 0.25, 0},
      {1, 26.25 / 4, std::hypot(3.5, -5.0) / 4, std::atan(-1.0 / 3), 3.5 / 4, -5.0 / 4},
      {2, 8.5 / 4, 1, std::atan(-0.25), -1, 0},
      {3, 0, 0, 0, 0, 0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.k);
    EXPECT_DOUBLE_EQ(f->PowerSpec(c.k), c.Power);
    EXPECT_DOUBLE_EQ(f->Magnitude(c.k), c.Magni);
    EXPECT_DOUBLE_EQ(f->Phase(c.k), c.Phase);
    EXPECT_DOUBLE_EQ(f->FourSerCosCoeff(c.k), c.Cos);
    EXPECT_DOUBLE_EQ(f->FourSerSinCoeff(c.k), c.Sin);
  }
  // RMS over lines 0 .. 2: sqrt(5 + 26.25 + 8.5) / 4.
  EXPECT_DOUBLE_EQ(f->RMS(0, 2), std::sqrt(39.75) / 4);
  EXPECT_DOUBLE_EQ(f->RMS(2, 1), std::sqrt(34.75) / 4);
  EXPECT_DOUBLE_EQ(f->RMS(-3, 1000000), f->RMS(0, 2));
  EXPECT_DOUBLE_EQ(f->RMS(5, 2), f->RMS(2, 5));
  EXPECT_DOUBLE_EQ(f->RMS(1, 1), std::sqrt(26.25) / 4);
}

TEST(FastFourier, PhaseWithoutQuadrantCorrection) {
  struct Case {
    Double Re, Im, Phase;
  };
  const std::vector<Case> Cases = {
      {-1, 1, -kPi / 4}, {1, 1, kPi / 4},  {-1, -1, kPi / 4}, {0, 2, kPi / 2},
      {0, -2, -kPi / 2}, {0, 0, -kPi / 2}, {3, 0, 0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Re << ", " << c.Im);
    auto f = MakeFFT(CpxVec(8));
    f->SetRealSpec(2, c.Re);  // line 1
    f->SetImagSpec(2, c.Im);
    EXPECT_DOUBLE_EQ(f->Phase(1), c.Phase);
  }
  auto f = MakeFFT(CpxVec(8, Cpx(1, 1)));
  EXPECT_EQ(f->Phase(0), 0);
  EXPECT_EQ(f->Phase(5), 0);
}

TEST(FastFourier, FrequenciesAndLines) {
  auto f = MakeFFT(CpxVec(1024));
  const Double T = 0.001;  // 1 kHz sampling: line k is k * 1000 / 1024 Hz
  EXPECT_EQ(f->FreqOfLine(0, T), 0);
  EXPECT_DOUBLE_EQ(f->FreqOfLine(1, T), 1 / T / 1024);
  EXPECT_DOUBLE_EQ(f->FreqOfLine(512, T), 512 / T / 1024);
  EXPECT_EQ(f->FreqOfLine(513, T), 0);
  EXPECT_EQ(f->FreqOfLine(-1, T), 0);
  struct Case {
    Double f;
    Integer Line;
  };
  const std::vector<Case> Cases = {
      {100, 102},       // 100 * 1.024 = 102.4
      {500, 512},       // Nyquist
      {501, 0},         // above the Nyquist line
      {0.4, 0},         // rounds to line 0, which is not a frequency line
      {0.48828125, 0},  // 0.5 exactly: halves go to even
      {1.46484375, 2},  // 1.5 exactly
      {-100, 0},
      {1e300, 0},
      {std::numeric_limits<Double>::quiet_NaN(), 0},
      {std::numeric_limits<Double>::infinity(), 0},
  };
  for (const Case& c : Cases) EXPECT_EQ(f->LineOfFreq(c.f, T), c.Line) << c.f;
}

TEST(FastFourier, ExtremesFollowTheSamples) {
  // N = 8, values chosen so each extreme is unique; lines 1 .. 3 take part in the power maximum,
  // lines 1 .. 4 in the magnitude maximum.
  const CpxVec x = {{10, 0}, {1, 2}, {0, 0}, {-3, 1}, {5, 5}, {2, -1}, {0, 0}, {1, -4}};
  auto f = MakeFFT(x);
  EXPECT_EQ(f->RealMax(), 10);
  EXPECT_EQ(f->RealMin(), -3);
  EXPECT_EQ(f->ImagMax(), 5);
  EXPECT_EQ(f->ImagMin(), -4);
  // Powers (|X_k|^2 + |X_8-k|^2)/8: line 1: 5 + 17, line 2: 0 + 0, line 3: 10 + 5.
  EXPECT_DOUBLE_EQ(f->PowerMax(), 22.0 / 8);
  // Magnitudes |(Re_k + Re_k') + i(Im_k - Im_k')|/8: line 1 |2 + 6i|, line 3 |-1 + 2i|,
  // line 4 |10 + 0i|.
  EXPECT_DOUBLE_EQ(f->MagniMax(), 10.0 / 8);
  f->SetRealSpec(4, -7);  // the cache follows a change
  EXPECT_EQ(f->RealMin(), -7);
  f->Clear();
  EXPECT_EQ(f->RealMax(), 0);
  EXPECT_EQ(f->PowerMax(), 0);
  // A block of two samples has no line between 0 and N/2 for the power maximum.
  auto g = MakeFFT({{1, 1}, {2, 2}});
  EXPECT_EQ(g->PowerMax(), 0);
  EXPECT_DOUBLE_EQ(g->MagniMax(), 4.0 / 2);  // line 1: |(2 + 2) + i(2 - 2)| / 2
  g->Transform();
  EXPECT_EQ(g->RealMax(), 3);  // X = (3 + 3i, -1 - 1i)
  EXPECT_EQ(g->ImagMin(), -1);
}

TEST(FastFourier, ExtremesOfLinesThatAreNoNumbers) {
  // numpy.fft.fft of samples holding a nan is nan in every line: the largest power and
  // magnitude are NaN, not the 0 of a block without lines.
  auto f = MakeFFT({{1, 0}, {std::numeric_limits<Double>::quiet_NaN(), 0}, {3, 1}, {0, 2}});
  f->Transform();
  EXPECT_TRUE(std::isnan(f->PowerMax())) << f->PowerMax();
  EXPECT_TRUE(std::isnan(f->MagniMax())) << f->MagniMax();
}

}  // namespace
}  // namespace kyt
