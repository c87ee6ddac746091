// TGeoMap rendering: the image layer and its cache, the grid layer (graticules, UTM grid,
// calibration marks), landmarks with thinning and captions, the highlight, the event order and
// design time.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "carto/KYT_geomap.h"
#include "platform/graphics/canvas.h"
#include "platform/rtl/random.h"
#include "tests/carto/geomap_support.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using GeoMapRender = testing_util::ControlsTest;
using testing_util::ColorBox;
using testing_util::ColorPicture;
using testing_util::CountColor;
using testing_util::EquiRectMap;
using testing_util::EquiRectSpec;

// Rows of a picture of W x H pixels: '.' everywhere, then Mark(x, y) is set for the pixels
// the rule names.
template <class F>
std::vector<std::string> RuleMask(Integer W, Integer H, F&& Mark) {
  std::vector<std::string> rows(static_cast<std::size_t>(H), std::string(W, '.'));
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x) {
      const char c = Mark(x, y);
      if (c != 0) rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c;
    }
  return rows;
}

const TBitmap& Img(TGeoMap& m) {
  return m.InternalImage();
}

TEST_F(GeoMapRender, EquiRectGraticuleOnASmallMap) {
  // Latitude 3 - y / 10 and longitude x / 10 on 40 x 30 pixels: the span of 3 degrees gives
  // parallels 1 degree apart at 0, 1, 2 (rows 30, 20, 10; row 30 is below the control), the
  // span of 4 degrees meridians at 0, 1, 2, 3 (columns 0, 10, 20, 30). A parallel is a
  // polyline from x = 0 to x = 40, all of the control's columns; a meridian runs from
  // latitude 0 (row 30) up to 3 (row 0) and leaves out its last point, row 0.
  auto m = EquiRectMap();
  m->SetShowGraticule(sgLines);
  m->SetSuppressPaint(false);
  const auto want = RuleMask(40, 30, [](Integer x, Integer y) -> char {
    if (y == 10 || y == 20) return 'b';
    return (x % 10 == 0 && y >= 1) ? 'b' : 0;
  });
  EXPECT_EQ(ColorPicture(Img(*m), 40, 30, {{clWhite, '.'}, {0xFF0000, 'b'}}), want);
  // The control shows the same picture.
  EXPECT_EQ(ColorPicture(Desk().SurfaceOf(*m), 40, 30, {{clWhite, '.'}, {0xFF0000, 'b'}}), want);
  // The colour property repaints.
  m->SetColorGraticule(clRed);
  EXPECT_EQ(Img(*m).GetPixel(5, 10), clRed);
}

struct DensityCase {
  const char* Name;
  EquiRectSpec Spec;
  Double GratLineDist;
  std::vector<Integer> Rows;  // rows of the parallels in column 7 (no meridian there)
};

TEST_F(GeoMapRender, GraticuleDensityAndStart) {
  const DensityCase cases[] = {
      // Span 0.25 degrees (45 .. 45.25 over 30 rows): parallels 0.1 apart at 45.1 and 45.2,
      // rows (45.25 - v) x 120 = 18 and 6 (45.0 falls on row 30, below the control).
      {"span 0.25", {40, 30, 45.25, 0, 0.25 / 30, 40, 30}, 0, {6, 18}},
      // Span 3: one degree apart, rows 10 and 20.
      {"span 3", {40, 30, 3, 0, 0.1, 40, 30}, 0, {10, 20}},
      // Smallest latitude -12.3 (image rows 0 .. 30, control 40 rows): the parallels start at
      // -12 (truncation towards zero), rows (-9.3 - v) x 10 = 27, 17, 7; a start at -13 would
      // draw row 37 on the background below the image.
      {"start -12.3", {40, 30, -9.3, 0, 0.1, 40, 40}, 0, {7, 17, 27}},
      // A spacing set by GratLineDist: 0.5 degrees, rows 5, 10, 15, 20, 25.
      {"GratLineDist 0.5", {40, 30, 3, 0, 0.1, 40, 30}, 0.5, {5, 10, 15, 20, 25}},
  };
  for (const DensityCase& k : cases) {
    SCOPED_TRACE(k.Name);
    auto m = EquiRectMap(k.Spec);
    m->SetColorBackGnd(clYellow);
    m->SetShowGraticule(sgLines);
    m->SetGratLineDist(k.GratLineDist);
    m->SetSuppressPaint(false);
    std::vector<Integer> rows;
    for (Integer y = 0; y < k.Spec.CtrlH; ++y)
      if (Img(*m).GetPixel(7, y) == 0xFF0000) rows.push_back(y);
    EXPECT_EQ(rows, k.Rows);
  }
}

