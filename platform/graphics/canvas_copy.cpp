// Copying and resampling images onto the canvas.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/canvas_raster.h"

namespace kyt {

namespace {
// Source interval [a, b) that dest pixel i of n covers, for a source span of m pixels.
struct Span {
  double a, b;
};
Span Cover(Int64 i, Int64 n, Int64 m) {
  return {double(i) * double(m) / double(n), double(i + 1) * double(m) / double(n)};
}

// The source offset (from the source rectangle's start) of the nearest pixel of destination
// pixel i of n, for a source span of m pixels: the one under the centre of the covered
// interval.
Int64 Nearest(Int64 i, Int64 n, Int64 m) {
  // In 64 bits while the product fits (every ordinary picture), else in 128.
  Int64 p = 0;
  if (!__builtin_mul_overflow(2 * i + 1, m, &p)) return p / (2 * n);
  return static_cast<Int64>((2 * detail::Int128{i} + 1) * m / (2 * detail::Int128{n}));
}

// The source offsets (from the source rectangle's start Start) that a cover reads, cut to the
// source bitmap's Size pixels: the others lie outside it and are passed over anyway.
struct Covered {
  Int64 Lo, Hi;
};
Covered CoveredPixels(const Span& c, Int64 Start, Integer Size) {
  const Int64 lo = static_cast<Int64>(std::floor(c.a));
  const Int64 hi = std::max(lo + 1, static_cast<Int64>(std::ceil(c.b)));
  const Int64 l = std::clamp(lo, -Start, Size - Start);
  return {l, std::clamp(hi, l, Size - Start)};
}

// The raster operation of a copy mode for one pattern value P, as four masks of the minterms
// of source and destination: bit i of the mode's code byte is the result for pattern, source
// and destination bits (i >> 2, (i >> 1) & 1, i & 1), so with P fixed the terms i and i + 4
// merge into one mask per source and destination pair. The same bits as Rop3, term by term.
struct Rop3Terms {
  std::uint32_t M[4];  // for (S, D) = (0, 0), (0, 1), (1, 0), (1, 1)
  bool ReadsDest, SourceOnly;
  Rop3Terms(TCopyMode Mode, std::uint32_t P) {
    const std::uint32_t code = (Mode >> 16) & 0xFF;
    for (int j = 0; j < 4; ++j)
      M[j] = (((code >> j) & 1) ? ~P : 0u) | (((code >> (j + 4)) & 1) ? P : 0u);
    // The result ignores D when the terms for D = 0 and D = 1 agree.
    ReadsDest = M[0] != M[1] || M[2] != M[3];
    SourceOnly = code == 0xCC;
  }
  std::uint32_t operator()(std::uint32_t S, std::uint32_t D) const {
    return (M[3] & S & D) | (M[2] & S & ~D) | (M[1] & ~S & D) | (M[0] & ~S & ~D);
  }
};

// Whether the format stores the RGB value itself (Decode then Encode gives the stored value).
bool DirectColor(const TBitmap& b) {
  const TPixelFormat f = b.PixelFormat();
  return f == pf24bit || f == pf32bit || f == pfDevice || f == pfCustom;
}

// The source column (or row) that each destination column of the area takes: the nearest
// one, -1 outside the source bitmap. Also the covered interval, for averaging.
// For averaging, the covered source columns Lo .. Hi-1 (relative to the source rectangle) and
// the covered part of each (Weights from WeightAt on).
struct Axis {
  std::vector<Integer> Near;
  std::vector<Int64> Lo, Hi;
  std::vector<std::size_t> WeightAt;
  std::vector<double> Weights;
  Axis(Integer from, Integer to, Int64 dStart, Int64 dn, Int64 sStart, Int64 sn, bool flip,
       Integer srcSize, bool Average) {
    detail::CountWork(static_cast<std::uint64_t>(to - from));
    Near.reserve(static_cast<std::size_t>(to - from));
    // Nearest(i, dn, sn) = floor((2 i + 1) sn / (2 dn)) carried from column to column as
    // quotient q and remainder rem: the numerator moves by 2 sn a column (one division per
    // axis, not per column).
    const Int64 den = 2 * dn, stepQ = 2 * sn / den, stepR = 2 * sn % den;
    Int64 i = from - dStart;
    if (flip) i = dn - 1 - i;
    const detail::Int128 num0 = (2 * detail::Int128{i} + 1) * sn;
    Int64 q = static_cast<Int64>(num0 / den), rem = static_cast<Int64>(num0 % den);
    for (Integer v = from; v < to; ++v) {
      i = flip ? dn - 1 - (v - dStart) : v - dStart;
      const Int64 n = sStart + q;
      Near.push_back(n >= 0 && n < srcSize ? static_cast<Integer>(n) : -1);
      // To the next column: i + 1, or i - 1 when the axis is mirrored.
      if (flip) {
        q -= stepQ;
        rem -= stepR;
        if (rem < 0) rem += den, --q;
      } else {
        q += stepQ;
        rem += stepR;
        if (rem >= den) rem -= den, ++q;
      }
      if (!Average) continue;
      const Span c = Cover(i, dn, sn);
      const Covered k = CoveredPixels(c, sStart, srcSize);
      Lo.push_back(k.Lo);
      Hi.push_back(k.Hi);
      WeightAt.push_back(Weights.size());
      detail::CountWork(static_cast<std::uint64_t>(k.Hi - k.Lo));
      for (Int64 t = k.Lo; t < k.Hi; ++t)
        Weights.push_back(std::min(c.b, double(t) + 1.0) - std::max(c.a, double(t)));
    }
  }
};

// Combines N pixels of two 32-bit rows into the destination, D = Op(S, D) without the unused
// fourth byte, in a loop the compiler vectorises. The rows never overlap: a copy within one
// bitmap reads from a snapshot.
template <class Op>
void CombineRow32(const Byte* Src, Byte* Dst, Integer N, Op op) {
  using U32 = std::uint32_t __attribute__((may_alias));
  const U32* __restrict s = reinterpret_cast<const U32*>(Src);
  U32* __restrict d = reinterpret_cast<U32*>(Dst);
  for (Integer i = 0; i < N; ++i) d[i] = op(s[i], d[i]) & 0xFFFFFFu;
}

// One row of a raster operation between 32-bit rows: the common operations as their own
// loops, the others (those with the pattern) through the operation's terms in algebraic normal
// form, S a ^ D b ^ S D c ^ e, which holds the same bits as the four minterms.
void CombineRow32(const Rop3Terms& Rop, std::uint32_t Code, const Byte* Src, Byte* Dst, Integer N) {
  using U = std::uint32_t;
  switch (Code) {
    case 0xCC:  // cmSrcCopy
      return CombineRow32(Src, Dst, N, [](U S, U) { return S; });
    case 0x88:  // cmSrcAnd
      return CombineRow32(Src, Dst, N, [](U S, U D) { return S & D; });
    case 0xEE:  // cmSrcPaint
      return CombineRow32(Src, Dst, N, [](U S, U D) { return S | D; });
    case 0x66:  // cmSrcInvert
      return CombineRow32(Src, Dst, N, [](U S, U D) { return S ^ D; });
    case 0x44:  // cmSrcErase
      return CombineRow32(Src, Dst, N, [](U S, U D) { return S & ~D; });
    case 0x33:  // cmNotSrcCopy
      return CombineRow32(Src, Dst, N, [](U S, U) { return ~S; });
    case 0x11:  // cmNotSrcErase
      return CombineRow32(Src, Dst, N, [](U S, U D) { return ~(S | D); });
    case 0xBB:  // cmMergePaint
      return CombineRow32(Src, Dst, N, [](U S, U D) { return ~S | D; });
    case 0x55:  // cmDstInvert
      return CombineRow32(Src, Dst, N, [](U, U D) { return ~D; });
    default:
      break;
  }
  const U e = Rop.M[0], a = Rop.M[0] ^ Rop.M[2], b = Rop.M[0] ^ Rop.M[1],
          c = Rop.M[0] ^ Rop.M[1] ^ Rop.M[2] ^ Rop.M[3];
  CombineRow32(Src, Dst, N, [=](U S, U D) { return (S & a) ^ (D & b) ^ (S & D & c) ^ e; });
}

// Pixels x0 .. x1-1 of the destination row combined with pixels x0 + o .. x1-1 + o of the
// source row by the row loops of 32-bit rows; false (nothing done) for rows of other formats.
template <class In, class Out>
bool CombineRow32(const Rop3Terms&, std::uint32_t, const In&, const Out&, Integer, Integer,
                  Integer) {
  return false;
}
bool CombineRow32(const Rop3Terms& Rop, std::uint32_t Code, const detail::TRow32& In,
                  const detail::TRow32& Out, Integer x0, Integer x1, Integer o) {
  CombineRow32(Rop, Code, In.Row + 4 * static_cast<std::size_t>(x0 + o),
               Out.Row + 4 * static_cast<std::size_t>(x0), x1 - x0);
  return true;
}

// Pixels x0 .. x1-1 of a destination row from the source columns Near (indexed from x0, -1:
// outside the source, left as it is) of a source row that stores the same RGB values: the
// transparent colour passed over, the others combined by the raster operation. The flags are
// tested once a row, so that the loops hold no test but the column's.
template <class In, class Out>
void NearestRow(const In& in, const Out& out, const Integer* Near, Integer x0, Integer x1,
                const Rop3Terms& Rop, bool Transparent, TColor TransparentColor,
                std::uint32_t Mask) {
  const Integer* near = Near - x0;
  if (Transparent) {
    for (Integer x = x0; x < x1; ++x) {
      if (near[x] < 0) continue;
      const std::uint32_t raw = in.Read(near[x]);
      // The stored value is the colour with red and blue swapped.
      if (static_cast<TColor>(((raw & 0xFF) << 16) | (raw & 0xFF00) | ((raw >> 16) & 0xFF)) !=
          TransparentColor)
        out.Write(x, raw & Mask);
    }
  } else if (Rop.SourceOnly) {
    for (Integer x = x0; x < x1; ++x)
      if (near[x] >= 0) out.Write(x, in.Read(near[x]) & Mask);
  } else if (!Rop.ReadsDest) {
    for (Integer x = x0; x < x1; ++x)
      if (near[x] >= 0) out.Write(x, Rop(in.Read(near[x]), 0u) & Mask);
  } else {
    for (Integer x = x0; x < x1; ++x)
      if (near[x] >= 0) out.Write(x, Rop(in.Read(near[x]), out.Read(x)) & Mask);
  }
}

// The per-row form of the copy in StretchBitmap: the same pixels, with the source position of
// every column and row worked out once, the stored rows read and written directly and, where
// both formats store RGB values, no decoding and encoding.
void CopyByRows(const TCanvasRaster& r, const TBitmap& src, const detail::TDevRect& nd,
                const detail::TDevRect& ns, bool flipX, bool flipY, bool Transparent,
                TCopyMode Mode, TStretchMode Stretch, std::uint32_t BrushRaw) {
  const TRect area = detail::ClipTo(nd, r.Clip);
  if (area.Right <= area.Left || area.Bottom <= area.Top) return;
  const Int64 dw = nd.Width(), dh = nd.Height(), sw = ns.Width(), sh = ns.Height();
  const bool average = Stretch != COLORONCOLOR && (sw > dw || sh > dh);
  const Axis ax(area.Left, area.Right, nd.Left, dw, ns.Left, sw, flipX, src.Width(), average);
  const Axis ay(area.Top, area.Bottom, nd.Top, dh, ns.Top, sh, flipY, src.Height(), average);
  TBitmap& S = const_cast<TBitmap&>(src);  // read only
  TBitmap& B = r.B;
  const std::uint32_t vm = r.ValueMask;
  const Rop3Terms rop(Mode, BrushRaw);
  const bool direct = DirectColor(src) && DirectColor(B);
  const TColor transparent = Transparent ? ColorToRGB(src.TransparentColor()) : CLR_INVALID;
  // Colours of the source pixels that averaging reads: the covered block of the visible
  // columns and rows, CLR_INVALID outside the source bitmap. The storage stays with the thread
  // between calls (up to 4 MiB), so that repeated reductions do not fault fresh pages in.
  thread_local std::vector<TColor> kept;
  std::vector<TColor> own;
  const TColor* block = nullptr;
  Int64 bx0 = 0, by0 = 0, bw = 0;
  const bool directSource = DirectColor(src);
  if (average) {
    // The first and last columns (rows) bound the others: the covers grow monotonically.
    bx0 = std::min(ax.Lo.front(), ax.Lo.back());
    by0 = std::min(ay.Lo.front(), ay.Lo.back());
    bw = std::max(ax.Hi.front(), ax.Hi.back()) - bx0;
    const Int64 bh = std::max(ay.Hi.front(), ay.Hi.back()) - by0;
    const std::size_t cells = static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh);
    std::vector<TColor>& store = cells <= (std::size_t{1} << 20) ? kept : own;
    store.resize(cells);
    block = store.data();
    detail::WithRows(S, [&](const auto& row) {
      // The columns inside the source bitmap: i0 .. i1-1.
      const Int64 i0 = std::clamp<Int64>(-(ns.Left + bx0), 0, bw),
                  i1 = std::clamp<Int64>(S.Width() - (ns.Left + bx0), i0, bw);
      for (Int64 j = 0; j < bh; ++j) {
        TColor* out = store.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(bw);
        const Int64 y = ns.Top + by0 + j;
        if (y < 0 || y >= S.Height()) {
          std::fill_n(out, bw, CLR_INVALID);
          continue;
        }
        std::fill_n(out, i0, CLR_INVALID);
        std::fill(out + i1, out + bw, CLR_INVALID);
        const auto rw = row(static_cast<Integer>(y));
        // Within the source bitmap from i0 to i1.
        const auto x0 = static_cast<Integer>(ns.Left + bx0 + i0);
        const auto n = static_cast<Integer>(i1 - i0);
        TColor* to = out + i0;
        if (directSource) {
          // The stored value is the colour with red and blue swapped.
          for (Integer i = 0; i < n; ++i) {
            const std::uint32_t v = rw.Read(x0 + i);
            to[i] = static_cast<TColor>(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
          }
        } else {
          for (Integer i = 0; i < n; ++i) to[i] = S.Decode(rw.Read(x0 + i));
        }
      }
    });
  }

  // The averaged colour of destination column i, row j, as StretchBitmap computes it: the
  // same weights (each the covered part of a source column times that of a source row) added
  // in the same order.
  auto averaged = [&](std::size_t i, std::size_t j, TColor col) {
    // Offsets into the block: columns x0 .. x1-1, rows y0 .. y1-1.
    const Int64 x0 = ax.Lo[i] - bx0, x1 = ax.Hi[i] - bx0, y0 = ay.Lo[j] - by0, y1 = ay.Hi[j] - by0;
    const double* wxs = ax.Weights.data() + ax.WeightAt[i];
    const double* wys = ay.Weights.data() + ay.WeightAt[j];
    const std::size_t stride = static_cast<std::size_t>(bw);
    auto line = [&](Int64 yy) { return block + static_cast<std::size_t>(yy) * stride; };
    if (Stretch == BLACKONWHITE || Stretch == WHITEONBLACK) {
      std::uint32_t andv = 0xFFFFFF, orv = 0;
      for (Int64 yy = y0; yy < y1; ++yy) {
        const TColor* row = line(yy);
        for (Int64 xx = x0; xx < x1; ++xx) {
          const TColor c = row[xx];
          if (c == CLR_INVALID) continue;
          andv &= static_cast<std::uint32_t>(c);
          orv |= static_cast<std::uint32_t>(c);
        }
      }
      return static_cast<TColor>(Stretch == BLACKONWHITE ? andv : orv);
    }
    double r = 0, g = 0, b = 0, wsum = 0;
    for (Int64 yy = y0; yy < y1; ++yy) {
      const TColor* row = line(yy);
      const double wy = wys[yy - y0];
      for (Int64 xx = x0; xx < x1; ++xx) {
        const TColor c = row[xx];
        if (c == CLR_INVALID) continue;
        const double wgt = wxs[xx - x0] * wy;
        r += wgt * GetRValue(c);
        g += wgt * GetGValue(c);
        b += wgt * GetBValue(c);
        wsum += wgt;
      }
    }
    if (wsum > 0)
      return RGB(static_cast<int>(std::lround(r / wsum)), static_cast<int>(std::lround(g / wsum)),
                 static_cast<int>(std::lround(b / wsum)));
    return col;
  };
  // The common copy: stored values of one size, no resampling and no transparent colour.
  // Columns then map to consecutive source columns, and rows are combined by tight loops.
  const std::size_t n = ax.Near.size();
  bool consecutive = direct && !average && !Transparent && ax.Near[0] >= 0 && ax.Near[n - 1] >= 0;
  for (std::size_t i = 1; consecutive && i < n; ++i) consecutive = ax.Near[i] == ax.Near[i - 1] + 1;
  if (consecutive) {
    const Integer off = ax.Near[0] - area.Left;
    // The terms as locals: the rows are bytes, which may alias anything the loop reads.
    const std::uint32_t m0 = rop.M[0], m1 = rop.M[1], m2 = rop.M[2], m3 = rop.M[3];
    auto op = [=](std::uint32_t S, std::uint32_t D) {
      return (m3 & S & D) | (m2 & S & ~D) | (m1 & ~S & D) | (m0 & ~S & ~D);
    };
    const bool sourceOnly = rop.SourceOnly, readsDest = rop.ReadsDest;
    const std::uint32_t code = (Mode >> 16) & 0xFF;
    detail::WithRows(S, [&](const auto& srcRow) {
      detail::WithRows(B, [&](const auto& dstRow) {
        for (Integer y = area.Top; y < area.Bottom; ++y) {
          const Integer ny = ay.Near[static_cast<std::size_t>(y - area.Top)];
          if (ny < 0) continue;
          // Bounds and flags as locals: stores into the rows (bytes) could change anything
          // read through a reference, which would keep the loops from being vectorized.
          const auto in = srcRow(ny);
          const auto out = dstRow(y);
          const Integer x0 = area.Left, x1 = area.Right, o = off;
          const std::uint32_t mask = vm;
          if (CombineRow32(rop, code, in, out, x0, x1, o)) continue;
          if (sourceOnly)
            for (Integer x = x0; x < x1; ++x) out.Write(x, in.Read(x + o) & mask);
          else if (!readsDest)
            for (Integer x = x0; x < x1; ++x) out.Write(x, op(in.Read(x + o), 0u) & mask);
          else
            for (Integer x = x0; x < x1; ++x) out.Write(x, op(in.Read(x + o), out.Read(x)) & mask);
        }
      });
    });
    return;
  }
  // A row that reads the same source row as the row above, without averaging, transparency, a
  // raster operation that reads the destination or columns outside the source (left as they
  // were), comes out as that row did: enlarged pictures copy it (whole bytes per pixel only).
  const bool rowsRepeat = !average && !Transparent && !rop.ReadsDest && B.BitsPerPixel() >= 8 &&
                          std::find(ax.Near.begin(), ax.Near.end(), -1) == ax.Near.end();
  const std::size_t pixelBytes = static_cast<std::size_t>(B.BitsPerPixel() / 8);
  detail::WithRows(S, [&](const auto& srcRow) {
    detail::WithRows(B, [&](const auto& dstRow) {
      for (Integer y = area.Top; y < area.Bottom; ++y) {
        const std::size_t j = static_cast<std::size_t>(y - area.Top);
        const Integer ny = ay.Near[j];
        if (ny < 0) continue;
        if (rowsRepeat && j > 0 && ay.Near[j - 1] == ny) {
          const std::size_t from = static_cast<std::size_t>(area.Left) * pixelBytes;
          std::memcpy(B.ScanLine(y) + from, B.ScanLine(y - 1) + from,
                      static_cast<std::size_t>(area.Width()) * pixelBytes);
          continue;
        }
        const auto in = srcRow(ny);
        const auto out = dstRow(y);
        if (direct && !average) {
          NearestRow(in, out, ax.Near.data(), area.Left, area.Right, rop, Transparent, transparent,
                     vm);
          continue;
        }
        for (Integer x = area.Left; x < area.Right; ++x) {
          const std::size_t i = static_cast<std::size_t>(x - area.Left);
          const Integer nx = ax.Near[i];
          if (nx < 0) continue;
          TColor col = S.Decode(in.Read(nx));
          if (Transparent && col == transparent) continue;
          if (average) col = averaged(i, j, col);
          const std::uint32_t s = B.Encode(col);
          if (Transparent || rop.SourceOnly) {
            out.Write(x, s & vm);
            continue;
          }
          out.Write(x, rop(s, rop.ReadsDest ? out.Read(x) : 0u) & vm);
        }
      }
    });
  });
}
}  // namespace

namespace {
// StretchBitmap and CopyRect in device coordinates: Dest on the canvas's surface, SourceRect
// on Source's pixels; a rectangle of negative width or height mirrors.
void StretchDevice(TCanvas& c, const detail::TDevRect& Dest, const TBitmap& Source,
                   const detail::TDevRect& SourceRect, bool Transparent) {
  using detail::TDevRect;
  // A copy within one bitmap reads from a snapshot.
  std::unique_ptr<TBitmap> snapshot;
  const TBitmap* src = &Source;
  if (&Source == c.Target()) {
    snapshot = std::make_unique<TBitmap>();
    snapshot->Assign(const_cast<TBitmap*>(&Source));
    src = snapshot.get();
  }
  CanvasDrawing(c, [&] {
    TCanvasRaster r(c);
    const TDevRect& d = Dest;
    const Int64 dw = std::abs(d.Width()), dh = std::abs(d.Height());
    const Int64 sw = std::abs(SourceRect.Width()), sh = std::abs(SourceRect.Height());
    const bool flipX = (d.Width() < 0) != (SourceRect.Width() < 0);
    const bool flipY = (d.Height() < 0) != (SourceRect.Height() < 0);
    const TDevRect nd = detail::Normalized(d), ns = detail::Normalized(SourceRect);
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return;
    const TCopyMode mode = c.CopyMode();
    const TStretchMode stretch = c.StretchMode();
    const std::uint32_t brushRaw = r.B.Encode(ColorToRGB(c.Brush().Color()));
    if (!detail::PerPixel()) {
      CopyByRows(r, *src, nd, ns, flipX, flipY, Transparent, mode, stretch, brushRaw);
      return;
    }
    TCanvasRaster::Mask area = r.MakeMask(nd);
    const TColor transparent = Transparent ? ColorToRGB(src->TransparentColor()) : CLR_INVALID;
    auto srcColor = [&](Int64 x, Int64 y) -> TColor {
      if (x < 0 || y < 0 || x >= src->Width() || y >= src->Height()) return CLR_INVALID;
      return src->Decode(src->ReadRaw(static_cast<Integer>(x), static_cast<Integer>(y)));
    };
    for (Integer y = area.Y0; y < area.Y0 + area.H; ++y) {
      Int64 j = y - nd.Top;
      if (flipY) j = dh - 1 - j;
      const Span sy = Cover(j, dh, sh);
      for (Integer x = area.X0; x < area.X0 + area.W; ++x) {
        Int64 i = x - nd.Left;
        if (flipX) i = dw - 1 - i;
        const Span sx = Cover(i, dw, sw);
        TColor col = srcColor(ns.Left + Nearest(i, dw, sw), ns.Top + Nearest(j, dh, sh));
        if (col == CLR_INVALID) continue;
        if (Transparent && col == transparent) continue;
        if (stretch != COLORONCOLOR && (sw > dw || sh > dh)) {
          const Covered kx = CoveredPixels(sx, ns.Left, src->Width());
          const Covered ky = CoveredPixels(sy, ns.Top, src->Height());
          double acc[3] = {0, 0, 0}, wsum = 0;
          std::uint32_t andv = 0xFFFFFF, orv = 0;
          for (Int64 yy = ky.Lo; yy < ky.Hi; ++yy)
            for (Int64 xx = kx.Lo; xx < kx.Hi; ++xx) {
              const TColor c = srcColor(ns.Left + xx, ns.Top + yy);
              if (c == CLR_INVALID) continue;
              andv &= static_cast<std::uint32_t>(c);
              orv |= static_cast<std::uint32_t>(c);
              const double wgt = (std::min(sx.b, double(xx) + 1.0) - std::max(sx.a, double(xx))) *
                                 (std::min(sy.b, double(yy) + 1.0) - std::max(sy.a, double(yy)));
              acc[0] += wgt * GetRValue(c);
              acc[1] += wgt * GetGValue(c);
              acc[2] += wgt * GetBValue(c);
              wsum += wgt;
            }
          if (stretch == BLACKONWHITE)
            col = static_cast<TColor>(andv);
          else if (stretch == WHITEONBLACK)
            col = static_cast<TColor>(orv);
          else if (wsum > 0)
            col = RGB(static_cast<int>(std::lround(acc[0] / wsum)),
                      static_cast<int>(std::lround(acc[1] / wsum)),
                      static_cast<int>(std::lround(acc[2] / wsum)));
        }
        const std::uint32_t s = r.B.Encode(col);
        const std::uint32_t v =
            Transparent ? s : TCanvasRaster::Rop3(mode, brushRaw, s, r.B.ReadRaw(x, y));
        r.B.WriteRaw(x, y, v & r.ValueMask);
      }
    }
  });
}
}  // namespace

void TCanvas::StretchBitmap(const TRect& Dest, const TBitmap& Source, const TRect& SourceRect,
                            bool Transparent) {
  if (FTarget == nullptr) throw EInvalidOperation(u"Canvas does not allow drawing");
  StretchDevice(*this, DeviceRect(*this, Dest), Source, detail::TDevRect::Of(SourceRect),
                Transparent);
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas& Canvas, const TRect& Source) {
  if (FTarget == nullptr) throw EInvalidOperation(u"Canvas does not allow drawing");
  StretchDevice(*this, DeviceRect(*this, Dest), Canvas.Surface(), DeviceRect(Canvas, Source),
                false);
}

void TCanvas::BlendImage(const TRect& Dest, const Byte* Rgba, Integer Width, Integer Height) {
  if (FTarget == nullptr) throw EInvalidOperation(u"Canvas does not allow drawing");
  if (Width <= 0 || Height <= 0) return;
  CanvasDrawing(*this, [&] {
    TCanvasRaster r(*this);
    const detail::TDevRect d = detail::Normalized(DeviceRect(*this, Dest));
    if (d.Empty()) return;
    const TRect area = detail::ClipTo(d, r.Clip);
    detail::CountWork(static_cast<std::uint64_t>(area.Width()) *
                      static_cast<std::uint64_t>(area.Height()));
    for (Integer y = area.Top; y < area.Bottom; ++y) {
      const Int64 sy = Nearest(y - d.Top, d.Height(), Height);
      for (Integer x = area.Left; x < area.Right; ++x) {
        const Int64 sx = Nearest(x - d.Left, d.Width(), Width);
        const Byte* p = Rgba + (static_cast<std::size_t>(sy) * static_cast<std::size_t>(Width) +
                                static_cast<std::size_t>(sx)) *
                                   4;
        const Integer a = p[3];
        if (a == 0) continue;
        const TColor fore = RGB(p[0], p[1], p[2]);
        const TColor col = a < 255 ? BlendColor(fore, r.B.Decode(r.B.ReadRaw(x, y)), a) : fore;
        r.B.WriteRaw(x, y, r.B.Encode(col));
      }
    }
  });
}

}  // namespace kyt
