// The data table's three file forms read back what they write (values at the ends of the
// Double range, infinities, NaN, every Windows-1252 character in comments and names), the
// infinity words and byte-order mark that other tools put in CSV files, and sizes that an
// input declares ahead of data it does not deliver.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "datatable_test_util.h"
#include "numerics/KYT_datatable.h"
#include "numerics/KYT_kohonen.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/strings.h"
#include "tests/support/filled_pipe.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::MakeTable;
using test::StateColumn;
using test::StoredColumn;

const Double Inf = std::numeric_limits<Double>::infinity();

// A table of 7 columns x 40 rows whose values lie at the ends of the Double range (the largest
// Double and its neighbour, values between 1.7E308 and it, the least normal and subnormal
// values, both signs), with infinities and NaN among them, and some cells empty (state 2).
std::unique_ptr<TDataTable> EdgeTable(std::uint32_t Seed) {
  const Double Ends[] = {DBL_MAX,
                         std::nextafter(DBL_MAX, 0.0),
                         1.7e308,
                         1.7000000000000001e308,
                         1.75e308,
                         DBL_MIN,
                         std::numeric_limits<Double>::denorm_min(),
                         2.2250738585072009e-308,  // the largest subnormal
                         0.1,
                         -0.0,
                         Inf,
                         std::numeric_limits<Double>::quiet_NaN()};
  std::mt19937 gen(Seed);
  std::vector<std::vector<Double>> Columns(7, std::vector<Double>(40));
  for (auto& Col : Columns)
    for (Double& v : Col) {
      v = Ends[gen() % std::size(Ends)];
      if (gen() % 2 && !std::isnan(v)) v = -v;  // NaN is written without its sign
    }
  auto t = MakeTable(Columns);
  for (Integer c = 1; c <= 7; ++c)
    for (Integer r = 1; r <= 40; ++r)
      if (gen() % 9 == 0) t->SetCellState(c, r, 2);
  return t;
}

