// The table editor's clipboard texts as pure functions: the text Copy writes for a block of a
// table, and the scanner that Extract from Clipboard and GetClipMatrixSize run over any text.
#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/KYT_stringl.h"
#include "numerics/KYT_datatable.h"

namespace kyt::ntabed {

// Text of the block C1..C2 x R1..R2 of T (table coordinates, within the table): per row a
// blank, the cells separated by TAB, then CR LF. A cell with state bit 1 or 2 is "####", a
// number strff(Elem, 25, -1) with FullPrec (17 significant digits, which read back as the same
// Double), else strff(Elem, 1, DecP[c - 1]) (3 where DecP has no entry). NaN and the
// infinities are "NAN", "INF" and "-INF" in both forms.
String ClipboardText(const TDataTable& T, const std::vector<ShortInt>& DecP, Integer C1, Integer R1,
                     Integer C2, Integer R2, bool FullPrec);

// What a scan of a clipboard text found.
struct TClipScan {
  bool Found = false;   // at least one number
  Integer MaxCol = -1;  // largest column index within the block used (0-based)
  Integer MaxRow = -1;  // largest row index used (0-based)
  Integer NCols = 1;    // largest count of numbers on a line that a line end closed (min 1)
  Integer NRows = 1;    // 1 + the line ends met after the first number
};

// The text prepared for scanning: line ends (LF, CR LF, lone CR) become LF; TAB, and "," when
// CommaSeparates, become blanks; one blank is appended.
String PrepareClipText(StringView Text, bool CommaSeparates);
// The same prepared text as bytes, for a text of ASCII characters only (the scan of those bytes
// finds what the scan of the characters does, with less to read); false, with Out unspecified,
// when Text has a character beyond ASCII.
bool PrepareClipBytes(StringView Text, bool CommaSeparates, std::string& Out);
// The same into Out, room for Text.size() + 1 bytes: the prepared text's length, or npos when
// Text has a character beyond ASCII.
std::size_t PrepareClipBytes(StringView Text, bool CommaSeparates, char* Out);

namespace detail {

// The powers of ten up to 10^19, each a double as it stands.
inline constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                         1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                         1e14, 1e15, 1e16, 1e17, 1e18, 1e19};

// The common form of a number in a table's text, "[-]digits[.digits]" followed by a blank or a
// line end, read without from_chars when its digits, the point left out, make an integer m of
// at most 2^53: m and 10^f (f digits after the point, at most 19) are then doubles as they
// stand, and their quotient, rounded once by the division, is the correctly rounded value that
// from_chars gives. The end of the number, or nullptr for any other text (more digits, an
// exponent, no digit before or after the point, another character after it).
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
  if (n == 0 || f == 0 || p == End || (*p != ' ' && *p != '\n') || m > (std::uint64_t{1} << 53))
    return nullptr;
  const Double q = static_cast<Double>(m) / kExactPow10[f < 0 ? 0 : f];
  v = Negative ? -q : q;
  return p;
}

// The number at the 1-based position p of a prepared byte text when from_chars reads it as
// ScanFPNum does: a text it takes whole up to a blank or a line end, with an exponent of at
// most 4200; p then moves onto that blank or line end. False, with p unchanged, for any other
// text (a sign '+', a comma, a lone point, an open or long exponent, a value out of range).
inline bool PlainNumber(std::string_view s, Integer& p, Double& v) {
  const char* const first = s.data() + (p - 1);
  const char* const end = s.data() + s.size();
  if (const char* q = ShortDecimal(first, end, v)) {
    p = static_cast<Integer>(q - s.data()) + 1;
    return true;
  }
  const auto r = std::from_chars(first, end, v);
  if (r.ec != std::errc() || r.ptr == end || (*r.ptr != ' ' && *r.ptr != '\n')) return false;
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

}  // namespace detail

namespace detail {

// The cell texts of the suite's own Copy that are no numbers, each a word of its own (after a
// blank, a line end or at the start, and before a blank or a line end): "####" (a cell without
// a valid number) gives Invalid, "NAN", "INF" and "-INF" their values. The word's length, or 0
// at any other text (p 1-based, the prepared text ending in a blank).
template <class C>
Integer CellWord(std::basic_string_view<C> s, Integer p, Double& v, bool& Invalid) {
  const std::size_t k = static_cast<std::size_t>(p - 1);
  const C first = s[k];
  if (first != C('#') && first != C('N') && first != C('I') && first != C('-')) return 0;
  if (k > 0 && s[k - 1] != C(' ') && s[k - 1] != C('\n')) return 0;
  constexpr Double kInf = std::numeric_limits<Double>::infinity();
  static constexpr struct {
    char Text[5];
    Double Value;
    bool Invalid;
  } kWords[] = {{"####", 0, true},
                {"NAN", std::numeric_limits<Double>::quiet_NaN(), false},
                {"INF", kInf, false},
                {"-INF", -kInf, false}};
  for (const auto& w : kWords) {
    const std::string_view t(w.Text);
    if (s.size() - k <= t.size()) continue;  // a blank or a line end must follow
    bool same = true;
    for (std::size_t m = 0; m < t.size() && same; ++m) same = s[k + m] == C(t[m]);
    const C after = s[k + t.size()];
    if (!same || (after != C(' ') && after != C('\n'))) continue;
    v = w.Value;
    Invalid = w.Invalid;
    return static_cast<Integer>(t.size());
  }
  return 0;
}

}  // namespace detail

// Scans a prepared text (see KYT_ntabed.h), of characters or of the bytes of PrepareClipBytes:
// each number, read with ScanFPNum (exponent allowed, point or comma), and each of the words
// "NAN", "INF", "-INF" and "####" that Copy writes for cells, is a cell of the block: it is
// handed to Store(i, j, value, Invalid) with its column i and row j within the block (0-based),
// Invalid true for "####" (value 0). So a text that Copy wrote keeps its columns.
template <class C, class StoreFn>
TClipScan ScanClipText(std::basic_string_view<C> s, StoreFn&& Store) {
  TClipScan res;
  const Integer L = static_cast<Integer>(s.size());
  auto at = [&s](Integer p) { return s[static_cast<std::size_t>(p - 1)]; };
  auto starts = [&](Integer p) {
    const C ch = at(p);
    if (ch == C('+') || ch == C('.') || (ch >= C('0') && ch <= C('9'))) return true;
    Double v;
    bool invalid;
    return ch == C('-') || detail::CellWord(s, p, v, invalid) > 0;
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
    bool invalid = false;
    if (const Integer n = detail::CellWord(s, p, v, invalid); n > 0) {
      p += n;
    } else if constexpr (sizeof(C) == 1) {
      if (!detail::PlainNumber(s, p, v)) v = ScanFPNum(s, true, 3, p);
    } else {
      v = ScanFPNum(s, true, 3, p);
    }
    Store(i, j, v, invalid);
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
