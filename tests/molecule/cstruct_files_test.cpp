// Connection-table readers and writers: MDL CTab blocks and molfiles (text files and
// streams), SD records with data items, and the clear-text "CONTAB" and "CTABG" records.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core/KYT_streams.h"
#include "molecule/KYT_cstruct.h"
#include "tests/molecule/ctab_builder.h"
#include "tests/molecule/ctab_files.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::Bond;
using test::BondsOf;
using test::Tab;

std::string DataPath(const std::string& name) {
  return std::string(KYT_TEST_DATA_DIR) + "/molecule/" + name;
}

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The text held in a text file, opened for reading.
using TFileInput = test::TReadFile;

// The same text as a memory stream at its start.
struct TStreamInput {
  TMemoryStream S;
  explicit TStreamInput(const std::string& Text) {
    if (!Text.empty()) S.Write(Text.data(), static_cast<Int64>(Text.size()));
    S.Seek(0, soBeginning);
  }
  String NextLine() {
    bool eos = false;
    return ReadLnStream(S, eos, 0);
  }
};

std::vector<std::pair<Integer, Integer>> AtomsOf(const TCTab& t) {
  std::vector<std::pair<Integer, Integer>> a;
  for (Integer i = 1; i <= t.NAtoms(); ++i) a.push_back({t.AtNum(i), t.AtCharge(i)});
  return a;
}

// Both directions of every bond, as the readers store them after MakeSymmetricConnections.
std::vector<Bond> Symmetric(const std::vector<Bond>& Bonds) {
  std::vector<Bond> e;
  for (const Bond& b : Bonds) {
    e.push_back(b);
    e.push_back({b.B, b.A, b.Type});
  }
  std::sort(e.begin(), e.end());
  return e;
}

// ---- molfiles written by RDKit and Open Babel ----------------------------------------------

struct TMolFixture {
  const char* File;
  std::vector<std::pair<Integer, Integer>> Atoms;  // atomic number, charge in the atom block
  std::vector<Bond> Bonds;
  std::vector<Integer> MassNumbers;  // empty: not checked
};

std::vector<Bond> Chain(Integer n) {
  std::vector<Bond> b;
  for (Integer i = 1; i < n; ++i) b.push_back({i, i + 1, 1});
  return b;
}

// Files made by tests/data/molecule/make_fixtures.py; atoms and bonds as RDKit lists them
// (Chem.MolFromMolFile(path, sanitize=False, removeHs=False)). RDKit writes charges only in
// "M  CHG" lines (its atom blocks hold charge code 0); Open Babel writes the charge codes too.
// Both write isotopes only in "M  ISO" lines.
const TMolFixture kMolFixtures[] = {
    {"rdkit_charged.mol",
     {{7, 1}, {6, 0}, {6, 0}, {8, 0}, {8, -1}},
     {{2, 3, 1}, {3, 4, 2}, {3, 5, 1}},
     {14, 12, 12, 16, 16}},
    {"obabel_charged.mol",
     {{7, 1}, {6, 0}, {6, 0}, {8, 0}, {8, -1}},
     {{2, 3, 1}, {3, 4, 2}, {3, 5, 1}},
     {}},
    {"rdkit_isotopes.mol",
     {{6, 0}, {6, 0}, {8, 0}, {8, 0}, {1, 0}},
     {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}, {4, 5, 1}},
     {13, 12, 16, 16, 2}},
    {"obabel_isotopes.mol",
     {{6, 0}, {6, 0}, {8, 0}, {8, 0}, {1, 0}},
     {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}, {4, 5, 1}},
     {13, 12, 16, 16, 2}},
    {"rdkit_pyridine.mol",
     {{6, 0}, {6, 0}, {6, 0}, {7, 0}, {6, 0}, {6, 0}},
     {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 1, 4}},
     {}},
    {"obabel_pyridine.mol",
     {{6, 0}, {6, 0}, {6, 0}, {7, 0}, {6, 0}, {6, 0}},
     {{1, 6, 2}, {1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 5, 2}, {5, 6, 1}},
     {}},
    {"rdkit_chain63.mol", std::vector<std::pair<Integer, Integer>>(63, {6, 0}), Chain(63), {}},
    {"obabel_chain63.mol", std::vector<std::pair<Integer, Integer>>(63, {6, 0}), Chain(63), {}},
};

void ExpectFixture(const TCTab& t, const TMolFixture& m) {
  EXPECT_EQ(AtomsOf(t), m.Atoms);
  EXPECT_EQ(BondsOf(t), Symmetric(m.Bonds));
  for (std::size_t i = 0; i < m.MassNumbers.size(); ++i)
    EXPECT_EQ(t.AtWeight(static_cast<Integer>(i + 1)), m.MassNumbers[i]) << i + 1;
  // Coordinates scaled to whole numbers 0..32767, the larger factor filling 800 wide or 600
  // high unless the cap at 32767 lowered it.
  Single maxX = 0, maxY = 0;
  for (Integer i = 1; i <= t.NAtoms(); ++i) {
    for (Integer d = 1; d <= 3; ++d) {
      const Single c = t.AtCoords(i, d);
      EXPECT_TRUE(c >= 0 && c <= 32767 && c == std::floor(c)) << i << " " << d << " " << c;
    }
    maxX = std::max(maxX, t.AtCoords(i, 1));
    maxY = std::max(maxY, t.AtCoords(i, 2));
  }
  EXPECT_TRUE(maxX == 800 || maxY == 600 || maxX == 32767 || maxY == 32767) << maxX << " " << maxY;
  EXPECT_EQ(t.CoordUnits(), cuUnknown);
}

TEST(MDLReaders, MolfilesOfRDKitAndOpenBabel) {
  for (const TMolFixture& m : kMolFixtures) {
    SCOPED_TRACE(m.File);
    const std::string text = Slurp(DataPath(m.File));
    const std::string name = text.substr(0, text.find('\n'));
    {
      SCOPED_TRACE("text file");
      TFileInput in(text);
      TCTab t;
      Integer changes = 0;
      t.OnChange = [&](TObject*) { ++changes; };
      ASSERT_TRUE(t.ReadFromMDLMolFile(in.F));
      // Once, at the end, so that a view repainting on OnChange shows the molecule.
      EXPECT_EQ(changes, 1);
      EXPECT_EQ(StringToUtf8(t.StrucName()), name);
      ExpectFixture(t, m);
      // The reader stops behind "M  END", the end of these files.
      EXPECT_TRUE(in.F.Eof());
    }
    {
      SCOPED_TRACE("stream");
      TStreamInput in(text);
      TCTab t;
      ASSERT_TRUE(t.ReadFromMDLMolStream(in.S));
      EXPECT_EQ(StringToUtf8(t.StrucName()), name);
      ExpectFixture(t, m);
      EXPECT_EQ(in.S.Position(), in.S.Size());
    }
  }
}

TEST(MDLReaders, SixtyFourAtomsAreRefused) {
  for (const char* file : {"rdkit_chain64.mol", "obabel_chain64.mol"}) {
    SCOPED_TRACE(file);
    const std::string text = Slurp(DataPath(file));
    TFileInput in(text);
    Tab t({8}, {});
    EXPECT_FALSE(t.ReadFromMDLMolFile(in.F));
    EXPECT_EQ(t.NAtoms(), 1);
    EXPECT_EQ(t.AtNum(1), 8);
    EXPECT_EQ(t.StrucName(), u"");  // nor the name of the refused file
    // Only the header and the counts line were consumed: the first atom line follows.
    EXPECT_EQ(in.F.ReadLn().substr(31, 1), u"C");
  }
}

// ---- hand-written CTab blocks ---------------------------------------------------------------

// An atom line of the V2000 layout.
std::string AtomLine(const char* x, const char* y, const char* z, const char* sym,
                     const char* massDiff = " 0", const char* code = "  0") {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%10s%10s%10s %-3s%s%s  0  0  0\n", x, y, z, sym, massDiff, code);
  return buf;
}

