// Shows the foundation's shared data and its progress hook: a few universal constants, the
// month names of the five languages, and a loop that counts its passes through the hook.
#include <cstdio>

#include "core/KYT_kytbase.h"
#include "core/KYT_univconst.h"
#include "platform/rtl/strings.h"

namespace {
void Report(double v) {
  std::printf("progress step %.0f\n", v);
}
}  // namespace

int main() {
  using namespace kyt;

  std::printf("uc_e        = %.19Lg\n", uc_e);
  std::printf("uc_sqrt2pi  = %.19Lg\n", uc_sqrt2pi);
  std::printf("uc_GoldenR  = %.19Lg\n", uc_GoldenR);
  std::printf("uc_MaxDouble = %Lg, uc_MaxInt64 = %lld\n", uc_MaxDouble,
              static_cast<long long>(uc_MaxInt64));
  std::printf("ln(10!)     = %.15g\n\n", uc_LnFactorial[10]);

  // The tables hold Windows-1252 text; convert to String and then to UTF-8 for the terminal.
  for (int lg = lgUnknown; lg <= lgSpanish; ++lg) {
    std::printf("%-10s", StringToUtf8(String(xmlLanguage[lg])).c_str());
    for (int m = 1; m <= 12; ++m) {
      std::printf(" %s", StringToUtf8(AnsiToString(MonthLong[lg][m].View())).c_str());
    }
    std::printf("\n");
  }
  std::printf("\n");

  ProcStat = 0.0;
  MathFeedBackProc = &Report;
  for (int pass = 0; pass < 3; ++pass) StepProcStat();
  MathFeedBackProc = nullptr;
  std::printf("ProcStat after three passes: %.0f\n", ProcStat.load());
  return 0;
}
