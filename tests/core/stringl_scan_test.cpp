#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "core/KYT_stringl.h"
#include "core/KYT_univconst.h"
#include "platform/rtl/numtext.h"

namespace kyt {
namespace {

const Double kMax = static_cast<Double>(uc_MaxDouble);

struct FPCase {
  const char16_t* text;
  bool allowExp;
  Integer decP;
  Integer start;
  Double value;
  Integer endPos;
};

TEST(ScanFPNum, EdgeCases) {
  const FPCase cases[] = {
      {u"  12.5 x", true, 1, 1, 12.5, 7},
      {u"3,75", true, 2, 1, 3.75, 5},
      {u"3,75", true, 1, 1, 3.0, 2},
      {u"3,75", true, 3, 1, 3.75, 5},
      {u"3.75", true, 0, 1, 3.0, 2},   // no separator at all
      {u"1.2.3", true, 1, 1, 0.0, 4},  // fails on the second point
      {u"5.", true, 1, 1, 5.0, 3},
      {u".", true, 1, 1, 0.0, 2},
      {u"-", true, 1, 1, 0.0, 2},
      {u"-.5", true, 1, 1, -0.5, 4},
      {u"+7", true, 1, 1, 7.0, 3},
      {u"2e3", true, 1, 1, 2000.0, 4},
      {u"2e3", false, 1, 1, 2.0, 2},
      {u"1E-7x", true, 1, 1, 1e-7, 5},
      {u"1E 5", true, 1, 1, 0.0, 3},  // blank after the exponent mark fails
      {u"1E", true, 1, 1, 1.0, 3},    // an exponent without digits is ignored
      {u"1E-;", true, 1, 1, 1.0, 4},
      {u"1.5-2", true, 1, 1, 1.5, 4},
      {u"12 34", true, 1, 3, 34.0, 6},  // scanning from the blank after the first number
      {u"9E400", true, 1, 1, kMax, 6},
      {u"-9E400", true, 1, 1, -kMax, 7},
      {u"2E00003", true, 1, 1, 2000.0, 8},
      // Exponent digits beyond 4200 are consumed but not used: the text converts as 1E999.
      {u"1E99999", true, 1, 1, kMax, 8},
      {u"1E-99999", true, 1, 1, 0.0, 9},
      {u"1E4200", true, 1, 1, kMax, 7},
      {u"1.7976931348623157e308", true, 1, 1, kMax, 23},  // the largest Double is clamped too
      {u"x", true, 1, 1, 0.0, 1},
      {u"  ", true, 1, 1, 0.0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << StringToUtf8(c.text) << " exp " << c.allowExp << " mode " << c.decP);
    Integer pos = c.start;
    EXPECT_EQ(ScanFPNum(c.text, c.allowExp, c.decP, pos), c.value);
    EXPECT_EQ(pos, c.endPos);
  }
}

TEST(ScanFPNum, PositionOutsideTheTextReadsNothing) {
  for (Integer start : {-5, 0, 4, 5, 100}) {
    SCOPED_TRACE(start);
    Integer pos = start;
    EXPECT_EQ(ScanFPNum(u"123", true, 1, pos), 0.0);
    EXPECT_EQ(pos, start);
  }
  Integer pos = 1;
  EXPECT_EQ(ScanFPNum(u"", true, 1, pos), 0.0);
  EXPECT_EQ(pos, 1);
}

TEST(ScanFPNum, ReadsSeveralNumbersFromOneLine) {
  const String line = u"1.5 2.5e1  -3";
  Integer pos = 1;
  EXPECT_EQ(ScanFPNum(line, true, 1, pos), 1.5);
  EXPECT_EQ(ScanFPNum(line, true, 1, pos), 25.0);
  EXPECT_EQ(ScanFPNum(line, true, 1, pos), -3.0);
  EXPECT_EQ(pos, Length(line) + 1);
}

TEST(ScanFPNum, RandomNumberTextsAgreeWithStrtold) {
  // Texts of the full grammar (blanks, sign, digits, point, exponent with sign) are taken
  // whole, and their value is strtold's 80-bit value narrowed to Double (after the clamp).
  std::mt19937 gen(7);
  auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
  auto digits = [&](int n) {
    std::string d;
    for (int i = 0; i < n; ++i) d += static_cast<char>('0' + pick(10));
    return d;
  };
  for (int i = 0; i < 5000; ++i) {
    std::string t(static_cast<std::size_t>(pick(3)), ' ');
    if (pick(3) == 0) t += pick(2) ? '-' : '+';
    const int intDigits = pick(25);
    t += digits(intDigits);
    if (pick(2) || intDigits == 0) t += '.' + digits(pick(25) + (intDigits == 0 ? 1 : 0));
    if (pick(2)) {
      t += pick(2) ? 'E' : 'e';
      if (pick(2)) t += pick(2) ? '-' : '+';
      t += std::to_string(pick(700));
    }
    SCOPED_TRACE(t);
    Integer pos = 1;
    const long double ref =
        std::clamp(std::strtold(t.c_str(), nullptr), -uc_MaxDouble, uc_MaxDouble);
    ASSERT_EQ(ScanFPNum(Utf8ToString(t), true, 1, pos), static_cast<Double>(ref));
    ASSERT_EQ(pos, static_cast<Integer>(t.size()) + 1);
  }
}

TEST(ScanFPNum, ConvertsInExtendedPrecision) {
  // Independent check: strtold (80-bit) on the number text, narrowed to Double.
  const char* texts[] = {"0.1",
                         "123.456",
                         "-2.5e-300",
                         "6.02214076e23",
                         "1.69e308",
                         "4.9406564584124654e-324",
                         "0.3333333333333333333333"};
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    Integer pos = 1;
    EXPECT_EQ(ScanFPNum(Utf8ToString(t), true, 1, pos),
              static_cast<Double>(std::strtold(t, nullptr)));
  }
  // 2^53 + 1 + 1e-8 lies just above the midpoint of the Doubles 2^53 and 2^53 + 2, so a
  // direct conversion gives 2^53 + 2 (python3: float(...) = 9007199254740994.0). In 80-bit
  // precision it rounds to 2^53 + 1 exactly (the unit there is 2^-10), which then narrows to
  // the even neighbour 2^53.
  Integer pos = 1;
  EXPECT_EQ(ScanFPNum(u"9007199254740993.00000001", true, 1, pos), 9007199254740992.0);
}

// The integer scanners share one table: which scanner, text, start, value, end position.
TEST(IntegerScanners, EdgeCases) {
  using Scanner = Integer (*)(StringView, Integer&);
  const Scanner dec = ScanDecimal, hex = ScanHex;
  struct Case {
    Scanner scan;
    const char16_t* text;
    Integer start, value, endPos;
  } cases[] = {
      {dec, u"   ", 1, 0, 3},  // blank skipping stops on the last character
      {dec, u"-42abc", 1, -42, 4},
      {dec, u"+ 7", 1, 0, 2},
      {dec, u"  17", 1, 17, 5},
      {dec, u"12", 1, 12, 3},
      {dec, u"a12", 2, 12, 4},
      {dec, u"4294967297", 1, 1, 11},  // 2^32 + 1 wraps to 1
      {dec, u"-2147483648", 1, -2147483647 - 1, 12},
      {dec, u"2147483648", 1, -2147483647 - 1, 11},
      {dec, u" -", 1, 0, 3},
      {dec, u"", 1, 0, 1},
      {dec, u"12", 0, 0, 0},  // positions outside the text: nothing read, CurPos kept
      {dec, u"12", 3, 0, 3},
      {dec, u"12", -1, 0, -1},
      {hex, u"$1F", 1, 31, 4},
      {hex, u" $1F", 1, 0, 2},  // '$' only at position 1 of the text
      {hex, u"x$1F", 2, 0, 2},
      {hex, u"ff", 1, 255, 3},
      {hex, u"FFFFFFFF", 1, -1, 9},
      {hex, u"123456789", 1, 0x23456789, 10},  // wraps modulo 2^32
      {hex, u"ABCg", 1, 0xABC, 4},
      {hex, u"  ", 1, 0, 2},
      {hex, u"", 1, 0, 1},
      {hex, u"1F", 3, 0, 3},
      {hex, u"1F", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.scan == dec ? "ScanDecimal " : "ScanHex ")
                                    << StringToUtf8(c.text) << " from " << c.start);
    Integer pos = c.start;
    EXPECT_EQ(c.scan(c.text, pos), c.value);
    EXPECT_EQ(pos, c.endPos);
  }
}

