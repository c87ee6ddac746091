// Matrix view of the 2-D arrays: trace, transposition, products, LU decompositions,
// determinant, eigen decomposition, permutations, vector products, reciprocals and inverse.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_openarrays.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// The matrix with the given rows, stored column first (Data[c][r]).
TDouble2DArray FromRows(std::initializer_list<std::initializer_list<Double>> Rows) {
  const std::size_t nr = Rows.size(), nc = Rows.begin()->size();
  TDouble2DArray a(nc, TDoubleArray(nr));
  std::size_t r = 0;
  for (const auto& Row : Rows) {
    std::size_t c = 0;
    for (Double x : Row) a[c++][r] = x;
    ++r;
  }
  return a;
}

TDouble2DArray Identity(std::size_t n) {
  TDouble2DArray a(n, TDoubleArray(n, 0.0));
  for (std::size_t i = 0; i < n; ++i) a[i][i] = 1.0;
  return a;
}

// A small deterministic generator for the property tests: values in -1 .. 1.
struct TTestRandom {
  std::uint64_t State;
  Double Next() {
    State = State * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<Double>(State >> 11) / 9007199254740992.0 * 2.0 - 1.0;
  }
  TDouble2DArray Matrix(std::size_t nc, std::size_t nr) {
    TDouble2DArray a(nc, TDoubleArray(nr));
    for (auto& Col : a)
      for (Double& x : Col) x = Next();
    return a;
  }
};

TDouble2DArray Mul(const TDouble2DArray& a, const TDouble2DArray& b) {
  TDouble2DArray p;
  EXPECT_EQ(MultiplyArrays(a, b, p), 0);
  return p;
}

void ExpectNear(const TDouble2DArray& a, const TDouble2DArray& b, Double Tol) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t c = 0; c < a.size(); ++c) {
    ASSERT_EQ(a[c].size(), b[c].size());
    for (std::size_t r = 0; r < a[c].size(); ++r)
      EXPECT_NEAR(a[c][r], b[c][r], Tol) << c << "," << r;
  }
}

Double FromBits(std::uint64_t u) {
  return std::bit_cast<Double>(u);
}

// ---- trace, transposition, retired copies ------------------------------------------------

TEST(TraceOfArray, EdgeCases) {
  struct Case {
    TDouble2DArray Data;
    Integer Status;
    Double Trace;
  };
  const Case Cases[] = {
      {Identity(3), 0, 3.0},
      {TDouble2DArray(2, TDoubleArray(3, 1.0)), -2, 0.0},
      {{}, -1, 0.0},
      {{{}}, -1, 0.0},
      {{{1.5, 9}, {9, -0.25}}, 0, 1.25},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Data.size());
    Double t = 77.0;
    EXPECT_EQ(TraceOfArray(c.Data, t), c.Status);
    EXPECT_EQ(t, c.Trace);
  }
  Integer t = 5;
  EXPECT_EQ(TraceOfArray(TInt2DArray{{2147483647, 0}, {0, 1}}, t), 0);
  EXPECT_EQ(t, -2147483647 - 1);  // wraps
}

TEST(TransposeArray, ShapesValuesAndSharing) {
  TInt2DArray a{{1, 2, 3}, {4, 5, 6}};  // 2 columns of 3 rows
  const TInt2DArray Before = a;
  EXPECT_EQ(TransposeArray(a), 0);
  EXPECT_EQ(a, (TInt2DArray{{1, 4}, {2, 5}, {3, 6}}));
  EXPECT_EQ(Before, (TInt2DArray{{1, 2, 3}, {4, 5, 6}}));  // the earlier copy keeps its cells
  EXPECT_EQ(TransposeArray(a), 0);
  EXPECT_EQ(a, Before);

  TBool2DArray b{{1, 0, 0}};
  EXPECT_EQ(TransposeArray(b), 0);
  EXPECT_EQ(b, (TBool2DArray{{1}, {0}, {0}}));
  TDouble2DArray e;
  EXPECT_EQ(TransposeArray(e), -1);
  TDouble2DArray Ragged{{1, 2}, {3}};
  EXPECT_EQ(TransposeArray(Ragged), -2);
  EXPECT_EQ(Ragged, (TDouble2DArray{{1, 2}, {3}}));
}

