#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "core/KYT_stringl.h"
#include "core/KYT_univconst.h"
#include "platform/rtl/numtext.h"
#include "tests/support/kyt_test.h"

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
      // Texts of finite Doubles read back exactly, also above uc_MaxDouble; only texts beyond
      // the largest Double are clamped (python3: float('1.7976931348623158e308') is the largest
      // Double, float('1.7976931348623159e308') is inf).
      {u"1.7976931348623157e308", true, 1, 1, DBL_MAX, 23},
      {u"-1.7976931348623158e308", true, 1, 1, -DBL_MAX, 24},
      {u"1.7976931348623159e308", true, 1, 1, kMax, 23},
      {u"-1.7976931348623159e308", true, 1, 1, -kMax, 24},
      {u"1.75e308", true, 1, 1, 1.75e308, 9},
      {u"x", true, 1, 1, 0.0, 1},
      {u"  ", true, 1, 1, 0.0, 3},
      // Runs of digits up to the end of the text, up to a point, an exponent or a comma.
      {u"123456789", true, 1, 1, 123456789.0, 10},
      {u"-0012.250x", true, 1, 1, -12.25, 10},
      {u"7.125E+2", true, 1, 1, 712.5, 9},
      {u"12,50", true, 1, 1, 12.0, 3},
      {u"0.000000000000000000000000000000000000000001", true, 1, 1, 1e-42, 45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << StringToUtf8(c.text) << " exp " << c.allowExp << " mode " << c.decP);
    Integer pos = c.start;
    EXPECT_EQ(ScanFPNum(c.text, c.allowExp, c.decP, pos), c.value);
    EXPECT_EQ(pos, c.endPos);
    // The byte form reads the same characters the same way.
    const std::string bytes = StringToUtf8(c.text);
    pos = c.start;
    EXPECT_EQ(ScanFPNum(std::string_view(bytes), c.allowExp, c.decP, pos), c.value);
    EXPECT_EQ(pos, c.endPos);
  }
}

TEST(ScanFPNum, ByteFormAgreesWithTheStringForm) {
  // Random texts over the characters the machine distinguishes (and a byte above 127, which
  // is never part of a number), from every start position: same value bits, same position.
  std::mt19937 gen(11);
  const std::string alphabet = "0123456789..,,  ++--eEx\xE9";
  for (int i = 0; i < 20000; ++i) {
    std::string t;
    const int n = static_cast<int>(gen() % 12);
    for (int k = 0; k < n; ++k) t += alphabet[gen() % alphabet.size()];
    String u;
    for (const char ch : t) u += static_cast<Char>(static_cast<unsigned char>(ch));
    for (Integer start = 0; start <= n + 1; ++start)
      for (const Integer mode : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << t << " from " << start << " mode " << mode);
        Integer p16 = start, p8 = start;
        const Double a = ScanFPNum(u, true, mode, p16);
        const Double b = ScanFPNum(std::string_view(t), true, mode, p8);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(a), std::bit_cast<std::uint64_t>(b));
        ASSERT_EQ(p16, p8);
        p16 = p8 = start;
        ASSERT_EQ(ScanDecimal(u, p16), ScanDecimal(std::string_view(t), p8));
        ASSERT_EQ(p16, p8);
      }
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

TEST(ScanFPNum, RandomNumberTextsAgreeWithStrtod) {
  // Texts of the full grammar (blanks, sign, digits, point, exponent with sign) are taken
  // whole, and their value is glibc's correctly rounded strtod; an overflow is clamped.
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
    Double ref = std::strtod(t.c_str(), nullptr);
    if (std::isinf(ref)) ref = std::copysign(kMax, ref);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(ScanFPNum(Utf8ToString(t), true, 1, pos)),
              std::bit_cast<std::uint64_t>(ref));
    ASSERT_EQ(pos, static_cast<Integer>(t.size()) + 1);
  }
}

