// The date and time picker: its format language for a table of dates and formats (texts
// worked by hand from the calendar: 2024-03-05 is a Tuesday, 2007-12-31 a Monday), and
// editing field by field with keys and the mouse.
#include <memory>

#include "platform/controls/comctrls.h"
#include "platform/controls/stdctrls.h"
#include "tests/platform/stdctrls_test_util.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

class DatePicker : public testing_util::ControlsTest {};

TEST(PickerFormat, TextsForDatesAndFormats) {
  const TDateTime march5 = EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 9, 0);
  const TDateTime dec31 = EncodeDate(2007, 12, 31) + EncodeTime(23, 59, 1, 0);
  const TDateTime noon = EncodeDate(2000, 1, 1) + EncodeTime(12, 0, 0, 0);
  const TDateTime midnight = EncodeDate(2000, 1, 1);
  struct Case {
    const char16_t* Format;
    TDateTime When;
    const char16_t* Text;
  };
  const Case cases[] = {
      {u"dd.MM.yyyy", march5, u"05.03.2024"},
      {u"d.M.yy", march5, u"5.3.24"},
      {u"ddd d MMM yyyy", march5, u"Tue 5 Mar 2024"},
      {u"dddd, MMMM d", dec31, u"Monday, December 31"},
      {u"y yy yyy yyyy yyyyy", dec31, u"7 07 2007 2007 2007"},
      {u"HH:mm:ss", march5, u"07:08:09"},
      {u"H:m:s", march5, u"7:8:9"},
      {u"hh:mm tt", dec31, u"11:59 PM"},
      {u"h:mm t", march5, u"7:08 A"},
      {u"h tt", noon, u"12 PM"},
      {u"h tt", midnight, u"12 AM"},
      // M is the month, m the minute, whatever stands around them.
      {u"MM/mm", march5, u"03/08"},
      // Quoted literals, a doubled quote inside, and a quote left open.
      {u"yyyy'-W'MM", march5, u"2024-W03"},
      {u"HH' o''clock'", march5, u"07 o'clock"},
      {u"dd' rest dd", march5, u"05 rest dd"},
      // Letters that are no token are copied; a long run is the longest token and the rest.
      {u"dd-xQ-MM", march5, u"05-xQ-03"},
      {u"dddddd", march5, u"Tuesday05"},
      {u"", march5, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Format));
    EXPECT_EQ(FormatPickerDateTime(c.Format, c.When), String(c.Text));
  }
}

struct PickerScene {
  std::unique_ptr<TForm> F = std::make_unique<TForm>();
  TDateTimePicker* P = nullptr;
  int Changes = 0;
  PickerScene() {
    F->SetBounds(0, 0, 300, 100);
    P = new TDateTimePicker(F.get());
    P->SetParent(F.get());
    P->SetBounds(10, 10, 186, 21);
    P->SetDateTime(EncodeDate(2024, 1, 31) + EncodeTime(10, 30, 0, 0));
    P->OnChange = [this](TObject*) { ++Changes; };
    F->Show();
    P->SetFocus();
  }
};

TEST_F(DatePicker, FieldByFieldKeys) {
  PickerScene s;
  EXPECT_EQ(s.P->Text(), u"31.01.2024");
  EXPECT_EQ(s.P->FieldKind(), pfDay);
  // Up on the day wraps from 31 to 1 within January.
  Desk().PressKey(VK_UP);
  EXPECT_EQ(s.P->Text(), u"01.01.2024");
  Desk().PressKey(VK_DOWN);
  EXPECT_EQ(s.P->Text(), u"31.01.2024");
  // Up on the month: February of a leap year has 29 days, so the day becomes 29.
  Desk().PressKey(VK_RIGHT);
  EXPECT_EQ(s.P->FieldKind(), pfMonth);
  Desk().PressKey(VK_UP);
  EXPECT_EQ(s.P->Text(), u"29.02.2024");
  // Down on the year gives 2023 and a day of 28.
  Desk().PressKey(VK_RIGHT);
  Desk().PressKey(VK_DOWN);
  EXPECT_EQ(s.P->Text(), u"28.02.2023");
  EXPECT_EQ(s.Changes, 4);
  // The time of day is kept.
  EXPECT_EQ(s.P->Time(), EncodeTime(10, 30, 0, 0));
  // Home and End set the field's ends; Right stops at the last field.
  Desk().PressKey(VK_END);
  EXPECT_EQ(s.P->Text(), u"28.02.9999");
  Desk().PressKey(VK_HOME);
  EXPECT_EQ(s.P->Text(), u"28.02.0001");
  Desk().PressKey(VK_RIGHT);
  EXPECT_EQ(s.P->FieldKind(), pfYear);
  // Typing digits: "1" "5" into the day gives 15 and moves on to the month; "4" cannot be
  // followed by another digit in a month, so it moves on at once; the year takes four.
  Desk().PressKey(VK_LEFT);
  Desk().PressKey(VK_LEFT);
  Desk().TypeText(u"15");
  EXPECT_EQ(s.P->FieldKind(), pfMonth);
  Desk().TypeText(u"4");
  EXPECT_EQ(s.P->FieldKind(), pfYear);
  Desk().TypeText(u"199");
  EXPECT_EQ(s.P->Text(), u"15.04.0001");  // the year waits for its fourth digit
  Desk().TypeText(u"8");
  EXPECT_EQ(s.P->Text(), u"15.04.1998");
  // A day of 3 followed by 5 cannot be 35: the 5 starts again.
  s.P->SetFieldIndex(0);
  Desk().TypeText(u"35");
  EXPECT_EQ(s.P->Text(), u"05.04.1998");
  // The program's DateTime fires no OnChange.
  const int before = s.Changes;
  s.P->SetDateTime(EncodeDate(2020, 6, 1));
  EXPECT_EQ(s.Changes, before);
  Application().ProcessMessages();
  testing_util::SavePicture(*s.F, "picker_date");
}

