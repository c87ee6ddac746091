// Associative array TAssocArray: the assocarray XML element.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/KYT_dstruct.h"
#include "core/KYT_stringl.h"
#include "core/KYT_stringl_detail.h"
#include "core/KYT_xmlfile.h"
#include "core/KYT_xmlfile_rootline.h"
#include "platform/classes/streams.h"
#include "platform/rtl/codepage.h"

namespace kyt {

namespace {
constexpr StringView kRootTag = u"assocarray";
constexpr StringView kIndent = u"  ";

enum TAssocTag : int { aatNumEntries, aatAssoc, aatEnd, aatOther };

// The reader's tag list, in the order of TAssocTag; the last entry stands for any other tag.
const std::vector<String>& AssocTags() {
  static const std::vector<String> tags = {u"numentries", u"assoc", u"/assocarray", u"dummy"};
  return tags;
}

// A text that the plain form would not carry intact: control characters and characters the
// one-byte stream cannot hold, or blanks at either end.
bool NeedsHex(StringView s) {
  if (!s.empty() && (s.front() == u' ' || s.back() == u' ')) return true;
  for (Char c : s)
    if (c < 32 || c > 255) return true;
  return false;
}

String ToHex(StringView s) {
  String out;
  out.reserve(s.size() * 4);
  for (Char c : s) out += IntToHex(static_cast<Integer>(c), 4);
  return out;
}

// Inverse of ToHex; false for a text that is not a whole number of 4-digit groups.
bool FromHex(StringView h, String& out) {
  if (h.size() % 4 != 0) return false;
  out.clear();
  for (std::size_t i = 0; i < h.size(); i += 4) {
    unsigned v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const Integer d = detail::HexDigitValue(h[i + k]);
      if (d < 0) return false;
      v = v * 16 + static_cast<unsigned>(d);
    }
    out += static_cast<Char>(v);
  }
  return true;
}

// Shortest decimal text that reads back to the same value.
template <typename T>
String ShortestText(T x) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, x);
  return Utf8ToString(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

template <typename T>
bool ParseNumber(StringView Text, T& v) {
  const std::string s = StringToUtf8(Text);
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

String ValueText(const Variant& v) {
  switch (v.VType()) {
    case varEmpty:
    case varNull:
      return String();
    case varSingle:
      return ShortestText(static_cast<Single>(v.AsDouble()));
    case varDouble:
    case varDate:
    case varCurrency:
      return ShortestText(v.AsDouble());
    case varBoolean:
      return v.AsBoolean() ? u"True" : u"False";
    default:
      return v.AsString();  // integer kinds in decimal digits, strings as they are
  }
}

// The number Text holds as a T; nothing when it is not one or lies outside T's range.
template <typename T>
std::optional<Variant> ParsedValue(StringView Text) {
  T v{};
  if (!ParseNumber(Text, v)) return std::nullopt;
  return Variant(v);
}

// The value of type Type written as Text; nothing when the text does not fit the type or the
// type is none the writer writes. A string value takes Text's characters (moved, not copied).
std::optional<Variant> ValueFromText(TVarType Type, String&& Text) {
  Double d = 0;
  switch (Type) {
    case varEmpty:
      return Variant();
    case varNull:
      return Variant::Null();
    case varSmallint:
      return ParsedValue<SmallInt>(Text);
    case varInteger:
      return ParsedValue<Integer>(Text);
    case varShortInt:
      return ParsedValue<ShortInt>(Text);
    case varByte:
      return ParsedValue<Byte>(Text);
    case varWord:
      return ParsedValue<Word>(Text);
    case varLongWord:
      return ParsedValue<Cardinal>(Text);
    case varInt64:
      return ParsedValue<Int64>(Text);
    case varUInt64:
      return ParsedValue<UInt64>(Text);
    case varSingle:
      return ParsedValue<Single>(Text);
    case varDouble:
      return ParsedValue<Double>(Text);
    case varDate:
      if (!ParseNumber(Text, d)) return std::nullopt;
      return Variant::FromDate(d);
    case varCurrency:
      if (!ParseNumber(Text, d)) return std::nullopt;
      try {
        return Variant::FromCurrency(d);
      } catch (const EVariantOverflowError&) {
        return std::nullopt;  // beyond the Currency range
      }
    case varBoolean:
      if (SameText(Text, u"True")) return Variant(true);
      if (SameText(Text, u"False")) return Variant(false);
      return std::nullopt;
    case varOleStr:
      return Variant::FromOleStr(std::move(Text));
    case varString:
      return Variant(StringToAnsi(Text));
    case varUString:
      return Variant(std::move(Text));
    default:
      return std::nullopt;
  }
}
}  // namespace

void TAssocArray::WriteToXMLStream(TStream& OutStream, Boolean CreateHeader, const String& DataID) {
  for (Integer ix = 0; ix < FNEntries; ++ix) {
    if (VarIsArray(FDataArray[static_cast<std::size_t>(ix)])) {
      throw EKYTDStructError(u"WriteToXMLStream: the value of key \"" +
                             FKeyArray[static_cast<std::size_t>(ix)] +
                             u"\" is an array, which the XML form cannot hold");
    }
  }
  // The keys and values XML cannot hold go as hexadecimal: the identifier is the one text that
  // can be refused, checked before the first line so that the stream stays as it was.
  CheckXMLAttr(u"id", DataID);
  TXMLWriter w(OutStream);
  w.WriteHeader(CreateHeader, u"TAssocArray");
  w.WriteRootStart(kRootTag, DataID);
  w.WriteTextElement(kIndent, u"numentries", IntToStr(FNEntries));
  for (Integer ix = 0; ix < FNEntries; ++ix) {
    const String& key = FKeyArray[static_cast<std::size_t>(ix)];
    const Variant& value = FDataArray[static_cast<std::size_t>(ix)];
    const String text = ValueText(value);
    String line = String(kIndent) + u"<assoc";
    line += NeedsHex(key) ? XMLAttr(u"keyhex", ToHex(key)) : XMLAttr(u"key", key);
    line += XMLAttr(u"type", IntToStr(value.VType()));
    if (NeedsHex(text)) {
      line += XMLAttr(u"valhex", ToHex(text)) + u"></assoc>";
    } else {
      line += u">" + XMLEscape(text) + u"</assoc>";
    }
    w.WriteLine(line);
  }
  w.WriteRootEnd(kRootTag);
}

Boolean TAssocArray::ReadFromXMLStream(TStream& InStream, const String& DataID) {
  return ReadSeekableXML(InStream, [&](TStream& S) -> Boolean {
    TStreamText Coding = TStreamText::LowByte;
    if (!FindXMLRootAndCoding(S, kRootTag, DataID, Coding)) return false;
    // The entries go into a copy that takes this array's place only at the end tag, so that an
    // element that ends early or holds a value its type cannot hold leaves the array as it was.
    std::vector<std::pair<String, Variant>> entries;
    String attr, content;
    for (;;) {
      const Integer ix = ReadNextXMLTag(S, AssocTags(), attr, content, Coding);
      switch (ix) {
        case aatNumEntries: {
          // The count is not needed (the storage grows with the entries), but it must be one.
          const std::optional<Integer> n = XMLIntegerText(content);
          if (!n || *n < 0) return false;
          break;
        }
        case aatAssoc: {
          String key = XMLAttrValue(attr, u"key");
          const String keyhex = XMLAttrValue(attr, u"keyhex");
          if (!keyhex.empty() && !FromHex(keyhex, key)) return false;
          // A text may be as long as the stream: it is moved, not copied, and goes before
          // its value is stored.
          String text = std::move(content);
          const String valhex = XMLAttrValue(attr, u"valhex");
          if (!valhex.empty() && !FromHex(valhex, text)) return false;
          const String typeText = XMLAttrValue(attr, u"type");
          Integer type = varEmpty;
          if (!typeText.empty() && !ParseNumber(typeText, type)) return false;
          // A type code beyond the 16 bits of a variant's type would wrap to another type.
          if (type != static_cast<TVarType>(type)) return false;
          // A code page string (varString) cannot hold every character: one it lacks is named,
          // never read as '?'.
          if (type == varString)
            CheckCodePageText(text, u"TAssocArray: the value of key \"" + key + u"\"");
          std::optional<Variant> value =
              ValueFromText(static_cast<TVarType>(type), std::move(text));
          if (!value) return false;
          text = String();
          entries.emplace_back(std::move(key), std::move(*value));
          break;
        }
        case aatEnd: {
          // A key read again replaces the value of its first entry, as Add does.
          TAssocArray read;
          read.SetIgnoreCase(FIgnoreCase);
          read.SetGranularity(FGranularity);
          read.Clear();
          read.AddAll(std::move(entries));
          FNEntries = read.FNEntries;
          FDataArray.swap(read.FDataArray);
          FKeyArray.swap(read.FKeyArray);
          return true;
        }
        default:
          // unknown elements are passed over; the end of the stream inside the
          // element means it is incomplete
          if (S.Position() >= S.Size()) return false;
          break;
      }
    }
  });
}

Integer TAssocArray::AddXMLAttributes(const String& Attributes) {
  const StringView s = Attributes;
  const std::size_t n = s.size();
  std::size_t i = 0;
  std::vector<std::pair<String, Variant>> entries;
  auto blank = [](Char c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  for (;;) {
    while (i < n && blank(s[i])) ++i;
    if (i >= n) break;
    const std::size_t nameStart = i;
    while (i < n && !blank(s[i]) && s[i] != u'=' && s[i] != u'"' && s[i] != u'\'') ++i;
    const String name(s.substr(nameStart, i - nameStart));
    while (i < n && blank(s[i])) ++i;
    if (name.empty() || i >= n || s[i] != u'=') break;
    ++i;
    while (i < n && blank(s[i])) ++i;
    if (i >= n) break;
    String value;
    if (s[i] == u'"' || s[i] == u'\'') {
      const Char quote = s[i++];
      const std::size_t close = s.find(quote, i);
      if (close == StringView::npos) break;
      value = XMLUnescape(s.substr(i, close - i));
      i = close + 1;
    } else {
      const std::size_t start = i;
      while (i < n && !blank(s[i])) ++i;
      value = XMLUnescape(s.substr(start, i - start));
    }
    entries.emplace_back(name, Variant(value));
  }
  const auto added = static_cast<Integer>(entries.size());
  AddAll(std::move(entries));
  return added;
}

}  // namespace kyt
