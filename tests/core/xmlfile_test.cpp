#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "core/KYT_dstruct.h"
#include "core/KYT_kytbase_textlabel.h"
#include "core/KYT_streams.h"
#include "core/KYT_xmlfile.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "tests/support/kyt_test.h"
#include "tests/support/xml_codings.h"

namespace kyt {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string StreamBytes(TMemoryStream& m) {
  return std::string(reinterpret_cast<const char*>(m.Memory()), static_cast<std::size_t>(m.Size()));
}

TEST(XmlEscaping, BothWays) {
  struct Case {
    const char16_t* plain;
    const char16_t* escaped;
  };
  const Case cases[] = {
      {u"", u""},
      {u"plain text", u"plain text"},
      {u"a&b", u"a&amp;b"},
      {u"<\"x\">", u"&lt;&quot;x&quot;&gt;"},
      {u"&amp;", u"&amp;amp;"},  // an entity in the text itself survives the round trip
      {u"\u00e9 & \u20ac", u"\u00e9 &amp; \u20ac"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.plain));
    EXPECT_EQ(XMLEscape(c.plain), c.escaped);
    EXPECT_EQ(XMLUnescape(c.escaped), c.plain);
  }
}

TEST(XmlEscaping, UnescapeKeepsTextWrittenWithoutEscaping) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  const Case cases[] = {
      {u"a & b", u"a & b"},
      {u"x > y", u"x > y"},
      {u"&", u"&"},
      {u"&lt", u"&lt"},
      {u"&apos", u"&apos"},
      {u"&#65", u"&#65"},
      {u"&#;", u"&#;"},
      {u"&#x;", u"&#x;"},
      {u"&#X41;", u"&#X41;"},          // the x of a hexadecimal reference is lower case
      {u"&#1114112;", u"&#1114112;"},  // beyond U+10FFFF: no character
      {u"&#123456789012;", u"&#123456789012;"},
      {u"&#x110000;", u"&#x110000;"},
      {u"&#99999999999;", u"&#99999999999;"},
      // Leading zeros, any number of them, as ElementTree reads them (Python:
      // ET.fromstring('<a>&#0000000065;</a>').text == 'A', and so on).
      {u"&#0000000065;", u"A"},
      {u"&#x000000041;", u"A"},
      {u"&#00000000000000000000128512;", u"\U0001F600"},
      {u"&#x0001F600;", u"\U0001F600"},
      {u"&#0001114111;", u"\U0010FFFF"},
      {u"&#x00000000000000000110000;", u"&#x00000000000000000110000;"},
      {u"&amp;lt;", u"&lt;"},  // one pass: the result is not resolved again
      {u"&&quot;", u"&\""},
      {u"&LT;", u"&LT;"},  // entity names are exact
      // Entities at both ends, text around them.
      {u"x&amp;", u"x&"},
      {u"&lt;a&gt;b", u"<a>b"},
      {u"ab&", u"ab&"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.in));
    EXPECT_EQ(XMLUnescape(c.in), c.out);
  }
}

// Entities anywhere in a long text: at its start, on both sides of every 32nd character and at
// its end, each between runs of plain text.
TEST(XmlEscaping, UnescapeFindsEntitiesAnywhereInALongText) {
  for (const std::size_t at : {0, 1, 31, 32, 33, 63, 64, 65, 100}) {
    SCOPED_TRACE(at);
    const String before(at, u'x'), after(100 - at, u'y');
    EXPECT_EQ(XMLUnescape(before + u"&gt;" + after), before + u">" + after);
    EXPECT_EQ(XMLUnescape(before + u"&" + after), before + u"&" + after);
  }
  EXPECT_EQ(XMLUnescape(String(70, u'z')), String(70, u'z'));
}

// What XML does not hold as it stands is written as a character reference: the control
// characters (TAB, LF and CR would become blanks in an attribute value, and XML parsers turn a
// CR in a text into LF), the halves of a broken surrogate pair, U+FFFE and U+FFFF. The
// references read back as the characters. (Python's xml.etree reads "&#9;&#10;&#13;" in an
// attribute value as TAB, LF, CR; it refuses "&#1;", which XML 1.0 does not allow.)
// An element's text as ReadNextXMLTag gives it (unescaped in the text it read, from a text
// file and a stream) and as XMLUnescape gives it: references and CDATA sections before, between
// and after each other. Expected: Python's xml.etree.ElementTree.fromstring('<t>' + c +
// '</t>').text.
TEST(XmlEscaping, ReadTextsAreUnescapedWhole) {
  const struct {
    const char* Content;
    String Text;
  } Cases[] = {
      {"a&amp;b<![CDATA[&lt;x]]>&#x1F600;&#65;&lt;", u"a&b&lt;x\U0001F600A<"},
      {"<![CDATA[]]>&#0000065;<![CDATA[<![CDATA[]]>&gt;&quot;&apos;", u"A<![CDATA[>\"'"},
      {"&#x10FFFF;&#x10000;z", u"\U0010FFFF\U00010000z"},
      {"&amp;&amp;&amp;<![CDATA[]]]]>", u"&&&]]"},
  };
  const std::vector<String> Tags = {u"t", u"other"};
  const test::TempDir Dir;
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Content);
    EXPECT_EQ(XMLUnescape(Utf8ToString(c.Content)), c.Text);
    const std::string Doc = std::string("<t>") + c.Content + "</t>\r\n";
    Dir.Put("t.xml", Doc);
    String a, Text;
    TextFile F;
    F.AssignFile(Dir.U("t.xml"));
    F.Reset();
    EXPECT_EQ(ReadNextXMLTag(F, Tags, a, Text), 0);
    F.CloseFile();
    EXPECT_EQ(Text, c.Text);
    TMemoryStream m;
    m.WriteBuffer(Doc.data(), static_cast<Int64>(Doc.size()));
    m.SetPosition(0);
    EXPECT_EQ(ReadNextXMLTag(m, Tags, a, Text), 0);
    EXPECT_EQ(Text, c.Text);
  }
}

