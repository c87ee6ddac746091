// TCurveFit::ImportASC on an arbitrary file, into a component that already holds pairs; the
// result must be one of the documented codes, and the pairs, the statistics and the rank
// counts of whatever the component then holds are read back.
#include "fuzz/fuzz_input.h"
#include "numerics/KYT_math2.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  static const kyt::fuzz::ScratchFile file(".asc");
  if (!file.Write(Data, Size)) return 0;
  kyt::TCurveFit c(nullptr);
  c.EnterStatValue(1, 2);
  c.EnterStatValue(2, 3);
  c.EnterStatValue(4, 1);
  kyt::Integer rc = 0;
  try {
    rc = c.ImportASC(file.Name());
  } catch (const kyt::EKYTMath2Error&) {
    // a column count other than 2
  }
  if (rc > 0 || rc < -7) __builtin_trap();
  if (rc != 0 && c.NumData() != 3) __builtin_trap();
  double sum = 0;
  for (kyt::Integer i = 1; i <= c.NumData(); ++i) sum += c.DataX(i) + c.DataY(i);
  kyt::Double p = 0;
  sum += c.StdDevX() + c.CorrCoeff() + c.SpearmanRankCorr() + c.KendallsTau(p);
  // The readings run through the library's statistics; their value does not matter here.
  (void)sum;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
