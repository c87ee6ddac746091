/*
 * Tests a text label class in three ways: its setters and change notices, its copying through
 * Assign and AssignTo, and its custtextlbl element written to and read from a text file. The
 * helpers at the top form one path. MakeFull fills a label, LabelFile gives it a scratch file, and
 * ExpectFull checks what a reader got back, so a value changed in MakeFull must be changed in
 * ExpectFull and in the full fixtures too. Writing is checked byte for byte against fixtures,
 * reading field by field. Most tests count calls of OnChange, since the number of notices is part
 * of the behaviour they pin down.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/KYT_kytbase.h"
#include "platform/classes/textfile.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF pairs as they are, so a comparison of two results also covers line ends.
// A file that cannot be opened gives an empty string, not an error.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Fixture(const char* name) {
  return std::string(KYT_TEST_DATA_DIR) + "/" + name;
}

// A file path inside a temporary directory that lives as long as this object. The constructor only
// builds the path; the file appears with the first Write or WriteBytes.
class LabelFile {
 public:
  explicit LabelFile(const std::string& name) : path_(dir_.Path(name)) {}
  const std::string& Path() const { return path_; }
  // Writes through an open text file.
  void Write(const std::function<void(TextFile&)>& body) const {
    // The body gets the file already open and must leave it open, because it is closed here.
    // Closing before the return lets Bytes() or a reader see the whole text.
    TextFile f;
    f.AssignFile(Utf8ToString(path_));
    f.Rewrite();
    body(f);
    f.CloseFile();
  }
  void WriteBytes(const std::string& bytes) const {
    // The temporary stream is flushed and closed at the end of this statement. Opening it drops
    // earlier content, so a loop can reuse one path for case after case.
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  std::string Bytes() const { return ReadBytes(path_); }

 private:
  // Must stay declared before path_: members are initialised in this order, and path_ is built
  // from dir_.
  test::TempDir dir_;
  std::string path_;
};

// A label with every field away from its start value; special characters in the texts.
void MakeFull(TCustomTextLabel& l) {
  l.SetTxtLblPosX(-1234.56);
  l.SetTxtLblPosY(0.00789);
  l.SetTxtLblCaption(u"A&B <\"x\"> C");
  l.SetTxtLblColorBrd(0x123456);
  l.SetTxtLblColorBkg(0xABCDEF);
  l.SetTxtLblColorShadow(TColor(0xFF00000F));  // system colour: only its low 24 bits are kept
  l.SetTxtLblShadowDx(-3);
  l.SetTxtLblShadowDy(2);
  l.SetTxtLblLayer(16);
  l.SetTxtLblTranspar(true);
  l.SetTxtLblVisible(false);
  l.SetTxtLblAlignment(taRightJustify);
  l.SetTxtLblVertAlignment(vaTop);
  l.SetTxtLblScreenPos(tlamBoth);
  l.SetTxtLblMode(tlShadow);
  TFont f;
  f.SetName(u"Fo\"nt <&>");
  f.SetSize(12);
  f.SetColor(0x0000FF);
  TFontStyles st;
  st.Include(fsBold);
  st.Include(fsItalic);
  st.Include(fsStrikeOut);
  f.SetStyle(st);
  // The font is a local that ends with this function, so the label has to take over its attributes
  // and not keep the pointer.
  l.SetTxtLblFont(&f);
}

// Fits a label read from a file, not one fresh from MakeFull: the file form rounds the positions
// and cuts the shadow colour.
void ExpectFull(const TCustomTextLabel& l) {
  // The tolerances are half a unit of the fourth digit. -1234.56 becomes -1235, which is 0.44 off
  // and within 0.5; for 0.00789 the fourth digit counts 1e-6, hence 5e-7.
  EXPECT_NEAR(l.PosX(), -1234.56, 0.5);  // four significant digits are written
  EXPECT_NEAR(l.PosY(), 0.00789, 5e-7);
  EXPECT_EQ(l.Caption(), u"A&B <\"x\"> C");
  EXPECT_EQ(l.ColorBrd(), 0x123456);
  EXPECT_EQ(l.ColorBkg(), 0xABCDEF);
  // The setter stores 0xFF00000F whole, as the Assign test shows; the top byte is lost only on the
  // way through the file.
  EXPECT_EQ(l.ColorShadow(), 0x00000F);
  EXPECT_EQ(l.ShadowDx(), -3);
  EXPECT_EQ(l.ShadowDy(), 2);
  EXPECT_EQ(l.Layer(), 16);
  EXPECT_TRUE(l.Transparent());
  EXPECT_FALSE(l.Visible());
  EXPECT_EQ(l.Alignment(), taRightJustify);
  EXPECT_EQ(l.VertAlignment(), vaTop);
  EXPECT_EQ(l.AttachMode(), tlamBoth);
  EXPECT_EQ(l.Mode(), tlShadow);
  EXPECT_EQ(l.Font()->Name(), u"Fo\"nt <&>");
  EXPECT_EQ(l.Font()->Size(), 12);
  EXPECT_EQ(l.Font()->Color(), 0x0000FF);
  EXPECT_TRUE(l.Font()->Style().Contains(fsBold));
  EXPECT_TRUE(l.Font()->Style().Contains(fsItalic));
  // The one style MakeFull leaves out, so a reader that simply switched on every style would fail
  // here.
  EXPECT_FALSE(l.Font()->Style().Contains(fsUnderline));
  EXPECT_TRUE(l.Font()->Style().Contains(fsStrikeOut));
}

// Holds an ampersand and quotes, so the id attribute needs escaping as well as the texts. It is in
// small letters because the reading test asks for it in capitals.
const String FullID = u"a&b \"c\"";

// ---- settings
// ------------------------------------------------------------------------------------

TEST(TextLabel, StartValues) {
  TCustomTextLabel l;
  EXPECT_EQ(l.PosX(), 100.0);
  EXPECT_EQ(l.PosY(), 10.0);
  EXPECT_EQ(l.Layer(), 1);
  EXPECT_EQ(l.ShadowDx(), 0);
  EXPECT_EQ(l.ShadowDy(), 0);
  EXPECT_EQ(l.ColorShadow(), 8421504);
  EXPECT_EQ(l.Alignment(), taCenter);
  EXPECT_EQ(l.VertAlignment(), vaBottom);
  EXPECT_EQ(l.AttachMode(), tlamNone);
  EXPECT_EQ(l.ColorBkg(), 12632256);
  EXPECT_EQ(l.ColorBrd(), 0);
  EXPECT_FALSE(l.Transparent());
  ASSERT_NE(l.Font(), nullptr);
  EXPECT_EQ(l.Caption(), u"");
  EXPECT_EQ(l.Mode(), tlsimple);
  EXPECT_TRUE(l.Visible());
  // No handler is set at the start, and the setters must work without one: MakeFull is called on
  // such labels.
  EXPECT_FALSE(l.OnChange);
}

// Runs each setter on a fresh label, so a notice can come only from the setter under test. The
// numbers, flags and enum values in the table differ from those in StartValues; otherwise a setter
// that stored nothing could pass.
TEST(TextLabel, EverySetterStoresAndNotifiesOnce) {
  struct Case {
    const char* name;
    std::function<void(TCustomTextLabel&)> set;
    std::function<bool(const TCustomTextLabel&)> check;
  };
  // Captured by reference in the Font case, so it must outlive the table and the loop.
  TFont font;
  font.SetName(u"Courier New");
  // In the caption case the final \x01 also becomes a blank: eight characters go in and eight come
  // out, with only the line feed kept among the control characters.
  const std::vector<Case> cases = {
      {"PosX", [](auto& l) { l.SetTxtLblPosX(-2.5); }, [](auto& l) { return l.PosX() == -2.5; }},
      {"PosY", [](auto& l) { l.SetTxtLblPosY(7); }, [](auto& l) { return l.PosY() == 7; }},
      {"Layer", [](auto& l) { l.SetTxtLblLayer(16); }, [](auto& l) { return l.Layer() == 16; }},
      {"ColorBkg", [](auto& l) { l.SetTxtLblColorBkg(5); },
       [](auto& l) { return l.ColorBkg() == 5; }},
      {"ColorBrd", [](auto& l) { l.SetTxtLblColorBrd(6); },
       [](auto& l) { return l.ColorBrd() == 6; }},
      {"ColorShadow", [](auto& l) { l.SetTxtLblColorShadow(7); },
       [](auto& l) { return l.ColorShadow() == 7; }},
      {"ShadowDx", [](auto& l) { l.SetTxtLblShadowDx(-4); },
       [](auto& l) { return l.ShadowDx() == -4; }},
      {"ShadowDy", [](auto& l) { l.SetTxtLblShadowDy(9); },
       [](auto& l) { return l.ShadowDy() == 9; }},
      {"Visible", [](auto& l) { l.SetTxtLblVisible(false); }, [](auto& l) { return !l.Visible(); }},
      {"Transpar", [](auto& l) { l.SetTxtLblTranspar(true); },
       [](auto& l) { return l.Transparent(); }},
      {"Alignment", [](auto& l) { l.SetTxtLblAlignment(taLeftJustify); },
       [](auto& l) { return l.Alignment() == taLeftJustify; }},
      {"VertAlignment", [](auto& l) { l.SetTxtLblVertAlignment(vaCenter); },
       [](auto& l) { return l.VertAlignment() == vaCenter; }},
      {"ScreenPos", [](auto& l) { l.SetTxtLblScreenPos(tlamYOnly); },
       [](auto& l) { return l.AttachMode() == tlamYOnly; }},
      {"Mode", [](auto& l) { l.SetTxtLblMode(tlBox); }, [](auto& l) { return l.Mode() == tlBox; }},
      {"Font", [&font](auto& l) { l.SetTxtLblFont(&font); },
       [](auto& l) { return l.Font()->Name() == u"Courier New"; }},
      {"Caption: TAB and CR become blanks, LF stays",
       [](auto& l) { l.SetTxtLblCaption(u"a\tb\nc\rd\x01"); },
       [](auto& l) { return l.Caption() == u"a b\nc d "; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCustomTextLabel l;
    int notices = 0;
    l.OnChange = [&](TObject* s) {
      // The label passes itself as the sender.
      EXPECT_EQ(s, &l);
      ++notices;
    };
    c.set(l);
    EXPECT_TRUE(c.check(l));
    EXPECT_EQ(notices, 1);
  }
}

TEST(TextLabel, LayerOutsideOneToSixteenIsIgnored) {
  TCustomTextLabel l;
  int notices = 0;
  l.OnChange = [&](TObject*) { ++notices; };
  for (Integer bad : {0, 17, -1, 1000}) l.SetTxtLblLayer(bad);
  // Bad values are dropped, not clamped: clamping 1000, the last one tried, would leave 16 here.
  EXPECT_EQ(l.Layer(), 1);
  EXPECT_EQ(notices, 0);
}

TEST(TextLabel, AssignCopiesEveryFieldAndTheHandlerWithoutNotice) {
  TCustomTextLabel src;
  // Filled before its handler is set, so these setter calls do not add to srcNotices.
  MakeFull(src);
  int srcNotices = 0;
  src.OnChange = [&](TObject*) { ++srcNotices; };
  TCustomTextLabel dst;
  int dstNotices = 0;
  dst.OnChange = [&](TObject*) { ++dstNotices; };
  dst.Assign(&src);
  // Both counters are checked because Assign also replaces the handler: a notice sent before the
  // swap would reach dstNotices, one sent after it srcNotices.
  EXPECT_EQ(dstNotices, 0);
  EXPECT_EQ(srcNotices, 0);
  // Compared exactly, since a copy in memory has none of the rounding that the file form brings.
  EXPECT_EQ(dst.PosX(), -1234.56);
  EXPECT_EQ(dst.ColorShadow(), TColor(0xFF00000F));
  EXPECT_EQ(dst.Font()->Name(), u"Fo\"nt <&>");
  EXPECT_NE(dst.Font(), src.Font());  // a copy of the attributes, not the object
  dst.SetTxtLblLayer(3);              // the copied handler is the source's
  EXPECT_EQ(srcNotices, 1);
  EXPECT_EQ(dstNotices, 0);

  TCustomTextLabel viaAssignTo;
  src.AssignTo(&viaAssignTo);
  EXPECT_EQ(viaAssignTo.Caption(), src.Caption());

  TPersistent other;
  // The message names the source first and the target second, whichever side the call starts from;
  // the two calls here therefore give mirrored texts.
  KYT_EXPECT_RAISES(dst.AssignTo(&other), EConvertError,
                    u"Cannot assign a TCustomTextLabel to a TPersistent");
  KYT_EXPECT_RAISES(dst.Assign(&other), EConvertError,
                    u"Cannot assign a TPersistent to a TCustomTextLabel");
}

// ---- the custtextlbl element
// -----------------------------------------------------------------------

TEST(TextLabelXml, StartValuesAreWrittenAsTheFixture) {
  LabelFile file("default.xml");
  TCustomTextLabel l;
  file.Write([&](TextFile& f) { l.WriteToOpenXMLFile(f, true, u"L1", 0); });
  // The comparison is of bytes, so a change in spacing, number format or line ends fails just as a
  // wrong value does.
  EXPECT_EQ(file.Bytes(), ReadBytes(Fixture("custtextlbl_default.xml")));
}

TEST(TextLabelXml, EveryFieldAndEscapedTextsAreWrittenAsTheFixture) {
  LabelFile file("full.xml");
  TCustomTextLabel l;
  MakeFull(l);
  file.Write([&](TextFile& f) { l.WriteToOpenXMLFile(f, false, FullID, 3); });
  // Every attribute value in double quotes, so that XML readers take the element (Python's
  // xml.etree.ElementTree reads custtextlbl_full_quoted.xml; it refuses the unquoted values of
  // custtextlbl_full.xml, which older writers wrote and the reader still takes).
  EXPECT_EQ(file.Bytes(), ReadBytes(Fixture("custtextlbl_full_quoted.xml")));
}

TEST(TextLabelXml, TheFixtureReadsBackFieldByField) {
  for (const char* Name : {"custtextlbl_full.xml", "custtextlbl_full_quoted.xml"}) {
    SCOPED_TRACE(Name);
    TextFile f;
    f.AssignFile(Utf8ToString(Fixture(Name)));
    f.Reset();
    TCustomTextLabel l;
    int notices = 0;
    l.OnChange = [&](TObject*) { ++notices; };
    EXPECT_TRUE(l.ReadFromOpenXMLFile(f, u"A&B \"C\""));  // id compared without case
    f.CloseFile();
    // One notice for the whole element, although nearly every field changes.
    EXPECT_EQ(notices, 1);
    ExpectFull(l);
  }
}

TEST(TextLabelXml, SelectedByDataIdAndReadOneAfterAnother) {
  LabelFile file("two.xml");
  TCustomTextLabel first, second;
  first.SetTxtLblCaption(u"first");
  first.SetTxtLblLayer(4);
  MakeFull(second);
  file.Write([&](TextFile& f) {
    first.WriteToOpenXMLFile(f, true, u"l1", 1);
    // The id is written with blanks around it but asked for as "L2" below, so blanks at its ends
    // must not count in the comparison.
    second.WriteToOpenXMLFile(f, false, u" L2 ", 1);
  });
  TextFile f;
  f.AssignFile(Utf8ToString(file.Path()));
  f.Reset();
  TCustomTextLabel l;
  EXPECT_TRUE(l.ReadFromOpenXMLFile(f, u"L2"));  // skips l1, finds " L2 "
  ExpectFull(l);
  f.CloseFile();

  // the position after a read lies after the end tag: the next reader finds the next element
  f.Reset();
  TCustomTextLabel a, b;
  EXPECT_TRUE(a.ReadFromOpenXMLFile(f, u""));
  EXPECT_TRUE(b.ReadFromOpenXMLFile(f, u""));
  f.CloseFile();
  // Caption and layer 4 belong to the first element alone; the second has layer 16.
  EXPECT_EQ(a.Caption(), u"first");
  EXPECT_EQ(a.Layer(), 4);
  ExpectFull(b);
}

TEST(TextLabelXml, NoMatchingElementChangesNothing) {
  TextFile f;
  f.AssignFile(Utf8ToString(Fixture("custtextlbl_default.xml")));
  f.Reset();
  TCustomTextLabel l;
  l.SetTxtLblCaption(u"keep");
  // Counting starts after the caption is set, so that setter's own notice is left out.
  int notices = 0;
  l.OnChange = [&](TObject*) { ++notices; };
  EXPECT_FALSE(l.ReadFromOpenXMLFile(f, u"L2"));
  f.CloseFile();
  EXPECT_EQ(notices, 0);
  EXPECT_EQ(l.Caption(), u"keep");
}

TEST(TextLabelXml, FileEndingInsideTheElementChangesNothing) {
  LabelFile file("cut.xml");
  // The position and the caption are complete before the text breaks off in the layer tag. A
  // reader that stored values as it met them would leave 5 and "cut" in the label, so nothing may
  // be applied until the end tag is reached.
  file.WriteBytes(
      "<custtextlbl sig=\"KYTLibSet\" vers=\"1.0\" id=\"x\">\r\n"
      "  <posxy x= 5.000E+0000 y=-2,500E+0000 />\r\n"  // a comma is accepted as separator
      "  <caption>cut</caption>\r\n"
      "  <layer val=");
  TextFile f;
  f.AssignFile(Utf8ToString(file.Path()));
  f.Reset();
  TCustomTextLabel l;
  l.SetTxtLblCaption(u"keep");
  int notices = 0;
  l.OnChange = [&](TObject*) { ++notices; };
  // "X" matches the id "x", as case is ignored, so the refusal comes from the cut and not from the
  // id.
  EXPECT_FALSE(l.ReadFromOpenXMLFile(f, u"X"));
  f.CloseFile();
  EXPECT_EQ(notices, 0);
  EXPECT_EQ(l.PosX(), TCustomTextLabel().PosX());
  EXPECT_EQ(l.PosY(), TCustomTextLabel().PosY());
  EXPECT_EQ(l.Caption(), u"keep");
  EXPECT_EQ(l.Layer(), 1);
}

TEST(TextLabelXml, LayerFromTheFileIsRangeChecked) {
  struct Case {
    const char* val;
    Integer expected;
  };
  // A text that is no integer, or one beyond the Integers, refuses the element (-1 below).
  const Case cases[] = {{"17", 5}, {"0", 5},  {"-3", 5},          {"16", 16},
                        {"1", 1},  {"x", -1}, {"2147483648", -1}, {"4294967297", -1}};
  // The label starts at layer 5, which no case uses, so an ignored value can be told from a stored
  // one. With "17" the read succeeds and 5 stays; with "x" the read itself fails. 4294967297 is
  // 2^32 + 1 and would turn into a valid layer 1 if it were cut to 32 bits.
  LabelFile file("layer.xml");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.val);
    file.WriteBytes(std::string("<custtextlbl sig=\"KYTLibSet\" id=\"\">\r\n  <layer val=") +
                    c.val + " />\r\n</custtextlbl>\r\n");
    TextFile f;
    f.AssignFile(Utf8ToString(file.Path()));
    f.Reset();
    TCustomTextLabel l;
    l.SetTxtLblLayer(5);
    EXPECT_EQ(l.ReadFromOpenXMLFile(f, u""), c.expected > 0);
    f.CloseFile();
    EXPECT_EQ(l.Layer(), c.expected > 0 ? c.expected : 5);
  }
}

TEST(TextLabelXml, TextsWrittenWithoutEscapingStillRead) {
  LabelFile file("old.xml");
  // Gathers the loose forms the reader must take: bare & and > in texts, values without quotes, an
  // element it does not know between two it does, and colours as short hex ($FF) or without the
  // dollar sign (0000FF).
  file.WriteBytes(
      "<?xml version=\"1.0\"?>\r\n\r\n<!-- TCustomTextLabel / KYT Library Set -->\r\n"
      "<custtextlbl sig=\"KYTLibSet\" vers=\"1.0\" id=\"old\">\r\n"
      "  <caption>x > y & z</caption>\r\n"
      "  <alignment horiz=taLeftJustify vert=vaCenter />\r\n"
      "  <font name=\"A & B\" size=10 color=$00FF00 style=\"fsUnderline\" />\r\n"
      "  <unknown a=1 />\r\n"
      "  <colors brd=$FF bg=$00FF00 shdw=0000FF />\r\n"
      "</custtextlbl>\r\n");
  TextFile f;
  f.AssignFile(Utf8ToString(file.Path()));
  f.Reset();
  TCustomTextLabel l;
  EXPECT_TRUE(l.ReadFromOpenXMLFile(f, u"old"));
  f.CloseFile();
  EXPECT_EQ(l.Caption(), u"x > y & z");
  EXPECT_EQ(l.Alignment(), taLeftJustify);
  EXPECT_EQ(l.VertAlignment(), vaCenter);
  EXPECT_EQ(l.Font()->Name(), u"A & B");
  EXPECT_EQ(l.Font()->Size(), 10);
  EXPECT_EQ(l.Font()->Color(), 0x00FF00);
  EXPECT_TRUE(l.Font()->Style().Contains(fsUnderline));
  EXPECT_EQ(l.ColorBrd(), 0xFF);
  EXPECT_EQ(l.ColorBkg(), 0x00FF00);
  EXPECT_EQ(l.ColorShadow(), 0x0000FF);
  EXPECT_EQ(l.PosX(), 100.0);  // no posxy element: unchanged
}

TEST(TextLabelXml, CaptionWithSpecialCharactersAndLineFeedRoundTrips) {
  LabelFile file("rt.xml");
  TCustomTextLabel l;
  // The caption holds a literal "&amp;". Its ampersand has to be escaped again when written, or it
  // would come back as a plain "&".
  l.SetTxtLblCaption(u"<&>\" and &amp; \"quoted\"\nsecond line");
  file.Write([&](TextFile& f) { l.WriteToOpenXMLFile(f, true, u"rt", 2); });
  TextFile f;
  f.AssignFile(Utf8ToString(file.Path()));
  f.Reset();
  TCustomTextLabel r;
  EXPECT_TRUE(r.ReadFromOpenXMLFile(f, u"rt"));
  f.CloseFile();
  EXPECT_EQ(r.Caption(), l.Caption());
}

TEST(TextLabelXml, FileErrorsPassToTheCaller) {
  TCustomTextLabel l;
  // Never assigned or opened, so the first file operation on it fails. That must surface as an
  // exception, because a false result from the reader stands for an element that is absent, cut
  // short or refused.
  TextFile closed;
  EXPECT_THROW(l.WriteToOpenXMLFile(closed, true, u"x", 1), EInOutError);
  EXPECT_THROW(l.ReadFromOpenXMLFile(closed, u"x"), EInOutError);
}

}  // namespace
}  // namespace kyt
