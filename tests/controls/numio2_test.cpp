// TNumIO2: properties, the text of a value and the value of a text, keys through the injection
// API, the form's preview and Tab, spin buttons, gauge, freeze box, the caret on the virtual
// clock, refused timers and the picture.
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "controls/KYT_NumIO.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/numtext.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using testing_util::TLoggingControl;

struct EditCase;

// A shown form and entry fields on it; the fields count their OnChange events.
class NumIO2 : public testing_util::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Form = std::make_unique<TForm>();
    Form->SetBounds(100, 100, 400, 240);
  }
  void TearDown() override {
    Form.reset();
    ControlsTest::TearDown();
  }
  TNumIO2& Add(Integer Top = 8, Integer Width = 200) {
    auto* n = new TNumIO2(Form.get());
    n->SetParent(Form.get());
    n->SetBounds(8, Top, Width, 28);
    n->SetTabStop(true);
    n->OnChange = [this](TObject*) { ++Changes; };
    return *n;
  }
  const TBitmap& Pixels(TNumIO2& n) { return HeadlessBackend().SurfaceOf(n); }
  // Each case on a field of its own, under its locale; the change events counted.
  void RunEditCases(std::span<const EditCase> Cases);
  // Shows the form and lets it paint.
  void ShowForm() {
    Form->Show();
    Application().ProcessMessages();
  }
  std::unique_ptr<TForm> Form;
  int Changes = 0;
};

std::string Text8(const String& s) {
  return StringToUtf8(s);
}

// A field that counts its paints.
class TCountingNumIO2 : public TNumIO2 {
 public:
  using TNumIO2::TNumIO2;
  void Paint() override {
    ++Paints;
    TNumIO2::Paint();
  }
  int Paints = 0;
};

// A resize paints the field once, in the paint message.
TEST_F(NumIO2, AResizePaintsOnce) {
  auto* n = new TCountingNumIO2(Form.get());
  n->SetParent(Form.get());
  n->SetBounds(8, 8, 200, 28);
  ShowForm();
  n->Paints = 0;
  n->SetBounds(8, 8, 260, 30);
  Application().ProcessMessages();
  EXPECT_EQ(n->Paints, 1);
  EXPECT_EQ(Pixels(*n).Width(), 260);
}

