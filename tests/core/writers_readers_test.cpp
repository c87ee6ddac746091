// The class check of the foundation's writers and readers. Its scope is taken from the
// installed headers: every Save..., Store..., Export... and Write... routine they name is tried
// below with its reader, or is left out with the reason (LeftOut); a routine added to a header
// fails WritersReaders.EveryWriterIsTriedOrLeftOutWithAReason until it is one or the other.
//
// Writers of texts are tried with test::TrialTexts: the reader gives back what the format holds
// of the text (Holds, from the writer's header: the XML forms every text; an 8-bit form its
// Windows-1252 characters or the low bytes its header names; one line no line break). Writers of
// numbers are tried with test::TrialValues: exactly, or to the precision the form writes.
//
// Python 3.11's xml.etree.ElementTree reads the XML that these writers write for every trial
// text and gives back the same texts and attribute values (run once on files written here, with
// a throwaway script); the XML forms refuse a text holding a character XML 1.0 lacks (its
// parser refuses even a reference "&#1;"), see test::ExpectTextsComeBack.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/KYT_dstruct.h"
#include "core/KYT_htmlsupport.h"
#include "core/KYT_kytbase_textlabel.h"
#include "core/KYT_kytcolors.h"
#include "core/KYT_streams.h"
#include "core/KYT_stringl.h"
#include "core/KYT_xmlfile.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "tests/support/header_scan.h"
#include "tests/support/kyt_test.h"
#include "tests/support/round_trip_trials.h"

