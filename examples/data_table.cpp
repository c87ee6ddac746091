// The data table as an application uses it: write a small CSV file, read it into a TDataTable
// with its column names, print each column's mean and standard deviation, the correlation
// matrix, and a principal component analysis of the covariance matrix.
//
// The numbers were checked with numpy (python3):
//   import numpy as np
//   d = np.array([[2.0,4.1,10.2],[3.1,5.9,9.8],[4.0,8.2,12.5],[5.2,9.8,11.1],
//                 [6.1,12.3,14.0],[6.8,13.9,13.2],[8.2,16.1,15.9],[9.0,18.2,15.1]])
//   d.mean(0), d.std(0, ddof=1)      # 5.55 11.0625 12.725 / 2.4472 4.9399 2.2423
//   np.corrcoef(d.T)                 # r(length, width) 0.9979, r(length, mass) 0.9099,
//                                    # r(width, mass) 0.9189
//   w, v = np.linalg.eigh(np.cov(d.T)); w[::-1] / w.sum()   # 0.9798 0.0197 0.0005
//   v[:, -1]                         # 0.4139 0.8375 0.3569 (up to the sign)
#include <cmath>
#include <cstdio>
#include <fstream>

#include "numerics/KYT_datatable.h"
#include "numerics/KYT_math2.h"

int main() {
  using namespace kyt;
  {
    std::ofstream csv("kyt_example_data.csv");
    csv << "length,width,mass\n"
           "2.0,4.1,10.2\n3.1,5.9,9.8\n4.0,8.2,12.5\n5.2,9.8,11.1\n"
           "6.1,12.3,14.0\n6.8,13.9,13.2\n8.2,16.1,15.9\n9.0,18.2,15.1\n";
  }

  TDataTable Table;
  // Comma-separated, the first record gives the column names, no row names.
  const Integer Rows = Table.ImportFromCSV(u"kyt_example_data.csv", csvComma, true, false);
  if (Rows < 1) {
    std::printf("the CSV file could not be read (%d)\n", Rows);
    return 1;
  }
  const Integer Cols = Table.NrOfColumns();
  std::printf("read %d rows of %d columns\n", Rows, Cols);
  for (Integer c = 1; c <= Cols; ++c) {
    Double Mean = 0, Variance = 0;
    Table.MeanVarOfNumCells(c, 1, c, Rows, Mean, Variance);
    std::printf("  %-6s mean %7.4f  standard deviation %6.4f\n", Table.ColName(c).Str().c_str(),
                Mean, std::sqrt(Variance));
  }

  // Mode 2: Pearson correlation between every pair of columns.
  TMatrix Corr(nullptr);
  Corr.Resize(Cols, Cols);
  Table.CalcCovar(&Corr, 1, Cols, 1, Rows, 2);
  std::printf("correlation matrix:\n");
  for (Integer r = 1; r <= Cols; ++r) {
    std::printf(" ");
    for (Integer c = 1; c <= Cols; ++c) std::printf(" %7.4f", Corr.Elem(c, r));
    std::printf("\n");
  }

  // Principal components of the covariance matrix (mode 1); the eigenvalues come normalized to
  // fractions of the total variance, largest first, in the numerics' eigen store.
  if (!CalcPrincComp(Table.NumericData(), 1, Cols, 1, Rows, 1)) {
    std::printf("the principal component analysis failed\n");
    return 1;
  }
  std::printf("variance explained by the components:");
  for (Integer i = 1; i <= Cols; ++i) std::printf(" %.4f", GetEigenResult(i, 0));
  // An eigenvector's sign is free: print the first one with a positive first loading.
  const Double Sign = GetEigenResult(1, 1) < 0 ? -1.0 : 1.0;
  std::printf("\nloadings of the first component:");
  for (Integer j = 1; j <= Cols; ++j) std::printf(" %.4f", Sign * GetEigenResult(1, j));
  std::printf("\n");
  RemoveEigenMatrix();
  return 0;
}
