// TGradFill: band rectangles and colours at probe points worked by hand, the colour setters
// while flipped, clamping, the grid, the frame and OnPaint.
#include <functional>
#include <memory>

#include "controls/KYT_gradfl.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

class GradFill : public testing_util::ControlsTest {};

// The picture DrawGradient makes at the control's size.
std::unique_ptr<TBitmap> Picture(TGradFill& g) {
  auto b = std::make_unique<TBitmap>(g.Width(), g.Height());
  g.DrawGradient(*b);
  return b;
}

TEST(GradFillGeometry, BandRectangles) {
  // 121 pixels in 16 bands: MulDiv(1, 121, 16) = 7.5625 -> 8, MulDiv(2, 121, 16) = 15.125 ->
  // 15, MulDiv(15, 121, 16) = 113.4375 -> 113.
  EXPECT_EQ(GradFillBandRect(gtHoriz, 0, 16, 121, 121), (TRect{0, 0, 121, 8}));
  EXPECT_EQ(GradFillBandRect(gtHoriz, 1, 16, 121, 121), (TRect{0, 8, 121, 15}));
  EXPECT_EQ(GradFillBandRect(gtMidBandHoriz, 15, 16, 121, 121), (TRect{0, 113, 121, 121}));
  // 4 vertical bands of 121: 30.25 -> 30, 60.5 -> 61 (half away from zero), 90.75 -> 91.
  EXPECT_EQ(GradFillBandRect(gtVert, 1, 4, 121, 50), (TRect{30, 0, 61, 50}));
  EXPECT_EQ(GradFillBandRect(gtMidBandVert, 3, 4, 121, 50), (TRect{91, 0, 121, 50}));
}

TEST(GradFillGeometry, BandColours) {
  // Maroon (128, 0, 0) to yellow (255, 255, 0): dr = 127, dg = 255, db = 0.
  struct Case {
    TGradType Type;
    Integer n, N;
    TColor Expected;
  };
  const Case cases[] = {
      {gtHoriz, 0, 16, RGB(128, 0, 0)},
      // 128 + MulDiv(1, 127, 16) = 128 + 8; MulDiv(1, 255, 16) = 15.94 -> 16.
      {gtHoriz, 1, 16, RGB(136, 16, 0)},
      // 128 + MulDiv(15, 127, 16) = 128 + 119.06 -> 247; MulDiv(15, 255, 16) = 239.06 -> 239:
      // one step short of yellow.
      {gtVert, 15, 16, RGB(247, 239, 0)},
      {gtHoriz, 0, 1, RGB(128, 0, 0)},
      // Mid band, 4 bands, N div 2 = 2: k = 0, 1, 2, 0; 128 + MulDiv(1, 127, 2) = 128 + 63.5
      // -> 192, MulDiv(1, 255, 2) = 127.5 -> 128.
      {gtMidBandVert, 0, 4, RGB(128, 0, 0)},
      {gtMidBandVert, 1, 4, RGB(192, 128, 0)},
      {gtMidBandVert, 2, 4, RGB(255, 255, 0)},
      {gtMidBandVert, 3, 4, RGB(128, 0, 0)},
      // 5 bands, N div 2 = 2: k = 0, 1, 2, 1, 0.
      {gtMidBandHoriz, 1, 5, RGB(192, 128, 0)},
      {gtMidBandHoriz, 2, 5, RGB(255, 255, 0)},
      {gtMidBandHoriz, 3, 5, RGB(192, 128, 0)},
      {gtMidBandHoriz, 4, 5, RGB(128, 0, 0)},
      // A single band of a mid-band type is the first colour.
      {gtMidBandHoriz, 0, 1, RGB(128, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Type) << " band " << c.n << " of " << c.N);
    EXPECT_EQ(GradFillBandColor(c.Type, c.n, c.N, clMaroon, clYellow), c.Expected);
  }
  // Falling channels: white to black in 4 bands, band 1: 255 + MulDiv(1, -255, 4) = 255 - 64.
  EXPECT_EQ(GradFillBandColor(gtHoriz, 1, 4, clWhite, clBlack), RGB(191, 191, 191));
  // System colours are resolved first: clBtnFace is (192, 192, 192) in the platform's fixed
  // scheme; to white in 2 bands, band 1: 192 + MulDiv(1, 63, 2) = 192 + 32.
  EXPECT_EQ(GradFillBandColor(gtHoriz, 0, 2, clBtnFace, clWhite), RGB(192, 192, 192));
  EXPECT_EQ(GradFillBandColor(gtHoriz, 1, 2, clBtnFace, clWhite), RGB(224, 224, 224));
}

TEST_F(GradFill, DefaultsAndClamping) {
  TGradFill g;
  EXPECT_EQ(g.Width(), 121);
  EXPECT_EQ(g.Height(), 121);
  EXPECT_EQ(g.FillType(), gtHoriz);
  EXPECT_EQ(g.NrColors(), 16);
  EXPECT_EQ(g.ColorFirst(), clMaroon);
  EXPECT_EQ(g.ColorLast(), clYellow);
  EXPECT_EQ(g.GridColor(), clNavy);
  EXPECT_EQ(g.GridMode(), gmNone);
  EXPECT_EQ(g.FrameStyle(), fsNone);
  const std::pair<Integer, Integer> cases[] = {{0, 1}, {-5, 1}, {1000, 255}, {255, 255}, {7, 7}};
  for (auto [in, out] : cases) {
    g.SetNrColors(in);
    EXPECT_EQ(g.NrColors(), out) << in;
  }
}

