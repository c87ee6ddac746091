// The XML element of the self-organizing map: round trips through streams and files, a
// hand-written element, the identifier, and the elements the reader refuses.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "kohonen_test_util.h"
#include "numerics/KYT_kohonen.h"
#include "platform/classes/streams.h"
#include "platform/rtl/random.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using Access = detail::TKohonenTestAccess;

// Collects the weights as raw bit patterns, because a comparison of Doubles would accept 0.0 where
// -0.0 was stored. The visiting order only has to be the same for both maps being compared.
std::vector<std::uint64_t> MapBits(TKohonen& k) {
  TMat3D& m = Access::Map(k);
  std::vector<std::uint64_t> v;
  for (Integer x = 1; x <= m.NrOfColumns(); ++x)
    for (Integer y = 1; y <= m.NrOfRows(); ++y)
      for (Integer z = 1; z <= m.NrOfLayers(); ++z)
        v.push_back(std::bit_cast<std::uint64_t>(m.GetVal(x, y, z)));
  return v;
}

// A trained 3 x 2 map of three variables with awkward weights and scaling values, cyclic, an
// escaped comment and parameters that differ from the defaults.
std::unique_ptr<TKohonen> MakeMap() {
  // The seed has to be set before the component is built, since the constructor already draws a
  // random weight from the shared generator.
  test::ScopedValue<Integer> Seed(RandSeed, 2024);
  auto k = std::make_unique<TKohonen>(nullptr);
  k->SetSizeX(3);
  k->SetSizeY(2);
  TMatrix d(nullptr);
  d.Resize(3, 4);
  // Object 1 becomes 1.4, 2.3, 3.8. The columns differ by an offset only, so their means differ
  // (about 3.05, 3.95 and 5.45) while their standard deviations agree up to rounding. None of
  // these decimals is exact in binary, which makes the scaling values a real test of the written
  // digits.
  for (Integer r = 1; r <= 4; ++r)
    for (Integer c = 1; c <= 3; ++c) d.SetVal(c, r, r * 1.1 + c * c * 0.3);
  k->SetTrainData(d);
  // The order matters: SetTrainData discards any scaling, so standardizing comes after it, and
  // training then works on the standardized copy.
  k->StandardizeData();
  k->SetNrOfTrnSteps(7);
  k->SetInitialNeighbors(3);
  k->SetInitialAlpha(0.1);
  k->SetCyclic(true);
  k->SetComment(u"a < b & \"c\" > d");
  k->Trainit();
  // These weights are planted after Trainit, as training would move them. The negative zero shows
  // a lost sign, the smallest subnormal (2^-1074) a lost exponent range, and 0.1 a value that is
  // rounded in binary.
  TMat3D& m = Access::Map(*k);
  m.SetVal(1, 1, 1, -0.0);
  m.SetVal(2, 1, 2, std::numeric_limits<Double>::denorm_min());
  m.SetVal(3, 2, 3, 0.1);
  return k;
}

// Compares settings, training position, stored weights and scaling, but not the training objects,
// which the element does not carry. The checks do not stop at the first difference, so one run
// reports every mismatch.
void ExpectSameMap(TKohonen& a, TKohonen& b) {
  EXPECT_EQ(a.SizeX(), b.SizeX());
  EXPECT_EQ(a.SizeY(), b.SizeY());
  EXPECT_EQ(a.NrOfInSens(), b.NrOfInSens());
  EXPECT_EQ(a.Comment(), b.Comment());
  EXPECT_EQ(a.InitialNeighbors(), b.InitialNeighbors());
  EXPECT_EQ(a.NrOfTrnSteps(), b.NrOfTrnSteps());
  EXPECT_EQ(a.InitialAlpha(), b.InitialAlpha());
  EXPECT_EQ(a.Cyclic(), b.Cyclic());
  EXPECT_EQ(Access::CurStep(a), Access::CurStep(b));
  EXPECT_EQ(MapBits(a), MapBits(b));
  // Weights returns weight * stddev + mean, so with equal stored weights a difference here points
  // to the mean or standard deviation of variable k.
  for (Integer k = 1; k <= a.NrOfInSens(); ++k)
    for (Integer x = 1; x <= a.SizeX(); ++x)
      for (Integer y = 1; y <= a.SizeY(); ++y)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(a.Weights(x, y, k)),
                  std::bit_cast<std::uint64_t>(b.Weights(x, y, k)));
}

