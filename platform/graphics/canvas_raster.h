// Internal building blocks of the canvas: a coverage mask over a device rectangle, the pixel
// rules of lines, pens and regions, and the raster operations. Not part of the public
// interface.
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/canvas_geometry.h"

namespace kyt {

namespace detail {
// Test hook: while a TCanvasPerPixel lives, the canvas draws through its plain per-pixel paths
// (a coverage mask painted pixel by pixel, every pixel through ReadRaw and WriteRaw), the
// reference its span paths are tested against. Create it on one thread while no other draws.
extern std::atomic<bool> CanvasPerPixel;
class TCanvasPerPixel {
 public:
  TCanvasPerPixel() noexcept : FPrevious(CanvasPerPixel.exchange(true)) {}
  ~TCanvasPerPixel() { CanvasPerPixel.store(FPrevious); }
  TCanvasPerPixel(const TCanvasPerPixel&) = delete;
  TCanvasPerPixel& operator=(const TCanvasPerPixel&) = delete;

 private:
  bool FPrevious;
};
inline bool PerPixel() {
  return CanvasPerPixel.load(std::memory_order_relaxed);
}

// One row of stored pixels, read and written as TBitmap::ReadRaw and WriteRaw do, without the
// format switch per pixel. TRowAny serves the formats below a byte per pixel.
static_assert(std::endian::native == std::endian::little);
struct TRow32 {
  Byte* Row;
  std::uint32_t Read(Integer x) const {
    std::uint32_t v;
    std::memcpy(&v, Row + 4 * static_cast<std::size_t>(x), 4);
    return v & 0xFFFFFFu;
  }
  void Write(Integer x, std::uint32_t Raw) const {
    const std::uint32_t v = Raw & 0xFFFFFFu;
    std::memcpy(Row + 4 * static_cast<std::size_t>(x), &v, 4);
  }
};
struct TRow24 {
  Byte* Row;
  std::uint32_t Read(Integer x) const {
    const Byte* p = Row + 3 * static_cast<std::size_t>(x);
    return p[0] | (p[1] << 8) | (p[2] << 16);
  }
  void Write(Integer x, std::uint32_t Raw) const {
    Byte* p = Row + 3 * static_cast<std::size_t>(x);
    p[0] = static_cast<Byte>(Raw);
    p[1] = static_cast<Byte>(Raw >> 8);
    p[2] = static_cast<Byte>(Raw >> 16);
  }
};
struct TRow16 {
  Byte* Row;
  std::uint32_t Read(Integer x) const {
    std::uint16_t v;
    std::memcpy(&v, Row + 2 * static_cast<std::size_t>(x), 2);
    return v;
  }
  void Write(Integer x, std::uint32_t Raw) const {
    const auto v = static_cast<std::uint16_t>(Raw);
    std::memcpy(Row + 2 * static_cast<std::size_t>(x), &v, 2);
  }
};
struct TRow8 {
  Byte* Row;
  std::uint32_t Read(Integer x) const { return Row[x]; }
  void Write(Integer x, std::uint32_t Raw) const { Row[x] = static_cast<Byte>(Raw); }
};
struct TRowAny {
  TBitmap* B;
  Integer Y;
  std::uint32_t Read(Integer x) const { return B->ReadRaw(x, Y); }
  void Write(Integer x, std::uint32_t Raw) const { B->WriteRaw(x, Y, Raw); }
};

// Calls F with a function that gives the row accessor of row y of B (the same accessor type
// for every row), so that a loop over several rows picks the format once.
template <typename F>
decltype(auto) WithRows(TBitmap& B, F&& f) {
  switch (B.PixelFormat()) {
    case pf1bit:
    case pf4bit:
      return f([&B](Integer y) { return TRowAny{&B, y}; });
    case pf8bit:
      return f([&B](Integer y) { return TRow8{B.ScanLine(y)}; });
    case pf15bit:
    case pf16bit:
      return f([&B](Integer y) { return TRow16{B.ScanLine(y)}; });
    case pf24bit:
      return f([&B](Integer y) { return TRow24{B.ScanLine(y)}; });
    default:
      return f([&B](Integer y) { return TRow32{B.ScanLine(y)}; });
  }
}

// Calls F with the row accessor of row y of B (0 <= y < Height).
template <typename F>
decltype(auto) WithRow(TBitmap& B, Integer y, F&& f) {
  return WithRows(B, [&](const auto& row) -> decltype(auto) { return f(row(y)); });
}

// Writes Raw (already within the format's bits) to pixels x0 .. x1-1 of a row.
template <typename Row>
void FillRow(const Row& r, Integer x0, Integer x1, std::uint32_t Raw) {
  for (Integer x = x0; x < x1; ++x) r.Write(x, Raw);
}
inline void FillRow(const TRow32& r, Integer x0, Integer x1, std::uint32_t Raw) {
  using U32 = std::uint32_t __attribute__((may_alias));
  U32* p = reinterpret_cast<U32*>(r.Row) + x0;
  const std::uint32_t v = Raw & 0xFFFFFFu;
  for (Integer n = x1 - x0; n > 0; --n) *p++ = v;
}
inline void FillRow(const TRow8& r, Integer x0, Integer x1, std::uint32_t Raw) {
  if (x1 > x0) std::memset(r.Row + x0, static_cast<Byte>(Raw), static_cast<std::size_t>(x1 - x0));
}

// Sets pixels x0 .. x1-1 of a row to ((D and Keep) xor Flip) and Mask, D the stored value.
template <typename Row>
void CombineRow(const Row& r, Integer x0, Integer x1, std::uint32_t Keep, std::uint32_t Flip,
                std::uint32_t Mask) {
  for (Integer x = x0; x < x1; ++x) r.Write(x, ((r.Read(x) & Keep) ^ Flip) & Mask);
}
inline void CombineRow(const TRow32& r, Integer x0, Integer x1, std::uint32_t Keep,
                       std::uint32_t Flip, std::uint32_t Mask) {
  using U32 = std::uint32_t __attribute__((may_alias));
  U32* p = reinterpret_cast<U32*>(r.Row) + x0;
  const std::uint32_t m = Mask & 0xFFFFFFu;
  for (Integer n = x1 - x0; n > 0; --n, ++p) *p = ((*p & Keep) ^ Flip) & m;
}
}  // namespace detail

// What a mask cell asks for; a higher value wins when a cell is set twice.
enum TMaskInk : Byte { inkNone = 0, inkFill = 1, inkGap = 2, inkPen = 3 };

class TCanvasRaster {
 public:
  explicit TCanvasRaster(const TCanvas& Canvas);

