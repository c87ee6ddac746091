#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "core/KYT_univconst.h"
#include "numerics/KYT_math2.h"

namespace kyt {
namespace {

constexpr Double kMax = std::numeric_limits<Double>::max();
const TPDblArray kUnitSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// U shape open at the top: the notch is the square (1, 1) .. (2, 2).
const TPDblArray kUShape = {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

void ExpectPoints(const TPDblArray& actual, const TPDblArray& expected, Double tol = 0) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(actual[i].X, expected[i].X, tol);
    EXPECT_NEAR(actual[i].Y, expected[i].Y, tol);
  }
}

TEST(SphereGreatCircleDist, KnownDistances) {
  EXPECT_NEAR(SphereGreatCircleDist(6378000, 0, 0, 0, 90), 6378000 * std::numbers::pi / 2, 1e-6);
  EXPECT_NEAR(SphereGreatCircleDist(6378000, 0, 0, 90, 0), 6378000 * std::numbers::pi / 2, 1e-6);
  // Equal points give exactly 0.
  EXPECT_EQ(SphereGreatCircleDist(6378000, 47.3, 8.55, 47.3, 8.55), 0.0);
  EXPECT_EQ(SphereGreatCircleDist(1, 12.345678, -3.1, 12.345678, -3.1), 0.0);
  // Haversine form, R = 6371000, (51.5, 0) to (40.7, -74):
  // python: 2*R*asin(sqrt(sin(dlat/2)^2 + cos(la1) cos(la2) sin(dlon/2)^2)) = 5579374.359663538
  EXPECT_NEAR(SphereGreatCircleDist(6371000, 51.5, 0, 40.7, -74), 5579374.359663538, 1e-3);
}

TEST(SphereGreatCircleDist, AnglesOfManyTurnsAndTinyDistances) {
  // mpmath: fmod(1E20, 360) = 280, fmod(1E300, 360) = 0 and fmod(1.7E308, 360) = 152, so the
  // longitudes differ by 80, 0, 50 (latitudes) and 56 degrees; radians(1E-300)
  // = 1.7453292519943296E-302, times 2^1000 = 0.18701353158858939. The product of a longitude of
  // 1E20 degrees with pi / 180 kept none of its direction, and the squared sine of a tiny distance
  // underflowed to 0.
  const struct {
    Double Radius, lat1, lon1, lat2, lon2, Expected;
  } cases[] = {
      {1, 0, 1e20, 0, 0, 1.3962634015954637},
      {1, 0, -1e20, 0, 80, 0},
      {1, 30, 1e300, -20, 0, 0.87266462599716479},
      {1, 0, 1.7e308, 0, -1.7e308, 0.97738438111682457},
      {1, 0, 0, 0, 1e-300, 1.7453292519943296e-302},
      {std::ldexp(1.0, 1000), 0, 0, 1e-300, 0, 0.18701353158858939},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat1 << " " << c.lon1 << " " << c.lat2 << " " << c.lon2);
    EXPECT_NEAR(SphereGreatCircleDist(c.Radius, c.lat1, c.lon1, c.lat2, c.lon2), c.Expected,
                1e-14 * c.Expected + 1e-15);
  }
}

TEST(SphereGreatCircleDist, EveryPointToItselfIsZero) {
  // Latitudes -90 .. 90 and longitudes -180 .. 180 in steps of 2.5 and 5 degrees, and odd
  // values between: the distance of a point to itself is exactly 0.
  for (Double lat = -90; lat <= 90; lat += 2.5)
    for (Double lon = -180; lon <= 180; lon += 5)
      for (const Double d : {0.0, 0.123456789})
        ASSERT_EQ(SphereGreatCircleDist(6378000, lat + d, lon - d, lat + d, lon - d), 0.0)
            << lat + d << " " << lon - d;
}

