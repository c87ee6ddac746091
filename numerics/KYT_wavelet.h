// KYT_wavelet: the one-dimensional discrete wavelet transform of the Daubechies family.
//
// TWavelet1D holds a signal of n samples (n a power of two, 1 .. 2^23) and transforms it in
// place with the orthonormal Daubechies filters of 2, 4 or 6 coefficients (Order 1, 2, 3; order
// 1 is the Haar wavelet). One step on the first len samples x (len = 2 * half) writes
//
//   a[i] = sum_k h[k] * x[2i + k - L + 2],   d[i] = sum_k g[k] * x[2i + k - L + 2]
//
// for i = 0 .. half-1, k = 0 .. L-1 (L = 2 * Order, g[k] = (-1)^k * h[L-1-k]) into x[0 .. half-1]
// (approximation) and x[half .. len-1] (detail). Only positions left of the start can be
// negative; SignalExtMode says where they come from: wseWrap x[p mod len] (periodic),
// wseZeroPad 0, wseSymmetric x[-1-p] (mirror about the start, then taken mod len). These are
// the first half coefficients of a single-level DWT with PyWavelets' modes "periodic", "zero"
// and "symmetric". The inverse step is the transpose of the forward step: with wseWrap it undoes
// the forward step (up to rounding); with the other two modes it reconstructs only the samples
// away from the ends of the segment (the first and last L - 2 may differ: the extended terms at
// the left end stand for samples of the right end).
//
// Transform(Level) applies steps to the lengths n, n/2, ... (at most Level steps, down to
// length 2); InverseTransform(Level) applies inverse steps to the lengths 2, 4, ..., 2^Level
// (at most n), so it undoes a Transform that went down to length 2 when Level >= log2 n, but
// not a shallower one. A step costs len * L multiply-adds and one work array of len Doubles.
//
// Samples near the top of the Double range or below its normal numbers are transformed in units
// of a power of two near the largest one and the result multiplied back: a coefficient beyond
// the Double range is an infinity of its sign, every other one is finite and rounded once.
//
// Errors raise EKYTWaveletError with the component's name in the text and leave the component
// unchanged. A component is used from one thread at a time.
#pragma once

#include "core/KYT_kytbase.h"

namespace kyt {

// Error class of the wavelet unit.
KYT_DECLARE_EXCEPTION(EKYTWaveletError, EKYTError);

// How samples left of the start of the signal are obtained.
enum TWLSigExtMode : std::uint8_t { wseWrap, wseZeroPad, wseSymmetric };
enum TWaveletFamily : std::uint8_t { wlfDaubechies };

class TWavelet1D : public TComponent {
 public:
  KYT_CLASSNAME(TWavelet1D)
  // Family wlfDaubechies, Order 2 (D4), 256 zero samples, wseWrap. EKYTWaveletError
  // "Component "<name>": not enough memory on heap" when the signal cannot be allocated.
  explicit TWavelet1D(TComponent* AOwner = nullptr);

  TWaveletFamily WaveletFamily() const { return FWaveletFam; }
  void SetWaveletFamily(TWaveletFamily value) { FWaveletFam = value; }

  // Order 1 .. 3 selects the filters with 2, 4, 6 coefficients; the signal is kept.
  // EKYTWaveletError "Component "<name>": invalid order of Daubechies wavelet family" otherwise.
  Integer Order() const { return FOrder; }
  void SetOrder(Integer value);
  // The low-pass (scaling) filter h and the high-pass (wavelet) filter g of the order, 2 * Order
  // coefficients each.
  const TDoubleArray& LowPassFilter() const { return FCoeffsLP; }
  const TDoubleArray& HighPassFilter() const { return FCoeffsHP; }

  // Signal length n. Setting it clears the signal to n zeros; n must be a power of two from 1
  // to 2^23, otherwise EKYTWaveletError "Component "<name>": data length must be power of 2"
  // (or the heap text when the signal cannot be allocated).
  Integer Size() const { return FNumData; }
  void SetSize(Integer value);

  TWLSigExtMode SignalExtMode() const { return FWLSigExtMode; }
  void SetSignalExtMode(TWLSigExtMode value) { FWLSigExtMode = value; }

  // Sample ix (1-based); 0.0 outside 1 .. n, where writes are ignored.
  Double Data(Integer ix) const { return GetDataVal(ix); }
  void SetData(Integer ix, Double v) { SetDataVal(ix, v); }
  Double GetDataVal(Integer ix) const;
  void SetDataVal(Integer ix, Double v);

  // All samples := 0.
  void Clear();
  // Forward transform over Level levels (Level < 1 counts as 1); nothing for n < 2.
  void Transform(Integer Level);
  // Inverse transform of the lengths 2, 4, ..., up to Level steps and at most n.
  void InverseTransform(Integer Level);
  // One step over the whole signal (len = n), forward or inverse; nothing for n < 2.
  void SingleStep(Boolean inverse);

 private:
  // Level steps (Whole: the one step over the whole signal), in units where the samples need
  // them.
  void DoWLT(Integer Level, bool inverse, bool Whole = false);
  void PartialWLT(Integer len, bool inverse, Double* Work);
  // A work array of n Doubles; the heap error when there is no memory.
  TDoubleArray WorkArray() const;
  [[noreturn]] void RaiseError(StringView Problem) const;

  Integer FNumData = 0;
  TDoubleArray FData;
  Integer FOrder = 0;
  TDoubleArray FCoeffsLP;
  TDoubleArray FCoeffsHP;
  TWLSigExtMode FWLSigExtMode = wseWrap;
  TWaveletFamily FWaveletFam = wlfDaubechies;
};

}  // namespace kyt