// The calibration-point mark at (cx, cy) by its rule: a cross from -8 to +7 along both axes
// and diamonds |dx| + |dy| = 8 and 10 in the mark colour, |dx| + |dy| = 9 in white.
char MarkPixel(Integer x, Integer y, Integer cx, Integer cy) {
  const Integer dx = x - cx, dy = y - cy, d = std::abs(dx) + std::abs(dy);
  if (d == 9) return 'w';
  if (d == 8 || d == 10) return 'r';
  if ((dy == 0 && dx >= -8 && dx <= 7) || (dx == 0 && dy >= -8 && dy <= 7)) return 'r';
  return 0;
}

// The marks at Centres drawn in this order on white: 'r' for the mark colour; the white
// diamond clears what earlier marks drew there.
std::vector<std::string> MarksPicture(Integer W, Integer H, const std::vector<TPoint>& Centres) {
  auto rows = RuleMask(W, H, [](Integer, Integer) -> char { return 0; });
  for (const TPoint& c : Centres)
    for (Integer y = 0; y < H; ++y)
      for (Integer x = 0; x < W; ++x)
        if (char k = MarkPixel(x, y, c.X, c.Y))
          rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = k == 'w' ? '.' : k;
  return rows;
}

TEST_F(GeoMapRender, ParabolicLinesAndCalibrationMarks) {
  auto m = EquiRectMap();
  m->SetCalibModel(cmParabolicIp);
  // A parallel through three points on row 5 fits the parabola y = 5 and is traced across the
  // window; a meridian of two points shows its marks (one is off the control) and no curve.
  m->AddCalibPoint(gtlParallel, 2.5, 0, 5);
  m->AddCalibPoint(gtlParallel, 2.5, 20, 5);
  m->AddCalibPoint(gtlParallel, 2.5, 60, 5);
  m->AddCalibPoint(gtlMeridian, 2.0, 20, 18);
  m->AddCalibPoint(gtlMeridian, 2.0, 200, 200);
  m->SetShowGraticule(sgLines);
  m->SetSuppressPaint(false);
  const std::vector<std::pair<TColor, char>> keys = {
      {clWhite, '.'}, {0xFF0000, 'b'}, {0x0000FF, 'r'}};
  EXPECT_EQ(ColorPicture(Img(*m), 40, 30, keys),
            RuleMask(40, 30, [](Integer, Integer y) -> char { return y == 5 ? 'b' : 0; }));
  // Only the marks, in drawing order: the parallel's points (0, 5), (20, 5), (60, 5), then
  // the meridian's (20, 18) and (200, 200).
  m->SetShowGraticule(sgPoints);
  EXPECT_EQ(ColorPicture(Img(*m), 40, 30, {{clWhite, '.'}, {0x0000FF, 'r'}}),
            MarksPicture(40, 30, {{0, 5}, {20, 5}, {60, 5}, {20, 18}, {200, 200}}));
  EXPECT_EQ(Img(*m).GetPixel(20 + 10, 18), 0x0000FF);
  // sgPointsAndLines: the curve, then the marks over it; the white diamond cuts the curve.
  m->SetShowGraticule(sgPointsAndLines);
  EXPECT_EQ(Img(*m).GetPixel(35, 5), 0xFF0000);
  EXPECT_EQ(Img(*m).GetPixel(30, 5), 0x0000FF);
  EXPECT_EQ(Img(*m).GetPixel(9, 5), clWhite);
}

TEST_F(GeoMapRender, CalibrationMarksOfQuadModels) {
  // sgPoints marks every quad; the quads of EquiRectMap sit on the image corners, so each mark
  // shows one quarter.
  auto m = EquiRectMap();
  m->SetShowGraticule(sgPoints);
  m->SetSuppressPaint(false);
  EXPECT_EQ(ColorPicture(Img(*m), 40, 30, {{clWhite, '.'}, {0x0000FF, 'r'}}),
            MarksPicture(40, 30, {{0, 0}, {0, 30}, {40, 30}, {40, 0}}));
  // sgPointsAndUTMGrid marks quads only under cmUTM.
  m->SetShowGraticule(sgPointsAndUTMGrid);
  EXPECT_EQ(CountColor(Img(*m), 40, 30, 0x0000FF), 0);
}

