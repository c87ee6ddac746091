// Builds against the installed headers and libraries exactly as an application would, using
// the foundation package only.
#include <cstdio>
#include <string_view>

#include "core/KYT_dstruct.h"
#include "core/KYT_kytbase.h"
#include "core/KYT_univconst.h"
#include "version_check.h"

int main() {
  kyt::StepProcStat();
  // CRC-32 check value of "123456789" (the standard's published 0xCBF43926).
  constexpr std::string_view Check = "123456789";
  const kyt::TBytes Bytes(Check.begin(), Check.end());
  const auto Crc = static_cast<std::uint32_t>(kyt::CRC32ofBuffer(Bytes, 9));
  // Data exported by the library: the log-factorial table and a language table.
  std::printf("CRC-32 of \"123456789\" = %08X, ln(1000!) = %.15g, %s, ProcStat = %.0f\n", Crc,
              kyt::uc_LnFactorial[1000], kyt::MonthLong[kyt::lgEnglish][12].Str().c_str(),
              kyt::ProcStat.load());
  const bool ok = Crc == 0xCBF43926u && kyt::ProcStat.load() == 1.0 &&
                  kyt::uc_LnFactorial[2] == 0.693147180559945 && kyt::uc_MaxDouble == 1.7E308L;
  return ok ? 0 : 1;
}
