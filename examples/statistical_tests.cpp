// Two statistical tests as an application uses them: Welch's two-sample t test of the yields of
// two processes, and the Shapiro-Wilk test of the first sample's normality.
//
// The numbers were checked with scipy (python3):
//   import numpy as np, scipy.stats as st
//   a = np.array([20.1,22.4,19.8,21.7,23.0,20.9,22.2,21.5])
//   b = np.array([23.9,22.8,25.1,24.4,23.2,26.0,24.7,23.5])
//   st.ttest_ind(a, b, equal_var=False)  # t -5.0418, p 0.00018162 (df 13.96, reported as 14)
//   # means 21.45 and 24.2, standard error sqrt(var_a/8 + var_b/8) = 0.54544
//   st.shapiro(a)                        # W 0.9596, p 0.8063
#include <cstdio>

#include "numerics/KYT_statis.h"

int main() {
  using namespace kyt;
  const TDoubleArray A{20.1, 22.4, 19.8, 21.7, 23.0, 20.9, 22.2, 21.5};
  const TDoubleArray B{23.9, 22.8, 25.1, 24.4, 23.2, 26.0, 24.7, 23.5};

  Double Mean1 = 0, Var1 = 0, Mean2 = 0, Var2 = 0, Diff = 0, StdErr = 0, t = 0;
  Integer df = 0;
  const Double p = Perform2SampleTTest(A, B, ttHeteroScedastic, true, Mean1, Var1, Mean2, Var2,
                                       Diff, StdErr, t, df);
  if (p < 0) {
    std::printf("t test refused (%g)\n", p);
    return 1;
  }
  std::printf(
      "Welch t test: means %.2f and %.2f, standard error %.5f, t = %.4f, df = %d, "
      "p = %.5g\n",
      Mean1, Mean2, StdErr, t, df, p);
  std::printf("  the means differ at the 1 %% level: %s\n", p < 0.01 ? "yes" : "no");

  Double W = 0, pW = 0;
  const Integer Status = ShapiroWilkTest(A, 0, W, pW);  // 0: every value observed
  if (Status < 0) {
    std::printf("Shapiro-Wilk refused (%d)\n", Status);
    return 1;
  }
  std::printf("Shapiro-Wilk of the first sample: W = %.4f, p = %.4f\n", W, pW);

  // Refusals come as status values, not exceptions: two values are too few for the test.
  std::printf("Shapiro-Wilk of two values: status %d\n",
              ShapiroWilkTest(TDoubleArray{1, 2}, 0, W, pW));
  return 0;
}