// The text a table's CTab writer gives.
std::string CTabText(const TCTab& t) {
  TMemoryStream s;
  t.WriteToMDLCTabStream(s);
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

struct TCTabCase {
  const char* What;
  std::string Text;
  bool Result;
  std::vector<std::pair<Integer, Integer>> Atoms;
  std::vector<Bond> Entries;                  // stored entries (atom, partner, type)
  std::vector<std::array<Single, 3>> Coords;  // empty: not checked
  std::vector<Integer> MassNumbers;           // empty: not checked
};

constexpr const char* kEnd = "M  END\n";

std::vector<TCTabCase> CTabCases() {
  const std::string twoC = AtomLine("0.0", "0.0", "0.0", "C") + AtomLine("1.0", "0.0", "0.0", "C");
  // What a refused block leaves: the table as it was (one hydrogen, Tab({1}, {})).
  const std::vector<std::pair<Integer, Integer>> none = {{1, 0}};
  return {
      // f = max(800 / 2, 600 / 1) = 600.
      {"scaled by the larger factor",
       "  2  1\n" + AtomLine("0.0", "0.0", "0.0", "C") + AtomLine("2.0", "1.0", "0.0", "C") +
           "  1  2  1\n" + kEnd,
       true,
       {{6, 0}, {6, 0}},
       {{1, 2, 1}, {2, 1, 1}},
       {{0, 0, 0}, {1200, 600, 0}},
       {}},
      // f = 6000 is capped to 32767 / 100: (100, 0.1) becomes (32767, 32.767 -> 33).
      {"capped factor",
       "  2  0\n" + AtomLine("0.0", "0.0", "0.0", "C") + AtomLine("100.0", "0.1", "0.0", "C") +
           kEnd,
       true,
       {{6, 0}, {6, 0}},
       {},
       {{0, 0, 0}, {32767, 33, 0}},
       {}},
      // Negative coordinates are shifted by their minimum; z scales with the same factor.
      {"shifted and z",
       "  2  0\n" + AtomLine("-1.0", "-3.0", "0.5", "C") + AtomLine("1.0", "-3.0", "1.0", "C") +
           kEnd,
       true,
       {{6, 0}, {6, 0}},
       {},
       {{0, 0, 0}, {800, 0, 200}},
       {}},
      {"one point",
       "  2  0\n" + AtomLine("5.0", "5.0", "5.0", "C") + AtomLine("5.0", "5.0", "5.0", "N") + kEnd,
       true,
       {{6, 0}, {7, 0}},
       {},
       {{0, 0, 0}, {0, 0, 0}},
       {}},
      {"charge codes",
       "  5  0\n" + AtomLine("0", "0", "0", "N", " 0", "  3") +
           AtomLine("0", "0", "0", "N", " 0", "  4") + AtomLine("0", "0", "0", "N", " 0", "  0") +
           AtomLine("0", "0", "0", "N", " 0", "  1") + AtomLine("0", "0", "0", "O", " 0", "  7") +
           kEnd,
       true,
       {{7, 1}, {7, 0}, {7, 0}, {7, 3}, {8, -3}},
       {},
       {},
       {}},
      {"mass differences and symbols",
       "  4  0\n" + AtomLine("0", "0", "0", "C", " 1") + AtomLine("0", "0", "0", "U", "-3") +
           AtomLine("0", "0", "0", "*") + AtomLine("0", "0", "0", "Cl", " 2") + kEnd,
       true,
       {{6, 0}, {92, 0}, {0, 0}, {17, 0}},
       {},
       {},
       {13, 235, 0, 37}},
      {"aromatic bond",
       "  3  2\n" + twoC + AtomLine("2.0", "0.0", "0.0", "C") + "  1  2  4\n  2  3  2\n" + kEnd,
       true,
       {{6, 0}, {6, 0}, {6, 0}},
       {{1, 2, 4}, {2, 1, 4}, {2, 3, 2}, {3, 2, 2}},
       {},
       {}},
      // Blank columns read as 0: a line that ends after its symbol is sound.
      {"short atom lines",
       std::string("  1  0\n    1.0000    2.0000    3.0000 N\n") + kEnd,
       true,
       {{7, 0}},
       {},
       {{0, 0, 0}},
       {14}},
      // Property lines: "M  CHG" replaces every atom-block charge (the first N's +1 becomes 0),
      // "M  ISO" the mass numbers of the atoms it names; other property lines are passed over.
      {"charges and isotopes in property lines",
       "  3  0\n" + AtomLine("0", "0", "0", "N", " 0", "  3") +
           AtomLine("0", "0", "0", "C", " 1", "  0") + AtomLine("0", "0", "0", "O", " 0", "  5") +
           "A    1\nalias text\nM  RAD  1   1   2\nM  CHG  1   2  -5\nM  CHG  1   3   7\n"
           "V    2 value\nS  SKP  1\nskipped\nM  ISO  2   1  15   3 130\n" +
           kEnd,
       true,
       {{7, 0}, {6, -5}, {8, 7}},
       {},
       {},
       {15, 13, 130}},
      // Faults that used to read as success: each gives False and leaves the table as it was.
      // Symbols of no element of 1..103: a typo, and rutherfordium and oganesson, which the
      // element table does not hold.
      {"unknown symbol",
       "  1  0\n" + AtomLine("0", "0", "0", "Xx") + kEnd,
       false,
       none,
       {},
       {},
       {}},
      {"element 104", "  1  0\n" + AtomLine("0", "0", "0", "Rf") + kEnd, false, none, {}, {}, {}},
      {"element 118", "  1  0\n" + AtomLine("0", "0", "0", "Og") + kEnd, false, none, {}, {}, {}},

      {"short bond block",
       "  3  2\n" + twoC + AtomLine("2.0", "0.0", "0.0", "O") + "  1  2  1\n",
       false,
       none,
       {},
       {},
       {}},
      {"no M  END", "  2  1\n" + twoC + "  1  2  1\n", false, none, {}, {}, {}},
      {"atom lines cut", "  3  0\n" + twoC, false, none, {}, {}, {}},
      {"line of no properties block", "  2  0\n" + twoC + "junk\n" + kEnd, false, none, {}, {}, {}},
      {"charge code 8",
       "  1  0\n" + AtomLine("0", "0", "0", "N", " 0", "  8") + kEnd,
       false,
       none,
       {},
       {},
       {}},
      {"charge code -4",
       "  1  0\n" + AtomLine("0", "0", "0", "N", " 0", " -4") + kEnd,
       false,
       none,
       {},
       {},
       {}},
      {"bond type 0", "  2  1\n" + twoC + "  1  2  0\n" + kEnd, false, none, {}, {}, {}},
      {"bond type above 4", "  2  1\n" + twoC + "  1  2  5\n" + kEnd, false, none, {}, {}, {}},
      {"bond from an atom to itself",
       "  2  1\n" + twoC + "  1  1  1\n" + kEnd,
       false,
       none,
       {},
       {},
       {}},
      // Atom numbers run to 999 in their columns: bonds to atoms beyond the table.
      {"bond to no atom",
       "  2  2\n" + twoC + "  1  2  1\n  1999  1\n" + kEnd,
       false,
       none,
       {},
       {},
       {}},
      {"column that is no number",
       "  2  1\n" + AtomLine("abc", "0.0", "0.0", "C") + AtomLine("1.0", "0.0", "0.0", "C") +
           "  1  2  1\n" + kEnd,
       false,
       none,
       {},
       {},
       {}},
      // "inf" is no number of the layout.
      {"inf",
       "  2  0\n" + AtomLine("+1.5E1", "inf", "0.0", "C") + AtomLine("1.0", "0.0", "0.0", "C") +
           kEnd,
       false,
       none,
       {},
       {},
       {}},
      {"M  CHG of no atom",
       "  2  0\n" + twoC + "M  CHG  1   3   1\n" + kEnd,
       false,
       none,
       {},
       {},
       {}},
      {"M  CHG count 9", "  2  0\n" + twoC + "M  CHG  9   1   1\n" + kEnd, false, none, {}, {}, {}},
      {"M  ISO mass 0", "  2  0\n" + twoC + "M  ISO  1   1   0\n" + kEnd, false, none, {}, {}, {}},
      {"M  CHG beyond a ShortInt",
       "  2  0\n" + twoC + "M  CHG  1   1 200\n" + kEnd,
       false,
       none,
       {},
       {},
       {}},
  };
}

// An exponent and a plus sign are numbers of the layout.
TEST(MDLReaders, NumberForms) {
  TStreamInput in("  2  0\n" + AtomLine("+1.5E1", "0.0", "0.0", "C") +
                  AtomLine("-0.5e1", "0.0", "0.0", "C") + kEnd);
  TCTab t;
  ASSERT_TRUE(t.ReadFromMDLCTabStream(in.S));
  EXPECT_EQ(t.AtCoords(1, 1), 800.0f);
  EXPECT_EQ(t.AtCoords(2, 1), 0.0f);
}

// Carbon 1 bonded to Bonds further carbons, named first or second on the bond lines.
std::string StarBlock(int Bonds, bool First) {
  std::string text = " 12" + std::string(Bonds < 10 ? "  " : " ") + std::to_string(Bonds) + "\n";
  for (int i = 0; i < 12; ++i) text += AtomLine("0", "0", "0", "C");
  for (int i = 2; i <= Bonds + 1; ++i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%3d%3d  1\n", First ? 1 : i, First ? i : 1);
    text += buf;
  }
  return text + kEnd;
}

// An atom with eleven bonds (the eleventh would find no slot) is refused, whichever end of the
// bond lines names it; ten are sound.
TEST(MDLReaders, EleventhBondIsRefused) {
  for (bool first : {true, false}) {
    SCOPED_TRACE(first ? "named first" : "named second");
    TStreamInput in(StarBlock(11, first));
    Tab t({8}, {});
    EXPECT_FALSE(t.ReadFromMDLCTabStream(in.S));
    EXPECT_EQ(AtomsOf(t), (std::vector<std::pair<Integer, Integer>>{{8, 0}}));  // as it was
    EXPECT_EQ(in.S.Position(), in.S.Size());  // the record is consumed all the same
    TStreamInput ten(StarBlock(10, first));
    EXPECT_TRUE(t.ReadFromMDLCTabStream(ten.S));
    EXPECT_EQ(t.NBonds(1), 10);
  }
}

// aspirin.mol cut after every line from the counts line on: never True, and the table left as
// it was (one oxygen, no name, no OnChange). rdkit_refused.sdf's first record is aspirin
// (make_property_fixtures.py).
TEST(MDLReaders, CutMolfilesAreRefused) {
  const std::string sdf = Slurp(DataPath("rdkit_refused.sdf"));
  const std::string mol = sdf.substr(0, sdf.find("M  END\n") + 7);
  std::vector<std::size_t> ends;  // the offset behind every line
  for (std::size_t p = mol.find('\n'); p != std::string::npos; p = mol.find('\n', p + 1))
    ends.push_back(p + 1);
  ASSERT_EQ(ends.size(), 4u + 13 + 13 + 1);
  for (std::size_t k = 3; k < ends.size(); ++k) {
    const std::string cut = mol.substr(0, ends[k]);
    const bool whole = k + 1 == ends.size();
    SCOPED_TRACE(k + 1);
    {
      TFileInput in(cut);
      Tab t({8}, {});
      Integer changes = 0;
      t.OnChange = [&](TObject*) { ++changes; };
      EXPECT_EQ(t.ReadFromMDLMolFile(in.F), whole);
      EXPECT_EQ(t.NAtoms(), whole ? 13 : 1);
      EXPECT_EQ(t.StrucName(), whole ? u"aspirin" : u"");
      EXPECT_EQ(changes, whole ? 1 : 0);
    }
    {
      TStreamInput in(cut);
      Tab t({8}, {});
      EXPECT_EQ(t.ReadFromMDLMolStream(in.S), whole);
      EXPECT_EQ(t.NAtoms(), whole ? 13 : 1);
    }
    {
      TStreamInput in(cut.substr(ends[2]));
      Tab t({8}, {});
      EXPECT_EQ(t.ReadFromMDLCTabStream(in.S), whole);
      EXPECT_EQ(t.NAtoms(), whole ? 13 : 1);
    }
    {
      TFileInput in(cut);
      Tab t({8}, {});
      TProps props;
      EXPECT_EQ(t.ReadFromMDLSDFile(in.F, props), whole);
      EXPECT_EQ(t.NAtoms(), whole ? 13 : 1);
    }
  }
}

TEST(MDLReaders, CTabEdgeCases) {
  for (const TCTabCase& c : CTabCases()) {
    SCOPED_TRACE(c.What);
    for (bool stream : {false, true}) {
      SCOPED_TRACE(stream ? "stream" : "text file");
      Tab t({1}, {});
      Boolean ok;
      if (stream) {
        TStreamInput in(c.Text);
        ok = t.ReadFromMDLCTabStream(in.S);
      } else {
        TFileInput in(c.Text);
        ok = t.ReadFromMDLCTabFile(in.F);
      }
      EXPECT_EQ(ok, c.Result);
      EXPECT_EQ(AtomsOf(t), c.Atoms);
      EXPECT_EQ(BondsOf(t), c.Entries);
      for (std::size_t i = 0; i < c.Coords.size(); ++i)
        for (Integer d = 1; d <= 3; ++d)
          EXPECT_EQ(t.AtCoords(static_cast<Integer>(i + 1), d), c.Coords[i][d - 1])
              << i + 1 << " " << d;
      for (std::size_t i = 0; i < c.MassNumbers.size(); ++i)
        EXPECT_EQ(t.AtWeight(static_cast<Integer>(i + 1)), c.MassNumbers[i]) << i + 1;
    }
  }
}

// A refused molfile leaves the table exactly as it was, its name included, and fires no
// OnChange: a V3000 file (its counts line holds 0 atoms), no atoms, 64 atoms, no "M  END", a
// query bond (type 8, "any"), a file cut in its atom block, an unknown element symbol.
TEST(MDLReaders, RefusedMolfileLeavesTheTableAsItWas) {
  const std::string head = "new\n  KYT\n\n";
  const std::string twoC = AtomLine("0.0", "0.0", "0.0", "C") + AtomLine("1.0", "0.0", "0.0", "C");
  const struct {
    const char* What;
    std::string Text;
  } cases[] = {
      {"V3000", head + "  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\n"
                       "M  V30 COUNTS 1 0 0 0 0\nM  V30 END CTAB\nM  END\n"},
      {"no atoms", head + "  0  0  0  0  0  0  0  0  0  0999 V2000\nM  END\n"},
      {"64 atoms", head + " 64  0\n"},
      {"no M  END", head + "  2  1\n" + twoC + "  1  2  1\n"},
      {"query bond", head + "  2  1\n" + twoC + "  1  2  8\n" + kEnd},
      {"cut", head + "  3  0\n" + twoC},
      {"unknown element", head + "  1  0\n" + AtomLine("0.0", "0.0", "0.0", "Xx") + kEnd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    for (bool stream : {false, true}) {
      SCOPED_TRACE(stream ? "stream" : "text file");
      Tab t({8, 6}, {{1, 2, 2}});
      t.SetStrucName(u"old");
      t.SetBinCASNr(64175);
      Tab before({8, 6}, {{1, 2, 2}});
      before.SetStrucName(u"old");
      before.SetBinCASNr(64175);
      Integer changes = 0;
      t.OnChange = [&](TObject*) { ++changes; };
      if (stream) {
        TStreamInput in(c.Text);
        EXPECT_FALSE(t.ReadFromMDLMolStream(in.S));
      } else {
        TFileInput in(c.Text);
        EXPECT_FALSE(t.ReadFromMDLMolFile(in.F));
      }
      EXPECT_EQ(t.CompareWith(before), 0);
      EXPECT_EQ(t.StrucName(), u"old");
      EXPECT_EQ(changes, 0);
    }
  }
}

TEST(MDLReaders, InvalidCountsLeaveTheTableAndConsumeOneLine) {
  for (const char* counts : {"  0  0", " 64  0", "abc", "", " -1  0"}) {
    SCOPED_TRACE(counts);
    const std::string text = std::string(counts) + "\nnext line\n";
    Tab t({8, 6}, {{1, 2, 2}});
    Integer changes = 0;
    t.OnChange = [&](TObject*) { ++changes; };
    TFileInput in(text);
    EXPECT_FALSE(t.ReadFromMDLCTabFile(in.F));
    EXPECT_EQ(in.F.ReadLn(), u"next line");
    EXPECT_EQ(t.NAtoms(), 2);
    EXPECT_EQ(changes, 0);
    TStreamInput s(text);
    EXPECT_FALSE(t.ReadFromMDLCTabStream(s.S));
    EXPECT_EQ(s.NextLine(), u"next line");
  }
}

TEST(MDLReaders, RecordsOneAfterAnother) {
  const std::string one = "first\n\n\n  1  0\n" + AtomLine("0", "0", "0", "O") + kEnd;
  const std::string two = "second\n\n\n  2  1\n" + AtomLine("0", "0", "0", "C") +
                          AtomLine("1", "0", "0", "N") + "  1  2  3\nM  END";  // no last line end
  TStreamInput in(one + two);
  TCTab t;
  ASSERT_TRUE(t.ReadFromMDLMolStream(in.S));
  EXPECT_EQ(t.StrucName(), u"first");
  ASSERT_TRUE(t.ReadFromMDLMolStream(in.S));
  EXPECT_EQ(t.StrucName(), u"second");
  EXPECT_EQ(BondsOf(t), Symmetric({{1, 2, 3}}));
  EXPECT_EQ(t.AtCoords(2, 1), 800.0f);
}

// "D" and "T" were read as element 0, which the writers put down with a blank symbol that RDKit
// refuses. They are hydrogen of mass 2 and 3, as RDKit and Open Babel read them. The mass
// difference of such an atom line is not added: Open Babel drops it, RDKit adds it to
// hydrogen's 1 ("T" with 1 is 2 there, "D" with -1 plain hydrogen), so it has no one meaning.
// An "M  ISO" line gives the mass, as in both programs ("D" with "M  ISO" 3 is 3).
TEST(MDLReaders, DeuteriumAndTritiumAreHydrogenIsotopes) {
  const struct {
    const char* Sym;
    const char* MassDiff;
    const char* Iso;
    Integer Mass;
  } cases[] = {
      {"D", " 0", "", 2},
      {"T", " 0", "", 3},
      {"D", " 1", "", 2},
      {"T", " 1", "", 3},
      {"D", "-1", "", 2},
      {"D", " 0", "M  ISO  1   2   3\n", 3},
      {"T", " 0", "M  ISO  1   2 200\n", 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Sym) + c.MassDiff + " " + c.Iso);
    const std::string mol = "CH3D\n  KYT\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n" +
                            AtomLine("0.0000", "0.0000", "0.0000", "C") +
                            AtomLine("1.0000", "0.0000", "0.0000", c.Sym, c.MassDiff) +
                            "  1  2  1  0\n" + c.Iso + kEnd;
    for (const auto& reader : test::MolReaders()) {
      SCOPED_TRACE(reader.What);
      TCTab t;
      ASSERT_TRUE(reader.Read(t, mol));
      EXPECT_EQ(AtomsOf(t), (std::vector<std::pair<Integer, Integer>>{{6, 0}, {1, 0}}));
      EXPECT_EQ(t.AtWeight(2), c.Mass);
      // Written back as hydrogen with its mass in "M  ISO".
      const std::string text = CTabText(t);
      EXPECT_NE(text.find(" H   "), std::string::npos) << text;
      EXPECT_NE(text.find("M  ISO  1   2" + std::string(c.Mass < 10 ? "   " : " ") +
                          std::to_string(c.Mass) + "\r\n"),
                std::string::npos)
          << text;
    }
  }
}

// An atom line's mass difference is added to the nominal mass; a sum of 0 (hydrogen -1) is an
// atom without a mass number, as RDKit and Open Babel read it (no isotope), but a negative one
// (hydrogen -2, which RDKit reads as isotope 65535 and Open Babel drops) was held as byte 255,
// hydrogen 255: such a record is refused. A difference of 99 is the largest that the byte
// holds for a heavy element: uranium 99 is 337, held as 81 and written back in "M  ISO".
TEST(MDLReaders, MassDifferencesOfTheAtomLine) {
  const struct {
    const char* Sym;
    const char* MassDiff;
    bool Result;
    Integer AtWeight;
    const char* Iso;  // the "M  ISO" line written back
  } cases[] = {
      {"H", "-1", true, 0, ""},
      {"H", "-2", false, 0, ""},
      {"H", "-9", false, 0, ""},
      {"He", "-4", true, 0, ""},
      {"He", "-5", false, 0, ""},
      {"U", "99", true, 81, "M  ISO  1   1 337\r\n"},
      {"Gd", "99", true, 1, "M  ISO  1   1 257\r\n"},
      {"*", " 5", true, 5, "M  ISO  1   1   5\r\n"},
      {"*", "-1", false, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Sym) + " " + c.MassDiff);
    const std::string mol = "m\n\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n" +
                            AtomLine("0.0000", "0.0000", "0.0000", c.Sym, c.MassDiff) + kEnd;
    for (const auto& reader : test::MolReaders()) {
      SCOPED_TRACE(reader.What);
      TCTab t;
      EXPECT_EQ(reader.Read(t, mol), c.Result);
      if (!c.Result) {
        EXPECT_EQ(t.NAtoms(), 0);
        continue;
      }
      EXPECT_EQ(t.AtWeight(1), c.AtWeight);
      const std::string text = CTabText(t);
      EXPECT_EQ(text.substr(text.find("\r\n", text.find("\r\n") + 2) + 2),
                std::string(c.Iso) + "M  END\r\n");
    }
  }
}

