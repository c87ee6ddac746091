#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "container_events.h"
#include "container_test_util.h"
#include "numerics/KYT_matrix.h"
#include "tests/support/kernel_variants.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::Cells;
using test::Elements;
using test::MakeMatrix;
using test::MakeVector;
using test::Seq;
using test::TEventRecorder;

// A = [1 2 3; 4 5 6] (2 rows, 3 columns), stored as its columns.
const TDouble2DArray kA = {{1, 4}, {2, 5}, {3, 6}};
// B = [1 0 2 -1; 0 1 3 2; 1 1 0 1] (3 rows, 4 columns).
const TDouble2DArray kB = {{1, 0, 1}, {0, 1, 1}, {2, 3, 0}, {-1, 2, 1}};

TEST(MatrixArith, ScalarAndElementWiseOperationsNotifyOnce) {
  auto m = MakeMatrix({{1, -2}, {3, -4}});
  TEventRecorder Rec(*m);
  m->SAdd(1);
  EXPECT_EQ(Cells(*m), (TDouble2DArray{{2, -1}, {4, -3}}));
  auto b = MakeMatrix({{10, 20}, {30, 40}});
  EXPECT_TRUE(m->Add(b.get()));
  EXPECT_EQ(Cells(*m), (TDouble2DArray{{12, 19}, {34, 37}}));
  EXPECT_TRUE(m->Subtract(b.get()));
  EXPECT_TRUE(m->Add(m.get()));  // doubling in place
  EXPECT_EQ(Cells(*m), (TDouble2DArray{{4, -2}, {8, -6}}));
  m->SMult(0);  // negative cells become -0.0
  EXPECT_EQ(Cells(*m), (TDouble2DArray{{0, 0}, {0, 0}}));
  EXPECT_FALSE(std::signbit(m->GetVal(1, 1)));
  EXPECT_TRUE(std::signbit(m->GetVal(1, 2)));
  EXPECT_EQ(Rec.Events(), TEventRecorder::Repeat("change", 5));
  Rec.Clear();
  auto Other = MakeMatrix({{1, 2, 3}, {4, 5, 6}});
  EXPECT_FALSE(m->Add(Other.get()));
  EXPECT_FALSE(m->Subtract(nullptr));
  EXPECT_TRUE(Rec.Events().empty());
}

