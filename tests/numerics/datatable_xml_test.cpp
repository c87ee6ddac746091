#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/KYT_stringl.h"
#include "core/KYT_xmlfile.h"
#include "datatable_test_util.h"
#include "numerics/KYT_datatable.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::MakeTable;
using test::TTableRecorder;
using Events = std::vector<std::string>;

// A table that uses every part of the element: texts with markup characters, states,
// attributes, a nominal column with identifiers and values without a decimal form.
std::unique_ptr<TDataTable> Rich() {
  auto t = MakeTable({{1.25, -3e-300, std::numeric_limits<Double>::quiet_NaN()},
                      {1, 2, 1},
                      {0.1, 1e300, -std::numeric_limits<Double>::infinity()}});
  t->SetComment(u"a < b & \"c\"");
  t->SetColName(1, "x<y>");
  t->SetColName(2, "kind & \"sort\"");
  t->SetRowName(3, "r&d");
  t->SetColAttrib(3, -7);
  t->SetRowAttrib(2, 123456789);
  t->SetMScaleType(2, stNominal);
  t->SetNominalID(2, 1, "a<1");
  t->SetNominalID(2, 2, "b&2");
  t->SetMScaleType(3, stRatio);
  t->SetCellState(1, 2, 2);
  t->SetCellState(3, 3, 129);
  return t;
}

void ExpectSameTable(const TDataTable& a, const TDataTable& b, bool ExactValues) {
  ASSERT_EQ(a.NrOfColumns(), b.NrOfColumns());
  ASSERT_EQ(a.NrOfRows(), b.NrOfRows());
  EXPECT_EQ(a.Comment(), b.Comment());
  for (Integer c = 1; c <= a.NrOfColumns(); ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(a.ColName(c).Str(), b.ColName(c).Str());
    EXPECT_EQ(a.ColAttrib(c), b.ColAttrib(c));
    EXPECT_EQ(a.MScaleType(c), b.MScaleType(c));
    for (Integer i = 0; i <= MaxNominalIx; ++i)
      EXPECT_EQ(a.NominalID(c, i).Str(), b.NominalID(c, i).Str());
    for (Integer r = 1; r <= a.NrOfRows(); ++r) {
      const Double x = a.NumericData()->GetVal(c, r), y = b.NumericData()->GetVal(c, r);
      if (std::isnan(x))
        EXPECT_TRUE(std::isnan(y));
      else if (ExactValues || std::isinf(x))
        EXPECT_EQ(x, y) << r;
      else
        EXPECT_NEAR(x, y, std::fabs(x) * 1e-9) << r;
      EXPECT_EQ(a.CellState(c, r), b.CellState(c, r));
    }
  }
  for (Integer r = 1; r <= a.NrOfRows(); ++r) {
    EXPECT_EQ(a.RowName(r).Str(), b.RowName(r).Str());
    EXPECT_EQ(a.RowAttrib(r), b.RowAttrib(r));
  }
}

TEST(DataTableXml, FileRoundTripWithExactValuesAndEvents) {
  test::TempDir dir;
  auto t = Rich();
  t->SaveAsXMLFile(dir.U("t.xml"), 0, u"set \"1\"");
  TDataTable u(nullptr);
  TTableRecorder rec(u);
  EXPECT_TRUE(u.LoadFromXMLFile(dir.U("t.xml"), u"SET \"1\" "));
  EXPECT_EQ(rec.Take(), (Events{"resize 1 1 3 3", "change", "setup", "names", "attrib", "state"}));
  ExpectSameTable(*t, u, true);
  EXPECT_FALSE(u.LoadFromXMLFile(dir.U("t.xml"), u"other"));
  EXPECT_TRUE(rec.Take().empty());
}

