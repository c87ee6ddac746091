// Element data, EDX lines, CAS numbers and name compression.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "molecule/KYT_CData.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// Checks the lookup functions for chemical elements, X-ray line energies, CAS numbers and
// compressed chemical names against tables of expected values. The first two element tests walk
// one RDKit reference table, and a second table overrides it where the package deliberately uses
// another isotope or mass. The remaining tests carry their own small case tables and loop over
// them. SCOPED_TRACE names the current case in nearly every loop and the EXPECT macros do not stop
// it, so one run reports all the failing rows. The tests share only constant tables, so they can
// run in any order.
struct TRefElement {
  Integer Z;
  const char16_t* Symbol;
  // Compared only for elements that have no row in kOwnIsotopes; the same holds for the mass
  // below.
  Integer MostCommonIsotope;
  Double MostCommonIsotopeMass;
  // Serves both as the expected value and as the scale of the permitted deviation, which is
  // relative.
  Double AtomicWeight;
};

// RDKit 2022.09.3, printed once with
//   python3 -c "from rdkit import Chem; pt=Chem.GetPeriodicTable()
//   [print(z, pt.GetElementSymbol(z), pt.GetMostCommonIsotope(z),
//          '%.6f' % pt.GetMostCommonIsotopeMass(z), '%.6g' % pt.GetAtomicWeight(z))
//    for z in range(1, 104)]"
constexpr TRefElement kRDKit[] = {
    {1, u"H", 1, 1.007825, 1.008},         {2, u"He", 4, 4.002603, 4.003},
    {3, u"Li", 7, 7.016005, 6.941},        {4, u"Be", 9, 9.012182, 9.012},
    {5, u"B", 11, 11.009305, 10.812},      {6, u"C", 12, 12.000000, 12.011},
    {7, u"N", 14, 14.003074, 14.007},      {8, u"O", 16, 15.994915, 15.999},
    {9, u"F", 19, 18.998403, 18.998},      {10, u"Ne", 20, 19.992440, 20.18},
    {11, u"Na", 23, 22.989769, 22.99},     {12, u"Mg", 24, 23.985042, 24.305},
    {13, u"Al", 27, 26.981539, 26.982},    {14, u"Si", 28, 27.976927, 28.086},
    {15, u"P", 31, 30.973762, 30.974},     {16, u"S", 32, 31.972071, 32.067},
    {17, u"Cl", 35, 34.968853, 35.453},    {18, u"Ar", 40, 39.962383, 39.948},
    {19, u"K", 39, 38.963707, 39.098},     {20, u"Ca", 40, 39.962591, 40.078},
    {21, u"Sc", 45, 44.955912, 44.956},    {22, u"Ti", 48, 47.947946, 47.867},
    {23, u"V", 50, 49.947159, 50.942},     {24, u"Cr", 52, 51.940508, 51.996},
    {25, u"Mn", 55, 54.938045, 54.938},    {26, u"Fe", 56, 55.934937, 55.845},
    {27, u"Co", 59, 58.933195, 58.933},    {28, u"Ni", 58, 57.935343, 58.693},
    {29, u"Cu", 63, 62.929597, 63.546},    {30, u"Zn", 64, 63.929142, 65.39},
    {31, u"Ga", 69, 68.925574, 69.723},    {32, u"Ge", 74, 73.921178, 72.61},
    {33, u"As", 75, 74.921597, 74.922},    {34, u"Se", 80, 79.916521, 78.96},
    {35, u"Br", 79, 78.918337, 79.904},    {36, u"Kr", 84, 83.911507, 83.8},
    {37, u"Rb", 85, 84.911790, 85.468},    {38, u"Sr", 88, 87.905612, 87.62},
    {39, u"Y", 89, 88.905848, 88.906},     {40, u"Zr", 90, 89.904704, 91.224},
    {41, u"Nb", 93, 92.906378, 92.906},    {42, u"Mo", 98, 97.905408, 95.94},
    {43, u"Tc", 97, 96.906365, 98},        {44, u"Ru", 102, 101.904349, 101.07},
    {45, u"Rh", 103, 102.905504, 102.906}, {46, u"Pd", 106, 105.903486, 106.42},
    {47, u"Ag", 107, 106.905097, 107.868}, {48, u"Cd", 114, 113.903358, 112.412},
    {49, u"In", 115, 114.903878, 114.818}, {50, u"Sn", 120, 119.902195, 118.711},
    {51, u"Sb", 121, 120.903816, 121.76},  {52, u"Te", 130, 129.906224, 127.6},
    {53, u"I", 127, 126.904473, 126.904},  {54, u"Xe", 132, 131.904154, 131.29},
    {55, u"Cs", 133, 132.905452, 132.905}, {56, u"Ba", 138, 137.905247, 137.328},
    {57, u"La", 139, 138.906353, 138.906}, {58, u"Ce", 140, 139.905439, 140.116},
    {59, u"Pr", 141, 140.907653, 140.908}, {60, u"Nd", 142, 141.907723, 144.24},
    {61, u"Pm", 145, 144.912749, 145},     {62, u"Sm", 152, 151.919732, 150.36},
    {63, u"Eu", 153, 152.921230, 151.964}, {64, u"Gd", 158, 157.924104, 157.25},
    {65, u"Tb", 159, 158.925347, 158.925}, {66, u"Dy", 164, 163.929175, 162.5},
    {67, u"Ho", 165, 164.930322, 164.93},  {68, u"Er", 166, 165.930293, 167.26},
    {69, u"Tm", 169, 168.934213, 168.934}, {70, u"Yb", 174, 173.938862, 173.04},
    {71, u"Lu", 175, 174.940772, 174.967}, {72, u"Hf", 180, 179.946550, 178.49},
    {73, u"Ta", 181, 180.947996, 180.948}, {74, u"W", 184, 183.950931, 183.84},
    {75, u"Re", 187, 186.955753, 186.207}, {76, u"Os", 192, 191.961481, 190.23},
    {77, u"Ir", 193, 192.962926, 192.217}, {78, u"Pt", 195, 194.964791, 195.078},
    {79, u"Au", 197, 196.966569, 196.967}, {80, u"Hg", 202, 201.970643, 200.59},
    {81, u"Tl", 205, 204.974427, 204.383}, {82, u"Pb", 208, 207.976652, 207.2},
    {83, u"Bi", 209, 208.980399, 208.98},  {84, u"Po", 209, 208.982430, 209},
    {85, u"At", 210, 209.987148, 210},     {86, u"Rn", 211, 210.990601, 222},
    {87, u"Fr", 223, 223.019736, 223},     {88, u"Ra", 223, 223.018502, 226},
    {89, u"Ac", 227, 227.027752, 227},     {90, u"Th", 232, 232.038055, 232.038},
    {91, u"Pa", 231, 231.035884, 231.036}, {92, u"U", 238, 238.050788, 238.029},
    {93, u"Np", 236, 236.046570, 237},     {94, u"Pu", 238, 238.049560, 244},
    {95, u"Am", 241, 241.056829, 243},     {96, u"Cm", 243, 243.061389, 247},
    {97, u"Bk", 247, 247.070307, 247},     {98, u"Cf", 249, 249.074853, 251},
    {99, u"Es", 252, 252.082980, 252},     {100, u"Fm", 257, 257.095105, 257},
    {101, u"Md", 258, 258.098431, 258},    {102, u"No", 259, 259.101030, 259},
    {103, u"Lr", 262, 262.109630, 262},
};

