// XML tag scanning on streams and text files, and the search operations on stream text.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>

#include "core/KYT_streams.h"
#include "core/KYT_streams_detail.h"
#include "core/KYT_stringl.h"

namespace kyt {

namespace detail {

namespace {

// The text without XML white space (blank, TAB, CR, LF) at both ends.
String WithoutXMLSpace(StringView v) {
  const auto Blank = [](Char c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  while (!v.empty() && Blank(v.front())) v.remove_prefix(1);
  while (!v.empty() && Blank(v.back())) v.remove_suffix(1);
  return String(v);
}

}  // namespace

void SplitTagText(TTagText& Tag) {
  const String& text = Tag.Text;
  std::size_t blank = text.find_first_of(u" \t\r\n");
  std::size_t close = text.rfind(u"/>");
  if (close != String::npos) {
    Tag.EmptyElement = true;
    if (blank != String::npos && blank < close) {
      Tag.Name = text.substr(0, blank);
      Tag.Attributes = WithoutXMLSpace(text.substr(blank + 1, close - blank - 1));
    } else {
      // No blank before "/>": the slash stays in the name, as in "br/".
      Tag.Name = text.substr(0, text.size() - 1);
    }
  } else {
    String body = (!text.empty() && text.back() == u'>') ? text.substr(0, text.size() - 1) : text;
    if (blank != String::npos && blank < body.size()) {
      Tag.Name = body.substr(0, blank);
      Tag.Attributes = WithoutXMLSpace(body.substr(blank + 1));
    } else {
      Tag.Name = body;
    }
  }
  Tag.Name = LowerCase(Tag.Name);
}

Integer TagIndex(const std::vector<String>& TagList, const String& Name) {
  auto it = std::find(TagList.begin(), TagList.end(), Name);
  if (it != TagList.end()) return static_cast<Integer>(it - TagList.begin());
  return static_cast<Integer>(TagList.size()) - 1;
}

bool EndsWithText(const String& Text, const String& Tail) {
  if (Tail.size() > Text.size()) return false;
  return CompareText(StringView(Text).substr(Text.size() - Tail.size()), Tail) == 0;
}

// ---- windows ------------------------------------------------------------------------------

namespace {

// A memory stream in place; the position is set when the window finishes.
class TMemoryWindow : public TByteWindow {
 public:
  explicit TMemoryWindow(TMemoryStream& S) : FStream(S), FStart(S.Position()) {
    const Int64 size = S.Size();
    if (FStart < size) {
      FData = reinterpret_cast<const char*>(S.Memory()) + FStart;
      FSize = static_cast<std::size_t>(size - FStart);
    }
    FBase = FData;
  }
  ~TMemoryWindow() override { TMemoryWindow::Finish(); }
  bool More() override { return false; }
  void Finish() override {
    FStream.SetPosition(FStart + (FData - FBase));
    FStart += FData - FBase;
    FBase = FData;
  }

 private:
  TMemoryStream& FStream;
  Int64 FStart;
  const char* FBase;
};

// Any other stream, read into a buffer of its own in blocks that double after each full read.
class TBlockWindow : public TByteWindow {
 public:
  explicit TBlockWindow(TStream& S) : FStream(S) {}
  ~TBlockWindow() override {
    try {
      TBlockWindow::Finish();
    } catch (...) {  // a stream that cannot seek back stays where it is
    }
  }
  bool More() override {
    if (FEnd) return false;
    if (FSize > 0 && FData != FBuf.data()) std::memmove(FBuf.data(), FData, FSize);
    if (FBuf.size() < FSize + FBlock) FBuf.resize(FSize + FBlock);
    const Int64 n = FStream.Read(FBuf.data() + FSize, static_cast<Int64>(FBlock));
    FData = FBuf.data();
    if (n <= 0) {
      FEnd = true;
      return false;
    }
    FSize += static_cast<std::size_t>(n);
    // Grow only after a full block: a stream that gives a few bytes a read (a pipe, a socket)
    // keeps a small buffer instead of reaching the largest after a dozen reads.
    if (static_cast<std::size_t>(n) == FBlock)
      FBlock = std::min<std::size_t>(2 * FBlock, std::size_t{1} << 20);
    return true;
  }
  void Finish() override {
    const auto unread = static_cast<Int64>(FSize);
    FSize = 0;
    if (unread > 0) FStream.Seek(-unread, soCurrent);
  }

