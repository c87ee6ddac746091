// Drawing helpers of the foundation: frames, marks, fonts, printing, CSV delimiters.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "core/KYT_kytbase.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/images.h"
#include "platform/graphics/printer.h"
#include "tests/support/graphics_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// The bitmap as rows of characters, one per pixel, from a colour-to-letter table; '?' for
// any other colour.
std::vector<std::string> Picture(const TBitmap& b,
                                 const std::vector<std::pair<TColor, char>>& letters) {
  std::vector<std::string> rows;
  for (Integer y = 0; y < b.Height(); ++y) {
    std::string r;
    for (Integer x = 0; x < b.Width(); ++x) {
      char ch = '?';
      for (const auto& l : letters)
        if (b.GetPixel(x, y) == l.first) ch = l.second;
      r += ch;
    }
    rows.push_back(r);
  }
  return rows;
}

int CountColor(const TBitmap& b, TColor c) {
  int n = 0;
  for (Integer y = 0; y < b.Height(); ++y)
    for (Integer x = 0; x < b.Width(); ++x) n += b.GetPixel(x, y) == c;
  return n;
}

const std::vector<std::pair<TColor, char>> kFrameLetters = {
    {clWhite, 'W'}, {clSilver, 'S'}, {clGray, 'G'}, {clBlack, 'B'}, {clRed, 'r'}, {clAqua, '.'}};

TBitmap& Background(TBitmap& b) {
  b.Canvas().Brush().SetColor(clAqua);
  b.Canvas().FillRect(Rect(0, 0, b.Width(), b.Height()));
  return b;
}

TEST(KytBaseDraw, RaisedFrameOnZeroToNine) {
  TBitmap b(11, 11);
  Background(b);
  DrawFrame(b.Canvas(), fsRaised, 0, 0, 9, 9, clWhite, clSilver, clGray, clBlack, clRed);
  // Row 0 and column 0 (rows 1..8) white; column 9 (rows 1..9) and row 9 black; row 1
  // (columns 1..8) and column 1 (rows 2..7) silver; column 8 (rows 2..8) and row 8 (columns
  // 1..8) grey; nothing beyond column 9 or row 9.
  EXPECT_EQ(Picture(b, kFrameLetters), (std::vector<std::string>{
                                           "WWWWWWWWWW.",
                                           "WSSSSSSSSB.",
                                           "WS......GB.",
                                           "WS......GB.",
                                           "WS......GB.",
                                           "WS......GB.",
                                           "WS......GB.",
                                           "WS......GB.",
                                           "WGGGGGGGGB.",
                                           "BBBBBBBBBB.",
                                           "...........",
                                       }));
}

TEST(KytBaseDraw, FrameStylesUseTheirColours) {
  struct Case {
    TFrameStyle Style;
    TColor OuterTopLeft, OuterBottomRight, InnerTopLeft, InnerBottomRight;
  };
  // Colours passed in the order highlight W, light S, shadow G, dark shadow B.
  const Case cases[] = {
      {fsLowered, clGray, clWhite, clBlack, clSilver},
      {fsRaised, clWhite, clBlack, clSilver, clGray},
      {fsEmbossed, clWhite, clGray, clGray, clWhite},
      {fsEngraved, clGray, clWhite, clWhite, clGray},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Style));
    TBitmap b(11, 11);
    Background(b);
    DrawFrame(b.Canvas(), c.Style, 0, 0, 9, 9, clWhite, clSilver, clGray, clBlack, clRed);
    EXPECT_EQ(b.GetPixel(5, 0), c.OuterTopLeft);
    EXPECT_EQ(b.GetPixel(0, 5), c.OuterTopLeft);
    EXPECT_EQ(b.GetPixel(9, 5), c.OuterBottomRight);
    EXPECT_EQ(b.GetPixel(5, 9), c.OuterBottomRight);
    EXPECT_EQ(b.GetPixel(5, 1), c.InnerTopLeft);
    EXPECT_EQ(b.GetPixel(1, 5), c.InnerTopLeft);
    EXPECT_EQ(b.GetPixel(8, 5), c.InnerBottomRight);
    EXPECT_EQ(b.GetPixel(5, 8), c.InnerBottomRight);
    EXPECT_EQ(b.GetPixel(5, 5), clAqua);
  }
  // fsSimple: the rectangle 0..9 in the line colour; fsNone: nothing.
  TBitmap s(11, 11), n(11, 11);
  Background(s);
  Background(n);
  DrawFrame(s.Canvas(), fsSimple, 0, 0, 9, 9, clWhite, clSilver, clGray, clBlack, clRed);
  DrawFrame(n.Canvas(), fsNone, 0, 0, 9, 9, clWhite, clSilver, clGray, clBlack, clRed);
  EXPECT_EQ(CountColor(s, clRed), 36);  // the border of a 10 x 10 square
  EXPECT_EQ(s.GetPixel(9, 9), clRed);
  EXPECT_EQ(CountColor(n, clAqua), 121);
}

