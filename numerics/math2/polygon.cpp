// Polygon geometry, the convex hull of a point set and the great-circle distance.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "core/KYT_univconst.h"
#include "numerics/KYT_math1.h"
#include "numerics/KYT_math2.h"
#include "numerics/detail/exact_sum.h"
#include "numerics/detail/extremes.h"
#include "numerics/detail/stable_sums.h"

namespace kyt {

// The central angle as atan2 of its sine and cosine (the vector form of Vincenty's formula
// for a sphere): equal in exact arithmetic to the arccos of the cosine, but it keeps its
// precision for short and for nearly antipodal distances, where arccos of a cosine near +-1
// loses it (a point to itself: sine and cosine terms give exactly 0 and 1).
// The whole turns are taken off each angle exactly (fmod) before it is turned into radians, so
// that longitudes of many turns (and of opposite signs near the largest Double, whose
// difference would overflow) keep their directions; the sine is formed by hypot, which does
// not underflow for distances of 1E-300 degrees.
Double SphereGreatCircleDist(Double Radius, Double Lat1, Double Long1, Double Lat2, Double Long2) {
  const Double rad = std::numbers::pi / 180.0;
  const Double la1 = std::fmod(Lat1, 360.0) * rad;
  const Double la2 = std::fmod(Lat2, 360.0) * rad;
  const Double dl = (std::fmod(Long2, 360.0) - std::fmod(Long1, 360.0)) * rad;
  const Double s1 = std::sin(la1), c1 = std::cos(la1), s2 = std::sin(la2), c2 = std::cos(la2);
  const Double cdl = std::cos(dl), sdl = std::sin(dl);
  const Double a = c2 * sdl;
  const Double b = c1 * s2 - s1 * c2 * cdl;
  const Double cosine = s1 * s2 + c1 * c2 * cdl;
  return Radius * std::atan2(std::hypot(a, b), cosine);
}

namespace {

// Drops repeated points, then interior points collinear with their neighbours; works for
// integer and floating-point coordinates alike (slopes are formed in Double).
template <typename TPt>
Integer ReducePoints(std::vector<TPt>& Poly) {
  std::vector<TPt> distinct;
  distinct.reserve(Poly.size());
  for (const TPt& p : Poly) {
    if (distinct.empty() || p.X != distinct.back().X || p.Y != distinct.back().Y)
      distinct.push_back(p);
  }
  const std::size_t m = distinct.size();
  std::vector<TPt> kept;
  kept.reserve(m);
  for (std::size_t i = 0; i < m; ++i) {
    Boolean collinear = false;
    if (i > 0 && i + 1 < m) {
      const Double dx1 = static_cast<Double>(distinct[i - 1].X) - distinct[i].X;
      const Double dy1 = static_cast<Double>(distinct[i - 1].Y) - distinct[i].Y;
      const Double dx2 = static_cast<Double>(distinct[i].X) - distinct[i + 1].X;
      const Double dy2 = static_cast<Double>(distinct[i].Y) - distinct[i + 1].Y;
      if (dx1 != 0 && dx2 != 0)
        collinear = std::fabs(dy1 / dx1 - dy2 / dx2) < 1e-10;
      else if (dx1 != 0)
        collinear = dy2 == 0;
      else
        collinear = dx2 == 0;
    }
    if (!collinear) kept.push_back(distinct[i]);
  }
  Poly = std::move(kept);
  return static_cast<Integer>(Poly.size());
}

// Exact sign of twice the signed area of the triangle a b c, at every magnitude of the
// coordinates. The rounded cross product decides where its error bound allows (almost always);
// otherwise the six products of the expanded determinant are summed exactly.
// The sign of acx bcy - acy bcx from the rounded differences where its error bound decides it
// ((3 + 16 eps) eps of the sum of the magnitudes: the rounding of the differences, the products
// and their difference); 0 where it does not. The floor on that sum keeps underflowed products
// within the bound.
int FilteredSign(Double acx, Double bcx, Double acy, Double bcy) {
  const Double left = acx * bcy, right = acy * bcx;
  const Double det = left - right;
  const Double sum = std::fabs(left) + std::fabs(right);
  constexpr Double kBound = (3.0 + 16.0 * 0x1p-53) * 0x1p-53;
  if (std::isfinite(sum) && sum >= 0x1p-900 && std::fabs(det) > kBound * sum)
    return det > 0 ? 1 : -1;
  return 0;
}

int Orientation(const TPointDouble& a, const TPointDouble& b, const TPointDouble& c) {
  Double d[4] = {a.X - c.X, b.X - c.X, a.Y - c.Y, b.Y - c.Y};
  if (const int sign = FilteredSign(d[0], d[1], d[2], d[3])) return sign;
  // A product with an exact zero factor (a zero difference is exact) is exactly zero.
  if ((d[0] == 0 || d[3] == 0) && (d[2] == 0 || d[1] == 0)) return 0;
  // Products beyond the range of the Doubles (huge or tiny coordinates): the differences in a
  // unit of a power of two near the largest, where that is exact (none falls below the normal
  // numbers), decide as often as at ordinary magnitudes.
  const Double Big = std::max({std::fabs(d[0]), std::fabs(d[1]), std::fabs(d[2]), std::fabs(d[3])});
  if (std::isfinite(Big) && (Big > 0x1p400 || Big < 0x1p-400)) {
    const int e = std::ilogb(Big);
    bool exact = true;
    for (Double& v : d) {
      v = std::ldexp(v, -e);
      exact = exact && (v == 0 || std::fabs(v) >= std::numeric_limits<Double>::min());
    }
    if (exact)
      if (const int sign = FilteredSign(d[0], d[1], d[2], d[3])) return sign;
  }
  // A NaN or an infinity: the rounded sign (0 for NaN).
  for (const Double v : {a.X, a.Y, b.X, b.Y, c.X, c.Y})
    if (!std::isfinite(v)) {
      const Double det = d[0] * d[3] - d[2] * d[1];
      return det > 0 ? 1 : (det < 0 ? -1 : 0);
    }
  // (b - a) x (c - a) expanded; the terms a.X a.Y cancel.
  detail::TExactSum exact;
  exact.AddProduct(b.X, c.Y, false);
  exact.AddProduct(b.X, a.Y, true);
  exact.AddProduct(a.X, c.Y, true);
  exact.AddProduct(b.Y, c.X, true);
  exact.AddProduct(b.Y, a.X, false);
  exact.AddProduct(a.Y, c.X, false);
  return exact.Sign();
}

// Crossing test of the point Q against the edge BC: -1 when a ray from Q crosses the edge,
// 0 when Q lies on it, +1 otherwise.
Integer EdgeCrossing(const TPointDouble& Q, TPointDouble B, TPointDouble C) {
  if (Q.Y == B.Y && Q.Y == C.Y) {
    const Boolean between = (B.X <= Q.X && Q.X <= C.X) || (C.X <= Q.X && Q.X <= B.X);
    return between ? 0 : 1;
  }
  if (B.Y > C.Y) std::swap(B, C);
  if (Q.X == B.X && Q.Y == B.Y) return 0;
  if (B.Y >= Q.Y || Q.Y > C.Y) return 1;
  // The sign of (B - Q) x (C - Q), exact.
  return -Orientation(Q, B, C);
}

}  // namespace

Integer ReducePolygon(TPIntArray& Poly) {
  return ReducePoints(Poly);
}

Integer ReducePolygon(TPDblArray& Poly) {
  return ReducePoints(Poly);
}

Boolean PointIsInsidePolygon(Double X, Double Y, const TPDblArray& Poly) {
  if (Poly.empty()) return false;
  const TPointDouble q{X, Y};
  const std::size_t n = Poly.size();
  Integer t = -EdgeCrossing(q, Poly[n - 1], Poly[0]);
  for (std::size_t i = 1; i < n && t != 0; ++i) t *= EdgeCrossing(q, Poly[i - 1], Poly[i]);
  return t == 1;
}

namespace {

// Twice the signed area of Poly with its coordinates divided by Unit: the sum of
// (x_i - x_(i+1)) (y_i + y_(i+1)) over the edges, y measured from the first vertex (the x
// differences of a closed outline add up to 0, so the shift does not change the sum), so that
// an outline far from the origin (near 1E15, say) keeps the digits of its area.
Double DoubleArea(const TPDblArray& Poly, Double Unit) {
  const std::size_t n = Poly.size();
  const Double y0 = Poly[0].Y / Unit;
  const auto X = [&](std::size_t i) { return Poly[i].X / Unit; };
  const auto Y = [&](std::size_t i) { return Poly[i].Y / Unit - y0; };
  Double a = (X(n - 1) - X(0)) * (Y(n - 1) + Y(0));
  for (std::size_t i = 0; i + 1 < n; ++i) a += (X(i) - X(i + 1)) * (Y(i) + Y(i + 1));
  return a;
}

// The distance from P to the segment A B: the plain form of DistanceToSegment where the
// differences of the coordinates lie between 2^-200 and 2^200; otherwise in units of a power of
// two near the largest of them, so that their squares neither under- nor overflow.
Double SegmentDistance(const TPointDouble& P, const TPointDouble& A, const TPointDouble& B) {
  const Double ex = B.X - A.X, ey = B.Y - A.Y, px = P.X - A.X, py = P.Y - A.Y;
  const Double Big = std::max({std::fabs(ex), std::fabs(ey), std::fabs(px), std::fabs(py)});
  if (Big == 0 || !std::isfinite(Big) || (Big >= 0x1p-200 && Big <= 0x1p200))
    return DistanceToSegment(P, A, B);
  const Double U = detail::PowerOfTwoScale(Big);
  const Double ux = ex / U, uy = ey / U, vx = px / U, vy = py / U;
  const Double L = ux * ux + uy * uy;
  const Double t = L == 0 ? -1 : (vx * ux + vy * uy) / L;
  const Double qx = t < 0 ? 0 : (t > 1 ? ux : t * ux), qy = t < 0 ? 0 : (t > 1 ? uy : t * uy);
  return U * detail::Modulus(vx - qx, vy - qy);
}

}  // namespace

Double PolygonArea(const TPDblArray& Poly) {
  if (Poly.empty()) return 0.0;
  const Double a = DoubleArea(Poly, 1.0);
  if (std::isfinite(a)) return a / 2;
  // Products beyond the Double range (coordinates above about 1E154): in units of a power of
  // two near the largest coordinate, so that an area beyond the range is an infinity of its
  // sign instead of NaN, and one within it keeps its digits.
  Double Big = 0;
  for (const TPointDouble& p : Poly) Big = std::max({Big, std::fabs(p.X), std::fabs(p.Y)});
  if (!std::isfinite(Big)) return a / 2;
  const Double U = detail::PowerOfTwoScale(Big);
  return U * (U * (DoubleArea(Poly, U) / 2));
}

Double PolygonArea(const TPDblArray& Poly, Integer& NumIntersect) {
  const std::size_t n = Poly.size();
  Integer count = -static_cast<Integer>(n);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    for (std::size_t j = i + 1; j + 1 < n; ++j) {
      if (SegmentsIntersect(Poly[i], Poly[i + 1], Poly[j], Poly[j + 1])) ++count;
    }
    if (SegmentsIntersect(Poly[i], Poly[i + 1], Poly[n - 1], Poly[0])) ++count;
  }
  NumIntersect = count;
  return PolygonArea(Poly);
}

