// Meridian arc, transverse Mercator, UTM zones and coordinates, UPS.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "carto/KYT_geobasics.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

constexpr Double kRad = std::numbers::pi / 180.0;

TEST(ArcLengthOfMeridian, AgreesWithGeodSolve) {
  // echo "0 0 lat 0" | GeodSolve -i -p 6 [-e a f]: the geodesic along the meridian. For the
  // sphere the arc is R pi/2 = 10007538.685621.
  const struct {
    Double lat;
    TGeoEllipsoid e;
    Double arc;
  } cases[] = {
      {90, gelWGS84, 10001965.729313},
      {45, gelWGS84, 4984944.377978},
      {30, gelWGS84, 3320113.397940},
      {-30, gelWGS84, -3320113.397940},
      {10, gelWGS84, 1105854.833234},
      {60, gelWGS84, 6654072.819491},
      {0, gelWGS84, 0},
      {90, gelClrk66, 10001888.042983},
      {90, gelSphere, 10007538.685621},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << " on " << StringToUtf8(GeoEllipsoidId[c.e]));
    EXPECT_NEAR(ArcLengthOfMeridian(c.lat * kRad, c.e), c.arc, 1e-5);
  }
}

TEST(UTMCentralMeridian, ZonesAndOutsideValues) {
  const struct {
    Integer zone;
    Double degrees;
  } cases[] = {{1, -177}, {31, 3}, {33, 15}, {60, 177}, {0, 0}, {61, 0}, {-5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    EXPECT_NEAR(UTMCentralMeridian(c.zone), c.degrees * kRad, 1e-15);
  }
}

struct TTMCase {
  Double lat, lon, lon0;
  TGeoEllipsoid e;
  Double x, y;
  Double tolerance;  // metres: 0.1 mm within 4 degrees of the central meridian, 1 mm to 6
};

// echo "lat lon" | TransverseMercatorProj -k 1 -l lon0 -p 6 [-e 6377397.155
// 0.0033427731787546433 for Bessel 1841]: the exact projection (GeographicLib 2.1.2). The
// series agree with it to 0.1 mm within 4 degrees of the central meridian and to 1 mm within
// 6 degrees (0.83 mm on the equator at 6 degrees).
const TTMCase kTMCases[] = {
    {48.2, 16.37, 15, gelWGS84, 101839.881744, 5341573.783300, 1e-4},
    {0, 6, 0, gelWGS84, 669149.348267, 0.000000, 1e-3},
    {45, 6, 0, gelWGS84, 473081.023679, 5002492.002262, 1e-3},
    {-60, -2, -6, gelWGS84, 223109.317326, -6660821.531020, 1e-4},
    {80, 5, 0, gelWGS84, 96851.795492, 8889304.429506, 1e-4},
    {-30, -3, 3, gelWGS84, -579450.433727, -3335318.498790, 1e-3},
    {30, -5.5, 0, gelWGS84, -531084.934214, 3332883.306656, 1e-3},
    {0, 0, 0, gelWGS84, 0, 0, 1e-4},
    {52, 10, 12, gelBess41, -137332.516752, 5764639.798931, 1e-4},
    {-20, 33, 30, gelBess41, 314015.142087, -2214965.064707, 1e-4},
};

TEST(TransverseMercator, ForwardAgreesWithTheExactProjection) {
  for (const auto& c : kTMCases) {
    SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon << " about " << c.lon0);
    Double x, y;
    LatLongToTM(c.lat * kRad, c.lon * kRad, c.lon0 * kRad, c.e, x, y);
    EXPECT_NEAR(x, c.x, c.tolerance);
    EXPECT_NEAR(y, c.y, c.tolerance);
  }
}

TEST(TransverseMercator, InverseReturnsThePositionOfTheExactProjection) {
  for (const auto& c : kTMCases) {
    SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon << " about " << c.lon0);
    Double phi, lambda;
    TMToLatLong(c.x, c.y, c.lon0 * kRad, c.e, phi, lambda);
    // On the ground 1e-9 degrees of latitude are about 0.1 mm, of longitude that times the
    // cosine of the latitude.
    EXPECT_NEAR(phi / kRad, c.lat, c.tolerance * 1e-5);
    EXPECT_NEAR((lambda / kRad - c.lon) * std::cos(c.lat * kRad), 0, c.tolerance * 1e-5);
  }
}

struct TUTMCase {
  Double lat, lon;
  Integer zone;
  bool south;
  Double easting, northing;
};

