// Curve fitting as an application uses it: enter the points of a calibration line into a
// TCurveFit, fit a straight line and a parabola, and predict the value at a new x with its 95 %
// prediction and confidence intervals.
//
// The numbers were checked with statsmodels (python3):
//   import numpy as np, statsmodels.api as sm
//   x = np.arange(8.0); y = np.array([0.05,0.98,2.11,2.92,4.08,5.01,5.89,7.12])
//   m = sm.OLS(y, sm.add_constant(x)).fit()
//   m.params, m.rsquared              # d 0.02417, k 0.99881, R^2 0.998781
//   f = m.get_prediction([[1, 4.5]]).summary_frame(alpha=0.05)
//   # mean 4.51881; obs_ci half-width 0.24213, mean_ci half-width 0.08714
//   sm.OLS(y, np.column_stack([x**0, x, x**2])).fit().params   # 0.05333 0.96964 0.00417
#include <cstdio>

#include "numerics/KYT_math2.h"

int main() {
  using namespace kyt;
  const Double X[] = {0, 1, 2, 3, 4, 5, 6, 7};
  const Double Y[] = {0.05, 0.98, 2.11, 2.92, 4.08, 5.01, 5.89, 7.12};
  TCurveFit Fit;
  for (int i = 0; i < 8; ++i) Fit.EnterStatValue(X[i], Y[i]);

  Double k = 0, d = 0, R2 = 0;
  Fit.CalcLinFit(k, d, R2);
  std::printf("line: y = %.5f + %.5f x, R^2 = %.6f\n", d, k, R2);

  Double k0 = 0, k1 = 0, k2 = 0, R2p = 0;
  Fit.CalcParabolFit(k0, k1, k2, R2p);
  std::printf("parabola: y = %.5f + %.5f x + %.5f x^2\n", k0, k1, k2);

  // Fits the line again (the parabola replaced it as the model in force) and predicts.
  Double Pred = 0, PredIv = 0, ConfIv = 0;
  const Integer Status = Fit.Predict(rmLinear, 4.5, 0.95, 0, Pred, PredIv, ConfIv);
  if (Status != 0) {
    std::printf("prediction failed (%d)\n", Status);
    return 1;
  }
  std::printf(
      "at x = 4.5: y = %.5f, 95 %% prediction interval +-%.5f, confidence interval "
      "+-%.5f\n",
      Pred, PredIv, ConfIv);

  // A fit that cannot be made raises EKYTMath2Error with the fit's name in the message.
  TCurveFit Single;
  Single.EnterStatValue(1, 1);
  try {
    Single.CalcLinFit(k, d, R2);
  } catch (const EKYTMath2Error& e) {
    std::printf("one point: %s\n", e.what());
  }
  return 0;
}
