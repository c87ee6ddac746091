#include <gtest/gtest.h>

#include <vector>

#include "numerics/KYT_math1.h"
#include "platform/rtl/numtext.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// Day numbers since 1899-12-30 from Python: (date(y, m, d) - date(1899, 12, 30)).days.
constexpr Double kMarch5th2021 = 44260;
constexpr Double kJan2nd2020 = 43832;
constexpr Double kDec24th2023 = 45284;
constexpr Double kJune5th2007 = 39238;
constexpr Double kJune1st1850 = -18109;
constexpr Double kJuly4th1999 = 36345;

constexpr Double Hours(Double h, Double m = 0, Double s = 0) {
  return (h * 3600 + m * 60 + s) / 86400;
}

// A text read by a format: the status and the value expected.
struct TReading {
  const char16_t* text;
  const char16_t* format;
  TLanguage language;
  Integer status;
  Double value;
};

void ExpectReadings(const std::vector<TReading>& Cases) {
  for (const TReading& c : Cases) {
    SCOPED_TRACE(StringToUtf8(c.text) + " / " + StringToUtf8(c.format));
    Integer status = 99;
    EXPECT_NEAR(ScanDateTime(c.text, c.format, c.language, status), c.value, 1E-9);
    EXPECT_EQ(status, c.status);
  }
}

TEST(ScanDateTime, TokensAndLiterals) {
  ExpectReadings({
      {u"5 March 2021", u"d MMMM yyyy", lgEnglish, 0, kMarch5th2021},
      {u"5 Mars 2021", u"d MMMM yyyy", lgEnglish, -3, 0},
      {u"5 M\u00C4RZ 2021", u"d MMMM yyyy", lgGerman, 0, kMarch5th2021},
      {u"05 mar 2021", u"dd MMM yyyy", lgEnglish, 0, kMarch5th2021},
      {u"05 Mrz 2021", u"dd MMM yyyy", lgEnglish, -3, 0},
      {u"07:30 PM", u"hh:mm tt", lgEnglish, 0, Hours(19, 30)},
      {u"12:15 AM", u"hh:mm tt", lgEnglish, 0, Hours(0, 15)},
      {u"12:15 PM", u"hh:mm tt", lgEnglish, 0, Hours(12, 15)},
      {u"7:05 p", u"h:mm t", lgEnglish, 0, Hours(19, 5)},
      {u"7:05 a", u"h:mm t", lgEnglish, 0, Hours(7, 5)},
      {u"19:05 a", u"H:mm t", lgEnglish, 0, Hours(19, 5)},  // t alone changes no 24-hour clock
      {u"2020-01-02T03:04", u"yyyy-MM-dd'T'HH:mm", lgEnglish, 0, kJan2nd2020 + Hours(3, 4)},
      {u"10:30 h", u"HH:mm' h'", lgEnglish, 0, Hours(10, 30)},
      {u"10 o'clock", u"HH' o''clock'", lgEnglish, 0, Hours(10)},
      {u"10", u"HH''", lgEnglish, -1, 0},
      {u"10'", u"HH'", lgEnglish, -1, 0},  // a quote that ends the format: an empty literal
      {u"10:30", u"HH-mm", lgEnglish, -1, 0},
      {u"2021", u"yyy", lgEnglish, -2, 0},
      {u"2021", u"y", lgEnglish, -2, 0},
      {u"March", u"MMMMM", lgEnglish, -2, 0},
      {u"10", u"sss", lgEnglish, -2, 0},
      {u"pm", u"ttt", lgEnglish, -2, 0},
      {u"Sunday, 24. December 2023", u"dddd, d. MMMM yyyy", lgEnglish, 0, kDec24th2023},
      {u"Sun 24/12/2023 8:5:9", u"ddd d/M/yyyy H:m:s", lgEnglish, 0, kDec24th2023 + Hours(8, 5, 9)},
      {u"So 24.12.2023", u"ddd dd.MM.yyyy", lgGerman, 0, kDec24th2023},
      {u"Funday 1", u"dddd d", lgEnglish, -3, 0},
      {u"2x21-01-01", u"yyyy-MM-dd", lgEnglish, -3, 0},
      {u"24.1x.2023", u"dd.MM.yyyy", lgEnglish, -3, 0},
      {u"s10", u"sH", lgEnglish, 0, Hours(10)},  // s without digits stands for itself
      {u"x:00", u"H:mm", lgEnglish, -1, 0},
      {u"1850-06-01 06", u"yyyy-MM-dd HH", lgEnglish, 0, kJune1st1850 - Hours(6)},
      // The landmark mask: mm is the minute, MM the month and SS a literal, so fourteen digits
      // do not fit it.
      {u"20200102030405", u"yyyymmddHHMMSS", lgUnknown, -1, 0},
  });
}

TEST(ScanDateTime, TwoDigitYearsFollowTheCenturyWindow) {
  Word y = 0, m = 0, d = 0;
  DecodeDate(Date(), y, m, d);
  if (y < 2000 || y > 2056) GTEST_SKIP() << "the cases below assume a year in 2000..2056";
  Integer status = 99;
  const test::ScopedValue window(FormatSettings.TwoDigitYearCenturyWindow, Word{0});
  EXPECT_EQ(ScanDateTime(u"05.06.07", u"dd.MM.yy", lgEnglish, status), kJune5th2007);
  EXPECT_EQ(status, 0);
  FormatSettings.TwoDigitYearCenturyWindow = 50;  // years from (current year - 50) on
  EXPECT_EQ(ScanDateTime(u"05.06.07", u"dd.MM.yy", lgEnglish, status), kJune5th2007);
  // 99 is 1999 while the window starts at or before 1999, i.e. for current years up to 2049.
  if (y <= 2049) {
    EXPECT_EQ(ScanDateTime(u"99-07-04", u"yy-MM-dd", lgEnglish, status), kJuly4th1999);
  }
}

