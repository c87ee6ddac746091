// TGeoMap as a control: properties, the map image and its file, views, painting, copying and
// printing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "carto/KYT_geomap.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/images.h"
#include "platform/graphics/printer.h"
#include "platform/sys/files.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using GeoMapControl = testing_util::ControlsTest;

// Fixtures made with ImageMagick 6.9:
//   convert -size 20x30 xc:red -size 20x30 xc:blue +append -type TrueColor BMP3:redblue40x30.bmp
//   convert -size 40x30 xc:'#336699' -quality 90 plain40x30.jpg
String Fixture(const char* Name) {
  // KYT_TEST_DATA_DIR has to be a string macro from the build. The path is joined as UTF-8 and
  // converted to String once, so Name must be UTF-8 as well.
  return Utf8ToString(std::string(KYT_TEST_DATA_DIR) + "/geomap/" + Name);
}

// The caller owns the map. The name is needed because the error texts expected below begin with
// Component "Map1". Painting is left on, so a test that does not want it calls
// SetSuppressPaint(true) itself.
std::unique_ptr<TGeoMap> NewMap() {
  auto m = std::make_unique<TGeoMap>();
  m->SetName(u"Map1");
  return m;
}

// A bitmap file of that size (one bit per pixel, so that it stays small).
String WriteBitmap(const test::TempDir& Dir, const std::string& Name, Integer W, Integer H) {
  // At one bit per pixel a 3000 x 1000 file needs about 376 kB (rows of 375 bytes padded to 376)
  // where 24 bits would need 9 MB.
  TBitmap b(W, H, pf1bit);
  const String path = Dir.U(Name);
  b.SaveToFile(path);
  return path;
}

TEST_F(GeoMapControl, NewControlDefaults) {
  auto m = NewMap();
  EXPECT_EQ(m->Width(), 500);
  EXPECT_EQ(m->Height(), 400);
  EXPECT_EQ(m->CalibModel(), cmUndefined);
  EXPECT_EQ(m->UTMZone(), 0);
  EXPECT_EQ(m->UTMHemisphere(), hemiNorth);
  EXPECT_EQ(m->Magnification(), 1.0);
  EXPECT_EQ(m->EmptyMsg(), u"GeoMap: empty");
  EXPECT_EQ(m->LMRandomDisplayThreshold(), 20000);
  EXPECT_EQ(m->LandMarkCapacity(), 1000);
  // The exact comparison holds because both sides are the same double quotient; a rounded literal
  // such as 0.6667 would fail.
  EXPECT_EQ(m->CacheMagLimit(), 2.0 / 3.0);
  EXPECT_TRUE(m->AllowPan());
  EXPECT_TRUE(m->LMClassVisible(0));
  EXPECT_TRUE(m->LMClassVisible(255));
  const TLandMark& d = m->LandMarkDefault();
  EXPECT_EQ(d.SymbolProps.Kind, lmCross);
  EXPECT_EQ(d.SymbolProps.Size, 7);
  EXPECT_EQ(d.SymbolProps.FGColor, 0xFF0000);
  EXPECT_EQ(d.Caption.FontName, u"MS Sans Serif");
  EXPECT_EQ(d.Caption.dy, 8);
  EXPECT_EQ(d.Caption.HAlignment, taCenter);
  // The zoom ring holds the initial view.
  EXPECT_EQ(m->ZoomStack(0).MagF, 1.0);
}