TEST(DataTableXml, LayoutLineByLine) {
  auto t = MakeTable({{1.5}, {2}});
  t->SetComment(u"c&d");
  t->SetMScaleType(2, stOrdinal);
  t->SetNominalID(2, 2, "two");
  t->SetCellState(1, 1, 2);
  TStringStream s;
  t->WriteToXMLStream(s, true, 10, u"T1");
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
      "\r\n"
      "<!-- TDataTable / KYT Library Set -->\r\n"
      "<datatable sig=\"KYTLibSet\" vers=\"1.0\" id=\"T1\">\r\n"
      "  <comment>c&amp;d</comment>\r\n"
      "  <size columns=\"2\" rows=\"1\" />\r\n"
      "  <colnames>\r\n"
      "    <col ix=\"1\">C-1</col>\r\n"
      "    <col ix=\"2\">C-2</col>\r\n"
      "  </colnames>\r\n"
      "  <rownames>\r\n"
      "    <row ix=\"1\">R-1</row>\r\n"
      "  </rownames>\r\n"
      "  <colattrib>\r\n"
      "    <col ix=\"1\">0</col>\r\n"
      "    <col ix=\"2\">0</col>\r\n"
      "  </colattrib>\r\n"
      "  <rowattrib>\r\n"
      "    <row ix=\"1\">0</row>\r\n"
      "  </rowattrib>\r\n"
      "  <datacells>\r\n"
      "    <cell c=\"1\" r=\"1\" s=\"2\">1.5</cell>\r\n"
      "    <cell c=\"2\" r=\"1\">2</cell>\r\n"
      "  </datacells>\r\n"
      "  <vardef col=\"1\" type=\"3\">\r\n"
      "  </vardef>\r\n"
      "  <vardef col=\"2\" type=\"2\">\r\n"
      "    <idf ix=\"2\">two</idf>\r\n"
      "  </vardef>\r\n"
      "</datatable>\r\n";
  EXPECT_EQ(StringToAnsi(s.DataString()), expected);
}

TEST(DataTableXml, PrecisionGivesSignificantDigits) {
  auto t = MakeTable({{1.0 / 3, 123456.789, 2}});
  TStringStream s;
  t->WriteToXMLStream(s, false, 4, u"");
  const std::string text = StringToAnsi(s.DataString());
  EXPECT_NE(text.find(">0.3333</cell>"), std::string::npos);
  EXPECT_NE(text.find(">1.235e+05</cell>"), std::string::npos);
  EXPECT_NE(text.find(">2</cell>"), std::string::npos);
}

// The learner's pair: written inside an enclosing element without header and read back from
// that element's content with an empty DataID.
TEST(DataTableXml, EmbeddedElementReadFromAStringWithAnEmptyID) {
  test::TempDir dir;
  auto t = Rich();
  {
    TextFile f;
    f.AssignFile(dir.U("m.xml"));
    f.Rewrite();
    f.WriteLn(u"<outer>");
    t->WriteToOpenXMLFile(f, false, 10, u"MBLModel");
    f.WriteLn(u"</outer>");
    f.CloseFile();
  }
  const String text = AnsiToString(dir.Get("m.xml"));
  String content, attrs;
  ASSERT_TRUE(ScanStringForXMLTag(text, 1, u"outer", attrs, content));
  TDataTable u(nullptr);
  Integer start = 1;
  EXPECT_TRUE(u.ReadFromXMLString(content, start, u""));
  ExpectSameTable(*t, u, false);
  EXPECT_GT(start, static_cast<Integer>(content.find(u"</datatable>")));
  // Nothing further in the string.
  EXPECT_FALSE(u.ReadFromXMLString(content, start, u""));
}

