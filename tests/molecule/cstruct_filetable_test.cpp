// Every element and mass through every structure file reader and every writer with its reader:
// plain atoms, atoms never given a mass number, isotopes near the nominal mass (in the atom
// line's difference) and far from it ("M  ISO"), deuterium, tritium and atoms without element,
// in files whose coordinates fill their ten columns as RDKit and Open Babel write them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "molecule/KYT_CData.h"
#include "molecule/KYT_cstruct.h"
#include "tests/molecule/ctab_files.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::MolReaders;
using test::RoundTrips;

// One atom of a record: how its atom line names it, and what the table holds for it.
struct TAtomCase {
  std::string Symbol;  // columns 32-34
  Integer MassDiff;    // columns 35-36
  Integer IsoMass;     // "M  ISO" mass, 0 for none
  Byte Z;              // expected atomic number
  Byte Weight;         // expected mass byte: the mass number modulo 256
};

// The masses of element z that an atom holds: the nominal n, and n + d for d of -10, -9, -4,
// -3, -1, 1, 4, 5, 99 and 100 where the byte stands for that mass again: a mass of at least 1,
// not a multiple of 256 (byte 0 is an atom without a mass number), and either within 9 below to
// 99 above n (so that a byte has one mass there) or at most 255 (held as it is). Differences
// of -3 .. 4 go into the atom line, the others into "M  ISO" lines, as RDKit writes them.
std::vector<TAtomCase> ElementCases(Integer z) {
  const Integer n = IntAtWeight(z);
  char sym[4];
  std::snprintf(sym, sizeof sym, "%s", StringToUtf8(CElemSymb(z)).c_str());
  std::vector<TAtomCase> cases{{sym, 0, 0, static_cast<Byte>(z), static_cast<Byte>(n % 256)}};
  for (Integer d : {-10, -9, -4, -3, -1, 1, 4, 5, 99, 100}) {
    const Integer m = n + d;
    if (m < 1 || m % 256 == 0) continue;
    if ((d < -9 || d > 99) && m > 255) continue;
    const bool inLine = d >= -3 && d <= 4;
    cases.push_back(
        {sym, inLine ? d : 0, inLine ? 0 : m, static_cast<Byte>(z), static_cast<Byte>(m % 256)});
  }
  return cases;
}

// Deuterium and tritium (hydrogen of mass 2 and 3, as RDKit and Open Babel read them) and atoms
// without element: the query symbols "A", "Q", "*", the atom list "L" and an unknown symbol, one
// of them with an isotope.
std::vector<TAtomCase> OtherCases() {
  return {{"D", 0, 0, 1, 2}, {"T", 0, 0, 1, 3}, {"A", 0, 0, 0, 0}, {"Q", 0, 0, 0, 0},
          {"*", 0, 0, 0, 0}, {"L", 0, 0, 0, 0}, {"*", 0, 5, 0, 5}};
}

// A molfile of the cases' atoms, each at (12345.6789, -1000, -1000), then carbon at the origin
// bonded to the first; the coordinate fields of the cases fill their ten columns. The scaling
// (f = the larger of 800 / 12345.6789 and 600 / 1000, 0.6; no coordinate above 32767) puts each
// case at (Round(7407.407), 0, 0) = (7407, 0, 0) and carbon at (0, 600, 600).
std::string MolText(const std::vector<TAtomCase>& Cases) {
  const auto n = static_cast<int>(Cases.size()) + 1;
  char line[128];
  std::snprintf(line, sizeof line, "%3d  1  0  0  0  0  0  0  0  0999 V2000\n", n);
  std::string text = std::string("cases\n  RDKit          3D\n\n") + line;
  std::vector<std::pair<int, int>> iso;
  for (std::size_t i = 0; i < Cases.size(); ++i) {
    const TAtomCase& c = Cases[i];
    std::snprintf(line, sizeof line,
                  "12345.6789-1000.0000-1000.0000 %-3s%2d  0  0  0  0  0  0  0  0  0  0  0\n",
                  c.Symbol.c_str(), static_cast<int>(c.MassDiff));
    text += line;
    if (c.IsoMass != 0) iso.push_back({static_cast<int>(i + 1), static_cast<int>(c.IsoMass)});
  }
  text += "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n";
  std::snprintf(line, sizeof line, "  1%3d  1  0\n", n);
  text += line;
  for (std::size_t first = 0; first < iso.size(); first += 8) {
    const std::size_t count = std::min<std::size_t>(8, iso.size() - first);
    std::snprintf(line, sizeof line, "M  ISO%3d", static_cast<int>(count));
    text += line;
    for (std::size_t k = first; k < first + count; ++k) {
      std::snprintf(line, sizeof line, "%4d%4d", iso[k].first, iso[k].second);
      text += line;
    }
    text += "\n";
  }
  return text + "M  END\n";
}

