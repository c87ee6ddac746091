// Builds against the installed headers and libraries exactly as an application would.
#include <cstdio>

#include "core/KYT_kytbase.h"

int main() {
  kyt::StepProcStat();
  try {
    throw kyt::EKYTError(u"consumer: exception crosses the library boundary");
  } catch (const kyt::Exception& e) {
    std::printf("%s, ProcStat = %.0f\n", e.what(), kyt::ProcStat.load());
  }
  return kyt::ProcStat.load() == 1.0 ? 0 : 1;
}
