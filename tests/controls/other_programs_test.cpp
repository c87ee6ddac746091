// Report lists as Python's ElementTree writes them (tests/data/make_pyfiles.py wrote them once
// into tests/data/pyfiles), in the forms that script lists (UTF-8, US-ASCII and Latin-1
// with the declaration, without one, pretty-printed by ET.indent, edited by hand with single-quoted
// attributes, blanks around '=' and a CDATA text, behind a byte order mark, with CR LF and with CR
// line ends, with the attributes of every tag in reverse order), each with a comment among the
// elements. ElementTree writes a document on one line: the elements after the root's start tag on
// that line belong to the list. Every form reads, from a file, a stream, a pipe and a String, with
// the values the script put there.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <string>
#include <string_view>

#include "controls/KYT_replist.h"
#include "numerics/KYT_datatable.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/strings.h"
#include "tests/controls/replist_view_util.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/damaged_files.h"
#include "tests/support/filled_pipe.h"
#include "tests/support/public_headers.h"
#include "tests/support/xml_codings.h"

namespace kyt {
namespace {

// The list the script wrote, in a list store or a view.
template <class T>
void ExpectScriptList(const T& d) {
  ASSERT_EQ(d.NrOfColumns(), 2);
  ASSERT_EQ(d.NrOfRows(), 2);
  EXPECT_EQ(d.DataID(), u"P\u00E9");
  EXPECT_EQ(d.Header(1).Str(), "Name");
  EXPECT_EQ(AnsiToString(d.Header(2).Str()), u"Gr\u00F6\u00DFe \u20AC");
  EXPECT_EQ(d.ColumnFormat(1).Str(), "[s][120]");
  EXPECT_EQ(d.ColumnFormat(2).Str(), "[s][80]");
  EXPECT_EQ(d.CommonHeader(), u"Gr\u00FC\u00DFe & <co>");
  EXPECT_EQ(d.Elem(0, 1), u"row1");
  EXPECT_EQ(d.Elem(1, 1), u"a < b");
  EXPECT_EQ(d.Elem(2, 1), u"");
  EXPECT_EQ(d.Elem(2, 2), u"\u20AC 5");
  EXPECT_EQ(d.Comment(), u"K\u00E4se");
}

TEST(OtherPrograms, ElementTreeReportListFilesRead) {
  for (const char* Form :
       {"utf8", "ascii", "bare", "pretty", "hand", "bom", "crlf", "cr", "reordered", "latin1"}) {
    SCOPED_TRACE(Form);
    const String Name =
        Utf8ToString(std::string(KYT_TEST_DATA_DIR) + "/pyfiles/et_replist_" + Form + ".xml");
    TRLData f(nullptr);
    ASSERT_TRUE(f.LoadFromXMLFile(Name, u"P\u00E9"));
    ExpectScriptList(f);
    // The document the readers read qualifies as a report list (and one of another id not).
    EXPECT_TRUE(CheckIfValidReplist(Name, u"P\u00E9"));
    EXPECT_FALSE(CheckIfValidReplist(Name, u"P"));
    TRLData s(nullptr);
    TMemoryStream m;
    m.LoadFromFile(Name);
    EXPECT_TRUE(CheckIfValidReplist(m, u"P\u00E9"));
    m.SetPosition(0);
    ASSERT_TRUE(s.ReadFromXMLStream(m, u"P\u00E9"));
    ExpectScriptList(s);
    // A pipe has no position: the reader reads it to its end first.
    const test::TFilledPipe Pipe(
        std::string(reinterpret_cast<const char*>(m.Memory()), static_cast<std::size_t>(m.Size())));
    TFileStream p(Pipe.Name(), fmOpenRead);
    TRLData q(nullptr);
    ASSERT_TRUE(q.ReadFromXMLStream(p, u"P\u00E9"));
    ExpectScriptList(q);
    // The text of the file as a String, as its declaration says (the forms without one are
    // ASCII).
    const std::string Bytes(reinterpret_cast<const char*>(m.Memory()),
                            static_cast<std::size_t>(m.Size()));
    TRLData t(nullptr);
    ASSERT_TRUE(t.ReadFromXMLString(
        std::string_view(Form) == "latin1" ? AnsiToString(Bytes) : Utf8ToString(Bytes),
        u"P\u00E9"));
    ExpectScriptList(t);
  }
}

// A NUL as it stands is no XML character (ElementTree.fromstring refuses "<a>x\0y</a>" as not
// well-formed): every reader of a document held in memory refuses it, in the root's attributes,
// its content or outside the root element, and leaves the object as it was; "&#0;", which older
// writers of the suite wrote, reads (the writers now refuse the character).
TEST(OtherPrograms, DocumentsInMemoryHoldingANulAreRefused) {
  const auto Bytes = [](const auto& Obj, auto Write) {
    TMemoryStream m;
    try {
      Write(Obj, m);
    } catch (const EConvertError&) {
      return std::string("(refused: a character XML lacks)");
    }
    return std::string(reinterpret_cast<const char*>(m.Memory()),
                       static_cast<std::size_t>(m.Size()));
  };
  const auto WriteList = [](const TRLData& d, TStream& m) { d.WriteToXMLStream(m, true, u"L"); };
  const auto WriteTable = [](const TDataTable& d, TStream& m) {
    d.WriteToXMLStream(m, true, 6, u"L");
  };
  TRLData List(nullptr);
  List.SetNrOfColumns(2);
  List.SetNrOfRows(1);
  List.SetElem(1, 1, u"ab");
  TDataTable Table(nullptr);
  Table.Resize(2, 1);
  Table.SetColName(1, "ab");
  const std::string ListDoc = Bytes(List, WriteList), TableDoc = Bytes(Table, WriteTable);
  const struct {
    const char* Reader;
    std::string Doc;
    // Reads Doc into a fresh object; true when read, and Before/After its written form.
    std::function<bool(const std::string& Doc, std::string& Before, std::string& After)> Read;
  } Readers[] = {
      {"TRLData::ReadFromXMLString", ListDoc,
       [&](const std::string& Doc, std::string& Before, std::string& After) {
         TRLData d(nullptr);
         d.SetNrOfColumns(1);
         d.SetNrOfRows(1);
         d.SetElem(1, 1, u"old");
         Before = Bytes(d, WriteList);
         const bool Ok = d.ReadFromXMLString(AnsiToString(Doc), u"L");
         After = Bytes(d, WriteList);
         return Ok;
       }},
      {"TDataTable::ReadFromXMLString", TableDoc,
       [&](const std::string& Doc, std::string& Before, std::string& After) {
         TDataTable d(nullptr);
         d.Resize(1, 3);
         Before = Bytes(d, WriteTable);
         Integer StartAt = 1;
         const bool Ok = d.ReadFromXMLString(AnsiToString(Doc), StartAt, u"L");
         After = Bytes(d, WriteTable);
         if (!Ok) EXPECT_EQ(StartAt, 1);  // refused where it was given
         return Ok;
       }},
  };
  for (const auto& R : Readers) {
    SCOPED_TRACE(R.Reader);
    std::string Before, After;
    ASSERT_TRUE(R.Read(R.Doc, Before, After));
    EXPECT_EQ(After, R.Doc);
    const std::size_t Root = R.Doc.find(" id=");
    const std::size_t Content = R.Doc.find(">ab<");
    ASSERT_NE(Root, std::string::npos);
    ASSERT_NE(Content, std::string::npos);
    struct TCase {
      std::string Where;
      std::string Doc;
      bool Reads;
    };
    std::vector<TCase> Cases = {
        {"raw NUL in the root's start tag", std::string(R.Doc).insert(Root, 1, '\0'), false},
        {"raw NUL in the content", std::string(R.Doc).insert(Content + 2, 1, '\0'), false},
        {"&#0; in the content", std::string(R.Doc).insert(Content + 2, "&#0;"), true},
    };
    // Outside the root element as well (xml_nul_places.h); a blank there reads.
    for (const test::TXmlNulPlace& P : test::XmlNulPlaces(R.Doc)) {
      Cases.push_back({"raw NUL " + P.Where, P.WithNul, false});
      Cases.push_back({"a blank " + P.Where, P.WithBlank, true});
    }
    for (const auto& C : Cases) {
      SCOPED_TRACE(C.Where);
      EXPECT_EQ(R.Read(C.Doc, Before, After), C.Reads);
      if (!C.Reads) EXPECT_EQ(After, Before);
    }
  }
}

// A document that names no coding qualifies from a pipe as it does from a file and a stream:
// read as UTF-8 when its bytes are valid UTF-8 (ElementTree reads the UTF-8 form without its
// declaration to the id "Pé"), else as Windows-1252 (the Latin-1 form without its declaration,
// whose byte E9 is é there).
TEST(OtherPrograms, UndeclaredReportListsQualifyFromAPipe) {
  for (const char* Form : {"utf8", "latin1"}) {
    SCOPED_TRACE(Form);
    TMemoryStream m;
    m.LoadFromFile(
        Utf8ToString(std::string(KYT_TEST_DATA_DIR) + "/pyfiles/et_replist_" + Form + ".xml"));
    std::string Bytes(reinterpret_cast<const char*>(m.Memory()),
                      static_cast<std::size_t>(m.Size()));
    Bytes.erase(0, Bytes.find("?>\n") + 3);
    const test::TempDir Dir;
    Dir.Put("r.xml", Bytes);
    for (const char* Id : {"P\u00E9", "P"}) {
      SCOPED_TRACE(Id);
      const bool Want = std::string_view(Id) != "P";
      EXPECT_EQ(CheckIfValidReplist(Dir.U("r.xml"), Utf8ToString(Id)), Want);
      const test::TFilledPipe Pipe(Bytes);
      TFileStream p(Pipe.Name(), fmOpenRead);
      EXPECT_EQ(CheckIfValidReplist(p, Utf8ToString(Id)), Want);
    }
  }
}

using OtherProgramsView = testing_util::ControlsTest;

// A pipe has no position: every XML reader of a stream of the controls (the routines named
// ReadFromXMLStream of their installed headers) reads one to its end first.
TEST_F(OtherProgramsView, EveryXMLStreamReaderReadsAPipe) {
  std::set<std::string> Tried;
  const auto FromPipe = [&](const char* Reader, auto&& Read) {
    SCOPED_TRACE(Reader);
    Tried.insert(Reader);
    TMemoryStream m;
    m.LoadFromFile(Utf8ToString(std::string(KYT_TEST_DATA_DIR) + "/pyfiles/et_replist_utf8.xml"));
    const test::TFilledPipe Pipe(
        std::string(reinterpret_cast<const char*>(m.Memory()), static_cast<std::size_t>(m.Size())));
    TFileStream p(Pipe.Name(), fmOpenRead);
    Read(p);
  };
  FromPipe("TRLData::ReadFromXMLStream", [](TStream& p) {
    TRLData d(nullptr);
    ASSERT_TRUE(d.ReadFromXMLStream(p, u"P\u00E9"));
    ExpectScriptList(d);
  });
  FromPipe("TReportListView::ReadFromXMLStream", [](TStream& p) {
    auto v = testing_util::MakeViewOnForm(1, 1, 300, 200, false);
    ASSERT_TRUE(v.View->ReadFromXMLStream(p, u"P\u00E9"));
    ExpectScriptList(*v.View);
  });
  EXPECT_EQ(Tried, test::RoutinesNamed({"controls"}, std::regex("ReadFromXMLStream")));
}

// A common header and a comment that Python left empty, which ElementTree writes as empty
// elements (<comment />): read as empty texts.
TEST(OtherPrograms, ElementTreeEmptyElementsReadAsEmptyTexts) {
  TRLData d(nullptr);
  d.SetComment(u"old");
  ASSERT_TRUE(d.LoadFromXMLFile(
      Utf8ToString(std::string(KYT_TEST_DATA_DIR) + "/pyfiles/et_replist_empty.xml"), u"P\u00E9"));
  EXPECT_EQ(d.CommonHeader(), u"");
  EXPECT_EQ(d.Comment(), u"");
  EXPECT_EQ(d.Elem(1, 1), u"a < b");
}

// The characters of the file at Path: UTF-8 where its bytes are, else the code page.
String TextOfFile(const String& Path) {
  TMemoryStream m;
  m.LoadFromFile(Path);
  return Utf8OrAnsiToString(std::string_view(reinterpret_cast<const char*>(m.Memory()),
                                             static_cast<std::size_t>(m.Size())));
}

// The report list's XML readers, and the check that qualifies a file for them, each form
// alone. The string forms get the file's characters (UTF-8 where its bytes are, else the code
// page).
std::vector<test::TXmlCodingTrial> ReportListCodingTrials() {
  const auto Write = [](const String& Path, const String& Id, bool Header) {
    TRLData d(nullptr);
    TextFile F;
    F.AssignFile(Path);
    F.Rewrite();
    d.WriteToOpenXMLFile(F, Header, Id);
    F.CloseFile();
  };
  const auto Key = [](const char* Name) { return std::string("controls/KYT_replist.h:") + Name; };
  // Reads the file at Path in the form Form ("file", "open file", "stream", "string") into a
  // TRLData or a TReportListView (L).
  const auto Reader = [](const std::string& Form) {
    return [Form](auto& L, const String& Path, const String& Id) -> bool {
      if (Form == "file") return L.LoadFromXMLFile(Path, Id);
      if (Form == "string") return L.ReadFromXMLString(TextOfFile(Path), Id);
      if (Form == "open file")
        return test::ReadOpenFile(Path, [&](TextFile& F) { return L.ReadFromOpenXMLFile(F, Id); });
      TMemoryStream m;
      m.LoadFromFile(Path);
      return L.ReadFromXMLStream(m, Id);
    };
  };
  std::vector<test::TXmlCodingTrial> Trials;
  for (const auto& [Form, Routine] :
       {std::pair{"file", "LoadFromXMLFile"}, std::pair{"open file", "ReadFromOpenXMLFile"},
        std::pair{"stream", "ReadFromXMLStream"}, std::pair{"string", "ReadFromXMLString"}}) {
    const auto Read = Reader(Form);
    // The trial's name must outlive it.
    static std::vector<std::string> Names;
    Names.push_back(std::string("TRLData ") + Form);
    Trials.push_back({Names.back().c_str(),
                      Write,
                      [Read](const String& Path, const String& Id) {
                        TRLData d(nullptr);
                        return Read(d, Path, Id);
                      },
                      true,
                      {Key(Routine)}});
    Trials.push_back({std::string("TReportListView ") + Form, Write,
                      [Read](const String& Path, const String& Id) {
                        TReportListView v(nullptr);
                        return Read(v, Path, Id);
                      }});
  }
  Trials.push_back(
      {"CheckIfValidReplist file",
       Write,
       [](const String& Path, const String& Id) { return CheckIfValidReplist(Path, Id); },
       true,
       {Key("CheckIfValidReplist")}});
  Trials.push_back({"CheckIfValidReplist stream", Write, [](const String& Path, const String& Id) {
                      TMemoryStream m;
                      m.LoadFromFile(Path);
                      return CheckIfValidReplist(m, Id);
                    }});
  return Trials;
}

// Each of them in the codings a document comes in (xml_codings.h): found by an id beyond ASCII.
TEST(OtherPrograms, EveryReportListReaderReadsEveryCoding) {
  test::ExpectEveryCodingRead(ReportListCodingTrials());
}

// The trials above stand for every XML reader the package's headers name.
TEST(OtherPrograms, EveryReportListReaderIsTriedInEveryCoding) {
  test::ExpectTrialsCoverRoutines(
      ReportListCodingTrials(), "controls/", "(Load|Read|Check)\\w*(XML|Xml|Replist)\\w*",
      {{"controls/KYT_replist.h:ReadXMLFrom",
        "the private form behind TRLData's readers, tried through them"},
       {"controls/KYT_replist.h:CheckXMLSize",
        "the writers' private size check (reads nothing), tried by the writers' size tests"}});
}

}  // namespace
}  // namespace kyt
