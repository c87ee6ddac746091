// TMatrix as a linear operator. Matrices are written row by row as the mathematical matrix
// A(i, j) = Elem(j, i). Reference values: hand computation or numpy 1.24 (commands beside).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "numerics/KYT_matrix.h"
#include "tests/numerics/container_test_util.h"
#include "tests/numerics/matrix_rows.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::ExpectRows;
using test::FromRows;
using test::Rows;

// Counts the events of a matrix.
struct TEventCount {
  int changes = 0;
  int resizes = 0;
  explicit TEventCount(TMatrix& m) {
    m.OnChange = [this](TObject*) { ++changes; };
    m.OnResize = [this](TObject*) { ++resizes; };
  }
};

TEST(MatrixLinalg, Trace) {
  EXPECT_EQ(FromRows({{1, 2, 3}, {4, 5, 6}})->Trace(), 0);
  EXPECT_EQ(FromRows({{4}})->Trace(), 4);
  EXPECT_EQ(FromRows({{1, 2}, {3, -7.5}})->Trace(), -6.5);
}

TEST(MatrixLinalg, Norms) {
  auto a = FromRows({{1, -2}, {3, 4}});
  EXPECT_EQ(a->Norm(ntColwise), 6);
  EXPECT_EQ(a->Norm(ntRowwise), 7);
  EXPECT_NEAR(a->Norm(ntFrobenius), std::sqrt(30.0), 1e-15);
  // np.linalg.norm([[1, -2], [3, 4]], 2)
  EXPECT_NEAR(a->Norm(ntSpectral), 5.116672736016927, 1e-14);
  EXPECT_NEAR(FromRows({{-5, 0}, {0, 3}})->Norm(ntSpectral), 5, 1e-15);
  // A wide matrix: ||[[3, 4, 0]]||_2 = 5.
  EXPECT_NEAR(FromRows({{3, 4, 0}})->Norm(ntSpectral), 5, 1e-15);
  EXPECT_EQ(a->Norm(static_cast<TNormType>(7)), 0);
  EXPECT_EQ(test::Cells(*a), test::Cells(*FromRows({{1, -2}, {3, 4}})));  // not changed
}

TEST(MatrixLinalg, SpectralNormFailsWhenAborted) {
  test::ScopedValue abort(AbortMathProc, true);
  KYT_EXPECT_RAISES(FromRows({{1, 2}, {3, 4}})->Norm(ntSpectral), EKYTMatrixError,
                    "near singular covariance matrix");
}

TEST(MatrixLinalg, Determinant) {
  // np.linalg.det([[4, 7, 2], [3, 6, 1], [2, 5, 3]]) = 9. The others by cofactor expansion:
  // [[0, 1], [1, 1]] and [[0, 2, 1], [1, 1, 0], [3, 0, 1]] need row exchanges (det -1 and
  // 0 - 2 (1 - 0) + 1 (0 - 3) = -5), [[0, 1], [1, 0]] one exchange (-1).
  EXPECT_NEAR(FromRows({{4, 7, 2}, {3, 6, 1}, {2, 5, 3}})->Determinant(), 9, 1e-13);
  EXPECT_EQ(FromRows({{0, 1}, {1, 1}})->Determinant(), -1);
  EXPECT_EQ(FromRows({{0, 1}, {1, 0}})->Determinant(), -1);
  EXPECT_NEAR(FromRows({{0, 2, 1}, {1, 1, 0}, {3, 0, 1}})->Determinant(), -5, 1e-14);
  EXPECT_EQ(FromRows({{1, 2}, {2, 4}})->Determinant(), 0);
  EXPECT_EQ(FromRows({{0, 0}, {0, 1}})->Determinant(), 0);
  EXPECT_EQ(FromRows({{1, 2, 3}, {4, 5, 6}})->Determinant(), 0);
  EXPECT_EQ(FromRows({{-2.5}})->Determinant(), -2.5);
  // Partial products beyond the Doubles: 1E200 1E200 1E-200 and 1E-200 1E-200 1E200.
  EXPECT_NEAR(FromRows({{1e200, 0, 0}, {0, 1e200, 0}, {0, 0, 1e-200}})->Determinant(), 1e200,
              4e184);
  EXPECT_NEAR(FromRows({{1e-200, 0, 0}, {0, 1e-200, 0}, {0, 0, 1e200}})->Determinant(), 1e-200,
              4e-216);
}

