// Chemistry as an application uses it: write a small SD file of four molecules (hydrogens
// implicit, as most files have them; the last one unnamed, its title line empty, as RDKit writes
// an unnamed molecule), read it record by record into a TCTab with the numeric data items, and
// print each molecule's formula, molecular weight and CAS number. The records are read until Eof:
// SeekEof would also skip the empty title line of the next record, which then fails to read.
//
// The formulas were checked with RDKit (python3), which reads the same file:
//   from rdkit import Chem; from rdkit.Chem import Descriptors, rdMolDescriptors
//   for m in Chem.SDMolSupplier("kyt_example.sdf"):
//       print(rdMolDescriptors.CalcMolFormula(m), Descriptors.MolWt(m))
//   # C2H6O 46.069, C2H4O2 60.052, C6H6 78.114, CH4O 32.042
// The weights printed here come from the element table's average atomic weights, the older
// values C 12.01115, H 1.00797, O 15.9994 (molecule/KYT_CData.h), so they differ from RDKit's
// current ones in the third decimal; by hand: 2 C + 6 H + O = 46.06952, 2 C + 4 H + 2 O =
// 60.05298, 6 C + 6 H = 78.11472, C + 4 H + O = 32.04243.
#include <cstdio>
#include <fstream>
#include <string>

#include "molecule/KYT_CData.h"
#include "molecule/KYT_cform.h"
#include "molecule/KYT_cstruct.h"
#include "platform/classes/textfile.h"

namespace {
// Four records in the V2000 layout with data items; the readers accept CR LF or LF line ends.
constexpr const char* kSDFile = R"(ethanol
  KYT-example

  3  2  0  0  0  0  0  0  0  0999 V2000
    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.2990    0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    2.5981    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  1  0
  2  3  1  0
M  END
> <MELTP>
-114.1

> <BOILP>
78.37

> <CAS_RN>
64-17-5

$$$$
acetic acid
  KYT-example

  4  3  0  0  0  0  0  0  0  0999 V2000
    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.2990    0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.2990    2.2500    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
    2.5981    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  1  0
  2  3  2  0
  2  4  1  0
M  END
> <MELTP>
16.6

> <CAS_RN>
64-19-7

$$$$
benzene
  KYT-example

  6  6  0  0  0  0  0  0  0  0999 V2000
    1.4000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    0.7000    1.2124    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -0.7000    1.2124    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -1.4000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -0.7000   -1.2124    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    0.7000   -1.2124    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  2  0
  2  3  1  0
  3  4  2  0
  4  5  1  0
  5  6  2  0
  6  1  1  0
M  END
> <DENSI>
0.8765

> <CAS_RN>
71-43-2

$$$$

     RDKit          2D

  2  1  0  0  0  0  0  0  0  0999 V2000
    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.2990    0.7500    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  1  0
M  END
> <CAS_RN>
67-56-1

$$$$
)";

// The formula as text, in the order the connection table gives (C, H, then the others).
std::string FormulaText(const kyt::TFormulaRec& F) {
  std::string Text;
  for (kyt::Integer i = 1; i <= F.FLeng; ++i) {
    Text += kyt::StringToUtf8(kyt::CElemSymb(F.AtNum[i]));
    if (F.AtCnt[i] > 1) Text += std::to_string(F.AtCnt[i]);
  }
  return Text;
}
}  // namespace

int main() {
  using namespace kyt;
  std::ofstream("kyt_example.sdf", std::ios::binary) << kSDFile;

  TextFile In;
  In.AssignFile(u"kyt_example.sdf");
  In.Reset();
  TCTab Mol;
  TProps Props;
  int Refused = 0;
  while (!In.Eof()) {
    if (!Mol.ReadFromMDLSDFile(In, Props)) {
      std::printf("a record was refused\n");
      ++Refused;
      continue;
    }
    TFormulaRec Formula;
    Mol.CalcMolecularFormula(Formula);
    const String Name = Mol.StrucName().empty() ? String(u"(unnamed)") : Mol.StrucName();
    std::printf("%-12s %-7s %9.5f g/mol  CAS %-8s", StringToUtf8(Name).c_str(),
                FormulaText(Formula).c_str(), Mol.CalcChemMolWeight(),
                StringToUtf8(Mol.CASNr()).c_str());
    for (Integer i = 1; i <= 20 && Props[i].ID.Length() > 0; ++i) {
      std::printf("  %s %g", Props[i].ID.Str().c_str(), Props[i].Par);
    }
    std::printf("\n");
  }
  In.CloseFile();
  return Refused == 0 ? 0 : 1;
}
