// TMiniCal: Easter Sunday against a fixture made by Python, holidays, layout, mouse and date
// steps, sizes and pictures.
//
// The fixture was produced once with Python 3 and python3-dateutil 2.9.0:
//   from dateutil.easter import easter, EASTER_WESTERN
//   for y in range(1583, 4100):                # easter_western_1583_4099.txt: "year month day"
//       d = easter(y, EASTER_WESTERN); print(y, d.month, d.day)
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "controls/KYT_MiniCal.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/math.h"
#include "tests/platform/stdctrls_test_util.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/focus_frame.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

std::string DataFile(const char* Name) {
  return std::string(KYT_TEST_DATA_DIR) + "/controls/" + Name;
}

TEST(CalcEasterSunday, EveryYearAgainstDateutil) {
  std::ifstream in(DataFile("easter_western_1583_4099.txt"));
  ASSERT_TRUE(in.good());
  int y = 0, m = 0, d = 0, count = 0;
  while (in >> y >> m >> d) {
    Integer day = 0, month = 0;
    CalcEasterSunday(y, day, month);
    ASSERT_EQ(month, m) << y;
    ASSERT_EQ(day, d) << y;
    ++count;
  }
  EXPECT_EQ(count, 4099 - 1583 + 1);
}

TEST(CalcEasterSunday, LargestYearStaysInMarchOrApril) {
  // For every year >= 0 the terms stay non-negative: OG is 21..50 and SZ 1..7, so the day
  // counted from March 1 is 22..57 (March 22 .. April 26); the sum year + year div 4 must not
  // overflow on the way.
  Integer day = 0, month = 0;
  CalcEasterSunday(2147483647, day, month);
  EXPECT_TRUE((month == 3 && day >= 22 && day <= 31) || (month == 4 && day >= 1 && day <= 26));
}

TEST(CalcEasterSunday, KnownYears) {
  struct Case {
    Integer year, month, day;
  };
  const Case cases[] = {{2000, 4, 23}, {2008, 3, 23}, {2011, 4, 24},
                        {2019, 4, 21}, {2024, 3, 31}, {2038, 4, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    Integer day = 0, month = 0;
    CalcEasterSunday(c.year, day, month);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
  }
}

class MiniCal : public testing_util::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Form = std::make_unique<TForm>();
    Form->SetBounds(100, 100, 340, 220);
    Cal = new TMiniCal(Form.get());
    Cal->SetParent(Form.get());
    Cal->SetLeft(8);
    Cal->SetTop(8);
    Cal->OnChange = [this](TObject*) { ++Changes; };
  }
  void TearDown() override {
    Form.reset();
    ControlsTest::TearDown();
  }
  void Show() {
    Form->Show();
    Application().ProcessMessages();
  }
  TPoint Centre(Integer c, Integer r) {
    const TRect R = Cal->CellRect(c, r);
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
  void PressCell(Integer c, Integer r) {
    const TPoint p = Centre(c, r);
    Desk().AdvanceTime(1000);  // no double click with an earlier press
    Desk().Click(*Cal, p.X, p.Y);
  }
  std::string Ymd() {
    return std::to_string(Cal->Year()) + "-" + std::to_string(Cal->Month()) + "-" +
           std::to_string(Cal->Day());
  }
  std::unique_ptr<TForm> Form;
  TMiniCal* Cal = nullptr;
  int Changes = 0;
};

TEST_F(MiniCal, Defaults) {
  EXPECT_EQ(Cal->Width(), 300);
  EXPECT_EQ(Cal->Height(), 180);
  EXPECT_EQ(Cal->ColCount(), 8);
  EXPECT_EQ(Cal->RowCount(), 8);
  EXPECT_EQ(Cal->FixedCols(), 1);
  EXPECT_EQ(Cal->FixedRows(), 2);
  EXPECT_EQ(Cal->Language(), lgEnglish);
  EXPECT_EQ(Cal->FirstDayOfWeek(), dwMon);
  EXPECT_TRUE(Cal->AutoSwitch());
  EXPECT_EQ(Cal->NumHolidays(), 8);
  EXPECT_EQ(Cal->ColorSelectedBg(), static_cast<TColor>(0xD0A040));
  EXPECT_EQ(Cal->ColorHolidayBg(), static_cast<TColor>(0x9BD8F1));
  EXPECT_EQ(Cal->DayColors(dwSat), static_cast<TColor>(0xBBDDEE));
  EXPECT_EQ(Cal->DayColors(dwSun), static_cast<TColor>(0xCCEEFF));
  EXPECT_EQ(Cal->DayColors(dwWed), static_cast<TColor>(0xF8F8F8));
  EXPECT_EQ(Cal->ScrollBars(), ssNone);
  EXPECT_FALSE(Cal->Options().Contains(goRangeSelect));
  EXPECT_TRUE(Cal->Options().Contains(goDrawFocusSelected));
  EXPECT_FALSE(Cal->DefaultDrawing());
  EXPECT_TRUE(Cal->ShowHint());
  EXPECT_EQ(std::trunc(Cal->Date()), std::trunc(Now()));
}

