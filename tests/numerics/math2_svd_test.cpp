// Singular value decomposition, back-substitution, the guarded least-squares solver and the
// pseudo-inverse. Singular values, least-squares solutions and pseudo-inverses come from
// numpy 1.24 (commands beside them); the factors are checked against their definition
// (U^T U = I, V^T V = I, U diag(w) V^T = A).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "numerics/KYT_math2.h"
#include "numerics/math2/least_squares.h"
#include "tests/numerics/container_test_util.h"
#include "tests/numerics/matrix_rows.h"
#include "tests/support/kernel_variants.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::ExpectRows;
using test::FromRows;
using test::Rows;

std::unique_ptr<TMatrix> Square(Integer n) {
  auto m = std::make_unique<TMatrix>(nullptr);
  m->Resize(n, n);
  return m;
}

std::unique_ptr<TVector> Vector(Integer n) {
  auto v = std::make_unique<TVector>(nullptr);
  v->Resize(n);
  return v;
}

// The decomposition of a matrix given by its rows, with the factors checked against their
// definition: U diag(w) V^T reproduces A, V is orthogonal, and so are the columns of U that
// belong to non-zero singular values (m >= n).
struct TDecomposition {
  std::unique_ptr<TMatrix> U, V;
  std::unique_ptr<TVector> w;
  Boolean ok;
};

TDecomposition Decompose(const Rows& rows) {
  TDecomposition d{FromRows(rows), nullptr, nullptr, false};
  const Integer n = d.U->NrOfColumns();
  d.V = Square(n);
  d.w = Vector(n);
  d.ok = SingValDecomp(d.U.get(), d.V.get(), d.w.get());
  return d;
}

void ExpectFactorsReproduce(const Rows& rows, const TDecomposition& d, Double tol) {
  const Integer m = static_cast<Integer>(rows.size());
  const Integer n = static_cast<Integer>(rows[0].size());
  ASSERT_EQ(d.U->NrOfRows(), m);
  ASSERT_EQ(d.U->NrOfColumns(), n);
  for (Integer r = 1; r <= m; ++r) {
    for (Integer c = 1; c <= n; ++c) {
      Double s = 0;
      for (Integer k = 1; k <= n; ++k) s += d.U->Elem(k, r) * d.w->Elem(k) * d.V->Elem(k, c);
      EXPECT_NEAR(s, rows[r - 1][c - 1], tol) << "A(" << r << ", " << c << ")";
    }
  }
  for (Integer i = 1; i <= n; ++i) {
    for (Integer j = 1; j <= n; ++j) {
      Double vv = 0;
      for (Integer k = 1; k <= n; ++k) vv += d.V->Elem(i, k) * d.V->Elem(j, k);
      EXPECT_NEAR(vv, i == j ? 1 : 0, tol) << "V^T V (" << i << ", " << j << ")";
    }
  }
}

std::vector<Double> SortedValues(const TVector& w) {
  std::vector<Double> v = test::Elements(w);
  std::sort(v.begin(), v.end());
  return v;
}

TEST(SingValDecomp, OneByOne) {
  // 5 = (-1)(5)(-1) and -5 = (-1)(5)(1), by hand through the reflection of the first step.
  for (const auto& [value, u, v] : std::vector<std::array<Double, 3>>{{5, -1, -1}, {-5, -1, 1}}) {
    SCOPED_TRACE(value);
    const TDecomposition d = Decompose({{value}});
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.U->Elem(1, 1), u);
    EXPECT_EQ(d.w->Elem(1), 5);
    EXPECT_EQ(d.V->Elem(1, 1), v);
  }
}

