// KYT_fourier: the fast Fourier transform of a block of complex samples.
//
// TFastFourier holds N complex samples (N a power of two, 1 .. 2^23), weights them with a
// window, transforms them in place and derives spectra from the result.
//
// Conventions (n, k = 0 .. N-1):
//   Transform:         X_k = sum_n w_n x_n exp(+2 pi i n k / N)   (no scaling; w the window)
//   InverseTransform:  x_n = (1/N) sum_k X_k exp(-2 pi i n k / N)  (no window)
// so Transform is N times numpy.fft.ifft of the weighted samples and InverseTransform is
// numpy.fft.fft divided by N. Both leave the result in natural order in the same storage;
// InverseTransform after Transform gives back the weighted samples.
//
// Accuracy: a radix-2 transform with twiddle factors from tables (not a recurrence). With
// u = 2^-53 and L = log2 N, the computed X satisfies ||X - X_exact||_2 <= 7 u L ||X_exact||_2
// (the classical bound of Higham, "Accuracy and Stability of Numerical Algorithms" 24.1, for
// twiddles within 2 ulp); for data without special structure the error is typically near
// u sqrt(L) ||X||_2 / sqrt(N) per line. The inverse is bounded alike.
//
// Samples whose largest part B reaches 2^(1021 - log2 N) (near the largest Double, where the
// butterflies' sums could overflow) are transformed in units of a power of two near B and the
// result multiplied back: a part of the result beyond the Double range is an infinity of its
// sign, never NaN, and every other part is finite. The spectra and the inverse of such a stored
// result see those infinities. Samples whose largest part lies below 2^-969 (where products
// would fall among the subnormal numbers) are transformed in such units too, so that subnormal
// samples give their transform rounded once.
//
// Samples are addressed 1-based (RealSpec(1) .. RealSpec(N)); spectral lines 0-based: line k is
// sample k + 1, and the spectra are defined for the lines 0 .. N div 2 (0 elsewhere). With
// k' = N - k:
//   PowerSpec(k)  = (|X_k|^2 + |X_k'|^2) / N  (k >= 1; line N/2 counts twice); |X_0|^2 / N
//   Magnitude(k)  = |(Re_k + Re_k') + i (Im_k - Im_k')| / N  (k >= 1); |X_0| / N
//   Phase(k)      = arctan(Im_k / Re_k) in (-pi/2, pi/2), without quadrant correction;
//                   +-pi/2 for Re_k = 0 (sign of Im_k, -pi/2 for 0); 0 for line 0
//   FourSerCosCoeff(n) = (Re_n + Re_n') / N (n >= 1), Re_0 / N;  FourSerSinCoeff(n) =
//                        (Im_n - Im_n') / N (n >= 1), 0 for n = 0
// For samples x_n = sum_m a_m cos(2 pi m n / N) + b_m sin(2 pi m n / N) the cosine and sine
// coefficients are a_m and b_m (m < N/2).
//
// Windows (sample i = 1 .. N, c = i - N/2, theta = 2 pi c / N): fwRectangle none; fwTriangle
// 2i/N rising to 1 and mirrored; fwCos2 cos^2(pi c / N); fwGauss exp(-(6c/N)^2 / 2); fwHamming
// 0.543478261 + 0.456521739 cos theta; fwBlackman, fwBlkmHarris, fwBlkmNuttall cosine sums
// a0 + a1 cos theta + a2 cos 2theta [+ a3 cos 3theta]; fwTukey cosine tapers over TukeyAlpha N/2
// samples at each end; fwUserDef WgtFunction(i). Sample i gets the weight that scipy's periodic
// window of the same kind gives to index i mod N.
//
// Errors raise EKYTFourierError with the component's name in the text and leave the component
// unchanged. A component is used from one thread at a time (the extreme-value getters fill a
// cache).
#pragma once

#include <memory>

#include "core/KYT_kytbase.h"

namespace kyt {

namespace detail {
class TFFTPlan;
}

// Error class of the Fourier unit.
KYT_DECLARE_EXCEPTION(EKYTFourierError, EKYTError);

// The weighting windows that Transform applies.
enum TFastFourierWgtWin : std::uint8_t {
  fwRectangle,
  fwTriangle,
  fwCos2,
  fwGauss,
  fwHamming,
  fwBlackman,
  fwBlkmHarris,
  fwBlkmNuttall,
  fwTukey,
  fwUserDef
};

class TFastFourier : public TComponent {
 public:
  KYT_CLASSNAME(TFastFourier)
  // 256 zero samples, fwRectangle, TukeyAlpha 0, every user weight 1.0. EKYTFourierError
  // "Component "<name>": not enough memory on heap" when the arrays cannot be allocated.
  explicit TFastFourier(TComponent* AOwner = nullptr);
  ~TFastFourier() override;

