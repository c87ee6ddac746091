// The class check of the numerics' writers and readers. Its scope is taken from the installed
// headers: every Save..., Store..., Export... and Write... routine they name is tried below
// with its reader, or is left out with the reason (LeftOut); a routine added to a header fails
// WritersReaders.EveryWriterIsTriedOrLeftOutWithAReason until it is one or the other.
//
// Every writer of numbers is tried with the values of test::TrialValues (NaN, the infinities,
// the largest Doubles, denormals, the zeros) and every Precision it takes: what the reader gives
// back is the value to the precision written (half a unit of the last digit each form writes,
// see the forms), NaN as NaN and an infinity as itself; only a value without a decimal form may
// make a writer refuse, and then nothing is written. Writers of Integers are tried with the
// edges of the Integer range, exactly. Every writer of texts (comments, titles, names, data
// identifiers) is tried with test::TrialTexts: the reader gives back what the format holds of
// the text (Holds, each from the format's header: the XML forms every text, an 8-bit form its
// Windows-1252 characters (a text beyond them is refused with a report naming the character),
// a line of a line-based form no line break).
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/KYT_stringl.h"
#include "datatable_test_util.h"
#include "kohonen_test_util.h"
#include "numerics/KYT_datatable.h"
#include "numerics/KYT_kohonen.h"
#include "numerics/KYT_math2.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_membl.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/KYT_vector.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/codepage.h"
#include "tests/support/header_scan.h"
#include "tests/support/kyt_test.h"
#include "tests/support/round_trip_trials.h"