// Texts whose nearest Double is hard to hit: exact halfway points (ties go to the even
// neighbour), texts a hair off a halfway point, and texts that an 80-bit intermediate rounds
// twice. Expected values: python3 -c 'print(float(TEXT).hex())' (Python's float() is
// correctly rounded).
struct HardCase {
  const char* text;
  Double value;
};
const HardCase kHardCases[] = {
    {"25925.337716", 0x1.951559d2391d5p+14},
    {"3.899104580349812e+258", 0x1.03ae1746264cfp+859},  // repr of that Double
    {"9007199254740993", 0x1p+53},                       // 2^53 + 1: tie, to even
    {"9007199254740993.00000001", 0x1.0000000000001p+53},
    {"9007199254740995", 0x1.0000000000002p+53},  // 2^53 + 3: tie, to even upwards
    // 1 + 2^-53: the tie between 1 and 1 + 2^-52, and its neighbours one digit away.
    {"1.00000000000000011102230246251565404236316680908203125", 0x1p+0},
    {"1.00000000000000011102230246251565404236316680908203124", 0x1p+0},
    {"1.00000000000000011102230246251565404236316680908203126", 0x1.0000000000001p+0},
    {"2.2250738585072011e-308", 0x0.fffffffffffffp-1022},  // largest subnormal
    {"2.2250738585072012e-308", 0x1p-1022},                // smallest normal
    {"2.4703282292062328e-324", 0x0.0000000000001p-1022},  // just above half the least
    {"2.4703282292062327e-324", 0.0},                      // just below it
    {"1e-400", 0.0},
    {"-1e-400", -0.0},
    {"0.1", 0x1.999999999999ap-4},
    {"1E23", 0x1.52d02c7e14af6p+76},
    {"8.98846567431158e307", 0x1p+1023},
    {"1.6999999999999999e308", 0x1.e42d130773b76p+1023},
    {"1.7000000000000001e308", 0x1.e42d130773b77p+1023},  // above uc_MaxDouble: not clamped
    {"0.3333333333333333333333", 0x1.5555555555555p-2},
    {"123456789012345678901234567890e-29", 0x1.3c0ca428c59fbp+0},
    {"0.0000000000000000000000000000001e31", 0x1p+0},
    {"5.E3", 0x1.388p+12},
};

TEST(ScanFPNum, HardCasesGiveTheNearestDouble) {
  for (const HardCase& c : kHardCases) {
    SCOPED_TRACE(c.text);
    const String text = Utf8ToString(c.text);
    Integer pos = 1;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ScanFPNum(text, true, 1, pos)),
              std::bit_cast<std::uint64_t>(c.value));
    EXPECT_EQ(pos, Length(text) + 1);
  }
}

TEST(ScanFPNum, ShortestTextsOfRandomDoublesReadBackExactly) {
  // std::to_chars writes the shortest text that identifies a Double; reading it must give the
  // same bits. Random bit patterns cover every binade, subnormals and both signs.
  std::mt19937_64 gen(20240611);
  const Double limit = DBL_MAX;  // every finite Double, uc_MaxDouble or not
  int tested = 0;
  while (tested < 100000) {
    const Double x = std::bit_cast<Double>(gen());
    if (!std::isfinite(x) || std::fabs(x) > limit) continue;
    ++tested;
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, x);
    const std::string t(buf, r.ptr);
    Integer pos = 1;
    const Double back = ScanFPNum(Utf8ToString(t), true, 1, pos);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(x)) << t;
    pos = 1;
    const Double fromBytes = ScanFPNum(std::string_view(t), true, 1, pos);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(fromBytes), std::bit_cast<std::uint64_t>(x)) << t;
  }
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
  EXPECT_FALSE(IsValidDouble(u"1.2.3", true, dsSystem));
  const test::ScopedValue comma(FormatSettings.DecimalSeparator, u',');
  EXPECT_FALSE(IsValidDouble(u"1,2,3", true, dsSystem));
  EXPECT_TRUE(IsValidDouble(u"1.2.3", true, dsSystem));  // the point now ends the number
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

TEST(ScanStreamFPNum, HardCasesGiveTheNearestDouble) {
  for (const HardCase& c : kHardCases) {
    SCOPED_TRACE(c.text);
    auto s = StreamOf(std::string(c.text) + " ");
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ScanStreamFPNum(*s, true, 1)),
              std::bit_cast<std::uint64_t>(c.value));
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
