#include "platform/graphics/canvas_raster.h"

#include <algorithm>

namespace kyt {

TRect NormalizedRect(TRect R) {
  if (R.Right < R.Left) std::swap(R.Left, R.Right);
  if (R.Bottom < R.Top) std::swap(R.Top, R.Bottom);
  return R;
}

TRect IntersectRect(const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

namespace {
Integer Sat(Int64 v) {
  return static_cast<Integer>(std::clamp<Int64>(v, -(Int64{1} << 30), Int64{1} << 30));
}

// Pattern of a styled width-1 pen: alternating on and off runs, starting with on.
struct DashPattern {
  const Integer* Runs = nullptr;
  int Count = 0;
  Integer Total = 0;
};

DashPattern PatternOf(TPenStyle s) {
  static const Integer kDash[] = {18, 6}, kDot[] = {3, 3}, kDashDot[] = {9, 6, 3, 6},
                       kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (s) {
    case psDash:
      return {kDash, 2, 24};
    case psDot:
      return {kDot, 2, 6};
    case psDashDot:
      return {kDashDot, 4, 24};
    case psDashDotDot:
      return {kDashDotDot, 6, 24};
    default:
      return {};
  }
}

bool PatternOn(const DashPattern& p, Int64 pos) {
  Integer r = static_cast<Integer>(pos % p.Total);
  for (int i = 0; i < p.Count; ++i) {
    if (r < p.Runs[i]) return (i % 2) == 0;
    r -= p.Runs[i];
  }
  return false;
}

// Offsets a pen of width w covers around a path pixel: a disc of diameter w, centred on the
// pixel for odd widths and on its lower-right corner for even ones.
std::vector<TPoint> PenStamp(Integer w) {
  std::vector<TPoint> st;
  const Integer lo = -(w / 2), hi = (w - 1) / 2;
  const double c = (w % 2 == 1) ? 0.0 : -0.5, r2 = (w / 2.0) * (w / 2.0) + 1e-9;
  for (Integer dy = lo; dy <= hi; ++dy)
    for (Integer dx = lo; dx <= hi; ++dx)
      if ((dx - c) * (dx - c) + (dy - c) * (dy - c) <= r2) st.push_back({dx, dy});
  return st;
}
}  // namespace

TCanvasRaster::TCanvasRaster(const TCanvas& Canvas) : C(Canvas), B(Canvas.Surface()) {
  Clip = Rect(0, 0, B.Width(), B.Height());
  if (C.FHasClip) Clip = IntersectRect(Clip, C.FClip);
  const Integer bpp = B.BitsPerPixel();
  ValueMask = bpp >= 24 ? 0xFFFFFFu : ((1u << bpp) - 1u);
  if (B.PixelFormat() == pf15bit) ValueMask = 0x7FFF;
}

TCanvasRaster::Mask TCanvasRaster::MakeMask(TRect Box) const {
  Mask m;
  const TRect r = IntersectRect(NormalizedRect(Box), Clip);
  m.X0 = r.Left;
  m.Y0 = r.Top;
  m.W = r.Width();
  m.H = r.Height();
  m.V.assign(static_cast<std::size_t>(m.W) * static_cast<std::size_t>(m.H), 0);
  return m;
}

TRect TCanvasRaster::PenBox(TRect Box) const {
  Box = NormalizedRect(Box);
  const Integer w = C.FPen->Width() + 1;
  return {Sat(Int64{Box.Left} - w), Sat(Int64{Box.Top} - w), Sat(Int64{Box.Right} + w),
          Sat(Int64{Box.Bottom} + w)};
}

void TCanvasRaster::LinePixels(Integer x0, Integer y0, Integer x1, Integer y1, bool IncludeEnd,
                               const TRect& Limit,
                               const std::function<void(Integer, Integer, Int64)>& Step) {
  const Int64 dx = Int64{x1} - x0, dy = Int64{y1} - y0;
  const Int64 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const Int64 sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const Int64 n = std::max(adx, ady);
  if (n == 0) {
    if (IncludeEnd) Step(x0, y0, 0);
    return;
  }
  const bool xMajor = adx >= ady;
  const Int64 major0 = xMajor ? x0 : y0, smaj = xMajor ? sx : sy;
  const Int64 lo = xMajor ? Limit.Left : Limit.Top, hi = (xMajor ? Limit.Right : Limit.Bottom) - 1;
  Int64 kFrom = 0, kTo = IncludeEnd ? n : n - 1;
  // Steps whose major coordinate lies within the limit.
  if (smaj > 0) {
    kFrom = std::max(kFrom, lo - major0);
    kTo = std::min(kTo, hi - major0);
  } else {
    kFrom = std::max(kFrom, major0 - hi);
    kTo = std::min(kTo, major0 - lo);
  }
  const Int64 dMaj = xMajor ? adx : ady, dMin = xMajor ? ady : adx;
  for (Int64 k = kFrom; k <= kTo; ++k) {
    // The minor coordinate is the major step scaled and rounded half up.
    const Int64 minor = (2 * k * dMin + dMaj) / (2 * dMaj);
    const Int64 x = xMajor ? x0 + sx * k : x0 + sx * minor;
    const Int64 y = xMajor ? y0 + sy * minor : y0 + sy * k;
    Step(static_cast<Integer>(x), static_cast<Integer>(y), k);
  }
}

void TCanvasRaster::StrokePath(Mask& M, const std::vector<TPoint>& Pts, bool Closed) const {
  const TPen& pen = *C.FPen;
  if (pen.Style() == psClear || Pts.empty()) return;
  const Integer w = pen.Width();
  const TRect limit{M.X0 - w - 1, M.Y0 - w - 1, M.X0 + M.W + w + 1, M.Y0 + M.H + w + 1};
  const std::size_t segs = Closed ? Pts.size() : Pts.size() - 1;
  if (w > 1) {
    const std::vector<TPoint> stamp = PenStamp(w);
    for (std::size_t i = 0; i < segs; ++i) {
      const TPoint a = Pts[i], b = Pts[(i + 1) % Pts.size()];
      LinePixels(a.X, a.Y, b.X, b.Y, true, limit, [&](Integer x, Integer y, Int64) {
        for (const TPoint& o : stamp) M.Set(x + o.X, y + o.Y, inkPen);
      });
    }
    if (segs == 0) {
      for (const TPoint& o : stamp) M.Set(Pts[0].X + o.X, Pts[0].Y + o.Y, inkPen);
    }
    return;
  }
  const DashPattern pat = PatternOf(pen.Style());
  const bool opaqueGaps = C.FBrush->Style() == bsSolid;
  Int64 pos = 0;
  for (std::size_t i = 0; i < segs; ++i) {
    const TPoint a = Pts[i], b = Pts[(i + 1) % Pts.size()];
    LinePixels(a.X, a.Y, b.X, b.Y, false, limit, [&](Integer x, Integer y, Int64 k) {
      if (pat.Total == 0 || PatternOn(pat, pos + k))
        M.Set(x, y, inkPen);
      else if (opaqueGaps)
        M.Set(x, y, inkGap);
    });
    pos += std::max(std::abs(Int64{b.X} - a.X), std::abs(Int64{b.Y} - a.Y));
  }
}

void TCanvasRaster::WidenOutline(Mask& M, const Mask& Thin) const {
  const Integer w = C.FPen->Width();
  const std::vector<TPoint> stamp = PenStamp(w);
  for (Integer y = Thin.Y0; y < Thin.Y0 + Thin.H; ++y)
    for (Integer x = Thin.X0; x < Thin.X0 + Thin.W; ++x)
      if (Thin.V[Thin.Index(x, y)] == inkPen)
        for (const TPoint& o : stamp) M.Set(x + o.X, y + o.Y, inkPen);
}

bool TCanvasRaster::HatchBit(TBrushStyle Style, Integer x, Integer y) {
  const bool h = (y & 7) == 0, v = (x & 7) == 0, f = ((x - y) & 7) == 0, b = ((x + y) & 7) == 0;
  switch (Style) {
    case bsHorizontal:
      return h;
    case bsVertical:
      return v;
    case bsFDiagonal:
      return f;
    case bsBDiagonal:
      return b;
    case bsCross:
      return h || v;
    case bsDiagCross:
      return f || b;
    default:
      return true;
  }
}

std::uint32_t TCanvasRaster::Rop2(TPenMode Mode, std::uint32_t P, std::uint32_t D) {
  switch (Mode) {
    case pmBlack:
      return 0;
    case pmWhite:
      return ~0u;
    case pmNop:
      return D;
    case pmNot:
      return ~D;
    case pmCopy:
      return P;
    case pmNotCopy:
      return ~P;
    case pmMergePenNot:
      return P | ~D;
    case pmMaskPenNot:
      return P & ~D;
    case pmMergeNotPen:
      return ~P | D;
    case pmMaskNotPen:
      return ~P & D;
    case pmMerge:
      return P | D;
    case pmNotMerge:
      return ~(P | D);
    case pmMask:
      return P & D;
    case pmNotMask:
      return ~(P & D);
    case pmXor:
      return P ^ D;
    case pmNotXor:
      return ~(P ^ D);
  }
  return P;
}

std::uint32_t TCanvasRaster::Rop3(TCopyMode Mode, std::uint32_t P, std::uint32_t S,
                                  std::uint32_t D) {
  // Bit i of the operation's code byte is the result for pattern, source and destination
  // bits (i >> 2, (i >> 1) & 1, i & 1).
  const std::uint32_t code = (Mode >> 16) & 0xFF;
  std::uint32_t r = 0;
  for (int i = 0; i < 8; ++i)
    if ((code >> i) & 1) r |= ((i & 4) ? P : ~P) & ((i & 2) ? S : ~S) & ((i & 1) ? D : ~D);
  return r;
}

void TCanvasRaster::Paint(const Mask& M, bool UseRop2) const {
  const TPen& pen = *C.FPen;
  const TBrush& brush = *C.FBrush;
  TPenMode mode = UseRop2 ? pen.Mode() : pmCopy;
  std::uint32_t penRaw = B.Encode(ColorToRGB(pen.Color()));
  // Black and white are the colours, not all-zero and all-one bits, on indexed surfaces.
  if (mode == pmBlack || mode == pmWhite) {
    penRaw = B.Encode(mode == pmBlack ? clBlack : clWhite);
    mode = pmCopy;
  }
  const std::uint32_t brushRaw = B.Encode(ColorToRGB(brush.Color()));
  const std::uint32_t fillRaw =
      (UseRop2 && (pen.Mode() == pmBlack || pen.Mode() == pmWhite)) ? penRaw : brushRaw;
  for (Integer y = M.Y0; y < M.Y0 + M.H; ++y) {
    for (Integer x = M.X0; x < M.X0 + M.W; ++x) {
      const Byte ink = M.V[M.Index(x, y)];
      if (ink == inkNone) continue;
      std::uint32_t p;
      if (ink == inkPen) {
        p = penRaw;
      } else if (ink == inkGap) {
        p = brushRaw;
      } else {
        if (brush.Style() == bsClear || !HatchBit(brush.Style(), x, y)) continue;
        p = fillRaw;
      }
      const std::uint32_t d = B.ReadRaw(x, y);
      B.WriteRaw(x, y, Rop2(mode, p, d) & ValueMask);
    }
  }
}

}  // namespace kyt
