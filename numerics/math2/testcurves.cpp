// Synthetic test curves.
#include <cmath>
#include <cstdint>

#include "numerics/KYT_math2.h"

namespace kyt {

// Overwrites Curve with the sum of the peaks sampled at x = 1 .. size, so a peak centred at 1 tops
// out in Curve[0]; on an error code Curve is untouched.
Integer CreateGaussianPeaks(const TPeakParamsList& Peaks, TDoubleArray& Curve) {
  if (Curve.size() < 3) return -2;
  if (Peaks.empty()) return -1;
  for (std::size_t i = 1; i <= Curve.size(); ++i) {
    Double sum = 0;
    for (const TGaussPeakParams& peak : Peaks) {
      // No factor 1/2 in the exponent: peak[1] is the distance at which the peak has fallen to 1/e
      // of its height peak[2], not a standard deviation.
      const Double z = (static_cast<Double>(i) - peak[0]) / peak[1];
      sum += peak[2] * std::exp(-z * z);
    }
    Curve[i - 1] = sum;
  }
  return 0;
}

Integer Gauss2D(Integer CenterX, Integer CenterY, Double Sigma, Double Height,
                TDouble2DArray& Data) {
  if (Data.size() < 2 || Data[0].size() < 2) return -2;
  const std::size_t rows = Data[0].size();
  // The fill below runs every column to rows, so a ragged array must be refused before anything is
  // written.
  for (const TDoubleArray& column : Data) {
    if (column.size() != rows) return -2;
  }
  // Written as a negation so that NaN is refused too.
  if (!(Sigma > 0)) return -1;
  const Double sigma2 = Sigma * Sigma;
  // Offsets are below 2^32 in magnitude, so their squares and the sum fit in 64 bits
  // unsigned.
  auto square = [](Int64 d) {
    const std::uint64_t m = static_cast<std::uint64_t>(d < 0 ? -d : d);
    return m * m;
  };
  for (std::size_t i = 1; i <= Data.size(); ++i) {
    const std::uint64_t dx2 = square(static_cast<Int64>(i) - CenterX);
    TDoubleArray& column = Data[i - 1];
    for (std::size_t j = 1; j <= rows; ++j) {
      const std::uint64_t d2 = dx2 + square(static_cast<Int64>(j) - CenterY);
      column[j - 1] = Height * std::exp(-static_cast<Double>(d2) / sigma2);
    }
  }
  return 0;
}

Integer CreateSigmoidArray(TDoubleArray& Curve, Double Steepness, Double Base, Double Height,
                           Integer Center) {
  if (Curve.size() < 3) return -1;
  for (std::size_t i = 1; i <= Curve.size(); ++i) {
    const Double offset = static_cast<Double>(static_cast<Int64>(i) - Center);
    // At i = Center this gives Base + Height / 2; an exponential that overflows to infinity gives
    // Base.
    Curve[i - 1] = Base + Height / (std::exp(-Steepness * offset) + 1);
  }
  return 0;
}

}  // namespace kyt