TEST_F(GeoMapRender, UTMGridOnAUTMCalibratedMap) {
  // Zone 33 north: eastings 500000 .. 504000 over 40 columns, northings 5003000 .. 5000000
  // over 30 rows, 100 m per pixel. The corners' positions, from PROJ 9:
  //   echo "500000 5000000" | cs2cs +proj=utm +zone=33 +datum=WGS84 +to +proj=latlong
  //     +datum=WGS84 -f %.9f   ->  15.000000000 45.153477183
  //   (504000 5003000 -> 15.050911647 45.180470824)
  auto m = std::make_unique<TGeoMap>();
  m->SetName(u"Map1");
  m->SetSuppressPaint(true);
  m->SetBounds(0, 0, 40, 30);
  m->SetFrameStyle(fsNone);
  m->SetColorBackGnd(clYellow);
  TBitmap img(40, 30, pf24bit);
  m->SetMapBitmap(img);
  m->SetCalibModel(cmUTM);
  m->SetUTMZone(33);
  for (auto [e, n] : {std::pair{500000.0, 5003000.0}, std::pair{500000.0, 5000000.0},
                      std::pair{504000.0, 5000000.0}, std::pair{504000.0, 5003000.0}})
    m->AddCalibPoint(n, e, 33, hemiNorth, static_cast<Integer>((e - 500000) / 100),
                     static_cast<Integer>((5003000 - n) / 100));
  const TCornerArray& k = m->CalibData().Corners;
  EXPECT_NEAR(k[gcoBottomLeft].Latit, 45.153477183, 1e-8);
  EXPECT_NEAR(k[gcoBottomLeft].Longit, 15.0, 1e-8);
  EXPECT_NEAR(k[gcoTopRight].Latit, 45.180470824, 1e-8);
  EXPECT_NEAR(k[gcoTopRight].Longit, 15.050911647, 1e-8);
  // Automatic spacing: the northing span 3000 m / 10 = 300, Round125 -> 500 m. Lines of
  // constant northing every 500 m: rows 0, 5, ..., 25 (5000000 is row 30, off the control);
  // of constant easting from 500000 below 504000: columns 5, ..., 35. The easting line on the
  // image's left edge meets the clip box only in its corner (ClipBox takes the left edge's hit
  // (0, 0) and the bottom edge's, the same point) and draws nothing.
  m->SetShowGraticule(sgUTMGrid);
  m->SetSuppressPaint(false);
  const auto want = RuleMask(40, 30, [](Integer x, Integer y) -> char {
    return (y % 5 == 0 || (x % 5 == 0 && x > 0)) ? 'b' : 0;
  });
  EXPECT_EQ(ColorPicture(Img(*m), 40, 30, {{clWhite, '.'}, {0xFF0000, 'b'}}), want);
  // UTMGridDist 1000: rows 0, 10, 20 and columns 10, 20, 30.
  m->SetUTMGridDist(1000);
  EXPECT_EQ(ColorPicture(Img(*m), 40, 30, {{clWhite, '.'}, {0xFF0000, 'b'}}),
            RuleMask(40, 30, [](Integer x, Integer y) -> char {
              return (y % 10 == 0 || (x % 10 == 0 && x > 0)) ? 'b' : 0;
            }));
  // Panned by 10 image columns: the lines stop at the image's right edge (control column 29)
  // and do not run on over the background.
  m->SetTopLeft({10, 0});
  EXPECT_EQ(ColorPicture(Img(*m), 40, 30, {{clWhite, '.'}, {0xFF0000, 'b'}, {clYellow, 'y'}}),
            RuleMask(40, 30, [](Integer x, Integer y) -> char {
              if (x >= 30) return 'y';
              return (y % 10 == 0 || x % 10 == 0) ? 'b' : 0;
            }));
  // sgPointsAndUTMGrid adds the marks of the quads (the one at image (0, 0) is now off the
  // control, the one at (40, 0) at control column 30).
  m->SetTopLeft({0, 0});
  m->SetShowGraticule(sgPointsAndUTMGrid);
  EXPECT_EQ(Img(*m).GetPixel(0, 8), 0x0000FF);  // the mark's cross below (0, 0)
}

TEST_F(GeoMapRender, GridLoopsEndOnDegenerateExtents) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  // Equal corners: no parallels or meridians.
  {
    auto m = EquiRectMap();
    TCalibData d = m->CalibData();
    for (TCoords& c : d.Corners) c = {45, 7};
    m->SetCalibData(d);
    m->SetShowGraticule(sgLines);
    m->SetSuppressPaint(false);
    EXPECT_EQ(CountColor(Img(*m), 40, 30, 0xFF0000), 0);
    // A span far below the spacing of doubles at 45 degrees: the density grows to 10^14 and
    // 1 / D no longer advances the value; the loop stops after one line.
    d.Corners[gcoTopLeft].Latit = d.Corners[gcoTopRight].Latit = 45 + 1e-13;
    m->SetCalibData(d);
    m->Paint();
    // Not finite extents draw nothing.
    d.Corners[gcoTopLeft].Latit = HUGE_VAL;
    d.Corners[gcoBottomLeft].Longit = std::nan("");
    m->SetCalibData(d);
    m->Paint();
  }
  // A spacing of 1E-300 degrees: at most 10^4 lines per axis.
  {
    auto m = EquiRectMap();
    m->SetShowGraticule(sgLines);
    m->SetGratLineDist(1e-300);
    EXPECT_EQ(m->GratLineDist(), 1e-300);
    m->SetSuppressPaint(false);
  }
  // The parabola of a calibration line at a magnification of 1E-9, taken as the least one,
  // 40 / 2^29: 2^29 map columns across the window, traced in at most 10^6 steps.
  {
    auto m = EquiRectMap();
    m->SetCalibModel(cmParabolicIp);
    for (Integer x : {0, 20, 39}) m->AddCalibPoint(gtlParallel, 2.5, x, 5);
    m->SetShowGraticule(sgLines);
    m->SetMagnification(1e-9);
    m->SetSuppressPaint(false);
  }
  // The image without the cache at a magnification of 1E-4: only the image's pixels in the
  // window are read (the window covers 4 x 10^5 map columns).
  {
    auto m = EquiRectMap();
    m->SetCacheMagLimit(0);
    m->SetMagnification(1e-4);
    m->SetSuppressPaint(false);
  }
  // A UTM map whose corners share one northing: no grid.
  {
    auto m = EquiRectMap();
    m->SetCalibModel(cmUTM);
    m->SetUTMZone(33);
    for (Integer x : {0, 20, 39})
      m->AddCalibPoint(5000000.0 + x, 500000.0 + x, 33, hemiNorth, x, x);
    TCalibData d = m->CalibData();
    for (TCoords& c : d.Corners) c = {45, 15};
    m->SetCalibData(d);
    m->SetShowGraticule(sgUTMGrid);
    m->SetSuppressPaint(false);
    EXPECT_EQ(CountColor(Img(*m), 40, 30, 0xFF0000), 0);
  }
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(60));
}

