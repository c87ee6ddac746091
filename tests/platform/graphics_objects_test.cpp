// Colours, pens, brushes and fonts.
#include "platform/graphics/graphics_objects.h"

#include <gtest/gtest.h>

#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// Checks the value rules of the drawing objects: how colours reduce to 24-bit values, when a
// setter calls OnChange, what Assign carries over, and how font size and height convert. The tests
// share no state; each builds its own objects and attaches counters through OnChange. Colours keep
// red in the low byte, so RGB(1, 2, 3) is 0x030201.
TEST(GraphicsColors, ColorToRGBResolvesSystemColoursAndKeepsLow24Bits) {
  struct Case {
    TColor In, Out;
  };
  const Case cases[] = {
      {clRed, 0x0000FF},
      {RGB(1, 2, 3), 0x030201},
      {clBtnFace, 0xC0C0C0},
      {clBtnShadow, 0x808080},
      {clBtnHighlight, 0xFFFFFF},
      {clWindow, 0xFFFFFF},
      {clWindowText, 0x000000},
      {clHighlight, 0x800000},
      {clInfoBk, 0xE1FFFF},
      {static_cast<TColor>(0xFF0000FFu), 0},  // system index the table lacks
      {clNone, 0xFFFFFF},
      {clDefault, 0x000000},
      {0x02123456, 0x123456},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorToRGB(c.In), c.Out) << std::hex << c.In;
  EXPECT_EQ(GetRValue(0x00332211), 0x11);
  EXPECT_EQ(GetGValue(0x00332211), 0x22);
  EXPECT_EQ(GetBValue(0x00332211), 0x33);
  // 0x111 is cut to 0x11, so an oversized channel can't spill into the next one.
  EXPECT_EQ(RGB(0x111, 0x122, 0x133), 0x00332211);  // low eight bits of each channel
}

TEST(GraphicsObjects, PenBrushFontNotifyOnChangeOnly) {
  TPen pen;
  int n = 0;
  pen.OnChange = [&](TObject* s) {
    EXPECT_EQ(s, &pen);
    ++n;
  };
  pen.SetColor(clRed);
  pen.SetColor(clRed);
  pen.SetWidth(0);  // stored as 1, the current width: no change
  pen.SetWidth(3);
  pen.SetStyle(psDot);
  pen.SetMode(pmXor);
  // The four are the first SetColor, SetWidth(3), SetStyle and SetMode; the repeated red and the
  // width 0 stay silent.
  EXPECT_EQ(n, 4);
  EXPECT_EQ(pen.Width(), 3);

  TBrush brush;
  int m = 0;
  brush.OnChange = [&](TObject*) { ++m; };
  brush.SetStyle(bsClear);
  brush.SetColor(clWhite);  // same colour, but a clear brush becomes solid
  EXPECT_EQ(brush.Style(), bsSolid);
  EXPECT_EQ(m, 2);
}

TEST(GraphicsObjects, AssignCopiesTheSettingsAndRefusesOtherClasses) {
  TPen a, b;
  a.SetColor(clBlue);
  a.SetWidth(4);
  a.SetStyle(psDash);
  a.SetMode(pmNot);
  int n = 0;
  b.OnChange = [&](TObject*) { ++n; };
  b.Assign(&a);
  EXPECT_EQ(b.Color(), clBlue);
  EXPECT_EQ(b.Width(), 4);
  EXPECT_EQ(b.Style(), psDash);
  EXPECT_EQ(b.Mode(), pmNot);
  // Four settings differ, yet Assign reports them as one change.
  EXPECT_EQ(n, 1);
  TBrush br;
  KYT_EXPECT_RAISES(b.Assign(&br), EConvertError, "Cannot assign a TBrush to a TPen");
}

TEST(GraphicsObjects, FontSizeAndHeightFollowThePixelsPerInch) {
  struct Case {
    Integer Ppi, Size, Height;
  };
  // Height = -round(Size * ppi / 72): 8 pt at 96 ppi = -10.67 -> -11; at 300 ppi -33.3 -> -33.
  const Case cases[] = {{96, 8, -11}, {96, 10, -13}, {96, 12, -16}, {300, 8, -33}, {120, 9, -15}};
  for (const Case& c : cases) {
    TFont f;
    // Set before the size, because SetSize converts points to pixels at the current resolution.
    f.SetPixelsPerInch(c.Ppi);
    f.SetSize(c.Size);
    EXPECT_EQ(f.Height(), c.Height) << c.Ppi << " " << c.Size;
    // The size must survive the rounding of the height: 11 pixels at 96 ppi are 8.25 pt, yet 8 has
    // to come back.
    EXPECT_EQ(f.Size(), c.Size);
  }
  TFont screen, printer;
  screen.SetSize(10);
  screen.SetStyle({fsBold, fsUnderline});
  screen.SetOrientation(900);
  printer.SetPixelsPerInch(300);
  printer.Assign(&screen);  // the size is kept across resolutions
  EXPECT_EQ(printer.Size(), 10);
  // 10 * 300 / 72 = 41.67, rounded to 42; copying the screen font's height of -13 would print at
  // about 3 pt.
  EXPECT_EQ(printer.Height(), -42);
  EXPECT_TRUE(printer.Style().Contains(fsBold));
  EXPECT_EQ(printer.Orientation(), 900);
  EXPECT_EQ(MulDiv(-7, 3, 2), -11);  // -10.5 rounds away from zero
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

}  // namespace
}  // namespace kyt
