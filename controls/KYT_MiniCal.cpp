#include "controls/KYT_MiniCal.h"

#include <algorithm>
#include <cmath>

#include "controls/detail/controls_common.h"
#include "core/KYT_kytcolors.h"
#include "numerics/KYT_matrix.h"
#include "platform/graphics/edges.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"

namespace kyt {

namespace {

// Year column value of a holiday that repeats every year.
constexpr Integer kEveryYear = -99999;

// Captions per language; lgUnknown uses the English ones.
struct TCaptions {
  const char16_t* English;
  const char16_t* German;
  const char16_t* French;
  const char16_t* Spanish;
  String In(TLanguage L) const {
    switch (L) {
      case lgGerman:
        return German;
      case lgFrench:
        return French;
      case lgSpanish:
        return Spanish;
      default:
        return English;
    }
  }
};

struct TFixedHoliday {
  Integer Day, Month;
  TCaptions Caption;
};

const TFixedHoliday MiniCalFixedHolidays[8] = {
    {25, 12, {u"Christmas Day", u"Weihnachten", u"Noël", u"Navidad"}},
    {26, 12, {u"Boxing Day", u"Stephanitag", u"Jour de boxe", u"Día de San Esteban"}},
    {1, 1, {u"New Year's Day", u"Neujahrstag", u"Nouvel An Jour", u"Día de Año Nuevo"}},
    {6, 1, {u"Epiphany", u"Hl. Drei Könige", u"Épiphanie", u"Epifanía"}},
    {15, 8, {u"Assumption of Mary", u"Maria Himmelfahrt", u"Assomption", u"Asunción"}},
    {1, 11, {u"All Saints", u"Allerheiligen", u"La Toussaint", u"Día de Todos los Santos"}},
    {8,
     12,
     {u"Immaculate Conception", u"Maria Empfängnis", u"Immaculée Conception",
      u"Inmaculada Concepción"}},
    {1, 5, {u"Labor Day", u"Tag der Arbeit", u"Fête du Travail", u"Día del Trabajo"}},
};

struct TMovableFeast {
  Integer Offset;  // days after Easter Sunday
  TCaptions Caption;
};

const TMovableFeast MiniCalMovableFeasts[6] = {
    {0, {u"Easter Day", u"Ostersonntag", u"Le jour de Pâques", u"Domingo de Resurrección"}},
    {1, {u"Easter Monday", u"Ostermontag", u"Lundi de Pâques", u"Lunes de Pascua"}},
    {39,
     {u"Ascension Day", u"Christi Himmelfahrt", u"Ascension du Christ", u"Ascensión de Cristo"}},
    {49, {u"Pentecost", u"Pfingstsonntag", u"Dimanche de Pentecôte", u"Domingo de Pentecostés"}},
    {50, {u"Whit Monday", u"Pfingstmontag", u"Lundi de Pentecôte", u"Lunes de Pentecostés"}},
    {60, {u"Corpus Christi", u"Fronleichnam", u"Corpus Christi", u"Corpus Cristi"}},
};

const TCaptions MiniCalTodayLabels = {u"today", u"heute", u"auj.", u"hoy"};

// Days of a month (February 29 in a leap year); 0 outside the years 1..9999 or months 1..12.
Integer MonthLength(Integer Year, Integer Month) {
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12) return 0;
  return DaysInAMonth(static_cast<Word>(Year), static_cast<Word>(Month));
}

// The platform's date encoding, raising its conversion error for every impossible date
// (values beyond the range of a Word included, which must not wrap into a valid date).
TDateTime EncodeYMD(Integer y, Integer m, Integer d) {
  const bool fits = y >= 0 && y <= 0xFFFF && m >= 0 && m <= 0xFFFF && d >= 0 && d <= 0xFFFF;
  if (!fits) y = 0;  // year 0 is refused by EncodeDate with its own message
  return EncodeDate(static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d));
}

void DecodeYMD(TDateTime t, Integer& y, Integer& m, Integer& d) {
  Word yy = 0, mm = 0, dd = 0;
  DecodeDate(t, yy, mm, dd);
  y = yy;
  m = mm;
  d = dd;
}

