// TMatrix: element-wise and scalar arithmetic in place.
#include "numerics/KYT_matrix.h"

namespace kyt {

// Changes cells in place, by a scalar through ForBlock or pairwise with a second matrix through
// CombineWith, which Add and Subtract share.
void TMatrix::SMult(Double Scalar) {
  ForBlock(0, 0, 0, 0, [Scalar](Double& x) { x *= Scalar; });
}

void TMatrix::SAdd(Double Scalar) {
  ForBlock(0, 0, 0, 0, [Scalar](Double& x) { x += Scalar; });
}

template <class F>
Boolean TMatrix::CombineWith(const TMatrix* MatB, F Fn) {
  // A refused operand leaves the cells untouched and sends no notification.
  if (MatB == nullptr || MatB->FNCol != FNCol || MatB->FNRow != FNRow) return false;
  // Equal sizes make b[r] valid throughout; MatB may be this matrix, since each pair is read
  // before its cell is written.
  for (std::size_t c = 0; c < Mat.size(); ++c) {
    const Double* b = MatB->Mat[c].data();
    Double* a = Mat[c].data();
    for (std::size_t r = 0; r < Mat[c].size(); ++r) a[r] = Fn(a[r], b[r]);
  }
  Changed();
  return true;
}

Boolean TMatrix::Add(const TMatrix* MatB) {
  return CombineWith(MatB, [](Double a, Double b) { return a + b; });
}

Boolean TMatrix::Subtract(const TMatrix* MatB) {
  return CombineWith(MatB, [](Double a, Double b) { return a - b; });
}

}  // namespace kyt
