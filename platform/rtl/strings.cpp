#include "platform/rtl/strings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"

namespace kyt {

namespace {

// Windows-1252 bytes 0x80..0x9F; the five bytes the code page leaves undefined (81, 8D, 8F,
// 90, 9D) map to the C1 control of the same code so that every byte round-trips.
constexpr std::array<Char, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr Char kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendUtf16(String& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<Char>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<Char>(0xD800 + (cp >> 10));
    out += static_cast<Char>(0xDC00 + (cp & 0x3FF));
  }
}

bool IsBlankOrControl(Char c) {
  return c <= u' ';
}

// Clamped 0-based [first, first+count) window of a text of length n for Copy-like routines.
void Window(std::size_t n, Integer Index, Integer Count, std::size_t& first, std::size_t& count) {
  Int64 start = Index < 1 ? 1 : Index;
  if (Count <= 0 || start > static_cast<Int64>(n)) {
    first = 0;
    count = 0;
    return;
  }
  first = static_cast<std::size_t>(start - 1);
  count = std::min<std::size_t>(static_cast<std::size_t>(Count), n - first);
}

}  // namespace

std::string StringToUtf8(StringView s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (IsHighSurrogate(s[i]) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) {
      c = SurrogatePairCode(s[i], s[i + 1]);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

namespace {

// The length of the UTF-8 sequence at s[i] with its code point in Cp; 0 when no valid sequence
// starts there (a bad lead or follow byte, a cut sequence, an overlong form, a surrogate, a
// value beyond U+10FFFF).
std::size_t Utf8Sequence(std::string_view s, std::size_t i, char32_t& Cp) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    Cp = b;
    return 1;
  }
  const int extra = (b >= 0xC2 && b < 0xE0)    ? 1
                    : (b >= 0xE0 && b < 0xF0)  ? 2
                    : (b >= 0xF0 && b <= 0xF4) ? 3
                                               : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) return 0;
  char32_t cp = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  Cp = cp;
  return static_cast<std::size_t>(extra) + 1;
}

}  // namespace

String Utf8ToString(std::string_view s) {
  String out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    char32_t cp = 0;
    const std::size_t n = Utf8Sequence(s, i, cp);
    if (n == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    AppendUtf16(out, cp);
    i += n;
  }
  return out;
}

bool IsValidUtf8(std::string_view s) {
  char32_t cp = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = Utf8Sequence(s, i, cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

namespace {

// Whether s (shorter than a whole sequence) is the start of a valid UTF-8 sequence: some
// continuation bytes make it one.
bool StartsUtf8Sequence(std::string_view s) {
  for (const char Second : {'\x80', '\x90', '\xA0'}) {
    std::string t(s);
    if (t.size() == 1) t += Second;
    while (t.size() < 4) t += '\x80';
    char32_t cp = 0;
    const std::size_t n = Utf8Sequence(t, 0, cp);
    if (n > s.size()) return true;
  }
  return false;
}

}  // namespace

bool TUtf8Check::Add(std::string_view Bytes) {
  if (!FOk) return false;
  std::string Joined;
  if (!FCut.empty()) {
    Joined = FCut + std::string(Bytes);
    Bytes = Joined;
    FCut.clear();
  }
  char32_t cp = 0;
  for (std::size_t i = 0; i < Bytes.size();) {
    if (static_cast<unsigned char>(Bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    FHigh = true;
    const std::size_t n = Utf8Sequence(Bytes, i, cp);
    if (n == 0) {
      const std::string_view Rest = Bytes.substr(i);
      if (Rest.size() < 4 && StartsUtf8Sequence(Rest)) {
        FCut.assign(Rest);
        return true;
      }
      FOk = false;
      return false;
    }
    i += n;
  }
  return true;
}

String TextOfBytes(std::string_view s) {
  if (s.starts_with("\xEF\xBB\xBF")) return Utf8ToString(s.substr(3));
  return IsValidUtf8(s) ? Utf8ToString(s) : AnsiToString(s);
}

String Utf8OrAnsiToString(std::string_view s) {
  return IsValidUtf8(s) ? Utf8ToString(s) : AnsiToString(s);
}

Char AnsiCharToChar(unsigned char c) {
  return (c >= 0x80 && c <= 0x9F) ? kCp1252High[c - 0x80] : static_cast<Char>(c);
}

unsigned char CharToAnsiChar(Char c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (std::size_t k = 0; k < kCp1252High.size(); ++k) {
    if (kCp1252High[k] == c) return static_cast<unsigned char>(0x80 + k);
  }
  return '?';
}

Char* AnsiToChars(std::string_view s, Char* Out) {
  // The bytes are widened as they stand; only a text with a byte above 0x7F needs the code page.
  const std::size_t n = s.size();
  const char* const p = s.data();
  bool high = false;
#if defined(__SSE2__)
  if (n >= 8) {
    // Sixteen and then eight bytes at a time in a register. The texts of a table's cells are
    // short: the last eight bytes, which may overlap the ones before, are widened at once
    // instead of one by one (the overlap is written again with the same characters).
    const __m128i zero = _mm_setzero_si128();
    __m128i any = zero;
    std::size_t k = 0;
    for (; k + 16 <= n; k += 16) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
      any = _mm_or_si128(any, b);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + k), _mm_unpacklo_epi8(b, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + k + 8), _mm_unpackhi_epi8(b, zero));
    }
    if (k < n) {
      const std::size_t Last = n - 8;
      for (k = std::min(k, Last);; k = std::min(k + 8, Last)) {
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + k));
        any = _mm_or_si128(any, b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + k), _mm_unpacklo_epi8(b, zero));
        if (k == Last) break;
      }
    }
    high = _mm_movemask_epi8(any) != 0;
  } else if (n >= 4) {
    // Four to seven bytes: the first four and the last four.
    auto Widen4 = [p, Out](std::size_t k) {
      std::uint32_t w;
      std::memcpy(&w, p + k, 4);
      const __m128i b = _mm_cvtsi32_si128(static_cast<int>(w));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(Out + k),
                       _mm_unpacklo_epi8(b, _mm_setzero_si128()));
      return w;
    };
    high = ((Widen4(0) | Widen4(n - 4)) & 0x80808080u) != 0;
  } else
