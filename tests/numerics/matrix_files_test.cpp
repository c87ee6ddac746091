// The file forms of TMatrix and TIntMatrix: the XML element, the block file, the ASC data
// file, the text file and stream of a block, and the element list of the sparse form.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "blockfile_bytes.h"
#include "container_events.h"
#include "container_test_util.h"
#include "core/KYT_streams.h"
#include "intmatrix_test_util.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/matrix/matrix_io.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "platform/sys/files.h"
#include "tests/support/filled_pipe.h"
#include "tests/support/kernel_variants.h"
#include "tests/support/kyt_test.h"
#include "tests/support/read_fault.h"

namespace kyt {

namespace detail {
struct TMatrixXmlTestAccess {
  static Integer Step(TMatrix& m, TMatXmlTag Tag, const String& Attributes, const String& Content) {
    return m.ProcessXmlTag(Tag, Attributes, Content);
  }
  static void SetFirstCell(TMatrix& m, bool v) { m.FirstCell = v; }
};
}  // namespace detail

namespace {

using test::BlockFileBytes;
using test::Cells;
using test::DoubleAt;
using test::Int32At;
using test::IntAccess;
using test::IntCells;
using test::MakeIntMatrix;
using test::MakeMatrix;
using test::MakeSparseIntMatrix;
using test::PutInt32At;
using test::TEventRecorder;
using XmlAccess = detail::TMatrixXmlTestAccess;
using Elems = std::vector<std::tuple<Integer, Integer, Integer>>;

// Bit-for-bit equality of two tables of Doubles (NaN and -0.0 included).
void ExpectSameBits(const TDouble2DArray& a, const TDouble2DArray& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t c = 0; c < a.size(); ++c) {
    ASSERT_EQ(a[c].size(), b[c].size());
    for (std::size_t r = 0; r < a[c].size(); ++r)
      EXPECT_EQ(std::bit_cast<std::uint64_t>(a[c][r]), std::bit_cast<std::uint64_t>(b[c][r]))
          << "cell " << c + 1 << ", " << r + 1 << ": " << a[c][r] << " vs " << b[c][r];
  }
}

// A memory stream holding Text, one byte per character, at its start.
std::unique_ptr<TMemoryStream> StreamOf(const std::string& Text) {
  auto s = std::make_unique<TMemoryStream>();
  if (!Text.empty()) s->Write(Text.data(), static_cast<Int64>(Text.size()));
  s->Seek(0, soBeginning);
  return s;
}

std::string BytesOf(TMemoryStream& s) {
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

const std::string Root = "<matrix sig=\"KYTLibSet\" vers=\"1.0\" id=\"M1\">\r\n";

// ---- XML vocabulary ----------------------------------------------------------------------------

TEST(MatrixXml, TagNames) {
  const char16_t* Expected[] = {u"numcols", u"numrows", u"numplanes", u"numtimeslots",
                                u"cell",    u"matrix",  u"/matrix",   u"invalidtag"};
  ASSERT_EQ(MatXmlTagNames.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(String(MatXmlTagNames[i]), Expected[i]);
}

TEST(MatrixXml, ProcessXmlTagOfTheDoubleMatrix) {
  TMatrix m(nullptr);
  XmlAccess::SetFirstCell(m, true);
  EXPECT_EQ(XmlAccess::Step(m, matrix::xmlMatBegin, u"", u""), 0);
  EXPECT_EQ(XmlAccess::Step(m, matrix::xmlMatNumCols, u"", u" 3"), 0);
  EXPECT_EQ(XmlAccess::Step(m, matrix::xmlMatNumRows, u"", u"2"), 0);
  // Sizes of dimensions the matrix does not have belong to another class's element.
  EXPECT_EQ(XmlAccess::Step(m, matrix::xmlMatNumLayers, u"", u"9"), -1);
  EXPECT_EQ(XmlAccess::Step(m, matrix::xmlMatNumTimeSlots, u"", u"9"), -1);
  TEventRecorder ev(m);
  EXPECT_EQ(XmlAccess::Step(m, matrix::xmlMatCell, u" ix=\"2\" iy=\"1\"", u"4.5e1"), 0);
  EXPECT_EQ(Cells(m), (TDouble2DArray{{0, 0}, {45, 0}, {0, 0}}));
  // The comma is no decimal separator: the value refuses the element; the indices are found
  // wherever they stand.
  EXPECT_EQ(XmlAccess::Step(m, matrix::xmlMatCell, u"iy=\"2\" ix=\"3\"", u"3,5"), -1);
  EXPECT_EQ(XmlAccess::Step(m, matrix::xmlMatCell, u"iy=\"2\" ix=\"3\"", u"3"), 0);
  EXPECT_EQ(m.GetVal(3, 2), 3.0);
  // Further cells keep the size; one outside is dropped without an event.
  EXPECT_EQ(XmlAccess::Step(m, matrix::xmlMatCell, u"ix=\"4\" iy=\"1\"", u"1"), 0);
  EXPECT_EQ(m.NrOfColumns(), 3);
  EXPECT_EQ(ev.Events(), (std::vector<std::string>{"change", "resize", "change", "change"}));
  EXPECT_EQ(XmlAccess::Step(m, matrix::xmlMatEnd, u"", u""), 1);
  EXPECT_EQ(XmlAccess::Step(m, matrix::xmlInvalid, u"", u""), -1);

  // Without FirstCell the cells go into the matrix at its current size.
  TMatrix k(nullptr);
  EXPECT_EQ(XmlAccess::Step(k, matrix::xmlMatNumCols, u"", u"5"), 0);
  EXPECT_EQ(XmlAccess::Step(k, matrix::xmlMatCell, u"ix=\"1\" iy=\"1\"", u"-2.5E-3"), 0);
  EXPECT_EQ(XmlAccess::Step(k, matrix::xmlMatCell, u"ix=\"2\" iy=\"1\"", u"7"), 0);
  EXPECT_EQ(Cells(k), (TDouble2DArray{{-2.5E-3}}));
}

TEST(MatrixXml, ProcessXmlTagOfTheIntegerMatrix) {
  TIntMatrix m(nullptr);
  IntAccess::SetFirstCell(m, true);
  EXPECT_EQ(IntAccess::ProcessXmlTag(m, matrix::xmlMatBegin, u"", u""), 0);
  EXPECT_EQ(IntAccess::ProcessXmlTag(m, matrix::xmlMatNumCols, u"", u"2"), 0);
  EXPECT_EQ(IntAccess::ProcessXmlTag(m, matrix::xmlMatNumRows, u"", u"3"), 0);
  EXPECT_EQ(IntAccess::ProcessXmlTag(m, matrix::xmlMatNumLayers, u"", u"7"), -1);
  EXPECT_EQ(IntAccess::Aux(m), std::make_pair(2, 3));
  // Values that are no whole Integer refuse the element.
  EXPECT_EQ(IntAccess::ProcessXmlTag(m, matrix::xmlMatCell, u"ix=\"2\" iy=\"3\"", u"-17x"), -1);
  EXPECT_EQ(IntAccess::ProcessXmlTag(m, matrix::xmlMatCell, u"ix=\"1\" iy=\"1\"", u"4.9"), -1);
  EXPECT_EQ(IntAccess::ProcessXmlTag(m, matrix::xmlMatCell, u"ix=\"2\" iy=\"3\"", u"-17"), 0);
  EXPECT_EQ(IntAccess::ProcessXmlTag(m, matrix::xmlMatCell, u"ix=\"1\" iy=\"1\"", u" 4 "), 0);
  EXPECT_EQ(IntCells(m), (TInt2DArray{{4, 0, 0}, {0, 0, -17}}));
  EXPECT_EQ(IntAccess::ProcessXmlTag(m, matrix::xmlMatEnd, u"", u""), 1);
  EXPECT_EQ(IntAccess::ProcessXmlTag(m, matrix::xmlInvalid, u"", u""), -1);
}

// An element in a stream holds the Windows-1252 bytes of the file: the identifier U+20AC U+0153
// is the bytes 0x80 0x9C in both (by the code page's table), and is found again in both.
template <class M>
void ExpectStreamHoldsFileBytes(const char* Name) {
  SCOPED_TRACE(Name);
  const String Id = u"\u20AC\u0153";
  test::TempDir Dir;
  M a(nullptr);
  a.SaveAsXMLFile(Dir.U("m.xml"), Id);
  TMemoryStream s;
  a.WriteToXMLStream(s, true, Id);
  std::string Bytes(static_cast<std::size_t>(s.Size()), '\0');
  s.SetPosition(0);
  s.ReadBuffer(Bytes.data(), s.Size());
  EXPECT_EQ(Bytes, Dir.Get("m.xml"));
  EXPECT_NE(Bytes.find("id=\"\x80\x9C\""), std::string::npos);
  s.SetPosition(0);
  M b(nullptr);
  EXPECT_TRUE(b.ReadFromXMLStream(s, Id));
  EXPECT_TRUE(b.LoadFromXMLFile(Dir.U("m.xml"), Id));
}

TEST(MatrixXml, AStreamHoldsTheWindows1252BytesOfTheFile) {
  ExpectStreamHoldsFileBytes<TMatrix>("TMatrix");
  ExpectStreamHoldsFileBytes<TIntMatrix>("TIntMatrix");
  ExpectStreamHoldsFileBytes<TMat3D>("TMat3D");
}

TEST(MatrixXml, ReadsAHandWrittenElementByItsIdentifier) {
  // Two elements; the second is asked for by its escaped identifier.
  const std::string Text = "<?xml version=\"1.0\"?>\r\n\r\n" + Root +
                           "  <numcols>1</numcols>\r\n  <numrows>1</numrows>\r\n"
                           "  <cell ix=\"1\" iy=\"1\">9</cell>\r\n</matrix>\r\n"
                           "<matrix sig=\"KYTLibSet\" vers=\"1.0\" id=\"a&amp;b\">\r\n"
                           "  <numcols>3</numcols>\r\n  <numrows>2</numrows>\r\n"
                           "  <cell ix=\"2\" iy=\"1\">45</cell>\r\n"
                           "  <cell ix=\"3\" iy=\"2\">3</cell>\r\n"
                           "</matrix>\r\n";
  auto s = StreamOf(Text);
  TMatrix m(nullptr);
  EXPECT_TRUE(m.ReadFromXMLStream(*s, u"a&b"));
  EXPECT_EQ(Cells(m), (TDouble2DArray{{0, 0}, {45, 0}, {0, 3}}));
  s->Seek(0, soBeginning);
  EXPECT_TRUE(m.ReadFromXMLStream(*s, u""));  // any: the first
  EXPECT_EQ(Cells(m), (TDouble2DArray{{9}}));

  test::TempDir Dir;
  Dir.Put("two.xml", Text);
  TIntMatrix k(nullptr);
  EXPECT_TRUE(k.LoadFromXMLFile(Dir.U("two.xml"), u" A&B "));
  EXPECT_EQ(IntCells(k), (TInt2DArray{{0, 0}, {45, 0}, {0, 3}}));
  EXPECT_FALSE(k.LoadFromXMLFile(Dir.U("two.xml"), u"none"));
  EXPECT_EQ(IntCells(k), (TInt2DArray{{0, 0}, {45, 0}, {0, 3}}));
}

// Cells of a file in the forms XML allows, whether their attributes and values have the form the
// writer gives them or another one: read, each value as Python's float() reads the element's
// text. A matrix of 3 columns and 1 row, one cell each.
TEST(MatrixXml, ReadsCellsOfAnyForm) {
  const double Inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* Attributes;
    const char* Value;
    Integer Col;  // the column the value lands in
    double Expected;
  } Cases[] = {
      {"ix=\"2\" iy=\"1\"", "1.5", 2, 1.5},
      {"iy=\"1\" ix=\"2\"", "1.5", 2, 1.5},
      {"ix=\"2\"  iy=\"1\"", "1.5", 2, 1.5},
      {"ix=\"2\"iy=\"1\"", "1.5", 2, 1.5},
      {"ix=\"2\" iy=\"1\" w=\"7\"", "1.5", 2, 1.5},
      {"ix='2' iy='1'", "1.5", 2, 1.5},
      {"ix = \"2\" iy= '1'", "1.5", 2, 1.5},
      {"ix=\"2\"\tiy=\"1\"", "1.5", 2, 1.5},
      {"ix=\"2\"\r\n  iy=\"1\"", "1.5", 2, 1.5},
      {"ix=\"&#50;\" iy=\"1\"", "1.5", 2, 1.5},
      // Another attribute whose name ends in ix is not the index.
      {"aix=\"1\" ix=\"2\" iy=\"1\"", "1.5", 2, 1.5},
      {"ix=\"+3\" iy=\"1\"", "1.5", 3, 1.5},
      {"ix=\"1\" iy=\"1\"", "5.e3", 1, 5000},
      {"ix=\"1\" iy=\"1\"", "-.5", 1, -0.5},
      {"ix=\"1\" iy=\"1\"", " 2", 1, 2},
      {"ix=\"1\" iy=\"1\"", "2 ", 1, 2},
      {"ix=\"1\" iy=\"1\"", "\r\n  1.5\r\n", 1, 1.5},
      {"ix=\"1\" iy=\"1\"", "\t1.5", 1, 1.5},
      {"ix=\"1\" iy=\"1\"", "&#50;", 1, 2},
      {"ix=\"1\" iy=\"1\"", "<![CDATA[1.5]]>", 1, 1.5},
      {"ix=\"1\" iy=\"1\"", " +inf ", 1, Inf},
      {"ix=\"1\" iy=\"1\"", "-INF", 1, -Inf},
      {"ix=\"1\" iy=\"1\"", "inf", 1, Inf},
      {"ix=\"1\" iy=\"1\"", "Infinity", 1, Inf},
      {"ix=\"1\" iy=\"1\"", "-Infinity", 1, -Inf},
      {"ix=\"1\" iy=\"1\"", "-0", 1, -0.0},
      {"ix=\"1\" iy=\"1\"", "1e-400", 1, 0.0},  // float('1e-400') == 0.0
      // 35 digits: float('12345678901234567890123456789012345') in Python.
      {"ix=\"1\" iy=\"1\"", "12345678901234567890123456789012345", 1, 1.2345678901234568e34},
  };
  test::TempDir Dir;
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::string(c.Attributes) + " " + c.Value);
    Dir.Put("m.xml", Root + "  <numcols>3</numcols>\r\n  <numrows>1</numrows>\r\n  <cell " +
                         c.Attributes + ">" + c.Value + "</cell>\r\n</matrix>\r\n");
    TMatrix m(nullptr);
    ASSERT_TRUE(m.LoadFromXMLFile(Dir.U("m.xml"), u"M1"));
    ASSERT_EQ(m.NrOfColumns(), 3);
    for (Integer col = 1; col <= 3; ++col) {
      const double v = m.GetVal(col, 1);
      const double Want = col == c.Col ? c.Expected : 0.0;
      EXPECT_EQ(v, Want) << col;
      EXPECT_EQ(std::signbit(v), std::signbit(Want)) << col;
    }
  }
  for (const char* Nan : {"nan", "NAN", "-nan", " NaN "}) {
    SCOPED_TRACE(Nan);
    Dir.Put("m.xml", Root + "<numcols>1</numcols><numrows>1</numrows><cell ix=\"1\" iy=\"1\">" +
                         Nan + "</cell></matrix>");
    TMatrix m(nullptr);
    ASSERT_TRUE(m.LoadFromXMLFile(Dir.U("m.xml"), u"M1"));
    EXPECT_TRUE(std::isnan(m.GetVal(1, 1)));
  }
}