namespace kyt {
namespace {

constexpr auto Key = test::WriterKey;
const char* const DStructH = "core/KYT_dstruct.h";
const char* const XmlFileH = "core/KYT_xmlfile.h";
const char* const StreamsH = "core/KYT_streams.h";
const char* const LabelH = "core/KYT_kytbase_textlabel.h";
const char* const ColorsH = "core/KYT_kytcolors.h";
const char* const HtmlH = "core/KYT_htmlsupport.h";

String Identity(const String& s) {
  return s;
}
// The low byte of every character, as the streams' text routines write it by default.
String LowBytes(const String& s) {
  String t(s);
  for (Char& c : t) c = static_cast<Char>(c & 0xFF);
  return t;
}
// The text up to its first CR LF: a line of a line-based form, which ends there.
String FirstLine(const String& s) {
  return s.substr(0, s.find(u"\r\n"));
}
// A line of the mixed stream: the low bytes up to the first CR LF, control bytes but TAB
// dropped.
String MixedLine(const String& s) {
  String t;
  for (const Char c : LowBytes(FirstLine(s)))
    if (c >= 32 || c == 9) t += c;
  return t;
}

// ---- texts ------------------------------------------------------------------------------------

using test::TTextForm;

// The shared XML writer: a root with the text as its identifier, an empty element with the text
// as an attribute value, a text element, read back with the shared reading helpers, from a
// text file and from streams of both codings.
std::optional<String> XmlWriterRoundTrip(const test::TempDir& Dir, const String& Text, int Where) {
  const std::vector<String> Tags = {u"e", u"t", u"other"};
  auto Write = [&](TXMLWriter& W) {
    W.WriteHeader(true, u"TTrial");
    W.WriteRootStart(u"trial", Text);
    W.WriteEmptyElement(u"  ", u"e", XMLAttr(u"v", Text));
    W.WriteTextElement(u"  ", u"t", Text);
    W.WriteRootEnd(u"trial");
  };
  String Attributes, Content, Value;
  auto ReadElements = [&](auto& Src, auto... Coding) -> std::optional<String> {
    if (!FindXMLRoot(Src, u"trial", Text, Coding...)) return {};
    if (ReadNextXMLTag(Src, Tags, Attributes, Content, Coding...) != 0) return {};
    Value = XMLAttrValue(Attributes, u"v");
    if (ReadNextXMLTag(Src, Tags, Attributes, Content, Coding...) != 1) return {};
    EXPECT_EQ(StringToUtf8(Value), StringToUtf8(Content)) << "attribute and text differ";
    return Content;
  };
  if (Where == 0) {
    TextFile F;
    F.AssignFile(Dir.U("x.xml"));
    F.Rewrite();
    TXMLWriter W(F);
    Write(W);
    F.CloseFile();
    F.Reset();
    return ReadElements(F);
  }
  const TStreamText Coding = Where == 1 ? TStreamText::CodePage : TStreamText::LowByte;
  TMemoryStream S;
  TXMLWriter W(S, {}, Coding);
  Write(W);
  S.SetPosition(0);
  return ReadElements(S, Coding);
}

std::vector<TTextForm> TextForms() {
  using R = std::optional<String>;
  std::vector<TTextForm> f;
  const std::vector<std::string> XmlWriter = {
      Key(XmlFileH, "WriteHeader"),       Key(XmlFileH, "WriteDeclaration"),
      Key(XmlFileH, "WriteRootStart"),    Key(XmlFileH, "WriteRootEnd"),
      Key(XmlFileH, "WriteEmptyElement"), Key(XmlFileH, "WriteTextElement")};
  for (const int Where : {0, 1, 2})
    f.push_back({Where == 0   ? "TXMLWriter, text file"
                 : Where == 1 ? "TXMLWriter, code-page stream"
                              : "TXMLWriter, low-byte stream",
                 XmlWriter,
                 [Where](const test::TempDir& Dir, const String& s) {
                   return XmlWriterRoundTrip(Dir, s, Where);
                 },
                 Identity});
  // The string table: a cell, in a file and through an open file.
  for (const bool Open : {false, true})
    f.push_back(
        {Open ? "TStringArray XML open file" : "TStringArray XML file",
         {Key(DStructH, Open ? "WriteToOpenXMLFile" : "SaveAsXMLFile")},
         [Open](const test::TempDir& Dir, const String& s) -> R {
           TStringArray a(nullptr), b(nullptr);
           a.SetNrCols(2);
           a.SetNrRows(2);
           a.SetString(2, 1, TStrArrayText(StringToAnsi(s)));
           a.SetString(1, 2, TStrArrayText("x"));
           if (Open) {
             if (!test::ThroughTextFile(
                     Dir.U("s.xml"), [&](TextFile& F) { a.WriteToOpenXMLFile(F, true, s); },
                     [&](TextFile& F) { return b.ReadFromOpenXMLFile(F, s); }))
               return {};
           } else {
             a.SaveAsXMLFile(Dir.U("s.xml"), s);
             if (!b.LoadFromXMLFile(Dir.U("s.xml"), s)) return {};
           }
           EXPECT_EQ(b.GetString(1, 2).Str(), "x");
           return AnsiToString(b.GetString(2, 1).View());
         },
         // A cell holds at most 255 Windows-1252 characters.
         [](const String& s) { return AnsiToString(TStrArrayText(StringToAnsi(s)).View()); }});
  // The associative array: a key and its value.
  f.push_back({"TAssocArray XML stream",
               {Key(DStructH, "WriteToXMLStream")},
               [](const test::TempDir&, const String& s) -> R {
                 TAssocArray a, b;
                 a.Add(s.empty() ? u"k" : s, Variant(s));
                 TMemoryStream m;
                 a.WriteToXMLStream(m, true, s);
                 m.SetPosition(0);
                 if (!b.ReadFromXMLStream(m, s) || b.NumEntries() != 1) return {};
                 EXPECT_EQ(StringToUtf8(b.GetKeys(1)), StringToUtf8(a.GetKeys(1)));
                 return b.GetValues(1).AsString();
               },
               Identity});
  // The feature matrix: a string value, the feature's name, comment and preset values, all
  // one line each; a text holding a line break is refused when it is set.
  for (const bool Open : {false, true})
    f.push_back({Open ? "TFeatureMatrix open file" : "TFeatureMatrix file",
                 {Key(DStructH, Open ? "SaveToOpenFile" : "Save")},
                 test::CatchingRefusal([Open](const test::TempDir& Dir, const String& s) -> R {
                   if (s.find_first_of(u"\r\n") != String::npos) return s;  // refused on set
                   TFeatureMatrix a(nullptr), b(nullptr);
                   a.Resize(1, 1);
                   a.FeatProps(1)->SetFeatKind(fkString);
                   a.FeatProps(1)->SetFeatName(s);
                   a.FeatProps(1)->SetComment(s);
                   a.SetFeatValStr(1, 1, s);
                   if (Open) {
                     if (test::ThroughTextFile(
                             Dir.U("f.txt"), [&](TextFile& F) { a.SaveToOpenFile(F); },
                             [&](TextFile& F) { return b.LoadFromOpenFile(F); }) != 0)
                       return {};
                   } else {
                     a.Save(Dir.U("f.txt"));
                     if (b.Load(Dir.U("f.txt")) != 0) return {};
                   }

                   // The name and the comment are lines of the file: Windows-1252, without blanks
                   // at their end, an empty name read as the default "undefined".
                   String Name = test::AsCodePage(s);
                   while (!Name.empty() && Name.back() == u' ') Name.pop_back();
                   EXPECT_EQ(StringToUtf8(b.FeatProps(1)->Comment()), StringToUtf8(Name));
                   EXPECT_EQ(StringToUtf8(b.FeatProps(1)->FeatName()),
                             StringToUtf8(Name.empty() ? String(u"undefined") : Name));
                   return b.GetFeatValStr(1, 1);
                 }),
                 // A value: Windows-1252 without blanks at both ends (the file's layout); a
                 // text beyond the code page is refused.
                 test::OrRefused([](const String& s) {
                   if (s.find_first_of(u"\r\n") != String::npos) return s;
                   const String t = test::AsCodePage(s);
                   const std::size_t b = t.find_first_not_of(u' ');
                   return b == String::npos ? String()
                                            : t.substr(b, t.find_last_not_of(u' ') - b + 1);
                 })});
  // The text label's caption (every control character but the line feed becomes a blank when
  // it is set).
  f.push_back({"TCustomTextLabel XML",
               {Key(LabelH, "WriteToOpenXMLFile")},
               [](const test::TempDir& Dir, const String& s) -> R {
                 TCustomTextLabel a, b;
                 a.SetTxtLblCaption(s);
                 if (!test::ThroughTextFile(
                         Dir.U("l.xml"), [&](TextFile& F) { a.WriteToOpenXMLFile(F, true, s, 2); },
                         [&](TextFile& F) { return b.ReadFromOpenXMLFile(F, s); }))
                   return {};
                 return b.Caption();
               },
               [](const String& s) {
                 String t(s);
                 for (Char& c : t)
                   if (c < 32 && c != u'\n') c = u' ';
                 return t;
               }});
  // The HTML producer's result, written as a text file and read back as a template.
  f.push_back({"THtmlProducer converted HTML",
               {Key(HtmlH, "WriteConvertedHTMLToFile")},
               [](const test::TempDir& Dir, const String& s) -> R {
                 THtmlProducer a(nullptr), b(nullptr);
                 a.SetTemplate(s + u"\r\n");
                 a.Convert();
                 a.WriteConvertedHTMLToFile(Dir.U("h.html"));
                 b.ReadTemplateFromFile(Dir.U("h.html"));
                 String t = b.Template();
                 // Read line by line, each line followed by CR LF.
                 if (t.size() >= 2 && t.substr(t.size() - 2) == u"\r\n") t.resize(t.size() - 2);
                 return t;
               },
               [](const String& s) {
                 // Lines of a Windows-1252 text file (ending with LF or CR LF, a CR alone is a
                 // character of the line), read back each followed by CR LF; a character beyond
                 // the code page as its decimal character reference (a lone surrogate, which
                 // UTF-8 turns into U+FFFD, as that).
                 String c;
                 for (std::size_t i = 0; i < s.size(); ++i) {
                   std::uint32_t p = s[i];
                   if (IsHighSurrogate(s[i]) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) {
                     p = 0x10000 + ((p - 0xD800) << 10) + (s[i + 1] - 0xDC00u);
                     ++i;
                   } else if (IsHighSurrogate(s[i]) || IsLowSurrogate(s[i])) {
                     p = 0xFFFD;
                   }
                   const String one(1, static_cast<Char>(p));
                   c += p < 0x10000 && test::AsCodePage(one) == one
                            ? one
                            : u"&#" + IntToStr(static_cast<Int64>(p)) + u";";
                 }
                 String t;
                 for (std::size_t i = 0; i < c.size(); ++i) {
                   if (c[i] == u'\r' && i + 1 < c.size() && c[i + 1] == u'\n') continue;
                   t += c[i] == u'\n' ? String(u"\r\n") : String(1, c[i]);
                 }
                 return t;
               }});
  // Lines of the mixed stream and of any stream (their header: one byte per character, the low
  // byte by default).
  f.push_back({"TMixedFStream lines",
               {Key(StreamsH, "WriteLn"), Key(StreamsH, "Write")},
               [](const test::TempDir& Dir, const String& s) -> R {
                 {
                   TMixedFStream m(Dir.U("m.bin"), fmCreate);
                   m.Write(s);
                   m.WriteLn(u"");
                 }
                 TMixedFStream m(Dir.U("m.bin"), fmOpenRead);
                 return m.ReadLn(4);
               },
               MixedLine});
  for (const TStreamText Coding : {TStreamText::LowByte, TStreamText::CodePage})
    f.push_back(
        {Coding == TStreamText::LowByte ? "WriteLnStream, low bytes" : "WriteLnStream, code page",
         {Key(StreamsH, "WriteLnStream"), Key(StreamsH, "WriteStringStream")},
         [Coding](const test::TempDir&, const String& s) -> R {
           TMemoryStream m;
           WriteStringStream(m, s, Coding);
           WriteLnStream(m, u"", Coding);
           m.SetPosition(0);
           bool End = false;
           // Mode 4: a line ends at an LF right after a CR.
           return ReadLnStream(m, End, 4, Coding);
         },
         [Coding](const String& s) {
           const String t = FirstLine(s);
           return Coding == TStreamText::LowByte ? LowBytes(t) : test::AsCodePage(t);
         }});
  return f;
}

TEST(WritersReaders, TextsComeBackAsTheFormatHoldsThem) {
  test::ExpectTextsComeBack(TextForms());
}

// ---- numbers ----------------------------------------------------------------------------------

// The binary values of the streams: Doubles in 8 and 10 bytes exactly, Singles exactly as
// Singles, 32-bit integers exactly; the mixed stream's Doubles, Integers and bytes likewise.
TEST(WritersReaders, StreamValuesComeBackExactly) {
  auto Same = [](Double a, Double b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
  };
  TMemoryStream m;
  const std::vector<Double> v = test::TrialValues();
  for (const Double x : v) {
    WriteDoubleToStream(m, x);
    WriteExtendedToStream(m, x);
    WriteSingleToStream(m, static_cast<Single>(x));
  }
  for (const Integer n : test::TrialIntegers()) WriteLongintToStream(m, n);
  m.SetPosition(0);
  bool Error = false;
  for (const Double x : v) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(Same(ReadDoubleFromStream(m, Error), x));
    EXPECT_TRUE(Same(static_cast<Double>(ReadExtendedFromStream(m, Error)), x));
    EXPECT_TRUE(Same(ReadSingleFromStream(m, Error), static_cast<Single>(x)));
  }
  for (const Integer n : test::TrialIntegers()) EXPECT_EQ(ReadLongintFromStream(m, Error), n);
  EXPECT_FALSE(Error);

