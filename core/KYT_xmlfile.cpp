// The shared XML writer and reading helpers.
#include "core/KYT_xmlfile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/KYT_streams.h"
#include "core/KYT_streams_detail.h"
#include "core/KYT_stringl.h"
#include "core/KYT_xmlfile_rootline.h"
#include "platform/classes/stream_rest.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"

namespace kyt {

namespace {

struct TEntity {
  Char Ch;
  StringView Text;
};
constexpr TEntity Entities[] = {
    {u'&', u"&amp;"}, {u'<', u"&lt;"}, {u'>', u"&gt;"}, {u'"', u"&quot;"}, {u'\'', u"&apos;"}};

}  // namespace

namespace {

// Whether XML holds c as it stands in a text or an attribute value and gives it back so: not a
// control character (an attribute value turns TAB, LF and CR into blanks, and the others are no
// XML characters), not a half of a surrogate pair (the pair is taken whole by the coding), and
// not U+FFFE or U+FFFF.
bool RawXMLChar(Char c) {
  return c >= 0x20 && !(c >= 0xD800 && c <= 0xDFFF) && c < 0xFFFE;
}

// Whether XML 1.0 has the character c at all (as it stands or as a reference): TAB, LF, CR,
// U+0020 .. U+FFFD but the surrogates (a whole pair is taken apart from this test).
bool XMLHasChar(Char c) {
  return c == 0x09 || c == 0x0A || c == 0x0D || RawXMLChar(c);
}

// Raises the report of the character c at index Pos of Text, which XML 1.0 cannot hold.
[[noreturn]] void RefuseXMLChar(StringView Text, std::size_t Pos) {
  char Code[8];
  std::snprintf(Code, sizeof Code, "%04X", static_cast<unsigned>(Text[Pos]));
  // A short view of the text around the character, itself shown as its code, says which.
  const std::size_t From = Pos > 20 ? Pos - 20 : 0;
  String Shown;
  for (std::size_t i = From; i < Text.size() && i < Pos + 20; ++i)
    Shown += XMLHasChar(Text[i]) ? Text[i] : u'?';
  throw EConvertError(u"The character U+" + AnsiToString(Code) + u" at position " +
                      IntToStr(static_cast<Int64>(Pos) + 1) + u" of the text \"" + Shown +
                      u"\" cannot be written in XML: XML 1.0 has no such character, not even as "
                      u"a character reference.");
}

void AppendCharRef(String& Out, char32_t Code) {
  char Buf[16];
  const int n = std::snprintf(Buf, sizeof Buf, "&#%u;", static_cast<unsigned>(Code));
  for (int i = 0; i < n; ++i) Out += static_cast<Char>(Buf[i]);
}

// The code page's characters that Windows-1252 defines, besides ASCII and U+00A0 .. U+00FF:
// the bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character there.
bool InCodePage1252(Char c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return true;
  const unsigned char b = CharToAnsiChar(c);
  return b >= 0x80 && b <= 0x9F && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D;
}

}  // namespace

namespace {

// The index of the first character of Text that XML 1.0 does not have, npos when it has them
// all (a whole surrogate pair is one character beyond 16 bits).
std::size_t FirstCharXMLLacks(StringView Text) {
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const Char c = Text[i];
    if (XMLHasChar(c)) continue;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 &&
        Text[i + 1] <= 0xDFFF) {
      ++i;
      continue;
    }
    return i;
  }
  return StringView::npos;
}

}  // namespace

void CheckXMLText(StringView Text) {
  if (const std::size_t i = FirstCharXMLLacks(Text); i != StringView::npos) RefuseXMLChar(Text, i);
}

void CheckXMLText(std::string_view Bytes) {
  // Of the code page's characters only the control characters below U+0020 are none of XML's.
  for (const char b : Bytes)
    if (static_cast<unsigned char>(b) < 0x20 && !XMLHasChar(static_cast<Char>(b))) {
      CheckXMLText(StringView(AnsiToString(Bytes)));
      return;
    }
}

