#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "numerics/KYT_wavelet.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using Signal = std::vector<Double>;

// A signal of 16 samples with exact binary values, the input of the PyWavelets fixtures below.
const Signal kSignal = {0.5, -1.25, 2.0,  3.5,   -0.75, 1.0,  0.25, -2.5,
                        4.0, 1.5,   -3.0, 0.125, 2.25,  -1.0, 0.75, 3.25};

std::unique_ptr<TWavelet1D> MakeWavelet(Integer Order, TWLSigExtMode Mode, const Signal& x) {
  auto w = std::make_unique<TWavelet1D>();
  w->SetName(u"Wave");
  w->SetOrder(Order);
  w->SetSignalExtMode(Mode);
  w->SetSize(static_cast<Integer>(x.size()));
  for (std::size_t i = 0; i < x.size(); ++i) w->SetData(static_cast<Integer>(i + 1), x[i]);
  return w;
}

Signal Samples(const TWavelet1D& w) {
  Signal s;
  for (Integer i = 1; i <= w.Size(); ++i) s.push_back(w.Data(i));
  return s;
}

void ExpectNearSignal(const Signal& Got, const Signal& Expected, Double Tol) {
  ASSERT_EQ(Got.size(), Expected.size());
  for (std::size_t i = 0; i < Got.size(); ++i) EXPECT_NEAR(Got[i], Expected[i], Tol) << "i=" << i;
}

TEST(Wavelet, NewComponent) {
  TWavelet1D w;
  EXPECT_EQ(w.ClassName(), u"TWavelet1D");
  EXPECT_EQ(w.WaveletFamily(), wlfDaubechies);
  EXPECT_EQ(w.Order(), 2);
  EXPECT_EQ(w.Size(), 256);
  EXPECT_EQ(w.SignalExtMode(), wseWrap);
  EXPECT_EQ(Samples(w), Signal(256, 0.0));
  EXPECT_EQ(w.LowPassFilter().size(), 4u);
  static_assert(std::is_base_of_v<EKYTError, EKYTWaveletError>);
}

