// TRasterLab: the bit fonts, character advances, dots, scrolling on the virtual clock, timers.
#include <limits>
#include <string>
#include <vector>

#include "controls/KYT_RasterLab.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

class RasterLab : public testing_util::ControlsTest {};

TEST_F(RasterLab, BuiltInFontHoldsTheGivenGlyphs) {
  TRasterLab r;
  TFont f;
  for (const char16_t* name : {u"default", u"DeFaUlT"}) {
    f.SetName(name);
    const TRDCharMatrix m = r.CreateBitFont(&f);
    EXPECT_EQ(m.FontWidth, 7);
    EXPECT_EQ(m.FontHeight, 12);
    struct Glyph {
      Char Code;
      Byte L, R;
      std::uint32_t Rows[12];
    };
    const Glyph glyphs[] = {
        {u'0', 1, 5, {0x00, 0x1C, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x1C, 0x00, 0x00}},
        {u'A', 0, 6, {0x00, 0x08, 0x08, 0x14, 0x14, 0x22, 0x3E, 0x22, 0x22, 0x77, 0x00, 0x00}},
        {u' ', 0, 6, {}},
    };
    for (const Glyph& g : glyphs) {
      SCOPED_TRACE(static_cast<char>(g.Code));
      EXPECT_EQ(m.LeftMostBit[g.Code], g.L);
      EXPECT_EQ(m.RightMostBit[g.Code], g.R);
      for (Integer row = 0; row < 12; ++row) EXPECT_EQ(m.BitData[g.Code][row], g.Rows[row]) << row;
      for (Integer row = 12; row < 32; ++row) EXPECT_EQ(m.BitData[g.Code][row], 0u);
    }
    // Every printable ASCII character but the space has dots.
    for (Char c = 33; c < 127; ++c) {
      std::uint32_t any = 0;
      for (Integer row = 0; row < 12; ++row) any |= m.BitData[c][row];
      EXPECT_NE(any, 0u) << static_cast<char>(c);
    }
  }
  EXPECT_EQ(r.CharMatrix().FontWidth, 7);  // the control starts with the built-in font
}

TEST_F(RasterLab, RenderedFontFromAnyOtherName) {
  TRasterLab r;
  TFont f;
  f.SetName(u"Arial");
  f.SetSize(10);
  const TRDCharMatrix m = r.CreateBitFont(&f);
  EXPECT_GT(m.FontHeight, 5);
  EXPECT_GT(m.FontWidth, 3);
  EXPECT_LE(m.FontWidth, 32);
  EXPECT_LE(m.LeftMostBit[u'A'], m.RightMostBit[u'A']);
  EXPECT_EQ(m.LeftMostBit[u' '], 0);
  EXPECT_EQ(m.RightMostBit[u' '], m.FontWidth / 2);
  // The no-break space renders no pixel and advances like the space.
  EXPECT_EQ(m.LeftMostBit[0xA0], 0);
  EXPECT_EQ(m.RightMostBit[0xA0], m.FontWidth / 2);
  // The control's own font rebuilds its bit font.
  r.Font().Assign(&f);
  EXPECT_EQ(r.CharMatrix().FontHeight, m.FontHeight);
  r.Font().SetName(u"Default");
  EXPECT_EQ(r.CharMatrix().FontHeight, 12);
}

TEST_F(RasterLab, AdvancesProportionalAndFixed) {
  TRasterLab r;                                 // DotSize 3, DotSpacing 1: pitch 4
  EXPECT_EQ(r.CalcTextBitLength(u"0"), 6 * 4);  // 5 dots wide + 1 pitch
  TBitmap b(400, 68);
  Integer len = 0;
  r.PaintString(b.Canvas(), r.CharMatrix(), 0, 0, u"0", 3, 1, clLime, clBlack, clBlack, rdbmOff,
                true, len);
  EXPECT_EQ(len, 6 * 4 + 1);
  r.PaintString(b.Canvas(), r.CharMatrix(), 0, 0, u"0A", 3, 1, clLime, clBlack, clBlack, rdbmOff,
                false, len);
  EXPECT_EQ(len, 2 * 8 * 4 + 1);  // fixed pitch: 8 pitches each
  r.SetProportional(false);
  EXPECT_EQ(r.CalcTextBitLength(u"0A"), 2 * 8 * 4);
  // A character above 255 advances like the space (0 .. 6: 8 pitches when proportional).
  r.SetProportional(true);
  EXPECT_EQ(r.CalcTextBitLength(u"\u20AC"), 8 * 4);
}

