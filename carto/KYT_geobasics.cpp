// Ellipsoid parameters, geographic <-> cartesian coordinates and the datum shift.
#include "carto/KYT_geobasics.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "carto/KYT_geobasics_detail.h"

namespace kyt {

namespace {

constexpr Double kDegToRad = std::numbers::pi / 180.0;

Double AxisA(TGeoEllipsoid e) {
  return GeoEllipsoidData[e][0];
}
Double AxisB(TGeoEllipsoid e) {
  return GeoEllipsoidData[e][1];
}

[[noreturn]] void RaiseInvalidEccentricity() {
  throw EKYTGeoBasicsError(u"invalid eccentricity");
}

// Flattening f of a table ellipsoid, 0 for a sphere.
Double Flattening(TGeoEllipsoid e) {
  const Double rf = RecipFlattening(e);
  return rf == 0 ? 0.0 : 1.0 / rf;
}

}  // namespace

// ==== ellipsoid parameters
// =========================================================================

Double GeoEllEccSquared(TGeoEllipsoid Ellipsoid) {
  return GeoEllEccSquared(AxisA(Ellipsoid), AxisB(Ellipsoid));
}

Double GeoEllEccSquared(Double AxisA, Double AxisB) {
  // An infinite axis would give the eccentricity of a degenerate ellipse (1) as a number.
  if (!std::isfinite(AxisA) || !std::isfinite(AxisB))
    return std::numeric_limits<Double>::quiet_NaN();
  // 1 - q^2 = (1 - q)(1 + q) with 1 - q = (larger - smaller) / larger: the difference of
  // nearly equal axes is exact, where 1 - q^2 would lose the digits of q's rounding.
  const Double Larger = AxisA > AxisB ? AxisA : AxisB, Smaller = AxisA > AxisB ? AxisB : AxisA;
  return (Larger - Smaller) / Larger * (1.0 + Smaller / Larger);
}

Double GeoEllEccSquared(Double RecipFlat) {
  if (RecipFlat == 0) return 0.0;
  const Double f = 1.0 / RecipFlat;
  return f * (2.0 - f);  // -inf, not NaN, where f overflows
}

Double RecipFlattening(TGeoEllipsoid Ellipsoid) {
  return RecipFlattening(AxisA(Ellipsoid), AxisB(Ellipsoid));
}

Double RecipFlattening(Double MajorAxis, Double MinorAxis) {
  if (!std::isfinite(MajorAxis) || !std::isfinite(MinorAxis))
    return std::numeric_limits<Double>::quiet_NaN();
  if (MajorAxis == MinorAxis) return 0.0;
  // Axes within a factor of two: a / (a - b) from their exact difference (1 - b/a would carry
  // the rounding of b/a, 1E-14 relative for the earth's flattening).
  const Double q = MinorAxis / MajorAxis;
  if (q > 0.5 && q < 2) return MajorAxis / (MajorAxis - MinorAxis);
  return 1.0 / (1.0 - q);
}

Double RecipFlattening(Double EccSqr) {
  if (!(EccSqr >= 0 && EccSqr <= 1)) RaiseInvalidEccentricity();
  if (EccSqr == 0) return 0.0;
  // 1 / (1 - sqrt(1 - e2)) without the difference that cancels for small e2.
  return (1.0 + std::sqrt(1.0 - EccSqr)) / EccSqr;
}

Double EllipsoidMinAxFlat(Double MajorAxis, Double RecipFlat) {
  if (!(RecipFlat >= 0)) throw EKYTGeoBasicsError(u"invalid reciprocal flattening");
  if (RecipFlat == 0) return MajorAxis;
  // (rf - 1) / rf is exact in its difference where 1 - 1/rf cancels (rf near 1).
  if (RecipFlat < 2) return (RecipFlat - 1.0) / RecipFlat * MajorAxis;
  return (1.0 - 1.0 / RecipFlat) * MajorAxis;
}

Double EllipsoidMinAxEcc(Double MajorAxis, Double EccSqr) {
  // Above 1 the square root has no real value; the routine would return NaN as a result.
  if (!(EccSqr >= 0 && EccSqr <= 1)) RaiseInvalidEccentricity();
  return std::sqrt(1.0 - EccSqr) * MajorAxis;
}

// ==== geocentric coordinates
// =======================================================================

void GeoToCartesian(Double Lat, Double Long, Double Height, TGeoEllipsoid Ellipsoid, Double& X,
                    Double& Y, Double& Z) {
  const Double phi = Lat * kDegToRad, lambda = Long * kDegToRad;
  const Double e2 = GeoEllEccSquared(Ellipsoid);
  const Double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
  const Double n = AxisA(Ellipsoid) / std::sqrt(1.0 - e2 * sinPhi * sinPhi);
  X = (n + Height) * cosPhi * std::cos(lambda);
  Y = (n + Height) * cosPhi * std::sin(lambda);
  Z = ((1.0 - e2) * n + Height) * sinPhi;
}

void CartesianToGeo(Double X, Double Y, Double Z, TGeoEllipsoid Ellipsoid, Double& Lat,
                    Double& Long, Double& Height) {
  const Double a = AxisA(Ellipsoid);
  const Double e2 = GeoEllEccSquared(Ellipsoid);
  const Double f = Flattening(Ellipsoid);
  const Double p = std::sqrt(X * X + Y * Y);
  if (p == 0) {
    // On the polar axis the formulas below divide by p; the pole of Z's side is the answer.
    Lat = Z < 0 ? -90.0 : 90.0;
    Long = 0.0;
    Height = std::fabs(Z) - AxisB(Ellipsoid);
    return;
  }
  const Double r = std::sqrt(p * p + Z * Z);
  // Bowring (1985): the parametric latitude u from a first guess, then one closed step.
  const Double u = std::atan((Z / p) * ((1.0 - f) + e2 * a / r));
  const Double sinU = std::sin(u), cosU = std::cos(u);
  const Double phi = std::atan((Z * (1.0 - f) + e2 * a * sinU * sinU * sinU) /
                               ((1.0 - f) * (p - e2 * a * cosU * cosU * cosU)));
  const Double sinPhi = std::sin(phi);
  Height = p * std::cos(phi) + Z * sinPhi - a * std::sqrt(1.0 - e2 * sinPhi * sinPhi);
  Lat = phi / kDegToRad;
  Long = std::atan2(Y, X) / kDegToRad;
}

// ==== datum shift
// ==================================================================================

namespace {

// Rotation about the three axes (radians) and scale of a seven-parameter shift applied to a
// point, in the position-vector sense: s (X - Y r3 + Z r2, Y + X r3 - Z r1, Z - X r2 + Y r1).
void RotateAndScale(Double s, Double r1, Double r2, Double r3, Double& X, Double& Y, Double& Z) {
  const Double x = s * (X - Y * r3 + Z * r2);
  const Double y = s * (Y + X * r3 - Z * r1);
  const Double z = s * (Z - X * r2 + Y * r1);
  X = x;
  Y = y;
  Z = z;
}

Double ArcSecondsToRadians(Double r) {
  return r * std::numbers::pi / 180.0 / 3600.0;
}

bool DatumUsable(Integer n) {
  return n >= 1 && n <= detail::GeoDatumCount && detail::GeoDatumData[n - 1].Available;
}

}  // namespace

Integer HelmertTransform(Integer DatumIn, Double Lat, Double Long, Double Height, Integer DatumOut,
                         Double& LatOut, Double& LongOut, Double& HeightOut) {
  Integer result = 0;
  if (!DatumUsable(DatumIn)) result = -1;
  if (!DatumUsable(DatumOut)) result = -2;
  if (!(Lat >= -90 && Lat <= 90)) result = -3;
  if (!(Long >= -180 && Long <= 180)) result = -4;
  if (!std::isfinite(Height)) result = -5;
  if (!DatumUsable(DatumIn) || !DatumUsable(DatumOut)) return result;

  const detail::TGeoDatum& in = detail::GeoDatumData[DatumIn - 1];
  const detail::TGeoDatum& out = detail::GeoDatumData[DatumOut - 1];
  Double x, y, z;
  GeoToCartesian(Lat, Long, Height, in.Ellipsoid, x, y, z);
  // To WGS 84 with DatumIn's parameters.
  RotateAndScale(1.0 + in.dS * 1e-6, ArcSecondsToRadians(in.R1), ArcSecondsToRadians(in.R2),
                 ArcSecondsToRadians(in.R3), x, y, z);
  x += in.dX;
  y += in.dY;
  z += in.dZ;
  // From WGS 84 with DatumOut's parameters negated: scale and rotation first, then the
  // translation removed.
  RotateAndScale(1.0 - out.dS * 1e-6, -ArcSecondsToRadians(out.R1), -ArcSecondsToRadians(out.R2),
                 -ArcSecondsToRadians(out.R3), x, y, z);
  x -= out.dX;
  y -= out.dY;
  z -= out.dZ;
  CartesianToGeo(x, y, z, out.Ellipsoid, LatOut, LongOut, HeightOut);
  return result;
}

}  // namespace kyt