TEST(CopyVectorToArray, AlwaysRaisesDeprecated) {
  TDouble2DArray d(2, TDoubleArray(2, 0.0));
  TInt2DArray i(2, TIntArray(2, 0));
  TBool2DArray b(2, TBoolArray(2, 0));
  const char* Msg = "deprecated function, see help for details";
  KYT_EXPECT_RAISES(CopyVectorToArrayColumn(TDoubleArray{1}, 0, 0, 0, 0, d), EKYTError, Msg);
  KYT_EXPECT_RAISES(CopyVectorToArrayColumn(TIntArray{1}, 0, 0, 0, 0, i), EKYTError, Msg);
  KYT_EXPECT_RAISES(CopyVectorToArrayColumn(TBoolArray{1}, 0, 0, 0, 0, b), EKYTError, Msg);
  KYT_EXPECT_RAISES(CopyVectorToArrayRow(TDoubleArray{1}, 0, 0, 0, 0, d), EKYTError, Msg);
  KYT_EXPECT_RAISES(CopyVectorToArrayRow(TIntArray{}, -5, 9, 9, 9, i), EKYTError, Msg);
  KYT_EXPECT_RAISES(CopyVectorToArrayRow(TBoolArray{1}, 0, 0, 0, 0, b), EKYTError, Msg);
  EXPECT_EQ(d, TDouble2DArray(2, TDoubleArray(2, 0.0)));
}

// ---- products -------------------------------------------------------------------------------

TEST(MultiplyArrays, ShapesAndHandWorkedProduct) {
  // 3 x 2 times 2 x 4; the product worked by hand (python3 integers as a check):
  // rows (29 32 35 38), (65 72 79 86), (101 112 123 134).
  const TDouble2DArray A = FromRows({{1, 2}, {3, 4}, {5, 6}});
  const TDouble2DArray B = FromRows({{7, 8, 9, 10}, {11, 12, 13, 14}});
  TDouble2DArray P;
  EXPECT_EQ(MultiplyArrays(A, B, P), 0);
  EXPECT_EQ(P, FromRows({{29, 32, 35, 38}, {65, 72, 79, 86}, {101, 112, 123, 134}}));
  EXPECT_EQ(P.size(), 4u);
  EXPECT_EQ(P[0].size(), 3u);

  TDouble2DArray Keep{{42}};
  EXPECT_EQ(MultiplyArrays(A, FromRows({{1}, {2}, {3}}), Keep), -2);  // second operand: 3 rows
  EXPECT_EQ(Keep, TDouble2DArray{{42}});
  EXPECT_EQ(MultiplyArrays(TDouble2DArray{}, B, Keep), -1);
  EXPECT_EQ(MultiplyArrays(A, TDouble2DArray{{}}, Keep), -1);
  EXPECT_EQ(MultiplyArrays(A, TDouble2DArray{{1, 2}, {3}}, Keep), -2);  // ragged

  // Mixed and Integer forms.
  const TInt2DArray Ai{{1, 3, 5}, {2, 4, 6}};
  TDouble2DArray Pd;
  EXPECT_EQ(MultiplyArrays(Ai, B, Pd), 0);
  EXPECT_EQ(Pd, P);
  EXPECT_EQ(MultiplyArrays(A, TInt2DArray{{7, 11}, {8, 12}, {9, 13}, {10, 14}}, Pd), 0);
  EXPECT_EQ(Pd, P);
  TInt2DArray Pi;
  EXPECT_EQ(MultiplyArrays(Ai, TInt2DArray{{7, 11}, {8, 12}, {9, 13}, {10, 14}}, Pi), 0);
  EXPECT_EQ(Pi, (TInt2DArray{{29, 65, 101}, {32, 72, 112}, {35, 79, 123}, {38, 86, 134}}));
  // 65536 * 65536 + 65536 * 65536 = 2^33 wraps to 0; 46341^2 = 2147488281 wraps negative.
  EXPECT_EQ(MultiplyArrays(TInt2DArray{{65536}, {65536}}, TInt2DArray{{65536, 65536}}, Pi), 0);
  EXPECT_EQ(Pi, TInt2DArray{{0}});
  EXPECT_EQ(MultiplyArrays(TInt2DArray{{46341}}, TInt2DArray{{46341}}, Pi), 0);
  EXPECT_EQ(Pi, TInt2DArray{{static_cast<Integer>(2147488281u - 4294967296u)}});
}

