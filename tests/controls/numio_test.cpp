// TNumIO: typing sequences and their text, last valid text, change events and beeps; the
// conversion of texts by format and separator; the text written for a value; the setters,
// the design state, the internal-change flag and Assign. Expected values are worked by hand
// (hexadecimal, octal and binary values as Python's int(text, base) gives them).
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "controls/KYT_NumIO.h"
#include "platform/controls/forms.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/numtext.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// A shown form with one focused number box that counts its change events.
struct NumScene {
  std::unique_ptr<TForm> F = std::make_unique<TForm>();
  TNumIO* N = nullptr;
  int Changes = 0;
  explicit NumScene(TInFormat Format, Double Low = -1000, Double High = 1000,
                    TDecPSep Sep = dsDot) {
    F->SetBounds(0, 0, 300, 100);
    N = new TNumIO(F.get());
    N->SetBounds(10, 10, 120, 21);
    N->SetParent(F.get());
    N->SetInputFormat(Format);
    N->SetDecPlaceSep(Sep);
    N->SetRangeLow(Low);
    N->SetRangeHigh(High);
    N->OnChange = [this](TObject*) { ++Changes; };
    F->Show();
    N->SetFocus();
  }
  // Puts Text in as the application would, after two texts that leave the flag lowered ("0"
  // and "00" convert to 0 under every format and pass every range).
  void Start(const String& Text) {
    N->SetText(u"0");
    N->SetText(u"00");
    N->SetText(Text);
    Changes = 0;
    N->SetBeep(true);
  }
};

using Act = std::function<void(THeadlessBackend&)>;
Act Type(const char16_t* Text) {
  return [Text](THeadlessBackend& D) { D.TypeText(Text); };
}
Act Key(Word K, TShiftState S = {}) {
  return [K, S](THeadlessBackend& D) { D.PressKey(K, S); };
}

Act Paste(const char16_t* Text) {
  return [Text](THeadlessBackend& D) {
    Clipboard().SetAsText(Text);
    D.PressKey('V', {ssCtrl});
  };
}

class NumIO : public testing_util::ControlsTest {};

struct TypingCase {
  const char* Name;
  TInFormat Format;
  Double Low, High;
  TDecPSep Sep;
  const char16_t* Before;
  std::vector<Act> Acts;
  const char16_t* After;
  const char16_t* LastValid;
  int Changes;
  int Beeps;
};

TEST_F(NumIO, TypingKeepsTheLastValidText) {
  const TypingCase cases[] = {
      // "12x" does not convert: 12 comes back, with one beep and no change event.
      {"letter refused",
       itFloat,
       -1000,
       1000,
       dsDot,
       u"12",
       {Key(VK_END), Type(u"x")},
       u"12",
       u"12",
       0,
       1},
      // The empty text is taken: the box stands empty when made, and a new number is typed.
      {"all deleted",
       itFloat,
       -1000,
       1000,
       dsDot,
       u"12",
       {Key('A', {ssCtrl}), Key(VK_DELETE)},
       u"",
       u"",
       1,
       0},
      // Range 0..0: "05" is 5, outside; "0." is 0, which passes any range.
      {"zero range refuses 5",
       itFloat,
       0,
       0,
       dsDot,
       u"0",
       {Key(VK_END), Type(u"5")},
       u"0",
       u"0",
       0,
       1},
      {"zero range takes 0.",
       itFloat,
       0,
       0,
       dsDot,
       u"0",
       {Key(VK_END), Type(u".")},
       u"0.",
       u"0.",
       1,
       0},
      // Digits past 32 bits would wrap (int("800000001", 16) - 2^32 = 1): refused, typed
      // or pasted.
      {"hex digit past 32 bits",
       itHex,
       0,
       4294967295.0,
       dsDot,
       u"80000000",
       {Key(VK_END), Type(u"1")},
       u"80000000",
       u"80000000",
       0,
       1},
      {"hex pasted past 32 bits",
       itDynamic,
       0,
       4294967295.0,
       dsDot,
       u"0",
       {Key('A', {ssCtrl}), Paste(u"$123456789")},
       u"0",
       u"0",
       0,
       1},
      // Fixed point: 1 typed over the selected "100." of 100.00 would bring the decimals into
      // the whole part (1 and 00 is 100): refused, although deleting ".00" gives the same text.
      {"fixed point: a digit over the whole part and the point",
       itFixPoint,
       -1000,
       1000,
       dsDot,
       u"100.00",
       {Key(VK_HOME), Key(VK_RIGHT, {ssShift}), Key(VK_RIGHT, {ssShift}), Key(VK_RIGHT, {ssShift}),
        Key(VK_RIGHT, {ssShift}), Type(u"1")},
       u"100.00",
       u"100.00",
       0,
       1},
      // Range -10..10: 5 passes, 50 does not.
      {"range",
       itFloat,
       -10,
       10,
       dsDot,
       u"0",
       {Key('A', {ssCtrl}), Type(u"5"), Type(u"0")},
       u"5",
       u"5",
       1,
       1},
      // While the exponent is typed: 1.5e and 1.5e- are 1.5, 1.5e-3 is 0.0015.
      {"exponent typed",
       itExp,
       -1000,
       1000,
       dsDot,
       u"1.5",
       {Key(VK_END), Type(u"e-3")},
       u"1.5e-3",
       u"1.5e-3",
       3,
       0},
      // 1.5e3 = 1500 lies above 1000: the last valid "1.5e" comes back.
      {"exponent out of range",
       itExp,
       -1000,
       1000,
       dsDot,
       u"1.5",
       {Key(VK_END), Type(u"e3")},
       u"1.5e",
       u"1.5e",
       1,
       1},
      // An inner blank is refused; blanks only are 0.
      {"inner blank",
       itFloat,
       -1000,
       1000,
       dsDot,
       u"12",
       {Key(VK_HOME), Key(VK_RIGHT), Type(u" ")},
       u"12",
       u"12",
       0,
       1},
      {"blanks only",
       itFloat,
       -1000,
       1000,
       dsDot,
       u"5",
       {Key('A', {ssCtrl}), Type(u" ")},
       u" ",
       u" ",
       1,
       0},
      // "1.5" shows as 1.50; typing 7 gives 1.507, shown rounded as 1.51.
      {"fixed point rounds",
       itFixPoint,
       -1000,
       1000,
       dsDot,
       u"1.5",
       {Key(VK_END), Type(u"7")},
       u"1.51",
       u"1.507",
       1,
       0},
      // 12.50 is already in the fixed form; the x typed next is still checked.
      {"fixed point equal text",
       itFixPoint,
       -1000,
       1000,
       dsDot,
       u"1.5",
       {Key(VK_HOME), Key(VK_RIGHT), Type(u"2"), Key(VK_END), Type(u"x")},
       u"12.50",
       u"12.50",
       1,
       1},
      // The comma is no separator under dsDot; under dsBoth "3," is 3.
      {"comma under dsDot",
       itFloat,
       -1000,
       1000,
       dsDot,
       u"3",
       {Key(VK_END), Type(u",")},
       u"3",
       u"3",
       0,
       1},
      {"comma under dsBoth",
       itFloat,
       -1000,
       1000,
       dsBoth,
       u"3",
       {Key(VK_END), Type(u",")},
       u"3,",
       u"3,",
       1,
       0},
      // 2147483648 lies beyond 32 bits (it would wrap to -2147483648); 2147483647 does not.
      {"integer beyond 32 bits",
       itInt,
       -1e12,
       1e12,
       dsDot,
       u"214748364",
       {Key(VK_END), Type(u"8"), Key(VK_END), Type(u"7")},
       u"2147483647",
       u"2147483647",
       1,
       1},
      // A negative integer typed from its sign over a selected "5": "-" alone reads as 0 and
      // passes, then -1 and -12.
      {"integer typed from its minus sign",
       itInt,
       -1000,
       1000,
       dsDot,
       u"5",
       {Key('A', {ssCtrl}), Type(u"-12")},
       u"-12",
       u"-12",
       3,
       0},
      {"integer typed from its plus sign",
       itInt,
       -1000,
       1000,
       dsDot,
       u"5",
       {Key('A', {ssCtrl}), Type(u"+7")},
       u"+7",
       u"+7",
       2,
       0},
      // Hexadecimal digits only: FF (255) passes, G does not.
      {"hex digits", itHex, 0, 1e12, dsDot, u"F", {Key(VK_END), Type(u"fg")}, u"Ff", u"Ff", 1, 1},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.Name);
    NumScene s(c.Format, c.Low, c.High, c.Sep);
    s.Start(c.Before);
    Desk().ClearBeepLog();
    for (const Act& a : c.Acts) a(Desk());
    EXPECT_EQ(s.N->Text(), String(c.After));
    EXPECT_EQ(s.N->LastValidText(), String(c.LastValid));
    EXPECT_EQ(s.Changes, c.Changes);
    EXPECT_EQ(Desk().BeepLog(), std::vector<UINT>(static_cast<std::size_t>(c.Beeps), 0));
  }
}

