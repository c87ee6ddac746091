// Filtering the rows of a report list and arranging them with the found or enabled rows first.
#include <algorithm>
#include <numeric>

#include "controls/replist/replist_detail.h"
#include "core/KYT_stringl.h"

namespace kyt::detail {

namespace {

// a op b for the combination of the internal test with the handler's answer.
bool Combine(bool a, TLogicOp Op, bool b) {
  switch (Op) {
    case loOR:
      return a || b;
    case loXOR:
      return a != b;
    case loANDNot:
      return a && !b;
    case loORNot:
      return a || !b;
    case loXORNot:
      // True when a and b are equal: a = b = true compares true with false.
      return a != !b;
    default:
      return a && b;
  }
}

}  // namespace

std::vector<Bool> FilterRows(const TRLData& Data, const String& Expr,
                             const std::vector<Integer>& Columns, bool IgnoreCase, TFilterMode Mode,
                             const TRowFilterHook& Hook, String& Error) {
  Error.clear();
  std::vector<Integer> cols;
  for (const Integer c : Columns)
    if (c >= 1 && c <= Data.NrOfColumns()) cols.push_back(c);
  // This tests the caller's list, not the filtered one: a list holding only invalid columns
  // searches no text instead of falling back to all columns.
  if (Columns.empty())
    for (Integer c = 1; c <= Data.NrOfColumns(); ++c) cols.push_back(c);
  auto fold = [IgnoreCase](String s) { return IgnoreCase ? LowerCase(s) : s; };

  TBoolFilter boolean;
  TGrep grep(nullptr);
  std::vector<String> words;
  if (!Expr.empty()) {
    if (Mode == fmBoolean) {
      // The expression is compiled once, before the row loop, so a bad one returns before the hook
      // has been called for any row.
      if (!boolean.Compile(Expr)) {
        Error = boolean.ErrorText();
        return {};
      }
      for (const String& w : boolean.Words()) words.push_back(fold(w));
    } else if (Mode == fmGrep) {
      grep.SetStopOnError(false);
      grep.SetIgnoreCase(IgnoreCase);
      grep.SetRegExp(Expr);
      if (grep.LastError() != 0) {
        Error = TGrep::ErrorText(grep.LastError());
        return {};
      }
    }
  }
  const String simple = fold(Expr);
  std::vector<Bool> found(static_cast<std::size_t>(Data.NrOfRows()), 0);
  std::vector<String> texts(cols.size());
  for (Integer r = 1; r <= Data.NrOfRows(); ++r) {
    // The texts of a row are fetched once and shared by all word tests.
    for (std::size_t k = 0; k < cols.size(); ++k) texts[k] = Data.GetElem(cols[k], r);
    auto contains = [&](const String& w) {
      return std::any_of(texts.begin(), texts.end(),
                         [&](const String& t) { return fold(t).find(w) != String::npos; });
    };
    bool hit = true;
    if (!Expr.empty()) {
      switch (Mode) {
        case fmBoolean:
          // Each word is looked for in all columns on its own, so "red and car" finds a row with
          // red in one column and car in another. The index fits because words was filled in the
          // order of Words().
          hit = boolean.Evaluate([&](std::size_t w) { return contains(words[w]); });
          break;
        case fmGrep:
          hit = std::any_of(texts.begin(), texts.end(), [&grep](const String& t) {
            Integer pos = 0;
            return grep.MatchString(t, pos);
          });
          break;
        default:
          hit = contains(simple);
          break;
      }
    }
    if (Hook) {
      // These defaults leave hit as it is when the handler changes nothing. The hook also runs for
      // rows that failed the test, so loOR can bring one in.
      Boolean handlerFound = true;
      TLogicOp op = loAND;
      Hook(r, handlerFound, op);
      hit = Combine(hit, op, handlerFound);
    }
    found[static_cast<std::size_t>(r - 1)] = hit ? 1 : 0;
  }
  return found;
}

void ArrangeRows(TRLData& Data, const std::vector<Bool>& First, Integer Col1, Integer Col2,
                 bool Ascending) {
  TStringArray& s = *Data.Strings;
  const Integer n = Data.NrOfRows();
  // Keys are taken once per row, in the shown order.
  auto keys = [&](Integer Col) {
    std::vector<String> k;
    // An empty vector means there is no key, and the comparison below then skips that column.
    if (Col < 1 || Col > Data.NrOfColumns()) return k;
    k.resize(static_cast<std::size_t>(n));
    for (Integer r = 1; r <= n; ++r) {
      String out;
      s.BeforeSortExchange(AnsiToString(s.GetString(Col, r).View()), out);
      k[static_cast<std::size_t>(r - 1)] = LowerCase(out);
    }
    return k;
  };
  const std::vector<String> k1 = keys(Col1), k2 = keys(Col2);
  std::vector<Integer> pos(static_cast<std::size_t>(n));
  std::iota(pos.begin(), pos.end(), 0);
  auto first = [&First](Integer i) {
    // Rows beyond the end of First count as not set, so an empty or short vector is allowed.
    return static_cast<std::size_t>(i) < First.size() && First[static_cast<std::size_t>(i)] != 0;
  };
  std::stable_sort(pos.begin(), pos.end(), [&](Integer a, Integer b) {
    // The group is compared before any key, so Ascending doesn't affect which group comes first.
    if (first(a) != first(b)) return first(a);
    const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    if (!k1.empty() && k1[ua] != k1[ub]) return Ascending ? k1[ua] < k1[ub] : k1[ub] < k1[ua];
    return !k2.empty() && k2[ua] < k2[ub];
  });
  // All order entries are copied before any is written, since writing in place would overwrite
  // entries still needed. Stored 3, 1, 2 with pos 2, 0, 1 becomes 2, 3, 1. Only this order
  // changes; the cells stay where they are.
  std::vector<Integer> stored(static_cast<std::size_t>(n));
  for (Integer i = 0; i < n; ++i) stored[static_cast<std::size_t>(i)] = s.GetSortOrder(i + 1);
  for (Integer i = 0; i < n; ++i)
    s.SetSortOrder(i + 1, stored[static_cast<std::size_t>(pos[static_cast<std::size_t>(i)])]);
  s.Changed();
}

}  // namespace kyt::detail