  // The device rectangle a Mask covers.
  struct CellBox {
    Integer X0 = 0, Y0 = 0, W = 0, H = 0;
  };
  struct Mask : CellBox {
    std::vector<Byte> V;
    bool Contains(Integer x, Integer y) const {
      return x >= X0 && y >= Y0 && x < X0 + W && y < Y0 + H;
    }
    Byte Get(Integer x, Integer y) const { return Contains(x, y) ? V[Index(x, y)] : Byte{0}; }
    void Set(Integer x, Integer y, Byte ink) {
      if (!Contains(x, y)) return;
      Byte& c = V[Index(x, y)];
      if (ink > c) c = ink;
    }
    std::size_t Index(Integer x, Integer y) const {
      return static_cast<std::size_t>(y - Y0) * static_cast<std::size_t>(W) +
             static_cast<std::size_t>(x - X0);
    }
  };

  // The device rectangle Box intersected with the clip.
  CellBox ClippedBox(const detail::TDevRect& Box) const;
  // Mask over the device rectangle Box intersected with the clip.
  Mask MakeMask(const detail::TDevRect& Box) const;
  // Device rectangle covering a shape box plus the pen's reach.
  detail::TDevRect PenBox(const detail::TDevRect& Box) const;

  // Sets the cells x0 .. x1-1 of row y of M (clipped to the mask) to at least Ink.
  static void SetRun(Mask& M, Int64 y, Int64 x0, Int64 x1, Byte Ink);

