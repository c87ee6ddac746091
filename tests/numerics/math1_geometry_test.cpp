#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/KYT_math1.h"

namespace kyt {
namespace {

TEST(DistFromRect, Cases) {
  struct C {
    TPoint p;
    TRect r;
    Integer d;
  };
  const TRect r{0, 0, 10, 5};
  const std::vector<C> cases = {
      {{5, -3}, r, 3},
      {{5, 2}, r, 0},
      {{5, 8}, r, 3},
      {{-4, 2}, r, 4},
      {{13, 2}, r, 3},
      {{0, 2}, r, 0},
      {{10, 2}, r, 0},
      {{13, 9}, r, 5},
      {{-3, -4}, r, 5},
      {{0, -3}, r, 3},
      {{0, 0}, r, 0},
      {{10, 5}, r, 0},
      {{11, 6}, r, 1},  // sqrt 2 rounds to 1
      // Beyond 46340 the squares leave 32 bits: sqrt(99990^2 + 99995^2) = 141410.75 -> 141411
      // (python3).
      {{100000, 100000}, r, 141411},
      {{46351, 46346}, r, 65536},  // sqrt(2 x 46341^2) = 65536.07
      // Straight distances beyond the Integer range saturate.
      {{5, 2147483647}, {0, -2147483647 - 1, 10, -2147483647}, 2147483647},
      {{2147483647, 2147483647},
       {-2147483647 - 1, -2147483647 - 1, -2147483640, -2147483640},
       2147483647},
      {{-2147483647 - 1, 0}, {2147483640, 0, 2147483647, 0}, 2147483647},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "P(" << c.p.X << "," << c.p.Y << ")");
    EXPECT_EQ(DistFromRect(c.p, c.r), c.d);
  }
}

TEST(DistFromEllipse, Cases) {
  struct C {
    TPointDouble p;
    Double xc, yc, a, b;
    Double dist;
    TPointDouble nearest;
  };
  // Reference values: a python3 search over the ellipse's parameter (200000 samples refined
  // by ternary search), independent of the bisection used here.
  const std::vector<C> cases = {
      {{5, 0}, 0, 0, 2, 1, 3, {2, 0}},
      {{0, 3}, 0, 0, 2, 1, 2, {0, 1}},
      {{2, 0}, 0, 0, 2, 1, 0, {2, 0}},
      {{0.5, 0}, 0, 0, 2, 1, 0.957427107756, {0.666666688945, 0.942809037644}},
      {{3, 4}, 0, 0, 2, 1, 3.654699209672, {1.397019959763, 0.715600313028}},
      {{1, 1}, 0, 0, 1, 2, 0.128942678597, {0.875695156499, 0.965728725646}},
      {{-3, -4}, 1, 1, 2, 1, 5.007275081896, {-0.507873880146, 0.343053205813}},
      {{-0.3, -0.2}, 0, 0, 2, 1, 0.785851618367, {-0.374578260936, -0.982304831307}},
      {{0.1, 0.5}, 0, 0, 1, 3, 0.884450182609, {0.982711218135, 0.555434924869}},
      {{10, -7}, 2, 3, 4, 1.5, 10.287771598646, {5.246500254740, 2.123731946836}},
      {{0, 0}, 0, 0, 2, 1, 1, {0, 1}},  // the centre: nearest on the positive minor axis
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "P(" << c.p.X << "," << c.p.Y << ")");
    TPointDouble n{-99, -99};
    EXPECT_NEAR(DistFromEllipse(c.p, c.xc, c.yc, c.a, c.b, n), c.dist, 1e-9);
    EXPECT_NEAR(n.X, c.nearest.X, 1e-6);
    EXPECT_NEAR(n.Y, c.nearest.Y, 1e-6);
    // The nearest point lies on the curve.
    const Double on = std::pow((n.X - c.xc) / c.a, 2) + std::pow((n.Y - c.yc) / c.b, 2);
    EXPECT_NEAR(on, 1, 1e-12);
  }
}

