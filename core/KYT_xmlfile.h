// The suite's XML files: one writer and one set of reading helpers that every XML format of
// the suite uses, so that they all lay out, escape and find their elements the same way.
//
// A file looks like this, line by line (every line but the declaration and the empty one may
// carry a prefix of blanks that the format chooses):
//
//   <?xml version="1.0" encoding="windows-1252"?>  (when the caller asks for the header)
//                                                  (an empty line)
//   <!-- TCustomTextLabel / KYT Library Set -->    (a comment naming the writer)
//   <custtextlbl sig="KYTLibSet" vers="1.0" id="L1">
//     <posxy x=" 1.000E+0002" y=" 1.000E+0001" />  (child elements, one per line)
//     <caption>text</caption>
//   </custtextlbl>
//
// Texts and attribute values are written with &, <, > and " escaped as &amp; &lt; &gt; &quot;,
// and TAB, LF and CR as character references (&#9;; an attribute value would turn them into
// blanks). The characters XML 1.0 does not have, not even as a reference - the control
// characters U+0000 .. U+001F other than TAB, LF and CR, the halves of a surrogate pair that is
// not whole, U+FFFE and U+FFFF - are refused: the escaping raises EConvertError naming the
// character (U+XXXX), its place in the text and the attribute or element it was meant for, so
// that no file holds what XML tools refuse (U+007F .. U+009F are XML characters and are kept).
// The file is Windows-1252 text
// and says so in its declaration (a stream of TStreamText::LowByte holds ISO-8859-1 and says
// that); a character the coding cannot hold is written as a character reference (&#9788;, one
// for a whole surrogate pair). A file written without the declaration names no coding, which
// XML reads as UTF-8: it holds ASCII only, every other character as its reference. Files of
// older writers may hold references to the refused characters (&#1;, &#0;): the suite's readers
// still take them back. The reading helpers resolve the four, &apos; and
// every character reference again. A text written without escaping (by an older writer) still reads
// back: an ampersand that starts none of these stays as it is. A file without a byte order mark or
// declaration is read as UTF-8 when its bytes are valid UTF-8, else (an older file of the suite) as
// Windows-1252. Element and attribute names are compared without regard to case, data identifiers
// without regard to case and surrounding blanks. Reading takes the text tag by tag with the tag
// scanners of KYT_streams; the helpers here add the root search and the unescaping.
#pragma once

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/KYT_kytbase.h"
#include "core/KYT_streams.h"

namespace kyt {

// The signature and format version in the root element's start tag.
inline constexpr const char16_t* KYTXMLSignature = u"KYTLibSet";
inline constexpr const char16_t* KYTXMLVersion = u"1.0";

// Text with &, <, > and " replaced by &amp; &lt; &gt; &quot;, and TAB, LF and CR by their
// character references (see above). A character XML 1.0 does not have raises EConvertError
// naming it (U+XXXX) and its position; XMLAttr, XMLBareAttr and TXMLWriter::WriteTextElement add
// the attribute's or element's name. The writers check their texts (CheckXMLText) before the
// first line: a refusal leaves the caller's stream or open file as it was, and a file opened
// with TextFile::Rewrite keeps its previous content.
String XMLEscape(StringView Text);
// Raise what XMLEscape(Text), XMLAttr(Name, Value) and TXMLWriter::WriteTextElement(.., Tag,
// Text) raise for a character XML 1.0 does not have, without composing the escaped text. A
// writer into a caller's stream or open file checks its texts so before its first line: a text
// it refuses leaves the stream or file as it was. The byte form takes a Windows-1252 text.
void CheckXMLText(StringView Text);
void CheckXMLText(std::string_view Bytes);
void CheckXMLAttr(StringView Name, StringView Value);
void CheckXMLElementText(StringView Tag, StringView Text);
// Line with every character that Coding cannot hold (CodePage: the characters Windows-1252
// defines; LowByte: U+0000 .. U+00FF) written as a character reference, a surrogate pair as one.
// The writer's last step, after the escaping.
String XMLCharRefsOutside(StringView Line, TStreamText Coding);
// &amp; &lt; &gt; &quot; &apos; and the character references "&#digits;" and "&#xhex;" (up to
// U+10FFFF; beyond U+FFFF as a surrogate pair) resolved, from left to right in one pass; every
// other '&' is kept.
String XMLUnescape(StringView Text);

// Attribute texts for a start tag: ` Name="Value"` and ` Name=Value`, the value escaped. XML
// wants every attribute value in quotes: the suite's writers use XMLAttr; an unquoted value
// (written by older writers) is still read.
String XMLAttr(StringView Name, StringView Value);
String XMLBareAttr(StringView Name, StringView Value);

// Writes the lines of one XML element into an open text file or into a stream at its position
// (WriteLnStream: one byte per character, as Coding says, a character outside the coding as its
// character reference); lines end in CR LF. Errors of the file or stream pass to the caller.
class TXMLWriter {
 public:
  // Prefix: the text written in front of every line but the empty one.
  explicit TXMLWriter(TextFile& F, String Prefix = {});
  explicit TXMLWriter(TStream& S, String Prefix = {}, TStreamText Coding = TStreamText::LowByte);

