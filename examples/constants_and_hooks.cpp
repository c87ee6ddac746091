// Shows the foundation's progress hook: a loop that follows the protocol, with a handler.
#include <cstdio>

#include "core/KYT_kytbase.h"

namespace {
void Report(double v) { std::printf("progress step %.0f\n", v); }
}  // namespace

int main() {
  using namespace kyt;
  ProcStat = 0.0;
  MathFeedBackProc = &Report;
  for (int pass = 0; pass < 3; ++pass) StepProcStat();
  MathFeedBackProc = nullptr;
  std::printf("ProcStat after three passes: %.0f\n", ProcStat.load());
  return 0;
}
