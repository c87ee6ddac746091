// HTML support of the foundation: the template producer THtmlProducer, a word counter for
// HTML text, the directory part of an HTTP address, percent-encoding of URL text and a few
// entity and page helpers. Positions are 1-based.
#pragma once

#include <functional>
#include <memory>

#include "core/KYT_kytbase.h"
#include "platform/classes/classes.h"
#include "platform/classes/streams.h"

namespace kyt {

// Handler of a placeholder: TagName is the placeholder's name in lower case, Params the text
// after the name without leading and trailing blanks; Replacement enters holding the whole
// placeholder text and leaves holding the text to put in its place.
using TOnHTMLTagEvent = std::function<void(TObject* Sender, const String& TagName,
                                           const String& Params, String& Replacement)>;

// Produces HTML from a template by replacing its placeholders. A placeholder is "<#" followed
// by a name, optional parameters after a blank, and '>' (the first '>' after the '<'; when
// there is none, the placeholder runs to the end of the template and its last character
// stands in for the '>'). Placeholders do not nest and a replacement is not scanned again;
// without a handler the output equals the template.
class THtmlProducer : public TComponent {
 public:
  KYT_CLASSNAME(THtmlProducer)
  explicit THtmlProducer(TComponent* AOwner = nullptr);
  ~THtmlProducer() override;

  const String& Template() const { return FTemplate; }
  void SetTemplate(const String& Value) { FTemplate = Value; }
  const String& ConvertedHTML() const { return FConvertedHTML; }
  TOnHTMLTagEvent OnHTMLTag;

  // Converts the template; the result also stays in ConvertedHTML.
  String Convert();
  // A new string stream (Windows-1252 bytes) holding ConvertedHTML at position 0, a character
  // beyond Windows-1252 as its decimal character reference ("&#20013;", "&#128512;" for a
  // character beyond 16 bits). The producer owns it; it stays valid until the next call or the
  // producer's destruction.
  TStringStream* ConvertedHTMLAsStream();
  // Reads the template from a text file, each line followed by CR LF: UTF-8 when the file
  // begins with a UTF-8 BOM (dropped) or is valid UTF-8, else Windows-1252 (EInOutError when
  // the file cannot be opened or read, the template then unchanged).
  void ReadTemplateFromFile(const String& FName);
  // The whole stream from position 0, every two bytes one little-endian 16-bit character.
  void ReadTemplateFromStream(TStream& InStream);
  // Writes ConvertedHTML to a text file (Windows-1252), characters beyond it as decimal
  // character references as above (EInOutError on failure).
  void WriteConvertedHTMLToFile(const String& FName);

 private:
  String FTemplate;
  Integer FSPos = 0;
  String FConvertedHTML;
  std::unique_ptr<TStringStream> FStrStream;
};

// Words of a piece of HTML outside its tags: runs of at least 2 characters between members of
// WordSeps (a character above 255 is never a separator); with NoNumbers runs beginning with a
// digit do not count. '<' starts a tag and '>' ends it; InTag carries that state from one
// piece of a document to the next.
Integer CountWordsHTML(const String& Text, bool NoNumbers, bool& InTag);
// The text after "http://" (found ignoring case; only the first occurrence is removed) up to
// and including its last '/'. The empty text when no '/' remains.
String ExtractHTTPPath(const String& Text);
// Each of the 20 characters ! * ' ( ) ; : @ & = + $ , / ? % # [ ] and the blank becomes '%'
// and two upper-case hexadecimal digits; all other characters stay.
String URLEncode(const String& Text);
// One decoding pass: '%' with two hexadecimal digits becomes the character of that code
// (0..255); anything else, '+' and a '%' without two digits included, stays.
String URLDecode(const String& Text);

// ---- entity and page helpers --------------------------------------------------------------

// The HTML text of one character: "&amp;", "&lt;", "&gt;", "&quot;" for & < > ", the entity
// of HTMLLat1Entities for the codes 160..255, the character itself otherwise.
String AnsiToHTMLEntity(Char c);
// Every character through AnsiToHTMLEntity.
String MakeStringHTMLCompatible(const String& Text);
// The character of one entity reference, given with or without '&' and ';': a name of
// HTMLLat1Entities, amp, lt, gt, quot, apos (names compared exactly), "#n" (decimal) or "#xh"
// (hexadecimal) with a code of 1..65535. The text is returned unchanged when it is none of
// these.
String HTMLEntityToAnsi(const String& Entity);
// Every complete reference "&...;" that HTMLEntityToAnsi knows replaced by its character, in
// one pass ("&amp;lt;" gives "&lt;"); others stay.
String ResolveHTMLEntities(const String& Text);
// The start of an HTML 4.01 page, lines ending with CR LF: the document type, <html>, <head>,
// <title>Title</title>, <meta> lines for a non-empty Author and Description, a stylesheet
// <link> for a non-empty StyleSheet, </head>, and <body> when OpenBody. Texts are made HTML
// compatible.
String DefaultHTMLHead(const String& Title, const String& Author, const String& Description,
                       const String& StyleSheet, bool OpenBody);
// The end of a page: "</body>" (when CloseBody) and "</html>", each followed by CR LF.
String DefaultHTMLFoot(bool CloseBody);
// The text between the end of the <body ...> start tag and the </body> end tag (ASCII case
// ignored); from the start when there is no body tag, to the end when there is no end tag.
String ExtractHTMLBody(const String& Text);
// Plain text of an HTML body: tags are removed, runs of blanks, TABs, CRs and LFs become one
// blank, <br> and the ends of p, div, h1..h6, li, tr, table and pre elements become CR LF,
// the end of a td or th cell becomes CellSep, entity references are resolved, and blanks at
// the start and end of each line are removed.
String ConvertHTMLBodyToText(const String& Body, Char CellSep);

}  // namespace kyt
