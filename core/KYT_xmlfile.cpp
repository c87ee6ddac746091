// The shared XML writer and reading helpers.
#include "core/KYT_xmlfile.h"

#include "core/KYT_streams.h"
#include "core/KYT_stringl.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"

namespace kyt {

namespace {

struct TEntity {
  Char Ch;
  StringView Text;
};
constexpr TEntity Entities[] = {
    {u'&', u"&amp;"}, {u'<', u"&lt;"}, {u'>', u"&gt;"}, {u'"', u"&quot;"}};

}  // namespace

String XMLEscape(StringView Text) {
  String out;
  out.reserve(Text.size());
  for (Char c : Text) {
    StringView repl;
    for (const TEntity& e : Entities)
      if (e.Ch == c) repl = e.Text;
    if (repl.empty())
      out += c;
    else
      out += repl;
  }
  return out;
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

String XMLUnescape(StringView Text) {
  String out;
  out.reserve(Text.size());
  std::size_t i = 0;
  while (i < Text.size()) {
    // The text up to the next '&' as it stands.
    const std::size_t amp = FindAmpersand(Text, i);
    out.append(Text.substr(i, amp - i));
    i = amp;
    if (i == Text.size()) break;
    bool resolved = false;
    for (const TEntity& e : Entities) {
      if (Text.substr(i, e.Text.size()) == e.Text) {
        out += e.Ch;
        i += e.Text.size();
        resolved = true;
        break;
      }
    }
    if (!resolved) out += Text[i++];
  }
  return out;
}

String XMLAttr(StringView Name, StringView Value) {
  return u" " + String(Name) + u"=\"" + XMLEscape(Value) + u"\"";
}

String XMLBareAttr(StringView Name, StringView Value) {
  return u" " + String(Name) + u"=" + XMLEscape(Value);
}

// ---- writer ----------------------------------------------------------------------------------

TXMLWriter::TXMLWriter(TextFile& F, String Prefix)
    : FPutLine([&F](const String& s) { F.WriteLn(s); }),
      FPutBytes([&F](std::string_view b) { F.WriteBytes(b); }),
      FPrefix(std::move(Prefix)) {}

TXMLWriter::TXMLWriter(TStream& S, String Prefix, TStreamText Coding)
    : FPutLine([&S, Coding](const String& s) { WriteLnStream(S, s, Coding); }),
      FPutBytes(
          [&S](std::string_view b) { S.WriteBuffer(b.data(), static_cast<Int64>(b.size())); }),
      FPrefix(std::move(Prefix)) {}

void TXMLWriter::WriteBytes(std::string_view Bytes) {
  if (!Bytes.empty()) FPutBytes(Bytes);
}

void TXMLWriter::WriteLine(StringView Line) {
  FPutLine(FPrefix + String(Line));
}

void TXMLWriter::WriteEmptyLine() {
  FPutLine(String());
}

void TXMLWriter::WriteComment(StringView Text) {
  WriteLine(u"<!-- " + String(Text) + u" -->");
}

void TXMLWriter::WriteHeader(Boolean CreateHeader, StringView Comment) {
  if (CreateHeader) WriteLine(u"<?xml version=\"1.0\"?>");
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
  WriteLine(String(Indent) + u"<" + String(Tag) + u">" + XMLEscape(Text) + u"</" + String(Tag) +
            u">");
}

// ---- reading ---------------------------------------------------------------------------------

String XMLRootID(StringView Line) {
  // The attribute must stand on its own (after a blank or a tab), so that a name that merely
  // ends in "id" is not taken for it.
  const String low = LowerCase(Line);
  std::size_t p = 0;
  while ((p = low.find(u"id=\"", p)) != String::npos) {
    if (p > 0 && (low[p - 1] == u' ' || low[p - 1] == u'\t')) break;
    ++p;
  }
  if (p == String::npos) return {};
  const std::size_t start = p + 4;
  const std::size_t end = Line.find(u'"', start);
  if (end == StringView::npos) return {};
  return StripLTBlanks(XMLUnescape(Line.substr(start, end - start)));
}

bool IsXMLRootLine(StringView Line, StringView Tag, StringView DataID) {
  const String low = LowerCase(Line);
  if (low.find(u"<" + LowerCase(Tag)) == String::npos) return false;
  if (low.find(LowerCase(KYTXMLSignature)) == String::npos) return false;
  if (DataID.empty()) return true;
  return LowerCase(XMLRootID(Line)) == LowerCase(StripLTBlanks(DataID));
}

bool FindXMLRoot(TextFile& F, StringView Tag, StringView DataID) {
  while (!F.Eof())
    if (IsXMLRootLine(F.ReadLn(), Tag, DataID)) return true;
  return false;
}

bool FindXMLRoot(TStream& S, StringView Tag, StringView DataID, TStreamText Coding) {
  bool atEnd = false;
  while (!atEnd) {
    // Lines end at LF; a CR in front of it stays at the line's end, where it does no harm.
    const String line = ReadLnStream(S, atEnd, 0, Coding);
    if (IsXMLRootLine(line, Tag, DataID)) return true;
  }
  return false;
}

TXMLWriter XMLDocumentWriter(TextFile& F) {
  return TXMLWriter(F);
}
TXMLWriter XMLDocumentWriter(TStream& S) {
  return TXMLWriter(S, {}, TStreamText::CodePage);
}
bool FindXMLDocumentRoot(TextFile& F, StringView Tag, StringView DataID) {
  return FindXMLRoot(F, Tag, DataID);
}
bool FindXMLDocumentRoot(TStream& S, StringView Tag, StringView DataID) {
  return FindXMLRoot(S, Tag, DataID, TStreamText::CodePage);
}
TXMLTagScanner XMLDocumentScanner(TextFile& F) {
  return TXMLTagScanner(F);
}
TXMLTagScanner XMLDocumentScanner(TStream& S) {
  return TXMLTagScanner(S, TStreamText::CodePage);
}

Integer ReadNextXMLTag(TextFile& F, const std::vector<String>& TagList, String& Attributes,
                       String& TagContent) {
  const Integer ix = ReadNextTagInTextFile(F, TagList, Attributes, TagContent);
  TagContent = XMLUnescape(TagContent);
  return ix;
}

Integer ReadNextXMLTag(TStream& S, const std::vector<String>& TagList, String& Attributes,
                       String& TagContent, TStreamText Coding) {
  const Integer ix = ReadNextTagInStream(S, TagList, Attributes, TagContent, Coding);
  TagContent = XMLUnescape(TagContent);
  return ix;
}

String XMLAttrValue(StringView Attributes, StringView Name) {
  return XMLUnescape(ScanForXMLAttrib(String(Attributes), String(Name)));
}

}  // namespace kyt
