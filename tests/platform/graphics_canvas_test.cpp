// Pixel rules of the canvas, checked pixel by pixel on small surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "platform/graphics/canvas.h"
#include "platform/graphics/canvas_raster.h"
#include "tests/support/graphics_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using testing_util::CountNonWhite;
using testing_util::EnclosedBackground;
using testing_util::NonWhiteBox;
using testing_util::Picture;
using Rows = std::vector<std::string>;

TEST(CanvasLines, LineToLeavesOutTheEndPointAndMovesThePen) {
  struct Case {
    TPoint From, To;
    std::vector<TPoint> Pixels;  // expected, hand-derived
  };
  const Case cases[] = {
      {{1, 2}, {5, 2}, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
      {{5, 2}, {1, 2}, {{5, 2}, {4, 2}, {3, 2}, {2, 2}}},
      {{3, 0}, {3, 4}, {{3, 0}, {3, 1}, {3, 2}, {3, 3}}},
      {{0, 0}, {4, 4}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {{4, 0}, {0, 4}, {{4, 0}, {3, 1}, {2, 2}, {1, 3}}},
      // Slope 1/3: y = k/3 rounded: 0, 0, 1, 1, 1, 2 for k = 0..5.
      {{0, 0}, {6, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
      {{2, 2}, {2, 2}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "(" << c.From.X << "," << c.From.Y << ")->(" << c.To.X << "," << c.To.Y << ")");
    TBitmap b(8, 6);
    b.Canvas().MoveTo(c.From.X, c.From.Y);
    b.Canvas().LineTo(c.To.X, c.To.Y);
    EXPECT_EQ(b.Canvas().PenPos(), c.To);
    EXPECT_EQ(CountNonWhite(b), static_cast<int>(c.Pixels.size()));
    for (const TPoint& p : c.Pixels) EXPECT_EQ(b.GetPixel(p.X, p.Y), clBlack) << p.X << "," << p.Y;
  }
}

TEST(CanvasLines, PolylineLeavesOutOnlyTheLastPoint) {
  TBitmap b(5, 5);
  b.Canvas().Polyline({{0, 0}, {3, 0}, {3, 3}});
  EXPECT_EQ(Picture(b), (Rows{"####.", "...#.", "...#.", ".....", "....."}));
}

TEST(CanvasLines, WidePenDrawsARoundEndedBand) {
  TBitmap b(12, 7);
  b.Canvas().Pen().SetWidth(3);
  b.Canvas().MoveTo(3, 3);
  b.Canvas().LineTo(8, 3);
  // A disc of diameter 3 (a 3 x 3 square) around every pixel from x = 3 to 8.
  EXPECT_EQ(Picture(b), (Rows{"............", "............", "..########..", "..########..",
                              "..########..", "............", "............"}));
}

TEST(CanvasLines, DottedAndDashedPensDrawTheirPatterns) {
  struct Case {
    TPenStyle Style;
    TBrushStyle Brush;
    std::string Row;
  };
  // Dots are 3 on, 3 off; dashes 18 on, 6 off. The gaps get the brush colour (red: 'o')
  // while the brush is solid.
  const Case cases[] = {
      {psDot, bsClear, "###...###...###...###...##"},
      {psDot, bsSolid, "###ooo###ooo###ooo###ooo##"},
      {psDash, bsClear, "##################......##"},
      {psDashDot, bsClear, "#########......###......##"},
      {psDashDotDot, bsClear, "#########...###...###...##"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Style));
    TBitmap b(27, 1);
    b.Canvas().Brush().SetColor(clRed);
    b.Canvas().Brush().SetStyle(c.Brush);
    b.Canvas().Pen().SetStyle(c.Style);
    b.Canvas().MoveTo(0, 0);
    b.Canvas().LineTo(26, 0);
    EXPECT_EQ(Picture(b)[0], c.Row + ".");
  }
}

TEST(CanvasShapes, RectangleCoversX1ToX2MinusOne) {
  TBitmap b(7, 6);
  b.Canvas().Brush().SetColor(clRed);
  b.Canvas().Rectangle(1, 1, 5, 5);
  EXPECT_EQ(Picture(b), (Rows{".......", ".####..", ".#oo#..", ".#oo#..", ".####..", "......."}));
  // Without a pen the brush fills the whole area.
  TBitmap c(7, 6);
  c.Canvas().Pen().SetStyle(psClear);
  c.Canvas().Brush().SetColor(clRed);
  c.Canvas().Rectangle(1, 1, 5, 5);
  EXPECT_EQ(Picture(c), (Rows{".......", ".oooo..", ".oooo..", ".oooo..", ".oooo..", "......."}));
  // Reversed corners give the same rectangle.
  TBitmap d(7, 6);
  d.Canvas().Brush().SetColor(clRed);
  d.Canvas().Rectangle(5, 5, 1, 1);
  EXPECT_EQ(Picture(d), Picture(b));
}

TEST(CanvasShapes, DegenerateRectanglesInEveryPixelFormat) {
  // A rectangle covers x1 .. x2-1 and y1 .. y2-1: without a pen the brush (black, '#') fills
  // all of it, one pixel included; with a pen of width 1 the pixels on the border of that
  // area take the pen (red, 'o') and the rest the brush, so a box one or two pixels across is
  // all pen. A box of no width or height draws nothing. The boxes lie on a 10 x 5 surface so
  // that they meet the ends of the bytes of the packed formats (x = 7 is the last pixel of the
  // first byte in 1 bit and of the fourth in 4 bits, x = 8 the first of the next).
  struct Case {
    const char* Name;
    TPenStyle Pen;
    TRect Box;
    Rows Expected;
  };
  const Rows blank{"..........", "..........", "..........", "..........", ".........."};
  const Case cases[] = {
      {"one pixel",
       psClear,
       {3, 2, 4, 3},
       {"..........", "..........", "...#......", "..........", ".........."}},
      {"one pixel given backwards",
       psClear,
       {4, 3, 3, 2},
       {"..........", "..........", "...#......", "..........", ".........."}},
      {"one pixel, the last of a byte",
       psClear,
       {7, 0, 8, 1},
       {".......#..", "..........", "..........", "..........", ".........."}},
      {"one pixel, the first of a byte",
       psClear,
       {8, 4, 9, 5},
       {"..........", "..........", "..........", "..........", "........#."}},
      {"one pixel wide",
       psClear,
       {1, 1, 2, 4},
       {"..........", ".#........", ".#........", ".#........", ".........."}},
      {"one pixel high, over a byte's end",
       psClear,
       {6, 3, 10, 4},
       {"..........", "..........", "..........", "......####", ".........."}},
      {"two by two",
       psClear,
       {4, 1, 6, 3},
       {"..........", "....##....", "....##....", "..........", ".........."}},
      {"no width", psClear, {3, 1, 3, 4}, blank},
      {"no height", psClear, {1, 2, 9, 2}, blank},
      {"no width with a pen", psSolid, {3, 1, 3, 4}, blank},
      {"one pixel wide with a pen",
       psSolid,
       {1, 1, 2, 4},
       {"..........", ".o........", ".o........", ".o........", ".........."}},
      {"one pixel high with a pen",
       psSolid,
       {6, 3, 10, 4},
       {"..........", "..........", "..........", "......oooo", ".........."}},
      {"two by two with a pen",
       psSolid,
       {4, 1, 6, 3},
       {"..........", "....oo....", "....oo....", "..........", ".........."}},
      {"three by three with a pen",
       psSolid,
       {6, 1, 9, 4},
       {"..........", "......ooo.", "......o#o.", "......ooo.", ".........."}},
  };
  const TPixelFormat formats[] = {pf32bit, pf24bit, pf16bit, pf15bit, pf8bit, pf4bit, pf1bit};
  for (const TPixelFormat format : formats) {
    for (const bool perPixel : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Name << ", format " << int{format}
                                        << (perPixel ? ", per-pixel path" : ", row path"));
        TBitmap b(10, 5, format);
        TCanvas& cv = b.Canvas();
        cv.Brush().SetColor(clWhite);
        cv.FillRect({0, 0, 10, 5});
        cv.Brush().SetColor(clBlack);
        cv.Pen().SetColor(clRed);
        cv.Pen().SetStyle(c.Pen);
        {
          std::optional<detail::TCanvasPerPixel> plain;
          if (perPixel) plain.emplace();
          cv.Rectangle(c.Box);
        }
        Rows expected = c.Expected;
        // A 1-bit surface holds red as black, the nearer of its two colours (squared
        // distances 255^2 against 2 * 255^2).
        if (format == pf1bit)
          for (std::string& r : expected) std::replace(r.begin(), r.end(), 'o', '#');
        EXPECT_EQ(Picture(b), expected);
      }
    }
  }
}

TEST(CanvasShapes, EllipseStaysInsideItsBoxAndTouchesEachSide) {
  TBitmap b(9, 9);
  b.Canvas().Brush().SetColor(clRed);
  b.Canvas().Ellipse(1, 1, 8, 8);
  EXPECT_EQ(NonWhiteBox(b), Rect(1, 1, 8, 8));
  // A circle of diameter 7 centred at (4.5, 4.5): the middle of each side is on the outline,
  // the box corners are outside, the centre is filled.
  for (TPoint p : {TPoint{1, 4}, TPoint{7, 4}, TPoint{4, 1}, TPoint{4, 7}})
    EXPECT_EQ(b.GetPixel(p.X, p.Y), clBlack);
  for (TPoint p : {TPoint{1, 1}, TPoint{7, 1}, TPoint{1, 7}, TPoint{7, 7}})
    EXPECT_EQ(b.GetPixel(p.X, p.Y), clWhite);
  EXPECT_EQ(b.GetPixel(4, 4), clRed);
  // Symmetric about both axes of the box.
  const Rows pic = Picture(b);
  for (int y = 0; y < 9; ++y)
    for (int x = 1; x < 8; ++x) {
      EXPECT_EQ(pic[y][x], pic[y][8 - x]);
      EXPECT_EQ(pic[x][y], pic[8 - x][y]);
    }
}

TEST(CanvasShapes, SmallEllipseIsARingWithoutCorners) {
  TBitmap b(6, 6);
  b.Canvas().Brush().SetColor(clRed);
  b.Canvas().Ellipse(1, 1, 5, 5);
  // Pixel centres 0.5 and 1.5 from a centre with radius 2: the corner pixels fall outside.
  EXPECT_EQ(Picture(b), (Rows{"......", "..##..", ".#oo#.", ".#oo#.", "..##..", "......"}));
}

TEST(CanvasShapes, RoundRectCutsItsCorners) {
  TBitmap b(12, 10);
  b.Canvas().RoundRect(0, 0, 12, 10, 6, 6);
  EXPECT_EQ(NonWhiteBox(b), Rect(0, 0, 12, 10));
  EXPECT_EQ(b.GetPixel(0, 0), clWhite);
  EXPECT_EQ(b.GetPixel(11, 9), clWhite);
  EXPECT_EQ(b.GetPixel(6, 0), clBlack);
  EXPECT_EQ(b.GetPixel(0, 5), clBlack);
}

TEST(CanvasShapes, PolygonFillsByTheAlternateRule) {
  TBitmap b(21, 21);
  b.Canvas().Pen().SetStyle(psClear);
  b.Canvas().Brush().SetColor(clBlack);
  b.Canvas().Polygon({{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}});
  // Even-odd ray casting at the points (x, y), crossings at or left of the point counted, in
  // exact fractions (a short python3 script): the star's centre is outside, its points inside.
  struct P {
    int x, y;
    bool in;
  };
  for (P p : {P{10, 10, false}, P{10, 12, false}, P{10, 3, true}, P{2, 7, true}, P{18, 7, true},
              P{15, 17, true}})
    EXPECT_EQ(b.GetPixel(p.x, p.y) == clBlack, p.in) << p.x << "," << p.y;
}

TEST(CanvasShapes, PolygonFillMeetsItsOutline) {
  // Pen black ('#'), brush red ('o'). The outline is the lines through the vertices (the
  // vertex (x, y) is the pixel (x, y)); a pixel is filled when the point (x, y) has an odd
  // number of edge crossings at or left of it on its row, an edge counting on rows from its
  // upper end up to but excluding its lower end. Worked out by hand row by row:
  struct Case {
    const char* Name;
    std::vector<TPoint> Points;
    Rows Expect;
  };
  const Case cases[] = {
      // Row 2: crossings 2 and 6 fill 2..5, the outline holds 2 and 6; row 3: 3..4 and 3, 5.
      {"down",
       {{1, 1}, {7, 1}, {4, 4}},
       {".........", ".#######.", "..#ooo#..", "...#o#...", "....#....", "........."}},
      // Row 2: crossings 3 and 5; row 3: 2 and 6; row 4 is the lower end of both slanted
      // edges and has only the outline.
      {"up",
       {{4, 1}, {7, 4}, {1, 4}},
       {".........", "....#....", "...#o#...", "..#ooo#..", ".#######.", "........."}},
      // Slope 2/5: the upper edge's pixels are (6,1) (5,1) (4,2) (3,2) (2,3), its crossing on
      // row 2 is 3.5, so the fill starts at 4; rows 4 and 2 mirror each other.
      {"left",
       {{6, 1}, {1, 3}, {6, 5}},
       {"........", ".....##.", "...##o#.", ".##ooo#.", "...##o#.", ".....##.", "........"}},
      // The lower edge's pixels are (6,3) (5,3) (4,4) (3,4) (2,5), its crossing on row 4 is
      // 3.5, so the fill of row 4 is 1..3 and meets the outline at 3.
      {"right",
       {{1, 1}, {6, 3}, {1, 5}},
       {"........", ".##.....", ".#o##...", ".#ooo##.", ".#o##...", ".##.....", "........"}},
      // Row y crosses at 4 -+ (y - 1) above the middle row and 1 + (y - 4), 7 - (y - 4) below.
      {"diamond",
       {{1, 4}, {4, 7}, {7, 4}, {4, 1}},
       {".........", "....#....", "...#o#...", "..#ooo#..", ".#ooooo#.", "..#ooo#..", "...#o#...",
        "....#....", "........."}},
      // An arrow with a notch at (5, 2) and (5, 6): rows 2 and 6 fill 1..6 and 5..6, and the
      // shaft's outline covers all but x = 6 of them.
      {"concave arrow",
       {{1, 2}, {5, 2}, {5, 0}, {9, 4}, {5, 8}, {5, 6}, {1, 6}},
       {".....#.....", ".....##....", ".#####o#...", ".#oooooo#..", ".#ooooooo#.", ".#oooooo#..",
        ".#####o#...", ".....##....", ".....#....."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmap b(static_cast<Integer>(c.Expect[0].size()), static_cast<Integer>(c.Expect.size()));
    b.Canvas().Brush().SetColor(clRed);
    b.Canvas().Polygon(c.Points);
    EXPECT_EQ(Picture(b), c.Expect);
  }
}

TEST(CanvasShapes, FilledShapesHaveNoBackgroundInsideTheirOutline) {
  // Pen black, brush red on white: a white pixel that a flood fill from the border cannot
  // reach is a hole between the fill and the outline.
  struct Case {
    const char* Name;
    std::function<void(TCanvas&)> Draw;
  };
  const Case cases[] = {
      {"concave polygon",
       [](TCanvas& c) {
         c.Polygon({{2, 2}, {18, 5}, {10, 9}, {17, 17}, {3, 14}, {7, 9}});
       }},
      {"thin triangle",
       [](TCanvas& c) {
         c.Polygon({{1, 1}, {19, 4}, {2, 7}});
       }},
      {"steep triangle",
       [](TCanvas& c) {
         c.Polygon({{3, 0}, {6, 19}, {1, 12}});
       }},
      {"ellipse", [](TCanvas& c) { c.Ellipse(1, 2, 18, 13); }},
      {"small ellipse", [](TCanvas& c) { c.Ellipse(2, 2, 6, 7); }},
      {"round rect", [](TCanvas& c) { c.RoundRect(1, 1, 19, 15, 9, 7); }},
      {"pie, a quarter", [](TCanvas& c) { c.Pie(0, 0, 19, 17, 19, 8, 9, 0); }},
      {"pie, three quarters", [](TCanvas& c) { c.Pie(1, 1, 18, 18, 9, 0, 18, 9); }},
      {"pie, a thin slice", [](TCanvas& c) { c.Pie(0, 0, 20, 20, 20, 7, 20, 3); }},
      {"chord", [](TCanvas& c) { c.Chord(0, 0, 19, 15, 19, 2, 1, 0); }},
      {"chord, more than half", [](TCanvas& c) { c.Chord(2, 1, 18, 19, 0, 4, 20, 6); }},
  };
  for (const Case& c : cases) {
    for (Integer width : {1, 2}) {
      SCOPED_TRACE(testing::Message() << c.Name << ", pen width " << width);
      TBitmap b(21, 21);
      b.Canvas().Brush().SetColor(clRed);
      b.Canvas().Pen().SetWidth(width);
      c.Draw(b.Canvas());
      EXPECT_GT(CountNonWhite(b), 0);
      const std::vector<TPoint> holes = EnclosedBackground(b, clWhite);
      EXPECT_TRUE(holes.empty()) << holes.size() << " holes, the first at (" << holes[0].X << ","
                                 << holes[0].Y << ")";
    }
  }
}

TEST(CanvasShapes, PolygonSquareMatchesRectangle) {
  TBitmap a(7, 7), b(7, 7);
  a.Canvas().Brush().SetColor(clRed);
  b.Canvas().Brush().SetColor(clRed);
  a.Canvas().Polygon({{1, 1}, {5, 1}, {5, 5}, {1, 5}});
  b.Canvas().Rectangle(1, 1, 6, 6);
  EXPECT_EQ(Picture(a), Picture(b));
}

TEST(CanvasShapes, PieChordAndArcStayInTheirSweep) {
  // Box 0..10 (centre 5.5); the sweep runs counterclockwise from the radial to the right to
  // the radial upwards: the upper right quarter.
  TBitmap pie(11, 11), chord(11, 11), arc(11, 11);
  for (TBitmap* b : {&pie, &chord}) b->Canvas().Brush().SetColor(clRed);
  pie.Canvas().Pie(0, 0, 11, 11, 11, 5, 5, 0);
  chord.Canvas().Chord(0, 0, 11, 11, 11, 5, 5, 0);
  arc.Canvas().Arc(0, 0, 11, 11, 11, 5, 5, 0);
  for (TBitmap* b : {&pie, &chord, &arc}) {
    const TRect box = NonWhiteBox(*b);
    EXPECT_GE(box.Left, 5);
    EXPECT_LE(box.Bottom, 6);
  }
  EXPECT_EQ(pie.GetPixel(7, 3), clRed);      // inside the quarter
  EXPECT_EQ(chord.GetPixel(7, 3), clWhite);  // the chord cuts the corner off near the centre
  EXPECT_NE(chord.GetPixel(8, 2), clWhite);
  EXPECT_EQ(arc.GetPixel(7, 3), clWhite);  // an arc has no fill
  EXPECT_EQ(arc.GetPixel(10, 4), clBlack);
  // Equal radials give the whole ellipse.
  TBitmap full(11, 11), ell(11, 11);
  full.Canvas().Arc(0, 0, 11, 11, 11, 5, 11, 5);
  ell.Canvas().Brush().SetStyle(bsClear);
  ell.Canvas().Ellipse(0, 0, 11, 11);
  EXPECT_EQ(Picture(full), Picture(ell));
}

TEST(CanvasModes, EveryBinaryRasterOperation) {
  // P = pen colour, D = pixel; expected values from the operations' definitions on 24 bits.
  const std::uint32_t P = 0x0F33C3, D = 0x5555AA, M = 0xFFFFFF;
  struct Case {
    TPenMode Mode;
    std::uint32_t Expect;
  };
  const Case cases[] = {
      {pmBlack, 0},
      {pmWhite, M},
      {pmNop, D},
      {pmNot, ~D & M},
      {pmCopy, P},
      {pmNotCopy, ~P & M},
      {pmMergePenNot, (P | ~D) & M},
      {pmMaskPenNot, P & ~D & M},
      {pmMergeNotPen, (~P | D) & M},
      {pmMaskNotPen, ~P & D & M},
      {pmMerge, P | D},
      {pmNotMerge, ~(P | D) & M},
      {pmMask, P & D},
      {pmNotMask, ~(P & D) & M},
      {pmXor, P ^ D},
      {pmNotXor, ~(P ^ D) & M},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Mode));
    TBitmap b(3, 1, pf32bit);
    b.SetPixel(0, 0, static_cast<TColor>(D));
    b.Canvas().Pen().SetColor(static_cast<TColor>(P));
    b.Canvas().Pen().SetMode(c.Mode);
    b.Canvas().MoveTo(0, 0);
    b.Canvas().LineTo(1, 0);
    EXPECT_EQ(static_cast<std::uint32_t>(b.GetPixel(0, 0)), c.Expect);
  }
}

TEST(CanvasModes, XorTwiceRestoresOnEveryPixelFormat) {
  for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
    SCOPED_TRACE(static_cast<int>(f));
    TBitmap b(16, 12, f);
    b.Canvas().Brush().SetColor(clTeal);
    b.Canvas().Ellipse(1, 1, 14, 11);
    TBitmap before;
    before.Assign(&b);
    TCanvas& c = b.Canvas();
    c.Pen().SetMode(pmXor);
    c.Pen().SetColor(clYellow);
    c.Pen().SetWidth(2);
    c.Brush().SetColor(clFuchsia);
    for (int round = 0; round < 2; ++round) {
      c.MoveTo(0, 0);
      c.LineTo(15, 11);
      c.LineTo(2, 9);
      c.Rectangle(3, 2, 12, 8);
      c.Polygon({{1, 1}, {14, 3}, {5, 10}});
    }
    for (Integer y = 0; y < 12; ++y)
      for (Integer x = 0; x < 16; ++x)
        ASSERT_EQ(b.GetPixel(x, y), before.GetPixel(x, y)) << x << "," << y;
  }
}