// Where the package's reference isotope is not RDKit's most common one (or RDKit's mass of
// it is newer): the mass number and exact mass the package uses.
struct TOwnIsotope {
  Integer Z;
  Integer MassNumber;
  // Must repeat the package's own value digit for digit, because it is compared as equal doubles
  // and not within a tolerance.
  Double Mass;
};
constexpr TOwnIsotope kOwnIsotopes[] = {
    {23, 51, 50.943964},  // RDKit lists V-50, but V-51 is 99.75 % of vanadium
    {43, 97, 96.905},    {61, 145, 144.907},  {85, 211, 210.9875}, {86, 222, 222.0175},
    {88, 226, 226.0254}, {91, 230, 230.0},    {93, 237, 237.048},  {94, 244, 244.06},
    {95, 243, 243.0614}, {96, 247, 247.07},   {98, 251, 251.079},  {99, 254, 254.0881},
    {100, 257, 257.093}, {101, 257, 257.094}, {102, 255, 255.02},  {103, 256, 256.02},
};

// Returns the override for an element, or nullptr when the RDKit row applies. The pointer refers
// to the constant table, so it stays valid for the whole run.
const TOwnIsotope* OwnIsotope(Integer Z) {
  for (const TOwnIsotope& o : kOwnIsotopes)
    if (o.Z == Z) return &o;
  return nullptr;
}