TEST(MatrixLinalg, LUdecomposition) {
  // scipy.linalg.lu([[4, 3, 2], [2, 5, 1], [1, 2, 6]]) pivots nowhere (P = I); by hand:
  // l21 = 1/2, l31 = 1/4, row 2 becomes (0, 3.5, 0), row 3 (0, 1.25, 5.5), l32 = 1.25/3.5 =
  // 5/14, u33 = 5.5 - (5/14) 0.
  const auto a = FromRows({{4, 3, 2}, {2, 5, 1}, {1, 2, 6}});
  auto l = std::make_unique<TMatrix>(nullptr);
  auto u = std::make_unique<TMatrix>(nullptr);
  const TEventCount lEvents(*l);
  const TEventCount uEvents(*u);
  ASSERT_TRUE(a->LUdecomposition(l.get(), u.get()));
  ExpectRows(*l, {{1, 0, 0}, {0.5, 1, 0}, {0.25, 5.0 / 14, 1}}, 1e-16);
  ExpectRows(*u, {{4, 3, 2}, {0, 3.5, 0}, {0, 0, 5.5}}, 1e-15);
  EXPECT_EQ(lEvents.resizes, 1);
  EXPECT_EQ(lEvents.changes, 1 + 9);  // the resize, then one per cell
  EXPECT_EQ(uEvents.changes, 1 + 9);
  ExpectRows(*a, {{4, 3, 2}, {2, 5, 1}, {1, 2, 6}}, 0);  // not changed

  // L U reproduces a larger matrix (diagonally dominant, so no pivot is zero).
  const Rows big = {{9, 1, -2, 3}, {2, 8, 1, -1}, {-1, 3, 10, 2}, {4, -2, 1, 12}};
  ASSERT_TRUE(FromRows(big)->LUdecomposition(l.get(), u.get()));
  for (Integer i = 1; i <= 4; ++i)
    for (Integer j = 1; j <= 4; ++j) {
      Double s = 0;
      for (Integer k = 1; k <= 4; ++k) s += l->Elem(k, i) * u->Elem(j, k);
      EXPECT_NEAR(s, big[i - 1][j - 1], 1e-14) << i << "," << j;
      if (j > i) {
        EXPECT_EQ(l->Elem(j, i), 0);
      }
      if (j < i) {
        EXPECT_EQ(u->Elem(j, i), 0);
      }
    }

  // A singular matrix whose zero pivot falls in the last row still factors.
  ASSERT_TRUE(FromRows({{1, 2}, {2, 4}})->LUdecomposition(l.get(), u.get()));
  ExpectRows(*u, {{1, 2}, {0, 0}}, 0);
}

TEST(MatrixLinalg, LUdecompositionFailures) {
  auto l = FromRows({{7}});
  auto u = FromRows({{8}});
  const TEventCount lEvents(*l);
  // A zero leading pivot needs a row exchange, which this factorization does not make.
  EXPECT_FALSE(FromRows({{0, 1}, {1, 0}})->LUdecomposition(l.get(), u.get()));
  EXPECT_FALSE(FromRows({{1, 2, 3}, {4, 5, 6}})->LUdecomposition(l.get(), u.get()));
  EXPECT_FALSE(FromRows({{1, 2}, {3, 4}})->LUdecomposition(nullptr, u.get()));
  EXPECT_FALSE(FromRows({{1, 2}, {3, 4}})->LUdecomposition(l.get(), nullptr));
  ExpectRows(*l, {{7}}, 0);
  ExpectRows(*u, {{8}}, 0);
  EXPECT_EQ(lEvents.changes, 0);
}

TEST(MatrixLinalg, CholeskyDecomp) {
  auto a = FromRows({{4, 2}, {2, 3}});
  auto l = std::make_unique<TMatrix>(nullptr);
  const TEventCount events(*l);
  ASSERT_TRUE(a->CholeskyDecomp(l.get()));
  ExpectRows(*l, {{2, 0}, {1, std::sqrt(2.0)}}, 1e-15);
  EXPECT_EQ(events.resizes, 1);
  EXPECT_EQ(events.changes, 1 + 3 + 2);  // the resize, the lower triangle, the diagonal
  // The factor's off-diagonal element is also left in the matrix, in the cell with the larger
  // column index; the rest stays.
  ExpectRows(*a, {{4, 1}, {2, 3}}, 0);

  // np.linalg.cholesky([[4, 12, -16], [12, 37, -43], [-16, -43, 98]]); MatL's cells above the
  // diagonal are not written.
  auto b = FromRows({{4, 12, -16}, {12, 37, -43}, {-16, -43, 98}});
  auto lb = FromRows({{9, 9, 9}, {9, 9, 9}, {9, 9, 9}});
  ASSERT_TRUE(b->CholeskyDecomp(lb.get()));
  ExpectRows(*lb, {{2, 9, 9}, {6, 1, 9}, {-8, 5, 3}}, 1e-14);
}

