// TGeoMap's generated empty maps: the labelled grid, the calibration on disk and in memory,
// and the limits of the box, the spacings and the size.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "carto/KYT_geomap.h"
#include "numerics/KYT_math1.h"
#include "platform/graphics/canvas.h"
#include "platform/sys/files.h"
#include "tests/carto/geomap_support.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/current_dir.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using GeoMapEmpty = testing_util::ControlsTest;
using testing_util::CountColor;

std::unique_ptr<TGeoMap> NewMap() {
  auto m = std::make_unique<TGeoMap>();
  m->SetName(u"Map1");
  m->SetSuppressPaint(true);
  return m;
}

// Whether the bitmap shows Label at (X, Y) as the canvas's default font writes it on white:
// the text's cell compared pixel by pixel with the same text written on a blank canvas.
bool ShowsLabel(const TBitmap& b, Integer X, Integer Y, const String& Label) {
  TBitmap ref(b.Width(), b.Height(), pf24bit);
  ref.Canvas().TextOut(X, Y, Label);
  const TSize ext = ref.Canvas().TextExtent(Label);
  for (Integer y = Y; y < Y + ext.cy; ++y)
    for (Integer x = X; x < X + ext.cx; ++x)
      if (b.GetPixel(x, y) != ref.GetPixel(x, y)) return false;
  return true;
}

TSize LabelSize(const String& Label) {
  TBitmap ref(1, 1);
  return ref.Canvas().TextExtent(Label);
}

struct LabelCase {
  const char* Name;
  Double LatLow, LongLow, LatHigh, LongHigh, dLat, dLong;
  bool Parallel;  // the label of a parallel (else of a meridian)
  Integer Pos;    // its row (parallel) or column (meridian)
  String Label;
};

TEST_F(GeoMapEmpty, GridLabels) {
  // A 300 x 160 map: rows y = 160 - Round((v - LatLow) / (LatHigh - LatLow) x 100) - 30,
  // columns x = Round((v - LongLow) / (LongHigh - LongLow) x 240) + 30.
  const LabelCase cases[] = {
      // dLat 0.5: degrees and minutes; 45.5 on row 160 - 50 - 30 = 80.
      {"deg min", 45, 10, 46, 11, 0.5, 5, true, 80, u" " + DegreeToStr(45.5, dfDegMin, 0) + u" N "},
      // dLat 2: whole degrees; 44 of 40 .. 50 on row 160 - 40 - 30 = 90.
      {"deg", 40, 10, 50, 11, 2, 5, true, 90, u" 44° N "},
      // A southern latitude: its magnitude and " S "; -44 of -50 .. -40 on row 160 - 60 - 30.
      {"south", -50, 10, -40, 11, 2, 5, true, 70, u" 44° S "},
      // dLat 0.05: degrees, minutes and seconds (0.05 x 20 = 1: v = 45.05 first, row
      // 160 - 50 - 30 = 80 for 45.05 of 45 .. 45.1).
      {"deg min sec", 45, 10, 45.1, 11, 0.05, 5, true, 80,
       u" " + DegreeToStr(45.05, dfDegMinSec, 0) + u" N "},
      // A western longitude: -2 of -3 .. -1 in column 120 + 30 = 150, " 2° W ".
      {"west", 40, -3, 41, -1, 5, 1, false, 150, u" 2° W "},
      // Eastern: 11 of 10 .. 12 in column 150.
      {"east", 40, 10, 41, 12, 5, 1, false, 150, u" 11° E "},
  };
  for (const LabelCase& k : cases) {
    SCOPED_TRACE(k.Name);
    auto m = NewMap();
    m->CreateEmptyMapInMemory(k.LatLow, k.LongLow, k.LatHigh, k.LongHigh, k.dLat, k.dLong, 300, 160,
                              true, nullptr);
    const TBitmap& b = m->MapBitmap();
    const TSize ext = LabelSize(k.Label);
    if (k.Parallel) {
      // Written twice: at (36, y - th div 2) and (300 - tw - 36, y - th div 2).
      EXPECT_TRUE(ShowsLabel(b, 36, k.Pos - ext.cy / 2, k.Label));
      EXPECT_TRUE(ShowsLabel(b, 300 - ext.cx - 36, k.Pos - ext.cy / 2, k.Label));
      EXPECT_GT(CountColor(b, 300, k.Pos + 1, clSilver) - CountColor(b, 300, k.Pos, clSilver),
                40);  // the dashed line between the labels: 18 pixels on, 6 off
    } else {
      // At (x - tw div 2, 24 - th) and (x - tw div 2, 160 - 24).
      EXPECT_TRUE(ShowsLabel(b, k.Pos - ext.cx / 2, 24 - ext.cy, k.Label));
      EXPECT_TRUE(ShowsLabel(b, k.Pos - ext.cx / 2, 160 - 24, k.Label));
      EXPECT_GT(CountColor(b, k.Pos + 1, 160, clSilver) - CountColor(b, k.Pos, 160, clSilver), 40);
    }
  }
}

