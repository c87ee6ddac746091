// Embedded resources (tests/platform/resources, package "kyttest"), the cursor reader and
// screen cursors.
#include <string>
#include <vector>

#include "platform/controls/resources.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// Loads a bitmap and a cursor embedded in package kyttest and compares their size and pixels with
// values known from the source pictures. The cursor reader is then fed damaged copies of the same
// cursor bytes, and at the end the loaded cursor is given to a control to see which cursor the
// desk shows under the pointer. The fixture supplies the simulated desk; Screen() holds the table
// that turns cursor numbers into handles.
class Resources : public testing_util::ControlsTest {};

// pattern.bmp: convert -size 3x2 xc:white -fill "#FF0000" -draw "point 0,0"
//              -fill "#00FF00" -draw "point 2,1" -type TrueColor BMP3:pattern.bmp
TEST_F(Resources, ABitmapLoadsByNameIgnoringCase) {
  TBitmap b;
  b.LoadFromResourceName(u"kyttest", u"pattern");
  ASSERT_EQ(b.Width(), 3);
  ASSERT_EQ(b.Height(), 2);
  EXPECT_EQ(b.GetPixel(0, 0), clRed);
  EXPECT_EQ(b.GetPixel(2, 1), clLime);
  EXPECT_EQ(b.GetPixel(1, 0), clWhite);
  EXPECT_TRUE(ResourceExists(u"KYTTEST", u"PATTERN"));
  EXPECT_FALSE(ResourceExists(u"kyttest", u"pattern.bmp"));
  // Both failing loads run on the bitmap that already holds the pattern, so the width check after
  // them can tell whether a failed load cleared it.
  KYT_EXPECT_RAISES(b.LoadFromResourceName(u"kyttest", u"ZOOMIN"), EResNotFound,
                    "Resource ZOOMIN not found in package kyttest");
  KYT_EXPECT_RAISES(b.LoadFromResourceName(u"other", u"PATTERN"), EResNotFound,
                    "Resource PATTERN not found in package other");
  EXPECT_EQ(b.Width(), 3) << "a failed load keeps the bitmap";
}

// arrow.cur, 32 x 32, 1 bit per pixel, hot spot (6, 6), was written by a short Python script
// from the cursor file layout: an opaque square over x, y = 4 .. 11, black on its border and
// white inside, transparent elsewhere. ImageMagick reads the same file alike:
//   convert arrow.cur -format "%[pixel:p{4,4}] %[pixel:p{5,5}] %[pixel:p{0,0}]" info:
//   -> srgba(0,0,0,1) srgba(255,255,255,1) srgba(0,0,0,0)
TEST_F(Resources, ACursorLoadsWithItsHotSpotAndMask) {
  const HCURSOR h = LoadCursorFromResourceName(u"kyttest", u"Arrow");
  const TCursorImage* c = CursorImage(h);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Width(), 32);
  EXPECT_EQ(c->Height(), 32);
  // The extra parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_EQ(c->HotSpot(), (TPoint{6, 6}));
  struct PixelCase {
    TPoint P;
    bool Mask;  // the screen shows through
    TColor Color;
  };
  // The points lie on both sides of the square's edge: 11 is its last row and column, 12 the first
  // outside. Transparent pixels must have the mask bit set and also be black.
  const PixelCase cases[] = {{{4, 4}, false, clBlack},   {{5, 5}, false, clWhite},
                             {{11, 11}, false, clBlack}, {{10, 10}, false, clWhite},
                             {{0, 0}, true, clBlack},    {{12, 11}, true, clBlack},
                             {{31, 31}, true, clBlack}};
  for (const PixelCase& p : cases) {
    SCOPED_TRACE(testing::Message() << p.P.X << "," << p.P.Y);
    EXPECT_EQ(c->MaskBit(p.P.X, p.P.Y), p.Mask);
    EXPECT_EQ(c->Colors().GetPixel(p.P.X, p.P.Y), p.Color);
  }
  EXPECT_NE(LoadCursorFromResourceName(u"kyttest", u"arrow"), h) << "each load a new handle";
  EXPECT_EQ(CursorImage(Screen().Cursors(crArrow)), nullptr) << "predefined cursors";
}

