#include "platform/graphics/canvas.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <span>

#include "platform/graphics/canvas_raster.h"
#include "platform/rtl/kernels.h"

namespace kyt {

namespace {
using Mask = TCanvasRaster::Mask;

TPoint Dev(const TCanvas& c, Integer x, Integer y) {
  const TPoint o = c.Origin();
  return {x + o.X, y + o.Y};
}

TRect DevRect(const TCanvas& c, Integer x1, Integer y1, Integer x2, Integer y2) {
  return DeviceRect(c, {x1, y1, x2, y2});
}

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

struct EllipseGeom {
  double cx, cy, rx, ry;
  explicit EllipseGeom(const TRect& box)
      : cx((box.Left + box.Right) / 2.0),
        cy((box.Top + box.Bottom) / 2.0),
        rx((box.Right - box.Left) / 2.0),
        ry((box.Bottom - box.Top) / 2.0) {}
  bool Inside(double px, double py) const {
    if (rx <= 0 || ry <= 0) return false;
    const double u = (px - cx) / rx, v = (py - cy) / ry;
    return u * u + v * v <= 1.0;
  }
};

// Inset of the shape box that keeps a wide psInsideFrame outline inside it.
TRect FrameBox(TCanvas& c, TRect box) {
  box = NormalizedRect(box);
  const Integer w = c.Pen().Width();
  if (c.Pen().Style() == psInsideFrame && w > 1) {
    const Integer d = std::min({w / 2, (box.Right - box.Left) / 2, (box.Bottom - box.Top) / 2});
    box = {box.Left + d, box.Top + d, box.Right - d, box.Bottom - d};
  }
  return box;
}

enum class Outline { Border, None, Path };

// How the inside pixels of a row lie: Centred when they form one run that holds the pixel of
// the box's centre column whenever the row has any (shapes symmetric about that column whose
// inside test grows monotonically towards it: rectangles, ellipses, rounded rectangles), Any
// otherwise.
enum class RowRuns { Centred, Any };

// The plain form of DrawRegion below, every pixel tested on its own (the reference of the
// span form).
void DrawRegionPerPixel(TCanvas& c, TRect box, const std::function<bool(double, double)>& Inside,
                        Outline outline, const std::vector<TPoint>& path, bool Fill,
                        const std::function<bool(Integer, Integer)>& OnOutline) {
  TCanvasRaster r(c);
  const bool hasPen = c.Pen().Style() != psClear && outline != Outline::None;
  Mask m = r.MakeMask(r.PenBox(box));
  if (m.W == 0 || m.H == 0) return;
  auto in = [&](Integer x, Integer y) {
    return x >= box.Left && x < box.Right && y >= box.Top && y < box.Bottom &&
           Inside(x + 0.5, y + 0.5);
  };
  auto border = [&](Integer x, Integer y) {
    return !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
  };
  if (Fill)
    for (Integer y = m.Y0; y < m.Y0 + m.H; ++y)
      for (Integer x = m.X0; x < m.X0 + m.W; ++x)
        if (in(x, y) && !(hasPen && border(x, y))) m.Set(x, y, inkFill);
  if (hasPen && outline == Outline::Border) {
    // Border pixels within the pen's reach of the mask.
    const Integer w = c.Pen().Width();
    Mask thin;
    thin.X0 = m.X0 - w;
    thin.Y0 = m.Y0 - w;
    thin.W = m.W + 2 * w;
    thin.H = m.H + 2 * w;
    thin.V.assign(static_cast<std::size_t>(thin.W) * thin.H, 0);
    for (Integer y = thin.Y0; y < thin.Y0 + thin.H; ++y)
      for (Integer x = thin.X0; x < thin.X0 + thin.W; ++x)
        if (in(x, y) && border(x, y) && (!OnOutline || OnOutline(x, y))) thin.Set(x, y, inkPen);
    r.WidenOutline(m, thin);
  } else if (hasPen && outline == Outline::Path) {
    r.StrokePath(m, path, true);
  }
  r.Paint(m);
}

// A run of pixels A .. B-1 of one row.
struct Run {
  Integer A, B;
};

// The inside runs of the rows Y0 .. Y0 + N - 1, cut to the columns of a window.
struct RowSpans {
  Integer Y0 = 0;
  std::vector<Run> Runs;
  std::vector<std::size_t> Start{0};  // runs of row Y0 + i: Start[i] .. Start[i + 1] - 1
  std::span<const Run> Row(Integer y) const {
    const Int64 i = Int64{y} - Y0;
    if (i < 0 || i + 1 >= static_cast<Int64>(Start.size())) return {};
    return {Runs.data() + Start[i], Runs.data() + Start[i + 1]};
  }
};

// The parts of the runs of a that lie in runs of b (both sorted and disjoint), into Out.
void IntersectRuns(std::span<const Run> a, std::span<const Run> b, std::vector<Run>& Out) {
  Out.clear();
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const Integer lo = std::max(a[i].A, b[j].A), hi = std::min(a[i].B, b[j].B);
    if (lo < hi) Out.push_back({lo, hi});
    if (a[i].B < b[j].B)
      ++i;
    else
      ++j;
  }
}

// Draws a region shape: the pixels of Box whose centres satisfy Inside. The pen draws the
// region's border pixels (those with a 4-neighbour outside) that pass OnOutline, widened for
// wide pens, or the given path; the brush fills the rest unless Fill is false. Without a pen
// the whole region is filled. The inside is found as runs per row (by bisection for Centred
// rows), so that the test runs a few times per row rather than five times per pixel.
void DrawRegion(TCanvas& c, TRect box, const std::function<bool(double, double)>& Inside,
                Outline outline, RowRuns rows, const std::vector<TPoint>& path = {},
                bool Fill = true,
                const std::function<bool(Integer, Integer)>& OnOutline = nullptr) {
  if (detail::PerPixel()) return DrawRegionPerPixel(c, box, Inside, outline, path, Fill, OnOutline);
  TCanvasRaster r(c);
  const bool hasPen = c.Pen().Style() != psClear && outline != Outline::None;
  Mask m = r.MakeMask(r.PenBox(box));
  if (m.W == 0 || m.H == 0) return;
  const bool border = hasPen && outline == Outline::Border;
  const Integer w = c.Pen().Width();
  // The pixels classified: the mask, and for outlines found as borders every pixel within the
  // pen's reach of it; the window adds their neighbours.
  const Integer reach = border ? w : 0;
  const TRect cls{m.X0 - reach, m.Y0 - reach, m.X0 + m.W + reach, m.Y0 + m.H + reach};
  const TRect win =
      IntersectRect(TRect{cls.Left - 1, cls.Top - 1, cls.Right + 1, cls.Bottom + 1}, box);
  auto in = [&](Integer x, Integer y) { return Inside(x + 0.5, y + 0.5); };
  RowSpans spans;
  spans.Y0 = win.Top;
  const Integer xc = static_cast<Integer>(std::floor((Int64{box.Left} + box.Right) / 2.0));
  for (Integer y = win.Top; y < win.Bottom; ++y) {
    if (rows == RowRuns::Centred) {
      if (xc >= box.Left && xc < box.Right && in(xc, y)) {
        // The first inside pixel left of the centre and the last one right of it.
        Int64 lo = box.Left, hi = xc;
        while (lo < hi) {
          const Int64 mid = lo + (hi - lo) / 2;
          if (in(static_cast<Integer>(mid), y))
            hi = mid;
          else
            lo = mid + 1;
        }
        const Int64 a = lo;
        lo = xc;
        hi = Int64{box.Right} - 1;
        while (lo < hi) {
          const Int64 mid = lo + (hi - lo + 1) / 2;
          if (in(static_cast<Integer>(mid), y))
            lo = mid;
          else
            hi = mid - 1;
        }
        const Int64 a1 = std::max<Int64>(a, win.Left), b1 = std::min<Int64>(lo + 1, win.Right);
        if (a1 < b1) spans.Runs.push_back({static_cast<Integer>(a1), static_cast<Integer>(b1)});
      }
    } else {
      Integer x = win.Left;
      while (x < win.Right) {
        while (x < win.Right && !in(x, y)) ++x;
        const Integer a = x;
        while (x < win.Right && in(x, y)) ++x;
        if (a < x) spans.Runs.push_back({a, x});
      }
    }
    spans.Start.push_back(spans.Runs.size());
  }
  // The inner (non-border) pixels of a run of row y: not at its ends, and with inside pixels
  // above and below.
  std::vector<Run> one(1), above, inner;
  auto innerOf = [&](Integer y, const Run& s) {
    one[0] = {s.A + 1, s.B - 1};
    inner.clear();
    if (one[0].A >= one[0].B) return;
    IntersectRuns(one, spans.Row(y - 1), above);
    IntersectRuns(above, spans.Row(y + 1), inner);
  };
  if (Fill) {
    for (Integer y = m.Y0; y < m.Y0 + m.H; ++y)
      for (const Run& s : spans.Row(y)) {
        if (!hasPen) {
          TCanvasRaster::SetRun(m, y, s.A, s.B, inkFill);
          continue;
        }
        innerOf(y, s);
        for (const Run& q : inner) TCanvasRaster::SetRun(m, y, q.A, q.B, inkFill);
      }
  }
  if (border) {
    const std::vector<TPoint> stamp = TCanvasRaster::PenStamp(w);
    const bool single = stamp.size() == 1 && stamp[0].X == 0 && stamp[0].Y == 0;
    auto stroke = [&](Integer y, Integer a, Integer b) {
      a = std::max(a, cls.Left);
      b = std::min(b, cls.Right);
      if (single && !OnOutline) return TCanvasRaster::SetRun(m, y, a, b, inkPen);
      for (Integer x = a; x < b; ++x)
        if (!OnOutline || OnOutline(x, y))
          for (const TPoint& o : stamp) m.Set(x + o.X, y + o.Y, inkPen);
    };
    for (Integer y = std::max(cls.Top, win.Top); y < std::min(cls.Bottom, win.Bottom); ++y)
      for (const Run& s : spans.Row(y)) {
        innerOf(y, s);
        Integer x = s.A;
        for (const Run& q : inner) {
          stroke(y, x, q.A);
          x = q.B;
        }
        stroke(y, x, s.B);
      }
  } else if (hasPen && outline == Outline::Path) {
    r.StrokePath(m, path, true);
  }
  r.Paint(m);
}
}  // namespace

