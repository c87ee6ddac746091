// The formula control's parsers on arbitrary text: with and without groups, then the text form
// parsed again must give the same entries, and the masses and the comparison run on them.
#include "fuzz/fuzz_input.h"
#include "molecule/KYT_cform.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  const kyt::String s = kyt::fuzz::TextOf(Data, Size);
  kyt::TMolForm f, g;
  f.SetMolFormula(s);
  if (f.NumAtoms() < 0 || f.NumAtoms() > 20) __builtin_trap();
  g.ReadFromString(s);
  if (g.NumAtoms() < 0 || g.NumAtoms() > 20) __builtin_trap();
  (void)f.ChemMolWgt();
  (void)f.ExactMolWgt();
  (void)f.NominalMolWgt();
  (void)f.CompareTo(g);
  // AsString(1) writes every entry with its mass number and its count when above 1: read back,
  // the same entries when every count is at least 2 (a count of 1 is not written, so a digit of
  // the next mass number would be read as the count).
  bool counted = true;
  for (kyt::Integer i = 1; i <= f.NumAtoms(); ++i) counted = counted && f.AtCnt(i) > 1;
  if (counted && f.NumAtoms() > 0) {
    g.SetMolFormula(f.MolFormula());
    if (g.CompareTo(f) != 0 || g.NumAtoms() != f.NumAtoms()) __builtin_trap();
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
