// Least-squares and ridge regression, and the expression utilities. Reference
// values from statsmodels 0.13 (command beside them) or by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "numerics/KYT_math2.h"
#include "tests/numerics/container_test_util.h"
#include "tests/numerics/matrix_rows.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// x1 = 1..7, x2 = (2, 1, 4, 3, 6, 5, 8), a constant column, y as below:
// statsmodels.api.OLS(y, column_stack([x1, x2, ones(7)])).fit(): params, bse.
const test::Rows kDesign = {{1, 2, 1}, {2, 1, 1}, {3, 4, 1}, {4, 3, 1},
                            {5, 6, 1}, {6, 5, 1}, {7, 8, 1}};
const std::vector<Double> kY = {3.1, 3.9, 7.2, 7.8, 11.1, 11.9, 15.2};

TEST(MultiLinReg, AgainstReference) {
  auto x = test::FromRows(kDesign);
  auto y = test::MakeVector(kY);
  auto coeffs = test::MakeVector({0, 0, 0});
  auto dev = test::MakeVector({0, 0, 0});
  Boolean failed = true;
  ASSERT_TRUE(MultiLinReg(x.get(), y.get(), coeffs.get(), dev.get(), failed));
  EXPECT_FALSE(failed);
  const Double params[] = {1.3654761904761898, 0.6416666666666679, 0.4797619047619044};
  const Double bse[] = {0.02629847861235066, 0.023570226039551622, 0.0522726152383338};
  for (Integer i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(coeffs->Elem(i), params[i - 1], 1e-13);
    EXPECT_NEAR(dev->Elem(i), bse[i - 1], 1e-13);
  }
  // X is not changed.
  EXPECT_EQ(test::Cells(*x), test::Cells(*test::FromRows(kDesign)));
}

TEST(MultiLinReg, CollinearColumnsAreNotTrusted) {
  // The second column is twice the first: the minimum-norm solution of y = 5 x1 is
  // (1, 2) (5 x1 = c1 x1 + 2 c2 x1 with c1 + 2 c2 = 5, smallest |c| at c = (1, 2)).
  auto x = test::FromRows({{1, 2}, {2, 4}, {3, 6}});
  auto y = test::MakeVector({5, 10, 15});
  auto coeffs = test::MakeVector({0, 0});
  Boolean failed = false;
  ASSERT_TRUE(MultiLinReg(x.get(), y.get(), coeffs.get(), nullptr, failed));
  EXPECT_TRUE(failed);
  EXPECT_NEAR(coeffs->Elem(1), 1, 1e-14);
  EXPECT_NEAR(coeffs->Elem(2), 2, 1e-14);
}

TEST(MultiLinReg, ExactFitHasNoDeviations) {
  // As many observations as coefficients: the line through (1, 3) and (2, 5) is 2 x + 1; no
  // degrees of freedom are left for the residual error.
  auto x = test::FromRows({{1, 1}, {2, 1}});
  auto y = test::MakeVector({3, 5});
  auto coeffs = test::MakeVector({0, 0});
  auto dev = test::MakeVector({0, 0});
  Boolean failed = true;
  ASSERT_TRUE(MultiLinReg(x.get(), y.get(), coeffs.get(), dev.get(), failed));
  EXPECT_FALSE(failed);
  EXPECT_NEAR(coeffs->Elem(1), 2, 1e-14);
  EXPECT_NEAR(coeffs->Elem(2), 1, 1e-14);
  EXPECT_TRUE(std::isnan(dev->Elem(1)));
}

TEST(MultiLinReg, FailureLeavesTheResults) {
  auto x = test::FromRows(kDesign);
  auto y = test::MakeVector(kY);
  auto coeffs = test::MakeVector({7, 7, 7});
  Boolean failed = false;
  {
    test::ScopedValue abort(AbortMathProc, true);
    EXPECT_FALSE(MultiLinReg(x.get(), y.get(), coeffs.get(), nullptr, failed));
  }
  EXPECT_TRUE(failed);
  EXPECT_EQ(test::Elements(*coeffs), (std::vector<Double>{7, 7, 7}));
  failed = false;
  EXPECT_FALSE(MultiLinReg(nullptr, y.get(), coeffs.get(), nullptr, failed));
  EXPECT_TRUE(failed);
}

