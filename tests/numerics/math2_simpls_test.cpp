// Partial least squares by SIMPLS. Reference values from this numpy transcription of de Jong
// (1993), numpy 1.24:
//   def simpls(X, Y, A, scale=False):
//       X0 = X - X.mean(0); Y0 = Y - Y.mean(0)
//       sx = X0.std(0, ddof=1) if scale else ones(X.shape[1]); sy likewise for Y0
//       X0 = X0 / sx; Y0 = Y0 / sy; S = X0.T @ Y0; R = []; Q = []; P = []; V = []
//       for a in range(A):
//           r = linalg.svd(S)[0][:, 0]; t = X0 @ r; nt = norm(t); t /= nt; r /= nt
//           p = X0.T @ t; q = Y0.T @ t; v = p.copy()
//           for w in V: v -= w * (w @ p)
//           v /= norm(v); S = S - outer(v, v @ S)
//           R.append(r); Q.append(q); P.append(p); V.append(v)
//       B = (array(R).T @ array(Q)) * sy[None, :] / sx[:, None]
//       c = Y.mean(0) - X.mean(0) @ B
//       fx = (array(P)**2).sum(1) / (X0**2).sum(); fy = (array(Q)**2).sum(1) / (Y0**2).sum()
// B and the fractions do not depend on the signs of the components.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "numerics/KYT_math2.h"
#include "tests/numerics/container_test_util.h"
#include "tests/numerics/matrix_rows.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

const test::Rows kX = {{2, 1, 0}, {3, 2, 1}, {1, 4, 2}, {5, 3, 3},
                       {4, 6, 1}, {6, 5, 4}, {7, 8, 2}, {8, 7, 5}};
const test::Rows kY = {{1, 2},   {2, 2.5}, {2.5, 4}, {4, 3.5},
                       {4.5, 6}, {6, 5.5}, {7.5, 8}, {8, 7.5}};

struct TPLSOutputs {
  std::unique_ptr<TMatrix> R = test::FromRows({{0}}), T = test::FromRows({{0}}),
                           P = test::FromRows({{0}}), Q = test::FromRows({{0}}),
                           U = test::FromRows({{0}}), V = test::FromRows({{0}}),
                           B = test::FromRows({{0}});
  std::unique_ptr<TVector> FracX = test::MakeVector({0}), FracY = test::MakeVector({0});
  Integer Run(const TMatrix* x, const TMatrix* y, Integer nComp, Boolean standardize) {
    return SimPLS(x, y, nComp, standardize, R.get(), T.get(), P.get(), Q.get(), U.get(), V.get(),
                  FracX.get(), FracY.get(), B.get());
  }
};

// Columns a and b of M as vectors: their dot product.
Double ColumnDot(const TMatrix& m, Integer a, Integer b) {
  Double s = 0;
  for (Integer r = 1; r <= m.NrOfRows(); ++r) s += m.Elem(a, r) * m.Elem(b, r);
  return s;
}

TEST(SimPLS, AgainstReference) {
  struct Case {
    Integer nComp;
    Boolean standardize;
    test::Rows b;  // p + 1 rows (the constant terms last), m columns
    std::vector<Double> fracX, fracY;
  };
  const Case cases[] = {
      {1,
       false,
       {{0.4778579047512783, 0.39217059692860473},
        {0.5150243036268011, 0.4226724860629633},
        {0.2503897315170264, 0.2054909827743362},
        {-0.5938468336146672, 0.7458514152956877}},
       {0.8034284986282447},
       {0.9514936001871686}},
      {2,
       false,
       {{0.47585039260515993, 0.17136799074405407},
        {0.5184228521652796, 0.7964726525983022},
        {0.24801702819070207, -0.05547833647394591},
        {-0.5947679148960585, 0.6445433620257752}},
       {0.8034284986282447, 0.1371496098186936},
       {0.9514936001871686, 0.04465114353066926}},
      {2,
       true,
       {{0.39153046783134293, 0.256920998978069},
        {0.5602310800624384, 0.7481975693097493},
        {0.32356789949067183, -0.11977266492140225},
        {-0.5734547393760279, 0.6214549387779726}},
       {0.7759444749324619, 0.16007457314810572},
       {0.9126909996803132, 0.07980329551043475}},
  };
  auto x = test::FromRows(kX);
  auto y = test::FromRows(kY);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nComp + 10 * c.standardize);
    TPLSOutputs out;
    ASSERT_EQ(out.Run(x.get(), y.get(), c.nComp, c.standardize), c.nComp);
    test::ExpectRows(*out.B, c.b, 1e-12);
    EXPECT_EQ(test::Elements(*out.FracX).size(), c.fracX.size());
    for (Integer a = 1; a <= c.nComp; ++a) {
      EXPECT_NEAR(out.FracX->Elem(a), c.fracX[static_cast<std::size_t>(a - 1)], 1e-13);
      EXPECT_NEAR(out.FracY->Elem(a), c.fracY[static_cast<std::size_t>(a - 1)], 1e-13);
    }
    // Shapes: one column per component.
    EXPECT_EQ(out.R->NrOfColumns(), c.nComp);
    EXPECT_EQ(out.R->NrOfRows(), 3);
    EXPECT_EQ(out.T->NrOfRows(), 8);
    EXPECT_EQ(out.Q->NrOfRows(), 2);
    EXPECT_EQ(out.U->NrOfRows(), 8);
  }
}

