// Every writer of numbers with a Precision (the ASC data files of TDataTable, TVector, TMatrix
// and TCurveFit, the table's CSV and XML forms; TMatrix's XML without one) and every Precision
// they take, over the extreme values of a Double: what the reader gives back is the value to
// the precision written, or the reader says that the cell holds no number; an export that
// succeeds writes a file its reader takes. The tolerances are half a unit of the last digit
// each form writes (see Forms).
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "datatable_test_util.h"
#include "numerics/KYT_datatable.h"
#include "numerics/KYT_math2.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_vector.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

const Double NaN = std::numeric_limits<Double>::quiet_NaN();
const Double Inf = std::numeric_limits<Double>::infinity();
const Double Denormal = std::numeric_limits<Double>::denorm_min();

const std::vector<Double> Extremes = {
    1e-300, -1e-300, 3e120, -3e120, DBL_MAX, -DBL_MAX, Denormal, -Denormal, 2.2250738585072009e-308,
    -0.0,   1.5};

// What a form's reader gave back: nothing when the export failed (Written false) or the reader
// refused the file (Read false); per value the number read, or nothing where the reader marks
// the cell as holding no number.
struct TReadBack {
  bool Written = false;
  bool Read = false;
  std::vector<std::optional<Double>> Values;
};

struct TForm {
  const char* Name;
  std::function<TReadBack(const test::TempDir&, const std::vector<Double>&, Integer)> RoundTrip;
  // Half a unit of the last digit written for x with the Precision.
  std::function<Double(Double, Integer)> HalfUnit;
};

Double Decade(Double x) {
  return std::floor(std::log10(std::fabs(x)));
}
// Fixed form with Precision decimals; for a negative Precision the exponent form with
// Decimals(Precision) decimals of the mantissa.
std::function<Double(Double, Integer)> StrffUnit(std::function<Integer(Integer)> Decimals) {
  return [Decimals](Double x, Integer P) {
    return P >= 0 ? 0.5 * std::pow(10.0, -P) : 0.5 * std::pow(10.0, Decade(x) - Decimals(P));
  };
}
// Precision significant digits (at most 17); the shortest exact form for a Precision below 1.
Double SignificantUnit(Double x, Integer P) {
  return P < 1 ? 0.0 : 0.5 * std::pow(10.0, Decade(x) - (std::min(P, 17) - 1));
}

std::unique_ptr<TDataTable> OneColumn(const std::vector<Double>& Values) {
  return test::MakeTable({Values});
}

// The cells of column 1 as the table holds them: nothing for a cell that holds no number.
std::vector<std::optional<Double>> TableColumn(const TDataTable& t) {
  std::vector<std::optional<Double>> v;
  for (Integer r = 1; r <= t.NrOfRows(); ++r)
    v.push_back(t.CellState(1, r) == 0 ? std::optional<Double>(t.NumericData()->GetVal(1, r))
                                       : std::nullopt);
  return v;
}