String XMLEscape(StringView Text) {
  CheckXMLText(Text);
  String out;
  out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const Char c = Text[i];
    StringView repl;
    for (const TEntity& e : Entities)
      if (e.Ch == c && c != u'\'') repl = e.Text;
    if (!repl.empty()) {
      out += repl;
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 &&
               Text[i + 1] <= 0xDFFF) {
      // A whole surrogate pair is a character, left to the coding.
      out += c;
      out += Text[++i];
    } else if (!RawXMLChar(c)) {
      AppendCharRef(out, c);
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// Line with every character that Held refuses written as a character reference, a surrogate
// pair as one.
template <class THeld>
String CharRefsWhere(StringView Line, THeld Held) {
  std::size_t i = 0;
  while (i < Line.size() && Held(Line[i])) ++i;
  if (i == Line.size()) return String(Line);
  String out(Line.substr(0, i));
  for (; i < Line.size(); ++i) {
    const Char c = Line[i];
    if (Held(c)) {
      out += c;
    } else if (IsHighSurrogate(c) && i + 1 < Line.size() && IsLowSurrogate(Line[i + 1])) {
      // A surrogate pair is one character beyond 16 bits.
      AppendCharRef(out, SurrogatePairCode(c, Line[i + 1]));
      ++i;
    } else {
      AppendCharRef(out, c);
    }
  }
  return out;
}

// The line as the writer puts it out: ASCII only, or what Coding holds.
String WrittenLine(StringView Line, TStreamText Coding, bool Ascii) {
  return Ascii ? CharRefsWhere(Line, [](Char c) { return c < 0x80; })
               : XMLCharRefsOutside(Line, Coding);
}

}  // namespace

String XMLCharRefsOutside(StringView Line, TStreamText Coding) {
  if (Coding == TStreamText::Utf8) return String(Line);  // UTF-8 holds every character
  if (Coding == TStreamText::CodePage) return CharRefsWhere(Line, InCodePage1252);
  return CharRefsWhere(Line, [](Char c) { return c <= 0xFF; });
}

namespace {

// The index of the first '&' at or after From, the text's length when there is none. Passed
// over in blocks of 32 characters, each tested at once (a character XOR '&' is 0 only for '&').
std::size_t FindAmpersand(StringView Text, std::size_t From) {
  constexpr std::size_t Block = 32;
  std::size_t i = From;
  for (; i + Block <= Text.size(); i += Block) {
    const Char* p = Text.data() + i;
    Char least = 0xFFFF;
    for (std::size_t k = 0; k < Block; ++k) least = std::min<Char>(least, p[k] ^ u'&');
    if (least == 0) break;
  }
  for (; i < Text.size(); ++i)
    if (Text[i] == u'&') return i;
  return Text.size();
}

}  // namespace

namespace {

// The character reference "&#digits;" or "&#xhex;" at the start of Text: its length, and the
// code in Code; 0 when Text starts with none or the code is no character (above U+10FFFF).
std::size_t CharRefAt(StringView Text, char32_t& Code) {
  if (Text.size() < 4 || Text[0] != u'&' || Text[1] != u'#') return 0;
  const bool Hex = Text[2] == u'x';
  std::size_t i = Hex ? 3 : 2;
  const std::size_t First = i;
  // Any number of digits (leading zeros as well); a value beyond U+10FFFF stays beyond it.
  char32_t v = 0;
  for (; i < Text.size(); ++i) {
    const Char c = Text[i];
    int d = -1;
    if (c >= u'0' && c <= u'9')
      d = c - u'0';
    else if (Hex && c >= u'a' && c <= u'f')
      d = c - u'a' + 10;
    else if (Hex && c >= u'A' && c <= u'F')
      d = c - u'A' + 10;
    if (d < 0) break;
    v = std::min<char32_t>(v * (Hex ? 16 : 10) + static_cast<char32_t>(d), 0x110000);
  }
  if (i == First || i >= Text.size() || Text[i] != u';' || v > 0x10FFFF) return 0;
  Code = v;
  return i + 1;
}

}  // namespace

namespace {

// The unescaped characters of Text written to Out, and their number. Out may be Text's own
// storage: a reference or CDATA markup is longer than the characters it stands for, so that
// the writing never overtakes the reading.
std::size_t UnescapeReferencesInto(StringView Text, Char* Out) {
  std::size_t w = 0, i = 0;
  const auto Put = [&](StringView Part) {
    std::char_traits<Char>::move(Out + w, Part.data(), Part.size());
    w += Part.size();
  };
  while (i < Text.size()) {
    // The text up to the next '&' as it stands.
    const std::size_t amp = FindAmpersand(Text, i);
    Put(Text.substr(i, amp - i));
    i = amp;
    if (i == Text.size()) break;
    bool resolved = false;
    for (const TEntity& e : Entities) {
      if (Text.substr(i, e.Text.size()) == e.Text) {
        Out[w++] = e.Ch;
        i += e.Text.size();
        resolved = true;
        break;
      }
    }
    char32_t Code = 0;
    if (resolved) {
    } else if (const std::size_t n = CharRefAt(Text.substr(i), Code); n > 0) {
      if (Code >= 0x10000) {
        Out[w++] = static_cast<Char>(0xD800 + ((Code - 0x10000) >> 10));
        Out[w++] = static_cast<Char>(0xDC00 + ((Code - 0x10000) & 0x3FF));
      } else {
        Out[w++] = static_cast<Char>(Code);
      }
      i += n;
    } else {
      Out[w++] = Text[i++];
    }
  }
  return w;
}

// XMLUnescape into Out, which may be Text's own storage (see above).
std::size_t UnescapeInto(StringView Text, Char* Out) {
  // CDATA sections stand as they are; the text around them has its references resolved.
  constexpr StringView Open = u"<![CDATA[", Close = u"]]>";
  std::size_t At = Text.find(Open);
  if (At == StringView::npos) return UnescapeReferencesInto(Text, Out);
  std::size_t w = 0, From = 0;
  while (At != StringView::npos) {
    const std::size_t End = Text.find(Close, At + Open.size());
    if (End == StringView::npos) break;  // a section without its end is no section
    w += UnescapeReferencesInto(Text.substr(From, At - From), Out + w);
    const StringView Section = Text.substr(At + Open.size(), End - At - Open.size());
    std::char_traits<Char>::move(Out + w, Section.data(), Section.size());
    w += Section.size();
    From = End + Close.size();
    At = Text.find(Open, From);
  }
  return w + UnescapeReferencesInto(Text.substr(From), Out + w);
}

// XMLUnescape of a text the caller owns, in its own storage: a text as long as the file is
// not held twice.
void XMLUnescapeInPlace(String& Text) {
  Text.resize(UnescapeInto(Text, Text.data()));
  if (Text.size() < Text.capacity() / 2) Text.shrink_to_fit();
}

}  // namespace

String XMLUnescape(StringView Text) {
  String out(Text.size(), u'\0');
  out.resize(UnescapeInto(Text, out.data()));
  return out;
}

namespace {

// Escape(); a refusal names the attribute or element (What) the text was meant for.
template <class F>
auto Named(StringView What, F&& Escape) {
  try {
    return Escape();
  } catch (EConvertError& e) {
    e.SetMessage(String(What) + u": " + e.Message());
    throw;
  }
}

// Value escaped, a refusal named as above.
String EscapedFor(StringView What, StringView Value) {
  return Named(What, [&] { return XMLEscape(Value); });
}

}  // namespace

void CheckXMLAttr(StringView Name, StringView Value) {
  Named(u"Attribute " + String(Name), [&] { CheckXMLText(Value); });
}

void CheckXMLElementText(StringView Tag, StringView Text) {
  Named(u"Element <" + String(Tag) + u">", [&] { CheckXMLText(Text); });
}

String XMLAttr(StringView Name, StringView Value) {
  return u" " + String(Name) + u"=\"" + EscapedFor(u"Attribute " + String(Name), Value) + u"\"";
}

String XMLBareAttr(StringView Name, StringView Value) {
  return u" " + String(Name) + u"=" + EscapedFor(u"Attribute " + String(Name), Value);
}

// ---- writer ----------------------------------------------------------------------------------

// The characters that the file's or stream's coding cannot hold are written as character
// references, after the escaping: a character cut to its low byte could stand for markup.
TXMLWriter::TXMLWriter(TextFile& F, String Prefix)
    : FPutLine([&F](const String& s, bool Ascii) {
        F.WriteLn(WrittenLine(s, TStreamText::CodePage, Ascii));
      }),
      FPutBytes([&F](std::string_view b) { F.WriteBytes(b); }),
      FPrefix(std::move(Prefix)),
      FCoding(TStreamText::CodePage) {}

TXMLWriter::TXMLWriter(TStream& S, String Prefix, TStreamText Coding)
    : FPutLine([&S, Coding](const String& s, bool Ascii) {
        WriteLnStream(S, WrittenLine(s, Coding, Ascii), Coding);
      }),
      FPutBytes(
          [&S](std::string_view b) { S.WriteBuffer(b.data(), static_cast<Int64>(b.size())); }),
      FPrefix(std::move(Prefix)),
      FCoding(Coding) {}

void TXMLWriter::WriteBytes(std::string_view Bytes) {
  if (!Bytes.empty()) FPutBytes(Bytes);
}

void TXMLWriter::WriteLine(StringView Line) {
  FPutLine(FPrefix + String(Line), FAscii);
}

void TXMLWriter::WriteEmptyLine() {
  FPutLine(String(), FAscii);
}

void TXMLWriter::WriteComment(StringView Text) {
  WriteLine(u"<!-- " + String(Text) + u" -->");
}

void TXMLWriter::WriteDeclaration() {
  // Without the prefix: XML takes a declaration only at the very start of the document.
  FPutLine(FCoding == TStreamText::CodePage ? u"<?xml version=\"1.0\" encoding=\"windows-1252\"?>"
           : FCoding == TStreamText::Utf8   ? u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                            : u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
           false);
}

void TXMLWriter::WriteHeader(Boolean CreateHeader, StringView Comment) {
  if (CreateHeader) WriteDeclaration();
  // Without a declaration the document names no coding (UTF-8 to XML): ASCII reads alike in
  // either, the other characters go as references.
  FAscii = !CreateHeader;
  WriteEmptyLine();
  WriteComment(String(Comment) + u" / KYT Library Set");
}

void TXMLWriter::WriteRootStart(StringView Tag, StringView DataID) {
  WriteLine(u"<" + String(Tag) + XMLAttr(u"sig", KYTXMLSignature) +
            XMLAttr(u"vers", KYTXMLVersion) + XMLAttr(u"id", DataID) + u">");
}

void TXMLWriter::WriteRootEnd(StringView Tag) {
  WriteLine(u"</" + String(Tag) + u">");
}

void TXMLWriter::WriteEmptyElement(StringView Indent, StringView Tag, StringView Attributes) {
  WriteLine(String(Indent) + u"<" + String(Tag) + String(Attributes) + u" />");
}

void TXMLWriter::WriteTextElement(StringView Indent, StringView Tag, StringView Text) {
  WriteLine(String(Indent) + u"<" + String(Tag) + u">" +
            EscapedFor(u"Element <" + String(Tag) + u">", Text) + u"</" + String(Tag) + u">");
}

// ---- reading ---------------------------------------------------------------------------------

String XMLRootID(StringView Line) {
  // The attribute text of the first start tag on the line (a declaration, a comment or an end
  // tag before it is passed over), up to its '>' outside quotes or the end of the line. Its
  // id is read as every attribute is: in double or single quotes, with blanks around '=' as
  // XML allows them. A value whose closing quote is missing is no value.
  std::size_t p = 0;
  for (;; ++p) {
    p = Line.find(u'<', p);
    if (p == StringView::npos) return {};
    if (p + 1 < Line.size() && Line[p + 1] != u'?' && Line[p + 1] != u'!' && Line[p + 1] != u'/')
      break;
  }
  std::size_t a = p + 1;
  while (a < Line.size() && !IsXMLSpace(Line[a]) && Line[a] != u'>' && Line[a] != u'/') ++a;
  std::size_t e = a, Opened = 0;
  Char Quote = 0;
  for (; e < Line.size(); ++e) {
    if (Quote != 0) {
      if (Line[e] == Quote) Quote = 0;
    } else if (Line[e] == u'"' || Line[e] == u'\'') {
      Quote = Line[e];
      Opened = e;
    } else if (Line[e] == u'>') {
      break;
    }
  }
  if (Quote != 0) e = Opened;
  return StripLTBlanks(XMLAttrValue(Line.substr(a, e - a), u"id"));
}

namespace {

// The position of the first '<' in Text that opens an element named Tag, compared without
// regard to ASCII case and by the whole name ("<tagx" does not open "tag"): the name ends at
// XML white space, '>', '/' or the end of the text. npos when there is none.
template <class C>
std::size_t FindStartTag(std::basic_string_view<C> Text, StringView Tag) {
  const auto Lower = [](auto c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char32_t>(c - 'A' + 'a') : static_cast<char32_t>(c);
  };
  for (std::size_t p = Text.find(C('<')); p != Text.npos; p = Text.find(C('<'), p + 1)) {
    const auto Name = Text.substr(p + 1, Tag.size());
    if (Name.size() != Tag.size() || !std::equal(Name.begin(), Name.end(), Tag.begin(),
                                                 [&](C a, Char b) { return Lower(a) == Lower(b); }))
      continue;
    const std::size_t After = p + 1 + Tag.size();
    if (After == Text.size() || IsXMLSpace(Text[After]) || Text[After] == C('>') ||
        Text[After] == C('/'))
      return p;
  }
  return Text.npos;
}

}  // namespace

bool IsXMLRootLine(StringView Line, StringView Tag, StringView DataID) {
  const std::size_t At = FindStartTag(Line, Tag);
  if (At == String::npos) return false;
  const String low = LowerCase(Line);
  if (low.find(LowerCase(KYTXMLSignature)) == String::npos) return false;
  if (DataID.empty()) return true;
  // The id of the element's own start tag, whatever stands before it on the line.
  return LowerCase(XMLRootID(Line.substr(At))) == LowerCase(StripLTBlanks(DataID));
}

namespace {

// The coding an XML declaration line names: true for UTF-8 (also when it names none, the XML
// default), false for the code pages the suite writes (Windows-1252, ISO-8859-1, ASCII),
// nullopt for any other coding, which the readers do not know.
std::optional<bool> DeclaresUtf8(StringView Line) {
  // The name in lower case with '_' as '-' (Python writes latin_1 and latin-1 alike).
  String Enc = LowerCase(StripLTBlanks(XMLAttrValue(Line.substr(5), u"encoding")));
  std::replace(Enc.begin(), Enc.end(), u'_', u'-');
  if (Enc.empty() || Enc == u"utf-8" || Enc == u"utf8") return true;
  for (const StringView CodePage : {u"windows-1252", u"cp1252", u"iso-8859-1", u"iso8859-1",
                                    u"latin1", u"latin-1", u"l1", u"us-ascii", u"ascii"})
    if (Enc == CodePage) return false;
  return std::nullopt;
}

}  // namespace

bool TakeXMLCoding(String& Line, bool& Utf8) {
  // A UTF-8 byte order mark, as the code page shows it or as UTF-8 reads it.
  if (Line.starts_with(u"\u00EF\u00BB\u00BF")) {
    // The rest of the line was taken one byte per character: its bytes again, read as UTF-8.
    std::string Bytes;
    for (std::size_t i = 3; i < Line.size(); ++i)
      Bytes += static_cast<char>(Line[i] <= 0xFF ? Line[i] : CharToAnsiChar(Line[i]));
    Line = Utf8OrAnsiToString(Bytes);
    Utf8 = true;
  } else if (Line.starts_with(u"\uFEFF")) {
    Line.erase(0, 1);
    Utf8 = true;
  }
  if (Line.starts_with(u"<?xml")) {
    // The declaration names the coding of the lines that follow; a document in a coding the
    // suite does not read is refused.
    const std::optional<bool> Declared = DeclaresUtf8(Line);
    if (!Declared) return false;
    Utf8 = *Declared;
  }
  return true;
}

namespace {

// The end of the start tag of Tag in the bytes of its root line: from "<Tag" (ASCII case
// ignored) to the first '>' after it (a '>' in an attribute value is written as &gt;); npos
// when it cannot be told.
std::size_t RootStartTagEnd(std::string_view Bytes, StringView Tag) {
  const std::size_t p = FindStartTag(Bytes, Tag);
  if (p == std::string_view::npos) return p;
  const std::size_t Gt = Bytes.find('>', p);
  return Gt == std::string_view::npos ? Gt : Gt + 1;
}

// Whether the bytes hold the start of Tag's start tag but not its end: its attributes go on
// over the next lines, as XML allows.
bool RootStartTagGoesOn(std::string_view Bytes, StringView Tag) {
  return FindStartTag(Bytes, Tag) != std::string_view::npos &&
         RootStartTagEnd(Bytes, Tag) == std::string_view::npos;
}

// Of the bytes of a line, the part the root search reads as text: up to the end of the start
// tag of Tag where the line holds one (the content after it, all of a document written on one
// line, is left to the element's reader), the whole line when that start tag does not end on
// it; else the line's byte order mark and declaration, which set the coding of what follows.
std::string_view RootSearchPart(std::string_view Bytes, StringView Tag) {
  if (const std::size_t End = RootStartTagEnd(Bytes, Tag); End != std::string_view::npos)
    return Bytes.substr(0, End);
  if (FindStartTag(Bytes, Tag) != std::string_view::npos) return Bytes;
  std::size_t Head = Bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  if (Bytes.substr(Head).starts_with("<?xml")) {
    const std::size_t DeclEnd = Bytes.find("?>", Head);
    Head = DeclEnd == std::string_view::npos ? Bytes.size() : DeclEnd + 2;
  }
  return Bytes.substr(0, Head);
}

}  // namespace

bool FindXMLRoot(TextFile& F, StringView Tag, StringView DataID) {
  String RootLine;
  return FindXMLRootLine(F, Tag, DataID, RootLine);
}

bool DecodeXMLLine(std::string_view Bytes, bool& Utf8, String& Line) {
  const auto Decoded = [Bytes](bool AsUtf8) {
    return AsUtf8 ? Utf8OrAnsiToString(Bytes) : AnsiToString(Bytes);
  };
  const bool Before = Utf8;
  Line = Decoded(Utf8);
  if (!TakeXMLCoding(Line, Utf8)) return false;
  // A declaration that changes the coding on its own line (a document without line breaks, or
  // with CR line ends, holds its root there) has that line read in the declared coding.
  if (Utf8 != Before) {
    Line = Decoded(Utf8);
    bool Again = Utf8;
    (void)TakeXMLCoding(Line, Again);
  }
  return true;
}

namespace {

bool HoldsNul(std::string_view Bytes) {
  return Bytes.find('\0') != std::string_view::npos;
}

// Whether bytes at the start of a document name its coding: a UTF-8 byte order mark or an XML
// declaration (Head holds at least five bytes unless the document is shorter).
bool NamesCoding(std::string_view Head) {
  return Head.starts_with("\xEF\xBB\xBF") || Head.starts_with("<?xml");
}

// The bytes of one document, from where a scan starts to the end tag of its root (the end of the
// file when no root is named), taken piece by piece as a file or stream hands them out. Only the
// document is looked at, so that a file of many documents costs each one its own bytes.
//  - Its coding, where it names none: UTF-8 as XML has it, but older files of the suite hold
//    Windows-1252 text without saying so: read as UTF-8 when it is valid UTF-8 (and not plain
//    ASCII, which reads the same either way), else in the code page.
//  - A NUL byte, which is no XML character (older writers of the suite wrote it as &#0;): such a
//    document is refused.
class TDocumentScan {
 public:
  enum TWhat { Coding, Nul };
  TDocumentScan(StringView Tag, TWhat What) : FEnd("</"), FWhat(What) {
    for (const Char c : Tag) FEnd += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  // Takes the next bytes; false once the answer is known (a byte that is no UTF-8, a NUL, or
  // the end tag).
  bool Take(std::string_view Bytes) {
    if (FTrailing) return Trail(Bytes);
    std::string Joined = FTail;
    Joined += Bytes;
    const std::size_t End = FindEndTag(Joined);
    const std::string_view Part = End == std::string::npos ? Bytes
                                                           : std::string_view(Joined).substr(
                                                                 FTail.size(), End - FTail.size());
    if (FWhat == Coding ? !FCheck.Add(Part) : (FNul = Part.find('\0') != std::string_view::npos))
      return false;
    if (End != std::string::npos) {
      if (FWhat == Coding) return false;
      // What follows the end tag up to the next element or document holds no NUL either.
      FTrailing = true;
      return Trail(std::string_view(Joined).substr(End));
    }
    FTail = Joined.substr(Joined.size() - std::min(Joined.size(), FEnd.size() - 1));
    return true;
  }
  bool Utf8() const { return FCheck.Valid() && FCheck.BeyondAscii(); }
  bool HoldsNul() const { return FNul || FTrail.HoldsNul(); }

 private:
  // Where the end tag's name ends in Text (ASCII case ignored), npos when it is not there (or
  // no tag was named: the rest of the file is the document).
  std::size_t FindEndTag(std::string_view Text) const {
    if (FEnd.size() == 2) return std::string_view::npos;
    for (std::size_t p = Text.find("</"); p != std::string_view::npos; p = Text.find("</", p + 1)) {
      if (Text.size() - p < FEnd.size()) return std::string_view::npos;
      bool Same = true;
      for (std::size_t k = 2; k < FEnd.size() && Same; ++k) {
        const char c = Text[p + k];
        Same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == FEnd[k];
      }
      if (Same) return p + FEnd.size();
    }
    return std::string_view::npos;
  }

  std::string FEnd;   // "</tag", lower case
  std::string FTail;  // the last bytes taken, where an end tag may begin
  TWhat FWhat;
  // Takes bytes after the root's end tag; false once the trail has ended or holds a NUL.
  bool Trail(std::string_view Bytes) {
    for (const char c : Bytes)
      if (!FTrail.Take(static_cast<unsigned char>(c))) return false;
    return true;
  }

  TUtf8Check FCheck;
  bool FNul = false;
  bool FTrailing = false;  // the end tag was found; the trail after it is being read
  detail::TXMLTrailScan FTrail;
};

// The document at S's position scanned; the position stays.
TDocumentScan ScanStreamDocument(TStream& S, StringView Tag, TDocumentScan::TWhat What) {
  const Int64 Start = S.Position();
  TDocumentScan Doc(Tag, What);
  std::string Block(65536, '\0');
  for (;;) {
    const Int64 n = S.Read(Block.data(), static_cast<Int64>(Block.size()));
    if (n <= 0 || !Doc.Take(std::string_view(Block.data(), static_cast<std::size_t>(n)))) break;
  }
  S.Seek(Start, soBeginning);
  return Doc;
}

// The document at F's position scanned; the position stays.
TDocumentScan ScanFileDocument(TextFile& F, StringView Tag, TDocumentScan::TWhat What) {
  TDocumentScan Doc(Tag, What);
  F.LookAhead([&Doc](std::string_view Bytes) { return Doc.Take(Bytes); });
  return Doc;
}

}  // namespace

bool UnnamedUtf8Document(TStream& S, StringView Tag) {
  const Int64 Start = S.Position();
  char Head[5] = {};
  const Int64 n = S.Read(Head, sizeof Head);
  S.Seek(Start, soBeginning);
  return !NamesCoding(std::string_view(Head, static_cast<std::size_t>(std::max<Int64>(n, 0)))) &&
         ScanStreamDocument(S, Tag, TDocumentScan::Coding).Utf8();
}

bool UnnamedUtf8Document(TextFile& F, StringView Tag) {
  while (F.Buffered().size() < 5 && F.ReadAhead()) {
  }
  return !NamesCoding(F.Buffered()) && ScanFileDocument(F, Tag, TDocumentScan::Coding).Utf8();
}

bool FindXMLRootLine(TextFile& F, StringView Tag, StringView DataID, String& RootLine) {
  // A coding named by an earlier document of the file holds for this one.
  if (!F.Utf8Input() && !F.CodingNamed() && UnnamedUtf8Document(F, Tag)) F.SetUtf8Input(true);
  while (!F.Eof()) {
    // The next line as ReadLn gives it, looked at in the buffer: of the root's start line only
    // the start tag is taken, so that the elements after it on the same line (a document that
    // XML tools write on one line) are read next.
    // A long line is read only up to the end of the root's start tag when it holds one: the
    // rest of a document written on one line is not held here.
    std::size_t Lf;
    bool Cut = false;
    while ((Lf = F.Buffered().find('\n')) == std::string_view::npos) {
      Cut = RootStartTagEnd(F.Buffered(), Tag) != std::string_view::npos;
      if (Cut || !F.ReadAhead()) break;
    }
    std::string_view B = F.Buffered();
    std::string_view Bytes = B.substr(0, Lf);
    // The bytes passed over when this is not the root's start line.
    std::size_t Skip = Lf == std::string_view::npos ? B.size() : Lf + 1;
    if (Lf != std::string_view::npos && RootStartTagGoesOn(Bytes, Tag)) {
      // A start tag over several lines is taken up to its '>' (the first one after the line).
      std::size_t Gt;
      while ((Gt = F.Buffered().find('>', Lf)) == std::string_view::npos && F.ReadAhead()) {
      }
      B = F.Buffered();
      Bytes = Gt == std::string_view::npos ? B : B.substr(0, Gt + 1);
      Skip = Bytes.size();
    } else if (Lf != std::string_view::npos && Bytes.ends_with('\r')) {
      Bytes.remove_suffix(1);
    }
    Bytes = RootSearchPart(Bytes, Tag);
    String Line;
    bool Utf8 = F.Utf8Input();
    if (!DecodeXMLLine(Bytes, Utf8, Line)) return false;
    F.SetUtf8Input(Utf8);
    if (NamesCoding(Bytes)) F.SetCodingNamed();
    if (IsXMLRootLine(Line, Tag, DataID)) {
      // The element from its start line to its end tag holds no NUL byte.
      if (ScanFileDocument(F, Tag, TDocumentScan::Nul).HoldsNul()) return false;
      RootLine = Line;
      // The start tag only; the whole line when its end cannot be told.
      const std::size_t End = RootStartTagEnd(Bytes, Tag);
      F.Consume(End != std::string_view::npos ? End : Skip);
      return true;
    }
    // What the search passes over (the declaration, comments, other elements) holds no NUL.
    if (HoldsNul(F.Buffered().substr(0, Skip))) return false;
    F.Consume(Skip);
    // The rest of a line read only in part is passed over as well.
    while (Cut) {
      const std::string_view Rest = F.Buffered();
      const std::size_t Next = Rest.find('\n');
      if (HoldsNul(Rest.substr(0, Next))) return false;
      F.Consume(Next == std::string_view::npos ? Rest.size() : Next + 1);
      Cut = Next == std::string_view::npos && F.ReadAhead();
    }
  }
  return false;
}

bool TakeXMLDeclaration(TextFile& F) {
  if (TakeUtf8ByteOrderMark(F)) F.SetCodingNamed();  // sets UTF-8
  while (F.Buffered().size() < 5 && F.ReadAhead()) {
  }
  // The document, the rest of the file, holds no NUL byte.
  if (ScanFileDocument(F, {}, TDocumentScan::Nul).HoldsNul()) return false;
  if (!F.Buffered().starts_with("<?xml")) {
    if (!F.Utf8Input() && !F.CodingNamed() && UnnamedUtf8Document(F, {})) F.SetUtf8Input(true);
    return true;
  }
  // The declaration up to its "?>" (the buffer grows until it holds it or the file ends).
  std::size_t End;
  while ((End = F.Buffered().find("?>")) == std::string_view::npos)
    if (!F.ReadAhead()) return false;
  const std::optional<bool> Utf8 = DeclaresUtf8(AnsiToString(F.Buffered().substr(0, End)));
  if (!Utf8) return false;
  F.Consume(End + 2);
  F.SetUtf8Input(*Utf8);
  F.SetCodingNamed();
  return true;
}

bool FindXMLRoot(TStream& S, StringView Tag, StringView DataID, TStreamText Coding) {
  return FindXMLRootAndCoding(S, Tag, DataID, Coding);
}

bool FindXMLRootAndCoding(TStream& S, StringView Tag, StringView DataID, TStreamText& Coding) {
  String RootLine;
  return FindXMLRootLine(S, Tag, DataID, Coding, RootLine);
}

bool FindXMLRootLine(TStream& S, StringView Tag, StringView DataID, TStreamText& Coding,
                     String& RootLine) {
  if (Coding != TStreamText::Utf8 && UnnamedUtf8Document(S, Tag)) Coding = TStreamText::Utf8;
  bool atEnd = false;
  while (!atEnd) {
    const Int64 LineStart = S.Position();
    // Of the next line (lines end at LF) the part the search reads, and where the root's start
    // tag ends in it. A long line is read only up to the end of the root's start tag when it
    // holds one (Cut): the rest of a document written on one line is not held here.
    std::string Part;
    bool Cut = false;
    bool Nul = false;  // the line holds a NUL
    atEnd = !detail::WithStreamWindow(S, [&](detail::TByteWindow& W) {
      const auto Held = [&W] { return std::string_view(W.Data(), W.Size()); };
      std::size_t Lf;
      while ((Lf = Held().find('\n')) == std::string_view::npos) {
        Cut = RootStartTagEnd(Held(), Tag) != std::string_view::npos;
        if (Cut || !W.More()) break;
      }
      if (Cut) {
        Nul = HoldsNul(Held());
        Part.assign(RootSearchPart(Held(), Tag));
        W.Consume(W.Size());
        return true;
      }
      std::string Spill;
      std::string_view Line;
      bool Ended = detail::TakeLineBytes(W, 0, Spill, Line);
      if (Ended && RootStartTagGoesOn(Line, Tag)) {
        // A start tag over several lines is taken up to the line that holds its '>'.
        std::string Lines(Line);
        for (bool Closed = false; Ended && !Closed;) {
          Ended = detail::TakeLineBytes(W, 0, Spill, Line);
          Lines += Line;
          Closed = Line.find('>') != std::string_view::npos;
        }
        Nul = HoldsNul(Lines);
        Part.assign(RootSearchPart(Lines, Tag));
        return Ended;
      }
      for (int k = 0; Ended && k < 2 && (Line.ends_with('\n') || Line.ends_with('\r')); ++k)
        Line.remove_suffix(1);
      Nul = HoldsNul(Line);
      Part.assign(RootSearchPart(Line, Tag));
      return Ended;
    });
    String line = StreamText(Part, Coding);
    bool Utf8 = Coding == TStreamText::Utf8;
    if (!TakeXMLCoding(line, Utf8)) return false;
    // A document that names a code page keeps the caller's coding (the suite's writers). One
    // that names UTF-8 on the line of its root (no line breaks, or CR line ends) has the line
    // read again as UTF-8.
    if (Utf8 && Coding != TStreamText::Utf8) {
      Coding = TStreamText::Utf8;
      line = StreamText(Part, Coding);
      (void)TakeXMLCoding(line, Utf8);
    }
    if (IsXMLRootLine(line, Tag, DataID)) {
      // The element from its start line to its end tag holds no NUL byte.
      const Int64 After = S.Position();
      S.Seek(LineStart, soBeginning);
      const bool Nul = ScanStreamDocument(S, Tag, TDocumentScan::Nul).HoldsNul();
      S.Seek(After, soBeginning);
      if (Nul) return false;
      RootLine = line;
      // Of the root's line only the start tag is taken, so that elements after it on the same
      // line (a document that XML tools write on one line) are read next.
      const std::size_t End = RootStartTagEnd(Part, Tag);
      if (End != std::string_view::npos) S.Seek(LineStart + static_cast<Int64>(End), soBeginning);
      return true;
    }
    // What the search passes over (the declaration, comments, other elements) holds no NUL;
    // the rest of a line read only in part is passed over as well.
    if (Nul) return false;
    if (Cut) {
      std::string Spill;
      std::string_view Line;
      atEnd = !detail::WithStreamWindow(S, [&](detail::TByteWindow& W) {
        const bool Ended = detail::TakeLineBytes(W, 0, Spill, Line);
        Nul = HoldsNul(Line);
        return Ended;
      });
      if (Nul) return false;
    }
  }
  return false;
}

std::unique_ptr<TStream> detail::XMLStreamCopy(TStream& S) {
  try {
    if (S.Position() < S.Size()) return nullptr;
  } catch (const EStreamError&) {
    // A pipe has neither position nor size.
  }
  auto Copy = std::make_unique<TMemoryStream>();
  const std::vector<Byte> Bytes = ReadRestOfStream(S);
  if (!Bytes.empty()) Copy->WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
  Copy->SetPosition(0);
  return Copy;
}

TXMLWriter XMLDocumentWriter(TextFile& F) {
  return TXMLWriter(F);
}
TXMLWriter XMLDocumentWriter(TStream& S) {
  return TXMLWriter(S, {}, TStreamText::CodePage);
}
bool FindXMLDocumentRoot(TextFile& F, StringView Tag, StringView DataID, TStreamText& Coding) {
  Coding = TStreamText::CodePage;
  return FindXMLRoot(F, Tag, DataID);
}
bool FindXMLDocumentRoot(TStream& S, StringView Tag, StringView DataID, TStreamText& Coding) {
  Coding = TStreamText::CodePage;
  return FindXMLRootAndCoding(S, Tag, DataID, Coding);
}
TXMLTagScanner XMLDocumentScanner(TextFile& F, TStreamText) {
  return TXMLTagScanner(F);
}
TXMLTagScanner XMLDocumentScanner(TStream& S, TStreamText Coding) {
  return TXMLTagScanner(S, Coding);
}

namespace {

// A reference or a CDATA section may stand in the text.
template <class C>
bool NeedsUnescape(std::basic_string_view<C> v) {
  for (const C c : v)
    if (c == '&' || c == '<') return true;
  return false;
}

}  // namespace

Integer ReadNextXMLTag(TextFile& F, const std::vector<String>& TagList, String& Attributes,
                       String& TagContent) {
  const Integer ix = ReadNextTagInTextFile(F, TagList, Attributes, TagContent);
  if (NeedsUnescape(StringView(TagContent))) XMLUnescapeInPlace(TagContent);
  return ix;
}

Integer ReadNextXMLTag(TStream& S, const std::vector<String>& TagList, String& Attributes,
                       String& TagContent, TStreamText Coding) {
  const Integer ix = ReadNextTagInStream(S, TagList, Attributes, TagContent, Coding);
  if (NeedsUnescape(StringView(TagContent))) XMLUnescapeInPlace(TagContent);
  return ix;
}

String XMLAttrValue(StringView Attributes, StringView Name) {
  return XMLUnescape(ScanForXMLAttrib(String(Attributes), String(Name)));
}

namespace {

template <class C>
std::optional<Integer> DecimalInteger(std::basic_string_view<C> v) {
  v = WithoutXMLSpace(v);
  std::size_t i = !v.empty() && (v[0] == '+' || v[0] == '-') ? 1 : 0;
  if (i == v.size()) return std::nullopt;
  const bool Neg = v[0] == '-';
  Int64 x = 0;
  for (; i < v.size(); ++i) {
    if (v[i] < '0' || v[i] > '9') return std::nullopt;
    x = x * 10 + (v[i] - '0');
    if (x > Int64{1} << 31) return std::nullopt;  // beyond every Integer, sign or not
  }
  if (Neg) x = -x;
  if (x > INT32_MAX) return std::nullopt;
  return static_cast<Integer>(x);
}

// The ASCII text of a number (nothing else may stand there), for from_chars.
template <class C>
std::optional<std::string> AsciiText(std::basic_string_view<C> v) {
  std::string Out;
  Out.reserve(v.size());
  for (const C c : v) {
    if (static_cast<unsigned>(c) >= 0x80) return std::nullopt;
    Out += static_cast<char>(c);
  }
  return Out;
}

// Whether Text is Word (lower case) without regard to the case of letters.
bool IsWord(std::string_view Text, std::string_view Word) {
  if (Text.size() != Word.size()) return false;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i] >= 'A' && Text[i] <= 'Z' ? static_cast<char>(Text[i] + 32) : Text[i];
    if (c != Word[i]) return false;
  }
  return true;
}

std::optional<Double> NumberOfAscii(std::string_view v) {
  const bool Signed = !v.empty() && (v[0] == '+' || v[0] == '-');
  const bool Neg = Signed && v[0] == '-';
  const std::string_view Body = Signed ? v.substr(1) : v;
  if (Body.empty()) return std::nullopt;
  const char First = Body[0];
  if (!((First >= '0' && First <= '9') || First == '.')) {
    if (IsWord(Body, "nan")) return std::numeric_limits<Double>::quiet_NaN();
    if (IsWord(Body, "inf") || IsWord(Body, "infinity"))
      return Neg ? -std::numeric_limits<Double>::infinity()
                 : std::numeric_limits<Double>::infinity();
    return std::nullopt;
  }
  // Digits, an optional point and exponent, as from_chars takes them.
  Double x = 0.0;
  const char* const End = Body.data() + Body.size();
  const auto r = std::from_chars(Body.data(), End, x, std::chars_format::general);
  if (r.ptr != End) return std::nullopt;
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond the Doubles is refused; below the subnormals is zero.
    const std::string Text(Body);
    const Double Near = std::strtod(Text.c_str(), nullptr);
    if (!std::isfinite(Near)) return std::nullopt;
    x = Near;
  } else if (r.ec != std::errc()) {
    return std::nullopt;
  }
  return Neg ? -x : x;
}

}  // namespace

