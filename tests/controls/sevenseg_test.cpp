// TSevenSeg: caption layout, cell geometry, segment colours, the image cache and its rebuilds.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "controls/KYT_sevenseg.h"
#include "platform/graphics/images.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

class SevenSeg : public testing_util::ControlsTest {};

using Digits = std::vector<TSevenSegDigit>;

TEST(SevenSegLayout, CaptionsToCells) {
  // Cells are 1-based positions in "0123456789-+:°ABCDEF.": '1' is cell 2, '5' cell 6, 'A' 15.
  struct Case {
    const char16_t* Caption;
    Integer NumDigits;
    Digits Expected;
  };
  const Case cases[] = {
      {u"12.5", 4, {{2, false}, {3, true}, {6, false}}},  // the fourth digit stays blank
      {u"1.", 4, {{2, true}}},  // a point after the last character joins that digit
      {u".5", 4, {{0, true}, {6, false}}},
      {u"1,5", 4, {{2, true}, {6, false}}},
      {u"1.2.3.4.", 4, {{2, true}, {3, true}, {4, true}, {5, true}}},
      // More places than the display has: the overflow sign, a dash (cell 11) on every place.
      {u"1.2.3.4.5", 4, {{11, false}, {11, false}, {11, false}, {11, false}}},
      {u"12345", 4, {{11, false}, {11, false}, {11, false}, {11, false}}},
      {u"-1234.5", 4, {{11, false}, {11, false}, {11, false}, {11, false}}},
      {u"1E300", 4, {{11, false}, {11, false}, {11, false}, {11, false}}},
      {u"12345", 1, {{11, false}}},
      {u"-123.4", 5, {{11, false}, {2, false}, {3, false}, {4, true}, {5, false}}},
      {u"abcdef",
       6,
       {{15, false}, {16, false}, {17, false}, {18, false}, {19, false}, {20, false}}},
      {u"G 8", 4, {{0, false}, {0, false}, {9, false}}},  // unknown characters take a position
      {u"-+:\u00B0", 4, {{11, false}, {12, false}, {13, false}, {14, false}}},
      {u"..", 4, {{0, true}, {0, true}}},
      {u"", 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << StringToUtf8(c.Caption));
    EXPECT_EQ(SevenSegLayout(c.Caption, c.NumDigits), c.Expected);
  }
  // Default size 216 x 76, margin 8, 4 digits, gap 2: (216 - 16) div 4 - 2 = 48.
  EXPECT_EQ(SevenSegCellWidth(216, 8, 4, 2), 48);
  EXPECT_EQ(SevenSegCellWidth(20, 8, 4, 2), -1);
}

TEST_F(SevenSeg, DefaultsAndClamping) {
  TSevenSeg s;
  EXPECT_EQ(s.Width(), 216);
  EXPECT_EQ(s.Height(), 76);
  EXPECT_EQ(s.Caption(), u"8.8.8.8.");
  EXPECT_EQ(s.ImageCache().Width(), 21 * 48);
  EXPECT_EQ(s.ImageCache().Height(), 60);
  s.SetNumDigits(0);
  s.SetNumDigits(33);
  EXPECT_EQ(s.NumDigits(), 4);
  s.SetNumDigits(32);
  EXPECT_EQ(s.NumDigits(), 32);
  s.SetInterDigDist(1000);
  EXPECT_EQ(s.InterDigDist(), 255);
  s.SetMargin(100);
  EXPECT_EQ(s.Margin(), 37);  // 76 div 2 - 1
  EXPECT_EQ(SevenSegCharList, u"0123456789-+:\u00B0ABCDEF.");
}

TEST_F(SevenSeg, WhiteSegmentsAreDrawnAsFEFEFE) {
  TSevenSeg s;
  s.SetColorText(clWhite);
  // The last digit the cache built is ".": its point, SegDot at (269, 394), centre (288, 413).
  EXPECT_EQ(s.DigitImage().GetPixel(288, 413), TColor(0xFEFEFE));
  EXPECT_EQ(s.DigitImage().GetPixel(1, 1), TColor(0x333333));
  s.SetColorText(clBlue);  // recolouring works again on already coloured shapes
  EXPECT_EQ(s.DigitImage().GetPixel(288, 413), clBlue);
}