TEST(DataTableXml, StringReaderSkipsElementsOfOtherIDs) {
  auto a = MakeTable({{1}});
  auto b = MakeTable({{2, 3}});
  TStringStream s;
  a->WriteToXMLStream(s, false, 0, u"A");
  b->WriteToXMLStream(s, false, 0, u"B");
  TDataTable u(nullptr);
  Integer start = 1;
  EXPECT_TRUE(u.ReadFromXMLString(s.DataString(), start, u"b"));
  EXPECT_EQ(u.NrOfRows(), 2);
  EXPECT_EQ(u.Elem(1, 2), 3);
  s.SetPosition(0);
  EXPECT_TRUE(u.ReadFromXMLStream(s, u""));  // the first one
  EXPECT_EQ(u.NrOfRows(), 1);
}

// A stream whose document declares UTF-8 (as Python's ElementTree writes it: "\xc3\xa9" is
// U+00E9, "\xe2\x82\xac" U+20AC) is read as UTF-8; without the declaration as well, the bytes
// being valid UTF-8 (ElementTree.fromstring reads them so).
TEST(DataTableXml, StreamDeclaringUtf8IsReadAsUtf8) {
  auto a = MakeTable({{1}});
  a->SetComment(u"C");
  TStringStream w;
  a->WriteToXMLStream(w, false, 0, u"A");
  std::string Doc = StringToAnsi(w.DataString());
  Doc.replace(Doc.find(">C<") + 1, 1, "\xc3\xa9\xe2\x82\xac");
  for (const bool Declared : {true, false}) {
    SCOPED_TRACE(Declared);
    const std::string Bytes =
        (Declared ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" : "") + Doc;
    TMemoryStream s;
    s.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
    s.SetPosition(0);
    TDataTable u(nullptr);
    ASSERT_TRUE(u.ReadFromXMLStream(s, u"A"));
    EXPECT_EQ(u.Comment(), u"\u00E9\u20AC");
  }
}

// The names and identifiers are 8-bit: one holding a character the code page lacks, as UTF-8
// bytes or a character reference, is refused naming it and its place, the table unchanged (it
// was read as '?'); what the code page holds is read. Python: xml.etree.ElementTree.fromstring of
// these documents gives the texts '\u4e2d', '\U0001F600', '\u00e9\u20ac'; '\u4e2d'.encode('cp1252')
// raises (U+4E2D), so does '\U0001F600' (U+1F600); '\u00e9\u20ac'.encode('cp1252') ==
// b'\xe9\x80'.
TEST(DataTableXml, NamesBeyondTheCodePageAreRefused) {
  const struct {
    std::string Body;          // UTF-8
    const char *Code, *Where;  // the report; none: read
  } Cases[] = {
      {"<colnames><col ix=\"1\">a\xE4\xB8\xAD</col></colnames>", "U+4E2D", "column name 1"},
      {"<colnames><col ix=\"1\">&#x4E2D;</col></colnames>", "U+4E2D", "column name 1"},
      {"<rownames><row ix=\"1\">\xF0\x9F\x98\x80</row></rownames>", "U+1F600", "row name 1"},
      {"<vardef col=\"1\" type=\"1\"><idf ix=\"2\">&#20013;</idf></vardef>", "U+4E2D",
       "identifier 2 of column 1"},
      {"<colnames><col ix=\"1\">\xC3\xA9\xE2\x82\xAC</col></colnames>"
       "<vardef col=\"1\" type=\"1\"><idf ix=\"2\">&#xE9;&#x20AC;</idf></vardef>",
       nullptr, nullptr},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Body);
    const std::string Doc =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<datatable sig=\"KYTLibSet\">\n<size columns=\"1\" rows=\"1\" />\n" +
        c.Body +
        "\n<datacells><cell c=\"1\" r=\"1\">7</cell></datacells>\n"
        "</datatable>\n";
    for (const bool FromStream : {false, true}) {
      SCOPED_TRACE(FromStream);
      auto t = MakeTable({{5, 6}});
      TMemoryStream s;
      s.WriteBuffer(Doc.data(), static_cast<Int64>(Doc.size()));
      s.SetPosition(0);
      Integer start = 1;
      const auto Read = [&] {
        return FromStream ? t->ReadFromXMLStream(s, u"")
                          : t->ReadFromXMLString(Utf8ToString(Doc), start, u"");
      };
      if (!c.Code) {
        ASSERT_TRUE(Read());
        EXPECT_EQ(t->Elem(1, 1), 7);
        if (c.Body.find("col ix") != std::string::npos) {
          EXPECT_EQ(t->ColName(1).Str(), "\xE9\x80");
          EXPECT_EQ(t->NominalID(1, 2).Str(), "\xE9\x80");
        }
        continue;
      }
      TTableRecorder rec(*t);
      try {
        Read();
        ADD_FAILURE() << "no report";
      } catch (const EConvertError& e) {
        const std::string Message = StringToUtf8(e.Message());
        EXPECT_NE(Message.find(c.Code), std::string::npos) << Message;
        EXPECT_NE(Message.find(c.Where), std::string::npos) << Message;
      }
      EXPECT_TRUE(rec.Take().empty());
      EXPECT_EQ(t->NrOfRows(), 2);
      EXPECT_EQ(t->Elem(1, 2), 6);
      EXPECT_EQ(t->ColName(1).Str(), "C-1");
    }
  }
}

