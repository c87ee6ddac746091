/*
 * Fills placeholders in an HTML template and offers helpers that turn text into HTML and HTML back
 * into text. A template is loaded first, Convert then builds the result through the handler and
 * stores it, and the stream and file outputs encode that stored result without calling Convert
 * themselves. The remaining functions keep nothing between calls; the word counter leaves its tag
 * state with the caller. Escaping goes character by character through AnsiToHTMLEntity, which the
 * page head uses too, while body-to-text conversion strips tags first and then resolves references
 * through HTMLEntityToAnsi.
 */
#include "core/KYT_htmlsupport.h"

#include "core/KYT_streams.h"
#include "core/KYT_stringl.h"
#include "core/KYT_stringl_detail.h"
#include "platform/classes/textfile.h"

namespace kyt {

// ---- THtmlProducer --------------------------------------------------------------------------

namespace {

// HTML as the code page holds it: a character beyond Windows-1252 becomes its decimal character
// reference ("&#20013;"; a surrogate pair one reference of its code point, "&#128512;"; a lone
// surrogate, no character, U+FFFD's), which a browser shows as the character.
String CodePageHTML(const String& Html) {
  String out;
  out.reserve(Html.size());
  for (std::size_t i = 0; i < Html.size(); ++i) {
    const Char c = Html[i];
    // The test is a round trip: a character is kept only when its single byte converts back to the
    // same character.
    if (AnsiCharToChar(CharToAnsiChar(c)) == c) {
      out += c;
      continue;
    }
    std::uint32_t cp = c;
    if (IsHighSurrogate(c) && i + 1 < Html.size() && IsLowSurrogate(Html[i + 1])) {
      cp = SurrogatePairCode(c, Html[i + 1]);
      // The low half is consumed here; otherwise the next round would write it again as a lone
      // surrogate.
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      cp = 0xFFFD;
    }
    out += u"&#" + IntToStr(static_cast<Int64>(cp)) + u';';
  }
  return out;
}

}  // namespace

THtmlProducer::THtmlProducer(TComponent* AOwner) : TComponent(AOwner) {}

THtmlProducer::~THtmlProducer() = default;

// FSPos is the 1-based position of the last character consumed. For "<#a x>" start is 1, blank 4
// and end 6, so the name is Copy(3, 1) = "a" and the parameters are Copy(5, 1) = "x".
String THtmlProducer::Convert() {
  FSPos = 0;
  FConvertedHTML.clear();
  // The length is taken once for the whole run, so a handler must leave the template alone while
  // it is being converted.
  const Integer len = Length(FTemplate);
  auto at = [this](Integer p) { return FTemplate[static_cast<std::size_t>(p - 1)]; };
  while (FSPos < len) {
    ++FSPos;
    Char c = at(FSPos);
    if (c != u'<' || FSPos == len || at(FSPos + 1) != u'#') {
      FConvertedHTML += c;
      continue;
    }
    const Integer start = FSPos;
    Integer end = Pos(u'>', FTemplate, start + 1);
    if (end == 0) end = len;  // the last character stands in for the '>'
    Integer blank = Pos(u' ', FTemplate, start + 1);
    // A blank found after the '>' belongs to later text, so it counts only when it lies before
    // end.
    Integer nameEnd = (blank != 0 && blank < end) ? blank : end;
    String name = LowerCase(Copy(FTemplate, start + 2, nameEnd - start - 2));
    String params =
        nameEnd == blank ? StripLTBlanks(Copy(FTemplate, blank + 1, end - blank - 1)) : String();
    String replacement = Copy(FTemplate, start, end - start + 1);
    if (OnHTMLTag) OnHTMLTag(this, name, params, replacement);
    FConvertedHTML += replacement;
    FSPos = end;
  }
  return FConvertedHTML;
}

TStringStream* THtmlProducer::ConvertedHTMLAsStream() {
  // The previous stream is destroyed before the new one is built, so pointers from earlier calls
  // are dead from here on.
  FStrStream.reset();
  FStrStream = std::make_unique<TStringStream>(CodePageHTML(FConvertedHTML));
  FStrStream->SetPosition(0);
  return FStrStream.get();
}

void THtmlProducer::ReadTemplateFromFile(const String& FName) {
  TextFile f;
  f.AssignFile(FName);
  f.Reset();
  // The file's bytes line by line (the code page gives every byte back), then the whole text as
  // UTF-8 where it is (a BOM or valid UTF-8 throughout), else as Windows-1252.
  std::string bytes;
  while (!f.Eof()) bytes += StringToAnsi(f.ReadLn()) + "\r\n";
  f.CloseFile();
  // The template is assigned last, so an exception while reading leaves the old one in place.
  FTemplate = TextOfBytes(bytes);
}

void THtmlProducer::ReadTemplateFromStream(TStream& InStream) {
  InStream.SetPosition(0);
  FTemplate = StreamAsString(InStream);
}

void THtmlProducer::WriteConvertedHTMLToFile(const String& FName) {
  TextFile f;
  f.AssignFile(FName);
  f.Rewrite();
  f.Write(CodePageHTML(FConvertedHTML));
  f.Flush();
  f.CloseFile();
}

// ---- words, paths and URLs ------------------------------------------------------------------

Integer CountWordsHTML(const String& Text, bool NoNumbers, bool& InTag) {
  Integer words = 0;
  Integer run = 0;
  Char first = 0;
  // Closes the current run and counts it if it qualifies. It runs at each separator and once more
  // after the loop, for a run that reaches the end of the text.
  auto judge = [&] {
    if (run >= 2 && !(NoNumbers && first >= u'0' && first <= u'9')) ++words;
    run = 0;
  };
  for (Char c : Text) {
    if (c == u'<')
      InTag = true;
    else if (c == u'>')
      InTag = false;
    // Characters inside a tag are skipped without closing the run. The '>' itself has already
    // cleared InTag, so it goes on to the separator test like ordinary text.
    if (InTag) continue;
    if (detail::IsWordSep(c)) {
      judge();
    } else {
      if (run == 0) first = c;
      ++run;
    }
  }
  judge();
  return words;
}

String ExtractHTTPPath(const String& Text) {
  String s = Text;
  Integer at = Pos(u"http://", LowerCase(s));
  if (at > 0) Delete(s, 1, at + 6);
  std::size_t slash = s.rfind(u'/');
  if (slash == String::npos) return String();
  s.resize(slash + 1);
  return s;
}

namespace {
bool IsUrlReserved(Char c) {
  static constexpr StringView kReserved = u"!*'();:@&=+$,/?%#[] ";
  return kReserved.find(c) != StringView::npos;
}
}  // namespace

// Since '%' is itself encoded, existing escapes are encoded again ("%41" becomes "%2541"), and one
// URLDecode pass restores the exact input.
String URLEncode(const String& Text) {
  String out;
  for (Char c : Text) {
    if (IsUrlReserved(c))
      out += u"%" + IntToHex(static_cast<Integer>(c), 2);
    else
      out += c;
  }
  return out;
}

String URLDecode(const String& Text) {
  // A single pass: decoding the result again would turn "%2541" into "A" and let encoded
  // separators through.
  String out;
  const std::size_t n = Text.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (Text[i] == u'%' && i + 2 < n) {
      Integer hi = detail::HexDigitValue(Text[i + 1]);
      Integer lo = detail::HexDigitValue(Text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<Char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    // Only the '%' is copied when no valid pair follows, and the next character is examined
    // afresh: "%%41" gives "%A".
    out += Text[i];
  }
  return out;
}

// ---- entities and pages ---------------------------------------------------------------------

String AnsiToHTMLEntity(Char c) {
  switch (c) {
    case u'&':
      return u"&amp;";
    case u'<':
      return u"&lt;";
    case u'>':
      return u"&gt;";
    case u'"':
      return u"&quot;";
    default:
      break;
  }
  // The table is indexed by the character code itself, so this range check must stay in front of
  // the access.
  if (c >= 160 && c <= 255) return AnsiToString(HTMLLat1Entities[c].View());
  return String(1, c);
}

String MakeStringHTMLCompatible(const String& Text) {
  String out;
  // Each source character is escaped once, so text that already holds "&amp;" becomes "&amp;amp;".
  for (Char c : Text) out += AnsiToHTMLEntity(c);
  return out;
}

String HTMLEntityToAnsi(const String& Entity) {
  String e = Entity;
  if (!e.empty() && e.front() == u'&') e.erase(0, 1);
  if (!e.empty() && e.back() == u';') e.pop_back();
  if (e.size() >= 2 && e[0] == u'#') {
    const bool hex = e[1] == u'x' || e[1] == u'X';
    std::size_t i = hex ? 2 : 1;
    Integer v = 0;
    // Stopping at index 8 allows 7 decimal or 6 hexadecimal digits, which keeps v from
    // overflowing. For "#x41" v goes from 4 to 4 * 16 + 1 = 65, the letter A.
    for (; i < e.size() && i < 8; ++i) {
      Integer d = detail::HexDigitValue(e[i]);
      if (d < 0 || (!hex && d > 9)) break;
      v = v * (hex ? 16 : 10) + d;
    }
    // The whole text must have been consumed and at least one digit seen, so "#x" alone fails. The
    // result is one 16-bit Char, hence the upper limit; "&#128512;" comes back unchanged.
    if (i == e.size() && i > (hex ? 2u : 1u) && v >= 1 && v <= 0xFFFF)
      return String(1, static_cast<Char>(v));
    return Entity;
  }
  if (e == u"amp") return u"&";
  if (e == u"lt") return u"<";
  if (e == u"gt") return u">";
  if (e == u"quot") return u"\"";
  if (e == u"apos") return u"'";
  // Table entries are compared in their full "&name;" form, so the stripped '&' and ';' are put
  // back first.
  const String ref = u"&" + e + u";";
  for (long c = HTMLLat1Entities.Low(); c <= HTMLLat1Entities.High(); ++c)
    if (AnsiToString(HTMLLat1Entities[c].View()) == ref) return String(1, static_cast<Char>(c));
  return Entity;
}

String ResolveHTMLEntities(const String& Text) {
  String out;
  std::size_t i = 0;
  while (i < Text.size()) {
    std::size_t semi = Text[i] == u'&' ? Text.find(u';', i) : String::npos;
    // References are short; a far ';' belongs to something else.
    if (semi != String::npos && semi - i <= 10) {
      String ref = Text.substr(i, semi - i + 1);
      String r = HTMLEntityToAnsi(ref);
      // A resolved reference is a single character and ref has at least two, so equality means
      // that the reference is unknown.
      if (r != ref) {
        out += r;
        i = semi + 1;
        continue;
      }
    }
    // Just one character is passed on, so a reference starting inside the rejected stretch is
    // still found: "&x&lt;" gives "&x<".
    out += Text[i++];
  }
  return out;
}

String DefaultHTMLHead(const String& Title, const String& Author, const String& Description,
                       const String& StyleSheet, bool OpenBody) {
  String s = u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\r\n<html>\r\n<head>\r\n";
  s += u"<title>" + MakeStringHTMLCompatible(Title) + u"</title>\r\n";
  if (!Author.empty())
    s += u"<meta name=\"author\" content=\"" + MakeStringHTMLCompatible(Author) + u"\">\r\n";
  if (!Description.empty())
    s += u"<meta name=\"description\" content=\"" + MakeStringHTMLCompatible(Description) +
         u"\">\r\n";
  if (!StyleSheet.empty()) {
    // Escaping the quotation mark keeps the text from ending the attribute early.
    s += u"<link rel=\"stylesheet\" type=\"text/css\" href=\"" +
         MakeStringHTMLCompatible(StyleSheet) + u"\">\r\n";
  }
  s += u"</head>\r\n";
  if (OpenBody) s += u"<body>\r\n";
  return s;
}

// CloseBody should match the OpenBody given to DefaultHTMLHead, so that the body tags pair up.
String DefaultHTMLFoot(bool CloseBody) {
  return String(CloseBody ? u"</body>\r\n" : u"") + u"</html>\r\n";
}

String ExtractHTMLBody(const String& Text) {
  // Offsets found in this copy are used to cut Text, so both must have the same length.
  const String lower = LowerCase(Text);
  std::size_t start = 0;
  for (std::size_t at = lower.find(u"<body"); at != String::npos;
       at = lower.find(u"<body", at + 1)) {
    // The character after "<body" must end the tag name, so a longer name such as "<bodyguard>" is
    // passed over. The end of the text counts as '>'.
    Char after = at + 5 < lower.size() ? lower[at + 5] : u'>';
    if (after == u'>' || after == u'/' || after <= u' ') {
      std::size_t close = lower.find(u'>', at);
      start = close == String::npos ? lower.size() : close + 1;
      break;
    }
  }
  // Searching from start keeps end from falling below it, so the unsigned difference cannot wrap.
  std::size_t end = lower.find(u"</body", start);
  if (end == String::npos) end = lower.size();
  return Text.substr(start, end - start);
}

String ConvertHTMLBodyToText(const String& Body, Char CellSep) {
  static const char16_t* const kLineEnders[] = {u"p",  u"div", u"h1", u"h2", u"h3",    u"h4",
                                                u"h5", u"h6",  u"li", u"tr", u"table", u"pre"};
  String out;
  // Marks a pending blank. It is written only when a visible character follows, which collapses
  // runs and drops blanks before a break or cell end.
  bool blank = false;
  std::size_t i = 0;
  while (i < Body.size()) {
    Char c = Body[i];
    if (c == u'<') {
      std::size_t close = Body.find(u'>', i);
      // An unclosed tag swallows the rest of the body; i then passes the end and the loop stops.
      if (close == String::npos) close = Body.size();
      String tag = LowerCase(Body.substr(i + 1, close - i - 1));
      std::size_t stop = tag.find_first_of(u" \t\r\n");
      String name = tag.substr(0, stop);
      // Makes "<br/>" give the name "br", the same as "<br>" and "<br />".
      if (!name.empty() && name.back() == u'/') name.pop_back();
      const bool isEnd = !name.empty() && name[0] == u'/';
      if (isEnd) name.erase(0, 1);
      if (!isEnd && name == u"br") {
        out += u"\r\n";
        blank = false;
      } else if (isEnd && (name == u"td" || name == u"th")) {
        out += CellSep;
        blank = false;
      } else if (isEnd && std::find(std::begin(kLineEnders), std::end(kLineEnders), name) !=
                              std::end(kLineEnders)) {
        out += u"\r\n";
        blank = false;
      }
      i = close + 1;
      continue;
    }
    if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
      blank = true;
    } else {
      if (blank && !out.empty() && out.back() != u'\n' && out.back() != CellSep) out += u' ';
      blank = false;
      out += c;
    }
    ++i;
  }
  // References are resolved only after the tags are gone, so "&lt;b&gt;" survives as the visible
  // text "<b>". Trimming comes later still, because "&#32;" turns into a blank only here.
  out = ResolveHTMLEntities(out);
  // Blanks at the start and end of each line go.
  String result;
  std::size_t from = 0;
  for (;;) {
    std::size_t eol = out.find(u"\r\n", from);
    result += StripLTBlanks(out.substr(from, eol == String::npos ? String::npos : eol - from));
    if (eol == String::npos) break;
    result += u"\r\n";
    from = eol + 2;
  }
  return result;
}

}  // namespace kyt