  // Prefix + Line + line end.
  void WriteLine(StringView Line);
  void WriteEmptyLine();
  // <!-- Text -->
  void WriteComment(StringView Text);
  // <?xml version="1.0" encoding="windows-1252"?> (a LowByte stream: encoding="ISO-8859-1"),
  // without the prefix (XML takes a declaration only at the very start).
  void WriteDeclaration();
  // The declaration, when CreateHeader is true; then the empty line and the comment
  // "<!-- Comment / KYT Library Set -->". Without the declaration the lines after it hold ASCII
  // only, every other character as its reference, so that every XML reader reads them alike.
  void WriteHeader(Boolean CreateHeader, StringView Comment);
  // <Tag sig="KYTLibSet" vers="1.0" id="DataID">
  void WriteRootStart(StringView Tag, StringView DataID);
  // </Tag>
  void WriteRootEnd(StringView Tag);
  // Indent + <Tag Attributes /> (Attributes as built by XMLAttr / XMLBareAttr).
  void WriteEmptyElement(StringView Indent, StringView Tag, StringView Attributes);
  // Indent + <Tag>escaped Text</Tag>
  void WriteTextElement(StringView Indent, StringView Tag, StringView Text);
  // Bytes as they go to the file or stream, without prefix or line end: for lines of ASCII
  // text (the same bytes in the code page and as low bytes) that a writer formats itself.
  void WriteBytes(std::string_view Bytes);