TEST(CanvasModes, NotInvertsAndShapesUseThePenMode) {
  TBitmap b(4, 4);
  b.Canvas().Pen().SetMode(pmNot);
  b.Canvas().Rectangle(0, 0, 4, 4);  // the outline and the fill both invert white to black
  EXPECT_EQ(CountNonWhite(b), 16);
  EXPECT_EQ(b.GetPixel(1, 1), clBlack);
}

TEST(CanvasCopy, CopyModesCombineSourceAndDestination) {
  // S = source pixel, D = destination pixel, P = brush colour (24 bits each).
  const std::uint32_t S = 0x00FF0F, D = 0x3C3CF0, P = 0x123456, M = 0xFFFFFF;
  struct Case {
    TCopyMode Mode;
    std::uint32_t Expect;
  };
  const Case cases[] = {
      {cmSrcCopy, S},
      {cmSrcAnd, S & D},
      {cmSrcPaint, S | D},
      {cmSrcInvert, S ^ D},
      {cmNotSrcCopy, ~S & M},
      {cmSrcErase, S & ~D & M},
      {cmNotSrcErase, ~(S | D) & M},
      {cmMergePaint, (~S | D) & M},
      {cmMergeCopy, S & P},
      {cmDstInvert, ~D & M},
      {cmBlackness, 0},
      {cmWhiteness, M},
      {cmPatCopy, P},
      {cmPatInvert, P ^ D},
      {cmPatPaint, (P | ~S | D) & M},
  };
  TBitmap src(2, 2, pf32bit);
  src.Canvas().Brush().SetColor(static_cast<TColor>(S));
  src.Canvas().FillRect(Rect(0, 0, 2, 2));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.Mode);
    TBitmap dst(2, 2, pf32bit);
    dst.Canvas().Brush().SetColor(static_cast<TColor>(D));
    dst.Canvas().FillRect(Rect(0, 0, 2, 2));
    dst.Canvas().Brush().SetColor(static_cast<TColor>(P));
    dst.Canvas().SetCopyMode(c.Mode);
    dst.Canvas().CopyRect(Rect(0, 0, 2, 2), src.Canvas(), Rect(0, 0, 2, 2));
    EXPECT_EQ(static_cast<std::uint32_t>(dst.GetPixel(1, 1)), c.Expect);
  }
}

