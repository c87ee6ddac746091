// Recursive Chebyshev type I (Butterworth for zero ripple) low- and high-pass filters: design
// by the bilinear transform of cascaded two-pole stages, and zero-phase application.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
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

// The NPoles / 2 stages of a design.
std::vector<TStage> ChebStages(Integer NPoles, Boolean HighPass, double FC, double PR) {
  std::vector<TStage> stages;
  for (Integer p = 1; p <= NPoles / 2; ++p)
    stages.push_back(ChebStage(p, NPoles, HighPass, FC, PR));
  return stages;
}

// The stages multiplied out: y[n] = A0 x[n] + sum over k = 1 .. NPoles of
// (a[k] x[n - k] + b[k] y[n - k]), scaled to unit gain at zero frequency (low-pass) or at half
// the sampling rate (high-pass). a[0] and b[0] are unused.
struct TExpanded {
  double A0 = 0;
  std::array<double, kMaxPoles + 1> a{}, b{};
};

// The denominator only (it does not depend on the gain): b[1 .. NPoles].
std::array<double, kCoeffs> Denominator(const std::vector<TStage>& stages) {
  std::array<double, kCoeffs> B{}, TB{};
  B[2] = 1;
  for (const TStage& s : stages) {
    TB = B;
    for (std::size_t i = 2; i < kCoeffs; ++i) B[i] = TB[i] - s.b1 * TB[i - 1] - s.b2 * TB[i - 2];
  }
  return B;  // B[2 + k] = -b[k]
}

TExpanded Expand(const std::vector<TStage>& stages, Boolean HighPass) {
  std::array<double, kCoeffs> A{}, B{}, TA{};
  A[2] = 1;
  for (const TStage& s : stages) {
    TA = A;
    for (std::size_t i = 2; i < kCoeffs; ++i)
      A[i] = s.a0 * TA[i] + s.a1 * TA[i - 1] + s.a2 * TA[i - 2];
  }
  B = Denominator(stages);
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
  TExpanded e;
  e.A0 = A[0] / Gain;
  for (std::size_t k = 1; k <= stages.size() * 2; ++k) {
    e.a[k] = A[k] / Gain;
    e.b[k] = B[k];
  }
  return e;
}

// ---- Recognizing a design from its coefficients ----
// Multiplied out, a design of 12 poles and more at a low cutoff is not stable in Doubles: the
// rounding of its polynomial coefficients moves poles outside the unit circle (12 poles at
// cutoff 0.01 reach a modulus of 1.014, 20 poles 1.27). The filter therefore runs as the
// cascade of the design's stages, which ChebychevFilter finds again from the coefficients: b_1
// and b_2 (sums of the poles and of their pairwise products) are well conditioned; b_1 falls
// with the cutoff for a given ripple, and with the cutoff solved for b_1, b_2 is monotone in
// the ripple. The design found is taken only when it reproduces every coefficient.

// The root of a monotone f on [lo, hi] by bisection (f(lo) and f(hi) of opposite signs), to the
// resolution of Doubles; NaN when they are not of opposite signs.
template <class F>
double Bisect(double lo, double hi, F f) {
  double flo = f(lo);
  const double fhi = f(hi);
  if (!(flo * fhi <= 0)) return std::numeric_limits<double>::quiet_NaN();
  for (int i = 0; i < 200; ++i) {
    const double mid = lo + 0.5 * (hi - lo);
    if (mid <= lo || mid >= hi) break;
    const double fm = f(mid);
    if ((fm <= 0) == (flo <= 0)) {
      lo = mid;
      flo = fm;
    } else {
      hi = mid;
    }
  }
  return lo + 0.5 * (hi - lo);
}

// The cutoff (inside 0 .. 0.5) at which the design's b_1 equals Target, for the ripple PR.
double CutoffFor(Integer NPoles, Boolean HighPass, double PR, double Target) {
  const auto f = [&](double FC) {
    return -Denominator(ChebStages(NPoles, HighPass, FC, PR))[3] - Target;
  };
  return Bisect(1e-9, 0.5 - 1e-9, f);
}

// Whether the design reproduces the coefficients: the denominator b to 1E-9 of its largest
// coefficient, the numerator as multiples of A0 (a[k] / A0) to 1E-9 of the largest. A0 itself
// is not compared: the unit gain divides by 1 - sum b, which for many poles at a low cutoff
// cancels down to the rounding of the b (A0 is then inaccurate in its own right; the
// stages, scaled each to unit gain, are not).
bool Reproduces(const TExpanded& e, Integer NPoles, double A0, const std::vector<double>& a,
                const std::vector<double>& b) {
  double ScaleA = 0, ScaleB = 0, DevA = 0, DevB = 0;
  for (std::size_t k = 1; k <= static_cast<std::size_t>(NPoles); ++k) {
    const double Given = a[k] / A0, Made = e.a[k] / e.A0;
    ScaleA = std::max(ScaleA, std::fabs(Given));
    ScaleB = std::max(ScaleB, std::fabs(b[k]));
    DevA = std::max(DevA, std::fabs(Made - Given));
    DevB = std::max(DevB, std::fabs(e.b[k] - b[k]));
  }
  constexpr double kTol = 1e-9;
  return DevA <= kTol * ScaleA && DevB <= kTol * ScaleB;
}

