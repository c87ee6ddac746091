#include "numerics/KYT_sline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numerics/detail/stable_sums.h"

namespace kyt {

namespace {

constexpr Double kTinyDivisor = 1e-100;  // stands in for a zero coefficient with SubstituteInf

// The coefficients of a line divided by a power of two near the larger of |A| and |B|: the same
// line, with A and B of magnitude about 1, so that the products the measurements form with
// them and with coordinates (and C, a coordinate times them) neither under- nor overflow for
// lines through points far below 1E-100 or above 1E100. The division is exact: lines of
// ordinary coefficients give the same results to the last bit.
struct TUnitLine {
  Double a, b, c;
};

TUnitLine UnitLine(Double A, Double B, Double C) {
  const Double u = detail::PowerOfTwoScale(std::max(std::fabs(A), std::fabs(B)));
  return {A / u, B / u, C / u};
}

}  // namespace

TSLine::TSLine(TComponent* AOwner) : TComponent(AOwner) {}

void TSLine::SetParA(Double value) {
  if (value == 0 && FParB == 0) throw EKYTSLineError("parameter A and B must not both be zero");
  FParA = value;
}

void TSLine::SetParB(Double value) {
  if (value == 0 && FParA == 0) throw EKYTSLineError("parameter A and B must not both be zero");
  FParB = value;
}

void TSLine::SetParC(Double value) {
  FParC = value;
}

Boolean TSLine::LineFrom2Points(Double P1X, Double P1Y, Double P2X, Double P2Y) {
  if (P1X == P2X && P1Y == P2Y) return false;
  // A point with a NaN or an infinite coordinate fixes no line.
  if (!std::isfinite(P1X) || !std::isfinite(P1Y) || !std::isfinite(P2X) || !std::isfinite(P2Y))
    return false;
  // C is a product of coordinates: for points beyond 2^400 or all below 2^-400 in magnitude it
  // would leave the Double range (or lose its digits), so the three coefficients are then
  // divided by a power of two near the largest coordinate (the same line).
  const Double Big = std::max({std::fabs(P1X), std::fabs(P1Y), std::fabs(P2X), std::fabs(P2Y)});
  const Double u = Big >= 0x1p-400 && Big <= 0x1p400 ? 1.0 : detail::PowerOfTwoScale(Big);
  FParA = (P1Y - P2Y) / u;
  FParB = (P2X - P1X) / u;
  // P1X P2Y - P1Y P2X formed as -(A P1X + B P1Y) from the differences: the products of the
  // coordinates themselves would lose the line's place for points far from the origin (for
  // points near 1E12 by some 1E7).
  FParC = -(FParA * P1X + FParB * P1Y);
  return true;
}

void TSLine::LineThroughPoint(Double px, Double py, Double angle) {
  FParA = -std::sin(angle);
  FParB = std::cos(angle);
  FParC = -FParA * px - FParB * py;
}

void TSLine::LineFromSlopeIcpt(Double k, Double d) {
  FParA = k;
  FParB = -1;
  FParC = d;
}

void TSLine::NormalLine(Double px, Double py, const TSLine& OtherLine) {
  const Double a = -OtherLine.FParB, b = OtherLine.FParA;  // OtherLine may be this line
  FParA = a;
  FParB = b;
  FParC = -a * px - b * py;
}

void TSLine::ParallelLine(Double px, Double py, const TSLine& OtherLine) {
  const Double a = OtherLine.FParA, b = OtherLine.FParB;
  FParA = a;
  FParB = b;
  FParC = -a * px - b * py;
}

Boolean TSLine::InterSection(const TSLine& OtherLine, Double& x, Double& y) const {
  const TUnitLine p = UnitLine(FParA, FParB, FParC);
  const TUnitLine q = UnitLine(OtherLine.FParA, OtherLine.FParB, OtherLine.FParC);
  const Double det = p.a * q.b - q.a * p.b;
  if (det == 0) return false;
  x = (p.b * q.c - q.b * p.c) / det;
  y = (p.c * q.a - q.c * p.a) / det;
  return true;
}

Double TSLine::AngleBetweenLines(const TSLine& OtherLine) const {
  const TUnitLine p = UnitLine(FParA, FParB, FParC);
  const TUnitLine q = UnitLine(OtherLine.FParA, OtherLine.FParB, OtherLine.FParC);
  const Double s = p.a * q.a + p.b * q.b;
  if (s == 0) return std::numbers::pi / 2;
  return std::fabs(std::atan((p.a * q.b - p.b * q.a) / s));
}

Double TSLine::Distance(Double px, Double py) const {
  const TUnitLine l = UnitLine(FParA, FParB, FParC);
  return (l.a * px + l.b * py + l.c) / std::sqrt(l.a * l.a + l.b * l.b);
}

void TSLine::CalcKDForm(Double& k, Double& d) const {
  if (FParB == 0) throw EKYTSLineError("cannot convert to k-d-form if ParB is zero");
  k = -FParA / FParB;
  d = -FParC / FParB;
}

Double TSLine::CalcXSubst(Double y, bool Subst) const {
  if (FParA != 0) {
    const TUnitLine l = UnitLine(FParA, FParB, FParC);
    return (-y * l.b - l.c) / l.a;
  }
  if (!Subst) throw EKYTSLineError("cannot calculate x");
  return (-y * FParB - FParC) / kTinyDivisor;
}

Double TSLine::CalcYSubst(Double x, bool Subst) const {
  if (FParB != 0) {
    const TUnitLine l = UnitLine(FParA, FParB, FParC);
    return (-x * l.a - l.c) / l.b;
  }
  if (!Subst) throw EKYTSLineError("cannot calculate y");
  return (-x * FParA - FParC) / kTinyDivisor;
}

Double TSLine::CalcX(Double y) const {
  return CalcXSubst(y, FSubstInf);
}

Double TSLine::CalcY(Double x) const {
  return CalcYSubst(x, FSubstInf);
}

Double TSLine::Slope() const {
  if (FParB == 0) throw EKYTSLineError("slope is infinite");
  return -FParA / FParB;
}

Double TSLine::Intercept() const {
  if (FParB == 0) throw EKYTSLineError("cannot calculate intercept (line is parallel to y axis)");
  return -FParC / FParB;
}

Double TSLine::Direction() const {
  constexpr Double pi = std::numbers::pi;
  Double d;
  if (FParB != 0) {
    d = std::atan(-FParA / FParB);
  } else {
    d = FParA > 0 ? pi / 2 : -pi / 2;
  }
  if (FParB <= 0) {
    d += pi;
  } else if (FParA > 0) {
    d += 2 * pi;
  }
  return d;
}

Boolean TSLine::ClipBox(Double bllx, Double blly, Double burx, Double bury, Double& x1, Double& y1,
                        Double& x2, Double& y2) const {
  // A line parallel to an edge gives there its offset from the edge times 1e100, which lies
  // outside any box of ordinary size unless the line runs along the edge.
  Double px[2], py[2];
  int hits = 0;
  auto Accept = [&](Double x, Double y) {
    if (hits < 2) {
      px[hits] = x;
      py[hits] = y;
    }
    ++hits;
  };
  const Double yl = CalcYSubst(bllx, true);
  if (blly <= yl && yl <= bury) Accept(bllx, yl);
  const Double yr = CalcYSubst(burx, true);
  if (blly <= yr && yr <= bury) Accept(burx, yr);
  const Double xb = CalcXSubst(blly, true);
  if (bllx <= xb && xb <= burx) Accept(xb, blly);
  const Double xt = CalcXSubst(bury, true);
  if (bllx <= xt && xt <= burx) Accept(xt, bury);
  if (hits == 0) return false;
  if (hits == 1) {
    px[1] = px[0];
    py[1] = py[0];
  }
  x1 = px[0];
  y1 = py[0];
  x2 = px[1];
  y2 = py[1];
  return true;
}

}  // namespace kyt