TEST_F(RasterLab, DotsOfTheGlyph) {
  // "0" at (1, 1), dot size 1, no spacing, no blocks or frame: row 1 of the glyph is 0x1C
  // (columns 2..4), drawn from column L = 1, so the pixels x = 2, 3, 4 at y = 2 are lit.
  for (Integer size : {1, 2}) {
    SCOPED_TRACE(size);
    TRasterLab r;
    r.SetFrameStyle(fsNone);
    r.SetCharBlockMode(rdbmOff);
    r.SetDotSpacing(0);
    r.SetDotSize(size);
    r.SetText(u"0");
    const TBitmap& s = HeadlessBackend().SurfaceOf(r);
    const Integer p = size;
    for (Integer k : {2, 3, 4}) EXPECT_EQ(s.GetPixel(1 + (k - 1) * p, 1 + 1 * p), clLime) << k;
    EXPECT_EQ(s.GetPixel(1, 1 + p), clBlack);                     // column 1 of row 1 is dark
    EXPECT_EQ(s.GetPixel(1 + (5 - 1) * p, 1 + 2 * p), clLime);    // row 2 = 0x22: column 5
    EXPECT_EQ(s.GetPixel(1 + p - 1, 1 + 2 * p + p - 1), clLime);  // the square's far corner
  }
}

// Dots go straight into the rows of a 32-bit bitmap and through the canvas on any other: both
// give the same pixels, clipped to the canvas's clip rectangle, also where that rectangle
// reaches beyond the bitmap (characters drawn across all four edges).
TEST_F(RasterLab, DirectAndCanvasDotsAgree) {
  TRasterLab r;
  const TRect clips[] = {{5, 4, 50, 30}, {-20, -10, 200, 100}};
  for (const TRect& clip : clips) {
    for (Integer size : {1, 3}) {
      SCOPED_TRACE(testing::Message()
                   << "clip " << clip.Left << "," << clip.Top << " size " << size);
      TBitmap a(60, 40, pf32bit), b(60, 40, pf24bit);
      for (TBitmap* bmp : {&a, &b}) {
        bmp->Canvas().SetClipRect(clip);
        Integer x = -7;
        for (Char ch : String(u"A0@gWM")) {
          x += PaintRasterChar(bmp->Canvas(), r.CharMatrix(), x, -3, ch, size, 1, clRed, false) +
               size + 1;
        }
        PaintRasterChar(bmp->Canvas(), r.CharMatrix(), 55, 35, u'M', size, 1, clRed, false);
      }
      Integer diff = 0, lit = 0;
      for (Integer y = 0; y < 40; ++y)
        for (Integer x = 0; x < 60; ++x) {
          diff += a.GetPixel(x, y) != b.GetPixel(x, y);
          lit += a.GetPixel(x, y) == clRed;
          if (x < clip.Left || x >= clip.Right || y < clip.Top || y >= clip.Bottom) {
            EXPECT_EQ(a.GetPixel(x, y), clWhite);
          }
        }
      EXPECT_EQ(diff, 0);
      EXPECT_GT(lit, 20);
    }
  }
}

TEST_F(RasterLab, Clamping) {
  TRasterLab r;
  r.SetDotSize(0);
  EXPECT_EQ(r.DotSize(), 1);
  r.SetDotSize(40);
  EXPECT_EQ(r.DotSize(), 32);
  r.SetDotSpacing(-1);
  EXPECT_EQ(r.DotSpacing(), 0);
  r.SetDotSpacing(9);
  EXPECT_EQ(r.DotSpacing(), 3);
  r.SetScrollInterval(5);
  EXPECT_EQ(r.ScrollInterval(), 10);
  r.SetScrollIncrement(-4);
  EXPECT_EQ(r.ScrollIncrement(), 4);
  r.SetScrollIncrement(0);
  EXPECT_EQ(r.ScrollIncrement(), 1);
  r.SetScrollIncrement(std::numeric_limits<Integer>::min());
  EXPECT_EQ(r.ScrollIncrement(), 400);  // the magnitude, at most the width
  r.SetAutoCenter(true);
  // "Text" proportional at pitch 32 + 3 = 35: T 8, e 6, x 8, t 6 pitches = 980 pixels;
  // (400 - 980) div 2 + 1 + 1 = -288.
  EXPECT_EQ(r.PosX(), -288);
  r.SetAutoCenter(false);
  EXPECT_EQ(r.PosX(), 1);
  r.SetDotSize(3);
  r.SetDotSpacing(1);
  r.SetAutoHeight(true);
  EXPECT_EQ(r.Height(), 1 + 4 * 12);  // lowered frame: 1 pixel
}