TEST_F(GeoMapControl, CanResizeRefusesOrAltersTheNewSize) {
  auto m = NewMap();  // 500 x 400
  std::vector<std::string> offered;
  int resized = 0;
  // The handler captures this flag by reference, so changing it later switches the same handler
  // from refusing to altering.
  bool refuse = true;
  m->OnResize = [&](TObject*) { ++resized; };
  m->OnCanResize = [&](TObject* Sender, Integer& W, Integer& H, bool& Resize) {
    EXPECT_EQ(Sender, m.get());
    // The size is recorded before the handler changes it, so the list shows what the control
    // proposed and not what it ended up with.
    offered.push_back(std::to_string(W) + "x" + std::to_string(H));
    if (refuse) {
      Resize = false;
    } else {
      H = 250;
    }
  };
  // Setting only the width still offers a complete size, 300x400. The refusal leaves the whole
  // rectangle as it was.
  m->SetWidth(300);
  EXPECT_EQ(m->BoundsRect(), Bounds(0, 0, 500, 400));
  refuse = false;
  // 300x200 is offered and the handler raises the height to 250. The new position is applied
  // together with the altered size.
  m->SetBounds(5, 6, 300, 200);
  EXPECT_EQ(m->BoundsRect(), Bounds(5, 6, 300, 250));
  m->SetLeft(7);  // the size stays: nothing to ask
  EXPECT_EQ(m->BoundsRect(), Bounds(7, 6, 300, 250));
  EXPECT_EQ(offered, (std::vector<std::string>{"300x400", "300x200"}));
  // Only the accepted change counts: neither the refused width nor the plain move fires OnResize.
  EXPECT_EQ(resized, 1);
}

TEST_F(GeoMapControl, PropertyLimits) {
  auto m = NewMap();
  // 1000 lies just outside the accepted range and leaves the default standing, while 1001 is
  // taken. The grid distances below behave differently: they are clamped to the nearest limit, so
  // -5 becomes 0 and 100 becomes 60.
  m->SetLMRandomDisplayThreshold(1000);
  EXPECT_EQ(m->LMRandomDisplayThreshold(), 20000);
  m->SetLMRandomDisplayThreshold(1001);
  EXPECT_EQ(m->LMRandomDisplayThreshold(), 1001);
  m->SetGratLineDist(-5);
  EXPECT_EQ(m->GratLineDist(), 0);
  m->SetGratLineDist(100);
  EXPECT_EQ(m->GratLineDist(), 60);
  m->SetUTMGridDist(20000000);
  EXPECT_EQ(m->UTMGridDist(), 10000000);
  m->SetCacheMagLimit(1);
  EXPECT_EQ(m->CacheMagLimit(), 2.0 / 3.0);
  m->SetCacheMagLimit(0.25);
  EXPECT_EQ(m->CacheMagLimit(), 0.25);
  m->AddLandMark(1, 2, 3);
  m->SetHighLightLandMark(1);
  EXPECT_EQ(m->HighLightLandMark(), 1);
  // Landmark numbers start at 1 and 0 means none. A number past the count clears the highlight
  // instead of keeping the earlier 1.
  m->SetHighLightLandMark(m->NumLandMarks() + 1);
  EXPECT_EQ(m->HighLightLandMark(), 0);
  // A valid zone comes first so that both refusals show. Starting from the default 0, an accepted
  // SetUTMZone(0) could not be told from an ignored one.
  m->SetUTMZone(33);
  m->SetUTMZone(61);
  m->SetUTMZone(0);
  EXPECT_EQ(m->UTMZone(), 33);
  // Zero, negative, NaN and infinite factors are all ignored. One check after the loop is enough,
  // since no value in the list would bring the magnification back to 1.0.
  for (Double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) m->SetMagnification(bad);
  EXPECT_EQ(m->Magnification(), 1.0);
  m->SetMagnification(2.5);
  EXPECT_EQ(m->Magnification(), 2.5);
  m->SetAllowPan(false);
  EXPECT_EQ(m->MouseAction(), maNone);
}

