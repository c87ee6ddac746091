#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "core/KYT_dstruct.h"
#include "platform/classes/textfile.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(TStringArrayXML, RoundTripWithSpecialCharacters) {
  const test::TempDir dir;
  const std::string path = dir.Path("roundtrip.xml");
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
  EXPECT_EQ(file.rfind("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n", 0), 0u);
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
}

TEST(TStringArrayXML, SortedTableIsWrittenInShownOrder) {
  const test::TempDir dir;
  const std::string path = dir.Path("sorted.xml");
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
}

TEST(TStringArrayXML, SeveralElementsInOneFileAndMissingIds) {
  const test::TempDir dir;
  const std::string path = dir.Path("several.xml");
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
  EXPECT_EQ(r.NrOfColumns(), 1);  // and leaves the table as it was
  EXPECT_EQ(r.GetString(1, 1).Str(), "first");
  // Dimensions beyond the limits (2^20 columns; 2^28 cells counting column 0) are refused
  // before any storage is taken; a 2 x 2 table keeps its size.
  r.Resize(2, 2);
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

// A table wider than its readers take (2^20 columns) was written, and its own reader refused
// the file. The writers refuse it before anything is written; the widest table the readers take
// is written and read back.
TEST(TStringArrayXML, ATableTheReaderRefusesIsNotWritten) {
  const test::TempDir d;
  const struct {
    Integer Cols;
    bool Written;
  } cases[] = {{TStringArray::MaxXMLColumns, true}, {TStringArray::MaxXMLColumns + 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Cols);
    d.Put("t.xml", "previous");
    TStringArray a;
    ASSERT_TRUE(a.Resize(c.Cols, 1));
    a.SetString(c.Cols, 1, "last");
    if (!c.Written) {
      EXPECT_THROW(a.SaveAsXMLFile(d.U("t.xml"), u"t"), EKYTDStructError);
      EXPECT_EQ(d.Get("t.xml"), "previous");
      TextFile f;
      f.AssignFile(d.U("open.xml"));
      f.Rewrite();
      EXPECT_THROW(a.WriteToOpenXMLFile(f, true, u"t"), EKYTDStructError);
      f.CloseFile();
      EXPECT_EQ(d.Get("open.xml"), "");
      continue;
    }
    a.SaveAsXMLFile(d.U("t.xml"), u"t");
    TStringArray b;
    ASSERT_TRUE(b.LoadFromXMLFile(d.U("t.xml"), u"t"));
    EXPECT_EQ(b.NrOfColumns(), c.Cols);
    EXPECT_EQ(b.GetString(c.Cols, 1).Str(), "last");
  }
}

TEST(TStringArrayXML, ElementsTakeEffectOnlyWhenComplete) {
  // The table before each read: 2 columns, 3 rows, "old" in every cell. The element holds the
  // lines of Body after its start tag, then its end tag when End is true.
  struct Case {
    const char* Name;
    std::string Body;
    bool End;
    bool Ok;
    Integer Cols, Rows;
    std::vector<std::string> Cells;  // "c,r=text" of every cell expected non-empty
  };
  const std::vector<std::string> old = {"0,1=old", "1,1=old", "2,1=old", "0,2=old", "1,2=old",
                                        "2,2=old", "0,3=old", "1,3=old", "2,3=old"};
  const Case cases[] = {
      {"dimensions and cells",
       "<numcols>1</numcols><numrows>2</numrows>"
       "<cell c=\"1\" r=\"2\">new</cell><cell c=\"0\" r=\"1\">n0</cell>",
       true,
       true,
       1,
       2,
       {"0,1=n0", "1,2=new"}},
      // A cell that cannot be placed, an index or size that is no Integer (2^32+1 would wrap to
      // 1), an element the table does not know: the element is refused.
      {"a cell right of the announced columns",
       "<numcols>1</numcols><numrows>2</numrows><cell c=\"2\" r=\"1\">x</cell>", true, false, 2, 3,
       old},
      {"a cell below the announced rows",
       "<numcols>1</numcols><numrows>2</numrows><cell c=\"1\" r=\"3\">y</cell>", true, false, 2, 3,
       old},
      {"a cell in row 0", "<numcols>1</numcols><numrows>2</numrows><cell c=\"1\" r=\"0\">z</cell>",
       true, false, 2, 3, old},
      {"a column 2^32+1", "<cell c=\"4294967297\" r=\"1\">x</cell>", true, false, 2, 3, old},
      {"a row -2^31-1", "<cell c=\"1\" r=\"-2147483649\">x</cell>", true, false, 2, 3, old},
      {"columns 2^32+1", "<numcols>4294967297</numcols><numrows>1</numrows>", true, false, 2, 3,
       old},
      {"rows 2^31", "<numcols>1</numcols><numrows>2147483648</numrows>", true, false, 2, 3, old},
      {"an element the table does not know",
       "<numcols>1</numcols><numrows>1</numrows><group><cell c=\"1\" r=\"1\">x</cell></group>",
       true, false, 2, 3, old},
      {"a dimension drops the cells before it",
       "<numcols>1</numcols><cell c=\"1\" r=\"1\">early</cell><numrows>1</numrows>"
       "<cell c=\"0\" r=\"1\">late</cell>",
       true,
       true,
       1,
       1,
       {"0,1=late"}},
      {"without dimensions the cells go into the table as it is",
       "<cell c=\"2\" r=\"3\">new</cell>\r\n<cell c=\"1\" r=\"1\"></cell>",
       true,
       true,
       2,
       3,
       {"0,1=old", "2,1=old", "0,2=old", "1,2=old", "2,2=old", "0,3=old", "1,3=old", "2,3=new"}},
      // Announcing 40 million rows in a few bytes claims nothing while the element is read:
      // cut off before its end tag it leaves the table as it was.
      {"cut off after a huge dimension", "<numcols>1</numcols><numrows>40000000</numrows>", false,
       false, 2, 3, old},
      {"cut off after cells",
       "<numcols>1</numcols><numrows>1</numrows><cell c=\"1\" r=\"1\">a</cell>", false, false, 2, 3,
       old},
      {"zero rows", "<numrows>0</numrows><cell c=\"1\" r=\"1\">a</cell>", true, false, 2, 3, old},
      {"negative columns", "<numcols>-4</numcols>", true, false, 2, 3, old},
  };
  kyt::test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    dir.Put("t.xml", "<strarray sig=\"KYTLibSet\" vers=\"1.0\" id=\"T\">\r\n" + c.Body +
                         (c.End ? "\r\n</strarray>\r\n" : "\r\n"));
    TStringArray t(nullptr);
    t.Resize(2, 3);
    t.Fill("old");
    EXPECT_EQ(t.LoadFromXMLFile(dir.U("t.xml"), u"T"), c.Ok);
    EXPECT_EQ(t.NrOfColumns(), c.Cols);
    EXPECT_EQ(t.NrOfRows(), c.Rows);
    std::vector<std::string> cells;
    for (Integer r = 1; r <= t.NrOfRows(); ++r)
      for (Integer col = 0; col <= t.NrOfColumns(); ++col)
        if (t.GetString(col, r).Length() > 0)
          cells.push_back(std::to_string(col) + "," + std::to_string(r) + "=" +
                          t.GetString(col, r).Str());
    std::vector<std::string> expect = c.Cells;
    std::sort(cells.begin(), cells.end());
    std::sort(expect.begin(), expect.end());
    EXPECT_EQ(cells, expect);
  }
}

