/*
 * Checks what a Variant reports and how it converts: its type code, its text, its Integer, Int64
 * and Double values, and the exception raised when a conversion cannot be made. The scalar tests
 * work on temporaries and share no state, so each row or line stands alone. The array tests create
 * an array from a flat list of bounds, then store and fetch elements by a list of indices, one per
 * dimension. Within those tests the order matters, since later checks read what earlier stores
 * left.
 */
#include "platform/rtl/variant.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// The expected codes are plain numbers, so a changed constant shows up here. An array's code joins
// the array bit to its element's code: 0x2000 | 3 gives 0x2003 for Integer elements.
TEST(Variant, TypeCodesOfConstructors) {
  struct Case {
    Variant v;
    TVarType t;
  } cases[] = {
      {Variant(), 0},
      {Variant::Null(), 1},
      {Variant(SmallInt(1)), 2},
      {Variant(Integer(1)), 3},
      {Variant(Single(1)), 4},
      {Variant(1.0), 5},
      {Variant::FromCurrency(1.0), 6},
      {Variant::FromDate(1.0), 7},
      {Variant::FromOleStr(u"x"), 8},
      {Variant(true), 11},
      {Variant(ShortInt(1)), 16},
      {Variant(Byte(1)), 17},
      {Variant(Word(1)), 18},
      {Variant(Cardinal(1)), 19},
      {Variant(Int64(1)), 20},
      {Variant(UInt64(1)), 21},
      {Variant(AnsiString("x")), 0x100},
      {Variant(String(u"x")), 0x102},
      {VarArrayCreate({0, 1}, varVariant), 0x200C},
      {VarArrayCreate({0, 1}, varInteger), 0x2003},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(VarType(c.v), c.t);
  }
}

