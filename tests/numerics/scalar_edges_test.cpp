// The scalar check: every public scalar routine of math1 and the complex unit against
// mpmath and Python at ordinary and extreme arguments (NaN, the infinities, subnormals, the
// largest Doubles, the Integer and Int64 edges), from the table in scalar_edges_rows.cpp. Its
// scope comes from the headers: every routine that KYT_math1.h and KYT_complex.h declare must
// have rows in the table or stand in the exclusion list below with the reason it is left out,
// so a routine added to either header fails this check until it is covered.
#include "scalar_edges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/rtl/exceptions.h"
#include "tests/support/source_tree.h"

namespace kyt::scalar_edges {
namespace {

// Routines of the two headers that the table leaves out, each with its reason.
const std::map<std::string, std::string> kExcluded = {
    {"SortArray", "sorts arrays: its order with NaN and the infinities is in math1_sort_test"},
    {"SortIntoArray", "inserts into sorted arrays: math1_sort_test, with NaN"},
    {"InsertIntoArray", "moves array elements, computes nothing: math1_sort_test"},
    {"QuickSelect", "selects from arrays: NaNs rank behind every number in math1_sort_test"},
    {"TKahanSum",
     "a running sum over a data set: the scale-range check of the numerics takes it (its "
     "infinities and sums beyond the Doubles)"},
    {"strf", "texts in the platform's digit rules: Math1NumText.TextsAtTheEdges"},
    {"MakeEFormat", "texts in the platform's digit rules: Math1NumText.TextsAtTheEdges"},
    {"EEngStr", "texts in the platform's digit rules: Math1NumText.TextsAtTheEdges"},
    {"DegreeToStr", "texts in the platform's digit rules: Math1NumText.TextsAtTheEdges"},
    {"StrToIntDefault", "reads text, takes no number: the integer readers' tests"},
    {"ScanOctal", "reads text, takes no number: math1_numtext_test"},
    {"ScanBin", "reads text, takes no number: math1_numtext_test"},
    {"ScanDegrees", "reads text, takes no number: math1_numtext_test"},
    {"ScanDateTime", "reads text, takes no number: math1_datetime_test"},
    {"IsValidFPNum", "tests text, takes no number: math1_numtext_test"},
    {"IsValidHex", "tests text, takes no number: math1_numtext_test"},
    {"IsValidOct", "tests text, takes no number: math1_numtext_test"},
    {"IsValidBin", "tests text, takes no number: math1_numtext_test"},
};

// The routines (free functions, and classes by their name) that a header declares in
// namespace kyt, outside its namespace detail: every declaration that starts a line.
std::set<std::string> DeclaredRoutines(const std::string& Header) {
  std::istringstream f(testing_util::ReadSource(testing_util::SourceTop() / "numerics" / Header));
  static const std::regex Function(
      R"(^(?:inline\s+)?(?:const\s+)?[A-Za-z_][\w:<>,]*\s*[&*]?\s+([A-Za-z_]\w*)\s*\()");
  static const std::regex Class(R"(^class\s+([A-Za-z_]\w*))");
  std::set<std::string> Names;
  int DetailDepth = 0;  // braces open inside a namespace detail
  std::string Line;
  while (std::getline(f, Line)) {
    const std::string Code = Line.substr(0, Line.find("//"));
    if (DetailDepth == 0 && Code.rfind("namespace detail {", 0) == 0) {
      DetailDepth = 1;
      continue;
    }
    if (DetailDepth > 0) {
      for (const char c : Code) DetailDepth += c == '{' ? 1 : c == '}' ? -1 : 0;
      continue;
    }
    std::smatch m;
    if (std::regex_search(Code, m, Function) || std::regex_search(Code, m, Class))
      Names.insert(m[1]);
  }
  return Names;
}

TEST(ScalarEdges, EveryDeclaredRoutineIsCheckedOrExcused) {
  std::set<std::string> Declared;
  for (const char* Header : {"KYT_math1.h", "KYT_complex.h"}) {
    const std::set<std::string> Names = DeclaredRoutines(Header);
    EXPECT_GT(Names.size(), 5u) << Header << ": the declarations were not found";
    Declared.insert(Names.begin(), Names.end());
  }
  std::set<std::string> Checked;
  for (const TRow& r : Rows()) Checked.insert(r.Routine);
  for (const TTextRow& r : TextRows()) Checked.insert(r.Routine);
  for (const std::string& Name : Declared)
    EXPECT_TRUE(Checked.count(Name) != 0 || kExcluded.count(Name) != 0)
        << Name << " is declared but neither checked nor excused";
  for (const std::string& Name : Checked)
    EXPECT_TRUE(Declared.count(Name) != 0) << "the table checks " << Name << ", not declared";
  for (const auto& [Name, Reason] : kExcluded) {
    EXPECT_TRUE(Declared.count(Name) != 0) << "the exclusion of " << Name << " is stale";
    EXPECT_EQ(Checked.count(Name), 0u) << Name << " is both checked and excused";
  }
}

// One unit in the last place of the Double x: the gap to the next Double away from 0 (to the
// one below for the largest Double, the least subnormal at 0).
long double Ulp(long double x) {
  const Double d = std::fabs(static_cast<Double>(x));
  const Double Up = std::nextafter(d, std::numeric_limits<Double>::infinity());
  return std::isinf(Up) ? d - std::nextafter(d, 0.0) : Up - d;
}

bool Matches(long double Got, long double Want, long double Tolerance) {
  if (std::isnan(Want)) return std::isnan(Got);
  if (Want == 0 && std::signbit(Want) && !(Got == 0 && std::signbit(Got))) return false;
  if (std::isinf(Want) || Tolerance == 0) return Got == Want;
  return std::fabs(Got - Want) <= Tolerance;
}

std::string Text(const Values& v) {
  std::ostringstream s;
  s.precision(21);
  for (const long double x : v) s << x << ' ';
  return s.str();
}

TEST(ScalarEdges, ResultsAgreeWithMpmathAndPython) {
  for (const TRow& r : Rows()) {
    SCOPED_TRACE(r.Call);
    if (r.Raises) {
      try {
        const Values v = r.Got();
        ADD_FAILURE() << "raised nothing, gave " << Text(v) << "; wanted the error " << r.Raises;
      } catch (const Exception& e) {
        EXPECT_EQ(StringToUtf8(e.Message()), r.Raises);
      }
      continue;
    }
    Values Got;
    try {
      Got = r.Got();
    } catch (const Exception& e) {
      ADD_FAILURE() << "raised " << StringToUtf8(e.Message()) << "; wanted " << Text(r.Want);
      continue;
    }
    ASSERT_EQ(Got.size(), r.Want.size()) << r.Routine;
    long double Largest = 0;
    for (const long double w : r.Want)
      if (std::isfinite(w)) Largest = std::max(Largest, std::fabs(w));
    const long double Tolerance = r.Ulps * Ulp(Largest);
    bool Ok = true;
    for (std::size_t i = 0; i < Got.size(); ++i) Ok = Ok && Matches(Got[i], r.Want[i], Tolerance);
    EXPECT_TRUE(Ok) << "gave " << Text(Got) << "\n wanted " << Text(r.Want) << "(within " << r.Ulps
                    << " ulp)";
  }
}

TEST(ScalarEdges, TextsAgreeWithPython) {
  for (const TTextRow& r : TextRows()) {
    SCOPED_TRACE(r.Call);
    EXPECT_EQ(r.Got(), r.Want);
  }
}

}  // namespace
}  // namespace kyt::scalar_edges
