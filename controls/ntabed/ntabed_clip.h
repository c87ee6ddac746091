// The table editor's clipboard texts as pure functions: the text Copy writes for a block of a
// table, and the scanner that Extract from Clipboard and GetClipMatrixSize run over any text.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controls/detail/controls_common.h"
#include "core/KYT_stringl.h"
#include "numerics/KYT_datatable.h"
#include "platform/rtl/numtext.h"

namespace kyt::ntabed {

// Text of the block C1..C2 x R1..R2 of T (table coordinates, within the table): per row a
// blank, the cells separated by TAB, then CR LF. A cell with state bit 1 or 2 is "####", a
// number strff(Elem, 25, -1) with FullPrec (17 significant digits and the sign of -0, which
// read back as the same Double), else strff(Elem, 1, DecP[c - 1]) (3 where DecP has no entry).
// NaN and the infinities are "NAN", "INF" and "-INF" in both forms.
String ClipboardText(const TDataTable& T, const std::vector<ShortInt>& DecP, Integer C1, Integer R1,
                     Integer C2, Integer R2, bool FullPrec);

// What a cell of a clipboard text gives its table cell.
enum class TClipCell : std::uint8_t {
  Number,   // the value read (NaN and the infinities included)
  Invalid,  // no valid number: Copy's "####", or a TAB-separated field that is no number
  Keep,     // an empty TAB-separated field: the table cell stays as it is
};

// What a scan of a clipboard text found.
struct TClipScan {
  bool Found = false;   // at least one cell that is not Keep
  Integer MaxCol = -1;  // largest column index within the block used (0-based)
  Integer MaxRow = -1;  // largest row index used (0-based)
  Integer NCols = 1;    // largest count of cells on a line that a line end closed (min 1)
  Integer NRows = 1;    // 1 + the line ends met after the first cell
};

// True when Text holds a TAB: its cells are then the TAB-separated fields of its lines.
bool HasClipFields(StringView Text);
// The text prepared for scanning: line ends (LF, CR LF, lone CR) become LF, the minus sign
// U+2212 becomes '-', and "," becomes a blank when CommaSeparates and the text has no TAB (a
// TAB-separated field keeps its decimal comma); one blank is appended.
String PrepareClipText(StringView Text, bool CommaSeparates);
// The same prepared text as bytes, for a text of ASCII characters and U+2212 only (the scan of
// those bytes finds what the scan of the characters does, with less to read); false, with Out
// unspecified, when Text has another character beyond ASCII.
bool PrepareClipBytes(StringView Text, bool CommaSeparates, std::string& Out);
// The same into Out, room for Text.size() + 1 bytes: the prepared text's length, or npos when
// Text has another character beyond ASCII.
std::size_t PrepareClipBytes(StringView Text, bool CommaSeparates, char* Out);

namespace detail {

// The powers of ten up to 10^19, each a double as it stands.
inline constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                         1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                         1e14, 1e15, 1e16, 1e17, 1e18, 1e19};

// True for the characters that end a number or a word of a prepared text: a blank, a line end
// and the TAB that ends a field.
template <class C>
constexpr bool EndsCell(C c) {
  return c == C(' ') || c == C('\n') || c == C('\t');
}

// The common form of a number in a table's text, "[-]digits[.digits]" followed by a blank, a
// TAB or a line end, read without from_chars when its digits, the point left out, make an
// integer m of at most 2^53: m and 10^f (f digits after the point, at most 19) are then doubles
// as they stand, and their quotient, rounded once by the division, is the correctly rounded
// value that from_chars gives. The end of the number, or nullptr for any other text (more
// digits, an exponent, no digit before or after the point, another character after it).
inline const char* ShortDecimal(const char* First, const char* End, Double& v) {
  const bool Negative = First < End && *First == '-';
  const char* p = First + (Negative ? 1 : 0);
  std::uint64_t m = 0;
  int n = 0;   // digits
  int f = -1;  // digits after the point, -1 before it
  for (; p < End; ++p) {
    const unsigned d = static_cast<unsigned>(*p) - '0';
    if (d < 10) {
      if (++n > 19) return nullptr;  // more than a 64-bit m can take
      m = m * 10 + d;
      f += f >= 0 ? 1 : 0;
    } else if (*p == '.' && f < 0 && n > 0) {
      f = 0;
    } else {
      break;
    }
  }
  if (n == 0 || f == 0 || p == End || !EndsCell(*p) || m > (std::uint64_t{1} << 53)) return nullptr;
  const Double q = static_cast<Double>(m) / kExactPow10[f < 0 ? 0 : f];
  v = Negative ? -q : q;
  return p;
}

// The number at the 1-based position p of a prepared byte text when from_chars reads it as
// ScanFPNum does: a text it takes whole up to a blank, a TAB or a line end, with an exponent of
// at most 4200; p then moves onto that character. False, with p unchanged, for any other text
// (a sign '+', a comma, a lone point, an open or long exponent, a value out of range).
inline bool PlainNumber(std::string_view s, Integer& p, Double& v) {
  const char* const first = s.data() + (p - 1);
  const char* const end = s.data() + s.size();
  if (const char* q = ShortDecimal(first, end, v)) {
    p = static_cast<Integer>(q - s.data()) + 1;
    return true;
  }
  const auto r = std::from_chars(first, end, v);
  if (r.ec != std::errc() || r.ptr == end || !EndsCell(*r.ptr)) return false;
  // from_chars also reads "inf" and "nan", which ScanFPNum does not.
  const char c0 = first[*first == '-' ? 1 : 0];
  if (!((c0 >= '0' && c0 <= '9') || c0 == '.')) return false;
  // An exponent beyond 4200 is cut short by ScanFPNum.
  const char* e = r.ptr;
  while (e > first && e[-1] >= '0' && e[-1] <= '9') --e;
  const char* x = e > first && (e[-1] == '+' || e[-1] == '-') ? e - 1 : e;  // the exponent's sign
  if (x > first && (x[-1] == 'e' || x[-1] == 'E')) {
    const char* d = e;
    while (d < r.ptr && *d == '0') ++d;
    if (r.ptr - d > 4 || (r.ptr - d == 4 && std::string_view(d, 4) > "4200")) return false;
  }
  p = static_cast<Integer>(r.ptr - s.data()) + 1;
  return true;
}

// The number at the 1-based position p of a prepared text, read with ScanFPNum (exponent
// allowed, point or comma), the bytes of a plain number with from_chars; p moves past it.
template <class C>
Double ReadNumber(std::basic_string_view<C> s, Integer& p) {
  Double v = 0;
  if constexpr (sizeof(C) == 1) {
    if (PlainNumber(s, p, v)) return v;
  }
  const Integer from = p;
  v = ScanFPNum(s, true, 3, p);
  // A number beyond the largest Double, which the scanner gives as +-1.7E308, is the infinity
  // of its sign.
  if (kyt::detail::BeyondDoubles(
          s.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(p - from)), v))
    v = std::copysign(std::numeric_limits<Double>::infinity(), v);
  return v;
}