TEST(MultiLinRegOfColumns, AgainstReference) {
  // Data columns x1, x2, y of kDesign / kY. statsmodels.api.OLS(y, X).fit(): params, bse,
  // rsquared, sqrt(scale), with X = column_stack([x1, x2, ones(7)]) and then column_stack([x1,
  // x2]) (a model through the origin, whose rsquared is the uncentred one).
  test::Rows rows;
  for (std::size_t r = 0; r < kY.size(); ++r) rows.push_back({kDesign[r][0], kDesign[r][1], kY[r]});
  auto data = test::FromRows(rows);
  struct Case {
    Boolean intercept;
    Double coeffs[2], stdErrs[2], constant, constStdErr, rsqr, residualStdErr;
  };
  const Case cases[] = {
      {true,
       {1.3654761904761898, 0.6416666666666679},
       {0.02629847861235066, 0.02357022603955162},
       0.4797619047619044,
       0.0522726152383338,
       0.9998682281629359,
       0.061721339984836886},
      {false,
       {1.447095435684647, 0.6556016597510379},
       {0.1039688223494414, 0.09881008969318475},
       0,
       0,
       0.9994692732745387,
       0.2592840445681821},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.intercept);
    auto coeffs = test::MakeVector({0});
    auto stdErrs = test::MakeVector({0});
    Double constant = -1, constStdErr = -1, rsqr = -1;
    Boolean failed = true;
    const Double s = MultiLinReg(data.get(), {1, 2}, 3, c.intercept, constant, constStdErr, rsqr,
                                 coeffs.get(), stdErrs.get(), failed);
    EXPECT_FALSE(failed);
    EXPECT_NEAR(s, c.residualStdErr, 1e-13);
    ASSERT_EQ(coeffs->NrOfElem(), 2);
    ASSERT_EQ(stdErrs->NrOfElem(), 2);
    for (Integer i = 1; i <= 2; ++i) {
      EXPECT_NEAR(coeffs->Elem(i), c.coeffs[i - 1], 1e-13);
      EXPECT_NEAR(stdErrs->Elem(i), c.stdErrs[i - 1], 1e-13);
    }
    EXPECT_NEAR(constant, c.constant, 1e-13);
    EXPECT_NEAR(constStdErr, c.constStdErr, 1e-13);
    EXPECT_NEAR(rsqr, c.rsqr, 1e-14);
  }
}

TEST(MultiLinRegOfColumns, RegressorsFarFromZeroBesideTheirSpread) {
  // x1 = Offset + u, x2 = Offset / 2 + w, y = 1.5 u - 2 w + e on a grid of 1/16 (exact
  // Doubles); ordinary least squares with a constant in mpmath with 60 digits: slopes, their
  // standard errors, constant and its standard error, R^2, residual standard error.
  struct Case {
    Double Offset;
    Double Const, ConstStdErr;
  };
  const Case cases[] = {
      {0, 0.078526547314571144, 0.047364767200318019},
      {1e8, -61519374.963475301, 5427525.8067288997},
      {1e12, -615193750419.93996, 54275257688.728181},
  };
  const Double Slopes[] = {1.6227904009494799, -2.0151933010589228};
  const Double SlopeStdErrs[] = {0.052135187751068334, 0.018795427877050421};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Offset);
    test::Rows rows;
    for (int i = 1; i <= 20; ++i) {
      const Double u = (i % 5) * 0.25 + 0.0625 * (i % 3), w = (i % 7) * 0.5 - 0.125 * (i % 2);
      rows.push_back({c.Offset + u, c.Offset * 0.5 + w, 1.5 * u - 2 * w + 0.0625 * ((i * 7) % 5)});
    }
    auto data = test::FromRows(rows);
    auto coeffs = test::MakeVector({0});
    auto stdErrs = test::MakeVector({0});
    Double constant = 0, constStdErr = 0, rsqr = 0;
    Boolean failed = true;
    const Double s = MultiLinReg(data.get(), {1, 2}, 3, true, constant, constStdErr, rsqr,
                                 coeffs.get(), stdErrs.get(), failed);
    EXPECT_FALSE(failed);
    EXPECT_NEAR(s, 0.080887020388422843, 1e-14);
    EXPECT_NEAR(rsqr, 0.99875985611092424, 1e-14);
    for (Integer i = 1; i <= 2; ++i) {
      EXPECT_NEAR(coeffs->Elem(i), Slopes[i - 1], 1e-13);
      EXPECT_NEAR(stdErrs->Elem(i), SlopeStdErrs[i - 1], 1e-14);
    }
    EXPECT_NEAR(constant, c.Const, 1e-12 * std::max(1.0, std::fabs(c.Const)));
    EXPECT_NEAR(constStdErr, c.ConstStdErr, 1e-12 * c.ConstStdErr);
  }
}