TEST(DataTableXml, TextWrittenWithoutEscapingStillReads) {
  const String text =
      u"<datatable sig=\"KYTLibSet\" vers=\"1.0\" id=\"x\">\r\n"
      u"<size columns=\"1\" rows=\"1\" />\r\n"
      u"<comment>R&D</comment>\r\n"
      u"<colnames><col ix=\"1\">A&B</col></colnames>\r\n"
      u"<datacells><cell c=\"1\" r=\"1\">7</cell></datacells>\r\n"
      u"</datatable>\r\n";
  TDataTable u(nullptr);
  Integer start = 1;
  EXPECT_TRUE(u.ReadFromXMLString(text, start, u"X"));
  EXPECT_EQ(u.Comment(), u"R&D");
  EXPECT_EQ(u.ColName(1).Str(), "A&B");
  EXPECT_EQ(u.Elem(1, 1), 7);
}

TEST(DataTableXml, ASecondSizeIsRefused) {
  // The names, attributes, cells and definitions read after the first size were checked against
  // it; a second, smaller size made the table write them past its end (heap overflow).
  const std::string text =
      "<datatable sig=\"KYTLibSet\">\n<size columns=\"3\" rows=\"3\" />\n"
      "<colnames><col ix=\"3\">x</col></colnames>\n<size columns=\"1\" rows=\"1\" />\n"
      "</datatable>\n";
  auto t = MakeTable({{5, 6}});
  TTableRecorder rec(*t);
  TStringStream s(Utf8ToString(text));
  EXPECT_FALSE(t->ReadFromXMLStream(s, u""));
  Integer start = 1;
  EXPECT_FALSE(t->ReadFromXMLString(Utf8ToString(text), start, u""));
  EXPECT_TRUE(rec.Take().empty());
  EXPECT_EQ(t->NrOfColumns(), 1);
  EXPECT_EQ(t->NrOfRows(), 2);
}