bool SameBits(Double a, Double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

TEST(DataTableRoundTrip, ValuesAtTheEndsOfTheDoubleRange) {
  test::TempDir dir;
  for (std::uint32_t seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE(seed);
    auto t = EdgeTable(seed);
    // XML (shortest exact form): every value and state comes back to the bit.
    t->SaveAsXMLFile(dir.U("t.xml"), 0, u"T");
    TDataTable x(nullptr);
    ASSERT_TRUE(x.LoadFromXMLFile(dir.U("t.xml"), u"T"));
    // CSV (shortest exact form): numbers come back exactly, INF and -INF included; NAN is no
    // number there (state 1, value 0) and a cell without a number is an empty field (state 2).
    ASSERT_EQ(t->ExportAsCSV(dir.U("t.csv"), 0, csvSemicolon, true, true), u"");
    TDataTable v(nullptr);
    ASSERT_EQ(v.ImportFromCSV(dir.U("t.csv"), csvSemicolon, true, true), 40);
    // ASC (17 decimals, the fixed form of 18 significant digits): values beyond 1.7E308 come
    // back exactly; infinities and NaN are written NAN (state 1).
    ASSERT_EQ(t->ExportAsASC(dir.U("t.asc"), 17), u"");
    TDataTable a(nullptr);
    ASSERT_EQ(a.ImportASC(dir.U("t.asc")), 0);
    for (Integer c = 1; c <= 7; ++c)
      for (Integer r = 1; r <= 40; ++r) {
        SCOPED_TRACE(testing::Message() << "cell " << c << ", " << r);
        const Double w = t->NumericData()->GetVal(c, r);
        const Byte st = t->CellState(c, r);
        EXPECT_TRUE(SameBits(x.NumericData()->GetVal(c, r), w));
        EXPECT_EQ(x.CellState(c, r), st);
        const Double vv = v.NumericData()->GetVal(c, r);
        if (st != 0) {
          EXPECT_EQ(v.CellState(c, r), 2);
        } else if (std::isnan(w)) {
          EXPECT_EQ(v.CellState(c, r), 1);
        } else {
          EXPECT_EQ(v.CellState(c, r), 0);
          EXPECT_TRUE(SameBits(vv, w));
        }
        if (st == 0 && std::isfinite(w) && std::fabs(w) >= 1.7e308) {
          EXPECT_EQ(a.CellState(c, r), 0);
          EXPECT_TRUE(SameBits(a.NumericData()->GetVal(c, r), w));
        }
        if (st == 0 && !std::isfinite(w)) {
          EXPECT_EQ(a.CellState(c, r), 1);
        }
      }
  }
}

TEST(DataTableRoundTrip, TextBeyondTheLargestDoubleIsNoNumber) {
  // A text beyond the largest Double (Python's float gives inf for 1E400 and for
  // 1.7976931348623159e308) is a cell without a number (value 0, state 1), as any other text
  // the cell cannot hold; it is not clamped to another number.
  test::TempDir dir;
  dir.Put("big.csv", "1E400;-1E400;1.7976931348623157E308;1.7976931348623159e308\r\n");
  TDataTable t(nullptr);
  ASSERT_EQ(t.ImportFromCSV(dir.U("big.csv"), csvSemicolon, false, false), 1);
  for (const Integer c : {1, 2, 4}) {
    SCOPED_TRACE(c);
    EXPECT_EQ(t.Elem(c, 1), 0.0);
    EXPECT_EQ(t.CellState(c, 1), 1);
  }
  EXPECT_EQ(t.Elem(3, 1), DBL_MAX);
  EXPECT_EQ(t.CellState(3, 1), 0);
}

// Every character of Windows-1252 from the blank on (the five bytes the code page leaves
// undefined read as the C1 controls of the same code).
String AllCodePageText() {
  std::string bytes;
  for (int b = 0x20; b <= 0xFF; ++b) bytes += static_cast<char>(b);
  return AnsiToString(bytes);
}

TEST(DataTableRoundTrip, EveryCodePageCharacterInCommentsAndNames) {
  test::TempDir dir;
  const String text = AllCodePageText();
  ASSERT_EQ(text[0x80 - 0x20], u'\u20AC');  // the euro sign
  auto t = MakeTable({{1, 2}, {3, 4}});
  t->SetComment(text);
  // Names hold 50 bytes: three slices of the 224 characters, the double quote left out where
  // the ASC file cannot hold it.
  std::string all = StringToAnsi(text), noQuote;
  for (const char ch : all)
    if (ch != '"') noQuote += ch;
  t->SetColName(1, TDTNameStr(noQuote.substr(0, 50)));
  t->SetColName(2, TDTNameStr(noQuote.substr(95, 50)));
  t->SetRowName(1, TDTNameStr(noQuote.substr(150, 50)));
  t->SetRowName(2, TDTNameStr(noQuote.substr(173, 50)));

  auto expectSame = [&](const TDataTable& u, bool WithComment) {
    if (WithComment) {
      EXPECT_EQ(u.Comment(), text);
    }
    EXPECT_EQ(test::ColNames(u), test::ColNames(*t));
    EXPECT_EQ(test::RowNames(u), test::RowNames(*t));
  };
  {
    SCOPED_TRACE("ASC file");  // the comment came back with C1 controls in place of 0x80..0x9F
    ASSERT_EQ(t->ExportAsASC(dir.U("t.asc"), 3), u"");
    TDataTable u(nullptr);
    ASSERT_EQ(u.ImportASC(dir.U("t.asc")), 0);
    expectSame(u, true);
  }
  {
    SCOPED_TRACE("ASC stream");
    TMemoryStream s;
    t->ExportAsASC(s, 3);
    s.SetPosition(0);
    TDataTable u(nullptr);
    ASSERT_EQ(u.ImportASC(s), 0);
    expectSame(u, true);
  }
  {
    SCOPED_TRACE("XML file");
    t->SaveAsXMLFile(dir.U("t.xml"), 0, u"T");
    TDataTable u(nullptr);
    ASSERT_TRUE(u.LoadFromXMLFile(dir.U("t.xml"), u"T"));
    expectSame(u, true);
  }
  {
    SCOPED_TRACE("XML stream");  // the bytes of the file
    TMemoryStream s;
    t->WriteToXMLStream(s, true, 0, u"T");
    const std::string bytes(reinterpret_cast<const char*>(s.Memory()),
                            static_cast<std::size_t>(s.Size()));
    EXPECT_EQ(bytes, dir.Get("t.xml"));
    // Column 2 holds the bytes 0x80 .. 0xB1 as they were set, but for the five that
    // Windows-1252 leaves undefined, written as character references.
    std::string col2 = "<col ix=\"2\">";
    for (int b = 0x80; b <= 0xB1; ++b)
      if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
        col2 += "&#" + std::to_string(b) + ";";
      else
        col2 += static_cast<char>(b);
    EXPECT_NE(bytes.find(col2 + "</col>"), std::string::npos);
    s.SetPosition(0);
    TDataTable u(nullptr);
    ASSERT_TRUE(u.ReadFromXMLStream(s, u"T"));
    expectSame(u, true);
  }
  {
    SCOPED_TRACE("CSV file");                         // names only: the reader takes no comment
    t->SetColName(1, TDTNameStr(all.substr(0, 50)));  // with the double quote
    ASSERT_EQ(t->ExportAsCSV(dir.U("t.csv"), 0, csvComma, true, true), u"");
    TDataTable u(nullptr);
    ASSERT_EQ(u.ImportFromCSV(dir.U("t.csv"), csvComma, true, true), 2);
    expectSame(u, false);
  }
}

TEST(DataTableCSV, InfinityWordsOfOtherToolsAndByteOrderMark) {
  test::TempDir dir;
  // numpy.savetxt and pandas.DataFrame.to_csv write inf, -inf and nan; JavaScript and Java
  // write Infinity; Excel and many editors put a UTF-8 byte-order mark (EF BB BF) in front.
  dir.Put("inf.csv",
          "\xEF\xBB\xBFx,y,z\r\n"
          "inf,-inf,nan\r\n"
          "Infinity,-INFINITY,+iNf\r\n"
          "INF,-INF,NAN\r\n"
          "infinit,1e,-in\r\n");
  TDataTable t(nullptr);
  ASSERT_EQ(t.ImportFromCSV(dir.U("inf.csv"), csvUnknown, true, false), 4);
  EXPECT_EQ(test::ColNames(t), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(StoredColumn(t, 1), (std::vector<Double>{Inf, Inf, Inf, 0}));
  EXPECT_EQ(StoredColumn(t, 2), (std::vector<Double>{-Inf, -Inf, -Inf, 0}));
  EXPECT_EQ(StateColumn(t, 1), (std::vector<Byte>{0, 0, 0, 1}));
  // "1e" is no number (pandas.read_csv keeps it as the text '1e', float("1e") refuses it).
  EXPECT_EQ(StateColumn(t, 2), (std::vector<Byte>{0, 0, 0, 1}));
  EXPECT_EQ(StoredColumn(t, 3), (std::vector<Double>{0, Inf, 0, 0}));
  EXPECT_EQ(StateColumn(t, 3), (std::vector<Byte>{1, 0, 1, 1}));  // NaN is no number here
}

// After a byte-order mark the names are UTF-8 and go into the code page (pandas.read_csv(f,
// encoding='utf-8-sig', index_col=0) of this file: index name 'Größe', columns ['x'], index
// ['Köln']; 'Größe'.encode('cp1252') == b'Gr\xf6\xdfe', 'Köln'.encode('cp1252') == b'K\xf6ln').
TEST(DataTableCSV, NamesAfterAByteOrderMarkAreUtf8) {
  test::TempDir dir;
  dir.Put("u.csv",
          "\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F"
          "e,x\r\nK\xC3\xB6ln,1\r\n");
  TDataTable t(nullptr);
  ASSERT_EQ(t.ImportFromCSV(dir.U("u.csv"), csvComma, true, true), 1);
  EXPECT_EQ(t.ColName(1).Str(), "x");
  EXPECT_EQ(t.RowName(1).Str(), "K\xF6ln");
  ASSERT_EQ(t.ImportFromCSV(dir.U("u.csv"), csvComma, true, false), 1);
  EXPECT_EQ(t.ColName(1).Str(),
            "Gr\xF6\xDF"
            "e");
}

// The names are 8-bit: a UTF-8 name holding a character the code page lacks is refused naming
// it and its place, the table unchanged (it was read as '?'). What the code page holds, a
// character beyond a name's 50 and the heading over the row names (neither is kept) are read.
// Python: csv.reader on the file decoded as 'utf-8-sig' gives the fields; '\u4e2d'.encode(
// 'cp1252') raises (U+4E2D), so does '\U0001F600' (U+1F600); '\u00e9\u20ac'.encode('cp1252')
// == b'\xe9\x80', 'K\u00f6ln'.encode('cp1252') == b'K\xf6ln'; ('a' * 50 + '\u4e2d')[:50]
// is 'a' * 50.
TEST(DataTableCSV, Utf8NamesBeyondTheCodePageAreRefused) {
  const std::string A50(50, 'a');
  const struct {
    std::string File;          // UTF-8 after the byte-order mark
    const char *Code, *Where;  // the report; none: read, with these names
    std::string Col, Row;
  } Cases[] = {
      {"n,a\xE4\xB8\xAD\r\nr,1\r\n", "U+4E2D", "column name 1", "", ""},
      {"n,x\r\n\xF0\x9F\x98\x80,1\r\n", "U+1F600", "row name 1", "", ""},
      {"n,\xC3\xA9\xE2\x82\xAC\r\nK\xC3\xB6ln,1\r\n", nullptr, nullptr, "\xE9\x80", "K\xF6ln"},
      {"n," + A50 + "\xE4\xB8\xAD\r\nr,1\r\n", nullptr, nullptr, A50, "r"},
      {"\xE4\xB8\xAD,x\r\nr,1\r\n", nullptr, nullptr, "x", "r"},
  };
  test::TempDir dir;
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.File);
    dir.Put("u.csv", "\xEF\xBB\xBF" + c.File);
    auto t = MakeTable({{5, 6}});
    if (!c.Code) {
      ASSERT_EQ(t->ImportFromCSV(dir.U("u.csv"), csvComma, true, true), 1);
      EXPECT_EQ(t->ColName(1).Str(), c.Col);
      EXPECT_EQ(t->RowName(1).Str(), c.Row);
      EXPECT_EQ(t->Elem(1, 1), 1);
      continue;
    }
    try {
      t->ImportFromCSV(dir.U("u.csv"), csvComma, true, true);
      ADD_FAILURE() << "no report";
    } catch (const EConvertError& e) {
      const std::string Message = StringToUtf8(e.Message());
      EXPECT_NE(Message.find(c.Code), std::string::npos) << Message;
      EXPECT_NE(Message.find(c.Where), std::string::npos) << Message;
    }
    EXPECT_EQ(StoredColumn(*t, 1), (std::vector<Double>{5, 6}));
    EXPECT_EQ(t->ColName(1).Str(), "C-1");
  }
}