Double PolygonLength(const TPDblArray& Poly, Boolean Closed) {
  if (Poly.empty()) return 0.0;
  // Each edge's length without under- or overflow of the squares (tiny or huge coordinates).
  const auto Edge = [](const TPointDouble& a, const TPointDouble& b) {
    return detail::Modulus(a.X - b.X, a.Y - b.Y);
  };
  Double length = 0;
  for (std::size_t i = 0; i + 1 < Poly.size(); ++i) length += Edge(Poly[i], Poly[i + 1]);
  if (Closed) length += Edge(Poly.back(), Poly.front());
  return length;
}

void OuterRectOfPolygon(const TPDblArray& Poly, Double& MinX, Double& MinY, Double& MaxX,
                        Double& MaxY) {
  if (Poly.empty()) {
    const Double nan = std::numeric_limits<Double>::quiet_NaN();
    MinX = MinY = MaxX = MaxY = nan;
    return;
  }
  MinX = MaxX = Poly[0].X;
  MinY = MaxY = Poly[0].Y;
  for (const TPointDouble& p : Poly) {
    if (p.X < MinX) MinX = p.X;
    if (p.X > MaxX) MaxX = p.X;
    if (p.Y < MinY) MinY = p.Y;
    if (p.Y > MaxY) MaxY = p.Y;
  }
}