  // The pixels of a line from (x0, y0) to (x1, y1), end point excluded unless IncludeEnd, that
  // lie inside Limit; Step(x, y, k) receives each and its step number k along the major axis,
  // in order. Only the steps inside Limit are visited.
  template <typename F>
  static void LinePixels(Int64 x0, Int64 y0, Int64 x1, Int64 y1, bool IncludeEnd,
                         const TRect& Limit, F&& Step);
  // The inks along the path of a pen of width 1: the pen on its pattern's dashes, inkGap (the
  // brush colour) in the gaps while the brush is solid, inkNone in them otherwise.
  class StrokeInks {
   public:
    explicit StrokeInks(const TCanvas& C);
    // The ink at step Pos along the path (steps along the major axis of each segment).
    Byte At(Int64 Pos) const;

   private:
    const Integer* FRuns = nullptr;  // alternating on and off runs, starting with on
    int FCount = 0;
    Integer FTotal = 0;  // 0 for a solid pen
    bool FOpaqueGaps = false;
  };
  // Strokes a path with the pen into M (device points). Closed paths return to the first
  // point; open paths leave out the last point (unless the pen is wide). A wide pen covers the
  // capsules of its segments (PenCapsule).
  void StrokePath(Mask& M, const std::vector<detail::TDevPoint>& Pts, bool Closed) const;
  // The wide pen's part of StrokePath (a pen wider than 1).
  template <typename M>
  static void StrokeWide(M& Cells, const std::vector<detail::TDevPoint>& Pts, bool Closed,
                         Int64 Width);
  // The pixels a pen of width Width covers along the segment from the path pixel a to b: those
  // within Width / 2 of the segment between the pen's centres (PenCentre) at a and b.
  static detail::TCapsule PenCapsule(detail::TDevPoint a, detail::TDevPoint b, Int64 Width);
  // Each(y, run) for C's rows y0 .. y1-1, worked in blocks of rows.
  template <typename F>
  static void ForCapsuleRows(const detail::TCapsule& C, Int64 y0, Int64 y1, F&& Each);
  // Marks C's pixels in M with Ink, row by row.
  template <typename M>
  static void SetCapsule(M& Cells, const detail::TCapsule& C, Byte Ink);

  // The stored colours and the raster operation that Paint and PaintSpan write the inks with.
  struct Inks {
    TPenMode Mode;
    std::uint32_t PenRaw, BrushRaw, FillRaw;
    TBrushStyle BrushStyle;
  };
  Inks InksOf(bool UseRop2) const;

  // With the pen value P fixed, each bit of Rop2(Mode, P, D) is 0, 1, D's bit or its inverse:
  // the result is ((D and Keep) xor Flip), both within ValueMask.
  struct RopBits {
    std::uint32_t Keep, Flip;
  };
  RopBits BitsOf(TPenMode Mode, std::uint32_t P) const;

  // Combines the mask with the surface: inkPen cells with the pen colour, inkGap cells with
  // the brush colour, inkFill cells with the brush (its hatch pattern), all through the
  // pen mode unless UseRop2 is false. Runs of one ink are written as spans.
  void Paint(const Mask& M, bool UseRop2 = true) const;
  // A wide pen's shape painted row by row without a mask, each pixel once, as Paint paints a
  // mask of the same cells: the pen's pixels are the union of the capsules Caps and of the runs
  // More(y, Pen, Fill) adds to Pen; the brush's are the runs it puts in Fill (sorted and
  // disjoint) less the pen's. Rows y0 .. y1-1 within the clip; work follows those rows and the
  // runs, memory a block of rows of the capsules that reach them.
  using RowInks =
      std::function<void(Int64 y, std::vector<detail::TRun>& Pen, std::vector<detail::TRun>& Fill)>;
  void PaintRows(const std::vector<detail::TCapsule>& Caps, Int64 y0, Int64 y1,
                 const RowInks& More) const;
  // The capsules of a wide pen along a path: one a segment (back to the first point when
  // Closed), a disc for a single point.
  static std::vector<detail::TCapsule> PathCapsules(const std::vector<detail::TDevPoint>& Pts,
                                                    bool Closed, Int64 Width);
  // Fills the device rectangle D (normalized, cut to the clip) with the brush, as Paint of a
  // mask of inkFill cells without the pen mode does.
  void FillRect(const TRect& D) const;
  // Writes Ink to the device pixels x0 .. x1-1 of row y (inside the clip) as Paint does.
  void PaintSpan(const Inks& I, Integer y, Integer x0, Integer x1, Byte Ink) const;

