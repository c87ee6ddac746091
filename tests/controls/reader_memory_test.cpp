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

}  // namespace
}  // namespace kyt
