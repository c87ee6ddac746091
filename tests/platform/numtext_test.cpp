#include "platform/rtl/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(FloatText, FloatToStrGeneralForm) {
  struct Case {
    long double x;
    const char16_t* text;
  } cases[] = {
      {0.0L, u"0"},
      {-0.0L, u"0"},
      {1.0L, u"1"},
      {100.0L, u"100"},
      {-2.75L, u"-2.75"},
      {0.1, u"0.1"},  // the double nearest 0.1, widened
      {0.5L, u"0.5"},
      {1234567.125L, u"1234567.125"},
      {1.0 / 3.0, u"0.333333333333333"},
      {2.0 / 3.0, u"0.666666666666667"},         // 15th digit rounded up
      {123456789012345.0L, u"123456789012345"},  // 15 integer digits: still fixed
      {1e15L, u"1E15"},                          // 16 integer digits: scientific
      {1e20L, u"1E20"},
      {-1e20L, u"-1E20"},
      {1.5e-7L, u"1.5E-7"},
      {0.00001L, u"0.00001"},  // the smallest magnitude written in fixed notation
      {0.000012345L, u"0.000012345"},
      {0.0000099L, u"9.9E-6"},
      {1.7976931348623157e308, u"1.79769313486232E308"},
      {kNaN, u"NAN"},
      {kInf, u"INF"},
      {-kInf, u"-INF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.x));
    EXPECT_EQ(FloatToStr(c.x), c.text);
  }
}

