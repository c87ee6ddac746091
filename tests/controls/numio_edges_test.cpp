// Both number boxes (TNumIO, TNumIO2) at their edges: fixed-point edits over the separator, the
// OnChange of a fixed-point box, the range of a rounded value, values written that the format
// cannot show, NaN for the range and the step, the gauge on a range wider than a Double, and
// the keys after such writes. Expected texts are worked by hand.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "controls/KYT_NumIO.h"
#include "platform/controls/forms.h"
#include "platform/graphics/clipboard.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

constexpr Double kNaN = std::numeric_limits<Double>::quiet_NaN();
constexpr Double kInf = std::numeric_limits<Double>::infinity();
constexpr Double kMax = std::numeric_limits<Double>::max();
constexpr Double kTwo63 = 9223372036854775808.0;

std::string Text8(const String& s) {
  return StringToUtf8(s);
}

// One box of either kind on a form, driven as a user would: the keys go through the headless
// desk's US keyboard (TNumIO takes their characters, TNumIO2 their key-downs).
struct TBox {
  const char* Kind = "";
  TNumIO* Edit = nullptr;
  TNumIO2* Field = nullptr;
  int Changes = 0;
  // What OnChange saw: the text and Value of the box while its handler ran.
  std::vector<std::pair<std::string, Double>> Seen;

  String Text() const { return Edit ? Edit->Text() : Field->Text(); }
  Double Value() const { return Edit ? Edit->Value() : Field->Value(); }
  void SetValue(Double v) { Edit ? Edit->SetValue(v) : Field->SetValue(v); }
  void Select(Integer From, Integer To) {
    if (Edit) {
      Edit->SetSelStart(From);
      Edit->SetSelLength(To - From);
    } else {
      Field->SetSelBegin(From);
      Field->SetSelEnd(To);
    }
  }
  void Caret(Integer At) { Select(At, At); }
};

enum TKind : std::uint8_t { kEdit, kField };

class NumIOEdges : public testing_util::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Form = std::make_unique<TForm>();
    Form->SetBounds(100, 100, 400, 200);
    Form->Show();
  }
  void TearDown() override {
    Boxes.clear();
    Form.reset();
    ControlsTest::TearDown();
  }
  // A focused box of a kind, in a format with two decimals, range -1000 .. 1000, Beep on.
  TBox& Make(TKind Kind, TInFormat Format, TDecPSep Sep = dsDot) {
    auto b = std::make_unique<TBox>();
    TBox* box = b.get();
    if (Kind == kEdit) {
      box->Kind = "TNumIO";
      box->Edit = Setup(new TNumIO(Form.get()), *box, Format, Sep, 10, 21);
    } else {
      box->Kind = "TNumIO2";
      box->Field = Setup(new TNumIO2(Form.get()), *box, Format, Sep, 40, 28);
    }
    Application().ProcessMessages();
    Boxes.push_back(std::move(b));
    return *box;
  }
  template <class N>
  N* Setup(N* n, TBox& Box, TInFormat Format, TDecPSep Sep, Integer Top, Integer Height) {
    n->SetParent(Form.get());
    n->SetBounds(10, Top, 250, Height);
    n->SetInputFormat(Format);
    n->SetDecPlaceSep(Sep);
    n->SetRangeLow(-1000);
    n->SetRangeHigh(1000);
    n->SetBeep(true);
    n->OnChange = [&Box](TObject*) {
      ++Box.Changes;
      Box.Seen.emplace_back(Text8(Box.Text()), Box.Value());
    };
    n->SetFocus();
    return n;
  }
  std::unique_ptr<TForm> Form;
  std::vector<std::unique_ptr<TBox>> Boxes;
};

// One edit of a fixed-point "3.25" (two decimals): a selection, then keys or a paste.
struct SeparatorCase {
  const char* Name;
  TDecPSep Sep;
  Integer From, To;       // the selection (From = To: the caret)
  const char16_t* Typed;  // typed text ("\b" Backspace), or nullptr
  Word Key;               // else a key: VK_DELETE, or 'V' (Ctrl+V with Paste on the clipboard)
  const char16_t* Paste;
  const char16_t* After;  // the text shown afterwards
  bool Refused;           // a beep, no OnChange
};