// A field whose number groups its thousands with commas, as spreadsheets and pandas
// (thousands=',') write them where the point is the decimal separator: "1,234", "-12,345.5".
// Where the system's decimal separator is the point and the field at the 0-based position
// First (up to a blank, a TAB or a line end) holds a comma, returns true with End after the
// field: v is its number when every comma stands between groups of three digits of the whole
// part; a field that is neither that nor a number with one decimal comma ("1,50" of a
// decimal-comma spreadsheet, read as before) has Number false (no number). Returns false where
// the field is read as usual: no comma, one decimal comma, or the comma as the system's
// decimal separator.
template <class C>
bool GroupedField(std::basic_string_view<C> s, std::size_t First, std::size_t& End, Double& v,
                  bool& Number) {
  if (FormatSettings.DecimalSeparator != u'.') return false;
  std::size_t e = First;
  int commas = 0;
  bool point = false;
  for (; e < s.size() && !EndsCell(s[e]); ++e) {
    commas += s[e] == C(',') ? 1 : 0;
    point = point || s[e] == C('.');
  }
  if (commas == 0) return false;
  End = e;
  Number = false;
  std::string t;
  std::size_t k = First;
  if (s[k] == C('-') || s[k] == C('+')) t += static_cast<char>(s[k++]);
  auto digit = [&](std::size_t i) { return i < e && s[i] >= C('0') && s[i] <= C('9'); };
  std::size_t lead = 0;  // digits before the first comma
  for (; digit(k); ++k, ++lead) t += static_cast<char>(s[k]);
  bool grouped = lead >= 1 && lead <= 3;
  while (grouped && k < e && s[k] == C(',')) {
    grouped = digit(k + 1) && digit(k + 2) && digit(k + 3) && !digit(k + 4);
    for (std::size_t i = k + 1; grouped && i <= k + 3; ++i) t += static_cast<char>(s[i]);
    k += 4;
  }
  if (grouped && k < e && s[k] == C('.')) {
    t += '.';
    for (++k; digit(k); ++k) t += static_cast<char>(s[k]);
  }
  if (!grouped || k != e) return commas != 1 || point;
  const char* first = t.data() + (t[0] == '+' ? 1 : 0);
  const auto r = std::from_chars(first, t.data() + t.size(), v);
  if (r.ec == std::errc::result_out_of_range)
    v = std::copysign(std::numeric_limits<Double>::infinity(), t[0] == '-' ? -1.0 : 1.0);
  Number = true;
  return true;
}

