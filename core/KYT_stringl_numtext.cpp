// String library: integer digits, parameter lists, tri-state texts, numeric texts and the
// string-list sort by an embedded key.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include "core/KYT_kytcolors.h"
#include "core/KYT_stringl.h"
#include "core/KYT_stringl_detail.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/math.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"

namespace kyt {

// ---- integer digits
// ------------------------------------------------------------------------------

String Decimal(Integer Value, Byte Digits) {
  const Integer n = Digits == 0 ? 1 : Digits;
  // Unsigned magnitude: -2147483648 has the digits 2147483648.
  std::uint32_t v =
      Value < 0 ? 0u - static_cast<std::uint32_t>(Value) : static_cast<std::uint32_t>(Value);
  String t(static_cast<std::size_t>(n), u'0');
  for (Integer i = n - 1; i >= 0 && v != 0; --i, v /= 10u) t[i] = static_cast<Char>(u'0' + v % 10u);
  return Value < 0 ? u"-" + t : t;
}

namespace detail {
String PatternDigits(Integer Value, Integer Digits, Integer BitsPerDigit, Integer MaxDigits) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  const Integer n = Digits == 0 ? 1 : std::min(Digits, MaxDigits);
  auto v = static_cast<std::uint32_t>(Value);
  const std::uint32_t mask = (1u << BitsPerDigit) - 1u;
  String t(static_cast<std::size_t>(n), u'0');
  // Digits are taken from the low end; once the pattern is used up the rest stay 0.
  for (Integer i = n - 1; i >= 0 && v != 0; --i, v >>= BitsPerDigit) t[i] = kDigits[v & mask];
  return t;
}
}  // namespace detail

String Hex(Integer Value, Byte Digits) {
  return detail::PatternDigits(Value, Digits, 4, 16);
}

// ---- parameter lists
// -----------------------------------------------------------------------------

namespace {
template <class T, class ToText>
String ParList(std::span<const T> Data, Boolean TrailingComma, Integer MaxItems, Boolean Brackets,
               ToText Text) {
  String s = Brackets ? u"[" : u"";
  auto n = static_cast<Integer>(Data.size());
  if (MaxItems > 0 && MaxItems < n) n = MaxItems;
  if (n == 0) s += u',';
  for (Integer i = 0; i < n; ++i) s += Text(Data[static_cast<std::size_t>(i)]) + u',';
  if (n < static_cast<Integer>(Data.size())) s += u"...,";
  if (Brackets) {
    s.back() = u']';
  } else {
    s.pop_back();
  }
  if (TrailingComma) s += u',';
  return s;
}

String IntText(Integer v) {
  return IntToStr(v);
}
}  // namespace

String CreateParList(const TIntArray& Data, Boolean TrailingComma, Integer MaxItems,
                     Boolean Brackets) {
  return CreateParList(std::span<const Integer>(Data), TrailingComma, MaxItems, Brackets);
}

String CreateParList(std::span<const Integer> Data, Boolean TrailingComma, Integer MaxItems,
                     Boolean Brackets) {
  return ParList(Data, TrailingComma, MaxItems, Brackets, IntText);
}

String CreateParList(std::span<const TColor> Data, Boolean TrailingComma, Integer MaxItems,
                     Boolean Brackets, Boolean Names) {
  return ParList(Data, TrailingComma, MaxItems, Brackets,
                 [Names](TColor c) { return Names ? ObtainColorName(c) : ColorToHexStr(c); });
}

String CreateParList(std::span<const Boolean> Data, Boolean TrailingComma, Integer MaxItems,
                     Boolean Brackets) {
  return ParList(Data, TrailingComma, MaxItems, Brackets, [](bool b) { return BoolToStr(b, 0); });
}

String CreateParList(const TDoubleArray& Data, Boolean TrailingComma, Integer MaxItems,
                     Integer Precision, Boolean Brackets) {
  return CreateParList(std::span<const Double>(Data), TrailingComma, MaxItems, Precision, Brackets);
}

String CreateParList(std::span<const Double> Data, Boolean TrailingComma, Integer MaxItems,
                     Integer Precision, Boolean Brackets) {
  return ParList(Data, TrailingComma, MaxItems, Brackets,
                 [Precision](Double x) { return AutoFormatData(x, Precision); });
}

// ---- tri-state texts
// -----------------------------------------------------------------------------

TTriState StrToTriState(StringView Text) {
  const String t = LowerCase(StripLTBlanks(Text));
  if (t == u"true" || t == u"1" || t == u"+1" || t == u"yes") return tsTrue;
  if (t == u"false" || t == u"-1" || t == u"no") return tsFalse;
  return tsUndefined;
}

String TriStateToStr(TTriState Value, Integer Style) {
  static constexpr const char16_t* kTexts[3][3] = {
      {u"false", u"true", u""}, {u"-1", u"1", u"0"}, {u"no", u"yes", u"unknown"}};
  if (Style != 1 && Style != 2) Style = 0;
  return kTexts[Style][Value <= tsUndefined ? Value : tsUndefined];
}

