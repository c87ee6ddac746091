// Files that other programs write of the formats the numerics read: NumPy's savetxt and pandas'
// to_csv write a small table, Python's ElementTree the suite's matrix element (tests/data/
// make_pyfiles.py wrote them once into tests/data/pyfiles). Each is read with the values those
// programs read back from it (numpy.loadtxt, pandas.read_csv, xml.etree: Python's float of each
// text), or refused where the format differs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/KYT_dstruct.h"
#include "numerics/KYT_datatable.h"
#include "numerics/KYT_kohonen.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_membl.h"
#include "numerics/matrix/mat4d.h"
#include "platform/classes/streams.h"
#include "platform/rtl/strings.h"
#include "tests/support/filled_pipe.h"
#include "tests/support/public_headers.h"

namespace kyt {
namespace {

String PyFile(const char* Name) {
  return Utf8ToString(std::string(KYT_TEST_DATA_DIR) + "/pyfiles/" + Name);
}

constexpr Double NaN = std::numeric_limits<Double>::quiet_NaN();
constexpr Double Inf = std::numeric_limits<Double>::infinity();

// Equal values, NaN equal to NaN.
void ExpectValue(Double Got, Double Want) {
  if (std::isnan(Want))
    EXPECT_TRUE(std::isnan(Got)) << Got;
  else
    EXPECT_EQ(Got, Want);
}

// numpy.savetxt of [[1.5, -2.25e-3, 7], [1e300, nan, -inf]] in its forms: numpy.loadtxt reads
// each as the rows below (Python's float of the texts: -2.249999999999999830e-03 and -0.00225
// are the same Double; %.3f writes -0.002); the header and footer lines are '#' comments.
TEST(OtherPrograms, NumPyTextFilesReadAsLoadtxtReadsThem) {
  const struct {
    const char* File;
    std::vector<std::vector<Double>> Rows;
  } Cases[] = {
      {"np_default.txt", {{1.5, -0.00225, 7}, {1e300, NaN, -Inf}}},
      {"np_tab_header.txt", {{1.5, -0.00225, 7}, {1e300, NaN, -Inf}}},
      {"np_crlf_footer.txt", {{1.5, -0.00225, 7}, {1e300, NaN, -Inf}}},
      {"np_cr.txt", {{1.5, -0.00225, 7}, {1e300, NaN, -Inf}}},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.File);
    TMatrix m(nullptr);
    ASSERT_TRUE(m.LoadFromFile(PyFile(c.File), true, true));
    ASSERT_EQ(m.NrOfRows(), 2);
    ASSERT_EQ(m.NrOfColumns(), 3);
    for (Integer r = 1; r <= 2; ++r)
      for (Integer k = 1; k <= 3; ++k) {
        SCOPED_TRACE(testing::Message() << k << "," << r);
        ExpectValue(m.GetVal(k, r), c.Rows[r - 1][k - 1]);
      }
  }
}

// pandas' to_csv of a = [1.5, NaN], b = [-2.0, 3e-5] with the row names r1, r2: a NaN is an
// empty field (state 2) or, with na_rep, the word NaN (a cell without a number, state 1), as
// pandas.read_csv reads both as NaN; quoted names come without their quotes.
TEST(OtherPrograms, PandasCsvFilesReadAsReadCsvReadsThem) {
  const struct {
    const char* File;
    TCSVDelimiters Delimiter;
    bool RowNames;
  } Cases[] = {
      {"pd_index.csv", csvComma, true},
      {"pd_crlf_quoted.csv", csvComma, true},
      {"pd_semicolon.csv", csvUnknown, false},
      {"pd_nanrep.csv", csvComma, false},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.File);
    TDataTable t(nullptr);
    ASSERT_EQ(t.ImportFromCSV(PyFile(c.File), c.Delimiter, true, c.RowNames), 2);
    ASSERT_EQ(t.NrOfColumns(), 2);
    EXPECT_EQ(t.ColName(1).Str(), "a");
    EXPECT_EQ(t.ColName(2).Str(), "b");
    if (c.RowNames) {
      EXPECT_EQ(t.RowName(1).Str(), "r1");
      EXPECT_EQ(t.RowName(2).Str(), "r2");
    }
    EXPECT_EQ(t.Elem(1, 1), 1.5);
    EXPECT_EQ(t.CellState(1, 1), 0);
    EXPECT_NE(t.CellState(1, 2), 0);  // NaN: no number
    EXPECT_EQ(t.Elem(2, 1), -2.0);
    EXPECT_EQ(t.Elem(2, 2), 3e-5);
  }
}

