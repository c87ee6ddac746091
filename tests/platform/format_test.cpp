/*
 * Checks Format, which replaces the % specifiers of a text by arguments held as TVarRec values.
 * One table pairs results with the expected texts, one test changes the separators in the global
 * FormatSettings, and one table lists calls that must raise EConvertError with an exact message.
 */
#include "platform/rtl/format.h"

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// The calls run while the table is built, before the loop compares anything. Some rules the rows
// fix: ties round away from zero (2.5 gives 3, -2.25 gives -2.3); hex digits follow the argument's
// type (-1 gives 8 digits, Int64 -2 gives 16); after an explicit index, counting goes on from
// there, so %1:s %0:s %s gives b a b.
TEST(Format, Specifiers) {
  struct Case {
    String result, expected;
  } cases[] = {
      {Format(u"%d: %s", {42, u"abc"}), u"42: abc"},
      {Format(u"[%5d|%-5d|%.3d|%5.3d]", {42, 42, -7, 7}), u"[   42|42   |-007|  007]"},
      {Format(u"%d", {Int64{-9223372036854775807} - 1}), u"-9223372036854775808"},
      {Format(u"%u %u", {-1, Int64{-1}}), u"4294967295 18446744073709551615"},
      {Format(u"%x %X %.4x", {255, -1, 10}), u"FF FFFFFFFF 000A"},
      {Format(u"%x", {Int64{-2}}), u"FFFFFFFFFFFFFFFE"},
      {Format(u"%f|%.3f|%8.1f|%-8.1f|", {3.14159, 2.0, -2.25, 1.0}),
       u"3.14|2.000|    -2.3|1.0     |"},
      {Format(u"%.0f", {2.5}), u"3"},
      {Format(u"[%-.1f]", {2.25}), u"[2.3]"},  // '-' without a width
      {Format(u"%n", {1234567.5}), u"1,234,567.50"},
      {Format(u"%e", {1500.0}), u"1.50000000000000E+003"},
      {Format(u"%.3e", {-0.000123456}), u"-1.23E-004"},
      {Format(u"%g|%g|%.3g", {0.1, 1e20, 3.14159}), u"0.1|1E20|3.14"},
      {Format(u"%s|%5s|%-5s|%.2s|%s", {u"ab", u"ab", u"ab", u"abc", u'z'}), u"ab|   ab|ab   |ab|z"},
      {Format(u"%*d|%-*d|%.*f|%*.*f", {5, 1, 4, 2, 1, 2.25, 6, 2, 1.0}), u"    1|2   |2.3|  1.00"},
      {Format(u"%1:s %0:s %s", {u"a", u"b", u"c"}), u"b a b"},
      {Format(u"%*d|%.*f", {-4, 7, -1, 2.5}), u"7   |2.50"},  // negative '*' values
      {Format(u"100%% sure", {}), u"100% sure"},
      {Format(u"%D %S", {1, u"x"}), u"1 x"},
      {Format(u"no specifiers", {1}), u"no specifiers"},
      {Format(u"%d", {std::uint8_t{200}}), u"200"},
      {Format(u"%u", {4000000000u}), u"4000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.expected));
    EXPECT_EQ(c.result, c.expected);
  }
}

TEST(Format, FloatsUseTheFormatSettings) {
  const test::ScopedValue dec(FormatSettings.DecimalSeparator, u',');
  const test::ScopedValue thousands(FormatSettings.ThousandSeparator, u'.');
  // The separators trade places: %n turns 1234.5 into 1.234,50, while %.2f and %g show only the
  // decimal one.
  EXPECT_EQ(Format(u"%.2f|%n|%g", {2.5, 1234.5, 0.25}), u"2,50|1.234,50|0,25");
}

// Two messages are told apart: an index past the arguments gives "No argument", anything else
// "invalid or incompatible". Both quote the whole format text, not just the failing specifier.
// Integers and floats do not stand in for each other: %d refuses 1.5 and %f refuses 1.
TEST(Format, ErrorsRaiseConvertError) {
  struct Case {
    const char16_t* fmt;
    // Only the arguments are stored, so that Format raises inside the loop, where it is expected.
    // The arrays behind these lists live as long as the table.
    std::initializer_list<TVarRec> args;
    const char16_t* message;
  } cases[] = {
      {u"%d", {1.5}, u"Format '%d' invalid or incompatible with argument"},
      {u"%f", {1}, u"Format '%f' invalid or incompatible with argument"},
      {u"%s", {1}, u"Format '%s' invalid or incompatible with argument"},
      {u"%x", {u"a"}, u"Format '%x' invalid or incompatible with argument"},
      {u"%q", {1}, u"Format '%q' invalid or incompatible with argument"},
      {u"abc %", {1}, u"Format 'abc %' invalid or incompatible with argument"},
      {u"%5.", {1}, u"Format '%5.' invalid or incompatible with argument"},
      {u"%*d", {u"x", 1}, u"Format '%*d' invalid or incompatible with argument"},
      {u"%d %d", {1}, u"No argument for format '%d %d'"},
      {u"%5:d", {1}, u"No argument for format '%5:d'"},
      {u"%*d", {2000000, 1}, u"Format '%*d' invalid or incompatible with argument"},
      {u"%.1000001f", {1.0}, u"Format '%.1000001f' invalid or incompatible with argument"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.fmt));
    KYT_EXPECT_RAISES(Format(c.fmt, c.args), EConvertError, c.message);
  }
}

}  // namespace
}  // namespace kyt