TCanvas::TCanvas(TBitmap* Target)
    : FPen(std::make_unique<TPen>()),
      FBrush(std::make_unique<TBrush>()),
      FFont(std::make_unique<TFont>()),
      FTarget(Target) {}

TCanvas::~TCanvas() = default;

void TCanvas::SetTarget(TBitmap* Target) {
  FTarget = Target;
  FHasClip = false;
}

TBitmap& TCanvas::Surface() const {
  if (FTarget == nullptr) throw EInvalidOperation(u"Canvas does not allow drawing");
  return *FTarget;
}

TRect TCanvas::ClipRect() const {
  TRect r =
      FHasClip ? FClip : (FTarget ? Rect(0, 0, FTarget->Width(), FTarget->Height()) : TRect{});
  return {r.Left - FOrigin.X, r.Top - FOrigin.Y, r.Right - FOrigin.X, r.Bottom - FOrigin.Y};
}

void TCanvas::SetClipRect(const TRect& Rect) {
  const TRect n = NormalizedRect(Rect);
  FClip = {n.Left + FOrigin.X, n.Top + FOrigin.Y, n.Right + FOrigin.X, n.Bottom + FOrigin.Y};
  FHasClip = true;
}

void TCanvas::ResetClipRect() {
  FHasClip = false;
}

