// The array routines as an application uses them: a small matrix inverted and checked by its
// product, the statistics of a data series (mean, standard deviation, median, extremes), an
// index sort and a histogram. Arrays are indexed [column][row].
#include <cstdio>
#include <string>

#include "numerics/KYT_openarrays.h"

using namespace kyt;

namespace {
void ShowMatrix(const char* Title, const TDouble2DArray& M) {
  std::printf("%s\n", Title);
  for (std::size_t r = 0; r < M[0].size(); ++r) {
    for (const auto& Col : M) std::printf(" %6.2f", Col[r] + 0.0);  // + 0.0: no "-0.00"
    std::printf("\n");
  }
}
}  // namespace

int main() {
  // The matrix      2 1 1
  //                 1 3 2
  //                 1 0 0   stored column by column: A[c][r] is row r, column c.
  const TDouble2DArray A = {{2, 1, 1}, {1, 3, 0}, {1, 2, 0}};
  ShowMatrix("matrix A (rows as printed; stored as A[column][row]):", A);
  std::printf("determinant %.2f (by hand: 2*(3*0-2*0) - 1*(1*0-2*1) + 1*(1*0-3*1) = -1)\n",
              Determinant(A));
  TDouble2DArray Inv = A;
  const Integer Status = InvertArray(Inv);
  std::printf("InvertArray: status %d (0 = inverted)\n", Status);
  ShowMatrix("inverse of A (whole numbers, since the determinant is -1):", Inv);
  TDouble2DArray Product;
  MultiplyArrays(A, Inv, Product);
  ShowMatrix("A times its inverse (the identity):", Product);

  // A data series whose statistics are easy to check by hand.
  TDoubleArray Data = {9, 2, 5, 4, 7, 4, 5, 4};
  Double Mean = 0, Variance = 0, Lo = 0, Hi = 0;
  MeanVarArray(Data, 0, 7, Mean, Variance);
  MinMaxArray(Data, Lo, Hi);
  std::printf("\ndata 9 2 5 4 7 4 5 4: mean %.3f, sample variance %.4f (32/7), min %g, max %g\n",
              Mean, Variance, Lo, Hi);
  std::printf(
      "median by PercentileArray(50): %g (the value of rank round(50%% of 8) = 4 in the\n"
      "  sorted data 2 4 4 4 5 5 7 9, counted from 0; no interpolation, so not 4.5)\n",
      PercentileArray(50.0, Data));

  TIntArray Index;
  SortArray(true, Data, Index);
  std::printf("sorted:");
  for (const Double x : Data) std::printf(" %g", x);
  std::printf("\nIndex (where each value stood before, counted from 1):");
  for (const Integer i : Index) std::printf(" %d", i);
  std::printf("\n  (equal values may come in any order: the sort is not stable)\n");

  // Bins of width 2 from 0: [0,2) [2,4) [4,6) [6,8) [8,10).
  TIntArray Histo;
  Integer Under = 0, Over = 0, MaxCnt = 0;
  FrequDistOfArray(Data, 0, 0, 0.0, 8.0, 2.0, Histo, Under, Over, MaxCnt);
  std::printf("histogram, bins of width 2 (lower end included):\n");
  for (std::size_t b = 0; b < Histo.size(); ++b)
    std::printf("  %2zu ..< %2zu  %s\n", 2 * b, 2 * b + 2,
                std::string(static_cast<std::size_t>(Histo[b]), '#').c_str());
  std::printf("  largest bin count %d, below the first bin %d, above the last %d\n", MaxCnt, Under,
              Over);
  return 0;
}