// Scrolling right by 50 pixels every 100 ms in a 400-pixel control. "Text" is 28 pitches of 4
// = 112 pixels, so the text length of the last paint is 113; once the offset exceeds 400 the
// text re-enters at -113.
TEST_F(RasterLab, ScrollsRightOnTheVirtualClock) {
  TRasterLab r;
  r.SetScrollIncrement(50);
  Integer restarts = 0;
  r.OnScrollLoopRestart = [&](TObject*) { ++restarts; };
  r.SetScrollMode(rdsmRight);
  struct Tick {
    Cardinal Ms;
    Integer PosX, Restarts;
  };
  const Tick ticks[] = {{99, 0, 0},    {1, 50, 0},    {700, 400, 0}, {100, -113, 1},
                        {100, -63, 1}, {900, 387, 1}, {100, -113, 2}};
  for (const Tick& t : ticks) {
    Desk().AdvanceTime(t.Ms);
    EXPECT_EQ(r.ScrollPosX(), t.PosX);
    EXPECT_EQ(restarts, t.Restarts);
  }
  EXPECT_EQ(r.TextBitLength(), 113);
  r.SetScrollMode(rdsmOff);
  EXPECT_EQ(r.ScrollPosX(), 0);
  Desk().AdvanceTime(1000);
  EXPECT_EQ(r.ScrollPosX(), 0);
}

TEST_F(RasterLab, OtherDirectionsMirrorTheRightOne) {
  struct Case {
    TRDScrollMode Mode;
    std::vector<Integer> Offsets;  // after each tick (X for left, Y for down and up)
  };
  // Increment 30: left re-enters at 400 below -113; down and up use the height 68 and the
  // text height 12 * 4 = 48.
  const Case cases[] = {
      {rdsmLeft, {-30, -60, -90, -120 + 520}},  // -120 < -113: restart at 400
      {rdsmDown, {30, 60, -48, -18}},           // 90 > 68: restart at -48
      {rdsmUp, {-30, 68, 38}},                  // -60 < -48: restart at 68
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Mode));
    TRasterLab r;
    r.SetScrollIncrement(30);
    r.SetScrollMode(c.Mode);
    for (Integer expected : c.Offsets) {
      Desk().AdvanceTime(100);
      EXPECT_EQ(c.Mode == rdsmLeft ? r.ScrollPosX() : r.ScrollPosY(), expected);
    }
    r.SetScrollMode(rdsmOff);
  }
}

// Without ScrollLoop a text that has left the control stops: the offset does not grow tick
// after tick (it used to grow until it overflowed).
TEST_F(RasterLab, TextThatLeftStopsWithoutLoop) {
  TRasterLab r;
  r.SetScrollLoop(false);
  r.SetScrollIncrement(std::numeric_limits<Integer>::min());  // magnitude 2^31, kept to 400
  r.SetScrollMode(rdsmRight);
  Desk().AdvanceTime(100);
  EXPECT_EQ(r.ScrollPosX(), 400);
  Desk().AdvanceTime(100);
  EXPECT_EQ(r.ScrollPosX(), 800);
  Desk().AdvanceTime(5000);
  EXPECT_EQ(r.ScrollPosX(), 800);
  r.SetScrollMode(rdsmOff);
}

TEST_F(RasterLab, RefusedTimerAndFailingHandler) {
  TRasterLab r;
  r.SetName(u"Lab");
  Desk().SetRefuseTimers(true);
  KYT_EXPECT_RAISES(r.SetScrollMode(rdsmLeft), EKYTRasterLabError,
                    u"Component \"Lab\": no timer available");
  EXPECT_EQ(r.ScrollMode(), rdsmLeft);
  Desk().SetRefuseTimers(false);
  r.SetOnScrollTimer([](TObject*) { throw EKYTError(u"tick failed"); });
  Desk().AdvanceTime(100);
  ASSERT_EQ(Application().ExceptionLog().size(), 1u);
  EXPECT_EQ(Application().ExceptionLog()[0], u"tick failed");
  r.SetScrollMode(rdsmOff);
}

TEST_F(RasterLab, AssignCopiesTheListedSettings) {
  TRasterLab a, b;
  a.SetText(u"Hi");
  a.SetColorDotOn(clRed);
  a.SetDotSize(5);
  b.Assign(&a);
  EXPECT_EQ(b.Text(), u"Hi");
  EXPECT_EQ(b.ColorDotOn(), clRed);
  EXPECT_EQ(b.DotSize(), 3);
}

}  // namespace
}  // namespace kyt
