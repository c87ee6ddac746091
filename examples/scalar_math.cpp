// Scalar mathematics as an application uses it: sort measurements while watching the progress
// hook, take their median, choose the ticks of an axis that shows them, and divide two complex
// numbers.
#include <cstdio>
#include <vector>

#include "numerics/KYT_complex.h"
#include "numerics/KYT_math1.h"
#include "platform/rtl/random.h"

namespace {
int passes = 0;
void CountPass(kyt::Double) {
  ++passes;
}
}  // namespace

int main() {
  using namespace kyt;
  // A reproducible set of 1000 measurements around 20 (normal deviates scaled and shifted).
  RandSeed = 42;
  std::vector<Double> data(1000);
  for (auto& x : data) x = 20.0 + 3.5 * GRandom();

  std::vector<Double> work = data;
  const Double median = QuickSelect(std::span<Double>(work), 500, 0, 999);

  MathFeedBackProc = &CountPass;
  SortArray(std::span<Double>(data), true);
  MathFeedBackProc = nullptr;
  std::printf("sorted %zu values in %d comb-sort passes: min %.3f, median %.3f, max %.3f\n",
              data.size(), passes, data.front(), median, data.back());

  Double first, step;
  Word nsub;
  CalcScalePars(5, data.front(), data.back(), first, step, nsub);
  std::printf("axis from %.3f to %.3f: ticks at", data.front(), data.back());
  for (Double t = first; t <= data.back(); t += step) std::printf(" %g", t);
  std::printf(" (%u minor intervals per step)\n", nsub);

  const TComplex q = CpxDiv(Cpx(1, 2), Cpx(3, 4));
  std::printf("(1+2i) / (3+4i) = %g%+gi\n", q.re, q.im);
  try {
    CpxDiv(COMPLEX_1, COMPLEX_0);
  } catch (const EKYTComplexError& e) {
    std::printf("1 / 0: %s\n", e.what());
  }
  return 0;
}
