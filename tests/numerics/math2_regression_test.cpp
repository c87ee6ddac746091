// Least-squares multiple regression and the parenthesis check of expressions. Reference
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
