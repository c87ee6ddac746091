// FormatDateTime with an arbitrary format, as a label's or a column's date format comes from
// its user. The first eight bytes are the date (a little-endian Double: any value, NaN and
// dates outside the years 1..9999 included); the rest is the format. For a date within the
// years 1..9999, a format of plain characters, quoted text and the numeric runs gives the text
// worked here from the date's parts; the empty format writes what "c" writes. And every hour
// the format writes, and every am/pm marker, is checked where it stands: the format is read
// here token by token (quoted text, markers, runs of one letter), each hour run, marker, 't'
// and 'c' is fenced by quoted marks of its own (quoted text changes nothing around it, so the
// text between the fences is what the format writes there), and the text between each pair of
// fences must be the hour on the 12-hour clock exactly when a marker follows that run, the
// marker in the format's own letters (am/pm, a/p) or AM/PM (ampm), and for t, tt and c the
// time "h:nn AMPM" / "h:nn:ss AMPM" (c: after the date "m/d/yyyy", unless midnight).
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/rtl/datetime.h"

namespace {

using kyt::Char;
using kyt::String;
using kyt::Word;

bool IsLetter(Char c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

String Digits(unsigned Value, std::size_t Width) {
  std::string s = std::to_string(Value);
  if (s.size() < Width) s.insert(0, Width - s.size(), '0');
  return String(s.begin(), s.end());
}

// The text of a format made of characters other than letters, '/' and ':', quoted text (a
// closed pair of ' or "), and the runs yyyy, yy, mm, dd, hh, nn, ss and zzz (either case; mm
// only when no hour is in the format, since m after an hour means minutes), written by the
// rules from the date's parts. False for any other format.
bool Expected(const String& Fmt, kyt::TDateTime When, String& Out) {
  Word y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
  kyt::DecodeDate(When, y, mo, d);
  kyt::DecodeTime(When, h, mi, sec, ms);
  bool hour = false;
  for (const Char c : Fmt) hour = hour || c == u'h' || c == u'H';
  Out.clear();
  for (std::size_t k = 0; k < Fmt.size();) {
    const Char c = Fmt[k];
    if (c == u'/' || c == u':') return false;
    if (c == u'\'' || c == u'"') {
      const std::size_t end = Fmt.find(c, k + 1);
      if (end == String::npos) return false;
      Out += Fmt.substr(k + 1, end - k - 1);
      k = end + 1;
      continue;
    }
    if (!IsLetter(c)) {
      Out += c;
      ++k;
      continue;
    }
    const Char lower = static_cast<Char>(c | 0x20);
    std::size_t n = 1;
    while (k + n < Fmt.size() && (Fmt[k + n] | 0x20) == lower) ++n;
    k += n;
    if (lower == u'y' && n == 4)
      Out += Digits(y, 4);
    else if (lower == u'y' && n == 2)
      Out += Digits(y % 100, 2);
    else if (lower == u'm' && n == 2 && !hour)
      Out += Digits(mo, 2);
    else if (lower == u'd' && n == 2)
      Out += Digits(d, 2);
    else if (lower == u'h' && n == 2)
      Out += Digits(h, 2);
    else if (lower == u'n' && n == 2)
      Out += Digits(mi, 2);
    else if (lower == u's' && n == 2)
      Out += Digits(sec, 2);
    else if (lower == u'z' && n == 3)
      Out += Digits(ms, 3);
    else
      return false;
  }
  return !Fmt.empty();
}

// A token of a format as FormatDateTime reads it: quoted text, an am/pm marker, or a run of one
// character (either case).
struct TToken {
  std::size_t At, Length;
  Char Lower;  // the run's letter in lower case; 'A' for a marker, '\'' for quoted text
  int Marker;  // a marker's length: 5 am/pm, 3 a/p, 4 ampm
};

std::vector<TToken> Tokens(const String& Fmt) {
  auto lower = [](Char c) { return IsLetter(c) ? static_cast<Char>(c | 0x20) : c; };
  auto at = [&](std::size_t k, std::u16string_view what) {
    if (Fmt.size() - k < what.size()) return false;
    for (std::size_t j = 0; j < what.size(); ++j)
      if (lower(Fmt[k + j]) != what[j]) return false;
    return true;
  };
  std::vector<TToken> tokens;
  for (std::size_t k = 0; k < Fmt.size();) {
    const Char c = Fmt[k];
    if (c == u'\'' || c == u'"') {
      const std::size_t end = Fmt.find(c, k + 1);
      if (end == String::npos) break;  // open quoted text runs to the end: no token follows
      tokens.push_back({k, end + 1 - k, u'\'', 0});
      k = end + 1;
      continue;
    }
    std::size_t n = 1;
    while (k + n < Fmt.size() && lower(Fmt[k + n]) == lower(c)) ++n;
    if (lower(c) == u'a' && n == 1) {
      const int m = at(k, u"am/pm") ? 5 : at(k, u"a/p") ? 3 : at(k, u"ampm") ? 4 : 0;
      if (m > 0) {
        tokens.push_back({k, static_cast<std::size_t>(m), u'A', m});
        k += static_cast<std::size_t>(m);
        continue;
      }
    }
    tokens.push_back({k, n, lower(c), 0});
    k += n;
  }
  return tokens;
}

// True when Fmt writes an am/pm marker ("am/pm", "a/p", "ampm", either case): one that stands
// where a run of one 'a' starts, outside quoted text. False also for a format holding 't', 'c'
// or a run of five or more d's, which write markers of their own formats.
bool WritesMarker(const String& Fmt, bool& Nested) {
  bool marker = false;
  Nested = false;
  for (const TToken& t : Tokens(Fmt)) {
    marker = marker || t.Lower == u'A';
    Nested = Nested || t.Lower == u't' || t.Lower == u'c' || (t.Lower == u'd' && t.Length >= 5);
  }
  return marker;
}

// The text between each pair of fences around the hours, markers, t and c of Fmt, checked as
// the header says.
void CheckEveryHour(const String& Fmt, kyt::TDateTime When) {
  constexpr Char kOpen = u'\uE000', kClose = u'\uE001';
  if (Fmt.find(kOpen) != String::npos || Fmt.find(kClose) != String::npos) return;
  Word y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
  kyt::DecodeDate(When, y, mo, d);
  kyt::DecodeTime(When, h, mi, sec, ms);
  const bool pm = h >= 12;
  const unsigned h12 = h % 12 == 0 ? 12 : h % 12;
  const String ampm = pm ? u"PM" : u"AM";
  const std::vector<TToken> tokens = Tokens(Fmt);
  String fenced;
  std::vector<String> want;
  std::size_t k = 0;
  for (std::size_t t = 0; t < tokens.size(); ++t) {
    const TToken& tok = tokens[t];
    const Char l = tok.Lower;
    if (l != u'h' && l != u'A' && l != u't' && l != u'c') continue;
    bool markerAfter = false;
    for (std::size_t u = t + 1; u < tokens.size(); ++u) markerAfter |= tokens[u].Lower == u'A';
    String w;
    if (l == u'h') {
      w = Digits(markerAfter ? h12 : h, tok.Length >= 2 ? 2 : 1);
    } else if (l == u'A') {
      const std::size_t a = tok.At;
      w = tok.Marker == 5   ? Fmt.substr(pm ? a + 3 : a, 2)
          : tok.Marker == 3 ? Fmt.substr(pm ? a + 2 : a, 1)
                            : ampm;
    } else {
      const String time = Digits(h12, 1) + u":" + Digits(mi, 2) +
                          (l == u't' && tok.Length == 1 ? String() : u":" + Digits(sec, 2)) + u" " +
                          ampm;
      if (l == u't') {
        w = time;
      } else {
        w = Digits(mo, 1) + u"/" + Digits(d, 1) + u"/" + Digits(y, 4);
        if (h != 0 || mi != 0 || sec != 0) w += u" " + time;
      }
    }
    fenced += Fmt.substr(k, tok.At - k) + u"'" + kOpen + u"'" + Fmt.substr(tok.At, tok.Length) +
              u"'" + kClose + u"'";
    k = tok.At + tok.Length;
    want.push_back(w);
  }
  if (want.empty()) return;
  fenced += Fmt.substr(k);
  const String out = kyt::FormatDateTime(fenced, When);
  // Without its fences the text is what the format writes.
  String plain;
  for (const Char c : out)
    if (c != kOpen && c != kClose) plain += c;
  if (plain != kyt::FormatDateTime(Fmt, When)) __builtin_trap();
  std::size_t from = 0;
  for (const String& w : want) {
    const std::size_t open = out.find(kOpen, from), close = out.find(kClose, from);
    if (open == String::npos || close == String::npos || close < open) __builtin_trap();
    if (out.substr(open + 1, close - open - 1) != w) __builtin_trap();
    from = close + 1;
  }
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 8) return 0;
  double when = 0;
  std::memcpy(&when, Data, 8);
  const String fmt = kyt::fuzz::TextOf(Data + 8, Size - 8);
  const String out = kyt::FormatDateTime(fmt, when);
  String want;
  Word y = 0, m = 0, d = 0;
  kyt::DecodeDate(when, y, m, d);
  if (y >= 1 && Expected(fmt, when, want) && out != want) __builtin_trap();
  if (fmt.empty() && out != kyt::FormatDateTime(u"c", when)) __builtin_trap();
  bool nested = false;
  const bool marker = WritesMarker(fmt, nested);
  if (y >= 1) CheckEveryHour(fmt, when);
  if (y >= 1 && !nested) {
    Word h = 0, mi = 0, sec = 0, ms = 0;
    kyt::DecodeTime(when, h, mi, sec, ms);
    const Word h12 = h % 12 == 0 ? 12 : h % 12;
    const String hour = kyt::FormatDateTime(u"hh'|'" + fmt, when).substr(0, 3);
    if (hour != Digits(marker ? h12 : h, 2) + u"|") __builtin_trap();
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
