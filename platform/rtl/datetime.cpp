#include "platform/rtl/datetime.h"

#include <atomic>
#include <cmath>
#include <ctime>

#include "platform/rtl/clock_detail.h"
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
  if (!(t > static_cast<Double>(kMinDay) - 1.0 && t < static_cast<Double>(kMaxDay) + 1.0))
    return false;
  day = static_cast<Int64>(std::trunc(t));
  msec = static_cast<Int64>(std::nearbyint(std::fabs(t - std::trunc(t)) * kMSecsPerDay));
  if (msec >= kMSecsPerDay) {
    msec = 0;
    day += t < 0 ? -1 : 1;
  }
  return day >= kMinDay && day <= kMaxDay;
}

}  // namespace

bool IsLeapYear(Word Year) {
  return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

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
  if (!TryEncodeTime(Hour, Min, Sec, MSec, t))
    throw EConvertError("Invalid argument to time encode");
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

Word DayOfTheWeek(TDateTime Date) {
  const Word d = DayOfWeek(Date);
  return d == 0 ? 0 : static_cast<Word>((d + 5) % 7 + 1);
}

Word WeekOfTheYear(TDateTime Date, Word& AYear) {
  AYear = 0;
  const Word iso = DayOfTheWeek(Date);
  if (iso == 0) return 0;
  // The Thursday of the date's Monday-to-Sunday week decides the year of the week; the week
  // number counts the Thursdays of that year up to and including this one.
  const TDateTime thursday = std::trunc(Date) + (4 - iso);
  Word y = 0, m = 0, d = 0;
  DecodeDate(thursday, y, m, d);
  if (y == 0) return 0;  // the Thursday lies beyond the years 1..9999
  const TDateTime jan1 = EncodeDate(y, 1, 1);
  AYear = y;
  return static_cast<Word>(static_cast<Integer>(thursday - jan1) / 7 + 1);
}

Word WeekOfTheYear(TDateTime Date) {
  Word y = 0;
  return WeekOfTheYear(Date, y);
}

namespace {
std::atomic<bool> ClockFixed{false};
std::atomic<TDateTime> FixedTime{0};
}  // namespace

namespace detail {
void FixClock(TDateTime When) {
  FixedTime.store(When);
  ClockFixed.store(true);
}
void UnfixClock() {
  ClockFixed.store(false);
}
bool FixedClock(TDateTime& When) {
  if (!ClockFixed.load()) return false;
  When = FixedTime.load();
  return true;
}
}  // namespace detail

TDateTime Now() {
  if (TDateTime fixed = 0; detail::FixedClock(fixed)) return fixed;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  const std::time_t secs = ts.tv_sec;
  std::tm lt{};
  localtime_r(&secs, &lt);
  const TDateTime d = EncodeDate(static_cast<Word>(lt.tm_year + 1900),
                                 static_cast<Word>(lt.tm_mon + 1), static_cast<Word>(lt.tm_mday));
  // tm_sec can be 60 during a leap second; the time of day then stays at 23:59:59.999.
  const Word sec = static_cast<Word>(lt.tm_sec > 59 ? 59 : lt.tm_sec);
  const Word ms = static_cast<Word>(lt.tm_sec > 59 ? 999 : ts.tv_nsec / 1000000);
  return d + EncodeTime(static_cast<Word>(lt.tm_hour), static_cast<Word>(lt.tm_min), sec, ms);
}

TDateTime Date() {
  return std::trunc(Now());
}

TDateTime Time() {
  const TDateTime n = Now();
  return n - std::trunc(n);
}

// ---- FormatDateTime ----------------------------------------------------------------------------

namespace {

constexpr const char16_t* kShortMonth[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                             u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
constexpr const char16_t* kLongMonth[12] = {u"January",   u"February", u"March",    u"April",
                                            u"May",       u"June",     u"July",     u"August",
                                            u"September", u"October",  u"November", u"December"};
constexpr const char16_t* kShortDay[7] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
constexpr const char16_t* kLongDay[7] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                         u"Thursday", u"Friday", u"Saturday"};

String Digits(unsigned v, int width) {
  String s;
  do {
    s.insert(s.begin(), static_cast<Char>(u'0' + v % 10));
    v /= 10;
  } while (v != 0);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), u'0');
  return s;
}

bool StartsWithNoCase(StringView s, std::size_t i, StringView what) {
  if (s.size() - i < what.size()) return false;
  for (std::size_t k = 0; k < what.size(); ++k) {
    Char c = s[i + k];
    if (c >= u'A' && c <= u'Z') c = static_cast<Char>(c + 32);
    if (c != what[k]) return false;
  }
  return true;
}

// The length of the run of one character (either case) that starts at Fmt[i]: the unit in
// which a format is read, so "mmm" is one token and "aam/pm" starts with the literal run "aa".
std::size_t RunAt(StringView Fmt, std::size_t i) {
  auto lower = [](Char c) { return (c >= u'A' && c <= u'Z') ? static_cast<Char>(c + 32) : c; };
  const Char lc = lower(Fmt[i]);
  std::size_t n = 1;
  while (i + n < Fmt.size() && lower(Fmt[i + n]) == lc) ++n;
  return n;
}

// The length of the am/pm marker ("am/pm", "a/p" or "ampm", in any case) that starts at Fmt[i],
// 0 when none does. Asked only where a run of one 'a' starts: the "am/pm" in "aam/pm" is none.
std::size_t MarkerAt(StringView Fmt, std::size_t i) {
  if (StartsWithNoCase(Fmt, i, u"am/pm")) return 5;
  if (StartsWithNoCase(Fmt, i, u"a/p")) return 3;
  if (StartsWithNoCase(Fmt, i, u"ampm")) return 4;
  return 0;
}