// The word that starts at the 0-based position k of s, when it is one that stands for a cell:
// "####" (Copy's cell without a valid number) gives Invalid; "nan", "inf" and "infinity" in any
// case, with or without a sign, give NaN and the infinities (the words Copy writes, "NAN",
// "INF" and "-INF", and those of other programs: "nan", "-inf", "NaN", "Infinity" ...). The
// word's length (the longest that matches), or 0 when none starts there.
template <class C>
std::size_t CellWordAt(std::basic_string_view<C> s, std::size_t k, Double& v, TClipCell& Kind) {
  const std::size_t n = s.size();
  if (n - k >= 4 && s[k] == C('#') && s[k + 1] == C('#') && s[k + 2] == C('#') &&
      s[k + 3] == C('#')) {
    v = 0;
    Kind = TClipCell::Invalid;
    return 4;
  }
  const bool signed_ = s[k] == C('-') || s[k] == C('+');
  const std::size_t w = k + (signed_ ? 1 : 0);
  // The letters at w, compared without regard to ASCII case.
  auto letters = [&](std::string_view t) {
    if (n - w < t.size()) return false;
    for (std::size_t m = 0; m < t.size(); ++m) {
      const C c = s[w + m];
      if (c != C(t[m]) && c != C(t[m] - 'a' + 'A')) return false;
    }
    return true;
  };
  std::size_t len = 0;
  if (letters("nan")) {
    v = std::numeric_limits<Double>::quiet_NaN();
    len = 3;
  } else if (letters("infinity")) {
    v = std::numeric_limits<Double>::infinity();
    len = 8;
  } else if (letters("inf")) {
    v = std::numeric_limits<Double>::infinity();
    len = 3;
  } else {
    return 0;
  }
  if (s[k] == C('-')) v = -v;
  Kind = TClipCell::Number;
  return len + (signed_ ? 1 : 0);
}

// A cell word standing as a word of its own at the 1-based position p of a prepared text (at
// the start or after a blank or a line end, and before a blank or a line end): its length, or
// 0 at any other text.
template <class C>
Integer CellWord(std::basic_string_view<C> s, Integer p, Double& v, TClipCell& Kind) {
  const std::size_t k = static_cast<std::size_t>(p - 1);
  if (k > 0 && !EndsCell(s[k - 1])) return 0;
  const std::size_t n = CellWordAt(s, k, v, Kind);
  if (n == 0 || k + n >= s.size() || !EndsCell(s[k + n])) return 0;
  return static_cast<Integer>(n);
}

// The cell that a TAB-separated field starting with the non-blank character at the 0-based
// position First gives, and the position after the cell's text (First when it starts no cell):
// a cell word, or a number as ScanFPNum reads it (at least one digit before any exponent; a
// comma is a decimal separator here). The field is that cell when only blanks follow the text
// up to the field's end; else it is no number.
template <class C>
std::size_t FieldCell(std::basic_string_view<C> s, std::size_t First, Double& v, TClipCell& Kind) {
  // Only a word begins with '#', a letter or a sign before a letter.
  const C c0 = s[First];
  const C c1 = First + 1 < s.size() ? s[First + 1] : C(' ');
  if (!((c0 >= C('0') && c0 <= C('9')) || c0 == C('.') ||
        ((c0 == C('-') || c0 == C('+')) && ((c1 >= C('0') && c1 <= C('9')) || c1 == C('.'))))) {
    const std::size_t n = CellWordAt(s, First, v, Kind);
    if (n > 0) return First + n;
  }
  std::size_t d = First;
  while (d < s.size() && (s[d] == C('+') || s[d] == C('-') || s[d] == C('.'))) ++d;
  if (d == s.size() || s[d] < C('0') || s[d] > C('9')) return First;
  std::size_t end = 0;
  bool number = false;
  if (GroupedField(s, First, end, v, number)) {
    if (!number) return First;
    Kind = TClipCell::Number;
    return end;
  }
  Integer p = static_cast<Integer>(First) + 1;
  v = ReadNumber(s, p);
  Kind = TClipCell::Number;
  return static_cast<std::size_t>(p - 1);
}

