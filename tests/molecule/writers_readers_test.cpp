// The class check of the chemistry package's writers and readers. Its scope is taken from the
// installed headers: every Save..., Store..., Export... and Write... routine they name is tried
// below with its reader, or is left out with the reason (LeftOut); a routine added to a header
// fails WritersReaders.EveryWriterIsTriedOrLeftOutWithAReason until it is one or the other.
//
// The structure's name is tried with test::TrialTexts: a molfile holds it as its first line
// (Windows-1252, line ends as blanks), a clear-text record on name lines. The clear-text
// records keep every finite Single coordinate exactly; NaN and the infinities make every
// writer refuse with nothing written. The molfile readers scale the coordinates into the
// drawing's frame, so that their round trip is one of shape, tried in cstruct_files_test.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "molecule/KYT_cstruct.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "tests/support/header_scan.h"
#include "tests/support/kyt_test.h"
#include "tests/support/round_trip_trials.h"

namespace kyt {
namespace {

std::string Key(const char* Routine) {
  return test::WriterKey("molecule/KYT_cstruct.h", Routine);
}

using test::TTextForm;

// Methane's carbon and one hydrogen at (x, y, z).
void TwoAtoms(TCTab& t, Single x, Single y, Single z) {
  CTElem c;
  ClearCTElem(c);
  c.AtNum = 6;
  c.Coords[1] = x;
  c.Coords[2] = y;
  c.Coords[3] = z;
  t.AddAtom(c);
  CTElem h;
  ClearCTElem(h);
  h.AtNum = 1;
  h.Coords[1] = 1;
  t.AddAtom(h);
  t.MakeConnection(1, 2, 1);
  t.SetCoordinatesPresent(true);
}

// The first line of a molfile: the name.
String NameLine(const String& s) {
  // Written in UTF-8 beyond ASCII, so every character comes back (a lone surrogate, which no
  // UTF-8 holds, as U+FFFD); line breaks as blanks.
  String t = WithoutLoneSurrogates(s);
  for (Char& c : t)
    if (c == u'\r' || c == u'\n') c = u' ';
  return t;
}
// The name lines of a clear-text record: the name's lines (ended by LF or CR LF; a lone CR is a
// character of its line, as the text file reads it), which the reader joins without a
// separator; a name beyond Windows-1252 is refused (OrRefused).
String NameLines(const String& s) {
  String t;
  const String c = test::AsCodePage(s);
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i] == u'\n' || (c[i] == u'\r' && i + 1 < c.size() && c[i + 1] == u'\n')) continue;
    t += c[i];
  }
  return t;
}

enum TWay { wMolFile, wMolStream, wClearText, wMolConnX };

std::vector<TTextForm> TextForms() {
  using R = std::optional<String>;
  std::vector<TTextForm> f;
  for (const TWay Way : {wMolFile, wMolStream, wClearText, wMolConnX})
    f.push_back({Way == wMolFile     ? "molfile"
                 : Way == wMolStream ? "molfile stream"
                 : Way == wClearText ? "clear text"
                                     : "MolConnX record",
                 {Key(Way == wMolFile     ? "WriteToMDLMolFile"
                      : Way == wMolStream ? "WriteToMDLMolStream"
                      : Way == wClearText ? "WriteToClearTextFile"
                                          : "WriteToMolConnXFile")},
                 test::CatchingRefusal([Way](const test::TempDir& Dir, const String& s) -> R {
                   TCTab a(nullptr), b(nullptr);
                   TwoAtoms(a, 0, 0, 0);
                   a.SetStrucName(s);
                   bool Ok = false;
                   if (Way == wMolStream) {
                     TMemoryStream m;
                     a.WriteToMDLMolStream(m, ShortString<255>("u"), u"KYT", 0, u"");
                     m.SetPosition(0);
                     Ok = b.ReadFromMDLMolStream(m);
                   } else {
                     TextFile F;
                     F.AssignFile(Dir.U("m.txt"));
                     F.Rewrite();
                     if (Way == wMolFile)
                       a.WriteToMDLMolFile(F, ShortString<255>("u"), u"KYT", 0, u"");
                     else if (Way == wClearText)
                       a.WriteToClearTextFile(F);
                     else
                       a.WriteToMolConnXFile(7, F);
                     F.CloseFile();
                     F.Reset();
                     Ok = Way == wMolFile ? b.ReadFromMDLMolFile(F) : b.ReadFromClearTextFile(F);
                   }
                   if (!Ok || b.NAtoms() != 2) return {};
                   return b.StrucName();
                 }),
                 Way == wMolFile || Way == wMolStream ? NameLine : test::OrRefused(NameLines)});
  return f;
}