// Fixed point typed over a selected text, key by key. Worked by hand (q: the position of the
// point in the last valid text as the box shows it, taken as a 0-based SelStart):
// - one decimal, 0 .. 100, over "40.0": "7" has no point, caret at q - 1 = 2, kept within "7"
//   at 1, shown "7.0" with the caret behind the 7; "5" gives "75.0"; "." gives "75..0", caret
//   at q = 3, refused: "75.0" with the caret behind the point; "5" gives "75.50", shown "75.5".
// - two decimals over "7.25": "7" shown "7.00", caret 1; "." refused, "7.00" with the caret
//   at 2; "2" gives "7.200", shown "7.20", caret 3; "5" gives "7.250", shown "7.25".
TEST_F(NumIO, FixedPointTypedOverASelectionKeepsTheCaretBehindWhatWasTyped) {
  struct Step {
    const char16_t* Key;
    const char16_t* Shown;
    Integer Caret;
    const char16_t* LastValid;
  };
  struct Case {
    const char* Name;
    Integer Decimals;
    Double Low, High;
    const char16_t* Before;
    std::vector<Step> Steps;
    Double Value;
    int Beeps;
  };
  const Case cases[] = {
      {"one decimal",
       1,
       0,
       100,
       u"40.0",
       {{u"7", u"7.0", 1, u"7"},
        {u"5", u"75.0", 2, u"75.0"},
        {u".", u"75.0", 3, u"75.0"},
        {u"5", u"75.5", 4, u"75.50"}},
       75.5,
       1},
      {"two decimals",
       2,
       -1000,
       1000,
       u"7.25",
       {{u"7", u"7.00", 1, u"7"},
        {u".", u"7.00", 2, u"7"},
        {u"2", u"7.20", 3, u"7.200"},
        {u"5", u"7.25", 4, u"7.250"}},
       7.25,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    NumScene s(itFixPoint, c.Low, c.High);
    s.N->SetFixPointDecPlaces(c.Decimals);
    s.Start(c.Before);
    ASSERT_EQ(s.N->Text(), String(c.Before));
    Desk().ClearBeepLog();
    Desk().PressKey('A', {ssCtrl});
    for (const Step& k : c.Steps) {
      SCOPED_TRACE(StringToUtf8(k.Key));
      Desk().TypeText(k.Key);
      EXPECT_EQ(s.N->Text(), String(k.Shown));
      EXPECT_EQ(s.N->SelStart(), k.Caret);
      EXPECT_EQ(s.N->LastValidText(), String(k.LastValid));
    }
    EXPECT_EQ(s.N->Value(), c.Value);
    EXPECT_EQ(Desk().BeepLog(), std::vector<UINT>(static_cast<std::size_t>(c.Beeps), 0));
  }
}

// One key of a sequence and what the box shows after it: the text, the caret (SelStart) and
// the last valid text.
struct KeyStep {
  const char* Key;
  Act Do;
  const char16_t* Shown;
  Integer Caret;
  const char16_t* LastValid;
  Double Value = NAN;  // checked unless NaN
};

void RunSteps(NumScene& S, const std::vector<KeyStep>& Steps) {
  for (const KeyStep& k : Steps) {
    SCOPED_TRACE(k.Key);
    k.Do(HeadlessBackend());
    EXPECT_EQ(S.N->Text(), String(k.Shown));
    EXPECT_EQ(S.N->SelStart(), k.Caret);
    EXPECT_EQ(S.N->LastValidText(), String(k.LastValid));
    if (!std::isnan(k.Value)) {
      EXPECT_EQ(S.N->Value(), k.Value);
    }
  }
}

// A text the program writes is the last valid text, so a refused key brings it back and the
// caret rules of the fixed point take its point. One decimal, range 0 .. 100, worked by hand
// (q: the 0-based place of the point in the last valid text as shown):
// - Value := 40 writes "40.0". "x" behind it gives "40.0x", refused: "40.0" comes back with
//   the caret one to the left, at 4.
// - the same after "12.0" was put in: "40.0" comes back, not "12.0".
// - Value := 40, all selected: "7" has no point, caret to q - 1 = 2, kept within "7" at 1,
//   shown "7.0"; "5" gives "75.0", caret 2; "." gives "75..0", caret to q = 3, refused;
//   "5" gives "75.50", shown "75.5", caret 4.
// - Value := 400 lies outside: its text is shown but is no valid text, so "x" behind it
//   brings back "12.0", the caret at 5 - 1 = 4.
TEST_F(NumIO, TextWrittenByTheProgramIsTheLastValidText) {
  struct Case {
    const char* Name;
    const char16_t* Before;  // put in as the application would, before Value is written
    Double Value;
    const char16_t* Written;
    const char16_t* LastValid;
    std::vector<KeyStep> Steps;
  };
  const Case cases[] = {
      {"refused key after Value",
       nullptr,
       40,
       u"40.0",
       u"40.0",
       {{"x", Type(u"x"), u"40.0", 4, u"40.0"}}},
      {"refused key after Value over an earlier text",
       u"12.0",
       40,
       u"40.0",
       u"40.0",
       {{"x", Type(u"x"), u"40.0", 4, u"40.0"}}},
      {"typed over Value",
       nullptr,
       40,
       u"40.0",
       u"40.0",
       {{"select all", Key('A', {ssCtrl}), u"40.0", 0, u"40.0"},
        {"7", Type(u"7"), u"7.0", 1, u"7"},
        {"5", Type(u"5"), u"75.0", 2, u"75.0"},
        {".", Type(u"."), u"75.0", 3, u"75.0"},
        {"5", Type(u"5"), u"75.5", 4, u"75.50"}}},
      {"Value outside the range",
       u"12.0",
       400,
       u"400.0",
       u"12.0",
       {{"x", Type(u"x"), u"12.0", 4, u"12.0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    NumScene s(itFixPoint, 0, 100);
    s.N->SetFixPointDecPlaces(1);
    if (c.Before != nullptr) s.Start(c.Before);
    s.Changes = 0;
    s.N->SetValue(c.Value);
    EXPECT_EQ(s.N->Text(), String(c.Written));
    EXPECT_EQ(s.N->LastValidText(), String(c.LastValid));
    EXPECT_EQ(s.Changes, 0);  // the program's text fires no change event
    Desk().PressKey(VK_END);
    RunSteps(s, c.Steps);
  }
}

// A fixed-point number begun with its sign or its point, two decimals, -1000 .. 1000, all of
// "3.14" selected first (its point at q = 1 + 1 = 2 as a 1-based place). A text that holds no
// digit yet stays as typed and reads as 0; the fixed form of a text keeps the caret at its
// place counted from the point (the integer part ends at the point, or at the end of a text
// without one). Worked by hand:
// - "-": no point, caret to q - 1 = 1; no digit: shown "-". "2": "-2", the last text "-" has
//   no point, so the caret stays at 2; -2 is shown "-2.00", the point still at 2: caret 2.
//   ".": "-2..00", a second point, caret to the point of "-2.00", 3; refused. "5": "-2.500",
//   shown "-2.50", caret 4.
// - ".": shown ".", caret 1. "5": ".5" is 0.5, shown "0.50"; the point moves from 0 to 1,
//   so the caret moves from 2 to 3, behind the 5.
// - "-", ".", "5": "-." is shown as typed; "-.5" is -0.5, shown "-0.50", caret 3 + 1 = 4.
// - "+", "2": "+2" is 2, shown "2.00": the integer part ends at 1 instead of 2, caret 1.
// - Home in "0.00", then "-": "-0.00" is -0, written "0.00" by the number format; the typed
//   minus stays: "-0.00", caret 1. "5": "-50.00", caret 2.
TEST_F(NumIO, FixedPointNumberBegunWithItsSignOrPoint) {
  struct Case {
    const char* Name;
    const char16_t* Before;  // all of it selected, or the caret put at its start
    bool SelectAll;
    std::vector<KeyStep> Steps;
    Double Value;
  };
  const Case cases[] = {
      {"minus, 2, point, 5",
       u"3.14",
       true,
       {{"-", Type(u"-"), u"-", 1, u"-"},
        {"2", Type(u"2"), u"-2.00", 2, u"-2"},
        {".", Type(u"."), u"-2.00", 3, u"-2"},
        {"5", Type(u"5"), u"-2.50", 4, u"-2.500"}},
       -2.5},
      {"point, 5",
       u"3.14",
       true,
       {{".", Type(u"."), u".", 1, u"."}, {"5", Type(u"5"), u"0.50", 3, u".5"}},
       0.5},
      {"minus, point, 5",
       u"3.14",
       true,
       {{"-", Type(u"-"), u"-", 1, u"-"},
        {".", Type(u"."), u"-.", 2, u"-."},
        {"5", Type(u"5"), u"-0.50", 4, u"-.5"}},
       -0.5},
      {"plus, 2",
       u"3.14",
       true,
       {{"+", Type(u"+"), u"+", 1, u"+"}, {"2", Type(u"2"), u"2.00", 1, u"+2"}},
       2},
      // Start puts "0.00" in through "00", which stays its last valid text.
      {"minus in front of zero",
       u"0.00",
       false,
       {{"-", Type(u"-"), u"-0.00", 1, u"-0.00"}, {"5", Type(u"5"), u"-50.00", 2, u"-50.00"}},
       -50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    NumScene s(itFixPoint);
    s.Start(c.Before);
    ASSERT_EQ(s.N->Text(), String(c.Before));
    Desk().PressKey(VK_HOME);
    if (c.SelectAll) Desk().PressKey('A', {ssCtrl});
    RunSteps(s, c.Steps);
    EXPECT_EQ(s.N->Value(), c.Value);
  }
}

// Fixed point, two decimals, under the settings that write the comma, and under dsBoth with
// the comma typed. Value 3.5 writes "3,50" (3.25: "3.25"); all of it is selected, then keys.
// Worked by hand (q: the 0-based place behind the separator of the text shown last):
// - "1": no separator, caret to q - 1 = 1; 1 is written "1,00", the caret 1 - 1 + 1 = 1.
// - ",": "1,,00" holds two separators, caret to q = 2; it does not convert: refused (one
//   beep), "1,00" comes back with the caret at 2.
// - "5": "1,500" is 1.5, written "1,50", caret 3 - 1 + 1 = 3. Value reads 1.5.
// - dsBoth: "7" gives "7.00" (the point is what dsBoth writes); "," makes "7,.00", two
//   separators: the caret goes behind the point, 2; "5": "7.500", shown "7.50", caret 3.
TEST_F(NumIO, FixedPointWritesTheSeparatorTheSettingAdmits) {
  struct Case {
    const char* Name;
    TDecPSep Sep;
    Char Locale;  // the system's decimal separator
    Double Value;
    const char16_t* Written;
    std::vector<KeyStep> Steps;
  };
  const Case cases[] = {
      {"dsComma",
       dsComma,
       u'.',
       3.5,
       u"3,50",
       {{"1", Type(u"1"), u"1,00", 1, u"1", 1},
        {",", Type(u","), u"1,00", 2, u"1", 1},
        {"5", Type(u"5"), u"1,50", 3, u"1,500", 1.5}}},
      {"dsSystem under a comma locale",
       dsSystem,
       u',',
       3.5,
       u"3,50",
       {{"1", Type(u"1"), u"1,00", 1, u"1", 1},
        {",", Type(u","), u"1,00", 2, u"1", 1},
        {"5", Type(u"5"), u"1,50", 3, u"1,500", 1.5}}},
      {"dsBoth with the comma typed",
       dsBoth,
       u'.',
       3.25,
       u"3.25",
       {{"7", Type(u"7"), u"7.00", 1, u"7", 7},
        {",", Type(u","), u"7.00", 2, u"7", 7},
        {"5", Type(u"5"), u"7.50", 3, u"7.500", 7.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const test::ScopedValue locale(FormatSettings.DecimalSeparator, c.Locale);
    NumScene s(itFixPoint, -1000, 1000, c.Sep);
    s.N->SetValue(c.Value);
    ASSERT_EQ(s.N->Text(), String(c.Written));
    s.N->SetBeep(true);
    Desk().PressKey('A', {ssCtrl});
    Desk().ClearBeepLog();
    RunSteps(s, c.Steps);
    EXPECT_EQ(Desk().BeepLog(), std::vector<UINT>(1, 0));
  }
}

// Every input format under every separator setting (dsSystem under a point and a comma
// locale): a number typed over the whole text that Value := 1 wrote, with the separator the
// setting admits (the comma under dsBoth). Values by hand: -2.5; itInt -25; itHex 1F = 31,
// itOct 17 = 15, itBin 101 = 5. In itFixPoint the separator typed into "-2.00" is a second
// one, refused with one beep, the caret behind the first; the 5 then overwrites the decimal.
TEST_F(NumIO, NumberTypedOverTheWrittenValueInEveryFormatAndSeparator) {
  struct Setting {
    TDecPSep Sep;
    Char Locale;
    Char Separator;
  };
  const Setting settings[] = {{dsDot, u'.', u'.'},
                              {dsComma, u'.', u','},
                              {dsSystem, u'.', u'.'},
                              {dsSystem, u',', u','},
                              {dsBoth, u'.', u','}};
  struct Typing {
    TInFormat Format;
    const char16_t* Keys;  // '#' stands for the separator
    Double Value;
  };
  const Typing typings[] = {
      {itExp, u"-2#5", -2.5}, {itFloat, u"-2#5", -2.5},   {itFixPoint, u"-2#5", -2.5},
      {itInt, u"-25", -25},   {itHex, u"1F", 31},         {itOct, u"17", 15},
      {itBin, u"101", 5},     {itDynamic, u"-2#5", -2.5},
  };
  for (const Setting& st : settings)
    for (const Typing& t : typings) {
      SCOPED_TRACE(testing::Message() << "separator " << int(st.Sep) << " locale "
                                      << char(st.Locale) << " format " << int(t.Format));
      const test::ScopedValue locale(FormatSettings.DecimalSeparator, st.Locale);
      NumScene s(t.Format, -1000, 1000, st.Sep);
      s.N->SetValue(1);
      s.N->SetBeep(true);
      Desk().PressKey('A', {ssCtrl});
      Desk().ClearBeepLog();
      String keys = t.Keys;
      for (Char& ch : keys)
        if (ch == u'#') ch = st.Separator;
      Desk().TypeText(keys);
      EXPECT_EQ(s.N->Value(), t.Value) << StringToUtf8(s.N->Text());
      Double v = 0;
      EXPECT_TRUE(s.N->ConvertNumString(s.N->Text(), v)) << StringToUtf8(s.N->Text());
      EXPECT_EQ(Desk().BeepLog().size(), t.Format == itFixPoint ? 1u : 0u);
    }
}

// The numeric pad's decimal key (on a US keyboard its character is the point) enters the
// separator the setting admits: the point under dsDot and under dsSystem with a point locale,
// the comma under dsComma and under dsSystem with a comma locale; under dsBoth, which admits
// either, the point as typed. 7 5 [pad] 5 over the selected text of Value := 0: itFloat
// "75.5", itFixPoint with two decimals "75.50" (the separator typed into "75.00" is a second
// one: refused, the caret behind the separator, one beep), each with its separator; 75.5.
TEST_F(NumIO, NumericPadDecimalKeyEntersTheSeparatorTheSettingAdmits) {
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
                              {dsBoth, u'.', u"75.5", u"75.50"}};
  for (const Setting& st : settings)
    for (const TInFormat format : {itFloat, itFixPoint}) {
      SCOPED_TRACE(testing::Message() << "separator " << int(st.Sep) << " locale "
                                      << char(st.Locale) << " format " << int(format));
      const test::ScopedValue locale(FormatSettings.DecimalSeparator, st.Locale);
      NumScene s(format, -1000, 1000, st.Sep);
      s.N->SetValue(0);
      s.N->SetBeep(true);
      Desk().PressKey('A', {ssCtrl});
      Desk().ClearBeepLog();
      Desk().TypeText(u"75");
      Desk().KeyDown(VK_DECIMAL);
      Desk().Character(u'.');
      Desk().KeyUp(VK_DECIMAL);
      Desk().TypeText(u"5");
      EXPECT_EQ(s.N->Text(), String(format == itFloat ? st.Float : st.Fixed));
      EXPECT_EQ(s.N->Value(), 75.5);
      EXPECT_EQ(Desk().BeepLog().size(), format == itFixPoint ? 1u : 0u);
    }
}

// Two decimals, "3.25" (under dsComma "3,25"): the separator taken out alone would make 325,
// so Delete before it, Backspace behind it and Delete of it selected are refused alike; the
// caret goes before the separator (1). The last valid text stays.
TEST_F(NumIO, FixedPointSeparatorDeletedAloneIsRefused) {
  struct Way {
    const char* Name;
    std::vector<Act> Keys;
  };
  const Way ways[] = {
      {"Delete before it", {Key(VK_HOME), Key(VK_RIGHT), Key(VK_DELETE)}},
      {"Backspace behind it", {Key(VK_HOME), Key(VK_RIGHT), Key(VK_RIGHT), Type(u"\b")}},
      {"Delete of it selected",
       {Key(VK_HOME), Key(VK_RIGHT), Key(VK_RIGHT, {ssShift}), Key(VK_DELETE)}},
  };
  for (const TDecPSep sep : {dsDot, dsComma})
    for (const Way& w : ways) {
      SCOPED_TRACE(testing::Message() << w.Name << " separator " << int(sep));
      const String start = sep == dsDot ? u"3.25" : u"3,25";
      NumScene s(itFixPoint, -1000, 1000, sep);
      s.Start(start);
      Desk().ClearBeepLog();
      for (const Act& a : w.Keys) a(Desk());
      EXPECT_EQ(s.N->Text(), start);
      EXPECT_EQ(s.N->SelStart(), 1);
      EXPECT_EQ(s.N->LastValidText(), start);
      EXPECT_EQ(s.N->Value(), 3.25);
      EXPECT_EQ(s.Changes, 0);
      EXPECT_EQ(Desk().BeepLog().size(), 1u);
    }
}

// Fixed point: Backspace deletes the character before the caret, and a number can be erased
// to the empty text; a key that changes nothing reports no change. Worked by hand, two
// decimals, range -1000 .. 1000:
// - 12.57 End: Backspace deletes the 7, "12.5" is written "12.50" with the caret behind the
//   5; Backspace deletes the 5: "12.00", caret 3; Backspace at the point would make 1200:
//   refused, the caret before the point; Backspace: "1.00"; Backspace leaves ".00", no digit:
//   the empty text. 4 changes.
// - -1.00: Home Right Right Backspace leaves "-.00": the minus alone. 1 change.
// - 5.00 End: Backspace deletes the last 0, which "5.0" written "5.00" puts back: no change
//   reported, the caret goes before that 0; Backspace deletes the other 0: no change either,
//   the caret behind the point.
// - 0.00 Home Delete: ".00", the empty text. 1 change.
TEST_F(NumIO, FixedPointBackspaceErasesTheNumber) {
  struct Case {
    const char* Name;
    const char16_t* Start;
    std::vector<KeyStep> Steps;
    int Changes;
  };
  const Case cases[] = {
      {"12.57 erased",
       u"12.57",
       {{"End", Key(VK_END), u"12.57", 5, u"12.57", 12.57},
        {"Backspace 7", Type(u"\b"), u"12.50", 4, u"12.5", 12.5},
        {"Backspace 5", Type(u"\b"), u"12.00", 3, u"12.0", 12},
        {"Backspace at the point", Type(u"\b"), u"12.00", 2, u"12.0", 12},
        {"Backspace 2", Type(u"\b"), u"1.00", 1, u"1.00", 1},
        {"Backspace 1", Type(u"\b"), u"", 0, u"", 0}},
       4},
      {"-1.00 erased to its minus",
       u"-1.00",
       {{"Home", Key(VK_HOME), u"-1.00", 0, u"-1.00", -1},
        {"Right", Key(VK_RIGHT), u"-1.00", 1, u"-1.00", -1},
        {"Right", Key(VK_RIGHT), u"-1.00", 2, u"-1.00", -1},
        {"Backspace 1", Type(u"\b"), u"-", 1, u"-", 0}},
       1},
      {"padding deleted",
       u"5.00",
       {{"End", Key(VK_END), u"5.00", 4, u"5.00", 5},
        {"Backspace", Type(u"\b"), u"5.00", 3, u"5.0", 5},
        {"Backspace", Type(u"\b"), u"5.00", 2, u"5.0", 5}},
       0},
      {"zero deleted",
       u"0.00",
       {{"Home", Key(VK_HOME), u"0.00", 0, u"0", 0}, {"Delete", Key(VK_DELETE), u"", 0, u"", 0}},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    NumScene s(itFixPoint);
    s.N->SetFixPointDecPlaces(2);
    s.Start(c.Start);
    RunSteps(s, c.Steps);
    EXPECT_EQ(s.Changes, c.Changes);
  }
}

// A range that excludes 0 (5 .. 10) still takes, while a number is typed, the texts that read
// as 0: a lone "-" (a sign with no digit reads as 0) and "0"; a text of another value outside
// the range is refused and the last valid text comes back, the caret one to the left.
// - itFloat: "-" taken; "-6" is -6: refused, "-" back, caret 2 - 1 = 1.
// - itFloat: "0" taken; "06" is 6: taken.
// - itInt: "-" taken; "-0" is 0: taken; "-07" is -7: refused, "-0" back, caret 2.
// - itFixPoint, dsComma, Value 7 writes "7,00": "0" is written "0,00", caret 1; "06,00" is 6,
//   written "6,00", the caret 2 - 2 + 1 = 1 behind the 6.
// - itFixPoint, dsDot: "-" taken; "-7" refused, "-" back, caret 1.
TEST_F(NumIO, RangeWithoutZeroTakesTheTextsOfZeroWhileTyping) {
  struct Case {
    const char* Name;
    TInFormat Format;
    TDecPSep Sep;
    Double Start;
    std::vector<KeyStep> Steps;
  };
  const Case cases[] = {
      {"float minus",
       itFloat,
       dsDot,
       7,
       {{"-", Type(u"-"), u"-", 1, u"-", 0}, {"6", Type(u"6"), u"-", 1, u"-", 0}}},
      {"float zero",
       itFloat,
       dsDot,
       7,
       {{"0", Type(u"0"), u"0", 1, u"0", 0}, {"6", Type(u"6"), u"06", 2, u"06", 6}}},
      {"integer minus zero",
       itInt,
       dsDot,
       7,
       {{"-", Type(u"-"), u"-", 1, u"-", 0},
        {"0", Type(u"0"), u"-0", 2, u"-0", 0},
        {"7", Type(u"7"), u"-0", 2, u"-0", 0}}},
      {"fixed point zero with the comma",
       itFixPoint,
       dsComma,
       7,
       {{"0", Type(u"0"), u"0,00", 1, u"0", 0}, {"6", Type(u"6"), u"6,00", 1, u"06,00", 6}}},
      {"fixed point minus",
       itFixPoint,
       dsDot,
       7,
       {{"-", Type(u"-"), u"-", 1, u"-", 0}, {"7", Type(u"7"), u"-", 1, u"-", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    NumScene s(c.Format, 5, 10, c.Sep);
    s.N->SetValue(c.Start);
    Desk().PressKey('A', {ssCtrl});
    RunSteps(s, c.Steps);
  }
}

TEST_F(NumIO, FixedPointPointDeletedOutOfRangeLeavesTheCaretBeforeThePoint) {
  // 0 .. 100, one decimal, "75.0" with the caret behind the point: Backspace gives "750",
  // 750 lies outside, so "75.0" comes back with the caret at q - 1 = 2, before the point.
  NumScene s(itFixPoint, 0, 100);
  s.N->SetFixPointDecPlaces(1);
  s.Start(u"75.0");
  Desk().PressKey(VK_HOME);
  for (int i = 0; i < 3; ++i) Desk().PressKey(VK_RIGHT);
  Desk().TypeText(u"\b");
  EXPECT_EQ(s.N->Text(), String(u"75.0"));
  EXPECT_EQ(s.N->SelStart(), 2);
}

TEST_F(NumIO, RefusedKeyPutsTheCaretOneLeft) {
  NumScene s(itFloat);
  s.Start(u"123");
  Desk().PressKey(VK_HOME);
  Desk().PressKey(VK_RIGHT);
  Desk().TypeText(u"x");  // "1x23", caret 2: refused, caret 1
  EXPECT_EQ(s.N->Text(), String(u"123"));
  EXPECT_EQ(s.N->SelStart(), 1);
}

TEST_F(NumIO, WithoutBeepNothingSounds) {
  NumScene s(itFloat);
  s.Start(u"1");
  s.N->SetBeep(false);
  Desk().ClearBeepLog();
  Desk().TypeText(u"x");
  EXPECT_EQ(s.N->Text(), String(u"1"));
  EXPECT_TRUE(Desk().BeepLog().empty());
}

struct ConvertCase {
  TInFormat Format;
  TDecPSep Sep;
  const char16_t* Text;
  bool Ok;
  Double Value;
};

TEST_F(NumIO, ConvertNumStringByFormatAndSeparator) {
  const ConvertCase cases[] = {
      {itExp, dsDot, u"  ", true, 0},  // blanks only
      {itExp, dsDot, u" 1.5", true, 1.5},
      {itExp, dsDot, u"1 2", false, 0},
      {itExp, dsDot, u"1.5 ", false, 0},
      {itExp, dsDot, u"1.5e", true, 1.5},
      {itExp, dsDot, u"1.5E-", true, 1.5},
      {itExp, dsDot, u"1.5e+", true, 1.5},
      {itExp, dsDot, u"1.5e3", true, 1500},
      {itExp, dsDot, u"-2.5E-2", true, -0.025},
      {itExp, dsDot, u"1.5x", false, 0},
      // An exponent with no number before it, or a second one, is no beginning of a number.
      {itExp, dsDot, u"E", false, 0},
      {itExp, dsDot, u"e-", false, 0},
      {itExp, dsDot, u"-E", false, 0},
      {itExp, dsDot, u"1.5ee", false, 0},
      {itExp, dsDot, u"1.5e-e", false, 0},
      {itDynamic, dsDot, u"E+", false, 0},
      {itFloat, dsDot, u"1.5e3", false, 0},
      {itFloat, dsDot, u"-2.25", true, -2.25},
      {itFloat, dsDot, u"1,5", false, 0},
      {itFloat, dsComma, u"1,5", true, 1.5},
      {itFloat, dsComma, u"1.5", false, 0},
      {itFloat, dsBoth, u"1,5", true, 1.5},
      {itFloat, dsBoth, u"1.5", true, 1.5},
      {itFixPoint, dsDot, u"3.125", true, 3.125},
      {itInt, dsDot, u"-17", true, -17},
      {itInt, dsDot, u"+17", true, 17},
      {itInt, dsDot, u"1.5", false, 0},
      {itInt, dsDot, u"-", true, 0},  // a sign with no digit reads as 0
      {itInt, dsDot, u"+", true, 0},
      {itInt, dsDot, u"--", false, 0},
      {itInt, dsDot, u"-+1", false, 0},
      {itInt, dsDot, u"2147483647", true, 2147483647.0},
      {itInt, dsDot, u"2147483648", false, 0},
      {itInt, dsDot, u"-2147483648", true, -2147483648.0},
      {itInt, dsDot, u"-2147483649", false, 0},
      {itHex, dsDot, u"ff", true, 255},  // int("ff", 16)
      {itHex, dsDot, u"FFFFFFFF", true, 4294967295.0},
      {itHex, dsDot, u"$ff", false, 0},
      {itHex, dsDot, u"fg", false, 0},
      {itOct, dsDot, u"777", true, 511},  // int("777", 8)
      {itOct, dsDot, u"78", false, 0},
      {itBin, dsDot, u"1010", true, 10},  // int("1010", 2)
      {itBin, dsDot, u"102", false, 0},
      // Beyond 32 bits no text converts (the scanners would wrap it into another number):
      // 33 digits 1 0...0 1 is 2^32 + 1; int("37777777777", 8) = 2^32 - 1, the next octal
      // digit count holds 2^32 = int("40000000000", 8); leading zeros add no bits.
      {itBin, dsDot, u"100000000000000000000000000000001", false, 0},
      {itBin, dsDot, u"11111111111111111111111111111111", true, 4294967295.0},
      {itHex, dsDot, u"800000001", false, 0},
      {itHex, dsDot, u"0000FFFFFFFF", true, 4294967295.0},
      {itOct, dsDot, u"37777777777", true, 4294967295.0},
      {itOct, dsDot, u"40000000000", false, 0},
      {itDynamic, dsDot, u"$123456789", false, 0},
      {itDynamic, dsDot, u"%100000000000000000000000000000001", false, 0},
      {itDynamic, dsDot, u"&40000000000", false, 0},
      {itDynamic, dsDot, u"$1F", true, 31},  // int("1F", 16)
      {itDynamic, dsDot, u"%101", true, 5},  // int("101", 2)
      {itDynamic, dsDot, u"&17", true, 15},  // int("17", 8)
      {itDynamic, dsDot, u"$", true, 0},
      {itDynamic, dsDot, u"$g", false, 0},
      {itDynamic, dsDot, u"%2", false, 0},
      {itDynamic, dsDot, u"1e2", true, 100},
      {itDynamic, dsDot, u"-1.5e", true, -1.5},
  };
  for (const ConvertCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << int(c.Format) << " " << int(c.Sep) << " " << StringToUtf8(c.Text));
    TNumIO n;
    n.SetInputFormat(c.Format);
    n.SetDecPlaceSep(c.Sep);
    Double v = -99;
    EXPECT_EQ(n.ConvertNumString(c.Text, v), c.Ok);
    if (c.Ok) {
      EXPECT_EQ(v, c.Value);
    }
  }
  TNumIO n;
  Double v = -99;
  EXPECT_FALSE(n.ConvertNumString(u"", v));
  EXPECT_EQ(v, -99);  // untouched
}

struct WriteCase {
  TInFormat Format;
  TDecPSep Sep;
  Double Value;
  const char16_t* Text;
  Double Back;  // the value the text reads as
};

TEST_F(NumIO, ValueWritesTheTextOfItsFormat) {
  const WriteCase cases[] = {
      // 12 characters "-d.dddddE+xx": sign place, 1.50000, E+03.
      {itExp, dsDot, 1500, u" 1.50000E+03", 1500},
      {itDynamic, dsDot, -0.025, u"-2.50000E-02", -0.025},
      // A three-digit exponent: the four-digit form instead of 12 asterisks.
      {itExp, dsDot, 1e150, u" 1.00000E+0150", 1e150},
      {itDynamic, dsDot, -2.5e-150, u"-2.50000E-0150", -2.5e-150},
      {itFloat, dsDot, 2.5, u"2.50000000", 2.5},
      {itFloat, dsComma, 2.5, u"2,50000000", 2.5},
      {itFixPoint, dsDot, 2.5, u"2.50", 2.5},
      {itInt, dsDot, 2.7, u"3", 3},
      {itHex, dsDot, 255, u"000000FF", 255},
      {itHex, dsDot, -1, u"FFFFFFFF", 4294967295.0},  // -1 modulo 2^32
      {itOct, dsDot, 8, u"00000010", 8},
      {itOct, dsDot, 16777216, u"100000000", 16777216},  // 8^8: nine digits
      {itBin, dsDot, 5, u"00000101", 5},
      {itBin, dsDot, 256, u"100000000", 256},  // 2^8: nine digits
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Format) << " " << c.Value);
    NumScene s(c.Format, -1e300, 1e300, c.Sep);
    s.Changes = 0;
    s.N->SetValue(c.Value);
    EXPECT_EQ(s.N->Text(), String(c.Text));
    EXPECT_EQ(s.Changes, 0);
    // The written text passes the box's own check and reads back.
    Double v = 0;
    EXPECT_TRUE(s.N->ConvertNumString(s.N->Text(), v));
    EXPECT_EQ(v, c.Back);
    EXPECT_EQ(s.N->Value(), c.Back);
  }
}

TEST_F(NumIO, ValueReadsTheText) {
  struct {
    TDecPSep Sep;
    const char16_t* Text;
    Double Value;
  } const cases[] = {
      {dsBoth, u"3,", 3.0},                          // "3." then "3.0"
      {dsDot, u"3.", 3.0},    {dsDot, u"3,5", 3.5},  // the first comma becomes a point
      {dsComma, u"3,5", 3.5}, {dsComma, u"3,", 3.0}, {dsDot, u"abc", 0.0}, {dsDot, u"", 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Text));
    TNumIO n;
    n.SetInputFormat(itFloat);
    n.SetDecPlaceSep(c.Sep);
    n.SetEditText(u"x");  // leaves the flag lowered
    n.SetEditText(c.Text);
    EXPECT_EQ(n.Value(), c.Value);
  }
}

TEST_F(NumIO, SettersClampAndSwap) {
  TNumIO n;
  EXPECT_EQ(n.InputFormat(), itDynamic);
  EXPECT_EQ(n.FixPointDecPlaces(), 2);
  EXPECT_FALSE(n.Beep());
  EXPECT_EQ(n.DecPlaceSep(), dsSystem);
  EXPECT_EQ(n.RangeLow(), 0.0);
  EXPECT_EQ(n.RangeHigh(), 0.0);
  n.SetFixPointDecPlaces(0);
  EXPECT_EQ(n.FixPointDecPlaces(), 1);
  n.SetFixPointDecPlaces(12);
  EXPECT_EQ(n.FixPointDecPlaces(), 8);
  n.SetRangeHigh(10);
  n.SetRangeLow(20);  // beyond RangeHigh: 10 .. 20
  EXPECT_EQ(n.RangeLow(), 10.0);
  EXPECT_EQ(n.RangeHigh(), 20.0);
  n.SetRangeHigh(-5);  // below RangeLow: -5 .. 10
  EXPECT_EQ(n.RangeLow(), -5.0);
  EXPECT_EQ(n.RangeHigh(), 10.0);
}

TEST_F(NumIO, SettingChangeChecksTheTextAgain) {
  NumScene s(itFloat);
  s.Start(u"1.5");
  EXPECT_EQ(s.N->LastValidText(), String(u"1.5"));
  // "1.5" is no integer: the last valid text was cleared, so the empty text replaces it.
  s.N->SetInputFormat(itInt);
  EXPECT_EQ(s.N->Text(), String());
  EXPECT_EQ(s.N->LastValidText(), String());
  s.Start(u"7");
  s.N->SetRangeHigh(5);  // 7 is now outside
  EXPECT_EQ(s.N->Text(), String());
}

TEST_F(NumIO, DesignStateTakesEveryTextAndTheWholeRange) {
  TComponent owner(nullptr);
  owner.SetDesigning(true);
  auto* n = new TNumIO(&owner);
  EXPECT_EQ(n->RangeLow(), -1.7e308);
  EXPECT_EQ(n->RangeHigh(), 1.7e308);
  int changes = 0;
  n->OnChange = [&changes](TObject*) { ++changes; };
  n->SetText(u"x");
  n->SetText(u"y");
  EXPECT_EQ(n->Text(), String(u"y"));
  EXPECT_EQ(changes, 0);
}

// A text equal to the current one causes no change notification, so the flag stays raised:
// the program's next text passes unchecked and without OnChange, but a key the user types is
// checked all the same (and lowers the flag).
TEST_F(NumIO, TextEqualToTheCurrentLeavesTheFlagRaisedForTheProgramOnly) {
  NumScene s(itFloat);
  s.Start(u"5");
  s.N->SetEditText(u"5");
  Desk().ClearBeepLog();
  Desk().PressKey(VK_END);
  Desk().TypeText(u"x");  // "5x" does not convert: refused
  EXPECT_EQ(s.N->Text(), String(u"5"));
  EXPECT_EQ(s.Changes, 0);
  EXPECT_EQ(Desk().BeepLog().size(), 1u);
  s.N->SetEditText(u"5");
  s.N->SetText(u"5x");  // the program's text passes unchecked
  EXPECT_EQ(s.N->Text(), String(u"5x"));
  EXPECT_EQ(s.Changes, 0);
}

// Whatever the program wrote before, a key the user types is checked (range -1000 .. 1000
// unless said otherwise; the box beeps on every refused key):
// - itInt, Value := 8 twice (the second write is of an equal text): End, "x" gives "8x",
//   refused; "5" gives "85", taken.
// - itFloat, Value := 5000 (outside, so the last valid text stays the empty one): all
//   selected, Delete empties the text, taken (OnChange); "x" is refused.
// - itBin, the same with "E" (no binary digit).
// - a fresh box (nothing set, range 0 .. 0): "x" typed first is refused.
TEST_F(NumIO, KeysAreCheckedWhateverTheProgramWrote) {
  struct Case {
    const char* Name;
    TInFormat Format;
    std::vector<Double> Writes;
    std::vector<KeyStep> Steps;
    int Changes, Beeps;
  };
  const Case cases[] = {
      {"integer written twice",
       itInt,
       {8, 8},
       {{"End", Key(VK_END), u"8", 1, u"8", 8},
        {"x", Type(u"x"), u"8", 1, u"8", 8},
        {"5", Type(u"5"), u"85", 2, u"85", 85}},
       1,
       1},
      {"float written outside the range",
       itFloat,
       {5000},
       {{"select all", Key('A', {ssCtrl}), u"5000.00000000", 0, u"", 5000},
        {"Delete", Key(VK_DELETE), u"", 0, u"", 0},
        {"x", Type(u"x"), u"", 0, u"", 0}},
       1,
       1},
      {"binary written outside the range",
       itBin,
       {5000},
       {{"select all", Key('A', {ssCtrl}), u"1001110001000", 0, u"", 5000},
        {"Delete", Key(VK_DELETE), u"", 0, u"", 0},
        {"E", Type(u"E"), u"", 0, u"", 0}},
       1,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    NumScene s(c.Format);
    s.N->SetBeep(true);
    for (const Double v : c.Writes) s.N->SetValue(v);
    s.Changes = 0;
    Desk().ClearBeepLog();
    RunSteps(s, c.Steps);
    EXPECT_EQ(s.Changes, c.Changes);
    EXPECT_EQ(Desk().BeepLog().size(), static_cast<std::size_t>(c.Beeps));
  }
  // The fresh box: its flag still stands from the constructor's empty text.
  auto form = std::make_unique<TForm>();
  form->SetBounds(0, 0, 300, 100);
  auto* n = new TNumIO(form.get());
  n->SetParent(form.get());
  form->Show();
  n->SetFocus();
  Desk().TypeText(u"x");
  EXPECT_EQ(n->Text(), String());
}

TEST_F(NumIO, FreshBoxTakesItsFirstTextUnchecked) {
  // The constructor's empty text into the empty box leaves the flag raised.
  TNumIO n;
  int changes = 0;
  n.OnChange = [&changes](TObject*) { ++changes; };
  n.SetText(u"abc");
  EXPECT_EQ(n.Text(), String(u"abc"));
  EXPECT_EQ(changes, 0);
}

TEST_F(NumIO, AssignCopiesAllButTheDecimals) {
  TNumIO a;
  a.SetInputFormat(itHex);
  a.SetBeep(true);
  a.SetRangeHigh(7);
  a.SetRangeLow(-3);
  a.SetDecPlaceSep(dsComma);
  a.SetFixPointDecPlaces(5);
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way);
    TNumIO c;
    c.SetEditText(u"12");
    way == 0 ? c.Assign(&a) : a.AssignTo(&c);
    EXPECT_EQ(c.InputFormat(), itHex);
    EXPECT_TRUE(c.Beep());
    EXPECT_EQ(c.RangeLow(), -3.0);
    EXPECT_EQ(c.RangeHigh(), 7.0);
    EXPECT_EQ(c.DecPlaceSep(), dsComma);
    EXPECT_EQ(c.FixPointDecPlaces(), 2);
    EXPECT_EQ(c.Text(), String(u"12"));
  }
}

// The editing keys reach the empty text in every format and range (the box stands empty when
// it is made): Backspace behind the last character, Delete before it, and Ctrl+X of the
// selected text; each change fires OnChange once, and typing goes on from there. (Fixed point
// writes "5" as "5.00": Backspace behind it takes a padding zero, which comes back; its
// erasing by Backspace is FixedPointBackspaceErasesTheNumber.)
TEST_F(NumIO, EditingKeysEmptyTheBox) {
  struct Case {
    TInFormat Format;
    Double Low, High;
    const char16_t* Start;
    const char16_t* Retyped;
  };
  const Case cases[] = {
      {itExp, -10, 10, u"5", u"2"},     {itFloat, -10, 10, u"5", u"2"},
      {itFloat, 0, 0, u".", u"0"},      {itFixPoint, -10, 10, u"5", u"2"},
      {itInt, 1, 9, u"5", u"2"},        {itHex, 0, 100, u"a", u"b"},
      {itOct, 0, 100, u"7", u"2"},      {itBin, 0, 100, u"1", u"0"},
      {itDynamic, -10, 10, u"5", u"2"},
  };
  const std::vector<std::pair<const char*, std::vector<Act>>> ways = {
      {"Backspace", {Key(VK_END), Type(u"\b")}},
      {"Delete", {Key(VK_HOME), Key(VK_DELETE)}},
      {"Ctrl+X", {Key('A', {ssCtrl}), Key('X', {ssCtrl})}},
  };
  for (const Case& c : cases) {
    for (const auto& [way, acts] : ways) {
      if (c.Format == itFixPoint && std::string(way) == "Backspace") continue;
      SCOPED_TRACE(testing::Message() << int(c.Format) << " " << way);
      NumScene s(c.Format, c.Low, c.High);
      Desk().TypeText(c.Start);
      const String start = s.N->Text();
      ASSERT_FALSE(start.empty());
      s.Changes = 0;
      for (const Act& a : acts) a(Desk());
      EXPECT_EQ(s.N->Text(), String());
      EXPECT_EQ(s.Changes, 1);
      Desk().TypeText(c.Retyped);
      EXPECT_FALSE(s.N->Text().empty());
    }
  }
}

}  // namespace
}  // namespace kyt
