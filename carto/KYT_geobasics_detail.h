// The datum table behind HelmertTransform; not part of the suite's interface (tests and the
// table generator use it).
#pragma once

#include <array>

#include "carto/KYT_geobasics.h"

namespace kyt::detail {

// A datum: name, area of validity, ellipsoid, and the seven parameters of its shift to
// WGS 84: translations dX, dY, dZ (m), scale difference dS (ppm), rotations R1, R2, R3 about
// the X, Y and Z axes (arc-seconds, position-vector sense). Available is false for a row that
// no published transformation fits; HelmertTransform refuses such a row.
struct TGeoDatum {
  ShortString<33> Name;
  ShortString<35> Area;
  TGeoEllipsoid Ellipsoid;
  Double dX;
  Double dY;
  Double dZ;
  Double dS;
  Double R1;
  Double R2;
  Double R3;
  bool Available;
};

inline constexpr Integer GeoDatumCount = 271;
// Row n of the datum table is GeoDatumData[n - 1].
extern const std::array<TGeoDatum, GeoDatumCount> GeoDatumData;

}  // namespace kyt::detail
