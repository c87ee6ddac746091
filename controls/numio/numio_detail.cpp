/*
 * Converts between the text of a numeric entry box and its value, and works out what an edit did
 * to that text. Most functions take the separator setting and resolve it through CommaOnly, which
 * reads FormatSettings on each call, so a changed system separator takes effect at once. Values
 * are written by strff, and WithSeparatorOf then adapts the separator. EditedRange yields a
 * half-open range of the old text in the form MovesDecimalsIntoWholePart expects. Nothing is
 * stored between calls.
 */
#include "controls/numio/numio_detail.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/KYT_stringl.h"
#include "core/KYT_stringl_detail.h"
#include "core/KYT_univconst.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"

namespace kyt::detail {

bool Readable(Double Value) {
  return std::isfinite(Value);
}

String TypedFixedText(StringView Typed, Integer Decimals, TDecPSep Sep) {
  std::size_t i = 0;
  String t;
  if (!Typed.empty() && (Typed[0] == u'-' || Typed[0] == u'+')) {
    if (Typed[0] == u'-') t += u'-';
    i = 1;
  }
  const std::size_t sep = SeparatorIndex(Typed, Sep);
  const StringView whole = Typed.substr(i, sep == StringView::npos ? StringView::npos : sep - i);
  const StringView fraction = sep == StringView::npos ? StringView() : Typed.substr(sep + 1);
  auto digitsOnly = [](StringView s) {
    return std::all_of(s.begin(), s.end(), [](Char c) { return c >= u'0' && c <= u'9'; });
  };
  // A second separator ends up in the fraction and fails the digit test. The length test also
  // rejects negative Decimals and keeps the subtraction in the padding below from wrapping.
  if (!digitsOnly(whole) || !digitsOnly(fraction) ||
      static_cast<Integer>(fraction.size()) > Decimals || (whole.empty() && fraction.empty()))
    return String();
  // For an empty or all-zero whole part the search gives npos, which min turns into the length.
  // Under dsComma with two decimals, "-007,5" has lead = 2 and becomes "-7,50".
  const std::size_t lead = std::min(whole.find_first_not_of(u'0'), whole.size());
  t += whole.size() == lead ? String(u"0") : String(whole.substr(lead));
  t += CommaOnly(Sep) ? u',' : u'.';
  t += fraction;
  t.append(static_cast<std::size_t>(Decimals) - fraction.size(), u'0');
  return t;
}

bool DigitsFit32(StringView Digits, unsigned Bits) {
  std::uint64_t v = 0;
  for (const Char c : Digits) {
    const Integer d = HexDigitValue(c);
    if (d < 0) return false;
    v = (v << Bits) | static_cast<std::uint64_t>(d);
    // Testing after each digit keeps v small enough for the next shift, however long the text.
    // Leading zeros cost nothing, and an empty text passes.
    if (v > 0xFFFFFFFFu) return false;
  }
  return true;
}

bool CommaOnly(TDecPSep Sep) {
  return Sep == dsComma || (Sep == dsSystem && FormatSettings.DecimalSeparator != u'.');
}

String ExponentText(Double Value, Integer Width) {
  String t = strff(Value, Width, -2);
  if (t.find(u'*') != String::npos) t = strff(Value, Width + 2, -1);
  return t;
}

Integer DecPChar(TDecPSep Sep) {
  if (Sep == dsBoth) return 3;
  return CommaOnly(Sep) ? 2 : 1;
}

Char PadSeparator(TDecPSep Sep, Char Typed) {
  if (Sep == dsBoth) return Typed;
  return CommaOnly(Sep) ? u',' : u'.';
}

bool IsWholeNumber(StringView Text, bool AllowExp, TDecPSep Sep) {
  if (!IsValidDouble(Text, AllowExp, Sep)) return false;
  Integer pos = 1;
  ScanFPNum(Text, AllowExp, DecPChar(Sep), pos);
  // pos is 1-based and ends behind the number: "12.5" leaves 5, its length plus one.
  return pos == Length(Text) + 1;
}

String WithSeparatorOf(const String& Text, TDecPSep Sep) {
  return CommaOnly(Sep) ? ReplaceCharInString(Text, u'.', u',') : Text;
}

bool IsDecimalSeparator(Char c, TDecPSep Sep) {
  const bool commaOnly = CommaOnly(Sep);
  return (c == u'.' && !commaOnly) || (c == u',' && (commaOnly || Sep == dsBoth));
}

std::size_t SeparatorIndex(StringView Text, TDecPSep Sep) {
  for (std::size_t i = 0; i < Text.size(); ++i)
    if (IsDecimalSeparator(Text[i], Sep)) return i;
  return StringView::npos;
}

Integer SeparatorCount(StringView Text, TDecPSep Sep) {
  Integer n = 0;
  for (const Char c : Text)
    if (IsDecimalSeparator(c, Sep)) ++n;
  return n;
}

Integer IntegerEnd(StringView Text, TDecPSep Sep) {
  const std::size_t p = SeparatorIndex(Text, Sep);
  return p == StringView::npos ? Length(Text) : static_cast<Integer>(p);
}

bool MovesDecimalsIntoWholePart(StringView Before, std::size_t B, std::size_t E,
                                StringView Inserted, TDecPSep Sep) {
  const std::size_t p = SeparatorIndex(Before, Sep);
  if (p == StringView::npos || p < B || p >= E || E > Before.size()) return false;
  if (SeparatorIndex(Inserted, Sep) != StringView::npos) return false;
  return !HasNoDigit(Before.substr(E));
}

void EditedRange(StringView Before, StringView After, std::size_t ChangedFrom, std::size_t KeptFrom,
                 std::size_t& B, std::size_t& E) {
  std::size_t b = 0;
  while (b < ChangedFrom && b < Before.size() && b < After.size() && Before[b] == After[b]) ++b;
  std::size_t kept = 0;  // characters at the end that the edit left
  // The kept end may not overlap the common beginning. For "11" cut to "1" with ChangedFrom 2, b
  // is 1 and room 0, giving the range [1, 2).
  const std::size_t room = std::min(Before.size() - b, After.size() - b);
  const std::size_t limit = KeptFrom >= Before.size() ? 0 : Before.size() - KeptFrom;
  while (kept < room && kept < limit &&
         Before[Before.size() - 1 - kept] == After[After.size() - 1 - kept])
    ++kept;
  B = b;
  E = Before.size() - kept;
}

String FixedPointText(Double Value, Integer Decimals, TDecPSep Sep) {
  String t = strff(Value, 1, Decimals);
  // signbit also sees a negative zero, which a comparison with 0 would miss.
  if (std::signbit(Value) && (t.empty() || t[0] != u'-')) t.insert(0, 1, u'-');
  return WithSeparatorOf(t, Sep);
}

}  // namespace kyt::detail