// The grid's own extent (the cells and their lines).
Integer GridExtent(Integer Count, Integer Line, Integer (TCustomGrid::*Size)(Integer) const,
                   const TCustomGrid& G) {
  Integer e = 0;
  for (Integer i = 0; i < Count; ++i) {
    const Integer s = (G.*Size)(i);
    if (s >= 0) e += s + Line;
  }
  return e;
}

}  // namespace

void CalcEasterSunday(Integer year, Integer& day, Integer& month) {
  // 64-bit terms: year + year div 4 would overflow 32 bits for the largest years.
  const Int64 y = year;
  const Int64 K = y / 100;
  const Int64 M = 15 + (3 * K + 3) / 4 - (8 * K + 13) / 25;
  const Int64 S = 2 - (3 * K + 3) / 4;
  const Int64 A = y % 19;
  const Int64 D = (19 * A + M) % 30;
  const Int64 R = (D + A / 11) / 29;
  const Int64 OG = 21 + D - R;
  const Int64 SZ = 7 - (y + y / 4 + S) % 7;
  const Int64 OE = 7 - (OG - SZ) % 7;
  const Int64 OS = OG + OE;  // day of Easter counted from March 1 as day 1
  if (OS > 31) {
    month = 4;
    day = static_cast<Integer>(OS - 31);
  } else {
    month = 3;
    day = static_cast<Integer>(OS);
  }
}

Integer MiniCalDayOffset(Integer IsoWeekDayOfFirst, TDayOfWeek FirstDay) {
  const Integer a = (IsoWeekDayOfFirst - static_cast<Integer>(FirstDay) + 7) % 7;
  return a == 0 ? -5 : 2 - a;
}

// ---- construction ---------------------------------------------------------------------------

TMiniCal::TMiniCal(TComponent* AOwner)
    : TCustomDrawGrid(AOwner),
      FHDayList(std::make_unique<TIntMatrix>(nullptr)),
      FHDayCaptions(std::make_unique<TStringList>()) {
  SetDefaultDrawing(false);
  FGridCell = {0, 0};
  FLanguage = lgEnglish;
  FMonthShort = true;
  SetColCount(8);
  SetRowCount(8);
  SetFixedCols(1);
  SetFixedRows(2);
  SetCtl3D(true);
  F1stDayWeek = dwMon;
  FAutoSwitch = true;
  SetGridLineWidth(1);
  SetScrollBars(ssNone);
  SetBorderStyle(bsSingle);
  TGridOptions o = Options();
  o.Exclude(goRangeSelect);
  o.Include(goDrawFocusSelected);
  SetOptions(o);
  FDate = Now();
  FMarkToday = FIndicateHolid = FShowMovHdays = true;
  FillFixedHolidays();
  SetShowHolidayHint(true);
  SetBounds(Left(), Top(), 300, 180);
  SetStyleElements({});
  SetDoubleBuffered(true);
  UpdateCal();
}

TMiniCal::~TMiniCal() = default;

void TMiniCal::FillFixedHolidays() {
  FHDayCaptions->Clear();
  FHDayList->Resize(3, 8);
  for (Integer i = 0; i < 8; ++i) {
    const TFixedHoliday& h = MiniCalFixedHolidays[i];
    FHDayList->SetVal(1, i + 1, h.Day);
    FHDayList->SetVal(2, i + 1, h.Month);
    FHDayList->SetVal(3, i + 1, kEveryYear);
    FHDayCaptions->Add(h.Caption.In(FLanguage));
  }
}

// ---- holidays --------------------------------------------------------------------------------

// The integer matrix keeps at least one row, so the caption list, which always has one entry
// per holiday row, counts the rows in use (0 after ClearHolidayList).
Integer TMiniCal::NumHolidays() const {
  return FHDayCaptions->Count();
}

