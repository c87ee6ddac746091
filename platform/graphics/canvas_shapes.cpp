// The canvas's region shapes: Rectangle, Ellipse, RoundRect, Arc, Pie and Chord.
//
// Each is an oval (a box with its corners rounded by quarter ellipses, detail::TOval), cut for
// Pie and Chord, whose pixels are worked out exactly in device coordinates of 64 bits. Every
// loop runs over the rows and columns of the clip rectangle only, so that a call costs what
// the part of the shape on the surface costs, whatever its coordinates and the pen's width.
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <span>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/canvas_raster.h"

namespace kyt {

namespace {
using Mask = TCanvasRaster::Mask;
using detail::TCapsule;
using detail::TDevPoint;
using detail::TDevRect;
using detail::TOval;
using detail::TRun;
using TPixelTest = std::function<bool(Int64, Int64)>;

// Angle of the direction (dx, dy) of the screen (y downwards), counterclockwise from the
// positive x axis, in [0, 2 pi).
double ScreenAngle(double dx, double dy) {
  double a = std::atan2(-dy, dx);
  if (a < 0) a += 2 * std::numbers::pi;
  return a;
}

// Whether angle a lies on the counterclockwise sweep from a0 to a1 (full turn when equal).
bool InSweep(double a, double a0, double a1) {
  const double two = 2 * std::numbers::pi;
  double span = std::fmod(a1 - a0 + two, two);
  if (span == 0) span = two;
  const double d = std::fmod(a - a0 + two, two);
  return d <= span;
}

// The shape box in device coordinates, inset for a wide psInsideFrame pen so that its outline
// stays inside the box.
TDevRect FrameBox(TCanvas& c, Integer X1, Integer Y1, Integer X2, Integer Y2) {
  TDevRect box = detail::Normalized(DeviceRect(c, {X1, Y1, X2, Y2}));
  const Int64 w = c.Pen().Width();
  if (c.Pen().Style() == psInsideFrame && w > 1) {
    const Int64 d = std::min({w / 2, box.Width() / 2, box.Height() / 2});
    box = {box.Left + d, box.Top + d, box.Right - d, box.Bottom - d};
  }
  return box;
}

// A region shape: the pixels of Oval that pass Cut (when given). With a pen of width 1 the pen
// draws the region's border pixels (inside, with a 4-neighbour outside) that pass OnOutline, or
// the closed Path instead; the brush fills the rest of the region unless Fill is false.
// A wider pen draws the ring along the oval's border (PenRing) where RingCut lets it, and the
// capsules Caps, or the capsules of Path instead; the brush fills the region under them.
struct TRegion {
  TOval Oval;
  TPixelTest Cut;
  bool Fill = true;
  TPixelTest OnOutline;
  std::vector<TDevPoint> Path;
  TPixelTest RingCut;
  std::vector<TCapsule> Caps;
  bool In(Int64 x, Int64 y) const { return Oval.Contains(x, y) && (!Cut || Cut(x, y)); }
  static TRegion Of(const TOval& O) {
    TRegion g;
    g.Oval = O;
    return g;
  }
};

// The ring that a pen of width w draws along the border of an oval: the pixels of Outer that
// are not in Inner. As along a path, the pen reaches w / 2 pixels outwards and (w - 1) / 2
// inwards from the region's border pixels on the left and top sides, and the other way round on
// the right and bottom ones; the corners' quarter ellipses (and a rectangle's square corners)
// grow and shrink with the sides.
struct TRing {
  TOval Outer, Inner;
};
TRing PenRing(const TOval& o, Int64 w) {
  const Int64 lo = w / 2, hi = (w - 1) / 2;
  const TDevRect& b = o.Box;
  const bool square = o.CX <= 0 || o.CY <= 0;
  TRing r;
  r.Outer = {{b.Left - lo, b.Top - lo, b.Right + hi, b.Bottom + hi},
             square ? w - 1 : o.CX + w - 1,
             square ? w - 1 : o.CY + w - 1};
  r.Inner = {{b.Left + hi + 1, b.Top + hi + 1, b.Right - lo - 1, b.Bottom - lo - 1},
             square ? 0 : std::max<Int64>(0, o.CX - w - 1),
             square ? 0 : std::max<Int64>(0, o.CY - w - 1)};
  return r;
}

// The capsules a wide pen draws: along the closed path, or the region's own.
std::vector<TCapsule> PenCapsules(const TRegion& g, Int64 w) {
  return g.Path.empty() ? g.Caps : TCanvasRaster::PathCapsules(g.Path, true, w);
}

// The plain form of the drawing below, every pixel tested on its own (the reference of the
// row forms).
void DrawRegionPerPixel(TCanvasRaster& r, Mask& m, const TRegion& g, bool hasPen, Int64 w) {
  auto border = [&](Int64 x, Int64 y) {
    return !g.In(x - 1, y) || !g.In(x + 1, y) || !g.In(x, y - 1) || !g.In(x, y + 1);
  };
  const bool wide = hasPen && w > 1;
  const TRing ring = PenRing(g.Oval, w);
  const std::vector<TCapsule> caps = PenCapsules(g, w);
  detail::CountWork(static_cast<std::uint64_t>(m.W) * static_cast<std::uint64_t>(m.H));
  for (Int64 y = m.Y0; y < Int64{m.Y0} + m.H; ++y)
    for (Int64 x = m.X0; x < Int64{m.X0} + m.W; ++x) {
      const auto xi = static_cast<Integer>(x), yi = static_cast<Integer>(y);
      const bool in = g.In(x, y);
      if (wide) {
        bool pen = g.Path.empty() && ring.Outer.Contains(x, y) && !ring.Inner.Contains(x, y) &&
                   (!g.RingCut || g.RingCut(x, y));
        for (const TCapsule& c : caps) pen = pen || c.Contains(x, y);
        if (pen)
          m.Set(xi, yi, inkPen);
        else if (in && g.Fill)
          m.Set(xi, yi, inkFill);
        continue;
      }
      if (in && g.Fill && !(hasPen && border(x, y))) m.Set(xi, yi, inkFill);
      if (hasPen && g.Path.empty() && in && border(x, y) && (!g.OnOutline || g.OnOutline(x, y)))
        m.Set(xi, yi, inkPen);
    }
  if (hasPen && !wide && !g.Path.empty()) r.StrokePath(m, g.Path, true);
}

// The region's pixels of row y within the columns Cols: the oval's run, split into the runs
// of pixels that pass Cut.
void RegionRuns(const TRegion& g, Int64 y, const TRun& Cols, std::vector<TRun>& Out) {
  Out.clear();
  TRun o = g.Oval.Row(y);
  o = {std::max(o.A, Cols.A), std::min(o.B, Cols.B)};
  if (o.Empty()) return;
  if (!g.Cut) {
    Out.push_back(o);
    return;
  }
  detail::CountWork(static_cast<std::uint64_t>(o.B - o.A));
  Int64 x = o.A;
  while (x < o.B) {
    while (x < o.B && !g.Cut(x, y)) ++x;
    const Int64 a = x;
    while (x < o.B && g.Cut(x, y)) ++x;
    if (a < x) Out.push_back({a, x});
  }
}

// Emit(a, b) for the runs of pixels of Run in row y that pass Test (Run itself without one).
template <typename F>
void ForTested(Int64 y, TRun Run, const TPixelTest& Test, F&& Emit) {
  if (Run.Empty()) return;
  if (!Test) return Emit(Run.A, Run.B);
  detail::CountWork(static_cast<std::uint64_t>(Run.B - Run.A));
  Int64 x = Run.A;
  while (x < Run.B) {
    while (x < Run.B && !Test(x, y)) ++x;
    const Int64 a = x;
    while (x < Run.B && Test(x, y)) ++x;
    if (a < x) Emit(a, x);
  }
}

// Marks with Ink the pixels of Run in row y of M that pass Test (all of them without one).
void SetTested(Mask& Cells, Int64 y, TRun Run, const TPixelTest& Test, Byte Ink) {
  Run = {std::max<Int64>(Run.A, Cells.X0), std::min<Int64>(Run.B, Int64{Cells.X0} + Cells.W)};
  ForTested(y, Run, Test, [&](Int64 a, Int64 b) { TCanvasRaster::SetRun(Cells, y, a, b, Ink); });
}

// A wide pen, row by row without a mask: the region's runs take the brush, the ring's runs
// (within Cols) and the capsules the pen over them.
void DrawWideRows(const TCanvasRaster& r, const TRegion& g, Int64 w, bool Fill) {
  const TRing ring = PenRing(g.Oval, w);
  const TRun cols{r.Clip.Left, r.Clip.Right};
  auto ringRun = [&](Int64 y, TRun run, std::vector<TRun>& pen) {
    run = {std::max(run.A, cols.A), std::min(run.B, cols.B)};
    ForTested(y, run, g.RingCut, [&](Int64 a, Int64 b) { pen.push_back({a, b}); });
  };
  const TDevRect box = r.PenBox(g.Oval.Box);
  r.PaintRows(PenCapsules(g, w), box.Top, box.Bottom,
              [&](Int64 y, std::vector<TRun>& pen, std::vector<TRun>& fill) {
                if (Fill) RegionRuns(g, y, cols, fill);
                if (!g.Path.empty()) return;
                const TRun out = ring.Outer.Row(y), in = ring.Inner.Row(y);
                if (in.Empty()) {
                  ringRun(y, out, pen);
                } else {
                  ringRun(y, {out.A, std::min(out.B, in.A)}, pen);
                  ringRun(y, {std::max(out.A, in.B), out.B}, pen);
                }
              });
}

// The inside runs of the rows Y0 .. Y0 + N - 1.
struct RowSpans {
  Int64 Y0 = 0;
  std::vector<TRun> Runs;
  std::vector<std::size_t> Start{0};  // runs of row Y0 + i: Start[i] .. Start[i + 1] - 1
  std::span<const TRun> Row(Int64 y) const {
    const Int64 i = y - Y0;
    if (i < 0 || i + 1 >= static_cast<Int64>(Start.size())) return {};
    return {Runs.data() + Start[static_cast<std::size_t>(i)],
            Runs.data() + Start[static_cast<std::size_t>(i) + 1]};
  }
};

// The parts of the runs of a that lie in runs of b (both sorted and disjoint), into Out.
void IntersectRuns(std::span<const TRun> a, std::span<const TRun> b, std::vector<TRun>& Out) {
  Out.clear();
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const Int64 lo = std::max(a[i].A, b[j].A), hi = std::min(a[i].B, b[j].B);
    if (lo < hi) Out.push_back({lo, hi});
    if (a[i].B < b[j].B)
      ++i;
    else
      ++j;
  }
}

// A pen of width 1 (or none), row by row: the region's runs over the mask and one pixel around
// it (the neighbours that decide which pixels are border pixels), then the fill and the border.
void DrawThinRows(TCanvasRaster& r, Mask& m, const TRegion& g, bool hasPen) {
  const TDevRect win = detail::Intersect(
      {Int64{m.X0} - 1, Int64{m.Y0} - 1, Int64{m.X0} + m.W + 1, Int64{m.Y0} + m.H + 1}, g.Oval.Box);
  RowSpans spans;
  spans.Y0 = win.Top;
  std::vector<TRun> row;
  for (Int64 y = win.Top; y < win.Bottom; ++y) {
    detail::CountWork(1);
    RegionRuns(g, y, {win.Left, win.Right}, row);
    spans.Runs.insert(spans.Runs.end(), row.begin(), row.end());
    spans.Start.push_back(spans.Runs.size());
  }
  // The inner (non-border) pixels of a run of row y: not at its ends, and with inside pixels
  // above and below.
  std::vector<TRun> one(1), above, inner;
  auto innerOf = [&](Int64 y, const TRun& s) {
    one[0] = {s.A + 1, s.B - 1};
    inner.clear();
    if (one[0].Empty()) return;
    IntersectRuns(one, spans.Row(y - 1), above);
    IntersectRuns(above, spans.Row(y + 1), inner);
  };
  const Int64 y0 = m.Y0, y1 = Int64{m.Y0} + m.H;
  if (g.Fill)
    for (Int64 y = y0; y < y1; ++y)
      for (const TRun& s : spans.Row(y)) {
        if (!hasPen) {
          TCanvasRaster::SetRun(m, y, s.A, s.B, inkFill);
          continue;
        }
        innerOf(y, s);
        for (const TRun& q : inner) TCanvasRaster::SetRun(m, y, q.A, q.B, inkFill);
      }
  if (!hasPen) return;
  if (!g.Path.empty()) return r.StrokePath(m, g.Path, true);
  for (Int64 y = y0; y < y1; ++y)
    for (const TRun& s : spans.Row(y)) {
      innerOf(y, s);
      Int64 x = s.A;
      for (const TRun& q : inner) {
        SetTested(m, y, {x, q.A}, g.OnOutline, inkPen);
        x = q.B;
      }
      SetTested(m, y, {x, s.B}, g.OnOutline, inkPen);
    }
}

// Draws a region shape. Nothing when its box holds no pixel.
void DrawRegion(TCanvas& c, const TRegion& g) {
  if (g.Oval.Box.Empty()) return;
  TCanvasRaster r(c);
  const bool hasPen = c.Pen().Style() != psClear;
  const Int64 w = c.Pen().Width();
  if (hasPen && w > 1 && !detail::PerPixel()) {
    // The pen's runs and the fill's rows, not a cell per pixel of the box.
    DrawWideRows(r, g, w, g.Fill && c.Brush().Style() != bsClear);
    return;
  }
  Mask m = r.MakeMask(r.PenBox(g.Oval.Box));
  if (m.W == 0 || m.H == 0) return;
  if (detail::PerPixel())
    DrawRegionPerPixel(r, m, g, hasPen, w);
  else
    DrawThinRows(r, m, g, hasPen);
  r.Paint(m);
}

// Draws a shape whose inside pixels form at most one run per row, RunOf(y) for the rows of Box,
// straight into the surface's rows: without a pen each run takes the brush; with a pen of width
// 1 its border pixels (those with a 4-neighbour outside) take the pen and the rest the brush.
// These are the pixels and inks of DrawRegion's mask for such shapes, each pixel written once
// through the pen mode.
template <typename RunOf>
void DrawRowRuns(TCanvas& c, const TDevRect& box, RunOf runOf) {
  const TCanvasRaster r(c);
  const TRect& clip = r.Clip;
  const Int64 y0 = std::max<Int64>(box.Top, clip.Top),
              y1 = std::min<Int64>(box.Bottom, clip.Bottom);
  if (y0 >= y1 || clip.Left >= clip.Right) return;
  const bool hasPen = c.Pen().Style() != psClear;
  const TCanvasRaster::Inks I = r.InksOf(true);
  auto paint = [&](Int64 y, Int64 a, Int64 b, Byte ink) {
    a = std::max<Int64>(a, clip.Left);
    b = std::min<Int64>(b, clip.Right);
    if (a < b)
      r.PaintSpan(I, static_cast<Integer>(y), static_cast<Integer>(a), static_cast<Integer>(b),
                  ink);
  };
  auto rowRun = [&](Int64 y) { return y >= box.Top && y < box.Bottom ? runOf(y) : TRun{}; };
  TRun above = rowRun(y0 - 1), cur = rowRun(y0);
  detail::CountWork(static_cast<std::uint64_t>(y1 - y0));
  for (Int64 y = y0; y < y1; ++y) {
    const TRun below = rowRun(y + 1);
    if (!cur.Empty()) {
      // The inner pixels: not at the run's ends, with inside pixels above and below.
      const Int64 ia = std::max({cur.A + 1, above.A, below.A});
      const Int64 ib = std::min({cur.B - 1, above.B, below.B});
      if (!hasPen) {
        paint(y, cur.A, cur.B, inkFill);
      } else if (above.Empty() || below.Empty() || ia >= ib) {
        paint(y, cur.A, cur.B, inkPen);
      } else {
        paint(y, cur.A, ia, inkPen);
        paint(y, ia, ib, inkFill);
        paint(y, ib, cur.B, inkPen);
      }
    }
    above = cur;
    cur = below;
  }
}

// Box, centre and radial angles of Arc, Pie and Chord, and the points where the radials meet
// the ellipse.
struct TSweep {
  TOval Oval;
  double CX = 0, CY = 0;  // the centre
  double A0 = 0, A1 = 0;
  bool Full = false;     // equal radials: the whole ellipse
  TDevPoint Start, End;  // the radials' points on the ellipse, doubled and rounded
  bool InSweep(Int64 x, Int64 y, double Shift = 0) const {
    return kyt::InSweep(ScreenAngle(x + 0.5 - CX - Shift, y + 0.5 - CY - Shift), A0, A1);
  }
};

// P: the box's corners (X1, Y1, X2, Y2) and the points on the two radials (X3 .. Y4).
TSweep MakeSweep(TCanvas& c, const std::array<Integer, 8>& P) {
  TSweep s;
  s.Oval = TOval::Ellipse(FrameBox(c, P[0], P[1], P[2], P[3]));
  const TDevRect& b = s.Oval.Box;
  s.CX = (b.Left + b.Right) / 2.0;
  s.CY = (b.Top + b.Bottom) / 2.0;
  const TDevPoint p3 = DevicePoint(c, P[4], P[5]), p4 = DevicePoint(c, P[6], P[7]);
  s.A0 = ScreenAngle(p3.X - s.CX, p3.Y - s.CY);
  s.A1 = ScreenAngle(p4.X - s.CX, p4.Y - s.CY);
  s.Full = s.A0 == s.A1;
  // The point at angle a on the ellipse with half axes rx, ry: t (cos a, -sin a) from the
  // centre, t = 1 / sqrt((cos a / rx)^2 + (sin a / ry)^2).
  const double rx = b.Width() / 2.0, ry = b.Height() / 2.0;
  auto onEllipse = [&](double a) -> TDevPoint {
    if (rx <= 0 || ry <= 0) return {std::llround(2 * s.CX), std::llround(2 * s.CY)};
    const double ca = std::cos(a), sa = std::sin(a);
    const double t = 1 / std::hypot(ca / rx, sa / ry);
    return {std::llround(2 * (s.CX + t * ca)), std::llround(2 * (s.CY - t * sa))};
  };
  s.Start = onEllipse(s.A0);
  s.End = onEllipse(s.A1);
  return s;
}

// A doubled point moved as a pen of width w moves its path (PenCentre): by half a pixel up
// and left for even widths.
TDevPoint PenShift(TDevPoint p, Int64 w) {
  const Int64 k = w % 2 - 1;
  return {p.X + k, p.Y + k};
}
TCapsule Capsule(TDevPoint a, TDevPoint b, Int64 w) {
  return {PenShift(a, w), PenShift(b, w), w};
}

// The region of Arc, Pie and Chord: the sweep's ellipse, whose ring a wide pen draws within the
// sweep (about the ring's own centre, moved with the pen).
TRegion SweepRegion(const TSweep& s, Int64 w) {
  TRegion g = TRegion::Of(s.Oval);
  const double shift = w % 2 == 0 ? -0.5 : 0;
  g.RingCut = [&s, shift](Int64 x, Int64 y) { return s.InSweep(x, y, shift); };
  return g;
}

// Draws Arc, Pie or Chord with the arguments P: Shape(sweep, pen width, region) completes the
// sweep's region.
template <class F>
void DrawSweep(TCanvas& c, const std::array<Integer, 8>& P, F&& Shape) {
  CanvasDrawing(c, [&] {
    const TSweep s = MakeSweep(c, P);
    const Int64 w = c.Pen().Width();
    TRegion g = SweepRegion(s, w);
    Shape(s, w, g);
    DrawRegion(c, g);
  });
}
}  // namespace