TEST_F(MiniCal, CellSizesFollowTheClientArea) {
  Show();
  // 300 x 180 with the 2-pixel 3-D border: client 296 x 176, g = 1.
  // DefaultColWidth = (296 - 7) div 8 = 36, column 0 = 300 - 7 * (36 + 1 + 1) + 2 = 36;
  // DefaultRowHeight = (176 - 7) div 8 = 21, row 0 = 180 - 7 * (21 + 1 + 1) + 2 = 21.
  EXPECT_EQ(Cal->DefaultColWidth(), 36);
  EXPECT_EQ(Cal->ColWidths(0), 36);
  EXPECT_EQ(Cal->ColWidths(7), 36);
  EXPECT_EQ(Cal->DefaultRowHeight(), 21);
  EXPECT_EQ(Cal->RowHeights(0), 21);
  // 250 x 200 without Ctl3D: border 1, client 248 x 198; (248 - 7) div 8 = 30,
  // column 0 = 250 - 7 * 32 + 5 = 31; (198 - 7) div 8 = 23, row 0 = 200 - 7 * 25 + 5 = 30.
  Cal->SetCtl3D(false);
  Cal->SetBounds(8, 8, 250, 200);
  Application().ProcessMessages();
  EXPECT_EQ(Cal->DefaultColWidth(), 30);
  EXPECT_EQ(Cal->ColWidths(0), 31);
  EXPECT_EQ(Cal->DefaultRowHeight(), 23);
  EXPECT_EQ(Cal->RowHeights(0), 30);
}

