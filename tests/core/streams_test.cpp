#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "core/KYT_streams.h"
#include "core/KYT_streams_detail.h"
#include "core/KYT_stringl.h"
#include "core/KYT_xmlfile.h"
#include "platform/classes/textfile.h"
#include "tests/support/kyt_test.h"
#include "tests/support/public_headers.h"

namespace kyt {
namespace {

std::vector<Byte> Bytes(TMemoryStream& m) {
  return std::vector<Byte>(m.Memory(), m.Memory() + m.Size());
}

void Fill(TMemoryStream& m, const std::string& bytes) {
  m.Clear();
  m.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  m.SetPosition(0);
}

// ---- binary layouts -------------------------------------------------------------------------

TEST(StreamValues, BinaryLayoutsMatchIndependentEncoding) {
  // Expected bytes from python3: struct.pack('<d', 1.5), struct.pack('<f', -2.25),
  // struct.pack('<i', -123456); the 80-bit values from the x87 layout (64-bit mantissa with
  // explicit integer bit, then sign and 15-bit exponent biased by 16383) computed with
  // fractions.Fraction: 1.5 -> C000000000000000 / 3FFF, 1/3 -> AAAAAAAAAAAAAAAB / 3FFD.
  struct Case {
    const char* what;
    std::function<void(TStream&)> write;
    std::vector<Byte> bytes;
  } cases[] = {
      {"double 1.5",
       [](TStream& s) { WriteDoubleToStream(s, 1.5); },
       {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
      {"single -2.25", [](TStream& s) { WriteSingleToStream(s, -2.25f); }, {0, 0, 0x10, 0xC0}},
      {"longint -123456",
       [](TStream& s) { WriteLongintToStream(s, -123456); },
       {0xC0, 0x1D, 0xFE, 0xFF}},
      {"extended 1.5",
       [](TStream& s) { WriteExtendedToStream(s, 1.5L); },
       {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F}},
      {"extended 1/3",
       [](TStream& s) { WriteExtendedToStream(s, 1.0L / 3.0L); },
       {0xAB, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xFD, 0x3F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMemoryStream m;
    c.write(m);
    EXPECT_EQ(Bytes(m), c.bytes);
  }
}

TEST(StreamValues, ReadBackAndShortReads) {
  TMemoryStream m;
  WriteExtendedToStream(m, 1.0L / 3.0L);
  WriteDoubleToStream(m, -0.1);
  WriteSingleToStream(m, 0.5f);
  WriteLongintToStream(m, -7);
  EXPECT_EQ(m.Size(), 10 + 8 + 4 + 4);
  m.SetPosition(0);
  bool err = true;
  EXPECT_EQ(ReadExtendedFromStream(m, err), 1.0L / 3.0L);
  EXPECT_FALSE(err);
  EXPECT_EQ(ReadDoubleFromStream(m, err), -0.1);
  EXPECT_FALSE(err);
  EXPECT_EQ(ReadSingleFromStream(m, err), 0.5f);
  EXPECT_FALSE(err);
  EXPECT_EQ(ReadLongintFromStream(m, err), -7);
  EXPECT_FALSE(err);
  ReadLongintFromStream(m, err);
  EXPECT_TRUE(err);
  // Nine bytes are not enough for an Extended.
  Fill(m, std::string(9, '\x01'));
  ReadExtendedFromStream(m, err);
  EXPECT_TRUE(err);
}

// ---- text and lines -------------------------------------------------------------------------

TEST(StreamText, LowByteOfEachCharacter) {
  TMemoryStream m;
  WriteStringStream(m, u"A\u00E4\u0141");  // U+0141 keeps its low byte 0x41
  WriteLnStream(m, u"");
  EXPECT_EQ(Bytes(m), (std::vector<Byte>{0x41, 0xE4, 0x41, 13, 10}));
  m.SetPosition(0);
  EXPECT_EQ(StreamAsByteString(m), String(u"A\u00E4A\r\n"));
  // Longer than one 4096-byte block.
  TMemoryStream big;
  WriteStringStream(big, String(5000, u'x'));
  EXPECT_EQ(big.Size(), 5000);
  TMemoryStream e;
  WriteStringStream(e, u"");
  EXPECT_EQ(e.Size(), 0);
}

// The bytes of each character as the low byte and in Windows-1252, taken from the code page's
// published table: U+20AC is 0x80, U+201A 0x82, U+2039 0x8B, U+0153 0x9C, U+0178 0x9F;
// 0xA0 .. 0xFF are the characters of the same code; U+0081 is one of the five codes the code
// page leaves undefined, kept as the byte of that code; U+0141 and U+4E2D are not in it.
TEST(StreamText, CodePageCodingBothWays) {
  struct Case {
    const char16_t* text;
    Byte lowByte;
    Byte codePage;
    const char16_t* back;  // read back from the code-page byte
  } cases[] = {
      {u"A", 0x41, 0x41, u"A"},           {u"\u20AC", 0xAC, 0x80, u"\u20AC"},
      {u"\u201A", 0x1A, 0x82, u"\u201A"}, {u"\u2039", 0x39, 0x8B, u"\u2039"},
      {u"\u0153", 0x53, 0x9C, u"\u0153"}, {u"\u0178", 0x78, 0x9F, u"\u0178"},
      {u"\u0081", 0x81, 0x81, u"\u0081"}, {u"\u00A0", 0xA0, 0xA0, u"\u00A0"},
      {u"\u00E9", 0xE9, 0xE9, u"\u00E9"}, {u"\u00FF", 0xFF, 0xFF, u"\u00FF"},
      {u"\u0141", 0x41, '?', u"?"},       {u"\u4E2D", 0x2D, '?', u"?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.text[0]));
    TMemoryStream low, cp, cpLn;
    WriteStringStream(low, c.text);
    WriteStringStream(cp, c.text, TStreamText::CodePage);
    WriteLnStream(cpLn, c.text, TStreamText::CodePage);
    EXPECT_EQ(Bytes(low), std::vector<Byte>{c.lowByte});
    EXPECT_EQ(Bytes(cp), std::vector<Byte>{c.codePage});
    EXPECT_EQ(Bytes(cpLn), (std::vector<Byte>{c.codePage, 13, 10}));
    cpLn.SetPosition(0);
    bool eos = true;
    EXPECT_EQ(ReadLnStream(cpLn, eos, 0, TStreamText::CodePage), c.back);
    EXPECT_FALSE(eos);
    // The low-byte reader makes the byte the character of its code.
    cpLn.SetPosition(0);
    EXPECT_EQ(ReadLnStream(cpLn, eos, 0), String(1, static_cast<Char>(c.codePage)));
  }
}

// A character beyond U+FFFF (two code units; U+1F600 is D83D DE00 by Unicode's D.93 formula) is
// one character the code page lacks: one '?', also across the writer's 4096-byte blocks.
TEST(StreamText, ACharacterBeyond16BitsIsOneCodePageByte) {
  const String pair{0xD83D, 0xDE00};
  TMemoryStream m;
  WriteStringStream(m, u"a" + pair + u"b", TStreamText::CodePage);
  EXPECT_EQ(Bytes(m), (std::vector<Byte>{'a', '?', 'b'}));
  TMemoryStream big;
  WriteLnStream(big, String(4095, u'x') + pair + u"y", TStreamText::CodePage);
  std::vector<Byte> expected(4095, 'x');
  expected.insert(expected.end(), {'?', 'y', 13, 10});
  EXPECT_EQ(Bytes(big), expected);
}

TEST(StreamText, CodePageLinesAndTagsFromBytesWrittenByHand) {
  TMemoryStream m;
  // 0x80 U+20AC, 0x8B U+2039, 0x9C U+0153, 0x9F U+0178, 0xE9 U+00E9.
  Fill(m, "\x80\x8B\x9C\x9F\xE9\r\n");
  bool eos = true;
  EXPECT_EQ(ReadLnStream(m, eos, 0, TStreamText::CodePage), u"\u20AC\u2039\u0153\u0178\u00E9");
  EXPECT_EQ(m.Position(), 7);
  const std::vector<String> tags = {u"n", u"other"};
  Fill(m, "<n a=\"\x9C\">\x80\xE9</n>");
  String attrs, content;
  EXPECT_EQ(ReadNextTagInStream(m, tags, attrs, content, TStreamText::CodePage), 0);
  EXPECT_EQ(attrs, u"a=\"\u0153\"");
  EXPECT_EQ(content, u"\u20AC\u00E9");
  m.SetPosition(0);
  EXPECT_EQ(ReadNextTagInStream(m, tags, attrs, content), 0);
  EXPECT_EQ(attrs, u"a=\"\u009C\"");
  EXPECT_EQ(content, u"\u0080\u00E9");
  m.SetPosition(0);
  TXMLTagScanner scan(m, TStreamText::CodePage);
  EXPECT_EQ(scan.Next(tags), 0);
  EXPECT_EQ(scan.Text(scan.Content()), u"\u20AC\u00E9");
}

TEST(StreamText, StreamAsStringPairsBytesLittleEndian) {
  TMemoryStream m;
  Fill(m, std::string("\x41\x00\xAC\x20\x7A", 5));  // 'A', U+20AC, then an odd byte
  EXPECT_EQ(StreamAsString(m), String(u"A\u20AC"));
}

TEST(StreamLines, ReadLnStreamModes) {
  struct Case {
    const char* bytes;
    Integer mode;
    std::vector<const char16_t*> lines;  // the last one is read with EndOfStream true
  } cases[] = {
      {"ab\r\n", 0, {u"ab", u""}},
      {"a\r\nb", 2, {u"a", u"", u"b"}},
      {"x\r\r\ny", 0, {u"x\r", u"y"}},  // mode 0 strips only the last two characters
      {"p\rq\r", 1, {u"p", u"q", u""}},
      {"a\n\rb\nc", 3, {u"a", u"b\nc"}},  // CR right after LF
      {"a\rb\r\nc", 4, {u"a\rb", u"c"}},  // LF right after CR
      {"a\r\nb\nc", 9, {u"a\r\nb\nc"}},   // no line end: the rest is one line
      {"", 0, {u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    TMemoryStream m;
    Fill(m, c.bytes);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      bool eos = false;
      EXPECT_EQ(ReadLnStream(m, eos, c.mode), c.lines[i]) << i;
      EXPECT_EQ(eos, i + 1 == c.lines.size()) << i;
    }
  }
}

// A file of /proc says its size is 0: Eos was true before the first read.
TEST(StreamLines, MixedStreamReadsAFileWithoutASizeToItsEnd) {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  ASSERT_FALSE(bytes.empty());
  TMixedFStream f(u"/proc/self/cmdline", fmOpenRead);
  std::string got;
  while (!f.Eos()) {
    bool error = false;
    got += static_cast<char>(f.ReadByte(error));
    ASSERT_FALSE(error);
  }
  EXPECT_EQ(got, bytes);
}

TEST(StreamLines, WriteThenReadLeavesPositionAfterLine) {
  TMemoryStream m;
  WriteLnStream(m, u"ab");
  WriteLnStream(m, u"cd");
  m.SetPosition(0);
  bool eos = true;
  EXPECT_EQ(ReadLnStream(m, eos, 0), u"ab");
  EXPECT_EQ(m.Position(), 4);  // the buffered reader puts the stream back after the line
  EXPECT_EQ(ReadLnStream(m, eos, 0), u"cd");
  EXPECT_FALSE(eos);
  EXPECT_EQ(ReadLnStream(m, eos, 0), u"");
  EXPECT_TRUE(eos);
}

TEST(StreamSearch, FindCountAndReadUntil) {
  TMemoryStream m;
  Fill(m, "abc;def");
  EXPECT_TRUE(FindInStream(m, ';'));
  EXPECT_EQ(m.Position(), 4);
  EXPECT_FALSE(FindInStream(m, ';'));
  EXPECT_EQ(m.Position(), 7);

  Fill(m, "1\n2\n3");
  EXPECT_EQ(CountLinesInStream(m), 2);  // no line end after the last line

  Fill(m, "data end more");
  Integer err = 5;
  EXPECT_EQ(ReadStreamUntil(m, u"END", err), u"data end");
  EXPECT_EQ(err, 0);
  EXPECT_EQ(m.Position(), 8);  // before the blank that follows

  // An occurrence across the 256-byte blocks.
  std::string big(254, 'x');
  big += "NEEDLE tail";
  Fill(m, big);
  EXPECT_EQ(Length(ReadStreamUntil(m, u"needle", err)), 260);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(m.Position(), 260);

  // Not found: empty result, the stream back where it was.
  Fill(m, "abc");
  m.SetPosition(1);
  EXPECT_EQ(ReadStreamUntil(m, u"zz", err), u"");
  EXPECT_EQ(err, -1);
  EXPECT_EQ(m.Position(), 1);
  EXPECT_EQ(ReadStreamUntil(m, u"", err), u"");
  EXPECT_EQ(err, -1);
}

TEST(StreamSearch, ReadStreamUntilTagListTakesTheFirstCompleted) {
  TMemoryStream m;
  Fill(m, "xx <b> yy </B> zz");
  Integer idx = 7;
  EXPECT_EQ(ReadStreamUntilTagList(m, {u"</b>", u"<b>"}, idx), u"xx <b>");
  EXPECT_EQ(idx, 1);
  EXPECT_EQ(m.Position(), 6);
  EXPECT_EQ(ReadStreamUntilTagList(m, {u"</b>", u"<b>"}, idx), u" yy </B>");
  EXPECT_EQ(idx, 0);
  EXPECT_EQ(ReadStreamUntilTagList(m, {u"<b>", u""}, idx), u"");
  EXPECT_EQ(idx, -1);
  EXPECT_EQ(m.Position(), 14);
}

// ---- TMixedFStream --------------------------------------------------------------------------

TEST(MixedFStream, LinesAndBinaryValuesMix) {
  const test::TempDir dir;
  const String path = Utf8ToString(dir.Path("mixed.bin"));
  {
    TMixedFStream f(path, fmCreate);
    EXPECT_TRUE(f.Eos());  // empty file
    f.WriteLn(u"ab");
    f.WriteDouble(1.5);
    f.WriteLn(u"cd");
    f.WriteInteger(-2);
    f.WriteByte(200);
    f.Write(u"\tx\fy");
  }
  TMixedFStream f(path, fmOpenRead);
  bool err = true;
  EXPECT_EQ(f.ReadLn(0), u"ab");
  EXPECT_EQ(f.ReadDouble(err), 1.5);
  EXPECT_FALSE(err);
  EXPECT_EQ(f.ReadLn(0), u"cd");
  EXPECT_EQ(f.ReadInteger(err), -2);
  EXPECT_EQ(f.ReadByte(err), 200);
  EXPECT_FALSE(err);
  EXPECT_EQ(f.ReadLn(0), u"\txy");  // TAB stays, form feed is dropped, the file end ends the line
  EXPECT_TRUE(f.Eos());
  f.ReadExtended(err);
  EXPECT_TRUE(err);
}

TEST(MixedFStream, ReadLnModesAndShortInteger) {
  const test::TempDir dir;
  const String path = Utf8ToString(dir.Path("lines.bin"));
  struct Case {
    const char* bytes;
    Integer mode;
    std::vector<const char16_t*> lines;
  } cases[] = {
      {"ab\ncd\n", 4, {u"abcd"}},  // LF-only file in mode 4: one line without line feeds
      {"ab\r\ncd", 0, {u"ab", u"cd"}}, {"ab\r\ncd", 4, {u"ab", u"cd"}},
      {"a\n\rb", 3, {u"a", u"b"}},     {"a\rb\nc", 2, {u"a", u"b", u"c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    {
      std::ofstream o(StringToUtf8(path), std::ios::binary);
      o << c.bytes;
    }
    TMixedFStream f(path, fmOpenRead);
    for (const char16_t* line : c.lines) EXPECT_EQ(f.ReadLn(c.mode), line);
    EXPECT_TRUE(f.Eos());
  }
  {
    std::ofstream o(StringToUtf8(path), std::ios::binary);
    o << "\x01\x02";
  }
  TMixedFStream f(path, fmOpenRead);
  bool err = false;
  f.ReadInteger(err);
  EXPECT_TRUE(err);
  EXPECT_TRUE(f.Eos());
  std::filesystem::remove(StringToUtf8(path));
  KYT_EXPECT_RAISES(TMixedFStream g(path, fmOpenRead), EFOpenError,
                    u"Cannot open file \"" + path + u"\". No such file or directory");
}

TEST(MixedFStream, NumberScannersReadFromTheFile) {
  const test::TempDir dir;
  const String path = Utf8ToString(dir.Path("nums.txt"));
  {
    std::ofstream o(StringToUtf8(path), std::ios::binary);
    o << "  42\r\n-1.5e2 x";
  }
  TMixedFStream f(path, fmOpenRead);
  EXPECT_EQ(f.ReadDecimal(), 42);
  EXPECT_DOUBLE_EQ(f.ReadFPNum(true, 1), -150.0);
}

// ---- XML attributes and tags ----------------------------------------------------------------

TEST(XmlAttrib, ScanForXMLAttrib) {
  struct Case {
    const char16_t* attrs;
    const char16_t* name;
    const char16_t* value;
  } cases[] = {
      {u"x=12 y=\"a b\"", u"y", u"a b"},
      {u"x=12 y=\"a b\"", u"X", u"12"},
      {u"x=12 y=\"a b\"", u"z", u""},
      {u"a=\"1\" =2 b=3", u"b", u""},  // a pair without a name ends the search
      {u"a=\"1\" b=3", u"b", u"3"},
      {u"  name =  \"Ab\"", u"NAME", u"Ab"},  // blanks around the name, value keeps its case
      {u"flag y=2", u"y", u""},               // "flag y" is one name
      {u"a\"b=1", u"a", u""},                 // error 1: quote in a name
      {u"a==1 b=2", u"b", u""},               // error 2
      {u"a=1=2 b=2", u"b", u""},              // error 3
      {u"a=\"open", u"a", u"open"},           // the end of the text completes the pair
      {u"a", u"a", u""},                      // a name without "=" has an empty value
      {u"", u"a", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.attrs));
    EXPECT_EQ(ScanForXMLAttrib(c.attrs, c.name), c.value);
  }
}

const std::vector<String> kTags = {u"item", u"empty", u"caption", u"root", u"other"};

TEST(XmlTags, StreamReaderOnFixture) {
  TMemoryStream m;
  m.LoadFromFile(Utf8ToString(std::string(KYT_TEST_DATA_DIR) + "/tags_sample.xml"));
  String attrs, content;
  // The declaration is skipped as the comment is: the first tag is the root.
  for (const Int64 Start : {0, 23}) {  // 23: after the declaration's line
    m.SetPosition(Start);
    EXPECT_EQ(ReadNextTagInStream(m, kTags, attrs, content), 3);
    EXPECT_EQ(attrs, u"");
    EXPECT_EQ(Length(content), 95);  // everything up to </root> (95 bytes, counted with python3)
    EXPECT_EQ(m.Position(), m.Size() - 2);
  }
}

TEST(XmlTags, ElementsOneByOne) {
  struct Step {
    Integer index;
    const char16_t* attrs;
    const char16_t* content;
  };
  const char* text =
      "<item id=\"1\" name=\"a b\">first</item>\r\n<br/>\r\n<empty x=\"2\" />\r\n"
      "<Caption>A<b>B</b>C</CAPTION></root><zz>";
  const Step steps[] = {
      {0, u"id=\"1\" name=\"a b\"", u"first"},
      {4, u"", u""},         // "br/" keeps the slash and is not recognised
      {1, u"x=\"2\"", u""},  // empty element
      {2, u"", u"A<b>B</b>C"},
      {4, u"", u""},  // an end tag: nothing after it is consumed
      {4, u"", u""},  // <zz> without end tag: content to the end (empty)
      {4, u"", u""},  // end of data
  };
  TMemoryStream m;
  Fill(m, text);
  String attrs = u"old", content = u"old";
  for (const Step& s : steps) {
    Integer r = ReadNextTagInStream(m, kTags, attrs, content);
    SCOPED_TRACE(StringToUtf8(attrs));
    EXPECT_EQ(r, s.index);
    EXPECT_EQ(attrs, s.attrs);
    EXPECT_EQ(content, s.content);
  }
}

TEST(XmlTags, ReadersStopAtTheEndOfTheData) {
  const test::TempDir dir;
  // A start tag whose element never ends: the stream form keeps everything, the text-file form
  // drops the incomplete last piece; a tag cut off by the end ends there.
  const std::string text = "<item a=1>x<b>y</b>tail";
  TMemoryStream m;
  Fill(m, text);
  String attrs, content;
  EXPECT_EQ(ReadNextTagInStream(m, kTags, attrs, content), 0);
  EXPECT_EQ(content, u"x<b>y</b>tail");
  EXPECT_EQ(m.Position(), static_cast<Int64>(text.size()));

  const String path = Utf8ToString(dir.Path("tags.txt"));
  {
    std::ofstream o(StringToUtf8(path), std::ios::binary);
    o << text << "\r\n<caption x=\"1";
  }
  TextFile f;
  f.AssignFile(path);
  f.Reset();
  EXPECT_EQ(ReadNextTagInTextFile(f, kTags, attrs, content), 0);
  EXPECT_EQ(content, u"x<b>y</b>");
  EXPECT_TRUE(f.Eof());
  f.CloseFile();
  {
    std::ofstream o(StringToUtf8(path), std::ios::binary);
    o << "<!-- c --><caption x=\"1";
  }
  f.Reset();
  EXPECT_EQ(ReadNextTagInTextFile(f, kTags, attrs, content), 2);
  EXPECT_EQ(attrs, u"x=\"1");
  EXPECT_EQ(content, u"");
  EXPECT_EQ(ReadNextTagInTextFile(f, kTags, attrs, content), 4);  // end of file
  f.CloseFile();
  std::filesystem::remove(StringToUtf8(path));
  EXPECT_EQ(ReadNextTagInStream(m, {}, attrs, content), -1);
}

// The routines of the foundation's headers that read or find XML tags (a name with Tag,
// XMLRoot or XMLDocument), as "Class::Name".
std::set<std::string> TagRoutines() {
  return test::RoutinesNamed({"core"}, std::regex(R"(.*(Tag|XMLRoot|XMLDocument).*)"));
}

const std::map<std::string, std::string> kNoFirstTagReaders = {
    {"TXMLTagScanner::~TXMLTagScanner", "reads nothing"},
    {"TXMLTagScanner::TagAhead", "looks for a '<' ahead and reads no tag"},
    {"TXMLTagScanner::NoTagLeft", "tells what the last Next found and reads nothing"},
    {"ReadStreamUntilTagList", "reads up to given texts, whatever the tags around them"},
    {"IsXMLRootLine", "tests one line for the suite's root start line"},
    {"XMLRootID", "takes the id out of a root start line already read"},
    {"XMLDocumentWriter", "writes"},
    {"FindXMLRoot", "reads whole lines up to the suite's root start line"},
    {"FindXMLDocumentRoot", "reads whole lines up to the suite's root start line"},
    {"FindXMLRootAndCoding", "reads whole lines up to the suite's root start line"},
};

// Every tag reader passes over the XML declaration and processing instructions as it passes
// over comments: the first tag of a document is its root, with its content and attributes.
// (Python's xml.etree.ElementTree.fromstring of the same text gives the root "root" with
// attribute a="1" and the text "x<b>y</b>" as the element's content.) The readers tried are
// every routine of the headers that reads tags (TagRoutines), but those left out above.
TEST(XmlTags, EveryReaderSkipsTheDeclarationAndProcessingInstructions) {
  const std::vector<String> tags = {u"root", u"b", u"other"};
  std::set<std::string> tried = {"DetectNextTagInString"};
  for (const std::string bytes :
       {"<?xml version=\"1.0\"?>\r\n<root a=\"1\">x<b>y</b></root>\r\n",
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<?style href=\"a>b\"?><!-- c -->"
        "<root a=\"1\">x<b>y</b></root>"}) {
    SCOPED_TRACE(bytes);
    const String text = Utf8ToString(bytes);
    const test::TempDir dir;
    dir.Put("t.xml", bytes);
    // Each reader: the index, attributes and content of the first tag it reads.
    struct TRead {
      const char* Reader;
      Integer Index;
      String Attributes, Content;
    };
    std::vector<TRead> Reads;
    String a, c;
    {
      TextFile f;
      f.AssignFile(dir.U("t.xml"));
      f.Reset();
      const Integer i = ReadNextTagInTextFile(f, tags, a, c);
      Reads.push_back({"ReadNextTagInTextFile", i, a, c});
    }
    {
      TextFile f;
      f.AssignFile(dir.U("t.xml"));
      f.Reset();
      const Integer i = ReadNextXMLTag(f, tags, a, c);
      Reads.push_back({"ReadNextXMLTag (text file)", i, a, c});
    }
    for (const TStreamText Coding : {TStreamText::LowByte, TStreamText::CodePage}) {
      TMemoryStream m;
      Fill(m, bytes);
      const Integer i = ReadNextTagInStream(m, tags, a, c, Coding);
      Reads.push_back({"ReadNextTagInStream", i, a, c});
      m.SetPosition(0);
      const Integer k = ReadNextXMLTag(m, tags, a, c, Coding);
      Reads.push_back({"ReadNextXMLTag (stream)", k, a, c});
      TFileStream fs(dir.U("t.xml"), fmOpenRead);
      const Integer j = ReadNextTagInStream(fs, tags, a, c, Coding);
      Reads.push_back({"ReadNextTagInStream (file stream)", j, a, c});
      m.SetPosition(0);
      TXMLTagScanner Scanner(m, Coding);
      const Integer s = Scanner.Next(tags);
      Reads.push_back({"TXMLTagScanner::TXMLTagScanner", s, Scanner.Text(Scanner.Attributes()),
                       Scanner.Text(Scanner.Content())});
    }
    {
      TextFile f;
      f.AssignFile(dir.U("t.xml"));
      f.Reset();
      TXMLTagScanner Scanner(f);
      const Integer s = Scanner.Next(tags);
      Reads.push_back({"TXMLTagScanner::TXMLTagScanner (text file)", s,
                       Scanner.Text(Scanner.Attributes()), Scanner.Text(Scanner.Content())});
    }
    {
      TextFile f;
      f.AssignFile(dir.U("t.xml"));
      f.Reset();
      TXMLTagScanner Scanner = XMLDocumentScanner(f, TStreamText::CodePage);
      const Integer s = Scanner.Next(tags);
      Reads.push_back({"XMLDocumentScanner (text file)", s, Scanner.Text(Scanner.Attributes()),
                       Scanner.Text(Scanner.Content())});
    }
    {
      TMemoryStream m;
      Fill(m, bytes);
      TXMLTagScanner Scanner = XMLDocumentScanner(m, TStreamText::CodePage);
      const Integer s = Scanner.Next(tags);
      Reads.push_back({"XMLDocumentScanner (stream)", s, Scanner.Text(Scanner.Attributes()),
                       Scanner.Text(Scanner.Content())});
      // A scanner made from a parent reads bytes as ReadNextTagInString reads a String.
      TXMLTagScanner Inner(Scanner, bytes);
      const Integer k = Inner.Next(tags);
      Reads.push_back({"TXMLTagScanner::TXMLTagScanner (a parent's bytes)", k,
                       Inner.Text(Inner.Attributes()), Inner.Text(Inner.Content())});
    }
    Integer Pos = 1;
    const Integer i = ReadNextTagInString(text, Pos, tags, c, a);
    Reads.push_back({"ReadNextTagInString", i, a, c});
    ASSERT_TRUE(ScanStringForXMLTag(text, 1, u"root", a, c));
    Reads.push_back({"ScanStringForXMLTag", 0, a, c});
    {
      TMemoryStream m;
      Fill(m, bytes);
      ASSERT_TRUE(ScanStreamForXMLTag(m, u"root", a, c, nullptr));
      Reads.push_back({"ScanStreamForXMLTag", 0, a, c});
    }
    for (const TRead& r : Reads) {
      SCOPED_TRACE(r.Reader);
      tried.insert(std::string(r.Reader).substr(0, std::string(r.Reader).find(" (")));
      EXPECT_EQ(r.Index, 0);
      EXPECT_EQ(r.Attributes, u"a=\"1\"");
      EXPECT_EQ(r.Content, u"x<b>y</b>");
    }
    // The finder of tags by name sees the root first.
    Integer Second = 0;
    bool IsEnd = true;
    Pos = 1;
    EXPECT_EQ(DetectNextTagInString(text, Pos, Second, tags, a, IsEnd), 0);
    EXPECT_EQ(text.substr(static_cast<std::size_t>(Pos - 1), 5), u"<root");
    EXPECT_FALSE(IsEnd);
  }
  test::ExpectScope(TagRoutines(), tried, kNoFirstTagReaders);
}

// The tag readers on their buffers against the character-by-character reader of the String
// form (the template that ReadNextTagInString runs), on random texts of tag pieces long enough
// to cross several buffer fills: same indices, attributes, contents and end positions.
TEST(XmlTags, BufferedReadersAgreeWithTheCharacterReader) {
  const std::vector<String> tags = {u"cell", u"a", u"/a", u"other"};
  const char* pieces[] = {"<",
                          ">",
                          "/",
                          "a",
                          "A",
                          " ",
                          "=\"1\"",
                          "x",
                          "!-",
                          "cell",
                          "CeLl",
                          "</cell>",
                          "<cell ix=\"1\">",
                          "/>",
                          "\r\n",
                          "<a>",
                          "</A>",
                          "<!-- c -->",
                          "<b/>",
                          "&amp;"};
  std::mt19937 gen(5);
  const test::TempDir dir;
  for (int round = 0; round < 4; ++round) {
    std::string bytes;
    const std::size_t want = round == 0 ? 300 : 150000;
    while (bytes.size() < want) bytes += pieces[gen() % std::size(pieces)];
    if (round == 3) bytes += "<cell>" + std::string(200000, 'v');  // an element cut off
    const String text = Utf8ToString(bytes);
    dir.Put("t.xml", bytes);
    TextFile f;
    f.AssignFile(dir.U("t.xml"));
    f.Reset();
    TMemoryStream mem;
    Fill(mem, bytes);
    TFileStream file(dir.U("t.xml"), fmOpenRead);
    for (const bool keepTail : {false, true}) {
      detail::TStringSource ref{text, 1};
      Integer strPos = 1;
      for (int k = 0;; ++k) {
        SCOPED_TRACE(testing::Message()
                     << "round " << round << " tag " << k << " keep " << keepTail);
        String a0, c0, a1, c1;
        const Integer i0 = detail::ReadNextTag(ref, tags, a0, c0, keepTail);
        const Integer i1 =
            keepTail ? ReadNextTagInStream(k % 2 ? static_cast<TStream&>(mem) : file, tags, a1, c1)
                     : ReadNextTagInTextFile(f, tags, a1, c1);
        ASSERT_EQ(i0, i1);
        ASSERT_EQ(a0, a1);
        ASSERT_EQ(c0, c1);
        if (keepTail) {
          // The String form scans the text instead of reading it character by character.
          String a2, c2;
          ASSERT_EQ(ReadNextTagInString(text, strPos, tags, c2, a2), i0);
          ASSERT_EQ(a2, a0);
          ASSERT_EQ(c2, c0);
          ASSERT_EQ(strPos, ref.Pos);
          // Both streams stand where the character reader stands.
          const Int64 at = ref.Pos - 1;
          ASSERT_EQ((k % 2 ? static_cast<TStream&>(mem) : file).Position(), at);
          (k % 2 ? static_cast<TStream&>(file) : mem).SetPosition(at);
        }
        if (ref.Pos > Length(text) && i0 == 3 && a0.empty() && c0.empty()) break;
      }
    }
    f.CloseFile();
  }
}

// A '<' as the last byte opens a tag with no text at all: every reader gives what the character
// reader gives (the buffered ones once read one byte before their buffer here).
TEST(XmlTags, ALessThanSignAtTheEndOfTheData) {
  const std::vector<String> tags = {u"cell", u"a"};
  const test::TempDir dir;
  for (const std::string bytes : {"<", "x<", "<a>1</a><"}) {
    SCOPED_TRACE(bytes);
    dir.Put("t.xml", bytes);
    TextFile f;
    f.AssignFile(dir.U("t.xml"));
    f.Reset();
    TMemoryStream mem;
    Fill(mem, bytes);
    const String text = Utf8ToString(bytes);
    detail::TStringSource refFile{text, 1}, refStream{text, 1};
    for (int k = 0; k < 4; ++k) {
      String a0, c0, a1, c1, a2, c2, a3, c3;
      const Integer i0 = detail::ReadNextTag(refFile, tags, a0, c0, false);
      const Integer i1 = ReadNextTagInTextFile(f, tags, a1, c1);
      const Integer i2 = detail::ReadNextTag(refStream, tags, a2, c2, true);
      const Integer i3 = ReadNextTagInStream(mem, tags, a3, c3);
      EXPECT_EQ(i0, i1);
      EXPECT_EQ(a0, a1);
      EXPECT_EQ(c0, c1);
      EXPECT_EQ(i2, i3);
      EXPECT_EQ(a2, a3);
      EXPECT_EQ(c2, c3);
    }
    f.CloseFile();
  }
}

// NoTagLeft tells the end of the tags (only text, comments and processing instructions left)
// from a tag without a name ("<>", "< >", "< x>", a '<' at the end), which Next reports with the
// same empty name and the last index.
TEST(XmlTags, NoTagLeftTellsTheEndFromANamelessTag) {
  const std::vector<String> tags = {u"a", u"other"};
  const struct {
    const char* Bytes;
    std::vector<bool> NoTag;  // after each call of Next
  } cases[] = {
      {"", {true}},
      {"text <!-- c --> <?pi?> more", {true}},
      {"<a/>", {false, true}},
      {"<>", {false, true}},
      {"< >", {false, true}},
      {"< x>", {false, true}},
      {"<", {false, true}},
      {"<a>1</a> <\n", {false, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Bytes);
    TMemoryStream mem;
    Fill(mem, c.Bytes);
    TXMLTagScanner Scan(mem);
    for (std::size_t k = 0; k < c.NoTag.size(); ++k) {
      SCOPED_TRACE(k);
      const Integer Ix = Scan.Next(tags);
      EXPECT_EQ(Scan.NoTagLeft(), c.NoTag[k]);
      if (!Scan.NoTagLeft()) continue;
      EXPECT_EQ(Ix, 1);
      EXPECT_TRUE(Scan.Name().empty());
    }
  }
}

TEST(XmlTags, TextFileReaderConvertsTheCodePage) {
  const test::TempDir dir;
  const String path = Utf8ToString(dir.Path("cp.xml"));
  {
    std::ofstream o(StringToUtf8(path), std::ios::binary);
    o << "<item n=\"\xE4\">\x80</ITEM>rest";
  }
  TextFile f;
  f.AssignFile(path);
  f.Reset();
  String attrs, content;
  EXPECT_EQ(ReadNextTagInTextFile(f, kTags, attrs, content), 0);
  EXPECT_EQ(attrs, u"n=\"\u00E4\"");
  EXPECT_EQ(content, u"\u20AC");
  EXPECT_EQ(f.ReadLn(), u"rest");
  f.CloseFile();
}

TEST(XmlTags, ScanStreamForXMLTagSkipsOtherElements) {
  TMemoryStream m;
  Fill(m, "<a><b x=\"1\">in b</b><c/></a><B y=\"2\"/>");
  String attrs = u"keep", content = u"keep";
  std::vector<Integer> progress;
  TOnPercentDoneEvent onProgress = [&](TObject* sender, Integer pct) {
    EXPECT_EQ(sender, nullptr);
    progress.push_back(pct);
  };
  EXPECT_TRUE(ScanStreamForXMLTag(m, u"B", attrs, content, onProgress));
  EXPECT_EQ(attrs, u"x=\"1\"");
  EXPECT_EQ(content, u"in b");
  EXPECT_EQ(m.Position(), 20);
  EXPECT_TRUE(ScanStreamForXMLTag(m, u"b", attrs, content, nullptr));
  EXPECT_EQ(attrs, u"y=\"2\"");
  EXPECT_EQ(content, u"");
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 52);  // 20 of 38 bytes passed
  attrs = content = u"keep";
  progress.clear();
  m.SetPosition(0);
  EXPECT_FALSE(ScanStreamForXMLTag(m, u"zz", attrs, content, onProgress));
  EXPECT_EQ(attrs, u"keep");
  EXPECT_EQ(content, u"keep");
  EXPECT_EQ(m.Position(), m.Size());
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress.back(), 100);
}

TEST(XmlTags, ExtractFromStreamCopiesNamedElements) {
  TMemoryStream m;
  Fill(m, "<doc><Item k=1>one</ITEM><skip><item>two</item></skip><item /><item/></doc>");
  TStringList names;
  names.Add(u"ITEM");
  TMemoryStream out;
  EXPECT_EQ(ExtractFromStream(m, out, names), 3);
  out.SetPosition(0);
  // "<item/>" keeps the slash in its name and is not one of them.
  EXPECT_EQ(StreamAsByteString(out), u"<Item k=1>one</ITEM>\r\n<item>two</item>\r\n<item />\r\n");
}

void Shout(const String& Command, String& Substring) {
  Substring = Command == u"twice" ? Substring + Substring : u"?";
}

TEST(XmlTags, SearchAndReplaceWithModifiers) {
  struct Case {
    const char* source;
    const char16_t* search;
    const char16_t* repl;
    bool ignoreCase;
    Integer startPos, maxCount;
    const char16_t* delims;
    TSRUnknownModifierEvent handler;
    Integer count;
    const char16_t* result;
  } cases[] = {
      {"banana", u"a", u"aa", false, 0, 0, u"", nullptr, 3, u"baanaanaa"},
      {"Banana", u"b", u"<{match}>", true, 0, 0, u"{}", nullptr, 1, u"<B>anana"},
      {"abab", u"AB", u"{count}{upper}", true, 0, 0, u"{}", nullptr, 2, u"1AB2AB"},
      {"abab", u"ab", u"x", false, 1, 0, u"", nullptr, 1, u"abx"},
      {"aaaa", u"a", u"b", false, 0, 2, u"", nullptr, 2, u"bbaa"},
      {"xyx", u"x", u"[twice][odd]", false, 0, 0, u"[]", Shout, 2, u"xx?yxx?"},
      {"xyx", u"x", u"{twice}-", false, 0, 0, u"{}", nullptr, 2, u"-y-"},
      {"xyx", u"x", u"{lower", false, 0, 0, u"{}", nullptr, 2, u"{lowery{lower"},
      {"abc", u"", u"z", false, 0, 0, u"", nullptr, 0, u"abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    TMemoryStream src, dst;
    Fill(src, c.source);
    EXPECT_EQ(SearchAndReplace(src, dst, c.search, c.repl, c.ignoreCase, c.startPos, c.maxCount,
                               c.delims, c.handler),
              c.count);
    EXPECT_EQ(dst.Position(), 0);
    EXPECT_EQ(StreamAsByteString(dst), c.result);
  }
  TMemoryStream same;
  Fill(same, "one two");
  EXPECT_EQ(SearchAndReplace(same, same, u"two", u"2", false, 0, 0, u"", nullptr), 1);
  EXPECT_EQ(StreamAsByteString(same), u"one 2");
}

// A content longer than the read-ahead is converted while it is read: the characters are those
// of the bytes converted whole, in pieces that cut UTF-8 characters anywhere, and the file is
// left after the end tag. Expected texts: the characters the bytes stand for (UTF-8, or each
// byte in Windows-1252 when the text is not UTF-8: Python's bytes.decode('cp1252')).
TEST(ReadNextTag, ALongContentReadsAsItsBytesConvertedWhole) {
  const std::string Unit = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € U+1F600
  const String Utf8Unit = u"a\u00E9\u20AC\U0001F600";
  const String AnsiUnit = u"a\u00C3\u00A9\u00E2\u201A\u00AC\u00F0\u0178\u02DC\u20AC";
  constexpr int kUnits = 40000;  // 400000 bytes
  auto Times = [](const auto& Piece, int n) {
    std::remove_const_t<std::remove_reference_t<decltype(Piece)>> s;
    for (int i = 0; i < n; ++i) s += Piece;
    return s;
  };
  const std::string Units = Times(Unit, kUnits);
  struct Case {
    const char* Name;
    bool Utf8;
    std::string Content;
    bool Closed;          // the end tag follows
    String FromTextFile;  // what the text file gives (an open end drops the text after '>')
    String FromStream;    // what the stream gives (it keeps everything read)
  };
  const std::vector<Case> Cases = {
      {"UTF-8", true, Units, true, Times(Utf8Unit, kUnits), Times(Utf8Unit, kUnits)},
      {"the code page", false, Units, true, Times(AnsiUnit, kUnits), Times(AnsiUnit, kUnits)},
      {"not UTF-8 in its last byte", true, Units + "\xFF", true,
       Times(AnsiUnit, kUnits) + u"\u00FF", Times(AnsiUnit, kUnits) + u"\u00FF"},
      {"open at the end", true, Units + ">" + Units, false, Times(Utf8Unit, kUnits) + u">",
       Times(Utf8Unit, kUnits) + u">" + Times(Utf8Unit, kUnits)},
      {"open, not UTF-8 after its last '>'", true, Units + ">" + Units + "\xFF", false,
       Times(Utf8Unit, kUnits) + u">",
       Times(AnsiUnit, kUnits) + u">" + Times(AnsiUnit, kUnits) + u"\u00FF"},
  };
  const std::vector<String> Tags = {u"e", u"f", u"other"};
  test::TempDir Dir;
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Dir.Put("long.xml", "<e a=\"1\">" + c.Content + (c.Closed ? "</e><f />" : ""));
    String Attr, Content;
    {
      TextFile F;
      F.AssignFile(Dir.U("long.xml"));
      F.Reset();
      F.SetUtf8Input(c.Utf8);
      EXPECT_EQ(ReadNextTagInTextFile(F, Tags, Attr, Content), 0);
      EXPECT_EQ(Attr, u"a=\"1\"");
      EXPECT_TRUE(Content == c.FromTextFile);
      if (c.Closed) EXPECT_EQ(ReadNextTagInTextFile(F, Tags, Attr, Content), 1);
      F.CloseFile();
    }
    TFileStream S(Dir.U("long.xml"), fmOpenRead);
    const TStreamText Coding = c.Utf8 ? TStreamText::Utf8 : TStreamText::CodePage;
    EXPECT_EQ(ReadNextTagInStream(S, Tags, Attr, Content, Coding), 0);
    EXPECT_EQ(Attr, u"a=\"1\"");
    EXPECT_TRUE(Content == c.FromStream);
    if (c.Closed) EXPECT_EQ(ReadNextTagInStream(S, Tags, Attr, Content, Coding), 1);
  }
}

}  // namespace
}  // namespace kyt
