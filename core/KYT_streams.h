// Streams unit of the foundation: values and lines on any TStream, the mixed binary and text
// file stream TMixedFStream, and the scanning of XML tags in streams and text files.
//
// Binary values are written and read in the little-endian in-memory layout of the processor:
// Extended 10 bytes (the 80-bit x87 format), Double 8, Single 4, 32-bit integers 4, Byte 1,
// without header or length. Text goes one byte per character: writing keeps the low 8 bits of
// each character, reading makes each byte the character of that code. All routines work from
// the stream's current position and leave the stream right after the last byte they read or
// wrote. Readers treat a failed read as the end of the stream and never read past it: a line,
// tag or element that runs to the end of the data ends there.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/KYT_kytbase.h"
#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/classes/textfile.h"

namespace kyt {

namespace detail {
class TByteWindow;  // a buffer over a text file, stream or text (KYT_streams_detail.h)
}

// ---- values and lines on streams ------------------------------------------------------------

// How the text routines that offer the choice turn characters into stream bytes and back.
// LowByte, the rule of every stream routine unless its caller chooses otherwise: the low 8 bits
// of each character are written, and each byte read becomes the character of that code.
// CodePage: the bytes of a text file, in the system code page (Windows-1252): a character the
// code page cannot hold is written as one '?' (a character beyond U+FFFF, two code units, too),
// and each byte read becomes the code page's
// character. A format that is both a text file and a stream uses CodePage on the stream, so
// that both forms hold the same bytes and read back alike.
// Utf8: UTF-8 bytes, for a document that declares UTF-8 (or begins with its byte order mark):
// characters are written as UTF-8; bytes read are taken as UTF-8 where they are well-formed
// UTF-8, else as Windows-1252 (as TextFile::SetUtf8Input reads them).
enum class TStreamText { LowByte, CodePage, Utf8 };

// Text one byte per character, in blocks of at most 4096 bytes; WriteLnStream adds CR LF.
// A stream that refuses bytes raises EWriteError.
void WriteStringStream(TStream& Stream, const String& Text,
                       TStreamText Coding = TStreamText::LowByte);
void WriteLnStream(TStream& Stream, const String& Text, TStreamText Coding = TStreamText::LowByte);
void WriteExtendedToStream(TStream& Stream, Extended x);  // 10 bytes
void WriteDoubleToStream(TStream& Stream, Double x);      // 8 bytes
void WriteSingleToStream(TStream& Stream, Single x);      // 4 bytes
void WriteLongintToStream(TStream& Stream, LongInt n);    // 4 bytes

// Reads one line. LineEndMode says what ends it: 0 LF, 1 CR, 2 CR or LF, 3 a CR right after
// an LF, 4 an LF right after a CR, other values nothing (the rest of the stream is one line).
// When the line end was read, up to two trailing CR/LF characters are removed and
// EndOfStream is false (even when no byte is left). When the stream ended first, EndOfStream
// is true and the line is returned as read. Coding says how bytes become characters.
String ReadLnStream(TStream& Stream, bool& EndOfStream, Integer LineEndMode,
                    TStreamText Coding = TStreamText::LowByte);
// Bytes of a stream as characters, as Coding says (ReadLnStream's last step).
String StreamText(std::string_view Bytes, TStreamText Coding);
// One line of a text file or a stream as its bytes, for readers of other programs' files: a
// line ends with LF, CR LF or a CR alone (the line ends of Unix, Windows and classic Mac OS),
// which is consumed and not part of Line. False, with Line empty, when no byte was left.
bool ReadLnBytes(TextFile& F, std::string& Line);
// A UTF-8 byte order mark at the position of a file open for reading is passed over and the
// rest of the file read as UTF-8 (TextFile::SetUtf8Input), as other programs' text files that
// start with one are meant; true when there was one.
bool TakeUtf8ByteOrderMark(TextFile& F);
bool ReadLnBytes(TStream& Stream, std::string& Line);

// Read exactly the value's width. Error is false on success; with fewer bytes left Error is
// true and the result must not be used (the bytes that were there are consumed).
Extended ReadExtendedFromStream(TStream& Stream, bool& Error);
Double ReadDoubleFromStream(TStream& Stream, bool& Error);
Single ReadSingleFromStream(TStream& Stream, bool& Error);
LongInt ReadLongintFromStream(TStream& Stream, bool& Error);

// Reads bytes until one equals Ch (true, the stream stands after it) or the stream ends
// (false).
bool FindInStream(TStream& Stream, Byte Ch);
// The rest of the stream: every two bytes one little-endian 16-bit character (an odd last
// byte is dropped) / every byte one character.
String StreamAsString(TStream& Stream);
String StreamAsByteString(TStream& Stream);
// Searches the rest of the stream for SearchStr, ignoring the case of ASCII letters. Found:
// ErrCode 0, the result is the text from the start position up to and including the first
// occurrence, and the stream stands right after it. Not found (or an empty SearchStr):
// ErrCode -1, the result is empty and the stream is back at its start position.
String ReadStreamUntil(TStream& Stream, const String& SearchStr, Integer& ErrCode);
// Number of LF bytes in the rest of the stream.
Integer CountLinesInStream(TStream& Stream);

// ---- TMixedFStream ------------------------------------------------------------------------

// A file stream on which binary values and lines of text can be mixed. Opening behaves as
// TFileStream (EFOpenError / EFCreateError; fmCreate empties an existing file at once, see
// fmCreate); failing writes raise EWriteError (short writes
// are gathered as TFileStream gathers them: call Flush to learn of a full disk before the
// stream is closed); reads never raise: the binary readers report a short read through their error
// flag, the text and number readers end at the end of the file.
class TMixedFStream : public TFileStream {
 public:
  KYT_CLASSNAME(TMixedFStream)
  TMixedFStream(const String& AFileName, Word Mode) : TFileStream(AFileName, Mode) {}

