// TFastFourier: samples, windows, spectra and extremes. The transform itself is in
// fft_engine.cpp.
#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <numbers>

#include "core/KYT_univconst.h"
#include "numerics/KYT_fourier.h"
#include "numerics/detail/container_support.h"
#include "numerics/detail/extremes.h"
#include "numerics/detail/stable_sums.h"
#include "numerics/detail/transform_size.h"
#include "numerics/fourier/fft_engine.h"

namespace kyt {

namespace {

constexpr Double kPi = std::numbers::pi;

// Cosine-sum windows a0 + a1 cos(theta) + a2 cos(2 theta) + a3 cos(3 theta), theta measured
// from the centre of the block.
struct TCosineSum {
  Double a0, a1, a2, a3;
};
constexpr Double kHammingA0 = 0.543478261;
constexpr TCosineSum kHamming = {kHammingA0, 1 - kHammingA0, 0, 0};
constexpr TCosineSum kBlackman = {0.42659, 0.49656, 0.076848, 0};
constexpr TCosineSum kBlackmanHarris = {0.35875, 0.48829, 0.14128, 0.01168};
constexpr TCosineSum kBlackmanNuttall = {0.3635819, 0.4891775, 0.1365995, 0.0106411};

}  // namespace

TFastFourier::TFastFourier(TComponent* AOwner) : TComponent(AOwner) {
  try {
    FData.assign(2 * 256, 0.0);
    FUserWgt.assign(256, 1.0);
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  FNumData = 256;
}

TFastFourier::~TFastFourier() = default;

void TFastFourier::RaiseError(StringView Problem) const {
  throw EKYTFourierError(detail::ComponentMessage(*this, Problem));
}

void TFastFourier::RaiseHeapError() const {
  throw EKYTFourierError(detail::HeapMessage(*this));
}

void TFastFourier::SetSpectrumSize(Integer value) {
  if (!detail::IsTransformSize(value)) RaiseError(u"data length must be power of 2");
  TDoubleArray Data, Wgt;
  try {
    Data.assign(2 * static_cast<std::size_t>(value), 0.0);
    Wgt.assign(static_cast<std::size_t>(value), 0.0);
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  FData = std::move(Data);
  FUserWgt = std::move(Wgt);
  FNumData = value;
  FPlan.reset();
  FMaxValuesValid = false;
}

void TFastFourier::SetTukeyAlpha(Double value) {
  FTukAlpha = std::clamp(value, 0.0, 1.0);
}

// ---- samples ----

Double TFastFourier::RealSpec(Integer ix) const {
  return (ix >= 1 && ix <= FNumData) ? Re(ix - 1) : 0.0;
}

Double TFastFourier::ImagSpec(Integer ix) const {
  return (ix >= 1 && ix <= FNumData) ? Im(ix - 1) : 0.0;
}

void TFastFourier::SetRealSpec(Integer ix, Double value) {
  if (ix < 1 || ix > FNumData) return;
  FData[2 * static_cast<std::size_t>(ix - 1)] = value;
  FMaxValuesValid = false;
}

void TFastFourier::SetImagSpec(Integer ix, Double value) {
  if (ix < 1 || ix > FNumData) return;
  FData[2 * static_cast<std::size_t>(ix - 1) + 1] = value;
  FMaxValuesValid = false;
}

Double TFastFourier::WgtFunction(Integer ix) const {
  return (ix >= 1 && ix <= FNumData) ? FUserWgt[static_cast<std::size_t>(ix - 1)] : 0.0;
}

void TFastFourier::SetWgtFunction(Integer ix, Double value) {
  if (ix >= 1 && ix <= FNumData) FUserWgt[static_cast<std::size_t>(ix - 1)] = value;
}

void TFastFourier::Clear() {
  std::fill(FData.begin(), FData.end(), 0.0);
  FMaxValuesValid = false;
}

void TFastFourier::ClearReal() {
  for (std::size_t k = 0; k < FData.size(); k += 2) FData[k] = 0.0;
  FMaxValuesValid = false;
}

void TFastFourier::ClearImag() {
  for (std::size_t k = 1; k < FData.size(); k += 2) FData[k] = 0.0;
  FMaxValuesValid = false;
}

// ---- transforms ----

void TFastFourier::ApplyWindow() {
  const Integer N = FNumData;
  const Double Nd = N;
  auto Weight = [&](Integer i, Double w) {
    FData[2 * static_cast<std::size_t>(i - 1)] *= w;
    FData[2 * static_cast<std::size_t>(i - 1) + 1] *= w;
  };
  auto CosineSum = [&](const TCosineSum& c) {
    for (Integer i = 1; i <= N; ++i) {
      const Double theta = 2 * kPi * (i - Nd / 2) / Nd;
      Weight(i, c.a0 + c.a1 * std::cos(theta) + c.a2 * std::cos(2 * theta) +
                    c.a3 * std::cos(3 * theta));
    }
  };
  switch (FWgtWin) {
    case fwRectangle:
      break;
    case fwTriangle:
      for (Integer i = 1; i <= N / 2; ++i) {
        Weight(i, 2 * i / Nd);
        Weight(N - i + 1, 2 * i / Nd);
      }
      break;
    case fwCos2:
      for (Integer i = 1; i <= N; ++i) {
        const Double c = std::cos(kPi * (i - Nd / 2) / Nd);
        Weight(i, c * c);
      }
      break;
    case fwGauss:
      for (Integer i = 1; i <= N; ++i) {
        const Double u = 6 * (i - Nd / 2) / Nd;
        Weight(i, std::exp(-u * u / 2));
      }
      break;
    case fwHamming:
      CosineSum(kHamming);
      break;
    case fwBlackman:
      CosineSum(kBlackman);
      break;
    case fwBlkmHarris:
      CosineSum(kBlackmanHarris);
      break;
    case fwBlkmNuttall:
      CosineSum(kBlackmanNuttall);
      break;
    case fwTukey: {
      // Tapers of a = alpha N / 2 samples; alpha = 0 leaves every weight at 1.
      const Double a = FTukAlpha * Nd / 2;
      const Double Width = FTukAlpha * Nd;
      for (Integer i = 1; i <= N; ++i) {
        if (i < a) {
          Weight(i, (1 - std::cos(2 * kPi * i / Width)) / 2);
        } else if (i > Nd - a) {
          Weight(i, (1 - std::cos(2 * kPi * (N - i) / Width)) / 2);
        }
      }
      break;
    }
    case fwUserDef:
      for (Integer i = 1; i <= N; ++i) Weight(i, FUserWgt[static_cast<std::size_t>(i - 1)]);
      break;
  }
}

void TFastFourier::DoFFT(bool Inverse) {
  const int LogN = std::countr_zero(static_cast<Cardinal>(FNumData));
  if (!FPlan || FPlan->LogN() != LogN) {
    try {
      FPlan = std::make_unique<detail::TFFTPlan>(LogN);
    } catch (const std::bad_alloc&) {
      RaiseHeapError();
    }
  }
  // A line is at most 2 N times the largest part B of the samples, and so is every partial sum
  // of the butterflies: for B from 2^(1021 - log2 N) on they could overflow (and infinities of
  // both signs meet as NaN). Such samples are transformed divided by a power of two near B
  // (exact) and the result multiplied back: a part beyond the Double range is an infinity of its
  // sign, every other part is finite. Samples below 2^-969 are transformed in the same way (the
  // result rounded once when multiplied back). Samples holding an infinity or NaN are
  // transformed as they are.
  // User weights may have any size: the units are then taken from the weighted samples. The
  // other windows lie within [0, 1] and weight the samples in the units (subnormal samples
  // weighted as they are would be rounded to the subnormal numbers' coarse steps).
  const bool UserWeights = FWgtWin == fwUserDef;
  if (!Inverse && UserWeights) ApplyWindow();
  detail::InTransformUnits(FData.data(), FData.size(), std::ldexp(1.0, 1021 - LogN), [&] {
    if (!Inverse && !UserWeights) ApplyWindow();
    FPlan->Execute(FData.data(), Inverse);
    if (Inverse) {
      const Double Scale = 1.0 / FNumData;  // exact: N is a power of two
      for (Double& v : FData) v *= Scale;
    }
  });
  FMaxValuesValid = false;
}

void TFastFourier::Transform() {
  DoFFT(false);
}

void TFastFourier::InverseTransform() {
  DoFFT(true);
}

// ---- spectra ----

namespace {

// The squares of the parts of line k (X_k and, for k >= 1, X_(N-k)) of the interleaved
// samples, summed in units of a power of two near the largest part.
detail::TScaledSquares LineSquares(const TDoubleArray& X, Integer N, Integer k) {
  const auto Re = [&](Integer j) { return X[2 * static_cast<std::size_t>(j)]; };
  const auto Im = [&](Integer j) { return X[2 * static_cast<std::size_t>(j) + 1]; };
  return detail::SumOfSquaredDeviations([&](auto Take) {
    Take(Re(k));
    Take(Im(k));
    if (k != 0) {
      Take(Re(N - k));
      Take(Im(N - k));
    }
  });
}

}  // namespace

// The plain sums of squares where they keep their digits; lines whose squares would under- or
// overflow (spectra far below 1E-154 or above 1E154) are summed in units of a power of two
// near their largest part, and the results scaled back (a power beyond the Double range is
// infinity, a magnitude is finite wherever its true value is).
Double TFastFourier::LinePower(Integer k) const {
  const Double p = Re(k) * Re(k) + Im(k) * Im(k);
  if (k == 0)
    return detail::SquaresInRange(p) ? p
                                     : detail::ScaledQuotient(LineSquares(FData, FNumData, k), 1.0);
  const Integer k2 = FNumData - k;
  const Double q = p + Re(k2) * Re(k2) + Im(k2) * Im(k2);
  return detail::SquaresInRange(q) ? q
                                   : detail::ScaledQuotient(LineSquares(FData, FNumData, k), 1.0);
}

Double TFastFourier::LineMagnitude(Integer k) const {
  if (k == 0) return detail::Modulus(Re(0), Im(0));
  const Integer k2 = FNumData - k;
  const Double r = Re(k) + Re(k2), i = Im(k) - Im(k2);
  if (std::isfinite(r) && std::isfinite(i)) return detail::Modulus(r, i);
  // The sum of two parts overflowed: half of it, doubled at the end.
  return 2 * detail::Modulus(Re(k) / 2 + Re(k2) / 2, Im(k) / 2 - Im(k2) / 2);
}

Double TFastFourier::PowerSpec(Integer ix) const {
  if (!IsLine(ix)) return 0.0;
  const Double p = LinePower(ix);
  // A power whose sum overflowed, or lost its digits, is divided by N in its unit.
  return detail::SquaresInRange(p)
             ? p / FNumData
             : detail::ScaledQuotient(LineSquares(FData, FNumData, ix), FNumData);
}

Double TFastFourier::Magnitude(Integer ix) const {
  return IsLine(ix) ? LineMagnitude(ix) / FNumData : 0.0;
}

Double TFastFourier::Phase(Integer ix) const {
  if (ix < 1 || ix > FNumData / 2) return 0.0;
  if (Re(ix) == 0) return Im(ix) > 0 ? kPi / 2 : -kPi / 2;
  return std::atan(Im(ix) / Re(ix));
}

Double TFastFourier::FourSerCosCoeff(Integer n) const {
  if (n == 0) return Re(0) / FNumData;
  if (n < 1 || n > FNumData / 2) return 0.0;
  return (Re(n) + Re(FNumData - n)) / FNumData;
}

Double TFastFourier::FourSerSinCoeff(Integer n) const {
  if (n < 1 || n > FNumData / 2) return 0.0;
  return (Im(n) - Im(FNumData - n)) / FNumData;
}

Double TFastFourier::FreqOfLine(Integer ix, Double SampleTime) const {
  if (ix < 1 || ix > FNumData / 2) return 0.0;
  return ix / SampleTime / FNumData;
}

Integer TFastFourier::LineOfFreq(Double f, Double SampleTime) const {
  // Rounded and range-tested as a Double, so that huge or NaN products never reach an integer
  // conversion.
  const Double r = std::nearbyint(f * FNumData * SampleTime);
  if (!(r >= 1 && r <= FNumData / 2)) return 0;
  return static_cast<Integer>(r);
}

Double TFastFourier::RMS(Integer FirstIx, Integer LastIx) const {
  const Integer Top = FNumData / 2;
  FirstIx = std::clamp(FirstIx, 0, Top);
  LastIx = std::clamp(LastIx, 0, Top);
  if (FirstIx > LastIx) std::swap(FirstIx, LastIx);
  Double S = 0;
  for (Integer k = FirstIx; k <= LastIx; ++k) S += LinePower(k);
  if (detail::SquaresInRange(S)) return std::sqrt(S) / FNumData;
  // Tiny or huge spectra: every part in units of a power of two near the largest.
  const detail::TScaledSquares q = detail::SumOfSquaredDeviations([&](auto Take) {
    for (Integer k = FirstIx; k <= LastIx; ++k) {
      Take(Re(k));
      Take(Im(k));
      if (k != 0) {
        Take(Re(FNumData - k));
        Take(Im(FNumData - k));
      }
    }
  });
  return detail::ScaledRoot(q, 1.0) / FNumData;
}

// ---- extremes ----

const TFastFourier::TExtremes& TFastFourier::Extremes() const {
  if (FMaxValuesValid) return FExtremes;
  TExtremes e;
  // From the first number, not from a large constant, so that samples of every magnitude are
  // found; -+uc_MaxDouble only where there is no number.
  detail::TValueExtremes Real, Imag;
  for (Integer k = 0; k < FNumData; ++k) {
    Real.Take(Re(k));
    Imag.Take(Im(k));
  }
  const auto Big = static_cast<Double>(uc_MaxDouble);
  e.MaxReal = Real.Max(-Big);
  e.MinReal = Real.Min(Big);
  e.MaxImag = Imag.Max(-Big);
  e.MinImag = Imag.Min(Big);
  const Integer Top = FNumData / 2;
  // NaN lines are passed over as for the parts; where there are lines but none is a number
  // the maximum is NaN (not the 0 of a block without lines).
  detail::TValueExtremes Power, Magni;
  for (Integer k = 1; k < Top; ++k) Power.Take(PowerSpec(k));
  for (Integer k = 1; k <= Top; ++k) Magni.Take(LineMagnitude(k));
  const Double NoNumber = std::numeric_limits<Double>::quiet_NaN();
  e.MaxPower = Top > 1 ? Power.Max(NoNumber) : 0.0;
  e.MaxMagni = Top > 0 ? Magni.Max(NoNumber) / FNumData : 0.0;
  FExtremes = e;
  FMaxValuesValid = true;
  return FExtremes;
}

Double TFastFourier::PowerMax() const {
  return Extremes().MaxPower;
}
Double TFastFourier::MagniMax() const {
  return Extremes().MaxMagni;
}
Double TFastFourier::RealMax() const {
  return Extremes().MaxReal;
}
Double TFastFourier::ImagMax() const {
  return Extremes().MaxImag;
}
Double TFastFourier::RealMin() const {
  return Extremes().MinReal;
}
Double TFastFourier::ImagMin() const {
  return Extremes().MinImag;
}

}  // namespace kyt