TEST_F(GeoMapRender, DesignTimeShowsTheEmptyMessageOnly) {
  auto m = EquiRectMap();
  // A red image, a graticule and a landmark: none of them shows at design time.
  TBitmap red(40, 30, pf24bit);
  red.Canvas().Brush().SetColor(clRed);
  red.Canvas().FillRect(TRect{0, 0, 40, 30});
  m->MapBitmap().Assign(&red);
  m->SetShowGraticule(sgLines);
  m->AddLandMark(1.5, 2, 0);
  m->SetColorBackGnd(clYellow);
  m->SetDesigning(true);
  m->SetFrameStyle(fsSimple);
  m->SetSuppressPaint(false);
  const TBitmap& b = Img(*m);
  EXPECT_EQ(CountColor(b, 40, 30, clRed), 0);
  EXPECT_EQ(CountColor(b, 40, 30, 0xFF0000), 0);
  // The frame in black around the control; inside it the background and, from (10, 10) on,
  // the message (its glyph edges blended into the background).
  Integer textPixels = 0;
  for (Integer y = 0; y < 30; ++y)
    for (Integer x = 0; x < 40; ++x) {
      const TColor c = b.GetPixel(x, y);
      if (x == 0 || y == 0 || x == 39 || y == 29)
        EXPECT_EQ(c, clBlack) << x << "," << y;
      else if (x < 10 || y < 10)
        EXPECT_EQ(c, clYellow) << x << "," << y;
      else
        textPixels += c != clYellow;
    }
  EXPECT_GT(textPixels, 20);
}

// ---- the image cache ----

// The 4 x 4 test image: pixel (x, y) in RGB(64 x, 64 y, Blue) — neighbours differ by 64, so
// an area average and a nearest pixel are far apart.
std::unique_ptr<TBitmap> Pattern(Integer Blue) {
  auto b = std::make_unique<TBitmap>(4, 4, pf24bit);
  for (Integer y = 0; y < 4; ++y)
    for (Integer x = 0; x < 4; ++x) b->Canvas().SetPixels(x, y, RGB(64 * x, 64 * y, Blue));
  return b;
}

// The 2 x 2 halving of Pattern by the area average (each output pixel the mean of a 2 x 2
// block: red 64 (2i) + 32, green 64 (2j) + 32) or by the nearest pixel (the centre of the
// covered interval [2i, 2i + 2) is 2i + 1: red 64 (2i + 1), green 64 (2j + 1)).
TColor Halved(Integer i, Integer j, Integer Blue, bool Average) {
  const Integer off = Average ? 32 : 64;
  return RGB(128 * i + off, 128 * j + off, Blue);
}

// Each channel within 8 (the internal image holds 5 bits per channel).
bool Near(TColor a, TColor b) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= 8 && std::abs(GetGValue(a) - GetGValue(b)) <= 8 &&
         std::abs(GetBValue(a) - GetBValue(b)) <= 8;
}

void ExpectHalved(TGeoMap& m, Integer Blue, bool Average) {
  for (Integer j = 0; j < 2; ++j)
    for (Integer i = 0; i < 2; ++i)
      EXPECT_PRED2(Near, Img(m).GetPixel(i, j), Halved(i, j, Blue, Average)) << i << "," << j;
  // Beyond the halved image: the background.
  EXPECT_EQ(Img(m).GetPixel(3, 3), clLime);
}