TEST(SingValDecomp, ValuesAgainstReference) {
  struct Case {
    const char* name;
    Rows rows;
    std::vector<Double> sorted;  // ascending
    Double tol;
  };
  const std::vector<Case> cases = {
      // np.linalg.svd(A, compute_uv=False)
      {"4 x 3",
       {{2, -1, 0}, {1, 3, 1}, {0, 1, 4}, {1, 0, -2}},
       {2.274765916073728, 2.865841957226843, 4.961087572626336},
       1e-14},
      // Fewer rows than columns: as if a zero row were added; one singular value is 0.
      {"2 x 3", {{1, 2, 3}, {4, 5, 6}}, {0, 0.7728696356734843, 9.508032000695724}, 1e-14},
      // Upper bidiagonal, diagonal (1, 0, -1, 1, 1), superdiagonal (0.3, 1E-10, 1E-7, 1): its
      // zero diagonal element makes the split test cancel a superdiagonal element.
      {"bidiagonal",
       {{1, 0.3, 0, 0, 0},
        {0, 0, 1e-10, 0, 0},
        {0, 0, -1, 1e-7, 0},
        {0, 0, 0, 1, 1},
        {0, 0, 0, 0, 1}},
       {0, 0.6180339887498912, 1.0000000000000049, 1.044030650891055, 1.6180339887498965},
       1e-14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TDecomposition d = Decompose(c.rows);
    ASSERT_TRUE(d.ok);
    const std::vector<Double> sorted = SortedValues(*d.w);
    ASSERT_EQ(sorted.size(), c.sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      EXPECT_NEAR(sorted[i], c.sorted[i], 1e-13) << i;
      EXPECT_GE(sorted[i], 0);
    }
    ExpectFactorsReproduce(c.rows, d, c.tol);
  }
}

TEST(SingValDecomp, ColumnsOfUAreOrthonormal) {
  const Rows rows = {{2, -1, 0}, {1, 3, 1}, {0, 1, 4}, {1, 0, -2}};
  const TDecomposition d = Decompose(rows);
  ASSERT_TRUE(d.ok);
  for (Integer i = 1; i <= 3; ++i) {
    for (Integer j = 1; j <= 3; ++j) {
      Double s = 0;
      for (Integer r = 1; r <= 4; ++r) s += d.U->Elem(i, r) * d.U->Elem(j, r);
      EXPECT_NEAR(s, i == j ? 1 : 0, 1e-14) << i << ", " << j;
    }
  }
}

TEST(SingValDecomp, UnsortedInTheOrderOfTheColumns) {
  const TDecomposition d = Decompose({{1, 0}, {0, 3}});
  ASSERT_TRUE(d.ok);
  EXPECT_NEAR(d.w->Elem(1), 1, 1e-15);
  EXPECT_NEAR(d.w->Elem(2), 3, 1e-15);
}

TEST(SingValDecomp, ZeroMatrix) {
  const TDecomposition d = Decompose({{0, 0}, {0, 0}, {0, 0}});
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(test::Elements(*d.w), (std::vector<Double>{0, 0}));
  EXPECT_EQ(test::Cells(*d.V), (TDouble2DArray{{1, 0}, {0, 1}}));
  EXPECT_EQ(test::Cells(*d.U), (TDouble2DArray{{1, 0, 0}, {0, 1, 0}}));
}

TEST(SingValDecomp, NotConvergedAfterTheSweepBound) {
  // A NaN makes every convergence test (|e| + norm == norm) false, so each singular value runs
  // its 75 QR sweeps and the decomposition reports failure, having completed all its phases
  // (one progress step per pass: 4 n). Finite matrices converge in far fewer sweeps.
  test::ScopedValue abort(AbortMathProc, false);
  const Double nan = std::numeric_limits<Double>::quiet_NaN();
  const Double before = ProcStat;
  const TDecomposition d = Decompose({{1, 2, 3}, {4, nan, 6}, {7, 8, 10}});
  EXPECT_FALSE(d.ok);
  EXPECT_EQ(ProcStat - before, 12);
  // The routines built on the decomposition pass the failure on.
  KYT_EXPECT_RAISES(FromRows({{1, nan}, {3, 4}})->Norm(ntSpectral), EKYTMatrixError,
                    "near singular covariance matrix");
  auto x = FromRows({{1, 1}, {2, 1}, {nan, 1}});
  auto y = test::MakeVector({1, 2, 3});
  auto coeffs = test::MakeVector({0, 0});
  Boolean failed = false;
  EXPECT_FALSE(MultiLinReg(x.get(), y.get(), coeffs.get(), nullptr, failed));
  EXPECT_TRUE(failed);
}

// A = Q diag(sigma) Q with the symmetric orthogonal sine matrix Q_ij = sqrt(2/(n+1))
// sin(pi i j/(n+1)) (Q Q = I) and sigma_i = 10^(-Decades (i-1)/(n-1)): its singular values are
// sigma by construction. Graded like this, orders of 100 and more needed over 30 sweeps.
std::unique_ptr<TMatrix> Graded(Integer n, Double Decades, std::vector<Double>& Sigma) {
  const Double pi = 3.141592653589793;
  std::vector<Double> Q(static_cast<std::size_t>(n * n));
  for (Integer i = 1; i <= n; ++i)
    for (Integer j = 1; j <= n; ++j)
      Q[static_cast<std::size_t>((i - 1) * n + j - 1)] =
          std::sqrt(2.0 / (n + 1)) * std::sin(pi * i * j / (n + 1));
  Sigma.resize(static_cast<std::size_t>(n));
  for (Integer i = 1; i <= n; ++i)
    Sigma[static_cast<std::size_t>(i - 1)] = std::pow(10.0, -Decades * (i - 1) / (n - 1));
  auto A = Square(n);
  for (Integer r = 1; r <= n; ++r)
    for (Integer c = 1; c <= n; ++c) {
      Double s = 0;
      for (Integer k = 1; k <= n; ++k)
        s += Q[static_cast<std::size_t>((r - 1) * n + k - 1)] *
             Sigma[static_cast<std::size_t>(k - 1)] *
             Q[static_cast<std::size_t>((k - 1) * n + c - 1)];
      A->SetVal(c, r, s);
    }
  std::sort(Sigma.begin(), Sigma.end());
  return A;
}

TEST(SingValDecomp, GradedMatricesOfHighOrderConverge) {
  struct TCase {
    Integer n;
    Double Decades;
  };
  for (const TCase c : {TCase{100, 9}, TCase{110, 12}, TCase{128, 15}, TCase{150, 10}}) {
    SCOPED_TRACE(testing::Message() << c.n << " x " << c.n << ", condition 1e" << c.Decades);
    std::vector<Double> Sigma;
    auto A = Graded(c.n, c.Decades, Sigma);
    auto U = std::make_unique<TMatrix>(nullptr);
    U->Clone(A.get());
    auto V = Square(c.n);
    auto w = Vector(c.n);
    ASSERT_TRUE(SingValDecomp(U.get(), V.get(), w.get()));
    const std::vector<Double> got = SortedValues(*w);
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], Sigma[i], 1e-13) << i;
    // The routines built on it work: the spectral norm is the largest singular value, and the
    // pseudo-inverse is finite.
    EXPECT_NEAR(A->Norm(ntSpectral), 1.0, 1e-13);
    if (c.n == 100) {
      TMatrix Inv(nullptr);
      ASSERT_TRUE(PseudoInverse(A.get(), &Inv, 0));
      for (Integer r = 1; r <= c.n; ++r)
        for (Integer k = 1; k <= c.n; ++k) ASSERT_TRUE(std::isfinite(Inv.GetVal(k, r)));
    }
  }
}