String BinString(Boolean Flag, StringView TextTrue, StringView TextFalse) {
  return String(Flag ? TextTrue : TextFalse);
}

// ---- numeric texts
// -------------------------------------------------------------------------------

String SigDigStr(Double x, Integer Width, Integer Digits) {
  if (!std::isfinite(x)) return FixedForm(x, Width, 0);  // "NAN", "INF", "-INF"
  if (x == 0) return FixedForm(x, Width, Digits == 0 ? 0 : Digits - 1);
  // Digits in front of the point (0 or negative below 1).
  const auto e = static_cast<Integer>(std::floor(std::log10(std::fabs(x)) + 1));
  const auto exponentForm = [&] { return strff(x, std::max(Width, Digits + 6), -2); };
  if (Digits < e) return Width - 1 < e ? exponentForm() : FixedForm(x, Width, 0);
  return Digits - Width + 3 > e ? exponentForm() : FixedForm(x, Width, Digits - e);
}

String SigDigStr(Double x, Integer Width, Integer Digits, Boolean Strip) {
  String t = SigDigStr(x, Width, Digits);
  return Strip ? StripLTBlanks(t) : t;
}

String AutoFormatData(Double x, Integer Precision) {
  const Integer p = std::clamp(Precision, 2, 16);
  if (!std::isfinite(x)) return StripLTBlanks(FixedForm(x, 1, 0));
  if (x == 0) return StripLTBlanks(strff(x, 1, p - 1));
  const Double L = std::log10(std::fabs(x));
  if (L >= p - 1 || L <= -1) return StripLTBlanks(strff(x, p + 6, -2));
  return StripLTBlanks(strff(x, 1, p - 1 - static_cast<Integer>(Trunc(L))));
}

String AutoFormatData(Double x, Integer Precision, Boolean DecimalComma) {
  const String t = AutoFormatData(x, Precision);
  return DecimalComma ? ReplaceCharInString(t, u'.', u',') : t;
}

String IntToStrGrouped(Int64 Value, Char Separator) {
  // The digits of the plain text, without its sign.
  const String d = IntToStr(Value).substr(Value < 0 ? 1 : 0);
  String t;
  for (std::size_t i = 0; i < d.size(); ++i) {
    if (i > 0 && (d.size() - i) % 3 == 0) t += Separator;
    t += d[i];
  }
  return Value < 0 ? u"-" + t : t;
}

String ProcessHexChars(StringView Text) {
  String out;
  const std::size_t n = Text.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (Text[i] == u'\\' && i + 1 < n && Text[i + 1] == u'\\') {
      out += u'\\';
      ++i;
    } else if (Text[i] == u'\\' && i + 3 < n && Text[i + 1] == u'#') {
      Integer pos = 1;
      out += static_cast<Char>(ScanHex(Text.substr(i + 2, 2), pos));
      i += 3;
    } else {
      out += Text[i];
    }
  }
  return out;
}

String SortableNumericString(StringView Text, Char DecimalSeparator, Integer Width) {
  String t = StripLTBlanks(Text);
  const Integer p = Pos(DecimalSeparator, t);
  if (p < Width) t.insert(0, static_cast<std::size_t>(Width - p), u' ');
  return t;
}

namespace {

// The whole hours of a whole number of seconds W (a Double, exact at every magnitude) as decimal
// digits, and the seconds left (0 .. 3599). Below 2^63 in 64 bits; beyond, by long division of
// W's exact decimal digits by 3600.
std::pair<String, Int64> WholeHours(Double W) {
  if (W < 0x1p63) {
    const auto w = static_cast<Int64>(W);
    return {IntToStr(w / 3600), w % 3600};
  }
  char digits[400];
  const char* end = std::to_chars(digits, std::end(digits), W, std::chars_format::fixed).ptr;
  String h;
  Int64 r = 0;
  for (const char* c = digits; c != end; ++c) {
    r = r * 10 + (*c - '0');
    const Int64 q = r / 3600;
    if (q != 0 || !h.empty()) h += static_cast<Char>(u'0' + q);
    r %= 3600;
  }
  return {h, r};
}

// Decimal digits Digits (of a number above 12) less 12.
String LessTwelve(String Digits) {
  int borrow = 12;
  for (std::size_t i = Digits.size(); i-- > 0 && borrow != 0;) {
    int d = (Digits[i] - u'0') - borrow % 10;
    borrow /= 10;
    if (d < 0) {
      d += 10;
      ++borrow;
    }
    Digits[i] = static_cast<Char>(u'0' + d);
  }
  const std::size_t first = Digits.find_first_not_of(u'0');
  return Digits.substr(first == String::npos ? Digits.size() - 1 : first);
}

}  // namespace

