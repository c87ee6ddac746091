#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "numerics/KYT_math1.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

std::string U8(const String& s) {
  return StringToUtf8(s);
}

TEST(Math1NumText, DecimalAndPatternDigits) {
  struct Case {
    String text;
    const char* expect;
  };
  const std::vector<Case> cases = {
      {Decimal(42, 5), "00042"},
      {Decimal(-42, 5), "-00042"},
      {Decimal(12345, 3), "345"},
      {Decimal(7, 0), "7"},
      {Decimal(-2147483648, 10), "-2147483648"},
      {Decimal(0, 3), "000"},
      {Decimal(10, 15), "000000000000010"},
      {Hex(255, 4), "00FF"},
      {Hex(-1, 10), "00FFFFFFFF"},
      {Hex(4660, 2), "34"},
      {Hex(10, 0), "A"},
      {Hex(-1, 200), "00000000FFFFFFFF"},  // lowered to 16 digits
      {Octal(8, 3), "010"},
      {Octal(-1, 11), "37777777777"},
      {Octal(-1, 20), "37777777777"},
      {Bin(5, 4), "0101"},
      {Bin(5, 0), "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expect);
    EXPECT_EQ(U8(c.text), c.expect);
  }
  EXPECT_EQ(Length(Bin(5, 40)), 32);
  EXPECT_EQ(U8(Bin(5, 40)), std::string(29, '0') + "101");
}

// Expected digits from Python: format(n & 0xffffffff, 'o') and format(n & 0xffffffff, 'b').
TEST(Math1NumText, OctalAndBinAgainstPython) {
  struct Case {
    Integer n;
    const char* oct;
    const char* bin;
  };
  const std::vector<Case> cases = {
      {0, "0", "0"},
      {1, "1", "1"},
      {64, "100", "1000000"},
      {511, "777", "111111111"},
      {123456789, "726746425", "111010110111100110100010101"},
      {-1, "37777777777", "11111111111111111111111111111111"},
      {-2147483647 - 1, "20000000000", "10000000000000000000000000000000"},
      {2147483647, "17777777777", "1111111111111111111111111111111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const auto no = static_cast<Byte>(std::string(c.oct).size());
    const auto nb = static_cast<Byte>(std::string(c.bin).size());
    EXPECT_EQ(U8(Octal(c.n, no)), c.oct);
    EXPECT_EQ(U8(Bin(c.n, nb)), c.bin);
    EXPECT_EQ(U8(Octal(c.n, 11)), std::string(11 - no, '0') + c.oct);
    EXPECT_EQ(U8(Bin(c.n, 32)), std::string(32 - nb, '0') + c.bin);
  }
}

TEST(Math1NumText, StrfAndMakeEFormat) {
  struct Case {
    String text;
    const char* expect;
  };
  const std::vector<Case> cases = {
      {strf(3.14159, 8, 2), "    3.14"},
      {strf(2.5E7, 10, -2), " 2.500E+07"},
      {strf(1E150, 10, -2), "**********"},
      {strf(3.14159, -8, 2), "3.14"},  // a negative width neither pads nor fills with zeros
      {strf(3.14159, 2, 2), "3.14"},
      {strf(1234.5, 14, -1), " 1.23450E+0003"},
      {MakeEFormat(1234.5, 12, 3), "   0.123E+04"},
      {MakeEFormat(-0.00456, 8, 2), "-0.46E-02"},
      {MakeEFormat(0, 10, 3), " 0.000E+00"},
      {MakeEFormat(1234.5, 3, 3), " 0.123E+04"},   // Width 3 works as 8
      {MakeEFormat(1234.5, 8, 1), " 0.12E+04"},    // Decimals 1 works as 2
      {MakeEFormat(1E150, 8, 2), " 0.10E+151"},    // three exponent digits written in full
      {MakeEFormat(9.99E98, 8, 2), " 0.10E+100"},  // rounded mantissa 1.0E+99
      {MakeEFormat(std::numeric_limits<Double>::quiet_NaN(), 8, 2), "     NAN"},
      {MakeEFormat(-std::numeric_limits<Double>::infinity(), 8, 2), "    -INF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expect);
    EXPECT_EQ(U8(c.text), c.expect);
  }
}

TEST(Math1NumText, EEngStr) {
  struct Case {
    Double x;
    Integer decimals;
    const char* expect;
  };
  const std::vector<Case> cases = {
      {1234.5, 3, "1.23k"},
      {-1234.5, 3, "-1.23k"},
      {1234.5, -3, "1k23"},
      {0.5, 3, "500m"},
      {5, 1, "5"},
      {0, 3, "0.00"},
      {999.9, 3, "1000"},
      {1E-20, 3, "0.0100a"},
      {1E15, 3, "1000T"},
      // Decimals 20 works as 9: d = 8, e = 4, g = 1, so 8 - (4 - 3) = 7 decimals.
      {12345, 20, "12.3450000k"},
      {4.7E-9, -2, "4n7"},
      {220, -2, "220"},
      {3.3E6, 2, "3.3M"},
      // Fault mended: exact powers of 1000 have logarithms just below the integer.
      {1000, 1, "1k"},
      {1E6, 1, "1M"},
      {1E-3, 1, "1m"},
      {1E9, 3, "1.00G"},
      {1E12, 1, "1T"},
      {1E-18, 1, "1a"},
      {1E20, 1, "100000000T"},  // beyond the letters the mantissa leaves 1..1000
      // The mantissa in one rounding by the exact 10^12: 1E30 / 1E12 is 1E18 (Python:
      // 1e30 / 1e12 == 1e18), not 999999999999997440.
      {1E30, 3, "1000000000000000000T"},
      {-1E30, -2, "-1000000000000000000T"},
      {1E-18 * 7, 2, "7.0a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.decimals);
    EXPECT_EQ(U8(EEngStr(c.x, c.decimals)), c.expect);
  }
  EXPECT_EQ(U8(EEngStr(std::numeric_limits<Double>::quiet_NaN(), 3)), "NAN");
  EXPECT_EQ(U8(EEngStr(-std::numeric_limits<Double>::infinity(), 3)), "-INF");
}

// The number texts at the edges of the Doubles (the scalar check leaves them to this test):
// NaN and the infinities as words, the largest Doubles and subnormals in the platform's digits
// (18 significant digits, then zeros: the digits are Python's '%.17e' of the value).
TEST(Math1NumText, TextsAtTheEdges) {
  const Double kMax = std::numeric_limits<Double>::max();
  const Double kNaN = std::numeric_limits<Double>::quiet_NaN();
  const Double kInf = std::numeric_limits<Double>::infinity();
  // '%.17e' % 1.7976931348623157e308 = 1.79769313486231571e+308: 309 digits.
  const std::string MaxDigits = "179769313486231571" + std::string(291, '0');
  // '%.17e' % (1e300 / 1e12) = 1.00000000000000001e+288, and of the largest Double / 1E12
  // 1.79769313486231587e+296.
  const std::string TeraOf1E300 = "100000000000000001" + std::string(271, '0') + "T";
  const std::string TeraOfMax = "179769313486231587" + std::string(279, '0') + "T";
  struct Case {
    String text;
    std::string expect;
  };
  const std::vector<Case> cases = {
      {strf(kNaN, 8, 2), "     NAN"},
      {strf(-kInf, 8, 2), "    -INF"},
      {strf(kMax, 8, 2), MaxDigits + ".00"},
      {strf(5e-324, 8, 2), "    0.00"},
      {strf(kMax, 10, -3), " 1.8E+0308"},
      {strf(-5e-324, 10, -3), "-4.9E-0324"},
      {MakeEFormat(kInf, 12, 3), "         INF"},
      {MakeEFormat(kMax, 12, 3), "  0.180E+309"},
      {MakeEFormat(5e-324, 12, 3), "  0.494E-323"},
      {EEngStr(kInf, 3), "INF"},
      {EEngStr(1e300, 3), TeraOf1E300},
      {EEngStr(-kMax, 3), "-" + TeraOfMax},
      {EEngStr(1e-18, 3), "1.00a"},
      {EEngStr(1e12, 3), "1.00T"},
      {DegreeToStr(kNaN, dfDeg, 2), "NAN"},
      {DegreeToStr(kMax, dfDeg, 0), MaxDigits + "\u00B0"},
      {DegreeToStr(kMax, dfDegMin, 1), MaxDigits + "\u00B0  0.0'"},
      {DegreeToStr(-kMax, dfDegMinSec, 0), "-" + MaxDigits + "\u00B0  0'   0\""},
      {DegreeToStr(9007199254740993.0, dfDegMin, 0), "9007199254740992\u00B0   0'"},
      {DegreeToStr(5e-324, dfDegMinSec, 0), "0\u00B0  0'   0\""},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(U8(cases[i].text), cases[i].expect);
  }
}

// Expected patterns from Python: struct.pack('>d', x).hex().upper() and struct.pack('>f', x).
TEST(Math1NumText, FloatingPointBitPatterns) {
  struct DCase {
    Double x;
    const char* hex;
  };
  const Double inf = std::numeric_limits<Double>::infinity();
  const std::vector<DCase> doubles = {
      {1.0, "3FF0000000000000"},
      {-0.0, "8000000000000000"},
      {0.0, "0000000000000000"},
      {-2.5, "C004000000000000"},
      {0.1, "3FB999999999999A"},
      {1e300, "7E37E43C8800759C"},
      {5e-324, "0000000000000001"},
      {2.2250738585072014e-308, "0010000000000000"},
      {inf, "7FF0000000000000"},
      {-inf, "FFF0000000000000"},
      {1.7976931348623157e308, "7FEFFFFFFFFFFFFF"},
      {3.141592653589793, "400921FB54442D18"},
  };
  for (const DCase& c : doubles) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(U8(FPNumToHex(c.x)), c.hex);
    const Double back = HexToDouble(S(c.hex));
    EXPECT_EQ(std::memcmp(&back, &c.x, sizeof back), 0);
  }
  struct SCase {
    Single x;
    const char* hex;
  };
  const std::vector<SCase> singles = {
      {1.0f, "3F800000"},
      {-0.0f, "80000000"},
      {0.1f, "3DCCCCCD"},
      {-2.5f, "C0200000"},
      {3.4028234663852886e38f, "7F7FFFFF"},
      {1.401298464324817e-45f, "00000001"},
      {std::numeric_limits<Single>::infinity(), "7F800000"},
  };
  for (const SCase& c : singles) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(U8(FPNumToHex(c.x)), c.hex);
    const Single back = HexToSingle(S(c.hex));
    EXPECT_EQ(std::memcmp(&back, &c.x, sizeof back), 0);
  }
  EXPECT_EQ(HexToDouble(u"3ff0000000000000"), 1.0);
  EXPECT_EQ(HexToDouble(u"3FF0000000000000", true), 1.0);
  // Memory order, least significant byte first: struct.pack('<d', 1.0), struct.pack('<f', -2.5).
  EXPECT_EQ(HexToDouble(u"000000000000F03F", false), 1.0);
  EXPECT_EQ(HexToSingle(u"000020C0", false), -2.5f);
  EXPECT_EQ(HexToSingle(u"000020c0", false), -2.5f);
  EXPECT_EQ(HexToSingle(u"3F800000"), 1.0f);
  EXPECT_TRUE(std::isnan(HexToDouble(u"7FF8000000000000")));
}

TEST(Math1NumText, HexToDoubleErrors) {
  KYT_EXPECT_RAISES(HexToDouble(u"3FF000000000000"), EKYTError,
                    "HexToDouble: invalid hex string \"3FF000000000000\"");
  KYT_EXPECT_RAISES(HexToDouble(u"3FF000000000000G", false), EKYTError,
                    "HexToDouble: invalid hex string \"3FF000000000000G\"");
  KYT_EXPECT_RAISES(HexToSingle(u"3F80000"), EKYTError,
                    "HexToSingle: invalid hex string \"3F80000\"");
  KYT_EXPECT_RAISES(HexToSingle(u"3F80 000"), EKYTError,
                    "HexToSingle: invalid hex string \"3F80 000\"");
  // A leading '$' (which the hex scanner would skip) is no hex digit here.
  KYT_EXPECT_RAISES(HexToSingle(u"$3F80000", false), EKYTError,
                    "HexToSingle: invalid hex string \"$3F80000\"");
  // The suite's base class itself, not the unit's class.
  KYT_EXPECT_RAISES(HexToDouble(u""), EKYTError, "HexToDouble: invalid hex string \"\"");
}

TEST(Math1NumText, DegreeToStr) {
  struct Case {
    Double angle;
    TDegreeFormat format;
    Integer decimals;
    std::string expect;
  };
  const std::vector<Case> cases = {
      {12.5, dfDegMin, 1, "12\u00B0 30.0'"},
      {-0.5, dfDegMin, 0, "-0\u00B0  30'"},
      {12.5, dfDeg, 2, "12.50\u00B0"},
      {12.5125, dfDegMinSec, 0, "12\u00B0 30'  45\""},
      {12.5, dfNumeric, 2, "12.50"},
      {12.5, dfDeg, 12, "12.50000000\u00B0"},  // Decimals 12 works as 8
      {12.5, dfDeg, -3, "13\u00B0"},           // and -3 as 0 (halves away from zero)
      {-12.5, dfDegMin, 0, "-12\u00B0  30'"},
      {47.999999999999, dfDegMin, 2, "48\u00B0  0.00'"},  // snapped to the whole degree
      {8.25, dfDegMinSec, 1, "8\u00B0 15'  0.0\""},
      {0.0002777777777778, dfDegMinSec, 0, "0\u00B0  0'   1\""},
      // From 2^52 on an angle is a whole number of degrees: no minutes or seconds, and no
      // overflow of Angle * 3600 near the end of the range (2^52 = 4503599627370496).
      {4503599627370497.0, dfDegMinSec, 1, "4503599627370497\u00B0  0'  0.0\""},
      {-4503599627370496.0, dfDegMin, 0, "-4503599627370496\u00B0   0'"},
      // 1e300 to 18 significant digits (Python: '%.17e' % 1e300 = 1.00000000000000005e+300).
      {1e300, dfDegMin, 0, "100000000000000005" + std::string(283, '0') + "\u00B0   0'"},
      // 1e308 * 60 overflows: "INF\u00B0 NAN'" before (Python: '%.17e' % 1e308 =
      // 1.00000000000000001e+308, 18 significant digits then zeros).
      {1e308, dfDegMin, 0, "100000000000000001" + std::string(291, '0') + "\u00B0   0'"},
      // No number: the name alone.
      {std::numeric_limits<Double>::quiet_NaN(), dfDegMin, 2, "NAN"},
      {std::numeric_limits<Double>::infinity(), dfDegMinSec, 2, "INF"},
      {-std::numeric_limits<Double>::infinity(), dfDeg, 2, "-INF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expect);
    EXPECT_EQ(U8(DegreeToStr(c.angle, c.format, c.decimals)), c.expect);
  }
}

TEST(Math1NumText, ConvertDegrees) {
  struct Case {
    Double deg, min, sec;
    TDegreeFormat from, to;
    Double eDeg, eMin, eSec;
  };
  const std::vector<Case> cases = {
      {12.5, 0, 0, dfDeg, dfDegMin, 12, 30, 0},
      {12, 30, 0, dfDegMin, dfDeg, 12.5, 0, 0},
      {12, 30.5, 0, dfDegMin, dfDegMinSec, 12, 30, 30},
      {12.5125, 0, 0, dfDeg, dfDegMinSec, 12, 30, 45},
      {12, 30, 45, dfDegMinSec, dfDeg, 12.5125, 0, 0},
      {12, 30, 45, dfDegMinSec, dfDegMin, 12, 30.75, 0},
      {12, 30, 45, dfDegMinSec, dfDegMinSec, 12, 30, 45},
      {12, 30, 45, dfDegMin, dfDegMin, 12, 30, 0},
      {12.5, 7, 8, dfDeg, dfDeg, 12.5, 0, 0},
      {12, 60, 0, dfDegMin, dfDeg, 13, 0, 0},  // 60 minutes are accepted
      {12, 30, 45, dfNumeric, dfDeg, 12, 30, 45},
      {12, 30, 45, dfDegMinSec, dfNumeric, 12, 30, 45},
      // Negative angles: the sign of the degrees is the sign of the whole angle.
      {-12, 30, 0, dfDegMin, dfDeg, -12.5, 0, 0},
      {-12.5, 0, 0, dfDeg, dfDegMin, -12, 30, 0},
      {-0.0, 30, 0, dfDegMin, dfDeg, -0.5, 0, 0},
      {-0.5, 0, 0, dfDeg, dfDegMin, -0.0, 30, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.deg << " " << c.min << " " << c.sec << " " << int(c.from)
                                    << "->" << int(c.to));
    Double d = c.deg, m = c.min, s = c.sec;
    ConvertDegrees(d, m, s, c.from, c.to);
    EXPECT_NEAR(d, c.eDeg, 1E-12);
    EXPECT_EQ(std::signbit(d), std::signbit(c.eDeg));
    EXPECT_NEAR(m, c.eMin, 1E-9);
    EXPECT_NEAR(s, c.eSec, 1E-9);
  }
  for (auto [from, to] : {std::pair{dfDeg, dfDeg}, std::pair{dfNumeric, dfNumeric}}) {
    Double d = 1, m = 61, s = 0;
    KYT_EXPECT_RAISES(ConvertDegrees(d, m, s, from, to), EKYTMath1Error,
                      "ConvertDegrees: invalid range of minutes");
    EXPECT_EQ(m, 61);
    m = -1;
    KYT_EXPECT_RAISES(ConvertDegrees(d, m, s, from, to), EKYTMath1Error,
                      "ConvertDegrees: invalid range of minutes");
    m = 0;
    s = 60.5;
    KYT_EXPECT_RAISES(ConvertDegrees(d, m, s, from, to), EKYTMath1Error,
                      "ConvertDegrees: invalid range of seconds");
  }
}

// Roman numerals of the standard (subtractive) notation, with thousands as repeated M.
TEST(Math1NumText, RomanNumerals) {
  struct Case {
    Integer n;
    std::string expect;
  };
  const std::vector<Case> cases = {
      {1, "I"},
      {4, "IV"},
      {9, "IX"},
      {14, "XIV"},
      {40, "XL"},
      {90, "XC"},
      {400, "CD"},
      {444, "CDXLIV"},
      {1666, "MDCLXVI"},
      {1994, "MCMXCIV"},
      {2024, "MMXXIV"},
      {3999, "MMMCMXCIX"},
      {4000, "MMMM"},
      {0, ""},
      {-5, ""},
      {30000, ""},
      {29999, std::string(29, 'M') + "CMXCIX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(U8(Roman(c.n)), c.expect);
  }
}

TEST(Math1NumText, StrToIntDefault) {
  struct Case {
    const char16_t* s;
    Integer expect;
  };
  const std::vector<Case> cases = {{u"12", 12},          {u"", -7},     {u"abc", -7},
                                   {u"$1F", 31},         {u"0x10", 16}, {u"-42", -42},
                                   {u"99999999999", -7}, {u"1.5", -7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.s));
    EXPECT_EQ(StrToIntDefault(c.s, -7), c.expect);
  }
}

TEST(Math1NumText, ScanOctalAndBin) {
  struct Case {
    const char16_t* text;
    Integer start;
    bool octal;
    Integer value, end;
  };
  const std::vector<Case> cases = {
      {u"  17x", 1, true, 15, 5},
      {u"777", 1, true, 511, 4},
      {u"78", 1, true, 7, 2},
      {u"9", 1, true, 0, 1},
      {u"37777777777", 1, true, -1, 12},
      {u"400000000001", 1, true, 1, 13},  // modulo 2^32
      {u"-7", 1, true, 0, 1},             // no sign
      {u"a 101b", 2, false, 5, 6},
      {u"1012", 1, false, 5, 4},
      {u"", 1, false, 0, 1},
      {u"101", 0, false, 0, 0},
      {u"101", 4, false, 0, 4},
      // Values of Python's int(digits, base), seen as 32-bit patterns.
      {u"1101", 1, false, 13, 5},
      {u"10000000", 1, false, 128, 9},
      {u"1111111111111111111111111111111", 1, false, 2147483647, 32},
      {u"12345670", 1, true, 2739128, 9},
      {u"17777777777", 1, true, 2147483647, 12},
      {u"20000000000", 1, true, -2147483647 - 1, 12},  // 2147483648 as a pattern
      {u" 755 ", 1, true, 493, 5},
      // A blank in the last position is not skipped: the scan stops on it.
      {u" ", 1, false, 0, 1},
      {u"1 ", 2, true, 0, 2},
      // Beyond 32 binary digits the value wraps: 33 ones are 2^33 - 1, which is 2^32 - 1
      // modulo 2^32 (-1 as a pattern); a one followed by 32 zeros is 2^32 = 0; a one, 31
      // zeros and a one is 2^32 + 1 = 1; 40 ones are 2^40 - 1 = 2^32 - 1 modulo 2^32.
      {u"111111111111111111111111111111111", 1, false, -1, 34},
      {u"100000000000000000000000000000000", 1, false, 0, 34},
      {u"100000000000000000000000000000001", 1, false, 1, 34},
      {u"1111111111111111111111111111111111111111", 1, false, -1, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.text));
    Integer pos = c.start;
    EXPECT_EQ(c.octal ? ScanOctal(c.text, pos) : ScanBin(c.text, pos), c.value);
    EXPECT_EQ(pos, c.end);
  }
}

TEST(Math1NumText, ScanDegrees) {
  struct Case {
    const char16_t* text;
    bool allowComma;
    Double value;
    Integer format, end;
  };
  const std::vector<Case> cases = {
      {u"12.5\u00B0", false, 12.5, dfDeg, 6},
      {u"12\u00B0 30.0'", false, 12.5, dfDegMin, 10},
      {u"-0\u00B0  30'", false, -0.5, dfDegMin, 9},
      {u"12\u00B0 30'  45\"", false, 12.5125, dfDegMinSec, 13},
      {u" 7.25 N", false, 7.25, dfNumeric, 6},
      {u"7,25", false, 7, dfNumeric, 2},
      {u"7,25", true, 7.25, dfNumeric, 5},
      {u"12\u00B0 x", false, 12, dfDeg, 4},
      {u"+1\u00B0", false, 1, dfDeg, 4},
      {u"12\u00B0 30", false, 0, -1, 7},   // minutes without apostrophe
      {u"12\u00B0 61'", false, 0, -1, 5},  // minutes beyond 60
      // Exactly 60 minutes or seconds lie inside 0..60: 12 + 60/60 = 13, 12.5 + 60/3600.
      {u"12\u00B0 60'", false, 13, dfDegMin, 8},
      {u"12\u00B0 30' 60\"", false, 12.5 + 1.0 / 60.0, dfDegMinSec, 12},
      {u"12\u00B0 60.5'", false, 0, -1, 5},
      {u"12\u00B0 30' 60.5\"", false, 0, -1, 9},
      {u"12\u00B0 30' 5", false, 0, -1, 10},  // seconds without mark
      {u"x12", false, 0, -1, 1},
      {u"-", false, 0, -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.text));
    Integer pos = 1, format = 99;
    EXPECT_NEAR(ScanDegrees(c.text, pos, c.allowComma, format), c.value, 1E-12);
    EXPECT_EQ(format, c.format);
    EXPECT_EQ(pos, c.end);
  }
  Integer pos = 9, format = 0;
  EXPECT_EQ(ScanDegrees(u"12", pos, false, format), 0);
  EXPECT_EQ(pos, 9);
  EXPECT_EQ(format, -1);
  // What DegreeToStr writes reads back.
  for (TDegreeFormat f : {dfDeg, dfDegMin, dfDegMinSec, dfNumeric}) {
    SCOPED_TRACE(int(f));
    const String t = DegreeToStr(-47.1234, f, 4);
    pos = 1;
    EXPECT_NEAR(ScanDegrees(t, pos, false, format), -47.1234, 1E-6);
    EXPECT_EQ(format, f);
    EXPECT_EQ(pos, Length(t) + 1);
  }
}

TEST(Math1NumText, ValidityTests) {
  struct Case {
    const char16_t* text;
    TDecPSep sep;
    bool expect;
  };
  const std::vector<Case> fp = {
      {u"12.5", dsDot, true},
      {u"-12.5", dsDot, true},
      {u"+.5", dsDot, true},
      {u"5.", dsDot, true},
      {u"12,5", dsDot, false},
      {u"12,5", dsComma, true},
      {u"12,5", dsBoth, true},
      {u"1.2.3", dsBoth, false},
      {u"1.2,3", dsBoth, false},
      {u"1e5", dsDot, false},
      {u" 1", dsDot, false},
      {u"", dsDot, false},
      // While typing, every prefix of a number is valid input: a sign or a separator alone
      // passes (these rows expected false before that rule was fixed).
      {u"-", dsDot, true},
      {u".", dsDot, true},
      {u"-.", dsBoth, true},
      {u"+-", dsDot, false},
      {u"-+1", dsDot, false},
      {u"1-", dsDot, false},
      {u",", dsDot, false},
      {u"1..", dsDot, false},
      {u"1.5.", dsBoth, false},
      {u"12.5", dsSystem, true},
      {u"12,5", dsSystem, false},
  };
  for (const Case& c : fp) {
    SCOPED_TRACE(U8(c.text));
    EXPECT_EQ(IsValidFPNum(c.text, c.sep), c.expect);
  }
  // Every prefix of "-12.50" and of "-12,50" under each separator mode: the point-prefixes
  // with a separator pass where the point separates (dsDot, dsBoth, dsSystem under the point
  // locale of the tests), the comma ones where the comma does; prefixes without a separator
  // ("-", "-1", "-12") pass everywhere.
  const String pointText = u"-12.50", commaText = u"-12,50";
  for (TDecPSep sep : {dsSystem, dsDot, dsComma, dsBoth}) {
    const bool point = sep != dsComma, comma = sep == dsComma || sep == dsBoth;
    for (std::size_t n = 1; n <= pointText.size(); ++n) {
      SCOPED_TRACE(std::to_string(int(sep)) + " " + std::to_string(n));
      EXPECT_EQ(IsValidFPNum(pointText.substr(0, n), sep), n <= 3 || point);
      EXPECT_EQ(IsValidFPNum(commaText.substr(0, n), sep), n <= 3 || comma);
    }
  }
  EXPECT_TRUE(IsValidHex(u"09afAF"));
  EXPECT_FALSE(IsValidHex(u""));
  EXPECT_FALSE(IsValidHex(u"$FF"));
  EXPECT_FALSE(IsValidHex(u"0xFF"));
  EXPECT_FALSE(IsValidHex(u"F F"));
  EXPECT_TRUE(IsValidOct(u"01234567"));
  EXPECT_FALSE(IsValidOct(u"8"));
  EXPECT_FALSE(IsValidOct(u""));
  EXPECT_FALSE(IsValidOct(u"-1"));
  EXPECT_TRUE(IsValidBin(u"0101"));
  EXPECT_FALSE(IsValidBin(u"012"));
  EXPECT_FALSE(IsValidBin(u""));
}

// The unit's public scanners are the foundation's routines.
TEST(Math1NumText, FoundationScannersAreExposed) {
  Integer (*scanHex)(StringView, Integer&) = &ScanHex;
  Integer (*scanDecimal)(StringView, Integer&) = &ScanDecimal;
  Integer pos = 1;
  EXPECT_EQ(scanHex(u"$1F", pos), 31);
  pos = 1;
  EXPECT_EQ(scanDecimal(u" -12", pos), -12);
  EXPECT_TRUE(IsValidDecInt(u"+5"));
}

}  // namespace
}  // namespace kyt
