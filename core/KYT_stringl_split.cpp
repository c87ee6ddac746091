// Text extraction, splitting, CSV detection, variant text and the string forms of the tag
// readers.
#include <algorithm>
#include <vector>

#include "core/KYT_streams_detail.h"
#include "core/KYT_stringl.h"
#include "core/KYT_stringl_detail.h"
#include "platform/rtl/unicase.h"

namespace kyt {

namespace {

String MaybeStrip(String s, bool Strip) {
  return Strip ? StripLTBlanks(s) : s;
}

// Cap on the tokens that Cut makes. The last one then holds the whole rest, separators included.
constexpr Integer kMaxTokens = 1000;

}  // namespace

// ---- cutting at a trigger -------------------------------------------------------------------

String ExtractAfterTrigger(StringView Instring, StringView Trigger, bool Strip) {
  String before, after;
  SplitString(Instring, Trigger, Strip, before, after);
  return after;
}

String ExtractBeforeTrigger(StringView Instring, StringView Trigger, bool Strip) {
  String before, after;
  SplitString(Instring, Trigger, Strip, before, after);
  return before;
}

// Cuts at the first Trigger, which goes into neither part. Without a Trigger both parts are empty,
// so ExtractBeforeTrigger then gives an empty text and not the whole one. Instring must not be a
// view of Before or After, as both are cleared before it is read.
void SplitString(StringView Instring, StringView Trigger, bool Strip, String& Before,
                 String& After) {
  Before.clear();
  After.clear();
  Integer at = Pos(Trigger, Instring);
  if (at == 0) return;
  Before = MaybeStrip(String(Instring.substr(0, static_cast<std::size_t>(at - 1))), Strip);
  After =
      MaybeStrip(String(Instring.substr(static_cast<std::size_t>(at - 1) + Trigger.size())), Strip);
}

// ---- tokens and fields ----------------------------------------------------------------------

namespace {

// Cuts at Separator; an occurrence preceded by Esc (when HasEsc) does not cut.
Integer Cut(StringView s, StringView sep, bool HasEsc, Char Esc, TOpenStringArray& Tokens) {
  // Collected apart from Tokens, so that s and sep may still view strings of the old Tokens while
  // the cutting runs.
  TOpenStringArray out;
  // An empty text or separator gives one token with the whole text, so the count is at least 1.
  if (s.empty() || sep.empty()) {
    out.emplace_back(s);
  } else {
    std::size_t start = 0;
    std::size_t from = 0;
    for (;;) {
      // With 999 tokens stored the search is skipped, and the rest becomes token 1000.
      std::size_t at = out.size() + 1 < kMaxTokens ? s.find(sep, from) : StringView::npos;
      if (at == StringView::npos) {
        out.emplace_back(s.substr(start));
        break;
      }
      // An escaped separator moves only the search position; start stays, so the token keeps both
      // the escape and the separator. With ';' and '\' the text a\;b;c has its first ';' at index
      // 2 passed over and is cut at index 4, into a\;b and c.
      if (HasEsc && at > 0 && s[at - 1] == Esc) {
        from = at + sep.size();
        continue;
      }
      out.emplace_back(s.substr(start, at - start));
      start = from = at + sep.size();
    }
  }
  Tokens = std::move(out);
  return static_cast<Integer>(Tokens.size());
}

}  // namespace

Integer Tokenize(StringView Instring, StringView Separator, TOpenStringArray& Tokens) {
  return Cut(Instring, Separator, false, u'\0', Tokens);
}

Integer Tokenize(StringView Instring, StringView Separator, Char EscChar,
                 TOpenStringArray& Tokens) {
  Integer n = Cut(Instring, Separator, true, EscChar, Tokens);
  const String esc(1, EscChar);
  const String escSep = esc + String(Separator);
  // Cut leaves the escapes in the tokens, so they are taken out here: a\;b becomes a;b.
  for (String& t : Tokens) {
    t = ReplaceStringInString(t, esc + esc, esc, true);
    t = ReplaceStringInString(t, escSep, Separator, true);
  }
  return n;
}

// Returns the field number Index, counted from 0. A missing field and an empty one both give an
// empty text, so the caller cannot tell them apart.
String ExtractSubString(StringView Instring, Integer Index, StringView Separator) {
  const Integer len = Length(Instring);
  if (Index < 0 || len == 0) return String();
  if (Index == 0 && Separator == Instring.substr(0, 1)) return String();
  const Integer seplen = Length(Separator);
  Integer start = 1;
  for (Integer i = 0; i < Index; ++i) {
    Integer at = Pos(Separator, Instring, start);
    if (at == 0) return String();
    start = at + seplen;
    // The text ends with this separator, so the field after it is empty.
    if (start > len) return String();
  }
  // The search starts one character after the field's first, so a separator standing right at
  // start is not found as its end; the test below catches that case as an empty field. For field 1
  // of "a;;c" start is 3, where the second ';' stands, and the result is empty.
  Integer end = Pos(Separator, Instring, start + 1);
  if (end == 0) end = len + 1;
  if (seplen > 0 && AnsiSameText(Copy(Instring, start, seplen), Separator)) return String();
  return Copy(Instring, start, end - start);
}

String ExtractWordFromString(StringView Instring, Integer Position) {
  Integer s, e;
  return ExtractWordFromString(Instring, Position, s, e);
}

String ExtractWordFromString(StringView Instring, Integer Position, Integer& Start, Integer& End) {
  const Integer len = Length(Instring);
  // Position counts from 1. Outside the text both bounds become 0, which no valid position gives.
  if (Position < 1 || Position > len) {
    Start = End = 0;
    return String();
  }
  auto at = [&](Integer p) { return Instring[static_cast<std::size_t>(p - 1)]; };
  // On a separator the bounds stay here, and the result is that single character. Inside a word
  // they grow to both sides until a separator or an end of the text.
  Start = End = Position;
  if (!detail::IsWordSep(at(Position))) {
    while (Start > 1 && !detail::IsWordSep(at(Start - 1))) --Start;
    while (End < len && !detail::IsWordSep(at(End + 1))) ++End;
  }
  return Copy(Instring, Start, End - Start + 1);
}

// Returns the text from Position up to the next line end and leaves Position after it, ready for
// the next call. Codes below 32 that end no line, such as a TAB, are dropped. EndOfString is set
// only when a call runs past the end: a text that closes with a line end gives one more, empty
// line with EndOfString true.
String ReadLnString(StringView Instring, Integer& Position, bool& EndOfString,
                    Integer LineEndMode) {
  EndOfString = false;
  if (Position < 1) Position = 1;
  String line;
  // No character seen yet. This starts afresh in each call, so EndsLine learns nothing of what
  // stood before Position.
  int prev = -1;
  for (;;) {
    if (Position > Length(Instring)) {
      EndOfString = true;
      return line;
    }
    Char c = Instring[static_cast<std::size_t>(Position - 1)];
    ++Position;
    if (c >= 32) {
      line += c;
    } else if (detail::EndsLine(LineEndMode, c, prev)) {
      return line;
    }
    prev = c;
  }
}

// ---- CSV and tabs ---------------------------------------------------------------------------

TCSVDelimiters DetectCSVDelimiter(StringView Instring) {
  TCSVDelimiters best = csvUnknown;
  std::ptrdiff_t bestCount = 0;
  for (Integer d = csvUnknown; d <= csvTab; ++d) {
    auto n =
        std::count(Instring.begin(), Instring.end(), CSVDELIMITERS[static_cast<std::size_t>(d)]);
    // Strictly more, so on a tie the delimiter that comes earlier in the enumeration stays.
    // Delimiters inside quotes count here too, unlike in SniffCSVDelimiter.
    if (n > bestCount) {
      bestCount = n;
      best = static_cast<TCSVDelimiters>(d);
    }
  }
  return best;
}

namespace {

// The number of fields of each record among the first MaxRecords of Text, split at Delim by
// the readers' rules (see SniffCSVDelimiter).
std::vector<std::size_t> CSVFieldCounts(StringView Text, Char Delim, std::size_t MaxRecords) {
  std::vector<std::size_t> Counts;
  std::size_t Fields = 1;
  // FieldStart tells whether a quote may open a quoted field, and Any whether the line holds
  // something besides its line end.
  bool FieldStart = true, InQuotes = false, Any = false;
  for (std::size_t i = 0; i < Text.size() && Counts.size() < MaxRecords; ++i) {
    const Char c = Text[i];
    if (InQuotes) {
      // A doubled quote stands for a quote character and keeps the field open. Delimiters and line
      // ends inside quotes do not count.
      if (c == u'"') {
        if (i + 1 < Text.size() && Text[i + 1] == u'"')
          ++i;
        else
          InQuotes = false;
      }
      continue;
    }
    // Outside quotes a line ends with CR LF, LF or CR alone.
    if (c == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n') continue;
    if (c == u'\n' || c == u'\r') {
      // Empty lines are no records; counting them as one field would spoil the test for even
      // counts.
      if (Any) Counts.push_back(Fields);
      Fields = 1;
      FieldStart = true;
      Any = false;
    } else if (c == Delim) {
      ++Fields;
      FieldStart = Any = true;
    } else {
      // A quote opens a quoted field only as the first character of the field; in a"b it is plain
      // text.
      InQuotes = c == u'"' && FieldStart;
      FieldStart = false;
      Any = true;
    }
  }
  // The last record may lack a line end. When its quotes are still open its field count is
  // unknown, so it is left out.
  if (Any && !InQuotes && Counts.size() < MaxRecords) Counts.push_back(Fields);
  return Counts;
}

}  // namespace

// Tries the delimiters in the order of Preference. The first that splits the records into the same
// number of fields, at least 2, wins; otherwise it is the one that splits the most records. For
// the lines "a,b;c" and "1,2;3;4" the semicolon gives 2 and 3 fields and the comma 2 and 2, so the
// comma is chosen although the semicolon is tried first.
TCSVDelimiters SniffCSVDelimiter(StringView Text) {
  constexpr std::size_t MaxRecords = 32;
  constexpr TCSVDelimiters Preference[] = {csvTab, csvSemicolon, csvComma, csvColon, csvBlank};
  TCSVDelimiters Even = csvUnknown, Most = csvUnknown;
  std::size_t MostRecords = 0;
  for (const TCSVDelimiters d : Preference) {
    const auto Counts = CSVFieldCounts(Text, CSVDELIMITERS[d], MaxRecords);
    if (Counts.empty()) continue;
    if (Even == csvUnknown && Counts.front() >= 2 &&
        std::all_of(Counts.begin(), Counts.end(), [&](std::size_t n) { return n == Counts[0]; }))
      Even = d;
    const auto Split = static_cast<std::size_t>(
        std::count_if(Counts.begin(), Counts.end(), [](std::size_t n) { return n >= 2; }));
    // The blank comes last and counts only when no other delimiter has split a record, since plain
    // words contain blanks as well. On a tie the earlier delimiter stays.
    if (Split > MostRecords && (d != csvBlank || Most == csvUnknown)) {
      MostRecords = Split;
      Most = d;
    }
  }
  return Even != csvUnknown ? Even : Most;
}

String ConvertToTabs(StringView Instring, bool ColonFlag, bool PlusMinusFlag) {
  String s(Instring);
  // Replaces Pattern and the blanks after it by Repl, first occurrence first, until none is
  // left.
  auto pass = [&s](StringView Pattern, StringView Repl) {
    // The search restarts at the front after each replacement, so Repl must not form a new match
    // of Pattern, or the loop would not end.
    for (std::size_t at = s.find(Pattern); at != String::npos; at = s.find(Pattern)) {
      std::size_t end = at + Pattern.size();
      while (end < s.size() && s[end] == u' ') ++end;
      s.replace(at, end - at, Repl);
    }
  };
  // Runs first, so a run of two or more blanks becomes one tab and the later passes meet single
  // blanks only. "x:  1" is done here already, and the colon pass finds nothing left in it.
  pass(u"  ", u"\t");
  if (ColonFlag) pass(u": ", u":\t");
  // The blanks after the sign go as well: "5 +/- 2" becomes "5", a tab and "+/-2".
  if (PlusMinusFlag) pass(u" +/-", u"\t+/-");
  return s;
}

// ---- variants -------------------------------------------------------------------------------

namespace {

String ElementText(const Variant& v) {
  const TVarType t = VarType(v);
  // The array bit is tested before the switch, whose cases match plain types only.
  if (t == (varArray | varVariant)) return u"array of variant";
  if (t & varArray) return u"(unknown type: " + IntToStr(t) + u")";
  switch (t) {
    case varNull:
      return u"NULL";
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64:
      return VarToStr(v);
    case varSingle:
    case varDouble:
      return strff(v.AsDouble(), 12, -2);
    case varBoolean:
      return BoolToStr(v.AsBoolean(), 0);
    case varVariant:
      return u"variant";
    case varString:
    case varUString:
      return v.AsString();
    default:
      return u"(unknown type: " + IntToStr(t) + u")";
  }
}

// Up to three dimensions of a variant array: its own dimensions, or for a one-dimensional
// array of variants the bounds of nested arrays found at the low bounds.
struct TVarDims {
  Integer N = 0;
  Integer Lo[3] = {0, 0, 0};
  Integer Hi[3] = {0, 0, 0};
  bool Own = false;  // the dimensions are the array's own
};

// Finds the bounds that ConvertVariant prints. Nested arrays are measured along their first
// elements only, so other rows may be shorter or longer: ElementAt gives empty variants for the
// missing elements, and surplus ones are not shown.
TVarDims MeasureVariant(const Variant& v) {
  TVarDims d;
  const Integer own = VarArrayDimCount(v);
  if (own > 1) {
    d.Own = true;
    // Further dimensions are left out, as TVarDims has room for three.
    d.N = std::min(own, 3);
    for (Integer i = 0; i < d.N; ++i) {
      d.Lo[i] = VarArrayLowBound(v, i + 1);
      d.Hi[i] = VarArrayHighBound(v, i + 1);
    }
    return d;
  }
  d.N = 1;
  d.Lo[0] = VarArrayLowBound(v, 1);
  d.Hi[0] = VarArrayHighBound(v, 1);
  // Without elements there is nothing at the low bound to look into.
  if (d.Hi[0] < d.Lo[0]) return d;
  Variant e = v[d.Lo[0]];
  while (d.N < 3 && VarIsArray(e) && VarArrayDimCount(e) == 1 &&
         VarArrayHighBound(e, 1) >= VarArrayLowBound(e, 1)) {
    d.Lo[d.N] = VarArrayLowBound(e, 1);
    d.Hi[d.N] = VarArrayHighBound(e, 1);
    ++d.N;
    e = Variant(e[d.Lo[d.N - 1]]);
  }
  // Only an empty array can get here, since the loop goes on through filled ones until three
  // dimensions are reached.
  if (d.N < 3 && VarIsArray(e) && VarArrayDimCount(e) == 1) {
    // A nested array without elements still adds its (empty) dimension.
    d.Lo[d.N] = VarArrayLowBound(e, 1);
    d.Hi[d.N] = VarArrayHighBound(e, 1);
    ++d.N;
  }
  return d;
}

// Element [i][j][k] (as many indices as dimensions); an element that is missing in a ragged
// nesting is the empty variant.
Variant ElementAt(const Variant& v, const TVarDims& d, Integer i, Integer j, Integer k) {
  const Integer idx[3] = {i, j, k};
  if (d.Own) {
    Integer full[3] = {i, j, k};
    for (Integer n = d.N; n < 3; ++n) full[n] = 0;
    try {
      if (VarArrayDimCount(v) == 2) return v.GetElement({full[0], full[1]});
      if (VarArrayDimCount(v) == 3) return v.GetElement({full[0], full[1], full[2]});
      return Variant();  // more than three dimensions: only the first three are looked at
    } catch (const EVariantError&) {
      return Variant();
    }
  }
  Variant e = v;
  for (Integer n = 0; n < d.N; ++n) {
    // Checked anew at each level, because in a ragged nesting a plain value may stand where its
    // neighbours hold arrays, and bounds may differ from the measured ones.
    if (!VarIsArray(e) || VarArrayDimCount(e) != 1 || idx[n] < VarArrayLowBound(e, 1) ||
        idx[n] > VarArrayHighBound(e, 1))
      return Variant();
    e = Variant(e[idx[n]]);
  }
  return e;
}

}  // namespace

// Gives a readable and bounded text of a variant. For an array a header with the bounds comes
// first, such as "Array[0,2][0,1]:", then the elements: the first dimension runs along a line, the
// second down the lines and the third over the layers. The header example gives two lines of three
// elements. At most 12 elements, 10 lines and 3 layers are shown, with dots or a note for the
// rest.
String ConvertVariant(const Variant& v) {
  if (!VarIsArray(v)) return ElementText(v);
  TVarDims d = MeasureVariant(v);
  // An empty array with the low bound 0 has the high bound -1 and ends here.
  if (d.Hi[0] < 0) return u"undefined array";
  String s = u"Array";
  for (Integer n = 0; n < d.N; ++n) s += u"[" + IntToStr(d.Lo[n]) + u"," + IntToStr(d.Hi[n]) + u"]";
  s += u":\r\n";
  // In 64 bits, as the distance between two 32-bit bounds may not fit in 32.
  auto count = [&](Integer n) { return static_cast<Int64>(d.Hi[n]) - d.Lo[n] + 1; };
  // One line of elements [i][j][k] over the first dimension: at most 12, "..." when more.
  auto line = [&](Integer j, Integer k) {
    String l;
    bool any = false;
    for (Integer i = d.Lo[0]; i <= d.Hi[0] && i - d.Lo[0] < 12; ++i) {
      Variant e = ElementAt(v, d, i, j, k);
      if (VarType(e) == varVariant) continue;
      l += ElementText(e) + u",";
      any = true;
    }
    // Takes off the last comma; an empty line has none, and pop_back needs a nonempty string.
    if (any) l.pop_back();
    if (count(0) > 12) l += u"...";
    return l;
  };
  // With one dimension ElementAt does not use the second and third index.
  if (d.N == 1) return s + line(0, 0);
  auto rows = [&](Integer k) {
    String r;
    for (Integer j = d.Lo[1]; j <= d.Hi[1] && j - d.Lo[1] < 10; ++j) r += line(j, k) + u"\r\n";
    return r;
  };
  if (d.N == 2) {
    s += rows(0);
    if (count(1) > 10) s += u" ......";
    return s;
  }
  for (Integer k = d.Lo[2]; k <= d.Hi[2] && k - d.Lo[2] < 3; ++k) {
    s += u"layer " + IntToStr(k) + u":\r\n" + rows(k);
    if (count(1) > 10) s += u" ......\r\n";
  }
  if (count(2) > 3) s += u" ... more layers";
  return s;
}

// ---- quoted names, tags, parameters, coordinates --------------------------------------------

bool ParseQuotedName(Char c, Char QuoteChar, String& Name, TQuotedStrState& State) {
  switch (State) {
    case vsStart:
      if (c == QuoteChar)
        State = vs1stQuote;
      else if (c > u' ')
        Name += c, State = vsNormal;
      return false;
    case vs1stQuote:
    case vsQuote:
      // The next quote character closes the name, so a quoted name cannot contain one, and two
      // quotes in a row give an empty name. Blanks inside the quotes are kept.
      if (c == QuoteChar) {
        State = vsEnd;
        return true;
      }
      Name += c;
      State = vsQuote;
      return false;
    case vsNormal:
      if (c <= u' ') {
        State = vsEnd;
        return true;
      }
      Name += c;
      return false;
    case vsEnd:
      return true;
  }
  return false;
}

namespace {

// Folds A-Z only; other letters must match exactly in tag names.
inline Char FoldToLower(Char c) {
  return c >= u'A' && c <= u'Z' ? static_cast<Char>(c + (u'a' - u'A')) : c;
}

// The text without XML white space (blank, TAB, CR, LF) at both ends.
inline StringView WithoutBlanks(StringView v) {
  const auto Blank = [](Char c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  while (!v.empty() && Blank(v.front())) v.remove_prefix(1);
  while (!v.empty() && Blank(v.back())) v.remove_suffix(1);
  return v;
}

}  // namespace

// The steps of detail::ReadNextTag (ReadTagText, SplitTagText, ReadTagContent) as scans. The
// end tag is found as its first occurrence: it holds no '>' before its last character, so the
// check after every '>' of the character reader finds the same one.
Integer detail::ReadNextTagView(StringView Text, std::size_t& At,
                                const std::vector<String>& TagList, StringView& Attributes,
                                StringView& Content, bool* Closed) {
  // Both results are views into Text and stay valid only as long as it does. They are emptied
  // first, because the early returns below leave them as they are.
  Attributes = Content = {};
  if (Closed != nullptr) *Closed = true;
  // This index stands both for a name that is not in TagList and for no further tag, so the list's
  // last entry serves as the catch-all. An empty list gives -1.
  const auto last = static_cast<Integer>(TagList.size()) - 1;
  const std::size_t n = Text.size();
  StringView text;  // from after '<' up to and including '>', or to the end
  for (;;) {
    if (At >= n) return last;
    const std::size_t lt = Text.find(u'<', At);
    if (lt == StringView::npos) {
      At = n;
      return last;
    }
    const std::size_t gt = Text.find(u'>', lt + 1);
    // A tag without '>' runs to the end of the text.
    At = gt == StringView::npos ? n : gt + 1;
    text = Text.substr(lt + 1, At - lt - 1);
    if (text.empty() || !IsSkippedTag(text[0])) break;
  }
  if (Closed != nullptr && (text.empty() || text.back() != u'>')) *Closed = false;
  // Name and attributes.
  StringView name;
  bool emptyElement = false;
  const std::size_t blank = text.find_first_of(u" \t\r\n");
  // The text holds at most one '>', as its last character, so "/>" can be found only at the very
  // end.
  const std::size_t close = text.rfind(u"/>");
  if (close != StringView::npos) {
    emptyElement = true;
    if (blank != StringView::npos && blank < close) {
      name = text.substr(0, blank);
      // For img src="a"/> blank is 3 and close is 11, so the 7 characters src="a" are taken.
      Attributes = WithoutBlanks(text.substr(blank + 1, close - blank - 1));
    } else {
      name = text.substr(0, text.size() - 1);  // the slash stays in the name, as in "br/"
    }
  } else {
    const StringView body =
        !text.empty() && text.back() == u'>' ? text.substr(0, text.size() - 1) : text;
    name = body;
    if (blank != StringView::npos && blank < body.size()) {
      name = body.substr(0, blank);
      Attributes = WithoutBlanks(body.substr(blank + 1));
    }
  }
  // The content of a start tag, up to its end tag (A-Z folded), or to the end of the text.
  if (!emptyElement && !name.empty() && name[0] != u'/') {
    // An end tag must have exactly this length: for the name b it is the 4 characters of </b>, and
    // </b > does not match. Nesting is not counted, so in <b>x<b>y</b>z</b> the content is x<b>y
    // and reading goes on at z.
    const std::size_t endLen = name.size() + 3;  // "</" name ">"
    std::size_t from = At;
    std::size_t found = StringView::npos;
    while (from + endLen <= n) {
      const std::size_t lt = Text.find(u'<', from);
      // The length test keeps the index accesses below inside the text.
      if (lt == StringView::npos || lt + endLen > n) break;
      if (Text[lt + 1] == u'/' && Text[lt + endLen - 1] == u'>') {
        std::size_t i = 0;
        while (i < name.size() && FoldToLower(Text[lt + 2 + i]) == FoldToLower(name[i])) ++i;
        if (i == name.size()) {
          found = lt;
          break;
        }
      }
      from = lt + 1;
    }
    if (found != StringView::npos) {
      Content = Text.substr(At, found - At);
      At = found + endLen;
    } else {
      // Without an end tag the rest of the text is the content, and nothing is left for the next
      // call.
      Content = Text.substr(At);
      At = n;
      if (Closed != nullptr) *Closed = false;
    }
  }
  // The index of the lower-cased name.
  for (std::size_t k = 0; k < TagList.size(); ++k) {
    // Only the name read is folded here, so the entries of TagList must be in small letters to be
    // found.
    const String& t = TagList[k];
    if (t.size() != name.size()) continue;
    std::size_t i = 0;
    while (i < name.size() && t[i] == FoldToLower(name[i])) ++i;
    if (i == name.size()) return static_cast<Integer>(k);
  }
  return last;
}

Integer ReadNextTagInString(const String& Instring, Integer& Position,
                            const std::vector<String>& TagList, String& TagContent,
                            String& Attributes) {
  // Position counts from 1 and the view reader from 0; values below 1 start at the front.
  std::size_t at = static_cast<std::size_t>(std::max(Position, 1) - 1);
  StringView a, c;
  const Integer r = detail::ReadNextTagView(Instring, at, TagList, a, c);
  // Copied before either is assigned: the caller may pass Instring itself as one of them.
  String NewAttributes(a), NewContent(c);
  Attributes = std::move(NewAttributes);
  TagContent = std::move(NewContent);
  Position = static_cast<Integer>(at + 1);
  return r;
}

Integer DetectNextTagInString(StringView Instring, Integer& Position, Integer& SecondPosition,
                              const std::vector<String>& TagList, String& TagAttributes,
                              bool& IsEndTag) {
  detail::TStringSource src{Instring, std::max(Position, 1)};
  return detail::DetectNextTag(src, Position, SecondPosition, TagList, TagAttributes, IsEndTag);
}

bool ScanStringForXMLTag(const String& Instring, Integer StartPos, const String& TagName,
                         String& Attributes, String& Content) {
  detail::TStringSource src{Instring, std::max(StartPos, 1)};
  return detail::ScanForTag(src, TagName, Attributes, Content);
}

// Returns parameter number ParamNum, counted from 1, by walking over those before it. Default
// stands in for a missing parameter and for an empty one, even a quoted empty one. In the text a,
// "b, c" ,d with a comma as Delim, parameter 2 is b, c because the comma inside the quotes does
// not cut.
String ExtractParam(StringView Instring, Integer ParamNum, Char Delim, Char Quote,
                    const String& Default) {
  if (ParamNum < 1) return Default;
  const std::size_t n = Instring.size();
  std::size_t i = 0;
  for (Integer num = 1;; ++num) {
    String value;
    while (i < n && Instring[i] == u' ') ++i;
    if (i < n && Instring[i] == Quote) {
      ++i;
      while (i < n) {
        if (Instring[i] == Quote) {
          // Two quotes in a row give one quote character in the value and do not close it.
          if (i + 1 < n && Instring[i + 1] == Quote) {
            value += Quote;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        value += Instring[i++];
      }
      while (i < n && Instring[i] != Delim) ++i;  // text after the closing quote is ignored
    } else {
      while (i < n && Instring[i] != Delim) value += Instring[i++];
    }
    if (num == ParamNum) {
      // Strips the blanks at both ends, also those that stood inside the quotes.
      value = StripLTBlanks(value);
      return value.empty() ? Default : value;
    }
    // No delimiter follows, so there are fewer than ParamNum parameters.
    if (i >= n) return Default;
    ++i;  // the delimiter
  }
}

void TextLineCoords(const String& Instring, Integer Position, Integer& Line, Integer& Column) {
  const Integer len = Length(Instring);
  // Position may be one past the end, which gives the place right behind the last character.
  // Beyond that, or below 1, both results are 0.
  if (Position < 1 || Position > len + 1) {
    Line = Column = 0;
    return;
  }
  Line = 1;
  Column = 1;
  for (Integer p = 1; p < Position; ++p) {
    Char c = Instring[static_cast<std::size_t>(p - 1)];
    bool crBeforeLf = c == u'\r' && p < len && Instring[static_cast<std::size_t>(p)] == u'\n';
    if ((c == u'\n' || c == u'\r') && !crBeforeLf) {
      ++Line;
      Column = 1;
    } else {
      ++Column;
    }
  }
}

}  // namespace kyt
