// HelmertTransform: result codes, the shift through WGS 84 against PROJ, and the datum table
// against the EPSG transformations it was taken from.
#include <gtest/gtest.h>

#include <limits>

#include "carto/KYT_geobasics.h"
#include "carto/KYT_geobasics_detail.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

struct THelmertCase {
  Integer in, out;
  Double lat, lon, h;
  Double latOut, lonOut, hOut;
};

// PROJ 9.1.1 cct, the pipeline of the routine written out with the table's parameters
// (position-vector rotations in arc-seconds, scale in ppm; DatumOut's parameters negated):
//   echo "lon lat h" | cct -d 10 +proj=pipeline +step +proj=cart +a=<a in> +b=<b in>
//     +step +proj=helmert +x= +y= +z= +s= +rx= +ry= +rz= +convention=position_vector
//     +step +proj=helmert +x=-.. +y=-.. +z=-.. +s=-.. +rx=-.. +ry=-.. +rz=-..
//     +convention=position_vector +step +inv +proj=cart +a=<a out> +b=<b out>
// Rows: 1 Accra (War Office), 13 Amersfoort (Bessel 1841), 59 ED50 (International 1924),
// 183 OSGB 1936 (Airy 1830), 268 WGS 72, 269 WGS 84.
const THelmertCase kHelmertCases[] = {
    {268, 269, 0, 10, 0, 0.0000406966, 10.0001538889, -0.6031638309},
    {268, 269, 45, -120, 300, 45.0000304395, -119.9998461111, 302.6791955614},
    {13, 269, 52, 5, 50, 51.9990306012, 4.9996205057, 93.5787949162},
    {183, 269, 52, -1.5, 100, 52.0004320930, -1.5014683390, 148.3951864829},
    {269, 183, 55, -3, 0, 54.9999419038, -2.9985918789, -51.8996628048},
    {183, 13, 51.5, 2, 0, 51.5014471435, 1.9981005061, -0.8370325202},
    {59, 269, 50, 10, 200, 49.9991986167, 9.9988646556, 238.7554768156},
    {1, 269, 5.6, -0.2, 50, 5.6027871264, -0.1997174420, 44.7161319898},
    {269, 268, -30, 170, 0, -30.0000335882, 169.9998461111, 2.8030855414},
    {59, 268, 40, -5, 0, 39.9987747662, -5.0013859044, 73.3266484886},
    {269, 269, 10, -135, 20, 10, -135, 20},
    {269, 269, -10, 135, 0, -10, 135, 0},
};

TEST(HelmertTransform, AgreesWithProjPipeline) {
  for (const auto& c : kHelmertCases) {
    SCOPED_TRACE(testing::Message() << c.in << " -> " << c.out << " at " << c.lat << " " << c.lon);
    Double lat, lon, h;
    ASSERT_EQ(HelmertTransform(c.in, c.lat, c.lon, c.h, c.out, lat, lon, h), 0);
    EXPECT_NEAR(lat, c.latOut, 2e-10);
    EXPECT_NEAR(lon, c.lonOut, 2e-10);
    EXPECT_NEAR(h, c.hOut, 1e-4);
  }
}

struct TCodeCase {
  Integer in;
  Double lat, lon;
  Integer out;
  Integer code;
  bool outputsChanged;
  Double h = 0;
};

constexpr Double kNaN = std::numeric_limits<Double>::quiet_NaN();
constexpr Double kInf = std::numeric_limits<Double>::infinity();

TEST(HelmertTransform, ResultCodes) {
  const TCodeCase cases[] = {
      {269, 45, 10, 269, 0, true},
      {0, 45, 10, 269, -1, false},
      {272, 45, 10, 269, -1, false},
      {269, 45, 10, 272, -2, false},
      {269, 45, 10, 0, -2, false},
      {0, 45, 10, 0, -2, false},    // the later check overrides the earlier code
      {0, 95, 10, 269, -3, false},  // a refused datum leaves the outputs alone
      {269, 95, 10, 269, -3, true},
      {269, -90.5, 10, 269, -3, true},
      {269, 45, 180.5, 269, -4, true},
      {269, 95, -181, 269, -4, true},
      {269, 90, 180, 269, 0, true},  // the bounds themselves are valid
      {269, -90, -180, 269, 0, true},
      // A NaN lies inside no range, an infinity outside every one; a height must be finite.
      {269, kNaN, 10, 269, -3, true},
      {269, kInf, 10, 269, -3, true},
      {269, 45, kNaN, 269, -4, true},
      {269, 45, -kInf, 269, -4, true},
      {269, 45, 10, 269, -5, true, kNaN},
      {269, 45, 10, 269, -5, true, kInf},
      {269, 45, 10, 269, -5, true, -kInf},
      {269, kNaN, kNaN, 269, -5, true, kNaN},
      {0, 45, 10, 269, -5, false, kNaN},
      // Rows without a published transformation are refused like numbers outside the table.
      {189, 20, -156, 269, -1, false},  // Old Hawaiian on International 1924
      {269, 20, -156, 52, -2, false},   // Cyprus 1935
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in << " " << c.lat << " " << c.lon << " " << c.out);
    Double lat = -999, lon = -999, h = -999;
    EXPECT_EQ(HelmertTransform(c.in, c.lat, c.lon, c.h, c.out, lat, lon, h), c.code);
    EXPECT_EQ(lat != -999 && lon != -999 && h != -999, c.outputsChanged);
  }
}