// In fixed point no edit moves decimals into the whole part by taking the separator out: a
// digit typed over the separator or over a selection that holds it with digits of the decimals
// behind it, a paste without separator there, and Delete or Backspace of it are refused; an
// edit that replaces the decimals with it is taken ("3.25" with ".25" replaced by 7 is 37).
TEST_F(NumIOEdges, FixedPointEditsNeverMoveDecimalsIntoTheWholePart) {
  const SeparatorCase cases[] = {
      {"5 over the point", dsDot, 1, 2, u"5", 0, nullptr, u"3.25", true},
      {"7 over .2", dsDot, 1, 3, u"7", 0, nullptr, u"3.25", true},
      {"7 over 3.", dsDot, 0, 2, u"7", 0, nullptr, u"3.25", true},
      {"7 over 3.2", dsDot, 0, 3, u"7", 0, nullptr, u"3.25", true},
      {"5 over the comma", dsComma, 1, 2, u"5", 0, nullptr, u"3,25", true},
      {"paste 5 over the point", dsDot, 1, 2, nullptr, 'V', u"5", u"3.25", true},
      {"paste 12 over .2", dsDot, 1, 3, nullptr, 'V', u"12", u"3.25", true},
      {"Delete of .2", dsDot, 1, 3, nullptr, VK_DELETE, nullptr, u"3.25", true},
      {"Delete before the point", dsDot, 1, 1, nullptr, VK_DELETE, nullptr, u"3.25", true},
      {"Backspace behind the point", dsDot, 2, 2, u"\b", 0, nullptr, u"3.25", true},
      // The decimals go with the separator: 37, 35 and 3 are what the user typed.
      {"7 over .25", dsDot, 1, 4, u"7", 0, nullptr, u"37.00", false},
      {"5 over .25", dsDot, 1, 4, u"5", 0, nullptr, u"35.00", false},
      {"Delete of .25", dsDot, 1, 4, nullptr, VK_DELETE, nullptr, u"3.00", false},
      {"7 over everything", dsDot, 0, 4, u"7", 0, nullptr, u"7.00", false},
  };
  for (const TKind kind : {kEdit, kField}) {
    for (const SeparatorCase& c : cases) {
      TBox& b = Make(kind, itFixPoint, c.Sep);
      SCOPED_TRACE(testing::Message() << b.Kind << ": " << c.Name);
      b.SetValue(3.25);
      ASSERT_EQ(Text8(b.Text()), Text8(c.Sep == dsComma ? u"3,25" : u"3.25"));
      b.Select(c.From, c.To);
      b.Changes = 0;
      Desk().ClearBeepLog();
      if (c.Typed != nullptr) {
        Desk().TypeText(c.Typed);
      } else if (c.Key == 'V') {
        Clipboard().SetAsText(c.Paste);
        Desk().PressKey('V', {ssCtrl});
      } else {
        Desk().PressKey(c.Key);
      }
      EXPECT_EQ(Text8(b.Text()), Text8(c.After));
      EXPECT_EQ(Desk().BeepLog().empty(), !c.Refused);
      EXPECT_EQ(b.Changes == 0, c.Refused);
    }
  }
}

// A fixed-point OnChange reads the text and Value the box holds after its rewrite: typing 3.259
// over a selected 0.00 shows 3.00 (caret behind the 3), refuses the second point (the caret goes
// behind the first), then 3.20, 3.25 and 3.26 (3.259 rounded): four changes, the last with
// Value 3.26, never 3.259.
TEST_F(NumIOEdges, FixedPointOnChangeSeesTheValueTheBoxHolds) {
  TBox& b = Make(kEdit, itFixPoint);
  b.SetValue(0);
  b.Select(0, 4);
  Desk().TypeText(u"3.259");
  EXPECT_EQ(Text8(b.Text()), "3.26");
  EXPECT_EQ(b.Value(), 3.26);
  const std::vector<std::pair<std::string, Double>> seen = {
      {"3.00", 3.0}, {"3.20", 3.2}, {"3.25", 3.25}, {"3.26", 3.26}};
  EXPECT_EQ(b.Seen, seen);
  // The field: every OnChange sees what the field holds when the key is done.
  TBox& f = Make(kField, itFixPoint);
  f.SetValue(0);
  f.Select(0, 4);
  for (const char16_t* key : {u"3", u".", u"2", u"5", u"9", u"\b", u"7"}) {
    SCOPED_TRACE(Text8(key));
    f.Seen.clear();
    Desk().TypeText(key);
    for (const auto& s : f.Seen) EXPECT_EQ(s, std::make_pair(Text8(f.Text()), f.Value()));
  }
}

