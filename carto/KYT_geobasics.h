// Geodesy of the maps package: reference ellipsoids, geographic <-> earth-centred cartesian
// coordinates, datum shifts through WGS 84, the country table, and the transverse Mercator,
// UTM and UPS projections.
//
// Every routine is a stateless function of its arguments (safe to call from several threads).
// Angles are degrees at the interface unless a routine says radians; lengths are metres.
// Geographic positions are geodetic latitude (positive north), longitude (positive east) and
// height above the ellipsoid.
//
// Accuracy and domain:
//  - GeoToCartesian is exact to rounding. CartesianToGeo uses Bowring's closed formula of 1985
//    (one step, no iteration): better than 0.1 mm for points within a few kilometres of the
//    ellipsoid's surface; it degrades for points far inside the earth.
//  - LatLongToTM / TMToLatLong use the classic series in the third flattening n (the meridian
//    arc to n^5, the projection to the 8th power of the longitude difference): they agree
//    with the exact transverse Mercator projection to 0.1 mm within 4 degrees of the central
//    meridian (so across every UTM zone) and to 1 mm within 6 degrees; they are not meant for
//    larger longitude differences.
//  - UTM and UPS follow the standard definitions (scale 0.9996, false easting 500 km and false
//    northing 10000 km in the south; scale 0.994, false easting and northing 2000 km) but do
//    not switch between them: a position outside the UTM area still gets UTM coordinates
//    (zone 0, about central meridian 0), and the UPS formulas are applied at any latitude.
//  - HelmertTransform applies the published three- or seven-parameter shift of each datum
//    (see KYT_geobasics_tables.cpp for the sources): its accuracy is that of the shift, a few
//    metres to tens of metres for most rows. Heights are ellipsoidal heights.
#pragma once

#include <array>
#include <cstdint>

#include "core/KYT_kytbase.h"

