// Interpolation in pivot tables, bilinear interpolation and histogram bins.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include "numerics/KYT_math1.h"
#include "platform/rtl/math.h"

namespace kyt {

namespace {

bool AllFinite(std::initializer_list<Double> v) {
  for (const Double x : v)
    if (!std::isfinite(x)) return false;
  return true;
}

// (a - b) / (c - d), a position as a multiple of an interval. Positions of opposite signs
// beyond half the largest Double overflow in their differences (a finite but wrong quotient,
// or NaN): then the four are halved first, which leaves the quotient as it is.
Double Quotient(Double a, Double b, Double c, Double d) {
  const Double u = a - b, w = c - d;
  if ((std::isfinite(u) && std::isfinite(w)) || !AllFinite({a, b, c, d})) return u / w;
  return (a / 2 - b / 2) / (c / 2 - d / 2);
}

// Base + (To - From) x q. Where To - From overflows (finite values of opposite signs beyond
// half the largest Double), the halves are taken and the result doubled, so that a result
// within the Doubles is not lost.
Double Along(Double Base, Double To, Double From, Double q) {
  const Double d = To - From;
  if (std::isfinite(d) || !AllFinite({Base, To, From})) return Base + d * q;
  return 2 * (Base / 2 + (To / 2 - From / 2) * q);
}

// Y[i] + (x - X[i]) / (X[i] - X[j]) x (Y[i] - Y[j]): the line through pivots i and j.
Double PivotLine(const TDoubleArray& X, const TDoubleArray& Y, std::size_t i, std::size_t j,
                 Double x) {
  return Along(Y[i], Y[i], Y[j], Quotient(x, X[i], X[i], X[j]));
}

// V[b] + (V[i] - V[j]) x q. Integer values subtract in 32 bits (wrapping through unsigned
// arithmetic) before the conversion, and cannot overflow a Double.
Double Step(const TDoubleArray& V, std::size_t b, std::size_t i, std::size_t j, Double q) {
  return Along(V[b], V[i], V[j], q);
}
Double Step(const TIntArray& V, std::size_t b, std::size_t i, std::size_t j, Double q) {
  const auto d =
      static_cast<Integer>(static_cast<std::uint32_t>(V[i]) - static_cast<std::uint32_t>(V[j]));
  return V[b] + d * q;
}

template <class Array>
Double InterpolEquidistant(Double x, Double First, Double Last, const Array& V) {
  const std::size_t n = V.size();
  if (n < 2) throw EKYTMath1Error("InterpolTable: pivot array must contain at least 2 values");
  if (Last - First == 0)
    throw EKYTMath1Error("InterpolTable: specified range of pivot array is zero");
  const auto n1 = static_cast<Double>(n - 1);
  // Segment index and fraction of an inside position t in 0 .. n-1. Within rounding of the far
  // end t may reach n - 1 itself: the index is clamped to the last segment (fraction 1 then).
  // A NaN position (from a NaN argument) takes segment 0 and yields NaN.
  const auto segment = [&](Double t, std::size_t& k, Double& f) {
    Double it = Int(t);
    if (!(it >= 0)) it = 0;
    if (it > n1 - 1) it = n1 - 1;
    k = static_cast<std::size_t>(it);
    f = t - it;
  };
  std::size_t k;
  Double f;
  if (Last > First) {
    if (x <= First) return Step(V, 0, 1, 0, Quotient(x, First, Last, First) * n1);
    if (x >= Last) return Step(V, n - 1, n - 1, n - 2, Quotient(x, Last, Last, First) * n1);
    segment(Quotient(x, First, Last, First) * n1, k, f);
    return Step(V, k, k + 1, k, f);
  }
  if (x <= Last) return Step(V, n - 1, n - 1, n - 2, -(Quotient(x, Last, First, Last) * n1));
  if (x >= First) return Step(V, 0, 1, 0, -(Quotient(x, First, First, Last) * n1));
  segment(Quotient(x, Last, First, Last) * n1, k, f);
  const std::size_t j = n - 1 - k;
  return Step(V, j, j - 1, j, f);
}

}  // namespace

Double InterpolXYTable(Double x, const TDouble2DArray& Table, Boolean Extrapolate) {
  const char* rowsError = "InterpolXYTable: pivot array must contain at least 2 rows";
  // A table without any column has no rows either.
  if (Table.empty() || Table[0].size() < 2) throw EKYTMath1Error(rowsError);
  if (Table.size() != 2)
    throw EKYTMath1Error("InterpolXYTable: pivot array must contain 2 columns");
  const TDoubleArray& X = Table[0];
  const TDoubleArray& Y = Table[1];
  const std::size_t n = X.size();
  // Every x needs its y: a shorter y column would be read past its end.
  if (Y.size() < n) throw EKYTMath1Error(rowsError);
  const bool ascending = X[n - 1] >= X[0];
  const bool beforeFirst = ascending ? x <= X[0] : x >= X[0];
  const bool afterLast = ascending ? x >= X[n - 1] : x <= X[n - 1];
  if (beforeFirst) return Extrapolate ? PivotLine(X, Y, 0, 1, x) : 0.0;
  if (afterLast) return Extrapolate ? PivotLine(X, Y, n - 1, n - 2, x) : 0.0;
  if (ascending) {
    std::size_t i = 0;
    while (i < n - 1 && !(x <= X[i])) ++i;
    return PivotLine(X, Y, i, i - 1, x);  // i >= 1, since x > X[0]
  }
  std::size_t i = n - 1;
  while (i > 0 && !(x <= X[i])) --i;
  return PivotLine(X, Y, i, i + 1, x);  // i <= n - 2, since x > X[n-1]
}

Double InterpolTable(Double x, Double First, Double Last, const TDoubleArray& Values) {
  return InterpolEquidistant(x, First, Last, Values);
}

Double InterpolTable(Double x, Double First, Double Last, const TIntArray& Values) {
  return InterpolEquidistant(x, First, Last, Values);
}

Double InterpolZofXYRect(Double z1, Double z2, Double z3, Double z4, Double u, Double w) {
  const Double a = Along(z1, z3, z1, u);
  const Double b = Along(z2, z4, z2, u);
  return Along(a, b, a, w);
}

Integer HistoBinRef(Double x, Double Origin, Double Width, Double& Offset) {
  const Double b = std::floor((x - Origin) / Width);
  const Integer bin = b >= 0x1p31 ? std::numeric_limits<Integer>::max() : Floor(b);
  Offset = x - (Origin + bin * Width);
  return bin;
}

}  // namespace kyt