TEST(CanvasCopy, StretchModesResampleAsNamed) {
  TBitmap src(4, 1, pf32bit);
  for (Integer x = 0; x < 4; ++x) src.SetPixel(x, 0, (x % 2) ? clWhite : clBlack);
  struct Case {
    TStretchMode Mode;
    TColor Expect;
  };
  // Each destination pixel covers one black and one white source pixel.
  const Case cases[] = {{COLORONCOLOR, clWhite},
                        {HALFTONE, RGB(128, 128, 128)},
                        {BLACKONWHITE, clBlack},
                        {WHITEONBLACK, clWhite}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Mode));
    TBitmap dst(2, 1, pf32bit);
    dst.Canvas().SetStretchMode(c.Mode);
    dst.Canvas().CopyRect(Rect(0, 0, 2, 1), src.Canvas(), Rect(0, 0, 4, 1));
    EXPECT_EQ(dst.GetPixel(0, 0), c.Expect);
    EXPECT_EQ(dst.GetPixel(1, 0), c.Expect);
  }
}

TEST(CanvasCopy, NegativeWidthMirrorsAndDrawHonoursTransparency) {
  TBitmap src(3, 1, pf32bit);
  src.SetPixel(0, 0, clRed);
  src.SetPixel(1, 0, clLime);
  src.SetPixel(2, 0, clBlue);
  TBitmap dst(3, 1, pf32bit);
  dst.Canvas().CopyRect(Rect(3, 0, 0, 1), src.Canvas(), Rect(0, 0, 3, 1));
  EXPECT_EQ(dst.GetPixel(0, 0), clBlue);
  EXPECT_EQ(dst.GetPixel(2, 0), clRed);
  // The bottom-left pixel (red) is the transparent colour of an automatic bitmap.
  TBitmap over(3, 1, pf32bit);
  over.Canvas().Brush().SetColor(clGray);
  over.Canvas().FillRect(Rect(0, 0, 3, 1));
  src.SetTransparent(true);
  over.Canvas().Draw(0, 0, src);
  EXPECT_EQ(over.GetPixel(0, 0), clGray);
  EXPECT_EQ(over.GetPixel(1, 0), clLime);
  // Copying within one bitmap reads the source before writing.
  TBitmap self(4, 1, pf32bit);
  for (Integer x = 0; x < 4; ++x) self.SetPixel(x, 0, RGB(x * 10, 0, 0));
  self.Canvas().CopyRect(Rect(1, 0, 4, 1), self.Canvas(), Rect(0, 0, 3, 1));
  EXPECT_EQ(self.GetPixel(3, 0), RGB(20, 0, 0));
}