// ---- SD records -----------------------------------------------------------------------------

TEST(SDReader, RecordsOfRDKitWithDataItems) {
  TFileInput in(Slurp(DataPath("rdkit_records.sdf")));
  TCTab t;
  Integer changes = 0;
  t.OnChange = [&](TObject*) { ++changes; };
  TProps props;
  // ethanol: MELTP -114.1, BOILP 78.37, CAS_RN 64-17-5.
  ASSERT_TRUE(t.ReadFromMDLSDFile(in.F, props));
  EXPECT_EQ(t.StrucName(), u"ethanol");
  EXPECT_EQ(AtomsOf(t), (std::vector<std::pair<Integer, Integer>>{{6, 0}, {6, 0}, {8, 0}}));
  EXPECT_EQ(BondsOf(t), Symmetric({{1, 2, 1}, {2, 3, 1}}));
  // y from -0.25 to 0.5 gives the larger factor, 600 / 0.75 = 800.
  EXPECT_EQ(t.AtCoords(2, 2), 600.0f);
  EXPECT_EQ(props[1].ID.View(), "MELTP");
  EXPECT_EQ(props[1].Par, -114.1);
  EXPECT_EQ(props[2].ID.View(), "BOILP");
  EXPECT_EQ(props[2].Par, 78.37);
  EXPECT_EQ(props[3].ID.View(), "");
  EXPECT_EQ(t.CASNr(), u"64-17-5");
  // benzene: CASREGNR 71-43-2, DENSI 0.8765; NOTE is no numeric item.
  changes = 0;
  ASSERT_TRUE(t.ReadFromMDLSDFile(in.F, props));
  EXPECT_EQ(changes, 1);  // once, at the end
  EXPECT_EQ(t.StrucName(), u"benzene");
  EXPECT_EQ(BondsOf(t),
            Symmetric({{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 1, 4}}));
  EXPECT_EQ(props[1].ID.View(), "DENSI");
  EXPECT_EQ(props[1].Par, 0.8765);
  EXPECT_EQ(props[2].ID.View(), "");
  EXPECT_EQ(t.BinCASNr(), 71432);
  // No atoms: False, the table is left as it was (benzene), and the record is consumed up to
  // "$$$$".
  EXPECT_FALSE(t.ReadFromMDLSDFile(in.F, props));
  EXPECT_EQ(t.StrucName(), u"benzene");
  EXPECT_EQ(t.NAtoms(), 6);
  EXPECT_EQ(t.BinCASNr(), 71432);
  EXPECT_EQ(props[1].ID.View(), "MELTP");
  EXPECT_EQ(props[1].Par, 1.0);
  // water: the CAS number 7732-18-4 fails its check and is ignored.
  ASSERT_TRUE(t.ReadFromMDLSDFile(in.F, props));
  EXPECT_EQ(t.StrucName(), u"water");
  EXPECT_EQ(t.NAtoms(), 1);
  EXPECT_EQ(t.BinCASNr(), 0);
  EXPECT_EQ(props[1].Par, 0.0);
  EXPECT_TRUE(in.F.Eof());
  EXPECT_FALSE(t.ReadFromMDLSDFile(in.F, props));
}

// Record 2 of rdkit_refused.sdf is cholesterol with its hydrogens, 74 atoms: refused, the table
// left as it was (aspirin, record 1, name included, no OnChange), the data items still read,
// and the reader on record 3 (make_property_fixtures.py).
TEST(SDReader, RefusedRecordLeavesTheTableAsItWas) {
  TFileInput in(Slurp(DataPath("rdkit_refused.sdf")));
  TCTab t;
  TProps props;
  ASSERT_TRUE(t.ReadFromMDLSDFile(in.F, props));
  EXPECT_EQ(t.StrucName(), u"aspirin");
  Integer changes = 0;
  t.OnChange = [&](TObject*) { ++changes; };
  EXPECT_FALSE(t.ReadFromMDLSDFile(in.F, props));
  EXPECT_EQ(t.NAtoms(), 13);
  EXPECT_EQ(t.StrucName(), u"aspirin");
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(props[1].ID.View(), "MELTP");
  ASSERT_TRUE(t.ReadFromMDLSDFile(in.F, props));
  EXPECT_EQ(t.StrucName(), u"caffeine");
  EXPECT_EQ(t.NAtoms(), 14);
}

// Charges and isotopes that RDKit writes only in "M  CHG" and "M  ISO" lines; formulas and
// weights as RDKit gives them (make_property_fixtures.py: CalcMolFormula, Descriptors.MolWt).
// Before these lines were read, sodium acetate came out as C2H4O2Na of 83.04.
TEST(MDLReaders, PropertyLinesOfRDKit) {
  struct TCase {
    const char* File;
    std::vector<std::pair<Integer, Integer>> Atoms;
    std::vector<Integer> MassNumbers;
    std::vector<std::array<Integer, 3>> Formula;  // element, mass number, count
    Double Weight;
  };
  const TCase cases[] = {
      {"rdkit_sodium_acetate.mol",
       {{6, 0}, {6, 0}, {8, 0}, {8, -1}, {11, 1}},
       {12, 12, 16, 16, 23},
       {{{6, 12, 2}}, {{1, 1, 3}}, {{8, 16, 2}}, {{11, 23, 1}}},
       82.034},
      {"rdkit_zwitterion.mol",
       {{7, 1}, {6, 0}, {6, 0}, {8, 0}, {8, -1}},
       {14, 12, 12, 16, 16},
       {{{6, 12, 2}}, {{1, 1, 5}}, {{7, 14, 1}}, {{8, 16, 2}}},
       75.067},
      {"rdkit_labelled.mol",
       {{6, 0}, {8, 0}},
       {13, 18},
       {{{6, 13, 1}}, {{1, 1, 4}}, {{8, 18, 1}}},
       -1},
      {"rdkit_ferricyanide.mol",
       {{26, -3},
        {6, 0},
        {7, 0},
        {6, 0},
        {7, 0},
        {6, 0},
        {7, 0},
        {6, 0},
        {7, 0},
        {6, 0},
        {7, 0},
        {6, 0},
        {7, 0}},
       {},
       {{{6, 12, 6}}, {{7, 14, 6}}, {{26, 56, 1}}},
       211.953},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    TStreamInput in(Slurp(DataPath(c.File)));
    TCTab t;
    ASSERT_TRUE(t.ReadFromMDLMolStream(in.S));
    EXPECT_EQ(AtomsOf(t), c.Atoms);
    for (std::size_t i = 0; i < c.MassNumbers.size(); ++i)
      EXPECT_EQ(t.AtWeight(static_cast<Integer>(i + 1)), c.MassNumbers[i]) << i + 1;
    TFormulaRec f;
    ASSERT_TRUE(t.CalcMolecularFormula(f));
    std::vector<std::array<Integer, 3>> formula;
    for (Integer k = 1; k <= f.FLeng; ++k) formula.push_back({f.AtNum[k], f.AtWgt[k], f.AtCnt[k]});
    EXPECT_EQ(formula, c.Formula);
    // The element table's older average weights differ from RDKit's in the third decimal.
    if (c.Weight > 0) {
      EXPECT_NEAR(t.CalcChemMolWeight(), c.Weight, 0.01);
    }
  }
}

TEST(SDReader, HandWrittenRecords) {
  // The file ends right after the bond lines: the record is cut, False, the table as it was.
  {
    TFileInput in(
        "x\n\n\n  2  1\n    1.0000    0.0000    0.0000 C   0  0\n"
        "    0.0000    0.0000    0.0000 O   0  0\n  1  2  2\n");
    Tab t({6}, {});
    TProps props;
    EXPECT_FALSE(t.ReadFromMDLSDFile(in.F, props));
    EXPECT_EQ(AtomsOf(t), (std::vector<std::pair<Integer, Integer>>{{6, 0}}));
    EXPECT_EQ(t.StrucName(), u"");
  }
  // "$$$$" where "M  END" was due ends the record: refused, the next record follows.
  {
    TFileInput in(
        "x\n\n\n  1  0\n    1.0000    0.0000    0.0000 C   0  0\n$$$$\n"
        "y\n\n\n  1  0\n    1.0000    0.0000    0.0000 N   0  0\nM  END\n$$$$\n");
    TCTab t;
    TProps props;
    EXPECT_FALSE(t.ReadFromMDLSDFile(in.F, props));
    EXPECT_EQ(t.NAtoms(), 0);
    EXPECT_TRUE(t.ReadFromMDLSDFile(in.F, props));
    EXPECT_EQ(t.StrucName(), u"y");
    EXPECT_EQ(t.AtNum(1), 7);
  }
  // Data items in the form "> <NAME>", more than twenty of them, and a bond to atom 9.
  {
    std::string text =
        "y\n\n\n  2  2\n    1.0000    0.0000    0.0000 C   0  3\n"
        "    0.0000    0.0000    0.0000 O   1  0\n  1  2  1\n  1  9  1\nM  END\n> "
        "<MELTP>\n123.5\n\n";
    for (int i = 0; i < 21; ++i) text += "> <dipol>\n" + std::to_string(i) + " D\n\n";
    text += "$$$$\nnext\n";
    TFileInput in(text);
    TCTab t;
    TProps props;
    props[5].ID = "OLD";
    EXPECT_FALSE(t.ReadFromMDLSDFile(in.F, props));
    EXPECT_EQ(t.NAtoms(), 0);
    EXPECT_EQ(props[1].ID.View(), "MELTP");
    EXPECT_EQ(props[1].Par, 123.5);
    for (Integer k = 2; k <= 20; ++k) {
      EXPECT_EQ(props[k].ID.View(), "DIPOL") << k;
      EXPECT_EQ(props[k].Par, k - 2) << k;
    }
    EXPECT_EQ(in.F.ReadLn(), u"next");
  }
  // A value that is no number raises the text file's error.
  {
    TFileInput in(
        "z\n\n\n  1  0\n    0.0000    0.0000    0.0000 C   0  0\nM  END\n"
        "> <BOILP>\nunknown\n$$$$\n");
    TCTab t;
    TProps props;
    KYT_EXPECT_RAISES(t.ReadFromMDLSDFile(in.F, props), EInOutError, "Invalid numeric format");
  }
}

