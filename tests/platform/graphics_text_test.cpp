// Text on the canvas and the screen's fonts. Glyph shapes depend on the font files, so the
// checks are about extents and where pixels fall, never about exact glyph pixels.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/graphics/canvas.h"
#include "platform/graphics/font_engine.h"
#include "platform/graphics/screen.h"
#include "tests/support/graphics_test_util.h"

namespace kyt {
namespace {

using testing_util::CountNonWhite;
using testing_util::NonWhiteBox;

TEST(GraphicsText, ExtentsGrowWithTheFontSize) {
  TBitmap b(10, 10);
  TCanvas& c = b.Canvas();
  TSize last{0, 0};
  for (Integer size : {6, 8, 10, 14, 20, 36}) {
    SCOPED_TRACE(size);
    c.Font().SetSize(size);
    const TSize e = c.TextExtent(u"Hello, World");
    EXPECT_GT(e.cx, last.cx);
    EXPECT_GT(e.cy, last.cy);
    // The cell is taller than the em height (ascent plus descent), and not absurdly so.
    EXPECT_GE(e.cy, -c.Font().Height());
    EXPECT_LE(e.cy, -2 * c.Font().Height());
    EXPECT_EQ(c.TextWidth(u"Hello, World"), e.cx);
    EXPECT_EQ(c.TextHeight(u"x"), e.cy);
    last = e;
  }
  EXPECT_EQ(c.TextWidth(u""), 0);
  // Widths add up: glyph advances are whole pixels.
  EXPECT_EQ(c.TextWidth(u"abcdef"), c.TextWidth(u"abc") + c.TextWidth(u"def"));
  // A positive height is the cell height.
  c.Font().SetHeight(30);
  EXPECT_LE(c.TextHeight(u"A"), 30);
  EXPECT_GE(c.TextHeight(u"A"), 28);
}

TEST(GraphicsText, GlyphPixelsLieInsideTheReportedExtent) {
  for (TFontQuality q : {fqDefault, fqNonAntialiased}) {
    for (const char16_t* text : {u"Hello", u"gjpqy", u"\u00c9\u00c5 W|"}) {
      SCOPED_TRACE(StringToUtf8(text));
      TBitmap b(120, 60);
      TCanvas& c = b.Canvas();
      c.Font().SetSize(14);
      c.Font().SetColor(clBlack);
      c.Font().SetQuality(q);
      c.Brush().SetStyle(bsClear);
      c.TextOut(10, 10, text);
      const TSize e = c.TextExtent(text);
      const TRect box = NonWhiteBox(b);
      ASSERT_GT(CountNonWhite(b), 0);
      EXPECT_GE(box.Left, 10);
      EXPECT_GE(box.Top, 10);
      EXPECT_LE(box.Right, 10 + e.cx + 1);  // an italic-like overhang of one pixel at most
      EXPECT_LE(box.Bottom, 10 + e.cy);
      EXPECT_EQ(c.PenPos(), Point(10 + e.cx, 10));
    }
  }
}

TEST(GraphicsText, OpaqueTextFillsItsCellWithTheBrush) {
  TBitmap b(100, 40);
  TCanvas& c = b.Canvas();
  c.Brush().SetColor(clYellow);
  c.TextOut(5, 5, u"Ab");
  const TSize e = c.TextExtent(u"Ab");
  EXPECT_EQ(NonWhiteBox(b), Rect(5, 5, 5 + e.cx, 5 + e.cy));
  EXPECT_EQ(b.GetPixel(5, 5), clYellow);
  EXPECT_EQ(b.GetPixel(4 + e.cx, 4 + e.cy), clYellow);
}

TEST(GraphicsText, TextRectClipsAndUnderlineAddsPixelsBelow) {
  TBitmap b(100, 40);
  TCanvas& c = b.Canvas();
  c.Font().SetSize(12);
  c.Brush().SetStyle(bsClear);
  c.TextRect(Rect(10, 10, 30, 20), 5, 5, u"WWWWWWWW");
  const TRect box = NonWhiteBox(b);
  EXPECT_GE(box.Left, 10);
  EXPECT_GE(box.Top, 10);
  EXPECT_LE(box.Right, 30);
  EXPECT_LE(box.Bottom, 20);
  // Opaque TextRect paints the whole rectangle.
  TBitmap o(40, 30);
  o.Canvas().Brush().SetColor(clAqua);
  o.Canvas().TextRect(Rect(2, 3, 20, 12), 2, 3, u"");
  EXPECT_EQ(NonWhiteBox(o), Rect(2, 3, 20, 12));
  // An underline puts pixels below the base line of letters that have none there.
  TBitmap plain(80, 40), under(80, 40);
  for (TBitmap* t : {&plain, &under}) {
    t->Canvas().Font().SetSize(14);
    t->Canvas().Brush().SetStyle(bsClear);
  }
  under.Canvas().Font().SetStyle({fsUnderline});
  plain.Canvas().TextOut(0, 0, u"mmm");
  under.Canvas().TextOut(0, 0, u"mmm");
  EXPECT_GT(NonWhiteBox(under).Bottom, NonWhiteBox(plain).Bottom);
  EXPECT_LE(NonWhiteBox(under).Bottom, under.Canvas().TextHeight(u"m"));
}

TEST(GraphicsText, RotatedTextTurnsCounterclockwiseAboutItsCorner) {
  TBitmap b(80, 120);
  TCanvas& c = b.Canvas();
  c.Font().SetSize(14);
  c.Brush().SetStyle(bsClear);
  const TSize e = c.TextExtent(u"Rotated");
  c.Font().SetOrientation(900);
  c.TextOut(20, 100, u"Rotated");
  // Turned by 90 degrees the text runs upwards from (20, 100), its cell to the right of the
  // reference point: x in 20 .. 20 + height, y in 100 - width .. 100.
  const TRect box = NonWhiteBox(b);
  ASSERT_GT(CountNonWhite(b), 0);
  EXPECT_GE(box.Left, 19);
  EXPECT_LE(box.Right, 20 + e.cy + 1);
  EXPECT_GE(box.Top, 100 - e.cx - 1);
  EXPECT_LE(box.Bottom, 101);
  EXPECT_GT(box.Height(), box.Width());
}

TEST(GraphicsText, FontNamesMapToTheInstalledFamilies) {
  struct Case {
    const char16_t* Name;
    const char16_t* Family;
  };
  const Case cases[] = {
      {u"MS Sans Serif", u"DejaVu Sans"},
      {u"Arial", u"DejaVu Sans"},
      {u"tahoma", u"DejaVu Sans"},
      {u"Segoe UI", u"DejaVu Sans"},
      {u"", u"DejaVu Sans"},
      {u"Default", u"DejaVu Sans"},
      {u"Courier New", u"DejaVu Sans Mono"},
      {u"Times New Roman", u"DejaVu Serif"},
      {u"No Such Font Family", u"DejaVu Sans"},
      {u"DejaVu Serif", u"DejaVu Serif"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(detail::ResolvedFontFamily(c.Name), c.Family) << StringToUtf8(c.Name);
  // The mono family gives every glyph the same advance.
  TBitmap b(10, 10);
  b.Canvas().Font().SetName(u"Courier New");
  EXPECT_EQ(b.Canvas().TextWidth(u"iiii"), b.Canvas().TextWidth(u"WWWW"));
  b.Canvas().Font().SetName(u"Arial");
  EXPECT_LT(b.Canvas().TextWidth(u"iiii"), b.Canvas().TextWidth(u"WWWW"));
  const Integer regular = b.Canvas().TextWidth(u"Bold text");
  b.Canvas().Font().SetStyle({fsBold});
  EXPECT_GT(b.Canvas().TextWidth(u"Bold text"), regular);
}

TEST(GraphicsScreen, FontsResolutionAndCursors) {
  const std::vector<String>& fonts = Screen().Fonts();
  for (const char16_t* name : {u"MS Sans Serif", u"Arial", u"Tahoma", u"Segoe UI", u"Courier New",
                               u"Times New Roman", u"DejaVu Sans"})
    EXPECT_NE(std::find(fonts.begin(), fonts.end(), String(name)), fonts.end())
        << StringToUtf8(name);
  EXPECT_TRUE(std::is_sorted(fonts.begin(), fonts.end(), [](const String& a, const String& b) {
    return CompareText(a, b) < 0;
  }));
  EXPECT_EQ(Screen().PixelsPerInch(), 96);
  EXPECT_NE(Screen().Cursors(crCross), Screen().Cursors(crArrow));
  EXPECT_EQ(Screen().Cursors(1000), Screen().Cursors(crDefault));
  Screen().SetCursors(1000, 777);
  EXPECT_EQ(Screen().Cursors(1000), 777u);
  Screen().SetCursors(1000, 0);
  EXPECT_EQ(Screen().Cursors(1000), Screen().Cursors(crDefault));
}

}  // namespace
}  // namespace kyt
