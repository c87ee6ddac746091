#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_sline.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

constexpr Double kPi = std::numbers::pi;

struct Coeffs {
  Double A, B, C;
};

void SetLine(TSLine& L, Coeffs c) {
  L.SetParB(1);  // never both zero on the way
  L.SetParA(c.A);
  L.SetParB(c.B);
  L.SetParC(c.C);
}

void ExpectLine(const TSLine& L, Coeffs c, Double tol = 0) {
  EXPECT_NEAR(L.ParA(), c.A, tol);
  EXPECT_NEAR(L.ParB(), c.B, tol);
  EXPECT_NEAR(L.ParC(), c.C, tol);
}

TEST(SLine, NewLineIsTheXAxis) {
  TSLine L;
  EXPECT_EQ(L.ClassName(), u"TSLine");
  ExpectLine(L, {0, 1, 0});
  EXPECT_FALSE(L.SubstituteInf());
  EXPECT_EQ(L.Slope(), 0);
  EXPECT_EQ(L.Intercept(), 0);
  EXPECT_EQ(L.Direction(), 0);
  EXPECT_EQ(L.CalcY(5), 0);
  KYT_EXPECT_RAISES(L.CalcX(1), EKYTSLineError, "cannot calculate x");
}

TEST(SLine, ErrorClassDerivesFromExceptionDirectly) {
  static_assert(std::is_base_of_v<Exception, EKYTSLineError>);
  static_assert(!std::is_base_of_v<EKYTError, EKYTSLineError>);
}

TEST(SLine, CoefficientSettersKeepAOrBNonZero) {
  TSLine L;  // A = 0, B = 1
  KYT_EXPECT_RAISES(L.SetParB(0), EKYTSLineError, "parameter A and B must not both be zero");
  ExpectLine(L, {0, 1, 0});
  L.SetParA(1);
  L.SetParB(0);  // vertical line x = 0
  ExpectLine(L, {1, 0, 0});
  KYT_EXPECT_RAISES(L.SetParA(0), EKYTSLineError, "parameter A and B must not both be zero");
  ExpectLine(L, {1, 0, 0});
  L.SetParC(-3);  // x = 3
  EXPECT_EQ(L.ParC(), -3);
  EXPECT_NEAR(L.Direction(), 3 * kPi / 2, 1e-15);
  KYT_EXPECT_RAISES(L.Slope(), EKYTSLineError, "slope is infinite");
  KYT_EXPECT_RAISES(L.Intercept(), EKYTSLineError,
                    "cannot calculate intercept (line is parallel to y axis)");
  Double k = 7, d = 8;
  KYT_EXPECT_RAISES(L.CalcKDForm(k, d), EKYTSLineError,
                    "cannot convert to k-d-form if ParB is zero");
  EXPECT_EQ(k, 7);
  EXPECT_EQ(d, 8);
  KYT_EXPECT_RAISES(L.CalcY(1), EKYTSLineError, "cannot calculate y");
  EXPECT_EQ(L.CalcX(123), 3);
}

