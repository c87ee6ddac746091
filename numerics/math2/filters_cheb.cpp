// Recursive Chebyshev type I (Butterworth for zero ripple) low- and high-pass filters: design
// by the bilinear transform of cascaded two-pole stages, and zero-phase application.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "numerics/KYT_math2.h"

namespace kyt {

namespace {

constexpr double kPi = std::numbers::pi;
// Coefficients the cascade keeps (indices 0 .. 22: two leading zeros, then a_0 .. a_20).
constexpr std::size_t kCoeffs = 23;
constexpr Integer kMaxPoles = 20;

struct TStage {
  double a0, a1, a2, b1, b2;
};

// Two-pole stage p (1 .. NP / 2): the pole pair of the prototype with cutoff 1 rad/sample,
// warped onto an ellipse for a ripple, mapped to the z-plane and moved to the cutoff.
TStage ChebStage(Integer p, Integer NP, Boolean HighPass, double FC, double PR) {
  const double np = NP;
  const double Angle = kPi / (2 * np) + (p - 1) * kPi / np;
  double RP = -std::cos(Angle);
  double IP = std::sin(Angle);
  if (PR != 0) {
    const double r = 100 / (100 - PR);
    const double ES = std::sqrt(r * r - 1);
    const double VX = (1 / np) * std::log(1 / ES + std::sqrt(1 / (ES * ES) + 1));
    double KX = (1 / np) * std::log(1 / ES + std::sqrt(1 / (ES * ES) - 1));
    KX = (std::exp(KX) + std::exp(-KX)) / 2;
    RP = RP * ((std::exp(VX) - std::exp(-VX)) / 2) / KX;
    IP = IP * ((std::exp(VX) + std::exp(-VX)) / 2) / KX;
  }
  // s-domain to z-domain.
  const double T = 2 * std::tan(0.5);
  const double W = 2 * kPi * FC;
  const double M = RP * RP + IP * IP;
  double D = 4 - 4 * RP * T + M * T * T;
  const double X0 = T * T / D;
  const double X1 = 2 * T * T / D;
  const double X2 = T * T / D;
  const double Y1 = (8 - 2 * M * T * T) / D;
  const double Y2 = (-4 - 4 * RP * T - M * T * T) / D;
  // Low-pass at 1 rad/sample to low-pass or high-pass at W.
  const double K = HighPass ? -std::cos(W / 2 + 0.5) / std::cos(W / 2 - 0.5)
                            : std::sin(0.5 - W / 2) / std::sin(W / 2 + 0.5);
  D = 1 + Y1 * K - Y2 * K * K;
  TStage s;
  s.a0 = (X0 - X1 * K + X2 * K * K) / D;
  s.a1 = (-2 * X0 * K + X1 + X1 * K * K - 2 * X2 * K) / D;
  s.a2 = (X0 * K * K - X1 * K + X2) / D;
  s.b1 = (2 * K + Y1 + Y1 * K * K - 2 * Y2 * K) / D;
  s.b2 = (-K * K - Y1 * K + Y2) / D;
  if (HighPass) {
    s.a1 = -s.a1;
    s.b1 = -s.b1;
  }
  return s;
}

}  // namespace

void CalcChebFilterCoeffs(Integer NPoles, Boolean HighPass, Double Cutoff, Double Ripple,
                          Double& A0, TMatrix* Coeffs) {
  if (NPoles % 2 != 0) throw EKYTMath2Error(u"CalcChebFilterCoeffs: NPoles must be even");
  // The cascade holds the coefficients of at most 20 poles.
  if (NPoles < 2 || NPoles > kMaxPoles)
    throw EKYTMath2Error(u"CalcChebFilterCoeffs: NPoles must be between 2 and 20");
  if (!(Ripple >= 0 && Ripple <= 29))
    throw EKYTMath2Error(u"CalcChebFilterCoeffs: invalid Ripple value");
  if (!(Cutoff >= 0 && Cutoff <= 0.5))
    throw EKYTMath2Error(u"CalcChebFilterCoeffs: invalid cutoff frequency");

  std::array<double, kCoeffs> A{}, B{}, TA{}, TB{};
  A[2] = 1;
  B[2] = 1;
  for (Integer p = 1; p <= NPoles / 2; ++p) {
    const TStage s = ChebStage(p, NPoles, HighPass, Cutoff, Ripple);
    TA = A;
    TB = B;
    for (std::size_t i = 2; i < kCoeffs; ++i) {
      A[i] = s.a0 * TA[i] + s.a1 * TA[i - 1] + s.a2 * TA[i - 2];
      B[i] = TB[i] - s.b1 * TB[i - 1] - s.b2 * TB[i - 2];
    }
  }
  B[2] = 0;
  for (std::size_t i = 0; i + 2 < kCoeffs; ++i) {
    A[i] = A[i + 2];
    B[i] = -B[i + 2];
  }
  // Unit gain at zero frequency (low-pass) or at half the sampling rate (high-pass).
  double SA = 0, SB = 0;
  for (std::size_t i = 0; i + 2 < kCoeffs; ++i) {
    const double Sign = HighPass && i % 2 == 1 ? -1.0 : 1.0;
    SA += A[i] * Sign;
    SB += B[i] * Sign;
  }
  const double Gain = SA / (1 - SB);
  for (std::size_t i = 0; i + 2 < kCoeffs; ++i) A[i] /= Gain;

  A0 = A[0];
  if (Coeffs == nullptr) return;
  Coeffs->Resize(2, NPoles);
  for (Integer k = 1; k <= NPoles; ++k) {
    Coeffs->SetVal(1, k, A[static_cast<std::size_t>(k)]);
    Coeffs->SetVal(2, k, B[static_cast<std::size_t>(k)]);
  }
}

void ChebychevFilter(const TVector* SourceVec, Integer FirstIx, Integer LastIx, TVector* DestVec,
                     Double A0, const TMatrix* Coeffs) {
  if (SourceVec == nullptr || DestVec == nullptr || Coeffs == nullptr) return;
  const Integer N = SourceVec->NrOfElem();
  FirstIx = std::clamp(FirstIx, 1, N);
  LastIx = std::clamp(LastIx, 1, N);
  if (FirstIx > LastIx) std::swap(FirstIx, LastIx);

  const std::size_t NP = static_cast<std::size_t>(Coeffs->NrOfRows());
  const std::size_t P = NP + 1;
  const std::size_t n = static_cast<std::size_t>(LastIx - FirstIx) + 1;
  const std::size_t Len = n + 2 * P;
  std::vector<double> a(NP + 1), b(NP + 1);
  for (std::size_t k = 1; k <= NP; ++k) {
    a[k] = Coeffs->GetVal(1, static_cast<Integer>(k));
    b[k] = Coeffs->GetVal(2, static_cast<Integer>(k));
  }
  // x[i]: the input at source element FirstIx - P + i, 0 outside the source.
  const std::span<const double> Src = SourceVec->Values();
  const Int64 First = Int64{FirstIx} - 1 - static_cast<Int64>(P);
  std::vector<double> x(Len, 0.0);
  for (std::size_t i = 0; i < Len; ++i) {
    const Int64 e = First + static_cast<Int64>(i);
    if (e >= 0 && e < N) x[i] = Src[static_cast<std::size_t>(e)];
  }
  // Forward; terms before the start are 0.
  std::vector<double> y(Len, 0.0);
  for (std::size_t i = 0; i < Len; ++i) {
    double v = A0 * x[i];
    for (std::size_t k = 1; k <= NP && k <= i; ++k) v += a[k] * x[i - k] + b[k] * y[i - k];
    y[i] = v;
  }
  // Backward over the forward result; terms beyond the end are 0.
  std::vector<double> z(Len, 0.0);
  for (std::size_t i = Len; i-- > 0;) {
    double v = A0 * y[i];
    for (std::size_t k = 1; k <= NP && i + k < Len; ++k) v += a[k] * y[i + k] + b[k] * z[i + k];
    z[i] = v;
  }
  // z[P + m] belongs to source element FirstIx + m.
  const std::span<double> Dest = DestVec->Values();
  for (std::size_t m = 0; m < n; ++m) {
    const std::size_t e = static_cast<std::size_t>(FirstIx - 1) + m;
    if (e < Dest.size()) Dest[e] = z[P + m];
  }
  DestVec->SetIsEmpty(false);
  DestVec->Changed();
}

}  // namespace kyt