TEST_F(GradFill, PictureProbes) {
  TGradFill g;
  {
    const auto pic = Picture(g);
    const TBitmap& b = *pic;  // 16 horizontal bands, rows 0..7, 8..14, ..., 113..120
    EXPECT_EQ(b.GetPixel(60, 0), RGB(128, 0, 0));
    EXPECT_EQ(b.GetPixel(0, 7), RGB(128, 0, 0));
    EXPECT_EQ(b.GetPixel(120, 8), RGB(136, 16, 0));
    EXPECT_EQ(b.GetPixel(60, 14), RGB(136, 16, 0));
    EXPECT_EQ(b.GetPixel(60, 113), RGB(247, 239, 0));
    EXPECT_EQ(b.GetPixel(120, 120), RGB(247, 239, 0));
  }
  g.SetFillType(gtVert);
  {
    const auto pic = Picture(g);
    const TBitmap& b = *pic;
    EXPECT_EQ(b.GetPixel(7, 60), RGB(128, 0, 0));
    EXPECT_EQ(b.GetPixel(8, 120), RGB(136, 16, 0));
    EXPECT_EQ(b.GetPixel(113, 0), RGB(247, 239, 0));
  }
  g.SetFillType(gtMidBandVert);
  g.SetNrColors(5);  // x bands 0..23, 24..47, 48..72, 73..96, 97..120 (MulDiv of 121 by 5)
  {
    const auto pic = Picture(g);
    const TBitmap& b = *pic;
    const std::pair<Integer, TColor> probes[] = {
        {0, RGB(128, 0, 0)},    {23, RGB(128, 0, 0)},   {24, RGB(192, 128, 0)},
        {47, RGB(192, 128, 0)}, {48, RGB(255, 255, 0)}, {72, RGB(255, 255, 0)},
        {73, RGB(192, 128, 0)}, {96, RGB(192, 128, 0)}, {97, RGB(128, 0, 0)},
        {120, RGB(128, 0, 0)},
    };
    for (auto [x, col] : probes) EXPECT_EQ(b.GetPixel(x, 60), col) << x;
  }
  g.SetFillType(gtHoriz);
  g.SetNrColors(1);
  {
    const auto pic = Picture(g);
    const TBitmap& b = *pic;
    for (Integer y : {0, 60, 120}) EXPECT_EQ(b.GetPixel(60, y), clMaroon) << y;
  }
}

TEST_F(GradFill, FlippedColoursKeepTheSetPair) {
  TGradFill g;
  g.SetColorFlipped(true);
  EXPECT_EQ(g.ColorFirst(), clYellow);
  EXPECT_EQ(g.ColorLast(), clMaroon);
  EXPECT_EQ(Picture(g)->GetPixel(60, 0), clYellow);
  g.SetColorFirst(clBlue);  // while flipped: the set last colour
  EXPECT_EQ(g.ColorFirst(), clBlue);
  g.SetColorFlipped(false);
  EXPECT_EQ(g.ColorFirst(), clMaroon);
  EXPECT_EQ(g.ColorLast(), clBlue);
  g.SetColorFlipped(true);
  g.SetColorFlipped(true);  // flipping twice the same way changes nothing
  EXPECT_EQ(g.ColorFirst(), clBlue);
  EXPECT_EQ(g.ColorLast(), clMaroon);
  g.SetColorLast(clLime);  // while flipped: the set first colour
  g.SetColorFlipped(false);
  EXPECT_EQ(g.ColorFirst(), clLime);
  EXPECT_EQ(g.ColorLast(), clBlue);
}

TEST_F(GradFill, GridLinesOnTheBandBorders) {
  TGradFill g;
  g.SetNrColors(4);  // borders at 30, 61, 91 (MulDiv of 121 by 4)
  g.SetGridColor(clLime);
  struct Case {
    TGridMode Mode;
    bool Horizontal, Vertical;
  };
  const Case cases[] = {
      {gmNone, false, false}, {gmHoriz, true, false}, {gmVert, false, true}, {gmBoth, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Mode));
    g.SetGridMode(c.Mode);
    const auto pic = Picture(g);
    const TBitmap& b = *pic;
    for (Integer k : {30, 61, 91}) {
      EXPECT_EQ(b.GetPixel(15, k) == clLime, c.Horizontal) << k;
      EXPECT_EQ(b.GetPixel(k, 15) == clLime, c.Vertical) << k;
      EXPECT_NE(b.GetPixel(15, k - 1), clLime);
      EXPECT_NE(b.GetPixel(k - 1, 15), clLime);
    }
    EXPECT_NE(b.GetPixel(15, 0), clLime);  // no line on the outer edges
    EXPECT_NE(b.GetPixel(0, 15), clLime);
  }
}

TEST_F(GradFill, FrameAndPaint) {
  TGradFill g;
  g.SetFrameStyle(fsLowered);
  Integer painted = 0;
  g.OnPaint = [&](TObject* s) {
    EXPECT_EQ(s, &g);
    ++painted;
  };
  g.Paint();
  EXPECT_EQ(painted, 1);
  const TBitmap& p = HeadlessBackend().SurfaceOf(g);
  // Lowered: the outer top-left line in the shadow colour (clGray), the outer bottom-right
  // line in the light colour (clWhite); inside, the bands.
  EXPECT_EQ(p.GetPixel(60, 0), clGray);
  EXPECT_EQ(p.GetPixel(0, 60), clGray);
  EXPECT_EQ(p.GetPixel(60, 120), clWhite);
  EXPECT_EQ(p.GetPixel(120, 60), clWhite);
  EXPECT_EQ(p.GetPixel(60, 3), RGB(128, 0, 0));
}

}  // namespace
}  // namespace kyt
