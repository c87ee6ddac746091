// The class check of the report list's file readers against a read error of the system (EIO, a
// failing disk) in their file (tests/support/read_fault.h): each reports the failure (raises or
// gives its failure result) and leaves the list as it was. The scope is every reader of a file
// name or a text file in the list's header; one added fails the check until it is tried.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "controls/KYT_replist.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "tests/support/header_scan.h"
#include "tests/support/kyt_test.h"
#include "tests/support/public_headers.h"
#include "tests/support/read_fault.h"

namespace kyt {
namespace {

const char* const RepListH = "controls/KYT_replist.h";

// A list of 3 columns and 400 rows: files of some kilobytes in every format.
void Fill(TRLData& a) {
  a.SetNrCols(3);
  a.SetNrRows(400);
  for (Integer r = 1; r <= 400; ++r)
    for (Integer c = 1; c <= 3; ++c) a.SetElem(c, r, u"cell " + IntToStr(c * 1000 + r));
}

// What the list holds, as its XML writer writes it.
std::string Print(const TRLData& d) {
  TMemoryStream m;
  d.WriteToXMLStream(m, true, u"X");
  return std::string(reinterpret_cast<const char*>(m.Memory()), static_cast<std::size_t>(m.Size()));
}

struct TReaderCase {
  const char* Routine;
  std::function<void(const TRLData& a, const String& Path)> Save;
  // True when the reader reported success.
  std::function<bool(TRLData& b, const String& Path)> Load;
};

const std::vector<TReaderCase>& Cases() {
  static const std::vector<TReaderCase> v = {
      {"LoadFromXMLFile", [](const TRLData& a, const String& p) { a.SaveAsXMLFile(p, u"X"); },
       [](TRLData& b, const String& p) { return b.LoadFromXMLFile(p, u"X"); }},
      {"ReadFromOpenXMLFile", [](const TRLData& a, const String& p) { a.SaveAsXMLFile(p, u"X"); },
       [](TRLData& b, const String& p) {
         TextFile F;
         F.AssignFile(p);
         F.Reset();
         const bool Ok = b.ReadFromOpenXMLFile(F, u"X");
         F.CloseFile();
         return Ok;
       }},
      {"ReadFromXMLStream", [](const TRLData& a, const String& p) { a.SaveAsXMLFile(p, u"X"); },
       [](TRLData& b, const String& p) {
         TFileStream f(p, fmOpenRead);
         return b.ReadFromXMLStream(f, u"X");
       }},
      {"ImportCSV",
       [](const TRLData& a, const String& p) {
         ASSERT_EQ(a.ExportCSV(p, csvSemicolon, true, false, 1, 1, 3, 400), 400);
       },
       [](TRLData& b, const String& p) { return b.ImportCSV(p, csvSemicolon, true) == 400; }},
      {"LoadLinesFromFile",
       [](const TRLData& a, const String& p) {
         TStringList l;
         for (Integer r = 1; r <= 400; ++r) l.Add(a.GetElem(1, r));
         l.SaveToFile(p);
       },
       [](TRLData& b, const String& p) { return b.LoadLinesFromFile(1, 1, p) == 400; }},
  };
  return v;
}

TEST(RepListReaders, ReadErrorsAreReportedAndKeepTheList) {
  const test::TempDir Dir;
  TRLData a(nullptr);
  Fill(a);
  for (const TReaderCase& c : Cases()) {
    SCOPED_TRACE(c.Routine);
    c.Save(a, Dir.U("f"));
    const std::size_t Size = Dir.Get("f").size();
    ASSERT_GT(Size, 1000u);
    for (const std::size_t At : {std::size_t{1}, Size / 2, Size - 3}) {
      SCOPED_TRACE(At);
      TRLData b(nullptr);
      b.SetNrCols(1);
      b.SetNrRows(1);
      b.SetElem(1, 1, u"before");
      const std::string Before = Print(b);
      const test::TReadFault Fault(Dir.Path("f"), static_cast<std::int64_t>(At));
      bool Ok = false;
      try {
        Ok = c.Load(b, Dir.U("f"));
      } catch (const Exception&) {
      }
      EXPECT_FALSE(Ok);
      EXPECT_GE(Fault.Failures(), 1);
      EXPECT_EQ(Print(b), Before);
    }
    // Without the fault the file reads.
    TRLData b(nullptr);
    EXPECT_TRUE(c.Load(b, Dir.U("f")));
  }
  std::set<std::string> Covered;
  for (const TReaderCase& c : Cases()) Covered.insert(std::string(RepListH) + ":" + c.Routine);
  // The routines of the package's headers named as readers, and those that read no file.
  const char* const NoFile = "a component's notification of its streaming; reads no file";
  const char* const BuiltIn = "fills the palette with built-in colours; reads no file";
  test::ExpectScope(
      test::RoutinesInHeaders("controls/", "(Load|Read|Import|Open|Parse)\\w*"), Covered,
      {{"controls/KYT_Colsel.h:LoadBasicVGAPalette", BuiltIn},
       {"controls/KYT_Colsel.h:LoadExtendedPalette", BuiltIn},
       {"controls/KYT_Colsel.h:LoadPalette", BuiltIn},
       {"controls/KYT_Colsel.h:LoadStandardPalette", BuiltIn},
       {"controls/KYT_Colsel.h:LoadWindowsSystemPalette", BuiltIn},
       {"controls/KYT_Colsel.h:Loaded", NoFile},
       {"controls/KYT_FolderTree.h:Loaded", NoFile},
       {"controls/KYT_FolderTree.h:ReadNode", "lists a folder's entries; reads no file"},
       {"controls/KYT_Meter.h:LoadAnchorImage",
        "reads the anchor cover through TBitmap.LoadFromFile, checked with the platform's file "
        "readers; a failure drops the file name"},
       {"controls/KYT_Meter.h:Loaded", NoFile},
       {"controls/KYT_Meter.h:Loading", NoFile},
       {"controls/KYT_NumIO.h:ReadOnly", "a property"},
       {"controls/KYT_ntabed.h:OpenCommentEditor", "opens a dialog"},
       {"controls/KYT_onoffbut.h:LoadGlyphs", "copies the images the button holds"},
       {"controls/KYT_onoffbut.h:LoadUserGlyph",
        "reads through TBitmap.LoadFromFile, checked with the platform's file readers"},
       {"controls/KYT_onoffbut.h:Loaded", NoFile},
       {"controls/KYT_replist.h:ReadFromXMLString", "reads a text in memory"},
       {"controls/KYT_replist.h:ReadIntoStore", "the private step of the readers above"},
       {"controls/KYT_replist.h:ReadXMLFrom", "the private form of the XML readers above"}});
}

}  // namespace
}  // namespace kyt
