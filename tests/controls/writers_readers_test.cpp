// The class check of the controls' writers and readers. Its scope is taken from the installed
// headers: every Save..., Store..., Export... and Write... routine they name is tried below
// with its reader, or is left out with the reason (LeftOut); a routine added to a header fails
// WritersReaders.EveryWriterIsTriedOrLeftOutWithAReason until it is one or the other.
//
// Texts (test::TrialTexts) come back as the format holds them: the report list's cells hold at
// most 255 characters of the code page and its names 50; the XML forms keep every character of
// the comment and the common header, the CSV file Windows-1252 (pandas 1.5's read_csv with
// encoding="cp1252" and dtype=str reads the cells of these files as ImportCSV does).
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "controls/KYT_replist.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "tests/support/header_scan.h"
#include "tests/support/kyt_test.h"
#include "tests/support/round_trip_trials.h"

namespace kyt {
namespace {

constexpr auto Key = test::WriterKey;
const char* const RepListH = "controls/KYT_replist.h";

using test::TTextForm;

// A cell of the list: at most 255 characters of the code page.
String CellText(const String& s) {
  return test::AsCodePage(s).substr(0, 255);
}

enum TXmlWay { xmlFile, xmlOpenFile, xmlStream, xmlString };

std::vector<TTextForm> TextForms() {
  using R = std::optional<String>;
  std::vector<TTextForm> f;
  for (const TXmlWay Way : {xmlFile, xmlOpenFile, xmlStream, xmlString}) {
    const char* Writer = Way == xmlFile       ? "SaveAsXMLFile"
                         : Way == xmlOpenFile ? "WriteToOpenXMLFile"
                                              : "WriteToXMLStream";
    // A cell, a column name, the comment, the common header and the identifier.
    f.push_back({"TRLData XML",
                 {Key(RepListH, Writer)},
                 [Way](const test::TempDir& Dir, const String& s) -> R {
                   TRLData a(nullptr), b(nullptr);
                   a.SetNrCols(2);
                   a.SetNrRows(2);
                   // A cell holds code page text (SetElem refuses any other).
                   a.SetElem(2, 1, test::AsCodePage(s));
                   a.SetElem(1, 2, u"x");
                   a.SetColName(1, TNameStrType(StringToAnsi(s)));
                   a.SetComment(s);
                   a.SetCommonHeader(s);
                   bool Ok = false;
                   if (Way == xmlFile) {
                     a.SaveAsXMLFile(Dir.U("r.xml"), s);
                     Ok = b.LoadFromXMLFile(Dir.U("r.xml"), s);
                   } else if (Way == xmlOpenFile) {
                     Ok = test::ThroughTextFile(
                         Dir.U("r.xml"), [&](TextFile& F) { a.WriteToOpenXMLFile(F, true, s); },
                         [&](TextFile& F) { return b.ReadFromOpenXMLFile(F, s); });
                   } else {
                     TMemoryStream m;
                     a.WriteToXMLStream(m, true, s);
                     m.SetPosition(0);
                     if (Way == xmlStream) {
                       Ok = b.ReadFromXMLStream(m, s);
                     } else {
                       // The text form reads the characters of the file's bytes.
                       String Text(static_cast<std::size_t>(m.Size()), u' ');
                       for (std::size_t i = 0; i < Text.size(); ++i)
                         Text[i] = AnsiCharToChar(m.Memory()[i]);
                       Ok = b.ReadFromXMLString(Text, s);
                     }
                   }
                   if (!Ok) return {};
                   EXPECT_EQ(StringToUtf8(b.GetElem(1, 2)), "x");
                   EXPECT_EQ(b.GetColName(1).Str(), a.GetColName(1).Str());
                   EXPECT_EQ(StringToUtf8(b.Comment()), StringToUtf8(s));
                   EXPECT_EQ(StringToUtf8(b.CommonHeader()), StringToUtf8(a.CommonHeader()));
                   return b.GetElem(2, 1);
                 },
                 CellText});
  }
  f.push_back({"TRLData CSV",
               {Key(RepListH, "ExportCSV")},
               [](const test::TempDir& Dir, const String& s) -> R {
                 TRLData a(nullptr), b(nullptr);
                 a.SetNrCols(2);
                 a.SetNrRows(1);
                 a.SetElem(1, 1, test::AsCodePage(s));
                 a.SetElem(2, 1, u"x");
                 a.SetColName(1, TNameStrType(StringToAnsi(s)));
                 if (a.ExportCSV(Dir.U("r.csv"), csvSemicolon, true, false, 1, 1, 2, 1) != 1)
                   return {};
                 if (b.ImportCSV(Dir.U("r.csv"), csvSemicolon, true) != 1) return {};
                 EXPECT_EQ(b.GetColName(1).Str(), a.GetColName(1).Str());
                 EXPECT_EQ(StringToUtf8(b.GetElem(2, 1)), "x");
                 return b.GetElem(1, 1);
               },
               CellText});
  return f;
}

TEST(WritersReaders, TextsComeBackAsTheFormatHoldsThem) {
  test::ExpectTextsComeBack(TextForms());
}

const std::map<std::string, std::string>& LeftOut() {
  static const std::map<std::string, std::string> m = {
      {Key(RepListH, "WriteXML"),
       "the one body of the report list's XML writers (file, open file, stream), tried through "
       "them"},
      {Key(RepListH, "ExportHTMLTable"),
       "an HTML table for browsers, read by no routine of the suite; its texts are HTML-escaped "
       "(Python's html.parser gives back every trial text of the code page from it), characters "
       "beyond the code page written as character references (RLData.HTMLTable)"},
      {Key("controls/KYT_Meter.h", "Store"),
       "stores a value of the meter's model and notifies; writes no file"},
      {Key("controls/KYT_Meter.h", "StoreAndPaint"),
       "stores a property and repaints the control; writes no file"},
      {Key("controls/KYT_NumIO.h", "StoreAndPaint"),
       "stores a property and repaints the control; writes no file"},
      {Key("controls/KYT_NumIO.h", "WriteValue"),
       "puts the text of a value into the number box (SetNioValue); writes no file"},
      {Key("controls/KYT_NumLab.h", "StoreAndPaint"),
       "stores a property and repaints the control; writes no file"},
      {Key("controls/KYT_ProgBar.h", "StoreAndPaint"),
       "stores a property and repaints the control; writes no file"},
      {Key("controls/KYT_Thumbnails.h", "StoreAndPaint"),
       "stores a property and repaints the control; writes no file"},
      {Key("controls/KYT_marksel.h", "StoreAndPaint"),
       "stores a property and repaints the control; writes no file"},
  };
  return m;
}

TEST(WritersReaders, EveryWriterIsTriedOrLeftOutWithAReason) {
  std::set<std::string> Covered;
  test::AddWriters(TextForms(), Covered);
  test::ExpectScope(test::RoutinesInHeaders("controls/", test::WriterPattern), Covered, LeftOut());
}

}  // namespace
}  // namespace kyt
