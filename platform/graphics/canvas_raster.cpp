/*
 * Turns shapes into stored pixels of the surface. A shape takes one of two ways: it is marked as
 * inks in a mask cut to the clip, which Paint then splits into runs of one ink, or, for wide pens,
 * it stays a list of capsules whose runs PaintRows merges row by row without a mask. Both ways end
 * in PaintSpan, which applies the pen mode and the brush's hatch with the colours that InksOf
 * encoded beforehand. While CanvasPerPixel is set, Paint and FillRect go through PaintPerPixel
 * instead, which has to give the same pixels.
 */
#include "platform/graphics/canvas_raster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kyt {

namespace detail {
// Off unless a TCanvasPerPixel lives. Paint and FillRect read it on each call; PaintRows does not
// look at it.
std::atomic<bool> CanvasPerPixel{false};
}  // namespace detail

TRect NormalizedRect(TRect R) {
  return detail::Normalized(R);
}

// Both rectangles must be normalized. Columns 0 .. 9 and 20 .. 29 give Left 20 and Right 10, and
// Right is then raised to 20, so the result is empty but never reversed.
TRect IntersectRect(const TRect& a, const TRect& b) {
  return detail::Intersect(a, b);
}

// The run tables are static, so FRuns stays valid after the constructor; FTotal is the sum of the
// runs and must be kept in step with them. Any style without a table leaves FTotal at 0, which At
// takes as a solid pen.
TCanvasRaster::StrokeInks::StrokeInks(const TCanvas& C) {
  static const Integer kDash[] = {18, 6}, kDot[] = {3, 3}, kDashDot[] = {9, 6, 3, 6},
                       kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (C.FPen->Style()) {
    case psDash:
      FRuns = kDash, FCount = 2, FTotal = 24;
      break;
    case psDot:
      FRuns = kDot, FCount = 2, FTotal = 6;
      break;
    case psDashDot:
      FRuns = kDashDot, FCount = 4, FTotal = 24;
      break;
    case psDashDotDot:
      FRuns = kDashDotDot, FCount = 6, FTotal = 24;
      break;
    default:
      break;
  }
  FOpaqueGaps = C.FBrush->Style() == bsSolid;
}

// Reduces Pos to one period and walks the runs; even indexes are dashes, odd ones gaps. With the
// dash-dot runs 9, 6, 3, 6, step 40 becomes 16, then 7 after the first run and 1 after the second,
// which lies in run 2: pen.
Byte TCanvasRaster::StrokeInks::At(Int64 Pos) const {
  if (FTotal == 0) return inkPen;
  Integer r = static_cast<Integer>(Pos % FTotal);
  for (int i = 0; i < FCount; ++i) {
    if (r < FRuns[i]) {
      if (i % 2 == 0) return inkPen;
      break;
    }
    r -= FRuns[i];
  }
  return FOpaqueGaps ? inkGap : inkNone;
}

TCanvasRaster::TCanvasRaster(const TCanvas& Canvas) : C(Canvas), B(Canvas.Surface()) {
  Clip = Rect(0, 0, B.Width(), B.Height());
  if (C.FHasClip) Clip = IntersectRect(Clip, C.FClip);
  const Integer bpp = B.BitsPerPixel();
  // The test for 24 bits and more also keeps the shift below the width of the type. A 4-bit
  // surface gets 15.
  ValueMask = bpp >= 24 ? 0xFFFFFFu : ((1u << bpp) - 1u);
  // A 15-bit pixel has one unused bit in its 16, which must not take part in raster operations.
  if (B.PixelFormat() == pf15bit) ValueMask = 0x7FFF;
}

TCanvasRaster::CellBox TCanvasRaster::ClippedBox(const detail::TDevRect& Box) const {
  const TRect r = detail::ClipTo(Box, Clip);
  return {r.Left, r.Top, r.Width(), r.Height()};
}

TCanvasRaster::Mask TCanvasRaster::MakeMask(const detail::TDevRect& Box) const {
  Mask m;
  static_cast<CellBox&>(m) = ClippedBox(Box);
  // The factors are widened before the product so that a large mask does not overflow Integer. A
  // box outside the clip gives no cells.
  const std::size_t cells = static_cast<std::size_t>(m.W) * static_cast<std::size_t>(m.H);
  detail::CountWork(cells);
  m.V.assign(cells, 0);
  return m;
}

detail::TDevRect TCanvasRaster::PenBox(const detail::TDevRect& Box) const {
  const detail::TDevRect b = detail::Normalized(Box);
  // The whole width plus one on each side, more than the half width a pen reaches. The box is
  // normalized first, since growing a reversed one would shrink it.
  const Int64 w = Int64{C.FPen->Width()} + 1;
  return {b.Left - w, b.Top - w, b.Right + w, b.Bottom + w};
}

