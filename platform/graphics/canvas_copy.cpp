// Copying and resampling images onto the canvas.
#include <cmath>

#include "platform/graphics/canvas.h"
#include "platform/graphics/canvas_raster.h"

namespace kyt {

namespace {
// Source interval [a, b) that dest pixel i of n covers, for a source span of m pixels.
struct Span {
  double a, b;
};
Span Cover(Integer i, Integer n, Integer m) {
  return {double(i) * m / n, double(i + 1) * m / n};
}
}  // namespace

void TCanvas::StretchBitmap(const TRect& Dest, const TBitmap& Source, const TRect& SourceRect,
                            bool Transparent) {
  if (FTarget == nullptr) throw EInvalidOperation(u"Canvas does not allow drawing");
  // A copy within one bitmap reads from a snapshot.
  std::unique_ptr<TBitmap> snapshot;
  const TBitmap* src = &Source;
  if (&Source == FTarget) {
    snapshot = std::make_unique<TBitmap>();
    snapshot->Assign(const_cast<TBitmap*>(&Source));
    src = snapshot.get();
  }
  CanvasDrawing(*this, [&] {
    TCanvasRaster r(*this);
    const TRect d = DeviceRect(*this, Dest);
    const Integer dw = std::abs(d.Width()), dh = std::abs(d.Height());
    const Integer sw = std::abs(SourceRect.Width()), sh = std::abs(SourceRect.Height());
    const bool flipX = (d.Width() < 0) != (SourceRect.Width() < 0);
    const bool flipY = (d.Height() < 0) != (SourceRect.Height() < 0);
    const TRect nd = NormalizedRect(d), ns = NormalizedRect(SourceRect);
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return;
    TCanvasRaster::Mask area = r.MakeMask(nd);
    const std::uint32_t brushRaw = r.B.Encode(ColorToRGB(FBrush->Color()));
    const TColor transparent = Transparent ? ColorToRGB(src->TransparentColor()) : CLR_INVALID;
    auto srcColor = [&](Integer x, Integer y) -> TColor {
      if (x < 0 || y < 0 || x >= src->Width() || y >= src->Height()) return CLR_INVALID;
      return src->Decode(src->ReadRaw(x, y));
    };
    for (Integer y = area.Y0; y < area.Y0 + area.H; ++y) {
      Integer j = y - nd.Top;
      if (flipY) j = dh - 1 - j;
      const Span sy = Cover(j, dh, sh);
      for (Integer x = area.X0; x < area.X0 + area.W; ++x) {
        Integer i = x - nd.Left;
        if (flipX) i = dw - 1 - i;
        const Span sx = Cover(i, dw, sw);
        // Nearest source pixel: the one under the centre of the covered interval.
        const Integer nx =
            ns.Left + static_cast<Integer>((2 * Int64{i} + 1) * sw / (2 * Int64{dw}));
        const Integer ny = ns.Top + static_cast<Integer>((2 * Int64{j} + 1) * sh / (2 * Int64{dh}));
        TColor col = srcColor(nx, ny);
        if (col == CLR_INVALID) continue;
        if (Transparent && col == transparent) continue;
        if (FStretchMode != COLORONCOLOR && (sw > dw || sh > dh)) {
          const Integer x0 = static_cast<Integer>(std::floor(sx.a)),
                        x1 = std::max(x0 + 1, static_cast<Integer>(std::ceil(sx.b)));
          const Integer y0 = static_cast<Integer>(std::floor(sy.a)),
                        y1 = std::max(y0 + 1, static_cast<Integer>(std::ceil(sy.b)));
          double acc[3] = {0, 0, 0}, wsum = 0;
          std::uint32_t andv = 0xFFFFFF, orv = 0;
          for (Integer yy = y0; yy < y1; ++yy)
            for (Integer xx = x0; xx < x1; ++xx) {
              const TColor c = srcColor(ns.Left + xx, ns.Top + yy);
              if (c == CLR_INVALID) continue;
              andv &= static_cast<std::uint32_t>(c);
              orv |= static_cast<std::uint32_t>(c);
              const double wgt = (std::min(sx.b, xx + 1.0) - std::max(sx.a, double(xx))) *
                                 (std::min(sy.b, yy + 1.0) - std::max(sy.a, double(yy)));
              acc[0] += wgt * GetRValue(c);
              acc[1] += wgt * GetGValue(c);
              acc[2] += wgt * GetBValue(c);
              wsum += wgt;
            }
          if (FStretchMode == BLACKONWHITE)
            col = static_cast<TColor>(andv);
          else if (FStretchMode == WHITEONBLACK)
            col = static_cast<TColor>(orv);
          else if (wsum > 0)
            col = RGB(static_cast<int>(std::lround(acc[0] / wsum)),
                      static_cast<int>(std::lround(acc[1] / wsum)),
                      static_cast<int>(std::lround(acc[2] / wsum)));
        }
        const std::uint32_t s = r.B.Encode(col);
        const std::uint32_t v =
            Transparent ? s : TCanvasRaster::Rop3(FCopyMode, brushRaw, s, r.B.ReadRaw(x, y));
        r.B.WriteRaw(x, y, v & r.ValueMask);
      }
    }
  });
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas& Canvas, const TRect& Source) {
  StretchBitmap(Dest, Canvas.Surface(), DeviceRect(Canvas, Source), false);
}

void TCanvas::BlendImage(const TRect& Dest, const Byte* Rgba, Integer Width, Integer Height) {
  if (FTarget == nullptr) throw EInvalidOperation(u"Canvas does not allow drawing");
  if (Width <= 0 || Height <= 0) return;
  CanvasDrawing(*this, [&] {
    TCanvasRaster r(*this);
    const TRect d = NormalizedRect(DeviceRect(*this, Dest));
    const Integer dw = d.Width(), dh = d.Height();
    if (dw > 0 && dh > 0) {
      TCanvasRaster::Mask area = r.MakeMask(d);
      for (Integer y = area.Y0; y < area.Y0 + area.H; ++y) {
        const Int64 sy = (2 * Int64{y - d.Top} + 1) * Height / (2 * Int64{dh});
        for (Integer x = area.X0; x < area.X0 + area.W; ++x) {
          const Int64 sx = (2 * Int64{x - d.Left} + 1) * Width / (2 * Int64{dw});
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
    }
  });
}

}  // namespace kyt
