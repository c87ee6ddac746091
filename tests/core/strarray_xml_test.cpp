#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/KYT_dstruct.h"
#include "platform/classes/textfile.h"

namespace kyt {
namespace {

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("kyt_strarray_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(TStringArrayXML, RoundTripWithSpecialCharacters) {
  const std::string path = TempPath("roundtrip.xml");
  TStringArray a(nullptr);
  a.Resize(3, 4);
  // Windows-1252 texts: markup characters, quotes, blanks around, 8-bit letters, an
  // ampersand that looks like an escape.
  const std::vector<std::vector<std::string>> texts = {
      {"col0", "", "a<b>c", "\"quoted\""},
      {"", "  blanks  ", "&amp; stays", "\xE9t\xE9 \x80"},
      {"x", "&", "<", ">"},
      {"", "", "", "it's"},
  };
  for (Integer r = 1; r <= 4; ++r)
    for (Integer c = 0; c <= 3; ++c) a.SetString(c, r, texts[r - 1][c]);
  a.SaveAsXMLFile(Utf8ToString(path), u"Table 1");

  const std::string file = FileBytes(path);
  EXPECT_EQ(file.rfind("<?xml version=\"1.0\"?>\r\n", 0), 0u);
  EXPECT_NE(file.find("<strarray sig=\"KYTLibSet\" vers=\"1.0\" id=\"Table 1\">"),
            std::string::npos);
  EXPECT_NE(file.find("a&lt;b&gt;c"), std::string::npos);
  EXPECT_NE(file.find("&amp;amp; stays"), std::string::npos);
  EXPECT_NE(file.find("&quot;quoted&quot;"), std::string::npos);
  EXPECT_NE(file.find("</strarray>"), std::string::npos);

  TStringArray b(nullptr);
  b.Resize(5, 9);
  b.Fill("old");
  ASSERT_TRUE(b.LoadFromXMLFile(Utf8ToString(path), u"table 1"));  // id case ignored
  EXPECT_EQ(b.NrOfColumns(), 3);
  EXPECT_EQ(b.NrOfRows(), 4);
  for (Integer r = 1; r <= 4; ++r)
    for (Integer c = 0; c <= 3; ++c) {
      SCOPED_TRACE(testing::Message() << c << "," << r);
      EXPECT_EQ(b.GetString(c, r).Str(), texts[r - 1][c]);
    }
  std::filesystem::remove(path);
}

TEST(TStringArrayXML, SortedTableIsWrittenInShownOrder) {
  const std::string path = TempPath("sorted.xml");
  TStringArray a(nullptr);
  a.Resize(1, 3);
  a.SetString(1, 1, "c");
  a.SetString(1, 2, "a");
  a.SetString(1, 3, "b");
  a.Sort(1, 0, true);
  a.SaveAsXMLFile(Utf8ToString(path), u"s");
  TStringArray b(nullptr);
  ASSERT_TRUE(b.LoadFromXMLFile(Utf8ToString(path), u"s"));
  EXPECT_EQ(b.GetString(1, 1).Str(), "a");
  EXPECT_EQ(b.GetString(1, 2).Str(), "b");
  EXPECT_EQ(b.GetString(1, 3).Str(), "c");
  std::filesystem::remove(path);
}

TEST(TStringArrayXML, SeveralElementsInOneFileAndMissingIds) {
  const std::string path = TempPath("several.xml");
  TStringArray a(nullptr), b(nullptr);
  a.SetString(1, 1, "first");
  b.Resize(2, 2);
  b.SetString(2, 2, "second");
  {
    TextFile f;
    f.AssignFile(Utf8ToString(path));
    f.Rewrite();
    a.WriteToOpenXMLFile(f, true, u"A");
    b.WriteToOpenXMLFile(f, false, u"B");
    f.CloseFile();
  }
  TStringArray r(nullptr);
  ASSERT_TRUE(r.LoadFromXMLFile(Utf8ToString(path), u"B"));
  EXPECT_EQ(r.NrOfColumns(), 2);
  EXPECT_EQ(r.GetString(2, 2).Str(), "second");
  ASSERT_TRUE(r.LoadFromXMLFile(Utf8ToString(path), u"A"));
  EXPECT_EQ(r.NrOfColumns(), 1);
  EXPECT_EQ(r.GetString(1, 1).Str(), "first");
  EXPECT_FALSE(r.LoadFromXMLFile(Utf8ToString(path), u"C"));
  // An element cut off before its end tag is not complete.
  std::string text = FileBytes(path);
  text.erase(text.rfind("</strarray>"));
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  EXPECT_FALSE(r.LoadFromXMLFile(Utf8ToString(path), u"B"));
  // Dimensions beyond the limits (2^20 columns; 2^28 cells counting column 0) are refused
  // before any storage is taken; the 2 x 2 table keeps its size.
  const struct {
    const char* dims;
  } huge[] = {{"<numcols>1048577</numcols>"},
              {"<numrows>89478486</numrows>"},  // 3 * 89478486 = 2^28 + 2
              {"<numrows>2147483647</numrows>"}};
  for (const auto& h : huge) {
    SCOPED_TRACE(h.dims);
    {
      std::ofstream out(path, std::ios::binary);
      out << "<strarray sig=\"KYTLibSet\" vers=\"1.0\" id=\"H\">\r\n"
          << h.dims << "\r\n</strarray>\r\n";
    }
    EXPECT_FALSE(r.LoadFromXMLFile(Utf8ToString(path), u"H"));
    EXPECT_EQ(r.NrOfColumns(), 2);
    EXPECT_EQ(r.NrOfRows(), 2);
  }
  std::filesystem::remove(path);
  EXPECT_THROW(r.LoadFromXMLFile(Utf8ToString(path), u"B"), EInOutError);
}

}  // namespace
}  // namespace kyt
