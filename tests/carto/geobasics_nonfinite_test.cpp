// The geodesy routines with a NaN or an infinity among their arguments: every routine of
// KYT_geobasics.h that takes a floating-point argument (the scope comes from the header) runs
// with each such argument in turn replaced by NaN, +Inf and -Inf, the others valid. It
// refuses the value (an error, a failure status, the zone 0 of "outside the UTM area") or
// gives an output that is not finite; a finite result with success is right only where the
// header defines it for that value (listed below with the reason).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "carto/KYT_geobasics.h"
#include "tests/support/public_headers.h"

namespace kyt {
namespace {

using Args = std::vector<Double>;
// The outputs of a call, or nothing when it reported a failure.
using Outs = std::optional<std::vector<Double>>;

struct TRow {
  const char* Name;
  Args Valid;  // valid values of the floating-point arguments
  std::function<Outs(const Args&)> Run;
};

const TGeoEllipsoid E = gelWGS84;

const std::vector<TRow> kRows = {
    {"GeoEllEccSquared",
     {6378137, 6356752.3142},
     [](const Args& a) -> Outs { return std::vector<Double>{GeoEllEccSquared(a[0], a[1])}; }},
    {"GeoEllEccSquared",
     {298.257223563},
     [](const Args& a) -> Outs { return std::vector<Double>{GeoEllEccSquared(a[0])}; }},
    {"RecipFlattening",
     {6378137, 6356752.3142},
     [](const Args& a) -> Outs { return std::vector<Double>{RecipFlattening(a[0], a[1])}; }},
    {"RecipFlattening",
     {0.00669437999014},
     [](const Args& a) -> Outs { return std::vector<Double>{RecipFlattening(a[0])}; }},
    {"EllipsoidMinAxFlat",
     {6378137, 298.257223563},
     [](const Args& a) -> Outs { return std::vector<Double>{EllipsoidMinAxFlat(a[0], a[1])}; }},
    {"EllipsoidMinAxEcc",
     {6378137, 0.00669437999014},
     [](const Args& a) -> Outs { return std::vector<Double>{EllipsoidMinAxEcc(a[0], a[1])}; }},
    {"GeoToCartesian",
     {48.2, 16.4, 180},
     [](const Args& a) -> Outs {
       Double x, y, z;
       GeoToCartesian(a[0], a[1], a[2], E, x, y, z);
       return std::vector<Double>{x, y, z};
     }},
    {"CartesianToGeo",
     {4100000, 1200000, 4730000},
     [](const Args& a) -> Outs {
       Double lat, lon, h;
       CartesianToGeo(a[0], a[1], a[2], E, lat, lon, h);
       return std::vector<Double>{lat, lon, h};
     }},
    {"HelmertTransform",
     {48.2, 16.4, 180},
     [](const Args& a) -> Outs {
       Double lat, lon, h;
       if (HelmertTransform(269, a[0], a[1], a[2], 268, lat, lon, h) != 0) return std::nullopt;
       return std::vector<Double>{lat, lon, h};
     }},
    {"ArcLengthOfMeridian",
     {0.84},
     [](const Args& a) -> Outs { return std::vector<Double>{ArcLengthOfMeridian(a[0], E)}; }},
    {"LatLongToTM",
     {0.84, 0.29, 0.26},
     [](const Args& a) -> Outs {
       Double x, y;
       LatLongToTM(a[0], a[1], a[2], E, x, y);
       return std::vector<Double>{x, y};
     }},
    {"TMToLatLong",
     {230000, 5340000, 0.26},
     [](const Args& a) -> Outs {
       Double phi, lambda;
       TMToLatLong(a[0], a[1], a[2], E, phi, lambda);
       return std::vector<Double>{phi, lambda};
     }},
    {"LatLongToUTM",
     {48.2, 16.4},
     [](const Args& a) -> Outs {
       Integer zone;
       Double e, n;
       LatLongToUTM(a[0], a[1], E, zone, e, n);
       if (zone == 0) return std::nullopt;
       return std::vector<Double>{e, n};
     }},
    {"UTMToLatLong",
     {603000, 5340000},
     [](const Args& a) -> Outs {
       Double lat, lon;
       UTMToLatLong(a[0], a[1], 33, false, E, lat, lon);
       return std::vector<Double>{lat, lon};
     }},
    {"LatLongToUPS",
     {86.5, 16.4},
     [](const Args& a) -> Outs {
       Double e, n;
       LatLongToUPS(a[0], a[1], E, e, n);
       return std::vector<Double>{e, n};
     }},
    {"UPSToLatLong",
     {2100000, 1900000},
     [](const Args& a) -> Outs {
       Double lat, lon;
       UPSToLatLong(a[0], a[1], false, E, lat, lon);
       return std::vector<Double>{lat, lon};
     }},
    {"GeoToUTMZone",
     {48.2, 16.4},
     [](const Args& a) -> Outs {
       Integer zone;
       Char letter;
       GeoToUTMZone(a[0], a[1], zone, letter);
       EXPECT_EQ(GeoToUTMZone(a[0], a[1]).empty(), zone == 0) << "the two forms differ";
       if (zone == 0) return std::nullopt;
       return std::vector<Double>{static_cast<Double>(zone)};
     }},
};

// Finite results with success that the header defines: the routine (name and number of
// floating-point arguments), the argument and its value.
struct TDefined {
  const char* Name;
  std::size_t Arity, Arg;
  Double Value;
  const char* Reason;
};
constexpr Double kInf = std::numeric_limits<Double>::infinity();
const TDefined kDefined[] = {
    {"GeoEllEccSquared", 1, 0, kInf, "an infinite reciprocal flattening is the sphere's: 0"},
    {"GeoEllEccSquared", 1, 0, -kInf, "an infinite reciprocal flattening is the sphere's: 0"},
    {"EllipsoidMinAxFlat", 2, 1, kInf, "an infinite reciprocal flattening is the sphere's: a"},
};

TEST(GeoBasicsNonFinite, EveryRoutineRefusesOrPropagates) {
  // The scope: every routine of the header with a floating-point parameter.
  std::set<std::string> InScope;
  for (const test::TDeclaration& d : test::Declarations({"carto/KYT_geobasics.h"}))
    if (d.Params.find("Double") != std::string::npos) InScope.insert(d.Key());
  ASSERT_GE(InScope.size(), 15u);
  std::set<std::string> Covered;
  for (const TRow& r : kRows) Covered.insert(r.Name);
  for (const std::string& n : InScope)
    EXPECT_EQ(Covered.count(n), 1u) << n << " takes a floating-point argument: add a row";
  for (const std::string& n : Covered) EXPECT_EQ(InScope.count(n), 1u) << n << ": not declared";

  const Double Planted[] = {std::numeric_limits<Double>::quiet_NaN(), kInf, -kInf};
  for (const TRow& r : kRows) {
    SCOPED_TRACE(r.Name);
    // The valid arguments give a finite result with success.
    const Outs Base = r.Run(r.Valid);
    ASSERT_TRUE(Base.has_value());
    for (const Double o : *Base) EXPECT_TRUE(std::isfinite(o));
    for (std::size_t i = 0; i < r.Valid.size(); ++i) {
      for (const Double v : Planted) {
        SCOPED_TRACE(testing::Message() << "argument " << i + 1 << " = " << v);
        Args a = r.Valid;
        a[i] = v;
        Outs Got;
        try {
          Got = r.Run(a);
        } catch (const EKYTGeoBasicsError&) {
          continue;  // refused with the unit's error
        }
        if (!Got) continue;
        bool Finite = true;
        for (const Double o : *Got) Finite = Finite && std::isfinite(o);
        if (!Finite) continue;
        bool Defined = false;
        for (const TDefined& d : kDefined)
          Defined = Defined || (r.Name == std::string(d.Name) && d.Arity == r.Valid.size() &&
                                d.Arg == i && d.Value == v);
        EXPECT_TRUE(Defined) << "a finite result with success";
      }
    }
  }
}

}  // namespace
}  // namespace kyt
