// The report list's CSV reader given files of many fields: the heap it holds at once stays
// within a small multiple of the file (peak_heap.h), also for a file it refuses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/KYT_replist.h"
#include "tests/support/kyt_test.h"
#include "tests/support/peak_heap.h"

namespace kyt {
namespace {

TEST(ReaderMemory, ACsvFileOfManyFieldsCostsASmallMultipleOfTheFile) {
  if (!test::HeapHooked()) GTEST_SKIP() << "the allocation hooks need the address sanitizer";
  constexpr std::size_t kBytes = std::size_t{2} << 20;
  std::string Rows;
  Rows.reserve(kBytes + 4);
  while (Rows.size() < kBytes) Rows += "1,\r\n";
  const struct {
    const char* Name;
    std::string File;
    Integer Result;  // of ImportCSV
    // The bound in file sizes: the text as 16-bit characters (two), the fields' texts beside
    // it (two), an index of eight bytes per field (up to eight, twelve while its array grows)
    // and the list's cells.
    double Files;
  } Cases[] = {
      // One record wider than the list may be (2^20 columns): refused once the limit is passed
      // (it was read whole first, each empty field a text of its own: 98 times the file).
      {"one record of two million fields", "a,b\r\n" + std::string(kBytes, ',') + "\r\n", -2, 20},
      // Two fields a record: each record held as a list of texts cost 29 times the file.
      {"half a million records of two fields", Rows, static_cast<Integer>(kBytes / 4), 20},
  };
  test::TempDir Dir;
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    Dir.Put("f.csv", c.File);
    TRLData d(nullptr);
    Integer Result = 0;
    const std::ptrdiff_t Peak =
        test::PeakHeapOf([&] { Result = d.ImportCSV(Dir.U("f.csv"), csvComma, false); });
    EXPECT_EQ(Result, c.Result);
    EXPECT_LE(static_cast<double>(Peak), c.Files * static_cast<double>(c.File.size()))
        << Peak / static_cast<double>(c.File.size()) << " times the file";
  }
}

// A report list document announces its dimensions and lists only the non-empty cells and the
// columns it names: a few hundred bytes may claim the largest sizes the reader takes (2^28
// cells of (columns + 1) times rows, at most 2^20 columns). Loading it keeps the sizes, names,
// formats, modes and cells and costs a fixed amount plus an amount per element read (it cost
// storage for every claimed cell and about 150 bytes for every claimed column).
TEST(ReaderMemory, AReportListCostsTheCellsThereNotTheCellsClaimed) {
  if (!test::HeapHooked()) GTEST_SKIP() << "the allocation hooks need the address sanitizer";
  constexpr Integer kWide = Integer{1} << 20;
  const struct {
    Integer Cols, Rows;
    Integer NamedCol;  // a column given a name, a format and check boxes
  } Cases[] = {
      {3000, 3000, 3000},
      {1, Integer{1} << 27, 1},
      {kWide, 255, kWide},  // (2^20 + 1) * 255 <= 2^28
      {16383, 16384, 8000},
  };
  test::TempDir Dir;
  for (const auto& c : Cases) {
    SCOPED_TRACE(std::to_string(c.Cols) + " x " + std::to_string(c.Rows));
    ASSERT_TRUE(TStringArray::XMLSizeAllowed(c.Cols, c.Rows));
    const std::string Named = std::to_string(c.NamedCol);
    const std::string File =
        "<replist sig=\"KYTLibSet\" vers=\"1.0\" id=\"X\"><numcols>" + std::to_string(c.Cols) +
        "</numcols><numrows>" + std::to_string(c.Rows) + "</numrows><colname ix=\"" + Named +
        "\">Wide</colname><columnformat ix=\"" + Named + "\">[s][90]</columnformat>" +
        "<checkedcolumn ix=\"" + Named + "\">1</checkedcolumn><cell ix=\"" + Named + "\" iy=\"" +
        std::to_string(c.Rows) + "\">Xlast</cell><cell ix=\"0\" iy=\"1\">hidden</cell>" +
        "</replist>";
    Dir.Put("claim", File);
    TRLData d(nullptr);
    bool Ok = false;
    const std::ptrdiff_t Peak =
        test::PeakHeapOf([&] { Ok = d.LoadFromXMLFile(Dir.U("claim"), u"X"); });
    ASSERT_TRUE(Ok);
    EXPECT_LE(Peak, (std::ptrdiff_t{1} << 20) + 64 * static_cast<std::ptrdiff_t>(File.size()))
        << Peak << " bytes for a file of " << File.size();
    EXPECT_EQ(d.NrOfColumns(), c.Cols);
    EXPECT_EQ(d.NrOfRows(), c.Rows);
    EXPECT_EQ(d.GetColName(c.NamedCol).Str(), "Wide");
    EXPECT_EQ(d.GetColumnFormat(c.NamedCol).Str(), "[s][90]");
    EXPECT_EQ(d.GetColCheckMode(c.NamedCol), cmBox);
    EXPECT_TRUE(d.GetElemChecked(c.NamedCol, c.Rows));
    EXPECT_EQ(d.Elem(c.NamedCol, c.Rows), u"last");
    EXPECT_EQ(d.Elem(0, 1), u"hidden");
    // The columns the document does not name keep what a new column gets.
    if (c.Cols > 1) {
      const Integer Other = c.NamedCol == 1 ? 2 : c.NamedCol - 1;
      EXPECT_EQ(d.GetColName(Other).Str(), "C-" + std::to_string(Other));
      EXPECT_EQ(d.GetColCheckMode(Other), cmNone);
      EXPECT_EQ(d.Elem(Other, c.Rows), u"");
    }
  }
}

}  // namespace
}  // namespace kyt