// Frames with sides at the ends of the Integer range, moved onto an 11 x 11 bitmap by the
// canvas's origin, draw the pixels of the same frame given near 0 (the lines that step a pixel
// beyond a side end off the bitmap in both).
TEST(KytBaseDraw, FramesAtTheEndsOfTheIntegerRange) {
  constexpr Integer kMax = std::numeric_limits<Integer>::max();
  constexpr Integer kMin = std::numeric_limits<Integer>::min();
  const struct {
    const char* Name;
    TPoint Origin;
    TRect Far, Near;
  } cases[] = {
      // Logical kMax - 9 .. kMax at device 1 .. 10.
      {"right and bottom at the top of the range",
       {10 - kMax, 10 - kMax},
       {kMax - 9, kMax - 9, kMax, kMax},
       {1, 1, 10, 10}},
      // Logical kMin .. kMin + 9 at device -1 .. 8.
      {"left and top at the bottom of the range",
       {kMax, kMax},
       {kMin, kMin, kMin + 9, kMin + 9},
       {-1, -1, 8, 8}},
  };
  for (const TFrameStyle style : {fsSimple, fsLowered, fsRaised, fsEmbossed, fsEngraved}) {
    for (const auto& k : cases) {
      SCOPED_TRACE(testing::Message() << k.Name << ", style " << static_cast<int>(style));
      TBitmap far(11, 11), near(11, 11);
      Background(far);
      Background(near);
      far.Canvas().SetOrigin(k.Origin);
      DrawFrame(far.Canvas(), style, k.Far.Left, k.Far.Top, k.Far.Right, k.Far.Bottom, clWhite,
                clSilver, clGray, clBlack, clRed);
      DrawFrame(near.Canvas(), style, k.Near.Left, k.Near.Top, k.Near.Right, k.Near.Bottom, clWhite,
                clSilver, clGray, clBlack, clRed);
      for (Integer y = 0; y < 11; ++y)
        for (Integer x = 0; x < 11; ++x)
          EXPECT_EQ(far.GetPixel(x, y), near.GetPixel(x, y)) << x << "," << y;
    }
  }
}

TEST(KytBaseDraw, DrawRectangleIncludesBothEdges) {
  TBitmap b(6, 5);
  DrawRectangle(b.Canvas(), 1, 1, 4, 3);
  EXPECT_EQ(Picture(b, {{clWhite, '.'}, {clBlack, '#'}}),
            (std::vector<std::string>{"......", ".####.", ".#..#.", ".####.", "......"}));
  EXPECT_EQ(b.Canvas().PenPos(), Point(1, 1));
}

// Pixels a mark sets on a white 21 x 21 bitmap at (10, 10), pen black, brush red.
int MarkPixels(Byte type, bool printer, TBitmap* out = nullptr) {
  TBitmap b(21, 21);
  b.Canvas().SetIsPrinterCanvas(printer);
  b.Canvas().Brush().SetColor(clRed);
  DrawMarkOnCanvas(b.Canvas(), type, 10, 10);
  if (out != nullptr) out->Assign(&b);
  return 21 * 21 - CountColor(b, clWhite);
}

TEST(KytBaseDraw, MarkPixelCountsOnTheScreen) {
  struct Case {
    Byte Type;
    int Pixels;  // hand count from the mark's definition
  };
  // Lines leave out their end points; strokes that meet share pixels. 20: two strokes of 3
  // from the centre (3 + 3 - 1); 21: 4 + 4 - 1; 37: base 7 + stem 8 - 1; 38: bars 7 + 7 and
  // a stem of 4 starting on the upper bar; 50: plus 9 + 9 - 1, diagonals of 7 through the
  // centre add 6 each; 51: plus 17, each tick of 3 crosses the plus once (+2 each).
  const Case cases[] = {
      {0, 1},  {1, 5},  {2, 9},  {3, 13},  {4, 5},   {5, 9},   {6, 13},  {7, 9},
      {8, 25}, {9, 49}, {10, 8}, {11, 16}, {12, 24}, {13, 13}, {18, 25}, {19, 12},
      {20, 5}, {21, 7}, {22, 5}, {23, 7},  {37, 14}, {38, 17}, {50, 29}, {51, 25},
  };
  for (const Case& c : cases) EXPECT_EQ(MarkPixels(c.Type, false), c.Pixels) << int(c.Type);
}

