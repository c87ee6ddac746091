// Every routine of the numerics' headers that takes a file name refuses a name that holds a NUL
// and acts on no file (tests/support/nul_names.h). Each reader finds a file written by its own
// writer under the name's first part: given the name with the NUL it must raise or give other
// than what it gives for that file; each writer must raise or report its failure, and nothing
// may change.
#include <gtest/gtest.h>

#include "numerics/KYT_datatable.h"
#include "numerics/KYT_kohonen.h"
#include "numerics/KYT_math2_curvefit.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_membl.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/KYT_statis.h"
#include "numerics/KYT_vector.h"
#include "platform/classes/stringlist.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/numtext.h"
#include "tests/support/nul_names.h"

namespace kyt {
namespace {

using namespace test;  // NOLINT: the class check's helpers (tests/support/nul_names.h)

// The matrix is a function-local static, so it is built at the first call and every caller shares
// it. Each call sizes it to 2 by 2 again and sets (1,1) to 1.5 and (2,2) to -2; the two other
// cells are not assigned here. The reference stays valid between calls, so a case must not keep
// its own changes in it.
TMatrix& Matrix() {
  static TMatrix m(nullptr);
  m.Resize(2, 2);
  m.SetVal(1, 1, 1.5);
  m.SetVal(2, 2, -2);
  return m;
}
// Works as Matrix() does, with whole numbers: 3 at (1,1) and -4 at (2,2). A negative value is
// among them, so the sign has to pass through each file form as well.
TIntMatrix& IntMatrix() {
  static TIntMatrix m(nullptr);
  m.Resize(2, 2);
  m.SetVal(1, 1, 3);
  m.SetVal(2, 2, -4);
  return m;
}
TVector& Vector() {
  static TVector v(nullptr);
  v.Resize(3);
  // Elements count from 1, so the vector holds 1.5, 3 and 4.5. The stores ask for elements 1 to 3;
  // a change of the length here must be carried over to those calls.
  for (Integer i = 1; i <= 3; ++i) v.SetVal(i, i * 1.5);
  return v;
}
TIntVector& IntVector() {
  static TIntVector v(nullptr);
  v.Resize(3);
  // Gives 7, 14 and 21. The count of three is what the reader's case compares later, not these
  // values.
  for (Integer i = 1; i <= 3; ++i) v.SetVal(i, i * 7);
  return v;
}
// A shared table of two columns and four rows, filled anew at each call. Column comes before row
// in Resize and SetElem, and the value tells its place: row 3, column 2 holds 3 * 10 + 2 = 32. The
// readers' cases look at the row count, which is 4 for a table that came back whole.
TDataTable& Table() {
  static TDataTable t(nullptr);
  t.Resize(2, 4);
  for (Integer r = 1; r <= 4; ++r)
    for (Integer c = 1; c <= 2; ++c) t.SetElem(c, r, r * 10 + c);
  return t;
}
// The cell (1, 2, 2) is the probe: the TMat3D loaders' cases read back just this one, expecting to
// meet the 5. Move it only together with the Elem calls there.
TMat3D& Mat3D() {
  static TMat3D m(nullptr);
  m.Resize(2, 2, 2);
  m.SetVal(1, 2, 2, 5);
  return m;
}
// The cell (2, 1, 2, 1) is the probe of the TMat4D loaders. Its last two indices, 2 and 1, are
// also the numbers handed to ReadLayer, Read4DLayer and Read4DLayerAndAccumulate, so those cases
// ask for the part that holds the 6.
TMat4D& Mat4D() {
  static TMat4D m(nullptr);
  m.Resize(2, 2, 2, 2);
  m.SetVal(2, 1, 2, 1, 6);
  return m;
}
// Defined above kCases in the same source, so it is initialized before the table whose lambdas use
// it.
const TDouble2DArray kArray = {{1, 2}, {3, 4}};

// Matrix contents as a comparable list.
std::vector<Double> Cells(const TMatrix& M) {
  std::vector<Double> c;
  // Walks column by column with indices from 1: (1,1), (1,2), (2,1), (2,2) for a 2 by 2 matrix.
  // The list keeps no dimensions, so a matrix of 1 by 4 with the same sequence would compare
  // equal; a matrix without cells gives an empty list.
  for (Integer col = 1; col <= M.NrOfColumns(); ++col)
    for (Integer r = 1; r <= M.NrOfRows(); ++r) c.push_back(M.Elem(col, r));
  return c;
}
std::vector<Integer> Cells(const TIntMatrix& M) {
  // A separate overload so that whole numbers are compared as Integer, in the same column by
  // column order.
  std::vector<Integer> c;
  for (Integer col = 1; col <= M.NrOfColumns(); ++col)
    for (Integer r = 1; r <= M.NrOfRows(); ++r) c.push_back(M.Elem(col, r));
  return c;
}

// Protected routines of a base class: reached through the public ones checked here.
const std::map<std::string, std::string> kReachedThroughOthers = {
    {"TVectorBase::StoreLines",
     "protected: TVector's and TIntVector's StoreOnFile write through it"},
    {"TVectorBase::WriteASC", "protected: TVector's and TIntVector's ExportAsASC write through it"},
};

// One row for each routine: its name, the check, then, where needed, the step that lays down the
// file to be found, and last the kinds of bad name that do not apply, each with its reason. The
// fields go by position, so a row with exemptions but no file needs nullptr in the third place.
// The lambdas capture nothing and fetch their objects when they run, so no row depends on what
// another one left in a local.
const std::vector<TNulCase> kCases = {
    // ---- open arrays ----
    {"StoreArray",
     [](const TNulNames& N) {
       // The inner lambda translates the routine's own convention into one: true means that it
       // reported a failure. StoreArray gives a status with 0 for success, hence the test for
       // nonzero. A routine that returns bool needs a negation instead, and one that returns text
       // a test for text that is not empty.
       return WriterRefuses(N, [](const String& F) { return StoreArray(F, kArray, u"") != 0; });
     }},
    {"LoadArray",
     [](const TNulNames& N) {
       // The lambda returns what a caller could see of the read, here the status and the data, so
       // that the results for two names can be compared. The array and the comment are made inside
       // it: nothing from an earlier read can slip into the next result.
       return ReaderRefuses(N, [](const String& F) {
         TDouble2DArray d;
         String comment;
         // The load has a statement of its own because C++ does not fix the order in which the
         // arguments of make_pair are evaluated. Inside that call the data might be taken before
         // the file was read. The other cases that return a pair keep the same order.
         const Integer st = LoadArray(F, d, comment);
         return std::make_pair(st, d);
       });
     },
     Victim([](const String& F) { StoreArray(F, kArray, u""); })},
    {"SaveBinaryArray",
     [](const TNulNames& N) {
       // No status is taken from the call, so false is returned after it: coming back normally
       // counts as no failure reported, and only an exception can show the refusal.
       return WriterRefuses(N, [](const String& F) {
         SaveBinaryArray(F, kArray, u"");
         return false;
       });
     }},
    {"LoadBinaryArray",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TDouble2DArray d;
         String comment;
         const Integer st = LoadBinaryArray(F, d, comment, true);
         return std::make_pair(st, d);
       });
     },
     Victim([](const String& F) { SaveBinaryArray(F, kArray, u""); })},
    {"ReadBinaryArrayHeader",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         // All outputs start at 0, so if the routine leaves them alone the result is (false, 0),
         // while the header of kArray has 2 columns. Only the success flag and the column count
         // are compared; the other variables are there because the signature asks for them.
         Integer c = 0, r = 0, l = 0, t = 0, h = 0;
         String comment;
         const bool ok = ReadBinaryArrayHeader(F, c, r, l, t, comment, h);
         return std::make_pair(ok, c);
       });
     },
     Victim([](const String& F) { SaveBinaryArray(F, kArray, u""); })},
    {"SaveArrayAsImg",
     [](const TNulNames& N) {
       // The extension is put behind the whole name, so a NUL in F stays in the middle of what the
       // routine gets. It also changes two other kinds of bad name into usable ones, which is why
       // this row carries exemptions.
       return WriterRefuses(N, [](const String& F) {
         return SaveArrayAsImg(F + u".png", {{1, 2}, {3, 4}}, 1) != 0;
       });
     },
     nullptr,
     {{TBadName::Empty,
       "the case's name is .png, a file's name; the empty name itself puts the picture on the "
       "clipboard, as the header says"},
      {TBadName::FolderForFile,
       "the name gets its extension: victimdir.png is a file beside the folder"}}},
    {"LoadPLSModelComment",
     [](const TNulNames& N) {
       // The file for this case is written by hand as two text lines, not by a routine of the
       // numerics. Its COMMENT line gives the reader a text to hand back, so the pair has more to
       // compare than a bare status.
       return ReaderRefuses(N, [](const String& F) {
         String comment;
         const Integer st = LoadPLSModelComment(F, comment);
         return std::make_pair(st, comment);
       });
     },
     [](const TNulNames& N) { N.Dir().Put("victim", "PLSMODEL\r\nCOMMENT=the model\r\n"); }},
    // ---- vectors ----
    {"TVector::StoreOnFile",
     [](const TNulNames& N) {
       // StoreOnFile returns true for success, so the result is negated to say "failed". The range
       // 1 to 3 covers the whole of Vector().
       return WriterRefuses(N, [](const String& F) { return !Vector().StoreOnFile(1, 3, -1, F); });
     }},
    {"TIntVector::StoreOnFile",
     [](const TNulNames& N) {
       return WriterRefuses(N, [](const String& F) { return !IntVector().StoreOnFile(1, 3, F); });
     }},
    {"TVector::LoadFromFile",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TVector v(nullptr);
         const bool ok = v.LoadFromFile(F, true, true);
         // The element count stands for the contents: 3 after a load of the stored file. Equal
         // counts with other values would not be told apart here.
         return std::make_pair(ok, v.NrOfElem());
       });
     },
     Victim([](const String& F) { Vector().StoreOnFile(1, 3, -1, F); })},
    {"TVectorBase::LoadFromFile",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         // The base class routine is called through TIntVector, with two arguments; TVector's form
         // with three has the case above.
         TIntVector v(nullptr);
         const bool ok = v.LoadFromFile(F, true);
         return std::make_pair(ok, v.NrOfElem());
       });
     },
     Victim([](const String& F) { IntVector().StoreOnFile(1, 3, F); })},
    {"TVector::ExportAsASC",
     [](const TNulNames& N) {
       // Unlike StoreOnFile, the ASC exports of vectors and matrices return a status with 0 for
       // success, so the test here is for nonzero and not a negation.
       return WriterRefuses(N,
                            [](const String& F) { return Vector().ExportAsASC(F, 3, u"") != 0; });
     }},
    {"TIntVector::ExportAsASC",
     [](const TNulNames& N) {
       return WriterRefuses(N,
                            [](const String& F) { return IntVector().ExportAsASC(F, u"") != 0; });
     }},
    {"TVectorBase::ImportASC",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         // TVector serves as the concrete class for the import that the base class owns. The file
         // is written by TVector's own export with the comment "c", but that comment is read only
         // because the call needs a place for it; it is not part of the result.
         TVector v(nullptr);
         String comment;
         const Integer st = v.ImportASC(F, comment);
         return std::make_pair(st, v.NrOfElem());
       });
     },
     Victim([](const String& F) { Vector().ExportAsASC(F, 3, u"c"); })},
    // ---- matrices ----
    {"TMatrix::StoreOnFile",
     [](const TNulNames& N) {
       return WriterRefuses(N,
                            [](const String& F) { return !Matrix().StoreOnFile(1, 1, 2, 2, F); });
     }},
    {"TMatrix::LoadFromFile",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TMatrix m(nullptr);
         const bool ok = m.LoadFromFile(F, true);
         // The cells go into the result beside the flag, so a load that reports success but brings
         // other contents still differs from the right one.
         return std::make_pair(ok, Cells(m));
       });
     },
     Victim([](const String& F) { Matrix().StoreOnFile(1, 1, 2, 2, F); })},
    {"TMatrix::SaveAsXMLFile",
     [](const TNulNames& N) {
       return WriterRefuses(N, [](const String& F) {
         Matrix().SaveAsXMLFile(F, u"m");
         return false;
       });
     }},
    {"TMatrix::LoadFromXMLFile",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TMatrix m(nullptr);
         // The identifier "m" must be the one the file was saved with below. If the good file
         // could not be loaded either, both names might give the same result, and the case could
         // not tell a refusal from a successful read.
         const bool ok = m.LoadFromXMLFile(F, u"m");
         return std::make_pair(ok, Cells(m));
       });
     },
     Victim([](const String& F) { Matrix().SaveAsXMLFile(F, u"m"); })},
    {"TMatrix::SaveBinary",
     [](const TNulNames& N) {
       return WriterRefuses(N, [](const String& F) {
         Matrix().SaveBinary(F);
         return false;
       });
     }},
    {"TMatrix::LoadBinary",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TMatrix m(nullptr);
         // LoadBinary gives an Integer status where LoadFromFile and LoadFromXMLFile give a bool.
         // The pair takes either as it is, because the comparison needs only equality and not the
         // meaning of the value.
         const Integer st = m.LoadBinary(F);
         return std::make_pair(st, Cells(m));
       });
     },
     Victim([](const String& F) { Matrix().SaveBinary(F); })},
    {"TMatrix::ReadBinaryHeader",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         Integer c = 0, r = 0, fmt = 0;
         String id;
         // Called on the class without an object: the header alone is read and no matrix is
         // filled. The column count is 2 for the file saved from Matrix() and stays 0 if the
         // routine does not set it.
         const bool ok = TMatrix::ReadBinaryHeader(F, c, r, id, fmt);
         return std::make_pair(ok, c);
       });
     },
     Victim([](const String& F) { Matrix().SaveBinary(F); })},
    {"TMatrix::ExportAsASC",
     [](const TNulNames& N) {
       return WriterRefuses(N,
                            [](const String& F) { return Matrix().ExportAsASC(F, 3, u"") != 0; });
     }},
    {"TMatrix::ImportASC",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TMatrix m(nullptr);
         String comment;
         const Integer st = m.ImportASC(F, comment);
         return std::make_pair(st, Cells(m));
       });
     },
     Victim([](const String& F) { Matrix().ExportAsASC(F, 3, u"c"); })},
    {"TIntMatrix::StoreOnFile",
     [](const TNulNames& N) {
       return WriterRefuses(
           N, [](const String& F) { return !IntMatrix().StoreOnFile(1, 1, 2, 2, F); });
     }},
    {"TIntMatrix::LoadFromFile",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TIntMatrix m(nullptr);
         const bool ok = m.LoadFromFile(F, true);
         return std::make_pair(ok, Cells(m));
       });
     },
     Victim([](const String& F) { IntMatrix().StoreOnFile(1, 1, 2, 2, F); })},
    {"TIntMatrix::StoreSparseMat",
     [](const TNulNames& N) {
       // The sparse form has no range arguments, so the whole of IntMatrix() is stored, with its
       // two assigned cells 3 and -4.
       return WriterRefuses(N, [](const String& F) { return !IntMatrix().StoreSparseMat(F); });
     }},
    {"TIntMatrix::LoadSparseMat",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TIntMatrix m(nullptr);
         const bool ok = m.LoadSparseMat(F);
         return std::make_pair(ok, Cells(m));
       });
     },
     Victim([](const String& F) { IntMatrix().StoreSparseMat(F); })},
    {"TIntMatrix::SaveAsXMLFile",
     [](const TNulNames& N) {
       return WriterRefuses(N, [](const String& F) {
         IntMatrix().SaveAsXMLFile(F, u"m");
         return false;
       });
     }},
    {"TIntMatrix::LoadFromXMLFile",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TIntMatrix m(nullptr);
         const bool ok = m.LoadFromXMLFile(F, u"m");
         return std::make_pair(ok, Cells(m));
       });
     },
     Victim([](const String& F) { IntMatrix().SaveAsXMLFile(F, u"m"); })},
    {"TIntMatrix::SaveBinary",
     [](const TNulNames& N) {
       return WriterRefuses(N, [](const String& F) {
         IntMatrix().SaveBinary(F);
         return false;
       });
     }},
    {"TIntMatrix::LoadBinary",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TIntMatrix m(nullptr);
         const Integer st = m.LoadBinary(F);
         return std::make_pair(st, Cells(m));
       });
     },
     Victim([](const String& F) { IntMatrix().SaveBinary(F); })},
    {"TIntMatrix::ReadBinaryHeader",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         Integer c = 0, r = 0, fmt = 0;
         String id;
         const bool ok = TIntMatrix::ReadBinaryHeader(F, c, r, id, fmt);
         return std::make_pair(ok, c);
       });
     },
     Victim([](const String& F) { IntMatrix().SaveBinary(F); })},
    {"TIntMatrix::ExportAsASC",
     [](const TNulNames& N) {
       return WriterRefuses(N,
                            [](const String& F) { return IntMatrix().ExportAsASC(F, u"") != 0; });
     }},
    {"TIntMatrix::ImportASC",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TIntMatrix m(nullptr);
         String comment;
         const Integer st = m.ImportASC(F, comment);
         return std::make_pair(st, Cells(m));
       });
     },
     Victim([](const String& F) { IntMatrix().ExportAsASC(F, u"c"); })},
    // ---- three and four dimensions ----
    {"TMat3D::SaveAsXMLFile",
     [](const TNulNames& N) {
       return WriterRefuses(N, [](const String& F) {
         Mat3D().SaveAsXMLFile(F, u"m");
         return false;
       });
     }},
    {"TMat3D::LoadFromXMLFile",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TMat3D m(nullptr);
         const bool ok = m.LoadFromXMLFile(F, u"m");
         // One cell is enough here, since it is the one Mat3D() sets to 5. Nothing in the case
         // sizes the matrix before the load; its shape has to come from the file.
         return std::make_pair(ok, m.Elem(1, 2, 2));
       });
     },
     Victim([](const String& F) { Mat3D().SaveAsXMLFile(F, u"m"); })},
    {"TMat3D::SaveBinary",
     [](const TNulNames& N) {
       return WriterRefuses(N, [](const String& F) {
         Mat3D().SaveBinary(F);
         return false;
       });
     }},
    {"TMat3D::LoadBinary",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TMat3D m(nullptr);
         const Integer st = m.LoadBinary(F);
         return std::make_pair(st, m.Elem(1, 2, 2));
       });
     },
     Victim([](const String& F) { Mat3D().SaveBinary(F); })},
    {"TMat3D::ReadBinaryHeader",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         Integer c = 0, r = 0, l = 0, t = 0, fmt = 0;
         String id;
         const bool ok = TMat3D::ReadBinaryHeader(F, c, r, l, t, id, fmt);
         return std::make_pair(ok, c);
       });
     },
     Victim([](const String& F) { Mat3D().SaveBinary(F); })},
    {"TMat4D::SaveAsXMLFile",
     [](const TNulNames& N) {
       return WriterRefuses(N, [](const String& F) {
         Mat4D().SaveAsXMLFile(F, u"m");
         return false;
       });
     }},
    {"TMat4D::LoadFromXMLFile",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TMat4D m(nullptr);
         const bool ok = m.LoadFromXMLFile(F, u"m");
         return std::make_pair(ok, m.Elem(2, 1, 2, 1));
       });
     },
     Victim([](const String& F) { Mat4D().SaveAsXMLFile(F, u"m"); })},
    {"TMat4D::SaveBinary",
     [](const TNulNames& N) {
       return WriterRefuses(N, [](const String& F) { return Mat4D().SaveBinary(F, 1, 2) != 0; });
     }},
    {"TMat4D::AppendToBinaryFile",
     [](const TNulNames& N) {
       // Appending works on a file that is already there, so this is the one writer's case that
       // has a file laid down first. Were the NUL to cut the name short, the new data would land
       // in that file and show up as a change.
       return WriterRefuses(
           N, [](const String& F) { return Mat4D().AppendToBinaryFile(F, 1, 2) != 0; });
     },
     Victim([](const String& F) { Mat4D().SaveBinary(F, 1, 2); })},
    {"TMat4D::LoadBinary",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TMat4D m(nullptr);
         // The two numbers are the same 1 and 2 that the file was saved with; keep them alike in
         // the pair of calls. The next three cases read the same kind of file through other entry
         // points, each with its own name argument and so with its own check.
         const Integer st = m.LoadBinary(F, 1, 2);
         return std::make_pair(st, m.Elem(2, 1, 2, 1));
       });
     },
     Victim([](const String& F) { Mat4D().SaveBinary(F, 1, 2); })},
    {"TMat4D::LoadBinaryNoFmtCheck",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TMat4D m(nullptr);
         const Integer st = m.LoadBinaryNoFmtCheck(F, 1, 2);
         return std::make_pair(st, m.Elem(2, 1, 2, 1));
       });
     },
     Victim([](const String& F) { Mat4D().SaveBinary(F, 1, 2); })},
    {"TMat4D::LoadBinaryIntern",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TMat4D m(nullptr);
         const Integer st = m.LoadBinaryIntern(F, 1, 2, true);
         return std::make_pair(st, m.Elem(2, 1, 2, 1));
       });
     },
     Victim([](const String& F) { Mat4D().SaveBinary(F, 1, 2); })},
    {"TMat4D::ReadBinary",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TMat4D m(nullptr);
         const Integer st = m.ReadBinary(F, 1, 2);
         return std::make_pair(st, m.Elem(2, 1, 2, 1));
       });
     },
     Victim([](const String& F) { Mat4D().SaveBinary(F, 1, 2); })},
    {"TMat4D::ReadBinaryHeader",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         Integer c = 0, r = 0, l = 0, t = 0, fmt = 0;
         String id;
         const bool ok = TMat4D::ReadBinaryHeader(F, c, r, l, t, id, fmt);
         return std::make_pair(ok, c);
       });
     },
     Victim([](const String& F) { Mat4D().SaveBinary(F, 1, 2); })},
    {"TMat4D::ReadLayer",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TMat4D m(nullptr);
         // ReadLayer gets a matrix that already has the size of Mat4D(), unlike the TMat4D loaders
         // above, which start from a newly constructed one.
         m.Resize(2, 2, 2, 2);
         const Integer st = m.ReadLayer(F, 2, 1);
         return std::make_pair(st, m.Elem(2, 1, 2, 1));
       });
     },
     Victim([](const String& F) { Mat4D().SaveBinary(F, 1, 2); })},
    {"Read4DLayer",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         // Here the target starts as an empty array, so a read that leaves it alone gives a result
         // without any rows.
         TDouble2DArray d;
         const Integer st = Read4DLayer(F, 2, 1, d);
         return std::make_pair(st, d);
       });
     },
     Victim([](const String& F) { Mat4D().SaveBinary(F, 1, 2); })},
    {"Read4DLayerAndAccumulate",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         // The target has its 2 by 2 shape and zeros before the call, and it is made anew for
         // every name. Otherwise values added by one read would still be in the array for the
         // next, and two results could differ although the same file was read.
         TDouble2DArray d = {{0, 0}, {0, 0}};
         const Integer st = Read4DLayerAndAccumulate(F, 2, 1, d);
         return std::make_pair(st, d);
       });
     },
     Victim([](const String& F) { Mat4D().SaveBinary(F, 1, 2); })},
    // ---- the data table ----
    {"TDataTable::SaveAsXMLFile",
     [](const TNulNames& N) {
       return WriterRefuses(N, [](const String& F) {
         Table().SaveAsXMLFile(F, -1, u"t");
         return false;
       });
     }},
    {"TDataTable::LoadFromXMLFile",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TDataTable t(nullptr);
         const bool ok = t.LoadFromXMLFile(F, u"t");
         return std::make_pair(ok, t.NrOfRows());
       });
     },
     Victim([](const String& F) { Table().SaveAsXMLFile(F, -1, u"t"); })},
    {"TDataTable::ExportAsASC",
     [](const TNulNames& N) {
       // The table's exports return text, empty for success, so any text counts as a reported
       // failure.
       return WriterRefuses(N, [](const String& F) { return !Table().ExportAsASC(F, 3).empty(); });
     }},
    {"TDataTable::ImportASC",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TDataTable t(nullptr);
         const Integer st = t.ImportASC(F);
         return std::make_pair(st, t.NrOfRows());
       });
     },
     Victim([](const String& F) { Table().ExportAsASC(F, 3); })},
    {"TDataTable::ReadFromASC",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TDataTable t(nullptr);
         // Reads the file of ExportAsASC, as ImportASC does, but through the routine that takes
         // further arguments; the expected row count is again the table's 4.
         const Integer st = t.ReadFromASC(F, 1, 1, false);
         return std::make_pair(st, t.NrOfRows());
       });
     },
     Victim([](const String& F) { Table().ExportAsASC(F, 3); })},
    {"TDataTable::ExportAsCSV",
     [](const TNulNames& N) {
       return WriterRefuses(N, [](const String& F) {
         return !Table().ExportAsCSV(F, 3, csvComma, true, true).empty();
       });
     }},
    {"TDataTable::ImportFromCSV",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TDataTable t(nullptr);
         // The separator and both flags repeat those of the export that made the file. With other
         // settings the good file could be read differently, and the row count would no longer
         // stand for a right import.
         const Integer st = t.ImportFromCSV(F, csvComma, true, true);
         return std::make_pair(st, t.NrOfRows());
       });
     },
     Victim([](const String& F) { Table().ExportAsCSV(F, 3, csvComma, true, true); })},
    {"TDataTable::SplitDataSet",
     [](const TNulNames& N) {
       // This routine takes a template from which it makes several names, so the case judges the
       // outcome itself and does not go through WriterRefuses.
       TStringList names;
       // For the kinds made by a character, the extension is added after the name is built, which
       // leaves that character in the part before ".xml". The other kinds are built from the
       // complete name "part.xml".
       const Integer written = Table().SplitDataSet(
           splitRows, selmBlocked, 2, false,
           N.IsCharKind() ? N.Fresh("part") + u".xml" : N.Fresh("part.xml"), true, &names);
       // Both signs are needed: a negative result, and a list without names. A run that wrote one
       // part and then failed would list a name and not pass.
       return written < 0 && names.Count() == 0;
     },
     nullptr,
     {{TBadName::FolderForFile, "a template names files beside it (emptydir_1.xml)"}}},
    // ---- models ----
    {"TCurveFit::ExportAsASC",
     [](const TNulNames& N) {
       return WriterRefuses(N, [](const String& F) {
         TCurveFit c(nullptr);
         // One data point is entered so that the export has something to write; an empty curve
         // might be turned down for a reason that has nothing to do with the name.
         c.EnterStatValue(1, 2);
         return !c.ExportAsASC(F, u"", 3).empty();
       });
     }},
    {"TCurveFit::ImportASC",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TCurveFit c(nullptr);
         const Integer st = c.ImportASC(F);
         return std::make_pair(st, c.NumData());
       });
     },
     Victim([](const String& F) {
       // Two points, (1, 2) and (2, 3), make NumData 2 for the good file, which a newly
       // constructed curve that stayed empty does not have.
       TCurveFit c(nullptr);
       c.EnterStatValue(1, 2);
       c.EnterStatValue(2, 3);
       c.ExportAsASC(F, u"", 3);
     })},
    {"TKohonen::SaveAsXMLFile",
     [](const TNulNames& N) {
       return WriterRefuses(N, [](const String& F) {
         // A newly constructed object is enough, because the case is about the file name and not
         // about what the network has learned.
         TKohonen k(nullptr);
         k.SaveAsXMLFile(F, u"k");
         return false;
       });
     }},
    {"TKohonen::LoadFromXMLFile",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TKohonen k(nullptr);
         // The load's result alone is returned, without any contents beside it. The check
         // therefore rests on the good file giving a different result from the refused name.
         return k.LoadFromXMLFile(F, u"k");
       });
     },
     Victim([](const String& F) {
       TKohonen k(nullptr);
       k.SaveAsXMLFile(F, u"k");
     })},
    {"TMemBasedLearner::StoreModelXML",
     [](const TNulNames& N) {
       return WriterRefuses(N, [](const String& F) {
         TMemBasedLearner l(nullptr);
         l.StoreModelXML(F, u"l");
         return false;
       });
     }},
    {"TMemBasedLearner::LoadModelXML",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TMemBasedLearner l(nullptr);
         String id;
         // The identifier is an output here, where the loaders above take it as an input. The
         // stored "l" should come back with the good file, while the string starts empty for each
         // name.
         const Integer st = l.LoadModelXML(F, id);
         return std::make_pair(st, id);
       });
     },
     Victim([](const String& F) {
       TMemBasedLearner l(nullptr);
       l.StoreModelXML(F, u"l");
     })},
    {"TMemBasedLearner::StoreModelBin",
     [](const TNulNames& N) {
       return WriterRefuses(N, [](const String& F) {
         TMemBasedLearner l(nullptr);
         l.StoreModelBin(F, u"l");
         return false;
       });
     }},
    {"TMemBasedLearner::LoadModelBin",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TMemBasedLearner l(nullptr);
         String id;
         // The binary form is checked like the XML one, by status and identifier, but against a
         // file from StoreModelBin, since each loader must meet its own format.
         const Integer st = l.LoadModelBin(F, id);
         return std::make_pair(st, id);
       });
     },
     Victim([](const String& F) {
       TMemBasedLearner l(nullptr);
       l.StoreModelBin(F, u"l");
     })},
};

// All rows run inside this one test, so a gtest filter cannot pick out a single routine. A new
// routine that takes a file name needs a row in kCases, or an entry with its reason in
// kReachedThroughOthers if it can only be reached through a routine checked there.
TEST(NulFileNames, EveryNumericsRoutineRefusesANameHoldingANul) {
  test::CheckNulNames({"numerics"}, kCases, kReachedThroughOthers);
}

}  // namespace
}  // namespace kyt