// The range is closed: both bounds are inside, a value just beyond either is outside.
TEST_F(NumIO2, OutOfRangeTakesBothBoundsAsInside) {
  TNumIO2& n = Add();
  n.SetInputFormat(itFloat);
  n.SetRangeLow(-2.5);
  n.SetRangeHigh(7.5);
  const struct {
    Double Value;
    bool Outside;
  } cases[] = {{-2.5, false}, {7.5, false}, {0, false}, {-2.75, true}, {7.75, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    n.SetNioValue(c.Value);
    ASSERT_EQ(n.GetNioValue(), c.Value);
    EXPECT_EQ(n.OutOfRange(), c.Outside);
  }
}

TEST_F(NumIO2, DefaultsAndClamps) {
  TNumIO2& n = Add();
  n.SetBounds(8, 8, 160, 28);
  EXPECT_EQ(n.Width(), 160);
  EXPECT_EQ(n.Height(), 28);
  EXPECT_EQ(n.InputFormat(), itFloat);
  EXPECT_EQ(n.FixPointDecPlaces(), 2);
  EXPECT_EQ(n.SignificantDigits(), 6);
  EXPECT_EQ(n.DecPlaceSep(), dsBoth);
  EXPECT_EQ(n.RangeLow(), 0.0);
  EXPECT_EQ(n.RangeHigh(), 1000.0);
  EXPECT_EQ(n.ButHeight(), 28);
  EXPECT_EQ(n.ColorWarnBG(), static_cast<TColor>(0x6088FFF0));
  EXPECT_EQ(n.GaugeColor(), clNavy);
  EXPECT_TRUE(n.Text().empty());

  n.SetButWidth(100);
  EXPECT_EQ(n.ButWidth(), 50);
  n.SetButWidth(2);
  EXPECT_EQ(n.ButWidth(), 8);
  n.SetButSpace(-4);
  EXPECT_EQ(n.ButSpace(), 0);
  n.SetButHeight(10);
  EXPECT_EQ(n.ButHeight(), 18);
  n.SetButHeight(40);
  EXPECT_EQ(n.ButHeight(), 28);
  // (28 - (8 + 3 + 1) - 25) div 2 = -9 div 2 = -4 (cut toward zero).
  n.SetFreezeBoxSize(40);
  EXPECT_EQ(n.FreezeBoxSize(), 25);
  EXPECT_EQ(n.FreezeBoxTop(), -4);
  // (28 - 12 - 12) div 2 = 2.
  n.SetFreezeBoxSize(3);
  EXPECT_EQ(n.FreezeBoxSize(), 12);
  EXPECT_EQ(n.FreezeBoxTop(), 2);
  n.SetRangeLow(2000);
  EXPECT_EQ(n.RangeLow(), 2000.0);
  EXPECT_EQ(n.RangeHigh(), 2000.0);
  n.SetRangeHigh(-5);
  EXPECT_EQ(n.RangeLow(), -5.0);
  EXPECT_EQ(n.RangeHigh(), -5.0);
  n.SetFixPointDecPlaces(0);
  EXPECT_EQ(n.FixPointDecPlaces(), 2);
  n.SetFixPointDecPlaces(20);
  EXPECT_EQ(n.FixPointDecPlaces(), 15);
  n.SetLeftSpace(-1);
  EXPECT_EQ(n.LeftSpace(), 35);
  n.SetLeftSpace(500);
  EXPECT_EQ(n.LeftSpace(), 160);
  // Height below 18 becomes 18, and ButHeight follows it down.
  n.SetHeight(10);
  EXPECT_EQ(n.Height(), 18);
  EXPECT_EQ(n.ButHeight(), 18);
  // GaugeHeight: at most 40 - 3 - 18 = 19, at least 3; GaugeWidth at least 10, at most
  // 160 - 35; GaugeLeftMargin at most 160 - 125.
  n.SetHeight(40);
  n.SetGaugeHeight(30);
  EXPECT_EQ(n.GaugeHeight(), 19);
  n.SetGaugeHeight(1);
  EXPECT_EQ(n.GaugeHeight(), 3);
  n.SetGaugeWidth(400);
  EXPECT_EQ(n.GaugeWidth(), 125);
  n.SetGaugeLeftMargin(100);
  EXPECT_EQ(n.GaugeLeftMargin(), 35);
  n.SetGaugeTopMargin(50);  // at most 40 - 3 - 18 = 19
  EXPECT_EQ(n.GaugeTopMargin(), 19);
  n.SetColorScheme(csSystem);
  EXPECT_EQ(n.ColorScheme(), csSystem);
}

// The text written for a value and the value read back, by format. Texts worked by hand:
// strff(1234.5, 12, -2) is " 1.23450E+03" (six significant digits in twelve characters);
// hexadecimal, octal and binary digits are those of the value's 32-bit pattern (-1 is 2^32 - 1
// = FFFFFFFF = 37777777777 octal), read back as unsigned numbers. (Values the format cannot
// show are refused: NumIOEdges.ValuesTheFormatCannotShowAreRefused.)
TEST_F(NumIO2, TextOfAValueAndValueOfAText) {
  struct Case {
    TInFormat Format;
    Double Value;
    const char16_t* Text;
    Double ReadBack;
  };
  const Case cases[] = {
      {itFloat, 12.5, u"12.50", 12.5},
      {itFixPoint, -0.126, u"-0.13", -0.13},
      {itExp, 1234.5, u" 1.23450E+03", 1234.5},
      // Exponents beyond two digits take the four-digit form (not asterisks, which read as 0).
      {itExp, -1e150, u"-1.00000E+0150", -1e150},
      {itExp, 5e-324, u" 4.94066E-0324", 4.94066e-324},
      {itInt, 2.5, u"2", 2},  // halves to even
      {itInt, 3.5, u"4", 4},
      {itDynamic, -7.5, u"-8", -8},
      {itHex, 255, u"000000FF", 255},
      {itHex, -1, u"FFFFFFFF", 4294967295.0},
      {itOct, 8, u"00000000010", 8},
      {itOct, -1, u"37777777777", 4294967295.0},
      {itBin, 5, u"00000000000000000000000000000101", 5},
  };
  TNumIO2& n = Add();
  for (const Case& c : cases) {
    SCOPED_TRACE(Text8(c.Text));
    n.SetInputFormat(c.Format);
    n.SetValue(c.Value);
    EXPECT_EQ(Text8(n.Text()), Text8(c.Text));
    EXPECT_DOUBLE_EQ(n.Value(), c.ReadBack);
  }
  // Texts read by format; the scanners need only a leading number.
  struct Read {
    TInFormat Format;
    const char16_t* Text;
    Double Value;
  };
  const Read reads[] = {
      {itDynamic, u"$FF", 255},
      {itDynamic, u"$FFFFFFFF", 4294967295.0},
      {itDynamic, u"%101", 5},
      {itDynamic, u"&17", 15},
      {itDynamic, u"1.5e3", 1500},
      {itDynamic, u"1,5", 1.5},
      {itInt, u"+12", 12},
      {itInt, u"2147483647", 2147483647.0},
      {itInt, u"-2147483648", -2147483648.0},
      {itFloat, u"3,25", 3.25},  // both separators read
  };
  for (const Read& r : reads) {
    SCOPED_TRACE(Text8(r.Text));
    n.SetInputFormat(r.Format);
    n.SetText(r.Text);
    EXPECT_EQ(Text8(n.Text()), Text8(r.Text));
    EXPECT_DOUBLE_EQ(n.Value(), r.Value);
  }
  // A whole number beyond 32 bits is no text of itInt: it would read as another number.
  n.SetInputFormat(itInt);
  n.SetText(u"12");
  for (const char16_t* t : {u"2147483648", u"99999999999", u"-2147483649", u"-99999999999"}) {
    SCOPED_TRACE(Text8(t));
    n.SetText(t);
    EXPECT_EQ(Text8(n.Text()), "12");
  }
  // An invalid text is ignored; the empty text is taken.
  n.SetInputFormat(itFloat);
  n.SetText(u"7");
  n.SetText(u"1e5");
  EXPECT_EQ(Text8(n.Text()), "7");
  n.SetText(u"");
  EXPECT_TRUE(n.Text().empty());
  EXPECT_EQ(n.Value(), 0.0);
}

// What the control writes for a value passes its own check, for every format and separator
// setting (itFixPoint counts its decimals from the comma under dsComma).
TEST_F(NumIO2, WrittenTextsPassTheCheck) {
  const Double values[] = {0, -0.5, 12.345, 1e15, -1e150, 1e308, 5e-324, 2147483648.0, -3e9};
  TNumIO2& n = Add();
  for (TDecPSep sep : {dsSystem, dsDot, dsComma, dsBoth})
    for (TInFormat f : {itExp, itFloat, itFixPoint, itInt, itHex, itOct, itBin, itDynamic}) {
      n.SetDecPlaceSep(sep);
      n.SetInputFormat(f);
      for (Double v : values) {
        SCOPED_TRACE(testing::Message() << int(sep) << " " << int(f) << " " << v);
        n.SetValue(v);
        EXPECT_TRUE(n.CheckValidity(n.Text())) << Text8(n.Text());
      }
    }
}

TEST_F(NumIO2, ValidityByFormat) {
  struct Case {
    TInFormat Format;
    const char16_t* Text;
    bool Valid;
  };
  const Case cases[] = {
      {itFloat, u"-12.5", true},
      {itFloat, u"1e5", false},
      {itExp, u"1e5", true},
      {itFixPoint, u"1.50", true},
      {itFixPoint, u"1.5", false},
      {itFixPoint, u"1.505", false},
      {itFixPoint, u"12", false},  // no point: no fixed-point number
      {itInt, u"-12", true},
      {itInt, u"1.0", false},
      {itHex, u"aF09", true},
      {itHex, u"$FF", false},
      {itOct, u"78", false},
      {itBin, u"0110", true},
      {itDynamic, u"$1f", true},
      {itDynamic, u"%102", false},
      {itDynamic, u"&17", true},
      {itDynamic, u"", false},
      {itDynamic, u"2.5e1", true},
      {itDynamic, u"$", false},
      // At most 32 bits: int("FFFFFFFF", 16) = 2^32 - 1 = int("37777777777", 8); one digit
      // more (or 2^32 = int("40000000000", 8)) would wrap into another number.
      {itHex, u"FFFFFFFF", true},
      {itHex, u"800000001", false},
      {itHex, u"00000000FFFFFFFF", true},
      {itOct, u"37777777777", true},
      {itOct, u"40000000000", false},
      {itBin, u"11111111111111111111111111111111", true},
      {itBin, u"100000000000000000000000000000001", false},
      {itDynamic, u"$123456789", false},
      {itDynamic, u"%100000000000000000000000000000001", false},
      {itDynamic, u"&40000000000", false},
      // A number as a whole: nothing after it.
      {itExp, u" 3.25000E+00", true},
      {itExp, u"2 3.25000E+00", false},
      {itExp, u"1.5x", false},
      {itExp, u"1E", true},
      {itDynamic, u"5-12", false},
      {itDynamic, u"-12", true},
  };
  TNumIO2& n = Add();
  for (const Case& c : cases) {
    SCOPED_TRACE(Text8(c.Text));
    n.SetInputFormat(c.Format);
    EXPECT_EQ(n.CheckValidity(c.Text), c.Valid);
  }
}

// Just inside and just outside both 32-bit limits; a value inside rounds halves to even.
TEST_F(NumIO2, IntegerValueChecksTheLimitsFirst) {
  TNumIO2& n = Add();
  n.SetName(u"Entry");
  struct Case {
    const char16_t* Text;
    bool Raises;
    Integer Value;
  };
  const Case cases[] = {
      {u"2147483647", false, 2147483647},
      {u"2147483647.25", true, 0},
      {u"-2147483648", false, -2147483647 - 1},
      {u"-2147483648.25", true, 0},
      {u"2147483646.5", false, 2147483646},
      {u"-2.5", false, -2},
      {u"3000000000", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text8(c.Text));
    n.SetText(c.Text);
    ASSERT_EQ(Text8(n.Text()), Text8(c.Text));
    if (c.Raises) {
      KYT_EXPECT_RAISES(n.IntegerValue(), EKYTNumIO2Error, "Component \"Entry\": integer overflow");
    } else {
      EXPECT_EQ(n.IntegerValue(), c.Value);
    }
  }
}

TEST_F(NumIO2, DecimalSeparatorChangesConvertTheText) {
  TNumIO2& n = Add();
  n.SetText(u"12.5");
  n.SetDecPlaceSep(dsComma);  // from dsBoth: every point becomes a comma
  EXPECT_EQ(Text8(n.Text()), "12,5");
  n.SetDecPlaceSep(dsDot);  // comma to point
  EXPECT_EQ(Text8(n.Text()), "12.5");
  n.SetDecPlaceSep(dsBoth);  // nothing converted
  EXPECT_EQ(Text8(n.Text()), "12.5");
  n.SetText(u"1,5");
  n.SetDecPlaceSep(dsSystem);  // from dsBoth: both to the system's point
  EXPECT_EQ(Text8(n.Text()), "1.5");
  // A written value uses the separator the setting admits.
  n.SetDecPlaceSep(dsComma);
  n.SetValue(2.25);
  EXPECT_EQ(Text8(n.Text()), "2,25");
  EXPECT_TRUE(n.CheckValidity(n.Text()));
  EXPECT_EQ(n.Value(), 2.25);
}

TEST_F(NumIO2, FormatChangesRewriteTheValue) {
  TNumIO2& n = Add();
  n.SetValue(12.5);
  n.SetFixPointDecPlaces(3);
  EXPECT_EQ(Text8(n.Text()), "12.500");
  n.SetInputFormat(itHex);  // 12.5 rounds to 12
  EXPECT_EQ(Text8(n.Text()), "0000000C");
  n.SetInputFormat(itInt);
  EXPECT_EQ(Text8(n.Text()), "12");
  n.SetInputFormat(itExp);
  n.SetSignificantDigits(3);
  EXPECT_EQ(Text8(n.Text()), " 1.20E+01");
  EXPECT_EQ(Changes, 0);
}

TEST_F(NumIO2, AssignCopiesTheSettingsButNotButtonsGaugeAndEvents) {
  TNumIO2& a = Add(8);
  TNumIO2& b = Add(44);
  a.SetInputFormat(itFixPoint);
  a.SetFixPointDecPlaces(3);
  a.SetRangeLow(-5);
  a.SetRangeHigh(5);
  a.SetValue(1.5);
  a.SetLeftText(u"p");
  a.SetColorWarnBG(clAqua);
  a.SetDecPlaceSep(dsDot);
  a.SetBeep(true);
  a.SetButVisible(true);
  a.SetGaugeVisible(true);
  a.SetBlockKbdInput(true);
  a.ButtonPivots = {1, 2};
  a.SetEnabled(false);
  int aChanges = 0;
  a.OnChange = [&aChanges](TObject*) { ++aChanges; };
  b.Assign(&a);
  EXPECT_EQ(b.InputFormat(), itFixPoint);
  EXPECT_EQ(b.FixPointDecPlaces(), 3);
  EXPECT_EQ(Text8(b.Text()), "1.500");
  EXPECT_EQ(b.RangeLow(), -5.0);
  EXPECT_EQ(b.RangeHigh(), 5.0);
  EXPECT_EQ(Text8(b.LeftText()), "p");
  EXPECT_EQ(b.ColorWarnBG(), clAqua);
  EXPECT_EQ(b.DecPlaceSep(), dsDot);
  EXPECT_TRUE(b.Beep());
  EXPECT_FALSE(b.ButVisible());
  EXPECT_FALSE(b.GaugeVisible());
  EXPECT_FALSE(b.BlockKbdInput());
  EXPECT_TRUE(b.ButtonPivots.empty());
  EXPECT_TRUE(b.Enabled());
  b.Changed();
  EXPECT_EQ(aChanges, 0);
  EXPECT_EQ(Changes, 1);  // b's own handler
  TNumIO2& c = Add(80);
  a.AssignTo(&c);
  EXPECT_EQ(Text8(c.Text()), "1.500");
  KYT_EXPECT_RAISES(b.Assign(nullptr), EConvertError, "Cannot assign a nil to a TNumIO2");
}

// ---- keys ----------------------------------------------------------------------------------

struct Key {
  Word K;
  TShiftState Shift{};
};

struct KeyCase {
  const char* Name;
  TInFormat Format;
  TDecPSep Sep;
  const char16_t* Before;
  Integer SelFrom, SelTo;  // selection set before the keys (SelBegin, then SelEnd)
  std::vector<Key> Keys;
  const char16_t* After;
  Integer Caret;
  int Changes, Beeps;
};

TEST_F(NumIO2, KeySequences) {
  const Key End{VK_END}, Home{VK_HOME}, Right{VK_RIGHT}, Left{VK_LEFT};
  const TShiftState ctrl{ssCtrl}, shift{ssShift}, alt{ssAlt};
  const KeyCase cases[] = {
      {"digits and the point",
       itFloat,
       dsBoth,
       u"",
       0,
       0,
       {{'1'}, {'2'}, {VK_OEM_PERIOD}, {'5'}},
       u"12.5",
       4,
       4,
       0},
      {"a key that enters nothing beeps",
       itFloat,
       dsBoth,
       u"12",
       0,
       0,
       {End, {'X'}},
       u"12",
       2,
       0,
       1},
      {"a letter that makes the text invalid is undone",
       itFloat,
       dsBoth,
       u"12",
       0,
       0,
       {End, {'E'}},
       u"12",
       2,
       0,
       1},
      {"a sign alone is accepted", itInt, dsBoth, u"", 0, 0, {{VK_OEM_MINUS}}, u"-", 1, 1, 0},
      {"the numeric pad plus alone too", itHex, dsBoth, u"", 0, 0, {{VK_ADD}}, u"+", 1, 1, 0},
      {"numeric pad digits",
       itInt,
       dsBoth,
       u"",
       0,
       0,
       {{VK_NUMPAD4}, {VK_NUMPAD2}},
       u"42",
       2,
       2,
       0},
      {"letters A-F in hexadecimal",
       itHex,
       dsBoth,
       u"",
       0,
       0,
       {{'A'}, {'1'}, {'F'}},
       u"A1F",
       3,
       3,
       0},
      {"Shift+4 enters $",
       itDynamic,
       dsBoth,
       u"",
       0,
       0,
       {{'4', shift}, {'F'}, {'F'}},
       u"$FF",
       3,
       3,
       0},
      {"Shift+5 enters %",
       itDynamic,
       dsBoth,
       u"",
       0,
       0,
       {{'5', shift}, {'1'}, {'0'}},
       u"%10",
       3,
       3,
       0},
      {"Shift+6 enters &", itDynamic, dsBoth, u"", 0, 0, {{'6', shift}, {'7'}}, u"&7", 2, 2, 0},
      // The other shifted digit keys and the shifted minus, comma and point type "(", ")", "*",
      // "_", "<" and ">" on the keyboard: no part of a number, refused.
      {"( 5 ) enters 5",
       itFloat,
       dsBoth,
       u"",
       0,
       0,
       {{'9', shift}, {'5'}, {'0', shift}},
       u"5",
       1,
       1,
       2},
      {"2 * 3 enters 23", itFloat, dsBoth, u"", 0, 0, {{'2'}, {'8', shift}, {'3'}}, u"23", 2, 2, 1},
      {"_ 5 enters 5", itInt, dsBoth, u"", 0, 0, {{VK_OEM_MINUS, shift}, {'5'}}, u"5", 1, 1, 1},
      {"< and > enter nothing",
       itFloat,
       dsBoth,
       u"1",
       0,
       0,
       {{VK_END}, {VK_OEM_COMMA, shift}, {VK_OEM_PERIOD, shift}},
       u"1",
       1,
       0,
       2},
      {"shifted + is +", itInt, dsBoth, u"", 0, 0, {{VK_OEM_PLUS, shift}, {'4'}}, u"+4", 2, 2, 0},
      // A whole number beyond 32 bits is refused as it is typed (the tenth 9 of -9999999999).
      {"itInt stops at 32 bits",
       itInt,
       dsBoth,
       u"",
       0,
       0,
       {{VK_OEM_MINUS},
        {'9'},
        {'9'},
        {'9'},
        {'9'},
        {'9'},
        {'9'},
        {'9'},
        {'9'},
        {'9'},
        {'9'},
        {'9'}},
       u"-999999999",
       10,
       10,
       2},
      // Likewise a digit that takes hexadecimal, octal or binary text past 32 bits.
      {"itHex stops at 32 bits",
       itHex,
       dsBoth,
       u"80000000",
       0,
       0,
       {{VK_END}, {'1'}},
       u"80000000",
       8,
       0,
       1},
      {"itDynamic $ stops at 32 bits",
       itDynamic,
       dsBoth,
       u"$12345678",
       0,
       0,
       {{VK_END}, {'9'}},
       u"$12345678",
       9,
       0,
       1},
      {"itOct stops at 32 bits",
       itOct,
       dsBoth,
       u"4000000000",
       0,
       0,
       {{VK_END}, {'0'}},
       u"4000000000",
       10,
       0,
       1},
      {"numeric pad decimal is the point under dsDot",
       itFloat,
       dsDot,
       u"3",
       0,
       0,
       {End, {VK_DECIMAL}},
       u"3.",
       2,
       1,
       0},
      {"numeric pad decimal under dsComma",
       itFloat,
       dsComma,
       u"3",
       0,
       0,
       {End, {VK_DECIMAL}},
       u"3,",
       2,
       1,
       0},
      {"numeric pad decimal under dsBoth",
       itFloat,
       dsBoth,
       u"3",
       0,
       0,
       {End, {VK_DECIMAL}},
       u"3,",
       2,
       1,
       0},
      // "1" is the beginning of 1.00: it is written with its two decimals, the caret behind
      // the 1.
      {"itFixPoint: a single digit into the empty text gets its decimals",
       itFixPoint,
       dsBoth,
       u"",
       0,
       0,
       {{'1'}},
       u"1.00",
       1,
       1,
       0},
      {"itFixPoint: typing at the end of 1.50 is refused",
       itFixPoint,
       dsBoth,
       u"1.50",
       0,
       0,
       {End, {'7'}},
       u"1.50",
       4,
       0,
       1},
      // Home, Right, Right puts the caret behind the point (2 > 4 - 2 - 1), which selects the
      // 5; the 7 overwrites it and the 0 after it is selected in turn.
      {"itFixPoint: a digit after the point overwrites",
       itFixPoint,
       dsBoth,
       u"1.50",
       0,
       0,
       {Home, Right, Right, {'7'}, {'3'}},
       u"1.73",
       4,
       2,
       0},
      {"itFixPoint: digits before the point insert",
       itFixPoint,
       dsBoth,
       u"1.50",
       0,
       0,
       {Home, {'2'}},
       u"21.50",
       1,
       1,
       0},
      {"itFixPoint: Ctrl+X of the whole text leaves 0.00",
       itFixPoint,
       dsBoth,
       u"1.50",
       0,
       4,
       {{'X', ctrl}},
       u"0.00",
       0,
       1,
       0},
      {"Backspace of the whole selection leaves the formatted zero",
       itFloat,
       dsBoth,
       u"7.25",
       0,
       4,
       {{VK_BACK}},
       u"0.00",
       0,
       1,
       0},
      {"Backspace deletes before the caret",
       itFloat,
       dsBoth,
       u"12.5",
       0,
       0,
       {End, {VK_BACK}},
       u"12.",
       3,
       1,
       0},
      {"Delete deletes after the caret",
       itFloat,
       dsBoth,
       u"12.5",
       0,
       0,
       {Home, {VK_DELETE}},
       u"2.5",
       0,
       1,
       0},
      {"a typed digit replaces the selection",
       itFloat,
       dsBoth,
       u"12.5",
       1,
       3,
       {{'9'}},
       u"195",
       2,
       1,
       0},
      {"arrows, Home and End move the caret",
       itFloat,
       dsBoth,
       u"12.5",
       0,
       0,
       {End, Left, Left, {VK_UP}, Right, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}, Home, Left},
       u"12.5",
       0,
       0,
       0},
      {"Alt with a key is the accelerators': nothing typed, no beep",
       itExp,
       dsBoth,
       u"12",
       0,
       0,
       {End, {'E', alt}, {'5', alt}, {VK_OEM_PERIOD, alt}, {VK_MENU}},
       u"12",
       2,
       0,
       0},
      {"Ctrl+A, then a digit replaces the whole text",
       itFloat,
       dsBoth,
       u"12.5",
       0,
       0,
       {Home, {'A', ctrl}, {'7'}},
       u"7",
       1,
       1,
       0},
      {"fixed point: Ctrl+A, then a digit gives the digit with its decimals",
       itFixPoint,
       dsBoth,
       u"3.25",
       0,
       0,
       {End, {'A', ctrl}, {'7'}},
       u"7.00",
       1,
       1,
       0},
      {"another key with Ctrl beeps",
       itFloat,
       dsBoth,
       u"12.5",
       0,
       0,
       {{'Q', ctrl}},
       u"12.5",
       0,
       0,
       1},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TNumIO2& n = Add();
    n.SetBeep(true);
    n.SetInputFormat(c.Format);
    n.SetDecPlaceSep(c.Sep);
    n.SetText(c.Before);
    ASSERT_EQ(Text8(n.Text()), Text8(c.Before));
    ShowForm();
    n.SetFocus();
    if (c.SelTo > c.SelFrom) {
      n.SetSelBegin(c.SelFrom);
      n.SetSelEnd(c.SelTo);
    }
    Changes = 0;
    Desk().ClearBeepLog();
    for (const Key& k : c.Keys) Desk().PressKey(k.K, k.Shift);
    EXPECT_EQ(Text8(n.Text()), Text8(c.After));
    EXPECT_EQ(n.CaretPos(), c.Caret);
    EXPECT_EQ(Changes, c.Changes);
    EXPECT_EQ(Desk().BeepLog(), std::vector<UINT>(static_cast<std::size_t>(c.Beeps), 0xFFFF));
    delete &n;
  }
}

