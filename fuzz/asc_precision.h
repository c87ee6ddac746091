// The oracle of the ASC writers' number texts, shared by the fuzz targets that write what they
// read back as ASC data files with a Precision chosen by the input.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>

namespace kyt::fuzz {

// A Precision for an ASC export chosen by the input: the exponent forms (-2 with its
// two-digit exponent, the four-digit forms of other negative values), few and many decimals.
inline int AscPrecision(const std::uint8_t* Data, std::size_t Size) {
  static constexpr int Choices[] = {-3, -2, -1, 0, 1, 4, 12, 17};
  unsigned Sum = static_cast<unsigned>(Size);
  for (std::size_t i = 0; i < Size && i < 64; ++i) Sum += Data[i];
  return Choices[Sum % std::size(Choices)];
}

// Whether r, read back from the text that an ASC writer wrote for the finite x as
// strff(x, Width, Precision), is x to the precision written: within half a unit of the last
// digit written (the fixed form: Precision decimals; the exponent forms: in a field of Width 12
// five decimals of the mantissa for Precision -2 and three for other negative values, in a
// field of Width 1 one decimal), plus the rounding of a decimal text to a Double.
inline bool WithinPrecisionWritten(double x, double r, int Width, int Precision) {
  double Half = 0;
  if (Precision >= 0) {
    Half = 0.5 * std::pow(10.0, -Precision);
  } else if (x != 0) {
    const int Decimals = Width >= 12 ? (Precision == -2 ? 5 : 3) : 1;
    Half = 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(x)) + 1e-12) - Decimals);
  }
  const double Tol =
      Half * (1 + 1e-9) + std::fabs(x) * 0x1p-52 + std::numeric_limits<double>::denorm_min();
  return std::fabs(r - x) <= Tol;
}

}  // namespace kyt::fuzz
