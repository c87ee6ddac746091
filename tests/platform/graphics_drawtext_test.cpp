// DrawText, the edge and arrow routines, and the colour names.
#include <limits>
#include <string>
#include <utility>

#include "platform/graphics/drawtext.h"
#include "platform/graphics/edges.h"
#include "tests/support/graphics_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

int CountColor(const TBitmap& b, TColor c) {
  int n = 0;
  for (Integer y = 0; y < b.Height(); ++y)
    for (Integer x = 0; x < b.Width(); ++x) n += b.GetPixel(x, y) == c;
  return n;
}

using testing_util::NonWhiteBox;
using testing_util::Picture;

struct Surface {
  TBitmap Bitmap;
  TCanvas Canvas{&Bitmap};
  Surface(Integer W, Integer H) {
    Bitmap.SetSize(W, H);
    Canvas.Brush().SetColor(clWhite);
    Canvas.FillRect({0, 0, W, H});
    Canvas.Font().SetColor(clBlack);
    Canvas.Font().SetQuality(fqNonAntialiased);
  }
};

// ---- DrawText ---------------------------------------------------------------------------------

TEST(DrawText, CalcRectMeasuresTheLayout) {
  Surface s(10, 10);
  TCanvas& c = s.Canvas;
  const Integer h = c.TextHeight(u"X");
  struct Case {
    const char* Name;
    String Text;
    Cardinal Format;
    Integer Width;    // of the rectangle given
    Integer ExpectW;  // of the rectangle returned
    Integer ExpectH;
  };
  const Case cases[] = {
      {"one line", u"Hello", DT_SINGLELINE, 500, c.TextWidth(u"Hello"), h},
      {"line breaks make lines", u"ab\r\ncdef\ng", 0, 500, c.TextWidth(u"cdef"), 3 * h},
      {"a single line drops the breaks", u"ab\ncd", DT_SINGLELINE, 500, c.TextWidth(u"abcd"), h},
      {"words wrap at the width", u"aaa bbb ccc", DT_WORDBREAK, c.TextWidth(u"aaa bbb"),
       c.TextWidth(u"aaa bbb"), 2 * h},
      {"a long word keeps its own line", u"a wwwwwwwwww b", DT_WORDBREAK, c.TextWidth(u"www"),
       c.TextWidth(u"wwwwwwwwww"), 3 * h},
      {"the prefix mark takes no room", u"&File", DT_SINGLELINE, 500, c.TextWidth(u"File"), h},
      {"a doubled mark is one ampersand", u"a&&b", DT_SINGLELINE, 500, c.TextWidth(u"a&b"), h},
      {"without prefixes the mark is text", u"&File", DT_SINGLELINE | DT_NOPREFIX, 500,
       c.TextWidth(u"&File"), h},
      {"tabs expand to stops of 8 x widths", u"a\tb", DT_SINGLELINE | DT_EXPANDTABS, 500,
       8 * c.TextWidth(u"x") + c.TextWidth(u"b"), h},
      {"an empty text has one empty line", u"", 0, 500, 0, h},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TRect r{3, 4, 3 + k.Width, 4};
    const Integer height = DrawText(c, k.Text, r, k.Format | DT_CALCRECT);
    EXPECT_EQ(height, k.ExpectH);
    EXPECT_EQ(r, (TRect{3, 4, 3 + k.ExpectW, 4 + k.ExpectH}));
  }
  EXPECT_EQ(Picture(s.Bitmap), Picture(Surface(10, 10).Bitmap)) << "CALCRECT draws nothing";
}

TEST(DrawText, EllipsesShortenTooWideLines) {
  Surface s(10, 10);
  TCanvas& c = s.Canvas;
  const Integer w = c.TextWidth(u"abcdef...");
  auto calc = [&](const String& Text, Cardinal Format, Integer Width) {
    TRect r{0, 0, Width, 0};
    DrawText(c, Text, r, Format | DT_CALCRECT | DT_SINGLELINE);
    return r.Right;
  };
  // The end ellipsis keeps the longest start that fits with "...": here "abcdef".
  EXPECT_EQ(calc(u"abcdefghijkl", DT_END_ELLIPSIS, w), w);
  EXPECT_EQ(calc(u"abc", DT_END_ELLIPSIS, w), c.TextWidth(u"abc")) << "fits: unchanged";
  // The word ellipsis cuts after a whole word.
  EXPECT_EQ(calc(u"abc defghijkl", DT_WORD_ELLIPSIS, w), c.TextWidth(u"abc..."));
  // The path ellipsis keeps the last part.
  const Integer pw = c.TextWidth(u"c:...\\file.txt");
  EXPECT_EQ(calc(u"c:\\folder\\deeper\\file.txt", DT_PATH_ELLIPSIS, pw), pw);
}