TEST_F(GeoMapRender, ImageCacheBelowTheLimit) {
  auto m = EquiRectMap({4, 4, 3, 0, 0.1, 4, 4});
  m->SetColorBackGnd(clLime);
  m->SetMapBitmap(*Pattern(0));
  m->SetMagnification(0.5);
  m->SetSuppressPaint(false);
  ExpectHalved(*m, 0, true);
  // The image itself changes behind the control's back: a second rendering copies the cache
  // made before, it does not scale the image again.
  m->MapBitmap().Assign(Pattern(200).get());
  m->Paint();
  ExpectHalved(*m, 0, true);
  // AntiAlias off rebuilds the cache, by the nearest pixel.
  m->SetAntiAlias(false);
  ExpectHalved(*m, 200, false);
}

TEST_F(GeoMapRender, ImageStretchedAtAndAboveTheLimit) {
  // At the limit (CacheMagLimit 0.5 = the magnification) there is no cache: every rendering
  // stretches the visible window of the image itself.
  auto m = EquiRectMap({4, 4, 3, 0, 0.1, 4, 4});
  m->SetColorBackGnd(clLime);
  m->SetMapBitmap(*Pattern(0));
  m->SetCacheMagLimit(0.5);
  m->SetMagnification(0.5);
  m->SetSuppressPaint(false);
  ExpectHalved(*m, 0, true);
  m->MapBitmap().Assign(Pattern(100).get());
  m->Paint();
  ExpectHalved(*m, 100, true);
  m->SetAntiAlias(false);
  ExpectHalved(*m, 100, false);
  // Above the limit, magnified: each image pixel becomes a 2 x 2 block.
  m->SetMagnification(2);
  for (Integer y = 0; y < 4; ++y)
    for (Integer x = 0; x < 4; ++x)
      EXPECT_PRED2(Near, Img(*m).GetPixel(x, y), RGB(64 * (x / 2), 64 * (y / 2), 100));
}

// ---- views at the edges of the range ----

struct ViewStep {
  const char* Name;
  char Kind;  // 'm' Magnification, 't' TopLeft, 'c' BringMapPixelToCenter, 'h' ZoomHistory(0)
  Double Mag;
  TPoint Point;
  Double WantMag;
  TPoint WantTopLeft;
};

TEST_F(GeoMapRender, ViewSettersKeepTheViewWhereTheMapCanBeReached) {
  // A white 40 x 30 image in a 40 x 30 control on a grey background, painted at every step.
  // The least magnification is 40 / 2^29; TopLeft.X stays within Min(0, 1 - Ceil(40 / Mag))
  // .. 39 and Y within Min(0, 1 - Ceil(30 / Mag)) .. 29.
  auto m = EquiRectMap();
  m->SetSuppressPaint(false);
  const Double least = 40.0 / 536870912.0;
  const ViewStep steps[] = {
      {"far right and down", 't', 0, {2000000000, 2000000000}, 1, {39, 29}},
      {"far left and up", 't', 0, {-2000000000, -2000000000}, 1, {-39, -29}},
      {"Integer ends", 't', 0, {INT32_MIN, INT32_MAX}, 1, {-39, 29}},
      // The window shrinks to 16 x 12 image pixels: X from 1 - 16, Y from 1 - 12.
      {"magnified", 'm', 2.5, {}, 2.5, {-15, 29}},
      {"magnified, up", 't', 0, {-100, -100}, 2.5, {-15, -11}},
      {"below the least", 'm', 1e-9, {}, least, {-15, -11}},
      {"the least, far off", 't', 0, {INT32_MIN, INT32_MIN}, least, {-536870911, -402653183}},
      // A window narrower than a pixel: TopLeft is an image pixel.
      {"huge", 'm', 1e300, {}, 1e300, {0, 0}},
      {"huge, right", 't', 0, {-5, 100}, 1e300, {0, 29}},
      // The centre at (INT_MIN, INT_MIN) - 20 (in exact arithmetic), then confined.
      {"centre far off", 'c', 1, {INT32_MIN, INT32_MIN}, 1, {0, 0}},
  };
  for (const ViewStep& k : steps) {
    SCOPED_TRACE(k.Name);
    if (k.Kind == 'm') m->SetMagnification(k.Mag);
    if (k.Kind == 't') m->SetTopLeft(k.Point);
    if (k.Kind == 'c') {
      m->SetMagnification(k.Mag);
      m->BringMapPixelToCenter(k.Point);
    }
    EXPECT_EQ(m->Magnification(), k.WantMag);
    EXPECT_EQ(m->TopLeft(), k.WantTopLeft);
  }
  // The zoom ring restores a view through the same range: a view pushed in a wider control.
  m->SetBounds(0, 0, 4000, 30);
  m->SetMagnification(1);
  m->SetTopLeft({-3000, 0});
  m->ZoomStateOnStack();
  m->SetBounds(0, 0, 40, 30);
  m->ZoomHistory(0);
  EXPECT_EQ(m->TopLeft(), (TPoint{-39, 0}));
  // What the last view shows: image pixel (39, 0) at control pixel (0, 0), the background on.
  m->SetColorBackGnd(clYellow);
  m->SetTopLeft({39, 0});
  EXPECT_EQ(Img(*m).GetPixel(0, 0), clWhite);
  EXPECT_EQ(CountColor(Img(*m), 40, 30, clWhite), 30);
  // Without an image nothing limits TopLeft.
  TGeoMap bare;
  bare.SetSuppressPaint(true);
  bare.SetTopLeft({2000000000, -2000000000});
  EXPECT_EQ(bare.TopLeft(), (TPoint{2000000000, -2000000000}));
  bare.SetMagnification(1e-9);
  EXPECT_EQ(bare.Magnification(), 500.0 / 536870912.0);  // the 500 x 400 control
}