TEST_F(GeoMapControl, LoadsBitmapAndJpegFiles) {
  test::TempDir dir;
  auto m = NewMap();
  // The view is moved away from the origin first; otherwise the reset to (0, 0) on loading could
  // not be seen.
  m->SetTopLeft({5, 5});
  m->SetMapImgFile(Fixture("redblue40x30.bmp"));
  EXPECT_EQ(m->MapImgFile(), Fixture("redblue40x30.bmp"));
  EXPECT_EQ(m->MapImgWidth(), 40);
  EXPECT_EQ(m->MapImgHeight(), 30);
  EXPECT_EQ(m->TopLeft(), (TPoint{0, 0}));
  // The two opposite corners lie in the red left half and the blue right half, so swapped colour
  // channels or a mirrored image would fail here.
  EXPECT_EQ(m->MapBitmap().GetPixel(0, 0), clRed);
  EXPECT_EQ(m->MapBitmap().GetPixel(39, 29), clBlue);
  // An upper-case extension loads as JPEG.
  std::filesystem::copy_file(StringToUtf8(Fixture("plain40x30.jpg")), dir.Path("map.JPEG"));
  m->SetMapImgFile(dir.U("map.JPEG"));
  EXPECT_EQ(m->MapImgWidth(), 40);
  const TColor c = m->MapBitmap().GetPixel(20, 15);  // #336699 within the JPEG's loss
  EXPECT_NEAR(GetRValue(c), 0x33, 3);
  EXPECT_NEAR(GetGValue(c), 0x66, 3);
  EXPECT_NEAR(GetBValue(c), 0x99, 3);
  // ".png" loads nothing: the name is taken and the image held keeps its size.
  dir.Put("other.png", "not read");
  m->SetMapImgFile(dir.U("other.png"));
  EXPECT_EQ(m->MapImgFile(), dir.U("other.png"));
  EXPECT_EQ(m->MapImgWidth(), 40);
  // A missing file empties the map.
  m->SetMapImgFile(dir.U("missing.bmp"));
  // Unlike the unsupported extension above, where the new name was kept, a missing file clears the
  // name along with the image.
  EXPECT_EQ(m->MapImgFile(), u"");
  EXPECT_EQ(m->MapImgWidth(), 0);
  EXPECT_EQ(m->MapImgHeight(), 0);
}

TEST_F(GeoMapControl, ImageRequestRedirectsTheFileButKeepsTheName) {
  auto m = NewMap();
  String asked;
  // FileName is passed by reference: what the handler writes there decides which file is read,
  // while the property keeps the name that was asked for. The width of 40 can only come from the
  // fixture.
  m->OnMapImageRequest = [&](TObject*, String& FileName) {
    asked = FileName;
    FileName = Fixture("redblue40x30.bmp");
  };
  m->SetMapImgFile(u"/nowhere/alias.bmp");
  EXPECT_EQ(asked, u"/nowhere/alias.bmp");
  EXPECT_EQ(m->MapImgFile(), u"/nowhere/alias.bmp");
  EXPECT_EQ(m->MapImgWidth(), 40);
}