TEST(MatrixLinalg, CholeskyDecompFailures) {
  auto l = FromRows({{7}});
  EXPECT_FALSE(FromRows({{1, 2}, {2, 1}})->CholeskyDecomp(l.get()));
  EXPECT_FALSE(FromRows({{0, 0}, {0, 1}})->CholeskyDecomp(l.get()));
  EXPECT_EQ(test::Cells(*l), (TDouble2DArray{{7}}));
  auto wide = FromRows({{1, 2, 3}, {4, 5, 6}});
  EXPECT_FALSE(wide->CholeskyDecomp(l.get()));
  EXPECT_EQ(test::Cells(*wide), test::Cells(*FromRows({{1, 2, 3}, {4, 5, 6}})));
  EXPECT_FALSE(FromRows({{4}})->CholeskyDecomp(nullptr));
  // An infinite pivot would give the cells below it 1 / inf = 0 and the pivots after it finite
  // values; L L^T then holds inf * 0 = NaN where A holds 1: no factor exists, so it is refused.
  const Double Inf = std::numeric_limits<Double>::infinity();
  EXPECT_FALSE(FromRows({{Inf, 1, 0.5}, {1, 3, -0.5}, {0.5, -0.5, 2}})->CholeskyDecomp(l.get()));
  EXPECT_FALSE(FromRows({{4, 1, 0.5}, {1, Inf, -0.5}, {0.5, -0.5, 2}})->CholeskyDecomp(l.get()));
  EXPECT_EQ(test::Cells(*l), (TDouble2DArray{{7}}));
}

TEST(MatrixLinalg, Invert) {
  // np.linalg.inv([[4, 7, 2], [3, 6, 1], [2, 5, 3]]) = [[13, -11, -5], [-7, 8, 2], [3, -6, 3]]/9
  auto a = FromRows({{4, 7, 2}, {3, 6, 1}, {2, 5, 3}});
  const TEventCount events(*a);
  ASSERT_TRUE(a->Invert());
  ExpectRows(
      *a,
      {{13.0 / 9, -11.0 / 9, -5.0 / 9}, {-7.0 / 9, 8.0 / 9, 2.0 / 9}, {1.0 / 3, -2.0 / 3, 1.0 / 3}},
      1e-15);
  EXPECT_EQ(events.changes, 0);
  EXPECT_FALSE(FromRows({{1, 2}, {2, 4}})->Invert());
  EXPECT_FALSE(FromRows({{1, 2, 3}, {4, 5, 6}})->Invert());
}

TEST(MatrixLinalg, InvertWhateverTheScale) {
  // s [[2, 1], [1, 3]] has the inverse [[3, -1], [-1, 2]] / (5 s) (by hand: det 5 s^2).
  for (Double s : {1.0, 1e-100, 1e-101, 1e-200, 1e-300, 1e100, 1e300}) {
    SCOPED_TRACE(s);
    auto a = FromRows({{2 * s, s}, {s, 3 * s}});
    ASSERT_TRUE(a->Invert());
    const Double f = 1 / (5 * s);
    ExpectRows(*a, {{3 * f, -f}, {-f, 2 * f}}, 4e-15 * f);
  }
  // Singular at any scale, and the matrix stays as it was.
  for (Double s : {1.0, 1e-150, 1e150}) {
    SCOPED_TRACE(s);
    auto a = FromRows({{s, 2 * s}, {2 * s, 4 * s}});
    EXPECT_FALSE(a->Invert());
    ExpectRows(*a, {{s, 2 * s}, {2 * s, 4 * s}}, 0);
  }
}

TEST(MatrixLinalg, CalcHatMatrixWhateverTheScale) {
  // The hat matrix does not depend on the unit of X; X^T X of s X is s^2 X^T X.
  const std::vector<Double> t = {0, 1, 2, 5};
  for (Double s : {1e-60, 1e-100, 1e-150, 1e100}) {
    SCOPED_TRACE(s);
    auto x = FromRows({{s, 0}, {s, s}, {s, 2 * s}, {s, 5 * s}});
    TMatrix hat(nullptr);
    ASSERT_EQ(x->CalcHatMatrix(&hat), 0);
    for (Integer i = 1; i <= 4; ++i)
      for (Integer j = 1; j <= 4; ++j)
        EXPECT_NEAR(hat.GetVal(j, i),
                    0.25 + (t[static_cast<std::size_t>(i - 1)] - 2) *
                               (t[static_cast<std::size_t>(j - 1)] - 2) / 14,
                    1e-14);
  }
}