  // ---- size, window ----
  // N. Setting it clears all samples and sets every user weight to 0. N must be a power of two
  // from 1 to 2^23: otherwise EKYTFourierError "Component "<name>": data length must be power
  // of 2" (or the heap text when the arrays cannot be allocated).
  Integer SpectrumSize() const { return FNumData; }
  void SetSpectrumSize(Integer value);
  TFastFourierWgtWin WeightingWindow() const { return FWgtWin; }
  void SetWeightingWindow(TFastFourierWgtWin value) { FWgtWin = value; }
  // Taper fraction of fwTukey, stored clamped to 0 .. 1 (0 makes the window rectangular).
  Double TukeyAlpha() const { return FTukAlpha; }
  void SetTukeyAlpha(Double value);

  // ---- samples (1-based; 0.0 outside 1 .. N, where writes are ignored) ----
  Double RealSpec(Integer ix) const;
  void SetRealSpec(Integer ix, Double value);
  Double ImagSpec(Integer ix) const;
  void SetImagSpec(Integer ix, Double value);
  // The fwUserDef weight of sample ix.
  Double WgtFunction(Integer ix) const;
  void SetWgtFunction(Integer ix, Double value);
  // All samples, interleaved: real part of sample k (0-based) at 2k, imaginary part at 2k + 1.
  const TDoubleArray& Samples() const { return FData; }

  void Clear();
  void ClearReal();
  void ClearImag();

  // ---- transforms ----
  // Weights the samples in place with WeightingWindow, then transforms them (see above).
  void Transform();
  void InverseTransform();

  // ---- spectra of line ix, 0 <= ix <= N div 2 (0 outside) ----
  Double PowerSpec(Integer ix) const;
  Double Magnitude(Integer ix) const;
  Double Phase(Integer ix) const;
  Double FourSerSinCoeff(Integer n) const;
  Double FourSerCosCoeff(Integer n) const;
  // ix / SampleTime / N for 1 <= ix <= N div 2, else 0 (SampleTime in seconds gives Hz).
  Double FreqOfLine(Integer ix, Double SampleTime) const;
  // f N SampleTime rounded to the nearest integer (halves to even) when that lies in
  // 1 .. N div 2, else 0.
  Integer LineOfFreq(Double f, Double SampleTime) const;
  // sqrt(sum of |X_k|^2 + |X_k'|^2 over the lines FirstIx .. LastIx) / N (|X_0|^2 for line 0);
  // the bounds are clamped to 0 .. N div 2 and exchanged when reversed. The spectra form their
  // sums of squares plainly where those keep their digits, else in units of a power of two
  // near the largest part (spectra far below 1E-154 or above 1E154): a magnitude or RMS is
  // finite wherever its true value is, a power beyond the Double range is infinity.
  Double RMS(Integer FirstIx, Integer LastIx) const;

  // ---- extremes, cached until the samples change ----
  // Largest power over the lines 1 .. N div 2 - 1 and largest magnitude over the lines
  // 1 .. N div 2 (0 when there are none; NaN lines passed over, NaN where no line is a
  // number); extremes of the real and imaginary parts over all samples, at every magnitude
  // (NaN passed over; -+uc_MaxDouble where no sample is a number).
  Double PowerMax() const;
  Double MagniMax() const;
  Double RealMax() const;
  Double ImagMax() const;
  Double RealMin() const;
  Double ImagMin() const;

 private:
  struct TExtremes {
    Double MaxReal, MaxImag, MinReal, MinImag, MaxPower, MaxMagni;
  };
  const TExtremes& Extremes() const;
  void ApplyWindow();
  void DoFFT(bool Inverse);
  [[noreturn]] void RaiseError(StringView Problem) const;
  [[noreturn]] void RaiseHeapError() const;
  Double Re(Integer k) const { return FData[2 * static_cast<std::size_t>(k)]; }
  Double Im(Integer k) const { return FData[2 * static_cast<std::size_t>(k) + 1]; }
  bool IsLine(Integer k) const { return k >= 0 && k <= FNumData / 2; }
  // |X_k|^2 + |X_k'|^2 for k >= 1, |X_0|^2 for k = 0.
  Double LinePower(Integer k) const;
  Double LineMagnitude(Integer k) const;

  Integer FNumData = 0;
  TFastFourierWgtWin FWgtWin = fwRectangle;
  mutable bool FMaxValuesValid = false;
  mutable TExtremes FExtremes{};
  Double FTukAlpha = 0;
  TDoubleArray FUserWgt;
  TDoubleArray FData;
  std::unique_ptr<detail::TFFTPlan> FPlan;  // tables of the current size, made on first use
};

}  // namespace kyt