struct ExtremeView {
  const char* Name;
  TPoint TopLeft;
  Double Mag;
  Double CacheLimit;
  // The image pixel that output pixel (x, y) shows, or none (the background).
  bool (*Shows)(Integer x, Integer y, Integer& ix, Integer& iy);
};

TEST_F(GeoMapRender, ImageAtAnyViewReadsOnlyTheVisiblePart) {
  // CopyToBMP renders the views it is given, beyond the range of the control's own views: an
  // 8 x 8 picture of the 4 x 4 pattern (lime background). Each image pixel covers Mag x Mag
  // output pixels from (ix - Left) x Mag; the masks are worked from that by hand.
  const ExtremeView views[] = {
      {"one image pixel fills the picture",
       {1, 2},
       1e300,
       2.0 / 3,
       [](Integer, Integer, Integer& ix, Integer& iy) {
         ix = 1;
         iy = 2;
         return true;
       }},
      {"magnified, the image's lower right",
       {2, 1},
       2,
       2.0 / 3,
       [](Integer x, Integer y, Integer& ix, Integer& iy) {
         ix = 2 + x / 2;
         iy = 1 + y / 2;
         return x < 4 && y < 6;
       }},
      {"the image inside the picture",
       {-3, -1},
       1,
       2.0 / 3,
       [](Integer x, Integer y, Integer& ix, Integer& iy) {
         ix = x - 3;
         iy = y - 1;
         return x >= 3 && x < 7 && y >= 1 && y < 5;
       }},
      {"far right and down",
       {2000000000, 2000000000},
       1,
       2.0 / 3,
       [](Integer, Integer, Integer&, Integer&) { return false; }},
      {"far left and up",
       {INT32_MIN, INT32_MIN},
       1,
       2.0 / 3,
       [](Integer, Integer, Integer&, Integer&) { return false; }},
      {"Integer ends, reduced without the cache",
       {INT32_MAX, INT32_MIN},
       0.7,
       0,
       [](Integer, Integer, Integer&, Integer&) { return false; }},
      {"a dot left of the picture",
       {INT32_MIN, 0},
       1e-9,
       0,
       [](Integer, Integer, Integer&, Integer&) { return false; }},
  };
  for (const ExtremeView& v : views) {
    SCOPED_TRACE(v.Name);
    auto m = EquiRectMap({4, 4, 3, 0, 0.1, 8, 8});
    m->SetColorBackGnd(clLime);
    m->SetMapBitmap(*Pattern(0));
    m->SetCacheMagLimit(v.CacheLimit);
    TBitmap out;
    m->CopyToBMP(out, v.TopLeft, v.Mag, 0, 0, 8, 8);
    ASSERT_EQ(out.Width(), 8);
    for (Integer y = 0; y < 8; ++y)
      for (Integer x = 0; x < 8; ++x) {
        Integer ix = 0, iy = 0;
        const TColor want = v.Shows(x, y, ix, iy) ? RGB(64 * ix, 64 * iy, 0) : clLime;
        EXPECT_PRED2(Near, out.GetPixel(x, y), want) << x << "," << y;
      }
  }
}

// ---- landmarks ----

