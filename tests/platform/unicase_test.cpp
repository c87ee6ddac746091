#include "platform/rtl/unicase.h"

#include <gtest/gtest.h>

namespace kyt {
namespace {

// Expected forms from the Unicode character database (python3: chr(c).upper() / .lower()).
TEST(UnicodeCase, KnownMappings) {
  struct Case {
    Char c, upper, lower;
  } cases[] = {
      {u'a', u'A', u'a'},
      {u'Z', u'Z', u'z'},
      {u'\u00E4', u'\u00C4', u'\u00E4'},  // a umlaut
      {u'\u00FF', u'\u0178', u'\u00FF'},  // y diaeresis upper-cases outside Latin-1
      {u'\u00DF', u'\u00DF', u'\u00DF'},  // sharp s: "SS" is two characters, kept
      {u'\u00B5', u'\u039C', u'\u00B5'},  // micro sign -> Greek capital mu
      {u'\u03C3', u'\u03A3', u'\u03C3'},
      {u'\u03C2', u'\u03A3', u'\u03C2'},  // sigma, final sigma
      {u'\u0416', u'\u0416', u'\u0436'},  // Cyrillic Zhe
      {u'\u212A', u'\u212A', u'k'},       // Kelvin sign
      {u'\u0130', u'\u0130', u'\u0130'},  // I with dot: lower form is two characters
      {u'1', u'1', u'1'},
      {Char(0xD801), Char(0xD801), Char(0xD801)},  // surrogate
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.c));
    EXPECT_EQ(UnicodeUpCase(c.c), c.upper);
    EXPECT_EQ(UnicodeLowCase(c.c), c.lower);
  }
}

TEST(UnicodeCase, TextsAndComparison) {
  EXPECT_EQ(AnsiUpperCase(u"stra\u00DFe \u00E9t\u00E9"), u"STRA\u00DFE \u00C9T\u00C9");
  EXPECT_EQ(AnsiLowerCase(u"\u00C9COLE"), u"\u00E9cole");
  EXPECT_TRUE(AnsiSameText(u"\u00C9cole", u"\u00E9COLE"));
  EXPECT_TRUE(AnsiSameText(u"\u212A", u"k"));
  EXPECT_FALSE(AnsiSameText(u"stra\u00DFe", u"STRASSE"));
  EXPECT_EQ(AnsiCompareText(u"abc", u"ABD"), -1);
  EXPECT_EQ(AnsiCompareText(u"abcd", u"ABC"), 1);
  EXPECT_EQ(AnsiCompareText(u"\u00E4", u"\u00C4"), 0);
}

}  // namespace
}  // namespace kyt