Integer ConvertToDiffPolygon(const TPDblArray& Poly, TPDblArray& DiffPoly, Integer Mode) {
  TPDblArray diffs;
  for (std::size_t i = 1; i < Poly.size(); ++i) {
    const TPointDouble d{Poly[i].X - Poly[i - 1].X, Poly[i].Y - Poly[i - 1].Y};
    if (Mode > 0 && d.X == 0 && d.Y == 0) continue;
    diffs.push_back(d);
  }
  if (Mode == 2) {
    auto slope = [](const TPointDouble& d) { return d.X == 0 ? 2147483647.0 : d.Y / d.X; };
    TPDblArray runs;
    Double runSlope = 0;
    for (const TPointDouble& d : diffs) {
      const Double s = slope(d);
      if (!runs.empty() && s == runSlope) {
        runs.back().X += d.X;
        runs.back().Y += d.Y;
      } else {
        runs.push_back(d);
        runSlope = s;
      }
    }
    diffs = std::move(runs);
  }
  DiffPoly = std::move(diffs);
  return static_cast<Integer>(DiffPoly.size());
}

Integer ConvertFromDiffPolygon(const TPointDouble& Start, const TPDblArray& DiffPoly,
                               TPDblArray& Poly) {
  TPDblArray points;
  points.reserve(DiffPoly.size() + 1);
  points.push_back(Start);
  for (const TPointDouble& d : DiffPoly)
    points.push_back({points.back().X + d.X, points.back().Y + d.Y});
  Poly = std::move(points);
  return static_cast<Integer>(Poly.size());
}