bool TMiniCal::CheckHoliday(Integer Year, Integer Month, Integer Day, String& Caption) {
  Caption.clear();
  const Integer n = NumHolidays();
  for (Integer r = 1; r <= n; ++r) {
    const Integer y = FHDayList->GetVal(3, r);
    if (FHDayList->GetVal(1, r) == Day && FHDayList->GetVal(2, r) == Month &&
        (y == kEveryYear || y == Year)) {
      Caption = FHDayCaptions->Strings(r - 1);
      return true;
    }
  }
  if (FShowMovHdays && Month >= 3 && Month <= 6) {
    Integer ed = 0, em = 0;
    CalcEasterSunday(Year, ed, em);
    const Integer e = em == 3 ? ed : 31 + ed;
    static constexpr Integer kBefore[4] = {0, 31, 61, 92};  // March, April, May, June
    const Int64 x = Int64(Day) + kBefore[Month - 3];        // any Day, without overflow
    for (const TMovableFeast& f : MiniCalMovableFeasts) {
      if (x - e == f.Offset) {
        Caption = f.Caption.In(FLanguage);
        return true;
      }
    }
  }
  return false;
}

void TMiniCal::ClearHolidayList() {
  FHDayCaptions->Clear();
  FHDayList->Resize(3, 1);
  FHDayList->SetVal(1, 1, 0);  // no day 0 ever matches
  UpdateCal();
  Invalidate();
}

void TMiniCal::AddHoliday(Integer day, Integer mon, Integer year, const String& Caption) {
  const Integer n = NumHolidays() + 1;
  FHDayList->Resize(3, n);
  FHDayList->SetVal(1, n, day);
  FHDayList->SetVal(2, n, mon);
  FHDayList->SetVal(3, n, year);
  FHDayCaptions->Add(Caption);
  UpdateCal();
  Invalidate();
}

void TMiniCal::AddRepeatHoliday(Integer day, Integer mon, const String& Caption) {
  AddHoliday(day, mon, kEveryYear, Caption);
}

bool TMiniCal::RetrieveHoliday(Integer HDIndex, Integer& Day, Integer& Month, Integer& Year,
                               bool& IsRepeatHDay, String& Description) {
  if (HDIndex < 1 || HDIndex > NumHolidays()) return false;
  Day = FHDayList->GetVal(1, HDIndex);
  Month = FHDayList->GetVal(2, HDIndex);
  Year = FHDayList->GetVal(3, HDIndex);
  IsRepeatHDay = Year == kEveryYear;
  Description = FHDayCaptions->Strings(HDIndex - 1);
  return true;
}

// ---- properties ------------------------------------------------------------------------------

void TMiniCal::SetColorField(TColor& Field, TColor Value) {
  Field = Value;
  Invalidate();
}

void TMiniCal::SetDayColors(TDayOfWeek day, TColor Value) {
  if (day > dwSun) return;
  FDayColors[day] = Value;
  UpdateCal();
  Changed();
}

void TMiniCal::SetFirstDayOfWeek(TDayOfWeek Value) {
  if (Value == F1stDayWeek || Value > dwSun) return;
  F1stDayWeek = Value;
  UpdateCal();
  Changed();
}

void TMiniCal::SetIndicateHolidays(bool Value) {
  FIndicateHolid = Value;
  UpdateCal();
  Invalidate();
}

void TMiniCal::SetLanguage(TLanguage Value) {
  FLanguage = Value;
  FillFixedHolidays();
  UpdateCal();
}

void TMiniCal::SetMarkToday(bool Value) {
  FMarkToday = Value;
  Invalidate();
}

void TMiniCal::SetShowHolidayHint(bool Value) {
  FShowHDayHint = Value;
  SetHint(String());
  if (Value) SetShowHint(true);
  UpdateCal();
  Invalidate();
}

void TMiniCal::SetShowMonthShort(bool Value) {
  FMonthShort = Value;
  Invalidate();
}

void TMiniCal::SetShowMovableHolidays(bool Value) {
  FShowMovHdays = Value;
  UpdateCal();
  Invalidate();
}

// ---- date ------------------------------------------------------------------------------------