TEST(Wavelet, OrderSelectsFiltersAndKeepsTheSignal) {
  auto w = MakeWavelet(2, wseWrap, {1, 2, 3, 4});
  for (const Integer Bad : {0, 4, -1}) {
    SCOPED_TRACE(Bad);
    KYT_EXPECT_RAISES(w->SetOrder(Bad), EKYTWaveletError,
                      "Component \"Wave\": invalid order of Daubechies wavelet family");
    EXPECT_EQ(w->Order(), 2);
    EXPECT_EQ(w->LowPassFilter().size(), 4u);
  }
  w->SetOrder(1);
  const Double s = 0.7071067811865476;
  EXPECT_EQ(w->LowPassFilter(), (Signal{s, s}));
  EXPECT_EQ(w->HighPassFilter(), (Signal{s, -s}));
  EXPECT_EQ(Samples(*w), (Signal{1, 2, 3, 4}));
  // g[j] = (-1)^j h[L-1-j]; PyWavelets' rec_hi of db3 (pywt.Wavelet('db3').rec_hi) is this g.
  w->SetOrder(3);
  const Signal g3 = {0.03522629188570953,  0.08544127388202666, -0.13501102001025458,
                     -0.45987750211849154, 0.8068915093110925,  -0.33267055295008263};
  EXPECT_EQ(w->HighPassFilter(), g3);
  // Orthonormal: the coefficients of h sum to sqrt(2) and their squares to 1.
  for (const Integer Order : {1, 2, 3}) {
    w->SetOrder(Order);
    Double Sum = 0, Sq = 0;
    for (const Double c : w->LowPassFilter()) {
      Sum += c;
      Sq += c * c;
    }
    EXPECT_NEAR(Sum, std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(Sq, 1, 1e-15);
  }
}

TEST(Wavelet, SizeMustBeAPowerOfTwo) {
  auto w = MakeWavelet(2, wseWrap, {1, 2, 3, 4});
  for (const Integer Bad : {100, 0, -8, 3, (1 << 23) + 1, 1 << 24, -2147483647 - 1}) {
    SCOPED_TRACE(Bad);
    KYT_EXPECT_RAISES(w->SetSize(Bad), EKYTWaveletError,
                      "Component \"Wave\": data length must be power of 2");
    EXPECT_EQ(Samples(*w), (Signal{1, 2, 3, 4}));
  }
  w->SetSize(8);
  EXPECT_EQ(Samples(*w), Signal(8, 0.0));
  w->SetSize(1);
  EXPECT_EQ(w->Size(), 1);
}

TEST(Wavelet, DataOutsideTheSignal) {
  auto w = MakeWavelet(1, wseWrap, {1, 2});
  for (const Integer ix : {0, 3, -1}) {
    w->SetData(ix, 9);
    EXPECT_EQ(w->Data(ix), 0.0);
  }
  EXPECT_EQ(Samples(*w), (Signal{1, 2}));
  w->Clear();
  EXPECT_EQ(Samples(*w), (Signal{0, 0}));
}

// One forward step on kSignal: the first 8 approximation and detail coefficients of
//   /usr/bin/python3 -c "import pywt; cA, cD = pywt.dwt(x, 'db<m>', mode=<mode>);
//                        print(list(cA[:8]) + list(cD[:8]))"
// with mode 'periodic' for wseWrap, 'zero' for wseZeroPad and 'symmetric' for wseSymmetric
// (PyWavelets 1.4; its longer outputs begin with the same coefficients).
struct StepCase {
  Integer Order;
  TWLSigExtMode Mode;
  Signal Expected;
};

const std::vector<StepCase> kStepCases = {
    {1,
     wseWrap,
     {-0.5303300858899107, 3.8890872965260117, 0.17677669529663687, -1.590990257669732,
      3.8890872965260117, -2.0329319959113246, 0.8838834764831845, 2.8284271247461907,
      1.2374368670764582, -1.0606601717798212, -1.2374368670764584, 1.9445436482630059,
      1.7677669529663689, -2.209708691207961, 2.29809703885628, -1.767766952966369}},
    {2,
     wseWrap,
     {3.354734009216359, -0.8088095159453775, 3.596215465788626, 0.8538538922680616,
      -1.2680888427172234, 2.498018313739901, -0.7105909758205861, -0.002322796422692175,
      0.19643708024958295, 0.198137485246633, -2.153672724197458, 1.2894496326672193,
      3.149628134701649, -3.423773167624552, 2.7253351807031314, -1.0092697976147025}},
    {2,
     wseZeroPad,
     {0.27383383721008214, -0.8088095159453775, 3.596215465788626, 0.8538538922680616,
      -1.2680888427172234, 2.498018313739901, -0.7105909758205861, -0.002322796422692175,
      1.0219617932995717, 0.198137485246633, -2.153672724197458, 1.2894496326672193,
      3.149628134701649, -3.423773167624552, 2.7253351807031314, -1.0092697976147025}},
    {2,
     wseSymmetric,
     {0.08838834764831838, -0.8088095159453775, 3.596215465788626, 0.8538538922680616,
      -1.2680888427172234, 2.498018313739901, -0.7105909758205861, -0.002322796422692175,
      1.0716517624676405, 0.198137485246633, -2.153672724197458, 1.2894496326672193,
      3.149628134701649, -3.423773167624552, 2.7253351807031314, -1.0092697976147025}},
    {3,
     wseWrap,
     {-0.23901395541601578, 3.2230123198816067, -0.29575542866550286, 2.900116193705086,
      0.7209598624542475, -0.036340548449832866, 0.9170414337899433, 0.3229896728075352,
      -0.7827583181888191, 1.2608813099707517, -2.9066209287783105, 1.0442770649506916,
      3.9035227630806557, -3.896915292004433, 2.764791899531872, -0.4149066744309057}},
    {3,
     wseZeroPad,
     {-0.08675350179815025, 0.351111999907994, -0.29575542866550286, 2.900116193705086,
      0.7209598624542475, -0.036340548449832866, 0.9170414337899433, 0.3229896728075352,
      0.8192839458431496, 0.9567774509398829, -2.9066209287783105, 1.0442770649506916,
      3.9035227630806557, -3.896915292004433, 2.764791899531872, -0.4149066744309057}},
    {3,
     wseSymmetric,
     {2.0490240644960824, 0.33871956337593695, -0.29575542866550286, 2.900116193705086,
      0.7209598624542475, -0.036340548449832866, 0.9170414337899433, 0.3229896728075352,
      1.0522835391607588, 0.9554652230237594, -2.9066209287783105, 1.0442770649506916,
      3.9035227630806557, -3.896915292004433, 2.764791899531872, -0.4149066744309057}},
};

TEST(Wavelet, SingleStepMatchesPyWavelets) {
  for (const StepCase& c : kStepCases) {
    SCOPED_TRACE(testing::Message() << "order " << c.Order << ", mode " << int(c.Mode));
    auto w = MakeWavelet(c.Order, c.Mode, kSignal);
    w->SingleStep(false);
    ExpectNearSignal(Samples(*w), c.Expected, 4e-16 * 8);
  }
}

TEST(Wavelet, HaarMatchesPyWaveletsExactlyInEveryMode) {
  // Each Haar coefficient is a sum of two products, which every order of summation rounds the
  // same way: the values are PyWavelets' to the bit.
  for (const TWLSigExtMode Mode : {wseWrap, wseZeroPad, wseSymmetric}) {
    SCOPED_TRACE(int(Mode));
    auto w = MakeWavelet(1, Mode, kSignal);
    w->SingleStep(false);
    EXPECT_EQ(Samples(*w), kStepCases[0].Expected);
  }
}

// Transform down to length 2 with wseWrap: single-level PyWavelets steps (mode 'periodic') on
// the approximations of the previous level, keeping the first half of cA and cD each time:
//   a = x; out = []
//   while len(a) >= 2: cA, cD = pywt.dwt(a, 'db<m>', mode='periodic'); n = len(a) // 2
//                      out = list(cD[:n]) + out; a = cA[:n]
//   out = list(a) + out
struct FullCase {
  Integer Order;
  Signal Expected;
};
const std::vector<FullCase> kFullCases = {
    {1,
     {2.6562500000000004, -1.28125, 2.3864853865045985, -0.9280776503073439, -3.1250000000000004,
      1.25, 4.187500000000001, -1.3750000000000004, 1.2374368670764582, -1.0606601717798212,
      -1.2374368670764584, 1.9445436482630059, 1.7677669529663689, -2.209708691207961,
      2.29809703885628, -1.767766952966369}},
    {2,
     {2.656250000000001, 0.02455932452694462, -0.8978639918516998, 0.47194284607260517,
      3.289392572898219, 2.3430682726706795, -2.923997833988042, -0.9891118276287666,
      0.19643708024958295, 0.198137485246633, -2.153672724197458, 1.2894496326672193,
      3.149628134701649, -3.423773167624552, 2.7253351807031314, -1.0092697976147025}},
    {3,
     {2.65625, -1.451104068194512, -0.8435888873686779, 0.8393671910992899, -1.5151142453608615,
      -2.593446520735704, -0.43298342401113427, 0.7892497227309538, -0.7827583181888191,
      1.2608813099707517, -2.9066209287783105, 1.0442770649506916, 3.9035227630806557,
      -3.896915292004433, 2.764791899531872, -0.4149066744309057}},
};

TEST(Wavelet, FullTransformMatchesPyWaveletsAndInverts) {
  for (const FullCase& c : kFullCases) {
    SCOPED_TRACE(c.Order);
    auto w = MakeWavelet(c.Order, wseWrap, kSignal);
    w->Transform(10);  // stops after the lengths 16, 8, 4, 2
    if (c.Order == 1) {
      EXPECT_EQ(Samples(*w), c.Expected);
    } else {
      ExpectNearSignal(Samples(*w), c.Expected, 1e-14);
    }
    w->InverseTransform(4);
    ExpectNearSignal(Samples(*w), kSignal, 1e-14);
  }
}

TEST(Wavelet, WorkedExamples) {
  const Double r2 = std::sqrt(2.0);
  // Haar, (1,1,1,1,2,2,2,2): pairs sum to 2 or 4, times 1/sqrt(2); differences 0.
  auto w = MakeWavelet(1, wseWrap, {1, 1, 1, 1, 2, 2, 2, 2});
  w->SingleStep(false);
  ExpectNearSignal(Samples(*w), {r2, r2, 2 * r2, 2 * r2, 0, 0, 0, 0}, 1e-15);
  // InverseTransform(1) after this shallow transform rebuilds only the length 2:
  // (sqrt2, sqrt2) -> (h0 sqrt2 + g0 sqrt2, h1 sqrt2 + g1 sqrt2) = (2, 0).
  w->InverseTransform(1);
  ExpectNearSignal(Samples(*w), {2, 0, 2 * r2, 2 * r2, 0, 0, 0, 0}, 1e-15);

  // D4 on a unit impulse at the end: with wrap-around a[0] = h1 x[7] (p = -1 -> 7) and
  // a[3] = h3 x[7] (p = 7, k = 3); d[0] = g1 = -h2, d[3] = g3 = -h0. Without wrap-around the
  // first coefficients see no sample 7 (zero padding drops p = -1, the mirror takes x[0]).
  const Double h0 = 0.48296291314453416, h1 = 0.8365163037378079, h2 = 0.2241438680420134,
               h3 = -0.12940952255126037;
  const Signal Impulse = {0, 0, 0, 0, 0, 0, 0, 1};
  struct Case {
    TWLSigExtMode Mode;
    Signal Expected;
  };
  const std::vector<Case> Cases = {
      {wseWrap, {h1, 0, 0, h3, -h2, 0, 0, -h0}},
      {wseZeroPad, {0, 0, 0, h3, 0, 0, 0, -h0}},
      {wseSymmetric, {0, 0, 0, h3, 0, 0, 0, -h0}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(int(c.Mode));
    auto d4 = MakeWavelet(2, c.Mode, Impulse);
    d4->SingleStep(false);
    EXPECT_EQ(Samples(*d4), c.Expected);
  }
}

TEST(Wavelet, LevelsAndShortSignals) {
  // Transform(0) and Transform(-5) do one step, as SingleStep does.
  auto Ref = MakeWavelet(2, wseWrap, kSignal);
  Ref->SingleStep(false);
  for (const Integer Level : {0, -5, 1}) {
    SCOPED_TRACE(Level);
    auto w = MakeWavelet(2, wseWrap, kSignal);
    w->Transform(Level);
    EXPECT_EQ(Samples(*w), Samples(*Ref));
  }
  // Two levels leave the details of the first level alone.
  auto Two = MakeWavelet(2, wseWrap, kSignal);
  Two->Transform(2);
  const Signal s1 = Samples(*Ref), s2 = Samples(*Two);
  EXPECT_EQ(Signal(s2.begin() + 8, s2.end()), Signal(s1.begin() + 8, s1.end()));
  EXPECT_NE(Signal(s2.begin(), s2.begin() + 8), Signal(s1.begin(), s1.begin() + 8));

  // A signal of length 1 is left as it is by every transform.
  auto One = MakeWavelet(3, wseSymmetric, {2.5});
  One->Transform(3);
  One->InverseTransform(3);
  One->SingleStep(false);
  One->SingleStep(true);
  EXPECT_EQ(Samples(*One), (Signal{2.5}));

  // Length 2 with D6 (filters longer than the signal): positions wrap twice around.
  // a = (h0+h2+h4) x1 + (h1+h3+h5) x0 ... with x = (1, 1): a = sum h = sqrt2, d = sum g = 0.
  auto Two6 = MakeWavelet(3, wseWrap, {1, 1});
  Two6->Transform(5);
  ExpectNearSignal(Samples(*Two6), {std::sqrt(2.0), 0}, 1e-15);
}

// The inverse step is the transpose of the forward step in every mode:
// <F x, y> = <x, F^T y> for any x, y.
TEST(Wavelet, InverseStepIsTheTransposeOfTheForwardStep) {
  Signal y(kSignal.rbegin(), kSignal.rend());
  for (Integer Order = 1; Order <= 3; ++Order) {
    for (const TWLSigExtMode Mode : {wseWrap, wseZeroPad, wseSymmetric}) {
      SCOPED_TRACE(testing::Message() << "order " << Order << ", mode " << int(Mode));
      auto Fx = MakeWavelet(Order, Mode, kSignal);
      Fx->SingleStep(false);
      auto Fty = MakeWavelet(Order, Mode, y);
      Fty->SingleStep(true);
      Double Left = 0, Right = 0;
      for (std::size_t i = 0; i < y.size(); ++i) {
        Left += Samples(*Fx)[i] * y[i];
        Right += kSignal[i] * Samples(*Fty)[i];
      }
      EXPECT_NEAR(Left, Right, 1e-13);
    }
  }
}

TEST(Wavelet, RoundTrips) {
  for (Integer Order = 1; Order <= 3; ++Order) {
    SCOPED_TRACE(Order);
    // Wrap: forward and inverse steps undo each other over the whole signal.
    auto w = MakeWavelet(Order, wseWrap, kSignal);
    w->SingleStep(false);
    w->SingleStep(true);
    ExpectNearSignal(Samples(*w), kSignal, 1e-14);
    // The other modes reconstruct the samples L-2 .. n-L+1 (0-based), L = 2 * Order.
    for (const TWLSigExtMode Mode : {wseZeroPad, wseSymmetric}) {
      SCOPED_TRACE(int(Mode));
      auto e = MakeWavelet(Order, Mode, kSignal);
      e->SingleStep(false);
      e->SingleStep(true);
      const Signal r = Samples(*e);
      const std::size_t L = 2 * static_cast<std::size_t>(Order);
      for (std::size_t i = L - 2; i + L - 1 < r.size(); ++i)
        EXPECT_NEAR(r[i], kSignal[i], 1e-14) << "i=" << i;
    }
  }
  // A long random-looking signal through all levels and back.
  Signal Long(1 << 12);
  for (std::size_t i = 0; i < Long.size(); ++i) Long[i] = std::sin(0.37 * i) + 0.001 * i;
  auto w = MakeWavelet(3, wseWrap, Long);
  w->Transform(99);
  w->InverseTransform(99);
  ExpectNearSignal(Samples(*w), Long, 1e-12);
}

// Samples at the ends of the Double range. Near the top: D4 over four samples d = 0.7 times the
// largest Double; by hand the approximation is sqrt(2) d (the filter sums to sqrt 2, 0.99 times
// the largest Double) and the detail 0, but the partial sum (h0 + h1 + h2) d overflowed to an
// infinity. Subnormal: kSignal times 2^-1068 (multiples of 2^-1074) through every level in every
// mode is the transform of kSignal times 2^-1068 rounded once, within a quantum 2^-1074 (the
// products with the filters formed among the subnormal numbers lost up to 5 quanta).
TEST(Wavelet, SamplesAtTheEndsOfTheRange) {
  const Double d = 0.7 * std::numeric_limits<Double>::max();
  for (const bool Whole : {false, true}) {
    SCOPED_TRACE(Whole);
    auto w = MakeWavelet(2, wseWrap, {d, d, d, d});
    if (Whole) {
      w->SingleStep(false);
    } else {
      w->Transform(1);
    }
    const Signal Got = Samples(*w);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_NEAR(Got[i], std::sqrt(2.0) * d, 1e-15 * d) << i;
      EXPECT_NEAR(Got[i + 2], 0.0, 1e-15 * d) << i;
    }
  }
  constexpr Double Quantum = 0x1p-1074;
  for (Integer Order = 1; Order <= 3; ++Order) {
    for (const TWLSigExtMode Mode : {wseWrap, wseZeroPad, wseSymmetric}) {
      for (const bool Inverse : {false, true}) {
        SCOPED_TRACE(testing::Message() << "order " << Order << " mode " << static_cast<int>(Mode)
                                        << (Inverse ? " inverse" : " forward"));
        Signal Tiny(kSignal);
        for (Double& v : Tiny) v = std::ldexp(v, -1068);
        auto Ref = MakeWavelet(Order, Mode, kSignal);
        auto w = MakeWavelet(Order, Mode, Tiny);
        if (Inverse) {
          Ref->InverseTransform(99);
          w->InverseTransform(99);
        } else {
          Ref->Transform(99);
          w->Transform(99);
        }
        const Signal Want = Samples(*Ref), Got = Samples(*w);
        for (std::size_t i = 0; i < Got.size(); ++i)
          EXPECT_LE(std::fabs(Got[i] - std::ldexp(Want[i], -1068)), Quantum) << i;
      }
    }
  }
}

}  // namespace
}  // namespace kyt