// The 2 x 2 matrix m holds Values row by row.
template <class M, class V>
void ExpectTwoByTwo(const M& m, const std::array<V, 4>& Values) {
  ASSERT_EQ(m.NrOfColumns(), 2);
  ASSERT_EQ(m.NrOfRows(), 2);
  EXPECT_EQ(m.GetVal(1, 1), Values[0]);
  EXPECT_EQ(m.GetVal(2, 1), Values[1]);
  EXPECT_EQ(m.GetVal(1, 2), Values[2]);
  EXPECT_EQ(m.GetVal(2, 2), Values[3]);
}

// ElementTree's writing of the suite's matrix element: with the declaration of UTF-8 or of
// US-ASCII (the id's e-acute then a character reference), without one, all on one line or
// pretty-printed by ET.indent; the values as xml.etree reads them. A file without a declaration
// is UTF-8 to XML, and so to the suite where its bytes are valid UTF-8 (ElementTree reads the
// id of et_matrix_bare.xml as 'Mé').
TEST(OtherPrograms, ElementTreeMatrixFilesRead) {
  const struct {
    const char* File;
    const char16_t* Id;
  } Cases[] = {
      {"et_matrix_utf8_pretty.xml", u"M\u00E9"},
      {"et_matrix_ascii.xml", u"M\u00E9"},
      {"et_matrix_utf8.xml", u"M\u00E9"},
      {"et_matrix_bare.xml", u"M\u00E9"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.File);
    TMatrix m(nullptr);
    m.Resize(3, 3);
    ASSERT_TRUE(m.LoadFromXMLFile(PyFile(c.File), c.Id));
    ExpectTwoByTwo(m, std::array<Double, 4>{1.5, -2.25e-3, 1e300, -7});
  }
}

// The integer matrix's element as ElementTree writes it, with a comment among the cells, on one
// line and pretty-printed; and by hand with single-quoted attributes and a CDATA cell. The id's
// euro sign lies beyond Latin-1. Values at the ends of the Integer range.
TEST(OtherPrograms, ElementTreeIntMatrixFilesRead) {
  for (const char* File :
       {"et_intmatrix_utf8.xml", "et_intmatrix_utf8_pretty.xml", "et_intmatrix_quoted_cdata.xml"}) {
    SCOPED_TRACE(File);
    TIntMatrix m(nullptr);
    m.Resize(3, 3);
    ASSERT_TRUE(m.LoadFromXMLFile(PyFile(File), u"K\u20AC"));
    ExpectTwoByTwo(m, std::array<Integer, 4>{3, -2147483647 - 1, 2147483647, -7});
  }
}

// The numerics' other XML formats as ElementTree writes them (make_pyfiles.py), each in
// the forms that script lists (UTF-8, US-ASCII and Latin-1 with the declaration, without one,
// pretty-printed by ET.indent, edited by hand with single-quoted attributes, blanks around '='
// and a CDATA text, behind a byte order mark, with CR LF and with CR line ends, with the
// attributes of every tag in reverse order), each with a comment among the elements.
// The values are those the script wrote, as xml.etree and Python's float read them (nan, inf,
// -inf, Infinity, NaN).
constexpr const char* Forms[] = {"utf8", "ascii", "bare", "pretty",    "hand",
                                 "bom",  "crlf",  "cr",   "reordered", "latin1"};

String EtFile(const char* Format, const char* Form) {
  return PyFile((std::string("et_") + Format + "_" + Form + ".xml").c_str());
}