// A record whose number does not convert raised the error with the file still inside that
// record: a caller who caught it and read on got an empty table carrying the next record's data
// items, and that record was lost. Now the error comes once the record has been read to its
// "$$$$", so records 3 and 4 are read whole. Record 2 fails in each of the ways below; the data
// items that did convert stay in Props.
TEST(SDReader, RecordWithABadNumberLosesNoOtherRecord) {
  // Two atoms, C at the origin and O at x = 1.5: f = 800 / 1.5, so O is at x = 800.
  const auto Record = [](const std::string& Name, const std::string& Atom2, const std::string& Bond,
                         const std::string& Items) {
    return Name + "\n  KYT\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n" +
           "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n" + Atom2 +
           Bond + "M  END\n" + Items + "$$$$\n";
  };
  const std::string atom2 =
      "    1.5000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n";
  const std::string bond = "  1  2  2  0\n";
  const auto Items = [](const std::string& Meltp) {
    return "> <MELTP>\n" + Meltp + "\n\n> <BOILP>\n99\n\n";
  };
  const struct {
    const char* What;
    std::string Second;
    std::vector<std::pair<std::string, Double>> Props;  // Props of record 2 after the error
  } cases[] = {
      {"melting range", Record("second", atom2, bond, Items("152-154")), {{"BOILP", 99}}},
      {"empty value", Record("second", atom2, bond, Items("")), {{"BOILP", 99}}},
      {"empty value before the record end",
       Record("second", atom2, bond, "> <BOILP>\n99\n\n> <MELTP>\n\n"),
       {{"BOILP", 99}}},
      {"bad atom line",
       Record("second", "    1.5000    zero    0.0000 O   0  0\n", bond, Items("20")),
       {{"MELTP", 20}, {"BOILP", 99}}},
      {"bad bond line",
       Record("second", atom2, "  1  x  2  0\n", Items("20")),
       {{"MELTP", 20}, {"BOILP", 99}}},
      // The atom block ends early: "$$$$" stands where a number is due.
      {"record end in the atom block",
       "second\n  KYT\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
       "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n$$$$\n",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TFileInput in(Record("first", atom2, bond, Items("10")) + c.Second +
                  Record("third", atom2, bond, Items("30")) +
                  Record("fourth", atom2, bond, Items("40")));
    TCTab t;
    TProps props;
    ASSERT_TRUE(t.ReadFromMDLSDFile(in.F, props));
    EXPECT_EQ(t.StrucName(), u"first");
    Integer changes = 0;
    t.OnChange = [&](TObject*) { ++changes; };
    KYT_EXPECT_RAISES_CODE(t.ReadFromMDLSDFile(in.F, props), EInOutError, u"Invalid numeric format",
                           106);
    // The table stays as the first record left it.
    EXPECT_EQ(t.NAtoms(), 2);
    EXPECT_EQ(t.StrucName(), u"first");
    EXPECT_EQ(changes, 0);
    for (Integer k = 1; k <= 20; ++k) {
      const auto u = static_cast<std::size_t>(k - 1);
      EXPECT_EQ(props[k].ID.View(), u < c.Props.size() ? c.Props[u].first : "") << k;
      if (u < c.Props.size()) EXPECT_EQ(props[k].Par, c.Props[u].second) << k;
    }
    for (const auto& [name, meltp] : {std::pair{u"third", 30.0}, std::pair{u"fourth", 40.0}}) {
      ASSERT_TRUE(t.ReadFromMDLSDFile(in.F, props)) << StringToUtf8(name);
      EXPECT_EQ(t.StrucName(), name);
      EXPECT_EQ(AtomsOf(t), (std::vector<std::pair<Integer, Integer>>{{6, 0}, {8, 0}}));
      EXPECT_EQ(BondsOf(t), Symmetric({{1, 2, 2}}));
      EXPECT_EQ(t.AtCoords(2, 1), 800.0f);
      EXPECT_EQ(props[1].ID.View(), "MELTP");
      EXPECT_EQ(props[1].Par, meltp);
      EXPECT_EQ(props[2].ID.View(), "BOILP");
      EXPECT_EQ(props[2].Par, 99.0);
    }
    EXPECT_TRUE(in.F.Eof());
  }
}

// SD atom lines were read as free-format numbers: a coordinate that fills its ten columns, as
// RDKit and Open Babel write -1000.0000 and 12345.6789, ran into the field before it
// ("12345.6789-1000.0000" is no number) and the record raised "Invalid numeric format"; a
// short line took the next line's numbers. They are read by their columns, as the molfile
// readers read them, so that every MDL reader gives the same table. Scaling by hand for the
// filled fields: C at (12345.6789, -1000, -1000), O at the origin; f = the larger of
// 800 / 12345.6789 and 600 / 1000, 0.6, so C is at (Round(7407.407), 0, 0) and O at
// (0, 600, 600). The mass difference and charge code are two and three columns: the line that
// free format read as a mass difference of 2147483647 has the charge code 474 and is refused.
TEST(SDReader, AtomLinesAreReadByColumns) {
  const struct {
    const char* What;
    std::string Atoms;
    bool Result;
    std::vector<std::array<Single, 3>> Coords;
  } cases[] = {
      {"coordinates filling their fields",
       "12345.6789-1000.0000-1000.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
       "    0.0000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n",
       true,
       {{7407, 0, 0}, {0, 600, 600}}},
      {"a short atom line",
       "    0.0000    0.0000    0.0000 C\n    1.5000    0.0000    0.0000 O   0  0\n",
       true,
       {{0, 0, 0}, {800, 0, 0}}},
      {"mass difference and charge code in their columns",
       "    0.0000    0.0000    0.0000 C   2147483647  0\n"
       "    1.5000    0.0000    0.0000 O   0  0\n",
       false,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string mol = "co\n  KYT\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n" + c.Atoms +
                            "  1  2  2  0\n" + kEnd;
    for (const auto& reader : test::MolReaders()) {
      SCOPED_TRACE(reader.What);
      TCTab t;
      ASSERT_EQ(reader.Read(t, mol), c.Result);
      if (!c.Result) continue;
      EXPECT_EQ(AtomsOf(t), (std::vector<std::pair<Integer, Integer>>{{6, 0}, {8, 0}}));
      EXPECT_EQ(BondsOf(t), Symmetric({{1, 2, 2}}));
      for (Integer i = 1; i <= 2; ++i)
        for (Integer d = 1; d <= 3; ++d)
          EXPECT_EQ(t.AtCoords(i, d), c.Coords[static_cast<std::size_t>(i - 1)][d - 1])
              << i << " " << d;
    }
  }
}

// A data item's value line that is "$$$$" is the record's end: the CAS number reader took it as
// its value and a numeric item as a number that did not convert, and both read on into the next
// record as data lines, so that the next record was lost. A numeric item whose header is the
// file's last line stored 0 and the record was taken. Now no line of the next record is read; a
// numeric item without a value is a value that is no number (the error is raised once the
// record has ended, the record refused, as for an empty value line); a CAS item without a value
// sets nothing.
TEST(SDReader, DataItemsEndAtTheRecordEnd) {
  const std::string record =
      "first\n  KYT\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\nM  END\n"
      "> <BOILP>\n99\n\n";
  const struct {
    const char* What;
    std::string Items;
    bool Next;    // another record follows
    bool Raises;  // "Invalid numeric format" for the first record
  } cases[] = {
      {"CAS number", "> <CAS_RN>\n$$$$\n", true, false},
      {"CAS number, other name", ">  <CASREGNR>  (1)\n  $$$$\n", true, false},
      {"numeric item", "> <MELTP>\n$$$$\n", true, true},
      {"CAS number on the last line", "> <CAS_RN>\n", false, false},
      {"numeric item on the last line", "> <MELTP>", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TFileInput in(record + c.Items + (c.Next ? test::kNextSDRecord : ""));
    TCTab t;
    TProps props;
    if (c.Raises) {
      KYT_EXPECT_RAISES_CODE(t.ReadFromMDLSDFile(in.F, props), EInOutError,
                             u"Invalid numeric format", 106);
      EXPECT_EQ(t.NAtoms(), 0);
    } else {
      EXPECT_TRUE(t.ReadFromMDLSDFile(in.F, props));
      EXPECT_EQ(t.StrucName(), u"first");
      EXPECT_EQ(t.BinCASNr(), 0);
    }
    // Only the item that has a value.
    EXPECT_EQ(props[1].ID.View(), "BOILP");
    EXPECT_EQ(props[1].Par, 99.0);
    EXPECT_EQ(props[2].ID.View(), "");
    if (c.Next) {
      ASSERT_TRUE(t.ReadFromMDLSDFile(in.F, props));
      EXPECT_EQ(t.StrucName(), u"next");
      EXPECT_EQ(t.AtNum(1), 7);
    }
    EXPECT_TRUE(in.F.Eof());
  }
}

// Coordinates of 1e308 and -1e308 span more than a Double: the scaling factor became 0 and the
// far atom's coordinate infinity times 0, stored as -9.2e18, and the record was taken. Such a
// record is refused by every MDL reader, whichever axis the span lies on; a span of 2e307 still
// scales: on x, f = 800 / 2e307 puts the far atom at x = 800; on y, 600 / 2e307 puts it at 600; on
// z, which gives no factor of its own, f stays 0 and both atoms lie at the origin.
TEST(MDLReaders, CoordinateSpanBeyondTheDoubleRange) {
  const struct {
    const char* Low;
    const char* High;
    bool Read;
  } cases[] = {
      {"-1.00E+308", " 1.00E+308", false},
      {"-1.00E+307", " 1.00E+307", true},
  };
  const Single farOfAxis[] = {800, 600, 0};
  for (const auto& c : cases) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
      SCOPED_TRACE(std::string(c.High) + " on axis " + std::to_string(axis + 1));
      std::array<std::string, 3> low = {"    0.0000", "    0.0000", "    0.0000"};
      std::array<std::string, 3> high = low;
      low[axis] = c.Low;
      high[axis] = c.High;
      const std::string text = "span\n\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n" + low[0] +
                               low[1] + low[2] + " C   0  0  0\n" + high[0] + high[1] + high[2] +
                               " C   0  0  0\n  1  2  1\nM  END\n$$$$\n";
      TStreamInput stream(text);
      TCTab t;
      EXPECT_EQ(t.ReadFromMDLMolStream(stream.S), c.Read);
      TFileInput file(text);
      TCTab fromFile;
      EXPECT_EQ(fromFile.ReadFromMDLMolFile(file.F), c.Read);
      TFileInput sd(text);
      TCTab fromSD;
      TProps props;
      EXPECT_EQ(fromSD.ReadFromMDLSDFile(sd.F, props), c.Read);
      EXPECT_TRUE(sd.F.Eof());
      for (const TCTab* m : {&t, &fromFile, &fromSD}) {
        ASSERT_EQ(m->NAtoms(), c.Read ? 2 : 0);
        if (c.Read) {
          for (Integer d = 1; d <= 3; ++d) {
            EXPECT_EQ(m->AtCoords(1, d), 0.0f);
            EXPECT_EQ(m->AtCoords(2, d), d == static_cast<Integer>(axis + 1) ? farOfAxis[axis] : 0)
                << d;
          }
        }
      }
    }
  }
}

// Coordinates that all lie beyond 1e10 (or below -1e10) on an axis: the bounds began at -1e10
// and 1e10, which such coordinates never replace, so x = 1e20 and 2e20 were scaled from a
// minimum of 1e10 (to 400 and 800). By hand: the span is 1e20, the factor 800 / 1e20 on x
// (600 / 1e20 on y), the near atom at 0 and the far one at 800 (600); z gives no factor.
TEST(MDLReaders, CoordinatesAllBeyondTenToTheTen) {
  const struct {
    const char* Near;
    const char* Far;
  } cases[] = {
      {"  1.00E+20", "  2.00E+20"}, {" -2.00E+20", " -1.00E+20"}, {" 1.00E+300", " 3.00E+300"}};
  const Single farOfAxis[] = {800, 600};
  for (const auto& c : cases) {
    for (std::size_t axis = 0; axis < 2; ++axis) {
      SCOPED_TRACE(std::string(c.Far) + " on axis " + std::to_string(axis + 1));
      std::array<std::string, 3> near = {"    0.0000", "    0.0000", "    0.0000"};
      std::array<std::string, 3> far = near;
      near[axis] = c.Near;
      far[axis] = c.Far;
      const std::string text = "far\n\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n" + near[0] +
                               near[1] + near[2] + " C   0  0  0\n" + far[0] + far[1] + far[2] +
                               " C   0  0  0\n  1  2  1\nM  END\n$$$$\n";
      TStreamInput stream(text);
      TCTab t;
      ASSERT_TRUE(t.ReadFromMDLMolStream(stream.S));
      TFileInput file(text);
      TCTab fromFile;
      ASSERT_TRUE(fromFile.ReadFromMDLMolFile(file.F));
      TFileInput sd(text);
      TCTab fromSD;
      TProps props;
      ASSERT_TRUE(fromSD.ReadFromMDLSDFile(sd.F, props));
      for (const TCTab* m : {&t, &fromFile, &fromSD})
        for (Integer d = 1; d <= 3; ++d) {
          EXPECT_EQ(m->AtCoords(1, d), 0.0f) << d;
          EXPECT_EQ(m->AtCoords(2, d), d == static_cast<Integer>(axis + 1) ? farOfAxis[axis] : 0)
              << d;
        }
    }
  }
}

// A header line of "$$$$" (the name, the program or the comment line) is a header line, not the
// record's end: RDKit's SDMolSupplier and Open Babel (pybel.readfile "sdf") read these files,
// run once, as the records named "$$$$" and "second" with one atom each, and as one record
// named "first" whose program or comment line is "$$$$". The reader refused the record named
// "$$$$" and read its program line on as the name of another record.
TEST(SDReader, HeaderLinesOfDollarSignsAreNoRecordEnd) {
  const std::string atom =
      "\n  1  0  0  0  0  0  0  0  0  0999 V2000\n    0.0000    0.0000    0.0000 ";
  const struct {
    const char* What;
    std::string Text;
    std::vector<std::pair<std::string, Byte>> Records;  // name and element of each record
  } cases[] = {
      {"name line",
       "$$$$\n  prog\n" + atom + "C   0  0  0\nM  END\n$$$$\nsecond\n  prog\n" + atom +
           "N   0  0  0\nM  END\n$$$$\n",
       {{"$$$$", 6}, {"second", 7}}},
      {"program line", "first\n$$$$\n" + atom + "C   0  0  0\nM  END\n$$$$\n", {{"first", 6}}},
      {"comment line",
       "first\n  prog\n$$$$" + atom + "C   0  0  0\nM  END\n$$$$\n",
       {{"first", 6}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TFileInput in(c.Text);
    for (const auto& [name, element] : c.Records) {
      TCTab t;
      TProps props;
      ASSERT_TRUE(t.ReadFromMDLSDFile(in.F, props)) << name;
      EXPECT_EQ(StringToUtf8(t.StrucName()), name);
      ASSERT_EQ(t.NAtoms(), 1);
      EXPECT_EQ(t.AtNum(1), element);
    }
    EXPECT_TRUE(in.F.Eof());
  }
}

// A narrow drawing: after the reader's scaling a coordinate is 32767, which the writers wrote as
// "32767.0000", filling its ten columns, so that the record written could not be read back
// ("Invalid numeric format"). Scaling by hand: f = max(800 / 0.01, 600 / 2) = 80000, lowered to
// 32767 / 2 = 16383.5, so atom 2 is at (0.01 * 16383.5 = 163.835 -> 164, 32767); read back,
// f = max(800 / 164, 600 / 32767) is lowered to 32767 / 32767 = 1 and keeps those coordinates.
TEST(SDReader, NarrowDrawingReadsBackAfterWriting) {
  TFileInput in(
      "t\n  x\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 C   0  0\n    0.0100    2.0000    0.0000 C   0  0\n"
      "  1  2  1  0\nM  END\n$$$$\n");
  TCTab t;
  TProps props;
  ASSERT_TRUE(t.ReadFromMDLSDFile(in.F, props));
  const std::vector<std::array<Single, 3>> Coords = {{0, 0, 0}, {164, 32767, 0}};
  const auto CoordsOf = [](const TCTab& m) {
    std::vector<std::array<Single, 3>> c;
    for (Integer i = 1; i <= m.NAtoms(); ++i)
      c.push_back({m.AtCoords(i, 1), m.AtCoords(i, 2), m.AtCoords(i, 3)});
    return c;
  };
  EXPECT_EQ(CoordsOf(t), Coords);
  TextFile out;
  out.AssignFile(in.Dir.U("back.sdf"));
  out.Rewrite();
  t.WriteToMDLMolFile(out, "AB", u"KYT", 1, u"");
  out.WriteLn(u"$$$$");
  out.CloseFile();
  EXPECT_NE(in.Dir.Get("back.sdf").find("\r\n  164.0000 32767.000    0.0000 C   0  0"),
            std::string::npos);
  out.Reset();
  TCTab back;
  ASSERT_TRUE(back.ReadFromMDLSDFile(out, props));
  out.CloseFile();
  EXPECT_EQ(back.StrucName(), u"t");
  EXPECT_EQ(BondsOf(back), Symmetric({{1, 2, 1}}));
  EXPECT_EQ(CoordsOf(back), Coords);
}

// SD files that each begin with a UTF-8 byte order mark, joined (cat a.sdf b.sdf): the mark
// then stands at the start of a later record's name line. RDKit (SDMolSupplier) and Open Babel
// (obabel -osmi) read the four records of rdkit_records.sdf so joined as four records with the
// same atoms and data items, keeping U+FEFF in front of each name; the mark is no part of a
// name, so the readers here drop it and the records read as they do without it; a name line
// behind it that is no valid UTF-8 (a record of an older file) is read as Windows-1252, as it
// would be without the mark.
TEST(SDReader, ByteOrderMarksOfJoinedFiles) {
  const std::string Bom = "\xEF\xBB\xBF";
  const std::string plain = Slurp(DataPath("rdkit_records.sdf"));
  std::string joined;
  for (std::size_t at = 0, end; (end = plain.find("$$$$\n", at)) != std::string::npos; at = end + 5)
    joined += Bom + plain.substr(at, end + 5 - at);
  // A record of an older file behind them, its name in Windows-1252.
  joined +=
      Bom + "s\xE4ure\n  KYT\n\n  1  0\n" + AtomLine("0.0", "0.0", "0.0", "O") + "M  END\n$$$$\n";
  TFileInput in(joined);
  TCTab t;
  TProps props;
  ASSERT_TRUE(t.ReadFromMDLSDFile(in.F, props));
  EXPECT_EQ(t.StrucName(), u"ethanol");
  EXPECT_EQ(t.NAtoms(), 3);
  EXPECT_EQ(props[1].ID.View(), "MELTP");
  EXPECT_EQ(props[2].ID.View(), "BOILP");
  EXPECT_EQ(t.CASNr(), u"64-17-5");
  ASSERT_TRUE(t.ReadFromMDLSDFile(in.F, props));
  EXPECT_EQ(t.StrucName(), u"benzene");
  EXPECT_EQ(t.NAtoms(), 6);
  EXPECT_EQ(props[1].ID.View(), "DENSI");
  EXPECT_EQ(t.BinCASNr(), 71432);
  EXPECT_FALSE(t.ReadFromMDLSDFile(in.F, props));  // "empty": no atoms
  EXPECT_EQ(props[1].ID.View(), "MELTP");
  ASSERT_TRUE(t.ReadFromMDLSDFile(in.F, props));
  EXPECT_EQ(t.StrucName(), u"water");
  EXPECT_EQ(t.NAtoms(), 1);
  ASSERT_TRUE(t.ReadFromMDLSDFile(in.F, props));
  EXPECT_EQ(StringToUtf8(t.StrucName()), "säure");
  EXPECT_TRUE(in.F.Eof());
}

// A byte order mark before a molfile's first line, or before a CTab block's counts line, is
// passed over by every reader (the molfile and CTab readers of files and streams, the SD
// reader), also when the name is empty or the mark stands alone on the name line.
TEST(MDLReaders, ByteOrderMarkBeforeTheFirstLine) {
  const std::string Bom = "\xEF\xBB\xBF";
  const std::string block = "  1  0\n" + AtomLine("0.0", "0.0", "0.0", "O") + "M  END\n";
  const struct {
    std::string Bytes;
    const char* Utf8;  // the name expected
  } names[] = {{"water", "water"}, {"", ""}, {"s\xC3\xA4ure", "säure"}, {"s\xE4ure", "säure"}};
  for (const auto& [name, expected] : names) {
    SCOPED_TRACE(name);
    for (const test::TMolReader& r : test::MolReaders()) {
      SCOPED_TRACE(r.What);
      TCTab t;
      ASSERT_TRUE(r.Read(t, Bom + name + "\n\n\n" + block));
      EXPECT_EQ(t.AtNum(1), 8);
      if (std::string(r.What).find("CTab") == std::string::npos)
        EXPECT_EQ(StringToUtf8(t.StrucName()), expected);
    }
  }
  TFileInput f(Bom + block);
  TCTab t;
  ASSERT_TRUE(t.ReadFromMDLCTabFile(f.F));
  EXPECT_EQ(t.AtNum(1), 8);
  TStreamInput s(Bom + block);
  TCTab u;
  ASSERT_TRUE(u.ReadFromMDLCTabStream(s.S));
  EXPECT_EQ(u.AtNum(1), 8);
}
// ---- clear-text records ---------------------------------------------------------------------

TEST(ClearTextReaders, Contab) {
  const struct {
    const char* What;
    std::string Text;
    bool Result;
    String Name;
    std::vector<std::pair<Integer, Integer>> Atoms;
    std::vector<Bond> Entries;
  } cases[] = {
      // Keyword after other text and after a "/" of another word; L = 2 name lines + 2 * 2.
      {"formaldehyde",
       "some text /OTHER 1 2\nmore /CONTAB 6 2 anything\n#formal\n#dehyde\n"
       "1 6 12 0 0 1.5 2.5 0\n1 2 2\n2 8 16 0 0 3 4 0.5\n1 1 2\n",
       true,
       u"formaldehyde",
       {{6, 0}, {8, 0}},
       {{1, 2, 2}, {2, 1, 2}}},
      // Partners beyond the atom count or beyond the tenth slot refuse the record; a refused
      // record leaves the table as it was (one hydrogen).
      {"partner beyond the atoms",
       "/CONTAB 4 2\n1 6 12 0 0 0 0 0\n2 2 9 1 1\n2 7 14 0 -1 0 0 0\n1 1 1\n",
       false,
       u"",
       {{1, 0}},
       {}},
      {"eleven partners",
       "/CONTAB 4 2\n1 6 12 0 0 0 0 0\n11 2 2 2 2 2 2 2 2 2 2 2 1 1 1 1 1 1 1 1 1 1 3\n"
       "2 6 12 0 0 0 0 0\n1 1 1\n",
       false,
       u"",
       {{1, 0}},
       {}},
      {"record ends early", "/CONTAB 4 2\n1 6 12 0 0 0 0 0\n0\n", false, u"", {{1, 0}}, {}},
      {"L of 0", "/CONTAB 0 0\n", false, u"", {{1, 0}}, {}},
      {"no keyword", "/CTABG 2 2\n", false, u"", {{1, 0}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TFileInput in(c.Text);
    Tab t({1}, {});
    Integer changes = 0;
    t.OnChange = [&](TObject*) { ++changes; };
    EXPECT_EQ(t.ReadFromClearTextFile(in.F), c.Result);
    if (c.Result) {
      EXPECT_EQ(t.StrucName(), c.Name);
      EXPECT_EQ(changes, 3);  // Clear, the body and the end
    }
    EXPECT_EQ(AtomsOf(t), c.Atoms);
    EXPECT_EQ(BondsOf(t), c.Entries);
  }
  // Coordinates and the other fields of the first case.
  TFileInput in(cases[0].Text);
  TCTab t;
  ASSERT_TRUE(t.ReadFromClearTextFile(in.F));
  EXPECT_EQ(t.AtCoords(2, 1), 3.0f);
  EXPECT_EQ(t.AtCoords(2, 3), 0.5f);
  EXPECT_EQ(t.AtWeight(2), 16);
}

// A record the table cannot take whole leaves the table as it was: 64 atoms, a value beyond its
// byte field (an element number of 256, a charge of 128).
TEST(ClearTextReaders, RecordsTheTableCannotTakeLeaveItAsItWas) {
  std::string of64 = "/CONTAB 128 64\n";
  for (int i = 1; i <= 64; ++i) of64 += std::to_string(i) + " 6 12 0 0 0 0 0\n0\n";
  for (const std::string& text : {of64, std::string("/CONTAB 2 1\n1 256 12 0 0 0 0 0 0\n"),
                                  std::string("/CONTAB 2 1\n1 6 12 0 128 0 0 0 0\n")}) {
    SCOPED_TRACE(text.substr(0, 40));
    TFileInput in(text);
    Tab t({8, 1}, {{1, 2, 1}});
    t.SetStrucName(u"kept");
    EXPECT_FALSE(t.ReadFromClearTextFile(in.F));
    EXPECT_EQ(t.StrucName(), u"kept");
    EXPECT_EQ(AtomsOf(t), (std::vector<std::pair<Integer, Integer>>{{8, 0}, {1, 0}}));
    EXPECT_EQ(BondsOf(t), Symmetric({{1, 2, 1}}));
  }
}

TEST(ClearTextReaders, Ctabg) {
  // L = 1 name line + 2 atoms; eight partners and eight types per atom, 0 for none.
  const std::string text =
      "header /CTABG 3 2\n#water\n8 16 0 0 1 2 2 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0\n"
      "1 1 0 0 3 4 1 9 0 0 0 0 0 0 1 1 0 0 0 0 0 0\n";
  {
    // Partner 9 of atom 2 is no atom: the record is refused, the table as it was.
    TFileInput bad(text);
    TCTab t;
    Integer changes = 0;
    t.OnChange = [&](TObject*) { ++changes; };
    EXPECT_FALSE(t.ReadFromClearTextFileCTABG(bad.F));
    EXPECT_EQ(changes, 2);  // Clear and the end
    EXPECT_EQ(t.NAtoms(), 0);
    EXPECT_EQ(t.StrucName(), u"");
  }
  std::string sound = text;
  sound.replace(sound.find(" 9 "), 3, " 0 ");
  TFileInput in(sound);
  TCTab t;
  EXPECT_TRUE(t.ReadFromClearTextFileCTABG(in.F));
  EXPECT_EQ(t.StrucName(), u"water");
  EXPECT_EQ(AtomsOf(t), (std::vector<std::pair<Integer, Integer>>{{8, 0}, {1, 0}}));
  EXPECT_EQ(BondsOf(t), Symmetric({{1, 2, 1}}));
  EXPECT_EQ(t.AtCoords(2, 2), 4.0f);
  EXPECT_EQ(t.AtCoords(2, 3), 0.0f);
}

// A coordinate beyond the range of a Single was stored as infinity and the record taken; the
// writers then wrote "INF", which no reader converts. It is refused now (False, the coordinate
// 0, reading goes on to the next record). The largest Single, 3.40282347e38, is what the
// writer puts down for it (nine digits) and reads back as itself; 3.4028236e38 lies beyond the
// half-way point to the next power of two (3.40282357e38) and rounds to infinity.
TEST(ClearTextReaders, CoordinateBeyondTheSingleRange) {
  const struct {
    const char* Value;
    bool Read;
    Single Stored;
  } cases[] = {
      {"1e39", false, 0.0f},
      {"-1e39", false, 0.0f},
      {"1e308", false, 0.0f},
      {"3.4028236e38", false, 0.0f},
      {"3.40282347E38", true, std::numeric_limits<Single>::max()},
      {"-3.40282347E38", true, -std::numeric_limits<Single>::max()},
      {"2.5", true, 2.5f},
  };
  for (const auto& c : cases) {
    for (const bool ctabg : {false, true}) {
      SCOPED_TRACE(std::string(c.Value) + (ctabg ? " CTABG" : " CONTAB"));
      // Atom 1 has the value as its y; a second record follows.
      const std::string v = c.Value;
      const std::string text =
          ctabg ? "/CTABG 1 1\n6 12 0 0 0 " + v + " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n" +
                      "/CTABG 1 1\n7 14 0 0 1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
                : "/CONTAB 2 1\n1 6 12 0 0 0 " + v + " 0 0\n/CONTAB 2 1\n1 7 14 0 0 1 2 0 0\n";
      TFileInput in(text);
      TCTab t;
      const auto Read = [&] {
        return ctabg ? t.ReadFromClearTextFileCTABG(in.F) : t.ReadFromClearTextFile(in.F);
      };
      EXPECT_EQ(Read(), c.Read);
      if (c.Read) {
        ASSERT_EQ(t.NAtoms(), 1);
        EXPECT_EQ(t.AtNum(1), 6);
        EXPECT_EQ(t.AtCoords(1, 2), c.Stored);
      } else {
        EXPECT_EQ(t.NAtoms(), 0);  // refused: the table as it was
      }
      EXPECT_TRUE(Read());
      EXPECT_EQ(t.AtNum(1), 7);
      EXPECT_EQ(t.AtCoords(1, 2), 2.0f);
    }
  }
}

// A record cut short where the next record's "/" stands read that keyword as a number and
// raised, so that the next record was lost too. Such a record ends there (False, nothing of it
// taken) and the next call reads the next record.
TEST(ClearTextReaders, RecordCutShortLeavesTheNextRecord) {
  const std::string zeros16 = " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
  const std::string nextContab = "/CONTAB 2 1\n1 7 14 0 0 1 2 0 0\n";
  const std::string nextCtabg = "/CTABG 1 1\n7 14 0 0 1 2" + zeros16 + "\n";
  const struct {
    const char* What;
    bool Ctabg;
    std::string Text;
  } cases[] = {
      {"before an atom", false, "/CONTAB 4 2\n1 6 12 0 0 0 0 0 0\n" + nextContab},
      {"inside an atom", false, "/CONTAB 4 2\n1 6 12 0 0 0 0 0 0\n2 8 16\n" + nextContab},
      {"inside the partners", false, "/CONTAB 4 2\n1 6 12 0 0 0 0 0 1 2\n" + nextContab},
      {"CTABG before an atom", true, "/CTABG 2 2\n6 12 0 0 0 0" + zeros16 + "\n" + nextCtabg},
      {"CTABG inside the partners", true, "/CTABG 2 2\n6 12 0 0 0 0 2 0 0\n" + nextCtabg},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TFileInput in(c.Text);
    TCTab t;
    const auto Read = [&] {
      return c.Ctabg ? t.ReadFromClearTextFileCTABG(in.F) : t.ReadFromClearTextFile(in.F);
    };
    EXPECT_FALSE(Read());
    EXPECT_EQ(t.NAtoms(), 0);  // nothing of the cut record: the table as it was
    EXPECT_TRUE(Read());
    EXPECT_EQ(AtomsOf(t), (std::vector<std::pair<Integer, Integer>>{{7, 0}}));
    EXPECT_EQ(t.AtCoords(1, 2), 2.0f);
    EXPECT_TRUE(in.F.SeekEof());
  }
}

// ---- writers --------------------------------------------------------------------------------

// Acetate with a 13C methyl, a charge and a coordinate that needs more than ten columns with
// four decimals.
void FillAcetate(TCTab& t) {
  Tab a({6, 6, 8, 8}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}});
  a.SetAtWeight(1, 13);
  a.SetAtCharge(4, -1);
  const Single xy[4][2] = {{0, 0}, {1.299f, 0.75f}, {1.299f, 2.25f}, {123456.5f, -0.75f}};
  for (Integer i = 1; i <= 4; ++i)
    for (Integer d = 1; d <= 2; ++d) a.SetAtCoords(i, d, xy[i - 1][d - 1]);
  a.SetStrucName(u"acetate");
  t.CopyFrom(a);
}

// The header's second line carries the date and time in columns 11-20: blanked for comparing.
std::string WithoutDate(std::string Text) {
  const std::size_t second = Text.find('\n') + 1;
  Text.replace(second + 10, 10, 10, '#');
  return Text;
}

// Line ends of every system: LF, CR LF and a CR alone (classic Mac OS; Open Babel reads such
// files), also mixed, in molfiles and SD records read from files and streams.
TEST(MDLReaders, EveryLineEndIsRead) {
  const std::string mol = "water\n  KYT\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n" +
                          AtomLine("0.0", "0.0", "0.0", "O") + "M  END\n";
  const std::string sd = mol + "> <MELTP>\n0\n\n$$$$\n" + mol + "$$$$\n";
  const auto ends = [](const std::string& Text, const std::string& End) {
    std::string t;
    for (const char c : Text) t += c == '\n' ? End : std::string(1, c);
    return t;
  };
  for (const std::string End : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(End == "\r" ? "CR" : End == "\n" ? "LF" : "CR LF");
    {
      TFileInput in(ends(mol, End));
      TCTab t;
      ASSERT_TRUE(t.ReadFromMDLMolFile(in.F));
      EXPECT_EQ(t.StrucName(), u"water");
      EXPECT_EQ(AtomsOf(t), (std::vector<std::pair<Integer, Integer>>{{8, 0}}));
    }
    {
      TStreamInput in(ends(mol, End));
      TCTab t;
      ASSERT_TRUE(t.ReadFromMDLMolStream(in.S));
      EXPECT_EQ(t.StrucName(), u"water");
    }
    {
      TFileInput in(ends(sd, End));
      TCTab t;
      TProps props;
      ASSERT_TRUE(t.ReadFromMDLSDFile(in.F, props));
      EXPECT_EQ(props[1].ID.View(), "MELTP");
      ASSERT_TRUE(t.ReadFromMDLSDFile(in.F, props));
      EXPECT_EQ(t.StrucName(), u"water");
      EXPECT_TRUE(in.F.Eof());
    }
  }
  // Mixed: CR LF, a CR alone, LF.
  TStreamInput in("w\r\n\r\r\n  1  0\r" + AtomLine("0.0", "0.0", "0.0", "N") + "M  END\n");
  TCTab t;
  ASSERT_TRUE(t.ReadFromMDLMolStream(in.S));
  EXPECT_EQ(t.StrucName(), u"w");
  EXPECT_EQ(t.AtNum(1), 7);
}

// Names beyond ASCII: RDKit writes the name line in UTF-8 (Chem.MolToMolBlock of a molecule
// named "Ωmega-säure" gives the bytes CE A9 ... C3 A4); older files hold Windows-1252 (E4 for
// ä), which is no valid UTF-8. Our writers write UTF-8, so every name comes back, characters
// beyond 16 bits too.
TEST(MDLReaders, NamesInUtf8AndWindows1252) {
  const std::string rest = "  1  0\n" + AtomLine("0.0", "0.0", "0.0", "O") + "M  END\n";
  const struct {
    const char* Bytes;
    const char* Utf8;  // the name expected
  } cases[] = {
      {"\xCE\xA9mega-s\xC3\xA4ure", "Ωmega-säure"},
      {"s\xE4ure", "säure"},
      {"\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80", "中文 😀"},
      {"\x80uro", "€uro"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Utf8);
    TFileInput in(std::string(c.Bytes) + "\n\n\n" + rest);
    TCTab t;
    ASSERT_TRUE(t.ReadFromMDLMolFile(in.F));
    EXPECT_EQ(StringToUtf8(t.StrucName()), c.Utf8);
    TStreamInput s(std::string(c.Bytes) + "\n\n\n" + rest);
    ASSERT_TRUE(t.ReadFromMDLMolStream(s.S));
    EXPECT_EQ(StringToUtf8(t.StrucName()), c.Utf8);
    // Written back in UTF-8 and read back.
    TMemoryStream out;
    t.WriteToMDLMolStream(out, ShortString<255>(), u"KYT", 0, u"");
    const std::string text(reinterpret_cast<const char*>(out.Memory()),
                           static_cast<std::size_t>(out.Size()));
    EXPECT_EQ(text.substr(0, text.find("\r\n")), c.Utf8);
    out.SetPosition(0);
    TCTab back;
    ASSERT_TRUE(back.ReadFromMDLMolStream(out));
    EXPECT_EQ(StringToUtf8(back.StrucName()), c.Utf8);
  }
}

// The readers take 1 .. 63 atoms: an empty table is refused by every molfile writer, which
// writes nothing.
TEST(MDLWriters, EmptyTableIsRefused) {
  TCTab t;
  TMemoryStream s;
  KYT_EXPECT_RAISES(t.WriteToMDLCTabStream(s), EKYTError,
                    "TCTab: an empty table has no molfile form; a molfile holds 1 .. 63 atoms");
  KYT_EXPECT_RAISES(t.WriteToMDLMolStream(s, ShortString<255>(), u"KYT", 0, u""), EKYTError,
                    "TCTab: an empty table has no molfile form; a molfile holds 1 .. 63 atoms");
  EXPECT_EQ(s.Size(), 0);
}

TEST(MDLWriters, MolfileLayoutAndReadingBack) {
  TCTab t;
  FillAcetate(t);
  test::TempDir dir;
  {
    TextFile f;
    f.AssignFile(dir.U("out.mol"));
    f.Rewrite();
    t.WriteToMDLMolFile(f, "ABC", u"KYTTESTPROGRAM", 4711, u"one\ncomment");
    f.CloseFile();
  }
  const std::string written = dir.Get("out.mol");
  // written_acetate.mol: this layout, read by RDKit and Open Babel (see the README there).
  EXPECT_EQ(WithoutDate(written), WithoutDate(Slurp(DataPath("written_acetate.mol"))));
  TMemoryStream s;
  t.WriteToMDLMolStream(s, "ABC", u"KYTTESTPROGRAM", 4711, u"one\ncomment");
  EXPECT_EQ(WithoutDate(std::string(reinterpret_cast<const char*>(s.Memory()),
                                    static_cast<std::size_t>(s.Size()))),
            WithoutDate(written));
  // Read back: the same atoms, both bond directions, the charge and the isotope.
  s.Seek(0, soBeginning);
  TCTab back;
  ASSERT_TRUE(back.ReadFromMDLMolStream(s));
  EXPECT_EQ(back.StrucName(), u"acetate");
  EXPECT_EQ(AtomsOf(back), AtomsOf(t));
  EXPECT_EQ(BondsOf(back), Symmetric({{1, 2, 1}, {2, 3, 2}, {2, 4, 1}}));
  EXPECT_EQ(back.AtWeight(1), 13);
}

// Values the atom block cannot hold go into property lines as well: an oxygen of mass 6
// (difference -10, three columns) gets 0 in its mass columns and keeps its charge code; a
// charge of +5 gets code 0. Reading back gives every charge and mass.
TEST(MDLWriters, ValuesBeyondTheAtomBlock) {
  Tab t({8, 6, 7, 8}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 2}});
  t.SetAtWeight(1, 6);
  t.SetAtCharge(1, -1);
  t.SetAtCharge(3, 5);
  t.SetAtWeight(4, 17);
  TMemoryStream s;
  t.WriteToMDLCTabStream(s);
  const std::string text(reinterpret_cast<const char*>(s.Memory()),
                         static_cast<std::size_t>(s.Size()));
  EXPECT_EQ(text,
            "  4  3  0  0  0  0  0  0  0  0999 V2000\r\n"
            "    0.0000    0.0000    0.0000 O   0  5  0  0  0  0  0  0  0  0  0  0\r\n"
            "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\r\n"
            "    0.0000    0.0000    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0\r\n"
            "    0.0000    0.0000    0.0000 O   1  0  0  0  0  0  0  0  0  0  0  0\r\n"
            "  1  2  1  0  0  0  0\r\n"
            "  2  3  1  0  0  0  0\r\n"
            "  3  4  2  0  0  0  0\r\n"
            "M  CHG  2   1  -1   3   5\r\n"
            "M  ISO  2   1   6   4  17\r\n"
            "M  END\r\n");
  s.Seek(0, soBeginning);
  TCTab back;
  ASSERT_TRUE(back.ReadFromMDLCTabStream(s));
  EXPECT_EQ(AtomsOf(back), AtomsOf(t));
  for (Integer i = 1; i <= 4; ++i) EXPECT_EQ(back.AtWeight(i), t.AtWeight(i)) << i;
  // The atom line alone, without the property lines: the charge code still reads as -1.
  TStreamInput line("  1  0\n    0.0000    0.0000    0.0000 O   0  5  0  0  0  0\nM  END\n");
  ASSERT_TRUE(back.ReadFromMDLCTabStream(line.S));
  EXPECT_EQ(back.AtCharge(1), -1);
  EXPECT_EQ(back.AtWeight(1), 16);
  // More than eight entries go on further lines.
  Tab many(std::vector<Byte>(10, 6), {});
  for (Integer i = 1; i <= 10; ++i) many.SetAtCharge(i, 4);
  TMemoryStream m;
  many.WriteToMDLCTabStream(m);
  const std::string mt(reinterpret_cast<const char*>(m.Memory()),
                       static_cast<std::size_t>(m.Size()));
  EXPECT_NE(mt.find("M  CHG  8   1   4   2   4   3   4   4   4   5   4   6   4   7   4   8   4\r\n"
                    "M  CHG  2   9   4  10   4\r\n"),
            std::string::npos);
  m.Seek(0, soBeginning);
  ASSERT_TRUE(back.ReadFromMDLCTabStream(m));
  for (Integer i = 1; i <= 10; ++i) EXPECT_EQ(back.AtCharge(i), 4) << i;
}

// A table of one atom of element Z holding the mass byte AtWeight (0: never given a mass).
TCTab& OneAtom(TCTab& t, Byte Z, Byte AtWeight) {
  CTElem rec;
  ClearCTElem(rec);
  rec.AtNum = Z;
  rec.AtWeight = AtWeight;
  t.AddAtom(rec);
  return t;
}

// Every element of the table, never given a mass number, as a plain atom and as isotopes,
// written and read back by each reader. The nominal mass numbers are those of the element
// table (fermium and mendelevium 257, nobelium 255, lawrencium 256); an atom holds its mass
// number modulo 256, so a plain fermium atom holds 1 and a plain lawrencium atom 0, the value
// of an atom never given a mass number. Such an atom and one of the nominal mass are written
// as the element: difference 0 and no "M  ISO" line. Any other mass number m goes into an
// "M  ISO" line, and into the atom line as m - nominal only where that is within -3..+4.
// The input files carry the isotopes the way earlier files did: differences of -9..99 in the
// atom line, "M  ISO" lines beyond.
TEST(MDLWriters, EveryElementAndIsotopeReadsBack) {
  test::TempDir dir;
  for (Integer z = 1; z <= 103; ++z) {
    const Integer nominal = IntAtWeight(z);
    std::vector<Integer> masses{0, nominal};  // 0: no mass number given
    for (Integer d : {-10, 100})
      if (nominal + d >= 1 && nominal + d <= 255) masses.push_back(nominal + d);
    for (Integer d : {-5, -4, -3, -1, 1, 4, 5})  // those of byte 0 cannot be held
      if (nominal + d >= 1 && (nominal + d) % 256 != 0) masses.push_back(nominal + d);
    for (Integer m : masses) {
      SCOPED_TRACE(StringToUtf8(CElemSymb(z)) + " " + std::to_string(m));
      char sym[8];
      std::snprintf(sym, sizeof sym, "%-3s", StringToUtf8(CElemSymb(z)).c_str());
      TCTab t;
      if (m == 0) {
        OneAtom(t, static_cast<Byte>(z), 0);
      } else {
        const Integer diff = m - nominal;
        const bool inLine = diff >= -9 && diff <= 99;
        char atom[80];
        std::snprintf(atom, sizeof atom, "    0.0000    0.0000    0.0000 %s%2d  0", sym,
                      inLine ? static_cast<int>(diff) : 0);
        char iso[40] = "";
        if (!inLine) std::snprintf(iso, sizeof iso, "M  ISO  1   1%4d\n", static_cast<int>(m));
        TStreamInput in("name\n\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n" + std::string(atom) +
                        "  0  0  0  0  0  0  0  0  0  0\n" + iso + "M  END\n");
        ASSERT_TRUE(t.ReadFromMDLMolStream(in.S));
        ASSERT_EQ(t.AtNum(1), z);
        ASSERT_EQ(t.AtWeight(1), static_cast<Byte>(m));  // the mass number modulo 256
      }
      const bool isotope = m != 0 && m != nominal;
      const Integer lineDiff = isotope && m - nominal >= -3 && m - nominal <= 4 ? m - nominal : 0;
      char expected[160];
      std::snprintf(expected, sizeof expected,
                    "    0.0000    0.0000    0.0000 %s%2d  0  0  0  0  0  0  0  0  0  0  0\r\n",
                    sym, static_cast<int>(lineDiff));
      std::string block = "  1  0  0  0  0  0  0  0  0  0999 V2000\r\n" + std::string(expected);
      if (isotope) {
        char iso[40];
        std::snprintf(iso, sizeof iso, "M  ISO  1   1%4d\r\n", static_cast<int>(m));
        block += iso;
      }
      block += "M  END\r\n";
      TMemoryStream s;
      t.WriteToMDLMolStream(s, "AB", u"KYT", 0, u"");
      const std::string written(reinterpret_cast<const char*>(s.Memory()),
                                static_cast<std::size_t>(s.Size()));
      ASSERT_GE(written.size(), block.size());
      EXPECT_EQ(written.substr(written.size() - block.size()), block);
      // Read back by the stream, file and SD readers: the mass number modulo 256, the nominal
      // one for an atom that had none.
      const auto held = static_cast<Byte>(m == 0 ? nominal : m);
      s.Seek(0, soBeginning);
      TCTab back;
      ASSERT_TRUE(back.ReadFromMDLMolStream(s));
      EXPECT_EQ(back.AtNum(1), z);
      EXPECT_EQ(back.AtWeight(1), held);
      dir.Put("back.sdf", written + "$$$$\r\n");
      TextFile f;
      f.AssignFile(dir.U("back.sdf"));
      f.Reset();
      TCTab fromFile;
      ASSERT_TRUE(fromFile.ReadFromMDLMolFile(f));
      EXPECT_EQ(fromFile.AtWeight(1), held);
      f.CloseFile();
      f.Reset();
      TCTab fromSD;
      TProps props;
      ASSERT_TRUE(fromSD.ReadFromMDLSDFile(f, props));
      EXPECT_EQ(fromSD.AtWeight(1), held);
      f.CloseFile();
    }
  }
}

// An atom that was never given a mass number (a cleared record holds 0) has no mass the file
// can carry: no element has isotope 0, and the readers refuse "M  ISO" of 0. It is written as
// the nominal mass, with no property line, and so reads back as carbon 12.
TEST(MDLWriters, AtomWithoutMassNumberIsWrittenAsNominal) {
  CTElem rec;
  ClearCTElem(rec);
  rec.AtNum = 6;
  TCTab t;
  t.AddAtom(rec);
  TMemoryStream s;
  t.WriteToMDLCTabStream(s);
  const std::string text(reinterpret_cast<const char*>(s.Memory()),
                         static_cast<std::size_t>(s.Size()));
  EXPECT_EQ(text,
            "  1  0  0  0  0  0  0  0  0  0999 V2000\r\n"
            "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\r\n"
            "M  END\r\n");
  s.Seek(0, soBeginning);
  TCTab back;
  ASSERT_TRUE(back.ReadFromMDLCTabStream(s));
  EXPECT_EQ(back.AtNum(1), 6);
  EXPECT_EQ(back.AtWeight(1), 12);
}

// An atom without element (read from "A", "Q", "*", "L" or the blank symbol of older files) was
// written with a blank symbol, which RDKit refuses (Open Babel reads it as "*"). It is written as
// "*", which RDKit, Open Babel and our readers take as an atom without element, its isotope in "M
// ISO". An atomic number beyond the element table has no symbol: every molfile writer raises,
// naming the atom, and writes nothing.
TEST(MDLWriters, AtomsWithoutElement) {
  for (const char* sym : {"A", "Q", "*", "L", ""}) {
    SCOPED_TRACE(sym);
    TStreamInput in(std::string("  2  0\n") + AtomLine("0", "0", "0", "C") +
                    AtomLine("0", "0", "0", sym) + "M  ISO  1   2   5\n" + kEnd);
    TCTab t;
    ASSERT_TRUE(t.ReadFromMDLCTabStream(in.S));
    ASSERT_EQ(t.AtNum(2), 0);
    EXPECT_EQ(CTabText(t),
              "  2  0  0  0  0  0  0  0  0  0999 V2000\r\n"
              "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\r\n"
              "    0.0000    0.0000    0.0000 *   0  0  0  0  0  0  0  0  0  0  0  0\r\n"
              "M  ISO  1   2   5\r\n"
              "M  END\r\n");
    TStreamInput back(CTabText(t));
    TCTab again;
    ASSERT_TRUE(again.ReadFromMDLCTabStream(back.S));
    EXPECT_EQ(again.CompareWith(t), 0);
  }
  using TWrite = std::function<void(const TCTab&, test::TempDir&)>;
  const std::vector<std::pair<const char*, TWrite>> writers = {
      {"CTab file",
       [](const TCTab& t, test::TempDir& d) {
         TextFile f;
         f.AssignFile(d.U("out.txt"));
         f.Rewrite();
         t.WriteToMDLCTabFile(f);
       }},
      {"molfile",
       [](const TCTab& t, test::TempDir& d) {
         TextFile f;
         f.AssignFile(d.U("out.txt"));
         f.Rewrite();
         t.WriteToMDLMolFile(f, "AB", u"P", 1, u"");
       }},
      {"CTab stream",
       [](const TCTab& t, test::TempDir& d) {
         TMemoryStream s;
         t.WriteToMDLCTabStream(s);
         d.Put("out.txt", test::TextOf(s));
       }},
      {"mol stream",
       [](const TCTab& t, test::TempDir& d) {
         TMemoryStream s;
         t.WriteToMDLMolStream(s, "AB", u"P", 1, u"");
         d.Put("out.txt", test::TextOf(s));
       }},
  };
  for (const Byte z : {Byte{104}, Byte{255}}) {
    Tab t({6, 8}, {{1, 2, 2}});
    CTElem e = t.AtomEntries(2);
    e.AtNum = z;
    t.SetAtomEntries(2, e);
    for (const auto& [what, write] : writers) {
      SCOPED_TRACE(std::string(what) + " " + std::to_string(z));
      test::TempDir dir;
      dir.Put("out.txt", "");
      KYT_EXPECT_RAISES(write(t, dir), EKYTError,
                        "TCTab: atomic number " + std::to_string(z) +
                            " of atom 2 names no element; a molfile holds 1 .. 103, and 0 as *");
      EXPECT_EQ(dir.Get("out.txt"), "");
    }
  }
}

// Atoms written by hand. Nominal masses of the element table: C 12, V 51, Cu 63, I 127,
// Gd 158, Tl 205, Pb 208, U 238, Pu 244, Fm 257, Md 257, No 255, Lr 256. An atom never given a
// mass number holds 0, and was written as a difference that wraps to 0 in Byte arithmetic
// (gadolinium 256 - 158 = 98), which other programs read as an isotope of mass 256 plus their
// own offset. Isotopes were written as atom-line differences only, also beyond -3..+4.
TEST(MDLWriters, MassNumbersAsWrittenByHand) {
  const struct {
    Byte Z;
    Byte AtWeight;     // the mass number modulo 256
    const char* Atom;  // columns 32-36: symbol and mass difference
    const char* Iso;   // "M  ISO" line, "" for none
  } Cases[] = {
      {64, 0, "Gd  0", ""},   // was "Gd 98"
      {82, 0, "Pb  0", ""},   // was "Pb 48"
      {92, 0, "U   0", ""},   // was "U  18"
      {100, 0, "Fm  0", ""},  // was "Fm -1"
      {102, 0, "No  0", ""},  // was "No  1"
      {103, 0, "Lr  0", ""},  // lawrencium 256 and no mass alike
      {6, 0, "C   0", ""},
      {100, 1, "Fm  0", ""},  // 257 - 256, the nominal mass
      {6, 13, "C   1", "M  ISO  1   1  13"},
      {6, 9, "C  -3", "M  ISO  1   1   9"},     // 9 - 12 = -3, still in the atom line
      {6, 16, "C   4", "M  ISO  1   1  16"},    // 16 - 12 = 4, likewise
      {6, 17, "C   0", "M  ISO  1   1  17"},    // 5 is beyond the atom line
      {6, 8, "C   0", "M  ISO  1   1   8"},     // -4 likewise
      {53, 123, "I   0", "M  ISO  1   1 123"},  // -4
      {81, 201, "Tl  0", "M  ISO  1   1 201"},  // -4
      {94, 239, "Pu  0", "M  ISO  1   1 239"},  // -5
      {29, 64, "Cu  1", "M  ISO  1   1  64"},
      {23, 52, "V   1", "M  ISO  1   1  52"},
      {101, 2, "Md  1", "M  ISO  1   1 258"},  // 258 = 256 + 2
      {102, 3, "No  4", "M  ISO  1   1 259"},  // 259 = 256 + 3, 259 - 255 = 4
      {103, 6, "Lr  0", "M  ISO  1   1 262"},  // 262 - 256 = 6
      {100, 255, "Fm -2", "M  ISO  1   1 255"},
      {92, 81, "U   0", "M  ISO  1   1 337"},  // 81 + 256 = 238 + 99
      {64, 1, "Gd  0", "M  ISO  1   1 257"},   // 1 + 256 = 158 + 99
      {92, 82, "U   0", "M  ISO  1   1  82"},  // 82 + 256 = 238 + 100: 82 itself
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(std::string(c.Atom) + " " + c.Iso);
    TCTab t;
    OneAtom(t, c.Z, c.AtWeight);
    const std::string iso = *c.Iso ? std::string(c.Iso) + "\r\n" : "";
    EXPECT_EQ(CTabText(t),
              "  1  0  0  0  0  0  0  0  0  0999 V2000\r\n"
              "    0.0000    0.0000    0.0000 " +
                  std::string(c.Atom) + "  0  0  0  0  0  0  0  0  0  0  0\r\n" + iso +
                  "M  END\r\n");
    TStreamInput in(CTabText(t));
    TCTab back;
    ASSERT_TRUE(back.ReadFromMDLCTabStream(in.S));
    EXPECT_EQ(back.AtNum(1), c.Z);
    // An atom without a mass number comes back as the nominal one (C 12, Gd 158, Fm 257 - 256).
    const Integer held = c.AtWeight != 0 ? c.AtWeight : IntAtWeight(c.Z) % 256;
    EXPECT_EQ(back.AtWeight(1), held);
  }
}

// An "M  ISO" mass is held as its low byte where that byte stands for the same mass again (a
// byte stands for the mass 9 below to 99 above the nominal one that has it as low byte, else for
// itself): fermium 258 as 2 (difference 1 to 257), lawrencium 256 as 0 (its nominal mass),
// uranium 337 as 81 (337 - 238 = 99). Fermium 256 would be byte 0, an atom without a mass number,
// carbon 268 byte 12, carbon 12, uranium 338 byte 82, which stands for 82 (difference 100): all
// refused. So are masses below 256 whose byte stands for another one: lead 48 for 304
// (208 + 96), uranium 50 for 306 (238 + 68), gadolinium 1 for 257 (158 + 99); gadolinium 2 is
// held (2 - 158 = -156, and 256 - 156 = 100 is no difference of the window). Lead 48 and
// uranium 50 used to be read and written back as 304 and 306.
TEST(MDLReaders, IsotopeMassesMustBeHeldByTheirByte) {
  const struct {
    const char* Sym;
    const char* Mass;
    bool Result;
    Integer AtWeight;
  } Cases[] = {
      {"Fm", "258", true, 2},  {"Md", "258", true, 2},   {"No", "259", true, 3},
      {"Lr", "256", true, 0},  {"Lr", "262", true, 6},   {"Fm", "256", false, 0},
      {"C ", "268", false, 0}, {"C ", "255", true, 255}, {"U ", "337", true, 81},
      {"U ", "338", false, 0}, {"Pb", " 48", false, 0},  {"U ", " 50", false, 0},
      {"Gd", "  1", false, 0}, {"Gd", "  2", true, 2},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(std::string(c.Sym) + " " + c.Mass);
    TStreamInput in(std::string("  1  0\n") + "    0.0000    0.0000    0.0000 " + c.Sym +
                    "  0  0\nM  ISO  1   1 " + c.Mass + "\n" + kEnd);
    TCTab t;
    EXPECT_EQ(t.ReadFromMDLCTabStream(in.S), c.Result);
    if (c.Result) EXPECT_EQ(t.AtWeight(1), c.AtWeight);
  }
}

// "M  CHG" values are three columns behind a blank. Charges of -100 .. -128, which a ShortInt
// holds, need four: written there, a reader that takes the three columns reads -128 as 128.
// They are written as -99, the lowest charge the field holds; the atom block's charge code is
// 0 for every charge beyond +-3.
TEST(MDLWriters, ChargesInPropertyLines) {
  const struct {
    ShortInt Charge;
    const char* Code;  // atom block columns 37-39
    const char* Chg;   // "M  CHG" line, "" for none
    Integer Back;
  } Cases[] = {
      {-128, nullptr, nullptr, 0},  // needs four columns: refused
      {-100, nullptr, nullptr, 0},
      {-99, "  0", "M  CHG  1   1 -99", -99},
      {-4, "  0", "M  CHG  1   1  -4", -4},
      {-3, "  7", "", -3},
      {3, "  1", "", 3},
      {4, "  0", "M  CHG  1   1   4", 4},
      {127, "  0", "M  CHG  1   1 127", 127},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(static_cast<int>(c.Charge));
    Tab t({6}, {});
    t.SetAtCharge(1, c.Charge);
    if (c.Code == nullptr) {
      TMemoryStream s;
      KYT_EXPECT_RAISES(t.WriteToMDLCTabStream(s), EKYTError,
                        "TCTab: charge " + std::to_string(c.Charge) +
                            " of atom 1 does not fit a molfile's charge field (-99 .. 127)");
      EXPECT_EQ(s.Size(), 0);
      continue;
    }
    const std::string chg = *c.Chg ? std::string(c.Chg) + "\r\n" : "";
    EXPECT_EQ(CTabText(t),
              "  1  0  0  0  0  0  0  0  0  0999 V2000\r\n"
              "    0.0000    0.0000    0.0000 C   0" +
                  std::string(c.Code) + "  0  0  0  0  0  0  0  0  0  0\r\n" + chg + "M  END\r\n");
    TStreamInput in(CTabText(t));
    TCTab back;
    ASSERT_TRUE(back.ReadFromMDLCTabStream(in.S));
    EXPECT_EQ(back.AtCharge(1), c.Back);
  }
}

TEST(MDLWriters, CTabBlockWritesEachBondOnce) {
  // A one-sided entry (3 lists 1, 1 does not list 3) is written from the side that holds it.
  Tab t({6, 6, 7}, {{1, 2, 1}});
  t.EnterConn(3, 1, 3);
  TMemoryStream s;
  t.WriteToMDLCTabStream(s);
  const std::string text(reinterpret_cast<const char*>(s.Memory()),
                         static_cast<std::size_t>(s.Size()));
  EXPECT_EQ(text,
            "  3  2  0  0  0  0  0  0  0  0999 V2000\r\n"
            "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\r\n"
            "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\r\n"
            "    0.0000    0.0000    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0\r\n"
            "  1  2  1  0  0  0  0\r\n"
            "  3  1  3  0  0  0  0\r\n"
            "M  END\r\n");
}

// Every coordinate field is led by a blank, so that a reader splitting the atom line at blanks
// reads it as well as one cutting it into columns: four decimals while the text takes at most
// nine columns, fewer beyond, and three significant digits in exponent form where no fixed form
// fits. Fields worked by hand from the Single values (-1234.5678f is -1234.567749...,
// "-1234.5677" takes ten columns, so three decimals: "-1234.568"; -123456789.0f is -123456792,
// ten characters without decimals).
TEST(MDLWriters, CoordinateFieldsLeaveABlank) {
  const struct {
    Single Value;
    const char* Field;
  } Cases[] = {
      {0, "    0.0000"},        {9999.5f, " 9999.5000"},     {-999.25f, " -999.2500"},
      {32767, " 32767.000"},    {-1234.5678f, " -1234.568"}, {123456.5f, " 123456.50"},
      {12345678, "  12345678"}, {1e9f, "  1.00E+09"},        {-123456789.0f, " -1.23E+08"},
      {3e38f, "  3.00E+38"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Field);
    Tab t({6, 8}, {{1, 2, 1}});
    t.SetAtCoords(1, 1, c.Value);
    TMemoryStream s;
    t.WriteToMDLCTabStream(s);
    const std::string text(reinterpret_cast<const char*>(s.Memory()),
                           static_cast<std::size_t>(s.Size()));
    const std::size_t first = text.find('\n') + 1;
    EXPECT_EQ(
        text.substr(first, text.find('\n', first) - first),
        std::string(c.Field) + "    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\r");
    s.Seek(0, soBeginning);
    TCTab back;
    ASSERT_TRUE(back.ReadFromMDLCTabStream(s));
    EXPECT_EQ(AtomsOf(back), AtomsOf(t));
  }
}

// Every coordinate reads back as it was, a zero with its sign: a -0 was written "0" and read
// back as +0; it is written "-0".
TEST(ClearTextWriters, ReadBack) {
  TCTab t;
  FillAcetate(t);
  t.SetAtAttrib(2, 0x41);
  t.SetAtCoords(1, 2, -0.0f);
  t.SetStrucName(u"acetate\r\nion");
  test::TempDir dir;
  for (bool molConnX : {false, true}) {
    SCOPED_TRACE(molConnX ? "MolConnX" : "clear text");
    TextFile f;
    f.AssignFile(dir.U("out.txt"));
    f.Rewrite();
    if (molConnX)
      t.WriteToMolConnXFile(17, f);
    else
      t.WriteToClearTextFile(f);
    f.CloseFile();
    const std::string text = dir.Get("out.txt");
    EXPECT_EQ(text.substr(0, text.find('\r')), molConnX ? "/CONTAB 10 4 17" : "/CONTAB 10 4");
    EXPECT_NE(text.find("\r\n1 6 13 0 0 0 -0 0\r\n"), std::string::npos) << text;
    f.Reset();
    TCTab back;
    ASSERT_TRUE(back.ReadFromClearTextFile(f));
    f.CloseFile();
    EXPECT_EQ(back.StrucName(), u"acetateion");
    EXPECT_EQ(AtomsOf(back), AtomsOf(t));
    EXPECT_EQ(BondsOf(back), BondsOf(t));
    for (Integer i = 1; i <= 4; ++i) {
      EXPECT_EQ(back.AtWeight(i), t.AtWeight(i));
      EXPECT_EQ(back.AtAttrib(i), t.AtAttrib(i));
      for (Integer d = 1; d <= 3; ++d) {
        EXPECT_EQ(back.AtCoords(i, d), t.AtCoords(i, d));
        EXPECT_EQ(std::signbit(back.AtCoords(i, d)), std::signbit(t.AtCoords(i, d))) << i << d;
      }
    }
  }
}

TEST(ClearTextWriters, LoneCRAndEmptyTableReadBack) {
  // A lone CR in the name was dropped ("xa\rb" read back as "xab"); a table without atoms and
  // name was written as "/CONTAB 0 0", which the reader refuses (L must be above 0).
  test::TempDir dir;
  struct Case {
    const char16_t* Name;
    bool Atoms;
  } cases[] = {{u"xa\rb", true}, {u"x\r", false}, {u"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Name));
    TCTab t;
    if (c.Atoms) FillAcetate(t);
    t.SetStrucName(c.Name);
    TextFile f;
    f.AssignFile(dir.U("out.txt"));
    f.Rewrite();
    t.WriteToClearTextFile(f);
    f.CloseFile();
    f.Reset();
    TCTab back;
    back.SetStrucName(u"old");
    EXPECT_TRUE(back.ReadFromClearTextFile(f));
    f.CloseFile();
    EXPECT_EQ(back.StrucName(), c.Name);
    EXPECT_EQ(AtomsOf(back), AtomsOf(t));
  }
}

// A coordinate that a program set to infinity or NaN was written as "INF" or "NAN", which the
// readers refuse ("Invalid numeric format"). Every writer raises instead and writes nothing.
TEST(Writers, InfiniteCoordinateRaisesAndWritesNothing) {
  const Single inf = std::numeric_limits<Single>::infinity();
  const struct {
    Integer Atom, Dim;
    Single Value;
    const char16_t* Message;
  } cases[] = {
      {2, 1, inf, u"TCTab: coordinate 1 of atom 2 is INF; only finite coordinates can be written"},
      {1, 3, -inf,
       u"TCTab: coordinate 3 of atom 1 is -INF; only finite coordinates can be written"},
      {2, 2, std::numeric_limits<Single>::quiet_NaN(),
       u"TCTab: coordinate 2 of atom 2 is NAN; only finite coordinates can be written"},
  };
  using TWriteFile = std::function<void(const TCTab&, TextFile&)>;
  using TWriteStream = std::function<void(const TCTab&, TStream&)>;
  const std::vector<std::pair<const char*, TWriteFile>> fileWriters = {
      {"CTab file", [](const TCTab& t, TextFile& f) { t.WriteToMDLCTabFile(f); }},
      {"molfile", [](const TCTab& t, TextFile& f) { t.WriteToMDLMolFile(f, "AB", u"P", 1, u""); }},
      {"clear text", [](const TCTab& t, TextFile& f) { t.WriteToClearTextFile(f); }},
      {"MolConnX", [](const TCTab& t, TextFile& f) { t.WriteToMolConnXFile(1, f); }},
  };
  const std::vector<std::pair<const char*, TWriteStream>> streamWriters = {
      {"CTab stream", [](const TCTab& t, TStream& s) { t.WriteToMDLCTabStream(s); }},
      {"mol stream",
       [](const TCTab& t, TStream& s) { t.WriteToMDLMolStream(s, "AB", u"P", 1, u""); }},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Message));
    Tab t({6, 8}, {{1, 2, 2}});
    t.SetAtCoords(c.Atom, c.Dim, c.Value);
    for (const auto& [what, write] : fileWriters) {
      SCOPED_TRACE(what);
      TextFile f;
      f.AssignFile(dir.U("out.txt"));
      f.Rewrite();
      KYT_EXPECT_RAISES(write(t, f), EKYTError, c.Message);
      f.CloseFile();
      EXPECT_EQ(dir.Get("out.txt"), "");
    }
    for (const auto& [what, write] : streamWriters) {
      SCOPED_TRACE(what);
      TMemoryStream s;
      KYT_EXPECT_RAISES(write(t, s), EKYTError, c.Message);
      EXPECT_EQ(s.Size(), 0);
    }
  }
}

}  // namespace
}  // namespace kyt
