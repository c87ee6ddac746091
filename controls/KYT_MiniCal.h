// TMiniCal: a small month calendar drawn in a fixed grid of 8 x 8 cells: a title row with the
// buttons "<<" (previous year), "<" (previous month), the month and year, ">" (next month) and
// ">>" (next year); a row of weekday names; six week rows with the ISO week number in column 0
// and the day numbers in columns 1 to 7. The selected date, today and holidays show in colours
// of their own, and the hint shows the selected holiday's caption. While the calendar has the
// focus its current cell (the selected day) carries the focus frame (DrawFocusRect).
//
// Holidays: the list holds the eight fixed holidays (25.12, 26.12, 1.1, 6.1, 15.8, 1.11, 8.12,
// 1.5, every year) in the current Language, and whatever the application adds with AddHoliday
// (one year) or AddRepeatHoliday (every year). Setting Language rebuilds the list with the fixed
// holidays only (added ones are dropped). Besides the list the movable feasts Easter Sunday,
// Easter Monday, Ascension (+39 days), Pentecost (+49), Whit Monday (+50) and Corpus Christi
// (+60) count as holidays while ShowMovableHolidays is set; a day of the list wins over a feast.
// With Language lgUnknown the holiday captions and the "today" button are the English ones.
//
// Layout: FirstDayOfWeek gives the weekday of column 1; the first of the month always lies in
// row 2, in the column of its weekday, so that row 2 starts with the last days of the previous
// month and rows 6 and 7 end with the first days of the next; those days show in
// ColorInactiveMonth.
//
// Mouse: a left press on a day selects it (with AutoSwitch a day of the previous or next month
// switches to that month); a press on "<<", "<", ">", ">>" moves the date by a year or a month,
// a press on the "today" button (column 0 of the two top rows) selects today. Double clicks
// reach OnDblClick only on day cells. The release fires no OnMouseUp.
//
// Keys change the selected date (each change runs OnChange): Left and Right by a day, Up and
// Down by a week, Page Up and Page Down by a month and with Ctrl by a year (as "<", ">", "<<",
// ">>"), Home and End to the month's first and last day, Ctrl+Home to today. Enter acts on the
// selected day as a double click does (OnDblClick).
//
// Dates: Year, Month and Day replace one part of Date (values outside their ranges are
// ignored); a combination that is no valid date raises EConvertError and keeps Date. Date
// ignores NaN, infinities and days outside the years 1..9999 (Date kept, no OnChange), and the
// title buttons do nothing where their step would leave those years. Every change of the date
// runs OnChange.
//
// Visual styles do not exist on this platform, so the style colours of fonts and buttons never
// apply: the button faces are clBtnFace and texts start black.
#pragma once

#include <array>
#include <memory>

#include "core/KYT_kytbase.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/grids.h"
#include "platform/rtl/datetime.h"

namespace kyt {

class TIntMatrix;

enum TDayOfWeek : std::uint8_t { dwMon, dwTue, dwWed, dwThu, dwFri, dwSat, dwSun };

// The background colour of the day cells per weekday (index TDayOfWeek).
using TDayColors = std::array<TColor, 7>;

// Easter Sunday of a year of the Gregorian calendar (Gauss's formula in Lichtenberg's form):
// month 3 or 4 and the day of that month. Meant for the years 1583 and later.
void CalcEasterSunday(Integer year, Integer& day, Integer& month);

// The day number shown in the first day cell (column 1, row 2) of a month whose first day has
// the ISO weekday IsoWeekDayOfFirst (1 = Monday .. 7 = Sunday), with FirstDay in column 1:
// a = (IsoWeekDayOfFirst - FirstDay + 7) mod 7 (FirstDay counted from 0), then 2 - a, or -5
// when a is 0. Cell (c, r) shows the day Offset + (r - 2) * 7 + c - 1, so the first of the
// month lies in row 2, column a (column 7 for a = 0).
Integer MiniCalDayOffset(Integer IsoWeekDayOfFirst, TDayOfWeek FirstDay);

class TMiniCal : public TCustomDrawGrid {
 public:
  KYT_CLASSNAME(TMiniCal)
  // 300 x 180 pixels, today selected, English, Monday first, every feature on.
  explicit TMiniCal(TComponent* AOwner = nullptr);
  ~TMiniCal() override;

  // ---- holidays ----
  // Whether the date is a holiday (the list first, then the movable feasts), and its caption
  // (empty when it is none).
  bool CheckHoliday(Integer Year, Integer Month, Integer Day, String& Caption);
  // Removes every holiday of the list, the fixed ones included.
  void ClearHolidayList();
  // Appends a holiday of one year (AddHoliday) or of every year (AddRepeatHoliday).
  void AddHoliday(Integer day, Integer mon, Integer year, const String& Caption);
  void AddRepeatHoliday(Integer day, Integer mon, const String& Caption);
  // Entry HDIndex (1 .. NumHolidays) of the list: Year is -99999 and IsRepeatHDay true for a
  // holiday of every year. False, and the outputs untouched, for another index.
  bool RetrieveHoliday(Integer HDIndex, Integer& Day, Integer& Month, Integer& Year,
                       bool& IsRepeatHDay, String& Description);
  Integer NumHolidays() const;

  // ---- date ----
  TDateTime Date() const { return FDate; }
  void SetDate(TDateTime Value);
  Integer Year() const;
  void SetYear(Integer Value);  // a value >= 0 replaces the year
  Integer Month() const;
  void SetMonth(Integer Value);  // 0 .. 12 replaces the month
  Integer Day() const;
  void SetDay(Integer Value);  // 0 .. days of the month replaces the day
  // One month back or on, keeping the day (or the last day of a shorter month).
  void PrevMonth();
  void NextMonth();
  // One year back or on (29 February becomes 28 February first).
  void PrevYear();
  void NextYear();
  // Selects the last day of the current month.
  void LastDayOfMonth();