// Elements that hold what the matrix cannot take: refused, with the matrix as it was (2 x 2 of
// 9). Integers beyond 32 bits would wrap (2^32 + 2 to 2), partial numbers would lose their
// rest.
TEST(MatrixXml, RefusesWhatTheMatrixCannotTake) {
  const std::string Sizes = "<numcols>3</numcols><numrows>1</numrows>";
  const auto Cell = [](const std::string& Attributes, const std::string& Value) {
    return "<cell " + Attributes + ">" + Value + "</cell>";
  };
  const std::string Ix = "ix=\"1\" iy=\"1\"";
  struct Case {
    const char* Name;
    std::string Body;
    bool DoubleReads;  // the Double matrix takes it (only the integer matrix refuses it)
  };
  const Case Cases[] = {
      {"index 2^32+2", Sizes + Cell("ix=\"4294967298\" iy=\"1\"", "1"), false},
      {"index 2^31", Sizes + Cell("ix=\"2147483648\" iy=\"1\"", "1"), false},
      {"index -2^31-1", Sizes + Cell("ix=\"-2147483649\" iy=\"1\"", "1"), false},
      {"index outside", Sizes + Cell("ix=\"4\" iy=\"1\"", "1"), false},
      {"index 0", Sizes + Cell("ix=\"0\" iy=\"1\"", "1"), false},
      {"index missing", Sizes + Cell("ix=\"1\"", "1"), false},
      {"columns 2^32+2", "<numcols>4294967298</numcols><numrows>1</numrows>" + Cell(Ix, "1"),
       false},
      {"rows 2^31", "<numcols>1</numcols><numrows>2147483648</numrows>" + Cell(Ix, "1"), false},
      {"size with a rest", "<numcols>3x</numcols><numrows>1</numrows>" + Cell(Ix, "1"), false},
      // A size below 1 holds no cell: the cell may not land in the old 2 x 2.
      {"no columns", "<numcols>0</numcols><numrows>1</numrows>" + Cell(Ix, "1"), false},
      {"no rows", "<numcols>1</numcols><numrows>0</numrows>" + Cell(Ix, "1"), false},
      {"negative columns", "<numcols>-1</numcols><numrows>1</numrows>" + Cell(Ix, "1"), false},
      {"value 1e", Sizes + Cell(Ix, "1e"), false},
      {"value 3,5", Sizes + Cell(Ix, "3,5"), false},
      {"value 0x10", Sizes + Cell(Ix, "0x10"), false},
      {"value 1.5<", Sizes + Cell(Ix, "1.5&lt;"), false},
      {"value 1e400", Sizes + Cell(Ix, "1e400"), false},
      {"value -1e400", Sizes + Cell(Ix, "-1e400"), false},
      {"empty value", Sizes + "<cell ix=\"1\" iy=\"1\"/>", false},
      {"element in a value", Sizes + Cell(Ix, "9<x/>"), false},
      {"integer 2^31", Sizes + Cell(Ix, "2147483648"), true},
      {"integer -2^31-1", Sizes + Cell(Ix, "-2147483649"), true},
      {"integer 1.5", Sizes + Cell(Ix, "1.5"), true},
      {"cells before the sizes", Cell(Ix, "1") + Sizes, false},
      {"no sizes", Cell(Ix, "1"), false},
      {"a layer count (another class's element)",
       Sizes + "<numplanes>1</numplanes>" + Cell(Ix, "1"), false},
      {"an unknown element", Sizes + "<group>" + Cell(Ix, "1") + "</group>", false},
  };
  test::TempDir Dir;
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::string(c.Name) + ": " + c.Body);
    Dir.Put("m.xml", Root + c.Body + "</matrix>\r\n");
    TMatrix m(nullptr);
    m.Resize(2, 2);
    m.Fill(9);
    EXPECT_EQ(m.LoadFromXMLFile(Dir.U("m.xml"), u"M1"), c.DoubleReads);
    if (!c.DoubleReads) EXPECT_EQ(Cells(m), (TDouble2DArray{{9, 9}, {9, 9}}));
    TIntMatrix k(nullptr);
    k.Resize(2, 2);
    k.Fill(9);
    EXPECT_FALSE(k.LoadFromXMLFile(Dir.U("m.xml"), u"M1"));
    EXPECT_EQ(IntCells(k), (TInt2DArray{{9, 9}, {9, 9}}));
  }
}

// A file longer than the text file's buffer (64 KiB): cells cut by the border of two fills (a
// comment of 0 to 39 bytes in front moves the border through every byte of a cell line), and
// cells in other forms than the writer's after them, read as the tag scanner reads them.
TEST(MatrixXml, ReadsCellsAcrossBufferFills) {
  constexpr Integer N = 2500;  // about 80 KiB of cells
  std::string Cells;
  for (Integer k = 1; k <= N; ++k)
    Cells +=
        "  <cell ix=\"1\" iy=\"" + std::to_string(k) + "\">" + std::to_string(k) + ".5</cell>\r\n";
  // Upper-case names, other quotes and blanks, a value on a line of its own, a comment in
  // front.
  Cells +=
      "<CELL ix=\"1\" iy=\"1\">7</CELL>\r\n"
      "<cell ix='1' iy = \"3\">\r\n  9\r\n</cell>\r\n"
      "<!-- note --><cell ix=\"1\" iy=\"4\">11</cell>"
      "</matrix>";  // no line end at the end of the file
  test::TempDir Dir;
  for (std::size_t Pad = 0; Pad < 40; ++Pad) {
    SCOPED_TRACE(Pad);
    Dir.Put("m.xml", Root + "<!--" + std::string(Pad, '-') + "-->\r\n  <numcols>1</numcols>\r\n" +
                         "  <numrows>" + std::to_string(N) + "</numrows>\r\n" + Cells);
    TMatrix m(nullptr);
    ASSERT_TRUE(m.LoadFromXMLFile(Dir.U("m.xml"), u"M1"));
    ASSERT_EQ(m.NrOfRows(), N);
    EXPECT_EQ(m.GetVal(1, 1), 7.0);
    EXPECT_EQ(m.GetVal(1, 2), 2.5);
    EXPECT_EQ(m.GetVal(1, 3), 9.0);
    EXPECT_EQ(m.GetVal(1, 4), 11.0);
    for (Integer k = 5; k <= N; ++k) ASSERT_EQ(m.GetVal(1, k), k + 0.5) << k;
    // "1.5" is no Integer: the integer matrix refuses the file and stays as it was.
    TIntMatrix i(nullptr);
    ASSERT_FALSE(i.LoadFromXMLFile(Dir.U("m.xml"), u"M1"));
    EXPECT_EQ(i.NrOfColumns(), 1);
    EXPECT_EQ(i.NrOfRows(), 1);
  }
}

