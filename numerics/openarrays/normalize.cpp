// Data matrices (variables in columns, observations in rows): normalization, centring,
// correlation, break points of a series, object distances and the hat matrix.
#include <algorithm>
#include <cmath>
#include <limits>

#include "numerics/KYT_openarrays.h"
#include "numerics/detail/container_stats.h"
#include "numerics/detail/object_distance.h"
#include "numerics/detail/openarrays_shape.h"

namespace kyt {

using detail::CheckShape;
using detail::ReadShape;
using detail::TLevels;
using detail::TShape;

namespace {

// Scales every line (a column when ByColumns, else a row) to Euclidean length 1; -1 when a
// line has a zero sum of squares.
Integer NormalizeLines(TDouble2DArray& Data, bool ByColumns) {
  TShape<2> Shape;
  const TLevels Levels = ReadShape(Data, Shape);
  if (Levels == TLevels::Ragged) return -2;
  if (Data.empty()) return 0;
  if (Shape[1] == 0) return ByColumns ? -1 : 0;
  const auto nc = static_cast<std::size_t>(Shape[0]), nr = static_cast<std::size_t>(Shape[1]);
  const std::size_t Lines = ByColumns ? nc : nr, Len = ByColumns ? nr : nc;
  auto Cell = [&](std::size_t Line, std::size_t i) -> Double& {
    return ByColumns ? Data[Line][i] : Data[i][Line];
  };
  Integer Status = 0;
  for (std::size_t l = 0; l < Lines; ++l) {
    // The length in units of a power of two where the squares of tiny or huge cells would
    // under- or overflow.
    const Double Root = detail::EuclideanNorm([&](auto&& Take) {
      for (std::size_t i = 0; i < Len; ++i) Take(Cell(l, i));
    });
    if (Root == 0.0) {
      Status = -1;
      continue;
    }
    if (!std::isfinite(Root)) {
      // A NaN or an infinity gives the line no direction (the infinity's cells would become 0
      // beside a NaN): it stays, as a line without length does.
      if (!detail::AllFinite([&](auto&& Take) {
            for (std::size_t i = 0; i < Len; ++i) Take(Cell(l, i));
          })) {
        Status = -1;
        continue;
      }
      // Finite cells whose length lies beyond the Double range: the length of the cells times
      // 2^-64, each cell divided by it and then by 2^64.
      const Double Scaled = detail::EuclideanNorm([&](auto&& Take) {
        for (std::size_t i = 0; i < Len; ++i) Take(Cell(l, i) * 0x1p-64);
      });
      for (std::size_t i = 0; i < Len; ++i) Cell(l, i) = Cell(l, i) / Scaled * 0x1p-64;
      continue;
    }
    for (std::size_t i = 0; i < Len; ++i) Cell(l, i) /= Root;
  }
  return Status;
}

void MeanCenterLines(TDouble2DArray& Data, TDoubleArray& Means, bool ByColumns) {
  TShape<2> Shape;
  if (ReadShape(Data, Shape) == TLevels::Ragged || Data.empty()) return;
  const auto nc = static_cast<std::size_t>(Shape[0]), nr = static_cast<std::size_t>(Shape[1]);
  const std::size_t Lines = ByColumns ? nc : nr, Len = ByColumns ? nr : nc;
  auto Cell = [&](std::size_t Line, std::size_t i) -> Double& {
    return ByColumns ? Data[Line][i] : Data[i][Line];
  };
  TDoubleArray M(Lines, std::numeric_limits<Double>::quiet_NaN());
  if (Len > 0) {
    for (std::size_t l = 0; l < Lines; ++l) {
      M[l] = detail::PlainMeanOf(
          [&](auto&& Take) {
            for (std::size_t i = 0; i < Len; ++i) Take(Cell(l, i));
          },
          static_cast<Double>(Len));
      for (std::size_t i = 0; i < Len; ++i) Cell(l, i) -= M[l];
    }
  }
  if (!Means.empty()) Means = std::move(M);
}

}  // namespace

Integer NormalizeColumns(TDouble2DArray& Data) {
  return NormalizeLines(Data, true);
}
Integer NormalizeRows(TDouble2DArray& Data) {
  return NormalizeLines(Data, false);
}

void MeanCenterColumnsOfArray(TDouble2DArray& Data, TDoubleArray& Means) {
  MeanCenterLines(Data, Means, true);
}
void MeanCenterRowsOfArray(TDouble2DArray& Data, TDoubleArray& Means) {
  MeanCenterLines(Data, Means, false);
}

Double PearsonCorrCoeffColsOfArray(const TDouble2DArray& Data, Integer Col1, Integer Col2) {
  TShape<2> Shape;
  if (CheckShape(Data, Shape) != 0) return 0.0;
  if (!detail::InsideDim(Col1, Shape[0]) || !detail::InsideDim(Col2, Shape[0])) return 0.0;
  const TDoubleArray& x = Data[static_cast<std::size_t>(Col1)];
  const TDoubleArray& y = Data[static_cast<std::size_t>(Col2)];
  if (x.size() < 3) return 0.0;
  // From the deviations about the means, in units of powers of two where tiny or huge data
  // need them (a one-pass form loses every digit to an offset, and its squares under- or
  // overflow).
  return detail::PearsonOf([&](auto&& Fn) {
    for (std::size_t i = 0; i < x.size(); ++i) Fn(x[i], y[i]);
  });
}

namespace {
template <class T, class Step, class Departs>
Integer BreakPointsOf(const std::vector<T>& Data, TIntArray& BreakPoints, Step StepOf,
                      Departs DepartsFrom) {
  const std::size_t n = Data.size();
  if (n < 3) return 0;
  TIntArray Found;
  auto d = StepOf(Data[1], Data[0]);
  for (std::size_t i = 2; i < n; ++i) {
    const auto s = StepOf(Data[i], Data[i - 1]);
    if (DepartsFrom(s, d)) {
      Found.push_back(static_cast<Integer>(i - 1));
      d = s;
    }
  }
  BreakPoints = std::move(Found);
  return static_cast<Integer>(BreakPoints.size());
}
}  // namespace

Integer CheckLinearity(const TDoubleArray& Data, Double Tolerance, TIntArray& BreakPoints) {
  return BreakPointsOf(
      Data, BreakPoints, [](Double a, Double b) { return a - b; },
      [Tolerance](Double s, Double d) { return std::fabs(s - d) > Tolerance; });
}
Integer CheckLinearity(const TIntArray& Data, TIntArray& BreakPoints) {
  return BreakPointsOf(
      Data, BreakPoints, [](Integer a, Integer b) { return Int64{a} - Int64{b}; },
      [](Int64 s, Int64 d) { return s != d; });
}

Integer DistanceOfObjects(const TDouble2DArray& Data, TDistMode Mode, Integer obj1, Integer obj2,
                          Integer LowCol, Integer HighCol, Double& Dist) {
  Dist = 0.0;
  TShape<2> Shape;
  const TLevels Levels = ReadShape(Data, Shape);
  const Int64 nc = static_cast<Int64>(Data.size());
  const Int64 nr = Data.empty() ? 0 : static_cast<Int64>(Data[0].size());
  Integer Status = 0;
  if (Mode == dmUserDef) Status = -1;
  if (!detail::InsideDim(obj1, nr) || !detail::InsideDim(obj2, nr)) Status = -2;
  if (!detail::InsideDim(LowCol, nc) || !detail::InsideDim(HighCol, nc)) Status = -3;
  if (LowCol > HighCol) Status = -4;
  if (Status != 0) return Status;
  if (Levels == TLevels::Ragged) return -3;
  Dist = detail::TObjectDistance::Measure(Mode, [&](auto&& Fn) {
    for (Integer f = LowCol; f <= HighCol; ++f) {
      const TDoubleArray& Col = Data[static_cast<std::size_t>(f)];
      Fn(Col[static_cast<std::size_t>(obj1)], Col[static_cast<std::size_t>(obj2)]);
    }
  });
  return 0;
}

Integer CalcHatMatrix(const TDouble2DArray& Data, TDouble2DArray& HatMat) {
  TDouble2DArray X;
  Integer Status = CloneArray(Data, X);
  if (Status != 0) return Status;
  // H does not depend on the unit of X, while X^T X carries its square: for data whose largest
  // magnitude lies outside 2^-250 .. 2^250 that would under- or overflow, so X is taken in units
  // of a power of two near it (exact).
  Double Big = 0;
  for (const TDoubleArray& Col : X)
    for (const Double v : Col) Big = std::max(Big, std::fabs(v));
  if (Big > 0 && std::isfinite(Big) && (Big < 0x1p-250 || Big > 0x1p250)) {
    const Double Unit = detail::PowerOfTwoScale(Big);
    for (TDoubleArray& Col : X)
      for (Double& v : Col) v = v / Unit;
  }
  TDouble2DArray Xt = X;
  TransposeArray(Xt);
  TDouble2DArray XtX;
  MultiplyArrays(Xt, X, XtX);
  Status = InvertArray(XtX);
  if (Status != 0) return Status;
  TDouble2DArray Inter, Hat;
  MultiplyArrays(X, XtX, Inter);
  MultiplyArrays(Inter, Xt, Hat);
  HatMat = std::move(Hat);
  return 0;
}

}  // namespace kyt
