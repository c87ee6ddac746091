// The vector kernels of the matrix product and inverse: every variant the machine supports
// against the plain loops of the definitions, bit for bit, on sizes around the tile and block
// edges and on special values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "numerics/KYT_openarrays.h"
#include "numerics/detail/gemm.h"
#include "tests/support/kernel_variants.h"

namespace kyt {
namespace {

using test::SameDouble;
using test::VectorLevels;

constexpr Double Inf = std::numeric_limits<Double>::infinity();
constexpr Double NaN = std::numeric_limits<Double>::quiet_NaN();

struct TRandom {
  std::uint64_t State;
  std::uint64_t Bits() {
    State = State * 6364136223846793005ULL + 1442695040888963407ULL;
    return State >> 11;
  }
  // Values in -1 .. 1; with Specials, one cell in eight is an infinity, a NaN, a signed zero,
  // a subnormal or a huge value whose products overflow.
  Double Next(bool Specials) {
    const std::uint64_t u = Bits();
    if (Specials && (u & 7) == 0) {
      static constexpr Double Special[] = {Inf, -Inf, NaN, 0.0, -0.0, 4.9e-324, -1e300, 1e300};
      return Special[(u >> 3) % 8];
    }
    return static_cast<Double>(u) / 4503599627370496.0 - 1.0;
  }
  TDouble2DArray Matrix(std::size_t nc, std::size_t nr, bool Specials) {
    TDouble2DArray a(nc, TDoubleArray(nr));
    for (auto& Col : a)
      for (Double& x : Col) x = Next(Specials);
    return a;
  }
  TInt2DArray IntMatrix(std::size_t nc, std::size_t nr) {
    TInt2DArray a(nc, TIntArray(nr));
    for (auto& Col : a)
      for (Integer& x : Col) x = static_cast<Integer>(static_cast<std::uint32_t>(Bits()));
    return a;
  }
};

// The definition: Product[c][r] = 0 + Data1[0][r] Data2[c][0] + Data1[1][r] Data2[c][1] + ...
// in this order; a cell whose finite factors give a sum beyond the Double range on the way
// (an infinity, or NaN from products beyond it of both signs) is the true sum instead, from
// the sum in long double, whose range holds it: an infinity of its sign, or the finite value
// where the products cancel (to rounding: such a cell is summed again in units).
template <class TA, class TB>
TDouble2DArray PlainProduct(const std::vector<std::vector<TA>>& A,
                            const std::vector<std::vector<TB>>& B) {
  TDouble2DArray P(B.size(), TDoubleArray(A[0].size()));
  for (std::size_t c = 0; c < B.size(); ++c)
    for (std::size_t r = 0; r < A[0].size(); ++r) {
      Double s = 0.0;
      long double t = 0.0L;
      bool Finite = true;
      for (std::size_t k = 0; k < A.size(); ++k) {
        const Double a = static_cast<Double>(A[k][r]), b = static_cast<Double>(B[c][k]);
        s = s + a * b;
        t += static_cast<long double>(a) * b;
        Finite = Finite && std::isfinite(a) && std::isfinite(b);
      }
      P[c][r] = !std::isfinite(s) && Finite ? static_cast<Double>(t) : s;
    }
  return P;
}

// For the cells of PlainProduct whose plain sum is not finite (the true sum may be): the error
// a sum of their terms in Doubles may carry, nk 2^-53 times the sum of the terms' magnitudes
// (in long double); 0 for the other cells.
template <class TA, class TB>
TDouble2DArray CancelledCells(const std::vector<std::vector<TA>>& A,
                              const std::vector<std::vector<TB>>& B) {
  TDouble2DArray m(B.size(), TDoubleArray(A[0].size(), 0.0));
  for (std::size_t c = 0; c < B.size(); ++c)
    for (std::size_t r = 0; r < A[0].size(); ++r) {
      Double s = 0.0;
      long double Abs = 0.0L;
      for (std::size_t k = 0; k < A.size(); ++k) {
        const Double a = static_cast<Double>(A[k][r]), b = static_cast<Double>(B[c][k]);
        s = s + a * b;
        Abs += std::fabs(static_cast<long double>(a) * b);
      }
      if (!std::isfinite(s))
        m[c][r] = static_cast<Double>(Abs * static_cast<long double>(A.size()) * 0x1p-53L);
    }
  return m;
}

// The bits of the reference, except in the cells of Cancelled whose reference is finite (the
// true sum of terms that overflowed on the way): there within the error bound of the cell.
void ExpectSameBits(const TDouble2DArray& Got, const TDouble2DArray& Want,
                    const TDouble2DArray& Cancelled = {}) {
  ASSERT_EQ(Got.size(), Want.size());
  for (std::size_t c = 0; c < Got.size(); ++c) {
    ASSERT_EQ(Got[c].size(), Want[c].size());
    for (std::size_t r = 0; r < Got[c].size(); ++r) {
      const Double g = Got[c][r], w = Want[c][r];
      if (!Cancelled.empty() && Cancelled[c][r] > 0 && std::isfinite(w))
        ASSERT_NEAR(g, w, Cancelled[c][r]) << "cell " << c << "," << r;
      else
        ASSERT_TRUE(SameDouble(g, w)) << "cell " << c << "," << r << ": " << g << " vs " << w;
    }
  }
}

struct TProductCase {
  std::size_t nr, nk, nc;
  bool Specials;
};

// Sizes: single cells, odd sizes, one below / at / above the register tiles (4, 8 and 24 rows;
// 4, 6 and 8 columns), and past the depth block (256), the row block (240) and the column
// block (2048).
const TProductCase kProductCases[] = {
    {1, 1, 1, false},
    {1, 1, 1, true},
    {3, 5, 7, false},
    {4, 4, 4, true},
    {7, 9, 5, true},
    {23, 17, 9, false},
    {24, 31, 8, true},
    {25, 33, 13, true},
    {47, 64, 17, false},
    {241, 259, 11, true},
    {5, 300, 3, true},
    {260, 7, 30, false},
    {5, 2, 2100, true},
    // Products without packing: strips of 24 and of 8 rows, a packed last strip, scratch tiles.
    {8, 8, 8, false},
    {16, 16, 16, true},
    {31, 64, 33, false},
    {128, 128, 9, true},
    // One column of A more than the in-place limit: packed.
    {128, 129, 9, false},
};

TEST(ProductKernel, EveryVariantMatchesThePlainSumInOrder) {
  TRandom Rng{20240611};
  for (const TProductCase& t : kProductCases) {
    SCOPED_TRACE(testing::Message() << t.nr << " x " << t.nk << " x " << t.nc
                                    << (t.Specials ? " with special values" : ""));
    const TDouble2DArray A = Rng.Matrix(t.nk, t.nr, t.Specials);
    const TDouble2DArray B = Rng.Matrix(t.nc, t.nk, t.Specials);
    const TDouble2DArray Want = PlainProduct(A, B);
    const auto Cancelled = CancelledCells(A, B);
    test::ForEachKernelLevel(VectorLevels(), [&] {
      TDouble2DArray P;
      ASSERT_EQ(MultiplyArrays(A, B, P), 0);
      ExpectSameBits(P, Want, Cancelled);
    });
  }
}

TEST(ProductKernel, MixedAndIntegerOperandsOnEveryVariant) {
  TRandom Rng{77};
  for (const TProductCase& t : kProductCases) {
    SCOPED_TRACE(testing::Message() << t.nr << " x " << t.nk << " x " << t.nc);
    const TInt2DArray Ai = Rng.IntMatrix(t.nk, t.nr), Bi = Rng.IntMatrix(t.nc, t.nk);
    const TDouble2DArray Ad = Rng.Matrix(t.nk, t.nr, t.Specials);
    const TDouble2DArray Bd = Rng.Matrix(t.nc, t.nk, t.Specials);
    // Integer cells wrap modulo 2^32 in the order of the sum (which does not matter for a
    // wrapping sum, so any order is the truth).
    TInt2DArray WantInt(t.nc, TIntArray(t.nr));
    for (std::size_t c = 0; c < t.nc; ++c)
      for (std::size_t r = 0; r < t.nr; ++r) {
        std::uint32_t s = 0;
        for (std::size_t k = 0; k < t.nk; ++k)
          s += static_cast<std::uint32_t>(Ai[k][r]) * static_cast<std::uint32_t>(Bi[c][k]);
        WantInt[c][r] = static_cast<Integer>(s);
      }
    const TDouble2DArray WantID = PlainProduct(Ai, Bd), WantDI = PlainProduct(Ad, Bi);
    test::ForEachKernelLevel(VectorLevels(), [&] {
      TInt2DArray Pi;
      ASSERT_EQ(MultiplyArrays(Ai, Bi, Pi), 0);
      EXPECT_EQ(Pi, WantInt);
      TDouble2DArray P;
      ASSERT_EQ(MultiplyArrays(Ai, Bd, P), 0);
      ExpectSameBits(P, WantID, CancelledCells(Ai, Bd));
      ASSERT_EQ(MultiplyArrays(Ad, Bi, P), 0);
      ExpectSameBits(P, WantDI, CancelledCells(Ad, Bi));
    });
  }
}

TEST(ProductKernel, SubtractingUpdateAndEmptyDepth) {
  // C := C - A B subtracts each term in ascending k from the cell's own value; with no depth
  // it leaves C as it is, while the setting form gives zeros.
  TRandom Rng{5};
  for (const TProductCase& t : kProductCases) {
    SCOPED_TRACE(testing::Message() << t.nr << " x " << t.nk << " x " << t.nc);
    const TDouble2DArray A = Rng.Matrix(t.nk, t.nr, t.Specials);
    const TDouble2DArray B = Rng.Matrix(t.nc, t.nk, t.Specials);
    const TDouble2DArray C0 = Rng.Matrix(t.nc, t.nr, t.Specials);
    TDouble2DArray Want = C0;
    for (std::size_t c = 0; c < t.nc; ++c)
      for (std::size_t r = 0; r < t.nr; ++r)
        for (std::size_t k = 0; k < t.nk; ++k) Want[c][r] = Want[c][r] - A[k][r] * B[c][k];
    std::vector<const Double*> Ap, Bp;
    for (const auto& Col : A) Ap.push_back(Col.data());
    for (const auto& Col : B) Bp.push_back(Col.data());
    test::ForEachKernelLevel(VectorLevels(), [&] {
      TDouble2DArray C = C0;
      std::vector<Double*> Cp;
      for (auto& Col : C) Cp.push_back(Col.data());
      detail::Gemm(detail::guSubtract, t.nr, t.nc, t.nk, Ap.data(), Bp.data(), Cp.data());
      ExpectSameBits(C, Want);
      C = C0;
      detail::Gemm(detail::guSubtract, t.nr, t.nc, 0, Ap.data(), Bp.data(), Cp.data());
      ExpectSameBits(C, C0);
      detail::Gemm(detail::guSet, t.nr, t.nc, 0, Ap.data(), Bp.data(), Cp.data());
      ExpectSameBits(C, TDouble2DArray(t.nc, TDoubleArray(t.nr, 0.0)));
    });
  }
}

TEST(ProductKernel, OutputOfTheRightShapeOrAliasingAnOperand) {
  // A Product that already has the result's shape is overwritten in full (its old cells, NaNs
  // here, leave no trace); a Product that is one of the operands receives the product of the
  // operands as they were.
  TRandom Rng{11};
  for (std::size_t n : {3u, 40u}) {
    SCOPED_TRACE(n);
    const TDouble2DArray A0 = Rng.Matrix(n, n, false), B0 = Rng.Matrix(n, n, false);
    const TDouble2DArray Want = PlainProduct(A0, B0), Square = PlainProduct(A0, A0);
    TDouble2DArray P(n, TDoubleArray(n, NaN));
    ASSERT_EQ(MultiplyArrays(A0, B0, P), 0);
    ExpectSameBits(P, Want);
    TDouble2DArray A = A0, B = B0;
    ASSERT_EQ(MultiplyArrays(A, B, A), 0);
    ExpectSameBits(A, Want);
    A = A0;
    ASSERT_EQ(MultiplyArrays(A, B, B), 0);
    ExpectSameBits(B, Want);
    ASSERT_EQ(MultiplyArrays(A, A, A), 0);
    ExpectSameBits(A, Square);
  }
}

// ---- matrix inverse ----------------------------------------------------------------------

// The inverse as its algorithm is written, row by row (0-based): scaling pass; Crout's
// decomposition column by column, each element a(r, j) minus a(r, k) a(k, j) for k = 0 .. m-1
// in order, the pivot the last of the largest scaled magnitudes (singular, status -3 and Data
// unchanged, when all are NaN or the largest is below 1e-100); then each identity column
// through the row exchanges, forward substitution from its first non-zero element and back
// substitution. Returns the status and leaves Data as the routine must.
Integer PlainInvert(TDouble2DArray& Data) {
  const TDouble2DArray Original = Data;
  const std::size_t n = Data.size();
  auto a = [&](std::size_t r, std::size_t c) -> Double& { return Data[c][r]; };
  std::vector<Double> Scale(n);
  std::vector<std::size_t> Piv(n);
  Integer Status = 0;
  for (std::size_t r = 0; r < n; ++r) {
    Double Big = 0.0;
    for (std::size_t c = 0; c < n; ++c) Big = std::fabs(a(r, c)) > Big ? std::fabs(a(r, c)) : Big;
    if (Big == 0.0)
      Status = -3;
    else
      Scale[r] = 1.0 / Big;
  }
  if (Status != 0) return Status;
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t r = 0; r < j; ++r) {
      Double Sum = a(r, j);
      for (std::size_t k = 0; k < r; ++k) Sum = Sum - a(r, k) * a(k, j);
      a(r, j) = Sum;
    }
    Double Big = 0.0;
    std::size_t Pivot = n;
    for (std::size_t r = j; r < n; ++r) {
      Double Sum = a(r, j);
      for (std::size_t k = 0; k < j; ++k) Sum = Sum - a(r, k) * a(k, j);
      a(r, j) = Sum;
      if (Scale[r] * std::fabs(Sum) >= Big) {
        Big = Scale[r] * std::fabs(Sum);
        Pivot = r;
      }
    }
    if (Pivot == n || Big < 1e-100) {
      Data = Original;
      return -3;
    }
    if (Pivot != j) {
      for (std::size_t c = 0; c < n; ++c) std::swap(a(Pivot, c), a(j, c));
      Scale[Pivot] = Scale[j];
    }
    Piv[j] = Pivot;
    if (j + 1 < n)
      for (std::size_t r = j + 1; r < n; ++r) a(r, j) = a(r, j) / a(j, j);
  }
  TDouble2DArray Result(n, TDoubleArray(n));
  std::vector<Double> b(n);
  for (std::size_t j = 0; j < n; ++j) {
    std::fill(b.begin(), b.end(), 0.0);
    b[j] = 1.0;
    std::size_t First = n;  // none yet
    for (std::size_t r = 0; r < n; ++r) {
      const std::size_t p = Piv[r];
      Double Sum = b[p];
      b[p] = b[r];
      if (First != n) {
        for (std::size_t k = First; k < r; ++k) Sum = Sum - a(r, k) * b[k];
      } else if (Sum != 0.0 || std::isnan(Sum)) {
        First = r;
      }
      b[r] = Sum;
    }
    for (std::size_t r = n; r-- > 0;) {
      Double Sum = b[r];
      for (std::size_t k = r + 1; k < n; ++k) Sum = Sum - a(r, k) * b[k];
      b[r] = Sum / a(r, r);
    }
    Result[j] = b;
  }
  Data = std::move(Result);
  return 0;
}

