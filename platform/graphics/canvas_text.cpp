// Text output of the canvas.
#include <cmath>
#include <numbers>

#include "platform/graphics/canvas.h"
#include "platform/graphics/canvas_raster.h"
#include "platform/graphics/font_engine.h"

namespace kyt {

namespace {
// BlendColor on stored values of a format that stores the RGB value (red and blue swapped:
// the same arithmetic per channel).
std::uint32_t BlendDirect(std::uint32_t Fore, std::uint32_t Back, Integer Alpha) {
  // Adding 127 before the division rounds to the nearest value: f = 200, b = 100, Alpha = 128
  // gives (25600 + 12700 + 127) / 255 = 150. Alpha 0 returns b and 255 returns f exactly.
  auto mix = [Alpha](std::uint32_t f, std::uint32_t b) {
    return (static_cast<Integer>(f) * Alpha + static_cast<Integer>(b) * (255 - Alpha) + 127) / 255;
  };
  return static_cast<std::uint32_t>(mix(Fore & 0xFF, Back & 0xFF) |
                                    (mix((Fore >> 8) & 0xFF, (Back >> 8) & 0xFF) << 8) |
                                    (mix((Fore >> 16) & 0xFF, (Back >> 16) & 0xFF) << 16));
}

// WriteText for a font without rotation: the cell filled by rows, the glyphs from the font
// engine's cache blended row by row, then the bars; the same pixels in the same order.
void WriteTextUnrotated(TCanvas& c, detail::TDevPoint Ref, const String& Text, const TRect& Limit,
                        bool OpaqueCell) {
  using detail::TDevRect;
  TCanvasRaster r(c);
  TBitmap& b = r.B;
  const detail::TTextLayout lay = detail::LayoutText(c.Font(), Text);
  const TColor fc = ColorToRGB(c.Font().Color());
  const std::uint32_t fcRaw = b.Encode(fc);
  // In these formats partly covered pixels are blended on the stored value itself; the others take
  // the slower way through Decode, BlendColor and Encode.
  const bool direct = b.PixelFormat() == pf32bit || b.PixelFormat() == pf24bit ||
                      b.PixelFormat() == pfDevice || b.PixelFormat() == pfCustom;
  detail::CountWork(lay.Glyphs.size());
  detail::WithRows(b, [&](const auto& row) {
    auto fill = [&](const TDevRect& cell, std::uint32_t raw) {
      const TRect a = detail::ClipTo(cell, Limit);
      for (Integer y = a.Top; y < a.Bottom; ++y) detail::FillRow(row(y), a.Left, a.Right, raw);
    };
    // The cell has to be filled before the glyphs, since their partly covered pixels blend with
    // what the row already holds. With a clear brush they blend with the existing picture.
    if (OpaqueCell && c.Brush().Style() != bsClear)
      fill({Ref.X, Ref.Y, Ref.X + lay.Advance, Ref.Y + lay.Metrics.Ascent + lay.Metrics.Descent},
           b.Encode(ColorToRGB(c.Brush().Color())));
    for (const detail::TTextLayout::TPlaced& g : lay.Glyphs) {
      const detail::TGlyphImage& img = *g.Image;
      const Int64 gx = Ref.X + g.X, gy = Ref.Y + g.Y;
      // Clipping the glyph's box keeps the coverage indices below inside the image: with gy = -3
      // and Limit.Top = 0 the loop starts at y = 0, which reads coverage row 3.
      const TRect a = detail::ClipTo({gx, gy, gx + img.Width, gy + img.Rows}, Limit);
      for (Integer y = a.Top; y < a.Bottom; ++y) {
        const auto rw = row(y);
        const Byte* cov = img.Coverage.data() + static_cast<std::size_t>(y - gy) * img.Width;
        for (Integer x = a.Left; x < a.Right; ++x) {
          const Integer k = cov[x - gx];
          if (k == 0) continue;
          if (k == 255)
            rw.Write(x, fcRaw);
          else if (direct)
            rw.Write(x, BlendDirect(fcRaw, rw.Read(x), k));
          else
            rw.Write(x, b.Encode(BlendColor(fc, b.Decode(rw.Read(x)), k)));
        }
      }
    }
    // Bars are relative to the cell's corner, like the glyphs, and cover them without blending.
    for (const TDevRect& bar : lay.Bars)
      fill({Ref.X + bar.Left, Ref.Y + bar.Top, Ref.X + bar.Right, Ref.Y + bar.Bottom}, fcRaw);
  });
}

// Writes the text with its cell's corner at the device point Ref, limited to Limit (device).
// OpaqueCell fills the (rotated) cell with the brush first.
void WriteText(TCanvas& c, detail::TDevPoint Ref, const String& Text, TRect Limit,
               bool OpaqueCell) {
  TCanvasRaster r(c);
  // The writes below make no bounds test of their own against the surface, so Limit must be cut to
  // the clip rectangle first.
  Limit = IntersectRect(Limit, r.Clip);
  if (Limit.Right <= Limit.Left || Limit.Bottom <= Limit.Top) return;
  if (c.Font().Orientation() == 0 && !detail::PerPixel())
    return WriteTextUnrotated(c, Ref, Text, Limit, OpaqueCell);
  TBitmap& b = r.B;
  if (OpaqueCell && c.Brush().Style() != bsClear) {
    const TSize ext = c.TextExtent(Text);
    // Orientation counts tenths of a degree: 900 becomes pi / 2.
    const double a = c.Font().Orientation() / 10.0 * std::numbers::pi / 180.0;
    const double ca = std::cos(a), sa = std::sin(a);
    const std::uint32_t raw = b.Encode(ColorToRGB(c.Brush().Color()));
    // Bounding box of the rotated cell, then a test of each pixel centre in cell coordinates.
    const double us[4] = {0, double(ext.cx), double(ext.cx), 0},
                 vs[4] = {0, 0, double(ext.cy), double(ext.cy)};
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (int i = 0; i < 4; ++i) {
      // Turns a cell corner counterclockwise on a screen whose y runs downwards: at 90 degrees the
      // corner (cx, 0) lands at (0, -cx), so the text runs upwards.
      const double x = us[i] * ca + vs[i] * sa, y = -us[i] * sa + vs[i] * ca;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
    // Rounding outwards, plus one for the exclusive right and bottom sides, may take in too many
    // pixels but misses none; the test in the loop decides.
    const TRect box = detail::ClipTo(
        {Ref.X + static_cast<Int64>(std::floor(x0)), Ref.Y + static_cast<Int64>(std::floor(y0)),
         Ref.X + static_cast<Int64>(std::ceil(x1)) + 1,
         Ref.Y + static_cast<Int64>(std::ceil(y1)) + 1},
        Limit);
    detail::CountWork(static_cast<std::uint64_t>(box.Width()) *
                      static_cast<std::uint64_t>(box.Height()));
    for (Integer y = box.Top; y < box.Bottom; ++y)
      for (Integer x = box.Left; x < box.Right; ++x) {
        const double px = double(x - Ref.X) + 0.5, py = double(y - Ref.Y) + 0.5;
        // The inverse of the rotation above, taking the pixel's centre back to cell coordinates.
        // The half-open ranges in the next test match a cell of cx by cy pixels.
        const double u = px * ca - py * sa, v = px * sa + py * ca;
        if (u >= 0 && u < ext.cx && v >= 0 && v < ext.cy) b.WriteRaw(x, y, raw);
      }
  }
  const TColor fc = ColorToRGB(c.Font().Color());
  // The limit relative to the cell's corner.
  const detail::TDevRect within{Limit.Left - Ref.X, Limit.Top - Ref.Y, Limit.Right - Ref.X,
                                Limit.Bottom - Ref.Y};
  // Positions arrive relative to the cell's corner, hence the shifted limit, and Ref is added back
  // here. The surface is read only for partial coverage, at the moment of blending, so overlapping
  // glyphs build on each other.
  detail::RenderText(c.Font(), Text, within, [&](Int64 x, Int64 y, Byte cov) {
    const auto dx = static_cast<Integer>(x + Ref.X), dy = static_cast<Integer>(y + Ref.Y);
    const TColor col = cov < 255 ? BlendColor(fc, b.Decode(b.ReadRaw(dx, dy)), cov) : fc;
    b.WriteRaw(dx, dy, b.Encode(col));
  });
}

}  // namespace

// The height comes from the font alone, so an empty text still has a full line's height.
TSize TCanvas::TextExtent(const String& Text) const {
  const detail::TFontMetrics m = detail::FontMetrics(*FFont);
  return {detail::TextAdvance(*FFont, Text), m.Ascent + m.Descent};
}

void TCanvas::TextOut(Integer X, Integer Y, const String& Text) {
  CanvasDrawing(*this, [&] {
    WriteText(*this, DevicePoint(*this, X, Y), Text,
              Rect(0, 0, Surface().Width(), Surface().Height()), true);
  });
  // The pen moves in the caller's coordinates, not device ones; the sum is formed in 64 bits
  // before it is narrowed.
  FPenPos = {detail::ToInteger(Int64{X} + TextWidth(Text)), Y};
}

void TCanvas::TextRect(const TRect& Rect, Integer X, Integer Y, const String& Text) {
  CanvasDrawing(*this, [&] {
    TCanvasRaster r(*this);
    const TRect lim = detail::ClipTo(DeviceRect(*this, Rect), r.Clip);
    if (FBrush->Style() != bsClear) r.FillRect(lim);
    // The brush has already filled the whole rectangle, so the text's own cell is not filled
    // again.
    WriteText(*this, DevicePoint(*this, X, Y), Text, lim, false);
  });
}

}  // namespace kyt
