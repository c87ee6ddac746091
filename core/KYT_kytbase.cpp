#include "core/KYT_kytbase.h"

namespace kyt {

std::atomic<Double> ProcStat{0.0};
std::atomic<Double> LastProcStat{0.0};
std::atomic<bool> AbortMathProc{false};
std::atomic<FeedBackProcType> MathFeedBackProc{nullptr};

void StepProcStat() {
  // Read-modify-write as one step, so that a handler sees every value exactly once.
  Double v = ProcStat.load();
  while (!ProcStat.compare_exchange_weak(v, v + 1.0)) {
  }
  if (FeedBackProcType f = MathFeedBackProc.load()) f(v + 1.0);
}

}  // namespace kyt
