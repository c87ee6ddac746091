#include "platform/rtl/strings.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

TEST(CodePage, RoundTripsEveryByte) {
  for (int b = 0; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(StringToAnsi(AnsiToString(one)), one) << b;
  }
}

TEST(CodePage, KnownMappings) {
  // Windows-1252 assigns the euro sign to 0x80 and the trade mark sign to 0x99.
  EXPECT_EQ(AnsiCharToChar(0x80), u'\u20AC');
  EXPECT_EQ(AnsiCharToChar(0x99), u'\u2122');
  EXPECT_EQ(AnsiCharToChar(0xE4), u'\u00E4');
  EXPECT_EQ(CharToAnsiChar(u'\u20AC'), 0x80);
  EXPECT_EQ(CharToAnsiChar(u'\u0416'), '?');  // Cyrillic Zhe is not in the code page
}

// AnsiToChars writes exactly the characters of the bytes, for every length around the 8 and 16
// bytes it takes at once, a code-page byte (0x80, the euro sign) first, inside or last, or
// none: each character is the code page's for its byte, and the characters after the end stay
// as they were. The bytes lie in storage of exactly their length (the address sanitiser of the
// test build reports a read beyond it).
TEST(CodePage, BytesIntoCharactersOfEveryLength) {
  for (std::size_t n = 0; n <= 40; ++n)
    for (std::size_t at = 0; at <= n; ++at) {  // at == n: no code-page byte
      std::vector<char> bytes(n);
      for (std::size_t k = 0; k < n; ++k) bytes[k] = static_cast<char>('a' + (k * 7) % 26);
      if (at < n) bytes[at] = static_cast<char>(0x80);
      std::vector<Char> out(n + 8, u'#');
      const Char* end = AnsiToChars(std::string_view(bytes.data(), n), out.data());
      ASSERT_EQ(end, out.data() + n);
      for (std::size_t k = 0; k < n; ++k)
        ASSERT_EQ(out[k], AnsiCharToChar(static_cast<unsigned char>(bytes[k])))
            << "length " << n << " position " << k;
      for (std::size_t k = n; k < out.size(); ++k) ASSERT_EQ(out[k], u'#') << "length " << n;
    }
}

// A character beyond U+FFFF is one character the code page lacks: one '?', whatever stands
// around it (a lone surrogate is one code unit the code page lacks: one '?' too).
TEST(CodePage, ACharacterBeyond16BitsIsOneQuestionMark) {
  const Char hi = 0xD83D, lo = 0xDE00;  // U+1F600 in UTF-16 (Unicode's D.93 formula)
  struct Case {
    String Text;
    const char* Ansi;
  };
  const Case cases[] = {
      {String{hi, lo}, "?"},
      {String{u'a', hi, lo, u'b', hi, lo}, "a?b?"},
      {u"\u00E9" + String{hi, lo} + u"\u20AC", "\xE9?\x80"},
      {String{hi, lo, hi, lo}, "??"},
      {String{lo, hi}, "??"},  // two lone halves in the wrong order
      {String{hi, u'x'}, "?x"},
      {String{u'x', hi}, "x?"},
  };
  for (const Case& c : cases) EXPECT_EQ(StringToAnsi(c.Text), c.Ansi) << StringToUtf8(c.Text);
}