void TMiniCal::SetDate(TDateTime Value) {
  // Only dates of the years 1..9999 can be shown and navigated: NaN, infinities and days
  // beyond are refused and Date is kept (no OnChange).
  if (!detail::ShownDate(Value)) return;
  FDate = Value;
  UpdateCal();
  Changed();
}

Integer TMiniCal::Year() const {
  Integer y, m, d;
  DecodeYMD(FDate, y, m, d);
  return y;
}

Integer TMiniCal::Month() const {
  Integer y, m, d;
  DecodeYMD(FDate, y, m, d);
  return m;
}

Integer TMiniCal::Day() const {
  Integer y, m, d;
  DecodeYMD(FDate, y, m, d);
  return d;
}

void TMiniCal::SetDateParts(Integer y, Integer m, Integer d) {
  SetDate(EncodeYMD(y, m, d));  // raises before anything changes
}

void TMiniCal::SetYear(Integer Value) {
  Integer y, m, d;
  DecodeYMD(FDate, y, m, d);
  if (Value >= 0) y = Value;
  SetDateParts(y, m, d);
}

void TMiniCal::SetMonth(Integer Value) {
  Integer y, m, d;
  DecodeYMD(FDate, y, m, d);
  if (Value >= 0 && Value <= 12) m = Value;
  SetDateParts(y, m, d);
}

void TMiniCal::SetDay(Integer Value) {
  Integer y, m, d;
  DecodeYMD(FDate, y, m, d);
  if (Value >= 0 && Value <= MonthLength(y, m)) d = Value;
  SetDateParts(y, m, d);
}

void TMiniCal::MonthStep(Integer Step) {
  Integer y, m, s;
  DecodeYMD(FDate, y, m, s);
  // From the first day (back) or the last day (on) one day further lands in the neighbouring
  // month.
  const TDateTime from = EncodeYMD(y, m, Step < 0 ? 1 : MonthLength(y, m));
  Integer ny, nm, nd;
  DecodeYMD(from + Step, ny, nm, nd);
  SetDate(EncodeYMD(ny, nm, std::min(s, MonthLength(ny, nm))));
}

void TMiniCal::PrevMonth() {
  MonthStep(-1);
}

void TMiniCal::NextMonth() {
  MonthStep(1);
}

void TMiniCal::PrevYear() {
  if (Month() == 2 && Day() == 29) SetDay(28);
  SetYear(Year() - 1);
}

void TMiniCal::NextYear() {
  if (Month() == 2 && Day() == 29) SetDay(28);
  SetYear(Year() + 1);
}

void TMiniCal::LastDayOfMonth() {
  SetDay(MonthLength(Year(), Month()));
}

void TMiniCal::Changed() {
  if (OnChange) OnChange(this);
}

// ---- layout ----------------------------------------------------------------------------------

void TMiniCal::UpdateCal() {
  FUpdating = true;
  Integer y, m, d;
  DecodeYMD(FDate, y, m, d);
  if (y > 0) {
    const Integer first = DayOfTheWeek(EncodeYMD(y, m, 1));
    FMonOfs = MiniCalDayOffset(first, F1stDayWeek);
    const Integer k = d - FMonOfs;
    MoveCurrent(k % 7 + 1, k / 7 + 2, false, false);
    if (FShowHDayHint) {
      String caption;
      if (FIndicateHolid && CheckHoliday(y, m, d, caption)) {
        SetHint(caption);
      } else {
        SetHint(String());
      }
    }
  }
  Invalidate();
  FUpdating = false;
}

void TMiniCal::SizeCells(Integer W, Integer H) {
  const Integer g = GridLineWidth();
  SetDefaultColWidth((W - 7 * g) / 8);
  SetDefaultRowHeight((H - 7 * g) / 8);
  const Integer f = Ctl3D() ? 2 : 5;
  SetRowHeights(0, Height() - 7 * (DefaultRowHeight() + g + 1) + f);
  SetColWidths(0, Width() - 7 * (DefaultColWidth() + g + 1) + f);
}