// A cell keeps 255 characters and a longer text is refused; of a long text only a head is
// converted to measure it. The head reaches past references, CDATA sections and UTF-8 sequences
// that a cut would split, so that a text of exactly 255 characters is read whole and one of 256
// refused whatever its form (Python: html.unescape for the references, the section's
// characters as they stand).
TEST(TStringArrayXML, ALongCellIsMeasuredByItsWholeText) {
  const std::string Body =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<strarray sig=\"KYTLibSet\" vers=\"1.0\" id=\"T\"><numcols>1</numcols>"
      "<numrows>1</numrows><cell c=\"1\" r=\"1\">";
  const std::string End = "</cell></strarray>\r\n";
  const auto Repeat = [](const std::string& Unit, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += Unit;
    return s;
  };
  struct Case {
    const char* Name;
    std::string Content;
    std::optional<std::string> Kept;  // the cell's code-page characters; none: refused
  };
  const Case Cases[] = {
      // 240 references of nine bytes: the first head (2104 bytes) ends inside the 234th.
      {"references of nine bytes each, 255 characters",
       Repeat("&#x00041;", 240) + "BBBBBBBBBBBBBBB", std::string(240, 'A') + std::string(15, 'B')},
      {"references of nine bytes each, 256 characters",
       Repeat("&#x00041;", 240) + std::string(16, 'B'), std::nullopt},
      {"a CDATA section, 255 characters",
       std::string(100, 'a') + "<![CDATA[" + std::string(155, '<') + "]]>",
       std::string(100, 'a') + std::string(155, '<')},
      {"a CDATA section of 3000 characters",
       std::string(100, 'a') + "<![CDATA[" + std::string(3000, '<') + "]]>", std::nullopt},
      {"references of five bytes each, 255 characters", Repeat("&amp;", 255),
       std::string(255, '&')},
      {"references of five bytes each, 600 characters", Repeat("&amp;", 600), std::nullopt},
      {"two-byte characters from an odd start, 255 characters", "a" + Repeat("\xC3\xA9", 254),
       "a" + std::string(254, '\xE9')},
      {"two-byte characters from an odd start, 2001 characters", "a" + Repeat("\xC3\xA9", 2000),
       std::nullopt},
  };
  kyt::test::TempDir dir;
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    dir.Put("t.xml", Body + c.Content + End);
    TStringArray t(nullptr);
    t.Resize(1, 1);
    t.SetString(1, 1, "old");
    ASSERT_EQ(t.LoadFromXMLFile(dir.U("t.xml"), u"T"), c.Kept.has_value());
    EXPECT_EQ(t.GetString(1, 1).Str(), c.Kept.value_or("old"));
  }
}

}  // namespace
}  // namespace kyt