// Cells in any order and repeated: they land in the order of the file, one
// OnChange each, after the resize. The sums after each event are worked by hand.
TEST(MatrixXml, CellsLandInTheOrderOfTheFile) {
  const std::pair<const char*, const char*> List[] = {
      {"ix=\"1\" iy=\"1\"", "1"}, {"ix=\"1\" iy=\"2\"", "2"},   // a run down column 1
      {"ix=\"1\" iy=\"3\"", "3"}, {"ix=\"2\" iy=\"3\"", "4"},   // then along row 3
      {"ix=\"3\" iy=\"3\"", "5"}, {"ix=\"3\" iy=\"3\"", "6"},   // the same cell again
      {"ix=\"3\" iy=\"2\"", "7"},                               // upwards
      {"ix=\"3\" iy=\"1\"", "9"}, {"ix=\"3\" iy=\"2\"", "10"},  // upwards again, then down
  };
  std::string Text = Root + "  <numcols>3</numcols>\r\n  <numrows>3</numrows>\r\n";
  for (const auto& [a, v] : List) Text += std::string("  <cell ") + a + ">" + v + "</cell>\r\n";
  Text += "</matrix>\r\n";
  test::TempDir Dir;
  Dir.Put("m.xml", Text);
  TMatrix m(nullptr);
  std::vector<double> Sums;
  m.OnChange = [&](TObject*) {
    double Sum = 0;
    for (Integer c = 1; c <= m.NrOfColumns(); ++c)
      for (Integer r = 1; r <= m.NrOfRows(); ++r) Sum += m.GetVal(c, r);
    Sums.push_back(Sum);
  };
  ASSERT_TRUE(m.LoadFromXMLFile(Dir.U("m.xml"), u"M1"));
  EXPECT_EQ(Sums, (std::vector<double>{0, 1, 3, 6, 10, 15, 16, 23, 32, 35}));
  EXPECT_EQ(Cells(m), (TDouble2DArray{{1, 2, 3}, {0, 0, 4}, {9, 10, 6}}));
}

TEST(MatrixXml, RefusesBrokenAndOversizedElements) {
  const std::string Sizes = "  <numcols>2</numcols>\r\n  <numrows>2</numrows>\r\n";
  const std::string Cell = "  <cell ix=\"1\" iy=\"1\">5</cell>\r\n";
  struct Case {
    const char* Name;
    std::string Text;
  };
  const Case Cases[] = {
      {"no end tag", Root + Sizes + Cell},
      {"unknown tag", Root + Sizes + Cell + "  <numlayers>2</numlayers>\r\n</matrix>\r\n"},
      {"too many columns",
       Root + "<numcols>1048577</numcols><numrows>1</numrows>\r\n" + Cell + "</matrix>\r\n"},
      {"too many cells",
       Root + "<numcols>4097</numcols><numrows>4096</numrows>\r\n" + Cell + "</matrix>\r\n"},
      // A million cells announced by a hundred bytes: beyond 65536 cells the element's text
      // must hold a byte per cell (the writers write every cell).
      {"sizes the text does not back",
       Root + "<numcols>1000</numcols><numrows>1000</numrows>\r\n" + Cell + "</matrix>\r\n"},
      {"no element", "<matrix id=\"M1\">\r\n" + Sizes + Cell + "</matrix>\r\n"},
      {"empty", ""},
  };
  for (const Case& k : Cases) {
    SCOPED_TRACE(k.Name);
    auto m = MakeMatrix({{1, 2}, {3, 4}, {5, 6}});
    TEventRecorder ev(*m);
    auto s = StreamOf(k.Text);
    EXPECT_FALSE(m->ReadFromXMLStream(*s, u"M1"));
    EXPECT_EQ(Cells(*m), (TDouble2DArray{{1, 2}, {3, 4}, {5, 6}}));
    EXPECT_TRUE(ev.Events().empty());
    auto d = MakeIntMatrix({{1, 2}});
    s->Seek(0, soBeginning);
    EXPECT_FALSE(d->ReadFromXMLStream(*s, u"M1"));
    EXPECT_EQ(IntCells(*d), (TInt2DArray{{1, 2}}));
  }
  // The column limit holds at its edge: 2^20 columns are allowed, in a text of as many bytes
  // (blanks around the value); 65536 cells need no backing.
  auto m = std::make_unique<TMatrix>(nullptr);
  auto s = StreamOf(Root + "<numcols>1048576</numcols><numrows>1</numrows>\r\n" +
                    "<cell ix=\"1048576\" iy=\"1\">" + std::string(1048576, ' ') +
                    "1</cell>\r\n</matrix>\r\n");
  EXPECT_TRUE(m->ReadFromXMLStream(*s, u"M1"));
  EXPECT_EQ(m->NrOfColumns(), 1048576);
  EXPECT_EQ(m->GetVal(1048576, 1), 1.0);
  s = StreamOf(Root + "<numcols>256</numcols><numrows>256</numrows>\r\n" + Cell + "</matrix>\r\n");
  EXPECT_TRUE(m->ReadFromXMLStream(*s, u"M1"));
  EXPECT_EQ(m->NrOfRows(), 256);
  // A sparse integer matrix takes any size and any index: its storage grows with the cells.
  auto sp = std::make_unique<TIntMatrix>(nullptr, TIntMatrix::CreateSparse{4});
  auto t = StreamOf(Root + "<numcols>2000000000</numcols><numrows>2000000000</numrows>\r\n" +
                    "<cell ix=\"1999999999\" iy=\"5\">3</cell>\r\n</matrix>\r\n");
  EXPECT_TRUE(sp->ReadFromXMLStream(*t, u"M1"));
  EXPECT_EQ(sp->GetVal(1999999999, 5), 3);
  EXPECT_EQ(IntAccess::NumElem(*sp), 1);
}

TEST(MatrixXml, DoubleValuesRoundTripExactly) {
  const Double Inf = std::numeric_limits<Double>::infinity();
  const TDouble2DArray Values = {
      {0.1, -0.0, 1.0 / 3, 4.9406564584124654e-324},
      // Every finite Double is exact, also the largest (beyond uc_MaxDouble, 1.7E308).
      {1.7e308, -2.2250738585072014e-308, 123456789012345680.0, Inf},
      {std::numeric_limits<Double>::max(), -std::numeric_limits<Double>::max(), 1.75e308,
       -1.7000000000000001e308},
      {-Inf, std::numeric_limits<Double>::quiet_NaN(), 6.02214076e23, -1e-5}};
  auto m = MakeMatrix(Values);
  // Stream, with and without the header, and a whole file.
  for (const bool Header : {true, false}) {
    SCOPED_TRACE(Header);
    TMemoryStream s;
    m->WriteToXMLStream(s, Header, u"x<y");
    s.Seek(0, soBeginning);
    TMatrix r(nullptr);
    EXPECT_TRUE(r.ReadFromXMLStream(s, u"x<y"));
    ExpectSameBits(Cells(r), Values);
    EXPECT_NE(BytesOf(s).find("id=\"x&lt;y\""), std::string::npos);
  }
  test::TempDir Dir;
  m->SaveAsXMLFile(Dir.U("m.xml"), u"M");
  EXPECT_EQ(Dir.Get("m.xml").rfind("<?xml", 0), 0u);
  TMatrix r(nullptr);
  EXPECT_TRUE(r.LoadFromXMLFile(Dir.U("m.xml"), u"M"));
  ExpectSameBits(Cells(r), Values);

  // Two matrices inside one file of the caller.
  {
    TextFile F;
    F.AssignFile(Dir.U("two.xml"));
    F.Rewrite();
    MakeMatrix({{1.5}})->WriteToOpenXMLFile(F, true, u"A");
    m->WriteToOpenXMLFile(F, false, u"B");
    F.CloseFile();
  }
  TextFile F;
  F.AssignFile(Dir.U("two.xml"));
  F.Reset();
  TMatrix a(nullptr), b(nullptr);
  EXPECT_TRUE(a.ReadFromOpenXMLFile(F, u"A"));
  EXPECT_TRUE(b.ReadFromOpenXMLFile(F, u"B"));
  F.CloseFile();
  EXPECT_EQ(Cells(a), (TDouble2DArray{{1.5}}));
  ExpectSameBits(Cells(b), Values);
}

TEST(MatrixXml, IntegerMatrixRoundTripInBothModes) {
  const TInt2DArray Values = {{-2147483647 - 1, 0, 5}, {2147483647, -1, 0}};
  auto d = MakeIntMatrix(Values);
  TMemoryStream s;
  d->WriteToXMLStream(s, true, u"I");
  s.Seek(0, soBeginning);
  TIntMatrix r(nullptr);
  EXPECT_TRUE(r.ReadFromXMLStream(s, u"I"));
  EXPECT_EQ(IntCells(r), Values);

  // A sparse matrix writes its elements (a stored 0 included) and its sizes.
  auto sp = std::make_unique<TIntMatrix>(nullptr, TIntMatrix::CreateSparse{3});
  sp->SetVal(4, 2, 0);
  sp->SetVal(1, 7, -9);
  sp->Resize(6, 9);
  TMemoryStream t;
  sp->WriteToXMLStream(t, false, u"S");
  EXPECT_EQ(BytesOf(t).find("<cell ix=\"1\" iy=\"1\">"), std::string::npos);
  t.Seek(0, soBeginning);
  auto back = std::make_unique<TIntMatrix>(nullptr, TIntMatrix::CreateSparse{3});
  EXPECT_TRUE(back->ReadFromXMLStream(t, u"S"));
  EXPECT_EQ(IntAccess::Elements(*back), (Elems{{1, 7, -9}, {4, 2, 0}}));
  // The first cell resized to 6 x 9, the insertions then set the sizes to their high corner.
  EXPECT_EQ(back->NrOfColumns(), 4);
  EXPECT_EQ(back->NrOfRows(), 7);

  // Sizes without elements come back too (they were lost as 0 x 0): the end tag takes them.
  auto empty = std::make_unique<TIntMatrix>(nullptr, TIntMatrix::CreateSparse{3});
  empty->Resize(2, 3);
  TMemoryStream e;
  empty->WriteToXMLStream(e, false, u"E");
  e.Seek(0, soBeginning);
  auto emptyBack = std::make_unique<TIntMatrix>(nullptr, TIntMatrix::CreateSparse{3});
  EXPECT_TRUE(emptyBack->ReadFromXMLStream(e, u"E"));
  EXPECT_EQ(emptyBack->NrOfColumns(), 2);
  EXPECT_EQ(emptyBack->NrOfRows(), 3);
  EXPECT_EQ(IntAccess::NumElem(*emptyBack), 0);
  // An element without sizes and cells leaves the matrix as it is.
  auto s2 = StreamOf("<matrix sig=\"KYTLibSet\" id=\"E\">\r\n</matrix>\r\n");
  EXPECT_TRUE(emptyBack->ReadFromXMLStream(*s2, u"E"));
  EXPECT_EQ(emptyBack->NrOfColumns(), 2);
}

// ---- block file --------------------------------------------------------------------------------