TEST_F(GeoMapEmpty, FrameAndLinesOnItAreNotDrawn) {
  // Latitudes 40 .. 50 every 5: 40 and 50 fall on the frame (rows 130 and 30); only 45 is drawn,
  // on row 160 - 50 - 30 = 80. Longitudes 0 .. 1 every 5: only 0, on the frame.
  auto m = NewMap();
  m->CreateEmptyMapInMemory(40, 0, 50, 1, 5, 5, 200, 160, true, nullptr);
  const TBitmap& b = m->MapBitmap();
  // Rows with silver between the labels (columns 88 .. 112).
  std::vector<Integer> silverRows;
  for (Integer y = 0; y < 160; ++y)
    for (Integer x = 88; x <= 112; ++x)
      if (b.GetPixel(x, y) == clSilver) {
        silverRows.push_back(y);
        break;
      }
  EXPECT_EQ(silverRows, (std::vector<Integer>{80}));
  // The solid black frame through (30, 30) .. (170, 130); the dotted one through 26 .. 174 / 134.
  for (Integer x = 30; x <= 170; ++x) {
    EXPECT_EQ(b.GetPixel(x, 30), clBlack) << x;
    EXPECT_EQ(b.GetPixel(x, 130), clBlack) << x;
  }
  for (Integer y = 30; y <= 130; ++y) {
    if (y == 80) continue;  // the grid line begins on the frame with a dash
    EXPECT_EQ(b.GetPixel(30, y), clBlack) << y;
    EXPECT_EQ(b.GetPixel(170, y), clBlack) << y;
  }
  EXPECT_EQ(b.GetPixel(28, 26), clBlack);
  EXPECT_EQ(b.GetPixel(29, 26), clWhite);  // dots of 3 pixels, gaps of 3
  // LatLow 50, LatHigh 40 draws the same map.
  auto swapped = NewMap();
  swapped->CreateEmptyMapInMemory(50, 1, 40, 0, 5, 5, 200, 160, true, nullptr);
  for (Integer y = 0; y < 160; ++y)
    for (Integer x = 0; x < 200; ++x)
      ASSERT_EQ(swapped->MapBitmap().GetPixel(x, y), b.GetPixel(x, y)) << x << "," << y;
  // Without the grid the bitmap is blank.
  auto blank = NewMap();
  blank->CreateEmptyMapInMemory(40, 0, 50, 1, 5, 5, 200, 160, false, nullptr);
  EXPECT_EQ(CountColor(blank->MapBitmap(), 200, 160, clWhite), 200 * 160);
}

