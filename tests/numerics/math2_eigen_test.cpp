// Covariance-type matrices, Jacobi eigen analysis and principal components. Reference values
// from numpy 1.24 (np.cov, np.corrcoef, np.linalg.eigh; commands beside them) or by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "numerics/KYT_math2.h"
#include "tests/numerics/container_test_util.h"
#include "tests/numerics/matrix_rows.h"
#include "tests/support/kernel_variants.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::FromRows;
using test::Rows;

std::unique_ptr<TMatrix> Square(Integer n, Double fill) {
  auto m = std::make_unique<TMatrix>(nullptr);
  m->Resize(n, n);
  m->Fill(fill);
  return m;
}

void ExpectSymmetric(const TMatrix& m, Integer p, const Rows& expected, Double tol) {
  for (Integer i = 1; i <= p; ++i)
    for (Integer j = 1; j <= p; ++j)
      EXPECT_NEAR(m.Elem(j, i), expected[i - 1][j - 1], tol) << i << ", " << j;
}

// Five observations of three variables (columns).
const Rows kData = {{1, 2, 0.5}, {2, 1, 1.5}, {3, 5, 2.5}, {4, 3, 3.0}, {5, 6, 6.5}};

// A NaN or an infinity on or above the diagonal is refused and the store keeps the previous
// result (the rotations gave finite eigenvalues of other data); one below it is not read:
// numpy.linalg.eigvalsh(UPLO='U') of [[2, 1], [x, 2]] gives 1 and 3 for any x.
TEST(CalcEigVec, NaNOrInfinityReadIsRefused) {
  const Double Bad[] = {std::numeric_limits<Double>::quiet_NaN(),
                        std::numeric_limits<Double>::infinity(),
                        -std::numeric_limits<Double>::infinity()};
  for (const Double b : Bad) {
    for (const auto& [Col, Row] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{2, 2}}) {
      auto prev = FromRows(Rows{{5, 0}, {0, 7}});
      ASSERT_TRUE(CalcEigVec(prev.get()));
      auto m = FromRows(Rows{{2, 1}, {1, 2}});
      m->SetVal(Col, Row, b);
      EXPECT_FALSE(CalcEigVec(m.get())) << b << " at " << Col << ", " << Row;
      EXPECT_EQ(GetEigenResult(1, 0), 5.0);
      EXPECT_EQ(GetEigenResult(2, 0), 7.0);
    }
    auto below = FromRows(Rows{{2, 1}, {b, 2}});
    ASSERT_TRUE(CalcEigVec(below.get()));
    const Double l1 = GetEigenResult(1, 0), l2 = GetEigenResult(2, 0);
    EXPECT_NEAR(std::min(l1, l2), 1.0, 1e-14);
    EXPECT_NEAR(std::max(l1, l2), 3.0, 1e-14);
  }
}

TEST(CalcCovar, Modes) {
  struct Case {
    Integer mode;
    Rows expected;
  };
  const std::vector<Case> cases = {
      // D.T @ D / 4
      {0, {{13.75, 15.25, 13.875}, {15.25, 18.75, 15.75}, {13.875, 15.75, 15}}},
      // np.cov(D.T)
      {1, {{2.5, 2.5, 3.375}, {2.5, 4.3, 3.85}, {3.375, 3.85, 5.2}}},
      // np.corrcoef(D.T)
      {2,
       {{1, 0.7624928516630234, 0.936056581130074},
        {0.7624928516630234, 1, 0.8141882487927912},
        {0.936056581130074, 0.8141882487927912, 1}}},
      {3,
       {{1, 0.7624928516630234 * 0.7624928516630234, 0.936056581130074 * 0.936056581130074},
        {0.7624928516630234 * 0.7624928516630234, 1, 0.8141882487927912 * 0.8141882487927912},
        {0.936056581130074 * 0.936056581130074, 0.8141882487927912 * 0.8141882487927912, 1}}},
      // sum((D[:, i] - D[:, j])**2) / 4
      {4, {{0, 2, 1}, {2, 0, 2.25}, {1, 2.25, 0}}},
  };
  auto data = FromRows(kData);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    auto covar = Square(4, 7);
    EXPECT_TRUE(CalcCovar(data.get(), covar.get(), 0, 0, 1, 5, c.mode));
    ExpectSymmetric(*covar, 3, c.expected, 1e-14);
    // Only the top-left block is written.
    EXPECT_EQ(covar->Elem(4, 1), 7);
    EXPECT_EQ(covar->Elem(1, 4), 7);
  }
}

TEST(CalcCovar, ColumnAndRowRanges) {
  // Columns 2 .. 3 of rows 2 .. 4: (1, 1.5), (5, 2.5), (3, 3): np.cov gives
  // [[4, 1], [1, 0.5833333333333334]].
  auto data = FromRows(kData);
  auto covar = Square(2, 0);
  EXPECT_TRUE(CalcCovar(data.get(), covar.get(), 2, 3, 2, 4, 1));
  ExpectSymmetric(*covar, 2, {{4, 1}, {1, 0.5833333333333334}}, 1e-15);
  // Too small a target: false, nothing written.
  auto small = Square(2, 7);
  EXPECT_FALSE(CalcCovar(data.get(), small.get(), 0, 0, 1, 5, 1));
  EXPECT_EQ(test::Cells(*small), (TDouble2DArray{{7, 7}, {7, 7}}));
  // Cross products of (1, 2, 3) and (1, 1, 1): 6 / 2 = 3.
  auto two = FromRows({{1, 1}, {2, 1}, {3, 1}});
  EXPECT_TRUE(CalcCovar(two.get(), covar.get(), 0, 0, 1, 3, 0));
  EXPECT_EQ(covar->Elem(1, 2), 3);
}

TEST(CalcCovar, ConstantColumn) {
  auto data = FromRows({{1, 2}, {3, 2}, {4, 2}});
  auto covar = Square(2, 7);
  EXPECT_TRUE(CalcCovar(data.get(), covar.get(), 0, 0, 1, 3, 2));
  ExpectSymmetric(*covar, 2, {{1, 0}, {0, 1}}, 0);
  EXPECT_TRUE(CalcCovar(data.get(), covar.get(), 0, 0, 1, 3, 3));
  EXPECT_EQ(covar->Elem(2, 2), 0);
  EXPECT_NEAR(covar->Elem(1, 1), 1, 1e-15);  // computed, not set
}