 private:
  TStream& FStream;
  std::string FBuf;
  std::size_t FBlock = 256;
  bool FEnd = false;
};

// A byte as the character the String forms give for it.
inline Char ByteChar(char b, bool CodePage) {
  const auto u = static_cast<unsigned char>(b);
  return CodePage && u >= 0x80 ? AnsiCharToChar(u) : Char(u);
}

inline char FoldByte(char b) {
  return b >= 'A' && b <= 'Z' ? static_cast<char>(b + ('a' - 'A')) : b;
}

}  // namespace

bool ReadsInPlace(const TStream& Stream) {
  return typeid(Stream) == typeid(TFileStream) || typeid(Stream) == typeid(TMixedFStream);
}

std::unique_ptr<TByteWindow> StreamWindow(TStream& Stream) {
  // Only the exact classes: a derived stream may read differently.
  if (typeid(Stream) == typeid(TMemoryStream) || typeid(Stream) == typeid(TStringStream))
    return std::make_unique<TMemoryWindow>(static_cast<TMemoryStream&>(Stream));
  if (ReadsInPlace(Stream))
    return std::make_unique<TReaderWindow<TFileStream>>(static_cast<TFileStream&>(Stream));
  return std::make_unique<TBlockWindow>(Stream);
}

std::unique_ptr<TByteWindow> TextFileWindow(TextFile& F) {
  return std::make_unique<TReaderWindow<TextFile>>(F);
}

}  // namespace detail

// ---- tags as views ----------------------------------------------------------------------------

TXMLTagScanner::TXMLTagScanner(TextFile& F)
    : FWindow(detail::TextFileWindow(F)), FCodePage(true), FUtf8(F.Utf8Input()), FKeepTail(false) {}

TXMLTagScanner::TXMLTagScanner(TStream& S, TStreamText Coding)
    : FWindow(detail::StreamWindow(S)),
      FCodePage(Coding != TStreamText::LowByte),
      FUtf8(Coding == TStreamText::Utf8),
      FKeepTail(true) {}

TXMLTagScanner::TXMLTagScanner(const TXMLTagScanner& Parent, std::string_view Text)
    : FWindow(std::make_unique<detail::TViewWindow>(Text)),
      FCodePage(Parent.FCodePage),
      FUtf8(Parent.FUtf8),
      FKeepTail(true) {}

TXMLTagScanner::~TXMLTagScanner() = default;

String TXMLTagScanner::Text(std::string_view Bytes) const {
  if (FUtf8) return Utf8OrAnsiToString(Bytes);
  if (FCodePage) return AnsiToString(Bytes);
  String s(Bytes.size(), u'\0');
  for (std::size_t i = 0; i < Bytes.size(); ++i) s[i] = static_cast<unsigned char>(Bytes[i]);
  return s;
}

bool TXMLTagScanner::TagAhead() {
  detail::TByteWindow& W = *FWindow;
  std::size_t searched = 0;
  for (;;) {
    if (searched < W.Size() && std::memchr(W.Data() + searched, '<', W.Size() - searched))
      return true;
    searched = W.Size();
    if (!W.More()) return false;
  }
}

namespace {

// A content longer than this is converted while it is read (NextText).
constexpr std::size_t kConvertAt = std::size_t{256} << 10;

// Converts a text's bytes to characters piece by piece exactly as TXMLTagScanner::Text converts
// them whole. UTF-8 pieces end where a character ends (Whole); a text that proves not to be
// UTF-8 is taken again, from its start, as the code page.
class TPieceText {
 public:
  TPieceText(String& Out, bool CodePage, bool Utf8) : FOut(Out), FCodePage(CodePage), FUtf8(Utf8) {}
  // The length of Bytes' head that ends where a character ends.
  std::size_t Whole(std::string_view Bytes) const {
    const std::size_t n = Bytes.size();
    if (!Utf8Piece()) return n;
    for (std::size_t p = n; p > 0 && n - p < 4; --p) {
      const auto b = static_cast<unsigned char>(Bytes[p - 1]);
      if ((b & 0xC0) == 0x80) continue;  // a continuation byte
      const std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      return n - (p - 1) < len ? p - 1 : n;
    }
    return n;
  }
  void Add(std::string_view Bytes) {
    if (Utf8Piece()) {
      if (IsValidUtf8(Bytes)) {
        FOut += Utf8ToString(Bytes);
        return;
      }
      // Not UTF-8: the whole text is the code page's.
      FAnsi = true;
      const std::string before = StringToUtf8(FOut);
      FOut.clear();
      AddBytes(before);
    }
    AddBytes(Bytes);
  }
  // Drops the characters after the last '>' (a '>' is one byte and one character in every
  // coding), as Text gives the bytes up to there.
  void CutAfterLastGreater() {
    const std::size_t gt = FOut.rfind(u'>');
    FOut.resize(gt == String::npos ? 0 : gt + 1);
    if (FAnsi) {
      // The bytes left may be UTF-8 after all: each character back to its byte.
      std::string bytes(FOut.size(), '\0');
      for (std::size_t i = 0; i < FOut.size(); ++i)
        bytes[i] = static_cast<char>(CharToAnsiChar(FOut[i]));
      FOut = Utf8OrAnsiToString(bytes);
    }
  }