struct DrawCall {
  TObject* Sender;
  Double LatLow, LongLow, LatHigh, LongHigh;
  Integer Wid, Hgt;
};
std::vector<DrawCall> gDrawCalls;
void RecordDraw(TObject* Sender, TCanvas* C, Double LatLow, Double LongLow, Double LatHigh,
                Double LongHigh, Integer Wid, Integer Hgt) {
  gDrawCalls.push_back({Sender, LatLow, LongLow, LatHigh, LongHigh, Wid, Hgt});
  C->Pen().SetColor(clRed);
  C->MoveTo(0, 0);
  C->LineTo(10, 0);
}

TEST_F(GeoMapEmpty, InMemoryMapAndItsCalibration) {
  gDrawCalls.clear();
  auto m = NewMap();
  // Wid 50 becomes 100; the bounds are put in order before the callback sees them.
  m->CreateEmptyMapInMemory(12, 8, 10, 4, 1, 1, 50, 101, false, RecordDraw);
  ASSERT_EQ(gDrawCalls.size(), 1u);
  const DrawCall& d = gDrawCalls[0];
  EXPECT_EQ(d.Sender, m.get());
  EXPECT_EQ(d.LatLow, 10);
  EXPECT_EQ(d.LongLow, 4);
  EXPECT_EQ(d.LatHigh, 12);
  EXPECT_EQ(d.LongHigh, 8);
  EXPECT_EQ(d.Wid, 100);
  EXPECT_EQ(d.Hgt, 101);
  EXPECT_EQ(m->MapImgWidth(), 100);
  EXPECT_EQ(m->MapImgHeight(), 101);
  EXPECT_EQ(m->MapImgFile(), u"$unknown$");
  EXPECT_EQ(m->MapBitmap().GetPixel(5, 0), clRed);  // the callback drew on the bitmap
  EXPECT_EQ(m->CalibModel(), cmEquiRect);
  const TCalibData& c = m->CalibData();
  EXPECT_EQ(c.MapFName, u"$unknown$");
  EXPECT_EQ(c.Caption, u"Map generated by TGeoMap");
  EXPECT_EQ(c.NumCalLines, 0);
  ASSERT_EQ(c.NumCalQuads, 9);
  // Without the grid the quads lie on the bitmap's edges and centre lines: MapX = Round((j - 1)
  // x 100 / 2) = 0, 50, 100; MapY = Round(101 - 101 (i - 1) / 2) = 101, Round(50.5) = 50 (the
  // half to even), 0.
  const Integer xs[3] = {0, 50, 100}, ys[3] = {101, 50, 0};
  for (Integer i = 1; i <= 3; ++i)
    for (Integer j = 1; j <= 3; ++j) {
      const TCalQuad& q = c.CalQuads[static_cast<std::size_t>(3 * (i - 1) + j - 1)];
      SCOPED_TRACE(std::to_string(i) + "," + std::to_string(j));
      EXPECT_EQ(q.Latitude, 10 + (i - 1));
      EXPECT_EQ(q.Longitude, 4 + 2 * (j - 1));
      EXPECT_EQ(q.MapX, xs[j - 1]);
      EXPECT_EQ(q.MapY, ys[i - 1]);
    }
  // The equirectangular fit through them puts latitude 11, longitude 6 on pixel (50, 50.5).
  Integer x = 0, y = 0;
  EXPECT_TRUE(m->CalcPixelCoords(11, 6, x, y));
  EXPECT_EQ(x, 50);
  EXPECT_NEAR(y, 50.5, 0.5);
  // With the grid frame: MapX = Round((j - 1) x 40 / 2 + 30) = 30, 50, 70; MapY = Round(101 -
  // 30 - (i - 1) x 41 / 2) = 71, Round(50.5) = 50, 30.
  m->CreateEmptyMapInMemory(10, 4, 12, 8, 1, 1, 50, 101, true, nullptr);
  const Integer gx[3] = {30, 50, 70}, gy[3] = {71, 50, 30};
  for (Integer i = 1; i <= 3; ++i)
    for (Integer j = 1; j <= 3; ++j) {
      const TCalQuad& q = m->CalibData().CalQuads[static_cast<std::size_t>(3 * (i - 1) + j - 1)];
      EXPECT_EQ(q.MapX, gx[j - 1]);
      EXPECT_EQ(q.MapY, gy[i - 1]);
    }
}