TEST(SphereGreatCircleDist, ShortAndLongDistancesMatchGeodSolve) {
  // GeographicLib's GeodSolve -i -e 6378000 0 -p 9 (geodesics on the sphere of that radius,
  // that is great circles), in metres: from about 2 mm to the antipode.
  const struct {
    Double lat1, lon1, lat2, lon2, metres;
  } cases[] = {
      {10, 20, 10, 20.00001, 1.096259428},
      {10, 20, 10.000009, 20, 1.001853897},
      {47.3, 8.55, 47.300003, 8.550004, 0.450227899},
      {-33.9, 151.2, -33.90000001, 151.20000002, 0.002157280},
      {89.9, 0, 89.9, 0.01, 1.942848915},
      {0, 0, 0.0000001, 0, 0.011131710},
      {60, -179.999995, 60, 179.999995, 0.556585497},
      {51.5, 0, 40.7, -74, 5585504.577920900},
      {0, 0, 0.5, 179.5, 19958365.368076611},
      {-45, 10, 45, -170, 20037077.944595702},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat1 << " " << c.lon1 << " " << c.lat2 << " " << c.lon2);
    EXPECT_NEAR(SphereGreatCircleDist(6378000, c.lat1, c.lon1, c.lat2, c.lon2), c.metres,
                2e-9 * c.metres + 1e-8);
  }
}

