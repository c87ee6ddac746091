// TMatrix as a linear operator: trace, norms, determinant, LU and Cholesky factors, inversion, hat
// matrix, balancing and differencing.
#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/KYT_math2.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/detail/stable_sums.h"

namespace kyt {

Double TMatrix::Trace() const {
  if (FNCol != FNRow) return 0;
  Double sum = 0;
  for (Integer i = 1; i <= FNCol; ++i) sum += GetVal(i, i);
  return sum;
}

Double TMatrix::Norm(TNormType nt) const {
  Double result = 0;
  switch (nt) {
    case ntColwise:
      for (Integer c = 1; c <= FNCol; ++c) {
        Double sum = 0;
        for (Integer r = 1; r <= FNRow; ++r) sum += std::fabs(GetVal(c, r));
        result = std::max(result, sum);
      }
      break;
    case ntRowwise:
      for (Integer r = 1; r <= FNRow; ++r) {
        Double sum = 0;
        for (Integer c = 1; c <= FNCol; ++c) sum += std::fabs(GetVal(c, r));
        result = std::max(result, sum);
      }
      break;
    case ntSpectral: {
      TMatrix u(nullptr);
      u.Clone(this);
      TMatrix v(nullptr);
      v.Resize(FNCol, FNCol);
      TVector w(nullptr);
      w.Resize(FNCol);
      if (!SingValDecomp(&u, &v, &w)) throw EKYTMatrixError(u"near singular covariance matrix");
      for (Integer j = 1; j <= FNCol; ++j) result = std::max(result, w.GetVal(j));
      break;
    }
    case ntFrobenius:
      // In units of a power of two where the squares of tiny or huge cells would under- or
      // overflow.
      result = detail::EuclideanNorm([&](auto&& Take) {
        for (Integer c = 1; c <= FNCol; ++c)
          for (Integer r = 1; r <= FNRow; ++r) Take(GetVal(c, r));
      });
      break;
  }
  return result;
}

Double TMatrix::Determinant() const {
  // The array routine pivots and applies the parity of its row exchanges; a factorization
  // without exchanges would report 0 for every regular matrix with a zero leading pivot.
  return kyt::Determinant(CellArrays());
}

Boolean TMatrix::LUdecomposition(TMatrix* MatL, TMatrix* MatU) const {
  if (FNCol != FNRow || MatL == nullptr || MatU == nullptr) return false;
  TDouble2DArray l;
  TDouble2DArray u;
  if (kyt::LUdecomposition(CellArrays(), l, u) != 0) return false;
  const Integer n = FNCol;
  MatL->Resize(n, n);
  MatL->CopyFromArray(l, 0, 0, 0, 0, 1, 1);
  MatU->Resize(n, n);
  MatU->CopyFromArray(u, 0, 0, 0, 0, 1, 1);
  return true;
}

Boolean TMatrix::CholeskyDecomp(TMatrix* MatL) {
  if (FNCol != FNRow || MatL == nullptr) return false;
  const Integer n = FNCol;
  std::vector<Double> p(static_cast<std::size_t>(n) + 1, 0.0);
  for (Integer i = 1; i <= n; ++i) {
    for (Integer j = i; j <= n; ++j) {
      Double s = GetVal(i, j);
      for (Integer k = i - 1; k >= 1; --k) s -= GetVal(i, k) * GetVal(j, k);
      if (j == i) {
        // Not positive definite: stop before dividing by a zero or imaginary pivot. An infinite
        // (or NaN) pivot has no factor either: the cells below it would come out 0.
        if (!(s > 0) || !std::isfinite(s)) return false;
        p[i] = std::sqrt(s);
      } else {
        Cell(j, i) = s / p[i];
      }
    }
  }
  MatL->Resize(n, n);
  for (Integer i = 1; i <= n; ++i) {
    for (Integer j = i; j <= n; ++j) MatL->SetVal(i, j, GetVal(j, i));
    MatL->SetVal(i, i, p[i]);
  }
  return true;
}

Boolean TMatrix::Invert() {
  // The routine works on an array of columns, which leaves its cells as the routine left them.
  TDouble2DArray Cells = CellArrays();
  const Integer Status = InvertArray(Cells);
  Mat.CopyFromArrays(Cells);
  return Status == 0;
}

Integer TMatrix::CalcHatMatrix(TMatrix* HatMat) const {
  if (HatMat == nullptr || HatMat == this) return -1;
  HatMat->Resize(FNRow, FNRow);
  TDouble2DArray Hat = HatMat->CellArrays();
  const Integer Status = kyt::CalcHatMatrix(CellArrays(), Hat);
  HatMat->Mat.CopyFromArrays(Hat);
  return Status;
}

Boolean TMatrix::Balance(Double Tolerance) {
  Tolerance = std::clamp(Tolerance, 1.000001, 1.05);
  if (FNCol != FNRow) return false;
  const Integer n = FNCol;
  Integer sweeps = 0;
  Double fMax = 2.1;
  while (fMax > Tolerance && sweeps < 100) {
    ++sweeps;
    fMax = 0;
    for (Integer i = 1; i <= n; ++i) {
      Double r = 0;
      Double c = 0;
      for (Integer j = 1; j <= n; ++j) {
        if (j == i) continue;
        r += std::fabs(Cell(j, i));  // A(i, j)
        c += std::fabs(Cell(i, j));  // A(j, i)
      }
      // A zero row sum would make f = 0 and turn the row into 0/0.
      if (c == 0 || r == 0) continue;
      const Double f = std::sqrt(r / c);
      fMax = std::max(fMax, f);
      for (Integer j = 1; j <= n; ++j) {
        if (j == i) continue;
        Cell(j, i) /= f;
        Cell(i, j) *= f;
      }
    }
  }
  return sweeps < 100;
}

Integer TMatrix::Diff(Integer Order, TApplyColRow Mode) {
  if (Order < 1 || Order > 10) return -1;
  if (Mode == apColumns) {
    if (FNRow <= Order) return -2;
    for (Integer pass = 1; pass <= Order; ++pass)
      for (Integer c = 1; c <= FNCol; ++c)
        for (Integer r = 1; r < FNRow; ++r) Cell(c, r) = Cell(c, r + 1) - Cell(c, r);
    Resize(FNCol, FNRow - Order);
  } else {
    if (FNCol <= Order) return -2;
    for (Integer pass = 1; pass <= Order; ++pass)
      for (Integer c = 1; c < FNCol; ++c)
        for (Integer r = 1; r <= FNRow; ++r) Cell(c, r) = Cell(c + 1, r) - Cell(c, r);
    Resize(FNCol - Order, FNRow);
  }
  Changed();
  Resized();
  return 0;
}

}  // namespace kyt
