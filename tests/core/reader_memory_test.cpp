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

// A feature matrix file lists only the values that are not empty: a header line of twenty bytes
// may claim the largest sizes the reader takes (2^24 values, 2^20 features). Loading it keeps
// the sizes and the values and costs an amount per line read, not storage for every value or
// feature claimed (it cost 32 bytes a value and a property object a feature: 320 MB for the
// first file below, 31 bytes long).
TEST(ReaderMemory, AFeatureMatrixCostsTheValuesThereNotTheSizesClaimed) {
  if (!test::HeapHooked()) GTEST_SKIP() << "the allocation hooks need the address sanitizer";
  const std::string Props =
      "#featdef 2 1\r\n1 fplFeatNum 7\r\n1 fplFeatName first\r\n1 fplFeatKind fkString\r\n"
      "1 fplComment \r\n1 fplPresets \r\n1 fplSorted FALSE\r\n2 fplFeatNum 8\r\n"
      "2 fplFeatName second\r\n2 fplFeatKind fkInteger\r\n2 fplComment \r\n2 fplPresets \r\n"
      "2 fplSorted TRUE\r\n";
  struct Value {
    Integer Feat, Obj;
    const char* Text;
  };
  const struct {
    const char* Name;
    std::string File;
    Integer Feats, Objs;
    std::vector<Value> Values;  // read back after the load, with the features' kinds
  } Cases[] = {
      {"three features, 3333333 objects, no values",
       "#featvals 3 3333333\r\n#featend\r\n",
       3,
       3333333,
       {}},
      {"two defined features, 2^23 objects (2^24 values)",
       Props + "#featvals 2 8388608\r\n2 8388608 -5\r\n1 1 corner\r\n1 4194304 mid\r\n#featend\r\n",
       2,
       Integer{1} << 23,
       {{2, Integer{1} << 23, "-5"}, {1, 1, "corner"}, {1, 4194304, "mid"}}},
      {"2^20 features without definitions, 16 objects",
       "#featvals 1048576 16\r\n1 16 x\r\n#featend\r\n",
       Integer{1} << 20,
       16,
       {}},
      {"two defined features, a million more announced by the values",
       Props + "#featvals 1000002 2\r\n2 2 9\r\n#featend\r\n",
       1000002,
       2,
       {{2, 2, "9"}}},
  };
  test::TempDir Dir;
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    Dir.Put("claim", c.File);
    TFeatureMatrix fm;
    Integer Result = -9;
    const std::ptrdiff_t Peak = PeakHeapOf([&] { Result = fm.Load(Dir.U("claim")); });
    ASSERT_EQ(Result, 0);
    EXPECT_LE(Peak, (std::ptrdiff_t{1} << 20) + 64 * static_cast<std::ptrdiff_t>(c.File.size()))
        << Peak << " bytes for a file of " << c.File.size();
    EXPECT_EQ(fm.NFeatures(), c.Feats);
    EXPECT_EQ(fm.NObjects(), c.Objs);
    for (const Value& v : c.Values) EXPECT_EQ(fm.FeatVal(v.Feat, v.Obj), Utf8ToString(v.Text));
    if (c.Feats == 2) {
      EXPECT_EQ(fm.FeatProps(1)->FeatName(), u"first");
      EXPECT_TRUE(fm.FeatProps(2)->Sorted());
    }
    if (!c.Values.empty()) EXPECT_EQ(fm.FeatVal(1, 2), u"");
  }
}

// The features that a matrix announces but has not used yet behave as cleared ones in every
// operation on features: found by the cleared name and number, shifted by insertions and
// removals, copied and written as cleared ones.
TEST(ReaderMemory, FeaturesAnnouncedButNotUsedAreClearedOnes) {
  TFeatureMatrix fm;
  fm.Resize(5, 3);
  fm.FeatProps(2)->SetFeatName(u"B");
  fm.FeatProps(2)->SetFeatKind(fkString);
  TFeatMatProps* B = fm.FeatProps(2);
  fm.SetFeatVal(2, 3, u"b3");
  EXPECT_EQ(fm.FindFeatName(u"b"), 2);
  EXPECT_EQ(fm.FindFeatName(u"UNDEFINED"), 1);
  fm.FeatProps(1)->SetFeatName(u"A");
  EXPECT_EQ(fm.FindFeatName(u"undefined"), 3);
  EXPECT_EQ(fm.FindFeatNum(0), 1);
  fm.InsertFeature(1);  // A and B move to 2 and 3; the property objects stay in place
  EXPECT_EQ(fm.NFeatures(), 6);
  EXPECT_EQ(fm.FeatProps(2)->FeatName(), u"A");
  EXPECT_EQ(fm.FeatProps(3)->FeatName(), u"B");
  EXPECT_EQ(fm.FeatProps(2), B);
  EXPECT_EQ(fm.FeatVal(3, 3), u"b3");
  EXPECT_EQ(fm.FeatProps(1)->FeatName(), u"undefined");
  EXPECT_EQ(fm.FindFeatName(u"undefined"), 1);
  fm.RemoveFeature(2);  // B moves back to 2, the feature after it is a cleared one
  EXPECT_EQ(fm.FeatProps(2)->FeatName(), u"B");
  EXPECT_EQ(fm.FeatProps(3)->FeatName(), u"undefined");
  EXPECT_EQ(fm.FeatVal(2, 3), u"b3");
  fm.InsertObject(1);
  EXPECT_EQ(fm.FeatVal(2, 4), u"b3");
  fm.RemoveObject(2);
  EXPECT_EQ(fm.FeatVal(2, 3), u"b3");
  fm.SetNObjs(2);
  fm.SetNObjs(3);
  EXPECT_EQ(fm.FeatVal(2, 3), u"");
  TFeatureMatrix copy;
  copy.Resize(9, 1);
  copy.FeatProps(4)->SetFeatName(u"gone");
  copy.Assign(&fm);
  EXPECT_EQ(copy.NFeatures(), 5);
  EXPECT_EQ(copy.FeatProps(2)->FeatName(), u"B");
  EXPECT_EQ(copy.FindFeatName(u"gone"), -1);
  test::TempDir Dir;
  fm.Save(Dir.U("m"));
  const std::string Cleared =
      " fplFeatNum 0\r\n5 fplFeatName undefined\r\n5 fplFeatKind "
      "fkUndefined\r\n5 fplComment \r\n5 fplPresets \r\n5 fplSorted FALSE\r\n";
  EXPECT_NE(Dir.Get("m").find("\r\n5" + Cleared + "#featvals 5 3\r\n#featend"), std::string::npos)
      << Dir.Get("m");
}

}  // namespace
}  // namespace kyt
