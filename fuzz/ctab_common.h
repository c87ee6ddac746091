// Checks shared by the connection-table fuzz targets: whatever a reader made of its input, the
// table keeps its bounds and finite coordinates, and the operations that follow partners work on
// it; a refused record leaves the table as it was; a table that was read survives its writer
// and reader.
#pragma once

#include <cmath>
#include <functional>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "molecule/KYT_cstruct.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"

namespace kyt::fuzz {

// The molfile writers refuse only what no molfile holds, an empty table, an atomic number beyond
// the element table and a charge below -99 (coordinates are finite, see below), and every atom
// they write has a symbol: RDKit refuses a blank one.
inline void CheckMolfileWriter(const TCTab& t) {
  bool writable = t.NAtoms() >= 1;
  for (Integer i = 1; i <= t.NAtoms(); ++i)
    writable = writable && t.AtNum(i) <= 103 && t.AtCharge(i) >= -99;
  TMemoryStream out;
  try {
    t.WriteToMDLCTabStream(out);
  } catch (const EKYTError&) {
    Expect(!writable);
    return;
  }
  Expect(writable);
  const std::string_view text(reinterpret_cast<const char*>(out.Memory()),
                              static_cast<std::size_t>(out.Size()));
  std::size_t p = text.find('\n') + 1;  // behind the counts line
  for (Integer i = 1; i <= t.NAtoms(); ++i) {
    const std::size_t e = text.find('\n', p);
    const std::string_view line = text.substr(p, e - p);
    Expect(line.size() > 34 && line.substr(31, 3).find_first_not_of(' ') != std::string_view::npos);
    p = e + 1;
  }
}

inline void ExerciseTable(TCTab& t) {
  if (t.NAtoms() < 0 || t.NAtoms() > MaxCTAtoms) __builtin_trap();
  for (Integer i = 1; i <= t.NAtoms(); ++i) {
    for (Integer k = 1; k <= MaxCTConn; ++k)
      if (t.AtConnTo(i, k) > MaxCTAtoms) __builtin_trap();
    // The writers refuse an infinite or NaN coordinate: no reader may take one.
    for (Integer d = 1; d <= 3; ++d)
      if (!std::isfinite(t.AtCoords(i, d))) __builtin_trap();
  }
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
  CheckMolfileWriter(t);
  t.RemoveHydrogen();
  if (t.NAtoms() > 0) t.DeleteAtom(1);
}

}  // namespace kyt::fuzz

namespace kyt::fuzz {

// Whether two tables hold the same atoms, bonds, coordinates and marks (CompareWith) and the
// same name.
inline bool SameCTab(const TCTab& a, const TCTab& b) {
  return a.CompareWith(b) == 0 && a.StrucName() == b.StrucName();
}

// Read's answer for the table t; a record refused (false, or the text file's EInOutError, which
// passes on) must leave t exactly as it was before.
template <class ReadF>
bool ReadOrUntouched(TCTab& t, ReadF&& Read) {
  TCTab Before;
  Before.CopyFrom(t);
  bool Ok = false;
  try {
    Ok = Read();
  } catch (const EInOutError&) {
    Expect(SameCTab(t, Before));
    throw;
  }
  if (!Ok) Expect(SameCTab(t, Before));
  return Ok;
}

// A table written by Write to a memory stream and read back into Into by Read.
inline bool ThroughStream(const TCTab& t, TCTab& Into,
                          const std::function<void(const TCTab&, TStream&)>& Write,
                          const std::function<bool(TCTab&, TStream&)>& Read) {
  TMemoryStream s;
  Write(t, s);
  s.Seek(0, soBeginning);
  return Read(Into, s);
}

// A table written by Write to a text file and read back into Into by Read.
inline bool ThroughFile(const TCTab& t, TCTab& Into,
                        const std::function<void(const TCTab&, TextFile&)>& Write,
                        const std::function<bool(TCTab&, TextFile&)>& Read) {
  static const ScratchFile back(".back.mol");
  TextFile f;
  f.AssignFile(back.Name());
  f.Rewrite();
  Write(t, f);
  f.CloseFile();
  f.Reset();
  const bool Ok = Read(Into, f);
  f.CloseFile();
  return Ok;
}

// A table that a reader took (atoms 1 .. 63) goes through a writer and its reader twice
// (Through: ThroughStream or ThroughFile bound to them). The first round may take what the
// format cannot hold (coordinates scaled to whole numbers, bonds in the writer's order, line
// ends in the name as blanks, marks the format does not carry); the second must give the
// first's table: the same atoms, weights, charges, coordinates, partners, bond types and name.
inline void RoundTripTable(const TCTab& t,
                           const std::function<bool(const TCTab&, TCTab&)>& Through) {
  if (t.NAtoms() < 1 || t.NAtoms() > MaxCTAtoms) return;
  TCTab Once, Twice;
  try {
    if (!Through(t, Once) || !Through(Once, Twice)) __builtin_trap();
  } catch (const EInOutError&) {
    __builtin_trap();  // a field of the writer's that its reader cannot convert
  }
  Expect(SameCTab(Once, Twice));
}

}  // namespace kyt::fuzz
