// Character classes, trimming, alignment, counting and case changes of the string library.
#include <algorithm>
#include <array>

#include "core/KYT_stringl.h"
#include "core/KYT_stringl_detail.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/unicase.h"

namespace kyt {

// Read by detail::IsWordSep and through it by CountWords. The set is not const, so a change at run
// time alters what both treat as a word boundary. A code that is not listed, such as tab (9),
// counts as part of a word.
TCharSet WordSeps{0,   10,  13,  32,  '"', '#', '%', '\'', '(', ')',  '*', '+', ',',
                  '-', '.', '/', ':', ';', '<', '=', '>',  '[', '\\', ']', '{', '}'};

namespace {

bool IsControl(Char c) {
  return c < 32;
}
bool IsCapital(Char c) {
  return c >= u'A' && c <= u'Z';
}
bool IsSmall(Char c) {
  return c >= u'a' && c <= u'z';
}

template <typename Pred>
String RemoveIf(StringView s, Pred pred) {
  String out;
  out.reserve(s.size());
  for (Char c : s)
    if (!pred(c)) out += c;
  return out;
}

// Works on a copy and overwrites in place, so the result has the same length and positions as the
// input.
template <typename Pred>
String ReplaceIf(StringView s, Pred pred, Char by) {
  String out(s);
  for (Char& c : out)
    if (pred(c)) c = by;
  return out;
}

// Occurrences found by a left-to-right search that resumes behind each match; calls
// OnMatch(0-based position) for each.
template <typename F>
void ForEachOccurrence(StringView sub, StringView s, F OnMatch) {
  // An empty SubStr would match everywhere and advance the search by 0, so the loop would never
  // end. The callers therefore report 0 for it.
  if (sub.empty()) return;
  for (std::size_t p = s.find(sub); p != StringView::npos; p = s.find(sub, p + sub.size()))
    OnMatch(p);
}

// Membership table of a set text after the class words are expanded.
std::array<bool, 256> BuildSet(StringView SetSpec) {
  struct ClassWord {
    StringView word;
    String chars;
  };
  static const ClassWord kWords[] = {
      {u"//dig", u"0123456789"},
      {u"//lc", u"abcdefghijklmnopqrstuvwxyz"},
      {u"//uc", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {u"//31dwn",
       [] {
         String s;
         for (Char c = 0; c < 32; ++c) s += c;
         return s;
       }()},
      {u"//128up",
       [] {
         String s;
         for (Char c = 128; c < 256; ++c) s += c;
         return s;
       }()},
  };
  // The expansions contain no '/', so every pass removes at least one word for good.
  String spec(SetSpec);
  // Each pass replaces at most one occurrence of each word, so "//dig//dig" needs two passes and a
  // third that finds nothing and ends the loop.
  for (bool replaced = true; replaced;) {
    replaced = false;
    for (const ClassWord& w : kWords) {
      const std::size_t p = spec.find(w.word);
      if (p != String::npos) {
        spec.replace(p, w.word.size(), w.chars);
        replaced = true;
      }
    }
  }
  std::array<bool, 256> member{};
  for (Char c : spec)
    if (c < 256) member[c] = true;
  return member;
}

// Size is limited to 0..255, so a negative one gives an empty string. Text that is too long keeps
// its first n characters whichever side is padded: "7" at size 3 with Before set becomes two
// blanks and "7", while "12345" becomes "123".
String Pad(StringView s, Integer Size, bool Before) {
  const std::size_t n = static_cast<std::size_t>(std::clamp(Size, 0, 255));
  if (s.size() >= n) return String(s.substr(0, n));
  String out(s);
  out.insert(Before ? 0 : out.size(), n - s.size(), u' ');
  return out;
}

}  // namespace

// The -1 for any other character is what IsHexChar tests for.
Integer detail::HexDigitValue(Char c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

bool detail::IsWordSep(Char c) {
  // The range test must come before the narrowing cast: code 288 would otherwise wrap to 32 and
  // pass for a blank.
  return c <= 255 && WordSeps.Contains(static_cast<Byte>(c));
}

bool IsDigit(Char c) {
  return c >= u'0' && c <= u'9';
}
bool IsLetter(Char c) {
  return IsCapital(c) || IsSmall(c);
}
bool IsDigitLetter(Char c) {
  return IsDigit(c) || IsLetter(c);
}
bool IsHexChar(Char c) {
  return detail::HexDigitValue(c) >= 0;
}
bool IsUmlaut(Char c) {
  // Unicode codes of ä, ö, ü, Ä, Ö, Ü and ß, in this order.
  return c == 228 || c == 246 || c == 252 || c == 196 || c == 214 || c == 220 || c == 223;
}
// True for an empty string, as is IsAllDec, whereas TestAllChar returns false for one.
bool IsAllHex(StringView s) {
  return std::all_of(s.begin(), s.end(), IsHexChar);
}
bool IsAllDec(StringView s) {
  return std::all_of(s.begin(), s.end(), IsDigit);
}
bool TestAllChar(StringView s, Char c) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [c](Char x) { return x == c; });
}

// The longest unbroken run of capitals must be at least 2 and exceed the number of small letters
// and digits. "PCs" passes with 2 against 1; "GmbH" fails because its longest run is 1. Other
// characters break a run but are not counted.
bool IsAbbreviation(StringView s) {
  Integer run = 0, longest = 0, others = 0;
  for (Char c : s) {
    if (IsCapital(c)) {
      longest = std::max(longest, ++run);
      continue;
    }
    run = 0;
    if (IsSmall(c) || IsDigit(c)) ++others;
  }
  return longest >= 2 && longest > others;
}

bool StringContains(StringView s, StringView SetSpec) {
  if (s.empty()) return false;
  const auto member = BuildSet(SetSpec);
  return std::any_of(s.begin(), s.end(), [&](Char c) { return c < 256 && member[c]; });
}

bool StringContainsOtherThan(StringView s, StringView SetSpec) {
  if (s.empty()) return false;
  const auto member = BuildSet(SetSpec);
  return std::any_of(s.begin(), s.end(), [&](Char c) { return c < 256 && !member[c]; });
}

// The first character is never removed, so a string of three blanks comes back as one blank.
String StripTrailingChars(Char c, StringView s) {
  std::size_t n = s.size();
  while (n > 1 && s[n - 1] == c) --n;
  return String(s.substr(0, n));
}
String StripTrailingBlanks(StringView s) {
  return StripTrailingChars(u' ', s);
}

// Keeps the last character even if it is a blank, unlike StripLeadingChars, which can return an
// empty string. Writing the test as b + 1 < size also avoids an unsigned wrap on empty input.
String StripLeadingBlanks(StringView s) {
  std::size_t b = 0;
  while (b + 1 < s.size() && s[b] == u' ') ++b;
  return String(s.substr(b));
}

String StripLeadingChars(Char c, StringView s) {
  std::size_t b = 0;
  while (b < s.size() && s[b] == c) ++b;
  return String(s.substr(b));
}

Integer CountCharInString(Char c, StringView s, bool CaseSensitive) {
  if (CaseSensitive) return static_cast<Integer>(std::count(s.begin(), s.end(), c));
  const Char u = UpCase(c);
  return static_cast<Integer>(
      std::count_if(s.begin(), s.end(), [u](Char x) { return UpCase(x) == u; }));
}

// Matches do not overlap: "aa" is counted once in "aaa" and twice in "aaaa".
Integer CountStringInString(StringView SubStr, StringView s, bool CaseSensitive) {
  Integer n = 0;
  if (CaseSensitive) {
    ForEachOccurrence(SubStr, s, [&](std::size_t) { ++n; });
  } else {
    ForEachOccurrence(LowerCase(SubStr), LowerCase(s), [&](std::size_t) { ++n; });
  }
  return n;
}

Integer CountControlChars(StringView s) {
  return static_cast<Integer>(std::count_if(s.begin(), s.end(), IsControl));
}

// Only runs of two or more non-separators count as words, so "a bc de" gives 2.
Integer CountWords(StringView s) {
  Integer words = 0, run = 0;
  for (Char c : s) {
    if (detail::IsWordSep(c)) {
      if (run >= 2) ++words;
      run = 0;
    } else {
      ++run;
    }
  }
  // A word that reaches the end of the text has no separator behind it to trigger the count in the
  // loop.
  return run >= 2 ? words + 1 : words;
}

// Returns a 1-based position, or 0 if nothing is found. It is the last hit of the left-to-right
// search, so "aa" in "aaa" gives 1, not the overlapping match at 2.
Integer PosLast(StringView SubStr, StringView s) {
  Integer last = 0;
  ForEachOccurrence(SubStr, s, [&](std::size_t p) { last = static_cast<Integer>(p) + 1; });
  return last;
}

Integer FindFirstNonBlank(StringView s) {
  const std::size_t p = s.find_first_not_of(u' ');
  return p == StringView::npos ? 0 : static_cast<Integer>(p) + 1;
}

Integer FindFirstDigit(StringView s) {
  const auto it = std::find_if(s.begin(), s.end(), IsDigit);
  return it == s.end() ? 0 : static_cast<Integer>(it - s.begin()) + 1;
}

String RemoveControlChars(StringView s) {
  return RemoveIf(s, IsControl);
}
String ReplaceControlChars(StringView s, Char c) {
  return ReplaceIf(s, IsControl, c);
}
String RemoveCharInString(StringView s, Char c) {
  return RemoveIf(s, [c](Char x) { return x == c; });
}

// Compares with the last character already written, so a run of c shrinks to one: "a--b" becomes
// "a-b". Repeats of other characters stay.
String RemoveMultiChars(StringView s, Char c) {
  String out;
  out.reserve(s.size());
  for (Char x : s)
    if (!(x == c && !out.empty() && out.back() == c)) out += x;
  return out;
}

// An empty string stays empty rather than becoming a lone c; EnsureLeadingChar follows the same
// rule.
String EnsureTrailingChar(Char c, StringView s) {
  String out(s);
  if (!out.empty() && out.back() != c) out += c;
  return out;
}
String EnsureTrailingBkSlash(StringView s) {
  return EnsureTrailingChar(u'\\', s);
}

String EnsureLeadingChar(Char c, StringView s) {
  String out(s);
  if (!out.empty() && out.front() != c) out.insert(out.begin(), c);
  return out;
}

String LeftString(StringView s, Integer Length) {
  return Pad(s, Length, false);
}
String RightString(StringView s, Integer Length) {
  return Pad(s, Length, true);
}

String CenterString(StringView s, Integer Width) {
  const std::size_t n = static_cast<std::size_t>(std::clamp(Width, 0, 255));
  if (s.size() >= n) return String(s.substr(0, n));
  // An odd blank goes to the right: "abc" at width 6 gets 1 blank before and 2 after.
  const std::size_t before = (n - s.size()) / 2;
  return String(before, u' ') + String(s) + String(n - s.size() - before, u' ');
}

// The two dots count towards MaxLength: "abcdefg" with 5 becomes "abc..".
String AbbrevString(StringView s, Integer MaxLength) {
  // Widening the size to a signed type makes a negative MaxLength compare as smaller than any
  // length.
  if (static_cast<Int64>(s.size()) <= MaxLength) return String(s);
  if (MaxLength <= 2) return u"..";
  return String(s.substr(0, static_cast<std::size_t>(MaxLength) - 2)) + u"..";
}

// Small letters are kept too, but umlauts are not, since IsDigitLetter knows only ASCII: "Ä-1"
// becomes "__1".
String ReduceStringToAZ09(StringView s) {
  return ReplaceIf(
      s, [](Char c) { return !IsDigitLetter(c); }, u'_');
}

String ReduceStringToFN83CompliantChars(StringView s) {
  static constexpr StringView kAllowed = u"!#$%&'()-.@^_`{}~";
  return ReplaceIf(
      s, [](Char c) { return !IsDigitLetter(c) && kAllowed.find(c) == StringView::npos; }, u'_');
}

// Raises the first letter of each word and leaves the remaining letters as they are.
String CapitalizeString(StringView s) {
  String out(s);
  bool wordStart = true;
  for (Char& c : out) {
    // Characters above 127 count as word letters but are not raised themselves, so "über" stays
    // unchanged instead of becoming "üBer".
    if (IsLetter(c) || c > 127) {
      if (wordStart && IsSmall(c)) c = static_cast<Char>(c - 32);
      wordStart = false;
    } else if (IsDigit(c)) {
      // A digit also opens a word, so "3rd" does not turn into "3Rd".
      wordStart = false;
    } else {
      wordStart = true;
    }
  }
  return out;
}

// Swaps the case of each character: if upper-casing changes it, that result is used, otherwise it
// is lower-cased. "aB1" becomes "Ab1".
String ChangeCase(StringView s) {
  String out(s);
  for (Char& c : out) {
    const Char up = UnicodeUpCase(c);
    c = up != c ? up : UnicodeLowCase(c);
  }
  return out;
}

// "Über" becomes "Ueber" and "ÜBER" becomes "UEBER". At the end of the text, or before anything
// but an ASCII small letter, the capital 'E' is used.
String ExpandDiphthongs(StringView s) {
  String out;
  out.reserve(s.size() + s.size() / 4);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const Char c = s[i];
    // A capital umlaut is followed by 'e' before a small letter, else by 'E'.
    const Char e = (i + 1 < s.size() && IsSmall(s[i + 1])) ? u'e' : u'E';
    switch (c) {
      case 181:
        out += u'u';
        break;
      case 196:
        out += u'A';
        out += e;
        break;
      case 214:
        out += u'O';
        out += e;
        break;
      case 220:
        out += u'U';
        out += e;
        break;
      case 223:
        out += u"ss";
        break;
      case 228:
        out += u"ae";
        break;
      case 246:
        out += u"oe";
        break;
      case 252:
        out += u"ue";
        break;
      default:
        out += c;
    }
  }
  return out;
}

bool EqualAnsiStrings(StringView a, StringView b) {
  return AnsiSameText(a, b);
}

}  // namespace kyt