TEST_F(GeoMapRender, LandmarkThinningAboveTheThreshold) {
  // The window is the whole map (latitude 0 .. 3, longitude 0 .. 4); (1.5, 2) lies in it,
  // (10, 10) outside (the affine model still gives it a pixel, so its event fires).
  auto m = EquiRectMap();
  Integer events = 0;
  m->OnDrawLandmark = [&](TObject*, bool& Handled, TCanvas&, TPoint, const TLandMark&) {
    ++events;
    Handled = true;
  };
  test::ScopedValue seed(RandSeed, 12345);
  auto add = [&](Integer n, Double lat, Double lon) {
    for (Integer i = 0; i < n; ++i) m->AddLandMark(lat, lon, 0);
  };
  // 30000 landmarks, 10000 in the window, threshold 20000: every one is drawn, and without a
  // random draw (p = 1).
  add(10000, 1.5, 2);
  add(20000, 10, 10);
  m->SetSuppressPaint(false);
  EXPECT_EQ(events, 30000);
  EXPECT_EQ(RandSeed, 12345);
  // 50000 landmarks, 40000 in the window: p = 20000 / 40000 = 0.5 for each. The number drawn
  // is binomial (n 50000, p 0.5): mean 25000, standard deviation 111.8; within 5 of them.
  m->SetSuppressPaint(true);
  m->RemoveAllLandMarks();
  add(40000, 1.5, 2);
  add(10000, 10, 10);
  events = 0;
  m->SetSuppressPaint(false);
  EXPECT_GT(events, 25000 - 559);
  EXPECT_LT(events, 25000 + 559);
  // A hidden class counts neither in the window nor among those drawn: 40000 of class 1
  // hidden leaves 10000 of class 0 (none in the window), all drawn.
  m->SetSuppressPaint(true);
  for (Integer i = 1; i <= 40000; ++i) {
    TLandMark lm = m->LandMarkData(i);
    lm.ClassFlag = 1;
    m->SetLandMarkData(i, lm);
  }
  m->SetLMClassVisible(1, false);
  events = 0;
  const Integer seedBefore = RandSeed;
  m->SetSuppressPaint(false);
  EXPECT_EQ(events, 10000);
  EXPECT_EQ(RandSeed, seedBefore);
}

TEST_F(GeoMapRender, LandmarkOnTheLeftEdgeAndHandled) {
  auto m = EquiRectMap();
  m->AddLandMark(1.5, 0, 0);    // control (0, 15): on the left edge
  m->AddLandMark(1.5, 0.1, 0);  // control (1, 15)
  std::vector<TPoint> seen;
  bool handle = false;
  m->OnDrawLandmark = [&](TObject*, bool& Handled, TCanvas&, TPoint P, const TLandMark&) {
    seen.push_back(P);
    Handled = handle && P.X == 1;
  };
  m->SetSuppressPaint(false);
  EXPECT_EQ(seen, (std::vector<TPoint>{{0, 15}, {1, 15}}));
  // The cross of size 7 at (1, 15) runs through its centre; the one at (0, 15) is not drawn
  // (its centre would be blue; the other cross's diagonals pass (0, 14) and (0, 16)).
  EXPECT_EQ(Img(*m).GetPixel(1, 15), 0xFF0000);
  EXPECT_EQ(Img(*m).GetPixel(0, 15), clWhite);
  // A handler that sets Handled suppresses the symbol and the caption.
  TLandMark lm = m->LandMarkData(2);
  lm.Caption.Text = TLMText("Ab");
  lm.Caption.Transparent = false;
  lm.Caption.BGColor = clYellow;
  m->SetLandMarkData(2, lm);
  EXPECT_GT(CountColor(Img(*m), 40, 30, clYellow), 0);
  handle = true;
  m->Paint();
  EXPECT_EQ(CountColor(Img(*m), 40, 30, 0xFF0000), 0);
  EXPECT_EQ(CountColor(Img(*m), 40, 30, clYellow), 0);
}

struct CaptionCase {
  TAlignment H;
  TVerticalAlignment V;
  Integer m, k;  // the multiples of the half width and half height moved left and up
};