void TMiniCal::WndProc(TMessage& Message) {
  if (Message.Msg == WM_SIZE) {
    // Takes the place of the grid's own handling: the cells fill the new client area.
    const TWMSize s(Message);
    SizeCells(s.Width(), s.Height());
    Message.Result = 0;
    return;
  }
  TCustomDrawGrid::WndProc(Message);
}

// ---- drawing ---------------------------------------------------------------------------------

// A text wider than the room its cell leaves is drawn in a smaller font (one pixel at a time,
// down to 7 pixels), as small calendars need for "today" and the title; a text that still does
// not fit starts at the room's left edge, so that its beginning shows rather than its middle.
void TMiniCal::CenteredText(TCanvas& C, const TRect& R, const String& Text, Integer Margin) {
  const Integer room = R.Right - R.Left - 2 * Margin;
  const Integer height = C.Font().Height();
  for (Integer h = height; C.TextWidth(Text) > room && std::abs(h) > 7;) {
    h += h < 0 ? 1 : -1;
    C.Font().SetHeight(h);
  }
  const Integer x = std::max(R.Left + (R.Right - R.Left - C.TextWidth(Text)) / 2, R.Left + Margin);
  const Integer y = R.Top + (R.Bottom - R.Top - C.TextHeight(Text)) / 2;
  C.TextRect(R, x, y, Text);
  if (C.Font().Height() != height) C.Font().SetHeight(height);
}

void TMiniCal::ButtonFrame(TCanvas& C, const TRect& R) {
  if (!Ctl3D()) return;
  C.Pen().SetStyle(psSolid);
  C.Pen().SetWidth(1);
  C.Pen().SetColor(clWhite);
  C.MoveTo(R.Left, R.Bottom - 1);
  C.LineTo(R.Left, R.Top);
  C.LineTo(R.Right, R.Top);
  C.Pen().SetColor(static_cast<TColor>(0x686868));
  C.MoveTo(R.Left, R.Bottom);
  C.LineTo(R.Right, R.Bottom);
  C.LineTo(R.Right, R.Top);
  C.Pen().SetColor(static_cast<TColor>(0x9CA0A5));
  C.MoveTo(R.Left + 1, R.Bottom - 1);
  C.LineTo(R.Right - 1, R.Bottom - 1);
  C.LineTo(R.Right - 1, R.Top);
  C.Pen().SetColor(static_cast<TColor>(0xE6E2E2));
  C.MoveTo(R.Left + 1, R.Bottom - 2);
  C.LineTo(R.Left + 1, R.Top + 1);
  C.LineTo(R.Right - 1, R.Top + 1);
}