  // Raster operations on stored pixel values.
  static std::uint32_t Rop2(TPenMode Mode, std::uint32_t P, std::uint32_t D);
  static std::uint32_t Rop3(TCopyMode Mode, std::uint32_t P, std::uint32_t S, std::uint32_t D);
  static bool HatchBit(TBrushStyle Style, Integer x, Integer y);

  // The plain form of Paint: every cell on its own (the reference of the span paths).
  void PaintPerPixel(const Mask& M, bool UseRop2) const;

  const TCanvas& C;
  TBitmap& B;
  TRect Clip;               // device, within the surface
  std::uint32_t ValueMask;  // bits a stored pixel has
};

// Inline: the span painters call them once a span.
inline std::uint32_t TCanvasRaster::Rop2(TPenMode Mode, std::uint32_t P, std::uint32_t D) {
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

inline TCanvasRaster::RopBits TCanvasRaster::BitsOf(TPenMode Mode, std::uint32_t P) const {
  const std::uint32_t flip = Rop2(Mode, P, 0) & ValueMask;
  return {(Rop2(Mode, P, ~0u) & ValueMask) ^ flip, flip};
}

template <typename M>
void TCanvasRaster::SetCapsule(M& Cells, const detail::TCapsule& C, Byte Ink) {
  const Int64 y0 = std::max<Int64>(C.Top(), Cells.Y0),
              y1 = std::min<Int64>(C.Bottom(), Int64{Cells.Y0} + Cells.H);
  if (y0 >= y1) return;
  detail::CountWork(static_cast<std::uint64_t>(y1 - y0));
  ForCapsuleRows(C, y0, y1, [&](Int64 y, detail::TRun r) { SetRun(Cells, y, r.A, r.B, Ink); });
}

template <typename F>
void TCanvasRaster::ForCapsuleRows(const detail::TCapsule& C, Int64 y0, Int64 y1, F&& Each) {
  constexpr Int64 kChunk = 64;
  detail::TRun runs[kChunk];
  for (Int64 y = y0; y < y1; y += kChunk) {
    const Int64 n = std::min(kChunk, y1 - y);
    C.Rows(y, y + n, runs);
    for (Int64 k = 0; k < n; ++k) Each(y + k, runs[k]);
  }
}

template <typename M>
void TCanvasRaster::StrokeWide(M& Cells, const std::vector<detail::TDevPoint>& Pts, bool Closed,
                               Int64 Width) {
  for (const detail::TCapsule& c : PathCapsules(Pts, Closed, Width)) SetCapsule(Cells, c, inkPen);
}

template <typename F>
void TCanvasRaster::LinePixels(Int64 x0, Int64 y0, Int64 x1, Int64 y1, bool IncludeEnd,
                               const TRect& Limit, F&& Step) {
  using detail::CeilDiv;
  using detail::Int128;
  const Int64 dx = x1 - x0, dy = y1 - y0;
  const Int64 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const Int64 sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const Int64 n = std::max(adx, ady);
  if (Limit.Left >= Limit.Right || Limit.Top >= Limit.Bottom) return;
  if (n == 0) {
    if (IncludeEnd && x0 >= Limit.Left && x0 < Limit.Right && y0 >= Limit.Top && y0 < Limit.Bottom)
      Step(static_cast<Integer>(x0), static_cast<Integer>(y0), Int64{0});
    return;
  }
  const bool xMajor = adx >= ady;
  const Int64 major0 = xMajor ? x0 : y0, smaj = xMajor ? sx : sy;
  const Int64 minor0 = xMajor ? y0 : x0, smin = xMajor ? sy : sx;
  const Int64 dMaj = xMajor ? adx : ady, dMin = xMajor ? ady : adx;
  Int64 kFrom = 0, kTo = IncludeEnd ? n : n - 1;
  // The steps whose major coordinate lies within the limit.
  auto within = [&](Int64 start, Int64 sign, Int64 lo, Int64 hi) {
    if (sign > 0) {
      kFrom = std::max(kFrom, lo - start);
      kTo = std::min(kTo, hi - start);
    } else {
      kFrom = std::max(kFrom, start - hi);
      kTo = std::min(kTo, start - lo);
    }
  };
  within(major0, smaj, xMajor ? Limit.Left : Limit.Top, (xMajor ? Limit.Right : Limit.Bottom) - 1);
  // The minor offset of step k is m(k) = (2 k dMin + dMaj) div (2 dMaj), rounded half up; the
  // steps with m(k) in mlo .. mhi are k >= ceil((2 mlo - 1) dMaj / (2 dMin)) and
  // k < ceil((2 mhi + 1) dMaj / (2 dMin)).
  {
    const Int64 lo = xMajor ? Limit.Top : Limit.Left,
                hi = (xMajor ? Limit.Bottom : Limit.Right) - 1;
    const Int64 mlo = smin > 0 ? lo - minor0 : minor0 - hi,
                mhi = smin > 0 ? hi - minor0 : minor0 - lo;
    if (mhi < 0) return;
    if (dMin == 0) {
      if (mlo > 0) return;
    } else {
      const Int128 den = 2 * Int128{dMin};
      if (mlo > 0)
        kFrom = std::max<Int64>(kFrom, static_cast<Int64>(std::min<Int128>(
                                           CeilDiv((2 * Int128{mlo} - 1) * dMaj, den), n + 1)));
      kTo = std::min<Int64>(kTo, static_cast<Int64>(std::min<Int128>(
                                     CeilDiv((2 * Int128{mhi} + 1) * dMaj, den) - 1, n + 1)));
    }
  }
  if (kFrom > kTo) return;
  detail::CountWork(static_cast<std::uint64_t>(kTo - kFrom + 1));
  // The minor coordinate is the major step scaled and rounded half up, carried from step to
  // step as quotient and remainder (one division per line; 128 bits where far-away steps need
  // them).
  const Int64 den = 2 * dMaj, inc = 2 * dMin;
  const Int128 num0 = static_cast<Int128>(2 * kFrom) * dMin + dMaj;
  Int64 minor = static_cast<Int64>(num0 / den), rem = static_cast<Int64>(num0 % den);
  for (Int64 k = kFrom; k <= kTo; ++k) {
    const Int64 x = xMajor ? x0 + sx * k : x0 + sx * minor;
    const Int64 y = xMajor ? y0 + sy * minor : y0 + sy * k;
    Step(static_cast<Integer>(x), static_cast<Integer>(y), k);
    rem += inc;  // dMin <= dMaj: at most one carry
    if (rem >= den) {
      rem -= den;
      ++minor;
    }
  }
}

// Device rectangle with Left <= Right and Top <= Bottom.
TRect NormalizedRect(TRect R);
// The common part of two rectangles (empty, at a's corner side, when they do not meet).
TRect IntersectRect(const TRect& a, const TRect& b);

// A point and a rectangle in the canvas's coordinates moved to device coordinates (by the
// origin), in 64 bits.
inline detail::TDevPoint DevicePoint(const TCanvas& c, Integer x, Integer y) {
  const TPoint o = c.Origin();
  return {Int64{x} + o.X, Int64{y} + o.Y};
}
inline detail::TDevRect DeviceRect(const TCanvas& c, const TRect& R) {
  const TPoint o = c.Origin();
  return {Int64{R.Left} + o.X, Int64{R.Top} + o.Y, Int64{R.Right} + o.X, Int64{R.Bottom} + o.Y};
}

// Fore laid over Back with coverage Alpha (0 = Back only, 255 = Fore only), rounded per channel.
inline TColor BlendColor(TColor Fore, TColor Back, Integer Alpha) {
  auto mix = [Alpha](Integer f, Integer b) { return (f * Alpha + b * (255 - Alpha) + 127) / 255; };
  return RGB(mix(GetRValue(Fore), GetRValue(Back)), mix(GetGValue(Fore), GetGValue(Back)),
             mix(GetBValue(Fore), GetBValue(Back)));
}

// Runs one drawing step between the canvas's OnChanging and OnChange and the surface's change
// notification; raises EInvalidOperation when the canvas has no surface.
template <typename F>
void CanvasDrawing(TCanvas& c, F&& f) {
  TBitmap* t = c.Target();
  if (t == nullptr) throw EInvalidOperation(u"Canvas does not allow drawing");
  if (c.OnChanging) c.OnChanging(&c);
  f();
  if (c.OnChange) c.OnChange(&c);
  t->NotifyDrawn();
}

}  // namespace kyt
