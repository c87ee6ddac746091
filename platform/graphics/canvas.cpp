#include "platform/graphics/canvas.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/graphics/canvas_raster.h"
#include "platform/rtl/kernels.h"

namespace kyt {

namespace {
using Mask = TCanvasRaster::Mask;
using detail::TDevPoint;
using detail::TDevRect;

// A run of pixels A .. B-1 of one row.
struct Run {
  Integer A, B;
};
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
  // What drawing reaches: the clip within the surface (the same rectangle TCanvasRaster
  // draws in), so that a caller that writes the clip's pixels itself stays on the surface.
  const TRect surface = FTarget ? Rect(0, 0, FTarget->Width(), FTarget->Height()) : TRect{};
  const TRect r = FHasClip ? IntersectRect(surface, FClip) : surface;
  using detail::ToInteger;
  return {ToInteger(Int64{r.Left} - FOrigin.X), ToInteger(Int64{r.Top} - FOrigin.Y),
          ToInteger(Int64{r.Right} - FOrigin.X), ToInteger(Int64{r.Bottom} - FOrigin.Y)};
}

void TCanvas::SetClipRect(const TRect& Rect) {
  // Kept in device coordinates; a side beyond the Integer range lies beyond every surface.
  const TDevRect d = detail::Normalized(DeviceRect(*this, Rect));
  using detail::ToInteger;
  FClip = {ToInteger(d.Left), ToInteger(d.Top), ToInteger(d.Right), ToInteger(d.Bottom)};
  FHasClip = true;
}

void TCanvas::ResetClipRect() {
  FHasClip = false;
}

namespace {
// Whether the device point lies in the clip rectangle.
bool InClip(const TCanvasRaster& r, TDevPoint d) {
  return d.X >= r.Clip.Left && d.X < r.Clip.Right && d.Y >= r.Clip.Top && d.Y < r.Clip.Bottom;
}
}  // namespace

TColor TCanvas::Pixels(Integer X, Integer Y) const {
  const TCanvasRaster r(*this);
  const TDevPoint d = DevicePoint(*this, X, Y);
  if (!InClip(r, d)) return CLR_INVALID;
  return r.B.Decode(r.B.ReadRaw(static_cast<Integer>(d.X), static_cast<Integer>(d.Y)));
}

void TCanvas::SetPixels(Integer X, Integer Y, TColor Color) {
  const TCanvasRaster r(*this);
  const TDevPoint d = DevicePoint(*this, X, Y);
  if (!InClip(r, d)) return;
  if (OnChanging) OnChanging(this);
  r.B.WriteRaw(static_cast<Integer>(d.X), static_cast<Integer>(d.Y), r.B.Encode(ColorToRGB(Color)));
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
std::vector<TDevPoint> DevPoints(const TCanvas& c, const std::vector<TPoint>& pts) {
  std::vector<TDevPoint> d;
  d.reserve(pts.size());
  for (const TPoint& p : pts) d.push_back(DevicePoint(c, p.X, p.Y));
  return d;
}

TDevRect PointsBox(const std::vector<TDevPoint>& pts) {
  TDevRect b{pts[0].X, pts[0].Y, pts[0].X + 1, pts[0].Y + 1};
  for (const TDevPoint& p : pts) {
    b.Left = std::min(b.Left, p.X);
    b.Top = std::min(b.Top, p.Y);
    b.Right = std::max(b.Right, p.X + 1);
    b.Bottom = std::max(b.Bottom, p.Y + 1);
  }
  return b;
}

// Alternate fill with the pixel model of the outline: the vertex (x, y) is the pixel (x, y),
// and a pixel is inside when its point (x, y) has an odd number of edge crossings at or left
// of it on its row. Points on a left or top edge are thus inside, points on a right or bottom
// edge outside, as Rectangle covers x1 .. x2-1; the outline drawn through the vertices then
// closes the fill off without a gap.
// The runs of row y inside the polygon d, sorted (xs: room for the crossings).
void EvenOddRuns(const std::vector<TDevPoint>& d, Int64 y, std::vector<Int64>& xs,
                 std::vector<detail::TRun>& Out) {
  xs.clear();
  for (std::size_t i = 0; i < d.size(); ++i) {
    TDevPoint a = d[i], b = d[(i + 1) % d.size()];
    if (a.Y == b.Y) continue;
    if (b.Y < a.Y) std::swap(a, b);
    if (y < a.Y || y >= b.Y) continue;  // half-open: the top end counts, the bottom not
    // The first pixel at or right of the crossing x = a.X + (y - a.Y) (b.X - a.X) / (b.Y - a.Y).
    const detail::Int128 num = detail::Int128{y - a.Y} * (b.X - a.X);
    xs.push_back(a.X + static_cast<Int64>(detail::CeilDiv(num, b.Y - a.Y)));
  }
  std::sort(xs.begin(), xs.end());
  for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
    if (xs[i] < xs[i + 1]) Out.push_back({xs[i], xs[i + 1]});
}

void FillEvenOdd(Mask& m, const std::vector<TDevPoint>& d) {
  std::vector<Int64> xs;
  std::vector<detail::TRun> runs;
  detail::CountWork(static_cast<std::uint64_t>(m.H) * d.size());
  for (Int64 y = m.Y0; y < Int64{m.Y0} + m.H; ++y) {
    runs.clear();
    EvenOddRuns(d, y, xs, runs);
    for (const detail::TRun& s : runs) TCanvasRaster::SetRun(m, y, s.A, s.B, inkFill);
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

// An open path of two or more points of a wide pen drawn straight onto the surface, row by row
// of each segment's capsule, when that gives what the mask gives: one segment (a capsule is
// convex, each pixel is written once), or a pen whose result does not depend on the pixel.
// False when the path needs the mask.
bool StrokeWideDirect(const TCanvasRaster& r, const std::vector<TDevPoint>& d, Int64 Width) {
  const TCanvasRaster::Inks I = r.InksOf(true);
  const TCanvasRaster::RopBits bits = r.BitsOf(I.Mode, I.PenRaw);
  const std::uint32_t keep = bits.Keep, flip = bits.Flip;
  if (d.size() > 2 && keep != 0) return false;
  const TRect& clip = r.Clip;
  const std::uint32_t vm = r.ValueMask;
  detail::WithRows(r.B, [&](const auto& row) {
    for (std::size_t i = 0; i + 1 < d.size(); ++i) {
      const detail::TCapsule cap = TCanvasRaster::PenCapsule(d[i], d[i + 1], Width);
      const Int64 y0 = std::max<Int64>(cap.Top(), clip.Top),
                  y1 = std::min<Int64>(cap.Bottom(), clip.Bottom);
      if (y0 >= y1) continue;
      detail::CountWork(static_cast<std::uint64_t>(y1 - y0));
      TCanvasRaster::ForCapsuleRows(cap, y0, y1, [&](Int64 y, detail::TRun run) {
        const Int64 a = std::max<Int64>(run.A, clip.Left), b = std::min<Int64>(run.B, clip.Right);
        if (a >= b) return;
        const auto x0 = static_cast<Integer>(a), x1 = static_cast<Integer>(b);
        if (keep == 0)
          detail::FillRow(row(static_cast<Integer>(y)), x0, x1, flip);
        else
          detail::CombineRow(row(static_cast<Integer>(y)), x0, x1, keep, flip, vm);
      });
    }
  });
  return true;
}

// An open path of a pen of width 1 drawn straight onto the surface, when that gives what the
// mask gives: each pixel written once (a single segment visits every pixel once), or a solid
// pen whose result does not depend on the pixel (then writing a pixel twice changes nothing).
// False when the path needs the mask.
bool StrokeDirect(TCanvas& c, const TCanvasRaster& r, const std::vector<TDevPoint>& d) {
  const TPen& pen = c.Pen();
  if (pen.Style() == psClear || d.size() < 2) return pen.Width() <= 1 || pen.Style() == psClear;
  if (pen.Width() > 1) return StrokeWideDirect(r, d, pen.Width());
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
        TCanvasRaster::LinePixels(d[i].X, d[i].Y, d[i + 1].X, d[i + 1].Y, false, clip,
                                  [&](Integer x, Integer y, Int64) { row(y).Write(x, v); });
    });
    return true;
  }
  const TCanvasRaster::StrokeInks inks(c);
  RunWriter out(r, I);
  Int64 pos = 0;
  for (std::size_t i = 0; i + 1 < d.size(); ++i) {
    const TDevPoint a = d[i], b = d[i + 1];
    TCanvasRaster::LinePixels(
        a.X, a.Y, b.X, b.Y, false, r.Clip,
        [&](Integer x, Integer y, Int64 k) { out.Add(x, y, inks.At(pos + k)); });
    pos += std::max(std::abs(b.X - a.X), std::abs(b.Y - a.Y));
  }
  return true;
}

// Whether the part of Box within the clip holds more than 2^14 pixels.
bool LargeBox(const TCanvasRaster& r, const TDevRect& Box) {
  const TRect a = detail::ClipTo(Box, r.Clip);
  return Int64{a.Width()} * a.Height() > (Int64{1} << 14);
}

// Polyline (open) and Polygon (closed and filled by the alternate rule).
void DrawPointPath(TCanvas& c, const std::vector<TPoint>& Points, bool Closed) {
  if (Points.empty()) return;
  CanvasDrawing(c, [&] {
    TCanvasRaster r(c);
    const std::vector<TDevPoint> d = DevPoints(c, Points);
    if (!Closed && !detail::PerPixel() && StrokeDirect(c, r, d)) return;
    const TPen& pen = c.Pen();
    const TDevRect box = r.PenBox(PointsBox(d));
    if (pen.Style() != psClear && pen.Width() > 1 && !detail::PerPixel() && LargeBox(r, box)) {
      // A wide pen in a large box: the pen's runs and the fill's row by row, not a cell per
      // pixel of the box (a small box's mask costs less than merging the runs).
      const bool fill = Closed && c.Brush().Style() != bsClear;
      std::vector<Int64> xs;
      r.PaintRows(TCanvasRaster::PathCapsules(d, Closed, pen.Width()), box.Top, box.Bottom,
                  [&](Int64 y, std::vector<detail::TRun>&, std::vector<detail::TRun>& runs) {
                    if (!fill) return;
                    detail::CountWork(d.size());
                    EvenOddRuns(d, y, xs, runs);
                  });
      return;
    }
    Mask m = r.MakeMask(box);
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
    const TDevRect d = DeviceRect(*this, Rect);
    if (d.Empty()) return;
    r.FillRect(detail::ClipTo(d, r.Clip));
  });
}

void TCanvas::FrameRect(const TRect& Rect) {
  CanvasDrawing(*this, [&] {
    TCanvasRaster r(*this);
    const TDevRect d = DeviceRect(*this, Rect);
    if (d.Empty()) return;
    auto onFrame = [&](Int64 x, Int64 y) {
      return x == d.Left || x == d.Right - 1 || y == d.Top || y == d.Bottom - 1;
    };
    const TRect a = detail::ClipTo(d, r.Clip);
    detail::CountWork(static_cast<std::uint64_t>(a.Height()));
    if (!detail::PerPixel()) {
      // The top and bottom rows whole, the side columns on the rows between.
      const TCanvasRaster::Inks I = r.InksOf(false);
      for (Integer y = a.Top; y < a.Bottom; ++y) {
        if (y == d.Top || y == d.Bottom - 1) {
          r.PaintSpan(I, y, a.Left, a.Right, inkFill);
          continue;
        }
        if (d.Left >= a.Left && d.Left < a.Right)
          r.PaintSpan(I, y, static_cast<Integer>(d.Left), static_cast<Integer>(d.Left) + 1,
                      inkFill);
        const Int64 x = d.Right - 1;
        if (x != d.Left && x >= a.Left && x < a.Right)
          r.PaintSpan(I, y, static_cast<Integer>(x), static_cast<Integer>(x) + 1, inkFill);
      }
      return;
    }
    Mask m = r.MakeMask(d);
    for (Integer y = m.Y0; y < m.Y0 + m.H; ++y)
      for (Integer x = m.X0; x < m.X0 + m.W; ++x)
        if (onFrame(x, y)) m.Set(x, y, inkFill);
    r.Paint(m, false);
  });
}

void TCanvas::FloodFill(Integer X, Integer Y, TColor Color, TFillStyle FillStyle) {
  CanvasDrawing(*this, [&] {
    TCanvasRaster r(*this);
    const TDevPoint d = DevicePoint(*this, X, Y);
    if (!InClip(r, d)) return;
    const TPoint s{static_cast<Integer>(d.X), static_cast<Integer>(d.Y)};
    detail::CountWork(static_cast<std::uint64_t>(r.Clip.Width()) *
                      static_cast<std::uint64_t>(r.Clip.Height()));
    if (!detail::PerPixel()) {
      const TRect& clip = r.Clip;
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
    Mask m = r.MakeMask(TDevRect::Of(r.Clip));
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
  const Int64 right = Int64{X} + Graphic.Width(), bottom = Int64{Y} + Graphic.Height();
  constexpr Int64 kMax = std::numeric_limits<Integer>::max();
  if (right <= kMax && bottom <= kMax) {
    Graphic.Draw(*this, {X, Y, static_cast<Integer>(right), static_cast<Integer>(bottom)});
    return;
  }
  // The image reaches beyond the logical coordinates an Integer holds: it is drawn with its
  // corner at (0, 0) of an origin moved to its device corner (the same device pixels). A
  // corner at 2^31 or beyond lies right of (below) every surface, one below -2^31 ends left of
  // (above) it.
  const TDevPoint d = DevicePoint(*this, X, Y);
  constexpr Int64 kMin = std::numeric_limits<Integer>::min();
  if (d.X >= kMax || d.Y >= kMax || d.X < kMin || d.Y < kMin) return;
  const TPoint origin = FOrigin;
  FOrigin = {static_cast<Integer>(d.X), static_cast<Integer>(d.Y)};
  struct TRestore {
    TCanvas& C;
    TPoint O;
    ~TRestore() { C.SetOrigin(O); }
  } restore{*this, origin};
  Graphic.Draw(*this, {0, 0, Graphic.Width(), Graphic.Height()});
}

void TCanvas::StretchDraw(const TRect& Rect, const TGraphic& Graphic) {
  if (Graphic.Empty()) return;
  Graphic.Draw(*this, Rect);
}

}  // namespace kyt