void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  CanvasDrawing(*this, [&] {
    const TDevRect box = FrameBox(*this, X1, Y1, X2, Y2);
    if (box.Empty()) return;
    const TPenStyle ps = FPen->Style();
    if (!detail::PerPixel() &&
        (ps == psClear || ((ps == psSolid || ps == psInsideFrame) && FPen->Width() == 1))) {
      // A solid pen of width 1 draws the box's border pixels; a box of one pixel has an outline
      // of no length and no inside.
      if (ps != psClear && box.Width() == 1 && box.Height() == 1) return;
      DrawRowRuns(*this, box, [&](Int64) { return TRun{box.Left, box.Right}; });
      return;
    }
    TRegion g;
    g.Oval = {box, 0, 0};
    g.Path = {{box.Left, box.Top},
              {box.Right - 1, box.Top},
              {box.Right - 1, box.Bottom - 1},
              {box.Left, box.Bottom - 1}};
    DrawRegion(*this, g);
  });
}

void TCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  CanvasDrawing(*this, [&] {
    const TOval e = TOval::Ellipse(FrameBox(*this, X1, Y1, X2, Y2));
    if (!detail::PerPixel() && (FPen->Style() == psClear || FPen->Width() == 1)) {
      DrawRowRuns(*this, e.Box, [&](Int64 y) { return e.Row(y); });
      return;
    }
    DrawRegion(*this, TRegion::Of(e));
  });
}

