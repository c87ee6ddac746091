// Files that Python's ElementTree writes of the core's XML formats (tests/data/make_pyfiles.py
// wrote them once into tests/data/pyfiles), each in the forms that script lists (UTF-8, US-ASCII
// and Latin-1 with the declaration, without one, pretty-printed by ET.indent, edited by hand with
// single-quoted attributes, blanks around '=' and a CDATA text, behind a byte order mark, with CR
// LF and with CR line ends, with the attributes of every tag in reverse order), each with a comment
// among the elements. Every form reads with the values the script put there, as xml.etree reads
// them back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "core/KYT_dstruct.h"
#include "core/KYT_kytbase_textlabel.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/strings.h"
#include "tests/support/filled_pipe.h"

namespace kyt {
namespace {

constexpr const char* Forms[] = {"utf8", "ascii", "bare", "pretty",    "hand",
                                 "bom",  "crlf",  "cr",   "reordered", "latin1"};

String PyFile(const char* Format, const char* Form) {
  return Utf8ToString(std::string(KYT_TEST_DATA_DIR) + "/pyfiles/et_" + Format + "_" + Form +
                      ".xml");
}

// Opens the file Name, hands it to Read and closes it: Read's result.
template <class F>
bool ReadTextFile(const String& Name, F&& Read) {
  TextFile f;
  f.AssignFile(Name);
  f.Reset();
  const bool Ok = Read(f);
  f.CloseFile();
  return Ok;
}

// The string table: column 0 holds the row names; "x < y & z" is the CDATA text of the
// hand-edited form; the blanks around a text belong to it.
TEST(OtherPrograms, ElementTreeStringTableFilesRead) {
  const struct {
    Integer C, R;
    const char16_t* Text;
  } Cells[] = {{0, 1, u"first"}, {1, 1, u"Gr\u00FC\u00DFe \u20AC"}, {2, 1, u"x < y & z"},
               {0, 2, u""},      {1, 2, u"a \"quoted\" text"},      {2, 2, u"  blanks  "}};
  for (const char* Form : Forms) {
    SCOPED_TRACE(Form);
    TStringArray a;
    a.Resize(5, 5);
    ASSERT_TRUE(ReadTextFile(PyFile("strarray", Form),
                             [&](TextFile& f) { return a.ReadFromOpenXMLFile(f, u"S\u00E9"); }));
    ASSERT_EQ(a.NrOfColumns(), 2);
    ASSERT_EQ(a.NrOfRows(), 2);
    for (const auto& c : Cells)
      EXPECT_EQ(AnsiToString(a.GetString(c.C, c.R).Str()), String(c.Text)) << c.C << "," << c.R;
  }
}

// The associative array: one entry per kind of value; nan, inf and -Infinity are Python's
// float of those words.
TEST(OtherPrograms, ElementTreeAssocArrayFilesRead) {
  for (const auto& [Form, FromPipe] :
       {std::pair{"utf8", false}, std::pair{"ascii", false}, std::pair{"bare", false},
        std::pair{"pretty", false}, std::pair{"hand", false}, std::pair{"utf8", true}}) {
    SCOPED_TRACE(testing::Message() << Form << (FromPipe ? " from a pipe" : ""));
    TAssocArray a;
    a.SetIgnoreCase(false);
    a.Add(u"old", Variant(1));
    TMemoryStream s;
    s.LoadFromFile(PyFile("assocarray", Form));
    // A pipe has no position: the reader reads it to its end first.
    const test::TFilledPipe Pipe(
        std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size())));
    TFileStream p(Pipe.Name(), fmOpenRead);
    ASSERT_TRUE(a.ReadFromXMLStream(FromPipe ? static_cast<TStream&>(p) : s, u"A\u00E9"));
    ASSERT_EQ(a.NumEntries(), 7);
    EXPECT_EQ(VarType(a.Resolve(u"n")), varInteger);
    EXPECT_EQ(a.ResolveAsInt(u"n"), -2147483647 - 1);
    EXPECT_EQ(VarType(a.Resolve(u"x")), varDouble);
    EXPECT_EQ(a.ResolveAsNumber(u"x"), 1.5);
    EXPECT_TRUE(std::isnan(a.Resolve(u"nan").AsDouble()));
    EXPECT_EQ(a.Resolve(u"inf").AsDouble(), std::numeric_limits<Double>::infinity());
    EXPECT_EQ(a.Resolve(u"minf").AsDouble(), -std::numeric_limits<Double>::infinity());
    EXPECT_EQ(VarType(a.Resolve(u"Gr\u00FC\u00DFe")), varUString);
    EXPECT_EQ(a.ResolveAsString(u"Gr\u00FC\u00DFe"), u"K\u00E4se & <Brot>");
    EXPECT_EQ(VarType(a.Resolve(u"b")), varBoolean);
    EXPECT_TRUE(a.Resolve(u"b").AsBoolean());
  }
}

