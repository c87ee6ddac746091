#include "platform/rtl/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include "platform/rtl/exceptions.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// Day numbers and weekdays computed with python3's datetime:
//   (date(y, m, d) - date(1899, 12, 30)).days and date.isoweekday() % 7 + 1 (1 = Sunday).
struct DayCase {
  Word y, m, d;
  Double day;
  Word weekday;
} const kDays[] = {
    {2000, 1, 1, 36526, 7}, {1, 1, 1, -693593, 2},   {9999, 12, 31, 2958465, 6},
    {1900, 3, 1, 61, 5},    {1900, 2, 28, 60, 4},    {2024, 2, 29, 45351, 5},
    {1899, 12, 29, -1, 6},  {1800, 1, 1, -36522, 4}, {2026, 12, 14, 46370, 2},
    {1970, 1, 1, 25569, 5}, {1899, 12, 30, 0, 7},
};

TEST(DateTime, EncodeDecodeDateAgainstKnownDayNumbers) {
  for (const auto& c : kDays) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.day);
    Word y = 0, m = 0, d = 0;
    DecodeDate(c.day, y, m, d);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
    EXPECT_EQ(DayOfWeek(c.day), c.weekday);
    // A time of day moves away from zero: -1.75 is day -1 at 18:00.
    EXPECT_EQ(DayOfWeek(c.day < 0 ? c.day - 0.75 : c.day + 0.75), c.weekday);
  }
}

TEST(DateTime, RoundTripEveryDayOfSomeYears) {
  for (Word year :
       {Word{1}, Word{4}, Word{100}, Word{1600}, Word{1899}, Word{1900}, Word{2000}, Word{9999}}) {
    for (Word month = 1; month <= 12; ++month) {
      for (Word day = 1; day <= DaysInAMonth(year, month); ++day) {
        Word y = 0, m = 0, d = 0;
        DecodeDate(EncodeDate(year, month, day), y, m, d);
        ASSERT_EQ(y * 10000 + m * 100 + d, year * 10000 + month * 100 + day);
      }
    }
  }
}

TEST(DateTime, LeapYearsAndMonthLengths) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(1900, 2), 28);
  EXPECT_EQ(DaysInAMonth(2023, 4), 30);
  EXPECT_EQ(DaysInAMonth(2023, 12), 31);
  EXPECT_EQ(DaysInAMonth(2023, 13), 0);
  EXPECT_EQ(DaysInAMonth(0, 1), 0);
}

TEST(DateTime, ImpossibleDatesAndTimes) {
  const Word bad[][3] = {{2023, 2, 29}, {2023, 4, 31}, {2023, 0, 1}, {2023, 13, 1},
                         {2023, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
  for (const auto& b : bad) {
    SCOPED_TRACE(testing::Message() << b[0] << "-" << b[1] << "-" << b[2]);
    TDateTime t = 5.0;
    EXPECT_FALSE(TryEncodeDate(b[0], b[1], b[2], t));
    EXPECT_EQ(t, 5.0);
    KYT_EXPECT_RAISES(EncodeDate(b[0], b[1], b[2]), EConvertError,
                      u"Invalid argument to date encode");
  }
  const Word badTimes[][4] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}};
  for (const auto& b : badTimes) {
    TDateTime t = 5.0;
    EXPECT_FALSE(TryEncodeTime(b[0], b[1], b[2], b[3], t));
    KYT_EXPECT_RAISES(EncodeTime(b[0], b[1], b[2], b[3]), EConvertError,
                      u"Invalid argument to time encode");
  }
}

TEST(DateTime, TimeOfDay) {
  EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  // 13:45:30.250 = 49530250 ms of 86400000.
  EXPECT_EQ(EncodeTime(13, 45, 30, 250), 49530250.0 / 86400000.0);
  struct Case {
    Double t;
    Word h, m, s, ms;
  } cases[] = {
      {0.25, 6, 0, 0, 0},
      {49530250.0 / 86400000.0, 13, 45, 30, 250},
      {36526.75, 18, 0, 0, 0},
      {-1.25, 6, 0, 0, 0},         // before 1899-12-30 the time is the absolute fraction
      {0.9999999999, 0, 0, 0, 0},  // rounds to a whole day
      {86399999.0 / 86400000.0, 23, 59, 59, 999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    Word h = 99, m = 99, s = 99, ms = 99;
    DecodeTime(c.t, h, m, s, ms);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(s, c.s);
    EXPECT_EQ(ms, c.ms);
  }
  // -1.25 is 1899-12-29; a fraction rounding up to a whole day carries into the date.
  Word y = 0, mo = 0, d = 0;
  DecodeDate(-1.25, y, mo, d);
  EXPECT_EQ(d, 29);
  DecodeDate(0.9999999999, y, mo, d);
  EXPECT_EQ(d, 31);
  EXPECT_EQ(mo, 12);
}

TEST(DateTime, OutOfRangeDecodesToZeros) {
  for (Double t : {-693594.0, 2958466.0, std::numeric_limits<Double>::quiet_NaN(), 1e300}) {
    SCOPED_TRACE(t);
    Word y = 9, m = 9, d = 9;
    DecodeDate(t, y, m, d);
    EXPECT_EQ(y + m + d, 0);
    EXPECT_EQ(DayOfWeek(t), 0);
  }
}

TEST(DateTime, NowDateAndTimeAgree) {
  const TDateTime before = Now();
  const TDateTime d = Date();
  const TDateTime t = Time();
  EXPECT_EQ(d, std::trunc(d));
  EXPECT_GE(t, 0.0);
  EXPECT_LT(t, 1.0);
  EXPECT_GT(before, EncodeDate(2020, 1, 1));
  EXPECT_GE(d + 1.0, before);  // unless midnight passed, d is before's date
}

}  // namespace
}  // namespace kyt

