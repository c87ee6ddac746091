// Builds against the installed headers and libraries exactly as an application would.
#include <cstdio>

#include "core/KYT_kytbase.h"
#include "core/KYT_univconst.h"

int main() {
  kyt::StepProcStat();
  try {
    throw kyt::EKYTError(u"consumer: exception crosses the library boundary");
  } catch (const kyt::Exception& e) {
    std::printf("%s, ProcStat = %.0f\n", e.what(), kyt::ProcStat.load());
  }
  // Data exported by the library: the log-factorial table and a language table.
  std::printf("ln(1000!) = %.15g, %s\n", kyt::uc_LnFactorial[1000],
              kyt::MonthLong[kyt::lgEnglish][12].Str().c_str());
  const bool ok = kyt::ProcStat.load() == 1.0 && kyt::uc_LnFactorial[2] == 0.693147180559945 &&
                  kyt::uc_MaxDouble == 1.7E308L;
  return ok ? 0 : 1;
}