TEST(DistFromEllipse, FlatEllipsesAndNegativeSemiAxes) {
  // A flat ellipse is the segment between the ends of its other axis (by hand: (-5, 2) lies
  // hypot(3, 2) from (-2, 0)); a negative semi-axis draws the curve of its magnitude (the values
  // of the table above for (3, 4) and semi-axes 2 and 1). These gave NaN, or a point off the
  // curve.
  const struct {
    TPointDouble p;
    Double xc, yc, a, b, dist;
    TPointDouble nearest;
  } cases[] = {
      {{1, 1}, 0, 0, 2, 0, 1, {1, 0}},
      {{3, 0}, 0, 0, 2, 0, 1, {2, 0}},
      {{-5, 2}, 0, 0, 2, 0, 3.605551275463989, {-2, 0}},
      {{1, 2}, 0, 0, 0, 3, 1, {0, 2}},
      {{4, 5}, 1, 1, 0, 0, 5, {1, 1}},
      {{3, 4}, 0, 0, -2, 1, 3.654699209672, {1.397019959763, 0.715600313028}},
      {{3, 4}, 0, 0, 2, -1, 3.654699209672, {1.397019959763, 0.715600313028}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "P(" << c.p.X << "," << c.p.Y << ") " << c.a << " " << c.b);
    TPointDouble n{-99, -99};
    EXPECT_NEAR(DistFromEllipse(c.p, c.xc, c.yc, c.a, c.b, n), c.dist, 1e-9);
    EXPECT_NEAR(n.X, c.nearest.X, 1e-6);
    EXPECT_NEAR(n.Y, c.nearest.Y, 1e-6);
  }
}

TEST(CcwTriangle, Cases) {
  EXPECT_EQ(CcwTriangle({0, 0}, {1, 0}, {0, 1}), 1);
  EXPECT_EQ(CcwTriangle({0, 0}, {0, 1}, {1, 0}), -1);
  EXPECT_EQ(CcwTriangle({0, 0}, {1, 1}, {3, 3}), 0);
}

TEST(SegmentsIntersect, Cases) {
  struct C {
    TPointDouble p1, p2, p3, p4;
    bool expected;
  };
  const std::vector<C> cases = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true},  {{0, 0}, {1, 1}, {1, 1}, {2, 0}, true},  // touching
      {{0, 0}, {1, 1}, {2, 0}, {3, 1}, false},                                          // parallel
      {{0, 0}, {1, 0}, {2, 0}, {3, 0}, true},   // collinear and disjoint: counted as crossing
      {{0, 0}, {2, 0}, {1, 1}, {1, 3}, false},  // one segment wholly above the other
      {{0, 0}, {2, 0}, {1, -1}, {1, 3}, true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& c = cases[i];
    EXPECT_EQ(SegmentsIntersect(c.p1, c.p2, c.p3, c.p4), c.expected);
  }
}

TEST(DistanceToSegment, Cases) {
  EXPECT_EQ(DistanceToSegment({1, 1}, {0, 0}, {2, 0}), 1);
  EXPECT_EQ(DistanceToSegment({3, 1}, {0, 0}, {2, 0}), std::sqrt(2.0));
  EXPECT_EQ(DistanceToSegment({-1, 1}, {0, 0}, {2, 0}), std::sqrt(2.0));
  EXPECT_EQ(DistanceToSegment({3, 4}, {0, 0}, {0, 0}), 5);
  EXPECT_EQ(EuclideanDistance(0, 0, 3, 4), 5);
  EXPECT_EQ(EuclideanDistance(TPointDouble{-1, -1}, TPointDouble{2, 3}), 5);
}

TEST(DistanceToSegment, SegmentsFarFromTheOrigin) {
  // A = (o, o), B = A + (3, 4), P = A + (4, 1): the foot lies at t = 16/25, P at |4*4 - 1*3| / 5
  // = 2.6 from it (by hand), wherever o is. The foot's own coordinates, rounded to the Doubles
  // near o, once moved it (2.5625 for o = 1E15).
  for (const Double o : {0.0, 1e9, 1e12, 1e15}) {
    SCOPED_TRACE(o);
    EXPECT_NEAR(DistanceToSegment({o + 4, o + 1}, {o, o}, {o + 3, o + 4}), 2.6, 1e-15);
    EXPECT_NEAR(DistanceToSegment({o + 4, o + 1}, {o + 3, o + 4}, {o, o}), 2.6, 1e-15);
  }
}

}  // namespace
}  // namespace kyt