TEST(FloatText, FloatToStrFForms) {
  struct Case {
    long double x;
    TFloatFormat format;
    Integer precision, digits;
    const char16_t* text;
  } cases[] = {
      {1234.5L, ffExponent, 5, 2, u"1.2345E+03"},
      {1234.5L, ffExponent, 3, 0, u"1.23E+3"},  // 1.2345 to 3 digits
      {-0.00123L, ffExponent, 2, 4, u"-1.2E-0003"},
      {0.0L, ffExponent, 3, 0, u"0.00E+0"},
      {-1234.5678L, ffFixed, 15, 2, u"-1234.57"},
      {2.5L, ffFixed, 15, 0, u"3"},               // halves away from zero
      {0.125L, ffFixed, 15, 2, u"0.13"},          // 0.125 is exact in binary: a true half
      {-0.001L, ffFixed, 15, 2, u"0.00"},         // rounds to zero: no minus sign
      {1.23456789L, ffFixed, 4, 6, u"1.235000"},  // precision limits the digits
      {1e20L, ffFixed, 15, 2, u"1E20"},           // more integer digits than the precision
      {1234567.891L, ffNumber, 15, 2, u"1,234,567.89"},
      {-1234.0L, ffNumber, 15, 0, u"-1,234"},
      {123.0L, ffNumber, 15, 0, u"123"},
      {999.999L, ffNumber, 15, 2, u"1,000.00"},
      {1.0L / 3.0L, ffGeneral, 4, 0, u"0.3333"},
      {12345.0L, ffGeneral, 4, 2, u"1.235E04"},
      {kNaN, ffFixed, 15, 2, u"NAN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<double>(c.x) << " format " << int(c.format));
    EXPECT_EQ(FloatToStrF(c.x, c.format, c.precision, c.digits), c.text);
  }
}

TEST(FloatText, DecimalSeparatorSetting) {
  const test::ScopedValue dec(FormatSettings.DecimalSeparator, u',');
  const test::ScopedValue thousands(FormatSettings.ThousandSeparator, u'.');
  EXPECT_EQ(FloatToStr(2.5), u"2,5");
  EXPECT_EQ(FloatToStrF(1234567.891, ffNumber, 15, 2), u"1.234.567,89");
  EXPECT_EQ(StrToFloat(u"2,5"), 2.5);
  EXPECT_THROW(StrToFloat(u"2.5"), EConvertError);
  // The fixed-width forms always write a point.
  EXPECT_EQ(FixedForm(2.5, 0, 1), u"2.5");
}

TEST(FloatText, StrToFloatAcceptsNumbers) {
  struct Case {
    const char16_t* text;
    double value;
  } cases[] = {
      {u"1.5", 1.5},
      {u" -2.5e3 ", -2500.0},
      {u"+.5", 0.5},
      {u"5.", 5.0},
      {u"0.1", 0.1},
      {u"1E308", 1e308},
      {u"1e-400", 0.0},
      {u"000123", 123.0},
      {u"4.9406564584124654e-324", 4.9406564584124654e-324},
      {u"1.7976931348623157e308", 1.7976931348623157e308},
      {u"0e99999999999", 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << StringToUtf8(c.text));
    EXPECT_EQ(StrToFloat(c.text), c.value);
  }
  EXPECT_TRUE(std::signbit(StrToFloat(u"-0")));
}

// Texts of 63 to 200 characters, around the length the scanner copies on the stack: the
// values are the compiler's own reading of the same literals.
TEST(FloatText, StrToFloatReadsLongTexts) {
  const String zeros70(70, u'0');
  struct Case {
    String text;
    double value;
  } cases[] = {
      // 1.5e-71 written out with its 70 leading zeros (74 characters).
      {u"0." + zeros70 + u"15", 1.5e-71},
      // The same with blanks around it (the blanks are not copied).
      {u"   -0." + zeros70 + u"15   ", -1.5e-71},
      // 63 and 64 characters: a 62-digit and a 63-digit integer beginning with 1.
      {u"1" + String(61, u'0') + u".", 1e61},
      {u"1" + String(62, u'0') + u".", 1e62},
      // 65 characters: "1." and 63 zeros, then an exponent.
      {u"1." + String(59, u'0') + u"e+10", 1e10},
      // 200 characters: 199 digits of 9 after the point round up to 1.
      {u"." + String(199, u'9'), 1.0},
      // A long text whose value leaves the range below: 0 with the sign.
      {u"-" + String(80, u'0') + u"1e-400", -0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << StringToUtf8(c.text));
    Double v = 7.0;
    ASSERT_TRUE(TryStrToFloat(c.text, v));
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(std::signbit(v), std::signbit(c.value));
  }
  // A long text with a character the grammar does not take is no number.
  Double v = 7.0;
  EXPECT_FALSE(TryStrToFloat(u"1" + String(100, u'0') + u"x", v));
  EXPECT_EQ(v, 7.0);
}

TEST(FloatText, StrToFloatRejectsOtherText) {
  const char16_t* bad[] = {u"",    u" ",   u"abc", u"1.5x", u"1,5", u"e5",  u".",     u"1e",
                           u"1e+", u"--1", u"1 2", u"\t1",  u"NAN", u"INF", u"1e400", u"0x10"};
  for (const char16_t* b : bad) {
    SCOPED_TRACE(StringToUtf8(b));
    Double v = 7.0;
    EXPECT_FALSE(TryStrToFloat(b, v));
    EXPECT_EQ(v, 7.0);
    EXPECT_EQ(StrToFloatDef(b, -1.0), -1.0);
  }
  KYT_EXPECT_RAISES(StrToFloat(u"1.5x"), EConvertError,
                    u"'1.5x' is not a valid floating point value");
}

// The byte form reads a file's bytes as the text form reads the same characters. Values by
// hand (Python's float() agrees on every accepted text).
TEST(FloatText, TryStrToFloatOnBytes) {
  const std::string zeros70(70, '0');
  struct Case {
    std::string text;
    bool ok;
    double value;
  } cases[] = {
      {"1.5", true, 1.5},
      {" -2.5e3 ", true, -2500.0},
      {"+.5", true, 0.5},
      {"5.", true, 5.0},
      {"1.e2", true, 100.0},
      {"-0", true, -0.0},
      {"0e99999999999", true, 0.0},
      {"1e-400", true, 0.0},
      {"-1e-400", true, -0.0},
      {"4.9406564584124654e-324", true, 4.9406564584124654e-324},
      {"1.7976931348623157e308", true, 1.7976931348623157e308},
      {"-0." + zeros70 + "15", true, -1.5e-71},
      // A sign must be followed by a digit or the point, and only one sign is taken.
      {"+-5", false, 0},
      {"-+5", false, 0},
      {"--1", false, 0},
      {"+", false, 0},
      {"inf", false, 0},
      {"-inf", false, 0},
      {"nan", false, 0},
      {"INF", false, 0},
      {".", false, 0},
      {"-.", false, 0},
      {".e1", false, 0},
      {"1e", false, 0},
      {"1e+", false, 0},
      {"1e400", false, 0},
      {"1,5", false, 0},
      {"0x10", false, 0},
      {"1 2", false, 0},
      {"\t1", false, 0},
      {"1.5\xA0", false, 0},  // a no-break space is no blank
      {"", false, 0},
      {"   ", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Double v = 7.0;
    ASSERT_EQ(TryStrToFloat(std::string_view(c.text), v), c.ok);
    EXPECT_EQ(v, c.ok ? c.value : 7.0);
    EXPECT_EQ(std::signbit(v), std::signbit(c.ok ? c.value : 7.0));
  }
  // Another separator: the comma, and characters outside ASCII given by their code-page byte
  // (the middle dot is byte B7, the euro sign byte 80).
  const struct {
    Char sep;
    const char* text;
    bool ok;
    double value;
  } seps[] = {
      {u',', "2,25", true, 2.25},
      {u',', "2.25", false, 0},
      {u'\u00B7',
       "2\xB7"
       "25",
       true, 2.25},
      {u'\u20AC',
       "-2\x80"
       "5e1",
       true, -25.0},
      {u'\u20AC', "2.5", false, 0},
  };
  for (const auto& c : seps) {
    SCOPED_TRACE(c.text);
    const test::ScopedValue dec(FormatSettings.DecimalSeparator, c.sep);
    Double v = 7.0;
    ASSERT_EQ(TryStrToFloat(std::string_view(c.text), v), c.ok);
    EXPECT_EQ(v, c.ok ? c.value : 7.0);
  }
}

// The words for NaN and the infinities: ours and those Python's float() and numpy.loadtxt take
// (float('Infinity'), float('-nan'), float('iNf')); float() refuses "infin", "nanq", "+-inf".
TEST(FloatText, NonFiniteWordReadsEverySpellingOfOtherPrograms) {
  const struct {
    const char* text;
    int kind;  // 0 none, 1 NaN, 2 +inf, 3 -inf
  } cases[] = {
      {"NAN", 1},       {"nan", 1},       {"NaN", 1},      {"-nan", 1},  {"+NaN", 1}, {"INF", 2},
      {"inf", 2},       {"+inf", 2},      {"Infinity", 2}, {" iNf ", 2}, {"-INF", 3}, {"-inf", 3},
      {"-Infinity", 3}, {"-INFINITY", 3}, {"infin", 0},    {"nanq", 0},  {"inf1", 0}, {"+-inf", 0},
      {"", 0},          {"in", 0},        {"1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    for (const std::optional<Double> v : {NonFiniteWord(std::string_view(c.text)),
                                          NonFiniteWord(StringView(AnsiToString(c.text)))}) {
      ASSERT_EQ(v.has_value(), c.kind != 0);
      if (c.kind == 1) EXPECT_TRUE(std::isnan(*v));
      if (c.kind >= 2) EXPECT_EQ(*v, c.kind == 2 ? kInf : -kInf);
    }
  }
}

TEST(FloatText, SeventeenDigitsRoundTripEveryDouble) {
  // 17 correctly rounded significant digits identify a Double uniquely, so the text must read
  // back to the same bits; random bit patterns cover subnormals and extreme exponents.
  std::mt19937_64 gen(20261214);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = gen();
    double x = 0;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) continue;
    const String text = FloatToStrF(x, ffGeneral, 17, 0);
    Double back = 0;
    ASSERT_TRUE(TryStrToFloat(text, back)) << StringToUtf8(text);
    ASSERT_EQ(back, x) << StringToUtf8(text);
  }
}