TEST(WritersReaders, TextsComeBackAsTheFormatHoldsThem) {
  test::ExpectTextsComeBack(TextForms());
}

// Clear-text coordinates: every finite Single exactly, the sign of a zero too; NaN and the
// infinities refused by every writer with nothing written.
TEST(WritersReaders, CoordinatesComeBackOrAreRefused) {
  test::TempDir Dir;
  for (const Double v : test::TrialValues()) {
    const auto x = static_cast<Single>(v);
    SCOPED_TRACE(x);
    TCTab a(nullptr);
    TwoAtoms(a, x, -x, x);
    if (!std::isfinite(x)) {
      for (const TWay Way : {wMolFile, wMolStream, wClearText, wMolConnX}) {
        test::ClearDir(Dir);
        TMemoryStream m;
        TextFile F;
        F.AssignFile(Dir.U("r.txt"));
        F.Rewrite();
        EXPECT_THROW(Way == wMolStream   ? a.WriteToMDLMolStream(m, ShortString<255>(), u"", 0, u"")
                     : Way == wMolFile   ? a.WriteToMDLMolFile(F, ShortString<255>(), u"", 0, u"")
                     : Way == wClearText ? a.WriteToClearTextFile(F)
                                         : a.WriteToMolConnXFile(1, F),
                     EKYTError);
        F.CloseFile();
        EXPECT_EQ(Dir.Get("r.txt"), "");
        EXPECT_EQ(m.Size(), 0);
      }
      continue;
    }
    TextFile F;
    F.AssignFile(Dir.U("r.txt"));
    F.Rewrite();
    a.WriteToClearTextFile(F);
    F.CloseFile();
    F.Reset();
    TCTab b(nullptr);
    ASSERT_TRUE(b.ReadFromClearTextFile(F));
    ASSERT_EQ(b.NAtoms(), 2);
    const CTElem e = b.AtomEntries(1);
    for (int k = 1; k <= 3; ++k) {
      const Single w = k == 2 ? -x : x;
      EXPECT_EQ(e.Coords[k], w) << k;
      EXPECT_EQ(std::signbit(e.Coords[k]), std::signbit(w)) << k;
    }
  }
}

const std::map<std::string, std::string>& LeftOut() {
  static const std::map<std::string, std::string> m = {
      {Key("WriteToMDLCTabFile"),
       "the CTab block of the molfile writers, tried through them (a CTab holds no name)"},
      {Key("WriteToMDLCTabStream"), "the CTab block of the molfile stream writer, as above"},
      {Key("WriteConnTab"), "the one body of the clear-text writers, tried through them"},
      {Key("StoreScaledCoordinates"),
       "puts the coordinates a molfile reader has read into the table; writes no file"},
  };
  return m;
}

TEST(WritersReaders, EveryWriterIsTriedOrLeftOutWithAReason) {
  std::set<std::string> Covered;
  test::AddWriters(TextForms(), Covered);
  test::ExpectScope(test::RoutinesInHeaders("molecule/", test::WriterPattern), Covered, LeftOut());
}

}  // namespace
}  // namespace kyt