TEST(MultiLinRegOfColumns, EdgesAndFailures) {
  auto data = test::FromRows({{1, 2, 5}, {2, 4, 10}, {3, 6, 15}});
  auto coeffs = test::MakeVector({7});
  Double constant = 7, constStdErr = 7, rsqr = 7;
  Boolean failed = false;
  // Collinear regressors, no residual degrees of freedom: minimum-norm coefficients (1, 2),
  // flagged, and no residual error.
  const Double s = MultiLinReg(data.get(), {1, 2}, 3, false, constant, constStdErr, rsqr,
                               coeffs.get(), nullptr, failed);
  EXPECT_TRUE(failed);
  EXPECT_NEAR(coeffs->Elem(1), 1, 1e-14);
  EXPECT_NEAR(coeffs->Elem(2), 2, 1e-14);
  EXPECT_NEAR(s, 0, 1e-14);  // m - p = 1 degree of freedom, an exact fit
  // y constant with a constant term: R^2 undefined.
  auto flat = test::FromRows({{1, 4}, {2, 4}, {3, 4}});
  MultiLinReg(flat.get(), {1}, 2, true, constant, constStdErr, rsqr, coeffs.get(), nullptr, failed);
  EXPECT_TRUE(std::isnan(rsqr));

  // Bad arguments: NaN, failed, nothing written.
  coeffs = test::MakeVector({7});
  constant = 7;
  const TIntArray none;
  const struct {
    const TMatrix* data;
    TIntArray cols;
    Integer yCol;
    TVector* coeffs;
  } bad[] = {{nullptr, {1}, 3, coeffs.get()},
             {data.get(), none, 3, coeffs.get()},
             {data.get(), {1}, 4, coeffs.get()},
             {data.get(), {0}, 3, coeffs.get()},
             {data.get(), {1}, 3, nullptr}};
  for (std::size_t i = 0; i < std::size(bad); ++i) {
    SCOPED_TRACE(i);
    failed = false;
    EXPECT_TRUE(std::isnan(MultiLinReg(bad[i].data, bad[i].cols, bad[i].yCol, true, constant,
                                       constStdErr, rsqr, bad[i].coeffs, nullptr, failed)));
    EXPECT_TRUE(failed);
  }
  EXPECT_EQ(test::Elements(*coeffs), (std::vector<Double>{7}));
  EXPECT_EQ(constant, 7);
}

TEST(RidgeReg, AgainstClosedForm) {
  // numpy: X = column_stack([x1, x2, ones(7)]); b = solve(X.T @ X + lam * eye(3), X.T @ y);
  // fitted X @ b.
  auto x = test::FromRows(kDesign);
  auto y = test::MakeVector(kY);
  struct Case {
    Double lambda;
    Double coeffs[3];
    Double fitted1, fitted7;
  };
  const Case cases[] = {
      {0.5,
       {1.3214635008542988, 0.6919224650916149, 0.4177693984563743},
       3.1230778294939032,
       15.203393625169385},
      {10.0,
       {1.0608620985746178, 0.9107075390692085, 0.2403142709943328},
       3.1225914477073675,
       14.952009273570326},
      // Lambda 0 is least squares (the statsmodels values of MultiLinReg above).
      {0.0,
       {1.3654761904761898, 0.6416666666666679, 0.4797619047619044},
       3.1285714285714272,
       15.17142857142857},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lambda);
    auto coeffs = test::MakeVector({0});
    auto fitted = test::MakeVector({0});
    Boolean failed = true;
    ASSERT_TRUE(RidgeReg(x.get(), y.get(), c.lambda, coeffs.get(), fitted.get(), failed));
    EXPECT_FALSE(failed);
    ASSERT_EQ(coeffs->NrOfElem(), 3);
    for (Integer i = 1; i <= 3; ++i) EXPECT_NEAR(coeffs->Elem(i), c.coeffs[i - 1], 1e-12);
    ASSERT_EQ(fitted->NrOfElem(), 7);
    EXPECT_NEAR(fitted->Elem(1), c.fitted1, 1e-12);
    EXPECT_NEAR(fitted->Elem(7), c.fitted7, 1e-12);
  }
}