TEST(CanvasFill, FloodFillSurfaceAndBorder) {
  TBitmap b(8, 6);
  b.Canvas().Brush().SetStyle(bsClear);
  b.Canvas().Rectangle(1, 1, 6, 5);  // outline only: inside 2..4 x 2..3 stays white
  b.Canvas().Brush().SetColor(clRed);
  b.Canvas().FloodFill(3, 2, clBlack, fsBorder);
  EXPECT_EQ(Picture(b),
            (Rows{"........", ".#####..", ".#ooo#..", ".#ooo#..", ".#####..", "........"}));
  b.Canvas().Brush().SetColor(clBlue);
  b.Canvas().FloodFill(0, 0, clWhite, fsSurface);
  EXPECT_EQ(b.GetPixel(7, 5), clBlue);
  EXPECT_EQ(b.GetPixel(3, 3), clRed);
  EXPECT_EQ(b.GetPixel(1, 1), clBlack);
}

TEST(CanvasPixels, OutsideReadsGiveTheInvalidColourAndClipAndOriginApply) {
  TBitmap b(4, 3);
  TCanvas& c = b.Canvas();
  EXPECT_EQ(c.Pixels(-1, 0), CLR_INVALID);
  EXPECT_EQ(c.Pixels(4, 0), CLR_INVALID);
  EXPECT_EQ(c.Pixels(0, 3), CLR_INVALID);
  c.SetPixels(10, 10, clRed);  // ignored
  c.SetPixels(1, 1, clBtnShadow);
  EXPECT_EQ(c.Pixels(1, 1), clGray);  // system colours resolve through the fixed table
  // A clip reaching beyond the surface reads back as the part of it that drawing reaches.
  c.SetClipRect(Rect(-5, 1, 10, 10));
  EXPECT_EQ(c.ClipRect(), Rect(0, 1, 4, 3));
  c.SetClipRect(Rect(0, 0, 2, 3));
  EXPECT_EQ(c.ClipRect(), Rect(0, 0, 2, 3));
  EXPECT_EQ(c.Pixels(3, 0), CLR_INVALID);
  c.MoveTo(0, 0);
  c.LineTo(4, 0);
  EXPECT_EQ(Picture(b)[0], "##..");
  c.ResetClipRect();
  c.SetOrigin({2, 1});
  c.SetPixels(0, 0, clBlack);
  EXPECT_EQ(b.GetPixel(2, 1), clBlack);
  EXPECT_EQ(c.ClipRect(), Rect(-2, -1, 2, 2));
}