TEST(XmlEscaping, WhatXMLCannotHoldRawIsAReference) {
  struct Case {
    const char16_t* plain;
    const char16_t* escaped;
  };
  // XML 1.0's characters: TAB, LF, CR, U+0020 .. U+D7FF, U+E000 .. U+FFFD and beyond 16 bits;
  // U+007F .. U+009F are among them.
  const Case cases[] = {
      {u"a\tb\nc\r\nd", u"a&#9;b&#10;c&#13;&#10;d"},
      {u" \x7F\x80\x9F", u" \x7F\x80\x9F"},
      {u"\xD7FF\xE000\xFFFD", u"\xD7FF\xE000\xFFFD"},
      {u"\U0001F600", u"\U0001F600"},  // a whole pair stays for the coding
      {u"it's", u"it's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.escaped));
    EXPECT_EQ(XMLEscape(c.plain), c.escaped);
    EXPECT_EQ(XMLUnescape(c.escaped), c.plain);
  }
  // References as other writers write them: hexadecimal, beyond 16 bits, &apos;.
  EXPECT_EQ(XMLUnescape(u"&#x1F600;&#128512;&#x41;&#65;&apos;&#xe9;"),
            u"\U0001F600\U0001F600AA'\u00e9");
}

// The characters XML 1.0 does not have, not even as a reference (its production Char): the
// escape refuses them, naming the character; older files that hold them as references still
// read back.
TEST(XmlEscaping, CharactersXMLDoesNotHaveAreRefused) {
  struct Case {
    Char c;
    const char* code;  // as the report names it
  };
  const Case cases[] = {{0x0000, "U+0000"}, {0x0001, "U+0001"}, {0x0008, "U+0008"},
                        {0x000B, "U+000B"}, {0x000C, "U+000C"}, {0x000E, "U+000E"},
                        {0x001F, "U+001F"}, {0xFFFE, "U+FFFE"}, {0xFFFF, "U+FFFF"},
                        {0xD800, "U+D800"}, {0xDBFF, "U+DBFF"}, {0xDC00, "U+DC00"},
                        {0xDFFF, "U+DFFF"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code);
    // Alone, between other characters, and a lone half beside a whole pair.
    for (const String& Text :
         {String(1, k.c), u"ab" + String(1, k.c) + u"cd", String(u"\U0001F600") + k.c + u"x"}) {
      try {
        XMLEscape(Text);
        ADD_FAILURE() << "not refused";
      } catch (const EConvertError& e) {
        EXPECT_NE(StringToUtf8(e.Message()).find(k.code), std::string::npos)
            << StringToUtf8(e.Message());
      }
    }
    // A refusal names the attribute or element the text was meant for; the checks that the
    // writers run before their first line refuse alike.
    const std::pair<std::function<void()>, const char16_t*> Named[] = {
        {[&] { XMLAttr(u"name", u"a" + String(1, k.c)); }, u"Attribute name"},
        {[&] { CheckXMLAttr(u"name", u"a" + String(1, k.c)); }, u"Attribute name"},
        {[&] { CheckXMLElementText(u"caption", u"a" + String(1, k.c)); }, u"Element <caption>"},
        {[&] { CheckXMLText(u"a" + String(1, k.c)); }, u"U+"}};
    for (const auto& [Check, Name] : Named) {
      try {
        Check();
        ADD_FAILURE() << "not refused";
      } catch (const EConvertError& e) {
        EXPECT_NE(e.Message().find(Name), String::npos) << StringToUtf8(e.Message());
        EXPECT_NE(StringToUtf8(e.Message()).find(k.code), std::string::npos);
      }
    }
    // What older writers wrote is still read.
    char Ref[16];
    std::snprintf(Ref, sizeof Ref, "a&#%u;b", static_cast<unsigned>(k.c));
    EXPECT_EQ(XMLUnescape(AnsiToString(Ref)), u"a" + String(1, k.c) + u"b");
  }
}

// The check of a Windows-1252 text refuses exactly the bytes that stand for a character XML 1.0
// lacks: the control characters below 0x20 other than TAB, LF and CR (the code page's other
// bytes are letters, signs or C1 controls, which XML has). A whole surrogate pair passes.
TEST(XmlEscaping, ByteTextsAreCheckedAsTheirCharacters) {
  for (unsigned b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string Bytes = {'a', static_cast<char>(b), 'z'};
    const bool Lacking = b < 0x20 && b != 0x09 && b != 0x0A && b != 0x0D;
    if (Lacking)
      EXPECT_THROW(CheckXMLText(std::string_view(Bytes)), EConvertError);
    else
      EXPECT_NO_THROW(CheckXMLText(std::string_view(Bytes)));
  }
  EXPECT_NO_THROW(CheckXMLText(StringView(u"a\U0001F600z\t\r\n")));
}

// The coding's last step: a character the file or stream cannot hold becomes its reference,
// a surrogate pair one reference (U+1F600 is 128512). Windows-1252 holds U+20AC (0x80) but not
// U+0081, which it leaves undefined (Python's cp1252 codec refuses the byte 0x81).
TEST(XmlEscaping, CharactersOutsideTheCodingAreReferences) {
  EXPECT_EQ(XMLCharRefsOutside(u"<a b=\"\u20AC\u0081\u00FF\u0100\">\U0001F600</a>",
                               TStreamText::CodePage),
            u"<a b=\"\u20AC&#129;\u00FF&#256;\">&#128512;</a>");
  EXPECT_EQ(
      XMLCharRefsOutside(u"<a b=\"\u20AC\u0081\u00FF\u0100\">\U0001F600</a>", TStreamText::LowByte),
      u"<a b=\"&#8364;\u0081\u00FF&#256;\">&#128512;</a>");
  EXPECT_EQ(XMLCharRefsOutside(u"plain", TStreamText::LowByte), u"plain");
}

TEST(XmlEscaping, AttributeTexts) {
  EXPECT_EQ(XMLAttr(u"name", u"A \"B\""), u" name=\"A &quot;B&quot;\"");
  EXPECT_EQ(XMLBareAttr(u"val", u"12"), u" val=12");
  EXPECT_EQ(XMLBareAttr(u"t", u"a<b"), u" t=a&lt;b");
}

// The writer's lines for one small element, as bytes.
const char* const ExpectedElement =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
    "\r\n"
    " <!-- TThing / KYT Library Set -->\r\n"
    " <thing sig=\"KYTLibSet\" vers=\"1.0\" id=\"a&amp;b\">\r\n"
    "   <item v=\"x&quot;&lt;&gt;&amp;\" n=3 />\r\n"
    "   <text>&lt;b&gt; &amp; &quot;q&quot;</text>\r\n"
    " </thing>\r\n";

void WriteThing(TXMLWriter& w, bool header) {
  w.WriteHeader(header, u"TThing");
  w.WriteRootStart(u"thing", u"a&b");
  w.WriteEmptyElement(u"  ", u"item", XMLAttr(u"v", u"x\"<>&") + XMLBareAttr(u"n", u"3"));
  w.WriteTextElement(u"  ", u"text", u"<b> & \"q\"");
  w.WriteRootEnd(u"thing");
}

TEST(XmlWriter, TextFileAndStreamGiveTheSameBytes) {
  const test::TempDir dir;
  const std::string path = dir.Path("w.xml");
  {
    TextFile f;
    f.AssignFile(Utf8ToString(path));
    f.Rewrite();
    TXMLWriter w(f, u" ");
    WriteThing(w, true);
    f.CloseFile();
  }
  EXPECT_EQ(ReadBytes(path), ExpectedElement);
  fs::remove(path);

  TMemoryStream m;
  TXMLWriter ws(m, u" ", TStreamText::CodePage);
  WriteThing(ws, true);
  EXPECT_EQ(StreamBytes(m), ExpectedElement);
  // A stream of low bytes holds ISO-8859-1 and declares it.
  TMemoryStream ml;
  TXMLWriter wl(ml, u" ");
  WriteThing(wl, true);
  std::string Latin1 = ExpectedElement;
  Latin1.replace(Latin1.find("windows-1252"), 12, "ISO-8859-1");
  EXPECT_EQ(StreamBytes(ml), Latin1);

  TMemoryStream m2;
  TXMLWriter w2(m2);
  WriteThing(w2, false);  // no declaration, no prefix
  EXPECT_EQ(StreamBytes(m2).substr(0, 38), "\r\n<!-- TThing / KYT Library Set -->\r\n<");
}

// A stream written with the code page holds the bytes of the text file: U+0152 is 0x8C,
// U+2039 0x8B, U+00E9 0xE9 in Windows-1252, U+0141 is not in it and is written as its
// character reference (321 decimal). The low-byte stream holds U+00E9 as 0xE9 and the others
// as references (338, 8249, 321).
TEST(XmlWriter, CodePageStreamGivesTheTextFileBytes) {
  const String text = u"\u0152\u2039\u00E9\u0141";
  const std::string line = "<t>\x8C\x8B\xE9&#321;</t>\r\n";
  const test::TempDir dir;
  const std::string path = dir.Path("c.xml");
  {
    TextFile f;
    f.AssignFile(Utf8ToString(path));
    f.Rewrite();
    TXMLWriter w(f);
    w.WriteTextElement(u"", u"t", text);
    f.CloseFile();
  }
  EXPECT_EQ(ReadBytes(path), line);
  TMemoryStream m;
  TXMLWriter w(m, {}, TStreamText::CodePage);
  w.WriteTextElement(u"", u"t", text);
  EXPECT_EQ(StreamBytes(m), line);
  TMemoryStream low;
  TXMLWriter wl(low);
  wl.WriteTextElement(u"", u"t", text);
  EXPECT_EQ(StreamBytes(low), "<t>&#338;&#8249;\xE9&#321;</t>\r\n");
}

// Characters beyond the stream's low bytes cannot turn into markup: U+263C, U+2022 and U+0126
// have the low bytes '<', '"' and '&'. They are written as references and read back whole, in
// the text and in an attribute value, through every coding.
TEST(XmlWriter, CharactersBeyondTheCodingCannotInjectMarkup) {
  const String Text = u"\u263C/v\u2022 x=\u2022\u0126amp;\u00e9\u20ac\U0001F600\tz\n";
  const std::vector<String> Tags = {u"t", u"other"};
  for (const TStreamText Coding :
       {TStreamText::LowByte, TStreamText::CodePage, TStreamText::Utf8}) {
    TMemoryStream m;
    TXMLWriter w(m, {}, Coding);
    w.WriteHeader(true, u"TThing");
    w.WriteRootStart(u"thing", Text);
    w.WriteEmptyElement(u"  ", u"t", XMLAttr(u"v", Text));
    w.WriteTextElement(u"  ", u"t", Text);
    w.WriteRootEnd(u"thing");
    const std::string Bytes = StreamBytes(m);
    EXPECT_EQ(Bytes.find('\t'), std::string::npos);
    m.SetPosition(0);
    ASSERT_TRUE(FindXMLRoot(m, u"thing", Text, Coding));
    String Attributes, Content;
    ASSERT_EQ(ReadNextXMLTag(m, Tags, Attributes, Content, Coding), 0);
    EXPECT_EQ(XMLAttrValue(Attributes, u"v"), Text);
    ASSERT_EQ(ReadNextXMLTag(m, Tags, Attributes, Content, Coding), 0);
    EXPECT_EQ(Content, Text);
  }
}

TEST(XmlReader, CodePageStreamFindsAndReadsTexts) {
  TMemoryStream m;
  // id 0x8C (U+0152), content 0x80 0x9C (U+20AC U+0153).
  const std::string bytes =
      "<thing sig=\"KYTLibSet\" vers=\"1.0\" id=\"\x8C\">\r\n<v>\x80\x9C</v>\r\n</thing>\r\n";
  m.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  m.SetPosition(0);
  EXPECT_FALSE(FindXMLRoot(m, u"thing", u"\u0152"));  // the low byte reads U+008C
  m.SetPosition(0);
  ASSERT_TRUE(FindXMLRoot(m, u"thing", u"\u0152", TStreamText::CodePage));
  String attrs, content;
  EXPECT_EQ(ReadNextXMLTag(m, {u"v", u"x"}, attrs, content, TStreamText::CodePage), 0);
  EXPECT_EQ(content, u"\u20AC\u0153");
}

// A stream's document that declares UTF-8 (or no coding: the XML default) or begins with the
// byte order mark is read as UTF-8 from there on, as Python's ElementTree writes it ("\xc3\xa9"
// is U+00E9); one that names the code pages the suite writes keeps the caller's coding; one in
// another coding is refused.
TEST(XmlReader, StreamReadersTakeTheDeclaredCoding) {
  const std::string Doc =
      "<thing sig=\"KYTLibSet\" vers=\"1.0\" "
      "id=\"\xc3\xa9\">\n<v>\xc3\xa9\xe2\x82\xac</v>\n</thing>\n";
  const struct {
    const char* Name;
    std::string Head;
    std::optional<String> Content;  // nothing: refused
  } Cases[] = {
      {"declared", "<?xml version='1.0' encoding='UTF-8'?>\n", u"\u00E9\u20AC"},
      {"declared without a coding", "<?xml version=\"1.0\"?>\n", u"\u00E9\u20AC"},
      {"byte order mark", "\xEF\xBB\xBF", u"\u00E9\u20AC"},
      {"code page declared", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n",
       u"\u00C3\u00A9\u00E2\u201A\u00AC"},
      {"UTF-16 declared", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n", std::nullopt},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    TMemoryStream m;
    const std::string Bytes = c.Head + Doc;
    m.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
    m.SetPosition(0);
    TStreamText Coding = TStreamText::CodePage;
    const String Id = c.Content && c.Content->size() == 2 ? u"\u00E9" : u"\u00C3\u00A9";
    ASSERT_EQ(FindXMLRootAndCoding(m, u"thing", Id, Coding), c.Content.has_value());
    if (!c.Content) continue;
    String attrs, content;
    EXPECT_EQ(ReadNextXMLTag(m, {u"v", u"x"}, attrs, content, Coding), 0);
    EXPECT_EQ(content, *c.Content);
  }
  // The associative array's stream reader: its key and value.
  TMemoryStream m;
  const std::string Bytes =
      "\xEF\xBB\xBF<assocarray sig=\"KYTLibSet\" vers=\"1.0\" id=\"A\">\n"
      "<assoc key=\"\xc3\xa9\" type=\"258\">\xe2\x82\xac</assoc>\n</assocarray>\n";
  m.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
  m.SetPosition(0);
  TAssocArray a;
  a.SetIgnoreCase(false);
  ASSERT_TRUE(a.ReadFromXMLStream(m, u"A"));
  ASSERT_EQ(a.NumEntries(), 1);
  EXPECT_EQ(a.Keys(1), u"\u00E9");
  EXPECT_EQ(a.ResolveAsString(u"\u00E9"), u"\u20AC");
}

TEST(XmlReader, RootLineTable) {
  struct Case {
    const char16_t* line;
    const char16_t* tag;
    const char16_t* id;
    bool match;
  };
  const Case cases[] = {
      {u"<thing sig=\"KYTLibSet\" vers=\"1.0\" id=\"L1\">", u"thing", u"L1", true},
      {u"  <THING SIG=\"kytlibset\" ID=\"l1\">", u"thing", u"L1", true},  // case ignored
      {u"<thing sig=\"KYTLibSet\" id=\" L2 \">", u"thing", u"l2", true},  // blanks around id
      {u"<thing sig=\"KYTLibSet\" id=\"L2\">", u"thing", u" L2 ", true},
      {u"<thing sig=\"KYTLibSet\" id=\"L1\">", u"thing", u"L2", false},
      {u"<thing sig=\"KYTLibSet\" id=\"L1\">", u"thing", u"", true},  // any element
      {u"<thing sig=\"KYTLibSet\">", u"thing", u"", true},
      {u"<thing sig=\"KYTLibSet\">", u"thing", u"L1", false},          // no id
      {u"<thing sig=\"KYTLibSet\" id=\"L1>", u"thing", u"L1", false},  // no closing quote
      {u"<thing sig=\"other\" id=\"L1\">", u"thing", u"L1", false},    // no signature
      {u"<other sig=\"KYTLibSet\" id=\"L1\">", u"thing", u"L1", false},
      {u"<thing sig=\"KYTLibSet\" id=\"a&amp;b\">", u"thing", u"A&B", true},  // escaped id
      {u"<thing sig=\"KYTLibSet\" gridid=\"L1\" id=\"L2\">", u"thing", u"L2", true},
      {u"<thing sig=\"KYTLibSet\" gridid=\"L1\" id=\"L2\">", u"thing", u"L1", false},
      // Blanks around '=' as XML allows them (hand-edited files and other XML tools).
      {u"<thing sig = 'KYTLibSet' id = 'L1'>", u"thing", u"L1", true},
      {u"<thing sig=\"KYTLibSet\" id\t=\r\n\"L1\">", u"thing", u"L1", true},
      // A whole document on one line: the id is the root's, not a child's.
      {u"<?xml version='1.0'?><!-- id=\"L2\" --><thing sig=\"KYTLibSet\"><x id=\"L1\"/></thing>",
       u"thing", u"L1", false},
      {u"<thing sig=\"KYTLibSet\" id=\"L1\"><x id=\"L2\"/></thing>", u"thing", u"L1", true},
      {u"<doc id=\"L2\"><thing sig=\"KYTLibSet\" id=\"L1\">", u"thing", u"L1", true},
      // The whole name: an element whose name only begins with the tag is another element.
      {u"<thingx sig=\"KYTLibSet\" id=\"L1\">", u"thing", u"L1", false},
      {u"<thingx sig=\"KYTLibSet\" id=\"L1\">", u"thing", u"", false},
      {u"<thing-2 sig=\"KYTLibSet\">", u"thing", u"", false},
      {u"<thingx sig=\"KYTLibSet\"><thing\tsig=\"KYTLibSet\" id=\"L1\">", u"thing", u"L1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.line));
    EXPECT_EQ(IsXMLRootLine(c.line, c.tag, c.id), c.match);
  }
  EXPECT_EQ(XMLRootID(u"<t sig=\"KYTLibSet\" id=\"  Mixed Case \">"), u"Mixed Case");
  EXPECT_EQ(XMLRootID(u"<t sig=\"KYTLibSet\">"), u"");
  EXPECT_EQ(XMLRootID(u"<t sig=\"KYTLibSet\" id=\"   \">"), u"");  // blanks only
  EXPECT_EQ(XMLRootID(u"<t sig=\"KYTLibSet\" id=\"open"), u"");    // no closing quote
  EXPECT_EQ(XMLRootID(u"<t sig = 'KYTLibSet' id = 'x y' >"), u"x y");
  // Single quotes, as XML allows (a double quote inside is then part of the value).
  EXPECT_EQ(XMLRootID(u"<t sig='KYTLibSet' id='a\"b' x=\"y\">"), u"a\"b");
  EXPECT_TRUE(IsXMLRootLine(u"<t sig='KYTLibSet' id='K1'>", u"t", u"k1"));
}

// Two elements in one text; the reader selects by id and leaves the source after the end tag.
const char* const TwoThings =
    "<?xml version=\"1.0\"?>\r\n"
    "\r\n"
    "<thing sig=\"KYTLibSet\" vers=\"1.0\" id=\"first\">\r\n"
    "  <item v=\"1\" />\r\n"
    "</thing>\r\n"
    "<!-- a comment -->\r\n"
    "<thing sig=\"KYTLibSet\" vers=\"1.0\" id=\"second\">\r\n"
    "  <item v=\"x&quot;&lt;&gt;&amp;\" n=3 />\r\n"
    "  <text>&lt;b&gt; &amp; &quot;q&quot;</text>\r\n"
    "  <old>x > y & z</old>\r\n"
    "</thing>\r\n"
    "tail\r\n";

const std::vector<String> ThingTags = {u"item", u"text", u"old", u"/thing", u"dummy"};

template <typename Source>
void ReadSecondThing(Source& src) {
  ASSERT_TRUE(FindXMLRoot(src, u"thing", u"SECOND"));
  String attr, content;
  ASSERT_EQ(ReadNextXMLTag(src, ThingTags, attr, content), 0);
  EXPECT_EQ(XMLAttrValue(attr, u"v"), u"x\"<>&");
  EXPECT_EQ(XMLAttrValue(attr, u"N"), u"3");
  ASSERT_EQ(ReadNextXMLTag(src, ThingTags, attr, content), 1);
  EXPECT_EQ(content, u"<b> & \"q\"");
  ASSERT_EQ(ReadNextXMLTag(src, ThingTags, attr, content), 2);
  EXPECT_EQ(content, u"x > y & z");  // written without escaping: still read
  ASSERT_EQ(ReadNextXMLTag(src, ThingTags, attr, content), 3);
}

TEST(XmlReader, FindsTheElementByIdInATextFile) {
  const test::TempDir dir;
  const std::string path = dir.Path("r.xml");
  std::ofstream(path, std::ios::binary) << TwoThings;
  TextFile f;
  f.AssignFile(Utf8ToString(path));
  f.Reset();
  ReadSecondThing(f);
  EXPECT_EQ(f.ReadLn(), u"");  // the rest of the end tag's line
  EXPECT_EQ(f.ReadLn(), u"tail");
  f.CloseFile();
  f.Reset();
  EXPECT_FALSE(FindXMLRoot(f, u"thing", u"third"));
  EXPECT_TRUE(f.Eof());
  f.CloseFile();
}

TEST(XmlReader, FindsTheElementByIdInAStream) {
  TMemoryStream m;
  const std::string bytes = TwoThings;
  m.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  m.SetPosition(0);
  ReadSecondThing(m);
  bool atEnd = false;
  EXPECT_EQ(ReadLnStream(m, atEnd, 0), u"");
  EXPECT_EQ(ReadLnStream(m, atEnd, 0), u"tail");
  m.SetPosition(0);
  EXPECT_FALSE(FindXMLRoot(m, u"thing", u"third"));
}

// A root start tag may spread its attributes over several lines, as XML allows; Python's
// xml.etree reads these texts: the element with id "b" holds <item v="yes" />, the one before
// it (its start tag also over two lines) has id "a".
TEST(XmlReader, FindsARootStartTagSpreadOverLines) {
  for (const char* const LineEnd : {"\n", "\r\n"}) {
    const std::string nl = LineEnd;
    const std::string bytes = "<?xml version=\"1.0\"?>" + nl + "<thing sig=\"KYTLibSet\"" + nl +
                              " id=\"a\"><item v=\"no\" /></thing>" + nl + "<thing" + nl +
                              "\tsig=\"KYTLibSet\"" + nl + "  vers=\"1.0\" id=\"b\"" + nl +
                              "><item v=\"yes\" /></thing>" + nl;
    SCOPED_TRACE(bytes);
    const auto ExpectItem = [](auto& src) {
      ASSERT_TRUE(FindXMLRoot(src, u"thing", u"b"));
      String attr, content;
      ASSERT_EQ(ReadNextXMLTag(src, ThingTags, attr, content), 0);
      EXPECT_EQ(XMLAttrValue(attr, u"v"), u"yes");
      EXPECT_EQ(ReadNextXMLTag(src, ThingTags, attr, content), 3);
    };
    const test::TempDir dir;
    const std::string path = dir.Path("r.xml");
    std::ofstream(path, std::ios::binary) << bytes;
    TextFile f;
    f.AssignFile(Utf8ToString(path));
    f.Reset();
    ExpectItem(f);
    f.CloseFile();
    TMemoryStream m;
    m.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
    m.SetPosition(0);
    ExpectItem(m);
  }
}

}  // namespace
}  // namespace kyt

namespace kyt {
namespace {

// Each XML reader of the foundation, as a user calls it, in the codings a document comes in.
TEST(XmlReader, EveryCoreReaderReadsEveryCoding) {
  const auto InFile = [](const String& Path, auto&& Use) {
    TextFile F;
    F.AssignFile(Path);
    Use(F);
    F.CloseFile();
  };
  test::ExpectEveryCodingRead({
      {"TStringArray",
       [&](const String& Path, const String& Id, bool Header) {
         TStringArray a(nullptr);
         a.Resize(1, 1);
         a.SetString(1, 1, "x");
         InFile(Path, [&](TextFile& F) {
           F.Rewrite();
           a.WriteToOpenXMLFile(F, Header, Id);
         });
       },
       [&](const String& Path, const String& Id) {
         TStringArray a(nullptr);
         return a.LoadFromXMLFile(Path, Id) && a.GetString(1, 1).Str() == "x";
       }},
      {"TCustomTextLabel",
       [&](const String& Path, const String& Id, bool Header) {
         TCustomTextLabel l;
         l.SetTxtLblCaption(Id);
         InFile(Path, [&](TextFile& F) {
           F.Rewrite();
           l.WriteToOpenXMLFile(F, Header, Id, 2);
         });
       },
       [&](const String& Path, const String& Id) {
         TCustomTextLabel l;
         bool Ok = false;
         InFile(Path, [&](TextFile& F) {
           F.Reset();
           Ok = l.ReadFromOpenXMLFile(F, Id);
         });
         return Ok && l.Caption() == Id;
       }},
      {"TAssocArray",
       [&](const String& Path, const String& Id, bool Header) {
         TAssocArray a;
         a.Add(u"k", Variant(Id));
         TFileStream S(Path, fmCreate);
         a.WriteToXMLStream(S, Header, Id);
       },
       [&](const String& Path, const String& Id) {
         TAssocArray a;
         TFileStream S(Path, fmOpenRead);
         return a.ReadFromXMLStream(S, Id) && a.ResolveAsString(u"k") == Id;
       }},
  });
}

}  // namespace
}  // namespace kyt

namespace kyt {
namespace {

// A NUL byte is no XML character (ElementTree: "not well-formed (invalid token)" for
// b'<a>x\x00y</a>' and for one in an attribute value): the readers refuse the element and keep
// what they held; the same character written as the reference &#0; reads back.
TEST(XmlReader, ANulByteIsRefused) {
  const test::TempDir Dir;
  const auto Put = [&](const std::string& Body) {
    Dir.Put("n.xml", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n" + Body);
    return Dir.U("n.xml");
  };
  using namespace std::string_literals;
  const struct {
    const char* Where;
    std::string Text;  // where the NUL stands (or its reference)
    bool Read;
  } Places[] = {
      {"in a text", "a\0b"s, false},
      {"in an attribute", "a\0b"s, false},
      {"as the reference &#0;", "a&#0;b", true},
  };
  for (const auto& P : Places) {
    SCOPED_TRACE(P.Where);
    const bool InAttr = std::string_view(P.Where) == "in an attribute";
    const String Held = u"a" + String(1, u'\0') + u"b";
    {
      TCustomTextLabel l;
      l.SetTxtLblCaption(u"old");
      const String Path =
          Put("<custtextlbl sig=\"KYTLibSet\" id=\"i\">\r\n" +
              (InAttr ? "<font name=\"" + P.Text + "\" />\r\n<caption>c</caption>\r\n"
                      : "<caption>" + P.Text + "</caption>\r\n") +
              "</custtextlbl>\r\n");
      TextFile F;
      F.AssignFile(Path);
      F.Reset();
      EXPECT_EQ(l.ReadFromOpenXMLFile(F, u"i"), P.Read);
      F.CloseFile();
      EXPECT_EQ(l.Caption(), P.Read ? (InAttr ? u"c" : Held) : u"old");
    }
    {
      TAssocArray a;
      a.Add(u"old", Variant(1));
      const String Path =
          Put("<assocarray sig=\"KYTLibSet\" id=\"i\">\r\n" +
              (InAttr ? "<assoc key=\"" + P.Text + "\" type=\"258\">v</assoc>\r\n"
                      : "<assoc key=\"k\" type=\"258\">" + P.Text + "</assoc>\r\n") +
              "</assocarray>\r\n");
      TFileStream S(Path, fmOpenRead);
      EXPECT_EQ(a.ReadFromXMLStream(S, u"i"), P.Read);
      EXPECT_EQ(a.NumEntries(), 1);
      EXPECT_EQ(a.ResolveAsString(P.Read ? (InAttr ? Held : u"k") : u"old"),
                P.Read ? (InAttr ? u"v" : Held) : u"1");
    }
    {
      TStringArray t(nullptr);
      t.Resize(1, 1);
      t.SetString(1, 1, "old");
      const String Path =
          Put("<strarray sig=\"KYTLibSet\" id=\"i\">\r\n<numcols>1</numcols>\r\n"
              "<numrows>1</numrows>\r\n" +
              (InAttr ? "<cell c=\"1\" r=\"1\" x=\"" + P.Text + "\">v</cell>\r\n"
                      : "<cell c=\"1\" r=\"1\">" + P.Text + "</cell>\r\n") +
              "</strarray>\r\n");
      EXPECT_EQ(t.LoadFromXMLFile(Path, u"i"), P.Read);
      EXPECT_EQ(t.GetString(1, 1).Str(), P.Read ? (InAttr ? "v" : "a\0b"s) : "old");
    }
  }
}

}  // namespace
}  // namespace kyt

namespace kyt {
namespace {

// Documents one after another in a text file, the first declaring its coding: a later one that
// declares none is read in that coding, as the writers write it (Python: b'\xc3\xa9' is 'Ã©' in
// cp1252, 'é' in UTF-8).
TEST(XmlReader, ALaterDocumentKeepsTheCodingTheFileNamed) {
  const test::TempDir Dir;
  const auto Label = [](const std::string& Caption) {
    return "<custtextlbl sig=\"KYTLibSet\" id=\"a\">\r\n<caption>" + Caption +
           "</caption>\r\n</custtextlbl>\r\n";
  };
  const struct {
    const char* Coding;
    std::string First;  // the first caption's bytes in that coding: é
    String Second;      // the second document's bytes C3 A9 as read
  } Cases[] = {
      {"windows-1252", "\xE9", u"\u00C3\u00A9"},
      {"UTF-8", "\xC3\xA9", u"\u00E9"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Coding);
    Dir.Put("two.xml", "<?xml version=\"1.0\" encoding=\"" + std::string(c.Coding) + "\"?>\r\n" +
                           Label(c.First) + Label("\xC3\xA9"));
    TextFile F;
    F.AssignFile(Dir.U("two.xml"));
    F.Reset();
    TCustomTextLabel l;
    ASSERT_TRUE(l.ReadFromOpenXMLFile(F, u"a"));
    EXPECT_EQ(l.Caption(), u"\u00E9");
    ASSERT_TRUE(l.ReadFromOpenXMLFile(F, u"a"));
    EXPECT_EQ(l.Caption(), c.Second);
    F.CloseFile();
  }
}

// What the writer writes of every character XML 1.0 has is read by Python's xml.etree (an
// expat parser, as strict as XML tools are) as the same text: in the declared Windows-1252
// file and in the ASCII file without declaration, as element text, attribute value and id.
// Runs only where /usr/bin/python3 is.
TEST(XmlWriter, XMLToolsReadEveryCharacterXMLHas) {
  if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3";
  String Text = u"\t\n\r\r\n";
  for (Char c = 0x20; c <= 0x2FF; ++c) Text += c;
  Text += u"\u20AC\u2022\u4E2D\uD7FF\uE000\uFFFD\U0001F600\U0010FFFF";
  test::TempDir Dir;
  for (const bool Header : {true, false}) {
    TextFile F;
    F.AssignFile(Dir.U(Header ? "h.xml" : "a.xml"));
    F.Rewrite();
    TXMLWriter W(F, u" ");
    W.WriteHeader(Header, u"trial");
    W.WriteRootStart(u"trial", Text);
    W.WriteTextElement(u"  ", u"t", Text);
    W.WriteEmptyElement(u"  ", u"e", XMLAttr(u"v", Text));
    W.WriteRootEnd(u"trial");
    F.CloseFile();
  }
  Dir.Put("expected.txt", StringToUtf8(Text));
  Dir.Put("check.py",
          "import sys, xml.etree.ElementTree as ET\n"
          "d = sys.argv[1]\n"
          "want = open(d + '/expected.txt', encoding='utf-8', newline='').read()\n"
          "for n in ('h.xml', 'a.xml'):\n"
          "    r = ET.parse(d + '/' + n).getroot()\n"
          "    got = (r.get('id'), r.find('t').text, r.find('e').get('v'))\n"
          "    if got != (want, want, want): sys.exit(n + ' differs')\n");
  const std::string Cmd = "/usr/bin/python3 " + Dir.Path("check.py") + " " + Dir.Path();
  EXPECT_EQ(std::system(Cmd.c_str()), 0);
}

}  // namespace
}  // namespace kyt
