// TVector: the operations of the vector of Doubles that the integer vector does not share
// (histogram of real values, normalization, integration, shifted correlation, length setter and
// random fills).
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "core/KYT_stringl.h"
#include "numerics/KYT_math1.h"
#include "numerics/KYT_vector.h"
#include "numerics/detail/container_stats.h"
#include "numerics/matrix/matrix_io.h"
#include "numerics/vector/vector_text.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/math.h"
#include "platform/rtl/random.h"

namespace kyt {

TVector::TVector(TComponent* AOwner) : TVectorBase<Double>(AOwner) {}

Boolean TVector::Histogram(Integer FirstElem, Integer LastElem, Double FirstBin, Double LastBin,
                           Double BinWidth, TIntArray& Histo, Integer& Underflow, Integer& Overflow,
                           Integer& MaxCnt) const {
  detail::THistogramBins Bins;
  if (!Bins.Start(FirstBin, LastBin, BinWidth, 500, Histo, Underflow, Overflow, MaxCnt))
    return false;
  for (Int64 i = FirstElem; i <= LastElem; ++i) Bins.Add(GetVal(static_cast<Integer>(i)));
  return true;
}

Boolean TVector::Histogram(Integer FirstElem, Integer LastElem, Double FirstBin, Double LastBin,
                           Double BinWidth, TIntVector* Histo, Integer& Underflow,
                           Integer& Overflow, Integer& MaxCnt) const {
  TIntArray Bins;
  const Boolean Result = Histogram(FirstElem, LastElem, FirstBin, LastBin, BinWidth, Bins,
                                   Underflow, Overflow, MaxCnt);
  if (Result && Histo != nullptr) Histo->StoreBins(Bins);
  return Result;
}

void TVector::Normalize(Double Center, Double Scale) {
  for (Double& x : FVec) x = detail::ScaledDeviation(x, Center, Scale);
}

Double TVector::MeanCenter() {
  Double Mean = 0.0;
  Double Variance = 0.0;
  MeanVar(0, 0, Mean, Variance);
  for (Double& x : FVec) x -= Mean;
  return Mean;
}

void TVector::Standardize(Double& mean, Double& stddev) {
  // The standard deviation as MeanVar forms the variance, its root taken directly (finite
  // where the variance overflows); an infinite or NaN one (an infinite element) leaves the
  // elements as they are.
  Integer Lo = 0, Hi = 0;
  MakeValidElemRange(Lo, Hi);
  Double Variance = 0.0;
  detail::MeanVarOf(detail::Values(Range(Lo, Hi)), mean, Variance, &stddev);
  if (stddev > 0.0 && std::isfinite(stddev)) Normalize(mean, stddev);
}

void TVector::QNormalize(Double RefQuant, Double& Median, Double& QuantDiff) {
  const Double q = Percentile(RefQuant, 0, 0);
  Median = Percentile(50.0, 0, 0);
  QuantDiff = std::fabs(Median - q);
  if (QuantDiff > 0.0) Normalize(Median, QuantDiff);
}

Double TVector::Integrate(Double BoundLow, Double BoundHigh, TIntegMethod Method) const {
  if (std::isnan(BoundLow) || std::isnan(BoundHigh))
    return std::numeric_limits<Double>::quiet_NaN();
  const Double N = FNElem;
  Double a = std::clamp(BoundLow, 1.0, N);
  Double b = std::clamp(BoundHigh, 1.0, N);
  if (a > b) std::swap(a, b);
  const Double w = b - a;
  // The whole sample positions lo .. hi inside [a, b]; m = -1 when there is none.
  const Integer lo = static_cast<Integer>(std::ceil(a));
  const Integer hi = static_cast<Integer>(std::floor(b));
  const Integer m = hi - lo;
  auto y = [&](Integer i) { return FVec[static_cast<std::size_t>(i - 1)]; };
  // The polygon through the samples at a position t in 1 .. N.
  auto yAt = [&](Double t) {
    const Double f = std::floor(t);
    const Integer k = static_cast<Integer>(f);
    return t == f ? y(k) : y(k) + (t - f) * (y(k + 1) - y(k));
  };
  // The trapezoids of the fractional pieces a .. lo and hi .. b; a piece of width 0 reads
  // nothing.
  auto EndPieces = [&] {
    Double E = 0.0;
    if (lo > a) E += (yAt(a) + y(lo)) / 2.0 * (lo - a);
    if (b > hi) E += (y(hi) + yAt(b)) / 2.0 * (b - hi);
    return E;
  };
  auto Samples = [&](Integer From, Integer To) {
    Double s = 0.0;
    for (Integer i = From; i <= To; ++i) s += y(i);
    return s;
  };
  switch (Method) {
    case imSimple:
      if (m < 0) return (y(hi) + y(lo)) / 2.0 * w;
      return Samples(lo, hi) / (m + 1) * w;
    case imTrapezoidal: {
      if (m < 0) return (yAt(a) + yAt(b)) / 2.0 * w;
      Double s = EndPieces();
      for (Integer i = lo; i < hi; ++i) s += (y(i) + y(i + 1)) / 2.0;
      return s;
    }
    case imSimpson:
      switch (m) {
        case -1:
          return (yAt(a) + yAt(b)) / 2.0 * w;
        case 0:
          return EndPieces();
        case 1:
          return EndPieces() + (y(lo) + y(lo + 1)) / 2.0;
        case 2:
          return EndPieces() + (y(lo) + 4.0 * y(lo + 1) + y(lo + 2)) / 3.0;
        case 3:
          return EndPieces() + 3.0 / 8.0 * (y(lo) + 3.0 * y(lo + 1) + 3.0 * y(lo + 2) + y(lo + 3));
        case 4:
          return EndPieces() + 2.0 / 45.0 *
                                   (7.0 * y(lo) + 32.0 * y(lo + 1) + 12.0 * y(lo + 2) +
                                    32.0 * y(lo + 3) + 7.0 * y(lo + 4));
        default:
          // Extended Simpson rule: end weights 3/8, 7/6, 23/24 at both ends, inner weights 1.
          return EndPieces() + 3.0 / 8.0 * y(lo) + 7.0 / 6.0 * y(lo + 1) + 23.0 / 24.0 * y(lo + 2) +
                 Samples(lo + 3, hi - 3) + 23.0 / 24.0 * y(hi - 2) + 7.0 / 6.0 * y(hi - 1) +
                 3.0 / 8.0 * y(hi);
      }
  }
  return 0.0;
}

Double TVector::Correlate(const TVector* OtherVec, Integer ElemShift) const {
  if (OtherVec == nullptr) return 0.0;
  const Int64 lo = std::max<Int64>(1, Int64{ElemShift} + 1);
  const Int64 hi = std::min<Int64>(FNElem, Int64{OtherVec->NrOfElem()} + ElemShift);
  if (hi <= lo) return 0.0;
  const auto Pairs = [&](auto&& Fn) {
    for (Int64 i = lo; i <= hi; ++i)
      Fn(GetVal(static_cast<Integer>(i)), OtherVec->GetVal(static_cast<Integer>(i - ElemShift)));
  };
  Double s = 0.0;
  Pairs([&](Double x, Double y) { s += x * y; });
  // Products beyond the Double range of both signs give NaN: formed again in units.
  return detail::RescueProductSum(s, Pairs);
}

void TVector::SetVecLeng(Double value) {
  Double L = CalcVecLeng();
  if (!(L > 0.0)) return;
  if (std::isinf(L)) {
    // An infinite element gives no direction: the vector stays, as a zero vector or one with a
    // NaN (length NaN) does; the length shows it.
    if (!std::all_of(FVec.begin(), FVec.end(), [](Double x) { return std::isfinite(x); })) return;
    // Finite elements whose length lies beyond the Double range: the length of the elements
    // times 2^-64 (exact for all that count beside it), each element divided by it and then
    // by 2^64.
    const std::vector<Double> Was = FVec;
    for (Double& x : FVec) x *= 0x1p-64;
    L = CalcVecLeng();
    for (std::size_t i = 0; i < FVec.size(); ++i) FVec[i] = value * (Was[i] / L * 0x1p-64);
    Changed();
    return;
  }
  const Double Factor = value / L;
  if (std::fabs(Factor) >= 0x1p-900 && std::fabs(Factor) <= 0x1p900) {
    for (Double& x : FVec) x *= Factor;
  } else {
    // A length far from the present one (tiny or huge data): each element divided by the
    // present length first, so that the factor neither under- nor overflows.
    for (Double& x : FVec) x = value * (x / L);
  }
  Changed();
}

Boolean TVector::StoreOnFile(Integer FirstElem, Integer LastElem, Integer Precision,
                             const String& FileName) const {
  if (Precision < -2) {
    Precision = 2;
  } else if (Precision > 20) {
    Precision = 20;
  }
  const Integer Width = Precision == -2 ? 26 : (Precision == -1 ? 13 : 1);
  if (LastElem < FirstElem) std::swap(FirstElem, LastElem);
  MakeValidElemRange(FirstElem, LastElem);
  // NaN and the infinities are written as NAN, INF and -INF, which LoadFromFile reads; a value
  // whose exponent form rounds beyond the largest Double (1.7977E+0308 at Precision -1) in its
  // shortest exact form (TextFile's number form), which reads back as that value.
  return StoreLines(FileName, FirstElem, LastElem,
                    [Width, Precision](TextFile& f, Double x) { f.Write(x, Width, Precision); });
}

Boolean TVector::LoadFromFile(const String& FileName, Boolean AdjustVectorSize,
                              Boolean AutoDetect) {
  if (!AutoDetect) return LoadFromFile(FileName, AdjustVectorSize);
  // Every word of the lines that hold data is an element; with AdjustVectorSize one element per
  // such line.
  detail::TDigitRows Numbers;
  if (!detail::ReadDigitRows(
          FileName, Numbers,
          [](std::string_view w, Double& x) { return detail::ParseFileElement(w, x); }) ||
      !detail::AllWordsNumbers(Numbers.Ok))
    return false;
  if (AdjustVectorSize) Resize(static_cast<Integer>(Numbers.RowEnds.size()));
  const std::size_t n = std::min(Numbers.Values.size(), static_cast<std::size_t>(FNElem));
  StoreFrom(std::span<const Double>(Numbers.Values).first(n), 1);
  return true;
}

Integer TVector::ExportAsASC(const String& FName, Integer Precision, const String& Comment) const {
  // The reader takes NAN as 0 and no infinity: such a value is not written at all.
  if (!std::all_of(FVec.begin(), FVec.end(), [](Double x) { return std::isfinite(x); })) return -2;
  return WriteASC(FName, Comment,
                  [Precision](Double x) { return detail::ASCValueText(x, 12, Precision); });
}

void TVector::FillRandomUniform(Double RangeLow, Double RangeHigh) {
  for (Double& x : FVec) x = RangeLow + (RangeHigh - RangeLow) * Random();
  FIsEmpty = false;
  Changed();
}

void TVector::FillRandomGauss(Double Mean, Double StdDev) {
  for (Double& x : FVec) x = Mean + StdDev * GRandom();
  FIsEmpty = false;
  Changed();
}

}  // namespace kyt
