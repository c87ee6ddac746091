#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "datatable_test_util.h"
#include "numerics/KYT_datatable.h"
#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/graphics/clipboard.h"
#include "platform/sys/files.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::MakeTable;
using test::StateColumn;
using test::StoredColumn;
using test::TTableRecorder;
using Events = std::vector<std::string>;
using Values = std::vector<Double>;
using States = std::vector<Byte>;

// Two columns x and "y;z", rows r1 (attribute 5) and "r,2" (-1); cell (2, 1) empty.
std::unique_ptr<TDataTable> Small() {
  auto t = MakeTable({{1.5, 1.0 / 3}, {0, 2}});
  t->SetComment(u"note, \"quoted\"");
  t->SetColName(1, "x");
  t->SetColName(2, "y;z");
  t->SetRowName(1, "r1");
  t->SetRowName(2, "r,2");
  t->SetRowAttrib(1, 5);
  t->SetRowAttrib(2, -1);
  t->SetCellState(2, 1, 2);
  return t;
}

TEST(DataTableCSV, LayoutReadByPythonsCsvModule) {
  test::TempDir dir;
  auto t = Small();
  EXPECT_EQ(t->ExportAsCSV(dir.U("t.csv"), 4, csvComma, true, true, true, true), u"");
  // csv.reader(io.StringIO(text, newline='')) gives
  // [['note, "quoted"'], ['', '', 'x', 'y;z'], ['r1', '5', '1.5', ''], ['r,2', '-1', '0.3333',
  // '2']]
  EXPECT_EQ(dir.Get("t.csv"),
            "\"note, \"\"quoted\"\"\"\r\n"
            ",,\"x\",\"y;z\"\r\n"
            "\"r1\",5,1.5,\r\n"
            "\"r,2\",-1,0.3333,2\r\n");
  EXPECT_EQ(t->ExportAsCSV(dir.U("u.csv"), 0, csvUnknown, true, true), u"unknown CSV delimiter");
  EXPECT_FALSE(FileExists(dir.U("u.csv")));
}

// NaN was written "NAN", which pandas.read_csv reads as a text, and the whole column with it
// (dtype object). Written "NaN": pandas 1.5 reads the bytes below as float64
// [nan, inf, -inf, -0.0, 5e-324, 1.7976931348623157e+308] (the -0.0 with its sign), and so does
// numpy.genfromtxt; the table's own reader reads them as it read "NAN".
TEST(DataTableCSV, ExtremeValuesAreWrittenAsPandasReadsThem) {
  test::TempDir dir;
  const Values v = {
      std::numeric_limits<Double>::quiet_NaN(),  std::numeric_limits<Double>::infinity(),
      -std::numeric_limits<Double>::infinity(),  -0.0,
      std::numeric_limits<Double>::denorm_min(), std::numeric_limits<Double>::max()};
  auto t = MakeTable({v});
  ASSERT_EQ(t->ExportAsCSV(dir.U("t.csv"), 0, csvComma, false, false), u"");
  EXPECT_EQ(dir.Get("t.csv"), "NaN\r\nINF\r\n-INF\r\n-0\r\n5e-324\r\n1.7976931348623157e+308\r\n");
  TDataTable u(nullptr);
  ASSERT_EQ(u.ImportFromCSV(dir.U("t.csv"), csvComma, false, false), 6);
  // NaN comes back as a cell that holds no number (state 1), the others as they were.
  EXPECT_EQ(StateColumn(u, 1), (States{1, 0, 0, 0, 0, 0}));
  for (Integer r = 2; r <= 6; ++r) {
    EXPECT_EQ(u.GetElem(1, r), v[static_cast<std::size_t>(r - 1)]);
    EXPECT_EQ(std::signbit(u.GetElem(1, r)), std::signbit(v[static_cast<std::size_t>(r - 1)]));
  }
}