TEST(ScanDateTime, ImpossibleValuesRaise) {
  Integer status = 0;
  KYT_EXPECT_RAISES(ScanDateTime(u"2021-13-01", u"yyyy-MM-dd", lgEnglish, status), EConvertError,
                    "Invalid argument to date encode");
  KYT_EXPECT_RAISES(ScanDateTime(u"2021-02-29", u"yyyy-MM-dd", lgEnglish, status), EConvertError,
                    "Invalid argument to date encode");
  KYT_EXPECT_RAISES(ScanDateTime(u"24", u"HH", lgEnglish, status), EConvertError,
                    "Invalid argument to time encode");
  // A day the month does not have, also where the format holds no year.
  KYT_EXPECT_RAISES(ScanDateTime(u"31.04", u"dd.MM", lgEnglish, status), EConvertError,
                    "Invalid argument to date encode");
  KYT_EXPECT_RAISES(ScanDateTime(u"2025-00", u"yyyy-MM", lgEnglish, status), EConvertError,
                    "Invalid argument to date encode");
}

// A date field the format does not hold takes its first value: the date read is the earliest
// with the fields the text gives (year 4, the first leap year, for 29 February). Day numbers
// from Python: (date(y, m, d) - date(1899, 12, 30)).days.
TEST(ScanDateTime, FieldsTheFormatDoesNotHoldTakeTheirFirstValue) {
  constexpr Double kJan1st2026 = 46023, kMarch1st2026 = 46082, kMarch5th1 = -693530,
                   kFeb29th4 = -692439, kMarch1st1 = -693534, kJan17th1 = -693577;
  ExpectReadings({
      {u"2026", u"yyyy", lgEnglish, 0, kJan1st2026},
      {u"January 2026", u"MMMM yyyy", lgEnglish, 0, kJan1st2026},
      {u"01/2026", u"MM/yyyy", lgEnglish, 0, kJan1st2026},
      {u"2026-03", u"yyyy-MM", lgEnglish, 0, kMarch1st2026},
      {u"Mar 2026", u"MMM yyyy", lgEnglish, 0, kMarch1st2026},
      {u"3 2026", u"M yyyy", lgEnglish, 0, kMarch1st2026},
      {u"2026 10:30", u"yyyy HH:mm", lgEnglish, 0, kJan1st2026 + Hours(10, 30)},
      {u"05.03", u"dd.MM", lgEnglish, 0, kMarch5th1},
      {u"29.02", u"dd.MM", lgEnglish, 0, kFeb29th4},
      {u"M03", u"MMM", lgUnknown, 0, kMarch1st1},
      {u"17", u"d", lgEnglish, 0, kJan17th1},
      {u"Tue 17 06:00", u"ddd dd HH:mm", lgEnglish, 0, kJan17th1 - Hours(6)},
      // Nothing of a date read, or only zeros: the time of day.
      {u"10:30", u"HH:mm", lgEnglish, 0, Hours(10, 30)},
      {u"00.00.0000", u"dd.MM.yyyy", lgEnglish, 0, 0},
  });
}

// Text the format does not read is no success where it belongs to a field or stands for
// nothing: a digit left after the last field of fixed width, a marker that is neither am nor
// pm, any text for the empty format, a number beyond 32 bits or a lone sign in a field of one
// letter. Text after a complete reading stays unread as before, and fields of fixed width
// may follow each other without separators.
TEST(ScanDateTime, TextItDidNotReadIsNoSuccess) {
  constexpr Double kMarch5th2024 = 45356;
  ExpectReadings({
      {u"05.03.2024", u"dd.MM.yy", lgEnglish, -3, 0},
      {u"01.01.10000", u"dd.MM.yyyy", lgEnglish, -3, 0},
      {u"23:59:591", u"HH:mm:ss", lgEnglish, -3, 0},
      {u"2024-03-051", u"yyyy-MM-dd", lgEnglish, -3, 0},
      {u"01:05 xx", u"hh:mm tt", lgEnglish, -3, 0},
      {u"01:05 x", u"hh:mm t", lgEnglish, -3, 0},
      {u"01:05 a.m.", u"hh:mm tt", lgEnglish, -3, 0},
      {u"anything", u"", lgEnglish, -1, 0},
      {u"4294967301", u"d", lgEnglish, -3, 0},  // 2^32 + 5
      {u"-", u"s", lgEnglish, -3, 0},
      {u"01:05 Pm", u"hh:mm tt", lgEnglish, 0, Hours(13, 5)},
      {u"01:05 aM", u"hh:mm tt", lgEnglish, 0, Hours(1, 5)},
      {u"01:05 P", u"hh:mm t", lgEnglish, 0, Hours(13, 5)},
      {u"", u"", lgEnglish, 0, 0},
      {u"20240305", u"yyyyMMdd", lgEnglish, 0, kMarch5th2024},
      {u"2024-03-05 10:00", u"yyyy-MM-dd", lgEnglish, 0, kMarch5th2024},
      {u"2024-03-05x", u"yyyy-MM-dd", lgEnglish, 0, kMarch5th2024},
      {u"5.3.2024 1", u"d.M.yyyy", lgEnglish, 0, kMarch5th2024},
  });
}

}  // namespace
}  // namespace kyt
