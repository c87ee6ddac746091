// Number formatting and the basic string helpers of the string library.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/KYT_stringl.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"

namespace kyt {

namespace {

// Width as a field size: |Width|, without overflow for the most negative Integer.
Integer FieldWidth(Integer Width) {
  return Width == std::numeric_limits<Integer>::min() ? std::numeric_limits<Integer>::max()
                                                      : std::abs(Width);
}

// The list is searched in order and the 1-based place of the first equal entry is returned, so of
// duplicates the earlier one wins and 0 is free to mean "not found". In {"a", "B"} the key "b"
// gives 2 when case is ignored and 0 otherwise.
template <typename Range>
Integer IndexOf(StringView Key, bool CaseSensitive, const Range& Strings) {
  const String key = CaseSensitive ? String(Key) : LowerCase(Key);
  Integer ix = 0;
  for (const auto& s : Strings) {
    ++ix;
    if (CaseSensitive ? StringView(s) == key : LowerCase(s) == key) return ix;
  }
  return 0;
}

}  // namespace

// Decimals picks the notation: 0 or more is fixed, -2 is an exponent cut to two digits, other
// negative values keep the exponent as ExponentForm writes it. A negative Width uses the same
// field size but turns leading blanks into zeros.
String strff(Extended x, Integer Width, Integer Decimals) {
  const Integer w = FieldWidth(Width);
  String t;
  if (Decimals == -2 && std::isfinite(x)) {
    // Two extra columns make up for the two exponent digits erased below: with w = 10, a text of
    // 12 characters ending in E+0005 becomes one of 10 ending in E+05.
    t = ExponentForm(x, w > std::numeric_limits<Integer>::max() - 2 ? w : w + 2);
    const std::size_t e = t.find(u'E');
    // Size e + 6 means E, a sign and four digits; a text of another shape is left as it is.
    if (e != String::npos && t.size() == e + 6) {
      // Keep two exponent digits; a third or fourth significant digit does not fit.
      const bool fits = t[e + 2] == u'0' && t[e + 3] == u'0';
      t.erase(e + 2, 2);
      if (!fits) t.assign(t.size(), u'*');
    }
  } else if (Decimals >= 0) {
    t = FixedForm(x, w, Decimals);
  } else {
    // Infinities and NaN have no exponent to cut, so they arrive here for Decimals -2 too and take
    // the fixed form.
    t = std::isfinite(x) ? ExponentForm(x, w) : FixedForm(x, w, 0);
  }
  if (Width < 0) {
    std::size_t n = 0;
    while (n < t.size() && t[n] == u' ') t[n++] = u'0';
    // The minus has to stand in front of the zeros: "  -5" is "00-5" after the loop and "-005"
    // after the swap.
    if (n > 0 && n < t.size() && t[n] == u'-') {
      t[n] = u'0';
      t[0] = u'-';
    }
  }
  return t;
}

// The plus takes the last leading blank or the first padding zero, so the width stays: "  5" gives
// " +5" and "005" gives "+05". A text such as "0.5" has no spare column and grows to "+0.5".
String strffForcePlus(Extended x, Integer Width, Integer Decimals) {
  String t = strff(x, Width, Decimals);
  if (!(x >= 0)) return t;  // negative values and NaN
  std::size_t blanks = 0;
  while (blanks + 1 < t.size() && t[blanks] == u' ') ++blanks;
  if (blanks > 0) {
    t[blanks - 1] = u'+';
  } else if (t.size() >= 2 && t[0] == u'0' && t[1] >= u'0' && t[1] <= u'9') {
    t[0] = u'+';
  } else {
    t.insert(t.begin(), u'+');
  }
  return t;
}

String FormatData(Double x, Integer Width, Integer Decimals) {
  // Magnitudes written in fixed notation for 0..8 decimals: from one unit of the last decimal
  // up to nine digits in all for 0 decimals, eight digits in all otherwise.
  static constexpr Double kRange[9][2] = {
      {1, 999999999},        {0.1, 9999999.9},       {0.01, 999999.99},
      {0.001, 99999.999},    {0.0001, 9999.9999},    {0.00001, 999.99999},
      {0.000001, 99.999999}, {0.0000001, 9.9999999}, {0.00000001, 0.99999999},
  };
  // With 2 decimals 1234.5 is written fixed, while 0.001 lies below 0.01 and goes to strff. Zero
  // needs its own test because it is below every lower bound.
  if (Decimals >= 0 && Decimals <= 8) {
    const Double a = std::fabs(x);
    if (x == 0 || (a >= kRange[Decimals][0] && a <= kRange[Decimals][1]))
      return FixedForm(x, Width, Decimals);
  }
  return strff(x, Width > std::numeric_limits<Integer>::max() - 6 ? Width : Width + 6, -2);
}

Integer StringIx(StringView Key, std::initializer_list<StringView> Strings) {
  return IndexOf(Key, true, Strings);
}
Integer StringIx(StringView Key, std::span<const String> Strings) {
  return IndexOf(Key, true, Strings);
}
Integer StringIx(StringView Key, bool CaseSensitive, std::initializer_list<StringView> Strings) {
  return IndexOf(Key, CaseSensitive, Strings);
}
Integer StringIx(StringView Key, bool CaseSensitive, std::span<const String> Strings) {
  return IndexOf(Key, CaseSensitive, Strings);
}

String BoolToStr(bool B, Integer Style) {
  static constexpr const char16_t* kTexts[8][2] = {
      {u"TRUE", u"FALSE"}, {u"T", u"F"},   {u".T.", u".F."}, {u"1", u"0"},
      {u"-1", u"0"},       {u"FF", u"00"}, {u"YES", u"NO"},  {u"GOOD", u"BAD"},
  };
  // Style indexes the table, so a number outside 0..7 is replaced first and gives TRUE or FALSE.
  if (Style < 0 || Style > 7) Style = 0;
  return kTexts[Style][B ? 0 : 1];
}

String ReplaceCharInString(StringView Instring, Char OldChar, Char NewChar) {
  String out(Instring);
  std::replace(out.begin(), out.end(), OldChar, NewChar);
  return out;
}

String ReplaceStringInString(StringView Instring, StringView SearchStr, StringView ReplStr,
                             bool IgnoreCase) {
  // Searching the original text from behind each match is the same as searching the edited
  // text from behind the inserted replacement.
  if (SearchStr.empty()) return String(Instring);
  // Only the search uses the folded copies; the kept parts are cut from Instring and retain their
  // case. This relies on LowerCase leaving the length unchanged.
  const String text = IgnoreCase ? LowerCase(Instring) : String(Instring);
  const String search = IgnoreCase ? LowerCase(SearchStr) : String(SearchStr);
  String out;
  std::size_t from = 0;
  for (std::size_t p = text.find(search); p != String::npos; p = text.find(search, from)) {
    out.append(Instring.substr(from, p - from));
    out.append(ReplStr);
    // Matches never overlap: replacing "aa" by "b" in "aaa" gives "ba".
    from = p + search.size();
  }
  out.append(Instring.substr(from));
  return out;
}

String StripLTBlanks(StringView Instring) {
  const std::size_t b = Instring.find_first_not_of(u' ');
  // For an empty text or one of blanks only, substr would otherwise be called with npos and throw.
  if (b == StringView::npos) return {};
  const std::size_t e = Instring.find_last_not_of(u' ');
  return String(Instring.substr(b, e - b + 1));
}

String ReverseString(StringView Instring) {
  return String(Instring.rbegin(), Instring.rend());
}

Integer NumberedPos(StringView SubStr, StringView Instring, Integer StartPos, Integer Occurrence,
                    bool IgnoreCase) {
  if (Occurrence <= 0 || SubStr.empty()) return 0;
  const String text = IgnoreCase ? LowerCase(Instring) : String(Instring);
  const String sub = IgnoreCase ? LowerCase(SubStr) : String(SubStr);
  std::size_t from = StartPos < 1 ? 0 : static_cast<std::size_t>(StartPos) - 1;
  for (Integer found = 0; from <= text.size();) {
    const std::size_t p = text.find(sub, from);
    if (p == String::npos) return 0;
    if (++found == Occurrence) return static_cast<Integer>(p) + 1;
    // Counting goes on behind the whole match, so the second "aa" in "aaaa" is at 3, not 2.
    from = p + sub.size();
  }
  return 0;
}

Integer NumberedPosBw(StringView SubStr, StringView Instring, Integer StartPos, Integer Occurrence,
                      bool IgnoreCase) {
  const Integer len = Length(Instring);
  if (len == 0) return 0;
  // A StartPos of 0 or less means the first character here, not the end of the text.
  StartPos = std::clamp(StartPos, 1, len);
  // Both strings are reversed and searched forwards, so a match must end at or before StartPos.
  // For "ab" in "abcab" from 5, "ba" is found in "bacba" at q = 1, which gives 5 - 1 - 2 + 2 = 4.
  const String rev = ReverseString(Instring.substr(0, static_cast<std::size_t>(StartPos)));
  const Integer q = NumberedPos(ReverseString(SubStr), rev, 1, Occurrence, IgnoreCase);
  // The match covers rev[q-1 .. q+m-2], i.e. the original positions down to StartPos-q-m+2.
  return q == 0 ? 0 : StartPos - q - Length(SubStr) + 2;
}

String MultiChar(Char Ch, Integer Count) {
  // A Count of 0 or less still gives one character, and one above 255 gives 255.
  return String(static_cast<std::size_t>(std::clamp(Count, 1, 255)), Ch);
}

}  // namespace kyt