TEST(MultiplyArrays, IdentityAndBlockedSizes) {
  TTestRandom Rng{7};
  // Sizes around the block edges of the kernel; the result against a plain triple loop that
  // adds the terms in the same ascending order, so the cells agree to the bit.
  for (std::size_t n : {1u, 5u, 129u, 260u}) {
    SCOPED_TRACE(n);
    const TDouble2DArray A = Rng.Matrix(n + 3, n), B = Rng.Matrix(n, n + 3);
    const TDouble2DArray P = Mul(A, B);
    for (std::size_t c = 0; c < B.size(); ++c)
      for (std::size_t r = 0; r < A[0].size(); ++r) {
        Double s = 0.0;
        for (std::size_t k = 0; k < A.size(); ++k) s += A[k][r] * B[c][k];
        ASSERT_EQ(P[c][r], s);
      }
    EXPECT_EQ(Mul(Identity(n + 3), B), B);
  }
}

TEST(MultiplyArrays, OuterProduct) {
  TDouble2DArray P;
  EXPECT_EQ(MultiplyArrays(TDoubleArray{1, 2, 3}, TDoubleArray{10, 20}, P), 0);
  // 3 rows (the first vector) by 2 columns (the second).
  EXPECT_EQ(P, (TDouble2DArray{{10, 20, 30}, {20, 40, 60}}));
  TInt2DArray Pi;
  EXPECT_EQ(MultiplyArrays(TIntArray{65536, 2}, TIntArray{65536}, Pi), 0);
  EXPECT_EQ(Pi, (TInt2DArray{{0, 131072}}));
  EXPECT_EQ(MultiplyArrays(TIntArray{}, TIntArray{1}, Pi), -1);
  EXPECT_EQ(MultiplyArrays(TDoubleArray{1}, TDoubleArray{}, P), -1);
}

// ---- LU decompositions, determinant --------------------------------------------------------

TEST(LUdecomposition, EdgeCases) {
  TDouble2DArray L, U;
  EXPECT_EQ(LUdecomposition(Identity(3), L, U), 0);
  EXPECT_EQ(L, Identity(3));
  EXPECT_EQ(U, Identity(3));
  EXPECT_EQ(LUdecomposition(TDouble2DArray(2, TDoubleArray(3, 1.0)), L, U), -2);
  EXPECT_EQ(LUdecomposition(TDouble2DArray{}, L, U), -1);
  EXPECT_EQ(LUdecomposition(FromRows({{0, 1}, {1, 0}}), L, U), -3);
  // A zero pivot in the last row is allowed: (1 2; 2 4) = (1 0; 2 1)(1 2; 0 0).
  EXPECT_EQ(LUdecomposition(FromRows({{1, 2}, {2, 4}}), L, U), 0);
  EXPECT_EQ(L, FromRows({{1, 0}, {2, 1}}));
  EXPECT_EQ(U, FromRows({{1, 2}, {0, 0}}));
}

TEST(LUdecomposition, ReproducesRandomMatrices) {
  TTestRandom Rng{11};
  for (std::size_t n : {1u, 2u, 7u, 30u}) {
    SCOPED_TRACE(n);
    TDouble2DArray A = Rng.Matrix(n, n);
    for (std::size_t i = 0; i < n; ++i) A[i][i] += 4.0;  // diagonally dominant: no exchange needed
    TDouble2DArray L, U;
    ASSERT_EQ(LUdecomposition(A, L, U), 0);
    for (std::size_t c = 0; c < n; ++c)
      for (std::size_t r = 0; r < n; ++r) {
        if (c > r) {
          EXPECT_EQ(L[c][r], 0.0);
        }
        if (c < r) {
          EXPECT_EQ(U[c][r], 0.0);
        }
      }
    ExpectNear(Mul(L, U), A, 1e-13);
  }
}