 private:
  bool Utf8Piece() const { return FCodePage && FUtf8 && !FAnsi; }
  void AddBytes(std::string_view Bytes) {
    const std::size_t at = FOut.size();
    FOut.resize(at + Bytes.size());
    if (FCodePage) {
      AnsiToChars(Bytes, FOut.data() + at);
      return;
    }
    for (std::size_t i = 0; i < Bytes.size(); ++i)
      FOut[at + i] = static_cast<unsigned char>(Bytes[i]);
  }
  String& FOut;
  bool FCodePage, FUtf8;
  bool FAnsi = false;  // a UTF-8 text that proved not to be UTF-8
};

}  // namespace

// What NextText receives: filled by Scan once it converts a long content while reading.
struct TXMLTagScanner::TTextOut {
  String& Attributes;
  String& Content;
  bool Converted = false;  // Attributes and Content hold the tag's texts
  Integer Index = 0;       // the tag's index, found before its name left the window
};

Integer TXMLTagScanner::Next(const std::vector<String>& TagList) {
  return Scan(TagList, nullptr);
}

Integer TXMLTagScanner::NextText(const std::vector<String>& TagList, String& Attributes,
                                 String& Content) {
  TTextOut out{Attributes, Content};
  const Integer ix = Scan(TagList, &out);
  if (out.Converted) return ix;
  Attributes = Text(FAttributes);
  Content = Text(FContent);
  return ix;
}

// The steps of detail::ReadNextTag (ReadTagText, SplitTagText, ReadTagContent) on the window,
// with offsets instead of copies. The end tag is found as its first occurrence: an end tag
// holds no '>' before its last character, so the check after every '>' of the String forms
// finds the same one. With Out, a long content is converted while it is read (NextText).
Integer TXMLTagScanner::Scan(const std::vector<String>& TagList, TTextOut* Out) {
  FName = FAttributes = FContent = {};
  FEmptyElement = false;
  FClosed = true;
  FNoTag = false;
  const auto last = static_cast<Integer>(TagList.size()) - 1;
  detail::TByteWindow& W = *FWindow;
  std::size_t textLen = 0;
  for (;;) {
    for (;;) {  // up to and including the next '<'
      const void* lt = W.Size() > 0 ? std::memchr(W.Data(), '<', W.Size()) : nullptr;
      if (lt != nullptr) {
        W.Consume(static_cast<std::size_t>(static_cast<const char*>(lt) - W.Data()) + 1);
        break;
      }
      W.Consume(W.Size());
      if (!W.More()) {
        FNoTag = true;
        return last;
      }
    }
    std::size_t searched = 0;
    for (;;) {  // the tag text: up to and including the next '>', or to the end
      const void* gt = searched < W.Size()
                           ? std::memchr(W.Data() + searched, '>', W.Size() - searched)
                           : nullptr;
      if (gt != nullptr) {
        textLen = static_cast<std::size_t>(static_cast<const char*>(gt) - W.Data()) + 1;
        break;
      }
      searched = W.Size();
      if (!W.More()) {
        textLen = W.Size();
        break;
      }
    }
    if (textLen == 0 || !detail::IsSkippedTag(W.Data()[0])) break;
    W.Consume(textLen);  // a comment, declaration or processing instruction
  }
  // A tag cut off by the end of the data.
  if (textLen == 0 || W.Data()[textLen - 1] != '>') FClosed = false;
  // Name and attributes.
  std::size_t nameLen = 0, attrOff = 0, attrLen = 0;
  {
    const std::string_view text(W.Data(), textLen);
    // XML separates the name from the attributes by any white space.
    const std::size_t blank = text.find_first_of(" \t\r\n");
    const std::size_t close = text.rfind("/>");
    std::size_t attrEnd = 0;
    if (close != std::string_view::npos) {
      FEmptyElement = true;
      if (blank != std::string_view::npos && blank < close) {
        nameLen = blank;
        attrOff = blank + 1;
        attrEnd = close;
      } else {
        nameLen = textLen - 1;  // the slash stays in the name, as in "br/"
      }
    } else {
      const std::size_t body = textLen - (textLen > 0 && text.back() == '>' ? 1 : 0);
      nameLen = body;
      if (blank != std::string_view::npos && blank < body) {
        nameLen = blank;
        attrOff = blank + 1;
        attrEnd = body;
      }
    }
    if (attrOff > 0) {
      const auto Blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
      while (attrOff < attrEnd && Blank(text[attrOff])) ++attrOff;
      while (attrEnd > attrOff && Blank(text[attrEnd - 1])) --attrEnd;
      attrLen = attrEnd - attrOff;
    }
  }
  // The index of the lower-cased name, as the String forms compare it.
  auto indexOf = [&](const char* Name) {
    for (std::size_t k = 0; k < TagList.size(); ++k) {
      const String& t = TagList[k];
      if (t.size() != nameLen) continue;
      std::size_t i = 0;
      while (i < nameLen && t[i] == detail::ByteChar(detail::FoldByte(Name[i]), FCodePage)) ++i;
      if (i == nameLen) return static_cast<Integer>(k);
    }
    return last;
  };
  // The content of a start tag, up to its end tag.
  std::size_t contentLen = 0, taken = textLen;
  std::size_t start = textLen;  // where the content starts in the window
  std::string name;             // the name's bytes, once the tag has left the window
  std::unique_ptr<TPieceText> converted;
  if (!FEmptyElement && nameLen > 0 && W.Data()[0] != '/') {
    const std::size_t endLen = nameLen + 3;  // "</" name ">"
    auto isEndTag = [&](const char* p) {
      if (p[1] != '/' || p[endLen - 1] != '>') return false;
      const char* n = converted ? name.data() : W.Data();
      for (std::size_t i = 0; i < nameLen; ++i)
        if (detail::FoldByte(p[2 + i]) != detail::FoldByte(n[i])) return false;
      return true;
    };
    std::size_t from = textLen;  // first place an end tag may start
    bool found = false;
    while (!found) {
      const char* d = W.Data();
      while (from + endLen <= W.Size()) {
        const void* lt = std::memchr(d + from, '<', W.Size() - endLen + 1 - from);
        if (lt == nullptr) {
          from = W.Size() - endLen + 1;
          break;
        }
        const auto at = static_cast<std::size_t>(static_cast<const char*>(lt) - d);
        if (isEndTag(d + at)) {
          contentLen = at - start;
          taken = at + endLen;
          found = true;
          break;
        }
        from = at + 1;
      }
      if (found) break;
      // A long content is converted up to where its end tag may start, and leaves the window,
      // so that the window does not grow to hold it whole beside its characters.
      if (Out != nullptr && from - start >= kConvertAt) {
        if (!converted) {
          const Int64 left = W.Left();
          if (left >= 0) {
            Out->Attributes = Text(std::string_view(W.Data() + attrOff, attrLen));
            Out->Index = indexOf(W.Data());
            name.assign(W.Data(), nameLen);
            Out->Content.clear();
            // Room for the rest of the file (a byte gives at most one character), so that the
            // text never moves while it grows; a file too large for that room grows it as it
            // comes. The room it does not use is given back at the end.
            const auto rest = static_cast<std::size_t>(left);
            try {
              Out->Content.reserve(rest > start ? rest - start : 0);
            } catch (const std::bad_alloc&) {
            }
            converted = std::make_unique<TPieceText>(Out->Content, FCodePage, FUtf8);
            Out->Converted = true;
          }
        }
        if (converted) {
          const std::size_t n = converted->Whole(std::string_view(W.Data() + start, from - start));
          converted->Add(std::string_view(W.Data() + start, n));
          W.Consume(start + n);
          from -= start + n;
          start = 0;
        }
      }
      if (!W.More()) break;
    }
    if (!found) {
      FClosed = false;
      contentLen = W.Size() - start;
      if (!FKeepTail) {
        // The text after the last '>' is an incomplete piece: dropped.
        const char* c = W.Data() + start;
        while (contentLen > 0 && c[contentLen - 1] != '>') --contentLen;
      }
      taken = W.Size();
    }
  }
  if (converted) {
    const bool cut = !FClosed && !FKeepTail && contentLen == 0;
    converted->Add(std::string_view(W.Data() + start, contentLen));
    if (cut) converted->CutAfterLastGreater();
    W.Consume(taken);
    // A content that ended well before the file keeps no room it does not use.
    String& c = Out->Content;
    if (c.capacity() - c.size() > c.size() / 4 + kConvertAt) c.shrink_to_fit();
    return Out->Index;
  }
  const char* d = W.Data();
  FName = std::string_view(d, nameLen);
  FAttributes = std::string_view(d + attrOff, attrLen);
  FContent = std::string_view(d + textLen, contentLen);
  W.Consume(taken);
  return indexOf(d);
}

namespace {

// Counts the bytes taken from a stream and reports the percentage passed.
struct TProgressSource {
  detail::TStreamByteSource& Src;
  const TOnPercentDoneEvent& OnProgress;
  Int64 Pos;
  Int64 Size;
  Integer Last = -1;
  bool Get(Char& c) {
    if (!Src.Get(c)) return false;
    ++Pos;
    if (OnProgress && Size > 0) {
      auto pct = static_cast<Integer>(std::min<Int64>(100, Pos * 100 / Size));
      if (pct > Last) {
        Last = pct;
        OnProgress(nullptr, pct);
      }
    }
    return true;
  }
};

}  // namespace

// ---- attributes -----------------------------------------------------------------------------

namespace {

// The pair-by-pair state machine of ScanForXMLAttrib on a view; name and value are contiguous
// runs of the text (a quoted value between its quotes, double or single, a bare one up to a
// blank or quote), so the value comes back as a view. TAB, CR and LF count as blanks, as XML
// allows them between attributes and around '='.
template <class C>
std::basic_string_view<C> AttribValue(std::basic_string_view<C> Attributes,
                                      std::basic_string_view<C> AttrName) {
  enum { sName, sAfterEquals, sQuoted, sBare } state;
  const auto Blank = [](C ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
  const std::size_t n = Attributes.size();
  std::size_t i = 0;
  C Quote = '"';
  while (i < n) {
    const std::size_t nameStart = i;
    std::size_t nameEnd = i, valueStart = 0, valueEnd = 0;
    state = sName;
    bool complete = false;
    while (!complete && i < n) {
      const C ch = Attributes[i++];
      switch (state) {
        case sName:
          if (ch == '"' || ch == '\'') return {};
          if (ch == '=')
            state = sAfterEquals;
          else
            nameEnd = i;
          break;
        case sAfterEquals:
          if (ch == '"' || ch == '\'') {
            state = sQuoted;
            Quote = ch;
            valueStart = valueEnd = i;
          } else if (ch == '=') {
            return {};
          } else if (!Blank(ch)) {
            state = sBare;
            valueStart = i - 1;
            valueEnd = i;
          }
          break;
        case sQuoted:
          if (ch == Quote)
            complete = true;
          else
            valueEnd = i;
          break;
        case sBare:
          if (Blank(ch) || ch == '"' || ch == '\'')
            complete = true;
          else if (ch == '=')
            return {};
          else
            valueEnd = i;
          break;
      }
    }
    std::basic_string_view<C> name = Attributes.substr(nameStart, nameEnd - nameStart);
    while (!name.empty() && Blank(name.front())) name.remove_prefix(1);
    while (!name.empty() && Blank(name.back())) name.remove_suffix(1);
    // A pair without a name (as in "=2") is malformed and ends the search.
    if (name.empty()) return {};
    const bool same = name.size() == AttrName.size() &&
                      std::equal(name.begin(), name.end(), AttrName.begin(), [](C a, C b) {
                        auto fold = [](C x) {
                          return x >= 'A' && x <= 'Z' ? static_cast<C>(x + ('a' - 'A')) : x;
                        };
                        return fold(a) == fold(b);
                      });
    if (same) return Attributes.substr(valueStart, valueEnd - valueStart);
  }
  return {};
}

}  // namespace

String ScanForXMLAttrib(const String& Attributes, const String& AttrName) {
  return String(AttribValue<Char>(Attributes, AttrName));
}

StringView detail::XMLAttribView(StringView Attributes, StringView AttrName) {
  return AttribValue<Char>(Attributes, AttrName);
}

std::string_view ScanForXMLAttrib(std::string_view Attributes, std::string_view AttrName) {
  return AttribValue<char>(Attributes, AttrName);
}

// ---- tag readers ----------------------------------------------------------------------------

Integer ReadNextTagInTextFile(TextFile& F, const std::vector<String>& TagList, String& Attributes,
                              String& TagContent) {
  Attributes.clear();
  TagContent.clear();
  TXMLTagScanner Scan(F);
  return Scan.NextText(TagList, Attributes, TagContent);
}

Integer ReadNextTagInStream(TStream& Stream, const std::vector<String>& TagList, String& Attributes,
                            String& TagContent, TStreamText Coding) {
  Attributes.clear();
  TagContent.clear();
  TXMLTagScanner Scan(Stream, Coding);
  return Scan.NextText(TagList, Attributes, TagContent);
}

bool ScanStreamForXMLTag(TStream& Stream, const String& TagName, String& Attributes,
                         String& TagContent, const TOnPercentDoneEvent& OnProgress) {
  detail::TStreamByteSource bytes(Stream);
  TProgressSource src{bytes, OnProgress, Stream.Position(), Stream.Size()};
  return detail::ScanForTag(src, TagName, Attributes, TagContent);
}

String ReadStreamUntilTagList(TStream& Stream, const std::vector<String>& TagList,
                              Integer& FoundIndex) {
  FoundIndex = -1;
  const Int64 start = Stream.Position();
  std::vector<String> wanted;
  for (const String& t : TagList) wanted.push_back(LowerCase(t));
  String text, lower;
  char buf[256];
  for (;;) {
    Int64 n = Stream.Read(buf, sizeof buf);
    const std::size_t checked = lower.size();
    for (Int64 k = 0; k < n; ++k) {
      Char c = static_cast<Byte>(buf[k]);
      text += c;
      lower += (c >= u'A' && c <= u'Z') ? static_cast<Char>(c + 32) : c;
    }
    // The occurrence completed first wins: the smallest end, then the earliest entry.
    std::size_t bestEnd = String::npos;
    for (std::size_t e = 0; e < wanted.size(); ++e) {
      const String& w = wanted[e];
      if (w.empty() || w.size() > lower.size()) continue;
      std::size_t from = checked >= w.size() ? checked - w.size() + 1 : 0;
      std::size_t at = lower.find(w, from);
      if (at != String::npos && at + w.size() < bestEnd) {
        bestEnd = at + w.size();
        FoundIndex = static_cast<Integer>(e);
      }
    }
    if (FoundIndex >= 0) {
      Stream.SetPosition(start + static_cast<Int64>(bestEnd));
      return text.substr(0, bestEnd);
    }
    if (n < static_cast<Int64>(sizeof buf)) break;
  }
  Stream.SetPosition(start);
  return String();
}

Integer ExtractFromStream(TStream& Stream, TMemoryStream& Dest, const TStringList& TagNames) {
  detail::TStreamByteSource src(Stream);
  detail::TTagText tag;
  Integer copied = 0;
  while (detail::ReadTagText(src, tag)) {
    bool wanted = (tag.IsStart() || tag.EmptyElement) && TagNames.IndexOf(tag.Name) >= 0;
    if (!wanted) continue;
    String element = u"<" + tag.Text;
    if (tag.IsStart()) {
      String endTag;
      element += detail::ReadTagContent(src, tag.Name, true, &endTag);
      element += endTag;
    }
    WriteLnStream(Dest, element);
    ++copied;
  }
  return copied;
}

// ---- search and replace ---------------------------------------------------------------------

namespace {

String ExpandReplacement(const String& ReplStr, const String& Match, Integer Count,
                         const String& ModDelims, TSRUnknownModifierEvent OnUnknown) {
  if (ModDelims.size() != 2) return ReplStr;
  String out;
  std::size_t i = 0;
  while (i < ReplStr.size()) {
    std::size_t open = ReplStr.find(ModDelims[0], i);
    std::size_t close = open == String::npos ? open : ReplStr.find(ModDelims[1], open + 1);
    if (close == String::npos) break;
    out += ReplStr.substr(i, open - i);
    String cmd = ReplStr.substr(open + 1, close - open - 1);
    String lc = LowerCase(cmd);
    if (lc == u"match") {
      out += Match;
    } else if (lc == u"upper") {
      out += UpperCase(Match);
    } else if (lc == u"lower") {
      out += LowerCase(Match);
    } else if (lc == u"count") {
      out += IntToStr(Count);
    } else if (OnUnknown != nullptr) {
      String sub = Match;
      OnUnknown(cmd, sub);
      out += sub;
    }
    i = close + 1;
  }
  out += ReplStr.substr(std::min(i, ReplStr.size()));
  return out;
}

}  // namespace

Integer SearchAndReplace(TMemoryStream& Source, TMemoryStream& Dest, const String& SearchStr,
                         const String& ReplStr, bool IgnoreCase, Integer StartPos, Integer MaxCount,
                         const String& ModDelims, TSRUnknownModifierEvent OnUnknown) {
  Source.SetPosition(0);
  const String text = StreamAsByteString(Source);
  const String key = IgnoreCase ? LowerCase(SearchStr) : SearchStr;
  const String hay = IgnoreCase ? LowerCase(text) : text;
  const std::size_t m = key.size();
  std::size_t i =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(StartPos, 0)), text.size());
  String out = text.substr(0, i);
  Integer count = 0;
  while (m > 0 && (MaxCount <= 0 || count < MaxCount)) {
    std::size_t at = hay.find(key, i);
    if (at == String::npos) break;
    out += text.substr(i, at - i);
    ++count;
    out += ExpandReplacement(ReplStr, text.substr(at, m), count, ModDelims, OnUnknown);
    i = at + m;
  }
  out += text.substr(i);
  Dest.Clear();
  WriteStringStream(Dest, out);
  Dest.SetPosition(0);
  return count;
}

}  // namespace kyt
