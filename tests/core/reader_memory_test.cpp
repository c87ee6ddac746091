// Readers given a file of one huge line (a value as long as the file): the heap they hold at
// once stays within a small multiple of the file. The measure is the largest number of heap
// bytes live at one time during the load, above those live before it, counted through the
// address sanitizer's allocation hooks.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "core/KYT_dstruct.h"
#include "core/KYT_kytbase_textlabel.h"
#include "core/KYT_kytcolors.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "tests/support/kyt_test.h"
#include "tests/support/peak_heap.h"

namespace kyt {
namespace {

using test::PeakHeapOf;
using test::Unmeasured;

constexpr std::size_t kValue = std::size_t{8} << 20;  // the huge value's bytes

struct Case {
  std::string Name;
  std::string File;  // one line but for the palettes, which are line based
  std::function<bool(const String& Path)> Load;
  // The bound in file sizes. A read buffer that holds the whole line doubles as it grows, so
  // that it takes up to two file sizes, and three while a growth moves it (the sanitizer's
  // realloc always moves); a value read as text takes two (16-bit characters).
  double Files;
};

TEST(ReaderMemory, AHugeValueCostsASmallMultipleOfTheFile) {
  if (!test::HeapHooked()) GTEST_SKIP() << "the allocation hooks need the address sanitizer";
  const std::string A(kValue, 'A');
  std::vector<Case> Cases = {
      {"TStringArray (a cell keeps 255 characters: the text is refused)",
       "<strarray sig=\"KYTLibSet\" vers=\"1.0\" id=\"X\"><numcols>1</numcols><numrows>1"
       "</numrows><cell c=\"1\" r=\"1\">" +
           A + "</cell></strarray>",
       [](const String& Path) {
         TStringArray a(nullptr);
         a.Resize(1, 1);
         a.SetString(1, 1, "old");
         return !a.LoadFromXMLFile(Path, u"X") && a.GetString(1, 1).Str() == "old";
       },
       2.25},  // the text, converted while it is read (it was 3: the buffer holding the line
               // whole; 6 before that: the text whole, a copy unescaped, one of 8 bits)
      {"TColorArray, a comment after the header", "1 1 " + A + "\r\nFF\r\n",
       [](const String& Path) {
         TColorArray p;
         return p.LoadFromFile(Path, true) && p.Size() == 1;
       },
       0.5},  // the comment is passed over in the buffer's steps (it was 4: held as text)
      {"TColorArray, blanks before a colour", "1 1\r\n" + std::string(kValue, ' ') + "FF\r\n",
       [](const String& Path) {
         TColorArray p;
         return p.LoadFromFile(Path, true) && p.Size() == 1;
       },
       3.5},  // the buffer holds the line (it was 5: the line held as text, twice)
  };
  // The text alone, and with a reference in its middle: unescaped where it is read (it was 4.1:
  // an unescaped copy beside it).
  const std::string Half(kValue / 2, 'A');
  for (const auto& [Form, Text, Length] :
       {std::tuple{"", A, kValue},
        std::tuple{", a reference in the text", Half + "&amp;" + Half, kValue + 1}}) {
    const std::size_t Size = Length;
    Cases.push_back({std::string("TCustomTextLabel") + Form,
                     "<custtextlbl sig=\"KYTLibSet\" vers=\"1.0\" id=\"X\"><caption>" + Text +
                         "</caption></custtextlbl>",
                     [Size](const String& Path) {
                       TCustomTextLabel l;
                       TextFile F;
                       F.AssignFile(Path);
                       F.Reset();
                       const bool Ok = l.ReadFromOpenXMLFile(F, u"X");
                       F.CloseFile();
                       return Ok && l.Caption().size() == Size;
                     },
                     2.25});  // the caption, converted while it is read (it was 4: the line held
                              // whole in the buffer beside it)
    Cases.push_back(
        {std::string("TAssocArray") + Form,
         "<assocarray sig=\"KYTLibSet\" vers=\"1.0\" id=\"X\"><numentries>1</numentries>"
         "<assoc key=\"k\" type=\"258\">" +
             Text + "</assoc></assocarray>",
         [Size](const String& Path) {
           TAssocArray a;
           TFileStream S(Path, fmOpenRead);
           return a.ReadFromXMLStream(S, u"X") &&
                  Unmeasured([&] { return a.ResolveAsString(u"k").size() == Size; });
         },
         2.25});  // the text, converted while it is read and moved into the value (it was 6:
                  // the line held whole by the root search, the text copied into the value)
  }
  test::TempDir Dir;
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Dir.Put("huge", c.File);
    bool Ok = false;
    const std::ptrdiff_t Peak = PeakHeapOf([&] { Ok = c.Load(Dir.U("huge")); });
    EXPECT_TRUE(Ok);
    EXPECT_LE(static_cast<double>(Peak), c.Files * static_cast<double>(c.File.size()))
        << Peak / static_cast<double>(c.File.size()) << " times the file";
  }
}

// A string table element announces its dimensions and lists only the cells that hold text: a
// few hundred bytes may claim the largest sizes the reader takes (2^28 cells of (columns + 1)
// times rows). Loading it keeps the sizes and the cells and costs a fixed amount (the table's
// index of its cell blocks, at most half a megabyte at those sizes) plus an amount per cell
// read, not storage for every cell claimed (it cost 4 bytes a cell: 1 GiB at the limit).
TEST(ReaderMemory, AStringTableCostsTheCellsThereNotTheCellsClaimed) {
  if (!test::HeapHooked()) GTEST_SKIP() << "the allocation hooks need the address sanitizer";
  struct Cell {
    Integer C, R;
    std::string Text;
  };
  const struct {
    Integer Cols, Rows;
    std::vector<Cell> Cells;
  } Cases[] = {
      {3000, 3000, {{3000, 3000, "corner"}, {0, 1, "first"}}},
      {1, Integer{1} << 27, {{0, 1, "a"}, {1, Integer{1} << 26, "b"}, {1, Integer{1} << 27, "c"}}},
      // (2^20 + 1) * 255 <= 2^28
      {Integer{1} << 20, 255, {{Integer{1} << 20, 255, "x"}, {0, 1, "y"}, {524288, 128, "z"}}},
      {16383, 16384, {{16383, 16384, "p"}, {8000, 1, "q"}, {1, 9000, "r"}}},
  };
  test::TempDir Dir;
  for (const auto& c : Cases) {
    SCOPED_TRACE(std::to_string(c.Cols) + " x " + std::to_string(c.Rows));
    ASSERT_TRUE(TStringArray::XMLSizeAllowed(c.Cols, c.Rows));
    std::string File = "<strarray sig=\"KYTLibSet\" vers=\"1.0\" id=\"X\"><numcols>" +
                       std::to_string(c.Cols) + "</numcols><numrows>" + std::to_string(c.Rows) +
                       "</numrows>";
    for (const Cell& e : c.Cells)
      File += "<cell c=\"" + std::to_string(e.C) + "\" r=\"" + std::to_string(e.R) + "\">" +
              e.Text + "</cell>";
    File += "</strarray>";
    Dir.Put("claim", File);
    TStringArray a(nullptr);
    bool Ok = false;
    const std::ptrdiff_t Peak = PeakHeapOf([&] { Ok = a.LoadFromXMLFile(Dir.U("claim"), u"X"); });
    ASSERT_TRUE(Ok);
    EXPECT_LE(Peak, (std::ptrdiff_t{1} << 20) + 64 * static_cast<std::ptrdiff_t>(File.size()))
        << Peak << " bytes for a file of " << File.size();
    EXPECT_EQ(a.NrOfColumns(), c.Cols);
    EXPECT_EQ(a.NrOfRows(), c.Rows);
    for (const Cell& e : c.Cells) EXPECT_EQ(a.GetString(e.C, e.R).Str(), e.Text);
    EXPECT_EQ(a.GetString(c.Cols, 1).Str(), "");
    EXPECT_EQ(a.GetString(0, c.Rows).Str(), "");
  }
}

}  // namespace
}  // namespace kyt