TEST(DrawText, PlacesLinesByTheAlignmentFlags) {
  // DrawText must put the text where TextOut puts it at the position worked from the flags:
  // centred at Left + (width - text width) / 2, Top + (height - text height) / 2; right at
  // Right - text width; bottom at Bottom - text height.
  const String text = u"Mig";
  Surface probe(1, 1);
  const Integer tw = probe.Canvas.TextWidth(text), th = probe.Canvas.TextHeight(text);
  const TRect box{5, 6, 95, 46};
  struct Case {
    Cardinal Format;
    TPoint At;
  };
  const Case cases[] = {
      {DT_SINGLELINE, {5, 6}},
      {DT_SINGLELINE | DT_CENTER | DT_VCENTER, {5 + (90 - tw) / 2, 6 + (40 - th) / 2}},
      {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, {95 - tw, 46 - th}},
      {DT_RIGHT | DT_BOTTOM, {95 - tw, 6}},  // several-line layouts start at the top
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Format);
    Surface a(100, 50), b(100, 50);
    a.Canvas.Brush().SetStyle(bsClear);
    b.Canvas.Brush().SetStyle(bsClear);
    TRect r = box;
    DrawText(a.Canvas, text, r, k.Format);
    b.Canvas.TextOut(k.At.X, k.At.Y, text);
    EXPECT_EQ(Picture(a.Bitmap), Picture(b.Bitmap));
    EXPECT_EQ(r, box) << "the rectangle is kept";
  }
}

// Rectangles spanning more than 2^31 pixels place the text as the alignment rules say, worked
// in 64 bits: over the whole Integer range (width and height 2^32 - 1) the centre of a text w
// wide lies at kMin + floor((2^32 - 1 - w) / 2), near 0; a right-aligned text at Right - w.
// A measured rectangle at the top of the range is held there.
TEST(DrawText, RectanglesWiderThanTheIntegerRange) {
  constexpr Int64 kMax = std::numeric_limits<Integer>::max();
  constexpr Int64 kMin = std::numeric_limits<Integer>::min();
  const String text = u"Mig";
  Surface probe(1, 1);
  const Int64 tw = probe.Canvas.TextWidth(text), th = probe.Canvas.TextHeight(text);
  const Int64 span = kMax - kMin;
  const struct {
    Cardinal Format;
    TRect Box;
    Int64 X, Y;
  } cases[] = {
      {DT_SINGLELINE | DT_CENTER | DT_VCENTER,
       {static_cast<Integer>(kMin), static_cast<Integer>(kMin), static_cast<Integer>(kMax),
        static_cast<Integer>(kMax)},
       kMin + (span - tw) / 2,
       kMin + (span - th) / 2},
      {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM,
       {static_cast<Integer>(kMin), static_cast<Integer>(kMin), 60, 40},
       60 - tw,
       40 - th},
      {DT_RIGHT, {static_cast<Integer>(kMin), 5, 60, static_cast<Integer>(kMax)}, 60 - tw, 5},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Format);
    Surface a(100, 50), b(100, 50);
    a.Canvas.Brush().SetStyle(bsClear);
    b.Canvas.Brush().SetStyle(bsClear);
    TRect r = k.Box;
    DrawText(a.Canvas, text, r, k.Format);
    b.Canvas.TextOut(static_cast<Integer>(k.X), static_cast<Integer>(k.Y), text);
    EXPECT_EQ(Picture(a.Bitmap), Picture(b.Bitmap));
  }
  TRect r{static_cast<Integer>(kMax - 5), static_cast<Integer>(kMax - 5), 0, 0};
  DrawText(probe.Canvas, text, r, DT_CALCRECT);
  EXPECT_EQ(r, (TRect{static_cast<Integer>(kMax - 5), static_cast<Integer>(kMax - 5),
                      static_cast<Integer>(kMax), static_cast<Integer>(kMax)}));
}