TEST(GeoDatumTable, UnavailableRowsAreTheDocumentedOnes) {
  std::vector<Integer> rows;
  for (Integer n = 1; n <= detail::GeoDatumCount; ++n)
    if (!detail::GeoDatumData[n - 1].Available) rows.push_back(n);
  const std::vector<Integer> expected = {52,  53,  73,  77,  81,  83,  99,  157, 189, 190,
                                         191, 192, 193, 238, 244, 254, 259, 260, 261};
  EXPECT_EQ(rows, expected);
}

TEST(GeoDatumTable, RowNumbersStayFixed) {
  const struct {
    Integer n;
    const char* name;
    TGeoEllipsoid e;
  } rows[] = {{1, "ACCRA", gelWarOffice},
              {13, "RD, AMERSFOORT", gelBess41},
              {59, "EUROPEAN DATUM 1950", gelInt24},
              {86, "ETRF89", gelWGS84},
              {183, "ORDNANCE GB 1936", gelAiry30},
              {268, "WORLD GEODETIC SYSTEM 1972", gelWGS72},
              {269, "WORLD GEODETIC SYSTEM 1984", gelWGS84},
              {271, "ZANDERIJ", gelInt24}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.n);
    EXPECT_EQ(detail::GeoDatumData[r.n - 1].Name.View(), r.name);
    EXPECT_EQ(detail::GeoDatumData[r.n - 1].Ellipsoid, r.e);
  }
}

struct TEpsgCase {
  Integer row;
  Double lat, lon;
  Double latOut, lonOut;
};

// Rows taken from the EPSG dataset, against PROJ running the EPSG transformation itself (its
// own parameters, units and rotation convention), on rows whose ellipsoid is EPSG's:
//   echo "lat lon 0" | cct -d 10 EPSG:<code>
// 62 ED50 Denmark (EPSG:1627, position vector), 217 DHDN (1673, coordinate frame),
// 158 NAD27 Alaska (1176, three parameters), 219 RT90 (1680, coordinate frame), 101 MGI
// Austria (1618, position vector), 262 Tokyo Japan (1231), 106 Hong Kong 1980 (1825,
// coordinate frame), 37 CH1903 (1753, coordinate frame), 45 S-JTSK Slovakia (4836).
const TEpsgCase kEpsgCases[] = {
    {62, 55.7, 12.5, 55.6994026258, 12.4988121401},
    {217, 50.1, 8.7, 50.0988448200, 8.6990081385},
    {158, 61.2, -149.9, 61.1994360462, -149.9022188487},
    {219, 59.3, 18.1, 59.2995149677, 18.0965488073},
    {101, 48.2, 16.37, 48.1995002631, 16.3687966168},
    {262, 35.7, 139.7, 35.7032626364, 139.6967851348},
    {106, 22.3, 114.2, 22.2984683477, 114.2024540493},
    {37, 46.95, 7.44, 46.9486799227, 7.4390470884},
    {45, 48.15, 17.1, 48.1495269118, 17.0987096851},
};

TEST(GeoDatumTable, GeneratedRowsReproduceTheirEpsgTransformation) {
  for (const auto& c : kEpsgCases) {
    SCOPED_TRACE(c.row);
    Double lat, lon, h;
    ASSERT_EQ(HelmertTransform(c.row, c.lat, c.lon, 0, 269, lat, lon, h), 0);
    EXPECT_NEAR(lat, c.latOut, 1e-9);
    EXPECT_NEAR(lon, c.lonOut, 1e-9);
  }
}

}  // namespace
}  // namespace kyt