TEST(ElementData, SymbolsAndReferenceIsotopesAgreeWithRDKit) {
  for (const TRefElement& ref : kRDKit) {
    SCOPED_TRACE(ref.Z);
    EXPECT_EQ(CElemSymb(ref.Z), String(ref.Symbol));
    // The reverse lookup closes the circle: number to symbol and symbol back to the same number,
    // for all 103 elements.
    EXPECT_EQ(AtomicNumber(ref.Symbol), ref.Z);
    if (const TOwnIsotope* own = OwnIsotope(ref.Z)) {
      EXPECT_EQ(IntAtWeight(ref.Z), own->MassNumber);
      // EXPECT_DOUBLE_EQ allows four units in the last place, so in practice this pins the
      // tabulated mass itself.
      EXPECT_DOUBLE_EQ(ExactAtWeight(ref.Z), own->Mass);
    } else {
      EXPECT_EQ(IntAtWeight(ref.Z), ref.MostCommonIsotope);
      // The package's masses carry six decimals; RDKit's are newer evaluations.
      EXPECT_NEAR(ExactAtWeight(ref.Z), ref.MostCommonIsotopeMass, 2e-4);
    }
  }
}

TEST(ElementData, AverageWeightsAreOlderValuesCloseToRDKit) {
  // The elements for which the package gives no average weight, although RDKit lists one. Note the
  // gaps: 90 and 92 are not in the set and must have a weight. An element that gains a weight has
  // to be taken out here.
  const std::set<Integer> none = {43, 61, 84, 85, 86, 87, 88,  89,  91,  93,
                                  94, 95, 96, 97, 98, 99, 100, 101, 102, 103};
  for (const TRefElement& ref : kRDKit) {
    SCOPED_TRACE(ref.Z);
    if (none.count(ref.Z)) {
      // Zero is how a caller recognises that no average weight is available, so it is compared
      // exactly.
      EXPECT_EQ(ChemAtWeight(ref.Z), 0.0);
    } else {
      // The tolerance is a thousandth of the weight: about 0.001 for hydrogen, but 0.207 for lead
      // at 207.2. A fixed tolerance would be too strict for heavy elements or too loose for light
      // ones.
      EXPECT_NEAR(ChemAtWeight(ref.Z), ref.AtomicWeight, 1e-3 * ref.AtomicWeight);
    }
  }
  // The relative tolerance above would accept anything from about 11.999 to 12.023 for carbon, so
  // two values are pinned exactly.
  EXPECT_EQ(ChemAtWeight(6), 12.01115);
  EXPECT_EQ(ChemAtWeight(1), 1.00797);
}

TEST(ElementData, OutOfRangeGivesEmptyOrZero) {
  // The values lie on both sides of the valid range 1 to 103: 0 and 104 are its direct neighbours,
  // -1 checks a negative index and 255 is the largest value of a byte.
  for (Integer z : {-1, 0, 104, 255}) {
    SCOPED_TRACE(z);
    EXPECT_EQ(CElemSymb(z), u"");
    EXPECT_EQ(CElemName(z), u"");
    EXPECT_EQ(IntAtWeight(z), 0);
    EXPECT_EQ(ExactAtWeight(z), 0.0);
    EXPECT_EQ(ChemAtWeight(z), 0.0);
    EXPECT_EQ(VDWRadius(z), 0.0);
    EXPECT_EQ(NumOuterElectrons(z), 0);
    EXPECT_EQ(ShortElectronConfig(z), u"");
    EXPECT_EQ(FullElectronConfig(z), u"");
    // The preset 7 shows that PerSysCoord really writes zeros for an invalid element. Column 0,
    // row 0 is also hydrogen's position, so a caller cannot detect a bad number from the
    // coordinates.
    Integer col = 7, row = 7;
    PerSysCoord(z, col, row);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 0);
  }
}