TColor TCanvas::Pixels(Integer X, Integer Y) const {
  const TCanvasRaster r(*this);
  const TPoint d = Dev(*this, X, Y);
  if (d.X < r.Clip.Left || d.X >= r.Clip.Right || d.Y < r.Clip.Top || d.Y >= r.Clip.Bottom)
    return CLR_INVALID;
  return r.B.Decode(r.B.ReadRaw(d.X, d.Y));
}

void TCanvas::SetPixels(Integer X, Integer Y, TColor Color) {
  const TCanvasRaster r(*this);
  const TPoint d = Dev(*this, X, Y);
  if (d.X < r.Clip.Left || d.X >= r.Clip.Right || d.Y < r.Clip.Top || d.Y >= r.Clip.Bottom) return;
  if (OnChanging) OnChanging(this);
  r.B.WriteRaw(d.X, d.Y, r.B.Encode(ColorToRGB(Color)));
  if (OnChange) OnChange(this);
  r.B.NotifyDrawn();
}

void TCanvas::MoveTo(Integer X, Integer Y) {
  FPenPos = {X, Y};
}

void TCanvas::LineTo(Integer X, Integer Y) {
  Polyline({FPenPos, {X, Y}});
  FPenPos = {X, Y};
}

namespace {
std::vector<TPoint> DevPoints(const TCanvas& c, const std::vector<TPoint>& pts) {
  std::vector<TPoint> d;
  d.reserve(pts.size());
  for (const TPoint& p : pts) d.push_back(Dev(c, p.X, p.Y));
  return d;
}

TRect PointsBox(const std::vector<TPoint>& pts) {
  TRect b{pts[0].X, pts[0].Y, pts[0].X + 1, pts[0].Y + 1};
  for (const TPoint& p : pts) {
    b.Left = std::min(b.Left, p.X);
    b.Top = std::min(b.Top, p.Y);
    b.Right = std::max(b.Right, p.X + 1);
    b.Bottom = std::max(b.Bottom, p.Y + 1);
  }
  return b;
}
}  // namespace

namespace {
// Smallest integer not below num / den (den > 0), exact for any Integer coordinates.
Int64 CeilDiv(__int128 num, Int64 den) {
  __int128 q = num / den;
  if (num % den != 0 && num > 0) ++q;
  return static_cast<Int64>(q);
}

// Alternate fill with the pixel model of the outline: the vertex (x, y) is the pixel (x, y),
// and a pixel is inside when its point (x, y) has an odd number of edge crossings at or left
// of it on its row. Points on a left or top edge are thus inside, points on a right or bottom
// edge outside, as Rectangle covers x1 .. x2-1; the outline drawn through the vertices then
// closes the fill off without a gap.
void FillEvenOdd(Mask& m, const std::vector<TPoint>& d) {
  std::vector<Int64> xs;
  for (Integer y = m.Y0; y < m.Y0 + m.H; ++y) {
    xs.clear();
    for (std::size_t i = 0; i < d.size(); ++i) {
      TPoint a = d[i], b = d[(i + 1) % d.size()];
      if (a.Y == b.Y) continue;
      if (b.Y < a.Y) std::swap(a, b);
      if (y < a.Y || y >= b.Y) continue;  // half-open: the top end counts, the bottom not
      // The first pixel at or right of the crossing x = a.X + (y - a.Y) (b.X - a.X) / (b.Y - a.Y).
      const __int128 num = static_cast<__int128>(Int64{y} - a.Y) * (Int64{b.X} - a.X);
      xs.push_back(a.X + CeilDiv(num, Int64{b.Y} - a.Y));
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
      const Int64 from = std::max<Int64>(m.X0, xs[i]);
      const Int64 to = std::min<Int64>(Int64{m.X0} + m.W, xs[i + 1]);
      if (from < to)
        TCanvasRaster::SetRun(m, y, static_cast<Integer>(from), static_cast<Integer>(to), inkFill);
    }
  }
}
}  // namespace