// Reads the file from a text file (LoadFromXMLFile), from a stream holding its bytes and from a
// pipe that holds them (ReadFromXMLStream; a pipe has no position); Expect checks each result.
template <class T, class F>
void ReadEveryWay(const char* Format, const char* Form, const char16_t* Id, F&& Expect) {
  {
    SCOPED_TRACE("file");
    T x(nullptr);
    ASSERT_TRUE(x.LoadFromXMLFile(EtFile(Format, Form), Id));
    Expect(x);
  }
  TMemoryStream m;
  m.LoadFromFile(EtFile(Format, Form));
  {
    SCOPED_TRACE("stream");
    T x(nullptr);
    ASSERT_TRUE(x.ReadFromXMLStream(m, Id));
    Expect(x);
  }
  SCOPED_TRACE("pipe");
  const test::TFilledPipe Pipe(
      std::string(reinterpret_cast<const char*>(m.Memory()), static_cast<std::size_t>(m.Size())));
  TFileStream p(Pipe.Name(), fmOpenRead);
  T x(nullptr);
  ASSERT_TRUE(x.ReadFromXMLStream(p, Id));
  Expect(x);
}

TEST(OtherPrograms, ElementTreeMat3DFilesRead) {
  for (const char* Form : Forms) {
    SCOPED_TRACE(Form);
    ReadEveryWay<TMat3D>("mat3d", Form, u"D\u00E9", [](const TMat3D& m) {
      ASSERT_EQ(m.NrOfColumns(), 2);
      ASSERT_EQ(m.NrOfRows(), 1);
      ASSERT_EQ(m.NrOfLayers(), 2);
      ExpectValue(m.GetVal(1, 1, 1), NaN);
      ExpectValue(m.GetVal(2, 1, 1), Inf);
      ExpectValue(m.GetVal(1, 1, 2), -Inf);
      ExpectValue(m.GetVal(2, 1, 2), 1.5e-300);
    });
  }
}

TEST(OtherPrograms, ElementTreeMat4DFilesRead) {
  for (const char* Form : Forms) {
    SCOPED_TRACE(Form);
    TMat4D m(nullptr);
    m.Resize(3, 3, 3, 3);
    ASSERT_TRUE(m.LoadFromXMLFile(EtFile("mat4d", Form), u"F\u00E9"));
    ASSERT_EQ(m.NrOfColumns(), 1);
    ASSERT_EQ(m.NrOfRows(), 1);
    ASSERT_EQ(m.NrOfLayers(), 2);
    ASSERT_EQ(m.NrOfTimeSlots(), 2);
    ExpectValue(m.GetVal(1, 1, 1, 1), -Inf);
    ExpectValue(m.GetVal(1, 1, 2, 1), NaN);
    ExpectValue(m.GetVal(1, 1, 1, 2), 2.5);
    ExpectValue(m.GetVal(1, 1, 2, 2), -1e300);
  }
}

// The map's weights in the data's units: weight * stddev + mean of each input (means 12.5 and
// -1, standard deviations 3.25 and 2): -0.5 * 3.25 + 12.5 = 10.875, 1.25 * 2 - 1 = 1.5.
TEST(OtherPrograms, ElementTreeKohonenFilesRead) {
  for (const char* Form : Forms) {
    SCOPED_TRACE(Form);
    ReadEveryWay<TKohonen>("kohonen", Form, u"K\u00E9", [](const TKohonen& k) {
      ASSERT_EQ(k.SizeX(), 2);
      ASSERT_EQ(k.SizeY(), 1);
      ASSERT_EQ(k.NrOfInSens(), 2);
      EXPECT_EQ(k.Comment(), u"Gr\u00FC\u00DFe & <co>");
      EXPECT_EQ(k.InitialNeighbors(), 1);
      EXPECT_EQ(k.NrOfTrnSteps(), 10);
      EXPECT_EQ(k.InitialAlpha(), 0.5);
      EXPECT_TRUE(k.Cyclic());
      ExpectValue(k.Weights(1, 1, 1), 10.875);
      ExpectValue(k.Weights(1, 1, 2), 1.5);
      ExpectValue(k.Weights(2, 1, 1), Inf);
      ExpectValue(k.Weights(2, 1, 2), -Inf);
    });
  }
}

