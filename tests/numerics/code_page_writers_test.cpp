// The class check of the numerics' writers of 8-bit Windows-1252 formats without an escape
// (ASC and CSV files, the array text file, the headers of block files, the learner's binary
// model); see tests/support/code_page_writers.h.
#include "tests/support/code_page_writers.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "datatable_test_util.h"
#include "numerics/KYT_datatable.h"
#include "numerics/KYT_math2.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_membl.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/KYT_vector.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/codepage.h"

namespace kyt {
namespace {

using test::Raised;
using test::Returned;
using test::TCodePageTrial;

// A new matrix takes SetVal(1, 1) without a Resize before it, so this relies on cell (1, 1)
// existing after construction. One filled cell gives the exports something to write beside the
// text on trial.
std::unique_ptr<TMatrix> Matrix1() {
  auto m = std::make_unique<TMatrix>(nullptr);
  m->SetVal(1, 1, 1.5);
  return m;
}

// The whole-number counterpart of Matrix1, for the writers that TIntMatrix has of its own; it
// relies on cell (1, 1) in the same way.
std::unique_ptr<TIntMatrix> IntMatrix1() {
  auto m = std::make_unique<TIntMatrix>(nullptr);
  m->SetVal(1, 1, 7);
  return m;
}

// Builds one trial for each text that a writer puts into its output: the source file that holds
// the writer, the writer's name, the text's role, and a function that writes to path P with T in
// that role. Other texts passed along are plain ASCII ("c", "id"), so a report can be traced to T
// alone. Each function builds its own objects, so no state passes between runs. Raised is given
// the call to run, for writers whose report is an exception; Returned is given the String that a
// writer hands back.
std::vector<TCodePageTrial> Trials() {
  using R = std::optional<String>;
  // These paths are shared by several trials. They also serve the scope check at the end, which
  // works with source files, so a path has to follow its writer when that moves to another file.
  const char* const MatrixIO = "numerics/matrix/matrix_io.cpp";
  const char* const Table = "numerics/datatable/datatable_text.cpp";
  const char* const Block = "numerics/detail/blockfile.cpp";
  return {
      {MatrixIO, "TMatrix.ExportAsASC", "title",
       [](const String& P, const String& T) -> R {
         return Raised([&] { Matrix1()->ExportAsASC(P, 3, T); });
       }},
      {MatrixIO, "TMatrix.ExportAsASC column names", "column name 1",
       [](const String& P, const String& T) -> R {
         // The first of the three lists holds the column names. T goes there while the title stays
         // a plain "c", which keeps this trial apart from the title's.
         return Raised([&] { Matrix1()->ExportAsASC(P, 3, u"c", TStr2DArray{{T}, {}, {}}); });
       }},
      {MatrixIO, "TIntMatrix.ExportAsASC row names", "row name 1",
       [](const String& P, const String& T) -> R {
         // Row names are the second list, so T moves one place along from the column name trial.
         return Raised([&] { IntMatrix1()->ExportAsASC(P, u"c", TStr2DArray{{}, {T}, {}}); });
       }},
      {MatrixIO, "TVector.ExportAsASC", "title",
       [](const String& P, const String& T) -> R {
         return Raised([&] { TVector(nullptr).ExportAsASC(P, 3, T); });
       }},
      {MatrixIO, "TIntVector.ExportAsASC", "title",
       [](const String& P, const String& T) -> R {
         return Raised([&] { TIntVector(nullptr).ExportAsASC(P, T); });
       }},
      {"numerics/math2/curvefit_asc.cpp", "TCurveFit.ExportAsASC", "title",
       [](const String& P, const String& T) -> R {
         // The fit gets one data point, (1.5, 2.5), before the export, so there is data to write
         // below the title.
         TCurveFit c(nullptr);
         c.EnterStatValue(1.5, 2.5);
         return Returned(c.ExportAsASC(P, T, 3));
       }},
      {Table, "TDataTable.ExportAsASC", "title",
       [](const String& P, const String& T) -> R {
         auto t = test::MakeTable({{1.5}});
         // ExportAsASC of a table has no title parameter: the title is the table's comment, which
         // therefore has to be set before the export.
         t->SetComment(T);
         return Returned(t->ExportAsASC(P, 3));
       }},
      {Table, "TDataTable.ExportAsASC column names", "column name 1",
       [](const String& P, const String& T) -> R {
         return Returned(test::MakeTable({{1.5}})->ExportAsASC(P, 3, TStr2DArray{{T}, {}, {}}));
       }},
      {Table, "TDataTable.ExportAsASC on a stream", "title",
       [](const String& P, const String& T) -> R {
         auto t = test::MakeTable({{1.5}});
         t->SetComment(T);
         TMemoryStream m;
         const String e = t->ExportAsASC(m, 3);
         // A stream has no previous file to keep, so its bytes are copied to P to make them
         // visible there. If the export wrote nothing, P is not touched and still holds what it
         // held before; the report in e is returned either way.
         if (m.Size() > 0) m.SaveToFile(P);  // what the stream got
         return Returned(e);
       }},
      {Table, "TDataTable.ExportAsASC on a text file", "title",
       [](const String& P, const String& T) -> R {
         auto t = test::MakeTable({{1.5}});
         t->SetComment(T);
         // The caller opens and closes the text file for this overload, so all the steps run
         // inside Raised. CloseFile comes after the export because the text must be complete
         // before the file is closed.
         return Raised([&] {
           TextFile F;
           F.AssignFile(P);
           F.Rewrite();
           t->ExportAsASC(F, 3);
           F.CloseFile();
         });
       }},
      {Table, "TDataTable.ExportAsCSV comment", "comment",
       [](const String& P, const String& T) -> R {
         auto t = test::MakeTable({{1.5}});
         t->SetComment(T);
         return Returned(t->ExportAsCSV(P, 0, csvComma, true, true, false, true));
       }},
      {Table, "TDataTable.ExportAsCSV with OnExportText", "row name 1",
       [](const String& P, const String& T) -> R {
         auto t = test::MakeTable({{1.5}});
         // The handler replaces just the texts offered with Mode 2, the row names, and leaves the
         // others as the table made them. It holds T by reference, which is valid because the
         // table and its handler end with this call.
         t->OnExportText = [&T](TObject*, Integer Mode, Integer, String& Text) {
           if (Mode == 2) Text = T;
         };
         return Returned(t->ExportAsCSV(P, 0, csvComma, true, true));
       }},
      {Block, "TMatrix.SaveBinary", "data identifier",
       [](const String& P, const String& T) -> R {
         auto m = Matrix1();
         // The data identifier is a property of the matrix and not an argument of SaveBinary, so
         // it is set first.
         m->SetDataID(T);
         return Raised([&] { m->SaveBinary(P); });
       }},
      {Block, "TIntMatrix.SaveBinary", "data identifier",
       [](const String& P, const String& T) -> R {
         auto m = IntMatrix1();
         m->SetDataID(T);
         return Raised([&] { m->SaveBinary(P); });
       }},
      {Block, "TMat3D.SaveBinary", "data identifier",
       [](const String& P, const String& T) -> R {
         // Saved as constructed, with no cell set: the trial is about the identifier in the
         // header, not about the values.
         TMat3D m(nullptr);
         m.SetDataID(T);
         return Raised([&] { m.SaveBinary(P); });
       }},
      {Block, "SaveBinaryArray", "data identifier",
       [](const String& P, const String& T) -> R {
         // The free function has no object to carry an identifier, so T is passed directly as the
         // last argument.
         return Raised([&] { SaveBinaryArray(P, TDouble2DArray{{1.5}}, T); });
       }},
      {"numerics/matrix/mat4d_blockfile.cpp", "TMat4D.SaveBinary", "data identifier",
       [](const String& P, const String& T) -> R {
         TMat4D m(nullptr);
         m.SetDataID(T);
         return Raised([&] {
           // SaveBinary also has a result code, which Raised would not see. A code other than 0 is
           // recorded as a failure of its own, so it can't pass for a successful write.
           if (m.SaveBinary(P, 0, 0) != 0) ADD_FAILURE() << "SaveBinary failed";
         });
       }},
      {"numerics/openarrays/file.cpp", "StoreArray", "comment",
       [](const String& P, const String& T) -> R {
         return Raised([&] {
           // As with TMat4D, a result code other than 0 is made a test failure in its own right,
           // apart from any exception.
           if (StoreArray(P, TDoubleArray{1.5}, T) != 0) ADD_FAILURE() << "StoreArray failed";
         });
       }},
      {"numerics/membl/membl_files.cpp", "TMemBasedLearner.StoreModelBin comment", "comment",
       [](const String& P, const String& T) -> R {
         TMemBasedLearner L(nullptr);
         // The model file holds three texts, the comment, the model name and the data identifier.
         // Each has its own trial, since a check made on one of them says nothing about the other
         // two.
         L.SetComment(T);
         return Raised([&] { L.StoreModelBin(P, u"id"); });
       }},
      {"numerics/membl/membl_files.cpp", "TMemBasedLearner.StoreModelBin model name", "model name",
       [](const String& P, const String& T) -> R {
         TMemBasedLearner L(nullptr);
         L.SetModelName(T);
         return Raised([&] { L.StoreModelBin(P, u"id"); });
       }},
      {"numerics/membl/membl_files.cpp", "TMemBasedLearner.StoreModelBin data identifier",
       "data identifier",
       [](const String& P, const String& T) -> R {
         return Raised([&] { TMemBasedLearner(nullptr).StoreModelBin(P, T); });
       }},
  };
}

TEST(CodePageWriters, ReportACharacterBeyondTheCodePageAndKeepThePreviousFile) {
  test::ExpectCodePageReports(Trials());
}

// The library sources that convert text to Windows-1252 or write a text file, and are no
// writer of such a format, each with the reason.
const std::map<std::string, std::string>& LeftOut() {
  // Keys are source paths spelled as in Trials, and each value is the reason for leaving the
  // source out. A reason that names a test depends on that test still existing under that name.
  static const std::map<std::string, std::string> m = {
      {"numerics/datatable/datatable_xml.cpp",
       "the table's XML writers write a character the coding lacks as a character reference "
       "(WritersReaders.TextsComeBackAsTheFormatHoldsThem); the reader turns names read into the "
       "table's code-page names"},
      {"numerics/matrix/matrix_io.h",
       "the matrices' XML files, which write character references "
       "(WritersReaders.TextsComeBackAsTheFormatHoldsThem)"},
      {"numerics/matrix/intmatrix_files.cpp",
       "StoreSparseMat writes numbers only; ExportAsASC writes through matrix_io.cpp"},
      {"numerics/vector/vector_textfile.inl", "StoreOnFile writes numbers only"},
      {"numerics/statis/crossval.cpp",
       "writes nothing: LoadPLSModelComment turns a comment read as code-page characters back "
       "into its bytes to read them as UTF-8 (a file with a byte order mark)"},
  };
  return m;
}

// Passes the numerics directory with both lists, so that a source which starts converting text
// needs either a trial or an entry in LeftOut.
TEST(CodePageWriters, EverySourceThatConvertsIsTriedOrLeftOutWithAReason) {
  test::ExpectCodePageScope({"numerics"}, Trials(), LeftOut());
}

}  // namespace
}  // namespace kyt