void TMiniCal::DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState) {
  TCanvas& C = Canvas();
  C.Font().SetColor(clBlack);
  C.Brush().SetStyle(bsSolid);
  Integer y, m, d;
  DecodeYMD(FDate, y, m, d);
  if (y == 0) return;  // no date to show
  auto button = [&](const TRect& R, const String& Text) {
    C.Brush().SetColor(clBtnFace);
    // Inside the frame's two lines and one pixel more.
    CenteredText(C, R, Text, 3);
    ButtonFrame(C, R);
  };
  if (ARow == 0) {
    switch (ACol) {
      case 1:
        button(ARect, u"<<");
        break;
      case 2:
        button(ARect, u"<");
        break;
      case 6:
        button(ARect, u">");
        break;
      case 7:
        button(ARect, u">>");
        break;
      case 5: {
        TRect r = ARect;
        r.Left -= 2 * (ARect.Right - ARect.Left) + 2;
        String t;
        if (FMonthShort) {
          t = (AnsiToString(MonthShort[FLanguage][m].View()) + u" ").substr(0, 5);
        } else {
          t = (AnsiToString(MonthLong[FLanguage][m].View()) + u" ").substr(0, 11);
        }
        button(r, t + IntToStr(y));
        break;
      }
      default:
        break;
    }
    return;
  }
  if (ARow == 1) {
    if (ACol == 0) {
      TRect r = ARect;
      r.Top -= RowHeights(0) + 1;
      button(r, MiniCalTodayLabels.In(FLanguage));
    } else {
      const Integer wd = (static_cast<Integer>(F1stDayWeek) + ACol - 1) % 7 + 1;
      C.Brush().SetColor(FColorDayIdBg);
      C.Font().SetColor(FColorDayIdFg);
      CenteredText(C, ARect, AnsiToString(WeekDayShort[FLanguage][wd].View()), 1);
    }
    return;
  }
  const TDateTime first = EncodeYMD(y, m, 1);
  if (ACol == 0) {
    C.Brush().SetColor(FColorWknBg);
    C.Font().SetColor(FColorWknFg);
    CenteredText(C, ARect, IntToStr(WeekOfTheYear(first + (ARow - 2) * 7)), 1);
    return;
  }
  const Integer n = FMonOfs + (ARow - 2) * 7 + ACol - 1;
  const Integer L = MonthLength(y, m);
  String text;
  C.Brush().SetColor(FDayColors[(ACol + F1stDayWeek - 1) % 7]);
  if (n < 1) {
    C.Font().SetColor(FColorInactMon);
    text = IntToStr(n + (m == 1 ? 31 : MonthLength(y, m - 1)));
  } else if (n > L) {
    C.Font().SetColor(FColorInactMon);
    text = IntToStr(n - L);
  } else {
    C.Font().SetColor(FColorActMon);
    text = IntToStr(n);
    String caption;
    const bool holiday = FIndicateHolid && CheckHoliday(y, m, n, caption);
    if (holiday) {
      C.Brush().SetColor(FColorHdayBg);
      C.Font().SetColor(FColorHdayFg);
    }
    if (n == d) {
      C.Font().SetColor(FColorSelFg);
      C.Brush().SetColor(holiday ? MeanColor(FColorSelBg, FColorHdayBg) : FColorSelBg);
    }
  }
  CenteredText(C, ARect, text, 1);
  if (FMarkToday && n >= 1 && n <= L) {
    Integer ty, tm, td;
    DecodeYMD(Now(), ty, tm, td);
    if (ty == y && tm == m && td == n) {
      C.Pen().SetStyle(psSolid);
      C.Pen().SetWidth(1);
      C.Pen().SetColor(FColorToday);
      C.Brush().SetStyle(bsClear);
      C.Ellipse(ARect.Left + 2, ARect.Top + 2, ARect.Right - 2, ARect.Bottom - 2);
      C.Brush().SetStyle(bsSolid);
    }
  }
}

void TMiniCal::Paint() {
  TCustomDrawGrid::Paint();
  // The grid draws its lines after the cells; the title (over columns 3 to 5) and the "today"
  // button (over both fixed rows) are drawn once more so that no line cuts through them.
  if (ColCount() == 8 && RowCount() == 8) {
    DrawCell(5, 0, CellRect(5, 0), TGridDrawState{gdFixed});
    DrawCell(0, 1, CellRect(0, 1), TGridDrawState{gdFixed});
  }
  // A focused calendar frames its current day (the selected one until the arrow keys move the
  // grid's current cell), as desktop calendars show where the keys act.
  if (Focused() && Col() >= FixedCols() && Row() >= FixedRows()) {
    Integer y, m, d;
    DecodeYMD(FDate, y, m, d);
    if (y != 0) DrawFocusRect(Canvas(), CellRect(Col(), Row()));
  }
}

// ---- mouse -----------------------------------------------------------------------------------