TEST(KytBaseDraw, MarkThreeOnThePrinterIsTwoLinesOfEight) {
  TBitmap b;
  MarkPixels(3, true, &b);
  int row = 0, col = 0;
  for (Integer x = 0; x < 21; ++x) row += b.GetPixel(x, 10) == clBlack;
  for (Integer y = 0; y < 21; ++y) col += b.GetPixel(10, y) == clBlack;
  EXPECT_EQ(row, 8);
  EXPECT_EQ(col, 8);
  EXPECT_EQ(CountColor(b, clBlack), 15);  // the two lines share the centre
  EXPECT_EQ(b.GetPixel(6, 10), clBlack);
  EXPECT_EQ(b.GetPixel(14, 10), clWhite);  // the end point is left out
  // On the screen: 13 pixels, the plus from -3 to +3.
  EXPECT_EQ(MarkPixels(3, false, &b), 13);
  EXPECT_EQ(b.GetPixel(13, 10), clBlack);
  // The other pixel marks also turn into lines there.
  EXPECT_EQ(MarkPixels(4, true), 7);   // two diagonals of 4 sharing the centre
  EXPECT_EQ(MarkPixels(18, true), 0);  // zero-length lines of a one-pixel pen draw nothing
}

TEST(KytBaseDraw, MarksRestoreTheBrushColourAndStayNearTheirCentre) {
  for (int t = 0; t <= 51; ++t) {
    SCOPED_TRACE(t);
    for (bool printer : {false, true}) {
      TBitmap b(21, 21);
      TCanvas& c = b.Canvas();
      c.SetIsPrinterCanvas(printer);
      c.Pen().SetColor(clBlue);
      c.Brush().SetColor(clYellow);
      DrawMarkOnCanvas(c, static_cast<Byte>(t), 10, 10);
      EXPECT_EQ(c.Brush().Color(), clYellow);
      EXPECT_EQ(c.Brush().Style(), bsSolid);
      // Every mark fits in 10 - 4 .. 10 + 4 across and 10 - 8 .. 10 + 4 down (mark 37's stem).
      for (Integer y = 0; y < 21; ++y)
        for (Integer x = 0; x < 21; ++x)
          if (b.GetPixel(x, y) != clWhite) {
            EXPECT_GE(x, 6);
            EXPECT_LE(x, 14);
            EXPECT_GE(y, 2);
            EXPECT_LE(y, 14);
          }
    }
  }
}

TEST(KytBaseDraw, FilledAndOpenMarks) {
  TBitmap b;
  // Filled square 8: all 25 pixels in the pen colour (black), none in the brush's red.
  MarkPixels(8, false, &b);
  EXPECT_EQ(CountColor(b, clBlack), 25);
  // Open square 48: no fill, so the pixel between outline and plus stays white.
  MarkPixels(48, false, &b);
  EXPECT_EQ(b.GetPixel(8, 8), clWhite);
  EXPECT_EQ(CountColor(b, clRed), 0);
  // Filled triangle 34 has black inside, open 33 white.
  MarkPixels(34, false, &b);
  EXPECT_EQ(b.GetPixel(10, 9), clBlack);
  MarkPixels(33, false, &b);
  EXPECT_EQ(b.GetPixel(10, 9), clWhite);
}

TEST(KytBaseDraw, FilledMarksAreSolidInsideTheirOutline) {
  // Every filled mark, each of its sizes, on the screen and the printer canvas and with pens of
  // width 1 and 2: fill and outline both take the pen colour, so a white pixel that a flood fill
  // from outside the mark cannot reach is a hole in the mark.
  const Byte filled[] = {7, 8, 9, 14, 15, 24, 26, 28, 29, 30, 34, 36, 41, 43, 45, 47};
  for (Byte type : filled)
    for (bool printer : {false, true})
      for (Integer width : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "mark " << int(type) << (printer ? ", printer" : "")
                                        << ", pen width " << width);
        TBitmap b(21, 21);
        b.Canvas().SetIsPrinterCanvas(printer);
        b.Canvas().Pen().SetWidth(width);
        DrawMarkOnCanvas(b.Canvas(), type, 10, 10);
        EXPECT_GT(CountColor(b, clBlack), 0);
        const std::vector<TPoint> holes = testing_util::EnclosedBackground(b, clWhite);
        EXPECT_TRUE(holes.empty())
            << holes.size() << " holes, the first at (" << holes[0].X << "," << holes[0].Y << ")";
      }
}