struct TInvertCase {
  std::size_t n;
  bool Specials;
};

// Sizes around the column blocks of the decomposition and the panels of the solve (64), odd
// sizes, and matrices with infinities, NaNs and signed zeros (singular or not).
const TInvertCase kInvertCases[] = {{1, false},  {2, false},  {3, true},    {5, false},
                                    {8, true},   {31, false}, {63, false},  {64, false},
                                    {65, false}, {65, true},  {130, false}, {150, true}};

TEST(InverseKernel, EveryVariantMatchesTheRowByRowAlgorithm) {
  TRandom Rng{424242};
  for (const TInvertCase& t : kInvertCases) {
    SCOPED_TRACE(testing::Message() << t.n << (t.Specials ? " with special values" : ""));
    TDouble2DArray A = Rng.Matrix(t.n, t.n, t.Specials);
    if (!t.Specials)  // well conditioned: a heavy diagonal
      for (std::size_t i = 0; i < t.n; ++i) A[i][i] += static_cast<Double>(t.n);
    TDouble2DArray Want = A;
    const Integer WantStatus = PlainInvert(Want);
    if (!t.Specials) {
      ASSERT_EQ(WantStatus, 0);
    }
    test::ForEachKernelLevel(VectorLevels(), [&] {
      TDouble2DArray Got = A;
      EXPECT_EQ(InvertArray(Got), WantStatus);
      ExpectSameBits(Got, Want);
    });
  }
}

TEST(InverseKernel, PivotingOnEveryRowOfAPermutedMatrix) {
  // A reversed, scaled identity plus small entries: every column pivots on another row, so the
  // solve's columns start at permuted rows.
  TRandom Rng{99};
  const std::size_t n = 70;
  TDouble2DArray A = Rng.Matrix(n, n, false);
  for (auto& Col : A)
    for (Double& x : Col) x *= 1e-3;
  for (std::size_t i = 0; i < n; ++i) A[i][n - 1 - i] = 1.0 + static_cast<Double>(i);
  TDouble2DArray Want = A;
  ASSERT_EQ(PlainInvert(Want), 0);
  test::ForEachKernelLevel(VectorLevels(), [&] {
    TDouble2DArray Got = A;
    EXPECT_EQ(InvertArray(Got), 0);
    ExpectSameBits(Got, Want);
  });
}

}  // namespace
}  // namespace kyt