TEST(ReducePolygon, DropsDuplicatesAndCollinearPoints) {
  struct Case {
    TPDblArray in;
    TPDblArray out;
  };
  const Case cases[] = {
      {{{0, 0}, {0, 0}, {1, 1}, {2, 2}, {2, 0}}, {{0, 0}, {2, 2}, {2, 0}}},
      // Vertical run: (0, 1) lies on the line x = 0 between its neighbours.
      {{{0, 0}, {0, 1}, {0, 2}, {1, 2}}, {{0, 0}, {0, 2}, {1, 2}}},
      // The outline doubles back at (2, 0) along y = 0: dropped as collinear.
      {{{0, 0}, {2, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}}},
      // First and last stay even when collinear with their only neighbour.
      {{{0, 0}, {1, 1}}, {{0, 0}, {1, 1}}},
      {{{5, 5}, {5, 5}, {5, 5}}, {{5, 5}}},
      {{}, {}},
      // Collinearity is judged on the list without duplicates, before any drop: both (1, 0)
      // and (2, 0) go.
      {{{0, 0}, {1, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}}, {{0, 0}, {3, 0}, {3, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.size());
    TPDblArray poly = c.in;
    EXPECT_EQ(ReducePolygon(poly), static_cast<Integer>(c.out.size()));
    ExpectPoints(poly, c.out);
  }
}

TEST(ReducePolygon, IntegerPoints) {
  TPIntArray poly = {{0, 0}, {0, 0}, {1, 1}, {2, 2}, {2, 0}, {2, 0}, {1, 0}};
  // (0,0) (1,1) (2,2) (2,0) (1,0): (1,1) lies on y = x, (2,0) is a corner.
  EXPECT_EQ(ReducePolygon(poly), 4);
  const TPIntArray expected = {{0, 0}, {2, 2}, {2, 0}, {1, 0}};
  ASSERT_EQ(poly.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(poly[i].X, expected[i].X);
    EXPECT_EQ(poly[i].Y, expected[i].Y);
  }
}

TEST(PointIsInsidePolygon, SquareAndConcaveShape) {
  struct Case {
    const TPDblArray* poly;
    Double x, y;
    Boolean inside;
  };
  const Case cases[] = {
      {&kUnitSquare, 0.5, 0.5, true},  {&kUnitSquare, 1, 0.5, false},
      {&kUnitSquare, 0, 0, false},     {&kUnitSquare, 0.5, 0, false},
      {&kUnitSquare, 1.5, 0.5, false}, {&kUnitSquare, -0.5, 0.5, false},
      {&kUnitSquare, 0.5, 1.5, false}, {&kUShape, 0.5, 1.5, true},
      {&kUShape, 2.5, 1.5, true},      {&kUShape, 1.5, 0.5, true},
      {&kUShape, 1.5, 1.5, false},  // in the notch
      {&kUShape, 1.5, 1, false},    // on the notch's floor
      {&kUShape, 1.5, 2, false},    // level with the arms' tops, in the gap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(PointIsInsidePolygon(c.x, c.y, *c.poly), c.inside);
  }
  // Clockwise order gives the same answers.
  TPDblArray reversed(kUShape.rbegin(), kUShape.rend());
  EXPECT_TRUE(PointIsInsidePolygon(0.5, 1.5, reversed));
  EXPECT_FALSE(PointIsInsidePolygon(1.5, 1.5, reversed));
  EXPECT_FALSE(PointIsInsidePolygon(0, 0, {}));
}

TEST(PolygonArea, SignedAreaAndIntersections) {
  struct Case {
    TPDblArray poly;
    Double area;
    Integer intersections;
  };
  const Case cases[] = {
      {kUnitSquare, 1, 0},
      {{{0, 1}, {1, 1}, {1, 0}, {0, 0}}, -1, 0},
      // The closing vertex repeated adds a degenerate edge that touches its neighbours' pair.
      {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 1, 1},
      // Bow tie: the two halves' areas (1/4 each) cancel.
      {{{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 0, 1},
      // 3 x 2 rectangle less the 1 x 1 notch; the two top edges on y = 2 are collinear.
      {kUShape, 5, 1},
      // Triangle (0,0) (4,0) (0,3): 4 * 3 / 2.
      {{{0, 0}, {4, 0}, {0, 3}}, 6, 0},
      {{}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.poly.size());
    EXPECT_DOUBLE_EQ(PolygonArea(c.poly), c.area);
    Integer intersections = -99;
    EXPECT_DOUBLE_EQ(PolygonArea(c.poly, intersections), c.area);
    EXPECT_EQ(intersections, c.intersections);
  }
}

TEST(PolygonAreaAndDistance, OutlinesFarFromTheOrigin) {
  // The quadrilateral (0, 0) (1, 0) (1.5, 1) (0.3, 1.2) moved by Offset in x and y, each
  // coordinate rounded to a Double as here; its exact area by fractions.Fraction of those
  // Doubles (python3). The sums of y of 2E15 lost the area to cancellation (1.5 for 1.3125).
  const struct {
    Double Offset, Area, Distance;
  } cases[] = {{1e9, 1.2500000596046448, 0.36380346590008606},
               {1e12, 1.24993896484375, 0.36377441042204167},
               {1e15, 1.3125, 0.39223227027636806}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Offset);
    const Double o = c.Offset;
    const TPDblArray Poly = {{o, o}, {o + 1, o}, {o + 1.5, o + 1}, {o + 0.3, o + 1.2}};
    EXPECT_NEAR(PolygonArea(Poly), c.Area, 1e-15 * c.Area);
    TPDblArray Mirrored(Poly.rbegin(), Poly.rend());
    EXPECT_NEAR(PolygonArea(Mirrored), -c.Area, 1e-15 * c.Area);
    // The distance of (o + 0.5, o + 0.5) from the outline, by mpmath from the same Doubles
    // (the nearest point of each edge found in 60 digits).
    EXPECT_NEAR(DistanceToPolygon({o + 0.5, o + 0.5}, Poly, true), c.Distance, 1e-15);
  }
}

TEST(PolygonLength, OpenAndClosed) {
  EXPECT_DOUBLE_EQ(PolygonLength(kUnitSquare, true), 4);
  EXPECT_DOUBLE_EQ(PolygonLength(kUnitSquare, false), 3);
  // 3-4-5 triangle.
  EXPECT_DOUBLE_EQ(PolygonLength({{0, 0}, {4, 0}, {0, 3}}, true), 12);
  EXPECT_DOUBLE_EQ(PolygonLength({}, true), 0);
}

TEST(OuterRectOfPolygon, Extremes) {
  Double minX, minY, maxX, maxY;
  OuterRectOfPolygon({{1, -2}, {-3, 4}, {5, 0.5}}, minX, minY, maxX, maxY);
  EXPECT_EQ(minX, -3);
  EXPECT_EQ(minY, -2);
  EXPECT_EQ(maxX, 5);
  EXPECT_EQ(maxY, 4);
  OuterRectOfPolygon({}, minX, minY, maxX, maxY);
  EXPECT_TRUE(std::isnan(minX) && std::isnan(minY) && std::isnan(maxX) && std::isnan(maxY));
}

TEST(DiffPolygon, ModesAndRoundTrip) {
  const TPDblArray line = {{0, 0}, {1, 0}, {2, 0}, {2, 1}};
  TPDblArray diff;
  EXPECT_EQ(ConvertToDiffPolygon(line, diff, 0), 3);
  ExpectPoints(diff, {{1, 0}, {1, 0}, {0, 1}});
  EXPECT_EQ(ConvertToDiffPolygon(line, diff, 2), 2);
  ExpectPoints(diff, {{2, 0}, {0, 1}});
  TPDblArray poly;
  EXPECT_EQ(ConvertFromDiffPolygon({0, 0}, diff, poly), 3);
  ExpectPoints(poly, {{0, 0}, {2, 0}, {2, 1}});

  const TPDblArray withRepeat = {{0, 0}, {0, 0}, {0, 2}, {0, 3}, {1, 3}};
  EXPECT_EQ(ConvertToDiffPolygon(withRepeat, diff, 0), 4);
  ExpectPoints(diff, {{0, 0}, {0, 2}, {0, 1}, {1, 0}});
  EXPECT_EQ(ConvertToDiffPolygon(withRepeat, diff, 1), 3);
  ExpectPoints(diff, {{0, 2}, {0, 1}, {1, 0}});
  // Vertical vectors (slope 2147483647) merge into one.
  EXPECT_EQ(ConvertToDiffPolygon(withRepeat, diff, 2), 2);
  ExpectPoints(diff, {{0, 3}, {1, 0}});
  // Opposite directions on one line merge too.
  EXPECT_EQ(ConvertToDiffPolygon({{0, 0}, {2, 0}, {1, 0}}, diff, 2), 1);
  ExpectPoints(diff, {{1, 0}});

  EXPECT_EQ(ConvertToDiffPolygon({{1, 1}}, diff, 2), 0);
  EXPECT_TRUE(diff.empty());
  EXPECT_EQ(ConvertToDiffPolygon({}, diff, 0), 0);
  EXPECT_EQ(ConvertFromDiffPolygon({3, 4}, {}, poly), 1);
  ExpectPoints(poly, {{3, 4}});
}

TEST(DistanceToPolygon, OpenClosedAndEmpty) {
  EXPECT_DOUBLE_EQ(DistanceToPolygon({0.5, 2}, kUnitSquare, true), 1);
  // The closing edge x = 0 counts only when closed; open, the nearest points are the
  // vertices (0, 0) and (0, 1): sqrt(1 + 0.25).
  EXPECT_DOUBLE_EQ(DistanceToPolygon({-1, 0.5}, kUnitSquare, true), 1);
  EXPECT_DOUBLE_EQ(DistanceToPolygon({-1, 0.5}, kUnitSquare, false), std::sqrt(1.25));
  EXPECT_DOUBLE_EQ(DistanceToPolygon({0.5, 0.5}, kUnitSquare, true), 0.5);
  EXPECT_EQ(DistanceToPolygon({0, 0}, {}, true), static_cast<Double>(uc_MaxDouble));
  EXPECT_EQ(DistanceToPolygon({0, 0}, {{1, 1}}, false), static_cast<Double>(uc_MaxDouble));
}

TEST(PointIsInsideConvexHull, OrientationAndOutline) {
  const TPDblArray clockwise(kUnitSquare.rbegin(), kUnitSquare.rend());
  EXPECT_TRUE(PointIsInsideConvexHull(0.5, 0.5, kUnitSquare));
  EXPECT_FALSE(PointIsInsideConvexHull(0.5, 0.5, clockwise));
  EXPECT_FALSE(PointIsInsideConvexHull(1, 0.5, kUnitSquare));
  EXPECT_FALSE(PointIsInsideConvexHull(0, 0, kUnitSquare));
  EXPECT_FALSE(PointIsInsideConvexHull(1.5, 0.5, kUnitSquare));
  EXPECT_FALSE(PointIsInsideConvexHull(0.5, 0.5, {}));
}

TEST(PointIsInsideConvexHull, EveryMagnitude) {
  // The unit square and the U shape times 2^e: the answers of the unscaled figures.
  const struct {
    Double X, Y;
    Boolean InSquare, InU;
  } points[] = {{0.5, 0.5, true, true},     {1, 0.5, false, true},   {1.5, 1.5, false, false},
                {0.5, 1.5, false, true},    {1.5, 0.5, false, true}, {0.25, 0.75, true, true},
                {0x1p-40, 0.5, true, true}, {0, 0.5, false, false}};
  for (const int e : {0, 700, 1020, -1000, -1072}) {
    SCOPED_TRACE(e);
    TPDblArray square, u;
    for (const TPointDouble& p : kUnitSquare)
      square.push_back({std::ldexp(p.X, e), std::ldexp(p.Y, e)});
    for (const TPointDouble& p : kUShape) u.push_back({std::ldexp(p.X, e), std::ldexp(p.Y, e)});
    for (const auto& p : points) {
      SCOPED_TRACE(testing::Message() << p.X << " " << p.Y);
      const Double x = std::ldexp(p.X, e), y = std::ldexp(p.Y, e);
      if (e > -1072 || p.X != 0x1p-40) {
        EXPECT_EQ(PointIsInsideConvexHull(x, y, square), p.InSquare);
        EXPECT_EQ(PointIsInsidePolygon(x, y, u), p.InU);
      }
    }
  }
}

// Hull vertices as a cycle: rotated so that it starts at the expected first vertex.
TPDblArray RotateToStart(const TPDblArray& hull, const TPointDouble& start) {
  auto it = std::find_if(hull.begin(), hull.end(), [&](const TPointDouble& p) {
    return std::fabs(p.X - start.X) < 1e-12 && std::fabs(p.Y - start.Y) < 1e-12;
  });
  if (it == hull.end()) return hull;
  TPDblArray rotated(it, hull.end());
  rotated.insert(rotated.end(), hull.begin(), it);
  return rotated;
}

TEST(Convex2DHull, SquareWithCentreAndSmallSets) {
  ExpectPoints(Convex2DHull({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}}),
               {{1, 0}, {1, 1}, {0, 1}, {0, 0}}, 1e-15);
  const TPDblArray three = {{5, 1}, {0, 0}, {2, 7}};
  ExpectPoints(Convex2DHull(three), three);
  EXPECT_TRUE(Convex2DHull({}).empty());
}

TEST(Convex2DHull, CoincidentAndCollinearPointsEnd) {
  // All points equal: every direction is the same, one point is left.
  for (std::size_t n : {4u, 5u, 9u}) {
    SCOPED_TRACE(n);
    ExpectPoints(Convex2DHull(TPDblArray(n, TPointDouble{2.5, -1})), {{2.5, -1}});
  }
  // Every corner twice, plus the centre: each corner counts once.
  const TPDblArray doubled = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5},
                              {0, 0}, {1, 0}, {1, 1}, {0, 1}};
  ExpectPoints(Convex2DHull(doubled), {{1, 0}, {1, 1}, {0, 1}, {0, 0}}, 1e-15);
  // Points on one line: the two ends remain.
  const TPDblArray hull = Convex2DHull({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}});
  ASSERT_EQ(hull.size(), 2u);
  const Double lo = std::min(hull[0].X, hull[1].X);
  const Double hi = std::max(hull[0].X, hull[1].X);
  EXPECT_NEAR(lo, 0, 1e-15);
  EXPECT_NEAR(hi, 4, 1e-15);
}