TEST(DataTableXml, FaultyElementsLeaveTheTableAsItWas) {
  const std::vector<std::string> bodies = {
      "<size columns=\"1\" rows=\"1\" /><bogus>1</bogus>",  // outside the vocabulary
      "<colnames><col ix=\"1\">a</col></colnames>",         // before the size
      "<size columns=\"16385\" rows=\"1\" />",              // too many columns
      "<size columns=\"4096\" rows=\"8192\" />",            // too many cells
      "<size columns=\"0\" rows=\"1\" />",                  // no column
      "<size columns=\"1\" rows=\"1\" /><datacells><cell c=\"1\" r=\"1\">x</cell></datacells>",
      "<size columns=\"1\" rows=\"1\" /><datacells><cell c=\"1\" r=\"1\" s=\"256\">1</cell>"
      "</datacells>",
      "<size columns=\"1\" rows=\"1\" /><vardef col=\"1\" type=\"5\"></vardef>",
      "<size columns=\"1\" rows=\"1\" /><rowattrib><row ix=\"1\">9999999999</row></rowattrib>",
      // a cell, name or attribute that cannot be placed, an index that is no Integer
      "<size columns=\"1\" rows=\"1\" /><datacells><cell c=\"9\" r=\"1\">8</cell></datacells>",
      "<size columns=\"1\" rows=\"1\" /><datacells><cell c=\"4294967297\" r=\"1\">8</cell>"
      "</datacells>",
      "<size columns=\"1\" rows=\"1\" /><colnames><col ix=\"2\">a</col></colnames>",
      // a column definition of a column outside the table (it was passed over with success)
      "<size columns=\"1\" rows=\"1\" /><vardef col=\"2\" type=\"1\"><idf ix=\"2\">b</idf>"
      "</vardef>",
      "<size columns=\"1\" rows=\"1\" /><vardef col=\"0\" type=\"1\"></vardef>",
      "<size columns=\"1\" rows=\"1\" /><rowattrib><row ix=\"2147483648\">1</row></rowattrib>",
      // a child element cut inside the table's element
      "<size columns=\"1\" rows=\"1\" /><datacells><cell c=\"1\" r=\"1\">8</cell>",
  };
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body);
    const String text =
        Utf8ToString("<datatable sig=\"KYTLibSet\" id=\"\">\r\n" + body + "\r\n</datatable>\r\n");
    auto t = MakeTable({{5, 6}});
    TTableRecorder rec(*t);
    Integer start = 1;
    EXPECT_FALSE(t->ReadFromXMLString(text, start, u""));
    TStringStream s(text);
    EXPECT_FALSE(t->ReadFromXMLStream(s, u""));
    EXPECT_TRUE(rec.Take().empty());
    EXPECT_EQ(t->NrOfRows(), 2);
    EXPECT_EQ(t->Elem(1, 2), 6);
  }
}

TEST(DataTableXml, AnElementCutShortIsRefused) {
  TStringStream s;
  MakeTable({{1, 2}})->WriteToXMLStream(s, true, 0, u"");
  const String full = s.DataString();
  TStringStream cut(full.substr(0, full.size() - 20));
  TDataTable u(nullptr);
  EXPECT_FALSE(u.ReadFromXMLStream(cut, u""));
  EXPECT_EQ(u.NrOfRows(), 1);
}

// Comments and processing instructions between the elements, before the first and after the
// last child, are no elements: the table reads as without them.
TEST(DataTableXml, CommentsBetweenElementsAreNoElements) {
  const String text = Utf8ToString(
      "<datatable sig=\"KYTLibSet\" id=\"\">\r\n<!-- a -->"
      "<size columns=\"1\" rows=\"1\" /><!-- b --><?pi x?>\r\n"
      "<datacells><!-- c --><cell c=\"1\" r=\"1\">8</cell><!-- d --></datacells>"
      "<!-- e -->\r\n</datatable>\r\n");
  TDataTable u(nullptr);
  Integer start = 1;
  ASSERT_TRUE(u.ReadFromXMLString(text, start, u""));
  EXPECT_EQ(u.Elem(1, 1), 8);
  TStringStream s(text);
  TDataTable v(nullptr);
  ASSERT_TRUE(v.ReadFromXMLStream(s, u""));
  EXPECT_EQ(v.Elem(1, 1), 8);
}

TEST(DataTableXml, UnknownElementsAreMetAsInvalid) {
  std::vector<String> tags(DTXmlTagNames.begin(), DTXmlTagNames.end());
  String content, attrs;
  Integer pos = 1;
  EXPECT_EQ(ReadNextTagInString(u"<bogus>1</bogus>", pos, tags, content, attrs),
            static_cast<Integer>(datatable::xmlInvalid));
}

}  // namespace
}  // namespace kyt