TEST(SLine, Constructions) {
  const Double s = std::sqrt(0.5);
  struct Case {
    const char* Name;
    void (*Build)(TSLine&);
    Coeffs Expected;
  };
  const std::vector<Case> Cases = {
      // A = P1Y - P2Y = -1, B = P2X - P1X = 1, C = P1X*P2Y - P1Y*P2X = 0.
      {"two points (0,0) (1,1)", [](TSLine& L) { L.LineFrom2Points(0, 0, 1, 1); }, {-1, 1, 0}},
      // A = 5 - 1 = 4, B = 2 - 3 = -1, C = 3*1 - 5*2 = -7: 4x - y - 7 = 0 through both.
      {"two points (3,5) (2,1)", [](TSLine& L) { L.LineFrom2Points(3, 5, 2, 1); }, {4, -1, -7}},
      // 45 degrees through (1, 0): A = -sin = -s, B = cos = s, C = -A*1 - B*0 = s.
      {"point and angle", [](TSLine& L) { L.LineThroughPoint(1, 0, kPi / 4); }, {-s, s, s}},
      {"slope and intercept", [](TSLine& L) { L.LineFromSlopeIcpt(2, 3); }, {2, -1, 3}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TSLine L;
    c.Build(L);
    ExpectLine(L, c.Expected, 1e-15);
  }
}

TEST(SLine, CoincidingPointsKeepTheLine) {
  TSLine L;
  L.LineFromSlopeIcpt(2, 3);
  EXPECT_FALSE(L.LineFrom2Points(2, 3, 2, 3));
  ExpectLine(L, {2, -1, 3});
  EXPECT_TRUE(L.LineFrom2Points(2, 3, 2, 4));
  ExpectLine(L, {-1, 0, 2});  // A = 3 - 4, B = 0, C = 2*4 - 3*2
}

TEST(SLine, PointsThatAreNoNumbersKeepTheLine) {
  // A point with a NaN or an infinite coordinate fixes no line (its slope to a finite point
  // is 0 / inf or NaN): refused, the line kept (the coefficients once came out finite).
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  const Double Inf = std::numeric_limits<Double>::infinity();
  for (const Double Bad : {NaN, Inf, -Inf}) {
    for (int Pos = 0; Pos < 4; ++Pos) {
      SCOPED_TRACE(testing::Message() << Bad << " at " << Pos);
      Double p[4] = {1, 2, 4, 3};
      p[Pos] = Bad;
      TSLine L;
      L.LineFromSlopeIcpt(2, 3);
      EXPECT_FALSE(L.LineFrom2Points(p[0], p[1], p[2], p[3]));
      ExpectLine(L, {2, -1, 3});
    }
  }
}

TEST(SLine, NormalAndParallelLines) {
  TSLine Other;
  Other.LineFromSlopeIcpt(2, 1);  // 2x - y + 1 = 0
  TSLine L;
  // Normal through (1, 1): A = -B2 = 1, B = A2 = 2, C = -1 - 2 = -3: y = -x/2 + 3/2.
  L.NormalLine(1, 1, Other);
  ExpectLine(L, {1, 2, -3});
  EXPECT_EQ(L.Slope(), -0.5);
  // Parallel through (1, 1): A = 2, B = -1, C = -2 + 1 = -1: y = 2x - 1.
  L.ParallelLine(1, 1, Other);
  ExpectLine(L, {2, -1, -1});
  ExpectLine(Other, {2, -1, 1});
  // A line may take itself as the other line.
  L.NormalLine(0, 0, L);
  ExpectLine(L, {1, 2, 0});
}

TEST(SLine, IntersectionAngleAndDistance) {
  TSLine Diag, Anti, XAxis, Parallel;
  Diag.LineFromSlopeIcpt(1, 0);
  Anti.LineFromSlopeIcpt(-1, 2);
  Parallel.LineFromSlopeIcpt(1, 5);
  Double x = -9, y = -9;
  EXPECT_TRUE(Diag.InterSection(Anti, x, y));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  x = y = -9;
  EXPECT_FALSE(Diag.InterSection(Parallel, x, y));
  EXPECT_FALSE(Diag.InterSection(Diag, x, y));
  EXPECT_EQ(x, -9);
  EXPECT_EQ(y, -9);

  EXPECT_NEAR(XAxis.AngleBetweenLines(Diag), kPi / 4, 1e-15);
  EXPECT_NEAR(Diag.AngleBetweenLines(XAxis), kPi / 4, 1e-15);
  EXPECT_EQ(Diag.AngleBetweenLines(Anti), kPi / 2);
  EXPECT_EQ(Diag.AngleBetweenLines(Diag), 0);
  // y = 3x against the x axis: the acute angle is atan(3) whichever way B points.
  TSLine Steep;
  Steep.LineFromSlopeIcpt(3, 0);
  EXPECT_NEAR(XAxis.AngleBetweenLines(Steep), std::atan(3.0), 1e-15);

  EXPECT_EQ(XAxis.Distance(0, 5), 5);
  XAxis.SetParB(-1);
  EXPECT_EQ(XAxis.Distance(0, 5), -5);
  // Distance of (0, 0) from x + y - 2 = 0 is -2/sqrt(2).
  TSLine L;
  L.LineFrom2Points(2, 0, 0, 2);  // A = -2, B = -2, C = 4
  EXPECT_NEAR(L.Distance(0, 0), 4 / std::sqrt(8.0), 1e-15);
}

TEST(SLine, LinesThroughPointsFarFromTheOrigin) {
  // The diagonals of the unit square moved by o in x and y cross at (o + 0.5, o + 0.5), each
  // exactly a Double here, and (o, o + 1) lies 1/sqrt(2) from the rising one (by hand). C
  // formed from products of the coordinates put the crossing 1E7 off at o = 1E12.
  for (const Double o : {1e9, 1e12, 1e15}) {
    SCOPED_TRACE(o);
    TSLine Rising, Falling;
    ASSERT_TRUE(Rising.LineFrom2Points(o, o, o + 1, o + 1));
    ASSERT_TRUE(Falling.LineFrom2Points(o, o + 1, o + 1, o));
    Double x = 0, y = 0;
    ASSERT_TRUE(Rising.InterSection(Falling, x, y));
    EXPECT_NEAR(x, o + 0.5, 4 * DBL_EPSILON * o);
    EXPECT_NEAR(y, o + 0.5, 4 * DBL_EPSILON * o);
    EXPECT_NEAR(std::fabs(Rising.Distance(o, o + 1)), std::sqrt(0.5), 1e-15);
  }
}

TEST(SLine, KDFormXAndY) {
  TSLine L;
  L.LineFrom2Points(0, 1, 2, 5);  // y = 2x + 1: A = -4, B = 2, C = -2
  Double k = 0, d = 0;
  L.CalcKDForm(k, d);
  EXPECT_EQ(k, 2);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(L.Slope(), 2);
  EXPECT_EQ(L.Intercept(), 1);
  EXPECT_EQ(L.CalcY(3), 7);
  EXPECT_EQ(L.CalcX(9), 4);

  TSLine H;
  H.LineFromSlopeIcpt(0, 2);  // y = 2: A = 0, B = -1, C = 2
  KYT_EXPECT_RAISES(H.CalcX(1), EKYTSLineError, "cannot calculate x");
  H.SetSubstituteInf(true);
  EXPECT_EQ(H.CalcX(1), (-1 * -1.0 - 2) / 1e-100);
  EXPECT_EQ(H.CalcX(2), 0);
  TSLine V;
  V.LineFrom2Points(3, 0, 3, 1);  // A = -1, B = 0, C = 3
  V.SetSubstituteInf(true);
  EXPECT_EQ(V.CalcY(1), (-1 * -1.0 - 3) / 1e-100);
}

TEST(SLine, DirectionCoversAllQuadrants) {
  // The direction (B, -A) of the line from (0, 0) to (dx, dy) points from the first point to
  // the second, so Direction is atan2(dy, dx) taken into [0, 2*pi).
  struct Case {
    Double dx, dy, Expected;
  };
  const std::vector<Case> Cases = {
      {1, 0, 0},
      {1, 1, kPi / 4},
      {0, 1, kPi / 2},
      {-1, 1, 3 * kPi / 4},
      {-1, 0, kPi},
      {-1, -1, 5 * kPi / 4},
      {0, -1, 3 * kPi / 2},
      {1, -1, 7 * kPi / 4},
      {2, -1e-9, 2 * kPi - 5e-10},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    TSLine L;
    ASSERT_TRUE(L.LineFrom2Points(0, 0, c.dx, c.dy));
    EXPECT_NEAR(L.Direction(), c.Expected, 1e-15);
    EXPECT_GE(L.Direction(), 0);
    EXPECT_LT(L.Direction(), 2 * kPi);
  }
}

TEST(SLine, ClipBox) {
  struct Point {
    Double x, y;
  };
  struct Case {
    const char* Name;
    Coeffs Line;
    bool Hit;
    Point P1, P2;
  };
  const Point kUnset{-99, -99};
  // Box (0, 0) .. (10, 10); the hits are worked out from the edge order left, right, bottom,
  // top.
  const std::vector<Case> Cases = {
      {"horizontal y = 5", {0, -1, 5}, true, {0, 5}, {10, 5}},
      {"horizontal above", {0, -1, 20}, false, kUnset, kUnset},
      // y = x meets all four edges at the corners; left and right come first.
      {"diagonal", {-1, 1, 0}, true, {0, 0}, {10, 10}},
      {"vertical x = 3", {1, 0, -3}, true, {3, 0}, {3, 10}},
      {"vertical left of box", {1, 0, 1}, false, kUnset, kUnset},
      // y = x/2 + 2: left (0, 2), right (10, 7).
      {"through left and right", {0.5, -1, 2}, true, {0, 2}, {10, 7}},
      // y = 2x - 4: left y = -4 misses, right y = 16 misses, bottom x = 2, top x = 7.
      {"through bottom and top", {2, -1, -4}, true, {2, 0}, {7, 10}},
      // y = -x + 15: right (10, 5), top (5, 10).
      {"through right and top", {-1, -1, 15}, true, {10, 5}, {5, 10}},
      // y = -x: touches the box only in the corner (0, 0), on the left and the bottom edge.
      {"corner only", {-1, -1, 0}, true, {0, 0}, {0, 0}},
      // y = x - 10: the corner (10, 0) on the right edge and on the bottom edge.
      {"lower right corner", {1, -1, -10}, true, {10, 0}, {10, 0}},
      // x + 0.1y - 10.5 = 0: left y = 105 and bottom x = 10.5 miss; right (10, 5), top (9.5, 10).
      {"steep through right and top", {1, 0.1, -10.5}, true, {10, 5}, {9.5, 10}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TSLine L;
    SetLine(L, c.Line);
    Point p1 = kUnset, p2 = kUnset;
    const bool Hit = L.ClipBox(0, 0, 10, 10, p1.x, p1.y, p2.x, p2.y);
    EXPECT_EQ(Hit, c.Hit);
    EXPECT_NEAR(p1.x, c.P1.x, 1e-12);
    EXPECT_NEAR(p1.y, c.P1.y, 1e-12);
    EXPECT_NEAR(p2.x, c.P2.x, 1e-12);
    EXPECT_NEAR(p2.y, c.P2.y, 1e-12);
    EXPECT_FALSE(L.SubstituteInf());
  }
}

TEST(SLine, ClipBoxWithOneHitReturnsThatPointTwice) {
  // 0.3x - y + 9.97 = 0 nominally passes the corner (0.1, 10) of the box (0.1, 0) .. (10.1, 10),
  // but in binary arithmetic only the left edge takes it: y = (-0.1*0.3 - 9.97)/-1 = 10 exactly,
  // while the top edge gives x = (10 - 9.97)/0.3 = 0.0999999999999979 < 0.1 (python3 floats).
  TSLine L;
  SetLine(L, {0.3, -1, 9.97});
  Double x1 = -1, y1 = -1, x2 = -1, y2 = -1;
  EXPECT_TRUE(L.ClipBox(0.1, 0, 10.1, 10, x1, y1, x2, y2));
  EXPECT_EQ(x1, 0.1);
  EXPECT_EQ(y1, 10);
  EXPECT_EQ(x2, 0.1);
  EXPECT_EQ(y2, 10);
}

TEST(SLine, ClipBoxLeavesSubstituteInfAsItWas) {
  TSLine L;
  L.SetSubstituteInf(true);
  Double x1, y1, x2, y2;
  EXPECT_TRUE(L.ClipBox(-1, -1, 1, 1, x1, y1, x2, y2));
  EXPECT_TRUE(L.SubstituteInf());
  L.SetSubstituteInf(false);
  EXPECT_TRUE(L.ClipBox(-1, -1, 1, 1, x1, y1, x2, y2));
  EXPECT_FALSE(L.SubstituteInf());
  EXPECT_EQ(x1, -1);
  EXPECT_EQ(y1, 0);
  EXPECT_EQ(x2, 1);
  EXPECT_EQ(y2, 0);
}

}  // namespace
}  // namespace kyt