TEST_F(DatePicker, TimeFieldsAndTheMouse) {
  PickerScene s;
  s.P->SetKind(dtkTime);
  s.P->SetFormat(u"hh:mm tt");
  EXPECT_EQ(s.P->Text(), u"10:30 AM");
  // Up on the 12-hour field from 11 goes to 12 PM (the hour runs 0 .. 23).
  Desk().PressKey(VK_UP);
  EXPECT_EQ(s.P->Text(), u"11:30 AM");
  Desk().PressKey(VK_UP);
  EXPECT_EQ(s.P->Text(), u"12:30 PM");
  // "p" and "a" set the half of the day.
  s.P->SetFieldIndex(2);
  Desk().TypeText(u"a");
  EXPECT_EQ(s.P->Text(), u"12:30 AM");
  EXPECT_EQ(s.P->Time(), EncodeTime(0, 30, 0, 0));
  // Typing an hour keeps the half of the day: "7" gives 7 AM.
  s.P->SetFieldIndex(0);
  Desk().TypeText(u"07");
  EXPECT_EQ(s.P->Text(), u"07:30 AM");
  // A press on the minutes chooses them; the arrows at the right step them.
  Application().ProcessMessages();
  TBitmap b(1, 1);
  TCanvas c(&b);
  c.Font().Assign(&s.P->Font());
  const Integer minutesX = 2 + c.TextWidth(u"07:") + 2;
  Desk().Click(*s.P, minutesX, 8);
  EXPECT_EQ(s.P->FieldKind(), pfMinute);
  Desk().AdvanceTime(1000);
  Desk().Click(*s.P, s.P->ClientWidth() - 5, 2);  // the up arrow
  EXPECT_EQ(s.P->Text(), u"07:31 AM");
  Desk().AdvanceTime(1000);
  Desk().Click(*s.P, s.P->ClientWidth() - 5, s.P->ClientHeight() - 2);  // the down arrow
  Desk().AdvanceTime(1000);
  Desk().Click(*s.P, s.P->ClientWidth() - 5, s.P->ClientHeight() - 2);
  EXPECT_EQ(s.P->Text(), u"07:29 AM");
  Application().ProcessMessages();
  testing_util::SavePicture(*s.F, "picker_time");
}

// The month list of a format without a day names each day's number after its weekday (2024-09-01
// was a Sunday, 2024-09-30 a Monday), and a list whose rows are wider than the picker is as wide
// as they need: the pixels just left of its scroll bar hold no ink of a row (a row cut by the
// scroll bar runs on under it). A picker wide enough keeps the list at its own width (see
// MonthListInTheDropDownWindow).
TEST_F(DatePicker, TheMonthListShowsEveryRowWhole) {
  PickerScene s;
  s.P->SetWidth(90);
  s.P->SetFormat(u"MMMM yyyy");
  s.P->SetDateTime(EncodeDate(2024, 9, 18));
  Desk().PressKey(VK_F4);
  ASSERT_TRUE(s.P->DroppedDown());
  TDropDownForm& f = *s.P->DropDownForm();
  TCustomListBox& l = f.List();
  ASSERT_EQ(l.Count(), 30);
  EXPECT_EQ(l.Items()[0], u"Sun 1 September 2024");
  EXPECT_EQ(l.Items()[29], u"Mon 30 September 2024");
  EXPECT_GT(f.Width(), s.P->Width());
  for (const Integer top : {0, 22}) {  // the first rows and the last ones
    l.SetTopIndex(top);
    Application().ProcessMessages();
    if (top == 0) testing_util::SavePicture(f, "picker_month_list_without_day");
    const Integer x = l.ClientWidth() - 1;  // the client area ends at the scroll bar
    for (Integer y = 0; y < l.ClientHeight(); ++y) {
      const TColor px = ColorToRGB(l.Canvas().Pixels(x, y));
      const bool selected = px == ColorToRGB(clHighlight);
      EXPECT_TRUE(selected ||
                  ((px & 0xFF) > 0xB0 && (px >> 8 & 0xFF) > 0xB0 && (px >> 16 & 0xFF) > 0xB0))
          << "ink at " << x << "," << y << " with the top row " << top;
    }
  }
  Desk().PressKey(VK_ESCAPE);
}