TEST_F(MiniCal, MovableFeastsOf2024) {
  Cal->SetDate(EncodeDate(2024, 5, 1));
  struct Case {
    Integer m, d;
    const char16_t* en;
    const char16_t* de;
  };
  // Easter 2024 is March 31 (day 31 from March 1): +1 April 1, +39 May 9, +49 May 19,
  // +50 May 20, +60 May 30.
  const Case cases[] = {
      {3, 31, u"Easter Day", u"Ostersonntag"},          {4, 1, u"Easter Monday", u"Ostermontag"},
      {5, 9, u"Ascension Day", u"Christi Himmelfahrt"}, {5, 19, u"Pentecost", u"Pfingstsonntag"},
      {5, 20, u"Whit Monday", u"Pfingstmontag"},        {5, 30, u"Corpus Christi", u"Fronleichnam"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    String cap;
    Cal->SetLanguage(lgEnglish);
    EXPECT_TRUE(Cal->CheckHoliday(2024, c.m, c.d, cap));
    EXPECT_EQ(cap, c.en);
    Cal->SetLanguage(lgGerman);
    EXPECT_TRUE(Cal->CheckHoliday(2024, c.m, c.d, cap));
    EXPECT_EQ(cap, c.de);
    Cal->SetShowMovableHolidays(false);
    EXPECT_FALSE(Cal->CheckHoliday(2024, c.m, c.d, cap));
    EXPECT_TRUE(cap.empty());
    Cal->SetShowMovableHolidays(true);
  }
  String cap;
  Cal->SetLanguage(lgFrench);
  EXPECT_TRUE(Cal->CheckHoliday(2024, 5, 19, cap));
  EXPECT_EQ(cap, u"Dimanche de Pentecôte");
  Cal->SetLanguage(lgSpanish);
  EXPECT_TRUE(Cal->CheckHoliday(2024, 5, 30, cap));
  EXPECT_EQ(cap, u"Corpus Cristi");
  // Neighbouring days are none.
  EXPECT_FALSE(Cal->CheckHoliday(2024, 5, 10, cap));
  EXPECT_FALSE(Cal->CheckHoliday(2024, 3, 30, cap));
  // Any day number is asked about without overflow: 2147483647 + 61 days after March 0 is
  // no feast, nor is a day before March.
  EXPECT_FALSE(Cal->CheckHoliday(2024, 5, 2147483647, cap));
  EXPECT_FALSE(Cal->CheckHoliday(2024, 6, -2147483647 - 1, cap));
  EXPECT_TRUE(cap.empty());
}

TEST_F(MiniCal, FixedHolidaysPerLanguageAndWinningOverFeasts) {
  String cap;
  const std::pair<TLanguage, const char16_t*> christmas[] = {{lgEnglish, u"Christmas Day"},
                                                             {lgGerman, u"Weihnachten"},
                                                             {lgFrench, u"Noël"},
                                                             {lgSpanish, u"Navidad"},
                                                             {lgUnknown, u"Christmas Day"}};
  for (auto [lang, text] : christmas) {
    Cal->SetLanguage(lang);
    EXPECT_TRUE(Cal->CheckHoliday(1999, 12, 25, cap));
    EXPECT_EQ(cap, text);
  }
  Cal->SetLanguage(lgGerman);
  EXPECT_TRUE(Cal->CheckHoliday(2030, 8, 15, cap));
  EXPECT_EQ(cap, u"Maria Himmelfahrt");
  // 2008: Easter March 23, so Ascension (+39) is May 1, which is also Labor Day: the list wins.
  Cal->SetLanguage(lgEnglish);
  EXPECT_TRUE(Cal->CheckHoliday(2008, 5, 1, cap));
  EXPECT_EQ(cap, u"Labor Day");
}

TEST_F(MiniCal, AddedHolidaysAndLanguageDroppingThem) {
  String cap;
  Cal->AddHoliday(1, 4, 2024, u"Fools");
  Cal->AddRepeatHoliday(14, 2, u"Valentine");
  EXPECT_EQ(Cal->NumHolidays(), 10);
  // April 1, 2024 is also Easter Monday: the list is searched first.
  EXPECT_TRUE(Cal->CheckHoliday(2024, 4, 1, cap));
  EXPECT_EQ(cap, u"Fools");
  EXPECT_FALSE(Cal->CheckHoliday(2023, 4, 1, cap));
  EXPECT_TRUE(Cal->CheckHoliday(1990, 2, 14, cap));
  EXPECT_EQ(cap, u"Valentine");
  EXPECT_TRUE(Cal->CheckHoliday(2077, 2, 14, cap));

  Integer d = -1, m = -1, y = -1;
  bool rep = false;
  String desc;
  ASSERT_TRUE(Cal->RetrieveHoliday(9, d, m, y, rep, desc));
  EXPECT_EQ(d, 1);
  EXPECT_EQ(m, 4);
  EXPECT_EQ(y, 2024);
  EXPECT_FALSE(rep);
  EXPECT_EQ(desc, u"Fools");
  ASSERT_TRUE(Cal->RetrieveHoliday(10, d, m, y, rep, desc));
  EXPECT_EQ(y, -99999);
  EXPECT_TRUE(rep);
  ASSERT_TRUE(Cal->RetrieveHoliday(1, d, m, y, rep, desc));
  EXPECT_EQ(d, 25);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(desc, u"Christmas Day");
  // Outside 1 .. NumHolidays: false, outputs untouched.
  d = m = y = 7;
  desc = u"x";
  EXPECT_FALSE(Cal->RetrieveHoliday(0, d, m, y, rep, desc));
  EXPECT_FALSE(Cal->RetrieveHoliday(11, d, m, y, rep, desc));
  EXPECT_EQ(d, 7);
  EXPECT_EQ(desc, u"x");

  Cal->SetLanguage(lgEnglish);
  EXPECT_EQ(Cal->NumHolidays(), 8);
  EXPECT_FALSE(Cal->CheckHoliday(1990, 2, 14, cap));
  EXPECT_TRUE(Cal->CheckHoliday(2024, 4, 1, cap));
  EXPECT_EQ(cap, u"Easter Monday");

  Cal->ClearHolidayList();
  EXPECT_EQ(Cal->NumHolidays(), 0);
  EXPECT_FALSE(Cal->RetrieveHoliday(1, d, m, y, rep, desc));
  EXPECT_FALSE(Cal->CheckHoliday(2024, 12, 25, cap));
  Cal->AddRepeatHoliday(3, 10, u"Unity");
  EXPECT_EQ(Cal->NumHolidays(), 1);
  EXPECT_TRUE(Cal->CheckHoliday(2024, 10, 3, cap));
  EXPECT_EQ(cap, u"Unity");
  EXPECT_FALSE(Cal->CheckHoliday(2024, 12, 25, cap));
}

TEST_F(MiniCal, FirstDayCellForEachWeekday) {
  // 2024: Jan 1 Monday, Oct 1 Tuesday, May 1 Wednesday, Aug 1 Thursday, Mar 1 Friday,
  // Jun 1 Saturday, Sep 1 Sunday. With dwMon the first lies in row 2, column 1 .. 7; the
  // offset (the number in column 1, row 2) is 2 - column, -5 for Sunday (six days before).
  const Integer months[] = {1, 10, 5, 8, 3, 6, 9};
  for (Integer col = 1; col <= 7; ++col) {
    SCOPED_TRACE(col);
    Cal->SetDate(EncodeDate(2024, months[col - 1], 1));
    EXPECT_EQ(Cal->Col(), col);
    EXPECT_EQ(Cal->Row(), 2);
    EXPECT_EQ(Cal->MonthOffset(), col == 7 ? -5 : 2 - col);
  }
  // Sunday first: September 2024 (a Sunday) starts in column 1; May 15 lies in row 3 when
  // May 1 (Wednesday) is in column 4: (15 - (2 - 4)) = 17 -> column 17 mod 7 + 1 = 4, row
  // 17 div 7 + 2 = 4.
  Cal->SetFirstDayOfWeek(dwSun);
  Cal->SetDate(EncodeDate(2024, 9, 1));
  EXPECT_EQ(Cal->Col(), 1);
  Cal->SetDate(EncodeDate(2024, 5, 15));
  EXPECT_EQ(Cal->Col(), 4);
  EXPECT_EQ(Cal->Row(), 4);
  EXPECT_EQ(MiniCalDayOffset(3, dwSun), 2 - 4);
}

TEST_F(MiniCal, DateStepsAndParts) {
  Cal->SetDate(EncodeDate(2024, 1, 31));
  Changes = 0;
  Cal->NextMonth();
  EXPECT_EQ(Ymd(), "2024-2-29");
  Cal->NextMonth();
  EXPECT_EQ(Ymd(), "2024-3-29");
  Cal->SetDate(EncodeDate(2024, 3, 31));
  Cal->PrevMonth();
  EXPECT_EQ(Ymd(), "2024-2-29");
  Cal->NextYear();
  EXPECT_EQ(Ymd(), "2025-2-28");
  Cal->SetDate(EncodeDate(2024, 12, 31));
  Cal->NextMonth();
  EXPECT_EQ(Ymd(), "2025-1-31");
  Cal->PrevMonth();
  EXPECT_EQ(Ymd(), "2024-12-31");
  Cal->PrevYear();
  EXPECT_EQ(Ymd(), "2023-12-31");
  Cal->SetDate(EncodeDate(2023, 2, 3));
  Cal->LastDayOfMonth();
  EXPECT_EQ(Ymd(), "2023-2-28");
  EXPECT_GT(Changes, 0);

  // Parts: values outside their ranges keep the part; impossible dates raise and keep Date.
  Cal->SetDate(EncodeDate(2024, 1, 31));
  Cal->SetYear(-5);
  EXPECT_EQ(Ymd(), "2024-1-31");
  Cal->SetMonth(13);
  EXPECT_EQ(Ymd(), "2024-1-31");
  KYT_EXPECT_RAISES(Cal->SetMonth(2), EConvertError, "Invalid argument to date encode");
  EXPECT_EQ(Ymd(), "2024-1-31");
  KYT_EXPECT_RAISES(Cal->SetDay(0), EConvertError, "Invalid argument to date encode");
  KYT_EXPECT_RAISES(Cal->SetYear(70000), EConvertError, "Invalid argument to date encode");
  EXPECT_EQ(Ymd(), "2024-1-31");
  Cal->SetDay(32);  // beyond the month: ignored
  EXPECT_EQ(Ymd(), "2024-1-31");
  Cal->SetDay(5);
  Cal->SetYear(1999);
  Cal->SetMonth(7);
  EXPECT_EQ(Ymd(), "1999-7-5");
}

TEST_F(MiniCal, CheckedFailureOfTheMonthSetterKeepsDate) {
  Cal->SetDate(EncodeDate(2023, 12, 31));
  KYT_EXPECT_RAISES(Cal->SetMonth(2), EConvertError, "Invalid argument to date encode");
  EXPECT_EQ(Ymd(), "2023-12-31");
}

// The first and the last month of the calendar's years are drawn, and a press on a grey day
// beyond them changes nothing (there is no month before January of year 1 or after December
// 9999).
TEST_F(MiniCal, FirstAndLastMonthsOfTheCalendar) {
  Show();
  // December 9999 starts on a Wednesday: offset 2 - 3 = -1; cell (1, 7) shows -1 + 35 = 34,
  // beyond the 31 days.
  Cal->SetDate(EncodeDate(9999, 12, 31));
  Form->Repaint();
  Changes = 0;
  PressCell(1, 7);
  EXPECT_EQ(Ymd(), "9999-12-31");
  EXPECT_EQ(Changes, 0);
  // January 1 of year 1 is a Monday: offset 1; cell (1, 2) is day 1, cell (7, 7) day
  // 1 + 35 + 6 = 42, that is February 11.
  Cal->SetDate(EncodeDate(1, 1, 1));
  Form->Repaint();
  EXPECT_EQ(Cal->MonthOffset(), 1);
  PressCell(7, 7);
  EXPECT_EQ(Ymd(), "1-2-11");
  Cal->SetDate(EncodeDate(1, 1, 3));
  Form->Repaint();
  Cal->SetFirstDayOfWeek(dwTue);  // offset -5: cell (1, 2) is day -5, before year 1
  Form->Repaint();
  PressCell(1, 2);
  EXPECT_EQ(Ymd(), "1-1-3");
}

TEST_F(MiniCal, MousePressesAndAutoSwitch) {
  Show();
  // December 2024 starts on a Sunday: offset -5; cell (3, 7) shows -5 + 35 + 2 = 32, which is
  // January 1 of the next month.
  Cal->SetDate(EncodeDate(2024, 12, 15));
  Changes = 0;
  PressCell(3, 7);
  EXPECT_EQ(Ymd(), "2025-1-1");
  EXPECT_EQ(Changes, 1);
  // January 2025 starts on a Wednesday: offset 2 - 3 = -1; cell (1, 2) shows -1, which is
  // December 30 of the year before.
  PressCell(1, 2);
  EXPECT_EQ(Ymd(), "2024-12-30");
  // A day of the month.
  PressCell(4, 3);  // -5 + 7 + 3 = 5
  EXPECT_EQ(Ymd(), "2024-12-5");
  // Without AutoSwitch the grey days do nothing.
  Cal->SetAutoSwitch(false);
  Changes = 0;
  PressCell(3, 7);
  EXPECT_EQ(Ymd(), "2024-12-5");
  EXPECT_EQ(Changes, 0);
  // The buttons.
  PressCell(7, 0);
  EXPECT_EQ(Ymd(), "2025-12-5");
  PressCell(1, 0);
  EXPECT_EQ(Ymd(), "2024-12-5");
  PressCell(6, 0);
  EXPECT_EQ(Ymd(), "2025-1-5");
  PressCell(2, 0);
  EXPECT_EQ(Ymd(), "2024-12-5");
  PressCell(4, 0);  // the title: nothing
  EXPECT_EQ(Ymd(), "2024-12-5");
  PressCell(0, 0);  // the "today" button
  EXPECT_EQ(std::trunc(Cal->Date()), std::trunc(Now()));
}

TEST_F(MiniCal, ReleaseFiresNothingAndEndsTheGridDrag) {
  Show();
  Cal->SetDate(EncodeDate(2024, 12, 15));
  bool up = false;
  Cal->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { up = true; };
  PressCell(4, 3);
  EXPECT_FALSE(up);
  EXPECT_EQ(Cal->GridState(), gsNormal);
  // The pointer moving on without a button leaves the current cell where the day is.
  const TPoint p = Centre(6, 5);
  Desk().MouseMove(*Cal, p.X, p.Y);
  EXPECT_EQ(Cal->Col(), 4);
  EXPECT_EQ(Cal->Row(), 3);
}

TEST_F(MiniCal, DoubleClickOnlyOnDays) {
  Show();
  Cal->SetDate(EncodeDate(2024, 12, 15));
  int dbl = 0;
  Cal->OnDblClick = [&](TObject*) { ++dbl; };
  TPoint p = Centre(3, 4);
  Desk().AdvanceTime(1000);
  Desk().DoubleClick(*Cal, p.X, p.Y);
  EXPECT_EQ(dbl, 1);
  p = Centre(0, 4);  // a week number
  Desk().AdvanceTime(1000);
  Desk().DoubleClick(*Cal, p.X, p.Y);
  EXPECT_EQ(dbl, 1);
}

// Enter on the focused calendar runs OnDblClick for the selected day, the date kept; with a
// modifier it does not; a form's default button takes Enter first, as from every grid.
TEST_F(MiniCal, EnterActsAsADoubleClickOnTheSelectedDay) {
  Show();
  Cal->SetFocus();
  Cal->SetDate(EncodeDate(2024, 12, 15));
  int dbl = 0;
  Cal->OnDblClick = [&](TObject*) {
    ++dbl;
    EXPECT_EQ(Ymd(), "2024-12-15");
  };
  Desk().PressKey(VK_RETURN);
  EXPECT_EQ(dbl, 1);
  Desk().PressKey(VK_RETURN, {ssCtrl});
  Desk().PressKey(VK_RETURN, {ssShift});
  EXPECT_EQ(dbl, 1);
  EXPECT_EQ(Ymd(), "2024-12-15");
  auto* ok = new TButton(Form.get());
  ok->SetParent(Form.get());
  ok->SetBounds(8, 192, 60, 20);
  ok->SetDefault(true);
  int clicks = 0;
  ok->OnClick = [&](TObject*) { ++clicks; };
  Cal->SetFocus();
  Desk().PressKey(VK_RETURN);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(dbl, 1);
}

TEST_F(MiniCal, HintOfTheSelectedHoliday) {
  Cal->SetDate(EncodeDate(2024, 12, 25));
  EXPECT_EQ(Cal->Hint(), u"Christmas Day");
  Cal->SetLanguage(lgGerman);
  EXPECT_EQ(Cal->Hint(), u"Weihnachten");
  Cal->SetDate(EncodeDate(2024, 12, 27));
  EXPECT_TRUE(Cal->Hint().empty());
  Cal->SetDate(EncodeDate(2024, 5, 20));
  EXPECT_EQ(Cal->Hint(), u"Pfingstmontag");
  Cal->SetIndicateHolidays(false);
  EXPECT_TRUE(Cal->Hint().empty());
  Cal->SetIndicateHolidays(true);
  // Without ShowHolidayHint the hint is the application's.
  Cal->SetShowHolidayHint(false);
  Cal->SetHint(u"mine");
  Cal->SetDate(EncodeDate(2024, 12, 25));
  EXPECT_EQ(Cal->Hint(), u"mine");
}

TEST_F(MiniCal, PictureColours) {
  Cal->SetMarkToday(false);
  // June 2024 starts on a Saturday (column 6): offset 2 - 6 = -4. June 12 (selected) lies in
  // cell ((12 + 4) mod 7 + 1, (12 + 4) div 7 + 2) = (3, 4); June 1 (Saturday) in (6, 2);
  // May 30 (Corpus Christi, but of the previous month: grey, no holiday colour) in (4, 2);
  // July 1 in (1, 7).
  Cal->SetDate(EncodeDate(2024, 6, 12));
  Show();
  testing_util::SavePicture(*Form, "minical_june2024");
  TCanvas& c = Cal->Canvas();
  auto corner = [&](Integer col, Integer row) {
    const TRect r = Cal->CellRect(col, row);
    return c.Pixels(r.Left + 1, r.Top + 1);
  };
  EXPECT_EQ(corner(3, 4), static_cast<TColor>(0xD0A040));  // selected
  EXPECT_EQ(corner(6, 2), static_cast<TColor>(0xBBDDEE));  // Saturday
  EXPECT_EQ(corner(7, 2), static_cast<TColor>(0xCCEEFF));  // Sunday
  EXPECT_EQ(corner(4, 2), static_cast<TColor>(0xF8F8F8));  // grey day of May, Thursday
  EXPECT_EQ(corner(1, 1), static_cast<TColor>(0xC0C0C0));  // weekday names
  EXPECT_EQ(corner(0, 3), static_cast<TColor>(0xC0C0C0));  // week numbers
  // The title spans columns 3 to 5 in clBtnFace with the button frame: white top line.
  const TRect t3 = Cal->CellRect(3, 0);
  EXPECT_EQ(c.Pixels(t3.Left + 2, t3.Top), clWhite);
  EXPECT_EQ(ColorToRGB(c.Pixels(t3.Left + 5, t3.Top + 5)), ColorToRGB(clBtnFace));
  // The grid line between the columns 3 and 4 does not cut the title: its second line
  // (0xE6E2E2, from Left + 1 to Right - 1 at Top + 1) runs on across it.
  EXPECT_EQ(c.Pixels(t3.Right, t3.Top + 1), static_cast<TColor>(0xE6E2E2));
  // A holiday: August 15, 2024 (Thursday, column 4; August starts Thursday: offset -2,
  // cell ((15 + 2) mod 7 + 1, 17 div 7 + 2) = (4, 4)) while August 14 is selected.
  Cal->SetDate(EncodeDate(2024, 8, 14));
  Application().ProcessMessages();
  EXPECT_EQ(corner(4, 4), static_cast<TColor>(0x9BD8F1));
  // Selected holiday: the mean of 0xD0A040 and 0x9BD8F1, channel by channel (B, G, R):
  // D0, 9B: 208 + (155 - 208) / 2 = 181.5 -> 181 = 0xB5; A0, D8: 160 + 28 = 188 = 0xBC;
  // 40, F1: 64 + 88.5 = 152.5 -> 152 = 0x98 (each channel truncated).
  Cal->SetDate(EncodeDate(2024, 8, 15));
  Application().ProcessMessages();
  testing_util::SavePicture(*Form, "minical_aug2024_holiday");
  EXPECT_EQ(corner(4, 4), static_cast<TColor>(0xB5BC98));
}

// A calendar tabbed into frames its current day. June 12, 2024 lies in cell (3, 4) (see
// PictureColours); with the cells 36 x 21 and their 1-pixel lines (CellSizesFollowTheClientArea)
// column c starts at x = 37 c and row r at y = 22 r, so the cell is (111, 88, 147, 109). The
// only pixels that change when the focus comes (Shift+Tab from an edit after the calendar) are
// the frame's over that cell; Right selects June 13 in (4, 4), (148, 88, 184, 109), and the
// frame moves with it: the picture is that of June 13 selected, framed there; Tab on leaves the
// picture without the focus.
TEST_F(MiniCal, TheFocusedCalendarFramesItsCurrentDay) {
  using testing_util::ClientPixels;
  using testing_util::FramesMovedWrongly;
  Cal->SetMarkToday(false);
  Cal->SetDate(EncodeDate(2024, 6, 12));
  auto* other = new TEdit(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(8, 192, 60, 20);
  Show();
  other->SetFocus();
  Cal->SetDate(EncodeDate(2024, 6, 13));
  const testing_util::TPixels plain13 = ClientPixels(*Cal);
  Cal->SetDate(EncodeDate(2024, 6, 12));
  const testing_util::TPixels plain = ClientPixels(*Cal);
  const TRect day12{111, 88, 147, 109}, day13{148, 88, 184, 109};
  ASSERT_EQ(Cal->CellRect(3, 4), day12);
  ASSERT_EQ(Cal->CellRect(4, 4), day13);
  const TRect area{0, 0, Cal->ClientWidth(), Cal->ClientHeight()};
  Desk().PressKey(VK_TAB, {ssShift});
  ASSERT_TRUE(Cal->Focused());
  const testing_util::TPixels focused = ClientPixels(*Cal);
  testing_util::SavePicture(*Form, "minical_focused");
  EXPECT_EQ(FramesMovedWrongly(plain, focused, area, {day12}), 0);
  Desk().PressKey(VK_RIGHT);
  EXPECT_EQ(Cal->Day(), 13);
  EXPECT_EQ(FramesMovedWrongly(plain13, ClientPixels(*Cal), area, {day13}), 0);
  Desk().PressKey(VK_TAB);
  ASSERT_TRUE(other->Focused());
  EXPECT_EQ(ClientPixels(*Cal).Px, plain13.Px);
}

// The frame on a current day in the first day column (column 1: x 37 .. 72 with the 36-pixel
// cells and their 1-pixel lines, as above; row r at y = 22 r). July 2024 starts on a Monday,
// so July 1 is its first cell (1, 2), (37, 44, 73, 65); Monday June 10, 2024 lies in (1, 4)
// ((10 + 4) mod 7 + 1, (10 + 4) div 7 + 2), (37, 88, 73, 109), and so does Sunday June 9 in
// weeks that start on Sunday (June 1, a Saturday, in column 7: offset -5, ((9 + 5) mod 7 + 1,
// 14 div 7 + 2)).
// Each time the only pixels that change from the picture without the focus are the frame's
// over that cell.
TEST_F(MiniCal, TheFocusFrameOnADayInTheFirstColumn) {
  using testing_util::ClientPixels;
  using testing_util::FramesMovedWrongly;
  struct Case {
    const char* Name;
    Integer Year, Month, Day;
    TDayOfWeek First;
    Word Key;  // pressed once focused; 0 for none
    TGridCoord Cell;
    TRect Rect;
  };
  const Case cases[] = {
      {"July 1, 2024: the month's first cell", 2024, 7, 1, dwMon, 0, {1, 2}, {37, 44, 73, 65}},
      {"June 10, 2024, a Monday", 2024, 6, 10, dwMon, 0, {1, 4}, {37, 88, 73, 109}},
      {"June 9, 2024, weeks from Sunday", 2024, 6, 9, dwSun, 0, {1, 4}, {37, 88, 73, 109}},
  };
  Cal->SetMarkToday(false);
  auto* other = new TEdit(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(8, 192, 60, 20);
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    other->SetFocus();
    Cal->SetFirstDayOfWeek(c.First);
    Cal->SetDate(EncodeDate(c.Year, c.Month, c.Day));
    const testing_util::TPixels plain = ClientPixels(*Cal);
    Desk().PressKey(VK_TAB, {ssShift});
    ASSERT_TRUE(Cal->Focused());
    if (c.Key != 0) Desk().PressKey(c.Key);
    EXPECT_EQ((TGridCoord{Cal->Col(), Cal->Row()}), c.Cell);
    EXPECT_EQ(Cal->CellRect(c.Cell.X, c.Cell.Y), c.Rect);
    if (c.Month == 7) testing_util::SavePicture(*Form, "minical_focused_first_column");
    const TRect area{0, 0, Cal->ClientWidth(), Cal->ClientHeight()};
    EXPECT_EQ(FramesMovedWrongly(plain, ClientPixels(*Cal), area, {c.Rect}), 0);
  }
}

// The keys change the selected date, with OnChange once per change: a day, a week, a month
// (the day kept, or the month's last: 31 January 2024 + 1 month = 29 February 2024, a leap
// year), a year (29 February 2024 + 1 year = 28 February 2025), the month's first and last day.
// Steps beyond the years 1..9999 change nothing; Enter and Space leave the date as it is. The
// focus frame (the grid's current cell) stands on the selected day.
TEST_F(MiniCal, KeysChangeTheDate) {
  struct Case {
    Integer Y, M, D;
    Word Key;
    TShiftState Shift;
    const char* Expected;
  };
  const Case cases[] = {
      {2024, 6, 12, VK_LEFT, {}, "2024-6-11"},
      {2024, 6, 12, VK_RIGHT, {}, "2024-6-13"},
      {2024, 6, 12, VK_UP, {}, "2024-6-5"},
      {2024, 6, 12, VK_DOWN, {}, "2024-6-19"},
      {2024, 6, 1, VK_LEFT, {}, "2024-5-31"},
      {2024, 6, 30, VK_DOWN, {}, "2024-7-7"},
      {2024, 12, 31, VK_RIGHT, {}, "2025-1-1"},
      {2024, 1, 31, VK_NEXT, {}, "2024-2-29"},
      {2024, 3, 31, VK_PRIOR, {}, "2024-2-29"},
      {2024, 2, 29, VK_NEXT, {ssCtrl}, "2025-2-28"},
      {2024, 2, 29, VK_PRIOR, {ssCtrl}, "2023-2-28"},
      {2024, 6, 12, VK_HOME, {}, "2024-6-1"},
      {2024, 6, 12, VK_END, {}, "2024-6-30"},
      {2024, 2, 3, VK_END, {}, "2024-2-29"},
      {1, 1, 1, VK_LEFT, {}, "1-1-1"},
      {1, 1, 5, VK_UP, {}, "1-1-5"},
      {1, 1, 5, VK_PRIOR, {}, "1-1-5"},
      {1, 6, 5, VK_PRIOR, {ssCtrl}, "1-6-5"},
      {9999, 12, 31, VK_RIGHT, {}, "9999-12-31"},
      {9999, 12, 30, VK_DOWN, {}, "9999-12-30"},
      {9999, 12, 15, VK_NEXT, {}, "9999-12-15"},
      {9999, 1, 15, VK_NEXT, {ssCtrl}, "9999-1-15"},
      {2024, 6, 12, VK_RETURN, {}, "2024-6-12"},
      {2024, 6, 12, VK_SPACE, {}, "2024-6-12"},
  };
  Show();
  Cal->SetFocus();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Y) + "-" + std::to_string(c.M) + "-" + std::to_string(c.D) +
                 " key " + std::to_string(c.Key));
    Cal->SetDate(EncodeDate(c.Y, c.M, c.D));
    Changes = 0;
    Desk().PressKey(c.Key, c.Shift);
    EXPECT_EQ(Ymd(), c.Expected);
    const bool changed =
        Ymd() != std::to_string(c.Y) + "-" + std::to_string(c.M) + "-" + std::to_string(c.D);
    // Once per change; the year step from 29 February runs it twice, as "<<" and ">>" do
    // (28 February first).
    EXPECT_EQ(Changes, !changed ? 0 : c.M == 2 && c.D == 29 && c.Shift.Contains(ssCtrl) ? 2 : 1);
    // The current cell is the selected day's: a press on it selects that day again after
    // another day of the month was selected.
    const TGridCoord cur{Cal->Col(), Cal->Row()};
    Cal->SetDay(Cal->Day() == 1 ? 2 : 1);
    PressCell(cur.X, cur.Y);
    EXPECT_EQ(Ymd(), c.Expected) << "the current cell shows another day";
  }
  // Ctrl+Home selects today.
  Cal->SetDate(EncodeDate(2000, 1, 1));
  Desk().PressKey(VK_HOME, {ssCtrl});
  EXPECT_EQ(Trunc(Cal->Date()), Trunc(Now()));
}

