// TMatrix: matrix-matrix and matrix-vector products. Every element is a plain sum of products
// over k ascending from a 0.0 start, formed in a result array before the result object is
// touched, so that a result may be one of the operands.
#include <utility>

#include "numerics/KYT_matrix.h"
#include "numerics/KYT_openarrays.h"

namespace kyt {

namespace {

TDouble2DArray Transposed(const TDouble2DArray& M) {
  TDouble2DArray T(M[0].size(), TDoubleArray(M.size()));
  for (std::size_t c = 0; c < M.size(); ++c)
    for (std::size_t r = 0; r < M[c].size(); ++r) T[r][c] = M[c][r];
  return T;
}

}  // namespace

void TMatrix::TakeProduct(TDouble2DArray&& Product, Boolean ByColumns) {
  const auto nc = static_cast<Integer>(Product.size());
  const auto nr = static_cast<Integer>(Product[0].size());
  Resize(nc, nr);
  if (!OnChange || ByColumns) {
    StoreCells(std::move(Product));
    return;
  }
  for (Integer r = 1; r <= nr; ++r)
    for (Integer c = 1; c <= nc; ++c)
      SetVal(c, r, Product[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(r - 1)]);
}

Boolean TMatrix::Multiply(const TMatrix* MatB, TMatrix* MatRes) const {
  if (MatB == nullptr || MatRes == nullptr || FNCol != MatB->FNRow) return false;
  TDouble2DArray Product;
  MultiplyArrays(Mat, MatB->Mat, Product);
  MatRes->TakeProduct(std::move(Product), false);
  return true;
}

Boolean TMatrix::MultiplyTransposed(const TMatrix* MatB, TMatrix* MatRes) const {
  if (MatB == nullptr || MatRes == nullptr || FNCol != MatB->FNCol) return false;
  TDouble2DArray Product;
  MultiplyArrays(Mat, Transposed(MatB->Mat), Product);
  MatRes->TakeProduct(std::move(Product), false);
  return true;
}

Boolean TMatrix::TransposeAndMultiply(const TMatrix* MatB, TMatrix* MatRes) const {
  if (MatB == nullptr || MatRes == nullptr || FNRow != MatB->FNRow) return false;
  TDouble2DArray Product;
  MultiplyArrays(Transposed(Mat), MatB->Mat, Product);
  MatRes->TakeProduct(std::move(Product), false);
  return true;
}

Boolean TMatrix::EMult(const TMatrix* MatB, TMatrix* MatRes) const {
  if (MatB == nullptr || MatRes == nullptr || FNCol != MatB->FNCol || FNRow != MatB->FNRow)
    return false;
  TDouble2DArray Product = Mat;
  for (std::size_t c = 0; c < Product.size(); ++c)
    for (std::size_t r = 0; r < Product[c].size(); ++r) Product[c][r] *= MatB->Mat[c][r];
  MatRes->TakeProduct(std::move(Product), true);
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
  TDoubleArray r(static_cast<std::size_t>(FNRow), 0.0);
  for (std::size_t k = 0; k < Mat.size(); ++k)
    for (std::size_t i = 0; i < r.size(); ++i) r[i] += Mat[k][i] * b[k];
  StoreVector(r, *VecRes);
  return true;
}

Boolean TMatrix::TransposeAndMultiply(const TVector* VecB, TVector* VecRes) const {
  if (VecB == nullptr || VecRes == nullptr || FNRow != VecB->NrOfElem()) return false;
  TDoubleArray b;
  VecB->CopyToArray(b, 0, 0, 0);
  TDoubleArray r(static_cast<std::size_t>(FNCol), 0.0);
  for (std::size_t j = 0; j < r.size(); ++j)
    for (std::size_t k = 0; k < b.size(); ++k) r[j] += Mat[j][k] * b[k];
  StoreVector(r, *VecRes);
  return true;
}

}  // namespace kyt