TEST_F(GeoMapEmpty, CreateAndLoadWritesBitmapAndCalibration) {
  test::TempDir dir;
  gDrawCalls.clear();
  auto m = NewMap();
  const String name = dir.U("generated.map");
  m->CreateAndLoadEmptyMap(name, 40, -5, 50, 5, 5, 5, 200, 160, RecordDraw);
  const String bmp = dir.U("generated.bmp"), xml = dir.U("generated.xml");
  ASSERT_TRUE(FileExists(bmp));
  ASSERT_TRUE(FileExists(xml));
  ASSERT_EQ(gDrawCalls.size(), 1u);
  TBitmap onDisk;
  onDisk.LoadFromFile(bmp);
  EXPECT_EQ(onDisk.PixelFormat(), pf4bit);
  EXPECT_EQ(onDisk.Width(), 200);
  EXPECT_EQ(onDisk.GetPixel(5, 0), clRed);
  EXPECT_EQ(onDisk.GetPixel(100, 80), clSilver);  // the parallel of 45
  // Loaded into the control: the image and the calibration read back from the file.
  EXPECT_EQ(m->MapImgFile(), bmp);
  EXPECT_EQ(m->MapImgWidth(), 200);
  EXPECT_EQ(m->CalibModel(), cmBiquadraticPn);
  EXPECT_EQ(m->CalibData().Caption, u"Map generated by TGeoMap");
  TCalibData d;
  TCalibModel model = cmUndefined;
  ASSERT_TRUE(ParseCalibData(xml, u"KYT_geomap_caldata", d, model));
  EXPECT_EQ(model, cmBiquadraticPn);
  EXPECT_EQ(d.MapFName, bmp);
  EXPECT_EQ(d.Caption, u"Map generated by TGeoMap");
  EXPECT_EQ(d.Corners[gcoTopLeft].Latit, 50);
  EXPECT_EQ(d.Corners[gcoTopLeft].Longit, -5);
  EXPECT_EQ(d.Corners[gcoBottomRight].Latit, 40);
  EXPECT_EQ(d.Corners[gcoBottomRight].Longit, 5);
  // The resolution the calibration gives: the middle row (latitude 45) runs from longitude
  // -5 - 30 x 10 / 140 to its negative; the great circle between its ends on the sphere of
  // radius 6378000 m is 1123012.197 m (Python's math, haversine), over 200 pixels.
  EXPECT_NEAR(d.Resolution, 5615.061, 5e-4);
  EXPECT_NEAR(m->CalibData().Resolution, 5615.061, 5e-4);
  ASSERT_EQ(d.NumCalQuads, 9);
  // Quad 5 (the centre): latitude 45, longitude 0 at (Round(70 + 30), Round(160 - 30 - 50)).
  EXPECT_EQ(d.CalQuads[4].Latitude, 45);
  EXPECT_EQ(d.CalQuads[4].Longitude, 0);
  EXPECT_EQ(d.CalQuads[4].MapX, 100);
  EXPECT_EQ(d.CalQuads[4].MapY, 80);
  // The biquadratic fit puts the centre position on its pixel.
  Integer x = 0, y = 0;
  EXPECT_TRUE(m->CalcPixelCoords(45, 0, x, y));
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 80);
  // An existing calibration file is overwritten.
  m->CreateAndLoadEmptyMap(name, 40, -5, 50, 5, 5, 5, 300, 160, nullptr);
  EXPECT_EQ(m->MapImgWidth(), 300);
}

