// Checks shared by the connection-table fuzz targets: whatever a reader made of its input, the
// table keeps its bounds, and the operations that follow partners work on it.
#pragma once

#include "fuzz/fuzz_input.h"
#include "molecule/KYT_cstruct.h"

namespace kyt::fuzz {

inline void ExerciseTable(TCTab& t) {
  if (t.NAtoms() < 0 || t.NAtoms() > MaxCTAtoms) __builtin_trap();
  for (Integer i = 1; i <= t.NAtoms(); ++i)
    for (Integer k = 1; k <= MaxCTConn; ++k)
      if (t.AtConnTo(i, k) > MaxCTAtoms) __builtin_trap();
  (void)t.CalcMissingH();
  (void)t.CalcChemMolWeight();
  TFormulaRec f;
  (void)t.CalcMolecularFormula(f);
  Double a, b, c, d, e, g;
  (void)t.CalcMolExtents(a, b, c, d, e, g);
  RingListType rings;
  (void)t.FindSSSR(rings);
  (void)t.CalcAttributes();
  for (Integer g = NSglBnd; g <= NNH2; ++g) (void)t.FragmentCount(static_cast<FrgType>(g));
  for (Integer i = 1; i <= t.NAtoms(); ++i) {
    Integer outer = 0;
    (void)FragmentStr(t.FragmentCode(i, outer));
  }
  TMemoryStream out;
  t.WriteToMDLCTabStream(out);
  t.RemoveHydrogen();
  if (t.NAtoms() > 0) t.DeleteAtom(1);
}

}  // namespace kyt::fuzz