TEST(RidgeReg, SingularAndBadArguments) {
  // Collinear columns: with Lambda 0 the minimum-norm solution (1, 2), flagged; a positive
  // Lambda makes the system regular: b = (X^T X + I)^-1 X^T y with X^T X = 14 [[1, 2], [2,
  // 4]], X^T y = 70 (1, 2): b = 70 / (70 + 1) (1, 2) (X^T y lies along the eigenvector (1, 2)
  // of eigenvalue 70).
  auto x = test::FromRows({{1, 2}, {2, 4}, {3, 6}});
  auto y = test::MakeVector({5, 10, 15});
  auto coeffs = test::MakeVector({0});
  Boolean failed = false;
  ASSERT_TRUE(RidgeReg(x.get(), y.get(), 0, coeffs.get(), nullptr, failed));
  EXPECT_TRUE(failed);
  EXPECT_NEAR(coeffs->Elem(1), 1, 1e-13);
  EXPECT_NEAR(coeffs->Elem(2), 2, 1e-13);
  ASSERT_TRUE(RidgeReg(x.get(), y.get(), 1, coeffs.get(), nullptr, failed));
  EXPECT_FALSE(failed);
  EXPECT_NEAR(coeffs->Elem(1), 70.0 / 71, 1e-13);
  EXPECT_NEAR(coeffs->Elem(2), 140.0 / 71, 1e-13);

  coeffs = test::MakeVector({7});
  auto shortY = test::MakeVector({1, 2});
  const Double badLambdas[] = {-1, std::numeric_limits<Double>::quiet_NaN(),
                               std::numeric_limits<Double>::infinity()};
  for (const Double lambda : badLambdas) {
    failed = false;
    EXPECT_FALSE(RidgeReg(x.get(), y.get(), lambda, coeffs.get(), nullptr, failed));
    EXPECT_TRUE(failed);
  }
  EXPECT_FALSE(RidgeReg(x.get(), shortY.get(), 1, coeffs.get(), nullptr, failed));
  EXPECT_FALSE(RidgeReg(nullptr, y.get(), 1, coeffs.get(), nullptr, failed));
  EXPECT_FALSE(RidgeReg(x.get(), y.get(), 1, nullptr, nullptr, failed));
  EXPECT_EQ(test::Elements(*coeffs), (std::vector<Double>{7}));
}

TEST(RidgeRegStd, AgainstCorrelationForm) {
  // numpy, X = column_stack([x1, x2]): Z = (X - X.mean(0)) / sqrt(((X - X.mean(0))**2).sum(0)),
  // y* likewise; R = Z.T @ Z; b* = solve(R + lam * eye(2), Z.T @ y*); b = b* sqrt(Syy / Sjj);
  // const = y.mean() - b @ X.mean(0); Ri = inv(R + lam I); VIF = diag(Ri @ R @ Ri).
  test::Rows rows;
  for (const auto& r : kDesign) rows.push_back({r[0], r[1]});
  auto x = test::FromRows(rows);
  auto y = test::MakeVector(kY);
  struct Case {
    Double lambda;
    Double std[2], coeffs[3], vif[2], fitted1;
  };
  const Case cases[] = {
      // Lambda 0: least squares with a constant term, and the ordinary factors 1 / (1 - r^2).
      {0.0,
       {0.6719069077464005, 0.35229082349770113},
       {1.3654761904761914, 0.6416666666666658, 0.4797619047619044},
       {5.08333333333334, 5.083333333333339},
       3.1285714285714272},
      {0.1,
       {0.5678174338268163, 0.40507442165394725},
       {1.1539413830828584, 0.7378073357517129, 0.9276040766971843},
       {1.4875000832607534, 1.4875000832607532},
       3.557160131283468},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lambda);
    auto coeffs = test::MakeVector({0});
    auto stdCoeffs = test::MakeVector({0});
    auto fitted = test::MakeVector({0});
    auto vif = test::MakeVector({0});
    Boolean failed = true;
    ASSERT_TRUE(RidgeRegStd(x.get(), y.get(), c.lambda, coeffs.get(), stdCoeffs.get(), fitted.get(),
                            vif.get(), failed));
    EXPECT_FALSE(failed);
    ASSERT_EQ(coeffs->NrOfElem(), 3);
    ASSERT_EQ(stdCoeffs->NrOfElem(), 2);
    ASSERT_EQ(vif->NrOfElem(), 2);
    for (Integer i = 1; i <= 2; ++i) {
      EXPECT_NEAR(stdCoeffs->Elem(i), c.std[i - 1], 1e-13);
      EXPECT_NEAR(vif->Elem(i), c.vif[i - 1], 1e-11);
    }
    for (Integer i = 1; i <= 3; ++i) EXPECT_NEAR(coeffs->Elem(i), c.coeffs[i - 1], 1e-12);
    EXPECT_NEAR(fitted->Elem(1), c.fitted1, 1e-12);
  }
}