TEST_F(GeoMapEmpty, TheGeneratedMapLoadsFromBareRelativeAndAbsoluteNames) {
  test::TempDir dir;
  dir.Dir("d1");
  dir.Dir("d2");
  test::ScopedCurrentDir cd(dir.U());
  struct Case {
    String Name;     // given to CreateAndLoadEmptyMap
    String Bitmap;   // the bitmap file written, as the control names it after loading
    String MapAttr;  // the map name in the calibration file
    String Xml;      // the calibration file written
  };
  const Case cases[] = {
      {u"bare.xml", u"bare.bmp", u"bare.bmp", u"bare.xml"},
      {u"d1/inside.xml", u"d1/inside.bmp", u"inside.bmp", u"d1/inside.xml"},
      {dir.U("d2/abs.map"), dir.U("d2/abs.bmp"), dir.U("d2/abs.bmp"), dir.U("d2/abs.xml")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Name));
    auto m = NewMap();
    m->CreateAndLoadEmptyMap(c.Name, 40, -5, 50, 5, 5, 5, 200, 160, nullptr);
    EXPECT_TRUE(FileExists(c.Bitmap));
    EXPECT_EQ(m->MapImgFile(), c.Bitmap);
    EXPECT_EQ(m->MapImgWidth(), 200);
    EXPECT_EQ(m->MapImgHeight(), 160);
    TCalibData d;
    TCalibModel model = cmUndefined;
    ASSERT_TRUE(ParseCalibData(c.Xml, u"KYT_geomap_caldata", d, model));
    EXPECT_EQ(d.MapFName, c.MapAttr);
  }
}

TEST_F(GeoMapEmpty, RefusesDegenerateBoxesAndOversizedMaps) {
  test::TempDir dir;
  auto m = NewMap();
  const String name = dir.U("bad.xml");
  // Equal or not finite bounds: refused before anything is drawn or written.
  KYT_EXPECT_RAISES(m->CreateAndLoadEmptyMap(name, 40, 0, 40, 1, 1, 1, 200, 160, nullptr),
                    EKYTGeoMapError,
                    u"Component \"Map1\": Cannot create map, the bounds must be finite and differ "
                    u"(latitude 40 .. 40, longitude 0 .. 1)");
  KYT_EXPECT_RAISES(
      m->CreateEmptyMapInMemory(40, 2, 41, 2, 1, 1, 200, 160, true, nullptr), EKYTGeoMapError,
      u"Component \"Map1\": Cannot create map, the bounds must be finite and differ (latitude "
      u"40 .. 41, longitude 2 .. 2)");
  EXPECT_THROW(m->CreateEmptyMapInMemory(std::nan(""), 0, 41, 1, 1, 1, 200, 160, true, nullptr),
               EKYTGeoMapError);
  EXPECT_THROW(m->CreateAndLoadEmptyMap(name, 40, 0, HUGE_VAL, 1, 1, 1, 200, 160, nullptr),
               EKYTGeoMapError);
  // Larger than the map's image limit: refused before the bitmap file is written.
  KYT_EXPECT_RAISES(m->CreateAndLoadEmptyMap(name, 40, 0, 41, 1, 1, 1, 3000, 1001, nullptr),
                    EKYTGeoMapError,
                    u"Component \"Map1\": Cannot use map image, maximum of 3000000 pixels "
                    u"exceeded (size of map is 3000 x 1001)");
  EXPECT_FALSE(FileExists(dir.U("bad.bmp")));
  EXPECT_FALSE(FileExists(name));
  EXPECT_EQ(m->MapImgFile(), u"");
  // A spacing of 1E-300 degrees: the grid stops after at most 10^4 lines per axis (the value
  // no longer advances beyond 40 at once), in bounded time.
  const auto start = std::chrono::steady_clock::now();
  m->CreateEmptyMapInMemory(40, 0, 41, 1, 1e-300, 1e-300, 200, 160, true, nullptr);
  m->CreateEmptyMapInMemory(0, 0, 1e-200, 1e-200, 1e-300, 1e-300, 200, 160, true, nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_EQ(m->MapImgWidth(), 200);
}

}  // namespace
}  // namespace kyt
