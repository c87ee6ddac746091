// ScanDateTime: a date and time read by the tokens of a format mask.
#include "platform/rtl/datetime.h"

#include "numerics/KYT_math1.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/unicase.h"

namespace kyt {

namespace {

bool IsFieldLetter(Char c) {
  return c == u'H' || c == u'M' || c == u'd' || c == u'h' || c == u'm' || c == u's' || c == u't' ||
         c == u'y';
}

// The next token of the mask, removed from its front. Literal receives the text a literal
// token stands for (quotes resolved); IsLiteral tells a literal from a run of field letters.
String NextToken(String& Mask, String& Literal, bool& IsLiteral) {
  std::size_t i = 0;
  Literal.clear();
  IsLiteral = true;
  if (Mask[0] == u'\'') {
    // Up to the closing quote; '' stands for one quote; no closing quote runs to the end.
    for (i = 1; i < Mask.size(); ++i) {
      if (Mask[i] != u'\'') {
        Literal += Mask[i];
      } else if (i + 1 < Mask.size() && Mask[i + 1] == u'\'') {
        Literal += u'\'';
        ++i;
      } else {
        ++i;
        break;
      }
    }
  } else if (IsFieldLetter(Mask[0])) {
    IsLiteral = false;
    while (i < Mask.size() && Mask[i] == Mask[0]) ++i;
  } else {
    while (i < Mask.size() && Mask[i] != u'\'' && !IsFieldLetter(Mask[i])) ++i;
    Literal = Mask.substr(0, i);
  }
  String token = Mask.substr(0, i);
  Mask.erase(0, i);
  return token;
}

// The number in the first Count characters of the text (StrToInt), or false.
bool FixedNumber(StringView Text, Integer Count, Integer& Value) {
  return TryStrToInt(Copy(Text, 1, Count), Value);
}

// Index 1..N of the first name (lower-cased) that begins Text (lower-cased), 0 when none;
// NameLength receives its length.
template <class Table>
Integer NameAtFront(const Table& Names, Integer N, StringView Text, Integer& NameLength) {
  const String text = AnsiLowerCase(Text);
  for (Integer i = 1; i <= N; ++i) {
    const String name = AnsiLowerCase(AnsiToString(Names[i].View()));
    if (text.compare(0, name.size(), name) == 0) {
      NameLength = Length(name);
      return i;
    }
  }
  return 0;
}

}  // namespace

TDateTime ScanDateTime(StringView Instring, StringView Format, TLanguage Language,
                       Integer& Status) {
  Status = 0;
  Integer year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool twelveHour = false, pm = false;
  // The date fields the format reads; the others take their first value.
  bool heldYear = false, heldMonth = false, heldDay = false;
  // Whether the last token read a number of fixed width (a digit after it is one too many).
  bool fixedLast = false;
  String text(Instring);
  String mask(Format);
  while (!mask.empty() && Status == 0) {
    String literal;
    bool isLiteral = false;
    const String token = NextToken(mask, literal, isLiteral);
    Integer consumed = 0;
    fixedLast = false;
    // A field of two fixed digits or of a number read with ScanDecimal (single letter).
    auto numberField = [&](Integer& Field) {
      if (token.size() == 2) {
        if (!FixedNumber(text, 2, Field)) Status = -3;
        consumed = 2;
        fixedLast = true;
      } else {
        Integer pos = 1;
        const Integer v = ScanDecimal(text, pos);
        consumed = pos - 1;
        // ScanDecimal takes a lone sign and wraps beyond 32 bits: such a text is no number.
        Integer checked = 0;
        if (consumed > 0 && !TryStrToInt(Copy(text, 1, consumed), checked)) Status = -3;
        if (consumed > 0) Field = v;
      }
    };
    if (!isLiteral) {
      const Char letter = token[0];
      const std::size_t n = token.size();
      if (letter == u'y' && n == 4) {
        if (!FixedNumber(text, 4, year)) Status = -3;
        consumed = 4;
        heldYear = fixedLast = true;
      } else if (letter == u'y' && n == 2) {
        Integer y = 0;
        if (!FixedNumber(text, 2, y)) Status = -3;
        consumed = 2;
        heldYear = fixedLast = true;
        Word cy = 0, cm = 0, cd = 0;
        DecodeDate(Date(), cy, cm, cd);
        const Integer window = FormatSettings.TwoDigitYearCenturyWindow;
        const Integer c = cy - window;
        year = c / 100 * 100 + y;
        if (window > 0 && year < c) year += 100;
      } else if (letter == u'M' && n == 4) {
        month = NameAtFront(MonthLong[Language], 12, text, consumed);
        if (month == 0) Status = -3;
        heldMonth = true;
      } else if (letter == u'M' && n == 3) {
        const String first = AnsiLowerCase(Copy(text, 1, 3));
        for (Integer i = 1; i <= 12 && month == 0; ++i)
          if (AnsiLowerCase(AnsiToString(MonthShort[Language][i].View())) == first) month = i;
        if (month == 0) Status = -3;
        consumed = 3;
        heldMonth = true;
      } else if (letter == u'd' && n == 4) {
        if (NameAtFront(WeekDayLong[Language], 7, text, consumed) == 0) Status = -3;
      } else if (letter == u'd' && n == 3) {
        if (NameAtFront(WeekDayShort[Language], 7, text, consumed) == 0) Status = -3;
      } else if (letter == u't' && n <= 2) {
        // The marker is "am" or "pm" (t: "a" or "p"), in either case; any other text fails.
        const String front = LowerCase(Copy(text, 1, static_cast<Integer>(n)));
        const String am = n == 2 ? u"am" : u"a", pmText = n == 2 ? u"pm" : u"p";
        if (front != am && front != pmText) Status = -3;
        pm = front == pmText;
        consumed = static_cast<Integer>(n);
      } else if (n <= 2 && letter != u'y') {
        Integer* field = letter == u'M'   ? &month
                         : letter == u'd' ? &day
                         : letter == u'm' ? &minute
                         : letter == u's' ? &second
                                          : &hour;
        if (letter == u'h') twelveHour = true;
        numberField(*field);
        // A single letter that found no digits stands for itself.
        if (consumed == 0) {
          isLiteral = true;
          literal = token;
        } else {
          heldMonth = heldMonth || letter == u'M';
          heldDay = heldDay || letter == u'd';
        }
      } else {
        Status = -2;
      }
    }
    if (isLiteral && Status == 0) {
      if (literal.empty() || text.compare(0, literal.size(), literal) != 0) {
        Status = -1;
      } else {
        consumed = Length(literal);
      }
    }
    text.erase(0, std::min<std::size_t>(static_cast<std::size_t>(consumed), text.size()));
  }
  // Text the format did not read: a digit right after a number of fixed width belongs to that
  // number ("2024" read by "yy"), and an empty format reads no text at all.
  if (Status == 0 && !text.empty()) {
    if (Format.empty()) Status = -1;
    if (fixedLast && text[0] >= u'0' && text[0] <= u'9') Status = -3;
  }
  if (Status != 0) return 0.0;
  if (twelveHour) {
    if (!pm && hour == 12) hour = 0;
    if (pm && hour != 12) hour += 12;
  }
  auto w = [](Integer v) { return static_cast<Word>(v); };
  const TDateTime t = EncodeTime(w(hour), w(minute), w(second), 0);
  if (year == 0 && month == 0 && day == 0) return t;
  // The date fields the format does not hold take their first value: the result is the
  // earliest date with the fields read (year 4 for 29 February without a year).
  if (!heldDay) day = 1;
  if (!heldMonth) month = 1;
  if (!heldYear) year = month == 2 && day == 29 ? 4 : 1;
  // Before 1899-12-30 the day count is negative and the time of day is its fraction's
  // magnitude, so the time is subtracted there.
  const TDateTime d = EncodeDate(w(year), w(month), w(day));
  return d < 0 ? d - t : d + t;
}

}  // namespace kyt