TEST(SingValDecomp, ProgressAndAbort) {
  test::ScopedValue abort(AbortMathProc, false);
  const Double before = ProcStat;
  const TDecomposition d = Decompose({{2, -1, 0}, {1, 3, 1}, {0, 1, 4}, {1, 0, -2}});
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(ProcStat - before, 12);  // one step per pass of each of the four phases

  // Aborted on entry: one step, nothing changed.
  AbortMathProc = true;
  const Rows rows = {{1, 2}, {3, 4}};
  auto a = FromRows(rows);
  auto v = Square(2);
  auto w = Vector(2);
  const Double start = ProcStat;
  EXPECT_FALSE(SingValDecomp(a.get(), v.get(), w.get()));
  EXPECT_EQ(ProcStat - start, 1);
  EXPECT_EQ(test::Cells(*a), test::Cells(*FromRows(rows)));
  EXPECT_EQ(test::Cells(*v), (TDouble2DArray{{0, 0}, {0, 0}}));
  EXPECT_EQ(test::Elements(*w), (std::vector<Double>{0, 0}));
}

// Sets AbortMathProc at the progress step that brings the count to 0.
std::atomic<int> gStepsUntilAbort{0};
void AbortAfterSteps(Double) {
  if (--gStepsUntilAbort == 0) AbortMathProc = true;
}

