// The spectrum of a sampled signal by the fast Fourier transform: 64 samples taken every
// millisecond of 0.2 + sin(2 pi 125 t) + 0.5 cos(2 pi 250 t), transformed by TFastFourier,
// then the lines that carry power with their frequencies, amplitudes and Fourier coefficients,
// and the signal's RMS value from the spectrum.
//
// The numbers were checked with numpy (python3):
//   import numpy as np
//   t = np.arange(64) * 1e-3
//   x = 0.2 + np.sin(2*np.pi*125*t) + 0.5*np.cos(2*np.pi*250*t)
//   X = np.fft.fft(x); f = np.fft.fftfreq(64, 1e-3)
//   # lines 0, 8, 16 (0, 125, 250 Hz); amplitudes |X_0|/64 = 0.2, 2|X_8|/64 = 1.0,
//   # 2|X_16|/64 = 0.5; cosine coefficients 2 Re(X)/64 = 0.2 (line 0: Re/64), 0, 0.5;
//   # sine coefficients -2 Im(X)/64 = 0, 1.0, 0
//   np.sqrt(np.mean(x**2))             # RMS 0.8155 (= sqrt(0.04 + 0.5 + 0.125))
#include <cmath>
#include <cstdio>
#include <numbers>

#include "numerics/KYT_fourier.h"

int main() {
  using namespace kyt;
  const Integer N = 64;
  const Double dt = 1e-3;  // sampling time in seconds
  TFastFourier Fft;
  Fft.SetSpectrumSize(N);
  Fft.SetWeightingWindow(fwRectangle);
  for (Integer i = 1; i <= N; ++i) {
    const Double t = (i - 1) * dt;
    Fft.SetRealSpec(i, 0.2 + std::sin(2 * std::numbers::pi * 125 * t) +
                           0.5 * std::cos(2 * std::numbers::pi * 250 * t));
  }
  Fft.Transform();

  // Rounding leaves values such as -1E-17 where the exact result is 0: print those as 0.
  const auto Clean = [](Double v) { return std::fabs(v) < 1e-9 ? 0.0 : v; };
  std::printf("line  frequency  amplitude  cosine  sine\n");
  for (Integer k = 0; k <= N / 2; ++k) {
    if (Fft.Magnitude(k) < 1e-9) continue;
    std::printf("%4d  %6.1f Hz  %9.4f  %6.3f  %5.3f\n", k, Fft.FreqOfLine(k, dt), Fft.Magnitude(k),
                Clean(Fft.FourSerCosCoeff(k)), Clean(Fft.FourSerSinCoeff(k)));
  }
  std::printf("RMS from the spectrum: %.4f\n", Fft.RMS(0, N / 2));

  // A length that is no power of two is refused with the component's name in the message.
  try {
    Fft.SetSpectrumSize(100);
  } catch (const EKYTFourierError& e) {
    std::printf("100 samples: %s\n", e.what());
  }
  return 0;
}