TEST_F(GeoMapControl, PixelLimitLoadsThreeMillionAndRefusesOneMoreWithNothingChanged) {
  test::TempDir dir;
  auto m = NewMap();
  m->SetSuppressPaint(true);
  // 3000 x 1000 is exactly 3000000 pixels, so the limit itself is still allowed.
  m->SetMapImgFile(WriteBitmap(dir, "limit.bmp", 3000, 1000));
  EXPECT_EQ(m->MapImgWidth(), 3000);
  // The map before: the red and blue image seen from (3, 4).
  m->SetMapImgFile(Fixture("redblue40x30.bmp"));
  // A successful load resets the view to (0, 0), so a view other than that shows whether the
  // refused load touched it.
  m->SetTopLeft({3, 4});
  const String big = WriteBitmap(dir, "big.bmp", 853, 3517);  // 3000001 pixels
  KYT_EXPECT_RAISES(m->SetMapImgFile(big), EKYTGeoMapError,
                    u"Component \"Map1\": Cannot use map image, maximum of 3000000 pixels "
                    u"exceeded (size of map is 853 x 3517)");
  EXPECT_EQ(m->MapImgFile(), Fixture("redblue40x30.bmp"));
  EXPECT_EQ(m->MapImgWidth(), 40);
  EXPECT_EQ(m->MapImgHeight(), 30);
  EXPECT_EQ(m->TopLeft(), (TPoint{3, 4}));
  // The bitmap is checked apart from MapImgWidth, because the stored size and the pixels could
  // otherwise get out of step after a refusal.
  EXPECT_EQ(m->MapBitmap().Width(), 40);  // the old pixels, not the refused image's
  EXPECT_EQ(m->MapBitmap().GetPixel(0, 0), clRed);
  TBitmap tooLarge(853, 3517, pf1bit);
  KYT_EXPECT_RAISES(m->SetMapBitmap(tooLarge), EKYTGeoMapError,
                    u"Component \"Map1\": Cannot use map image, maximum of 3000000 pixels "
                    u"exceeded (size of map is 853 x 3517)");
  EXPECT_EQ(m->MapBitmap().Width(), 40);
  TBitmap ok(30, 20);
  m->SetMapBitmap(ok);
  // A bitmap handed over in memory has no file, so the name becomes this placeholder and the
  // fixture's name is dropped.
  EXPECT_EQ(m->MapImgFile(), u"$unknown$");
  EXPECT_EQ(m->MapImgWidth(), 30);
}

TEST_F(GeoMapControl, ResizeMapScalesImageAndReferencePixels) {
  auto m = NewMap();
  m->SetSuppressPaint(true);
  m->SetMapImgFile(Fixture("redblue40x30.bmp"));
  m->SetCalibModel(cmEquiRect);
  // The three points give one degree of longitude per 20 columns and one degree of latitude per 30
  // rows.
  m->AddCalibPoint(50.0, 10.0, 0, 0);
  m->AddCalibPoint(50.0, 11.0, 20, 0);
  m->AddCalibPoint(49.0, 10.0, 0, 30);
  m->SetAntiAlias(false);
  // The argument's type picks the overload: a Double is a scale factor, an Integer is the wanted
  // length of the longer edge in pixels. That is why the calls below spell out Integer{40} and
  // Integer{0}.
  m->ResizeMap(0.5);
  EXPECT_EQ(m->MapImgWidth(), 20);
  EXPECT_EQ(m->MapImgHeight(), 15);
  // CalQuads counts from 0, so index 1 is the second point added; its column 20 is halved to 10.
  EXPECT_EQ(m->CalibData().CalQuads[1].MapX, 10);
  EXPECT_EQ(m->CalibData().CalQuads[2].MapY, 15);
  EXPECT_EQ(m->MapBitmap().GetPixel(2, 2), clRed);
  EXPECT_EQ(m->MapBitmap().GetPixel(17, 12), clBlue);
  Boolean valid = false;
  // After halving, a degree spans 10 columns, so column 10 is longitude 11. A fit still based on
  // the old pixels would give 10.5.
  EXPECT_NEAR(m->CalcLongitude(10, 0, valid), 11.0, 1e-12);  // refitted
  // The longer edge to 40 pixels: factor 2.
  m->ResizeMap(Integer{40});
  EXPECT_EQ(m->MapImgWidth(), 40);
  EXPECT_EQ(m->MapImgHeight(), 30);
  // Factors that are not above 0 or not finite change nothing.
  for (Double bad : {0.0, -2.0, std::nan("")}) m->ResizeMap(bad);
  EXPECT_EQ(m->MapImgWidth(), 40);
  m->ResizeMap(Integer{0});
  EXPECT_EQ(m->MapImgWidth(), 40);
}

