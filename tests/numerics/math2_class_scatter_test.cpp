// Class scatter matrices, Mahalanobis distance and Fisher ratio. Reference values from
// numpy 1.24 and scipy 1.10 (commands beside them) or by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/KYT_math2.h"
#include "tests/numerics/container_test_util.h"
#include "tests/numerics/matrix_rows.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// The sizes are asserted before the cells are read, as an index past the end of a row would be
// undefined. A failed assertion leaves only this helper, not the calling test. A tolerance of 0
// demands exact values.
void ExpectTable(const TDouble2DArray& actual, const TDouble2DArray& expected, Double tol) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(actual[i].size(), expected[i].size()) << i;
    for (std::size_t j = 0; j < expected[i].size(); ++j)
      EXPECT_NEAR(actual[i][j], expected[i][j], tol) << i << ", " << j;
  }
}

// The -7 is a marker that no valid result here produces, so a field still holding it was not
// written by the routine.
struct TScatter {
  Integer status = 0;
  Integer numClasses = -7;
  TIntArray cnt{-7};
  TDouble2DArray means{{-7}}, vars{{-7}}, sb{{-7}}, sw{{-7}};
};

// Data has one row per variable and one column per object; classNr gives the class of each column,
// counted from 1.
TScatter Scatter(const TDouble2DArray& data, const TIntArray& classNr) {
  TScatter s;
  s.status = ClassScatterMatrices(data, classNr, s.numClasses, s.cnt, s.means, s.vars, s.sb, s.sw);
  return s;
}

TEST(ClassScatterMatrices, AgainstReference) {
  // Two variables, seven objects. For X (2 x 7) and classes cls, with numpy:
  //   X[:, cls == k].mean(1), .var(1, ddof=1); m = X.mean(1);
  //   SB = sum_k n_k outer(mean_k - m, mean_k - m); SW = sum_o outer(x_o - mean_c, ...)
  const TDouble2DArray data = {{1, 2, 3, 6, 7, 9, 4}, {2, 1, 4, 8, 6, 7, 3}};
  // Class 1 consists of objects 1, 2 and 7, so its first mean is (1 + 2 + 4) / 3 = 2.333. In the
  // tables of means and variances the rows are variables and the columns classes.
  const TScatter s = Scatter(data, {1, 1, 2, 2, 2, 3, 1});
  ASSERT_EQ(s.status, 0);
  EXPECT_EQ(s.numClasses, 3);
  EXPECT_EQ(s.cnt, (TIntArray{3, 3, 1}));
  ExpectTable(s.means, {{2.3333333333333335, 5.333333333333333, 9}, {2, 6, 7}}, 1e-15);
  // The class of one member has no variance: 0.
  ExpectTable(s.vars, {{2.333333333333333, 4.333333333333333, 0}, {1, 4, 0}}, 1e-14);
  ExpectTable(s.sb,
              {{36.38095238095238, 31.285714285714285}, {31.285714285714285, 31.71428571428571}},
              1e-13);
  ExpectTable(s.sw, {{13.333333333333332, 8}, {8, 10}}, 1e-13);
}

TEST(ClassScatterMatrices, MeansAtTheOverallMeanGiveNoBetweenScatter) {
  // Classes (1, 3) and (2, 2) both have mean 2, the overall mean.
  const TScatter s = Scatter({{1, 2, 3, 2}}, {1, 2, 1, 2});
  ASSERT_EQ(s.status, 0);
  ExpectTable(s.sb, {{0}}, 0);
  // The within scatter is (1 - 2)^2 + (3 - 2)^2 = 2 from class 1 and 0 from class 2; divided by 2
  // - 1 members it is also the variance of class 1. These small whole numbers are exact, hence
  // tolerance 0.
  ExpectTable(s.sw, {{2}}, 0);
  ExpectTable(s.vars, {{2, 0}}, 0);
}

