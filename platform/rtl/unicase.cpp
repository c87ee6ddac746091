/*
 * Changes the case of UTF-16 text one code unit at a time and compares texts regardless of case.
 * ASCII letters are shifted by arithmetic; other characters go through a binary search in one of
 * two sorted pair tables. Each unit gives exactly one unit, so a result is as long as its input.
 */
#include "platform/rtl/unicase.h"

#include <algorithm>

#include "platform/rtl/unicase_table.h"

namespace kyt {

namespace {

Char Lookup(const detail::TCasePair* table, std::size_t count, Char c) {
  const detail::TCasePair* end = table + count;
  const detail::TCasePair* it = std::lower_bound(
      table, end, c, [](const detail::TCasePair& p, Char v) { return p.From < v; });
  // lower_bound stops at the first entry not below c, so a character without a pair is caught here
  // and returned unchanged.
  return (it != end && it->From == c) ? static_cast<Char>(it->To) : c;
}

String Map(StringView s, Char (*f)(Char)) {
  String out(s);
  for (Char& c : out) c = f(c);
  return out;
}

Char Fold(Char c) {
  return UnicodeLowCase(UnicodeUpCase(c));
}

}  // namespace

Char UnicodeUpCase(Char c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<Char>(c - 32) : c;
  return Lookup(detail::kUpperPairs, detail::kUpperPairsCount, c);
}

Char UnicodeLowCase(Char c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<Char>(c + 32) : c;
  return Lookup(detail::kLowerPairs, detail::kLowerPairsCount, c);
}

String AnsiUpperCase(StringView s) {
  return Map(s, UnicodeUpCase);
}
String AnsiLowerCase(StringView s) {
  return Map(s, UnicodeLowCase);
}

Integer AnsiCompareText(StringView a, StringView b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const Char x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // When the common part is equal the shorter text sorts first: "ab" comes before "ABC".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool AnsiSameText(StringView a, StringView b) {
  return a.size() == b.size() && AnsiCompareText(a, b) == 0;
}

}  // namespace kyt