TEST(MatrixBlockFile, ByteLayout) {
  test::TempDir Dir;
  // 2 columns, 3 rows; written row by row, column fastest: (1,1) (2,1) (1,2) (2,2) (1,3) (2,3).
  auto m = MakeMatrix({{1.5, -2, 3}, {4, 5e-300, -6.25}});
  m->SetDataID(u"Ab\u00e9");
  m->SaveBinary(Dir.U("m.bin"));
  const std::string b = Dir.Get("m.bin");
  ASSERT_EQ(b.size(), 2 * 4096u);
  EXPECT_EQ(Int32At(b, 0), 2);
  EXPECT_EQ(Int32At(b, 4), 3);
  EXPECT_EQ(Int32At(b, 8), 0);
  EXPECT_EQ(Int32At(b, 12), 0);
  EXPECT_EQ(b.substr(16, 4), std::string("\x03"
                                         "Ab\xe9"));  // length byte, Windows-1252
  EXPECT_EQ(Int32At(b, 272), 1);
  const Double Order[] = {1.5, 4, -2, 5e-300, 3, -6.25};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(DoubleAt(b, 4096 + 8 * i), Order[i]) << i;
  EXPECT_EQ(b.find_first_not_of('\0', 4096 + 48), std::string::npos);
  EXPECT_EQ(b.find_first_not_of('\0', 20), 272u);

  // The integer matrix writes Format 2 and 4-byte cells; 1100 cells take a second record.
  TInt2DArray Big(11, TIntArray(100));
  for (Integer c = 0; c < 11; ++c)
    for (Integer r = 0; r < 100; ++r) Big[c][r] = -(r * 11 + c);
  for (const bool Sparse : {false, true}) {
    SCOPED_TRACE(Sparse);
    auto k = Sparse ? MakeSparseIntMatrix(Big) : MakeIntMatrix(Big);
    k->SaveBinary(Dir.U("k.bin"));
    const std::string ib = Dir.Get("k.bin");
    ASSERT_EQ(ib.size(), 3 * 4096u);
    EXPECT_EQ(Int32At(ib, 0), 11);
    EXPECT_EQ(Int32At(ib, 4), 100);
    EXPECT_EQ(Int32At(ib, 272), 2);
    EXPECT_EQ(ib[16], '\0');
    for (std::size_t v = 0; v < 1100; ++v) ASSERT_EQ(Int32At(ib, 4096 + 4 * v), -Integer(v)) << v;
    EXPECT_EQ(ib.find_first_not_of('\0', 4096 + 4400), std::string::npos);
  }
}

// Planes that take several blocks of rows, with widths and heights that are no multiple of the
// register tiles in which rows become columns (2 x 2 to 16 x 16 values by variant): the files
// byte for byte as built here, and read back cell by cell, bit for bit (also through
// LoadBinaryArray without the format check), under every kernel variant the machine has.
TEST(MatrixBlockFile, PlanesOfManyRowBlocksAndOddWidths) {
  struct Case {
    Integer NC, NR;
  };
  // Blocks are written 2 MiB at a time: 1 x 600000 takes three blocks of Doubles (262144 rows
  // each, the last 75712) and two of Integers; 1001 x 600 blocks of 261 and 523 rows. They are
  // read 512 bytes of each column at a time, at least 256 KiB: 1 x 600000 in blocks of 32768
  // Doubles or 65536 Integers, 1001 x 600 of 64 and 128 rows (the last 24 and 88), 1000 x 70
  // in 64 rows and 6. A row of 262145 Doubles is more than 2 MiB, so each block is one row.
  const Case Cases[] = {{1, 70000}, {9, 4000},   {1000, 70},  {4097, 3},  {13, 1},
                        {17, 33},   {1, 600000}, {1001, 600}, {262145, 2}};
  test::TempDir Dir;
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::to_string(c.NC) + " x " + std::to_string(c.NR));
    const auto NC = static_cast<std::size_t>(c.NC), NR = static_cast<std::size_t>(c.NR);
    // Cell (x, y), 0-based: distinct per cell, negative in every other one, with a fraction.
    auto Cell = [](std::size_t x, std::size_t y) {
      const auto v = static_cast<Integer>(y * 7919 + x * 3 + 1);
      return (x + y) % 2 == 0 ? v : -v;
    };
    // Signalling NaNs with payloads in the first cell (inside a tile) and the last (outside
    // any whole tile): the values move as bits.
    auto Value = [&](std::size_t x, std::size_t y) {
      if ((x == 0 && y == 0) || (x == NC - 1 && y == NR - 1))
        return std::bit_cast<Double>(std::uint64_t{0x7FF0000000000123} + x);
      return Cell(x, y) + 0.375;
    };
    TDouble2DArray D(NC, TDoubleArray(NR));
    TInt2DArray I(NC, TIntArray(NR));
    std::vector<Double> FileDoubles;  // in file order: row by row, column fastest
    std::string IntBytes(4096 + (NC * NR * 4 + 4095) / 4096 * 4096, '\0');
    for (std::size_t y = 0; y < NR; ++y)
      for (std::size_t x = 0; x < NC; ++x) {
        I[x][y] = Cell(x, y);
        D[x][y] = Value(x, y);
        FileDoubles.push_back(D[x][y]);
        PutInt32At(IntBytes, 4096 + 4 * (y * NC + x), I[x][y]);
      }
    PutInt32At(IntBytes, 0, c.NC);
    PutInt32At(IntBytes, 4, c.NR);
    PutInt32At(IntBytes, 272, 2);
    const std::string DoubleBytes = BlockFileBytes({c.NC, c.NR, 0, 0}, "", 1, FileDoubles);

    // A sparse matrix writes its cells one by one, whatever the processor.
    MakeSparseIntMatrix(I)->SaveBinary(Dir.U("i.bin"));
    EXPECT_TRUE(Dir.Get("i.bin") == IntBytes) << "sparse";
    test::ForEachKernelLevel(test::VectorLevels(), [&] {
      MakeMatrix(D)->SaveBinary(Dir.U("d.bin"));
      EXPECT_TRUE(Dir.Get("d.bin") == DoubleBytes);
      MakeIntMatrix(I)->SaveBinary(Dir.U("i.bin"));
      EXPECT_TRUE(Dir.Get("i.bin") == IntBytes);

      Dir.Put("d.bin", DoubleBytes);
      Dir.Put("i.bin", IntBytes);
      // Into matrices of another shape, then again into the same ones, now of the file's shape
      // (the old values replaced).
      TMatrix r(nullptr);
      r.Resize(2, 5);
      TIntMatrix ri(nullptr);
      for (const char* Pass : {"new", "again"}) {
        SCOPED_TRACE(Pass);
        ASSERT_EQ(r.LoadBinary(Dir.U("d.bin")), 0);
        ASSERT_EQ(r.NrOfColumns(), c.NC);
        ASSERT_EQ(r.NrOfRows(), c.NR);
        ASSERT_EQ(ri.LoadBinary(Dir.U("i.bin")), 0);
        ASSERT_EQ(ri.NrOfColumns(), c.NC);
        ASSERT_EQ(ri.NrOfRows(), c.NR);
        std::size_t Wrong = 0;
        for (std::size_t x = 0; x < NC; ++x)
          for (std::size_t y = 0; y < NR; ++y) {
            const auto ix = static_cast<Integer>(x + 1), iy = static_cast<Integer>(y + 1);
            Wrong += std::bit_cast<std::uint64_t>(r.GetVal(ix, iy)) !=
                     std::bit_cast<std::uint64_t>(D[x][y]);
            Wrong += ri.GetVal(ix, iy) != I[x][y];
          }
        EXPECT_EQ(Wrong, 0u);
        r.Fill(-1);
        ri.Fill(-1);
      }

      // Without the format check: the integer file read as Doubles (each value converted), and
      // the Double file read as integers (its value bytes taken as 4-byte integers, in file
      // order).
      TDouble2DArray AsDoubles;
      String Comment;
      ASSERT_EQ(LoadBinaryArray(Dir.U("i.bin"), AsDoubles, Comment, false), 0);
      TDouble2DArray Converted(NC, TDoubleArray(NR));
      TInt2DArray Words(NC, TIntArray(NR));
      for (std::size_t x = 0; x < NC; ++x)
        for (std::size_t y = 0; y < NR; ++y) {
          Converted[x][y] = I[x][y];
          Words[x][y] = Int32At(DoubleBytes, 4096 + 4 * (y * NC + x));
        }
      EXPECT_TRUE(AsDoubles == Converted);
      TInt2DArray AsIntegers;
      ASSERT_EQ(LoadBinaryArray(Dir.U("d.bin"), AsIntegers, Comment, false), 0);
      EXPECT_TRUE(AsIntegers == Words);
    });
  }
}

TEST(MatrixBlockFile, HeadersAndLoading) {
  test::TempDir Dir;
  auto m = MakeMatrix({{1.5, -2}, {3, 4}, {0.1, 7}});
  m->SetDataID(u"dbl");
  m->SaveBinary(Dir.U("d.bin"));
  auto k = MakeIntMatrix({{1, 0}, {0, -5}, {6, 0}});
  k->SetDataID(u"int");
  k->SaveBinary(Dir.U("i.bin"));

  Integer NC = -1, NR = -1, Format = -1;
  String ID = u"untouched";
  EXPECT_FALSE(TMatrix::ReadBinaryHeader(Dir.U("none.bin"), NC, NR, ID, Format));
  EXPECT_FALSE(TIntMatrix::ReadBinaryHeader(Dir.U("none.bin"), NC, NR, ID, Format));
  EXPECT_EQ(NC, -1);
  EXPECT_EQ(ID, u"untouched");
  EXPECT_TRUE(TMatrix::ReadBinaryHeader(Dir.U("d.bin"), NC, NR, ID, Format));
  EXPECT_EQ(NC, 3);
  EXPECT_EQ(NR, 2);
  EXPECT_EQ(ID, u"dbl");
  EXPECT_EQ(Format, 1);
  // The other class's file: false, the outputs still set.
  EXPECT_FALSE(TMatrix::ReadBinaryHeader(Dir.U("i.bin"), NC, NR, ID, Format));
  EXPECT_EQ(ID, u"int");
  EXPECT_EQ(Format, 2);
  EXPECT_TRUE(TIntMatrix::ReadBinaryHeader(Dir.U("i.bin"), NC, NR, ID, Format));
  EXPECT_FALSE(TIntMatrix::ReadBinaryHeader(Dir.U("d.bin"), NC, NR, ID, Format));
  // A file with layers (a three-dimensional one) is not a matrix file.
  std::string Layered = Dir.Get("d.bin");
  Layered[8] = 1;
  Dir.Put("l.bin", Layered);
  EXPECT_FALSE(TMatrix::ReadBinaryHeader(Dir.U("l.bin"), NC, NR, ID, Format));
  // A file shorter than a record cannot be read.
  Dir.Put("short.bin", std::string(100, '\0'));
  EXPECT_THROW(TMatrix::ReadBinaryHeader(Dir.U("short.bin"), NC, NR, ID, Format), EInOutError);

  TMatrix r(nullptr);
  TEventRecorder ev(r);
  EXPECT_EQ(r.LoadBinary(Dir.U("d.bin")), 0);
  EXPECT_EQ(Cells(r), (TDouble2DArray{{1.5, -2}, {3, 4}, {0.1, 7}}));
  EXPECT_EQ(r.DataID(), u"dbl");
  EXPECT_EQ(ev.Events(), (std::vector<std::string>{"change", "resize", "change"}));
  ev.Clear();
  EXPECT_EQ(r.LoadBinary(Dir.U("none.bin")), -1);
  EXPECT_EQ(r.LoadBinary(Dir.U("i.bin")), -3);
  EXPECT_EQ(r.LoadBinary(Dir.U("l.bin")), -3);
  std::string Cut = Dir.Get("d.bin");
  Cut.resize(4096 + 40);  // 5 of the 6 cells
  Dir.Put("cut.bin", Cut);
  EXPECT_EQ(r.LoadBinary(Dir.U("cut.bin")), -2);
  // Headers that lie: sizes of 2^31 - 1 over one record of values are refused before
  // anything is allocated; a zero or negative size is no matrix.
  struct Lie {
    std::int32_t NC, NR;
    Integer Code;
  };
  for (const Lie& c :
       {Lie{2147483647, 2147483647, -2}, Lie{2147483647, 1, -2}, Lie{0, 2, -4}, Lie{2, -1, -4}}) {
    SCOPED_TRACE(c.NC);
    Dir.Put("lie.bin", BlockFileBytes({c.NC, c.NR, 0, 0}, "", 1, {1, 2, 3, 4}));
    EXPECT_EQ(r.LoadBinary(Dir.U("lie.bin")), c.Code);
  }
  EXPECT_TRUE(ev.Events().empty());
  EXPECT_EQ(r.NrOfColumns(), 3);
  EXPECT_EQ(Cells(r), (TDouble2DArray{{1.5, -2}, {3, 4}, {0.1, 7}}));
  // Read again into a matrix of the file's shape: every cell anew, one notification.
  r.SetVal(2, 1, 99);
  r.SetDataID(u"other");
  ev.Clear();
  EXPECT_EQ(r.LoadBinary(Dir.U("d.bin")), 0);
  EXPECT_EQ(Cells(r), (TDouble2DArray{{1.5, -2}, {3, 4}, {0.1, 7}}));
  EXPECT_EQ(r.DataID(), u"dbl");
  EXPECT_EQ(ev.Events(), (std::vector<std::string>{"change"}));

  for (const bool Sparse : {false, true}) {
    SCOPED_TRACE(Sparse);
    auto t = Sparse ? std::make_unique<TIntMatrix>(nullptr, TIntMatrix::CreateSparse{2})
                    : std::make_unique<TIntMatrix>(nullptr);
    EXPECT_EQ(t->LoadBinary(Dir.U("i.bin")), 0);
    EXPECT_EQ(IntCells(*t), (TInt2DArray{{1, 0}, {0, -5}, {6, 0}}));
    EXPECT_EQ(t->DataID(), u"int");
    EXPECT_EQ(IntAccess::IsSparse(*t), Sparse);
    if (Sparse) {
      EXPECT_EQ(IntAccess::Elements(*t), (Elems{{1, 1, 1}, {2, 2, -5}, {3, 1, 6}}));
    }
    EXPECT_EQ(t->LoadBinary(Dir.U("d.bin")), -3);
    t->SetVal(1, 2, 42);
    EXPECT_EQ(t->LoadBinary(Dir.U("i.bin")), 0);
    EXPECT_EQ(IntCells(*t), (TInt2DArray{{1, 0}, {0, -5}, {6, 0}}));
  }
}