// Takes path pixels and returns doubled coordinates: pixel (5, 5) is centred at (11, 11) for width
// 3 and at (10, 10) for width 4.
detail::TCapsule TCanvasRaster::PenCapsule(detail::TDevPoint a, detail::TDevPoint b, Int64 Width) {
  return {detail::PenCentre(a.X, a.Y, Width), detail::PenCentre(b.X, b.Y, Width), Width};
}

void TCanvasRaster::StrokePath(Mask& M, const std::vector<detail::TDevPoint>& Pts,
                               bool Closed) const {
  const TPen& pen = *C.FPen;
  // The empty path has to leave here, as Pts.size() - 1 below would wrap around.
  if (pen.Style() == psClear || Pts.empty()) return;
  const Int64 w = pen.Width();
  // Wide pens are drawn solid: the dash pattern applies to width 1 only.
  if (w > 1) return StrokeWide(M, Pts, Closed, w);
  const std::size_t segs = Closed ? Pts.size() : Pts.size() - 1;
  const TRect limit{M.X0, M.Y0, M.X0 + M.W, M.Y0 + M.H};
  const StrokeInks inks(C);
  Int64 pos = 0;
  for (std::size_t i = 0; i < segs; ++i) {
    const detail::TDevPoint a = Pts[i], b = Pts[(i + 1) % Pts.size()];
    // The end point is left out because the next segment starts on it. Steps cut off by the limit
    // still count in k, so clipping does not shift the dashes.
    LinePixels(a.X, a.Y, b.X, b.Y, false, limit, [&](Integer x, Integer y, Int64 k) {
      const Byte ink = inks.At(pos + k);
      if (ink != inkNone) M.Set(x, y, ink);
    });
    // Carries the pattern across corners by the steps of the major axis: a segment from (0, 0) to
    // (10, 4) advances it by 10.
    pos += std::max(std::abs(b.X - a.X), std::abs(b.Y - a.Y));
  }
}

// Works on device coordinates, so the hatches of neighbouring shapes line up. Styles without
// lines, bsClear among them, give true; callers must deal with bsClear first.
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

std::uint32_t TCanvasRaster::Rop3(TCopyMode Mode, std::uint32_t P, std::uint32_t S,
                                  std::uint32_t D) {
  // Bit i of the operation's code byte is the result for pattern, source and destination
  // bits (i >> 2, (i >> 1) & 1, i & 1).
  const std::uint32_t code = (Mode >> 16) & 0xFF;
  // Each set bit of the code adds the bit positions where P, S and D have that combination. Code
  // 0xCC sets bits 2, 3, 6 and 7, exactly those with the source bit on, so the result is S. The
  // inversions work on all 32 bits, so the result may exceed the format's bits.
  std::uint32_t r = 0;
  for (int i = 0; i < 8; ++i)
    if ((code >> i) & 1) r |= ((i & 4) ? P : ~P) & ((i & 2) ? S : ~S) & ((i & 1) ? D : ~D);
  return r;
}

TCanvasRaster::Inks TCanvasRaster::InksOf(bool UseRop2) const {
  const TPen& pen = *C.FPen;
  const TBrush& brush = *C.FBrush;
  Inks I{};
  I.Mode = UseRop2 ? pen.Mode() : pmCopy;
  I.PenRaw = B.Encode(ColorToRGB(pen.Color()));
  // Black and white are the colours, not all-zero and all-one bits, on indexed surfaces.
  if (I.Mode == pmBlack || I.Mode == pmWhite) {
    I.PenRaw = B.Encode(I.Mode == pmBlack ? clBlack : clWhite);
    I.Mode = pmCopy;
  }
  I.BrushRaw = B.Encode(ColorToRGB(brush.Color()));
  // Asks the pen for its mode again because I.Mode has already become pmCopy for black and white.
  I.FillRaw = (UseRop2 && (pen.Mode() == pmBlack || pen.Mode() == pmWhite)) ? I.PenRaw : I.BrushRaw;
  I.BrushStyle = brush.Style();
  return I;
}

// Clamps in 64 bits before narrowing to Integer, so far-off runs are cut rather than wrapped.
// Taking the larger ink makes the order of calls irrelevant: a fill set after the pen does not
// cover it.
void TCanvasRaster::SetRun(Mask& M, Int64 y, Int64 x0, Int64 x1, Byte Ink) {
  if (y < M.Y0 || y >= Int64{M.Y0} + M.H) return;
  x0 = std::max<Int64>(x0, M.X0);
  x1 = std::min<Int64>(x1, Int64{M.X0} + M.W);
  if (x1 <= x0) return;
  Byte* c = M.V.data() + M.Index(static_cast<Integer>(x0), static_cast<Integer>(y));
  for (Int64 n = x1 - x0; n > 0; --n, ++c) *c = std::max(*c, Ink);
}