  test::TempDir dir;
  {
    TMixedFStream f(dir.U("m.bin"), fmCreate);
    for (const Double x : v) f.WriteDouble(x);
    for (const Integer n : test::TrialIntegers()) f.WriteInteger(n);
    for (const int b : {0, 1, 127, 128, 255}) f.WriteByte(static_cast<Byte>(b));
  }
  TMixedFStream f(dir.U("m.bin"), fmOpenRead);
  for (const Double x : v) EXPECT_TRUE(Same(f.ReadDouble(Error), x)) << x;
  for (const Integer n : test::TrialIntegers()) EXPECT_EQ(f.ReadInteger(Error), n);
  for (const int b : {0, 1, 127, 128, 255}) EXPECT_EQ(f.ReadByte(Error), b);
  EXPECT_FALSE(Error);
}

// The palette file: every colour of the 24-bit range's edges and the system colours.
TEST(WritersReaders, PaletteColoursComeBack) {
  test::TempDir dir;
  // Colours are their three low bytes (KYT_kytcolors.h).
  const std::vector<TColor> Colors = {0, 1, 0x7F7F7F, 0x010203, 0xFFFFFF};
  for (const bool Open : {false, true}) {
    SCOPED_TRACE(Open);
    TColorArray a(nullptr), b(nullptr);
    a.SetSize(static_cast<Integer>(Colors.size()));
    for (std::size_t i = 0; i < Colors.size(); ++i)
      a.SetColorElem(static_cast<Integer>(i + 1), Colors[i]);
    if (Open) {
      ASSERT_TRUE(test::ThroughTextFile(
          dir.U("p.txt"), [&](TextFile& F) { ASSERT_TRUE(a.WriteToOpenTextFile(F, 1, a.Size())); },
          [&](TextFile& F) { return b.ReadFromOpenTextFile(F, true); }));
    } else {
      ASSERT_TRUE(a.StoreOnFile(1, a.Size(), dir.U("p.txt")));
      ASSERT_TRUE(b.LoadFromFile(dir.U("p.txt"), true));
    }
    ASSERT_EQ(b.Size(), a.Size());
    for (Integer i = 1; i <= a.Size(); ++i) EXPECT_EQ(b.ColorElem(i), a.ColorElem(i)) << i;
  }
}

// The text label's position: exponent form with three decimals of the mantissa ("1.000E+0002");
// the ends of the Double range, whose three decimals round beyond it, and the values without a
// decimal form.
TEST(WritersReaders, TextLabelPositionsComeBackToThePrecisionWritten) {
  test::TempDir dir;
  for (const Double x : test::TrialValues()) {
    SCOPED_TRACE(x);
    TCustomTextLabel a, b;
    a.SetTxtLblPosX(x);
    a.SetTxtLblPosY(-x);
    ASSERT_TRUE(test::ThroughTextFile(
        dir.U("l.xml"), [&](TextFile& F) { a.WriteToOpenXMLFile(F, true, u"L", 1); },
        [&](TextFile& F) { return b.ReadFromOpenXMLFile(F, u"L"); }));
    for (const auto& [Written, Read] : {std::pair{a.PosX(), b.PosX()}, {a.PosY(), b.PosY()}}) {
      if (std::isnan(Written)) {
        EXPECT_TRUE(std::isnan(Read)) << Read;
      } else if (std::isinf(Written) || Written == 0.0) {
        EXPECT_EQ(Read, Written);
      } else {
        // Half a unit of the third decimal of the mantissa.
        const Double Tol = 0.5e-3 * std::pow(10.0, std::floor(std::log10(std::fabs(Written))));
        EXPECT_LE(std::fabs(Read - Written), Tol * (1 + 1e-9)) << Read;
      }
    }
  }
}

// ---- the scope ------------------------------------------------------------------------------

// The writers of binary values and colours, tried by the tests above (routine: test).
const std::map<std::string, std::string>& TriedAbove() {
  static const std::map<std::string, std::string> m = {
      {Key(StreamsH, "WriteByte"), "StreamValuesComeBackExactly"},
      {Key(StreamsH, "WriteDouble"), "StreamValuesComeBackExactly"},
      {Key(StreamsH, "WriteInteger"), "StreamValuesComeBackExactly"},
      {Key(StreamsH, "WriteDoubleToStream"), "StreamValuesComeBackExactly"},
      {Key(StreamsH, "WriteExtendedToStream"), "StreamValuesComeBackExactly"},
      {Key(StreamsH, "WriteSingleToStream"), "StreamValuesComeBackExactly"},
      {Key(StreamsH, "WriteLongintToStream"), "StreamValuesComeBackExactly"},
      {Key(ColorsH, "StoreOnFile"), "PaletteColoursComeBack"},
      {Key(ColorsH, "WriteToOpenTextFile"), "PaletteColoursComeBack"},
  };
  return m;
}

// The writers that the headers name and that write no file or stream, or whose round trip is
// tried through other writers, each with the reason.
const std::map<std::string, std::string>& LeftOut() {
  static const std::map<std::string, std::string> m = {
      {Key(DStructH, "StoreAll"), "puts one value into every object of a feature; writes no file"},
      {Key(DStructH, "StoredRow"),
       "the stored row of a shown row of the sorted string table; writes nothing"},
      {Key(XmlFileH, "WriteBytes"),
       "hands lines of ASCII that a format writer formats itself (numbers) to the file or "
       "stream; tried through those writers (the matrices' and tables' XML)"},
      {Key(XmlFileH, "WriteLine"),
       "writes a line of markup that a format writer builds with XMLAttr and XMLEscape; tried "
       "through WriteEmptyElement, WriteTextElement and every format's writer"},
      {Key(XmlFileH, "WriteEmptyLine"), "writes an empty line; it holds nothing to read back"},
      {Key(XmlFileH, "WriteComment"),
       "writes the suite's fixed comments naming the writing class; the readers pass over "
       "comments, no reader takes them back"},
  };
  return m;
}

TEST(WritersReaders, EveryWriterIsTriedOrLeftOutWithAReason) {
  std::set<std::string> Covered;
  test::AddWriters(TextForms(), Covered);
  for (const auto& [Writer, Test] : TriedAbove()) Covered.insert(Writer);
  test::ExpectScope(test::RoutinesInHeaders("core/", test::WriterPattern), Covered, LeftOut());
}

}  // namespace
}  // namespace kyt