  bool Eos();  // no byte left to read (a file of /proc or a pipe is read to its end)

  using TFileStream::Write;
  void Write(const String& AString);    // one byte per character
  void WriteLn(const String& AString);  // then CR LF
  void WriteDouble(Double aNum);
  void WriteInteger(Integer aNum);
  void WriteByte(Byte aNum);

  // Reads a line: bytes of code 32 or above and TAB are kept; other control bytes are
  // dropped, and one of them ends the line when it completes the line end of EOLMode:
  // 0 LF, 1 CR, 2 CR or LF, 3 a CR whose preceding byte was LF, 4 an LF whose preceding byte
  // was CR, other values none. The end of the file also ends the line.
  String ReadLn(Integer EOLMode);
  Double ReadDouble(bool& error);
  Extended ReadExtended(bool& error);
  Integer ReadInteger(bool& error);
  Byte ReadByte(bool& error);
  // The number scanners of the string library on this stream (ScanStreamDecimal,
  // ScanStreamFPNum).
  Integer ReadDecimal();
  Double ReadFPNum(bool AllowExp, Integer DecPChar);
};

// ---- XML tag scanning ---------------------------------------------------------------------

// Value of the attribute AttrName (ASCII case ignored) in the attribute text of one tag, such
// as x=12 y="a b"; quotes are not part of the value. The empty text when the attribute is
// missing or a malformed pair comes before it.
String ScanForXMLAttrib(const String& Attributes, const String& AttrName);
// The same on bytes (a tag's attribute text as TXMLTagScanner hands it out): the value as a
// view of Attributes.
std::string_view ScanForXMLAttrib(std::string_view Attributes, std::string_view AttrName);

// Read the next tag and, for a start tag, the element's content up to its end tag:
// - characters up to and including the next '<' are skipped, the tag text runs up to and
//   including the next '>'; tags beginning with '!' (comments, declarations) or '?' (the XML
//   declaration, processing instructions) are skipped;
// - the name is the text before the first blank, lower-cased; Attributes is the rest without
//   the closing '>' (or "/>" of an empty element), trimmed of blanks;
// - for a start tag (a name that is not empty, does not begin with '/' and not an empty
//   element) TagContent is the raw text up to the first end tag of the same name (ASCII case
//   ignored), which is consumed; inner tags are kept.
// The result is the index of the name in TagList (compared exactly: write the entries in
// lower case), or the last index when the name is not in the list or no tag is left (-1 for
// an empty list). Callers end the list with an entry that stands for any other tag.
// The text-file form drops an incomplete last piece of content (text after the last '>')
// at the end of the file; the stream form keeps everything read. A tag cut off by the end of
// the data ends there. The stream form turns bytes into characters as Coding says.
Integer ReadNextTagInTextFile(TextFile& F, const std::vector<String>& TagList, String& Attributes,
                              String& TagContent);
Integer ReadNextTagInStream(TStream& Stream, const std::vector<String>& TagList, String& Attributes,
                            String& TagContent, TStreamText Coding = TStreamText::LowByte);

// Reads tags one after the other exactly as ReadNextTagInTextFile, ReadNextTagInStream and
// ReadNextTagInString do, but keeps the tag's name, attribute text and content in its own buffer
// as bytes (a text file's code-page bytes, a stream's bytes; nothing unescaped) and converts to
// String only what the caller asks for, so that an element of many small tags costs no String
// per tag. Names compare with the tag list as the String forms compare them. The views stay
// valid until the next call of Next, or of anything else that reads the file or stream. A
// scanner on a stream reads ahead and, when it is destroyed, puts the stream back right after
// the last byte it took; a scanner on a text file leaves the file right after it as well.
class TXMLTagScanner {
 public:
  explicit TXMLTagScanner(TextFile& F);
  // Coding: how Text and the comparison of names with the tag list take the stream's bytes.
  explicit TXMLTagScanner(TStream& S, TStreamText Coding = TStreamText::LowByte);
  // Reads Text (bytes taken from a view of Parent, say the content of an element) as
  // ReadNextTagInString reads a String.
  TXMLTagScanner(const TXMLTagScanner& Parent, std::string_view Text);
  TXMLTagScanner(const TXMLTagScanner&) = delete;
  TXMLTagScanner& operator=(const TXMLTagScanner&) = delete;
  ~TXMLTagScanner();

