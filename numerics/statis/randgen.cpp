// Random numbers from a tabulated density.
#include <algorithm>
#include <cmath>
#include <new>

#include "numerics/KYT_math1.h"
#include "numerics/KYT_statis.h"
#include "platform/rtl/random.h"

namespace kyt {

// Draws random numbers by rejection from a density tabulated over equal bins between two borders.
// The shape methods or SetProbability fill the table, Normalize and Standardize rescale it, and
// Random reads it. Bins are numbered from 1 and an entry belongs to its bin's left edge.
// UpdateRange caches the scale with which At, BinWidth and IndexOfLambda convert between bins and
// values, so it has to follow a change of a border or of the resolution.
TRandGen::TRandGen(TComponent* AOwner) : TComponent(AOwner) {
  ResizeTable(500, u": not enough memory on heap");
}

TRandGen::~TRandGen() = default;

// Resets every entry to 1, so a shape filled earlier is lost.
void TRandGen::ResizeTable(Integer Size, const char16_t* FailText) {
  try {
    FDistVec.assign(static_cast<std::size_t>(Size), 1.0);
  } catch (const std::bad_alloc&) {
    throw EKYTStatisError(u"Component \"" + Name() + u"\"" + FailText);
  }
  // Set only once the table has its new length; a failed allocation leaves the former resolution.
  FResolution = Size;
  UpdateRange();
}

void TRandGen::SetResolution(Integer Value) {
  ResizeTable(std::clamp<Integer>(Value, 10, 4000), u": not enough memory");
}

void TRandGen::UpdateRange() {
  // Borders whose difference, or its product with the resolution (below 2^12), leaves the
  // Doubles are taken in units of 2^13 (exact for such magnitudes).
  FUnit = std::isfinite((FHighBorder - FLowBorder) * FResolution) ? 1.0 : 0x1p13;
  FLowInUnit = FLowBorder / FUnit;
  FSpanInUnit = FHighBorder / FUnit - FLowInUnit;
}

Double TRandGen::BinWidth() const {
  return FSpanInUnit / FResolution * FUnit;
}

// Bins counts from the low border and may be fractional: with borders 0 and 10 and resolution 500,
// 250 bins give 5.
Double TRandGen::At(Double Bins) const {
  return (FLowInUnit + Bins * FSpanInUnit / FResolution) * FUnit;
}

Double TRandGen::Lambda(Integer ix) const {
  if (ix < 1) return FLowBorder;
  if (ix > FResolution) return FHighBorder;
  return At(ix - 1);
}

Double TRandGen::Probability(Integer ix) const {
  if (ix < 1 || ix > FResolution || FDistVec.empty()) return 0;
  return FDistVec[static_cast<std::size_t>(ix - 1)];
}

void TRandGen::SetProbability(Integer ix, Double Value) {
  if (ix < 1 || ix > FResolution || FDistVec.empty()) return;
  // std::clamp would let a NaN through into the table.
  if (std::isnan(Value)) Refuse(u"SetProbability: the probability is NaN");
  FDistVec[static_cast<std::size_t>(ix - 1)] = std::clamp(Value, 0.0, 1.0);
}

// Inverse of Lambda: with borders 0 and 10 and resolution 500, 5 gives 250 + 1 = 251. Coinciding
// borders return before the division by the span.
Integer TRandGen::IndexOfLambda(Double Lambda) const {
  if (!(Lambda >= FLowBorder)) return 0;  // NaN included
  if (Lambda >= FHighBorder) return FResolution + 1;
  return IntNeg((Lambda / FUnit - FLowInUnit) * FResolution / FSpanInUnit) + 1;
}

// Picks a bin and a place u in it, then accepts with the interpolated density as probability:
// entries 0.2 and 0.6 with u = 0.5 give 0.4. Entries above 1 act as 1, so their shape is lost
// unless Standardize ran first.
Double TRandGen::Random() const {
  constexpr Integer kMaxAttempts = 100001;
  Integer k = 1;
  Double u = 0;
  for (Integer attempt = 0; attempt < kMaxAttempts; ++attempt) {
    k = kyt::Random(FResolution) + 1;
    u = kyt::Random();
    const Double pk = FDistVec[static_cast<std::size_t>(k - 1)];
    // The last bin has no right neighbour and falls linearly to 0.
    const Double y =
        k < FResolution ? pk + u * (FDistVec[static_cast<std::size_t>(k)] - pk) : pk * (1 - u);
    if (y >= 1) break;
    if (y > kyt::Random()) break;
  }
  // Also reached when all attempts were rejected, as with a table of zeros; the last candidate is
  // then returned.
  return At(k + u - 1);
}

void TRandGen::Normalize() {
  if (FDistVec.empty()) return;
  const auto [mnIt, mxIt] = std::minmax_element(FDistVec.begin(), FDistVec.end());
  // Copied, as the loop overwrites the elements the iterators point to.
  const Double mn = *mnIt;
  const Double mx = *mxIt;
  // A flat table stays as it is; its range of 0 cannot be divided by.
  if (mx == mn) return;
  for (Double& p : FDistVec) p = (p - mn) / (mx - mn);
}

// Keeps the ratios between entries, unlike Normalize: 0.1 and 0.4 become 0.25 and 1. False leaves
// an all-zero table unchanged.
Boolean TRandGen::Standardize() {
  if (FDistVec.empty()) return true;
  const Double mx = *std::max_element(FDistVec.begin(), FDistVec.end());
  if (mx == 0) return false;
  for (Double& p : FDistVec) p /= mx;
  return true;
}

// Callers rely on this never returning: their checks have no other exit.
void TRandGen::Refuse(const char16_t* Text) const {
  throw EKYTStatisError(u"Component \"" + Name() + u"\": " + Text);
}

// Stores densities unscaled, so entries can exceed 1.
template <typename Density>
void TRandGen::FillShape(Density density) {
  for (Integer i = 1; i <= FResolution; ++i)
    FDistVec[static_cast<std::size_t>(i - 1)] = density(Lambda(i));
}

// For chi-square with one degree of freedom and bins of 0.1 from 0, the first entry becomes about
// 0.248 / 0.1 = 2.48.
template <typename Density, typename Integral>
void TRandGen::FillShape(Density density, Integral integral) {
  const Double w = BinWidth();
  FillShape([&](Double x) {
    const Double f = density(x);
    // A pole at the left edge (x = 0 for one degree of freedom): the bin's mean density.
    return std::isinf(f) ? (integral(x + w) - integral(x)) / w : f;
  });
}

void TRandGen::NormalDistri(Double m, Double s) {
  if (!std::isfinite(m) || !(s > 0) || !std::isfinite(s))
    Refuse(u"NormalDistri: the mean must be finite and the deviation finite and positive");
  FillShape([m, s](Double x) {
    // (x - m) / s, in halves where the difference leaves the Doubles.
    const Double d = x - m;
    const Double z = std::isfinite(d) ? d / s : (x / 2 - m / 2) / s * 2;
    // Without the factor 1 / (s sqrt(2 pi)) the peak is 1 at x = m, so no entry exceeds 1.
    return std::exp(-z * z / 2);
  });
}

void TRandGen::tDistri(Integer df) {
  if (df < 1) Refuse(u"tDistri: the degrees of freedom must be at least 1");
  FillShape([df](Double x) { return tDistriDensity(x, df); });
}

void TRandGen::Chi2Distri(Integer df) {
  if (df < 1) Refuse(u"Chi2Distri: the degrees of freedom must be at least 1");
  FillShape([df](Double x) { return Chi2DistriDensity(x, df); },
            [df](Double x) { return chi2DistriIntegral(x, df); });
}

void TRandGen::FDistri(Integer df1, Integer df2) {
  if (df1 < 1 || df2 < 1) Refuse(u"FDistri: the degrees of freedom must be at least 1");
  FillShape([df1, df2](Double x) { return FDistriDensity(x, df1, df2); },
            [df1, df2](Double x) { return FDistriIntegral(x, df1, df2); });
}

void TRandGen::WeibullDistri(Double beta, Double eta) {
  // The negated comparisons also refuse NaN, before the table is touched.
  if (!(beta > 0) || !std::isfinite(beta) || !(eta > 0) || !std::isfinite(eta))
    Refuse(u"WeibullDistri: the shape and the scale must be finite and positive");
  FillShape([beta, eta](Double x) { return WeibullDensity(x, beta, eta); });
}

void TRandGen::UniformDistri() {
  std::fill(FDistVec.begin(), FDistVec.end(), 1.0);
}

}  // namespace kyt
