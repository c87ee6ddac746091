// TGeoMap calibration: reference data, model fits and the conversions of every model.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "carto/KYT_geomap.h"
#include "numerics/KYT_math2.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using GeoMapCalib = testing_util::ControlsTest;

std::unique_ptr<TGeoMap> NewMap(TCalibModel Model) {
  auto m = std::make_unique<TGeoMap>();
  m->SetName(u"Map1");
  m->SetSuppressPaint(true);  // these tests read conversions, not pixels
  m->SetCalibModel(Model);
  return m;
}

struct TPixPos {
  Integer x, y;
  Double lat, lon;
};

void ExpectPixelToPosition(const TGeoMap& m, const TPixPos& c, Double tol) {
  SCOPED_TRACE(testing::Message() << "pixel " << c.x << "," << c.y);
  Boolean v1 = false, v2 = false;
  EXPECT_NEAR(m.CalcLatitude(c.x, c.y, v1), c.lat, tol);
  EXPECT_NEAR(m.CalcLongitude(c.x, c.y, v2), c.lon, tol);
  EXPECT_TRUE(v1);
  EXPECT_TRUE(v2);
}

// The pixel of a position: (x, y) are the exact (unrounded) pixel coordinates.
void ExpectPositionToPixel(const TGeoMap& m, Double lat, Double lon, Double x, Double y,
                           Integer tolPixels) {
  SCOPED_TRACE(testing::Message() << "position " << lat << "," << lon);
  Integer px = -1, py = -1;
  EXPECT_TRUE(m.CalcPixelCoords(lat, lon, px, py));
  EXPECT_LE(std::abs(px - std::lround(x)), tolPixels) << px << " vs " << x;
  EXPECT_LE(std::abs(py - std::lround(y)), tolPixels) << py << " vs " << y;
}

// ==== cmEquiRect
// ===================================================================================

TEST_F(GeoMapCalib, EquiRectExampleOfThreeQuads) {
  auto m = NewMap(cmEquiRect);
  EXPECT_TRUE(m->AddCalibPoint(50.0, 10.0, 0, 0));
  EXPECT_TRUE(m->AddCalibPoint(50.0, 11.0, 100, 0));
  EXPECT_TRUE(m->AddCalibPoint(49.0, 10.0, 0, 100));
  // latitude = 50 - y / 100, longitude = 10 + x / 100.
  ExpectPixelToPosition(*m, {50, 50, 49.5, 10.5}, 1e-12);
  Integer x = 0, y = 0;
  EXPECT_TRUE(m->CalcPixelCoords(49.5, 10.5, x, y));
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 50);
}

TEST_F(GeoMapCalib, EquiRectWithoutQuadsGivesZeroAndValid) {
  auto m = NewMap(cmEquiRect);
  Boolean valid = false;
  EXPECT_EQ(m->CalcLatitude(30, 40, valid), 0.0);
  EXPECT_TRUE(valid);
  EXPECT_EQ(m->CalcLongitude(30, 40, valid), 0.0);
  EXPECT_TRUE(valid);
}

// ==== cmBiquadraticPn
// ==============================================================================

TEST_F(GeoMapCalib, BiquadraticRecoversAnExactSecondOrderMapping) {
  // latitude = 50 - 0.01 y + 1e-6 x^2, longitude = 10 + 0.01 x + 2e-6 x y on a 4 x 3 grid.
  auto m = NewMap(cmBiquadraticPn);
  auto lat = [](Double x, Double y) { return 50 - 0.01 * y + 1e-6 * x * x; };
  auto lon = [](Double x, Double y) { return 10 + 0.01 * x + 2e-6 * x * y; };
  for (Integer x : {0, 300, 600, 900})
    for (Integer y : {0, 400, 800}) EXPECT_TRUE(m->AddCalibPoint(lat(x, y), lon(x, y), x, y));
  for (const TPixPos c : {TPixPos{123, 456, lat(123, 456), lon(123, 456)},
                          TPixPos{850, 20, lat(850, 20), lon(850, 20)}})
    ExpectPixelToPosition(*m, c, 1e-9);
  // The inverse is a second-order fit of its own: close to the pixels, not exact.
  ExpectPositionToPixel(*m, lat(450, 400), lon(450, 400), 450, 400, 2);
}

// ==== cmUTM
// ========================================================================================

// A map in UTM zone 32 north, 20 m per pixel: easting = 400000 + 20 x, northing = 5500000 - 20 y.
// Positions from PROJ:
//   echo "E N" | cs2cs +proj=utm +zone=32 +ellps=WGS84 +to +proj=longlat +ellps=WGS84 -f %.10f
//   echo "lon lat" | cs2cs +proj=longlat +ellps=WGS84 +to +proj=utm +zone=32 +ellps=WGS84 -f %.10f
std::unique_ptr<TGeoMap> Zone32Map() {
  auto m = NewMap(cmUTM);
  m->SetUTMZone(32);
  m->SetUTMHemisphere(hemiNorth);
  for (auto [x, y] : {std::pair{0, 0}, {10000, 0}, {0, 8000}, {10000, 8000}, {5000, 4000}})
    EXPECT_TRUE(m->AddCalibPoint(5500000.0 - 20 * y, 400000.0 + 20 * x, 32, hemiNorth, x, y));
  return m;
}