TEST(CanvasPixels, FillRectAndFrameRectUseTheBrushOnly) {
  TBitmap b(5, 4);
  b.Canvas().Pen().SetMode(pmXor);
  b.Canvas().Brush().SetColor(clBlack);
  b.Canvas().FrameRect(Rect(0, 0, 5, 4));
  EXPECT_EQ(Picture(b), (Rows{"#####", "#...#", "#...#", "#####"}));
  b.Canvas().FillRect(Rect(1, 1, 3, 3));
  EXPECT_EQ(Picture(b), (Rows{"#####", "###.#", "###.#", "#####"}));
}

TEST(CanvasPixels, LowDepthBitmapsStoreTheNearestPaletteColour) {
  struct Case {
    TPixelFormat Format;
    TColor Drawn, Stored;
  };
  const Case cases[] = {
      {pf1bit, RGB(100, 100, 100), clBlack},
      {pf1bit, RGB(200, 200, 200), clWhite},
      {pf4bit, RGB(250, 5, 5), clRed},
      {pf4bit, clNavy, clNavy},
      {pf8bit, RGB(255, 0, 0), clRed},
      {pf8bit, RGB(50, 100, 150), RGB(51, 102, 153)},
      {pf15bit, RGB(255, 128, 7), RGB(255, 132, 0)},  // 5 bits per channel, widened
      {pf16bit, RGB(255, 128, 7), RGB(255, 130, 0)},  // green keeps 6 bits
      {pf24bit, RGB(1, 2, 3), RGB(1, 2, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Format));
    TBitmap b(3, 3, c.Format);
    b.Canvas().Pen().SetColor(c.Drawn);
    b.Canvas().MoveTo(0, 1);
    b.Canvas().LineTo(3, 1);
    EXPECT_EQ(b.Canvas().Pixels(1, 1), c.Stored);
  }
}