// The table the cases stand for: each case atom, an atom never given a mass number (AtWeight 0)
// of each element among them, then carbon bonded to the first atom. The cases lie at (7407, -0, 0)
// and carbon at (0, 600, 600): coordinates the MDL readers' scaling keeps (f = the larger of
// 800 / 7407 and 600 / 600, 1), with a zero of negative sign for the clear-text formats.
void FillTable(TCTab& t, const std::vector<TAtomCase>& Cases) {
  std::vector<Byte> elements;
  const auto add = [&t](Byte z, Byte w, Single x, Single y, Single zc) {
    CTElem rec;
    ClearCTElem(rec);
    rec.AtNum = z;
    rec.AtWeight = w;
    rec.Coords[1] = x;
    rec.Coords[2] = y;
    rec.Coords[3] = zc;
    t.AddAtom(rec);
  };
  for (const TAtomCase& c : Cases) {
    add(c.Z, c.Weight, 7407, -0.0f, 0);
    if (c.Z != 0 && std::find(elements.begin(), elements.end(), c.Z) == elements.end())
      elements.push_back(c.Z);
  }
  for (Byte z : elements) add(z, 0, 7407, -0.0f, 0);
  add(6, 12, 0, 600, 600);
  t.MakeConnection(1, t.NAtoms(), 1);
}

void CheckRecord(const std::vector<TAtomCase>& Cases) {
  const std::string mol = MolText(Cases);
  const auto n = static_cast<Integer>(Cases.size()) + 1;
  for (const auto& reader : MolReaders()) {
    SCOPED_TRACE(reader.What);
    TCTab t;
    ASSERT_TRUE(reader.Read(t, mol)) << mol;
    ASSERT_EQ(t.NAtoms(), n);
    for (Integer i = 1; i < n; ++i) {
      const TAtomCase& c = Cases[static_cast<std::size_t>(i - 1)];
      SCOPED_TRACE(c.Symbol + " " + std::to_string(c.MassDiff) + " " + std::to_string(c.IsoMass));
      EXPECT_EQ(t.AtNum(i), c.Z);
      EXPECT_EQ(t.AtWeight(i), c.Weight);
      EXPECT_EQ(t.AtCoords(i, 1), 7407.0f);
      EXPECT_EQ(t.AtCoords(i, 2), 0.0f);
      EXPECT_EQ(t.AtCoords(i, 3), 0.0f);
    }
    EXPECT_EQ(t.AtNum(n), 6);
    EXPECT_EQ(t.AtCoords(n, 1), 0.0f);
    EXPECT_EQ(t.AtCoords(n, 2), 600.0f);
    EXPECT_EQ(t.AtCoords(n, 3), 600.0f);
    EXPECT_EQ(t.CheckConnect(1, n), 1);
    EXPECT_EQ(t.CheckConnect(n, 1), 1);
  }

  TCTab source;
  FillTable(source, Cases);
  // What the MDL formats give back: an atom never given a mass number comes back as its
  // element's nominal mass (modulo 256); bonds both ways. The clear-text formats give back every
  // field, the bond as it is stored.
  TCTab mdl;
  mdl.CopyFrom(source);
  for (Integer i = 1; i <= mdl.NAtoms(); ++i)
    if (mdl.AtWeight(i) == 0)
      mdl.SetAtWeight(i, static_cast<Byte>(IntAtWeight(mdl.AtNum(i)) % 256));
  for (const auto& trip : RoundTrips()) {
    SCOPED_TRACE(trip.What);
    TCTab back;
    std::string text;
    ASSERT_TRUE(trip.Run(source, back, text)) << text;
    EXPECT_EQ(back.CompareWith(trip.Mdl ? mdl : source), 0) << text;
    if (trip.Mdl) {
      // No atom goes without a symbol: RDKit refuses a blank one.
      const std::vector<std::string> symbols = test::WrittenSymbols(text);
      ASSERT_EQ(symbols.size(), static_cast<std::size_t>(source.NAtoms()));
      for (const std::string& s : symbols) EXPECT_FALSE(s.empty()) << text;
    } else {
      // Every coordinate as it was, the sign of a zero included.
      std::vector<std::pair<Integer, Integer>> signs;
      for (Integer i = 1; i <= back.NAtoms(); ++i)
        for (Integer d = 1; d <= 3; ++d)
          if (std::signbit(back.AtCoords(i, d)) != std::signbit(source.AtCoords(i, d)))
            signs.push_back({i, d});
      EXPECT_TRUE(signs.empty()) << "atom " << signs.front().first << " axis "
                                 << signs.front().second << "\n"
                                 << text;
    }
  }
}

// Every element of the table, each as one record of its masses.
TEST(StructureFiles, EveryElementAndMassThroughEveryReaderAndWriter) {
  for (Integer z = 1; z <= 103; ++z) {
    SCOPED_TRACE(StringToUtf8(CElemSymb(z)));
    CheckRecord(ElementCases(z));
  }
}

TEST(StructureFiles, DeuteriumTritiumAndAtomsWithoutElement) {
  CheckRecord(OtherCases());
}

}  // namespace
}  // namespace kyt
