// The class check of the suite's readers of numbers from text: every routine that the public
// headers declare as one (found by name: a conversion "...StrTo...", a scanner, text reader or
// validity test of a number kind, see ReaderScope), over integer texts at the 32- and 64-bit
// edges with every sign and prefix, against Python's int. One integer reader is behind every
// integer conversion: a value is the text's value or a refusal, never a wrapped one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "controls/KYT_replist.h"
#include "core/KYT_dstruct.h"
#include "core/KYT_streams.h"
#include "core/KYT_stringl.h"
#include "core/KYT_xmlfile.h"
#include "numerics/KYT_math1.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/variant.h"
#include "tests/support/kyt_test.h"
#include "tests/support/public_headers.h"

namespace kyt {
namespace {

using Int128 = __int128;

// One text and its value by Python's int: blanks around, a sign, '$', '0x', '0X', 'x' or 'X'
// for base 16 (given to int() as base 16) or else base 10; Value is int()'s result in decimal,
// null where int() raises. AsDouble is float() of the value, Python's correctly rounded
// conversion. ScanBase (16, 8, 2) marks a text of bare digits in that base, and ScanValue is
// int(text, ScanBase), what the digit scanners of that base read.
struct TEdgeText {
  const char* Text;
  const char* Value;
  double AsDouble;
  int ScanBase;
  const char* ScanValue;
};

// The magnitudes 0, 1, 7, 2^31 - 1 .. 2^31 + 1, 2^32 - 1 .. 2^32 + 1, 2^53 + 1, 2^63 - 1 ..
// 2^63 + 1, 2^64 - 1 .. 2^64 + 1, 10^19 and 10^20 - 1, made once with /usr/bin/python3: the
// decimal, hexadecimal (upper case), octal and binary digits (format(m, 'X'), 'o', 'b'), float(m),
// and float(int(digits)) of the hexadecimal, octal and binary digits read as a decimal number
// (0 where they are no decimal number).
struct TMagnitude {
  const char* Decimal;
  const char* Hex;
  const char* Octal;
  const char* Binary;
  double AsDouble;
  double HexAsDecimal, OctalAsDecimal, BinaryAsDecimal;
};
// clang-format off
const TMagnitude kMagnitudes[] = {
    {"0", "0", "0", "0", 0x0.0p+0, 0x0.0p+0, 0x0.0p+0, 0x0.0p+0},
    {"1", "1", "1", "1", 0x1.0000000000000p+0, 0x1.0000000000000p+0, 0x1.0000000000000p+0, 0x1.0000000000000p+0},
    {"7", "7", "7", "111", 0x1.c000000000000p+2, 0x1.c000000000000p+2, 0x1.c000000000000p+2, 0x1.bc00000000000p+6},
    {"2147483647", "7FFFFFFF", "17777777777", "1111111111111111111111111111111", 0x1.fffffffc00000p+30, 0x0p+0, 0x1.08e8d71c40000p+34, 0x1.c0c632395f1e7p+99},
    {"2147483648", "80000000", "20000000000", "10000000000000000000000000000000", 0x1.0000000000000p+31, 0x1.312d000000000p+26, 0x1.2a05f20000000p+34, 0x1.f8def8808b024p+102},
    {"2147483649", "80000001", "20000000001", "10000000000000000000000000000001", 0x1.0000000200000p+31, 0x1.312d004000000p+26, 0x1.2a05f20040000p+34, 0x1.f8def8808b024p+102},
    {"4294967295", "FFFFFFFF", "37777777777", "11111111111111111111111111111111", 0x1.fffffffe00000p+31, 0x0p+0, 0x1.1977648e20000p+35, 0x1.187bdf63db731p+103},
    {"4294967296", "100000000", "40000000000", "100000000000000000000000000000000", 0x1.0000000000000p+32, 0x1.7d78400000000p+26, 0x1.2a05f20000000p+35, 0x1.3b8b5b5056e17p+106},
    {"4294967297", "100000001", "40000000001", "100000000000000000000000000000001", 0x1.0000000100000p+32, 0x1.7d78404000000p+26, 0x1.2a05f20020000p+35, 0x1.3b8b5b5056e17p+106},
    {"9007199254740993", "20000000000001", "400000000000000001", "100000000000000000000000000000000000000000000000000001", 0x1.0000000000000p+53, 0x1.2309ce5400100p+44, 0x1.6345785d8a000p+58, 0x1.0b46c6cdd6e3ep+176},
    {"9223372036854775807", "7FFFFFFFFFFFFFFF", "777777777777777777777", "111111111111111111111111111111111111111111111111111111111111111", 0x1.0000000000000p+63, 0x0p+0, 0x1.514eae005d694p+69, 0x1.149415be93a48p+206},
    {"9223372036854775808", "8000000000000000", "1000000000000000000000", "1000000000000000000000000000000000000000000000000000000000000000", 0x1.0000000000000p+63, 0x1.c6bf526340000p+52, 0x1.b1ae4d6e2ef50p+69, 0x1.3726987666191p+209},
    {"9223372036854775809", "8000000000000001", "1000000000000000000001", "1000000000000000000000000000000000000000000000000000000000000001", 0x1.0000000000000p+63, 0x1.c6bf526340001p+52, 0x1.b1ae4d6e2ef50p+69, 0x1.3726987666191p+209},
    {"18446744073709551615", "FFFFFFFFFFFFFFFF", "1777777777777777777777", "1111111111111111111111111111111111111111111111111111111111111111", 0x1.0000000000000p+64, 0x0p+0, 0x1.817e7db7462f2p+70, 0x1.59b91b2e388dap+209},
    {"18446744073709551616", "10000000000000000", "2000000000000000000000", "10000000000000000000000000000000000000000000000000000000000000000", 0x1.0000000000000p+64, 0x1.1c37937e08000p+53, 0x1.b1ae4d6e2ef50p+70, 0x1.84f03e93ff9f5p+212},
    {"18446744073709551617", "10000000000000001", "2000000000000000000001", "10000000000000000000000000000000000000000000000000000000000000001", 0x1.0000000000000p+64, 0x1.1c37937e08000p+53, 0x1.b1ae4d6e2ef50p+70, 0x1.84f03e93ff9f5p+212},
    {"10000000000000000000", "8AC7230489E80000", "1053071060221172000000", "1000101011000111001000110000010010001001111010000000000000000000", 0x1.158e460913d00p+63, 0x0p+0, 0x1.c8b25faee4779p+69, 0x1.372ea43c6c4fdp+209},
    {"99999999999999999999", "56BC75E2D630FFFFF", "12657072742654303777777", "1010110101111000111010111100010110101100011000011111111111111111111", 0x1.5af1d78b58c40p+66, 0x0p+0, 0x1.571215bbb3067p+73, 0x1.32ee21e496029p+219},
};
// clang-format on

// The texts of each magnitude: the decimal text with no sign, '+' and '-', with three leading
// zeros and with blanks around; the hexadecimal text after each prefix with each sign (upper-case
// digits after '$', '0X', 'X'); '$' with 20 digits; and the bare hexadecimal, octal and binary
// digits. Their values as Python's int() and float() give them: the magnitude with the sign
// ("-0" is 0), and the bare digits' own decimal value where they are decimal digits.
std::vector<TEdgeText> EdgeTexts() {
  static std::deque<std::string> Texts;  // the characters the entries point to
  const auto Keep = [](std::string s) { return Texts.emplace_back(std::move(s)).c_str(); };
  const auto Lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::vector<TEdgeText> out;
  for (const TMagnitude& m : kMagnitudes) {
    const std::string dec = m.Decimal, hex = m.Hex;
    for (const std::string sign : {"", "+", "-"}) {
      const bool minus = sign == "-" && dec != "0";
      const char* value = Keep((minus ? "-" : "") + dec);
      const double d = minus ? -m.AsDouble : m.AsDouble;
      for (const std::string& t :
           {sign + dec, sign + "000" + dec, " " + sign + dec + " ", sign + "$" + hex,
            sign + "0x" + Lower(hex), sign + "0X" + hex, sign + "x" + Lower(hex), sign + "X" + hex,
            sign + "$" + std::string(20 - hex.size(), '0') + hex})
        out.push_back({Keep(t), value, d, 0, ""});
    }
    const struct {
      const char* Digits;
      double AsDecimal;
      int Base;
    } bare[] = {{m.Hex, m.HexAsDecimal, 16},
                {m.Octal, m.OctalAsDecimal, 8},
                {m.Binary, m.BinaryAsDecimal, 2}};
    for (const auto& b : bare) {
      const bool decimal =
          std::string_view(b.Digits).find_first_not_of("0123456789") == std::string_view::npos;
      out.push_back(
          {b.Digits, decimal ? b.Digits : nullptr, decimal ? b.AsDecimal : 0.0, b.Base, m.Decimal});
    }
  }
  return out;
}
const std::vector<TEdgeText> kEdgeTexts = EdgeTexts();

// A decimal text of Python's (an optional '-' and digits) as a 128-bit integer.
// Values beyond 2^100 (binary digits read as a decimal number) stand at 2^100, beyond every
// width the readers have.
Int128 Parse(std::string_view s) {
  const bool negative = !s.empty() && s[0] == '-';
  const Int128 cap = static_cast<Int128>(1) << 100;
  Int128 v = 0;
  for (char c : s.substr(negative ? 1 : 0)) v = std::min(cap, 10 * v + (c - '0'));
  return negative ? -v : v;
}

bool Ok(const TEdgeText& t) {
  return t.Value != nullptr;
}
Int128 Value(const TEdgeText& t) {
  return Ok(t) ? Parse(t.Value) : 0;
}

// Text after blanks and the sign, and whether a prefix makes it hexadecimal.
bool IsHexText(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
  return !s.empty() && (s.front() == '$' || s.front() == 'x' || s.front() == 'X' ||
                        (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')));
}
bool HasBlank(std::string_view s) {
  return s.find(' ') != std::string_view::npos;
}
bool IsDecimalText(const TEdgeText& t) {
  return Ok(t) && !IsHexText(t.Text);
}

// What an integer reader of Bits bits gives for the text: the value when it fits; for
// hexadecimal text without a minus sign also a pattern of Bits bits (2^Bits - 1 is -1);
// nothing otherwise.
std::optional<Int64> IntegerOf(const TEdgeText& t, int Bits) {
  if (!Ok(t)) return std::nullopt;
  const Int128 v = Value(t);
  const Int128 top = static_cast<Int128>(1) << (Bits - 1);
  if (v >= -top && v < top) return static_cast<Int64>(v);
  if (IsHexText(t.Text) && v >= 0 && v < 2 * top) return static_cast<Int64>(v - 2 * top);
  return std::nullopt;
}

// The digit scanners accumulate modulo 2^32 and apply the sign to the 32-bit result.
Integer Modulo32(Int128 v) {
  const auto bits = static_cast<std::uint32_t>(static_cast<std::uint64_t>(v));
  return static_cast<Integer>(bits);
}

// The File's text is T, read by Read.
template <class R>
auto ReadFromFile(const test::TempDir& Dir, const std::string& T, R Read) {
  Dir.Put("number.txt", T);
  return Read(Dir.U("number.txt"));
}

// ---- the scope: every reader of a number from text in the public headers --------------------

// Routines found by name: "StrTo" anywhere (the text conversions), and scanners, readers,
// conversions and validity tests of a number kind (Scan..., Read..., As..., IsValid... followed
// by the name of a number kind, for instance ScanStreamDecimal or AsInteger). And routines found
// by their signature, whatever their name: those that take a text (String, StringView, the
// bytes of one) and give a real number (Double, Single, Extended, a TDateTime, an optional
// Double), or give a Boolean with a number through a reference parameter, as TryStrToFloat
// does. Integer results of texts are left to the names: positions, counts and lengths of texts
// are Integers too.
std::set<std::string> ReaderScope() {
  const std::regex name(
      R"(.*StrTo.*|(Scan|Read|As|IsValid)(Stream)?(Integer|Int64|Int|Real|Decimal|DecInt|FPNum|)"
      R"(Double|Extended|Single|Float|Number|Hex|Octal|Oct|Bin|Cardinal|Degrees|DateTime))");
  std::set<std::string> found = test::RoutinesNamed({}, name);
  static const std::regex text(R"(\b(String|StringView|std::string_view|AnsiString)\b\s*[^*\s])");
  static const std::regex real(
      R"((^|\s)(Double|Single|Extended|TDateTime|std::optional<Double>)$)");
  static const std::regex boolean(R"((^|\s)(bool|Boolean)$)");
  static const std::regex numberOut(
      R"(\b(Integer|Int64|Cardinal|Word|Byte|LongInt|Double|Single|Extended|TDateTime)\s*&)");
  for (const test::TDeclaration& d : test::Declarations(test::InstalledHeaders()))
    if (std::regex_search(d.Params, text) &&
        (std::regex_search(d.Result, real) ||
         (std::regex_search(d.Result, boolean) && std::regex_search(d.Params, numberOut))))
      found.insert(d.Key());
  return found;
}

const std::map<std::string, std::string> kNotNumberReaders = {
    {"HexStrToColor", "a colour's text: the last eight digits of ScanHex by definition"},
    {"StrToTriState", "reads true, false or undefined, no number"},
    {"ConvertStrToCASNr", "a CAS registry number: groups of digits with a check digit"},
    {"ScanDegrees", "an angle in degree notation, checked in math1_numtext_test"},
    {"ScanDateTime", "a date and time by a mask, checked in math1_datetime_test"},
    {"TMixedFStream::ReadInteger", "a binary 32-bit value, no text"},
    {"TMixedFStream::ReadDouble", "a binary Double, no text"},
    {"TMixedFStream::ReadExtended", "a binary Extended, no text"},
    {"TRegistry::ReadInteger", "a stored 32-bit value, no text"},
    {"TVarRec::AsInt64", "the number an argument of Format holds, no text"},
    {"TVarRec::AsExtended", "the number an argument of Format holds, no text"},
    // Found by their signature.
    {"NonFiniteWord", "the words of NaN and the infinities only, checked in numtext_test"},
    {"HexToDouble", "the bytes of a Double in hexadecimal digits, checked in math1_numtext_test"},
    {"HexToSingle", "the bytes of a Single in hexadecimal digits, checked in math1_numtext_test"},
    {"GetRegValueAsDouble", "a stored registry value, checked in filesys_system_test"},
    {"TUnivSaveDialog::ExtractParamAsDouble",
     "a parameter of the dialog's list through StrToFloat, checked in filesys_dialog_test"},
    {"TAssocArray::ResolveAsNumber", "the value stored under a key, checked in assocarray_test"},
    {"TNumIO::ConvertNumString",
     "the control's text in its own number format, checked in numio_test"},
    {"ParseColorComponent", "a colour dialog's field of 0..255, checked in dialogs_forms_test"},
    {"TMolForm::ScanNextFormPart", "an element symbol and its count in a chemical formula"},
    {"TDataTable::ReadFromXMLString", "a table's XML element; the number out is a position"},
    {"TGrep::MatchString", "a regular expression's match; the number out is its position"},
    {"TStringArray::FindCell", "finds a text among cells; the numbers out are a cell's position"},
    {"TStringArray::FindCellExact", "as FindCell"},
    {"TStringArray::FindCellInSortedColumn", "as FindCell"},
    {"TMiniCal::RetrieveHoliday", "a holiday of the calendar's list: its date and name"},
    {"ReadBinaryArrayHeader", "the header of a binary file named by the text, no number text"},
    {"TMatrix::ReadBinaryHeader", "the header of a binary file named by the text"},
    {"TIntMatrix::ReadBinaryHeader", "the header of a binary file named by the text"},
    {"TMat3D::ReadBinaryHeader", "the header of a binary file named by the text"},
    {"TMat4D::ReadBinaryHeader", "the header of a binary file named by the text"},
};

const std::set<std::string> kCheckedReaders = {
    "StrToInt",
    "StrToInt64",
    "StrToIntDef",
    "StrToInt64Def",
    "TryStrToInt",
    "TryStrToInt64",
    "StrToIntDefault",
    "Variant::AsInteger",
    "Variant::AsInt64",
    "Variant::AsDouble",
    "TextFile::ReadInteger",
    "TextFile::ReadReal",
    "StrToFloat",
    "StrToFloatDef",
    "TryStrToFloat",
    "TryPointStrToFloat",
    "TryPointTextToDouble",
    "XMLNumberText",
    "TStringArray::AsInteger",
    "TStringArray::AsNumber",
    "TRLData::AsNumber",
    "TReportListView::AsNumber",
    "ScanDecimal",
    "ScanStreamDecimal",
    "TMixedFStream::ReadDecimal",
    "ScanFPNum",
    "ScanStreamFPNum",
    "TMixedFStream::ReadFPNum",
    "ScanHex",
    "ScanOctal",
    "ScanBin",
    "IsValidDecInt",
    "IsValidFPNum",
    "IsValidDouble",
    "IsValidHex",
    "IsValidOct",
    "IsValidBin",
};

TEST(NumberReaders, EveryReaderInTheHeadersIsChecked) {
  test::ExpectScope(ReaderScope(), kCheckedReaders, kNotNumberReaders);
}

// ---- the integer readers ----------------------------------------------------------------------

TEST(NumberReaders, IntegerReadersGiveTheValueOrRefuse) {
  test::TempDir dir;
  for (const TEdgeText& t : kEdgeTexts) {
    SCOPED_TRACE(t.Text);
    const String s = Utf8ToString(t.Text);
    const std::optional<Int64> v64 = IntegerOf(t, 64), v32 = IntegerOf(t, 32);

    Int64 w = 5;
    EXPECT_EQ(TryStrToInt64(s, w), v64.has_value());
    EXPECT_EQ(w, v64.value_or(5)) << "TryStrToInt64";
    EXPECT_EQ(StrToInt64Def(s, 5), v64.value_or(5)) << "StrToInt64Def";
    if (v64)
      EXPECT_EQ(StrToInt64(s), *v64);
    else
      EXPECT_THROW(StrToInt64(s), EConvertError);

    Integer n = 5;
    EXPECT_EQ(TryStrToInt(s, n), v32.has_value());
    EXPECT_EQ(n, v32.value_or(5)) << "TryStrToInt";
    EXPECT_EQ(StrToIntDef(s, 5), v32.value_or(5)) << "StrToIntDef";
    EXPECT_EQ(StrToIntDefault(s, 5), v32.value_or(5)) << "StrToIntDefault";
    if (v32)
      EXPECT_EQ(StrToInt(s), *v32);
    else
      EXPECT_THROW(StrToInt(s), EConvertError);

    // A text file's token: the value, or run-time error 106.
    const auto fileRead = [&] {
      return ReadFromFile(dir, t.Text, [](const String& Name) {
        TextFile f;
        f.AssignFile(Name);
        f.Reset();
        return f.ReadInteger();
      });
    };
    if (v32)
      EXPECT_EQ(fileRead(), *v32) << "TextFile::ReadInteger";
    else
      EXPECT_THROW(fileRead(), EInOutError) << "TextFile::ReadInteger";

    // A Variant holding the text: the integer readers' value; an integer text beyond the range
    // overflows, other texts do not convert.
    const Variant var(s);
    if (v64)
      EXPECT_EQ(var.AsInt64(), *v64);
    else if (Ok(t))
      EXPECT_THROW(var.AsInt64(), EVariantOverflowError);
    else
      EXPECT_THROW(var.AsInt64(), EVariantTypeCastError);
    if (v32)
      EXPECT_EQ(var.AsInteger(), *v32);
    else if (Ok(t))
      EXPECT_THROW(var.AsInteger(), EVariantOverflowError);
    else
      EXPECT_THROW(var.AsInteger(), EVariantTypeCastError);
  }
}

// 800 negated hexadecimal texts of random 64-bit magnitudes: a negative value or a refusal,
// never a positive one (the value is minus the magnitude, which Int64 holds up to 2^63 and
// Integer up to 2^31).
TEST(NumberReaders, NegatedHexadecimalTextIsNeverPositive) {
  std::mt19937_64 g(85);
  for (int i = 0; i < 800; ++i) {
    const std::uint64_t m = i < 400 ? g() : g() >> (i % 64);
    static const char* const kDigits = "0123456789ABCDEF";
    std::string hex;
    for (std::uint64_t x = m; hex.empty() || x != 0; x >>= 4)
      hex.insert(hex.begin(), kDigits[x & 15]);
    for (const char* prefix : {"-$", "-0x"}) {
      const std::string text = prefix + hex;
      SCOPED_TRACE(text);
      Int64 w = 5;
      const bool fits64 = m <= (std::uint64_t{1} << 63);
      EXPECT_EQ(TryStrToInt64(Utf8ToString(text), w), fits64);
      if (fits64) EXPECT_EQ(static_cast<Int128>(w), -static_cast<Int128>(m));
      Integer n = 5;
      const bool fits32 = m <= (std::uint64_t{1} << 31);
      EXPECT_EQ(TryStrToInt(Utf8ToString(text), n), fits32);
      if (fits32) EXPECT_EQ(static_cast<Int128>(n), -static_cast<Int128>(m));
    }
  }
}

// ---- the decimal number readers -------------------------------------------------------------

TEST(NumberReaders, NumberReadersGiveTheNearestDoubleOfDecimalText) {
  test::TempDir dir;
  for (const TEdgeText& t : kEdgeTexts) {
    SCOPED_TRACE(t.Text);
    const String s = Utf8ToString(t.Text);
    // Decimal text is a number; hexadecimal text is none (Python's float() refuses it too).
    const bool number = IsDecimalText(t);
    Double d = 5;
    EXPECT_EQ(TryStrToFloat(s, d), number);
    EXPECT_EQ(d, number ? t.AsDouble : 5.0) << "TryStrToFloat";
    d = 5;
    EXPECT_EQ(TryStrToFloat(std::string_view(t.Text), d), number);
    EXPECT_EQ(d, number ? t.AsDouble : 5.0) << "TryStrToFloat on bytes";
    {
      // The point form reads the point whatever the separator setting says.
      const test::ScopedValue dec(FormatSettings.DecimalSeparator, u',');
      d = 5;
      EXPECT_EQ(TryPointStrToFloat(s, d), number);
      EXPECT_EQ(d, number ? t.AsDouble : 5.0) << "TryPointStrToFloat";
      d = 5;
      EXPECT_EQ(detail::TryPointTextToDouble(s, d), number);
      EXPECT_EQ(d, number ? t.AsDouble : 5.0) << "TryPointTextToDouble";
    }
    {
      // An XML number field: the point whatever the setting, blanks around allowed.
      const test::ScopedValue dec(FormatSettings.DecimalSeparator, u',');
      const std::optional<Double> x = XMLNumberText(s);
      EXPECT_EQ(x.has_value(), number) << "XMLNumberText";
      if (x && number) EXPECT_EQ(*x, t.AsDouble) << "XMLNumberText";
    }
    EXPECT_EQ(StrToFloatDef(s, 5), number ? t.AsDouble : 5.0) << "StrToFloatDef";
    if (number)
      EXPECT_EQ(StrToFloat(s), t.AsDouble);
    else
      EXPECT_THROW(StrToFloat(s), EConvertError);
    const Variant var(s);
    if (number)
      EXPECT_EQ(var.AsDouble(), t.AsDouble);
    else
      EXPECT_THROW(var.AsDouble(), EVariantTypeCastError);
    const auto fileRead = [&] {
      return ReadFromFile(dir, t.Text, [](const String& Name) {
        TextFile f;
        f.AssignFile(Name);
        f.Reset();
        return f.ReadReal();
      });
    };
    if (number)
      EXPECT_EQ(fileRead(), t.AsDouble) << "TextFile::ReadReal";
    else
      EXPECT_THROW(fileRead(), EInOutError) << "TextFile::ReadReal";

    // A cell of a string table: the number, and as an integer rounded and limited to
    // +-2147483647.
    TStringArray table(nullptr);
    table.Resize(1, 1);
    table.SetString(1, 1, t.Text);
    if (number) {
      EXPECT_EQ(table.AsNumber(1, 1), t.AsDouble);
      EXPECT_EQ(table.AsInteger(1, 1),
                static_cast<Integer>(std::clamp(t.AsDouble, -2147483647.0, 2147483647.0)));
    } else {
      EXPECT_THROW(table.AsNumber(1, 1), EKYTDStructError);
      EXPECT_THROW(table.AsInteger(1, 1), EKYTDStructError);
    }
    // A cell of the report list, in its storage and through its view.
    TRLData data(nullptr);
    data.SetNrOfRows(1);
    data.SetElem(1, 1, s);
    TReportListView view(nullptr);
    view.SetNrOfRows(1);
    view.SetElem(1, 1, s);
    if (number) {
      EXPECT_EQ(data.AsNumber(1, 1), t.AsDouble);
      EXPECT_EQ(view.AsNumber(1, 1), t.AsDouble);
    } else {
      EXPECT_THROW(data.AsNumber(1, 1), EKYTDStructError);
      EXPECT_THROW(view.AsNumber(1, 1), EKYTDStructError);
    }
  }
}

// ---- the scanners ----------------------------------------------------------------------------

// The scanners read the decimal number at the start (after blanks): decimal digits modulo 2^32
// for the integer ones, the nearest Double for the floating-point ones; a hexadecimal text holds
// no more than its "0" there. The base-16, 8 and 2 scanners read bare digits of their base
// modulo 2^32, ScanHex also after a '$' at the first position.
TEST(NumberReaders, ScannersReadTheirDigits) {
  test::TempDir dir;
  for (const TEdgeText& t : kEdgeTexts) {
    SCOPED_TRACE(t.Text);
    const String s = Utf8ToString(t.Text);
    const std::string_view bytes(t.Text);
    const bool number = IsDecimalText(t) && t.ScanBase == 0;
    const Integer wantInt = number ? Modulo32(Value(t)) : 0;
    const Double wantDouble = number ? t.AsDouble : 0.0;
    if (number || IsHexText(t.Text)) {
      Integer pos = 1;
      EXPECT_EQ(ScanDecimal(s, pos), wantInt) << "ScanDecimal";
      pos = 1;
      EXPECT_EQ(ScanDecimal(bytes, pos), wantInt) << "ScanDecimal on bytes";
      pos = 1;
      EXPECT_EQ(ScanFPNum(s, true, 1, pos), wantDouble) << "ScanFPNum";
      pos = 1;
      EXPECT_EQ(ScanFPNum(bytes, true, 1, pos), wantDouble) << "ScanFPNum on bytes";
      TMemoryStream m;
      m.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
      m.SetPosition(0);
      EXPECT_EQ(ScanStreamDecimal(m), wantInt) << "ScanStreamDecimal";
      m.SetPosition(0);
      EXPECT_EQ(ScanStreamFPNum(m, true, 1), wantDouble) << "ScanStreamFPNum";
      dir.Put("number.txt", t.Text);
      TMixedFStream f(dir.U("number.txt"), fmOpenRead);
      EXPECT_EQ(f.ReadDecimal(), wantInt) << "TMixedFStream::ReadDecimal";
      f.SetPosition(0);
      EXPECT_EQ(f.ReadFPNum(true, 1), wantDouble) << "TMixedFStream::ReadFPNum";
    }
    const bool dollar = bytes.size() > 1 && bytes[0] == '$';
    if (t.ScanBase == 16 || dollar) {
      Integer pos = 1;
      EXPECT_EQ(ScanHex(s, pos), Modulo32(dollar ? Value(t) : Parse(t.ScanValue))) << "ScanHex";
    }
    if (t.ScanBase == 8) {
      Integer pos = 1;
      EXPECT_EQ(ScanOctal(s, pos), Modulo32(Parse(t.ScanValue))) << "ScanOctal";
    }
    if (t.ScanBase == 2) {
      Integer pos = 1;
      EXPECT_EQ(ScanBin(s, pos), Modulo32(Parse(t.ScanValue))) << "ScanBin";
    }
  }
}

// The validity tests answer for the text's form: decimal integers without blanks, the digits of
// one base alone, and IsValidDouble for a number at the start whatever follows it.
TEST(NumberReaders, ValidityTestsAnswerForTheForm) {
  for (const TEdgeText& t : kEdgeTexts) {
    SCOPED_TRACE(t.Text);
    const String s = Utf8ToString(t.Text);
    const std::string_view text(t.Text);
    const bool decimal = IsDecimalText(t) && !HasBlank(text);
    EXPECT_EQ(IsValidDecInt(s), decimal) << "IsValidDecInt";
    EXPECT_EQ(IsValidFPNum(s, dsDot), decimal) << "IsValidFPNum";
    const auto only = [&](std::string_view digits) {
      return text.find_first_not_of(digits) == std::string_view::npos;
    };
    EXPECT_EQ(IsValidHex(s), only("0123456789ABCDEFabcdef")) << "IsValidHex";
    EXPECT_EQ(IsValidOct(s), only("01234567")) << "IsValidOct";
    EXPECT_EQ(IsValidBin(s), only("01")) << "IsValidBin";
    if (IsDecimalText(t)) EXPECT_TRUE(IsValidDouble(s, true, dsDot)) << "IsValidDouble";
    if (text[0] == '$' || text[0] == 'x' || text[0] == 'X')
      EXPECT_FALSE(IsValidDouble(s, true, dsDot)) << "IsValidDouble";
  }
}

}  // namespace
}  // namespace kyt