TEST(RidgeRegStd, NonFiniteResponse) {
  // numpy.linalg.lstsq of a response holding a nan or an infinity gives no finite solution:
  // such a y is no constant one, and its coefficients are refused or not finite (they were 0,
  // as for a constant y, with success).
  for (const Double Bad :
       {std::numeric_limits<Double>::quiet_NaN(), std::numeric_limits<Double>::infinity()}) {
    for (const std::size_t Pos : {0u, 3u, 6u}) {
      SCOPED_TRACE(testing::Message() << Bad << " at " << Pos);
      std::vector<Double> yv(kY.begin(), kY.end());
      yv[Pos] = Bad;
      test::Rows rows;  // the two columns that are not constant
      for (const auto& r : kDesign) rows.push_back({r[0], r[1]});
      auto x = test::FromRows(rows);
      auto y = test::MakeVector(yv);
      auto coeffs = test::MakeVector({0});
      auto stdCoeffs = test::MakeVector({0});
      Boolean failed = false;
      if (!RidgeRegStd(x.get(), y.get(), 0.1, coeffs.get(), stdCoeffs.get(), nullptr, nullptr,
                       failed))
        continue;
      for (const Double b : test::Elements(*stdCoeffs)) EXPECT_FALSE(std::isfinite(b)) << b;
      for (const Double b : test::Elements(*coeffs)) EXPECT_FALSE(std::isfinite(b)) << b;
    }
  }
}

TEST(RidgeRegStd, OffsetDataAndDegenerateColumns) {
  // Adding 1E9 to x2 changes only the constant term (by -1E9 b2): the centring keeps the
  // precision. Reference: the lambda = 0.1 case above.
  test::Rows rows;
  for (const auto& r : kDesign) rows.push_back({r[0], r[1] + 1e9, 3});
  auto x = test::FromRows(rows);
  auto y = test::MakeVector(kY);
  auto coeffs = test::MakeVector({0});
  auto stdCoeffs = test::MakeVector({0});
  auto vif = test::MakeVector({0});
  Boolean failed = true;
  ASSERT_TRUE(RidgeRegStd(x.get(), y.get(), 0.1, coeffs.get(), stdCoeffs.get(), nullptr, vif.get(),
                          failed));
  EXPECT_FALSE(failed);
  EXPECT_NEAR(coeffs->Elem(1), 1.1539413830828584, 1e-9);
  EXPECT_NEAR(coeffs->Elem(2), 0.7378073357517129, 1e-9);
  // The constant third column cannot be standardized: coefficient and factor 0.
  EXPECT_EQ(coeffs->Elem(3), 0);
  EXPECT_EQ(vif->Elem(3), 0);
  EXPECT_NEAR(coeffs->Elem(4), 0.9276040766971843 - 1e9 * 0.7378073357517129, 1e-3);

  // A constant y: every coefficient 0, the constant its value.
  auto flat = test::MakeVector({2, 2, 2, 2, 2, 2, 2});
  ASSERT_TRUE(RidgeRegStd(x.get(), flat.get(), 0.1, coeffs.get(), stdCoeffs.get(), nullptr, nullptr,
                          failed));
  EXPECT_EQ(test::Elements(*coeffs), (std::vector<Double>{0, 0, 0, 2}));

  coeffs = test::MakeVector({7});
  auto one = test::FromRows({{1, 2}});
  auto oneY = test::MakeVector({1});
  EXPECT_FALSE(RidgeRegStd(one.get(), oneY.get(), 0.1, coeffs.get(), stdCoeffs.get(), nullptr,
                           nullptr, failed));
  EXPECT_TRUE(failed);
  EXPECT_FALSE(
      RidgeRegStd(x.get(), y.get(), -0.1, coeffs.get(), stdCoeffs.get(), nullptr, nullptr, failed));
  EXPECT_FALSE(RidgeRegStd(x.get(), y.get(), 0.1, coeffs.get(), nullptr, nullptr, nullptr, failed));
  EXPECT_EQ(test::Elements(*coeffs), (std::vector<Double>{7}));
}