// A read that fails after the header's checks, part way through the values (a failing disk, a
// file cut short while it is read), returns -2 and leaves the matrix exactly as it was: every
// cell, the size, DataID and the other properties, and no event. Each case reads a file of
// 600 x 1500 values (7.2 MB of Doubles, 3.6 MB of integers) into a matrix of the file's shape,
// of another shape and (integers) a sparse one; the fault stops the operating system's reads at
// a file offset: 3 MiB lies 43% into the Doubles' values and 87% into the integers'.
template <class M>
void ExpectFailedReadLeavesMatrix(const test::TempDir& Dir, const char* File, Int64 ValuesEnd) {
  constexpr Integer NC = 600, NR = 1500;
  struct Fault {
    const char* What;
    Int64 At;  // file offset; below 0: counted back from the end of the values
    int Errno;
  };
  const Fault Faults[] = {{"EIO at 3 MiB", 3 << 20, EIO},
                          {"the file ends at 3 MiB", 3 << 20, 0},
                          {"EIO in the last value", -1, EIO}};
  struct Shape {
    const char* What;
    Integer NC, NR;
    bool Sparse;
  };
  std::vector<Shape> Shapes = {{"the file's shape", NC, NR, false}, {"2 x 5", 2, 5, false}};
  if constexpr (std::is_same_v<M, TIntMatrix>) Shapes.push_back({"sparse", NC, NR, true});
  for (const Shape& s : Shapes) {
    SCOPED_TRACE(s.What);
    std::unique_ptr<M> m;
    if constexpr (std::is_same_v<M, TIntMatrix>) {
      if (s.Sparse) m = std::make_unique<M>(nullptr, TIntMatrix::CreateSparse{3});
    }
    if (!m) m = std::make_unique<M>(nullptr);
    m->Resize(s.NC, s.NR);
    // Cell (c, r) holds -(c * 10000 + r) (no file value is negative); a sparse matrix holds only
    // a few of them.
    for (Integer c = 1; c <= s.NC; c += s.Sparse ? 97 : 1)
      for (Integer r = 1; r <= s.NR; r += s.Sparse ? 131 : 1) m->SetVal(c, r, -(c * 10000 + r));
    m->Resize(s.NC, s.NR);  // a sparse matrix's writes set its size to their high corner
    m->SetDataID(u"mine");
    if constexpr (std::is_same_v<M, TMatrix>) {
      m->SetPrecision(1, 7);
      m->SetPrecision(2, 3);
    }
    const auto Before = [&] {
      if constexpr (std::is_same_v<M, TMatrix>)
        return Cells(*m);
      else
        return IntCells(*m);
    }();
    const auto Elements = [&] {
      if constexpr (std::is_same_v<M, TIntMatrix>)
        return IntAccess::Elements(*m);
      else
        return 0;
    }();
    TEventRecorder ev(*m);
    for (const Fault& f : Faults) {
      SCOPED_TRACE(f.What);
      {
        const test::TReadFault Fault(Dir.Path(File), f.At < 0 ? ValuesEnd + f.At : f.At, f.Errno);
        EXPECT_EQ(m->LoadBinary(Dir.U(File)), -2);
      }
      EXPECT_TRUE(ev.Events().empty());
      EXPECT_EQ(m->NrOfColumns(), s.NC);
      EXPECT_EQ(m->NrOfRows(), s.NR);
      EXPECT_EQ(m->DataID(), u"mine");
      if constexpr (std::is_same_v<M, TMatrix>) {
        EXPECT_EQ(m->Precision(1), 7);
        EXPECT_EQ(m->Precision(2), 3);
        const TDouble2DArray After = Cells(*m);
        EXPECT_TRUE(After == Before);
      } else {
        EXPECT_EQ(IntAccess::IsSparse(*m), s.Sparse);
        EXPECT_TRUE(IntAccess::Elements(*m) == Elements);
        const TInt2DArray After = IntCells(*m);
        EXPECT_TRUE(After == Before);
      }
    }
    // Without a fault the same file reads: value number 0 into cell (1, 1), number
    // 600 * 1500 - 1 into (600, 1500).
    ASSERT_EQ(m->LoadBinary(Dir.U(File)), 0);
    EXPECT_EQ(m->NrOfColumns(), NC);
    EXPECT_EQ(m->DataID(), u"file");
    EXPECT_EQ(m->GetVal(1, 1), 0);
    EXPECT_EQ(m->GetVal(NC, NR), NC * NR - 1);
    EXPECT_EQ(ev.Events().back(), "change");
  }
}

TEST(MatrixBlockFile, AReadThatFailsPartWayLeavesTheMatrixAsItWas) {
  constexpr Integer NC = 600, NR = 1500;
  constexpr std::size_t N = std::size_t{NC} * NR;
  test::TempDir Dir;
  // Value number v (row by row, column fastest) is v in both files.
  Dir.Put("d.bin", BlockFileBytes({NC, NR, 0, 0}, "file", 1, test::Numbered(N)));
  std::string IntBytes = BlockFileBytes({NC, NR, 0, 0}, "file", 2, {});
  IntBytes.resize(4096 + (4 * N + 4095) / 4096 * 4096, '\0');
  for (std::size_t v = 0; v < N; ++v) PutInt32At(IntBytes, 4096 + 4 * v, static_cast<Integer>(v));
  Dir.Put("i.bin", IntBytes);
  {
    SCOPED_TRACE("TMatrix");
    ExpectFailedReadLeavesMatrix<TMatrix>(Dir, "d.bin", 4096 + 8 * Int64{N});
  }
  {
    SCOPED_TRACE("TIntMatrix");
    ExpectFailedReadLeavesMatrix<TIntMatrix>(Dir, "i.bin", 4096 + 4 * Int64{N});
  }
}

// ---- ASC, text and stream forms ----------------------------------------------------------------

TEST(MatrixASC, RoundTripWithCustomData) {
  test::TempDir Dir;
  auto m = MakeMatrix({{1.25, -2}, {3, 1e-3}, {0, 7.5}});
  const TStr2DArray Cust = {{u"c1", u"col two", u"c3"}, {u"r1", u"r2"}, {u"1", u"-2.5"}};
  EXPECT_EQ(m->ExportAsASC(Dir.U("m.asc"), 4, u"first line\nsecond", Cust), 0);
  const std::string Text = Dir.Get("m.asc");
  EXPECT_EQ(Text.rfind("first line second\r\n3\t;nr. of columns\r\n2\t;nr. of rows\r\n", 0), 0u)
      << Text;
  TMatrix r(nullptr);
  String Comment;
  TStr2DArray Back;
  EXPECT_EQ(r.ImportASC(Dir.U("m.asc"), Comment, Back), 0);
  EXPECT_EQ(Comment, u"first line second");
  EXPECT_EQ(Cells(r), Cells(*m));
  EXPECT_EQ(Back, Cust);

  auto k = MakeIntMatrix({{2147483647, -4}, {0, 9}});
  EXPECT_EQ(k->ExportAsASC(Dir.U("k.asc"), u""), 0);
  TIntMatrix ki(nullptr);
  EXPECT_EQ(ki.ImportASC(Dir.U("k.asc"), Comment), 0);
  EXPECT_EQ(IntCells(ki), (TInt2DArray{{2147483647, -4}, {0, 9}}));
  EXPECT_EQ(Comment.rfind(u"Exported by KYT TIntMatrix component: ", 0), 0u);

  // Malformed custom data writes nothing.
  const TStr2DArray Bad[] = {
      {{u"a"}}, {{u"a", u"b"}, {}, {}}, {{}, {u"r\"1", u"r2"}, {}}, {{}, {}, {u"1", u"x"}}};
  for (const TStr2DArray& b : Bad) EXPECT_EQ(m->ExportAsASC(Dir.U("bad.asc"), 3, u"", b), -2);
  EXPECT_FALSE(FileExists(Dir.U("bad.asc")));
  EXPECT_EQ(r.ImportASC(Dir.U("none.asc"), Comment), -8);
  // Data ending early, and a value that is no number, leave the matrix as it was.
  Dir.Put("short.asc", "t\r\n2\t;c\r\n2\t;r\r\nFALSE FALSE FALSE FALSE\r\n1\t2\r\n3\r\n");
  Dir.Put("word.asc", "t\r\n2\t;c\r\n1\t;r\r\nFALSE FALSE FALSE FALSE\r\n1\tx\r\n");
  Dir.Put("nan.asc", "t\r\n2\t;c\r\n1\t;r\r\nFALSE FALSE FALSE FALSE\r\nNAN\t1.5e2\r\n");
  EXPECT_EQ(r.ImportASC(Dir.U("short.asc"), Comment), -6);
  EXPECT_EQ(r.ImportASC(Dir.U("word.asc"), Comment), -6);
  EXPECT_EQ(Cells(r), Cells(*m));
  EXPECT_EQ(r.ImportASC(Dir.U("nan.asc"), Comment), 0);
  EXPECT_EQ(Cells(r), (TDouble2DArray{{0}, {150}}));
  EXPECT_EQ(ki.ImportASC(Dir.U("nan.asc"), Comment), 0);
  EXPECT_EQ(IntCells(ki), (TInt2DArray{{0}, {150}}));
  // NaN as other programs write it is the same missing value.
  Dir.Put("nan2.asc", "t\r\n2\t;c\r\n1\t;r\r\nFALSE FALSE FALSE FALSE\r\nnan\t1.5e2\r\n");
  EXPECT_EQ(r.ImportASC(Dir.U("nan2.asc"), Comment), 0);
  EXPECT_EQ(Cells(r), (TDouble2DArray{{0}, {150}}));
}