// echo "lat lon" | GeoConvert -u -p 6 (WGS 84): both hemispheres, zone edges, the Norway
// and Svalbard zones. Latitudes at and above 84 are left out: there the tool switches to UPS
// where the routine still gives UTM band X.
const TUTMCase kUTMCases[] = {
    {0, 0, 31, false, 166021.443081, 0.000000},
    {48.2, 16.37, 33, false, 601799.145791, 5339437.153786},
    {-33.9, 151.2, 56, true, 333568.941012, 6247473.336844},
    {60, 5, 32, false, 276979.926401, 6658157.202407},
    {78, 10, 33, false, 384085.475123, 8663320.201404},
    {78, 40, 37, false, 523208.738078, 8658567.699876},
    {83.9, 0, 31, false, 464424.319810, 9317856.466148},
    {-79.9, -179.9, 1, true, 443247.871807, 1128161.372865},
    {56.5, 2.9, 31, false, 493843.979476, 6261734.978709},
    {56.5, 3, 32, false, 130903.118576, 6277869.860572},
    {71.9, 20, 34, false, 465325.890324, 7978066.024243},
    {72, 8.9, 31, false, 703202.508928, 7998893.256688},
    {72, 9, 33, false, 293363.504110, 7999233.637230},
    {-0.000001, 3, 31, true, 500000.000000, 9999999.889470},
    {45, 179.999, 60, false, 736367.210698, 4987326.584440},
    {10, 0, 31, false, 171071.263941, 1106908.854243},
    {10, -0.000001, 30, false, 828928.626321, 1106908.853244},
    {-45, 170, 59, true, 421184.697083, 5016563.231651},
    {-79.9, 100, 47, true, 519576.611014, 1129407.482634},
    {64, 11.99, 32, false, 646206.517121, 7100444.067698},
    {20, -100, 14, false, 395390.676168, 2211793.556165},
    {-10, -75, 18, true, 500000.000000, 8894587.508699},
};

TEST(LatLongToUTM, AgreesWithGeoConvert) {
  for (const auto& c : kUTMCases) {
    SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon);
    Integer zone;
    Double e, n;
    LatLongToUTM(c.lat, c.lon, gelWGS84, zone, e, n);
    EXPECT_EQ(zone, c.zone);
    EXPECT_NEAR(e, c.easting, 1e-4);
    EXPECT_NEAR(n, c.northing, 1e-4);
  }
}

TEST(UTMToLatLong, ReturnsThePositionOfGeoConvertsCoordinates) {
  for (const auto& c : kUTMCases) {
    SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon);
    Double lat, lon;
    UTMToLatLong(c.easting, c.northing, c.zone, c.south, gelWGS84, lat, lon);
    EXPECT_NEAR(lat, c.lat, 1e-8);
    EXPECT_NEAR(lon, c.lon, 1e-8);
  }
}

TEST(LatLongToUTM, OutsideTheUTMAreaProjectsAboutMeridianZero) {
  // Zone 0, central meridian 0: the transverse Mercator coordinates of the position scaled.
  Integer zone = -1;
  Double e, n, x, y;
  LatLongToUTM(85, 2, gelWGS84, zone, e, n);
  LatLongToTM(85 * kRad, 2 * kRad, 0, gelWGS84, x, y);
  EXPECT_EQ(zone, 0);
  EXPECT_DOUBLE_EQ(e, 0.9996 * x + 500000);
  EXPECT_DOUBLE_EQ(n, 0.9996 * y);
}

TEST(LatLongToUTM, LongitudeOneEightyIsTheWesternEdgeOfZoneOne) {
  // GeoConvert gives "01s 171071.264 8893091.146" for -10 180: the mirror image of (10, 0)
  // in zone 31 (171071.263941, 1106908.854243 above), the northing 10000000 - 1106908.854243.
  for (const Double lon : {180.0, -180.0}) {
    SCOPED_TRACE(lon);
    Integer zone = -1;
    Double e, n;
    LatLongToUTM(-10, lon, gelWGS84, zone, e, n);
    EXPECT_EQ(zone, 1);
    EXPECT_NEAR(e, 171071.263941, 1e-4);
    EXPECT_NEAR(n, 8893091.145757, 1e-4);
  }
}

