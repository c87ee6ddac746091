// Ellipsoid table and parameters, geographic <-> cartesian coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "carto/KYT_geobasics.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

TEST(GeoEllipsoidTable, IdentifiersNameTheirMembersAndAreUnique) {
  // A shifted row in any of the three tables shows up as a member whose identifier, name or
  // axes belong to its neighbour.
  const struct {
    TGeoEllipsoid e;
    const char16_t* id;
    const char16_t* name;
  } rows[] = {
      {gelWGS84, u"gelWGS84", u"WGS 1984"},
      {gelSphere, u"gelSphere", u"Normal Sphere"},
      {gelClrk80IGN, u"gelClrk80IGN", u"Clarke 1880 (IGN)"},
      {gelWarOffice, u"gelWarOffice", u"War Office"},
      {gelNahrwan29, u"gelNahrwan29", u"Nahrwan 1929"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(StringToUtf8(r.id));
    EXPECT_EQ(GeoEllipsoidId[r.e], r.id);
    EXPECT_EQ(GeoEllipsoidName[r.e], r.name);
  }
  EXPECT_EQ(std::set<String>(GeoEllipsoidId.begin(), GeoEllipsoidId.end()).size(),
            static_cast<std::size_t>(GeoEllipsoidCount));
  for (Integer i = 0; i < GeoEllipsoidCount; ++i) {
    SCOPED_TRACE(StringToUtf8(GeoEllipsoidId[i]));
    EXPECT_GE(GeoEllipsoidData[i][0], GeoEllipsoidData[i][1]);
    EXPECT_GT(GeoEllipsoidData[i][1], 6.35e6);
  }
}

TEST(GeoEllipsoidTable, ReciprocalFlatteningMatchesPublishedDefinitions) {
  // Published defining 1/f of each ellipsoid (EPSG dataset / NIMA TR8350.2); the table holds
  // b rounded to a few decimals, hence the tolerance.
  const struct {
    TGeoEllipsoid e;
    Double rf;
  } rows[] = {
      {gelWGS84, 298.257223563}, {gelWGS72, 298.26},       {gelGRS80, 298.257222101},
      {gelInt24, 297.0},         {gelClrk66, 294.9786982}, {gelBess41, 299.1528128},
      {gelKrass40, 298.3},       {gelAiry30, 299.3249646}, {gelClrk80IGN, 293.4660213},
      {gelAuNat65, 298.25},      {gelHelm06, 298.3},       {gelEverest, 300.8017},
      {gelWarOffice, 296.0},     {gelSAm69, 298.25},       {gelHough60, 297.0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(StringToUtf8(GeoEllipsoidId[r.e]));
    EXPECT_NEAR(RecipFlattening(r.e), r.rf, 2e-5);
  }
  for (TGeoEllipsoid e : {gelSphere, gelAuthSph, gelInt24AuthSph, gelPopVisSphere}) {
    EXPECT_EQ(RecipFlattening(e), 0.0);
    EXPECT_EQ(GeoEllEccSquared(e), 0.0);
  }
}

// Expected values by hand: e^2 = 2f - f^2 = 1 - b^2/a^2; WGS 84 e^2 = 6.69437999014e-3
// (NIMA TR8350.2, table 3.3), b = a (1 - f) = 6356752.314245 (table 3.2); the table's b is
// rounded to 1e-6 m, which moves e^2 by 6e-14.
struct TParamCase {
  const char* what;
  std::function<Double()> call;
  Double expected;
  Double tolerance;
};

TEST(GeoEllipsoidParameters, ValuesOfTheSixRoutines) {
  const TParamCase cases[] = {
      {"EccSquared(WGS84)", [] { return GeoEllEccSquared(gelWGS84); }, 6.69437999014e-3, 1e-13},
      {"EccSquared(a, b)", [] { return GeoEllEccSquared(6378137.0, 6356752.314245); },
       6.69437999014e-3, 1e-13},
      {"EccSquared(b, a)", [] { return GeoEllEccSquared(6356752.314245, 6378137.0); },
       6.69437999014e-3, 1e-13},
      {"EccSquared(rf)", [] { return GeoEllEccSquared(298.257223563); }, 6.69437999014e-3, 1e-14},
      {"EccSquared(rf 0)", [] { return GeoEllEccSquared(0.0); }, 0.0, 0.0},
      // 1/f = 2: f = 0.5, e^2 = 1 - 0.25.
      {"EccSquared(rf 2)", [] { return GeoEllEccSquared(2.0); }, 0.75, 1e-15},
      {"RecipFlattening(WGS84)", [] { return RecipFlattening(gelWGS84); }, 298.2572236, 1e-7},
      {"RecipFlattening(a, b)", [] { return RecipFlattening(4.0, 3.0); }, 4.0, 1e-14},
      {"RecipFlattening(a, a)", [] { return RecipFlattening(5.0, 5.0); }, 0.0, 0.0},
      {"RecipFlattening(e2)", [] { return RecipFlattening(6.69437999014e-3); }, 298.257223563,
       1e-6},
      // e^2 = 0.75: sqrt(1 - e^2) = 0.5, 1/f = 2.
      {"RecipFlattening(e2 0.75)", [] { return RecipFlattening(0.75); }, 2.0, 1e-14},
      {"RecipFlattening(e2 0)", [] { return RecipFlattening(0.0); }, 0.0, 0.0},
      {"MinAxFlat", [] { return EllipsoidMinAxFlat(6378137.0, 298.257223563); }, 6356752.3142,
       1e-4},
      {"MinAxFlat(rf 0)", [] { return EllipsoidMinAxFlat(6378137.0, 0.0); }, 6378137.0, 0.0},
      {"MinAxEcc", [] { return EllipsoidMinAxEcc(6378137.0, 6.69437999014e-3); }, 6356752.3142,
       1e-4},
      {"MinAxEcc(e2 0)", [] { return EllipsoidMinAxEcc(6378137.0, 0.0); }, 6378137.0, 0.0},
      {"MinAxEcc(e2 1)", [] { return EllipsoidMinAxEcc(6378137.0, 1.0); }, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(c.call(), c.expected, c.tolerance);
  }
}

// The formulas in exact arithmetic (mpmath, 50 digits) on the exact Doubles given, where the
// direct forms cancel: axes close to each other (1 - q^2 and 1 / (1 - q) carry the rounding of
// q = b/a: 7E-15 and 9E-15 relative at WGS 84's axes), 1 - sqrt(1 - e2) for small e2 (8E-8 at
// 1E-10, infinity below 1E-16), 1 - 1/rf near rf = 1, and 2f - f^2 where f = 1/rf overflows
// (NaN).
TEST(GeoEllipsoidParameters, NearlyEqualAxesAndSmallFlattenings) {
  constexpr Double Inf = std::numeric_limits<Double>::infinity();
  struct TExactCase {
    const char* what;
    std::function<Double()> call;
    Double expected;
  };
  const TExactCase cases[] = {
      {"EccSquared(WGS84)", [] { return GeoEllEccSquared(gelWGS84); }, 0.0066943799901975541},
      {"EccSquared(a, b)", [] { return GeoEllEccSquared(6378137.0, 6356752.314245); },
       0.0066943799901975541},
      {"EccSquared(1, 1 + 2^-40)", [] { return GeoEllEccSquared(1.0, 1.0 + 0x1p-40); },
       1.8189894035433749e-12},
      {"EccSquared(1E300, 9.9E299)", [] { return GeoEllEccSquared(1e300, 9.9e299); },
       0.019900000000000118},
      {"EccSquared(rf 5E-324)", [] { return GeoEllEccSquared(5e-324); }, -Inf},
      {"RecipFlattening(WGS84)", [] { return RecipFlattening(gelWGS84); }, 298.25722356049023},
      {"RecipFlattening(a, b)", [] { return RecipFlattening(6378137.0, 6356752.314245); },
       298.25722356049023},
      {"RecipFlattening(1E300, 9.9E299)", [] { return RecipFlattening(1e300, 9.9e299); },
       99.999999999999405},
      {"RecipFlattening(e2 1E-10)", [] { return RecipFlattening(1e-10); }, 19999999999.499999},
      {"RecipFlattening(e2 1E-17)", [] { return RecipFlattening(1e-17); }, 1.9999999999999999e17},
      {"RecipFlattening(e2 1E-300)", [] { return RecipFlattening(1e-300); }, 2e300},
      {"MinAxFlat(1E308, 1.0000001)", [] { return EllipsoidMinAxFlat(1e308, 1.0000001); },
       9.9999990058387707e300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::isinf(c.expected)) {
      EXPECT_EQ(c.call(), c.expected);
    } else {
      EXPECT_NEAR(c.call(), c.expected, 4e-16 * std::fabs(c.expected));
    }
  }
}

TEST(GeoEllipsoidParameters, InvalidArgumentsRaiseTheUnitError) {
  KYT_EXPECT_RAISES(RecipFlattening(1.5), EKYTGeoBasicsError, "invalid eccentricity");
  KYT_EXPECT_RAISES(RecipFlattening(-0.1), EKYTGeoBasicsError, "invalid eccentricity");
  KYT_EXPECT_RAISES(EllipsoidMinAxFlat(6378137.0, -1.0), EKYTGeoBasicsError,
                    "invalid reciprocal flattening");
  KYT_EXPECT_RAISES(EllipsoidMinAxEcc(6378137.0, -0.1), EKYTGeoBasicsError, "invalid eccentricity");
  // Above 1 there is no real semi-minor axis: an error, not NaN.
  KYT_EXPECT_RAISES(EllipsoidMinAxEcc(6378137.0, 1.5), EKYTGeoBasicsError, "invalid eccentricity");
  // A NaN lies inside no range.
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  KYT_EXPECT_RAISES(RecipFlattening(NaN), EKYTGeoBasicsError, "invalid eccentricity");
  KYT_EXPECT_RAISES(EllipsoidMinAxFlat(6378137.0, NaN), EKYTGeoBasicsError,
                    "invalid reciprocal flattening");
  KYT_EXPECT_RAISES(EllipsoidMinAxEcc(6378137.0, NaN), EKYTGeoBasicsError, "invalid eccentricity");
  KYT_EXPECT_RAISES(EllipsoidMinAxEcc(6378137.0, std::numeric_limits<Double>::infinity()),
                    EKYTGeoBasicsError, "invalid eccentricity");
}

// ---- geographic <-> cartesian ------------------------------------------------------------------

struct TCartCase {
  Double lat, lon, h;
  TGeoEllipsoid e;
  Double x, y, z;
};

// echo "lat lon h" | CartConvert -p 6 [-e a f], f = 1 - b/a of the table's axes:
// International 1924 -e 6378388 0.003367003366681387, Clarke 1866 -e 6378206.4
// 0.0033900753039287634, Normal Sphere -e 6370997 0.
const TCartCase kCartCases[] = {
    {0, 0, 0, gelWGS84, 6378137.000000, 0.000000, 0.000000},
    {90, 0, 0, gelWGS84, 0.000000, 0.000000, 6356752.314245},
    {48.2, 16.37, 250, gelWGS84, 4086665.925350, 1200446.423780, 4731914.254620},
    {-33.9, 151.2, -30, gelWGS84, -4643924.207058, 2553018.937261, -3537228.615552},
    {45, 135, 8000, gelWGS84, -3198419.145061, 3198419.145061, 4493005.263115},
    {-60, -120, 1000, gelWGS84, -1598802.293462, -2769206.803534, -5501343.159342},
    {10, 170, 0, gelWGS84, -6186437.066030, 1090835.769196, 1100248.547735},
    {-89.999, 45, 10, gelWGS84, 78.979694, 78.979694, -6356762.313270},
    {52, -1.5, 120, gelInt24, 3933875.405162, -103012.152823, 5002996.420732},
    {-20, 25, 500, gelClrk66, 5434581.784518, 2534187.104990, -2167738.709598},
    {35, -100, 50, gelSphere, -906244.864175, -5139570.022317, 3654282.434085},
};

std::string Where(const TCartCase& c) {
  return (testing::Message() << c.lat << " " << c.lon << " " << c.h << " on "
                             << StringToUtf8(GeoEllipsoidId[c.e]))
      .GetString();
}

TEST(GeoToCartesian, AgreesWithCartConvert) {
  for (const auto& c : kCartCases) {
    SCOPED_TRACE(Where(c));
    Double x, y, z;
    GeoToCartesian(c.lat, c.lon, c.h, c.e, x, y, z);
    EXPECT_NEAR(x, c.x, 2e-6);
    EXPECT_NEAR(y, c.y, 2e-6);
    EXPECT_NEAR(z, c.z, 2e-6);
  }
}

TEST(CartesianToGeo, ReturnsThePositionOfCartConvertsPoints) {
  // The cartesian values above are CartConvert's, so this checks the inverse against the tool;
  // heights within a few kilometres of the ellipsoid come back to a tenth of a millimetre.
  for (const auto& c : kCartCases) {
    SCOPED_TRACE(Where(c));
    Double lat, lon, h;
    CartesianToGeo(c.x, c.y, c.z, c.e, lat, lon, h);
    EXPECT_NEAR(lat, c.lat, 1e-9);
    if (std::fabs(c.lat) < 90) {
      EXPECT_NEAR(lon, c.lon, 1e-9);
    }
    EXPECT_NEAR(h, c.h, 1e-4);
  }
}

TEST(CartesianToGeo, SphereGivesGeocentricLatitude) {
  // echo "1000000 -2000000 3000000" | CartConvert -r -p 9 -e 6370997 0
  Double lat, lon, h;
  CartesianToGeo(1000000, -2000000, 3000000, gelSphere, lat, lon, h);
  EXPECT_NEAR(lat, 53.30077479951012, 1e-11);
  EXPECT_NEAR(lon, -63.43494882292201, 1e-11);
  EXPECT_NEAR(h, -2629339.613226059, 1e-6);
}

TEST(CartesianToGeo, PointsOnThePolarAxis) {
  // Decided behaviour on the axis: the pole of Z's side, longitude 0, height |Z| - b.
  const Double b = GeoEllipsoidData[gelWGS84][1];
  const struct {
    Double z, lat, h;
  } cases[] = {{b + 100, 90, 100}, {-b, -90, 0}, {-b - 5, -90, 5}, {0, 90, -b}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.z);
    Double lat = 1, lon = 1, h = 1;
    CartesianToGeo(0, 0, c.z, gelWGS84, lat, lon, h);
    EXPECT_EQ(lat, c.lat);
    EXPECT_EQ(lon, 0.0);
    EXPECT_NEAR(h, c.h, 1e-9);
  }
}

}  // namespace
}  // namespace kyt