std::optional<Integer> XMLIntegerText(StringView Text) {
  if (NeedsUnescape(Text)) return DecimalInteger(StringView(XMLUnescape(Text)));
  return DecimalInteger(Text);
}

std::optional<Integer> XMLIntegerText(std::string_view Bytes) {
  if (NeedsUnescape(Bytes)) {
    String Wide(Bytes.size(), u'\0');
    for (std::size_t i = 0; i < Bytes.size(); ++i) Wide[i] = static_cast<unsigned char>(Bytes[i]);
    return XMLIntegerText(StringView(Wide));
  }
  return DecimalInteger(Bytes);
}

std::optional<Cardinal> XMLHexText(StringView Text) {
  const String Plain = NeedsUnescape(Text) ? XMLUnescape(Text) : String(Text);
  const StringView v = WithoutXMLSpace(StringView(Plain));
  if (v.empty() || v.size() > 8) return std::nullopt;
  Cardinal x = 0;
  for (const Char c : v) {
    unsigned d;
    if (c >= u'0' && c <= u'9')
      d = c - u'0';
    else if (c >= u'a' && c <= u'f')
      d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
      d = c - u'A' + 10;
    else
      return std::nullopt;
    x = x * 16 + d;
  }
  return x;
}

std::optional<Double> XMLNumberText(StringView Text) {
  const String Plain = NeedsUnescape(Text) ? XMLUnescape(Text) : String(Text);
  const auto Ascii = AsciiText(WithoutXMLSpace(StringView(Plain)));
  if (!Ascii) return std::nullopt;
  return NumberOfAscii(*Ascii);
}