TEST_F(Resources, CursorDataIsChecked) {
  // Copies the embedded bytes once, because the cases below overwrite and shorten their data.
  const TBytes good = [] {
    const TResourceBlob r = FindResourceBlob(u"kyttest", u"arrow");
    return TBytes(r.Data, r.Data + r.Size);
  }();
  struct BadCase {
    const char* Name;
    std::function<void(TBytes&)> Spoil;
    const char* Message;
  };
  // Writes 16 bits with the low byte first, as the cursor file stores them: 400 (0x190) becomes
  // 0x90, 0x01.
  auto put16 = [](TBytes& d, std::size_t at, unsigned v) {
    d[at] = static_cast<Byte>(v);
    d[at + 1] = static_cast<Byte>(v >> 8);
  };
  // The 6-byte file header and one 16-byte directory entry put the picture at offset 22, so 22 + n
  // is a field of its bitmap header. The stored height counts colour and mask rows together, 64
  // for 32 rows, which is why an odd 63 is refused. One bit per pixel allows two colours, so a
  // table of 3 is too large.
  const BadCase cases[] = {
      {"too short", [](TBytes& d) { d.resize(10); }, "file too short"},
      {"an icon file", [&](TBytes& d) { put16(d, 2, 1); }, "not a cursor file"},
      {"no picture", [&](TBytes& d) { put16(d, 4, 0); }, "no picture"},
      {"picture outside", [&](TBytes& d) { put16(d, 18, 400); }, "picture outside the file"},
      {"cut data", [](TBytes& d) { d.resize(d.size() - 1); }, "picture outside the file"},
      {"two bits per pixel", [&](TBytes& d) { put16(d, 22 + 14, 2); }, "bits per pixel"},
      {"compressed", [](TBytes& d) { d[22 + 16] = 1; }, "compressed or multi-plane picture"},
      {"odd height", [](TBytes& d) { d[22 + 8] = 63; }, "picture size"},
      {"huge width", [&](TBytes& d) { put16(d, 22 + 4, 5000); }, "picture size"},
      {"big colour table", [](TBytes& d) { d[22 + 32] = 3; }, "colour table too large"},
      {"PNG picture", [](TBytes& d) { d[22] = 0x89, d[23] = 'P'; },
       "PNG pictures are not supported"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case spoils a fresh copy, so damage does not add up from case to case.
    TBytes d = good;
    c.Spoil(d);
    KYT_EXPECT_RAISES(ReadCursorImage(d), EInvalidGraphic,
                      std::string("Cursor image is not valid: ") + c.Message);
  }
}

TEST_F(Resources, TheScreenCursorFollowsThePointer) {
  const HCURSOR zoom = LoadCursorFromResourceName(u"kyttest", u"arrow");
  // Controls name a cursor by number; this entry makes 1000 stand for the loaded handle.
  Screen().SetCursors(1000, zoom);
  TForm f;
  f.SetBounds(0, 0, 100, 100);
  TCustomControl c;
  c.SetBounds(10, 10, 30, 30);
  c.SetParent(&f);
  c.SetCursor(1000);
  TGraphicControl inside;
  inside.SetBounds(5, 5, 10, 10);
  inside.SetParent(&c);
  f.Show();
  // The control covers 10 to 39 of the form in both directions, so (50, 50) is over the form
  // alone.
  Desk().MouseMove(f, 50, 50);
  EXPECT_EQ(Desk().Cursor(), Screen().Cursors(crDefault));
  Desk().MouseMove(inside, 1, 1);
  EXPECT_EQ(Desk().Cursor(), zoom) << "a control without a cursor shows its parent's";
  Screen().SetCursor(crHourGlass);
  // The queue runs without another mouse move, so the new cursor must appear under a pointer at
  // rest.
  Application().ProcessMessages();
  EXPECT_EQ(Desk().Cursor(), Screen().Cursors(crHourGlass)) << "the screen's cursor wins";
  Screen().SetCursor(crDefault);
  Screen().SetCursors(1000, 0);
  // The controls are locals, so they are taken off their parents, innermost first, before any of
  // them is destroyed.
  inside.SetParent(nullptr);
  c.SetParent(nullptr);
}

}  // namespace
}  // namespace kyt