TEST(DataTableCSV, RoundTripWithEveryDelimiter) {
  test::TempDir dir;
  auto t = Small();
  for (const TCSVDelimiters d : {csvBlank, csvSemicolon, csvComma, csvColon, csvTab}) {
    SCOPED_TRACE(static_cast<int>(d));
    ASSERT_EQ(t->ExportAsCSV(dir.U("t.csv"), 0, d, true, true), u"");
    TDataTable u(nullptr);
    TTableRecorder rec(u);
    EXPECT_EQ(u.ImportFromCSV(dir.U("t.csv"), d, true, true), 2);
    EXPECT_EQ(rec.Take(),
              (Events{"resize 1 1 2 2", "change", "setup", "names", "attrib", "state"}));
    EXPECT_EQ(test::ColNames(u), (std::vector<std::string>{"x", "y;z"}));
    EXPECT_EQ(test::RowNames(u), (std::vector<std::string>{"r1", "r,2"}));
    EXPECT_EQ(StoredColumn(u, 1), StoredColumn(*t, 1));  // shortest exact form
    EXPECT_EQ(StateColumn(u, 2), (States{2, 0}));
    EXPECT_EQ(u.Elem(2, 2), 2);
  }
}

TEST(DataTableCSV, SkippedLinesLastLineDetectedDelimiterAndBadFields) {
  test::TempDir dir;
  dir.Put("a.csv",
          "header to skip\r\n"
          "1;2;abc\n"
          "\n"
          "4;\"5\";;7\n"
          "8;9\n");
  TDataTable u(nullptr);
  EXPECT_EQ(u.ImportFromCSV(dir.U("a.csv"), csvUnknown, 1, 4, false, false), 2);
  EXPECT_EQ(u.NrOfColumns(), 4);
  EXPECT_EQ(StoredColumn(u, 1), (Values{1, 4}));
  EXPECT_EQ(StoredColumn(u, 2), (Values{2, 5}));
  EXPECT_EQ(StateColumn(u, 3), (States{1, 2}));  // "abc" is not a number, ";;" is empty
  EXPECT_EQ(StateColumn(u, 4), (States{2, 0}));  // missing at the end of the first record
  EXPECT_EQ(u.ImportFromCSV(dir.U("a.csv"), csvSemicolon, 9, 0, false, false), -2);
  EXPECT_EQ(u.ImportFromCSV(dir.U("missing.csv"), csvSemicolon, false, false), -1);
  EXPECT_EQ(u.NrOfRows(), 2);
}

