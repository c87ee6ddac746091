// Reciprocals, Boolean negation and the matrix inverse.
#include <cmath>
#include <new>
#include <vector>

#include "numerics/KYT_openarrays.h"
#include "numerics/detail/openarrays_shape.h"
#include "numerics/detail/openarrays_visit.h"

namespace kyt {

using detail::CheckShape;
using detail::ForEachCell;
using detail::TShape;

namespace {

template <class A>
Integer Reciprocal(A& Data, Double ZeroReplacement, std::size_t Tested) {
  TShape<detail::kRank<A>> Shape;
  const Integer Status = CheckShape(Data, Shape, Tested);
  if (Status != 0) return Status;
  ForEachCell(Data, [ZeroReplacement](Double& x) { x = (x == 0.0) ? ZeroReplacement : 1.0 / x; });
  return 0;
}

template <class A>
Integer Negate(A& Data) {
  TShape<detail::kRank<A>> Shape;
  const Integer Status = CheckShape(Data, Shape);
  if (Status != 0) return Status;
  ForEachCell(Data, [](Bool& b) { b = b ? 0 : 1; });
  return 0;
}

// One progress step; true when the caller is to stop.
bool ProgressAndAbort() {
  StepProcStat();
  return AbortMathProc.load();
}

// The inverse of the n x n matrix a(r, c) = Data[c][r] (rows and columns 0-based here).
//
// The decomposition is Crout's with implicit scaling, and every element is formed with the
// same operations in the same order as the textbook row-by-row form
//   a(r, j) := a(r, j) - a(r, 0) a(0, j) - ... - a(r, m-1) a(m-1, j),  m = min(r, j);
// only the loops are arranged to walk the columns, which are contiguous in Data: for each
// k < j the term a(r, k) a(k, j) is subtracted from every a(r, j) with r > k. Element r thus
// still receives its terms for k = 0, 1, ..., m-1 in ascending order, and a(k, j) is final
// when it is used because it only needed the terms k' < k.
//
// The forward substitution of each identity column first applies the recorded row exchanges
// in order (the row form reads b(p) before any row at or after p has been changed, so this is
// the same) and then subtracts column by column, again in ascending k for each element, from
// the first non-zero element on. The back substitution needs the terms of each row in
// ascending k; it runs on a row-major copy of U and on the right-hand sides stored row by
// row, a block of columns at a time, so that every row of the result is an axpy over
// contiguous memory with each element's order unchanged.
class TInverter {
 public:
  explicit TInverter(TDouble2DArray& AData) : Data(AData), n(AData.size()) {}

  Integer Run() {
    try {
      Scale.assign(n, 0.0);
      PivotRow.assign(n, 0);
      Result.assign(n * n, 0.0);
      UpperRows.assign(n * n, 0.0);
    } catch (const std::bad_alloc&) {
      return -2;
    }
    Integer Status = ScalingPass();
    if (Status != 0) return Status;
    Status = Decompose();
    if (Status != 0) return Status;
    Status = Solve();
    if (Status != 0) return Status;
    for (std::size_t c = 0; c < n; ++c)
      for (std::size_t r = 0; r < n; ++r) Data[c][r] = Result[r * n + c];
    return 0;
  }

 private:
  Double& a(std::size_t r, std::size_t c) { return Data[c][r]; }

  Integer ScalingPass() {
    Integer Status = 0;
    for (std::size_t r = 0; r < n; ++r) {
      if (AbortMathProc.load()) return -4;
      PivotRow[r] = r;
      Double Big = 0.0;
      for (std::size_t c = 0; c < n; ++c) {
        const Double m = std::fabs(a(r, c));
        if (m > Big) Big = m;
      }
      if (Big == 0.0)
        Status = -3;
      else
        Scale[r] = 1.0 / Big;
    }
    return Status;
  }