#endif
  {
    unsigned any = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const auto b = static_cast<unsigned char>(p[k]);
      Out[k] = b;
      any |= b;
    }
    high = any >= 0x80;
  }
  if (high)
    for (std::size_t k = 0; k < n; ++k)
      if (Out[k] >= 0x80) Out[k] = AnsiCharToChar(static_cast<unsigned char>(Out[k]));
  return Out + n;
}

String AnsiToString(std::string_view s) {
  // Converted through a small block, so that a large text is written once instead of being
  // cleared first.
  String out;
  out.reserve(s.size());
  Char block[1024];
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = std::min(s.size() - i, std::size(block));
    out.append(block, AnsiToChars(s.substr(i, n), block));
    i += n;
  }
  return out;
}

AnsiString StringToAnsi(StringView s) {
  AnsiString out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A pair is one character: one '?'.
    if (IsHighSurrogate(s[i]) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) ++i;
    out += static_cast<char>(CharToAnsiChar(s[i]));
  }
  return out;
}

bool SplitsSurrogatePair(StringView s, Integer Pos) {
  if (Pos <= 0 || static_cast<std::size_t>(Pos) >= s.size()) return false;
  const auto p = static_cast<std::size_t>(Pos);
  return IsHighSurrogate(s[p - 1]) && IsLowSurrogate(s[p]);
}

Integer NextCharBoundary(StringView s, Integer Pos) {
  const auto n = static_cast<Integer>(s.size());
  Pos = std::clamp<Integer>(Pos, 0, n);
  if (Pos == n) return n;
  return SplitsSurrogatePair(s, Pos + 1) ? Pos + 2 : Pos + 1;
}

Integer PrevCharBoundary(StringView s, Integer Pos) {
  Pos = std::clamp<Integer>(Pos, 0, static_cast<Integer>(s.size()));
  if (Pos == 0) return 0;
  return SplitsSurrogatePair(s, Pos - 1) ? Pos - 2 : Pos - 1;
}

Integer CharCount(StringView s, Integer Pos) {
  const auto end =
      static_cast<std::size_t>(std::clamp<Integer>(Pos, 0, static_cast<Integer>(s.size())));
  Integer count = 0;
  for (std::size_t i = 0; i < end; ++i)
    if (!(IsLowSurrogate(s[i]) && i > 0 && IsHighSurrogate(s[i - 1]))) ++count;
  return count;
}

namespace {

// Calls Lone(i) for the position of every lone surrogate of s, in order, until it returns false.
template <class F>
void ForEachLoneSurrogate(StringView s, F&& Lone) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (IsHighSurrogate(s[i]) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) {
      ++i;
    } else if ((IsHighSurrogate(s[i]) || IsLowSurrogate(s[i])) && !Lone(i)) {
      return;
    }
  }
}

}  // namespace

String WithoutLoneSurrogates(StringView s) {
  String out(s);
  ForEachLoneSurrogate(s, [&out](std::size_t i) {
    out[i] = kReplacement;
    return true;
  });
  return out;
}

bool HasLoneSurrogate(StringView s) {
  bool found = false;
  ForEachLoneSurrogate(s, [&found](std::size_t) {
    found = true;
    return false;
  });
  return found;
}