// ---- sizes declared ahead of the data -------------------------------------------------------

TEST(DataTableFiles, DeclaredSizesMustBeBackedByTheInput) {
  test::TempDir dir;
  auto t = MakeTable({{5, 6}});
  // ASC: 16777216 rows declared, one value delivered: refused before any row is allocated.
  TStringStream asc(u"t\r\n1\t;c\r\n16777216\t;r\r\nFALSE FALSE FALSE FALSE\r\n1\r\n");
  EXPECT_EQ(t->ImportASC(asc), -6);
  // XML: a size of 16777216 cells in 79 bytes (the element was taken, with 1 GiB of rows).
  TStringStream xml(
      u"<datatable sig=\"KYTLibSet\">\r\n<size columns=\"1\" rows=\"16777216\" />\r\n"
      u"</datatable>\r\n");
  EXPECT_FALSE(t->ReadFromXMLStream(xml, u""));
  Integer Start = 1;
  EXPECT_FALSE(t->ReadFromXMLString(xml.DataString(), Start, u""));
  // A size of up to MaxUnbackedFileCells cells needs no cells (a learner's empty model).
  TStringStream small(
      u"<datatable sig=\"KYTLibSet\">\r\n<size columns=\"256\" rows=\"256\" />\r\n"
      u"</datatable>\r\n");
  auto u = MakeTable({{1}});
  EXPECT_TRUE(u->ReadFromXMLStream(small, u""));
  EXPECT_EQ(u->NrOfRows(), 256);
  // CSV: records of growing width make width x rows cells; more cells than bytes: refused.
  std::string csv;
  for (int w = 1; w <= 400; ++w) csv += std::string(static_cast<std::size_t>(w), ',') + "\n";
  dir.Put("wide.csv", csv);
  EXPECT_EQ(t->ImportFromCSV(dir.U("wide.csv"), csvComma, false, false), -3);
  EXPECT_EQ(StoredColumn(*t, 1), (std::vector<Double>{5, 6}));
}