  Integer Decompose() {
    Integer Status = 0;
    for (std::size_t j = 0; j < n; ++j) {
      if (ProgressAndAbort()) return -4;
      Double* const Colj = Data[j].data();
      for (std::size_t k = 0; k < j; ++k) {
        const Double akj = Colj[k];
        const Double* const Colk = Data[k].data();
        for (std::size_t r = k + 1; r < n; ++r) Colj[r] = Colj[r] - Colk[r] * akj;
      }
      // Pivot: the last of the largest scaled magnitudes; a NaN is never taken. When every
      // candidate is a NaN there is no pivot: the column stays in place and the matrix is
      // reported singular.
      Double Big = 0.0;
      std::size_t Pivot = n;
      for (std::size_t r = j; r < n; ++r) {
        const Double v = Scale[r] * std::fabs(Colj[r]);
        if (v >= Big) {
          Big = v;
          Pivot = r;
        }
      }
      if (Pivot == n) {
        Pivot = j;
        Status = -3;
      }
      if (Pivot != j) {
        for (std::size_t c = 0; c < n; ++c) std::swap(Data[c][Pivot], Data[c][j]);
        Scale[Pivot] = Scale[j];
      }
      PivotRow[j] = Pivot;
      if (std::fabs(Colj[j]) < 1e-100) {
        Colj[j] = 1e-100;
        Status = -3;
      }
      if (j + 1 < n) {
        const Double Piv = Colj[j];
        for (std::size_t r = j + 1; r < n; ++r) Colj[r] = Colj[r] / Piv;
      }
    }
    return Status;
  }

  Integer Solve() {
    // Result holds the right-hand sides row by row: Result[r * n + j] = b_j(r).
    std::vector<Double> b(n);
    for (std::size_t j = 0; j < n; ++j) {
      if (ProgressAndAbort()) return -4;
      std::fill(b.begin(), b.end(), 0.0);
      b[j] = 1.0;
      for (std::size_t r = 0; r < n; ++r) std::swap(b[PivotRow[r]], b[r]);
      std::size_t First = 0;
      while (First < n && !(b[First] != 0.0)) ++First;
      for (std::size_t k = First; k < n; ++k) {
        const Double bk = b[k];
        const Double* const Colk = Data[k].data();
        for (std::size_t r = k + 1; r < n; ++r) b[r] = b[r] - Colk[r] * bk;
      }
      for (std::size_t r = 0; r < n; ++r) Result[r * n + j] = b[r];
    }
    for (std::size_t r = 0; r < n; ++r)
      for (std::size_t c = r; c < n; ++c) UpperRows[r * n + c] = Data[c][r];
    constexpr std::size_t Block = 64;
    for (std::size_t j0 = 0; j0 < n; j0 += Block) {
      const std::size_t j1 = std::min(n, j0 + Block);
      for (std::size_t r = n; r-- > 0;) {
        Double* const Xr = &Result[r * n];
        const Double* const Ur = &UpperRows[r * n];
        for (std::size_t k = r + 1; k < n; ++k) {
          const Double u = Ur[k];
          const Double* const Xk = &Result[k * n];
          for (std::size_t j = j0; j < j1; ++j) Xr[j] = Xr[j] - u * Xk[j];
        }
        const Double d = Ur[r];
        for (std::size_t j = j0; j < j1; ++j) Xr[j] = Xr[j] / d;
      }
    }
    return 0;
  }

  TDouble2DArray& Data;
  const std::size_t n;
  std::vector<Double> Scale;
  std::vector<std::size_t> PivotRow;
  std::vector<Double> Result;
  std::vector<Double> UpperRows;
};

}  // namespace

Integer ReciprocalArray(TDoubleArray& Data, Double ZeroReplacement) {
  return Reciprocal(Data, ZeroReplacement, 1);
}
Integer ReciprocalArray(TDouble2DArray& Data, Double ZeroReplacement) {
  return Reciprocal(Data, ZeroReplacement, 2);
}
Integer ReciprocalArray(TDouble3DArray& Data, Double ZeroReplacement) {
  return Reciprocal(Data, ZeroReplacement, 3);
}
Integer ReciprocalArray(TDouble4DArray& Data, Double ZeroReplacement) {
  return Reciprocal(Data, ZeroReplacement, 3);
}

Integer InvertArray(TBoolArray& Data) {
  return Negate(Data);
}
Integer InvertArray(TBool2DArray& Data) {
  return Negate(Data);
}

Integer InvertArray(TDouble2DArray& Data) {
  TShape<2> Shape;
  if (CheckShape(Data, Shape) != 0 || Shape[0] != Shape[1]) return -1;
  return TInverter(Data).Run();
}

}  // namespace kyt
