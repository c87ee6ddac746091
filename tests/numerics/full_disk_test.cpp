// Every writer of the numerics keeps the previous file and reports the failure when the disk is
// full (tests/support/full_disk.h).
#include "tests/support/full_disk.h"

#include <gtest/gtest.h>

#include "numerics/KYT_datatable.h"
#include "numerics/KYT_kohonen.h"
#include "numerics/KYT_math2_curvefit.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_membl.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/KYT_vector.h"
#include "tests/support/awkward_targets.h"

namespace kyt {
namespace {

using test::Raising;

// Objects whose files are a few hundred bytes at least.
constexpr Integer N = 8;
Double Value(Integer i, Integer j) {
  return i * 10.25 + j;
}
// The static object is built on the first call and shared afterwards. Size and cells are set again
// on each call, so a case finds the same contents whatever ran before it.
TMatrix& Matrix() {
  static TMatrix m(nullptr);
  m.Resize(N, N);
  for (Integer c = 1; c <= N; ++c)
    for (Integer r = 1; r <= N; ++r) m.SetVal(c, r, Value(c, r));
  return m;
}
// Cell (3, 5) holds 305, so a stored number shows its column and row.
TIntMatrix& IntMatrix() {
  static TIntMatrix m(nullptr);
  m.Resize(N, N);
  for (Integer c = 1; c <= N; ++c)
    for (Integer r = 1; r <= N; ++r) m.SetVal(c, r, c * 100 + r);
  return m;
}
// Holds N * N = 64 values, 10.25 to 656. The StoreOnFile case asks for elements 1 to N only, while
// ExportAsASC is called on the vector without a range.
TVector& Vector() {
  static TVector v(nullptr);
  v.Resize(N * N);
  for (Integer i = 1; i <= N * N; ++i) v.SetVal(i, Value(i, 0));
  return v;
}
TIntVector& IntVector() {
  static TIntVector v(nullptr);
  v.Resize(N * N);
  for (Integer i = 1; i <= N * N; ++i) v.SetVal(i, i * 1001);
  return v;
}
// Filled like Matrix(), but through SetElem.
TDataTable& Table() {
  static TDataTable t(nullptr);
  t.Resize(N, N);
  for (Integer c = 1; c <= N; ++c)
    for (Integer r = 1; r <= N; ++r) t.SetElem(c, r, Value(c, r));
  return t;
}
// Only cell (1, 2, 2) is written here; the 8 x 8 x 2 size gives the file its bulk, not the values.
TMat3D& Mat3D() {
  static TMat3D m(nullptr);
  m.Resize(N, N, 2);
  m.SetVal(1, 2, 2, 5);
  return m;
}
TMat4D& Mat4D() {
  static TMat4D m(nullptr);
  m.Resize(N, N, 2, 2);
  m.SetVal(2, 1, 2, 1, 6);
  return m;
}
// Indices start at 0 here, so the values run from 0 to Value(7, 7) = 78.75. Each call returns a
// new array.
TDouble2DArray Array() {
  TDouble2DArray a(N, TDoubleArray(N));
  for (Integer c = 0; c < N; ++c)
    for (Integer r = 0; r < N; ++r) a[c][r] = Value(c, r);
  return a;
}

TInt2DArray IntArray() {
  return TInt2DArray(N, TIntArray(N, 0x123456));
}

// Each entry names a writer and gives a call that writes to f and returns true when the writer
// reports failure. Writers report in different ways, and each call turns its own into that
// Boolean: a status other than 0, a false result, a message that is not empty, or an exception,
// for which Raising wraps the call. The append case also has a step that first saves a file to add
// to, and the image case names its file old.png.
const std::vector<test::TFullDiskCase> kCases = {
    {"StoreArray", [](const String& f) { return StoreArray(f, Array(), u"c") != 0; }},
    {"SaveBinaryArray", Raising([](const String& f) { SaveBinaryArray(f, Array(), u"c"); })},
    {"SaveArrayAsImg", [](const String& f) { return SaveArrayAsImg(f, IntArray(), 4) != 0; },
     nullptr, "old.png"},
    {"TVector::StoreOnFile", [](const String& f) { return !Vector().StoreOnFile(1, N, -1, f); }},
    {"TIntVector::StoreOnFile", [](const String& f) { return !IntVector().StoreOnFile(1, N, f); }},
    {"TVector::ExportAsASC", [](const String& f) { return Vector().ExportAsASC(f, 3, u"") != 0; }},
    {"TIntVector::ExportAsASC",
     [](const String& f) { return IntVector().ExportAsASC(f, u"") != 0; }},
    {"TMatrix::StoreOnFile", [](const String& f) { return !Matrix().StoreOnFile(1, 1, N, N, f); }},
    {"TMatrix::SaveAsXMLFile", Raising([](const String& f) { Matrix().SaveAsXMLFile(f, u"m"); })},
    {"TMatrix::SaveBinary", Raising([](const String& f) { Matrix().SaveBinary(f); })},
    {"TMatrix::ExportAsASC", [](const String& f) { return Matrix().ExportAsASC(f, 3, u"") != 0; }},
    {"TIntMatrix::StoreOnFile",
     [](const String& f) { return !IntMatrix().StoreOnFile(1, 1, N, N, f); }},
    {"TIntMatrix::StoreSparseMat", [](const String& f) { return !IntMatrix().StoreSparseMat(f); }},
    {"TIntMatrix::SaveAsXMLFile",
     Raising([](const String& f) { IntMatrix().SaveAsXMLFile(f, u"m"); })},
    {"TIntMatrix::SaveBinary", Raising([](const String& f) { IntMatrix().SaveBinary(f); })},
    {"TIntMatrix::ExportAsASC",
     [](const String& f) { return IntMatrix().ExportAsASC(f, u"") != 0; }},
    {"TMat3D::SaveAsXMLFile", Raising([](const String& f) { Mat3D().SaveAsXMLFile(f, u"m"); })},
    {"TMat3D::SaveBinary", Raising([](const String& f) { Mat3D().SaveBinary(f); })},
    {"TMat4D::SaveAsXMLFile", Raising([](const String& f) { Mat4D().SaveAsXMLFile(f, u"m"); })},
    {"TMat4D::SaveBinary", [](const String& f) { return Mat4D().SaveBinary(f, 1, 2) != 0; }},
    {"TMat4D::AppendToBinaryFile",
     [](const String& f) { return Mat4D().AppendToBinaryFile(f, 1, 2) != 0; },
     [](const String& f) { Mat4D().SaveBinary(f, 1, 1); }},
    {"TDataTable::SaveAsXMLFile",
     Raising([](const String& f) { Table().SaveAsXMLFile(f, -1, u"t"); })},
    {"TDataTable::ExportAsASC", [](const String& f) { return !Table().ExportAsASC(f, 3).empty(); }},
    {"TDataTable::ExportAsCSV",
     [](const String& f) { return !Table().ExportAsCSV(f, 3, csvComma, true, true).empty(); }},
    {"TCurveFit::ExportAsASC",
     [](const String& f) {
       // Eight pairs, from (1, 11.25) to (8, 83), are entered into a new object on each call.
       TCurveFit c(nullptr);
       for (Integer i = 1; i <= N; ++i) c.EnterStatValue(i, Value(i, 1));
       return !c.ExportAsASC(f, u"", 3).empty();
     }},
    {"TKohonen::SaveAsXMLFile", Raising([](const String& f) {
       // The object is stored as constructed, with no data entered or loaded; the two
       // TMemBasedLearner cases do the same.
       TKohonen k(nullptr);
       k.SaveAsXMLFile(f, u"k");
     })},
    {"TMemBasedLearner::StoreModelXML", Raising([](const String& f) {
       TMemBasedLearner l(nullptr);
       l.StoreModelXML(f, u"l");
     })},
    {"TMemBasedLearner::StoreModelBin", Raising([](const String& f) {
       TMemBasedLearner l(nullptr);
       l.StoreModelBin(f, u"l");
     })},
};

// Names without a case of their own, each with the reason. Every reason points to routines that
// kCases does cover, and that must stay so when a case is removed.
const std::map<std::string, std::string> kNotWriters = {
    {"TVectorBase::StoreLines",
     "protected: TVector's and TIntVector's StoreOnFile write through it"},
    {"TVectorBase::WriteASC", "protected: TVector's and TIntVector's ExportAsASC write through it"},
    {"TDataTable::SplitDataSet",
     "writes new files named after a template through SaveAsXMLFile and ExportAsCSV"},
};

// A writer added to numerics needs an entry in kCases, or a reason in kNotWriters, for the claim
// in this test's name to hold.
TEST(FullDisk, EveryNumericsWriterKeepsThePreviousFileAndReportsTheFailure) {
  test::CheckWritersOnAFullDisk({"numerics"}, kCases, kNotWriters);
}

// Runs the same cases on other targets. The excuse is keyed by the case's name, a colon and the
// situation, so renaming the case in kCases means changing this key too.
TEST(FullDisk, EveryNumericsWriterFollowsLinksAndRefusesFoldersAndProtectedFiles) {
  test::CheckWritersOnAwkwardTargets(
      kCases, {
                  {"TMat4D::AppendToBinaryFile: a writable file in a folder that takes no new file",
                   "adds to the file in place, which needs no new file"},
              });
}

}  // namespace
}  // namespace kyt
