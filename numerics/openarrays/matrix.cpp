// Matrix view of the 2-D arrays: trace, transposition, products, LU decompositions,
// determinant, symmetric eigen decomposition, permutations, dot and cross products.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#include "numerics/KYT_openarrays.h"
#include "numerics/detail/gemm.h"
#include "numerics/detail/openarrays_cells.h"
#include "numerics/detail/openarrays_shape.h"

namespace kyt {

using detail::CheckShape;
using detail::TShape;

namespace {

// ---- trace and transposition -----------------------------------------------------------

template <class T, class Add>
Integer TraceOf(const std::vector<std::vector<T>>& Data, T& Trace, Add AddCell) {
  Trace = T(0);
  TShape<2> Shape;
  const Integer Status = CheckShape(Data, Shape);
  if (Status != 0) return Status;
  if (Shape[0] != Shape[1]) return -2;
  T Sum = T(0);
  for (std::size_t i = 0; i < Data.size(); ++i) Sum = AddCell(Sum, Data[i][i]);
  Trace = Sum;
  return 0;
}

template <class T>
Integer Transpose(std::vector<std::vector<T>>& Data) {
  TShape<2> Shape;
  const Integer Status = CheckShape(Data, Shape);
  if (Status != 0) return Status;
  const auto nc = static_cast<std::size_t>(Shape[0]);
  const auto nr = static_cast<std::size_t>(Shape[1]);
  std::vector<std::vector<T>> T2(nr, std::vector<T>(nc));
  for (std::size_t i = 0; i < nc; ++i)
    for (std::size_t j = 0; j < nr; ++j) T2[j][i] = Data[i][j];
  Data = std::move(T2);
  return 0;
}

[[noreturn]] void RaiseDeprecated() {
  throw EKYTError(u"deprecated function, see help for details");
}

// ---- matrix products --------------------------------------------------------------------

// Product[c][r] = sum over k of Data1[k][r] * Data2[c][k], each cell's terms added to 0 one by
// one in ascending k (the blocked kernel keeps that order on every instruction set).
template <class TA, class TB, class TC>
Integer MultiplyMatrices(const std::vector<std::vector<TA>>& Data1,
                         const std::vector<std::vector<TB>>& Data2,
                         std::vector<std::vector<TC>>& Product) {
  TShape<2> S1, S2;
  const Integer St1 = CheckShape(Data1, S1);
  if (St1 == -1) return -1;
  const Integer St2 = CheckShape(Data2, S2);
  if (St2 == -1) return -1;
  if (St1 != 0 || St2 != 0) return -2;
  if (S1[0] != S2[1]) return -2;
  const std::size_t nr = Data1[0].size(), nk = Data1.size(), nc = Data2.size();
  // A Product of the right shape that is neither operand is written in place (nothing can fail
  // once the kernel has its working storage); otherwise the result is built aside.
  const bool InPlace = static_cast<const void*>(&Product) != static_cast<const void*>(&Data1) &&
                       static_cast<const void*>(&Product) != static_cast<const void*>(&Data2) &&
                       Product.size() == nc &&
                       std::all_of(Product.begin(), Product.end(),
                                   [nr](const std::vector<TC>& Col) { return Col.size() == nr; });
  std::vector<std::vector<TC>> Result;
  if (!InPlace) Result.assign(nc, std::vector<TC>(nr));
  std::vector<std::vector<TC>>& Out = InPlace ? Product : Result;
  detail::Gemm(detail::guSet, nr, nc, nk, detail::TColumnPointers<const TA>(Data1).data(),
               detail::TColumnPointers<const TB>(Data2).data(),
               detail::TColumnPointers<TC>(Out).data());
  if constexpr (std::is_same_v<TC, Double>)
    detail::RescueNonFiniteCells(nr, nc, nk, detail::TColumnPointers<const TA>(Data1).data(),
                                 detail::TColumnPointers<const TB>(Data2).data(),
                                 detail::TColumnPointers<TC>(Out).data());
  if (!InPlace) Product = std::move(Result);
  return 0;
}

// Wrapping Integer and plain Double products for the outer products.
struct TWrapMul {
  std::uint32_t operator()(std::uint32_t a, std::uint32_t b) const { return a * b; }
};
struct TMul {
  Double operator()(Double a, Double b) const { return a * b; }
};

template <class T, class TC, class Mul>
Integer OuterProduct(const std::vector<T>& Data1, const std::vector<T>& Data2,
                     std::vector<std::vector<T>>& Product, Mul MulTerm) {
  if (Data1.empty() || Data2.empty()) return -1;
  std::vector<std::vector<T>> Result(Data2.size(), std::vector<T>(Data1.size()));
  for (std::size_t j = 0; j < Data2.size(); ++j)
    for (std::size_t i = 0; i < Data1.size(); ++i)
      Result[j][i] = static_cast<T>(MulTerm(static_cast<TC>(Data1[i]), static_cast<TC>(Data2[j])));
  Product = std::move(Result);
  return 0;
}

// ---- LU decompositions -------------------------------------------------------------------

// -1 empty, -2 ragged or not square; n receives the size.
Integer SquareStatus(const TDouble2DArray& Data, std::size_t& n) {
  TShape<2> Shape;
  const Integer Status = CheckShape(Data, Shape);
  if (Status != 0) return Status;
  if (Shape[0] != Shape[1]) return -2;
  n = static_cast<std::size_t>(Shape[0]);
  return 0;
}

// Doolittle elimination on a row-major working copy W (W[r][c]); with Pivot the candidate of
// largest magnitude becomes the pivot (the first of equal ones; a NaN is never chosen) and
// Perm records where each row came from. Returns false when a pivot of a row but the last is
// zero without pivoting. On return W holds the multipliers below and U on and above the
// diagonal.
bool Eliminate(std::vector<TDoubleArray>& W, bool Pivot, std::vector<std::size_t>& Perm,
               Integer& Exchanges) {
  const std::size_t n = W.size();
  Perm.resize(n);
  for (std::size_t i = 0; i < n; ++i) Perm[i] = i;
  Exchanges = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (Pivot) {
      std::size_t p = k;
      Double Big = std::fabs(W[k][k]);
      for (std::size_t r = k + 1; r < n; ++r) {
        const Double a = std::fabs(W[r][k]);
        if (a > Big || (std::isnan(Big) && !std::isnan(a))) {
          Big = a;
          p = r;
        }
      }
      if (p != k) {
        std::swap(W[p], W[k]);
        std::swap(Perm[p], Perm[k]);
        ++Exchanges;
      }
    }
    const Double Piv = W[k][k];
    if (Piv == 0.0) {
      if (!Pivot && k + 1 < n) return false;
      for (std::size_t r = k + 1; r < n; ++r) W[r][k] = 0.0;  // column already zero
      continue;
    }
    for (std::size_t r = k + 1; r < n; ++r) {
      const Double f = W[r][k] / Piv;
      W[r][k] = f;
      Double* const Wr = W[r].data();
      const Double* const Wk = W[k].data();
      for (std::size_t c = k + 1; c < n; ++c) Wr[c] -= f * Wk[c];
    }
  }
  return true;
}

// Row-major copy of the matrix view of Data.
std::vector<TDoubleArray> RowMajor(const TDouble2DArray& Data, std::size_t n) {
  std::vector<TDoubleArray> W(n, TDoubleArray(n));
  for (std::size_t c = 0; c < n; ++c)
    for (std::size_t r = 0; r < n; ++r) W[r][c] = Data[c][r];
  return W;
}

void SplitLU(const std::vector<TDoubleArray>& W, TDouble2DArray& L, TDouble2DArray& U) {
  const std::size_t n = W.size();
  L.assign(n, TDoubleArray(n, 0.0));
  U.assign(n, TDoubleArray(n, 0.0));
  for (std::size_t r = 0; r < n; ++r)
    for (std::size_t c = 0; c < n; ++c) {
      if (c < r)
        L[c][r] = W[r][c];
      else
        U[c][r] = W[r][c];
    }
  for (std::size_t i = 0; i < n; ++i) L[i][i] = 1.0;
}

// ---- symmetric eigen decomposition --------------------------------------------------------

// Cyclic Jacobi rotations on the full symmetric matrix a (row-major); V accumulates the
// rotations (its columns the eigenvectors, V[r][c] row r of column c). Rotation angles after
// the stable formulas of Rutishauser. Returns false without convergence in 100 sweeps.
bool JacobiSweeps(std::vector<TDoubleArray>& a, std::vector<TDoubleArray>& V) {
  const std::size_t n = a.size();
  for (int Sweep = 0; Sweep < 100; ++Sweep) {
    Double Off = 0.0, Diag = 0.0;
    for (std::size_t p = 0; p < n; ++p) {
      Diag += a[p][p] * a[p][p];
      for (std::size_t q = p + 1; q < n; ++q) Off += a[p][q] * a[p][q];
    }
    if (Off == 0.0 || Off <= 1e-32 * Diag) return true;
    for (std::size_t p = 0; p + 1 < n; ++p)
      for (std::size_t q = p + 1; q < n; ++q) {
        const Double apq = a[p][q];
        if (apq == 0.0) continue;
        // An element too small to change either diagonal element is dropped.
        const Double g = 100.0 * std::fabs(apq);
        if (std::fabs(a[p][p]) + g == std::fabs(a[p][p]) &&
            std::fabs(a[q][q]) + g == std::fabs(a[q][q])) {
          a[p][q] = a[q][p] = 0.0;
          continue;
        }
        const Double theta = (a[q][q] - a[p][p]) / (2.0 * apq);
        Double t = 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        if (theta < 0.0) t = -t;
        if (std::isinf(theta * theta)) t = 0.5 / theta;  // tiny angle, theta^2 overflowed
        const Double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        // A := J^T A J with J the rotation in the plane (p, q).
        for (std::size_t k = 0; k < n; ++k) {
          const Double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        for (std::size_t k = 0; k < n; ++k) {
          const Double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        a[p][q] = a[q][p] = 0.0;
        for (std::size_t k = 0; k < n; ++k) {
          const Double vkp = V[k][p], vkq = V[k][q];
          V[k][p] = c * vkp - s * vkq;
          V[k][q] = s * vkp + c * vkq;
        }
      }
  }
  return false;
}

// ---- permutation matrices -----------------------------------------------------------------

// Reads the permutation of P (n x n, P[c][r] = 1 for exactly one c per row r and one r per
// column c): Perm[r] = c. -2 wrong size or ragged, -3 not a permutation matrix.
Integer ReadPermutation(const TInt2DArray& P, std::size_t n, std::vector<std::size_t>& Perm) {
  TShape<2> Shape;
  const Integer Status = CheckShape(P, Shape);
  if (Status == -1) return -2;
  if (Status != 0 || static_cast<std::size_t>(Shape[0]) != n ||
      static_cast<std::size_t>(Shape[1]) != n)
    return -2;
  Perm.assign(n, n);
  std::vector<bool> Used(n, false);
  for (std::size_t c = 0; c < n; ++c)
    for (std::size_t r = 0; r < n; ++r) {
      const Integer v = P[c][r];
      if (v == 0) continue;
      if (v != 1 || Perm[r] != n || Used[c]) return -3;
      Perm[r] = c;
      Used[c] = true;
    }
  for (std::size_t r = 0; r < n; ++r)
    if (Perm[r] == n) return -3;
  return 0;
}

}  // namespace

// ==== trace and transposition =================================================================

Integer TraceOfArray(const TDouble2DArray& Data, Double& Trace) {
  return TraceOf(Data, Trace, [](Double s, Double x) { return s + x; });
}
Integer TraceOfArray(const TInt2DArray& Data, Integer& Trace) {
  return TraceOf(Data, Trace, detail::WrapAdd);
}

Integer TransposeArray(TDouble2DArray& Data) {
  return Transpose(Data);
}
Integer TransposeArray(TInt2DArray& Data) {
  return Transpose(Data);
}
Integer TransposeArray(TBool2DArray& Data) {
  return Transpose(Data);
}

Integer CopyVectorToArrayColumn(const TDoubleArray&, Integer, Integer, Integer, Integer,
                                TDouble2DArray&) {
  RaiseDeprecated();
}
Integer CopyVectorToArrayColumn(const TIntArray&, Integer, Integer, Integer, Integer,
                                TInt2DArray&) {
  RaiseDeprecated();
}
Integer CopyVectorToArrayColumn(const TBoolArray&, Integer, Integer, Integer, Integer,
                                TBool2DArray&) {
  RaiseDeprecated();
}
Integer CopyVectorToArrayRow(const TDoubleArray&, Integer, Integer, Integer, Integer,
                             TDouble2DArray&) {
  RaiseDeprecated();
}
Integer CopyVectorToArrayRow(const TIntArray&, Integer, Integer, Integer, Integer, TInt2DArray&) {
  RaiseDeprecated();
}
Integer CopyVectorToArrayRow(const TBoolArray&, Integer, Integer, Integer, Integer, TBool2DArray&) {
  RaiseDeprecated();
}

// ==== products ================================================================================

Integer MultiplyArrays(const TInt2DArray& Data1, const TDouble2DArray& Data2,
                       TDouble2DArray& Product) {
  return MultiplyMatrices(Data1, Data2, Product);
}
Integer MultiplyArrays(const TDouble2DArray& Data1, const TInt2DArray& Data2,
                       TDouble2DArray& Product) {
  return MultiplyMatrices(Data1, Data2, Product);
}
Integer MultiplyArrays(const TDouble2DArray& Data1, const TDouble2DArray& Data2,
                       TDouble2DArray& Product) {
  return MultiplyMatrices(Data1, Data2, Product);
}
Integer MultiplyArrays(const TInt2DArray& Data1, const TInt2DArray& Data2, TInt2DArray& Product) {
  return MultiplyMatrices(Data1, Data2, Product);
}
Integer MultiplyArrays(const TDoubleArray& Data1, const TDoubleArray& Data2,
                       TDouble2DArray& Product) {
  return OuterProduct<Double, Double>(Data1, Data2, Product, TMul{});
}
Integer MultiplyArrays(const TIntArray& Data1, const TIntArray& Data2, TInt2DArray& Product) {
  return OuterProduct<Integer, std::uint32_t>(Data1, Data2, Product, TWrapMul{});
}

// ==== LU decompositions, determinant ==========================================================

Integer LUdecomposition(const TDouble2DArray& Data, TDouble2DArray& L, TDouble2DArray& U) {
  std::size_t n = 0;
  const Integer Status = SquareStatus(Data, n);
  if (Status != 0) return Status;
  auto W = RowMajor(Data, n);
  std::vector<std::size_t> Perm;
  Integer Exchanges = 0;
  if (!Eliminate(W, false, Perm, Exchanges)) return -3;
  SplitLU(W, L, U);
  return 0;
}

Integer LUPdecomposition(const TDouble2DArray& Data, TDouble2DArray& L, TDouble2DArray& U,
                         TInt2DArray& P, Integer& PivotInfo) {
  std::size_t n = 0;
  const Integer Status = SquareStatus(Data, n);
  if (Status != 0) return Status;
  auto W = RowMajor(Data, n);
  std::vector<std::size_t> Perm;
  Integer Exchanges = 0;
  Eliminate(W, true, Perm, Exchanges);
  TInt2DArray NewP(n, TIntArray(n, 0));
  for (std::size_t r = 0; r < n; ++r) NewP[Perm[r]][r] = 1;
  SplitLU(W, L, U);
  P = std::move(NewP);
  PivotInfo = Exchanges;
  return 0;
}

Double Determinant(const TDouble2DArray& Data) {
  std::size_t n = 0;
  if (SquareStatus(Data, n) != 0) return 0.0;
  auto W = RowMajor(Data, n);
  std::vector<std::size_t> Perm;
  Integer Exchanges = 0;
  Eliminate(W, true, Perm, Exchanges);
  // The product of the pivots held as a mantissa in [0.5, 1) and a binary exponent, so that
  // partial products beyond the Double range (1E200 1E200 1E-200) do not overflow or vanish;
  // the same roundings as the plain product, and inf or 0 only when the determinant itself
  // lies beyond the Doubles.
  Double Mant = (Exchanges % 2 == 0) ? 1.0 : -1.0;
  long Exp = 0;
  for (std::size_t i = 0; i < n; ++i) {
    int e = 0;
    Mant = std::frexp(Mant * W[i][i], &e);
    Exp += e;
  }
  const Double Det = std::ldexp(Mant, static_cast<int>(std::clamp(Exp, -10000L, 10000L)));
  return Det == 0.0 ? 0.0 : Det;
}

// ==== eigen decomposition =====================================================================

Integer EigenDecomposition(const TDouble2DArray& Data, Boolean EigFlag, TDouble2DArray& EigVecs,
                           TDoubleArray& EigVals) {
  std::size_t n = 0;
  const Integer Status = SquareStatus(Data, n);
  if (Status != 0) return Status;
  Double Big = 0.0;
  for (const auto& Col : Data)
    for (Double x : Col) {
      if (!std::isfinite(x)) return -3;
      Big = std::max(Big, std::fabs(x));
    }
  for (std::size_t c = 0; c < n; ++c)
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(Data[c][r] - Data[r][c]) > 1e-12 * Big) return -3;
  auto a = RowMajor(Data, n);
  // The sweeps compare sums of squares of the elements: for a matrix whose largest magnitude
  // lies outside 2^-250 .. 2^250 those would under- or overflow, so it is taken in units of a
  // power of two near it (exact: the same eigenvectors, the eigenvalues scaled back).
  const Double Unit = detail::DistanceUnit(Big);
  if (Unit != 1.0)
    for (auto& Row : a)
      for (Double& x : Row) x = x / Unit;
  std::vector<TDoubleArray> V(n, TDoubleArray(n, 0.0));
  for (std::size_t i = 0; i < n; ++i) V[i][i] = 1.0;
  if (!JacobiSweeps(a, V)) return -4;
  // Descending eigenvalues; a stable sort keeps the order of equal ones.
  std::vector<std::size_t> Order(n);
  for (std::size_t i = 0; i < n; ++i) Order[i] = i;
  std::stable_sort(Order.begin(), Order.end(),
                   [&](std::size_t x, std::size_t y) { return a[x][x] > a[y][y]; });
  TDoubleArray Vals(n);
  TDouble2DArray Vecs;
  if (EigFlag) Vecs.assign(n, TDoubleArray(n));
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = Order[i];
    Vals[i] = a[j][j] * Unit;  // ordered in the unit, where none has under- or overflowed
    if (!EigFlag) continue;
    std::size_t Lead = 0;
    for (std::size_t r = 1; r < n; ++r)
      if (std::fabs(V[r][j]) > std::fabs(V[Lead][j])) Lead = r;
    const Double Sign = V[Lead][j] < 0.0 ? -1.0 : 1.0;
    for (std::size_t r = 0; r < n; ++r) Vecs[i][r] = Sign * V[r][j];
  }
  EigVals = std::move(Vals);
  if (EigFlag) EigVecs = std::move(Vecs);
  return 0;
}