std::vector<detail::TCapsule> TCanvasRaster::PathCapsules(const std::vector<detail::TDevPoint>& Pts,
                                                          bool Closed, Int64 Width) {
  std::vector<detail::TCapsule> caps;
  if (Pts.empty()) return caps;
  const std::size_t segs = Closed ? Pts.size() : Pts.size() - 1;
  for (std::size_t i = 0; i < segs; ++i)
    caps.push_back(PenCapsule(Pts[i], Pts[(i + 1) % Pts.size()], Width));
  // Reached by an open path of one point. A closed one already got a capsule from the point to
  // itself.
  if (segs == 0) caps.push_back(PenCapsule(Pts[0], Pts[0], Width));
  return caps;
}

void TCanvasRaster::PaintRows(const std::vector<detail::TCapsule>& Caps, Int64 y0, Int64 y1,
                              const RowInks& More) const {
  using detail::TRun;
  y0 = std::max<Int64>(y0, Clip.Top);
  y1 = std::min<Int64>(y1, Clip.Bottom);
  if (y0 >= y1 || Clip.Left >= Clip.Right) return;
  detail::CountWork(static_cast<std::uint64_t>(y1 - y0));
  // The capsules by their first row; those that reach a block of rows give their runs of the
  // block at once (Rows carries them from row to row).
  struct Reach {
    Int64 Top, Bottom;
    std::size_t Index;
  };
  std::vector<Reach> order;
  order.reserve(Caps.size());
  for (std::size_t i = 0; i < Caps.size(); ++i)
    order.push_back({Caps[i].Top(), Caps[i].Bottom(), i});
  // Sorted by first row, the capsules can be taken up by one index that only moves forward.
  std::sort(order.begin(), order.end(),
            [](const Reach& a, const Reach& b) { return a.Top < b.Top; });
  constexpr Int64 kBlock = 64;
  std::vector<Reach> active;
  std::vector<TRun> block, pen, fill;
  const Inks I = InksOf(true);
  std::size_t next = 0;
  for (Int64 ys = y0; ys < y1; ys += kBlock) {
    const Int64 ye = std::min(y1, ys + kBlock);
    std::erase_if(active, [&](const Reach& a) { return a.Bottom <= ys; });
    // Takes up the capsules that start before the block ends; those that ended above it, such as
    // ones above the clip, are passed over for good.
    for (; next < order.size() && order[next].Top < ye; ++next)
      if (order[next].Bottom > ys) active.push_back(order[next]);
    // Each active capsule owns kBlock slots, reset to empty runs so that rows it does not reach
    // add nothing. With ys = 100, a capsule starting at row 110 fills its slots from 10 on.
    block.assign(active.size() * static_cast<std::size_t>(kBlock), TRun{});
    for (std::size_t k = 0; k < active.size(); ++k) {
      const Int64 a = std::max(ys, active[k].Top), b = std::min(ye, active[k].Bottom);
      if (a >= b) continue;
      detail::CountWork(static_cast<std::uint64_t>(b - a));
      Caps[active[k].Index].Rows(a, b, block.data() + k * kBlock + (a - ys));
    }
    for (Int64 y = ys; y < ye; ++y) {
      pen.clear();
      fill.clear();
      for (std::size_t k = 0; k < active.size(); ++k) {
        const TRun& run = block[k * kBlock + static_cast<std::size_t>(y - ys)];
        if (!run.Empty()) pen.push_back(run);
      }
      if (More) More(y, pen, fill);
      // The pen's runs merged (each pixel once), then the brush's gaps between them.
      std::sort(pen.begin(), pen.end(), [](const TRun& a, const TRun& b) { return a.A < b.A; });
      std::size_t f = 0;
      // The column up to which the pen has covered the row; the brush resumes from there.
      Int64 filledTo = std::numeric_limits<Int64>::min();
      auto paint = [&](Int64 a, Int64 b, Byte ink) {
        a = std::max<Int64>(a, Clip.Left);
        b = std::min<Int64>(b, Clip.Right);
        if (a < b)
          PaintSpan(I, static_cast<Integer>(y), static_cast<Integer>(a), static_cast<Integer>(b),
                    ink);
      };
      // The brush's runs up to column Limit, less the pen's.
      auto fillTo = [&](Int64 Limit) {
        for (; f < fill.size() && fill[f].A < Limit; ++f) {
          paint(std::max(fill[f].A, filledTo), std::min(fill[f].B, Limit), inkFill);
          if (fill[f].B > Limit) break;
        }
      };
      // Overlapping or touching runs join before painting: 2 .. 5 and 5 .. 8 become 2 .. 8.
      // Writing a pixel twice would show in modes such as pmXor, where the second write undoes the
      // first.
      for (std::size_t i = 0; i < pen.size();) {
        const Int64 a = pen[i].A;
        Int64 b = pen[i].B;
        for (++i; i < pen.size() && pen[i].A <= b; ++i) b = std::max(b, pen[i].B);
        fillTo(a);
        paint(a, b, inkPen);
        // A brush run reaching past the pen stays current and continues here. For a fill of 0 ..
        // 19 and a pen of 5 .. 7, the row is painted as fill 0 .. 4, pen 5 .. 7, fill 8 .. 19.
        filledTo = b;
        while (f < fill.size() && fill[f].B <= b) ++f;
      }
      fillTo(std::numeric_limits<Int64>::max());
    }
  }
}