// A display of 336 x 124 with margin 8, 4 digits and gap 2 has cells of (336 - 16) div 4 - 2 =
// 78 by 124 - 16 = 108 pixels: the 312 x 432 master digit reduced by exactly 4. The cell of
// "8" (cell 9) must match ImageMagick's box-filter reduction of the same master digit,
// produced once with
//   convert sevenseg_digit8_master.png -filter Box -resize 78x108 PNG24:sevenseg_digit8_box4.png
// (ImageMagick 6.9.11 Q16), to within one step per channel (rounding of the averages).
std::unique_ptr<TBitmap> ControlsFixture(const char* Name) {
  TPngImage png;
  png.LoadFromFile(Utf8ToString(std::string(KYT_TEST_DATA_DIR) + "/controls/" + Name));
  auto b = std::make_unique<TBitmap>();
  b->Assign(&png);
  return b;
}

// The largest difference of a channel between the 78 x 108 pixels of Picture from (X, Y) on and
// the box-filter reduction of the master "8".
Integer StepsFromTheBoxReducedEight(const TBitmap& Picture, Integer X, Integer Y) {
  const auto e = ControlsFixture("sevenseg_digit8_box4.png");
  Integer worst = 0;
  for (Integer y = 0; y < 108; ++y)
    for (Integer x = 0; x < 78; ++x) {
      const TColor a = Picture.GetPixel(X + x, Y + y), b = e->GetPixel(x, y);
      worst =
          std::max({worst, std::abs(GetRValue(a) - GetRValue(b)),
                    std::abs(GetGValue(a) - GetGValue(b)), std::abs(GetBValue(a) - GetBValue(b))});
    }
  return worst;
}

TEST_F(SevenSeg, HalftoneCellMatchesABoxFilterReduction) {
  const auto m = ControlsFixture("sevenseg_digit8_master.png");
  TSevenSeg s;
  s.SetBounds(0, 0, 336, 124);
  s.CreateDigit(u'8', false);
  Integer masterDiff = 0;
  for (Integer y = 0; y < 432; ++y)
    for (Integer x = 0; x < 312; ++x)
      masterDiff += s.DigitImage().GetPixel(x, y) != m->GetPixel(x, y);
  ASSERT_EQ(masterDiff, 0) << "the master digit changed: produce both fixtures again";
  ASSERT_EQ(s.ImageCache().Height(), 108);
  EXPECT_LE(StepsFromTheBoxReducedEight(s.ImageCache(), 8 * 78, 0), 1);
}

// A resize rebuilds the cache; the paint that follows draws the cells it shows: the first digit
// of the display above shows the same reduction, and so after a change of colour and back.
TEST_F(SevenSeg, APaintAfterARebuildShowsTheReducedDigit) {
  TSevenSeg s;
  s.SetCaption(u"8");
  s.SetBounds(0, 0, 336, 124);
  EXPECT_LE(StepsFromTheBoxReducedEight(HeadlessBackend().SurfaceOf(s), 8, 8), 1);
  s.SetColorText(clLime);
  s.SetCaption(u"88");
  s.SetColorText(clRed);
  EXPECT_LE(StepsFromTheBoxReducedEight(HeadlessBackend().SurfaceOf(s), 8, 8), 1);
  EXPECT_LE(StepsFromTheBoxReducedEight(HeadlessBackend().SurfaceOf(s), 8 + 78 + 2, 8), 1);
}

// Counts the cache rebuilds.
class TCountingSevenSeg : public TSevenSeg {
 public:
  Integer Builds = 0;
  void CreateImageCache() override {
    ++Builds;
    TSevenSeg::CreateImageCache();
  }
};

TEST_F(SevenSeg, CacheIsRebuiltOnlyWhenItsSettingsChange) {
  TCountingSevenSeg s;  // the constructor's own build ran before the override existed
  struct Step {
    const char* What;
    std::function<void()> Do;
    Integer Builds;
  };
  const Step steps[] = {
      {"caption", [&] { s.SetCaption(u"42"); }, 0},
      {"same colour", [&] { s.SetColorText(clRed); }, 0},
      {"frame style", [&] { s.SetFrameStyle(fsRaised); }, 0},
      {"move without resize", [&] { s.SetBounds(5, 5, 216, 76); }, 0},
      {"text colour", [&] { s.SetColorText(clLime); }, 1},
      {"background", [&] { s.SetColorBackGnd(clBlack); }, 1},
      {"digits", [&] { s.SetNumDigits(5); }, 1},
      {"margin", [&] { s.SetMargin(4); }, 1},
      {"gap", [&] { s.SetInterDigDist(3); }, 1},
      {"resize", [&] { s.SetBounds(5, 5, 300, 76); }, 1},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.What);
    s.Builds = 0;
    st.Do();
    EXPECT_EQ(s.Builds, st.Builds);
  }
  // An application's own OnResize replaces the handler: resizing no longer rebuilds.
  s.OnResize = [](TObject*) {};
  s.Builds = 0;
  s.SetBounds(5, 5, 320, 80);
  EXPECT_EQ(s.Builds, 0);
}