// ==== permutation =============================================================================

Integer PermuteArray(const TDouble2DArray& Data, const TInt2DArray& P, TApplyColRow ApplyTo,
                     Boolean PermFlag, TDouble2DArray& Permuted) {
  TShape<2> Shape;
  const Integer Status = CheckShape(Data, Shape);
  if (Status != 0) return Status;
  const auto nc = static_cast<std::size_t>(Shape[0]), nr = static_cast<std::size_t>(Shape[1]);
  const std::size_t n = ApplyTo == apRows ? nr : nc;
  std::vector<std::size_t> Perm;
  const Integer PStatus = ReadPermutation(P, n, Perm);
  if (PStatus != 0) return PStatus;
  // Source line of each destination line: Perm[i] directly, or its inverse with PermFlag.
  std::vector<std::size_t> From(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (PermFlag)
      From[Perm[i]] = i;
    else
      From[i] = Perm[i];
  }
  TDouble2DArray Result(nc, TDoubleArray(nr));
  for (std::size_t c = 0; c < nc; ++c)
    for (std::size_t r = 0; r < nr; ++r)
      Result[c][r] = ApplyTo == apRows ? Data[c][From[r]] : Data[From[c]][r];
  Permuted = std::move(Result);
  return 0;
}

// ==== vectors =================================================================================