namespace kyt {
namespace {

// The coding the declaration names: UTF-8 (also when it names none, or with a byte order mark)
// is read as UTF-8, Windows-1252 and ISO-8859-1 (what the suite's writers declare) as the code
// page; a file without a declaration is read as the code page, as the suite's older files
// are; another coding is refused with the table as it was. The cell holds "café €" in each.
TEST(TStringArrayXML, TheDeclaredCodingIsRead) {
  const std::string Utf8 = "caf\xC3\xA9 \xE2\x82\xAC", Cp1252 = "caf\xE9 \x80";
  const std::string Body =
      "<strarray sig=\"KYTLibSet\" vers=\"1.0\" id=\"T\">\r\n<numcols>1</numcols>\r\n"
      "<numrows>1</numrows>\r\n<cell c=\"1\" r=\"1\">";
  const std::string End = "</cell>\r\n</strarray>\r\n";
  struct Case {
    const char* Name;
    std::string Text;
    bool Ok;
  };
  const Case Cases[] = {
      {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + Body + Utf8 + End, true},
      {"utf-8, single quotes", "<?xml version='1.0' encoding='utf-8'?>\r\n" + Body + Utf8 + End,
       true},
      {"no coding named", "<?xml version=\"1.0\"?>\r\n" + Body + Utf8 + End, true},
      {"byte order mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n" + Body + Utf8 + End, true},
      {"windows-1252",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n" + Body + Cp1252 + End, true},
      {"ISO-8859-1 (the euro as its reference)",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n" + Body + "caf\xE9 &#8364;" + End,
       true},
      {"no declaration", Body + Cp1252 + End, true},
      {"UTF-16", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n" + Body + Utf8 + End, false},
      {"Shift_JIS", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n" + Body + Utf8 + End,
       false},
  };
  kyt::test::TempDir dir;
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    dir.Put("t.xml", c.Text);
    TStringArray t(nullptr);
    t.Resize(1, 1);
    t.SetString(1, 1, "old");
    EXPECT_EQ(t.LoadFromXMLFile(dir.U("t.xml"), u"T"), c.Ok);
    EXPECT_EQ(t.GetString(1, 1).Str(), c.Ok ? Cp1252 : std::string("old"));
  }
}

// A cell holds 255 characters of Windows-1252: a longer text is refused (it was cut), a
// character the code page lacks named with its cell (it was read as '?'); the table as it was.
// Python: hex(ord('\u4e2d')), '\U0001F600' is U+1F600, 'caf\u00e9'.encode('cp1252').
TEST(TStringArrayXML, CellsTheTableCannotHoldAreRefused) {
  const std::string Body =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<strarray sig=\"KYTLibSet\" vers=\"1.0\" id=\"T\">\r\n<numcols>2</numcols>\r\n"
      "<numrows>3</numrows>\r\n<cell c=\"1\" r=\"1\">a</cell>\r\n<cell c=\"2\" r=\"3\">";
  const std::string End = "</cell>\r\n</strarray>\r\n";
  const struct {
    const char* Name;
    std::string Text;
    const char* Code;  // the character named; nullptr: refused (false) or taken
    bool Ok;
  } Cases[] = {
      {"reference", "x&#x4E2D;", "U+4E2D", false},
      {"reference beyond 16 bits", "&#128512;", "U+1F600", false},
      {"UTF-8", "\xE4\xB8\xAD", "U+4E2D", false},
      {"256 characters", std::string(256, 'x'), nullptr, false},
      {"255 characters", std::string(255, 'x'), nullptr, true},
      {"Windows-1252", "caf\xC3\xA9", nullptr, true},
  };
  kyt::test::TempDir dir;
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    dir.Put("t.xml", Body + c.Text + End);
    TStringArray t(nullptr);
    t.Resize(1, 1);
    t.SetString(1, 1, "old");
    std::string Message;
    bool Read = false;
    try {
      Read = t.LoadFromXMLFile(dir.U("t.xml"), u"T");
    } catch (const EConvertError& e) {
      Message = StringToUtf8(e.Message());
    }
    EXPECT_EQ(Read, c.Ok);
    if (c.Code != nullptr) {
      EXPECT_NE(Message.find(c.Code), std::string::npos) << Message;
      EXPECT_NE(Message.find("cell c=2, r=3"), std::string::npos) << Message;
    }
    if (c.Ok) {
      EXPECT_EQ(t.NrOfColumns(), 2);
      EXPECT_EQ(t.GetString(2, 3).Str(), c.Text == "caf\xC3\xA9" ? "caf\xE9" : c.Text);
    } else {
      EXPECT_EQ(t.NrOfColumns(), 1);
      EXPECT_EQ(t.GetString(1, 1).Str(), "old");
    }
  }
}

}  // namespace
}  // namespace kyt