TEST_F(GeoMapCalib, UTMPixelsGivePROJsPositions) {
  auto m = Zone32Map();
  // (19000, 3000) lies in zone 33 and is still given about zone 32's central meridian.
  for (const TPixPos& c : {TPixPos{2500, 1234, 49.4284963059, 8.3104661696},
                           TPixPos{7777, 6000, 48.5706286585, 9.7528917071},
                           TPixPos{19000, 3000, 49.0491773019, 12.8323174304}})
    ExpectPixelToPosition(*m, c, 1e-8);
}

TEST_F(GeoMapCalib, UTMPositionsAcrossTheZoneBorderComeBackToTheirPixels) {
  auto m = Zone32Map();
  // 12.5 and 13 degrees east lie in zone 33; their pixels are those of zone 32's grid.
  ExpectPositionToPixel(*m, 48.5, 12.5, 17926.599622745078, 6110.344440567586, 0);
  ExpectPositionToPixel(*m, 49.2, 13.0, 19568.12004551238, 2130.2979858384933, 0);
  ExpectPositionToPixel(*m, 48.9, 8.1, 1702.0203989367408, 4163.51261295029, 0);
  // Round trip of a pixel in zone 33.
  Boolean v = false;
  const Double lat = m->CalcLatitude(18000, 7000, v), lon = m->CalcLongitude(18000, 7000, v);
  Integer x = 0, y = 0;
  EXPECT_TRUE(m->CalcPixelCoords(lat, lon, x, y));
  EXPECT_EQ(x, 18000);
  EXPECT_EQ(y, 7000);
}

TEST_F(GeoMapCalib, UTMSouthernMapUsesTheFalseNorthing) {
  // Zone 56 south: easting = 300000 + 20 x, northing = 6260000 - 20 y
  // (cs2cs +proj=utm +zone=56 +south +ellps=WGS84 +to +proj=longlat +ellps=WGS84).
  auto m = NewMap(cmUTM);
  m->SetUTMZone(56);
  m->SetUTMHemisphere(hemiSouth);
  for (auto [x, y] : {std::pair{0, 0}, {9000, 0}, {0, 9000}, {9000, 9000}})
    EXPECT_TRUE(m->AddCalibPoint(6260000.0 - 20 * y, 300000.0 + 20 * x, 56, hemiSouth, x, y));
  for (const TPixPos& c : {TPixPos{1000, 2000, -34.1454038402, 151.0476554449},
                           TPixPos{8000, 500, -33.8896058398, 152.5674153804}})
    ExpectPixelToPosition(*m, c, 1e-8);
  ExpectPositionToPixel(*m, -34.1454038402, 151.0476554449, 1000, 2000, 0);
}

TEST_F(GeoMapCalib, UTMZoneAndHemisphereMustMatchTheMap) {
  auto m = NewMap(cmUTM);
  m->ClearCalibData();
  EXPECT_EQ(m->UTMZone(), -1);
  // Until the zone is set, every zone is refused, also -1.
  for (Integer zone : {-1, 0, 32}) {
    KYT_EXPECT_RAISES(m->AddCalibPoint(5500000.0, 400000.0, zone, hemiNorth, 0, 0), EKYTGeoMapError,
                      u"Component \"Map1\": UTM zone parameter changed");
  }
  m->SetUTMZone(61);  // ignored
  m->SetUTMZone(0);   // ignored
  EXPECT_EQ(m->UTMZone(), -1);
  m->SetUTMZone(32);
  KYT_EXPECT_RAISES(m->AddCalibPoint(5500000.0, 400000.0, 33, hemiNorth, 0, 0), EKYTGeoMapError,
                    u"Component \"Map1\": UTM zone parameter changed");
  KYT_EXPECT_RAISES(m->AddCalibPoint(5500000.0, 400000.0, 32, hemiSouth, 0, 0), EKYTGeoMapError,
                    u"Component \"Map1\": UTM zone parameter changed");
  EXPECT_EQ(m->CalibData().NumCalQuads, 0);
  EXPECT_TRUE(m->AddCalibPoint(5500000.0, 400000.0, 32, hemiNorth, 0, 0));
  EXPECT_EQ(m->CalibData().NumCalQuads, 1);
}