TEST(Convex2DHull, MatchesReferenceHull) {
  // python: rng = numpy.random.default_rng(7); p = round(rng.uniform(-10, 10, (15, 2)), 2);
  // h = scipy.spatial.ConvexHull(p): vertices [10, 11, 1, 8, 9, 3, 12] (counter-clockwise),
  // area (h.volume) 254.19805.
  const TPDblArray points = {{2.5, 7.94},   {5.51, -5.5},   {-4.0, 7.47},  {-9.89, 6.42},
                             {5.94, -0.64}, {-3.94, -4.43}, {-4.9, -1.1},  {0.09, 1.07},
                             {9.91, 5.85},  {2.44, 9.78},   {-5.69, -6.8}, {2.25, -9.12},
                             {-9.29, 0.3},  {-0.68, 8.34},  {2.58, 0.28}};
  const TPDblArray expected = {{-5.69, -6.8}, {2.25, -9.12}, {5.51, -5.5}, {9.91, 5.85},
                               {2.44, 9.78},  {-9.89, 6.42}, {-9.29, 0.3}};
  const TPDblArray hull = Convex2DHull(points);
  ExpectPoints(RotateToStart(hull, expected[0]), expected, 1e-12);
  EXPECT_NEAR(PolygonArea(hull), 254.19805, 1e-9);
  for (const TPointDouble& p : points) {
    const Boolean vertex = std::any_of(expected.begin(), expected.end(),
                                       [&](auto& v) { return v.X == p.X && v.Y == p.Y; });
    if (!vertex) {
      EXPECT_TRUE(PointIsInsideConvexHull(p.X, p.Y, hull));
    }
  }
}