TEST(CalcCovar, LargeOffsetKeepsItsPrecision) {
  // np.cov((D + 1e9).T): [0, 1] = 2.5, [2, 2] = 5.2 (the offset cancels in the deviations).
  Rows shifted = kData;
  for (auto& row : shifted)
    for (Double& x : row) x += 1e9;
  auto data = FromRows(shifted);
  auto covar = Square(3, 0);
  EXPECT_TRUE(CalcCovar(data.get(), covar.get(), 0, 0, 1, 5, 1));
  EXPECT_NEAR(covar->Elem(2, 1), 2.5, 1e-6);
  EXPECT_NEAR(covar->Elem(3, 3), 5.2, 1e-6);
  EXPECT_TRUE(CalcCovar(data.get(), covar.get(), 0, 0, 1, 5, 2));
  EXPECT_NEAR(covar->Elem(3, 1), 0.936056581130074, 1e-7);
}

TEST(CalcCovar, TinyAndHugeDataKeepTheirCorrelation) {
  // Columns (1, 2, 3) s and (1, 3, 2) s: covariance s^2 [[1, 0.5], [0.5, 1]] (by hand), so the
  // correlation is 0.5 and its square 0.25 at every scale s.
  for (Double s : {1e-100, 1e-200, 1e-300, 1e100, 1e200, 1e300}) {
    SCOPED_TRACE(s);
    auto data = FromRows({{s, s}, {2 * s, 3 * s}, {3 * s, 2 * s}});
    auto covar = Square(2, 7);
    ASSERT_TRUE(CalcCovar(data.get(), covar.get(), 0, 0, 1, 3, 2));
    ExpectSymmetric(*covar, 2, {{1, 0.5}, {0.5, 1}}, 1e-15);
    ASSERT_TRUE(CalcCovar(data.get(), covar.get(), 0, 0, 1, 3, 3));
    ExpectSymmetric(*covar, 2, {{1, 0.25}, {0.25, 1}}, 1e-15);
    // Principal components of the correlations: eigenvalues 1.5 and 0.5, normalized 0.75, 0.25.
    ASSERT_TRUE(CalcPrincComp(data.get(), 1, 2, 1, 3, 2));
    EXPECT_NEAR(GetEigenResult(1, 0), 0.75, 1e-15);
    EXPECT_NEAR(GetEigenResult(2, 0), 0.25, 1e-15);
  }
  // The covariance itself overflows beyond 1E154 or so: infinity, its true value rounded, not
  // NaN, and the result false, the elements lying beyond the Double range.
  auto huge = FromRows({{1e300, 1e300}, {2e300, 3e300}, {3e300, 2e300}});
  auto covar = Square(2, 7);
  ASSERT_FALSE(CalcCovar(huge.get(), covar.get(), 0, 0, 1, 3, 1));
  EXPECT_EQ(covar->Elem(1, 1), std::numeric_limits<Double>::infinity());
  EXPECT_EQ(covar->Elem(2, 1), std::numeric_limits<Double>::infinity());
}

TEST(CalcCovar, DeviationsBeyondTheDoublesKeepTheirCovariance) {
  // x = (1.7E308, 1.7E308, 1.7E308, -1.7E308) has the mean 0.85E308 and the deviation
  // -2.55E308 (beyond the Doubles); with y = (1, 2, 3, 4) the covariance is -1.7E308 and
  // var(y) 5/3 (Python's fractions on the same Doubles); var(x) lies beyond the Doubles:
  // infinity and the result false (they were NaN).
  auto data = FromRows({{1.7e308, 1}, {1.7e308, 2}, {1.7e308, 3}, {-1.7e308, 4}});
  auto covar = Square(2, 7);
  EXPECT_FALSE(CalcCovar(data.get(), covar.get(), 0, 0, 1, 4, 1));
  EXPECT_EQ(covar->Elem(1, 1), std::numeric_limits<Double>::infinity());
  EXPECT_NEAR(covar->Elem(2, 1), -1.7e308, 1e-14 * 1.7e308);
  EXPECT_NEAR(covar->Elem(1, 2), -1.7e308, 1e-14 * 1.7e308);
  EXPECT_NEAR(covar->Elem(2, 2), 5.0 / 3, 1e-15);
}

TEST(CalcCovar, FewerThanTwoObservations) {
  auto data = FromRows(kData);
  auto covar = Square(3, 0);
  EXPECT_TRUE(CalcCovar(data.get(), covar.get(), 0, 0, 2, 2, 1));
  EXPECT_TRUE(std::isnan(covar->Elem(1, 2)));
  EXPECT_TRUE(std::isnan(covar->Elem(1, 1)));
}

TEST(CalcCovar, ModesOutsideZeroToFourAreRefused) {
  // They used to give zeros with success, which read as uncorrelated columns.
  auto data = FromRows(kData);
  for (const Integer Mode : {-1, 5, 100}) {
    SCOPED_TRACE(Mode);
    auto covar = Square(3, 5);
    EXPECT_FALSE(CalcCovar(data.get(), covar.get(), 0, 0, 1, 4, Mode));
    EXPECT_EQ(covar->Elem(1, 2), 5);
  }
}

TEST(CalcCovar, ProgressCountsTheWork) {
  // Mode 1: 5 steps for the first pass, then 5 per element of the lower triangle (6).
  auto data = FromRows(kData);
  auto covar = Square(3, 0);
  const Double start = ProcStat;
  EXPECT_TRUE(CalcCovar(data.get(), covar.get(), 0, 0, 1, 5, 1));
  EXPECT_EQ(ProcStat - start, 5 + 5 * 6);
}

std::atomic<Double> gAbortAt{0};
void AbortWhenReached(Double v) {
  if (v >= gAbortAt) AbortMathProc = true;
}

