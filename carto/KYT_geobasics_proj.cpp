// Meridian arc, transverse Mercator series, UTM zones and bands, UPS.
//
// The series are the classic expansions in the third flattening n = (a - b)/(a + b) (Hinks,
// Snyder): the meridian arc and the footpoint latitude to n^5, the projection to the 8th power
// of the longitude difference. Powers are formed by repeated products.
#include <cmath>
#include <numbers>

#include "carto/KYT_geobasics.h"
#include "core/KYT_univconst.h"

namespace kyt {

namespace {

constexpr Double kDegToRad = std::numbers::pi / 180.0;
constexpr Double kUTMScale = 0.9996;
constexpr Double kUTMFalseEasting = 500000.0;
constexpr Double kUTMFalseNorthing = 10000000.0;
constexpr Double kUPSScale = 0.994;
constexpr Double kUPSFalseOrigin = 2000000.0;

struct TAxes {
  Double a;
  Double b;
};

TAxes Axes(TGeoEllipsoid e) {
  return {GeoEllipsoidData[e][0], GeoEllipsoidData[e][1]};
}

// n and the factor alpha = ((a + b)/2)(1 + n^2/4 + n^4/64) shared by the arc and the footpoint.
struct TArcSeries {
  Double n;
  Double alpha;
};

TArcSeries ArcSeries(const TAxes& ax) {
  const Double n = (ax.a - ax.b) / (ax.a + ax.b);
  const Double n2 = n * n;
  return {n, ((ax.a + ax.b) / 2.0) * (1.0 + n2 / 4.0 + n2 * n2 / 64.0)};
}

Double ArcLength(Double phi, const TAxes& ax) {
  const TArcSeries s = ArcSeries(ax);
  const Double n = s.n, n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n;
  const Double beta = (-3.0 * n / 2.0) + (9.0 * n3 / 16.0) + (-3.0 * n5 / 32.0);
  const Double gamma = (15.0 * n2 / 16.0) + (-15.0 * n4 / 32.0);
  const Double delta = (-35.0 * n3 / 48.0) + (105.0 * n5 / 256.0);
  const Double epsilon = 315.0 * n4 / 512.0;
  return s.alpha * (phi + beta * std::sin(2.0 * phi) + gamma * std::sin(4.0 * phi) +
                    delta * std::sin(6.0 * phi) + epsilon * std::sin(8.0 * phi));
}

// Latitude whose meridian arc is y (the footpoint of a transverse Mercator northing).
Double FootpointLatitude(Double y, const TAxes& ax) {
  const TArcSeries s = ArcSeries(ax);
  const Double n = s.n, n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n;
  const Double yd = y / s.alpha;
  const Double beta = (3.0 * n / 2.0) + (-27.0 * n3 / 32.0) + (269.0 * n5 / 512.0);
  const Double gamma = (21.0 * n2 / 16.0) + (-55.0 * n4 / 32.0);
  const Double delta = (151.0 * n3 / 96.0) + (-417.0 * n5 / 128.0);
  const Double epsilon = 1097.0 * n4 / 512.0;
  return yd + beta * std::sin(2.0 * yd) + gamma * std::sin(4.0 * yd) + delta * std::sin(6.0 * yd) +
         epsilon * std::sin(8.0 * yd);
}

// Second eccentricity squared (a^2 - b^2)/b^2.
Double Ep2(const TAxes& ax) {
  return (ax.a * ax.a - ax.b * ax.b) / (ax.b * ax.b);
}

}  // namespace

Double ArcLengthOfMeridian(Double Phi, TGeoEllipsoid Ellipsoid) {
  return ArcLength(Phi, Axes(Ellipsoid));
}

Double UTMCentralMeridian(Integer Zone) {
  if (Zone < 1 || Zone > 60) return 0.0;
  return (-183.0 + (Zone * 6.0)) * kDegToRad;
}

void LatLongToTM(Double Phi, Double Lambda, Double Lambda0, TGeoEllipsoid Ellipsoid, Double& X,
                 Double& Y) {
  const TAxes ax = Axes(Ellipsoid);
  const Double c = std::cos(Phi);
  const Double nu2 = Ep2(ax) * (c * c);
  const Double N = (ax.a * ax.a) / (ax.b * std::sqrt(1.0 + nu2));
  const Double t = std::tan(Phi);
  const Double t2 = t * t;
  const Double l = Lambda - Lambda0;
  // Powers of c and l.
  const Double c2 = c * c, c3 = c2 * c, c4 = c3 * c, c5 = c4 * c, c6 = c5 * c, c7 = c6 * c,
               c8 = c7 * c;
  const Double l2 = l * l, l3 = l2 * l, l4 = l3 * l, l5 = l4 * l, l6 = l5 * l, l7 = l6 * l,
               l8 = l7 * l;

  // Coefficients of l^k (the l^2 .. l^8 terms of the northing, l .. l^7 of the easting).
  const Double l3coef = 1.0 - t2 + nu2;
  const Double l4coef = 5.0 - t2 + 9.0 * nu2 + 4.0 * (nu2 * nu2);
  const Double l5coef = 5.0 - 18.0 * t2 + (t2 * t2) + 14.0 * nu2 - 58.0 * t2 * nu2;
  const Double l6coef = 61.0 - 58.0 * t2 + (t2 * t2) + 270.0 * nu2 - 330.0 * t2 * nu2;
  const Double l7coef = 61.0 - 479.0 * t2 + 179.0 * (t2 * t2) - (t2 * t2 * t2);
  const Double l8coef = 1385.0 - 3111.0 * t2 + 543.0 * (t2 * t2) - (t2 * t2 * t2);

  X = N * c * l + (N / 6.0 * c3 * l3coef * l3) + (N / 120.0 * c5 * l5coef * l5) +
      (N / 5040.0 * c7 * l7coef * l7);
  Y = ArcLength(Phi, ax) + (t / 2.0 * N * c2 * l2) + (t / 24.0 * N * c4 * l4coef * l4) +
      (t / 720.0 * N * c6 * l6coef * l6) + (t / 40320.0 * N * c8 * l8coef * l8);
}

void TMToLatLong(Double X, Double Y, Double Lambda0, TGeoEllipsoid Ellipsoid, Double& Phi,
                 Double& Lambda) {
  const TAxes ax = Axes(Ellipsoid);
  const Double phif = FootpointLatitude(Y, ax);
  const Double cf = std::cos(phif);
  const Double nuf2 = Ep2(ax) * (cf * cf);
  const Double Nf = (ax.a * ax.a) / (ax.b * std::sqrt(1.0 + nuf2));
  const Double tf = std::tan(phif);
  const Double tf2 = tf * tf;
  const Double tf4 = tf2 * tf2;

  // Fractions of successive powers of Nf.
  Double nfpow = Nf;
  const Double x1frac = 1.0 / (nfpow * cf);
  nfpow *= Nf;
  const Double x2frac = tf / (2.0 * nfpow);
  nfpow *= Nf;
  const Double x3frac = 1.0 / (6.0 * nfpow * cf);
  nfpow *= Nf;
  const Double x4frac = tf / (24.0 * nfpow);
  nfpow *= Nf;
  const Double x5frac = 1.0 / (120.0 * nfpow * cf);
  nfpow *= Nf;
  const Double x6frac = tf / (720.0 * nfpow);
  nfpow *= Nf;
  const Double x7frac = 1.0 / (5040.0 * nfpow * cf);
  nfpow *= Nf;
  const Double x8frac = tf / (40320.0 * nfpow);

  // Polynomial coefficients of the powers of X.
  const Double x2poly = -1.0 - nuf2;
  const Double x3poly = -1.0 - 2.0 * tf2 - nuf2;
  const Double x4poly = 5.0 + 3.0 * tf2 + 6.0 * nuf2 - 6.0 * tf2 * nuf2 - 3.0 * (nuf2 * nuf2) -
                        9.0 * tf2 * (nuf2 * nuf2);
  const Double x5poly = 5.0 + 28.0 * tf2 + 24.0 * tf4 + 6.0 * nuf2 + 8.0 * tf2 * nuf2;
  const Double x6poly = -61.0 - 90.0 * tf2 - 45.0 * tf4 - 107.0 * nuf2 + 162.0 * tf2 * nuf2;
  const Double x7poly = -61.0 - 662.0 * tf2 - 1320.0 * tf4 - 720.0 * (tf4 * tf2);
  const Double x8poly = 1385.0 + 3633.0 * tf2 + 4095.0 * tf4 + 1575.0 * (tf4 * tf2);

  const Double X2 = X * X, X3 = X2 * X, X4 = X3 * X, X5 = X4 * X, X6 = X5 * X, X7 = X6 * X,
               X8 = X7 * X;
  Phi = phif + x2frac * x2poly * X2 + x4frac * x4poly * X4 + x6frac * x6poly * X6 +
        x8frac * x8poly * X8;
  Lambda =
      Lambda0 + x1frac * X + x3frac * x3poly * X3 + x5frac * x5poly * X5 + x7frac * x7poly * X7;
}

// ==== UTM
// ==========================================================================================

void GeoToUTMZone(Double Lat, Double Long, Integer& Zone, Char& Letter) {
  Zone = 0;
  Letter = u' ';
  // The negated tests also turn NaN away.
  if (!(Lat >= -80 && Lat <= 84) || !(Long >= -180 && Long < 180)) return;
  Integer k = static_cast<Integer>(std::floor(Lat + 80.0)) / 8;
  if (k >= 6) ++k;   // no band I
  if (k >= 12) ++k;  // no band O
  if (k >= 21) k = 21;
  Letter = static_cast<Char>(u'C' + k);
  Zone = static_cast<Integer>(std::floor((Long + 180.0) / 6.0)) + 1;
  if (Letter == u'V' && Long >= 3 && Long < 12) Zone = 32;  // south-western Norway
  if (Letter == u'X' && Long >= 0 && Long < 42) {
    // Svalbard: the odd zones 31, 33, 35 and 37 widened to 9 or 12 degrees.
    Zone = 2 * static_cast<Integer>(std::floor((Long + 3.0) / 12.0)) + 31;
  }
}

String GeoToUTMZone(Double Lat, Double Long) {
  Integer zone;
  Char letter;
  GeoToUTMZone(Lat, Long, zone, letter);
  if (zone == 0) return String();
  return IntToStr(zone) + letter;
}

void LatLongToUTM(Double Lat, Double Long, TGeoEllipsoid Ellipsoid, Integer& Zone, Double& Easting,
                  Double& Northing) {
  // Longitude 180 is the same meridian as -180, the western edge of zone 1 (GeoToUTMZone
  // alone leaves 180 outside the zones).
  if (Long == 180) Long = -180;
  Char letter;
  GeoToUTMZone(Lat, Long, Zone, letter);
  Double x, y;
  LatLongToTM(Lat * kDegToRad, Long * kDegToRad, UTMCentralMeridian(Zone), Ellipsoid, x, y);
  Easting = x * kUTMScale + kUTMFalseEasting;
  Northing = y * kUTMScale;
  if (Northing < 0) Northing += kUTMFalseNorthing;
}

void UTMToLatLong(Double Easting, Double Northing, Integer Zone, Boolean South,
                  TGeoEllipsoid Ellipsoid, Double& Lat, Double& Long) {
  const Double x = (Easting - kUTMFalseEasting) / kUTMScale;
  const Double y = South ? (Northing - kUTMFalseNorthing) / kUTMScale : Northing / kUTMScale;
  Double phi, lambda;
  TMToLatLong(x, y, UTMCentralMeridian(Zone), Ellipsoid, phi, lambda);
  Lat = phi / kDegToRad;
  Long = lambda / kDegToRad;
}

// ==== UPS
// ==========================================================================================

namespace {

// First eccentricity e and the constant sqrt(1 - e^2) exp(e artanh e) of the polar
// stereographic radius (= sqrt((1 + e)^(1 + e) (1 - e)^(1 - e))).
struct TUPSConstants {
  Double e2;
  Double e;
  Double c;
};

TUPSConstants UPSConstants(const TAxes& ax) {
  const Double q = ax.b / ax.a;
  const Double e2 = 1.0 - q * q;
  const Double e = std::sqrt(std::fabs(e2));
  return {e2, e, std::sqrt(1.0 - e2) * std::exp(e * std::atanh(e))};
}

}  // namespace

void LatLongToUPS(Double Lat, Double Long, TGeoEllipsoid Ellipsoid, Double& Easting,
                  Double& Northing) {
  const TAxes ax = Axes(Ellipsoid);
  const TUPSConstants k = UPSConstants(ax);
  const Double chi = (Lat < 0 ? 90.0 + Lat : 90.0 - Lat) * kDegToRad;
  const Double t = 2.0 * std::tan(chi / 2.0) * std::exp(k.e * std::atanh(k.e * std::cos(chi)));
  const Double rho = kUPSScale * ax.a * t / k.c;
  if (Long >= 180) Long -= 360;
  if (Long < -180) Long += 360;
  const Double lambda = Long * kDegToRad;
  Double dE = rho * std::sin(lambda);
  if (Long == -180) dE = 0.0;
  Double dN = rho * std::cos(lambda);
  if (std::fabs(Long) == 90) dN = 0.0;
  if (Lat >= 0) dN = -dN;  // north polar aspect: northing grows away from longitude 180
  Easting = kUPSFalseOrigin + dE;
  Northing = kUPSFalseOrigin + dN;
}

void UPSToLatLong(Double Easting, Double Northing, Boolean South, TGeoEllipsoid Ellipsoid,
                  Double& Lat, Double& Long) {
  const TAxes ax = Axes(Ellipsoid);
  const TUPSConstants k = UPSConstants(ax);
  const Double dE = Easting - kUPSFalseOrigin, dN = Northing - kUPSFalseOrigin;
  const Double rho = std::hypot(dE, dN);
  const Double T = k.c * rho / (kUPSScale * ax.a);
  // Newton's method on F(chi) = 2 tan(chi/2) exp(e artanh(e cos chi)) - T from the spherical
  // solution.
  const Double minStep = 0.1 * std::sqrt(static_cast<Double>(uc_MinDouble));
  Double chi = 2.0 * std::atan(T / 2.0);
  for (int i = 0; i < 6; ++i) {
    const Double cosChi = std::cos(chi);
    const Double ex = std::exp(k.e * std::atanh(k.e * cosChi));
    const Double F = 2.0 * std::tan(chi / 2.0) * ex - T;
    const Double cosHalf = std::cos(chi / 2.0);
    const Double dF = (1.0 - k.e2) * ex / ((cosHalf * cosHalf) * (1.0 - k.e2 * cosChi * cosChi));
    const Double delta = -F / dF;
    chi += delta;
    if (std::fabs(delta) < minStep) break;
  }
  Lat = 90.0 - chi / kDegToRad;
  if (South) Lat = -Lat;
  Long = (South ? std::atan2(dE, dN) : std::atan2(dE, -dN)) / kDegToRad;
}

}  // namespace kyt