namespace kyt {
namespace {

// 2024-03-05 was a Tuesday (python3: datetime.date(2024, 3, 5).strftime('%A')).
TEST(FormatDateTime, SpecifiersTable) {
  const TDateTime t = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"yyyy-mm-dd hh:nn:ss.zzz", u"2024-03-05 14:07:09.045"},
      {u"d/m/yy", u"5/3/24"},
      {u"dddd mmmm", u"Tuesday March"},
      {u"ddd, mmm", u"Tue, Mar"},
      {u"hh:mm", u"14:07"},
      {u"h:nn am/pm", u"2:07 pm"},
      {u"h:nn A/P", u"2:07 P"},
      {u"'h'h\"m\"", u"h14m"},
      {u"ddddd", u"3/5/2024"},
      {u"c", u"3/5/2024 2:07:09 PM"},
      {u"", u"3/5/2024 2:07:09 PM"},
      {u"t", u"2:07 PM"},
      {u"YYYY_x", u"2024_x"},
  };
  for (const auto& [fmt, expected] : cases) {
    SCOPED_TRACE(StringToUtf8(fmt));
    EXPECT_EQ(FormatDateTime(fmt, t), expected);
  }
  EXPECT_EQ(FormatDateTime(u"c", EncodeDate(2001, 12, 31)), u"12/31/2001");
  EXPECT_EQ(FormatDateTime(u"h am/pm", EncodeTime(0, 30, 0, 0)), u"12 am");
}

// The 12-hour clock: 0:xx is 12 am, 12:xx is 12 pm, 13:xx is 1 pm, with each marker form.
TEST(FormatDateTime, TwelveHourClockAroundNoonAndMidnight) {
  struct Case {
    Word hour, minute;
    const char16_t* format;
    const char16_t* expected;
  } cases[] = {
      {0, 0, u"h:nn am/pm", u"12:00 am"},    {0, 59, u"h:nn am/pm", u"12:59 am"},
      {11, 59, u"h:nn am/pm", u"11:59 am"},  {12, 0, u"h:nn am/pm", u"12:00 pm"},
      {12, 30, u"hh:nn AM/PM", u"12:30 PM"}, {12, 59, u"h:nn am/pm", u"12:59 pm"},
      {13, 0, u"h:nn am/pm", u"1:00 pm"},    {12, 15, u"h:nn a/p", u"12:15 p"},
      {12, 45, u"h:nn ampm", u"12:45 PM"},   {23, 59, u"hh:nn ampm", u"11:59 PM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute << " " << StringToUtf8(c.format));
    EXPECT_EQ(FormatDateTime(c.format, EncodeTime(c.hour, c.minute, 0, 0)), c.expected);
  }
}

// Quoted text is copied as it stands: an am/pm marker inside quotes is text, and leaves the
// hour on the 24-hour clock; a marker outside the quotes still makes it 12-hour.
TEST(FormatDateTime, AQuotedAmPmMarkerIsTextAndKeepsTheTwentyFourHourClock) {
  const TDateTime t = EncodeTime(13, 5, 0, 0);
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"hh 'am/pm'", u"13 am/pm"},        {u"hh \"a/p\"", u"13 a/p"},
      {u"h 'AMPM'", u"13 AMPM"},           {u"h 'x' am/pm", u"1 x pm"},
      {u"h 'am/pm' am/pm", u"1 am/pm pm"}, {u"h \"it's\" a/p", u"1 it's p"},
      {u"h 'am/pm", u"13 am/pm"},  // an unclosed quote runs to the end of the format
  };
  for (const auto& [fmt, expected] : cases) {
    SCOPED_TRACE(StringToUtf8(fmt));
    EXPECT_EQ(FormatDateTime(fmt, t), expected);
  }
}