  // The next tag: its index in TagList, as the String forms give it (the last index for any
  // other tag and when no tag is left; then every view is empty).
  Integer Next(const std::vector<String>& TagList);
  // True when a '<' is left ahead (nothing is consumed).
  bool TagAhead();
  std::string_view Name() const { return FName; }  // as it stands (not lower-cased)
  std::string_view Attributes() const { return FAttributes; }
  std::string_view Content() const { return FContent; }
  bool EmptyElement() const { return FEmptyElement; }
  // False when the last tag was cut off by the end of the data, or was a start tag whose end
  // tag did not come before the end of the data (its content then runs to the end): the
  // element is cut. True after the last tag (no tag left, every view empty).
  bool Closed() const { return FClosed; }
  // True when the last Next found no tag: only text, comments, declarations or processing
  // instructions were left. A tag without a name ("<>", a '<' followed by a blank or by the end
  // of the data) is a tag, whose name is empty.
  bool NoTagLeft() const { return FNoTag; }
  // Bytes of this scanner's source as the String forms give them.
  String Text(std::string_view Bytes) const;
  // Next, with the attribute text and the content given as Text gives them. A content longer
  // than a read-ahead block, in a file of known size, is converted while it is read into a
  // String reserved for the rest of the file, so that its bytes and its characters are never
  // held whole at once; the views are empty then.
  Integer NextText(const std::vector<String>& TagList, String& Attributes, String& Content);

 private:
  struct TTextOut;
  Integer Scan(const std::vector<String>& TagList, TTextOut* Out);
  std::unique_ptr<detail::TByteWindow> FWindow;
  bool FCodePage;  // bytes are code-page text (text files, streams of CodePage), else low bytes
  bool FUtf8;      // a text file read as UTF-8 (TextFile::Utf8Input)
  bool FKeepTail;  // content cut off by the end keeps the text after its last '>'
  std::string_view FName, FAttributes, FContent;
  bool FEmptyElement = false;
  bool FClosed = true;
  bool FNoTag = false;
};

// Searches the stream from its position for the next start or empty-element tag named TagName
// (ASCII case ignored), skipping every other tag without reading its content. When found,
// Attributes and TagContent receive what ReadNextTagInStream gives for it, the stream stands
// after its end tag, and the result is true. When not found, the result is false, the two
// strings are unchanged and the stream is at its end. OnProgress, when assigned, is called
// with a null sender and the percentage (0..100) of the stream passed each time it grows.
bool ScanStreamForXMLTag(TStream& Stream, const String& TagName, String& Attributes,
                         String& TagContent, const TOnPercentDoneEvent& OnProgress);

// Reads the stream from its position until one of the texts of TagList occurs (ASCII case
// ignored; the earliest occurrence wins, on a tie the earlier entry). Found: FoundIndex is the
// entry's index, the result is the text read up to and including the occurrence and the
// stream stands right after it. Not found: FoundIndex is -1, the result is empty and the
// stream is back where it was. The value of FoundIndex on entry is not used; empty entries
// never match.
String ReadStreamUntilTagList(TStream& Stream, const std::vector<String>& TagList,
                              Integer& FoundIndex);

// Copies every element of Stream (from its position to the end) whose tag name is one of the
// strings of TagNames (ASCII case ignored) into Dest at its position, one element per line:
// the start tag, the content and the end tag as they stand in the stream (an empty-element
// tag alone), each followed by CR LF. Elements are found as ReadNextTagInStream finds them,
// so an element inside a copied element is copied as part of it only. Returns the number of
// elements copied; Stream ends at its end.
Integer ExtractFromStream(TStream& Stream, TMemoryStream& Dest, const TStringList& TagNames);

// Handler for the modifiers of SearchAndReplace that it does not know: Command is the
// modifier's text, Substring enters holding the matched text and leaves holding the text to
// insert.
using TSRUnknownModifierEvent = void (*)(const String& Command, String& Substring);

// Replaces SearchStr by ReplStr in the whole content of Source and writes the result to Dest
// (Dest's content is replaced and its position set to 0; Source is read from its start and
// left at its end; Source and Dest may be the same stream). Text is one byte per character.
// - IgnoreCase: ASCII letters match in either case.
// - StartPos: 0-based byte offset; occurrences that begin before it are not replaced.
// - MaxCount: at most this many replacements; 0 or less means no limit.
// - ModDelims: two characters that enclose a modifier inside ReplStr (for example "{}");
//   any other length turns modifiers off. Known modifiers: "match" (the text as found),
//   "upper" and "lower" (it in upper or lower case, ASCII letters), "count" (the number of
//   this replacement, from 1). Any other modifier is passed to OnUnknown; without a handler
//   it is left out. A replacement text is never searched again.
// Returns the number of replacements. An empty SearchStr replaces nothing.
Integer SearchAndReplace(TMemoryStream& Source, TMemoryStream& Dest, const String& SearchStr,
                         const String& ReplStr, bool IgnoreCase, Integer StartPos, Integer MaxCount,
                         const String& ModDelims, TSRUnknownModifierEvent OnUnknown);

}  // namespace kyt