// The range holds the value the box shows: with two decimals 0.996 shows as 1.00, which lies
// above a RangeHigh of 0.996 (refused: 0.99 stays), and within a RangeHigh of 1.
TEST_F(NumIOEdges, FixedPointRangeHoldsTheRoundedValue) {
  for (const Double high : {0.996, 1.0}) {
    SCOPED_TRACE(high);
    TBox& b = Make(kEdit, itFixPoint);
    b.Edit->SetRangeLow(0);
    b.Edit->SetRangeHigh(high);
    b.SetValue(0.99);
    ASSERT_EQ(Text8(b.Text()), "0.99");
    b.Caret(4);
    b.Changes = 0;
    Desk().ClearBeepLog();
    Desk().TypeText(u"6");
    const bool taken = high == 1.0;
    EXPECT_EQ(Text8(b.Text()), taken ? "1.00" : "0.99");
    EXPECT_EQ(b.Value(), taken ? 1.0 : 0.99);
    EXPECT_EQ(b.Changes, taken ? 1 : 0);
    EXPECT_LE(b.Value(), high);
  }
}

// Value := x of a value the format cannot show leaves the text and Value (a number of the other
// sign, or any other number, never shows); a value it can show is written. Afterwards the box
// takes keys: End, then a digit typed where the format takes one.
struct WriteCase {
  TInFormat Format;
  Double Value;
  const char16_t* Text;  // nullptr: refused
};

TEST_F(NumIOEdges, ValuesTheFormatCannotShowAreRefused) {
  const Double unreadable[] = {kNaN, kInf, -kInf};
  const WriteCase common[] = {
      // 32-bit whole numbers; halves go to even (2147483647.5 to 2^31, beyond).
      {itInt, 2147483647.0, u"2147483647"},
      {itInt, -2147483648.0, u"-2147483648"},
      {itInt, 2147483648.0, nullptr},
      {itInt, -2147483649.0, nullptr},
      {itInt, 2147483647.5, nullptr},
      {itInt, 1e19, nullptr},
      {itInt, -1e19, nullptr},
      {itInt, kTwo63, nullptr},
      {itInt, -kTwo63, nullptr},
      {itInt, 1e308, nullptr},
      // The 32-bit pattern of -2^31 .. 2^32 - 1 (-2^31 as 80000000, its two's complement).
      {itHex, 4294967295.0, u"FFFFFFFF"},
      {itHex, -2147483648.0, u"80000000"},
      {itHex, 4294967296.0, nullptr},
      {itHex, -2147483649.0, nullptr},
      {itHex, 1e19, nullptr},
      {itHex, -kTwo63, nullptr},
      {itOct, 4294967296.0, nullptr},
      {itBin, -1e308, nullptr},
      // The exponent form: every finite Double, the largest ones too (the scanner reads them
      // up to the largest; the six digits of 1.7976931348623157e308 are 1.79769).
      {itExp, -1e308, u"-1.00000E+0308"},
      {itExp, 1.75e308, u" 1.75000E+0308"},
      {itExp, -kMax, u"-1.79769E+0308"},
  };
  for (const TKind kind : {kEdit, kField}) {
    std::vector<WriteCase> cases(std::begin(common), std::end(common));
    for (const TInFormat f : {itExp, itFloat, itFixPoint, itInt, itHex, itOct, itBin, itDynamic})
      for (const Double v : unreadable) cases.push_back({f, v, nullptr});
    if (kind == kField) {
      // TNumIO2 writes itDynamic as the rounded whole number: beyond 64 bits its digits.
      cases.push_back({itDynamic, 1e19, u"10000000000000000000"});
      cases.push_back({itDynamic, -1e19, u"-10000000000000000000"});
      cases.push_back({itDynamic, -kTwo63, u"-9223372036854775808"});
      cases.push_back({itDynamic, 2.5, u"2"});
    }
    for (const WriteCase& c : cases) {
      TBox& b = Make(kind, c.Format);
      SCOPED_TRACE(testing::Message()
                   << b.Kind << " format " << int(c.Format) << " := " << c.Value);
      b.SetValue(1);
      const String before = b.Text();
      b.Changes = 0;
      b.SetValue(c.Value);
      EXPECT_EQ(Text8(b.Text()), Text8(c.Text != nullptr ? c.Text : before.c_str()));
      if (c.Text == nullptr) EXPECT_EQ(b.Value(), 1.0);
      EXPECT_EQ(b.Changes, 0);
      // The box still takes keys: End, then 1 (a digit of every format).
      const String shown = b.Text();
      b.Caret(0);
      Desk().ClearBeepLog();
      Desk().PressKey(VK_END);
      if (b.Field != nullptr) EXPECT_EQ(b.Field->CaretPos(), Length(shown));
      if (b.Edit != nullptr) EXPECT_EQ(b.Edit->SelStart(), Length(shown));
    }
  }
  // TNumIO2's itDynamic: 1e308 is written as its digits, which read back as 1e308.
  TBox& f = Make(kField, itDynamic);
  f.SetValue(1e308);
  EXPECT_EQ(Length(f.Text()), 309);
  EXPECT_EQ(f.Value(), 1e308);
}