namespace {
// Writes runs of one ink along a row through PaintSpan: consecutive pixels of a line that
// continue a run (same row, same ink, next column either way) extend it.
class RunWriter {
 public:
  RunWriter(const TCanvasRaster& r, const TCanvasRaster::Inks& I) : R(r), I(I) {}
  ~RunWriter() { Flush(); }
  void Add(Integer x, Integer y, Byte ink) {
    if (ink == inkNone || x < R.Clip.Left || x >= R.Clip.Right || y < R.Clip.Top ||
        y >= R.Clip.Bottom)
      return;
    if (FOpen && y == FY && ink == FInk && (x == FX1 || x == FX0 - 1)) {
      FX0 = std::min(FX0, x);
      FX1 = std::max(FX1, x + 1);
      return;
    }
    Flush();
    FOpen = true;
    FY = y;
    FX0 = x;
    FX1 = x + 1;
    FInk = ink;
  }
  void Flush() {
    if (FOpen) R.PaintSpan(I, FY, FX0, FX1, FInk);
    FOpen = false;
  }

 private:
  const TCanvasRaster& R;
  const TCanvasRaster::Inks& I;
  bool FOpen = false;
  Integer FY = 0, FX0 = 0, FX1 = 0;
  Byte FInk = inkNone;
};

// An open path of a pen of width 1 drawn straight onto the surface, when that gives what the
// mask gives: each pixel written once (a single segment visits every pixel once), or a solid
// pen whose result does not depend on the pixel (then writing a pixel twice changes nothing).
// False when the path needs the mask.
bool StrokeDirect(TCanvas& c, const TCanvasRaster& r, const std::vector<TPoint>& d) {
  const TPen& pen = c.Pen();
  if (pen.Style() == psClear || d.size() < 2) return pen.Width() <= 1 || pen.Style() == psClear;
  if (pen.Width() > 1) return false;
  const bool solid = pen.Style() == psSolid || pen.Style() == psInsideFrame;
  const TPenMode mode = pen.Mode();
  const bool constant = mode == pmCopy || mode == pmNotCopy || mode == pmBlack || mode == pmWhite;
  if (d.size() > 2 && !(solid && constant)) return false;
  const TCanvasRaster::Inks I = r.InksOf(true);
  if (solid && (I.Mode == pmCopy || I.Mode == pmNotCopy)) {
    // Every pixel gets one value: written straight into the rows.
    const std::uint32_t v = TCanvasRaster::Rop2(I.Mode, I.PenRaw, 0) & r.ValueMask;
    const TRect& clip = r.Clip;
    detail::WithRows(r.B, [&](const auto& row) {
      for (std::size_t i = 0; i + 1 < d.size(); ++i)
        TCanvasRaster::LinePixels(
            d[i].X, d[i].Y, d[i + 1].X, d[i + 1].Y, false, clip, [&](Integer x, Integer y, Int64) {
              if (x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom)
                row(y).Write(x, v);
            });
    });
    return true;
  }
  const TCanvasRaster::StrokeInks inks(c);
  RunWriter out(r, I);
  Int64 pos = 0;
  for (std::size_t i = 0; i + 1 < d.size(); ++i) {
    const TPoint a = d[i], b = d[i + 1];
    TCanvasRaster::LinePixels(
        a.X, a.Y, b.X, b.Y, false, r.Clip,
        [&](Integer x, Integer y, Int64 k) { out.Add(x, y, inks.At(pos + k)); });
    pos += std::max(std::abs(Int64{b.X} - a.X), std::abs(Int64{b.Y} - a.Y));
  }
  return true;
}

// Polyline (open) and Polygon (closed and filled by the alternate rule).
void DrawPointPath(TCanvas& c, const std::vector<TPoint>& Points, bool Closed) {
  if (Points.empty()) return;
  CanvasDrawing(c, [&] {
    TCanvasRaster r(c);
    const std::vector<TPoint> d = DevPoints(c, Points);
    if (!Closed && !detail::PerPixel() && StrokeDirect(c, r, d)) return;
    Mask m = r.MakeMask(r.PenBox(PointsBox(d)));
    if (m.W == 0 || m.H == 0) return;
    if (Closed) FillEvenOdd(m, d);
    r.StrokePath(m, d, Closed);
    r.Paint(m);
  });
}
}  // namespace

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  DrawPointPath(*this, Points, false);
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  DrawPointPath(*this, Points, true);
}