TEST(ElementData, SymbolLookupIsExact) {
  // The lookup neither folds case nor trims blanks: "CL" and "Cl " both give 0. That 0 is itself
  // out of range, so passing it on to the other element functions yields empty or zero results.
  const struct {
    const char16_t* Text;
    Integer Z;
  } cases[] = {{u"Cl", 17}, {u"CL", 0},   {u"cl", 0}, {u" Cl", 0}, {u"Cl ", 0},
               {u"C", 6},   {u"Lr", 103}, {u"", 0},   {u"Xx", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Text));
    EXPECT_EQ(AtomicNumber(c.Text), c.Z);
  }
}

TEST(ElementData, NamesKeepTheirHistoricalSpellings) {
  // The names are compared letter for letter, so changing a spelling in the element table, such as
  // "litium", makes this test fail.
  const struct {
    Integer Z;
    const char16_t* Name;
  } cases[] = {{1, u"hydrogen"},      {3, u"litium"},      {9, u"flourine"},   {13, u"aluminum"},
               {23, u"vanadin"},      {55, u"cesium"},     {61, u"prometium"}, {89, u"actinum"},
               {91, u"protactinium"}, {103, u"lawrencium"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Z);
    EXPECT_EQ(CElemName(c.Z), String(c.Name));
  }
}

TEST(ElementData, VanDerWaalsRadii) {
  // Hundredths of an Angstrom as tabulated: H 120, B 98, C 180, ..., I 215; all others 0.
  const std::pair<Integer, Double> listed[] = {
      {1, 1.2},   {5, 0.98}, {6, 1.8},  {7, 1.5},  {8, 1.4},   {9, 1.35}, {14, 1.38}, {15, 1.9},
      {16, 1.85}, {17, 1.8}, {33, 2.0}, {34, 2.0}, {35, 1.95}, {51, 2.2}, {52, 2.2},  {53, 2.15}};
  // Collects the elements checked against the list, so that the second loop can require exactly 0
  // for the other 87 of the 103.
  std::set<Integer> seen;
  for (auto [z, r] : listed) {
    SCOPED_TRACE(z);
    EXPECT_DOUBLE_EQ(VDWRadius(z), r);
    seen.insert(z);
  }
  for (Integer z = 1; z <= 103; ++z)
    if (!seen.count(z)) {
      EXPECT_EQ(VDWRadius(z), 0.0) << z;
    }
}

TEST(ElementData, PeriodicTablePositions) {
  // Columns run from 0 to 17 and rows from 0. Elements 58 to 71 are set apart in row 7 and 90 to
  // 103 in row 8, both in columns 4 to 17, while 57 and 89 stay in column 2 of the main rows 5 and
  // 6.
  const struct {
    Integer Z, Column, Row;
  } cases[] = {{1, 0, 0},  {2, 17, 0}, {3, 0, 1},   {10, 17, 1}, {13, 12, 2},
               {26, 7, 3}, {57, 2, 5}, {58, 4, 7},  {71, 17, 7}, {72, 3, 5},
               {89, 2, 6}, {90, 4, 8}, {103, 17, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Z);
    // -1 is no valid coordinate, so an output that was not written cannot pass for column 0 or row
    // 0.
    Integer col = -1, row = -1;
    PerSysCoord(c.Z, col, row);
    EXPECT_EQ(col, c.Column);
    EXPECT_EQ(row, c.Row);
  }
  // Every element stands at exactly one position.
  std::set<std::pair<Integer, Integer>> positions;
  for (Integer z = 1; z <= 103; ++z) {
    Integer col, row;
    PerSysCoord(z, col, row);
    // insert reports false when an earlier element already holds this position; the number printed
    // is that of the later one.
    EXPECT_TRUE(positions.insert({col, row}).second) << z;
  }
}