TEST_F(GeoMapControl, ResizeMapAppliesThePixelLimitToItsResult) {
  auto m = NewMap();
  m->SetSuppressPaint(true);
  // The source has exactly 3000000 pixels and is accepted, so the error below can only come from
  // the enlarged size.
  TBitmap b(2000, 1500, pf1bit);
  m->SetMapBitmap(b);
  KYT_EXPECT_RAISES(m->ResizeMap(9.0), EKYTGeoMapError,
                    u"Component \"Map1\": Cannot use map image, maximum of 3000000 pixels "
                    u"exceeded (size of map is 18000 x 13500)");
  EXPECT_EQ(m->MapImgWidth(), 2000);
  EXPECT_EQ(m->MapBitmap().Width(), 2000);
  // Without an image the longer edge has nothing to divide.
  auto e = NewMap();
  e->ResizeMap(Integer{100});
  EXPECT_EQ(e->MapImgWidth(), 0);
}

TEST_F(GeoMapControl, PositionInMapEdgesAndOrientation) {
  // Each corner is given as latitude, then longitude: the box covers 40 to 50 by 10 to 20. Only
  // its interior counts as inside.
  TCornerArray rect{};
  rect[gcoTopLeft] = {50, 10};
  rect[gcoBottomLeft] = {40, 10};
  rect[gcoBottomRight] = {40, 20};
  rect[gcoTopRight] = {50, 20};
  EXPECT_TRUE(PositionInMap(45, 15, rect));
  EXPECT_FALSE(PositionInMap(50, 15, rect));  // on the top edge
  EXPECT_FALSE(PositionInMap(45, 10, rect));  // on the left edge
  EXPECT_FALSE(PositionInMap(40, 20, rect));  // a corner
  EXPECT_FALSE(PositionInMap(55, 15, rect));
  // Swapping the second and fourth entries walks the corners in the opposite direction, which must
  // not change the answer.
  TCornerArray reversed{rect[0], rect[3], rect[2], rect[1]};
  EXPECT_TRUE(PositionInMap(45, 15, reversed));
  // All four corners coincide at (0, 0), so there is no area for a position to lie in.
  EXPECT_FALSE(PositionInMap(45, 15, TCornerArray{}));  // degenerate
}

// The X values tell the rounding rules apart: rounding halves away from zero would give 13 instead
// of 12 and 1 instead of 0. The Y values, from 3.5 and 1.5, come out the same under both rules.
TEST_F(GeoMapControl, ControlAndMapPixelsRoundHalvesToEven) {
  auto m = NewMap();
  m->SetSuppressPaint(true);
  m->SetMagnification(2);
  m->SetTopLeft({10, 20});
  // 5 / 2 = 2.5 -> 2, 7 / 2 = 3.5 -> 4.
  EXPECT_EQ(m->ControlToMapImage({5, 7}), (TPoint{12, 24}));
  m->SetMagnification(0.5);
  // (11 - 10) * 0.5 = 0.5 -> 0, (23 - 20) * 0.5 = 1.5 -> 2.
  EXPECT_EQ(m->MapImageToControl({11, 23}), (TPoint{0, 2}));
}

TEST_F(GeoMapControl, BringLocationToCenterStaysInsideTheImage) {
  auto m = NewMap();
  m->SetSuppressPaint(true);
  // At magnification 1 half the window is 50 x 40 pixels, so the view's corner can range from (0,
  // 0) to (900, 720) on the 1000 x 800 image.
  m->SetBounds(0, 0, 100, 80);
  TBitmap b(1000, 800);
  m->SetMapBitmap(b);
  m->SetCalibModel(cmEquiRect);
  // latitude = 50 - y / 100, longitude = 10 + x / 100.
  m->AddCalibPoint(50.0, 10.0, 0, 0);
  m->AddCalibPoint(50.0, 11.0, 100, 0);
  m->AddCalibPoint(49.0, 10.0, 0, 100);
  // The corner is the pixel less half the window: 500 - 50 = 450 and 400 - 40 = 360.
  m->BringLocationToCenter(46, 15);  // pixel (500, 400)
  EXPECT_EQ(m->TopLeft(), (TPoint{450, 360}));
  // Longitude 19.99 is column 999, which would put the corner at 949, so it is held at 900.
  m->BringLocationToCenter(46, 19.99);  // near the right edge: 1000 - 2 * 50
  EXPECT_EQ(m->TopLeft().X, 900);
  // Longitude 10.01 is column 1; 1 - 50 is negative, so the corner stops at 0.
  m->BringLocationToCenter(46, 10.01);  // near the left edge
  EXPECT_EQ(m->TopLeft().X, 0);
  m->BringMapPixelToCenter({990, 790});  // clamped by PanMapToFillWindow
  EXPECT_EQ(m->TopLeft(), (TPoint{900, 720}));
}

