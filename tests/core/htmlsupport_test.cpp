/*
 * Checks the HTML helpers: the template producer, the word counter, the URL and entity
 * conversions, and the building and stripping of whole pages. A template enters the producer from
 * a string, file or stream, Convert passes its <#...> tags to the OnHTMLTag handler, and the
 * result is read back as a string, stream or file. The other routines are plain functions, checked
 * mostly through tables of input and expected output. Where two routines undo each other, a round
 * trip is checked as well.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "core/KYT_htmlsupport.h"
#include "core/KYT_stringl.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// The arguments of one handler call, copied because the test looks at them after Convert has
// returned.
struct Seen {
  String name, params, replacement;
};

// A text and what a routine is expected to turn it into.
struct TextCase {
  const char16_t* text;
  const char16_t* expected;
};

// Works for routines that take and return one string. The trace names the input of a failing row,
// and the remaining rows still run.
void ExpectEachMapped(String (*Routine)(const String&), std::initializer_list<TextCase> Cases) {
  for (const TextCase& c : Cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    EXPECT_EQ(Routine(c.text), c.expected);
  }
}

TEST(HtmlProducer, PlaceholdersAndHandler) {
  struct Case {
    const char16_t* tmpl;
    bool handler;
    const char16_t* result;
  } cases[] = {
      {u"plain text", true, u"plain text"},
      {u"a<b", true, u"a<b"},
      {u"end<", true, u"end<"},
      {u"x<#Date>y", false, u"x<#Date>y"},  // without a handler the output is the template
      {u"x<#Date>y", true, u"x[date||<#Date>]y"},
      {u"<#link  href=x title=y >", true, u"[link|href=x title=y|<#link  href=x title=y >]"},
      {u"<#a><#b c>", true, u"[a||<#a>][b|c|<#b c>]"},
      {u"<#abc", true, u"[ab||<#abc]"},  // no '>': the last character stands in for it
      {u"< #x>", true, u"< #x>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.tmpl));
    THtmlProducer p(nullptr);
    p.SetTemplate(c.tmpl);
    if (c.handler) {
      // Repl arrives holding the whole tag and the handler wraps it, so the output shows all three
      // arguments: <#b c> gives the name b, the parameters c and the old text, hence [b|c|<#b c>].
      p.OnHTMLTag = [&p](TObject* Sender, const String& Name, const String& Params, String& Repl) {
        EXPECT_EQ(Sender, &p);
        Repl = u"[" + Name + u"|" + Params + u"|" + Repl + u"]";
      };
    }
    EXPECT_EQ(p.Convert(), c.result);
    // The result is both returned and kept in the producer.
    EXPECT_EQ(p.ConvertedHTML(), c.result);
  }
}

TEST(HtmlProducer, EmptyReplacementRemovesAndUnchangedKeeps) {
  THtmlProducer p(nullptr);
  p.SetTemplate(u"a<#x>b<#keep>c");
  p.OnHTMLTag = [](TObject*, const String& Name, const String&, String& Repl) {
    // Only an assignment to Repl changes the output: cleared, <#x> vanishes, while <#keep>, left
    // as it came, is copied through.
    if (Name == u"x") Repl.clear();
  };
  EXPECT_EQ(p.Convert(), u"ab<#keep>c");
}

TEST(HtmlProducer, FilesAndStreams) {
  THtmlProducer p(nullptr);
  p.ReadTemplateFromFile(Utf8ToString(std::string(KYT_TEST_DATA_DIR) + "/html_template.txt"));
  EXPECT_EQ(
      p.Template(),
      u"<html><body>\r\n<h1><#Title></h1>\r\n<p><#link  href=x title=y >, <b>plain</b></p>\r\n"
      u"</body></html>\r\n");
  std::vector<Seen> seen;
  p.OnHTMLTag = [&](TObject*, const String& Name, const String& Params, String& Repl) {
    // Recorded before Repl is overwritten, so that the entry keeps the incoming text.
    seen.push_back({Name, Params, Repl});
    // The template spells the tag Title, but names reach the handler in lower case. The
    // replacement holds a letter outside ASCII, to show below that the file gets the single byte
    // E4 for it.
    Repl = Name == u"title" ? u"T\u00E4" : u"L";
  };
  p.Convert();
  // An assertion that stops the test, because the next line would otherwise index past the end.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].params, u"href=x title=y");

  // The producer keeps ownership of the stream: the caller must not delete it, nor use it after
  // asking for the next one.
  TStringStream* s1 = p.ConvertedHTMLAsStream();
  EXPECT_EQ(s1->Position(), 0);
  EXPECT_EQ(s1->DataString(), p.ConvertedHTML());
  TStringStream* s2 = p.ConvertedHTMLAsStream();  // the first one is released (ASan checks)
  EXPECT_EQ(s2->Size(), Length(p.ConvertedHTML()));

  const test::TempDir dir;
  const std::string out = dir.Path("converted.html");
  p.WriteConvertedHTMLToFile(Utf8ToString(out));
  // Binary mode, so that the CR LF pairs are compared as written.
  std::ifstream f(out, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), {});
  EXPECT_EQ(bytes,
            "<html><body>\r\n<h1>T\xE4</h1>\r\n<p>L, <b>plain</b></p>\r\n</body></html>\r\n");

  TMemoryStream m;
  // Four bytes are two UTF-16 units, low byte first: 68 00 and 69 00. The write leaves the
  // position at 4, so getting both letters back shows that reading starts at the beginning of the
  // stream.
  m.WriteBuffer("h\0i\0", 4);
  p.ReadTemplateFromStream(m);
  EXPECT_EQ(p.Template(), u"hi");

  // Set beforehand to show that a failed read leaves the old template in place.
  p.SetTemplate(u"unchanged");
  KYT_EXPECT_RAISES_CODE(p.ReadTemplateFromFile(u"/nonexistent_dir_kyt/t.html"), EInOutError,
                         "File not found", 2);
  EXPECT_EQ(p.Template(), u"unchanged");
}

// Templates written by editors: UTF-8 with or without a BOM (the BOM is dropped), and
// Windows-1252, whose bytes beyond ASCII are no valid UTF-8 (E9 alone).
TEST(HtmlProducer, TemplateInUtf8OrWindows1252) {
  const test::TempDir dir;
  // Line ends come out as CR LF whatever the file had, and a file with nothing but a BOM still
  // gives one empty line.
  const struct {
    const char* What;
    std::string Bytes;
    const char* Template;  // UTF-8
  } cases[] = {
      {"UTF-8 with BOM", "\xEF\xBB\xBF<p>caf\xC3\xA9 <#x></p>\n", "<p>café <#x></p>\r\n"},
      {"UTF-8", "<p>\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80</p>\r\n", "<p>中文 😀</p>\r\n"},
      {"Windows-1252", "<p>caf\xE9 \x80</p>\n", "<p>café €</p>\r\n"},
      {"BOM only", "\xEF\xBB\xBF", "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string path = dir.Path("t.html");
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // they are read.
    std::ofstream(path, std::ios::binary) << c.Bytes;
    THtmlProducer p(nullptr);
    p.ReadTemplateFromFile(Utf8ToString(path));
    EXPECT_EQ(StringToUtf8(p.Template()), c.Template);
  }
}

// Characters beyond Windows-1252 go out as decimal character references, which browsers show
// as the characters (U+4E2D is 20013, U+1F600 is 128512); the code page's own stay bytes.
TEST(HtmlProducer, CharactersBeyondTheCodePageAsReferences) {
  THtmlProducer p(nullptr);
  p.SetTemplate(S("<p>中文 😀 é€</p>"));
  p.Convert();
  // The emoji takes two UTF-16 units but must give one reference, not one for each half.
  const std::string want = "<p>&#20013;&#25991; &#128512; \xE9\x80</p>";
  EXPECT_EQ(StringToAnsi(p.ConvertedHTMLAsStream()->DataString()), want);
  const test::TempDir dir;
  p.WriteConvertedHTMLToFile(Utf8ToString(dir.Path("c.html")));
  std::ifstream f(dir.Path("c.html"), std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(f)), {}), want);
}

// Text inside tags is not counted, nor are single letters, so "a b c" gives 0. With noNumbers set,
// 2024 is left out as well.
TEST(HtmlWords, CountWordsHTML) {
  struct Case {
    const char16_t* text;
    bool noNumbers;
    Integer words;
    bool inTagAfter;
  } cases[] = {
      {u"Hello world", false, 2, false},
      {u"<p>Hello</p>", false, 1, false},
      {u"a b c", false, 0, false},
      {u"2024 report", true, 1, false},
      {u"2024 report", false, 2, false},
      {u"some text <a href", false, 2, true},
      {u"", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    // Goes in as the state at the start of the text and comes out as the state at its end, which
    // lets a caller count a text piece by piece.
    bool inTag = false;
    EXPECT_EQ(CountWordsHTML(c.text, c.noNumbers, inTag), c.words);
    EXPECT_EQ(inTag, c.inTagAfter);
  }
  bool inTag = true;  // the previous piece ended inside a tag
  EXPECT_EQ(CountWordsHTML(u"class=x>two words", false, inTag), 2);
  EXPECT_FALSE(inTag);
}

TEST(HtmlUrl, ExtractHTTPPath) {
  // The result is cut after the last slash. The http scheme is dropped in either letter case, but
  // https is kept.
  ExpectEachMapped(ExtractHTTPPath, {
                                        {u"http://host/dir/page.html", u"host/dir/"},
                                        {u"HTTP://Host/x", u"Host/"},
                                        {u"https://host/dir/file", u"https://host/dir/"},
                                        {u"http://", u""},
                                        {u"", u""},
                                        {u"http://host", u""},  // no slash after the scheme
                                        {u"dir/sub/f.txt", u"dir/sub/"},
                                    });
}

TEST(HtmlUrl, URLEncodeAgreesWithPythonQuote) {
  // python3: urllib.parse.quote(t, safe=<every printable ASCII character outside the 20>)
  ExpectEachMapped(URLEncode,
                   {
                       {u"a b", u"a%20b"},
                       {u"it's 100%", u"it%27s%20100%25"},
                       {u"x=1&y=2", u"x%3D1%26y%3D2"},
                       {u"A-Z_a.z~", u"A-Z_a.z~"},
                       {u"(1+2)*3/4?", u"%281%2B2%29%2A3%2F4%3F"},
                       {u"#[]@$,;:!", u"%23%5B%5D%40%24%2C%3B%3A%21"},
                       {u"", u""},
                       {u"\u00E4\u20AC", u"\u00E4\u20AC"},  // letters outside ASCII are copied
                   });
}

TEST(HtmlUrl, URLDecodeIsOnePass) {
  // Two hex digits of either case must follow the percent sign, otherwise it is copied. In "%%41"
  // the first sign is copied and the rest gives A; in "%2541" the decoded sign is not read again
  // with the 41 behind it.
  ExpectEachMapped(URLDecode,
                   {
                       {u"%41", u"A"},
                       {u"%2541", u"%41"},  // one pass only: "%41" stays as it was encoded
                       {u"ab%4", u"ab%4"},
                       {u"%G1", u"%G1"},
                       {u"a+b", u"a+b"},
                       {u"%e4%E4", u"\u00E4\u00E4"},
                       {u"%", u"%"},
                       {u"%%41", u"%A"},
                   });
  // "100% sure" travels as "100%25%20sure". Encoding the percent sign itself is what makes the way
  // back exact.
  for (const char16_t* t : {u"%41", u"100% sure", u"a/b?c=%2F"})
    EXPECT_EQ(URLDecode(URLEncode(t)), t);
}

TEST(HtmlEntities, ConversionsBothWays) {
  EXPECT_EQ(AnsiToHTMLEntity(u'\u00A0'), u"&nbsp;");
  EXPECT_EQ(AnsiToHTMLEntity(u'\u00FF'), u"&yuml;");
  EXPECT_EQ(AnsiToHTMLEntity(u'<'), u"&lt;");
  EXPECT_EQ(AnsiToHTMLEntity(u'x'), u"x");
  EXPECT_EQ(MakeStringHTMLCompatible(u"a<b & \"\u00E9\""), u"a&lt;b &amp; &quot;&eacute;&quot;");
  // The ampersand and semicolon may be missing around a name. What cannot be resolved comes back
  // unchanged, including code 0 and numbers with a wrong digit.
  ExpectEachMapped(HTMLEntityToAnsi, {
                                         {u"&eacute;", u"\u00E9"},
                                         {u"eacute", u"\u00E9"},
                                         {u"&amp;", u"&"},
                                         {u"&#65;", u"A"},
                                         {u"&#x20AC;", u"\u20AC"},
                                         {u"&#0;", u"&#0;"},
                                         {u"&bogus;", u"&bogus;"},
                                         {u"&#x;", u"&#x;"},
                                         {u"&#12a;", u"&#12a;"},
                                     });
  // "&amp;lt;" must end as "&lt;" and not as "<", so a resolved ampersand does not start a new
  // entity.
  EXPECT_EQ(ResolveHTMLEntities(u"&lt;p&gt; caf&eacute; &amp;lt; & x; &unknown;"),
            u"<p> caf\u00E9 &lt; & x; &unknown;");
  // Covers the upper half of Latin-1, A0 to FF, one character at a time; the code is printed on
  // failure.
  for (int c = 160; c <= 255; ++c) {
    String one(1, static_cast<Char>(c));
    EXPECT_EQ(ResolveHTMLEntities(MakeStringHTMLCompatible(one)), one) << c;
  }
}

TEST(HtmlPage, HeadFootBodyAndText) {
  // Empty arguments leave out their line, here the author. The last argument decides whether the
  // opening body tag is added, and DefaultHTMLFoot has the matching flag for the closing one.
  EXPECT_EQ(DefaultHTMLHead(u"A & B", u"", u"d", u"s.css", true),
            u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\r\n<html>\r\n<head>\r\n"
            u"<title>A &amp; B</title>\r\n<meta name=\"description\" content=\"d\">\r\n"
            u"<link rel=\"stylesheet\" type=\"text/css\" href=\"s.css\">\r\n</head>\r\n<body>\r\n");
  EXPECT_EQ(DefaultHTMLHead(u"t", u"me", u"", u"", false),
            u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\r\n<html>\r\n<head>\r\n"
            u"<title>t</title>\r\n<meta name=\"author\" content=\"me\">\r\n</head>\r\n");
  EXPECT_EQ(DefaultHTMLFoot(true), u"</body>\r\n</html>\r\n");
  EXPECT_EQ(DefaultHTMLFoot(false), u"</html>\r\n");
  EXPECT_EQ(ExtractHTMLBody(u"<html><BODY class=x>in</Body></html>"), u"in");
  // A longer tag name that merely starts with body does not count, and without a closing tag the
  // body runs to the end of the text.
  EXPECT_EQ(ExtractHTMLBody(u"<bodyguard>no<body>yes"), u"yes");
  EXPECT_EQ(ExtractHTMLBody(u"just text"), u"just text");
  // Runs of blanks and the bare line feed shrink to one space. The given separator follows every
  // cell, even the last, so the row reads a, tab, b, tab.
  EXPECT_EQ(ConvertHTMLBodyToText(u"<h1>Title</h1>\r\n<p>Some   <b>bold</b>\ntext&amp;more</p>"
                                  u"<table><tr><td>a</td><td>b</td></tr></table>line<br/>two",
                                  u'\t'),
            u"Title\r\nSome bold text&more\r\na\tb\t\r\n\r\nline\r\ntwo");
}

}  // namespace
}  // namespace kyt