TEST(LUPdecomposition, PermutedMatrixReproduced) {
  TTestRandom Rng{3};
  for (std::size_t n : {1u, 3u, 8u, 40u}) {
    SCOPED_TRACE(n);
    const TDouble2DArray A = Rng.Matrix(n, n);
    TDouble2DArray L, U;
    TInt2DArray P;
    Integer Swaps = -1;
    ASSERT_EQ(LUPdecomposition(A, L, U, P, Swaps), 0);
    TDouble2DArray Pd;
    ASSERT_EQ(CloneArray(P, Pd), 0);
    ExpectNear(Mul(L, U), Mul(Pd, A), 1e-13);
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(L[i][i], 1.0);
    // The parity of the exchanges is the sign of the permutation: det P = (-1)^Swaps.
    EXPECT_NEAR(Determinant(Pd), (Swaps % 2 == 0) ? 1.0 : -1.0, 0.0);
  }
  TDouble2DArray L, U;
  TInt2DArray P;
  Integer Swaps = 0;
  EXPECT_EQ(LUPdecomposition(FromRows({{0, 1}, {1, 0}}), L, U, P, Swaps), 0);
  EXPECT_EQ(Swaps, 1);
  EXPECT_EQ(P, (TInt2DArray{{0, 1}, {1, 0}}));
  EXPECT_EQ(LUPdecomposition(TDouble2DArray{{1, 2}}, L, U, P, Swaps), -2);
  EXPECT_EQ(LUPdecomposition(TDouble2DArray{}, L, U, P, Swaps), -1);
}

TEST(Determinant, Values) {
  struct Case {
    TDouble2DArray Data;
    Double Det;
  };
  const Case Cases[] = {
      {FromRows({{0, 1}, {1, 0}}), -1.0},
      {FromRows({{1, 2}, {2, 4}}), 0.0},
      // Cofactor expansion in exact fractions (python3 fractions): -48.
      {FromRows({{2, -1, 0}, {1, 3, 2}, {0, 5, -4}}), -48.0},
      {{{7.5}}, 7.5},
      {{}, 0.0},
      {TDouble2DArray(2, TDoubleArray(3, 1.0)), 0.0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Det);
    const Double d = Determinant(c.Data);
    EXPECT_NEAR(d, c.Det, 1e-12);
    if (c.Det == 0.0) {
      EXPECT_FALSE(std::signbit(d));
    }
  }
}

TEST(Determinant, PartialProductsBeyondTheDoubles) {
  // Diagonal matrices: the determinant is the product of the diagonal, computed in exact
  // rationals (python3 fractions) and rounded; the plain running product would overflow or
  // vanish before the last factor brings it back.
  struct Case {
    TDoubleArray Diagonal;
    Double Det;
  };
  constexpr Double kInf = std::numeric_limits<Double>::infinity();
  const Case Cases[] = {
      {{1e200, 1e200, 1e-200}, 1e200},
      {{1e-200, 1e-200, 1e200}, 1e-200},
      {{-1e200, 1e200, 1e-200, 1e-150}, -1e50},
      {{1e200, 1e200}, kInf},  // 1E400 lies beyond the Doubles
      {{1e-200, 1e-200}, 0.0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Det);
    TDouble2DArray Data(c.Diagonal.size(), TDoubleArray(c.Diagonal.size(), 0.0));
    for (std::size_t i = 0; i < c.Diagonal.size(); ++i) Data[i][i] = c.Diagonal[i];
    const Double d = Determinant(Data);
    if (std::isinf(c.Det) || c.Det == 0.0)
      EXPECT_EQ(d, c.Det);
    else
      EXPECT_NEAR(d, c.Det, 4e-16 * std::fabs(c.Det));
  }
}

// ---- eigen decomposition ----------------------------------------------------------------------

TEST(EigenDecomposition, TwoByTwoByHand) {
  // (2 1; 1 2): eigenvalues 3 and 1 with eigenvectors (1, 1)/sqrt 2 and (1, -1)/sqrt 2.
  TDouble2DArray V;
  TDoubleArray E;
  ASSERT_EQ(EigenDecomposition(FromRows({{2, 1}, {1, 2}}), true, V, E), 0);
  ASSERT_EQ(E.size(), 2u);
  EXPECT_NEAR(E[0], 3.0, 1e-15);
  EXPECT_NEAR(E[1], 1.0, 1e-15);
  const Double h = std::sqrt(0.5);
  EXPECT_NEAR(V[0][0], h, 1e-15);
  EXPECT_NEAR(V[0][1], h, 1e-15);
  EXPECT_NEAR(V[1][0], h, 1e-15);  // equal magnitudes: the first component is made positive
  EXPECT_NEAR(V[1][1], -h, 1e-15);

  // Diagonal: eigenvalues sorted descending, unit vectors.
  ASSERT_EQ(EigenDecomposition(FromRows({{1, 0, 0}, {0, -2, 0}, {0, 0, 5}}), true, V, E), 0);
  EXPECT_EQ(E, (TDoubleArray{5, 1, -2}));
  EXPECT_EQ(V, (TDouble2DArray{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}));
}