// CR alone ends a line as CR LF and LF do ("CSV (Macintosh)"), outside quotes; pandas 1.5
// (read_csv, C engine and sep=None) reads each text as the rows given.
TEST(DataTableCSV, CROnlyLineEndsEndRecords) {
  test::TempDir dir;
  struct Case {
    const char* Text;
    TCSVDelimiters Delimiter;
    Integer Skip, Last;
    std::vector<Values> Rows;
  };
  const Case cases[] = {
      {"a,b\r1.5,2\r3,4\r", csvComma, 0, 0, {{1.5, 2}, {3, 4}}},
      {"a,b\r1.5,2\r3,4\r", csvUnknown, 0, 0, {{1.5, 2}, {3, 4}}},
      {"a,b\r\n1,2\r3,4\n5,6", csvComma, 0, 0, {{1, 2}, {3, 4}, {5, 6}}},
      {"a,b\r\r1,2\r\r\r3,4", csvComma, 0, 0, {{1, 2}, {3, 4}}},
      {"a;b\r1;2\r3;4\r", csvUnknown, 0, 0, {{1, 2}, {3, 4}}},
      // Lines counted at CR: skip the head and a line, take lines 3 .. 4.
      {"a,b\r1,2\r3,4\r5,6\r7,8\r", csvComma, 2, 4, {{3, 4}, {5, 6}}},
      {"a,b\r\"7\",8\r9,\"10\"\r", csvUnknown, 0, 0, {{7, 8}, {9, 10}}},
      // A line end inside a quoted field counts as a line too (a CR alone, LF, CR LF once): the
      // record "3,4" begins on line 4.
      {"a,b\r\"1\r\",2\r3,4\r5,6\r", csvComma, 3, 4, {{3, 4}}},
      {"a,b\r\"1\n\",2\r3,4\r5,6\r", csvComma, 3, 4, {{3, 4}}},
      {"a,b\r\"1\r\n\",2\r3,4\r5,6\r", csvComma, 3, 4, {{3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    dir.Put("m.csv", c.Text);
    TDataTable u(nullptr);
    ASSERT_EQ(u.ImportFromCSV(dir.U("m.csv"), c.Delimiter, c.Skip, c.Last, c.Skip == 0, false),
              static_cast<Integer>(c.Rows.size()));
    ASSERT_EQ(u.NrOfColumns(), 2);
    if (c.Skip == 0) EXPECT_EQ(test::ColNames(u), (std::vector<std::string>{"a", "b"}));
    for (Integer r = 1; r <= u.NrOfRows(); ++r)
      for (Integer col = 1; col <= 2; ++col) {
        EXPECT_EQ(u.Elem(col, r),
                  c.Rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(col - 1)]);
        EXPECT_EQ(u.CellState(col, r), 0);
      }
  }
  // A CR inside quotes stays in the name (pandas: 'x\ry').
  dir.Put("q.csv", "\"x\ry\",b\r1,2\r");
  TDataTable u(nullptr);
  ASSERT_EQ(u.ImportFromCSV(dir.U("q.csv"), csvComma, true, false), 1);
  EXPECT_EQ(test::ColNames(u), (std::vector<std::string>{"x\ry", "b"}));
}

// The names' record is as wide as the table: a name over no value names an empty column.
// pandas 1.5 read_csv(sep=';') (index_col=0 with row names) reads 'a;b\n1\n' as columns a, b
// with b NaN, 'a;b;c\n1;2\n3\n' as a, b, c ([1, 2, NaN], [3, NaN, NaN]) and 'r;a;b\nx;1\n'
// as row x, columns a, b ([1, NaN]); an empty field is state 2 here.
TEST(DataTableCSV, NamesBeyondTheWidestRecordKeepTheirColumns) {
  test::TempDir dir;
  struct Case {
    const char* Text;
    Boolean RowNames;
    std::vector<std::string> Names;
    std::vector<States> Rows;
  };
  const Case cases[] = {
      {"a;b\n1\n", false, {"a", "b"}, {{0, 2}}},
      {"a;b;c\n1;2\n3\n", false, {"a", "b", "c"}, {{0, 0, 2}, {0, 2, 2}}},
      {"r;a;b\nx;1\n", true, {"a", "b"}, {{0, 2}}},
      {"a;b\n1;2\n", false, {"a", "b"}, {{0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    dir.Put("n.csv", c.Text);
    TDataTable u(nullptr);
    ASSERT_EQ(u.ImportFromCSV(dir.U("n.csv"), csvSemicolon, true, c.RowNames),
              static_cast<Integer>(c.Rows.size()));
    EXPECT_EQ(test::ColNames(u), c.Names);
    for (Integer r = 1; r <= u.NrOfRows(); ++r)
      for (Integer col = 1; col <= u.NrOfColumns(); ++col)
        EXPECT_EQ(u.CellState(col, r),
                  c.Rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(col - 1)])
            << col << "," << r;
  }
}

TEST(DataTableCSV, UnknownDelimiterSplitsEveryLineAlike) {
  test::TempDir dir;
  struct Case {
    const char* Text;
    bool Heads;
    std::vector<std::string> Names;
    Values Row1;
  };
  // As Python's csv.reader reads them with csv.Sniffer().sniff(text).delimiter (','):
  const Case cases[] = {
      {"Date of birth,Weight\r\n1990,70.5\r\n", true, {"Date of birth", "Weight"}, {1990, 70.5}},
      {"\"Body mass\",\"Body height\"\r\n70.5,1.8\r\n",
       true,
       {"Body mass", "Body height"},
       {70.5, 1.8}},
      {"1.5, 2.5, 3.5\r\n", false, {}, {1.5, 2.5, 3.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    dir.Put("a.csv", c.Text);
    TDataTable u(nullptr);
    ASSERT_EQ(u.ImportFromCSV(dir.U("a.csv"), csvUnknown, c.Heads, false), 1);
    EXPECT_EQ(u.NrOfColumns(), static_cast<Integer>(c.Row1.size()));
    if (c.Heads) EXPECT_EQ(test::ColNames(u), c.Names);
    for (Integer col = 1; col <= u.NrOfColumns(); ++col) {
      EXPECT_EQ(u.Elem(col, 1), c.Row1[static_cast<std::size_t>(col - 1)]);
      EXPECT_EQ(u.CellState(col, 1), 0);
    }
  }
  // Files written with each delimiter, names with blanks and other delimiters, with and without
  // headers: read with csvUnknown as with the delimiter they were written with.
  auto t = MakeTable({{1990, -1.5e-300, 3e120}, {70.5, 0, -2}, {1, 2, 3}});
  t->SetColName(1, "Date of birth");
  t->SetColName(2, "mass; kg, net");
  t->SetColName(3, "a:b\tc");
  t->SetRowName(1, "first row");
  t->SetRowName(3, "x,y;z");
  t->SetCellState(2, 2, 2);
  for (const TCSVDelimiters d : {csvBlank, csvSemicolon, csvComma, csvColon, csvTab})
    for (int flags = 0; flags < 8; ++flags) {
      const bool Cols = flags & 1, Rows = flags & 2, Attribs = flags & 4;
      SCOPED_TRACE(testing::Message() << "delimiter " << int(d) << ", flags " << flags);
      ASSERT_EQ(t->ExportAsCSV(dir.U("t.csv"), 0, d, Cols, Rows, Attribs), u"");
      TDataTable known(nullptr), sniffed(nullptr);
      ASSERT_EQ(known.ImportFromCSV(dir.U("t.csv"), d, Cols, Rows), 3);
      ASSERT_EQ(sniffed.ImportFromCSV(dir.U("t.csv"), csvUnknown, Cols, Rows), 3);
      EXPECT_EQ(sniffed.NrOfColumns(), known.NrOfColumns());
      EXPECT_EQ(test::ColNames(sniffed), test::ColNames(known));
      EXPECT_EQ(test::RowNames(sniffed), test::RowNames(known));
      for (Integer c = 1; c <= known.NrOfColumns(); ++c) {
        EXPECT_EQ(StoredColumn(sniffed, c), StoredColumn(known, c));
        EXPECT_EQ(StateColumn(sniffed, c), StateColumn(known, c));
      }
    }
}

TEST(DataTableASC, LayoutLineByLine) {
  test::TempDir dir;
  auto t = Small();
  t->SetComment(u"");
  t->SetMScaleType(2, stOrdinal);
  t->SetNominalID(2, 2, "two");
  t->SetCellState(1, 2, 1);
  EXPECT_EQ(t->ExportAsASC(dir.U("t.asc"), 2), u"");
  EXPECT_EQ(dir.Get("t.asc"),
            "Exported by KYT TDataTable component: " + dir.Path("t.asc") +
                "\r\n"
                "2\t;nr. of columns\r\n"
                "2\t;nr. of rows\r\n"
                "TRUE TRUE TRUE TRUE\t;row attributes, column names, row names, nominal "
                "variables\r\n"
                "\"x\"\t\"y;z\"\r\n"
                "3 0\r\n"
                "2 1\t2 \"two\"\r\n"
                "5\t\"r1\"\t1.50\t###\r\n"
                "-1\t\"r,2\"\tNAN\t2.00\r\n");
}

TEST(DataTableASC, RoundTripThroughFileStreamAndClipboard) {
  test::TempDir dir;
  auto t = Small();
  t->SetMScaleType(2, stNominal);
  t->SetNominalID(2, 0, "zero");
  t->SetNominalID(2, 2, "two");
  ASSERT_EQ(t->ExportAsASC(dir.U("t.asc"), 6), u"");
  auto Check = [&](const TDataTable& u) {
    EXPECT_EQ(u.Comment(), t->Comment());
    EXPECT_EQ(test::ColNames(u), test::ColNames(*t));
    EXPECT_EQ(test::RowNames(u), test::RowNames(*t));
    EXPECT_EQ(u.RowAttrib(2), -1);
    EXPECT_EQ(u.MScaleType(2), stNominal);
    EXPECT_EQ(u.NominalID(2, 0).Str(), "zero");
    EXPECT_EQ(u.NominalID(2, 2).Str(), "two");
    EXPECT_NEAR(u.Elem(1, 2), 1.0 / 3, 1e-6);
    EXPECT_EQ(StateColumn(u, 2), (States{2, 0}));
  };
  TDataTable u(nullptr);
  TStr2DArray cust;
  EXPECT_EQ(u.ImportASC(dir.U("t.asc"), cust), 0);
  Check(u);
  EXPECT_EQ(cust, (TStr2DArray{{u"x", u"y;z"}, {u"r1", u"r,2"}, {u"5", u"-1"}}));
  TStringStream s;
  t->ExportAsASC(s, 6);
  s.SetPosition(0);
  TDataTable v(nullptr);
  EXPECT_EQ(v.ImportASC(s), 0);
  Check(v);
  Clipboard().SetAsText(s.DataString());
  TDataTable w(nullptr);
  EXPECT_EQ(w.ImportASC(Clipboard()), 0);
  Check(w);
}

// The clipboard's text holds characters no code page file holds: the title, which the table
// keeps as a String, keeps them (it came back as '?').
TEST(DataTableASC, ClipboardTitleKeepsEveryCharacter) {
  Clipboard().SetAsText(
      u"\u4E2D title \U0001F600 \u20AC\r\n1\r\n1\r\nFALSE TRUE FALSE FALSE\r\n"
      u"\"c\"\r\n2.5\r\n");
  TDataTable t(nullptr);
  ASSERT_EQ(t.ImportASC(Clipboard()), 0);
  EXPECT_EQ(StringToUtf8(t.Comment()), "\u4E2D title \U0001F600 \u20AC");
  EXPECT_EQ(test::ColNames(t), (std::vector<std::string>{"c"}));
  EXPECT_EQ(t.Elem(1, 1), 2.5);
}

// The table's names and identifiers are 8-bit: one from the clipboard holding a character the
// code page lacks is refused naming it and its place, the table unchanged (it was read as '?').
// Python: hex(ord('\u4e2d')); '\U0001F600' is U+1F600.
TEST(DataTableASC, ClipboardNamesBeyondTheCodePageAreRefused) {
  const struct {
    String Text;
    const char *Code, *Where;
  } Cases[] = {
      {u"t\r\n1\r\n1\r\nFALSE TRUE FALSE FALSE\r\n\"a\u4E2D\"\r\n2.5\r\n", "U+4E2D",
       "column name 1"},
      {u"t\r\n1\r\n1\r\nFALSE FALSE TRUE FALSE\r\n\"\U0001F600\" 2.5\r\n", "U+1F600", "row name 1"},
      {u"t\r\n1\r\n1\r\nFALSE FALSE FALSE TRUE\r\n1 1\t0 \"\u4E2D\"\r\n2.5\r\n", "U+4E2D",
       "identifier 0 of column 1"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Where);
    Clipboard().SetAsText(c.Text);
    auto t = MakeTable({{5, 6}});
    try {
      t->ImportASC(Clipboard());
      ADD_FAILURE() << "no report";
    } catch (const EConvertError& e) {
      const std::string Message = StringToUtf8(e.Message());
      EXPECT_NE(Message.find(c.Code), std::string::npos) << Message;
      EXPECT_NE(Message.find(c.Where), std::string::npos) << Message;
    }
    EXPECT_EQ(StoredColumn(*t, 1), (Values{5, 6}));
  }
}

TEST(DataTableASC, CustomDataReplacesNamesAndAttributes) {
  test::TempDir dir;
  auto t = Small();
  EXPECT_EQ(t->ExportAsASC(dir.U("t.asc"), 1, TStr2DArray{{u"a", u"b"}, {}, {u"7", u"8"}}), u"");
  TDataTable u(nullptr);
  EXPECT_EQ(u.ImportASC(dir.U("t.asc")), 0);
  EXPECT_EQ(test::ColNames(u), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(u.RowName(2).Str(), "r,2");
  EXPECT_EQ(u.RowAttrib(1), 7);
  EXPECT_EQ(t->ExportAsASC(dir.U("t.asc"), 1, TStr2DArray{{u"a"}}),
            u"custom data do not match the table");
}

TEST(DataTableASC, ReadFromASCPlacesTheBlockAndEnlarges) {
  auto src = MakeTable({{1, 2}});
  src->SetMScaleType(1, stNominal);
  src->SetNominalID(1, 1, "one");
  TStringStream s;
  src->ExportAsASC(s, 0);
  auto t = MakeTable({{9, 9}, {9, 9}});
  s.SetPosition(0);
  EXPECT_EQ(t->ReadFromASC(s, 2, 2, false), 0);
  EXPECT_EQ(t->NrOfColumns(), 2);
  EXPECT_EQ(t->NrOfRows(), 3);
  EXPECT_EQ(StoredColumn(*t, 2), (Values{9, 1, 2}));
  EXPECT_EQ(StoredColumn(*t, 1), (Values{9, 9, 0}));
  EXPECT_EQ(t->MScaleType(2), stInterval);  // identifiers not replaced
  s.SetPosition(0);
  EXPECT_EQ(t->ReadFromASC(s, 1, 1, true), 0);
  EXPECT_EQ(t->MScaleType(1), stNominal);
  EXPECT_EQ(t->NominalID(1, 1).Str(), "one");
}

TEST(DataTableASC, FaultyFilesLeaveTheTable) {
  const std::vector<std::pair<std::string, Integer>> cases = {
      {"t\r\n0\t;c\r\n1\t;r\r\nFALSE FALSE FALSE FALSE\r\n1\r\n", -1},
      {"t\r\n1\t;c\r\n1\t;r\r\nTRUE FALSE FALSE FALSE\r\nx 1\r\n", -5},
      {"t\r\n2\t;c\r\n1\t;r\r\nFALSE FALSE FALSE FALSE\r\n1\r\n", -6},
      {"t\r\n1\t;c\r\n1\t;r\r\nFALSE FALSE FALSE FALSE\r\nabc\r\n", -6},
      {"t\r\n1\t;c\r\n1\t;r\r\nFALSE FALSE FALSE TRUE\r\n1 200\r\n1\r\n", -7},
      {"t\r\n100000\t;c\r\n1\t;r\r\nFALSE FALSE FALSE FALSE\r\n1\r\n", -9},
  };
  for (const auto& [text, rc] : cases) {
    SCOPED_TRACE(text);
    auto t = MakeTable({{5, 6}});
    TTableRecorder rec(*t);
    TStringStream s(Utf8ToString(text));
    EXPECT_EQ(t->ImportASC(s), rc);
    EXPECT_TRUE(rec.Take().empty());
    EXPECT_EQ(StoredColumn(*t, 1), (Values{5, 6}));
  }
  TDataTable u(nullptr);
  EXPECT_EQ(u.ImportASC(u"/nonexistent/x.asc"), -8);
}

TEST(DataTableExport, OnExportTextChangesTexts) {
  test::TempDir dir;
  auto t = Small();
  t->OnExportText = [](TObject*, Integer mode, Integer index, String& Text) {
    if (mode == 1 && index == 2) Text = u"renamed";
  };
  ASSERT_EQ(t->ExportAsCSV(dir.U("t.csv"), 3, csvTab, true, false), u"");
  EXPECT_EQ(dir.Get("t.csv").substr(0, 14), "\"x\"\t\"renamed\"\r");
}

}  // namespace
}  // namespace kyt

namespace kyt {
namespace {

TEST(DataTableSplit, CountsDifferByOneLargerFirst) {
  auto t = test::MakeTable({{1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7}});
  TIntArray c{99};
  EXPECT_EQ(t->PrepareSplitCounts(splitRows, 3, false, c), 3);
  EXPECT_EQ(c, (TIntArray{3, 2, 2}));
  EXPECT_EQ(t->PrepareSplitCounts(splitTstTrn, 3, true, c), 6);
  EXPECT_EQ(t->PrepareSplitCounts(splitTstTrn, 3, false, c), 2);
  EXPECT_EQ(t->PrepareSplitCounts(splitColumns, 2, false, c), 2);
  EXPECT_EQ(c, (TIntArray{1, 1}));
  EXPECT_EQ(t->PrepareSplitCounts(splitColumns, 3, false, c), -1);
  EXPECT_EQ(t->PrepareSplitCounts(splitRows, 1, false, c), -1);
  EXPECT_EQ(c, (TIntArray{1, 1}));
}

TEST(DataTableSplit, PartsAreWrittenAndReadBack) {
  test::TempDir dir;
  auto t = test::MakeTable({{1, 2, 3, 4, 5}});
  for (Integer r = 1; r <= 5; ++r) t->SetRowName(r, TDTNameStr("o" + std::to_string(r)));
  TStringList names;
  EXPECT_EQ(t->SplitDataSet(splitRows, selmInterleave, 2, false, dir.U("p.xml"), false, &names), 2);
  ASSERT_EQ(names.Count(), 2);
  EXPECT_EQ(names[0], dir.U("p_1.xml"));
  TDataTable u(nullptr);
  EXPECT_TRUE(u.LoadFromXMLFile(names[0], u""));
  EXPECT_EQ(test::StoredColumn(u, 1), (Values{1, 3, 5}));
  EXPECT_EQ(test::RowNames(u), (std::vector<std::string>{"o1", "o3", "o5"}));
  EXPECT_EQ(t->SplitDataSet(splitRows, selmBlocked, 2, false, dir.U("p.xml"), false, &names), -2);
  EXPECT_EQ(t->SplitDataSet(splitTstTrn, selmBlocked, 2, true, dir.U("q.csv"), false, &names), 4);
  EXPECT_EQ(names[1], dir.U("q_trn1.csv"));
  EXPECT_EQ(u.ImportFromCSV(names[1], csvComma, 1, 0, true, true), 2);  // rows 4 and 5
  EXPECT_EQ(u.NrOfColumns(), 2);                                        // with the attribute column
  EXPECT_EQ(test::StoredColumn(u, 2), (Values{4, 5}));
  // A random choice still puts every object into exactly one part.
  EXPECT_EQ(t->SplitDataSet(splitRows, selmRandSel, 5, false, dir.U("r"), true, &names), 5);
  Values all;
  for (Integer i = 0; i < 5; ++i) {
    ASSERT_TRUE(u.LoadFromXMLFile(names[i], u""));
    EXPECT_EQ(u.NrOfRows(), 1);
    all.push_back(u.Elem(1, 1));
  }
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (Values{1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace kyt