TEST_F(SevenSeg, PaintCopiesCellsToTheirDigitPositions) {
  TSevenSeg s;
  s.SetCaption(u"8");
  s.SetCaption(u"8.");
  const TBitmap& p = HeadlessBackend().SurfaceOf(s);
  const TBitmap& cache = s.ImageCache();
  // Digit 0 at x = 8: its cell is cell 9 of the cache (x from 8 * 48), y from the margin.
  Integer diff = 0;
  for (Integer y = 0; y < 60; ++y)
    for (Integer x = 0; x < 40; ++x)
      diff += p.GetPixel(8 + x, 8 + y) != cache.GetPixel(8 * 48 + x, y);
  EXPECT_EQ(diff, 0);
  // The second digit (x = 58 .. 105) is blank.
  for (Integer y = 8; y < 68; ++y) EXPECT_EQ(p.GetPixel(80, y), TColor(0x333333));
}

// Sizes whose 21-cell cache would be beyond the bitmap limit (60000 x 40: 21 cells of 14994)
// or far larger than the display itself: the display builds no cache and paints its digits.
TEST_F(SevenSeg, LargeDisplaysPaintWithoutACacheOfTheirOwnSize) {
  struct Case {
    Integer W, H, NumDigits;
  };
  for (const Case& k : {Case{60000, 40, 4}, Case{2400, 700, 4}, Case{3600, 3600, 1}}) {
    SCOPED_TRACE(testing::Message() << k.W << " x " << k.H);
    TSevenSeg s;
    s.SetNumDigits(k.NumDigits);
    s.SetCaption(u"8.");
    ASSERT_NO_THROW(s.SetBounds(0, 0, k.W, k.H));
    EXPECT_LE(Int64{s.ImageCache().Width()} * s.ImageCache().Height(), Int64{k.W} * k.H);
    const Integer cw = SevenSegCellWidth(k.W, 8, k.NumDigits, 2), Hc = k.H - 16;
    const TBitmap& p = HeadlessBackend().SurfaceOf(s);
    // The middle segment's centre, (157, 216) of the 312 x 432 master digit, is lit; the
    // upper hole of the 8, (160, 110), and the second digit's place are background.
    const Integer y = 8 + Hc / 2;
    EXPECT_NE(p.GetPixel(8 + 157 * cw / 312, y), TColor(0x333333));
    EXPECT_EQ(p.GetPixel(8 + 160 * cw / 312, 8 + 110 * Hc / 432), TColor(0x333333));
    if (k.NumDigits > 1) EXPECT_EQ(p.GetPixel(8 + cw + 2 + cw / 2, y), TColor(0x333333));
    // The decimal point's centre, (288, 413) of the master.
    EXPECT_NE(p.GetPixel(8 + 288 * cw / 312, 8 + 413 * Hc / 432), TColor(0x333333));
  }
}

TEST_F(SevenSeg, TooSmallForItsDigitsDrawsBackgroundAndFrameOnly) {
  TSevenSeg s;
  s.SetBounds(0, 0, 20, 76);  // cell width (20 - 16) div 4 - 2 = -1
  EXPECT_TRUE(s.ImageCache().Empty());
  s.SetCaption(u"88");
  const TBitmap& p = HeadlessBackend().SurfaceOf(s);
  EXPECT_EQ(p.GetPixel(10, 38), TColor(0x333333));
  EXPECT_EQ(p.GetPixel(0, 0), clGray);  // lowered frame: shadow on the outer top-left
}

TEST_F(SevenSeg, AssignCopiesSettingsAndBitmaps) {
  TSevenSeg a, b;
  a.SetColorText(clLime);
  a.SetCaption(u"12");
  b.Assign(&a);
  EXPECT_EQ(b.ColorText(), clLime);
  EXPECT_EQ(b.Caption(), u"12");
  EXPECT_NE(&a.ImageCache(), &b.ImageCache());
  EXPECT_EQ(b.ImageCache().GetPixel(100, 30), a.ImageCache().GetPixel(100, 30));
}

}  // namespace
}  // namespace kyt
