// XML tag scanning on streams and text files, and the search operations on stream text.
#include <algorithm>

#include "core/KYT_streams.h"
#include "core/KYT_streams_detail.h"
#include "core/KYT_stringl.h"

namespace kyt {

namespace detail {

void SplitTagText(TTagText& Tag) {
  const String& text = Tag.Text;
  std::size_t blank = text.find(u' ');
  std::size_t close = text.rfind(u"/>");
  if (close != String::npos) {
    Tag.EmptyElement = true;
    if (blank != String::npos && blank < close) {
      Tag.Name = text.substr(0, blank);
      Tag.Attributes = StripLTBlanks(text.substr(blank + 1, close - blank - 1));
    } else {
      // No blank before "/>": the slash stays in the name, as in "br/".
      Tag.Name = text.substr(0, text.size() - 1);
    }
  } else {
    String body = (!text.empty() && text.back() == u'>') ? text.substr(0, text.size() - 1) : text;
    if (blank != String::npos && blank < body.size()) {
      Tag.Name = body.substr(0, blank);
      Tag.Attributes = StripLTBlanks(body.substr(blank + 1));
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

}  // namespace detail

namespace {

// A text file as a character source.
struct TTextFileSource {
  TextFile& F;
  bool Get(Char& c) {
    if (F.Eof()) return false;
    c = F.ReadChar();
    return true;
  }
};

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

String ScanForXMLAttrib(const String& Attributes, const String& AttrName) {
  enum { sName, sAfterEquals, sQuoted, sBare } state;
  const std::size_t n = Attributes.size();
  std::size_t i = 0;
  while (i < n) {
    String name, value;
    state = sName;
    bool complete = false;
    while (!complete && i < n) {
      Char ch = Attributes[i++];
      switch (state) {
        case sName:
          if (ch == u'"') return String();
          if (ch == u'=')
            state = sAfterEquals;
          else
            name += ch;
          break;
        case sAfterEquals:
          if (ch == u'"')
            state = sQuoted;
          else if (ch == u'=')
            return String();
          else if (ch != u' ') {
            state = sBare;
            value += ch;
          }
          break;
        case sQuoted:
          if (ch == u'"')
            complete = true;
          else
            value += ch;
          break;
        case sBare:
          if (ch == u' ' || ch == u'"')
            complete = true;
          else if (ch == u'=')
            return String();
          else
            value += ch;
          break;
      }
    }
    name = StripLTBlanks(name);
    // A pair without a name (as in "=2") is malformed and ends the search.
    if (name.empty()) return String();
    if (SameText(name, AttrName)) return value;
  }
  return String();
}

// ---- tag readers ----------------------------------------------------------------------------

Integer ReadNextTagInTextFile(TextFile& F, const std::vector<String>& TagList, String& Attributes,
                              String& TagContent) {
  TTextFileSource src{F};
  return detail::ReadNextTag(src, TagList, Attributes, TagContent, false);
}

Integer ReadNextTagInStream(TStream& Stream, const std::vector<String>& TagList, String& Attributes,
                            String& TagContent) {
  detail::TStreamByteSource src(Stream);
  return detail::ReadNextTag(src, TagList, Attributes, TagContent, true);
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