String TimeString(Double Seconds, Byte Format) {
  if (Format > 5) return {};
  if (!(Seconds > 0)) Seconds = 0;
  if (std::isinf(Seconds)) return u"INF";
  // The whole seconds, and the whole hundredths of the rest (exact) as 100 x the rest rounds
  // them: 0.03 s are 3 hundredths, not the 2.99999... of the Double nearest 0.03.
  const Double whole = std::floor(Seconds);
  const Double c = std::floor((Seconds - whole) * 100);
  const auto [hours, left] = WholeHours(whole);
  const Int64 m = left / 60;
  const Int64 s = left % 60;
  // At least two characters, filled with Fill on the left.
  auto two = [](String t, Char Fill) { return t.size() < 2 ? String(1, Fill) + t : t; };
  const auto twoInt = [&two](Int64 v, Char Fill) { return two(IntToStr(v), Fill); };
  const String h = two(hours, u'0');
  switch (Format) {
    case 0:
      return h + u":" + twoInt(m, u'0') + u":" + twoInt(s, u'0') + u"." +
             twoInt(static_cast<Int64>(c), u'0');
    case 1:
      return h + u":" + twoInt(m, u'0') + u":" + twoInt(s, u'0');
    case 2:
      return two(hours, u' ') + u"h" + twoInt(m, u'0');
    case 3:
      return two(hours, u' ') + u"h" + twoInt(m, u'0') + u"'" + twoInt(s, u'0') + u"\"";
    case 4:
      return h + u":" + twoInt(m, u'0');
    default: {
      // 12 for hour 0, h for 1 .. 12, h - 12 above 12 (hours of more than two digits included).
      Int64 hv = 0;
      for (const Char d : hours) hv = std::min<Int64>(hv * 10 + (d - u'0'), 13);
      const String h12 = hv == 0 ? String(u"12") : hv <= 12 ? hours : LessTwelve(hours);
      return two(h12, u' ') + u":" + twoInt(m, u'0') + (hv < 12 ? u"a" : u"p");
    }
  }
}

// ---- sorting a string list by an embedded key
// ----------------------------------------------------

namespace {
// How SortStringList finds the key inside a string.
struct TEmbeddedKeyRule {
  String Marker;  // folded to small letters when IgnoreCase
  Integer Occurrence;
  Integer Offset;
  bool IgnoreCase;
  bool Numeric;
};

// The key of one string, and 0 or the status that its search gives (-1 no marker, -2 the key
// position outside the string).
struct TEmbeddedKey {
  String Key;
  Integer Fault = 0;
};

TEmbeddedKey EmbeddedKey(const String& s, const TEmbeddedKeyRule& Rule) {
  const StringView marker = Rule.Marker;
  Integer pos = 0;
  if (!marker.empty())
    pos = Rule.Occurrence > 0
              ? NumberedPos(marker, s, 1, Rule.Occurrence, Rule.IgnoreCase)
              : NumberedPosBw(marker, s, Length(s), -Rule.Occurrence, Rule.IgnoreCase);
  if (pos == 0) return {{}, -1};
  const Integer k = pos + Rule.Offset + Length(marker) - 2;
  if (k < 1 || k > Length(s)) return {{}, -2};
  String Key = s.substr(static_cast<std::size_t>(k));
  if (Rule.Numeric && !Key.empty() && Key[0] >= u'0' && Key[0] <= u'9') {
    Integer end = 1;
    const Integer v = ScanDecimal(Key, end);
    Key = Decimal(v, 15) + Key.substr(static_cast<std::size_t>(end - 1));
  }
  return {std::move(Key), 0};
}
}  // namespace

Integer SortStringList(TStringList& List, StringView Marker, Integer Occurrence, Integer Offset,
                       Boolean IgnoreCase, Boolean Numeric) {
  if (Occurrence == 0) return -3;
  const TEmbeddedKeyRule Rule{IgnoreCase ? LowerCase(Marker) : String(Marker), Occurrence, Offset,
                              IgnoreCase, Numeric};
  // Each key is found once; the comparison looks up the keys of the list as it was before the
  // sort (CustomSort passes the original indexes).
  std::vector<TEmbeddedKey> Keys;
  Keys.reserve(static_cast<std::size_t>(List.Count()));
  for (Integer i = 0; i < List.Count(); ++i) Keys.push_back(EmbeddedKey(List.Strings(i), Rule));
  Integer Status = 0;
  List.CustomSort([&](TStringList*, Integer Index1, Integer Index2) -> Integer {
    const TEmbeddedKey& a = Keys[static_cast<std::size_t>(Index1)];
    const TEmbeddedKey& b = Keys[static_cast<std::size_t>(Index2)];
    // The status reports the faults of compared strings only, the second string's last.
    if (a.Fault != 0) Status = a.Fault;
    if (b.Fault != 0) Status = b.Fault;
    if (a.Fault != 0 || b.Fault != 0 || a.Key == b.Key) return 0;
    return a.Key < b.Key ? -1 : 1;
  });
  return Status;
}

}  // namespace kyt
