// Windowed-sinc filter kernels: low-pass, and from it by spectral inversion and addition the
// high-pass, band-stop and band-pass kernels.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "numerics/KYT_math2.h"

namespace kyt {

namespace {

// Computes filter weights in the time domain. The low-pass is a sinc, tapered by a window on
// request and scaled to sum 1; the high-pass is its negative plus a unit impulse, the band-stop a
// low-pass plus a high-pass, and the band-pass the inverted band-stop. The array versions do the
// arithmetic; the TVector versions run them on a local array and pass it to StoreKernel.
constexpr double kPi = std::numbers::pi;

// Negates every element and adds 1 at the centre L div 2 + 1 (index L div 2).
void InvertSpectrum(TDoubleArray& Kernel) {
  if (Kernel.empty()) return;
  for (double& x : Kernel) x = -x;
  // The impulse must sit on the low-pass centre tap, c - 1 = L / 2 there. Weights that sum to 1
  // then sum to 0, and the reverse.
  Kernel[Kernel.size() / 2] += 1.0;
}

// Resizes the vector to the kernel's length (its events) and stores the kernel; nothing for a
// null vector or an empty kernel.
void StoreKernel(const TDoubleArray& Values, TVector* Kernel) {
  if (Kernel == nullptr || Values.empty()) return;
  Kernel->SetNrOfElem(static_cast<Integer>(Values.size()));
  std::copy(Values.begin(), Values.end(), Kernel->Values().begin());
  Kernel->SetIsEmpty(false);
  Kernel->Changed();
}

}  // namespace

void CalcSincLPKernel(Integer Length, Double Cutoff, Integer Window, TDoubleArray& Kernel) {
  const std::size_t L = Length > 0 ? static_cast<std::size_t>(Length) : 0;
  Kernel.assign(L, 0.0);
  if (L == 0) return;
  const double fc = std::clamp(Cutoff, 0.0, 0.5);
  const std::ptrdiff_t c = static_cast<std::ptrdiff_t>(L / 2 + 1);
  // With L + 1 as divisor x stays strictly between 0 and 1, so the end taps miss the points where
  // the second window is 0. For L = 5 the centre i = 3 gives x = 0.5, the peak.
  const double Lp1 = static_cast<double>(L) + 1.0;
  double Sum = 0;
  for (std::size_t k = 0; k < L; ++k) {
    const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(k) + 1;
    const double d = static_cast<double>(i - c);
    // At the centre d is 0 and the quotient would be 0 / 0; its limit is 2 pi fc.
    double v = i == c ? 2 * kPi * fc : std::sin(2 * kPi * fc * d) / d;
    const double x = static_cast<double>(i) / Lp1;
    if (Window == 1)
      v *= 0.54 - 0.46 * std::cos(2 * kPi * x);
    else if (Window == 2)
      v *= 0.42 - 0.5 * std::cos(2 * kPi * x) + 0.08 * std::cos(4 * kPi * x);
    Kernel[k] = v;
    Sum += v;
  }
  // Scaling to sum 1 passes a constant signal unchanged. A cutoff of 0 makes every tap 0, and the
  // kernel stays zero.
  if (Sum != 0)
    for (double& v : Kernel) v /= Sum;
}

void CalcSincHPKernel(Integer Length, Double Cutoff, Integer Window, TDoubleArray& Kernel) {
  CalcSincLPKernel(Length, Cutoff, Window, Kernel);
  InvertSpectrum(Kernel);
}

void CalcSincBSKernel(Integer Length, Double Freq1, Double Freq2, Integer Window,
                      TDoubleArray& Kernel) {
  TDoubleArray High;
  CalcSincLPKernel(Length, std::min(Freq1, Freq2), Window, Kernel);
  CalcSincHPKernel(Length, std::max(Freq1, Freq2), Window, High);
  // The weights sum to 1 + 0 = 1. Equal frequencies leave just the centre impulse, up to rounding.
  for (std::size_t k = 0; k < Kernel.size(); ++k) Kernel[k] += High[k];
}

void CalcSincBPKernel(Integer Length, Double Freq1, Double Freq2, Integer Window,
                      TDoubleArray& Kernel) {
  CalcSincBSKernel(Length, Freq1, Freq2, Window, Kernel);
  InvertSpectrum(Kernel);
}

void CalcSincLPKernel(Integer Length, Double Cutoff, Integer Window, TVector* Kernel) {
  TDoubleArray Values;
  CalcSincLPKernel(Length, Cutoff, Window, Values);
  StoreKernel(Values, Kernel);
}

void CalcSincHPKernel(Integer Length, Double Cutoff, Integer Window, TVector* Kernel) {
  TDoubleArray Values;
  CalcSincHPKernel(Length, Cutoff, Window, Values);
  StoreKernel(Values, Kernel);
}

void CalcSincBSKernel(Integer Length, Double Freq1, Double Freq2, Integer Window, TVector* Kernel) {
  TDoubleArray Values;
  CalcSincBSKernel(Length, Freq1, Freq2, Window, Values);
  StoreKernel(Values, Kernel);
}

void CalcSincBPKernel(Integer Length, Double Freq1, Double Freq2, Integer Window, TVector* Kernel) {
  TDoubleArray Values;
  CalcSincBPKernel(Length, Freq1, Freq2, Window, Values);
  StoreKernel(Values, Kernel);
}

}  // namespace kyt
