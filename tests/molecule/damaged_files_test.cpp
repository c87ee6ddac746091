// The class check of the chemistry package's readers against damaged files (damaged_files.h).
// Its scope is taken from the installed headers: every Load..., Read..., Import..., Open... and
// Parse... routine they name is tried below with its own writer, or is left out with the reason
// (LeftOut). A reader that raises counts as refusing the file. The table's print is its
// clear-text record, which holds every field.
#include "tests/support/damaged_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "molecule/KYT_cstruct.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "tests/molecule/ctab_builder.h"
#include "tests/support/kyt_test.h"
#include "tests/support/round_trip_trials.h"

namespace kyt {
namespace {

constexpr auto Key = test::WriterKey;
using test::TReaderTrial;
const char* const CStructH = "molecule/KYT_cstruct.h";

// A table of the given elements (mass numbers of their reference isotopes), bonds and name.
void Fill(TCTab& t, const std::vector<Byte>& Atoms, const std::vector<test::Bond>& Bonds,
          StringView Name) {
  for (const Byte z : Atoms) {
    CTElem rec;
    ClearCTElem(rec);
    rec.AtNum = z;
    rec.AtWeight = static_cast<Byte>(IntAtWeight(z));
    t.AddAtom(rec);
  }
  for (const test::Bond& b : Bonds) t.MakeConnection(b.A, b.B, static_cast<Byte>(b.Type));
  t.SetStrucName(Name);
}

// Ethanol's heavy atoms with coordinates.
void Sample(TCTab& t) {
  Fill(t, {6, 6, 8}, {{1, 2, 1}, {2, 3, 1}}, u"ethanol");
  for (Integer i = 1; i <= 3; ++i) {
    t.SetAtCoords(i, 1, static_cast<Single>(i * 10));
    t.SetAtCoords(i, 2, static_cast<Single>(i % 2 * 20));
  }
}

// A table of its own: water's oxygen and one hydrogen.
void Start(TCTab& t) {
  Fill(t, {8, 1}, {{1, 2, 1}}, u"before");
}

std::string PrintOf(const TCTab& t) {
  return test::ThroughOwnFile([&](TextFile& F) { t.WriteToClearTextFile(F); });
}

// Read's result, false when it raises.
bool OrFalse(const std::function<bool()>& Read) {
  try {
    return Read();
  } catch (const Exception&) {
    return false;
  }
}

std::vector<TReaderTrial> Trials() {
  std::vector<TReaderTrial> v;
  const auto Add = [&](TReaderTrial t, const char* Routine,
                       std::function<bool(TCTab&, const String&)> Read) {
    t.Class += std::string("::") + Routine;
    t.Keys = {Key(CStructH, Routine)};
    t.Load = [Read](const String& Path) {
      TCTab c;
      Start(c);
      const bool Ok = OrFalse([&] { return Read(c, Path); });
      return std::make_pair(Ok, PrintOf(c));
    };
    v.push_back(std::move(t));
  };
  const auto ThroughFile = [](const String& Path, const std::function<bool(TextFile&)>& Read) {
    return test::ReadOpenFile(Path, Read);
  };
  const auto ThroughStream = [](const String& Path, const std::function<bool(TStream&)>& Read) {
    TMemoryStream s;
    s.LoadFromFile(Path);
    return Read(s);
  };
  const auto Writing = [](const std::function<void(const TCTab&, TextFile&)>& Write) {
    return [Write](const String& Path) {
      TCTab c;
      Sample(c);
      TextFile F;
      F.AssignFile(Path);
      F.Rewrite();
      Write(c, F);
      F.CloseFile();
    };
  };
  {
    TReaderTrial t;
    t.Class = "TCTab molfile";
    t.ValuesFrom = "V2000";
    t.Columns = true;
    t.Write = Writing([](const TCTab& c, TextFile& F) {
      c.WriteToMDLMolFile(F, ShortString<255>("us"), u"test", 0, u"c");
    });
    Add(t, "ReadFromMDLMolFile", [=](TCTab& c, const String& Path) {
      return ThroughFile(Path, [&](TextFile& F) { return c.ReadFromMDLMolFile(F); });
    });
    Add(t, "ReadFromMDLMolStream", [=](TCTab& c, const String& Path) {
      return ThroughStream(Path, [&](TStream& S) { return c.ReadFromMDLMolStream(S); });
    });
    Add(t, "ReadFromMDLSDFile", [=](TCTab& c, const String& Path) {
      TProps Props;
      return ThroughFile(Path, [&](TextFile& F) { return c.ReadFromMDLSDFile(F, Props); });
    });
  }
  {
    TReaderTrial t;
    t.Class = "TCTab connection table";
    t.ValuesFrom = "V2000";
    t.Columns = true;
    t.Write = Writing([](const TCTab& c, TextFile& F) { c.WriteToMDLCTabFile(F); });
    Add(t, "ReadFromMDLCTabFile", [=](TCTab& c, const String& Path) {
      return ThroughFile(Path, [&](TextFile& F) { return c.ReadFromMDLCTabFile(F); });
    });
    Add(t, "ReadFromMDLCTabStream", [=](TCTab& c, const String& Path) {
      return ThroughStream(Path, [&](TStream& S) { return c.ReadFromMDLCTabStream(S); });
    });
  }
  {
    TReaderTrial t;
    t.Class = "TCTab clear text";
    t.ValuesFrom = "/CONTAB";
    // Coordinates are Singles written with nine digits: NumPy's '%.9g' % float32(2147483648)
    // is 2.14748365e+09, of 4294967297 (4294967296 as a Single) 4.2949673e+09.
    t.EdgeForms = {{"2147483648", "2.14748365E9"},
                   {"4294967297", "4.2949673E9"},
                   {"-2147483649", "-2.14748365E9"}};
    // A name keeps a CR alone as a character of its own.
    t.CrInTexts = true;
    t.Write = Writing([](const TCTab& c, TextFile& F) { c.WriteToClearTextFile(F); });
    Add(t, "ReadFromClearTextFile", [=](TCTab& c, const String& Path) {
      return ThroughFile(Path, [&](TextFile& F) { return c.ReadFromClearTextFile(F); });
    });
  }
  return v;
}

// The routines the headers name that read and that no trial stands for, with the reason.
const std::map<std::string, std::string>& LeftOut() {
  static const char* const Private = "a private step of the readers above, tried through them";
  static const std::map<std::string, std::string> m = {
      {Key(CStructH, "ReadFromClearTextFileCTABG"),
       "the CTABG form has no writer here; it shares ReadFromClearTextFile's reading of the "
       "record, and its records are tried in cstruct_files_test"},
      {Key(CStructH, "ReadConnTabBody"),
       "the part of a CONTAB record behind its keyword, tried through ReadFromClearTextFile"},
      {Key(CStructH, "ReadCTabLines"), Private},
      {Key(CStructH, "ReadPropertyLines"), Private},
      {Key(CStructH, "ReadMolLines"), Private},
      {Key(CStructH, "ReadClearTextBody"), Private},
      {Key(CStructH, "ReadClearTextEntries"), Private},
      {Key("molecule/KYT_cform.h", "ReadFromString"),
       "parses a formula text held in memory, no file; tried in cform_test and by its fuzz target"},
      {Key("molecule/KYT_cform.h", "Loaded"),
       "the component's hook after streaming; reads nothing"},
  };
  return m;
}

TEST(MoleculeReaders, DamagedFilesAreRefusedOrReadWhole) {
  test::ExpectDamagedFilesRefusedOrReadWhole(Trials());
}

TEST(MoleculeReaders, OtherLineEndsAndAByteOrderMarkRead) {
  test::ExpectOtherLineEndsAndBomRead(Trials());
}

TEST(MoleculeReaders, ClaimedSizesCostTheBytesThere) {
  test::ExpectClaimedSizesCostTheBytesThere(Trials());
}

TEST(MoleculeReaders, PipesFoldersOtherFormatsAndHugeFilesAreRefusedOrReadWhole) {
  test::ExpectOddSourcesRefusedOrReadWhole(Trials());
}

TEST(MoleculeReaders, ReadErrorsAreReported) {
  test::ExpectReadErrorsReported(Trials());
}

TEST(MoleculeReaders, EveryReaderIsTriedOrLeftOutWithAReason) {
  test::ExpectReadersTriedOrLeftOut(Trials(), "molecule/", "(Load|Read|Import|Open|Parse)\\w*",
                                    LeftOut());
}

}  // namespace
}  // namespace kyt