Integer VectorDotProduct(const TDoubleArray& Data1, const TDoubleArray& Data2, Double& DotProd) {
  if (Data1.empty() || Data2.empty()) return -1;
  if (Data1.size() != Data2.size()) return -2;
  const auto Pairs = [&](auto&& Fn) {
    for (std::size_t i = 0; i < Data1.size(); ++i) Fn(Data1[i], Data2[i]);
  };
  Double Sum = 0.0;
  Pairs([&](Double x, Double y) { Sum += x * y; });
  // Products beyond the Double range of both signs give NaN: formed again in units.
  DotProd = detail::RescueProductSum(Sum, Pairs);
  return 0;
}
Integer VectorDotProduct(const TIntArray& Data1, const TIntArray& Data2, Integer& DotProd) {
  if (Data1.empty() || Data2.empty()) return -1;
  if (Data1.size() != Data2.size()) return -2;
  Integer Sum = 0;
  for (std::size_t i = 0; i < Data1.size(); ++i)
    Sum = detail::WrapAdd(Sum, detail::WrapMul(Data1[i], Data2[i]));
  DotProd = Sum;
  return 0;
}

namespace {
template <class T, class Sub, class Mul>
Integer CrossProduct(const std::vector<T>& a, const std::vector<T>& b, std::vector<T>& Out, Sub S,
                     Mul M) {
  if (a.empty() || b.empty()) return -1;
  if (a.size() != 3 || b.size() != 3) return -2;
  Out = {S(M(a[1], b[2]), M(a[2], b[1])), S(M(a[2], b[0]), M(a[0], b[2])),
         S(M(a[0], b[1]), M(a[1], b[0]))};
  return 0;
}
}  // namespace

Integer VectorCrossProduct(const TDoubleArray& Data1, const TDoubleArray& Data2,
                           TDoubleArray& CrossProd) {
  const Integer Status = CrossProduct(
      Data1, Data2, CrossProd, [](Double x, Double y) { return x - y; },
      [](Double x, Double y) { return x * y; });
  if (Status != 0) return Status;
  // A component whose products overflowed with both signs (NaN): formed again in units, an
  // infinity of its sign where it lies beyond the Double range.
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t i = (k + 1) % 3, j = (k + 2) % 3;
    CrossProd[k] = detail::RescueProductSum(CrossProd[k], [&](auto&& Fn) {
      Fn(Data1[i], Data2[j]);
      Fn(-Data1[j], Data2[i]);
    });
  }
  return 0;
}
Integer VectorCrossProduct(const TIntArray& Data1, const TIntArray& Data2, TIntArray& CrossProd) {
  return CrossProduct(Data1, Data2, CrossProd, detail::WrapSub, detail::WrapMul);
}

}  // namespace kyt
