/*
 * Checks number formatting, list lookup, boolean texts, replacing and the search for a numbered
 * occurrence, mostly through tables of arguments and expected results. In the number formatters
 * the signs of width and decimals select a mode: a negative width pads strff results with zeros,
 * and negative decimals ask for exponent notation. Lookups and searches return positions from 1,
 * with 0 for not found. The table loops add a trace of the row's inputs, so a failure names the
 * row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/KYT_stringl.h"

namespace kyt {
namespace {

struct FmtCase {
  long double x;
  Integer width, decimals;
  const char16_t* text;
};

// With zero padding the sign comes first and counts towards the width: -3.50 in 8 places becomes
// -0003.50. A result that already fills the width gets no zeros.
TEST(Strff, Table) {
  // In exponent notation the width sets the mantissa's decimals. For width 12, a sign place, one
  // digit, the point and the four characters of E+03 leave 12 - 7 = 5 decimals; a four-digit
  // exponent in width 14 leaves 14 - 9 = 5. An exponent that needs three digits where two are
  // allowed fills the width with asterisks.
  const FmtCase cases[] = {
      {3.14159L, 8, 2, u"    3.14"},
      {3.14159L, -8, 2, u"00003.14"},
      {-3.5L, -8, 2, u"-0003.50"},
      {-3.5L, -5, 2, u"-3.50"},  // no room for zeros
      {1234.5L, 12, -2, u" 1.23450E+03"},
      {-1234.5L, 12, -2, u"-1.23450E+03"},
      {1e150L, 12, -2, u"************"},
      {1e-150L, 12, -2, u"************"},
      {0.0L, 10, -2, u" 0.000E+00"},
      {1234.5L, 14, -1, u" 1.23450E+0003"},  // other negative decimals: four exponent digits
      {1234.5L, -14, -1, u"01.23450E+0003"},
      {42.0L, 0, 0, u"42"},
      {std::numeric_limits<double>::quiet_NaN(), 6, 2, u"   NAN"},
      {std::numeric_limits<double>::infinity(), 6, -2, u"   INF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<double>(c.x) << " " << c.width << " " << c.decimals);
    EXPECT_EQ(strff(c.x, c.width, c.decimals), c.text);
  }
}

TEST(StrffForcePlus, Table) {
  // The plus takes a padding place if there is one and otherwise widens the result: 0.50 fills
  // width 4, so +0.50 has five characters. Zero gets a plus as well, NAN does not.
  const FmtCase cases[] = {
      {5.0L, 6, 2, u" +5.00"},  {5.0L, -6, 2, u"+05.00"},
      {0.5L, 4, 2, u"+0.50"},   {0.0L, 1, 0, u"+0"},
      {-5.0L, 6, 2, u" -5.00"}, {12.0L, 2, 0, u"+12"},
      {0.0L, -1, 0, u"+0"},     {std::numeric_limits<double>::quiet_NaN(), 4, 0, u" NAN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<double>(c.x) << " " << c.width << " " << c.decimals);
    EXPECT_EQ(strffForcePlus(c.x, c.width, c.decimals), c.text);
  }
}

TEST(FormatData, FixedOrExponentByMagnitude) {
  // A nonzero value too small for the decimals switches to exponent notation: 0.05 with one
  // decimal does, 0.1 does not. Zero stays in fixed notation. The upper limit falls as decimals
  // rise, from 999999999 with none to 0.99999999 with eight.
  const FmtCase cases[] = {
      {999999999.0L, 0, 0, u"999999999"},
      {1e9L, 6, 0, u" 1.00000E+09"},  // Width + 6 characters, Width - 1 decimals
      {0.0L, 4, 3, u"0.000"},
      {0.05L, 4, 1, u" 5.000E-02"},
      {0.1L, 4, 1, u" 0.1"},
      {9999999.9L, 0, 1, u"9999999.9"},
      {-0.00000001L, 0, 8, u"-0.00000001"},
      {1.0L, 4, 8, u" 1.000E+00"},   // above 0.99999999
      {12.5L, 4, 9, u" 1.250E+01"},  // decimals above 8: always exponent notation
      {12.5L, 4, -1, u" 1.250E+01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<double>(c.x) << " " << c.width << " " << c.decimals);
    EXPECT_EQ(FormatData(static_cast<Double>(c.x), c.width, c.decimals), c.text);
  }
}

TEST(StringIx, BothForms) {
  EXPECT_EQ(StringIx(u"b", {u"a", u"b", u"c", u"b"}), 2);  // the first of two equal elements
  EXPECT_EQ(StringIx(u"B", {u"a", u"b"}), 0);
  EXPECT_EQ(StringIx(u"x", {}), 0);
  // The flag asks for case to be respected, the reverse of ignoreCase in NumberedPos, so false
  // lets B match b.
  EXPECT_EQ(StringIx(u"B", false, {u"a", u"b"}), 2);
  EXPECT_EQ(StringIx(u"B", true, {u"a", u"b"}), 0);
  EXPECT_EQ(StringIx(u"\u00C4", false, {u"\u00E4"}), 0);  // only A-Z are folded
  const std::vector<String> v = {u"one", u"Two"};
  EXPECT_EQ(StringIx(u"Two", v), 2);
  EXPECT_EQ(StringIx(u"two", false, v), 2);
}

TEST(BoolToStr, Styles) {
  // The row index is the style number, so the loop bound below must equal the number of rows.
  const char16_t* expected[][2] = {{u"TRUE", u"FALSE"}, {u"T", u"F"},     {u".T.", u".F."},
                                   {u"1", u"0"},        {u"-1", u"0"},    {u"FF", u"00"},
                                   {u"YES", u"NO"},     {u"GOOD", u"BAD"}};
  for (Integer style = 0; style < 8; ++style) {
    SCOPED_TRACE(style);
    EXPECT_EQ(BoolToStr(true, style), expected[style][0]);
    EXPECT_EQ(BoolToStr(false, style), expected[style][1]);
  }
  // Styles outside 0 to 7 fall back to style 0.
  EXPECT_EQ(BoolToStr(true, 8), u"TRUE");
  EXPECT_EQ(BoolToStr(false, -1), u"FALSE");
}

TEST(StringHelpers, ReplaceStripReverseMulti) {
  EXPECT_EQ(ReplaceCharInString(u"a.b.c", u'.', u','), u"a,b,c");
  // Inserted text is not searched again; otherwise replacing a by aa would never end.
  EXPECT_EQ(ReplaceStringInString(u"banana", u"a", u"aa", false), u"baanaanaa");
  // Here true means ignore case, so both NA and na are replaced.
  EXPECT_EQ(ReplaceStringInString(u"BaNAna", u"na", u"-", true), u"Ba--");
  EXPECT_EQ(ReplaceStringInString(u"BaNAna", u"na", u"-", false), u"BaNA-");
  EXPECT_EQ(ReplaceStringInString(u"abc", u"", u"x", false), u"abc");
  // Unlike StripTrailingBlanks and StripLeadingBlanks, this one can reduce a single blank to
  // nothing.
  EXPECT_EQ(StripLTBlanks(u" "), u"");
  EXPECT_EQ(StripLTBlanks(u"  a b  "), u"a b");
  EXPECT_EQ(StripLTBlanks(u"\ta \t"), u"\ta \t");  // TAB is not a blank
  EXPECT_EQ(StripLTBlanks(u""), u"");
  EXPECT_EQ(ReverseString(u"abc"), u"cba");
  EXPECT_EQ(ReverseString(u""), u"");
  // Counts below 1 still give one character, and counts above 255 are cut to 255.
  EXPECT_EQ(MultiChar(u'x', 0), u"x");
  EXPECT_EQ(MultiChar(u'x', -3), u"x");
  EXPECT_EQ(MultiChar(u'x', 3), u"xxx");
  EXPECT_EQ(MultiChar(u'x', 1000), String(255, u'x'));
}

TEST(NumberedPos, ForwardAndBackward) {
  using Finder = Integer (*)(StringView, StringView, Integer, Integer, bool);
  const Finder fw = NumberedPos, bw = NumberedPosBw;
  // Forward, a start below 1 acts as 1. Backward, the whole hit must end at or before the start:
  // from 6, bc at 5 to 6 is found, from 5 only the one at 2. A backward start beyond the text acts
  // as its last position. Hits do not overlap in either direction, so aa occurs once in aaa.
  struct Case {
    Finder find;
    const char16_t* sub;
    const char16_t* text;
    Integer start, occurrence;
    bool ignoreCase;
    Integer expected;
  } cases[] = {
      {fw, u"bc", u"abcabc", 1, 1, false, 2},   {fw, u"bc", u"abcabc", 1, 2, false, 5},
      {fw, u"bc", u"abcabc", 1, 3, false, 0},   {fw, u"bc", u"abcabc", 3, 1, false, 5},
      {fw, u"aa", u"aaa", 1, 2, false, 0},      {fw, u"BC", u"abcabc", 1, 2, true, 5},
      {fw, u"BC", u"abcabc", 1, 1, false, 0},   {fw, u"bc", u"abcabc", -4, 1, false, 2},
      {fw, u"bc", u"abcabc", 1, 0, false, 0},   {fw, u"", u"abcabc", 1, 1, false, 0},
      {fw, u"bc", u"abcabc", 9, 1, false, 0},   {bw, u"bc", u"abcabc", 6, 1, false, 5},
      {bw, u"bc", u"abcabc", 6, 2, false, 2},   {bw, u"bc", u"abcabc", 5, 1, false, 2},
      {bw, u"bc", u"abcabc", 100, 1, false, 5}, {bw, u"bc", u"abcabc", 0, 1, false, 0},
      {bw, u"BC", u"abcabc", 6, 1, true, 5},    {bw, u"aa", u"aaa", 3, 2, false, 0},
      {bw, u"bc", u"", 1, 1, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << StringToUtf8(c.sub) << " in " << StringToUtf8(c.text)
                 << (c.find == bw ? " back from " : " from ") << c.start << " #" << c.occurrence);
    EXPECT_EQ(c.find(c.sub, c.text, c.start, c.occurrence, c.ignoreCase), c.expected);
  }
}

}  // namespace
}  // namespace kyt