// 2024-01-01 was a Monday, so 2024-01-03 a Wednesday and 2024-01-30 a Tuesday.
TEST_F(DatePicker, MonthListInTheDropDownWindow) {
  PickerScene s;
  testing_util::Log events;
  s.P->OnDropDown = [&](TObject*) { events.push_back("dropdown"); };
  s.P->OnCloseUp = [&](TObject*) { events.push_back("closeup"); };
  // F4 opens the list on the shown day; Up and Enter take the day before, keeping the time.
  Desk().PressKey(VK_F4);
  ASSERT_TRUE(s.P->DroppedDown());
  TCustomListBox& l = s.P->DropDownForm()->List();
  ASSERT_EQ(l.Count(), 31);
  EXPECT_EQ(l.Items()[0], u"Mon 01.01.2024");
  EXPECT_EQ(l.Items()[29], u"Tue 30.01.2024");
  EXPECT_EQ(l.ItemIndex(), 30);
  // Eight rows under the control, as wide as it; a pixel of frame above and below.
  // The picker stands at (10, 10) of the form's client area and is 21 pixels high.
  const TPoint corner = s.F->ClientToScreen({10, 10});
  EXPECT_EQ(s.P->DropDownForm()->Left(), corner.X);
  EXPECT_EQ(s.P->DropDownForm()->Top(), corner.Y + 21);
  EXPECT_EQ(s.P->DropDownForm()->Width(), s.P->Width());
  EXPECT_EQ(s.P->DropDownForm()->Height(), 8 * l.ItemHeight() + 2);
  Application().ProcessMessages();
  testing_util::SavePicture(*s.P->DropDownForm(), "picker_month_list");
  Desk().PressKey(VK_UP);
  EXPECT_EQ(s.Changes, 0);  // moving in the list changes nothing yet
  Desk().PressKey(VK_RETURN);
  EXPECT_FALSE(s.P->DroppedDown());
  EXPECT_EQ(s.P->Text(), u"30.01.2024");
  EXPECT_EQ(s.P->Time(), EncodeTime(10, 30, 0, 0));
  EXPECT_EQ(s.Changes, 1);
  // Escape closes without a choice.
  Desk().PressKey(VK_DOWN, {ssAlt});
  Desk().PressKey(VK_DOWN);
  Desk().PressKey(VK_ESCAPE);
  EXPECT_EQ(s.P->Text(), u"30.01.2024");
  // The button opens it; a click on a row takes that day.
  const Integer bx = s.P->ClientWidth() - 5;
  Desk().Click(*s.P, bx, 5);
  ASSERT_TRUE(s.P->DroppedDown());
  Desk().PressKey(VK_HOME);
  const TRect r = l.ItemRect(2);
  Desk().AdvanceTime(1000);
  Desk().Click(l.ClientToScreen({r.Left + 10, (r.Top + r.Bottom) / 2}));
  EXPECT_FALSE(s.P->DroppedDown());
  EXPECT_EQ(s.P->Text(), u"03.01.2024");
  EXPECT_EQ(s.Changes, 2);
  // A press on the button of the open list closes it and does not open it again; a press
  // elsewhere closes it too.
  Desk().AdvanceTime(1000);
  Desk().Click(*s.P, bx, 5);
  Desk().AdvanceTime(1000);
  Desk().Click(*s.P, bx, 5);
  EXPECT_FALSE(s.P->DroppedDown());
  Desk().AdvanceTime(1000);
  Desk().Click(*s.P, bx, 5);
  Desk().AdvanceTime(1000);
  Desk().Click(*s.F, 250, 80);
  EXPECT_FALSE(s.P->DroppedDown());
  EXPECT_EQ(s.Changes, 2);
  EXPECT_EQ(events, (testing_util::Log{"dropdown", "closeup", "dropdown", "closeup", "dropdown",
                                       "closeup", "dropdown", "closeup", "dropdown", "closeup"}));
  // A raising OnChange leaves the list closed and OnCloseUp fired.
  events.clear();
  s.P->OnChange = [](TObject*) { throw EInvalidOperation(u"handler failed"); };
  Desk().PressKey(VK_F4);
  Desk().PressKey(VK_DOWN);
  Desk().PressKey(VK_RETURN);
  EXPECT_FALSE(s.P->DroppedDown());
  EXPECT_EQ(s.P->Text(), u"04.01.2024");
  EXPECT_EQ(events, (testing_util::Log{"dropdown", "closeup"}));
  ASSERT_EQ(Application().ExceptionLog().size(), 1u);
  Application().ClearExceptionLog();
  // A time picker has no list.
  s.P->SetKind(dtkTime);
  Desk().PressKey(VK_F4);
  EXPECT_FALSE(s.P->DroppedDown());
}

}  // namespace
}  // namespace kyt