TEST_F(GeoMapControl, AssignCopiesLandmarksInBlocksOfAThousand) {
  // 1000 landmarks fill one block exactly and 1001 need a second, which brings the capacity to
  // 2000.
  for (const Integer n : {1000, 1001}) {
    SCOPED_TRACE(n);
    auto a = NewMap();
    a->SetSuppressPaint(true);
    for (Integer i = 0; i < n; ++i) a->AddLandMark(i, -i, 0);
    a->SetCalibModel(cmEquiRect);
    a->SetCaption(u"source");
    auto b = NewMap();
    b->Assign(a.get());
    EXPECT_EQ(b->NumLandMarks(), n);
    EXPECT_EQ(b->LandMarkCapacity(), n == 1000 ? 1000 : 2000);
    // LandMarkData counts from 1 while the loop starts at 0, so landmark n carries latitude n - 1.
    // Checking the last one shows that the copy did not stop at the block boundary.
    EXPECT_EQ(b->LandMarkData(n).Latitude, n - 1);
    EXPECT_EQ(b->CalibModel(), cmEquiRect);
    EXPECT_EQ(b->Caption(), u"source");
    // The target never set this itself, so Assign copies the painting switch too; such a copy
    // stays unpainted until it is switched back.
    EXPECT_TRUE(b->SuppressPaint());
  }
}

TEST_F(GeoMapControl, RenameMapImgKeepsFolderAndExtension) {
  test::TempDir dir;
  // The test works on a copy because the rename moves the file on disk.
  std::filesystem::copy_file(StringToUtf8(Fixture("redblue40x30.bmp")), dir.Path("old.bmp"));
  auto m = NewMap();
  m->SetSuppressPaint(true);
  m->SetMapImgFile(dir.U("old.bmp"));
  // Only the base name "new" is used; the folder and the extension given are dropped in favour of
  // those of the current file.
  EXPECT_TRUE(m->RenameMapImg(u"/elsewhere/new.jpg"));
  EXPECT_EQ(m->MapImgFile(), dir.U("new.bmp"));
  EXPECT_TRUE(FileExists(dir.U("new.bmp")));
  EXPECT_FALSE(FileExists(dir.U("old.bmp")));
  // An existing other file is not overwritten.
  dir.Put("taken.bmp", "keep");
  EXPECT_FALSE(m->RenameMapImg(u"taken"));
  EXPECT_EQ(dir.Get("taken.bmp"), "keep");
  EXPECT_FALSE(m->RenameMapImg(u""));
  auto e = NewMap();
  // A map without an image file has nothing to rename and reports false, as an empty name does.
  EXPECT_FALSE(e->RenameMapImg(u"x"));
}