TEST(SimPLS, DefiningProperties) {
  // Orthonormal scores T and basis V, T = X0 R, and with as many components as predictors the
  // model is least squares: numpy.linalg.lstsq(column_stack([X, ones(8)]), Y).
  auto x = test::FromRows(kX);
  auto y = test::FromRows(kY);
  TPLSOutputs out;
  ASSERT_EQ(out.Run(x.get(), y.get(), 5, false), 3);  // at most p = 3 components
  for (Integer a = 1; a <= 3; ++a)
    for (Integer b = 1; b <= 3; ++b) {
      EXPECT_NEAR(ColumnDot(*out.T, a, b), a == b ? 1 : 0, 1e-13);
      EXPECT_NEAR(ColumnDot(*out.V, a, b), a == b ? 1 : 0, 1e-13);
    }
  for (Integer a = 1; a <= 3; ++a)
    for (Integer i = 1; i <= 8; ++i) {
      Double t = 0;
      for (Integer j = 1; j <= 3; ++j) {
        Double mean = 0;
        for (const auto& row : kX) mean += row[static_cast<std::size_t>(j - 1)] / 8;
        t += (kX[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] - mean) *
             out.R->Elem(a, j);
      }
      EXPECT_NEAR(out.T->Elem(a, i), t, 1e-13);
    }
  test::ExpectRows(*out.B,
                   {{0.47329037622115955, 0.13375597588858887},
                    {0.5193307004780707, 0.8098108501351068},
                    {0.2510739278043372, -0.01056606388138304},
                    {-0.594211182706298, 0.6527229266264809}},
                   1e-12);
  // The fractions of X add up to 1 when every dimension is used.
  EXPECT_NEAR(out.FracX->Elem(1) + out.FracX->Elem(2) + out.FracX->Elem(3), 1, 1e-13);
}

TEST(SimPLS, NothingToExplainAndBadArguments) {
  // Y orthogonal to the centred X: no component; B holds zeros and the mean of Y.
  auto x = test::FromRows({{1}, {2}, {3}, {4}});
  auto y = test::FromRows({{1}, {-1}, {-1}, {1}});
  TPLSOutputs out;
  EXPECT_EQ(out.Run(x.get(), y.get(), 2, false), 0);
  test::ExpectRows(*out.B, {{0}, {0}}, 1e-15);
  test::ExpectRows(*out.R, {{0}}, 0);  // untouched

  auto y3 = test::FromRows({{1}, {2}, {3}});
  EXPECT_EQ(out.Run(nullptr, y.get(), 1, false), -1);
  EXPECT_EQ(SimPLS(x.get(), y.get(), 1, false, out.R.get(), out.T.get(), out.P.get(), out.Q.get(),
                   out.U.get(), out.V.get(), out.FracX.get(), nullptr, out.B.get()),
            -1);
  EXPECT_EQ(out.Run(x.get(), y3.get(), 1, false), -2);
  EXPECT_EQ(out.Run(test::FromRows({{1}}).get(), test::FromRows({{1}}).get(), 1, false), -2);
  EXPECT_EQ(out.Run(x.get(), y.get(), 0, false), -3);
  {
    test::ScopedValue abort(AbortMathProc, true);
    EXPECT_EQ(out.Run(test::FromRows(kX).get(), test::FromRows(kY).get(), 1, false), -4);
  }
  test::ExpectRows(*out.B, {{0}, {0}}, 1e-15);
}

}  // namespace
}  // namespace kyt