Double DistanceToPolygon(const TPointDouble& P, const TPDblArray& Poly, Boolean Closed) {
  // From the first number, so that distances of every magnitude are found.
  detail::TRunningExtremes Nearest;
  for (std::size_t i = 0; i + 1 < Poly.size(); ++i)
    Nearest.TakeMin(SegmentDistance(P, Poly[i], Poly[i + 1]));
  if (Closed && !Poly.empty()) Nearest.TakeMin(SegmentDistance(P, Poly.back(), Poly.front()));
  return Nearest.Min(static_cast<Double>(uc_MaxDouble));
}

Boolean PointIsInsideConvexHull(Double X, Double Y, const TPDblArray& Hull) {
  if (Hull.empty()) return false;
  // Cross product (B - A) x (Q - A), positive when Q lies to the left of AB (its sign exact).
  const TPointDouble Q{X, Y};
  auto leftOf = [&Q](const TPointDouble& A, const TPointDouble& B) {
    return Orientation(A, B, Q) > 0;
  };
  if (!leftOf(Hull.back(), Hull.front())) return false;
  for (std::size_t i = 0; i + 1 < Hull.size(); ++i) {
    if (!leftOf(Hull[i], Hull[i + 1])) return false;
  }
  return true;
}

namespace {

// v 2^e where that is exact, without arithmetic on subnormal numbers (which the processor
// handles slowly): a subnormal v is its integer significand times 2^-1074.
Double ScaleByPowerOfTwo(Double v, int e) {
  if (std::fabs(v) < std::numeric_limits<Double>::min() && v != 0 && e > 0) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    const auto m = static_cast<Double>(bits & ((std::uint64_t{1} << 52) - 1));
    return std::ldexp(bits >> 63 ? -m : m, e - 1074);
  }
  // Two factors, each a normal number.
  const int half = e / 2;
  return v * std::ldexp(1.0, half) * std::ldexp(1.0, e - half);
}

