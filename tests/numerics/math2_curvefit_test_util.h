// Shared helpers of the TCurveFit tests.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "numerics/KYT_math2.h"

namespace kyt {

namespace detail {
// Reads the component's private state: the running sums, the error indicator, the store.
struct TCurveFitTestAccess {
  static Double Sum1byx(const TCurveFit& c) { return c.FSums[TCurveFit::sum1byx]; }
  static const TCurveFit::TSums& Sums(const TCurveFit& c) { return c.FSums; }
  static TCurveFitErrors Errors(const TCurveFit& c) { return c.FErrIndic; }
  static Integer StoreRows(const TCurveFit& c) { return c.FData->NrOfRows(); }
  static Double StoreCell(const TCurveFit& c, Integer col, Integer row) {
    return c.FData->GetVal(col, row);
  }
};
}  // namespace detail

namespace test {

using TPairs = std::vector<std::pair<Double, Double>>;

inline std::unique_ptr<TCurveFit> FitOf(const TPairs& Pairs) {
  auto c = std::make_unique<TCurveFit>(nullptr);
  for (const auto& [x, y] : Pairs) c->EnterStatValue(x, y);
  return c;
}

inline std::unique_ptr<TCurveFit> FitOf(const std::vector<Double>& x,
                                        const std::vector<Double>& y) {
  auto c = std::make_unique<TCurveFit>(nullptr);
  for (std::size_t i = 0; i < x.size(); ++i) c->EnterStatValue(x[i], y[i]);
  return c;
}

// x = 1 .. 10 and a noisy line (the data set of the reference values computed with numpy,
// scipy and statsmodels in the tests).
inline const std::vector<Double> kX = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
inline const std::vector<Double> kY = {2.3, 3.9, 6.4, 7.7, 10.4, 11.9, 14.3, 15.8, 18.4, 19.9};

}  // namespace test
}  // namespace kyt