// The text label: every field the script gave.
TEST(OtherPrograms, ElementTreeTextLabelFilesRead) {
  for (const char* Form : Forms) {
    SCOPED_TRACE(Form);
    TCustomTextLabel l;
    ASSERT_TRUE(ReadTextFile(PyFile("textlabel", Form),
                             [&](TextFile& f) { return l.ReadFromOpenXMLFile(f, u"L\u00E9"); }));
    EXPECT_EQ(l.PosX(), 100.0);
    EXPECT_EQ(l.PosY(), -12.5);
    EXPECT_EQ(l.Caption(), u"Gr\u00FC\u00DFe & <\u20AC>");
    EXPECT_EQ(l.ColorBrd(), static_cast<TColor>(0x123456));
    EXPECT_EQ(l.ColorBkg(), static_cast<TColor>(0xABCDEF));
    EXPECT_EQ(l.ColorShadow(), static_cast<TColor>(0x00000F));
    EXPECT_EQ(l.ShadowDx(), -3);
    EXPECT_EQ(l.ShadowDy(), 2);
    EXPECT_EQ(l.Layer(), 16);
    EXPECT_TRUE(l.Transparent());
    EXPECT_FALSE(l.Visible());
    EXPECT_EQ(l.Alignment(), taRightJustify);
    EXPECT_EQ(l.VertAlignment(), vaTop);
    EXPECT_EQ(l.AttachMode(), tlamBoth);
    EXPECT_EQ(l.Font()->Name(), u"Sans");
    EXPECT_EQ(l.Font()->Size(), 12);
    EXPECT_EQ(l.Font()->Color(), static_cast<TColor>(0x0000FF));
    EXPECT_TRUE(l.Font()->Style().Contains(fsBold));
    EXPECT_TRUE(l.Font()->Style().Contains(fsItalic));
    EXPECT_FALSE(l.Font()->Style().Contains(fsUnderline));
    EXPECT_EQ(l.Mode(), tlShadow);
  }
}

// Texts that Python left empty, which ElementTree writes as empty elements (<comment />): read
// as empty texts, the rest of each file as in the forms above.
TEST(OtherPrograms, ElementTreeEmptyElementsReadAsEmptyTexts) {
  TStringArray a;
  ASSERT_TRUE(ReadTextFile(PyFile("strarray", "empty"),
                           [&](TextFile& f) { return a.ReadFromOpenXMLFile(f, u"S\u00E9"); }));
  EXPECT_EQ(a.GetString(2, 2).Str(), "");
  EXPECT_EQ(a.GetString(1, 2).Str(), "a \"quoted\" text");
  TAssocArray s;
  TMemoryStream m;
  m.LoadFromFile(PyFile("assocarray", "empty"));
  ASSERT_TRUE(s.ReadFromXMLStream(m, u"A\u00E9"));
  EXPECT_EQ(VarType(s.Resolve(u"Gr\u00FC\u00DFe")), varUString);
  EXPECT_EQ(s.ResolveAsString(u"Gr\u00FC\u00DFe"), u"");
  EXPECT_EQ(s.ResolveAsNumber(u"x"), 1.5);
  TCustomTextLabel l;
  l.SetTxtLblCaption(u"old");
  ASSERT_TRUE(ReadTextFile(PyFile("textlabel", "empty"),
                           [&](TextFile& f) { return l.ReadFromOpenXMLFile(f, u"L\u00E9"); }));
  EXPECT_EQ(l.Caption(), u"");
  EXPECT_EQ(l.Layer(), 16);
}

}  // namespace
}  // namespace kyt
