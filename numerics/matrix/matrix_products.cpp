// TMatrix: matrix-matrix and matrix-vector products. Every element is a plain sum of products
// over k ascending from a 0.0 start, formed by the shared kernels (which keep that order on
// every instruction set). A result without change handler that is not an operand receives the
// product directly in its storage; otherwise the product is formed aside first, so that the
// handler sees the cells arrive one by one and a result may be one of the operands.
#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "numerics/KYT_matrix.h"
#include "numerics/detail/gemm.h"
#include "numerics/detail/matvec.h"
#include "platform/rtl/kernels.h"

namespace kyt {

namespace {

// An operand of a product given by columns, as the kernels take it: the cells of a matrix as
// they are, or transposed into one working buffer (the copy costs n^2 against the product's
// n^3), tile by tile so that both sides of the copy stay in the cache.
class TOperand {
 public:
  TOperand(const detail::TColumnStore& M, bool Transpose) {
    const std::size_t nc = M.size();
    const std::size_t nr = M.Rows();
    if (!Transpose) {
      for (std::size_t c = 0; c < nc; ++c) FCols.push_back(M[c].data());
      FRows = nr;
      return;
    }
    FBuffer = kernels::TWorkspace<double>(nc * nr);
    double* const t = FBuffer.data();
    constexpr std::size_t Tile = 64;
    for (std::size_t c0 = 0; c0 < nc; c0 += Tile)
      for (std::size_t r0 = 0; r0 < nr; r0 += Tile)
        for (std::size_t c = c0; c < std::min(nc, c0 + Tile); ++c)
          for (std::size_t r = r0; r < std::min(nr, r0 + Tile); ++r) t[r * nc + c] = M[c][r];
    for (std::size_t r = 0; r < nr; ++r) FCols.push_back(t + r * nc);
    FRows = nc;
  }
  std::size_t Columns() const { return FCols.size(); }
  std::size_t Rows() const { return FRows; }
  const double* const* Cols() const { return FCols.data(); }

 private:
  kernels::TWorkspace<double> FBuffer;
  std::vector<const double*> FCols;
  std::size_t FRows = 0;
};

}  // namespace

template <class F>
void TMatrix::TakeProduct(Integer nc, Integer nr, F Form, Boolean ByColumns, Boolean Aliased) {
  auto Guarded = [this, &Form](detail::TColumnStore& Cells) {
    try {
      Form(detail::TColumnPointers<double>(Cells).data());
    } catch (const std::bad_alloc&) {
      RaiseHeapError();
    }
  };
  if (!OnChange && !Aliased) {
    Resize(nc, nr);
    Guarded(Mat);
    return;
  }
  detail::TColumnStore Product;
  try {
    Product = detail::TColumnStore(static_cast<std::size_t>(nc), static_cast<std::size_t>(nr));
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  Guarded(Product);
  Resize(nc, nr);
  if (!OnChange || ByColumns) {
    StoreCells(std::move(Product));
    return;
  }
  for (Integer r = 1; r <= nr; ++r)
    for (Integer c = 1; c <= nc; ++c)
      SetVal(c, r, Product[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(r - 1)]);
}

namespace {

// The product of the operands (A: nr x nk, B: nk x nc, both by columns) into C.
void GemmInto(const TOperand& A, const TOperand& B, double* const* C) {
  detail::Gemm(detail::guSet, A.Rows(), B.Columns(), A.Columns(), A.Cols(), B.Cols(), C);
  detail::RescueNonFiniteCells(A.Rows(), B.Columns(), A.Columns(), A.Cols(), B.Cols(), C);
}

}  // namespace

// The three matrix products: A (this matrix, transposed when TransA) times B (MatB, transposed
// when TransB).
Boolean TMatrix::MatrixProduct(const TMatrix* MatB, TMatrix* MatRes, Boolean TransA,
                               Boolean TransB) const {
  if (MatB == nullptr || MatRes == nullptr) return false;
  const Integer nk = TransA ? FNRow : FNCol;
  if (nk != (TransB ? MatB->FNCol : MatB->FNRow)) return false;
  const auto Form = [&](double* const* C) {
    const TOperand A(Mat, TransA);
    const TOperand B(MatB->Mat, TransB);
    GemmInto(A, B, C);
  };
  MatRes->TakeProduct(TransB ? MatB->FNRow : MatB->FNCol, TransA ? FNCol : FNRow, Form, false,
                      MatRes == this || MatRes == MatB);
  return true;
}

Boolean TMatrix::Multiply(const TMatrix* MatB, TMatrix* MatRes) const {
  return MatrixProduct(MatB, MatRes, false, false);
}

Boolean TMatrix::MultiplyTransposed(const TMatrix* MatB, TMatrix* MatRes) const {
  return MatrixProduct(MatB, MatRes, false, true);
}

Boolean TMatrix::TransposeAndMultiply(const TMatrix* MatB, TMatrix* MatRes) const {
  return MatrixProduct(MatB, MatRes, true, false);
}

Boolean TMatrix::EMult(const TMatrix* MatB, TMatrix* MatRes) const {
  if (MatB == nullptr || MatRes == nullptr || FNCol != MatB->FNCol || FNRow != MatB->FNRow)
    return false;
  const auto Form = [&](double* const* C) {
    for (std::size_t c = 0; c < Mat.size(); ++c)
      for (std::size_t r = 0; r < Mat[c].size(); ++r) C[c][r] = Mat[c][r] * MatB->Mat[c][r];
  };
  MatRes->TakeProduct(FNCol, FNRow, Form, true, MatRes == this || MatRes == MatB);
  return true;
}

namespace {

void StoreVector(const TDoubleArray& r, TVector& VecRes) {
  VecRes.SetNrOfElem(static_cast<Integer>(r.size()));
  for (std::size_t i = 0; i < r.size(); ++i) VecRes.SetVal(static_cast<Integer>(i) + 1, r[i]);
}

}  // namespace

Boolean TMatrix::Multiply(const TVector* VecB, TVector* VecRes) const {
  if (VecB == nullptr || VecRes == nullptr || FNCol != VecB->NrOfElem()) return false;
  TDoubleArray b;
  VecB->CopyToArray(b, 0, 0, 0);
  TDoubleArray r(static_cast<std::size_t>(FNRow));
  detail::MatVec(r.size(), b.size(), detail::TColumnPointers<const double>(Mat).data(), b.data(),
                 r.data());
  // Elements whose products overflowed with both signs: formed again in units.
  for (std::size_t i = 0; i < r.size(); ++i)
    r[i] = detail::RescueProductSum(r[i], [&](auto&& Fn) {
      for (std::size_t k = 0; k < b.size(); ++k) Fn(Mat[k][i], b[k]);
    });
  StoreVector(r, *VecRes);
  return true;
}

Boolean TMatrix::TransposeAndMultiply(const TVector* VecB, TVector* VecRes) const {
  if (VecB == nullptr || VecRes == nullptr || FNRow != VecB->NrOfElem()) return false;
  TDoubleArray b;
  VecB->CopyToArray(b, 0, 0, 0);
  TDoubleArray r(static_cast<std::size_t>(FNCol));
  detail::MatTVec(r.size(), b.size(), detail::TColumnPointers<const double>(Mat).data(), b.data(),
                  r.data());
  for (std::size_t j = 0; j < r.size(); ++j)
    r[j] = detail::RescueProductSum(r[j], [&](auto&& Fn) {
      for (std::size_t k = 0; k < b.size(); ++k) Fn(Mat[j][k], b[k]);
    });
  StoreVector(r, *VecRes);
  return true;
}

}  // namespace kyt