TEST(KytBaseDraw, CharacterMarks) {
  struct Case {
    Byte Type;
    const char16_t* Text;
  };
  const Case cases[] = {{205, u"5"}, {65, u"A"}, {52, u"4"}, {200, u"0"}, {120, u"x"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Type));
    TBitmap mark(40, 40), text(40, 40);
    mark.Canvas().Pen().SetColor(clNavy);
    DrawMarkOnCanvas(mark.Canvas(), c.Type, 20, 20);
    EXPECT_EQ(mark.Canvas().Font().Color(), clNavy);
    EXPECT_EQ(mark.Canvas().Brush().Style(), bsClear);
    // The same character written by hand with its cell centred on (20, 20).
    TCanvas& t = text.Canvas();
    t.Font().SetColor(clNavy);
    t.Brush().SetStyle(bsClear);
    const TSize e = t.TextExtent(c.Text);
    t.TextOut(20 - e.cx / 2, 20 - e.cy / 2, c.Text);
    bool same = true;
    for (Integer y = 0; y < 40; ++y)
      for (Integer x = 0; x < 40; ++x) same = same && mark.GetPixel(x, y) == text.GetPixel(x, y);
    EXPECT_TRUE(same);
    EXPECT_GT(40 * 40 - CountColor(mark, clWhite), 0);
  }
}

TEST(KytBaseDraw, CreateMarkAsBitmapSizes) {
  struct Case {
    Integer Size, Side, Centre;
  };
  const Case cases[] = {{-3, 7, 3}, {0, 7, 3}, {5, 17, 8}, {255, 517, 258}, {300, 517, 258}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Size);
    std::unique_ptr<TBitmap> b = CreateMarkAsBitmap(0, clRed, clLime, c.Size);
    ASSERT_EQ(b->Width(), c.Side);
    ASSERT_EQ(b->Height(), c.Side);
    EXPECT_EQ(b->GetPixel(c.Centre, c.Centre), clRed);
    EXPECT_EQ(CountColor(*b, clLime), c.Side * c.Side - 1);
  }
  // The mark does not grow with the size.
  std::unique_ptr<TBitmap> small = CreateMarkAsBitmap(12, clBlack, clWhite, 0);
  std::unique_ptr<TBitmap> big = CreateMarkAsBitmap(12, clBlack, clWhite, 20);
  EXPECT_EQ(CountColor(*small, clBlack), 24);
  EXPECT_EQ(CountColor(*big, clBlack), 24);
}

TEST(KytBaseDraw, FontHelpers) {
  TBitmap b(4, 4);
  TCanvas& c = b.Canvas();
  c.Font().SetPixelsPerInch(300);
  SetCanvasFontSizeScaled(c, 10);
  EXPECT_EQ(c.Font().Height(), -13);  // -round(10 * 96 / 72)
  EXPECT_EQ(c.Font().PixelsPerInch(), 300);
  c.Font().SetPixelsPerInch(96);
  SetCanvasFontSizeScaled(c, 12);
  EXPECT_EQ(c.Font().Height(), -16);
  EXPECT_TRUE(FontIsTrueType(u"Arial"));
  EXPECT_TRUE(FontIsTrueType(u"dejavu sans mono"));
  KYT_EXPECT_RAISES(FontIsTrueType(u"No Such Font"), EKYTError,
                    "FontIsTrueType: font \"No Such Font\" is not installed");
}

TEST(KytBaseDraw, PrintBitmapCopiesPixelsOntoThePage) {
  const test::TempDir dir;
  SetPrinterOutputDir(dir.U());
  TBitmap b(3, 2, pf24bit);
  b.SetPixel(0, 0, clRed);
  b.SetPixel(2, 1, clBlue);
  Printer().BeginDoc();
  Printer().Canvas().SetCopyMode(cmSrcAnd);  // PrintBitmap copies whatever the mode
  PrintBitmap(b, 100, 200);
  EXPECT_EQ(Printer().Canvas().CopyMode(), cmSrcAnd);
  Printer().Canvas().SetCopyMode(cmSrcCopy);
  EXPECT_EQ(Printer().Canvas().Pixels(100, 200), clRed);
  EXPECT_EQ(Printer().Canvas().Pixels(102, 201), clBlue);
  EXPECT_EQ(Printer().Canvas().Pixels(101, 200), clWhite);
  EXPECT_EQ(Printer().Canvas().Pixels(103, 201), clWhite);
  Printer().EndDoc();
  TPngImage page;
  page.LoadFromFile(Printer().PageFiles().at(0));
  EXPECT_EQ(page.GetPixel(102, 201), clBlue);
}

TEST(KytBaseDraw, ResolveCSVDelimiter) {
  struct Case {
    Char In;
    TCSVDelimiters Out;
  };
  const Case cases[] = {{u' ', csvBlank},    {u';', csvSemicolon}, {u',', csvComma},
                        {u':', csvColon},    {u'\t', csvTab},      {u'a', csvUnknown},
                        {u'\0', csvUnknown}, {u'.', csvUnknown}};
  for (const Case& c : cases) EXPECT_EQ(ResolveCSVDelimiter(c.In), c.Out) << int(c.In);
}

}  // namespace
}  // namespace kyt