// No text of the calendar is cut at the sizes a form gives it: every cell's text lies inside
// its cell, a button's inside its frame, for the smallest size that leaves the text room at the
// least font (200 x 130, where "today" once showed as ":oday"), 260 x 160, the default and a
// large one, in every language, with short and long month names (September, the longest).
// A text is cut when its ink reaches the cell's edge: the first and last columns of a plain
// cell, and the columns just inside a button's two frame lines.
TEST_F(MiniCal, NoTextIsCutAtSmallSizes) {
  Cal->SetMarkToday(false);
  Cal->SetDate(EncodeDate(2024, 9, 18));
  auto* other = new TEdit(Form.get());  // holds the focus: no focus frame on the current day
  other->SetParent(Form.get());
  other->SetBounds(8, 192, 60, 20);
  Show();
  other->SetFocus();
  const TColor frame[] = {clWhite, 0x686868, 0x9CA0A5, 0xE6E2E2};
  for (const TPoint size : {TPoint{200, 130}, TPoint{260, 160}, TPoint{300, 180}, TPoint{420, 260}})
    for (const TLanguage lg : {lgEnglish, lgGerman, lgFrench, lgSpanish})
      for (const bool shortNames : {true, false}) {
        SCOPED_TRACE(testing::Message()
                     << size.X << "x" << size.Y << " language " << static_cast<int>(lg)
                     << (shortNames ? " short" : " long"));
        Cal->SetBounds(8, 8, size.X, size.Y);
        Cal->SetLanguage(lg);
        Cal->SetShowMonthShort(shortNames);
        Application().ProcessMessages();
        if (size.X == 260 && lg == lgEnglish && shortNames)
          testing_util::SavePicture(*Form, "minical_260x160");
        // The largest size reaches beyond the form: the calendar's whole picture is read.
        Desk().SurfaceOf(*Cal);
        TCanvas& c = Cal->Canvas();
        // Whether column x of the rows of R holds ink: a pixel that is no frame line and differs
        // from the background by more than 0x50 in a channel (the faint edge of a smoothed
        // glyph that overhangs its pen position by a pixel is none).
        auto inkAt = [&](const TRect& R, Integer x, TColor Back) {
          const TColor b = ColorToRGB(Back);
          for (Integer y = R.Top; y < R.Bottom; ++y) {
            const TColor p = c.Pixels(x, y);
            if (std::find(std::begin(frame), std::end(frame), p) != std::end(frame)) continue;
            for (int shift : {0, 8, 16})
              if (std::abs(static_cast<int>((p >> shift) & 0xFF) -
                           static_cast<int>((b >> shift) & 0xFF)) > 0x50)
                return true;
          }
          return false;
        };
        for (Integer row = 0; row < 8; ++row)
          for (Integer col = 0; col < 8; ++col) {
            TRect r = Cal->CellRect(col, row);
            bool button = row == 0;
            if (col == 0 && row <= 1) {  // "today", over both fixed rows
              if (row == 0) continue;
              r.Top -= Cal->RowHeights(0) + 1;
              button = true;
            }
            if (row == 0 && (col == 3 || col == 4)) continue;                // under the title
            if (row == 0 && col == 5) r.Left -= 2 * (r.Right - r.Left) + 2;  // the title
            const TColor back = button ? ColorToRGB(clBtnFace) : c.Pixels(r.Left, r.Bottom - 1);
            const Integer inner = button ? 2 : 0;  // the frame's lines
            EXPECT_FALSE(inkAt(r, r.Left + inner, back)) << "left edge of " << col << "," << row;
            EXPECT_FALSE(inkAt(r, r.Right - 1 - inner, back))
                << "right edge of " << col << "," << row;
          }
      }
}

TEST_F(MiniCal, TodayMark) {
  // Today selected: its cell is the current one; the ellipse in ColorToday (red) runs from
  // (Left + 2, Top + 2) to (Right - 2, Bottom - 2), so its top reaches row Top + 2 in the
  // middle of the cell, above the text, and the cell's corner keeps the selection colour.
  Cal->SetDate(Now());
  Show();
  testing_util::SavePicture(*Form, "minical_today");
  const TRect r = Cal->CellRect(Cal->Col(), Cal->Row());
  TCanvas& c = Cal->Canvas();
  EXPECT_EQ(c.Pixels((r.Left + r.Right) / 2, r.Top + 2), static_cast<TColor>(0x0000FF));
  EXPECT_EQ(c.Pixels(r.Left + 1, r.Top + 1), static_cast<TColor>(0xD0A040));
  Cal->SetMarkToday(false);
  Application().ProcessMessages();
  EXPECT_EQ(c.Pixels((r.Left + r.Right) / 2, r.Top + 2), static_cast<TColor>(0xD0A040));
}

}  // namespace
}  // namespace kyt