// The data table the script writes (also inside the learner's model).
void ExpectScriptTable(const TDataTable& t) {
  ASSERT_EQ(t.NrOfColumns(), 2);
  ASSERT_EQ(t.NrOfRows(), 2);
  EXPECT_EQ(t.Comment(), u"Gr\u00FC\u00DFe & <co>");
  EXPECT_EQ(AnsiToString(t.ColName(1).Str()), u"Temp \u00B0C");
  EXPECT_EQ(t.ColName(2).Str(), "kind");
  EXPECT_EQ(t.RowName(1).Str(), "r<1>");
  EXPECT_EQ(t.RowName(2).Str(), "r2");
  EXPECT_EQ(t.ColAttrib(1), 1);
  EXPECT_EQ(t.ColAttrib(2), -2);
  EXPECT_EQ(t.RowAttrib(1), 0);
  EXPECT_EQ(t.RowAttrib(2), 7);
  ExpectValue(t.Elem(1, 1), 1.5);
  ExpectValue(t.Elem(1, 2), -2.5e-3);
  ExpectValue(t.Elem(2, 1), Inf);
  ExpectValue(t.Elem(2, 2), 1);
  EXPECT_EQ(t.CellState(1, 1), 0);
  EXPECT_EQ(t.CellState(1, 2), 32);
  EXPECT_EQ(t.MScaleType(1), stInterval);
  EXPECT_EQ(t.MScaleType(2), stNominal);
  EXPECT_EQ(t.NominalID(2, 1).Str(), "one & only");
  EXPECT_EQ(AnsiToString(t.NominalID(2, 2).Str()), u"\u00E9t\u00E9");
}

TEST(OtherPrograms, ElementTreeDataTableFilesRead) {
  for (const char* Form : Forms) {
    SCOPED_TRACE(Form);
    ReadEveryWay<TDataTable>("datatable", Form, u"T\u00E9", ExpectScriptTable);
    // The string form: the file's text as its declaration says (the forms without one are ASCII).
    TMemoryStream m;
    m.LoadFromFile(EtFile("datatable", Form));
    const std::string Bytes(reinterpret_cast<const char*>(m.Memory()),
                            static_cast<std::size_t>(m.Size()));
    TDataTable t(nullptr);
    Integer Start = 1;
    const String Text =
        std::string_view(Form) == "latin1" ? AnsiToString(Bytes) : Utf8ToString(Bytes);
    ASSERT_TRUE(t.ReadFromXMLString(Text, Start, u"T\u00E9"));
    ExpectScriptTable(t);
  }
}

TEST(OtherPrograms, ElementTreeLearnerModelFilesRead) {
  for (const char* Form : Forms) {
    SCOPED_TRACE(Form);
    TMemBasedLearner l(nullptr);
    String Id;
    ASSERT_EQ(l.LoadModelXML(EtFile("membl", Form), Id), 0);
    EXPECT_EQ(Id, u"M\u00E9");
    EXPECT_EQ(l.Comment(), u"Gr\u00FC\u00DFe & <co>");
    EXPECT_EQ(l.ModelName(), u"model \u20AC");
    EXPECT_EQ(l.NumNearestNb(), 5);
    EXPECT_EQ(l.DistMode(), mblDistManhattan);
    EXPECT_EQ(l.ScalingMode(), mblStandardized);
    EXPECT_EQ(l.LocalModel(), mblLMWgtGauss);
    ExpectScriptTable(*l.ModelData);
  }
}