TEST(EigenDecomposition, RandomSymmetricSatisfiesDefinition) {
  TTestRandom Rng{5};
  for (std::size_t n : {3u, 10u, 25u}) {
    SCOPED_TRACE(n);
    TDouble2DArray A = Rng.Matrix(n, n);
    for (std::size_t c = 0; c < n; ++c)
      for (std::size_t r = 0; r < c; ++r) A[c][r] = A[r][c];
    TDouble2DArray V;
    TDoubleArray E;
    ASSERT_EQ(EigenDecomposition(A, true, V, E), 0);
    Double Trace = 0.0, Sum = 0.0;
    ASSERT_EQ(TraceOfArray(A, Trace), 0);
    for (std::size_t i = 0; i < n; ++i) {
      Sum += E[i];
      if (i > 0) {
        EXPECT_GE(E[i - 1], E[i]);
      }
      // A v = lambda v and |v| = 1.
      TDouble2DArray v{V[i]};
      const TDouble2DArray Av = Mul(A, v);
      Double Len = 0.0;
      for (std::size_t r = 0; r < n; ++r) {
        EXPECT_NEAR(Av[0][r], E[i] * V[i][r], 1e-12);
        Len += V[i][r] * V[i][r];
      }
      EXPECT_NEAR(Len, 1.0, 1e-13);
      for (std::size_t j = 0; j < i; ++j) {
        Double Dot = 0.0;
        ASSERT_EQ(VectorDotProduct(V[i], V[j], Dot), 0);
        EXPECT_NEAR(Dot, 0.0, 1e-13);
      }
    }
    EXPECT_NEAR(Sum, Trace, 1e-12);
  }
}

TEST(EigenDecomposition, Failures) {
  TDouble2DArray V{{9}};
  TDoubleArray E{9};
  EXPECT_EQ(EigenDecomposition(FromRows({{1, 2}, {0, 1}}), true, V, E), -3);
  EXPECT_EQ(EigenDecomposition(FromRows({{1, NAN}, {NAN, 1}}), true, V, E), -3);
  EXPECT_EQ(EigenDecomposition(TDouble2DArray(2, TDoubleArray(3)), true, V, E), -2);
  EXPECT_EQ(EigenDecomposition(TDouble2DArray{}, true, V, E), -1);
  EXPECT_EQ(V, TDouble2DArray{{9}});
  EXPECT_EQ(E, TDoubleArray{9});
  // EigFlag false: values only, EigVecs untouched.
  EXPECT_EQ(EigenDecomposition(FromRows({{2, 1}, {1, 2}}), false, V, E), 0);
  EXPECT_EQ(V, TDouble2DArray{{9}});
  EXPECT_EQ(E.size(), 2u);
}

// ---- permutation, vector products ------------------------------------------------------------

