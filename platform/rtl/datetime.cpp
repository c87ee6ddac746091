#include "platform/rtl/datetime.h"

#include <cmath>
#include <ctime>

#include "platform/rtl/exceptions.h"

namespace kyt {

namespace {

constexpr Int64 kMSecsPerDay = 86400000;
// Days from 0001-01-01 (day 1) to 1899-12-30.
constexpr Int64 kDateDelta = 693594;
// Day numbers of 0001-01-01 and 9999-12-31 relative to 1899-12-30.
constexpr Int64 kMinDay = 1 - kDateDelta;
constexpr Int64 kMaxDay = 2958465;

constexpr Word kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// Whole days and milliseconds of the day of a value; false when it lies outside the years
// 1..9999 or is NaN.
bool Split(TDateTime t, Int64& day, Int64& msec) {
  if (!(t > static_cast<Double>(kMinDay) - 1.0 && t < static_cast<Double>(kMaxDay) + 1.0)) return false;
  day = static_cast<Int64>(std::trunc(t));
  msec = static_cast<Int64>(std::nearbyint(std::fabs(t - std::trunc(t)) * kMSecsPerDay));
  if (msec >= kMSecsPerDay) {
    msec = 0;
    day += t < 0 ? -1 : 1;
  }
  return day >= kMinDay && day <= kMaxDay;
}

}  // namespace

bool IsLeapYear(Word Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

Word DaysInAMonth(Word Year, Word Month) {
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12) return 0;
  return kMonthDays[IsLeapYear(Year) ? 1 : 0][Month - 1];
}

bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date) {
  if (Day < 1 || Day > DaysInAMonth(Year, Month)) return false;
  Int64 days = Day;
  for (Word m = 1; m < Month; ++m) days += kMonthDays[IsLeapYear(Year) ? 1 : 0][m - 1];
  const Int64 y = Year - 1;
  days += y * 365 + y / 4 - y / 100 + y / 400;  // days of the whole years before
  Date = static_cast<Double>(days - kDateDelta);
  return true;
}

TDateTime EncodeDate(Word Year, Word Month, Word Day) {
  TDateTime d = 0;
  if (!TryEncodeDate(Year, Month, Day, d)) throw EConvertError("Invalid argument to date encode");
  return d;
}

void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day) {
  Int64 day = 0, msec = 0;
  if (!Split(Date, day, msec)) {
    Year = Month = Day = 0;
    return;
  }
  // Day count from 0001-01-01 (0-based), split into 400-, 100-, 4- and 1-year cycles.
  Int64 n = day + kDateDelta - 1;
  Int64 y = 1;
  y += 400 * (n / 146097);
  n %= 146097;
  Int64 c = n / 36524;
  if (c == 4) c = 3;  // last day of a 400-year cycle
  y += 100 * c;
  n -= c * 36524;
  y += 4 * (n / 1461);
  n %= 1461;
  Int64 k = n / 365;
  if (k == 4) k = 3;  // last day of a 4-year cycle
  y += k;
  n -= k * 365;
  Year = static_cast<Word>(y);
  const auto& md = kMonthDays[IsLeapYear(Year) ? 1 : 0];
  Word m = 0;
  while (n >= md[m]) n -= md[m++];
  Month = static_cast<Word>(m + 1);
  Day = static_cast<Word>(n + 1);
}

bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time) {
  if (Hour >= 24 || Min >= 60 || Sec >= 60 || MSec >= 1000) return false;
  Time = static_cast<Double>(((Int64{Hour} * 60 + Min) * 60 + Sec) * 1000 + MSec) / kMSecsPerDay;
  return true;
}

TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec) {
  TDateTime t = 0;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, t)) throw EConvertError("Invalid argument to time encode");
  return t;
}

void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec) {
  Int64 day = 0, ms = 0;
  if (!Split(Time, day, ms)) ms = 0;
  Hour = static_cast<Word>(ms / 3600000);
  Min = static_cast<Word>(ms / 60000 % 60);
  Sec = static_cast<Word>(ms / 1000 % 60);
  MSec = static_cast<Word>(ms % 1000);
}

Word DayOfWeek(TDateTime Date) {
  Int64 day = 0, ms = 0;
  if (!Split(Date, day, ms)) return 0;
  // Day 1 of the count from 0001-01-01 was a Monday (2).
  return static_cast<Word>((day + kDateDelta) % 7 + 1);
}

TDateTime Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  const std::time_t secs = ts.tv_sec;
  std::tm lt{};
  localtime_r(&secs, &lt);
  const TDateTime d = EncodeDate(static_cast<Word>(lt.tm_year + 1900), static_cast<Word>(lt.tm_mon + 1),
                                 static_cast<Word>(lt.tm_mday));
  // tm_sec can be 60 during a leap second; the time of day then stays at 23:59:59.999.
  const Word sec = static_cast<Word>(lt.tm_sec > 59 ? 59 : lt.tm_sec);
  const Word ms = static_cast<Word>(lt.tm_sec > 59 ? 999 : ts.tv_nsec / 1000000);
  return d + EncodeTime(static_cast<Word>(lt.tm_hour), static_cast<Word>(lt.tm_min), sec, ms);
}

TDateTime Date() { return std::trunc(Now()); }

TDateTime Time() {
  const TDateTime n = Now();
  return n - std::trunc(n);
}

}  // namespace kyt