TEST_F(GeoMapCalib, UTMPixelRoutines) {
  auto m = Zone32Map();
  Integer x = 0, y = 0;
  // northing 5420000, easting 500000 is pixel (5000, 4000).
  EXPECT_TRUE(m->CalcPixelCoordsUTM(5420000, 500000, x, y));
  EXPECT_EQ(x, 5000);
  EXPECT_EQ(y, 4000);
  EXPECT_EQ(m->CalcUTMyFromNorthingX(5420000, 1234), 4000);
  EXPECT_EQ(m->CalcUTMxFromEastingY(500000, 777), 5000);
  auto e = NewMap(cmEquiRect);
  x = y = 5;
  EXPECT_FALSE(e->CalcPixelCoordsUTM(5420000, 500000, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // Degenerate coefficients (no quads: all 0) give 0 instead of a NaN's conversion.
  EXPECT_EQ(e->CalcUTMyFromNorthingX(5420000, 10), 0);
  EXPECT_EQ(e->CalcUTMxFromEastingY(500000, 10), 0);
}

// ==== cmMillerCylindrical
// ==========================================================================

// Pixels x = X / 1000 + 2000, y = 1500 - Y / 1000 of PROJ's Miller projection on a sphere:
//   echo "X Y" | cs2cs +proj=mill +R=6378137 +to +proj=longlat +R=6378137 -f %.10f
TEST_F(GeoMapCalib, MillerCylindricalAgreesWithPROJ) {
  auto m = NewMap(cmMillerCylindrical);
  const TPixPos quads[] = {{100, 100, 12.512274859, -17.0679903983},
                           {3000, 200, 11.6266912756, 8.9831528412},
                           {500, 2500, -8.9596907811, -13.4747292618},
                           {3500, 2800, -11.6266912756, 13.4747292618},
                           {2000, 1500, 0.0, 0.0}};
  for (const TPixPos& q : quads) EXPECT_TRUE(m->AddCalibPoint(q.lat, q.lon, q.x, q.y));
  for (const TPixPos& c : {TPixPos{1234, 987, 4.6051807331, -6.8810950764},
                           TPixPos{2999, 2222, -6.4769894291, 8.9741696884}})
    ExpectPixelToPosition(*m, c, 1e-7);
  ExpectPositionToPixel(*m, 30.0, -20.0, -226.38981586547152, -1941.7601367062234, 0);
  ExpectPositionToPixel(*m, -10.5, 15.25, 3697.622234597422, 2673.0644834457944, 0);
}

TEST_F(GeoMapCalib, MillerBelowThreeQuadsKeepsItsParameters) {
  auto m = NewMap(cmMillerCylindrical);
  Boolean valid = true;
  // All parameters 0: invalid both ways.
  EXPECT_EQ(m->CalcLatitude(10, 10, valid), 0.0);
  EXPECT_FALSE(valid);
  valid = true;
  EXPECT_EQ(m->CalcLongitude(10, 10, valid), 0.0);
  EXPECT_FALSE(valid);
  EXPECT_TRUE(m->AddCalibPoint(10.0, 10.0, 100, 100));
  EXPECT_TRUE(m->AddCalibPoint(20.0, 20.0, 200, 0));
  m->CalcLatitude(10, 10, valid);
  EXPECT_FALSE(valid);
}

// ==== cmConicConformal
// =============================================================================

// Pixels x = X / 200 + 1000, y = 1000 - Y / 200 of a Lambert conformal conic projection:
//   cs2cs +proj=lcc +lat_1=45 +lat_2=50 +lat_0=47.5 +lon_0=10 +ellps=WGS84
//         +to +proj=longlat +ellps=WGS84 -f %.10f
// The model takes the latitude as linear in the distance from the apex, which the projection's
// radius is only nearly (over these 3.6 degrees of latitude): the tolerances allow for that.
TEST_F(GeoMapCalib, ConicConformalFollowsALambertConicMap) {
  // The quads row by row, added in two orders: one that never has three quads on one line
  // with the search's first centre, and row by row, whose first three lie on the row of that
  // centre, where no quad is left for the straight line of longitude over angle (the search
  // passes over such apexes).
  const TPixPos quads[] = {{0, 0, 49.26816623, 7.2500286741},
                           {1000, 0, 49.3000127433, 10.0},
                           {2000, 0, 49.26816623, 12.7499713259},
                           {0, 1000, 47.4692176599, 7.3440070201},
                           {1000, 1000, 47.5, 10.0},
                           {2000, 1000, 47.4692176599, 12.6559929799},
                           {0, 2000, 45.6696750421, 7.4317765981},
                           {1000, 2000, 45.6994343235, 10.0},
                           {2000, 2000, 45.6696750421, 12.5682234019}};
  for (const auto& order :
       {std::array{0, 5, 7, 4, 8, 3, 6, 1, 2}, std::array{0, 1, 2, 3, 4, 5, 6, 7, 8}}) {
    SCOPED_TRACE(order[1]);
    auto m = NewMap(cmConicConformal);
    for (const int k : order) {
      const TPixPos& q = quads[k];
      EXPECT_TRUE(m->AddCalibPoint(q.lat, q.lon, q.x, q.y));
    }
    for (const TPixPos& c : {TPixPos{500, 500, 48.392357455, 8.6485084289},
                             TPixPos{1500, 1700, 46.2320403234, 11.2973312399},
                             TPixPos{300, 1900, 45.8648323216, 8.1959456449}})
      ExpectPixelToPosition(*m, c, 0.01);
    ExpectPositionToPixel(*m, 47.0, 9.0, 620.0758690700816, 1275.234207400328, 5);
    ExpectPositionToPixel(*m, 48.5, 11.5, 1553.7813811440901, 439.20307917525406, 5);
  }
}

// Conversions of a model that could not be fitted: every one reports invalid.
void ExpectNoConversion(const TGeoMap& m) {
  Boolean v1 = true, v2 = true;
  EXPECT_EQ(m.CalcLatitude(0, 500, v1), 0.0);
  EXPECT_EQ(m.CalcLongitude(0, 500, v2), 0.0);
  EXPECT_FALSE(v1);
  EXPECT_FALSE(v2);
  Integer x = 7, y = 7;
  EXPECT_FALSE(m.CalcPixelCoords(48.0, 10.0, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST_F(GeoMapCalib, MillerQuadsOnOneMeridianAreKeptAndConvertNothing) {
  // Three quads of longitude 10 (pixel column 0): the straight line of pixel x over longitude
  // is undefined. Every editing call takes its change and the model reports invalid until the
  // quads can be fitted again.
  auto m = NewMap(cmMillerCylindrical);
  EXPECT_TRUE(m->AddCalibPoint(49.0, 10.0, 0, 0));
  EXPECT_TRUE(m->AddCalibPoint(48.0, 10.0, 0, 1000));
  EXPECT_TRUE(m->AddCalibPoint(47.0, 10.0, 0, 2000));
  EXPECT_EQ(m->CalibData().NumCalQuads, 3);
  ExpectNoConversion(*m);
  // A fourth quad off the meridian: x = 1000 (lambda - 10 deg) / (1 deg), so x 1000 at 11.
  EXPECT_TRUE(m->AddCalibPoint(48.0, 11.0, 1000, 1000));
  Boolean valid = false;
  EXPECT_NEAR(m->CalcLongitude(500, 1000, valid), 10.5, 1e-9);
  EXPECT_TRUE(valid);
  EXPECT_TRUE(m->RemoveCalibPoint(1000, 1000));
  EXPECT_EQ(m->CalibData().NumCalQuads, 3);
  ExpectNoConversion(*m);
  m->RestoreLastDeletedCalPoint();
  EXPECT_EQ(m->CalibData().NumCalQuads, 4);
  EXPECT_NEAR(m->CalcLongitude(500, 1000, valid), 10.5, 1e-9);
  EXPECT_TRUE(valid);
  // Switching to a model and back refits from the same quads.
  EXPECT_TRUE(m->RemoveCalibPoint(1000, 1000));
  m->SetCalibModel(cmEquiRect);
  m->SetCalibModel(cmMillerCylindrical);
  ExpectNoConversion(*m);
}

TEST_F(GeoMapCalib, ConicSearchPassesOverApexesWithoutAFit) {
  // Three quads on the vertical through the search's first centre: every angle about that
  // apex is 0 and the straight line of longitude over angle is undefined there, but apexes
  // beside it fit the quads exactly (latitude linear in the distance from an apex far above
  // or below, the longitude constant 10).
  auto m = NewMap(cmConicConformal);
  EXPECT_TRUE(m->AddCalibPoint(49.0, 10.0, 0, 0));
  EXPECT_TRUE(m->AddCalibPoint(48.0, 10.0, 0, 1000));
  EXPECT_TRUE(m->AddCalibPoint(47.0, 10.0, 0, 2000));
  for (const TPixPos& c : {TPixPos{0, 0, 49, 10}, TPixPos{0, 1000, 48, 10},
                           TPixPos{0, 2000, 47, 10}, TPixPos{0, 500, 48.5, 10}})
    ExpectPixelToPosition(*m, c, 1e-3);
  // Three quads at one pixel are at one distance from every apex: nothing can be fitted.
  auto same = NewMap(cmConicConformal);
  for (Double lat : {49.0, 48.0, 47.0}) EXPECT_TRUE(same->AddCalibPoint(lat, 10.0, 5, 5));
  ExpectNoConversion(*same);
}

TEST_F(GeoMapCalib, ConicWithZeroSlopesReportsFalse) {
  auto m = NewMap(cmConicConformal);
  Integer x = 7, y = 7;
  EXPECT_FALSE(m->CalcPixelCoords(47, 10, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

// ==== cmParabolicIp
// ================================================================================

// Meridians x = 100 (v - 9) + y^2 / 1000 for v = 10, 11 and parallels y = 100 (50 - v) +
// x^2 / 1000 for v = 50, 49, each through four integer points on the curve.
void AddParabolas(TGeoMap& m) {
  for (Double v : {10.0, 11.0})
    for (Integer y : {0, 100, 200, 300})
      EXPECT_TRUE(
          m.AddCalibPoint(gtlMeridian, v, static_cast<Integer>(100 * (v - 9)) + y * y / 1000, y));
  for (Double v : {50.0, 49.0})
    for (Integer x : {0, 100, 200, 300})
      EXPECT_TRUE(
          m.AddCalibPoint(gtlParallel, v, x, static_cast<Integer>(100 * (50 - v)) + x * x / 1000));
}

TEST_F(GeoMapCalib, ParabolicInterpolationBetweenKnownParabolas) {
  auto m = NewMap(cmParabolicIp);
  AddParabolas(*m);
  // At (150, 72): parallels 50 and 49 pass at y = 22.5 and 122.5, so the latitude is
  // 49 + (72 - 122.5) / (22.5 - 122.5) = 49.505; meridians 10 and 11 at x = 105.184 and
  // 205.184, so the longitude is 11 - (150 - 205.184) / (105.184 - 205.184) = 10.44816.
  ExpectPixelToPosition(*m, {150, 72, 49.505, 10.44816}, 1e-9);
  // The crossing of the interpolated curves y = 49.5 + x^2/1000, x = 144.816 + y^2/1000.
  Integer x = 0, y = 0;
  EXPECT_TRUE(m->CalcPixelCoords(49.505, 10.44816, x, y));
  EXPECT_EQ(x, 150);
  EXPECT_EQ(y, 72);
}

TEST_F(GeoMapCalib, ParabolicLinesWithFewerThanThreePointsTakeNoPart) {
  auto m = NewMap(cmParabolicIp);
  AddParabolas(*m);
  // A meridian 20 with two points is not fitted; its row holds zeros (x = 0) and must not be
  // taken for the nearest meridian at x = 5. Between meridians 10 and 11 at y = 72:
  // 11 - (5 - 205.184) / (105.184 - 205.184) = 8.99816.
  EXPECT_TRUE(m->AddCalibPoint(gtlMeridian, 20.0, 900, 0));
  EXPECT_TRUE(m->AddCalibPoint(gtlMeridian, 20.0, 900, 100));
  EXPECT_TRUE(m->RecalcGratMat());
  Boolean valid = false;
  EXPECT_NEAR(m->CalcLongitude(5, 72, valid), 8.99816, 1e-9);
  EXPECT_TRUE(valid);
  // One fitted meridian and one with two points: fewer than two fitted, invalid.
  auto n = NewMap(cmParabolicIp);
  for (Integer y : {0, 100, 200}) EXPECT_TRUE(n->AddCalibPoint(gtlMeridian, 10.0, 100, y));
  for (Integer y : {0, 100}) EXPECT_TRUE(n->AddCalibPoint(gtlMeridian, 11.0, 200, y));
  for (Double v : {50.0, 49.0})
    for (Integer x : {0, 100, 200})
      EXPECT_TRUE(n->AddCalibPoint(gtlParallel, v, x, static_cast<Integer>(100 * (50 - v))));
  n->CalcLongitude(150, 50, valid);
  EXPECT_FALSE(valid);
  n->CalcLatitude(150, 50, valid);
  EXPECT_FALSE(valid);
}

TEST_F(GeoMapCalib, ParabolicTwoMeridiansAndOneParallelAreInvalid) {
  auto m = NewMap(cmParabolicIp);
  for (Double v : {10.0, 11.0})
    for (Integer y : {0, 100, 200})
      m->AddCalibPoint(gtlMeridian, v, static_cast<Integer>(100 * (v - 9)), y);
  for (Integer x : {0, 100, 200}) m->AddCalibPoint(gtlParallel, 50.0, x, 0);
  Boolean valid = true;
  m->CalcLatitude(50, 50, valid);
  EXPECT_FALSE(valid);
  m->CalcLongitude(50, 50, valid);
  EXPECT_FALSE(valid);
  Integer x = 0, y = 0;
  EXPECT_FALSE(m->CalcPixelCoords(49.5, 10.5, x, y));
}

TEST_F(GeoMapCalib, ParabolicInverseStopsWhenEitherCoordinateRunsAway) {
  // Straight parallels y = 100 (50 - v) and strongly curved meridians x = 100 (v - 9) + y^2/10:
  // at latitude -350 every step gives y = 40000 (inside the bound) and x = 1.6e8 (far
  // outside); the old rule, which needed both beyond 50000, reported this as a pixel.
  auto m = NewMap(cmParabolicIp);
  for (Double v : {10.0, 11.0})
    for (Integer y : {0, 10, 20, 30})
      m->AddCalibPoint(gtlMeridian, v, static_cast<Integer>(100 * (v - 9)) + y * y / 10, y);
  for (Double v : {50.0, 49.0})
    for (Integer x : {0, 10, 20})
      m->AddCalibPoint(gtlParallel, v, x, static_cast<Integer>(100 * (50 - v)));
  Integer x = 3, y = 3;
  EXPECT_FALSE(m->CalcPixelCoords(-350, 10, x, y));
  // Inside the lines the same map converges.
  EXPECT_TRUE(m->CalcPixelCoords(49.5, 10, x, y));
  EXPECT_EQ(y, 50);
}

TEST_F(GeoMapCalib, DegenerateLinesReportInvalidInsteadOfNaN) {
  auto m = NewMap(cmParabolicIp);
  TCalibData d = m->CalibData();
  auto line = [](TGratLineKind k, Double v, std::initializer_list<TPoint> pts) {
    TCalibLine l;
    l.LineType = k;
    l.LineValue = v;
    for (const TPoint& p : pts) l.CalPoints[static_cast<std::size_t>(l.NumPoints++)] = p;
    return l;
  };
  d.CalLines[0] = line(gtlMeridian, 10, {{100, 0}, {100, 100}, {100, 200}});
  d.CalLines[1] = line(gtlMeridian, 11, {{200, 0}, {200, 100}, {200, 200}});
  // Two identical parallels of different values: a pixel lies on both curves (0 / 0).
  d.CalLines[2] = line(gtlParallel, 50, {{0, 0}, {100, 0}, {200, 0}});
  d.CalLines[3] = line(gtlParallel, 49, {{0, 0}, {100, 0}, {200, 0}});
  d.NumCalLines = 4;
  m->SetCalibData(d);
  m->RecalcCalibration();
  Boolean valid = true;
  EXPECT_EQ(m->CalcLatitude(150, 0, valid), 0.0);
  EXPECT_FALSE(valid);
  // Two parallels of the same value: interpolating the parallel through a latitude divides
  // by the difference of their values.
  d.CalLines[3] = line(gtlParallel, 50, {{0, 100}, {100, 100}, {200, 100}});
  m->SetCalibData(d);
  m->RecalcCalibration();
  Integer x = 5, y = 5;
  EXPECT_FALSE(m->CalcPixelCoords(49.5, 10.5, x, y));
}

// ==== reference data
// ===============================================================================

TEST_F(GeoMapCalib, WrongOverloadForTheModelRaises) {
  const String add =
      u"Component \"Map1\": current calibration model does not support this "
      u"version of AddCalibPoint";
  const String rem =
      u"Component \"Map1\": current calibration model does not support this "
      u"version of RemoveCalibPoint";
  auto e = NewMap(cmEquiRect);
  KYT_EXPECT_RAISES(e->AddCalibPoint(gtlMeridian, 10.0, 1, 1), EKYTGeoMapError, add);
  KYT_EXPECT_RAISES(e->AddCalibPoint(1.0, 2.0, 32, hemiNorth, 1, 1), EKYTGeoMapError, add);
  KYT_EXPECT_RAISES(e->RemoveCalibPoint(gtlMeridian, 10.0, 1, 1), EKYTGeoMapError, rem);
  auto p = NewMap(cmParabolicIp);
  KYT_EXPECT_RAISES(p->AddCalibPoint(10.0, 20.0, 1, 1), EKYTGeoMapError, add);
  auto u = NewMap(cmUTM);
  KYT_EXPECT_RAISES(u->AddCalibPoint(10.0, 20.0, 1, 1), EKYTGeoMapError, add);
  auto n = NewMap(cmUndefined);
  KYT_EXPECT_RAISES(n->AddCalibPoint(10.0, 20.0, 1, 1), EKYTGeoMapError, add);
  EXPECT_EQ(e->CalibData().NumCalQuads, 0);
}

TEST_F(GeoMapCalib, FullTablesReportFalse) {
  auto p = NewMap(cmParabolicIp);
  for (Integer k = 0; k < 10; ++k) EXPECT_TRUE(p->AddCalibPoint(gtlMeridian, 1.0, k, k));
  EXPECT_FALSE(p->AddCalibPoint(gtlMeridian, 1.0, 99, 99));  // an 11th point
  EXPECT_EQ(p->CalibData().CalLines[0].NumPoints, 10);
  for (Integer k = 2; k <= 25; ++k) EXPECT_TRUE(p->AddCalibPoint(gtlParallel, k, 1, 1));
  EXPECT_EQ(p->CalibData().NumCalLines, 25);
  EXPECT_FALSE(p->AddCalibPoint(gtlParallel, 26.0, 1, 1));  // a 26th line value
  EXPECT_TRUE(p->AddCalibPoint(gtlParallel, 25.0, 2, 2));   // an existing line still takes one
  EXPECT_EQ(p->CalibData().NumCalLines, 25);
  auto q = NewMap(cmEquiRect);
  for (Integer k = 0; k < 200; ++k) EXPECT_TRUE(q->AddCalibPoint(k * 0.1, k * 0.2, k, 2 * k));
  EXPECT_FALSE(q->AddCalibPoint(1.0, 1.0, 1, 1));
  EXPECT_EQ(q->CalibData().NumCalQuads, 200);
}

TEST_F(GeoMapCalib, RemoveNearestQuadAndRestoreIt) {
  auto m = NewMap(cmEquiRect);
  m->AddCalibPoint(50.0, 10.0, 0, 0);
  m->AddCalibPoint(50.0, 11.0, 100, 0);
  m->AddCalibPoint(49.0, 10.0, 0, 100);
  EXPECT_TRUE(m->RemoveCalibPoint(90, 5));  // nearest: (100, 0)
  EXPECT_EQ(m->CalibData().NumCalQuads, 2);
  EXPECT_EQ(m->CalibData().CalQuads[1].MapY, 100);  // the last quad moved into the place
  m->RestoreLastDeletedCalPoint();
  ASSERT_EQ(m->CalibData().NumCalQuads, 3);
  EXPECT_EQ(m->CalibData().CalQuads[2].MapX, 100);  // appended at the end
  EXPECT_EQ(m->CalibData().CalQuads[2].Longitude, 11.0);
  m->RestoreLastDeletedCalPoint();  // nothing more to restore
  EXPECT_EQ(m->CalibData().NumCalQuads, 3);
  // Equally near quads: the first wins.
  EXPECT_TRUE(m->RemoveCalibPoint(50, 0));
  EXPECT_EQ(m->CalibData().NumCalQuads, 2);
  EXPECT_EQ(m->CalibData().CalQuads[0].MapX, 100);
  auto u = NewMap(cmUndefined);
  EXPECT_FALSE(u->RemoveCalibPoint(0, 0));
  auto e = NewMap(cmEquiRect);
  EXPECT_FALSE(e->RemoveCalibPoint(0, 0));
}

TEST_F(GeoMapCalib, RemoveLinePointsAndRestoreUnderParabolic) {
  auto m = NewMap(cmParabolicIp);
  m->AddCalibPoint(gtlMeridian, 10.0, 100, 0);
  m->AddCalibPoint(gtlMeridian, 10.0, 101, 50);
  m->AddCalibPoint(gtlParallel, 50.0, 0, 300);
  // The point by kind, value and pixel.
  EXPECT_FALSE(m->RemoveCalibPoint(gtlMeridian, 10.0, 5, 5));
  EXPECT_FALSE(m->RemoveCalibPoint(gtlMeridian, 11.0, 100, 0));
  EXPECT_TRUE(m->RemoveCalibPoint(gtlMeridian, 10.0, 100, 0));
  EXPECT_EQ(m->CalibData().CalLines[0].NumPoints, 1);
  EXPECT_EQ(m->CalibData().CalLines[0].CalPoints[0], (TPoint{101, 50}));
  // The nearest point empties the parallel: the last line takes its place.
  m->AddCalibPoint(gtlMeridian, 12.0, 300, 0);
  EXPECT_TRUE(m->RemoveCalibPoint(1, 299));
  EXPECT_EQ(m->CalibData().NumCalLines, 2);
  EXPECT_EQ(m->CalibData().CalLines[1].LineValue, 12.0);
  m->RestoreLastDeletedCalPoint();
  ASSERT_EQ(m->CalibData().NumCalLines, 3);
  EXPECT_EQ(m->CalibData().CalLines[2].LineType, gtlParallel);
  EXPECT_EQ(m->CalibData().CalLines[2].CalPoints[0], (TPoint{0, 300}));
}

TEST_F(GeoMapCalib, RecalcGratMatTable) {
  auto m = NewMap(cmParabolicIp);
  AddParabolas(*m);
  ASSERT_TRUE(m->RecalcGratMat());
  const TMatrix& g = m->GratMat();
  ASSERT_EQ(g.NrOfRows(), 4);
  // Row 1: meridian 10, x = 100 + y^2/1000; row 3: parallel 50, y = x^2/1000.
  EXPECT_EQ(g.GetVal(1, 1), 0.0);
  EXPECT_EQ(g.GetVal(2, 1), 10.0);
  EXPECT_NEAR(g.GetVal(3, 1), 100, 1e-9);
  EXPECT_NEAR(g.GetVal(4, 1), 0, 1e-12);
  EXPECT_NEAR(g.GetVal(5, 1), 0.001, 1e-15);
  EXPECT_EQ(g.GetVal(1, 3), 1.0);
  EXPECT_EQ(g.GetVal(2, 3), 50.0);
  EXPECT_NEAR(g.GetVal(5, 3), 0.001, 1e-15);
  // Three fitted parallels and one fitted meridian: false and a 5 x 1 matrix of zeros.
  auto n = NewMap(cmParabolicIp);
  for (Double v : {50.0, 49.0, 48.0})
    for (Integer x : {0, 100, 200})
      n->AddCalibPoint(gtlParallel, v, x, static_cast<Integer>(100 * (50 - v)));
  for (Integer y : {0, 100, 200}) n->AddCalibPoint(gtlMeridian, 10.0, 100, y);
  EXPECT_FALSE(n->RecalcGratMat());
  EXPECT_EQ(n->GratMat().NrOfColumns(), 5);
  EXPECT_EQ(n->GratMat().NrOfRows(), 1);
  for (Integer c = 1; c <= 5; ++c) EXPECT_EQ(n->GratMat().GetVal(c, 1), 0.0);
}

TEST_F(GeoMapCalib, CornersAndResolution) {
  auto m = NewMap(cmEquiRect);
  TBitmap img(200, 100);
  m->SetMapBitmap(img);
  // latitude = 50 - y / 100, longitude = 10 + x / 100 over a 200 x 100 image.
  m->AddCalibPoint(50.0, 10.0, 0, 0);
  m->AddCalibPoint(50.0, 11.0, 100, 0);
  m->AddCalibPoint(49.0, 10.0, 0, 100);
  const TCornerArray& c = m->CalibData().Corners;
  EXPECT_NEAR(c[gcoTopLeft].Latit, 50, 1e-12);
  EXPECT_NEAR(c[gcoTopLeft].Longit, 10, 1e-12);
  EXPECT_NEAR(c[gcoBottomLeft].Latit, 49, 1e-12);
  EXPECT_NEAR(c[gcoBottomRight].Longit, 12, 1e-12);
  EXPECT_NEAR(c[gcoTopRight].Latit, 50, 1e-12);
  EXPECT_NEAR(c[gcoTopRight].Longit, 12, 1e-12);
  // The middle line at latitude 49.5 from longitude 10 to 12 over 200 pixels.
  const Double d = SphereGreatCircleDist(6378000, 49.5, 10, 49.5, 12);
  EXPECT_NEAR(m->CalibData().Resolution, d / 200, 1e-9);
  Double qx = -1, qy = -1;
  m->CalibQuality(qx, qy);
  EXPECT_NEAR(qx, 0, 1e-9);
  EXPECT_NEAR(qy, 0, 1e-9);
}

TEST_F(GeoMapCalib, ResolutionOfMapsWiderThanHalfTheEarth) {
  // Equirectangular maps whose middle line (latitude Lat) spans Span degrees of longitude
  // eastwards from Left over W pixels. Up to 180 degrees the resolution is the great-circle
  // distance of the line's ends per pixel; beyond, the line's length along its parallel,
  // R cos(Lat) Span pi / 180 with R = 6378000 m. On the equator that is the geodesic length:
  // GeodSolve -i -e 6378000 0 gives 11131709.969220 m for 100 degrees and 16697564.953830 m
  // for 150 degrees, so 200 and 300 degrees over 1000 pixels are 22263.41993844 and
  // 33395.12990766 m per pixel. For -170 .. 170 at latitude -5 over 340 pixels:
  // 6378000 cos(5 deg) (340 pi / 180) / 340 = 110893.5045203 m per pixel, at latitude 60
  // 55658.5498461. The 100-degree map (GeodSolve: 11131709.969220 m) keeps the great circle;
  // the whole equator over 3600 pixels is 2 pi R / 3600 = 11131.70997 m per pixel.
  const struct {
    Double Lat, Left, Span;
    Integer W;
    Double Resolution;
  } cases[] = {{0, -100, 200, 1000, 22263.41993844},  {0, -150, 300, 1000, 33395.12990766},
               {-5, -170, 340, 340, 110893.5045203},  {0, 0, 100, 1000, 11131.709969220},
               {0, -180, 360, 3600, 11131.709969220}, {60, -170, 340, 340, 55658.54984610}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Lat << " " << c.Left << " " << c.Span);
    auto m = NewMap(cmEquiRect);
    TBitmap img(c.W, 10);
    m->SetMapBitmap(img);
    // latitude = Lat + 5 - y, longitude = Left + x Span / W: the middle row y = 5 is at Lat.
    const Double perPixel = c.Span / c.W;
    m->AddCalibPoint(c.Lat + 5, c.Left, 0, 0);
    m->AddCalibPoint(c.Lat + 5, c.Left + 10 * perPixel, 10, 0);
    m->AddCalibPoint(c.Lat + 4, c.Left, 0, 1);
    EXPECT_NEAR(m->CalibData().Resolution, c.Resolution, 1e-6 * c.Resolution);
  }
}

// A tilted map wider than half the earth: its middle row climbs from latitude 0 at the left end
// to 20 at the right one, so the length along a parallel is taken at the row's mean latitude,
// 10 degrees. By hand (Python's math): 6378000 cos(10 deg) (200 pi / 180) / 1000 =
// 21925.188564 m per pixel; the first end's latitude would give 22263.419938, the second end's
// 20920.771430.
TEST_F(GeoMapCalib, ResolutionOfATiltedWideMapTakesTheMiddleRowsMeanLatitude) {
  auto m = NewMap(cmEquiRect);
  TBitmap img(1000, 10);
  m->SetMapBitmap(img);
  // latitude = 5 + 0.02 x - y, longitude = -100 + 0.2 x: the middle row y = 5 runs from
  // (0, -100) to (20, 100).
  m->AddCalibPoint(5.0, -100.0, 0, 0);
  m->AddCalibPoint(5.2, -98.0, 10, 0);
  m->AddCalibPoint(4.0, -100.0, 0, 1);
  Boolean valid = false;
  ASSERT_NEAR(m->CalcLatitude(1000, 5, valid), 20, 1e-9);
  ASSERT_NEAR(m->CalcLatitude(0, 5, valid), 0, 1e-9);
  EXPECT_NEAR(m->CalibData().Resolution, 21925.188564, 1e-6);
}

TEST_F(GeoMapCalib, ClearCalibDataKeepsNameCaptionModelAndUndo) {
  auto m = NewMap(cmEquiRect);
  m->SetCaption(u"Alps");
  m->AddCalibPoint(50.0, 10.0, 0, 0);
  m->AddCalibPoint(50.0, 11.0, 100, 0);
  m->RemoveCalibPoint(0, 0);
  m->ClearCalibData();
  EXPECT_EQ(m->CalibData().NumCalQuads, 0);
  EXPECT_EQ(m->CalibData().UTMZone, -1);
  EXPECT_EQ(m->CalibData().Ellipsoid, gelWGS84);
  EXPECT_EQ(m->Caption(), u"Alps");
  EXPECT_EQ(m->CalibModel(), cmEquiRect);
  m->RestoreLastDeletedCalPoint();  // the undo record survived
  EXPECT_EQ(m->CalibData().NumCalQuads, 1);
}

TEST_F(GeoMapCalib, UndefinedModelConvertsNothing) {
  auto m = NewMap(cmUndefined);
  Integer x = 4, y = 4;
  EXPECT_FALSE(m->CalcPixelCoords(1, 1, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  Boolean valid = true;
  EXPECT_EQ(m->CalcLatitude(1, 1, valid), 0.0);
  EXPECT_FALSE(valid);
}

}  // namespace
}  // namespace kyt
