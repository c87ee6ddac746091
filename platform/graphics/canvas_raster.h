// Internal building blocks of the canvas: a coverage mask over a device rectangle, the pixel
// rules of lines, pens and regions, and the raster operations. Not part of the public
// interface.
#pragma once

#include <functional>
#include <vector>

#include "platform/graphics/canvas.h"

namespace kyt {

// What a mask cell asks for; a higher value wins when a cell is set twice.
enum TMaskInk : Byte { inkNone = 0, inkFill = 1, inkGap = 2, inkPen = 3 };

class TCanvasRaster {
 public:
  explicit TCanvasRaster(const TCanvas& Canvas);

  struct Mask {
    Integer X0 = 0, Y0 = 0, W = 0, H = 0;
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

  // Mask over the device rectangle Box (inclusive-exclusive) intersected with the clip.
  Mask MakeMask(TRect Box) const;
  // Device rectangle covering a shape box plus the pen's reach.
  TRect PenBox(TRect Box) const;

  // The pixels of a line from (x0, y0) to (x1, y1), end point excluded unless IncludeEnd;
  // Step receives each pixel and its step number along the major axis. Only steps whose
  // pixels can fall inside Limit are visited.
  static void LinePixels(Integer x0, Integer y0, Integer x1, Integer y1, bool IncludeEnd,
                         const TRect& Limit,
                         const std::function<void(Integer, Integer, Int64)>& Step);
  // Strokes a path with the pen into M (device points). Closed paths return to the first
  // point; open paths leave out the last point (unless the pen is wide).
  void StrokePath(Mask& M, const std::vector<TPoint>& Pts, bool Closed) const;
  // Marks with inkPen every pixel within the pen's width around the cells of Thin that hold
  // inkPen (for outlines found as region borders).
  void WidenOutline(Mask& M, const Mask& Thin) const;

  // Combines the mask with the surface: inkPen cells with the pen colour, inkGap cells with
  // the brush colour, inkFill cells with the brush (its hatch pattern), all through the
  // pen mode unless UseRop2 is false.
  void Paint(const Mask& M, bool UseRop2 = true) const;

  // Raster operations on stored pixel values.
  static std::uint32_t Rop2(TPenMode Mode, std::uint32_t P, std::uint32_t D);
  static std::uint32_t Rop3(TCopyMode Mode, std::uint32_t P, std::uint32_t S, std::uint32_t D);
  static bool HatchBit(TBrushStyle Style, Integer x, Integer y);

  const TCanvas& C;
  TBitmap& B;
  TRect Clip;               // device, within the surface
  std::uint32_t ValueMask;  // bits a stored pixel has
};

// Device rectangle with Left <= Right and Top <= Bottom.
TRect NormalizedRect(TRect R);
// The common part of two rectangles (empty, at a's corner side, when they do not meet).
TRect IntersectRect(const TRect& a, const TRect& b);

// A rectangle in the canvas's coordinates moved to device coordinates (by the origin).
inline TRect DeviceRect(const TCanvas& c, const TRect& R) {
  const TPoint o = c.Origin();
  return {R.Left + o.X, R.Top + o.Y, R.Right + o.X, R.Bottom + o.Y};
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