TEST(DrawText, ClipsToTheRectangleUnlessNoClip) {
  const TRect box{10, 10, 30, 30};
  Surface a(100, 50);
  TRect r = box;
  DrawText(a.Canvas, u"WWWWWWWWWW", r, DT_SINGLELINE);
  const TRect ink = NonWhiteBox(a.Bitmap);
  EXPECT_GE(ink.Left, box.Left);
  EXPECT_LE(ink.Right, box.Right);
  EXPECT_LE(ink.Bottom, box.Bottom);
  Surface b(100, 50);
  r = box;
  DrawText(b.Canvas, u"WWWWWWWWWW", r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(NonWhiteBox(b.Bitmap).Right, box.Right);
}

TEST(DrawText, AnOpaqueBrushFillsEachLinesCellOnly) {
  Surface a(100, 50);
  a.Canvas.Brush().SetColor(clYellow);
  TRect r{10, 10, 90, 40};
  DrawText(a.Canvas, u"ab", r, DT_SINGLELINE);
  const Integer tw = a.Canvas.TextWidth(u"ab"), th = a.Canvas.TextHeight(u"ab");
  Integer yellow = 0;
  for (Integer y = 0; y < 50; ++y)
    for (Integer x = 0; x < 100; ++x) {
      const bool cell = x >= 10 && x < 10 + tw && y >= 10 && y < 10 + th;
      if (!cell) {
        EXPECT_EQ(a.Bitmap.GetPixel(x, y), clWhite) << x << "," << y;
      }
      yellow += a.Bitmap.GetPixel(x, y) == clYellow;
    }
  EXPECT_GT(yellow, tw * th / 2);
  EXPECT_EQ(a.Canvas.Brush().Color(), clYellow) << "the brush is left as it was";
}

TEST(DrawText, ThePrefixUnderlinesItsCharacter) {
  // "&x" draws "x" and one extra row of ink under it, as wide as the "x".
  Surface a(40, 30), b(40, 30);
  a.Canvas.Brush().SetStyle(bsClear);
  b.Canvas.Brush().SetStyle(bsClear);
  TRect r{5, 5, 40, 30};
  DrawText(a.Canvas, u"&x", r, DT_SINGLELINE);
  r = {5, 5, 40, 30};
  DrawText(b.Canvas, u"x", r, DT_SINGLELINE);
  const auto pa = Picture(a.Bitmap), pb = Picture(b.Bitmap);
  Integer rows = 0;
  for (std::size_t y = 0; y < pa.size(); ++y) {
    if (pa[y] == pb[y]) continue;
    ++rows;
    const std::size_t first = pa[y].find('#'), last = pa[y].rfind('#');
    EXPECT_EQ(first, 5u);
    EXPECT_EQ(static_cast<Integer>(last - first + 1), b.Canvas.TextWidth(u"x"));
    EXPECT_GT(static_cast<Integer>(y), NonWhiteBox(b.Bitmap).Bottom - 2) << "below the glyph";
  }
  EXPECT_EQ(rows, 1);
  // DT_HIDEPREFIX drops the mark without the line.
  Surface h(40, 30);
  h.Canvas.Brush().SetStyle(bsClear);
  r = {5, 5, 40, 30};
  DrawText(h.Canvas, u"&x", r, DT_SINGLELINE | DT_HIDEPREFIX);
  EXPECT_EQ(Picture(h.Bitmap), pb);
}

// ---- edges and arrows -------------------------------------------------------------------------

TEST(Edges, DrawEdgeLinesFollowTheMaskWorkedByHand) {
  // EDGE_RAISED on a 6 x 5 rectangle: the outer line cl3DLight (L) on top and left,
  // cl3DDkShadow (#) on the bottom and right (owning two corners); the inner line
  // clBtnHighlight (white, '.') and clBtnShadow (S) a pixel inside; the middle untouched (white).
  Surface s(6, 5);
  s.Canvas.Brush().SetColor(clRed);
  TRect r{0, 0, 6, 5};
  EXPECT_TRUE(DrawEdge(s.Canvas, r, EDGE_RAISED, BF_RECT | BF_ADJUST));
  EXPECT_EQ(r, (TRect{2, 2, 4, 3}));
  const std::vector<std::string> expected = {"LLLLL#", "L...S#", "L.o.S#", "LSSSS#", "######"};
  for (Integer y = 0; y < 5; ++y) {
    for (Integer x = 0; x < 6; ++x) {
      const TColor p = s.Bitmap.GetPixel(x, y);
      const char e = expected[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      const TColor want = e == 'L'   ? RGB(223, 223, 223)
                          : e == '#' ? clBlack
                          : e == 'S' ? RGB(128, 128, 128)
                                     : clWhite;
      if (e == 'o') continue;  // the middle: white as before (checked below)
      EXPECT_EQ(p, want) << x << "," << y;
    }
  }
  EXPECT_EQ(s.Bitmap.GetPixel(2, 2), clWhite);
  EXPECT_EQ(s.Canvas.Brush().Color(), clRed) << "the brush is left as it was";
  // BF_MIDDLE fills the inside with clBtnFace; only the chosen sides are drawn.
  Surface m(6, 5);
  r = {0, 0, 6, 5};
  DrawEdge(m.Canvas, r, BDR_SUNKENOUTER, BF_TOP | BF_MIDDLE);
  EXPECT_EQ(m.Bitmap.GetPixel(3, 0), RGB(128, 128, 128));
  EXPECT_EQ(m.Bitmap.GetPixel(0, 3), RGB(192, 192, 192)) << "no left line: middle";
  EXPECT_EQ(m.Bitmap.GetPixel(5, 4), RGB(192, 192, 192));
}

// Edges, arrows and focus rectangles over rectangles spanning more than 2^31 pixels: worked in
// 64 bits, at the cost of what shows of them.
TEST(Edges, RectanglesWiderThanTheIntegerRange) {
  constexpr Integer kMax = std::numeric_limits<Integer>::max();
  constexpr Integer kMin = std::numeric_limits<Integer>::min();
  // A downward arrow over the whole range: depth (2^32 - 1 + 1) / 4 = 2^30 rows, the middle
  // column (kMin + kMax - 1) / 2 = -1, the first row at (kMin + kMax - 2^30) / 2 = -536870913
  // (rounded down). Row y of the bitmap is row 536870913 + y from the top, the tip last: 2i + 1
  // pixels wide with i = 2^30 - 1 - 536870913 - y >= 536870861, round column -1, so every pixel
  // of the 100 x 50 bitmap is covered.
  Surface a(100, 50);
  DrawArrowGlyph(a.Canvas, {kMin, kMin, kMax, kMax}, adDown, clRed);
  EXPECT_EQ(CountColor(a.Bitmap, clRed), 100 * 50);
  // A focus rectangle whose bottom side is row 19 and whose other sides are off the bitmap:
  // the dot at (x, 19) is inverted when (x - (-5)) + (19 - (-5)) = x + 29 is even, at odd x.
  Surface f(100, 50);
  DrawFocusRect(f.Canvas, {-5, -5, kMax, 20});
  EXPECT_EQ(CountColor(f.Bitmap, clBlack), 50);
  for (Integer x = 0; x < 100; ++x)
    EXPECT_EQ(f.Bitmap.GetPixel(x, 19), x % 2 == 1 ? clBlack : clWhite) << x;
  // Edges on the sides at the ends of the range lie off the bitmap; the middle fills it.
  Surface e(100, 50);
  TRect r{kMin, kMin, kMax, kMax};
  DrawEdge(e.Canvas, r, EDGE_SUNKEN, BF_RECT | BF_MIDDLE | BF_ADJUST);
  EXPECT_EQ(r, (TRect{kMin + 2, kMin + 2, kMax - 2, kMax - 2}));
  EXPECT_EQ(CountColor(e.Bitmap, RGB(192, 192, 192)), 100 * 50);
}

TEST(Edges, Frame3DDrawsNestedFrames) {
  Surface s(5, 5);
  TRect r{0, 0, 5, 5};
  Frame3D(s.Canvas, r, clRed, clBlue, 2);
  EXPECT_EQ(r, (TRect{2, 2, 3, 3}));
  const std::vector<std::string> expected = {"RRRRB", "RRRBB", "RR.BB", "RBBBB", "BBBBB"};
  for (Integer y = 0; y < 5; ++y)
    for (Integer x = 0; x < 5; ++x) {
      const char e = expected[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      EXPECT_EQ(s.Bitmap.GetPixel(x, y), e == 'R' ? clRed : (e == 'B' ? clBlue : clWhite))
          << x << "," << y;
    }
}

TEST(Edges, ArrowGlyphsFollowTheMaskWorkedByHand) {
  // A 9 x 9 box: depth (9 + 1) / 4 = 2 rows, 1 and 3 pixels, centred at (0 + 9 - 1) / 2 = 4;
  // the depth starts at (0 + 9 - 2) / 2 = 3.
  const struct {
    TArrowDirection Dir;
    std::vector<std::string> Rows;  // rows 3 and 4 (columns for left and right: 3 and 4)
  } cases[] = {
      {adDown, {"...###...", "....#...."}},
      {adUp, {"....#....", "...###..."}},
  };
  for (const auto& k : cases) {
    Surface s(9, 9);
    DrawArrowGlyph(s.Canvas, {0, 0, 9, 9}, k.Dir, clBlack);
    const auto p = Picture(s.Bitmap);
    EXPECT_EQ(p[3], k.Rows[0]);
    EXPECT_EQ(p[4], k.Rows[1]);
    EXPECT_EQ(testing_util::CountNonWhite(s.Bitmap), 4);
  }
  Surface l(9, 9);
  DrawArrowGlyph(l.Canvas, {0, 0, 9, 9}, adLeft, clBlack);
  const auto p = Picture(l.Bitmap);
  EXPECT_EQ(p[3], "....#....");
  EXPECT_EQ(p[4], "...##....");
  EXPECT_EQ(p[5], "....#....");
}

// ---- colour names -----------------------------------------------------------------------------

TEST(ColorNames, TheFortySevenPaletteColoursGoBothWays) {
  // The 47 colours of the colour picker's palettes with the framework's names.
  const std::pair<TColor, const char16_t*> colours[] = {
      {0x000000, u"clBlack"},
      {0x000080, u"clMaroon"},
      {0x008000, u"clGreen"},
      {0x008080, u"clOlive"},
      {0x800000, u"clNavy"},
      {0x800080, u"clPurple"},
      {0x808000, u"clTeal"},
      {0x808080, u"clGray"},
      {0xC0C0C0, u"clSilver"},
      {0x0000FF, u"clRed"},
      {0x00FF00, u"clLime"},
      {0x00FFFF, u"clYellow"},
      {0xFF0000, u"clBlue"},
      {0xFF00FF, u"clFuchsia"},
      {0xFFFF00, u"clAqua"},
      {0xFFFFFF, u"clWhite"},
      {0xC0DCC0, u"clMoneyGreen"},
      {0xF0CAA6, u"clSkyBlue"},
      {0xF0FBFF, u"clCream"},
      {0xA4A0A0, u"clMedGray"},
      {clActiveBorder, u"clActiveBorder"},
      {clActiveCaption, u"clActiveCaption"},
      {clAppWorkSpace, u"clAppWorkSpace"},
      {clBackground, u"clBackground"},
      {clBtnFace, u"clBtnFace"},
      {clBtnHighlight, u"clBtnHighlight"},
      {clBtnShadow, u"clBtnShadow"},
      {clBtnText, u"clBtnText"},
      {clCaptionText, u"clCaptionText"},
      {clDefault, u"clDefault"},
      {clGrayText, u"clGrayText"},
      {clHighlight, u"clHighlight"},
      {clHighlightText, u"clHighlightText"},
      {clInactiveBorder, u"clInactiveBorder"},
      {clInactiveCaption, u"clInactiveCaption"},
      {clInactiveCaptionText, u"clInactiveCaptionText"},
      {clInfoBk, u"clInfoBk"},
      {clInfoText, u"clInfoText"},
      {clMenu, u"clMenu"},
      {clMenuText, u"clMenuText"},
      {clNone, u"clNone"},
      {clScrollBar, u"clScrollBar"},
      {cl3DDkShadow, u"cl3DDkShadow"},
      {cl3DLight, u"cl3DLight"},
      {clWindow, u"clWindow"},
      {clWindowFrame, u"clWindowFrame"},
      {clWindowText, u"clWindowText"},
  };
  static_assert(std::size(colours) == 47);
  for (const auto& [value, name] : colours) {
    SCOPED_TRACE(StringToUtf8(name));
    EXPECT_EQ(ColorToString(value), name);
    EXPECT_EQ(StringToColor(name), value);
  }
}

TEST(ColorNames, OtherValuesAndTextsFollowTheRules) {
  EXPECT_EQ(ColorToString(0x123456), u"$00123456");
  EXPECT_EQ(ColorToString(clLtGray), u"clSilver") << "the first name of a value";
  EXPECT_EQ(StringToColor(u"CLBTNFACE"), clBtnFace) << "names ignore letter case";
  EXPECT_EQ(StringToColor(u"clDkGray"), clGray);
  EXPECT_EQ(StringToColor(u"$00123456"), 0x123456);
  EXPECT_EQ(StringToColor(u"255"), 255);
  EXPECT_EQ(StringToColor(ColorToString(0x01ABCDEF)), 0x01ABCDEF);
  KYT_EXPECT_RAISES(StringToColor(u"clNothing"), EConvertError,
                    "'clNothing' is not a valid integer value");
  TColor c = 7;
  EXPECT_FALSE(IdentToColor(u"", c));
  EXPECT_EQ(c, 7);
  String name = u"keep";
  EXPECT_FALSE(ColorToIdent(0x123456, name));
  EXPECT_EQ(name, u"keep");
}

}  // namespace
}  // namespace kyt