TEST(KohonenXml, StreamRoundTripKeepsEveryValueExactly) {
  auto a = MakeMap();
  for (Boolean Header : {true, false}) {
    SCOPED_TRACE(Header);
    TStringStream s;
    a->WriteToXMLStream(s, Header, u"map 1");
    const String Text = s.DataString();
    // With a header the declaration must be the very first text, at offset 0; without one it must
    // not occur at all.
    EXPECT_EQ(Text.find(u"<?xml"), Header ? 0u : String::npos);
    EXPECT_NE(Text.find(u"<comment>a &lt; b &amp; &quot;c&quot; &gt; d</comment>"), String::npos);
    EXPECT_NE(Text.find(u"<cyclic>TRUE</cyclic>"), String::npos);
    // Writing leaves the position behind the element, so the stream is rewound before reading.
    s.SetPosition(0);
    TKohonen b(nullptr);
    // The identifier was written in lower case and is asked for in upper case: matching ignores
    // case.
    ASSERT_TRUE(b.ReadFromXMLStream(s, u"MAP 1"));
    ExpectSameMap(*a, b);
    EXPECT_EQ(b.TrainData().NrOfColumns(), 3);
  }
}

TEST(KohonenXml, FileRoundTripAndIdentifier) {
  test::TempDir Dir;
  auto a = MakeMap();
  a->SaveAsXMLFile(Dir.U("som.xml"), u"S7");
  TKohonen b(nullptr);
  // An identifier that is not in the file gives False rather than an exception, and b keeps its
  // initial 1 x 1 map.
  EXPECT_FALSE(b.LoadFromXMLFile(Dir.U("som.xml"), u"S8"));
  EXPECT_EQ(b.SizeX(), 1);
  ASSERT_TRUE(b.LoadFromXMLFile(Dir.U("som.xml"), u"s7"));
  ExpectSameMap(*a, b);
  TKohonen c(nullptr);
  ASSERT_TRUE(c.LoadFromXMLFile(Dir.U("som.xml"), u""));
  ExpectSameMap(*a, c);
}

TEST(KohonenXml, StreamReaderSkipsMapsOfOtherIdentifiers) {
  auto a = MakeMap();
  // A 5 x 1 map cannot be confused with the 3 x 2 map of MakeMap, so the width tells which element
  // was read.
  TKohonen small(nullptr);
  small.SetSizeX(5);
  TStringStream s;
  small.WriteToXMLStream(s, false, u"first");
  a->WriteToXMLStream(s, false, u"second");
  s.SetPosition(0);
  TKohonen b(nullptr);
  ASSERT_TRUE(b.ReadFromXMLStream(s, u"second"));
  ExpectSameMap(*a, b);
  s.SetPosition(0);
  // b already holds the 3 x 2 map here, so the width 5 also shows that a successful read replaces
  // earlier contents.
  ASSERT_TRUE(b.ReadFromXMLStream(s, u""));
  EXPECT_EQ(b.SizeX(), 5);
}