// The scan of a prepared text that holds a TAB: every line is a row of the block and every
// TAB-separated field of it a cell, so that an empty field or a word keeps the columns after
// it in place: Keep for a field of blanks, the cell word or number that makes up the whole
// field (blanks around it), Invalid for any other text. The last line end closes the last row
// (blanks after it make no row).
template <class C, class StoreFn>
TClipScan ScanClipFields(std::basic_string_view<C> s, StoreFn& Store) {
  TClipScan res;
  auto put = [&res, &Store](Integer i, Integer j, Double v, TClipCell Kind) {
    Store(i, j, v, Kind);
    res.Found = res.Found || Kind != TClipCell::Keep;
    if (i > res.MaxCol) res.MaxCol = i;
    if (j > res.MaxRow) res.MaxRow = j;
  };
  std::size_t end = s.size();
  while (end > 0 && s[end - 1] == C(' ')) --end;
  if (end == 0) return res;
  Integer i = 0, j = 0;
  for (std::size_t k = 0;;) {
    while (k < end && s[k] == C(' ')) ++k;
    Double v = 0;
    TClipCell kind = TClipCell::Keep;
    if (k < end && s[k] != C('\t') && s[k] != C('\n')) {
      const std::size_t first = k;
      // The common plain decimal at once, else the field's cell word or number.
      std::size_t after = 0;
      if constexpr (sizeof(C) == 1) {
        if (const char* q = ShortDecimal(s.data() + k, s.data() + s.size(), v)) {
          kind = TClipCell::Number;
          after = static_cast<std::size_t>(q - s.data());
        }
      }
      k = std::min(after > 0 ? after : FieldCell(s, first, v, kind), end);
      while (k < end && s[k] == C(' ')) ++k;
      // Any other text before the field's end: the field is no number.
      if (k == first || (k < end && s[k] != C('\t') && s[k] != C('\n'))) {
        kind = TClipCell::Invalid;
        v = 0;
        while (k < end && s[k] != C('\t') && s[k] != C('\n')) ++k;
      }
    }
    put(i, j, v, kind);
    ++i;
    if (k == end) break;
    if (s[k] == C('\n')) {
      if (i > res.NCols) res.NCols = i;
      ++res.NRows;
      i = 0;
      ++j;
      if (k + 1 == end) break;
    }
    ++k;
  }
  return res;
}

}  // namespace detail

// Scans a prepared text (see KYT_ntabed.h), of characters or of the bytes of PrepareClipBytes,
// handing each cell to Store(i, j, value, Kind) with its column i and row j within the block
// (0-based).
// - A text with a TAB is read field by field (detail::ScanClipFields): each TAB-separated field
//   is a cell, a number when the whole field is one (a comma is a decimal separator there),
//   Invalid for a word that is none, Keep when empty.
// - Any other text follows the blank rule: each number, read with ScanFPNum (exponent allowed,
//   point or comma), and each cell word ("####", "nan", "inf", "infinity" in any case and with
//   either sign) standing on its own, is a cell; other text between them is passed over.
// Either way the words that Copy writes ("NAN", "INF", "-INF", "####") are cells, so that a text
// Copy wrote keeps its columns.
template <class C, class StoreFn>
TClipScan ScanClipText(std::basic_string_view<C> s, StoreFn&& Store) {
  if (s.find(C('\t')) != std::basic_string_view<C>::npos) return detail::ScanClipFields(s, Store);
  TClipScan res;
  const Integer L = static_cast<Integer>(s.size());
  auto at = [&s](Integer p) { return s[static_cast<std::size_t>(p - 1)]; };
  auto starts = [&](Integer p) {
    const C ch = at(p);
    if (ch == C('+') || ch == C('-') || ch == C('.') || (ch >= C('0') && ch <= C('9'))) return true;
    if (ch != C('#') && ch != C('n') && ch != C('N') && ch != C('i') && ch != C('I')) return false;
    Double v;
    TClipCell kind;
    return detail::CellWord(s, p, v, kind) > 0;
  };
  Integer p = 1;
  while (p < L && !starts(p)) ++p;
  Integer i = 0, j = 0;
  while (p <= L) {
    if (p == L && !(at(p) >= u'0' && at(p) <= u'9')) {
      ++p;
      continue;
    }
    Double v = 0;
    TClipCell kind = TClipCell::Number;
    if (const Integer n = detail::CellWord(s, p, v, kind); n > 0)
      p += n;
    else
      v = detail::ReadNumber(s, p);
    Store(i, j, v, kind);
    res.Found = true;
    if (i > res.MaxCol) res.MaxCol = i;
    if (j > res.MaxRow) res.MaxRow = j;
    ++i;
    // Move to the next number, counting the line ends on the way, including one directly
    // after the number.
    for (;;) {
      if (p <= L && at(p) == u'\n') {
        if (i > res.NCols) res.NCols = i;
        ++res.NRows;
        i = 0;
        ++j;
      }
      if (p >= L) break;
      ++p;
      if (starts(p)) break;
    }
  }
  return res;
}

template <class StoreFn>
TClipScan ScanClipText(const String& s, StoreFn&& Store) {
  return ScanClipText(StringView(s), std::forward<StoreFn>(Store));
}

}  // namespace kyt::ntabed