// The writers without an escape find the first character the code page lacks and name it.
// Code points by hand: U+1F600 is D83D DE00 in UTF-16; U+0416 (Zhe) and U+4E2D are not among
// Windows-1252's characters, U+20AC (euro, byte 80) and U+00E9 (byte E9) are.
TEST(CodePage, FirstCharacterBeyondIsFoundAndNamed) {
  const Char hi = 0xD83D, lo = 0xDE00;
  const struct {
    String Text;
    std::optional<std::size_t> Index;
    const char* Name;  // what CheckCodePageText reports
  } Cases[] = {
      {u"", std::nullopt, ""},
      {u"plain ? text", std::nullopt, ""},
      {u"\u00E9\u20AC\u0081\u00FF", std::nullopt, ""},  // 0x81 is kept as its C1 control
      {u"ab\u4E2Dc\u0416", 2, "U+4E2D"},
      {String{u'x', hi, lo, u'y'}, 1, "U+1F600"},
      {String{u'x', lo}, 1, "U+DE00"},  // a lone surrogate is itself
      {u"\u0416", 0, "U+0416"},
      {u"\u0100", 0, "U+0100"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(StringToUtf8(c.Text));
    const auto Beyond = FirstCharBeyondCodePage(c.Text);
    ASSERT_EQ(Beyond.has_value(), c.Index.has_value());
    if (!Beyond) {
      EXPECT_NO_THROW(CheckCodePageText(c.Text, u"here"));
      EXPECT_EQ(StringToAnsiChecked(c.Text, u"here"), StringToAnsi(c.Text));
      continue;
    }
    EXPECT_EQ(Beyond->Index, *c.Index);
    EXPECT_EQ(StringToUtf8(CodePointName(Beyond->Code)), c.Name);
    EXPECT_EQ(StringToUtf8(CodePageTextProblem(c.Text, u"row 2")),
              std::string("row 2: the character ") + c.Name +
                  " cannot be written in the code page Windows-1252");
    EXPECT_THROW(StringToAnsiChecked(c.Text, u"row 2"), EConvertError);
  }
}

// A field that keeps the first Kept characters: a character the cut drops is not refused; one
// it keeps is, a pair split by the cut named as the one character it is.
TEST(CodePageText, OnlyTheCharactersKeptAreChecked) {
  const struct {
    String Text;
    std::size_t Kept;
    const char* Kept1252;  // the bytes kept, nullptr when refused
    const char* Name;
  } Cases[] = {
      {u"ab\u4E2D", 2, "ab", ""},
      {u"ab\u4E2D", 3, nullptr, "U+4E2D"},
      {u"ab\U0001F600", 3, nullptr, "U+1F600"},     // the cut would split the pair
      {u"caf\u00E9\u20AC!", 5, "caf\xE9\x80", ""},  // Python: 'caf\u00e9\u20ac'.encode('cp1252')
      {u"ab", 10, "ab", ""},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(StringToUtf8(c.Text) + " " + std::to_string(c.Kept));
    if (c.Kept1252 != nullptr) {
      EXPECT_EQ(StringToAnsiChecked(c.Text, u"here", c.Kept), c.Kept1252);
      continue;
    }
    try {
      (void)StringToAnsiChecked(c.Text, u"here", c.Kept);
      ADD_FAILURE() << "not refused";
    } catch (const EConvertError& e) {
      EXPECT_EQ(StringToUtf8(e.Message()), std::string("here: the character ") + c.Name +
                                               " cannot be written in the code page Windows-1252");
    }
  }
}

// Boundaries between characters: a pair is stepped over whole; a lone half is a character of
// its own. Positions are 0-based boundaries between code units.
TEST(CharBoundaries, StepOverPairsWhole) {
  const Char hi = 0xD83D, lo = 0xDE00;
  const String s{u'a', hi, lo, u'b', lo, hi};  // a, U+1F600, b, a lone low and a lone high half
  const bool splits[] = {false, false, true, false, false, false, false};
  const Integer next[] = {1, 3, 3, 4, 5, 6, 6};
  const Integer prev[] = {0, 0, 1, 1, 3, 4, 5};
  const Integer count[] = {0, 1, 2, 2, 3, 4, 5};
  for (Integer p = 0; p <= 6; ++p) {
    EXPECT_EQ(SplitsSurrogatePair(s, p), splits[p]) << p;
    EXPECT_EQ(NextCharBoundary(s, p), next[p]) << p;
    EXPECT_EQ(PrevCharBoundary(s, p), prev[p]) << p;
    EXPECT_EQ(CharCount(s, p), count[p]) << p;
  }
  EXPECT_EQ(NextCharBoundary(s, -3), 1);
  EXPECT_EQ(PrevCharBoundary(s, 99), 5);
  EXPECT_EQ(WithoutLoneSurrogates(s), (String{u'a', hi, lo, u'b', 0xFFFD, 0xFFFD}));
  EXPECT_EQ(WithoutLoneSurrogates(String{hi, hi, lo}), (String{0xFFFD, hi, lo}));
}

TEST(Utf8, RoundTripAndInvalidInput) {
  String s = u"a\u00E4\u20AC\U0001F600";
  EXPECT_EQ(StringToUtf8(s), "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8ToString(StringToUtf8(s)), s);
  EXPECT_EQ(Utf8ToString("\xC0\xAF"), String(u"\uFFFD\uFFFD"));      // overlong '/'
  EXPECT_EQ(Utf8ToString("ab\xE2\x82"), String(u"ab\uFFFD\uFFFD"));  // truncated
  EXPECT_EQ(StringToUtf8(String(1, 0xD800)), "\xEF\xBF\xBD");        // lone surrogate
}

TEST(StringRoutines, CopyPosDeleteInsert) {
  EXPECT_EQ(Copy(u"abcdef", 2, 3), u"bcd");
  EXPECT_EQ(Copy(u"abcdef", 0, 2), u"ab");
  EXPECT_EQ(Copy(u"abcdef", 5, 100), u"ef");
  EXPECT_EQ(Copy(u"abcdef", 7, 1), u"");
  EXPECT_EQ(Copy(u"abcdef", 2, -1), u"");
  EXPECT_EQ(Pos(u"cd", u"abcdcd"), 3);
  EXPECT_EQ(Pos(u"cd", u"abcdcd", 4), 5);
  EXPECT_EQ(Pos(u"x", u"abc"), 0);
  EXPECT_EQ(Pos(u"", u"abc"), 0);
  String s = u"abcdef";
  Delete(s, 2, 2);
  EXPECT_EQ(s, u"adef");
  Insert(u"XY", s, 2);
  EXPECT_EQ(s, u"aXYdef");
  EXPECT_EQ(Trim(u" \t x y \r\n"), u"x y");
  EXPECT_EQ(UpperCase(u"abc\u00E4"), u"ABC\u00E4");  // ASCII only
  EXPECT_EQ(CompareText(u"abc", u"ABD"), -1);
}

TEST(IntegerText, ParsesDecimalAndHex) {
  struct Case {
    const char16_t* text;
    Integer value;
  } cases[] = {{u"0", 0},
               {u"  -17 ", -17},
               {u"+5", 5},
               {u"$FF", 255},
               {u"0x1f", 31},
               {u"$FFFFFFFF", -1},
               {u"2147483647", 2147483647},
               {u"-2147483648", INT32_MIN}};
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    EXPECT_EQ(StrToInt(c.text), c.value);
  }
  for (const char16_t* bad : {u"", u"12a", u"2147483648", u"-", u"$", u"1 2", u"1.0"}) {
    SCOPED_TRACE(StringToUtf8(bad));
    EXPECT_THROW(StrToInt(bad), EConvertError);
    EXPECT_EQ(StrToIntDef(bad, 7), 7);
  }
  KYT_EXPECT_RAISES(StrToInt(u"x1z"), EConvertError, u"'x1z' is not a valid integer value");
  EXPECT_EQ(IntToStr(-1234567890123LL), u"-1234567890123");
  EXPECT_EQ(IntToHex(255, 4), u"00FF");
  EXPECT_EQ(IntToHex(Integer{-1}, 2), u"FFFFFFFF");
}

TEST(IntegerText, Parses64BitDecimalAndHex) {
  // 2^63 = 9223372036854775808; hexadecimal text is a 64-bit two's complement pattern.
  struct Case {
    const char16_t* text;
    Int64 value;
  } cases[] = {
      {u"9223372036854775807", INT64_MAX},
      {u"-9223372036854775808", INT64_MIN},
      {u" +42 ", 42},
      {u"$7FFFFFFFFFFFFFFF", INT64_MAX},
      {u"$8000000000000000", INT64_MIN},
      {u"0xFFFFFFFFFFFFFFFF", -1},
      {u"$FFFFFFFF", 4294967295LL},  // no 32-bit sign extension in the 64-bit form
      {u"-$10", -16},
      {u"x1F", 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    EXPECT_EQ(StrToInt64(c.text), c.value);
    Int64 v = 0;
    EXPECT_TRUE(TryStrToInt64(c.text, v));
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(StrToInt64Def(c.text, 7), c.value);
  }
  // One past either end of the range, a seventeenth hexadecimal digit, and malformed texts.
  for (const char16_t* bad :
       {u"9223372036854775808", u"-9223372036854775809", u"$10000000000000000",
        u"99999999999999999999", u"", u"-", u"$", u"0x", u"12a", u"1 2", u"$G"}) {
    SCOPED_TRACE(StringToUtf8(bad));
    Int64 v = 5;
    EXPECT_FALSE(TryStrToInt64(bad, v));
    EXPECT_EQ(v, 5);
    EXPECT_EQ(StrToInt64Def(bad, 7), 7);
    KYT_EXPECT_RAISES(StrToInt64(bad), EConvertError,
                      u"'" + String(bad) + u"' is not a valid integer value");
  }
}

// Bytes given in pieces, a sequence cut between them: valid as a whole as Python's
// b''.join(Pieces).decode('utf-8') tells it, and whether a byte lies beyond ASCII.
TEST(Utf8Check, PiecesAreTestedAsTheirWhole) {
  const struct {
    std::vector<std::string_view> Pieces;
    bool Valid, Beyond;
  } Cases[] = {
      {{"\xC3", "\xA9"}, true, true},              // é cut after its lead byte
      {{"\xE2\x82", "\xAC"}, true, true},          // € cut after two bytes
      {{"\xF0\x9F", "\x98", "\x80"}, true, true},  // U+1F600 in three pieces
      {{"\xC3"}, false, true},                     // cut by the end
      {{"\xE0", "\x80\x80"}, false, true},         // overlong form
      {{"\xED\xA0", "\x80"}, false, true},         // a surrogate half
      {{"\xF4\x90\x80\x80"}, false, true},         // beyond U+10FFFF
      {{"\xE9t"}, false, true},                    // Windows-1252 é
      {{"abc"}, true, false},
      {{"a", ""}, true, false},
  };
  for (const auto& c : Cases) {
    TUtf8Check Check;
    for (const std::string_view p : c.Pieces) (void)Check.Add(p);
    std::string Whole;
    for (const std::string_view p : c.Pieces) Whole += p;
    SCOPED_TRACE(testing::PrintToString(Whole));
    EXPECT_EQ(Check.Valid(), c.Valid);
    EXPECT_EQ(Check.Valid(), IsValidUtf8(Whole));
    EXPECT_EQ(Check.BeyondAscii(), c.Beyond);
  }
}

}  // namespace
}  // namespace kyt
