// Files that other programs write of the formats the numerics read: NumPy's savetxt and pandas'
// to_csv write a small table, Python's ElementTree the suite's matrix element (tests/data/
// make_pyfiles.py wrote them once into tests/data/pyfiles). Each is read with the values those
// programs read back from it (numpy.loadtxt, pandas.read_csv, xml.etree: Python's float of each
// text), or refused where the format differs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "numerics/KYT_datatable.h"
#include "numerics/KYT_matrix.h"
#include "platform/rtl/strings.h"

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

// ElementTree's writing of the suite's matrix element: with the declaration of UTF-8 or of
// US-ASCII (the id's e-acute then a character reference), without one, all on one line or
// pretty-printed by ET.indent; the values as xml.etree reads them. A file without a declaration
// is read in the code page, as the suite's older files are: there the id's UTF-8 bytes are two
// characters.
TEST(OtherPrograms, ElementTreeMatrixFilesRead) {
  const struct {
    const char* File;
    const char16_t* Id;
  } Cases[] = {
      {"et_matrix_utf8_pretty.xml", u"M\u00E9"},
      {"et_matrix_ascii.xml", u"M\u00E9"},
      {"et_matrix_utf8.xml", u"M\u00E9"},
      {"et_matrix_bare.xml", u"M\u00C3\u00A9"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.File);
    TMatrix m(nullptr);
    m.Resize(3, 3);
    ASSERT_TRUE(m.LoadFromXMLFile(PyFile(c.File), c.Id));
    ASSERT_EQ(m.NrOfColumns(), 2);
    ASSERT_EQ(m.NrOfRows(), 2);
    EXPECT_EQ(m.GetVal(1, 1), 1.5);
    EXPECT_EQ(m.GetVal(2, 1), -2.25e-3);
    EXPECT_EQ(m.GetVal(1, 2), 1e300);
    EXPECT_EQ(m.GetVal(2, 2), -7);
  }
}

}  // namespace
}  // namespace kyt
