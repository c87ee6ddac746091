// Private helpers of the tag and line readers: a buffered byte source over a TStream that puts
// the stream back right after the last byte taken, and the tag reader shared by the stream,
// text-file and string forms. A source is any type with bool Get(Char&) that returns false at
// the end of its data.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/strings.h"

namespace kyt::detail {

// A window of bytes over a source, from its current position: Data() .. Data() + Size() are
// the bytes read ahead; Consume moves the position forward; More reads further bytes behind
// them (false at the end), after which Data() may have moved. Finish (also run by the
// destructor) leaves the source right after the last byte consumed.
class TByteWindow {
 public:
  TByteWindow() = default;
  TByteWindow(const TByteWindow&) = delete;
  TByteWindow& operator=(const TByteWindow&) = delete;
  virtual ~TByteWindow() = default;
  const char* Data() const { return FData; }
  std::size_t Size() const { return FSize; }
  virtual void Consume(std::size_t Count) {
    FData += Count;
    FSize -= Count;
  }
  virtual bool More() = 0;
  virtual void Finish() {}
  // The bytes from Data() to the end of the source, -1 when the source cannot tell.
  virtual Int64 Left() { return -1; }

 protected:
  const char* FData = "";
  std::size_t FSize = 0;
};

// A fixed text.
class TViewWindow : public TByteWindow {
 public:
  explicit TViewWindow(std::string_view Text) {
    FData = Text.data();
    FSize = Text.size();
  }
  bool More() override { return false; }
};

// A reader with a read-ahead buffer of its own (a text file, a file stream), viewed in place:
// consuming moves the reader's position, so it always stands right after the bytes taken.
template <class R>
class TReaderWindow : public TByteWindow {
 public:
  explicit TReaderWindow(R& Reader) : FReader(Reader) { Refresh(); }
  void Consume(std::size_t Count) override {
    FReader.Consume(Count);
    TByteWindow::Consume(Count);
  }
  bool More() override {
    const bool more = FReader.ReadAhead();
    Refresh();
    return more;
  }
  Int64 Left() override { return FReader.BytesLeft(); }

 private:
  void Refresh() {
    const std::string_view v = FReader.Buffered();
    FData = v.data();
    FSize = v.size();
  }
  R& FReader;
};

// The window over a stream: a memory stream is read in place, a file stream through its own
// read-ahead buffer, any other stream in blocks that grow from 256 bytes (so that a short read,
// a line or a tag, costs little) to 1 MiB.
std::unique_ptr<TByteWindow> StreamWindow(TStream& Stream);
// Whether StreamWindow reads Stream through the stream's own read-ahead buffer (a file stream of
// the suite's exact classes; a derived stream may read differently).
bool ReadsInPlace(const TStream& Stream);
// Use(window) on the window StreamWindow gives; a file stream's window stands on the stack, so
// that a short read (one line) costs no allocation. Returns what Use returns; the window has
// finished (the stream stands after the bytes consumed) when this returns.
template <class F>
auto WithStreamWindow(TStream& Stream, F&& Use) {
  if (ReadsInPlace(Stream)) {
    TReaderWindow<TFileStream> w(static_cast<TFileStream&>(Stream));
    return Use(static_cast<TByteWindow&>(w));
  }
  const std::unique_ptr<TByteWindow> w = StreamWindow(Stream);
  return Use(*w);
}

// The index in p[0, n) of the first byte that completes the line end of LineEndMode (see
// EndsLine), Prev being the byte before p[0] (-1 for none); n when no byte does.
std::size_t FindLineEnd(Integer LineEndMode, const char* p, std::size_t n, int Prev);

// Takes one line's bytes from Window: up to and including the byte that completes the line end
// of LineEndMode (the first byte of the line has no byte before it), or to the end of the data.
// Line receives them: a view of the window when the line lies within it (valid until the window
// reads more), else of Spill. True when the line end was found.
bool TakeLineBytes(TByteWindow& Window, Integer LineEndMode, std::string& Spill,
                   std::string_view& Line);
// The window over an open text file: its own buffer.
std::unique_ptr<TByteWindow> TextFileWindow(TextFile& F);

// Reads a stream byte by byte through a window; Finish (also run by the destructor) moves the
// stream back to just after the last byte handed out.
class TStreamByteSource {
 public:
  explicit TStreamByteSource(TStream& Stream) : FWindow(StreamWindow(Stream)) {}
  TStreamByteSource(const TStreamByteSource&) = delete;
  TStreamByteSource& operator=(const TStreamByteSource&) = delete;
  ~TStreamByteSource() {
    try {
      Finish();
    } catch (...) {  // a stream that cannot seek back stays where it is
    }
  }
  bool GetByte(Byte& b) {
    if (FNext == FWindow->Size()) {
      FWindow->Consume(FNext);
      FNext = 0;
      if (FWindow->Size() == 0 && !FWindow->More()) return false;
    }
    b = static_cast<Byte>(FWindow->Data()[FNext++]);
    return true;
  }
  bool Get(Char& c) {
    Byte b;
    if (!GetByte(b)) return false;
    c = b;
    return true;
  }
  void Finish() {
    FWindow->Consume(FNext);
    FNext = 0;
    FWindow->Finish();
  }