// Where the last am/pm marker outside quoted text starts in Fmt, npos when there is none. Fmt is
// read token by token, as Expand copies it (quoted text, markers, runs), so a marker is found
// exactly where one is written: quoted text is copied as it stands, and letters inside a longer
// run are no marker.
std::size_t LastAmPmMarker(StringView Fmt) {
  std::size_t k = 0, Last = StringView::npos;
  while (k < Fmt.size()) {
    const Char c = Fmt[k];
    if (c == u'"' || c == u'\'') {
      const std::size_t e = Fmt.find(c, k + 1);
      if (e == StringView::npos) break;
      k = e + 1;
      continue;
    }
    const std::size_t n = RunAt(Fmt, k);
    const std::size_t m = (c | 0x20) == u'a' && n == 1 ? MarkerAt(Fmt, k) : 0;
    if (m > 0) Last = k;
    k += m > 0 ? m : n;
  }
  return Last;
}

struct TDateParts {
  Word Year = 0, Month = 0, Day = 0, Hour = 0, Min = 0, Sec = 0, MSec = 0, DOW = 0;
};

void Expand(StringView Fmt, const TDateParts& p, String& Out, int Depth) {
  if (Depth > 2) return;  // the built-in formats nest at most once
  bool LastWasHour = false;
  // Found once: looking for a marker behind every hour would cost the rest of the format each.
  const std::size_t Marker = LastAmPmMarker(Fmt);
  std::size_t i = 0;
  while (i < Fmt.size()) {
    const Char c = Fmt[i];
    // Quoted text first: a run of quote marks is no unit, each one opens or closes a text.
    if (c == u'"' || c == u'\'') {
      const std::size_t e = Fmt.find(c, i + 1);
      const std::size_t stop = e == StringView::npos ? Fmt.size() : e;
      Out.append(Fmt.substr(i + 1, stop - i - 1));
      i = e == StringView::npos ? Fmt.size() : e + 1;
      continue;
    }
    const Char lc = (c >= u'A' && c <= u'Z') ? static_cast<Char>(c + 32) : c;
    const std::size_t n = RunAt(Fmt, i);
    switch (lc) {
      case u'y':
        Out += n <= 2 ? Digits(p.Year % 100, 2) : Digits(p.Year, 4);
        break;
      case u'm':
        if (LastWasHour && n <= 2) {
          Out += Digits(p.Min, static_cast<int>(n));
        } else if (n <= 2) {
          Out += Digits(p.Month, static_cast<int>(n));
        } else if (p.Month >= 1) {
          Out += n == 3 ? kShortMonth[p.Month - 1] : kLongMonth[p.Month - 1];
        }
        break;
      case u'd':
        if (n <= 2) {
          Out += Digits(p.Day, static_cast<int>(n));
        } else if (n <= 4) {
          if (p.DOW >= 1) Out += n == 3 ? kShortDay[p.DOW - 1] : kLongDay[p.DOW - 1];
        } else {
          Expand(n == 5 ? StringView(u"m/d/yyyy") : StringView(u"dddd, mmmm d, yyyy"), p, Out,
                 Depth + 1);
        }
        break;
      case u'h': {
        unsigned h = p.Hour;
        // With an am/pm marker later in the format the hour runs 1..12.
        if (Marker != StringView::npos && Marker >= i + n) {
          h %= 12;
          if (h == 0) h = 12;
        }
        Out += Digits(h, n >= 2 ? 2 : 1);
        i += n;
        LastWasHour = true;
        continue;
      }
      case u'n':
        Out += Digits(p.Min, n >= 2 ? 2 : 1);
        break;
      case u's':
        Out += Digits(p.Sec, n >= 2 ? 2 : 1);
        break;
      case u'z':
        Out += Digits(p.MSec, n >= 3 ? 3 : 1);
        break;
      case u't':
        Expand(n == 1 ? StringView(u"h:nn AMPM") : StringView(u"h:nn:ss AMPM"), p, Out, Depth + 1);
        break;
      case u'c':
        Expand(u"ddddd", p, Out, Depth + 1);
        if (p.Hour != 0 || p.Min != 0 || p.Sec != 0) {
          Out += u' ';
          Expand(u"tt", p, Out, Depth + 1);
        }
        break;
      case u'a':
        switch (n == 1 ? MarkerAt(Fmt, i) : 0) {
          case 5:  // am/pm, in the case the format gives each
            Out.append(Fmt.substr(p.Hour >= 12 ? i + 3 : i, 2));
            i += 5;
            continue;
          case 3:  // a/p
            Out += Fmt[p.Hour >= 12 ? i + 2 : i];
            i += 3;
            continue;
          case 4:  // ampm
            Out += p.Hour >= 12 ? u"PM" : u"AM";
            i += 4;
            continue;
          default:
            Out.append(Fmt.substr(i, n));
            break;
        }
        break;
      case u'/':
        Out.append(n, u'/');
        break;
      case u':':
        Out.append(n, u':');
        i += n;
        continue;  // "hh:mm" still means minutes
      default:
        Out.append(Fmt.substr(i, n));
        i += n;
        continue;  // literal text does not end the hour context
    }
    LastWasHour = false;
    i += n;
  }
}

}  // namespace

String FormatDateTime(StringView Format, TDateTime DateTime) {
  TDateParts p;
  DecodeDate(DateTime, p.Year, p.Month, p.Day);
  DecodeTime(DateTime, p.Hour, p.Min, p.Sec, p.MSec);
  p.DOW = DayOfWeek(DateTime);
  String Out;
  Expand(Format.empty() ? StringView(u"c") : Format, p, Out, 0);
  return Out;
}

}  // namespace kyt