TEST(VarInflatFactor, AgainstReference) {
  // Columns 1, 2 and 4 of the matrix below (column 3 is not listed):
  // statsmodels.stats.outliers_influence.variance_inflation_factor(
  //     column_stack([x1, x2, x4, ones(7)]), i) for i = 0, 1, 2.
  auto data = test::FromRows({{1, 2, 9, 0.5},
                              {2, 1, 9, 0.1},
                              {3, 4, 9, 0.9},
                              {4, 3, 9, 0.4},
                              {5, 6, 9, 0.3},
                              {6, 5, 9, 0.8},
                              {7, 8, 9, 0.2}});
  TDoubleArray vif;
  std::vector<Integer> percents;
  const TOnPercentDoneEvent progress = [&](TObject*, Integer p) { percents.push_back(p); };
  ASSERT_EQ(VarInflatFactor(data.get(), {1, 2, 4}, vif, progress), 0);
  ASSERT_EQ(vif.size(), 3u);
  EXPECT_NEAR(vif[0], 5.114574041034792, 1e-12);
  EXPECT_NEAR(vif[1], 5.111674843889386, 1e-12);
  EXPECT_NEAR(vif[2], 1.0062444246208742, 1e-12);
  EXPECT_EQ(percents, (std::vector<Integer>{33, 66, 100}));
  // Column 2 beside the constant column 3: only a constant explains it, factor 1; column 3
  // is constant, factor infinite.
  ASSERT_EQ(VarInflatFactor(data.get(), {2, 3}, vif, nullptr), 0);
  EXPECT_NEAR(vif[0], 1, 1e-13);
  EXPECT_EQ(vif[1], std::numeric_limits<Double>::infinity());
}

TEST(VarInflatFactor, Failures) {
  auto data = test::FromRows({{1, 2}, {2, 1}, {3, 5}});
  TDoubleArray vif = {42};
  EXPECT_EQ(VarInflatFactor(data.get(), {}, vif, nullptr), -1);
  EXPECT_EQ(VarInflatFactor(nullptr, {1}, vif, nullptr), -1);
  EXPECT_EQ(VarInflatFactor(test::FromRows({{1, 2}}).get(), {1, 2}, vif, nullptr), -1);
  EXPECT_EQ(VarInflatFactor(data.get(), {1, 3}, vif, nullptr), -2);
  EXPECT_EQ(VarInflatFactor(data.get(), {0}, vif, nullptr), -2);
  {
    test::ScopedValue abort(AbortMathProc, true);
    EXPECT_EQ(VarInflatFactor(data.get(), {1, 2}, vif, nullptr), -3);
  }
  EXPECT_EQ(vif, (TDoubleArray{42}));
}

