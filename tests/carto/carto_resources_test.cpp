// The maps package's embedded resources: the atlas's button bitmaps and cursors.
#include <gtest/gtest.h>

#include <cstdlib>

#include "carto/KYT_geomap.h"
#include "platform/controls/resources.h"
#include "platform/graphics/images.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// The expected pixels come from the files themselves as ImageMagick reads them:
//   identify carto/resources/pointr.bmp  ->  BMP3 40x20 8-bit sRGB 256c (zoomin, zoom11 alike)
//   convert carto/resources/pointr.bmp -format
//     "%[pixel:p{4,2}] %[pixel:p{0,19}] %[pixel:p{24,2}] %[pixel:p{5,5}]" info:
//   -> srgb(0,0,0) srgb(255,0,255) srgb(128,128,128) srgb(255,255,255)
// (the glyph's outline, the transparent magenta of the bottom-left pixel, the same outline
// greyed in the second glyph, the arrow's white fill).
TEST(CartoResources, ButtonBitmapsAreTwoGlyphsOf20By20) {
  for (const char16_t* name : {u"POINTR", u"ZOOMIN", u"ZOOM11"}) {
    SCOPED_TRACE(StringToUtf8(name));
    TBitmap b;
    b.LoadFromResourceName(u"carto", name);
    EXPECT_EQ(b.Width(), 40);
    EXPECT_EQ(b.Height(), 20);
    EXPECT_EQ(b.PixelFormat(), pf8bit);
    EXPECT_EQ(b.GetPixel(0, 19), TColor(0xFF00FF));
    if (const char* dir = std::getenv("KYT_SHOTS"))
      SaveBitmapAsPng(b, Utf8ToString(std::string(dir) + "/" + StringToUtf8(name) + ".png"));
  }
  TBitmap p;
  p.LoadFromResourceName(u"carto", u"POINTR");
  EXPECT_EQ(p.GetPixel(4, 2), clBlack);
  EXPECT_EQ(p.GetPixel(24, 2), TColor(0x808080));
  EXPECT_EQ(p.GetPixel(5, 5), clWhite);
}

// convert carto/resources/curgeozoom.cur -format
//   "%[pixel:p{4,1}] %[pixel:p{4,2}] %[pixel:p{0,0}]" info:
//   -> srgba(0,0,0,1) srgba(255,255,255,1) srgba(0,0,0,0)
TEST(CartoResources, CursorsWithTheirHotSpots) {
  struct CursorCase {
    const char16_t* Name;
    TPoint HotSpot;
  };
  for (const CursorCase& k :
       {CursorCase{u"CURGEOZOOM", {6, 6}}, CursorCase{u"CURGEOHAND", {0, 0}}}) {
    SCOPED_TRACE(StringToUtf8(k.Name));
    const TCursorImage* c = CursorImage(LoadCursorFromResourceName(u"carto", k.Name));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Width(), 32);
    EXPECT_EQ(c->Height(), 32);
    EXPECT_EQ(c->HotSpot(), k.HotSpot);
    if (const char* dir = std::getenv("KYT_SHOTS"))
      SaveBitmapAsPng(c->Colors(),
                      Utf8ToString(std::string(dir) + "/" + StringToUtf8(k.Name) + ".png"));
  }
  const TCursorImage* z = CursorImage(LoadCursorFromResourceName(u"carto", u"CURGEOZOOM"));
  EXPECT_FALSE(z->MaskBit(4, 1));
  EXPECT_EQ(z->Colors().GetPixel(4, 1), clBlack);
  EXPECT_FALSE(z->MaskBit(4, 2));
  EXPECT_EQ(z->Colors().GetPixel(4, 2), clWhite);
  EXPECT_TRUE(z->MaskBit(0, 0));
}

}  // namespace
}  // namespace kyt