// A marker is a token of its own: the format is read run by run (a run is one letter repeated,
// either case), and "am/pm", "a/p" or "ampm" is a marker only where a run of one 'a' starts it.
// Inside a longer run of a's the letters are text, the m's after it are months (July here), and
// the hour stays on the 24-hour clock. Worked by hand for 16 July 2026, 13:05.
TEST(FormatDateTime, AMarkerInsideARunOfLettersIsTextAndKeepsTheTwentyFourHourClock) {
  const TDateTime t = EncodeDate(2026, 7, 16) + EncodeTime(13, 5, 0, 0);
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"hh aam/pm", u"13 aa7/p7"},  // "aa", month, "/", "p", month
      {u"hh aa/p", u"13 aa/p"},
      {u"hh Aampm", u"13 Aa7p7"},
      {u"hh AAAM/PM", u"13 AAA7/P7"},
      {u"hh aam/pm am/pm", u"01 aa7/p7 pm"},  // the second one is a marker
      {u"hh am/pmam/pm", u"01 pmpm"},         // two markers in a row
  };
  for (const auto& [fmt, expected] : cases) {
    SCOPED_TRACE(StringToUtf8(fmt));
    EXPECT_EQ(FormatDateTime(fmt, t), expected);
  }
}

// A format as long as a user may type or paste takes time in proportion to its length: a run of
// quote marks was measured again at every mark, and every hour looked for an am/pm marker
// through the rest of the format. Worked by hand for 13:05: pairs of quote marks are empty
// texts; each "h" before the marker is 1 on the 12-hour clock.
TEST(FormatDateTime, LongFormatsCostTimeInProportionToTheirLength) {
  const TDateTime t = EncodeTime(13, 5, 0, 0);
  constexpr std::size_t N = 1000000;  // a million: the old cost would be beyond the time-out
  String Hours, Hours12, Hours24;
  for (std::size_t k = 0; k < N / 2; ++k) {
    Hours += u"h ";
    Hours12 += u"1 ";
    Hours24 += u"13 ";
  }
  const std::pair<String, String> cases[] = {
      {String(N, u'\'') + u"x", u"x"},       {String(N, u'"') + u"hh", u"13"},
      {String(N + 1, u'\'') + u"hh", u"hh"},  // the last mark opens a text to the end
      {Hours + u"am/pm", Hours12 + u"pm"},   {Hours, Hours24},
  };
  for (const auto& [fmt, expected] : cases) {
    SCOPED_TRACE(StringToUtf8(fmt.substr(fmt.size() - 6)));
    EXPECT_EQ(FormatDateTime(fmt, t), expected);
  }
}

}  // namespace
}  // namespace kyt

// The ISO weekday and week against Python's datetime.date.isocalendar(), four centuries. The
// fixture was produced once with Python 3:
//   import datetime                          # isoweek_1900_2299.txt:
//   d = datetime.date(1900, 1, 1); i = 0     #   "year month day isoyear isoweek isoweekday"
//   while d <= datetime.date(2299, 12, 31):
//       if (d.month == 1 and d.day <= 7) or (d.month == 12 and d.day >= 25) or i % 29 == 0:
//           print(d.year, d.month, d.day, *d.isocalendar())
//       d += datetime.timedelta(days=1); i += 1
namespace kyt {
namespace {

TEST(IsoWeek, FourCenturiesAgainstPythonIsocalendar) {
  std::ifstream in(std::string(KYT_TEST_DATA_DIR) + "/isoweek_1900_2299.txt");
  ASSERT_TRUE(in.good());
  int y = 0, m = 0, d = 0, iy = 0, iw = 0, iwd = 0, count = 0;
  while (in >> y >> m >> d >> iy >> iw >> iwd) {
    const TDateTime t = EncodeDate(y, m, d);
    Word year = 0;
    ASSERT_EQ(WeekOfTheYear(t, year), iw) << y << "-" << m << "-" << d;
    ASSERT_EQ(year, iy) << y << "-" << m << "-" << d;
    ASSERT_EQ(DayOfTheWeek(t), iwd) << y << "-" << m << "-" << d;
    // The time of day changes nothing.
    ASSERT_EQ(WeekOfTheYear(t + 0.75), iw);
    ++count;
  }
  EXPECT_GT(count, 10000);
}

TEST(IsoWeek, BeforeTheEpochAndOutside) {
  // 1899-12-29 06:00 is -1.25 (a Friday of ISO week 52 of 1899, as Python's
  // datetime.date(1899, 12, 29).isocalendar() gives).
  Word year = 0;
  EXPECT_EQ(DayOfTheWeek(-1.25), 5);
  EXPECT_EQ(WeekOfTheYear(-1.25, year), 52);
  EXPECT_EQ(year, 1899);
  // 0001-01-01 was a Monday of week 1 of year 1; outside the years: zeros.
  EXPECT_EQ(DayOfTheWeek(EncodeDate(1, 1, 1)), 1);
  EXPECT_EQ(WeekOfTheYear(EncodeDate(1, 1, 1), year), 1);
  EXPECT_EQ(DayOfTheWeek(1e9), 0);
  EXPECT_EQ(WeekOfTheYear(1e9, year), 0);
  EXPECT_EQ(year, 0);
}

}  // namespace
}  // namespace kyt