TEST(SingValDecomp, AbortFromTheFeedbackHook) {
  test::ScopedValue abort(AbortMathProc, false);
  test::ScopedValue hook(MathFeedBackProc, &AbortAfterSteps);
  gStepsUntilAbort = 5;
  auto a = FromRows({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}});
  auto v = Square(3);
  auto w = Vector(3);
  const Double start = ProcStat;
  EXPECT_FALSE(SingValDecomp(a.get(), v.get(), w.get()));
  EXPECT_EQ(ProcStat - start, 5);
}

TEST(SingValDecomp, WritesEachElementOnce) {
  // Tall (or square) with a full V and w: each element of A, V and w written once at the end.
  auto a = FromRows({{1, 2}, {3, 4}, {5, 6}});
  int changes = 0;
  a->OnChange = [&](TObject*) { ++changes; };
  auto v = Square(2);
  int vChanges = 0;
  v->OnChange = [&](TObject*) { ++vChanges; };
  auto w = Vector(2);
  ASSERT_TRUE(SingValDecomp(a.get(), v.get(), w.get()));
  EXPECT_EQ(changes, 6);
  EXPECT_EQ(vChanges, 4);
  // Wide: the missing rows read as 0 and take no writes, every write goes to the matrix.
  auto wide = FromRows({{1, 2, 3}});
  changes = 0;
  wide->OnChange = [&](TObject*) { ++changes; };
  auto v3 = Square(3);
  auto w3 = Vector(3);
  ASSERT_TRUE(SingValDecomp(wide.get(), v3.get(), w3.get()));
  EXPECT_GT(changes, 3);
  EXPECT_FALSE(SingValDecomp(nullptr, v.get(), w.get()));
  EXPECT_FALSE(SingValDecomp(a.get(), nullptr, w.get()));
  EXPECT_FALSE(SingValDecomp(a.get(), v.get(), nullptr));
}

TEST(SingValDecomp, LargerMatrixEveryVariant) {
  // 41 x 37, a(r, c) = cos(r + 2 c) + (r == c ? 2 : 0): the factors reproduce it and every
  // kernel variant gives the same bits.
  Rows rows(41, std::vector<Double>(37));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      rows[r][c] = std::cos(static_cast<Double>(r + 1 + 2 * (c + 1))) + (r == c ? 2 : 0);
  std::vector<Double> first;
  test::ForEachKernelLevel(test::VectorLevels(), [&] {
    TDecomposition d = Decompose(rows);
    ASSERT_TRUE(d.ok);
    ExpectFactorsReproduce(rows, d, 1e-12);
    std::vector<Double> cells = test::Elements(*d.w);
    for (const auto& c : test::Cells(*d.U)) cells.insert(cells.end(), c.begin(), c.end());
    for (const auto& c : test::Cells(*d.V)) cells.insert(cells.end(), c.begin(), c.end());
    if (first.empty()) first = cells;
    ASSERT_EQ(cells.size(), first.size());
    for (std::size_t k = 0; k < cells.size(); ++k)
      ASSERT_TRUE(test::SameDouble(cells[k], first[k])) << k;
  });
}