TEST(MatrixLinalg, CalcHatMatrix) {
  // Straight-line design X = [1, t], t = (0, 1, 2, 5): h(i, j) = 1/4 + (t_i - 2)(t_j - 2)/14.
  const std::vector<Double> t = {0, 1, 2, 5};
  Rows expected(4, std::vector<Double>(4));
  for (std::size_t i = 0; i < 4; ++i)
    for (std::size_t j = 0; j < 4; ++j) expected[i][j] = 0.25 + (t[i] - 2) * (t[j] - 2) / 14;
  auto x = FromRows({{1, 0}, {1, 1}, {1, 2}, {1, 5}});
  auto hat = std::make_unique<TMatrix>(nullptr);
  const TEventCount events(*hat);
  EXPECT_EQ(x->CalcHatMatrix(hat.get()), 0);
  ExpectRows(*hat, expected, 1e-15);
  EXPECT_EQ(events.changes, 1);  // only the resize's
  EXPECT_EQ(events.resizes, 1);
  // Identical columns: X^T X is singular.
  EXPECT_EQ(FromRows({{1, 1}, {2, 2}, {3, 3}})->CalcHatMatrix(hat.get()), -3);
  EXPECT_EQ(x->CalcHatMatrix(nullptr), -1);
  EXPECT_EQ(x->CalcHatMatrix(x.get()), -1);
}

TEST(MatrixLinalg, BalanceDiagonalAndNonSquare) {
  auto d = FromRows({{2, 0}, {0, -3}});
  EXPECT_TRUE(d->Balance(1.01));
  EXPECT_EQ(test::Cells(*d), test::Cells(*FromRows({{2, 0}, {0, -3}})));
  auto wide = FromRows({{1, 2, 3}, {4, 5, 6}});
  EXPECT_FALSE(wide->Balance(1.01));
  EXPECT_EQ(test::Cells(*wide), test::Cells(*FromRows({{1, 2, 3}, {4, 5, 6}})));
}

TEST(MatrixLinalg, BalanceIsASimilarity) {
  // D^-1 A D keeps the diagonal and every product A(i, j) A(j, i); afterwards the off-diagonal
  // row and column sums of each index agree to within the tolerance (squared, as f = sqrt(r/c)
  // was at most 1.05 in the last sweep).
  const Rows rows = {{1, 100, 0}, {0.01, 2, 50}, {3, 0.02, 3}};
  auto a = FromRows(rows);
  const TEventCount events(*a);
  EXPECT_TRUE(a->Balance(2));  // clamped to 1.05
  EXPECT_EQ(events.changes, 0);
  for (Integer i = 1; i <= 3; ++i) {
    EXPECT_EQ(a->Elem(i, i), rows[i - 1][i - 1]);
    Double r = 0;
    Double c = 0;
    for (Integer j = 1; j <= 3; ++j) {
      if (j == i) continue;
      EXPECT_NEAR(a->Elem(j, i) * a->Elem(i, j), rows[i - 1][j - 1] * rows[j - 1][i - 1], 1e-12);
      r += std::fabs(a->Elem(j, i));
      c += std::fabs(a->Elem(i, j));
    }
    EXPECT_LT(r / c, 1.05 * 1.05 * 1.05 * 1.05) << i;
    EXPECT_GT(r / c, 1 / (1.05 * 1.05 * 1.05 * 1.05)) << i;
  }
}

TEST(MatrixLinalg, BalanceLeavesZeroRowsAlone) {
  // Row 2 has no off-diagonal entry: scaling it by 1/f with f = 0 would give 0/0.
  auto a = FromRows({{1, 1}, {0, 1}});
  EXPECT_TRUE(a->Balance(1.01));
  ExpectRows(*a, {{1, 1}, {0, 1}}, 0);
}

TEST(MatrixLinalg, DiffDownTheColumns) {
  struct Case {
    Integer order;
    Integer status;
    Rows result;
  };
  const Rows squares = {{1, 10}, {4, 20}, {9, 40}, {16, 80}};
  const std::vector<Case> cases = {
      {1, 0, {{3, 10}, {5, 20}, {7, 40}}},
      {2, 0, {{2, 10}, {2, 20}}},
      {3, 0, {{0, 10}}},
      {4, -2, squares},
      {0, -1, squares},
      {11, -1, squares},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    auto m = FromRows(squares);
    const TEventCount events(*m);
    EXPECT_EQ(m->Diff(c.order, apColumns), c.status);
    ExpectRows(*m, c.result, 0);
    EXPECT_EQ(events.changes, c.status == 0 ? 2 : 0);
    EXPECT_EQ(events.resizes, c.status == 0 ? 2 : 0);
  }
}

TEST(MatrixLinalg, DiffAcrossTheRows) {
  auto m = FromRows({{1, 4, 9, 16}, {1, 2, 4, 8}});
  EXPECT_EQ(m->Diff(2, apRows), 0);
  ExpectRows(*m, {{2, 2}, {1, 2}}, 0);
  EXPECT_EQ(m->Diff(2, apRows), -2);
  ExpectRows(*m, {{2, 2}, {1, 2}}, 0);
}

}  // namespace
}  // namespace kyt
