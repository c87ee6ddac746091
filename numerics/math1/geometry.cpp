// Plane geometry: distances from a rectangle, an ellipse and a segment, orientation and
// segment intersection.
#include <cmath>
#include <cstdint>
#include <limits>

#include "numerics/KYT_math1.h"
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
  // Work in the first quadrant of an ellipse whose major axis lies along x; undo the exchange
  // of the axes and the reflections on the nearest point at the end.
  Double px = P.X - Xc, py = P.Y - Yc;
  Double a = A, b = B;
  const bool swapped = !(A >= B);
  if (swapped) {
    ExChange(px, py);
    ExChange(a, b);
  }
  const bool negX = px < 0, negY = py < 0;
  const Double u = std::fabs(px), v = std::fabs(py);
  Double nx, ny, dist;
  if (v == 0) {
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
  Nearest.X = nx + Xc;
  Nearest.Y = ny + Yc;
  return dist;
}

Integer CcwTriangle(const TPointDouble& P0, const TPointDouble& P1, const TPointDouble& P2) {
  const Double d = (P1.X - P0.X) * (P2.Y - P0.Y) - (P2.X - P0.X) * (P1.Y - P0.Y);
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

Boolean SegmentsIntersect(const TPointDouble& P1, const TPointDouble& P2, const TPointDouble& P3,
                          const TPointDouble& P4) {
  if (CcwTriangle(P1, P2, P3) * CcwTriangle(P1, P2, P4) > 0) return false;
  return CcwTriangle(P3, P4, P1) * CcwTriangle(P3, P4, P2) <= 0;
}

Double DistanceToSegment(const TPointDouble& P, const TPointDouble& A, const TPointDouble& B) {
  const Double ex = B.X - A.X, ey = B.Y - A.Y;
  const Double L = ex * ex + ey * ey;
  const Double t = L == 0 ? -1 : ((P.X - A.X) * ex + (P.Y - A.Y) * ey) / L;
  TPointDouble Q;
  if (t < 0)
    Q = A;
  else if (t > 1)
    Q = B;
  else
    Q = {A.X + t * ex, A.Y + t * ey};
  return EuclideanDistance(P, Q);
}

Double EuclideanDistance(const TPointDouble& P1, const TPointDouble& P2) {
  return EuclideanDistance(P1.X, P1.Y, P2.X, P2.Y);
}

Double EuclideanDistance(Double x1, Double y1, Double x2, Double y2) {
  return std::sqrt(Sqr(x1 - x2) + Sqr(y1 - y2));
}

}  // namespace kyt
