// KYT_sline: a straight line in the plane.
//
// TSLine holds one line in the general form A*x + B*y + C = 0 (A and B never both 0) and
// offers the elementary constructions (through two points, through a point at an angle, from
// slope and intercept, normal and parallel lines through a point) and measurements
// (intersection, angle between lines, signed distance, slope, intercept, direction, x for a y
// and y for an x), and clips the line to an axis-parallel box. Angles are in radians.
// Coordinates are plain Doubles in any unit; the coefficients keep whatever length the
// construction gives them (LineFrom2Points excepted at the ends of the Double range). The
// measurements work on the coefficients divided by a power of two near the larger of |A| and
// |B| (exact: the same line), so that they hold for lines through points of any magnitude.
//
// Errors raise EKYTSLineError (derived from Exception directly, not from EKYTError) with the
// texts given below, and leave the line unchanged. A line is used from one thread at a time.
#pragma once

#include "platform/classes/classes.h"
#include "platform/rtl/types.h"

namespace kyt {

// Error class of the straight-line unit.
KYT_DECLARE_EXCEPTION(EKYTSLineError, Exception);

class TSLine : public TComponent {
 public:
  KYT_CLASSNAME(TSLine)
  // The x axis: A = 0, B = 1, C = 0; SubstituteInf false.
  explicit TSLine(TComponent* AOwner = nullptr);

  // ---- coefficients ----
  Double ParA() const { return FParA; }
  Double ParB() const { return FParB; }
  Double ParC() const { return FParC; }
  // SetParA / SetParB: "parameter A and B must not both be zero" when the new value and the
  // other of A and B are both 0.
  void SetParA(Double value);
  void SetParB(Double value);
  void SetParC(Double value);
  // When true, CalcX and CalcY divide by 1e-100 instead of a zero coefficient, giving a huge
  // coordinate instead of raising.
  Boolean SubstituteInf() const { return FSubstInf; }
  void SetSubstituteInf(Boolean value) { FSubstInf = value; }

  // ---- constructions (replace A, B, C of this line; OtherLine is only read) ----
  // Through (P1X, P1Y) and (P2X, P2Y): A = P1Y - P2Y, B = P2X - P1X, C = P1X*P2Y - P1Y*P2X
  // (formed as -(A*P1X + B*P1Y), so that points far from the origin keep the line's place), so
  // the direction (B, -A) points from P1 to P2; for points beyond 2^400 or all below 2^-400 in
  // magnitude (whose C would leave the Double range or lose its digits) the three divided by a
  // power of two near the largest coordinate (the same line). False, and the line unchanged,
  // when the points coincide or a coordinate is NaN or infinite.
  Boolean LineFrom2Points(Double P1X, Double P1Y, Double P2X, Double P2Y);
  // Through (px, py) at angle (radians from the x axis): A = -sin, B = cos.
  void LineThroughPoint(Double px, Double py, Double angle);
  // y = k*x + d: A = k, B = -1, C = d.
  void LineFromSlopeIcpt(Double k, Double d);
  // Through (px, py), perpendicular to OtherLine: A = -B2, B = A2.
  void NormalLine(Double px, Double py, const TSLine& OtherLine);
  // Through (px, py), parallel to OtherLine: A = A2, B = B2.
  void ParallelLine(Double px, Double py, const TSLine& OtherLine);

  // ---- measurements ----
  // The common point with OtherLine; false (x, y unchanged) for parallel or identical lines.
  Boolean InterSection(const TSLine& OtherLine, Double& x, Double& y) const;
  // The acute angle between the lines, 0 .. pi/2.
  Double AngleBetweenLines(const TSLine& OtherLine) const;
  // Signed distance of (px, py): (A*px + B*py + C) / |(A, B)|, positive on the side the
  // normal (A, B) points to.
  Double Distance(Double px, Double py) const;
  // y = k*x + d: k = -A/B, d = -C/B; "cannot convert to k-d-form if ParB is zero" for B = 0.
  void CalcKDForm(Double& k, Double& d) const;
  // x of the point with ordinate y; "cannot calculate x" for A = 0 unless SubstituteInf.
  Double CalcX(Double y) const;
  // y of the point with abscissa x; "cannot calculate y" for B = 0 unless SubstituteInf.
  Double CalcY(Double x) const;
  // -A/B; "slope is infinite" for B = 0.
  Double Slope() const;
  // -C/B; "cannot calculate intercept (line is parallel to y axis)" for B = 0.
  Double Intercept() const;
  // Angle of the direction vector (B, -A), in [0, 2*pi).
  Double Direction() const;

  // ---- clipping ----
  // The points where the line meets the box with lower-left corner (bllx, blly) and
  // upper-right corner (burx, bury), edges included. The edges are tried in the order left,
  // right, bottom, top; the first hit goes to (x1, y1), the second to (x2, y2), later hits are
  // ignored (a line through a corner hits both edges that meet there, so the two points may be
  // equal). With exactly one hit (x2, y2) is set to (x1, y1). False, with x1, y1, x2, y2
  // unchanged, when the line misses the box. A line parallel to an edge is handled as if
  // SubstituteInf were set; the property itself is not touched.
  Boolean ClipBox(Double bllx, Double blly, Double burx, Double bury, Double& x1, Double& y1,
                  Double& x2, Double& y2) const;

 private:
  Double CalcXSubst(Double y, bool Subst) const;
  Double CalcYSubst(Double x, bool Subst) const;
  Double FParA = 0;
  Double FParB = 1;
  Double FParC = 0;
  Boolean FSubstInf = false;
};

}  // namespace kyt
