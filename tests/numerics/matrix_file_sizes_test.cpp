// The matrix, table, map and model writers refuse, before they write anything, a dense matrix or a
// table larger than their readers take (MaxMatFileColumns or MaxTableFileColumns columns,
// MaxMatFileCells cells), so that nothing is written that cannot be read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "numerics/KYT_datatable.h"
#include "numerics/KYT_kohonen.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_membl.h"
#include "platform/classes/streams.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// "<Writer>: the sizes <sizes> exceed ..." as the writers raise it.
String TooLarge(const String& Writer, const String& Sizes) {
  return Writer + u": the sizes " + Sizes +
         u" exceed what the readers of the file take (at most 1048576 columns and 16777216 "
         u"cells).";
}

TEST(MatrixFileSizes, WritersRefuseWhatTheirReadersRefuse) {
  const test::TempDir Dir;
  // 2^20 + 1 columns: one more than the readers take.
  TMatrix Wide(nullptr);
  Wide.Resize(MaxMatFileColumns + 1, 1);
  const String WideSizes = u"1048577 x 1";
  KYT_EXPECT_RAISES(Wide.SaveAsXMLFile(Dir.U("w.xml"), u"m"), EKYTMatrixError,
                    TooLarge(u"TMatrix", WideSizes));
  TMemoryStream S;
  KYT_EXPECT_RAISES(Wide.WriteToXMLStream(S, true, u"m"), EKYTMatrixError,
                    TooLarge(u"TMatrix", WideSizes));
  KYT_EXPECT_RAISES(Wide.SaveToStream(S, 1, 1, MaxMatFileColumns + 1, 1), EKYTMatrixError,
                    TooLarge(u"SaveToStream", WideSizes));
  EXPECT_EQ(S.Size(), 0);
  EXPECT_FALSE(Wide.StoreOnFile(1, 1, MaxMatFileColumns + 1, 1, Dir.U("w.txt")));
  // A block within the limits of a matrix beyond them: the reader resizes to HiC x HiR.
  EXPECT_FALSE(
      Wide.StoreOnFile(MaxMatFileColumns + 1, 1, MaxMatFileColumns + 1, 1, Dir.U("w.txt")));
  EXPECT_TRUE(Wide.StoreOnFile(1, 1, 2, 1, Dir.U("small.txt")));
  // 4097 x 4097 cells: more than 2^24.
  TIntMatrix Large(nullptr);
  Large.Resize(4097, 4097);
  KYT_EXPECT_RAISES(Large.SaveAsXMLFile(Dir.U("l.xml"), u"m"), EKYTMatrixError,
                    TooLarge(u"TIntMatrix", u"4097 x 4097"));
  EXPECT_FALSE(Large.StoreOnFile(1, 1, 4097, 4097, Dir.U("l.txt")));
  // Three dimensions: the columns alone.
  TMat3D Deep(nullptr);
  Deep.Resize(MaxMatFileColumns + 1, 1, 1);
  KYT_EXPECT_RAISES(Deep.SaveAsXMLFile(Dir.U("d.xml"), u"m"), EKYTMatrixError,
                    TooLarge(u"TMat3D", u"1048577 x 1 x 1"));
  // A table of 2^14 + 1 columns: one more than the table readers take.
  TDataTable Table(nullptr);
  Table.SetName(u"Table");
  Table.Resize(MaxTableFileColumns + 1, 1);
  const String TableTooLarge =
      u"Component \"Table\": the table's 16385 x 1 cells exceed what the readers of the file take "
      u"(at most 16384 columns and 16777216 cells).";
  KYT_EXPECT_RAISES(Table.SaveAsXMLFile(Dir.U("t.xml"), -1, u"t"), EKYTDataTableError,
                    TableTooLarge);
  // The text exports were written whole, and ImportASC (-9) and ImportFromCSV (-3) refused
  // them: they return the same message now, nothing written.
  EXPECT_EQ(Table.ExportAsASC(Dir.U("t.asc"), 3), TableTooLarge);
  EXPECT_EQ(Table.ExportAsASC(S, 3), TableTooLarge);
  EXPECT_EQ(S.Size(), 0);
  EXPECT_EQ(Table.ExportAsCSV(Dir.U("t.csv"), 3, csvComma, true, true), TableTooLarge);
  // Nothing was written but the small block.
  std::vector<std::string> Names;
  for (const auto& e : std::filesystem::directory_iterator(Dir.Path()))
    Names.push_back(e.path().filename().string());
  EXPECT_EQ(Names, std::vector<std::string>{"small.txt"});
}

// The map's three sizes (columns, rows, weights per cell) against the dense-matrix limits; the
// previous file stays as it was.
TEST(MatrixFileSizes, KohonenWritersRefuseWhatTheirReaderRefuses) {
  const test::TempDir Dir;
  Dir.Put("k.xml", "previous");
  const struct {
    Integer X, Y, InSens;
    const char16_t* Sizes;
  } Cases[] = {
      {MaxMatFileColumns + 1, 1, 1, u"1048577 x 1 x 1"},
      // 4096 cells of 4097 input variables: 16781312 weights, more than 2^24 = 16777216.
      {1, 4096, 4097, u"1 x 4096 x 4097"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(StringToUtf8(c.Sizes));
    TKohonen K(nullptr);
    K.SetSizeX(c.X);
    K.SetSizeY(c.Y);
    K.SetNrOfInSens(c.InSens);
    KYT_EXPECT_RAISES(K.SaveAsXMLFile(Dir.U("k.xml"), u"k"), EKYTMatrixError,
                      TooLarge(u"TKohonen", c.Sizes));
    TMemoryStream S;
    KYT_EXPECT_RAISES(K.WriteToXMLStream(S, true, u"k"), EKYTMatrixError,
                      TooLarge(u"TKohonen", c.Sizes));
    EXPECT_EQ(S.Size(), 0);
    EXPECT_EQ(Dir.Get("k.xml"), "previous");
  }
}

// The binary model file holds at most 2^14 columns and 2^24 cells (a table is never smaller
// than 1 x 1, so the reader's lower limits cannot be met from here).
TEST(MatrixFileSizes, LearnerBinaryModelRefusesWhatItsReaderRefuses) {
  const test::TempDir Dir;
  Dir.Put("m.bin", "previous");
  const struct {
    Integer C, R;
  } Cases[] = {
      {MaxTableFileColumns + 1, 1},
      // 16384 * 1025 = 16793600 cells, more than 2^24 = 16777216.
      {MaxTableFileColumns, 1025},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(std::to_string(c.C) + " x " + std::to_string(c.R));
    TMemBasedLearner L(nullptr);
    L.SetName(u"L");
    L.ModelData->Resize(c.C, c.R);
    KYT_EXPECT_RAISES(L.StoreModelBin(Dir.U("m.bin"), u"d"), EKYTMemBasedLearnerError,
                      u"Component \"L\": the model's " + IntToStr(c.C) + u" x " + IntToStr(c.R) +
                          u" cells cannot be stored in a binary model file (1 .. 16384 columns, "
                          u"at least one row, at most 16777216 cells).");
    EXPECT_EQ(Dir.Get("m.bin"), "previous");
  }
}

}  // namespace
}  // namespace kyt
