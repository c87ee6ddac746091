// Matrix product kernel shared by the array routines and the matrix containers.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "numerics/detail/stable_sums.h"

namespace kyt::detail {

// How Gemm combines the product with C.
enum TGemmUpdate : std::uint8_t {
  guSet,       // C := A B: every cell is 0 plus its terms
  guSubtract,  // C := C - A B: every cell minus its terms
};

// C (nr x nc) := A (nr x nk) times B (nk x nc), or C minus it. Term k of cell (r, c) is
// A(r, k) * B(k, c); each cell takes its terms one by one in ascending k, with one rounding per
// product and one per sum, so the result is that of the plain loop
//   s = C(r, c) or 0;  for k = 0 .. nk-1:  s = s + A(r, k) * B(k, c)   (or s - ...)
// to the last bit, on every kernel variant. Integer operands are taken as Double when the other
// is Double; Integer products and sums wrap modulo 2^32.
//
// Operands are given by columns: column j of a matrix is the contiguous run Cols[j][0 ..
// rows-1] (the layout of the array family and of the matrix containers; a sub-matrix is given
// by offset column pointers). C must not overlap A or B. The kernel is blocked for the caches
// (packed panels of A and B) and runs a register tile of several cells of C at once.
void Gemm(TGemmUpdate Update, std::size_t nr, std::size_t nc, std::size_t nk,
          const double* const* A, const double* const* B, double* const* C);
void Gemm(TGemmUpdate Update, std::size_t nr, std::size_t nc, std::size_t nk,
          const std::int32_t* const* A, const double* const* B, double* const* C);
void Gemm(TGemmUpdate Update, std::size_t nr, std::size_t nc, std::size_t nk,
          const double* const* A, const std::int32_t* const* B, double* const* C);
void Gemm(TGemmUpdate Update, std::size_t nr, std::size_t nc, std::size_t nk,
          const std::int32_t* const* A, const std::int32_t* const* B, std::int32_t* const* C);

// After Gemm (guSet) into Double cells: every cell that came out infinite or NaN while the
// factors of its terms are finite (products beyond the Double range, of both signs) is formed
// again by RescueProductSum: an infinity of the sign of its true value, or the finite value
// where its terms cancel. Cells of ordinary products are not touched (one test each).
template <class TA, class TB>
void RescueNonFiniteCells(std::size_t nr, std::size_t nc, std::size_t nk, const TA* const* A,
                          const TB* const* B, double* const* C) {
  for (std::size_t c = 0; c < nc; ++c)
    for (std::size_t r = 0; r < nr; ++r)
      if (!std::isfinite(C[c][r]))
        C[c][r] = RescueProductSum(C[c][r], [&](auto&& Fn) {
          for (std::size_t k = 0; k < nk; ++k)
            Fn(static_cast<double>(A[k][r]), static_cast<double>(B[c][k]));
        });
}

// Pointers to columns c0 .. c1-1 of an array of columns (std::vector of std::vector), each from
// row Row on, in the form Gemm takes; stored in place for up to 16 columns.
template <class T>
class TColumnPointers {
 public:
  template <class TCols>
  TColumnPointers(TCols& Cols, std::size_t c0, std::size_t c1, std::size_t Row = 0)
      : FCount(c1 - c0) {
    T** p = FCount <= kInPlace ? FInPlace : (FHeap.resize(FCount), FHeap.data());
    for (std::size_t c = c0; c < c1; ++c) p[c - c0] = Cols[c].data() + Row;
    FData = p;
  }
  template <class TCols>
  explicit TColumnPointers(TCols& Cols) : TColumnPointers(Cols, 0, Cols.size()) {}
  TColumnPointers(const TColumnPointers&) = delete;
  TColumnPointers& operator=(const TColumnPointers&) = delete;

  T* const* data() const { return FData; }

 private:
  static constexpr std::size_t kInPlace = 16;
  std::size_t FCount;
  T* FInPlace[kInPlace];
  std::vector<T*> FHeap;
  T** FData;
};

}  // namespace kyt::detail