// A failed ImportASC set Comment to the title it had read (or the empty text) while the matrix
// stayed as it was; Comment is taken with the cells only now.
TEST(MatrixASC, FailedImportLeavesComment) {
  test::TempDir Dir;
  const struct {
    const char* Text;
    Integer Result;
  } Cases[] = {
      {"t\r\n2\t;c\r\n2\t;r\r\nFALSE FALSE FALSE FALSE\r\n1\t2\r\n3\r\n", -6},
      {"t\r\n2\t;c\r\n1\t;r\r\nFALSE FALSE FALSE FALSE\r\n1\tx\r\n", -6},
      {"t\n1\n2\nTRUE FALSE FALSE FALSE\n1 5\nx 6\n", -5},
      {"t\r\n2\r\n3\r\nFALSE NO FALSE FALSE\r\n", -3},
      {"t\r\n1\r\nrows\r\n", -2},
      {"t\r\n0\r\n3\r\nFALSE FALSE FALSE FALSE\r\n", -1},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Text);
    Dir.Put("m.asc", c.Text);
    TMatrix m(nullptr);
    TIntMatrix k(nullptr);
    String Comment = u"old", IntComment = u"old";
    TStr2DArray Cust;
    EXPECT_EQ(m.ImportASC(Dir.U("m.asc"), Comment, Cust), c.Result);
    EXPECT_EQ(k.ImportASC(Dir.U("m.asc"), IntComment), c.Result);
    EXPECT_EQ(Comment, u"old");
    EXPECT_EQ(IntComment, u"old");
  }
}

TEST(MatrixTextFile, BlockRoundTripAndAutoDetect) {
  test::TempDir Dir;
  auto m = MakeMatrix({{0.1, 2, 3}, {-4e-300, 5, 6}, {7, 8, 1.0 / 3}});
  EXPECT_TRUE(m->StoreOnFile(3, 2, 2, 3, Dir.U("b.txt")));  // columns 2 .. 3, rows 2 .. 3
  EXPECT_EQ(Dir.Get("b.txt").rfind("2 2 3 3\r\n5 8\r\n", 0), 0u);
  TMatrix r(nullptr);
  TEventRecorder ev(r);
  EXPECT_TRUE(r.LoadFromFile(Dir.U("b.txt"), true));
  EXPECT_EQ(r.NrOfColumns(), 3);
  EXPECT_EQ(r.GetVal(3, 3), 1.0 / 3);
  EXPECT_EQ(r.GetVal(2, 2), 5.0);
  EXPECT_EQ(r.GetVal(1, 1), 0.0);
  ev.Clear();
  TMatrix Small(nullptr);
  EXPECT_FALSE(Small.LoadFromFile(Dir.U("b.txt"), false));  // does not fit 1 x 1
  Dir.Put("bad.txt", "1 1 2 2\r\n1 2 3\r\n");               // four cells, three numbers
  EXPECT_FALSE(r.LoadFromFile(Dir.U("bad.txt"), true));
  Dir.Put("rev.txt", "2 1 1 1\r\n1\r\n");
  // One cell at column 2^21: a dense matrix would need 2^21 columns, beyond the limit.
  Dir.Put("far.txt", "2097152 1 2097152 1\r\n5\r\n");
  EXPECT_FALSE(r.LoadFromFile(Dir.U("far.txt"), true));
  EXPECT_FALSE(r.LoadFromFile(Dir.U("rev.txt"), true));
  EXPECT_FALSE(r.LoadFromFile(Dir.U("none.txt"), true));
  EXPECT_TRUE(ev.Events().empty());

  // Without the first line: each line holding a digit is a row.
  Dir.Put("auto.txt", "# title\r\n1 2.5\r\n\r\n3 4 5e1\r\n");
  EXPECT_TRUE(r.LoadFromFile(Dir.U("auto.txt"), true, true));
  EXPECT_EQ(Cells(r), (TDouble2DArray{{1, 3}, {2.5, 4}, {0, 50}}));

  auto k = MakeIntMatrix({{1, -2}, {3, 2147483647}});
  EXPECT_TRUE(k->StoreOnFile(0, 0, 0, 0, Dir.U("k.txt")));
  EXPECT_EQ(Dir.Get("k.txt"), "1 1 2 2\r\n1 3\r\n-2 2147483647\r\n");
  TIntMatrix ki(nullptr);
  EXPECT_TRUE(ki.LoadFromFile(Dir.U("k.txt"), true));
  EXPECT_EQ(IntCells(ki), (TInt2DArray{{1, -2}, {3, 2147483647}}));
}

// A block whose word is no number of the cell type was taken with that cell left as it was, and
// reported success: refused, the matrix as it was and no event.
TEST(MatrixTextFile, BlockWithAWordThatIsNoNumberIsRefused) {
  test::TempDir Dir;
  const struct {
    const char* Word;
    bool Doubles;  // refused by a matrix of Doubles (all are refused by an integer one)
  } Cases[] = {
      {"x", true}, {"1e400", true}, {"-1e400", true}, {"1,5", true}, {"2147483648", false}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Word);
    Dir.Put("w.txt", std::string("1 1 2 1\r\n5 ") + c.Word + "\r\n");
    for (const Boolean Adjust : {false, true}) {
      auto m = MakeMatrix({{9}, {8}});
      TEventRecorder ev(*m);
      EXPECT_EQ(m->LoadFromFile(Dir.U("w.txt"), Adjust), !c.Doubles);
      if (c.Doubles) {
        EXPECT_EQ(Cells(*m), (TDouble2DArray{{9}, {8}}));
        EXPECT_TRUE(ev.Events().empty());
      }
      auto k = MakeIntMatrix({{9}, {8}});
      TEventRecorder kev(*k);
      EXPECT_FALSE(k->LoadFromFile(Dir.U("w.txt"), Adjust));
      EXPECT_EQ(IntCells(*k), (TInt2DArray{{9}, {8}}));
      EXPECT_TRUE(kev.Events().empty());
    }
  }
}

// AutoDetect takes the spellings of NaN and the infinities that the suite and other programs
// write as numbers, so their lines are rows, and skips NumPy's '#' header. Expected values as
// numpy.loadtxt reads the same texts (rows listed here; the matrix holds them by columns).
TEST(MatrixTextFile, AutoDetectReadsNonFiniteWordsAndComments) {
  test::TempDir Dir;
  const Double Inf = std::numeric_limits<Double>::infinity(), NaN = std::nan("");
  const struct {
    const char* Name;
    std::string Text;
    std::vector<std::vector<Double>> Rows;
  } Cases[] = {
      {"the suite's words",
       "1.5 2.5\r\nNAN INF\r\n3.5 4.5\r\n",
       {{1.5, 2.5}, {NaN, Inf}, {3.5, 4.5}}},
      {"numpy.savetxt with a header",
       "# x y\nnan inf\n-inf 1.000000000000000000e+00\n",
       {{NaN, Inf}, {-Inf, 1}}},
      {"Python's and other spellings",
       "Infinity -Infinity\n+inf -NaN\ninfinity iNf\n",
       {{Inf, -Inf}, {Inf, NaN}, {Inf, Inf}}},
      {"a comment after the numbers", "1 2 # 3 4\n5 6\n", {{1, 2}, {5, 6}}},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    Dir.Put("a.txt", c.Text);
    TMatrix r(nullptr);
    ASSERT_TRUE(r.LoadFromFile(Dir.U("a.txt"), true, true));
    ASSERT_EQ(r.NrOfRows(), static_cast<Integer>(c.Rows.size()));
    ASSERT_EQ(r.NrOfColumns(), static_cast<Integer>(c.Rows[0].size()));
    for (Integer i = 1; i <= r.NrOfRows(); ++i) {
      std::vector<Double> Row;
      for (Integer j = 1; j <= r.NrOfColumns(); ++j) Row.push_back(r.GetVal(j, i));
      EXPECT_EQ(test::ValueTexts(Row), test::ValueTexts(c.Rows[static_cast<std::size_t>(i - 1)]))
          << "row " << i;
    }
  }
}

// AutoDetect sizes the matrix by its widest row and its number of rows, so a short file can ask
// for far more cells than it holds: the block form's limits apply, and a refused file changes
// nothing and raises no event.
TEST(MatrixTextFile, AutoDetectKeepsTheBlockLimits) {
  test::TempDir Dir;
  const auto Numbers = [](std::size_t n) {
    std::string Line;
    for (std::size_t i = 0; i < n; ++i) Line += "1 ";
    return Line + "\n";
  };
  // One row of 2049 numbers and 8191 rows of one: 2049 x 8192 = 16785408 cells, beyond
  // 2^24 = 16777216, from about 20 KB.
  std::string Wide = Numbers(2049);
  for (int i = 0; i < 8191; ++i) Wide += "1\n";
  Dir.Put("cells.txt", Wide);
  // 2^20 + 1 = 1048577 numbers on one row: one column beyond 2^20.
  Dir.Put("cols.txt", Numbers(1048577));
  for (const char* Name : {"cells.txt", "cols.txt"}) {
    SCOPED_TRACE(Name);
    auto m = MakeMatrix({{1, 2}, {3, 4}});
    TEventRecorder ev(*m);
    EXPECT_FALSE(m->LoadFromFile(Dir.U(Name), true, true));
    EXPECT_EQ(Cells(*m), (TDouble2DArray{{1, 2}, {3, 4}}));
    EXPECT_TRUE(ev.Events().empty());
  }
  // Exactly 2^20 columns are within the limit: one row of 1048576 numbers, the last one 7.
  std::string Widest = Numbers(1048576);
  Widest.replace(Widest.size() - 3, 3, "7\n");
  Dir.Put("cols.txt", Widest);
  {
    auto m = MakeMatrix({{1, 2}, {3, 4}});
    ASSERT_TRUE(m->LoadFromFile(Dir.U("cols.txt"), true, true));
    EXPECT_EQ(m->NrOfColumns(), 1048576);
    EXPECT_EQ(m->NrOfRows(), 1);
    EXPECT_EQ(m->GetVal(1, 1), 1.0);
    EXPECT_EQ(m->GetVal(1048575, 1), 1.0);
    EXPECT_EQ(m->GetVal(1048576, 1), 7.0);
  }
  // Within the limits the widest row still sets the columns: 3 x 2, short rows padded with 0.
  Dir.Put("ragged.txt", "1 2 3\n4\n");
  TMatrix r(nullptr);
  EXPECT_TRUE(r.LoadFromFile(Dir.U("ragged.txt"), true, true));
  EXPECT_EQ(Cells(r), (TDouble2DArray{{1, 4}, {2, 0}, {3, 0}}));
}