TEST(CalcCovar, AbortFromTheHookStopsBeforeTheNextRow) {
  test::ScopedValue hook(MathFeedBackProc, &AbortWhenReached);
  auto data = FromRows(kData);
  auto covar = Square(3, 7);
  // Mode 0 has no first pass: row 1 of the result is one element (5 steps); the abort set
  // there lets row 1 finish and stops before row 2.
  gAbortAt = ProcStat + 5;
  EXPECT_FALSE(CalcCovar(data.get(), covar.get(), 0, 0, 1, 5, 0));
  AbortMathProc = false;
  EXPECT_EQ(covar->Elem(1, 1), 13.75);
  EXPECT_EQ(covar->Elem(1, 2), 7);
  EXPECT_EQ(covar->Elem(2, 2), 7);
}

// 37 variables (more than one tile of result columns, an odd count) over 11 observations:
// x_i(t) = a_i t + b_i, t = 1 .. 11, with a_i = (i mod 5) - 2 (some columns constant) and
// b_i = 3 i - 50. By hand: mean(t) = 6, sum (t - 6)^2 = 110, sum t = 66, sum t^2 = 506, so
//   covariance  a_i a_j 110 / 10 = 11 a_i a_j
//   products    (a_i a_j 506 + (a_i b_j + a_j b_i) 66 + 11 b_i b_j) / 10
//   correlation sign(a_i a_j) (0 with a constant column, 1 on the diagonal), squared for mode 3
//   squared differences ((a_i - a_j)^2 506 + 2 (a_i - a_j)(b_i - b_j) 66 + 11 (b_i - b_j)^2) / 10
struct TLinearData {
  static constexpr Integer kVars = 37;
  static constexpr Integer kObs = 11;
  static Double A(Integer i) { return static_cast<Double>(i % 5 - 2); }
  static Double B(Integer i) { return static_cast<Double>(3 * i - 50); }
  static std::unique_ptr<TMatrix> Data() {
    auto m = std::make_unique<TMatrix>(nullptr);
    m->Resize(kVars, kObs);
    for (Integer i = 1; i <= kVars; ++i)
      for (Integer t = 1; t <= kObs; ++t) m->SetVal(i, t, A(i) * t + B(i));
    return m;
  }
  static Double Expected(Integer Mode, Integer i, Integer j) {
    const Double ai = A(i), aj = A(j), bi = B(i), bj = B(j);
    switch (Mode) {
      case 0:
        return (ai * aj * 506 + (ai * bj + aj * bi) * 66 + 11 * bi * bj) / 10;
      case 1:
        return 11 * ai * aj;
      case 2:  // the diagonal is set to 1
        return i == j ? 1.0 : ai * aj == 0 ? 0.0 : ai * aj > 0 ? 1.0 : -1.0;
      case 3:  // computed: 0 also on the diagonal of a constant column
        return ai * aj == 0 ? 0.0 : 1.0;
      default: {
        const Double da = ai - aj, db = bi - bj;
        return (da * da * 506 + 2 * da * db * 66 + 11 * db * db) / 10;
      }
    }
  }
};

TEST(CalcCovar, ManyVariablesEveryVariant) {
  auto data = TLinearData::Data();
  constexpr Integer p = TLinearData::kVars;
  for (Integer mode = 0; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    std::vector<Double> first;
    test::ForEachKernelLevel(test::VectorLevels(), [&] {
      auto covar = Square(p, 7);
      ASSERT_TRUE(CalcCovar(data.get(), covar.get(), 0, 0, 1, TLinearData::kObs, mode));
      std::vector<Double> cells;
      for (Integer i = 1; i <= p; ++i) {
        for (Integer j = 1; j <= p; ++j) {
          const Double want = TLinearData::Expected(mode, i, j);
          EXPECT_NEAR(covar->Elem(j, i), want, 1e-13 * std::max(1.0, std::fabs(want)))
              << i << ", " << j;
          cells.push_back(covar->Elem(j, i));
        }
      }
      if (first.empty()) first = cells;
      for (std::size_t k = 0; k < cells.size(); ++k)
        ASSERT_TRUE(test::SameDouble(cells[k], first[k])) << k;
    });
  }
}

// The plain loops of the documented algorithm, cell by cell, each sum over the observations in
// ascending order from 0: mode 0 sum x_i x_j, mode 4 sum (x_i - x_j)^2, mode 1 the products of
// the deviations about the means (sum / n), modes 2 and 3 the products of the deviations
// divided by a power of two near the column's largest deviation and by the standard deviation
// of those quotients (two-pass form; a column without spread becomes 0); then / (n - 1), the
// square in mode 3 and 1 on the diagonal in mode 2. X[i][r] is variable i, observation r.
std::vector<Double> PlainCovariance(const std::vector<std::vector<Double>>& X, Integer Mode) {
  const std::size_t p = X.size(), n = X[0].size();
  const Double cnt = static_cast<Double>(n);
  std::vector<std::vector<Double>> z = X;
  if (Mode >= 1 && Mode <= 3) {
    for (std::vector<Double>& col : z) {
      Double m = 0;
      for (Double v : col) m += v;
      m = m / cnt;
      if (Mode == 1) {
        for (Double& v : col) v = v - m;
        continue;
      }
      Double big = 0;
      for (Double v : col) big = std::max(big, std::fabs(v - m));
      const Double unit = big > 0 ? std::ldexp(1.0, std::ilogb(big)) : 1.0;
      Double s1 = 0, s2 = 0;
      for (Double v : col) {
        const Double d = (v - m) / unit;
        s1 += d;
        s2 += d * d;
      }
      const Double sd = std::sqrt(std::max(0.0, (s2 - s1 * s1 / cnt) / (cnt - 1)));
      for (Double& v : col) v = sd > 0 ? (v - m) / unit / sd : 0.0;
    }
  }
  std::vector<Double> c(p * p);
  for (std::size_t i = 0; i < p; ++i) {
    for (std::size_t j = 0; j <= i; ++j) {
      Double sum = 0;
      for (std::size_t r = 0; r < n; ++r) {
        if (Mode == 4) {
          const Double d = z[i][r] - z[j][r];
          sum = sum + d * d;
        } else {
          sum = sum + z[i][r] * z[j][r];
        }
      }
      Double v = sum / (cnt - 1);
      if (Mode == 3) v = v * v;
      if (Mode == 2 && i == j) v = 1.0;
      c[i * p + j] = c[j * p + i] = v;
    }
  }
  return c;
}