namespace kyt {
namespace {

using Values = std::vector<Double>;

// ---- what a writer gave back ----------------------------------------------------------------

// Nothing when the writer refused (Written false) or the reader refused the file (Read false);
// per value the number read, or nothing where the reader marks the cell as holding no number.
struct TReadBack {
  // Set from the writer's own result where the form checks one. The forms whose writer gives no
  // checked result set it to true, so a failed write shows up there as a file the reader refuses,
  // which fails the test.
  bool Written = false;
  bool Read = false;
  // Positions matter: entry i answers value i of the set that was written. The test compares the
  // sizes first and then goes by index, so a RoundTrip must keep the order and must not skip a
  // cell without a number but put an empty optional there.
  std::vector<std::optional<Double>> Values;
};

// One way of writing numbers together with its reader. The test knows nothing about the classes
// behind it: it calls RoundTrip with a set of values and judges the result by HalfUnit, so adding
// a form to NumberForms is enough to have it tried with the sets of values and the precisions that
// apply.
struct TNumberForm {
  const char* Name;
  std::vector<std::string> Writers;  // "header:Routine" of the writers it tries
  // When false, the form is run with Precision 0 and skipped for the other precisions, because
  // repeating it would write the same thing again. Its RoundTrip and HalfUnit then ignore the
  // Integer they are given.
  bool TakesPrecision;
  // The directory is emptied by the caller before the call, so a fixed file name inside a form
  // does not collide with that of another form. The Integer is the Precision to write with.
  std::function<TReadBack(const test::TempDir&, const Values&, Integer)> RoundTrip;
  // Half a unit of the last digit written for x with the Precision.
  std::function<Double(Double, Integer)> HalfUnit;
};

Double Decade(Double x) {
  return std::floor(std::log10(std::fabs(x)));
}
// Fixed form with Precision decimals; for a negative Precision the exponent form with
// Decimals(Precision) decimals of the mantissa.
std::function<Double(Double, Integer)> StrffUnit(std::function<Integer(Integer)> Decimals) {
  // Decimals is captured by value because the returned function outlives this call. Worked
  // numbers: with P = 3 the unit is 0.0005 whatever x is. With P = -2 and Decimals giving 5, x =
  // 1234 is written as 1.23400E3, whose last digit stands for 0.01, and the result is 0.5 * 10^(3
  // - 5) = 0.005.
  return [Decimals](Double x, Integer P) {
    return P >= 0 ? 0.5 * std::pow(10.0, -P) : 0.5 * std::pow(10.0, Decade(x) - Decimals(P));
  };
}
// Precision significant digits (at most 17); the shortest exact form for a Precision below 1.
Double SignificantUnit(Double x, Integer P) {
  // For x = 1234 and P = 3 the last digit written stands for tens, so the result is 0.5 * 10^(3 -
  // 2) = 5: reading 1230 is off by 4 and passes. Precisions 20 and 25 are held to the same 17
  // digits as 17 itself. The result 0 for P below 1 also switches on the test's check of the sign
  // of a zero.
  return P < 1 ? 0.0 : 0.5 * std::pow(10.0, Decade(x) - (std::min(P, 17) - 1));
}
// For forms that must give back the value itself. The constant 0 does two things in the test: it
// leaves just the small allowance relative to x, and it makes the form answer for the sign of a
// zero.
Double Exact(Double, Integer) {
  return 0.0;
}

// The keys built here are compared as texts with the routines found in the headers, so the paths
// below have to be spelled as the scan reports them. Overloads and classes that share a header and
// a routine name share one key. A second one is therefore not demanded by the scope test and needs
// its own form added by hand.
constexpr auto Key = test::WriterKey;
const char* const DataTableH = "numerics/KYT_datatable.h";
const char* const VectorH = "numerics/KYT_vector.h";
const char* const MatrixH = "numerics/KYT_matrix.h";
const char* const IntMatrixH = "numerics/matrix/intmatrix.h";
const char* const Mat3DH = "numerics/matrix/mat3d.h";
const char* const Mat4DH = "numerics/matrix/mat4d.h";
const char* const CurveFitH = "numerics/KYT_math2_curvefit.h";
const char* const KohonenH = "numerics/KYT_kohonen.h";
const char* const MemBLH = "numerics/KYT_membl.h";
const char* const ArraysH = "numerics/KYT_openarrays.h";

// The values become the rows of a single column, so that the row number read back is the position
// in the set.
std::unique_ptr<TDataTable> OneColumn(const Values& v) {
  return test::MakeTable({v});
}

// The cells of column 1 as the table holds them: nothing for a cell that holds no number.
std::vector<std::optional<Double>> TableColumn(const TDataTable& t) {
  std::vector<std::optional<Double>> v;
  // Rows and columns count from 1. The state is asked before the number, because a cell whose
  // state is not 0 may still have something in its numeric storage that must not be taken for a
  // value read.
  for (Integer r = 1; r <= t.NrOfRows(); ++r)
    v.push_back(t.CellState(1, r) == 0 ? std::optional<Double>(t.NumericData()->GetVal(1, r))
                                       : std::nullopt);
  return v;
}

// The column comes first in Resize and SetVal, the row second: three values give a matrix of 1
// column and 3 rows, with v[0] in row 1. MatrixColumn reads in the same order, so swapping the
// arguments in one of the two would break the comparison.
std::unique_ptr<TMatrix> OneColumnMatrix(const Values& v) {
  auto m = std::make_unique<TMatrix>(nullptr);
  m->Resize(1, static_cast<Integer>(v.size()));
  for (std::size_t i = 0; i < v.size(); ++i) m->SetVal(1, static_cast<Integer>(i + 1), v[i]);
  return m;
}
// A matrix has no state per cell, so the entries are filled without exception, and a NaN comes
// back as the number NaN instead of an empty optional as it can from a table. The test accepts
// either for a NaN.
std::vector<std::optional<Double>> MatrixColumn(const TMatrix& m) {
  std::vector<std::optional<Double>> v;
  for (Integer r = 1; r <= m.NrOfRows(); ++r) v.emplace_back(m.GetVal(1, r));
  return v;
}

// Elements count from 1 while the set counts from 0, hence i + 1. VectorValues takes the length
// from the vector read, so a reader that loses or adds an element is noticed by the size
// comparison.
std::unique_ptr<TVector> VectorOf(const Values& v) {
  auto w = std::make_unique<TVector>(nullptr);
  w->Resize(static_cast<Integer>(v.size()));
  for (std::size_t i = 0; i < v.size(); ++i) w->SetVal(static_cast<Integer>(i + 1), v[i]);
  return w;
}
std::vector<std::optional<Double>> VectorValues(const TVector& w) {
  std::vector<std::optional<Double>> v;
  for (Integer i = 1; i <= w.NrOfElem(); ++i) v.emplace_back(w.GetVal(i));
  return v;
}

// The three XML writers of a class that has them: file, open text file, stream; each read back
// by its own reader.
enum TXmlWay { xmlFile, xmlOpenFile, xmlStream };
// Writes Src and reads into Dst with the same identifier, and returns the reader's verdict. Dst
// should be a fresh object: were it filled beforehand with the values of Src, a reader that does
// nothing but report success would pass. The table does not come through here, since its writers
// also take a Precision.
template <class T>
bool XmlRoundTrip(const test::TempDir& Dir, TXmlWay Way, T& Src, T& Dst, const String& Id) {
  const String Name = Dir.U("x.xml");
  switch (Way) {
    case xmlFile:
      Src.SaveAsXMLFile(Name, Id);
      return Dst.LoadFromXMLFile(Name, Id);
    case xmlOpenFile: {
      return test::ThroughTextFile(
          Name, [&](TextFile& F) { Src.WriteToOpenXMLFile(F, true, Id); },
          [&](TextFile& F) { return Dst.ReadFromOpenXMLFile(F, Id); });
    }
    case xmlStream:
      // The stream branch is compiled just for a class whose WriteToXMLStream takes these
      // arguments, which lets TMat4D use this template without having one. Asking for xmlStream
      // with such a class falls out of the switch and returns false, which reads as a refused
      // file. The loops over TMat4D therefore list the two file ways only.
      if constexpr (requires(TMemoryStream & S) { Src.WriteToXMLStream(S, true, Id); }) {
        TMemoryStream S;
        Src.WriteToXMLStream(S, true, Id);
        // Writing leaves the position behind the last byte, so without going back to the start the
        // reader would find nothing. The other stream forms rewind for the same reason.
        S.SetPosition(0);
        return Dst.ReadFromXMLStream(S, Id);
      }
      break;
  }
  return false;
}

// Builds the table of number forms. The entries follow one pattern: fill an object from the
// values, write it, read into a second object that starts empty, and copy out what that object
// holds. The names are string literals, so the plain pointers in the entries stay valid after this
// function returns.
std::vector<TNumberForm> NumberForms() {
  std::vector<TNumberForm> f;
  // strff(x, 1, Precision): the exponent forms of a width-1 field have one decimal.
  f.push_back({"TDataTable ASC file",
               {Key(DataTableH, "ExportAsASC")},
               true,
               [](const test::TempDir& dir, const Values& v, Integer P) {
                 TReadBack b;
                 // The export returns a text that is empty on success, while the import returns a
                 // code that is 0 on success. Read is tied to Written so that a refused export
                 // does not go on to an import of a file that is not there.
                 b.Written = OneColumn(v)->ExportAsASC(dir.U("t.asc"), P).empty();
                 TDataTable u(nullptr);
                 b.Read = b.Written && u.ImportASC(dir.U("t.asc")) == 0;
                 if (b.Read) b.Values = TableColumn(u);
                 return b;
               },
               StrffUnit([](Integer) { return 1; })});
  f.push_back({"TDataTable ASC stream",
               {Key(DataTableH, "ExportAsASC")},
               true,
               [](const test::TempDir&, const Values& v, Integer P) {
                 TReadBack b;
                 // The stream overload shares the key of the file overload, so the scope test
                 // would be content with one of them. Both are tried because the way to the bytes
                 // differs.
                 TMemoryStream s;
                 b.Written = OneColumn(v)->ExportAsASC(s, P).empty();
                 s.SetPosition(0);
                 TDataTable u(nullptr);
                 b.Read = b.Written && u.ImportASC(s) == 0;
                 if (b.Read) b.Values = TableColumn(u);
                 return b;
               },
               StrffUnit([](Integer) { return 1; })});
  f.push_back(
      {"TDataTable CSV",
       {Key(DataTableH, "ExportAsCSV")},
       true,
       [](const test::TempDir& dir, const Values& v, Integer P) {
         TReadBack b;
         // The two false arguments leave out the column and row names, which have a form of their
         // own among the texts. The import reports the number of rows it read, so success here
         // means exactly as many rows as values. A row lost or taken for a heading makes Read
         // false.
         b.Written =
             OneColumn(v)->ExportAsCSV(dir.U("t.csv"), P, csvSemicolon, false, false).empty();
         TDataTable u(nullptr);
         b.Read = b.Written && u.ImportFromCSV(dir.U("t.csv"), csvSemicolon, false, false) ==
                                   static_cast<Integer>(v.size());
         if (b.Read) b.Values = TableColumn(u);
         return b;
       },
       SignificantUnit});
  // One form per way of writing, so a failure names the way that broke. The function captures Way
  // by value because it runs long after this loop has ended.
  for (const TXmlWay Way : {xmlFile, xmlOpenFile, xmlStream})
    f.push_back({Way == xmlFile       ? "TDataTable XML file"
                 : Way == xmlOpenFile ? "TDataTable XML open file"
                                      : "TDataTable XML stream",
                 {Key(DataTableH, Way == xmlFile       ? "SaveAsXMLFile"
                                  : Way == xmlOpenFile ? "WriteToOpenXMLFile"
                                                       : "WriteToXMLStream")},
                 true,
                 [Way](const test::TempDir& dir, const Values& v, Integer P) {
                   TReadBack b;
                   auto t = OneColumn(v);
                   TDataTable u(nullptr);
                   // These writers give no result to check, so the form counts as written in any
                   // case. That means they are not allowed to refuse NaN or an infinity: the
                   // reader has to accept the file for the full set of trial values too.
                   b.Written = true;
                   if (Way == xmlFile) {
                     t->SaveAsXMLFile(dir.U("t.xml"), P, u"T");
                     b.Read = u.LoadFromXMLFile(dir.U("t.xml"), u"T");
                   } else if (Way == xmlOpenFile) {
                     b.Read = test::ThroughTextFile(
                         dir.U("t.xml"),
                         [&](TextFile& F) { t->WriteToOpenXMLFile(F, true, P, u"T"); },
                         [&](TextFile& F) { return u.ReadFromOpenXMLFile(F, u"T"); });
                   } else {
                     TMemoryStream s;
                     t->WriteToXMLStream(s, true, P, u"T");
                     s.SetPosition(0);
                     b.Read = u.ReadFromXMLStream(s, u"T");
                   }
                   if (b.Read) b.Values = TableColumn(u);
                   return b;
                 },
                 SignificantUnit});
  // strff(x, 12, Precision): -2 has 5 decimals of the mantissa, other negative values 3.
  const auto Width12 = StrffUnit([](Integer P) { return P == -2 ? 5 : 3; });
  // The vector's export returns a number that is 0 on success, unlike the table's, which returns a
  // text. Width12 gives its tolerance: with P = -1, x = 1234 has three decimals of the mantissa,
  // so half a unit is 0.5 * 10^(3 - 3) = 0.5.
  f.push_back({"TVector ASC",
               {Key(VectorH, "ExportAsASC")},
               true,
               [](const test::TempDir& dir, const Values& v, Integer P) {
                 TReadBack b;
                 b.Written = VectorOf(v)->ExportAsASC(dir.U("v.asc"), P, u"") == 0;
                 TVector u(nullptr);
                 String Comment;
                 b.Read = b.Written && u.ImportASC(dir.U("v.asc"), Comment) == 0;
                 if (b.Read) b.Values = VectorValues(u);
                 return b;
               },
               Width12});
  // Precision 0 .. 20 decimals in fixed notation; -1 four and -2 seventeen decimals of the
  // mantissa; below -2 two decimals, above 20 twenty.
  f.push_back({"TVector text file",
               {Key(VectorH, "StoreOnFile")},
               true,
               [](const test::TempDir& dir, const Values& v, Integer P) {
                 TReadBack b;
                 // For this class the range (0, 0) stands for the whole vector, as the size
                 // comparison in the test requires. The integer vector has a different rule and is
                 // given its range in full further down.
                 b.Written = VectorOf(v)->StoreOnFile(0, 0, P, dir.U("v.txt"));
                 TVector u(nullptr);
                 b.Read = b.Written && u.LoadFromFile(dir.U("v.txt"), true);
                 if (b.Read) b.Values = VectorValues(u);
                 return b;
               },
               [](Double x, Integer P) {
                 // The low side is replaced first: -7 becomes 2, which the upper limit leaves
                 // alone, so the unit is 0.005. 25 becomes 20. Both happen before the choice
                 // between fixed and exponent notation, because a precision below -2 is written in
                 // fixed notation here although it is negative. For P = -1 and x = 1234 the result
                 // is 0.5 * 10^(3 - 4) = 0.05.
                 if (P < -2) P = 2;
                 if (P > 20) P = 20;
                 return P >= 0 ? 0.5 * std::pow(10.0, -P)
                               : 0.5 * std::pow(10.0, Decade(x) - (P == -1 ? 4 : 17));
               }});
  f.push_back({"TVector stream",
               {Key(VectorH, "SaveToStream")},
               false,
               [](const test::TempDir&, const Values& v, Integer) {
                 TReadBack b;
                 auto w = VectorOf(v);
                 // This writer takes the pointer by reference and hands back a stream through it,
                 // in contrast to the matrix's, which writes into a stream the caller has made.
                 TMemoryStream* s = nullptr;
                 w->SaveToStream(s, 0, 0);
                 // The caller owns the stream that came back, and this holder frees it when the
                 // function returns. A null pointer is fine for the holder, so it can be set up
                 // before the pointer is tested.
                 std::unique_ptr<TMemoryStream> Owned(s);
                 b.Written = s != nullptr;
                 TVector u(nullptr);
                 if (s != nullptr) s->SetPosition(0);
                 b.Read = b.Written && u.LoadFromStream(s, true);
                 if (b.Read) b.Values = VectorValues(u);
                 return b;
               },
               Exact});
  // Same conventions as the vector's ASC form, including the 0 for success and the tolerance of a
  // field of width 12. The comment is passed empty here, since titles are tried among the texts.
  f.push_back({"TMatrix ASC",
               {Key(MatrixH, "ExportAsASC")},
               true,
               [](const test::TempDir& dir, const Values& v, Integer P) {
                 TReadBack b;
                 b.Written = OneColumnMatrix(v)->ExportAsASC(dir.U("m.asc"), P, u"") == 0;
                 TMatrix u(nullptr);
                 String Comment;
                 b.Read = b.Written && u.ImportASC(dir.U("m.asc"), Comment) == 0;
                 if (b.Read) b.Values = MatrixColumn(u);
                 return b;
               },
               Width12});
  // No Precision is passed to these writers, and the tolerance is Exact: the XML of a matrix has
  // to carry enough digits to restore the value, where the XML of a table may be written shorter
  // on request.
  for (const TXmlWay Way : {xmlFile, xmlOpenFile, xmlStream})
    f.push_back({Way == xmlFile       ? "TMatrix XML file"
                 : Way == xmlOpenFile ? "TMatrix XML open file"
                                      : "TMatrix XML stream",
                 {Key(MatrixH, Way == xmlFile       ? "SaveAsXMLFile"
                               : Way == xmlOpenFile ? "WriteToOpenXMLFile"
                                                    : "WriteToXMLStream")},
                 false,
                 [Way](const test::TempDir& dir, const Values& v, Integer) {
                   TReadBack b;
                   auto m = OneColumnMatrix(v);
                   TMatrix u(nullptr);
                   b.Written = true;
                   b.Read = XmlRoundTrip(dir, Way, *m, u, u"M");
                   if (b.Read) b.Values = MatrixColumn(u);
                   return b;
                 },
                 Exact});
  f.push_back({"TMatrix text file",
               {Key(MatrixH, "StoreOnFile")},
               false,
               [](const test::TempDir& dir, const Values& v, Integer) {
                 TReadBack b;
                 // The four zeros select the whole matrix, as the two zeros do for the vector.
                 // With a narrower range the number of values read back would no longer match the
                 // set.
                 b.Written = OneColumnMatrix(v)->StoreOnFile(0, 0, 0, 0, dir.U("m.txt"));
                 TMatrix u(nullptr);
                 b.Read = b.Written && u.LoadFromFile(dir.U("m.txt"), true);
                 if (b.Read) b.Values = MatrixColumn(u);
                 return b;
               },
               Exact});
  f.push_back({"TMatrix stream",
               {Key(MatrixH, "SaveToStream")},
               false,
               [](const test::TempDir&, const Values& v, Integer) {
                 TReadBack b;
                 TMemoryStream s;
                 // The stream is a local object that the matrix writes into, so nothing has to be
                 // freed. The reader takes it by address, the writer by reference.
                 OneColumnMatrix(v)->SaveToStream(s, 0, 0, 0, 0);
                 b.Written = true;
                 s.SetPosition(0);
                 TMatrix u(nullptr);
                 b.Read = u.LoadFromStream(&s, true);
                 if (b.Read) b.Values = MatrixColumn(u);
                 return b;
               },
               Exact});
  f.push_back({"TMatrix block file",
               {Key(MatrixH, "SaveBinary")},
               false,
               [](const test::TempDir& dir, const Values& v, Integer) {
                 TReadBack b;
                 OneColumnMatrix(v)->SaveBinary(dir.U("m.bin"));
                 b.Written = true;
                 TMatrix u(nullptr);
                 // The loader returns 0 on success, whereas LoadFromStream and LoadFromFile return
                 // true. The comparison with 0 must not be dropped when one form is copied from
                 // another.
                 b.Read = u.LoadBinary(dir.U("m.bin")) == 0;
                 if (b.Read) b.Values = MatrixColumn(u);
                 return b;
               },
               Exact});
  // The pairs (x, x) are written as strff(value, 1, Precision), like the table's cells.
  f.push_back({"TCurveFit ASC",
               {Key(CurveFitH, "ExportAsASC")},
               true,
               [](const test::TempDir& dir, const Values& v, Integer P) {
                 TReadBack b;
                 TCurveFit c(nullptr);
                 // Entering the same value as x and y puts it through both columns of the file
                 // with a single set of trial values.
                 for (const Double x : v) c.EnterStatValue(x, x);
                 b.Written = c.ExportAsASC(dir.U("c.asc"), u"", P).empty();
                 TCurveFit u(nullptr);
                 b.Read = b.Written && u.ImportASC(dir.U("c.asc")) == 0;
                 // A NaN is not equal to itself, so the pair needs the second condition to count
                 // as the same. Since x and y are proved alike here, handing back x alone is
                 // enough for the comparison by the test.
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
  // The three-dimensional array: values along the columns of one row and layer.
  auto Mat3D = [](const Values& v) {
    // The array has as many columns as there are values and one row and one layer, so the values
    // differ in the first index. Mat3DValues walks the same index, which keeps the order of the
    // set.
    auto m = std::make_unique<TMat3D>(nullptr);
    m->Resize(static_cast<Integer>(v.size()), 1, 1);
    for (std::size_t i = 0; i < v.size(); ++i) m->SetVal(static_cast<Integer>(i + 1), 1, 1, v[i]);
    return m;
  };
  auto Mat3DValues = [](const TMat3D& m) {
    std::vector<std::optional<Double>> r;
    for (Integer c = 1; c <= m.NrOfColumns(); ++c) r.emplace_back(m.GetVal(c, 1, 1));
    return r;
  };
  // The forms below capture by copy, because Mat3D and Mat3DValues are locals of this function and
  // are gone by the time a form is run. A capture by reference would leave the stored functions
  // with dangling references.
  for (const TXmlWay Way : {xmlFile, xmlOpenFile, xmlStream})
    f.push_back({Way == xmlFile       ? "TMat3D XML file"
                 : Way == xmlOpenFile ? "TMat3D XML open file"
                                      : "TMat3D XML stream",
                 {Key(Mat3DH, Way == xmlFile       ? "SaveAsXMLFile"
                              : Way == xmlOpenFile ? "WriteToOpenXMLFile"
                                                   : "WriteToXMLStream")},
                 false,
                 [=](const test::TempDir& dir, const Values& v, Integer) {
                   TReadBack b;
                   auto m = Mat3D(v);
                   TMat3D u(nullptr);
                   b.Written = true;
                   b.Read = XmlRoundTrip(dir, Way, *m, u, u"M");
                   if (b.Read) b.Values = Mat3DValues(u);
                   return b;
                 },
                 Exact});
  f.push_back({"TMat3D block file",
               {Key(Mat3DH, "SaveBinary")},
               false,
               [=](const test::TempDir& dir, const Values& v, Integer) {
                 TReadBack b;
                 Mat3D(v)->SaveBinary(dir.U("m.bin"));
                 b.Written = true;
                 TMat3D u(nullptr);
                 b.Read = u.LoadBinary(dir.U("m.bin")) == 0;
                 if (b.Read) b.Values = Mat3DValues(u);
                 return b;
               },
               Exact});
  // The four-dimensional counterpart of Mat3D: the values again lie along the first index, and the
  // other three dimensions have the size 1.
  auto Mat4D = [](const Values& v) {
    auto m = std::make_unique<TMat4D>(nullptr);
    m->Resize(static_cast<Integer>(v.size()), 1, 1, 1);
    for (std::size_t i = 0; i < v.size(); ++i)
      m->SetVal(static_cast<Integer>(i + 1), 1, 1, 1, v[i]);
    return m;
  };
  auto Mat4DValues = [](const TMat4D& m) {
    std::vector<std::optional<Double>> r;
    for (Integer c = 1; c <= m.NrOfColumns(); ++c) r.emplace_back(m.GetVal(c, 1, 1, 1));
    return r;
  };
  for (const TXmlWay Way : {xmlFile, xmlOpenFile})
    f.push_back({Way == xmlFile ? "TMat4D XML file" : "TMat4D XML open file",
                 {Key(Mat4DH, Way == xmlFile ? "SaveAsXMLFile" : "WriteToOpenXMLFile")},
                 false,
                 [=](const test::TempDir& dir, const Values& v, Integer) {
                   TReadBack b;
                   auto m = Mat4D(v);
                   TMat4D u(nullptr);
                   b.Written = true;
                   b.Read = XmlRoundTrip(dir, Way, *m, u, u"M");
                   if (b.Read) b.Values = Mat4DValues(u);
                   return b;
                 },
                 Exact});
  f.push_back({"TMat4D block file",
               {Key(Mat4DH, "SaveBinary")},
               false,
               [=](const test::TempDir& dir, const Values& v, Integer) {
                 TReadBack b;
                 // Unlike the three-dimensional array, this class reports success of the write
                 // with 0, so Written can be taken from it and a refusal is possible. The same
                 // pair of zeros is passed to the writer and to the reader.
                 b.Written = Mat4D(v)->SaveBinary(dir.U("m.bin"), 0, 0) == 0;
                 TMat4D u(nullptr);
                 b.Read = b.Written && u.LoadBinary(dir.U("m.bin"), 0, 0) == 0;
                 if (b.Read) b.Values = Mat4DValues(u);
                 return b;
               },
               Exact});
  // The map's weights (one input variable, a row of cells) and its learning rate.
  for (const TXmlWay Way : {xmlFile, xmlOpenFile, xmlStream})
    f.push_back({Way == xmlFile       ? "TKohonen XML file"
                 : Way == xmlOpenFile ? "TKohonen XML open file"
                                      : "TKohonen XML stream",
                 {Key(KohonenH, Way == xmlFile       ? "SaveAsXMLFile"
                                : Way == xmlOpenFile ? "WriteToOpenXMLFile"
                                                     : "WriteToXMLStream")},
                 false,
                 [Way](const test::TempDir& dir, const Values& v, Integer) {
                   TReadBack b;
                   TKohonen k(nullptr);
                   // The size has to be set before the weights are filled in: the map must already
                   // have a column for each value when SetVal is called below. The learning rate
                   // takes the first value of the set along.
                   k.SetSizeX(static_cast<Integer>(v.size()));
                   k.SetInitialAlpha(v[0]);
                   // The weights are reached through the test access struct as a reference, so the
                   // SetVal calls change the map of k itself.
                   TMat3D& Map = detail::TKohonenTestAccess::Map(k);
                   for (std::size_t i = 0; i < v.size(); ++i)
                     Map.SetVal(static_cast<Integer>(i + 1), 1, 1, v[i]);
                   TKohonen u(nullptr);
                   b.Written = true;
                   b.Read = XmlRoundTrip(dir, Way, k, u, u"K");
                   if (!b.Read) return b;
                   const TMat3D& Back = detail::TKohonenTestAccess::Map(u);
                   for (Integer c = 1; c <= Back.NrOfColumns(); ++c)
                     b.Values.emplace_back(Back.GetVal(c, 1, 1));
                   // The learning rate is checked here because the values handed back have room
                   // for the weights alone. Comparing with == lets a zero of either sign pass, and
                   // the second condition covers a NaN.
                   const Double a = u.InitialAlpha();
                   EXPECT_TRUE(a == v[0] || (std::isnan(a) && std::isnan(v[0]))) << a;
                   return b;
                 },
                 Exact});
  // The learner's model table is written with 10 significant digits in the XML form and
  // exactly in the binary form.
  for (const bool Xml : {true, false})
    f.push_back({Xml ? "TMemBasedLearner XML" : "TMemBasedLearner binary",
                 {Key(MemBLH, Xml ? "StoreModelXML" : "StoreModelBin")},
                 false,
                 [Xml](const test::TempDir& dir, const Values& v, Integer) {
                   TReadBack b;
                   TMemBasedLearner L(nullptr);
                   // The trial values are put directly into the table of the model, without
                   // training a model first. Reading back goes through TableColumn, so a cell the
                   // reader marks as holding no number comes out as an empty optional.
                   L.ModelData->Resize(1, static_cast<Integer>(v.size()));
                   for (std::size_t i = 0; i < v.size(); ++i)
                     L.ModelData->SetElem(1, static_cast<Integer>(i + 1), v[i]);
                   String Id;
                   TMemBasedLearner u(nullptr);
                   if (Xml) {
                     L.StoreModelXML(dir.U("m.xml"), u"M");
                     b.Read = u.LoadModelXML(dir.U("m.xml"), Id) == 0;
                   } else {
                     L.StoreModelBin(dir.U("m.bin"), u"M");
                     b.Read = u.LoadModelBin(dir.U("m.bin"), Id) == 0;
                   }
                   // Neither store routine gives a result that is checked, so the load code alone
                   // decides. The tolerance depends on the form: for x = 1234 the XML's 10 digits
                   // allow 0.5 * 10^(3 - 9) = 0.0000005, the binary form nothing beyond the
                   // general allowance.
                   b.Written = true;
                   if (b.Read) b.Values = TableColumn(*u.ModelData);
                   return b;
                 },
                 [Xml](Double x, Integer) { return Xml ? SignificantUnit(x, 10) : 0.0; }});
  // The array files of the array family: the one-dimensional text form, the two-dimensional
  // binary form.
  f.push_back({"StoreArray",
               {Key(ArraysH, "StoreArray")},
               false,
               [](const test::TempDir& dir, const Values& v, Integer) {
                 TReadBack b;
                 // The array is built from the set in place. The text "c" is a filler for the
                 // comment, which is read into a variable and not looked at here; the text forms
                 // try it.
                 b.Written = StoreArray(dir.U("a.txt"), TDoubleArray(v), u"c") == 0;
                 TDoubleArray u;
                 String Comment;
                 b.Read = b.Written && LoadArray(dir.U("a.txt"), u, Comment) == 0;
                 if (b.Read)
                   for (const Double x : u) b.Values.emplace_back(x);
                 return b;
               },
               Exact});
  f.push_back({"SaveBinaryArray",
               {Key(ArraysH, "SaveBinaryArray")},
               false,
               [](const test::TempDir& dir, const Values& v, Integer) {
                 TReadBack b;
                 // The set becomes the one row of a two-dimensional array.
                 SaveBinaryArray(dir.U("a.bin"), TDouble2DArray{v}, u"c");
                 b.Written = true;
                 TDouble2DArray u;
                 String Comment;
                 b.Read = LoadBinaryArray(dir.U("a.bin"), u, Comment, true) == 0;
                 // If the reader gives back some other number of rows, Values stays empty. The
                 // size comparison of the test then reports the failure, and u[0] is not touched
                 // when there is no row.
                 if (b.Read && u.size() == 1)
                   for (const Double x : u[0]) b.Values.emplace_back(x);
                 return b;
               },
               Exact});
  return f;
}

// Nothing in Dir: a writer that refused wrote nothing.
bool Empty(const test::TempDir& Dir) {
  // Counts on ClearDir having run just before the writer. For the forms that write to a stream the
  // directory stays empty anyway, so the check says something for files only.
  return std::filesystem::is_empty(Dir.Path());
}

TEST(WritersReaders, NumbersComeBackToThePrecisionWritten) {
  test::TempDir dir;
  // The list covers both sides of the points where the forms change their rule: below -2, the
  // special values -2 and -1, the change from exponent to fixed notation at 0, and the limits of
  // 17 significant digits and of 20 decimals, each with a precision beyond it.
  const Integer Precisions[] = {-7, -3, -2, -1, 0, 1, 2, 3, 6, 10, 15, 17, 20, 25};
  // The trial values and their mirror images at two magnitudes; the finite ones alone, with the
  // infinities and with NaN as well, so that a writer that refuses NaN is still tried with the
  // infinities.
  Values All = test::TrialValues();
  // In fixed notation the first of these rounds to zero at the precisions tried, and the second
  // needs 121 digits before the decimal point, so both ends of a fixed field are exercised.
  All.insert(All.end(), {-1e-300, 3e120});
  Values Finite, WithInfinities;
  std::copy_if(All.begin(), All.end(), std::back_inserter(Finite),
               [](Double x) { return std::isfinite(x); });
  std::copy_if(All.begin(), All.end(), std::back_inserter(WithInfinities),
               [](Double x) { return !std::isnan(x); });
  // The sets grow from finite values to the full list. A writer that refuses a set with a NaN has
  // then still been judged on the infinities, and one that refuses both has been judged on the
  // finite values.
  const Values Sets[] = {Finite, WithInfinities, All};
  for (const TNumberForm& form : NumberForms())
    for (const Integer P : Precisions) {
      if (!form.TakesPrecision && P != 0) continue;
      for (const Values& Set : Sets) {
        const bool AllFinite =
            std::all_of(Set.begin(), Set.end(), [](Double x) { return std::isfinite(x); });
        SCOPED_TRACE(testing::Message() << form.Name << ", Precision " << P << ", values "
                                        << testing::PrintToString(Set));
        test::ClearDir(dir);
        // Without this a file from the previous trial would make a refusing writer look as if it
        // had written something, or give a reader an old file to accept.
        const TReadBack b = form.RoundTrip(dir, Set, P);
        // Only a value without a decimal form may stop a writer, which then writes nothing.
        if (!b.Written) {
          // A refusal is accepted only if the set holds a NaN or an infinity; refusing a set of
          // finite values fails here. After that there is nothing to compare, so the next set is
          // taken.
          EXPECT_FALSE(AllFinite);
          EXPECT_TRUE(Empty(dir));
          continue;
        }
        // The size is checked together with the verdict of the reader, because the loop below uses
        // one index for the set and for the values read. A shorter result would be read beyond its
        // end.
        if (!b.Read || b.Values.size() != Set.size()) {
          ADD_FAILURE() << "a writer wrote what its reader refuses";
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
            // The factor 1 + 1e-9 absorbs the rounding in computing the half unit itself. The
            // second term covers what a Double can resolve: for x = 3e120 and three decimals the
            // half unit is 0.0005, far below the gap between neighbouring Doubles, while the
            // second term is about 6.7e104. It also gives the exact forms room for one step
            // between neighbouring normal Doubles.
            const Double Tol = form.HalfUnit(x, P) * (1 + 1e-9) + std::fabs(x) * 0x1p-52;
            EXPECT_LE(std::fabs(r - x), Tol) << "read " << r;
            // A form that writes every digit keeps the sign of a zero too (the fixed and
            // exponent forms write a value that rounds to zero without a sign, as numtext.h
            // says).
            if (form.HalfUnit(1.0, P) == 0.0 && x == 0.0) {
              // The condition probes the form with 1.0 and not with x, because at zero the units
              // relative to the value's size vanish for forms that round as well. With 3
              // significant digits the unit at 1.0 is 0.005, so such a form is not held to the
              // sign. The sign bit is compared since -0.0 == 0.0 holds.
              EXPECT_EQ(std::signbit(r), std::signbit(x)) << "read " << r;
            }
          }
        }
      }
    }
}

// ---- Integers -------------------------------------------------------------------------------

struct TIntegerForm {
  // There is no flag for a refused write as the number forms have: an Integer can be written in
  // whatever form, so an empty result is a failure, whether the writer or the reader gave up.
  const char* Name;
  std::vector<std::string> Writers;
  // The values read back; nothing when the reader refused what was written.
  std::function<std::optional<std::vector<Integer>>(const test::TempDir&,
                                                    const std::vector<Integer>&)>
      RoundTrip;
};

// Laid out like OneColumnMatrix, with one column and a row per value. IntColumnOf takes the row
// count from the matrix read, so the comparison of the whole vectors also catches lost or added
// rows.
std::unique_ptr<TIntMatrix> IntColumn(const std::vector<Integer>& v) {
  auto m = std::make_unique<TIntMatrix>(nullptr);
  m->Resize(1, static_cast<Integer>(v.size()));
  for (std::size_t i = 0; i < v.size(); ++i) m->SetVal(1, static_cast<Integer>(i + 1), v[i]);
  return m;
}
std::vector<Integer> IntColumnOf(const TIntMatrix& m) {
  std::vector<Integer> v;
  for (Integer r = 1; r <= m.NrOfRows(); ++r) v.push_back(m.GetVal(1, r));
  return v;
}
// The integer counterpart of VectorOf, with the same shift from index 0 to element 1.
std::unique_ptr<TIntVector> IntVector(const std::vector<Integer>& v) {
  auto w = std::make_unique<TIntVector>(nullptr);
  w->Resize(static_cast<Integer>(v.size()));
  for (std::size_t i = 0; i < v.size(); ++i) w->SetVal(static_cast<Integer>(i + 1), v[i]);
  return w;
}
std::vector<Integer> IntVectorOf(const TIntVector& w) {
  std::vector<Integer> v;
  for (Integer i = 1; i <= w.NrOfElem(); ++i) v.push_back(w.GetVal(i));
  return v;
}

// The integer table of forms. Inside the entries an empty pair of braces returns an empty
// optional, not an empty vector. The explicit return type R is needed for that, and because the
// last line of each function returns a plain vector.
std::vector<TIntegerForm> IntegerForms() {
  using R = std::optional<std::vector<Integer>>;
  std::vector<TIntegerForm> f;
  f.push_back({"TIntMatrix ASC",
               {Key(IntMatrixH, "ExportAsASC")},
               [](const test::TempDir& dir, const std::vector<Integer>& v) -> R {
                 // The integer classes take no Precision in their ASC export, otherwise the call
                 // matches that of TMatrix. The result is 0 on success, and the title is left
                 // empty.
                 if (IntColumn(v)->ExportAsASC(dir.U("m.asc"), u"") != 0) return {};
                 TIntMatrix u(nullptr);
                 String Comment;
                 if (u.ImportASC(dir.U("m.asc"), Comment) != 0) return {};
                 return IntColumnOf(u);
               }});
  for (const TXmlWay Way : {xmlFile, xmlOpenFile, xmlStream})
    f.push_back({Way == xmlFile       ? "TIntMatrix XML file"
                 : Way == xmlOpenFile ? "TIntMatrix XML open file"
                                      : "TIntMatrix XML stream",
                 {Key(IntMatrixH, Way == xmlFile       ? "SaveAsXMLFile"
                                  : Way == xmlOpenFile ? "WriteToOpenXMLFile"
                                                       : "WriteToXMLStream")},
                 [Way](const test::TempDir& dir, const std::vector<Integer>& v) -> R {
                   auto m = IntColumn(v);
                   TIntMatrix u(nullptr);
                   if (!XmlRoundTrip(dir, Way, *m, u, u"M")) return {};
                   return IntColumnOf(u);
                 }});
  f.push_back({"TIntMatrix block file",
               {Key(IntMatrixH, "SaveBinary")},
               [](const test::TempDir& dir, const std::vector<Integer>& v) -> R {
                 IntColumn(v)->SaveBinary(dir.U("m.bin"));
                 TIntMatrix u(nullptr);
                 if (u.LoadBinary(dir.U("m.bin")) != 0) return {};
                 return IntColumnOf(u);
               }});
  f.push_back({"TIntMatrix stream",
               {Key(IntMatrixH, "SaveToStream")},
               [](const test::TempDir&, const std::vector<Integer>& v) -> R {
                 TMemoryStream s;
                 IntColumn(v)->SaveToStream(s, 0, 0, 0, 0);
                 s.SetPosition(0);
                 TIntMatrix u(nullptr);
                 if (!u.LoadFromStream(&s, true)) return {};
                 return IntColumnOf(u);
               }});
  f.push_back({"TIntMatrix text file",
               {Key(IntMatrixH, "StoreOnFile")},
               [](const test::TempDir& dir, const std::vector<Integer>& v) -> R {
                 if (!IntColumn(v)->StoreOnFile(0, 0, 0, 0, dir.U("m.txt"))) return {};
                 TIntMatrix u(nullptr);
                 if (!u.LoadFromFile(dir.U("m.txt"), true)) return {};
                 return IntColumnOf(u);
               }});
  f.push_back({"TIntMatrix sparse file",
               {Key(IntMatrixH, "StoreSparseMat")},
               [](const test::TempDir& dir, const std::vector<Integer>& v) -> R {
                 // Both sparse routines return true on success. The column read back is compared
                 // as a whole, so the reader has to restore the number of rows and the zero cells
                 // as well as the entries that stand out.
                 if (!IntColumn(v)->StoreSparseMat(dir.U("m.txt"))) return {};
                 TIntMatrix u(nullptr);
                 if (!u.LoadSparseMat(dir.U("m.txt"))) return {};
                 return IntColumnOf(u);
               }});
  f.push_back({"TIntVector ASC",
               {Key(VectorH, "ExportAsASC")},
               [](const test::TempDir& dir, const std::vector<Integer>& v) -> R {
                 if (IntVector(v)->ExportAsASC(dir.U("v.asc"), u"") != 0) return {};
                 TIntVector u(nullptr);
                 String Comment;
                 if (u.ImportASC(dir.U("v.asc"), Comment) != 0) return {};
                 return IntVectorOf(u);
               }});
  f.push_back({"TIntVector text file",
               {Key(VectorH, "StoreOnFile")},
               [](const test::TempDir& dir, const std::vector<Integer>& v) -> R {
                 // (0, 0) would write no element: the integer vector's own range rule.
                 if (!IntVector(v)->StoreOnFile(1, static_cast<Integer>(v.size()), dir.U("v.txt")))
                   return {};
                 TIntVector u(nullptr);
                 if (!u.LoadFromFile(dir.U("v.txt"), true)) return {};
                 return IntVectorOf(u);
               }});
  f.push_back({"TIntVector stream",
               {Key(VectorH, "SaveToStream")},
               [](const test::TempDir&, const std::vector<Integer>& v) -> R {
                 TMemoryStream* s = nullptr;
                 IntVector(v)->SaveToStream(s, 0, 0);
                 // The stream comes back through the pointer as it does from TVector. The holder
                 // frees it on both ways out, including the early return after a refused load.
                 std::unique_ptr<TMemoryStream> Owned(s);
                 s->SetPosition(0);
                 TIntVector u(nullptr);
                 if (!u.LoadFromStream(s, true)) return {};
                 return IntVectorOf(u);
               }});
  f.push_back({"StoreArray (Integers)",
               {Key(ArraysH, "StoreArray")},
               [](const test::TempDir& dir, const std::vector<Integer>& v) -> R {
                 if (StoreArray(dir.U("a.txt"), TIntArray(v), u"c") != 0) return {};
                 TIntArray u;
                 String Comment;
                 if (LoadArray(dir.U("a.txt"), u, Comment) != 0) return {};
                 return std::vector<Integer>(u);
               }});
  f.push_back({"SaveBinaryArray (Integers)",
               {Key(ArraysH, "SaveBinaryArray")},
               [](const test::TempDir& dir, const std::vector<Integer>& v) -> R {
                 SaveBinaryArray(dir.U("a.bin"), TInt2DArray{TIntArray(v)}, u"c");
                 TInt2DArray u;
                 String Comment;
                 // Besides the result code the number of rows is checked, so that u[0] below
                 // exists and is the row that was written.
                 if (LoadBinaryArray(dir.U("a.bin"), u, Comment, true) != 0 || u.size() != 1)
                   return {};
                 return std::vector<Integer>(u[0]);
               }});
  return f;
}

TEST(WritersReaders, IntegersComeBackExactly) {
  test::TempDir dir;
  const std::vector<Integer> v = test::TrialIntegers();
  for (const TIntegerForm& form : IntegerForms()) {
    SCOPED_TRACE(form.Name);
    test::ClearDir(dir);
    const auto r = form.RoundTrip(dir, v);
    // An assertion that ends the test, unlike the expectations elsewhere, because the next line
    // reads the optional and must not do so when it is empty. Forms later in the table are then
    // not tried in that run.
    ASSERT_TRUE(r.has_value()) << "a writer wrote what its reader refuses";
    EXPECT_EQ(*r, v);
  }
}

// ---- texts ------------------------------------------------------------------------------------

using test::TTextForm;

// The expectation for forms that hold a text unchanged, which here are XML forms. A form that
// shortens or converts its text needs another function, or the comparison demands more than the
// format gives.
String Identity(const String& s) {
  return s;
}
String LineOfCodePage(const String& s) {
  return test::LineOfCodePage(s);
}
// The name of a data table: Windows-1252, at most 50 characters.
String TableName(const String& s) {
  // Sends the text through the same conversion and the same name type that the forms use when they
  // set a name. The expected name is therefore shortened exactly as the one that was written: a
  // text of 60 characters of the code page is expected back as its first 50.
  return AnsiToString(TDTNameStr(StringToAnsi(s)).View());
}

// The table of text forms. An entry pairs a function that writes a text and reads it back with one
// that tells what should be left of it. An empty optional means that the text could not be brought
// back at all, which is different from an empty text.
std::vector<TTextForm> TextForms() {
  using R = std::optional<String>;
  std::vector<TTextForm> f;
  for (const TXmlWay Way : {xmlFile, xmlOpenFile, xmlStream}) {
    const std::string Writer = Way == xmlFile       ? "SaveAsXMLFile"
                               : Way == xmlOpenFile ? "WriteToOpenXMLFile"
                                                    : "WriteToXMLStream";
    // The comment, a column name and the data identifier of the table's XML.
    f.push_back({"TDataTable XML comment",
                 {Key(DataTableH, Writer.c_str())},
                 [Way](const test::TempDir& dir, const String& s) -> R {
                   // The table needs a cell for the file to be complete, and its value plays no
                   // part. The one trial text serves as comment, column name and identifier
                   // together, so a character that breaks one of the three places in the XML shows
                   // in the same trial.
                   auto t = OneColumn({1.5});
                   t->SetComment(s);
                   t->SetColName(1, TDTNameStr(StringToAnsi(s)));
                   TDataTable u(nullptr);
                   bool Ok = false;
                   if (Way == xmlFile) {
                     t->SaveAsXMLFile(dir.U("t.xml"), 0, s);
                     Ok = u.LoadFromXMLFile(dir.U("t.xml"), s);
                   } else if (Way == xmlOpenFile) {
                     Ok = test::ThroughTextFile(
                         dir.U("t.xml"), [&](TextFile& F) { t->WriteToOpenXMLFile(F, true, 0, s); },
                         [&](TextFile& F) { return u.ReadFromOpenXMLFile(F, s); });
                   } else {
                     TMemoryStream m;
                     t->WriteToXMLStream(m, true, 0, s);
                     m.SetPosition(0);
                     Ok = u.ReadFromXMLStream(m, s);
                   }
                   if (!Ok) return {};
                   // The expected name is taken from the table that was written and not from the
                   // trial text, because the name type may already have shortened or converted it.
                   // The identifier needs no comparison: the reader was asked for it and has found
                   // the element.
                   EXPECT_EQ(u.ColName(1).Str(), t->ColName(1).Str());
                   return u.Comment();
                 },
                 // The table's comment holds no control characters (SetComment).
                 [](const String& s) { return RemoveControlChars(s); }});
  }
  // The ASC title is a line: its line breaks become blanks; the names are quoted with their
  // double quotes turned into apostrophes and their control characters into blanks.
  f.push_back({"TDataTable ASC title",
               {Key(DataTableH, "ExportAsASC")},
               [](const test::TempDir& dir, const String& s) -> R {
                 auto t = OneColumn({1.5});
                 // An empty text is replaced by "x", and the expectation makes the same
                 // replacement. The two have to stay in step, or the trial with the empty text
                 // would compare different titles.
                 t->SetComment(s.empty() ? u"x" : s);
                 // The report of the export is passed on as a refusal and not as an empty result,
                 // so that the expectation wrapped in OrRefused can tell a text the code page
                 // cannot hold from a file that cannot be read.
                 if (const String e = t->ExportAsASC(dir.U("t.asc"), 3); !e.empty())
                   return test::Refusal(e);
                 TDataTable u(nullptr);
                 if (u.ImportASC(dir.U("t.asc")) != 0) return {};
                 return u.Comment();
               },
               test::OrRefused([](const String& s) {
                 return RemoveControlChars(test::AsCodePage(s.empty() ? u"x" : s));
               })});
  f.push_back({"TDataTable CSV names",
               {Key(DataTableH, "ExportAsCSV")},
               [](const test::TempDir& dir, const String& s) -> R {
                 auto t = OneColumn({1.5});
                 t->SetColName(1, TDTNameStr(StringToAnsi(s)));
                 t->SetRowName(1, TDTNameStr(StringToAnsi(s)));
                 // The two true arguments write the names of columns and rows. The import is
                 // expected to report 1 row, the single data row: the line with the column names
                 // is not counted.
                 if (!t->ExportAsCSV(dir.U("t.csv"), 0, csvComma, true, true).empty()) return {};
                 TDataTable u(nullptr);
                 if (u.ImportFromCSV(dir.U("t.csv"), csvComma, true, true) != 1) return {};
                 EXPECT_EQ(u.RowName(1).Str(), u.ColName(1).Str());
                 return AnsiToString(u.ColName(1).View());
               },
               TableName});
  // The ASC titles of the vectors and matrices, read back by their ImportASC.
  auto AscTitle = [&f](const char* Name, const char* Header, auto Make, auto Export) {
    // Called further down while the list still exists, so the list itself is captured by
    // reference. Make and Export are copied into the stored function, which runs after this helper
    // is gone.
    f.push_back(
        {Name,
         {Key(Header, "ExportAsASC")},
         test::CatchingRefusal([Make, Export](const test::TempDir& dir, const String& s) -> R {
           // The object made for the export lives until the end of the whole expression, so the
           // reference passed to Export stays valid during the call. A second object, made below,
           // does the reading, and so the title cannot come from the object that wrote it.
           if (Export(*Make(), dir.U("a.asc"), s.empty() ? u"x" : s) != 0) return {};
           auto u = Make();
           String Comment;
           if (u->ImportASC(dir.U("a.asc"), Comment) != 0) return {};
           return Comment;
         }),
         test::OrRefused([](const String& s) { return LineOfCodePage(s.empty() ? u"x" : s); })});
  };
  AscTitle(
      "TVector ASC title", VectorH, [] { return VectorOf({1.5}); },
      [](TVector& v, const String& n, const String& c) { return v.ExportAsASC(n, 3, c); });
  AscTitle(
      "TMatrix ASC title", MatrixH, [] { return OneColumnMatrix({1.5}); },
      [](TMatrix& m, const String& n, const String& c) { return m.ExportAsASC(n, 3, c); });
  // The export of integers has no Precision. The small function between hides that difference, so
  // that one helper serves the three classes.
  AscTitle(
      "TIntMatrix ASC title", IntMatrixH, [] { return IntColumn({1}); },
      [](TIntMatrix& m, const String& n, const String& c) { return m.ExportAsASC(n, c); });
  // The curve fit's reader passes over the title: the file's first line is read as a reader
  // that also ends a line at a CR alone would read it.
  f.push_back(
      {"TCurveFit ASC title",
       {Key(CurveFitH, "ExportAsASC")},
       [](const test::TempDir& dir, const String& s) -> R {
         TCurveFit c(nullptr);
         c.EnterStatValue(1.5, 2.5);
         if (const String e = c.ExportAsASC(dir.U("c.asc"), s.empty() ? u"x" : s, 3); !e.empty())
           return test::Refusal(e);
         // The bytes are cut at the first CR or LF, whichever comes first. A title that kept a
         // break of its own would therefore come out shortened here and differ from the expected
         // line.
         const std::string bytes = dir.Get("c.asc");
         return AnsiToString(bytes.substr(0, bytes.find_first_of("\r\n")));
       },
       test::OrRefused([](const String& s) { return LineOfCodePage(s.empty() ? u"x" : s); })});
  // The data identifiers of the matrices' XML elements.
  auto MatrixIds = [&f](const char* Name, const char* Header, auto Make) {
    // The three ways share one name in the list but have different keys, so each of the three
    // writers counts as covered for the scope test.
    for (const TXmlWay Way : {xmlFile, xmlOpenFile, xmlStream}) {
      const char* Writer = Way == xmlFile       ? "SaveAsXMLFile"
                           : Way == xmlOpenFile ? "WriteToOpenXMLFile"
                                                : "WriteToXMLStream";
      f.push_back({Name,
                   {Key(Header, Writer)},
                   [Way, Make](const test::TempDir& dir, const String& s) -> R {
                     auto m = Make();
                     auto u = Make();
                     // The identifier is given to the writer and to the reader. Success means that
                     // the reader found an element under that text after it had been escaped in
                     // the file and read again, which is why the trial text itself can be returned
                     // as the result.
                     if (!XmlRoundTrip(dir, Way, *m, *u, s)) return {};
                     // Found by its identifier; the element's id as the class keeps it.
                     return s;
                   },
                   Identity});
    }
  };
  MatrixIds("TMatrix XML id", MatrixH, [] { return OneColumnMatrix({1}); });
  MatrixIds("TIntMatrix XML id", IntMatrixH, [] { return IntColumn({1}); });
  MatrixIds("TMat3D XML id", Mat3DH, [] { return std::make_unique<TMat3D>(nullptr); });
  for (const TXmlWay Way : {xmlFile, xmlOpenFile})
    f.push_back({"TMat4D XML id",
                 {Key(Mat4DH, Way == xmlFile ? "SaveAsXMLFile" : "WriteToOpenXMLFile")},
                 [Way](const test::TempDir& dir, const String& s) -> R {
                   // Both arrays stay without cells, as the identifier is what is tried. The two
                   // file ways are the ones this class has.
                   TMat4D m(nullptr), u(nullptr);
                   if (!XmlRoundTrip(dir, Way, m, u, s)) return {};
                   return s;
                 },
                 Identity});
  // The block files hold their DataID in the header: a length byte and at most 255
  // Windows-1252 characters.
  auto BlockId = [](const String& s) {
    // The cut comes after the conversion to the code page, where a character takes one byte, so
    // 255 characters fill what a single length byte can count. A text of 300 such characters is
    // expected back as its first 255.
    String t = test::AsCodePage(s);
    return t.substr(0, std::min<std::size_t>(t.size(), 255));
  };
  f.push_back({"TMatrix block file id",
               {Key(MatrixH, "SaveBinary")},
               test::CatchingRefusal([](const test::TempDir& dir, const String& s) -> R {
                 auto m = OneColumnMatrix({1});
                 m->SetDataID(s);
                 // This writer gives no result to look at, so a refusal of the text has to reach
                 // the test through the wrapper CatchingRefusal. The identifier is set on the
                 // object beforehand and is not an argument of the save.
                 m->SaveBinary(dir.U("m.bin"));
                 TMatrix u(nullptr);
                 if (u.LoadBinary(dir.U("m.bin")) != 0) return {};
                 return u.DataID();
               }),
               test::OrRefused(BlockId)});
  f.push_back({"TIntMatrix block file id",
               {Key(IntMatrixH, "SaveBinary")},
               test::CatchingRefusal([](const test::TempDir& dir, const String& s) -> R {
                 auto m = IntColumn({1});
                 m->SetDataID(s);
                 m->SaveBinary(dir.U("m.bin"));
                 TIntMatrix u(nullptr);
                 if (u.LoadBinary(dir.U("m.bin")) != 0) return {};
                 return u.DataID();
               }),
               test::OrRefused(BlockId)});
  f.push_back({"TMat3D block file id",
               {Key(Mat3DH, "SaveBinary")},
               test::CatchingRefusal([](const test::TempDir& dir, const String& s) -> R {
                 TMat3D m(nullptr);
                 m.SetDataID(s);
                 m.SaveBinary(dir.U("m.bin"));
                 TMat3D u(nullptr);
                 if (u.LoadBinary(dir.U("m.bin")) != 0) return {};
                 return u.DataID();
               }),
               test::OrRefused(BlockId)});
  f.push_back({"TMat4D block file id",
               {Key(Mat4DH, "SaveBinary")},
               test::CatchingRefusal([](const test::TempDir& dir, const String& s) -> R {
                 TMat4D m(nullptr);
                 m.SetDataID(s);
                 // The result of the write is looked at here because this class returns one. The
                 // wrapper stays in place for a refusal that does not come through the result.
                 if (m.SaveBinary(dir.U("m.bin"), 0, 0) != 0) return {};
                 TMat4D u(nullptr);
                 if (u.LoadBinary(dir.U("m.bin"), 0, 0) != 0) return {};
                 return u.DataID();
               }),
               test::OrRefused(BlockId)});
  f.push_back({"SaveBinaryArray comment",
               {Key(ArraysH, "SaveBinaryArray")},
               test::CatchingRefusal([](const test::TempDir& dir, const String& s) -> R {
                 SaveBinaryArray(dir.U("a.bin"), TDouble2DArray{{1.5}}, s);
                 TDouble2DArray u;
                 String Comment;
                 // The comment has the same limits as the identifiers of the block files, so the
                 // expectation is shared with them.
                 if (LoadBinaryArray(dir.U("a.bin"), u, Comment, true) != 0) return {};
                 return Comment;
               }),
               test::OrRefused(BlockId)});
  f.push_back({"StoreArray comment",
               {Key(ArraysH, "StoreArray")},
               test::CatchingRefusal([](const test::TempDir& dir, const String& s) -> R {
                 if (StoreArray(dir.U("a.txt"), TDoubleArray{1.5}, s) != 0) return {};
                 TDoubleArray u;
                 String Comment;
                 // The comment of the text form is a line of the file, so its expectation is that
                 // of the ASC titles and not that of the binary array. The empty text is not
                 // replaced here: it has to come back empty.
                 if (LoadArray(dir.U("a.txt"), u, Comment) != 0) return {};
                 return Comment;
               }),
               test::OrRefused(LineOfCodePage)});
  // The map's comment and identifier.
  for (const TXmlWay Way : {xmlFile, xmlOpenFile, xmlStream})
    f.push_back({"TKohonen XML comment",
                 {Key(KohonenH, Way == xmlFile       ? "SaveAsXMLFile"
                                : Way == xmlOpenFile ? "WriteToOpenXMLFile"
                                                     : "WriteToXMLStream")},
                 [Way](const test::TempDir& dir, const String& s) -> R {
                   TKohonen k(nullptr), u(nullptr);
                   // The comment and the identifier carry the same text. The identifier is proved
                   // by the element being found, the comment by the comparison with the text
                   // returned.
                   k.SetComment(s);
                   if (!XmlRoundTrip(dir, Way, k, u, s)) return {};
                   return u.Comment();
                 },
                 Identity});
  // The learner's comment, model name and identifier.
  for (const bool Xml : {true, false})
    f.push_back({Xml ? "TMemBasedLearner XML texts" : "TMemBasedLearner binary texts",
                 {Key(MemBLH, Xml ? "StoreModelXML" : "StoreModelBin")},
                 test::CatchingRefusal([Xml](const test::TempDir& dir, const String& s) -> R {
                   TMemBasedLearner L(nullptr), u(nullptr);
                   // The text goes into the comment, the model name and the identifier. The loader
                   // hands the identifier back through Id instead of being asked for it, so here
                   // it can be compared directly.
                   L.SetComment(s);
                   L.SetModelName(s);
                   String Id;
                   if (Xml) {
                     L.StoreModelXML(dir.U("m.xml"), s);
                     if (u.LoadModelXML(dir.U("m.xml"), Id) != 0) return {};
                   } else {
                     L.StoreModelBin(dir.U("m.bin"), s);
                     if (u.LoadModelBin(dir.U("m.bin"), Id) != 0) return {};
                   }
                   // With the name and the identifier shown equal to the comment, returning the
                   // comment alone judges the three texts at once. If these two lines fail while
                   // the result is right, the fault lies in the name or the identifier.
                   EXPECT_EQ(u.ModelName(), u.Comment());
                   EXPECT_EQ(Id, u.Comment());
                   return u.Comment();
                 }),
                 [Xml](const String& s) {
                   if (Xml) return s;
                   // The binary form: Windows-1252 (a text beyond it refused), control
                   // characters but TAB left out.
                   if (FirstCharBeyondCodePage(s)) return test::RefusedBeyondCodePage;
                   // Characters are dropped, not replaced by blanks: a text "a", CR, LF, "b", TAB,
                   // "c" is expected back as "ab", TAB, "c". TAB is the character 9 and the one
                   // below 32 that stays.
                   String t;
                   for (const Char c : test::AsCodePage(s))
                     if (c >= 32 || c == 9) t += c;
                   return t;
                 }});
  return f;
}

TEST(WritersReaders, TextsComeBackAsTheFormatHoldsThem) {
  // The loop over the trial texts and the comparison are in the shared test support, so a new text
  // form has to be added to TextForms and nothing here needs to change.
  test::ExpectTextsComeBack(TextForms());
}

// ---- the scope ------------------------------------------------------------------------------

// The writers that the headers name and that are no writers of a file or stream, or whose
// round trip is tried by another test, each with the reason.
const std::map<std::string, std::string>& LeftOut() {
  // Keys are built as in the forms, so an entry applies to one routine name in one header. When a
  // routine listed here starts to write a file itself, its entry has to go and a form has to take
  // its place, since the scope test takes a listed name as settled.
  static const std::map<std::string, std::string> m = {
      {Key(DataTableH, "ExportText"),
       "the hook through which OnExportText changes a text before the exports write it; it "
       "writes nothing itself"},
      {Key(DataTableH, "WriteXml"),
       "the one body of SaveAsXMLFile, WriteToOpenXMLFile and WriteToXMLStream (a template over "
       "the file or stream), tried through them"},
      {Key(KohonenH, "WriteXML"),
       "the one body of the map's three XML writers, tried through them"},
      {Key(IntMatrixH, "WriteXML"),
       "the one body of the integer matrix's three XML writers, tried through them"},
      {Key(CurveFitH, "StoreModel"),
       "keeps a fitted model's parameters in the component; writes no file"},
      {Key(MatrixH, "StoreCells"),
       "replaces the matrix's storage by the cells a reader has collected; writes no file"},
      {Key(ArraysH, "SaveArrayAsImg"),
       "writes the values as the colours of an image (BMP, PNG, JPEG) for looking at; no routine "
       "of the suite reads them back (its colours are tried in openarrays_image_test)"},
      {Key(VectorH, "StoreBins"), "puts a histogram's counts into the vector; writes no file"},
      {Key(VectorH, "StoreFrom"), "puts values read aside into the vector; writes no file"},
      {Key(VectorH, "StoreLines"),
       "the body of both vectors' StoreOnFile (a template over the element's text), tried "
       "through them"},
      {Key(VectorH, "WriteASC"), "the body of both vectors' ExportAsASC, tried through them"},
      {Key(VectorH, "WriteRange"),
       "the body of both SaveToStream forms of the vectors, tried through them"},
  };
  return m;
}

TEST(WritersReaders, EveryWriterIsTriedOrLeftOutWithAReason) {
  // Collects the keys of the three tables in one set, in which a writer named by several forms
  // appears once. The tables are built anew for this and no round trip is run, so the scope is
  // judged independently of whether the writers work.
  std::set<std::string> Covered;
  test::AddWriters(NumberForms(), Covered);
  test::AddWriters(IntegerForms(), Covered);
  test::AddWriters(TextForms(), Covered);
  // Compares what the headers under numerics/ name with the two lists. A form whose Writers entry
  // names the wrong routine or header leaves the real routine uncovered, even though its round
  // trip runs and passes.
  test::ExpectScope(test::RoutinesInHeaders("numerics/", test::WriterPattern), Covered, LeftOut());
}

}  // namespace
}  // namespace kyt
