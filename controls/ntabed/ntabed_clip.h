// The table editor's clipboard texts as pure functions: the text Copy writes for a block of a
// table, and the scanner that Extract from Clipboard and GetClipMatrixSize run over any text.
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/KYT_stringl.h"
#include "numerics/KYT_datatable.h"

namespace kyt::ntabed {

// Text of the block C1..C2 x R1..R2 of T (table coordinates, within the table): per row a
// blank, the cells separated by TAB, then CR LF. A cell with state bit 1 or 2 is "####", a
// number strff(Elem, 22, -1) with FullPrec, else strff(Elem, 1, DecP[c - 1]) (3 where DecP
// has no entry).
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

// The number at the 1-based position p of a prepared byte text when from_chars reads it as
// ScanFPNum does: a text it takes whole up to a blank or a line end, with an exponent of at
// most 4200; p then moves onto that blank or line end. False, with p unchanged, for any other
// text (a sign '+', a comma, a lone point, an open or long exponent, a value out of range).
inline bool PlainNumber(std::string_view s, Integer& p, Double& v) {
  const char* const first = s.data() + (p - 1);
  const char* const end = s.data() + s.size();
  const auto r = std::from_chars(first, end, v);
  if (r.ec != std::errc() || r.ptr == end || (*r.ptr != ' ' && *r.ptr != '\n')) return false;
  // from_chars also reads "inf" and "nan", which ScanFPNum does not.
  const char c0 = first[*first == '-' ? 1 : 0];
  if (!((c0 >= '0' && c0 <= '9') || c0 == '.')) return false;
  // An exponent beyond 4200 is cut short by ScanFPNum.
  const char* e = r.ptr;
  while (e > first && e[-1] >= '0' && e[-1] <= '9') --e;
  if (e > first && (e[-1] == 'e' || e[-1] == 'E' || e[-1] == '+' || e[-1] == '-')) {
    const char* d = e;
    while (d < r.ptr && *d == '0') ++d;
    if (r.ptr - d > 4 || (r.ptr - d == 4 && std::string_view(d, 4) > "4200")) return false;
  }
  p = static_cast<Integer>(r.ptr - s.data()) + 1;
  return true;
}

}  // namespace detail

// Scans a prepared text (see KYT_ntabed.h), of characters or of the bytes of PrepareClipBytes:
// each number, read with ScanFPNum (exponent allowed, point or comma), is handed to
// Store(i, j, value) with its column i and row j within the block (0-based).
template <class C, class StoreFn>
TClipScan ScanClipText(std::basic_string_view<C> s, StoreFn&& Store) {
  TClipScan res;
  const Integer L = static_cast<Integer>(s.size());
  auto at = [&s](Integer p) { return s[static_cast<std::size_t>(p - 1)]; };
  auto starts = [](C ch) {
    return ch == u'+' || ch == u'-' || ch == u'.' || (ch >= u'0' && ch <= u'9');
  };
  Integer p = 1;
  while (p < L && !starts(at(p))) ++p;
  Integer i = 0, j = 0;
  while (p <= L) {
    if (p == L && !(at(p) >= u'0' && at(p) <= u'9')) {
      ++p;
      continue;
    }
    Double v = 0;
    if constexpr (sizeof(C) == 1) {
      if (!detail::PlainNumber(s, p, v)) v = ScanFPNum(s, true, 3, p);
    } else {
      v = ScanFPNum(s, true, 3, p);
    }
    Store(i, j, v);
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
      if (starts(at(p))) break;
    }
  }
  return res;
}

template <class StoreFn>
TClipScan ScanClipText(const String& s, StoreFn&& Store) {
  return ScanClipText(StringView(s), std::forward<StoreFn>(Store));
}

}  // namespace kyt::ntabed
