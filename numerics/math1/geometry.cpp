// Plane geometry: distances from a rectangle, an ellipse and a segment, orientation and
// segment intersection.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include "numerics/KYT_math1.h"
#include "numerics/detail/stable_sums.h"
#include "platform/rtl/math.h"

namespace kyt {

namespace {

constexpr Int64 kMaxInteger = std::numeric_limits<Integer>::max();

Integer Saturate(Int64 d) {
  return static_cast<Integer>(d > kMaxInteger ? kMaxInteger : d);
}

// Rounded distance between two integer points. Differences of 32-bit coordinates need 33 bits
// and their squares 66, so each difference is checked first: one above 2^31 already puts the
// distance above the Integer range; below that the sum of squares fits in 64 unsigned bits.
Int64 CornerDistance(Int64 dx, Int64 dy) {
  const Int64 ax = dx < 0 ? -dx : dx;
  const Int64 ay = dy < 0 ? -dy : dy;
  if (ax > (Int64{1} << 31) || ay > (Int64{1} << 31)) return kMaxInteger + 1;
  const auto sq = static_cast<std::uint64_t>(ax * ax) + static_cast<std::uint64_t>(ay * ay);
  return Round(std::sqrt(static_cast<Extended>(sq)));
}

// Root s of (q / (s + r))^2 + (z1 / (s + 1))^2 - 1 = 0 by bisection of [s0, s1], ending when the
// midpoint can no longer differ from both ends (at most 1075 halvings reach that in Double).
Double EllipseRoot(Double r, Double z0, Double z1, Double g) {
  const Double q = r * z0;
  Double s0 = z1 - 1;
  Double s1 = g < 0 ? 0 : std::sqrt(q * q + z1 * z1) - 1;
  Double s = 0;
  for (int i = 0; i < 1075; ++i) {
    s = (s0 + s1) / 2;
    if (s == s0 || s == s1) break;
    const Double a = q / (s + r), b = z1 / (s + 1);
    const Double F = a * a + b * b - 1;
    if (F > 0)
      s0 = s;
    else if (F < 0)
      s1 = s;
    else
      break;
  }
  return s;
}

Double Sqr(Double x) {
  return x * x;
}

// The unit in which the routines below take coordinates (or their differences) of largest
// magnitude Big: 1 between 2^-250 and 2^250, where their squares and products keep their
// digits (ordinary data keep their bits), else a power of two near Big, by which they are
// divided (exactly) and the lengths multiplied back.
Double GeometryUnit(Double Big) {
  if (Big >= 0x1p-250 && Big <= 0x1p250) return 1.0;
  return detail::PowerOfTwoScale(Big);
}

// Largest magnitude of the values; NaN when one is NaN.
Double Largest(std::initializer_list<Double> v) {
  Double m = 0;
  for (const Double x : v) m = std::isnan(x) || std::isnan(m) ? x + m : std::max(m, std::fabs(x));
  return m;
}

// The points divided by 2 where differences of their coordinates would overflow (coordinates
// of opposite signs beyond half the largest Double); the factor to multiply lengths by.
Double HalveWhereDifferencesOverflow(std::initializer_list<TPointDouble*> Points) {
  Double Big = 0;
  for (const TPointDouble* p : Points) Big = Largest({Big, p->X, p->Y});
  if (!(Big > 0x1p1022) || !std::isfinite(Big)) return 1.0;
  for (TPointDouble* p : Points) *p = {p->X / 2, p->Y / 2};
  return 2.0;
}

// The ellipse's nearest point and distance for P relative to the centre (px, py) and the
// semi-axes a and b, all taken in one unit.
Double EllipseDistance(Double px, Double py, Double a, Double b, TPointDouble& Nearest);

}  // namespace

Integer DistFromRect(const TPoint& P, const TRect& R) {
  const Int64 x = P.X, y = P.Y;
  const Int64 l = R.Left, t = R.Top, r = R.Right, b = R.Bottom;
  if (l < x && x < r) {
    if (y < t) return Saturate(t - y);
    if (y <= b) return 0;
    return Saturate(y - b);
  }
  if (t < y && y < b) return Saturate(x <= l ? l - x : x - r);
  Int64 d = CornerDistance(x - l, y - t);
  d = std::min(d, CornerDistance(x - r, y - t));
  d = std::min(d, CornerDistance(x - l, y - b));
  d = std::min(d, CornerDistance(x - r, y - b));
  return Saturate(d);
}

Double DistFromEllipse(const TPointDouble& P, Double Xc, Double Yc, Double A, Double B,
                       TPointDouble& Nearest) {
  // In units of a power of two near the largest of the point's offset and the semi-axes (and
  // with halved coordinates where the offset would overflow), so that the squares below
  // neither over- nor underflow: the distance and the nearest point scale back exactly.
  TPointDouble p = P, c{Xc, Yc};
  const Double Half = HalveWhereDifferencesOverflow({&p, &c});
  // A semi-axis is a length: -A draws the same curve as A.
  const Double px = p.X - c.X, py = p.Y - c.Y, a = std::fabs(A) / Half, b = std::fabs(B) / Half;
  const Double Big = Largest({px, py, a, b});
  if (std::isnan(Big)) {  // no distance and no nearest point
    Nearest = {Big, Big};
    return Big;
  }
  const Double u = GeometryUnit(Big);
  TPointDouble n;
  const Double d = EllipseDistance(px / u, py / u, a / u, b / u, n);
  Nearest.X = (n.X * u + c.X) * Half;
  Nearest.Y = (n.Y * u + c.Y) * Half;
  return d * u * Half;
}

namespace {

Double EllipseDistance(Double px, Double py, Double a, Double b, TPointDouble& Nearest) {
  // Work in the first quadrant of an ellipse whose major axis lies along x; undo the exchange
  // of the axes and the reflections on the nearest point at the end.
  const bool swapped = !(a >= b);
  if (swapped) {
    ExChange(px, py);
    ExChange(a, b);
  }
  const bool negX = px < 0, negY = py < 0;
  const Double u = std::fabs(px), v = std::fabs(py);
  Double nx, ny, dist;
  if (b == 0) {
    // A flat ellipse is the segment -a .. a of its major axis (a point for a = 0).
    nx = std::min(u, a);
    ny = 0;
    dist = std::hypot(u - nx, v);
  } else if (v == 0) {
    const Double a2b2 = a * a - b * b;
    if (a2b2 > a * u) {
      const Double x0 = a * u / a2b2;
      nx = a * x0;
      ny = b * std::sqrt(1 - x0 * x0);
      dist = std::sqrt(Sqr(a * x0 - u) + Sqr(ny));
    } else {
      nx = a;
      ny = 0;
      dist = std::fabs(u - a);
    }
  } else if (u > 0) {
    const Double z0 = u / a, z1 = v / b;
    const Double g = z0 * z0 + z1 * z1 - 1;
    if (g == 0) {
      nx = u;
      ny = v;
      dist = 0;
    } else {
      const Double r = Sqr(a / b);
      const Double s = EllipseRoot(r, z0, z1, g);
      nx = r * u / (s + r);
      ny = v / (s + 1);
      dist = std::sqrt(Sqr(nx - u) + Sqr(ny - v));
    }
  } else {
    nx = 0;
    ny = b;
    dist = std::fabs(v - b);
  }
  if (negX) nx = -nx;
  if (negY) ny = -ny;
  if (swapped) ExChange(nx, ny);
  Nearest = {nx, ny};
  return dist;
}

}  // namespace

// The sign of the cross product of P1 - P0 and P2 - P0, with the x and the y differences each
// in a unit of their own where the products would under- or overflow (a positive factor that
// leaves the sign as it is).
Integer CcwTriangle(const TPointDouble& P0, const TPointDouble& P1, const TPointDouble& P2) {
  TPointDouble p0 = P0, p1 = P1, p2 = P2;
  HalveWhereDifferencesOverflow({&p0, &p1, &p2});
  Double x1 = p1.X - p0.X, y1 = p1.Y - p0.Y, x2 = p2.X - p0.X, y2 = p2.Y - p0.Y;
  const Double ux = GeometryUnit(Largest({x1, x2})), uy = GeometryUnit(Largest({y1, y2}));
  x1 /= ux;
  x2 /= ux;
  y1 /= uy;
  y2 /= uy;
  const Double d = x1 * y2 - x2 * y1;
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

Boolean SegmentsIntersect(const TPointDouble& P1, const TPointDouble& P2, const TPointDouble& P3,
                          const TPointDouble& P4) {
  if (CcwTriangle(P1, P2, P3) * CcwTriangle(P1, P2, P4) > 0) return false;
  return CcwTriangle(P3, P4, P1) * CcwTriangle(P3, P4, P2) <= 0;
}

// The position t of the foot of P along AB comes from differences in a unit near the
// segment's length (the same t: numerator and denominator scale alike), so that the squared
// length neither over- nor underflows; a point so far that its differences overflow in that
// unit lies, to the last bit, as far from either end, and A serves.
Double DistanceToSegment(const TPointDouble& P, const TPointDouble& A, const TPointDouble& B) {
  TPointDouble p = P, a = A, b = B;
  const Double Half = HalveWhereDifferencesOverflow({&p, &a, &b});
  const Double ex = b.X - a.X, ey = b.Y - a.Y;
  const Double m = Largest({ex, ey});
  Double t = -1;
  if (m != 0) {
    const Double u = GeometryUnit(m);
    const Double ux = ex / u, uy = ey / u;
    t = ((p.X - a.X) / u * ux + (p.Y - a.Y) / u * uy) / (ux * ux + uy * uy);
    if (std::isnan(t) && std::isfinite(m)) t = -1;
  }
  if (t < 0) return EuclideanDistance(p, a) * Half;
  if (t > 1) return EuclideanDistance(p, b) * Half;
  // From the differences to A, not through the foot's own coordinates: for a segment far from
  // the origin (near 1E15, say) those would be rounded to the Doubles there.
  return detail::Modulus((p.X - a.X) - t * ex, (p.Y - a.Y) - t * ey) * Half;
}

Double EuclideanDistance(const TPointDouble& P1, const TPointDouble& P2) {
  return EuclideanDistance(P1.X, P1.Y, P2.X, P2.Y);
}

// A difference that overflows makes the distance, which is at least as large, infinite.
Double EuclideanDistance(Double x1, Double y1, Double x2, Double y2) {
  return detail::Modulus(x1 - x2, y1 - y2);
}

}  // namespace kyt
