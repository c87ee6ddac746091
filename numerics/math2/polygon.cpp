// Polygon geometry, the convex hull of a point set and the great-circle distance.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "core/KYT_univconst.h"
#include "numerics/KYT_math1.h"
#include "numerics/KYT_math2.h"
#include "numerics/KYT_matrix.h"
#include "numerics/detail/extremes.h"
#include "numerics/detail/stable_sums.h"

namespace kyt {

// The central angle as atan2 of its sine and cosine (the vector form of Vincenty's formula
// for a sphere): equal in exact arithmetic to the arccos of the cosine, but it keeps its
// precision for short and for nearly antipodal distances, where arccos of a cosine near +-1
// loses it (a point to itself: sine and cosine terms give exactly 0 and 1).
Double SphereGreatCircleDist(Double Radius, Double Lat1, Double Long1, Double Lat2, Double Long2) {
  const Double rad = std::numbers::pi / 180.0;
  const Double la1 = Lat1 * rad;
  const Double la2 = Lat2 * rad;
  const Double dl = (Long2 - Long1) * rad;
  const Double s1 = std::sin(la1), c1 = std::cos(la1), s2 = std::sin(la2), c2 = std::cos(la2);
  const Double cdl = std::cos(dl), sdl = std::sin(dl);
  const Double a = c2 * sdl;
  const Double b = c1 * s2 - s1 * c2 * cdl;
  const Double cosine = s1 * s2 + c1 * c2 * cdl;
  return Radius * std::atan2(std::sqrt(a * a + b * b), cosine);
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
  const Double delta = (B.X - Q.X) * (C.Y - Q.Y) - (B.Y - Q.Y) * (C.X - Q.X);
  if (delta > 0) return -1;
  if (delta < 0) return 1;
  return 0;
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

// Twice the signed area of Poly with its coordinates divided by Unit.
Double DoubleArea(const TPDblArray& Poly, Double Unit) {
  const std::size_t n = Poly.size();
  const auto X = [&](std::size_t i) { return Poly[i].X / Unit; };
  const auto Y = [&](std::size_t i) { return Poly[i].Y / Unit; };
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
  // Cross product (B - A) x (Q - A), positive when Q lies to the left of AB.
  auto leftOf = [X, Y](const TPointDouble& A, const TPointDouble& B) {
    return (X - A.X) * (A.Y - B.Y) + (Y - A.Y) * (B.X - A.X) > 0;
  };
  if (!leftOf(Hull.back(), Hull.front())) return false;
  for (std::size_t i = 0; i + 1 < Hull.size(); ++i) {
    if (!leftOf(Hull[i], Hull[i + 1])) return false;
  }
  return true;
}

TPDblArray Convex2DHull(const TPDblArray& Points) {
  const std::size_t n = Points.size();
  if (n < 4) return Points;

  Double cx = 0;
  Double cy = 0;
  for (const TPointDouble& p : Points) {
    cx += p.X;
    cy += p.Y;
  }
  cx /= static_cast<Double>(n);
  cy /= static_cast<Double>(n);

  // Rows of (key angle, centred x, centred y), sorted by the key.
  const Integer rows = static_cast<Integer>(n);
  TMatrix sorted;
  sorted.Resize(3, rows);
  for (Integer r = 1; r <= rows; ++r) {
    const Double x = Points[static_cast<std::size_t>(r - 1)].X - cx;
    const Double y = Points[static_cast<std::size_t>(r - 1)].Y - cy;
    Double key = AngleToXAxis(x, y) + std::numbers::pi / 2;
    if (key > 2 * std::numbers::pi) key -= 2 * std::numbers::pi;
    sorted.SetVal(1, r, key);
    sorted.SetVal(2, r, x);
    sorted.SetVal(3, r, y);
  }
  sorted.SortRows(1, true, 1, 1, 3, rows);

  std::vector<Double> key(n), x(n), y(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Integer r = static_cast<Integer>(i + 1);
    key[i] = sorted.Elem(1, r);
    x[i] = sorted.Elem(2, r);
    y[i] = sorted.Elem(3, r);
  }
  std::vector<bool> removed(n, false);
  std::size_t alive = n;
  auto next = [&](std::size_t i) {
    do i = (i + 1) % n;
    while (removed[i]);
    return i;
  };
  auto prev = [&](std::size_t i) {
    do i = (i + n - 1) % n;
    while (removed[i]);
    return i;
  };
  auto remove = [&](std::size_t i) {
    removed[i] = true;
    --alive;
  };

  // Of points in (nearly) the same direction keep the farthest. The scan from i stops when it
  // comes back to i, so points that all coincide (all keys equal) end in one survivor.
  for (std::size_t i = 0; i < n; ++i) {
    if (removed[i]) continue;
    const Double ri = x[i] * x[i] + y[i] * y[i];
    for (std::size_t j = next(i); j != i && std::fabs(key[i] - key[j]) < 0.0001; j = next(i)) {
      if (x[j] * x[j] + y[j] * y[j] <= ri) {
        remove(j);
      } else {
        remove(i);
        break;
      }
    }
  }

  // Eliminate concave vertices. Three survivors already form the hull; going on with fewer
  // would let the cursors coincide and degenerate the line test.
  if (alive > 3) {
    std::size_t p1 = next(n - 1);
    std::size_t p2 = next(p1);
    std::size_t p3 = next(p2);
    for (std::size_t step = 0; step < 2 * n && alive > 3; ++step) {
      Boolean inside;
      if (x[p1] - x[p3] == 0) {
        inside = (y[p1] - y[p3]) * (x[p1] - x[p2]) <= 0;
      } else {
        const Double k = (y[p1] - y[p3]) / (x[p1] - x[p3]);
        inside = std::fabs(y[p2] - k * x[p2]) <= std::fabs(y[p1] - k * x[p1]);
      }
      if (inside) {
        remove(p2);
        p2 = p1;
        p1 = prev(p1);
      } else {
        p1 = p2;
        p2 = p3;
        p3 = next(p3);
      }
    }
  }

  // Three survivors on one line (all points collinear, one of them near the centroid): the
  // hull is the segment between the outer two.
  if (alive == 3) {
    const std::size_t a = next(n - 1);
    const std::size_t b = next(a);
    const std::size_t c = next(b);
    if (CcwTriangle({x[a], y[a]}, {x[b], y[b]}, {x[c], y[c]}) == 0) {
      std::size_t inner = a;
      for (std::size_t i : {b, c}) {
        if (x[i] * x[i] + y[i] * y[i] < x[inner] * x[inner] + y[inner] * y[inner]) inner = i;
      }
      remove(inner);
    }
  }

  TPDblArray hull;
  hull.reserve(alive);
  for (std::size_t i = 0; i < n; ++i) {
    if (!removed[i]) hull.push_back({x[i] + cx, y[i] + cy});
  }
  return hull;
}

}  // namespace kyt