TEST(ElementData, ElectronConfigurations) {
  const struct {
    Integer Z;
    // In these cases it is the sum of the s and p electrons in the short form; d and f electrons
    // do not count. Iron's 3d6 4s2 gives 2, radon's 6s2 6p6 gives 2 + 6 = 8, and palladium's 4d10
    // gives 0.
    Integer Outer;
    const char16_t* Short;
    const char16_t* Full;
  } cases[] = {
      {1, 1, u"1s1", u"1s1"},
      {2, 2, u"1s2", u"1s2"},
      {3, 1, u"[He] 2s1", u"1s2 2s1"},
      {11, 1, u"[Ne] 3s1", u"1s2 2s2 2p6 3s1"},
      {26, 2, u"[Ar] 3d6 4s2", u"1s2 2s2 2p6 3s2 3p6 3d6 4s2"},
      {46, 0, u"[Kr] 4d10", u"1s2 2s2 2p6 3s2 3p6 3d10 4s2 4p6 4d10"},
      {86, 8, u"[Xe] 4f14 5d10 6s2 6p6",
       u"1s2 2s2 2p6 3s2 3p6 3d10 4s2 4p6 4d10 5s2 5p6 4f14 5d10 6s2 6p6"},
      {103, 2, u"[Rn] 5f14 6d1 7s2",
       u"1s2 2s2 2p6 3s2 3p6 3d10 4s2 4p6 4d10 5s2 5p6 4f14 5d10 6s2 6p6 5f14 6d1 7s2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Z);
    EXPECT_EQ(NumOuterElectrons(c.Z), c.Outer);
    EXPECT_EQ(ShortElectronConfig(c.Z), String(c.Short));
    // The full form is the short one with the noble gas in brackets written out, followed by the
    // rest in unchanged order. That is why 4f14 stands behind 5p6 for radon.
    EXPECT_EQ(FullElectronConfig(c.Z), String(c.Full));
  }
}

TEST(EDXLines, OneElement) {
  const struct {
    Integer Z;
    // The number of energies that are not 0, or -1 rather than 0 when the element has no line at
    // all.
    Integer Count;
    Double K, L, M;
  } cases[] = {{3, -1, 0, 0, 0},     {4, 1, 0.11, 0, 0},       {26, 2, 6.398, 0.705, 0},
               {45, 1, 0, 2.696, 0}, {50, 2, 0, 3.443, 0.691}, {92, 2, 0, 13.612, 3.164},
               {93, -1, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Z);
    // Preset to 9 so that the zeros for absent lines must come from the call, also when it returns
    // -1.
    Double k = 9, l = 9, m = 9;
    EXPECT_EQ(GetEDXLines(c.Z, k, l, m), c.Count);
    EXPECT_EQ(k, c.K);
    EXPECT_EQ(l, c.L);
    EXPECT_EQ(m, c.M);
  }
}

TEST(EDXLines, EnergyWindow) {
  const struct {
    Double Lo, Hi;
    // Energies and Z run in parallel: the line at one index belongs to the element at the same
    // index.
    std::vector<Double> Energies;
    std::vector<Integer> Z;
  } cases[] = {
      // Lines of energy 0 never count.
      {0.0, 0.3, {0.11, 0.183, 0.277}, {4, 5, 6}},
      // K of N, L of Sc and M of In, listed by energy: In 0.368, N 0.392, Sc 0.395.
      {0.36, 0.40, {0.368, 0.392, 0.395}, {49, 7, 21}},
      // Closed interval: both bounds are lines (Fe L 0.705, Co L 0.776).
      {0.705, 0.776, {0.705, 0.733, 0.776}, {26, 51, 27}},
      {20.0, 30.0, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Lo);
    // Both arrays start with a stale entry, so the call must replace their contents and not
    // append. The window from 20 to 30 has no lines and must leave them empty.
    TDoubleArray e{1.0};
    TIntArray z{1};
    EXPECT_EQ(GetEDXLines(c.Lo, c.Hi, e, z), static_cast<Integer>(c.Energies.size()));
    EXPECT_EQ(e, c.Energies);
    EXPECT_EQ(z, c.Z);
  }
  // The whole table: 147 lines, ascending.
  TDoubleArray e;
  TIntArray z;
  EXPECT_EQ(GetEDXLines(0.0, 100.0, e, z), 147);
  // is_sorted accepts equal neighbours, so lines of different elements may share an energy.
  EXPECT_TRUE(std::is_sorted(e.begin(), e.end()));
}

TEST(CASNumbers, CheckDigitAndText) {
  const struct {
    // The last digit is the check digit: the other digits, weighted 1, 2, 3 and so on from the
    // right, are summed modulo 10. For 7732185 that is 8 + 2 + 6 + 12 + 35 + 42 = 105, which gives
    // 5.
    Integer Number;
    bool Valid;
    // Formatting does not depend on validity, as 7732184 shows. The last digit and the two before
    // it are split off with zeros filled in, so 5 becomes "0-00-5". A null pointer means that the
    // text is not checked.
    const char16_t* Text;
  } cases[] = {
      {7732185, true, u"7732-18-5"},  // water
      {50000, true, u"50-00-0"},      // formaldehyde
      {64175, true, u"64-17-5"},      // ethanol
      {71432, true, u"71-43-2"},      // benzene
      {7732184, false, u"7732-18-4"}, {0, true, u"0-00-0"},
      {5, false, u"0-00-5"},          {-7732185, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Number);
    EXPECT_EQ(CheckCASNr(c.Number), c.Valid);
    if (c.Text) {
      EXPECT_EQ(FormatCASNr(c.Number), String(c.Text));
    }
  }
}

TEST(CASNumbers, Parsing) {
  // Stands for "the output was not written"; no case may expect it as a parsed number.
  constexpr Integer kUntouched = 4711;
  const struct {
    const char16_t* Text;
    // False covers both malformed text and a wrong check digit. Only the number tells them apart:
    // it is stored for the second and left alone for the first, and also when the digits exceed
    // the Integer range.
    bool Result;
    Integer Number;
  } cases[] = {
      {u"  7732-18-5  ", true, 7732185},
      {u"7732-18-4", false, 7732184},  // wrong check digit: the number is still taken
      {u"773-218-5", false, kUntouched},
      {u"7732-185", false, kUntouched},
      {u"7732-1-85", false, kUntouched},
      {u"7732-18-55", false, kUntouched},  // the second "-" is not next-to-last
      {u"77-32-18-5", false, kUntouched},
      {u"7a32-18-5", false, kUntouched},
      {u"-00-0", true, 0},  // the digits "000"
      {u"", false, kUntouched},
      // 2147483647 is the largest number that fits; its check digit would be 3.
      {u"2147483-64-7", false, 2147483647},
      {u"2147483-64-8", false, kUntouched},
      {u"99999999999999-99-9", false, kUntouched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Text));
    // Set again for each case, so a number stored by an earlier one cannot hide a missing write.
    Integer n = kUntouched;
    EXPECT_EQ(ConvertStrToCASNr(c.Text, n), c.Result);
    EXPECT_EQ(n, c.Number);
  }
}