// Random m x n matrices, column by column; kind 1 repeats column 0 in the last column (a zero
// singular value), kind 2 grades the columns over 30 binary orders.
std::vector<Double> RandomColumns(Integer m, Integer n, int Kind, std::mt19937_64& Gen) {
  std::uniform_real_distribution<Double> u(-1.0, 1.0);
  const auto mm = static_cast<std::size_t>(m);
  std::vector<Double> a(mm * static_cast<std::size_t>(n));
  for (std::size_t c = 0; c < static_cast<std::size_t>(n); ++c)
    for (std::size_t r = 0; r < mm; ++r) {
      Double x = u(Gen);
      if (Kind == 1 && n > 1 && c + 1 == static_cast<std::size_t>(n)) x = a[r];
      if (Kind == 2) x = std::ldexp(x, -static_cast<int>(c * 30 / static_cast<std::size_t>(n)));
      a[c * mm + r] = x;
    }
  return a;
}

TEST(SingValDecomp, SameBitsAsTheElementByElementLoops) {
  // The decomposition of contiguous copies works on blocks of columns and rows and batches the
  // rotations of U; every element must still see the operations of the plain loops. Sizes
  // below and above the blocks (2048 rows for the column passes, 256 for the row passes) and
  // tall enough for the batched rotations (m > 4 n) or not.
  std::mt19937_64 gen(58);
  const std::vector<std::pair<Integer, Integer>> sizes = {
      {1, 1}, {5, 3}, {50, 3}, {300, 40}, {100, 30}, {37, 37}, {2500, 7}, {4200, 6}};
  for (const auto& size : sizes) {
    const Integer m = size.first, n = size.second;
    for (int kind = 0; kind < 3; ++kind) {
      SCOPED_TRACE(testing::Message() << m << " x " << n << ", kind " << kind);
      const std::vector<Double> cols = RandomColumns(m, n, kind, gen);
      const auto mm = static_cast<std::size_t>(m);
      const auto nn = static_cast<std::size_t>(n);
      std::vector<Double> u = cols, v(nn * nn, 0.0), w(nn + 1, 0.0);
      const Boolean plainOk = detail::PlainSingValDecomp(u.data(), m, n, v.data(), w.data());
      test::ForEachKernelLevel(test::VectorLevels(), [&] {
        TMatrix a(nullptr);
        a.Resize(n, m);
        for (std::size_t c = 0; c < nn; ++c)
          for (std::size_t r = 0; r < mm; ++r)
            a.SetVal(static_cast<Integer>(c) + 1, static_cast<Integer>(r) + 1, cols[c * mm + r]);
        auto vm = Square(n);
        auto wv = Vector(n);
        ASSERT_EQ(SingValDecomp(&a, vm.get(), wv.get()), plainOk);
        for (std::size_t c = 0; c < nn; ++c) {
          const auto ci = static_cast<Integer>(c) + 1;
          ASSERT_TRUE(test::SameDouble(wv->GetVal(ci), w[c + 1])) << c;
          for (std::size_t r = 0; r < mm; ++r)
            ASSERT_TRUE(test::SameDouble(a.GetVal(ci, static_cast<Integer>(r) + 1), u[c * mm + r]))
                << "U " << r << ", " << c;
          for (std::size_t r = 0; r < nn; ++r)
            ASSERT_TRUE(
                test::SameDouble(vm->GetVal(ci, static_cast<Integer>(r) + 1), v[c * nn + r]))
                << "V " << r << ", " << c;
        }
      });
    }
  }
}