namespace kyt {

// Error class of this unit; its messages are exactly "invalid reciprocal flattening" and
// "invalid eccentricity".
KYT_DECLARE_EXCEPTION(EKYTGeoBasicsError, EKYTError);

// ==== reference ellipsoids =======================================================================
// The 61 reference ellipsoids; four are spheres (gelSphere, gelAuthSph, gelInt24AuthSph,
// gelPopVisSphere). The ordinal is the index of the three tables below.
enum TGeoEllipsoid : std::uint8_t {
  gelWGS84,
  gelWGS72,
  gelWGS66,
  gelWGS60,
  gelClrk80RGS,
  gelClrk66,
  gelBess41,
  gelBess41Jap,
  gelBess41Nam,
  gelNewInt67,
  gelInt24,
  gelEver69,
  gelEver56,
  gelEver48,
  gelEver30Ind,
  gelEverPak,
  gelEverest,
  gelGRS80,
  gelAiry30,
  gelModifAiry,
  gelFish68,
  gelFish60,
  gelModifFish60,
  gelAuNat65,
  gelKrass40,
  gelHough60,
  gelSphere,
  gelIndo74,
  gelHelm06,
  gelSGS85,
  gelSAm69,
  gelATS77,
  gelAuthSph,
  gelBesselMod,
  gelCGCS2000,
  gelClrk58,
  gelClrk66Mich,
  gelClrk80,
  gelClrk80Arc,
  gelClrk80Benoit,
  gelClrk80IGN,
  gelClrk80intfoot,
  gelClrk80SGA22,
  gelDan76,
  gelEver30,
  gelEver75,
  gelGEM10C,
  gelGRS67,
  gelGRS67Mod,
  gelHughes80,
  gelIAG75,
  gelInt24AuthSph,
  gelOSU86F,
  gelOSU91A,
  gelPlessis17,
  gelPopVisSphere,
  gelPZ90,
  gelStruve60,
  gelWarOffice,
  gelHongKong63,
  gelNahrwan29
};
inline constexpr Integer GeoEllipsoidCount = 61;

// Semi-major axis a ([0]) and semi-minor axis b ([1]) in metres.
using TEllipsoidAxes = std::array<Double, 2>;

// The identifier of each ellipsoid, equal to the member's name ("gelWGS84" ...): the
// calibration file names ellipsoids by it.
extern const std::array<String, GeoEllipsoidCount> GeoEllipsoidId;
// The readable name ("WGS 1984" ...).
extern const std::array<String, GeoEllipsoidCount> GeoEllipsoidName;
extern const std::array<TEllipsoidAxes, GeoEllipsoidCount> GeoEllipsoidData;

// Hemisphere of a UTM position.
enum THemisphere : std::uint8_t { hemiNorth, hemiSouth };

// ---- ellipsoid parameters ----
// A reciprocal flattening or squared eccentricity of 0 stands for a sphere throughout.
// Squared first eccentricity 1 - b^2/a^2 of a table ellipsoid.
Double GeoEllEccSquared(TGeoEllipsoid Ellipsoid);
// 1 - (smaller/larger)^2 of two semi-axes given in either order; NaN when one is not finite.
Double GeoEllEccSquared(Double AxisA, Double AxisB);
// 2f - f^2 with f = 1/RecipFlat; 0 for RecipFlat 0 and for an infinite one (f = 0).
Double GeoEllEccSquared(Double RecipFlat);
// 1/f = 1/(1 - b/a) of a table ellipsoid; 0 for a sphere.
Double RecipFlattening(TGeoEllipsoid Ellipsoid);
// 1/(1 - MinorAxis/MajorAxis); 0 when the two are equal; NaN when one is not finite.
Double RecipFlattening(Double MajorAxis, Double MinorAxis);
// 1/(1 - sqrt(1 - EccSqr)); 0 for EccSqr 0; "invalid eccentricity" outside 0..1 (NaN
// included).
Double RecipFlattening(Double EccSqr);
// Semi-minor axis (1 - 1/RecipFlat) * MajorAxis; MajorAxis for RecipFlat 0; "invalid
// reciprocal flattening" for RecipFlat < 0 or NaN.
Double EllipsoidMinAxFlat(Double MajorAxis, Double RecipFlat);
// Semi-minor axis sqrt(1 - EccSqr) * MajorAxis; "invalid eccentricity" for EccSqr outside
// 0..1 or NaN (above 1 there is no real semi-minor axis).
Double EllipsoidMinAxEcc(Double MajorAxis, Double EccSqr);

// ==== geocentric coordinates and datum shifts ====================================================
// Earth-centred cartesian coordinates (X towards longitude 0 on the equator, Z towards the
// north pole) of a geographic position on the ellipsoid.
void GeoToCartesian(Double Lat, Double Long, Double Height, TGeoEllipsoid Ellipsoid, Double& X,
                    Double& Y, Double& Z);
// Geographic position of a cartesian point (Bowring 1985). Long lies in -180..180. On a
// sphere the result is the geocentric latitude and the height above the sphere. A point on
// the polar axis (X = Y = 0) gives latitude 90 (-90 when Z < 0), longitude 0 and height
// |Z| - b.
void CartesianToGeo(Double X, Double Y, Double Z, TGeoEllipsoid Ellipsoid, Double& Lat,
                    Double& Long, Double& Height);

// Shifts a position from datum DatumIn to datum DatumOut (rows 1 .. 271 of the datum table,
// e.g. 268 WGS 72, 269 WGS 84) through WGS 84: geocentric coordinates on DatumIn's ellipsoid,
// DatumIn's seven-parameter shift to WGS 84 (position-vector rotations), DatumOut's shift
// applied backwards (scale and rotation with negated parameters, then its translation
// removed: not the exact inverse, which would also rotate and scale the translation; the two
// differ by centimetres for seven-parameter rows and not at all for three-parameter rows),
// then geographic coordinates on DatumOut's ellipsoid.
// Result: 0 success; -1 DatumIn outside 1..271 or a row without a published shift; -2 the
// same for DatumOut; -3 Lat outside -90..90 or NaN; -4 Long outside -180..180 or NaN (bounds
// valid); -5 Height NaN or infinite. Each failing check overrides the code of an earlier one.
// When a datum is refused the outputs are left unchanged; for -3, -4 and -5 the position is
// transformed all the same. Raises nothing.
// Rows without a published shift: 52, 53, 73, 77, 81, 83, 99, 157, 189 .. 193, 238, 244,
// 254, 259 .. 261.
Integer HelmertTransform(Integer DatumIn, Double Lat, Double Long, Double Height, Integer DatumOut,
                         Double& LatOut, Double& LongOut, Double& HeightOut);

// ==== countries
// =================================================================================== A country:
// English name, FIPS 10-4 code, ISO 3166 alpha-2 and alpha-3 codes (lower case), a representative
// centre, the capital with its position and altitude (m). No routine of the suite reads the table.
// Only the rows of Afghanistan, Antarctica and Germany carry FIPS codes, centres and capitals; the
// others have empty texts and zeros there (see KYT_geobasics_tables.cpp for the sources).
struct TCountryData {
  ShortString<40> Name;
  ShortString<2> Fips10;
  ShortString<2> ISO3166_2;
  ShortString<3> ISO3166_3;
  Double CLat;
  Double CLong;
  ShortString<31> Capital;
  Double CapLat;
  Double CapLong;
  Integer CapAlt;
};
inline constexpr Integer CountryCount = 231;
// In alphabetical order of the English name, indexed from 0.
extern const std::array<TCountryData, CountryCount> CountryData;

// ==== transverse Mercator, UTM and UPS ===========================================================
// Length of the meridian arc from the equator to latitude Phi (radians), metres.
Double ArcLengthOfMeridian(Double Phi, TGeoEllipsoid Ellipsoid);
// Central meridian of UTM zone 1..60 in radians ((6 Zone - 183) degrees); 0 for other zones.
Double UTMCentralMeridian(Integer Zone);
// Transverse Mercator coordinates (scale 1, no false easting or northing; X east, Y north,
// metres) of latitude Phi and longitude Lambda about the central meridian Lambda0 (radians).
void LatLongToTM(Double Phi, Double Lambda, Double Lambda0, TGeoEllipsoid Ellipsoid, Double& X,
                 Double& Y);
// The inverse of LatLongToTM: Phi and Lambda in radians.
void TMToLatLong(Double X, Double Y, Double Lambda0, TGeoEllipsoid Ellipsoid, Double& Phi,
                 Double& Lambda);
// UTM coordinates of a position: Zone from GeoToUTMZone (the Norway and Svalbard exceptions
// included), Easting = 0.9996 X + 500000, Northing = 0.9996 Y, plus 10000000 when negative.
// Longitude 180 is taken as -180 (zone 1). Outside the UTM area (latitude outside -80..84,
// longitude outside -180..180) Zone is 0 and the position is projected about central
// meridian 0.
void LatLongToUTM(Double Lat, Double Long, TGeoEllipsoid Ellipsoid, Integer& Zone, Double& Easting,
                  Double& Northing);
// The inverse of LatLongToUTM for the given zone and hemisphere (South: the northing carries
// the false northing 10000000).
void UTMToLatLong(Double Easting, Double Northing, Integer Zone, Boolean South,
                  TGeoEllipsoid Ellipsoid, Double& Lat, Double& Long);
// UPS coordinates of a position: the north polar aspect for Lat >= 0, the south one below.
void LatLongToUPS(Double Lat, Double Long, TGeoEllipsoid Ellipsoid, Double& Easting,
                  Double& Northing);
// The inverse of LatLongToUPS (six Newton steps on the conformal colatitude).
void UPSToLatLong(Double Easting, Double Northing, Boolean South, TGeoEllipsoid Ellipsoid,
                  Double& Lat, Double& Long);
// UTM zone and latitude band letter ("C" .. "X" without I and O; X covers 72..84 degrees).
// Outside latitudes -80..84 or longitudes -180..<180: Zone 0 and Letter ' '.
void GeoToUTMZone(Double Lat, Double Long, Integer& Zone, Char& Letter);
// The zone in decimal followed by the band letter ("32U"); empty outside the UTM area.
String GeoToUTMZone(Double Lat, Double Long);

}  // namespace kyt
