// The class check of the platform's writers and readers. Its scope is taken from the installed
// headers: every Save..., Store..., Export... and Write... routine they name is tried below
// with its reader, or is left out with the reason (LeftOut); a routine added to a header fails
// WritersReaders.EveryWriterIsTriedOrLeftOutWithAReason until it is one or the other.
//
// Texts (test::TrialTexts) come back as the format holds them (Windows-1252 files: a
// character the code page cannot hold is refused; a list of lines: a line break ends the line);
// bytes, Integers and pixels exactly; numbers of TextFile to the precision written.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/classes/textfile.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/images.h"
#include "platform/rtl/numtext.h"
#include "platform/sys/registry.h"
#include "tests/support/header_scan.h"
#include "tests/support/kyt_test.h"
#include "tests/support/round_trip_trials.h"

namespace kyt {
namespace {

constexpr auto Key = test::WriterKey;
const char* const StreamsH = "platform/classes/streams.h";
const char* const StringListH = "platform/classes/stringlist.h";
const char* const TextFileH = "platform/classes/textfile.h";
const char* const BitmapH = "platform/graphics/bitmap.h";
const char* const ImagesH = "platform/graphics/images.h";
const char* const RegistryH = "platform/sys/registry.h";

using test::TTextForm;

// The lines of a text as a list of lines takes them: split at CR LF, LF or CR alone.
std::vector<String> LinesOf(const String& s) {
  std::vector<String> Lines;
  String Line;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'\r' || s[i] == u'\n') {
      if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
      Lines.push_back(std::exchange(Line, String()));
    } else {
      Line += s[i];
    }
  }
  Lines.push_back(Line);
  return Lines;
}
String Joined(const std::vector<String>& Lines) {
  String s;
  for (const String& l : Lines) s += l + u"\u2028";  // a separator no trial text holds
  return s;
}
String TextOfList(const TStringList& l) {
  std::vector<String> Lines;
  for (Integer i = 0; i < l.Count(); ++i) Lines.push_back(l[i]);
  return Joined(Lines);
}

std::vector<TTextForm> TextForms() {
  using R = std::optional<String>;
  std::vector<TTextForm> f;
  // A list of one item, the text, then "end": the file holds its Windows-1252 lines; a
  // character the code page lacks is refused.
  for (const bool File : {true, false})
    f.push_back({File ? "TStringList file" : "TStringList stream",
                 {Key(StringListH, File ? "SaveToFile" : "SaveToStream")},
                 test::CatchingRefusal([File](const test::TempDir& Dir, const String& s) -> R {
                   TStringList a, b;
                   a.Add(s);
                   a.Add(u"end");
                   if (File) {
                     a.SaveToFile(Dir.U("l.txt"));
                     b.LoadFromFile(Dir.U("l.txt"));
                   } else {
                     TMemoryStream m;
                     a.SaveToStream(&m);
                     m.SetPosition(0);
                     b.LoadFromStream(&m);
                   }
                   return TextOfList(b);
                 }),
                 test::OrRefused([](const String& s) {
                   std::vector<String> Lines = LinesOf(s);
                   Lines.push_back(u"end");
                   return Joined(Lines);
                 })});
  // The string stream holds Windows-1252 bytes and refuses a character the code page lacks.
  f.push_back({"TStringStream",
               {Key(StreamsH, "WriteString")},
               test::CatchingRefusal([](const test::TempDir&, const String& s) -> R {
                 TStringStream m(u"");
                 m.WriteString(s);
                 return m.DataString();
               }),
               test::OrRefused([](const String& s) { return s; })});
  // Lines of a text file: Windows-1252, ending with LF or CR LF (a CR alone is a character); a
  // character the code page lacks is refused.
  f.push_back({"TextFile lines",
               {Key(TextFileH, "WriteLn"), Key(TextFileH, "Write")},
               test::CatchingRefusal([](const test::TempDir& Dir, const String& s) -> R {
                 TextFile F;
                 F.AssignFile(Dir.U("t.txt"));
                 F.Rewrite();
                 F.Write(s);
                 F.WriteLn();
                 F.WriteLn(u"end");
                 F.CloseFile();
                 F.Reset();
                 std::vector<String> Lines;
                 while (!F.Eof()) Lines.push_back(F.ReadLn());
                 return Joined(Lines);
               }),
               test::OrRefused([](const String& c) {
                 std::vector<String> Lines;
                 String Line;
                 for (std::size_t i = 0; i < c.size(); ++i) {
                   if (c[i] == u'\r' && i + 1 < c.size() && c[i + 1] == u'\n') continue;
                   if (c[i] == u'\n')
                     Lines.push_back(std::exchange(Line, String()));
                   else
                     Line += c[i];
                 }
                 Lines.push_back(Line);
                 Lines.push_back(u"end");
                 return Joined(Lines);
               })});
  // The registry keeps every text whole.
  f.push_back({"TRegistry strings",
               {Key(RegistryH, "WriteString"), Key(RegistryH, "WriteExpandString")},
               [](const test::TempDir& Dir, const String& s) -> R {
                 SetRegistryDir(Dir.U());
                 String Back, Expand;
                 {
                   TRegistry r;
                   if (!r.OpenKey(u"Software\\Trial", true)) return {};
                   r.WriteString(u"s", s);
                   r.WriteExpandString(u"e", s);
                 }
                 {
                   TRegistry r;
                   if (!r.OpenKeyReadOnly(u"Software\\Trial")) return {};
                   Back = r.ReadString(u"s");
                   Expand = r.ReadString(u"e");
                 }
                 SetRegistryDir(String());
                 EXPECT_EQ(StringToUtf8(Expand), StringToUtf8(Back));
                 return Back;
               },
               [](const String& s) { return s; }});
  return f;
}