String Copy(StringView s, Integer Index, Integer Count) {
  std::size_t first, count;
  Window(s.size(), Index, Count, first, count);
  return String(s.substr(first, count));
}

AnsiString Copy(std::string_view s, Integer Index, Integer Count) {
  std::size_t first, count;
  Window(s.size(), Index, Count, first, count);
  return AnsiString(s.substr(first, count));
}

Integer Pos(StringView Substr, StringView s, Integer Offset) {
  if (Substr.empty() || Offset < 1 || static_cast<std::size_t>(Offset) > s.size()) return 0;
  auto p = s.find(Substr, static_cast<std::size_t>(Offset - 1));
  return p == StringView::npos ? 0 : static_cast<Integer>(p + 1);
}

Integer Pos(Char c, StringView s, Integer Offset) {
  return Pos(StringView(&c, 1), s, Offset);
}

void Delete(String& s, Integer Index, Integer Count) {
  if (Index < 1 || Count <= 0 || static_cast<std::size_t>(Index) > s.size()) return;
  s.erase(static_cast<std::size_t>(Index - 1), static_cast<std::size_t>(Count));
}

void Insert(StringView Source, String& s, Integer Index) {
  std::size_t at =
      Index < 1 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(Index - 1), s.size());
  s.insert(at, Source);
}

String TrimLeft(StringView s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlankOrControl(s[i])) ++i;
  return String(s.substr(i));
}

String TrimRight(StringView s) {
  std::size_t n = s.size();
  while (n > 0 && IsBlankOrControl(s[n - 1])) --n;
  return String(s.substr(0, n));
}

String Trim(StringView s) {
  return TrimLeft(TrimRight(s));
}

Char UpCase(Char c) {
  return (c >= u'a' && c <= u'z') ? static_cast<Char>(c - 32) : c;
}

namespace {
Char LoCase(Char c) {
  return (c >= u'A' && c <= u'Z') ? static_cast<Char>(c + 32) : c;
}
}  // namespace

String UpperCase(StringView s) {
  String out(s);
  for (auto& c : out) c = UpCase(c);
  return out;
}

String LowerCase(StringView s) {
  String out(s);
  for (auto& c : out) c = LoCase(c);
  return out;
}