// A caret key without Shift leaves no selection: the empty selection is where the caret went,
// from a field with no selection and from one with text selected (1 .. 3, the caret at 3).
TEST_F(NumIO2, PlainCaretKeysPutTheEmptySelectionAtTheCaret) {
  struct TCase {
    const char* Name;
    bool Selected;
    std::vector<Key> Keys;
    Integer Caret;
  };
  const TCase cases[] = {
      {"End", false, {{VK_END}}, 4},
      {"End, Left", false, {{VK_END}, {VK_LEFT}}, 3},
      {"Home", false, {{VK_END}, {VK_HOME}}, 0},
      {"Home, Right", false, {{VK_HOME}, {VK_RIGHT}}, 1},
      {"Left from a selection", true, {{VK_LEFT}}, 1},
      {"Right from a selection", true, {{VK_RIGHT}}, 3},
      {"Home from a selection", true, {{VK_HOME}}, 0},
      {"End from a selection", true, {{VK_END}}, 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TNumIO2& n = Add();
    n.SetInputFormat(itInt);
    n.SetText(u"1234");
    ShowForm();
    n.SetFocus();
    if (c.Selected) {
      n.SetSelBegin(1);
      n.SetSelEnd(3);
      ASSERT_EQ(n.CaretPos(), 3);
    }
    for (const Key& k : c.Keys) Desk().PressKey(k.K, k.Shift);
    EXPECT_EQ(n.CaretPos(), c.Caret);
    EXPECT_EQ(n.SelBegin(), c.Caret);
    EXPECT_EQ(n.SelEnd(), c.Caret);
    delete &n;
  }
}

// One key and what the field shows after it: the text, the caret, the selected text and the
// value.
struct EditStep {
  const char* Name;
  Key K;
  const char16_t* Text;
  Integer Caret;
  const char16_t* Selected;
  Double Value;
};

struct EditCase {
  const char* Name;
  TInFormat Format;
  TDecPSep Sep;
  Char Locale;   // the system's decimal separator
  Double Start;  // written as Value first
  Integer SelFrom, SelTo;
  std::vector<EditStep> Steps;
  int Changes, Beeps;
};

String SelectedText(const TNumIO2& n) {
  if (n.SelBegin() >= n.SelEnd()) return String();
  return n.Text().substr(static_cast<std::size_t>(n.SelBegin()),
                         static_cast<std::size_t>(n.SelEnd() - n.SelBegin()));
}

void RunEditCase(TNumIO2& n, const EditCase& c) {
  n.SetBeep(true);
  n.SetInputFormat(c.Format);
  n.SetDecPlaceSep(c.Sep);
  n.SetValue(c.Start);
  n.SetFocus();
  if (c.SelTo > c.SelFrom) {
    n.SetSelBegin(c.SelFrom);
    n.SetSelEnd(c.SelTo);
  } else if (c.SelFrom > 0) {
    n.SetSelBegin(c.SelFrom);  // the caret there, nothing selected
  }
  HeadlessBackend().ClearBeepLog();
  for (const EditStep& k : c.Steps) {
    SCOPED_TRACE(k.Name);
    HeadlessBackend().PressKey(k.K.K, k.K.Shift);
    EXPECT_EQ(Text8(n.Text()), Text8(k.Text));
    EXPECT_EQ(n.CaretPos(), k.Caret);
    EXPECT_EQ(Text8(SelectedText(n)), Text8(k.Selected));
    EXPECT_EQ(n.Value(), k.Value);
  }
  EXPECT_EQ(HeadlessBackend().BeepLog(),
            std::vector<UINT>(static_cast<std::size_t>(c.Beeps), 0xFFFF));
}

void NumIO2::RunEditCases(std::span<const EditCase> Cases) {
  for (const EditCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    const test::ScopedValue locale(FormatSettings.DecimalSeparator, c.Locale);
    TNumIO2& n = Add();
    ShowForm();
    Changes = 0;
    RunEditCase(n, c);
    EXPECT_EQ(Changes, c.Changes);
    delete &n;
  }
}

// Fixed point, two decimals, a number typed over the selected text of Value. Worked by hand:
// a number with fewer than two decimals is written at once with them, the caret keeping its
// place counted from the separator (".5": the 5 stands 2 - 0 = 2 behind the separator's
// place, so in "0.50" the caret goes to 1 + 2 = 3); a text with two decimals stands as typed;
// a second separator typed leaves the text and puts the caret behind the separator, with a
// beep and no change event; a caret within the last three places (caret > 4 - 2 - 1 for a
// text of 4) selects the character after it.
// - 7 5 . 5 over "3.25": "7" -> "7.00" caret 1; "75.00" caret 2; "." caret 3, "0" selected;
//   "5" overwrites it: "75.50" caret 4, the last 0 selected.
// - - 2 . 5: "-" stays, caret 1; "-2" -> "-2.00" caret 2; "." caret 3; "-2.50" caret 4.
// - . 5: "." stays (0); ".5" -> "0.50" caret 3.
// - - 0 . 5: "-0" is minus zero, written "-0.00" with its minus; ... "-0.50".
// - End, Backspace on "3.25": "3.2" -> "3.20" caret 3 (3 - 1 + 1), "0" selected.
// - Under dsComma and under dsSystem with a comma locale Value 3.5 writes "3,50"; 1 , 5 gives
//   "1,00", the caret behind the comma, "1,50" (the numeric pad's decimal key enters ",").
// - Under dsBoth the comma typed into "7.00" is a second separator too: "7.50".
// - A key that enters nothing, and a key refused by the check, leave the selection: the
//   digit typed next replaces it ("7" over "3.25"; "9" over the "2" of "12.50": "19.50").
// - The separator deleted alone would make 325: refused, whether by Delete before it, by
//   Backspace behind it or by Delete of it selected; so is the second Delete in 0.25 Home
//   Delete Delete (".25", then "25"). A refused key leaves the caret and the selection.
// - A 0 typed in front of "7.50" stands: "07.50", the caret behind it (1 is not within the
//   last three places of 5: nothing selected).
TEST_F(NumIO2, NumberTypedOverASelectionInFixedPoint) {
  const Key End{VK_END}, Home{VK_HOME}, Right{VK_RIGHT}, Back{VK_BACK}, Del{VK_DELETE};
  const Key Point{VK_OEM_PERIOD}, Comma{VK_OEM_COMMA}, PadDecimal{VK_DECIMAL}, Minus{VK_OEM_MINUS};
  const EditCase cases[] = {
      {"7 5 . 5",
       itFixPoint,
       dsDot,
       u'.',
       3.25,
       0,
       4,
       {{"7", {'7'}, u"7.00", 1, u"", 7},
        {"5", {'5'}, u"75.00", 2, u"", 75},
        {".", Point, u"75.00", 3, u"0", 75},
        {"5", {'5'}, u"75.50", 4, u"0", 75.5}},
       3,
       1},
      {"- 2 . 5",
       itFixPoint,
       dsDot,
       u'.',
       3.25,
       0,
       4,
       {{"-", Minus, u"-", 1, u"", 0},
        {"2", {'2'}, u"-2.00", 2, u"", -2},
        {".", Point, u"-2.00", 3, u"0", -2},
        {"5", {'5'}, u"-2.50", 4, u"0", -2.5}},
       3,
       1},
      {". 5",
       itFixPoint,
       dsDot,
       u'.',
       3.25,
       0,
       4,
       {{".", Point, u".", 1, u"", 0}, {"5", {'5'}, u"0.50", 3, u"0", 0.5}},
       2,
       0},
      {"- 0 . 5",
       itFixPoint,
       dsDot,
       u'.',
       3.25,
       0,
       4,
       {{"-", Minus, u"-", 1, u"", 0},
        {"0", {'0'}, u"-0.00", 2, u"", 0},
        {".", Point, u"-0.00", 3, u"0", 0},
        {"5", {'5'}, u"-0.50", 4, u"0", -0.5}},
       3,
       1},
      {"End Backspace",
       itFixPoint,
       dsDot,
       u'.',
       3.25,
       0,
       0,
       {{"End", End, u"3.25", 4, u"", 3.25}, {"Backspace", Back, u"3.20", 3, u"0", 3.2}},
       1,
       0},
      {"dsComma 1 , 5",
       itFixPoint,
       dsComma,
       u'.',
       3.5,
       0,
       4,
       {{"1", {'1'}, u"1,00", 1, u"", 1},
        {",", Comma, u"1,00", 2, u"0", 1},
        {"5", {'5'}, u"1,50", 3, u"0", 1.5}},
       2,
       1},
      {"dsSystem with a comma locale 1 , 5",
       itFixPoint,
       dsSystem,
       u',',
       3.5,
       0,
       4,
       {{"1", {'1'}, u"1,00", 1, u"", 1},
        {"pad ,", PadDecimal, u"1,00", 2, u"0", 1},
        {"5", {'5'}, u"1,50", 3, u"0", 1.5}},
       2,
       1},
      {"dsBoth 7 , 5",
       itFixPoint,
       dsBoth,
       u'.',
       3.25,
       0,
       4,
       {{"7", {'7'}, u"7.00", 1, u"", 7},
        {"pad ,", PadDecimal, u"7.00", 2, u"0", 7},
        {"5", {'5'}, u"7.50", 3, u"0", 7.5}},
       2,
       1},
      {"a key that enters nothing keeps the selection",
       itFixPoint,
       dsDot,
       u'.',
       3.25,
       0,
       4,
       {{"Q", {'Q'}, u"3.25", 4, u"3.25", 3.25}, {"7", {'7'}, u"7.00", 1, u"", 7}},
       1,
       1},
      {"a refused key keeps the selection",
       itFloat,
       dsDot,
       u'.',
       12.5,
       1,
       2,
       {{"E", {'E'}, u"12.50", 2, u"2", 12.5}, {"9", {'9'}, u"19.50", 2, u"", 19.5}},
       1,
       1},
      {"the separator deleted alone is refused",
       itFixPoint,
       dsDot,
       u'.',
       3.25,
       0,
       0,
       {{"Home", Home, u"3.25", 0, u"", 3.25},
        {"Right", Right, u"3.25", 1, u"", 3.25},
        {"Delete", Del, u"3.25", 1, u"", 3.25}},
       0,
       1},
      {"the separator deleted by Backspace",
       itFixPoint,
       dsDot,
       u'.',
       3.25,
       2,
       2,
       {{"Backspace", Back, u"3.25", 2, u"", 3.25}},
       0,
       1},
      {"the separator deleted selected",
       itFixPoint,
       dsComma,
       u'.',
       3.25,
       1,
       2,
       {{"Delete", Del, u"3,25", 2, u",", 3.25}},
       0,
       1},
      {"the separator deleted behind a deleted digit",
       itFixPoint,
       dsDot,
       u'.',
       0.25,
       0,
       0,
       {{"Home", Home, u"0.25", 0, u"", 0.25},
        {"Delete", Del, u".25", 0, u"", 0.25},
        {"Delete", Del, u".25", 0, u"", 0.25}},
       1,
       1},
      {"a 0 in front",
       itFixPoint,
       dsDot,
       u'.',
       7.5,
       0,
       0,
       {{"Home", Home, u"7.50", 0, u"", 7.5}, {"0", {'0'}, u"07.50", 1, u"", 7.5}},
       1,
       0},
  };
  RunEditCases(cases);
}

// Backspace deletes the character before the caret, also while the field has selected the
// digit behind it; a key that changes nothing reports no change. Worked by hand, two decimals:
// - 12.57 End: BS deletes the 7, "12.5" is written "12.50" (the caret behind the 5, the padded
//   0 selected); BS deletes the 5: "12.00"; BS behind the point would make 1200: refused;
//   Left, BS: "1.00"; BS: ".00"; Right selects the 0 behind the point; BS takes the point
//   out, and with it the zeros it was written with: the empty text.
// - -1.00: Home Right Right BS gives "-.00"; Right, BS leaves the minus alone.
// - itFloat 12.50: Backspace at the start and Delete at the end change nothing.
TEST_F(NumIO2, BackspaceErasesTheNumber) {
  const Key End{VK_END}, Home{VK_HOME}, Left{VK_LEFT}, Right{VK_RIGHT}, Back{VK_BACK},
      Del{VK_DELETE};
  const EditCase cases[] = {
      {"12.57 erased",
       itFixPoint,
       dsDot,
       u'.',
       12.57,
       0,
       0,
       {{"End", End, u"12.57", 5, u"", 12.57},
        {"Backspace 7", Back, u"12.50", 4, u"0", 12.5},
        {"Backspace 5", Back, u"12.00", 3, u"0", 12},
        {"Backspace at the point", Back, u"12.00", 3, u"0", 12},
        {"Left", Left, u"12.00", 2, u"", 12},
        {"Backspace 2", Back, u"1.00", 1, u"", 1},
        {"Backspace 1", Back, u".00", 0, u"", 0},
        {"Right", Right, u".00", 1, u"0", 0},
        {"Backspace the point", Back, u"", 0, u"", 0}},
       5,
       1},
      {"-1.00 erased to its minus",
       itFixPoint,
       dsDot,
       u'.',
       -1,
       0,
       0,
       {{"Home", Home, u"-1.00", 0, u"", -1},
        {"Right", Right, u"-1.00", 1, u"", -1},
        {"Right", Right, u"-1.00", 2, u"", -1},
        {"Backspace 1", Back, u"-.00", 1, u"", 0},
        {"Right", Right, u"-.00", 2, u"0", 0},
        {"Backspace the point", Back, u"-", 1, u"", 0}},
       2,
       0},
      {"nothing to delete",
       itFloat,
       dsDot,
       u'.',
       12.5,
       0,
       0,
       {{"Home", Home, u"12.50", 0, u"", 12.5},
        {"Backspace", Back, u"12.50", 0, u"", 12.5},
        {"End", End, u"12.50", 5, u"", 12.5},
        {"Delete", Del, u"12.50", 5, u"", 12.5}},
       0,
       0},
  };
  RunEditCases(cases);
  // The digit the field selected is no longer its own after the program writes a value: the
  // selection then covers the point of -16.00, and Backspace deletes it, which is refused.
  TNumIO2& n = Add();
  n.SetBeep(true);
  n.SetInputFormat(itFixPoint);
  n.SetValue(1.25);
  n.SetFocus();
  HeadlessBackend().PressKey(VK_END);
  HeadlessBackend().PressKey(VK_BACK);
  ASSERT_EQ(Text8(n.Text()), "1.20");
  ASSERT_EQ(Text8(SelectedText(n)), "0");
  n.SetValue(-16);
  ASSERT_EQ(Text8(SelectedText(n)), ".");
  HeadlessBackend().ClearBeepLog();
  HeadlessBackend().PressKey(VK_BACK);
  EXPECT_EQ(Text8(n.Text()), "-16.00");
  EXPECT_EQ(HeadlessBackend().BeepLog().size(), 1U);
}

// The texts the field shows are numbers, or beginnings of numbers, as a whole: no text
// stands after the number, and no separator the setting excludes. Worked by hand:
// - itExp " 3.25000E+00" (Value 3.25): 2 typed in front gives "2 3.25000E+00": refused.
// - itDynamic "-12": 5 in front gives "5-12": refused.
// - 7 , 5 over the selected text under dsDot: the comma is refused, "75"; likewise the point
//   under dsComma; the comma under dsComma is taken: "7,5".
// - 1 E - 5 in itExp: "1E" and "1E-" are the beginning of the exponent: "1E-5", 0.00001.
TEST_F(NumIO2, ShownTextIsAWholeNumberOrItsBeginning) {
  const Key Home{VK_HOME}, Point{VK_OEM_PERIOD}, Comma{VK_OEM_COMMA}, Minus{VK_OEM_MINUS};
  const EditCase cases[] = {
      {"2 in front of the exponent form",
       itExp,
       dsDot,
       u'.',
       3.25,
       0,
       0,
       {{"Home", Home, u" 3.25000E+00", 0, u"", 3.25}, {"2", {'2'}, u" 3.25000E+00", 0, u"", 3.25}},
       0,
       1},
      {"5 in front of a dynamic number",
       itDynamic,
       dsDot,
       u'.',
       -12,
       0,
       0,
       {{"Home", Home, u"-12", 0, u"", -12}, {"5", {'5'}, u"-12", 0, u"", -12}},
       0,
       1},
      {"the comma under dsDot",
       itExp,
       dsDot,
       u'.',
       3.25,
       0,
       12,
       {{"7", {'7'}, u"7", 1, u"", 7},
        {",", Comma, u"7", 1, u"", 7},
        {"5", {'5'}, u"75", 2, u"", 75}},
       2,
       1},
      {"the point under dsComma",
       itDynamic,
       dsComma,
       u'.',
       3,
       0,
       1,
       {{"7", {'7'}, u"7", 1, u"", 7},
        {".", Point, u"7", 1, u"", 7},
        {"5", {'5'}, u"75", 2, u"", 75}},
       2,
       1},
      {"the comma under dsComma",
       itExp,
       dsComma,
       u'.',
       3.25,
       0,
       12,
       {{"7", {'7'}, u"7", 1, u"", 7},
        {",", Comma, u"7,", 2, u"", 7},
        {"5", {'5'}, u"7,5", 3, u"", 7.5}},
       3,
       0},
      {"an exponent typed",
       itExp,
       dsDot,
       u'.',
       3.25,
       0,
       12,
       {{"1", {'1'}, u"1", 1, u"", 1},
        {"E", {'E'}, u"1E", 2, u"", 1},
        {"-", Minus, u"1E-", 3, u"", 1},
        {"5", {'5'}, u"1E-5", 4, u"", 1e-5}},
       4,
       0},
  };
  RunEditCases(cases);
}

// The numeric pad's decimal key enters the separator the setting admits: the point under
// dsDot and under dsSystem with a point locale, the comma under dsComma and under dsSystem
// with a comma locale, the comma under dsBoth. 7 5 [pad] 5 over the selected text of
// Value := 0: itFloat "75.5", itFixPoint "75.50" (the separator typed into "75.00" is a second
// one: the caret goes behind it with a beep, and the 5 overwrites the selected 0); 75.5.
TEST_F(NumIO2, NumericPadDecimalKeyEntersTheSeparatorTheSettingAdmits) {
  struct Setting {
    TDecPSep Sep;
    Char Locale;
    const char16_t* Float;
    const char16_t* Fixed;
  };
  const Setting settings[] = {{dsDot, u'.', u"75.5", u"75.50"},
                              {dsComma, u'.', u"75,5", u"75,50"},
                              {dsSystem, u'.', u"75.5", u"75.50"},
                              {dsSystem, u',', u"75,5", u"75,50"},
                              {dsBoth, u'.', u"75,5", u"75.50"}};
  for (const Setting& st : settings)
    for (const TInFormat format : {itFloat, itFixPoint}) {
      SCOPED_TRACE(testing::Message() << "separator " << int(st.Sep) << " locale "
                                      << char(st.Locale) << " format " << int(format));
      const test::ScopedValue locale(FormatSettings.DecimalSeparator, st.Locale);
      TNumIO2& n = Add();
      ShowForm();
      n.SetBeep(true);
      n.SetDecPlaceSep(st.Sep);
      n.SetInputFormat(format);
      n.SetValue(0);
      n.SetFocus();
      n.SetSelBegin(0);
      n.SetSelEnd(Length(n.Text()));
      Desk().ClearBeepLog();
      for (const Word k : {Word('7'), Word('5'), Word(VK_DECIMAL), Word('5')}) Desk().PressKey(k);
      EXPECT_EQ(Text8(n.Text()), Text8(format == itFloat ? st.Float : st.Fixed));
      EXPECT_EQ(n.Value(), 75.5);
      EXPECT_EQ(Desk().BeepLog().size(), format == itFixPoint ? 1u : 0u);
      delete &n;
    }
}

// Every input format under every separator setting (dsSystem under a point and a comma
// locale): a number typed over the whole text that Value := 1 wrote. The separator key is the
// one the setting admits (the numeric pad's decimal key, a comma, under dsBoth). Values by
// hand: -2.5; itInt -25; itHex 1F = 31, itOct 17 = 15, itBin 101 = 5. In itFixPoint the
// separator typed into "-2.00" is a second one: the caret goes behind the point, one beep.
TEST_F(NumIO2, NumberTypedOverTheWrittenValueInEveryFormatAndSeparator) {
  struct Setting {
    TDecPSep Sep;
    Char Locale;
    Word SepKey;
  };
  const Setting settings[] = {{dsDot, u'.', VK_OEM_PERIOD},
                              {dsComma, u'.', VK_OEM_COMMA},
                              {dsSystem, u'.', VK_OEM_PERIOD},
                              {dsSystem, u',', VK_OEM_COMMA},
                              {dsBoth, u'.', VK_DECIMAL}};
  struct Typing {
    TInFormat Format;
    std::vector<Word> Keys;  // 0 stands for the separator key
    Double Value;
  };
  const Typing typings[] = {
      {itExp, {VK_OEM_MINUS, '2', 0, '5'}, -2.5},
      {itFloat, {VK_OEM_MINUS, '2', 0, '5'}, -2.5},
      {itFixPoint, {VK_OEM_MINUS, '2', 0, '5'}, -2.5},
      {itInt, {VK_OEM_MINUS, '2', '5'}, -25},
      {itHex, {'1', 'F'}, 31},
      {itOct, {'1', '7'}, 15},
      {itBin, {'1', '0', '1'}, 5},
      {itDynamic, {VK_OEM_MINUS, '2', 0, '5'}, -2.5},
  };
  for (const Setting& st : settings)
    for (const Typing& t : typings) {
      SCOPED_TRACE(testing::Message() << "separator " << int(st.Sep) << " locale "
                                      << char(st.Locale) << " format " << int(t.Format));
      const test::ScopedValue locale(FormatSettings.DecimalSeparator, st.Locale);
      TNumIO2& n = Add();
      ShowForm();
      n.SetBeep(true);
      n.SetDecPlaceSep(st.Sep);
      n.SetInputFormat(t.Format);
      n.SetValue(1);
      n.SetFocus();
      n.SetSelBegin(0);
      n.SetSelEnd(Length(n.Text()));
      HeadlessBackend().ClearBeepLog();
      for (const Word k : t.Keys) HeadlessBackend().PressKey(k == 0 ? st.SepKey : k);
      EXPECT_EQ(n.Value(), t.Value) << Text8(n.Text());
      EXPECT_TRUE(n.CheckValidity(n.Text())) << Text8(n.Text());
      EXPECT_EQ(HeadlessBackend().BeepLog().size(), t.Format == itFixPoint ? 1u : 0u);
      delete &n;
    }
}

// A range that excludes 0 (5 .. 10) does not restrict typing: a lone "-" and "0" are taken
// while a number is typed and read as 0, which lies outside (the warning colours show); so
// does -7. Value 8 is written first and all of it selected. Worked by hand:
// - itFloat: "-" (0, outside), "-7" (-7, outside), Home and Delete of the minus: "7" inside.
// - itFixPoint: "-", "-7.00" (caret 2 behind the 7), Home, Delete: "7.00" inside.
// - itFloat and itFixPoint: "0" alone: 0, outside; itFixPoint writes it "0.00".
TEST_F(NumIO2, RangeWithoutZeroDoesNotRestrictTyping) {
  struct Step {
    Word K;
    const char16_t* Text;
    bool Outside;
  };
  struct Case {
    const char* Name;
    TInFormat Format;
    std::vector<Step> Steps;
  };
  const Case cases[] = {
      {"float minus",
       itFloat,
       {{VK_OEM_MINUS, u"-", true},
        {'7', u"-7", true},
        {VK_HOME, u"-7", true},
        {VK_DELETE, u"7", false}}},
      {"fixed point minus",
       itFixPoint,
       {{VK_OEM_MINUS, u"-", true},
        {'7', u"-7.00", true},
        {VK_HOME, u"-7.00", true},
        {VK_DELETE, u"7.00", false}}},
      {"float zero", itFloat, {{'0', u"0", true}}},
      {"fixed point zero", itFixPoint, {{'0', u"0.00", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TNumIO2& n = Add();
    ShowForm();
    n.SetInputFormat(c.Format);
    n.SetRangeLow(5);
    n.SetRangeHigh(10);
    n.SetValue(8);
    n.SetFocus();
    n.SetSelBegin(0);
    n.SetSelEnd(Length(n.Text()));
    for (const Step& k : c.Steps) {
      SCOPED_TRACE(Text8(k.Text));
      HeadlessBackend().PressKey(k.K);
      EXPECT_EQ(Text8(n.Text()), Text8(k.Text));
      EXPECT_EQ(n.OutOfRange(), k.Outside);
    }
    delete &n;
  }
}

TEST_F(NumIO2, ClipboardKeys) {
  TNumIO2& n = Add();
  n.SetText(u"12.50");
  ShowForm();
  n.SetFocus();
  n.SetSelBegin(0);
  n.SetSelEnd(2);
  // Copy works on a read-only box; nothing else does there.
  n.SetReadOnly(true);
  Clipboard().SetAsText(u"old");
  Desk().PressKey('C', {ssCtrl});
  EXPECT_EQ(Text8(Clipboard().AsText()), "12");
  Desk().PressKey('7');
  Desk().PressKey('X', {ssCtrl});
  EXPECT_EQ(Text8(n.Text()), "12.50");
  EXPECT_EQ(Text8(Clipboard().AsText()), "12");
  // Ctrl+A selects the whole read-only text for copying.
  Desk().PressKey('A', {ssCtrl});
  Desk().PressKey('C', {ssCtrl});
  EXPECT_EQ(Text8(Clipboard().AsText()), "12.50");
  EXPECT_EQ(Changes, 0);
  n.SetReadOnly(false);
  n.SetSelBegin(0);
  n.SetSelEnd(0);
  // Paste at the caret: Home, Right puts it behind the 1.
  Clipboard().SetAsText(u"34");
  Desk().PressKey(VK_HOME);
  Desk().PressKey(VK_RIGHT);
  Desk().PressKey('V', {ssCtrl});
  EXPECT_EQ(Text8(n.Text()), "1342.50");
  EXPECT_EQ(n.CaretPos(), 3);
  EXPECT_EQ(Changes, 1);
  // A paste that makes the text invalid is undone.
  Clipboard().SetAsText(u"x");
  Desk().PressKey('V', {ssCtrl});
  EXPECT_EQ(Text8(n.Text()), "1342.50");
  EXPECT_EQ(n.CaretPos(), 3);
  EXPECT_EQ(Changes, 1);
  // Cut of a selection: on the clipboard and gone from the text.
  n.SetSelBegin(1);
  n.SetSelEnd(3);
  Desk().PressKey('X', {ssCtrl});
  EXPECT_EQ(Text8(n.Text()), "12.50");
  EXPECT_EQ(Text8(Clipboard().AsText()), "34");
  EXPECT_EQ(n.CaretPos(), 1);
  EXPECT_EQ(Changes, 2);
  // The desktop's other clipboard keys: Ctrl+Insert copies (read-only too), Shift+Insert
  // pastes at the caret; Insert alone enters nothing.
  n.SetSelBegin(0);
  n.SetSelEnd(2);
  n.SetReadOnly(true);
  Desk().PressKey(VK_INSERT, {ssCtrl});
  EXPECT_EQ(Text8(Clipboard().AsText()), "12");
  n.SetReadOnly(false);
  n.SetSelBegin(2);
  Desk().PressKey(VK_INSERT, {ssShift});
  EXPECT_EQ(Text8(n.Text()), "1212.50");
  EXPECT_EQ(n.CaretPos(), 4);
  EXPECT_EQ(Changes, 3);
  Desk().PressKey(VK_INSERT);
  EXPECT_EQ(Text8(n.Text()), "1212.50");
  EXPECT_EQ(Changes, 3);
  // Shift+Delete cuts the selection; without one it deletes nothing.
  n.SetSelBegin(0);
  n.SetSelEnd(2);
  Clipboard().SetAsText(u"old");
  Desk().PressKey(VK_DELETE, {ssShift});
  EXPECT_EQ(Text8(n.Text()), "12.50");
  EXPECT_EQ(Text8(Clipboard().AsText()), "12");
  EXPECT_EQ(n.CaretPos(), 0);
  EXPECT_EQ(Changes, 4);
  Desk().PressKey(VK_DELETE, {ssShift});
  EXPECT_EQ(Text8(n.Text()), "12.50");
  EXPECT_EQ(Text8(Clipboard().AsText()), "12");
  EXPECT_EQ(Changes, 4);
}

// The desktop's clipboard keys do in the field what they do in the platform's edit box, with
// a selection and without one, also with clipboard text from other programs that ends with a
// line break or holds several lines (a single-line box takes the first): the same text and the
// same clipboard afterwards.
TEST_F(NumIO2, ClipboardKeysAsInTheEditBox) {
  const struct {
    const char* Name;
    Word Key;
    TShiftState Shift;
  } keys[] = {
      {"Ctrl+C", 'C', {ssCtrl}},
      {"Ctrl+X", 'X', {ssCtrl}},
      {"Ctrl+V", 'V', {ssCtrl}},
      {"Ctrl+Insert", VK_INSERT, {ssCtrl}},
      {"Shift+Insert", VK_INSERT, {ssShift}},
      {"Shift+Delete", VK_DELETE, {ssShift}},
  };
  TNumIO2& n = Add();
  auto* e = new TEdit(Form.get());
  e->SetParent(Form.get());
  e->SetBounds(8, 60, 200, 24);
  ShowForm();
  for (const auto& k : keys) {
    for (const char16_t* pasted : {u"7", u"7\n", u"7\r\n", u"7\r\n9\r\n"})
      for (const bool selected : {true, false}) {
        SCOPED_TRACE(std::string(k.Name) + (selected ? ", selection 1..3" : ", no selection") +
                     ", clipboard " + ::testing::PrintToString(Text8(pasted)));
        std::string text[2], clip[2];
        for (int i = 0; i < 2; ++i) {
          Clipboard().SetAsText(pasted);
          if (i == 0) {
            n.SetText(u"12.50");
            n.SetFocus();
            n.SetSelBegin(selected ? 1 : 2);
            n.SetSelEnd(selected ? 3 : 2);
          } else {
            e->SetText(u"12.50");
            e->SetFocus();
            e->SetSelStart(selected ? 1 : 2);
            e->SetSelLength(selected ? 2 : 0);
          }
          Desk().PressKey(k.Key, k.Shift);
          text[i] = Text8(i == 0 ? n.Text() : e->Text());
          clip[i] = Text8(Clipboard().AsText());
        }
        EXPECT_EQ(text[0], text[1]);
        EXPECT_EQ(clip[0], clip[1]);
      }
  }
}

// Left, Right and the copy keys leave the caret and the selection where the platform's edit
// box leaves them, after the same keys on the same text "1234": a selection 1..3 made
// forwards (caret at 3) or backwards (caret at 1), or none (caret at 2). By hand: Left and
// Right from a selection go to its start (1) and end (3) and select nothing; without one they
// move one place; Ctrl+C and Ctrl+Insert change nothing.
TEST_F(NumIO2, CaretKeysAndCopyAsInTheEditBox) {
  struct TCase {
    const char* Name;
    std::vector<Key> Keys;  // after Home
    Integer Caret, SelBegin, SelEnd;
  };
  const Key right{VK_RIGHT}, shiftRight{VK_RIGHT, {ssShift}}, shiftLeft{VK_LEFT, {ssShift}};
  const std::vector<Key> forwards{right, shiftRight, shiftRight};
  const std::vector<Key> backwards{right, right, right, shiftLeft, shiftLeft};
  const std::vector<Key> none{right, right};
  auto then = [](std::vector<Key> Keys, Key K) {
    Keys.push_back(K);
    return Keys;
  };
  const Key ctrlC{'C', {ssCtrl}}, ctrlInsert{VK_INSERT, {ssCtrl}};
  const TCase cases[] = {
      {"forwards, Left", then(forwards, {VK_LEFT}), 1, 1, 1},
      {"forwards, Right", then(forwards, {VK_RIGHT}), 3, 3, 3},
      {"backwards, Left", then(backwards, {VK_LEFT}), 1, 1, 1},
      {"backwards, Right", then(backwards, {VK_RIGHT}), 3, 3, 3},
      {"none, Left", then(none, {VK_LEFT}), 1, 1, 1},
      {"none, Right", then(none, {VK_RIGHT}), 3, 3, 3},
      {"forwards, Ctrl+C", then(forwards, ctrlC), 3, 1, 3},
      {"backwards, Ctrl+C", then(backwards, ctrlC), 1, 1, 3},
      {"forwards, Ctrl+Insert", then(forwards, ctrlInsert), 3, 1, 3},
      {"backwards, Ctrl+Insert", then(backwards, ctrlInsert), 1, 1, 3},
      {"none, Ctrl+C", then(none, ctrlC), 2, 2, 2},
  };
  TNumIO2& n = Add();
  n.SetInputFormat(itInt);
  auto* e = new TEdit(Form.get());
  e->SetParent(Form.get());
  e->SetBounds(8, 60, 200, 24);
  ShowForm();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    n.SetText(u"1234");
    n.SetFocus();
    Desk().PressKey(VK_HOME);
    for (const Key& k : c.Keys) Desk().PressKey(k.K, k.Shift);
    e->SetText(u"1234");
    e->SetFocus();
    Desk().PressKey(VK_HOME);
    for (const Key& k : c.Keys) Desk().PressKey(k.K, k.Shift);
    EXPECT_EQ(e->CaretPos(), c.Caret);
    EXPECT_EQ(e->SelStart(), c.SelBegin);
    EXPECT_EQ(e->SelStart() + e->SelLength(), c.SelEnd);
    EXPECT_EQ(n.CaretPos(), c.Caret);
    EXPECT_EQ(n.SelBegin(), c.SelBegin);
    EXPECT_EQ(n.SelEnd(), c.SelEnd);
    EXPECT_EQ(Text8(n.Text()), "1234");
  }
}

// The form's preview sees every key once, OnKeyDown, OnKeyPress and OnKeyUp of the field
// fire, and Tab moves the focus exactly once (to the second of three fields).
TEST_F(NumIO2, KeyPreviewAndTab) {
  std::vector<std::string> log;
  TNumIO2& a = Add(8);
  TNumIO2& b = Add(44);
  TNumIO2& c = Add(80);
  testing_util::LogKeyEvents(a, "A", log);
  testing_util::LogKeyEvents(b, "B", log);
  Form->SetKeyPreview(true);
  Form->OnKeyDown = [&log](TObject*, Word& k, TShiftState) {
    log.push_back("Form KeyDown " + std::to_string(k));
  };
  Form->OnKeyPress = [&log](TObject*, Char& k) {
    log.push_back("Form KeyPress " + std::string(1, static_cast<char>(k)));
  };
  ShowForm();
  a.SetFocus();
  log.clear();
  Desk().TypeText(u"1");
  EXPECT_EQ(Text8(a.Text()), "1");
  EXPECT_EQ(log, (std::vector<std::string>{"Form KeyDown 49", "A KeyDown 49 []", "Form KeyPress 1",
                                           "A KeyPress 1", "A KeyUp 49 []"}));
  log.clear();
  Desk().PressKey(VK_TAB);
  EXPECT_TRUE(b.Focused());
  EXPECT_FALSE(c.Focused());
  EXPECT_EQ(log, (std::vector<std::string>{"A OnExit", "B OnEnter", "B KeyUp 9 []"}));
  // Shift+Tab goes back to the previous field, also when Shift was held before the focus
  // came (Shift down once, then Tab twice: from C back to B, then to A).
  c.SetFocus();
  Desk().KeyDown(VK_SHIFT);
  Desk().PressKey(VK_TAB);
  EXPECT_TRUE(b.Focused());
  Desk().PressKey(VK_TAB);
  EXPECT_TRUE(a.Focused());
  Desk().KeyUp(VK_SHIFT);
  EXPECT_EQ(Text8(b.Text()), "");
}

// The Shift flag follows the key, also when it went down or up while another control had the
// keys: Shift+Tab out of a field (Shift released in the next one) leaves a 5 typed later a 5,
// and Shift pressed in another field and held while the focus comes back makes it a %.
TEST_F(NumIO2, ShiftPressedOrReleasedElsewhereCountsAsItIs) {
  const struct {
    const char* Name;
    bool DownInA;      // Shift goes down in A before Tab (else in B after it)
    const char* Text;  // A's text after 5 is typed there
  } cases[] = {{"released in the other field", true, "510"},
               {"pressed in the other field", false, "%10"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TNumIO2& a = Add(8);
    TNumIO2& b = Add(44);
    a.SetInputFormat(itDynamic);
    ShowForm();
    // The field shows "0" with the caret before it: 1 gives "10"; Home puts the caret in
    // front, where 5 gives "510" and % the binary number "%10".
    a.SetFocus();
    Desk().TypeText(u"1");
    ASSERT_EQ(Text8(a.Text()), "10");
    Desk().PressKey(VK_HOME);
    if (c.DownInA) Desk().KeyDown(VK_SHIFT);
    Desk().PressKey(VK_TAB);
    ASSERT_TRUE(b.Focused());
    if (c.DownInA) {
      Desk().KeyUp(VK_SHIFT);
    } else {
      Desk().KeyDown(VK_SHIFT);
    }
    a.SetFocus();
    Desk().PressKey('5');
    if (!c.DownInA) Desk().KeyUp(VK_SHIFT);
    EXPECT_EQ(Text8(a.Text()), c.Text);
    delete &a;
    delete &b;
  }
}

// The field takes keys, so it is a tab stop by default: between an edit box and a button,
// Tab from the edit box comes to the field and Tab from the field goes on to the button;
// Shift+Tab from the button comes back to it.
TEST_F(NumIO2, IsATabStopByDefault) {
  auto* edit = new TEdit(Form.get());
  edit->SetParent(Form.get());
  edit->SetBounds(8, 8, 100, 21);
  auto* n = new TNumIO2(Form.get());
  n->SetParent(Form.get());
  n->SetBounds(8, 40, 200, 28);
  auto* button = new TButton(Form.get());
  button->SetParent(Form.get());
  button->SetBounds(8, 80, 75, 25);
  EXPECT_TRUE(n->TabStop());
  ShowForm();
  edit->SetFocus();
  const struct {
    const char* Key;
    TShiftState Shift;
    TWinControl* Focused;
  } steps[] = {{"Tab", {}, n}, {"Tab", {}, button}, {"Shift+Tab", {ssShift}, n}};
  for (const auto& k : steps) {
    SCOPED_TRACE(k.Key);
    Desk().PressKey(VK_TAB, k.Shift);
    EXPECT_EQ(Screen().ActiveControl(), k.Focused);
  }
  // Keys typed now reach the field.
  Desk().TypeText(u"12");
  EXPECT_EQ(Text8(n->Text()), "12");
}

// ---- mouse ---------------------------------------------------------------------------------

// Default geometry: B0 = 35 + 80 + 3 = 118, the buttons span x 119 .. 135 inside; ButHeight
// 28, so y 1 .. 14 is the up and 15 .. 27 the down button. Ctrl+Up and Ctrl+Down do the same
// from the keyboard.
TEST_F(NumIO2, SpinButtons) {
  struct Case {
    std::vector<Double> Pivots;
    Double Start;
    bool Up;
    Double Expected;
  };
  const Case cases[] = {
      {{1, 2, 5, 10}, 2, true, 5},   {{1, 2, 5, 10}, 2, false, 1},
      {{1, 2, 5, 10}, 3, true, 5},   {{1, 2, 5, 10}, 3, false, 2},
      {{1, 2, 5, 10}, 0, true, 1},   {{1, 2, 5, 10}, 20, false, 10},
      {{1, 2, 5, 10}, 10, true, 10}, {{}, 999.5, true, 1000},
      {{}, 0.5, false, 0},           {{}, 10, true, 11},
  };
  TNumIO2& n = Add();
  n.SetButVisible(true);
  ShowForm();
  n.SetFocus();
  for (const bool byKey : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << c.Start << (c.Up ? " up" : " down") << (byKey ? " by key" : " by click"));
      n.ButtonPivots = c.Pivots;
      n.SetText(u"");
      n.SetValue(c.Start);
      Changes = 0;
      Desk().AdvanceTime(600);  // no double click with the previous case
      if (byKey) {
        Desk().PressKey(c.Up ? VK_UP : VK_DOWN, {ssCtrl});
      } else {
        Desk().Click(n, 127, c.Up ? 5 : 20);
      }
      EXPECT_DOUBLE_EQ(n.Value(), c.Expected);
      EXPECT_EQ(Changes, 1);
    }
    EXPECT_EQ(Text8(n.Text()), "11.00");
  }
  // Read-only: the buttons and their keys do nothing.
  n.SetReadOnly(true);
  Desk().AdvanceTime(600);
  Desk().Click(n, 127, 5);
  Desk().PressKey(VK_UP, {ssCtrl});
  EXPECT_EQ(n.Value(), 11.0);
}

// With the gauge (height 8, top margin 3): S = 12, the gauge strip starts below y = 28 - 12 =
// 16; the gauge spans x 35 .. 117 (width 82). X = 76 is 41 / 82 of the way: 500.
TEST_F(NumIO2, GaugeClicksAndDrags) {
  TNumIO2& n = Add();
  n.SetGaugeVisible(true);
  std::vector<std::string> gauge;
  n.OnGaugeChange = [&gauge](TObject*, TShiftState s, Double v) {
    gauge.push_back(testing_util::ShiftText(s) + " " + std::to_string(v));
  };
  ShowForm();
  Desk().Click(n, 76, 22);
  EXPECT_EQ(n.Value(), 500.0);
  EXPECT_EQ(Changes, 1);  // at mouse-up
  EXPECT_TRUE(gauge.empty());
  Desk().AdvanceTime(600);
  Desk().Click(n, 117, 22);
  EXPECT_EQ(n.Value(), 1000.0);
  Desk().AdvanceTime(600);
  Desk().Click(n, 118, 22);  // beyond the gauge: nothing
  EXPECT_EQ(n.Value(), 1000.0);
  EXPECT_EQ(Changes, 2);
  // A drag one pixel left of the gauge still sets RangeLow; two pixels do not reach it.
  Desk().AdvanceTime(600);
  Desk().MouseDown(n, mbLeft, 76, 22);
  Desk().MouseMove(n, 34, 22);
  EXPECT_EQ(n.Value(), 0.0);
  n.SetValue(300);
  Desk().MouseMove(n, 33, 22);
  EXPECT_EQ(n.Value(), 300.0);
  Desk().MouseMove(n, 118, 22);  // one pixel right of the gauge: RangeHigh
  EXPECT_EQ(n.Value(), 1000.0);
  Desk().MouseUp(n, mbLeft, 118, 22);
  EXPECT_EQ(Changes, 3);
  EXPECT_EQ(gauge, (std::vector<std::string>{"[L] 0.000000", "[L] 1000.000000"}));
  // Stop values: the nearest one.
  n.ButtonPivots = {100, 400, 900};
  Desk().AdvanceTime(600);
  Desk().Click(n, 52, 22);  // 17 / 82 * 1000 = 207.3: nearest 100
  EXPECT_EQ(n.Value(), 100.0);
  Desk().AdvanceTime(600);
  Desk().Click(n, 64, 22);  // 29 / 82 * 1000 = 353.7: nearest 400
  EXPECT_EQ(n.Value(), 400.0);
  // Read-only: nothing.
  n.SetReadOnly(true);
  Desk().AdvanceTime(600);
  Desk().Click(n, 117, 22);
  EXPECT_EQ(n.Value(), 400.0);
}

// Width 200: F0 = 35 + 80 + 30 + 8 = 153; the box spans x 154 .. 168, y 5 .. 19 inside. Space
// on the focused field acts as a click on the box.
TEST_F(NumIO2, FreezeBox) {
  TNumIO2& n = Add();
  n.SetFreezeBoxVisible(true);
  n.SetHideInputOnFreeze(true);
  n.SetValue(5);
  ShowForm();
  Desk().Click(n, 161, 12);
  EXPECT_TRUE(n.FreezeBoxChecked());
  EXPECT_TRUE(n.ReadOnly());
  EXPECT_TRUE(n.HideInputEditor());
  EXPECT_EQ(Changes, 1);
  n.SetFocus();
  Desk().PressKey('7');
  EXPECT_EQ(Text8(n.Text()), "5.00");
  // It works while read-only.
  Desk().AdvanceTime(600);
  Desk().Click(n, 161, 12);
  EXPECT_FALSE(n.FreezeBoxChecked());
  EXPECT_FALSE(n.ReadOnly());
  EXPECT_FALSE(n.HideInputEditor());
  EXPECT_EQ(Changes, 2);
  Desk().AdvanceTime(600);
  Desk().Click(n, 153, 12);  // on the edge: outside
  EXPECT_FALSE(n.FreezeBoxChecked());
  n.SetFreezeBoxChecked(true);
  EXPECT_TRUE(n.ReadOnly());
  // Space: cleared, checked again (also while read-only), and without the box nothing.
  n.SetFocus();
  for (const bool checked : {false, true}) {
    Desk().PressKey(VK_SPACE, {}, u' ');
    EXPECT_EQ(n.FreezeBoxChecked(), checked);
    EXPECT_EQ(n.ReadOnly(), checked);
  }
  EXPECT_EQ(Changes, 4);
  n.SetFreezeBoxVisible(false);
  Desk().PressKey(VK_SPACE, {}, u' ');
  EXPECT_TRUE(n.FreezeBoxChecked());
  EXPECT_EQ(Changes, 4);
}

TEST_F(NumIO2, MouseSelectionAndAreaCode) {
  TNumIO2& n = Add();
  n.SetAlignment(taLeftJustify);
  n.SetText(u"12345");
  ShowForm();
  const Integer x1 = n.CharPosToXCoords(1), x4 = n.CharPosToXCoords(4);
  EXPECT_EQ(n.XCoordsToCharPos(x1), 1);
  EXPECT_EQ(n.XCoordsToCharPos(x4), 4);
  Desk().MouseDown(n, mbLeft, x1, 10);
  EXPECT_EQ(n.CaretPos(), 1);
  Desk().MouseMove(n, x4, 10);
  EXPECT_EQ(n.SelBegin(), 1);
  EXPECT_EQ(n.SelEnd(), 4);
  EXPECT_EQ(n.CaretPos(), 4);
  EXPECT_EQ(n.MouseAreaCode(), 1);
  Desk().MouseUp(n, mbLeft, x4, 10);
  Desk().MouseMove(n, 20, 10);
  EXPECT_EQ(n.MouseAreaCode(), 0);
  Desk().MouseMove(n, 116, 10);
  EXPECT_EQ(n.MouseAreaCode(), 2);
  // A click far right of the text puts the caret behind the last character.
  Desk().AdvanceTime(600);
  Desk().Click(n, 114, 10);
  EXPECT_EQ(n.CaretPos(), 5);
  // The caret stays within a shorter new text.
  n.SetValue(1);
  EXPECT_EQ(Text8(n.Text()), "1.00");
  EXPECT_EQ(n.CaretPos(), 4);
  n.SetText(u"");
  EXPECT_EQ(n.XCoordsToCharPos(60), 0);
}

// Shift with Home, End and the arrows selects from the caret, as a drag of the mouse does, so
// that the keyboard can select what Ctrl+C copies and a typed digit replaces. The expected
// selections are worked by hand on "12345" (positions 0 .. 5 between the characters); in
// fixed point the digit the field selects behind the caret is no anchor.
TEST_F(NumIO2, ShiftWithTheCaretKeysSelectsAsADragDoes) {
  const Key Home{VK_HOME}, End{VK_END}, Right{VK_RIGHT}, Left{VK_LEFT};
  const Key SHome{VK_HOME, {ssShift}}, SEnd{VK_END, {ssShift}};
  const Key SRight{VK_RIGHT, {ssShift}}, SLeft{VK_LEFT, {ssShift}};
  const Key SUp{VK_UP, {ssShift}}, SDown{VK_DOWN, {ssShift}};
  const Key CtrlA{'A', {ssCtrl}};
  const struct {
    const char* Name;
    TInFormat Format;
    const char16_t* Text;
    std::vector<Key> Keys;
    Integer SelBegin, SelEnd, Caret;  // -1, -1: nothing selected
    const char* Copied;               // Ctrl+C afterwards
  } cases[] = {
      {"Home, Shift+End: all", itFloat, u"12345", {Home, SEnd}, 0, 5, 5, "12345"},
      {"End, Shift+Home: all", itFloat, u"12345", {End, SHome}, 0, 5, 0, "12345"},
      {"two Shift+Left from the end", itFloat, u"12345", {End, SLeft, SLeft}, 3, 5, 3, "45"},
      {"Shift+Right twice from 1", itFloat, u"12345", {Home, Right, SRight, SRight}, 1, 3, 3, "23"},
      {"and back one", itFloat, u"12345", {Home, Right, SRight, SRight, SLeft}, 1, 2, 2, "2"},
      {"across the anchor", itFloat, u"12345", {Home, Right, Right, SEnd, SHome}, 0, 2, 0, "12"},
      {"Shift+Up and Shift+Down as Left and Right",
       itFloat,
       u"12345",
       {End, Left, SUp, SUp, SDown},
       3,
       4,
       3,
       "4"},
      {"a plain Left ends the selection at its start",
       itFloat,
       u"12345",
       {Home, SEnd, Left},
       -1,
       -1,
       0,
       "old"},
      {"fixed point, caret in the decimals",
       itFixPoint,
       u"3.25",
       {End, Left, Left, SHome},
       0,
       2,
       0,
       "3."},
      // Ctrl+A selects the whole text with the caret behind it, as the desktop's edit boxes do.
      {"Ctrl+A: all", itFloat, u"12345", {Home, Right, CtrlA}, 0, 5, 5, "12345"},
      {"Ctrl+A in fixed point", itFixPoint, u"3.25", {End, Left, CtrlA}, 0, 4, 4, "3.25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Form = std::make_unique<TForm>();
    Form->SetBounds(100, 100, 400, 240);
    TNumIO2& n = Add();
    n.SetInputFormat(c.Format);
    n.SetFixPointDecPlaces(2);
    n.SetText(c.Text);
    ShowForm();
    n.SetFocus();
    for (const Key& k : c.Keys) Desk().PressKey(k.K, k.Shift);
    if (c.SelBegin < 0) {
      EXPECT_EQ(n.SelBegin(), n.SelEnd());
    } else {
      EXPECT_EQ(n.SelBegin(), c.SelBegin);
      EXPECT_EQ(n.SelEnd(), c.SelEnd);
    }
    EXPECT_EQ(n.CaretPos(), c.Caret);
    Clipboard().SetAsText(u"old");
    Desk().PressKey('C', {ssCtrl});
    EXPECT_EQ(Text8(Clipboard().AsText()), c.Copied);
    EXPECT_EQ(Text8(n.Text()), Text8(c.Text));
  }
}

// ---- caret timer ---------------------------------------------------------------------------

TEST_F(NumIO2, CaretBlinksWhileFocused) {
  TNumIO2& n = Add();
  n.SetHeight(28);
  std::vector<std::string> log;
  auto* other = new TLoggingControl(Form.get(), Form.get(), "O", log, Bounds(8, 100, 20, 20));
  ShowForm();
  EXPECT_EQ(Desk().TimerCount(), 1);
  // Empty text, centred: caret offset k = (80 - 0) div 2 + 1 = 41, column 35 + 41 = 76.
  auto caret = [&] { return Pixels(n).GetPixel(76, 10) == clBlack; };
  Desk().AdvanceTime(600);
  Desk().Click(n, 60, 10);  // focuses and restarts the timer
  ASSERT_TRUE(n.Focused());
  EXPECT_TRUE(caret());
  std::vector<bool> phases;
  for (int i = 0; i < 4; ++i) {
    Desk().AdvanceTime(500);
    phases.push_back(caret());
  }
  EXPECT_EQ(phases, (std::vector<bool>{false, true, false, true}));
  other->SetFocus();
  EXPECT_EQ(Desk().TimerCount(), 1);
  Desk().AdvanceTime(499);
  EXPECT_TRUE(caret());
  Desk().AdvanceTime(1);  // the first tick after the focus left stops the timer
  EXPECT_FALSE(caret());
  EXPECT_EQ(Desk().TimerCount(), 0);
  Desk().AdvanceTime(600);
  Desk().Click(n, 60, 10);
  EXPECT_EQ(Desk().TimerCount(), 1);
  EXPECT_TRUE(caret());
  // ReadOnly stops it and hides the caret; clearing it starts it again.
  n.SetReadOnly(true);
  EXPECT_EQ(Desk().TimerCount(), 0);
  EXPECT_FALSE(caret());
  n.SetReadOnly(false);
  EXPECT_EQ(Desk().TimerCount(), 1);
  EXPECT_TRUE(caret());
  n.SetBlockKbdInput(true);
  EXPECT_EQ(Desk().TimerCount(), 0);
  n.SetBlockKbdInput(false);
  EXPECT_EQ(Desk().TimerCount(), 1);
  delete other;
}

TEST_F(NumIO2, RefusedTimers) {
  const Integer windows = Desk().WindowCount();
  Desk().SetRefuseTimers(true);
  KYT_EXPECT_RAISES(TNumIO2(Form.get()), EKYTNumIO2Error, "Component \"\": no timer available");
  EXPECT_EQ(Desk().WindowCount(), windows);
  EXPECT_EQ(Desk().TimerCount(), 0);
  EXPECT_EQ(Form->ComponentCount(), 0);
  Desk().SetRefuseTimers(false);
  TNumIO2& n = Add();
  n.SetName(u"Entry");
  Desk().SetRefuseTimers(true);
  KYT_EXPECT_RAISES(n.UpdateTimer(), EKYTNumIO2Error, "Component \"Entry\": no timer available");
  Desk().SetRefuseTimers(false);
}

// ---- painting ------------------------------------------------------------------------------

// Rows of the surface region X0..X1, Y0..Y1 as characters: y yellow (the outer background of
// these tests), g grey, b black, w white, s silver, n navy, ? anything else.
std::vector<std::string> Region(const TBitmap& b, Integer X0, Integer Y0, Integer X1, Integer Y1) {
  std::vector<std::string> rows;
  for (Integer y = Y0; y <= Y1; ++y) {
    std::string r;
    for (Integer x = X0; x <= X1; ++x) {
      const TColor c = b.GetPixel(x, y);
      r += c == clYellow   ? 'y'
           : c == clGray   ? 'g'
           : c == clBlack  ? 'b'
           : c == clWhite  ? 'w'
           : c == clSilver ? 's'
           : c == clNavy   ? 'n'
                           : '?';
    }
    rows.push_back(r);
  }
  return rows;
}

int CountColor(const TBitmap& b, TRect R, TColor C) {
  int n = 0;
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x) n += b.GetPixel(x, y) == C;
  return n;
}

class NumIO2Paint : public NumIO2 {
 protected:
  // A small field: LeftSpace 2, TextBoxWidth 10, no number, yellow outside the box.
  TNumIO2& Small(Integer Width, Integer Height) {
    TNumIO2& n = Add(8, Width);
    n.SetHeight(Height);
    n.SetLeftSpace(2);
    n.SetTextBoxWidth(10);
    n.SetHideInputEditor(true);
    n.SetColorOutBG(clYellow);
    return n;
  }
};

// The lowered frame of the text box from (2, 0) to (14, 18), worked by hand from the rule:
// grey outline of (2,0)..(12,16) around the white box, black (3,15)-(3,1)-(12,1) without the
// last point, white (3,17)-(13,17)-(13,0) without the last point.
TEST_F(NumIO2Paint, BoxFrame) {
  TNumIO2& n = Small(40, 18);
  ShowForm();
  const std::vector<std::string> expected = {
      "yygggggggggggyyy", "yygbbbbbbbbbgwyy", "yygbwwwwwwwwgwyy", "yygbwwwwwwwwgwyy",
      "yygbwwwwwwwwgwyy", "yygbwwwwwwwwgwyy", "yygbwwwwwwwwgwyy", "yygbwwwwwwwwgwyy",
      "yygbwwwwwwwwgwyy", "yygbwwwwwwwwgwyy", "yygbwwwwwwwwgwyy", "yygbwwwwwwwwgwyy",
      "yygbwwwwwwwwgwyy", "yygbwwwwwwwwgwyy", "yygbwwwwwwwwgwyy", "yygbwwwwwwwwgwyy",
      "yygggggggggggwyy", "yyywwwwwwwwwwwyy"};
  EXPECT_EQ(Region(Pixels(n), 0, 0, 15, 17), expected);
}

// Spin buttons at B0 = 2 + 10 + 3 = 15, width 8, height 18 (half 9, centre column 20), worked
// by hand: grey rectangle (15,0)..(23,16) filled silver and the grey divider at y 8; white
// lines (16,15)-(16,9)-(23,9) and (16,7)-(16,1)-(23,1), black (16,17)-(24,17)-(24,1), each
// without its end point; arrows of 2, 4 and 6 pixels at y 3, 4, 5 (up) and 13, 12, 11 (down).
TEST_F(NumIO2Paint, SpinButtons) {
  TNumIO2& n = Small(40, 18);
  n.SetButVisible(true);
  n.SetButSpace(3);
  n.SetButWidth(8);
  ShowForm();
  ASSERT_EQ(n.ButHeight(), 18);
  const std::vector<std::string> expected = {
      "gggggggggy", "gwwwwwwwgy", "gwssssssgb", "gwssbbssgb", "gwsbbbbsgb", "gwbbbbbbgb",
      "gwssssssgb", "gwssssssgb", "gggggggggb", "gwwwwwwwgb", "gwssssssgb", "gwbbbbbbgb",
      "gwsbbbbsgb", "gwssbbssgb", "gwssssssgb", "gwssssssgb", "gggggggggb", "ybbbbbbbbb"};
  EXPECT_EQ(Region(Pixels(n), 15, 0, 24, 17), expected);
  // Read-only: grey arrows.
  n.SetReadOnly(true);
  EXPECT_EQ(Pixels(n).GetPixel(19, 3), clGray);
  EXPECT_EQ(Pixels(n).GetPixel(22, 11), clGray);
}

// Gauge of height 8 and top margin 3 on a control 30 high: S = 12, G0 = 21, x 2 .. 12. Value
// 4 of 0 .. 10: the bar is Round(10 * 0.4) = 4 columns (x 2..5) of navy on silver. Lowered:
// grey outline (2,21)..(11,28), black (3,27)-(3,22)-(11,22) and white (3,29)-(12,29)-(12,21),
// each without its end point.
TEST_F(NumIO2Paint, Gauge) {
  TNumIO2& n = Small(120, 30);
  n.SetGaugeVisible(true);
  n.SetGaugeLeftMargin(2);
  n.SetGaugeWidth(10);
  n.SetRangeHigh(10);
  n.SetValue(4);
  ShowForm();
  const std::vector<std::string> expected = {"ggggggggggy", "gbbbbbbbbgw", "gbnnsssssgw",
                                             "gbnnsssssgw", "gbnnsssssgw", "gbnnsssssgw",
                                             "gbnnsssssgw", "ggggggggggw", "ywwwwwwwwww"};
  EXPECT_EQ(Region(Pixels(n), 2, 21, 12, 29), expected);
  // Read-only: a grey bar.
  n.SetReadOnly(true);
  EXPECT_EQ(Pixels(n).GetPixel(4, 24), clGray);
  // The text box ends above the gauge strip (y 0 .. 18).
  EXPECT_EQ(Pixels(n).GetPixel(13, 17), clWhite);
  EXPECT_EQ(Pixels(n).GetPixel(13, 18), clYellow);
}

// Freeze box of size 12 at F0 = 2 + 10 + 0 + 8 = 20, top 2, checked, worked by hand: the
// lowered frame of (20,2)..(32,14) around the white box, and the tick (22,9)-(24,11)-(30,5)
// and (23,9)-(25,11)-(31,5) in black over it (centre (26, 8)).
TEST_F(NumIO2Paint, FreezeBox) {
  TNumIO2& n = Small(60, 18);
  n.SetFreezeBoxVisible(true);
  n.SetFreezeBoxLeft(0);
  n.SetFreezeBoxSize(12);
  n.SetFreezeBoxTop(2);
  n.SetFreezeBoxChecked(true);
  ShowForm();
  const std::vector<std::string> expected = {"gggggggggggy", "gbbbbbbbbbgw", "gbwwwwwwwwgw",
                                             "gbwwwwwwwwgw", "gbwwwwwwwbbw", "gbwwwwwwbbgw",
                                             "gbwwwwwbbwgw", "gbbbwwbbwwgw", "gbwbbbbwwwgw",
                                             "gbwwbbwwwwgw", "gggggggggggw", "ywwwwwwwwwww"};
  EXPECT_EQ(Region(Pixels(n), 20, 2, 31, 13), expected);
  // Frozen: the text box is silver.
  EXPECT_EQ(Pixels(n).GetPixel(6, 8), clSilver);
}

// The caret is a black column one pixel left of the character position CharPosToXCoords
// gives: LeftSpace + TextWidth(text before the caret) + 3 for a left-aligned number, from
// y = 3 to H - S - 4.
TEST_F(NumIO2Paint, CaretColumnFollowsTheTextWidth) {
  TNumIO2& n = Add();
  n.Font().SetQuality(fqNonAntialiased);
  n.SetAlignment(taLeftJustify);
  n.SetText(u"12.5");
  ShowForm();
  n.SetFocus();
  n.SetSelBegin(2);
  TBitmap measure(1, 1);
  measure.Canvas().Font().Assign(&n.Font());
  const Integer x = 35 + measure.Canvas().TextWidth(u"12") + 3;
  EXPECT_EQ(n.CharPosToXCoords(2), x + 1);
  for (Integer y = 3; y <= 24; ++y) EXPECT_EQ(Pixels(n).GetPixel(x, y), clBlack) << y;
  EXPECT_NE(Pixels(n).GetPixel(x, 2), clBlack);
  EXPECT_NE(Pixels(n).GetPixel(x, 25), clBlack);
  // No caret at offset TextBoxWidth or beyond (a number longer than the box).
  n.SetText(u"123456789012345678901234567890");
  n.SetSelBegin(30);
  EXPECT_GT(measure.Canvas().TextWidth(n.Text()) + 3, 80);
  EXPECT_EQ(CountColor(Pixels(n), {35 + 79, 3, 35 + 80, 25}, clBlack), 0);
}

// Warning, frozen and disabled colours. The probe (40, 4) lies in the box, above the number.
TEST_F(NumIO2Paint, WarningFrozenAndDisabledColours) {
  TNumIO2& n = Add();
  n.Font().SetQuality(fqNonAntialiased);
  n.SetLeftText(u"Ab");
  n.SetValue(500);
  ShowForm();
  const TRect box{38, 3, 114, 25}, left{0, 0, 35, 28};
  auto probe = [&] { return Pixels(n).GetPixel(40, 4); };
  EXPECT_EQ(probe(), clWhite);
  EXPECT_GT(CountColor(Pixels(n), box, clBlack), 0);
  EXPECT_GT(CountColor(Pixels(n), left, clBlack), 0);
  n.SetValue(5000);
  EXPECT_EQ(probe(), static_cast<TColor>(0x88FFF0));
  EXPECT_GT(CountColor(Pixels(n), box, clRed), 0);
  n.SetColorWarnBG(clAqua);
  EXPECT_EQ(probe(), clAqua);
  n.SetFreezeBoxChecked(true);
  EXPECT_EQ(probe(), clSilver);
  EXPECT_EQ(CountColor(Pixels(n), box, clRed), 0);
  EXPECT_GT(CountColor(Pixels(n), box, clGray), 0);
  n.SetFreezeBoxChecked(false);
  n.SetEnabled(false);
  EXPECT_EQ(probe(), clSilver);
  EXPECT_EQ(CountColor(Pixels(n), box, clRed), 0);
  EXPECT_GT(CountColor(Pixels(n), box, clGray), 0);
  // The left text twice: white one pixel right and down, then grey.
  EXPECT_EQ(CountColor(Pixels(n), left, clBlack), 0);
  EXPECT_GT(CountColor(Pixels(n), left, clWhite), 0);
  EXPECT_GT(CountColor(Pixels(n), left, clGray), 0);
}

// The selection is inverted only while the field has the focus, unless HideSelection is off.
TEST_F(NumIO2Paint, SelectionShownWithTheFocus) {
  TNumIO2& n = Add();
  n.SetAlignment(taLeftJustify);
  n.SetText(u"12.5");
  std::vector<std::string> log;
  auto* other = new TLoggingControl(Form.get(), Form.get(), "O", log, Bounds(8, 100, 20, 20));
  ShowForm();
  other->SetFocus();
  n.SetSelBegin(0);
  n.SetSelEnd(2);
  const Integer x = n.CharPosToXCoords(1);
  EXPECT_EQ(Pixels(n).GetPixel(x, 4), clWhite);
  n.SetHideSelection(false);
  EXPECT_EQ(Pixels(n).GetPixel(x, 4), clBlack);
  n.SetHideSelection(true);
  n.SetFocus();
  n.SetSelEnd(2);
  EXPECT_EQ(Pixels(n).GetPixel(x, 4), clBlack);
  EXPECT_EQ(Pixels(n).GetPixel(n.CharPosToXCoords(3), 4), clWhite);  // outside the selection
  delete other;
}

// AutoSize gives the height of "E0" + 6 (at least 18), follows the font, and painting
// changes nothing.
TEST_F(NumIO2Paint, AutoSize) {
  TNumIO2& n = Add();
  ShowForm();
  TBitmap measure(1, 1);
  auto expected = [&] {
    measure.Canvas().Font().Assign(&n.Font());
    return std::max(measure.Canvas().TextHeight(u"E0") + 6, 18);
  };
  n.SetAutoSize(true);
  EXPECT_EQ(n.Height(), expected());
  n.Font().SetHeight(-30);
  EXPECT_GT(expected(), 30);
  EXPECT_EQ(n.Height(), expected());
  n.SetHeight(100);
  EXPECT_EQ(n.Height(), expected());
  Application().ProcessMessages();
  TBitmap before;
  before.Assign(const_cast<TBitmap*>(&Pixels(n)));
  n.Paint();
  n.Paint();
  EXPECT_EQ(n.Height(), expected());
  ASSERT_EQ(Pixels(n).Height(), before.Height());
  EXPECT_EQ(CountColor(before, {0, 0, 1, 1}, Pixels(n).GetPixel(0, 0)), 1);
  for (Integer y = 0; y < before.Height(); ++y)
    for (Integer x = 0; x < before.Width(); ++x)
      ASSERT_EQ(Pixels(n).GetPixel(x, y), before.GetPixel(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace kyt