TEST(ClassScatterMatrices, ClassNumbering) {
  const TDouble2DArray data = {{1, 2, 3}};
  const TScatter ok = Scatter(data, {1, 2, 3});
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.numClasses, 3);
  EXPECT_EQ(ok.cnt, (TIntArray{1, 1, 1}));

  // Class 2 has no member. The counts are still delivered, numClasses stops at the 1 class before
  // the gap, and the tables stay unwritten.
  const TScatter gap = Scatter(data, {1, 1, 3});
  EXPECT_EQ(gap.status, -3);
  EXPECT_EQ(gap.numClasses, 1);
  EXPECT_EQ(gap.cnt, (TIntArray{2, 0, 1}));
  EXPECT_EQ(gap.means, (TDouble2DArray{{-7}}));

  // Class numbers run from 1 to the number of objects, here 3, so both 0 and the 4 below are
  // refused. The objects behind the bad one are still counted, which gives 1, 1, 0.
  const TScatter outside = Scatter(data, {1, 0, 2});
  EXPECT_EQ(outside.status, -2);
  EXPECT_EQ(outside.numClasses, 0);
  EXPECT_EQ(outside.cnt, (TIntArray{1, 1, 0}));
  EXPECT_EQ(outside.sb, (TDouble2DArray{{-7}}));
  EXPECT_EQ(Scatter(data, {1, 2, 4}).status, -2);
}

TEST(ClassScatterMatrices, ShapeErrorsTouchNothing) {
  for (const auto& [data, classes] :
       std::vector<std::pair<TDouble2DArray, TIntArray>>{
           {{{1, 2, 3}}, {1, 1}},              // ClassNr too short
           {{}, {}},                           // no variable
           {{{1, 2, 3}, {1, 2}}, {1, 1, 1}}})  // ragged
  {
    const TScatter s = Scatter(data, classes);
    EXPECT_EQ(s.status, -1);
    EXPECT_EQ(s.numClasses, -7);
    EXPECT_EQ(s.cnt, (TIntArray{-7}));
    EXPECT_EQ(s.sw, (TDouble2DArray{{-7}}));
  }
}

// For the last case the difference is (-2, 3), and the quadratic form gives 2 * 4 + 2 * 0.5 * (-6)
// + 9 = 11, whose root is 3.3166.
TEST(MahalanobisDistance, Values) {
  auto x = test::MakeVector({1, 2});
  auto y = test::MakeVector({3, -1});
  // The identity gives the Euclidean distance sqrt(4 + 9).
  EXPECT_NEAR(MahalanobisDistance(*x, *y, *test::FromRows({{1, 0}, {0, 1}})), std::sqrt(13.0),
              1e-15);
  EXPECT_EQ(MahalanobisDistance(*x, *x, *test::FromRows({{1, 0}, {0, 1}})), 0);
  // scipy.spatial.distance.mahalanobis([1, 2], [3, -1], [[2, 0.5], [0.5, 1]])
  EXPECT_NEAR(MahalanobisDistance(*x, *y, *test::FromRows({{2, 0.5}, {0.5, 1}})), 3.3166247903554,
              1e-13);
}

// Each call breaks one condition and meets the others, so the message identifies the check:
// unequal vectors, a 2 x 3 matrix, then equal vectors that do not fit the matrix.
TEST(MahalanobisDistance, Errors) {
  auto x = test::MakeVector({1, 2});
  auto y3 = test::MakeVector({1, 2, 3});
  auto id = test::FromRows({{1, 0}, {0, 1}});
  KYT_EXPECT_RAISES(MahalanobisDistance(*x, *y3, *id), EKYTVectorError,
                    "MahalanobisDistance: dimensions of vectors do not match");
  KYT_EXPECT_RAISES(MahalanobisDistance(*x, *x, *test::FromRows({{1, 0, 0}, {0, 1, 0}})),
                    EKYTVectorError,
                    "MahalanobisDistance: inverse covariance matrix is not quadratric");
  KYT_EXPECT_RAISES(MahalanobisDistance(*y3, *y3, *id), EKYTVectorError,
                    "MahalanobisDistance: dimension of vectors and inverse covariance matrix do "
                    "not match");
  // With the negated identity the quadratic form is -(1 + 4) = -5, which has no real root.
  auto y = test::MakeVector({0, 0});
  KYT_EXPECT_RAISES(MahalanobisDistance(*x, *y, *test::FromRows({{-1, 0}, {0, -1}})),
                    EKYTVectorError,
                    "MahalanobisDistance: the inverse covariance matrix must be symmetric and "
                    "positive definite");
}

// The squared difference of the means is divided by the sum of the variances: 4 / (1 + 1) = 2.
// That exact 2 shows that 1E-6 replaces a zero sum and is not added to other sums.
TEST(CalcFishQ, Values) {
  EXPECT_EQ(CalcFishQ(1, 3, 0, 0), 4e6);  // 4 / 1E-6
  EXPECT_EQ(CalcFishQ(1, 3, 1, 1), 2);
  EXPECT_EQ(CalcFishQ(5, 5, 2, 0), 0);
}

}  // namespace
}  // namespace kyt