TEST(GeoToUTMZone, BandsAndZoneExceptions) {
  const struct {
    Double lat, lon;
    Integer zone;
    Char letter;
  } cases[] = {
      {60, 5, 32, u'V'},      {78, 10, 33, u'X'},         {78, 40, 37, u'X'},
      {84, 0, 31, u'X'},      {-80, 0, 31, u'C'},         {-80.5, 0, 0, u' '},
      {0, 180, 0, u' '},      {0, -180, 1, u'N'},         {84.1, 0, 0, u' '},
      {72, 8.99, 31, u'X'},   {72, 9, 33, u'X'},          {72, 21, 35, u'X'},
      {72, 33, 37, u'X'},     {72, 42, 38, u'X'},         {71.99, 8, 32, u'W'},
      {56, 3, 32, u'V'},      {56, 2.99, 31, u'V'},       {55.99, 3, 31, u'U'},
      {64, 11.99, 32, u'W'},  {64, 12, 33, u'W'},         {-0.01, 0, 31, u'M'},
      {0, 0, 31, u'N'},       {-72.1, 0, 31, u'C'},       {-72, 0, 31, u'D'},
      {7.99, 0, 31, u'N'},    {8, 0, 31, u'P'},           {16, 0, 31, u'Q'},
      {47, 179.99, 60, u'T'}, {std::nan(""), 0, 0, u' '},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon);
    Integer zone = -1;
    Char letter = u'?';
    GeoToUTMZone(c.lat, c.lon, zone, letter);
    EXPECT_EQ(zone, c.zone);
    EXPECT_EQ(letter, c.letter);
  }
  EXPECT_EQ(GeoToUTMZone(48.2, 16.37), u"33U");
  EXPECT_EQ(GeoToUTMZone(-33.9, 151.2), u"56H");
  EXPECT_EQ(GeoToUTMZone(0, 180), u"");
}

struct TUPSCase {
  Double lat, lon;
  Double easting, northing;
};

// echo "lat lon" | GeoConvert -u -z 0 -p 4 (WGS 84, UPS forced).
const TUPSCase kUPSCases[] = {
    {90, 0, 2000000.0000, 2000000.0000},    {85, 0, 2000000.0000, 1444542.6086},
    {-85, 45, 2392767.6881, 2392767.6881},  {87, 135, 2235568.7248, 2235568.7248},
    {-88, -60, 1807682.3717, 2111034.6345}, {84.5, -90, 1388918.6439, 2000000.0000},
    {86, 180, 2000000.0000, 2444268.4294},  {86, -180, 2000000.0000, 2444268.4294},
    {-80, 120, 2963843.9578, 1443524.4315},
};

TEST(LatLongToUPS, AgreesWithGeoConvert) {
  for (const auto& c : kUPSCases) {
    SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon);
    Double e, n;
    LatLongToUPS(c.lat, c.lon, gelWGS84, e, n);
    EXPECT_NEAR(e, c.easting, 1e-4);
    EXPECT_NEAR(n, c.northing, 1e-4);
  }
  // Exactly on the axes where the formulas would leave rounding noise.
  Double e, n;
  LatLongToUPS(86, -180, gelWGS84, e, n);
  EXPECT_EQ(e, 2000000.0);
  LatLongToUPS(86, 90, gelWGS84, e, n);
  EXPECT_EQ(n, 2000000.0);
  LatLongToUPS(86, 540, gelWGS84, e, n);  // 540 - 360 = 180
  EXPECT_NEAR(n, 2444268.4294, 1e-4);
}

TEST(UPSToLatLong, ReturnsThePositionOfGeoConvertsCoordinates) {
  for (const auto& c : kUPSCases) {
    SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon);
    Double lat, lon;
    UPSToLatLong(c.easting, c.northing, c.lat < 0, gelWGS84, lat, lon);
    EXPECT_NEAR(lat, c.lat, 1e-8);  // the coordinates carry 0.1 mm: about 1e-9 degrees
    if (c.lat != 90) {
      EXPECT_NEAR(std::remainder(lon - c.lon, 360.0), 0, 1e-8);
    }
  }
}

TEST(UPS, SphereRoundTrip) {
  // On a sphere the polar stereographic radius is 2 k0 R tan(chi/2): hand computation for
  // chi = 10 degrees, rho = 2 * 0.994 * 6370997 * tan(5 degrees).
  Double e, n, lat, lon;
  LatLongToUPS(-80, 30, gelSphere, e, n);
  const Double rho = 2 * 0.994 * 6370997.0 * std::tan(5 * kRad);
  EXPECT_NEAR(e, 2000000 + rho * std::sin(30 * kRad), 1e-6);
  EXPECT_NEAR(n, 2000000 + rho * std::cos(30 * kRad), 1e-6);
  UPSToLatLong(e, n, true, gelSphere, lat, lon);
  EXPECT_NEAR(lat, -80, 1e-12);
  EXPECT_NEAR(lon, 30, 1e-12);
}

}  // namespace
}  // namespace kyt