// A pipe has no position: every XML reader of a stream in the foundation and the numerics
// (the routines named ReadFromXMLStream of their installed headers) reads one to its end first.
// Each reads the file ElementTree wrote from a pipe, with the values the script put there.
TEST(OtherPrograms, EveryXMLStreamReaderReadsAPipe) {
  std::set<std::string> Tried;
  const auto FromPipe = [&](const char* Reader, const char* File, auto&& Read) {
    SCOPED_TRACE(Reader);
    Tried.insert(Reader);
    TMemoryStream m;
    m.LoadFromFile(PyFile(File));
    const test::TFilledPipe Pipe(
        std::string(reinterpret_cast<const char*>(m.Memory()), static_cast<std::size_t>(m.Size())));
    TFileStream p(Pipe.Name(), fmOpenRead);
    Read(p);
  };
  FromPipe("TMatrix::ReadFromXMLStream", "et_matrix_utf8.xml", [](TStream& p) {
    TMatrix m(nullptr);
    ASSERT_TRUE(m.ReadFromXMLStream(p, u"M\u00E9"));
    ExpectTwoByTwo(m, std::array<Double, 4>{1.5, -2.25e-3, 1e300, -7});
  });
  FromPipe("TIntMatrix::ReadFromXMLStream", "et_intmatrix_utf8.xml", [](TStream& p) {
    TIntMatrix m(nullptr);
    ASSERT_TRUE(m.ReadFromXMLStream(p, u"K\u20AC"));
    ExpectTwoByTwo(m, std::array<Integer, 4>{3, -2147483647 - 1, 2147483647, -7});
  });
  FromPipe("TMat3D::ReadFromXMLStream", "et_mat3d_utf8.xml", [](TStream& p) {
    TMat3D m(nullptr);
    ASSERT_TRUE(m.ReadFromXMLStream(p, u"D\u00E9"));
    EXPECT_EQ(m.NrOfLayers(), 2);
    ExpectValue(m.GetVal(2, 1, 2), 1.5e-300);
  });
  FromPipe("TKohonen::ReadFromXMLStream", "et_kohonen_utf8.xml", [](TStream& p) {
    TKohonen k(nullptr);
    ASSERT_TRUE(k.ReadFromXMLStream(p, u"K\u00E9"));
    ExpectValue(k.Weights(1, 1, 1), 10.875);
  });
  FromPipe("TDataTable::ReadFromXMLStream", "et_datatable_utf8.xml", [](TStream& p) {
    TDataTable t(nullptr);
    ASSERT_TRUE(t.ReadFromXMLStream(p, u"T\u00E9"));
    ExpectScriptTable(t);
  });
  FromPipe("TAssocArray::ReadFromXMLStream", "et_assocarray_utf8.xml", [](TStream& p) {
    TAssocArray a;
    ASSERT_TRUE(a.ReadFromXMLStream(p, u"A\u00E9"));
    EXPECT_EQ(a.NumEntries(), 7);
    EXPECT_EQ(a.ResolveAsNumber(u"x"), 1.5);
  });
  EXPECT_EQ(Tried, test::RoutinesNamed({"core", "numerics"}, std::regex("ReadFromXMLStream")));
}

// Texts that Python left empty, which ElementTree writes as empty elements (<comment />): read
// as empty texts, the rest of each file as in the forms above.
TEST(OtherPrograms, ElementTreeEmptyElementsReadAsEmptyTexts) {
  TKohonen k(nullptr);
  ASSERT_TRUE(k.LoadFromXMLFile(EtFile("kohonen", "empty"), u"K\u00E9"));
  EXPECT_EQ(k.Comment(), u"");
  ExpectValue(k.Weights(1, 1, 1), 10.875);
  TDataTable t(nullptr);
  t.SetComment(u"old");
  ASSERT_TRUE(t.LoadFromXMLFile(EtFile("datatable", "empty"), u"T\u00E9"));
  EXPECT_EQ(t.Comment(), u"");
  EXPECT_EQ(t.ColName(2).Str(), "");
  ExpectValue(t.Elem(1, 2), -2.5e-3);
  TMemBasedLearner l(nullptr);
  l.SetComment(u"old");
  l.SetModelName(u"old");
  String Id;
  ASSERT_EQ(l.LoadModelXML(EtFile("membl", "empty"), Id), 0);
  EXPECT_EQ(l.Comment(), u"");
  EXPECT_EQ(l.ModelName(), u"");
  EXPECT_EQ(l.NumNearestNb(), 5);
}

}  // namespace
}  // namespace kyt