TEST(IsValidDecInt, Table) {
  struct Case {
    const char16_t* text;
    bool valid;
  } cases[] = {{u"-", false},   {u"+", false},
               {u" 1", false},  {u"-0012", true},
               {u"", false},    {u"7", true},
               {u"a", false},   {u"1-", false},
               {u"12 ", false}, {u"123456789012345678901234", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    EXPECT_EQ(IsValidDecInt(c.text), c.valid);
  }
}

TEST(IsValidDouble, Table) {
  struct Case {
    const char16_t* text;
    bool allowExp;
    TDecPSep sep;
    bool valid;
  } cases[] = {
      {u"12abc", true, dsDot, true},    {u"1.5 x", true, dsDot, true},
      {u"3-4", true, dsDot, true},      {u".", true, dsDot, true},
      {u"1E", true, dsDot, true},       {u"abc", true, dsDot, false},
      {u"+", true, dsDot, false},       {u"1.2.3", true, dsDot, false},
      {u"   ", true, dsDot, false},     {u"", true, dsDot, false},
      {u"1E4201", true, dsDot, false},  {u"1E4200", true, dsDot, true},
      {u"1E4201", false, dsDot, true},  // without exponents the E simply ends the number
      {u"1,2,3", true, dsComma, false}, {u"1,2", true, dsBoth, true},
      {u"1.2,3", true, dsBoth, false},  {u"1E 5", true, dsDot, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << StringToUtf8(c.text) << " sep " << int(c.sep));
    EXPECT_EQ(IsValidDouble(c.text, c.allowExp, c.sep), c.valid);
  }
}

TEST(IsValidDouble, SystemSeparatorFollowsFormatSettings) {
  const Char saved = FormatSettings.DecimalSeparator;
  EXPECT_FALSE(IsValidDouble(u"1.2.3", true, dsSystem));
  FormatSettings.DecimalSeparator = u',';
  EXPECT_FALSE(IsValidDouble(u"1,2,3", true, dsSystem));
  EXPECT_TRUE(IsValidDouble(u"1.2.3", true, dsSystem));  // the point now ends the number
  FormatSettings.DecimalSeparator = saved;
}

std::unique_ptr<TMemoryStream> StreamOf(std::string_view bytes) {
  auto s = std::make_unique<TMemoryStream>();
  s->WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  s->SetPosition(0);
  return s;
}

TEST(ScanStreamFPNum, Table) {
  struct Case {
    std::string_view bytes;
    bool allowExp;
    Integer decP;
    Double value;
    Int64 endPos;  // stream position afterwards
  } cases[] = {
      {"1E", true, 1, 0.0, 2},  // the string scanner accepts this text
      {"1E+", true, 1, 0.0, 3},
      {"1E;", true, 1, 0.0, 3},
      {"  12.5 x", true, 1, 12.5, 7},  // the ending blank is consumed
      {"\t\r\n3.5\n", true, 1, 3.5, 7},
      {"1e5;", true, 1, 100000.0, 4},
      {"2,5", true, 2, 2.5, 3},
      {"9E400", true, 1, kMax, 5},
      {"-9E400 ", true, 1, -kMax, 7},
      {"5.", true, 1, 5.0, 2},
      {"", true, 1, 0.0, 0},
      {"1.2.3", true, 1, 0.0, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bytes));
    auto s = StreamOf(c.bytes);
    EXPECT_EQ(ScanStreamFPNum(*s, c.allowExp, c.decP), c.value);
    EXPECT_EQ(s->Position(), c.endPos);
  }
}

TEST(ScanStreamDecimal, Table) {
  struct Case {
    std::string_view bytes;
    Integer value;
    Int64 endPos;
  } cases[] = {
      {" \r\n-42x", -42, 7}, {"\t5", 0, 1},  {"", 0, 0},
      {"123", 123, 3},       {"+7 8", 7, 3}, {"4294967297", 1, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bytes));
    auto s = StreamOf(c.bytes);
    EXPECT_EQ(ScanStreamDecimal(*s), c.value);
    EXPECT_EQ(s->Position(), c.endPos);
  }
}

}  // namespace
}  // namespace kyt