TEST(WritersReaders, TextsComeBackAsTheFormatHoldsThem) {
  test::ExpectTextsComeBack(TextForms());
}

// Bytes of every value through every byte writer: streams, files written whole, the registry.
TEST(WritersReaders, BytesComeBackExactly) {
  std::string Bytes;
  for (int b = 0; b < 256; ++b) Bytes += static_cast<char>(b);
  Bytes += Bytes;
  test::TempDir Dir;
  {
    TMemoryStream m;
    m.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
    m.SaveToFile(Dir.U("m.bin"));
    EXPECT_EQ(Dir.Get("m.bin"), Bytes);
    TMemoryStream n;
    m.SaveToStream(&n);
    TMemoryStream o;
    o.LoadFromFile(Dir.U("m.bin"));
    ASSERT_EQ(o.Size(), static_cast<Int64>(Bytes.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(o.Memory()), Bytes.size()), Bytes);
    n.SetPosition(0);
    TMemoryStream p;
    p.LoadFromStream(&n);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.Memory()), Bytes.size()), Bytes);
  }
  {
    TFileStream f(Dir.U("f.bin"), fmCreate);
    EXPECT_EQ(f.Write(Bytes.data(), static_cast<Int64>(Bytes.size())),
              static_cast<Int64>(Bytes.size()));
    f.SetPosition(0);
    std::string Back(Bytes.size(), '\0');
    f.ReadBuffer(Back.data(), static_cast<Int64>(Back.size()));
    EXPECT_EQ(Back, Bytes);
  }
  WriteFileWhole(Dir.U("w.bin"), [&](TStream& s) {
    s.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
  });
  EXPECT_EQ(Dir.Get("w.bin"), Bytes);
  SetRegistryDir(Dir.U());
  {
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(u"Software\\Trial", true));
    r.WriteBinaryData(u"b", TBytes(Bytes.begin(), Bytes.end()));
    for (const Integer n : test::TrialIntegers()) r.WriteInteger(u"i" + IntToStr(n), n);
  }
  {
    TRegistry r;
    ASSERT_TRUE(r.OpenKeyReadOnly(u"Software\\Trial"));
    EXPECT_EQ(r.ReadBinaryData(u"b"), TBytes(Bytes.begin(), Bytes.end()));
    for (const Integer n : test::TrialIntegers()) EXPECT_EQ(r.ReadInteger(u"i" + IntToStr(n)), n);
  }
  SetRegistryDir(String());
}