TEST(CalcCovar, EveryVariantGivesThePlainLoopsBits) {
  // Random data with an offset (so that the order of the additions shows in the last bits),
  // odd numbers of variables and observations around the sizes of the tiles and blocks, and a
  // block of columns and rows inside a larger matrix.
  struct Size {
    Integer Vars, Obs, ColOffset, RowOffset;
  };
  const Size sizes[] = {{1, 3, 0, 0},   {5, 2, 0, 0},    {9, 7, 1, 2},
                        {33, 17, 0, 0}, {41, 129, 3, 1}, {67, 261, 2, 5}};
  std::mt19937_64 gen(20240611);
  std::uniform_real_distribution<Double> value(-1.0, 1.0);
  for (const Size& sz : sizes) {
    SCOPED_TRACE(std::to_string(sz.Vars) + " variables, " + std::to_string(sz.Obs) +
                 " observations");
    auto data = std::make_unique<TMatrix>(nullptr);
    data->Resize(sz.Vars + sz.ColOffset + 1, sz.Obs + sz.RowOffset + 2);
    std::vector<std::vector<Double>> x(static_cast<std::size_t>(sz.Vars));
    for (Integer c = 1; c <= data->NrOfColumns(); ++c) {
      const Double offset = 10.0 * (c % 4);
      for (Integer r = 1; r <= data->NrOfRows(); ++r) {
        const Double v = offset + value(gen);
        data->SetVal(c, r, v);
        const Integer i = c - sz.ColOffset - 1, t = r - sz.RowOffset - 1;
        if (i >= 0 && i < sz.Vars && t >= 0 && t < sz.Obs)
          x[static_cast<std::size_t>(i)].push_back(v);
      }
    }
    const std::size_t p = static_cast<std::size_t>(sz.Vars);
    for (Integer mode = 0; mode <= 4; ++mode) {
      SCOPED_TRACE(mode);
      const std::vector<Double> want = PlainCovariance(x, mode);
      test::ForEachKernelLevel(test::VectorLevels(), [&] {
        TMatrix covar(nullptr);
        covar.Resize(sz.Vars, sz.Vars);
        // With a change handler the elements are written in the order of the plain loop, each
        // and its mirror image through SetVal: p (p + 1) events.
        Integer events = 0;
        if (mode == 1) covar.OnChange = [&events](TObject*) { ++events; };
        ASSERT_TRUE(CalcCovar(data.get(), &covar, sz.ColOffset + 1, sz.ColOffset + sz.Vars,
                              sz.RowOffset + 1, sz.RowOffset + sz.Obs, mode));
        if (mode == 1) EXPECT_EQ(events, sz.Vars * (sz.Vars + 1));
        for (std::size_t i = 0; i < p; ++i)
          for (std::size_t j = 0; j < p; ++j)
            ASSERT_TRUE(test::SameDouble(
                covar.Elem(static_cast<Integer>(j) + 1, static_cast<Integer>(i) + 1),
                want[i * p + j]))
                << i + 1 << ", " << j + 1 << ": "
                << covar.Elem(static_cast<Integer>(j) + 1, static_cast<Integer>(i) + 1)
                << " != " << want[i * p + j];
      });
    }
  }
}

