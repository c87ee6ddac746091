// Exceptions that leave an OnChange or OnResize handler during the operations that run their
// notifications under the out-of-memory handler: TMatrix.Resize and Transpose, the dense
// TIntMatrix.Transpose and the sparse TIntMatrix.Clone report them as the out-of-memory error
// "Component "<Name>": not enough memory on heap", as TMat3D and TMat4D do.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "numerics/KYT_matrix.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

const auto Throw = [](TObject*) { throw std::runtime_error("handler failed"); };

TEST(MatrixHandlerErrors, ResizeAndTransposeOfTMatrix) {
  for (bool OnResize : {false, true}) {
    SCOPED_TRACE(OnResize ? "OnResize" : "OnChange");
    TMatrix m(nullptr);
    m.SetName(u"Grid");
    m.Resize(2, 3);
    (OnResize ? m.OnResize : m.OnChange) = Throw;
    KYT_EXPECT_RAISES(m.Resize(4, 5), EKYTMatrixError,
                      "Component \"Grid\": not enough memory on heap");
    KYT_EXPECT_RAISES(m.Transpose(), EKYTMatrixError,
                      "Component \"Grid\": not enough memory on heap");
  }
}

TEST(MatrixHandlerErrors, DenseTransposeAndSparseCloneOfTIntMatrix) {
  for (bool OnResize : {false, true}) {
    SCOPED_TRACE(OnResize ? "OnResize" : "OnChange");
    TIntMatrix dense(nullptr);
    dense.SetName(u"Counts");
    dense.Resize(2, 3);
    (OnResize ? dense.OnResize : dense.OnChange) = Throw;
    KYT_EXPECT_RAISES(dense.Transpose(), EKYTMatrixError,
                      "Component \"Counts\": not enough memory on heap");

    TIntMatrix source(nullptr, TIntMatrix::CreateSparse{4});
    source.Resize(3, 3);
    source.SetVal(2, 2, 7);
    TIntMatrix sparse(nullptr, TIntMatrix::CreateSparse{4});
    sparse.SetName(u"Sparse");
    (OnResize ? sparse.OnResize : sparse.OnChange) = Throw;
    KYT_EXPECT_RAISES(sparse.Clone(&source), EKYTMatrixError,
                      "Component \"Sparse\": not enough memory on heap");
  }
}

}  // namespace
}  // namespace kyt