TEST(KohonenXml, AStreamHoldsTheWindows1252BytesOfTheFile) {
  // Windows-1252 by hand: U+201C 0x93, U+20AC 0x80, U+0153 0x9C, U+00E9 0xE9; U+0141 is not in
  // the code page and is written as its character reference (321) in both forms.
  test::TempDir Dir;
  auto a = MakeMap();
  a->SetComment(u"\u201Cq\u201D \u20AC \u0153 \u00E9 \u0141");
  a->SaveAsXMLFile(Dir.U("som.xml"), u"\u20AC1");
  TMemoryStream s;
  a->WriteToXMLStream(s, true, u"\u20AC1");
  // The buffer gets its full length first, because ReadBuffer writes straight into the string's
  // storage.
  std::string StreamBytes(static_cast<std::size_t>(s.Size()), '\0');
  s.SetPosition(0);
  s.ReadBuffer(StreamBytes.data(), s.Size());
  EXPECT_EQ(StreamBytes, Dir.Get("som.xml"));
  // The literal is split after \x80 because a hexadecimal escape takes every hex digit that
  // follows: unsplit, the 1 of the identifier would become part of the escape.
  EXPECT_NE(StreamBytes.find("id=\"\x80"
                             "1\""),
            std::string::npos);
  // No split is needed here, since q and the blanks are not hex digits and end the escapes.
  EXPECT_NE(StreamBytes.find("<comment>\x93q\x94 \x80 \x9C \xE9 &#321;</comment>"),
            std::string::npos);
  s.SetPosition(0);
  TKohonen b(nullptr);
  ASSERT_TRUE(b.ReadFromXMLStream(s, u"\u20AC1"));
  EXPECT_EQ(b.Comment(), u"\u201Cq\u201D \u20AC \u0153 \u00E9 \u0141");
  TKohonen c(nullptr);
  ASSERT_TRUE(c.LoadFromXMLFile(Dir.U("som.xml"), u"\u20AC1"));
  EXPECT_EQ(c.Comment(), b.Comment());
}

// A hand-written element; the weights in data units are weight * stddev + mean:
// (1,1): 0.5 * 2 + 10 = 11, -1.25 * 0.5 - 4 = -4.625; (2,1): 0.001 * 2 + 10 = 10.002,
// 2 * 0.5 - 4 = -3.
const char16_t* const Fixture =
    u"<?xml version=\"1.0\"?>\r\n"
    u"\r\n"
    u"<!-- TKohonen / KYT Library Set -->\r\n"
    u"<kohonen sig=\"KYTLibSet\" vers=\"1.0\" id=\"Map 7\">\r\n"
    u"  <sizex>2</sizex>\r\n"
    u"  <sizey>1</sizey>\r\n"
    u"  <comment>Iris &lt;setosa&gt; &amp; &quot;others&quot;</comment>\r\n"
    u"  <nrinsens>2</nrinsens>\r\n"
    u"  <maxneighb>3</maxneighb>\r\n"
    u"  <maxsteps>50</maxsteps>\r\n"
    u"  <maxalpha>0.75</maxalpha>\r\n"
    u"  <currentstep>12</currentstep>\r\n"
    u"  <cyclic>TRUE</cyclic>\r\n"
    u"  <cell ix=\"1\" iy=\"1\">0.5 -1.25</cell>\r\n"
    u"  <cell ix=\"2\" iy=\"1\">1e-3 2</cell>\r\n"
    u"  <meanstddev iw=\"1\" mean=\"10\" stddev=\"2\" />\r\n"
    u"  <meanstddev iw=\"2\" mean=\"-4\" stddev=\"0.5\" />\r\n"
    u"</kohonen>\r\n";