 private:
  // writes one line and its line end, characters beyond ASCII as references when Ascii is set
  std::function<void(const String&, bool Ascii)> FPutLine;
  std::function<void(std::string_view)> FPutBytes;  // writes bytes as they are
  String FPrefix;
  TStreamText FCoding;  // how characters become bytes (a text file: CodePage)
  bool FAscii = false;  // no declaration was written: ASCII only
};

// True when Line is the start line of the root element Tag with the suite's signature and,
// when DataID is not empty, with an id equal to DataID (case and surrounding blanks ignored).
bool IsXMLRootLine(StringView Line, StringView Tag, StringView DataID);
// The id value of a root start line: the text after the quote of id=" (or id=') up to the next
// such quote, unescaped and without surrounding blanks; empty when there is none.
String XMLRootID(StringView Line);

// Read whole lines until one is the root start line described above; true when found (the
// next read starts after the root's start tag, so that elements on the same line are read),
// false at the end of the file or stream, false
// for a declaration of a coding the readers do not know, and false when a NUL byte stands in
// what the search passes over, in the element or after its end tag up to the next element or
// document (TXMLTrailScan): XML has no such character (older writers wrote it as &#0;). A UTF-8
// byte order mark or a declaration of UTF-8 (or of no coding, the XML default) makes the lines
// after it read as UTF-8 (TextFile::SetUtf8Input, TStreamText::Utf8); a declaration of the code
// pages the suite writes keeps the file's or the caller's coding. A document that starts with
// neither (in a file not yet read as UTF-8 whose earlier documents named no coding either,
// TextFile::CodingNamed) is read as UTF-8 when its bytes up to the root's end tag are valid
// UTF-8 beyond ASCII, else in the file's or the caller's coding (older files of the suite). A
// stream's bytes are taken as Coding says; FindXMLRootAndCoding hands back the coding the stream's
// document is read in from then on.
bool FindXMLRoot(TextFile& F, StringView Tag, StringView DataID);
bool FindXMLRoot(TStream& S, StringView Tag, StringView DataID,
                 TStreamText Coding = TStreamText::LowByte);
bool FindXMLRootAndCoding(TStream& S, StringView Tag, StringView DataID, TStreamText& Coding);
// What the readers above do with one line before the root: a byte order mark at its start is
// taken off and sets Utf8, an XML declaration sets Utf8 to whether it names UTF-8. False for a
// declaration of a coding the readers do not know.
bool TakeXMLCoding(String& Line, bool& Utf8);

// For readers that scan a text file from its start without FindXMLRoot: takes a UTF-8 byte
// order mark and an XML declaration standing at the file's position and reads the rest of the
// file as they say (UTF-8 when the declaration names it or no coding, the code page for the
// codings the suite writes; without either, as FindXMLRoot tells it), as FindXMLRoot does. False
// for a coding the readers do not know and for a rest of the file that holds a NUL byte.
bool TakeXMLDeclaration(TextFile& F);

// A document of a format whose files are Windows-1252 text, written to or read from a text file
// or a stream: in a stream it holds the bytes of the file (TStreamText::CodePage), so that names,
// identifiers and comments come back unchanged from either. One overload per source, for
// readers and writers written once for both. FindXMLDocumentRoot gives the coding in which the
// rest of the document is read (UTF-8 where it declares so), for XMLDocumentScanner (a text
// file knows it itself).
TXMLWriter XMLDocumentWriter(TextFile& F);
TXMLWriter XMLDocumentWriter(TStream& S);
bool FindXMLDocumentRoot(TextFile& F, StringView Tag, StringView DataID, TStreamText& Coding);
bool FindXMLDocumentRoot(TStream& S, StringView Tag, StringView DataID, TStreamText& Coding);
TXMLTagScanner XMLDocumentScanner(TextFile& F, TStreamText Coding);
TXMLTagScanner XMLDocumentScanner(TStream& S, TStreamText Coding);

// The next tag of an open text file or stream, as ReadNextTagInTextFile / ReadNextTagInStream
// read it (index in TagList, last entry for any other tag), with the content unescaped.
// Attribute values are unescaped when they are taken out with XMLAttrValue.
Integer ReadNextXMLTag(TextFile& F, const std::vector<String>& TagList, String& Attributes,
                       String& TagContent);
Integer ReadNextXMLTag(TStream& S, const std::vector<String>& TagList, String& Attributes,
                       String& TagContent, TStreamText Coding = TStreamText::LowByte);
// The unescaped value of attribute Name in an attribute text (ScanForXMLAttrib).
String XMLAttrValue(StringView Attributes, StringView Name);

// XML white space (blank, TAB, LF, CR), and a text without it at both ends.
template <class C>
constexpr bool IsXMLSpace(C c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
template <class C>
std::basic_string_view<C> WithoutXMLSpace(std::basic_string_view<C> v) {
  while (!v.empty() && IsXMLSpace(v.front())) v.remove_prefix(1);
  while (!v.empty() && IsXMLSpace(v.back())) v.remove_suffix(1);
  return v;
}

// The values of an element's text or an attribute value, checked: XML white space (blank, TAB,
// LF, CR) around the value is allowed and character references are resolved; nullopt for any
// other text, so that a reader refuses it instead of taking a part or a wrapped value.
// XMLIntegerText: a whole decimal integer, optional sign, in the Integer range.
std::optional<Integer> XMLIntegerText(StringView Text);
std::optional<Integer> XMLIntegerText(std::string_view Bytes);  // ASCII bytes as they stand
// XMLHexText: one to eight hexadecimal digits, as the bit pattern of a 32-bit value.
std::optional<Cardinal> XMLHexText(StringView Text);
// XMLNumberText: a decimal number with an optional fraction and exponent that lies within the
// Double range (a magnitude below the smallest subnormal reads as zero), or one of the words
// NAN, INF, -INF, +INF, INFINITY, -INFINITY, +INFINITY (any case).
std::optional<Double> XMLNumberText(StringView Text);
std::optional<Double> XMLNumberText(std::string_view Bytes);  // ASCII bytes as they stand

namespace detail {

// Reads the attribute values of one element into fields, checked: a value that is not of its
// form (XMLIntegerText within the field's type, XMLHexText, XMLNumberText) marks the element as
// one that cannot be taken. A missing or empty attribute leaves the field as it is, as files of
// older writers without it read. The element readers of the suite share it.
class TAttrFields {
 public:
  explicit TAttrFields(const String& Attrs) : FAttrs(Attrs) {}
  bool Ok() const { return FOk; }
  template <class T>
  void Decimal(const String& Name, T& Field) {
    const String v = XMLAttrValue(FAttrs, Name);
    if (v.empty()) return;
    const std::optional<Integer> x = XMLIntegerText(v);
    if (!x || *x < std::numeric_limits<T>::min() || *x > std::numeric_limits<T>::max())
      FOk = false;
    else
      Field = static_cast<T>(*x);
  }
  // Prefix (such as "$") may stand before the digits.
  void Hex(const String& Name, TColor& Field, StringView Prefix = {}) {
    String v = XMLAttrValue(FAttrs, Name);
    if (v.empty()) return;
    if (!Prefix.empty() && StringView(v).substr(0, Prefix.size()) == Prefix)
      v.erase(0, Prefix.size());
    const std::optional<Cardinal> x = XMLHexText(v);
    if (!x)
      FOk = false;
    else
      Field = static_cast<TColor>(*x);
  }
  // A comma stands for the point, as older writers wrote it.
  void Number(const String& Name, Double& Field) {
    String v = XMLAttrValue(FAttrs, Name);
    if (v.empty()) return;
    if (v.find(u'.') == String::npos) std::replace(v.begin(), v.end(), u',', u'.');
    const std::optional<Double> x = XMLNumberText(v);
    if (!x)
      FOk = false;
    else
      Field = *x;
  }

 private:
  const String& FAttrs;
  bool FOk = true;
};

// What follows a root element's end tag, taken character by character from just after the
// end tag's name: the rest of that tag, then white space, comments, processing instructions and
// declarations, up to the start of the next element or of the next document's XML declaration.
// A NUL byte there is no XML character: the document holding it is refused.
class TXMLTrailScan {
 public:
  // AfterEndTag: the scan starts after the end tag's '>' instead of after its name.
  explicit TXMLTrailScan(bool AfterEndTag = false) : FState(AfterEndTag ? Misc : Markup) {}
  // False once the answer is known (a NUL, or the trail has ended).
  bool Take(char32_t c);
  bool HoldsNul() const { return FNul; }
  // Takes the characters of Text until the answer is known; true when it holds a NUL.
  template <class C>
  bool HoldsNulIn(std::basic_string_view<C> Text) {
    for (const C c : Text)
      if (!Take(static_cast<char32_t>(static_cast<std::make_unsigned_t<C>>(c)))) break;
    return FNul;
  }

 private:
  enum TState { Markup, Misc, Open, Bang, BangDash, Comment, PiName, Pi };
  TState FState;
  int FDashes = 0;         // '-' in a row within a comment
  bool FQuestion = false;  // the last character of a processing instruction was '?'
  std::string FPiName;     // the first characters after "<?"
  bool FNul = false;
};

}  // namespace detail

}  // namespace kyt