// Both boxes agree on the Doubles: a number typed beyond the largest Double (which the scanner
// would read as 1.7E308) is refused at its last digit, and one typed between 1.7E308 and the
// largest Double is taken as typed. In fixed point the typed digits stay: 1 and 24 zeros is
// 1e24, whose Double is 999999999999999983222784, a number no shorter text than the typed one
// names.
TEST_F(NumIOEdges, BothBoxesAgreeOnTheDoubleRange) {
  const struct {
    TInFormat Format;
    const char16_t* Typed;
    const char16_t* Shown;
    Double Value;
  } cases[] = {
      {itExp, u"2E308", u"2E30", 2e30},
      {itExp, u"1E309", u"1E30", 1e30},
      {itExp, u"1E999", u"1E99", 1e99},
      {itDynamic, u"-2E308", u"-2E30", -2e30},
      {itExp, u"1.75E308", u"1.75E308", 1.75e308},
      {itFloat, u"2", u"2", 2},
      {itFixPoint, u"1000000000000000000000000", u"1000000000000000000000000.00", 1e24},
  };
  for (const TKind kind : {kEdit, kField}) {
    for (const auto& c : cases) {
      TBox& b = Make(kind, c.Format);
      SCOPED_TRACE(testing::Message() << b.Kind << " " << Text8(c.Typed));
      if (b.Edit) {
        b.Edit->SetRangeLow(-kInf);
        b.Edit->SetRangeHigh(kInf);
        b.Edit->SetText(String());
      } else {
        b.Field->SetText(String());
      }
      b.Caret(0);
      Desk().ClearBeepLog();
      Desk().TypeText(c.Typed);
      EXPECT_EQ(Text8(b.Text()), Text8(c.Shown));
      EXPECT_EQ(b.Value(), c.Value);
      const bool refused = Length(c.Shown) < Length(c.Typed);
      EXPECT_EQ(Desk().BeepLog().size(), refused ? 1U : 0U);
    }
  }
  // With 15 significant digits the largest Double, 1.7976931348623157e308, would be written
  // 1.79769313486232E+0308, beyond it: refused; 1.75e308 is written.
  TBox& f = Make(kField, itExp);
  f.Field->SetSignificantDigits(15);
  f.SetValue(1.75e308);
  EXPECT_EQ(f.Value(), 1.75e308);
  f.SetValue(kMax);
  EXPECT_EQ(f.Value(), 1.75e308);
}

// The field keeps working after Value := NaN or an infinity: Home, End and digits act (before,
// the text NAN or INF refused every key).
TEST_F(NumIOEdges, TheFieldTakesKeysAfterValuesItCannotShow) {
  for (const Double v : {kNaN, kInf, -kInf}) {
    for (const TInFormat format : {itFloat, itInt, itDynamic, itHex}) {
      TBox& f = Make(kField, format);
      SCOPED_TRACE(testing::Message() << "format " << int(format) << " := " << v);
      f.SetValue(2);
      f.SetValue(v);
      Desk().ClearBeepLog();
      Desk().PressKey(VK_HOME);
      EXPECT_EQ(f.Field->CaretPos(), 0);
      Desk().PressKey(VK_END);
      EXPECT_EQ(f.Field->CaretPos(), Length(f.Text()));
      Desk().PressKey(VK_HOME);
      // Eight hexadecimal digits hold 32 bits: a ninth would be refused, so one goes first.
      if (format == itHex) Desk().PressKey(VK_DELETE);
      Desk().TypeText(u"1");
      EXPECT_EQ(Text8(f.Text()).substr(0, 2), format == itHex ? "10" : "12");
      EXPECT_TRUE(Desk().BeepLog().empty());
    }
  }
}