// Loading a block into a sparse integer matrix builds its list in one pass: the outcome must be
// that of SetVal cell after cell in the loader's order (the text file row by row, the stream
// column by column), then OnChange. Into a matrix holding (1, 1) = 5, (3, 2) = 6 and
// (5, 4) = 7 (AllocBy 2: four slots), block 2..4 x 1..3 of the file below gives by hand nine
// stored cells, eight at new positions and (3, 2) overwritten: eleven elements in 4 + 4 * 2 = 12
// slots, the rectangle and the size still 1..5 x 1..4, ten OnChange events. With
// AdjustMatrixSize, Resize(4, 3) first drops (5, 4) and sets the size to 4 x 3 (no event).
TEST(MatrixTextFile, SparseIntBlockLoadEqualsCellByCell) {
  test::TempDir Dir;
  Dir.Put("s.txt", "2 1 4 3\r\n1 0 2\r\n3 9 4\r\n-5 6 0\r\n");
  using Cell = std::array<Integer, 3>;  // column, row, value
  const std::vector<Cell> FileCells = {{2, 1, 1}, {3, 1, 0},  {4, 1, 2}, {2, 2, 3}, {3, 2, 9},
                                       {4, 2, 4}, {2, 3, -5}, {3, 3, 6}, {4, 3, 0}};
  TMemoryStream Stream;
  for (const Integer b : {2, 1, 4, 3}) WriteLongintToStream(Stream, b);
  const std::vector<Cell> StreamCells = {{2, 1, 1}, {2, 2, 3}, {2, 3, -5}, {3, 1, 0}, {3, 2, 9},
                                         {3, 3, 6}, {4, 1, 2}, {4, 2, 4},  {4, 3, 0}};
  for (const Cell& c : StreamCells) WriteLongintToStream(Stream, c[2]);
  const auto Start = [] {
    auto m = std::make_unique<TIntMatrix>(nullptr, TIntMatrix::CreateSparse{2});
    m->SetVal(1, 1, 5);
    m->SetVal(3, 2, 6);
    m->SetVal(5, 4, 7);
    return m;
  };
  const struct {
    const char* What;
    std::function<Boolean(TIntMatrix&, Boolean)> Load;
    const std::vector<Cell>& Cells;
  } Loaders[] = {
      {"text file",
       [&](TIntMatrix& m, Boolean Adjust) { return m.LoadFromFile(Dir.U("s.txt"), Adjust); },
       FileCells},
      {"stream",
       [&](TIntMatrix& m, Boolean Adjust) {
         Stream.Seek(0, soBeginning);
         return m.LoadFromStream(&Stream, Adjust);
       },
       StreamCells},
  };
  for (const auto& l : Loaders) {
    for (const Boolean Adjust : {false, true}) {
      SCOPED_TRACE(std::string(l.What) + (Adjust ? ", resized" : ""));
      auto Bulk = Start();
      auto ByCell = Start();
      TEventRecorder BulkEvents(*Bulk), CellEvents(*ByCell);
      ASSERT_TRUE(l.Load(*Bulk, Adjust));
      if (Adjust) ByCell->Resize(4, 3);
      for (const Cell& c : l.Cells) ByCell->SetVal(c[0], c[1], c[2]);
      ByCell->Changed();
      EXPECT_EQ(IntAccess::Elements(*Bulk), IntAccess::Elements(*ByCell));
      EXPECT_EQ(IntAccess::Rect(*Bulk), IntAccess::Rect(*ByCell));
      EXPECT_EQ(IntAccess::NumAllocated(*Bulk), IntAccess::NumAllocated(*ByCell));
      EXPECT_EQ(Bulk->NrOfColumns(), ByCell->NrOfColumns());
      EXPECT_EQ(Bulk->NrOfRows(), ByCell->NrOfRows());
      EXPECT_EQ(BulkEvents.Events(), CellEvents.Events());
      if (&l.Cells == &FileCells && !Adjust) {
        // The values worked by hand above.
        using E = std::tuple<Integer, Integer, Integer>;
        EXPECT_EQ(IntAccess::Elements(*Bulk), (std::vector<E>{{1, 1, 5},
                                                              {2, 1, 1},
                                                              {2, 2, 3},
                                                              {2, 3, -5},
                                                              {3, 1, 0},
                                                              {3, 2, 9},
                                                              {3, 3, 6},
                                                              {4, 1, 2},
                                                              {4, 2, 4},
                                                              {4, 3, 0},
                                                              {5, 4, 7}}));
        EXPECT_EQ(IntAccess::NumAllocated(*Bulk), 12);
        EXPECT_EQ(IntAccess::Rect(*Bulk), std::make_tuple(1, 5, 1, 4));
        EXPECT_EQ(BulkEvents.Events(), TEventRecorder::Repeat("change", 10));
      }
      if (Adjust) {
        EXPECT_EQ(Bulk->NrOfColumns(), 4);
        EXPECT_EQ(Bulk->NrOfRows(), 3);
        EXPECT_EQ(Bulk->GetVal(5, 4), 0);
      }
    }
  }
}

// A word of a text file as a number, from its bytes and from its text: the same value (bits
// and all) or none. The values are worked by hand: the words are exact in binary, or the
// nearest Double of the decimal number.
// A word ending in an exponent mark without digits (a file cut inside "2e-05") is refused by
// every reader of the matrices' word rule, the matrix as it was; it was read as the digits
// before the mark (numpy.loadtxt and Python's float refuse "2e", "2e-", "2E+").
TEST(MatrixTextFile, AnExponentMarkWithoutDigitsIsRefused) {
  test::TempDir dir;
  for (const char* Word : {"2e", "2e-", "2E+"}) {
    SCOPED_TRACE(Word);
    const std::string w = Word;
    const struct {
      const char* Reader;
      std::string Text;
      std::function<bool(TMatrix&, const String&)> Load;
    } Readers[] = {
        {"LoadFromFile", "1 1 2 1\r\n3 " + w + "\r\n",
         [](TMatrix& m, const String& p) { return m.LoadFromFile(p, true); }},
        {"LoadFromFile AutoDetect", "3 " + w + "\n",
         [](TMatrix& m, const String& p) { return m.LoadFromFile(p, true, true); }},
        {"ImportASC", "t\r\n2\t;c\r\n1\t;r\r\nFALSE FALSE FALSE FALSE\t;x\r\n3.0 " + w + "\r\n",
         [](TMatrix& m, const String& p) {
           String Comment;
           return m.ImportASC(p, Comment) == 0;
         }},
    };
    for (const auto& r : Readers) {
      SCOPED_TRACE(r.Reader);
      dir.Put("e.txt", r.Text);
      TMatrix m(nullptr);
      m.Resize(1, 1);
      m.SetVal(1, 1, 9);
      EXPECT_FALSE(r.Load(m, dir.U("e.txt")));
      EXPECT_EQ(m.NrOfColumns(), 1);
      EXPECT_EQ(m.GetVal(1, 1), 9);
    }
    dir.Put("i.txt", "1 1 2 1\r\n3 " + w + "\r\n");
    TIntMatrix i(nullptr);
    EXPECT_FALSE(i.LoadFromFile(dir.U("i.txt"), true));
  }
}

TEST(MatrixTextFile, NumberWordsAsBytesAndAsText) {
  const struct {
    const char* Word;
    std::optional<Double> Value;
  } Cases[] = {
      {"12.375", 12.375},
      {"-0.5", -0.5},
      {".25", 0.25},
      {"-.25", -0.25},
      {"3.", 3.0},
      {"1.e1", 10.0},
      {"5E-1", 0.5},
      {"2e+3", 2000.0},
      {"0.1", 0.1},
      {"00012", 12.0},
      {"-0", -0.0},
      {"0e5000", 0.0},
      // An exponent mark without digits: Python's float("1e") and numpy.loadtxt refuse it.
      {"1e", std::nullopt},
      {"1e-", std::nullopt},
      {"1E+", std::nullopt},
      {"+4", 4.0},
      // Beyond the Double range: refused (Python's float("1e400") is inf; the largest Double
      // is 1.7976931348623157e308, and 1.7976931348623159e308 rounds beyond it).
      {"1e400", std::nullopt},
      {"-1e400", std::nullopt},
      {"1.7976931348623159e308", std::nullopt},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"1.7e308", 1.7e308},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"4.9e-324", 4.9406564584124654e-324},
      {"NAN", std::nullopt},
      {"1,5", std::nullopt},
      {"1.5x", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"--1", std::nullopt},
      {"1..2", std::nullopt},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Word);
    const std::optional<Double> Bytes = detail::ParseMatrixNumber(std::string_view(c.Word));
    const String Text = Utf8ToString(c.Word);
    const std::optional<Double> Chars = detail::ParseMatrixNumber(StringView(Text));
    if (std::string_view(c.Word) == "NAN") {
      ASSERT_TRUE(Bytes && Chars);
      EXPECT_TRUE(std::isnan(*Bytes) && std::isnan(*Chars));
      continue;
    }
    ASSERT_EQ(Bytes.has_value(), c.Value.has_value());
    ASSERT_EQ(Chars.has_value(), c.Value.has_value());
    if (!c.Value) continue;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*Bytes), std::bit_cast<std::uint64_t>(*c.Value));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*Chars), std::bit_cast<std::uint64_t>(*c.Value));
  }
  // Integers: the nearest, halves to even; none beyond the Integer range.
  const struct {
    const char* Word;
    std::optional<Integer> Value;
  } Ints[] = {
      {"7", 7},
      {"-123456789", -123456789},
      {"999999999", 999999999},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"2.5", 2},
      {"-3.5", -4},
      {"0x1", std::nullopt},
      {"-", std::nullopt},
      {"1e3", 1000},
      {"0012", 12},
  };
  for (const auto& c : Ints) {
    SCOPED_TRACE(c.Word);
    EXPECT_EQ(detail::ParseMatrixInteger(std::string_view(c.Word)), c.Value);
    EXPECT_EQ(detail::ParseMatrixInteger(StringView(Utf8ToString(c.Word))), c.Value);
  }
}

// Files longer than the reader's buffer (64 KiB): words and line ends (LF, CR LF, CR) at and
// across the border of two fills, the last line without a line end. The values are those of
// the words as written; an integer matrix rounds halves to even.
TEST(MatrixTextFile, BlockReadsWordsAcrossBufferFills) {
  test::TempDir Dir;
  constexpr std::size_t Fill = 65536;
  for (const std::string Eol : {"\n", "\r\n", "\r"}) {
    const std::string Head = "1 1 3 2" + Eol + "0.5 ";
    for (std::size_t Before = 0; Before <= 9; ++Before) {
      SCOPED_TRACE(std::to_string(Eol.size()) + " " + std::to_string(Before));
      // "1234.75" (7 bytes) begins Before bytes ahead of the border: the border cuts it, lies
      // right after it (7) or right before it (0).
      const std::string Text = Head + std::string(Fill - Head.size() - Before, ' ') + "1234.75 " +
                               "2.25" + Eol + "3 4 -5";
      Dir.Put("b.txt", Text);
      TMatrix r(nullptr);
      TEventRecorder ev(r);
      EXPECT_TRUE(r.LoadFromFile(Dir.U("b.txt"), true));
      EXPECT_EQ(Cells(r), (TDouble2DArray{{0.5, 3}, {1234.75, 4}, {2.25, -5}}));
      EXPECT_EQ(ev.Changes(), 8u);  // a resize, six cells and the end
      TIntMatrix ki(nullptr);
      EXPECT_TRUE(ki.LoadFromFile(Dir.U("b.txt"), true));
      EXPECT_EQ(IntCells(ki), (TInt2DArray{{0, 3}, {1235, 4}, {2, -5}}));
    }
  }
  // Fewer numbers than cells when the last one is cut from the file: nothing changes.
  Dir.Put("short.txt", "1 1 2 1\r\n" + std::string(Fill, ' ') + "7");
  auto m = MakeMatrix({{1}, {2}});
  TEventRecorder ev(*m);
  EXPECT_FALSE(m->LoadFromFile(Dir.U("short.txt"), true));
  EXPECT_EQ(Cells(*m), (TDouble2DArray{{1}, {2}}));
  EXPECT_TRUE(ev.Events().empty());
}