TEST(KohonenXml, HandWrittenElement) {
  TStringStream s(Fixture);
  TKohonen k(nullptr);
  // The blanks around the identifier and its lower case do not prevent the match with "Map 7".
  ASSERT_TRUE(k.ReadFromXMLStream(s, u" map 7 "));
  EXPECT_EQ(k.SizeX(), 2);
  EXPECT_EQ(k.SizeY(), 1);
  EXPECT_EQ(k.NrOfInSens(), 2);
  EXPECT_EQ(k.Comment(), u"Iris <setosa> & \"others\"");
  EXPECT_EQ(k.InitialNeighbors(), 3);
  EXPECT_EQ(k.NrOfTrnSteps(), 50);
  EXPECT_EQ(k.InitialAlpha(), 0.75);
  EXPECT_EQ(Access::CurStep(k), 12);
  EXPECT_TRUE(k.Cyclic());
  EXPECT_EQ(k.Weights(1, 1, 1), 11.0);
  EXPECT_EQ(k.Weights(1, 1, 2), -4.625);
  // 0.001 has no exact binary form, so this weight is compared with a tolerance of a few units in
  // the last place; the other three are exact.
  EXPECT_DOUBLE_EQ(k.Weights(2, 1, 1), 10.002);
  EXPECT_EQ(k.Weights(2, 1, 2), -3.0);
  // The number of variables changed from 1 to 2: the training data are two zero columns.
  EXPECT_EQ(k.TrainData().NrOfColumns(), 2);
  EXPECT_EQ(k.TrainData().NrOfRows(), 1);
  EXPECT_EQ(k.TrainData().Elem(1, 1), 0.0);
}

// A cell's numbers may stand between tabs and line ends, and its attribute text may hold an
// entity: the weights are those of the fixture (10.002 and -3 for cell (2,1)).
TEST(KohonenXml, CellsWithLineEndsOrEntitiesInTheirAttributes) {
  String Text = Fixture;
  const String From = u"<cell ix=\"2\" iy=\"1\">1e-3 2</cell>";
  // Without this check a changed fixture would make replace throw, as npos lies beyond the text.
  const auto p = Text.find(From);
  ASSERT_NE(p, String::npos);
  Text.replace(p, From.size(),
               u"<cell note=\"&lt;&amp;\" ix=\"2\" iy=\"1\">\t1e-3\r\n\t2\r\n</cell>");
  for (const bool File : {false, true}) {
    SCOPED_TRACE(File);
    TKohonen k(nullptr);
    if (File) {
      test::TempDir dir;
      // The fixture is pure ASCII, so its UTF-8 bytes are the same as its Windows-1252 bytes.
      dir.Put("k.xml", StringToUtf8(Text));
      ASSERT_TRUE(k.LoadFromXMLFile(dir.U("k.xml"), u""));
    } else {
      TStringStream s(Text);
      ASSERT_TRUE(k.ReadFromXMLStream(s, u""));
    }
    EXPECT_EQ(k.Weights(1, 1, 1), 11.0);
    EXPECT_DOUBLE_EQ(k.Weights(2, 1, 1), 10.002);
    EXPECT_EQ(k.Weights(2, 1, 2), -3.0);
  }
}

// The bare ampersand in R&D is taken literally. Sizes without any cell elements give a map of
// zeros, and the absent step count leaves the 33 set beforehand, not the default 200.
TEST(KohonenXml, MissingElementsKeepValuesAndUnescapedTextReads) {
  TStringStream s(
      u"<kohonen sig=\"KYTLibSet\" vers=\"1.0\" id=\"\">\r\n"
      u"<sizex>2</sizex><sizey>2</sizey><comment>R&D</comment>\r\n"
      u"</kohonen>\r\n");
  TKohonen k(nullptr);
  k.SetNrOfTrnSteps(33);
  ASSERT_TRUE(k.ReadFromXMLStream(s, u""));
  EXPECT_EQ(k.Comment(), u"R&D");
  EXPECT_EQ(k.NrOfTrnSteps(), 33);
  EXPECT_EQ(k.SizeX(), 2);
  EXPECT_EQ(k.SizeY(), 2);
  for (Integer x = 1; x <= 2; ++x)
    for (Integer y = 1; y <= 2; ++y) EXPECT_EQ(k.Weights(x, y, 1), 0.0);
}

// One edit that spoils the valid fixture: the first occurrence of From is replaced by To. Name
// becomes part of the test name, so it must be unique and hold only letters and digits.
struct TRefusal {
  const char* Name;
  std::u16string From, To;
};