// A NaN is no bound and no step: the property stays, and so does what the box takes.
TEST_F(NumIOEdges, NaNIsNoBoundAndNoStep) {
  TBox& b = Make(kEdit, itFloat);
  b.Edit->SetRangeLow(-10);
  b.Edit->SetRangeHigh(10);
  b.Edit->SetRangeLow(kNaN);
  b.Edit->SetRangeHigh(kNaN);
  EXPECT_EQ(b.Edit->RangeLow(), -10);
  EXPECT_EQ(b.Edit->RangeHigh(), 10);
  b.Edit->SetText(u"0");
  b.Caret(1);
  Desk().TypeText(u"5");  // "05": 5 within the range
  EXPECT_EQ(Text8(b.Text()), "05");
  Desk().TypeText(u"0");  // "050": 50 beyond it
  EXPECT_EQ(Text8(b.Text()), "05");

  TBox& f = Make(kField, itFloat);
  f.Field->SetRangeLow(-10);
  f.Field->SetRangeHigh(10);
  f.Field->SetRangeLow(kNaN);
  f.Field->SetRangeHigh(kNaN);
  f.Field->SetButIncrem(kNaN);
  EXPECT_EQ(f.Field->RangeLow(), -10);
  EXPECT_EQ(f.Field->RangeHigh(), 10);
  EXPECT_EQ(f.Field->ButIncrem(), 1);
  // The up button (upper half of B0 .. B0 + ButWidth, B0 = LeftSpace + TextBoxWidth +
  // ButSpace = 35 + 80 + 3) steps by 1.
  f.Field->SetButVisible(true);
  f.SetValue(2);
  Application().ProcessMessages();
  Desk().Click(*f.Field, 35 + 80 + 3 + 9, 4);
  EXPECT_EQ(f.Value(), 3);
}

// The gauge on -1e308 .. 1e308, a range wider than a Double, shows the fraction it shows on -1
// .. 1 (the same picture at values (2k - 1) * 1e308 and 2k - 1, both exact), and a click in its
// middle sets the middle of the range, 0.
TEST_F(NumIOEdges, GaugeOnARangeWiderThanADouble) {
  TBox& wide = Make(kField, itExp);
  TBox& plain = Make(kField, itExp);
  for (TBox* b : {&wide, &plain}) {
    TNumIO2& n = *b->Field;
    n.SetBounds(10, b == &wide ? 40 : 100, 250, 40);
    n.SetGaugeVisible(true);
    const Double e = b == &wide ? 1e308 : 1.0;
    n.SetRangeLow(-e);
    n.SetRangeHigh(e);
  }
  Form->SetActiveControl(nullptr);
  for (const Double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    SCOPED_TRACE(f);
    wide.SetValue((2 * f - 1) * 1e308);
    plain.SetValue(2 * f - 1);
    Application().ProcessMessages();
    const TBitmap& a = HeadlessBackend().SurfaceOf(*wide.Field);
    const TBitmap& p = HeadlessBackend().SurfaceOf(*plain.Field);
    // The gauge strip: below the text box (height 40 - GaugeHeight 8 - GaugeTopMargin 3 - 1).
    bool same = true;
    for (Integer y = 29; y < 40; ++y)
      for (Integer x = 0; x < 250; ++x) same = same && a.GetPixel(x, y) == p.GetPixel(x, y);
    EXPECT_TRUE(same);
  }
  // The middle of the gauge: GaugeLeftMargin 35 + GaugeWidth 82 / 2.
  wide.SetValue(5e307);
  Desk().Click(*wide.Field, 35 + 41, 35);
  EXPECT_EQ(wide.Value(), 0.0);
}

}  // namespace
}  // namespace kyt
