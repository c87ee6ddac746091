/*
 * Checks the XML form of TAssocArray in both directions: what is written comes back with its type,
 * text and order, and what cannot be held is refused. The reading tests put an array or a
 * handwritten element into a TMemoryStream, set the position back to 0 and read the element by its
 * identifier. A read fails in two ways: it returns false when the element is absent, incomplete or
 * has a value that does not fit its type, and it raises EConvertError for a character that a
 * code-page string lacks. Where a read should fail, the target already holds an entry "keep",
 * which must survive. The remaining tests cover attribute text, repeated keys and the number of
 * heap blocks used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/KYT_dstruct.h"
#include "platform/classes/streams.h"
#include "tests/support/kyt_test.h"
#include "tests/support/peak_heap.h"

namespace kyt {
namespace {

// Takes the bytes from the start of the memory, whatever the stream's position, and turns them
// into text through the code page, so that a test can search the raw markup.
String StreamText(TMemoryStream& s) {
  std::string bytes(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
  return AnsiToString(bytes);
}

// Values are the same when type and text agree, and floating-point values agree to the bit.
void ExpectSameValue(const Variant& a, const Variant& b) {
  // A failed ASSERT leaves only this helper, so the caller's loop still goes on to the next entry.
  ASSERT_EQ(VarType(a), VarType(b));
  EXPECT_EQ(VarToStr(a), VarToStr(b));
  const TVarType t = VarType(a);
  if (t == varSingle || t == varDouble || t == varDate || t == varCurrency) {
    const Double x = a.AsDouble(), y = b.AsDouble();
    // The bytes are compared because == would take 0.0 and -0.0 as equal. A Single widens to
    // Double without loss, so this is exact for it too.
    EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << x << " vs " << y;
  }
}

TEST(AssocArrayXML, EveryVariantKindAndSpecialTextRoundTrips) {
  TAssocArray src;
  src.SetIgnoreCase(false);
  // The values sit at the edges of their types, such as the lowest SmallInt, Integer and Int64,
  // the highest UInt64 and the smallest subnormal Double. 0.1 has no exact binary form and shows
  // whether enough digits are written. The texts hold markup characters, a line break, outer
  // blanks and characters such as U+20AC that the declared ISO-8859-1 lacks, so they must be
  // written in some escaped form.
  struct Entry {
    String key;
    Variant value;
  } entries[] = {
      {u"empty", Variant()},
      {u"null", Variant::Null()},
      {u"smallint", Variant(SmallInt{-32768})},
      {u"integer", Variant(Integer{INT32_MIN})},
      {u"shortint", Variant(ShortInt{-7})},
      {u"byte", Variant(Byte{200})},
      {u"word", Variant(Word{65535})},
      {u"longword", Variant(Cardinal{4000000000u})},
      {u"int64", Variant(Int64{std::numeric_limits<Int64>::min()})},
      {u"uint64", Variant(UInt64{std::numeric_limits<UInt64>::max()})},
      {u"single", Variant(Single{0.1f})},
      {u"double", Variant(Double{0.1})},
      {u"subnormal", Variant(Double{4.9406564584124654e-324})},
      {u"date", Variant::FromDate(45000.25)},
      {u"currency", Variant::FromCurrency(-12.3456)},
      {u"true", Variant(true)},
      {u"false", Variant(false)},
      {u"olestr", Variant::FromOleStr(u"ole text")},
      {u"ustring", Variant(String(u"a<b>&c\"d'e \u20AC\r\nline \u0416"))},
      {u"ansistring", Variant(AnsiString("caf\xE9 & more"))},
      {u"blanks", Variant(String(u"  padded  "))},
      {u"empty text", Variant(String())},
      {u"key <&>\"", Variant(Integer{1})},
      {u"\u043A\u043B\u044E\u0447", Variant(Integer{2})},  // a key outside Latin-1
      {u" lead", Variant(Integer{3})},
  };
  for (const auto& e : entries) src.Add(e.key, e.value);

  TMemoryStream s;
  src.WriteToXMLStream(s, true, u"set <1>");
  const String text = StreamText(s);
  EXPECT_EQ(text.find(u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"), 0u);
  EXPECT_NE(text.find(u"<assocarray sig=\"KYTLibSet\""), String::npos);
  // The identifier is escaped in the attribute but is given to the reader in its plain form, so
  // the reader must unescape it before comparing.
  EXPECT_NE(text.find(u"id=\"set &lt;1&gt;\""), String::npos);

  TAssocArray dst;
  dst.SetIgnoreCase(false);
  dst.Add(u"stale", Variant(Integer{9}));
  s.SetPosition(0);
  ASSERT_TRUE(dst.ReadFromXMLStream(s, u"set <1>"));
  // The loop below compares by position, which makes the order of the entries part of the round
  // trip; unequal counts would make it meaningless.
  ASSERT_EQ(dst.NumEntries(), static_cast<Integer>(std::size(entries)));
  for (Integer i = 1; i <= dst.NumEntries(); ++i) {
    SCOPED_TRACE(StringToUtf8(src.GetKeys(i)));
    EXPECT_EQ(dst.GetKeys(i), src.GetKeys(i));
    ExpectSameValue(dst.GetValues(i), src.GetValues(i));
  }
  EXPECT_TRUE(VarIsNull(dst.Resolve(u"stale")));  // the array was emptied first
}

TEST(AssocArrayXML, ElementIsChosenByItsIdentifier) {
  TAssocArray a, b;
  a.Add(u"x", Variant(Integer{1}));
  b.Add(u"y", Variant(Integer{2}));
  b.Add(u"z", Variant(String(u"zz")));
  TMemoryStream s;
  a.WriteToXMLStream(s, true, u"A");
  // Only the first element is written with the header, since an XML declaration may stand only at
  // the very start of a document.
  b.WriteToXMLStream(s, false, u"B");

  TAssocArray r;
  s.SetPosition(0);
  ASSERT_TRUE(r.ReadFromXMLStream(s, u"B"));
  EXPECT_EQ(r.NumEntries(), 2);
  EXPECT_EQ(r.ResolveAsInt(u"y"), 2);
  EXPECT_EQ(r.ResolveAsString(u"z"), u"zz");

  r.Add(u"keep", Variant(Integer{5}));
  // Back to the start, so that both elements lie ahead of the search and the miss can come only
  // from the identifier.
  s.SetPosition(0);
  EXPECT_FALSE(r.ReadFromXMLStream(s, u"C"));
  EXPECT_EQ(r.ResolveAsInt(u"keep"), 5);  // not found: the array is unchanged
}

TEST(AssocArrayXML, StreamEndingInsideTheElementIsIncomplete) {
  TAssocArray a;
  a.Add(u"x", Variant(Integer{1}));
  a.Add(u"y", Variant(Integer{2}));
  TMemoryStream full;
  a.WriteToXMLStream(full, true, u"A");
  const String text = StreamText(full);
  // The cut falls just before the closing tag, so both entries are complete and only the end of
  // the element is missing. The reader must therefore hold back what it has read until it sees
  // that end.
  const auto cut = text.find(u"</assocarray>");
  ASSERT_NE(cut, String::npos);
  TMemoryStream s;
  const AnsiString head = StringToAnsi(text.substr(0, cut));
  s.Write(head.data(), static_cast<Int64>(head.size()));
  s.SetPosition(0);
  TAssocArray r;
  r.Add(u"keep", Variant(Integer{5}));
  EXPECT_FALSE(r.ReadFromXMLStream(s, u"A"));
  // the entries read before the end are not kept
  ASSERT_EQ(r.NumEntries(), 1);
  EXPECT_EQ(r.ResolveAsInt(u"keep"), 5);
}

TEST(AssocArrayXML, ValueTextThatDoesNotFitItsTypeIsRefused) {
  // Type codes: 2 SmallInt, 3 Integer, 5 Double, 6 Currency, 11 Boolean, 16 ShortInt, 17 Byte,
  // 18 Word, 19 LongWord; a type code is 16 bits. Currency holds at most about 9.2e14 (2^63 /
  // 10000); the largest Double is about 1.8e308. A refused entry leaves the array as it was.
  const struct {
    const char* type;
    const char* text;
    bool fits;
  } cases[] = {
      {"2", "32767", true},
      {"2", "32768", false},
      {"16", "-128", true},
      {"16", "-129", false},
      {"17", "255", true},
      {"17", "256", false},
      {"18", "65536", false},
      {"19", "4294967295", true},
      {"19", "-1", false},
      {"3", "2147483648", false},
      {"6", "900000000000000", true},
      {"6", "1e20", false},
      {"6", "-1e20", false},
      {"5", "1e308", true},
      {"5", "1e400", false},
      {"11", "True", true},
      {"11", "yes", false},
      {"3", "x", false},
      {"200", "1", false},
      // Type codes beyond 16 bits: 65536 + 5 would wrap to Double, 65536 to an empty value.
      {"65541", "-2.5", false},
      {"65536", "-2.5", false},
      {"-65531", "-2.5", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.text);
    // The element has neither an XML declaration nor a numentries child; the cases that fit show
    // that the reader needs neither.
    const std::string xml =
        std::string("<assocarray sig=\"KYTLibSet\" vers=\"1.0\" id=\"T\">\r\n") +
        "<assoc key=\"k\" type=\"" + c.type + "\">" + c.text + "</assoc>\r\n</assocarray>\r\n";
    TMemoryStream s;
    s.Write(xml.data(), static_cast<Int64>(xml.size()));
    s.SetPosition(0);
    TAssocArray r;
    r.Add(u"keep", Variant(Integer{5}));
    ASSERT_EQ(r.ReadFromXMLStream(s, u"T"), c.fits);
    // The count is 1 either way: a successful read replaces "keep" with "k", a refused one leaves
    // "keep". The checks below tell the two apart.
    ASSERT_EQ(r.NumEntries(), 1);
    if (c.fits) {
      const Variant v = r.Values(1);
      EXPECT_EQ(VarType(v), static_cast<TVarType>(std::stoi(c.type)));
      // Double is left out because its text need not be spelled as in the file, for instance
      // "1e308".
      if (std::string(c.type) != "5") EXPECT_EQ(VarToStr(v), Utf8ToString(c.text));
    } else {
      EXPECT_EQ(r.ResolveAsInt(u"keep"), 5);
    }
  }
}

// A code-page string (type 256) cannot hold a character beyond Windows-1252: the file is
// refused naming the character and the key, the array as it was (it was read as '?'); a
// Unicode string (type 258) holds it. Python: hex(ord('\u4e2d')), '\u00e9'.encode('cp1252').
TEST(AssocArrayXML, CodePageStringBeyondTheCodePageIsRefused) {
  // The second row gives its text as UTF-16 units in hexadecimal. D83D and DE00 are a surrogate
  // pair: 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, so the report must name the whole character
  // and not one half of it.
  const struct {
    const char* Assoc;  // the assoc element's attributes and text
    const char* Code;   // the character named, nullptr when the value is taken
    String Value;
  } Cases[] = {
      {"key=\"k\" type=\"256\">a&#x4E2D;b", "U+4E2D", u""},
      {"key=\"k\" type=\"256\" valhex=\"D83DDE00\">", "U+1F600", u""},
      {"key=\"k\" type=\"256\">caf&#233;", nullptr, u"caf\u00E9"},
      {"key=\"k\" type=\"258\">a&#x4E2D;b", nullptr, u"a\u4E2Db"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Assoc);
    const std::string xml =
        std::string("<assocarray sig=\"KYTLibSet\" vers=\"1.0\" id=\"T\">\r\n") + "<assoc " +
        c.Assoc + "</assoc>\r\n</assocarray>\r\n";
    TMemoryStream s;
    s.Write(xml.data(), static_cast<Int64>(xml.size()));
    s.SetPosition(0);
    TAssocArray r;
    r.Add(u"keep", Variant(Integer{5}));
    if (c.Code != nullptr) {
      try {
        r.ReadFromXMLStream(s, u"T");
        // Needed because a read that merely returned false would also leave "keep" in place and
        // pass the checks after the handler.
        ADD_FAILURE() << "no report";
      } catch (const EConvertError& e) {
        const std::string Message = StringToUtf8(e.Message());
        EXPECT_NE(Message.find(c.Code), std::string::npos) << Message;
        EXPECT_NE(Message.find("key \"k\""), std::string::npos) << Message;
      }
      ASSERT_EQ(r.NumEntries(), 1);
      EXPECT_EQ(r.ResolveAsInt(u"keep"), 5);
    } else {
      ASSERT_TRUE(r.ReadFromXMLStream(s, u"T"));
      ASSERT_EQ(r.NumEntries(), 1);
      EXPECT_EQ(StringToUtf8(VarToStr(r.Values(1))), StringToUtf8(c.Value));
    }
  }
}

TEST(AssocArrayXML, ArrayValueIsRefusedBeforeWriting) {
  TAssocArray a;
  // The bounds 0 and 2 make an array of three integers.
  a.Add(u"list", VarArrayCreate({0, 2}, varInteger));
  TMemoryStream s;
  KYT_EXPECT_RAISES(a.WriteToXMLStream(s, true, u"A"), EKYTDStructError,
                    u"WriteToXMLStream: the value of key \"list\" is an array, which the XML form "
                    u"cannot hold");
  // The values are checked before the XML header goes out, so a refusal leaves no partial document
  // in the caller's stream.
  EXPECT_EQ(s.Size(), 0);
}

// Pairs taken before the malformed one stay in the array, and nothing after it is looked at: in
// the fourth row b is well formed but is not added. The return value is the number of entries
// added.
TEST(AssocArrayXML, AddXMLAttributesTakesPairsUntilOneIsMalformed) {
  struct Case {
    const char16_t* text;
    Integer added;
  } cases[] = {
      {u"a=\"1\" b='x y'  c=3 d=\"&lt;&amp;&quot;\"", 4},
      {u"", 0},
      {u"   ", 0},
      {u"a=\"1\" =2 b=\"3\"", 1},    // a pair without a name ends the text
      {u"a=\"1\" b=\"unclosed", 1},  // an unclosed quote ends it too
      {u"a \"1\"", 0},               // no '='
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    TAssocArray a;
    EXPECT_EQ(a.AddXMLAttributes(c.text), c.added);
    EXPECT_EQ(a.NumEntries(), c.added);
  }
  // Takes the first row again to look at the values: single quotes keep the blank in "x y", a bare
  // value ends at a blank, and entities are decoded.
  TAssocArray a;
  a.AddXMLAttributes(u"a=\"1\" b='x y'  c=3 d=\"&lt;&amp;&quot;\"");
  EXPECT_EQ(a.ResolveAsString(u"b"), u"x y");
  EXPECT_EQ(a.ResolveAsString(u"c"), u"3");
  EXPECT_EQ(a.ResolveAsString(u"d"), u"<&\"");
  // Attribute values stay Unicode strings even when they look like numbers.
  EXPECT_EQ(VarType(a.Resolve(u"a")), varUString);
}

TEST(AssocArrayXML, RepeatedKeysAreReadAsAddTakesThem) {
  using Entries = std::vector<std::pair<String, Integer>>;
  struct Case {
    const char* name;
    // For "exact repeat" the reader stores a = 1 in place 1 and b = 2 in place 2, then the second
    // a overwrites place 1 with 3, leaving a = 3, b = 2.
    Entries written;  // keys as stored, repeats included (SetKeys does not check)
    Boolean ignoreCase;
    Entries read;  // the first place of a key keeps it, the last value wins
  } cases[] = {
      {"exact repeat", {{u"a", 1}, {u"b", 2}, {u"a", 3}}, true, {{u"a", 3}, {u"b", 2}}},
      {"three times", {{u"x", 1}, {u"x", 2}, {u"x", 3}}, false, {{u"x", 3}}},
      {"capitals folded",
       {{u"Key", 1}, {u"other", 2}, {u"KEY", 3}},
       true,
       {{u"key", 3}, {u"other", 2}}},
      {"capitals kept apart",
       {{u"Key", 1}, {u"other", 2}, {u"KEY", 3}},
       false,
       {{u"Key", 1}, {u"other", 2}, {u"KEY", 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TAssocArray src;
    src.SetIgnoreCase(false);
    // Add would replace a repeated key, so the entries first go in under the distinct keys k0, k1,
    // k2 and are then renamed by position.
    for (std::size_t i = 0; i < c.written.size(); ++i)
      src.Add(u"k" + IntToStr(static_cast<Integer>(i)), Variant(c.written[i].second));
    for (std::size_t i = 0; i < c.written.size(); ++i)
      src.SetKeys(static_cast<Integer>(i) + 1, c.written[i].first);
    TMemoryStream s;
    src.WriteToXMLStream(s, true, u"A");
    s.SetPosition(0);
    TAssocArray r;
    // Whether "Key" and "KEY" are one key is decided by the reading array, not by the file, so the
    // option has to be set before the read.
    r.SetIgnoreCase(c.ignoreCase);
    ASSERT_TRUE(r.ReadFromXMLStream(s, u"A"));
    ASSERT_EQ(r.NumEntries(), static_cast<Integer>(c.read.size()));
    for (std::size_t i = 0; i < c.read.size(); ++i) {
      EXPECT_EQ(r.Keys(static_cast<Integer>(i) + 1), c.read[i].first);
      EXPECT_EQ(r.Values(static_cast<Integer>(i) + 1).AsInteger(), c.read[i].second);
    }
  }
}

// Reading n entries, adding n attributes or n keys one by one costs a few heap blocks per
// entry (each comparison of keys beyond the short-text buffer folded a copy of the stored key:
// n * n / 2 blocks in all).
TEST(AssocArrayXML, ManyEntriesCostAFewAllocationsEach) {
  if (!test::HeapHooked()) GTEST_SKIP() << "the allocation hooks need the address sanitizer";
  constexpr Integer kEntries = 2000;
  // The fixed part is 25 characters long, which makes the keys too long for the short-text buffer,
  // so that a copy made during a comparison would show up as a heap block.
  auto key = [](Integer i) { return u"a rather long key number " + IntToStr(i); };
  TAssocArray src;
  String attributes;
  for (Integer i = 0; i < kEntries; ++i) {
    src.Add(key(i), Variant(i));
    // substr(25) leaves just the digits. An attribute name cannot contain blanks, so the names are
    // built as k17_ followed by 24 x, 28 characters for entry 17, again beyond the short-text
    // buffer.
    attributes += u"k" + key(i).substr(25) + u"_" + String(24, u'x') + u"=\"v\" ";
  }
  TMemoryStream s;
  src.WriteToXMLStream(s, true, u"A");
  const struct {
    const char* name;
    std::function<void(TAssocArray&)> run;
  } cases[] = {
      {"ReadFromXMLStream",
       [&](TAssocArray& a) {
         // Writing left the position at the end of the stream, where a read would find nothing.
         s.SetPosition(0);
         EXPECT_TRUE(a.ReadFromXMLStream(s, u"A"));
       }},
      {"Add",
       [&](TAssocArray& a) {
         for (Integer i = 0; i < kEntries; ++i) a.Add(key(i), Variant(i));
       }},
      {"AddXMLAttributes",
       [&](TAssocArray& a) { EXPECT_EQ(a.AddXMLAttributes(attributes), kEntries); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TAssocArray a;
    // The array is built before counting starts, so its initial storage is not included; the key
    // texts made inside the Add case are.
    const std::size_t n = test::AllocationsOf([&] { c.run(a); });
    EXPECT_EQ(a.NumEntries(), kEntries);
    // The limit is 64 * 2000 = 128000 blocks. A copy per key comparison would need about 2000 *
    // 2000 / 2 = 2000000, or 1000 per entry, so quadratic cost fails clearly while small changes
    // in the constant cost do not.
    EXPECT_LE(n, std::size_t{64} * kEntries) << n / kEntries << " blocks per entry";
  }
}

}  // namespace
}  // namespace kyt