TEST(FloatText, FixedForm) {
  struct Case {
    long double x;
    Integer width, decimals;
    const char16_t* text;
  } cases[] = {
      {3.14159L, 8, 2, u"    3.14"},
      {-3.5L, 0, 2, u"-3.50"},
      {-3.5L, 3, 2, u"-3.50"},  // a longer text is not cut
      {2.5L, 0, 0, u"3"},
      {0.4L, 4, 0, u"   0"},
      {-0.001L, 0, 2, u"0.00"},
      {1e20L, 0, 1, u"100000000000000000000.0"},
      // 0.1 (double) = 0.1000000000000000055511...; 18 significant digits, then zeros.
      {0.1, 0, 20, u"0.10000000000000000600"},
      {123456789.0L, 5, -3, u"123456789"},  // negative decimals count as none
      {kNaN, 5, 2, u"  NAN"},
      {-kInf, 0, 2, u"-INF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.x));
    EXPECT_EQ(FixedForm(c.x, c.width, c.decimals), c.text);
  }
}

TEST(FloatText, ExponentForm) {
  struct Case {
    long double x;
    Integer width;
    const char16_t* text;
  } cases[] = {
      {1234.5L, 14, u" 1.23450E+0003"},
      {-1234.5L, 14, u"-1.23450E+0003"},
      {0.0L, 12, u" 0.000E+0000"},
      {-0.0L, 12, u" 0.000E+0000"},
      {1e-300L, 12, u" 1.000E-0300"},
      {9.99996L, 12, u" 1.000E+0001"},  // rounding carries into the exponent
      {1e4000L, 15, u" 1.000000E+4000"},
      {2.25L, 5, u" 2.3E+0000"},  // widths below 10 keep one decimal
      {kInf, 6, u"   INF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.x));
    EXPECT_EQ(ExponentForm(c.x, c.width), c.text);
  }
}

}  // namespace
}  // namespace kyt