void ExpectTextFileNumbersComeBack();

// TextFile's numbers: Integers exactly; Doubles in fixed notation with Decimals decimals or in
// exponent notation with Width - 9 decimals, to that precision, NaN and the infinities as
// themselves.
TEST(WritersReaders, TextFileNumbersComeBackToThePrecisionWritten) {
  for (const Char Separator : {u'.', u','}) {
    SCOPED_TRACE(testing::Message() << "decimal separator " << char(Separator));
    // Write writes the point whatever the setting; ReadReal reads what Write wrote.
    const test::ScopedValue Dec(FormatSettings.DecimalSeparator, Separator);
    ExpectTextFileNumbersComeBack();
  }
}

void ExpectTextFileNumbersComeBack() {
  test::TempDir Dir;
  struct TForm {
    Integer Width, Decimals;
  };
  const TForm Forms[] = {{0, 0}, {1, 2}, {1, 17}, {12, 20}, {13, -1}, {26, -2}, {0, -1}, {10, -1}};
  TextFile F;
  F.AssignFile(Dir.U("n.txt"));
  F.Rewrite();
  for (const Integer n : test::TrialIntegers()) {
    F.Write(n);
    F.WriteLn();
  }
  for (const TForm& Form : Forms)
    for (const Double x : test::TrialValues()) {
      F.Write(x, Form.Width, Form.Decimals);
      F.WriteLn();
    }
  F.CloseFile();
  F.Reset();
  for (const Integer n : test::TrialIntegers()) EXPECT_EQ(F.ReadInteger(), n);
  for (const TForm& Form : Forms)
    for (const Double x : test::TrialValues()) {
      SCOPED_TRACE(testing::Message()
                   << "width " << Form.Width << ", decimals " << Form.Decimals << ", value " << x);
      Double r = 0;
      ASSERT_NO_THROW(r = F.ReadReal());
      if (std::isnan(x)) {
        EXPECT_TRUE(std::isnan(r)) << r;
        continue;
      }
      if (std::isinf(x) || x == 0) {
        EXPECT_EQ(r, x);
        continue;
      }
      const Integer Width = Form.Width > 0 ? Form.Width : 23;
      const Double Unit = Form.Decimals >= 0
                              ? std::pow(10.0, -Form.Decimals)
                              : std::pow(10.0, std::floor(std::log10(std::fabs(x))) - (Width - 9));
      EXPECT_LE(std::fabs(r - x), 0.5 * Unit * (1 + 1e-9) + std::fabs(x) * 0x1p-52) << r;
    }
}

// Pixels of every corner of the colour cube through the image files.
TEST(WritersReaders, PixelsComeBackExactly) {
  test::TempDir Dir;
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetWidth(8);
  b.SetHeight(2);
  std::vector<TColor> Colors;
  for (int k = 0; k < 16; ++k) {
    // The corners of the colour cube, the second row moved off them by 1, 2 and 3.
    const TColor Corner = static_cast<TColor>(((k & 1) ? 0xFF : 0) | ((k & 2) ? 0xFF00 : 0) |
                                              ((k & 4) ? 0xFF0000 : 0));
    const TColor c = k >= 8 ? (Corner ^ 0x010203) : Corner;
    Colors.push_back(c);
    b.Canvas().SetPixels(k % 8, k / 8, c);
  }
  auto Expect = [&](TBitmap& Back) {
    ASSERT_EQ(Back.Width(), 8);
    ASSERT_EQ(Back.Height(), 2);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(Back.Canvas().Pixels(k % 8, k / 8), Colors[k]) << k;
  };
  b.SaveToFile(Dir.U("b.bmp"));
  TBitmap c;
  c.LoadFromFile(Dir.U("b.bmp"));
  Expect(c);
  TMemoryStream m;
  b.SaveToStream(&m);
  m.SetPosition(0);
  TBitmap d;
  d.LoadFromStream(&m);
  Expect(d);
  TBitmap e;
  e.LoadFromBytes(b.SaveToBytes());
  Expect(e);
  SaveBitmapAsPng(b, Dir.U("b.png"));
  TPngImage p;
  p.LoadFromFile(Dir.U("b.png"));
  TBitmap f;
  f.Assign(&p);
  Expect(f);
  SaveCanvasAsPng(b.Canvas(), Dir.U("c.png"));
  TPngImage q;
  q.LoadFromFile(Dir.U("c.png"));
  TBitmap g;
  g.Assign(&q);
  Expect(g);
  TPngImage r;
  r.LoadFromBytes(p.SaveToBytes());
  TBitmap h;
  h.Assign(&r);
  Expect(h);
}