class KohonenXmlRefusal : public ::testing::TestWithParam<TRefusal> {};

// Reading is all or nothing. Most edits leave valid sizes and a comment ahead of the bad part, and
// ScaleWithoutStdDev fails only at the last scaling element, so nothing may reach the map before
// the whole element is accepted.
TEST_P(KohonenXmlRefusal, ElementIsRefusedAndTheMapStays) {
  const TRefusal& c = GetParam();
  String Text = Fixture;
  const auto p = Text.find(c.From);
  ASSERT_NE(p, String::npos);
  Text.replace(p, c.From.size(), c.To);
  TStringStream s(Text);
  TKohonen k(nullptr);
  // The constructor's random weight serves as a marker: setting a size clears the map to 0, so
  // even a partly applied element would show.
  const Double w = k.Weights(1, 1, 1);
  EXPECT_FALSE(k.ReadFromXMLStream(s, u""));
  EXPECT_EQ(k.SizeX(), 1);
  EXPECT_EQ(k.NrOfInSens(), 1);
  EXPECT_TRUE(k.Comment().empty());
  EXPECT_EQ(k.NrOfTrnSteps(), 200);
  EXPECT_EQ(k.Weights(1, 1, 1), w);
}

// Some cases depend on context. CellOutside asks for column 3 of 2; the two sizes of 100000 are
// each positive but together give 10^10 cells; a new sizex after a cell would contradict the grid
// that cell was checked against. An entity is refused among a cell's numbers, although it is
// accepted in its attributes.
INSTANTIATE_TEST_SUITE_P(
    Cases, KohonenXmlRefusal,
    ::testing::Values(TRefusal{"UnknownTag", u"<cyclic>TRUE</cyclic>", u"<colour>red</colour>"},
                      TRefusal{"NoEndTag", u"</kohonen>", u""},
                      TRefusal{"CellOutside", u"ix=\"2\" iy=\"1\"", u"ix=\"3\" iy=\"1\""},
                      TRefusal{"CellIndexMissing", u"ix=\"2\" iy=\"1\"", u"ix=\"2\""},
                      TRefusal{"CellTooFewValues", u">1e-3 2<", u">1e-3<"},
                      TRefusal{"CellTooManyValues", u">1e-3 2<", u">1e-3 2 3<"},
                      TRefusal{"CellNotANumber", u"0.5 -1.25", u"0.5 abc"},
                      TRefusal{"CellWithAnEntity", u">1e-3 2<", u">1e-3 &amp;2<"},
                      TRefusal{"CellWithAnotherByte", u">1e-3 2<", u">1e-3 2\x01<"},
                      TRefusal{"SizeChangedAfterACell", u"  <meanstddev iw=\"1\"",
                               u"<sizex>3</sizex><meanstddev iw=\"1\""},
                      TRefusal{"SizesBeyondTheLimit", u"<sizex>2</sizex>\r\n  <sizey>1</sizey>",
                               u"<sizex>100000</sizex><sizey>100000</sizey>"},
                      TRefusal{"NoInputVariables", u"<nrinsens>2</nrinsens>",
                               u"<nrinsens>0</nrinsens>"},
                      TRefusal{"CyclicWord", u"<cyclic>TRUE</cyclic>", u"<cyclic>maybe</cyclic>"},
                      TRefusal{"NegativeStep", u"<currentstep>12<", u"<currentstep>-1<"},
                      TRefusal{"StepsNotWhole", u"<maxsteps>50<", u"<maxsteps>5.5<"},
                      TRefusal{"AlphaNotANumber", u"<maxalpha>0.75<", u"<maxalpha>fast<"},
                      TRefusal{"ScaleOutside", u"iw=\"2\"", u"iw=\"3\""},
                      TRefusal{"ScaleWithoutStdDev", u"stddev=\"0.5\"", u""}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace kyt