 private:
  std::unique_ptr<TByteWindow> FWindow;
  std::size_t FNext = 0;  // bytes of the window handed out and not yet consumed
};

// Does character c complete the line end of LineEndMode, given the character before it
// (-1 for none)? 0 LF, 1 CR, 2 CR or LF, 3 a CR right after an LF, 4 an LF right after a CR,
// other modes never.
inline bool EndsLine(Integer LineEndMode, int c, int prev) {
  switch (LineEndMode) {
    case 0:
      return c == 10;
    case 1:
      return c == 13;
    case 2:
      return c == 10 || c == 13;
    case 3:
      return c == 13 && prev == 10;
    case 4:
      return c == 10 && prev == 13;
    default:
      return false;
  }
}

// A String read from a 1-based position; Pos is the position of the next character.
struct TStringSource {
  StringView Text;
  Integer Pos;
  bool Get(Char& c) {
    if (Pos < 1 || static_cast<std::size_t>(Pos) > Text.size()) return false;
    c = Text[static_cast<std::size_t>(Pos - 1)];
    ++Pos;
    return true;
  }
};

// The bytes of a text file's text read from a 1-based position as the characters that
// AnsiToString gives for them; Pos is the position of the next byte.
struct TAnsiSource {
  std::string_view Text;
  Integer Pos;
  bool Get(Char& c) {
    if (Pos < 1 || static_cast<std::size_t>(Pos) > Text.size()) return false;
    c = AnsiCharToChar(static_cast<unsigned char>(Text[static_cast<std::size_t>(Pos - 1)]));
    ++Pos;
    return true;
  }
};

// One tag as read: its text (from after '<' up to and including '>', or to the end of the
// data), its lower-cased name and its attribute text.
struct TTagText {
  String Text;
  String Name;
  String Attributes;
  bool EmptyElement = false;
  // A start tag opens content: a name that is not empty, not an end tag, not "<.../>".
  bool IsStart() const { return !EmptyElement && !Name.empty() && Name[0] != u'/'; }
};

// Splits a tag text into name and attributes (see ReadNextTagInStream).
void SplitTagText(TTagText& Tag);
// Index of Name in TagList, the last index when absent, -1 for an empty list.
Integer TagIndex(const std::vector<String>& TagList, const String& Name);
// True when Text ends with Tail, ASCII case ignored.
bool EndsWithText(const String& Text, const String& Tail);

// Whether a tag text starting with c is passed over by the tag readers: a comment or
// declaration ("<!"), a processing instruction or the XML declaration ("<?").
template <class C>
bool IsSkippedTag(C c) {
  return c == C('!') || c == C('?');
}

// Skips to the next '<' and reads the tag text; comments, declarations and processing
// instructions (IsSkippedTag) are skipped. False when the data ends before a '<'.
template <class Src>
bool ReadTagText(Src& src, TTagText& Tag) {
  Char c;
  for (;;) {
    do {
      if (!src.Get(c)) return false;
    } while (c != u'<');
    Tag = TTagText();
    while (src.Get(c)) {
      Tag.Text += c;
      if (c == u'>') break;
    }
    if (Tag.Text.empty() || !IsSkippedTag(Tag.Text[0])) {
      SplitTagText(Tag);
      return true;
    }
  }
}

// Reads the content of the element Name up to its end tag, which is consumed and not part of
// the result (EndTag, when given, receives it as it stood, or nothing at the end of the data).
// At the end of the data the text after the last '>' is kept when KeepTail.
template <class Src>
String ReadTagContent(Src& src, const String& Name, bool KeepTail, String* EndTag = nullptr) {
  const String endTag = u"</" + Name + u">";
  String content;
  std::size_t pieceStart = 0;  // start of the text after the last '>'
  Char c;
  while (src.Get(c)) {
    content += c;
    if (c != u'>') continue;
    pieceStart = content.size();
    // An end tag holds no '>' before its last character, so it can only end here.
    if (EndsWithText(content, endTag)) {
      if (EndTag != nullptr) *EndTag = content.substr(content.size() - endTag.size());
      content.resize(content.size() - endTag.size());
      return content;
    }
  }
  if (!KeepTail) content.resize(pieceStart);
  return content;
}

// The whole tag reader: ReadNextTagInStream and its text-file and string forms.
template <class Src>
Integer ReadNextTag(Src& src, const std::vector<String>& TagList, String& Attributes,
                    String& TagContent, bool KeepTail) {
  Attributes.clear();
  TagContent.clear();
  TTagText tag;
  if (!ReadTagText(src, tag)) return static_cast<Integer>(TagList.size()) - 1;
  Attributes = tag.Attributes;
  if (tag.IsStart()) TagContent = ReadTagContent(src, tag.Name, KeepTail);
  return TagIndex(TagList, tag.Name);
}

// DetectNextTagInString on a source of a text's characters that starts at Position (at least
// 1) and tells its position in Pos.
template <class Src>
Integer DetectNextTag(Src& src, Integer& Position, Integer& SecondPosition,
                      const std::vector<String>& TagList, String& TagAttributes, bool& IsEndTag) {
  TTagText tag;
  while (ReadTagText(src, tag)) {
    StringView name = tag.Name;
    const bool end = !name.empty() && name[0] == u'/';
    if (end) name.remove_prefix(1);
    const auto it = std::find(TagList.begin(), TagList.end(), name);
    if (name.empty() || it == TagList.end()) continue;
    // The tag text ends at src.Pos - 1; its '<' stands just before the text.
    SecondPosition = src.Pos - 1;
    Position = SecondPosition - static_cast<Integer>(tag.Text.size());
    TagAttributes = tag.Attributes;
    IsEndTag = end;
    return static_cast<Integer>(it - TagList.begin());
  }
  SecondPosition = 0;
  TagAttributes.clear();
  IsEndTag = false;
  return -1;
}

// ReadNextTag with KeepTail on a text held whole in memory, from index At (0-based): the same
// index, attribute text and content, found with scans over the text instead of character by
// character. Attributes and Content are views of Text. At moves past what was read (to the end
// of the text when it ends first; an At at or beyond the end stays). Closed, when given,
// receives false for a tag cut off by the end of the text and for a start tag whose end tag
// does not follow (the content runs to the end).
Integer ReadNextTagView(StringView Text, std::size_t& At, const std::vector<String>& TagList,
                        StringView& Attributes, StringView& Content, bool* Closed = nullptr);

// ScanForXMLAttrib on views: the value as a view of Attributes.
StringView XMLAttribView(StringView Attributes, StringView AttrName);

// Passes over tags (without their content) up to the next start or empty-element tag named
// TagName (ASCII case ignored) and reads it as ReadNextTag does. False when there is none.
template <class Src>
bool ScanForTag(Src& src, const String& TagName, String& Attributes, String& Content) {
  const String name = LowerCase(TagName);
  TTagText tag;
  while (!name.empty() && ReadTagText(src, tag)) {
    if (tag.Name != name || !(tag.IsStart() || tag.EmptyElement)) continue;
    Attributes = tag.Attributes;
    Content = tag.IsStart() ? ReadTagContent(src, tag.Name, true) : String();
    return true;
  }
  return false;
}

}  // namespace kyt::detail