  // ---- look ----
  bool AutoSwitch() const { return FAutoSwitch; }
  void SetAutoSwitch(bool Value) { FAutoSwitch = Value; }
  TColor ColorActiveMonth() const { return FColorActMon; }
  void SetColorActiveMonth(TColor Value) { SetColorField(FColorActMon, Value); }
  TColor ColorInactiveMonth() const { return FColorInactMon; }
  void SetColorInactiveMonth(TColor Value) { SetColorField(FColorInactMon, Value); }
  TColor ColorWeekNoBg() const { return FColorWknBg; }
  void SetColorWeekNoBg(TColor Value) { SetColorField(FColorWknBg, Value); }
  TColor ColorWeekNoFg() const { return FColorWknFg; }
  void SetColorWeekNoFg(TColor Value) { SetColorField(FColorWknFg, Value); }
  TColor ColorDayIdBg() const { return FColorDayIdBg; }
  void SetColorDayIdBg(TColor Value) { SetColorField(FColorDayIdBg, Value); }
  TColor ColorDayIdFg() const { return FColorDayIdFg; }
  void SetColorDayIdFg(TColor Value) { SetColorField(FColorDayIdFg, Value); }
  TColor ColorSelectedBg() const { return FColorSelBg; }
  void SetColorSelectedBg(TColor Value) { SetColorField(FColorSelBg, Value); }
  TColor ColorSelectedFg() const { return FColorSelFg; }
  void SetColorSelectedFg(TColor Value) { SetColorField(FColorSelFg, Value); }
  TColor ColorHolidayBg() const { return FColorHdayBg; }
  void SetColorHolidayBg(TColor Value) { SetColorField(FColorHdayBg, Value); }
  TColor ColorHolidayFg() const { return FColorHdayFg; }
  void SetColorHolidayFg(TColor Value) { SetColorField(FColorHdayFg, Value); }
  TColor ColorToday() const { return FColorToday; }
  void SetColorToday(TColor Value) { SetColorField(FColorToday, Value); }
  // Background of the day cells of a weekday.
  TColor DayColors(TDayOfWeek day) const { return FDayColors[day]; }
  void SetDayColors(TDayOfWeek day, TColor Value);
  TDayOfWeek FirstDayOfWeek() const { return F1stDayWeek; }
  void SetFirstDayOfWeek(TDayOfWeek Value);
  bool IndicateHolidays() const { return FIndicateHolid; }
  void SetIndicateHolidays(bool Value);
  TLanguage Language() const { return FLanguage; }
  void SetLanguage(TLanguage Value);
  bool MarkToday() const { return FMarkToday; }
  void SetMarkToday(bool Value);
  bool ShowHolidayHint() const { return FShowHDayHint; }
  void SetShowHolidayHint(bool Value);
  bool ShowMonthShort() const { return FMonthShort; }
  void SetShowMonthShort(bool Value);
  bool ShowMovableHolidays() const { return FShowMovHdays; }
  void SetShowMovableHolidays(bool Value);

  // The day number shown in cell (column 1, row 2) (see MiniCalDayOffset).
  Integer MonthOffset() const { return FMonOfs; }

  TNotifyEvent OnChange;

 protected:
  // Fires OnChange.
  virtual void Changed();
  void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;
  void Paint() override;
  void DblClick() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;

 private:
  void UpdateCal();
  void SetColorField(TColor& Field, TColor Value);
  void FillFixedHolidays();
  void SetDateParts(Integer y, Integer m, Integer d);
  void MonthStep(Integer Step);
  // What a press on the button in column Col of the title rows does (0 "today", 1 "<<",
  // 2 "<", 6 ">", 7 ">>"; nothing for the other columns).
  void PressButton(Integer Col);
  void ButtonFrame(TCanvas& C, const TRect& R);
  // Text centred in R, kept Margin pixels from its left and right edges (see the .cpp).
  void CenteredText(TCanvas& C, const TRect& R, const String& Text, Integer Margin);
  void SizeCells(Integer W, Integer H);

  bool FAutoSwitch = true;
  TColor FColorActMon = 0x000000;
  TColor FColorInactMon = 0xC0C0C0;
  TColor FColorWknBg = 0xC0C0C0;
  TColor FColorWknFg = 0x000000;
  TColor FColorDayIdBg = 0xC0C0C0;
  TColor FColorDayIdFg = 0x000000;
  TColor FColorSelBg = 0xD0A040;
  TColor FColorSelFg = 0xFFFFFF;
  TColor FColorHdayBg = 0x9BD8F1;
  TColor FColorHdayFg = 0x0000C0;
  TColor FColorToday = 0x0000FF;
  bool FShowHDayHint = true;
  bool FIndicateHolid = true;
  bool FShowMovHdays = true;
  std::unique_ptr<TIntMatrix> FHDayList;
  std::unique_ptr<TStringList> FHDayCaptions;
  TDateTime FDate = 0;
  TDayColors FDayColors{0xF8F8F8, 0xF8F8F8, 0xF8F8F8, 0xF8F8F8, 0xF8F8F8, 0xBBDDEE, 0xCCEEFF};
  TLanguage FLanguage = lgEnglish;
  bool FMarkToday = true;
  Integer FMonOfs = 0;
  bool FMonthShort = true;
  bool FUpdating = false;
  TDayOfWeek F1stDayWeek = dwMon;
  TGridCoord FGridCell{0, 0};
};

}  // namespace kyt