TEST(SolveBySingValDecomp, ContiguousFormGivesTheSameBits) {
  // The solver on contiguous storage against the one on the containers, with a right-hand
  // side; kind 1 is rank-deficient (NearSingular).
  std::mt19937_64 gen(5858);
  for (const auto& [m, n] : std::vector<std::pair<Integer, Integer>>{{7, 2}, {600, 6}, {3000, 5}}) {
    for (int kind = 0; kind < 3; ++kind) {
      SCOPED_TRACE(testing::Message() << m << " x " << n << ", kind " << kind);
      const std::vector<Double> cols = RandomColumns(m, n, kind, gen);
      const std::vector<Double> rhs = RandomColumns(m, 1, 0, gen);
      const auto mm = static_cast<std::size_t>(m);
      const auto nn = static_cast<std::size_t>(n);
      TMatrix a(nullptr);
      a.Resize(n, m);
      auto b = Vector(m);
      for (std::size_t r = 0; r < mm; ++r) {
        b->SetVal(static_cast<Integer>(r) + 1, rhs[r]);
        for (std::size_t c = 0; c < nn; ++c)
          a.SetVal(static_cast<Integer>(c) + 1, static_cast<Integer>(r) + 1, cols[c * mm + r]);
      }
      auto x = Vector(n);
      auto dev = Vector(n);
      Boolean ns1 = false;
      ASSERT_TRUE(detail::SolveBySingValDecomp(&a, b.get(), x.get(), dev.get(), ns1));
      std::vector<Double> ac = cols, xc(nn, -1.0), devc(nn, -1.0);
      Boolean ns2 = false;
      ASSERT_TRUE(detail::SolveColumnsBySingValDecomp(ac.data(), m, n, rhs.data(), xc.data(),
                                                      devc.data(), ns2));
      EXPECT_EQ(ns1, ns2);
      EXPECT_EQ(ns1, kind == 1);
      for (std::size_t j = 0; j < nn; ++j) {
        const auto ji = static_cast<Integer>(j) + 1;
        EXPECT_TRUE(test::SameDouble(x->GetVal(ji), xc[j])) << j;
        EXPECT_TRUE(test::SameDouble(dev->GetVal(ji), devc[j])) << j;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Back-substitution and the guarded solver

// Straight line y = c0 + c1 t through (0, 1.1), (1, 2.9), (2, 5.2), (3, 7.1), (4, 8.8):
// np.linalg.lstsq gives (1.1, 1.96); the parameter deviations sqrt(diag((X^T X)^-1)) are
// sqrt(0.6) and sqrt(0.1).
const Rows kLineDesign = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}};
const std::vector<Double> kLineY = {1.1, 2.9, 5.2, 7.1, 8.8};

TEST(SingValEquSolve, LeastSquaresLine) {
  TDecomposition d = Decompose(kLineDesign);
  ASSERT_TRUE(d.ok);
  auto b = test::MakeVector(kLineY);
  auto x = Vector(2);
  auto dev = Vector(2);
  EXPECT_TRUE(SingValEquSolve(d.U.get(), d.V.get(), d.w.get(), b.get(), x.get(), dev.get()));
  EXPECT_NEAR(x->Elem(1), 1.1, 1e-14);
  EXPECT_NEAR(x->Elem(2), 1.96, 1e-14);
  EXPECT_NEAR(dev->Elem(1), 0.7745966692414834, 1e-14);
  EXPECT_NEAR(dev->Elem(2), 0.31622776601683794, 1e-14);
  // Without dev only x is computed.
  auto x2 = Vector(2);
  EXPECT_TRUE(SingValEquSolve(d.U.get(), d.V.get(), d.w.get(), b.get(), x2.get(), nullptr));
  EXPECT_EQ(test::Elements(*x2), test::Elements(*x));
}

TEST(SingValEquSolve, ZeroSingularValueDropsItsComponent) {
  // U = V = I, w = (2, 0): x = (b1/2, 0), dev = (1/2, 0).
  auto u = FromRows({{1, 0}, {0, 1}});
  auto v = FromRows({{1, 0}, {0, 1}});
  auto w = test::MakeVector({2, 0});
  auto b = test::MakeVector({3, 5});
  auto x = Vector(2);
  auto dev = Vector(2);
  EXPECT_TRUE(SingValEquSolve(u.get(), v.get(), w.get(), b.get(), x.get(), dev.get()));
  EXPECT_EQ(test::Elements(*x), (std::vector<Double>{1.5, 0}));
  EXPECT_EQ(test::Elements(*dev), (std::vector<Double>{0.5, 0}));
}

TEST(SolveBySingValDecomp, WellPosedSystem) {
  auto a = FromRows(kLineDesign);
  auto b = test::MakeVector(kLineY);
  auto x = Vector(2);
  auto dev = Vector(2);
  Boolean nearSingular = true;
  EXPECT_TRUE(detail::SolveBySingValDecomp(a.get(), b.get(), x.get(), dev.get(), nearSingular));
  EXPECT_FALSE(nearSingular);
  EXPECT_NEAR(x->Elem(1), 1.1, 1e-14);
  EXPECT_NEAR(x->Elem(2), 1.96, 1e-14);
  EXPECT_NEAR(dev->Elem(2), 0.31622776601683794, 1e-14);
}

TEST(SolveBySingValDecomp, IdenticalColumnsGiveTheMinimumNormSolution) {
  // np.linalg.pinv(X) @ y for X = [1, t, t], t = 1..4, y = (2, 4.1, 5.9, 8.2).
  auto a = FromRows({{1, 1, 1}, {1, 2, 2}, {1, 3, 3}, {1, 4, 4}});
  auto b = test::MakeVector({2, 4.1, 5.9, 8.2});
  auto x = Vector(3);
  Boolean nearSingular = false;
  EXPECT_TRUE(detail::SolveBySingValDecomp(a.get(), b.get(), x.get(), nullptr, nearSingular));
  EXPECT_TRUE(nearSingular);
  EXPECT_NEAR(x->Elem(1), -0.05, 1e-13);
  EXPECT_NEAR(x->Elem(2), 1.02, 1e-13);
  EXPECT_NEAR(x->Elem(3), 1.02, 1e-13);
}

TEST(SolveBySingValDecomp, ZeroMatrixIsNotNearSingular) {
  // The threshold is 0 when every singular value is: nothing lies strictly below it.
  auto a = FromRows({{0, 0}, {0, 0}, {0, 0}});
  auto b = test::MakeVector({1, 2, 3});
  auto x = test::MakeVector({7, 7});
  Boolean nearSingular = true;
  EXPECT_TRUE(detail::SolveBySingValDecomp(a.get(), b.get(), x.get(), nullptr, nearSingular));
  EXPECT_FALSE(nearSingular);
  EXPECT_EQ(test::Elements(*x), (std::vector<Double>{0, 0}));
}

TEST(SolveBySingValDecomp, AbortLeavesTheResultsUntouched) {
  test::ScopedValue abort(AbortMathProc, true);
  auto a = FromRows(kLineDesign);
  auto b = test::MakeVector(kLineY);
  auto x = test::MakeVector({7, 8});
  auto dev = test::MakeVector({9, 9});
  Boolean nearSingular = true;
  const Double start = ProcStat;
  EXPECT_FALSE(detail::SolveBySingValDecomp(a.get(), b.get(), x.get(), dev.get(), nearSingular));
  EXPECT_EQ(ProcStat - start, 1);
  EXPECT_FALSE(nearSingular);
  EXPECT_EQ(test::Elements(*x), (std::vector<Double>{7, 8}));
  EXPECT_EQ(test::Elements(*dev), (std::vector<Double>{9, 9}));
}

// ---------------------------------------------------------------------------------------------
// Pseudo-inverse

TEST(PseudoInverse, InverseOfAnInvertibleMatrix) {
  // np.linalg.inv([[4, 7, 2], [3, 6, 1], [2, 5, 3]]) = [[13, -11, -5], [-7, 8, 2], [3, -6, 3]]/9
  const Rows rows = {{4, 7, 2}, {3, 6, 1}, {2, 5, 3}};
  auto mat = FromRows(rows);
  auto inv = std::make_unique<TMatrix>(nullptr);
  EXPECT_TRUE(PseudoInverse(mat.get(), inv.get(), 0));
  ExpectRows(
      *inv,
      {{13.0 / 9, -11.0 / 9, -5.0 / 9}, {-7.0 / 9, 8.0 / 9, 2.0 / 9}, {1.0 / 3, -2.0 / 3, 1.0 / 3}},
      1e-14);
  EXPECT_EQ(test::Cells(*mat), test::Cells(*FromRows(rows)));  // not changed
}

TEST(PseudoInverse, TallMatrix) {
  // np.linalg.pinv([[1, 2], [3, 4], [5, 6]]) = [[-4/3, -1/3, 2/3], [13/12, 1/3, -5/12]]
  auto mat = FromRows({{1, 2}, {3, 4}, {5, 6}});
  auto inv = std::make_unique<TMatrix>(nullptr);
  EXPECT_TRUE(PseudoInverse(mat.get(), inv.get(), 0));
  ExpectRows(*inv, {{-4.0 / 3, -1.0 / 3, 2.0 / 3}, {13.0 / 12, 1.0 / 3, -5.0 / 12}}, 1e-14);
}

TEST(PseudoInverse, MatricesNearTheLargestDouble) {
  // The two matrices above times 2^1020 and 2^1021 (their largest elements just below the
  // largest Double): the pseudo-inverse is the one above divided by that power of two. The
  // largest singular value of the second lies beyond the Doubles, and the reciprocals of the
  // first's among the subnormal Doubles: both gave zeros.
  const struct {
    Rows Matrix;
    Rows Inverse;
    Double Unit;
  } Cases[] = {
      {{{4, 7, 2}, {3, 6, 1}, {2, 5, 3}},
       {{13.0 / 9, -11.0 / 9, -5.0 / 9},
        {-7.0 / 9, 8.0 / 9, 2.0 / 9},
        {1.0 / 3, -2.0 / 3, 1.0 / 3}},
       0x1p1020},
      {{{1, 2}, {3, 4}, {5, 6}},
       {{-4.0 / 3, -1.0 / 3, 2.0 / 3}, {13.0 / 12, 1.0 / 3, -5.0 / 12}},
       0x1p1021},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Unit);
    Rows Scaled = c.Matrix;
    for (auto& r : Scaled)
      for (Double& x : r) x *= c.Unit;
    auto mat = FromRows(Scaled);
    auto inv = std::make_unique<TMatrix>(nullptr);
    ASSERT_TRUE(PseudoInverse(mat.get(), inv.get(), 0));
    for (Integer col = 1; col <= inv->NrOfColumns(); ++col)
      for (Integer row = 1; row <= inv->NrOfRows(); ++row)
        inv->SetVal(col, row, inv->GetVal(col, row) * c.Unit);
    ExpectRows(*inv, c.Inverse, 1e-13);
  }
}

TEST(PseudoInverse, ToleranceDropsSmallSingularValues) {
  // diag(2, 1E-3): with tolerance 0.01 the small value is dropped, leaving diag(0.5, 0).
  auto mat = FromRows({{2, 0}, {0, 1e-3}});
  auto inv = std::make_unique<TMatrix>(nullptr);
  EXPECT_TRUE(PseudoInverse(mat.get(), inv.get(), 0.01));
  ExpectRows(*inv, {{0.5, 0}, {0, 0}}, 1e-15);
  EXPECT_TRUE(PseudoInverse(mat.get(), inv.get(), 0));
  ExpectRows(*inv, {{0.5, 0}, {0, 1000}}, 1e-12);
}

TEST(PseudoInverse, AbortAndNullArguments) {
  auto mat = FromRows({{1, 2}, {3, 4}, {5, 6}});
  auto inv = std::make_unique<TMatrix>(nullptr);
  {
    test::ScopedValue abort(AbortMathProc, true);
    const Double start = ProcStat;
    EXPECT_FALSE(PseudoInverse(mat.get(), inv.get(), 0));
    EXPECT_EQ(ProcStat - start, 1);
  }
  EXPECT_EQ(inv->NrOfRows(), 2);
  EXPECT_EQ(inv->NrOfColumns(), 3);
  EXPECT_TRUE(std::isnan(inv->Elem(1, 1)));
  EXPECT_FALSE(PseudoInverse(nullptr, inv.get(), 0));
  EXPECT_FALSE(PseudoInverse(mat.get(), nullptr, 0));
}

}  // namespace
}  // namespace kyt