// Null gives empty text here, although converting it to Integer raises. Doubles show at most 15
// significant digits, currency rounds to four decimals (12.34567 gives 12.3457), and a date
// without a fraction of a day omits the time.
TEST(Variant, TextOfEachKind) {
  struct Case {
    Variant v;
    const char16_t* text;
  } cases[] = {
      {Variant(), u""},
      {Variant::Null(), u""},
      {Variant(Integer(-7)), u"-7"},
      {Variant(UInt64(18446744073709551615ULL)), u"18446744073709551615"},
      {Variant(0.1), u"0.1"},
      {Variant(1e20), u"1E20"},
      {Variant(1.5e-7), u"1.5E-7"},
      {Variant(1.0 / 3.0), u"0.333333333333333"},
      {Variant(Single(0.5f)), u"0.5"},
      {Variant::FromCurrency(12.34567), u"12.3457"},
      {Variant(true), u"True"},
      {Variant(false), u"False"},
      {Variant(AnsiString("\xE4")), u"\u00E4"},  // Windows-1252 a-umlaut
      // Day 0 is 1899-12-30; 45000.5 is 2023-03-15 noon (hand count from 1899-12-30).
      {Variant::FromDate(0.0), u"1899-12-30"},
      {Variant::FromDate(45000.5), u"2023-03-15 12:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    EXPECT_EQ(VarToStr(c.v), c.text);
  }
}

TEST(Variant, IntegerConversionRoundsAndChecksRange) {
  EXPECT_EQ(Variant(2.5).AsInteger(), 2);  // half to even
  EXPECT_EQ(Variant(-3.5).AsInteger(), -4);
  // True counts as -1, not 1, so code that adds up or compares converted Booleans must expect the
  // sign.
  EXPECT_EQ(Variant(true).AsInteger(), -1);
  EXPECT_EQ(Variant(u" 42 ").AsInteger(), 42);
  EXPECT_EQ(Variant(u"1.5e1").AsInteger(), 15);
  EXPECT_EQ(Variant().AsInteger(), 0);
  EXPECT_EQ(Variant(Int64(2147483647)).AsInteger(), 2147483647);
  // One above the highest Integer, 2147483647, which the line before still accepts.
  KYT_EXPECT_RAISES(Variant(Int64(2147483648LL)).AsInteger(), EVariantOverflowError,
                    u"Overflow while converting variant of type (Int64) into type (Integer)");
  EXPECT_THROW(Variant(3e9).AsInteger(), EVariantOverflowError);
  EXPECT_THROW(Variant(1e300).AsInt64(), EVariantOverflowError);
  // Every ordered comparison with NaN is false, so a range check that only asks "too low or too
  // high" would let it through.
  EXPECT_THROW(Variant(std::numeric_limits<double>::quiet_NaN()).AsInt64(), EVariantOverflowError);
  // 2^63 is one above the highest Int64; reinterpreting its bits would give a negative number
  // instead of the error.
  EXPECT_THROW(Variant(UInt64(1) << 63).AsInt64(), EVariantOverflowError);
  KYT_EXPECT_RAISES(Variant::Null().AsInteger(), EVariantTypeCastError,
                    u"Could not convert variant of type (Null) into type (Integer)");
  KYT_EXPECT_RAISES(Variant(u"abc").AsDouble(), EVariantTypeCastError,
                    u"Could not convert variant of type (UnicodeString) into type (Double)");
}

TEST(Variant, DoubleConversion) {
  EXPECT_DOUBLE_EQ(Variant(Integer(3)).AsDouble(), 3.0);
  EXPECT_DOUBLE_EQ(Variant::FromCurrency(1.25).AsDouble(), 1.25);
  EXPECT_DOUBLE_EQ(Variant(u"-2.5").AsDouble(), -2.5);
  // A power of two is exact in a Double; going through a signed Int64 would turn the sign.
  EXPECT_DOUBLE_EQ(Variant(UInt64(1) << 63).AsDouble(), 9223372036854775808.0);
  EXPECT_THROW(VarArrayCreate({0, 0}, varVariant).AsDouble(), EVariantTypeCastError);
}

TEST(VariantArray, BoundsElementsAndConversion) {
  // Bounds come in low, high pairs: dimension 1 runs from -1 to 2, dimension 2 from 5 to 6, giving
  // 4 * 2 = 8 elements.
  Variant a = VarArrayCreate({-1, 2, 5, 6}, varInteger);
  EXPECT_TRUE(VarIsArray(a));
  EXPECT_EQ(VarArrayDimCount(a), 2);
  EXPECT_EQ(VarArrayLowBound(a, 1), -1);
  EXPECT_EQ(VarArrayHighBound(a, 1), 2);
  EXPECT_EQ(VarArrayLowBound(a, 2), 5);
  EXPECT_EQ(VarArrayHighBound(a, 2), 6);
  EXPECT_EQ(VarType(a.GetElement({0, 5})), varInteger);  // starts as 0 of the element type
  a.PutElement({2, 6}, Variant(u"17"));                  // converted to the element type
  EXPECT_EQ(VarType(a.GetElement({2, 6})), varInteger);
  EXPECT_EQ(a.GetElement({2, 6}).AsInteger(), 17);
  EXPECT_THROW(a.PutElement({0, 5}, Variant(Int64(1) << 40)), EVariantOverflowError);
  KYT_EXPECT_RAISES(a.GetElement({3, 5}), EVariantBadIndexError,
                    u"Variant or safe array index out of bounds");
  // One index for two dimensions is refused just like an index out of range.
  EXPECT_THROW(a.GetElement({0}), EVariantBadIndexError);
  EXPECT_THROW(VarArrayLowBound(a, 3), EVariantBadIndexError);
  KYT_EXPECT_RAISES(VarArrayLowBound(Variant(Integer(1)), 1), EVariantNotArrayError,
                    u"Variant is not an array");
  EXPECT_EQ(VarArrayDimCount(Variant(1.0)), 0);
  EXPECT_THROW(VarArrayCreate({3, 1}, varVariant), EVariantArrayCreateError);
  // A low bound without its high bound.
  EXPECT_THROW(VarArrayCreate({0}, varVariant), EVariantArrayCreateError);
  EXPECT_THROW(VarArrayCreate({0, 1}, varNull), EVariantArrayCreateError);
  // A high bound one below the low bound makes an empty array, whereas {3, 1} above is refused.
  Variant empty = VarArrayCreate({0, -1}, varVariant);
  EXPECT_EQ(VarArrayHighBound(empty, 1), -1);
}

TEST(VariantArray, NestsAndCopiesByValue) {
  Variant inner = VarArrayCreate({0, 1}, varVariant);
  inner.PutElement({1}, Variant(u"x"));
  Variant outer = VarArrayCreate({1, 2}, varVariant);
  outer.PutElement({1}, inner);
  inner.PutElement({1}, Variant(u"changed"));  // the stored copy is not affected
  EXPECT_EQ(VarType(outer[1]), varArray | varVariant);
  EXPECT_EQ(outer[1][1].AsString(), u"x");
  Variant copy = outer;
  copy.PutElement({2}, Variant(Integer(5)));
  // Element 2 of outer was never set, so it is still Empty; a store shared between the two would
  // show the 5 put into copy.
  EXPECT_TRUE(VarIsEmpty(outer[2]));
  EXPECT_EQ(copy[2].AsInteger(), 5);
}

}  // namespace
}  // namespace kyt