// Does no clipping of its own: the caller must pass a row and columns inside Clip.
void TCanvasRaster::PaintSpan(const Inks& I, Integer y, Integer x0, Integer x1, Byte Ink) const {
  if (Ink == inkNone || x1 <= x0) return;
  std::uint32_t p = I.PenRaw;
  bool hatch = false;
  if (Ink == inkGap) {
    p = I.BrushRaw;
  } else if (Ink == inkFill) {
    if (I.BrushStyle == bsClear) return;
    hatch = I.BrushStyle != bsSolid;
    p = I.FillRaw;
  }
  const std::uint32_t vm = ValueMask;
  // For pmXor with p = 0x0F on 8 bits, Keep is 0xFF and Flip 0x0F. For pmCopy Keep is 0 and Flip
  // is p, so the old pixels need not be read.
  const RopBits bits = BitsOf(I.Mode, p);
  const std::uint32_t keep = bits.Keep, flip = bits.Flip;
  detail::WithRow(B, y, [&](const auto& row) {
    if (hatch) {
      // Pixels between the hatch lines are not written, so the surface shows through.
      for (Integer x = x0; x < x1; ++x)
        if (HatchBit(I.BrushStyle, x, y)) row.Write(x, ((row.Read(x) & keep) ^ flip) & vm);
    } else if (keep == 0) {
      // The result does not depend on the pixel: one value for the whole span.
      detail::FillRow(row, x0, x1, flip);
    } else {
      detail::CombineRow(row, x0, x1, keep, flip, vm);
    }
  });
}

void TCanvasRaster::FillRect(const TRect& D) const {
  if (detail::PerPixel()) {
    Mask m = MakeMask(detail::TDevRect::Of(D));
    std::fill(m.V.begin(), m.V.end(), Byte{inkFill});
    return PaintPerPixel(m, false);
  }
  // Normalized before the intersection, which relies on ordered sides.
  const TRect a = IntersectRect(NormalizedRect(D), Clip);
  if (a.Right <= a.Left) return;
  const Inks I = InksOf(false);
  for (Integer y = a.Top; y < a.Bottom; ++y) PaintSpan(I, y, a.Left, a.Right, inkFill);
}

void TCanvasRaster::Paint(const Mask& M, bool UseRop2) const {
  if (detail::PerPixel()) return PaintPerPixel(M, UseRop2);
  const Inks I = InksOf(UseRop2);
  for (Integer j = 0; j < M.H; ++j) {
    const Byte* v = M.V.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(M.W);
    Integer i = 0;
    while (i < M.W) {
      const Byte ink = v[i];
      Integer e = i + 1;
      // Eight cells at a time while they all hold the ink.
      const std::uint64_t all = 0x0101010101010101ull * ink;
      for (std::uint64_t w; e + 8 <= M.W; e += 8) {
        std::memcpy(&w, v + e, 8);
        if (w != all) break;
      }
      while (e < M.W && v[e] == ink) ++e;
      if (ink != inkNone) PaintSpan(I, M.Y0 + j, M.X0 + i, M.X0 + e, ink);
      i = e;
    }
  }
}

// Repeats the choice of colours made by InksOf and PaintSpan instead of calling them, so a change
// to those rules must be made here as well, or the two paths draw different pixels.
void TCanvasRaster::PaintPerPixel(const Mask& M, bool UseRop2) const {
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
        // bsClear needs its own test, as HatchBit returns true for it.
        if (brush.Style() == bsClear || !HatchBit(brush.Style(), x, y)) continue;
        p = fillRaw;
      }
      const std::uint32_t d = B.ReadRaw(x, y);
      // The mask drops the high bits that inversions set: pmNot on a 4-bit value 5 stores 10.
      B.WriteRaw(x, y, Rop2(mode, p, d) & ValueMask);
    }
  }
}

}  // namespace kyt