TEST(CalcCovar, CellsOutsideTheDataReadAsZero) {
  // Columns (1, 2, 3) and (4, 5, 6) of a 2 x 3 matrix, read over rows 0 .. 4 and columns 1 .. 3:
  // x = (0, 1, 2, 3, 0), y = (0, 4, 5, 6, 0), z = 0. By hand, divisor 4:
  //   products    x x = 14 / 4 = 3.5, x y = 32 / 4 = 8, y y = 77 / 4 = 19.25
  //   covariance  means 1.2 and 3: x x = 6.8 / 4 = 1.7, x y = 14 / 4 = 3.5, y y = 32 / 4 = 8
  auto data = FromRows({{1, 4}, {2, 5}, {3, 6}});
  const struct {
    Integer Mode;
    Rows Expected;
  } cases[] = {{0, {{3.5, 8, 0}, {8, 19.25, 0}, {0, 0, 0}}},
               {1, {{1.7, 3.5, 0}, {3.5, 8, 0}, {0, 0, 0}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mode);
    auto covar = Square(3, 7);
    ASSERT_TRUE(CalcCovar(data.get(), covar.get(), 1, 3, 0, 4, c.Mode));
    ExpectSymmetric(*covar, 3, c.Expected, 1e-15);
  }
}

TEST(CalcCovar, IntoItsOwnDataMatrix) {
  // The data are read before the first element is written, so the data matrix may receive the
  // result: np.cov(D.T) as in Modes, in the top-left 3 x 3 block.
  auto data = FromRows(kData);
  EXPECT_TRUE(CalcCovar(data.get(), data.get(), 0, 0, 1, 5, 1));
  ExpectSymmetric(*data, 3, {{2.5, 2.5, 3.375}, {2.5, 4.3, 3.85}, {3.375, 3.85, 5.2}}, 1e-14);
}

// ---------------------------------------------------------------------------------------------
// Eigen analysis

// A column holding a NaN or an infinity has no covariance, correlation or difference sum:
// its elements are NaN and the result is false; the other elements are those of the data.
// Principal components of such a block fail and leave the eigen store as it was.
TEST(CalcCovar, NaNOrInfinityMakesItsColumnNaN) {
  // Element (1, 3) per mode from kData (columns 1 and 3 untouched): D.T @ D / 4, np.cov,
  // np.corrcoef, its square, sum((x1 - x3)^2) / 4 = (3 * 0.25 + 1 + 2.25) / 4.
  const Double element13[] = {13.875, 3.375, 0.936056581130074,
                              0.936056581130074 * 0.936056581130074, 1.0};
  constexpr Double Inf = std::numeric_limits<Double>::infinity();
  auto before = FromRows({{1, 0}, {0, 2}});
  for (const Double bad : {std::numeric_limits<Double>::quiet_NaN(), Inf, -Inf}) {
    for (const std::size_t at : {std::size_t{0}, std::size_t{2}, std::size_t{4}}) {
      Rows rows = kData;
      rows[at][1] = bad;
      auto data = FromRows(rows);
      for (Integer mode = 0; mode <= 4; ++mode) {
        SCOPED_TRACE(testing::Message() << bad << " in row " << at + 1 << ", mode " << mode);
        auto covar = Square(3, 7);
        EXPECT_FALSE(CalcCovar(data.get(), covar.get(), 1, 3, 1, 5, mode));
        for (Integer j = 1; j <= 3; ++j) {
          EXPECT_TRUE(std::isnan(covar->Elem(2, j))) << j;
          EXPECT_TRUE(std::isnan(covar->Elem(j, 2))) << j;
        }
        EXPECT_NEAR(covar->Elem(1, 3), element13[mode], 1e-13);
        EXPECT_NEAR(covar->Elem(3, 1), element13[mode], 1e-13);
        ASSERT_TRUE(CalcPrincComp(before.get(), 1, 2, 1, 2, 0, false));
        EXPECT_FALSE(CalcPrincComp(data.get(), 1, 3, 1, 5, mode));
        EXPECT_EQ(GetEigenSize(), 2);
        EXPECT_EQ(GetEigenResult(1, 0), 4);
      }
    }
  }
}

TEST(CalcEigVec, SmallCases) {
  auto one = FromRows({{-2.5}});
  ASSERT_TRUE(CalcEigVec(one.get()));
  EXPECT_EQ(GetEigenSize(), 1);
  EXPECT_EQ(GetEigenResult(1, 0), -2.5);
  EXPECT_EQ(GetEigenResult(1, 1), 1);

  auto diag = FromRows({{1, 0}, {0, 3}});
  ASSERT_TRUE(CalcEigVec(diag.get()));
  EXPECT_EQ(GetEigenResult(1, 0), 1);  // not sorted
  EXPECT_EQ(GetEigenResult(2, 0), 3);

  // [[2, 1], [1, 2]]: eigenvalues 1 and 3 with eigenvectors (1, -1)/sqrt 2 and (1, 1)/sqrt 2
  // after one rotation; the element below the diagonal stays.
  auto m = FromRows({{2, 1}, {1, 2}});
  ASSERT_TRUE(CalcEigVec(m.get()));
  const Double r = 1 / std::sqrt(2.0);
  EXPECT_NEAR(GetEigenResult(1, 0), 1, 1e-15);
  EXPECT_NEAR(GetEigenResult(2, 0), 3, 1e-15);
  EXPECT_NEAR(GetEigenResult(1, 1), r, 1e-15);
  EXPECT_NEAR(GetEigenResult(1, 2), -r, 1e-15);
  EXPECT_NEAR(GetEigenResult(2, 1), r, 1e-15);
  EXPECT_NEAR(GetEigenResult(2, 2), r, 1e-15);
  EXPECT_EQ(m->Elem(2, 1), 0);  // row 1, column 2
  EXPECT_EQ(m->Elem(1, 2), 1);
}

TEST(CalcEigVec, AgainstReference) {
  // np.linalg.eigh(S): ascending eigenvalues, eigenvectors as columns (up to sign).
  const Rows s = {{4, 1, -2, 2}, {1, 2, 0, 1}, {-2, 0, 3, -2}, {2, 1, -2, -1}};
  const std::vector<Double> values = {-2.1975169774394243, 1.0843644637732166, 2.2685314064312423,
                                      6.844621107234965};
  const Rows vectors = {
      {-0.17670517062447652, -0.17810046990630077, 0.28766803431970117, 0.9242849167461132},
      {-0.6422600067660328, 0.5441878481946866, -0.5202218509386148, 0.14398227457619123},
      {-0.20171109662094233, -0.7894499124874399, -0.5796341693167878, -0.010280998686330589},
      {-0.7180459594506796, -0.2211529881551807, 0.5573513771375096, -0.3533564748939929}};
  auto m = FromRows(s);
  ASSERT_TRUE(CalcEigVec(m.get()));
  ASSERT_EQ(GetEigenSize(), 4);
  for (Integer k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    const Double lambda = GetEigenResult(k, 0);
    const auto it = std::find_if(values.begin(), values.end(),
                                 [&](Double v) { return std::fabs(v - lambda) < 1e-12; });
    ASSERT_NE(it, values.end()) << lambda;
    const std::vector<Double>& ref = vectors[static_cast<std::size_t>(it - values.begin())];
    const Double sign = GetEigenResult(k, 1) * ref[0] > 0 ? 1 : -1;
    for (Integer j = 1; j <= 4; ++j) EXPECT_NEAR(GetEigenResult(k, j), sign * ref[j - 1], 1e-12);
  }
  // Above the diagonal near 0; the diagonal and below as they were.
  for (Integer r = 1; r <= 4; ++r) {
    for (Integer c = 1; c <= 4; ++c) {
      if (c > r) {
        EXPECT_NEAR(m->Elem(c, r), 0, 1e-12);
      } else {
        EXPECT_EQ(m->Elem(c, r), s[r - 1][c - 1]);
      }
    }
  }
}

// Elements at the ends of the range. Near the top: K / 10 times 1E308 for the integers K
// below; mpmath.eigsy (40 digits) of the matrix divided by 2^1023, multiplied back. The sums
// of the rotations overflowed (eigenvalues 20 % off, with success). Subnormal: tridiag(1, 2, 1)
// times 2^-1064; by hand eigenvalues (2 + 2 cos(k pi / 6)) 2^-1064 and eigenvectors
// sqrt(1/3) sin(j k pi / 6) (k, j = 1 .. 5), which the rotations among the subnormal numbers
// missed by 5E-4.
TEST(CalcEigVec, ElementsAtTheEndsOfTheRange) {
  const Integer K[5][5] = {{3, 2, -5, -1, -6},
                           {2, 0, -9, -5, 4},
                           {-5, -9, -5, -8, 2},
                           {-1, -5, -8, 8, -6},
                           {-6, 4, 2, -6, 0}};
  auto top = std::make_unique<TMatrix>(nullptr);
  top->Resize(5, 5);
  for (Integer r = 0; r < 5; ++r)
    for (Integer c = 0; c < 5; ++c) top->SetVal(c + 1, r + 1, K[r][c] / 10.0 * 1e308);
  ASSERT_TRUE(CalcEigVec(top.get()));
  std::vector<Double> got;
  for (Integer i = 1; i <= 5; ++i) got.push_back(GetEigenResult(i, 0));
  std::sort(got.begin(), got.end());
  const Double want[] = {-1.6100165436044831e+308, -7.6969135843032329e+307,
                         4.2098740159492863e+307, 9.754965882839824e+307, 1.5832239121558953e+308};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(got[i], want[i], 1e-14 * 1.62e308) << i;

  constexpr Double q = 0x1p-1064;
  auto tiny = std::make_unique<TMatrix>(nullptr);
  tiny->Resize(5, 5);
  for (Integer r = 1; r <= 5; ++r)
    for (Integer c = 1; c <= 5; ++c)
      tiny->SetVal(c, r, r == c ? 2 * q : (std::abs(r - c) == 1 ? q : 0));
  ASSERT_TRUE(CalcEigVec(tiny.get()));
  const Double Pi = std::acos(-1.0);
  for (Integer i = 1; i <= 5; ++i) {
    // Which k: from the eigenvalue, (2 + 2 cos(k pi / 6)) q within a few quanta.
    const Double l = GetEigenResult(i, 0) / q;
    const Integer k = static_cast<Integer>(std::lround(std::acos((l - 2) / 2) * 6 / Pi));
    SCOPED_TRACE(k);
    EXPECT_NEAR(GetEigenResult(i, 0), (2 + 2 * std::cos(k * Pi / 6)) * q, 2 * 0x1p-1074);
    const Double sign = GetEigenResult(i, 1) < 0 ? -1 : 1;
    for (Integer j = 1; j <= 5; ++j)
      EXPECT_NEAR(sign * GetEigenResult(i, j), std::sqrt(1 / 3.0) * std::sin(j * k * Pi / 6),
                  1e-14);
  }
}

TEST(CalcEigVec, LargerMatrixEveryVariant) {
  // A symmetric 37 x 37 matrix, a(r, c) = sin(r c) + (r == c ? r : 0). Independent checks:
  // A v = lambda v with the input, unit-length, mutually orthogonal eigenvectors, and the trace
  // equal to the sum of the eigenvalues; every variant gives the same bits.
  constexpr Integer n = 37;
  auto input = std::make_unique<TMatrix>(nullptr);
  input->Resize(n, n);
  for (Integer r = 1; r <= n; ++r)
    for (Integer c = 1; c <= n; ++c)
      input->SetVal(c, r, std::sin(static_cast<Double>(r * c)) + (r == c ? r : 0));
  std::vector<Double> first;
  test::ForEachKernelLevel(test::VectorLevels(), [&] {
    TMatrix m(nullptr);
    m.Assign(input.get());
    Integer changes = 0;
    m.OnChange = [&](TObject*) { ++changes; };
    ASSERT_TRUE(CalcEigVec(&m));
    // Each element above the diagonal is written once, at the end.
    EXPECT_EQ(changes, n * (n - 1) / 2);
    std::vector<Double> result;
    Double trace = 0;
    Double sum = 0;
    for (Integer k = 1; k <= n; ++k) {
      trace += input->Elem(k, k);
      sum += GetEigenResult(k, 0);
      for (Integer i = 1; i <= n; ++i) {
        Double av = 0;
        for (Integer j = 1; j <= n; ++j) av += input->Elem(j, i) * GetEigenResult(k, j);
        EXPECT_NEAR(av, GetEigenResult(k, 0) * GetEigenResult(k, i), 1e-12) << k << ", " << i;
      }
      for (Integer l = 1; l <= n; ++l) {
        Double dot = 0;
        for (Integer j = 1; j <= n; ++j) dot += GetEigenResult(k, j) * GetEigenResult(l, j);
        EXPECT_NEAR(dot, k == l ? 1.0 : 0.0, 1e-13) << k << ", " << l;
      }
      for (Integer j = 0; j <= n; ++j) result.push_back(GetEigenResult(k, j));
    }
    EXPECT_NEAR(sum, trace, 1e-12);
    for (Integer r = 1; r <= n; ++r) {
      for (Integer c = 1; c <= n; ++c) {
        if (c > r) {
          EXPECT_NEAR(m.Elem(c, r), 0, 1e-12);
        } else {
          EXPECT_EQ(m.Elem(c, r), input->Elem(c, r));
        }
        result.push_back(m.Elem(c, r));
      }
    }
    if (first.empty()) first = result;
    for (std::size_t k = 0; k < result.size(); ++k)
      ASSERT_TRUE(test::SameDouble(result[k], first[k])) << k;
  });
}

// The plain cyclic Jacobi with thresholds on the upper triangle of a (row-major, n x n), one
// element at a time in the order the routine documents, with eigenvector k in column k of v.
// The routine under test works on other storage and in blocks; every element must still see
// the same rotations in the same order, hence the same bits. Abort: StopAfter progress steps
// (0: never), tested before each pair and before each p as the routine does.
struct TPlainJacobi {
  std::vector<Double> Values, Vectors, Upper;  // Vectors[k n + j]: component j of vector k
  bool Result = true;
  bool Written = false;
  std::size_t Steps = 0;
};

TPlainJacobi PlainJacobi(std::vector<Double> a, std::size_t n, std::size_t StopAfter) {
  TPlainJacobi r;
  bool abort = false;
  auto step = [&] {
    ++r.Steps;
    if (StopAfter != 0 && r.Steps >= StopAfter) abort = true;
  };
  std::vector<Double> v(n * n, 0.0), d(n), b(n), z(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    v[i * n + i] = 1;
    d[i] = b[i] = a[i * n + i];
  }
  auto at = [&](std::size_t row, std::size_t col) -> Double& { return a[row * n + col]; };
  for (int pass = 1; !abort; ++pass) {
    step();
    Double sm = 0;
    for (std::size_t p = 0; p + 1 < n; ++p)
      for (std::size_t q = p + 1; q < n; ++q) sm += std::fabs(at(p, q));
    if (sm == 0) break;
    const Double threshold = pass < 4 ? 0.2 * sm / static_cast<Double>(n * n) : 0.0;
    for (std::size_t p = 0; p + 1 < n && !abort; ++p) {
      for (std::size_t q = p + 1; q < n && !abort; ++q) {
        step();
        const Double g = 200 * std::fabs(at(p, q));
        if (pass >= 5 && std::fabs(d[p]) + g == std::fabs(d[p]) &&
            std::fabs(d[q]) + g == std::fabs(d[q])) {
          at(p, q) = 0;
          r.Written = true;
          continue;
        }
        if (!(std::fabs(at(p, q)) > threshold)) continue;
        Double h = d[q] - d[p];
        Double t;
        if (std::fabs(h) + g == std::fabs(h)) {
          t = at(p, q) / h;
        } else {
          const Double theta = h / at(p, q) / 2;
          t = 1 / (std::fabs(theta) + std::sqrt(theta * theta + 1));
          if (theta < 0) t = -t;
        }
        const Double c = 1 / std::sqrt(t * t + 1);
        const Double s = t * c;
        const Double tau = s / (1 + c);
        h = t * at(p, q);
        z[p] -= h;
        z[q] += h;
        d[p] -= h;
        d[q] += h;
        at(p, q) = 0;
        r.Written = true;
        auto rot = [&](Double& x, Double& y) {
          const Double x0 = x;
          const Double y0 = y;
          x = x0 - s * (y0 + x0 * tau);
          y = y0 + s * (x0 - y0 * tau);
        };
        for (std::size_t j = 0; j < p; ++j) rot(at(j, p), at(j, q));
        for (std::size_t j = p + 1; j < q; ++j) rot(at(p, j), at(j, q));
        for (std::size_t j = q + 1; j < n; ++j) rot(at(p, j), at(q, j));
        for (std::size_t j = 0; j < n; ++j) rot(v[j * n + p], v[j * n + q]);
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      b[i] += z[i];
      d[i] = b[i];
      z[i] = 0;
    }
    if (pass == 100) {
      r.Result = false;
      break;
    }
  }
  if (abort) r.Result = false;
  r.Values = d;
  r.Vectors.resize(n * n);
  for (std::size_t k = 0; k < n; ++k)
    for (std::size_t j = 0; j < n; ++j) r.Vectors[k * n + j] = v[j * n + k];
  r.Upper = a;
  return r;
}

// Random symmetric matrices: dense with uniform elements, with repeated diagonal values and
// zeros off the diagonal (rotations skipped by the threshold and by the late-pass test), and
// a graded one whose elements span many magnitudes.
std::vector<Double> RandomSymmetric(std::size_t n, int Kind, std::mt19937_64& Gen) {
  std::uniform_real_distribution<Double> u(-1.0, 1.0);
  std::vector<Double> a(n * n, 0.0);
  for (std::size_t r = 0; r < n; ++r) {
    for (std::size_t c = r; c < n; ++c) {
      Double x = u(Gen);
      if (Kind == 1) x = (r == c) ? static_cast<Double>(r % 3) : (u(Gen) < -0.6 ? x : 0.0);
      if (Kind == 2) x = std::ldexp(x, -static_cast<int>((r + c) % 40));
      a[r * n + c] = a[c * n + r] = x;
    }
  }
  return a;
}

std::size_t gStopAfter = 0;
std::size_t gStepsSeen = 0;
void CountAndStop(Double) {
  ++gStepsSeen;
  if (gStopAfter != 0 && gStepsSeen >= gStopAfter) AbortMathProc = true;
}

// Runs CalcEigVec on a and checks the store, Mat and the progress steps against the plain loop.
void ExpectSameAsPlain(const std::vector<Double>& a, std::size_t n, std::size_t StopAfter) {
  const Integer ni = static_cast<Integer>(n);
  TMatrix m(nullptr);
  m.Resize(ni, ni);
  for (std::size_t r = 0; r < n; ++r)
    for (std::size_t c = 0; c < n; ++c)
      m.SetVal(static_cast<Integer>(c) + 1, static_cast<Integer>(r) + 1, a[r * n + c]);
  const TPlainJacobi ref = PlainJacobi(a, n, StopAfter);
  gStopAfter = StopAfter;
  gStepsSeen = 0;
  const Double before = ProcStat.load();
  Boolean ok;
  if (StopAfter != 0) {
    const test::ScopedValue<std::atomic<FeedBackProcType>> hook(MathFeedBackProc, &CountAndStop);
    // The stop set by CountAndStop must not outlive the test (later routines would stop at once).
    const test::ScopedValue<std::atomic<bool>> Abort(AbortMathProc, false);
    ok = CalcEigVec(&m);
    EXPECT_EQ(gStepsSeen, ref.Steps);
  } else {
    ok = CalcEigVec(&m);
  }
  EXPECT_EQ(ProcStat.load() - before, static_cast<Double>(ref.Steps));
  EXPECT_EQ(ok, ref.Result);
  ASSERT_EQ(GetEigenSize(), ni);
  for (std::size_t k = 0; k < n; ++k) {
    const Integer ki = static_cast<Integer>(k) + 1;
    ASSERT_TRUE(test::SameDouble(GetEigenResult(ki, 0), ref.Values[k])) << k;
    for (std::size_t j = 0; j < n; ++j)
      ASSERT_TRUE(
          test::SameDouble(GetEigenResult(ki, static_cast<Integer>(j) + 1), ref.Vectors[k * n + j]))
          << k << ", " << j;
  }
  for (std::size_t r = 0; r < n; ++r) {
    for (std::size_t c = 0; c < n; ++c) {
      const Double want = (c > r && ref.Written) ? ref.Upper[r * n + c] : a[r * n + c];
      ASSERT_TRUE(
          test::SameDouble(m.Elem(static_cast<Integer>(c) + 1, static_cast<Integer>(r) + 1), want))
          << r << ", " << c;
    }
  }
}

TEST(CalcEigVec, SameBitsAsPlainLoop) {
  std::mt19937_64 gen(20261215);
  for (const std::size_t n : {1, 2, 3, 5, 15, 16, 17, 18, 33, 47, 64, 90}) {
    for (int kind = 0; kind < 3; ++kind) {
      SCOPED_TRACE(testing::Message() << "n = " << n << ", kind " << kind);
      const std::vector<Double> a = RandomSymmetric(n, kind, gen);
      test::ForEachKernelLevel(test::VectorLevels(), [&] { ExpectSameAsPlain(a, n, 0); });
    }
  }
}

TEST(CalcEigVec, AbortedRunSameAsPlainLoop) {
  // A feedback routine sets AbortMathProc after a number of steps: at the first pass step, in
  // the middle of a block of pairs, at a block's end, in a later sweep.
  std::mt19937_64 gen(7);
  const std::size_t n = 40;
  const std::vector<Double> a = RandomSymmetric(n, 0, gen);
  for (const std::size_t stop : {1, 2, 10, 17, 18, 40, 41, 500, 1001, 2500}) {
    SCOPED_TRACE(stop);
    ExpectSameAsPlain(a, n, stop);
  }
}

TEST(CalcEigVec, StoreAccess) {
  auto m = FromRows({{2, 1}, {1, 2}});
  ASSERT_TRUE(CalcEigVec(m.get()));
  for (const auto& [first, second] :
       std::vector<std::pair<Integer, Integer>>{{0, 0}, {3, 0}, {1, 3}, {1, -1}}) {
    EXPECT_EQ(GetEigenResult(first, second), 0.0) << first << ", " << second;
  }
  RemoveEigenMatrix();
  EXPECT_EQ(GetEigenResult(1, 0), 0.0);
  EXPECT_EQ(GetEigenResult(2, 2), 0.0);
  EXPECT_EQ(GetEigenSize(), 2);
}

TEST(CalcEigVec, TooLargeLeavesTheStore) {
  auto m = FromRows({{2, 1}, {1, 2}});
  ASSERT_TRUE(CalcEigVec(m.get()));
  auto wide = std::make_unique<TMatrix>(nullptr);
  wide->Resize(10001, 1);
  EXPECT_FALSE(CalcEigVec(wide.get()));
  EXPECT_EQ(GetEigenSize(), 2);
  EXPECT_NEAR(GetEigenResult(2, 0), 3, 1e-15);
  EXPECT_FALSE(CalcEigVec(nullptr));
}

TEST(CalcEigVec, AbortedOnEntryIsCleared) {
  // The run clears AbortMathProc when it starts.
  test::ScopedValue abort(AbortMathProc, true);
  auto m = FromRows({{2, 1}, {1, 2}});
  EXPECT_TRUE(CalcEigVec(m.get()));
}

// ---------------------------------------------------------------------------------------------
// Principal components

TEST(CalcPrincComp, NormalizedAndOrdered) {
  // ev = np.linalg.eigvalsh(np.cov(D.T)); ev[::-1] / sum(abs(ev))
  const std::vector<Double> expected = {0.8959001227525899, 0.08672447737244382,
                                        0.017375399874966203};
  auto data = FromRows(kData);
  ASSERT_TRUE(CalcPrincComp(data.get(), 1, 3, 1, 5, 1));
  ASSERT_EQ(GetEigenSize(), 3);
  Double sum = 0;
  for (Integer k = 1; k <= 3; ++k) {
    EXPECT_NEAR(GetEigenResult(k, 0), expected[k - 1], 1e-14) << k;
    sum += std::fabs(GetEigenResult(k, 0));
  }
  EXPECT_NEAR(sum, 1, 1e-15);
  // The eigenvectors moved with their eigenvalues: C v = lambda v with the unnormalized C.
  auto covar = Square(3, 0);
  ASSERT_TRUE(CalcCovar(data.get(), covar.get(), 1, 3, 1, 5, 1));
  const Double total = 2.5 + 4.3 + 5.2;  // the trace: the sum of the (positive) eigenvalues
  for (Integer k = 1; k <= 3; ++k) {
    for (Integer i = 1; i <= 3; ++i) {
      Double cv = 0;
      for (Integer j = 1; j <= 3; ++j) cv += covar->Elem(j, i) * GetEigenResult(k, j);
      EXPECT_NEAR(cv, total * GetEigenResult(k, 0) * GetEigenResult(k, i), 1e-12);
    }
  }
}

TEST(CalcPrincComp, WithoutNormalizingAndFailures) {
  auto data = FromRows(kData);
  ASSERT_TRUE(CalcPrincComp(data.get(), 1, 3, 1, 5, 1, false));
  EXPECT_NEAR(GetEigenResult(1, 0) + GetEigenResult(2, 0) + GetEigenResult(3, 0), 12, 1e-13);
  EXPECT_GT(GetEigenResult(1, 0), GetEigenResult(2, 0));
  EXPECT_GT(GetEigenResult(2, 0), GetEigenResult(3, 0));
  // Mode 0 of the rows (1, 0), (0, 2) gives the cross products diag(1, 4) (divisor 1):
  // ordered 4 first, its eigenvector (0, 1) moving along.
  auto d = FromRows({{1, 0}, {0, 2}});
  ASSERT_TRUE(CalcPrincComp(d.get(), 1, 2, 1, 2, 0, false));
  EXPECT_EQ(GetEigenResult(1, 0), 4);
  EXPECT_EQ(GetEigenResult(2, 0), 1);
  EXPECT_EQ(GetEigenResult(1, 2), 1);  // the eigenvector (0, 1) moved along
  EXPECT_FALSE(CalcPrincComp(data.get(), 3, 2, 1, 5, 1));
  EXPECT_FALSE(CalcPrincComp(nullptr, 1, 3, 1, 5, 1));
}

}  // namespace
}  // namespace kyt