namespace {
// Draws a shape whose inside pixels form at most one run per row, RunOf(y) for the rows of Box
// (A >= B: none), straight into the surface's rows: without a pen each run takes the brush;
// with a pen of width 1 its border pixels (those with a 4-neighbour outside) take the pen and
// the rest the brush. These are the pixels and inks of DrawRegion's mask for such shapes, each
// pixel written once through the pen mode.
template <typename RunOf>
void DrawRowRuns(TCanvas& c, const TRect& box, RunOf runOf) {
  const TCanvasRaster r(c);
  const TRect& clip = r.Clip;
  const Integer y0 = std::max(box.Top, clip.Top), y1 = std::min(box.Bottom, clip.Bottom);
  if (y0 >= y1 || clip.Left >= clip.Right) return;
  const bool hasPen = c.Pen().Style() != psClear;
  const TCanvasRaster::Inks I = r.InksOf(true);
  auto paint = [&](Integer y, Integer a, Integer b, Byte ink) {
    a = std::max(a, clip.Left);
    b = std::min(b, clip.Right);
    if (a < b) r.PaintSpan(I, y, a, b, ink);
  };
  auto rowRun = [&](Integer y) { return y >= box.Top && y < box.Bottom ? runOf(y) : Run{0, 0}; };
  Run above = rowRun(y0 - 1), cur = rowRun(y0);
  for (Integer y = y0; y < y1; ++y) {
    const Run below = rowRun(y + 1);
    if (cur.A < cur.B) {
      // The inner pixels: not at the run's ends, with inside pixels above and below.
      const Integer ia = std::max({cur.A + 1, above.A, below.A});
      const Integer ib = std::min({cur.B - 1, above.B, below.B});
      if (!hasPen) {
        paint(y, cur.A, cur.B, inkFill);
      } else if (above.A >= above.B || below.A >= below.B || ia >= ib) {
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
}  // namespace

void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  CanvasDrawing(*this, [&] {
    const TRect box = FrameBox(*this, DevRect(*this, X1, Y1, X2, Y2));
    if (box.Right <= box.Left || box.Bottom <= box.Top) return;
    const TPenStyle ps = FPen->Style();
    if (!detail::PerPixel() &&
        (ps == psClear || ((ps == psSolid || ps == psInsideFrame) && FPen->Width() == 1))) {
      // A solid pen of width 1 draws the box's border pixels; a box of one pixel has an outline
      // of no length and no inside.
      if (ps != psClear && box.Right - box.Left == 1 && box.Bottom - box.Top == 1) return;
      DrawRowRuns(*this, box, [&](Integer) { return Run{box.Left, box.Right}; });
      return;
    }
    const std::vector<TPoint> path = {{box.Left, box.Top},
                                      {box.Right - 1, box.Top},
                                      {box.Right - 1, box.Bottom - 1},
                                      {box.Left, box.Bottom - 1}};
    DrawRegion(
        *this, box, [](double, double) { return true; }, Outline::Path, RowRuns::Centred, path);
  });
}

void TCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  CanvasDrawing(*this, [&] {
    const TRect box = FrameBox(*this, DevRect(*this, X1, Y1, X2, Y2));
    const EllipseGeom e(box);
    if (!detail::PerPixel() && (FPen->Style() == psClear || FPen->Width() == 1)) {
      // One run per row about the centre column, as DrawRegion finds it: its ends are worked
      // out from the ellipse's equation and then settled by the inside test itself (which grows
      // monotonically towards the centre column), so the run is the one the test gives.
      const Integer xc = static_cast<Integer>(std::floor((Int64{box.Left} + box.Right) / 2.0));
      auto in = [&](Integer x, Integer y) { return e.Inside(x + 0.5, y + 0.5); };
      DrawRowRuns(*this, box, [&](Integer y) {
        if (xc < box.Left || xc >= box.Right || !in(xc, y)) return Run{0, 0};
        const double v = (y + 0.5 - e.cy) / e.ry;
        const double half = e.rx * std::sqrt(std::max(0.0, 1.0 - v * v));
        Integer a = static_cast<Integer>(std::clamp(
            std::ceil(e.cx - half - 0.5), static_cast<double>(box.Left), static_cast<double>(xc)));
        while (a > box.Left && in(a - 1, y)) --a;
        while (a < xc && !in(a, y)) ++a;
        Integer b =
            static_cast<Integer>(std::clamp(std::floor(e.cx + half - 0.5), static_cast<double>(xc),
                                            static_cast<double>(box.Right - 1)));
        while (b < box.Right - 1 && in(b + 1, y)) ++b;
        while (b > xc && !in(b, y)) --b;
        return Run{a, b + 1};
      });
      return;
    }
    DrawRegion(
        *this, box, [&](double x, double y) { return e.Inside(x, y); }, Outline::Border,
        RowRuns::Centred);
  });
}

void TCanvas::RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3) {
  CanvasDrawing(*this, [&] {
    const TRect box = FrameBox(*this, DevRect(*this, X1, Y1, X2, Y2));
    const double rx = std::min<double>(std::abs(X3), box.Right - box.Left) / 2.0;
    const double ry = std::min<double>(std::abs(Y3), box.Bottom - box.Top) / 2.0;
    auto inside = [&](double x, double y) {
      if (rx <= 0 || ry <= 0) return true;
      double ex, ey;
      if (x < box.Left + rx)
        ex = box.Left + rx;
      else if (x > box.Right - rx)
        ex = box.Right - rx;
      else
        return true;
      if (y < box.Top + ry)
        ey = box.Top + ry;
      else if (y > box.Bottom - ry)
        ey = box.Bottom - ry;
      else
        return true;
      const double u = (x - ex) / rx, v = (y - ey) / ry;
      return u * u + v * v <= 1.0;
    };
    DrawRegion(*this, box, inside, Outline::Border, RowRuns::Centred);
  });
}

namespace {
// Box, ellipse and radial angles of Arc, Pie and Chord.
struct SweepGeom {
  TRect Box;
  EllipseGeom E;
  double A0, A1;
};

SweepGeom MakeSweep(TCanvas& c, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3,
                    Integer Y3, Integer X4, Integer Y4) {
  const TRect box = FrameBox(c, DevRect(c, X1, Y1, X2, Y2));
  const EllipseGeom e(box);
  const TPoint p3 = Dev(c, X3, Y3), p4 = Dev(c, X4, Y4);
  return {box, e, ScreenAngle(p3.X - e.cx, p3.Y - e.cy), ScreenAngle(p4.X - e.cx, p4.Y - e.cy)};
}
}  // namespace

void TCanvas::Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3,
                  Integer X4, Integer Y4) {
  CanvasDrawing(*this, [&] {
    const SweepGeom g = MakeSweep(*this, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
    DrawRegion(
        *this, g.Box, [&](double x, double y) { return g.E.Inside(x, y); }, Outline::Border,
        RowRuns::Centred, {}, false,
        [&](Integer x, Integer y) {
          return InSweep(ScreenAngle(x + 0.5 - g.E.cx, y + 0.5 - g.E.cy), g.A0, g.A1);
        });
  });
}

void TCanvas::Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3,
                  Integer X4, Integer Y4) {
  CanvasDrawing(*this, [&] {
    const SweepGeom g = MakeSweep(*this, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
    DrawRegion(
        *this, g.Box,
        [&](double x, double y) {
          return g.E.Inside(x, y) && InSweep(ScreenAngle(x - g.E.cx, y - g.E.cy), g.A0, g.A1);
        },
        Outline::Border, RowRuns::Any);
  });
}

void TCanvas::Chord(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3,
                    Integer X4, Integer Y4) {
  CanvasDrawing(*this, [&] {
    const SweepGeom g = MakeSweep(*this, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
    const EllipseGeom& e = g.E;
    // The chord's end points on the ellipse, in y-up coordinates about the centre.
    const double sx = e.rx * std::cos(g.A0), sy = e.ry * std::sin(g.A0);
    const double ex = e.rx * std::cos(g.A1), ey = e.ry * std::sin(g.A1);
    const bool full = std::fabs(g.A0 - g.A1) < 1e-12;
    auto inside = [&](double x, double y) {
      if (!e.Inside(x, y)) return false;
      if (full) return true;
      const double px = x - e.cx, py = -(y - e.cy);
      // The arc swept counterclockwise from start to end lies right of the chord start->end.
      return (ex - sx) * (py - sy) - (ey - sy) * (px - sx) <= 0;
    };
    DrawRegion(*this, g.Box, inside, Outline::Border, RowRuns::Any);
  });
}

namespace {
// The pixels of the clip 4-connected to S whose stored value equals Target (fsSurface) or
// differs from it (fsBorder), as row runs, found by a scan-line fill on the stored rows.
template <typename MakeRow>
std::vector<std::pair<Integer, Run>> FloodRuns(const TRect& clip, TPoint S, std::uint32_t Target,
                                               TFillStyle Style, MakeRow row) {
  const Integer W = clip.Width();
  std::vector<Byte> seen(static_cast<std::size_t>(W) * static_cast<std::size_t>(clip.Height()), 0);
  // Row y of seen, indexed by device column.
  auto seenRow = [&](Integer y) {
    return seen.data() + static_cast<std::ptrdiff_t>(y - clip.Top) * W - clip.Left;
  };
  const bool surface = Style == fsSurface;
  std::vector<std::pair<Integer, Run>> runs;
  std::vector<TPoint> stack = {S};
  while (!stack.empty()) {
    const TPoint p = stack.back();
    stack.pop_back();
    const auto rw = row(p.Y);
    Byte* sr = seenRow(p.Y);
    auto fillable = [&](Integer x) { return !sr[x] && ((rw.Read(x) == Target) == surface); };
    if (!fillable(p.X)) continue;
    Integer l = p.X, rr = p.X;
    while (l > clip.Left && fillable(l - 1)) --l;
    while (rr + 1 < clip.Right && fillable(rr + 1)) ++rr;
    std::memset(sr + l, 1, static_cast<std::size_t>(rr - l + 1));
    runs.push_back({p.Y, {l, rr + 1}});
    // The first pixel of every fillable run above and below becomes a seed.
    for (Integer dy : {-1, 1}) {
      const Integer y = p.Y + dy;
      if (y < clip.Top || y >= clip.Bottom) continue;
      const auto rn = row(y);
      const Byte* sn = seenRow(y);
      auto next = [&](Integer x) { return !sn[x] && ((rn.Read(x) == Target) == surface); };
      Integer x = l;
      while (x <= rr) {
        while (x <= rr && !next(x)) ++x;
        if (x > rr) break;
        stack.push_back({x, y});
        while (x <= rr && next(x)) ++x;
      }
    }
  }
  return runs;
}
}  // namespace

namespace {
// Searches along a stored row for the pixels whose value is Target. The generic forms read
// pixel by pixel; 32-bit rows are tested 16 pixels at a time in vector registers (four vectors
// of 16 bytes, the width every x86-64 processor has), so that a long run costs a fraction of a
// cycle per pixel.
template <typename Row>
Integer SkipOthers(const Row& r, Integer x, Integer End, std::uint32_t Target) {
  while (x < End && r.Read(x) != Target) ++x;
  return x;
}
// Fills the run of Target pixels that starts at x and goes right (towards End) with Value,
// and returns its end.
template <typename Row>
Integer FillRunUp(const Row& r, Integer x, Integer End, std::uint32_t Target, std::uint32_t Value) {
  const Integer e = x;
  while (x < End && r.Read(x) == Target) ++x;
  detail::FillRow(r, e, x, Value);
  return x;
}
// Fills the run of Target pixels that ends at x - 1 and goes left (towards Lo) with Value,
// and returns its start (x when pixel x - 1 does not hold Target).
template <typename Row>
Integer FillRunDown(const Row& r, Integer x, Integer Lo, std::uint32_t Target,
                    std::uint32_t Value) {
  const Integer e = x;
  while (x > Lo && r.Read(x - 1) == Target) --x;
  detail::FillRow(r, x, e, Value);
  return x;
}

constexpr Integer kBlock32 = 16;

// The pixels of a 32-bit row that hold Target in their colour bits (the fourth byte is no
// part of the value), lane by lane.
struct TColorMatch {
  std::uint32_t Target;
  template <class V>
  auto Lanes(V v) const {
    return (v & 0xFFFFFFu) == Target;
  }
};

// Whether all (Want true) or none (Want false) of the 16 pixels from pixel x of a 32-bit row
// hold Target.
template <bool Want>
bool Block32Is(const detail::TRow32& r, Integer x, std::uint32_t Target) {
  return kernels::BlockIs<Want>(
      reinterpret_cast<const std::uint32_t*>(r.Row + 4 * static_cast<std::size_t>(x)),
      TColorMatch{Target});
}

Integer SkipOthers(const detail::TRow32& r, Integer x, Integer End, std::uint32_t Target) {
  while (x + kBlock32 <= End && Block32Is<false>(r, x, Target)) x += kBlock32;
  while (x < End && r.Read(x) != Target) ++x;
  return x;
}
// A block whose pixels all match is filled while it is still in registers, so that a run is
// read and written in one pass.
Integer FillRunUp(const detail::TRow32& r, Integer x, Integer End, std::uint32_t Target,
                  std::uint32_t Value) {
  for (; x + kBlock32 <= End && Block32Is<true>(r, x, Target); x += kBlock32)
    detail::FillRow(r, x, x + kBlock32, Value);
  for (; x < End && r.Read(x) == Target; ++x) r.Write(x, Value);
  return x;
}
Integer FillRunDown(const detail::TRow32& r, Integer x, Integer Lo, std::uint32_t Target,
                    std::uint32_t Value) {
  for (; x - kBlock32 >= Lo && Block32Is<true>(r, x - kBlock32, Target); x -= kBlock32)
    detail::FillRow(r, x - kBlock32, x, Value);
  for (; x > Lo && r.Read(x - 1) == Target; --x) r.Write(x - 1, Value);
  return x;
}

// Scan-line flood fill of the pixels of the clip 4-connected to S whose stored value is Target,
// each run written with Value as soon as it is found. Value differs from Target, so a written
// pixel never matches again and needs no mark: every pixel is tested a few times and written
// once, and the filled pixels are the connected region whatever the order of the runs. A run
// keeps the run it was found from, whose pixels are left out when its own neighbours in that
// row are searched (they no longer match).
template <typename MakeRow>
void FloodFillSpans(const TRect& clip, TPoint S, std::uint32_t Target, std::uint32_t Value,
                    MakeRow row) {
  struct TPending {
    Integer Y, L, R;              // the run L .. R-1 of row Y
    Integer FromY, FromL, FromR;  // the run it was found from (FromL = FromR: none)
  };
  std::vector<TPending> pending;
  // Fills the run through the matching pixel (x, y), queues it and returns its end.
  auto take = [&](const auto& rw, Integer x, Integer y, const TPending* from) {
    const Integer l = FillRunDown(rw, x, clip.Left, Target, Value);
    const Integer e = FillRunUp(rw, x, clip.Right, Target, Value);
    if (from != nullptr)
      pending.push_back({y, l, e, from->Y, from->L, from->R});
    else
      pending.push_back({y, l, e, y, 0, 0});
    return e;
  };
  // Takes the runs through the matching pixels of row y within x0 .. x1-1.
  auto scan = [&](Integer y, Integer x0, Integer x1, const TPending& from) {
    const auto rw = row(y);
    for (Integer x = SkipOthers(rw, x0, x1, Target); x < x1;)
      x = SkipOthers(rw, take(rw, x, y, &from) + 1, x1, Target);
  };
  {
    const auto rw = row(S.Y);
    if (rw.Read(S.X) != Target) return;
    take(rw, S.X, S.Y, nullptr);
  }
  while (!pending.empty()) {
    const TPending p = pending.back();
    pending.pop_back();
    for (const Integer y : {p.Y - 1, p.Y + 1}) {
      if (y < clip.Top || y >= clip.Bottom) continue;
      if (y == p.FromY && p.FromL < p.FromR) {
        scan(y, p.L, std::min(p.R, p.FromL), p);
        scan(y, std::max(p.L, p.FromR), p.R, p);
      } else {
        scan(y, p.L, p.R, p);
      }
    }
  }
}
}  // namespace

void TCanvas::FillRect(const TRect& Rect) {
  CanvasDrawing(*this, [&] {
    TCanvasRaster r(*this);
    const TRect d = DeviceRect(*this, Rect);
    if (d.Right <= d.Left || d.Bottom <= d.Top) return;
    r.FillRect(d);
  });
}

void TCanvas::FrameRect(const TRect& Rect) {
  CanvasDrawing(*this, [&] {
    TCanvasRaster r(*this);
    const TRect d = DeviceRect(*this, Rect);
    if (d.Right <= d.Left || d.Bottom <= d.Top) return;
    if (!detail::PerPixel()) {
      // The top and bottom rows whole, the side columns on the rows between.
      const TCanvasRaster::Inks I = r.InksOf(false);
      const TRect a = IntersectRect(d, r.Clip);
      for (Integer y = a.Top; y < a.Bottom; ++y) {
        if (y == d.Top || y == d.Bottom - 1) {
          r.PaintSpan(I, y, a.Left, a.Right, inkFill);
          continue;
        }
        if (d.Left >= a.Left && d.Left < a.Right) r.PaintSpan(I, y, d.Left, d.Left + 1, inkFill);
        const Integer x = d.Right - 1;
        if (x != d.Left && x >= a.Left && x < a.Right) r.PaintSpan(I, y, x, x + 1, inkFill);
      }
      return;
    }
    Mask m = r.MakeMask(d);
    for (Integer y = m.Y0; y < m.Y0 + m.H; ++y)
      for (Integer x = m.X0; x < m.X0 + m.W; ++x)
        if (x == d.Left || x == d.Right - 1 || y == d.Top || y == d.Bottom - 1)
          m.Set(x, y, inkFill);
    r.Paint(m, false);
  });
}

void TCanvas::FloodFill(Integer X, Integer Y, TColor Color, TFillStyle FillStyle) {
  CanvasDrawing(*this, [&] {
    TCanvasRaster r(*this);
    const TPoint s = Dev(*this, X, Y);
    if (!detail::PerPixel()) {
      const TRect& clip = r.Clip;
      if (s.X < clip.Left || s.X >= clip.Right || s.Y < clip.Top || s.Y >= clip.Bottom) return;
      const std::uint32_t target = r.B.Encode(ColorToRGB(Color));
      const TCanvasRaster::Inks I = r.InksOf(false);
      if (I.BrushStyle == bsClear) return;
      const std::uint32_t value = I.FillRaw & r.ValueMask;
      if (FillStyle == fsSurface && I.BrushStyle == bsSolid && value != target) {
        // A solid fill of another value: runs are written as they are found.
        detail::WithRows(r.B, [&](auto row) { FloodFillSpans(clip, s, target, value, row); });
        return;
      }
      const auto runs = detail::WithRows(
          r.B, [&](auto row) { return FloodRuns(clip, s, target, FillStyle, row); });
      for (const auto& [y, run] : runs) r.PaintSpan(I, y, run.A, run.B, inkFill);
      return;
    }
    Mask m = r.MakeMask(r.Clip);
    if (!m.Contains(s.X, s.Y)) return;
    const std::uint32_t target = r.B.Encode(ColorToRGB(Color));
    auto fillable = [&](Integer x, Integer y) {
      if (!m.Contains(x, y) || m.Get(x, y) != 0) return false;
      const bool same = r.B.ReadRaw(x, y) == target;
      return FillStyle == fsSurface ? same : !same;
    };
    // Scan-line fill: each span is filled whole, then the rows above and below are searched.
    std::vector<TPoint> stack = {s};
    while (!stack.empty()) {
      TPoint p = stack.back();
      stack.pop_back();
      if (!fillable(p.X, p.Y)) continue;
      Integer l = p.X, rr = p.X;
      while (fillable(l - 1, p.Y)) --l;
      while (fillable(rr + 1, p.Y)) ++rr;
      for (Integer x = l; x <= rr; ++x) m.Set(x, p.Y, inkFill);
      for (Integer dy : {-1, 1}) {
        bool inRun = false;
        for (Integer x = l; x <= rr; ++x) {
          const bool f = fillable(x, p.Y + dy);
          if (f && !inRun) stack.push_back({x, p.Y + dy});
          inRun = f;
        }
      }
    }
    r.Paint(m, false);
  });
}

void TCanvas::Draw(Integer X, Integer Y, const TGraphic& Graphic) {
  if (Graphic.Empty()) return;
  Graphic.Draw(*this, Bounds(X, Y, Graphic.Width(), Graphic.Height()));
}

void TCanvas::StretchDraw(const TRect& Rect, const TGraphic& Graphic) {
  if (Graphic.Empty()) return;
  Graphic.Draw(*this, Rect);
}

}  // namespace kyt