// A NaN or an infinity in a listed column is refused (-4, VIF kept); one in a column that is
// not listed does not matter.
TEST(VarInflatFactor, NaNOrInfinityInAListedColumn) {
  const test::Rows rows = {{1, 2, 9, 0.5}, {2, 1, 9, 0.1}, {3, 4, 9, 0.9}, {4, 3, 9, 0.4},
                           {5, 6, 9, 0.3}, {6, 5, 9, 0.8}, {7, 8, 9, 0.2}};
  constexpr Double Inf = std::numeric_limits<Double>::infinity();
  for (const Double bad : {std::numeric_limits<Double>::quiet_NaN(), Inf, -Inf}) {
    for (const std::size_t at : {std::size_t{0}, std::size_t{3}, std::size_t{6}}) {
      SCOPED_TRACE(testing::Message() << bad << " at row " << at + 1);
      test::Rows r = rows;
      r[at][1] = bad;
      auto data = test::FromRows(r);
      TDoubleArray vif = {42};
      EXPECT_EQ(VarInflatFactor(data.get(), {1, 2, 4}, vif, nullptr), -4);
      EXPECT_EQ(vif, (TDoubleArray{42}));
      // Columns 1 and 4 alone: statsmodels variance_inflation_factor(column_stack([x1, x4,
      // ones(7)]), i) for i = 0, 1.
      ASSERT_EQ(VarInflatFactor(data.get(), {1, 4}, vif, nullptr), 0);
      EXPECT_NEAR(vif[0], 1.000665335994677, 1e-12);
      EXPECT_NEAR(vif[1], 1.0006653359946773, 1e-12);
    }
  }
}

TEST(CheckParanthInExp, Balance) {
  struct Case {
    const char16_t* expr;
    Integer expected;
  };
  const Case cases[] = {
      {u"", 0},    {u"a*(b+c)", 0}, {u"((x)-sin(y))", 0}, {u"((a)", 1},
      {u"(((", 3}, {u"a)(b", -2},   {u")", -1},           {u"(a))(", -4},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(CheckParanthInExp(cases[i].expr), cases[i].expected);
  }
}

TEST(ExtractVarNames, Names) {
  struct Case {
    const char16_t* expr;
    std::vector<String> names;
  };
  const Case cases[] = {
      {u"", {}},
      {u"a*(b+c)", {u"a", u"b", u"c"}},
      // Function calls, constants and word operators are no variables; a name repeats once.
      {u"sin(x) + Sqrt (y1*PI) - x", {u"x", u"y1"}},
      {u"a and not B or c_2 xor d mod 3 > true", {u"a", u"B", u"c_2", u"d"}},
      // Exponent letters belong to their numbers; a name may follow a number directly ("e"
      // after ".5" is the name E again).
      {u"1.5e-3*E + 2E5x + .5e + 3.e2", {u"E", u"x"}},
      {u"Temp + temp + TEMP", {u"Temp"}},
      {u"_a+a_+_", {u"_a", u"a_", u"_"}},
      {u"#$%&!", {}},
  };
  TStringList names;
  names.Add(u"old");
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.expr));
    EXPECT_EQ(ExtractVarNames(c.expr, &names), static_cast<Integer>(c.names.size()));
    std::vector<String> got;
    for (Integer i = 0; i < names.Count(); ++i) got.push_back(names[i]);
    EXPECT_EQ(got, c.names);
  }
  EXPECT_EQ(ExtractVarNames(u"a", nullptr), -1);
}

TEST(ExtractVarNames, ManyNamesEachOnceInOrder) {
  // 32000 distinct names, then each again in upper case: 32000 names in their first order.
  String expr;
  std::vector<String> want;
  for (int i = 0; i < 32000; ++i) {
    want.push_back(u"v" + IntToStr(i) + u"x");
    expr += want.back() + u" + ";
  }
  for (int i = 31999; i >= 0; --i) expr += u"V" + IntToStr(i) + u"X - ";
  TStringList names;
  ASSERT_EQ(ExtractVarNames(expr, &names), 32000);
  for (int i = 0; i < 32000; i += 997) EXPECT_EQ(names[i], want[static_cast<std::size_t>(i)]);
  EXPECT_EQ(names[31999], want.back());
}

TEST(ExpressionVocabulary, OperatorsInOrder) {
  EXPECT_EQ(opNone, 0);
  EXPECT_EQ(opOpenParanth, 15);
  EXPECT_EQ(opSine, 19);
  EXPECT_EQ(opPi, 36);
  EXPECT_EQ(opXor, 51);  // 52 members
  static_assert(std::is_base_of_v<EKYTError, EKYTMathExp>);
  static_assert(std::is_base_of_v<EKYTError, EKYTMath2Error>);
}

}  // namespace
}  // namespace kyt
