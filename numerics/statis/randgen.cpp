// Random numbers from a tabulated density.
#include <algorithm>
#include <cmath>
#include <new>

#include "numerics/KYT_math1.h"
#include "numerics/KYT_statis.h"
#include "platform/rtl/random.h"

namespace kyt {

TRandGen::TRandGen(TComponent* AOwner) : TComponent(AOwner) {
  ResizeTable(500, u": not enough memory on heap");
}

TRandGen::~TRandGen() = default;

void TRandGen::ResizeTable(Integer Size, const char16_t* FailText) {
  try {
    FDistVec.assign(static_cast<std::size_t>(Size), 1.0);
  } catch (const std::bad_alloc&) {
    throw EKYTStatisError(u"Component \"" + Name() + u"\"" + FailText);
  }
  FResolution = Size;
}

void TRandGen::SetResolution(Integer Value) {
  ResizeTable(std::clamp<Integer>(Value, 10, 4000), u": not enough memory");
}

Double TRandGen::BinWidth() const {
  return (FHighBorder - FLowBorder) / FResolution;
}

Double TRandGen::Lambda(Integer ix) const {
  if (ix < 1) return FLowBorder;
  if (ix > FResolution) return FHighBorder;
  return FLowBorder + (ix - 1) * BinWidth();
}

Double TRandGen::Probability(Integer ix) const {
  if (ix < 1 || ix > FResolution || FDistVec.empty()) return 0;
  return FDistVec[static_cast<std::size_t>(ix - 1)];
}

void TRandGen::SetProbability(Integer ix, Double Value) {
  if (ix < 1 || ix > FResolution || FDistVec.empty()) return;
  FDistVec[static_cast<std::size_t>(ix - 1)] = std::clamp(Value, 0.0, 1.0);
}

Integer TRandGen::IndexOfLambda(Double Lambda) const {
  if (!(Lambda >= FLowBorder)) return 0;  // NaN included
  if (Lambda >= FHighBorder) return FResolution + 1;
  return IntNeg((Lambda - FLowBorder) * FResolution / (FHighBorder - FLowBorder)) + 1;
}

Double TRandGen::Random() const {
  constexpr Integer kMaxAttempts = 100001;
  Integer k = 1;
  Double u = 0;
  for (Integer attempt = 0; attempt < kMaxAttempts; ++attempt) {
    k = kyt::Random(FResolution) + 1;
    u = kyt::Random();
    const Double pk = FDistVec[static_cast<std::size_t>(k - 1)];
    const Double y =
        k < FResolution ? pk + u * (FDistVec[static_cast<std::size_t>(k)] - pk) : pk * (1 - u);
    if (y >= 1) break;
    if (y > kyt::Random()) break;
  }
  return FLowBorder + (k + u - 1) * BinWidth();
}

void TRandGen::Normalize() {
  if (FDistVec.empty()) return;
  const auto [mnIt, mxIt] = std::minmax_element(FDistVec.begin(), FDistVec.end());
  const Double mn = *mnIt;
  const Double mx = *mxIt;
  if (mx == mn) return;
  for (Double& p : FDistVec) p = (p - mn) / (mx - mn);
}

Boolean TRandGen::Standardize() {
  if (FDistVec.empty()) return true;
  const Double mx = *std::max_element(FDistVec.begin(), FDistVec.end());
  if (mx == 0) return false;
  for (Double& p : FDistVec) p /= mx;
  return true;
}

template <typename Density>
void TRandGen::FillShape(Density density) {
  for (Integer i = 1; i <= FResolution; ++i)
    FDistVec[static_cast<std::size_t>(i - 1)] = density(FLowBorder + (i - 1) * BinWidth());
}

void TRandGen::NormalDistri(Double m, Double s) {
  FillShape([m, s](Double x) { return std::exp(-(x - m) * (x - m) / 2 / (s * s)); });
}

void TRandGen::tDistri(Integer df) {
  FillShape([df](Double x) { return tDistriDensity(x, df); });
}

void TRandGen::Chi2Distri(Integer df) {
  FillShape([df](Double x) { return x >= 0 ? Chi2DistriDensity(x, df) : 0.0; });
}

void TRandGen::FDistri(Integer df1, Integer df2) {
  FillShape([df1, df2](Double x) { return x > 0 ? FDistriDensity(x, df1, df2) : 0.0; });
}

void TRandGen::WeibullDistri(Double beta, Double eta) {
  FillShape([beta, eta](Double x) { return WeibullDensity(x, beta, eta); });
}

void TRandGen::UniformDistri() {
  std::fill(FDistVec.begin(), FDistVec.end(), 1.0);
}

}  // namespace kyt
