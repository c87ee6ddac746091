#include "numerics/KYT_wavelet.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <new>

#include "numerics/detail/container_support.h"
#include "numerics/detail/transform_size.h"
#include "numerics/fourier/fft_engine.h"

namespace kyt {

namespace {

// Orthonormal Daubechies scaling filters D2 (Haar), D4 and D6: the coefficients sum to sqrt(2)
// and their squares to 1.
constexpr std::array<Double, 2> kD2 = {0.7071067811865476, 0.7071067811865476};
constexpr std::array<Double, 4> kD4 = {0.48296291314453416, 0.8365163037378079, 0.2241438680420134,
                                       -0.12940952255126037};
constexpr std::array<Double, 6> kD6 = {0.33267055295008263,  0.8068915093110925,
                                       0.45987750211849154,  -0.13501102001025458,
                                       -0.08544127388202666, 0.03522629188570953};

TDoubleArray ScalingFilter(Integer Order) {
  switch (Order) {
    case 1:
      return {kD2.begin(), kD2.end()};
    case 2:
      return {kD4.begin(), kD4.end()};
    default:
      return {kD6.begin(), kD6.end()};
  }
}

}  // namespace

TWavelet1D::TWavelet1D(TComponent* AOwner) : TComponent(AOwner) {
  SetOrder(2);
  SetSize(256);
}

void TWavelet1D::RaiseError(StringView Problem) const {
  throw EKYTWaveletError(detail::ComponentMessage(*this, Problem));
}

void TWavelet1D::SetOrder(Integer value) {
  if (value < 1 || value > 3) RaiseError(u"invalid order of Daubechies wavelet family");
  TDoubleArray h = ScalingFilter(value);
  const std::size_t L = h.size();
  // The quadrature mirror of h: g[j] = (-1)^j * h[L-1-j].
  TDoubleArray g(L);
  for (std::size_t j = 0; j < L; ++j) g[j] = (j % 2 == 0) ? h[L - 1 - j] : -h[L - 1 - j];
  FOrder = value;
  FCoeffsLP = std::move(h);
  FCoeffsHP = std::move(g);
}

void TWavelet1D::SetSize(Integer value) {
  if (!detail::IsTransformSize(value)) RaiseError(u"data length must be power of 2");
  try {
    TDoubleArray Fresh(static_cast<std::size_t>(value), 0.0);
    FData = std::move(Fresh);
  } catch (const std::bad_alloc&) {
    throw EKYTWaveletError(detail::HeapMessage(*this));
  }
  FNumData = value;
}

Double TWavelet1D::GetDataVal(Integer ix) const {
  if (ix < 1 || ix > FNumData) return 0.0;
  return FData[static_cast<std::size_t>(ix - 1)];
}

void TWavelet1D::SetDataVal(Integer ix, Double v) {
  if (ix < 1 || ix > FNumData) return;
  FData[static_cast<std::size_t>(ix - 1)] = v;
}

void TWavelet1D::Clear() {
  std::fill(FData.begin(), FData.end(), 0.0);
}

void TWavelet1D::Transform(Integer Level) {
  DoWLT(Level, false);
}

void TWavelet1D::InverseTransform(Integer Level) {
  DoWLT(Level, true);
}

TDoubleArray TWavelet1D::WorkArray() const {
  try {
    return TDoubleArray(static_cast<std::size_t>(FNumData));
  } catch (const std::bad_alloc&) {
    throw EKYTWaveletError(detail::HeapMessage(*this));
  }
}

void TWavelet1D::SingleStep(Boolean inverse) {
  if (FNumData < 2) return;
  DoWLT(1, inverse, true);
}

// The steps run in units of a power of two near the largest sample where that is huge (the
// coefficients grow up to sqrt(n) times the largest sample, partial sums up to twice that) or
// subnormal (products with the filters would lose digits): see detail::InTransformUnits.
void TWavelet1D::DoWLT(Integer Level, bool inverse, bool Whole) {
  if (FNumData < 2) return;
  if (Level < 1) Level = 1;
  TDoubleArray Work = WorkArray();
  const int LogN = std::countr_zero(static_cast<Cardinal>(FNumData));
  detail::InTransformUnits(FData.data(), FData.size(), std::ldexp(1.0, 1021 - LogN), [&] {
    if (Whole) {
      PartialWLT(FNumData, inverse, Work.data());
      return;
    }
    Integer Steps = 0;
    if (!inverse) {
      for (Integer len = FNumData; len >= 2 && Steps < Level; len /= 2, ++Steps)
        PartialWLT(len, false, Work.data());
    } else {
      for (Integer len = 2; len <= FNumData && Steps < Level; len *= 2, ++Steps)
        PartialWLT(len, true, Work.data());
    }
  });
}

// One step on FData[0 .. len-1] through the work array Work (len Doubles). Position p of the
// sum is 2i + k - L + 2, which never exceeds len - 1, so only positions left of the start need
// the extension; len is a power of two, so "mod len" is a mask.
void TWavelet1D::PartialWLT(Integer len, bool inverse, Double* Work) {
  if (len < 2) return;
  const Integer half = len / 2;
  const Integer L = static_cast<Integer>(FCoeffsLP.size());
  const Integer Mask = len - 1;
  const Double* h = FCoeffsLP.data();
  const Double* g = FCoeffsHP.data();
  Double* x = FData.data();
  const TWLSigExtMode Mode = FWLSigExtMode;
  // The sample index of position p, or -1 when the term is dropped (zero padding).
  auto Resolve = [Mode, Mask](Integer p) -> Integer {
    if (p >= 0) return p;
    switch (Mode) {
      case wseZeroPad:
        return -1;
      case wseSymmetric:
        return (-1 - p) & Mask;
      default:
        return p & Mask;  // two's complement: p mod len for negative p
    }
  };
  std::fill(Work, Work + len, 0.0);
  // Terms left of the start occur for i < L/2 - 1 only; from there on the positions are
  // 2i - L + 2 + k themselves (the same sums in the same order, without the extension).
  const Integer Inner = std::min(half, L / 2 - 1);
  for (Integer i = 0; i < Inner; ++i) {
    for (Integer k = 0; k < L; ++k) {
      const Integer p = Resolve(2 * i + k - L + 2);
      if (p < 0) continue;
      if (!inverse) {
        Work[i] += h[k] * x[p];
        Work[half + i] += g[k] * x[p];
      } else {
        Work[p] += h[k] * x[i];
        Work[p] += g[k] * x[half + i];
      }
    }
  }
  for (Integer i = Inner; i < half; ++i) {
    const Integer p0 = 2 * i - L + 2;
    if (!inverse) {
      Double a = 0.0, d = 0.0;
      for (Integer k = 0; k < L; ++k) {
        a += h[k] * x[p0 + k];
        d += g[k] * x[p0 + k];
      }
      Work[i] = a;
      Work[half + i] = d;
    } else {
      const Double a = x[i], d = x[half + i];
      for (Integer k = 0; k < L; ++k) {
        Work[p0 + k] += h[k] * a;
        Work[p0 + k] += g[k] * d;
      }
    }
  }
  std::copy(Work, Work + len, x);
}

}  // namespace kyt