// The writers of bytes, Integers and pixels, tried by the tests above (routine: test).
const std::map<std::string, std::string>& TriedAbove() {
  static const std::map<std::string, std::string> m = {
      {Key(StreamsH, "SaveToFile"), "BytesComeBackExactly"},
      {Key(StreamsH, "SaveToStream"), "BytesComeBackExactly"},
      {Key(StreamsH, "Write"), "BytesComeBackExactly"},
      {Key(StreamsH, "WriteBuffer"), "BytesComeBackExactly"},
      {Key(StreamsH, "WriteFileWhole"), "BytesComeBackExactly"},
      {Key(RegistryH, "WriteInteger"), "BytesComeBackExactly"},
      {Key(RegistryH, "WriteBinaryData"), "BytesComeBackExactly"},
      {Key(BitmapH, "SaveToFile"), "PixelsComeBackExactly"},
      {Key(BitmapH, "SaveToStream"), "PixelsComeBackExactly"},
      {Key(BitmapH, "SaveToBytes"), "PixelsComeBackExactly"},
      {Key(ImagesH, "SaveToBytes"),
       "PixelsComeBackExactly for PNG; JPEG is lossy by its nature (its colours are tried "
       "within their tolerance in graphics_image_test)"},
      {Key(ImagesH, "SaveBitmapAsPng"), "PixelsComeBackExactly"},
      {Key(ImagesH, "SaveCanvasAsPng"), "PixelsComeBackExactly"},
  };
  return m;
}

// The writers that the headers name and that write no file or stream, or whose round trip is
// tried through other writers, each with the reason.
const std::map<std::string, std::string>& LeftOut() {
  static const std::map<std::string, std::string> m = {
      {Key(RegistryH, "Write"), "the one body of the four writers of values, tried through them"},
      {Key(TextFileH, "WriteBytes"),
       "hands bytes that a format writer has converted itself to the file; tried through those "
       "writers (the suite's XML and ASC writers)"},
      {Key(BitmapH, "WriteRaw"),
       "writes a pixel of an image in memory; tried by the canvas tests, no file"},
      {Key("platform/graphics/graphics_objects.h", "Store"),
       "stores a pen's or brush's property and notifies; writes no file"},
      {Key("platform/graphics/printer.h", "WritePage"),
       "renders a printed page into the printer's output file for looking at; no reader"},
      {Key("platform/rtl/kernels.h", "StoreVec"),
       "a vector register's store in the hot loops; writes no file"},
  };
  return m;
}

TEST(WritersReaders, EveryWriterIsTriedOrLeftOutWithAReason) {
  std::set<std::string> Covered;
  test::AddWriters(TextForms(), Covered);
  for (const auto& [Writer, Test] : TriedAbove()) Covered.insert(Writer);
  test::ExpectScope(test::RoutinesInHeaders("platform/", test::WriterPattern), Covered, LeftOut());
}

}  // namespace
}  // namespace kyt