// A pipe has no size: the ASC readers of a stream raised EStreamError on one. They read it to
// its end as they read a file.
TEST(DataTableFiles, ASCFromAPipe) {
  auto t = MakeTable({{1.5, -2}, {3, 4.25}});
  TMemoryStream s;
  ASSERT_EQ(t->ExportAsASC(s, 6), u"");
  std::string bytes(static_cast<std::size_t>(s.Size()), '\0');
  s.SetPosition(0);
  s.ReadBuffer(bytes.data(), s.Size());
  const std::vector<std::pair<const char*, std::function<Integer(TDataTable&, TStream&)>>> Readers{
      {"ImportASC", [](TDataTable& u, TStream& f) { return u.ImportASC(f); }},
      {"ReadFromASC", [](TDataTable& u, TStream& f) { return u.ReadFromASC(f, 1, 1, true); }}};
  for (const auto& [Name, Read] : Readers) {
    SCOPED_TRACE(Name);
    const test::TFilledPipe Pipe(bytes);
    TFileStream f(Pipe.Name(), fmOpenRead);
    auto u = MakeTable({{0, 0}, {0, 0}});
    EXPECT_EQ(Read(*u, f), 0);
    EXPECT_EQ(StoredColumn(*u, 1), (std::vector<Double>{1.5, -2}));
    EXPECT_EQ(StoredColumn(*u, 2), (std::vector<Double>{3, 4.25}));
  }
}

TEST(KohonenXml, InputVariablesMustBeBackedByTheElement) {
  // nrinsens 16777216 on a 1 x 1 map in about 100 bytes (1.7 GB were allocated).
  const std::string text =
      "<kohonen sig=\"KYTLibSet\" id=\"K\"><sizex>1</sizex><sizey>1</sizey>"
      "<nrinsens>16777216</nrinsens></kohonen>";
  TStringStream s(Utf8ToString(text));
  TKohonen k(nullptr);
  const Integer Before = k.NrOfInSens();
  EXPECT_FALSE(k.ReadFromXMLStream(s, u"K"));
  EXPECT_EQ(k.NrOfInSens(), Before);
}

}  // namespace
}  // namespace kyt
