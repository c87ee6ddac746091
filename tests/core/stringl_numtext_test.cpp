/*
 * Checks the routines that turn lists, numbers, tri-state values and durations into text, some
 * that rewrite or read text, and a sort of string lists by a key inside the strings. Nearly all
 * tests are tables: a row pairs an input, or a result computed while the table is built, with the
 * expected value, and a loop compares them under a trace that identifies the row. Results go
 * through U8 where the expectation is a byte string and are compared directly where it is UTF-16.
 * The last test has no table and runs two sorts at once on separate threads.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "core/KYT_stringl.h"
#include "platform/classes/stringlist.h"

namespace kyt {
namespace {

// Brings a String to UTF-8 so that it compares with narrow literals and prints readably in a gtest
// failure message.
std::string U8(const String& s) {
  return StringToUtf8(s);
}

TEST(StringlNumText, CreateParList) {
  const TIntArray ints = {1, 2, 3};
  // std::array keeps its elements contiguous, as the spans below need; std::vector<bool> would
  // not.
  const std::array<Integer, 1> five = {5};
  const std::array<Boolean, 2> bools = {true, false};
  const TDoubleArray doubles = {1.5, 0.25};
  // 0x00FF0000 is the colour table's Blue; 0x00123456 has no name.
  const std::array<TColor, 2> colors = {0x00FF0000, 0x00123456};
  // The calls run while the table is being built, before the loop sets a trace, so an exception in
  // one of them is not attributed to its row.
  struct Case {
    String text;
    const char* expect;
  };
  // The second argument appends a comma after the list, even an empty one. The third caps the
  // number of elements, with 0 for no cap: 2 of three integers gives "1,2,...", while 5 adds no
  // dots. The last flag asks for brackets, except for colours, where it asks for names and the
  // flag before it asks for brackets. For Doubles a precision stands between cap and flag.
  const std::vector<Case> cases = {
      {CreateParList(ints, false, 0, true), "[1,2,3]"},
      {CreateParList(ints, false, 2, true), "[1,2,...]"},
      {CreateParList(ints, true, 0, true), "[1,2,3],"},
      {CreateParList(ints, false, 5, true), "[1,2,3]"},
      {CreateParList(ints, false, 2, false), "1,2,..."},
      {CreateParList(TIntArray{}, false, 0, true), "[]"},
      {CreateParList(TIntArray{}, false, 0, false), ""},
      {CreateParList(TIntArray{}, true, 0, false), ","},
      {CreateParList(std::span<const Integer>(five), false, 0, false), "5"},
      {CreateParList(std::span<const Boolean>(bools), false, 0, true), "[TRUE,FALSE]"},
      {CreateParList(doubles, false, 0, 3, true), "[1.50,0.25]"},
      {CreateParList(std::span<const TColor>(colors), false, 0, true, false),
       "[00FF0000,00123456]"},
      {CreateParList(std::span<const TColor>(colors), false, 0, true, true), "[Blue,$00123456]"},
      {CreateParList(std::span<const Double>(doubles), true, 1, 3, false), "1.50,...,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expect);
    EXPECT_EQ(U8(c.text), c.expect);
  }
}

TEST(StringlNumText, TriStateTexts) {
  struct Case {
    const char16_t* text;
    TTriState expect;
  };
  // Blanks around the word and its case do not matter, but a tab is not stripped. The numbers go
  // by sign, so "-1" is false and "0" is undefined rather than false.
  const std::vector<Case> cases = {
      {u"  YES ", tsTrue}, {u"true", tsTrue},   {u"1", tsTrue},          {u"+1", tsTrue},
      {u"False", tsFalse}, {u"-1", tsFalse},    {u" no", tsFalse},       {u"0", tsUndefined},
      {u"", tsUndefined},  {u"y", tsUndefined}, {u"\tyes", tsUndefined},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.text));
    EXPECT_EQ(StrToTriState(c.text), c.expect);
  }
  // The columns must stay in the numeric order of tsFalse, tsTrue and tsUndefined, because
  // expect[t] below indexes them by the enum value.
  const std::vector<std::array<const char*, 3>> styles = {
      {"false", "true", ""}, {"-1", "1", "0"}, {"no", "yes", "unknown"}};
  for (Integer style : {0, 1, 2, 7, -1}) {
    SCOPED_TRACE(style);
    // Styles other than 1 and 2 fall back to the words of style 0; 7 and -1 test this on both
    // sides of the range.
    const auto& expect = styles[(style == 1 || style == 2) ? style : 0];
    for (TTriState t : {tsFalse, tsTrue, tsUndefined})
      EXPECT_EQ(U8(TriStateToStr(t, style)), expect[t]);
  }
  EXPECT_EQ(BinString(true, u"on", u"off"), u"on");
  EXPECT_EQ(BinString(false, u"on", u"off"), u"off");
}

// Expected texts worked out by hand from the rules (e = digits before the point).
TEST(StringlNumText, SigDigStrAndAutoFormatData) {
  struct Case {
    String text;
    const char* expect;
  };
  // AutoFormatData with precision p leaves p - 1 - L decimals, L being the power of ten of the
  // leading digit: 1234.5678 with p = 6 has L = 3 and so 2 decimals. A true last argument means no
  // padding for SigDigStr, but a decimal comma for AutoFormatData. Infinity is still padded to the
  // field width.
  const std::vector<Case> cases = {
      {SigDigStr(3.14159, 8, 3), "    3.14"},    // e = 1: 2 decimals
      {SigDigStr(123456, 8, 3), "  123456"},     // 3 < e = 6, field wide enough
      {SigDigStr(123456, 5, 3), " 1.23E+05"},    // field too narrow: width max(5, 9)
      {SigDigStr(0.000123, 8, 3), " 1.23E-04"},  // e = -3: 3 - 8 + 3 > -3
      {SigDigStr(0.0123, 10, 3), "    0.0123"},  // e = -1: 4 decimals
      {SigDigStr(0, 6, 3), "  0.00"},
      {SigDigStr(0, 6, 0), "     0"},
      {SigDigStr(3.14159, 8, 3, true), "3.14"},
      {SigDigStr(3.14159, 8, 3, false), "    3.14"},
      {AutoFormatData(1234.5678, 6), "1234.57"},
      {AutoFormatData(0.001234, 6), "1.23400E-03"},
      {AutoFormatData(0.5, 3), "0.50"},
      {AutoFormatData(0, 4), "0.000"},
      {AutoFormatData(1E20, 3), "1.00E+20"},
      {AutoFormatData(99, 3), "99.0"},
      {AutoFormatData(100, 3), "1.00E+02"},  // L = 2 reaches p - 1
      {AutoFormatData(3.14159, 1), "3.1"},   // precision 1 works as 2
      {AutoFormatData(-2.5, 3, true), "-2,50"},
      {AutoFormatData(-2.5, 3, false), "-2.50"},
      {SigDigStr(std::numeric_limits<Double>::infinity(), 5, 3), "  INF"},
      {AutoFormatData(std::numeric_limits<Double>::quiet_NaN(), 3), "NAN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expect);
    EXPECT_EQ(U8(c.text), c.expect);
  }
}

TEST(StringlNumText, IntToStrGrouped) {
  struct Case {
    Int64 value;
    Char sep;
    const char* expect;
  };
  // The sign must not count as a digit, or -123456 would become "-,123,456". The smallest Int64
  // has no positive counterpart in that type, so its row fails if the value is simply negated
  // before grouping.
  const std::vector<Case> cases = {
      {1234567, u'.', "1.234.567"},
      {-123456, u',', "-123,456"},
      {-1234567, u',', "-1,234,567"},
      {999, u',', "999"},
      {1000, u' ', "1 000"},
      {0, u',', "0"},
      {std::numeric_limits<Int64>::min(), u',', "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expect);
    EXPECT_EQ(U8(IntToStrGrouped(c.value, c.sep)), c.expect);
  }
}

TEST(StringlNumText, ProcessHexCharsAndSortableNumericString) {
  struct Case {
    String text;
    const char16_t* expect;
  };
  // An escape needs two hex digits, so "\#4" stays as it stands, and so does a single backslash
  // before another character or at the end. SortableNumericString strips blanks, then pads in
  // front until the separator stands at the given position: "3.14" with 4 gets two blanks. A
  // longer whole part is not cut.
  const std::vector<Case> cases = {
      {ProcessHexChars(u"x\\#41y"), u"xAy"},
      {ProcessHexChars(u"a\\\\b"), u"a\\b"},
      {ProcessHexChars(u"\\\\#41"), u"\\#41"},  // the escaped backslash starts no escape
      {ProcessHexChars(u"\\#e4\\#4"), u"\u00E4\\#4"},
      {ProcessHexChars(u"a\\b\\"), u"a\\b\\"},
      {SortableNumericString(u"3.14", u'.', 4), u"  3.14"},
      {SortableNumericString(u" 123.5 ", u'.', 4), u"123.5"},
      {SortableNumericString(u"12345.5", u'.', 4), u"12345.5"},
      {SortableNumericString(u"42", u'.', 3), u"   42"},
      {SortableNumericString(u"1,5", u',', 3), u" 1,5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.expect));
    EXPECT_EQ(c.text, c.expect);
  }
}

TEST(StringlNumText, TimeString) {
  struct Case {
    Double seconds;
    Byte format;
    const char* expect;
  };
  // 3725.5 s is 1 h, 2 min and 5.5 s; format 1 cuts the fraction instead of rounding it. Hours do
  // not wrap at 24, so 360000 s gives "100:00". Format 5 is a 12-hour clock in which hour 0 reads
  // 12a and hour 12 reads 12p. Negative times count as zero, and an unknown format gives an empty
  // text.
  const std::vector<Case> cases = {
      {3725.5, 0, "01:02:05.50"},
      {3725.5, 1, "01:02:05"},
      {3725.5, 2, " 1h02"},
      {3725.5, 3, " 1h02'05\""},
      {3725.5, 4, "01:02"},
      {3725.5, 5, " 1:02a"},
      {13 * 3600, 5, " 1:00p"},
      {0, 5, "12:00a"},
      {12 * 3600 + 60, 5, "12:01p"},
      {-5, 1, "00:00:00"},
      {360000, 4, "100:00"},
      {45296.25, 0, "12:34:56.25"},
      {3725.5, 6, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expect);
    EXPECT_EQ(U8(TimeString(c.seconds, c.format)), c.expect);
  }
}

// Durations beyond the 64-bit integers: every part is taken exactly (hours, minutes and
// seconds of the whole seconds by Python's integer division of int(x) by 3600 and 60); the
// hours used to be cut from a 64-bit conversion that wraps (9.3E18 s and +Inf gave
// "-2562047788015215:-30:-8.-9223372036854775808").
TEST(StringlNumText, TimeStringAtEveryMagnitude) {
  // int(1.7976931348623157e308) // 3600: 305 digits, then 26 minutes 8 seconds.
  const std::string MaxHours =
      "49935920412842103004035395481028987999464046534956943499699299111988127994452371877941544"
      "06465746615876123859819843957339842259080262893965790765186209375471834719738237535613229"
      "04139139970358177988523634597594284179397880286730411571690442589231522985549517233735342"
      "13538382550255361078125112229495590238";
  struct Case {
    Double seconds;
    Byte format;
    std::string expect;
  };
  const Double kInf = std::numeric_limits<Double>::infinity();
  // In the 12-hour row for the largest Double, 12 is taken from hours ending in 38, so only the
  // last two digits change, to 26. 4503599627370495.5 is 2^52 - 0.5, the last Double with a
  // fraction. An unknown format gives an empty text even for infinity, and NaN counts as zero.
  const std::vector<Case> cases = {
      {9.3e18, 0, "2583333333333333:20:00.00"},
      {9.3e18, 5, "2583333333333321:20p"},  // 12-hour: h - 12 above 12
      {9.3e18, 2, "2583333333333333h20"},
      {9223372036854775808.0, 1, "2562047788015215:30:08"},  // 2^63
      {1.7976931348623157e308, 1, MaxHours + ":26:08"},
      {1.7976931348623157e308, 5, MaxHours.substr(0, MaxHours.size() - 2) + "26:26p"},
      {4503599627370495.5, 0, "1250999896491:48:15.50"},
      {kInf, 0, "INF"},
      {kInf, 5, "INF"},
      {kInf, 6, ""},
      {std::numeric_limits<Double>::quiet_NaN(), 0, "00:00:00.00"},
      {0.03, 0, "00:00:00.03"},
  };
  for (const Case& c : cases) {
    // The cast makes the format print as a number; a Byte could be streamed as a character.
    SCOPED_TRACE(testing::Message() << c.seconds << " format " << int(c.format));
    EXPECT_EQ(U8(TimeString(c.seconds, c.format)), c.expect);
  }
}

TEST(StringlNumText, SortStringList) {
  struct Case {
    std::vector<const char16_t*> in;
    const char16_t* marker;
    Integer occurrence, offset;
    bool ignoreCase, numeric;
    Integer status;
    std::vector<const char16_t*> out;
  };
  // The sort key starts offset characters after the chosen occurrence of the marker; occurrence -1
  // means the last one, so "k=1=b" has the key "b". Status -1 reports a marker that was not found,
  // -2 an offset past the end of the string and -3 occurrence 0. Ignoring case applies to the
  // marker too: "X" is also found in "cxa".
  const std::vector<Case> cases = {
      {{u"a=10", u"b=9"}, u"=", 1, 1, false, true, 0, {u"b=9", u"a=10"}},
      {{u"a=10", u"b=9"}, u"=", 1, 1, false, false, 0, {u"a=10", u"b=9"}},
      {{u"a=10", u"b=9"}, u"=", 0, 1, false, true, -3, {u"a=10", u"b=9"}},
      {{u"k=1=b", u"k=2=a"}, u"=", -1, 1, false, false, 0, {u"k=2=a", u"k=1=b"}},
      {{u"k=1=b", u"k=2=a"}, u"=", 1, 1, false, false, 0, {u"k=1=b", u"k=2=a"}},
      {{u"aXb", u"cxa"}, u"X", 1, 1, true, false, 0, {u"cxa", u"aXb"}},
      {{u"n:Bc", u"n:ab"}, u":", 1, 2, false, false, 0, {u"n:ab", u"n:Bc"}},  // keys c, b
      {{u"x=2", u"y", u"z=1"}, u"=", 1, 1, false, false, -1, {}},
      {{u"a=2", u"b=1"}, u"", 1, 1, false, false, -1, {u"a=2", u"b=1"}},
      {{u"a=2", u"b=1"}, u"=", 1, 9, false, false, -2, {u"a=2", u"b=1"}},
      // Only compared strings count: a lone string is never compared.
      {{u"no marker"}, u"=", 1, 1, false, false, 0, {u"no marker"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.in[0]) + " " + U8(c.marker));
    TStringList list;
    for (const char16_t* s : c.in) list.Add(s);
    EXPECT_EQ(SortStringList(list, c.marker, c.occurrence, c.offset, c.ignoreCase, c.numeric),
              c.status);
    // Stops the test on a wrong count, because the loop below would otherwise index past the end
    // of the list.
    ASSERT_EQ(list.Count(), static_cast<Integer>(c.in.size()));
    // Runs over the expected strings, so a row with an empty out checks status and count but not
    // the order.
    for (std::size_t i = 0; i < c.out.size(); ++i)
      EXPECT_EQ(list[static_cast<Integer>(i)], c.out[i]);
  }
}

// Two sorts with different keys run at the same time on two threads; each keeps its own
// parameters (a shared parameter block would mix them up).
TEST(StringlNumText, SortStringListOnTwoThreadsAtOnce) {
  // Counts mismatches instead of asserting, so the worker threads make no gtest calls and a
  // failure is reported once per thread, not once per round.
  const auto sortMany = [](const char16_t* marker, Integer offset, bool numeric,
                           std::vector<String> in, const std::vector<String>& expected) {
    int wrong = 0;
    for (int round = 0; round < 300; ++round) {
      // A fresh list in each round makes the sort start from the unsorted order again; the many
      // rounds make it likely that the two threads overlap.
      TStringList list;
      for (const String& s : in) list.Add(s);
      if (SortStringList(list, marker, 1, offset, false, numeric) != 0) ++wrong;
      for (std::size_t i = 0; i < expected.size(); ++i)
        if (list[static_cast<Integer>(i)] != expected[i]) ++wrong;
    }
    return wrong;
  };
  // Starting at -1 makes a thread that never stored its count show up as a failure.
  int wrongA = -1, wrongB = -1;
  // By the number after "=": 2 < 9 < 10 < 100.
  std::thread a([&] {
    wrongA = sortMany(u"=", 1, true, {u"x:d=10", u"y:c=9", u"z:b=100", u"w:a=2"},
                      {u"w:a=2", u"y:c=9", u"x:d=10", u"z:b=100"});
  });
  // By the text two characters after ":": "a" < "b" < "c" < "d".
  std::thread b([&] {
    // These strings contain "=" as well, so a marker leaking in from the other sort would still
    // find keys. By the numbers the order would be w, y, x, z instead of w, z, y, x, and the
    // mismatch count would show it.
    wrongB = sortMany(u":", 2, false, {u"x:-d=10", u"y:-c=9", u"z:-b=100", u"w:-a=2"},
                      {u"w:-a=2", u"z:-b=100", u"y:-c=9", u"x:-d=10"});
  });
  // Both joins must come before the counts are read: they order the threads' writes before the
  // reads, and destroying a thread that is still joinable ends the program.
  a.join();
  b.join();
  EXPECT_EQ(wrongA, 0);
  EXPECT_EQ(wrongB, 0);
}

}  // namespace
}  // namespace kyt
