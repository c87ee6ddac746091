#include <gtest/gtest.h>

#include <vector>

#include "core/KYT_stringl.h"
#include "platform/rtl/strings.h"

namespace kyt {
namespace {

TEST(Split, TriggerRoutines) {
  EXPECT_EQ(ExtractBeforeTrigger(u"key=value", u"=", false), u"key");
  EXPECT_EQ(ExtractBeforeTrigger(u"novalue", u"=", false), u"");
  EXPECT_EQ(ExtractAfterTrigger(u"key = value = 2", u"=", true), u"value = 2");
  EXPECT_EQ(ExtractAfterTrigger(u"key=value", u"", false), u"");
  EXPECT_EQ(ExtractAfterTrigger(u"aXb", u"x", false), u"");  // case-sensitive
  String before = u"old", after = u"old";
  SplitString(u" a :: b ", u"::", true, before, after);
  EXPECT_EQ(before, u"a");
  EXPECT_EQ(after, u"b");
  SplitString(u"ab", u"::", true, before, after);
  EXPECT_EQ(before, u"");
  EXPECT_EQ(after, u"");
}

TEST(Split, Tokenize) {
  struct Case {
    const char16_t* text;
    const char16_t* sep;
    std::vector<String> tokens;
  } cases[] = {
      {u"a,,b,", u",", {u"a", u"", u"b", u""}},
      {u"abc", u",", {u"abc"}},
      {u"", u",", {u""}},
      {u"a,b", u"", {u"a,b"}},
      {u"a<>b<>", u"<>", {u"a", u"b", u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    TOpenStringArray t;
    EXPECT_EQ(Tokenize(c.text, c.sep, t), static_cast<Integer>(c.tokens.size()));
    EXPECT_EQ(t, c.tokens);
  }
  // 1500 separators: 1000 tokens, the last one keeps the remaining separators.
  String many;
  for (int i = 0; i < 1500; ++i) many += u"x,";
  TOpenStringArray t;
  EXPECT_EQ(Tokenize(many, u",", t), 1000);
  EXPECT_EQ(t[998], u"x");
  EXPECT_EQ(CountCharInString(u',', t[999], true), 501);
}

TEST(Split, TokenizeWithEscape) {
  struct Case {
    const char16_t* text;
    std::vector<String> tokens;
  } cases[] = {
      {u"a\\;b;c", {u"a;b", u"c"}},
      {u"a\\\\;b", {u"a;b"}},  // an escaped escape still protects the separator, then both passes
      {u"a\\\\b;c", {u"a\\b", u"c"}},  // doubled escape becomes one
      {u";", {u"", u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    TOpenStringArray t;
    Tokenize(c.text, u";", u'\\', t);
    EXPECT_EQ(t, c.tokens);
  }
}

TEST(Split, ExtractSubString) {
  struct Case {
    const char16_t* text;
    Integer index;
    const char16_t* sep;
    const char16_t* field;
  } cases[] = {
      {u"a;b;c", 1, u";", u"b"},    {u"a;b;c", 3, u";", u""},  {u"a;;c", 1, u";", u""},
      {u"a;b;c", 0, u";", u"a"},    {u"a;b;c", 2, u";", u"c"}, {u";b", 0, u";", u""},
      {u"a;b;", 2, u";", u""},      {u"a;b", -1, u";", u""},   {u"", 0, u";", u""},
      {u"aXXbXXc", 1, u"XX", u"b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text) + " " + std::to_string(c.index));
    EXPECT_EQ(ExtractSubString(c.text, c.index, c.sep), c.field);
  }
}

TEST(Split, ExtractWordFromString) {
  EXPECT_EQ(ExtractWordFromString(u"foo bar", 6), u"bar");
  EXPECT_EQ(ExtractWordFromString(u"foo bar", 4), u" ");
  Integer s = -1, e = -1;
  EXPECT_EQ(ExtractWordFromString(u"foo bar", 2, s, e), u"foo");
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e, 3);
  EXPECT_EQ(ExtractWordFromString(u"foo bar", 4, s, e), u" ");
  EXPECT_EQ(s, 4);
  EXPECT_EQ(e, 4);
  EXPECT_EQ(ExtractWordFromString(u"foo", 9, s, e), u"");
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(ExtractWordFromString(u"a,\u00E9t\u00E9;b", 4), u"\u00E9t\u00E9");
}

TEST(Split, ReadLnString) {
  const String text = u"ab\r\ncd";
  Integer pos = 1;
  bool eos = true;
  EXPECT_EQ(ReadLnString(text, pos, eos, 4), u"ab");
  EXPECT_EQ(pos, 5);
  EXPECT_FALSE(eos);
  EXPECT_EQ(ReadLnString(text, pos, eos, 4), u"cd");
  EXPECT_TRUE(eos);
  struct Case {
    const char16_t* text;
    Integer mode;
    std::vector<String> lines;  // the last with end-of-string
  } cases[] = {
      {u"a\nb\tc", 0, {u"a", u"bc"}},  // TAB is a control character and is dropped
      {u"a\rb\nc", 2, {u"a", u"b", u"c"}},
      {u"a\rb\r", 1, {u"a", u"b", u""}},
      {u"a\n\rb", 3, {u"a", u"b"}},
      {u"a\rb", 4, {u"ab"}},  // a lone CR is skipped
      {u"a\nb", 7, {u"ab"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    Integer p = 1;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(ReadLnString(c.text, p, eos, c.mode), c.lines[i]);
      EXPECT_EQ(eos, i + 1 == c.lines.size());
    }
  }
  pos = -3;
  EXPECT_EQ(ReadLnString(u"xy", pos, eos, 0), u"xy");
  EXPECT_TRUE(eos);
}

TEST(Split, DetectCSVDelimiterAndConvertToTabs) {
  EXPECT_EQ(DetectCSVDelimiter(u"a;b,c"), csvSemicolon);
  EXPECT_EQ(DetectCSVDelimiter(u"abc"), csvUnknown);
  EXPECT_EQ(DetectCSVDelimiter(u"a,b,c;d"), csvComma);
  EXPECT_EQ(DetectCSVDelimiter(u"a\tb\tc d"), csvTab);
  EXPECT_EQ(DetectCSVDelimiter(u"1 2:3:4"), csvColon);
  EXPECT_EQ(ConvertToTabs(u"x   y: 1 +/- 2", true, true), u"x\ty:\t1\t+/-2");
  EXPECT_EQ(ConvertToTabs(u"x   y: 1 +/- 2", false, false), u"x\ty: 1 +/- 2");
  EXPECT_EQ(ConvertToTabs(u"a b  c", false, false), u"a b\tc");
}

TEST(Split, SniffCSVDelimiterSplitsEveryRecordAlike) {
  struct Case {
    const char16_t* Text;
    TCSVDelimiters Want;
  };
  // csv.Sniffer().sniff(text).delimiter (Python 3.11) gives the same for the first six.
  const Case cases[] = {
      {u"Date of birth,Weight\r\n1990,70.5\r\n", csvComma},
      {u"\"Body mass\",\"Body height\"\r\n70.5,1.80\r\n", csvComma},
      {u"1.5, 2.5, 3.5\n4, 5, 6\n", csvComma},
      {u"1 2 3\n4 5 6\n", csvBlank},
      {u"12:30,5\n13:45,6\n", csvComma},  // times do not make the colon a delimiter
      {u"\"a,b\";\"c\"\"d\"\n1;2\n", csvSemicolon},
      // Decimal commas split every line alike too: the semicolon wins.
      {u"1,5;2,5\n3,25;4,5\n", csvSemicolon},
      {u"a b\tc d\n1,5\t2,5\n", csvTab},
      // No delimiter splits every record alike: the one in the most records, the blank last.
      {u"a;b;c\n1;2\n\n3;4;5;6\n", csvSemicolon},
      {u"Weights of 3 people\n70,80,90\n", csvComma},
      // A record cut off inside quotes (the end of a sample) is left out.
      {u"a:b\n1:2\n\"x\ny, z", csvColon},
      {u"abc\ndef\n", csvUnknown},
      {u"\"a,b c\"\n", csvUnknown},
      {u"", csvUnknown},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SniffCSVDelimiter(c.Text), c.Want) << StringToUtf8(String(c.Text));
}

// CR alone ends a record, as in files of the classic Mac OS ("CSV (Macintosh)"); Python 3.11's
// csv.Sniffer (pandas 1.5's read_csv(sep=None)) finds the delimiter shown for the first two.
// Read as one record, the first would split at the semicolon.
TEST(Split, SniffCSVDelimiterTakesCROnlyLineEnds) {
  struct Case {
    const char16_t* Text;
    TCSVDelimiters Want;
  };
  const Case cases[] = {
      {u"a,b;c\r1,2\r3,4\r", csvComma},
      {u"a,b\r1.5,2\r3,4\r", csvComma},
      {u"a;b\r1,5;2\r3;4\r", csvSemicolon},  // a record of one comma and one semicolon each
      {u"x y\r1 2\r\r3 4", csvBlank},
      {u"\"p\rq\";r\r1;2\r", csvSemicolon},  // a CR inside quotes ends nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(SniffCSVDelimiter(c.Text), c.Want) << StringToUtf8(String(c.Text));
}

TEST(Split, SniffCSVDelimiterFindsTheDelimiterWrittenWith) {
  // Files written with each delimiter, names quoted or not (a name with a blank or a delimiter
  // is always quoted), with and without a row-name column, numbers plain, signed, with
  // exponents and empty: each is sniffed as the delimiter it was written with.
  const std::vector<String> Names = {u"Date of birth", u"Weight",    u"mass; kg",  u"a,b",
                                     u"x:y",           u"tab\there", u"say \"hi\""};
  const std::vector<String> Numbers = {u"1990", u"-70.5", u"1.5e-300", u"", u"3E+120", u"0"};
  for (const TCSVDelimiters d : {csvBlank, csvSemicolon, csvComma, csvColon, csvTab}) {
    const Char D = CSVDELIMITERS[d];
    for (const bool QuoteAll : {false, true})
      for (const bool RowNames : {false, true})
        for (const String& Eol : {String(u"\r\n"), String(u"\n")}) {
          auto Field = [&](const String& Name) {
            const bool Quote = QuoteAll || Name.find_first_of(String(u"\" ;,:\t")) != String::npos;
            if (!Quote) return Name;
            String q = u"\"";
            for (const Char ch : Name) q += ch == u'"' ? String(u"\"\"") : String(1, ch);
            return q + u'"';
          };
          String Text;
          if (RowNames) Text += D;
          for (std::size_t i = 0; i < Names.size(); ++i)
            Text += (i ? String(1, D) : String()) + Field(Names[i]);
          Text += Eol;
          for (std::size_t r = 0; r < 5; ++r) {
            if (RowNames) Text += Field(u"row " + IntToStr(static_cast<Integer>(r))) + D;
            for (std::size_t i = 0; i < Names.size(); ++i)
              Text += (i ? String(1, D) : String()) + Numbers[(i + r) % Numbers.size()];
            Text += Eol;
          }
          EXPECT_EQ(SniffCSVDelimiter(Text), d) << StringToUtf8(Text);
        }
  }
}

TEST(Split, ConvertVariantScalars) {
  struct Case {
    Variant v;
    const char16_t* text;
  } cases[] = {
      {Variant::Null(), u"NULL"},
      {Variant(Integer(-5)), u"-5"},
      {Variant(Byte(200)), u"200"},
      {Variant(UInt64(18446744073709551615ULL)), u"18446744073709551615"},
      {Variant(true), u"TRUE"},
      {Variant(false), u"FALSE"},
      {Variant(u"text"), u"text"},
      {Variant(AnsiString("ansi")), u"ansi"},
      {Variant(), u"(unknown type: 0)"},
      {Variant::FromCurrency(1.5), u"(unknown type: 6)"},
      {Variant::FromDate(1.0), u"(unknown type: 7)"},
      {Variant::FromOleStr(u"x"), u"(unknown type: 8)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    EXPECT_EQ(ConvertVariant(c.v), c.text);
  }
  EXPECT_EQ(ConvertVariant(Variant(1234.5)), strff(1234.5, 12, -2));
}

TEST(Split, ConvertVariantArrays) {
  Variant a = VarArrayCreate({0, 20}, varVariant);
  for (Integer i = 0; i <= 20; ++i) a.PutElement({i}, Variant(i));
  EXPECT_EQ(ConvertVariant(a), u"Array[0,20]:\r\n0,1,2,3,4,5,6,7,8,9,10,11...");

  Variant small = VarArrayCreate({1, 3}, varInteger);
  EXPECT_EQ(ConvertVariant(small), u"Array[1,3]:\r\n0,0,0");
  EXPECT_EQ(ConvertVariant(VarArrayCreate({0, -1}, varVariant)), u"undefined array");

  // Two dimensions as nested arrays: 2 columns of 12 rows, so the rows are cut after 10.
  Variant outer = VarArrayCreate({0, 1}, varVariant);
  for (Integer i = 0; i <= 1; ++i) {
    Variant col = VarArrayCreate({0, 11}, varVariant);
    for (Integer j = 0; j <= 11; ++j) col.PutElement({j}, Variant(10 * i + j));
    outer.PutElement({i}, col);
  }
  String want = u"Array[0,1][0,11]:\r\n";
  for (Integer j = 0; j < 10; ++j) want += IntToStr(j) + u"," + IntToStr(10 + j) + u"\r\n";
  want += u" ......";
  EXPECT_EQ(ConvertVariant(outer), want);

  // Three dimensions: 1 x 2 x 4, layers cut after 3.
  Variant cube = VarArrayCreate({0, 0}, varVariant);
  Variant plane = VarArrayCreate({0, 1}, varVariant);
  for (Integer j = 0; j <= 1; ++j) {
    Variant line = VarArrayCreate({0, 3}, varVariant);
    for (Integer k = 0; k <= 3; ++k)
      line.PutElement({k}, Variant(u"e" + IntToStr(j) + IntToStr(k)));
    plane.PutElement({j}, line);
  }
  cube.PutElement({0}, plane);
  EXPECT_EQ(ConvertVariant(cube),
            u"Array[0,0][0,1][0,3]:\r\n"
            u"layer 0:\r\ne00\r\ne10\r\n"
            u"layer 1:\r\ne01\r\ne11\r\n"
            u"layer 2:\r\ne02\r\ne12\r\n"
            u" ... more layers");

  // A genuine two-dimensional array uses its own dimensions.
  Variant m = VarArrayCreate({1, 2, 1, 1}, varDouble);
  m.PutElement({2, 1}, Variant(0.5));
  EXPECT_EQ(ConvertVariant(m),
            u"Array[1,2][1,1]:\r\n" + strff(0.0, 12, -2) + u"," + strff(0.5, 12, -2) + u"\r\n");

  // Ragged nesting and nested non-variant arrays do not crash.
  Variant rag = VarArrayCreate({0, 1}, varVariant);
  rag.PutElement({0}, VarArrayCreate({0, 1}, varVariant));
  rag.PutElement({1}, Variant(Integer(7)));
  EXPECT_EQ(ConvertVariant(rag),
            u"Array[0,1][0,1]:\r\n(unknown type: 0),(unknown type: 0)\r\n(unknown type: "
            u"0),(unknown type: 0)\r\n");
  Variant holder = VarArrayCreate({0, 0}, varVariant);
  holder.PutElement({0}, VarArrayCreate({0, 0}, varInteger));
  EXPECT_EQ(ConvertVariant(holder), u"Array[0,0][0,0]:\r\n0\r\n");
  Variant mixed = VarArrayCreate({0, 1}, varVariant);
  mixed.PutElement({1}, VarArrayCreate({0, 0}, varInteger));
  EXPECT_EQ(ConvertVariant(mixed), u"Array[0,1]:\r\n(unknown type: 0),(unknown type: 8195)");
}

TEST(Split, ParseQuotedName) {
  // Feeds the text and collects the names completed along the way.
  auto names = [](const String& text) {
    std::vector<String> out;
    String name;
    TQuotedStrState st = vsStart;
    for (Char c : text) {
      if (ParseQuotedName(c, u'"', name, st)) {
        out.push_back(name);
        name.clear();
        st = vsStart;
      }
    }
    return out;
  };
  EXPECT_EQ(names(u"x   y\r\n"), (std::vector<String>{u"x", u"y"}));
  EXPECT_EQ(names(u"  \"a b\" \"c\"\tz "), (std::vector<String>{u"a b", u"c", u"z"}));
  EXPECT_EQ(names(u"\"\" q "), (std::vector<String>{u"", u"q"}));
  EXPECT_EQ(names(u"a\"b "), (std::vector<String>{u"a\"b"}));
  String name = u"n";
  TQuotedStrState st = vsEnd;
  EXPECT_TRUE(ParseQuotedName(u'x', u'"', name, st));
  EXPECT_EQ(name, u"n");
  // A name cut off by the end of the input is not complete.
  st = vsStart;
  name.clear();
  EXPECT_FALSE(ParseQuotedName(u'"', u'"', name, st));
  EXPECT_FALSE(ParseQuotedName(u'a', u'"', name, st));
  EXPECT_EQ(st, vsQuote);
}

TEST(Split, TagsInStrings) {
  const std::vector<String> list = {u"a", u"b", u"other"};
  const String text = u"<A x=1>in<b>B</b></a>tail<b/><c>";
  Integer pos = 1;
  String content, attrs;
  EXPECT_EQ(ReadNextTagInString(text, pos, list, content, attrs), 0);
  EXPECT_EQ(content, u"in<b>B</b>");
  EXPECT_EQ(attrs, u"x=1");
  EXPECT_EQ(pos, 22);  // after </a> (positions 18..21)
  EXPECT_EQ(ReadNextTagInString(text, pos, list, content, attrs), 2);  // "b/" is not "b"
  EXPECT_EQ(ReadNextTagInString(text, pos, list, content, attrs), 2);  // <c> runs to the end
  EXPECT_EQ(pos, Length(text) + 1);
  EXPECT_EQ(ReadNextTagInString(text, pos, list, content, attrs), 2);
  EXPECT_EQ(content, u"");

  Integer p = 1, p2 = -1;
  bool isEnd = true;
  String ta;
  EXPECT_EQ(DetectNextTagInString(text, p, p2, {u"b"}, ta, isEnd), 0);
  EXPECT_EQ(p, 10);
  EXPECT_EQ(p2, 12);
  EXPECT_FALSE(isEnd);
  p = p2 + 1;
  EXPECT_EQ(DetectNextTagInString(text, p, p2, {u"b"}, ta, isEnd), 0);
  EXPECT_EQ(p, 14);
  EXPECT_EQ(p2, 17);
  EXPECT_TRUE(isEnd);
  p = p2 + 1;
  EXPECT_EQ(DetectNextTagInString(text, p, p2, {u"b"}, ta, isEnd), -1);
  EXPECT_EQ(p, 18);
  EXPECT_EQ(p2, 0);
  p = 1;
  EXPECT_EQ(DetectNextTagInString(u"<x><zz k=2", p, p2, {u"zz"}, ta, isEnd), 0);
  EXPECT_EQ(p, 4);
  EXPECT_EQ(p2, 10);  // cut off: the end of the text
  EXPECT_EQ(ta, u"k=2");

  String a = u"keep", c = u"keep";
  EXPECT_TRUE(ScanStringForXMLTag(text, 1, u"B", a, c));
  EXPECT_EQ(c, u"B");
  EXPECT_EQ(a, u"");
  a = c = u"keep";
  EXPECT_FALSE(ScanStringForXMLTag(text, 15, u"b", a, c));
  EXPECT_EQ(a, u"keep");
}

// The edges of a text that ends inside a tag or its content, nested and look-alike end tags and
// the line ends; expected values counted by hand (positions are 1-based).
TEST(Split, TagsInStringsAtTheirEdges) {
  const std::vector<String> list = {u"a", u"b", u"other"};
  struct Case {
    const char16_t* text;
    Integer start;
    Integer index;
    const char16_t* attrs;
    const char16_t* content;
    Integer next;
  };
  const Case cases[] = {
      // The tag text runs to the end: no '>', no content.
      {u"x<a k=1", 1, 0, u"k=1", u"", 8},
      // A '<' as the last character opens a tag without a name.
      {u"x<", 1, 2, u"", u"", 3},
      // The end tag is cut off: the content runs to the end.
      {u"<a>12</a", 1, 0, u"", u"12</a", 9},
      // No end tag at all.
      {u"<b>12", 1, 1, u"", u"12", 6},
      // Nested elements of the same name: the first end tag closes.
      {u"<a><a>x</a></a>y", 1, 0, u"", u"<a>x", 12},
      // End tags that only look alike do not close.
      {u"<a>1</ab></a>", 1, 0, u"", u"1</ab>", 14},
      {u"<A>v</a ></a", 1, 0, u"", u"v</a ></a", 13},
      // The end tag is found in any case.
      {u"<a>v</A>w", 1, 0, u"", u"v", 9},
      // Line ends stay in the content as they stand.
      {u"<a>\r\n1\r\n</A>\r\n", 1, 0, u"", u"\r\n1\r\n", 13},
      {u"<a>\r\n1\r\n</A>\r\n<b>2</b>", 13, 1, u"", u"2", 23},
      {u"<a>1\r2\n</a>", 1, 0, u"", u"1\r2\n", 12},
      // A comment is passed over; an empty element has no content.
      {u"<!-- c --><b x=\"1\"/>", 1, 1, u"x=\"1\"", u"", 21},
      // Blanks around the attribute text are dropped.
      {u"<b   k=2  >t</b>", 1, 1, u"k=2", u"t", 17},
      // Without a blank the slash stays in the name.
      {u"<b/>", 1, 2, u"", u"", 5},
      // A start at or beyond the end reads nothing and stays; one below 1 counts as 1.
      {u"<a/>", 5, 2, u"", u"", 5},
      {u"<a/>", 20, 2, u"", u"", 20},
      {u"<a>1</a>", -3, 0, u"", u"1", 9},
      {u"", 0, 2, u"", u"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << StringToUtf8(c.text) << " from " << c.start);
    Integer pos = c.start;
    String content = u"old", attrs = u"old";
    EXPECT_EQ(ReadNextTagInString(c.text, pos, list, content, attrs), c.index);
    EXPECT_EQ(attrs, c.attrs);
    EXPECT_EQ(content, c.content);
    EXPECT_EQ(pos, c.next);
  }
  // The text itself may receive the content.
  String text = u"<a k=1>in</a>";
  Integer pos = 1;
  String attrs;
  EXPECT_EQ(ReadNextTagInString(text, pos, list, text, attrs), 0);
  EXPECT_EQ(text, u"in");
  EXPECT_EQ(attrs, u"k=1");
  EXPECT_EQ(pos, 14);
}

TEST(Split, ExtractParamAndTextLineCoords) {
  struct Case {
    const char16_t* text;
    Integer num;
    const char16_t* result;
  } cases[] = {
      {u"a, b ,c", 2, u"b"},
      {u"a,\"x, y\",c", 2, u"x, y"},
      {u"a,\"say \"\"hi\"\"\",c", 2, u"say \"hi\""},
      {u"a,,c", 2, u"def"},
      {u"a,b", 3, u"def"},
      {u"a,b", 0, u"def"},
      {u"  \"q\" tail ,z", 1, u"q"},
      {u"\"open", 1, u"open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    EXPECT_EQ(ExtractParam(c.text, c.num, u',', u'"', u"def"), c.result);
  }
  struct Coord {
    Integer pos, line, col;
  } coords[] = {{1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {4, 1, 4},  {5, 2, 1}, {6, 2, 2},
                {7, 3, 1}, {8, 3, 2}, {9, 4, 1}, {10, 4, 2}, {0, 0, 0}, {11, 0, 0}};
  const String text = u"ab\r\nc\nd\re";  // lines: "ab", "c", "d", "e"
  for (const Coord& c : coords) {
    SCOPED_TRACE(c.pos);
    Integer line = -1, col = -1;
    TextLineCoords(text, c.pos, line, col);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(col, c.col);
  }
}

}  // namespace
}  // namespace kyt