std::vector<TForm> Forms() {
  std::vector<TForm> f;
  // strff(x, 1, Precision): the exponent forms of a width-1 field have one decimal.
  f.push_back({"TDataTable ASC",
               [](const test::TempDir& dir, const std::vector<Double>& v, Integer P) {
                 TReadBack b;
                 b.Written = OneColumn(v)->ExportAsASC(dir.U("t.asc"), P).empty();
                 TDataTable u(nullptr);
                 b.Read = b.Written && u.ImportASC(dir.U("t.asc")) == 0;
                 if (b.Read) b.Values = TableColumn(u);
                 return b;
               },
               StrffUnit([](Integer) { return 1; })});
  f.push_back(
      {"TDataTable CSV",
       [](const test::TempDir& dir, const std::vector<Double>& v, Integer P) {
         TReadBack b;
         b.Written =
             OneColumn(v)->ExportAsCSV(dir.U("t.csv"), P, csvSemicolon, false, false).empty();
         TDataTable u(nullptr);
         b.Read = b.Written && u.ImportFromCSV(dir.U("t.csv"), csvSemicolon, false, false) ==
                                   static_cast<Integer>(v.size());
         if (b.Read) b.Values = TableColumn(u);
         return b;
       },
       SignificantUnit});
  f.push_back({"TDataTable XML",
               [](const test::TempDir& dir, const std::vector<Double>& v, Integer P) {
                 TReadBack b;
                 OneColumn(v)->SaveAsXMLFile(dir.U("t.xml"), P, u"T");
                 b.Written = true;
                 TDataTable u(nullptr);
                 b.Read = u.LoadFromXMLFile(dir.U("t.xml"), u"T");
                 if (b.Read) b.Values = TableColumn(u);
                 return b;
               },
               SignificantUnit});
  // strff(x, 12, Precision): -2 has 5 decimals of the mantissa, other negative values 3.
  const auto Width12 = StrffUnit([](Integer P) { return P == -2 ? 5 : 3; });
  f.push_back({"TVector ASC",
               [](const test::TempDir& dir, const std::vector<Double>& v, Integer P) {
                 TReadBack b;
                 TVector w(nullptr);
                 w.Resize(static_cast<Integer>(v.size()));
                 for (std::size_t i = 0; i < v.size(); ++i)
                   w.SetVal(static_cast<Integer>(i + 1), v[i]);
                 b.Written = w.ExportAsASC(dir.U("v.asc"), P, u"") == 0;
                 TVector u(nullptr);
                 String Comment;
                 b.Read = b.Written && u.ImportASC(dir.U("v.asc"), Comment) == 0;
                 if (b.Read)
                   for (Integer i = 1; i <= u.NrOfElem(); ++i) b.Values.emplace_back(u.GetVal(i));
                 return b;
               },
               Width12});
  f.push_back({"TMatrix ASC",
               [](const test::TempDir& dir, const std::vector<Double>& v, Integer P) {
                 TReadBack b;
                 TMatrix m(nullptr);
                 m.Resize(1, static_cast<Integer>(v.size()));
                 for (std::size_t i = 0; i < v.size(); ++i)
                   m.SetVal(1, static_cast<Integer>(i + 1), v[i]);
                 b.Written = m.ExportAsASC(dir.U("m.asc"), P, u"") == 0;
                 TMatrix u(nullptr);
                 String Comment;
                 b.Read = b.Written && u.ImportASC(dir.U("m.asc"), Comment) == 0;
                 if (b.Read)
                   for (Integer r = 1; r <= u.NrOfRows(); ++r)
                     b.Values.emplace_back(u.GetVal(1, r));
                 return b;
               },
               Width12});
  f.push_back({"TMatrix XML",
               [](const test::TempDir& dir, const std::vector<Double>& v, Integer) {
                 TReadBack b;
                 TMatrix m(nullptr);
                 m.Resize(1, static_cast<Integer>(v.size()));
                 for (std::size_t i = 0; i < v.size(); ++i)
                   m.SetVal(1, static_cast<Integer>(i + 1), v[i]);
                 m.SaveAsXMLFile(dir.U("m.xml"), u"M");
                 b.Written = true;
                 TMatrix u(nullptr);
                 b.Read = u.LoadFromXMLFile(dir.U("m.xml"), u"M");
                 if (b.Read)
                   for (Integer r = 1; r <= u.NrOfRows(); ++r)
                     b.Values.emplace_back(u.GetVal(1, r));
                 return b;
               },
               [](Double, Integer) { return 0.0; }});
  // The pairs (x, x) are written as strff(value, 1, Precision), like the table's cells.
  f.push_back({"TCurveFit ASC",
               [](const test::TempDir& dir, const std::vector<Double>& v, Integer P) {
                 TReadBack b;
                 TCurveFit c(nullptr);
                 for (const Double x : v) c.EnterStatValue(x, x);
                 b.Written = c.ExportAsASC(dir.U("c.asc"), u"", P).empty();
                 TCurveFit u(nullptr);
                 b.Read = b.Written && u.ImportASC(dir.U("c.asc")) == 0;
                 if (b.Read)
                   for (Integer i = 1; i <= u.NumData(); ++i) {
                     // x and y were the same value: both must come back the same.
                     EXPECT_TRUE(u.DataX(i) == u.DataY(i) ||
                                 (std::isnan(u.DataX(i)) && std::isnan(u.DataY(i))));
                     b.Values.emplace_back(u.DataX(i));
                   }
                 return b;
               },
               StrffUnit([](Integer) { return 1; })});
  return f;
}

TEST(NumberFiles, ExtremeValuesComeBackToThePrecisionWritten) {
  test::TempDir dir;
  const Integer Precisions[] = {-7, -3, -2, -1, 0, 1, 2, 3, 6, 15, 17, 20, 25};
  auto With = [](std::initializer_list<Double> More) {
    std::vector<Double> v = Extremes;
    v.insert(v.begin() + 3, More);
    return v;
  };
  const std::vector<Double> Sets[] = {Extremes, With({Inf, -Inf}), With({NaN})};
  for (const TForm& form : Forms())
    for (const Integer P : Precisions)
      for (const std::vector<Double>& Set : Sets) {
        const bool AllFinite =
            std::all_of(Set.begin(), Set.end(), [](Double x) { return std::isfinite(x); });
        SCOPED_TRACE(testing::Message() << form.Name << ", Precision " << P << ", values "
                                        << testing::PrintToString(Set));
        const TReadBack b = form.RoundTrip(dir, Set, P);
        // Only a value without a decimal form may stop an export.
        if (!b.Written) {
          EXPECT_FALSE(AllFinite);
          continue;
        }
        if (!b.Read || b.Values.size() != Set.size()) {
          ADD_FAILURE() << "an export wrote a file that its reader refuses";
          continue;
        }
        for (std::size_t i = 0; i < Set.size(); ++i) {
          const Double x = Set[i];
          SCOPED_TRACE(testing::Message() << "value " << x);
          if (!b.Values[i]) {
            // The reader says "no number": right only for a value without a decimal form.
            EXPECT_FALSE(std::isfinite(x));
            continue;
          }
          const Double r = *b.Values[i];
          if (std::isnan(x)) {
            EXPECT_TRUE(std::isnan(r)) << r;
          } else if (std::isinf(x)) {
            EXPECT_EQ(r, x);
          } else {
            const Double Tol = form.HalfUnit(x, P) * (1 + 1e-9) + std::fabs(x) * 0x1p-52;
            EXPECT_LE(std::fabs(r - x), Tol) << "read " << r;
          }
        }
      }
}

}  // namespace
}  // namespace kyt