// The numerator is A0 (1 + z^-1)^NPoles (low-pass) or A0 (1 - z^-1)^NPoles (high-pass).
bool IsHighPass(double A0, const std::vector<double>& a) {
  return a[1] / A0 < 0;
}

// The stages of the design that CalcChebFilterCoeffs turns into A0, a and b (1-based, NPoles
// of each); empty when the coefficients are not such a design.
std::vector<TStage> RecognizeDesign(Integer NPoles, double A0, const std::vector<double>& a,
                                    const std::vector<double>& b) {
  if (NPoles < 2 || NPoles > kMaxPoles || NPoles % 2 != 0 || A0 == 0 || !std::isfinite(A0))
    return {};
  const Boolean HighPass = IsHighPass(A0, a);
  const auto Try = [&](double PR, double FC) -> std::vector<TStage> {
    if (!std::isfinite(FC)) return {};
    std::vector<TStage> stages = ChebStages(NPoles, HighPass, FC, PR);
    return Reproduces(Expand(stages, HighPass), NPoles, A0, a, b) ? stages : std::vector<TStage>{};
  };
  // Butterworth (no ripple) first: one unknown.
  const double Butterworth = CutoffFor(NPoles, HighPass, 0, b[1]);
  if (std::vector<TStage> s = Try(0, Butterworth); !s.empty()) return s;
  const auto Residual = [&](double PR) {
    const double FC = CutoffFor(NPoles, HighPass, PR, b[1]);
    return -Denominator(ChebStages(NPoles, HighPass, FC, PR))[4] - b[2];
  };
  // Ripples from 1E-12 % up: below, the design equals the Butterworth one to the last digit.
  const double PR = Bisect(1e-12, 29, Residual);
  return Try(PR, CutoffFor(NPoles, HighPass, PR, b[1]));
}

// Runs one second-order section over x in place, from a zero state, forward or backward.
void RunSection(const TStage& s, std::vector<double>& x, bool Backward) {
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  const std::size_t n = x.size();
  for (std::size_t j = 0; j < n; ++j) {
    double& v = x[Backward ? n - 1 - j : j];
    const double y = s.a0 * v + s.a1 * x1 + s.a2 * x2 + s.b1 * y1 + s.b2 * y2;
    x2 = x1;
    x1 = v;
    y2 = y1;
    y1 = y;
    v = y;
  }
}

// The stages each scaled to unit gain at zero frequency (low-pass) or at half the sampling
// rate (high-pass): together the design's transfer function, which has unit gain there.
std::vector<TStage> UnitGainStages(std::vector<TStage> stages, Boolean HighPass) {
  for (TStage& s : stages) {
    const double g = HighPass ? (s.a0 - s.a1 + s.a2) / (1 + s.b1 - s.b2)
                              : (s.a0 + s.a1 + s.a2) / (1 - s.b1 - s.b2);
    s.a0 /= g;
    s.a1 /= g;
    s.a2 /= g;
  }
  return stages;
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

  const TExpanded e = Expand(ChebStages(NPoles, HighPass, Cutoff, Ripple), HighPass);
  A0 = e.A0;
  if (Coeffs == nullptr) return;
  Coeffs->Resize(2, NPoles);
  for (Integer k = 1; k <= NPoles; ++k) {
    Coeffs->SetVal(1, k, e.a[static_cast<std::size_t>(k)]);
    Coeffs->SetVal(2, k, e.b[static_cast<std::size_t>(k)]);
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
  std::vector<double> z;
  const std::vector<TStage> stages = RecognizeDesign(static_cast<Integer>(NP), A0, a, b);
  if (!stages.empty()) {
    // The design's stages in cascade, each from a zero state: the same transfer function and
    // the same start as the direct form below, without its instability.
    const std::vector<TStage> sections = UnitGainStages(stages, IsHighPass(A0, a));
    for (const TStage& s : sections) RunSection(s, x, false);
    for (const TStage& s : sections) RunSection(s, x, true);
    z = std::move(x);
  } else {
    // Forward; terms before the start are 0.
    std::vector<double> y(Len, 0.0);
    for (std::size_t i = 0; i < Len; ++i) {
      double v = A0 * x[i];
      for (std::size_t k = 1; k <= NP && k <= i; ++k) v += a[k] * x[i - k] + b[k] * y[i - k];
      y[i] = v;
    }
    // Backward over the forward result; terms beyond the end are 0.
    z.assign(Len, 0.0);
    for (std::size_t i = Len; i-- > 0;) {
      double v = A0 * y[i];
      for (std::size_t k = 1; k <= NP && i + k < Len; ++k) v += a[k] * y[i + k] + b[k] * z[i + k];
      z[i] = v;
    }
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