TEST_F(GeoMapRender, CaptionPlacementForEachAlignment) {
  // A 100 x 60 map; the landmark at latitude 3, longitude 5 is control point (50, 30). Its
  // symbol draws nothing (lmUserDef); the caption "Ab" is opaque yellow, so the yellow pixels
  // fill exactly the text cell.
  auto m = EquiRectMap({100, 60, 6, 0, 0.1, 100, 60});
  TLandMark lm = m->LandMarkDefault();
  lm.SymbolProps.Kind = lmUserDef;
  lm.Caption.Text = TLMText("Ab");
  lm.Caption.Size = 10;
  lm.Caption.FontName = u"DejaVu Sans";
  lm.Caption.FGColor = clBlack;
  lm.Caption.BGColor = clYellow;
  lm.Caption.Transparent = false;
  lm.Caption.dx = 3;
  lm.Caption.dy = -2;
  m->SetLandMarkDefault(lm);
  m->AddLandMark(3, 5, 0);
  lm.Latitude = 3;
  lm.Longitude = 5;
  m->SetSuppressPaint(false);
  // The text cell of "Ab" in that font, measured on a scratch canvas.
  TBitmap scratch(10, 10);
  scratch.Canvas().Font().SetName(u"DejaVu Sans");
  scratch.Canvas().Font().SetSize(10);
  const TSize ext = scratch.Canvas().TextExtent(u"Ab");
  const Integer hw = ext.cx / 2, hh = ext.cy / 2;
  const CaptionCase cases[] = {
      {taLeftJustify, vaTop, 0, 0},    {taCenter, vaTop, 1, 0},    {taRightJustify, vaTop, 2, 0},
      {taLeftJustify, vaCenter, 0, 1}, {taCenter, vaCenter, 1, 1}, {taRightJustify, vaCenter, 2, 1},
      {taLeftJustify, vaBottom, 0, 2}, {taCenter, vaBottom, 1, 2}, {taRightJustify, vaBottom, 2, 2},
  };
  for (const CaptionCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.m) + "," + std::to_string(c.k));
    lm.Caption.HAlignment = c.H;
    lm.Caption.VAlignment = c.V;
    m->SetLandMarkData(1, lm);
    m->Paint();
    // Direction 0: the cell's top left at (P.X + dx - m hw, P.Y + dy - k hh).
    const Integer L = 50 + 3 - c.m * hw, T = 30 - 2 - c.k * hh;
    EXPECT_EQ(ColorBox(Img(*m), 100, 60, clYellow), (TRect{L, T, L + ext.cx, T + ext.cy}));
  }
  // Rotated by 90 degrees, centred both ways: written at (P.X + dx - hh, P.Y + dy + hw), the
  // cell turned counter-clockwise about that corner covers x from there to + cy and y from
  // there - cx: centred on (53, 28) again.
  lm.Caption.Direction = 90;
  lm.Caption.HAlignment = taCenter;
  lm.Caption.VAlignment = vaCenter;
  m->SetLandMarkData(1, lm);
  m->Paint();
  const TRect r = ColorBox(Img(*m), 100, 60, clYellow);
  const Integer X0 = 53 - hh, Y0 = 28 + hw;
  EXPECT_NEAR(r.Left, X0, 1);
  EXPECT_NEAR(r.Right, X0 + ext.cy, 1);
  EXPECT_NEAR(r.Bottom, Y0, 1);
  EXPECT_NEAR(r.Top, Y0 - ext.cx, 1);
  // An upright caption after a rotated one is upright: landmark 1 turned by 90 degrees at
  // control (75, 10) (its cell above and right of (78, 8)), landmark 2 upright, left and top,
  // at (50, 30).
  TLandMark rot = lm;
  rot.Latitude = 5;
  rot.Longitude = 7.5;
  rot.Caption.HAlignment = taLeftJustify;
  rot.Caption.VAlignment = vaTop;
  m->SetLandMarkData(1, rot);
  lm.Caption.Direction = 0;
  lm.Caption.HAlignment = taLeftJustify;
  lm.Caption.VAlignment = vaTop;
  m->AddLandMark(3, 5, 0);
  m->SetLandMarkData(2, lm);
  m->Paint();
  EXPECT_NEAR(ColorBox(Img(*m), 100, 60, clYellow).Right, 78 + ext.cy, 1);
  EXPECT_EQ(ColorBox(Img(*m), 78, 60, clYellow), (TRect{53, 28, 53 + ext.cx, 28 + ext.cy}));
}

TEST_F(GeoMapRender, LayersAndEventsInOrder) {
  auto m = EquiRectMap();
  m->SetShowGraticule(sgLines);
  m->AddLandMark(1.5, 2, 0);    // control (20, 15)
  m->AddLandMark(2.5, 0.5, 0);  // control (5, 5)
  m->SetHighLightLandMark(2);
  std::vector<std::string> log;
  m->OnBeforeRenderData = [&](TObject*, TCanvas& c) {
    log.push_back("before");
    // Drawn over the image, under the grid: row 10 is a parallel.
    c.Pen().SetColor(clRed);
    c.MoveTo(0, 10);
    c.LineTo(40, 10);
    c.MoveTo(0, 12);
    c.LineTo(40, 12);
  };
  m->OnDrawLandmark = [&](TObject*, bool&, TCanvas&, TPoint P, const TLandMark&) {
    log.push_back("landmark " + std::to_string(P.X) + "," + std::to_string(P.Y));
  };
  m->OnDataRendered = [&](TObject*, TCanvas&) { log.push_back("rendered"); };
  m->SetSuppressPaint(false);
  EXPECT_EQ(log, (std::vector<std::string>{"before", "landmark 20,15", "landmark 5,5", "rendered",
                                           "landmark 5,5"}));
  EXPECT_EQ(Img(*m).GetPixel(3, 10), 0xFF0000);  // the grid over the event's line
  EXPECT_EQ(Img(*m).GetPixel(3, 12), clRed);
  // The highlighted landmark (a cross of size 7) in the highlight colours: blue lines on a
  // yellow background... the cross itself is drawn in the foreground colour.
  m->OnDrawLandmark = nullptr;
  m->SetHighLightProperties(clRed, clYellow, false);
  EXPECT_EQ(Img(*m).GetPixel(5 + 3, 5 + 3), clRed);
  EXPECT_NE(Img(*m).GetPixel(20 + 3, 15 + 3), clRed);
}

}  // namespace
}  // namespace kyt
