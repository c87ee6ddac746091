// Dates and times as the framework counts them: TDateTime is a Double whose integer part is
// the number of days since 1899-12-30 (proleptic Gregorian calendar) and whose fraction is
// the time of day. Days before 1899-12-30 are negative, and for them the time of day is the
// absolute value of the fraction: -1.25 is 1899-12-29 06:00.
// Years run from 1 to 9999. Encoding an impossible date or time raises EConvertError
// ("Invalid argument to date encode" / "Invalid argument to time encode"); decoding a value
// outside the years 1..9999 (or NaN) gives all zeros. Times are resolved to milliseconds; a
// fraction that rounds up to a whole day carries into the date.
#pragma once

#include "platform/rtl/types.h"

namespace kyt {

using TDateTime = Double;

bool IsLeapYear(Word Year);
// Days of the month (28..31); 0 for a month outside 1..12 or a year outside 1..9999.
Word DaysInAMonth(Word Year, Word Month);

bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date);
TDateTime EncodeDate(Word Year, Word Month, Word Day);
void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day);

// Hour 0..23, Min 0..59, Sec 0..59, MSec 0..999.
bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time);
TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec);
void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec);

// 1 = Sunday .. 7 = Saturday; 0 for a value outside the years 1..9999.
Word DayOfWeek(TDateTime Date);
// The ISO 8601 weekday: 1 = Monday .. 7 = Sunday; 0 for a value outside the years 1..9999.
Word DayOfTheWeek(TDateTime Date);
// The ISO 8601 week of the year (1..53): weeks start on Monday and week 1 is the week that
// holds the year's first Thursday, so the first days of January can belong to the last week of
// the year before and the last days of December to week 1 of the next. The year the week
// belongs to goes to AYear. 0 (and AYear 0) for a value outside the years 1..9999.
Word WeekOfTheYear(TDateTime Date, Word& AYear);
Word WeekOfTheYear(TDateTime Date);

// Local date and time of the system clock, to the millisecond.
TDateTime Now();
TDateTime Date();  // today at 00:00
TDateTime Time();  // the time of day of Now

// Text of DateTime after Format, with the framework's specifiers (letters in either case):
// y/yy two-digit year, yyyy four digits; m/mm month (minutes right after an hour), mmm/mmmm
// English month names; d/dd day, ddd/dddd English day names, ddddd the short date "m/d/yyyy",
// dddddd the long date "dddd, mmmm d, yyyy"; h/hh hour (1..12 when an am/pm marker follows),
// n/nn minutes, s/ss seconds, z/zzz milliseconds; t "h:nn AMPM", tt "h:nn:ss AMPM"; c the short
// date and, unless midnight, the long time; am/pm, a/p (written in the format's case) and ampm
// (AM/PM); '/' and ':' the separators; text in single or double quotes is copied, as is every
// other character. An empty Format means "c".
String FormatDateTime(StringView Format, TDateTime DateTime);

}  // namespace kyt