// AutoDetect across fills: a row is a line holding a digit, lines end with LF, CR LF or a CR
// alone (as NumPy's loadtxt and pandas read such a file: rows [1 2] and [3]), the last line
// needs no line end.
TEST(MatrixTextFile, AutoDetectReadsLinesAcrossBufferFills) {
  test::TempDir Dir;
  constexpr std::size_t Fill = 65536;
  const auto Padded = [&](const std::string& Line, std::size_t Before) {
    return Line + std::string(Fill - Line.size() - Before, ' ');
  };
  const struct {
    const char* Name;
    std::string Text;
    TDouble2DArray After;  // by columns
  } Cases[] = {
      {"CR at the end of one fill, LF at the start of the next",
       Padded("1 2", 1) + "\r\n3 4 5",
       {{1, 3}, {2, 4}, {0, 5}}},
      {"LF the last byte of a fill", Padded("1 2", 1) + "\n3 4 5", {{1, 3}, {2, 4}, {0, 5}}},
      {"LF the first byte of a fill", Padded("1 2", 0) + "\n3 4 5", {{1, 3}, {2, 4}, {0, 5}}},
      {"a word cut by the border", Padded("1", 2) + "2.5\n3", {{1, 3}, {2.5, 0}}},
      {"CR alone ends the line", Padded("1 2", 1) + "\r3\r", {{1, 3}, {2, 0}}},
      {"CR alone within a fill", "1 2\r3 4\r5 6", {{1, 3, 5}, {2, 4, 6}}},
      {"a line without digits across the border",
       "0.25\n" + std::string(Fill, 'x') + " y\r\n-6\r\n",
       {{0.25, -6}}},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    Dir.Put("a.txt", c.Text);
    TMatrix r(nullptr);
    EXPECT_TRUE(r.LoadFromFile(Dir.U("a.txt"), true, true));
    EXPECT_EQ(Cells(r), c.After);
  }
}

// The element list across fills: an element cut by the border, the last line without a line
// end; a list cut short is refused.
TEST(IntMatrixSparseFile, ReadsElementsAcrossBufferFills) {
  test::TempDir Dir;
  constexpr std::size_t Fill = 65536;
  const std::string Head = "KYTSPARSEINT\r\n3 4 2\r\n1 2 ";
  for (std::size_t Before = 0; Before <= 4; ++Before) {
    SCOPED_TRACE(Before);
    // "-713" begins Before bytes ahead of the border.
    Dir.Put("s.txt", Head + std::string(Fill - Head.size() - Before, ' ') + "-713\r\n3 4 9");
    auto r = MakeIntMatrix({{1, 2}});
    TEventRecorder ev(*r);
    EXPECT_TRUE(r->LoadSparseMat(Dir.U("s.txt")));
    EXPECT_EQ(IntAccess::Elements(*r), (Elems{{1, 2, -713}, {3, 4, 9}}));
    EXPECT_EQ(ev.Events(), (std::vector<std::string>{"resize", "change"}));
  }
  Dir.Put("cut.txt", Head + std::string(Fill, ' ') + "5\r\n3 4");
  auto r = MakeIntMatrix({{1, 2}});
  EXPECT_FALSE(r->LoadSparseMat(Dir.U("cut.txt")));
  EXPECT_FALSE(IntAccess::IsSparse(*r));
  EXPECT_EQ(IntCells(*r), (TInt2DArray{{1, 2}}));
}

TEST(MatrixStream, BlockRoundTripAndLayout) {
  auto k = MakeIntMatrix({{1, -2, 3}, {4, 5, 6}});
  TMemoryStream s;
  k->SaveToStream(s, 2, 2, 2, 3);  // column 2, rows 2 .. 3
  const std::string b = BytesOf(s);
  ASSERT_EQ(b.size(), 24u);
  const Integer Expected[] = {2, 2, 2, 3, 5, 6};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(Int32At(b, 4 * i), Expected[i]);
  s.Seek(0, soBeginning);
  TIntMatrix r(nullptr);
  EXPECT_TRUE(r.LoadFromStream(&s, true));
  EXPECT_EQ(IntCells(r), (TInt2DArray{{0, 0, 0}, {0, 5, 6}}));
  EXPECT_FALSE(r.LoadFromStream(nullptr, true));
  // Bounds announcing more cells than the stream holds, or no block at all.
  auto Short = StreamOf(b.substr(0, 20));
  EXPECT_FALSE(r.LoadFromStream(Short.get(), true));
  auto Rev = StreamOf(std::string("\3\0\0\0\1\0\0\0\2\0\0\0\1\0\0\0", 16));
  EXPECT_FALSE(r.LoadFromStream(Rev.get(), true));
  // One cell at row 2^25 of column 1: beyond the cell limit for a dense matrix, while a sparse
  // one takes it.
  const std::string Far("\1\0\0\0\0\0\0\2\1\0\0\0\0\0\0\2\7\0\0\0", 20);
  auto FarStream = StreamOf(Far);
  EXPECT_FALSE(r.LoadFromStream(FarStream.get(), true));
  EXPECT_EQ(IntCells(r), (TInt2DArray{{0, 0, 0}, {0, 5, 6}}));
  auto sp = std::make_unique<TIntMatrix>(nullptr, TIntMatrix::CreateSparse{1});
  FarStream->Seek(0, soBeginning);
  EXPECT_TRUE(sp->LoadFromStream(FarStream.get(), true));
  EXPECT_EQ(sp->GetVal(1, 33554432), 7);

  // Doubles go as 10-byte extended values: 4 bounds and 2 cells are 60 bytes.
  auto m = MakeMatrix({{0.1, 1e300}, {-3, 4}});
  std::unique_ptr<TMemoryStream> ms;
  m->SaveToStream(ms, 1, 1, 1, 2);
  ASSERT_TRUE(ms);
  EXPECT_EQ(ms->Size(), 60);
  ms->Seek(0, soBeginning);
  TMatrix mr(nullptr);
  EXPECT_TRUE(mr.LoadFromStream(ms.get(), true));
  EXPECT_EQ(Cells(mr), (TDouble2DArray{{0.1, 1e300}}));
}

// A pipe has no size: LoadFromStream raised EStreamError on one. It reads the block from the
// pipe; a block that ends early is refused with the matrix as it was.
TEST(MatrixStream, BlockFromAPipe) {
  TMemoryStream ds, is;
  MakeMatrix({{0.5, -3}, {1e300, 7}})->SaveToStream(ds, 1, 1, 2, 2);
  MakeIntMatrix({{1, -2}, {3, 4}})->SaveToStream(is, 1, 1, 2, 2);
  const std::string Doubles = BytesOf(ds), Ints = BytesOf(is);
  ASSERT_EQ(Doubles.size(), 80u);  // 4 bounds and 4 cells of 10 bytes
  ASSERT_EQ(Ints.size(), 32u);     // of 4 bytes
  for (const std::size_t Cut : {std::size_t{0}, std::size_t{3}}) {
    SCOPED_TRACE(Cut == 0 ? "whole" : "short");
    const test::TFilledPipe DPipe(Doubles.substr(0, Doubles.size() - Cut));
    TFileStream df(DPipe.Name(), fmOpenRead);
    auto d = MakeMatrix({{9}});
    EXPECT_EQ(d->LoadFromStream(&df, true), Cut == 0);
    EXPECT_EQ(Cells(*d), Cut == 0 ? (TDouble2DArray{{0.5, -3}, {1e300, 7}}) : TDouble2DArray{{9}});
    const test::TFilledPipe IPipe(Ints.substr(0, Ints.size() - Cut));
    TFileStream f(IPipe.Name(), fmOpenRead);
    auto k = MakeIntMatrix({{9}});
    EXPECT_EQ(k->LoadFromStream(&f, true), Cut == 0);
    EXPECT_EQ(IntCells(*k), Cut == 0 ? (TInt2DArray{{1, -2}, {3, 4}}) : TInt2DArray{{9}});
  }
}

TEST(IntMatrixSparseFile, RoundTripAndRefusals) {
  test::TempDir Dir;
  auto sp = std::make_unique<TIntMatrix>(nullptr, TIntMatrix::CreateSparse{3});
  sp->SetVal(4, 2, 0);
  sp->SetVal(1, 7, -9);
  sp->Resize(6, 9);
  EXPECT_TRUE(sp->StoreSparseMat(Dir.U("s.txt")));
  EXPECT_EQ(Dir.Get("s.txt"), "KYTSPARSEINT\r\n6 9 2\r\n1 7 -9\r\n4 2 0\r\n");
  for (const bool Sparse : {false, true}) {
    SCOPED_TRACE(Sparse);
    auto r = Sparse ? std::make_unique<TIntMatrix>(nullptr, TIntMatrix::CreateSparse{5})
                    : std::make_unique<TIntMatrix>(nullptr);
    TEventRecorder ev(*r);
    EXPECT_TRUE(r->LoadSparseMat(Dir.U("s.txt")));
    EXPECT_TRUE(IntAccess::IsSparse(*r));
    EXPECT_EQ(IntAccess::Elements(*r), (Elems{{1, 7, -9}, {4, 2, 0}}));
    EXPECT_EQ(r->NrOfColumns(), 6);
    EXPECT_EQ(r->NrOfRows(), 9);
    EXPECT_EQ(IntAccess::AllocBy(*r), Sparse ? 5 : 1);
    EXPECT_EQ(ev.Events(), (std::vector<std::string>{"resize", "change"}));
  }
  // A dense matrix writes its non-zero cells.
  EXPECT_TRUE(MakeIntMatrix({{0, 3}, {0, 0}})->StoreSparseMat(Dir.U("d.txt")));
  EXPECT_EQ(Dir.Get("d.txt"), "KYTSPARSEINT\r\n2 2 1\r\n1 2 3\r\n");

  const char* Bad[] = {
      "KYTSPARSEINT\r\n6 9 3\r\n1 7 -9\r\n4 2 0\r\n",  // fewer elements than announced
      "KYTSPARSEINT\r\n6 9 2\r\n1 7 -9\r\n1 7 0\r\n",  // a position twice
      "KYTSPARSEINT\r\n6 9 1\r\n7 1 1\r\n",            // outside the sizes
      "KYTSPARSEINT\r\n6 9 1\r\n0 1 1\r\n",            // index 0
      "KYTSPARSEINT\r\n6 -9 0\r\n",                    // a negative size
      "KYTSPARSEINT\r\n6 9 1\r\n1 1 2147483648\r\n",   // beyond the Integer range
      "SPARSE\r\n6 9 0\r\n",                           // another file
      "KYTSPARSEINT\r\n6 9 99999999999\r\n",           // count beyond the range
  };
  for (const char* b : Bad) {
    SCOPED_TRACE(b);
    Dir.Put("bad.txt", b);
    auto r = MakeIntMatrix({{1, 2}});
    EXPECT_FALSE(r->LoadSparseMat(Dir.U("bad.txt")));
    EXPECT_FALSE(IntAccess::IsSparse(*r));
    EXPECT_EQ(IntCells(*r), (TInt2DArray{{1, 2}}));
  }
  EXPECT_FALSE(sp->LoadSparseMat(Dir.U("none.txt")));
}

}  // namespace
}  // namespace kyt