TEST(ChemNames, Compression) {
  // The capital M is folded to lower case before the match, and twelve letters shrink to two
  // codes. The original case is lost, as the next line shows.
  EXPECT_EQ(CompressChemName(u"Methylphenyl"), String({Char(139), Char(144)}));
  EXPECT_EQ(DeCompressChemName(String({Char(139), Char(144)})), u"methylphenyl");
  // "in" is the last fragment (255), "benzoyl" the first (128).
  EXPECT_EQ(CompressChemName(u"in"), String(1, Char(255)));
  EXPECT_EQ(DeCompressChemName(String(1, Char(128))), u"benzoyl");
  // Characters above 255 are not codes of the dictionary.
  EXPECT_EQ(DeCompressChemName(String({Char(0x100), Char(0x2603), u'x'})),
            String({Char(0x100), Char(0x2603), u'x'}));
  for (const char16_t* name :
       {u"2-Chlorobenzoic acid", u"Tetrahydrofuran", u"Phenylalanine", u"Diethyl ether",
        u"3-Methylbutan-1-ol", u"aaa", u"", u"Isopropyl alcohol", u"Ethylethylethyl"}) {
    SCOPED_TRACE(StringToUtf8(name));
    const String packed = CompressChemName(name);
    // Packing may leave a name as long as it was but must not lengthen it; the empty name stays
    // empty.
    EXPECT_LE(packed.size(), StringView(name).size());
    // The round trip restores the name only up to case: "Diethyl ether" comes back as "diethyl
    // ether".
    EXPECT_EQ(DeCompressChemName(packed), LowerCase(name));
  }
}

}  // namespace
}  // namespace kyt