TEST_F(GeoMapControl, PaintShowsTheImageWindowInsideTheFrame) {
  auto m = NewMap();
  m->SetBounds(0, 0, 30, 20);
  m->SetMapImgFile(Fixture("redblue40x30.bmp"));
  // The 30 x 20 window then covers image columns 10 to 39 and rows 5 to 24, so both colours are in
  // view.
  m->SetTopLeft({10, 5});
  // Control pixel (x, y) shows image pixel (x + 10, y + 5): red below column 20, blue from it;
  // the simple frame is a black outline of the control.
  const TBitmap& img = m->InternalImage();
  for (Integer y = 0; y < 20; ++y)
    for (Integer x = 0; x < 30; ++x) {
      const bool frame = x == 0 || y == 0 || x == 29 || y == 19;
      const TColor want = frame ? clBlack : (x + 10 < 20 ? clRed : clBlue);
      // ASSERT ends the test at the first wrong pixel instead of reporting hundreds. The internal
      // image and the canvas are both compared, since the painting has to reach each of them.
      ASSERT_EQ(img.GetPixel(x, y), want) << x << "," << y;
      ASSERT_EQ(m->Canvas().Pixels(x, y), want) << x << "," << y;
    }
  SaveCanvasAsPng(m->Canvas(), Utf8ToString(std::string(KYT_BINARY_DIR) + "/geomap_paint.png"));
}

TEST_F(GeoMapControl, EmptyMapShowsTheMessageOnTheBackground) {
  auto m = NewMap();
  m->SetBounds(0, 0, 120, 40);
  m->SetColorBackGnd(clWhite);
  m->SetFrameStyle(fsNone);
  const TBitmap& img = m->InternalImage();
  // Only the text, drawn from (10, 10) in black, differs from the background.
  Integer dark = 0;
  // The box starts inside out, with its left and top at the far edges, so the first dark pixel
  // sets all four sides through min and max.
  TRect box{120, 40, 0, 0};
  TPoint first{-1, -1};
  for (Integer y = 0; y < 40; ++y)
    for (Integer x = 0; x < 120; ++x)
      if (img.GetPixel(x, y) != clWhite) {
        // The first dark pixel is kept as a probe: it is known to belong to the text and is read
        // again after the message changes.
        if (dark++ == 0) first = {x, y};
        box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x),
               std::max(box.Bottom, y)};
      }
  EXPECT_GT(dark, 20);
  EXPECT_GE(box.Left, 10);
  EXPECT_GE(box.Top, 10);
  SaveCanvasAsPng(m->Canvas(), Utf8ToString(std::string(KYT_BINARY_DIR) + "/geomap_empty.png"));
  // Suppressed painting draws nothing; switching it back repaints once.
  m->SetSuppressPaint(true);
  // While painting is suppressed the new empty message changes only the property; the image still
  // shows the old text at the probe.
  m->SetEmptyMsg(u"");
  EXPECT_NE(img.GetPixel(first.X, first.Y), clWhite);
  m->SetSuppressPaint(false);
  // img is a reference, so it shows the repaint without being fetched again.
  EXPECT_EQ(img.GetPixel(first.X, first.Y), clWhite);
}