Integer CompareStr(StringView a, StringView b) {
  int r = a.compare(b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

Integer CompareText(StringView a, StringView b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    Char x = UpCase(a[i]), y = UpCase(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameText(StringView a, StringView b) {
  return CompareText(a, b) == 0;
}

String StringOfChar(Char c, Integer Count) {
  return Count > 0 ? String(static_cast<std::size_t>(Count), c) : String();
}

String StringReplaceAll(StringView s, StringView OldPattern, StringView NewPattern) {
  if (OldPattern.empty()) return String(s);
  String out;
  std::size_t i = 0;
  while (true) {
    auto p = s.find(OldPattern, i);
    if (p == StringView::npos) break;
    out.append(s.substr(i, p - i));
    out.append(NewPattern);
    i = p + OldPattern.size();
  }
  out.append(s.substr(i));
  return out;
}

String IntToStr(Int64 Value) {
  return Utf8ToString(std::to_string(Value));
}

namespace {
String HexDigits(UInt64 v, Integer Digits) {
  static const char* kHex = "0123456789ABCDEF";
  String out;
  do {
    out.insert(out.begin(), static_cast<Char>(kHex[v & 0xF]));
    v >>= 4;
  } while (v != 0);
  while (static_cast<Integer>(out.size()) < Digits) out.insert(out.begin(), u'0');
  return out;
}
}  // namespace

String IntToHex(Int64 Value, Integer Digits) {
  return HexDigits(static_cast<UInt64>(Value), Digits);
}
String IntToHex(Integer Value, Integer Digits) {
  return HexDigits(static_cast<std::uint32_t>(Value), Digits);
}

namespace detail {
// The one integer reader behind every text-to-integer conversion: blanks around, an optional
// sign, '$', '0x', '0X', 'x' or 'X' for hexadecimal, and at least one digit. The value must fit
// a signed integer of Bits bits. Hexadecimal text without a minus sign may also be the bit
// pattern of a negative value ($FFFFFFFF is -1 in 32 bits, and needs 64 bits' room to be -1 in
// 64 bits); with a minus sign it is the negated magnitude, as decimal text is, so
// "-$FFFFFFFF" is no 32-bit value and "-$80000000" is its least one. Nothing that the width
// cannot hold is read: no magnitude wraps.
TIntegerText ReadIntegerText(StringView s, unsigned Bits, Int64& Value) {
  std::size_t i = 0, n = s.size();
  while (i < n && s[i] == u' ') ++i;
  while (n > i && s[n - 1] == u' ') --n;
  bool neg = false;
  if (i < n && (s[i] == u'+' || s[i] == u'-')) {
    neg = s[i] == u'-';
    ++i;
  }
  unsigned base = 10;
  if (i < n && s[i] == u'$') {
    base = 16;
    ++i;
  } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    base = 16;
    i += 2;
  } else if (i < n && (s[i] == u'x' || s[i] == u'X')) {
    base = 16;
    ++i;
  }
  if (i >= n) return TIntegerText::NotInteger;
  // The largest magnitude the width holds: 2^(Bits-1) - 1 positive, 2^(Bits-1) negated, and
  // every pattern of Bits bits for unsigned hexadecimal text.
  const UInt64 top = UInt64{1} << (Bits - 1);
  const UInt64 limit = neg ? top : (base == 16 ? top + (top - 1) : top - 1);
  UInt64 acc = 0;
  bool beyond = false;
  for (; i < n; ++i) {
    const Char c = s[i];
    unsigned d;
    if (c >= u'0' && c <= u'9')
      d = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f')
      d = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F')
      d = c - u'A' + 10;
    else
      return TIntegerText::NotInteger;
    if (beyond || acc > (limit - d) / base)
      beyond = true;
    else
      acc = acc * base + d;
  }
  if (beyond) return TIntegerText::OutOfRange;
  // Two's complement of the width: a negated magnitude, or an unsigned pattern whose top bit
  // is the sign.
  UInt64 bits = neg ? 0 - acc : acc;
  if (Bits < 64 && (bits & top) != 0) bits |= ~(top + (top - 1));
  Value = static_cast<Int64>(bits);
  return TIntegerText::Ok;
}
}  // namespace detail

bool TryStrToInt64(StringView s, Int64& Value) {
  return detail::ReadIntegerText(s, 64, Value) == detail::TIntegerText::Ok;
}

bool TryStrToInt(StringView s, Integer& Value) {
  Int64 v;
  if (detail::ReadIntegerText(s, 32, v) != detail::TIntegerText::Ok) return false;
  Value = static_cast<Integer>(v);
  return true;
}

namespace {
[[noreturn]] void RaiseNotInteger(StringView s) {
  throw EConvertError(u"'" + String(s) + u"' is not a valid integer value");
}
}  // namespace

Integer StrToInt(StringView s) {
  Integer v;
  if (!TryStrToInt(s, v)) RaiseNotInteger(s);
  return v;
}

Int64 StrToInt64(StringView s) {
  Int64 v;
  if (!TryStrToInt64(s, v)) RaiseNotInteger(s);
  return v;
}

Integer StrToIntDef(StringView s, Integer Default) {
  Integer v;
  return TryStrToInt(s, v) ? v : Default;
}

Int64 StrToInt64Def(StringView s, Int64 Default) {
  Int64 v;
  return TryStrToInt64(s, v) ? v : Default;
}

}  // namespace kyt

// ---- Windows-1252 without '?'
// --------------------------------------------------------------------

namespace kyt {

std::optional<TCharBeyondCodePage> FirstCharBeyondCodePage(StringView Text) {
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const Char c = Text[i];
    if (IsHighSurrogate(c) && i + 1 < Text.size() && IsLowSurrogate(Text[i + 1]))
      return TCharBeyondCodePage{SurrogatePairCode(c, Text[i + 1]), i};
    if (c != u'?' && CharToAnsiChar(c) == '?') return TCharBeyondCodePage{c, i};
  }
  return std::nullopt;
}

String CodePointName(char32_t Code) {
  return u"U+" + IntToHex(static_cast<Int64>(Code), 4);
}

namespace {

String BeyondCodePageMessage(char32_t Code, StringView Where) {
  return String(Where) + u": the character " + CodePointName(Code) +
         u" cannot be written in the code page Windows-1252";
}

}  // namespace

String CodePageTextProblem(StringView Text, StringView Where) {
  const auto Beyond = FirstCharBeyondCodePage(Text);
  if (!Beyond) return {};
  return BeyondCodePageMessage(Beyond->Code, Where);
}

void CheckCodePageText(StringView Text, StringView Where) {
  if (String Problem = CodePageTextProblem(Text, Where); !Problem.empty())
    throw EConvertError(std::move(Problem));
}

AnsiString StringToAnsiChecked(StringView Text, StringView Where) {
  CheckCodePageText(Text, Where);
  return StringToAnsi(Text);
}

AnsiString StringToAnsiChecked(StringView Text, StringView Where, std::size_t Kept) {
  // A surrogate pair that the cut would split is checked as the one character it is.
  if (const auto Beyond = FirstCharBeyondCodePage(Text); Beyond && Beyond->Index < Kept)
    throw EConvertError(BeyondCodePageMessage(Beyond->Code, Where));
  return StringToAnsi(Text.substr(0, std::min(Kept, Text.size())));
}

}  // namespace kyt
