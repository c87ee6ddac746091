#include "controls/numio/numio_detail.h"

#include <cmath>

#include "core/KYT_stringl.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"

namespace kyt::detail {

Integer ValuePattern(Double Value) {
  const Double r = std::nearbyint(Value);
  if (!std::isfinite(r)) return 0;
  constexpr Double kTwo32 = 4294967296.0;
  Double m = std::fmod(r, kTwo32);  // exact for every finite Double
  if (m < 0) m += kTwo32;
  return static_cast<Integer>(static_cast<Cardinal>(m));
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

bool SeparatorRemoved(StringView Before, StringView After, TDecPSep Sep) {
  if (SeparatorCount(Before, Sep) != 1 || After.size() + 1 != Before.size()) return false;
  const std::size_t p = SeparatorIndex(Before, Sep);
  return After.substr(0, p) == Before.substr(0, p) && After.substr(p) == Before.substr(p + 1);
}

String FixedPointText(Double Value, Integer Decimals, TDecPSep Sep) {
  String t = strff(Value, 1, Decimals);
  if (std::signbit(Value) && (t.empty() || t[0] != u'-')) t.insert(0, 1, u'-');
  return WithSeparatorOf(t, Sep);
}

}  // namespace kyt::detail
