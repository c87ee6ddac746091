// Formatted text and dates as an application uses them: Format with widths, precisions and
// argument indices; a date as the day number the suite counts in, its weekday, its texts in
// several layouts, a date read back from text, date arithmetic and the year as a Roman numeral.
#include <cstdio>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_math1.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"

using namespace kyt;

int main() {
  // '|' marks the field edges: %-8s pads on the right, %8.3f and %5d on the left.
  std::printf("%s\n", StringToUtf8(Format(u"|%-8s|%8.3f|%5d|", {u"bolt", 3.14159, 42})).c_str());
  std::printf("%s  (%%x: hexadecimal; %%.4d: at least 4 digits)\n",
              StringToUtf8(Format(u"%x %.4d", {255, 7})).c_str());
  std::printf("%s  (%%n: thousands separated)\n",
              StringToUtf8(Format(u"%.2n", {1234567.891})).c_str());
  std::printf("%s  (%%e: 15 significant digits and a 3-digit exponent by default)\n",
              StringToUtf8(Format(u"%e", {1500.0})).c_str());
  std::printf("%s  (%%1:s, %%0:s: arguments picked by index)\n",
              StringToUtf8(Format(u"%1:s %0:s", {u"world", u"hello"})).c_str());

  // A date is a day number: whole days since 30 December 1899, the time as the fraction.
  const TDateTime Landing = EncodeDate(1969, 7, 20) + EncodeTime(20, 17, 0, 0);
  std::printf(
      "\n1969-07-20 20:17 as a TDateTime: %.6f\n"
      "  (25404 days after 1899-12-30; 20:17 is 1217 of the day's 1440 minutes)\n",
      Landing);
  static const char* const Days[] = {"",          "Sunday",   "Monday", "Tuesday",
                                     "Wednesday", "Thursday", "Friday", "Saturday"};
  std::printf("DayOfWeek: %u (%s; the week counts from 1 = Sunday)\n", DayOfWeek(Landing),
              Days[DayOfWeek(Landing)]);
  for (const char16_t* Layout :
       {u"yyyy-mm-dd hh:nn", u"dddd, mmmm d, yyyy", u"d/m/yy h:nn am/pm", u"c"})
    std::printf("  FormatDateTime(\"%s\"): %s\n", StringToUtf8(Layout).c_str(),
                StringToUtf8(FormatDateTime(Layout, Landing)).c_str());
  std::printf(
      "  (in a layout, m after h is the minute, else the month; n is always the minute;\n"
      "   c is the short date and the long time)\n");

  // The same moment read back from a German-style text.
  Integer Status = 0;
  const TDateTime Read = ScanDateTime(u"20.07.1969 20:17", u"dd.MM.yyyy HH:mm", lgEnglish, Status);
  std::printf(
      "ScanDateTime(\"20.07.1969 20:17\", \"dd.MM.yyyy HH:mm\"): %.6f, status %d "
      "(0 = read), %s\n",
      Read, Status, Read == Landing ? "the same moment" : "a different moment");

  // Arithmetic on day numbers: a difference in days, a date 10000 days later.
  const TDateTime Later = Landing + 10000;
  Word y = 0, m = 0, d = 0;
  DecodeDate(Later, y, m, d);
  std::printf("10000 days later: %04u-%02u-%02u; from 1969-07-20 to 2000-01-01: %.0f days\n", y, m,
              d, EncodeDate(2000, 1, 1) - EncodeDate(1969, 7, 20));
  std::printf("leap years: 1900 %s, 2000 %s (a century year is one only when divisible by 400)\n",
              IsLeapYear(1900) ? "yes" : "no", IsLeapYear(2000) ? "yes" : "no");
  std::printf("1969 as a Roman numeral: %s (M = 1000, CM = 900, LX = 60, IX = 9)\n",
              StringToUtf8(Roman(1969)).c_str());
  return 0;
}