// Points whose coordinates are integers once multiplied by 2^Shift: the orientation of three of
// them is decided exactly in 128-bit integers.
using TFixedPoint = std::pair<__int128, __int128>;
std::vector<TFixedPoint> Fixed(const TPDblArray& points, int shift) {
  std::vector<TFixedPoint> fixed;
  for (const TPointDouble& p : points) {
    const Double x = std::ldexp(p.X, shift), y = std::ldexp(p.Y, shift);
    EXPECT_TRUE(x == std::trunc(x) && y == std::trunc(y) && std::fabs(x) < 0x1p62 &&
                std::fabs(y) < 0x1p62);
    fixed.push_back({static_cast<std::int64_t>(x), static_cast<std::int64_t>(y)});
  }
  return fixed;
}
int Turn(const TFixedPoint& a, const TFixedPoint& b, const TFixedPoint& c) {
  const __int128 d =
      (b.first - a.first) * (c.second - a.second) - (b.second - a.second) * (c.first - a.first);
  return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

// The hull is a strictly convex counter-clockwise cycle of input points that holds every input
// point inside or on its outline, all decided exactly.
void ExpectExactHull(const TPDblArray& points, const TPDblArray& hull, int shift) {
  const std::size_t h = hull.size();
  ASSERT_GE(h, 3u);
  const std::vector<TFixedPoint> p = Fixed(points, shift), v = Fixed(hull, shift);
  for (std::size_t i = 0; i < h; ++i) {
    EXPECT_EQ(Turn(v[i], v[(i + 1) % h], v[(i + 2) % h]), 1) << "vertex " << i + 1;
    EXPECT_NE(std::find(p.begin(), p.end(), v[i]), p.end()) << "vertex " << i;
  }
  std::size_t outside = 0;
  for (const TFixedPoint& q : p) {
    for (std::size_t i = 0; i < h; ++i) {
      if (Turn(v[i], v[(i + 1) % h], q) < 0) {
        ++outside;
        break;
      }
    }
  }
  EXPECT_EQ(outside, 0u);
}

// The generator the reference counts were computed with (64-bit LCG, top 32 bits).
struct TLcg {
  std::uint64_t State;
  std::uint64_t Next() {
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    return State >> 32;
  }
};

TPDblArray StripPoints() {  // 1000 points over 10000 x 1, y in steps of 2^-20
  TLcg g{12345};
  TPDblArray points;
  for (int i = 0; i < 1000; ++i) {
    const Double x = static_cast<Double>(g.Next() % 10001);
    points.push_back({x, std::ldexp(static_cast<Double>(g.Next() % (1u << 20)), -20)});
  }
  return points;
}

TPDblArray CirclePoints(int n, Double r) {  // rounded to integers
  TPDblArray points;
  for (int i = 0; i < n; ++i) {
    const Double a = 2 * std::numbers::pi * i / n;
    points.push_back({std::round(r * std::cos(a)), std::round(r * std::sin(a))});
  }
  return points;
}

TPDblArray Scaled(TPDblArray points, int e, Double shiftX = 0) {
  for (TPointDouble& p : points) p = {std::ldexp(p.X + shiftX, e), std::ldexp(p.Y, e)};
  return points;
}

TEST(Convex2DHull, HoldsEveryPointAndMatchesReferenceCounts) {
  TPDblArray rect;  // x = 0 .. 30000, y = 0 and 1
  for (int x = 0; x <= 30000; ++x) {
    rect.push_back({static_cast<Double>(x), 0});
    rect.push_back({static_cast<Double>(x), 1});
  }
  // 101 points rounded onto the segment (0.125, 0.375) .. (70.3, 27.1), and one below its
  // middle: the rounded cross products of nearly collinear triples have the wrong sign here.
  TPDblArray segment;
  for (int i = 0; i <= 100; ++i) {
    const Double t = i / 100.0;
    segment.push_back({0.125 + t * (70.3 - 0.125), 0.375 + t * (27.1 - 0.375)});
  }
  segment.push_back({(0.125 + 70.3) / 2, (0.375 + 27.1) / 2 - 1});
  // Vertex counts from scipy.spatial.ConvexHull(points).vertices on the same points (Python
  // with the same generator and math.cos / math.sin, rounded), equal to an exact monotone chain
  // in fractions.Fraction: rectangle 4, strip 20, circles 2000 and 596. The segment has 7 vertices
  // in that exact chain (qhull merges nearly collinear points: 3; a chain with rounded cross
  // products gives 3 with 50 points outside).
  const struct {
    const char* name;
    TPDblArray points;
    int shift;
    std::size_t vertices;
  } cases[] = {{"rectangle", rect, 0, 4},
               {"strip", StripPoints(), 20, 20},
               {"circle 2000 r 1e6", CirclePoints(2000, 1e6), 0, 2000},
               {"circle 1000 r 1e4", CirclePoints(1000, 1e4), 0, 596},
               {"rounded segment", segment, 55, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TPDblArray hull = Convex2DHull(c.points);
    EXPECT_EQ(hull.size(), c.vertices);
    ExpectExactHull(c.points, hull, c.shift);
  }
  // Centroid (15000, 0.5): the directions of the corners turned by pi/2 are about pi/2 - 3e-5
  // for (30000, 0), pi/2 + 3e-5, 3 pi/2 - 3e-5 and 3 pi/2 + 3e-5 for the others.
  ExpectPoints(Convex2DHull(rect), {{30000, 0}, {30000, 1}, {0, 1}, {0, 0}});
}

TEST(Convex2DHull, ScalesByPowersOfTwoAtEveryMagnitude) {
  // The strip scaled to near the largest Double (centred on 0, so that differences of the
  // coordinates overflow) and to subnormal spacings: the same hull, scaled.
  const TPDblArray strip = StripPoints();
  const TPDblArray hull = Convex2DHull(strip);
  for (const auto& [e, shift] : {std::pair{1010, -5000.0}, std::pair{1010, 0.0},
                                 std::pair{-1050, 0.0}, std::pair{-1054, -5000.0}}) {
    SCOPED_TRACE(e);
    const TPDblArray scaled = Scaled(strip, e, shift);
    const TPDblArray expected = Scaled(hull, e, shift);
    const TPDblArray actual = Convex2DHull(scaled);
    ASSERT_EQ(actual.size(), expected.size());
    // The same cycle; the start may move where the centroid is rounded.
    auto start = std::find_if(actual.begin(), actual.end(), [&](auto& p) {
      return p.X == expected[0].X && p.Y == expected[0].Y;
    });
    ASSERT_NE(start, actual.end());
    TPDblArray cycle(start, actual.end());
    cycle.insert(cycle.end(), actual.begin(), start);
    ExpectPoints(cycle, expected);
  }
}

TEST(Convex2DHull, DuplicatesCollinearFewAndNonFinitePoints) {
  const Double nan = std::numeric_limits<Double>::quiet_NaN();
  const Double inf = std::numeric_limits<Double>::infinity();
  TPDblArray square4x;  // each corner 10000 times, with the centre
  for (int i = 0; i < 10000; ++i)
    square4x.insert(square4x.end(), {{1, 1}, {0, 1}, {0.5, 0.5}, {0, 0}, {1, 0}});
  const struct {
    const char* name;
    TPDblArray points;
    TPDblArray expected;
  } cases[] = {
      {"40000 equal points", TPDblArray(40000, TPointDouble{-3, 7}), {{-3, 7}}},
      {"repeated corners", square4x, {{1, 0}, {1, 1}, {0, 1}, {0, 0}}},
      // Exactly collinear: the two ends, the smaller key first (straight down has the key
      // 2 pi, straight up pi; (9, 15) lies at about 149 degrees, (-6, -10) at 329).
      {"vertical line", {{2, 5}, {2, -1}, {2, 3}, {2, 0}, {2, 5}}, {{2, 5}, {2, -1}}},
      {"sloped line", {{3, 5}, {-6, -10}, {0, 0}, {9, 15}, {6, 10}}, {{9, 15}, {-6, -10}}},
      {"one point", {{4, 2}}, {{4, 2}}},
      {"two points", {{4, 2}, {1, 1}}, {{4, 2}, {1, 1}}},
      {"two equal points", {{4, 2}, {4, 2}}, {{4, 2}, {4, 2}}},
      // NaN and infinite coordinates are passed over.
      {"non-finite",
       {{0, 0}, {nan, 1}, {1, 0}, {1, inf}, {1, 1}, {-inf, 0}, {0, 1}},
       {{1, 0}, {1, 1}, {0, 1}, {0, 0}}},
      {"all non-finite", {{nan, 0}, {0, nan}, {inf, 1}, {1, -inf}}, {}},
      // The tiniest and the largest Doubles.
      {"subnormal square",
       {{0, 0}, {0x1p-1074, 0}, {0x1p-1074, 0x1p-1074}, {0, 0x1p-1074}, {0, 0}},
       {{0x1p-1074, 0}, {0x1p-1074, 0x1p-1074}, {0, 0x1p-1074}, {0, 0}}},
      {"largest square",
       {{-kMax, -kMax}, {kMax, -kMax}, {kMax, kMax}, {-kMax, kMax}, {0, 0}, {kMax, 0}},
       {{kMax, -kMax}, {kMax, kMax}, {-kMax, kMax}, {-kMax, -kMax}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPoints(Convex2DHull(c.points), c.expected);
  }
}

}  // namespace
}  // namespace kyt