TEST_F(GeoMapControl, CopiesAndPrints) {
  test::TempDir dir;
  auto m = NewMap();
  m->SetBounds(0, 0, 30, 20);
  m->SetFrameStyle(fsNone);
  m->SetMapImgFile(Fixture("redblue40x30.bmp"));
  // The framed copy of the control: black outline at 1 and Width - 2, the image inside.
  m->CopyToClipboard();
  TBitmap clip;
  clip.Assign(&Clipboard());
  ASSERT_EQ(clip.Width(), 30);
  EXPECT_EQ(clip.GetPixel(1, 1), clBlack);
  EXPECT_EQ(clip.GetPixel(28, 10), clBlack);
  EXPECT_EQ(clip.GetPixel(5, 5), clRed);
  EXPECT_EQ(clip.GetPixel(25, 5), clBlue);
  // The whole image at magnification 1.
  m->CopyEntireMapToClipboard();
  clip.Assign(&Clipboard());
  EXPECT_EQ(clip.Width(), 40);
  EXPECT_EQ(clip.Height(), 30);
  EXPECT_EQ(clip.GetPixel(38, 28), clBlue);
  // A window from (15, 0) at magnification 2 into a bitmap at (1, 2): columns 15..19 red.
  TBitmap dest(4, 4);
  // The 4 x 4 bitmap grows to hold offset plus window: 1 + 20 = 21 by 2 + 10 = 12.
  m->CopyToBMP(dest, {15, 0}, 2.0, 1, 2, 20, 10);
  EXPECT_EQ(dest.Width(), 21);
  EXPECT_EQ(dest.Height(), 12);
  // Each image column takes two pixels, so columns 15 to 19 fill window pixels 0 to 9 and blue
  // column 20 starts at pixel 10.
  EXPECT_EQ(dest.GetPixel(1 + 9, 2 + 3), clRed);
  EXPECT_EQ(dest.GetPixel(1 + 10, 2 + 3), clBlue);
  EXPECT_EQ(m->TopLeft(), (TPoint{0, 0}));  // the view is unchanged
  EXPECT_EQ(m->Magnification(), 1.0);
  Integer w = 0, h = 0;
  // The scale is a percentage: 40 x 250 / 100 = 100 and 30 x 250 / 100 = 75.
  m->CalcExtentsOfPrint(TRect{0, 0, 40, 30}, 250, w, h);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 75);
  m->CalcExtentsOfPrint(TRect{0, 0, 40, 30}, 0, w, h);
  EXPECT_EQ(w, 0);
  // One page with the view at 10 printer pixels per control pixel.
  SetPrinterOutputDir(dir.U());
  m->PrintIt(10);
  // The page list is indexed below, so the test must stop here if nothing was printed.
  ASSERT_EQ(Printer().PageFiles().size(), 1u);
  TPngImage page;
  page.LoadFromFile(Printer().PageFiles()[0]);
  // Page pixel 50 is control column 5, in the red half; 250 is column 25, in the blue half.
  EXPECT_EQ(page.GetPixel(50, 50), clRed);
  EXPECT_EQ(page.GetPixel(250, 50), clBlue);
  EXPECT_EQ(page.GetPixel(350, 50), clWhite);  // beyond the 300 x 200 print
  // The output folder is set outside the map and would outlast this test, so it is reset.
  SetPrinterOutputDir(u"");
}

TEST_F(GeoMapControl, SaveMapWritesCalibrationAndJpeg) {
  test::TempDir dir;
  auto m = NewMap();
  m->SetSuppressPaint(true);
  m->SetMapImgFile(Fixture("redblue40x30.bmp"));
  // The given extension is replaced: one call writes out.xml for the calibration and out.jpg for
  // the image, even though the source was a bitmap file.
  m->SaveMap(dir.U("out.map"), u"M1");
  // The control now holds the bare file name without its folder, the same name that the
  // calibration file records.
  EXPECT_EQ(m->MapImgFile(), u"out.jpg");
  EXPECT_TRUE(FileExists(dir.U("out.xml")));
  TJPEGImage jpeg;
  jpeg.LoadFromFile(dir.U("out.jpg"));
  EXPECT_EQ(jpeg.Width(), 40);
  EXPECT_NE(dir.Get("out.xml").find("map=\"out.jpg\""), std::string::npos);
}

TEST_F(GeoMapControl, ClearKeepsLandmarks) {
  auto m = NewMap();
  m->SetSuppressPaint(true);
  m->SetMapImgFile(Fixture("redblue40x30.bmp"));
  m->SetCalibModel(cmEquiRect);
  m->SetCaption(u"c");
  m->AddCalibPoint(1.0, 2.0, 3, 4);
  m->AddLandMark(1, 2, 3);
  m->Clear();
  EXPECT_EQ(m->CalibModel(), cmUndefined);
  EXPECT_EQ(m->CalibData().NumCalQuads, 0);
  EXPECT_EQ(m->Caption(), u"");
  EXPECT_EQ(m->MapImgFile(), u"");
  EXPECT_EQ(m->MapImgWidth(), 0);
  // Landmarks survive Clear, so code that wants a wholly empty map has to remove them separately.
  EXPECT_EQ(m->NumLandMarks(), 1);
}

}  // namespace
}  // namespace kyt