TEST(CanvasPixels, CanvasWithoutSurfaceRefusesToDraw) {
  TCanvas c;
  KYT_EXPECT_RAISES(c.LineTo(1, 1), EInvalidOperation, "Canvas does not allow drawing");
}

TEST(CanvasCopy, BlendImageMixesByAlpha) {
  // One pixel R 200, G 100, B 0 over white: alpha 255 covers, alpha 0 leaves the white, and
  // alpha 128 gives colour * 128/255 + 255 * 127/255 rounded: R 100.39 + 127 = 227.39 -> 227,
  // G 50.20 + 127 = 177.20 -> 177, B 0 + 127 -> 127.
  struct Case {
    Byte Alpha;
    TColor Expect;
  };
  const Case cases[] = {{255, RGB(200, 100, 0)}, {0, clWhite}, {128, RGB(227, 177, 127)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.Alpha});
    TBitmap b(1, 1, pf24bit);
    const Byte rgba[4] = {200, 100, 0, c.Alpha};
    b.Canvas().BlendImage(Rect(0, 0, 1, 1), rgba, 1, 1);
    EXPECT_EQ(b.GetPixel(0, 0), c.Expect);
  }
}

TEST(CanvasEvents, EveryDrawingStepSignalsChangingThenChangeOnce) {
  TBitmap src(2, 2, pf24bit);
  const Byte rgba[4] = {1, 2, 3, 255};
  struct Case {
    const char* Name;
    std::function<void(TCanvas&)> Draw;
  };
  const Case cases[] = {
      {"FillRect", [](TCanvas& c) { c.FillRect(Rect(0, 0, 2, 2)); }},
      {"LineTo", [](TCanvas& c) { c.LineTo(3, 3); }},
      {"SetPixels", [](TCanvas& c) { c.SetPixels(1, 1, clRed); }},
      {"TextOut", [](TCanvas& c) { c.TextOut(0, 0, u"A"); }},
      {"StretchBitmap",
       [&](TCanvas& c) { c.StretchBitmap(Rect(0, 0, 4, 4), src, Rect(0, 0, 2, 2), false); }},
      // Nothing to draw still closes the step it opened.
      {"StretchBitmap empty",
       [&](TCanvas& c) { c.StretchBitmap(Rect(0, 0, 0, 4), src, Rect(0, 0, 2, 2), false); }},
      {"CopyRect",
       [&](TCanvas& c) { c.CopyRect(Rect(0, 0, 2, 2), src.Canvas(), Rect(0, 0, 2, 2)); }},
      {"BlendImage", [&](TCanvas& c) { c.BlendImage(Rect(0, 0, 2, 2), rgba, 1, 1); }},
      {"BlendImage empty", [&](TCanvas& c) { c.BlendImage(Rect(0, 0, 0, 0), rgba, 1, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmap b(4, 4, pf24bit);
    std::string log;
    b.Canvas().OnChanging = [&](TObject*) { log += "<"; };
    b.Canvas().OnChange = [&](TObject*) { log += ">"; };
    c.Draw(b.Canvas());
    EXPECT_EQ(log, "<>");
  }
}

}  // namespace
}  // namespace kyt
