// The class check of the controls' readers against damaged files (damaged_files.h). Its scope is
// taken from the installed headers: every Load..., Read..., Import..., Open... and Parse...
// routine they name is tried below with its class's own writer, or is left out with the reason
// (LeftOut).
#include "tests/support/damaged_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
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
using test::TReaderTrial;

std::string StreamBytes(TMemoryStream& s) {
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

// The report list's data (TReportListView reads through it): 2 columns, 2 rows with a name,
// format, check mode, common header and comment.
std::vector<TReaderTrial> Trials() {
  std::vector<TReaderTrial> v;
  TReaderTrial t;
  t.Write = [](const String& Path) {
    TRLData d(nullptr);
    d.SetNrOfColumns(2);
    d.SetNrOfRows(2);
    d.SetColName(1, TNameStrType("n"));
    d.SetElem(0, 1, u"r1");
    d.SetElem(1, 1, u"17");
    d.SetElem(2, 2, u"-2.5");
    d.SetCommonHeader(u"h");
    d.SetComment(u"c");
    d.SaveAsXMLFile(Path, u"X");
  };
  t.RootEnd = "</replist>";
  // A list of more than ten thousand cells (sizes the claims check reads whole, the cells being
  // held only where they hold text) by its sizes and first cells alone: its writer writes every
  // column's name and format.
  const auto Print = [](const TRLData& d) {
    if (Int64{d.NrOfColumns() + 1} * d.NrOfRows() > 10000)
      return std::to_string(d.NrOfColumns()) + " x " + std::to_string(d.NrOfRows()) + ": " +
             StringToUtf8(d.Elem(0, 1)) + " " + StringToUtf8(d.Elem(1, 1)) + " " +
             StringToUtf8(d.Elem(2, 2));
    TMemoryStream s;
    d.WriteToXMLStream(s, false, u"X");
    return StreamBytes(s);
  };
  const auto Start = [](TRLData& d) {
    d.SetNrOfColumns(1);
    d.SetNrOfRows(3);
    d.SetElem(1, 3, u"before");
  };
  const std::pair<const char*, std::function<bool(TRLData&, const String&)>> Readers[] = {
      {"LoadFromXMLFile", [](TRLData& d, const String& p) { return d.LoadFromXMLFile(p, u"X"); }},
      {"ReadFromOpenXMLFile",
       [](TRLData& d, const String& p) {
         return test::ReadOpenFile(p, [&](TextFile& F) { return d.ReadFromOpenXMLFile(F, u"X"); });
       }},
      {"ReadFromXMLStream",
       [](TRLData& d, const String& p) {
         TMemoryStream s;
         s.LoadFromFile(p);
         return d.ReadFromXMLStream(s, u"X");
       }},
      {"ReadFromXMLString",
       [](TRLData& d, const String& p) {
         // The text form holds the file's bytes as its characters (Windows-1252).
         TMemoryStream s;
         s.LoadFromFile(p);
         return d.ReadFromXMLString(AnsiToString(StreamBytes(s)), u"X");
       }},
  };
  for (const auto& [Name, Read] : Readers) {
    t.Class = std::string("TRLData::") + Name;
    t.Keys = {Key("controls/KYT_replist.h", Name)};
    t.Load = [=, Read = Read](const String& Path) {
      TRLData d(nullptr);
      Start(d);
      bool Ok = false;
      try {
        Ok = Read(d, Path);
      } catch (const Exception&) {
      }
      return std::make_pair(Ok, Print(d));
    };
    v.push_back(t);
  }
  return v;
}

// The routines the headers name that read and that no trial stands for, with the reason.
const std::map<std::string, std::string>& LeftOut() {
  static const char* const Lines =
      "reads lines of any text into cells: every text is lines, a cut file fewer or shorter ones";
  static const char* const BuiltIn = "takes the suite's built-in pictures or colours, no file";
  static const char* const Streaming =
      "the component's hook after its properties were streamed in; reads no file";
  static const std::map<std::string, std::string> m = {
      {Key("controls/KYT_replist.h", "ImportCSV"),
       "a CSV file cut after a record is a file of fewer records (pandas reads it so); its "
       "records are checked against pandas in replist_data_test"},
      {Key("controls/KYT_replist.h", "LoadLinesFromFile"), Lines},
      {Key("controls/KYT_replist.h", "ReadXMLFrom"),
       "the private form behind the XML readers, tried through them"},
      {Key("controls/KYT_onoffbut.h", "LoadUserGlyph"),
       "reads through TBitmap::LoadFromFile, whose cut files graphics_readers_test tries"},
      {Key("controls/KYT_onoffbut.h", "LoadGlyphs"), BuiltIn},
      {Key("controls/KYT_Meter.h", "LoadAnchorImage"),
       "reads the cover picture through TBitmap::LoadFromFile (graphics_readers_test); an "
       "unreadable one leaves no cover"},
      {Key("controls/KYT_Colsel.h", "LoadPalette"), BuiltIn},
      {Key("controls/KYT_Colsel.h", "LoadBasicVGAPalette"), BuiltIn},
      {Key("controls/KYT_Colsel.h", "LoadExtendedPalette"), BuiltIn},
      {Key("controls/KYT_Colsel.h", "LoadStandardPalette"), BuiltIn},
      {Key("controls/KYT_Colsel.h", "LoadWindowsSystemPalette"), BuiltIn},
      {Key("controls/KYT_Colsel.h", "Loaded"), Streaming},
      {Key("controls/KYT_FolderTree.h", "Loaded"), Streaming},
      {Key("controls/KYT_Meter.h", "Loaded"), Streaming},
      {Key("controls/KYT_onoffbut.h", "Loaded"), Streaming},
      {Key("controls/KYT_Meter.h", "Loading"), "says whether the component is being streamed in"},
      {Key("controls/KYT_NumIO.h", "ReadOnly"), "a property, no reader"},
      {Key("controls/KYT_ntabed.h", "OpenCommentEditor"), "opens a dialog, reads no data"},
      {Key("controls/KYT_FolderTree.h", "ReadNode"),
       "lists a folder's entries into the tree; no file's contents"},
      {Key("controls/KYT_replist.h", "ReadIntoStore"),
       "the private step that takes a read document into the store, tried through the readers"},
  };
  return m;
}

TEST(ControlsReaders, DamagedFilesAreRefusedOrReadWhole) {
  test::ExpectDamagedFilesRefusedOrReadWhole(Trials());
}

TEST(ControlsReaders, OtherLineEndsAndAByteOrderMarkRead) {
  test::ExpectOtherLineEndsAndBomRead(Trials());
}

TEST(ControlsReaders, ClaimedSizesCostTheBytesThere) {
  test::ExpectClaimedSizesCostTheBytesThere(Trials());
}

TEST(ControlsReaders, PipesFoldersOtherFormatsAndHugeFilesAreRefusedOrReadWhole) {
  test::ExpectOddSourcesRefusedOrReadWhole(Trials());
}

TEST(ControlsReaders, EveryReaderIsTriedOrLeftOutWithAReason) {
  test::ExpectReadersTriedOrLeftOut(Trials(), "controls/", "(Load|Read|Import|Open|Parse)\\w*",
                                    LeftOut());
}

}  // namespace
}  // namespace kyt