std::optional<Double> XMLNumberText(std::string_view Bytes) {
  if (NeedsUnescape(Bytes)) {
    String Wide(Bytes.size(), u'\0');
    for (std::size_t i = 0; i < Bytes.size(); ++i) Wide[i] = static_cast<unsigned char>(Bytes[i]);
    return XMLNumberText(StringView(Wide));
  }
  return NumberOfAscii(WithoutXMLSpace(Bytes));
}

namespace detail {

bool TXMLTrailScan::Take(char32_t c) {
  if (c == 0) {
    FNul = true;
    return false;
  }
  switch (FState) {
    case Markup:  // the rest of an end tag or of a declaration such as <!DOCTYPE ...>
      if (c == '>') FState = Misc;
      return true;
    case Misc:
      if (c == '<') FState = Open;
      return true;
    case Open:
      if (c == '!') {
        FState = Bang;
      } else if (c == '?') {
        FState = PiName;
        FPiName.clear();
        FQuestion = false;
      } else {
        return false;  // an element starts: the trail has ended
      }
      return true;
    case Bang:
    case BangDash:
      if (c == '-' && FState == BangDash) {
        FState = Comment;
        FDashes = 0;
      } else {
        FState = c == '>' ? Misc : c == '-' ? BangDash : Markup;
      }
      return true;
    case Comment:
      if (c == '>' && FDashes >= 2) FState = Misc;
      FDashes = c == '-' ? FDashes + 1 : 0;
      return true;
    case PiName:
      // "<?xml" and a blank or '?': the declaration of the next document.
      if (FPiName.size() < 3) {
        FPiName += static_cast<char>(c < 0x80 ? c : '_');
      } else {
        if (FPiName == "xml" && (IsXMLSpace(c) || c == '?')) return false;
        FState = Pi;
      }
      [[fallthrough]];
    case Pi:
      if (c == '>' && FQuestion) FState = Misc;
      FQuestion = c == '?';
      return true;
  }
  return true;
}

}  // namespace detail

}  // namespace kyt