TEST(PermuteArray, RowsColumnsAndInverse) {
  const TDouble2DArray A = FromRows({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  // P moves row 2 to the top: rows of P A are (row 2, row 0, row 1).
  const TInt2DArray P = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
  TDouble2DArray Out;
  EXPECT_EQ(PermuteArray(A, P, apRows, false, Out), 0);
  EXPECT_EQ(Out, FromRows({{7, 8, 9}, {1, 2, 3}, {4, 5, 6}}));
  TDouble2DArray Pd;
  CloneArray(P, Pd);
  EXPECT_EQ(Out, Mul(Pd, A));
  EXPECT_EQ(PermuteArray(Out, P, apRows, true, Out), 0);  // the inverse restores A
  EXPECT_EQ(Out, A);
  EXPECT_EQ(PermuteArray(A, P, apColumns, false, Out), 0);
  EXPECT_EQ(Out, FromRows({{3, 1, 2}, {6, 4, 5}, {9, 7, 8}}));
  TDouble2DArray Keep{{1}};
  EXPECT_EQ(PermuteArray(A, TInt2DArray{{1, 0}, {0, 1}}, apRows, false, Keep), -2);
  EXPECT_EQ(PermuteArray(A, TInt2DArray{{1, 0, 0}, {1, 0, 0}, {0, 0, 1}}, apRows, false, Keep), -3);
  EXPECT_EQ(PermuteArray(A, TInt2DArray{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}, apRows, false, Keep), -3);
  EXPECT_EQ(PermuteArray(TDouble2DArray{}, P, apRows, false, Keep), -1);
  EXPECT_EQ(Keep, TDouble2DArray{{1}});
}

TEST(VectorProducts, Table) {
  Double d = 0;
  EXPECT_EQ(VectorDotProduct(TDoubleArray{1, 2, 3}, TDoubleArray{4, 5, 6}, d), 0);
  EXPECT_EQ(d, 32.0);
  EXPECT_EQ(VectorDotProduct(TDoubleArray{1, 2, 3}, TDoubleArray{4, 5}, d), -2);
  EXPECT_EQ(VectorDotProduct(TDoubleArray{}, TDoubleArray{4, 5}, d), -1);
  Integer i = 0;
  EXPECT_EQ(VectorDotProduct(TIntArray{65536, 1}, TIntArray{65536, 7}, i), 0);
  EXPECT_EQ(i, 7);  // 2^32 wraps to 0
  TDoubleArray c;
  EXPECT_EQ(VectorCrossProduct(TDoubleArray{1, 0, 0}, TDoubleArray{0, 1, 0}, c), 0);
  EXPECT_EQ(c, (TDoubleArray{0, 0, 1}));
  EXPECT_EQ(VectorCrossProduct(TDoubleArray{1, 2, 3}, TDoubleArray{4, 5, 6}, c), 0);
  EXPECT_EQ(c, (TDoubleArray{-3, 6, -3}));  // by hand: (2*6-3*5, 3*4-1*6, 1*5-2*4)
  EXPECT_EQ(VectorCrossProduct(TDoubleArray{1, 0, 0, 0}, TDoubleArray{0, 1, 0, 0}, c), -2);
  EXPECT_EQ(VectorCrossProduct(TDoubleArray{}, TDoubleArray{0, 1, 0}, c), -1);
  TIntArray ci;
  EXPECT_EQ(VectorCrossProduct(TIntArray{0, 1, 0}, TIntArray{0, 0, 1}, ci), 0);
  EXPECT_EQ(ci, (TIntArray{1, 0, 0}));
}

// ---- reciprocal, negation, inverse --------------------------------------------------------

TEST(ReciprocalArray, Cells) {
  TDoubleArray a{2, 0, -0.5, -0.0, INFINITY, NAN};
  EXPECT_EQ(ReciprocalArray(a, 99), 0);
  EXPECT_EQ(a[0], 0.5);
  EXPECT_EQ(a[1], 99);
  EXPECT_EQ(a[2], -2);
  EXPECT_EQ(a[3], 99);
  EXPECT_EQ(a[4], 0);
  EXPECT_TRUE(std::isnan(a[5]));
  TDouble2DArray b{{4}, {8}};
  EXPECT_EQ(ReciprocalArray(b, 0), 0);
  EXPECT_EQ(b, (TDouble2DArray{{0.25}, {0.125}}));
  TDouble3DArray c{{{}}};
  EXPECT_EQ(ReciprocalArray(c, 0), -1);
  TDouble4DArray d{{{{}}}};  // only three levels are tested
  EXPECT_EQ(ReciprocalArray(d, 0), 0);
  TDouble4DArray e{{{}}};
  EXPECT_EQ(ReciprocalArray(e, 0), -1);
  TDoubleArray f;
  EXPECT_EQ(ReciprocalArray(f, 0), -1);
}

TEST(InvertArray, BooleanNegation) {
  TBoolArray a{1, 0, 0, 7};
  EXPECT_EQ(InvertArray(a), 0);
  EXPECT_EQ(a, (TBoolArray{0, 1, 1, 0}));
  TBool2DArray b{{1, 0}, {0, 0}};
  EXPECT_EQ(InvertArray(b), 0);
  EXPECT_EQ(b, (TBool2DArray{{0, 1}, {1, 1}}));
  TBoolArray e;
  EXPECT_EQ(InvertArray(e), -1);
  TBool2DArray e2{{}};
  EXPECT_EQ(InvertArray(e2), -1);
}

class InvertMatrix : public ::testing::Test {
 protected:
  void SetUp() override { Calls = 0; }
  // Each test starts with the hooks cleared and leaves them as it found them.
  const test::ScopedValue<std::atomic<bool>> Abort{AbortMathProc, false};
  const test::ScopedValue<std::atomic<FeedBackProcType>> FeedBack{MathFeedBackProc, nullptr};
  static inline int Calls = 0;
  static void Count(Double) { ++Calls; }
};

TEST_F(InvertMatrix, SmallCasesToTheBit) {
  TDouble2DArray a{{4}};
  EXPECT_EQ(InvertArray(a), 0);
  EXPECT_EQ(a, TDouble2DArray{{0.25}});

  // (4 7; 2 6): the inverse (0.6 -0.7; -0.2 0.4) as the fixed operations round it, taken
  // from a literal row-by-row transcription of the algorithm in python3.
  TDouble2DArray m{{4, 2}, {7, 6}};
  MathFeedBackProc = &Count;
  const Double Before = ProcStat.load();
  EXPECT_EQ(InvertArray(m), 0);
  EXPECT_EQ(ProcStat.load() - Before, 4.0);
  EXPECT_EQ(Calls, 4);
  EXPECT_EQ(m, (TDouble2DArray{{0.6000000000000001, -0.2}, {-0.7000000000000001, 0.4}}));

  // A 5 x 5 matrix against the same python3 transcription, every cell to the bit.
  TDouble2DArray b{{3.0, -1.5, 2.25, 0.1, 7.0},
                   {1.0, 4.0, -2.0, 0.3, 0.5},
                   {0.7, 0.2, 5.0, -1.1, 2.0},
                   {-2.0, 1.0, 0.4, 6.0, 0.9},
                   {0.25, -3.0, 1.5, 2.0, -4.0}};
  const std::uint64_t Expected[5][5] = {{0x3fc352da7d7c2dc2, 0x3fd209226edfb78a, 0xbf99d3fc0e283479,
                                         0xbfbbd2888e3a4e2a, 0x3fd0ca5f200415bf},
                                        {0xbfb1b72517782cfd, 0x3fc7c54481309a55, 0x3fbd32f6aa6439a6,
                                         0x3f992559147a4a25, 0xbfa21735480d87e6},
                                        {0xbfa2a099fce89e2e, 0x3f6770aad6c0baed, 0x3fc9f18c95dcbf59,
                                         0x3f97c2e3330c9e9e, 0x3fa625402fc156cb},
                                        {0x3fab355840f6f081, 0x3fb342ee25c94c07, 0xbfa2b32e643fc973,
                                         0x3fbe4f39e5e6f25b, 0x3fbc5c12d1d5401d},
                                        {0x3fb302f0521bc5ed, 0xbfb53dd512a81168, 0xbf9e14ac62b8bba7,
                                         0x3fa5db7206042a86, 0xbfc157d7658d83a3}};
  EXPECT_EQ(InvertArray(b), 0);
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r < 5; ++r) EXPECT_EQ(b[c][r], FromBits(Expected[c][r])) << c << "," << r;
}

TEST_F(InvertMatrix, SingularAndShapes) {
  // Tie in column 1: row 2 is the pivot; the second pivot is 0: singular, Data unchanged.
  TDouble2DArray a = FromRows({{1, 2}, {2, 4}});
  EXPECT_EQ(InvertArray(a), -3);
  EXPECT_EQ(a, FromRows({{1, 2}, {2, 4}}));
  TDouble2DArray z = FromRows({{1, 2}, {0, 0}});
  const TDouble2DArray z0 = z;
  EXPECT_EQ(InvertArray(z), -3);
  EXPECT_EQ(z, z0);
  TDouble2DArray r(2, TDoubleArray(3, 1.0)), e;
  EXPECT_EQ(InvertArray(r), -1);
  EXPECT_EQ(InvertArray(e), -1);
  TDouble2DArray Ragged{{1, 2}, {3}};
  EXPECT_EQ(InvertArray(Ragged), -1);
}

TEST_F(InvertMatrix, AllNaNPivotCandidatesReportSingular) {
  // Column 2 of the decomposition holds only NaNs below the diagonal: no pivot row exists.
  TDouble2DArray a = FromRows({{1, 0, 0}, {0, NAN, 1}, {0, NAN, 1}});
  EXPECT_EQ(InvertArray(a), -3);
  TDouble2DArray b = FromRows({{NAN, 1}, {NAN, 1}});
  EXPECT_EQ(InvertArray(b), -3);
}

TEST_F(InvertMatrix, AbortBeforeStart) {
  TDouble2DArray a{{4, 2}, {7, 6}};
  const TDouble2DArray a0 = a;
  AbortMathProc = true;
  MathFeedBackProc = &Count;
  const Double Before = ProcStat.load();
  EXPECT_EQ(InvertArray(a), -4);
  EXPECT_EQ(a, a0);
  EXPECT_EQ(ProcStat.load(), Before);
  EXPECT_EQ(Calls, 0);
  EXPECT_TRUE(AbortMathProc.load());  // not cleared
}

TEST_F(InvertMatrix, AbortDuringSolveLeavesDecomposition) {
  // Stop at the first solve column (step n + 1): Data holds the complete decomposition.
  static int Seen = 0;
  Seen = 0;
  MathFeedBackProc = [](Double) {
    if (++Seen == 3) AbortMathProc = true;
  };
  TDouble2DArray a = FromRows({{1, 2}, {3, 4}});
  EXPECT_EQ(InvertArray(a), -4);
  // Crout with pivoting by hand: pivot row 2 (scaled 3/4 > 1/2), L factor 1/3, U = (3 4; 0 2/3).
  EXPECT_EQ(a[0][0], 3.0);
  EXPECT_EQ(a[0][1], 1.0 / 3.0);
  EXPECT_EQ(a[1][0], 4.0);
  EXPECT_EQ(a[1][1], 2.0 - (1.0 / 3.0) * 4.0);
}

TEST_F(InvertMatrix, RowsOfVeryDifferentMagnitude) {
  // Rows from 1e-8 to 1e11: the scaled pivot of column 1 is row 3 (5e-3 / 5e-3 = 1, against
  // 7e10 / 9e10 for row 4), so rows 1 and 3 are exchanged at once. The inverse is exact
  // rational Gauss-Jordan on the Double entries, rounded to Double, with python3:
  //   from fractions import Fraction; rows = [[1e-8, 2e-8, 3e-8, 1e-8], [3e5, 1e5, -2e5, 4e5],
  //   [5e-3, -2e-3, 1e-3, 3e-3], [7e10, 3e10, 1e10, -9e10]]; eliminate on Fraction(x), print
  //   float() of each cell. The row-equilibrated matrix has condition number 2.6 (numpy), so
  //   every cell must agree to a few units of its column's largest magnitude.
  TDouble2DArray a = FromRows({{1e-8, 2e-8, 3e-8, 1e-8},
                               {3e5, 1e5, -2e5, 4e5},
                               {5e-3, -2e-3, 1e-3, 3e-3},
                               {7e10, 3e10, 1e10, -9e10}});
  const Double Inverse[4][4] = {
      {-1351351.3513513515, 5.405405405405406e-07, 94.5945945945946, 5.405405405405405e-12},
      {16988416.98841699, 1.7760617760617759e-06, -189.1891891891892, 3.4749034749034748e-12},
      {20173745.173745174, -1.640926640926641e-06, 87.83783783783784, -2.1235521235521235e-12},
      {6853281.853281854, 8.301158301158301e-07, 20.27027027027027, -5.9845559845559844e-12}};
  ASSERT_EQ(InvertArray(a), 0);
  for (int c = 0; c < 4; ++c) {
    Double ColumnMax = 0;
    for (int r = 0; r < 4; ++r) ColumnMax = std::max(ColumnMax, std::fabs(Inverse[r][c]));
    for (int r = 0; r < 4; ++r)
      EXPECT_NEAR(a[c][r], Inverse[r][c], 1e-14 * ColumnMax) << "row " << r << ", column " << c;
  }
}

TEST_F(InvertMatrix, RandomMatricesTimesInverseGiveIdentity) {
  TTestRandom Rng{19};
  for (std::size_t n : {2u, 9u, 64u, 100u}) {
    SCOPED_TRACE(n);
    const TDouble2DArray A = Rng.Matrix(n, n);
    TDouble2DArray Inv = A;
    ASSERT_EQ(InvertArray(Inv), 0);
    ExpectNear(Mul(A, Inv), Identity(n), 1e-10);
    ExpectNear(Mul(Inv, A), Identity(n), 1e-10);
  }
}

}  // namespace
}  // namespace kyt