// The direction of a vertex from the centroid as the hull's order counts it: the angle to the
// x axis turned by a quarter, so that the smallest key lies just clockwise of straight down.
Double HullKey(const TPointDouble& p, Double cx, Double cy) {
  Double dx = p.X - cx, dy = p.Y - cy;
  if (!std::isfinite(dx) || !std::isfinite(dy)) {
    // Differences beyond the Double range: the same direction at half the scale.
    dx = p.X / 2 - cx / 2;
    dy = p.Y / 2 - cy / 2;
  }
  Double key = AngleToXAxis(dx, dy) + std::numbers::pi / 2;
  if (key > 2 * std::numbers::pi) key -= 2 * std::numbers::pi;
  return key;
}

}  // namespace

// Andrew's monotone chain on the points sorted by x, then y, with exact orientation tests, so
// that every point lies inside or on the hull and vertices on an edge are dropped; the cycle
// then starts at the vertex of the smallest key.
TPDblArray Convex2DHull(const TPDblArray& Points) {
  const std::size_t n = Points.size();
  if (n < 4) return Points;

  TPDblArray pts;
  pts.reserve(n);
  for (const TPointDouble& p : Points)
    if (std::isfinite(p.X) && std::isfinite(p.Y)) pts.push_back(p);
  if (pts.empty()) return {};
  // Coordinates all far below or all far above 1 are taken in a unit of a power of two near the
  // largest, where that is exact (no coordinate falls below the normal numbers): the arithmetic
  // then stays off the slow subnormal numbers and its products in range, and the vertices are
  // scaled back exactly.
  Double Big = 0, Least = std::numeric_limits<Double>::infinity();
  for (const TPointDouble& p : pts) {
    for (const Double v : {std::fabs(p.X), std::fabs(p.Y)}) {
      Big = std::max(Big, v);
      if (v > 0) Least = std::min(Least, v);
    }
  }
  int Unit = 0;
  if (Big > 0 && (Big < 0x1p-500 || Big > 0x1p500)) {
    Unit = std::ilogb(Big);
    if (std::ldexp(Least, -Unit) < std::numeric_limits<Double>::min()) Unit = 0;
  }
  const auto Rescale = [](TPDblArray& v, int e) {
    if (e != 0)
      for (TPointDouble& p : v) p = {ScaleByPowerOfTwo(p.X, e), ScaleByPowerOfTwo(p.Y, e)};
  };
  Rescale(pts, -Unit);
  // The centroid of all the points, for the start vertex.
  const auto mean = [&](Double TPointDouble::*Coord) {
    return detail::MeanOf(
        [&](auto Take) {
          for (const TPointDouble& p : pts) Take(p.*Coord);
        },
        static_cast<Double>(pts.size()));
  };
  const Double cx = mean(&TPointDouble::X), cy = mean(&TPointDouble::Y);

  const auto less = [](const TPointDouble& a, const TPointDouble& b) {
    return a.X < b.X || (a.X == b.X && a.Y < b.Y);
  };
  std::sort(pts.begin(), pts.end(), less);
  pts.erase(std::unique(pts.begin(), pts.end(),
                        [](const TPointDouble& a, const TPointDouble& b) {
                          return a.X == b.X && a.Y == b.Y;
                        }),
            pts.end());
  const std::size_t m = pts.size();
  if (m == 1) {
    Rescale(pts, Unit);
    return pts;
  }

  // Lower chain left to right, then upper chain right to left; each pops its last vertex while
  // it does not make a strict left turn.
  TPDblArray hull(2 * m);
  std::size_t k = 0;
  for (std::size_t i = 0; i < m; ++i) {
    while (k >= 2 && Orientation(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  for (std::size_t i = m - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && Orientation(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  hull.resize(k - 1);  // the last vertex repeats the first

  // Start at the vertex whose direction from the centroid has the smallest key.
  std::size_t first = 0;
  Double firstKey = HullKey(hull[0], cx, cy);
  for (std::size_t i = 1; i < hull.size(); ++i) {
    const Double key = HullKey(hull[i], cx, cy);
    if (key < firstKey) {
      first = i;
      firstKey = key;
    }
  }
  std::rotate(hull.begin(), hull.begin() + static_cast<std::ptrdiff_t>(first), hull.end());
  Rescale(hull, Unit);
  return hull;
}

}  // namespace kyt