void TMiniCal::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomDrawGrid::MouseDown(Button, Shift, X, Y);
  const Integer gw = GridExtent(ColCount(), GridLineWidth(), &TCustomGrid::ColWidths, *this);
  const Integer gh = GridExtent(RowCount(), GridLineWidth(), &TCustomGrid::RowHeights, *this);
  if (Button != mbLeft || X <= 0 || X >= gw || Y <= 0 || Y >= gh) return;
  const TGridCoord cell = MouseCoord(X, Y);
  if (cell.X < 0 || cell.Y < 0) return;
  FGridCell = cell;
  if (cell.X > 0 && cell.Y > 1) {
    Integer y, m, d;
    DecodeYMD(FDate, y, m, d);
    Integer n = FMonOfs + cell.X + cell.Y * 7 - 15;
    if (FAutoSwitch) {
      if (n < 1) {
        if (--m < 1) {
          m = 12;
          --y;
        }
        n += MonthLength(y, m);
      } else if (n > MonthLength(y, m)) {
        n -= MonthLength(y, m);
        if (++m > 12) {
          m = 1;
          ++y;
        }
      }
    }
    if (n >= 1 && n <= MonthLength(y, m)) {
      FDate = EncodeYMD(y, m, n);
      Changed();
    }
    UpdateCal();
    return;
  }
  if (cell.Y == 0 || (cell.Y == 1 && cell.X == 0)) PressButton(cell.X);
}

void TMiniCal::PressButton(Integer Col) {
  switch (Col) {
    case 0:
      SetDate(Now());
      break;
    // The buttons do nothing where the step would leave the years 1..9999.
    case 1:
      if (Year() > 1) PrevYear();
      break;
    case 2:
      if (Year() > 1 || Month() > 1) PrevMonth();
      break;
    case 6:
      if (Year() < 9999 || Month() < 12) NextMonth();
      break;
    case 7:
      if (Year() < 9999) NextYear();
      break;
    default:
      break;
  }
}

void TMiniCal::KeyDown(Word& Key, TShiftState Shift) {
  // The keys change the selected date, as the date picker's do (OnChange runs each time), and
  // the focus frame follows the selected day: the arrows move it by a day or a week (into the
  // neighbouring months too), Page Up and Page Down by a month, with Ctrl by a year (as the
  // title buttons), Home and End to the first and last day of the month, Ctrl+Home to today;
  // Enter runs OnDblClick. The other keys move the grid's current cell as before.
  const bool ctrl = Shift.Contains(ssCtrl);
  Integer days = 0, button = -1;
  switch (Key) {
    case VK_LEFT:
      days = -1;
      break;
    case VK_RIGHT:
      days = 1;
      break;
    case VK_UP:
      days = -7;
      break;
    case VK_DOWN:
      days = 7;
      break;
    case VK_PRIOR:
      button = ctrl ? 1 : 2;
      break;
    case VK_NEXT:
      button = ctrl ? 7 : 6;
      break;
    case VK_HOME:
      if (ctrl) button = 0;
      break;
    case VK_END:
      break;
    case VK_RETURN:
      // Enter acts on the selected day as a double click on it does (a dialog's default
      // button takes Enter first).
      if (Shift.Contains(ssShift) || Shift.Contains(ssAlt) || ctrl) {
        TCustomDrawGrid::KeyDown(Key, Shift);
        return;
      }
      TCustomControl::KeyDown(Key, Shift);  // OnKeyDown
      if (Key == 0) return;
      Key = 0;
      TCustomDrawGrid::DblClick();
      return;
    default:
      TCustomDrawGrid::KeyDown(Key, Shift);
      return;
  }
  // The control's own key handling (OnKeyDown) first, without the grid's moves.
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  if (days != 0) {
    SetDate(FDate + days);  // a day beyond the years 1..9999 is refused
  } else if (button >= 0) {
    PressButton(button);
  } else if (Key == VK_HOME) {
    SetDay(1);
  } else {
    LastDayOfMonth();
  }
  Key = 0;
}

void TMiniCal::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The calendar takes no action and fires no OnMouseUp on a release; the grid still ends the
  // drag its press began, or the current cell would follow the pointer afterwards.
  TMouseEvent keep = std::move(OnMouseUp);
  OnMouseUp = nullptr;
  try {
    TCustomDrawGrid::MouseUp(Button, Shift, X, Y);
  } catch (...) {
    OnMouseUp = std::move(keep);
    throw;
  }
  OnMouseUp = std::move(keep);
}

void TMiniCal::DblClick() {
  if (FGridCell.X > 0 && FGridCell.Y > 1) TCustomDrawGrid::DblClick();
}

}  // namespace kyt
