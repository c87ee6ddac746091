// TCurveFit::ImportASC on an arbitrary file, into a component that already holds pairs; the
// result must be one of the documented codes, a refused file leaves the pairs exactly as they
// were, and the pairs, the statistics and the rank
// counts of whatever the component then holds are read back; pairs that were read are written
// and read back, with six decimals and with a Precision the input chooses.
#include <cmath>
#include <string>

#include "fuzz/asc_precision.h"
#include "fuzz/fuzz_input.h"
#include "numerics/KYT_math2.h"

namespace {

// Pairs that were read are written with six decimals and read back twice: the pairs read the
// first time must be a fixed point of the next round (the same pairs, to the bit but for the
// sign of 0, and the same bytes).
void RoundTrip(kyt::TCurveFit& c) {
  static const kyt::fuzz::ScratchFile back(".back.asc");
  if (!c.ExportAsASC(back.Name(), u"back", 6).empty()) return;
  kyt::TCurveFit Once(nullptr), Twice(nullptr);
  if (Once.ImportASC(back.Name()) != 0 || !Once.ExportAsASC(back.Name(), u"back", 6).empty())
    __builtin_trap();
  const std::string Second = back.Bytes();
  if (Twice.ImportASC(back.Name()) != 0 || Twice.NumData() != Once.NumData()) __builtin_trap();
  for (kyt::Integer i = 1; i <= Once.NumData(); ++i)
    if (!kyt::fuzz::SameValue(Twice.DataX(i), Once.DataX(i), false) ||
        !kyt::fuzz::SameValue(Twice.DataY(i), Once.DataY(i), false))
      __builtin_trap();
  if (!Twice.ExportAsASC(back.Name(), u"back", 6).empty() || back.Bytes() != Second)
    __builtin_trap();
}

// The pairs written with the Precision P (the exponent forms among them) come back to the
// precision written; the export refuses only a pair without a decimal form.
void PrecisionRoundTrip(kyt::TCurveFit& c, int P) {
  static const kyt::fuzz::ScratchFile back(".prec.asc");
  bool Finite = true;
  for (kyt::Integer i = 1; i <= c.NumData(); ++i)
    Finite = Finite && std::isfinite(c.DataX(i)) && std::isfinite(c.DataY(i));
  if (!c.ExportAsASC(back.Name(), u"back", P).empty()) {
    if (Finite) __builtin_trap();
    return;
  }
  kyt::TCurveFit Back(nullptr);
  if (Back.ImportASC(back.Name()) != 0 || Back.NumData() != c.NumData()) __builtin_trap();
  for (kyt::Integer i = 1; i <= c.NumData(); ++i)
    if (!kyt::fuzz::WithinPrecisionWritten(c.DataX(i), Back.DataX(i), 1, P) ||
        !kyt::fuzz::WithinPrecisionWritten(c.DataY(i), Back.DataY(i), 1, P))
      __builtin_trap();
}

// The pairs the component holds before the file is read.
void Start(kyt::TCurveFit& c) {
  c.EnterStatValue(1, 2);
  c.EnterStatValue(2, 3);
  c.EnterStatValue(4, 1);
}

// Whether two components hold the same pairs, to the bit.
bool SamePairs(const kyt::TCurveFit& a, const kyt::TCurveFit& b) {
  if (a.NumData() != b.NumData()) return false;
  for (kyt::Integer i = 1; i <= a.NumData(); ++i)
    if (!kyt::fuzz::SameValue(a.DataX(i), b.DataX(i)) ||
        !kyt::fuzz::SameValue(a.DataY(i), b.DataY(i)))
      return false;
  return true;
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  static const kyt::fuzz::ScratchFile file(".asc");
  if (!file.Write(Data, Size)) return 0;
  kyt::TCurveFit c(nullptr);
  Start(c);
  kyt::Integer rc = 0;
  bool Raised = false;
  try {
    rc = c.ImportASC(file.Name());
  } catch (const kyt::EKYTMath2Error&) {
    // a column count other than 2
    Raised = true;
  }
  if (rc > 0 || rc < -7) __builtin_trap();
  if (rc != 0 || Raised) {
    kyt::TCurveFit Untouched(nullptr);
    Start(Untouched);
    kyt::fuzz::Expect(SamePairs(c, Untouched));
  }
  if (rc == 0 && !Raised && c.NumData() <= 4096) {
    RoundTrip(c);
    PrecisionRoundTrip(c, kyt::fuzz::AscPrecision(Data, Size));
  }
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
