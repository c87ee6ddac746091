// The table of the scalar check (scalar_edges_test.cpp): every public scalar routine of math1
// and the complex unit at ordinary and extreme arguments. A row calls a routine and compares
// what it gives with values computed once with mpmath 1.2 (Debian's python3-mpmath, 2500-bit
// precision, so that even the largest Doubles are reduced by 2 pi exactly) and Python's own
// integers, fractions, decimal, math.fmod and struct, each rounded to the nearest Double; the
// rules of a header (a NaN passed through, a sentinel) where no reference applies.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "numerics/KYT_complex.h"
#include "numerics/KYT_math1.h"

namespace kyt::scalar_edges {

// The values a call gives, each as a long double, which holds every Double, Single and 64-bit
// integer exactly.
using Values = std::vector<long double>;

struct TRow {
  const char* Routine;  // the name the header declares
  const char* Call;     // the call as written, for the message
  std::function<Values()> Got;
  Values Want;  // empty when the call raises Raises
  // Tolerance in units in the last place (of a Double) of the largest wanted magnitude; 0:
  // exactly. A wanted NaN needs a NaN, an infinity the same infinity, -0.0 the sign too.
  Double Ulps;
  const char* Raises = nullptr;  // the message of the error the call raises
};

struct TTextRow {
  const char* Routine;
  const char* Call;
  std::function<std::string()> Got;
  std::string Want;
};

std::vector<TRow> Rows();
std::vector<TTextRow> TextRows();

// ---- helpers of the rows: a routine's results as Values

constexpr Double kNaN = std::numeric_limits<Double>::quiet_NaN();
constexpr Double kInf = std::numeric_limits<Double>::infinity();

template <class T>
requires std::is_arithmetic_v<T> Values V(T x) {
  return {static_cast<long double>(x)};
}
inline Values V(const Values& v) {
  return v;
}
inline Values V(const TComplex& z) {
  return {z.re, z.im};
}
inline Values V(const TIntArray& a) {
  return Values(a.begin(), a.end());
}

}  // namespace kyt::scalar_edges