void TCanvas::RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3) {
  CanvasDrawing(*this, [&] {
    const TDevRect box = FrameBox(*this, X1, Y1, X2, Y2);
    const Int64 cx = std::min(std::abs(Int64{X3}), box.Width());
    const Int64 cy = std::min(std::abs(Int64{Y3}), box.Height());
    DrawRegion(*this, TRegion::Of({box, cx, cy}));
  });
}

void TCanvas::Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3,
                  Integer X4, Integer Y4) {
  DrawSweep(*this, {X1, Y1, X2, Y2, X3, Y3, X4, Y4}, [](const TSweep& s, Int64 w, TRegion& g) {
    g.Fill = false;
    g.OnOutline = [&s](Int64 x, Int64 y) { return s.InSweep(x, y); };
    // A wide pen's round ends.
    if (!s.Full) g.Caps = {Capsule(s.Start, s.Start, w), Capsule(s.End, s.End, w)};
  });
}

void TCanvas::Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3,
                  Integer X4, Integer Y4) {
  DrawSweep(*this, {X1, Y1, X2, Y2, X3, Y3, X4, Y4}, [](const TSweep& s, Int64 w, TRegion& g) {
    g.Cut = [&s](Int64 x, Int64 y) { return s.InSweep(x, y); };
    // A wide pen's radii.
    const TDevPoint centre{std::llround(2 * s.CX), std::llround(2 * s.CY)};
    if (!s.Full) g.Caps = {Capsule(centre, s.Start, w), Capsule(centre, s.End, w)};
  });
}

void TCanvas::Chord(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3,
                    Integer X4, Integer Y4) {
  DrawSweep(*this, {X1, Y1, X2, Y2, X3, Y3, X4, Y4}, [](const TSweep& s, Int64 w, TRegion& g) {
    if (s.Full) return;
    // The chord's end points, in y-up coordinates about the centre.
    const double sx = s.Start.X / 2.0 - s.CX, sy = s.CY - s.Start.Y / 2.0;
    const double ex = s.End.X / 2.0 - s.CX, ey = s.CY - s.End.Y / 2.0;
    g.Cut = [&s, sx, sy, ex, ey](Int64 x, Int64 y) {
      const double px = x + 0.5 - s.CX, py = s.CY - (y + 0.5);
      // The arc swept counterclockwise from start to end lies right of the chord start->end.
      return (ex - sx) * (py - sy) - (ey - sy) * (px - sx) <= 0;
    };
    // A wide pen's chord.
    g.Caps = {Capsule(s.Start, s.End, w)};
  });
}

}  // namespace kyt