TEST(MatrixProducts, MatrixProductsByHand) {
  // Products of A and B worked out by hand (each cell an integer, so exact).
  struct Case {
    const char* Name;
    Boolean (TMatrix::*Op)(const TMatrix*, TMatrix*) const;
    TDouble2DArray Left, Right;
    TDouble2DArray Product;
  };
  const std::vector<Case> Cases = {
      {"A B", &TMatrix::Multiply, kA, kB, {{4, 10}, {5, 11}, {8, 23}, {6, 12}}},
      {"A A^T", &TMatrix::MultiplyTransposed, kA, kA, {{14, 32}, {32, 77}}},
      {"A^T A", &TMatrix::TransposeAndMultiply, kA, kA, {{17, 22, 27}, {22, 29, 36}, {27, 36, 45}}},
      {"A .* A", &TMatrix::EMult, kA, kA, {{1, 16}, {4, 25}, {9, 36}}},
      // A column (1 column, 3 rows) with itself: the sum of squares.
      {"x^T x", &TMatrix::TransposeAndMultiply, {{1, 2, 2}}, {{1, 2, 2}}, {{9}}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto a = MakeMatrix(c.Left);
    auto b = MakeMatrix(c.Right);
    TMatrix r(nullptr);
    EXPECT_TRUE((a.get()->*c.Op)(b.get(), &r));
    EXPECT_EQ(Cells(r), c.Product);
    EXPECT_EQ(Cells(*a), c.Left);
    EXPECT_EQ(Cells(*b), c.Right);
  }
}

TEST(MatrixProducts, SizesThatDoNotFitChangeNothing) {
  auto a = MakeMatrix(kA);  // 3 columns, 2 rows
  const struct {
    const char* Name;
    Boolean (TMatrix::*Op)(const TMatrix*, TMatrix*) const;
    TDouble2DArray Right;
  } Cases[] = {
      {"A B with 2 rows in B", &TMatrix::Multiply, {{1, 2}, {3, 4}, {5, 6}, {7, 8}}},
      {"A B^T with 2 columns in B", &TMatrix::MultiplyTransposed, {{1, 2}, {3, 4}}},
      {"A^T B with 3 rows in B", &TMatrix::TransposeAndMultiply, {{1, 2, 3}}},
      {"A .* B of another size", &TMatrix::EMult, {{1, 2}, {3, 4}}},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto b = MakeMatrix(c.Right);
    auto r = MakeMatrix({{9}});
    TEventRecorder Rec(*r);
    EXPECT_FALSE((a.get()->*c.Op)(b.get(), r.get()));
    EXPECT_FALSE((a.get()->*c.Op)(nullptr, r.get()));
    EXPECT_FALSE((a.get()->*c.Op)(a.get(), nullptr));
    EXPECT_EQ(Cells(*r), TDouble2DArray{{9}});
    EXPECT_TRUE(Rec.Events().empty());
  }
}

TEST(MatrixProducts, ResultHandlerSeesEveryCellInProductOrder) {
  auto a = MakeMatrix(kA);
  auto b = MakeMatrix(kB);
  TEventRecorder RecA(*a);
  TMatrix r(nullptr);
  // At each notification the handler notes the cells that have become non-zero since the last
  // one (every cell of A B is non-zero), so the list shows the order of the writes.
  std::vector<std::string> Seen;
  TDouble2DArray Before = Cells(r);
  r.OnResize = [&Seen](TObject*) { Seen.push_back("resize"); };
  r.OnChange = [&](TObject*) {
    std::string New;
    const TDouble2DArray Now = Cells(r);
    for (std::size_t c = 0; c < Now.size(); ++c)
      for (std::size_t row = 0; row < Now[c].size(); ++row) {
        const bool Was = c < Before.size() && row < Before[c].size() && Before[c][row] != 0;
        if (Now[c][row] != 0 && !Was) New += std::to_string(c + 1) + "," + std::to_string(row + 1);
      }
    Seen.push_back(New.empty() ? "change" : New);
    Before = Now;
  };
  ASSERT_TRUE(a->Multiply(b.get(), &r));
  // The events of the resize, then the cells row by row of the mathematical result.
  EXPECT_EQ(Seen, (std::vector<std::string>{"change", "resize", "1,1", "2,1", "3,1", "4,1", "1,2",
                                            "2,2", "3,2", "4,2"}));
  EXPECT_TRUE(RecA.Events().empty());
}

TEST(MatrixProducts, ResultWithoutHandlersAndAliasedResults) {
  auto a = MakeMatrix(kA);
  auto b = MakeMatrix(kB);
  TMatrix r(nullptr);
  TEventRecorder Rec(r);
  r.OnChange = nullptr;
  ASSERT_TRUE(a->Multiply(b.get(), &r));
  EXPECT_EQ(Rec.Events(), std::vector<std::string>{"resize"});
  // A result that is an operand receives the product of the operands as they were.
  ASSERT_TRUE(a->MultiplyTransposed(a.get(), a.get()));
  EXPECT_EQ(Cells(*a), (TDouble2DArray{{14, 32}, {32, 77}}));
  auto c = MakeMatrix(kA);
  ASSERT_TRUE(c->Multiply(b.get(), b.get()));
  EXPECT_EQ(Cells(*b), (TDouble2DArray{{4, 10}, {5, 11}, {8, 23}, {6, 12}}));
}

TEST(MatrixProducts, MatrixVectorProducts) {
  auto a = MakeMatrix(kA);
  auto b = MakeVector({1, -1, 2});
  TVector r(nullptr);
  TEventRecorder Rec(r);
  ASSERT_TRUE(a->Multiply(b.get(), &r));  // A (1, -1, 2) = (5, 11)
  EXPECT_EQ(Elements(r), (std::vector<Double>{5, 11}));
  EXPECT_EQ(Rec.Events(), Seq({{"change", "resize"}, TEventRecorder::Repeat("change", 2)}));
  auto y = MakeVector({2, -1});
  ASSERT_TRUE(a->TransposeAndMultiply(y.get(), &r));  // A^T (2, -1) = (-2, -1, 0)
  EXPECT_EQ(Elements(r), (std::vector<Double>{-2, -1, 0}));
  EXPECT_FALSE(a->Multiply(y.get(), &r));
  EXPECT_FALSE(a->TransposeAndMultiply(b.get(), &r));
  EXPECT_FALSE(a->Multiply(static_cast<const TVector*>(nullptr), &r));
  EXPECT_FALSE(a->TransposeAndMultiply(y.get(), static_cast<TVector*>(nullptr)));
  EXPECT_EQ(Elements(r), (std::vector<Double>{-2, -1, 0}));
  // The result may be the operand vector.
  ASSERT_TRUE(a->Multiply(b.get(), b.get()));
  EXPECT_EQ(Elements(*b), (std::vector<Double>{5, 11}));
}

// The definition of each product: a plain sum over k ascending from 0.0.
Double Reference(const TMatrix& a, const TMatrix& b, Integer i, Integer j, bool TransA,
                 bool TransB) {
  const Integer n = TransA ? a.NrOfRows() : a.NrOfColumns();
  Double s = 0.0;
  for (Integer k = 1; k <= n; ++k) {
    const Double x = TransA ? a.GetVal(i, k) : a.GetVal(k, i);
    const Double y = TransB ? b.GetVal(k, j) : b.GetVal(j, k);
    s += x * y;
  }
  return s;
}

TEST(MatrixProducts, EveryCellEqualsItsPlainSumToTheBitOnEveryKernel) {
  // Sizes around the kernels' block and tile edges, with random values whose sums round.
  std::mt19937_64 Gen(42);
  std::uniform_real_distribution<Double> U(-1.0, 1.0);
  auto Random = [&](Integer Nc, Integer Nr) {
    TDouble2DArray x(static_cast<std::size_t>(Nc), TDoubleArray(static_cast<std::size_t>(Nr)));
    for (auto& col : x)
      for (Double& v : col) v = U(Gen);
    return MakeMatrix(x);
  };
  const struct {
    Integer m, k, n;
  } Sizes[] = {{1, 1, 1}, {3, 5, 2}, {17, 9, 33}, {23, 31, 12}, {64, 130, 7}, {129, 257, 65}};
  for (const auto& s : Sizes) {
    SCOPED_TRACE(testing::Message() << s.m << " x " << s.k << " x " << s.n);
    auto a = Random(s.k, s.m);   // m rows, k columns
    auto b = Random(s.n, s.k);   // k rows, n columns
    auto bt = Random(s.k, s.n);  // n rows, k columns
    auto at = Random(s.m, s.k);  // k rows, m columns
    auto x = MakeVector(std::vector<Double>(static_cast<std::size_t>(s.k)));
    x->FillRandomUniform(-1, 1);
    test::ForEachKernelLevel(test::VectorLevels(), [&] {
      TMatrix r(nullptr);
      ASSERT_TRUE(a->Multiply(b.get(), &r));
      for (Integer i = 1; i <= s.m; ++i)
        for (Integer j = 1; j <= s.n; ++j)
          ASSERT_TRUE(test::SameDouble(r.GetVal(j, i), Reference(*a, *b, i, j, false, false)));
      ASSERT_TRUE(a->MultiplyTransposed(bt.get(), &r));
      for (Integer i = 1; i <= s.m; ++i)
        for (Integer j = 1; j <= s.n; ++j)
          ASSERT_TRUE(test::SameDouble(r.GetVal(j, i), Reference(*a, *bt, i, j, false, true)));
      ASSERT_TRUE(at->TransposeAndMultiply(b.get(), &r));
      for (Integer i = 1; i <= s.m; ++i)
        for (Integer j = 1; j <= s.n; ++j)
          ASSERT_TRUE(test::SameDouble(r.GetVal(j, i), Reference(*at, *b, i, j, true, false)));
      TVector y(nullptr);
      ASSERT_TRUE(a->Multiply(x.get(), &y));
      for (Integer i = 1; i <= s.m; ++i) {
        Double v = 0.0;
        for (Integer k = 1; k <= s.k; ++k) v += a->GetVal(k, i) * x->GetVal(k);
        ASSERT_TRUE(test::SameDouble(y.GetVal(i), v));
      }
      ASSERT_TRUE(at->TransposeAndMultiply(x.get(), &y));
      for (Integer j = 1; j <= s.m; ++j) {
        Double v = 0.0;
        for (Integer k = 1; k <= s.k; ++k) v += at->GetVal(j, k) * x->GetVal(k);
        ASSERT_TRUE(test::SameDouble(y.GetVal(j), v));
      }
    });
  }
}

TEST(MatrixProducts, SignedZerosInfinitiesAndNaNsOnEveryKernel) {
  // Row 1 of A is (-1, -2, -3): times (0, 0, 0) every term is -0.0, and the sum, which starts
  // from +0.0, is +0.0. An infinite term and its negative give NaN; a NaN operand gives NaN.
  const Double Inf = std::numeric_limits<Double>::infinity();
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  auto a = MakeMatrix({{-1, 1, Inf, 2, 0, 1, 1, 1, 1},
                       {-2, 1, 1, NaN, 1, 1, 1, 1, 1},
                       {-3, 1, -Inf, 1, 1, 1, 1, 1, 1}});  // 3 columns of 9 rows
  auto b = MakeMatrix({{0, 0, 0}, {1, 0, 1}});             // 2 columns of 3 rows
  auto z = MakeVector({0, 0, 0});
  test::ForEachKernelLevel(test::VectorLevels(), [&] {
    TMatrix r(nullptr);
    ASSERT_TRUE(a->Multiply(b.get(), &r));
    EXPECT_TRUE(test::SameDouble(r.GetVal(1, 1), 0.0));
    EXPECT_EQ(r.GetVal(2, 1), -4.0);
    EXPECT_TRUE(std::isnan(r.GetVal(1, 3)));
    EXPECT_TRUE(std::isnan(r.GetVal(2, 3)));
    EXPECT_TRUE(std::isnan(r.GetVal(1, 4)));
    TVector y(nullptr);
    ASSERT_TRUE(a->Multiply(z.get(), &y));
    EXPECT_TRUE(test::SameDouble(y.GetVal(1), 0.0));
    EXPECT_TRUE(std::isnan(y.GetVal(3)));
  });
}

}  // namespace
}  // namespace kyt
